// Data files on a database server: a data directory whose `engine.ini` names a server keeps its
// files there instead of in local SQLite files.
//
// Layout on the server: the catalogue `werkora_files` (id, folded path below the data directory,
// key numbers, create buffer, owner, the next position), per file a record table `werkora_r<id>`
// (pos, data bytea) and per key an entry table `werkora_k<id>_<key>` with
// its primary key (k, pos): bytea orders as memcmp with the shorter first, the store contract.
// Table names come from the file id only; every value travels as a parameter.
//
// Sessions: the process keeps one session per server for reads, single changes and the
// advisory locks of its cursors (those end with the session, so a workstation that dies loses its
// locks at once); a client transaction runs on a session of its own, one server transaction for
// all the files it changes. A write takes the file's write lock (a transaction-level advisory
// lock) for the length of its transaction, as the local store's write lock does.
//
// A session that lost its connection answers 20 for the call in progress and connects again at
// the next call; the locks it held are gone, and RecordLocks::ForgetAll says whose.
//
// Changes: every write to a file notifies the channel `werkora_c<id>` inside its transaction, so
// the notice arrives at the commit; each session listens on the files it reads and counts the
// notices it has drained. A store's reads stay good while that count, its own generation and the
// connection are as they were: read-ahead batches answer Get Next without asking the server.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "record_locks.h"
#include "record_store.h"

struct pg_conn;
struct pg_result;

namespace btrieve {

// The [Server] section of a data directory's engine.ini. No password: libpq takes it from its own
// sources (~/.pgpass, PGPASSFILE, a service file).
struct ServerSettings {
  std::string host, port, dbname, user, sslmode;
  // Tells servers apart (not secret: holds no password).
  std::string Key() const;
};

// 0 with *found false when the directory has no engine.ini; 0 with the settings; 2 when the file
// cannot be read or names no database.
int16_t ReadServerSettings(const std::string& directory, ServerSettings* out, bool* found);
// The data directory of the file at `path`: the nearest folder up from it whose engine.ini names a
// server (0 with *found false when there is none), and the file's path below it. 2 as
// ReadServerSettings. Above the file's own folder an engine.ini without a [Server] section is
// some other program's and passed over.
int16_t FindServerDirectory(const std::string& path, ServerSettings* out, bool* found,
                            std::string* below);
// The settings as text in engine.ini's form, for a directory that is to go to the server.
std::string ServerSettingsText(const ServerSettings& settings);

class PgSession {
 public:
  ~PgSession();
  // 0 with a connected session, or 20 when the server cannot be reached.
  static int16_t Connect(const ServerSettings& settings, std::shared_ptr<PgSession>* out);
  // The process's shared session of a server, connected on first use.
  static int16_t Shared(const ServerSettings& settings, std::shared_ptr<PgSession>* out);
  // True while the process has a file of that server open.
  static bool InUse(const ServerSettings& settings);

  // Held across the statements of one operation (Begin ... Commit), recursively by its thread.
  std::recursive_mutex& Mutex() { return mu_; }
  // Connects again when the connection was lost (20 when that fails). 0 when connected.
  int16_t Ensure();
  // The number of the connection: moves on with every new one.
  uint64_t Epoch() const { return epoch_; }
  pg_conn* Conn() const { return conn_; }
  const ServerSettings& Settings() const { return settings_; }
  // The server ended the session: the next call outside a write connects again.
  void MarkBroken() { broken_ = true; }
  // Lets go of the connection as if it broke (for the tests of a lost connection).
  void Drop();
  // The server process of this connection (0 when not connected).
  int BackendPid() const;

  // The client transaction running on this session: started by the first file that joins it and
  // ended by the first that ends it; the others then take the same result.
  bool clientActive = false;
  uint64_t clientSerial = 0;
  int16_t clientResult = 0;
  // Ends the client transaction when no file did (one that never joined a file). Its status.
  int16_t FinishClient(bool commit);
  // Writes under way (Begin ... Commit) on the session.
  int writing = 0;

  // A prepared statement of the connection for this text.
  std::string Prepared(const std::string& sql, int params, int16_t* status);

  // Listens for the changes of a file on this connection (once per connection). 0, or the
  // failure's status.
  int16_t Listen(int32_t fileId);
  // True when the connection listens for the file's changes and the notices that arrived so far
  // are drained (no waiting, no round trip); *count is then the file's notices since connecting.
  bool Changes(int32_t fileId, uint64_t* count);

  // One statement sent ahead of need for `owner` (a walk's next batch), while the caller serves
  // what it has. Any other exchange first takes its reply and puts it aside for its owner, each
  // owner's until it takes or drops it. False when it could not be sent (nothing is then
  // pending for `owner`).
  bool SendAhead(const void* owner, const std::string& name, int count, const char* const* values,
                 const int* lengths, const int* formats);
  bool AheadFor(const void* owner) const {
    return (aheadSent_ && aheadOwner_ == owner) || aside_.count(owner) > 0;
  }
  // The reply to `owner`'s statement sent ahead (null when none is pending for it, or the
  // connection failed); the caller owns it.
  pg_result* TakeAhead(const void* owner);
  // Forgets `owner`'s statement sent ahead, if any.
  void DropAhead(const void* owner);
  // A second connection of this session to the same server, for a long walk's batch after next:
  // the server reads two batches at once. Null when it cannot be had (tried again after the
  // session's next new connection).
  PgSession* Reader();

