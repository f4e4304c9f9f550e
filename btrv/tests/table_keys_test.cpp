// Key search, ranges, Locate and Lookup. The key buffers a seek sends (fill by direction, the
// stored forms of the values, the lock bias) over the recording engine; what the seeks, the
// ranges of a master/detail link (with and without KeyExclusive, string keys in the engine's own
// order under the case flag and a collating sequence, segments without an extended type as
// strings), Locate and Lookup find, and what key editing through the fields gives, over the real
// engine.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;
using F = TBTIIndexFlag;
namespace kt = btrieve::keytype;
namespace kf = btrieve::keyflag;

// ---------------------------------------------------------------- key buffers (recording engine)

class BTRVTableKeyBuffers : public FakeEngineTest {
 protected:
  // Nr (integer), Name (string 10), Day (date), Amount (6-byte real): 24 bytes. Key 0: Nr, Name
  // descending, Day; key 1: Amount.
  std::unique_ptr<ProbeTable> KeyTable() {
    engine_.stat = StatAnswer(
        24, 0,
        {{{1, 4, kt::kInteger}, {5, 10, kt::kString, kf::kDescending}, {15, 4, kt::kDate}},
         {{19, 6, kt::kReal48}}});
    auto table = std::make_unique<ProbeTable>();
    table->SetName("T1");
    table->SetTableName(path_);
    table->BTRVFields().Add("Nr", T::btInteger);
    table->BTRVFields().Add("Name", T::btString, 10);
    table->BTRVFields().Add("Day", T::btDate);
    table->BTRVFields().Add("Amount", T::btReal48);
    table->SetIndexName("0");
    table->Open();
    return table;
  }
};

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

std::string Repeat(char c, size_t n) {
  return std::string(n, c);
}

TEST_F(BTRVTableKeyBuffers, FillsBySegmentDirectionAndOperation) {
  const std::string nr7 = Bytes({7, 0, 0, 0});
  const std::string none4 = Repeat('\0', 4);
  // 15 March 2024: day, month, year; as an integer the stored date itself, as a date-time its
  // day number.
  const int64_t packed = 2024 * 65536 + 3 * 256 + 15;
  int64_t day = 0;
  ASSERT_TRUE(dbconvert::EncodeDayNumber(2024, 3, 15, &day));
  struct Case {
    const char* name;
    std::vector<TFieldValue> values;
    uint16_t operation;  // 0: FindKey, 1: FindNearest, else FillKeyBuffer with it
    TLockFlags locks;
    uint16_t sent;
    std::string key;  // 18 bytes
  } cases[] = {
      {"Get Equal, one value", {int64_t{7}}, 0, 0, 5, nr7 + Repeat('\xFF', 10) + none4},
      {"Get Greater or Equal", {int64_t{7}}, 1, 0, 9, nr7 + Repeat('\xFF', 10) + none4},
      {"with a single lock", {int64_t{7}}, 1, tfSingleLock, 209, nr7 + Repeat('\xFF', 10) + none4},
      {"Get Less or Equal reverses the fill",
       {int64_t{7}},
       11,
       0,
       0,
       nr7 + Repeat('\0', 10) + Repeat('\xFF', 4)},
      {"Get Less reverses the fill",
       {int64_t{7}},
       10,
       0,
       0,
       nr7 + Repeat('\0', 10) + Repeat('\xFF', 4)},
      {"a text is blank padded",
       {int64_t{7}, std::string("Ab")},
       0,
       0,
       5,
       nr7 + "Ab" + Repeat(' ', 8) + none4},
      {"an integer date is the stored date",
       {int64_t{7}, std::string("Ab"), packed},
       0,
       0,
       5,
       nr7 + "Ab" + Repeat(' ', 8) + Bytes({15, 3, 0xE8, 7})},
      {"a date-time date in its stored form",
       {int64_t{7}, std::string("Ab"), double(day)},
       0,
       0,
       5,
       nr7 + "Ab" + Repeat(' ', 8) + Bytes({15, 3, 0xE8, 7})},
      {"a number as text",
       {std::string("12")},
       0,
       0,
       5,
       Bytes({12, 0, 0, 0}) + Repeat('\xFF', 10) + none4},
      {"a text that is no number leaves the fill",
       {std::string("12a")},
       0,
       0,
       5,
       none4 + Repeat('\xFF', 10) + none4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.records.clear();
    auto table = KeyTable();
    table->SetLockFlags(c.locks);
    engine_.calls.clear();
    TBTRVKeyBuffer key{};
    if (c.operation == 0) {
      EXPECT_FALSE(table->FindKey(c.values));
    } else if (c.operation == 1) {
      EXPECT_FALSE(table->FindNearest(c.values));
    } else {
      table->FillKeyBuffer(key, c.values, c.operation, int(c.values.size()) - 1);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(key.data()), 18), c.key);
      continue;
    }
    const EngineCall* seek = engine_.Last(c.sent);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->key, 0);
    EXPECT_EQ(seek->keyIn.substr(0, 18), c.key);
  }
}

