// The commit log of a client transaction over several local data files.
//
// Each file commits in its own database, so a transaction over several is made atomic by a log in
// the folder of every file it changes, written and synced before any file commits. The first file
// the transaction changed (the coordinator) commits first, and its commit is the transaction's:
// the log holds the changes of the others (participants) as they recorded them, so that what the
// coordinator holds can always be completed. Every file records the transactions it holds (the
// marker, see SqliteStore), so completing a file twice is never done.
//
// While its transaction commits, the committing process holds a lock on each copy of the log; a
// copy that nobody holds belongs to a process that died. The next open of any local file of the
// folder finishes such a transaction: completed when the coordinator holds it, else dropped (no
// participant commits before the coordinator). The copies are removed once every file holds it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace btrieve {

struct CommitLog {
  std::string tx;           // the transaction's name: 32 hex digits
  std::string coordinator;  // canonical path
  struct Part {
    std::string path;
    std::string changes;  // as the file recorded them from its state before the transaction
  };
  std::vector<Part> participants;

  // The folders that hold a copy: those of every file, each once.
  std::vector<std::string> Folders() const;
};

// A fresh transaction name.
std::string NewTransactionName();

// The name of a transaction's log in `folder`; whether a directory entry is one of the logs (and
// of which transaction).
std::string CommitLogPath(const std::string& folder, const std::string& tx);
bool IsCommitLogName(const std::string& name, std::string* tx);

// The copies of one transaction's log, held while it commits. Dropping it keeps the copies on
// disk and lets them go (a failure after the commit point: the next open completes it).
class CommitLogWriter {
 public:
  CommitLogWriter() = default;
  CommitLogWriter(const CommitLogWriter&) = delete;
  CommitLogWriter& operator=(const CommitLogWriter&) = delete;
  ~CommitLogWriter();

  // Writes, syncs and locks a copy in every folder of `log`: at a temporary name first, then in
  // place. `placed` is called between the two (the engine's fault points). 0, or 18 / 2.
  template <typename Between>
  int16_t Write(const CommitLog& log, bool sync, Between placed) {
    if (int16_t st = WriteTemporary(log, sync); st != 0) return st;
    if (int16_t st = placed(); st != 0) return st;
    return Place(sync);
  }
  // Removes every copy (also those still at their temporary name).
  void Remove();

 private:
  int16_t WriteTemporary(const CommitLog& log, bool sync);
  int16_t Place(bool sync);

  struct Copy {
    std::string temporary, path;
    int fd = -1;
    bool placed = false;
  };
  std::vector<Copy> copies_;
};

// A copy of a log found in a folder, locked for the caller when nobody else held it.
struct FoundLog {
  std::string path;
  int fd = -1;
  bool held = false;  // by a live process that is committing it: left alone
  bool valid = false;
  CommitLog log;
};

// The logs in `folder` that belong to no live process (held: false), and, with `all`, also those
// being committed right now. Each unheld one stays locked for the caller until CloseFound.
std::vector<FoundLog> FindCommitLogs(const std::string& folder, bool all);
void CloseFound(std::vector<FoundLog>* found);

// Encoding of a log (tests and the tool read it back with DecodeCommitLog).
std::string EncodeCommitLog(const CommitLog& log);
bool DecodeCommitLog(const std::string& bytes, CommitLog* log);

// The intent of a Replace Files in a local folder: the pairs (copy, data file) by their names in
// the folder, in place at one name of the folder from before the first copy takes its data file's
// name until after the last. While it runs, the replacing process holds a lock on it; one that
// nobody holds belongs to a process that died, and the next open of a file of the folder
// completes it (each copy that is still there takes its data file's name; the others did). One
// Replace Files at a time per folder.
using ReplacePairs = std::vector<std::pair<std::string, std::string>>;
std::string ReplaceIntentPath(const std::string& folder);
std::string EncodeReplaceIntent(const ReplacePairs& pairs);
bool DecodeReplaceIntent(const std::string& bytes, ReplacePairs* pairs);

class ReplaceIntentWriter {
 public:
  ReplaceIntentWriter() = default;
  ReplaceIntentWriter(const ReplaceIntentWriter&) = delete;
  ReplaceIntentWriter& operator=(const ReplaceIntentWriter&) = delete;
  // Lets the intent go; one still in place stays for the next open to complete.
  ~ReplaceIntentWriter();

  // Writes and syncs the intent at a temporary name, locked, then puts it in place and syncs the
  // folder. 0; 85 when the folder holds an intent already, 18 / 2.
  int16_t Write(const std::string& folder, const ReplacePairs& pairs, bool sync);
  // Syncs the folder (the renames before it), removes the intent and syncs the folder again.
  int16_t Remove(bool sync);

 private:
  std::string folder_, temporary_, path_;
  int fd_ = -1;
  bool placed_ = false;
};

// The folder's intent, locked for the caller unless a live process holds it.
struct FoundIntent {
  std::string folder;
  int fd = -1;
  bool held = false;
  bool valid = false;
  ReplacePairs pairs;
};
// False when the folder holds no intent.
bool FindReplaceIntent(const std::string& folder, FoundIntent* found);
// Removes a found intent once it is completed (the folder synced before and after); 0 or 2.
int16_t RemoveFound(FoundIntent* found, bool sync);
void CloseFound(FoundIntent* found);

namespace detail {
// Whether the local files of a client transaction commit as one (the start) or one by one
// (BTRSETJOINTCOMMIT, a benchmark's peer). Answers the setting before.
bool SetJointCommit(bool joint);
bool JointCommit();

// Tests only: the fault the commit of a transaction over several files meets at its steps, in
// order: each file's preparation, the log at its temporary name, the log in place, the
// coordinator's commit, each participant's commit, the log's removal, the answer. kKill stops
// the process with SIGKILL on reaching step `step`; kDiskFull makes that step and every later
// one that writes fail with status 18 (a full disk stays full).
enum class CommitFault { kNone, kKill, kDiskFull };
void SetCommitFault(CommitFault fault, int step);
// 0, or the status of the fault at `step` (which may not return at all).
int16_t CommitFaultAt(int step, bool writes);
}  // namespace detail

}  // namespace btrieve
