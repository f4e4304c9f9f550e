// The frame's decisions: the position tree of a chain with a position before its first title
// and a lot, the month journal's filter and the checks of its month and year.
#include <gtest/gtest.h>

#include "JobcostFiles.h"
#include "jobcost/core/Frame.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// Builds a chain of six records in two passes and checks that the tree nests by kind: a lot goes
// to the root even after an open title, a title goes under the open lot, a position under the open
// title. Position 0.1 comes before either and so stays at the root.
TEST_F(JobcostFiles, PositionTreeFollowsTheChain) {
  auto lots = Opened(kTableLot, "LOS_Table");
  auto titles = Opened(kTableTitle, "Titel_Table");
  struct Rec {
    char kz;
    const char* nr;
  };
  const Rec recs[] = {{'P', "0.1"}, {'T', "1"}, {'P', "1.1"}, {'L', "A"}, {'T', "2"}, {'P', "2.1"}};
  std::vector<uint32_t> at;
  int n = 0;
  for (const Rec& r : recs) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string(1, r.kz));
    pos_->SetFieldValue("KOMMNR", std::string("P100"));
    pos_->SetFieldValue("POSNR", std::to_string(++n));
    ASSERT_EQ(pos_->Insert(), 0);
    at.push_back(pos_->Position());
    // Inserted through pos_, the record is read again at its position through the access of its
    // kind, because number and text have other field names there: LOSNR and L_BEZ1 for a lot,
    // TITELNR and T_BEZ1 for a title.
    TVAccess& own = r.kz == 'L' ? *lots : r.kz == 'T' ? *titles : *pos_;
    own.SetPosition(at.back());
    ASSERT_EQ(own.GetDirect(), 0);
    own.SetFieldValue(r.kz == 'L' ? "LOSNR" : r.kz == 'T' ? "TITELNR" : "POSNR", std::string(r.nr));
    own.SetFieldValue(r.kz == 'L'   ? "L_BEZ1"
                      : r.kz == 'T' ? "T_BEZ1"
                                    : "POSBEZ1",
                      std::string("Text"));
    own.SetFieldValue("NAECHST", int64_t(0));
    ASSERT_EQ(own.Update(), 0);
  }
  // A link needs the successor's position, known only after the inserts, so it is set in a second
  // pass; the last record keeps 0, which ends the chain.
  for (size_t i = 0; i + 1 < at.size(); ++i) {
    pos_->SetPosition(at[i]);
    ASSERT_EQ(pos_->GetDirect(), 0);
    pos_->SetFieldValue("NAECHST", int64_t(at[i + 1]));
    ASSERT_EQ(pos_->Update(), 0);
  }
  const TPositionTree tree = BuildPositionTree(*pos_, *lots, *titles, QStringLiteral("P100"),
                                               QStringLiteral("Bau"), at[0]);
  EXPECT_EQ(tree.rootLabel, QStringLiteral("P100 Bau"));
  ASSERT_EQ(tree.nodes.size(), 6u);
  // Indexes into tree.nodes, -1 for the root: 1.1 hangs on node 1, title 2 on lot A (3), 2.1 on
  // title 2 (4).
  const int parents[] = {-1, -1, 1, -1, 3, 4};
  const char* labels[] = {"0.1 Text", "1 Text", "1.1 Text", "A Text", "2 Text", "2.1 Text"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(tree.nodes[i].parent, parents[i]) << i;
    EXPECT_EQ(tree.nodes[i].label, QLatin1String(labels[i])) << i;
    EXPECT_EQ(tree.nodes[i].position, at[i]);
  }
  EXPECT_TRUE(tree.error.isEmpty());
}

TEST(Frame, MonthJournalFilterAndChecks) {
  EXPECT_EQ(MonthFilter(3, 2026),
            QStringLiteral("Monat = '03' AND Datum >= \"01.03.2026\" AND Datum <= \"31.12.2026\""));
  int beeps = 0;
  const auto beep = [&] { ++beeps; };
  EXPECT_EQ(CheckedYear(2026, 2027, beep), 2026);
  EXPECT_EQ(beeps, 0);
  // A refused value gives three beeps and a fallback: the second argument for a year, 1 for a
  // month. Years 1989 and 2301 and month 13 together make the 9 below.
  EXPECT_EQ(CheckedYear(1989, 2027, beep), 2027);
  EXPECT_EQ(beeps, 3);
  EXPECT_EQ(CheckedYear(2301, 2027, beep), 2027);
  EXPECT_EQ(CheckedMonth(13, beep), 1);
  EXPECT_EQ(CheckedMonth(12, beep), 12);
  EXPECT_EQ(beeps, 9);
  EXPECT_TRUE(GridPrintPageText(QDateTime(QDate(2026, 3, 9), QTime(14, 5)))
                  .endsWith(u"Seiten gesamt]\r\n09.03.26  14:05 "));
}

}  // namespace
}  // namespace jobcost_test
