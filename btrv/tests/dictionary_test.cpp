// The dictionary reader against dictionaries written from the schemas of schema/ through the real
// engine: every field type and key of a table back as the schema defines them, the file location
// (relative and absolute), the 6-byte real through FIELDEXT.DDF, the dictionary type mapping and
// its refusals, key names, a table opened by its dictionary name, the database's owner name, and
// dictionary records that make no sense.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDictionary.h"
#include "BTRVMessages.h"
#include "BTRVTables.h"
#include "DictionaryWriter.h"
#include "SchemaTables.h"
#include "TableSchema.h"

namespace {

namespace fs = std::filesystem;
using DT = TBTRVDataType;

// Differs from the default owner name, so a database that was not given this one cannot open the
// dictionary files; the OwnerName test relies on that.
constexpr char kOwner[] = "TESTOWN1";

// Numbers after a field's type are offset and size, then decimals or, for a bit field, the bit.
// Byte 42 belongs to no field: Gesperrt ends at 41 and Notiz starts at 43. Fields placed one
// behind the other would put Notiz at 42, so the comparison shows whether offsets really come from
// the dictionary.
constexpr char kKunden[] = R"(
table Kunden
file KUNDEN.DAT
field KdNr     integer   0  4
field Name     string    4  30
field Umsatz   real48    34 6 2
field Aktiv    smallbool 40 1
field Gesperrt bit       41 1 4
field Notiz    zstring   43 20 0 truenull
field Plz      word      63 2
key 0 KundenNr: KdNr
key 1 NameOrt dup mod: Name nocase, Plz desc
)";

// A raw FIELD.DDF record.
struct RawField {
  // Local to the test; AddProbe shifts it before writing.
  int id;
  std::string name;
  int type;
  int offset;
  int size;
  int dec = 0;
  int flags = 0;
};

class BTRVDictionaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_ = fs::temp_directory_path() /
           ("btrv_dict_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Holds the project's schemas, among them the dictionary's own X$ tables. Tables a test adds
    // come after these.
    tables_ = LoadSchemaDirectory(WERKORA_SCHEMA_DIR);
  }
  void TearDown() override {
    // A test's hook may refer to its local variables, which are gone by now, so it must not stay
    // installed.
    BTRVMessageHook = nullptr;
    fs::remove_all(dir_);
  }

  // Changes only the list in memory. It has to be called before WriteDictionaryFiles for the table
  // to appear in the dictionary.
  void AddSchema(const std::string& text, const std::string& source = "test.tbl") {
    tables_.push_back(ParseTableSchema(text, source));
  }
  // The name must be that of a table in tables_, since the search result is dereferenced at once.
  const TableSchema& Schema(const std::string& name) const {
    return *FindTableSchema(tables_, name);
  }
  // Ends in a slash, so a file name can be appended directly and the text equals the form in which
  // the database stores the directory.
  std::string Dir() const { return dir_.string() + "/"; }

  void WriteDictionaryFiles() { WriteDictionary(tables_, dir_.string(), kOwner); }

  // A dictionary table opened with the test's owner name, to add records the schemas cannot
  // express.
  std::unique_ptr<TBTRVTable> OpenRaw(TDDFKind kind) {
    // The caller owns the table. The owner name must be set before Open, as the files refuse to
    // open without the one they were written with; FIELDEXT.DDF is opened without any.
    std::unique_ptr<TBTRVTable> table;
    OpenDDFTable(kind, table, Dir(), dvPSQLv2000);
    if (kind != dkFieldExt) table->SetFileOwner(kOwner);
    table->Open();
    return table;
  }

  // A table of id 900 named "Probe" with the given FIELD.DDF records and INDEX.DDF segments
  // (key number, field id).
  // The probe's field ids lie far above those of the schema's tables, which grow with each table.
  static constexpr int kProbeShift = 30000 - 500;

  // Writes the records as given, without the checks a schema goes through, so nonsense can be
  // stored on purpose. WriteDictionaryFiles must have run before. The shift is added to a field id
  // in FIELD.DDF, INDEX.DDF and FIELDEXT.DDF alike, so references still meet: 500 becomes 30000
  // and 999 becomes 30499 in each of them.
  void AddProbe(const std::vector<RawField>& fields,
                const std::vector<std::pair<int, int>>& segments = {},
                std::optional<std::pair<int, int>> fieldType = std::nullopt) {
    auto file = OpenRaw(dkFile);
    file->Append();
    file->FieldByName("Xf$Id")->SetAsInteger(900);
    file->FieldByName("Xf$Name")->SetAsString("Probe");
    file->FieldByName("Xf$Loc")->SetAsString("PROBE.DAT");
    file->Post();
    auto field = OpenRaw(dkField);
    for (const RawField& f : fields) {
      field->Append();
      field->FieldByName("Xe$Id")->SetAsInteger(f.id + kProbeShift);
      field->FieldByName("Xe$File")->SetAsInteger(900);
      field->FieldByName("Xe$Name")->SetAsString(f.name);
      field->FieldByName("Xe$DataType")->SetAsInteger(f.type);
      field->FieldByName("Xe$Offset")->SetAsInteger(f.offset);
      field->FieldByName("Xe$Size")->SetAsInteger(f.size);
      field->FieldByName("Xe$Dec")->SetAsInteger(f.dec);
      field->FieldByName("Xe$Flags")->SetAsInteger(f.flags);
      field->Post();
    }
    auto index = OpenRaw(dkIndex);
    // Part numbers count up within a run of equal key numbers: keys 0, 1, 1, 2, 3 get parts 0, 0,
    // 1, 0, 0. The segments of one key must therefore stand next to each other in the list. The
    // start value -1 equals no key number, so key 0 begins at part 0 too.
    int part = 0, last = -1;
    for (const auto& [number, fieldId] : segments) {
      part = number == last ? part + 1 : 0;
      last = number;
      index->Append();
      index->FieldByName("Xi$File")->SetAsInteger(900);
      index->FieldByName("Xi$Field")->SetAsInteger(fieldId + kProbeShift);
      index->FieldByName("Xi$Number")->SetAsInteger(number);
      index->FieldByName("Xi$Part")->SetAsInteger(part);
      index->FieldByName("Xi$Flags")->SetAsInteger(0x100);
      index->Post();
    }
    // Only with this argument does the probe get a record in FIELDEXT.DDF; it gives one field a
    // type that takes the place of the one in FIELD.DDF.
    if (fieldType) {
      auto ext = OpenRaw(dkFieldExt);
      ext->Append();
      ext->FieldByName("XX$File")->SetAsInteger(900);
      ext->FieldByName("XX$Field")->SetAsInteger(fieldType->first + kProbeShift);
      ext->FieldByName("XX$DataType")->SetAsInteger(fieldType->second);
      ext->Post();
    }
  }

  void Connect(TBTRVDatabase& db, bool extFieldTypes = true) {
    // The order matters: SetConnected opens the dictionary at once, using the directory, the owner
    // name and the extension setting. ASSERT_TRUE needs a function returning void and leaves only
    // this one, not the calling test.
    db.SetDatabaseName(dir_.string());
    db.SetDDFOwner(kOwner);
    db.SetUseExtFieldTypes(extFieldTypes);
    db.SetConnected(true);
    ASSERT_TRUE(db.DictionaryOpen());
  }

  // The structure of a dictionary table, read into a fresh table.
  std::unique_ptr<TBTRVTable> Read(TBTRVDatabase& db, const std::string& name,
                                   std::string* path = nullptr) {
    // The table is described but not opened, so its data file need not exist. The component name
    // is set as well because error messages begin with it.
    auto table = std::make_unique<TBTRVTable>();
    table->SetName(name);
    table->SetTableName(name);
    const std::string found = db.StructFromDDF(*table);
    if (path) *path = found;
    return table;
  }

  fs::path dir_;
  std::vector<TableSchema> tables_;
};

