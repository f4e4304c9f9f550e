#include "BTRVStreams.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "BTRVBytes.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
using DT = TBTRVDataType;
using S = TDataSetState;

// The key number of both chunk operations.
constexpr int8_t kChunkKey = btrieve::kGetDirectChunk;

constexpr char kDestroyWithoutPending[] = "TBTRVStream.Destroy: ups";

using btrv_bytes::LoadLE16;
using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE;
using btrv_bytes::StoreLE16;
using btrv_bytes::StoreLE32;

bool IsVarTailType(DT type) {
  return type == DT::btLVAR || type == DT::btNOTE;
}

bool IsEditing(const TBTRVTable& table) {
  return table.State() == S::dsEdit || table.State() == S::dsInsert;
}

std::string ContentTooLong(const std::string& fieldName, uint64_t size, uint64_t limit) {
  return "Content of field " + fieldName + " is " + std::to_string(size) +
         " bytes long, the field holds at most " + std::to_string(limit) + " bytes";
}

std::string ContentInFixedPart(const std::string& fieldName) {
  return "The content of field " + fieldName + " is referenced inside the fixed part of the record";
}

constexpr char kRecordTooLong[] = "Long field contents reach beyond 4 GB in the record";

}  // namespace

// ---------------------------------------------------------------- the stream

TBTRVStream::TBTRVStream(TBTRVTable& table, TField* field, int fieldNo, const TBTRVField& def,
                         TBlobStreamMode mode)
    : FTable(table), FField(field), FFieldNo(fieldNo), FFieldDef(&def), FMode(mode) {}

