/*
 * Turns Datanorm article records into entries of the services catalogue, using the buffer of the
 * single view lei_ as the workplace for the service in progress. A and B records fill that buffer,
 * C records reload and alter it, D records go to the long texts, and LEI_Speichern stores the
 * result. The caller's SatzOffen flag says that the buffer still has to be written, so the change,
 * C and D handlers store an open service before they read another one. skipped_ keeps the article
 * last turned away by the product-group filter, and the B, C and D handlers consult it before they
 * alter a service.
 */
#include "import/core/datanorm/DatanormServices.h"

#include <QLocale>
#include <utility>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

const QString kLei = QStringLiteral("LEI");

// Parses with the C locale whatever the user's regional settings are. Empty or unreadable text
// gives 0, so a caller cannot tell a missing value from a real zero.
double Num(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? value : 0;
}

QString Text(const TVAccess& a, const char* name) {
  return QString::fromStdString(a.FieldText(name)).trimmed();
}

void SetText(TVAccess& a, const char* name, const QString& text) {
  a.SetFieldValue(name, text.toStdString());
}

// The A record's price unit code "0".."3": the price is for 1, 10, 100 or 1000 units.
double UnitsOf(const QString& code) {
  const QString c = code.trimmed();
  if (c == u"1") return 10;
  if (c == u"2") return 100;
  if (c == u"3") return 1000;
  // Code "0", an empty field and an unknown code all end here, so the divisor is never 0.
  return 1;
}

}  // namespace

TDatanormServices::TDatanormServices(TVAccess& service, DatanormTexts& texts,
                                     DatanormMaterialHost& host, DatanormMaterialSettings settings)
    : lei_(service), texts_(texts), host_(host), settings_(std::move(settings)) {}

QString TDatanormServices::BufferArticle() const {
  return Text(lei_, "L_Konto");
}

// An empty number never matches. Without that test a cleared buffer, whose L_Konto is empty, would
// pass for the service of a record that carries no article number.
bool TDatanormServices::HoldsArticle(const QString& articleNo) const {
  const QString number = articleNo.trimmed();
  return !number.isEmpty() && BufferArticle() == number;
}

// An empty skipped_ means that nothing is skipped; the test keeps records without a number from
// matching it.
bool TDatanormServices::Skipped(const QString& articleNo) const {
  return !skipped_.isEmpty() && articleNo.trimmed() == skipped_;
}

// With CBWar off nothing is filtered. The number stored here stays in force until the next A
// record handler clears it, so the B, C and D records that follow are ignored too.
bool TDatanormServices::ProductGroupSkips(const DatanormARecord& a) {
  if (!settings_.CBWar || host_.IsProductGroupAssigned(a.Hauptwarengruppe.trimmed())) return false;
  skipped_ = a.ArtikelNr.trimmed();
  return true;
}

// On success the view stands on the record, which the later Update or Delete depends on. After any
// failure the buffer is empty, so HoldsArticle is false for every article. "Not found" is a normal
// answer and is not reported.
int16_t TDatanormServices::ReadService(const QString& articleNo) {
  lei_.SetIndexNumber(0);
  lei_.Clear();
  SetText(lei_, "L_Konto", articleNo.trimmed());
  const int16_t status = lei_.GetEqual();
  if (status != st::kSuccess) {
    if (status != st::kKeyNotFound) host_.EngineRefused(kLei, articleNo.trimmed(), status);
    lei_.Clear();
  }
  return status;
}

// Writes back the record that ReadService positioned on; articleNo only names it in the message.
void TDatanormServices::Update(const QString& articleNo) {
  const int16_t status = lei_.Update();
  if (status != st::kSuccess) host_.EngineRefused(kLei, articleNo.trimmed(), status);
}

