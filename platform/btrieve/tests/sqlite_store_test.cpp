#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "btrieve_api.h"
#include "pg_cluster.h"
#include "pg_store.h"
#include "record_store.h"

namespace btrieve {
namespace {

namespace fs = std::filesystem;
using std::string_literals::operator""s;

StoreMeta SampleMeta() {
  StoreMeta meta;
  meta.createBuffer = "\x40\x00\x00\x10\x02\x00"s + std::string(10, '\0') + "\xff\x01"s;
  return meta;
}

// The settings of a fresh database of the test cluster.
ServerSettings ServerOf(testing::PgCluster& cluster) {
  const testing::PgSettings pg = cluster.Settings();
  ServerSettings s;
  s.host = pg.host;
  s.port = std::to_string(pg.port);
  s.dbname = cluster.CreateDatabase();
  s.user = pg.user;
  return s;
}

std::string StoreName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Server" : "Sqlite";
}

bool SameMeta(const StoreMeta& a, const StoreMeta& b) {
  return a.createBuffer == b.createBuffer && a.ownerSalt == b.ownerSalt &&
         a.ownerHash == b.ownerHash && a.ownerMode == b.ownerMode;
}

// Runs SQL straight on a file, for fixtures that a store would never write.
void RawSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "sqlite_store_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "TEST.DAT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void CreateFile(const std::vector<int>& keys = {0}, const StoreMeta& meta = SampleMeta()) {
    if (server_) {
      std::shared_ptr<PgSession> session;
      ASSERT_EQ(PgSession::Connect(*server_, &session), 0);
      ASSERT_EQ(PgStoreFactory::Create(session, "test.dat", meta, keys), 0);
      return;
    }
    ASSERT_EQ(SqliteStoreFactory::Create(path_, meta, keys), 0);
  }
  // Each store on a connection of its own, as the engine's connections are.
  std::unique_ptr<RecordStore> OpenStore(bool readOnly = false) {
    std::unique_ptr<RecordStore> store;
    if (server_) {
      std::shared_ptr<PgSession> session;
      EXPECT_EQ(PgSession::Connect(*server_, &session), 0);
      int32_t id = 0;
      EXPECT_EQ(PgStoreFactory::Open(session, "test.dat", readOnly, &store, &id), 0);
      return store;
    }
    EXPECT_EQ(SqliteStoreFactory::Open(path_, readOnly, &store), 0);
    return store;
  }
  std::set<std::string> DirEntries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
  std::string path_;
  std::unique_ptr<ServerSettings> server_;  // set: the files live on the test cluster
};

// The store contract, run against each store: the SQLite files and the server.
class StoreContractTest : public SqliteStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SqliteStoreTest::SetUp();
    if (GetParam()) {
      PG_CLUSTER_OR_SKIP(cluster);
      server_ = std::make_unique<ServerSettings>(ServerOf(*cluster));
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreContractTest, ::testing::Bool(), StoreName);

// Inserts records in one transaction; record i gets data "rec<position>".
std::vector<uint32_t> InsertRecords(RecordStore& store, int count) {
  std::vector<uint32_t> positions;
  EXPECT_EQ(store.Begin(), 0);
  for (int i = 0; i < count; ++i) {
    uint32_t pos = 0;
    EXPECT_EQ(store.InsertRecord("rec?", &pos), 0);
    EXPECT_EQ(store.UpdateRecord(pos, "rec" + std::to_string(pos)), 0);
    positions.push_back(pos);
  }
  EXPECT_EQ(store.Commit(), 0);
  return positions;
}

TEST_P(StoreContractTest, MetaSurvivesReopenAndFollowsTransactions) {
  CreateFile();
  StoreMeta original = SampleMeta();
  EXPECT_TRUE(SameMeta(OpenStore()->Meta(), original));

  StoreMeta owned = original;
  owned.ownerSalt = "salt\0salt"s;
  owned.ownerHash = std::string(32, '\x9c');
  owned.ownerMode = 3;
  {
    auto store = OpenStore();
    ASSERT_EQ(store->Begin(), 0);
    ASSERT_EQ(store->WriteMeta(owned), 0);
    store->Rollback();
    EXPECT_TRUE(SameMeta(store->Meta(), original));
    ASSERT_EQ(store->Begin(), 0);
    ASSERT_EQ(store->WriteMeta(owned), 0);
    ASSERT_EQ(store->Commit(), 0);
    EXPECT_TRUE(SameMeta(store->Meta(), owned));
  }
  EXPECT_TRUE(SameMeta(OpenStore()->Meta(), owned));
}

TEST_P(StoreContractTest, PositionsAreNeverReused) {
  CreateFile();
  {
    auto store = OpenStore();
    EXPECT_EQ(InsertRecords(*store, 3), (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_EQ(store->Begin(), 0);
    ASSERT_EQ(store->DeleteRecord(3), 0);
    ASSERT_EQ(store->Commit(), 0);
  }
  auto store = OpenStore();
  EXPECT_EQ(InsertRecords(*store, 1), (std::vector<uint32_t>{4}));
  std::string data;
  EXPECT_EQ(store->ReadRecord(3, &data), status::kInvalidRecordAddress);
  EXPECT_EQ(store->ReadRecord(0, &data), status::kInvalidRecordAddress);
  EXPECT_EQ(store->ReadRecord(4, &data), 0);
  EXPECT_EQ(data, "rec4");
  ASSERT_EQ(store->Begin(), 0);
  EXPECT_EQ(store->UpdateRecord(3, "x"), status::kInvalidRecordAddress);
  EXPECT_EQ(store->DeleteRecord(3), status::kInvalidRecordAddress);
  store->Rollback();
}

TEST_F(SqliteStoreTest, PositionsEndAtTheMaximum) {
  CreateFile();
  RawSql(path_, "UPDATE counters SET next_pos = 2147483647");
  auto store = OpenStore();
  ASSERT_EQ(store->Begin(), 0);
  uint32_t pos = 0;
  EXPECT_EQ(store->InsertRecord("last", &pos), 0);
  EXPECT_EQ(pos, kMaxPosition);
  EXPECT_EQ(store->InsertRecord("beyond", &pos), status::kDiskFull);
  EXPECT_EQ(store->Commit(), 0);
  EXPECT_EQ(store->RecordCount(), 1u);
}

TEST_P(StoreContractTest, RecordCountIsExactAcrossConnections) {
  CreateFile();
  auto a = OpenStore();
  auto b = OpenStore();
  EXPECT_EQ(b->RecordCount(), 0u);
  IndexEntry entry;
  EXPECT_EQ(b->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, nullptr), status::kEndOfFile);

  ASSERT_EQ(a->Begin(), 0);
  uint32_t p1 = 0, p2 = 0, p3 = 0;
  ASSERT_EQ(a->InsertRecord("one", &p1), 0);
  ASSERT_EQ(a->InsertRecord("two", &p2), 0);
  ASSERT_EQ(a->InsertRecord("three", &p3), 0);
  ASSERT_EQ(a->IndexAdd(0, "k", p2), 0);
  ASSERT_EQ(a->DeleteRecord(p1), 0);
  EXPECT_EQ(a->RecordCount(), 2u);
  EXPECT_EQ(b->RecordCount(), 0u);  // not committed yet
  ASSERT_EQ(a->Commit(), 0);

  // b has read before: it must not keep answering from that older state.
  EXPECT_EQ(b->RecordCount(), 2u);
  std::string data;
  ASSERT_EQ(b->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, &data), 0);
  EXPECT_EQ(entry.position, p2);
  EXPECT_EQ(data, "two");

  ASSERT_EQ(b->Begin(), 0);
  ASSERT_EQ(b->DeleteRecord(p3), 0);
  ASSERT_EQ(b->Commit(), 0);
  EXPECT_EQ(a->RecordCount(), 1u);
  EXPECT_EQ(OpenStore()->RecordCount(), 1u);
}

// Index fixture: entries ordered by key bytes, shorter first, then by position.
class StoreIndexTest : public StoreContractTest {
 protected:
  void SetUp() override {
    StoreContractTest::SetUp();
    if (IsSkipped()) return;
    CreateFile({0, 3});
    store_ = OpenStore();
    InsertRecords(*store_, 9);
    ASSERT_EQ(store_->Begin(), 0);
    for (const IndexEntry& e : kSorted) {
      // An empty key may come as a view without any storage behind it.
      std::string_view key = e.key.empty() ? std::string_view() : std::string_view(e.key);
      ASSERT_EQ(store_->IndexAdd(3, key, e.position), 0);
    }
    ASSERT_EQ(store_->Commit(), 0);
  }

  const std::vector<IndexEntry> kSorted = {
      {"", 4}, {"ab", 5}, {"ab", 9}, {"ab\0"s, 2}, {"abc", 1}, {"b", 7}, {"\xff", 3},
  };
  std::unique_ptr<RecordStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreIndexTest, ::testing::Bool(), StoreName);

struct SeekCase {
  SeekMode mode;
  std::string key;
  uint32_t position;
  int expected;  // index into kSorted, or -1 for end of file
};

