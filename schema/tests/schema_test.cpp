// The schema files: the parser on good and bad input, the folder of schemas and the dictionary
// writer's refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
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
using DT = TBTRVDataType;

constexpr char kArtikel[] = R"(# Articles
table Artikel   # the dictionary name
file  ART.DAT
page  2048
field Nr      integer  0  4
field Text    string   4  40
field Preis   real48   44 6 2
field Menge   bcd      50 8 3 truenull
field Frei    bit      58 1 0x10
field Memo    lvar     60 500
key 0 Nr: Nr
key 1 Text dup mod nullany=0x20: Text nocase desc, Nr
)";

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Null for both entry points takes out any replacement engine that an earlier test left
    // installed.
    SetEngineForTesting(nullptr, nullptr);
    // The process id and the test name keep test programs that run side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() /
           ("schema_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a run that was broken off may already have
    // this name. Its files would upset the tests that count schemas or expect no dictionary yet.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const fs::path& path, const std::string& text) {
    // Makes the parent folder too, so a test can name a file in a folder that does not exist yet,
    // as FolderOfSchemas does with big/x.tbl.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
};

TEST_F(SchemaTest, ParsesEveryStatement) {
  const TableSchema s = ParseTableSchema(kArtikel, "Artikel.tbl");
  EXPECT_EQ(s.tableName, "Artikel");
  EXPECT_EQ(s.location, "ART.DAT");
  EXPECT_EQ(s.pageSize, 2048);
  ASSERT_EQ(s.fields.size(), 6u);
  EXPECT_EQ(s.fields[2].type, DT::btReal48);
  EXPECT_EQ(s.fields[2].decimals, 2);
  EXPECT_EQ(s.fields[3].type, DT::btBCD);
  EXPECT_TRUE(s.fields[3].trueNull);
  // A bit field has no decimals; its mask is kept in that member, here 0x10 = 16.
  EXPECT_EQ(s.fields[4].decimals, 0x10);
  EXPECT_EQ(s.fields[4].line, 9);
  // Memo starts at 60 and adds 2 bytes to the fixed part, 60 + 2 = 62; its size of 500 does not
  // count.
  EXPECT_EQ(s.RecordLength(), 62);  // the lvar field's length word
  ASSERT_EQ(s.keys.size(), 2u);
  const SchemaKey& k = s.keys[1];
  EXPECT_TRUE(k.duplicates && k.modifiable && k.nullAny && !k.nullAll);
  // The one flag nullany=0x20 sets both nullAny and the null value, which may be written in
  // hexadecimal.
  EXPECT_EQ(k.nullValue, 0x20);
  ASSERT_EQ(k.segments.size(), 2u);
  EXPECT_TRUE(k.segments[0].descending && k.segments[0].caseInsensitive);
  EXPECT_EQ(k.segments[1].field, "Nr");

  // Types by the layer's own names too, and field names without regard to case in segments.
  const TableSchema t =
      ParseTableSchema("table T\nfile T.DAT\nfield Nr btSmallInt 0 2\nkey 0 K: nR\n", "t");
  EXPECT_EQ(t.fields[0].type, DT::btSmallInt);
  // The segment was written nR; the schema keeps the name as the field line spells it.
  EXPECT_EQ(t.keys[0].segments[0].field, "Nr");
}

