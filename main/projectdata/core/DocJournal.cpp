/*
 * Reads and writes invoice journal entries in whichever of two record layouts the file holds. A
 * probe through the new layout decides first; its answer picks the catalogue table and then
 * travels as a flag to the field reads and to the caller's fill function. TJournalReader needs
 * Open, then First, then Next, and keeps a converted copy of the current entry. EnterJournalEntry
 * looks for an entry of the same number and customer, and the result of that search decides
 * between update and insert.
 */
#include "projectdata/core/DocJournal.h"

#include <iterator>
#include <string>

#include "Controll.h"
#include "ControllTables.h"
#include "ConvertError.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKConvertDate.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"

namespace print {

int32_t DateTimeToBtrvDate(const QDate& date) {
  if (!date.isValid()) return 0;
  int year = date.year();
  // A year of 1924 counts as 2024: 5 March then gives 2024 * 65536 + 3 * 256 + 5 = 132645637,
  // which JournalDate takes apart into 5 March 2024.
  if (year < 1940) year += 100;
  return int32_t(year) * 65536 + date.month() * 256 + date.day();
}

bool OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view) {
  const TTableDef* def = TControllTables::TableDef(table);
  if (!def) return false;
  // An unknown table returns above without touching the view, so the view's own status need not
  // explain a false answer; callers put kFileNotOpen in its place when it is 0.
  view.SetTableName(def->DdfTable);
  return controll.OpenTable(table, view) && view.Active();
}

bool JournalHasOldLayout(TForm_Controll& controll) {
  TVAccess journal("JOU_Probe");
  if (!OpenCatalogueView(controll, kTableJournal, journal)) return false;
  journal.Clear();
  journal.SetIndexNumber(2);
  bool old = false;
  // One record settles the layout for the whole file. Any status other than 0 leaves the answer at
  // the new layout.
  if (journal.GetFirst() == 0) {
    old = IsOldLayoutPrintDate(projects::fields::Whole(journal, "DruckDatum"));
  }
  journal.Close();
  return old;
}

QDate JournalDate(int32_t dateNumber) {
  // Unsigned, so that a negative number shifts to a year of 32768 or more and is refused by the
  // test on 2300.
  const auto bits = uint32_t(dateNumber);
  const int year = int(bits >> 16);
  if (dateNumber == 0 || year >= 2300) return {};
  return QDate(year, int((bits >> 8) & 0xFF), int(bits & 0xFF));
}

int32_t JournalDateNumber(const QString& text, bool* valid) {
  if (valid) *valid = true;
  const QString t = text.trimmed();
  bool digits = false;
  // A text such as "00.00.00" has no digit from 1 to 9; it is answered with 0 before the converter
  // sees it, and *valid stays true.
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
  // No valid flag is passed, so an old text the converter rejects becomes 0, the same as an empty
  // date.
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
    // Field names count from 1 and the arrays from 0: index 0 holds `MwStProzent1` and `Konto1_1`.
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
  // Lets a reader be opened again: the layout is probed anew each time, through a view of its own
  // that is closed before this one opens.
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
    // A failed step empties the entry, so Entry() does not go on showing the record before it.
    entry_ = {};
    return false;
  }
  entry_ = ReadJournalEntry(view_, old_);
  return true;
}

