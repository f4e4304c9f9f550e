// Choosing the current index on an open table (the record stays, the order changes; a record gone
// meanwhile gives the first one), IndexFieldNames, and the master/detail link over the real
// engine: the detail follows the master's record over one or two fields, opens inside the range,
// shows everything again when the master closes, and refuses a circle of links.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;
using F = TBTIIndexFlag;

class BTRVTableIndex : public RealEngineTest {
 protected:
  // Nr, Name, KommNr, Pos; keys ByNr (Nr), "1" (Name), ByKomm (KommNr, Pos).
  void Define(TBTRVTable& t) {
    t.SetName("Komm");
    t.SetTableName(PathOf("KOMM.BTR"));
    t.BTRVFields().Add("Nr", T::btInteger);
    t.BTRVFields().Add("Name", T::btString, 10);
    t.BTRVFields().Add("KommNr", T::btInteger);
    t.BTRVFields().Add("Pos", T::btInteger);
    t.IndexDefs().Add("ByNr", 0, {F::BExtended}, "Nr", 0, 0);
    t.IndexDefs().Add("1", 1, {F::BExtended, F::Duplicates}, "Name", 0, 0);
    t.IndexDefs().Add("ByKomm", 2, {F::BExtended, F::Segmented, F::Duplicates}, "KommNr", 0, 0);
    t.IndexDefs().Add("ByKomm", 2, {F::BExtended, F::Duplicates}, "Pos", 0, 0);
  }
  // Physical order 3, 1, 4, 2; by name 4, 1, 3, 2.
  void Fill(TBTRVTable& t) {
    ASSERT_TRUE(t.CreateTable());
    t.Open();
    const std::pair<int, const char*> rows[] = {
        {3, "Cesar"}, {1, "Berta"}, {4, "Anna"}, {2, "Dora"}};
    for (const auto& [nr, name] : rows) {
      t.Append();
      t.FieldByName("Nr")->SetAsInteger(nr);
      t.FieldByName("Name")->SetAsString(name);
      t.FieldByName("KommNr")->SetAsInteger(nr % 2);
      t.FieldByName("Pos")->SetAsInteger(nr);
      t.Post();
    }
  }
  static int Nr(TBTRVTable& t) { return t.FieldByName("Nr")->AsInteger(); }
  static std::vector<int> Walk(TBTRVTable& t) {
    std::vector<int> seen;
    for (t.First(); !t.Eof(); t.Next()) seen.push_back(Nr(t));
    return seen;
  }
};

