// Chunks through the engine on a variable-length file: blobs written piece by piece with Update
// Chunk and read back with Get Direct/Chunk the way the table layer moves them through its
// 12,288-byte buffer, and Update Chunk over the fixed part under the key rules.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kExt = keyflag::kExtendedType;
constexpr uint32_t kFixed = 32;            // the fixed part of a record
constexpr uint32_t kHeadOffset = 24;       // the blob's 8-byte head in it: the blob's length
constexpr uint32_t kContent = kFixed;      // the blob's bytes follow the fixed part
constexpr uint32_t kBuffer = 12288;        // the table layer's data buffer
constexpr uint32_t kPiece = kBuffer - 40;  // 12,248: a piece and its descriptor fill the buffer
constexpr uint32_t kRandom = 0x80000000;
constexpr uint32_t kTruncate = 0x80000004;

// Key 0: the id (unique, not modifiable); key 1: a code (unique, modifiable); key 2: a name
// (duplicates, modifiable).
std::string Spec() {
  return CreateBuffer(
      kFixed, 3,
      {{1, 4, kExt, keytype::kInteger},
       {5, 4, kExt | keyflag::kModifiable, keytype::kInteger},
       {9, 8, kExt | keyflag::kDuplicates | keyflag::kModifiable, keytype::kString}},
      fileflag::kVarRecs, 4096);
}

std::string Fixed(int id, int code, const std::string& name = "NAME") {
  std::string r = LE32(id) + LE32(code) + name;
  r.resize(kHeadOffset, '.');
  return r + std::string(8, '\0');  // an empty blob
}

std::string U64(uint64_t v) {
  std::string s(8, '\0');
  StoreLE64(s.data(), v);
  return s;
}

std::string Entry(uint32_t offset, uint32_t length) {
  return LE32(offset) + LE32(length) + LE32(0);
}

std::string Bytes(size_t size, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

int16_t UpdateChunk(Client& c, std::string descriptor, int8_t keyNumber = -2) {
  std::string key;
  return c.Call(op::kUpdateChunk, &descriptor, &key, keyNumber);
}

// Get Direct/Chunk of one chunk of the record at `position` into a 12,288-byte buffer.
int16_t ReadChunk(Client& c, uint32_t position, uint32_t offset, uint32_t length,
                  std::string* out) {
  *out = LE32(position) + LE32(kRandom) + LE32(1) + Entry(offset, length);
  out->resize(kBuffer, '\0');
  std::string key;
  return c.Call(op::kGetDirect, out, &key, kGetDirectChunk);
}

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;
const Deadline kNoDeadline = Deadline::max();

bool Late(Deadline deadline, const char* what, size_t done, size_t size) {
  if (Clock::now() <= deadline) return false;
  ADD_FAILURE() << what << " a " << size << "-byte blob is too slow: at " << done
                << " bytes when the time was up";
  return true;
}

// Writes a blob onto the cursor's record: each piece with the head that counts it.
void WriteBlob(Client& c, const std::string& blob, Deadline deadline = kNoDeadline) {
  size_t written = 0;
  do {
    if (Late(deadline, "writing", written, blob.size())) return;
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(kPiece, blob.size() - written));
    std::string d = LE32(kRandom) + LE32(2) + Entry(kHeadOffset, 8) +
                    Entry(static_cast<uint32_t>(kContent + written), n) + U64(written + n) +
                    blob.substr(written, n);
    ASSERT_EQ(d.size(), n + 40u);
    ASSERT_EQ(UpdateChunk(c, d), 0) << "piece at " << written;
    written += n;
  } while (written < blob.size());
}

// Reads a blob back as the table layer does: the head, then pieces until it has them all.
std::string ReadBlob(Client& c, uint32_t position, Deadline deadline = kNoDeadline) {
  std::string out;
  if (ReadChunk(c, position, kHeadOffset, 8, &out) != 0 || out.size() != 8) {
    ADD_FAILURE() << "head";
    return "";
  }
  const uint64_t size = LoadLE64(out.data());
  std::string blob;
  while (blob.size() < size) {
    if (Late(deadline, "reading", blob.size(), size)) return blob;
    const int16_t st =
        ReadChunk(c, position, static_cast<uint32_t>(kContent + blob.size()), kBuffer, &out);
    if (st != 0 || out.size() != std::min<uint64_t>(kBuffer, size - blob.size())) {
      ADD_FAILURE() << "piece at " << blob.size() << ": status " << st << ", " << out.size()
                    << " bytes";
      return blob;
    }
    blob += out;
  }
  // The piece after the end: that is where a reader stops that does not trust the head.
  EXPECT_EQ(ReadChunk(c, position, static_cast<uint32_t>(kContent + size), kBuffer, &out), 103);
  return blob;
}

