// The order overview of a document position on real files: the positions the filters let
// through and the memo of an order head.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "TestDirViews.h"
#include "purchase/core/OrderOverview.h"

namespace {

using purchase::TOverviewScope;

// Tests write records through AddPosition or a view of their own and read them back through a
// dataset opened on an index, so the filters run against stored data. SetUp creates both tables
// without records, and each test gets a new fixture, so no positions carry over from one test to
// the next.
class OrderOverviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    for (const char* table : {"BKO_Table", "BPO_Table"}) dir_.CreateDataFile(table);
  }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    return purchase_test::OpenView(dir_, table);
  }
  std::unique_ptr<TBTRVTable> Dataset(const std::string& table, const char* index) {
    return purchase_test::OpenDataset(dir_, table, index);
  }

  // One position record; numbers are stored as given.
  void AddPosition(const char* order, const char* se, const char* project, const char* lot,
                   const char* title, const char* pos, const char* kind, double quantity = 1) {
    // The view belongs to this call and is released when it returns. Key fields go in as given, so
    // callers must pad title and position numbers to ten characters themselves.
    auto bpo = View("BPO_Table");
    bpo->SetFieldValue("SE", std::string(se));
    bpo->SetFieldValue("BestellNr", std::string(order));
    // Gives each record its own Counter, also when several share an order number.
    bpo->SetFieldValue("Counter", int64_t(++counter_));
    bpo->SetFieldValue("KommNr", std::string(project));
    bpo->SetFieldValue("LosNr", std::string(lot));
    bpo->SetFieldValue("TitelNr", std::string(title));
    bpo->SetFieldValue("PosNr", std::string(pos));
    bpo->SetFieldValue("BuchArt", std::string(kind));
    bpo->SetFieldValue("BMenge", quantity);
    ASSERT_EQ(bpo->Insert(), 0) << order;
  }

  // Returns the order numbers in the order the dataset delivers them. Column 3 is BestellNr
  // because the shown columns come first, in the order that ShownColumnsFirstQuantitiesFormatted
  // checks. Moving a column there breaks this index.
  std::vector<std::string> Orders(const purchase::TOverviewTarget& target, TOverviewScope scope) {
    auto bpo = Dataset("BPO_Table", "Bestell_Key");
    const auto columns = purchase::OverviewColumns(*bpo);
    std::vector<std::string> orders;
    for (const QStringList& row :
         purchase::ReadOverviewRows(*bpo, purchase::OverviewFilter(target, scope), columns))
      orders.push_back(row.at(3).toStdString());  // BestellNr
    return orders;
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  int counter_ = 0;
};

// A plain number is padded on the left to ten characters, the form in which positions store it:
// "12" becomes eight spaces and "12". A number containing a point is trimmed and left unpadded.
// Quantities use the German form, with a point for thousands, a comma for decimals and two decimal
// places.
TEST(OverviewNumber, PointKeptOtherRightJustified) {
  EXPECT_EQ(purchase::OverviewNumber(QStringLiteral("12")), QStringLiteral("        12"));
  EXPECT_EQ(purchase::OverviewNumber(QStringLiteral(" 1.2 ")), QStringLiteral("1.2"));
  EXPECT_EQ(purchase::OverviewQuantity(-1234.5), QStringLiteral("-1.234,50"));
}