TEST_F(BTRVTableIndex, ChangingTheIndexKeepsTheRecord) {
  TBTRVTable table;
  Define(table);
  Fill(table);
  struct Case {
    const char* from;
    const char* to;
    int on;
    int next;
    std::vector<int> order;
  } cases[] = {
      {"ByNr", "1", 3, 2, {4, 1, 3, 2}}, {"ByNr", "", 1, 4, {3, 1, 4, 2}},
      {"1", "ByNr", 2, 3, {1, 2, 3, 4}}, {"", "1", 1, 3, {4, 1, 3, 2}},
      {"1", "", 4, 2, {3, 1, 4, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    table.SetIndexName(c.from);
    ASSERT_TRUE(table.Locate("Nr", {int64_t{c.on}}, {}));
    table.SetIndexName(c.to);
    EXPECT_EQ(table.IndexName(), c.to);
    EXPECT_EQ(Nr(table), c.on);
    table.Next();
    EXPECT_EQ(Nr(table), c.next);
    EXPECT_EQ(Walk(table), c.order);
  }

  // The record is gone when the index changes: the table goes to the first record.
  table.SetIndexName("ByNr");
  ASSERT_TRUE(table.Locate("Nr", {int64_t{3}}, {}));
  {
    TBTRVTable other;
    Define(other);
    other.SetIndexName("ByNr");
    other.Open();
    ASSERT_TRUE(other.FindKey({int64_t{3}}));
    other.Delete();
  }
  table.SetIndexName("1");
  EXPECT_EQ(Nr(table), 4);
  EXPECT_FALSE(table.Bof() && table.Eof());
}

TEST_F(BTRVTableIndex, IndexFieldNamesSelectOnlyAWholeIndex) {
  TBTRVTable table;
  Define(table);
  Fill(table);
  table.SetIndexName("ByNr");
  table.SetIndexFieldNames("KommNr");
  EXPECT_EQ(table.IndexName(), "ByNr");
  table.SetIndexFieldNames("kommnr;POS");
  EXPECT_EQ(table.IndexName(), "ByKomm");
  EXPECT_EQ(table.IndexFieldNames(), "KommNr;Pos");
  EXPECT_EQ(table.SegmentCount(), 2);
  ASSERT_NE(table.SegmentField(1), nullptr);
  EXPECT_EQ(table.SegmentField(1)->FieldName(), "Pos");
  EXPECT_EQ(table.IndexField(0)->FieldName(), "KommNr");
  EXPECT_EQ(table.SegmentField(2), nullptr);
  table.SetIndexName("");
  EXPECT_EQ(table.SegmentCount(), 0);
  EXPECT_EQ(table.IndexFieldNames(), "");
}

// Projects (KommNr, Pos) and their lines (KommNr, Pos, Line; one three-segment key).
class BTRVTableMasterDetail : public RealEngineTest {
 protected:
  using Line = std::tuple<int, int, int>;

  void DefineLines(TBTRVTable& t) {
    t.SetName("Lines");
    t.SetTableName(PathOf("LINES.BTR"));
    t.BTRVFields().Add("KommNr", T::btInteger);
    t.BTRVFields().Add("Pos", T::btInteger);
    t.BTRVFields().Add("Line", T::btInteger);
    t.IndexDefs().Add("ByPos", 0, {F::BExtended, F::Segmented}, "KommNr", 0, 0);
    t.IndexDefs().Add("ByPos", 0, {F::BExtended, F::Segmented}, "Pos", 0, 0);
    t.IndexDefs().Add("ByPos", 0, {F::BExtended}, "Line", 0, 0);
  }
  void SetUp() override {
    RealEngineTest::SetUp();
    master_.SetName("Projects");
    master_.SetTableName(PathOf("PROJ.BTR"));
    master_.BTRVFields().Add("KommNr", T::btInteger);
    master_.BTRVFields().Add("Pos", T::btInteger);
    master_.IndexDefs().Add("ByKomm", 0, {F::BExtended, F::Segmented}, "KommNr", 0, 0);
    master_.IndexDefs().Add("ByKomm", 0, {F::BExtended}, "Pos", 0, 0);
    ASSERT_TRUE(master_.CreateTable());
    master_.SetIndexName("ByKomm");
    master_.Open();
    for (auto [komm, pos] : {std::pair{1, 1}, {1, 2}, {2, 1}, {3, 1}}) {
      master_.Append();
      master_.FieldByName("KommNr")->SetAsInteger(komm);
      master_.FieldByName("Pos")->SetAsInteger(pos);
      master_.Post();
    }
    TBTRVTable lines;
    DefineLines(lines);
    ASSERT_TRUE(lines.CreateTable());
    lines.Open();
    for (const Line& l : kLines) {
      lines.Append();
      lines.FieldByName("KommNr")->SetAsInteger(std::get<0>(l));
      lines.FieldByName("Pos")->SetAsInteger(std::get<1>(l));
      lines.FieldByName("Line")->SetAsInteger(std::get<2>(l));
      lines.Post();
    }
  }

  static std::vector<Line> Shown(TBTRVTable& t) {
    std::vector<Line> seen;
    for (t.First(); !t.Eof(); t.Next())
      seen.emplace_back(t.FieldByName("KommNr")->AsInteger(), t.FieldByName("Pos")->AsInteger(),
                        t.FieldByName("Line")->AsInteger());
    return seen;
  }
  std::vector<Line> Matching(int fields) const {
    std::vector<Line> expected;
    const int komm = master_.FieldByName("KommNr")->AsInteger();
    const int pos = master_.FieldByName("Pos")->AsInteger();
    for (const Line& l : kSorted)
      if (std::get<0>(l) == komm && (fields < 2 || std::get<1>(l) == pos)) expected.push_back(l);
    return expected;
  }

  static constexpr Line kLines[] = {{2, 1, 2}, {1, 1, 1}, {1, 2, 1}, {2, 1, 1},
                                    {1, 1, 2}, {2, 2, 1}, {2, 1, 3}};
  static constexpr Line kSorted[] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {2, 1, 1},
                                     {2, 1, 2}, {2, 1, 3}, {2, 2, 1}};
  TBTRVTable master_;
};

TEST_F(BTRVTableMasterDetail, TheDetailFollowsTheMaster) {
  TDataSource source(&master_);
  for (const char* fields : {"KommNr;Pos", "KommNr"}) {
    SCOPED_TRACE(fields);
    const int count = std::string(fields).find(';') == std::string::npos ? 1 : 2;
    master_.First();
    TBTRVTable detail;
    DefineLines(detail);
    detail.SetIndexName("ByPos");
    detail.SetMasterSource(&source);
    detail.SetMasterFields(fields);
    detail.Open();  // inside the range of the master's record from the start
    EXPECT_EQ(Shown(detail), Matching(count));
    int masters = 0;
    for (master_.First(); !master_.Eof(); master_.Next(), ++masters) {
      SCOPED_TRACE(masters);
      EXPECT_EQ(detail.IsEmpty(), Matching(count).empty());
      EXPECT_EQ(Shown(detail), Matching(count));
    }
    EXPECT_EQ(masters, 4);
    // The master's last record has no lines; closing it cancels the range.
    EXPECT_TRUE(detail.IsEmpty());
    master_.Close();
    EXPECT_FALSE(detail.RangeActive());
    EXPECT_EQ(Shown(detail), std::vector<Line>(std::begin(kSorted), std::end(kSorted)));
    master_.Open();
  }
}

// Filtered reads and block reads of a detail stay inside the master's range.
TEST_F(BTRVTableMasterDetail, FilterAndBlockReadsStayInsideTheRange) {
  TDataSource source(&master_);
  TBTRVTable detail;
  DefineLines(detail);
  detail.SetIndexName("ByPos");
  detail.SetMasterSource(&source);
  detail.SetMasterFields("KommNr");
  detail.SetFilter("Line >= 2");
  detail.SetFiltered(true);
  detail.Open();
  for (master_.First(); !master_.Eof(); master_.Next()) {
    std::vector<Line> expected;
    for (const Line& l : Matching(1))
      if (std::get<2>(l) >= 2) expected.push_back(l);
    EXPECT_EQ(Shown(detail), expected);
  }
  detail.SetFiltered(false);
  detail.SetBlockReadSize(2);
  for (master_.First(); !master_.Eof(); master_.Next()) EXPECT_EQ(Shown(detail), Matching(1));
  detail.SetBlockReadSize(0);
}

TEST_F(BTRVTableMasterDetail, CircularDataLinkIsRefused) {
  TBTRVTable a, b;
  DefineLines(a);
  DefineLines(b);
  TDataSource ofA(&a), ofB(&b);
  EXPECT_EQ(MessageOf([&] { a.SetMasterSource(&ofA); }), "Lines: Circular data link");
  a.SetMasterSource(&ofB);
  EXPECT_EQ(a.MasterSource(), &ofB);
  EXPECT_EQ(a.GetDataSource(), &ofB);
  EXPECT_EQ(MessageOf([&] { b.SetMasterSource(&ofA); }), "Lines: Circular data link");
  EXPECT_EQ(b.MasterSource(), nullptr);
}

}  // namespace