// A note whose length word is a field of its own: the fixed part ends at the note, where the kit
// reads its bytes; the table layer gets the note at the length word, as it keeps long fields.
TEST_F(SchemaTest, ANoteWithALengthFieldOfItsOwn) {
  const TableSchema s = ParseTableSchema(
      "table T\nfile T.DAT\nfield Nr integer 0 4\nfield Len smallint 4 2\n"
      "field Text note 6 100 length=Len\nkey 0 K: Nr\n",
      "t");
  EXPECT_EQ(s.fields[2].lengthField, "Len");
  // Nr takes bytes 0 to 3 and Len bytes 4 and 5, so the fixed part ends at 6, where Text starts.
  // No length word is added as it is for the lvar field above, because Len already holds it.
  EXPECT_EQ(s.RecordLength(), 6);
  EXPECT_NE(DescribeTableSchema(s).find("length=Len"), std::string::npos);
  TBTRVTable table;
  DefineTable(s, table);
  // Three schema fields become two table fields: Len is taken into Text, which therefore begins at
  // Len's offset 4 and not at its own 6.
  ASSERT_EQ(table.BTRVFields().Count(), 2);
  const TBTRVField& text = table.BTRVFields()[1];
  EXPECT_EQ(text.FieldName(), "Text");
  EXPECT_EQ(text.Offset(), 4);
  EXPECT_EQ(text.Size(), 104);
}

TEST_F(SchemaTest, DescriptionParsesToTheSameSchema) {
  std::vector<TableSchema> tables = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
  tables.push_back(ParseTableSchema(kArtikel, "Artikel.tbl"));
  for (const TableSchema& s : tables) {
    SCOPED_TRACE(s.tableName);
    const std::string text = DescribeTableSchema(s);
    const TableSchema again = ParseTableSchema(text, "again");
    // Comparing the two descriptions covers whatever a description prints. A field or key it left
    // out would be absent from both texts, so the counts below are compared with the original
    // schema.
    EXPECT_EQ(DescribeTableSchema(again), text);
    EXPECT_EQ(again.fields.size(), s.fields.size());
    EXPECT_EQ(again.keys.size(), s.keys.size());
  }
}