// Catches std::exception, so errors that are not an EBTRVException yield their text too.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// Fields are compared by position, so their order counts as well. The assertion on the count ends
// the function before the loop could index past the shorter list.
void ExpectSameFields(const TBTRVFields& read, const TBTRVFields& defined) {
  ASSERT_EQ(read.Count(), defined.Count());
  for (int i = 0; i < read.Count(); ++i) {
    SCOPED_TRACE(defined[i].FieldName());
    EXPECT_EQ(read[i].FieldName(), defined[i].FieldName());
    EXPECT_EQ(read[i].DataType(), defined[i].DataType());
    EXPECT_EQ(read[i].Size(), defined[i].Size());
    EXPECT_EQ(read[i].Offset(), defined[i].Offset());
    EXPECT_EQ(read[i].Decimals(), defined[i].Decimals());
    EXPECT_EQ(read[i].OffsetBit(), defined[i].OffsetBit());
    EXPECT_EQ(read[i].TrueNull(), defined[i].TrueNull());
  }
}

// Keys and their segments are compared by position. Flags are compared as whole bit sets, so an
// additional flag is a difference just like a missing one.
void ExpectSameKeys(const TBTRVIndexes& read, const TBTRVIndexes& defined) {
  ASSERT_EQ(read.Count(), defined.Count());
  for (int i = 0; i < read.Count(); ++i) {
    SCOPED_TRACE(defined[i].Name());
    EXPECT_EQ(read[i].Name(), defined[i].Name());
    EXPECT_EQ(read[i].Number(), defined[i].Number());
    EXPECT_EQ(read[i].Fields(), defined[i].Fields());
    ASSERT_EQ(read[i].Segments().Count(), defined[i].Segments().Count());
    for (int s = 0; s < read[i].Segments().Count(); ++s)
      EXPECT_EQ(read[i].Segments()[s].Flags().Bits(), defined[i].Segments()[s].Flags().Bits());
  }
}

TEST_F(BTRVDictionaryTest, ReadsFieldsAndKeysAsTheSchemaDefinesThem) {
  AddSchema(kKunden);
  // Every type of the layer, each at its own offset.
  std::string all = "table AllTypes\nfile ALL.DAT\n";
  // Byte 0 is left out, so a reader that placed the fields from 0 by itself would have each offset
  // wrong. From there every field starts where the one before it ends.
  int offset = 1;
  for (int i = 0; i < kBTRVDataTypeCount; ++i) {
    const DT type = DT(i);
    int size = DefaultSize(type);
    // This type is tested with a size of 5 instead of its default; the size must come back from
    // the dictionary as written.
    if (type == DT::btBCD) size = 5;
    all += "field F" + std::to_string(i) + " " + SchemaTypeName(type) + " " +
           std::to_string(offset) + " " + std::to_string(size) + (type == DT::btBit ? " 2" : " 3") +
           "\n";
    offset += size;
  }
  AddSchema(all, "all.tbl");
  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  Connect(db);

  // The dictionary also describes its own four files, so they are read back through it like the
  // tables of the application.
  for (const char* name : {"Kunden", "AllTypes", "X$File", "X$Field", "X$Index", "X$FieldExt"}) {
    SCOPED_TRACE(name);
    TBTRVTable defined;
    // The expected side is built straight from the schema and never passes through the dictionary
    // files.
    DefineTable(Schema(name), defined);
    std::string path;
    auto read = Read(db, name, &path);
    EXPECT_EQ(path, Dir() + Schema(name).location);
    // Offsets are taken as the dictionary gives them and not computed from the sizes, which keeps
    // gaps between fields.
    EXPECT_EQ(read->Offsets(), TFieldOffsets::foManual);
    ExpectSameFields(read->BTRVFields(), defined.BTRVFields());
    ExpectSameKeys(read->IndexDefs(), defined.IndexDefs());
  }
}

