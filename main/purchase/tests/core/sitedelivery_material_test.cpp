// The material of a project for a site delivery note: contributions summed per article, the
// quantities booked in job costing read once by project and summed per article, and what is
// handed over.
#include <gtest/gtest.h>

#include "SiteDeliveryFiles.h"

namespace purchase_test {
namespace {

using purchase::TMaterialContribution;

class SiteDeliveryMaterialTest : public SiteDeliveryFiles {
 protected:
  void Book(const char* project, const char* kind, const char* article, double quantity) {
    bel_->Clear();
    bel_->SetFieldValue("ProjektNr", std::string(project));
    bel_->SetFieldValue("Kennung", std::string(kind));
    bel_->SetFieldValue("KontoNr", std::string(article));
    bel_->SetFieldValue("Menge", quantity);
    ASSERT_EQ(bel_->Insert(), 0);
  }
};

TEST_F(SiteDeliveryMaterialTest, BookingsOfTheProjectsMaterialAreSummedPerArticle) {
  Book("P-1", "M", "R1", 4);
  Book("P-1", "M", "r1", 6);
  Book("P-1", "L", "R1", 100);  // wages are no material
  Book("P-10", "M", "R1", 50);  // another project whose number begins alike
  Book("P-1", "M", "R2", 1.5);
  const QHash<QString, double> booked = purchase::BookedMaterial(*bel_, QStringLiteral("P-1"));
  EXPECT_EQ(booked.size(), 2);
  EXPECT_EQ(booked.value(QStringLiteral("r1")), 10);
  EXPECT_EQ(booked.value(QStringLiteral("r2")), 1.5);
  EXPECT_TRUE(purchase::BookedMaterial(*bel_, QStringLiteral("P-9")).isEmpty());
}

TEST(SiteDeliveryMaterialRowsTest, OneRowPerArticleWithWhatIsStillOpen) {
  std::vector<TMaterialContribution> in{
      {"R1", "Rohr", "", "L1", 3, 2.0, false},
      {"r1", "anders", "", "L9", 5, 9.0, false},   // same article: the first one's texts and price
      {"R2", "Muffe", "", "", 2 * 4, 1.0, false},  // a parts list: 2 positions x 4 pieces
      {"R3", "Schelle", "", "", 1, 0.5, true},
  };
  const QHash<QString, double> booked{{QStringLiteral("r2"), 10}};
  const std::vector<purchase::TMaterialRow> rows = purchase::MaterialRows(in, booked);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].ArtikelNr, QStringLiteral("R1"));
  EXPECT_EQ(rows[0].angeboten, 8);
  EXPECT_EQ(rows[0].Open(), 8);
  EXPECT_EQ(rows[0].Bez1, QStringLiteral("Rohr"));
  EXPECT_EQ(rows[0].GPreis, 16);
  EXPECT_EQ(rows[1].angeboten, 8);
  EXPECT_EQ(rows[1].Open(), -2);  // more booked than contained is handed over as it is
  EXPECT_EQ(rows[2].KZ, QStringLiteral(" "));
  EXPECT_EQ(rows[2].Kennung, QStringLiteral("S"));
  for (int statDr : {0, 2, 4, 5, 6}) EXPECT_TRUE(purchase::StatDrContributes(statDr)) << statDr;
  for (int statDr : {1, 3, 7}) EXPECT_FALSE(purchase::StatDrContributes(statDr)) << statDr;
}

}  // namespace
}  // namespace purchase_test