TEST_P(StoreIndexTest, IndexSeekModes) {
  const uint32_t kAll = 0xFFFFFFFF;
  const SeekCase cases[] = {
      {SeekMode::kFirst, "zz", 99, 0},
      {SeekMode::kLast, "", 0, 6},
      {SeekMode::kGreaterOrEqual, "", 0, 0},
      {SeekMode::kGreaterOrEqual, "ab", 5, 1},
      {SeekMode::kGreaterOrEqual, "ab", 6, 2},
      {SeekMode::kGreaterOrEqual, "aa", kAll, 1},
      {SeekMode::kGreaterOrEqual, "c", 0, 6},
      {SeekMode::kGreater, "ab", 5, 2},
      {SeekMode::kGreater, "ab", 9, 3},
      {SeekMode::kGreater, "ab\0"s, 2, 4},
      {SeekMode::kGreater, "ab", kAll, 3},
      {SeekMode::kGreater, "\xff", 3, -1},
      {SeekMode::kLessOrEqual, "ab\0"s, 2, 3},
      {SeekMode::kLessOrEqual, "ab\0"s, 1, 2},
      {SeekMode::kLessOrEqual, "abc", kAll, 4},
      {SeekMode::kLessOrEqual, "", 3, -1},
      {SeekMode::kLess, "ab", 5, 0},
      {SeekMode::kLess, "abc", 1, 3},
      {SeekMode::kLess, "b", 0, 4},
      {SeekMode::kLess, "", 4, -1},
  };
  for (const SeekCase& c : cases) {
    for (bool withData : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " key '" + c.key +
                   "' pos " + std::to_string(c.position) + (withData ? " with data" : ""));
      IndexEntry entry;
      std::string data;
      int16_t s =
          store_->IndexSeek(3, c.mode, c.key, c.position, &entry, withData ? &data : nullptr);
      if (c.expected < 0) {
        EXPECT_EQ(s, status::kEndOfFile);
        continue;
      }
      ASSERT_EQ(s, 0);
      EXPECT_EQ(entry.key, kSorted[c.expected].key);
      EXPECT_EQ(entry.position, kSorted[c.expected].position);
      if (withData) {
        EXPECT_EQ(data, "rec" + std::to_string(entry.position));
      }
    }
  }
}

TEST_P(StoreIndexTest, IndexRanksCountsAndMembership) {
  EXPECT_EQ(store_->IndexCount(3), kSorted.size());
  EXPECT_EQ(store_->IndexCount(0), 0u);
  for (uint32_t i = 0; i < kSorted.size(); ++i) {
    EXPECT_EQ(store_->IndexRank(3, kSorted[i].key, kSorted[i].position), i);
    IndexEntry entry;
    ASSERT_EQ(store_->IndexAt(3, i, &entry), 0);
    EXPECT_EQ(entry.key, kSorted[i].key);
    EXPECT_EQ(entry.position, kSorted[i].position);
  }
  IndexEntry entry;
  EXPECT_EQ(store_->IndexAt(3, kSorted.size(), &entry), status::kEndOfFile);

  EXPECT_TRUE(store_->IndexHasKey(3, "ab", 5));
  EXPECT_TRUE(store_->IndexHasKey(3, "abc", 0));
  EXPECT_FALSE(store_->IndexHasKey(3, "abc", 1));
  EXPECT_FALSE(store_->IndexHasKey(3, "a", 0));

  ASSERT_EQ(store_->Begin(), 0);
  EXPECT_EQ(store_->IndexAdd(3, "ab", 5), status::kDuplicateKey);
  EXPECT_EQ(store_->IndexRemove(3, "ab", 6), status::kKeyNotFound);
  EXPECT_EQ(store_->IndexRemove(3, "ab", 5), 0);
  EXPECT_EQ(store_->IndexAdd(1, "x", 1), status::kInvalidKeyNumber);
  ASSERT_EQ(store_->Commit(), 0);
  EXPECT_EQ(store_->IndexCount(3), kSorted.size() - 1);
  EXPECT_EQ(store_->IndexSeek(2, SeekMode::kFirst, {}, 0, &entry, nullptr),
            status::kInvalidKeyNumber);
}

TEST_P(StoreContractTest, PhysicalSeekModes) {
  CreateFile();
  auto store = OpenStore();
  InsertRecords(*store, 5);
  ASSERT_EQ(store->Begin(), 0);
  ASSERT_EQ(store->DeleteRecord(2), 0);
  ASSERT_EQ(store->DeleteRecord(4), 0);
  ASSERT_EQ(store->Commit(), 0);  // positions 1, 3, 5

  struct Case {
    SeekMode mode;
    uint32_t position;
    uint32_t expected;  // 0: end of file
  };
  const Case cases[] = {
      {SeekMode::kFirst, 4, 1},          {SeekMode::kLast, 2, 5},
      {SeekMode::kGreaterOrEqual, 2, 3}, {SeekMode::kGreaterOrEqual, 3, 3},
      {SeekMode::kGreaterOrEqual, 6, 0}, {SeekMode::kGreater, 3, 5},
      {SeekMode::kGreater, 5, 0},        {SeekMode::kLessOrEqual, 4, 3},
      {SeekMode::kLessOrEqual, 1, 1},    {SeekMode::kLess, 5, 3},
      {SeekMode::kLess, 1, 0},
  };
  for (const Case& c : cases) {
    for (bool withData : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " pos " +
                   std::to_string(c.position));
      uint32_t found = 0;
      std::string data;
      int16_t s = store->PhysicalSeek(c.mode, c.position, &found, withData ? &data : nullptr);
      if (c.expected == 0) {
        EXPECT_EQ(s, status::kEndOfFile);
        continue;
      }
      ASSERT_EQ(s, 0);
      EXPECT_EQ(found, c.expected);
      if (withData) {
        EXPECT_EQ(data, "rec" + std::to_string(found));
      }
    }
  }
  EXPECT_EQ(store->PhysicalRank(3), 1u);
  EXPECT_EQ(store->PhysicalRank(6), 3u);
  uint32_t found = 0;
  EXPECT_EQ(store->PhysicalAt(2, &found), 0);
  EXPECT_EQ(found, 5u);
  EXPECT_EQ(store->PhysicalAt(3, &found), status::kEndOfFile);
}

TEST_P(StoreContractTest, RollbackLeavesNothing) {
  CreateFile();
  auto store = OpenStore();
  InsertRecords(*store, 1);

  ASSERT_EQ(store->Begin(), 0);
  uint32_t pos = 0;
  ASSERT_EQ(store->InsertRecord("new", &pos), 0);
  ASSERT_EQ(store->IndexAdd(0, "key", pos), 0);
  ASSERT_EQ(store->UpdateRecord(1, "changed"), 0);
  ASSERT_EQ(store->DeleteRecord(1), 0);
  store->Rollback();

  auto reopened = OpenStore();
  for (RecordStore* s : {store.get(), reopened.get()}) {
    EXPECT_EQ(s->RecordCount(), 1u);
    EXPECT_EQ(s->IndexCount(0), 0u);
    std::string data;
    EXPECT_EQ(s->ReadRecord(1, &data), 0);
    EXPECT_EQ(data, "rec1");
  }
  // A change outside a transaction is refused rather than half applied.
  EXPECT_EQ(store->InsertRecord("loose", &pos), status::kNoTransaction);
  EXPECT_EQ(store->Commit(), status::kNoTransaction);
}

TEST_F(SqliteStoreTest, OpenRefusesWhatIsNotOurs) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    int16_t expected;
  };
  auto text = [](const std::string& p) { std::ofstream(p) << "just some text\n"; };
  auto ours = [](const std::string& p) {
    ASSERT_EQ(SqliteStoreFactory::Create(p, SampleMeta(), {0}), 0);
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, status::kFileNotFound},
      {"text file", text, status::kNotABtrieveFile},
      {"empty file", [](const std::string& p) { std::ofstream{p}; }, status::kNotABtrieveFile},
      {"directory", [](const std::string& p) { fs::create_directory(p); },
       status::kNotABtrieveFile},
      {"foreign database", [](const std::string& p) { RawSql(p, "CREATE TABLE t(x)"); },
       status::kNotABtrieveFile},
      {"other format version",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "PRAGMA user_version = 7");
       },
       status::kNotABtrieveFile},
      {"first format version",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "PRAGMA user_version = 1");
       },
       status::kNotABtrieveFile},
      {"meta row missing",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "DELETE FROM meta");
       },
       status::kNotABtrieveFile},
      {"owner mode as text",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "UPDATE meta SET owner_mode = 'x'");
       },
       status::kNotABtrieveFile},
      {"meta table missing",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "DROP TABLE meta");
       },
       status::kNotABtrieveFile},
      {"counter behind records",
       [&](const std::string& p) {
         ours(p);
         RawSql(p, "INSERT INTO rec VALUES (5, 1, x'00'); UPDATE counters SET next_pos = 5");
       },
       status::kNotABtrieveFile},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = (dir_ / ("F" + std::to_string(n++) + ".DAT")).string();
    c.make(path);
    std::unique_ptr<RecordStore> store;
    EXPECT_EQ(SqliteStoreFactory::Open(path, false, &store), c.expected);
    EXPECT_EQ(store, nullptr);
  }
}

