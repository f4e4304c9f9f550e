#include "projectdata/core/DocJournal.h"

#include "Controll.h"
#include "ControllTables.h"
#include "ConvertError.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace print {

int32_t DateTimeToBtrvDate(const QDate& date) {
  if (!date.isValid()) return 0;
  int year = date.year();
  if (year < 1940) year += 100;
  return int32_t(year) * 65536 + date.month() * 256 + date.day();
}

bool OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view) {
  const TTableDef* def = TControllTables::TableDef(table);
  if (!def) return false;
  view.SetTableName(def->DdfTable);
  return controll.OpenTable(table, view) && view.Active();
}

bool JournalHasOldLayout(TForm_Controll& controll) {
  TVAccess journal("JOU_Probe");
  if (!OpenCatalogueView(controll, kTableJournal, journal)) return false;
  journal.Clear();
  journal.SetIndexNumber(2);
  bool old = false;
  if (journal.GetFirst() == 0) {
    old = IsOldLayoutPrintDate(projects::fields::Whole(journal, "DruckDatum"));
  }
  journal.Close();
  return old;
}

QDate JournalDate(int32_t dateNumber) {
  const auto bits = uint32_t(dateNumber);
  const int year = int(bits >> 16);
  if (dateNumber == 0 || year >= 2300) return {};
  return QDate(year, int((bits >> 8) & 0xFF), int(bits & 0xFF));
}

int32_t JournalDateNumber(const QString& text, bool* valid) {
  if (valid) *valid = true;
  const QString t = text.trimmed();
  bool digits = false;
  for (QChar c : t) digits = digits || (c.isDigit() && c != u'0');
  if (!digits) return 0;
  // One converter for every call: making one reads the clock.
  thread_local TWKConvertDate converter;
  try {
    converter.SetAsShortString(t);
    return converter.AsLong4();
  } catch (const EConvertError&) {
    if (valid) *valid = false;
    return 0;
  }
}

namespace {

using projects::fields::Real;
using projects::fields::Trimmed;
using projects::fields::Whole;

int32_t DateOf(const TVAccess& view, const char* field, bool oldLayout) {
  if (oldLayout) return JournalDateNumber(Trimmed(view, field));
  return int32_t(Whole(view, field));
}

}  // namespace

TJournalEntry ReadJournalEntry(const TVAccess& view, bool oldLayout) {
  TJournalEntry e;
  e.oldLayout = oldLayout;
  e.firma = int(Whole(view, "Firma"));
  e.status = int(Whole(view, "Status"));
  e.dMerk = int(Whole(view, "DMerk"));
  e.debKonto = Trimmed(view, "DebKonto");
  e.auftragsNr = Trimmed(view, "AuftragsNr");
  e.debName = Trimmed(view, "DebName");
  e.debKey = Trimmed(view, "DebKey");
  e.debBranche = Trimmed(view, "DebBranche");
  e.auftragsDat = DateOf(view, "AuftragsDat", oldLayout);
  e.druckNr = Trimmed(view, "DruckNr");
  e.druckDatum = DateOf(view, "DruckDatum", oldLayout);
  e.provision = Real(view, "Provision");
  e.warenwert = Real(view, "Warenwert");
  e.rabattWert = Real(view, "RabattWert");
  for (size_t i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    e.mwstProzent[i] = Real(view, "MwStProzent" + n);
    e.mwstWert[i] = Real(view, "MwstWert" + n);
    e.mwstSchl[i] = int(Whole(view, "MwstSchl" + n));
    e.einzelBtr[i] = Real(view, "EinzelBtr" + n);
    e.konto1[i] = Real(view, "Konto1_" + n);
  }
  e.gesamtpreis = Real(view, "Gesamtpreis");
  e.skonto = Trimmed(view, "Skonto");
  e.skontoWert = Real(view, "SkontoWert");
  e.konto2 = Real(view, "Konto2");
  e.fMerk = int(Whole(view, "FMerk"));
  e.herkunft = Trimmed(view, "Herkunft");
  e.opUebernahme = int(Whole(view, "OPUebernahme"));
  e.nrKey = Trimmed(view, "NrKey");
  e.datumKey = DateOf(view, "DatumKey", oldLayout);
  e.tRechNr = int(Whole(view, "TRechNr"));
  e.eaBuch = int(Whole(view, "EABuch"));
  e.merker = int(Whole(view, "Merker"));
  e.uZchn = Trimmed(view, "U_Zchn");
  e.erloeskonto = int32_t(Whole(view, "Erloeskonto"));
  e.kostenstelle = int32_t(Whole(view, "Kostenstelle"));
  e.faelligTage = int(Whole(view, "Faellig_Tage"));
  e.skontoTage = int(Whole(view, "SkontoTage"));
  e.kostentraeger = int32_t(Whole(view, "Kostentraeger"));
  if (!oldLayout) {
    e.mwstNachf = Real(view, "MwstNachf");
    e.rArt = Trimmed(view, "R_Art");
    e.dbWaehrung = int(Whole(view, "DB_Waehrung"));
    e.euroJn = projects::fields::Flag(view, "EURO_JN");
    e.drucknummer = Trimmed(view, "Drucknummer");
  }
  // The old layout has no Drucknummer: its entries are known by their NrKey.
  e.number = oldLayout ? e.nrKey : e.drucknummer;
  return e;
}

bool TJournalReader::Open() {
  Close();
  old_ = JournalHasOldLayout(controll_);
  if (OpenCatalogueView(controll_, old_ ? kTableJournalOld : kTableJournal, view_)) {
    status_ = 0;
    return true;
  }
  status_ = view_.Status() != 0 ? view_.Status() : btrieve::status::kFileNotOpen;
  return false;
}

void TJournalReader::Close() {
  if (view_.Active()) view_.Close();
  entry_ = {};
}

bool TJournalReader::First(int key) {
  view_.Clear();
  view_.SetIndexNumber(key);
  return Took(view_.GetFirst());
}

bool TJournalReader::Next() {
  return Took(view_.GetNext());
}

bool TJournalReader::Took(int16_t status) {
  status_ = status;
  if (status != 0) {
    entry_ = {};
    return false;
  }
  entry_ = ReadJournalEntry(view_, old_);
  return true;
}

}  // namespace print
