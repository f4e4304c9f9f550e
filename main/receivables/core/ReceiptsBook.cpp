/*
 * Copies receipts book entries between the table's current record and a plain structure, hands out
 * running numbers from counters held in memory, and guards the opening of the table. The book has
 * to be open before Build fills the counters from the stored entries; after that, drawing and
 * giving back touch only the map, and storing the number is up to the caller. Every counter access
 * goes through the same normalised year and direction. Opening failures become a result value plus
 * one message, with the table closed again.
 */
#include "receivables/core/ReceiptsBook.h"

#include <QDate>
#include <exception>
#include <string>
#include <variant>

#include "BTRVErrors.h"
#include "BTRVTables.h"
#include "MessageService.h"
#include "UserRegistry.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Werkora");

// Day numbers count from 30.12.1899.
const QDate kDayZero(1899, 12, 30);

// The name must be a field of the table, because the result is dereferenced at once.
// StatusReadable uses FindField instead, since it has to cope with a missing field.
TField& FieldOf(const TBTRVTable& book, const char* name) {
  return *book.FieldByName(name);
}

// Only trailing blanks are padding; leading ones are kept, so "  12  " becomes "  12".
QString Text(const TBTRVTable& book, const char* name) {
  QString text = QString::fromStdString(FieldOf(book, name).AsString());
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == u' ') --end;
  text.truncate(end);
  return text;
}

// Accepts either numeric form of the field; a real is cut towards zero, so 3.9 gives 3. A null
// value gives 0, which is how a date stored as null by SetDate comes back as "no date".
int64_t Whole(const TBTRVTable& book, const char* name) {
  const TFieldValue value = FieldOf(book, name).Value();
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return int64_t(*d);
  return 0;
}

