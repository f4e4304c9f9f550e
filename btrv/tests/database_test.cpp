// The database object: client numbers across the registry, the client identifier and its "AA"
// rules, the data directory's separator, refusals during a transaction, the abort request, the
// dictionary check and connection (with a stand-in dictionary reader), and the end of the process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;

// One engine call as the fake saw it. The pointers are kept only to be compared with each other
// once the call is over. The client identifier is copied instead, so a test can check its bytes
// after the caller's buffer has gone.
struct Recorded {
  uint16_t operation;
  void* pos;
  void* data;
  void* key;
  int8_t keyNumber;
  std::array<uint8_t, 16> client;
  bool withClient;
};
std::vector<Recorded> engineCalls;
int16_t engineStatus = 0;

// Logs the call and answers with engineStatus, leaving data and length untouched. The client array
// is zeroed when no identifier is passed, so withClient is what tells a null pointer from an
// identifier of sixteen zero bytes.
int16_t FakeCallId(uint16_t op, void* pos, void* data, uint32_t*, void* key, uint8_t,
                   int8_t keyNumber, void* clientId) {
  Recorded r{op, pos, data, key, keyNumber, {}, clientId != nullptr};
  if (clientId) std::memcpy(r.client.data(), clientId, 16);
  engineCalls.push_back(r);
  return engineStatus;
}

// The entry without a client identifier ends in the same list, with withClient false, so a test
// sees which of the two entries the database chose.
int16_t FakeCall(uint16_t op, void* pos, void* data, uint32_t* length, void* key, uint8_t keyLen,
                 int8_t keyNumber) {
  return FakeCallId(op, pos, data, length, key, keyLen, keyNumber, nullptr);
}

// A registered table as the database sees it.
struct FakeTable : IBTRVDataset {
  // Counts the request instead of closing anything. The optional text goes to stderr because that
  // is the stream a death test matches.
  void CloseForDatabase() override {
    ++closes;
    if (log) std::fputs("closed;", stderr);
  }
  // The pointer is stored for an address comparison only; the database is being destroyed when
  // this arrives and must not be used through it later.
  void DatabaseDestroyed(TBTRVDatabase* database) override { destroyedBy = database; }
  int closes = 0;
  TBTRVDatabase* destroyedBy = nullptr;
  bool log = false;
};

// A database on which a transaction can be marked as running, as its owner does who begins one.
struct TransactionDatabase : TBTRVDatabase {
  using TBTRVDatabase::SetInTransaction;
  using TBTRVDatabase::TBTRVDatabase;
};

// A stand-in dictionary reader that records how it was opened.
struct DictionaryLog {
  // Counts successful opens only: a failing Open raises before it gets here.
  int opened = 0;
  int freed = 0;
  std::string owner;
  bool askedExt = false;
  bool extOpen = true;
  bool fail = false;
  TBTRVTable* structOf = nullptr;
};
// Global because the database owns the reader and frees it on disconnect; a test must still be
// able to read the log after that. SetUp resets it.
DictionaryLog dictionaryLog;

struct FakeDictionary : IBTRVDictionary {
  ~FakeDictionary() override { ++dictionaryLog.freed; }
  // The owner name and the extension request are logged before the possible failure. The result is
  // true only if the extension was asked for and extOpen allows it; the database takes it over as
  // its UseExtFieldTypes.
  bool Open(TBTRVDatabase&, const std::string& ownerName, bool useExt) override {
    dictionaryLog.owner = ownerName;
    dictionaryLog.askedExt = useExt;
    if (dictionaryLog.fail) throw EBTRVException("open failed");
    ++dictionaryLog.opened;
    return useExt && dictionaryLog.extOpen;
  }
  void StructFromDDF(TBTRVTable& table) override { dictionaryLog.structOf = &table; }
  TBTRVTable* XFile() override { return nullptr; }
  TBTRVTable* XField() override { return nullptr; }
  TBTRVTable* XIndex() override { return nullptr; }
  TBTRVTable* XFieldExt() override { return nullptr; }
};

