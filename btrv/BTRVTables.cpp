#include "BTRVTables.h"

#include "BTRVPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "BTRVAPI32.h"
#include "BTRVBytes.h"
#include "BTRVDictionary.h"
#include "BTRVExtFilter.h"
#include "BTRVFieldData.h"
#include "BTRVFilter.h"
#include "BTRVMessages.h"
#include "BTRVStreams.h"
#include "BTRVStructure.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
namespace ff = btrieve::fileflag;
using DT = TBTRVDataType;
using S = TDataSetState;

constexpr size_t kStatBufferSize = 1920;
constexpr size_t kMaxFileOwner = 8;
// The key buffer less its terminating zero.
constexpr size_t kMaxPathLength = 254;
constexpr int kMaxLVarEnd = 32761;
constexpr size_t kChunkHeaderSize = 20;
constexpr uint32_t kChunkDirect = 0x80000000u;
// Rejected records after which a bounded extended scan asks whether it has passed its bound. It
// starts small, so that the scan ends close behind the bound (for an equality on the key, the
// common case, a few records into the next key), and doubles while the answer is no (the other
// terms rejecting records inside the bound), so that a long run of those costs few requests and
// the scan behind the bound stays within what was read before it.
constexpr uint16_t kBoundRejectLimit = 4;
constexpr uint16_t kMaxBoundRejectLimit = 4096;

using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE16;
using btrv_bytes::StoreLE32;

bool IsVarTail(DT type) {
  return type == DT::btLVAR || type == DT::btNOTE;
}

// Bytes a field takes in the fixed part: a btLVAR or btNOTE field only its length word.
int FixedWidth(const TBTRVField& f) {
  return IsVarTail(f.DataType()) ? 2 : f.Size();
}

bool IsAbsoluteName(const std::string& name) {
  return !name.empty() &&
         (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos);
}

}  // namespace

// The table's own new-record handler; a distinct type so that Assign can tell it from a program's.
struct TBTRVTable::NewRecordHandler {
  TBTRVTable* table;
  void operator()(TDataSet*) const {
    table->FLastVSN.fill(0);
    if (!table->FDataBuf.empty()) {
      std::memcpy(table->FLastVSN.data(), table->FDataBuf.data(),
                  std::min<size_t>(table->FLastVSN.size(), size_t(table->FRecordSize)));
    }
    if (table->OnAddRecord) table->OnAddRecord(table);
  }
};

// ---------------------------------------------------------------- construction

TBTRVTable::TBTRVTable()
    : FCustomFilter(std::make_unique<TdsDBFilter>(this)),
      FExtendedFilter(std::make_unique<TExtendedFilter>(this)),
      FBlockBuffers(std::make_unique<TBTRVReadAhead>()) {
  FExtendedFilter->OnConvertCP = [this](const std::string& text) {
    return FConverter.ToData(text);
  };
  FBTRVFields.SetOwnerError([this](const std::string& text) { Raise(text); });
  FBTRVFields.OnFieldRename = [this](TBTRVField&, const std::string& oldName,
                                     const std::string& newName) {
    if (FDesigning) FIndexDefs.RenameField(oldName, newName);
  };
  FIndexDefs.OwnerTableName = [this] { return FTableName; };
  OnNewRecord = NewRecordHandler{this};
  FMasterLink = std::make_unique<TMasterDataLink>(this);
  FMasterLink->OnMasterChange = [this](TMasterDataLink*) { MasterChanged(); };
  FMasterLink->OnMasterDisable = [this](TMasterDataLink*) { MasterDisabled(); };
  TBTRVDatabase::DefaultDatabase().RegisterTable(this);
}

TBTRVTable::~TBTRVTable() {
  CloseForDestruction();
  try {
    FMasterLink.reset();
  } catch (...) {
    // Nothing leaves a destructor; the link only detaches from its source here.
  }
  try {
    GetDatabase().UnregisterTable(this);
  } catch (...) {
    // Nothing leaves a destructor; the registry lock is all that could fail here.
  }
}

void TBTRVTable::CloseForDatabase() {
  Close();
}

void TBTRVTable::DatabaseDestroyed(TBTRVDatabase* database) {
  if (database != FDatabase || !database) return;
  FDatabase = nullptr;
  TBTRVDatabase::DefaultDatabase().RegisterTable(this);
}

// ---------------------------------------------------------------- properties

TBTRVDatabase& TBTRVTable::GetDatabase() const {
  return FDatabase ? *FDatabase : TBTRVDatabase::DefaultDatabase();
}

void TBTRVTable::SetDatabase(TBTRVDatabase* database) {
  if (database == FDatabase) return;
  Close();
  GetDatabase().UnregisterTable(this);
  FDatabase = database;
  GetDatabase().RegisterTable(this);
}

void TBTRVTable::SetTableName(const std::string& value) {
  if (value == FTableName) return;
  Close();
  FTableName = value;
}

void TBTRVTable::SetExclusive(bool value) {
  if (value == FExclusive) return;
  Close();
  FExclusive = value;
  if (value) FReadOnly = false;
}

void TBTRVTable::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  Close();
  FReadOnly = value;
  if (value) FExclusive = false;
}

void TBTRVTable::SetOffsets(TFieldOffsets value) {
  if (value == FOffsets) return;
  FOffsets = value;
  if (value == TFieldOffsets::foAuto) ComputeOffsets();
}

void TBTRVTable::SetFileFlags(TBTIFileFlags value) {
  if (FDesigning) {
    CheckInactive();
    if (((value ^ FFileFlags) & ff::kVarRecs) && BlobFieldCount() == 0 && !HasLongFields())
      Raise(btrv_msg::kCannotSetVarRecs);
    if ((value & ff::kKeyOnly) && FIndexDefs.Count() != 1) Raise(btrv_msg::kCannotSetKeyOnly);
  }
  if (!Active()) FFileFlags = value;
}

void TBTRVTable::SetLockFlags(TLockFlags value) {
  if (value & tfMultiLock) value &= TLockFlags(~tfSingleLock);
  FLockFlags = value;
  const bool wait = value & tfWait;
  if (value & tfMultiLock) {
    FLockBias = wait ? op::kBiasMultiWait : op::kBiasMultiNoWait;
  } else if (value & tfSingleLock) {
    FLockBias = wait ? op::kBiasSingleWait : op::kBiasSingleNoWait;
  } else {
    FLockBias = 0;
  }
}

void TBTRVTable::SetIndexName(const std::string& value) {
  if (value == FIndexName && Active()) return;
  TBTRVIndex* index = nullptr;
  if (!value.empty() && (Active() || FIndexDefs.Count() > 0)) {
    try {
      index = &FIndexDefs.IndexByName(value);
    } catch (const std::runtime_error& e) {
      throw EBTRVException(e.what());
    }
  }
  if (Active()) {
    CheckBrowseMode();
    if (FRangeActive) CancelRange();
  }
  if (index) {
    FIndexName = index->Name();
    FKeyNumber = index->Number();
  } else {
    // Empty: physical order. A name set while nothing is known of the file waits for the open.
    FIndexName = value;
    if (value.empty()) FKeyNumber = -1;
  }
  if (Active()) KeepRecordAfterIndexChange();
}