TEST_F(SqliteStoreTest, CreateReplacesAtomically) {
  EXPECT_EQ(SqliteStoreFactory::Create((dir_ / "no" / "X.DAT").string(), SampleMeta(), {0}),
            status::kDirectoryError);
  EXPECT_EQ(SqliteStoreFactory::Create(path_, SampleMeta(), {1, 1}), status::kInvalidKeyNumber);

  CreateFile({0});
  InsertRecords(*OpenStore(), 3);
  // A journal left by a crashed user of the old file must not be replayed into the new one.
  std::ofstream(path_ + "-wal") << "stale";

  StoreMeta other = SampleMeta();
  other.createBuffer = "other";
  CreateFile({1, 2}, other);
  EXPECT_EQ(DirEntries(), std::set<std::string>{"TEST.DAT"});
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(SameMeta(store->Meta(), other));
  EXPECT_EQ(store->RecordCount(), 0u);
  IndexEntry entry;
  EXPECT_EQ(store->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, nullptr),
            status::kInvalidKeyNumber);
  EXPECT_EQ(store->IndexSeek(2, SeekMode::kFirst, {}, 0, &entry, nullptr), status::kEndOfFile);
  EXPECT_EQ(InsertRecords(*store, 1), (std::vector<uint32_t>{1}));
}

TEST_P(StoreContractTest, ReadOnlyRefusesWrites) {
  CreateFile();
  auto writer = OpenStore();
  InsertRecords(*writer, 1);
  auto reader = OpenStore(true);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Begin(), status::kAccessDenied);
  uint32_t pos = 0;
  EXPECT_EQ(reader->InsertRecord("x", &pos), status::kAccessDenied);
  EXPECT_EQ(reader->UpdateRecord(1, "x"), status::kAccessDenied);
  EXPECT_EQ(reader->DeleteRecord(1), status::kAccessDenied);
  EXPECT_EQ(reader->IndexAdd(0, "x", 1), status::kAccessDenied);
  EXPECT_EQ(reader->WriteMeta(SampleMeta()), status::kAccessDenied);

  std::string data;
  EXPECT_EQ(reader->ReadRecord(1, &data), 0);
  InsertRecords(*writer, 1);
  EXPECT_EQ(reader->RecordCount(), 2u);
}

// One engine file is one OS file at rest, whichever connection closes last.
TEST_F(SqliteStoreTest, LeavesNoSideFiles) {
  for (bool readOnlyLast : {false, true}) {
    SCOPED_TRACE(readOnlyLast ? "read-only store closes last" : "writer closes last");
    CreateFile();
    auto writer = OpenStore();
    auto reader = OpenStore(true);
    InsertRecords(*writer, 50);
    IndexEntry entry;
    reader->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, nullptr);
    EXPECT_EQ(reader->RecordCount(), 50u);
    if (readOnlyLast) {
      writer.reset();
      reader.reset();
    } else {
      reader.reset();
      writer.reset();
    }
    EXPECT_EQ(DirEntries(), std::set<std::string>{"TEST.DAT"});
  }
}

// --- visibility: every call sees the last committed state --------------------------------

enum class Order { kIndexForward, kIndexBackward, kPhysicalForward, kPhysicalBackward };
enum class Change { kInsertNext, kDeleteNext };
enum class Writer { kOther, kSelf, kSelfInTransaction };

struct Seen {
  std::string key;  // empty in physical order
  uint32_t position = 0;
  std::string data;
};

// One step of a walk: the first entry in `order` without `from`, else the one after `from`.
int16_t WalkStep(RecordStore& store, Order order, const Seen* from, Seen* out) {
  const bool forward = order == Order::kIndexForward || order == Order::kPhysicalForward;
  const SeekMode mode = from ? (forward ? SeekMode::kGreater : SeekMode::kLess)
                             : (forward ? SeekMode::kFirst : SeekMode::kLast);
  const uint32_t position = from ? from->position : 0;
  if (order == Order::kIndexForward || order == Order::kIndexBackward) {
    IndexEntry entry;
    int16_t st =
        store.IndexSeek(0, mode, from ? from->key : std::string(), position, &entry, &out->data);
    out->key = entry.key;
    out->position = entry.position;
    return st;
  }
  out->key.clear();
  return store.PhysicalSeek(mode, position, &out->position, &out->data);
}

// Record p has key 10 * p, so that a key fits between any two neighbours.
std::string WalkKey(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "k%03d", n);
  return text;
}

// A store walks a file of 20 records; after some steps, when it has read ahead, the entry right
// after the current one is inserted or deleted by another store, by the walking store itself, or
// by it inside its client transaction. The rest of the walk must show the change.
TEST_P(StoreContractTest, WalksSeeChangesAtTheirNextCall) {
  struct Case {
    Order order;
    Change change;
    size_t steps;  // 20: the walk has reached the end and was told so
  };
  const Case cases[] = {
      {Order::kIndexForward, Change::kInsertNext, 3},
      {Order::kIndexForward, Change::kDeleteNext, 3},
      {Order::kIndexForward, Change::kInsertNext, 20},
      {Order::kIndexBackward, Change::kInsertNext, 3},
      {Order::kIndexBackward, Change::kDeleteNext, 3},
      {Order::kPhysicalForward, Change::kInsertNext, 20},
      {Order::kPhysicalForward, Change::kDeleteNext, 3},
      {Order::kPhysicalBackward, Change::kDeleteNext, 3},
  };
  const int kRecords = 20;
  for (Writer writer : {Writer::kOther, Writer::kSelf, Writer::kSelfInTransaction}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("writer " + std::to_string(static_cast<int>(writer)) + " order " +
                   std::to_string(static_cast<int>(c.order)) + " change " +
                   std::to_string(static_cast<int>(c.change)) + " after " +
                   std::to_string(c.steps) + " steps");
      CreateFile({0});
      auto walker = OpenStore();
      auto other = OpenStore();
      ASSERT_EQ(walker->Begin(), 0);
      std::vector<Seen> expected;  // in walk order
      for (int i = 1; i <= kRecords; ++i) {
        uint32_t pos = 0;
        ASSERT_EQ(walker->InsertRecord("rec" + std::to_string(i), &pos), 0);
        ASSERT_EQ(walker->IndexAdd(0, WalkKey(10 * i), pos), 0);
        expected.push_back({WalkKey(10 * i), pos, "rec" + std::to_string(i)});
      }
      ASSERT_EQ(walker->Commit(), 0);
      const bool forward = c.order == Order::kIndexForward || c.order == Order::kPhysicalForward;
      if (!forward) std::reverse(expected.begin(), expected.end());
      if (writer == Writer::kSelfInTransaction) {
        ASSERT_EQ(walker->BeginTransaction(), 0);
      }

      std::vector<Seen> walked;
      auto step = [&] {
        Seen from = walked.empty() ? Seen{} : walked.back(), next;
        int16_t st = WalkStep(*walker, c.order, walked.empty() ? nullptr : &from, &next);
        if (st == 0) walked.push_back(next);
        return st;
      };
      for (size_t i = 0; i < c.steps; ++i) ASSERT_EQ(step(), 0);
      if (c.steps == expected.size()) {
        ASSERT_EQ(step(), status::kEndOfFile);
      }

      RecordStore& changer = writer == Writer::kOther ? *other : *walker;
      ASSERT_EQ(changer.Begin(), 0);
      if (c.change == Change::kInsertNext) {
        const int current = 10 * static_cast<int>(walked.back().position);
        const int next = c.steps < expected.size()
                             ? 10 * static_cast<int>(expected[c.steps].position)
                             : current + (forward ? 10 : -10);
        Seen added{WalkKey((current + next) / 2), 0, "new"};
        ASSERT_EQ(changer.InsertRecord(added.data, &added.position), 0);
        ASSERT_EQ(added.position, uint32_t{kRecords + 1});
        ASSERT_EQ(changer.IndexAdd(0, added.key, added.position), 0);
        expected.insert(expected.begin() + c.steps, added);
      } else {
        const Seen gone = expected[c.steps];
        ASSERT_EQ(changer.DeleteRecord(gone.position), 0);
        ASSERT_EQ(changer.IndexRemove(0, gone.key, gone.position), 0);
        expected.erase(expected.begin() + c.steps);
      }
      ASSERT_EQ(changer.Commit(), 0);
      if (server_ && writer == Writer::kOther) {
        // Another connection's commit reaches the walker as a notice of its own: until it has
        // arrived the walker may still count as unchanged, never after.
        for (int i = 0; i < 2000 && walker->UnchangedSinceRead(); ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(walker->UnchangedSinceRead());
      }

      int16_t st = 0;
      while (walked.size() <= expected.size() && (st = step()) == 0) {
      }
      EXPECT_EQ(st, status::kEndOfFile);
      ASSERT_EQ(walked.size(), expected.size());
      const bool indexed = c.order == Order::kIndexForward || c.order == Order::kIndexBackward;
      for (size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(walked[i].position, expected[i].position);
        EXPECT_EQ(walked[i].data, expected[i].data);
        if (indexed) {
          EXPECT_EQ(walked[i].key, expected[i].key);
        }
      }
      if (writer == Writer::kSelfInTransaction) {
        EXPECT_EQ(walker->EndTransaction(), 0);
      }
    }
  }
}

