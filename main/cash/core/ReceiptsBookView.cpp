/*
 * Works out what the receipts book's window shows and carries out its bulk changes on the table,
 * address lookup and message service the caller passes in. The view settings take two parallel
 * paths, one to the texts on screen and one to the table filter, and both paths decide alike what
 * is a single day or a single number. DeleteYear and UpdateSearchKeys walk whatever the filter
 * lets through, so it has to be set on the book before either runs, and their confirmations are
 * separate calls for the caller to make first. The lock lives in one file descriptor, from a
 * successful Take to Release or destruction.
 */
#include "cash/core/ReceiptsBookView.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "BTRVTables.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "ExactFilter.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "cash/core/BookWalkGuard.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash {

namespace {

const QString kCaption = QStringLiteral("Werkora");
// Day numbers count from this date, so 1 January 1900 is day 2. DeleteYear compares such numbers
// with the Datum of the entries.
const QDate kDayZero(1899, 12, 30);

// Indexed by the month minus one. The text is UTF-8 because of the umlaut in March, which is why
// ViewTexts reads it with fromUtf8.
const char* const kMonthNames[] = {"Januar",    "Februar", "März",     "April",
                                   "Mai",       "Juni",    "Juli",     "August",
                                   "September", "Oktober", "November", "Dezember"};

// Serves the band and the filter alike, so a change of this format also changes the date values
// BookFilter writes.
QString DateText(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// The same letter selects the entries in BookFilter and names the counter DeleteYear clears, so
// both uses depend on it staying the same.
QString Direction(bool outgoing) {
  return outgoing ? QStringLiteral("A") : QStringLiteral("E");
}

QString Subject(bool outgoing, int year) {
  return (outgoing ? QStringLiteral("Ausgangsrechnungen") : QStringLiteral("Eingangsrechnungen")) +
         QStringLiteral(" für das Jahr ") + QString::number(year);
}

// An answer other than the expected one counts as a refusal.
bool Confirmed(MessageService& messages, const QString& text, MessageButtons buttons,
               MessageAnswer yes) {
  return messages.Ask(MessageKind::Question, kCaption, text, buttons, yes) == yes;
}

int64_t DayOf(const QDate& date) {
  return kDayZero.daysTo(date);
}

}  // namespace

// ---- Period

QDate FirstDayOfMonth(const QDate& date) {
  return QDate(date.year(), date.month(), 1);
}

QDate LastDayOfMonth(const QDate& date) {
  return QDate(date.year(), date.month(), date.daysInMonth());
}

// Month codes and the neighbouring years are taken from the start picker, the two current periods
// from today. With the picker on 15 May 2024, code 2 gives 1 to 29 February 2024 and code 14 gives
// the whole of 2023.
DateRange PeriodRange(int code, const QDate& startPicker, const QDate& today) {
  const auto year = [](int y) { return DateRange{QDate(y, 1, 1), QDate(y, 12, 31), true}; };
  if (code >= 1 && code <= 12) {
    const QDate first(startPicker.year(), code, 1);
    return {first, LastDayOfMonth(first), false};
  }
  switch (code) {
    case kPeriodCurrentMonth:
      return {FirstDayOfMonth(today), LastDayOfMonth(today), false};
    case kPeriodCurrentYear:
      return year(today.year());
    case kPeriodPreviousYear:
      return year(startPicker.year() - 1);
    case kPeriodNextYear:
      return year(startPicker.year() + 1);
    default:
      return {};
  }
}

// Taking the larger month and day keeps the end from falling before the start. With start 10
// February 2024 and end 31 January 2023, month 2 and day 31 make no date, so the end becomes 29
// February 2024.
QDate EndAfterStartChange(const QDate& start, const QDate& end) {
  const int month = std::max(start.month(), end.month());
  const int day = std::max(start.day(), end.day());
  const QDate moved(start.year(), month, day);
  return moved.isValid() ? moved : LastDayOfMonth(QDate(start.year(), month, 1));
}

// Mirror of EndAfterStartChange. For valid dates the fallback is reached only by 29 February
// moving into a year without one: start 29 February 2024 and end 31 March 2023 give 1 February
// 2023.
QDate StartAfterEndChange(const QDate& start, const QDate& end) {
  const int month = std::min(start.month(), end.month());
  const int day = std::min(start.day(), end.day());
  const QDate moved(end.year(), month, day);
  return moved.isValid() ? moved : QDate(end.year(), month, 1);
}

// ---- View

ReceiptsBookViewTexts ViewTexts(const ReceiptsBookViewSettings& v) {
  ReceiptsBookViewTexts t;
  t.band = v.outgoing ? QStringLiteral("Ausgangsrechnungen") : QStringLiteral("Eingangsrechnungen");
  t.caption = v.outgoing ? QStringLiteral("Rechnungs-Ausgangsbuch")
                         : QStringLiteral("Rechnungs-Eingangsbuch");
  t.accountColumn = v.outgoing ? QStringLiteral("Kunden-Nr.") : QStringLiteral("Lieferant-Nr.");
  t.nameColumn = v.outgoing ? QStringLiteral("Kunden-Name") : QStringLiteral("Lieferanten-Name");
  if (v.dateFilter) {
    QString period;
    // The first matching case names the period, going from a single day over a full year and a
    // full month to a plain range. The month test compares with the last day of the start's own
    // month, so a range of two full months falls through to the plain range.
    if (v.from == v.to) {
      period = QStringLiteral("für den ") + DateText(v.from);
    } else if (v.from.year() == v.to.year() && v.from == QDate(v.from.year(), 1, 1) &&
               v.to == QDate(v.to.year(), 12, 31)) {
      // Only one calendar year is a year: deleting it takes the start date's year.
      period = QStringLiteral("für das Jahr ") + QString::number(v.to.year());
      // Stays false when the date filter is off, even if the two dates span a full year.
      t.wholeYear = true;
    } else if (v.from == FirstDayOfMonth(v.from) && v.to == LastDayOfMonth(v.from)) {
      period = QStringLiteral("für ") + QString::fromUtf8(kMonthNames[v.from.month() - 1]) + u' ' +
               QString::number(v.from.year());
    } else {
      period = QStringLiteral("vom ") + DateText(v.from) + QStringLiteral(" bis ") + DateText(v.to);
    }
    t.band += u' ' + period;
  }
  if (v.numberFilter) {
    // An empty upper number, or one equal to the lower, means a single number. BookFilter makes
    // the same test on the same trimmed texts, so the band describes what is really filtered.
    const QString from = v.numberFrom.trimmed(), to = v.numberTo.trimmed();
    t.band += u' ';
    if (!to.isEmpty() && to != from)
      t.band += QStringLiteral(" Rechn-Nr. von ") + from + QStringLiteral(" bis ") + to;
    else
      t.band += QStringLiteral(" Rechn-Nr. = ") + from;
  }
  if (!v.gridFilter.empty()) t.band += QStringLiteral(" [Filter beachten]");
  return t;
}

std::string BookFilter(const ReceiptsBookViewSettings& v) {
  // The direction is always the first part, so the filter is never empty and never mixes incoming
  // with outgoing entries.
  std::vector<std::string> parts = {ExactFilter("EA", Direction(v.outgoing).toStdString())};
  if (v.dateFilter) {
    // The dates are the program's own, written as the filter language reads dates.
    const auto date = [](const QDate& d) { return '"' + DateText(d).toStdString() + '"'; };
    // The year 2024 becomes (Datum>="01.01.2024" AND Datum<="31.12.2024"), with both ends
    // included.
    if (v.from == v.to)
      parts.push_back("Datum=" + date(v.from));
    else
      parts.push_back("(Datum>=" + date(v.from) + " AND Datum<=" + date(v.to) + ')');
  }
  if (v.numberFilter) {
    const std::string from = v.numberFrom.trimmed().toStdString();
    const std::string to = v.numberTo.trimmed().toStdString();
    parts.push_back(!to.empty() && to != from ? ExactRangeFilter("BelegNr", from, to)
                                              : ExactFilter("BelegNr", from));
  }
  // The parentheses keep an OR inside the grid's condition from reaching past it and loosening the
  // direction, date or number parts.
  if (!v.gridFilter.empty()) parts.push_back('(' + v.gridFilter + ')');
  std::string filter;
  for (const std::string& part : parts) filter += (filter.empty() ? "" : " AND ") + part;
  return filter;
}

void ApplyBookFilter(TBTRVTable& book, const ReceiptsBookViewSettings& view) {
  ApplyExactFilter(book, BookFilter(view));
}

// ---- Deleting a year

bool ConfirmYearDeletion(bool outgoing, int year, MessageService& messages) {
  const QString subject = Subject(outgoing, year);
  // The && chain stops at the first refusal, so each later question appears only once the earlier
  // ones were confirmed. The last one expects Ok, not Yes.
  return Confirmed(messages,
                   QStringLiteral("Möchten Sie alle ") + subject + QStringLiteral(" löschen?"),
                   MessageButtons::YesCancel, MessageAnswer::Yes) &&
         Confirmed(messages,
                   QStringLiteral("Sind Sie sich wirklich sicher, dass Sie alle ") + subject +
                       QStringLiteral(" löschen möchten?"),
                   MessageButtons::YesCancel, MessageAnswer::Yes) &&
         Confirmed(
             messages,
             QStringLiteral("Es werden jetzt alle ") + subject +
                 QStringLiteral(" gelöscht und stehen anschließend nicht mehr zur Verfügung!"),
             MessageButtons::OkCancel, MessageAnswer::Ok);
}

// The direction of an entry is not tested here: outgoing only selects the counter. The book's
// filter must therefore already be limited to that direction, as BookFilter does, or entries of
// the other one would go too.
int DeleteYear(TBTRVTable& book, bool outgoing, int year,
               receivables::ReceiptNumberCounters& counters, MessageService& messages) {
  // For 2024 these are the day numbers 45292 and 45657, and both days belong to the range.
  const int64_t first = DayOf(QDate(year, 1, 1)), last = DayOf(QDate(year, 12, 31));
  int deleted = 0;
  {
    // The guard lives in its own block, so it has ended its work on the book before a message is
    // shown or the counter is touched. Filter::Keep is what limits the walk to the current view.
    TBookWalkGuard walk(book, receivables::kReaKeyDate, TBookWalkGuard::Filter::Keep);
    book.First();
    while (!book.Eof()) {
      // Held as an integer, so the comparison below works on whole days and 31 December is still
      // inside.
      const int64_t day = receivables::ReceiptsBookEntryFromTable(book).Datum;
      if (day >= first && day <= last) {
        book.Delete();  // the next entry becomes the current one
        ++deleted;
      } else {
        book.Next();
      }
    }
  }
  // Leaves before ClearYear, so a year without deleted entries keeps its counter.
  if (deleted == 0) {
    messages.Show(MessageKind::Information, kCaption, QStringLiteral("Keine Rechnungen gelöscht."));
    return 0;
  }
  messages.Show(MessageKind::Information, kCaption,
                QStringLiteral("Es wurden ") + QString::number(deleted) +
                    QStringLiteral(" Rechnungen gelöscht."));
  // Reached only after a complete walk. An error raised during the walk skips this line, and the
  // counter keeps its value although some entries may be gone.
  counters.ClearYear(year, Direction(outgoing));
  return deleted;
}

// ---- Search keys

AddressKeyLookup AddressKeys(TForm_Controll& controll, bool outgoing) {
  // Shared because a std::function has to be copyable: all copies of the lookup use this one view,
  // which lives until the last copy is gone.
  auto view = std::make_shared<TVAccess>("REA_Addresses");
  // The empty function returned on failure is the signal UpdateSearchKeys tests for before it
  // changes an entry.
  if (!print::OpenCatalogueView(controll, outgoing ? kTableCustomer : kTableSupplier, *view))
    return {};
  const QString kind = outgoing ? QStringLiteral("D") : QStringLiteral("K");
  return [view, kind](const QString& account) {
    // A missing address and an address without a key both end as an empty text, which
    // UpdateSearchKeys then writes like any other key.
    return receivables::AddressSearchKey(*view, kind, account).value_or(QString());
  };
}

bool ConfirmSearchKeyUpdate(MessageService& messages) {
  return Confirmed(messages,
                   QStringLiteral("Möchten Sie wirklich die Suchbegriffe von allen\n"
                                  "Kunden bzw. Lieferanten aktualisieren?\n"
                                  "\n"
                                  "Alle vorhandenen Suchbegriffe werden überschrieben."),
                   MessageButtons::YesCancel, MessageAnswer::Yes);
}

int UpdateSearchKeys(TBTRVTable& book, const AddressKeyLookup& keyOf, MessageService& messages) {
  // Without the addresses every key would read as empty and be overwritten.
  if (!keyOf) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Die Adressen konnten nicht geöffnet werden. Es wurden keine "
                                 "Einträge geändert."));
    return 0;
  }
  int changed = 0;
  // Each entry is posted on its own, so an error midway leaves the earlier changes in place. The
  // walk follows the book's current order and leaves it at the end.
  for (book.First(); !book.Eof(); book.Next()) {
    const QString account = QString::fromStdString(book.FieldByName("Konto")->AsString()).trimmed();
    if (account.isEmpty()) continue;
    const QString key = keyOf(account).trimmed();
    // Both sides are trimmed, so padding alone causes no write, and a second run with unchanged
    // addresses reports no changes.
    if (key == QString::fromStdString(book.FieldByName("Suchbegriff")->AsString()).trimmed())
      continue;
    book.Edit();
    book.FieldByName("Suchbegriff")->SetAsString(key.toStdString());
    book.Post();
    ++changed;
  }
  messages.Show(
      MessageKind::Information, kCaption,
      QStringLiteral("Aktualisierung der Suchbegriffe abgeschlossen.\n") +
          (changed == 0 ? QStringLiteral("Es wurden keine Einträge geändert.")
                        : QStringLiteral("Geänderte Einträge: ") + QString::number(changed)));
  return changed;
}