// Returns the text of the EBTRVException the action raises. An exception outside that type passes
// through and fails the test, and an action that raises nothing yields a text no expected message
// equals.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EBTRVException& e) {
    return e.what();
  }
  return "(nothing raised)";
}

class BTRVDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side apart; the removal below
    // clears what an earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() /
           ("btrv_db_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engineCalls.clear();
    engineStatus = 0;
    dictionaryLog = DictionaryLog();
  }
  void TearDown() override {
    // Engine entries, dictionary factory and owner name belong to the process, not to a database
    // object. Without putting them back the next test would inherit them, and the check of the
    // default owner name would depend on the test order.
    SetEngineForTesting(nullptr, nullptr);
    TBTRVDatabase::SetDictionaryFactory(nullptr);
    TBTRVDatabase::SetDictionaryOwnerName(".QT..ZR.");
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete on disk
  // when this returns.
  void Touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
  void MakeDictionary() {
    Touch("FILE.DDF");
    Touch("FIELD.DDF");
    Touch("INDEX.DDF");
  }
  static void InstallDictionaryReader() {
    TBTRVDatabase::SetDictionaryFactory([] { return std::make_unique<FakeDictionary>(); });
  }
  fs::path dir_;
};

using BTRVDatabaseClients = BTRVDatabaseTest;
using BTRVDatabaseProperties = BTRVDatabaseTest;
using BTRVDatabaseTransactions = BTRVDatabaseTest;
using BTRVDatabaseDictionary = BTRVDatabaseTest;

TEST_F(BTRVDatabaseClients, NumbersFollowTheHighestAlive) {
  TBTRVDatabase& def = TBTRVDatabase::DefaultDatabase();
  EXPECT_EQ(def.Name(), "DefaultDatabase");
  EXPECT_EQ(def.ClientID(), 0);
  // The default database holds number 0, so the first other one gets 0 + 1. Once it is destroyed,
  // its number is free and the next database gets 1 again.
  auto first = std::make_unique<TBTRVDatabase>("DB1");
  EXPECT_EQ(first->ClientID(), 1);
  first.reset();
  auto again = std::make_unique<TBTRVDatabase>("DB1");
  EXPECT_EQ(again->ClientID(), 1);
  auto second = std::make_unique<TBTRVDatabase>("DB2");
  EXPECT_EQ(second->ClientID(), 2);
  // Gaps are not filled: number 1 is free now, but the new number is the highest living one plus
  // one, here 2 + 1 = 3.
  again.reset();  // the highest alive is still 2
  TBTRVDatabase third("DB3");
  EXPECT_EQ(third.ClientID(), 3);
  // A number set by hand counts as well: with 7 the highest alive, the next database gets 8.
  third.SetClientID(7);
  TBTRVDatabase fourth("DB4");
  EXPECT_EQ(fourth.ClientID(), 8);
  EXPECT_EQ(&TBTRVDatabase::DefaultDatabase(), &def);
}

TEST_F(BTRVDatabaseClients, ClientRecordLayout) {
  TBTRVDatabase db("DB");
  db.SetClientID(0x0102);
  db.SetClientApp("QZ");
  // Twelve zero bytes, the two letters, then the client number with its low byte first: 0x0102 is
  // stored as 0x02, 0x01.
  std::array<uint8_t, 16> expected{};
  expected[12] = 'Q';
  expected[13] = 'Z';
  expected[14] = 0x02;
  expected[15] = 0x01;
  EXPECT_EQ(db.ClientRec(), expected);
  EXPECT_EQ(TBTRVDatabase::DefaultDatabase().ClientApp(), "AA");
}

