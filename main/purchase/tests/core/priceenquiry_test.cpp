// The enquiries of a project on real files: the assignments matched with their positions, the
// list's order and the tree made of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "WKClasses.h"
#include "purchase/core/PriceEnquiry.h"

namespace {

// The tests store positions and supplier assignments, let ReadEnquiries match the two for one
// project into a sorted list, and let BuildEnquiryTree turn that list into supplier nodes with
// their positions below. Assignments are written through pafWrite_ and read through paf_, a table
// of the other access layer, while pos_ serves for writing and for lookup. ReadEnquiryPosition
// closes the circle: it takes the record position kept in a tree node and fetches the texts to
// show.
const QString kProject = QStringLiteral("4711");

class PriceEnquiryTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // An ASSERT that fails in the base class returns only from there, so without this check the
    // set-up would go on without its files.
    if (HasFatalFailure()) return;
    pos_ = View("POS_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePosition, *pos_)) << AllMessages().toStdString();
    pafWrite_ = View("PAF_Table");
    ASSERT_TRUE(controll_.OpenTable(kTablePriceEnquiry, *pafWrite_)) << AllMessages().toStdString();
    schemas_ = controll_test::TestSchemas();
    // The table gets its fields first, then its file name, and is opened last.
    DefineTable(*FindTableSchema(schemas_, "PAF_Table"), paf_);
    purchase::SetupEnquiryTable(paf_, controll_.GetTableFileName(kTableProject, "PAF"));
    paf_.Open();
    purchase::PrepareEnquiryList(list_);
  }
  void TearDown() override {
    // The table and both views let go of their files before the base class clears up, the reverse
    // of the set-up.
    paf_.Close();
    pafWrite_.reset();
    pos_.reset();
    DataFilesTest::TearDown();
  }

  // The keys are formed exactly as in Assign, with the same LosNr and TitelNr; a difference in
  // justification alone would leave an assignment without its position.
  void AddPosition(const QString& project, const char* pos, const char* bez) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("Art", std::string("0"));
    pos_->SetFieldValue("KommNr", TControllKeys::LeftJustify(project, 10).toStdString());
    pos_->SetFieldValue("LosNr", std::string("01"));
    pos_->SetFieldValue("TitelNr", TControllKeys::JustifyKey("1", 10).toStdString());
    pos_->SetFieldValue("PosNr", TControllKeys::JustifyKey(pos, 10).toStdString());
    pos_->SetFieldValue("Posbez1", std::string(bez));
    pos_->SetFieldValue("Menge01", 2.5);
    ASSERT_EQ(pos_->Insert(), 0) << pos;
  }
  // Stored as the editor stores it: numbers justified, the project left-justified.
  void Assign(const QString& project, const char* pos, const char* supplier, const char* name) {
    pafWrite_->Clear();
    pafWrite_->SetFieldValue("ProjektNr", TControllKeys::LeftJustify(project, 10).toStdString());
    pafWrite_->SetFieldValue("LosNr", std::string("01"));
    pafWrite_->SetFieldValue("TitelNr", TControllKeys::JustifyKey("1", 10).toStdString());
    pafWrite_->SetFieldValue("PositionsNr", TControllKeys::JustifyKey(pos, 10).toStdString());
    pafWrite_->SetFieldValue("LieferantNr", std::string(supplier));
    pafWrite_->SetFieldValue("LiefName", std::string(name));
    ASSERT_EQ(pafWrite_->Insert(), 0) << pos << supplier;
  }

  QStringList Texts() const {
    QStringList texts;
    for (int i = 0; i < list_.Count(); ++i) texts << list_.Get(i);
    return texts;
  }
  // Takes the direct children only, so suppliers and positions can be compared level by level.
  static QStringList Texts(const purchase::TEnquiryNode& node) {
    QStringList texts;
    for (const auto& child : node.children) texts << child.text;
    return texts;
  }

  std::unique_ptr<TVAccess> pos_, pafWrite_;
  std::vector<TableSchema> schemas_;
  TBTRVTable paf_;
  TSortList list_;
};

