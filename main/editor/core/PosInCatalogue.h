// Taking a position of the document into the catalogue as a new service or material, without a
// window: the price rules of the two dialogs, the position's parts list read by its key, and the
// writing of the new article with its long text and (for a service) its parts list.
//
// What a caller may rely on:
// - SaveArticle inserts the article and writes its long text in one transaction: a duplicate
//   number, a text the store cannot take or a failed text write leaves no article and no text
//   behind. The parts list is copied afterwards; its first failing insert ends the copy and is
//   answered, the rows copied so far stay.
// - Reads are made by key, never through a filter text built from record values.
// - Nothing here shows a message. Main thread only.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QTextDocument;
class TVAccess;

namespace editor {

// ---- Price rules

// "&Speichern" is offered only with a number and a search term.
bool ArticleSaveAllowed(const QString& number, const QString& searchTerm);
// The service's total of its five cost-kind shares, rounded to cents.
double ServiceTotal(const std::array<double, 5>& shares);

// The material dialog's prices: purchase, sale and the two discounts in percent.
struct TMaterialPrices {
  double ek = 0, vk = 0, r1 = 0, r2 = 0;
};
// Fills the discount (1 or 2) from purchase and sale price when it is 0 and both prices are set;
// false when it computed nothing.
bool CalcDiscount(TMaterialPrices& prices, int which);
// Mode 'E': the purchase price from the sale price and the discounts; 'V': the sale price from
// the purchase price.
void CalcPrice(TMaterialPrices& prices, char mode);
// Leaving the sale price: discount 1 from the prices, else the purchase price from them.
void SalePriceLeft(TMaterialPrices& prices);
// Leaving a changed purchase price: discount 1 from the prices, else the sale price from them.
void PurchasePriceChanged(TMaterialPrices& prices);
// The wage price of time minutes at the hourly rate; 0 without a rate.
double WagePrice(double time, double rate);

// ---- The position's parts list

// The key of a position's parts list as the position band hands it over.
struct TPartsListKey {
  QString kommNr, losNr, titelNr, posNr;
};

// One row of a position's parts list (PMA), the fields the service's parts list takes.
struct TPartsRow {
  int naechst = 0;
  QString art1, konto, bez1, bez2, einheit;
  int mwst = 0;
  std::array<std::array<double, 3>, 5> preis{};  // Preis<k>_<level>
  std::array<double, 3> zeit{};
  std::array<QString, 3> lief;
  double menge1 = 0, fakt1 = 0, akkordPreis = 0;
  int akkordTArt = 0;
};

// The rows of the position's parts list in the order of their number; a read that fails ends the
// list (status answers it, 0 when the list was read to its end).
std::vector<TPartsRow> ReadPartsList(TVAccess& pma, const TPartsListKey& key,
                                     int16_t* status = nullptr);
// Writes one service parts-list row (LMA) for row, numbered naechst, of service serviceNo into
// lma's buffer (emptied first); it is not inserted.
void FillServicePartsRow(TVAccess& lma, const TPartsRow& row, const QString& serviceNo,
                         int naechst);

// ---- The new article

// The fields of the new article as the dialog's fields show them.
// What both dialogs write of the new article's head.
struct TArticleHead {
  QString number, searchTerm, text1, text2, unit, group;
  int mwst = 1;
  double time = 0;
};
struct TServiceFields : TArticleHead {
  std::array<double, 5> shares{};  // wage, material, outside service, device, other costs
  double total = 0, vk = 0;
};
struct TMaterialFields : TArticleHead {
  double wagePrice = 0;
  TMaterialPrices prices;
};
// Empties the buffer and fills the LEI (MAT) record of the new article.
void FillServiceRecord(TVAccess& lei, const TServiceFields& fields);
// dateText: today as "dd.mm.yy".
void FillMaterialRecord(TVAccess& mat, const TMaterialFields& fields, const QString& dateText);

// The long text of the new article: its RTF source and its plain lines (each at most 80).
struct TArticleText {
  QByteArray rtf;
  QStringList lines;
  // The text of doc as the long-text tables take it.
  static TArticleText Of(const QTextDocument& doc);
};

struct TArticleSaveResult {
  enum Outcome {
    Saved,
    InsertFailed,  // the article record was not inserted (a duplicate number, or status)
    TextTooLong,   // the RTF source is longer than the store takes; nothing was written
    TextFailed,    // writing the text failed; nothing was written
  };
  Outcome outcome = Saved;
  int16_t status = 0;       // InsertFailed, TextFailed: the failing status
  qsizetype bytes = 0;      // TextTooLong: the size of the RTF source
  QString number;           // the new number as read back from the inserted record, trimmed
  int partsCopied = 0;      // parts-list rows written
  int16_t partsStatus = 0;  // the status of the parts-list insert that failed; 0 none
  bool Ok() const { return outcome == Saved; }
};

// Inserts the article filled in article's buffer (numberField its number field: "L_KONTO" or
// "M_KONTO") and stores its text under kind ('S' service, 'M' material) in lxn (RTF chunks) and
// ltx (plain lines), replacing any text of that number; an empty text writes no text record.
// Then, when parts is given, copies its rows as the service's parts list into lma.
TArticleSaveResult SaveArticle(TVAccess& article, const char* numberField, TVAccess& lxn,
                               TVAccess& ltx, QChar kind, const TArticleText& text,
                               qsizetype maxBytes, TVAccess* lma = nullptr,
                               const std::vector<TPartsRow>* parts = nullptr);

}  // namespace editor
