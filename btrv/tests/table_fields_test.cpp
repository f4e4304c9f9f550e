// Field values through the table: which buffer a read or write addresses in each state, TrueNull
// indicators, calculated fields in the dataset's calculated-field area, the record under a filter
// test, and writes outside the edit states.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;

using BTRVTableFields = FakeEngineTest;

TEST_F(BTRVTableFields, BrowseEditAndInsertAddressTheActiveRecord) {
  auto table = StandardTable();
  table->Open();
  TField* nr = table->FieldByName("Nr");
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_TRUE(nr->IsNull());  // no record, no buffer
  EXPECT_EQ(MessageOf([&] { nr->SetAsInteger(1); }), "T1: Dataset not in edit mode.");

  int changes = 0;
  // The handler hangs on Nr alone, so the writes to Name and Amount in the same record must leave
  // the count at 1.
  nr->OnChange = [&](TField*) { ++changes; };
  table->Append();
  nr->SetAsInteger(12);
  table->FieldByName("Name")->SetAsString("Ölfaß");
  table->FieldByName("Amount")->SetAsFloat(8.0);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(table->Modified());
  table->Post();

  const std::string stored = engine_.records.at(0).second;
  EXPECT_EQ(stored.substr(0, 4), std::string("\x0c\0\0\0", 4));
  // 8.0 as a six-byte real: 8 is 1.0 times 2^3, so the exponent byte holds 3 + 129 = 132 = 0x84,
  // and the mantissa and sign bits are zero.
  EXPECT_EQ(stored.substr(14, 6), std::string("\x84\0\0\0\0\0", 6));
  EXPECT_EQ(nr->AsInteger(), 12);
  EXPECT_EQ(table->FieldByName("Name")->AsString(), "Ölfaß");

  table->Edit();
  table->FieldByName("Amount")->Clear();
  EXPECT_TRUE(table->FieldByName("Amount")->IsNull());
  table->Post();
  // A cleared Amount gets a pattern of its own, exponent byte 1 with the sign bit set, so null
  // stays apart from a stored 0, whose exponent byte is 0.
  EXPECT_EQ(engine_.records.at(0).second.substr(14, 6), std::string("\x01\0\0\0\0\x80", 6));
}

TEST_F(BTRVTableFields, TrueNullIndicatorFollowsTheValue) {
  // Seven bytes: 4 for Nr, 1 for the indicator, 2 for Qty. The indicator lies in front of its
  // value, at offset 4.
  engine_.stat = StatAnswer(7, 0, {{{1, 4, btrieve::keytype::kInteger}}});
  TBTRVTable table;
  table.SetName("T1");
  table.SetTableName(path_);
  table.BTRVFields().Add("Nr", T::btInteger);
  table.BTRVFields().Add("Qty", T::btSmallInt)->SetTrueNull(true);
  table.Open();
  table.Append();
  TField* qty = table.FieldByName("Qty");
  EXPECT_TRUE(qty->IsNull());
  qty->SetAsInteger(0);
  EXPECT_FALSE(qty->IsNull());  // 0 is a value with an indicator
  table.Post();
  EXPECT_EQ(engine_.records.at(0).second[4], 0);
  table.Edit();
  qty->Clear();
  table.Post();
  EXPECT_EQ(engine_.records.at(0).second[4], 1);
  EXPECT_TRUE(qty->IsNull());
}

TEST_F(BTRVTableFields, CalculatedFieldsAndTheRecordUnderTest) {
  for (int i = 1; i <= 4; ++i) engine_.AddRecord(StandardRecord(i));
  engine_.stat = StandardStat();
  TBTRVTable table;
  table.SetName("T1");
  table.SetTableName(path_);
  AddStandardFields(table);
  TField* nr = table.Fields().Add(std::make_unique<TIntegerField>("Nr"));
  auto twice = std::make_unique<TIntegerField>("Twice");
  twice->SetFieldKind(TFieldKind::fkCalculated);
  TField* calc = table.Fields().Add(std::move(twice));
  table.OnCalcFields = [&](TDataSet*) { calc->SetAsInteger(nr->AsInteger() * 2); };
  std::vector<int> tested;
  table.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
    // While the handler runs, nr reads the record under test, not the record shown; the dataset is
    // in dsFilter for that time.
    EXPECT_EQ(ds->State(), TDataSetState::dsFilter);
    tested.push_back(nr->AsInteger());
    accept = nr->AsInteger() % 2 == 0;
  };
  table.SetFiltered(true);
  table.Open();

  std::vector<int> shown;
  // No First() here: Open already stands on record 2, and going back would test records 1 and 2
  // again, so tested would no longer be 1, 2, 3, 4.
  for (; !table.Eof(); table.Next()) {
    EXPECT_EQ(calc->AsInteger(), nr->AsInteger() * 2);
    shown.push_back(nr->AsInteger());
  }
  EXPECT_EQ(shown, (std::vector<int>{2, 4}));
  EXPECT_EQ(tested, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
