/*
 * Gives access by field name to the records of one Btrieve table. Init reads the structure from
 * the dictionary and lays out the record buffer; Open then opens the file and lays the buffer out
 * again by the record length the file reports. Field methods work on that buffer alone, Read
 * replaces it and tells the links, and Store sends it to the engine. Calls on the open file share
 * one position block and one key buffer, so they must not overlap. Misuse raises EVAccessError,
 * while engine answers come back as a status.
 */
#include "VAccess.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

#include "BTRVAPI32.h"
#include "BTRVCreate.h"
#include "BTRVDatabase.h"
#include "BTRVFieldData.h"
#include "BTRVStructure.h"
#include "BTRVTables.h"
#include "VAccessText.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
namespace ff = btrieve::fileflag;
using DT = TBTRVDataType;

constexpr size_t kMaxPath = 254;  // the key buffer less its terminating zero
constexpr size_t kStatBufferSize = 4096;
constexpr uint16_t kSettableFileFlags =
    ff::kVarRecs | ff::kBlankTruncation | ff::kPreallocation | ff::kDataCompression | ff::kKeyOnly;
constexpr size_t kFileSpecAllocation = 14;  // preallocated pages in the file specification
// Byte offset of the record count, four bytes with the lowest first, in the answer to Stat.
constexpr size_t kStatRecordCount = 6;

// Put together byte by byte, so neither the machine's byte order nor the alignment matters: 01 02
// 00 00 gives 513.
uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i, v >>= 8) p[i] = uint8_t(v);
}

// The variable part of a record: the note field and the bytes behind it.
bool IsTail(DT type) {
  return type == DT::btNOTE || type == DT::btLVAR;
}

// Fields whose bytes only BufferToVariable and VariableToBuffer move.
bool IsBinaryLong(DT type) {
  return type == DT::btLVAR || type == DT::btBLOB || type == DT::btMemo;
}

// Bytes the field takes in the record, from its offset.
size_t FieldSpan(const TBTRVField& f) {
  return f.DataType() == DT::btBit ? 1 : f.Size();
}

bool IsNumeric(TFieldType type) {
  switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return true;
    default:
      return false;
  }
}

// A real at the precision its stored type holds, so that its text shows no digits the type does
// not have (1.95583 as a 6-byte real is 1.95583000000079).
TFieldValue AtStoredPrecision(const TBTRVField& f, TFieldValue value) {
  // 0 stands for a type whose value is passed on as it is.
  const int digits = f.DataType() == DT::btReal48 ? 12 : f.DataType() == DT::btSingle ? 7 : 0;
  auto* d = std::get_if<double>(&value);
  if (!digits || !d || !std::isfinite(*d)) return value;
  char buf[40];
  // Printing with the limited digits and parsing again drops the noise: 1.95583000000079 at 12
  // digits is read back as 1.95583. Both functions ignore the locale, so a decimal comma cannot
  // get in between.
  const auto written = std::to_chars(buf, buf + sizeof buf, *d, std::chars_format::general, digits);
  std::from_chars(buf, written.ptr, *d);
  return value;
}

bool IsLockBias(uint16_t lock) {
  // The bias is added to the operation code, so any other number would turn the read into a
  // different operation.
  return lock == 0 || lock == op::kBiasSingleWait || lock == op::kBiasSingleNoWait ||
         lock == op::kBiasMultiWait || lock == op::kBiasMultiNoWait;
}

const uint8_t* ClientId() {
  return TBTRVDatabase::DefaultDatabase().ClientRec().data();
}

}  // namespace

TVAccess::TVAccess(std::string name) : name_(std::move(name)) {
  converter_.SetConvertStrings(TConvertStrings::csConvertOEM);
}

TVAccess::~TVAccess() {
  try {
    if (open_) Close();
  } catch (...) {
    // Nothing escapes a destructor; the engine closes what is left at the end of the process.
  }
  // The list is emptied before the links are told, so a link that detaches itself in the call does
  // not disturb this loop.
  const std::vector<TVAccessLink*> links = std::move(links_);
  links_.clear();
  for (TVAccessLink* link : links) {
    try {
      link->AccessDestroyed(*this);
    } catch (...) {
      // A destructor lets nothing escape; the link is forgotten all the same.
    }
  }
}

void TVAccess::Fail(const std::string& text) const {
  throw EVAccessError("TVAccess" + (name_.empty() ? std::string() : " " + name_) + ": " + text);
}

// A new name closes the file and drops the structure together with the record buffer, so values
// put in before are lost. The same name again changes nothing, even on an open file.
void TVAccess::SetTableName(const std::string& value) {
  if (value == tableName_) return;
  if (open_) Close();
  ForgetStructure();
  tableName_ = value;
}

void TVAccess::SetClient(const TBTRVDatabase* database) {
  if (database == client_) return;
  // The close has to go out under the client that opened the file, so it comes before the switch.
  // The structure stays, as it does not depend on the client.
  if (open_) Close();
  client_ = database;
}