TEST_F(BTRVDatabaseClients, ClientAppRules) {
  // The value is cut or filled with "A" to two bytes, and a byte below 'A' becomes 'A': "1b" gives
  // "Ab", "@Z" gives "AZ". Bytes above 0x7F stay as they are, so they must be compared as
  // unsigned; as negative values they would count as below 'A'.
  const std::pair<std::string, std::string> cases[] = {
      {"", "AA"},   {"X", "XA"},  {"ab", "ab"}, {"abcd", "ab"}, {"1", "AA"},
      {"1b", "Ab"}, {"@Z", "AZ"}, {" ", "AA"},  {"A", "AA"},    {"\xC3\xBC", "\xC3\xBC"},
  };
  TBTRVDatabase db("DB");
  for (const auto& [value, stored] : cases) {
    db.SetClientApp(value);
    EXPECT_EQ(db.ClientApp(), stored) << value;
  }
}

TEST_F(BTRVDatabaseClients, ClientChangesCloseTheTables) {
  FakeTable a, b;  // before the database, which tells them when it goes
  TBTRVDatabase db("DB");
  db.RegisterTable(&a);
  db.RegisterTable(&b);
  // Two client changes follow, and each must close a once. If the second registration counted, a
  // would reach 4 closes instead of 2.
  db.RegisterTable(&a);  // once only
  db.SetClientID(5);
  db.SetClientApp("BB");
  EXPECT_EQ(a.closes, 2);
  EXPECT_EQ(b.closes, 2);
  db.UnregisterTable(&a);
  db.SetClientID(6);
  EXPECT_EQ(a.closes, 2);
  EXPECT_EQ(b.closes, 3);
}

TEST_F(BTRVDatabaseProperties, Defaults) {
  TBTRVDatabase db("DB");
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(db.DatabaseName(), "");
  EXPECT_EQ(db.TransactionType(), ttExclusive);
  EXPECT_EQ(db.TransactionFlags(), 0);
  EXPECT_FALSE(db.UseExtFieldTypes());
  EXPECT_EQ(db.ClientApp(), "AA");
  EXPECT_TRUE(db.UpdateDDFs());
  EXPECT_EQ(db.DDFVersion(), dvPSQLv2000);
  EXPECT_EQ(db.DDFPaths(), dpRelative);
  EXPECT_FALSE(db.InTransaction());
  EXPECT_EQ(TBTRVDatabase::DictionaryOwnerName(), ".QT..ZR.");
}

TEST_F(BTRVDatabaseProperties, DatabaseNameSeparator) {
  // The separator added is a backslash as soon as the name contains one, even beside a slash, and
  // otherwise a slash. A separator already there is not doubled, and an empty name stays empty,
  // which Exists treats as no directory.
  const std::pair<std::string, std::string> cases[] = {
      {"/data/firm", "/data/firm/"},
      {"/data/firm/", "/data/firm/"},
      {"C:\\DATA", "C:\\DATA\\"},
      {"C:\\DATA\\", "C:\\DATA\\"},
      {"\\\\srv\\x/y", "\\\\srv\\x/y\\"},
      {"data", "data/"},
      {"", ""},
  };
  TBTRVDatabase db("DB");
  for (const auto& [value, stored] : cases) {
    db.SetDatabaseName(value);
    EXPECT_EQ(db.DatabaseName(), stored) << value;
  }
}

TEST_F(BTRVDatabaseProperties, NameChangeDisconnects) {
  FakeTable t;
  TBTRVDatabase db("DB");
  db.RegisterTable(&t);
  db.SetDatabaseName(dir_.string());
  db.SetConnected(true);
  // The name was stored with its separator added, so this value equals the stored one and must
  // neither disconnect nor close tables.
  db.SetDatabaseName(dir_.string() + "/");  // the same name as stored
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(t.closes, 0);
  // A real change disconnects, and it is the disconnecting that closes the registered table, once.
  db.SetDatabaseName("/elsewhere");
  EXPECT_FALSE(db.Connected());
  EXPECT_EQ(t.closes, 1);

  // While loading only the values are stored.
  db.SetConnected(true);
  db.BeginLoading();
  db.SetDatabaseName("/other");
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(t.closes, 1);
}