std::string TBTRVTable::IndexFieldNames() const {
  const TBTRVIndex* index = FIndexDefs.FindIndex(FIndexName);
  if (!index) return {};
  std::string names;
  for (int i = 0; i < index->Segments().Count(); ++i) {
    if (i > 0) names += ';';
    names += index->Segments()[i].Field();
  }
  return names;
}

void TBTRVTable::SetIndexFieldNames(const std::string& value) {
  std::vector<std::string> wanted;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(';', start);
    if (end == std::string::npos) end = value.size();
    if (end > start) wanted.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  for (int i = 0; i < FIndexDefs.Count(); ++i) {
    const TBTRVIndex& index = FIndexDefs[i];
    if (index.Segments().Count() != int(wanted.size())) continue;
    bool fits = true;
    for (size_t s = 0; s < wanted.size() && fits; ++s)
      fits = BTRVSameText(index.Segments()[int(s)].Field(), wanted[s]);
    if (fits) {
      SetIndexName(index.Name());
      return;
    }
  }
}

std::string TBTRVTable::ConvertString(bool toOEM, const std::string& source) const {
  return FConverter.ConvertString(toOEM, source);
}

std::string TBTRVTable::ConvertNational(TCodePage from, TCodePage to, const std::string& source) {
  return ::ConvertNational(from, to, source);
}

// ---------------------------------------------------------------- status and messages

std::string TBTRVTable::FormatMessage(const std::string& text) const {
  return FormatTableMessage(Name(), text, FTableName);
}

void TBTRVTable::Raise(const std::string& text) const {
  throw EBTRVException(FormatMessage(text));
}

void TBTRVTable::CheckStatus(bool write) {
  if (AcceptStatus(FStatus, VarRecs(), write)) return;
  StatusError(StatusText(Name(), FStatus, FTableName));
}

void TBTRVTable::StatusError(const std::string& text) {
  bool raise = true;
  if (OnStatusError) OnStatusError(this, FStatus, raise);
  if (raise) Raise(text);
}

void TBTRVTable::InternalHandleException(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    BTRVShowMessage(TBTRVMessageKind::mkError, "TBTRVTable", e.what());
  } catch (...) {
    BTRVShowMessage(TBTRVMessageKind::mkError, "TBTRVTable", "Unknown error");
  }
}

// ---------------------------------------------------------------- engine requests

const uint8_t* TBTRVTable::ClientId() const {
  return GetDatabase().ClientRec().data();
}

int16_t TBTRVTable::Call(uint16_t operation, void* data, uint16_t& dataLength, void* keyBuffer,
                         int8_t keyNumber) {
  return BTRVID(operation, FPosBlock.data(), data, dataLength, keyBuffer, keyNumber, ClientId());
}

bool TBTRVTable::VarRecs() const {
  return (FFileFlags & ff::kVarRecs) != 0;
}

bool TBTRVTable::HasLongFields() const {
  for (int i = 0; i < FBTRVFields.Count(); ++i)
    if (IsBlobType(FBTRVFields[i].DataType())) return true;
  return false;
}

uint32_t TBTRVTable::GetPositionBookmark() {
  uint8_t data[4] = {};
  uint16_t length = sizeof data;
  const int16_t status =
      Call(op::kGetPosition, data, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  if (status == st::kSuccess) return LoadLE32(data);
  if (status != st::kInvalidPositioning)
    BTRVShowMessage(TBTRVMessageKind::mkError, "TBTRVTable",
                    btrv_msg::BookmarkError(FTableName, status));
  return 0;
}

// ---------------------------------------------------------------- structure

void TBTRVTable::CheckFieldList() const {
  int longTails = 0;
  bool blobs = false;
  int largestEnd = 0;
  const TBTRVField* tail = nullptr;
  for (int i = 0; i < FBTRVFields.Count(); ++i) {
    const TBTRVField& f = FBTRVFields[i];
    if (IsVarTail(f.DataType())) {
      ++longTails;
      tail = &f;
      continue;
    }
    if (f.DataType() == DT::btBLOB || f.DataType() == DT::btMemo) blobs = true;
    largestEnd = std::max(largestEnd, f.Offset() + f.Size());
  }
  if (longTails == 0) return;
  if (blobs) Raise(btrv_msg::kCannotMixBlobAndLVar);
  if (longTails > 1) Raise(btrv_msg::kOnlyOneLVar);
  if (tail->Offset() < largestEnd) Raise(btrv_msg::kLVarMustBeLast);
  if (tail->Size() + largestEnd > kMaxLVarEnd)
    Raise(btrv_msg::LVarTooLong(kMaxLVarEnd - largestEnd));
}

std::string TBTRVTable::ResolveFileName() const {
  TBTRVDatabase& db = GetDatabase();
  if (FStructFromDDF && db.Connected()) {
    if (!db.Exists()) Raise(btrv_msg::kCantDetermineTableName);
    TBTRVTable* files = db.XFile();
    const bool found = files && files->Active() &&
                       files->Locate("Xf$Name", {TFieldValue{FTableName}},
                                     TLocateOptions{TLocateOption::loCaseInsensitive});
    TField* location = found ? files->FindField("Xf$Loc") : nullptr;
    if (!location) Raise(btrv_msg::CantFindRecordInFileDDF(FTableName));
    std::string path = location->AsString();
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.find(':') != std::string::npos || path.rfind("\\\\", 0) == 0) return path;
    return db.DatabaseName() + path;
  }
  if (db.Exists() && !IsAbsoluteName(FTableName)) return db.DatabaseName() + FTableName;
  return FTableName;
}

void TBTRVTable::ComputeOffsets() {
  uint32_t at = 0;
  for (int i = 0; i < FBTRVFields.Count(); ++i) {
    TBTRVField& f = FBTRVFields[i];
    if (f.TrueNull()) ++at;
    f.SetOffset(uint16_t(std::min<uint32_t>(at, 0xFFFF)));
    at += f.Size();
  }
}

void TBTRVTable::InternalInitFieldDefs() {
  FieldDefs().Clear();
  if (FStructFromDDF) {
    // The dictionary reader gives the file path (Xf$Loc) together with the structure.
    TBTRVDatabase& db = GetDatabase();
    if (!db.Exists())
      Raise(db.Connected() ? btrv_msg::kCantDetermineTableName : btrv_msg::kCantInitFieldsFromDDF);
    FFileName = db.StructFromDDF(*this);
    JoinLongFieldLengthWords(BTRVFields());
    FOffsets = TFieldOffsets::foManual;
  } else {
    FFileName = ResolveFileName();
  }
  if (FOffsets == TFieldOffsets::foAuto) ComputeOffsets();
  FieldDefs().BeginUpdate();
  for (int i = 0; i < FBTRVFields.Count(); ++i) {
    const TBTRVField& f = FBTRVFields[i];
    const TFieldType kind = DatasetFieldType(f.DataType());
    int size = 0;
    if (kind == TFieldType::ftString)
      size = f.DataType() == DT::btLString ? f.Size() - 1 : f.Size();
    TFieldDef& def =
        FieldDefs().Add(f.FieldName(), kind, size, f.Flags().Contains(TBTRVFieldFlag::ffRequired));
    def.SetReadOnly(f.Flags().Contains(TBTRVFieldFlag::ffReadOnly));
  }
  FieldDefs().EndUpdate();
}