TEST_F(BTRVTableKeyBuffers, SeeksWithoutAKeyForm) {
  auto table = KeyTable();
  table->SetIndexName("1");
  EXPECT_EQ(MessageOf([&] { table->FindKey({1.5}); }),
            Message("FillKeyBuffer on unsupported data type btReal48"));
  table->SetIndexName("");
  EXPECT_EQ(MessageOf([&] { table->FindNearest({int64_t{1}}); }),
            Message("IndexName not assigned"));
}

// ---------------------------------------------------------------- the real engine

// Orders: Cust, Nr, Name, City. Keys ByCust (Cust, Nr), ByCustDesc (Cust, Name descending),
// ByName (Name, case-insensitive, duplicates).
struct Order {
  int cust, nr;
  const char* name;
  const char* city;
};
const Order kOrders[] = {
    {2, 2, "Dora", "Bonn"},   {1, 3, "Berta", "Bremen"}, {3, 5, "Anton", "Bochum"},
    {1, 1, "Anna", "Berlin"}, {2, 3, "Emil", "Celle"},   {1, 2, "Anton", "Bonn"},
    {2, 1, "Carl", "Aachen"},
};

class BTRVTableKeys : public RealEngineTest {
 protected:
  void DefineOrders(TBTRVTable& table) {
    table.SetName("Orders");
    table.SetTableName(PathOf("ORDERS.BTR"));
    TBTRVFields& f = table.BTRVFields();
    f.Add("Cust", T::btInteger);
    f.Add("Nr", T::btInteger);
    f.Add("Name", T::btString, 10);
    f.Add("City", T::btString, 10);
    TBTRVIndexes& x = table.IndexDefs();
    x.Add("ByCust", 0, {F::BExtended, F::Segmented}, "Cust", 0, 0);
    x.Add("ByCust", 0, {F::BExtended}, "Nr", 0, 0);
    x.Add("ByCustDesc", 1, {F::BExtended, F::Segmented, F::Duplicates}, "Cust", 0, 0);
    x.Add("ByCustDesc", 1, {F::BExtended, F::Descending, F::Duplicates}, "Name", 0, 0);
    x.Add("ByName", 2, {F::BExtended, F::CaseInsensitive, F::Duplicates}, "Name", 0, 0);
  }

  void MakeOrders() {
    TBTRVTable table;
    DefineOrders(table);
    ASSERT_TRUE(table.CreateTable());
    table.Open();
    for (const Order& o : kOrders) {
      table.Append();
      table.FieldByName("Cust")->SetAsInteger(o.cust);
      table.FieldByName("Nr")->SetAsInteger(o.nr);
      table.FieldByName("Name")->SetAsString(o.name);
      table.FieldByName("City")->SetAsString(o.city);
      table.Post();
    }
  }

  static std::pair<int, int> At(TBTRVTable& t) {
    return {t.FieldByName("Cust")->AsInteger(), t.FieldByName("Nr")->AsInteger()};
  }
  static std::vector<std::pair<int, int>> Forward(TBTRVTable& t) {
    std::vector<std::pair<int, int>> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(At(t));
    return seen;
  }
  static std::vector<std::pair<int, int>> Backward(TBTRVTable& t) {
    std::vector<std::pair<int, int>> seen;
    for (t.Last(); !t.Bof(); t.Prior()) seen.insert(seen.begin(), At(t));
    return seen;
  }
};