TEST_F(BTRVDatabaseProperties, TransactionFlagsDropSingleLockWithMultiLock) {
  TBTRVDatabase db("DB");
  // Single lock and multi lock exclude each other. With both given, multi lock wins and the other
  // bits stay; single lock is kept when it comes alone.
  db.SetTransactionFlags(tfSingleLock | tfMultiLock | tfWait);
  EXPECT_EQ(db.TransactionFlags(), tfMultiLock | tfWait);
  db.SetTransactionFlags(tfSingleLock | tfWait);
  EXPECT_EQ(db.TransactionFlags(), tfSingleLock | tfWait);
  db.SetTransactionType(ttConcurent);
  EXPECT_EQ(db.TransactionType(), ttConcurent);
}

TEST_F(BTRVDatabaseTransactions, RefusedWhileATransactionRuns) {
  FakeTable t;
  TransactionDatabase db("DB1");
  db.SetDatabaseName("/data");
  db.RegisterTable(&t);
  db.SetInTransaction(true);
  // Each message is built as object name, text, and the directory in brackets. The directory
  // appears as stored, so "/data" shows as "/data/".
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { db.SetClientID(9); },
       "DB1: Cannot set client ID while transaction is active(/data/)."},
      {[&] { db.SetClientApp("XY"); },
       "DB1: Cannot set client application ID while transaction is active(/data/)."},
      {[&] { db.SetTransactionType(ttConcurent); },
       "DB1: Cannot set transaction type when already in transaction(/data/)."},
      {[&] { db.SetTransactionFlags(tfWait); },
       "DB1: Cannot set transaction flags when already in transaction(/data/)."},
  };
  for (const auto& [action, message] : cases) EXPECT_EQ(MessageOf(action), message);
  // A refusal must come before anything is stored or closed, so the old values and a close count
  // of 0 are checked after all four attempts.
  EXPECT_EQ(db.ClientApp(), "AA");
  EXPECT_EQ(db.TransactionFlags(), 0);
  EXPECT_EQ(t.closes, 0);
  // The destructor sends an abort for a transaction still marked as running. No fake engine is
  // installed here, so the mark is taken back first.
  db.SetInTransaction(false);
}

TEST_F(BTRVDatabaseTransactions, RollbackOutsideATransaction) {
  TBTRVDatabase db("DB1");
  db.SetDatabaseName("C:\\D");
  SetEngineForTesting(&FakeCall, &FakeCallId);
  EXPECT_EQ(MessageOf([&] { db.Rollback(); }), "DB1: Not in transaction(C:\\D\\).");
  // The check comes before the engine is called, so the list of calls stays empty.
  EXPECT_TRUE(engineCalls.empty());
}

TEST_F(BTRVDatabaseTransactions, RollbackAbortsForTheClient) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  TransactionDatabase db("DB");
  db.SetClientID(2);
  db.SetInTransaction(true);

  // A failed abort raises nothing: the code is left in Status() and the transaction stays marked
  // as running. That is what lets the second Rollback below pass the transaction check and try
  // again.
  engineStatus = btrieve::status::kNoTransaction;
  db.Rollback();
  EXPECT_EQ(db.Status(), btrieve::status::kNoTransaction);
  EXPECT_TRUE(db.InTransaction());

  engineStatus = 0;
  db.Rollback();
  EXPECT_EQ(db.Status(), 0);
  EXPECT_FALSE(db.InTransaction());

  ASSERT_EQ(engineCalls.size(), 2u);
  const Recorded& r = engineCalls.back();
  EXPECT_EQ(r.operation, btrieve::op::kAbortTransaction);
  EXPECT_TRUE(r.withClient);
  EXPECT_EQ(r.client, db.ClientRec());
  EXPECT_EQ(r.keyNumber, 0);
  // Position block, data and key are one and the same pointer, and the key number is 0; the
  // operation and the client identifier carry the request.
  EXPECT_EQ(r.pos, r.data);
  EXPECT_EQ(r.pos, r.key);
}

