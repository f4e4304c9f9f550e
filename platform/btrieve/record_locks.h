// Record locks and open modes of one data file, across the cursors of this process and across
// processes. RecordLocks keeps the cursors' table; FileLocks marks the locks on the data file.
// Within the process a table says which cursor holds which record; towards other processes the
// process holds open-file-description locks on bytes of the data file far above anything the
// storage locks (so a process that dies loses its locks at once, and no lock file is ever left
// behind).
//
// Byte ranges on the data file: kOpenByte is read-locked by every process that has the file open
// and write-locked by one that has it exclusively; kRecordBase + position is write-locked while any
// cursor of the process holds that record.
//
// The descriptor is a second open of the data file. Closing it would drop the storage's own
// classic POSIX locks of this process on the file, so a FileLocks must outlive the file's
// storage connections: destroy it after them.
//
// A file this process may only read is opened read-only, and write locks are impossible on such a
// descriptor: record locks become read locks on the same bytes. They still make other processes'
// locks on those bytes fail (so writers see 84), but two read-only processes do not keep each
// other off a record, and an exclusive hold is refused with 88.
//
// Not thread-safe: the engine calls it under the file's lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace btrieve {

// The cursors' record locks of one data file in this process, and the process's marks of them
// towards other processes or workstations, which a subclass places: on bytes of the data file
// (FileLocks) or as advisory locks of a database server session.
class RecordLocks {
 public:
  virtual ~RecordLocks() = default;

  // The process's hold on the file, taken with its first cursor and changed as cursors come and
  // go: shared, or exclusive (-4 open). 88 when another process holds it exclusively, or, for
  // exclusive, when another process has it open.
  virtual int16_t HoldOpen(bool exclusive) = 0;
  virtual void ReleaseOpen() = 0;
  // True when another process has the file open.
  virtual bool OpenElsewhere() = 0;

  enum class Kind { kSingle, kMultiple };
  // Locks a record for a cursor. A single lock replaces the cursor's previous single lock once
  // the new one is taken. 84 when another cursor of this process or another process holds the
  // record; 93 when the cursor holds locks of the other kind. Never waits.
  int16_t Lock(uint32_t cursor, uint32_t position, Kind kind);
  // Holds a record for the length of a write by `cursor`: 84 when another cursor here or another
  // process holds it. While the write runs, other processes' locking reads of the record fail, so
  // none can lock it under a write that found it free. EndWrite lets go of what this took.
  int16_t HoldForWrite(uint32_t cursor, uint32_t position, bool* taken);
  void EndWrite(uint32_t position, bool taken);
  // The check of HoldForWrite without the hold, for a write inside a client transaction: others
  // see it only at the transaction's end, and a hold ending before that protects nothing.
  int16_t CheckForWrite(uint32_t cursor, uint32_t position);
  // True when a cursor other than `cursor`, here or in another process, holds the record.
  bool HeldByOther(uint32_t cursor, uint32_t position);
  // Unlocks: the cursor's single lock; one record of the cursor; everything of the cursor.
  void ReleaseSingle(uint32_t cursor);
  void Release(uint32_t cursor, uint32_t position);
  void ReleaseAll(uint32_t cursor);
  // The locks the cursors of this process hold: position -> cursor.
  const std::map<uint32_t, uint32_t>& Held() const { return holder_; }
  // Forgets every lock of every cursor without touching the marks (they went with the session
  // that held them). The cursors whose locks were forgotten.
  std::vector<uint32_t> ForgetAll();

 protected:
  // The mark of a record towards others: 0, 84 when another holds it, 2 when the system refuses.
  virtual int16_t TakeRecord(uint32_t position) = 0;
  virtual void DropRecord(uint32_t position) = 0;
  // True when another process holds the record's mark (or when that cannot be known).
  virtual bool RecordHeldElsewhere(uint32_t position) = 0;

 private:
  void Unlock(uint32_t position);  // drops the table entry and the mark

  std::map<uint32_t, uint32_t> holder_;    // position -> cursor
  std::map<uint32_t, uint32_t> single_;    // cursor -> its single-locked position
  std::map<uint32_t, int> multipleCount_;  // cursor -> number of multiple locks
};

class FileLocks final : public RecordLocks {
 public:
  static constexpr int64_t kOpenByte = int64_t{1} << 32;
  static constexpr int64_t kRecordBase = int64_t{1} << 33;

  // 0, or 2 when the file cannot be opened for locking. Any call answers 2 when the system
  // refuses a lock for another reason than a conflict.
  static int16_t Open(const std::string& path, std::unique_ptr<FileLocks>* out);
  ~FileLocks() override;

  int16_t HoldOpen(bool exclusive) override;
  void ReleaseOpen() override;
  bool OpenElsewhere() override;

  // Locks that processes hold on a data file, read from the lock lines of their descriptors of
  // it (for the administrator's tool). Each entry: process id, and either the open hold or a
  // record; once per process. Processes whose descriptors this user may not read are missing.
  struct Holder {
    int pid = 0;
    bool open = false;
    bool exclusive = false;
    uint32_t position = 0;
  };
  static std::vector<Holder> ListHolders(const std::string& path);
  // The parsing behind ListHolders: the entries of lock lines in the system's text format (as in
  // /proc/locks) that lie on the file with this device and inode. Lines it does not understand
  // are skipped.
  static std::vector<Holder> ParseHolders(std::string_view table, unsigned deviceMajor,
                                          unsigned deviceMinor, uint64_t inode);

 protected:
  int16_t TakeRecord(uint32_t position) override;
  void DropRecord(uint32_t position) override;
  bool RecordHeldElsewhere(uint32_t position) override;

 private:
  FileLocks(int fd, bool writable) : fd_(fd), writable_(writable) {}
  int SetByte(int64_t offset, short type);  // F_OFD_SETLK without waiting: 0 or errno
  bool Conflicts(int64_t offset, short type);

  int fd_;
  bool writable_;
  bool openHeld_ = false;
  bool openExclusive_ = false;
};

}  // namespace btrieve
