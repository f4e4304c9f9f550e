/*
 * Turns one article's decoded records into a new MAT row and, where the supplier has none yet, a
 * LIP row, or removes them on the delete code. Write settles the number and the group checks,
 * fills the MAT buffer field by field, lets the price arithmetic work on that same buffer, then
 * handles LIP and inserts MAT last. Both record buffers are shared state: Write and Delete clear
 * and refill them, so nothing a caller left there can be relied on afterwards. What is known of
 * the last article stays in members for the getters.
 */
#include "import/core/eldanorm/EldanormArticles.h"

#include <exception>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormTexts.h"

namespace elda {

namespace {

namespace st = btrieve::status;

constexpr int kMaterialKey = 0;
constexpr int kPriceKey = 0;  // LIP: P_Konto, LifNr

QString Fixed(double value) {
  return QString::fromStdString(controll::FixedText(value, 2));
}

// Zero, negative zero included, comes back as plain 0 without going through the key rounding.
double Round2(double value) {
  return value == 0 ? 0 : TControllKeys::Round2(value);
}

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

}  // namespace

TEldaArticles::TEldaArticles(TVAccess& mat, TVAccess& lip, dnorm::TDatanormGroups& groups,
                             dnorm::DatanormTexts& texts, const TControllArithmetic& controll,
                             TEldaArticleSettings settings,
                             std::function<void(const QString&)> notice)
    : mat_(mat),
      lip_(lip),
      groups_(groups),
      texts_(texts),
      controll_(controll),
      settings_(std::move(settings)),
      notice_(std::move(notice)) {
  // Reads the member, because the parameter was moved from above. The groups need the supplier
  // before Write asks them for a discount group.
  groups_.SetSupplier(settings_.liefNr);
}

QString TEldaArticles::Source(const TEldaA& a, TNumberSource source, const QString& articleNo) {
  switch (source) {
    case TNumberSource::Ean:
      return a.ean;
    case TNumberSource::Hersteller:
      return a.herstellNr;
    case TNumberSource::Grosshaendler:
      return a.grosshandNr;
    case TNumberSource::Artikelnummer:
      return articleNo;
    case TNumberSource::Bezeichnung:
      // The first name is as read, so its padding blanks stay between the two parts; only the
      // outer ends are trimmed.
      return (a.bezeichnung + u' ' + a.bezeichnung2).trimmed();
    case TNumberSource::Typ:
      return a.typ.trimmed();
  }
  return {};
}

QString TEldaArticles::ArticleNumber(const TEldaA& a) const {
  // Only the three numbers are offered for the key.
  const TNumberSource s = settings_.artikelnummer;
  // Any other choice falls back to the wholesaler's number. The Artikelnummer source, which would
  // need the very number being worked out here, is therefore never asked for, and the empty last
  // argument goes unused.
  return Source(a,
                s == TNumberSource::Ean || s == TNumberSource::Hersteller
                    ? s
                    : TNumberSource::Grosshaendler,
                {})
      .trimmed();
}

int TEldaArticles::Index(TVAccess& view, const char* field) {
  // A view that is not mat_ is taken for lip_, so a third view passed in would mix its indexes
  // with those of LIP.
  auto& known = &view == &mat_ ? matFields_ : lipFields_;
  if (const auto it = known.find(field); it != known.end()) return it->second;
  return known.emplace(field, view.FieldIndex(field)).first->second;
}

void TEldaArticles::Value(TVAccess& view, const char* field, const TFieldValue& value) {
  view.SetFieldValue(Index(view, field), value);
}

void TEldaArticles::Put(TVAccess& view, const char* field, const QString& text) {
  Value(view, field, text.toStdString());
}

// Amounts are rounded before: the number goes in as it is, without a text between.
void TEldaArticles::Number(TVAccess& view, const char* field, double value) {
  Value(view, field, value);
}

// The copper texts are empty in shown_ and are formatted here on each call. An article that left
// Write early does not touch shown_, so the view can belong to an earlier article than
// LastWritten().
TEldaArticleView TEldaArticles::Shown() const {
  TEldaArticleView view = shown_;
  view.basis = Fixed(shownCopper_.basis);
  view.gewicht = Fixed(shownCopper_.gewicht);
  view.preisEinheit = Fixed(shownCopper_.preisEinheit);
  return view;
}

void TEldaArticles::Refused(const QString& table, const QString& key, int16_t status) {
  notice_(importcore::RefusedNotice(QStringLiteral("Artikel"), table, key, status));
}

void TEldaArticles::Write(const TEldaA& a, const TEldaB& b, const TEldaCopper& copper) {
  const QString number = ArticleNumber(a);
  // Shifted before the first exit, so the pair advances on every call: after articles A and B it
  // holds B and A, even if B writes nothing. stored_ is cleared so that it cannot still speak for
  // A.
  writtenBefore_ = lastWritten_;
  lastWritten_ = number;
  stored_ = false;
  if (number.isEmpty()) {
    notice_(QStringLiteral("Keine ArtikelNr. angegeben"));
    return;
  }
  const QString orderNo = Source(a, settings_.bestellnummer, number).trimmed();
  const QString searchWord = Source(a, settings_.suchbegriff, number);
  const QString productGroup = b.warengruppe.trimmed();
  const QString discountGroup = b.rabattgruppe.trimmed();

  dnorm::TDiscountGroupFound discount;
  if (settings_.cbxRabattgruppen) discount = groups_.FindDiscountGroup(discountGroup);
  // Stands before the code test, so with this setting on an article of an unassigned product group
  // is neither inserted nor deleted.
  if (settings_.cbxWarengruppen && !groups_.IsProductGroupAssigned(productGroup)) return;
  if (a.code == u'9') {
    if (settings_.cbCanDelete) Delete(number);
    return;
  }
  if (a.code != u'1') return;

  // Assembled from scratch: an existing material is left as it is (its insert is refused).
  mat_.Clear();
  mat_.SetIndexNumber(kMaterialKey);
  Put(mat_, "M_Konto", number);

  double verkauf = Round2(b.preis);
  double einkauf = verkauf;
  const int priceUnit = PriceUnitOfCode(b.preisEinheitCode);
  double preisEinheit = priceUnit;
  // Brings the price down to a single unit: 250.00 with code "3" (per 100) becomes 2.50 with
  // Preiseinheit 1. Codes "0" and blank already mean unit 1, so they need no division.
  if (settings_.CBPreisRueck && b.preisEinheitCode != u'0' && b.preisEinheitCode != u' ') {
    verkauf = Round2(verkauf / priceUnit);
    einkauf = Round2(einkauf / priceUnit);
    preisEinheit = 1;
  }
  double rabatt1 = 0;
  // Kind "1" holds a percentage, kind "2" a factor: 200.00 with 15 or with 0.85 gives 170.00, and
  // Rabatt1 is 15 both times. A price kind other than "1" or "3" keeps its purchase price, yet the
  // rate is still stored.
  if (discount.found) {
    const bool takesDiscount = b.preisKz == u'1' || b.preisKz == u'3';
    if (discount.rabKennung == u"1") {
      if (takesDiscount) einkauf = Round2(einkauf - einkauf * discount.multi / 100);
      rabatt1 = discount.multi;
    } else if (discount.rabKennung == u"2") {
      if (takesDiscount) einkauf = Round2(einkauf * discount.multi);
      rabatt1 = Round2((1 - discount.multi) * 100);
    }
  }

  bool pageOk = false;
  // An empty or non-numeric page such as "12a" is stored as 0.
  const int page = b.katalogseite.toInt(&pageOk);
  Value(mat_, "Katalogseite", int64_t(pageOk ? page : 0));
  Put(mat_, "Key", searchWord);
  Put(mat_, "EAN", a.ean);
  Put(mat_, "Bestell_Nr", orderNo);
  Put(mat_, "Herstell_Nr", a.herstellNr);
  Put(mat_, "Grosshand_Nr", a.grosshandNr);
  Put(mat_, "Bezeichn", a.bezeichnung.trimmed());
  Put(mat_, "Bez2", (settings_.cbxTypIsBez2 ? a.typ : a.bezeichnung2).trimmed());
  Value(mat_, "Mwst", int64_t(1));
  Put(mat_, "Gruppe", productGroup);
  Put(mat_, "Einheit", b.einheit);
  Number(mat_, "Preiseinheit", preisEinheit);
  Number(mat_, "Verkauf", verkauf);
  Number(mat_, "Einkauf", einkauf);
  Put(mat_, "M_Gemkosten", settings_.materialOverhead);
  Number(mat_, "Werks_Basis2", copper.basis);
  Number(mat_, "Werks_Gewicht2", copper.gewicht);
  Number(mat_, "Werks_Preiseinh2", copper.preisEinheit);
  Put(mat_, "Werks_Art2", QStringLiteral("0"));
  if (discount.found) Number(mat_, "Rabatt1", rabatt1);
  Put(mat_, "Altdatum", settings_.today);
  Put(mat_, "Neudatum", settings_.today);
  Put(mat_, "Warengr", productGroup);
  Put(mat_, "Rabattgr", discountGroup);
  Put(mat_, "LiefNr", settings_.liefNr);
  Put(mat_, "LiefName", settings_.liefName);

  try {
    // Gets the filled buffer, so it must follow the price, overhead and copper fields and precede
    // the insert. If it throws, the article is still inserted with what the buffer then holds.
    controll_.CalcMaterialPurchasePrice(nullptr, mat_, /*withOverhead=*/true, /*withCopper=*/true);
  } catch (const std::exception& e) {
    notice_(QStringLiteral("Artikel %1: Einkaufspreis nicht berechnet (%2)")
                .arg(number, QString::fromUtf8(e.what())));
  }

  // Set before the inserts, so a refused article is shown too. Bez2 is read back from the buffer
  // and so follows the cbxTypIsBez2 choice.
  shown_ = {searchWord,
            a.bezeichnung.trimmed(),
            Text(mat_, "Bez2"),
            number,
            orderNo,
            a.ean,
            a.herstellNr,
            a.grosshandNr,
            {},
            {},
            {}};
  shownCopper_ = copper;

  // The price row does not depend on the material's insert: if MAT is refused further down, a row
  // inserted here stays.
  lip_.Clear();
  lip_.SetIndexNumber(kPriceKey);
  Put(lip_, "P_Konto", number);
  Put(lip_, "LifNr", settings_.liefNr);
  const int16_t lipRead = lip_.GetEqual();
  if (lipRead == st::kKeyNotFound) {
    // Cleared again so that the new row starts empty, whatever the unsuccessful read left in the
    // buffer.
    lip_.Clear();
    Put(lip_, "P_Konto", number);
    Put(lip_, "LifNr", settings_.liefNr);
    Put(lip_, "Bestell", orderNo);
    Put(lip_, "Name", settings_.liefName);
    Put(lip_, "Bez", a.bezeichnung.trimmed());
    Number(lip_, "VK", verkauf);
    if (discount.found) Number(lip_, "Rab1", rabatt1);
    // The local value from above, not the one the calculation may have left in mat_.
    Number(lip_, "EK", einkauf);
    Put(lip_, "H_WarGrp", productGroup);
    Put(lip_, "RabGrp", discountGroup);
    if (const int16_t s = lip_.Insert(); s != st::kSuccess)
      Refused(QStringLiteral("LIP"), number, s);
  } else if (lipRead != st::kSuccess) {
    Refused(QStringLiteral("LIP"), number, lipRead);
  }

  // These two fields are set after the price calculation, which therefore runs without them.
  Put(mat_, "ErloesKto", settings_.revenueAccount);
  Number(mat_, "KalkFaktor", 1);
  const int16_t inserted = mat_.Insert();
  // A duplicate key means the material was there before; it counts as stored and in written_ like
  // a new one.
  if (inserted != st::kSuccess && inserted != st::kDuplicateKey) {
    Refused(QStringLiteral("MAT"), number, inserted);
    return;
  }
  stored_ = true;
  ++written_;
}

void TEldaArticles::Delete(const QString& number) {
  mat_.Clear();
  mat_.SetIndexNumber(kMaterialKey);
  Put(mat_, "M_Konto", number);
  const int16_t read = mat_.GetEqual();
  if (read != st::kSuccess) {
    if (read != st::kKeyNotFound) Refused(QStringLiteral("MAT"), number, read);
  }
  // A missing material or a failed read leaves own false, so the loop below still removes this
  // supplier's row.
  const bool own = read == st::kSuccess && Text(mat_, "LiefNr") == settings_.liefNr.trimmed();
  if (own) {
    // If the material cannot be deleted, its texts and price rows stay with it.
    if (const int16_t s = mat_.Delete(); s != st::kSuccess) {
      notice_(QStringLiteral("Artikel %1 (MAT) konnte nicht gelöscht werden (Status %2).")
                  .arg(number, QString::number(s)));
      return;
    }
    const dnorm::TextStoreResult text = texts_.DeleteText(u'M', dnorm::TextTarget::Ltx, number);
    if (!text.Ok()) notice_(text.Notice(dnorm::TextTarget::Ltx, number));
  }
  // The material gone, none of its rows stays; otherwise only this supplier's.
  lip_.SetIndexNumber(kPriceKey);
  // Each pass deletes one row and searches anew. For an own material the search starts at the
  // number with no supplier set: once all rows of 4711 are gone it lands on 4712, say, and the
  // number check ends the loop.
  for (;;) {
    lip_.Clear();
    Put(lip_, "P_Konto", number);
    if (!own) Put(lip_, "LifNr", settings_.liefNr);
    const int16_t s = own ? lip_.GetGreaterOrEqual() : lip_.GetEqual();
    if (s != st::kSuccess || Text(lip_, "P_Konto") != number) break;
    if (!own && Text(lip_, "LifNr") != settings_.liefNr.trimmed()) break;
    // Without leaving here, the next pass would find the same undeletable row again and the loop
    // would not end.
    if (const int16_t d = lip_.Delete(); d != st::kSuccess) {
      notice_(QStringLiteral("Artikel %1 (LIP) konnte nicht gelöscht werden (Status %2).")
                  .arg(number, QString::number(d)));
      break;
    }
  }
}

}  // namespace elda