TEST_F(BTRVDatabaseTransactions, DestructionAbortsAndTellsTheTables) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  // Declared outside the block so that it outlives the database, whose destructor calls it.
  FakeTable t;
  TBTRVDatabase* seen;
  {
    TransactionDatabase db("DB");
    seen = &db;
    db.RegisterTable(&t);
    db.SetInTransaction(true);
    // The status is set just before the block ends, so it is the destructor's abort that receives
    // it. An exception leaving a destructor would normally end the process.
    engineStatus = btrieve::status::kIoError;  // a failing abort raises nothing here
  }
  ASSERT_EQ(engineCalls.size(), 1u);
  EXPECT_EQ(engineCalls[0].operation, btrieve::op::kAbortTransaction);
  EXPECT_EQ(t.destroyedBy, seen);
  EXPECT_EQ(t.closes, 0);  // never connected: nothing to close
}

TEST_F(BTRVDatabaseDictionary, ExistsNeedsAllThreeFilesInAnyCase) {
  TBTRVDatabase db("DB");
  EXPECT_FALSE(db.Exists());  // no name
  db.SetDatabaseName(dir_.string());
  Touch("file.ddf");
  Touch("Field.Ddf");
  EXPECT_FALSE(db.Exists());
  // A directory entry of the right name is not enough, it must be a file. The folder is removed
  // again so that only the file made next can satisfy the check.
  fs::create_directory(dir_ / "INDEX.DDF");  // a folder is no dictionary file
  EXPECT_FALSE(db.Exists());
  fs::remove(dir_ / "INDEX.DDF");
  Touch("index.DDF");
  EXPECT_TRUE(db.Exists());

  // The directory itself in another case, and written with backslashes.
  fs::create_directory(dir_ / "Sub");
  // The streams write nothing: empty files are enough, as only presence is checked and not
  // content.
  for (const char* f : {"FILE.DDF", "FIELD.DDF", "INDEX.DDF"}) std::ofstream(dir_ / "Sub" / f);
  db.SetDatabaseName(dir_.string() + "/SUB");
  EXPECT_TRUE(db.Exists());
  std::string back = dir_.string() + "/sub";
  // All separators are turned, also those of the temporary directory, so the whole path has to be
  // resolved from its backslash form, along with "sub" for the folder "Sub".
  for (char& c : back)
    if (c == '/') c = '\\';
  db.SetDatabaseName(back);
  EXPECT_TRUE(db.Exists());
  db.SetDatabaseName(dir_.string() + "/missing");
  EXPECT_FALSE(db.Exists());
}

TEST_F(BTRVDatabaseDictionary, ConnectWithoutIndexFileOpensNothing) {
  InstallDictionaryReader();
  Touch("FILE.DDF");
  Touch("FIELD.DDF");
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  // Connecting succeeds without a complete dictionary; the dictionary just stays closed. The
  // reader is installed, so a count of 0 opens shows that it was not asked.
  db.SetConnected(true);
  EXPECT_TRUE(db.Connected());
  EXPECT_FALSE(db.DictionaryOpen());
  EXPECT_EQ(dictionaryLog.opened, 0);
}

TEST_F(BTRVDatabaseDictionary, AReaderFactoryWithoutReaderIsRefused) {
  MakeDictionary();
  TBTRVDatabase::SetDictionaryFactory([] { return std::unique_ptr<IBTRVDictionary>(); });
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  // An empty pointer from the factory must end in this message and not in a call through it.
  EXPECT_EQ(MessageOf([&] { db.SetConnected(true); }),
            "DB: dictionary reader not available(" + db.DatabaseName() + ").");
  EXPECT_FALSE(db.DictionaryOpen());
}

