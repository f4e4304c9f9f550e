/*
 * Applies the rules for an article's prices, stock and suppliers directly to record buffers. The
 * price functions read numbers from mat, pass them to the functions in prices and write the
 * answers back, so a later step sees what an earlier one wrote and the order of steps matters.
 * Leaving the list or purchase price first tries to derive Rabatt1; failing that, DirectionE
 * computes the purchase price from the list price, or DirectionV the list price from the purchase
 * price. CalculationPage recomputes KalkEk from the buffer as it stands at that moment.
 */
#include "masterdata/core/MaterialWindowRules.h"

#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/core/AddressActions.h"
#include "masterdata/core/StockFigures.h"

namespace masterdata::material {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

double Number(const TVAccess& view, const std::string& field) {
  return controll::NumberOf(view, field);
}

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

void SetNumber(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, TFieldValue(value));
}

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, TFieldValue(text.toStdString()));
}

// The record counts its fields from 1: "Festpr" and 3 give "Festpr3", whose value sits at index 2
// in the arrays used here.
std::string Numbered(const char* stem, int n) {
  return stem + std::to_string(n);
}

void Date(TVAccess& mat, const QDate& today) {
  SetText(mat, "Neudatum", DateText(today));
}

// The first discount from the two prices; true when it was derived.
bool DeriveDiscount(TVAccess& mat) {
  // Without a derived discount Rabatt1 stays as it was, and the false result tells the caller to
  // run a direction instead.
  const std::optional<double> discount = prices::DeriveFirstDiscount(
      Number(mat, "Rabatt1"), Number(mat, "Einkauf"), Number(mat, "Verkauf"));
  if (!discount) return false;
  // Seven decimals instead of two keep the rate fine enough that a later DirectionE lands close to
  // the same purchase price.
  SetNumber(mat, "Rabatt1", TControllKeys::RoundReal(*discount, 7));
  return true;
}

// What follows direction E or V.
void AfterPurchaseChanged(TVAccess& mat) {
  // Reads Einkauf from the buffer, so the direction must have settled both prices before this
  // runs.
  CalculationPage(mat);
  const std::optional<double> weightPrice =
      prices::WeightUnitPrice(Number(mat, "Einkauf"), Number(mat, "Werks_Gewicht1"));
  // With no weight-unit price to be had, Werks_Einkauf1 keeps its old value.
  if (weightPrice) SetNumber(mat, "Werks_Einkauf1", Round2(*weightPrice));
}

// Overwrites Einkauf from Verkauf and both discounts. The constant true is passed on by the field
// rules to report that a direction ran.
bool DirectionE(TVAccess& mat) {
  SetNumber(mat, "Einkauf",
            Round2(prices::PurchaseFromList(Number(mat, "Verkauf"), Number(mat, "Rabatt1"),
                                            Number(mat, "Rabatt2"))));
  AfterPurchaseChanged(mat);
  return true;
}

// The reverse of DirectionE: Einkauf and the discounts stand, and Verkauf is overwritten.
bool DirectionV(TVAccess& mat) {
  SetNumber(mat, "Verkauf",
            Round2(prices::ListFromPurchase(Number(mat, "Einkauf"), Number(mat, "Rabatt1"),
                                            Number(mat, "Rabatt2"))));
  AfterPurchaseChanged(mat);
  return true;
}

std::array<double, 4> SurchargeFactors(const TVAccess& mat) {
  std::array<double, 4> factors{};
  for (int n = 1; n <= 4; ++n) factors[size_t(n - 1)] = Number(mat, Numbered("Zus_Faktor", n));
  return factors;
}

}  // namespace

QString DateText(const QDate& date) {
  // Capital MM is the month in Qt, small mm would be minutes; 5 March 2024 gives "05.03.24".
  return date.toString(QStringLiteral("dd.MM.yy"));
}

void SetNewArticleDefaults(TVAccess& mat, const QString& ekto2, const QString& gemKosten,
                           const QDate& today) {
  SetText(mat, "Altdatum", DateText(today));
  SetText(mat, "Neudatum", DateText(today));
  // A blank firm setting writes nothing, so the field keeps what the buffer held.
  if (!ekto2.trimmed().isEmpty()) SetText(mat, "ErloesKto", ekto2.trimmed());
  if (!gemKosten.trimmed().isEmpty()) SetText(mat, "M_Gemkosten", gemKosten.trimmed());
  for (const char* field : {"KalkFaktor", "Mwst", "Preiseinheit"})
    mat.SetFieldValue(field, TFieldValue(int64_t(1)));
  SetText(mat, "Werks_Einheit1", QStringLiteral("kg"));
}