TEST_F(PriceEnquiryTest, AssignmentsOfExistingPositionsMakeListAndTree) {
  AddPosition(kProject, "1", "Rohr");
  AddPosition(kProject, "2", "Muffe");
  AddPosition(kProject, "3", "Bogen");
  // Another project with its own position and assignment, so a match that ignored the project
  // would put "70009-Andere" in the list.
  AddPosition(QStringLiteral("4712"), "1", "Fremd");
  Assign(kProject, "1", "70001", "Meier");
  Assign(kProject, "2", "70001", "Meier");
  Assign(kProject, "3", "70002", "Schulz");
  Assign(kProject, "3", "ab", "klein");
  Assign(kProject, "9", "70002", "Schulz");  // its position was deleted
  Assign(QStringLiteral("4712"), "1", "70009", "Andere");
  Assign(QStringLiteral("47*"), "1", "70008", "Muster");

  // The result counts the assignments without a position: of the five for this project, four go
  // into the list and the one for position 9 is counted.
  EXPECT_EQ(purchase::ReadEnquiries(paf_, *pos_, kProject, list_), 1);
  // Without regard to case, the equal texts of one supplier kept.
  EXPECT_EQ(Texts(), (QStringList{"70001-Meier", "70001-Meier", "70002-Schulz", "ab-klein"}));
  EXPECT_EQ(purchase::EntrySupplier(list_.Get(2)), QStringLiteral("70002"));

  const purchase::TEnquiryNode root = purchase::BuildEnquiryTree(list_, *pos_, kProject);
  EXPECT_EQ(root.text, QStringLiteral("Projekt : 4711"));
  // The two equal entries of 70001 become one node, which then holds both positions.
  EXPECT_EQ(Texts(root),
            (QStringList{"Lieferant:70001-Meier", "Lieferant:70002-Schulz", "Lieferant:ab-klein"}));
  // Stops the test before the children are indexed.
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(Texts(root.children[0]), (QStringList{"1 Rohr", "2 Muffe"}));
  EXPECT_EQ(Texts(root.children[1]), (QStringList{"3 Bogen"}));

  purchase::TEnquiryPositionText shown;
  // The second position below the first supplier, "Muffe". Its quantity was stored as 2.5 and is
  // shown with a decimal comma.
  ASSERT_TRUE(purchase::ReadEnquiryPosition(*pos_, root.children[0].children[1].position, shown));
  EXPECT_EQ(shown.posNr, QStringLiteral("2"));
  EXPECT_EQ(shown.bez1, QStringLiteral("Muffe"));
  EXPECT_EQ(shown.menge, QStringLiteral("2,5"));
  // A supplier node stands for no position record, so reading through it must answer false.
  EXPECT_FALSE(purchase::ReadEnquiryPosition(*pos_, root.children[0].position, shown));
}

// A pattern character in the number is data: "47*" finds only its own assignments.
TEST_F(PriceEnquiryTest, ProjectsWithoutEnquiriesGiveRootAloneAndMessage) {
  AddPosition(kProject, "1", "Rohr");
  Assign(kProject, "1", "70001", "Meier");
  Assign(QStringLiteral("4713"), "5", "70001", "Meier");  // no position left
  // Three ways to an empty list: "47*" would match both stored projects if it were taken as a
  // pattern, 4713 has an assignment whose position is missing, and 9999 has nothing. Only 4713
  // counts one.
  for (const char* project : {"47*", "4713", "9999"}) {
    SCOPED_TRACE(project);
    EXPECT_EQ(purchase::ReadEnquiries(paf_, *pos_, QString::fromLatin1(project), list_),
              QString::fromLatin1(project) == u"4713" ? 1 : 0);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_TRUE(purchase::BuildEnquiryTree(list_, *pos_, project).children.empty());
  }
  // The blanks around the number are dropped before it is put between the quotes.
  EXPECT_EQ(purchase::NoEnquiriesMessage(QStringLiteral(" 4713 ")),
            QStringLiteral("Im Projekt \"4713\" sind keine Lieferanten angelegt worden.\r\n"
                           "Sie können im Erfassen einer Position über die Funktion F6 "
                           "Lieferanten zuordnen."));
}

}  // namespace