TBTRVStream::~TBTRVStream() {
  if (FHandsOver) {
    try {
      HandOver();
    } catch (...) {
      Report(std::current_exception());
    }
  }
  std::vector<TBTRVStream*>& pending = FTable.FBlobStreams;
  pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

void TBTRVStream::Report(std::exception_ptr error) noexcept {
  try {
    FTable.InternalHandleException(error);
  } catch (...) {
    // The message path itself failed; nothing may leave the destructor.
  }
}

void TBTRVStream::HandOver() {
  TBTRVStream* pending = FindPending(FTable, FFieldNo);
  if (!pending) throw EBTRVException(kDestroyWithoutPending);
  if (std::string refusal = ContentRefusal(Size()); !refusal.empty()) {
    pending->FRefused = std::move(refusal);
    return;
  }
  pending->Clear();
  pending->CopyFrom(*this);
  pending->SetPosition(0);
  pending->FRefused.clear();
  // A content written through a stream alone is a change too: leaving the edit posts it.
  FTable.SetModified(true);
}

bool TBTRVStream::IsVarTail() const {
  return IsVarTailType(FFieldDef->DataType());
}

uint8_t* TBTRVStream::RecordBuffer() const {
  uint8_t* record = FTable.Active() ? FTable.FieldBuffer() : nullptr;
  if (!record || FieldOffset() + HeadSize() > FTable.FRecordSize) return nullptr;
  return record;
}

uint32_t TBTRVStream::FixedLength() const {
  return FTable.FDataBufLen;
}

bool TBTRVStream::UpdateChunk(std::vector<uint8_t>& request) {
  uint16_t length = uint16_t(request.size());
  FTable.FStatus =
      FTable.Call(op::kUpdateChunk, request.data(), length, FTable.FKeyBuffer.data(), kChunkKey);
  FTable.CheckStatus(true);
  return FTable.FStatus == st::kSuccess;
}

void TBTRVStream::MirrorIntoRecord(uint8_t* record, uint64_t at, const uint8_t* bytes,
                                   size_t n) const {
  const uint64_t size = uint64_t(FTable.FRecordSize);
  if (at >= size) return;
  std::memcpy(record + at, bytes, size_t(std::min<uint64_t>(n, size - at)));
}

int64_t TBTRVStream::WriteChunks(uint8_t* record, uint64_t start, uint64_t size,
                                 size_t lengthSize) {
  uint8_t* head = record + FieldOffset();
  const size_t headSize = size_t(HeadSize());
  const size_t prefix = kDescriptorHead + 2 * kDescriptorEntry + headSize;
  SetPosition(0);
  uint64_t remaining = size;
  uint64_t written = 0;
  std::vector<uint8_t> request;
  while (remaining > 0) {
    const uint32_t n = uint32_t(std::min<uint64_t>(kChunkBufferSize - prefix, remaining));
    request.assign(prefix + n, 0);
    uint8_t* d = request.data();
    StoreLE32(d, kChunkRandom);
    StoreLE32(d + 4, 2);
    StoreLE32(d + 8, FieldOffset());
    StoreLE32(d + 12, uint32_t(headSize));
    StoreLE32(d + 20, uint32_t(start + written));
    StoreLE32(d + 24, n);
    const uint64_t length = std::max<uint64_t>(ContentLength(record), written + n);
    std::memcpy(d + 32, head, headSize);
    StoreLE(d + 32, lengthSize, length);
    Read(d + prefix, n);
    if (!UpdateChunk(request)) return int64_t(written);
    // The buffer's head names only what the file holds.
    StoreLE(head, lengthSize, length);
    MirrorIntoRecord(record, start + written, d + prefix, n);
    written += n;
    remaining -= n;
  }
  return int64_t(written);
}

void TBTRVStream::Raise(const std::string& text) const {
  FTable.Raise(text);
}

void TBTRVStream::LoadFromRecord() {
  Clear();
  const uint8_t* record = RecordBuffer();
  // A new record has no content in the file yet; its bookmark names a neighbour.
  if (!record || FTable.State() == S::dsInsert) return;
  const uint32_t total = ContentLength(record);
  if (total == 0) return;
  const uint64_t start = ContentStart(record);
  const uint32_t position = LoadLE32(record + FTable.FRecordSize);
  if (position == 0) return;
  const uint32_t current = FTable.GetPositionBookmark();

  std::vector<uint8_t> buffer(kChunkBufferSize);
  int16_t failure = st::kSuccess;
  uint64_t read = 0;
  while (read < total) {
    const uint64_t at = start + read;
    if (at > UINT32_MAX) break;
    const uint32_t length = uint32_t(std::min<uint64_t>(kChunkBufferSize, total - read));
    StoreLE32(buffer.data(), position);
    StoreLE32(buffer.data() + 4, kChunkRandom);
    StoreLE32(buffer.data() + 8, 1);
    StoreLE32(buffer.data() + 12, uint32_t(at));
    StoreLE32(buffer.data() + 16, length);
    StoreLE32(buffer.data() + 20, 0);
    uint16_t answered = uint16_t(kChunkBufferSize);
    const int16_t status =
        FTable.Call(op::kGetDirect, buffer.data(), answered, FTable.FKeyBuffer.data(), kChunkKey);
    if (status != st::kSuccess) {
      failure = status;
      break;
    }
    // The engine never hands more than was asked; a chunk without bytes is the content's end.
    const uint32_t got = std::min<uint32_t>(answered, length);
    if (got == 0) break;
    Write(buffer.data(), got);
    read += got;
  }
  SetPosition(0);

  if (current != 0 && current != position) {
    uint8_t back[4];
    StoreLE32(back, current);
    uint16_t length = sizeof back;
    FTable.FStatus = FTable.Call(op::kGetDirect, back, length, FTable.FKeyBuffer.data(),
                                 int8_t(FTable.FKeyNumber));
    if (FTable.FStatus == st::kDataBufferLength) FTable.FStatus = st::kSuccess;
    FTable.CheckStatus();
  }
  FTable.FStatus = failure;
  FTable.CheckStatus();
}

std::string TBTRVStream::ContentRefusal(int64_t size) const {
  if (FMaxSize < 0 || size <= FMaxSize) return {};
  return ContentTooLong(FieldDef().FieldName(), uint64_t(size), uint64_t(FMaxSize));
}

int64_t TBTRVStream::SaveToRecord() {
  if (std::string refusal = ContentRefusal(Size()); !refusal.empty()) Raise(refusal);
  return WriteContent();
}

// ---------------------------------------------------------------- btBLOB, btMemo

uint32_t TBTRVBlobStream::ContentLength(const uint8_t* record) const {
  return LoadLE32(record + FieldOffset());
}

uint64_t TBTRVBlobStream::ContentStart(const uint8_t* record) const {
  return LoadLE32(record + FieldOffset() + 4);
}

int64_t TBTRVBlobStream::WriteContent() {
  uint8_t* record = RecordBuffer();
  if (!record) return 0;
  const uint64_t start = ContentStart(record);
  // A reference into the fixed part (a damaged record) must not overwrite it.
  if (start < FixedLength()) Raise(ContentInFixedPart(FieldDef().FieldName()));
  if (uint64_t(Size()) > UINT32_MAX - start) Raise(kRecordTooLong);
  // The head: the 32-bit length, then the start it keeps.
  return WriteChunks(record, start, uint64_t(Size()), 4);
}

// ---------------------------------------------------------------- btLVAR, btNOTE

TBTRVLVARStream::TBTRVLVARStream(TBTRVTable& table, TField* field, int fieldNo,
                                 const TBTRVField& def, TBlobStreamMode mode)
    : TBTRVStream(table, field, fieldNo, def, mode) {
  SetMaxSize(std::max(0, int(def.Size()) - 4));
}

uint32_t TBTRVLVARStream::ContentLength(const uint8_t* record) const {
  return LoadLE16(record + FieldOffset());
}

uint64_t TBTRVLVARStream::ContentStart(const uint8_t*) const {
  return uint64_t(FieldOffset()) + 2;
}

int64_t TBTRVLVARStream::WriteContent() {
  uint8_t* record = RecordBuffer();
  if (!record) return 0;
  // The length word holds 16 bits: more is never written, whatever the field's size.
  return WriteChunks(record, FieldOffset() + 2u, std::min<uint64_t>(uint64_t(Size()), 0xFFFF), 2);
}

// ---------------------------------------------------------------- the table's side

std::unique_ptr<TBTRVStream> TBTRVStream::Make(TBTRVTable& table, TField* field, int fieldNo,
                                               TBlobStreamMode mode) {
  const TBTRVField* def = table.FBTRVFields.Items(fieldNo - 1);
  if (!def || !IsBlobType(def->DataType())) return nullptr;
  if (def->DataType() == DT::btBLOB || def->DataType() == DT::btMemo)
    return std::make_unique<TBTRVBlobStream>(table, field, fieldNo, *def, mode);
  return std::make_unique<TBTRVLVARStream>(table, field, fieldNo, *def, mode);
}

TBTRVStream* TBTRVStream::FindPending(const TBTRVTable& table, int fieldNo) {
  for (TBTRVStream* s : table.FBlobStreams)
    if (s->FFieldNo == fieldNo) return s;
  return nullptr;
}

std::unique_ptr<TMemoryStream> TBTRVStream::Create(TBTRVTable& table, TField* field,
                                                   TBlobStreamMode mode) {
  if (!field || field->FieldKind() != TFieldKind::fkData) return nullptr;
  const int fieldNo = field->FieldNo();
  std::unique_ptr<TBTRVStream> stream = Make(table, field, fieldNo, mode);
  if (!stream) return nullptr;
  TBTRVStream* pending = IsEditing(table) ? FindPending(table, fieldNo) : nullptr;
  if (!IsEditing(table) || mode == TBlobStreamMode::bmRead) {
    if (pending) {
      stream->CopyFrom(*pending);
      stream->SetPosition(0);
    } else {
      stream->LoadFromRecord();
    }
    stream->FHandsOver = mode == TBlobStreamMode::bmWrite;
    return stream;
  }
  if (!pending) {
    std::unique_ptr<TBTRVStream> second = Make(table, field, fieldNo, TBlobStreamMode::bmReadWrite);
    second->FPending = true;
    // It holds the current content, so that a refused hand-over leaves the field as it is.
    second->LoadFromRecord();
    table.FBlobStreams.push_back(second.get());
    pending = second.release();
  }
  if (mode == TBlobStreamMode::bmReadWrite) {
    stream->CopyFrom(*pending);
    stream->SetPosition(0);
  }
  stream->FHandsOver = true;
  return stream;
}

bool TBTRVStream::HasPending(const TBTRVTable& table) {
  return !table.FBlobStreams.empty();
}

void TBTRVStream::FreePending(TBTRVTable& table) noexcept {
  std::vector<TBTRVStream*> pending;
  pending.swap(table.FBlobStreams);
  for (TBTRVStream* s : pending) delete s;
}

std::optional<bool> TBTRVStream::PendingNotNull(const TBTRVTable& table, const TField* field) {
  if (!field || !IsEditing(table)) return std::nullopt;
  const TBTRVStream* pending = FindPending(table, field->FieldNo());
  if (!pending) return std::nullopt;
  return pending->Size() > 0;
}

void TBTRVStream::RaiseRefused(TBTRVTable& table, const TField* field) {
  if (!field || !IsEditing(table)) return;
  TBTRVStream* pending = FindPending(table, field->FieldNo());
  if (!pending || pending->FRefused.empty()) return;
  const std::string text = std::move(pending->FRefused);
  pending->FRefused.clear();
  table.Raise(text);
}

void TBTRVStream::PostPending(TBTRVTable& table, uint8_t* record, bool inserting) {
  std::vector<TBTRVStream*>& pending = table.FBlobStreams;
  for (const TBTRVStream* s : pending)
    if (!s->FRefused.empty()) table.Raise(s->FRefused);
  // Every long field goes into the record: those not written with what they hold now.
  for (int i = 0; i < table.FBTRVFields.Count(); ++i) {
    if (!IsBlobType(table.FBTRVFields[i].DataType()) || FindPending(table, i + 1)) continue;
    TField* field = nullptr;
    for (int k = 0; k < table.FieldCount() && !field; ++k) {
      TField* candidate = table.Fields()[k];
      if (candidate->FieldKind() == TFieldKind::fkData && candidate->FieldNo() == i + 1)
        field = candidate;
    }
    std::unique_ptr<TBTRVStream> stream = Make(table, field, i + 1, TBlobStreamMode::bmReadWrite);
    stream->FPending = true;
    stream->LoadFromRecord();
    pending.push_back(stream.get());
    stream.release();
  }
  // The contents follow one another in field order, each written where its reference points.
  std::stable_sort(pending.begin(), pending.end(), [](const TBTRVStream* a, const TBTRVStream* b) {
    return a->FFieldNo < b->FFieldNo;
  });

  uint64_t end = table.FDataBufLen;
  for (const TBTRVStream* s : pending) {
    const uint64_t size = uint64_t(s->Size());
    end = s->IsVarTail() ? std::max<uint64_t>(end, s->FieldOffset() + 2 + size + 2) : end + size;
  }
  if (end > UINT32_MAX) table.Raise(kRecordTooLong);
  if (end < kChunkBufferSize) {
    SmallPost(table, record, inserting);
  } else {
    LargePost(table, record, inserting);
  }
  if (table.FStatus == st::kSuccess) FreePending(table);
}

void TBTRVStream::SmallPost(TBTRVTable& table, uint8_t* record, bool inserting) {
  const size_t fixed = table.FDataBufLen;
  std::vector<uint8_t> buffer(kChunkBufferSize, 0);
  std::memcpy(buffer.data(), record, fixed);
  uint32_t running = uint32_t(fixed);
  for (const TBTRVStream* s : table.FBlobStreams) {
    const uint32_t size = uint32_t(s->Size());
    uint8_t* at = buffer.data() + s->FieldOffset();
    if (s->IsVarTail()) {
      // The length, the content and two zero bytes behind it.
      StoreLE16(at, uint16_t(size));
      if (size > 0) std::memcpy(at + 2, s->Memory(), size);
      std::memset(at + 2 + size, 0, 2);
      running = std::max<uint32_t>(running, s->FieldOffset() + 2 + size + 2);
    } else {
      StoreLE32(at, size);
      StoreLE32(at + 4, running);
      if (size > 0) std::memcpy(buffer.data() + running, s->Memory(), size);
      running += size;
    }
    if (s->FieldDef().TrueNull()) buffer[s->FieldOffset() - 1] = size == 0 ? 1 : 0;
  }
  uint16_t dataLength = uint16_t(running);
  table.FStatus = table.Call(inserting ? op::kInsert : op::kUpdate, buffer.data(), dataLength,
                             table.FKeyBuffer.data(), int8_t(table.FKeyNumber));
  std::memcpy(record, buffer.data(), fixed);
  table.CheckStatus(true);
}

bool TBTRVStream::WriteFixedPart(TBTRVTable& table, uint8_t* record, bool inserting) {
  const size_t fixed = table.FDataBufLen;
  if (inserting) {
    uint16_t length = uint16_t(fixed);
    table.FStatus =
        table.Call(op::kInsert, record, length, table.FKeyBuffer.data(), int8_t(table.FKeyNumber));
  } else {
    // The fixed part only: the contents follow in pieces.
    const size_t total = kDescriptorHead + kDescriptorEntry + fixed;
    if (total > 0xFFFF) throw EBTRVBadRecordDef(table.FormatMessage(btrv_msg::kBadRecordDef));
    std::vector<uint8_t> request(total, 0);
    StoreLE32(request.data(), kChunkRandom);
    StoreLE32(request.data() + 4, 1);
    StoreLE32(request.data() + 8, 0);
    StoreLE32(request.data() + 12, uint32_t(fixed));
    std::memcpy(request.data() + kDescriptorHead + kDescriptorEntry, record, fixed);
    uint16_t length = uint16_t(total);
    table.FStatus = table.Call(op::kUpdateChunk, request.data(), length, table.FKeyBuffer.data(),
                               int8_t(table.FKeyNumber));
  }
  table.CheckStatus(true);
  return table.FStatus == st::kSuccess;
}

void TBTRVStream::LargePost(TBTRVTable& table, uint8_t* record, bool inserting) {
  std::vector<TBTRVStream*>& pending = table.FBlobStreams;
  uint32_t running = table.FDataBufLen;
  for (const TBTRVStream* s : pending) {
    const uint32_t size = uint32_t(s->Size());
    uint8_t* at = record + s->FieldOffset();
    if (s->FieldDef().TrueNull()) record[s->FieldOffset() - 1] = size == 0 ? 1 : 0;
    if (s->IsVarTail()) {
      StoreLE16(at, uint16_t(size));
    } else {
      StoreLE32(at, size);
      StoreLE32(at + 4, running);
      running += size;
    }
  }
  if (!WriteFixedPart(table, record, inserting)) return;

  for (TBTRVStream* s : pending) {
    s->WriteContent();
    if (table.FStatus != st::kSuccess) return;
    if (!s->IsVarTail()) continue;
    // Two zero bytes end the content.
    const uint32_t behind = s->FieldOffset() + 2u + LoadLE16(record + s->FieldOffset());
    std::vector<uint8_t> terminator(kDescriptorHead + kDescriptorEntry + 2, 0);
    StoreLE32(terminator.data(), kChunkRandom);
    StoreLE32(terminator.data() + 4, 1);
    StoreLE32(terminator.data() + 8, behind);
    StoreLE32(terminator.data() + 12, 2);
    if (!s->UpdateChunk(terminator)) return;
    s->MirrorIntoRecord(record, behind, terminator.data() + kDescriptorHead + kDescriptorEntry, 2);
    running = std::max(running, behind + 2);
  }

  uint8_t cut[8];
  StoreLE32(cut, kChunkTruncate);
  StoreLE32(cut + 4, running);
  uint16_t length = sizeof cut;
  table.FStatus =
      table.Call(op::kUpdateChunk, cut, length, table.FKeyBuffer.data(), int8_t(table.FKeyNumber));
  table.CheckStatus(true);
}