TEST_F(BTRVDatabaseDictionary, ConnectOpensAndDisconnectFrees) {
  InstallDictionaryReader();
  MakeDictionary();
  TBTRVDatabase::SetDictionaryOwnerName("OWNER123");
  FakeTable t;
  TBTRVDatabase db("DB");
  db.RegisterTable(&t);
  db.SetDatabaseName(dir_.string());
  // Owner name, directory and this setting must be in place before connecting, because connecting
  // opens the dictionary with them at once.
  db.SetUseExtFieldTypes(true);
  db.SetConnected(true);
  EXPECT_TRUE(db.DictionaryOpen());
  EXPECT_EQ(dictionaryLog.opened, 1);
  EXPECT_EQ(dictionaryLog.owner, "OWNER123");
  EXPECT_TRUE(dictionaryLog.askedExt);
  EXPECT_TRUE(db.UseExtFieldTypes());

  auto* table = reinterpret_cast<TBTRVTable*>(&t);  // only passed on, never used
  db.StructFromDDF(*table);
  EXPECT_EQ(dictionaryLog.structOf, table);

  db.SetConnected(true);  // unchanged: nothing happens
  EXPECT_EQ(dictionaryLog.opened, 1);
  // Disconnecting frees the reader and closes the registered table. Afterwards StructFromDDF has
  // to raise, as there is no reader left to pass the table to.
  db.SetConnected(false);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(db.DictionaryOpen());
  EXPECT_EQ(dictionaryLog.freed, 1);
  EXPECT_EQ(t.closes, 1);
  EXPECT_EQ(MessageOf([&] { db.StructFromDDF(*table); }),
            "DB: dictionary not open(" + db.DatabaseName() + ").");
}

TEST_F(BTRVDatabaseDictionary, MissingExtFileTurnsExtFieldTypesOff) {
  InstallDictionaryReader();
  MakeDictionary();
  // Open will return false although the extension was asked for. This is no failure: the
  // dictionary stays open, and the property then shows what is really in use.
  dictionaryLog.extOpen = false;
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  db.SetUseExtFieldTypes(true);
  db.SetConnected(true);
  EXPECT_TRUE(db.DictionaryOpen());
  EXPECT_FALSE(db.UseExtFieldTypes());
}

TEST_F(BTRVDatabaseDictionary, FailedOpenLeavesNoDictionary) {
  InstallDictionaryReader();
  MakeDictionary();
  dictionaryLog.fail = true;
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  // The reader's own exception reaches the caller unchanged, and the reader whose Open failed is
  // freed instead of being kept half open.
  EXPECT_EQ(MessageOf([&] { db.SetConnected(true); }), "open failed");
  EXPECT_FALSE(db.DictionaryOpen());
  EXPECT_EQ(dictionaryLog.freed, 1);
}

TEST_F(BTRVDatabaseDictionary, LoadedOpensTheStoredConnection) {
  InstallDictionaryReader();
  MakeDictionary();
  TBTRVDatabase db("DB");
  // While loading, values are only stored, so Connected may come before the directory name. Loaded
  // then opens the dictionary with both values known.
  db.BeginLoading();
  db.SetConnected(true);
  db.SetDatabaseName(dir_.string());
  EXPECT_FALSE(db.DictionaryOpen());
  db.Loaded();
  EXPECT_TRUE(db.DictionaryOpen());
}

TEST_F(BTRVDatabaseDictionary, ProcessEndClosesTablesThenStopsTheEngine) {
  // In this style the child process runs the test from its start instead of going on from a fork,
  // so it has its own process id and its own directory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child's stderr must hold "closed;" directly followed by "engine 25;". A table closed after
  // the engine call, or another engine call between the two, breaks the match.
  EXPECT_EXIT(
      {
        SetEngineForTesting(
            [](uint16_t op, void*, void*, uint32_t*, void*, uint8_t, int8_t) -> int16_t {
              std::fprintf(stderr, "engine %u;", op);
              return 0;
            },
            nullptr);
        fs::remove_all(dir_);
        auto* db = new TBTRVDatabase("Left");  // still alive at the end
        db->SetConnected(true);
        auto* table = new FakeTable;
        table->log = true;
        db->RegisterTable(table);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "closed;engine 25;");
}

}  // namespace
