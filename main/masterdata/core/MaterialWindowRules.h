// What the material window does to an article's record besides the catalogue pattern, without its
// widgets: the defaults of a new article, the preparation of a save, the refresh of the main
// supplier's price after an update, the figures of the stock page, the picture and note files of an
// article, the turnover a copy may drop, what the supplier-price and stock dialogs are handed and
// give back, and the price rules that run when the user leaves a price field.
//
// What a caller may rely on:
// - Every function works on the record buffers of the views handed in: mat is a view of the
//   material file (MAT), lip of the supplier prices (LIP), lag of the stock (LAG). Only
//   RefreshMainSupplierPrice stores a record (the LIP record it found); nothing here writes the
//   material file. Reads take no locks.
// - The price rules are those of MaterialPrices.h, called and not derived again; what they give is
//   written into mat's buffer, rounded as the window's fields round (prices and amounts to 2
//   decimals, a derived first discount to 7).
// - Field access errors (a view of another file) raise EVAccessError; engine statuses come back
//   as results.
#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "masterdata/core/CatalogueDialogTypes.h"
#include "masterdata/core/MaterialPrices.h"

class TVAccess;

namespace masterdata::material {

// The date texts of the material file: "dd.mm.yy".
QString DateText(const QDate& date);

// ---- New article and saving

// Altdatum and Neudatum today, ErloesKto the firm's Ekto2, M_Gemkosten the firm's M_GemKosten,
// KalkFaktor, Mwst and Preiseinheit 1, the weight unit "kg"; into the emptied buffer.
void SetNewArticleDefaults(TVAccess& mat, const QString& ekto2, const QString& gemKosten,
                           const QDate& today);

// Right before the record is written: an empty (0) KalkFaktor or Mwst becomes 1, and each fixed
// price whose factor is not 0 becomes Round2(Einkauf x its factor), so that the stored fixed
// prices follow the purchase price they were set on.
void PrepareForStore(TVAccess& mat);

// After an edited article was updated: the LIP record of its main supplier (key 0, P_Konto the
// trimmed article number, LifNr the article's LiefNr) takes the article's description, prices,
// discounts, price unit (0 stored as 1) and supplier name.
struct TSupplierPriceRefresh {
  enum Outcome { NoSupplierPrice, Updated, Failed };
  Outcome outcome = NoSupplierPrice;
  int16_t status = 0;  // Failed: the update's status
};
TSupplierPriceRefresh RefreshMainSupplierPrice(const TVAccess& mat, TVAccess& lip);

// ---- Stock page

// Lagermenge := the total over the article's stock records (StockTotal), and lag on the main stock
// record (key 3: the article number and LagerPlatz) or emptied when there is none. True when the
// main stock record was found.
bool ReadStockPage(TVAccess& mat, TVAccess& lag);

// What the stock dialog is handed for the article.
TLagerInput StockDialogInput(const TVAccess& mat);

// What the window does with the stock dialog's result, besides the question about a new purchase
// price: Lagermenge := the dialog's total, EinkaufD := its average when that is not 0, LagerPlatz
// := the chosen main stock record's place (lag then stands on that record) or emptied when the
// main place was deleted.
struct TStockTakeOver {
  bool totalChanged = false;
  // The dialog's purchase price, when it chose a main stock record and that price differs from
  // the article's Einkauf: the window asks whether to take it.
  std::optional<double> offeredPurchasePrice;
};
TStockTakeOver TakeOverStockResult(TVAccess& mat, TVAccess& lag, const TLagerResult& result);

// ---- Picture, note, copy

// The picture file of the article to load: folder + Bilddatei when the name is not empty and names
// a kind the window shows (.BMP, .ICO, .WMF, .EMF, .JPG in any case; not ".jpeg"); else empty.
QString PictureFile(const QString& folder, const QString& bilddatei);

// The note file of an article: the trimmed number and ".TXM"; empty for an empty number or one
// with a "/", which would name a file outside the notes folder.
QString NoteFileName(const QString& article);
inline const QString kNoteFilter = QStringLiteral("|Materialinfo(*.TXM)|*.TXM");

// The 24 turnover fields (UmsatzJ1..12, UmsatzVJ1..12) of the copy set to 0.
void ClearTurnover(TVAccess& mat);

// ---- Supplier prices

// The supplier-price dialog for the article's suppliers: mode 0, editable, the window's currency
// switch, the article's number, main supplier, description and price unit.
TLiefPreisInit SupplierPriceInit(const TVAccess& mat, bool convert);
// A supplier taken over in the dialog: Neudatum today, the supplier's number, name, order number,
// goods and discount groups, list price, discounts and purchase price; the calculation price again.
void TakeOverSupplierPrice(TVAccess& mat, const TLiefPreisResult& result, const QDate& today);

// ---- Price rules on leaving a field

// Each `entered` is the field's value when the user entered it. A rule that ran direction E or V
// also recomputes KalkEk and, when the weight and the purchase price are not 0, the weight-unit
// price Werks_Einkauf1; it answers true then.

// The list price: a change dates the price; the first discount is derived, else E runs.
bool ListPriceLeft(TVAccess& mat, double entered, const QDate& today);
// Discount 1 or 2 (field "Rabatt1" or "Rabatt2"): a change dates the price; E runs.
bool DiscountLeft(TVAccess& mat, const char* field, double entered, const QDate& today);
// The purchase price, only when it changed: dated, the first discount derived, else V.
bool PurchasePriceLeft(TVAccess& mat, double entered, const QDate& today);
// The weight-unit price or the weight: Einkauf := Werks_Einkauf1 x Werks_Gewicht1, then the first
// discount is derived, else V runs.
bool WeightLeft(TVAccess& mat);

// The time and the wage through the firm's wage rate.
void TimeLeft(TVAccess& mat, double wageRate);
void WageLeft(TVAccess& mat, double wageRate);

// The page "Zuschläge" of the record: computed, and KalkEk written.
prices::TSurcharges CalculationPage(TVAccess& mat);
// A value typed instead of a factor (surcharge n = 1..4, the overhead, the calculation factor):
// the factor that gives it is written and KalkEk recomputed; false when the value or its divisor
// is 0 (nothing changes).
bool SurchargeValueTyped(TVAccess& mat, int n, double value);
bool OverheadValueTyped(TVAccess& mat, double value);
bool CalcFactorValueTyped(TVAccess& mat, double value);

// Fixed price n (1..10) from its factor when that is not 0, and the factor from the price when
// both it and the purchase price are not 0; a price typed while the purchase price is 0 sets the
// factor to 0, so that the save keeps the price as typed.
void FixedFactorLeft(TVAccess& mat, int n);
void FixedPriceLeft(TVAccess& mat, int n);

// The page "Kupfer" with a quote.
struct TCopperPrices {
  double surcharge = 0;
  double purchase = 0;  // "EK inkl. Kupfer:"
  double sales = 0;     // "VK inkl. Kupfer:"
};
TCopperPrices CopperPrices(const TVAccess& mat, double quote);

// The twelve turnover differences of the page "Umsätze".
std::array<double, 12> TurnoverDifferences(const TVAccess& mat);

}  // namespace masterdata::material