TEST_F(BTRVTableKeys, FindKeyAndFindNearest) {
  MakeOrders();
  using P = std::pair<int, int>;
  struct Case {
    const char* name;
    const char* index;
    bool nearest;
    std::vector<TFieldValue> values;
    bool found;
    P at;  // afterwards; (3, 5) is where each case starts
  } cases[] = {
      {"every segment", "ByCust", false, {int64_t{2}, int64_t{2}}, true, {2, 2}},
      {"the rest filled with 0 finds no equal key", "ByCust", false, {int64_t{2}}, false, {3, 5}},
      {"the first of the group", "ByCust", true, {int64_t{2}}, true, {2, 1}},
      {"a number as text", "ByCust", true, {std::string("2")}, true, {2, 1}},
      {"no number: the segment keeps its fill", "ByCust", true, {std::string("12a")}, true, {1, 1}},
      {"a descending rest filled with 255", "ByCustDesc", true, {int64_t{2}}, true, {2, 3}},
      {"nothing above", "ByCust", true, {int64_t{4}}, false, {3, 5}},
      {"a case-insensitive key", "ByName", false, {std::string("carl")}, true, {2, 1}},
  };
  TBTRVTable table;
  DefineOrders(table);
  table.Open();
  int afterScroll = 0;
  table.AfterScroll = [&](TDataSet*) { ++afterScroll; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    table.SetIndexName("ByCust");
    table.FindKey({int64_t{3}, int64_t{5}});
    table.SetIndexName(c.index);
    ASSERT_EQ(At(table), P(3, 5));
    afterScroll = 0;
    const bool found = c.nearest ? table.FindNearest(c.values) : table.FindKey(c.values);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(At(table), c.at);
    EXPECT_EQ(afterScroll, c.found ? 1 : 0);
    // The table goes on from where it stands.
    if (c.found && std::string(c.index) == "ByCust" && c.at == P(2, 1)) {
      table.Next();
      EXPECT_EQ(At(table), P(2, 2));
    }
  }

  // A record the filter refuses is not found, and the table stays.
  table.SetIndexName("ByCust");
  table.First();
  table.OnFilterRecord = [](TDataSet* ds, bool& accept) {
    accept = ds->FieldByName("Cust")->AsInteger() != 2;
  };
  table.SetFilter("Cust >= 0");
  table.SetFiltered(true);
  EXPECT_FALSE(table.FindKey({int64_t{2}, int64_t{2}}));
  EXPECT_EQ(At(table), P(1, 1));
  EXPECT_TRUE(table.FindKey({int64_t{3}, int64_t{5}}));
}

TEST_F(BTRVTableKeys, MasterRangesWithAndWithoutKeyExclusive) {
  MakeOrders();
  TBTRVTable master;
  master.SetName("Customers");
  master.SetTableName(PathOf("CUST.BTR"));
  master.BTRVFields().Add("Cust", T::btInteger);
  master.IndexDefs().Add("ByCust", 0, {F::BExtended}, "Cust", 0, 0);
  ASSERT_TRUE(master.CreateTable());
  master.SetIndexName("ByCust");
  master.Open();
  for (int cust = 1; cust <= 4; ++cust) {
    master.Append();
    master.FieldByName("Cust")->SetAsInteger(cust);
    master.Post();
  }
  TDataSource source(&master);

  TBTRVTable detail;
  DefineOrders(detail);
  detail.SetIndexName("ByCust");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("Cust");
  detail.Open();

  using L = std::vector<std::pair<int, int>>;
  struct Case {
    int cust;
    bool exclusive;
    L records;
  } cases[] = {
      {2, false, {{2, 1}, {2, 2}, {2, 3}}},
      {3, false, {{3, 5}}},
      {1, false, {{1, 1}, {1, 2}, {1, 3}}},
      {4, false, {}},
      {2, true, {}},
      {3, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cust) + (c.exclusive ? " exclusive" : ""));
    detail.SetKeyExclusive(c.exclusive);
    ASSERT_TRUE(master.Locate("Cust", {int64_t{c.cust}}, {}));
    EXPECT_TRUE(detail.RangeActive());
    EXPECT_EQ(detail.IsEmpty(), c.records.empty());
    EXPECT_EQ(Forward(detail), c.records);
    EXPECT_EQ(Backward(detail), c.records);
  }
  // Without a master the table shows every record again.
  detail.SetKeyExclusive(false);
  detail.SetMasterSource(nullptr);
  EXPECT_FALSE(detail.RangeActive());
  EXPECT_EQ(Forward(detail).size(), std::size(kOrders));
}