void PrepareForStore(TVAccess& mat) {
  for (const char* field : {"KalkFaktor", "Mwst"})
    if (Number(mat, field) == 0) mat.SetFieldValue(field, TFieldValue(int64_t(1)));
  std::array<double, 10> factors{};
  for (int n = 1; n <= 10; ++n) factors[size_t(n - 1)] = Number(mat, Numbered("Festfakt", n));
  // Uses Einkauf as it stands now, so this must follow the last price change. With Einkauf 10 and
  // Festfakt3 1.25, Festpr3 becomes 12.50; a factor of 0 yields no value and leaves the typed
  // price alone.
  const auto fixed = prices::FixedPricesOnSave(Number(mat, "Einkauf"), factors);
  for (int n = 1; n <= 10; ++n)
    if (fixed[size_t(n - 1)]) SetNumber(mat, Numbered("Festpr", n), *fixed[size_t(n - 1)]);
}

TSupplierPriceRefresh RefreshMainSupplierPrice(const TVAccess& mat, TVAccess& lip) {
  const QString article = Text(mat, "M_Konto").trimmed();
  const QString supplier = Text(mat, "LiefNr").trimmed();
  TSupplierPriceRefresh result;
  // Without both key parts there is no record to look for, and lip is not touched.
  if (article.isEmpty() || supplier.isEmpty()) return result;
  lip.Clear();
  lip.SetIndexNumber(0);
  SetText(lip, "P_Konto", article);
  SetText(lip, "LifNr", supplier);
  // The read must succeed and carry the same trimmed supplier number. Otherwise the outcome stays
  // NoSupplierPrice with status 0, and nothing is written.
  if (lip.GetEqual() != 0 || Text(lip, "LifNr").trimmed() != supplier) return result;
  // From here on only the listed fields change in the record just read; the others go back with
  // Update as they were.
  SetText(lip, "Bez", Text(mat, "Bezeichn"));
  SetNumber(lip, "VK", Number(mat, "Verkauf"));
  SetNumber(lip, "EK", Number(mat, "Einkauf"));
  SetNumber(lip, "WerksPreis", Number(mat, "Werkpreis"));
  SetNumber(lip, "Rab1", Number(mat, "Rabatt1"));
  SetNumber(lip, "Rab2", Number(mat, "Rabatt2"));
  const double unit = Number(mat, "Preiseinheit");
  SetNumber(lip, "PreisEinh", unit == 0 ? 1 : unit);
  SetText(lip, "Name", Text(mat, "LiefName"));
  const int16_t status = lip.Update();
  result.outcome = status == 0 ? TSupplierPriceRefresh::Updated : TSupplierPriceRefresh::Failed;
  result.status = status;
  return result;
}

bool ReadStockPage(TVAccess& mat, TVAccess& lag) {
  const QString article = Text(mat, "M_Konto").trimmed();
  // StockTotal works on the same lag view, so the index and key for the main stock record are set
  // up only after it.
  SetNumber(mat, "Lagermenge", article.isEmpty() ? 0 : stock::StockTotal(lag, article));
  const QString place = Text(mat, "LagerPlatz").trimmed();
  lag.Clear();
  lag.SetIndexNumber(3);
  SetText(lag, "L_KONTO", article);
  SetText(lag, "LAGERNR", place);
  // The tests run left to right: an empty article or place skips the read, and the texts are
  // compared only after a read that succeeded.
  const bool found = !article.isEmpty() && !place.isEmpty() && lag.GetEqual() == 0 &&
                     Text(lag, "L_KONTO").trimmed() == article &&
                     Text(lag, "LAGERNR").trimmed() == place;
  // Removes the key typed in above, so that the page does not show it as if it were a record.
  if (!found) lag.Clear();
  return found;
}

// Lagermenge is taken from the buffer, so ReadStockPage has to run first for the dialog to start
// from the current total.
TLagerInput StockDialogInput(const TVAccess& mat) {
  TLagerInput input;
  input.mode = 'M';
  input.articleNo = Text(mat, "M_Konto").trimmed();
  input.mainPlace = Text(mat, "LagerPlatz").trimmed();
  input.searchKey = Text(mat, "Key").trimmed();
  input.description1 = Text(mat, "Bezeichn");
  input.description2 = Text(mat, "Bez2");
  input.totalQuantity = Number(mat, "Lagermenge");
  input.averagePurchasePrice = Number(mat, "EinkaufD");
  input.lastPurchasePrice = Number(mat, "Einkauf");
  return input;
}