// A walk that has read ahead goes on across its own store's client transaction: records it
// rewrites there show their new bytes further on, and a commit by another connection before the
// transaction took the write lock is still seen; after an abort the walk shows the old bytes.
TEST_P(StoreContractTest, WalksSeeRewritesAndCommitsAroundAClientTransaction) {
  const int kRecords = 20;
  for (Order order : {Order::kIndexForward, Order::kIndexBackward, Order::kPhysicalForward}) {
    for (bool commit : {true, false}) {
      SCOPED_TRACE("order " + std::to_string(static_cast<int>(order)) +
                   (commit ? " End" : " Abort"));
      fs::remove(path_);
      CreateFile({0});
      auto walker = OpenStore();
      auto other = OpenStore();
      ASSERT_EQ(walker->Begin(), 0);
      std::vector<Seen> expected;
      for (int i = 1; i <= kRecords; ++i) {
        uint32_t pos = 0;
        ASSERT_EQ(walker->InsertRecord("rec" + std::to_string(i), &pos), 0);
        ASSERT_EQ(walker->IndexAdd(0, WalkKey(10 * i), pos), 0);
        expected.push_back({WalkKey(10 * i), pos, "rec" + std::to_string(i)});
      }
      ASSERT_EQ(walker->Commit(), 0);
      if (order == Order::kIndexBackward) std::reverse(expected.begin(), expected.end());

      std::vector<Seen> walked;
      auto step = [&] {
        Seen from = walked.empty() ? Seen{} : walked.back(), next;
        int16_t st = WalkStep(*walker, order, walked.empty() ? nullptr : &from, &next);
        if (st == 0) walked.push_back(next);
        return st;
      };
      for (int i = 0; i < 3; ++i) ASSERT_EQ(step(), 0);
      // Entry 4 changes elsewhere while the walk holds it read ahead, then the transaction begins.
      ASSERT_EQ(other->RewriteRecord(expected[4].position, "other", 4), 0);
      expected[4].data = "other";
      ASSERT_EQ(walker->BeginTransaction(), 0);
      while (walked.size() < 5) ASSERT_EQ(step(), 0);
      // The current entry, the next one (read ahead by now) and one far beyond.
      std::vector<Seen> now = expected;
      for (size_t i : {size_t{4}, size_t{5}, size_t{kRecords - 2}}) {
        now[i].data = "new" + std::to_string(i);
        ASSERT_EQ(walker->RewriteRecord(now[i].position, now[i].data, 4), 0);
      }
      while (walked.size() < 10) ASSERT_EQ(step(), 0);
      ASSERT_EQ(commit ? walker->EndTransaction() : walker->AbortTransaction(), 0);
      int16_t st = 0;
      while (walked.size() <= expected.size() && (st = step()) == 0) {
      }
      EXPECT_EQ(st, status::kEndOfFile);
      ASSERT_EQ(walked.size(), expected.size());
      for (size_t i = 0; i < walked.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(walked[i].position, expected[i].position);
        // Entries 5 to 9 were read inside the transaction after the rewrites, the rest after
        // its end.
        const bool rewritten = (i >= 5 && i < 10) || (commit && i >= 10);
        EXPECT_EQ(walked[i].data, rewritten ? now[i].data : expected[i].data);
      }
    }
  }
}

// No read leaves a snapshot behind, not even a walk that has read ahead: another connection can
// checkpoint the whole WAL and reset it, which an open snapshot would prevent.
TEST_F(SqliteStoreTest, NoReadOutlivesItsCall) {
  CreateFile();
  auto store = OpenStore();
  InsertRecords(*store, 30);
  ASSERT_EQ(store->Begin(), 0);
  for (uint32_t p = 1; p <= 30; ++p) ASSERT_EQ(store->IndexAdd(0, "k" + std::to_string(p), p), 0);
  ASSERT_EQ(store->Commit(), 0);
  const std::string wal = path_ + "-wal";
  ASSERT_GT(fs::file_size(wal), 0u);

  IndexEntry entry, back;
  std::string data;
  uint32_t found = 0;
  ASSERT_EQ(store->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, &data), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(store->IndexSeek(0, SeekMode::kGreater, entry.key, entry.position, &entry, &data), 0);
  }
  ASSERT_EQ(store->IndexSeek(0, SeekMode::kLess, entry.key, entry.position, &back, &data), 0);
  ASSERT_EQ(store->PhysicalSeek(SeekMode::kFirst, 0, &found, &data), 0);
  ASSERT_EQ(store->PhysicalSeek(SeekMode::kGreater, found, &found, &data), 0);
  ASSERT_EQ(store->ReadRecord(1, &data), 0);
  EXPECT_EQ(store->RecordCount(), 30u);
  EXPECT_EQ(store->IndexCount(0), 30u);
  EXPECT_TRUE(store->IndexHasKey(0, "k7", 0));
  EXPECT_EQ(store->IndexRank(0, entry.key, entry.position), 3u);
  ASSERT_EQ(store->IndexAt(0, 2, &back), 0);
  EXPECT_EQ(store->PhysicalRank(5), 4u);
  ASSERT_EQ(store->PhysicalAt(4, &found), 0);

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);  // no busy timeout: fails at once
  // A connection finds the WAL at its first read.
  ASSERT_EQ(sqlite3_exec(raw, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
            SQLITE_OK);
  int logFrames = -1, checkpointed = -1;
  EXPECT_EQ(
      sqlite3_wal_checkpoint_v2(raw, "main", SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed),
      SQLITE_OK)
      << sqlite3_errmsg(raw);
  EXPECT_EQ(logFrames, 0);
  sqlite3_close(raw);
  EXPECT_EQ(fs::file_size(wal), 0u);

  // The walk goes on after the reset.
  IndexEntry expected, next;
  std::string expectedData;
  ASSERT_EQ(OpenStore()->IndexSeek(0, SeekMode::kGreater, entry.key, entry.position, &expected,
                                   &expectedData),
            0);
  ASSERT_EQ(store->IndexSeek(0, SeekMode::kGreater, entry.key, entry.position, &next, &data), 0);
  EXPECT_EQ(next.position, expected.position);
  EXPECT_EQ(data, expectedData);
}

// --- large records ---------------------------------------------------------------------------

// Bytes that differ from offset to offset and from salt to salt, so that a byte read from the
// wrong place or the wrong version shows.
std::string Bytes(size_t size, uint32_t salt) {
  std::string out(size, '\0');
  uint32_t x = 0x9E3779B9u * (salt + 1);
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

// Compares without printing megabytes on a mismatch.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return ::testing::AssertionFailure()
         << got.size() << " bytes, " << want.size() << " expected, first difference at " << at;
}

// The single number that a query on the raw file answers.
int64_t RawCount(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t n = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      n = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return n;
}

// One operation, committed when `op` succeeds and rolled back when it fails.
int16_t InOperation(RecordStore& store, const std::function<int16_t()>& op) {
  if (int16_t s = store.Begin()) return s;
  if (int16_t s = op()) {
    store.Rollback();
    return s;
  }
  return store.Commit();
}

// Record i of `count` has key 10 * i and data "rec<i>", at position i.
void InsertKeyed(RecordStore& store, int count) {
  ASSERT_EQ(store.Begin(), 0);
  for (int i = 1; i <= count; ++i) {
    uint32_t pos = 0;
    ASSERT_EQ(store.InsertRecord("rec" + std::to_string(i), &pos), 0);
    ASSERT_EQ(pos, uint32_t(i));
    ASSERT_EQ(store.IndexAdd(0, WalkKey(10 * i), pos), 0);
  }
  ASSERT_EQ(store.Commit(), 0);
}

// A seek at or after a point: on the index (Get Equal, Get Greater or Equal) or by position (Get
// Direct, key empty).
int16_t SeekStep(RecordStore& store, bool indexed, const std::string& key, uint32_t position,
                 Seen* out) {
  out->key.clear();
  out->position = 0;
  out->data.clear();
  if (!indexed) {
    const int16_t st = store.ReadRecord(position, &out->data);
    if (st == 0) out->position = position;
    return st;
  }
  IndexEntry entry;
  const int16_t st =
      store.IndexSeek(0, SeekMode::kGreaterOrEqual, key, position, &entry, &out->data);
  out->key = entry.key;
  out->position = entry.position;
  return st;
}

// Seeks in any order, after walks and misses, answer as a store that has read nothing yet.
TEST_P(StoreContractTest, SeeksAnswerAsFreshReads) {
  CreateFile({0});
  auto seeker = OpenStore();
  InsertKeyed(*seeker, 30);
  ASSERT_EQ(InOperation(*seeker,
                        [&]() -> int16_t {
                          for (uint32_t gone : {7u, 8u, 15u}) {
                            if (int16_t s = seeker->DeleteRecord(gone)) return s;
                            if (int16_t s = seeker->IndexRemove(0, WalkKey(10 * int(gone)), gone))
                              return s;
                          }
                          return 0;
                        }),
            0);
  struct Sought {
    int key;  // WalkKey(key); no record has a key that is no multiple of 10
    uint32_t position;
  };
  const Sought runs[][12] = {
      // forward one by one, over deleted records, absent keys and a repeat
      {{10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {60, 0}, {70, 0}, {75, 0}, {90, 0}, {90, 0}},
      // forward with gaps, then back, then past the end
      {{100, 0},
       {130, 0},
       {160, 0},
       {170, 0},
       {180, 0},
       {110, 0},
       {120, 0},
       {300, 0},
       {305, 0},
       {999, 0},
       {5, 0},
       {10, 0}},
      // positions inside a key: at, after and before the record's own
      {{200, 20}, {200, 21}, {210, 0}, {220, 22}, {230, 24}, {240, 1}, {250, 25}, {250, 26}},
  };
  for (bool indexed : {true, false}) {
    for (const auto& run : runs) {
      for (const Sought& s : run) {
        if (s.key == 0) break;
        const uint32_t position = indexed ? s.position : uint32_t(s.key / 10);
        SCOPED_TRACE((indexed ? "index " : "direct ") + WalkKey(s.key) + " at " +
                     std::to_string(position));
        Seen got, want;
        const int16_t st = SeekStep(*seeker, indexed, WalkKey(s.key), position, &got);
        auto fresh = OpenStore();
        EXPECT_EQ(st, SeekStep(*fresh, indexed, WalkKey(s.key), position, &want));
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.position, want.position);
        EXPECT_EQ(got.data, want.data);
      }
      // A walk between runs leaves rows of its own behind.
      Seen from, next;
      ASSERT_EQ(WalkStep(*seeker, Order::kIndexForward, nullptr, &from), 0);
      ASSERT_EQ(WalkStep(*seeker, Order::kIndexForward, &from, &next), 0);
    }
  }
}