// The long-text table lists its note's length word (T_Len) as a field of its own: the dictionary
// gives both as listed (the record-access kit reads them so), and a table of the layer opened by
// its dictionary name takes the word as the note's first bytes, as the schema defines the table.
TEST_F(BTRVDictionaryTest, LengthWordBeforeANoteJoinsItInTablesOfTheLayer) {
  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  Connect(db);
  auto read = Read(db, "LTX_Neu_Table");
  ASSERT_NE(read->BTRVFields().FindField("T_Len"), nullptr);
  // As listed, the two-byte word lies at 142 and the text behind it at 144. After joining below,
  // the word is gone as a field and the text starts at 142.
  EXPECT_EQ(read->BTRVFields().FindField("Text")->Offset(), 144);

  TBTRVTable defined;
  DefineTable(Schema("LTX_Neu_Table"), defined);
  // Called by hand, because StructFromDDF leaves the two fields apart.
  JoinLongFieldLengthWords(read->BTRVFields());
  ExpectSameFields(read->BTRVFields(), defined.BTRVFields());
  EXPECT_EQ(read->BTRVFields().FindField("T_Len"), nullptr);
  EXPECT_EQ(read->BTRVFields().FindField("Text")->Offset(), 142);

  // A 2-byte integer that is not right before the note stays a field.
  TBTRVFields fields;
  // Len covers bytes 0 and 1, but Memo starts at 4. Only a word ending exactly where the note
  // begins may be joined, so all three fields stay.
  fields.Add("Len", TBTRVDataType::btSmallInt)->SetOffset(0);
  fields.Add("Gap", TBTRVDataType::btString, 2)->SetOffset(2);
  fields.Add("Memo", TBTRVDataType::btNOTE, 100)->SetOffset(4);
  JoinLongFieldLengthWords(fields);
  EXPECT_EQ(fields.Count(), 3);
}

TEST_F(BTRVDictionaryTest, RealWithoutTheExtensionIsASixByteString) {
  AddSchema(kKunden);
  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  // The same files read without the extension: FIELD.DDF lists the field as a string of 6 bytes,
  // and only FIELDEXT.DDF knows it as a real.
  Connect(db, false);
  auto read = Read(db, "Kunden");
  const TBTRVField* umsatz = read->BTRVFields().FindField("Umsatz");
  ASSERT_NE(umsatz, nullptr);
  EXPECT_EQ(umsatz->DataType(), DT::btString);
  EXPECT_EQ(umsatz->Size(), 6);
}

TEST_F(BTRVDictionaryTest, LocationRelativeOrAbsolute) {
  // A location is absolute if it starts with a drive, a double backslash or a slash, and is then
  // returned unchanged. Otherwise the dictionary's directory is put in front. Backslashes inside
  // the location are not converted.
  const std::pair<std::string, std::string> cases[] = {
      {"KUNDEN.DAT", Dir() + "KUNDEN.DAT"},
      {"DATEN\\KUNDEN.DAT", Dir() + "DATEN\\KUNDEN.DAT"},
      {"C:\\DATEN\\KUNDEN.DAT", "C:\\DATEN\\KUNDEN.DAT"},
      {"\\\\server\\daten\\K.DAT", "\\\\server\\daten\\K.DAT"},
      {"/srv/daten/KUNDEN.DAT", "/srv/daten/KUNDEN.DAT"},
  };
  // One table per case, T0 to T4, each with a single field.
  for (size_t i = 0; i < std::size(cases); ++i)
    AddSchema("table T" + std::to_string(i) + "\nfile " + cases[i].first +
              "\nfield Nr integer 0 4\n");
  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  Connect(db);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string path;
    Read(db, "t" + std::to_string(i), &path);  // the name without regard to case
    EXPECT_EQ(path, cases[i].second) << cases[i].first;
  }
}