// A master of names, a detail whose names are keyed case-insensitively (NameCI) and through a
// collating sequence that folds a-z and both u-umlauts onto U (NameACS).
TEST_F(BTRVTableKeys, StringRangesFollowTheEnginesOrder) {
  const std::string acsFile = PathOf("UMLAUT.ALT");
  {
    std::string acs(265, '\0');
    acs[0] = char(0xAC);
    acs.replace(1, 8, "UMLAUT  ");
    for (int i = 0; i < 256; ++i) acs[size_t(9 + i)] = char(i >= 'a' && i <= 'z' ? i - 32 : i);
    acs[9 + 0x81] = 'U';  // u-umlaut in code page 850
    acs[9 + 0x9A] = 'U';  // U-umlaut
    std::ofstream(acsFile, std::ios::binary) << acs;
  }
  auto define = [&](TBTRVTable& t, const std::string& file) {
    t.SetTableName(PathOf(file));
    t.SetConvertStrings(TConvertStrings::csConvertOEM);
    t.BTRVFields().Add("Id", T::btInteger);
    t.BTRVFields().Add("NameCI", T::btString, 10);
    t.BTRVFields().Add("NameACS", T::btString, 10);
    t.IndexDefs().Add("ById", 0, {F::BExtended}, "Id", 0, 0);
    t.IndexDefs().Add("CI", 1, {F::BExtended, F::CaseInsensitive, F::Duplicates}, "NameCI", 0, 0);
    t.IndexDefs().Add("ACS", 2, {F::BExtended, F::BAlternate, F::Duplicates}, "NameACS", 0, 0);
    t.ACS().Add(acsFile);
  };
  const char* const names[] = {"Mü", "MÜ", "Mu", "MU", "Mz"};
  auto fill = [&](TBTRVTable& t, int count) {
    ASSERT_TRUE(t.CreateTable());
    t.Open();
    for (int i = 0; i < count; ++i) {
      t.Append();
      t.FieldByName("Id")->SetAsInteger(i + 1);
      t.FieldByName("NameCI")->SetAsString(names[i]);
      t.FieldByName("NameACS")->SetAsString(names[i]);
      t.Post();
    }
  };
  TBTRVTable master;
  define(master, "MASTER.BTR");
  fill(master, 5);
  TBTRVTable detail;
  define(detail, "DETAIL.BTR");
  fill(detail, 5);
  detail.Close();
  TDataSource source(&master);
  detail.SetMasterSource(&source);

  auto ids = [](TBTRVTable& t) {
    std::vector<int> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.FieldByName("Id")->AsInteger());
    std::vector<int> back;
    for (t.Last(); !t.Bof(); t.Prior()) back.insert(back.begin(), t.FieldByName("Id")->AsInteger());
    EXPECT_EQ(seen, back);
    return seen;
  };
  struct Case {
    const char* index;
    int masterId;  // the master record whose name is the range
    std::vector<int> ids;
  } cases[] = {
      // ASCII letters fold, the umlauts stay apart: "Mü" is not "MÜ".
      {"CI", 1, {1}},
      {"CI", 2, {2}},
      {"CI", 3, {3, 4}},
      // The collating sequence makes u, U, ü and Ü one letter.
      {"ACS", 3, {1, 2, 3, 4}},
      {"ACS", 5, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + std::to_string(c.masterId));
    detail.Close();
    detail.SetIndexName(c.index);
    detail.SetMasterFields(std::string("Name") + c.index);
    ASSERT_TRUE(master.Locate("Id", {int64_t{c.masterId}}, {}));
    detail.Open();
    EXPECT_EQ(ids(detail), c.ids);
  }
}

