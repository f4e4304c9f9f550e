/*
 * Checks the chunk functions that patch and gather byte ranges of a variable-length record. Small
 * builders assemble descriptors as little-endian byte strings, and wrappers copy each one to the
 * heap before passing it to ApplyChunks or ReadChunks. The tests move whole blobs through a
 * client-sized buffer, run tables of accepted and refused descriptors with exact expected results,
 * and finish with seeded random input. A write that is refused must leave the record as it was,
 * and a read that is refused must leave its output empty. A read that runs out of room instead
 * keeps the bytes that fitted.
 */
#include "chunk_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"

namespace btrieve {
namespace {

using namespace std::string_literals;

constexpr uint32_t kDescriptorRoom = 12288;  // the data buffer a client moves a blob through
constexpr uint32_t kHead = 8;                // fixed part of the blob record: the blob's length
constexpr uint64_t kMaxRecord = uint64_t{256} << 20;

// Builds one descriptor field, low byte first, so U32(1) is the bytes 01 00 00 00. A std::string
// holds the zero bytes like any others, which lets fields be joined with + and cut with substr.
std::string U32(uint32_t v) {
  std::string s(4, '\0');
  StoreLE32(s.data(), v);
  return s;
}

std::string U64(uint64_t v) {
  std::string s(8, '\0');
  StoreLE64(s.data(), v);
  return s;
}

// Twelve bytes for each chunk: offset, length, then user data. Both descriptor kinds use this
// entry, and the wrap cases below depend on its size.
std::string Entry(uint32_t offset, uint32_t length, uint32_t user = 0) {
  return U32(offset) + U32(length) + U32(user);
}

// A heap copy of exactly the descriptor's bytes, so that a read past its end is an ASan fault.
class Exact {
 public:
  // An empty descriptor still gets a distinct non-null pointer, since new of zero elements returns
  // one, and the memcpy of zero bytes is harmless.
  explicit Exact(const std::string& s)
      : bytes_(new uint8_t[s.size()]), size_(static_cast<uint32_t>(s.size())) {
    std::memcpy(bytes_.get(), s.data(), s.size());
  }
  const uint8_t* data() const { return bytes_.get(); }
  uint32_t size() const { return size_; }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t size_;
};

struct Piece {
  uint32_t offset;
  std::string bytes;
  uint32_t user = 0;
};

// Layout is subfunction, count, all entries, then all content. The two loops must stay separate:
// one loop would put the first chunk's content where the second entry belongs. One two-byte piece
// gives 8 + 12 + 2 = 22 bytes.
std::string WriteDescriptor(const std::vector<Piece>& pieces) {
  std::string d = U32(kChunkRandomDirect) + U32(static_cast<uint32_t>(pieces.size()));
  for (const Piece& p : pieces) d += Entry(p.offset, static_cast<uint32_t>(p.bytes.size()), p.user);
  for (const Piece& p : pieces) d += p.bytes;
  return d;
}

std::string ReadDescriptor(const std::vector<std::pair<uint32_t, uint32_t>>& chunks,
                           uint32_t position = 7) {
  // A read descriptor starts with a four-byte position, so its entries begin at byte 12 rather
  // than 8, and no content follows them. With one chunk it is 24 bytes long, which is why the
  // cases below cut it at 11 to break the count and at 23 to break the entry.
  std::string d =
      U32(position) + U32(kChunkRandomDirect) + U32(static_cast<uint32_t>(chunks.size()));
  // The conspicuous user value would show up in a result if it were taken for an offset or a
  // length.
  for (const auto& [offset, length] : chunks) d += Entry(offset, length, 0xDEADBEEF);
  return d;
}

std::string Truncation(uint32_t offset) {
  return U32(kChunkTruncate) + U32(offset);
}

// Passes the fixed length through because truncation may not cut below it; the record is changed
// in place.
int16_t Apply(const std::string& descriptor, uint32_t fixedLength, std::string* record) {
  const Exact d(descriptor);
  return ApplyChunks(d.data(), d.size(), fixedLength, record);
}

int16_t Read(const std::string& descriptor, std::string_view record, uint32_t room,
             std::string* out) {
  const Exact d(descriptor);
  return ReadChunks(d.data(), d.size(), record, room, out);
}

std::string Blob(size_t size) {
  // Seeding with the size gives the same bytes for the same size on every run, so a failure can be
  // reproduced.
  std::mt19937 gen(static_cast<uint32_t>(size));
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// --- A blob written and read back the way a client moves one through a 12,288-byte buffer ------

class ChunkOpsBlob : public testing::TestWithParam<size_t> {};

// The sizes around 12248 lie one below, at and one above a full piece. 12249 therefore takes two
// writes, of 12248 bytes and 1 byte.
TEST_P(ChunkOpsBlob, RoundTripsThroughClientSizedBuffers) {
  const std::string blob = Blob(GetParam());
  std::string record(kHead, '\0');  // as inserted: an empty blob

  // Each write updates the length in the fixed part and appends the next piece; the largest
  // piece fills the buffer exactly. An empty blob still sends one descriptor with no content.
  constexpr uint32_t kPieceRoom = kDescriptorRoom - 8 - 2 * 12 - kHead;
  size_t written = 0;
  // The body must run once even for an empty blob, whose second chunk is then zero bytes at offset
  // 8, exactly the record's end.
  do {
    const size_t n = std::min<size_t>(kPieceRoom, blob.size() - written);
    // The second chunk's offset equals the current record size, so each pass is an append. The
    // length written is what has arrived so far, which keeps the record consistent between passes.
    const std::string d = WriteDescriptor(
        {{0, U64(written + n)}, {static_cast<uint32_t>(kHead + written), blob.substr(written, n)}});
    ASSERT_LE(d.size(), kDescriptorRoom);
    ASSERT_EQ(Apply(d, kHead, &record), status::kSuccess) << "at " << written;
    written += n;
  } while (written < blob.size());
  ASSERT_EQ(record.size(), kHead + blob.size());

  std::string out;
  ASSERT_EQ(Read(ReadDescriptor({{0, kHead}}), record, kDescriptorRoom, &out), status::kSuccess);
  // Must hold before the next line, which loads eight bytes from the output.
  ASSERT_EQ(out.size(), kHead);
  const uint64_t size = LoadLE64(out.data());
  ASSERT_EQ(size, blob.size());

  std::string back;
  while (back.size() < size) {
    const uint32_t at = static_cast<uint32_t>(kHead + back.size());
    // Asks for a full buffer every time, so the last request usually runs past the record's end
    // and must be clipped yet still succeed.
    ASSERT_EQ(Read(ReadDescriptor({{at, kDescriptorRoom}}), record, kDescriptorRoom, &out),
              status::kSuccess)
        << "at " << at;
    // Also guarantees progress: the expected size is at least 1 inside the loop, and a failed
    // ASSERT leaves the test, so an empty result cannot loop forever.
    ASSERT_EQ(out.size(), std::min<uint64_t>(kDescriptorRoom, size - back.size()));
    back += out;
  }
  EXPECT_TRUE(back == blob);  // not EXPECT_EQ: a mismatch would print megabytes
  // The next piece begins at the end: that is how a reader that does not know the size stops.
  EXPECT_EQ(Read(ReadDescriptor({{static_cast<uint32_t>(kHead + size), kDescriptorRoom}}), record,
                 kDescriptorRoom, &out),
            status::kChunkOffsetTooBig);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkOpsBlob,
                         testing::Values(0, 1, 12247, 12248, 12249, 100000, 5 * 1024 * 1024));

// --- Update Chunk ------------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::string record;
  uint32_t fixedLength;
  std::string descriptor;
  int16_t status;
  std::string after;  // the record afterwards; unchanged on every refusal
};

TEST(ChunkOpsWrite, AppliesOrRefusesWhole) {
  const std::string abcdef = "abcdef";
  // Offsets are judged against the size left by earlier chunks: on "abc", {3,"de"} grows it to 5,
  // so {5,"f"} is accepted and {6,"g"} refuses both chunks. Truncation accepts offsets from the
  // fixed length to the size, here 2 to 6. The wrap cases pick values that look small in 32 bits:
  // 0x15555555 * 12 + 8 becomes 4, less than the 20 bytes present, and 0xFFFFFFFF + 2 becomes 1,
  // matching the single content byte. The s suffix keeps the zero bytes inside the literals.
  const std::vector<WriteCase> cases = {
      {"overwrite inside", abcdef, 0, WriteDescriptor({{2, "XY"}}), 0, "abXYef"},
      {"append at the exact end", "abc", 0, WriteDescriptor({{3, "de"}}), 0, "abcde"},
      {"overwrite that grows", "abc", 0, WriteDescriptor({{2, "XYZ"}}), 0, "abXYZ"},
      {"second chunk at the end the first left", "abc", 0, WriteDescriptor({{3, "de"}, {5, "f"}}),
       0, "abcdef"},
      {"later chunk over an earlier one", abcdef, 0, WriteDescriptor({{1, "XXX"}, {2, "Y"}}), 0,
       "aXYXef"},
      {"empty chunk at the end", "abc", 0, WriteDescriptor({{3, ""}}), 0, "abc"},
      {"into an empty record", "", 0, WriteDescriptor({{0, "hi"}}), 0, "hi"},
      {"user data ignored", "abc", 0, WriteDescriptor({{0, "X", 0xFFFFFFFF}}), 0, "Xbc"},
      {"bytes after the last chunk ignored", "abc", 0, WriteDescriptor({{0, "X"}}) + "junk", 0,
       "Xbc"},
      {"chunk may rewrite the fixed part", abcdef, 4, WriteDescriptor({{0, "X"}}), 0, "Xbcdef"},

      {"chunk beyond the end", "abc", 0, WriteDescriptor({{4, "d"}}), 103, "abc"},
      {"offset far beyond", "abc", 0, WriteDescriptor({{0xFFFFFFFF, "d"}}), 103, "abc"},
      {"empty record, offset 1", "", 0, WriteDescriptor({{1, "x"}}), 103, ""},
      {"second chunk beyond: first not applied", "abc", 0, WriteDescriptor({{0, "X"}, {4, "Y"}}),
       103, "abc"},
      {"second chunk beyond what the first grew", "abc", 0, WriteDescriptor({{3, "de"}, {6, "g"}}),
       103, "abc"},

      {"truncate", abcdef, 2, Truncation(4), 0, "abcd"},
      {"truncate at the end", abcdef, 2, Truncation(6), 0, abcdef},
      {"truncate at the fixed length", abcdef, 2, Truncation(2), 0, "ab"},
      {"truncate to nothing", abcdef, 0, Truncation(0), 0, ""},
      {"truncate with bytes after it", abcdef, 0, Truncation(3) + "xx", 0, "abc"},
      {"truncate beyond the end", abcdef, 2, Truncation(7), 103, abcdef},
      {"truncate into the fixed part", abcdef, 2, Truncation(1), 103, abcdef},

      {"empty buffer", abcdef, 0, "", 62, abcdef},
      {"no whole subfunction", abcdef, 0, U32(kChunkRandomDirect).substr(0, 3), 62, abcdef},
      {"no count", abcdef, 0, U32(kChunkRandomDirect) + "\1\0\0"s, 62, abcdef},
      {"count 0", abcdef, 0, U32(kChunkRandomDirect) + U32(0), 62, abcdef},
      {"count 2, one entry", abcdef, 0,
       U32(kChunkRandomDirect) + U32(2) + Entry(0, 2) + std::string(2, '\0'), 62, abcdef},
      {"entry cut short", abcdef, 0, U32(kChunkRandomDirect) + U32(1) + Entry(0, 0).substr(0, 11),
       62, abcdef},
      {"bytes one short", abcdef, 0, U32(kChunkRandomDirect) + U32(1) + Entry(0, 3) + "XY", 62,
       abcdef},
      {"count whose entries wrap 32 bits", abcdef, 0,
       U32(kChunkRandomDirect) + U32(0x15555555) + Entry(0, 0), 62, abcdef},
      {"lengths whose sum wraps 32 bits", abcdef, 0,
       U32(kChunkRandomDirect) + U32(2) + Entry(0, 0x80000000) + Entry(0, 0x80000000), 62, abcdef},
      {"lengths whose sum wraps to 1", abcdef, 0,
       U32(kChunkRandomDirect) + U32(2) + Entry(0, 0xFFFFFFFF) + Entry(0, 2) + "X", 62, abcdef},
      {"truncate without offset", abcdef, 0, U32(kChunkTruncate) + "\2\0\0"s, 62, abcdef},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, because Apply edits it in place.
    std::string record = c.record;
    EXPECT_EQ(Apply(c.descriptor, c.fixedLength, &record), c.status);
    EXPECT_EQ(record, c.after);
  }
}

TEST(ChunkOpsWrite, RefusesOtherSubfunctions) {
  // A well-formed count, entry and content, so the subfunction is the only thing left to refuse.
  const std::string body = U32(1) + Entry(0, 1) + "X";
  for (const uint32_t sub : {0xC0000000u, 0xC0000004u, 0x40000000u, 0x80000001u, 0x80000002u,
                             0x80000003u, 0x80000005u, 0x00000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(sub);
    std::string record = "abc";
    EXPECT_EQ(Apply(U32(sub) + body, 0, &record), status::kInvalidDescriptor);
    EXPECT_EQ(record, "abc");
  }
}

TEST(ChunkOpsWrite, GrowthStopsAt256MiB) {
  std::string record;
  // Reserving the full limit first means the resize allocates once and leaves capacity for the
  // last four bytes.
  record.reserve(kMaxRecord);
  record.resize(kMaxRecord - 4, 'r');
  // Five bytes at limit - 4 would end one past the limit; the next write of four ends exactly on
  // it.
  EXPECT_EQ(Apply(WriteDescriptor({{static_cast<uint32_t>(record.size()), "abcde"}}), 0, &record),
            status::kChunkOffsetTooBig);
  EXPECT_EQ(record.size(), kMaxRecord - 4);
  EXPECT_EQ(Apply(WriteDescriptor({{static_cast<uint32_t>(record.size()), "abcd"}}), 0, &record),
            status::kSuccess);
  EXPECT_EQ(record.size(), kMaxRecord);
  // A record at the limit can still be overwritten, since what counts is where the chunk ends, not
  // that the record is full.
  EXPECT_EQ(Apply(WriteDescriptor({{static_cast<uint32_t>(kMaxRecord - 1), "Z"}}), 0, &record),
            status::kSuccess);
  EXPECT_EQ(record.back(), 'Z');
}

// --- Get Direct/Chunk --------------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::string descriptor;
  // Bytes the caller can accept. It limits the gathered output, not the lengths requested: 100
  // bytes asked at offset 6 of a ten-byte record fit in a room of 4.
  uint32_t room;
  int16_t status;
  std::string out;
};

TEST(ChunkOpsRead, GathersChunksInOrder) {
  const std::string record = "0123456789";
  // Only the first chunk's offset can refuse a read with 103; a later one at or past the end stops
  // the gathering with success. A chunk that overruns the end is clipped and also stops it, so
  // {8,5},{0,1} yields "89" without the "0". When room runs out the status is 22 and the prefix
  // stays: room 6 takes four bytes of the first chunk and two of the second. In 32 bits 8 +
  // 0xFFFFFFFF is 7, which would seem to lie inside the record.
  const std::vector<ReadCase> cases = {
      {"one chunk", ReadDescriptor({{2, 3}}), 100, 0, "234"},
      {"chunks out of order", ReadDescriptor({{7, 2}, {0, 2}}), 100, 0, "7801"},
      {"whole record", ReadDescriptor({{0, 10}}), 10, 0, record},
      {"empty chunk gives nothing", ReadDescriptor({{3, 0}, {4, 1}}), 100, 0, "4"},
      {"empty chunks into no room", ReadDescriptor({{3, 0}}), 0, 0, ""},
      {"descriptor longer than its entries", ReadDescriptor({{1, 1}}) + "junk", 100, 0, "1"},

      {"first chunk at the end", ReadDescriptor({{10, 1}}), 100, 103, ""},
      {"first chunk far beyond", ReadDescriptor({{0xFFFFFFFF, 1}}), 100, 103, ""},
      {"empty first chunk at the end", ReadDescriptor({{10, 0}}), 100, 103, ""},
      {"later chunk beyond ends the read", ReadDescriptor({{0, 2}, {10, 1}, {4, 1}}), 100, 0, "01"},
      {"chunk over the end ends the read", ReadDescriptor({{8, 5}, {0, 1}}), 100, 0, "89"},
      {"length that wraps 32 bits", ReadDescriptor({{8, 0xFFFFFFFF}}), 100, 0, "89"},

      {"room ends in the second chunk", ReadDescriptor({{0, 4}, {4, 4}}), 6, 22, "012345"},
      {"room ends in the first chunk", ReadDescriptor({{0, 10}}), 3, 22, "012"},
      {"room exactly", ReadDescriptor({{0, 4}, {4, 4}}), 8, 0, "01234567"},
      {"room counts only what the record holds", ReadDescriptor({{6, 100}}), 4, 0, "6789"},

      {"empty descriptor", "", 100, 62, ""},
      {"position only", U32(1), 100, 62, ""},
      {"no count", ReadDescriptor({{0, 1}}).substr(0, 11), 100, 62, ""},
      {"count 0", U32(1) + U32(kChunkRandomDirect) + U32(0), 100, 62, ""},
      {"count 2, one entry", U32(1) + U32(kChunkRandomDirect) + U32(2) + Entry(0, 1), 100, 62, ""},
      {"entry cut short", ReadDescriptor({{0, 1}}).substr(0, 23), 100, 62, ""},
      {"count whose entries wrap 32 bits",
       U32(1) + U32(kChunkRandomDirect) + U32(0x15555556) + Entry(0, 1), 100, 62, ""},
      {"count 0xFFFFFFFF", U32(1) + U32(kChunkRandomDirect) + U32(0xFFFFFFFF) + Entry(0, 1), 100,
       62, ""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting with old content proves that the output is replaced, and emptied on refusal, rather
    // than appended to.
    std::string out = "stale";
    EXPECT_EQ(Read(c.descriptor, record, c.room, &out), c.status);
    EXPECT_EQ(out, c.out);
  }
}

// Offset 0 is already the end here, so even a zero-length chunk is refused, whereas a write at
// offset 0 of an empty record is a valid append.
TEST(ChunkOpsRead, EmptyRecordHasNoChunks) {
  std::string out;
  EXPECT_EQ(Read(ReadDescriptor({{0, 0}}), "", 100, &out), status::kChunkOffsetTooBig);
  EXPECT_EQ(Read(ReadDescriptor({{0, 1}}), "", 100, &out), status::kChunkOffsetTooBig);
}

TEST(ChunkOpsRead, RefusesOtherSubfunctions) {
  // Only random chunks into the data buffer: not the next-in-record bias, indirect or rectangles.
  for (const uint32_t sub : {0xC0000000u, 0x40000000u, 0x80000001u, 0x80000002u, 0x80000003u,
                             0xC0000002u, kChunkTruncate, 0x00000000u}) {
    SCOPED_TRACE(sub);
    std::string out;
    EXPECT_EQ(Read(U32(1) + U32(sub) + U32(1) + Entry(0, 1), "abc", 100, &out),
              status::kInvalidDescriptor);
  }
}

TEST(ChunkOpsRead, PositionNeedsFourBytes) {
  uint32_t position = 0;
  // Four different bytes, so a swapped byte order would give another number.
  const std::string d = ReadDescriptor({{0, 1}}, 0x01020304);
  EXPECT_EQ(ChunkReadPosition(Exact(d.substr(0, 3)).data(), 3, &position),
            status::kInvalidDescriptor);
  EXPECT_EQ(ChunkReadPosition(Exact(d.substr(0, 4)).data(), 4, &position), status::kSuccess);
  EXPECT_EQ(position, 0x01020304u);
}

// --- Hostile descriptors -----------------------------------------------------------------------

// Random bytes, mostly under a valid subfunction and a small count so that the entries are
// reached, with offsets and lengths near the record's end.
std::string RandomDescriptor(std::mt19937& gen, bool read, uint32_t recordSize) {
  // Up to 119 bytes, enough for eight entries after either header, and often too short for what
  // the header claims.
  std::string d(gen() % 120, '\0');
  for (char& c : d) c = static_cast<char>(gen());
  const size_t head = read ? 4 : 0;
  // Drops a field that does not fit whole, which leaves short descriptors cut at arbitrary places.
  auto put = [&](size_t at, uint32_t v) {
    if (at + 4 <= d.size()) StoreLE32(d.data() + at, v);
  };
  if (gen() % 4 != 0) {
    const uint32_t sub = gen() % 5 == 0 ? kChunkTruncate : kChunkRandomDirect;
    put(head, sub);
    if (sub == kChunkTruncate) {
      // Gives 0 to recordSize + 2, covering the end itself and the first two offsets beyond it.
      put(head + 4, gen() % (recordSize + 3));
    } else {
      // One count in eight is any 32-bit value, to reach the size arithmetic; the rest are 0 to 8.
      const uint32_t count = gen() % 8 == 0 ? gen() : gen() % 9;
      put(head + 4, count);
      // Sets offset and length and leaves the user field random. It runs to the end of the buffer
      // whatever the count, so content bytes are overwritten too, which does no harm as they are
      // not checked.
      for (size_t at = head + 8; at + 8 <= d.size(); at += 12) {
        put(at, gen() % 3 == 0 ? gen() : gen() % (recordSize + 3));
        put(at + 4, gen() % 3 == 0 ? gen() : gen() % 40);
      }
    }
  }
  return d;
}

TEST(ChunkOpsFuzz, RandomDescriptorsNeverCrash) {
  // A fixed seed makes every run try the same sequence.
  std::mt19937 gen(20240611);
  const std::string base = Blob(64);
  for (int i = 0; i < 50000; ++i) {
    const std::string before = base.substr(0, gen() % 65);
    const uint32_t size = static_cast<uint32_t>(before.size());
    // Drawn independently of the record, so it can exceed the record's size.
    const uint32_t fixedLength = gen() % 16;

    std::string record = before;
    const int16_t w = Apply(RandomDescriptor(gen, false, size), fixedLength, &record);
    ASSERT_TRUE(w == 0 || w == 62 || w == 103) << w;
    if (w != 0) {
      ASSERT_EQ(record, before);
    }

    std::string out;
    const uint32_t room = gen() % 80;
    const int16_t r = Read(RandomDescriptor(gen, true, size), before, room, &out);
    ASSERT_TRUE(r == 0 || r == 22 || r == 62 || r == 103) << r;
    ASSERT_LE(out.size(), room);
    // Status 22 is left out because a read that ran out of room keeps its partial output.
    if (r == 62 || r == 103) {
      ASSERT_TRUE(out.empty());
    }
  }
}

}  // namespace
}  // namespace btrieve