// A run of seeks forward has read ahead when a record further on is changed, deleted or put in
// between by another store, by the seeking store itself, or by it inside its client transaction:
// the next seek shows the change.
TEST_P(StoreContractTest, SeeksSeeChangesAtTheirNextCall) {
  enum class Edit { kUpdate, kDelete, kInsertBetween };
  const int kRecords = 20, kBefore = 9;  // seeks before the change, which grow the rows read
  for (Writer writer : {Writer::kOther, Writer::kSelf, Writer::kSelfInTransaction}) {
    for (bool indexed : {true, false}) {
      for (Edit edit : {Edit::kUpdate, Edit::kDelete, Edit::kInsertBetween}) {
        if (!indexed && edit == Edit::kInsertBetween) continue;  // new positions come last
        SCOPED_TRACE("writer " + std::to_string(static_cast<int>(writer)) +
                     (indexed ? " index" : " direct") + " edit " +
                     std::to_string(static_cast<int>(edit)));
        CreateFile({0});
        auto seeker = OpenStore();
        auto other = OpenStore();
        InsertKeyed(*seeker, kRecords);
        if (writer == Writer::kSelfInTransaction) {
          ASSERT_EQ(seeker->BeginTransaction(), 0);
        }
        Seen seen;
        for (int i = 1; i <= kBefore; ++i) {
          ASSERT_EQ(SeekStep(*seeker, indexed, WalkKey(10 * i), uint32_t(indexed ? 0 : i), &seen),
                    0);
          EXPECT_EQ(seen.data, "rec" + std::to_string(i));
        }

        RecordStore& changer = writer == Writer::kOther ? *other : *seeker;
        const uint32_t next = kBefore + 1;
        uint32_t added = 0;
        ASSERT_EQ(InOperation(changer,
                              [&]() -> int16_t {
                                switch (edit) {
                                  case Edit::kUpdate:
                                    return changer.UpdateRecord(next, "new");
                                  case Edit::kDelete:
                                    if (int16_t s = changer.DeleteRecord(next)) return s;
                                    return changer.IndexRemove(0, WalkKey(10 * next), next);
                                  default:
                                    if (int16_t s = changer.InsertRecord("new", &added)) return s;
                                    return changer.IndexAdd(0, WalkKey(10 * kBefore + 5), added);
                                }
                              }),
                  0);

        const int16_t st =
            edit == Edit::kInsertBetween
                ? SeekStep(*seeker, true, WalkKey(10 * kBefore + 1), 0, &seen)
                : SeekStep(*seeker, indexed, WalkKey(10 * next), indexed ? 0 : next, &seen);
        switch (edit) {
          case Edit::kUpdate:
            ASSERT_EQ(st, 0);
            EXPECT_EQ(seen.data, "new");
            break;
          case Edit::kDelete:
            if (indexed) {
              ASSERT_EQ(st, 0);
              EXPECT_EQ(seen.key, WalkKey(10 * (next + 1)));
            } else {
              EXPECT_EQ(st, status::kInvalidRecordAddress);
            }
            break;
          case Edit::kInsertBetween:
            ASSERT_EQ(st, 0);
            EXPECT_EQ(seen.position, added);
            EXPECT_EQ(seen.data, "new");
            break;
        }
        for (int i = next + 1; i <= kRecords; ++i) {
          ASSERT_EQ(SeekStep(*seeker, indexed, WalkKey(10 * i), uint32_t(indexed ? 0 : i), &seen),
                    0);
          EXPECT_EQ(seen.data, "rec" + std::to_string(i));
        }
        if (writer == Writer::kSelfInTransaction) {
          EXPECT_EQ(seeker->EndTransaction(), 0);
        }
      }
    }
  }
}

// Records on both sides of 64 KiB, where a record's head ends and its tail begins, read back
// whole by every read, also through the read-ahead of walks; updates grow and shrink them across
// that border; deleting them leaves no tail behind.
TEST_P(StoreContractTest, RecordsOfAnySizeRoundTrip) {
  const std::vector<size_t> sizes = {0, 1, 65535, 65536, 65537, 200000, 5u << 20};
  CreateFile();
  auto store = OpenStore();
  std::vector<std::string> records;
  std::vector<uint32_t> positions(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) records.push_back(Bytes(sizes[i], i));
  ASSERT_EQ(
      InOperation(*store,
                  [&]() -> int16_t {
                    for (size_t i = 0; i < sizes.size(); ++i) {
                      if (int16_t s = store->InsertRecord(records[i], &positions[i])) {
                        return s;
                      }
                      if (int16_t s = store->IndexAdd(0, "k" + std::to_string(i), positions[i])) {
                        return s;
                      }
                    }
                    return 0;
                  }),
      0);

  // Record i has key "k<i>" and position i + 1, so index and physical order are the same.
  auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    std::string data;
    for (size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE("record of " + std::to_string(records[i].size()) + " bytes");
      ASSERT_EQ(store->ReadRecord(positions[i], &data), 0);
      EXPECT_TRUE(SameBytes(data, records[i]));
      IndexEntry entry;
      ASSERT_EQ(
          store->IndexSeek(0, SeekMode::kGreaterOrEqual, "k" + std::to_string(i), 0, &entry, &data),
          0);
      EXPECT_TRUE(SameBytes(data, records[i]));
      uint32_t found = 0;
      ASSERT_EQ(store->PhysicalSeek(SeekMode::kGreaterOrEqual, positions[i], &found, &data), 0);
      EXPECT_TRUE(SameBytes(data, records[i]));
    }
    for (Order order : {Order::kIndexForward, Order::kIndexBackward, Order::kPhysicalForward}) {
      SCOPED_TRACE("walk " + std::to_string(static_cast<int>(order)));
      std::vector<Seen> walked(1);
      int16_t st = WalkStep(*store, order, nullptr, &walked.back());
      while (st == 0 && walked.size() <= records.size()) {
        Seen next;
        st = WalkStep(*store, order, &walked.back(), &next);
        walked.push_back(next);
      }
      EXPECT_EQ(st, status::kEndOfFile);
      walked.pop_back();
      ASSERT_EQ(walked.size(), records.size());
      for (size_t i = 0; i < walked.size(); ++i) {
        const size_t r = order == Order::kIndexBackward ? records.size() - 1 - i : i;
        EXPECT_EQ(walked[i].position, positions[r]);
        EXPECT_TRUE(SameBytes(walked[i].data, records[r])) << "record " << r;
      }
    }
  };
  check("inserted");

  // Every record takes the size of the one before: the empty one grows to 5 MB, the others shrink
  // to a shorter tail, to none, or stay within the head.
  for (size_t i = 0; i < records.size(); ++i) {
    records[i] = Bytes(sizes[(i + sizes.size() - 1) % sizes.size()], 100 + i);
  }
  ASSERT_EQ(InOperation(*store,
                        [&]() -> int16_t {
                          for (size_t i = 0; i < records.size(); ++i) {
                            if (int16_t s = store->UpdateRecord(positions[i], records[i])) {
                              return s;
                            }
                          }
                          return 0;
                        }),
            0);
  check("updated");
  // A record that shrank keeps no blocks of its tail (the local file's layout).
  if (!server_)
    EXPECT_EQ(RawCount(path_, "SELECT count(*) FROM tail JOIN rec USING (pos) WHERE size <= 65536"),
              0);
  store = OpenStore();
  check("reopened");

  ASSERT_EQ(InOperation(*store,
                        [&]() -> int16_t {
                          for (uint32_t pos : positions) {
                            if (int16_t s = store->DeleteRecord(pos)) return s;
                          }
                          return 0;
                        }),
            0);
  EXPECT_EQ(store->RecordCount(), 0u);
  store.reset();
  if (!server_) {
    EXPECT_EQ(RawCount(path_, "SELECT count(*) FROM rec"), 0);
    EXPECT_EQ(RawCount(path_, "SELECT count(*) FROM tail"), 0);
  }
}

// The bytes this process has written through system calls so far; -1 where the kernel does not
// count them.
long long BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "wchar:") return value;
  return -1;
}

