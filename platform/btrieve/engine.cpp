#include "engine.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"
#include "commit_log.h"
#include "crash_point.h"
#include "engine_internal.h"
#include "path_resolver.h"

namespace btrieve {
namespace detail {
namespace {

// Position blocks carry this mark, the cursor number and a check word; anything else in a
// position block is a file that is not open.
constexpr uint32_t kBlockMark = 0x57424B43;
constexpr uint32_t kCheckSalt = 0x9E3779B9;

// How long a read with a wait bias waits for another's record lock before it answers 84, so that
// no window hangs on a lock held elsewhere. WERKORA_LOCK_WAIT_MS overrides it.
std::chrono::milliseconds LockWaitLimit() {
  static const std::chrono::milliseconds limit = [] {
    if (const char* v = std::getenv("WERKORA_LOCK_WAIT_MS")) {
      char* end = nullptr;
      const long ms = std::strtol(v, &end, 10);
      if (end != v && *end == '\0' && ms >= 0 && ms <= 600000) return std::chrono::milliseconds(ms);
    }
    return std::chrono::milliseconds(10000);
  }();
  return limit;
}

bool IsReadWithBias(uint16_t op) {
  return (op >= op::kGetEqual && op <= op::kGetLast) || op == op::kGetDirect ||
         op == op::kStepNext || (op >= op::kStepFirst && op <= op::kStepPreviousExtended) ||
         op == op::kFindPercentage;
}

std::string OwnerHash(std::string_view salt, std::string_view owner) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
  EVP_DigestUpdate(ctx, salt.data(), salt.size());
  EVP_DigestUpdate(ctx, owner.data(), owner.size());
  EVP_DigestFinal_ex(ctx, md, &len);
  EVP_MD_CTX_free(ctx);
  return std::string(reinterpret_cast<char*>(md), len);
}

bool EqualTimingSafe(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// A zero-terminated text of at most `max` bytes out of a caller's buffer.
std::string TextOf(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Where a data file lives: a data directory whose engine.ini names a server keeps its files and
// those of its folders below there. For such a file *server is set, `name` is its folded path
// below the data directory, as the server's catalogue knows it, and `canonical` tells it apart
// from every other file of the process.
struct Placement {
  std::unique_ptr<ServerSettings> server;
  std::string name;
  std::string canonical;
};

int16_t PlaceFile(const std::string& hostPath, Placement* out) {
  ServerSettings settings;
  bool found = false;
  std::string below;
  if (int16_t st = FindServerDirectory(hostPath, &settings, &found, &below); st != 0) return st;
  if (!found) return status::kSuccess;
  out->name = FoldName(below);
  out->canonical = "server\n" + settings.Key() + "\n" + out->name;
  out->server = std::make_unique<ServerSettings>(settings);
  return status::kSuccess;
}

// Where the file of a given name is: its host path, its placement and the name that tells it
// apart in the process. `*onDisk`: a file of that name is on disk (in a server's directory that
// is none of the engine's files). 0, or the status of a name that leads to no file.
int16_t Locate(const std::string& given, std::string* path, Placement* place,
               std::string* canonical, bool* onDisk) {
  const int16_t resolved = ResolvePath(given, PathUse::kOpen, path);
  *onDisk = resolved == status::kSuccess;
  // A file on a server has no local file: its place is where a new file would go.
  if (resolved == status::kFileNotFound &&
      ResolvePath(given, PathUse::kCreate, path) != status::kSuccess)
    return resolved;
  if (resolved == status::kSuccess || resolved == status::kFileNotFound)
    if (int16_t st = PlaceFile(*path, place); st != 0) return st;
  if (!place->server && resolved != status::kSuccess) return resolved;
  if (place->server) {
    *canonical = place->canonical;
    return status::kSuccess;
  }
  char* real = ::realpath(path->c_str(), nullptr);
  if (!real) return status::kFileNotFound;
  *canonical = real;
  ::free(real);
  return status::kSuccess;
}

// Finishes a transaction over several local files whose committing process died (commit_log.h):
// completed when its coordinator holds it, else dropped; then its log goes. A file that cannot be
// completed is left as it is, with the log, and named in *failed with its status.
void FinishTransaction(const CommitLog& log, std::map<std::string, int16_t>* failed) {
  bool committed = false;
  if (int16_t st = SqliteStoreFactory::HoldsTransaction(log.coordinator, log.tx, &committed)) {
    (*failed)[log.coordinator] = st;
    for (const CommitLog::Part& p : log.participants) (*failed)[p.path] = st;
    return;
  }
  bool complete = true;
  if (committed)
    for (const CommitLog::Part& p : log.participants)
      if (int16_t st = SqliteStoreFactory::CompleteTransaction(p.path, log.tx, p.changes)) {
        (*failed)[p.path] = st;
        complete = false;
      }
  if (complete)
    for (const std::string& folder : log.Folders()) ::unlink(CommitLogPath(folder, log.tx).c_str());
}

// Before a local file is opened: the unfinished transactions of its folder are finished. 0, or
// the status of this file's part of one when it cannot be completed now.
int16_t FinishTransactionsOf(const std::string& canonical) {
  std::vector<FoundLog> found =
      FindCommitLogs(std::filesystem::path(canonical).parent_path().string(), false);
  std::map<std::string, int16_t> failed;
  for (const FoundLog& f : found)
    if (f.valid) FinishTransaction(f.log, &failed);  // a damaged one: btrutil check shows it
  CloseFound(&found);
  auto it = failed.find(canonical);
  return it == failed.end() ? status::kSuccess : it->second;
}

// Before a local file of `folder` is opened, created, deleted or renamed: a Replace Files whose
// process died there is completed (each copy still there takes its data file's name), and one
// running in another process or thread is waited for. 0; 85 when it runs on past the wait; the
// status of a copy that cannot take its name (the intent stays).
int16_t FinishReplaceIn(const std::string& folder) {
  const auto deadline = std::chrono::steady_clock::now() + LockWaitLimit();
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    FoundIntent found;
    if (!FindReplaceIntent(folder, &found)) return status::kSuccess;
    if (found.held) {
      CloseFound(&found);
      if (std::chrono::steady_clock::now() >= deadline) return status::kFileLocked;
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
      continue;
    }
    // A damaged intent is left alone (it was written whole before any copy moved).
    int16_t st = status::kSuccess;
    if (found.valid) {
      const std::filesystem::path dir(folder);
      for (const auto& [copy, target] : found.pairs) {
        const std::string from = (dir / copy).string();
        if (::access(from.c_str(), F_OK) != 0) continue;  // this pair was done
        if ((st = SqliteStoreFactory::Replace(from, (dir / target).string())) != 0) break;
      }
      if (st == status::kSuccess) st = RemoveFound(&found, SqliteStoreFactory::Durable());
    }
    CloseFound(&found);
    return st;
  }
}

// The same for the folder of a file's host path.
int16_t FinishReplaceOf(const std::string& hostPath) {
  const std::string folder = std::filesystem::path(hostPath).parent_path().string();
  return FinishReplaceIn(folder.empty() ? std::string(".") : folder);
}

// Locate, after a Replace Files that its process left in the file's folder is completed.
int16_t LocateFinished(const std::string& given, std::string* path, Placement* place,
                       std::string* canonical, bool* onDisk) {
  int16_t st = Locate(given, path, place, canonical, onDisk);
  if ((st == status::kSuccess && !place->server) ||
      (st == status::kFileNotFound && !path->empty())) {
    if (int16_t finished = FinishReplaceOf(*path); finished != 0) return finished;
    // The file may have come with a copy that took its name.
    if (st == status::kFileNotFound) st = Locate(given, path, place, canonical, onDisk);
  }
  return st;
}

class State {
 public:
  int16_t Dispatch(Request& r);

 private:
  std::shared_ptr<Cursor> FindCursor(const uint8_t* posBlock);
  std::shared_ptr<ClientState> Client(const ClientKey& key);
  void Release(const std::shared_ptr<Cursor>& c);
  int16_t OnCursor(Cursor& c, Request& r);

  int16_t Open(Request& r);
  int16_t Close(Request& r);
  int16_t Create(Request& r);
  int16_t Stop(Request& r);
  int16_t Version(Request& r);
  int16_t DeleteFile(Request& r);
  int16_t RenameFile(Request& r);
  int16_t ReplaceFiles(Request& r);
  int16_t BeginTransaction(Request& r);
  int16_t EndTransaction(Request& r, bool commit);
  int16_t CommitLocalFiles(std::vector<std::pair<OpenFile*, TransactionStore*>>& files);
  int16_t SetOwner(Cursor& c, Request& r);
  int16_t ClearOwner(Cursor& c, Request& r);
  void SetFileOwner(OpenFile& f, const StoreMeta& meta);

  std::mutex mu_;
  uint32_t nextId_ = 1;
  std::unordered_map<uint32_t, std::shared_ptr<Cursor>> cursors_;
  std::unordered_map<std::string, std::shared_ptr<OpenFile>> files_;
  std::map<ClientKey, std::shared_ptr<ClientState>> clients_;
};

State& TheState() {
  static State* state = new State();  // lives to the end of the process, past static destructors
  return *state;
}

std::shared_ptr<Cursor> State::FindCursor(const uint8_t* posBlock) {
  const uint32_t mark = LoadLE32(posBlock);
  const uint32_t id = LoadLE32(posBlock + 4);
  if (mark != kBlockMark || LoadLE32(posBlock + 8) != (id ^ kCheckSalt)) return nullptr;
  std::lock_guard<std::mutex> lock(mu_);
  auto it = cursors_.find(id);
  return it == cursors_.end() ? nullptr : it->second;
}

std::shared_ptr<ClientState> State::Client(const ClientKey& key) {
  std::lock_guard<std::mutex> lock(mu_);
  auto& slot = clients_[key];
  if (!slot) slot = std::make_shared<ClientState>();
  return slot;
}

int16_t State::Dispatch(Request& r) {
  switch (r.op) {
    case op::kOpen:
      return Open(r);
    case op::kCreate:
      return Create(r);
    case op::kStop:
      return Stop(r);
    case op::kVersion:
      return Version(r);
    case op::kBeginTransaction:
      return BeginTransaction(r);
    case op::kEndTransaction:
      return EndTransaction(r, true);
    case op::kAbortTransaction:
      return EndTransaction(r, false);
    case op::kClose:
      return Close(r);
    case op::kDeleteFile:
      return DeleteFile(r);
    case op::kRenameFile:
      return RenameFile(r);
    case op::kReplaceFiles:
      return ReplaceFiles(r);
    default:
      break;
  }
  if (r.bias != 0 && !IsReadWithBias(r.op)) return status::kInvalidOperation;
  std::shared_ptr<Cursor> c = FindCursor(r.posBlock);
  if (!c) return status::kFileNotOpen;
  const bool wait = r.bias == op::kBiasSingleWait || r.bias == op::kBiasMultiWait;
  const auto deadline = std::chrono::steady_clock::now() + LockWaitLimit();
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int16_t st;
    {
      std::lock_guard<std::mutex> lock(c->file->mu);
      // The server session that held the file's locks was lost and replaced: the locks went with
      // it, so every cursor's lock state is reset and the open hold taken again.
      auto* serverLocks = c->file->server ? static_cast<PgLocks*>(c->file->locks.get()) : nullptr;
      st = serverLocks && serverLocks->Lost() ? serverLocks->Renew() : status::kSuccess;
      if (st == status::kSuccess) st = OnCursor(*c, r);
    }
    // A wait bias waits for another's record lock, and every operation waits for a file that
    // another connection is writing (a transaction); the file is free meanwhile, so that the holder
    // can go on. Failed operations leave the cursor as it was, so the operation simply runs again.
    const bool retry = st == status::kFileLocked || (st == status::kRecordLocked && wait);
    if (!retry || std::chrono::steady_clock::now() >= deadline) return st;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

int16_t State::OnCursor(Cursor& c, Request& r) {
  switch (r.op) {
    case op::kStat:
      return Stat(c, r);
    case op::kInsert:
      return Insert(c, r);
    case op::kUpdate:
      return Update(c, r);
    case op::kDelete:
      return Delete(c, r);
    case op::kGetEqual:
    case op::kGetGreater:
    case op::kGetGreaterOrEqual:
    case op::kGetLess:
    case op::kGetLessOrEqual:
      return GetByKey(c, r);
    case op::kGetNext:
    case op::kGetPrevious:
      return GetRelative(c, r);
    case op::kGetFirst:
    case op::kGetLast:
      return GetEnd(c, r);
    case op::kStepNext:
    case op::kStepFirst:
    case op::kStepLast:
    case op::kStepPrevious:
      return Step(c, r);
    case op::kGetPosition:
      return GetPosition(c, r);
    case op::kGetDirect:
      return GetDirect(c, r);
    case op::kUpdateChunk:
      return UpdateChunk(c, r);
    case op::kGetNextExtended:
    case op::kGetPreviousExtended:
    case op::kStepNextExtended:
    case op::kStepPreviousExtended:
      return Extended(c, r);
    case op::kFindPercentage:
      return FindPercentage(c, r);
    case op::kGetPercentage:
      return GetPercentage(c, r);
    case op::kUnlock:
      return Unlock(c, r);
    case op::kSetOwner:
      return SetOwner(c, r);
    case op::kClearOwner:
      return ClearOwner(c, r);
    default:
      return status::kInvalidOperation;
  }
}

// --- files and clients ---------------------------------------------------------------------

int16_t State::Open(Request& r) {
  const int8_t mode = r.keyNum;
  if (mode != mode::kNormal && mode != mode::kAccelerated && mode != mode::kReadOnly &&
      mode != mode::kVerify && mode != mode::kExclusive)
    return status::kInvalidKeyNumber;
  std::string path, canonical;
  Placement place;
  bool onDisk = false;
  if (int16_t st = LocateFinished(TextOf(r.key, r.keyLen), &path, &place, &canonical, &onDisk);
      st != 0)
    return st;
  // Owner names are significant to 8 bytes, as Set Owner keeps them.
  const std::string owner = TextOf(r.data, std::min<uint32_t>(*r.dataLen, 8));
  const bool exclusive = mode == mode::kExclusive;
  bool readOnly = mode == mode::kReadOnly;
  std::shared_ptr<ClientState> client = Client(r.client);

  std::lock_guard<std::mutex> lock(mu_);
  std::shared_ptr<OpenFile> file;
  if (auto it = files_.find(canonical); it != files_.end()) {
    file = it->second;
    if (file->exclusiveCursors > 0 || (exclusive && file->cursors > 0))
      return status::kIncompatibleMode;
  } else {
    file = std::make_shared<OpenFile>();
    file->path = canonical;
    if (place.server) {
      std::shared_ptr<PgSession> session;
      if (int16_t st = PgSession::Shared(*place.server, &session); st != 0) return st;
      int32_t id = 0;
      if (int16_t st = PgStoreFactory::Open(session, place.name, false, &file->store, &id); st != 0)
        // A local file in a server's directory is none of the engine's files.
        return st == status::kFileNotFound && onDisk ? status::kNotABtrieveFile : st;
      file->locks = std::make_unique<PgLocks>(session, id);
      file->server = std::move(place.server);
      if (int16_t st = file->locks->HoldOpen(exclusive); st != 0) return st;
    } else {
      if (int16_t st = FinishTransactionsOf(canonical); st != 0) return st;
      std::unique_ptr<FileLocks> locks;
      if (int16_t st = FileLocks::Open(canonical, &locks); st != 0) return st;
      file->locks = std::move(locks);
      // Towards other processes: shared, or exclusive for this process's first cursor.
      if (int16_t st = file->locks->HoldOpen(exclusive); st != 0) return st;
      if (int16_t st = SqliteStoreFactory::Open(canonical, false, &file->store); st != 0) return st;
    }
    const StoreMeta& meta = file->store->Meta();
    if (int16_t st = ParseCreateBuffer(meta.createBuffer, &file->spec); st != 0)
      return status::kNotABtrieveFile;
    file->ownerSalt = meta.ownerSalt;
    file->ownerHash = meta.ownerHash;
    file->ownerMode = meta.ownerMode;
  }
  bool ownerGiven = false;
  if (!file->ownerSalt.empty()) {
    ownerGiven = EqualTimingSafe(OwnerHash(file->ownerSalt, owner), file->ownerHash);
    if (!ownerGiven) {
      // Access modes 1 and 3 let a file be read without its owner name.
      if (!(file->ownerMode & 1)) return status::kInvalidOwner;
      readOnly = true;
    }
  }
  auto c = std::make_shared<Cursor>();
  c->id = nextId_++;
  c->file = file;
  c->client = client;
  c->clientKey = r.client;
  c->readOnly = readOnly;
  c->exclusive = exclusive;
  c->ownerGiven = ownerGiven;
  file->cursors++;
  if (exclusive) file->exclusiveCursors++;
  files_[canonical] = file;
  cursors_[c->id] = c;
  std::memset(r.posBlock, 0, kPositionBlockSize);
  StoreLE32(r.posBlock, kBlockMark);
  StoreLE32(r.posBlock + 4, c->id);
  StoreLE32(r.posBlock + 8, c->id ^ kCheckSalt);
  return status::kSuccess;
}

// Drops a cursor and its locks; the file's lock and the engine's table lock are held. The last
// cursor of a file gives up the process's hold on it.
void State::Release(const std::shared_ptr<Cursor>& c) {
  cursors_.erase(c->id);
  OpenFile& f = *c->file;
  f.locks->ReleaseAll(c->id);
  f.cursors--;
  if (c->exclusive) f.exclusiveCursors--;
  if (f.cursors == 0) {
    files_.erase(f.path);
    f.locks->ReleaseOpen();
  }
}

int16_t State::Close(Request& r) {
  std::shared_ptr<Cursor> c = FindCursor(r.posBlock);
  if (!c) return status::kFileNotOpen;
  {
    std::lock_guard<std::mutex> fileLock(
        c->file->mu);  // no operation of another thread is under way
    std::lock_guard<std::mutex> lock(mu_);
    Release(c);
  }
  std::memset(r.posBlock, 0, 12);
  return status::kSuccess;
}

int16_t State::Stop(Request& r) {
  std::vector<std::shared_ptr<Cursor>> mine;
  std::vector<std::shared_ptr<ClientState>> clients;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Stop without a client identifier ends the whole process's session.
    for (auto& [id, c] : cursors_)
      if (r.client.isDefault || c->clientKey == r.client) mine.push_back(c);
    for (auto& [key, client] : clients_)
      if (r.client.isDefault || key == r.client) clients.push_back(client);
  }
  for (auto& client : clients) {
    std::map<OpenFile*, TransactionStore> open;
    {
      std::lock_guard<std::mutex> lock(client->mu);
      open.swap(client->transaction);
      client->inTransaction = false;
    }
    for (auto& [file, t] : open) {
      std::lock_guard<std::mutex> fileLock(file->mu);
      t.store->AbortTransaction();
      t.store.reset();
    }
  }
  for (auto& c : mine) {
    std::lock_guard<std::mutex> fileLock(c->file->mu);
    std::lock_guard<std::mutex> lock(mu_);
    if (cursors_.count(c->id)) Release(c);
  }
  std::lock_guard<std::mutex> lock(mu_);
  for (auto it = clients_.begin(); it != clients_.end();)
    it = r.client.isDefault || it->first == r.client ? clients_.erase(it) : std::next(it);
  return status::kSuccess;
}

int16_t State::Create(Request& r) {
  if (r.keyNum != kCreateReplace && r.keyNum != kCreateNoReplace) return status::kInvalidKeyNumber;
  FileSpec spec;
  const std::string_view buffer(reinterpret_cast<const char*>(r.data), *r.dataLen);
  if (int16_t st = ParseCreateBuffer(buffer, &spec); st != 0) return st;
  std::string path;
  if (int16_t st = ResolvePath(TextOf(r.key, r.keyLen), PathUse::kCreate, &path); st != 0)
    return st;
  Placement place;
  if (int16_t st = PlaceFile(path, &place); st != 0) return st;
  if (!place.server)
    if (int16_t st = FinishReplaceOf(path); st != 0) return st;
  StoreMeta meta;
  meta.createBuffer = spec.createBuffer;
  std::vector<int> numbers;
  for (const KeySpec& k : spec.keys) numbers.push_back(k.number);
  std::lock_guard<std::mutex> lock(mu_);
  if (place.server) {
    if (files_.count(place.canonical)) return status::kFileLocked;
    std::shared_ptr<PgSession> session;
    if (int16_t st = PgSession::Shared(*place.server, &session); st != 0) return st;
    if (r.keyNum == kCreateNoReplace) {
      std::unique_ptr<RecordStore> existing;
      int32_t id = 0;
      const int16_t st = PgStoreFactory::Open(session, place.name, true, &existing, &id);
      if (st == status::kSuccess) return status::kFileAlreadyExists;
      if (st != status::kFileNotFound) return st;
    }
    // Replacing a file that another workstation has open answers 85 (the factory checks).
    return PgStoreFactory::Create(session, place.name, meta, numbers);
  }
  if (::access(path.c_str(), F_OK) == 0) {
    if (r.keyNum == kCreateNoReplace) return status::kFileAlreadyExists;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      const bool inUse = files_.count(real) != 0;
      ::free(real);
      if (inUse) return status::kFileLocked;
    }
    // A file that another process has open is not replaced under it.
    std::unique_ptr<FileLocks> probe;
    if (FileLocks::Open(path, &probe) == 0 && probe->OpenElsewhere()) return status::kFileLocked;
  }
  return SqliteStoreFactory::Create(path, meta, numbers);
}

// A local data file held exclusively in *locks, for as long as they are kept: no process opens it
// meanwhile. 85 while any process has it open, 30 for none of the engine's files. It is opened for
// writing and closed first, as its last user: what its journal held is in the file then.
int16_t HoldAlone(const std::string& canonical, std::unique_ptr<FileLocks>* locks) {
  if (int16_t st = FileLocks::Open(canonical, locks); st != 0) return st;
  if (int16_t st = (*locks)->HoldOpen(true); st != 0)
    return st == status::kIncompatibleMode ? status::kFileLocked : st;
  std::unique_ptr<RecordStore> store;
  return SqliteStoreFactory::Open(canonical, false, &store);
}

int16_t State::DeleteFile(Request& r) {
  std::string path, canonical;
  Placement place;
  bool onDisk = false;
  if (int16_t st = LocateFinished(TextOf(r.key, r.keyLen), &path, &place, &canonical, &onDisk);
      st != 0)
    return st;
  std::lock_guard<std::mutex> lock(mu_);
  if (files_.count(canonical)) return status::kFileLocked;
  if (place.server) {
    std::shared_ptr<PgSession> session;
    if (int16_t st = PgSession::Shared(*place.server, &session); st != 0) return st;
    // A file another workstation has open answers 85 (the factory checks).
    const int16_t st = PgStoreFactory::Remove(session, place.name);
    return st == status::kFileNotFound && onDisk ? status::kNotABtrieveFile : st;
  }
  std::unique_ptr<FileLocks> locks;
  if (int16_t st = HoldAlone(canonical, &locks); st != 0) return st;
  return SqliteStoreFactory::Remove(canonical);
}

int16_t State::RenameFile(Request& r) {
  std::string path, canonical;
  Placement place;
  bool onDisk = false;
  if (int16_t st = LocateFinished(TextOf(r.key, r.keyLen), &path, &place, &canonical, &onDisk);
      st != 0)
    return st;
  const std::string given = TextOf(r.data, std::min<uint32_t>(*r.dataLen, kMaxKeyLength));
  std::string target;
  if (given.empty()) return status::kInvalidFileName;
  const int16_t found = ResolvePath(given, PathUse::kOpen, &target);
  if (found != status::kSuccess && found != status::kFileNotFound) return found;
  const bool targetOnDisk = found == status::kSuccess;
  if (!targetOnDisk)
    if (int16_t st = ResolvePath(given, PathUse::kCreate, &target); st != 0) return st;
  Placement to;
  if (int16_t st = PlaceFile(target, &to); st != 0) return st;
  if (!place.server != !to.server || (place.server && place.server->Key() != to.server->Key()))
    return status::kInvalidOperation;
  std::lock_guard<std::mutex> lock(mu_);
  if (files_.count(canonical)) return status::kFileLocked;
  if (place.server) {
    std::shared_ptr<PgSession> session;
    if (int16_t st = PgSession::Shared(*place.server, &session); st != 0) return st;
    const int16_t st = PgStoreFactory::Rename(session, place.name, to.name);
    return st == status::kFileNotFound && onDisk ? status::kNotABtrieveFile : st;
  }
  if (targetOnDisk) {
    // Another spelling of the same file is no other file.
    char* real = ::realpath(target.c_str(), nullptr);
    const bool same = real && canonical == real;
    ::free(real);
    return same ? status::kSuccess : status::kFileAlreadyExists;
  }
  std::unique_ptr<FileLocks> locks;
  if (int16_t st = HoldAlone(canonical, &locks); st != 0) return st;
  return SqliteStoreFactory::Rename(canonical, target);
}

int16_t State::ReplaceFiles(Request& r) {
  const std::string_view buffer(reinterpret_cast<const char*>(r.data), *r.dataLen);
  if (buffer.empty() || buffer.back() != '\0') return status::kDataBufferLength;
  std::vector<std::string> names;
  for (size_t at = 0; at < buffer.size();) {
    const size_t end = buffer.find('\0', at);
    if (end == at) return status::kInvalidFileName;
    names.emplace_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  if (names.size() % 2 != 0) return status::kDataBufferLength;
  // Each pair's copy (it must be there) and data file (it may be missing), resolved as Open and
  // Create would; all of one folder of one store.
  struct Pair {
    std::string copy, target;          // canonical
    std::string copyName, targetName;  // the server's folded names
    bool targetExists = false;
  };
  std::vector<Pair> pairs;
  std::unique_ptr<ServerSettings> server;
  std::string folder;
  std::set<std::string> seen;
  bool copyOnDisk = false;  // in a server's folder: none of the engine's files
  for (size_t i = 0; i < names.size(); i += 2) {
    Pair p;
    std::string path;
    Placement place;
    bool onDisk = false;
    if (int16_t st = LocateFinished(names[i], &path, &place, &p.copy, &onDisk); st != 0) return st;
    copyOnDisk = copyOnDisk || onDisk;
    std::string target;
    const int16_t found = ResolvePath(names[i + 1], PathUse::kOpen, &target);
    if (found != status::kSuccess && found != status::kFileNotFound) return found;
    p.targetExists = found == status::kSuccess;
    if (!p.targetExists)
      if (int16_t st = ResolvePath(names[i + 1], PathUse::kCreate, &target); st != 0) return st;
    Placement to;
    if (int16_t st = PlaceFile(target, &to); st != 0) return st;
    if (!place.server != !to.server || (place.server && place.server->Key() != to.server->Key()))
      return status::kInvalidOperation;
    std::string dir;
    if (place.server) {
      p.copyName = place.name;
      p.targetName = to.name;
      p.target = to.canonical;
      const std::string a = std::filesystem::path(place.name).parent_path().string();
      if (a != std::filesystem::path(to.name).parent_path().string())
        return status::kInvalidOperation;
      dir = place.server->Key() + "\n" + a;
      if (!server) server = std::move(place.server);
    } else {
      // A missing data file is known by its folder's real path and its own name.
      const std::filesystem::path t(target);
      char* real = ::realpath(p.targetExists ? target.c_str() : t.parent_path().c_str(), nullptr);
      if (!real) return status::kDirectoryError;
      p.target = p.targetExists ? std::string(real)
                                : (std::filesystem::path(real) / t.filename()).string();
      ::free(real);
      dir = std::filesystem::path(p.copy).parent_path().string();
      if (dir != std::filesystem::path(p.target).parent_path().string())
        return status::kInvalidOperation;
    }
    if (folder.empty()) folder = dir;
    if (dir != folder) return status::kInvalidOperation;
    if (!seen.insert(p.copy).second || !seen.insert(p.target).second)
      return status::kInvalidFileName;
    pairs.push_back(std::move(p));
  }

  std::lock_guard<std::mutex> lock(mu_);
  for (const Pair& p : pairs)
    if (files_.count(p.copy) || files_.count(p.target)) return status::kFileLocked;
  if (server) {
    std::shared_ptr<PgSession> session;
    if (int16_t st = PgSession::Shared(*server, &session); st != 0) return st;
    std::vector<std::pair<std::string, std::string>> named;
    for (const Pair& p : pairs) named.emplace_back(p.copyName, p.targetName);
    // A file another workstation has open answers 85 (the factory checks).
    const int16_t st = PgStoreFactory::Replace(session, named);
    return st == status::kFileNotFound && copyOnDisk ? status::kNotABtrieveFile : st;
  }
  // Every file held alone to the end: no process opens one meanwhile.
  std::vector<std::unique_ptr<FileLocks>> held;
  for (const Pair& p : pairs)
    for (const std::string* file : {&p.copy, &p.target}) {
      if (file == &p.target && !p.targetExists) continue;
      // A transaction a dead process left unfinished in a file is finished before it moves.
      if (int16_t st = FinishTransactionsOf(*file); st != 0) return st;
      held.emplace_back();
      if (int16_t st = HoldAlone(*file, &held.back()); st != 0) return st;
    }
  const bool sync = SqliteStoreFactory::Durable();
  ReplacePairs intent;
  for (const Pair& p : pairs)
    intent.emplace_back(std::filesystem::path(p.copy).filename().string(),
                        std::filesystem::path(p.target).filename().string());
  ReplaceIntentWriter writer;
  if (int16_t st = writer.Write(folder, intent, sync); st != 0) return st;
  CrashPoint("replace-intent-written");
  for (size_t i = 0; i < pairs.size(); ++i) {
    // A failure leaves the intent in place: the next open of a file of the folder completes it.
    if (int16_t st = SqliteStoreFactory::Replace(pairs[i].copy, pairs[i].target); st != 0)
      return st;
    if (i == 0) CrashPoint("replace-first-rename");
  }
  CrashPoint("replace-before-intent-removed");
  return writer.Remove(sync);
}

int16_t State::Version(Request& r) {
  // Client, requester and engine, each {major, minor, product}.
  uint8_t answer[15];
  for (int i = 0; i < 3; ++i) {
    StoreLE16(answer + 5 * i, 9);
    StoreLE16(answer + 5 * i + 2, 5);
    answer[5 * i + 4] = 'L';
  }
  if (*r.dataLen < 5) return status::kDataBufferLength;
  const uint32_t n = *r.dataLen < sizeof answer ? *r.dataLen / 5 * 5 : sizeof answer;
  std::memcpy(r.data, answer, n);
  *r.dataLen = n;
  return status::kSuccess;
}

int16_t State::BeginTransaction(Request& r) {
  std::shared_ptr<ClientState> client = Client(r.client);
  std::lock_guard<std::mutex> lock(client->mu);
  if (client->inTransaction) return status::kTransactionActive;
  // Files join the transaction when the client first changes them.
  client->inTransaction = true;
  return status::kSuccess;
}

int16_t State::EndTransaction(Request& r, bool commit) {
  std::shared_ptr<ClientState> client = Client(r.client);
  std::map<OpenFile*, TransactionStore> open;
  {
    std::lock_guard<std::mutex> lock(client->mu);
    if (!client->inTransaction) return status::kNoTransaction;
    open.swap(client->transaction);
    client->inTransaction = false;
  }
  int16_t result = status::kSuccess;
  // Local files commit as one when there are several (commit_log.h); the rest one by one.
  std::vector<std::pair<OpenFile*, TransactionStore*>> local;
  for (auto& [file, t] : open)
    if (!file->server) local.emplace_back(file, &t);
  const bool together = commit && local.size() > 1 && JointCommit();
  if (together) {
    std::sort(local.begin(), local.end(),
              [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    result = CommitLocalFiles(local);
  }
  for (auto& [file, t] : open) {
    std::lock_guard<std::mutex> fileLock(file->mu);
    if (!together || file->server) {
      const int16_t st = commit ? t.store->EndTransaction() : t.store->AbortTransaction();
      if (result == status::kSuccess) result = st;
    }
    // A server store belongs to the client's session; only local ones are kept for the next.
    if (!file->spare && !file->server) file->spare = std::move(t.store);
    t.store.reset();
  }
  // A server transaction that no file joined in the end (its first change waited in vain); the
  // client's sessions of servers whose files are all closed go.
  std::lock_guard<std::mutex> lock(client->mu);
  for (auto it = client->servers.begin(); it != client->servers.end();) {
    const int16_t st = it->second->FinishClient(commit);
    if (commit && result == status::kSuccess) result = st;
    it = PgSession::InUse(it->second->Settings()) ? std::next(it) : client->servers.erase(it);
  }
  return result;
}

// The commit of several local files, the first of them the coordinator: each prepared (its
// marker, a participant's recorded changes), the log written and synced, the coordinator committed
// (the commit point), then the participants, then the log removed. Before the commit point a
// failure aborts every file; after it a participant that fails is completed from the log at once,
// and failing that at the next open of a file of its folder (the answer is then the failure's
// status). Each file is left out of its transaction here; the caller only keeps the connections.
int16_t State::CommitLocalFiles(std::vector<std::pair<OpenFile*, TransactionStore*>>& files) {
  int step = 0;
  auto fault = [&step](bool writes) { return CommitFaultAt(step++, writes); };
  auto abortAll = [&files] {
    for (auto& [file, t] : files) {
      std::lock_guard<std::mutex> fileLock(file->mu);
      if (t->store->InTransaction()) t->store->AbortTransaction();
    }
  };
  CommitLog log;
  log.tx = NewTransactionName();
  log.coordinator = files[0].first->path;
  for (size_t i = 0; i < files.size(); ++i) {
    auto& [file, t] = files[i];
    std::string changes;
    int16_t st = fault(true);
    if (st == 0) {
      std::lock_guard<std::mutex> fileLock(file->mu);
      st = t->store->PrepareCommit(log.tx, &changes);
    }
    if (st != 0) {
      abortAll();
      return st;
    }
    if (i > 0) log.participants.push_back({file->path, std::move(changes)});
  }
  CommitLogWriter writer;
  const bool sync = SqliteStoreFactory::Durable();
  int16_t st = fault(true);
  if (st == 0) st = writer.Write(log, sync, [&] { return fault(true); });
  if (st == 0) st = fault(true);
  if (st == 0) {
    std::lock_guard<std::mutex> fileLock(files[0].first->mu);
    st = files[0].second->store->CommitPrepared();
  }
  if (st != 0) {
    abortAll();
    writer.Remove();
    return st;
  }
  int16_t result = status::kSuccess;
  for (size_t i = 1; i < files.size(); ++i) {
    auto& [file, t] = files[i];
    const int faultStep = step;
    st = fault(true);
    std::lock_guard<std::mutex> fileLock(file->mu);
    if (st == 0) st = t->store->CommitPrepared();
    if (st == 0) continue;
    if (t->store->InTransaction()) t->store->AbortTransaction();
    const CommitLog::Part& part = log.participants[i - 1];
    st = CommitFaultAt(faultStep, true);
    if (st == 0) st = SqliteStoreFactory::CompleteTransaction(part.path, log.tx, part.changes);
    if (st != 0 && result == status::kSuccess) result = st;
  }
  // With a file left to complete the log stays for the next open.
  if (result != status::kSuccess) return result;
  fault(false);
  writer.Remove();
  fault(false);
  return status::kSuccess;
}

int16_t State::SetOwner(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  OpenFile& f = *c.file;
  if (!f.store->Meta().ownerSalt.empty()) return status::kOwnerAlreadySet;
  const std::string owner = TextOf(r.data, std::min<uint32_t>(*r.dataLen, 8));
  const std::string again = TextOf(r.key, std::min<uint8_t>(r.keyLen, 8));
  if (owner.empty() || owner != again) return status::kInvalidOwner;
  if (r.keyNum < 0 || r.keyNum > 3) return status::kInvalidOperation;
  StoreMeta meta = f.store->Meta();
  meta.ownerSalt.resize(16);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(meta.ownerSalt.data()), 16) != 1)
    return status::kIoError;
  meta.ownerHash = OwnerHash(meta.ownerSalt, owner);
  meta.ownerMode = static_cast<uint8_t>(r.keyNum);
  int16_t st = f.store->Begin();
  if (st == 0) st = f.store->WriteMeta(meta);
  st = st == 0 ? f.store->Commit() : (f.store->Rollback(), st);
  if (st == 0) {
    c.ownerGiven = true;
    SetFileOwner(f, meta);
  }
  return st;
}

int16_t State::ClearOwner(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  OpenFile& f = *c.file;
  if (f.store->Meta().ownerSalt.empty()) return status::kSuccess;
  if (!c.ownerGiven) return status::kInvalidOwner;
  StoreMeta meta = f.store->Meta();
  meta.ownerSalt.clear();
  meta.ownerHash.clear();
  meta.ownerMode = 0;
  int16_t st = f.store->Begin();
  if (st == 0) st = f.store->WriteMeta(meta);
  st = st == 0 ? f.store->Commit() : (f.store->Rollback(), st);
  if (st == 0) SetFileOwner(f, meta);
  return st;
}

void State::SetFileOwner(OpenFile& f, const StoreMeta& meta) {
  std::lock_guard<std::mutex> lock(mu_);
  f.ownerSalt = meta.ownerSalt;
  f.ownerHash = meta.ownerHash;
  f.ownerMode = meta.ownerMode;
}

}  // namespace

RecordStore* StoreFor(Cursor& c, bool write, int16_t* status) {
  ClientState& client = *c.client;
  std::lock_guard<std::mutex> lock(client.mu);
  if (!client.inTransaction) return c.file->store.get();
  auto it = client.transaction.find(c.file.get());
  if (it != client.transaction.end()) return it->second.store.get();
  if (!write) return c.file->store.get();
  // The client's first change of this file in its transaction: a connection of its own, which
  // holds the file's write lock until the transaction ends.
  TransactionStore t;
  t.file = c.file;
  t.order = static_cast<int>(client.transaction.size());
  // A local file that joins after another records its changes, for the commit log.
  bool participant = false;
  if (!c.file->server && JointCommit())
    for (const auto& [file, other] : client.transaction) participant = participant || !file->server;
  if (c.file->server) {
    std::shared_ptr<PgSession>& session = client.servers[c.file->server->Key()];
    if (!session)
      if (int16_t st = PgSession::Connect(*c.file->server, &session); st != 0) {
        client.servers.erase(c.file->server->Key());
        *status = st;
        return nullptr;
      }
    t.store = PgStoreFactory::Attach(*c.file->store, session);
  } else if (c.file->spare) {
    t.store = std::move(c.file->spare);
  } else if (int16_t st = SqliteStoreFactory::Open(c.file->path, false, &t.store); st != 0) {
    *status = st;
    return nullptr;
  }
  if (int16_t st = t.store->BeginTransaction(); st != 0) {
    *status = st;
    return nullptr;
  }
  if (participant)
    if (int16_t st = t.store->RecordChanges(); st != 0) {
      t.store->AbortTransaction();
      *status = st;
      return nullptr;
    }
  RecordStore* store = t.store.get();
  client.transaction.emplace(c.file.get(), std::move(t));
  return store;
}

}  // namespace detail

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

int16_t Engine::Call(uint16_t operation, void* positionBlock, void* dataBuffer,
                     uint32_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t keyNumber,
                     const void* clientId) {
  if (!positionBlock || !dataLength || (*dataLength > 0 && !dataBuffer) || !keyBuffer)
    return status::kInvalidOperation;
  detail::Request r;
  // Begin Transaction comes as 19 (exclusive) or 1019 (concurrent), either with a lock bias.
  if (operation % 100 == op::kBeginTransaction && operation >= 1000) operation -= 1000;
  r.op = operation % 100;
  r.bias = operation - r.op;
  if (r.bias > op::kBiasMultiNoWait) return status::kInvalidOperation;
  if (r.op == op::kBeginTransaction) r.bias = 0;
  r.posBlock = static_cast<uint8_t*>(positionBlock);
  r.data = static_cast<uint8_t*>(dataBuffer);
  r.dataLen = dataLength;
  r.key = static_cast<uint8_t*>(keyBuffer);
  r.keyLen = keyLength;
  r.keyNum = keyNumber;
  if (clientId) {
    const auto* id = static_cast<const uint8_t*>(clientId);
    r.client.isDefault = false;
    r.client.app[0] = id[12];
    r.client.app[1] = id[13];
    r.client.number = LoadLE16(id + 14);
  }
  static uint8_t empty = 0;
  if (!r.data) r.data = &empty;  // a zero-length buffer
  return detail::TheState().Dispatch(r);
}

}  // namespace btrieve
