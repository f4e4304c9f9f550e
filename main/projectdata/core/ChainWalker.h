// ChainWalker: the one iterator over a project chain in WR_LTP. Lots, titles and positions of a
// project form a doubly linked list by physical record position: the first 13 bytes of every
// chain record are its head, `KZ` (kind letter), `VOR`, `SELBST` and `NAECHST` (signed 32-bit
// little-endian positions, 0 for none). A walk starts at the project's `ERSTEPOS` and follows
// `NAECHST` until it is 0.
//
// What a caller may rely on:
// - Records are read one at a time through a ChainSource, by read-direct at the position; after a
//   successful Next() the record is the current record of the source's view, so the caller reads
//   its fields there, or reads the same position through the view of the record's kind.
// - Next() never reads a position twice: a `NAECHST` that leads to a position already passed ends
//   the walk (kSelfLink when it is the record's own position, kLinkBack otherwise) after the record
//   that holds it was handed out. The passed positions are kept in a hash map, so the test is O(1)
//   per record and the walk is linear in the chain's length.
// - A read that fails ends the walk with kReadFailed and the engine's status (43 for a position
//   that holds no record); the view keeps the record handed out last.
// - With CheckLinks set, each step also tells whether its `SELBST` is not the position it was read
//   at and whether its `VOR` is not the position read before it (0 for the first); such records
//   are still handed out and the walk goes on.
// - No engine status raises, and nothing is written. The walker borrows its source; the source
//   borrows its view. All of it belongs to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class TVAccess;
class TBTRVTable;

namespace projects {

// The first 13 bytes of a chain record.
struct ChainHead {
  char kz = 0;  // the kind letter ("L", "T", "P", "X", "B", ...); 0 or blank when empty
  int32_t vor = 0;
  int32_t selbst = 0;
  int32_t naechst = 0;

  static constexpr size_t kSize = 13;
  // The head of a record image of at least kSize bytes.
  static ChainHead FromRecord(const uint8_t* record);
  // Writes the head into the first kSize bytes of a record image.
  void ToRecord(uint8_t* record) const;
  // `KZ` holds a letter (neither 0 nor blank).
  bool HasKind() const { return kz != 0 && kz != ' '; }
};

// Where a walk reads its records.
class ChainSource {
 public:
  virtual ~ChainSource() = default;
  // Reads the record at position directly; 0 or the engine's status. On 0 Head() is its head and
  // the record is current in the source's view.
  virtual int16_t ReadDirect(uint32_t position) = 0;
  virtual ChainHead Head() const = 0;
  // The record image last read, or null when the view does not hand its bytes out (a table of
  // the table layer: read its fields instead). RecordSize() is then 0.
  virtual const uint8_t* Record() const = 0;
  virtual size_t RecordSize() const = 0;
};

// A TVAccess view of the chain file (any of its views), read with SetPosition and GetDirect.
class VAccessChainSource : public ChainSource {
 public:
  explicit VAccessChainSource(TVAccess& view) : view_(view) {}
  int16_t ReadDirect(uint32_t position) override;
  ChainHead Head() const override;
  const uint8_t* Record() const override;
  size_t RecordSize() const override;
  TVAccess& View() const { return view_; }

 private:
  TVAccess& view_;
};

// An open TBTRVTable of the chain file, read with its GetDirect; a failing read answers the
// status instead of raising and leaves the table where it was.
class TableChainSource : public ChainSource {
 public:
  explicit TableChainSource(TBTRVTable& table) : table_(table) {}
  int16_t ReadDirect(uint32_t position) override;
  ChainHead Head() const override;
  const uint8_t* Record() const override { return nullptr; }
  size_t RecordSize() const override { return 0; }
  TBTRVTable& Table() const { return table_; }

 private:
  TBTRVTable& table_;
};

// How a walk ended.
enum class ChainOutcome {
  kWalking,     // not ended yet
  kEnd,         // `NAECHST` 0 (or a first position 0: no records)
  kReadFailed,  // the record at a position could not be read; Status() tells why
  kLinkBack,    // `NAECHST` leads to a record passed before
  kSelfLink,    // `NAECHST` is the record's own position
};

// One record of a walk.
struct ChainStep {
  uint32_t position = 0;  // where it was read
  size_t index = 0;       // 0 for the first record of the walk
  ChainHead head;
  const uint8_t* record = nullptr;  // as ChainSource::Record(); valid until the next read
  size_t recordSize = 0;
  // Only with CheckLinks: `SELBST` is not `position`; `VOR` is not the position read before.
  bool selbstDisagrees = false;
  bool vorDisagrees = false;
};

class ChainWalker {
 public:
  // A walk from first (0: a chain without records).
  ChainWalker(ChainSource& source, uint32_t first);

  bool CheckLinks() const { return checkLinks_; }
  void SetCheckLinks(bool value) { checkLinks_ = value; }

  // Reads the next record of the chain: true when Current() holds it, false once the walk has
  // ended (Outcome() says how; every later call answers false again).
  bool Next();
  const ChainStep& Current() const { return current_; }

  ChainOutcome Outcome() const { return outcome_; }
  bool Ended() const { return outcome_ != ChainOutcome::kWalking; }
  // The status of the failed read (kReadFailed), else 0.
  int16_t Status() const { return status_; }
  // The position the walk ended on without handing it out: the one that could not be read
  // (kReadFailed) or the passed one a link led back to (kLinkBack, kSelfLink); else 0.
  uint32_t EndPosition() const { return endPosition_; }
  // With kLinkBack and kSelfLink: the index of the step that was read at EndPosition().
  size_t LinkTargetIndex() const { return linkTargetIndex_; }
  // The records handed out so far.
  size_t Count() const { return passed_.size(); }

 private:
  void End(ChainOutcome outcome, uint32_t position);

  ChainSource& source_;
  uint32_t next_ = 0;
  bool checkLinks_ = false;
  ChainStep current_;
  std::unordered_map<uint32_t, size_t> passed_;  // position -> index of its step
  ChainOutcome outcome_ = ChainOutcome::kWalking;
  int16_t status_ = 0;
  uint32_t endPosition_ = 0;
  size_t linkTargetIndex_ = 0;
};

// The lot and title a chain record belongs to, as positions of their records (0: none).
struct ChainGroup {
  uint32_t lot = 0;
  uint32_t title = 0;
};

// Groups the records of a walk by the chain alone, never by their numbers: a lot record opens a
// lot (and closes the title before it), a title record opens a title in the current lot, and
// every other record belongs to the last lot and title before it. A lot belongs to itself, a
// title to itself and its lot. A position before the first title has no title; one before the
// first lot has no lot.
class ChainGroups {
 public:
  // Feed the steps in walk order; answers the group of the step.
  ChainGroup Add(const ChainStep& step) { return Add(step.position, step.head.kz); }
  ChainGroup Add(uint32_t position, char kz);
  const ChainGroup& Current() const { return current_; }

 private:
  ChainGroup current_;
};

}  // namespace projects
