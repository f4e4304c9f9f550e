// The material of a project for a site delivery note: contributions summed per article, the
// quantities booked in job costing read once by project and summed per article, and what is
// handed over.
#include <gtest/gtest.h>

#include "SiteDeliveryFiles.h"

namespace purchase_test {
namespace {

using purchase::TMaterialContribution;

// Fills the data files with a project's material and checks the rows that come out. Bookings are
// read through BookedMaterial into a hash of article and quantity. Project, chain of positions and
// parts lists go through ProjectMaterial into single contributions, and MaterialRows merges both
// sides into one row per article. A record has to be in its file before a test asks for results.
// The last test needs no files, as it hands contributions and bookings straight to MaterialRows.
class SiteDeliveryMaterialTest : public SiteDeliveryFiles {
 protected:
  // Inserts one booking. Clear comes first so that no field of the previous booking stays in the
  // record buffer. A failed ASSERT ends only this helper, not the test that called it.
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
  // R1 with 4 and r1 with 6 meet under the lower-case key "r1" as 10. The hash is keyed in lower
  // case, so a lookup has to use that form.
  const QHash<QString, double> booked = purchase::BookedMaterial(*bel_, QStringLiteral("P-1"));
  EXPECT_EQ(booked.size(), 2);
  EXPECT_EQ(booked.value(QStringLiteral("r1")), 10);
  EXPECT_EQ(booked.value(QStringLiteral("r2")), 1.5);
  EXPECT_TRUE(purchase::BookedMaterial(*bel_, QStringLiteral("P-9")).isEmpty());
}

// A project with a chain of positions, parts lists of positions and of a service.
class SiteDeliveryProjectMaterialTest : public SiteDeliveryFiles {
 protected:
  // The base opens the shared files first; the three further views are added afterwards. R1 is the
  // only article put into the catalogue, which the checks of the texts rely on.
  void SetUp() override {
    SiteDeliveryFiles::SetUp();
    chain_ = Opened(kTablePosition, "POS_Table");
    pma_ = Opened(kTablePositionParts, "PMA_Table");
    lma_ = Opened(kTableServiceParts, "LMA_Table");
    AddProject("P-1");
    AddMaterial("R1", 1, 0);
  }
  // The three views are closed before the base takes down what they were opened on.
  void TearDown() override {
    for (auto* view : {&chain_, &pma_, &lma_}) view->reset();
    SiteDeliveryFiles::TearDown();
  }
  // Appends a position to the project's chain.
  void AddPosition(const char* posNr, const char* kind, const char* article, double quantity,
                   int statDr = 0) {
    chain_->Clear();
    chain_->SetFieldValue("KZ", std::string("P"));
    chain_->SetFieldValue("KOMMNR", std::string("P-1"));
    chain_->SetFieldValue("POSNR", std::string(posNr));
    chain_->SetFieldValue("KENNUNG", std::string(kind));
    chain_->SetFieldValue("POS_KONTO", std::string(article));
    // Differs from the catalogue's "Rohr R1", so a check of Bez1 can tell which of the two texts
    // won.
    chain_->SetFieldValue("POSBEZ1", std::string("eigener Text"));
    chain_->SetFieldValue("MENGE01", quantity);
    chain_->SetFieldValue("STATDR", int64_t(statDr));
    ASSERT_EQ(chain_->Insert(), 0);
    // Noted right after the insert, because the re-read of the predecessor below moves the view to
    // another record.
    const uint32_t at = chain_->Position();
    // The first position is entered in the project record as the start of the chain. The record is
    // read first, so that the update keeps its other fields.
    if (last_ == 0) {
      projects_->SetIndexNumber(6);
      projects_->SetFieldValue("KEY", std::string("P-1"));
      ASSERT_EQ(projects_->GetEqual(), 0);
      projects_->SetFieldValue("ERSTEPOS", int64_t(at));
      ASSERT_EQ(projects_->Update(), 0);
    } else {
      // A later position is linked from its predecessor, which is fetched by its record position
      // and gets the new one in NAECHST. Without this link the new position would not be reachable
      // from the chain's start.
      chain_->SetPosition(last_);
      ASSERT_EQ(chain_->GetDirect(), 0);
      chain_->SetFieldValue("NAECHST", int64_t(at));
      ASSERT_EQ(chain_->Update(), 0);
    }
    last_ = at;
  }
  // Adds a line to the parts list of a position. Naechst takes a running line number here, unlike
  // NAECHST in the chain, which takes a record position.
  void AddPart(const char* posNr, int line, const char* art, const char* article, double pieces) {
    pma_->Clear();
    pma_->SetFieldValue("KommNr", std::string("P-1"));
    pma_->SetFieldValue("PosNR", std::string(posNr));
    pma_->SetFieldValue("Naechst", int64_t(line));
    pma_->SetFieldValue("Art1", std::string(art));
    pma_->SetFieldValue("Konto", std::string(article));
    pma_->SetFieldValue("Menge1", pieces);
    ASSERT_EQ(pma_->Insert(), 0);
  }
  // Adds a line to the parts list of a service. It is found by the service's number and carries
  // neither project nor position.
  void AddServicePart(const char* service, int line, const char* art, const char* article,
                      double pieces) {
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", std::string(service));
    lma_->SetFieldValue("Naechst", int64_t(line));
    lma_->SetFieldValue("ST_Art", std::string(art));
    lma_->SetFieldValue("Konto", std::string(article));
    lma_->SetFieldValue("Menge1", pieces);
    ASSERT_EQ(lma_->Insert(), 0);
  }
  // Runs the whole path for P-1. With twoLevel set, a service inside a position's parts list is
  // resolved into its own parts list as well.
  std::vector<purchase::TMaterialRow> Rows(bool twoLevel) {
    const purchase::TProjectMaterialViews views{projects_.get(), chain_.get(), pma_.get(),
                                                lma_.get(), mat_.get()};
    return purchase::MaterialRows(purchase::ProjectMaterial(views, QStringLiteral("P-1"), twoLevel),
                                  purchase::BookedMaterial(*bel_, QStringLiteral("P-1")));
  }