void TVAccess::SetDdfPath(const std::string& value) {
  if (value == ddfPath_) return;
  if (open_) Close();
  ForgetStructure();
  ddfPath_ = value;
}

void TVAccess::SetFileFlag(uint16_t flag, bool on) {
  // Each bit must be among the settable ones. The free-space bits are not: Create derives them
  // from the percentage.
  if (flag == 0 || (flag & ~kSettableFileFlags) != 0)
    Fail("file flag " + std::to_string(flag) + " is not one a new file takes from the control");
  fileFlags_ = on ? uint16_t(fileFlags_ | flag) : uint16_t(fileFlags_ & ~flag);
}

// ---------------------------------------------------------------- structure

void TVAccess::ForgetStructure() {
  // Also the cleanup after a structure that was only half read. Everything derived from the fields
  // goes together, since the keys and the name cache hold field indexes that would point into the
  // wrong table afterwards.
  structureRead_ = false;
  fields_.Clear();
  indexes_.Clear();
  keys_.clear();
  for (NameHit& hit : nameHits_) hit = NameHit();
  dictionaryLocation_.clear();
  buffer_.clear();
  readBuffer_.clear();
  nullIndicators_.clear();
  used_ = 0;
  readUsed_ = 0;
  fixedLength_ = 0;
  varRecs_ = false;
  currentField_ = -1;
}

void TVAccess::LoadStructure() {
  if (tableName_.empty()) Fail("no dictionary table name is set");
  try {
    // This connection lives only for the reading; the structure is copied into members and needs
    // no open dictionary later.
    TBTRVDatabase dictionary(name_.empty() ? "TVAccess" : name_);
    dictionary.SetDatabaseName(ddfPath_);
    dictionary.SetUseExtFieldTypes(true);
    dictionary.SetConnected(true);
    if (!dictionary.DictionaryOpen()) Fail("no data dictionary in \"" + ddfPath_ + "\"");
    TBTRVTable table;
    table.SetName(name_);
    table.SetTableName(tableName_);
    dictionaryLocation_ = dictionary.StructFromDDF(table);
    fields_.Assign(table.BTRVFields());
    for (NameHit& hit : nameHits_) hit = NameHit();
    indexes_.Assign(table.IndexDefs());
  } catch (const EVAccessError&) {
    // Caught ahead of the general handler, so that a message made by Fail is not wrapped in a
    // second one.
    ForgetStructure();
    throw;
  } catch (const std::exception& e) {
    ForgetStructure();
    Fail("the dictionary in \"" + ddfPath_ + "\" gives no structure for " + tableName_ + ": " +
         e.what());
  }
  keys_.clear();
  for (int i = 0; i < indexes_.Count(); ++i) {
    const TBTRVIndex& index = indexes_[i];
    Key key;
    key.number = index.Number();
    for (int s = 0; s < index.Segments().Count(); ++s) {
      // Segment names become field indexes once here, so that BuildKey needs no lookup by name for
      // each read.
      const int field = FieldIndexOf(index.Segments()[s].Field());
      if (field < 0) {
        // Copied first, because ForgetStructure clears the indexes that the name is read from.
        const std::string name = index.Segments()[s].Field();
        ForgetStructure();
        Fail("key " + std::to_string(key.number) + " of " + tableName_ + " names no field (" +
             name + ")");
      }
      key.fields.push_back(field);
    }
    keys_.push_back(std::move(key));
  }
  // The key number may have been set before any structure was known, so it is checked now. A table
  // without keys accepts any number.
  if (!keys_.empty() && !FindKey(indexNumber_)) {
    ForgetStructure();
    Fail("table " + tableName_ + " has no key number " + std::to_string(indexNumber_));
  }
}

// Answers the length of the fixed part. With a note or another tail field that is the offset of
// the first one, otherwise the end of the furthest field. Fields that end at 40 and a note of 1000
// bytes at 40 give 40, not 1040.
uint16_t TVAccess::StructureRecordLength() const {
  size_t fixedEnd = 0;
  int tail = -1;
  for (int i = 0; i < fields_.Count(); ++i) {
    const TBTRVField& f = fields_[i];
    if (IsTail(f.DataType())) {
      if (tail < 0 || f.Offset() < fields_[tail].Offset()) tail = i;
    } else {
      fixedEnd = std::max(fixedEnd, f.Offset() + FieldSpan(f));
    }
  }
  if (tail >= 0) {
    // The tail has to come last: a fixed field behind it would lie in the part of the record that
    // varies in length.
    if (fixedEnd > fields_[tail].Offset())
      Fail("the note field " + fields_[tail].FieldName() + " of " + tableName_ +
           " must follow every other field");
    return fields_[tail].Offset();
  }
  if (fixedEnd > 0xFFFF) Fail("the records of " + tableName_ + " are longer than 65535 bytes");
  return uint16_t(fixedEnd);
}

