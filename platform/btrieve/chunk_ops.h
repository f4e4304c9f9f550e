// Chunk access to a record: reading parts of a record (Get Direct with key number -2) and
// writing, appending and truncating parts of it (Update Chunk, operation 53). Works on record
// images; the engine reads and stores the records.
//
// Read descriptor: {u32 position, u32 subfunction 0x80000000 (random chunks, bytes into the data
// buffer), u32 count, count x {u32 offset, u32 length, u32 user data}}. The chunks' bytes are
// placed one after another at the start of the data buffer.
// Write descriptor: {u32 0x80000000, u32 count, count x {u32 offset, u32 length, u32 user data}},
// then the chunks' bytes in order; or truncate {u32 0x80000004, u32 offset}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btrieve {

constexpr uint32_t kChunkRandomDirect = 0x80000000;
constexpr uint32_t kChunkTruncate = 0x80000004;

// The position that a read descriptor names; 62 when the buffer is too short for one.
int16_t ChunkReadPosition(const uint8_t* descriptor, uint32_t length, uint32_t* position);

// Reads the chunks of a read descriptor (`descriptorLength` bytes at `buffer`) out of `record`
// into `out`, in order. Only the first chunk beginning at or beyond the record's end answers 103;
// a later one ends the read with what was gathered (status 0), as does a chunk that runs over the
// end after giving the bytes up to it. A chunk of length 0 gives nothing. 62 for a malformed
// descriptor (any subfunction but kChunkRandomDirect, count 0, entries beyond the given length).
// 22 when the bytes exceed `room`; `out` then holds what fits.
int16_t ReadChunks(const uint8_t* buffer, uint32_t descriptorLength, std::string_view record,
                   uint32_t room, std::string* out);

// Applies a write descriptor of `length` bytes to `record`. Chunks apply in order; a chunk may
// begin anywhere up to the record's current end (so it may append) and may grow the record, to at
// most 256 MiB. A chunk that begins beyond the end, or would grow the record past that limit,
// answers 103 and leaves `record` as it was. Truncate cuts the record at its offset; an offset
// beyond the end or inside the first `fixedLength` bytes answers 103. 62 for a malformed
// descriptor: any other subfunction, count 0, or entries or bytes that do not fit `length`.
int16_t ApplyChunks(const uint8_t* buffer, uint32_t length, uint32_t fixedLength,
                    std::string* record);

// The same two operations as plans against a record of a given size, for records whose bytes are
// read and written in parts: the statuses are those of ReadChunks and ApplyChunks.
struct ChunkPart {
  uint64_t offset = 0;
  uint64_t length = 0;
};
// The parts to read, in order; `*status` is 0 or 22 (the last part then is what fits `room`).
int16_t PlanChunkRead(const uint8_t* buffer, uint32_t descriptorLength, uint64_t recordSize,
                      uint32_t room, std::vector<ChunkPart>* parts, int16_t* status);

struct ChunkWrite {
  uint64_t offset = 0;
  std::string_view bytes;  // into the descriptor
};
struct ChunkWritePlan {
  bool truncate = false;
  uint64_t newSize = 0;  // the record's size afterwards
  std::vector<ChunkWrite> writes;
};
int16_t PlanChunkWrite(const uint8_t* buffer, uint32_t length, uint64_t recordSize,
                       uint32_t fixedLength, ChunkWritePlan* plan);

}  // namespace btrieve