  std::unique_ptr<TVAccess> chain_, pma_, lma_;
  // Record position of the chain's last element; 0 while the chain is empty.
  uint32_t last_ = 0;
};

TEST_F(SiteDeliveryProjectMaterialTest, PositionsAndPartsListsGiveOneRowPerArticle) {
  AddPosition("1", "M", "R1", 3);
  AddPosition("2", "M", "R1", 5);
  AddPosition("3", "M", "R1", 100, 1);  // StatDr 1 and 3 contribute nothing
  AddPosition("4", "M", "R1", 100, 3);
  AddPosition("5", "S", "PAKET", 2);
  AddPart("5", 1, "M", "M4", 4);
  AddPart("5", 2, "S", "SV1", 1);
  AddPart("5", 3, "L", "LOHN", 9);
  AddServicePart("SV1", 1, "M", "M7", 3);
  AddServicePart("SV1", 2, "L", "L1", 1);

  // One level: R1 is 3 + 5 = 8, and M4 is 2 packages x 4 pieces = 8. The package itself, the
  // service SV1 and the wages LOHN give no row.
  std::vector<purchase::TMaterialRow> rows = Rows(false);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ArtikelNr, QStringLiteral("R1"));
  EXPECT_EQ(rows[0].angeboten, 8);
  EXPECT_EQ(rows[0].Bez1, QStringLiteral("Rohr R1"));  // the catalogue's text
  EXPECT_EQ(rows[1].ArtikelNr, QStringLiteral("M4"));
  EXPECT_EQ(rows[1].angeboten, 8);
  EXPECT_EQ(rows[1].Bez1, QString());  // not in the catalogue: the line's own (empty) text

  // The second level adds M7 behind the rows already there; the service's wage line L1 stays out.
  rows = Rows(true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].ArtikelNr, QStringLiteral("M7"));
  EXPECT_EQ(rows[2].angeboten, 6);  // 3 x 1 x 2
  EXPECT_EQ(rows[2].KZ, QStringLiteral(" "));
}

TEST(SiteDeliveryMaterialRowsTest, OneRowPerArticleWithWhatIsStillOpen) {
  std::vector<TMaterialContribution> in{
      {"R1", "Rohr", "", "L1", 3, 2.0, false},
      {"r1", "anders", "", "L9", 5, 9.0, false},   // same article: the first one's texts and price
      {"R2", "Muffe", "", "", 2 * 4, 1.0, false},  // a parts list: 2 positions x 4 pieces
      {"R3", "Schelle", "", "", 1, 0.5, true},
  };
  // The key is lower case, as BookedMaterial delivers it, and still has to meet the article "R2".
  const QHash<QString, double> booked{{QStringLiteral("r2"), 10}};
  const std::vector<purchase::TMaterialRow> rows = purchase::MaterialRows(in, booked);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].ArtikelNr, QStringLiteral("R1"));
  EXPECT_EQ(rows[0].angeboten, 8);
  EXPECT_EQ(rows[0].Open(), 8);
  EXPECT_EQ(rows[0].Bez1, QStringLiteral("Rohr"));
  // The summed quantity times the first price: 8 x 2.0 = 16. The second contribution's price of
  // 9.0 has no part in it.
  EXPECT_EQ(rows[0].GPreis, 16);
  EXPECT_EQ(rows[1].angeboten, 8);
  EXPECT_EQ(rows[1].Open(), -2);  // more booked than contained is handed over as it is
  // The contribution whose last member is true comes out with a blank KZ and the Kennung "S".
  EXPECT_EQ(rows[2].KZ, QStringLiteral(" "));
  EXPECT_EQ(rows[2].Kennung, QStringLiteral("S"));
  for (int statDr : {0, 2, 4, 5, 6}) EXPECT_TRUE(purchase::StatDrContributes(statDr)) << statDr;
  for (int statDr : {1, 3, 7}) EXPECT_FALSE(purchase::StatDrContributes(statDr)) << statDr;
}

}  // namespace
}  // namespace purchase_test
