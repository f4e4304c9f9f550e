// The take-over of booked invoices into the open items when the open-items window opens: every
// entry of the invoice journal (outgoing invoices only) or, with the receipts book in use
// (mitREBuch), of the receipts book (both directions) that is not marked as taken over becomes an
// open item, or updates the item of its identity after the user agreed, and is marked.
//
// Other workstations may import at the same time: each entry taken up is read again with the
// single-record no-wait lock and its mark looked at once more under the lock; an entry held
// elsewhere is left for the next import. An item updated from its source keeps what was paid and
// dunned on it.
//
// Questions and errors go through the message service the caller hands in; main thread only.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"

class MessageService;
class TForm_Controll;

namespace print {
struct TJournalEntry;
}

namespace receivables {

struct ReceiptsBookEntry;

// What one import did.
struct TImportCounts {
  int walked = 0;         // source entries read
  int created = 0;        // new open items
  int updated = 0;        // items written again from a changed source
  int markedOnly = 0;     // entries marked without writing their item
  int heldElsewhere = 0;  // entries another workstation held: left for the next import
};

class TOpenItemImport {
 public:
  TOpenItemImport(TForm_Controll& controll, MessageService& messages, bool mitREBuch);
  ~TOpenItemImport();
  TOpenItemImport(const TOpenItemImport&) = delete;
  TOpenItemImport& operator=(const TOpenItemImport&) = delete;

  // Opens the receipts book (table 58) for the window's life, records read with the single-record
  // lock, and moves to its first entry. False after the error: a file of an older, shorter layout
  // asks for its reorganisation, any other failure says the book is in use. Nothing is imported.
  bool Prepare();

  enum class TOutcome { Done, Failed };
  // Takes over every entry of the source not marked yet (the journal in the layout its file holds,
  // or the receipts book after Prepare). Failed: a read or write went wrong, the loop ended and the
  // error was shown; items written and entries marked before stay. The source is walked first and
  // the entries to take up are taken over after the walk; progress gets the number of records
  // handled so far (read by the walk, then taken up) every few hundred and at the end.
  TOutcome ImportInvoices(const std::function<void(int done)>& progress = {});

  // Unlocks and closes the receipts book (also done by the destructor).
  void Close();

  const TImportCounts& Counts() const { return counts_; }
  // Whether the last import read a journal of the old layout.
  bool OldJournalLayout() const { return oldJournal_; }

  // What the user decided for one entry whose item exists.
  enum class TDecision { Write, MarkOnly, Nothing };
  // Asks whether the existing item of that number is to be written again from its changed source
  // and, if not, whether the entry is to be marked anyway. An answer for all entries holds for the
  // rest of the run, each for its own question; a box closed without an answer does neither.
  TDecision AskTakeOver(const QString& number);

  // The item as a source entry writes it. A new item (existing null) owes its whole total; an
  // existing one is written again from the source and keeps its payments, dunning and
  // payment-file mark: still open is then the new total less what was paid and discounted.
  static OpenItem ItemFromJournal(const print::TJournalEntry& entry, const OpenItem* existing);
  static OpenItem ItemFromReceiptsBook(const ReceiptsBookEntry& entry, const OpenItem* existing);

  // Entries between two progress calls.
  static constexpr int kProgressEvery = 250;

 private:
  TOutcome WalkJournal(const std::function<void(int)>& progress);
  TOutcome WalkReceiptsBook(const std::function<void(int)>& progress);
  // Reads the source from its first record to its last on its current key, note seeing each; false
  // on an engine error.
  bool Walk(TVAccess& source, const std::function<void(int)>& progress,
            const std::function<void()>& note);
  // One more record handled; progress hears of every kProgressEvery-th.
  void Report(const std::function<void(int)>& progress);
  // Reads the source's record at position again under the no-wait lock. 0 with take true when it
  // is still to be taken up; 0 with take false when another workstation holds it or marked it
  // meanwhile; else the engine's status.
  int16_t LockAgain(TVAccess& source, uint32_t position, int markField, bool& take);
  // Writes the item decided for and marks the entry, whose record source holds under its lock;
  // 0, or the engine's status of the failed write.
  int16_t Take(TVAccess& source, int markField, const QString& direction, const QString& account,
               const QString& number, const std::function<OpenItem(const OpenItem*)>& itemOf);
  TOutcome Failed(TVAccess& source);

  TForm_Controll& controll_;
  MessageService& messages_;
  bool mitREBuch_;
  TVAccess book_{"REA_OpenItems"};
  TVAccess items_{"OP_Import"};
  bool oldJournal_ = false;
  TImportCounts counts_;
  int done_ = 0;  // records read by the walk and entries taken up after it
  // The answers for all entries of this run: true yes to all, false no to all.
  std::optional<bool> updateAll_;
  std::optional<bool> markAll_;
};

}  // namespace receivables
