// The group runs of an ELDANORM 96 file: S records into the supplier's product groups (a blank
// key skipped), R records into its discount groups (the value's kinds, a group of another
// supplier, a value that is no number), every other record ignored.
#include <gtest/gtest.h>

#include <vector>

#include "import/core/datanorm/DatanormGroups.h"
#include "import/tests/core/EldanormFixture.h"

namespace {

using namespace elda_test;
using datanorm_test::kSupplier;
using elda::TEldaRunKind;

class EldanormGroupsTest : public EldaRunFiles {
 protected:
  std::vector<dnorm::TProductGroupRow> Products(const QString& supplier = kSupplier) {
    dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
    groups.SetSupplier(supplier);
    return groups.LoadProductGroups();
  }
  std::vector<dnorm::TDiscountGroupRow> Discounts(const QString& supplier = kSupplier) {
    dnorm::TDatanormGroups groups(*war_, *rab_, *messages_);
    groups.SetSupplier(supplier);
    return groups.LoadDiscountGroups();
  }
};

TEST_F(EldanormGroupsTest, ProductGroupsOfSRecords) {
  ASSERT_TRUE(RunOver({Rec(u'S', {{2, "W01"}}), Rec(u'S', {{2, "    "}}), Rec(u'S', {}),
                       Rec(u'R', {{2, "R1"}, {6, "1"}, {7, "00100"}}), A("K1")},
                      TEldaRunKind::ProductGroups));
  const auto rows = Products();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].konto, "W01");
  EXPECT_EQ(rows[0].hauptGr, "W01");
  EXPECT_EQ(rows[0].bezeichnung, "W01");
  EXPECT_TRUE(rows[0].zugew);
  EXPECT_TRUE(Discounts().empty());
  EXPECT_EQ(Mat("K1", "Bezeichn"), "<none>");
}

TEST_F(EldanormGroupsTest, DiscountGroupsOfRRecords) {
  // The group R1 of another supplier stays its own.
  {
    dnorm::TDatanormGroups other(*war_, *rab_, *messages_);
    other.SetSupplier("70002");
    ASSERT_EQ(other.StoreDiscountGroupRecord({"R1", "1", "500", "fremd"}).outcome,
              dnorm::TGroupRecordWrite::Inserted);
  }
  ASSERT_TRUE(
      RunOver({Rec(u'R', {{2, "R1"}, {6, "1"}, {7, "00155"}, {12, "Kabel"}, {42, "Leitung"}}),
               Rec(u'R', {{2, "R2"}, {6, "2"}, {7, "00155"}}),
               Rec(u'R', {{2, "R3"}, {6, "3"}, {7, "00155"}}),
               Rec(u'R', {{2, "R4"}, {6, "1"}, {7, "1x5"}}),  // line 4 fails
               Rec(u'S', {{2, "W01"}})},
              TEldaRunKind::DiscountGroups));
  EXPECT_EQ(run_->Notices(), QStringList{"Fehler beim Lesen der Dateizeile 4"});
  const auto rows = Discounts();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rabGruppe, "R1");
  EXPECT_EQ(rows[0].bezeichnung, QStringLiteral("Kabel") + QString(26, u' ') + "Leitung");
  EXPECT_NEAR(rows[0].multi, 1.55, 1e-9);
  EXPECT_EQ(rows[1].rabKennung, "2");
  EXPECT_NEAR(rows[1].multi, 0.155, 1e-9);
  EXPECT_NEAR(rows[2].multi, 155, 1e-9);
  EXPECT_TRUE(Products().empty());
  const auto other = Discounts("70002");
  ASSERT_EQ(other.size(), 1u);
  EXPECT_NEAR(other[0].multi, 5, 1e-9);
  // Read again, the groups are updated, not doubled.
  ASSERT_TRUE(
      RunOver({Rec(u'R', {{2, "R1"}, {6, "1"}, {7, "00200"}})}, TEldaRunKind::DiscountGroups));
  ASSERT_EQ(Discounts().size(), 3u);
  EXPECT_NEAR(Discounts()[0].multi, 2, 1e-9);
}

}  // namespace