// What the engine's chunk writes do with a large picture: append it in 12,248-byte steps, one
// operation each. Each step writes in proportion to its own bytes, not the record's (rewriting
// the whole record each time wrote more than 2 GB for this), and the record reads back in
// 12,288-byte parts.
TEST_F(SqliteStoreTest, AppendsBuildALargeRecordInLinearWork) {
  CreateFile();
  auto store = OpenStore();
  const std::string whole = Bytes(100 + (5u << 20), 7);
  uint32_t pos = 0;
  ASSERT_EQ(InOperation(*store, [&] { return store->InsertRecord(whole.substr(0, 100), &pos); }),
            0);
  const long long before = BytesWritten();
  for (size_t at = 100; at < whole.size(); at += 12248) {
    std::string_view bytes = std::string_view(whole).substr(at, 12248);
    ASSERT_EQ(InOperation(*store, [&] { return store->WriteRecordPart(pos, at, bytes); }), 0)
        << "at " << at;
  }
  // The journal and its checkpoints write each byte a few times over (about 6 here); a rewrite of
  // the record per step would write it about 200 times.
  if (before >= 0) {
    EXPECT_LT(BytesWritten() - before, 40LL * whole.size());
  }

  std::string read, part;
  for (uint64_t at = 0;; at += 12288) {
    uint64_t size = 0;
    ASSERT_EQ(store->ReadRecordPart(pos, at, 12288, &part, &size), 0) << "at " << at;
    EXPECT_EQ(size, whole.size());
    if (part.empty()) break;
    read += part;
  }
  EXPECT_TRUE(SameBytes(read, whole));
  ASSERT_EQ(store->ReadRecord(pos, &read), 0);
  EXPECT_TRUE(SameBytes(read, whole));
}

// Writes and truncations on a record of 200,000 bytes (its head and three tail blocks) against
// the same change on a copy; each is followed by an append across the next border, which finds
// any stale bytes that the change left behind.
TEST_P(StoreContractTest, WritesAndTruncatesInsideLargeRecords) {
  struct Case {
    const char* name;
    bool truncate;
    uint64_t offset;  // of the write, or the size to cut to
    size_t length;    // of the write
    int16_t expected;
  };
  const Case cases[] = {
      {"write inside the head", false, 10, 100, 0},
      {"write across the end of the head", false, 65000, 2000, 0},
      {"write across a block border", false, 131000, 1000, 0},
      {"write over whole blocks", false, 65000, 140000, 0},
      {"write over the end", false, 199990, 70000, 0},
      {"append at the end", false, 200000, 100, 0},
      {"nothing at the end", false, 200000, 0, 0},
      {"write beyond the end", false, 200001, 1, status::kChunkOffsetTooBig},
      {"nothing beyond the end", false, 200001, 0, status::kChunkOffsetTooBig},
      {"cut inside a block", true, 140000, 0, 0},
      {"cut at a block border", true, 131072, 0, 0},
      {"cut at the end of the head", true, 65536, 0, 0},
      {"cut into the head", true, 100, 0, 0},
      {"cut to nothing", true, 0, 0, 0},
      {"cut at the end", true, 200000, 0, 0},
      {"cut beyond the end", true, 200001, 0, status::kChunkOffsetTooBig},
  };
  CreateFile();
  auto store = OpenStore();
  const std::string base = Bytes(200000, 1);
  uint32_t pos = 0;
  ASSERT_EQ(InOperation(*store, [&] { return store->InsertRecord(base, &pos); }), 0);
  uint32_t salt = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(InOperation(*store, [&] { return store->UpdateRecord(pos, base); }), 0);
    std::string model = base;
    const std::string bytes = Bytes(c.length, ++salt);
    int16_t s = InOperation(*store, [&] {
      return c.truncate ? store->TruncateRecord(pos, c.offset)
                        : store->WriteRecordPart(pos, c.offset, bytes);
    });
    EXPECT_EQ(s, c.expected);
    if (s == 0 && c.truncate) {
      model.resize(c.offset);
    } else if (s == 0) {
      model.resize(std::max<size_t>(model.size(), c.offset + c.length));
      model.replace(c.offset, c.length, bytes);
    }
    std::string data;
    ASSERT_EQ(store->ReadRecord(pos, &data), 0);
    EXPECT_TRUE(SameBytes(data, model));
    uint64_t size = 0;
    ASSERT_EQ(store->ReadRecordPart(pos, 60000, 80000, &data, &size), 0);
    EXPECT_EQ(size, model.size());
    EXPECT_TRUE(SameBytes(data, model.size() > 60000 ? model.substr(60000, 80000) : ""));

    const std::string more = Bytes(70000, ++salt);
    ASSERT_EQ(InOperation(*store, [&] { return store->WriteRecordPart(pos, model.size(), more); }),
              0);
    model += more;
    ASSERT_EQ(store->ReadRecord(pos, &data), 0);
    EXPECT_TRUE(SameBytes(data, model));
  }

  std::string data, before;
  ASSERT_EQ(store->ReadRecord(pos, &before), 0);
  ASSERT_EQ(store->Begin(), 0);
  ASSERT_EQ(store->WriteRecordPart(pos, 1000, Bytes(300000, 99)), 0);
  ASSERT_EQ(store->TruncateRecord(pos, 150000), 0);
  store->Rollback();
  ASSERT_EQ(store->ReadRecord(pos, &data), 0);
  EXPECT_TRUE(SameBytes(data, before));

  uint64_t size = 0;
  EXPECT_EQ(store->ReadRecordPart(pos + 1, 0, 10, &data, &size), status::kInvalidRecordAddress);
  ASSERT_EQ(store->Begin(), 0);
  EXPECT_EQ(store->WriteRecordPart(pos + 1, 0, "x"), status::kInvalidRecordAddress);
  EXPECT_EQ(store->TruncateRecord(pos + 1, 0), status::kInvalidRecordAddress);
  store->Rollback();
  EXPECT_EQ(store->WriteRecordPart(pos, 0, "x"), status::kNoTransaction);
}

// The engine skips reading a record again after locking it when nothing can have changed since
// it was read: no write through the store and no commit by anyone.
TEST_F(SqliteStoreTest, UnchangedSinceReadSeesWritesAndCommits) {
  CreateFile();
  auto a = OpenStore();
  auto b = OpenStore();
  InsertRecords(*a, 20);
  ASSERT_EQ(InOperation(*a,
                        [&]() -> int16_t {
                          for (uint32_t p = 1; p <= 20; ++p) {
                            if (int16_t s = a->IndexAdd(0, WalkKey(p), p)) return s;
                          }
                          return 0;
                        }),
            0);
  EXPECT_FALSE(a->UnchangedSinceRead());  // written since its last read

  std::string data;
  uint64_t size = 0;
  const std::function<int16_t()> reads[] = {
      [&] { return a->ReadRecord(1, &data); },
      [&] { return a->ReadRecordPart(1, 0, 2, &data, &size); },
      [&] {
        IndexEntry entry;
        return a->IndexSeek(0, SeekMode::kFirst, {}, 0, &entry, &data);
      },
  };
  for (const auto& read : reads) {
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(a->UnchangedSinceRead());
    EXPECT_TRUE(a->UnchangedSinceRead());
    ASSERT_EQ(b->ReadRecord(2, &data), 0);  // reading elsewhere changes nothing
    EXPECT_TRUE(a->UnchangedSinceRead());

    ASSERT_EQ(InOperation(*a, [&] { return a->UpdateRecord(3, "by a"); }), 0);
    EXPECT_FALSE(a->UnchangedSinceRead());
    ASSERT_EQ(read(), 0);
    EXPECT_TRUE(a->UnchangedSinceRead());
    ASSERT_EQ(InOperation(*a, [&] { return a->WriteRecordPart(3, 0, "A"); }), 0);
    EXPECT_FALSE(a->UnchangedSinceRead());
    ASSERT_EQ(read(), 0);
    ASSERT_EQ(InOperation(*b, [&] { return b->UpdateRecord(3, "by b"); }), 0);
    EXPECT_FALSE(a->UnchangedSinceRead());
  }

  // A walk answered from what it read ahead, before and after another connection commits.
  Seen from, next;
  ASSERT_EQ(WalkStep(*a, Order::kIndexForward, nullptr, &from), 0);
  ASSERT_EQ(WalkStep(*a, Order::kIndexForward, &from, &next), 0);
  EXPECT_TRUE(a->UnchangedSinceRead());
  from = next;
  ASSERT_EQ(WalkStep(*a, Order::kIndexForward, &from, &next), 0);
  EXPECT_TRUE(a->UnchangedSinceRead());
  ASSERT_EQ(InOperation(*b, [&] { return b->UpdateRecord(4, "by b"); }), 0);
  EXPECT_FALSE(a->UnchangedSinceRead());
  from = next;
  ASSERT_EQ(WalkStep(*a, Order::kIndexForward, &from, &next), 0);
  EXPECT_EQ(next.position, 4u);
  EXPECT_EQ(next.data, "by b");
  EXPECT_TRUE(a->UnchangedSinceRead());
}