// Segments without the extended type flag: the engine compares their bytes as a string, so an
// integer under the case flag takes 'A' and 'a' as one key and a float tells -0 from +0 by a byte.
// A range over them takes the records the engine takes as equal.
TEST_F(BTRVTableKeys, RangesCompareUntypedSegmentsAsTheEngine) {
  auto define = [&](TBTRVTable& t, const std::string& file) {
    t.SetTableName(PathOf(file));
    t.BTRVFields().Add("Id", T::btInteger);
    t.BTRVFields().Add("Code", T::btInteger);
    t.BTRVFields().Add("Amount", T::btDouble);
    t.IndexDefs().Add("ById", 0, {F::BExtended}, "Id", 0, 0);
    t.IndexDefs().Add("Code", 1, {F::CaseInsensitive, F::Duplicates}, "Code", 0, 0);
    t.IndexDefs().Add("Amount", 2, {F::Duplicates}, "Amount", 0, 0);
  };
  const std::pair<int, double> rows[] = {{'A', 0.0}, {'a', -0.0}, {'B', 1.0}};
  auto fill = [&](TBTRVTable& t) {
    ASSERT_TRUE(t.CreateTable());
    t.Open();
    for (size_t i = 0; i < std::size(rows); ++i) {
      t.Append();
      t.FieldByName("Id")->SetAsInteger(int(i) + 1);
      t.FieldByName("Code")->SetAsInteger(rows[i].first);
      t.FieldByName("Amount")->SetAsFloat(rows[i].second);
      t.Post();
    }
  };
  TBTRVTable master;
  define(master, "MASTER.BTR");
  fill(master);
  TBTRVTable detail;
  define(detail, "DETAIL.BTR");
  fill(detail);
  detail.Close();
  TDataSource source(&master);
  detail.SetMasterSource(&source);

  struct Case {
    const char* index;  // also the master field
    int masterId;
    std::vector<int> ids;
  } cases[] = {
      {"Code", 1, {1, 2}},
      {"Code", 2, {1, 2}},
      {"Amount", 1, {1}},
      {"Amount", 2, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " " + std::to_string(c.masterId));
    detail.Close();
    detail.SetIndexName(c.index);
    detail.SetMasterFields(c.index);
    ASSERT_TRUE(master.Locate("Id", {int64_t{c.masterId}}, {}));
    detail.Open();
    std::vector<int> forward, backward;
    for (detail.First(); !detail.Eof(); detail.Next())
      forward.push_back(detail.FieldByName("Id")->AsInteger());
    for (detail.Last(); !detail.Bof(); detail.Prior())
      backward.insert(backward.begin(), detail.FieldByName("Id")->AsInteger());
    EXPECT_EQ(forward, c.ids);
    EXPECT_EQ(backward, c.ids);
  }
}

