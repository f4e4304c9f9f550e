// Long-field streams through the real record engine, with every request recorded on its way (and
// a request answered with a chosen status where a failure is wanted): the one-request and the
// piecewise post around the 12,288-byte buffer, the chunk reads, edits that leave long fields
// alone, saves that never shrink a content, the btLVAR limit, a 5 MB round trip, the engine
// position kept across a load, failures in the middle of a load or save, and the pending streams
// of an edit.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVMessages.h"
#include "BTRVStreams.h"
#include "BTRVTables.h"
#include "DataLink.h"
#include "DataSource.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
namespace op = btrieve::op;
namespace st = btrieve::status;
using T = TBTRVDataType;
using M = TBlobStreamMode;

uint32_t LE32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s.at(at + size_t(i)));
  return v;
}

uint16_t LE16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s.at(at)) | uint8_t(s.at(at + 1)) << 8);
}

// The text of what the action raises.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// Bytes that differ from one position to the next and from one seed to the next.
std::string Bytes(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x = x * 1103515245u + 12345u;
    c = char(x >> 16);
  }
  return s;
}

// The real engine behind a recorder: each request's operation, key number, lengths, the first
// bytes sent and the status; a fault answers one chosen request itself.
class RecordingEngine {
 public:
  struct Call {
    uint16_t op;
    int8_t key;
    uint32_t lengthIn, lengthOut;
    std::string dataIn;  // at most 64 bytes
    int16_t status;
  };
  struct Fault {
    uint16_t op;
    int8_t key;
    int skip;        // requests of that kind to pass first
    int16_t status;  // answered without the engine; with 0, an empty answer
  };

  std::vector<Call> calls;
  std::vector<Fault> faults;

  void Install() {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string library = (fs::path(self).parent_path() / "libWBTRV32.so").string();
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    real_ = reinterpret_cast<BTRVEngineCallID>(dlsym(handle, "BTRCALLID"));
    ASSERT_NE(real_, nullptr);
    Current() = this;
    SetEngineForTesting(&NoId, &WithId);
  }
  static void Uninstall() {
    SetEngineForTesting(nullptr, nullptr);
    Current() = nullptr;
  }

  // The requests of that operation (and key number) from `from` on.
  std::vector<Call> Of(uint16_t operation, size_t from) const {
    std::vector<Call> out;
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].op == operation) out.push_back(calls[i]);
    return out;
  }
  std::vector<Call> Of(uint16_t operation, int8_t key, size_t from) const {
    std::vector<Call> out;
    for (const Call& c : Of(operation, from))
      if (c.key == key) out.push_back(c);
    return out;
  }
  // The writes from `from` on: insert, update, update chunk.
  std::vector<Call> Writes(size_t from) const {
    std::vector<Call> out;
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].op == op::kInsert || calls[i].op == op::kUpdate ||
          calls[i].op == op::kUpdateChunk)
        out.push_back(calls[i]);
    return out;
  }

 private:
  static RecordingEngine*& Current() {
    static RecordingEngine* current = nullptr;
    return current;
  }
  static int16_t NoId(uint16_t op, void* pos, void* data, uint32_t* len, void* key, uint8_t keyLen,
                      int8_t keyNumber) {
    return WithId(op, pos, data, len, key, keyLen, keyNumber, nullptr);
  }
  static int16_t WithId(uint16_t operation, void* pos, void* data, uint32_t* len, void* key,
                        uint8_t keyLen, int8_t keyNumber, void* clientId) {
    RecordingEngine& e = *Current();
    Call c{operation, keyNumber, *len, 0, {}, 0};
    c.dataIn.assign(static_cast<const char*>(data), std::min<uint32_t>(*len, 64));
    bool answered = false;
    for (size_t i = 0; i < e.faults.size() && !answered; ++i) {
      Fault& f = e.faults[i];
      if (f.op != operation || f.key != keyNumber) continue;
      if (f.skip-- > 0) continue;
      c.status = f.status;
      if (f.status == 0) *len = 0;
      e.faults.erase(e.faults.begin() + long(i));
      answered = true;
    }
    if (!answered) c.status = e.real_(operation, pos, data, len, key, keyLen, keyNumber, clientId);
    c.lengthOut = *len;
    e.calls.push_back(c);
    return c.status;
  }

  BTRVEngineCallID real_ = nullptr;
};