// ---- In-grid edits

void ApplyGridEdit(receivables::ReceiptsBookEntry& e, GridEditColumn column,
                   int32_t vatClaimAccount) {
  // A Brutto of 119.00 with an extra claim of 19.00 gives 138.00. Only the entry in memory
  // changes; storing it is left to the caller.
  e.Gesamtsumme = TControllKeys::Round2(e.Brutto + e.MwStNachforderung);
  // Comparing the rounded sums means a claim too small to move the total by a cent sets no
  // account: 100.00 plus 0.001 is still 100.00. An account already entered is kept.
  if (column == GridEditColumn::MwStNF && e.Gesamtsumme != TControllKeys::Round2(e.Brutto) &&
      e.SachkontoMwStNF == 0)
    e.SachkontoMwStNF = vatClaimAccount;
  e.nachOP = 0;
  // Other states stay as they are, so an entry that was never exported is not marked as changed.
  if (e.Datev_Status == receivables::kDatevExported) e.Datev_Status = receivables::kDatevChanged;
}

// ---- Colours

RowColour BookRowColour(bool outgoing, int row) {
  // Row 0 is even and gets the stronger shade, odd rows the paler one; green stands for outgoing,
  // red for incoming.
  const bool odd = row % 2 != 0;
  if (outgoing) return odd ? RowColour{238, 255, 238} : RowColour{204, 255, 204};
  return odd ? RowColour{255, 238, 238} : RowColour{255, 204, 204};
}