TEST_F(BTRVDictionaryTest, DictionaryTypes) {
  struct Case {
    int type, size, flags;
    std::optional<DT> expected;
  };
  // Type, size and flags against the expected result. For several types the size decides: type 1
  // gives an integer type for 1, 2, 4 or 8 bytes but a zero-terminated string for 3. For type 21
  // the flag 0x1000 separates BLOB from memo. A known type with an odd size still gets a type;
  // only an unknown type number is refused.
  const Case cases[] = {
      {0, 10, 0, DT::btString},    {1, 1, 0, DT::btTinyInt},       {1, 2, 0, DT::btSmallInt},
      {1, 4, 0, DT::btInteger},    {1, 8, 0, DT::btInt64},         {1, 3, 0, DT::btZString},
      {2, 4, 0, DT::btSingle},     {2, 8, 0, DT::btDouble},        {2, 6, 0, DT::btZString},
      {3, 4, 0, DT::btDate},       {4, 4, 0, DT::btTime},          {5, 6, 0, DT::btBCD},
      {6, 8, 0, DT::btBCD},        {7, 1, 0, DT::btSmallBool},     {7, 2, 0, DT::btLongBool},
      {7, 4, 0, DT::btZString},    {10, 20, 0, DT::btLString},     {11, 20, 0, DT::btZString},
      {12, 100, 0, DT::btNOTE},    {13, 100, 0, DT::btLVAR},       {14, 1, 0, DT::btByte},
      {14, 2, 0, DT::btWord},      {14, 4, 0, DT::btCardinal},     {14, 8, 0, DT::btInt64},
      {14, 3, 0, DT::btZString},   {15, 2, 0, DT::btAutoIncSmall}, {15, 4, 0, DT::btAutoInc},
      {16, 1, 0, DT::btBit},       {19, 8, 0, DT::btCurrency},     {20, 8, 0, DT::btTimeStamp},
      {21, 8, 0x1000, DT::btBLOB}, {21, 8, 0, DT::btMemo},         {255, 6, 0, DT::btReal48},
      {8, 4, 0, std::nullopt},     {9, 4, 0, std::nullopt},        {17, 4, 0, std::nullopt},
      {18, 4, 0, std::nullopt},    {227, 4, 0, std::nullopt},      {-1, 4, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    DT type = DT::btByte;
    const bool known = DDFTypeToBTRVType(c.type, c.size, c.flags, &type);
    EXPECT_EQ(known, c.expected.has_value()) << c.type << "/" << c.size;
    // The expected value may be read only if there is one. A case where just one side knows the
    // type has already been reported above.
    if (known && c.expected) {
      EXPECT_EQ(type, *c.expected) << c.type << "/" << c.size;
    }
  }
}

TEST_F(BTRVDictionaryTest, UnknownTypesAreRefusedWithTheirField) {
  for (int type : {8, 9, 17, 18}) {
    SCOPED_TRACE(type);
    // The probe is always table 900, so adding it again to the same files would give two tables
    // with one id. Each round starts from newly written files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteDictionaryFiles();
    // The first field is valid and the second is not, so the message has to name the field at
    // fault and not simply the first one.
    AddProbe({{500, "Nr", 1, 0, 4}, {501, "Rabatt", type, 4, 4}});
    TBTRVDatabase db("DB");
    Connect(db);
    TBTRVTable probe;
    probe.SetTableName("Probe");
    EXPECT_EQ(MessageOf([&] { db.StructFromDDF(probe); }),
              "\r\nUnknown data type.\r\nField name   :Rabatt\r\nDDF data type:" +
                  std::to_string(type) + "\r\nDDF data size:4");
  }
  // The type FIELDEXT.DDF gives is the one checked.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  WriteDictionaryFiles();
  // FIELD.DDF says type 0, a valid string, and FIELDEXT.DDF says 9. The message shows 9, so the
  // extension's type replaces the other before the check, while the size stays 6.
  AddProbe({{500, "Wert", 0, 0, 6}}, {}, std::pair{500, 9});
  TBTRVDatabase db("DB");
  Connect(db);
  TBTRVTable probe;
  probe.SetTableName("Probe");
  EXPECT_EQ(MessageOf([&] { db.StructFromDDF(probe); }),
            "\r\nUnknown data type.\r\nField name   :Wert\r\nDDF data type:9\r\nDDF data size:6");
}

TEST_F(BTRVDictionaryTest, KeyNameRecordsNameTheirKeys) {
  WriteDictionaryFiles();
  // Key 2 named by a type-255 record whose offset is the key number; keys 0 and 1 unnamed; a
  // type-227 record is skipped; a segment over a field id that does not exist has no field.
  AddProbe({{500, "Nr", 1, 0, 4},
            {501, "Kunde", 1, 4, 4},
            {502, "KundenNr", 255, 2, 0},
            {503, "Alt", 227, 8, 2}},
           {{0, 500}, {1, 501}, {1, 500}, {2, 501}, {3, 999}});
  TBTRVDatabase db("DB");
  Connect(db);
  auto probe = Read(db, "Probe");
  // Four records but two fields: the record that names a key and the skipped one must not turn
  // into fields.
  ASSERT_EQ(probe->BTRVFields().Count(), 2);
  const TBTRVIndexes& keys = probe->IndexDefs();
  ASSERT_EQ(keys.Count(), 4);
  // A key without a naming record takes its number as its name.
  EXPECT_EQ(keys[0].Name(), "0");
  EXPECT_EQ(keys[1].Name(), "1");
  // The segments follow their part numbers and not the field ids: 501 was written as part 0 and
  // 500 as part 1.
  EXPECT_EQ(keys[1].Fields(), "Kunde;Nr");
  EXPECT_EQ(keys[2].Name(), "KundenNr");
  EXPECT_EQ(keys[2].Number(), 2);
  EXPECT_EQ(keys.IndexNames(2), "KundenNr");
  // The segment is kept with an empty field name instead of being dropped, so key 3 still exists
  // and the count stays at four.
  EXPECT_EQ(keys[3].Segments()[0].Field(), "");
}

TEST_F(BTRVDictionaryTest, NonsenseRecordsEndInErrors) {
  WriteDictionaryFiles();
  // Two keys given one name.
  AddProbe({{500, "Nr", 1, 0, 4}, {501, "Doppelt", 255, 0, 0}, {502, "Doppelt", 255, 1, 0}},
           {{0, 500}, {1, 500}});
  TBTRVDatabase db("DB");
  Connect(db);
  TBTRVTable probe;
  probe.SetName("Probe");
  probe.SetTableName("Probe");
  // The offsets 0 and 1 of the two naming records give keys 0 and 1 the same name, and adding the
  // second key is refused.
  EXPECT_EQ(MessageOf([&] { db.StructFromDDF(probe); }),
            "Probe: Index with name Doppelt already exists.(Probe).");
}

TEST_F(BTRVDictionaryTest, SizesOutsideTheirTypesAreCorrectedAndShown) {
  WriteDictionaryFiles();
  AddProbe({{500, "Text", 0, 0, 30000}, {501, "Negativ", 11, 0, -5}});
  std::vector<std::string> shown;
  // Installed before connecting, so a message shown while the dictionary opens would be counted
  // too.
  BTRVMessageHook = [&](TBTRVMessageKind, const std::string&, const std::string& text) {
    shown.push_back(text);
  };
  TBTRVDatabase db("DB");
  Connect(db);
  auto probe = Read(db, "Probe");
  // 30000 is cut to 255 and -5 is raised to 1. Each correction shows one message and the reading
  // goes on.
  EXPECT_EQ(probe->BTRVFields()[0].Size(), 255);
  EXPECT_EQ(probe->BTRVFields()[1].Size(), 1);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(BTRVDictionaryTest, MissingTableIsReported) {
  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  Connect(db);
  TBTRVTable table;
  table.SetTableName("Nirgends");
  try {
    db.StructFromDDF(table);
    FAIL() << "nothing raised";
  } catch (const EBTRVException&) {
    FAIL() << "the platform's base exception, not the layer's";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't find record for Nirgends in File.ddf.");
  }
}

TEST_F(BTRVDictionaryTest, TableOpensByItsDictionaryName) {
  AddSchema(kKunden);
  WriteDictionaryFiles();
  // The dictionary only describes the table; the data file itself has to be created, from the same
  // schema.
  CreateDataFile(Schema("Kunden"), Dir() + "KUNDEN.DAT");
  TBTRVDatabase db("DB");
  Connect(db);

  TBTRVTable table;
  table.SetName("Kunden");
  table.SetDatabase(&db);
  table.SetStructFromDDF(true);
  // Written in another case than in the dictionary, which must still find it. No file name is set:
  // it comes from the dictionary, as does the key that belongs to the index name.
  table.SetTableName("KUNDEN");
  table.SetIndexName("NameOrt");
  table.Open();
  EXPECT_EQ(table.FileName(), Dir() + "KUNDEN.DAT");
  EXPECT_EQ(table.KeyNumber(), 1);
  // The rows are in order neither by number nor by name, so a sorted result can only come from the
  // key in use.
  const std::pair<int, const char*> rows[] = {{2, "Zeller"}, {1, "Adler"}, {3, "Meier"}};
  for (const auto& [nr, name] : rows) {
    table.Append();
    table.FieldByName("KdNr")->SetAsInteger(nr);
    table.FieldByName("Name")->SetAsString(name);
    table.FieldByName("Umsatz")->SetAsFloat(nr * 100.25);
    table.FieldByName("Gesperrt")->SetAsBoolean(nr == 3);
    table.Post();
  }
  std::vector<std::string> byName;
  for (table.First(); !table.Eof(); table.Next())
    byName.push_back(table.FieldByName("Name")->AsString());
  EXPECT_EQ(byName, (std::vector<std::string>{"Adler", "Meier", "Zeller"}));

  // Changing the index on the open table switches the order: the first record is now number 1 with
  // 1 * 100.25, and the last is number 3, the only one with Gesperrt set.
  table.SetIndexName("KundenNr");
  table.First();
  EXPECT_EQ(table.FieldByName("KdNr")->AsInteger(), 1);
  EXPECT_DOUBLE_EQ(table.FieldByName("Umsatz")->AsFloat(), 100.25);
  table.Last();
  EXPECT_TRUE(table.FieldByName("Gesperrt")->AsBoolean());
  // The field was never assigned, and as a truenull field it reads back as null, not as an empty
  // text.
  EXPECT_TRUE(table.FieldByName("Notiz")->IsNull());
  table.Close();

  // The dictionary tables are closed with the others when the client changes, and still serve.
  db.SetClientID(7);
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
}

TEST_F(BTRVDictionaryTest, TablesWithoutAUsableDictionary) {
  AddSchema(kKunden);
  WriteDictionaryFiles();
  TBTRVTable table;
  table.SetStructFromDDF(true);
  table.SetTableName("Kunden");
  TBTRVDatabase db("DB");
  table.SetDatabase(&db);
  // Connected to a directory without the dictionary, and not connected at all.
  db.SetDatabaseName((dir_ / "leer").string());
  db.SetConnected(true);
  EXPECT_EQ(MessageOf([&] { table.Open(); }),
            ": Can't determine TableName from a database that does not exists(Kunden).");
  db.SetConnected(false);
  EXPECT_EQ(MessageOf([&] { table.Open(); }),
            ": Can't init fields from DDF if database is not assigned(Kunden).");
  // Now the directory is right, but the database is still disconnected. Opening a table does not
  // connect it, so the database reports its dictionary as not open.
  db.SetDatabaseName(dir_.string());
  EXPECT_EQ(MessageOf([&] { table.Open(); }), "DB: dictionary not open(" + Dir() + ").");
}

TEST_F(BTRVDictionaryTest, OwnerName) {
  EXPECT_EQ(TBTRVDatabase("A").DDFOwner(), ".QT..ZR.");
  setenv("WERKORA_DDF_OWNER", "ENVOWNER", 1);
  EXPECT_EQ(TBTRVDatabase("B").DDFOwner(), "ENVOWNER");
  EXPECT_EQ(TBTRVDatabase::DefaultDDFOwner(), "ENVOWNER");
  // Must be removed before the database below is created: that one has to start with the default
  // owner name for the opening to fail, and later tests in the process expect the default as well.
  unsetenv("WERKORA_DDF_OWNER");

  WriteDictionaryFiles();
  TBTRVDatabase db("DB");
  db.SetDatabaseName(dir_.string());
  // The dictionary files open only with the owner name they were written with.
  EXPECT_NE(MessageOf([&] { db.SetConnected(true); }).find("Status: 51"), std::string::npos);
  // A failed opening leaves the database connected, only without a dictionary. Setting Connected
  // to true again would be no change and do nothing, so the retry with the right owner name calls
  // OpenDictionary directly.
  EXPECT_TRUE(db.Connected());
  EXPECT_FALSE(db.DictionaryOpen());
  db.SetDDFOwner(kOwner);
  db.OpenDictionary();
  EXPECT_TRUE(db.DictionaryOpen());
}

TEST_F(BTRVDictionaryTest, ExtensionFileIsOptional) {
  WriteDictionaryFiles();
  fs::remove(dir_ / "FIELDEXT.DDF");
  TBTRVDatabase db("DB");
  Connect(db, true);
  // The extension was asked for, but its file is gone: the property turns off and XFieldExt is
  // null, while the other dictionary tables are there.
  EXPECT_FALSE(db.UseExtFieldTypes());
  EXPECT_EQ(db.XFieldExt(), nullptr);
  EXPECT_NE(db.XFile(), nullptr);
}

// The layouts the layer reads the dictionary with are those of the dictionary's own schemas.
TEST_F(BTRVDictionaryTest, BuiltInLayoutsMatchTheDictionarySchemas) {
  const std::pair<TDDFKind, const char*> kinds[] = {
      {dkFile, "X$File"}, {dkField, "X$Field"}, {dkIndex, "X$Index"}, {dkFieldExt, "X$FieldExt"}};
  for (const auto& [kind, name] : kinds) {
    SCOPED_TRACE(name);
    std::unique_ptr<TBTRVTable> builtIn;
    // Only the layout and the path are built here; nothing is opened, so the directory need not
    // exist.
    OpenDDFTable(kind, builtIn, "/data/", dvPSQLv2000);
    EXPECT_EQ(builtIn->TableName(), std::string("/data/") + DDFFileName(kind));
    builtIn->SetOffsets(TFieldOffsets::foManual);
    builtIn->SetOffsets(TFieldOffsets::foAuto);  // places the fields one behind the other
    TBTRVTable defined;
    DefineTable(Schema(name), defined);
    // The file's key 3 of FIELD.DDF allows duplicates: keys are named as their fields.
    if (kind == dkField) {
      // The built-in key lacks the duplicates flag that the schema gives it. It is added to every
      // segment here, because ExpectSameKeys compares the flags bit by bit and would otherwise
      // report a difference.
      TBTRVSegments& segments = builtIn->IndexDefs()[3].Segments();
      for (int s = 0; s < segments.Count(); ++s)
        segments[s].SetFlags(segments[s].Flags().With(TBTIIndexFlag::Duplicates));
    }
    ExpectSameFields(builtIn->BTRVFields(), defined.BTRVFields());
    ExpectSameKeys(builtIn->IndexDefs(), defined.IndexDefs());
  }
  std::unique_ptr<TBTRVTable> old;
  // For the older dictionary version the layout of the file table has four fields and no
  // Xf$Reserved.
  OpenDDFTable(dkFile, old, "/data/", dvSSQLv301);
  EXPECT_EQ(old->BTRVFields().Count(), 4);
  EXPECT_EQ(old->BTRVFields().FindField("Xf$Reserved"), nullptr);
}

}  // namespace