// A fresh folder, the recorder in place and the message hook recording.
class BTRVStreams : public ::testing::Test {
 protected:
  struct Shown {
    std::string caption, text;
  };

  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("btrv_stream_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine_.Install();
    BTRVMessageHook = [this](TBTRVMessageKind, const std::string& caption,
                             const std::string& text) {
      shown_.push_back({caption, text});
    };
  }
  void TearDown() override {
    BTRVMessageHook = nullptr;
    RecordingEngine::Uninstall();
    fs::remove_all(dir_);
  }

  // Nr (the key), Name (20 bytes), Data (btBLOB) and Memo (btMemo): a fixed part of 40 bytes.
  void BlobTable(TBTRVTable& table, const std::string& file = "BLOB.BTR") {
    table.SetName("T1");
    table.SetTableName((dir_ / file).string());
    table.BTRVFields().Add("Nr", T::btInteger);
    table.BTRVFields().Add("Name", T::btString, 20);
    table.BTRVFields().Add("Data", T::btBLOB);
    table.BTRVFields().Add("Memo", T::btMemo);
    CreateAndOpen(table);
  }
  // Nr (the key) and Text (btLVAR of `size` at offset 4).
  void LvarTable(TBTRVTable& table, uint16_t size, const std::string& file = "LVAR.BTR") {
    table.SetName("T1");
    table.SetTableName((dir_ / file).string());
    table.BTRVFields().Add("Nr", T::btInteger);
    table.BTRVFields().Add("Text", T::btLVAR, size);
    CreateAndOpen(table);
  }
  static void CreateAndOpen(TBTRVTable& table) {
    table.IndexDefs().Add("ByNr", 0, {TBTIIndexFlag::BExtended, TBTIIndexFlag::Modifiable}, "Nr", 0,
                          0);
    ASSERT_TRUE(table.CreateTable());
    table.SetIndexName("ByNr");
    table.Open();
  }

  static void Insert(TBTRVTable& table, int nr, const std::string& field,
                     const std::string& content) {
    table.Append();
    table.FieldByName("Nr")->SetAsInteger(nr);
    table.FieldByName(field)->SetAsString(content);
    table.Post();
  }
  static std::string Content(TBTRVTable& table, const std::string& field) {
    std::unique_ptr<TMemoryStream> stream =
        table.CreateBlobStream(table.FieldByName(field), M::bmRead);
    return stream ? stream->ToString() : "(no stream)";
  }
  static uint32_t Position(const TBTRVTable& table) {
    const TBookmark mark = table.GetBookmark();
    return mark.size() >= 4 ? LE32(std::string(mark.begin(), mark.end()), 0) : 0;
  }