// The records vary around P12, so an order number that turns up wrongly points to the condition
// that failed. COLL differs in SE, DROP in BuchArt and OTHER in the project, and none of the three
// is expected in any scope.
TEST_F(OrderOverviewTest, ScopesShowSingleNormalRowsOnly) {
  AddPosition("P12", "E", "1000", "01", "         1", "        12", "1");
  AddPosition("P1.2", "E", "1000", "01", "         1", "1.2", "1");
  AddPosition("COLL", "S", "1000", "01", "         1", "        12", "1");
  AddPosition("DROP", "E", "1000", "01", "         1", "        12", "2");
  AddPosition("T2", "E", "1000", "01", "         2", "         3", "1");
  AddPosition("LOT2", "E", "1000", "02", "         1", "        12", "1");
  AddPosition("OTHER", "E", "2000", "01", "         1", "        12", "1");

  struct Case {
    const char* name;
    purchase::TOverviewTarget target;
    TOverviewScope scope;
    std::vector<std::string> orders;
  };
  // The target comes unpadded and with a trailing space in the project, yet has to match the
  // padded numbers on file.
  const purchase::TOverviewTarget at12{QStringLiteral("1000 "), QStringLiteral("01"),
                                       QStringLiteral("1"), QStringLiteral("12")};
  const purchase::TOverviewTarget at1_2{QStringLiteral("1000"), QStringLiteral("01"),
                                        QStringLiteral("1"), QStringLiteral("1.2")};
  // LOT2 is expected for Position and Title, so these scopes do not compare the lot. The lot scope
  // in turn ignores title and position, which lets T2 in. In the quote case the text must remain
  // one literal value: read as part of the condition, it would match rows.
  const Case cases[] = {
      {"position 12", at12, TOverviewScope::Position, {"LOT2", "P12"}},
      {"position 1.2", at1_2, TOverviewScope::Position, {"P1.2"}},
      {"title", at12, TOverviewScope::Title, {"LOT2", "P1.2", "P12"}},
      {"lot", at12, TOverviewScope::Lot, {"P1.2", "P12", "T2"}},
      // A pattern character in the project is a character, not a wildcard.
      {"project pattern",
       {QStringLiteral("1*"), {}, {}, QStringLiteral("12")},
       TOverviewScope::Position,
       {}},
      {"quote in project",
       {QStringLiteral("1' OR '1'='1"), {}, {}, QStringLiteral("12")},
       TOverviewScope::Position,
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = Orders(c.target, c.scope);
    // The index decides the order of the rows, so they are sorted before comparing. The point
    // sorts before digits, which puts "P1.2" ahead of "P12" in the expected lists.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.orders) << c.name;
  }
}

TEST_F(OrderOverviewTest, ShownColumnsFirstQuantitiesFormatted) {
  AddPosition("P12", "E", "1000", "01", "         1", "        12", "1", 1234.5);
  auto bpo = Dataset("BPO_Table", "Bestell_Key");
  const auto columns = purchase::OverviewColumns(*bpo);
  QStringList shown;
  for (const auto& c : columns)
    if (c.shown) shown << c.caption;
  EXPECT_EQ(shown, (QStringList{"LosNr", "TitelNr", "PosNr", "BestellNr", "LieferantNr", "B-Menge",
                                "L-Menge", "R-Menge", "Bez", "ArtikelNr"}));
  // Columns that are not shown stay in the list, so it has one entry for each field of the table.
  EXPECT_EQ(int(columns.size()), bpo->Fields().Count());
  const auto rows = purchase::ReadOverviewRows(
      *bpo,
      purchase::OverviewFilter({QStringLiteral("1000"), {}, {}, QStringLiteral("12")},
                               TOverviewScope::Position),
      columns);
  ASSERT_EQ(rows.size(), 1u);
  // Index 5 is B-Menge, stored as 1234.5. Index 6 is L-Menge, which AddPosition does not set, so a
  // zero quantity appears as "0,00" and not as an empty cell.
  EXPECT_EQ(rows[0].at(5), QStringLiteral("1.234,50"));
  EXPECT_EQ(rows[0].at(6), QStringLiteral("0,00"));
}

TEST_F(OrderOverviewTest, HeadMemo) {
  auto bko = View("BKO_Table");
  bko->SetFieldValue("BestellNr", std::string("B-1"));
  bko->SetFieldValue("BStatus", int64_t(1));
  bko->SetFieldValue("BTermin", std::string("15.03.2026"));
  bko->SetFieldValue("Zustaendig", std::string("MK"));
  bko->SetFieldValue("Name1", std::string("Holz Meier"));
  // A name of blanks must not leave an empty line in the memo: "Holz Meier" is followed directly
  // by the town.
  bko->SetFieldValue("Name2", std::string("   "));
  bko->SetFieldValue("Ort", std::string("12345 Dorf"));
  ASSERT_EQ(bko->Insert(), 0);
  // Empties the record buffer. Without it B-2 would inherit the deadline, the clerk and the
  // address of B-1, and its shorter memo could not be checked.
  bko->Clear();
  bko->SetFieldValue("BestellNr", std::string("B-2"));
  bko->SetFieldValue("BStatus", int64_t(0));
  ASSERT_EQ(bko->Insert(), 0);

  auto heads = Dataset("BKO_Table", "BestellNr_Key");
  struct Case {
    const char* name;
    QString number;
    QString memo;
  };
  const QString none = QStringLiteral("Keine Infos");
  // BStatus 1 reads as JA and 0 as NEIN, and lines without a value are left out. The number is
  // trimmed before the lookup, but otherwise has to match whole: the text of a group row contains
  // B-1, which exists, and still gives "Keine Infos".
  const Case cases[] = {
      {"ordered with deadline", QStringLiteral(" B-1 "),
       QStringLiteral("BestellNr : B-1\nbestellt : JA\nTermin : 15.03.2026\nUZ : MK\n\n"
                      "----------------\nLieferant:\nHolz Meier\n12345 Dorf")},
      {"not ordered, no deadline", QStringLiteral("B-2"),
       QStringLiteral("BestellNr : B-2\nbestellt : NEIN\n\n----------------\nLieferant:")},
      {"group row", QStringLiteral("BestellNr : B-1"), none},
      {"empty", QStringLiteral("  "), none},
      {"not found", QStringLiteral("B-9"), none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(purchase::OrderHeadMemo(*heads, c.number), c.memo) << c.name;
}

}  // namespace
