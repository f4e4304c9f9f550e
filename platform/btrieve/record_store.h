// The storage underneath the record engine: one store per data file, holding the file's
// structure, its records by stable position, and one ordered index per key over encoded key bytes.
// The engine does all Btrieve logic (key encoding, currency, statuses); a store only keeps bytes
// durable and ordered, so that another store (a database server) can stand in later.
//
// Contract:
// - Positions are 32-bit, never 0, never reused once committed, at most 2^31 - 1.
// - An index orders entries by key bytes (memcmp, shorter first), then by position.
// - Every change happens inside Begin()/Commit(); Commit() returns only when the change survives a
//   killed process. Without Begin(), reads see the last committed state of the file, whoever
//   committed it; no read keeps a snapshot open between calls.
// - A client transaction (BeginTransaction ... EndTransaction / AbortTransaction) holds the file's
//   write lock from its first change to its end; Begin()/Commit()/Rollback() inside it act on the
//   one operation only (a savepoint), so a failed operation leaves the transaction as before it.
// - A store object is used by one thread at a time (the engine serialises calls per file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace btrieve {

// Where an index or physical seek lands, relative to (key, position).
enum class SeekMode {
  kFirst,           // the first entry
  kLast,            // the last entry
  kGreaterOrEqual,  // the first entry >= (key, position)
  kGreater,         // the first entry > (key, position)
  kLessOrEqual,     // the last entry <= (key, position)
  kLess,            // the last entry < (key, position)
};

constexpr uint32_t kMaxPosition = 0x7FFFFFFF;

struct IndexEntry {
  std::string key;
  uint32_t position = 0;
};

// Persistent facts of a file besides its records.
struct StoreMeta {
  std::string createBuffer;  // file, key and ACS specifications as Create received them
  std::string ownerSalt;     // empty: no owner
  std::string ownerHash;
  uint8_t ownerMode = 0;  // Set Owner access mode
};

class RecordStore {
 public:
  virtual ~RecordStore() = default;

  virtual const StoreMeta& Meta() const = 0;
  virtual int16_t WriteMeta(const StoreMeta& meta) = 0;  // inside a transaction

  virtual int16_t Begin() = 0;
  virtual int16_t Commit() = 0;
  virtual void Rollback() = 0;

  // 0, or 37 when one is already active.
  virtual int16_t BeginTransaction() = 0;
  // 0, or 39 when none is active; a failed commit rolls back and answers its status.
  virtual int16_t EndTransaction() = 0;
  virtual int16_t AbortTransaction() = 0;
  virtual bool InTransaction() const = 0;

  // A client transaction over several local files (commit_log.h). RecordChanges, right after
  // BeginTransaction, records what the transaction changes (a participant's part of the log).
  // PrepareCommit writes what is still to be written and the marker that the file holds `tx`, and
  // gives the recorded changes, if any; the transaction stays open. CommitPrepared commits
  // it as EndTransaction does, synced to disk when the store syncs at all. Stores that cannot
  // answer 1.
  virtual int16_t RecordChanges() { return 1; }
  virtual int16_t PrepareCommit(const std::string& tx, std::string* changes) { return 1; }
  virtual int16_t CommitPrepared() { return 1; }

  // 0, or 43 when no record has that position.
  virtual int16_t ReadRecord(uint32_t position, std::string* data) = 0;
  // Stores a new record at a fresh position.
  virtual int16_t InsertRecord(std::string_view data, uint32_t* position) = 0;
  virtual int16_t UpdateRecord(uint32_t position, std::string_view data) = 0;
  // A record's bytes replaced as an operation of its own (Begin ... Commit inside), for a change
  // that moves no index entry; `storedSize` is the size the record has now. 0, or the status of
  // the failure with nothing changed.
  virtual int16_t RewriteRecord(uint32_t position, std::string_view data, uint64_t storedSize) = 0;
  virtual int16_t DeleteRecord(uint32_t position) = 0;
  virtual uint32_t RecordCount() = 0;

  // Parts of a record, for records far larger than their fixed part: reading and writing a part
  // costs in proportion to the part, not to the record.
  // Up to `length` bytes from `offset` (fewer at the record's end), with the record's full size.
  // 0, or 43 when no record has that position.
  virtual int16_t ReadRecordPart(uint32_t position, uint64_t offset, uint32_t length,
                                 std::string* data, uint64_t* size) = 0;
  // Writes bytes at `offset`, which may be at most the record's size (then it appends); the
  // record grows as needed. Inside a transaction.
  virtual int16_t WriteRecordPart(uint32_t position, uint64_t offset, std::string_view bytes) = 0;
  // Cuts the record to `size` bytes (at most its size). Inside a transaction.
  virtual int16_t TruncateRecord(uint32_t position, uint64_t size) = 0;