  // The whole record at the position as the engine holds it (read on a block of its own).
  std::string RawRecord(const std::string& file, uint32_t position) {
    std::array<uint8_t, 128> block{};
    std::array<uint8_t, 256> key{};
    const std::string path = (dir_ / file).string();
    std::memcpy(key.data(), path.data(), path.size());
    uint8_t owner = 0;
    uint16_t length = 1;
    if (BTRV(op::kOpen, block.data(), &owner, length, key.data(), 0) != 0) return "(no open)";
    std::vector<uint8_t> data(0xFFFF, 0);
    std::memcpy(data.data(), &position, 4);
    length = 0xFFFF;
    const int16_t status = BTRV(op::kGetDirect, block.data(), data.data(), length, key.data(), -1);
    uint16_t none = 0;
    BTRV(op::kClose, block.data(), &owner, none, key.data(), 0);
    if (status != 0) return "(status " + std::to_string(status) + ")";
    return std::string(data.begin(), data.begin() + length);
  }
  // Overwrites bytes of the record at the position in the file.
  void RawPatch(const std::string& file, uint32_t position, uint32_t offset,
                const std::string& bytes) {
    std::array<uint8_t, 128> block{};
    std::array<uint8_t, 256> key{};
    const std::string path = (dir_ / file).string();
    std::memcpy(key.data(), path.data(), path.size());
    uint8_t owner = 0;
    uint16_t length = 1;
    ASSERT_EQ(BTRV(op::kOpen, block.data(), &owner, length, key.data(), 0), 0);
    uint8_t direct[4];
    std::memcpy(direct, &position, 4);
    length = 4;
    BTRV(op::kGetDirect, block.data(), direct, length, key.data(), -1);
    std::string request(20, '\0');
    const uint32_t head[5] = {0x80000000u, 1, offset, uint32_t(bytes.size()), 0};
    std::memcpy(request.data(), head, sizeof head);
    request += bytes;
    length = uint16_t(request.size());
    EXPECT_EQ(BTRV(op::kUpdateChunk, block.data(), request.data(), length, key.data(), -2), 0);
    uint16_t none = 0;
    BTRV(op::kClose, block.data(), &owner, none, key.data(), 0);
  }

  fs::path dir_;
  RecordingEngine engine_;
  std::vector<Shown> shown_;
};

