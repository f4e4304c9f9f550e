// A table through the real record engine (libWBTRV32.so next to the test binary): creation with a
// forced and an analysed page size, a thousand records written through fields (texts with umlauts
// in code page 850, a 6-byte real, a date, a TrueNull field), walks in key and physical order,
// edit, delete, the record count, a second table on the same file, and the values after reopening.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
namespace op = btrieve::op;
using T = TBTRVDataType;

struct Expected {
  std::string name;
  double price;
  int64_t day;
  bool qtyNull;
  int qty;
};

Expected ExpectedFor(int nr) {
  return {"Müller & Söhne " + std::to_string(nr), nr * 1.5, 45000 + nr, nr % 3 == 0, nr % 100};
}

class BTRVTableEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_ = fs::temp_directory_path() /
           ("btrv_table_engine_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The table definition of the tests' files.
  void Define(TBTRVTable& table, const std::string& file) {
    table.SetName("Articles");
    table.SetTableName((dir_ / file).string());
    table.SetConvertStrings(TConvertStrings::csConvertOEM);
    TBTRVFields& f = table.BTRVFields();
    f.Add("Nr", T::btInteger);
    f.Add("Name", T::btString, 30);
    f.Add("Price", T::btReal48);
    f.Add("Day", T::btDate);
    f.Add("Qty", T::btSmallInt)->SetTrueNull(true);
    table.IndexDefs().Add("ByNr", 0, {TBTIIndexFlag::BExtended}, "Nr", 0, 0);
  }

  // The page size the engine reports for the file.
  static uint16_t PageSizeOf(const std::string& path) {
    std::array<uint8_t, 128> block{};
    std::array<uint8_t, 256> key{};
    std::memcpy(key.data(), path.data(), path.size());
    uint8_t owner = 0;
    uint16_t length = 1;
    if (BTRV(op::kOpen, block.data(), &owner, length, key.data(), 0) != 0) return 0;
    std::array<uint8_t, 1920> stat{};
    length = uint16_t(stat.size());
    BTRV(op::kStat, block.data(), stat.data(), length, key.data(), -1);
    length = 0;
    BTRV(op::kClose, block.data(), &owner, length, key.data(), 0);
    return uint16_t(stat[2] | stat[3] << 8);
  }

  static std::vector<int> Walk(TBTRVTable& table) {
    std::vector<int> order;
    for (table.First(); !table.Eof(); table.Next())
      order.push_back(table.FieldByName("Nr")->AsInteger());
    return order;
  }

  fs::path dir_;
};

TEST_F(BTRVTableEngine, CreationWithForcedAndAnalysedPageSize) {
  TBTRVTable forced;
  Define(forced, "FORCED.BTR");
  forced.SetForcePageSize(true);
  forced.SetPageSize(2048);
  EXPECT_TRUE(forced.CreateTable());
  EXPECT_EQ(PageSizeOf(forced.TableName()), 2048);

  TBTRVTable analysed;
  Define(analysed, "ANALYSED.BTR");
  const uint16_t chosen = analysed.AnalyzeRecord(false).PageSize;
  EXPECT_TRUE(analysed.CreateTable());
  EXPECT_EQ(PageSizeOf(analysed.TableName()), chosen);
}

TEST_F(BTRVTableEngine, RoundTripOfAThousandRecords) {
  TBTRVTable table;
  Define(table, "ARTIKEL.BTR");
  ASSERT_TRUE(table.CreateTable());
  table.SetIndexName("ByNr");
  table.Open();
  EXPECT_EQ(table.KeyNumber(), 0);

  std::vector<int> inserted;
  for (int i = 0; i < 1000; ++i) {
    const int nr = (i * 7919) % 1000 + 1;  // every number once, not in order
    const Expected e = ExpectedFor(nr);
    table.Append();
    table.FieldByName("Nr")->SetAsInteger(nr);
    table.FieldByName("Name")->SetAsString(e.name);
    table.FieldByName("Price")->SetAsFloat(e.price);
    table.FieldByName("Day")->SetValue(TFieldValue{e.day});
    if (!e.qtyNull) table.FieldByName("Qty")->SetAsInteger(e.qty);
    table.Post();
    inserted.push_back(nr);
  }
  EXPECT_EQ(table.RecordCount(), 1000);

  std::vector<int> ascending(1000);
  for (int i = 0; i < 1000; ++i) ascending[size_t(i)] = i + 1;
  EXPECT_EQ(Walk(table), ascending);
  table.SetIndexName("");
  EXPECT_EQ(Walk(table), inserted);  // physical order: as written

  // A second table on the same file follows the changes of the first.
  TBTRVTable other;
  Define(other, "ARTIKEL.BTR");
  other.SetIndexName("ByNr");
  other.Open();

  table.SetIndexName("ByNr");
  table.First();
  table.MoveBy(499);
  ASSERT_EQ(table.FieldByName("Nr")->AsInteger(), 500);
  table.Edit();
  table.FieldByName("Name")->SetAsString("Geänderter Eintrag");
  table.FieldByName("Qty")->Clear();
  table.Post();
  for (int deleted = 0; deleted < 10; ++deleted) {
    table.First();
    table.Delete();
  }
  EXPECT_EQ(table.RecordCount(), 990);
  EXPECT_EQ(table.FieldByName("Nr")->AsInteger(), 11);

  other.First();
  EXPECT_EQ(other.FieldByName("Nr")->AsInteger(), 11);
  other.MoveBy(489);
  EXPECT_EQ(other.FieldByName("Name")->AsString(), "Geänderter Eintrag");
  table.Close();
  other.Close();

  // The file is never replaced: creating it again leaves the records.
  EXPECT_FALSE(table.CreateTable());
  EXPECT_EQ(table.Status(), btrieve::status::kFileAlreadyExists);

  table.SetIndexName("ByNr");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 990);
  int seen = 0;
  for (table.First(); !table.Eof(); table.Next(), ++seen) {
    const int nr = table.FieldByName("Nr")->AsInteger();
    SCOPED_TRACE(nr);
    Expected e = ExpectedFor(nr);
    if (nr == 500) {
      e.name = "Geänderter Eintrag";
      e.qtyNull = true;
    }
    EXPECT_EQ(table.FieldByName("Name")->AsString(), e.name);
    EXPECT_EQ(table.FieldByName("Price")->AsFloat(), e.price);
    EXPECT_EQ(table.FieldByName("Day")->Value(), TFieldValue{e.day});
    EXPECT_EQ(table.FieldByName("Qty")->IsNull(), e.qtyNull);
    if (!e.qtyNull) {
      EXPECT_EQ(table.FieldByName("Qty")->AsInteger(), e.qty);
    }
  }
  EXPECT_EQ(seen, 990);
  table.Close();

  // The texts are stored in code page 850: read without conversion, "ü" is byte 0x81.
  TBTRVTable raw;
  Define(raw, "ARTIKEL.BTR");
  raw.SetConvertStrings(TConvertStrings::csNoConvert);
  raw.Open();
  EXPECT_EQ(raw.FieldByName("Name")->AsString().substr(0, 3), "M\xC2\x81");
}

}  // namespace