// SetKey and EditKey give a key through the fields: they read and write the key record, the
// current record stays as it was, and nothing reaches the file.
TEST_F(BTRVTableKeys, KeyEditingReadsAndWritesTheKeyRecord) {
  MakeOrders();
  TBTRVTable table;
  DefineOrders(table);
  table.SetIndexName("ByCust");
  table.Open();
  ASSERT_TRUE(table.FindKey({int64_t{2}, int64_t{3}}));
  TField* cust = table.FieldByName("Cust");
  TField* name = table.FieldByName("Name");
  table.SetKey();
  EXPECT_EQ(table.State(), TDataSetState::dsSetKey);
  const int blankCust = cust->AsInteger();
  const std::string blankName = name->AsString();
  EXPECT_EQ(blankName, "");
  cust->SetAsInteger(9);
  name->SetAsString("Zora");
  EXPECT_EQ(cust->AsInteger(), 9);
  EXPECT_EQ(name->AsString(), "Zora");
  table.Post();
  EXPECT_EQ(table.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(At(table), std::make_pair(2, 3));
  EXPECT_EQ(name->AsString(), "Emil");

  table.EditKey();  // the key given before
  EXPECT_EQ(cust->AsInteger(), 9);
  EXPECT_EQ(name->AsString(), "Zora");
  table.Cancel();
  table.SetKey();  // an empty one
  EXPECT_EQ(cust->AsInteger(), blankCust);
  EXPECT_EQ(name->AsString(), blankName);
  table.Cancel();

  EXPECT_EQ(Forward(table).size(), std::size(kOrders));
  ASSERT_TRUE(table.FindKey({int64_t{2}, int64_t{3}}));
  EXPECT_EQ(name->AsString(), "Emil");
}

TEST_F(BTRVTableKeys, LocateByIndexOrByScan) {
  MakeOrders();
  TBTRVTable table;
  DefineOrders(table);
  table.SetIndexName("ByCust");
  table.Open();
  using P = std::pair<int, int>;
  const TLocateOptions none{};
  const TLocateOptions partial{TLocateOption::loPartialKey};
  const TLocateOptions noCase{TLocateOption::loCaseInsensitive};
  struct Case {
    const char* name;
    const char* fields;
    std::vector<TFieldValue> values;
    TLocateOptions options;
    bool found;
    P at;  // afterwards; (3, 5) is where each case starts
  } cases[] = {
      {"by the index of the fields", "Cust;Nr", {int64_t{2}, int64_t{3}}, none, true, {2, 3}},
      {"field names in any case", "cust; nr", {int64_t{2}, int64_t{3}}, none, true, {2, 3}},
      {"by index, nothing", "Cust;Nr", {int64_t{2}, int64_t{4}}, none, false, {3, 5}},
      {"by a case-insensitive index", "Name", {std::string("DORA")}, none, true, {2, 2}},
      {"a scan in the current order", "City", {std::string("Bonn")}, none, true, {1, 2}},
      {"a scan, case matters", "City", {std::string("bonn")}, none, false, {3, 5}},
      {"a scan ignoring case", "City", {std::string("bonn")}, noCase, true, {1, 2}},
      {"a scan for a beginning", "City", {std::string("Br")}, partial, true, {1, 3}},
      {"a beginning ignoring case",
       "City",
       {std::string("bO")},
       TLocateOptions{TLocateOption::loPartialKey, TLocateOption::loCaseInsensitive},
       true,
       {1, 2}},
      {"two fields no index has",
       "Cust;City",
       {int64_t{2}, std::string("Bonn")},
       none,
       true,
       {2, 2}},
      {"a scan finding nothing", "City", {std::string("Xanten")}, none, false, {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.FindKey({int64_t{3}, int64_t{5}}));
    EXPECT_EQ(table.Locate(c.fields, c.values, c.options), c.found);
    EXPECT_EQ(At(table), c.at);
    EXPECT_EQ(table.IndexName(), "ByCust");
  }
  // The table goes on in its own order from the record found by another index.
  ASSERT_TRUE(table.Locate("Name", {std::string("carl")}, {}));
  table.Next();
  EXPECT_EQ(At(table), P(2, 2));
}

TEST_F(BTRVTableKeys, LookupLeavesTheCursorWhereItWas) {
  MakeOrders();
  TBTRVTable table;
  DefineOrders(table);
  table.SetIndexName("ByCust");
  table.Open();
  using P = std::pair<int, int>;
  struct Case {
    const char* name;
    const char* fields;
    std::vector<TFieldValue> values;
    const char* results;
    std::vector<TFieldValue> answer;
  } cases[] = {
      {"by index",
       "Cust;Nr",
       {int64_t{2}, int64_t{3}},
       "Name;City",
       {std::string("Emil"), std::string("Celle")}},
      {"by scan", "City", {std::string("Aachen")}, "Cust;Nr", {int64_t{2}, int64_t{1}}},
      {"nothing by index", "Cust;Nr", {int64_t{9}, int64_t{9}}, "Name", {}},
      {"nothing by scan", "City", {std::string("Xanten")}, "Name", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(table.FindKey({int64_t{1}, int64_t{2}}));
    EXPECT_EQ(table.Lookup(c.fields, c.values, c.results), c.answer);
    EXPECT_EQ(At(table), P(1, 2));
    EXPECT_EQ(table.FieldByName("City")->AsString(), "Bonn");
    table.Next();
    EXPECT_EQ(At(table), P(1, 3));
  }
}

}  // namespace