// Sizes both buffers for the longest record: 40 fixed bytes and a note of 1000 at offset 40 give
// 1040. The checks come before the members change, so a failure leaves the old layout standing.
void TVAccess::LayOutBuffer(uint16_t fixedLength, bool varRecs) {
  size_t size = fixedLength;
  for (int i = 0; i < fields_.Count(); ++i) {
    const TBTRVField& f = fields_[i];
    const size_t end = f.Offset() + FieldSpan(f);
    // The indicator is the byte just before the field, so a field at offset 0 has no room for one.
    if (f.TrueNull() && f.Offset() == 0)
      Fail("the null indicator of field " + f.FieldName() + " lies before the record");
    // Only a tail field may reach past the fixed part, and only where records vary in length.
    if (end > fixedLength && !(varRecs && IsTail(f.DataType())))
      Fail("field " + f.FieldName() + " of " + tableName_ + " reaches beyond the " +
           std::to_string(fixedLength) + " bytes of the file's records");
    size = std::max(size, end);
  }
  if (size > 0xFFFF) Fail("the records of " + tableName_ + " are longer than 65535 bytes");
  // The bytes already in the buffer stay: an open keeps what was put into the record before.
  buffer_.resize(size, 0);
  used_ = std::min(used_, size);
  readBuffer_.assign(size, 0);
  readUsed_ = 0;
  nullIndicators_.clear();
  for (int i = 0; i < fields_.Count(); ++i)
    if (fields_[i].TrueNull()) nullIndicators_.push_back(fields_[i].Offset() - 1u);
  fixedLength_ = fixedLength;
  varRecs_ = varRecs;
}

// The first call reads the structure; this and each later call empties the record.
void TVAccess::Init() {
  if (!structureRead_) {
    LoadStructure();
    bool hasTail = false;
    for (int i = 0; i < fields_.Count(); ++i) hasTail = hasTail || IsTail(fields_[i].DataType());
    try {
      // A preliminary layout from the dictionary, so that fields can be filled before a file is
      // open. Open replaces it with the file's own figures.
      LayOutBuffer(StructureRecordLength(), hasTail || (fileFlags_ & ff::kVarRecs));
    } catch (...) {
      ForgetStructure();
      throw;
    }
    structureRead_ = true;
  }
  // Bytes behind the used end are zero already, so clearing up to it empties the whole record
  // without touching a large buffer each time.
  std::fill_n(buffer_.data(), UsedEnd(), uint8_t(0));
  used_ = 0;
  // An indicator of 1 means null, so these fields start out null rather than as zero values.
  // Marking the byte as used lets the next clearing reach it.
  for (const size_t at : nullIndicators_) {
    buffer_[at] = 1;
    MarkUsed(at + 1);
  }
}