// A file damaged underneath: every read of the damaged record answers 2, none crashes or reads
// past what it got; a read of a part that needs only sound blocks still answers.
TEST_F(SqliteStoreTest, DamagedTailsAnswerIoErrors) {
  struct Case {
    const char* name;
    const char* sql;
    int16_t partRead;  // of bytes in the first tail block only
  };
  // The record: 200,000 bytes, its head and tail blocks 0 and 1 full and block 2 of 3,392 bytes.
  const Case cases[] = {
      {"first block missing", "DELETE FROM tail WHERE seq = 0", status::kIoError},
      {"last block missing", "DELETE FROM tail WHERE seq = 2", 0},
      {"block too long", "UPDATE tail SET data = data || x'00' WHERE seq = 0", status::kIoError},
      {"last block too short", "UPDATE tail SET data = substr(data, 2) WHERE seq = 2", 0},
      {"block beyond the size", "INSERT INTO tail VALUES (1, 3, x'00')", 0},
      {"blocks numbered from 1", "UPDATE tail SET seq = seq + 10; UPDATE tail SET seq = seq - 9",
       status::kIoError},
      {"size larger", "UPDATE rec SET size = size + 1", 0},
      {"size smaller", "UPDATE rec SET size = size - 1", 0},
      {"size far beyond", "UPDATE rec SET size = 549755813888", 0},
      {"size beyond any", "UPDATE rec SET size = 9223372036854775807", status::kIoError},
      {"size negative", "UPDATE rec SET size = -1", status::kIoError},
      {"size as text", "UPDATE rec SET size = 'big'", status::kIoError},
      {"head too short", "UPDATE rec SET data = substr(data, 2)", 0},
  };
  const std::string record = Bytes(200000, 5);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    path_ = (dir_ / ("D" + std::to_string(n++) + ".DAT")).string();
    CreateFile();
    {
      auto store = OpenStore();
      uint32_t pos = 0;
      ASSERT_EQ(InOperation(*store, [&] { return store->InsertRecord(record, &pos); }), 0);
      ASSERT_EQ(pos, 1u);
    }
    RawSql(path_, c.sql);
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    std::string data;
    uint32_t found = 0;
    EXPECT_EQ(store->ReadRecord(1, &data), status::kIoError);
    EXPECT_EQ(store->PhysicalSeek(SeekMode::kFirst, 0, &found, &data), status::kIoError);
    EXPECT_EQ(store->PhysicalSeek(SeekMode::kGreater, 0, &found, &data), status::kIoError);
    uint64_t size = 0;
    EXPECT_EQ(store->ReadRecordPart(1, 70000, 12288, &data, &size), c.partRead);
    if (c.partRead == 0) {
      EXPECT_TRUE(SameBytes(data, record.substr(70000, 12288)));
    }
  }
}

// A record of `size` bytes that is zero but for the literal runs of `spans` (offset, length).
std::string WithSpans(size_t size, const std::vector<std::pair<size_t, size_t>>& spans) {
  std::string out(size, '\0');
  uint32_t salt = 1;
  for (auto [at, length] : spans) {
    std::string bytes = Bytes(length, salt++);
    for (char& c : bytes)
      if (c == 0) c = 1;
    out.replace(at, length, bytes);
  }
  return out;
}

// Heads are kept packed by their zero runs (new files) or as they are (files of the format before);
// every shape of runs reads back whole, in parts and after writes into the head.
TEST_F(SqliteStoreTest, ZeroRunsRoundTripInBothHeadFormats) {
  struct Shape {
    const char* name;
    std::string record;
  };
  const Shape shapes[] = {
      {"one zero", std::string(1, '\0')},
      {"three zeros", std::string(3, '\0')},
      {"a whole head of zeros", std::string(65536, '\0')},
      {"zeros at the start", WithSpans(100, {{40, 60}})},
      {"zeros at the end", WithSpans(100, {{0, 60}})},
      {"runs of 3 and 4 between bytes", WithSpans(20, {{0, 2}, {5, 2}, {11, 3}, {17, 3}})},
      {"a typical fixed record", WithSpans(1498, {{0, 60}, {115, 12}, {300, 6}, {1441, 10}})},
      {"runs past one-byte lengths", WithSpans(70000, {{64, 1}, {8300, 200}, {65530, 12}})},
  };
  for (int version : {3, 2}) {
    SCOPED_TRACE("format " + std::to_string(version));
    path_ = (dir_ / ("Z" + std::to_string(version) + ".DAT")).string();
    CreateFile();
    if (version == 2) RawSql(path_, "PRAGMA user_version = 2");
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    std::vector<uint32_t> positions(std::size(shapes));
    ASSERT_EQ(InOperation(*store,
                          [&]() -> int16_t {
                            for (size_t i = 0; i < std::size(shapes); ++i)
                              if (int16_t s = store->InsertRecord(shapes[i].record, &positions[i]))
                                return s;
                            return 0;
                          }),
              0);
    for (size_t i = 0; i < std::size(shapes); ++i) {
      SCOPED_TRACE(shapes[i].name);
      std::string want = shapes[i].record;
      const uint32_t pos = positions[i];
      std::string data;
      ASSERT_EQ(store->ReadRecord(pos, &data), 0);
      EXPECT_TRUE(SameBytes(data, want));
      uint64_t size = 0;
      ASSERT_EQ(store->ReadRecordPart(pos, want.size() / 3, 50, &data, &size), 0);
      EXPECT_EQ(size, want.size());
      EXPECT_TRUE(SameBytes(data, want.substr(want.size() / 3, 50)));

      // A write into the head that turns zeros into bytes and back, then a cut into the head.
      const std::string bytes = "ab\0\0\0\0\0cd";
      const uint64_t at = want.size() / 2;
      ASSERT_EQ(InOperation(*store, [&] { return store->WriteRecordPart(pos, at, bytes); }), 0);
      want.replace(at, std::min(bytes.size(), want.size() - at), bytes);
      ASSERT_EQ(InOperation(*store, [&] { return store->TruncateRecord(pos, want.size() - 1); }),
                0);
      want.pop_back();
      ASSERT_EQ(store->ReadRecord(pos, &data), 0);
      EXPECT_TRUE(SameBytes(data, want));
      const int64_t stored =
          RawCount(path_, "SELECT length(data) FROM rec WHERE pos = " + std::to_string(pos));
      if (version == 2) {
        EXPECT_EQ(stored, int64_t(std::min<size_t>(want.size(), 65536)));
      } else if (std::string_view(shapes[i].name) == "a typical fixed record") {
        EXPECT_LT(stored, 150);
      }
    }
    store = OpenStore();
    ASSERT_EQ(RawCount(path_, "PRAGMA user_version"), version);
  }
}

// A packed head that does not make exactly the head of the record's size answers 2.
TEST_F(SqliteStoreTest, DamagedPackedHeadsAnswerIoErrors) {
  const char* const damages[] = {
      "UPDATE rec SET size = size + 1",
      "UPDATE rec SET size = size - 1",
      "UPDATE rec SET data = substr(data, 1, length(data) - 1)",  // literal bytes cut off
      "UPDATE rec SET data = data || x'01'",                      // a run of no bytes
      "UPDATE rec SET data = data || x'80'",                      // a length cut off
      "UPDATE rec SET data = x''",
  };
  const std::string record = WithSpans(1498, {{0, 60}, {700, 8}, {1490, 8}});
  int n = 0;
  for (const char* sql : damages) {
    SCOPED_TRACE(sql);
    path_ = (dir_ / ("P" + std::to_string(n++) + ".DAT")).string();
    CreateFile();
    {
      auto store = OpenStore();
      uint32_t pos = 0;
      ASSERT_EQ(InOperation(*store, [&] { return store->InsertRecord(record, &pos); }), 0);
    }
    RawSql(path_, sql);
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    std::string data;
    uint32_t found = 0;
    uint64_t size = 0;
    EXPECT_EQ(store->ReadRecord(1, &data), status::kIoError);
    EXPECT_EQ(store->PhysicalSeek(SeekMode::kFirst, 0, &found, &data), status::kIoError);
    EXPECT_EQ(store->ReadRecordPart(1, 10, 20, &data, &size), status::kIoError);
  }
}

// --- client transactions -------------------------------------------------------------------

TEST_P(StoreContractTest, ClientTransactionShowsItsChangesOnlyToItselfUntilItsEnd) {
  CreateFile();
  auto a = OpenStore();
  auto b = OpenStore();
  EXPECT_FALSE(a->InTransaction());
  EXPECT_EQ(a->EndTransaction(), status::kNoTransaction);
  EXPECT_EQ(a->AbortTransaction(), status::kNoTransaction);

  ASSERT_EQ(a->BeginTransaction(), 0);
  EXPECT_TRUE(a->InTransaction());
  EXPECT_EQ(a->BeginTransaction(), status::kTransactionActive);
  for (const char* name : {"one", "two"}) {
    ASSERT_EQ(a->Begin(), 0);
    uint32_t pos = 0;
    ASSERT_EQ(a->InsertRecord(name, &pos), 0);
    ASSERT_EQ(a->IndexAdd(0, name, pos), 0);
    ASSERT_EQ(a->Commit(), 0);
  }
  std::string data;
  EXPECT_EQ(a->RecordCount(), 2u);
  EXPECT_EQ(a->IndexCount(0), 2u);
  EXPECT_EQ(a->ReadRecord(2, &data), 0);
  EXPECT_EQ(b->RecordCount(), 0u);
  EXPECT_EQ(b->IndexCount(0), 0u);
  EXPECT_EQ(b->ReadRecord(1, &data), status::kInvalidRecordAddress);

  ASSERT_EQ(a->EndTransaction(), 0);
  EXPECT_FALSE(a->InTransaction());
  EXPECT_EQ(a->EndTransaction(), status::kNoTransaction);
  EXPECT_EQ(b->RecordCount(), 2u);
  EXPECT_EQ(b->IndexCount(0), 2u);
  EXPECT_EQ(b->ReadRecord(2, &data), 0);
  EXPECT_EQ(data, "two");
  // The counters were written at the end.
  EXPECT_EQ(InsertRecords(*b, 1), (std::vector<uint32_t>{3}));

  // A store destroyed inside its transaction leaves nothing behind and frees the file.
  ASSERT_EQ(a->BeginTransaction(), 0);
  InsertRecords(*a, 1);
  a.reset();
  EXPECT_EQ(b->RecordCount(), 3u);
  EXPECT_EQ(InsertRecords(*b, 1), (std::vector<uint32_t>{4}));
}

