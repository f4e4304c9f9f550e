/*
 * Gathers the running numbers of a period's receipts into one text list and passes that list, with
 * the period, to the export library. The period is checked before anything is touched, then the
 * book is walked, and the library is loaded only when the walk was complete and found something.
 * The outcome names the step at which the run stopped. The status line shows progress during the
 * work and goes back to its idle hint before the outcome is returned.
 */
#include "cash/core/DatevHandOver.h"

#include <QStringList>
#include <exception>
#include <string>

#include "BTRVTables.h"
#include "MessageService.h"
#include "cash/core/BookWalkGuard.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash {

namespace {

const QString kCaption = QStringLiteral("Werkora");
// Day numbers count from this date, so 01.01.1900 is day 2 and 01.01.2024 is day 45292. The
// period's bounds and the entry's Datum are compared as such numbers and must share this zero.
const QDate kDayZero(1899, 12, 30);

const QString kCollectFailedText = QStringLiteral(
    "Es ist ein Problem aufgetreten, während die\n"
    "Daten für die Datev-Übergabe gesammelt wurden.");

QString DateText(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Trimmed(const TBTRVTable& book, const char* field) {
  return QString::fromStdString(book.FieldByName(field)->AsString()).trimmed();
}

}  // namespace

DatevEntries CollectDatevEntries(TBTRVTable& book, const QDate& from, const QDate& to,
                                 MessageService& messages) {
  const int64_t first = kDayZero.daysTo(from), last = kDayZero.daysTo(to);
  QStringList lines;
  DatevEntries result;
  // Lives until the function returns, so the early return after Cancel ends the guard as well.
  TBookWalkGuard walk(book, receivables::kReaKeyDate, TBookWalkGuard::Filter::Off);
  for (book.First(); !book.Eof(); book.Next()) {
    const QString direction = Trimmed(book, "EA");
    if (direction.isEmpty()) continue;
    // Any direction other than "E" takes its number from lfdNrA. The number stays text, so a
    // stored 0 still counts, while a blank one is passed over without a question.
    const QString number = Trimmed(book, direction == u"E" ? "lfdNrE" : "lfdNrA");
    if (number.isEmpty()) continue;
    const TField* datum = book.FieldByName("Datum");
    // A null date is passed over silently; only a value that is there but cannot be read leads to
    // the question below.
    if (datum->IsNull()) continue;
    bool readable = true;
    int64_t day = 0;
    try {
      day = receivables::ReceiptsBookEntryFromTable(book).Datum;
      // Reading can succeed and still give a day number beyond what QDate can represent; that is
      // treated like a failed read.
      readable = kDayZero.addDays(day).isValid();
    } catch (const std::exception&) {
      readable = false;
    }
    if (!readable) {
      const MessageAnswer answer = messages.Ask(
          MessageKind::Warning, kCaption,
          QStringLiteral("Es wurde ein Datensatz gefunden, der ein ungültiges Datum enthält.\n"
                         "Dieser Datensatz kann nicht an die Datev übergeben werden.\n"
                         "\n"
                         "Typ: ") +
              direction + QStringLiteral(", Rechnungsnr.: ") + number,
          MessageButtons::OkCancel, MessageAnswer::Ok);
      if (answer != MessageAnswer::Ok) {
        // complete is still false here, so the caller rejects this partial list although it may
        // hold entries.
        result.list = lines.join(u';');
        return result;
      }
      continue;
    }
    // Tested after the question, because an unreadable date cannot be placed inside or outside the
    // period.
    if (day < first || day > last) continue;
    lines << direction + number;
  }
  result.complete = true;
  result.list = lines.join(u';');
  return result;
}

DatevOutcome HandOverToDatev(TBTRVTable& book, const QDate& from, const QDate& to,
                             const DatevLibrary& library, MessageService& messages,
                             const ReceiptsBookStatus& status) {
  // Validity comes first: year() of an invalid QDate is 0, so two invalid dates would pass the
  // comparison of years.
  if (!from.isValid() || !to.isValid() || from > to || from.year() != to.year()) {
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral(
            "Der Zeitraum für die Datev-Übergabe muss innerhalb eines Kalenderjahres liegen."));
    return DatevOutcome::PeriodRefused;
  }
  status.Caption(QStringLiteral("Rechnungsbuch / Datev-Übergabe"));
  status.Hint(QStringLiteral("Vorbereitung...|Vorbereitung, bitte warten."));
  status.Hint(QStringLiteral("Daten werden gesammelt...|Daten werden gesammelt, bitte warten."));
  DatevOutcome outcome = DatevOutcome::Called;
  DatevEntries entries;
  try {
    entries = CollectDatevEntries(book, from, to, messages);
  } catch (const std::exception&) {
    // A throw leaves the list empty. The flag sends the run to the failure message and not to the
    // one for an empty period, which is why it is tested first below.
    entries.complete = false;
  }
  if (!entries.complete) {
    messages.Show(MessageKind::Error, kCaption, kCollectFailedText);
    outcome = DatevOutcome::CollectFailed;
  } else if (entries.list.isEmpty()) {
    messages.Show(MessageKind::Information, kCaption,
                  QStringLiteral("Es wurden keine Daten für die Datev-Übergabe\n"
                                 "für den gewählten Zeitraum gefunden.\n"
                                 "\n"
                                 "Zeitraum: ") +
                      DateText(from) + QStringLiteral(" bis ") + DateText(to));
    outcome = DatevOutcome::Empty;
  } else if (!library.load || !library.load()) {
    outcome = DatevOutcome::NotLoaded;
  } else if (!library.call || !library.call(entries.list, from, to)) {
    messages.Show(MessageKind::Error, kCaption, kCollectFailedText);
    outcome = DatevOutcome::NotCalled;
  }
  status.Hint(IdleReceiptsBookHint());
  return outcome;
}

}  // namespace cash