void TVAccess::Clear() {
  Init();
  // Runs over a copy and asks the live list before each call, because a handler may detach or
  // destroy other links.
  for (TVAccessLink* link : std::vector<TVAccessLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->RecordChanged(*this);
}

std::string TVAccess::FileLocation() {
  // With refreshing on, the dictionary's location replaces one set by hand; with it off, the
  // dictionary only fills an empty location.
  if (refreshLocations_ || location_.empty()) location_ = dictionaryLocation_;
  return location_;
}

const TVAccess::Key* TVAccess::FindKey(int number) const {
  for (const Key& key : keys_)
    if (key.number == number) return &key;
  return nullptr;
}

// ---------------------------------------------------------------- the file

int16_t TVAccess::Call(uint16_t operation, void* data, uint16_t& length, int8_t keyNumber) {
  // The length works both ways: it goes in as the size of the data and comes back as what the
  // engine answered, so callers that need the first value must save it.
  return BTRVID(operation, positionBlock_.data(), data, length, keyBuffer_.data(), keyNumber,
                client_ ? client_->ClientRec().data() : ClientId());
}

int16_t TVAccess::Create() {
  if (!structureRead_) Init();
  const std::string path = FileLocation();
  if (path.empty() || path.size() > kMaxPath) return status_ = st::kInvalidFileName;
  uint16_t flags = fileFlags_;
  if (varRecs_) flags |= ff::kVarRecs;
  // The percentage is rounded down to a step the file format has: 25 takes the 20 percent flag,
  // and below 10 none is set.
  if (percentFreeSpace_ >= 30) {
    flags |= ff::kFree30;
  } else if (percentFreeSpace_ >= 20) {
    flags |= ff::kFree20;
  } else if (percentFreeSpace_ >= 10) {
    flags |= ff::kFree10;
  }
  std::string spec;
  try {
    const TACS noSequences;
    // The length is taken from the dictionary's fields, since an earlier Open may have set
    // fixedLength_ from a file.
    spec = BuildCreateBuffer(fields_, indexes_, noSequences, flags, StructureRecordLength(),
                             pageSize_, pageSize_ != 0);
  } catch (const EVAccessError&) {
    throw;
  } catch (const std::exception& e) {
    Fail(e.what());
  }
  if (spec.size() > 0xFFFF) Fail("the keys of " + tableName_ + " do not fit a file specification");
  if ((flags & ff::kPreallocation) && preallocatedPages_ != 0) {
    // Written low byte first: 300 pages become the bytes 44 and 1.
    spec[kFileSpecAllocation] = char(preallocatedPages_ & 0xFF);
    spec[kFileSpecAllocation + 1] = char(preallocatedPages_ >> 8);
  }
  // A block of its own: the control's may hold the open file.
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  std::memcpy(key.data(), path.data(), path.size());
  uint16_t length = uint16_t(spec.size());
  // A file that already exists is not overwritten; the engine answers with a status instead.
  status_ = BTRVID(op::kCreate, block.data(), spec.data(), length, key.data(),
                   btrieve::kCreateNoReplace, client_ ? client_->ClientRec().data() : ClientId());
  return status_;
}

int16_t TVAccess::Open() {
  if (open_) Close();
  if (!structureRead_) Init();
  const std::string path = FileLocation();
  if (path.empty() || path.size() > kMaxPath) return status_ = st::kInvalidFileName;
  // Open expects the path in the key buffer, ended by a zero, which the filling provides.
  keyBuffer_.fill(0);
  std::memcpy(keyBuffer_.data(), path.data(), path.size());
  uint8_t noOwner = 0;
  uint16_t length = 0;
  status_ = Call(op::kOpen, &noOwner, length, btrieve::mode::kNormal);
  if (status_ != st::kSuccess) return status_;

  std::vector<uint8_t> stat(kStatBufferSize, 0);
  uint16_t statLength = uint16_t(stat.size());
  const int16_t statStatus = Call(op::kStat, stat.data(), statLength, -1);
  // open_ is still false at this point, so Close() would do nothing; the engine's handle has to be
  // released directly.
  auto closeAgain = [&] {
    uint16_t none = 0;
    Call(op::kClose, &noOwner, none, 0);
    positionBlock_.fill(0);
  };
  // An answer cut off at the buffer's size is good enough, as the record length and file flags
  // stand at its beginning.
  if (statStatus != st::kSuccess && statStatus != st::kDataBufferLength) {
    closeAgain();
    return status_ = statStatus;
  }
  const TBTRVStatInfo info = ParseStatAnswer(std::string_view(
      reinterpret_cast<const char*>(stat.data()), std::min<size_t>(statLength, stat.size())));
  try {
    // From here the file's record length counts, not the dictionary's. If a field does not fit
    // into it, the file is closed again and the exception passes on.
    LayOutBuffer(info.RecordLength, (info.FileFlags & ff::kVarRecs) != 0);
  } catch (...) {
    closeAgain();
    throw;
  }
  // Set only after the layout has succeeded, so an open object has buffers that match its file.
  open_ = true;
  SetPosition(0);
  multipleLocks_ = false;
  return status_ = st::kSuccess;
}

int16_t TVAccess::Close() {
  if (!open_) return status_ = st::kFileNotOpen;
  uint8_t none = 0;
  uint16_t length = 0;
  // A status other than the two below keeps the object open with its position block, so the close
  // can be tried again.
  status_ = Call(op::kClose, &none, length, 0);
  // 3: the engine holds nothing under the block any more (a stopped session): closed as well.
  if (status_ == st::kSuccess || status_ == st::kFileNotOpen) {
    open_ = false;
    positionBlock_.fill(0);
    SetPosition(0);
  }
  return status_;
}

// Operations open the file on first use through this. When the owner demanded an explicit Open,
// they get "file not open" instead.
bool TVAccess::EnsureOpen() {
  if (open_) return true;
  if (requireOpen_) {
    status_ = st::kFileNotOpen;
    return false;
  }
  return Open() == st::kSuccess;
}

// ---------------------------------------------------------------- fields

const TBTRVField& TVAccess::FieldAt(int index) const {
  // Asked before the index, so that a name looked up too early, which gives -1, is reported as a
  // missing structure and not as a bad field number.
  if (!structureRead_) Fail("the structure of " + tableName_ + " is not read yet (Init or Open)");
  if (index < 0 || index >= fields_.Count())
    Fail("no field number " + std::to_string(index) + " in " + tableName_ + " (it has " +
         std::to_string(fields_.Count()) + ")");
  return fields_[index];
}

// Keeps a small cache from the address of a name to its field index, so a repeated lookup with the
// same literal skips the search. Even this const method writes to the cache, so two threads must
// not use one object at the same time.
int TVAccess::FieldIndexOf(std::string_view name) const {
  // Literals lie a few bytes apart: the address is mixed before it picks two neighbouring slots.
  const uint64_t mixed = uint64_t(reinterpret_cast<uintptr_t>(name.data())) * 0x9E3779B97F4A7C15u;
  // Picks the first slot of a pair. If the top six bits give 37 and there were 16 slots, 37 % 16
  // is 5, and clearing the lowest bit gives the pair 4 and 5.
  const size_t slot = size_t(mixed >> 58) % nameHits_.size() & ~size_t(1);
  NameHit* empty = nullptr;
  for (size_t i = slot; i < slot + 2; ++i) {
    NameHit& hit = nameHits_[i];
    // The address alone proves nothing, since a caller's buffer may hold another name by now, so
    // the text is compared too.
    if (hit.at == name.data() && hit.name == name) return hit.index;
    if (!hit.at && !empty) empty = &hit;
  }
  const int index = fields_.IndexOfName(name);
  // Unknown names are not cached and are searched for each time.
  if (index >= 0) {
    // When both slots are taken, one more bit of the mixed address decides which entry is
    // replaced.
    NameHit& hit = empty ? *empty : nameHits_[slot + (mixed >> 57 & 1)];
    hit.at = name.data();
    hit.name.assign(name);
    hit.index = index;
  }
  return index;
}

TFieldValue TVAccess::ReadField(const TBTRVField& f) const {
  if (f.DataType() == DT::btNOTE) {
    const size_t start = std::min<size_t>(f.Offset(), buffer_.size());
    const size_t n = std::min<size_t>(f.Size(), buffer_.size() - start);
    const char* p = reinterpret_cast<const char*>(buffer_.data() + start);
    // The text ends at its first zero byte, or at the field's end when it fills the note
    // completely.
    return converter_.FromData(std::string_view(p, strnlen(p, n)));
  }
  // Such a field reads as null here; BufferToVariable fetches its bytes.
  if (IsBinaryLong(f.DataType())) return std::monostate{};
  TFieldValue value;
  ReadFieldValue(f, buffer_.data(), buffer_.size(), converter_, &value);
  return value;
}

void TVAccess::WriteField(const TBTRVField& f, const TFieldValue& value) {
  const TFieldType type = DatasetFieldType(f.DataType());
  if (IsBinaryLong(f.DataType()))
    Fail("field " + f.FieldName() + " holds binary data: VariableToBuffer writes it");
  if (f.DataType() == DT::btNOTE) {
    const std::string bytes =
        converter_.ToData(vaccess_text::FormatValue(value, TFieldType::ftMemo));
    const size_t start = std::min<size_t>(f.Offset(), buffer_.size());
    const size_t n = std::min<size_t>(f.Size(), buffer_.size() - start);
    // A text longer than the note is cut without an error.
    const size_t copied = std::min(n, bytes.size());
    std::memcpy(buffer_.data() + start, bytes.data(), copied);
    // Behind the text the note is zeros; only what an earlier value left there needs clearing.
    const size_t usedEnd = UsedEnd();
    if (usedEnd > start + copied)
      std::memset(buffer_.data() + start + copied, 0,
                  std::min(usedEnd, start + n) - start - copied);
    if (usedEnd <= start + n) {
      // When nothing is used behind the note, the used end moves back with the text. With a note
      // at 40 and the used end at 540, a new text of 20 bytes clears 60 to 539 and leaves the end
      // at 60.
      used_ = std::min(used_, start + copied);
    }
    MarkUsed(start + copied);
    return;
  }
  MarkUsed(f.Offset() + FieldSpan(f));
  const std::string* text = std::get_if<std::string>(&value);
  // The value is matched to the field: a number given to a string field becomes its text, and a
  // text given to another type is parsed as that type. Null and matching kinds go through
  // unchanged.
  if (type == TFieldType::ftString) {
    if (!text && !IsNull(value)) {
      WriteFieldValue(f, buffer_.data(), buffer_.size(), converter_,
                      vaccess_text::FormatValue(value, TFieldType::ftUnknown));
      return;
    }
  } else if (text) {
    WriteFieldValue(f, buffer_.data(), buffer_.size(), converter_,
                    vaccess_text::ParseValue(*text, type));
    return;
  }
  WriteFieldValue(f, buffer_.data(), buffer_.size(), converter_, value);
}

int TVAccess::FieldIndex(std::string_view name) const {
  const int index = FieldIndexOf(name);
  // While no structure is read the name is not blamed; FieldAt then raises the error that fits.
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  FieldAt(index);
  return index;
}

TFieldValue TVAccess::FieldValue(std::string_view name) const {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  return ReadField(FieldAt(index));
}

TFieldValue TVAccess::FieldValue(int index) const {
  return ReadField(FieldAt(index));
}

void TVAccess::SetFieldValue(std::string_view name, const TFieldValue& value) {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  WriteField(FieldAt(index), value);
}

void TVAccess::SetFieldValue(int index, const TFieldValue& value) {
  WriteField(FieldAt(index), value);
}

int TVAccess::FieldTextLength(std::string_view name) const {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  return int(TextFieldLength(FieldAt(index)));
}

std::string TVAccess::FieldText(std::string_view name) const {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  return FieldText(index);
}

std::string TVAccess::FieldText(int index) const {
  const TBTRVField& f = FieldAt(index);
  // Only text is rounded to the stored precision; FieldValue hands out the double as it was read.
  return vaccess_text::FormatValue(AtStoredPrecision(f, ReadField(f)),
                                   DatasetFieldType(f.DataType()));
}

std::string_view TVAccess::FieldData(int index) const {
  const TBTRVField& f = FieldAt(index);
  // A true-null field begins at its indicator: with offset 11 and size 4 the view covers the five
  // bytes from 10 to 14. It points into the record buffer, so it shows later changes and must not
  // be kept across a new layout.
  const size_t start =
      std::min<size_t>(f.TrueNull() ? f.Offset() - 1u : f.Offset(), buffer_.size());
  const size_t n = std::min(FieldSpan(f) + (f.TrueNull() ? 1 : 0), buffer_.size() - start);
  return {reinterpret_cast<const char*>(buffer_.data() + start), n};
}

std::string TVAccess::FormatFieldValue(std::string_view name, std::string_view picture) const {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  const TBTRVField& f = FieldAt(index);
  const TFieldType type = DatasetFieldType(f.DataType());
  const TFieldValue value = AtStoredPrecision(f, ReadField(f));
  // The picture counts for numbers only; other types get their usual text, and a null number gives
  // an empty one.
  if (!IsNumeric(type)) return vaccess_text::FormatValue(value, type);
  if (auto* d = std::get_if<double>(&value)) return vaccess_text::FormatFloat(picture, *d);
  if (auto* i = std::get_if<int64_t>(&value)) return vaccess_text::FormatFloat(picture, double(*i));
  return {};
}

TFieldType TVAccess::FieldType(std::string_view name) const {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  return DatasetFieldType(FieldAt(index).DataType());
}

TBTRVDataType TVAccess::FieldDataType(int index) const {
  return FieldAt(index).DataType();
}

const std::string& TVAccess::FieldName() const {
  static const std::string kNone;
  return currentField_ >= 0 && currentField_ < fields_.Count() ? fields_[currentField_].FieldName()
                                                               : kNone;
}

void TVAccess::SetFieldName(std::string_view name) {
  const int index = FieldIndexOf(name);
  if (index < 0 && structureRead_) Fail("no field \"" + std::string(name) + "\" in " + tableName_);
  // Called for its checks alone, so a failure leaves the current field as it was.
  FieldAt(index);
  currentField_ = index;
}

void TVAccess::SetFieldIndex(int index) {
  FieldAt(index);
  currentField_ = index;
}

uint16_t TVAccess::FieldSize() const {
  return currentField_ >= 0 && currentField_ < fields_.Count() ? fields_[currentField_].Size() : 0;
}

uint16_t TVAccess::RecordLength() const {
  // Files with a fixed length send the whole record, trailing zeros included.
  if (!varRecs_) return fixedLength_;
  // The variable part ends at its last byte that is not 0. The buffer is as large as the longest
  // record, mostly zeros behind a short text, so it is scanned a word at a time.
  const uint8_t* data = buffer_.data();
  size_t end = UsedEnd();
  // With 40 fixed bytes, a used end of 100 and the last byte not 0 at 62, the end drops by eights
  // to 68. The word from 60 to 67 then stops the loop, and the byte loop below goes on to 63.
  while (end >= fixedLength_ + sizeof(uint64_t)) {
    uint64_t word;
    std::memcpy(&word, data + end - sizeof word, sizeof word);
    if (word != 0) break;
    end -= sizeof word;
  }
  while (end > fixedLength_ && data[end - 1] == 0) --end;
  return uint16_t(std::max<size_t>(end, fixedLength_));
}

// ---------------------------------------------------------------- keys and records

void TVAccess::SetIndexNumber(int value) {
  if (structureRead_ && !FindKey(value))
    Fail("table " + tableName_ + " has no key number " + std::to_string(value));
  indexNumber_ = value;
}

void TVAccess::BuildKey() {
  // Strings the key's segments together from the record buffer, in the order of the key, so the
  // caller fills those fields before a keyed read. Without a matching key the buffer stays all
  // zeros.
  keyBuffer_.fill(0);
  const Key* key = FindKey(indexNumber_);
  if (!key) return;
  size_t at = 0;
  for (int index : key->fields) {
    const TBTRVField& f = fields_[index];
    // A true-null field's key part begins with its indicator byte.
    const size_t start = f.TrueNull() ? f.Offset() - 1u : f.Offset();
    size_t n = FieldSpan(f) + (f.TrueNull() ? 1 : 0);
    if (start >= buffer_.size()) break;
    // Cut to what the record and the key buffer still hold, so an overlong key cannot write past
    // either.
    n = std::min({n, buffer_.size() - start, keyBuffer_.size() - at});
    std::memcpy(keyBuffer_.data() + at, buffer_.data() + start, n);
    at += n;
  }
}

uint32_t TVAccess::Position() const {
  // The position is fetched only when someone asks, which spares a loop over many records a second
  // engine call for each. The flag is cleared first, so a failed request is not repeated.
  if (positionDue_) {
    positionDue_ = false;
    // Get Position changes nothing of the control but the position it keeps.
    position_ = const_cast<TVAccess*>(this)->ReadPosition();
  }
  return position_;
}

uint32_t TVAccess::ReadPosition() {
  uint8_t data[4] = {};
  uint16_t length = sizeof data;
  // The answer does not go into status_, so asking for the position leaves the status of the last
  // operation readable.
  if (Call(op::kGetPosition, data, length, int8_t(indexNumber_)) != st::kSuccess) return 0;
  return LoadLE32(data);
}

void TVAccess::Repositioned() {
  for (TVAccessLink* link : std::vector<TVAccessLink*>(links_))
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->RecordChanged(*this);
  // A copy: the handler may assign the event anew.
  if (auto handler = OnReposition) handler(*this);
}

// The path shared by all the Get methods. The engine writes into readBuffer_, and the record is
// replaced only after an answer that counts as read, so a search without a hit leaves the fields
// as the caller filled them.
int16_t TVAccess::Read(uint16_t operation, uint16_t lock, bool withKey) {
  if (!IsLockBias(lock)) Fail(std::to_string(lock) + " is not a lock bias");
  if (!EnsureOpen()) return status_;
  if (withKey) BuildKey();
  std::fill_n(readBuffer_.data(), readUsed_, uint8_t(0));
  readUsed_ = 0;
  if (operation == op::kGetDirect) {
    // Get Direct takes the wanted position in the first four data bytes. It is the control's
    // current one, so the call reads the same record again, for instance to lock it.
    StoreLE32(readBuffer_.data(), Position());
    readUsed_ = 4;
  }
  uint16_t length = uint16_t(readBuffer_.size());
  // The lock goes in as a sum: Get Equal is 5, and with a single wait lock of 100 it becomes 105.
  status_ = Call(uint16_t(operation + lock), readBuffer_.data(), length, int8_t(indexNumber_));
  // The engine writes no more of the data buffer than the length it answers.
  readUsed_ = std::max(readUsed_, std::min<size_t>(length, readBuffer_.size()));
  // Kept locally, because a link or event handler called below may use this object and change
  // status_.
  const int16_t result = status_;
  if (result != st::kSuccess && result != st::kDataBufferLength) return result;
  TakeRead(std::min<size_t>(length, readBuffer_.size()));
  // Remembered for Unlock, which has to release multiple locks in another way than a single one.
  if (lock == op::kBiasMultiWait || lock == op::kBiasMultiNoWait) multipleLocks_ = true;
  positionDue_ = true;
  Repositioned();
  return result;
}

// Takes over a record and zeros what a longer one left behind. After 500 used bytes, a record of
// 120 clears 120 to 499 and sets the used end to 120, which keeps the rule that nothing but zeros
// lies behind it.
void TVAccess::TakeRead(size_t got) {
  const size_t usedEnd = UsedEnd();
  std::copy_n(readBuffer_.data(), got, buffer_.data());
  if (usedEnd > got) std::memset(buffer_.data() + got, 0, usedEnd - got);
  used_ = got;
}

int16_t TVAccess::GetEqual(uint16_t lock) {
  return Read(op::kGetEqual, lock, true);
}
int16_t TVAccess::GetNext(uint16_t lock) {
  return Read(op::kGetNext, lock, false);
}
int16_t TVAccess::GetPrevious(uint16_t lock) {
  return Read(op::kGetPrevious, lock, false);
}
int16_t TVAccess::GetGreaterOrEqual(uint16_t lock) {
  return Read(op::kGetGreaterOrEqual, lock, true);
}
int16_t TVAccess::GetLessOrEqual(uint16_t lock) {
  return Read(op::kGetLessOrEqual, lock, true);
}
int16_t TVAccess::GetFirst(uint16_t lock) {
  return Read(op::kGetFirst, lock, false);
}
int16_t TVAccess::GetLast(uint16_t lock) {
  return Read(op::kGetLast, lock, false);
}
int16_t TVAccess::GetDirect(uint16_t lock) {
  return Read(op::kGetDirect, lock, false);
}

int16_t TVAccess::SetRelativePosition(int tenThousandths) {
  if (!EnsureOpen()) return status_;
  // Values outside the range are pulled to its ends: 12000 becomes 10000. A quarter of the way is
  // 2500, sent as the bytes C4 and 09.
  const uint16_t share = uint16_t(std::clamp(tenThousandths, 0, 10000));
  std::fill_n(readBuffer_.data(), readUsed_, uint8_t(0));
  readBuffer_[0] = uint8_t(share & 0xFF);
  readBuffer_[1] = uint8_t(share >> 8);
  readUsed_ = 2;
  uint16_t length = uint16_t(readBuffer_.size());
  status_ = Call(op::kFindPercentage, readBuffer_.data(), length, int8_t(indexNumber_));
  readUsed_ = std::max(readUsed_, std::min<size_t>(length, readBuffer_.size()));
  const int16_t result = status_;
  if (result != st::kSuccess && result != st::kDataBufferLength) return result;
  TakeRead(std::min<size_t>(length, readBuffer_.size()));
  positionDue_ = true;
  Repositioned();
  return result;
}

int32_t TVAccess::RecordCount() {
  if (!EnsureOpen()) return -1;
  std::vector<uint8_t> stat(kStatBufferSize, 0);
  uint16_t length = uint16_t(stat.size());
  const int16_t result = Call(op::kStat, stat.data(), length, -1);
  if (result != st::kSuccess && result != st::kDataBufferLength) {
    status_ = result;
    return -1;
  }
  status_ = st::kSuccess;
  // An answer of fewer than ten bytes does not reach the end of the count; -1 then goes with a
  // successful status.
  if (length < kStatRecordCount + 4) return -1;
  // Larger counts are capped, so they cannot turn negative and look like the error value.
  return int32_t(std::min<uint32_t>(LoadLE32(stat.data() + kStatRecordCount), INT32_MAX));
}

int16_t TVAccess::Unlock() {
  if (!open_) return status_ = st::kFileNotOpen;
  uint8_t data[4] = {};
  uint16_t length = sizeof data;
  // -2 releases every multiple lock, a key number the single one.
  status_ = Call(op::kUnlock, data, length, multipleLocks_ ? int8_t(-2) : int8_t(0));
  if (status_ == st::kSuccess) multipleLocks_ = false;
  return status_;
}

int16_t TVAccess::Store(uint16_t operation) {
  if (!EnsureOpen()) return status_;
  // The handler can refuse the record before the engine sees it; the status then tells this from
  // an engine error. It runs before the length is taken, so fields it fills in are stored too.
  if (auto validate = OnValidate; validate && !validate(*this))
    return status_ = kStatusNotValidated;
  uint16_t length = RecordLength();
  // Saved because the call overwrites length with the engine's answer.
  const size_t sent = length;
  status_ = Call(operation, buffer_.data(), length, int8_t(indexNumber_));
  // The engine may write values it assigns back into the record it was given.
  MarkUsed(std::max<size_t>(sent, length));
  // The stored record is now the current one, so the kept position is out of date. Links are not
  // told, as they are after a read.
  if (status_ == st::kSuccess) positionDue_ = true;
  return status_;
}

int16_t TVAccess::Insert() {
  return Store(op::kInsert);
}

int16_t TVAccess::Update() {
  return Store(op::kUpdate);
}

int16_t TVAccess::Delete() {
  if (!EnsureOpen()) return status_;
  uint16_t length = RecordLength();
  const size_t sent = length;
  status_ = Call(op::kDelete, buffer_.data(), length, int8_t(indexNumber_));
  MarkUsed(std::max<size_t>(sent, length));
  // The record's bytes stay in the buffer, but there is no longer a current record whose position
  // could be asked for.
  if (status_ == st::kSuccess) SetPosition(0);
  return status_;
}

// ---------------------------------------------------------------- links

void TVAccess::AttachLink(TVAccessLink* link) {
  // Null and links already listed are passed over, so a link is told once per change and one
  // detach removes it.
  if (link && std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TVAccess::DetachLink(TVAccessLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

size_t BufferToVariable(const TVAccess& access, void* target, size_t length, size_t offset) {
  const size_t size = access.BufferSize();
  if (!target || offset >= size) return 0;
  // Copies what there is from the offset on and answers that count: 20 bytes asked for at offset
  // 90 of 100 give 10.
  const size_t n = std::min(length, size - offset);
  std::memcpy(target, access.RecordBuffer() + offset, n);
  return n;
}

size_t VariableToBuffer(TVAccess& access, const void* source, size_t length, size_t offset) {
  const size_t size = access.BufferSize();
  if (!source || offset >= size) return 0;
  const size_t n = std::min(length, size - offset);
  std::memcpy(access.buffer_.data() + offset, source, n);
  // Without this mark, the next clearing and the length of a variable record could miss the bytes.
  access.MarkUsed(offset + n);
  return n;
}

// ---------------------------------------------------------------- transactions

TVAccessTransaction::~TVAccessTransaction() {
  try {
    // A transaction that leaves its scope without a Commit is rolled back here.
    Abort();
  } catch (...) {
    // Nothing leaves a destructor; the engine ends a client's transaction with its session.
  }
}

int16_t TVAccessTransaction::Request(uint16_t operation) {
  // A transaction belongs to the client and not to a file, so an empty position block will do.
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  uint8_t none = 0;
  uint16_t length = 0;
  return BTRVID(operation, block.data(), &none, length, key.data(), 0,
                client_ ? client_->ClientRec().data() : ClientId());
}

int16_t TVAccessTransaction::Begin() {
  if (own_) return st::kSuccess;
  const int16_t status = Request(op::kBeginTransaction);
  if (status == st::kSuccess) own_ = true;
  // If the client already has a transaction, this counts as success but own_ stays false. Commit
  // and Abort of this object then do nothing, and the outer transaction alone decides about the
  // changes.
  return status == st::kTransactionActive ? st::kSuccess : status;
}

int16_t TVAccessTransaction::Commit() {
  if (!own_) return st::kSuccess;
  // Cleared before the request, so that whatever the engine answers, the destructor does not send
  // another abort.
  own_ = false;
  const int16_t status = Request(op::kEndTransaction);
  // A commit the engine refused leaves nothing half done behind.
  if (status != st::kSuccess) Request(op::kAbortTransaction);
  return status;
}

int16_t TVAccessTransaction::Abort() {
  if (!own_) return st::kSuccess;
  own_ = false;
  return Request(op::kAbortTransaction);
}
