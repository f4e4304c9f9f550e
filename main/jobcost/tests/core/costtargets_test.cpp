// The group footers' project targets: a position of 5 units with a wage cost of 20 and 30
// minutes a unit gives 150 target minutes and the target value 100; the booked minutes and
// quantities come from the project's bookings within the filter; a project without record is 4;
// the quantities are collected once per project.
#include <gtest/gtest.h>

#include "JournalTable.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/CostTable.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

class CostTargetsTest : public JournalTableTest {
 protected:
  void SetUp() override {
    JournalTableTest::SetUp();
    fkt_ = View("FKT_Table");
    pos_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt_));
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *pos_));
    pos_->Clear();
    for (const auto& [name, value] :
         std::vector<std::pair<const char*, TFieldValue>>{{"KZ", std::string("P")},
                                                          {"KOMMNR", std::string("4711      ")},
                                                          {"KENNUNG", std::string("L")},
                                                          {"POS_KONTO", std::string("12")},
                                                          {"MENGE01", 5.0},
                                                          {"NETTO11", 20.0},
                                                          {"ZEIT11", 30.0}})
      pos_->SetFieldValue(name, value);
    ASSERT_EQ(pos_->Insert(), 0);
    const uint32_t first = pos_->Position();
    pos_->SetFieldValue("SELBST", int64_t(first));
    ASSERT_EQ(pos_->Update(), 0);
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string("4711      "));
    fkt_->SetFieldValue("AUFEBENE", int64_t(1));
    fkt_->SetFieldValue("ERSTEPOS", int64_t(first));
    ASSERT_EQ(fkt_->Insert(), 0);
  }
  void TearDown() override {
    fkt_.reset();
    pos_.reset();
    JournalTableTest::TearDown();
  }
  std::unique_ptr<TVAccess> fkt_, pos_;
};

TEST_F(CostTargetsTest, TargetsOfAProject) {
  masterdata::TCostRecord wage = Booking("4711", "L", "12", QDate(2024, 3, 5), 2, 40);
  wage.Zeit = 2;
  Add(wage);
  masterdata::TCostRecord other = Booking("4711", "L", "12", QDate(2024, 4, 5), 3, 60);
  other.Zeit = 3;
  Add(other);
  TPos_Kalk engine{calc::KalkSettings{}};
  TTargetTable targets;
  TProjectTargets t;
  ASSERT_EQ(CalcProjectTargets("4711", *fkt_, *pos_, engine, *table_, "Monat='03'", targets, &t),
            0);
  EXPECT_DOUBLE_EQ(t.targetMinutes, 150);
  EXPECT_DOUBLE_EQ(t.value[0], 100);
  EXPECT_DOUBLE_EQ(t.ValueSum(), 100);
  EXPECT_DOUBLE_EQ(t.bookedMinutes, 120);  // the March booking alone
  EXPECT_EQ(ProjectFooterText(t, "40,00"),
            "GESAMT ...   Zeit soll:  150,00 Min.  |  Zeit gebucht:  120,00 Min.  |  Wert soll:  "
            "100,00  |  Wert gebucht:  40,00");
  const QString key = TargetKey("4711", "L", "12");
  ASSERT_TRUE(targets.Target(key));
  EXPECT_DOUBLE_EQ(*targets.Target(key), 5);
  EXPECT_DOUBLE_EQ(*targets.Booked(key), 2);
  // A second computation collects no quantities again.
  ASSERT_EQ(CalcProjectTargets("4711", *fkt_, *pos_, engine, *table_, {}, targets, &t), 0);
  EXPECT_DOUBLE_EQ(*targets.Target(key), 5);
  EXPECT_DOUBLE_EQ(t.bookedMinutes, 300);
  EXPECT_EQ(CalcProjectTargets("4712", *fkt_, *pos_, engine, *table_, {}, targets, &t), 4);
}

}  // namespace
}  // namespace jobcost_test
