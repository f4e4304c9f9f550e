/*
 * Calculates article prices, reads the parts list of a position and saves a position as a new
 * service or material article. For a save, FillServiceRecord or FillMaterialRecord must first fill
 * the article's buffer and TArticleText::Of collect the long text; SaveArticle then inserts that
 * buffer and writes the text in one transaction. Rows from ReadPartsList can be passed along and
 * are copied after the transaction, under the number of the new article. The price functions
 * change a TMaterialPrices in place and touch no record.
 */
#include "editor/core/PosInCatalogue.h"

#include <QTextDocument>
#include <string>

#include "ControllKeys.h"
#include "LongTextStore.h"
#include "TextStore.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;
namespace st = btrieve::status;

std::string Std(const QString& text) {
  return text.toStdString();
}

std::string Indexed(const char* stem, int n) {
  return stem + std::to_string(n);
}

std::string PriceField(int kind, int level) {
  // Kind 2 and level 3 give "PREIS2_3".
  return "PREIS" + std::to_string(kind) + '_' + std::to_string(level);
}

// Tells where the rows of one position end while reading in key order; both sides are trimmed, so
// padding does not matter.
bool SameKey(const TVAccess& pma, const TPartsListKey& key) {
  return pf::Trimmed(pma, "KOMMNR") == key.kommNr.trimmed() &&
         pf::Trimmed(pma, "LOSNR") == key.losNr.trimmed() &&
         pf::Trimmed(pma, "TITEL") == key.titelNr.trimmed() &&
         pf::Trimmed(pma, "POSNR") == key.posNr.trimmed();
}

}  // namespace

bool ArticleSaveAllowed(const QString& number, const QString& searchTerm) {
  return !number.trimmed().isEmpty() && !searchTerm.trimmed().isEmpty();
}

double ServiceTotal(const std::array<double, 5>& shares) {
  double sum = 0;
  for (double share : shares) sum += share;
  // Rounded once, after adding: five shares of 0.004 give 0.02, while rounding each one first
  // would give 0.
  return TControllKeys::Round2(sum);
}

bool CalcDiscount(TMaterialPrices& prices, int which) {
  double& discount = which == 2 ? prices.r2 : prices.r1;
  // A discount already entered is never overwritten, and the test for vk also prevents a division
  // by zero. False tells the caller that nothing was derived.
  if (discount != 0 || prices.ek == 0 || prices.vk == 0) return false;
  // ek 75 and vk 100 give 25; an ek above vk gives a negative discount.
  discount = TControllKeys::Round2((1 - prices.ek / prices.vk) * 100);
  return true;
}

void CalcPrice(TMaterialPrices& p, char mode) {
  // With a discount of 100 percent the calculated price is always 0, whichever way the calculation
  // runs.
  const bool full = p.r1 == 100 || p.r2 == 100;
  if (mode == 'E') {
    if (p.vk == 0) {
      p.ek = 0;
    } else if (p.r1 == 0) {
      p.ek = p.vk;
    } else {
      p.ek = p.vk - p.r1 * p.vk * 0.01;
      // The second discount applies to the price already reduced: vk 200 with 10 and 5 percent
      // goes to 180 and then 171, not 170.
      if (p.r2 > 0) p.ek -= p.r2 * p.ek * 0.01;
    }
    p.ek = full ? 0 : TControllKeys::Round2(p.ek);
    return;
  }
  if (p.ek == 0) {
    p.vk = 0;
  } else {
    p.vk = p.ek;
    // Undoes the discounts by division: ek 171 with 10 and 5 percent goes to 190 and then 200. The
    // tests against 100 avoid dividing by zero.
    if (p.r1 != 0 && 100 - p.r1 != 0) p.vk = p.vk / (100 - p.r1) * 100;
    if (p.r2 != 0 && 100 - p.r2 != 0) p.vk = p.vk / (100 - p.r2) * 100;
  }
  p.vk = full ? 0 : TControllKeys::Round2(p.vk);
}

void SalePriceLeft(TMaterialPrices& prices) {
  // With r1 empty and both prices known, the discount is derived and the prices stay. Otherwise ek
  // follows: r1 25 and a new vk of 120 give ek 90.
  if (!CalcDiscount(prices, 1)) CalcPrice(prices, 'E');
}

void PurchasePriceChanged(TMaterialPrices& prices) {
  // The opposite direction: r1 25 and a new ek of 90 give vk 120. An ek of 0 sets vk to 0 as well.
  if (!CalcDiscount(prices, 1)) CalcPrice(prices, 'V');
}

double WagePrice(double time, double rate) {
  // A time of 90 at a rate of 40 gives 60; a rate of 0 or less gives 0.
  return rate > 0 ? TControllKeys::Round2(time * rate / 60) : 0;
}

