// The rules of the receipts book's window without the window: the period menu and the two date
// pickers, the band text and the book's filter of a view, the deletion of a year, the update of
// the search keys, the in-grid edits of the amounts, the row colours, and the lock that keeps the
// book to one workstation at a time.
//
// Questions and texts go through the message service the caller hands in; main thread only.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class MessageService;
class TBTRVTable;
class TForm_Controll;

namespace receivables {
struct ReceiptsBookEntry;
class ReceiptNumberCounters;
}  // namespace receivables

namespace cash {

// ---- Period

// The codes of the period menu: 1 to 12 a month of the start picker's year, then these.
inline constexpr int kPeriodCurrentMonth = 0;
inline constexpr int kPeriodCurrentYear = 13;
inline constexpr int kPeriodPreviousYear = 14;
inline constexpr int kPeriodNextYear = 15;

QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);

struct DateRange {
  QDate from;
  QDate to;
  bool wholeYear = false;  // only the year codes set it
};
// The range of a period code; startPicker is the date the start picker shows. An unknown code
// gives an invalid range.
DateRange PeriodRange(int code, const QDate& startPicker, const QDate& today);

// The end picker after the start picker was set to start: in start's year, month and day each
// the larger of the two dates' values, a day the month lacks becoming its last day.
QDate EndAfterStartChange(const QDate& start, const QDate& end);
// The start picker after the end picker was set to end: in end's year, month and day each the
// smaller of the two, a day the month lacks becoming the first day of the month.
QDate StartAfterEndChange(const QDate& start, const QDate& end);

// ---- View

struct ReceiptsBookViewSettings {
  bool outgoing = false;
  bool dateFilter = true;
  QDate from;
  QDate to;
  bool numberFilter = false;  // the toggle "Rechnr."
  QString numberFrom;
  QString numberTo;
  // The grid's own filter condition in the table's filter language; empty when it has none.
  std::string gridFilter;
};

struct ReceiptsBookViewTexts {
  QString band;     // caption of band 0
  QString caption;  // "Rechnungs-Ausgangsbuch" or "Rechnungs-Eingangsbuch"
  QString accountColumn;
  QString nameColumn;
  bool wholeYear = false;  // enables "Jahr löschen"
};
ReceiptsBookViewTexts ViewTexts(const ReceiptsBookViewSettings& view);

// The book's filter of the view: direction, date range, number range and the grid's own
// condition joined by AND. The numbers are the user's and go in as values, never as filter text.
std::string BookFilter(const ReceiptsBookViewSettings& view);
// Sets BookFilter on the book with whole-value comparison and switches filtering on.
void ApplyBookFilter(TBTRVTable& book, const ReceiptsBookViewSettings& view);

// ---- Deleting a year

// Asks the three questions for the year of the view's direction; true when all were confirmed.
bool ConfirmYearDeletion(bool outgoing, int year, MessageService& messages);
// Deletes every entry of the book, under its current filter, dated in that year (whole days),
// walking it in date order; then tells how many went and sets the year's counter of the
// direction to 0 when any did. The number deleted; an engine error raises through the table
// layer, entries deleted before stay deleted.
int DeleteYear(TBTRVTable& book, bool outgoing, int year,
               receivables::ReceiptNumberCounters& counters, MessageService& messages);

// ---- Search keys

// The trimmed Key of an account's main address record, empty when there is none or it has none.
using AddressKeyLookup = std::function<QString(const QString& account)>;
// Looks up customers (kind "D") for the outgoing, suppliers ("K") for the incoming view, through
// an address view the lookup keeps open for its life.
AddressKeyLookup AddressKeys(TForm_Controll& controll, bool outgoing);

// The question before the update, Yes and Cancel; true for Yes.
bool ConfirmSearchKeyUpdate(MessageService& messages);
// Writes the account's key into every entry of the book under its filter whose Suchbegriff
// differs from it, passing entries without account; tells the count at the end and returns it.
int UpdateSearchKeys(TBTRVTable& book, const AddressKeyLookup& keyOf, MessageService& messages);

// ---- In-grid edits

enum class GridEditColumn { Betrag, MwStNF };
// After an edit of "Betrag" or "MwSt. NF" in the grid: Gesamtsumme = Brutto + MwStNachforderung;
// after "MwSt. NF" an extra claim without its ledger account gets vatClaimAccount. As the
// editor's save does, the entry goes to the open items again (nachOP 0) and an exported entry
// counts as changed (Datev_Status 2 becomes 1).
void ApplyGridEdit(receivables::ReceiptsBookEntry& entry, GridEditColumn column,
                   int32_t vatClaimAccount);

// ---- Colours

struct RowColour {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const RowColour&) const = default;
};
// The background of an unselected row (row counted from 0 in the grid).
RowColour BookRowColour(bool outgoing, int row);
// Whether an unselected "MwSt. NF" cell showing text is drawn grey.
bool GreyVatClaimCell(const QString& text);

// ---- One workstation at a time

// "Das Modul Ein-/Ausgangsbuch kann nicht aufgerufen werden," and its second line.
QString ReceiptsBookInUseText();

// The book of the firm for one workstation: a lock on the first byte of the lock file beside the
// book's file (its name with ".LCK" for ".DAT"), held while the window is open. It needs no record,
// so an empty book is kept to one workstation too, and the system lets go of it when the process
// ends, however it ends. The book itself opens as before; a second lock on the same book, in
// another process or in this one, is refused.
class TReceiptsBookLock {
 public:
  TReceiptsBookLock() = default;
  ~TReceiptsBookLock();
  TReceiptsBookLock(const TReceiptsBookLock&) = delete;
  TReceiptsBookLock& operator=(const TReceiptsBookLock&) = delete;

  enum class Result {
    Taken,          // this lock holds the book (also when it held it already)
    HeldElsewhere,  // another holder has it: the refusal was shown
    Failed,         // the lock file cannot be made or locked: the system's reason was shown
  };
  // Takes the lock of the book's file at bookPath (Windows or host spelling).
  Result Take(const QString& bookPath, MessageService& messages);
  // The book of the firm as the table catalogue places it.
  Result Take(TForm_Controll& controll, MessageService& messages);
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The lock file of a book's file.
  static QString LockFileOf(const QString& bookPath);

 private:
  int fd_ = -1;
};

}  // namespace cash
