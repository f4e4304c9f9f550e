#include "chunk_ops.h"

#include <algorithm>

#include "btrieve_api.h"
#include "byte_order.h"

namespace btrieve {
namespace {

// The largest record a chunk write may grow a record to.
constexpr uint64_t kMaxChunkedRecord = uint64_t{256} << 20;

constexpr uint32_t kReadHeader = 12;   // position, subfunction, count
constexpr uint32_t kWriteHeader = 8;   // subfunction, count
constexpr uint32_t kEntrySize = 12;    // offset, length, user data
constexpr uint32_t kTruncateSize = 8;  // subfunction, offset

struct Chunk {
  uint32_t offset;
  uint32_t length;
};

Chunk EntryAt(const uint8_t* entries, uint32_t i) {
  const uint8_t* e = entries + uint64_t{i} * kEntrySize;
  return {LoadLE32(e), LoadLE32(e + 4)};
}

}  // namespace

int16_t ChunkReadPosition(const uint8_t* descriptor, uint32_t length, uint32_t* position) {
  if (descriptor == nullptr || length < 4) return status::kInvalidDescriptor;
  *position = LoadLE32(descriptor);
  return status::kSuccess;
}

int16_t PlanChunkRead(const uint8_t* buffer, uint32_t descriptorLength, uint64_t recordSize,
                      uint32_t room, std::vector<ChunkPart>* parts, int16_t* result) {
  parts->clear();
  *result = status::kSuccess;
  if (buffer == nullptr || descriptorLength < kReadHeader) return status::kInvalidDescriptor;
  if (LoadLE32(buffer + 4) != kChunkRandomDirect) return status::kInvalidDescriptor;
  const uint32_t count = LoadLE32(buffer + 8);
  if (count == 0 || kReadHeader + uint64_t{count} * kEntrySize > descriptorLength)
    return status::kInvalidDescriptor;

  const uint8_t* entries = buffer + kReadHeader;
  uint64_t gathered = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const Chunk c = EntryAt(entries, i);
    if (c.offset >= recordSize) {
      // Only a first chunk beyond the end is an error; a later one ends the read.
      return i == 0 ? status::kChunkOffsetTooBig : status::kSuccess;
    }
    const uint64_t available = recordSize - c.offset;
    const bool runsOver = c.length > available;
    const uint64_t take = runsOver ? available : c.length;
    const uint64_t left = room - gathered;
    if (take > left) {
      if (left) parts->push_back({c.offset, left});
      *result = status::kDataBufferLength;
      return status::kSuccess;
    }
    if (take) parts->push_back({c.offset, take});
    gathered += take;
    if (runsOver) break;
  }
  return status::kSuccess;
}

int16_t ReadChunks(const uint8_t* buffer, uint32_t descriptorLength, std::string_view record,
                   uint32_t room, std::string* out) {
  out->clear();
  std::vector<ChunkPart> parts;
  int16_t result = 0;
  if (int16_t st = PlanChunkRead(buffer, descriptorLength, record.size(), room, &parts, &result);
      st != 0)
    return st;
  for (const ChunkPart& p : parts) out->append(record.substr(p.offset, p.length));
  return result;
}

int16_t PlanChunkWrite(const uint8_t* buffer, uint32_t length, uint64_t recordSize,
                       uint32_t fixedLength, ChunkWritePlan* plan) {
  *plan = ChunkWritePlan{};
  if (buffer == nullptr || length < 4) return status::kInvalidDescriptor;
  const uint32_t subfunction = LoadLE32(buffer);
  if (subfunction == kChunkTruncate) {
    if (length < kTruncateSize) return status::kInvalidDescriptor;
    const uint32_t offset = LoadLE32(buffer + 4);
    if (offset > recordSize || offset < fixedLength) return status::kChunkOffsetTooBig;
    plan->truncate = true;
    plan->newSize = offset;
    return status::kSuccess;
  }
  if (subfunction != kChunkRandomDirect || length < kWriteHeader) return status::kInvalidDescriptor;

  const uint32_t count = LoadLE32(buffer + 4);
  const uint64_t entriesEnd = kWriteHeader + uint64_t{count} * kEntrySize;
  if (count == 0 || entriesEnd > length) return status::kInvalidDescriptor;
  const uint8_t* entries = buffer + kWriteHeader;

  // The descriptor must hold every chunk's bytes, and every chunk must begin within the record as
  // the chunks before it leave it; only then is anything written.
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < count; ++i) bytes += EntryAt(entries, i).length;
  if (entriesEnd + bytes > length) return status::kInvalidDescriptor;

  uint64_t size = recordSize;
  const char* data = reinterpret_cast<const char*>(buffer) + entriesEnd;
  for (uint32_t i = 0; i < count; ++i) {
    const Chunk c = EntryAt(entries, i);
    if (c.offset > size) return status::kChunkOffsetTooBig;
    const uint64_t end = uint64_t{c.offset} + c.length;
    if (end > size) {
      if (end > kMaxChunkedRecord) return status::kChunkOffsetTooBig;
      size = end;
    }
    plan->writes.push_back({c.offset, std::string_view(data, c.length)});
    data += c.length;
  }
  plan->newSize = size;
  return status::kSuccess;
}

int16_t ApplyChunks(const uint8_t* buffer, uint32_t length, uint32_t fixedLength,
                    std::string* record) {
  ChunkWritePlan plan;
  if (int16_t st = PlanChunkWrite(buffer, length, record->size(), fixedLength, &plan); st != 0)
    return st;
  if (plan.truncate) {
    record->resize(plan.newSize);
    return status::kSuccess;
  }
  if (plan.newSize > record->size()) record->resize(plan.newSize);
  for (const ChunkWrite& w : plan.writes)
    std::copy(w.bytes.begin(), w.bytes.end(), record->begin() + w.offset);
  return status::kSuccess;
}

}  // namespace btrieve