// Has to run after a change to one of the five shares, because EP is stored and not derived on
// reading. Netto1 24 and Netto2 1.5 with the others 0 give EP 25.5.
void TDatanormServices::SumEP() {
  double ep = 0;
  for (const char* field : {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"})
    ep += controll::NumberOf(lei_, field);
  lei_.SetFieldValue("EP", ep);
}

// Only fills the buffer and sets SatzOffen; the write comes with LEI_Speichern. It does not look
// at SatzOffen on entry, so a service still open must have been stored by the caller before.
void TDatanormServices::LEI_Neuanlage(const DatanormARecord& a, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  skipped_.clear();
  const QString number = a.ArtikelNr.trimmed();
  if (ProductGroupSkips(a)) return;
  // An existing service is loaded and overwritten field by field: its other shares stay.
  if (ReadService(number) != st::kSuccess) SetText(lei_, "L_Konto", number);
  SetText(lei_, "Key",
          settings_.searchWord == SearchWord::ShortText ? a.Kurztext1.trimmed() : number);
  SetText(lei_, "Bezeichn", a.Kurztext1.trimmed());
  SetText(lei_, "Bez2", a.Kurztext2.trimmed());
  // Preis counts hundredths and is rounded before the division, so that small unit prices keep
  // their further decimals: "12345" with unit code "2" becomes 123.45 and then 1.2345 per unit.
  double price = Num(a.Preis);
  if (price != 0) price = TControllKeys::Round2(price * 0.01);
  lei_.SetFieldValue("Netto2", price / UnitsOf(a.PreisEinheit));
  SumEP();
  lei_.SetFieldValue("MwSt", int64_t(1));
  SetText(lei_, "Gruppe", a.Hauptwarengruppe.trimmed());
  SetText(lei_, "Einheit", a.Mengeneinheit.trimmed());
  if (!a.LangtextNr.trimmed().isEmpty() && settings_.CBLT) {
    const TextStoreResult r = texts_.AddLongTextReference(u'S', number, false, a.LangtextNr);
    if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, number));
  }
  flags.SatzOffen = true;
}

// Closes the service in progress. The flags are reset and the counter rises even when the buffer
// has no number or the engine refused the write, so zaehler_ counts calls and not stored records.
void TDatanormServices::LEI_Speichern(DatanormZFlags& flags) {
  const QString number = BufferArticle();
  if (!number.isEmpty()) {
    lei_.SetFieldValue("MwSt", int64_t(1));
    // Insert is tried first because the buffer does not tell whether its service was new or loaded
    // from the catalogue.
    int16_t status = lei_.Insert();
    // The service exists: the buffer holds it (read by the A record) with the take-over's fields.
    if (status == st::kDuplicateKey) status = lei_.Update();
    if (status != st::kSuccess) host_.EngineRefused(kLei, number, status);
  }
  ++zaehler_;
  flags.SatzOffen = false;
  flags.NeuAusAenderung = false;
  flags.SatzGelesen = false;
  if (settings_.CBMatAnz) host_.ClearTakeOverList();
}

// Changes a stored service and writes it at once. An article that is not in the catalogue is left
// out, not created.
void TDatanormServices::LEI_Aendern(const DatanormARecord& a, DatanormZFlags& flags) {
  const QString number = a.ArtikelNr.trimmed();
  skipped_.clear();
  flags.SatzGelesen = false;
  // Must come before ReadService, which overwrites the buffer and would lose the open service.
  if (flags.SatzOffen) LEI_Speichern(flags);
  flags.SatzOffen = false;
  if (number.isEmpty() || ReadService(number) != st::kSuccess) return;
  // An empty field in a change record means "unchanged": the stored text stays.
  if (!a.Kurztext1.trimmed().isEmpty()) SetText(lei_, "Bezeichn", a.Kurztext1.trimmed());
  if (!a.Kurztext2.trimmed().isEmpty()) SetText(lei_, "Bez2", a.Kurztext2.trimmed());
  if (!a.Mengeneinheit.trimmed().isEmpty()) SetText(lei_, "Einheit", a.Mengeneinheit.trimmed());
  if (!a.LangtextNr.trimmed().isEmpty() && settings_.CBLT) {
    // The old text goes first, so that the new reference replaces it. A failure of either step is
    // reported but does not stop the update of the other fields.
    const TextStoreResult deleted = texts_.DeleteText(u'S', TextTarget::Ltx, number);
    if (!deleted.Ok()) host_.Notice(deleted.Notice(TextTarget::Ltx, number));
    const TextStoreResult r = texts_.AddLongTextReference(u'S', number, false, a.LangtextNr);
    if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, number));
  }
  Update(number);
}

