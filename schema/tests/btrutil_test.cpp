// btrutil's ddf and describe commands, run as a program: the dictionary it writes read back through
// the table layer, its refusals and exit codes, and a table's schema as it prints it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "BTRVTables.h"
#include "TableSchema.h"

namespace {

namespace fs = std::filesystem;

class BtrutilSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_ = fs::temp_directory_path() /
           ("btrutil_schema_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs btrutil; the answer is its standard output and error, the exit code in `code`.
  static std::string Btrutil(const std::string& args, int* code) {
    const std::string command = std::string(BTRUTIL_PATH) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
    const int status = pclose(pipe);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
  }

  fs::path dir_;
};

TEST_F(BtrutilSchemaTest, WritesTheDictionary) {
  const std::string dir = dir_.string();
  int code = -1;
  std::string out = Btrutil("ddf --schema " WERKORA_SCHEMA_DIR " --owner TOOLOWN " + dir, &code);
  EXPECT_EQ(code, 0) << out;
  size_t tables = 0;
  for (const auto& entry : fs::directory_iterator(WERKORA_SCHEMA_DIR))
    tables += entry.path().extension() == ".tbl";
  EXPECT_EQ(out, std::to_string(tables) + " tables written to the dictionary in " + dir + "\n");

  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir);
  db.SetDDFOwner("TOOLOWN");
  db.SetUseExtFieldTypes(true);
  db.SetConnected(true);
  ASSERT_TRUE(db.DictionaryOpen());
  EXPECT_TRUE(db.UseExtFieldTypes());
  TBTRVTable index;
  index.SetName("Index");
  index.SetTableName("X$Index");
  EXPECT_EQ(db.StructFromDDF(index), dir + "/INDEX.DDF");
  EXPECT_EQ(index.BTRVFields().Count(), 5);
  EXPECT_EQ(index.IndexDefs().Count(), 3);
  db.SetConnected(false);

  out = Btrutil("ddf --schema " WERKORA_SCHEMA_DIR " --owner TOOLOWN " + dir, &code);
  EXPECT_EQ(code, 3) << out;
  EXPECT_NE(out.find("status 59"), std::string::npos) << out;
  out = Btrutil("ddf --replace --schema " WERKORA_SCHEMA_DIR " --owner TOOLOWN " + dir, &code);
  EXPECT_EQ(code, 0) << out;

  // Usage and schema faults.
  out = Btrutil("ddf --owner TOOLONGNAME " + dir, &code);
  EXPECT_EQ(code, 2) << out;
  out = Btrutil("ddf", &code);
  EXPECT_EQ(code, 2) << out;
  out = Btrutil("ddf --replace --add " + dir, &code);
  EXPECT_EQ(code, 2) << out;
  Write(dir_ / "broken" / "X.tbl", "table X\nfile X.DAT\nfield Nr integer 0 3\n");
  out = Btrutil("ddf --schema " + (dir_ / "broken").string() + " " + dir, &code);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find((dir_ / "broken" / "X.tbl").string() + ":3: a integer field has the size 4"),
            std::string::npos)
      << out;
}

TEST_F(BtrutilSchemaTest, DescribesATable) {
  const std::vector<TableSchema> tables = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
  int code = -1;
  // The schemas next to the program, which the build put there.
  std::string out = Btrutil("describe 'x$field'", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, DescribeTableSchema(*FindTableSchema(tables, "X$Field")));
  out = Btrutil("describe --schema " WERKORA_SCHEMA_DIR " INDEX", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out, DescribeTableSchema(*FindTableSchema(tables, "X$Index")));
  out = Btrutil("describe --schema " WERKORA_SCHEMA_DIR " Nirgends", &code);
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find("no table 'Nirgends'"), std::string::npos) << out;
  out = Btrutil("describe --schema " + (dir_ / "none").string() + " 'X$File'", &code);
  EXPECT_EQ(code, 2) << out;
}

}  // namespace
