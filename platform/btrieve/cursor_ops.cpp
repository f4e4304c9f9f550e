// What each operation does to one cursor: reads in key and physical order, writes with their key
// rules, chunks, extended reads, percentages and record locks.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"
#include "chunk_ops.h"
#include "engine_internal.h"
#include "extended_ops.h"
#include "key_codec.h"

namespace btrieve::detail {
namespace {

constexpr uint32_t kAfterAll = 0xFFFFFFFF;  // a position above every record's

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

// The encoded key of a record for its index; false when the index leaves the record out.
bool EncodeRecordKey(const FileSpec& spec, const KeySpec& key, std::string_view record,
                     std::string* encoded) {
  std::string raw;
  if (!ExtractKey(key, record, &raw)) return false;
  if (IsNullKey(key, reinterpret_cast<const uint8_t*>(raw.data()))) return false;
  *encoded = EncodeKey(key, spec, reinterpret_cast<const uint8_t*>(raw.data()));
  return true;
}

// The encoded key of a record, whether or not the index holds it (null keys).
std::string EncodeAnyKey(const FileSpec& spec, const KeySpec& key, std::string_view record) {
  std::string raw;
  if (!ExtractKey(key, record, &raw)) return std::string();
  return EncodeKey(key, spec, reinterpret_cast<const uint8_t*>(raw.data()));
}

// Sets the cursor onto a record that a read reached on `keyNumber` (-1: physical order);
// `from` is the store it was read whole through.
void Land(Cursor& c, uint32_t position, std::string&& record, int keyNumber,
          std::string&& encodedKey, const RecordStore* from = nullptr) {
  c.place = Place::kOnRecord;
  c.position = position;
  c.record = std::move(record);
  c.keyNumber = keyNumber;
  c.encodedKey = std::move(encodedKey);
  c.readFrom = from;
  c.readGeneration = from ? from->Generation() : 0;
  c.readSerial = from ? from->LastReadSerial() : 0;
}

// Inside a client transaction the store holds the file's write lock from its beginning, so no
// other connection can change a record under it: when the cursor's record was read whole through
// the store in the same transaction and nothing was written through it since (the generation
// moves with both), the cursor's image is the stored record.
bool HoldsStoredRecord(const Cursor& c, const RecordStore& store) {
  return c.readFrom == &store && store.InTransaction() && store.Generation() == c.readGeneration;
}

// The cursor's record as the store holds it now, into *out; false when it is gone. Its image
// serves when nothing can have changed since the read that gave it: no write through the store and
// no commit by anyone (the wal-index header); a fresh read costs a read transaction.
bool CurrentRecord(const Cursor& c, RecordStore& store, std::string* out) {
  if (HoldsStoredRecord(c, store) ||
      (c.readFrom == &store && store.Generation() == c.readGeneration &&
       store.UnchangedSinceRead(c.readSerial))) {
    *out = c.record;
    return true;
  }
  return store.ReadRecord(c.position, out) == status::kSuccess;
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

// Takes the lock that a biased read asks for on the record it reached. When something may have
// changed between the read and the lock (another process committed), the record is read again
// under the lock: `fixedLength` bytes of it when given, else all of it.
int16_t LockReached(Cursor& c, const Request& r, RecordStore& store, uint32_t position,
                    std::string* record, uint32_t fixedLength = 0) {
  if (r.bias == 0) return status::kSuccess;
  const bool multiple = r.bias == op::kBiasMultiWait || r.bias == op::kBiasMultiNoWait;
  const int16_t st = c.file->locks->Lock(
      c.id, position, multiple ? RecordLocks::Kind::kMultiple : RecordLocks::Kind::kSingle);
  if (st != status::kSuccess) return st;
  if (store.SeesOtherCommitsAtOnce() && store.UnchangedSinceRead()) return status::kSuccess;
  uint64_t size = 0;
  const int16_t again = fixedLength ? store.ReadRecordPart(position, 0, fixedLength, record, &size)
                                    : store.ReadRecord(position, record);
  if (again != status::kSuccess) {
    c.file->locks->Release(c.id, position);
    return status::kConflict;
  }
  return status::kSuccess;
}

// Holds the cursor's record for the length of a write (see RecordLocks::HoldForWrite); inside the
// client's transaction only checks it (RecordLocks::CheckForWrite), which saves a system call.
class WriteHold {
 public:
  explicit WriteHold(Cursor& c) : locks_(*c.file->locks), position_(c.position) {
    bool inTransaction = false;
    {
      std::lock_guard<std::mutex> lock(c.client->mu);
      inTransaction = c.client->inTransaction;
    }
    status_ = inTransaction ? locks_.CheckForWrite(c.id, position_)
                            : locks_.HoldForWrite(c.id, position_, &taken_);
  }
  ~WriteHold() { locks_.EndWrite(position_, taken_); }
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;
  int16_t status() const { return status_; }

 private:
  RecordLocks& locks_;
  uint32_t position_;
  bool taken_ = false;
  int16_t status_ = 0;
};

// Lands on the record an index read reached: lock, copy out, key buffer, currency.
int16_t FinishKeyRead(Cursor& c, const Request& r, RecordStore& store, const KeySpec& key,
                      IndexEntry&& entry, std::string&& record) {
  if (int16_t st = LockReached(c, r, store, entry.position, &record); st != 0) return st;
  const int16_t st = CopyOut(r, record);
  PutKey(r, key, record);
  Land(c, entry.position, std::move(record), key.number, std::move(entry.key), &store);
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
int16_t AssignAutoIncrement(const FileSpec& spec, RecordStore& store, std::string* record) {
  for (const KeySpec& key : spec.keys) {
    const SegmentSpec* seg = key.AutoIncrementSegment();
    if (!seg) continue;
    auto* p = reinterpret_cast<uint8_t*>(record->data()) + seg->position - 1;
    if (LoadSigned(p, seg->length) != 0) continue;
    IndexEntry top;
    std::string topRecord;
    const SeekMode mode = (seg->flags & keyflag::kDescending) ? SeekMode::kFirst : SeekMode::kLast;
    int64_t highest = 0;
    const int16_t st = store.IndexSeek(key.number, mode, {}, 0, &top, &topRecord);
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

// Runs `body` as one atomic change of the store: kept when it answers 0, undone otherwise.
template <class Body>
int16_t RunAtomically(RecordStore& store, Body&& body) {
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

// Whether a record holds every segment of the key (ExtractKey gives its bytes then).
bool HoldsKey(const KeySpec& key, std::string_view record) {
  for (const SegmentSpec& seg : key.segments)
    if (seg.position == 0 || seg.position - 1u + seg.length > record.size()) return false;
  return true;
}

// True when the key's raw bytes are the same in both images, compared where they lie.
bool SameKeyInPlace(const KeySpec& key, std::string_view before, std::string_view after) {
  const bool oldFits = HoldsKey(key, before);
  if (oldFits != HoldsKey(key, after)) return false;
  if (!oldFits) return true;
  for (const SegmentSpec& seg : key.segments)
    if (std::memcmp(before.data() + seg.position - 1, after.data() + seg.position - 1,
                    seg.length) != 0)
      return false;
  return true;
}

// True when the key's raw bytes are the same in both images, and then they encode alike; else
// they go to *oldRaw and *newRaw.
bool SameKeyBytes(const KeySpec& key, std::string_view before, std::string_view after,
                  std::string* oldRaw, std::string* newRaw) {
  // Most updates leave every key as it was: that is found without copying the keys out.
  if (SameKeyInPlace(key, before, after)) return true;
  oldRaw->clear();
  newRaw->clear();
  const bool oldFits = ExtractKey(key, before, oldRaw);
  const bool newFits = ExtractKey(key, after, newRaw);
  return oldFits == newFits && *oldRaw == *newRaw;
}

// Brings every index from a record's old image to its new one (the fixed parts suffice), with the
// key rules: 10 for a changed key that may not change, 5 for a duplicate. Nothing is written
// unless every rule holds.
int16_t ChangeKeys(RecordStore& store, const FileSpec& spec, uint32_t position,
                   std::string_view before, std::string_view after) {
  struct KeyChange {
    int key;
    bool hadOld, hasNew;
    std::string oldKey, newKey;
  };
  std::vector<KeyChange> changes;
  for (const KeySpec& key : spec.keys) {
    std::string oldRaw, newRaw;
    if (SameKeyBytes(key, before, after, &oldRaw, &newRaw)) continue;
    KeyChange ch{key.number, false, false, {}, {}};
    ch.hadOld = EncodeRecordKey(spec, key, before, &ch.oldKey);
    ch.hasNew = EncodeRecordKey(spec, key, after, &ch.newKey);
    if (ch.hadOld == ch.hasNew && ch.oldKey == ch.newKey) continue;
    if (!key.Modifiable() && oldRaw != newRaw) return status::kKeyNotModifiable;
    if (ch.hasNew && !key.AllowsDuplicates() && store.IndexHasKey(key.number, ch.newKey, position))
      return status::kDuplicateKey;
    changes.push_back(std::move(ch));
  }
  for (const KeyChange& ch : changes) {
    if (ch.hadOld)
      if (int16_t s = store.IndexRemove(ch.key, ch.oldKey, position); s != 0) return s;
    if (ch.hasNew)
      if (int16_t s = store.IndexAdd(ch.key, ch.newKey, position); s != 0) return s;
  }
  return status::kSuccess;
}

// True when every key of the file has the same bytes in both images.
bool KeysUnchanged(const FileSpec& spec, std::string_view before, std::string_view after) {
  for (const KeySpec& key : spec.keys)
    if (!SameKeyInPlace(key, before, after)) return false;
  return true;
}

// The checks before a change of the cursor's record, and the key it stays on afterwards: the one
// given, or its current one when the given number is negative.
int16_t PrepareChange(Cursor& c, const Request& r, const KeySpec** currencyKey) {
  if (c.readOnly) return status::kAccessDenied;
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  *currencyKey = nullptr;
  if (r.keyNum >= 0) return CheckKeyRead(c, r, currencyKey);
  *currencyKey = c.file->spec.Key(c.keyNumber);
  return status::kSuccess;
}

// After a change: the single lock ends, the key buffer gets the new key, the cursor stays.
void FinishChange(Cursor& c, const Request& r, const KeySpec* currencyKey, std::string&& record) {
  c.file->locks->ReleaseSingle(c.id);
  std::string encoded;
  if (currencyKey) {
    if (r.keyNum >= 0) PutKey(r, *currencyKey, record);
    encoded = EncodeAnyKey(c.file->spec, *currencyKey, record);
  }
  Land(c, c.position, std::move(record), currencyKey ? currencyKey->number : -1,
       std::move(encoded));
}

// The collating sequence that an extended term with the ACS flag compares through: that of a key
// segment over the term's bytes, else the file's first.
const uint8_t* TermAcs(const FileSpec& spec, const FilterTerm& term) {
  for (const KeySpec& key : spec.keys)
    for (const SegmentSpec& seg : key.segments)
      if ((seg.flags & (keyflag::kAcs | keyflag::kNamedAcs)) && seg.position - 1 == term.offset &&
          seg.acsNumber < spec.acs.size())
        return spec.acs[seg.acsNumber].table.data();
  return spec.acs.empty() ? nullptr : spec.acs.front().table.data();
}

}  // namespace

int16_t Stat(Cursor& c, Request& r) {
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  return CopyOut(r, BuildStatAnswer(c.file->spec, store->RecordCount()));
}

int16_t Insert(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  const FileSpec& spec = c.file->spec;
  const KeySpec* currencyKey = nullptr;
  if (r.keyNum >= 0) {
    if (int16_t st = CheckKeyRead(c, r, &currencyKey); st != 0) return st;
  }
  std::string record;
  if (int16_t st = RecordFromCaller(spec, r, &record); st != 0) return st;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, true, &st);
  if (!store) return st;
  uint32_t position = 0;
  auto entriesOf = [&](const std::string& image) {
    std::vector<RecordStore::NewEntry> entries;
    for (const KeySpec& key : spec.keys) {
      RecordStore::NewEntry e;
      if (!EncodeRecordKey(spec, key, image, &e.encoded)) continue;
      e.key = key.number;
      e.unique = !key.AllowsDuplicates();
      entries.push_back(std::move(e));
    }
    return entries;
  };
  const bool autoIncrement = std::any_of(spec.keys.begin(), spec.keys.end(), [](const KeySpec& k) {
    return k.AutoIncrementSegment() != nullptr;
  });
  if (!autoIncrement) {
    // Nothing to read first: the store may send the whole operation at once.
    st = store->InsertAlone(record, entriesOf(record), &position);
  } else {
    st = RunAtomically(*store, [&]() -> int16_t {
      if (int16_t s = AssignAutoIncrement(spec, *store, &record); s != 0) return s;
      return store->InsertWithEntries(record, entriesOf(record), &position);
    });
  }
  if (st != 0) return st;
  // Assigned autoincrement values go back to the caller.
  std::memcpy(r.data, record.data(), spec.recordLength);
  std::string encoded;
  if (currencyKey) {
    PutKey(r, *currencyKey, record);
    encoded = EncodeAnyKey(spec, *currencyKey, record);
  }
  Land(c, position, std::move(record), currencyKey ? currencyKey->number : -1, std::move(encoded));
  return status::kSuccess;
}

int16_t Update(Cursor& c, Request& r) {
  const KeySpec* currencyKey = nullptr;
  if (int16_t st = PrepareChange(c, r, &currencyKey); st != 0) return st;
  std::string record;
  if (int16_t st = RecordFromCaller(c.file->spec, r, &record); st != 0) return st;
  WriteHold hold(c);
  if (hold.status() != 0) return hold.status();
  int16_t st = 0;
  RecordStore* store = StoreFor(c, true, &st);
  if (!store) return st;
  const bool held = HoldsStoredRecord(c, *store);
  if (held && KeysUnchanged(c.file->spec, c.record, record)) {
    st = store->RewriteRecord(c.position, record, c.record.size());
    if (st != 0) return st;
    FinishChange(c, r, currencyKey, std::move(record));
    return status::kSuccess;
  }
  st = RunAtomically(*store, [&]() -> int16_t {
    std::string stored;
    if (!held && store->ReadRecord(c.position, &stored) != 0) return status::kInvalidPositioning;
    if (int16_t s = ChangeKeys(*store, c.file->spec, c.position, held ? c.record : stored, record);
        s != 0)
      return s;
    return store->UpdateRecord(c.position, record);
  });
  if (st != 0) return st;
  FinishChange(c, r, currencyKey, std::move(record));
  return status::kSuccess;
}

// Writes the chunks in parts: those over the fixed part change an image of it (with the key rules),
// the rest go to the record's variable part directly, so a long field written piece by piece costs
// in proportion to the pieces.
int16_t UpdateChunk(Cursor& c, Request& r) {
  const FileSpec& spec = c.file->spec;
  const KeySpec* currencyKey = nullptr;
  if (int16_t st = PrepareChange(c, r, &currencyKey); st != 0) return st;
  WriteHold hold(c);
  if (hold.status() != 0) return hold.status();
  int16_t st = 0;
  RecordStore* store = StoreFor(c, true, &st);
  if (!store) return st;
  const uint32_t fixedLength = spec.recordLength;
  std::string fixed;
  st = RunAtomically(*store, [&]() -> int16_t {
    uint64_t size = 0;
    if (store->ReadRecordPart(c.position, 0, fixedLength, &fixed, &size) != 0)
      return status::kInvalidPositioning;
    ChunkWritePlan plan;
    if (int16_t s = PlanChunkWrite(r.data, *r.dataLen, size, fixedLength, &plan); s != 0) return s;
    // A fixed-length record cannot grow.
    if (!spec.VarRecs() && plan.newSize != fixedLength) return status::kChunkOffsetTooBig;
    if (plan.truncate) return store->TruncateRecord(c.position, plan.newSize);
    std::string after = fixed;
    for (const ChunkWrite& w : plan.writes) {
      std::string_view bytes = w.bytes;
      uint64_t offset = w.offset;
      if (offset < fixedLength) {
        const size_t n = std::min<uint64_t>(bytes.size(), fixedLength - offset);
        after.replace(offset, n, bytes.substr(0, n));
        bytes.remove_prefix(n);
        offset += n;
      }
      if (!bytes.empty())
        if (int16_t s = store->WriteRecordPart(c.position, offset, bytes); s != 0) return s;
    }
    if (after == fixed) return status::kSuccess;
    if (int16_t s = ChangeKeys(*store, spec, c.position, fixed, after); s != 0) return s;
    fixed = std::move(after);
    return store->WriteRecordPart(c.position, 0, fixed);
  });
  if (st != 0) return st;
  FinishChange(c, r, currencyKey, std::move(fixed));
  return status::kSuccess;
}

int16_t Delete(Cursor& c, Request& r) {
  if (c.readOnly) return status::kAccessDenied;
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  const FileSpec& spec = c.file->spec;
  WriteHold hold(c);
  if (hold.status() != 0) return hold.status();
  int16_t st = 0;
  RecordStore* store = StoreFor(c, true, &st);
  if (!store) return st;
  std::string stored;
  st = RunAtomically(*store, [&]() -> int16_t {
    if (store->ReadRecord(c.position, &stored) != 0) return status::kInvalidPositioning;
    for (const KeySpec& key : spec.keys) {
      std::string encoded;
      if (EncodeRecordKey(spec, key, stored, &encoded))
        if (int16_t s = store->IndexRemove(key.number, encoded, c.position); s != 0) return s;
    }
    return store->DeleteRecord(c.position);
  });
  if (st != 0) return st;
  c.file->locks->ReleaseSingle(c.id);
  c.file->locks->Release(c.id, c.position);
  // The cursor stays between the deleted record's neighbours on every key and physically.
  c.record = std::move(stored);
  if (const KeySpec* key = spec.Key(c.keyNumber)) c.encodedKey = EncodeAnyKey(spec, *key, c.record);
  c.place = Place::kBetween;
  return status::kSuccess;
}

int16_t GetByKey(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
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
  st = store->IndexSeek(key->number, mode, sought, at, &entry, &record);
  if (r.op == op::kGetEqual) {
    if (st == status::kEndOfFile || (st == 0 && entry.key != sought)) return status::kKeyNotFound;
  }
  if (st != 0) return st;
  return FinishKeyRead(c, r, *store, *key, std::move(entry), std::move(record));
}

int16_t GetRelative(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  if (c.place == Place::kNone) return status::kInvalidPositioning;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  const std::string reference = ReferenceKey(c, *key);
  const SeekMode mode = r.op == op::kGetNext ? SeekMode::kGreater : SeekMode::kLess;
  IndexEntry entry;
  std::string record;
  st = store->IndexSeek(key->number, mode, reference, c.position, &entry, &record);
  if (st != 0) return st;
  return FinishKeyRead(c, r, *store, *key, std::move(entry), std::move(record));
}

int16_t GetEnd(Cursor& c, Request& r) {
  const KeySpec* key = nullptr;
  if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  IndexEntry entry;
  std::string record;
  const SeekMode mode = r.op == op::kGetFirst ? SeekMode::kFirst : SeekMode::kLast;
  st = store->IndexSeek(key->number, mode, {}, 0, &entry, &record);
  if (st != 0) return st;
  return FinishKeyRead(c, r, *store, *key, std::move(entry), std::move(record));
}

int16_t Step(Cursor& c, Request& r) {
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
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  uint32_t found = 0;
  std::string record;
  st = store->PhysicalSeek(mode, c.position, &found, &record);
  if (st != 0) return st;
  if (int16_t s = LockReached(c, r, *store, found, &record); s != 0) return s;
  const int16_t copied = CopyOut(r, record);
  Land(c, found, std::move(record), -1, std::string(), store);
  return copied;
}

int16_t GetPosition(Cursor& c, Request& r) {
  if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
  if (*r.dataLen < 4) return status::kDataBufferLength;
  StoreLE32(r.data, c.position);
  *r.dataLen = 4;
  return status::kSuccess;
}

int16_t GetDirect(Cursor& c, Request& r) {
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  if (r.keyNum == kGetDirectChunk) {
    // Only the parts asked for are read, however long the record.
    uint32_t position = 0;
    if (int16_t s = ChunkReadPosition(r.data, *r.dataLen, &position); s != 0) return s;
    const uint32_t fixedLength = c.file->spec.recordLength;
    std::string fixed;
    uint64_t size = 0;
    if (position == 0 || position > kMaxPosition ||
        store->ReadRecordPart(position, 0, fixedLength, &fixed, &size) != 0)
      return status::kInvalidRecordAddress;
    if (int16_t s = LockReached(c, r, *store, position, &fixed, fixedLength); s != 0) return s;
    std::vector<ChunkPart> parts;
    int16_t result = 0;
    if (int16_t s = PlanChunkRead(r.data, *r.dataLen, size, *r.dataLen, &parts, &result); s != 0)
      return s;
    std::string chunks, piece;
    for (const ChunkPart& p : parts) {
      if (int16_t s = store->ReadRecordPart(position, p.offset, static_cast<uint32_t>(p.length),
                                            &piece, &size);
          s != 0)
        return s;
      chunks += piece;
    }
    std::memcpy(r.data, chunks.data(), chunks.size());
    *r.dataLen = static_cast<uint32_t>(chunks.size());
    Land(c, position, std::move(fixed), -1, std::string());
    return result;
  }
  const KeySpec* key = nullptr;
  if (r.keyNum >= 0) {
    if (int16_t s = CheckKeyRead(c, r, &key); s != 0) return s;
  } else if (r.keyNum != -1) {
    return status::kInvalidKeyNumber;
  }
  if (*r.dataLen < 4) return status::kDataBufferLength;
  const uint32_t position = LoadLE32(r.data);
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  std::string record;
  if (store->ReadRecord(position, &record) != 0) return status::kInvalidRecordAddress;
  if (int16_t s = LockReached(c, r, *store, position, &record); s != 0) return s;
  st = CopyOut(r, record);
  std::string encoded;
  if (key) {
    PutKey(r, *key, record);
    encoded = EncodeAnyKey(c.file->spec, *key, record);
  }
  // The cursor lands even when the record did not fit, so that a 4-byte read repositions it.
  Land(c, position, std::move(record), key ? key->number : -1, std::move(encoded), store);
  return st;
}

namespace {

// The rank of the record at a fraction (in ten-thousandths) of `count` records, rounded so that
// Find Percentage lands on the record whose Get Percentage gave the fraction.
uint32_t RankAt(uint32_t count, uint32_t percent) {
  return static_cast<uint32_t>(((count - 1) * uint64_t{percent} + 5000) / 10000);
}

}  // namespace

int16_t FindPercentage(Cursor& c, Request& r) {
  if (*r.dataLen < 2) return status::kDataBufferLength;
  const uint32_t percent = LoadLE16(r.data);
  if (percent > 10000) return status::kInvalidOperation;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  if (r.keyNum == -1) {
    const uint32_t count = store->RecordCount();
    if (count == 0) return status::kEndOfFile;
    uint32_t found = 0;
    if (int16_t s = store->PhysicalAt(RankAt(count, percent), &found); s != 0) return s;
    std::string record;
    if (store->ReadRecord(found, &record) != 0) return status::kInvalidRecordAddress;
    if (int16_t s = LockReached(c, r, *store, found, &record); s != 0) return s;
    st = CopyOut(r, record);
    Land(c, found, std::move(record), -1, std::string(), store);
    return st;
  }
  const KeySpec* key = nullptr;
  if (int16_t s = CheckKeyRead(c, r, &key); s != 0) return s;
  const uint32_t count = store->IndexCount(key->number);
  if (count == 0) return status::kEndOfFile;
  IndexEntry entry;
  if (int16_t s = store->IndexAt(key->number, RankAt(count, percent), &entry); s != 0) return s;
  std::string record;
  if (store->ReadRecord(entry.position, &record) != 0) return status::kInvalidRecordAddress;
  return FinishKeyRead(c, r, *store, *key, std::move(entry), std::move(record));
}

int16_t GetPercentage(Cursor& c, Request& r) {
  if (*r.dataLen < 4) return status::kDataBufferLength;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;
  uint32_t rank = 0, count = 0;
  if (r.keyNum == -1) {
    const uint32_t position = LoadLE32(r.data);
    std::string record;
    if (position == 0 || store->ReadRecord(position, &record) != 0)
      return status::kInvalidRecordAddress;
    rank = store->PhysicalRank(position);
    count = store->RecordCount();
  } else {
    const KeySpec* key = c.file->spec.Key(r.keyNum);
    if (!key) return status::kInvalidKeyNumber;
    if (c.place != Place::kOnRecord) return status::kInvalidPositioning;
    rank = store->IndexRank(key->number, ReferenceKey(c, *key), c.position);
    count = store->IndexCount(key->number);
  }
  const uint32_t percent =
      count <= 1 ? 0
                 : static_cast<uint32_t>((uint64_t{rank} * 10000 + (count - 1) / 2) / (count - 1));
  StoreLE32(r.data, percent > 10000 ? 10000 : percent);
  *r.dataLen = 4;
  return status::kSuccess;
}

int16_t Extended(Cursor& c, Request& r) {
  const bool byKey = r.op == op::kGetNextExtended || r.op == op::kGetPreviousExtended;
  const bool forward = r.op == op::kGetNextExtended || r.op == op::kStepNextExtended;
  const FileSpec& spec = c.file->spec;
  const KeySpec* key = nullptr;
  if (byKey) {
    if (int16_t st = CheckKeyRead(c, r, &key); st != 0) return st;
  }
  ExtendedRequest request;
  if (int16_t st = ParseExtendedRequest(r.data, *r.dataLen, &request); st != 0) return st;
  for (FilterTerm& term : request.terms)
    if (term.acs) term.acsTable = TermAcs(spec, term);
  if (c.place == Place::kNone) return status::kInvalidPositioning;
  int16_t st = 0;
  RecordStore* store = StoreFor(c, false, &st);
  if (!store) return st;

  ExtendedAnswer answer(request, *r.dataLen);
  // The record last examined, returned or rejected: the cursor ends on it.
  bool examinedAny = false;
  uint32_t position = c.position;
  std::string record;
  std::string encoded = key ? ReferenceKey(c, *key) : std::string();
  uint32_t rejected = 0;
  bool first = true;
  uint64_t recordSerial = 0;  // the store's read call that gave `record`
  int16_t result = status::kSuccess;
  for (;;) {
    uint32_t nextPosition = 0;
    std::string nextRecord;
    IndexEntry entry;
    if (first && request.startWithCurrent && c.place == Place::kOnRecord &&
        CurrentRecord(c, *store, &nextRecord)) {
      nextPosition = c.position;
      if (key) entry.key = encoded;
    } else if (key) {
      st = store->IndexSeek(key->number, forward ? SeekMode::kGreater : SeekMode::kLess, encoded,
                            position, &entry, &nextRecord);
      nextPosition = entry.position;
    } else {
      st = store->PhysicalSeek(forward ? SeekMode::kGreater : SeekMode::kLess, position,
                               &nextPosition, &nextRecord);
    }
    first = false;
    if (st == status::kEndOfFile) {
      result = status::kEndOfFile;
      break;
    }
    if (st != status::kSuccess) return st;
    if (RecordMatches(request, nextRecord)) {
      const int16_t locked = LockReached(c, r, *store, nextPosition, &nextRecord);
      if (locked != status::kSuccess) {
        // Records already gathered go back; the locked one is left for the next request.
        if (answer.Count() == 0) return locked;
        break;
      }
      const bool whole = answer.Add(nextPosition, nextRecord);
      position = nextPosition;
      record = std::move(nextRecord);
      recordSerial = store->LastReadSerial();
      if (key) encoded = std::move(entry.key);
      examinedAny = true;
      if (!whole) {
        result = status::kDataBufferLength;
        break;
      }
      if (answer.Count() >= request.recordsToReturn) break;
    } else {
      position = nextPosition;
      record = std::move(nextRecord);
      recordSerial = store->LastReadSerial();
      if (key) encoded = std::move(entry.key);
      examinedAny = true;
      if (request.maxReject != 0 && ++rejected >= request.maxReject) {
        result = status::kRejectCountReached;
        break;
      }
    }
  }
  const std::string& bytes = answer.Bytes();
  std::memcpy(r.data, bytes.data(), bytes.size());
  *r.dataLen = static_cast<uint32_t>(bytes.size());
  if (examinedAny) {
    if (key) PutKey(r, *key, record);
    Land(c, position, std::move(record), key ? key->number : -1, std::move(encoded), store);
    // After a later read (the end, a locked record) the stamp no longer matches: read again.
    c.readSerial = recordSerial;
  }
  return result;
}

int16_t Unlock(Cursor& c, Request& r) {
  RecordLocks& locks = *c.file->locks;
  if (r.keyNum >= 0) {
    locks.ReleaseSingle(c.id);
  } else if (r.keyNum == -1) {
    if (*r.dataLen < 4) return status::kDataBufferLength;
    locks.Release(c.id, LoadLE32(r.data));
  } else if (r.keyNum == -2) {
    locks.ReleaseAll(c.id);
  } else {
    return status::kInvalidKeyNumber;
  }
  return status::kSuccess;
}

}  // namespace btrieve::detail