void TDatanormServices::LEI_Loeschen(const DatanormARecord& a, DatanormZFlags& flags) {
  const QString number = a.ArtikelNr.trimmed();
  skipped_.clear();
  flags.SatzGelesen = false;
  flags.SatzOffen = false;
  if (number.isEmpty() || ReadService(number) != st::kSuccess) return;
  const TextStoreResult r = texts_.DeleteText(u'S', TextTarget::Ltx, number);
  if (!r.Ok()) {
    // The text stays: so does its service.
    host_.Notice(r.Notice(TextTarget::Ltx, number));
    return;
  }
  // Read once more, so that the view stands on this service immediately before Delete, which acts
  // on the current record.
  if (ReadService(number) != st::kSuccess) return;
  const int16_t status = lei_.Delete();
  if (status != st::kSuccess) host_.EngineRefused(kLei, number, status);
  lei_.Clear();
}

// Replaces the long text of an existing service and leaves the service record unwritten. A record
// without a text number just removes the old text.
void TDatanormServices::LEI_NurLangtext(const DatanormARecord& a, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  skipped_.clear();
  const QString number = a.ArtikelNr.trimmed();
  if (ProductGroupSkips(a)) return;
  if (ReadService(number) != st::kSuccess) return;
  // After the filter, so that a skipped article keeps its text.
  const TextStoreResult deleted = texts_.DeleteText(u'S', TextTarget::Ltx, number);
  if (!deleted.Ok()) host_.Notice(deleted.Notice(TextTarget::Ltx, number));
  if (a.LangtextNr.trimmed().isEmpty()) return;
  const TextStoreResult r = texts_.AddLongTextReference(u'S', number, false, a.LangtextNr);
  if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, number));
}

// Changes only the buffer; the caller decides when it is written. If the chosen field is empty,
// the Key set before stays.
void TDatanormServices::Suchbegriff(const DatanormBRecord& b) {
  if (!settings_.CBMatchcode) return;
  if (settings_.searchWord == SearchWord::Matchcode && !b.Matchcode.trimmed().isEmpty())
    SetText(lei_, "Key", b.Matchcode.trimmed());
  else if (settings_.searchWord == SearchWord::AlternativeNumber &&
           !b.AltArtikelNr.trimmed().isEmpty())
    SetText(lei_, "Key", b.AltArtikelNr.trimmed());
}

// The article must already be in the buffer, as nothing is read here. A service loaded by a
// preceding C record also qualifies.
void TDatanormServices::LEI_BSatzNeu(const DatanormBRecord& b, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  // Only the service it belongs to: never the one written before it.
  if (settings_.CB_nurLT || Skipped(b.ArtikelNr) || !HoldsArticle(b.ArtikelNr)) return;
  Suchbegriff(b);
  flags.SatzOffen = true;
}

void TDatanormServices::LEI_BSatzAendern(const DatanormBRecord& b, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (settings_.CB_nurLT || Skipped(b.ArtikelNr)) return;
  const QString number = b.ArtikelNr.trimmed();
  // Still assembled: the buffer takes it and stays to be written.
  if (flags.SatzOffen && HoldsArticle(number)) {
    Suchbegriff(b);
    return;
  }
  if (flags.SatzOffen) LEI_Speichern(flags);
  if (ReadService(number) != st::kSuccess) return;
  Suchbegriff(b);
  Update(number);
  flags.SatzOffen = false;
}

