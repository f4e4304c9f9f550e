// Adding the tables of newer schemas to an existing dictionary: what is added and with which ids,
// what stays as it was, the refusals, and another workstation adding at the same moment.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOwner[] = "OWNER";
// Tables that later versions added; an older directory's dictionary lacks them.
const std::vector<std::string> kNewTables = {"OP_Table", "OPH_Table", "REA_Table"};

bool IsNew(const TableSchema& t) {
  for (const std::string& name : kNewTables)
    if (BTRVSameText(t.tableName, name)) return true;
  return false;
}

// The records of the four dictionary files, each as the text of its fields, and what the tests
// look at among them.
struct DictionaryContents {
  std::vector<std::string> records[4];
  std::map<std::string, int> tableIds;  // by name
  int lastTableId = 0;
  int lastFieldId = 0;
};

std::string RecordText(TBTRVTable& t) {
  std::string text;
  for (int i = 0; i < t.BTRVFields().Count(); ++i)
    text += t.FieldByName(t.BTRVFields()[i].FieldName())->AsString() + "|";
  return text;
}

DictionaryContents Contents(const std::string& dir) {
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir);
  db.SetDDFOwner(kOwner);
  db.SetUseExtFieldTypes(true);
  db.SetConnected(true);
  EXPECT_TRUE(db.DictionaryOpen());
  DictionaryContents contents;
  TBTRVTable* tables[] = {db.XFile(), db.XField(), db.XIndex(), db.XFieldExt()};
  for (int kind = 0; kind < 4; ++kind) {
    if (!tables[kind]) continue;
    TBTRVTable& t = *tables[kind];
    for (t.First(); !t.Eof(); t.Next()) {
      contents.records[kind].push_back(RecordText(t));
      if (kind == 0) {
        const int id = t.FieldByName("Xf$Id")->AsInteger();
        contents.tableIds[t.FieldByName("Xf$Name")->AsString()] = id;
        contents.lastTableId = std::max(contents.lastTableId, id);
      } else if (kind == 1) {
        contents.lastFieldId = std::max(contents.lastFieldId, t.FieldByName("Xe$Id")->AsInteger());
      }
    }
    std::sort(contents.records[kind].begin(), contents.records[kind].end());
  }
  return contents;
}

// How many records each dictionary file holds for `tables`.
std::array<size_t, 4> RecordsOf(const std::vector<const TableSchema*>& tables) {
  std::array<size_t, 4> n{};
  for (const TableSchema* t : tables) {
    n[0] += 1;
    n[1] += t->fields.size() + t->keys.size();
    for (const SchemaKey& key : t->keys) n[2] += key.segments.size();
    for (const SchemaField& f : t->fields) n[3] += f.type == TBTRVDataType::btReal48;
  }
  return n;
}

class DictionaryAddTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_ = fs::temp_directory_path() /
           ("dictadd_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    all_ = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
    for (const TableSchema& t : all_)
      if (!IsNew(t)) older_.push_back(t);
    ASSERT_EQ(older_.size() + kNewTables.size(), all_.size());
  }
  void TearDown() override {
    SetEngineForTesting(nullptr, nullptr);
    fs::remove_all(dir_);
  }

  std::string Dir() const { return dir_.string(); }

  fs::path dir_;
  std::vector<TableSchema> all_;
  std::vector<TableSchema> older_;
};

TEST_F(DictionaryAddTest, AddsTheMissingTablesAfterTheHighestIdsAndChangesNothingElse) {
  WriteDictionary(older_, Dir(), kOwner);
  const DictionaryContents before = Contents(Dir());

  // A table already listed whose layout has changed since keeps its entry, also when the schema
  // spells its name in another case.
  std::vector<TableSchema> newer = all_;
  TableSchema* changed = nullptr;
  for (TableSchema& t : newer)
    if (!changed && !IsNew(t) && t.fields.size() > 1) changed = &t;
  ASSERT_NE(changed, nullptr);
  changed->fields.pop_back();
  for (char& c : changed->tableName) c = char(std::tolower(static_cast<unsigned char>(c)));

  std::vector<std::string> added = AddToDictionary(newer, Dir(), kOwner);
  std::vector<std::string> expected = kNewTables;
  std::sort(added.begin(), added.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(added, expected);

  const DictionaryContents after = Contents(Dir());
  std::vector<const TableSchema*> fresh;
  for (const TableSchema& t : all_)
    if (IsNew(t)) fresh.push_back(&t);
  const std::array<size_t, 4> grown = RecordsOf(fresh);
  for (int kind = 0; kind < 4; ++kind) {
    EXPECT_TRUE(std::includes(after.records[kind].begin(), after.records[kind].end(),
                              before.records[kind].begin(), before.records[kind].end()))
        << "a record of dictionary file " << kind << " changed or went";
    EXPECT_EQ(after.records[kind].size(), before.records[kind].size() + grown[kind]) << kind;
  }

  // Ids after the highest ones there; each new table reads back as its schema defines it.
  std::vector<int> ids;
  for (const std::string& name : kNewTables) ids.push_back(after.tableIds.at(name));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{before.lastTableId + 1, before.lastTableId + 2,
                                   before.lastTableId + 3}));
  EXPECT_EQ(after.lastFieldId, before.lastFieldId + int(grown[1]));
  TBTRVDatabase db("DB");
  db.SetDatabaseName(Dir());
  db.SetDDFOwner(kOwner);
  db.SetUseExtFieldTypes(true);
  db.SetConnected(true);
  for (const TableSchema* schema : fresh) {
    TBTRVTable read, defined;
    read.SetTableName(schema->tableName);
    EXPECT_EQ(db.StructFromDDF(read), Dir() + "/" + schema->location);
    DefineTable(*schema, defined);
    ASSERT_EQ(read.BTRVFields().Count(), defined.BTRVFields().Count()) << schema->tableName;
    for (int i = 0; i < defined.BTRVFields().Count(); ++i) {
      const TBTRVField& a = read.BTRVFields()[i];
      const TBTRVField& b = defined.BTRVFields()[i];
      EXPECT_EQ(a.FieldName(), b.FieldName()) << schema->tableName;
      EXPECT_EQ(a.DataType(), b.DataType()) << a.FieldName();
      EXPECT_EQ(a.Offset(), b.Offset()) << a.FieldName();
      EXPECT_EQ(a.Size(), b.Size()) << a.FieldName();
    }
    EXPECT_EQ(read.IndexDefs().Count(), int(schema->keys.size())) << schema->tableName;
  }
  db.SetConnected(false);

  // A second add finds nothing to add.
  EXPECT_TRUE(AddToDictionary(newer, Dir(), kOwner).empty());
  const DictionaryContents again = Contents(Dir());
  for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(again.records[kind], after.records[kind]);
}