bool GreyVatClaimCell(const QString& text) {
  bool number = false;
  // Reads German notation: "1.234,50" becomes 1234.50 and is not grey, "0,00" becomes zero and is.
  // An empty cell is no number and so is not grey either.
  const double value = QString(text).remove(u'.').replace(u',', u'.').trimmed().toDouble(&number);
  return number && value == 0;
}

// ---- One workstation at a time

QString ReceiptsBookInUseText() {
  return QStringLiteral(
      "Das Modul Ein-/Ausgangsbuch kann nicht aufgerufen werden,\n"
      "da momentan ein anderer Arbeitsplatz auf dieses Modul zugreift.");
}

TReceiptsBookLock::~TReceiptsBookLock() {
  Release();
}

// Workstations exclude each other only if they arrive at the same file, so the name depends on the
// book's path alone. "rea.dat" gives "rea.LCK", while a name with another ending keeps it and gets
// ".LCK" appended.
QString TReceiptsBookLock::LockFileOf(const QString& bookPath) {
  QString path = FindExistingPath(MapWinPath(bookPath));
  if (path.endsWith(QLatin1String(".DAT"), Qt::CaseInsensitive)) path.chop(4);
  return path + QStringLiteral(".LCK");
}

TReceiptsBookLock::Result TReceiptsBookLock::Take(const QString& bookPath,
                                                  MessageService& messages) {
  // A lock already held is reported as taken whatever path is passed, so changing to another book
  // needs Release first.
  if (Held()) return Result::Taken;
  const QByteArray path = QFile::encodeName(LockFileOf(bookPath));
  // The write lock needs a descriptor open for writing. An existing file is normal, since Release
  // leaves it in place. O_CLOEXEC keeps the descriptor out of programs started from here, which
  // would otherwise hold the lock on after this process ends.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Read before the message is put together, because later calls may overwrite errno.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    messages.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Sperrdatei des Rechnungsbuches kann nicht angelegt werden:\n") +
            QString::fromLocal8Bit(path) + u'\n' + reason);
    return Result::Failed;
  }
  // An open-file-description lock belongs to this descriptor alone: the system drops it with the
  // descriptor, also when the process dies, and a second lock here conflicts like another's.
  struct flock lock {};
  // One byte from the start is enough, and it can be locked even while the file is empty.
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  // Does not wait: a conflict comes back at once as an error. The descriptor is stored only on
  // success, so Held is true only with the lock in hand.
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
    fd_ = fd;
    return Result::Taken;
  }
  // Saved first because close may set errno itself.
  const int error = errno;
  ::close(fd);
  // Either code may report a conflicting lock; other errors mean that locking itself failed.
  if (error == EAGAIN || error == EACCES) {
    messages.Show(MessageKind::Error, kCaption, ReceiptsBookInUseText());
    return Result::HeldElsewhere;
  }
  messages.Show(MessageKind::Error, kCaption,
                QStringLiteral("Das Rechnungsbuch kann nicht gesperrt werden:\n") +
                    QString::fromLocal8Bit(std::strerror(error)));
  return Result::Failed;
}

TReceiptsBookLock::Result TReceiptsBookLock::Take(TForm_Controll& controll,
                                                  MessageService& messages) {
  // Without a catalogue entry the stem falls back to "REA".
  const TTableDef* def = TControllTables::TableDef(kTableRea);
  return Take(controll.GetTableFileName(kTableRea, QString::fromLatin1(def ? def->Stem : "REA")),
              messages);
}

// Closing the descriptor drops the lock. Resetting it to -1 makes a repeated call harmless, such
// as the destructor's after an explicit Release.
void TReceiptsBookLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace cash
