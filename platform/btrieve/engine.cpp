#include "engine.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"
#include "file_spec.h"
#include "key_codec.h"
#include "path_resolver.h"
#include "record_store.h"

namespace btrieve {
namespace {

// Position blocks carry this mark, the cursor number and a check word; anything else in a
// position block is a file that is not open.
constexpr uint32_t kBlockMark = 0x57424B43;  // "CKBW"
constexpr uint32_t kCheckSalt = 0x9E3779B9;
constexpr uint32_t kAfterAll = 0xFFFFFFFF;  // a position above every record's

struct ClientKey {
  bool isDefault = true;
  uint8_t app[2] = {0, 0};
  uint16_t number = 0;
  bool operator==(const ClientKey& o) const {
    return isDefault == o.isDefault && app[0] == o.app[0] && app[1] == o.app[1] &&
           number == o.number;
  }
};

struct OpenFile {
  std::string path;
  std::mutex mu;  // one operation at a time on the store
  std::unique_ptr<RecordStore> store;
  FileSpec spec;
  // Guarded by the engine's lock: the owner as the file's meta data holds it, and the use counts.
  std::string ownerSalt, ownerHash;
  uint8_t ownerMode = 0;
  int cursors = 0;
  int exclusiveCursors = 0;
};

enum class Place { kNone, kOnRecord, kBetween };

struct Cursor {
  uint32_t id = 0;
  std::shared_ptr<OpenFile> file;
  ClientKey client;
  bool readOnly = false;
  bool exclusive = false;
  bool ownerGiven = false;
  // Currency, guarded by file->mu. `record` is the current record's image (also after it was
  // deleted, so that the next move finds its neighbours); `encodedKey` is its key for `keyNumber`.
  Place place = Place::kNone;
  uint32_t position = 0;
  std::string record;
  int keyNumber = -1;
  std::string encodedKey;
};

struct Request {
  uint16_t op = 0;
  uint16_t bias = 0;
  uint8_t* posBlock = nullptr;
  uint8_t* data = nullptr;
  uint32_t* dataLen = nullptr;
  uint8_t* key = nullptr;
  uint8_t keyLen = 0;
  int8_t keyNum = 0;
  ClientKey client;
};

class State {
 public:
  int16_t Dispatch(Request& r);

 private:
  std::shared_ptr<Cursor> FindCursor(const uint8_t* posBlock);
  void Release(const std::shared_ptr<Cursor>& c);

  int16_t Open(Request& r);
  int16_t Close(Request& r);
  int16_t Create(Request& r);
  int16_t Stop(Request& r);
  int16_t Version(Request& r);

  // Operations on an open cursor; the file lock is held.
  int16_t Stat(Cursor& c, Request& r);
  int16_t Insert(Cursor& c, Request& r);
  int16_t Update(Cursor& c, Request& r);
  int16_t Delete(Cursor& c, Request& r);
  int16_t GetByKey(Cursor& c, Request& r);
  int16_t GetRelative(Cursor& c, Request& r);
  int16_t GetEnd(Cursor& c, Request& r);
  int16_t Step(Cursor& c, Request& r);
  int16_t GetPosition(Cursor& c, Request& r);
  int16_t GetDirect(Cursor& c, Request& r);
  int16_t FindPercentage(Cursor& c, Request& r);
  int16_t GetPercentage(Cursor& c, Request& r);
  int16_t SetOwner(Cursor& c, Request& r);
  void SetFileOwner(OpenFile& f, const StoreMeta& meta);
  int16_t ClearOwner(Cursor& c, Request& r);