std::string TBTRVTable::KeptStat() const {
  return std::string(reinterpret_cast<const char*>(FStatusBuffer.data()),
                     std::min<size_t>(FStatusBufLen, FStatusBuffer.size()));
}

void TBTRVTable::ReadFileInformation() {
  FStatusBuffer.assign(kStatBufferSize, 0);
  TBTRVKeyBuffer scratch{};
  uint16_t length = uint16_t(kStatBufferSize);
  FStatus = Call(op::kStat, FStatusBuffer.data(), length, scratch.data(), -1);
  if (FStatus == st::kDataBufferLength) FStatus = st::kSuccess;
  CheckStatus();
  if (FStatus != st::kSuccess) Raise(btrv_msg::InternalOpenStatus(FStatus));
  const size_t answered = std::min<size_t>(length, kStatBufferSize);
  const TBTRVStatInfo info = ParseStatAnswer(
      std::string_view(reinterpret_cast<const char*>(FStatusBuffer.data()), answered));
  // The collating sequences follow the key specifications, 265 bytes each: signature, name, table.
  FACSTables.clear();
  for (size_t at = info.KeptLength; at + btrieve::kAcsSize <= answered; at += btrieve::kAcsSize) {
    std::array<uint8_t, 256>& table = FACSTables.emplace_back();
    std::memcpy(table.data(), FStatusBuffer.data() + at + 9, table.size());
  }
  FStatusBufLen = uint16_t(std::min(info.KeptLength, answered));
  FStatusBuffer.resize(FStatusBufLen);
  FFileFlags = info.FileFlags;
}

void TBTRVTable::LayOutRecord(uint16_t recordLength) {
  SetBookmarkSize(kBookmarkSize);
  int size = recordLength;
  for (int i = 0; i < FBTRVFields.Count(); ++i)
    if (IsVarTail(FBTRVFields[i].DataType())) size += 2;
  bool fits = size <= 0xFFFF;
  for (int i = 0; i < FBTRVFields.Count() && fits; ++i) {
    const TBTRVField& f = FBTRVFields[i];
    fits = f.Offset() + FixedWidth(f) <= size;
  }
  if (!fits) throw EBTRVBadRecordDef(FormatMessage(btrv_msg::kBadRecordDef));
  FRecordSize = size;
  FBufferSize = FRecordSize + kBookmarkSize + CalcFieldsSize();
  FDataBufLen = uint16_t(FRecordSize);
}

void TBTRVTable::BuildEmptyRecord() {
  std::vector<uint8_t> empty(size_t(FBufferSize), 0);
  for (int i = 0; i < FBTRVFields.Count(); ++i) {
    const TBTRVField& f = FBTRVFields[i];
    if (!f.TrueNull()) continue;
    if (f.Offset() == 0 || f.Offset() > FRecordSize)
      Raise(btrv_msg::FieldOffsetOutOfBounds(f.FieldName()));
    empty[f.Offset() - 1] = 1;
  }
  FEmptyBuffer = std::move(empty);
}

void TBTRVTable::BuildIndexDefs() {
  try {
    ::BuildIndexDefs(KeptStat(), FBTRVFields, FIndexDefs);
  } catch (const std::runtime_error& e) {
    Raise(e.what());
  }
}

void TBTRVTable::GenerateFields() {
  ::GenerateFields(KeptStat(), uint16_t(std::min(FRecordSize, 0xFFFF)), FBTRVFields);
}

TBTRVDataType TBTRVTable::BtrieveTypeToDataType(uint8_t code, uint16_t length) {
  return ::BtrieveTypeToDataType(code, length);
}

// ---------------------------------------------------------------- opening and closing

void TBTRVTable::InternalOpen() {
  CheckFieldList();
  InternalInitFieldDefs();
  if (DefaultFields()) CreateFields();
  BindFields(true);

  if (!BTRVFileExists(FFileName)) Raise(btrv_msg::FileDoesntExist(FFileName));
  if (FFileOwner.size() > kMaxFileOwner) Raise(btrv_msg::kFileOwnerTooLong);
  uint8_t owner[kMaxFileOwner + 1] = {};
  std::memcpy(owner, FFileOwner.data(), FFileOwner.size());
  uint16_t ownerLength = uint16_t(FFileOwner.size() + 1);
  if (FFileName.size() > kMaxPathLength) Raise(btrv_msg::TableNameTooLong(kMaxPathLength));
  uint8_t path[256] = {};
  std::memcpy(path, FFileName.data(), FFileName.size());
  const int8_t mode = FExclusive  ? btrieve::mode::kExclusive
                      : FReadOnly ? btrieve::mode::kReadOnly
                                  : btrieve::mode::kNormal;

  FStatus = Call(op::kOpen, owner, ownerLength, path, mode);
  CheckStatus();
  if (FStatus != st::kSuccess) Raise(btrv_msg::InternalOpenStatus(FStatus));
  // From here on a failure closes the file again: the base calls InternalClose.
  FIsOpen = true;

  ReadFileInformation();
  LayOutRecord(ParseStatAnswer(KeptStat()).RecordLength);
  BuildEmptyRecord();
  FDataBuf = FEmptyBuffer;
  FStartKeyBuffer = FEmptyBuffer;
  FEndKeyBuffer = FEmptyBuffer;
  FGotoKeyBuffer = FEmptyBuffer;
  FStartKeyNFields = FEndKeyNFields = -1;
  FRangeActive = false;
  BuildIndexDefs();
  FKeyPlanKey = -2;

  FInternalMove = TInternalMove::imBOF;
  FDirection = TDirection::dForward;
  FCallBStat = false;
  FChainWalk.clear();
  if ((FFileFlags & ff::kKeyOnly) && FIndexDefs.Count() > 0) FIndexName = FIndexDefs[0].Name();
  FKeyNumber = -1;
  SetIndexName(FIndexName);
  // Opened under a master that shows a record: the reads start inside its range.
  if (FMasterLink->Active() && !FMasterLink->Fields().empty() && FKeyNumber >= 0) {
    FillRangeRecords();
    FRangeActive = true;
    BuildRangeKeys();
  }

  // The field objects are new: the client filter parses again, and a derived extended filter
  // follows it.
  FCustomFilter->SetFilter(Filter());
  FBlockBuffers->Clear();
  if (FExtendedFilter->Filter().empty() || FExtendedDerived) DeriveExtendedFilter();
}

void TBTRVTable::InternalClose() {
  FStartKeyBuffer.clear();
  FEndKeyBuffer.clear();
  FGotoKeyBuffer.clear();
  FSetKeyBuffer = nullptr;
  FRangeActive = false;
  FKeyPlan.clear();
  FKeyPlanKey = -2;
  FChainWalk.clear();
  FCustomFilter->ClearFilter();
  FExtendedFilter->ClearFilter();
  FBlockBuffers->Clear();
  FEmptyBuffer.clear();
  BindFields(false);
  if (DefaultFields()) DestroyFields();
  FDataBuf.clear();
  if (!FIsOpen) return;
  uint8_t none = 0;
  uint16_t length = 0;
  FStatus = Call(op::kClose, &none, length, FKeyBuffer.data(), 0);
  // 3: the engine has nothing open under this block (a stopped session), so nothing stays open.
  if (FStatus == st::kSuccess || FStatus == st::kFileNotOpen) {
    FIsOpen = false;
    FStatusBuffer.clear();
    FStatusBufLen = 0;
    return;
  }
  CheckStatus();
}