// The requests of a post and of the load after it, around the request buffer of 12,288 bytes: a
// blob table (fixed part 40 bytes: 12,248 content bytes per piece) and a btLVAR table (fixed
// part and length word 6 bytes: 12,254 per piece, two zero bytes behind the content).
TEST_F(BTRVStreams, PostAndLoadAroundTheRequestBuffer) {
  struct Case {
    bool lvar;
    uint32_t size;
    bool onePiece;                 // the whole record in one insert
    std::vector<uint32_t> writes;  // content bytes per Update Chunk
    std::vector<uint32_t> reads;   // bytes per chunk read
  };
  const std::vector<Case> cases = {
      {false, 0, true, {}, {}},
      {false, 1, true, {}, {1}},
      {false, 12247, true, {}, {12247}},
      {false, 12248, false, {12248}, {12248}},
      {false, 12249, false, {12248, 1}, {12249}},
      {false, 12288, false, {12248, 40}, {12288}},
      {false, 12289, false, {12248, 41}, {12288, 1}},
      {false, 30000, false, {12248, 12248, 5504}, {12288, 12288, 5424}},
      {true, 0, true, {}, {}},
      {true, 1, true, {}, {1}},
      {true, 12279, true, {}, {12279}},
      {true, 12280, false, {12254, 26}, {12280}},
      {true, 30000, false, {12254, 12254, 5492}, {12288, 12288, 5424}},
  };
  TBTRVTable blobs, lvars;
  BlobTable(blobs);
  LvarTable(lvars, 32000);
  int nr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.lvar ? "btLVAR " : "btBLOB ") + std::to_string(c.size));
    TBTRVTable& table = c.lvar ? lvars : blobs;
    const std::string field = c.lvar ? "Text" : "Data";
    const std::string file = c.lvar ? "LVAR.BTR" : "BLOB.BTR";
    const uint32_t start = c.lvar ? 6 : 40;  // where the content begins
    const std::string content = Bytes(c.size, c.size);

    size_t mark = engine_.calls.size();
    Insert(table, ++nr, field, content);
    const std::vector<RecordingEngine::Call> writes = engine_.Writes(mark);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes[0].op, op::kInsert);
    EXPECT_EQ(writes[0].key, 0);
    const uint32_t recordEnd = start + c.size + (c.lvar ? 2 : 0);
    if (c.onePiece) {
      EXPECT_EQ(writes.size(), 1u);
      EXPECT_EQ(writes[0].lengthIn, recordEnd);
    } else {
      EXPECT_EQ(writes[0].lengthIn, c.lvar ? 8u : 40u);
      const size_t pieces = c.writes.size();
      ASSERT_EQ(writes.size(), 1 + pieces + (c.lvar ? 1 : 0) + 1);
      uint32_t at = start;
      for (size_t i = 0; i < pieces; ++i) {
        const RecordingEngine::Call& w = writes[1 + i];
        EXPECT_EQ(w.op, op::kUpdateChunk);
        EXPECT_EQ(w.key, -2);
        EXPECT_EQ(w.lengthIn, c.writes[i] + (c.lvar ? 34u : 40u));
        EXPECT_EQ(LE32(w.dataIn, 4), 2u);  // the head, then the piece
        EXPECT_EQ(LE32(w.dataIn, 20), at);
        EXPECT_EQ(LE32(w.dataIn, 24), c.writes[i]);
        at += c.writes[i];
      }
      if (c.lvar) {
        const RecordingEngine::Call& end = writes[1 + pieces];
        EXPECT_EQ(end.lengthIn, 22u);
        EXPECT_EQ(end.key, -2);
        EXPECT_EQ(LE32(end.dataIn, 4), 1u);  // the one chunk it carries
        EXPECT_EQ(LE32(end.dataIn, 8), start + c.size);
        EXPECT_EQ(LE32(end.dataIn, 12), 2u);
      }
      const RecordingEngine::Call& cut = writes.back();
      EXPECT_EQ(cut.lengthIn, 8u);
      EXPECT_EQ(cut.key, 0);
      EXPECT_EQ(LE32(cut.dataIn, 0), 0x80000004u);
      EXPECT_EQ(LE32(cut.dataIn, 4), recordEnd);
    }
    const std::string raw = RawRecord(file, Position(table));
    ASSERT_EQ(raw.size(), recordEnd);
    EXPECT_TRUE(raw.substr(start, c.size) == content);
    if (c.lvar) {
      EXPECT_EQ(LE16(raw, 4), c.size);
      EXPECT_EQ(raw.substr(recordEnd - 2), std::string(2, '\0'));
    } else {
      EXPECT_EQ(LE32(raw, 24), c.size);
      EXPECT_EQ(LE32(raw, 28), 40u);
      EXPECT_EQ(LE32(raw, 32), 0u);  // the empty memo behind it
      EXPECT_EQ(LE32(raw, 36), recordEnd);
    }

    mark = engine_.calls.size();
    EXPECT_TRUE(Content(table, field) == content);
    const std::vector<RecordingEngine::Call> reads = engine_.Of(op::kGetDirect, mark);
    ASSERT_EQ(reads.size(), c.reads.size());
    uint32_t at = start;
    for (size_t i = 0; i < reads.size(); ++i) {
      EXPECT_EQ(reads[i].key, -2);
      EXPECT_EQ(reads[i].lengthIn, 12288u);
      EXPECT_EQ(LE32(reads[i].dataIn, 8), 1u);
      EXPECT_EQ(LE32(reads[i].dataIn, 12), at);
      EXPECT_EQ(reads[i].lengthOut, c.reads[i]);
      at += c.reads[i];
    }
    if (c.size == 0) {
      EXPECT_EQ(engine_.calls.size(), mark);  // not even a position request
    }
  }
}

// An edit that writes no long field sends the fixed part alone and keeps the contents (also the
// first content bytes that a btLVAR record buffer carries, after a post in pieces).
TEST_F(BTRVStreams, EditWithoutLongFieldsKeepsTheContents) {
  TBTRVTable blobs, lvars;
  BlobTable(blobs);
  LvarTable(lvars, 32000);
  for (const bool lvar : {false, true}) {
    TBTRVTable& table = lvar ? lvars : blobs;
    const std::string field = lvar ? "Text" : "Data";
    const std::string file = lvar ? "LVAR.BTR" : "BLOB.BTR";
    for (const uint32_t size : {100u, 30000u}) {
      SCOPED_TRACE(field + " " + std::to_string(size));
      Insert(table, int(size), field, Bytes(size, 7));
      const std::string before = RawRecord(file, Position(table));
      const size_t mark = engine_.calls.size();
      table.Edit();
      table.FieldByName("Nr")->SetAsInteger(int(size) + 1);
      table.Post();
      const std::vector<RecordingEngine::Call> writes = engine_.Writes(mark);
      ASSERT_EQ(writes.size(), 1u);
      const uint32_t fixed = lvar ? 8 : 40;
      EXPECT_EQ(writes[0].op, op::kUpdateChunk);
      EXPECT_EQ(writes[0].lengthIn, 20 + fixed);
      EXPECT_EQ(LE32(writes[0].dataIn, 4), 1u);
      EXPECT_EQ(LE32(writes[0].dataIn, 12), fixed);
      const std::string after = RawRecord(file, Position(table));
      EXPECT_EQ(LE32(after, 0), size + 1);
      EXPECT_EQ(after.size(), before.size());
      EXPECT_TRUE(after.substr(4) == before.substr(4));
      EXPECT_TRUE(Content(table, field) == Bytes(size, 7));
    }
  }
}