  std::mutex mu_;
  uint32_t nextId_ = 1;
  std::unordered_map<uint32_t, std::shared_ptr<Cursor>> cursors_;
  std::unordered_map<std::string, std::shared_ptr<OpenFile>> files_;
};

State& TheState() {
  static State* state = new State();  // lives to the end of the process, past static destructors
  return *state;
}

// --- small helpers -------------------------------------------------------------------------

bool IsReadWithBias(uint16_t op) {
  return (op >= op::kGetEqual && op <= op::kGetLast) || op == op::kGetDirect ||
         op == op::kStepNext || (op >= op::kStepFirst && op <= op::kStepPreviousExtended) ||
         op == op::kFindPercentage;
}

// Copies a record into the caller's data buffer: all of it, or as much as fits with 22.
int16_t CopyOut(const Request& r, std::string_view record) {
  const uint32_t room = *r.dataLen;
  const uint32_t n = record.size() < room ? static_cast<uint32_t>(record.size()) : room;
  if (n) std::memcpy(r.data, record.data(), n);
  *r.dataLen = n;
  return record.size() > room ? status::kDataBufferLength : status::kSuccess;
}

// Writes the record's key value for `key` into the caller's key buffer.
void PutKey(const Request& r, const KeySpec& key, std::string_view record) {
  std::string raw;
  if (ExtractKey(key, record, &raw) && raw.size() <= r.keyLen)
    std::memcpy(r.key, raw.data(), raw.size());
}

// Encoded key of a record, empty when the record is left out of the key's index.
bool EncodeRecordKey(const FileSpec& spec, const KeySpec& key, std::string_view record,
                     std::string* encoded) {
  std::string raw;
  if (!ExtractKey(key, record, &raw)) return false;
  if (IsNullKey(key, reinterpret_cast<const uint8_t*>(raw.data()))) return false;
  *encoded = EncodeKey(key, spec, reinterpret_cast<const uint8_t*>(raw.data()));
  return true;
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

// A zero-terminated text of at most `max` bytes out of a caller's buffer.
std::string TextOf(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

bool EqualTimingSafe(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Sets the cursor onto a record that a read reached on `keyNumber` (-1: physical order).
void Land(Cursor& c, uint32_t position, std::string&& record, int keyNumber,
          std::string&& encodedKey) {
  c.place = Place::kOnRecord;
  c.position = position;
  c.record = std::move(record);
  c.keyNumber = keyNumber;
  c.encodedKey = std::move(encodedKey);
}

// The encoded key of a record, whether or not the index holds it (null keys).
std::string EncodeAnyKey(const FileSpec& spec, const KeySpec& key, std::string_view record) {
  std::string raw;
  if (!ExtractKey(key, record, &raw)) return std::string();
  return EncodeKey(key, spec, reinterpret_cast<const uint8_t*>(raw.data()));
}

// The reference point of the cursor on `key`: its record's key, whether or not the record
// still exists, so that moves from a deleted record reach its neighbours.
std::string ReferenceKey(const Cursor& c, const KeySpec& key) {
  if (c.keyNumber == key.number) return c.encodedKey;
  return EncodeAnyKey(c.file->spec, key, c.record);
}

// A read on a key: checks the key number and that the key buffer can take the key.
int16_t CheckKeyRead(const Cursor& c, const Request& r, const KeySpec** key) {
  *key = c.file->spec.Key(r.keyNum);
  if (*key == nullptr) return status::kInvalidKeyNumber;
  if (r.keyLen < (*key)->Length()) return status::kKeyBufferTooShort;
  return status::kSuccess;
}

// Reads the record an index entry points to and lands on it.
int16_t FinishKeyRead(Cursor& c, const Request& r, const KeySpec& key, IndexEntry&& entry,
                      std::string&& record) {
  const int16_t st = CopyOut(r, record);
  PutKey(r, key, record);
  Land(c, entry.position, std::move(record), key.number, std::move(entry.key));
  return st;
}

// Checks the length of a record that a caller writes and gives the record's bytes.
int16_t RecordFromCaller(const FileSpec& spec, const Request& r, std::string* record) {
  const uint32_t len = *r.dataLen;
  if (len < spec.recordLength) return status::kDataBufferLength;
  // A fixed-length file keeps exactly its record length; bytes beyond it are no part of a record.
  const uint32_t keep = spec.VarRecs() ? len : spec.recordLength;
  record->assign(reinterpret_cast<const char*>(r.data), keep);
  return status::kSuccess;
}

int64_t LoadSigned(const uint8_t* p, int len) {
  uint64_t v = 0;
  for (int i = len - 1; i >= 0; --i) v = (v << 8) | p[i];
  if (len < 8 && (v >> (8 * len - 1)) & 1) v |= ~uint64_t{0} << (8 * len);
  return static_cast<int64_t>(v);
}

void StoreSigned(uint8_t* p, int len, int64_t value) {
  uint64_t v = static_cast<uint64_t>(value);
  for (int i = 0; i < len; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Gives autoincrement keys holding 0 the value after the highest one in their index.
int16_t AssignAutoIncrement(OpenFile& f, std::string* record) {
  for (const KeySpec& key : f.spec.keys) {
    const SegmentSpec* seg = key.AutoIncrementSegment();
    if (!seg) continue;
    auto* p = reinterpret_cast<uint8_t*>(record->data()) + seg->position - 1;
    if (LoadSigned(p, seg->length) != 0) continue;
    IndexEntry top;
    std::string topRecord;
    const SeekMode mode = (seg->flags & keyflag::kDescending) ? SeekMode::kFirst : SeekMode::kLast;
    int64_t highest = 0;
    const int16_t st = f.store->IndexSeek(key.number, mode, {}, 0, &top, &topRecord);
    if (st == status::kSuccess) {
      if (topRecord.size() < size_t(seg->position - 1 + seg->length)) return status::kIoError;
      highest = LoadSigned(reinterpret_cast<const uint8_t*>(topRecord.data()) + seg->position - 1,
                           seg->length);
    } else if (st != status::kEndOfFile) {
      return st;
    }
    const int64_t limit = seg->length >= 8 ? INT64_MAX : (int64_t{1} << (8 * seg->length - 1)) - 1;
    if (highest >= limit) return status::kDuplicateKey;
    StoreSigned(p, seg->length, highest < 0 ? 1 : highest + 1);
  }
  return status::kSuccess;
}

// Runs `body` inside one store transaction: committed when it answers 0, rolled back otherwise.
template <class Body>
int16_t InTransaction(RecordStore& store, Body&& body) {
  if (int16_t st = store.Begin(); st != 0) return st;
  int16_t st = body();
  if (st == status::kSuccess) {
    st = store.Commit();
    if (st != status::kSuccess) store.Rollback();
  } else {
    store.Rollback();
  }
  return st;
}

// --- dispatch ------------------------------------------------------------------------------

std::shared_ptr<Cursor> State::FindCursor(const uint8_t* posBlock) {
  const uint32_t mark = LoadLE32(posBlock);
  const uint32_t id = LoadLE32(posBlock + 4);
  if (mark != kBlockMark || LoadLE32(posBlock + 8) != (id ^ kCheckSalt)) return nullptr;
  std::lock_guard<std::mutex> lock(mu_);
  auto it = cursors_.find(id);
  return it == cursors_.end() ? nullptr : it->second;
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
      return status::kInvalidOperation;  // the suite runs without transactions
    case op::kEndTransaction:
    case op::kAbortTransaction:
      return status::kNoTransaction;
    case op::kClose:
      return Close(r);
    default:
      break;
  }
  if (r.bias != 0 && !IsReadWithBias(r.op)) return status::kInvalidOperation;
  std::shared_ptr<Cursor> c = FindCursor(r.posBlock);
  if (!c) return status::kFileNotOpen;
  std::lock_guard<std::mutex> lock(c->file->mu);
  switch (r.op) {
    case op::kStat:
      return Stat(*c, r);
    case op::kInsert:
      return Insert(*c, r);
    case op::kUpdate:
      return Update(*c, r);
    case op::kDelete:
      return Delete(*c, r);
    case op::kGetEqual:
    case op::kGetGreater:
    case op::kGetGreaterOrEqual:
    case op::kGetLess:
    case op::kGetLessOrEqual:
      return GetByKey(*c, r);
    case op::kGetNext:
    case op::kGetPrevious:
      return GetRelative(*c, r);
    case op::kGetFirst:
    case op::kGetLast:
      return GetEnd(*c, r);
    case op::kStepNext:
    case op::kStepFirst:
    case op::kStepLast:
    case op::kStepPrevious:
      return Step(*c, r);
    case op::kGetPosition:
      return GetPosition(*c, r);
    case op::kGetDirect:
      return GetDirect(*c, r);
    case op::kFindPercentage:
      return FindPercentage(*c, r);
    case op::kGetPercentage:
      return GetPercentage(*c, r);
    case op::kSetOwner:
      return SetOwner(*c, r);
    case op::kClearOwner:
      return ClearOwner(*c, r);
    default:
      return status::kInvalidOperation;
  }
}

// --- files and clients ---------------------------------------------------------------------

int16_t State::Open(Request& r) {
  int8_t mode = r.keyNum;
  if (mode != mode::kNormal && mode != mode::kAccelerated && mode != mode::kReadOnly &&
      mode != mode::kVerify && mode != mode::kExclusive)
    return status::kInvalidKeyNumber;
  std::string path;
  if (int16_t st = ResolvePath(TextOf(r.key, r.keyLen), PathUse::kOpen, &path); st != 0) return st;
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return status::kFileNotFound;
  std::string canonical(real);
  ::free(real);
  const std::string owner = TextOf(r.data, *r.dataLen);
  const bool exclusive = mode == mode::kExclusive;
  bool readOnly = mode == mode::kReadOnly;

  std::lock_guard<std::mutex> lock(mu_);
  std::shared_ptr<OpenFile> file;
  if (auto it = files_.find(canonical); it != files_.end()) {
    file = it->second;
    if (file->exclusiveCursors > 0 || (exclusive && file->cursors > 0))
      return status::kIncompatibleMode;
  } else {
    file = std::make_shared<OpenFile>();
    file->path = canonical;
    if (int16_t st = SqliteStoreFactory::Open(canonical, false, &file->store); st != 0) return st;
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
  c->client = r.client;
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

// Drops a cursor; the engine lock is held. The last cursor of a file closes its store.
void State::Release(const std::shared_ptr<Cursor>& c) {
  cursors_.erase(c->id);
  OpenFile& f = *c->file;
  f.cursors--;
  if (c->exclusive) f.exclusiveCursors--;
  if (f.cursors == 0) files_.erase(f.path);
}

int16_t State::Close(Request& r) {
  std::shared_ptr<Cursor> c = FindCursor(r.posBlock);
  if (!c) return status::kFileNotOpen;
  {
    std::lock_guard<std::mutex> fileLock(c->file->mu);  // no operation of another thread is under way
    std::lock_guard<std::mutex> lock(mu_);
    Release(c);
  }
  std::memset(r.posBlock, 0, 12);
  return status::kSuccess;
}

int16_t State::Stop(Request& r) {
  std::vector<std::shared_ptr<Cursor>> mine;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& [id, c] : cursors_)
      // Stop without a client identifier ends the whole process's session.
      if (r.client.isDefault || c->client == r.client) mine.push_back(c);
  }
  for (auto& c : mine) {
    std::lock_guard<std::mutex> fileLock(c->file->mu);
    std::lock_guard<std::mutex> lock(mu_);
    if (cursors_.count(c->id)) Release(c);
  }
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
  std::lock_guard<std::mutex> lock(mu_);
  if (::access(path.c_str(), F_OK) == 0) {
    if (r.keyNum == kCreateNoReplace) return status::kFileAlreadyExists;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      const bool inUse = files_.count(real) != 0;
      ::free(real);
      if (inUse) return status::kFileLocked;
    }
  }
  StoreMeta meta;
  meta.createBuffer = spec.createBuffer;
  std::vector<int> numbers;
  for (const KeySpec& k : spec.keys) numbers.push_back(k.number);
  return SqliteStoreFactory::Create(path, meta, numbers);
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

// --- cursor operations ---------------------------------------------------------------------

int16_t State::Stat(Cursor& c, Request& r) {
  const std::string answer = BuildStatAnswer(c.file->spec, c.file->store->RecordCount());
  return CopyOut(r, answer);
}

int16_t State::Insert(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  OpenFile& f = *c.file;
  const KeySpec* currencyKey = nullptr;
  if (r.keyNum >= 0) {
    if (int16_t st = CheckKeyRead(c, r, &currencyKey); st != 0) return st;
  }
  std::string record;
  if (int16_t st = RecordFromCaller(f.spec, r, &record); st != 0) return st;
  uint32_t position = 0;
  std::vector<std::string> encoded(f.spec.keys.size());
  const int16_t st = InTransaction(*f.store, [&]() -> int16_t {
    if (int16_t s = AssignAutoIncrement(f, &record); s != 0) return s;
    std::vector<bool> indexed(f.spec.keys.size());
    for (size_t i = 0; i < f.spec.keys.size(); ++i) {
      const KeySpec& key = f.spec.keys[i];
      indexed[i] = EncodeRecordKey(f.spec, key, record, &encoded[i]);
      if (indexed[i] && !key.AllowsDuplicates() &&
          f.store->IndexHasKey(key.number, encoded[i], 0))
        return status::kDuplicateKey;
    }
    if (int16_t s = f.store->InsertRecord(record, &position); s != 0) return s;
    for (size_t i = 0; i < f.spec.keys.size(); ++i)
      if (indexed[i])
        if (int16_t s = f.store->IndexAdd(f.spec.keys[i].number, encoded[i], position); s != 0)
          return s;
    return status::kSuccess;
  });
  if (st != 0) return st;
  // Assigned autoincrement values go back to the caller.
  std::memcpy(r.data, record.data(), f.spec.recordLength);
  std::string currencyEncoded;
  if (currencyKey) {
    PutKey(r, *currencyKey, record);
    currencyEncoded = EncodeAnyKey(f.spec, *currencyKey, record);
  }
  Land(c, position, std::move(record), r.keyNum >= 0 ? r.keyNum : -1, std::move(currencyEncoded));
  return status::kSuccess;
}

int16_t State::Update(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  OpenFile& f = *c.file;
  const KeySpec* currencyKey = nullptr;
  if (r.keyNum >= 0) {
    if (int16_t st = CheckKeyRead(c, r, &currencyKey); st != 0) return st;
  }
  std::string record;
  if (int16_t st = RecordFromCaller(f.spec, r, &record); st != 0) return st;
  std::string currencyEncoded;
  const int16_t st = InTransaction(*f.store, [&]() -> int16_t {
    std::string stored;
    if (f.store->ReadRecord(c.position, &stored) != 0) return status::kInvalidPositioning;
    struct Change {
      int key;
      bool hadOld, hasNew;
      std::string oldKey, newKey;
    };
    std::vector<Change> changes;
    for (const KeySpec& key : f.spec.keys) {
      Change ch{key.number, false, false, {}, {}};
      ch.hadOld = EncodeRecordKey(f.spec, key, stored, &ch.oldKey);
      ch.hasNew = EncodeRecordKey(f.spec, key, record, &ch.newKey);
      if (ch.hadOld == ch.hasNew && ch.oldKey == ch.newKey) continue;
      std::string oldRaw, newRaw;
      ExtractKey(key, stored, &oldRaw);
      ExtractKey(key, record, &newRaw);
      if (!key.Modifiable() && oldRaw != newRaw) return status::kKeyNotModifiable;
      if (ch.hasNew && !key.AllowsDuplicates() &&
          f.store->IndexHasKey(key.number, ch.newKey, c.position))
        return status::kDuplicateKey;
      changes.push_back(std::move(ch));
    }
    if (int16_t s = f.store->UpdateRecord(c.position, record); s != 0) return s;
    for (const Change& ch : changes) {
      if (ch.hadOld)
        if (int16_t s = f.store->IndexRemove(ch.key, ch.oldKey, c.position); s != 0) return s;
      if (ch.hasNew)
        if (int16_t s = f.store->IndexAdd(ch.key, ch.newKey, c.position); s != 0) return s;
    }
    return status::kSuccess;
  });
  if (st != 0) return st;
  if (currencyKey) {
    PutKey(r, *currencyKey, record);
    currencyEncoded = EncodeAnyKey(f.spec, *currencyKey, record);
  }
  Land(c, c.position, std::move(record), currencyKey ? currencyKey->number : -1,
       std::move(currencyEncoded));
  return status::kSuccess;
}

int16_t State::Delete(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  OpenFile& f = *c.file;
  std::string stored;
  const int16_t st = InTransaction(*f.store, [&]() -> int16_t {
    if (f.store->ReadRecord(c.position, &stored) != 0) return status::kInvalidPositioning;
    for (const KeySpec& key : f.spec.keys) {
      std::string encoded;
      if (EncodeRecordKey(f.spec, key, stored, &encoded))
        if (int16_t s = f.store->IndexRemove(key.number, encoded, c.position); s != 0) return s;
    }
    return f.store->DeleteRecord(c.position);
  });
  if (st != 0) return st;
  // The cursor stays between the deleted record's neighbours on every key and physically.
  c.record = std::move(stored);
  if (const KeySpec* key = f.spec.Key(c.keyNumber)) c.encodedKey = EncodeAnyKey(f.spec, *key, c.record);
  c.place = Place::kBetween;
  return status::kSuccess;
}

int16_t State::GetByKey(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  const std::string sought = EncodeKey(*key, c.file->spec, r.key);
  SeekMode mode = SeekMode::kGreaterOrEqual;
  uint32_t at = 0;
  switch (r.op) {
    case op::kGetGreater:
      mode = SeekMode::kGreater;
      at = kAfterAll;
      break;
    case op::kGetLess:
      mode = SeekMode::kLess;
      break;
    case op::kGetLessOrEqual:
      mode = SeekMode::kLessOrEqual;
      at = kAfterAll;
      break;
    default:
      break;
  }
  IndexEntry entry;
  std::string record;
  int16_t st = c.file->store->IndexSeek(key->number, mode, sought, at, &entry, &record);
  if (r.op == op::kGetEqual) {
    if (st == status::kEndOfFile || (st == 0 && entry.key != sought)) return status::kKeyNotFound;
  }
  if (st != 0) return st;
  return FinishKeyRead(c, r, *key, std::move(entry), std::move(record));
}

int16_t State::GetRelative(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  if (c.place == Place::kNone) return status::kInvalidPositioning;
  const std::string reference = ReferenceKey(c, *key);
  const SeekMode mode = r.op == op::kGetNext ? SeekMode::kGreater : SeekMode::kLess;
  IndexEntry entry;
  std::string record;
  const int16_t st =
      c.file->store->IndexSeek(key->number, mode, reference, c.position, &entry, &record);
  if (st != 0) return st;
  return FinishKeyRead(c, r, *key, std::move(entry), std::move(record));
}

int16_t State::GetEnd(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  IndexEntry entry;
  std::string record;
  const SeekMode mode = r.op == op::kGetFirst ? SeekMode::kFirst : SeekMode::kLast;
  const int16_t st = c.file->store->IndexSeek(key->number, mode, {}, 0, &entry, &record);
  if (st != 0) return st;
  return FinishKeyRead(c, r, *key, std::move(entry), std::move(record));
}

int16_t State::Step(Cursor& c, Request& r) {
  SeekMode mode = SeekMode::kFirst;
  switch (r.op) {
    case op::kStepNext:
      mode = SeekMode::kGreater;
      break;
    case op::kStepPrevious:
      mode = SeekMode::kLess;
      break;
    case op::kStepLast:
      mode = SeekMode::kLast;
      break;
    default:
      break;
  }
  if ((mode == SeekMode::kGreater || mode == SeekMode::kLess) && c.place == Place::kNone)
    return status::kInvalidPositioning;
  uint32_t found = 0;
  std::string record;
  const int16_t st = c.file->store->PhysicalSeek(mode, c.position, &found, &record);
  if (st != 0) return st;
  const int16_t copied = CopyOut(r, record);
  Land(c, found, std::move(record), -1, std::string());
  return copied;
}

int16_t State::GetPosition(Cursor& c, Request& r) {
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  if (*r.dataLen < 4) return status::kDataBufferLength;
  StoreLE32(r.data, c.position);
  *r.dataLen = 4;
  return status::kSuccess;
}

int16_t State::GetDirect(Cursor& c, Request& r) {
  if (r.keyNum == kGetDirectChunk) return status::kInvalidOperation;
  const KeySpec* key = nullptr;
  if (r.keyNum >= 0) {
    if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  } else if (r.keyNum != -1) {
    return status::kInvalidKeyNumber;
  }
  if (*r.dataLen < 4) return status::kDataBufferLength;
  const uint32_t position = LoadLE32(r.data);
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  std::string record;
  if (c.file->store->ReadRecord(position, &record) != 0) return status::kInvalidRecordAddress;
  const int16_t st = CopyOut(r, record);
  std::string encoded;
  if (key) {
    PutKey(r, *key, record);
    encoded = EncodeAnyKey(c.file->spec, *key, record);
  }
  // The cursor lands even when the record did not fit, so that a 4-byte read repositions it.
  Land(c, position, std::move(record), key ? key->number : -1, std::move(encoded));
  return st;
}

// The rank of the record at a fraction (in ten-thousandths) of `count` records, rounded so that
// Find Percentage lands on the record whose Get Percentage gave the fraction.
uint32_t RankAt(uint32_t count, uint32_t percent) {
  return static_cast<uint32_t>(((count - 1) * uint64_t{percent} + 5000) / 10000);
}

int16_t State::FindPercentage(Cursor& c, Request& r) {
  if (*r.dataLen < 2) return status::kDataBufferLength;
  const uint32_t percent = LoadLE16(r.data);
  if (percent > 10000) return status::kInvalidOperation;
  RecordStore& store = *c.file->store;
  if (r.keyNum == -1) {
    const uint32_t count = store.RecordCount();
    if (count == 0) return status::kEndOfFile;
    uint32_t found = 0;
    if (int16_t st = store.PhysicalAt(RankAt(count, percent), &found); st != 0)
      return st;
    std::string record;
    if (store.ReadRecord(found, &record) != 0) return status::kInvalidRecordAddress;
    const int16_t st = CopyOut(r, record);
    Land(c, found, std::move(record), -1, std::string());
    return st;
  }
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  const uint32_t count = store.IndexCount(key->number);
  if (count == 0) return status::kEndOfFile;
  IndexEntry entry;
  if (int16_t st = store.IndexAt(key->number, RankAt(count, percent), &entry);
      st != 0)
    return st;
  std::string record;
  if (store.ReadRecord(entry.position, &record) != 0) return status::kInvalidRecordAddress;
  return FinishKeyRead(c, r, *key, std::move(entry), std::move(record));
}

int16_t State::GetPercentage(Cursor& c, Request& r) {
  if (*r.dataLen < 4) return status::kDataBufferLength;
  RecordStore& store = *c.file->store;
  uint32_t rank = 0, count = 0;
  if (r.keyNum == -1) {
    const uint32_t position = LoadLE32(r.data);
    std::string record;
    if (position == 0 || store.ReadRecord(position, &record) != 0)
      return status::kInvalidRecordAddress;
    rank = store.PhysicalRank(position);
    count = store.RecordCount();
  } else {
    const KeySpec* key = c.file->spec.Key(r.keyNum);
    if (!key) return status::kInvalidKeyNumber;
    if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
    rank = store.IndexRank(key->number, ReferenceKey(c, *key), c.position);
    count = store.IndexCount(key->number);
  }
  const uint32_t percent =
      count <= 1 ? 0 : static_cast<uint32_t>((uint64_t{rank} * 10000 + (count - 1) / 2) / (count - 1));
  StoreLE32(r.data, percent > 10000 ? 10000 : percent);
  *r.dataLen = 4;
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
  const int16_t st = InTransaction(*f.store, [&] { return f.store->WriteMeta(meta); });
  if (st == 0) {
    c.ownerGiven = true;
    SetFileOwner(f, meta);
  }
  return st;
}

void State::SetFileOwner(OpenFile& f, const StoreMeta& meta) {
  std::lock_guard<std::mutex> lock(mu_);
  f.ownerSalt = meta.ownerSalt;
  f.ownerHash = meta.ownerHash;
  f.ownerMode = meta.ownerMode;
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
  const int16_t st = InTransaction(*f.store, [&] { return f.store->WriteMeta(meta); });
  if (st == 0) SetFileOwner(f, meta);
  return st;
}

}  // namespace

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

int16_t Engine::Call(uint16_t operation, void* positionBlock, void* dataBuffer,
                     uint32_t* dataLength, void* keyBuffer, uint8_t keyLength, int8_t keyNumber,
                     const void* clientId) {
  if (!positionBlock || !dataLength || (*dataLength > 0 && !dataBuffer) || !keyBuffer)
    return status::kInvalidOperation;
  Request r;
  r.op = operation % 100;
  r.bias = operation - r.op;
  if (r.bias > op::kBiasMultiNoWait) return status::kInvalidOperation;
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
  return TheState().Dispatch(r);
}

}  // namespace btrieve