// ---------------------------------------------------------------- record buffers

uint8_t* TBTRVTable::AllocRecordBuffer() {
  return new uint8_t[size_t(std::max(FBufferSize, kBookmarkSize))]();
}

void TBTRVTable::FreeRecordBuffer(uint8_t*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

void TBTRVTable::InternalInitRecord(uint8_t* buffer) {
  if (FEmptyBuffer.empty()) BuildEmptyRecord();
  std::memcpy(buffer, FEmptyBuffer.data(), FEmptyBuffer.size());
}

void TBTRVTable::ClearCalcFields(uint8_t* buffer) {
  if (CalcFieldsSize() > 0) std::memset(CalcArea(buffer), 0, size_t(CalcFieldsSize()));
}

void TBTRVTable::GetBookmarkData(const uint8_t* buffer, uint8_t* data) const {
  std::memcpy(data, buffer + FRecordSize, kBookmarkSize);
}

void TBTRVTable::SetBookmarkData(uint8_t* buffer, const uint8_t* data) {
  std::memcpy(buffer + FRecordSize, data, 4);
}

TBookmarkFlag TBTRVTable::GetBookmarkFlag(const uint8_t* buffer) const {
  return TBookmarkFlag(buffer[FRecordSize + 4]);
}

void TBTRVTable::SetBookmarkFlag(uint8_t* buffer, TBookmarkFlag flag) {
  buffer[FRecordSize + 4] = uint8_t(flag);
}

int TBTRVTable::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
  const bool hasA = a.size() >= 4, hasB = b.size() >= 4;
  if (!hasA && !hasB) return 0;
  if (!hasA) return 1;
  if (!hasB) return -1;
  const uint32_t x = LoadLE32(a.data()), y = LoadLE32(b.data());
  return x < y ? -1 : x > y ? 1 : 0;
}

// ---------------------------------------------------------------- reading

void TBTRVTable::InternalFirst() {
  FInternalMove = TInternalMove::imBOF;
}

void TBTRVTable::InternalLast() {
  FInternalMove = TInternalMove::imEOF;
}

void TBTRVTable::InternalGotoBookmark(const uint8_t* bookmark) {
  DirectRead(LoadLE32(bookmark), FDataBuf.data());
  FInternalMove = TInternalMove::imOnRecord;
}

void TBTRVTable::InternalSetToRecord(uint8_t* buffer) {
  InternalGotoBookmark(buffer + FRecordSize);
}

void TBTRVTable::StoreReadPosition(uint8_t* buffer) {
  StoreLE32(buffer + FRecordSize, GetPositionBookmark());
  buffer[FRecordSize + 4] = uint8_t(TBookmarkFlag::bfCurrent);
  if (FKettung)
    std::memcpy(FVSN.data(), buffer, std::min<size_t>(FVSN.size(), size_t(FRecordSize)));
}