namespace {

namespace st = btrieve::status;

const QString kJournalCaption = QStringLiteral("Werkora");
const QString kEntryExistsQuestion =
    QStringLiteral("Beleg im Journal schon vorhanden!\nWollen Sie überschreiben?");
const QString kCheckOpenItems = QStringLiteral("Überprüfen Sie die Offenen Posten!");

// In this key's order entries of one number lie side by side, which lets FindCustomerEntry stop at
// the first different number.
constexpr int kJournalByNrKey = 1;

// The marks other parts of the system set on an entry (taken over by the open items, booked to
// the customer's turnover, exported): an entry written again keeps them.
constexpr const char* kJournalMarks[] = {"OPUebernahme", "DMerk", "FMerk", "EABuch"};

// A search beyond the last key may answer end of file rather than key not found; for the caller
// both mean that there is no such entry.
bool IsNotFound(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// Positions journal on the entry of number nr and customer konto; 0 when found, 4 when there is
// none, else the engine's status. Entries of the same number are gone through, as another
// customer's entry may come first.
int16_t FindCustomerEntry(TVAccess& journal, const QString& konto, const QString& nr) {
  journal.SetIndexNumber(kJournalByNrKey);
  journal.Clear();
  journal.SetFieldValue("DebKonto", konto.toStdString());
  journal.SetFieldValue("NrKey", nr.toStdString());
  // Read back from the buffer, so that the number is compared in the form the field gives it.
  // `konto` is compared as passed and must therefore come trimmed.
  const QString key = projects::fields::Trimmed(journal, "NrKey");
  // With number 4711 stored for customers 10010 and 10020, a search for 10020 passes the first
  // entry and stops on the second. It leaves that record current, which the later update needs.
  for (int16_t status = journal.GetGreaterOrEqual();; status = journal.GetNext()) {
    if (status != 0) return IsNotFound(status) ? st::kKeyNotFound : status;
    if (projects::fields::Trimmed(journal, "NrKey") != key) return st::kKeyNotFound;
    if (projects::fields::Trimmed(journal, "DebKonto") == konto) return 0;
  }
}

TJournalWriteResult WriteFailure(MessageService& messages, const QString& what, int16_t status) {
  messages.Show(MessageKind::Error, kJournalCaption,
                QStringLiteral("Der Journaleintrag konnte nicht %1 werden (Status %2).")
                    .arg(what)
                    .arg(status));
  return {JournalWrite::Failed, status};
}

}  // namespace

TJournalWriteResult EnterJournalEntry(
    TForm_Controll& controll, MessageService& messages, const QString& konto, const QString& nr,
    const std::function<void(TVAccess& journal, bool oldLayout)>& fill) {
  const bool old = JournalHasOldLayout(controll);
  TVAccess journal("EnterJournalJOU");
  if (!OpenCatalogueView(controll, old ? kTableJournalOld : kTableJournal, journal))
    return WriteFailure(messages, QStringLiteral("geöffnet"),
                        journal.Status() != 0 ? journal.Status() : st::kFileNotOpen);

  const int16_t found = FindCustomerEntry(journal, konto, nr);
  if (found != 0 && found != st::kKeyNotFound) {
    // Closed before the message, so the file is not held open while the user reads it.
    journal.Close();
    return WriteFailure(messages, QStringLiteral("gelesen"), found);
  }
  // The journal stays open during the question, because a Yes needs the record found to remain
  // current. Any other answer leaves the stored entry untouched.
  if (found == 0 && messages.Ask(MessageKind::Question, kJournalCaption, kEntryExistsQuestion,
                                 MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
    journal.Close();
    return {JournalWrite::Kept, 0};
  }

  int64_t marks[std::size(kJournalMarks)] = {};
  // The marks must be read before Clear empties the buffer. For a new entry they stay 0.
  if (found == 0)
    for (size_t i = 0; i < std::size(kJournalMarks); ++i)
      marks[i] = projects::fields::Whole(journal, kJournalMarks[i]);
  // Nothing else of the old entry survives: a field that `fill` does not set is stored in its
  // cleared state.
  journal.Clear();
  for (size_t i = 0; i < std::size(kJournalMarks); ++i)
    journal.SetFieldValue(kJournalMarks[i], marks[i]);
  // Runs after the marks are put back, so a mark set by `fill` wins. It must not read other
  // records through this view, since Update replaces the current one.
  fill(journal, old);
  const int16_t status = found == 0 ? journal.Update() : journal.Insert();
  // The write's status is already held in a local, so the view can be closed before any message is
  // shown.
  journal.Close();
  if (status != 0)
    return WriteFailure(
        messages, found == 0 ? QStringLiteral("überschrieben") : QStringLiteral("geschrieben"),
        status);
  // A new entry replaces nothing, so the hint on the open items is skipped.
  if (found != 0) return {JournalWrite::Inserted, 0};
  if (!controll.Firm().Settings.OPLedgra)
    messages.Show(MessageKind::Information, kJournalCaption, kCheckOpenItems);
  return {JournalWrite::Overwritten, 0};
}

}  // namespace print