TStockTakeOver TakeOverStockResult(TVAccess& mat, TVAccess& lag, const TLagerResult& result) {
  TStockTakeOver take;
  // Must be compared before the next line overwrites the old total: 12 in the record and 15 from
  // the dialog give true.
  take.totalChanged = result.totalQuantity != Number(mat, "Lagermenge");
  SetNumber(mat, "Lagermenge", result.totalQuantity);
  // An average of 0 counts as none given and keeps the old EinkaufD.
  if (result.averagePurchasePrice != 0) SetNumber(mat, "EinkaufD", result.averagePurchasePrice);
  // A chosen position takes precedence: mainPlaceDeleted is looked at only when nothing was
  // chosen.
  if (result.chosenPosition) {
    lag.SetPosition(*result.chosenPosition);
    QString place = result.chosenPlace.trimmed();
    // The place comes from the record itself when it can be read; if the read fails, the dialog's
    // chosenPlace is used.
    if (lag.GetDirect() == 0) place = Text(lag, "LAGERNR").trimmed();
    SetText(mat, "LagerPlatz", place);
    // Einkauf is not changed here, only offered, because the window asks the user first.
    if (result.lastPurchasePrice != Number(mat, "Einkauf"))
      take.offeredPurchasePrice = result.lastPurchasePrice;
  } else if (result.mainPlaceDeleted) {
    SetText(mat, "LagerPlatz", QString());
  }
  return take;
}

QString PictureFile(const QString& folder, const QString& bilddatei) {
  const QString name = bilddatei.trimmed();
  if (name.isEmpty() || !IsLoadablePictureName(name)) return QString();
  // Nothing is put between the two parts, so folder must end with its own separator.
  return folder + name;
}

QString NoteFileName(const QString& article) {
  const QString number = article.trimmed();
  if (number.isEmpty() || number.contains(u'/')) return QString();
  return number + QStringLiteral(".TXM");
}

void ClearTurnover(TVAccess& mat) {
  for (int n = 1; n <= 12; ++n) {
    SetNumber(mat, Numbered("UmsatzJ", n), 0);
    SetNumber(mat, Numbered("UmsatzVJ", n), 0);
  }
}

TLiefPreisInit SupplierPriceInit(const TVAccess& mat, bool convert) {
  TLiefPreisInit init;
  init.mode = 0;
  init.editable = true;
  init.convert = convert;
  init.articleNo = Text(mat, "M_Konto").trimmed();
  init.supplierNo = Text(mat, "LiefNr").trimmed();
  init.articleName = Text(mat, "Bezeichn");
  init.priceUnitText = Text(mat, "Preiseinheit");
  return init;
}

void TakeOverSupplierPrice(TVAccess& mat, const TLiefPreisResult& result, const QDate& today) {
  // The date is set on every take-over, even when the prices turn out the same.
  Date(mat, today);
  SetText(mat, "LiefNr", result.supplierNo);
  SetText(mat, "LiefName", result.supplierName);
  SetText(mat, "Bestell_Nr", result.orderNumber);
  SetText(mat, "Warengr", result.mainGoodsGroup);
  SetText(mat, "Rabattgr", result.discountGroup);
  SetNumber(mat, "Verkauf", result.listPrice);
  SetNumber(mat, "Rabatt1", result.discount1);
  SetNumber(mat, "Rabatt2", result.discount2);
  SetNumber(mat, "Einkauf", result.purchasePrice);
  // Comes last because it reads the new Einkauf. No direction runs, since list price, discounts
  // and purchase price arrive together and are kept as given.
  CalculationPage(mat);
}

bool ListPriceLeft(TVAccess& mat, double entered, const QDate& today) {
  // The buffer must already hold the new price, as entered is the old one. Only the date depends
  // on a change; the rest runs even when the field was merely passed through.
  if (Number(mat, "Verkauf") != entered) Date(mat, today);
  if (DeriveDiscount(mat)) return false;
  return DirectionE(mat);
}

bool DiscountLeft(TVAccess& mat, const char* field, double entered, const QDate& today) {
  if (Number(mat, field) != entered) Date(mat, today);
  // No discount is derived here, because that could overwrite the one just typed.
  return DirectionE(mat);
}

bool PurchasePriceLeft(TVAccess& mat, double entered, const QDate& today) {
  // An unchanged price ends the rule, so passing through the field alters neither the date nor
  // Verkauf.
  if (Number(mat, "Einkauf") == entered) return false;
  Date(mat, today);
  if (DeriveDiscount(mat)) return false;
  return DirectionV(mat);
}