void TBTRVTable::ReadBy(uint16_t operation, uint8_t* buffer) {
  std::memset(buffer, 0, size_t(FBufferSize));
  uint16_t length = FDataBufLen;
  FStatus =
      Call(uint16_t(operation + FLockBias), buffer, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus();
  if (FStatus != st::kSuccess) return;
  StoreReadPosition(buffer);
  // A record beyond the range ends the read as the end of the file would.
  if (FRangeActive) FStatus = CheckRangeCompliance(buffer);
}

void TBTRVTable::FirstRead(uint8_t* buffer) {
  ClearReadAhead();
  if (FRangeActive) {
    RangeRead(FKeyExclusive ? op::kGetGreater : op::kGetGreaterOrEqual, true, buffer);
  } else if (Filtered() && FExtendedFilter->BuildStartKey(FKeyBuffer)) {
    ReadBy(op::kGetGreaterOrEqual, buffer);
  } else {
    ReadBy(FKeyNumber < 0 ? op::kStepFirst : op::kGetFirst, buffer);
  }
  if (FStatus == st::kSuccess && ExtendedScanApplies())
    ReadAhead(TDirection::dForward, "UC", buffer);
}

void TBTRVTable::LastRead(uint8_t* buffer) {
  ClearReadAhead();
  if (FRangeActive) {
    RangeRead(FKeyExclusive ? op::kGetLess : op::kGetLessOrEqual, false, buffer);
    if (FStatus == st::kSuccess && ExtendedScanApplies())
      ReadAhead(TDirection::dBackward, "UC", buffer);
    return;
  }
  ReadBy(FKeyNumber < 0 ? op::kStepLast : op::kGetLast, buffer);
  if (FStatus == st::kSuccess && ExtendedScanApplies())
    ReadAhead(TDirection::dBackward, "UC", buffer);
}

void TBTRVTable::NextRead(uint8_t* buffer) {
  if (ReadAheadMove(TDirection::dForward, buffer)) return;
  ReadBy(FKeyNumber < 0 ? op::kStepNext : op::kGetNext, buffer);
}

void TBTRVTable::PriorRead(uint8_t* buffer) {
  if (ReadAheadMove(TDirection::dBackward, buffer)) return;
  ReadBy(FKeyNumber < 0 ? op::kStepPrevious : op::kGetPrevious, buffer);
}

void TBTRVTable::GetDirectInto(uint32_t position, uint8_t* buffer) {
  if (FEmptyBuffer.empty()) BuildEmptyRecord();
  std::memcpy(buffer, FEmptyBuffer.data(), FEmptyBuffer.size());
  StoreLE32(buffer, position);
  uint16_t length = FDataBufLen;
  FStatus = Call(uint16_t(op::kGetDirect + FLockBias), buffer, length, FKeyBuffer.data(),
                 int8_t(FKeyNumber));
  CheckStatus();
}

void TBTRVTable::DirectRead(uint32_t position, uint8_t* buffer) {
  ClearReadAhead();
  const TBookmark kept = FRangeActive ? GetBookmark() : TBookmark{};
  GetDirectInto(position, buffer);
  if (FStatus != st::kSuccess) return;
  StoreReadPosition(buffer);
  if (!FRangeActive || CheckRangeCompliance(buffer) == st::kSuccess) return;
  // Outside the range: the engine goes back onto the record the dataset shows.
  if (kept.size() >= 4) {
    uint8_t data[4];
    std::memcpy(data, kept.data(), 4);
    uint16_t back = sizeof data;
    Call(op::kGetDirect, data, back, FKeyBuffer.data(), int8_t(FKeyNumber));
  }
  FStatus = st::kEndOfFile;
}

bool TBTRVTable::GetDirect(uint32_t position) {
  CheckActive();
  DirectRead(position, FDataBuf.data());
  if (FStatus == st::kSuccess) {
    std::memcpy(FVSN.data(), FDataBuf.data(), std::min<size_t>(FVSN.size(), size_t(FRecordSize)));
    DirectRead(GetPositionBookmark(), FDataBuf.data());
    FInternalMove = TInternalMove::imOnRecord;
    Resync({});
  }
  return FStatus == st::kSuccess;
}

bool TBTRVTable::RecordAccepted(uint8_t* buffer) {
  if (!Filtered()) return true;
  bool accept = true;
  WithFieldsOn(buffer, [&] {
    accept = FCustomFilter->Evaluate();
    if (OnFilterRecord) OnFilterRecord(this, accept);
  });
  return accept;
}

// Along the record chain with Kettung set, else along the current key (or in physical order).
TGetResult TBTRVTable::Move(uint8_t* buffer, TGetMode mode) {
  const bool chain = FKettung;
  auto first = [&] {
    if (chain) {
      ChainFirst(buffer);
    } else {
      FirstRead(buffer);
    }
  };
  auto last = [&] {
    if (chain) {
      ChainLast(buffer);
    } else {
      LastRead(buffer);
    }
  };
  auto step = [&](bool forward) {
    if (chain) {
      ChainStep(buffer, forward);
    } else if (forward) {
      NextRead(buffer);
    } else {
      PriorRead(buffer);
    }
  };
  switch (mode) {
    case TGetMode::gmCurrent:
      if (FInternalMove == TInternalMove::imBOF) {
        first();
      } else if (FInternalMove == TInternalMove::imEOF) {
        last();
      } else if (FSkipResync) {
        if (uint8_t* active = ActiveBuffer(); active && active != buffer)
          std::memcpy(buffer, active, size_t(FBufferSize));
        FStatus = st::kSuccess;
      } else if (FStatus == st::kEndOfFile || FStatus == st::kInvalidRecordAddress) {
        return TGetResult::grError;
      } else {
        if (!chain && FBlockBuffers->HasDirection()) RepositionAfterReadAhead();
        DirectRead(GetPositionBookmark(), buffer);
      }
      return FStatus == st::kSuccess ? TGetResult::grOK : TGetResult::grError;
    case TGetMode::gmNext:
      if (FInternalMove == TInternalMove::imBOF) {
        first();
      } else if (FInternalMove == TInternalMove::imEOF) {
        last();
        if (FStatus == st::kSuccess) step(true);
      } else {
        step(true);
      }
      FDirection = TDirection::dForward;
      if (FStatus == st::kEndOfFile || FStatus == st::kInvalidPositioning) return TGetResult::grEOF;
      return FStatus == st::kSuccess ? TGetResult::grOK : TGetResult::grError;
    case TGetMode::gmPrior:
      FDirection = TDirection::dBackward;
      if (FInternalMove == TInternalMove::imBOF) {
        if (FStatus != st::kSuccess) return TGetResult::grError;
        step(false);
      } else if (FInternalMove == TInternalMove::imEOF) {
        last();
      } else {
        step(false);
      }
      if (FStatus == st::kEndOfFile || FStatus == st::kInvalidPositioning ||
          (chain && FStatus == st::kInvalidRecordAddress))
        return TGetResult::grBOF;
      return FStatus == st::kSuccess ? TGetResult::grOK : TGetResult::grError;
  }
  return TGetResult::grError;
}

TGetResult TBTRVTable::GetRecord(uint8_t* buffer, TGetMode mode, bool) {
  TGetResult result = TGetResult::grError;
  try {
    for (;;) {
      result = Move(buffer, mode);
      FInternalMove = TInternalMove::imOnRecord;
      if (result != TGetResult::grOK) break;
      GetCalcFields(buffer);
      if (RecordAccepted(buffer)) break;
      if (mode == TGetMode::gmCurrent) {
        result = TGetResult::grError;
        break;
      }
      if (PassedFilterBound(buffer, mode)) {
        result = mode == TGetMode::gmNext ? TGetResult::grEOF : TGetResult::grBOF;
        FStatus = st::kEndOfFile;
        break;
      }
    }
  } catch (...) {
    FSkipResync = false;
    throw;
  }
  FSkipResync = false;
  return result;
}

bool TBTRVTable::FindRecord(bool restart, bool goForward) {
  try {
    if (restart) {
      goForward ? First() : Last();
    } else {
      goForward ? Next() : Prior();
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- filtering and read-ahead

void TBTRVTable::SetFiltered(bool value) {
  if (!Active()) {
    TDataSet::SetFiltered(value);
    return;
  }
  CheckBrowseMode();
  value = value && !Filter().empty();
  if (value == Filtered()) return;
  TDataSet::SetFiltered(value);
  if (value) First();
}

void TBTRVTable::SetFilterText(const std::string& text) {
  if (text == Filter()) return;
  TDataSet::SetFilterText(text);
  FCustomFilter->SetFilter(text);
  if (!Active()) return;
  DeriveExtendedFilter();
  if (Filtered()) First();
}

void TBTRVTable::SetFilterOptions(TFilterOptions options) {
  if (options == FilterOptions()) return;
  TDataSet::SetFilterOptions(options);
  FCustomFilter->SetOptions(options);
  FExtendedFilter->SetCaseInsensitive(options.Contains(TFilterOption::foCaseInsensitive));
  FExtendedFilter->SetNoPartialCompare(options.Contains(TFilterOption::foNoPartialCompare));
  if (!Active()) return;
  DeriveExtendedFilter();
  if (Filtered()) First();
}

const std::string& TBTRVTable::ExtendedFilter() const {
  return FExtendedFilter->Filter();
}

void TBTRVTable::SetExtendedFilter(const std::string& value) {
  FExtendedFilter->SetCaseInsensitive(FilterOptions().Contains(TFilterOption::foCaseInsensitive));
  FExtendedFilter->SetNoPartialCompare(FilterOptions().Contains(TFilterOption::foNoPartialCompare));
  FExtendedFilter->SetFilter(value);
  FExtendedDerived = false;
  if (Active() && Filtered()) {
    CheckBrowseMode();
    First();
  }
}

void TBTRVTable::DeriveExtendedFilter() {
  // A range reads by its own keys: the engine's share of the filter stays empty meanwhile.
  if (FRangeActive)
    FExtendedFilter->ClearFilter();
  else
    FExtendedFilter->AnalyzeFilter(*FCustomFilter);
  FExtendedDerived = true;
}

bool TBTRVTable::ExtendedScanApplies() const {
  return Filtered() && !FExtendedFilter->Filter().empty();
}

void TBTRVTable::ClearReadAhead() {
  FBlockBuffers->Clear();
}

// The engine ends an extended get on the last record it looked at, which need not be the one the
// dataset shows: before reading on in another way it goes back onto the record handed out last.
void TBTRVTable::RepositionAfterReadAhead() {
  const uint32_t position = FBlockBuffers->LastTaken();
  ClearReadAhead();
  if (position == 0) return;
  std::vector<uint8_t> record(std::max<size_t>(FDataBufLen, 4), 0);
  StoreLE32(record.data(), position);
  uint16_t length = FDataBufLen;
  FStatus = Call(op::kGetDirect, record.data(), length, FKeyBuffer.data(), int8_t(FKeyNumber));
  if (FStatus == st::kDataBufferLength) FStatus = st::kSuccess;
  CheckStatus();
}

// The next and previous reads through the read-ahead: a cached record of this direction, else
// the extended scan (Filtered with an extended filter) or, in the block-read state, a block
// fetch. False when a plain read is to follow.
bool TBTRVTable::ReadAheadMove(TDirection direction, uint8_t* buffer) {
  const bool forward = direction == TDirection::dForward;
  if (!FBlockBuffers->Empty() && FBlockBuffers->Forward() == forward) {
    TakeReadAhead(buffer);
    return true;
  }
  if (ExtendedScanApplies() || State() == S::dsBlockRead) {
    ReadAhead(direction, "EG", buffer);
    return true;
  }
  if (FBlockBuffers->HasDirection()) RepositionAfterReadAhead();
  return false;
}

void TBTRVTable::TakeReadAhead(uint8_t* buffer) {
  std::memset(buffer, 0, size_t(FBufferSize));
  const uint32_t position = FBlockBuffers->Take(buffer, size_t(FRecordSize));
  StoreLE32(buffer + FRecordSize, position);
  buffer[FRecordSize + 4] = uint8_t(TBookmarkFlag::bfCurrent);
  if (FKettung)
    std::memcpy(FVSN.data(), buffer, std::min<size_t>(FVSN.size(), size_t(FRecordSize)));
  FStatus = st::kSuccess;
  if (FRangeActive) FStatus = CheckRangeCompliance(buffer);
}

// A record that did not fit one extended answer, read alone; the engine stands on it.
void TBTRVTable::ReadCutRecord(uint32_t position) {
  if (position == 0) position = GetPositionBookmark();
  std::vector<uint8_t> record(std::max<size_t>(FDataBufLen, 4), 0);
  StoreLE32(record.data(), position);
  uint16_t length = FDataBufLen;
  FStatus = Call(uint16_t(op::kGetDirect + FLockBias), record.data(), length, FKeyBuffer.data(),
                 int8_t(FKeyNumber));
  if (FStatus == st::kDataBufferLength && VarRecs()) FStatus = st::kSuccess;
  if (FStatus == st::kSuccess)
    FBlockBuffers->Append(position, record.data(), std::min<size_t>(length, record.size()));
}

// The extended scan (an extended filter applies) or the block fetch (the block-read state
// without one): requests until the answer handler stops, then the first cached record into
// buffer.
void TBTRVTable::ReadAhead(TDirection direction, const char* marker, uint8_t* buffer) {
  const bool forward = direction == TDirection::dForward;
  if (FBlockBuffers->HasDirection() && FBlockBuffers->Forward() != forward)
    RepositionAfterReadAhead();
  const bool extended = ExtendedScanApplies();
  if (FBlockBuffers->LastIsLast()) {
    FStatus = st::kEndOfFile;
    return;
  }
  const uint16_t records = uint16_t(std::clamp(BlockReadSize(), 1, 0xFFFF));
  if (extended) FExtendedFilter->SetNumRecs(records);
  // A filter that bounds the first key field in this direction: the engine comes back every few
  // records it rejects, so that the scan ends just past the bound instead of at the file's end.
  const bool bounded =
      extended && FKeyNumber >= 0 && FExtendedFilter->BoundsWalk(IndexFieldNames(), forward);
  uint16_t rejectLimit = kBoundRejectLimit;
  FExtendedRequest.resize(kExtendedBufferSize);
  uint8_t* request = FExtendedRequest.data();
  const uint16_t operation = FKeyNumber < 0
                                 ? (forward ? op::kStepNextExtended : op::kStepPreviousExtended)
                                 : (forward ? op::kGetNextExtended : op::kGetPreviousExtended);
  for (;;) {
    std::memset(request, 0, kExtendedBufferSize);
    if (extended) {
      std::memcpy(request, FExtendedFilter->GetFilterBuffer(),
                  FExtendedFilter->GetFilterBufferSize());
      if (bounded) StoreLE16(request + 4, rejectLimit);
    } else {
      // No terms, every record up to BlockReadSize: the whole record as one field.
      StoreLE16(request, 16);
      StoreLE16(request + 4, 4096);
      StoreLE16(request + 6, 0);
      StoreLE16(request + 8, records);
      StoreLE16(request + 10, 1);
      StoreLE16(request + 12, FDataBufLen);
      StoreLE16(request + 14, 0);
    }
    std::memcpy(request + 2, FBlockBuffers->TakeNextReadFromCurrent() ? "UC" : marker, 2);
    uint16_t length = uint16_t(kExtendedBufferSize);
    FStatus = Call(uint16_t(operation + FLockBias), request, length, FKeyBuffer.data(),
                   int8_t(FKeyNumber));
    if (bounded && FStatus == st::kRejectCountReached) {
      // Past the bound nothing further can pass: the scan ends as at the filter's limit.
      if (EngineKeyPassedFilterBound(forward))
        FStatus = st::kFilterLimitReached;
      else
        rejectLimit = std::min<uint16_t>(uint16_t(rejectLimit * 2), kMaxBoundRejectLimit);
    }
    uint32_t cut = 0;
    const TBTRVReadAhead::TNext next = FBlockBuffers->HandleAnswer(
        FStatus, request, std::min<size_t>(length, kExtendedBufferSize), &cut);
    if (next == TBTRVReadAhead::TNext::Repeat) continue;
    if (next == TBTRVReadAhead::TNext::FallBack) ReadCutRecord(cut);
    break;
  }
  FBlockBuffers->SetForward(forward);
  if (!FBlockBuffers->Empty()) TakeReadAhead(buffer);
  CheckStatus();
}

// A record the filter rejected lies beyond the extended filter's bounds on the first key field:
// nothing further in this direction can pass.
bool TBTRVTable::PassedFilterBound(uint8_t* buffer, TGetMode mode) {
  if (!Filtered() || FKeyNumber < 0 || FExtendedFilter->Filter().empty()) return false;
  const std::string keyFields = IndexFieldNames();
  bool passed = false;
  WithFieldsOn(buffer, [&] {
    passed = mode == TGetMode::gmNext ? FExtendedFilter->FilterOver(keyFields)
                                      : FExtendedFilter->FilterBefore(keyFields);
  });
  return passed;
}

// The record the engine stands on after an extended get, known by its key (the key buffer), lies
// beyond the filter's bounds on the first key field.
bool TBTRVTable::EngineKeyPassedFilterBound(bool forward) {
  const std::vector<KeySegment>& plan = KeyPlan();
  if (plan.empty()) return false;
  if (FEmptyBuffer.empty()) BuildEmptyRecord();
  std::vector<uint8_t> record = FEmptyBuffer;
  size_t at = 0;
  for (const KeyPart& part : plan[0].parts) {
    if (at + part.width > FKeyBuffer.size() || part.offset + part.width > size_t(FRecordSize))
      return false;
    std::memcpy(record.data() + part.offset, FKeyBuffer.data() + at, part.width);
    at += part.width;
  }
  return PassedFilterBound(record.data(), forward ? TGetMode::gmNext : TGetMode::gmPrior);
}

// ---------------------------------------------------------------- counting

int TBTRVTable::ReadRecordCount() {
  if (FCallBStat && FIsOpen && FStatusBufLen >= btrieve::kFileSpecSize) {
    std::vector<uint8_t> answer(FStatusBufLen, 0);
    TBTRVKeyBuffer scratch{};
    uint16_t length = FStatusBufLen;
    FStatus = Call(op::kStat, answer.data(), length, scratch.data(), -1);
    if (FStatus == st::kDataBufferLength) FStatus = st::kSuccess;
    CheckStatus();
    if (FStatus == st::kSuccess) {
      FStatusBuffer = std::move(answer);
      FCallBStat = false;
    }
  }
  if (FStatusBuffer.size() < 10) return 0;
  return int(std::min<uint32_t>(LoadLE32(FStatusBuffer.data() + 6), INT_MAX));
}

int TBTRVTable::GetRecordCount() const {
  return const_cast<TBTRVTable*>(this)->ReadRecordCount();
}

int TBTRVTable::GetRecNo() const {
  auto* self = const_cast<TBTRVTable*>(this);
  self->UpdateCursorPos();
  // After an extended get the engine may stand beyond the record handed out last.
  if (FBlockBuffers->HasDirection()) self->RepositionAfterReadAhead();
  if (FInternalMove == TInternalMove::imEOF) return self->ReadRecordCount();
  if (FInternalMove == TInternalMove::imBOF) return 0;
  uint8_t data[4] = {};
  const uint8_t* active = ActiveBuffer();
  if (FKeyNumber == -1 && active && !IsEmpty()) std::memcpy(data, active + FRecordSize, 4);
  uint16_t length = sizeof data;
  const int16_t status =
      self->Call(op::kGetPercentage, data, length, self->FKeyBuffer.data(), int8_t(FKeyNumber));
  const double fraction = status == st::kSuccess ? (data[0] | data[1] << 8) / 10000.0 : 0.0;
  return int(std::nearbyint(self->ReadRecordCount() * fraction));
}

void TBTRVTable::SetRecNo(int value) {
  CheckBrowseMode();
  const int count = ReadRecordCount();
  if (count <= 0) return;
  const double share = std::nearbyint(double(value) / count * 10000.0);
  const uint16_t percent = uint16_t(std::clamp(share, 0.0, 10000.0));
  std::memcpy(FDataBuf.data(), FEmptyBuffer.data(), FEmptyBuffer.size());
  StoreLE16(FDataBuf.data(), percent);
  uint16_t length = FDataBufLen;
  FStatus = Call(uint16_t(op::kFindPercentage + FLockBias), FDataBuf.data(), length,
                 FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus();
  if (FStatus != st::kSuccess) return;
  DirectRead(GetPositionBookmark(), FDataBuf.data());
  FInternalMove = TInternalMove::imOnRecord;
  Resync({});
}

// ---------------------------------------------------------------- field data

uint8_t* TBTRVTable::FieldBuffer() const {
  switch (State()) {
    case S::dsBrowse:
    case S::dsBlockRead:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case S::dsEdit:
    case S::dsInsert:
      return ActiveBuffer();
    case S::dsCalcFields:
      return CalcBuffer();
    case S::dsFilter:
      return FCustomFilterBuffer;
    case S::dsSetKey:
      return FSetKeyBuffer;
    default:
      return nullptr;
  }
}

void TBTRVTable::InternalSetKey(bool clear) {
  FSetKeyBuffer = FGotoKeyBuffer.data();
  if (clear) std::memcpy(FSetKeyBuffer, FEmptyBuffer.data(), FEmptyBuffer.size());
}

bool TBTRVTable::GetFieldData(TField* field, TFieldValue* out) {
  if (out) *out = TFieldValue{};
  uint8_t* buffer = Active() ? FieldBuffer() : nullptr;
  if (!buffer || !field) return false;
  if (field->FieldKind() != TFieldKind::fkData)
    return GetCalcFieldData(CalcArea(buffer), field, out);
  const TBTRVField* f = FBTRVFields.Items(field->FieldNo() - 1);
  if (!f) return false;
  // A long field written during this edit answers from its pending content.
  if (const std::optional<bool> written = TBTRVStream::PendingNotNull(*this, field))
    return *written;
  return ReadFieldValue(*f, buffer, size_t(FRecordSize), FConverter, out);
}

void TBTRVTable::SetFieldData(TField* field, const TFieldValue* value) {
  CheckWriteState();
  uint8_t* buffer = FieldBuffer();
  if (!buffer || !field) return;
  if (field->FieldKind() != TFieldKind::fkData) {
    SetCalcFieldData(CalcArea(buffer), field, value);
  } else if (const TBTRVField* f = FBTRVFields.Items(field->FieldNo() - 1)) {
    WriteFieldValue(*f, buffer, size_t(FRecordSize), FConverter, value ? *value : TFieldValue{});
  } else {
    return;
  }
  const S state = State();
  if (state != S::dsCalcFields && state != S::dsFilter && state != S::dsNewValue &&
      state != S::dsInternalCalc)
    DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(field));
}

// ---------------------------------------------------------------- writing

void TBTRVTable::Post() {
  FSkipResync = BufferCount() == 1;
  try {
    TDataSet::Post();
  } catch (...) {
    FSkipResync = false;
    throw;
  }
  FSkipResync = false;
}

std::unique_ptr<TMemoryStream> TBTRVTable::CreateBlobStream(TField* field, TBlobStreamMode mode) {
  return TBTRVStream::Create(*this, field, mode);
}

void TBTRVTable::InternalAddRecord(uint8_t*, bool) {
  FSkipResync = BufferCount() == 1;
  InternalPost();
}

void TBTRVTable::AbortUnlessDone() const {
  if (FStatus != st::kSuccess) throw EAbort();
}

void TBTRVTable::BackOntoRecord(uint32_t position) {
  if (position == GetPositionBookmark()) return;
  uint8_t data[4];
  StoreLE32(data, position);
  uint16_t length = sizeof data;
  FStatus = Call(op::kGetDirect, data, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  if (FStatus == st::kDataBufferLength) FStatus = st::kSuccess;
  CheckStatus();
}

void TBTRVTable::PostWithLongFields(uint8_t* record, bool inserting) {
  if (inserting) {
    // Empty references: no long data yet, its place would be behind the fixed part.
    for (int i = 0; i < FBTRVFields.Count(); ++i) {
      const TBTRVField& f = FBTRVFields[i];
      if (!IsBlobType(f.DataType())) continue;
      const int width = IsVarTail(f.DataType()) ? 2 : 8;
      if (f.Offset() + width > FRecordSize) continue;
      std::memset(record + f.Offset(), 0, size_t(width));
      if (width == 8) StoreLE32(record + f.Offset() + 4, FDataBufLen);
    }
    uint16_t length = FDataBufLen;
    FStatus = Call(op::kInsert, record, length, FKeyBuffer.data(), int8_t(FKeyNumber));
    CheckStatus(true);
    return;
  }
  // The fixed part only, so that the long data behind it stays as it is.
  const size_t total = kChunkHeaderSize + FDataBufLen;
  if (total > 0xFFFF) throw EBTRVBadRecordDef(FormatMessage(btrv_msg::kBadRecordDef));
  std::vector<uint8_t> request(total, 0);
  StoreLE32(request.data(), kChunkDirect);
  StoreLE32(request.data() + 4, 1);
  StoreLE32(request.data() + 8, 0);
  StoreLE32(request.data() + 12, FDataBufLen);
  std::memcpy(request.data() + kChunkHeaderSize, record, FDataBufLen);
  uint16_t length = uint16_t(total);
  FStatus = Call(op::kUpdateChunk, request.data(), length, FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus(true);
}

void TBTRVTable::InternalPost() {
  CheckRequiredFields();
  uint8_t* record = ActiveBuffer();
  const bool inserting = State() == S::dsInsert;
  if (State() == S::dsEdit) {
    BackOntoRecord(LoadLE32(record + FRecordSize));
    AbortUnlessDone();
  }
  if (TBTRVStream::HasPending(*this)) {
    TBTRVStream::PostPending(*this, record, inserting);
  } else if (HasLongFields()) {
    PostWithLongFields(record, inserting);
  } else {
    uint16_t length = FDataBufLen;
    FStatus = Call(inserting ? op::kInsert : op::kUpdate, record, length, FKeyBuffer.data(),
                   int8_t(FKeyNumber));
    CheckStatus(true);
  }
  AbortUnlessDone();
  StoreLE32(record + FRecordSize, GetPositionBookmark());
  SetBookmarkFlag(record, TBookmarkFlag::bfCurrent);
  if (FKettung)
    std::memcpy(FVSN.data(), record, std::min<size_t>(FVSN.size(), size_t(FRecordSize)));
  FInternalMove = TInternalMove::imOnRecord;
  FCallBStat = true;
}

void TBTRVTable::InternalDelete() {
  BackOntoRecord(LoadLE32(ActiveBuffer() + FRecordSize));
  AbortUnlessDone();
  uint16_t length = FDataBufLen;
  FStatus = Call(op::kDelete, FDataBuf.data(), length, FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus(true);
  AbortUnlessDone();
  FCallBStat = true;
  if (FKettung) return;
  // The engine stands between the neighbours; the dataset goes on from the one in its direction,
  // or from the other one at an end.
  uint8_t* buffer = FDataBuf.data();
  if (FDirection == TDirection::dForward) {
    if (!Eof()) NextRead(buffer);
    if (Eof() || FStatus == st::kEndOfFile) PriorRead(buffer);
  } else {
    if (!Bof()) PriorRead(buffer);
    if (Bof() || FStatus == st::kEndOfFile) NextRead(buffer);
  }
  FInternalMove = TInternalMove::imOnRecord;
}

// ---------------------------------------------------------------- notifications

void TBTRVTable::DataEvent(TDataEvent event, intptr_t info) {
  if (event == TDataEvent::deFieldChange)
    TBTRVStream::RaiseRefused(*this, reinterpret_cast<const TField*>(info));
  if (event == TDataEvent::deUpdateState) {
    const TDataSetState now = State();
    if (LastState == S::dsBlockRead && now != S::dsBlockRead) {
      if (now == S::dsInactive) {
        ClearReadAhead();
      } else {
        RepositionAfterReadAhead();
        UpdateCursorPos();
      }
    }
    if (LastState == S::dsInactive || now == S::dsInactive) SetLockFlags(FLockFlags);
    LastState = now;
    // Contents written during an edit live until it ends: posted, cancelled, deleted or closed.
    if (now != S::dsEdit && now != S::dsInsert) TBTRVStream::FreePending(*this);
  }
  TDataSet::DataEvent(event, info);
}

// ---------------------------------------------------------------- creation

bool TBTRVTable::CreateTable() {
  CheckInactive();
  CheckFieldList();
  InternalInitFieldDefs();
  FRecordSize = RecordSizeFromFields(FBTRVFields);
  FBufferSize = FRecordSize + kBookmarkSize;
  BuildEmptyRecord();
  FEmptyBuffer.clear();
  if (FFileName.size() > kMaxPathLength) Raise(btrv_msg::TableNameTooLong(kMaxPathLength));

  std::string buffer;
  try {
    buffer = BuildCreateBuffer(FBTRVFields, FIndexDefs, FACS, FFileFlags, uint16_t(FRecordSize),
                               FPageSize, FForcePageSize);
  } catch (const std::runtime_error& e) {
    Raise(e.what());
  }
  if (buffer.size() > 0xFFFF) Raise(btrv_msg::kBadRecordDef);
  TBTRVKeyBuffer path{};
  std::memcpy(path.data(), FFileName.data(), FFileName.size());
  uint16_t length = uint16_t(buffer.size());
  FKeyNumber = btrieve::kCreateNoReplace;
  FStatus = Call(op::kCreate, buffer.data(), length, path.data(), btrieve::kCreateNoReplace);
  CheckStatus();
  return FStatus == st::kSuccess;
}

TAnalyzeRec TBTRVTable::AnalyzeRecord(bool showAnalysis) {
  if (FOffsets == TFieldOffsets::foAuto && !Active()) ComputeOffsets();
  try {
    return ::AnalyzeRecord(FBTRVFields, FIndexDefs, FFileFlags, showAnalysis, Name());
  } catch (const std::runtime_error& e) {
    Raise(e.what());
  }
}

// ---------------------------------------------------------------- copying

void TBTRVTable::Assign(const TBTRVTable& source) {
  if (&source == this) return;
  Close();
  FBTRVFields.Assign(source.FBTRVFields);
  FACS.Assign(source.FACS);
  FIndexDefs.Assign(source.FIndexDefs);
  SetDatabase(source.FDatabase);
  SetFilterOptions(source.FilterOptions());
  SetFilter(source.Filter());
  SetFiltered(source.Filtered());
  SetExtendedFilter(source.ExtendedFilter());
  SetFileOwner(source.FileOwner());
  FIndexName = source.FIndexName;
  FFileFlags = source.FFileFlags;
  FPageSize = source.FPageSize;
  FForcePageSize = source.FForcePageSize;
  FStructFromDDF = source.FStructFromDDF;
  SetTableName(source.TableName());
  SetExclusive(source.Exclusive());
  SetReadOnly(source.ReadOnly());
  FKeyExclusive = source.FKeyExclusive;
  SetLockFlags(source.FLockFlags);
  SetConvertStrings(source.ConvertStrings());
  SetCPData(source.CPData());
  SetCPPresentation(source.CPPresentation());
  SetMasterSource(source.MasterSource());
  SetMasterFields(source.MasterFields());

  BeforeOpen = source.BeforeOpen;
  AfterOpen = source.AfterOpen;
  BeforeClose = source.BeforeClose;
  AfterClose = source.AfterClose;
  BeforeInsert = source.BeforeInsert;
  AfterInsert = source.AfterInsert;
  BeforeEdit = source.BeforeEdit;
  AfterEdit = source.AfterEdit;
  BeforePost = source.BeforePost;
  AfterPost = source.AfterPost;
  BeforeCancel = source.BeforeCancel;
  AfterCancel = source.AfterCancel;
  BeforeDelete = source.BeforeDelete;
  AfterDelete = source.AfterDelete;
  BeforeScroll = source.BeforeScroll;
  AfterScroll = source.AfterScroll;
  OnDeleteError = source.OnDeleteError;
  OnEditError = source.OnEditError;
  OnCalcFields = source.OnCalcFields;
  OnFilterRecord = source.OnFilterRecord;
  OnPostError = source.OnPostError;
  // The source's own handler fills the source's chain head: this table keeps its own instead.
  if (source.OnNewRecord.target<NewRecordHandler>())
    OnNewRecord = NewRecordHandler{this};
  else
    OnNewRecord = source.OnNewRecord;
  SetOnConvertCP(source.OnConvertCP());
  OnStatusError = source.OnStatusError;
  SetActive(source.Active());
}