std::vector<TPartsRow> ReadPartsList(TVAccess& pma, const TPartsListKey& key, int16_t* status) {
  std::vector<TPartsRow> rows;
  pma.Clear();
  pma.SetFieldValue("KOMMNR", Std(TControllKeys::LeftJustify(key.kommNr.trimmed(), 10)));
  pma.SetFieldValue("LOSNR", Std(TControllKeys::LeftJustify(key.losNr.trimmed(), 2)));
  pma.SetFieldValue("TITEL", Std(TControllKeys::JustifyKey(key.titelNr.trimmed(), 10)));
  pma.SetFieldValue("POSNR", Std(TControllKeys::JustifyKey(key.posNr.trimmed(), 10)));
  // Starting from 0 places the read at the first row of the position, before rows numbered from 1.
  pma.SetFieldValue("NAECHST", int64_t(0));
  pma.SetIndexNumber(0);
  int16_t read = pma.GetGreaterOrEqual();
  for (; read == st::kSuccess && SameKey(pma, key); read = pma.GetNext()) {
    TPartsRow row;
    row.naechst = int(pf::Whole(pma, "NAECHST"));
    row.art1 = pf::Text(pma, "ART1");
    row.konto = pf::Trimmed(pma, "KONTO");
    row.bez1 = pf::Text(pma, "BEZ1");
    row.bez2 = pf::Text(pma, "BEZ2");
    row.einheit = pf::Text(pma, "EINHEIT");
    row.mwst = int(pf::Whole(pma, "MWST"));
    // The field names count from 1 and the array from 0, so PREIS2_3 goes to preis[1][2].
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        row.preis[size_t(k - 1)][size_t(l - 1)] = pf::Real(pma, PriceField(k, l));
    for (int n = 1; n <= 3; ++n) {
      row.zeit[size_t(n - 1)] = pf::Real(pma, Indexed("ZEIT", n));
      row.lief[size_t(n - 1)] = pf::Text(pma, Indexed("LIEF", n));
    }
    row.menge1 = pf::Real(pma, "MENGE1");
    row.fakt1 = pf::Real(pma, "FAKT1");
    row.akkordTArt = int(pf::Whole(pma, "AKKORD_T_ART"));
    row.akkordPreis = pf::Real(pma, "AKKORDPREIS");
    rows.push_back(row);
  }
  // Success here means that a row of another position stopped the loop. Any other status is an
  // error, and the rows read before it are still returned.
  const bool atEnd = read == st::kSuccess || read == st::kEndOfFile || read == st::kKeyNotFound;
  if (status) *status = atEnd ? 0 : read;
  return rows;
}

void FillServicePartsRow(TVAccess& lma, const TPartsRow& row, const QString& serviceNo,
                         int naechst) {
  // SaveArticle uses the same buffer for row after row; clearing it keeps values of the previous
  // row out, such as a LIEF field that is skipped below when empty.
  lma.Clear();
  lma.SetFieldValue("NAECHST", int64_t(naechst));
  lma.SetFieldValue("KENNUNG", std::string("S"));
  lma.SetFieldValue("POS_KONTO", Std(serviceNo.trimmed()));
  lma.SetFieldValue("KONTO", Std(row.konto.trimmed()));
  lma.SetFieldValue("ST_ART", Std(row.art1));
  lma.SetFieldValue("BEZ1", Std(row.bez1));
  lma.SetFieldValue("BEZ2", Std(row.bez2));
  lma.SetFieldValue("EINHEIT", Std(row.einheit));
  lma.SetFieldValue("MWST", int64_t(row.mwst));
  for (int k = 1; k <= 5; ++k)
    for (int l = 1; l <= 3; ++l)
      lma.SetFieldValue(PriceField(k, l), row.preis[size_t(k - 1)][size_t(l - 1)]);
  // A wage row's quantity is its time.
  lma.SetFieldValue("ZEIT1", row.art1.trimmed() == u"L" ? row.menge1 : row.zeit[0]);
  lma.SetFieldValue("ZEIT2", row.zeit[1]);
  lma.SetFieldValue("ZEIT3", row.zeit[2]);
  for (int n = 1; n <= 3; ++n)
    if (!row.lief[size_t(n - 1)].isEmpty())
      lma.SetFieldValue(Indexed("LIEF", n), Std(row.lief[size_t(n - 1)]));
  // A wage row therefore carries its quantity twice, here and in ZEIT1.
  lma.SetFieldValue("MENGE1", row.menge1);
  lma.SetFieldValue("MENGE2", 0.0);
  lma.SetFieldValue("MENGE3", 0.0);
  lma.SetFieldValue("FAKT1", row.fakt1);
  lma.SetFieldValue("FAKT2", 0.0);
  lma.SetFieldValue("FAKT3", 0.0);
  lma.SetFieldValue("AKKORD_T_ART", int64_t(row.akkordTArt));
  lma.SetFieldValue("OHNE_KALK", false);
  lma.SetFieldValue("AKKORDPREIS", row.akkordPreis);
}