// The open service is stored first, even if it is the same article, and then read back. The buffer
// stays open afterwards, so the later insert meets its own record and LEI_Speichern turns it into
// an update.
void TDatanormServices::LEI_CSatz(const DatanormCRecord& c, DatanormZFlags& flags) {
  if (flags.SatzOffen) LEI_Speichern(flags);
  flags.SatzGelesen = false;
  flags.SatzOffen = false;
  if (Skipped(c.ArtikelNr)) return;
  if (!c.Leistungskennung.trimmed().startsWith(QLatin1String("ARBEIT-1"))) return;
  if (ReadService(c.ArtikelNr) != st::kSuccess) return;
  double t = 0;
  // Other time units leave t at 0, and then time, wage share and EP keep their stored values.
  if (c.Zeiteinheit.trimmed() == u"2") t = Num(c.Zeit);
  if (c.Zeiteinheit.trimmed() == u"1") t = Num(c.Zeit) * 0.01 * 60;
  if (t != 0) {
    // For unit "2" the field counts tenths: "600" gives 60 minutes, and at an hourly wage of 48
    // Netto1 becomes 60 * 48 / 60 = 48.
    t *= 0.1;  // minutes
    lei_.SetFieldValue("Zeit1", t);
    lei_.SetFieldValue("Netto1", t * settings_.firm.hourlyWage / 60);
    // The unit price follows its wage share.
    SumEP();
  }
  flags.SatzOffen = true;
}

// Stores the long text of the article in the buffer, loading the service first if it is another
// one. mode true is the new-article case, which respects an existing text; false replaces it.
void TDatanormServices::LEI_DSatz(const DatanormDRecord& d, bool mode, const NextDatanormLine& next,
                                  DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (Skipped(d.ArtikelNr)) return;
  const QString number = d.ArtikelNr.trimmed();
  if (!HoldsArticle(number)) {
    // No A record assembled this article: its stored service.
    if (flags.SatzOffen) LEI_Speichern(flags);
    if (ReadService(number) != st::kSuccess) {
      flags.SatzOffen = false;
      return;
    }
  }
  const QString key = BufferArticle();
  if (mode) {
    // A new-article text is not laid over a stored one; what is assembled stays to be written.
    if (texts_.LoadText(u'S', TextTarget::Ltx, key)) return;
  } else {
    // Rebuilt from the D records alone.
    texts_.ClearLists();
  }
  TakeDLines(texts_, d, next, flags);
  const TextStoreResult r = texts_.WriteText(u'S', TextTarget::Ltx, key);
  if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, key));
  // With CB_nurLT only texts are taken over, so the buffer must not be left marked for writing.
  flags.SatzOffen = !settings_.CB_nurLT;
}

// Brings the right service into the buffer and lets LEI_DSatz rebuild the text. Since the buffer
// then holds the article, LEI_DSatz does not read it a second time.
void TDatanormServices::LEI_DSatzAendern(const DatanormDRecord& d, const NextDatanormLine& next,
                                         DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (Skipped(d.ArtikelNr)) return;
  const QString number = d.ArtikelNr.trimmed();
  // Noted before the call because LEI_DSatz sets SatzOffen itself; the value is put back at the
  // end.
  const bool assembled = flags.SatzOffen && HoldsArticle(number);
  if (!assembled) {
    if (flags.SatzOffen) LEI_Speichern(flags);
    if (ReadService(number) != st::kSuccess) {
      flags.SatzOffen = false;
      return;
    }
  }
  LEI_DSatz(d, false, next, flags);
  // Only the texts changed on a stored service: it is not written again.
  flags.SatzOffen = assembled;
}

QStringList TDatanormServices::LEI_Anzeigen() const {
  return {BufferArticle(), Text(lei_, "Key"), Text(lei_, "Bezeichn"), Text(lei_, "Bez2"),
          Text(lei_, "Einheit")};
}

}  // namespace dnorm