// Records 1 to 5 with codes 10 to 50; the cursor stands on record 3.
class EngineChunks : public EngineStoreTest {
 protected:
  void SetUp() override {
    EngineStoreTest::SetUp();
    path_ = dir_.File("BLOBS.DAT");
    ASSERT_EQ(c_.Create(path_, Spec()), 0);
    ASSERT_EQ(c_.Open(path_), 0);
    for (int id = 1; id <= 5; ++id) {
      ASSERT_EQ(c_.Insert(Fixed(id, id * 10)), 0);
      if (id == 3) position_ = c_.Position();
    }
    ASSERT_EQ(c_.Get(op::kGetEqual, 1, LE32(30)), 0);
  }

  // Onto record 3 by key 1; a short buffer still sets the cursor.
  void OnRecordThree() {
    ASSERT_EQ(c_.Get(op::kGetEqual, 1, LE32(30), kFixed - 1), 22);
    ASSERT_EQ(c_.Position(), position_);
  }

  // The record as a plain Get Direct reads it.
  std::string Record() {
    Client probe;
    if (probe.Open(path_) != 0 || probe.GetDirect(position_, -1, 8 << 20) != 0) return "?";
    return probe.data();
  }

  // The codes on key 1 in order.
  std::vector<int> Codes() {
    Client probe;
    std::vector<int> codes;
    if (probe.Open(path_) != 0) return codes;
    // 22: a buffer of 8 bytes takes the id and the code of any record.
    for (int16_t st = probe.Get(op::kGetFirst, 1, "", 8); st == 0 || st == 22;
         st = probe.Get(op::kGetNext, 1, "", 8))
      codes.push_back(static_cast<int>(LoadLE32(probe.data().data() + 4)));
    return codes;
  }

  TempDir dir_;
  std::string path_;
  Client c_;
  uint32_t position_ = 0;
};
ENGINE_INSTANTIATE_ON_BOTH_STORES(EngineChunks);

TEST_P(EngineChunks, BlobsRoundTripThroughTheTableLayersBuffer) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{12247}, size_t{12248}, size_t{12249},
                      size_t{100000}, size_t{5} << 20}) {
    SCOPED_TRACE(size);
    // A record on the server is one value that each chunk write rewrites whole, so 5 MB in 429
    // pieces is work of the square of the size there: the server walks the smaller blobs.
    if (CurrentStore() == Store::kServer && size > 100000) continue;
    const std::string blob = Bytes(size, static_cast<uint32_t>(size));
    OnRecordThree();
    ASSERT_EQ(UpdateChunk(c_, LE32(kTruncate) + LE32(kFixed)), 0) << "the blob before";
    // A piece should cost the same whatever the blob's size: 5 MB in 429 pieces within seconds.
    // On the server the bound only keeps the test from hanging.
    const Deadline deadline =
        Clock::now() + std::chrono::seconds(CurrentStore() == Store::kServer ? 60 : 4);
    WriteBlob(c_, blob, deadline);
    if (Clock::now() > deadline) return;  // reported; the rest only repeats it
    EXPECT_EQ(c_.Position(), position_);
    const std::string back = ReadBlob(c_, position_, deadline);
    if (Clock::now() > deadline) return;  // reported; the rest only repeats it
    EXPECT_EQ(back.size(), blob.size());
    EXPECT_TRUE(back == blob) << "the blob read back differs";
    const std::string record = Record();
    EXPECT_EQ(record.size(), kFixed + size);
    EXPECT_TRUE(record == Fixed(3, 30).substr(0, kHeadOffset) + U64(size) + blob);
    EXPECT_EQ(c_.Count(), 5u);
    EXPECT_EQ(Codes(), (std::vector<int>{10, 20, 30, 40, 50}));
  }
}