 private:
  explicit PgSession(const ServerSettings& settings) : settings_(settings) {}
  int16_t Open();
  void Forget();
  // Takes the reply of a statement sent ahead off the connection, so that it is free again.
  void SettleAhead();

  std::recursive_mutex mu_;
  ServerSettings settings_;
  pg_conn* conn_ = nullptr;
  int owner_ = 0;  // the process that connected
  bool broken_ = false;
  uint64_t epoch_ = 0;
  std::unordered_map<std::string, std::string> prepared_;  // statement names by text
  std::map<int32_t, uint64_t> notices_;  // per file id listened to on this connection
  static constexpr std::chrono::microseconds kDrainEvery{1000};
  std::chrono::steady_clock::time_point lastDrain_;
  const void* aheadOwner_ = nullptr;         // of the statement sent ahead
  bool aheadSent_ = false;                   // its reply is still on the connection
  std::map<const void*, pg_result*> aside_;  // replies taken off the connection, by owner
  std::shared_ptr<PgSession> reader_;
  uint64_t readerRefused_ = 0;  // the epoch in which the reader could not connect, plus one
};

// Statements and other exchanges with a server that this process has sent (for tests that count
// the round trips of a call).
uint64_t PgRoundTrips();
// Batches of walks read on a session's second connection and served (for tests).
uint64_t PgSecondConnectionBatches();
// While held, the sessions take in no notices: a commit's notice still on its way, for tests.
void PgHoldNoticesForTests(bool hold);

// Record locks of one file as advisory locks of the process's shared session: (file id, 0) for
// the open hold (shared, or exclusive for -4), (file id, position) for a record.
class PgLocks final : public RecordLocks {
 public:
  PgLocks(std::shared_ptr<PgSession> session, int32_t fileId)
      : session_(std::move(session)), fileId_(fileId) {}
  ~PgLocks() override;
  int16_t HoldOpen(bool exclusive) override;
  void ReleaseOpen() override;
  bool OpenElsewhere() override;
  // True when the session's connection was replaced since the locks were taken: they are gone.
  bool Lost() const;
  // Takes the open hold again on the new connection after a loss. 0, or 88 / 20.
  int16_t Renew();

 protected:
  int16_t TakeRecord(uint32_t position) override;
  void DropRecord(uint32_t position) override;
  bool RecordHeldElsewhere(uint32_t position) override;

 private:
  // One boolean answer of a lock function; false also when the call fails.
  bool Ask(const char* sql, int32_t second, int16_t* status);

  std::shared_ptr<PgSession> session_;
  int32_t fileId_;
  bool openHeld_ = false;
  bool openExclusive_ = false;
  uint64_t epoch_ = 0;  // the connection the locks live on
};

// A lock on a file of the server: the workstation process that holds it (pid 0 when its session
// is none of the engine's), its server session, and what it holds.
struct PgHolder {
  int pid = 0;
  std::string host;
  int backend = 0;
  bool open = false;  // the open hold, else a record
  bool exclusive = false;
  uint32_t position = 0;
};

struct PgStoreFactory {
  // Opens the file at the folded path `name` below the data directory. 0, 12 when the catalogue
  // has no such file, 20 when the server is gone, 2 for other failures.
  static int16_t Open(std::shared_ptr<PgSession> session, const std::string& name, bool readOnly,
                      std::unique_ptr<RecordStore>* out, int32_t* fileId);
  // The same file through another session (a client transaction's).
  static std::unique_ptr<RecordStore> Attach(const RecordStore& store,
                                             std::shared_ptr<PgSession> session);
  // Creates the file anew (an existing one is replaced in the same server transaction; 85 while
  // any workstation has it open). 0, or 25 / 20.
  static int16_t Create(std::shared_ptr<PgSession> session, const std::string& name,
                        const StoreMeta& meta, const std::vector<int>& keyNumbers);
  // Deletes the file at the folded path `name` with its tables. 0, 12 when there is none, 85
  // while any workstation has it open, 20 when the server is gone.
  static int16_t Remove(std::shared_ptr<PgSession> session, const std::string& name);
  // Gives the file `name` the folded path `to`. 0, 59 when `to` is taken, else as Remove.
  static int16_t Rename(std::shared_ptr<PgSession> session, const std::string& name,
                        const std::string& to);
  // Each copy (first) takes the folded path of its data file (second), whose file goes, all pairs
  // in one server transaction. A missing data file is no fault. 0, 12 for a missing copy, 85 while
  // any workstation has one of the files open, 20 / 2.
  static int16_t Replace(std::shared_ptr<PgSession> session,
                         const std::vector<std::pair<std::string, std::string>>& pairs);
  // The locks that sessions hold on the file `name`, the open holds first, then the records by
  // position. 0, 12 when there is no such file, 20 / 2.
  static int16_t Holders(std::shared_ptr<PgSession> session, const std::string& name,
                         std::vector<PgHolder>* holders);
  // The files of the catalogue, by folded name, and their key numbers.
  static int16_t List(std::shared_ptr<PgSession> session,
                      std::vector<std::pair<std::string, std::vector<int>>>* files);
  // The key numbers of an open store of this kind (empty for another store).
  static std::vector<int> KeyNumbers(const RecordStore& store);
};

// A file name as the catalogue keeps it: ASCII letters folded to lower case, backslashes as
// slashes.
std::string FoldName(std::string_view name);

}  // namespace btrieve