  // True when nothing can have changed since this store's last read call returned: no write
  // through this store and no commit by any connection since. False when that cannot be known.
  virtual bool UnchangedSinceRead() = 0;
  // Tells this store's read calls apart: the number of the last one. UnchangedSinceRead(serial)
  // is UnchangedSinceRead() while that call is still the store's last read call.
  virtual uint64_t LastReadSerial() const = 0;
  virtual bool UnchangedSinceRead(uint64_t serial) = 0;
  // False when other connections' commits reach UnchangedSinceRead only a moment later (a notice
  // from a server): a locking read then never trusts it, so a lock always guards the stored record.
  virtual bool SeesOtherCommitsAtOnce() const { return true; }
  // Moves on with every change through this store and every transaction boundary; never the same
  // for two stores of the process. Equal values: nothing was written through the store between.
  virtual uint64_t Generation() const = 0;

  // A new record with its index entries, as one step of an operation: 5 when an entry with
  // `unique` finds its key bytes taken (the operation is then to be rolled back), else as
  // InsertRecord and IndexAdd. A store that can do it in one exchange does; this is the plain way.
  struct NewEntry {
    int key = 0;
    std::string encoded;
    bool unique = false;
  };
  virtual int16_t InsertWithEntries(std::string_view data, const std::vector<NewEntry>& entries,
                                    uint32_t* position) {
    constexpr int16_t kDuplicateKey = 5;
    for (const NewEntry& e : entries)
      if (e.unique && IndexHasKey(e.key, e.encoded, 0)) return kDuplicateKey;
    if (int16_t st = InsertRecord(data, position); st != 0) return st;
    for (const NewEntry& e : entries)
      if (int16_t st = IndexAdd(e.key, e.encoded, *position); st != 0) return st;
    return 0;
  }

  // The same as an operation of its own (Begin ... Commit inside). 0, or the status of the
  // failure with nothing stored.
  virtual int16_t InsertAlone(std::string_view data, const std::vector<NewEntry>& entries,
                              uint32_t* position) {
    if (int16_t st = Begin(); st != 0) return st;
    int16_t st = InsertWithEntries(data, entries, position);
    if (st == 0) st = Commit();
    if (st != 0) Rollback();
    return st;
  }

  virtual int16_t IndexAdd(int key, std::string_view encoded, uint32_t position) = 0;
  virtual int16_t IndexRemove(int key, std::string_view encoded, uint32_t position) = 0;
  // True when an entry with exactly these key bytes exists at another position than `except`.
  virtual bool IndexHasKey(int key, std::string_view encoded, uint32_t except) = 0;
  // 0 with the entry (and, when `data` is given, the entry's record), or 9 when there is none.
  virtual int16_t IndexSeek(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                            IndexEntry* entry, std::string* data) = 0;
  // Entries of the index before (key, position), and all entries.
  virtual uint32_t IndexRank(int key, std::string_view encoded, uint32_t position) = 0;
  virtual uint32_t IndexCount(int key) = 0;
  // The entry at a 0-based rank, 9 past the end.
  virtual int16_t IndexAt(int key, uint32_t rank, IndexEntry* entry) = 0;

  // Physical order: ascending positions. `position` is the reference for the relative modes.
  virtual int16_t PhysicalSeek(SeekMode mode, uint32_t position, uint32_t* found,
                               std::string* data) = 0;
  virtual uint32_t PhysicalRank(uint32_t position) = 0;
  virtual int16_t PhysicalAt(uint32_t rank, uint32_t* found) = 0;
};

// Opening and creating SQLite stores. Paths are host paths, already resolved.
struct SqliteStoreFactory {
  // 0, 12 file not found, 30 not a data file of this engine, 2 I/O error.
  static int16_t Open(const std::string& path, bool readOnly, std::unique_ptr<RecordStore>* out);
  // Creates a new file with one index per key number and the given meta data, replacing any file
  // at `path` atomically. 0, or 25 when the file cannot be written, 35 for a missing directory.
  static int16_t Create(const std::string& path, const StoreMeta& meta,
                        const std::vector<int>& keyNumbers);
  // Removes a closed file with its journal files. 0, or 2 when it cannot be removed.
  static int16_t Remove(const std::string& path);
  // Moves a closed file to `to`, which must not exist (59). 0, or 2 when it cannot be moved.
  static int16_t Rename(const std::string& path, const std::string& to);
  // Moves a closed file over `to` (closed too, or missing) in one step of the directory; the
  // folder is not synced (Replace Files syncs it once for all its files). 0, 12 when `path` is
  // missing, 2 when it cannot be moved.
  static int16_t Replace(const std::string& path, const std::string& to);
  // Tests only: false makes the connections opened from then on commit without syncing
  // (synchronous=OFF) and skips the syncs of the file and its folder on create, rename and
  // delete. Connections already open keep what they had. True (the start) syncs again. Returns
  // the setting before.
  static bool SetDurable(bool durable);
  // Whether local files sync (SetDurable).
  static bool Durable();

  // The end of a transaction over several files, for the file at `path`: *holds tells whether it
  // holds transaction `tx`. CompleteTransaction replays the file's recorded `changes` unless it
  // holds `tx` already, under the file's write lock, and commits. 0, or the status of the failure
  // (85 while another connection writes the file, 2 when the file is not as the changes expect).
  static int16_t HoldsTransaction(const std::string& path, const std::string& tx, bool* holds);
  static int16_t CompleteTransaction(const std::string& path, const std::string& tx,
                                     const std::string& changes);
};

}  // namespace btrieve