TEST_F(SchemaTest, FaultsNameTheFileAndLine) {
  const std::string head = "table T\nfile T.DAT\nfield Nr integer 0 4\n";
  struct Case {
    std::string text;
    // 0 when the fault belongs to the whole text, such as a missing 'file' line, and not to one
    // line of it.
    int line;
    // A part of the expected message; it may stand anywhere in the error's Text().
    std::string message;
  };
  const Case cases[] = {
      {"", 0, "no 'table' line"},
      {"table T\n", 0, "no 'file' line"},
      {"table T\nfile T.DAT\n", 0, "no 'field' line"},
      {"tabel T\n", 1, "expected 'table', 'file', 'page', 'field' or 'key', found 'tabel'"},
      {"table T\ntable U\n", 2, "a second 'table' line"},
      {"table\n", 1, "'table' takes the table name"},
      {"table Ein_sehr_langer_Tabellenname\n", 1, "is longer than 20 bytes"},
      {"table T,U\n", 1, "holds ',' or ':'"},
      {"table \xC3\n", 1, "is not UTF-8 text of code page 1252"},
      {"table \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
       "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\n",
       1, "is longer than 20 bytes"},
      {"table \xE4\xB8\x80\n", 1, "is not UTF-8 text of code page 1252"},
      {"table T\x01\n", 1, "a control character (byte 1)"},
      {std::string("table T\0\n", 9), 1, "a control character (byte 0)"},
      {"file " + std::string(65, 'x') + "\n", 1, "is longer than 64 bytes"},
      {"page 1000\n", 1, "the page size is a multiple of 512 up to 16384"},
      {"page 32768\n", 1, "is not a number from 0 to 16384"},
      {"page 0\n", 1, "the page size is a multiple of 512"},
      {head + "field A integer 4\n", 4, "'field' takes NAME TYPE OFFSET SIZE"},
      {head + "field A integer 4 4 0 truenull x\n", 4, "'field' takes NAME TYPE OFFSET SIZE"},
      {head + "field A float 4 4\n", 4, "unknown field type 'float'"},
      {head + "field A integer 4 2\n", 4, "a integer field has the size 4"},
      {head + "field A string 4 0\n", 4, "a string field takes a size from 1 to 255"},
      {head + "field A string 4 256\n", 4, "a string field takes a size from 1 to 255"},
      {head + "field A lstring 4 1\n", 4, "a lstring field takes a size from 2 to 256"},
      {head + "field A bcd 4 65\n", 4, "a bcd field takes a size from 1 to 64"},
      {head + "field A string 65530 10\n", 4, "the field ends beyond the largest record"},
      {head + "field A string 70000 10\n", 4, "offset '70000' is not a number from 0 to 65535"},
      {head + "field A string -1 10\n", 4, "offset '-1' is not a number"},
      {head + "field A string 4 10 256\n", 4, "decimals '256' is not a number from 0 to 255"},
      {head + "field A string 4 10 truenull 2\n", 4, "unexpected '2'"},
      {head + "field A string 4 10 truenull truenull\n", 4, "'truenull' given twice"},
      {head + "field A string 0 10 0 truenull\n", 4, "indicator byte lies before offset 0"},
      {head + "field A autoinc 4 4 0 truenull\n", 4, "a autoinc field has no null indicator"},
      {head + "field A bit 4 1\n", 4, "a bit field takes its bit mask"},
      {head + "field nr string 4 10\n", 4, "field 'nr' is defined twice"},
      {head + "key 0 K Nr\n", 4, "a key line needs ':' before its segments"},
      {head + "key 0: Nr\n", 4, "'key' takes NUMBER NAME [flags]: FIELD, ..."},
      {head + "key 1 K: Nr\n", 4, "keys are numbered 0, 1, 2... in order: expected key 0"},
      {head + "key x K: Nr\n", 4, "key number 'x' is not a number"},
      {head + "key 0 K unique: Nr\n", 4, "unknown key flag 'unique'"},
      {head + "key 0 K nullall=1 nullany=2: Nr\n", 4, "one of nullall and nullany, once"},
      {head + "key 0 K nullall=300: Nr\n", 4, "null value '300' is not a number"},
      {head + "key 0 K: Nr,\n", 4, "an empty key segment"},
      {head + "key 0 K: Nr, Nr2\n", 4, "key segment over 'Nr2', which is no field above"},
      {head + "key 0 K: Nr up\n", 4, "unknown segment flag 'up'"},
      {head + "key 0 K: Nr\nkey 1 k: Nr\n", 5, "key name 'k' is given twice"},
      {head + "field M blob 4 8\nkey 0 K: M\n", 5, "a key cannot take the blob field 'M'"},
      {head + "field A integer 4 4 length=Nr\n", 4, "only a note or lvar field takes 'length='"},
      {head + "field A note 4 100 length=L\n", 4, "the length field 'L' is not defined before"},
      {head + "field A note 4 100 length=Nr\n", 4, "a smallint or word of 2 bytes ending at"},
      {head + "field L smallint 4 2\nfield A note 8 100 length=L\n", 5, "ending at the field's"},
      {head + "field A note 4 100 length=\n", 4, "'length=' takes the name of the length field"},
      {head + "field L word 4 2\nfield A lvar 6 100 length=L\nkey 0 K: L\n", 6,
       "a key cannot take the length word 'L' of A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // The name bad.tbl is used for the error alone; the parser gets the text itself, and no such
      // file is written.
      ParseTableSchema(c.text, "bad.tbl");
      ADD_FAILURE() << "accepted";
    } catch (const SchemaError& e) {
      EXPECT_EQ(e.File(), "bad.tbl");
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_NE(e.Text().find(c.message), std::string::npos) << e.Text();
      // With start position 0, rfind can match at the beginning only, so what() has to start with
      // the file and line, as in "bad.tbl:4: ".
      EXPECT_EQ(std::string(e.what()).rfind("bad.tbl:" + std::to_string(c.line) + ": ", 0), 0u);
    }
  }
}