double Real(const TBTRVTable& book, const char* name) {
  const TFieldValue value = FieldOf(book, name).Value();
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

void Set(TBTRVTable& book, const char* name, const TFieldValue& value) {
  FieldOf(book, name).SetValue(value);
}

void SetText(TBTRVTable& book, const char* name, const QString& text) {
  FieldOf(book, name).SetAsString(text.toStdString());
}

// No date is stored as zeros (a null date), not as the day 30.12.1899.
void SetDate(TBTRVTable& book, const char* name, int64_t day) {
  Set(book, name, day == 0 ? TFieldValue{} : TFieldValue{day});
}

void Error(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

const QString kBadLayoutText = QStringLiteral(
    "Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei für\n"
    "das Rechnungsbuch nicht verwendet werden kann.\n"
    "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
    "Anschließend können Sie das Rechnungsbuch verwenden.");
const QString kUnavailableText =
    QStringLiteral("Es ist ein Fehler aufgetreten, das Rechnungsbuch ist nicht verfügbar.");
const QString kReorganiseText = QStringLiteral(
    "Achtung: Die Datentabelle für das Rechnungsbuch muss\n"
    "vor der Verwendung reorganisiert werden.\n"
    "\n"
    "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
    "Anschließend können Sie das Rechnungsbuch verwenden.");

// Closing a table whose opening failed may throw as well. Swallowing that lets the caller still
// show its own message and return its own result.
void CloseQuietly(TBTRVTable& book) {
  try {
    book.Close();
  } catch (const std::exception&) {
  }
}

// Whether the first entry's Datev_Status reads as a whole number; an empty book passes.
bool StatusReadable(TBTRVTable& book) {
  book.First();
  if (book.Eof()) return true;
  const TField* status = book.FindField("Datev_Status");
  if (!status || status->IsNull()) return false;
  bool number = false;
  // Blanks around the number are accepted, but an empty text or one such as "1x" leaves the flag
  // false.
  QString::fromStdString(status->AsString()).trimmed().toInt(&number);
  return number;
}

}  // namespace

// The field list mirrors the one in ReceiptsBookEntryToTable. A field added to only one of them
// would be lost when an entry is read, changed and written back.
ReceiptsBookEntry ReceiptsBookEntryFromTable(const TBTRVTable& book) {
  ReceiptsBookEntry e;
  e.lfdNrE = int32_t(Whole(book, "lfdNrE"));
  e.lfdNrA = int32_t(Whole(book, "lfdNrA"));
  e.ID = int32_t(Whole(book, "ID"));
  e.EA = Text(book, "EA");
  e.Datum = Whole(book, "Datum");
  e.BelegNr = Text(book, "BelegNr");
  e.Projektnr = Text(book, "Projektnr");
  e.ZielDatum = Whole(book, "ZielDatum");
  e.SkontoDatum = Whole(book, "SkontoDatum");
  e.SkontoProz = Real(book, "SkontoProz");
  e.SkontoWert = Real(book, "SkontoWert");
  e.Konto = Text(book, "Konto");
  e.Name = Text(book, "Name");
  e.Netto = Real(book, "Netto");
  e.MwStKZ = int(Whole(book, "MwStKZ"));
  e.Mwst = Real(book, "Mwst");
  e.MwStProz = Real(book, "MwStProz");
  e.Brutto = Real(book, "Brutto");
  e.ausJournal = int(Whole(book, "ausJournal"));
  e.ausOP = int(Whole(book, "ausOP"));
  e.ausFibu = int(Whole(book, "ausFibu"));
  e.nachJour = int(Whole(book, "nachJour"));
  e.nachOP = int(Whole(book, "nachOP"));
  e.nachFibu = int(Whole(book, "nachFibu"));
  e.Sachkonto = int32_t(Whole(book, "Sachkonto"));
  e.Suchbegriff = Text(book, "Suchbegriff");
  e.Datev_Status = int(Whole(book, "Datev_Status"));
  e.MwStNachforderung = Real(book, "MwStNachforderung");
  e.SachkontoMwStNF = int32_t(Whole(book, "SachkontoMwStNF"));
  e.Gesamtsumme = Real(book, "Gesamtsumme");
  return e;
}

// Fills the record buffer only. The three dates go through SetDate, so 0 becomes null and reads
// back as 0. Gesamtsumme is stored as the entry holds it and is not recomputed, so the caller
// keeps it in step with its two parts.
void ReceiptsBookEntryToTable(const ReceiptsBookEntry& e, TBTRVTable& book) {
  Set(book, "lfdNrE", int64_t(e.lfdNrE));
  Set(book, "lfdNrA", int64_t(e.lfdNrA));
  Set(book, "ID", int64_t(e.ID));
  SetText(book, "EA", e.EA);
  SetDate(book, "Datum", e.Datum);
  SetText(book, "BelegNr", e.BelegNr);
  SetText(book, "Projektnr", e.Projektnr);
  SetDate(book, "ZielDatum", e.ZielDatum);
  SetDate(book, "SkontoDatum", e.SkontoDatum);
  Set(book, "SkontoProz", e.SkontoProz);
  Set(book, "SkontoWert", e.SkontoWert);
  SetText(book, "Konto", e.Konto);
  SetText(book, "Name", e.Name);
  Set(book, "Netto", e.Netto);
  Set(book, "MwStKZ", int64_t(e.MwStKZ));
  Set(book, "Mwst", e.Mwst);
  Set(book, "MwStProz", e.MwStProz);
  Set(book, "Brutto", e.Brutto);
  Set(book, "ausJournal", int64_t(e.ausJournal));
  Set(book, "ausOP", int64_t(e.ausOP));
  Set(book, "ausFibu", int64_t(e.ausFibu));
  Set(book, "nachJour", int64_t(e.nachJour));
  Set(book, "nachOP", int64_t(e.nachOP));
  Set(book, "nachFibu", int64_t(e.nachFibu));
  Set(book, "Sachkonto", int64_t(e.Sachkonto));
  SetText(book, "Suchbegriff", e.Suchbegriff);
  Set(book, "Datev_Status", int64_t(e.Datev_Status));
  Set(book, "MwStNachforderung", e.MwStNachforderung);
  Set(book, "SachkontoMwStNF", int64_t(e.SachkontoMwStNF));
  Set(book, "Gesamtsumme", e.Gesamtsumme);
}

// ---- Running numbers

int ReceiptNumberCounters::FullYear(int year) {
  // For example 80 becomes 2080, 81 becomes 1981 and 99 becomes 1999, while 2024 passes through
  // unchanged.
  if (year >= 0 && year < 81) return 2000 + year;
  if (year >= 81 && year <= 99) return 1900 + year;
  return year;
}

ReceiptNumberCounters::Slot ReceiptNumberCounters::SlotOf(int year, const QString& direction) {
  // Both parts are normalised, so year 24 with " e " and year 2024 with "E" reach the same
  // counter.
  return {FullYear(year), direction.trimmed().toUpper()};
}

void ReceiptNumberCounters::Build(TBTRVTable& book) {
  counters_.clear();
  const std::string savedIndex = book.IndexName();
  const bool savedFiltered = book.Filtered();
  // Entries hidden by a filter have to count too, otherwise a number already in the book could be
  // drawn again. Key and filter are put back after the loop, but not the record the book stood on.
  book.SetFiltered(false);
  book.SetIndexName(kReaKeyDate);
  for (book.First(); !book.Eof(); book.Next()) {
    const QString direction = Text(book, "EA");
    if (direction != QStringLiteral("E") && direction != QStringLiteral("A")) continue;
    // Day 45292, for instance, is 1.1.2024 and counts for 2024. An entry without a date reads as
    // day 0 and therefore counts for 1899, apart from the real years.
    const int year = kDayZero.addDays(Whole(book, "Datum")).year();
    Raise(year, direction,
          int(Whole(book, direction == QStringLiteral("E") ? "lfdNrE" : "lfdNrA")));
  }
  book.SetIndexName(savedIndex);
  book.SetFiltered(savedFiltered);
}

void ReceiptNumberCounters::Raise(int year, const QString& direction, int number) {
  // try_emplace stores the number only when the slot is new; otherwise the larger value wins. With
  // a counter at 5, raising to 3 changes nothing and raising to 8 gives 8.
  const auto [it, inserted] = counters_.try_emplace(SlotOf(year, direction), number);
  if (!inserted && it->second < number) it->second = number;
}

int ReceiptNumberCounters::Draw(int year, const QString& direction, MessageService& messages) {
  // A missing slot is created at 0 and then increased, so its first number is 1; a counter at 7
  // yields 8. The result is 0 only if the counter stood at -1.
  const int number = ++counters_.try_emplace(SlotOf(year, direction), 0).first->second;
  if (number == 0) Error(messages, QStringLiteral("Kann keine automaitsche Nr. vergeben."));
  return number;
}

// If 8 was drawn and is given back, the counter returns to 7 and the next draw yields 8 again. If
// 9 was drawn in between, nothing changes and 8 remains a gap.
void ReceiptNumberCounters::GiveBack(int year, const QString& direction, int number) {
  const auto it = counters_.find(SlotOf(year, direction));
  // Once a later number was drawn, going back would hand that one out a second time.
  if (it != counters_.end() && it->second == number) it->second = number - 1;
}

// Leaves the counter alone, so an entry that fails to be stored uses up no number. TakenOver must
// follow each successful store, or the next entry would get the same number.
int ReceiptNumberCounters::NextForTakeOver(int year, const QString& direction) const {
  const int counter = Counter(year, direction);
  return counter < 0 ? 1 : counter + 1;
}

void ReceiptNumberCounters::TakenOver(int year, const QString& direction) {
  ++counters_.try_emplace(SlotOf(year, direction), 0).first->second;
}

void ReceiptNumberCounters::ClearYear(int year, const QString& direction) {
  // The slot is set to 0 and not removed, so Counter now answers 0 instead of -1; the next number
  // is 1 either way.
  counters_[SlotOf(year, direction)] = 0;
}

int ReceiptNumberCounters::Counter(int year, const QString& direction) const {
  // Uses find because a mere query must not create a slot.
  const auto it = counters_.find(SlotOf(year, direction));
  return it == counters_.end() ? -1 : it->second;
}

// ---- Opening

BookOpening OpenReceiptsBook(TBTRVTable& book, const std::function<bool(TBTRVTable&)>& open,
                             MessageService& messages) {
  // The book's texts are stored in the OEM code page, as every other reader of it expects.
  book.SetConvertStrings(TConvertStrings::csConvertOEM);
  // The layout error has its own handler ahead of the general one, so that it keeps its own
  // message and result.
  try {
    // A true result from the callback is not enough; the table must also report itself active.
    if (!open(book) || !book.Active()) {
      CloseQuietly(book);
      Error(messages, kUnavailableText);
      return BookOpening::Unavailable;
    }
  } catch (const EBTRVBadRecordDef&) {
    CloseQuietly(book);
    Error(messages, kBadLayoutText);
    return BookOpening::BadLayout;
  } catch (const std::exception&) {
    CloseQuietly(book);
    Error(messages, kUnavailableText);
    return BookOpening::Unavailable;
  }
  // Reading the first entry has its own block: an exception here means the book is unavailable.
  // When the check passes, the table stays open for the caller.
  try {
    if (StatusReadable(book)) return BookOpening::Ready;
  } catch (const std::exception&) {
    CloseQuietly(book);
    Error(messages, kUnavailableText);
    return BookOpening::Unavailable;
  }
  // Reached only when the status check ran through and found no whole number.
  CloseQuietly(book);
  Error(messages, kReorganiseText);
  return BookOpening::NeedsReorganisation;
}

// ---- The journal's conversion

QString JournalConversionMarker(const QString& firmNo) {
  return QStringLiteral("EINAUSBUCH KZ 6.6 ") + firmNo;
}

bool ConvertJournalOnce(const QString& firmNo, const std::function<bool()>& convertJournal,
                        MessageService& messages) {
  UserRegistry registry(QStringLiteral("konvertiert"));
  const QString marker = JournalConversionMarker(firmNo);
  // A marker already set ends the call before convertJournal runs, which is what makes the
  // conversion happen once per firm and user.
  if (registry.ReadBool(marker, false)) return true;
  if (!convertJournal()) {
    Error(messages, QStringLiteral("Konvertierung der Daten fehlgeschlagen!\n"
                                   "Bitte beenden Sie dieses Modul und starten\n"
                                   "Sie es erneut."));
    return false;
  }
  // Written only after a successful conversion, so a failed one is tried again on the next call.
  // If the flush fails, the user is told but the result stays true, because the journal itself has
  // been converted; without a saved marker a later start can run the conversion again.
  registry.WriteBool(marker, true);
  if (!registry.Flush())
    Error(messages, QStringLiteral("Die Konvertierung der Daten konnte nicht vermerkt werden:\n%1")
                        .arg(registry.ErrorText()));
  return true;
}

}  // namespace receivables