TEST_P(EngineChunks, TruncateAppendAndTheRecordsEnd) {
  const std::string blob = Bytes(30000, 7);
  WriteBlob(c_, blob);
  const uint32_t end = kFixed + 30000;

  struct Case {
    const char* name;
    std::string descriptor;
    int16_t status;
    std::string after;  // the blob's bytes afterwards
  };
  const std::string tail = "appended";
  const std::vector<Case> cases = {
      {"a chunk beyond the end", LE32(kRandom) + LE32(1) + Entry(end + 1, 1) + "x", 103, blob},
      {"truncate beyond the end", LE32(kTruncate) + LE32(end + 1), 103, blob},
      {"truncate into the fixed part", LE32(kTruncate) + LE32(kFixed - 1), 103, blob},
      {"count 2 with one entry",
       LE32(kRandom) + LE32(2) + Entry(kContent, 2) + std::string(2, '\0'), 62, blob},
      {"append at the end", LE32(kRandom) + LE32(1) + Entry(end, 8) + tail, 0, blob + tail},
      {"truncate", LE32(kTruncate) + LE32(kContent + 1000), 0, blob.substr(0, 1000)},
      {"append at the new end", LE32(kRandom) + LE32(1) + Entry(kContent + 1000, 8) + tail, 0,
       blob.substr(0, 1000) + tail},
      {"truncate at the fixed length", LE32(kTruncate) + LE32(kFixed), 0, ""},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    if (t.status == 62) {
      ASSERT_EQ(t.descriptor.size(), 22u);
    }
    EXPECT_EQ(UpdateChunk(c_, t.descriptor), t.status);
    EXPECT_EQ(c_.Position(), position_);
    const std::string record = Record();
    EXPECT_EQ(record.size(), kFixed + t.after.size());
    EXPECT_TRUE(record.substr(kFixed) == t.after);
  }

  // Reads: the first chunk at or beyond the end answers 103; one over the end gives what is there.
  std::string out;
  EXPECT_EQ(ReadChunk(c_, position_, kFixed, 1, &out), 103);
  EXPECT_EQ(ReadChunk(c_, position_, kFixed + 100, 1, &out), 103);
  EXPECT_EQ(ReadChunk(c_, position_, 20, kBuffer, &out), 0);
  EXPECT_EQ(out, Fixed(3, 30).substr(20, 4) + U64(30000));
  EXPECT_EQ(ReadChunk(c_, 0x7FFFFFF0, 0, 8, &out), 43) << "no record there";
}

// Update Chunk over the whole fixed part, as the table layer writes the fields of a record whose
// blob it leaves alone.
TEST_P(EngineChunks, AFixedPartChunkKeepsTheKeyRules) {
  const std::string blob = Bytes(20000, 3);
  WriteBlob(c_, blob);
  const std::string before = Record();
  auto over = [](const std::string& fixed) {
    return LE32(kRandom) + LE32(1) + Entry(0, kFixed) + fixed;
  };
  for (int8_t keyNumber : {int8_t{-2}, int8_t{1}}) {
    SCOPED_TRACE(int(keyNumber));
    OnRecordThree();
    const std::string duplicate = over(Fixed(3, 20).substr(0, kHeadOffset) + U64(20000));
    ASSERT_EQ(duplicate.size(), kFixed + 20);
    EXPECT_EQ(UpdateChunk(c_, duplicate, keyNumber), 5);
    EXPECT_EQ(UpdateChunk(c_, over(Fixed(9, 30).substr(0, kHeadOffset) + U64(20000)), keyNumber),
              10);
    EXPECT_TRUE(Record() == before) << "a refused chunk changed the record";
    EXPECT_EQ(Codes(), (std::vector<int>{10, 20, 30, 40, 50}));
  }
  for (int8_t keyNumber : {int8_t{-2}, int8_t{1}}) {
    SCOPED_TRACE(int(keyNumber));
    OnRecordThree();
    ASSERT_EQ(
        UpdateChunk(c_, over(Fixed(3, 45, "MOVED").substr(0, kHeadOffset) + U64(20000)), keyNumber),
        0);
    EXPECT_EQ(c_.Position(), position_);
    EXPECT_EQ(Codes(), (std::vector<int>{10, 20, 40, 45, 50}));
    // The cursor goes on from the record's new place on key 1, and on key 2 from its new name.
    EXPECT_EQ(c_.Get(op::kGetNext, 1), 0);
    EXPECT_EQ(LoadLE32(c_.data().data()), 5u);
    ASSERT_EQ(c_.GetDirect(position_, -1, 4), 22);
    EXPECT_EQ(c_.Get(op::kGetPrevious, 1), 0);
    EXPECT_EQ(LoadLE32(c_.data().data()), 4u);
    EXPECT_EQ(ReadBlob(c_, position_).size(), 20000u) << "the blob went with the chunk";
    EXPECT_TRUE(Record() == Fixed(3, 45, "MOVED").substr(0, kHeadOffset) + U64(20000) + blob);
    // Back for the next round.
    ASSERT_EQ(c_.GetDirect(position_, 1, 4), 22);
    ASSERT_EQ(UpdateChunk(c_, over(before.substr(0, kFixed)), 1), 0);
  }
}

}  // namespace
}  // namespace btrieve::testing