TEST_F(DictionaryAddTest, RefusalsAndFailuresLeaveTheDictionaryAsItWas) {
  EXPECT_THROW(AddToDictionary(all_, Dir(), kOwner), std::runtime_error) << "no dictionary yet";
  WriteDictionary(older_, Dir(), kOwner);
  const DictionaryContents before = Contents(Dir());

  // A table twice under one name: FILE.DDF refuses the second after the first went in.
  std::vector<TableSchema> twice = all_;
  TableSchema copy = *FindTableSchema(all_, kNewTables[0]);
  copy.location = "OTHER.DAT";
  twice.push_back(copy);
  const struct {
    const char* what;
    const std::vector<TableSchema>& tables;
    std::string owner;
  } cases[] = {
      {"another owner name", all_, "OTHER"},
      {"no owner name", all_, ""},
      {"an owner name too long", all_, "NINEBYTES"},
      {"a name twice", twice, kOwner},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(AddToDictionary(c.tables, Dir(), c.owner), std::runtime_error) << c.what;
    const DictionaryContents now = Contents(Dir());
    for (int kind = 0; kind < 4; ++kind)
      EXPECT_EQ(now.records[kind], before.records[kind]) << c.what << ", file " << kind;
  }
  EXPECT_THROW(AddToDictionary(all_, (dir_ / "none").string(), kOwner), std::runtime_error);
}

// Passes every request to the real engine; before the first insert it runs `before` once.
class InsertTap {
 public:
  explicit InsertTap(std::function<void()> before) : before_(std::move(before)) {
    const fs::path lib = fs::read_symlink("/proc/self/exe").parent_path() / "libWBTRV32.so";
    handle_ = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    real_ = handle_ ? reinterpret_cast<BTRVEngineCallID>(dlsym(handle_, "BTRCALLID")) : nullptr;
    EXPECT_NE(real_, nullptr) << lib;
    current_ = this;
    SetEngineForTesting(nullptr, &InsertTap::Call);
  }
  ~InsertTap() {
    SetEngineForTesting(nullptr, nullptr);
    current_ = nullptr;
    if (handle_) dlclose(handle_);
  }
  InsertTap(const InsertTap&) = delete;
  InsertTap& operator=(const InsertTap&) = delete;

 private:
  static int16_t Call(uint16_t operation, void* block, void* data, uint32_t* length, void* key,
                      uint8_t keyLength, int8_t keyNumber, void* client) {
    InsertTap& tap = *current_;
    if (operation % 100 == btrieve::op::kInsert && tap.before_) {
      std::function<void()> before = std::move(tap.before_);
      tap.before_ = nullptr;
      before();
    }
    return tap.real_(operation, block, data, length, key, keyLength, keyNumber, client);
  }

  inline static InsertTap* current_ = nullptr;
  std::function<void()> before_;
  void* handle_ = nullptr;
  BTRVEngineCallID real_ = nullptr;
};

// Another workstation (another process) adds the same tables after this one has read FILE.DDF and
// before its first record: this one's transaction fails and rolls back, and it then finds the
// tables there. Each is listed once.
TEST_F(DictionaryAddTest, AnotherWorkstationAddingAtTheSameTimeListsNoTableTwice) {
  WriteDictionary(older_, Dir(), kOwner);
  const DictionaryContents before = Contents(Dir());
  std::string output;
  int code = -1;
  std::vector<std::string> added;
  {
    InsertTap tap([&] {
      const std::string command = std::string(BTRUTIL_PATH) + " ddf --add --schema " +
                                  WERKORA_SCHEMA_DIR + " --owner " + kOwner + " " + Dir() + " 2>&1";
      FILE* pipe = popen(command.c_str(), "r");
      char chunk[4096];
      size_t n;
      while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
      const int status = pclose(pipe);
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
    added = AddToDictionary(all_, Dir(), kOwner);
  }
  EXPECT_EQ(code, 0) << output;
  EXPECT_EQ(output, "3 tables added to the dictionary in " + Dir() + "\n");
  EXPECT_TRUE(added.empty());

  const DictionaryContents after = Contents(Dir());
  std::vector<const TableSchema*> fresh;
  for (const TableSchema& t : all_)
    if (IsNew(t)) fresh.push_back(&t);
  const std::array<size_t, 4> grown = RecordsOf(fresh);
  for (int kind = 0; kind < 4; ++kind)
    EXPECT_EQ(after.records[kind].size(), before.records[kind].size() + grown[kind]) << kind;
  for (const std::string& name : kNewTables) EXPECT_EQ(after.tableIds.count(name), 1u) << name;
}

}  // namespace