namespace {

// Empties the buffer and writes the head both catalogues share; the number goes into numberField.
void FillArticleHead(TVAccess& record, const char* numberField, const TArticleHead& f) {
  // Must run before the callers set their own fields, which it would otherwise erase.
  record.Clear();
  record.SetFieldValue(numberField, Std(f.number));
  record.SetFieldValue("KEY", Std(f.searchTerm));
  record.SetFieldValue("BEZEICHN", Std(f.text1));
  record.SetFieldValue("BEZ2", Std(f.text2));
  record.SetFieldValue("EINHEIT", Std(f.unit));
  record.SetFieldValue("MWST", int64_t(f.mwst));
  record.SetFieldValue("GRUPPE", Std(f.group));
}

}  // namespace

void FillServiceRecord(TVAccess& lei, const TServiceFields& f) {
  // Only the buffer is filled here; the record is written by the Insert in SaveArticle.
  FillArticleHead(lei, "L_KONTO", f);
  lei.SetFieldValue("ZEIT1", f.time);
  for (int n = 1; n <= 5; ++n) lei.SetFieldValue(Indexed("NETTO", n), f.shares[size_t(n - 1)]);
  lei.SetFieldValue("VK", f.vk);
  lei.SetFieldValue("EP", f.total);
}

void FillMaterialRecord(TVAccess& mat, const TMaterialFields& f, const QString& dateText) {
  FillArticleHead(mat, "M_KONTO", f);
  mat.SetFieldValue("ZEIT", f.time);
  mat.SetFieldValue("PREISZEIT", f.wagePrice);
  mat.SetFieldValue("EINKAUF", f.prices.ek);
  mat.SetFieldValue("RABATT1", f.prices.r1);
  mat.SetFieldValue("RABATT2", f.prices.r2);
  mat.SetFieldValue("VERKAUF", f.prices.vk);
  mat.SetFieldValue("PREISEINHEIT", 1.0);
  mat.SetFieldValue("ALTDATUM", Std(dateText));
  mat.SetFieldValue("KALKFAKTOR", 1.0);
}

TArticleText TArticleText::Of(const QTextDocument& doc) {
  TArticleText text;
  text.rtf = TextStore::RtfSource(doc);
  // Without rich text there are no plain lines either, so the two text stores agree on whether the
  // article has a text.
  if (!text.rtf.isEmpty()) text.lines = LongTextStore::PlainLines(doc);
  return text;
}

TArticleSaveResult SaveArticle(TVAccess& article, const char* numberField, TVAccess& lxn,
                               TVAccess& ltx, QChar kind, const TArticleText& text,
                               qsizetype maxBytes, TVAccess* lma,
                               const std::vector<TPartsRow>* parts) {
  TArticleSaveResult result;
  // Tested before the transaction, so a text that is too long leaves no article behind.
  if (text.rtf.size() > maxBytes) {
    result.outcome = TArticleSaveResult::TextTooLong;
    result.bytes = text.rtf.size();
    return result;
  }
  bool inserted = false;
  // The steps run until the first failure, whose status is handed to InTransaction.
  const TextSaveResult written = TextStore::InTransaction([&]() -> int16_t {
    if (const int16_t status = article.Insert(); status != st::kSuccess) return status;
    inserted = true;
    // Read back from the record, so that texts and parts are filed under the number the article
    // really has.
    result.number = pf::Trimmed(article, numberField);
    const TextOwner rich = TextStore::OwnerOf(lxn, QString(kind), {}, {}, result.number, {});
    const TextOwner plain = TextStore::OwnerOf(ltx, QString(kind), {}, {}, result.number, {});
    // Texts already stored under this number are removed first; otherwise they would mix with the
    // new ones.
    int16_t status = TextStore::DeleteRecords(lxn, rich);
    if (status == st::kSuccess && !text.rtf.isEmpty())
      status = TextStore::WriteChunks(lxn, rich, text.rtf);
    if (status == st::kSuccess) status = TextStore::DeleteRecords(ltx, plain);
    if (status == st::kSuccess) status = TextStore::WriteLines(ltx, plain, text.lines);
    return status;
  });
  if (!written.Ok()) {
    // inserted separates the two failures: it is still false when the article itself, or anything
    // before it, failed.
    result.outcome = inserted ? TArticleSaveResult::TextFailed : TArticleSaveResult::InsertFailed;
    result.status = written.status;
    return result;
  }
  if (!lma || !parts) return result;
  for (const TPartsRow& row : *parts) {
    // Numbers the copies 1, 2, 3 without gaps, whatever naechst the source rows had.
    FillServicePartsRow(*lma, row, result.number, result.partsCopied + 1);
    if (const int16_t status = lma->Insert(); status != st::kSuccess) {
      // The article and the rows copied so far stay, and outcome is not changed; a caller sees the
      // failure only in partsStatus and partsCopied.
      result.partsStatus = status;
      break;
    }
    ++result.partsCopied;
  }
  return result;
}

}  // namespace editor