// Saving a shorter content over a record keeps the stored length (the rest stays as it was);
// a post of a shorter content replaces it, in one request and in pieces.
TEST_F(BTRVStreams, ShorterContents) {
  TBTRVTable blobs, lvars;
  BlobTable(blobs);
  LvarTable(lvars, 32000);
  for (const bool lvar : {false, true}) {
    SCOPED_TRACE(lvar);
    TBTRVTable& table = lvar ? lvars : blobs;
    const std::string field = lvar ? "Text" : "Data";
    const std::string file = lvar ? "LVAR.BTR" : "BLOB.BTR";
    const uint32_t start = lvar ? 6 : 40;

    Insert(table, 1, field, std::string(100, 'a'));
    {
      std::unique_ptr<TMemoryStream> stream =
          table.CreateBlobStream(table.FieldByName(field), M::bmRead);
      auto* own = dynamic_cast<TBTRVStream*>(stream.get());
      ASSERT_NE(own, nullptr);
      own->Clear();
      own->Write("0123456789");
      EXPECT_EQ(own->SaveToRecord(), 10);
    }
    const std::string raw = RawRecord(file, Position(table));
    EXPECT_EQ(lvar ? LE16(raw, 4) : LE32(raw, 24), 100u);
    EXPECT_EQ(raw.substr(start, 100), "0123456789" + std::string(90, 'a'));

    for (const uint32_t size : {30000u, 20000u, 5u}) {
      table.Edit();
      table.FieldByName(field)->SetAsString(Bytes(size, size));
      table.Post();
      const std::string now = RawRecord(file, Position(table));
      EXPECT_EQ(now.size(), start + size + (lvar ? 2 : 0)) << size;
      EXPECT_TRUE(Content(table, field) == Bytes(size, size)) << size;
    }
  }
}