// An operation that fails inside a client transaction is rolled back alone, with its share of the
// counters and meta data; aborting drops the whole transaction the same way. The position counter
// goes back too: positions handed out inside were never committed, so nobody else has seen them.
TEST_P(StoreContractTest, ClientTransactionRollsBackFailedOperationsAndAborts) {
  CreateFile();
  auto a = OpenStore();
  InsertRecords(*a, 2);
  StoreMeta owned = SampleMeta();
  owned.ownerSalt = "salt";
  owned.ownerMode = 1;

  ASSERT_EQ(a->BeginTransaction(), 0);
  uint32_t pos = 0;
  ASSERT_EQ(a->Begin(), 0);
  ASSERT_EQ(a->InsertRecord("kept", &pos), 0);
  EXPECT_EQ(pos, 3u);
  ASSERT_EQ(a->IndexAdd(0, "dup", pos), 0);
  ASSERT_EQ(a->Commit(), 0);

  ASSERT_EQ(a->Begin(), 0);
  EXPECT_EQ(a->Begin(), status::kInvalidOperation);
  ASSERT_EQ(a->InsertRecord("dropped", &pos), 0);
  ASSERT_EQ(a->DeleteRecord(1), 0);
  ASSERT_EQ(a->WriteMeta(owned), 0);
  EXPECT_EQ(a->IndexAdd(0, "dup", 3), status::kDuplicateKey);
  a->Rollback();
  EXPECT_TRUE(a->InTransaction());
  EXPECT_TRUE(SameMeta(a->Meta(), SampleMeta()));
  EXPECT_EQ(a->RecordCount(), 3u);
  std::string data;
  EXPECT_EQ(a->ReadRecord(1, &data), 0);
  EXPECT_EQ(a->ReadRecord(3, &data), 0);
  EXPECT_EQ(data, "kept");
  EXPECT_EQ(a->ReadRecord(4, &data), status::kInvalidRecordAddress);
  EXPECT_EQ(InsertRecords(*a, 1), (std::vector<uint32_t>{4}));
  EXPECT_EQ(a->RecordCount(), 4u);

  ASSERT_EQ(a->Begin(), 0);
  ASSERT_EQ(a->WriteMeta(owned), 0);
  ASSERT_EQ(a->Commit(), 0);
  ASSERT_EQ(a->AbortTransaction(), 0);
  EXPECT_FALSE(a->InTransaction());
  EXPECT_TRUE(SameMeta(a->Meta(), SampleMeta()));
  auto b = OpenStore();
  for (RecordStore* s : {a.get(), b.get()}) {
    EXPECT_EQ(s->RecordCount(), 2u);
    EXPECT_EQ(s->IndexCount(0), 0u);
    EXPECT_EQ(s->ReadRecord(3, &data), status::kInvalidRecordAddress);
    EXPECT_TRUE(SameMeta(s->Meta(), SampleMeta()));
  }
  EXPECT_EQ(InsertRecords(*a, 1), (std::vector<uint32_t>{3}));

  // Committed after a failed operation: only the operations that succeeded.
  ASSERT_EQ(a->BeginTransaction(), 0);
  EXPECT_EQ(InsertRecords(*a, 1), (std::vector<uint32_t>{4}));
  ASSERT_EQ(a->Begin(), 0);
  ASSERT_EQ(a->InsertRecord("dropped", &pos), 0);
  a->Rollback();
  ASSERT_EQ(a->EndTransaction(), 0);
  EXPECT_EQ(b->RecordCount(), 4u);
  EXPECT_EQ(b->ReadRecord(5, &data), status::kInvalidRecordAddress);
  EXPECT_EQ(InsertRecords(*b, 1), (std::vector<uint32_t>{5}));
}

// A rewrite inside a client transaction: the one statement that changes a small record, or the
// whole operation for a record with a tail before or after; a failed one changes nothing, and the
// transaction's end keeps or drops the rewrites with everything else.
TEST_P(StoreContractTest, RewriteRecordInsideAClientTransaction) {
  const std::string large = Bytes(200000, 7);
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "End" : "Abort");
    path_ = (dir_ / (commit ? "RE.DAT" : "RA.DAT")).string();
    CreateFile();
    auto a = OpenStore();
    InsertRecords(*a, 3);
    ASSERT_EQ(a->Begin(), 0);
    ASSERT_EQ(a->UpdateRecord(3, large), 0);
    ASSERT_EQ(a->Commit(), 0);

    ASSERT_EQ(a->BeginTransaction(), 0);
    EXPECT_EQ(a->RewriteRecord(1, "small", 4), 0);
    EXPECT_EQ(a->RewriteRecord(2, large, 4), 0);
    EXPECT_EQ(a->RewriteRecord(3, "cut", large.size()), 0);
    EXPECT_EQ(a->RewriteRecord(9, "none", 4), status::kInvalidRecordAddress);
    const std::vector<std::string> now = {"small", large, "cut"};
    std::string data;
    for (uint32_t pos = 1; pos <= 3; ++pos) {
      ASSERT_EQ(a->ReadRecord(pos, &data), 0) << pos;
      EXPECT_EQ(data, now[pos - 1]) << pos;
    }
    ASSERT_EQ(commit ? a->EndTransaction() : a->AbortTransaction(), 0);

    auto b = OpenStore();
    const std::vector<std::string> after =
        commit ? now : std::vector<std::string>{"rec1", "rec2", large};
    for (uint32_t pos = 1; pos <= 3; ++pos) {
      ASSERT_EQ(b->ReadRecord(pos, &data), 0) << pos;
      EXPECT_EQ(data, after[pos - 1]) << pos;
    }
    EXPECT_EQ(b->ReadRecord(9, &data), status::kInvalidRecordAddress);
  }
}

// Another connection's change waits a little for the client transaction, then answers 85 (the
// engine waits further); once the transaction has ended it goes through after its positions.
TEST_P(StoreContractTest, OtherWritersWaitForAClientTransaction) {
  CreateFile();
  auto a = OpenStore();
  auto b = OpenStore();
  ASSERT_EQ(a->BeginTransaction(), 0);
  InsertRecords(*a, 1);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  EXPECT_EQ(b->Begin(), status::kFileLocked);
  EXPECT_GE(Clock::now() - t0, std::chrono::milliseconds(150));

  EXPECT_EQ(a->EndTransaction(), 0);
  uint32_t pos = 0;
  ASSERT_EQ(b->Begin(), 0);
  ASSERT_EQ(b->InsertRecord("b", &pos), 0);
  EXPECT_EQ(b->Commit(), 0);
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(a->RecordCount(), 2u);
}

// A child process that waits until Release() before running `body`; forked before the parent
// opens the file, so that the child inherits no SQLite state for it.
class Child {
 public:
  explicit Child(std::function<int()> body) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[1]);
      char go = 0;
      _exit(read(fds[0], &go, 1) == 1 ? body() : 99);
    }
    close(fds[0]);
    go_ = fds[1];
  }
  void Release() {
    char go = 1;
    EXPECT_EQ(write(go_, &go, 1), 1);
    close(go_);
  }
  // The wait status.
  int Wait() {
    int status = -1;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    return status;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
};

// Children write concurrently in their own processes while the parent keeps its store open.
TEST_F(SqliteStoreTest, SharesFilesBetweenProcesses) {
  CreateFile();
  const int kChildren = 3, kPerChild = 100;
  std::vector<std::unique_ptr<Child>> writers;
  for (int c = 0; c < kChildren; ++c) {
    writers.push_back(std::make_unique<Child>([this, c] {
      std::unique_ptr<RecordStore> store;
      if (SqliteStoreFactory::Open(path_, false, &store) != 0) return 1;
      for (int i = 0; i < kPerChild; ++i) {
        uint32_t pos = 0;
        if (store->Begin() != 0 || store->InsertRecord("child", &pos) != 0 ||
            store->IndexAdd(0, "c" + std::to_string(c), pos) != 0 || store->Commit() != 0) {
          return 2;
        }
      }
      return 0;
    }));
  }
  // Killed right after its commit.
  Child killed([this] {
    std::unique_ptr<RecordStore> store;
    uint32_t pos = 0;
    if (SqliteStoreFactory::Open(path_, false, &store) != 0 || store->Begin() != 0 ||
        store->InsertRecord("survivor", &pos) != 0 || store->Commit() != 0) {
      return 1;
    }
    raise(SIGKILL);
    return 3;
  });

  auto parent = OpenStore();
  EXPECT_EQ(parent->RecordCount(), 0u);
  for (auto& w : writers) w->Release();
  for (auto& w : writers) {
    int status = w->Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(parent->RecordCount(), uint32_t{kChildren * kPerChild});
  EXPECT_EQ(parent->IndexCount(0), uint32_t{kChildren * kPerChild});
  uint32_t last = 0;
  EXPECT_EQ(parent->PhysicalSeek(SeekMode::kLast, 0, &last, nullptr), 0);
  EXPECT_EQ(last, uint32_t{kChildren * kPerChild});

  killed.Release();
  int status = killed.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  parent.reset();
  std::string data;
  EXPECT_EQ(OpenStore()->ReadRecord(kChildren * kPerChild + 1, &data), 0);
  EXPECT_EQ(data, "survivor");
  EXPECT_EQ(DirEntries(), std::set<std::string>{"TEST.DAT"});
}

}  // namespace
}  // namespace btrieve
