// What deleting a band does to the project chain beyond unlinking one record: whether a lot may
// go, a title deleted with the positions behind it or with its positions handed to the title
// before it, and the rules of deleting any other record (the renumbering question, the start text
// of a partial invoice).
//
// The chain records (any view of WR_LTP) are linked by `VOR`, `SELBST` and `NAECHST`; the first is
// `ERSTEPOS` of the project record, written through the editor's locking project view at once.
//
// What a caller may rely on:
// - Every store is checked. A title deletion that fails leaves a chain whose links agree: what is
//   left of the title is linked where it was (the title with the positions not deleted yet), or,
//   when the positions were to move, no position keeps a new title number.
// - A title deletion keeping its positions writes nothing when a moved position would take a key
//   that another record holds.
// - Walks go through the ChainWalker; reads are made without a lock. No messages: outcomes and
//   statuses are answered, and the window shows them.
// Main thread only.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

class MessageService;
class TVAccess;

namespace editor {

class ChainEditHooks;
class TWKPositionContr;

// ---- Lots

// Whether the lot at position may go: it is the chain's last record, or the record after it
// belongs to another lot (or cannot be read). status: the read of the lot itself.
struct LotDeletionCheck {
  int16_t status = 0;
  bool allowed = false;
};
LotDeletionCheck CheckLotDeletion(TVAccess& chain, uint32_t lot);

// ---- Titles

enum class TitleDeletionOutcome {
  kDeleted,
  kDuplicateNumbers,  // a moved position would take a key another record holds; nothing written
  kBrokenChain,       // the records behind the title could not all be read; nothing written
  kFailed,            // a store failed: status tells which
};

struct TitleDeletionResult {
  TitleDeletionOutcome outcome = TitleDeletionOutcome::kFailed;
  int16_t status = 0;
  // The positions deleted with the title or moved to the title before it.
  int records = 0;
};

class TitleDeletion {
 public:
  // chain: a view of the chain file; head: the locking project view, standing on the project
  // record. hooks hear of a changed `ERSTEPOS` and of the changed chain.
  TitleDeletion(TVAccess& chain, TVAccess& head, ChainEditHooks& hooks, MessageService& messages);

  // The dependents of the positions (texts, parts list, measurements); nil: none are touched.
  void SetDependents(TWKPositionContr* dependents) { dependents_ = dependents; }

  // Deletes the title at position and the pictures, positions and free positions ("B", "P", "X")
  // behind it up to the first record of another kind, whatever their title numbers, with their
  // dependents. The chain is relinked around them before anything is deleted.
  TitleDeletionResult DeleteWithPositions(uint32_t title);

  // Deletes the title at position; the records behind it ("B", "P", "X") take the title number of
  // the record before the title (ten blanks behind a lot) up to the first that carries it already,
  // their dependents following. Without a record before the title they keep their numbers.
  TitleDeletionResult DeleteKeepingPositions(uint32_t title);

 private:
  struct Moved {
    uint32_t position;
    QString losNr, titelNr, posNr;
  };
  int16_t WriteFirstPosition(uint32_t position);
  // Links the block of records from first to last back between before and after.
  void Restore(uint32_t before, uint32_t first, uint32_t last, uint32_t after);
  int16_t MoveTitle(const Moved& record, const QString& from, const QString& to);

  TVAccess& chain_;
  TVAccess& head_;
  ChainEditHooks& hooks_;
  MessageService& messages_;
  TWKPositionContr* dependents_ = nullptr;
};

// ---- Any other record

// What deleting the record at a position depends on: its own fields and those of the record after
// it.
struct RecordDeletionFacts {
  int16_t status = 0;  // the read of the record itself
  QChar kind = u' ';
  QString kennung, losNr, titelNr;
  uint32_t vor = 0, naechst = 0;
  bool nextRead = false;
  QChar nextKind = u' ';
  QString nextLosNr, nextTitelNr;
};
RecordDeletionFacts ReadDeletionFacts(TVAccess& chain, uint32_t position);

// In a down-payment invoice the start text of a partial invoice ("R", title number "00000") goes
// only as the last record of its chain.
bool StartTextBlocksDeletion(const RecordDeletionFacts& facts);

// Whether the positions behind a deleted record are renumbered, and whether the user is asked.
enum class RenumberAnswer { kNo, kYes, kAsk };
// No without a question unless the record is a position (not a subtotal) followed by a record of
// its own lot and title that is no closing text, and automatic numbering is on; then yes without
// a question when autoRenumber (the firm's `AutoUmnum`), else the question.
RenumberAnswer RenumberAfterDeletion(const RecordDeletionFacts& facts, bool automaticNumbering,
                                     bool autoRenumber);

}  // namespace editor