// A btLVAR field holds Size - 4 bytes; a longer content raises, through the field and through a
// stream, and stores nothing new.
TEST_F(BTRVStreams, LvarLimit) {
  TBTRVTable table;
  LvarTable(table, 54);
  Insert(table, 1, "Text", std::string(50, 'x'));
  EXPECT_EQ(RawRecord("LVAR.BTR", Position(table)).size(), 4u + 2 + 50 + 2);
  EXPECT_EQ(table.FieldByName("Text")->AsString(), std::string(50, 'x'));
  const std::string stored = RawRecord("LVAR.BTR", Position(table));
  const std::string expected =
      "T1: Content of field Text is 100 bytes long, the field holds at most 50 bytes(" +
      table.TableName() + ").";

  table.Edit();
  try {
    table.FieldByName("Text")->SetAsString(std::string(100, 'y'));
    ADD_FAILURE() << "nothing raised";
  } catch (const EBTRVException& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_EQ(table.FieldByName("Text")->AsString(), std::string(50, 'x'));
  table.Post();
  EXPECT_EQ(RawRecord("LVAR.BTR", Position(table)), stored);

  table.Edit();
  {
    std::unique_ptr<TMemoryStream> stream =
        table.CreateBlobStream(table.FieldByName("Text"), M::bmWrite);
    stream->Write(std::string(100, 'y'));
  }
  const size_t mark = engine_.calls.size();
  EXPECT_EQ(MessageOf([&] { table.Post(); }), expected);
  EXPECT_EQ(table.State(), TDataSetState::dsEdit);
  EXPECT_TRUE(engine_.Writes(mark).empty());
  table.Cancel();

  std::unique_ptr<TMemoryStream> stream =
      table.CreateBlobStream(table.FieldByName("Text"), M::bmRead);
  stream->Write(std::string(51, 'z'));
  EXPECT_THROW(dynamic_cast<TBTRVStream&>(*stream).SaveToRecord(), EBTRVException);
  EXPECT_TRUE(engine_.Writes(mark).empty());
  EXPECT_EQ(RawRecord("LVAR.BTR", Position(table)), stored);
}

TEST_F(BTRVStreams, FiveMegabytesRoundTrip) {
  const std::string content = Bytes(5 * 1024 * 1024, 5);
  {
    TBTRVTable table;
    BlobTable(table);
    Insert(table, 1, "Memo", content);
    Insert(table, 2, "Data", "klein");
  }
  TBTRVTable table;
  table.SetName("T1");
  table.SetTableName((dir_ / "BLOB.BTR").string());
  table.BTRVFields().Add("Nr", T::btInteger);
  table.BTRVFields().Add("Name", T::btString, 20);
  table.BTRVFields().Add("Data", T::btBLOB);
  table.BTRVFields().Add("Memo", T::btMemo);
  table.Open();
  table.First();
  EXPECT_TRUE(table.FieldByName("Data")->IsNull());
  EXPECT_TRUE(Content(table, "Memo") == content);
  table.Next();
  EXPECT_EQ(Content(table, "Data"), "klein");
  EXPECT_TRUE(table.FieldByName("Memo")->IsNull());
}

// Contents of two fields written in either order land where their references point; a field
// left alone keeps its content when the other one changes.
TEST_F(BTRVStreams, TwoBlobFields) {
  TBTRVTable table;
  BlobTable(table);
  table.Append();
  table.FieldByName("Nr")->SetAsInteger(1);
  table.FieldByName("Memo")->SetAsString(Bytes(20000, 1));
  table.FieldByName("Data")->SetAsString(Bytes(15000, 2));
  table.Post();
  table.First();
  EXPECT_TRUE(Content(table, "Data") == Bytes(15000, 2));
  EXPECT_TRUE(Content(table, "Memo") == Bytes(20000, 1));

  table.Edit();
  table.FieldByName("Memo")->SetAsString("kurz");
  table.Post();
  EXPECT_TRUE(Content(table, "Data") == Bytes(15000, 2));
  EXPECT_EQ(Content(table, "Memo"), "kurz");
  table.Edit();
  table.FieldByName("Data")->SetAsString("x");
  table.Post();
  EXPECT_EQ(Content(table, "Data"), "x");
  EXPECT_EQ(Content(table, "Memo"), "kurz");
  EXPECT_EQ(RawRecord("BLOB.BTR", Position(table)).size(), 45u);
}

// The null indicator of a TrueNull long field follows its content, in one request and in pieces.
TEST_F(BTRVStreams, TrueNullLongField) {
  TBTRVTable table;
  table.SetName("T1");
  table.SetTableName((dir_ / "NULL.BTR").string());
  table.BTRVFields().Add("Nr", T::btInteger);
  table.BTRVFields().Add("Memo", T::btMemo)->SetTrueNull(true);  // indicator at 4, head at 5
  CreateAndOpen(table);
  Insert(table, 1, "Memo", "");
  for (const size_t size : {size_t(3), size_t(20000), size_t(0)}) {
    SCOPED_TRACE(size);
    table.Edit();
    table.FieldByName("Memo")->SetAsString(Bytes(size, 1));
    table.Post();
    EXPECT_EQ(RawRecord("NULL.BTR", Position(table)).at(4), size == 0 ? 1 : 0);
    table.Refresh();
    EXPECT_EQ(table.FieldByName("Memo")->IsNull(), size == 0);
    EXPECT_TRUE(table.FieldByName("Memo")->AsString() == Bytes(size, 1));
  }
  // A reference into the fixed part is refused, not written over it.
  RawPatch("NULL.BTR", Position(table), 5, std::string("\x05\0\0\0\x02\0\0\0", 8));
  table.Refresh();
  std::unique_ptr<TMemoryStream> stream =
      table.CreateBlobStream(table.FieldByName("Memo"), M::bmRead);
  const size_t mark = engine_.calls.size();
  EXPECT_THROW(dynamic_cast<TBTRVStream&>(*stream).SaveToRecord(), EBTRVException);
  EXPECT_TRUE(engine_.Writes(mark).empty());
}

// Loading the content of a record other than the engine's current one (a link showing three
// rows leaves the engine on the third) brings the engine back where it stood.
TEST_F(BTRVStreams, LoadKeepsTheEnginePosition) {
  TBTRVTable table;
  BlobTable(table);
  for (int nr = 1; nr <= 3; ++nr) Insert(table, nr, "Data", Bytes(20000, uint32_t(nr)));
  TDataSource source(&table);
  TDataLink link;
  link.SetDataSource(&source);
  link.SetBufferCount(3);
  table.First();
  const uint32_t engineOn = table.GetPositionBookmark();
  ASSERT_NE(engineOn, Position(table));

  size_t mark = engine_.calls.size();
  EXPECT_TRUE(Content(table, "Data") == Bytes(20000, 1));
  EXPECT_EQ(table.GetPositionBookmark(), engineOn);
  const std::vector<RecordingEngine::Call> back = engine_.Of(op::kGetDirect, 0, mark);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].lengthIn, 4u);
  EXPECT_EQ(LE32(back[0].dataIn, 0), engineOn);
  EXPECT_EQ(back[0].status, st::kDataBufferLength);

  link.SetActiveRecord(2);
  mark = engine_.calls.size();
  EXPECT_TRUE(Content(table, "Data") == Bytes(20000, 3));
  EXPECT_TRUE(engine_.Of(op::kGetDirect, 0, mark).empty());
  link.SetActiveRecord(0);
}

