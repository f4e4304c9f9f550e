// Choosing invoice journal entries (table 37, the current layout) the way the journal window and
// the journal report do: by customer number, document number and date ranges and by a cost-centre
// filter, in the order of one of three keys; the delete list filled from that choice; and the
// deletions and mark resets done through it.
//
// What a caller may rely on:
// - A scan seeks to the lower bound of its sort key's range and stops past its upper bound; every
//   other bound is tested on each entry. It hands out exactly the entries a scan of the whole
//   journal with the same tests would, in key order.
// - Texts compare as the keys order them (bytes of the data code page); bounds are inclusive.
// - Nothing here shows a window; a scan never writes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "VAccess.h"
#include "projectdata/core/DocJournal.h"

namespace receivables {

// The journal's keys as the window's sort offers them.
inline constexpr int kJournalKeyCustomer = 0;
inline constexpr int kJournalKeyDate = 2;
inline constexpr int kJournalKeyNumber = 3;

// Filled bounds of a selection; texts trimmed, dates as date numbers (0: none).
struct JournalRanges {
  QString customerFrom, customerTo;
  QString numberFrom, numberTo;
  int32_t dateFrom = 0, dateTo = 0;

  bool AnyFilled() const;
  bool Contains(const print::TJournalEntry& entry) const;
};

// Whether a < b in the order of a text key (data code page bytes).
bool KeyTextLess(const QString& a, const QString& b);

// "Selektion nach Kostenstellen": cost centres separated by semicolons; an empty element (two in
// a row) takes the entries without cost centre.
class CostCentreFilter {
 public:
  CostCentreFilter() = default;
  explicit CostCentreFilter(const QString& edit);
  bool Set() const { return !text_.isEmpty(); }
  // ";" + text + ";", or empty when no filter is set.
  const QString& Text() const { return text_; }
  bool Passes(int32_t kostenstelle) const;

 private:
  QString text_;
};

// The entries of a selection in the order of key; the view is the caller's open view of table 37.
class JournalScan {
 public:
  JournalScan(TVAccess& view, int key, JournalRanges ranges, CostCentreFilter filter);
  // The next entry that passes (the first call seeks); false at the end or on an engine error
  // (Status() not 9 then).
  bool Next();
  const print::TJournalEntry& Entry() const { return entry_; }
  uint32_t Position() const { return position_; }
  int16_t Status() const { return status_; }

 private:
  bool PastUpperBound() const;

  TVAccess& view_;
  int key_;
  JournalRanges ranges_;
  CostCentreFilter filter_;
  bool started_ = false;
  print::TJournalEntry entry_;
  uint32_t position_ = 0;
  int16_t status_ = 0;
};

// ---- The delete list

inline constexpr int kDeleteListRows = 10000;

struct DeleteListRow {
  uint32_t position = 0;
  QString debKonto, debName, number, date;
  double netto = 0, brutto = 0;
  bool handedOver = false;  // FMerk above 0
};

// The text of the message about an entry without document number, the number after
// "Rechnungsnr.: " when there is one.
QString MissingNumberMessage(const QString& number = {});

// Fills the list from a scan, at most kDeleteListRows rows. emptyNumber is called for each entry
// whose Drucknummer is empty (it is listed all the same).
std::vector<DeleteListRow> FillDeleteList(JournalScan& scan,
                                          const std::function<void()>& emptyNumber = {});

// Deletes the entry of a row after its number was compared: false (nothing deleted) when the
// entry is gone or carries another number now. status: the engine's answer of the delete.
enum class RowDeletion { kDeleted, kChanged, kFailed };
RowDeletion DeleteRowEntry(TVAccess& view, const DeleteListRow& row, int16_t* status = nullptr);

// Deletes every listed entry whose number still agrees; answers how many went.
int DeleteListedEntries(TVAccess& view, const std::vector<DeleteListRow>& rows);

// Deletes every entry of the journal file at path through an exclusive open, so that no other
// workstation has it open meanwhile. 0, or the engine's status (85 or 88 while it is held
// elsewhere; the file is then untouched).
int16_t DeleteWholeJournal(const QString& path);
QString JournalHeldMessage();

// The marks a reset of the delete list's context menu clears.
enum class JournalMark { kOpenItems, kTurnover, kAccounting };
// Resets mark on the entry at position; false when it cannot be read or written.
bool ResetMark(TVAccess& view, uint32_t position, JournalMark mark);
// Resets mark on every listed entry that carries it; the rows' handed-over flags follow.
void ResetMarks(TVAccess& view, std::vector<DeleteListRow>& rows, JournalMark mark);

// The editable integer fields of an entry.
enum class JournalNumberField { kKostenstelle, kKostentraeger, kErloeskonto };
// "Bitte eine gültige Zahl eintragen."
QString InvalidNumberMessage();
// The value of an answer: trimmed, cut to 8 characters; a whole number 0 to 99999999, else none.
std::optional<int32_t> ParseFieldAnswer(const QString& answer);
// Stores value into field of the entry at position and reads it back; false when it cannot.
bool StoreNumberField(TVAccess& view, uint32_t position, JournalNumberField field, int32_t value,
                      int32_t* stored = nullptr);
const char* FieldName(JournalNumberField field);

}  // namespace receivables
