#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "btrieve_api.h"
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
    ASSERT_EQ(SqliteStoreFactory::Create(path_, meta, keys), 0);
  }
  std::unique_ptr<RecordStore> OpenStore(bool readOnly = false) {
    std::unique_ptr<RecordStore> store;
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
};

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

TEST_F(SqliteStoreTest, MetaSurvivesReopenAndFollowsTransactions) {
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

TEST_F(SqliteStoreTest, PositionsAreNeverReused) {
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

TEST_F(SqliteStoreTest, RecordCountIsExactAcrossConnections) {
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
class SqliteStoreIndexTest : public SqliteStoreTest {
 protected:
  void SetUp() override {
    SqliteStoreTest::SetUp();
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

struct SeekCase {
  SeekMode mode;
  std::string key;
  uint32_t position;
  int expected;  // index into kSorted, or -1 for end of file
};

TEST_F(SqliteStoreIndexTest, IndexSeekModes) {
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

TEST_F(SqliteStoreIndexTest, IndexRanksCountsAndMembership) {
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

TEST_F(SqliteStoreTest, PhysicalSeekModes) {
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

TEST_F(SqliteStoreTest, RollbackLeavesNothing) {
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
         RawSql(p, "INSERT INTO rec VALUES (5, x'00'); UPDATE counters SET next_pos = 5");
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

TEST_F(SqliteStoreTest, ReadOnlyRefusesWrites) {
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