// A chunk read that fails or answers nothing ends the load; a head that promises more than the
// record holds gives what it holds.
TEST_F(BTRVStreams, LoadEndsAtTheContentsEnd) {
  TBTRVTable table;
  BlobTable(table);
  Insert(table, 1, "Data", Bytes(30000, 9));
  struct Case {
    const char* what;
    int16_t status;  // of the second chunk read; 0: answered without bytes
    bool raises;
  };
  for (const Case& c : {Case{"103", st::kChunkOffsetTooBig, false}, Case{"empty", 0, false},
                        Case{"I/O error", st::kIoError, true}}) {
    SCOPED_TRACE(c.what);
    engine_.faults.push_back({op::kGetDirect, -2, 1, c.status});
    const size_t mark = engine_.calls.size();
    std::unique_ptr<TMemoryStream> stream;
    const std::string raised =
        MessageOf([&] { stream = table.CreateBlobStream(table.FieldByName("Data"), M::bmRead); });
    EXPECT_EQ(engine_.Of(op::kGetDirect, -2, mark).size(), 2u);
    if (c.raises) {
      EXPECT_EQ(raised,
                "T1: T1 (Status: 2 on " + table.TableName() + ")(" + table.TableName() + ").");
    } else {
      ASSERT_NE(stream, nullptr);
      EXPECT_TRUE(stream->ToString() == Bytes(30000, 9).substr(0, 12288));
      EXPECT_EQ(table.Status(), 0);
    }
  }

  // The head says 50,000 bytes, the record holds 30,000.
  RawPatch("BLOB.BTR", Position(table), 24, std::string("\x50\xC3\x00\x00", 4));
  table.First();
  const size_t mark = engine_.calls.size();
  EXPECT_TRUE(Content(table, "Data") == Bytes(30000, 9));
  EXPECT_EQ(engine_.Of(op::kGetDirect, -2, mark).back().status, st::kChunkOffsetTooBig);
}