bool WeightLeft(TVAccess& mat) {
  // A weight-unit price of 2.50 and a weight of 4 give an Einkauf of 10.00.
  SetNumber(mat, "Einkauf",
            Round2(prices::PurchaseOfWeight(Number(mat, "Werks_Einkauf1"),
                                            Number(mat, "Werks_Gewicht1"))));
  if (DeriveDiscount(mat)) {
    // Einkauf was just rewritten and no direction follows on this path, so KalkEk has to be
    // refreshed here.
    CalculationPage(mat);
    return false;
  }
  return DirectionV(mat);
}

void TimeLeft(TVAccess& mat, double wageRate) {
  SetNumber(mat, "Preiszeit", prices::WageOfTime(Number(mat, "Zeit"), wageRate));
}

void WageLeft(TVAccess& mat, double wageRate) {
  const std::optional<double> minutes = prices::TimeOfWage(Number(mat, "Preiszeit"), wageRate);
  // When the wage rate allows no answer, Zeit keeps its value.
  if (minutes) SetNumber(mat, "Zeit", *minutes);
}

prices::TSurcharges CalculationPage(TVAccess& mat) {
  const prices::TSurcharges s =
      prices::Surcharges(Number(mat, "Einkauf"), SurchargeFactors(mat), Number(mat, "M_Gemkosten"),
                         Number(mat, "KalkFaktor"));
  // Only KalkEk goes into the record; the other figures are just returned, for the page and the
  // functions below.
  SetNumber(mat, "KalkEk", s.kalkEk);
  return s;
}

bool SurchargeValueTyped(TVAccess& mat, int n, double value) {
  const std::optional<double> factor =
      prices::SurchargeFactorOfValue(value, Number(mat, "Einkauf"));
  if (!factor) return false;
  // The factor must be in the buffer before CalculationPage, which reads all four again.
  SetNumber(mat, Numbered("Zus_Faktor", n), *factor);
  CalculationPage(mat);
  return true;
}

bool OverheadValueTyped(TVAccess& mat, double value) {
  // This call supplies an up-to-date einstand as the base and writes KalkEk on the way, even if no
  // percentage results.
  const std::optional<double> percent =
      prices::OverheadPercentOfValue(value, CalculationPage(mat).einstand);
  if (!percent) return false;
  SetNumber(mat, "M_Gemkosten", *percent);
  CalculationPage(mat);
  return true;
}

bool CalcFactorValueTyped(TVAccess& mat, double value) {
  // Both einstand and the overhead value come from one calculation, so the factor fits the
  // surcharges now in the buffer.
  const prices::TSurcharges s = CalculationPage(mat);
  const std::optional<double> factor =
      prices::CalcFactorOfValue(value, s.einstand, s.overheadValue);
  if (!factor) return false;
  SetNumber(mat, "KalkFaktor", *factor);
  CalculationPage(mat);
  return true;
}

void FixedFactorLeft(TVAccess& mat, int n) {
  const std::optional<double> price =
      prices::FixedPriceOfFactor(Number(mat, Numbered("Festfakt", n)), Number(mat, "Einkauf"));
  if (price) SetNumber(mat, Numbered("Festpr", n), Round2(*price));
}

void FixedPriceLeft(TVAccess& mat, int n) {
  const double price = Number(mat, Numbered("Festpr", n));
  const double purchase = Number(mat, "Einkauf");
  // Unrounded, so that a save's Round2(Einkauf x factor) gives back the price as typed.
  const std::optional<double> factor = prices::FixedFactorOfPrice(price, purchase);
  if (factor) {
    SetNumber(mat, Numbered("Festfakt", n), *factor);
  } else if (price != 0 && purchase == 0) {
    // No factor gives this price: an old one would turn it into 0 at the save.
    SetNumber(mat, Numbered("Festfakt", n), 0);
  }
}

TCopperPrices CopperPrices(const TVAccess& mat, double quote) {
  TCopperPrices copper;
  copper.surcharge =
      prices::CopperSurcharge(Number(mat, "Preiseinheit"), Number(mat, "Werks_Gewicht2"),
                              Number(mat, "Werks_Preiseinh2"), Number(mat, "Werks_Basis2"), quote);
  // The same amount is added to both prices, and the sums are returned unrounded without touching
  // the record.
  copper.purchase = Number(mat, "Einkauf") + copper.surcharge;
  copper.sales = Number(mat, "Verkauf") + copper.surcharge;
  return copper;
}

std::array<double, 12> TurnoverDifferences(const TVAccess& mat) {
  std::array<double, 12> differences{};
  for (int n = 1; n <= 12; ++n)
    differences[size_t(n - 1)] = prices::TurnoverDifference(Number(mat, Numbered("UmsatzJ", n)),
                                                            Number(mat, Numbered("UmsatzVJ", n)));
  return differences;
}

}  // namespace masterdata::material