// Cut and garbled schema files: accepted or refused with a SchemaError, nothing else.
TEST_F(SchemaTest, DamagedFilesNeverGetPastTheParser) {
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 random(20240617);
  const std::string good = kArtikel;
  // The full length is included, so the uncut text is tried and damaged as well.
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    // Round 0 tries the bare cut; rounds 1 to 3 overwrite one to three bytes at random places,
    // which may coincide.
    for (int round = 0; round < 4; ++round) {
      std::string text = good.substr(0, cut);
      // With cut 0 the text is empty, and taking the remainder by its size would divide by zero.
      if (round > 0 && !text.empty())
        for (int i = 0; i < round; ++i) text[random() % text.size()] = char(random() % 256);
      // Both outcomes pass, since a cut may leave a complete schema. Any other exception leaves
      // the test body and fails the test.
      try {
        ParseTableSchema(text, "damaged");
      } catch (const SchemaError&) {
      }
    }
  }
}

TEST_F(SchemaTest, FolderOfSchemas) {
  // Written before a.tbl, so that the checks below show an order that does not come from the order
  // of writing.
  Write(dir_ / "b.tbl", "table Zwei\nfile B.DAT\nfield Nr integer 0 4\n");
  Write(dir_ / "a.tbl", "table Eins\nfile A.DAT\nfield Nr integer 0 4\n");
  // This text is no schema, so the load succeeds only if files without the .tbl ending are passed
  // over.
  Write(dir_ / "notes.txt", "not a schema");
  std::vector<TableSchema> tables = LoadSchemaDirectory(dir_.string());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].tableName, "Eins");
  EXPECT_EQ(tables[0].source, (dir_ / "a.tbl").string());
  EXPECT_EQ(FindTableSchema(tables, "zwei"), &tables[1]);
  EXPECT_EQ(FindTableSchema(tables, "A"), &tables[0]);  // by the file's stem
  EXPECT_EQ(FindTableSchema(tables, "Drei"), nullptr);

  // EINS differs from Eins in case alone and counts as the same table. The error names c.tbl, the
  // later of the two files by name.
  Write(dir_ / "c.tbl", "table EINS\nfile C.DAT\nfield Nr integer 0 4\n");
  try {
    LoadSchemaDirectory(dir_.string());
    ADD_FAILURE() << "accepted";
  } catch (const SchemaError& e) {
    EXPECT_EQ(e.File(), (dir_ / "c.tbl").string());
    EXPECT_NE(e.Text().find("also defined in"), std::string::npos);
  }
  EXPECT_THROW(LoadSchemaDirectory((dir_ / "none").string()), SchemaError);
  // 1048577 bytes, one more than 1 MiB. The file lies in a folder of its own because loading dir_
  // already throws over the duplicate table.
  Write(dir_ / "big" / "x.tbl", std::string((1 << 20) + 1, '#'));
  EXPECT_THROW(LoadSchemaDirectory((dir_ / "big").string()), SchemaError);
}

TEST_F(SchemaTest, DictionaryWriterRefusals) {
  const std::vector<TableSchema> tables = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
  std::vector<TableSchema> withoutExt;
  for (const TableSchema& t : tables)
    if (t.location != "FIELDEXT.DDF") withoutExt.push_back(t);
  // A set without the FIELDEXT.DDF table is refused as a fault of the schemas; the owner names and
  // the missing folder below are expected as std::runtime_error.
  EXPECT_THROW(WriteDictionary(withoutExt, dir_.string(), "OWNER"), SchemaError);
  EXPECT_THROW(WriteDictionary(tables, dir_.string(), ""), std::runtime_error);
  // A Btrieve owner name holds at most eight characters; this one has nine.
  EXPECT_THROW(WriteDictionary(tables, dir_.string(), "NINEBYTES"), std::runtime_error);
  EXPECT_THROW(WriteDictionary(tables, (dir_ / "none").string(), "OWNER"), std::runtime_error);

  // Replacing is not asked for, so this goes through only if the refused calls above left no
  // dictionary file behind.
  WriteDictionary(tables, dir_.string(), "OWNER");
  try {
    WriteDictionary(tables, dir_.string(), "OWNER");
    ADD_FAILURE() << "an existing dictionary was replaced";
  } catch (const std::runtime_error& e) {
    // Btrieve status 59 says that the file already exists.
    EXPECT_NE(std::string(e.what()).find("status 59"), std::string::npos) << e.what();
  }
  // The last argument allows replacing. The owner name changes as well, so opening with OTHER
  // below shows that the new dictionary is read and not the first one.
  WriteDictionary(tables, dir_.string(), "OTHER", true);
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  db.SetDDFOwner("OTHER");
  db.SetConnected(true);
  EXPECT_TRUE(db.DictionaryOpen());
  size_t records = 0;  // one per field and one per key name
  // A table of 6 fields and 2 keys adds 8 records.
  for (const TableSchema& t : tables) records += t.fields.size() + t.keys.size();
  EXPECT_EQ(db.XField()->RecordCount(), int(records));
}