// A failed piece of a post is reported, or, when OnStatusError swallows it, ends the post without
// the record passing as written; a direct save stops at the failure.
TEST_F(BTRVStreams, FailureInTheMiddleOfASave) {
  TBTRVTable table;
  BlobTable(table);
  for (const bool swallow : {false, true}) {
    SCOPED_TRACE(swallow);
    table.OnStatusError = [swallow](TBTRVTable*, int16_t, bool& raise) { raise = !swallow; };
    table.Append();
    table.FieldByName("Nr")->SetAsInteger(swallow ? 2 : 1);
    table.FieldByName("Data")->SetAsString(Bytes(30000, 3));
    engine_.faults.push_back({op::kUpdateChunk, -2, 1, st::kIoError});
    const size_t mark = engine_.calls.size();
    if (swallow) {
      EXPECT_THROW(table.Post(), EAbort);
    } else {
      EXPECT_THROW(table.Post(), EBTRVException);
    }
    EXPECT_EQ(table.State(), TDataSetState::dsInsert);
    EXPECT_EQ(table.Status(), st::kIoError);
    const std::vector<RecordingEngine::Call> writes = engine_.Writes(mark);
    ASSERT_EQ(writes.size(), 3u);  // the fixed part, a piece, the failed piece: no cut
    EXPECT_EQ(writes.back().status, st::kIoError);
    table.Cancel();
  }

  // OnStatusError still swallows: the save answers what went through.
  table.First();
  std::unique_ptr<TMemoryStream> stream =
      table.CreateBlobStream(table.FieldByName("Data"), M::bmRead);
  stream->Write(Bytes(30000, 4));
  engine_.faults.push_back({op::kUpdateChunk, -2, 1, st::kIoError});
  EXPECT_EQ(dynamic_cast<TBTRVStream&>(*stream).SaveToRecord(), 12248);
  EXPECT_EQ(table.Status(), st::kIoError);
}

// Contents written during an edit: read back before the post, dropped by a cancel, posted when
// the edit is left by a move; a write stream with no edit to take its content is reported.
TEST_F(BTRVStreams, PendingContents) {
  TBTRVTable table;
  BlobTable(table);
  Insert(table, 1, "Data", "alt");
  Insert(table, 2, "Data", "zwei");
  table.First();

  table.Edit();
  table.FieldByName("Data")->SetAsString("neu");
  table.FieldByName("Memo")->SetAsString("");
  EXPECT_EQ(table.FieldByName("Data")->AsString(), "neu");
  EXPECT_TRUE(table.FieldByName("Memo")->IsNull());
  size_t mark = engine_.calls.size();
  table.Cancel();
  EXPECT_TRUE(engine_.Writes(mark).empty());
  EXPECT_EQ(table.FieldByName("Data")->AsString(), "alt");

  table.Edit();
  {
    std::unique_ptr<TMemoryStream> stream =
        table.CreateBlobStream(table.FieldByName("Data"), M::bmReadWrite);
    EXPECT_EQ(stream->ToString(), "alt");
    stream->Seek(0, TSeekOrigin::soEnd);
    stream->Write("er Text");
  }
  EXPECT_TRUE(table.Modified());
  table.Next();  // leaving the edit posts it
  table.First();
  EXPECT_EQ(table.FieldByName("Data")->AsString(), "alter Text");

  mark = engine_.calls.size();
  {
    std::unique_ptr<TMemoryStream> stream =
        table.CreateBlobStream(table.FieldByName("Data"), M::bmWrite);
    stream->Write("verloren");
  }
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "TBTRVTable");
  EXPECT_EQ(shown_[0].text, "TBTRVStream.Destroy: ups");
  EXPECT_TRUE(engine_.Writes(mark).empty());
  EXPECT_EQ(table.FieldByName("Data")->AsString(), "alter Text");
  EXPECT_EQ(table.CreateBlobStream(table.FieldByName("Name"), M::bmRead), nullptr);
}

}  // namespace