// The records in the data file at `path`, as the engine counts them; -1 when it does not open.
long RecordCount(const fs::path& path) {
  std::array<uint8_t, 128> block{};
  std::array<uint8_t, 255> key{};
  const std::string name = path.string();
  // At most 254 bytes go into the zeroed buffer of 255, so the name keeps its terminating zero; a
  // longer path is cut.
  std::memcpy(key.data(), name.data(), std::min(name.size(), key.size() - 1));
  uint8_t none = 0;
  // The data buffer of an open carries the owner name. One zero byte names no owner, so a file
  // that requires one is refused and gives -1.
  uint16_t length = 1;
  if (BTRV(btrieve::op::kOpen, block.data(), &none, length, key.data(), btrieve::mode::kReadOnly))
    return -1;
  std::array<uint8_t, 4096> stat{};
  length = uint16_t(stat.size());
  // The status is judged after the close, so a failed request does not leave the file open.
  const int16_t status = BTRV(btrieve::op::kStat, block.data(), stat.data(), length, key.data(), 0);
  length = 0;
  BTRV(btrieve::op::kClose, block.data(), &none, length, key.data(), 0);
  // The record count is in bytes 6 to 9 of the answer, lowest byte first: 44, 1, 0, 0 gives 44 +
  // 256 = 300. The top byte is made unsigned before the shift, which could otherwise reach the
  // sign bit of an int.
  return status ? -1 : long(stat[6] | stat[7] << 8 | stat[8] << 16 | uint32_t(stat[9]) << 24);
}

// A write that fails among the records (a second table of the same name, refused by FILE.DDF's
// unique name key) leaves none of them in any of the four files, and a later write goes through.
TEST_F(SchemaTest, DictionaryWriterFailureLeavesNoRecords) {
  const std::vector<TableSchema> tables = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
  std::vector<TableSchema> twice = tables;
  for (const TableSchema& t : tables)
    if (t.location.find(".DDF") == std::string::npos) {
      // One repeated table is enough to break the unique name key; the dictionary's own tables are
      // passed over in the choice.
      twice.push_back(t);
      break;
    }
  EXPECT_ANY_THROW(WriteDictionary(twice, dir_.string(), "OWNER"));
  // A count of 0 and not -1 also shows that each file exists and opens without an owner name.
  // FILE.DDF no longer does so after the complete write below, so the failed write has not left an
  // owner name on it.
  for (const char* file : {"FILE.DDF", "FIELD.DDF", "INDEX.DDF", "FIELDEXT.DDF"})
    EXPECT_EQ(RecordCount(dir_ / file), 0) << file;

  // The failed write leaves its empty files in place, so this one has to be allowed to replace
  // them.
  WriteDictionary(tables, dir_.string(), "OWNER", true);
  EXPECT_GT(RecordCount(dir_ / "FIELDEXT.DDF"), 0);
  EXPECT_EQ(RecordCount(dir_ / "FILE.DDF"), -1) << "opens without its owner name";
}

}  // namespace
