// Deleting tenders: a list in which one tender is open at another workstation and one is gone,
// the order of the steps, the positions and marks that go with a tender. And the tender search's
// data: an empty file, group rows, the info text, the deletion list without doubles.
#include <gtest/gtest.h>

#include "awards/core/TenderDeletion.h"
#include "awards/core/TenderSearch.h"
#include "awards/tests/core/AwardFixture.h"
#include "projects/core/ProjectPositionTree.h"

namespace awards_test {
namespace {

class TenderDeletionTest : public AwardTest {};

// The position is taken over into both tenders and the lot just into A-1. Deleting A-1 must
// therefore free the lot's mark but keep the position's.
TEST_F(TenderDeletionTest, AListSkipsTheTenderHeldElsewhereAndNamesIt) {
  AddProject(QStringLiteral("P-1"));
  const uint32_t lot = AddEntry("L", "01", "", "", "Rohbau");
  const uint32_t pos = AddEntry("P", "01", "", "01.0010", "Aushub");
  Answers answers;
  NewTender(QStringLiteral("A-1"));
  ASSERT_TRUE(tender_->TakeOver({lot, pos}, answers));
  tender_.reset();
  // Each head is released once its tender is built, so that the hold placed on A-2 further down is
  // the one that decides the outcome.
  awards::ReleaseHead(*heads_);
  NewTender(QStringLiteral("A-2"));
  ASSERT_TRUE(tender_->TakeOver({pos}, answers));
  tender_.reset();
  awards::ReleaseHead(*heads_);
  // The project held as the window's tree holds it.
  projects::ProjectTreeLoader tree({project_.get(), chainLookup_.get(), lots_.get(), titles_.get()},
                                   projects::PositionTreeOptions::Tender());
  ASSERT_EQ(tree.Load(QStringLiteral("P-1")).outcome, projects::ProjectTreeOutcome::kLoaded);

  // A-2 is open at another workstation.
  headLookup_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-2")}));
  // The hold needs the record's position in the file, which is why the second view looks the head
  // up first. A status of 0 means the lock was granted.
  ASSERT_EQ(Hold(heads_->FileName(), awards::CurrentRecordPosition(*headLookup_)), 0);

  // Both callbacks write into one list, so it shows their order as well as the tenders they ran
  // for.
  QStringList steps;
  awards::AwardServices services;
  services.DeleteTenderPriceLines = [&](const QString& t) {
    steps << QStringLiteral("Preise ") + t;
    return true;
  };
  services.DeleteTenderBidders = [&](const QString& t) {
    steps << QStringLiteral("Bieter ") + t;
    return true;
  };
  // The tender that can be deleted stands last, behind a held and an unknown one, so the test also
  // shows that neither of them ends the run.
  const awards::TenderDeletion done =
      awards::DeleteTenders({QStringLiteral("A-2"), QStringLiteral("A-9"), QStringLiteral("A-1")},
                            Views(), *project_, services);
  EXPECT_EQ(done.deleted, QStringList{QStringLiteral("A-1")});
  EXPECT_EQ(done.held, QStringList{QStringLiteral("A-2")});
  EXPECT_EQ(done.missing, QStringList{QStringLiteral("A-9")});
  // Price lines go before bidders. A-2 and A-9 leave no step here: a tender that is held or not
  // found must not lose its prices or bidders.
  EXPECT_EQ(steps, (QStringList{QStringLiteral("Preise A-1"), QStringLiteral("Bieter A-1")}));
  EXPECT_EQ(done.message,
            QStringLiteral("Die Ausschreibung(en) wurde(n) gelöscht.\r\n\r\nNicht gelöscht, da an "
                           "einem anderen Arbeitsplatz in Bearbeitung:\r\nA-2\r\n\r\nNicht "
                           "gefunden:\r\nA-9"));
  // A-1's rows are gone; the entry A-2 still holds keeps its mark, the lot loses it.
  EXPECT_EQ(heads_->RecordCount(), 1);
  // There were three rows, lot and position under A-1 and the position again under A-2. Just the
  // last one remains.
  EXPECT_EQ(positions_->RecordCount(), 1);
  EXPECT_EQ(Mark(lot), 0);
  EXPECT_EQ(Mark(pos), 1);
  // The project keeps its mark as long as another tender still uses one of its entries.
  EXPECT_EQ(ProjectMark(), 1);
}

class TenderSearchTest : public AwardTest {};

// The empty file comes first: it gives an empty list and the fallback text rather than an error.
// The same fallback answers for a group row later on.
TEST_F(TenderSearchTest, ListInfoAndSelectionOfTheSearch) {
  EXPECT_TRUE(awards::ReadTenderList(*heads_).empty());
  EXPECT_EQ(awards::TenderInfoText(*headLookup_, QStringLiteral("A-1")),
            QStringLiteral("Keine Infos"));

  AddProject(QStringLiteral("P-1"), {{"KONTO", std::string("10001")},
                                     {"ANREDE", std::string("Firma")},
                                     {"ORT", std::string("54321 Neustadt")},
                                     {"BETR1", std::string("Halle")}});
  // HeadFromProject takes its values from the record project_ stands on, so the project has to be
  // read beforehand.
  ASSERT_EQ(projects::ReadProject(*project_, QStringLiteral("P-1")), 0);
  awards::TenderHeadData data = awards::HeadFromProject(*project_);
  // B-2 is created before A-1, so the expected order of the rows proves sorting by number and not
  // by creation.
  for (const char* n : {"B-2", "A-1"}) {
    data.number = QString::fromLatin1(n);
    ASSERT_FALSE(
        awards::CreateTenderHead(*heads_, *headLookup_, data, 19, QDate(2026, 3, 14)).Shown());
  }
  const std::vector<awards::TenderListRow> rows = awards::ReadTenderList(*heads_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].number, QStringLiteral("A-1"));
  EXPECT_EQ(rows[1].project, QStringLiteral("P-1"));
  EXPECT_EQ(rows[0].date, QDate(2026, 3, 14));

  // Empty name and street fields leave no gap between "Firma" and the town, but the blank lines
  // after "Halle" belong to the text. Postcode and town, stored apart in the head, appear joined
  // again.
  EXPECT_EQ(awards::TenderInfoText(*headLookup_, QStringLiteral("A-1")),
            QStringLiteral(
                "Ausschreibung: A-1\r\nProjekt: P-1\r\nKunde: 10001\r\nDatum: "
                "14.03.2026\r\n\r\n\r\n----------------\r\nAdresse:\r\nFirma\r\n54321 "
                "Neustadt\r\n\r\n----------------\r\nBetreffzeilen:\r\nHalle\r\n\r\n\r\n\r\n\r\n"));
  // A group row of the grid ("Projekt : P-1") is no tender.
  const QString group = QStringLiteral("Projekt : P-1");
  // Group captions and blank cells can arrive in a grid selection along with real numbers, so both
  // are rejected before any lookup.
  EXPECT_FALSE(awards::IsTenderRow(group));
  EXPECT_FALSE(awards::IsTenderRow(QStringLiteral("  ")));
  EXPECT_EQ(awards::TenderInfoText(*headLookup_, group), QStringLiteral("Keine Infos"));
  // The numbers are trimmed, the group row is dropped and the rest is joined by line breaks in the
  // order selected.
  EXPECT_EQ(awards::TenderSearchSelection({QStringLiteral(" A-1 "), group, QStringLiteral("B-2")}),
            QStringLiteral("A-1\r\nB-2"));

  QStringList list = {QStringLiteral("A-1")};
  // The list is extended in place, and the return value names just the new entries. A-1 is already
  // listed, and "B-2 " equals the B-2 added a moment earlier once it is trimmed, so B-2 is the
  // single addition.
  EXPECT_EQ(awards::AddToDeletionList(list, {QStringLiteral("A-1"), QStringLiteral("B-2"), group,
                                             QStringLiteral("B-2 ")}),
            QStringList{QStringLiteral("B-2")});
  EXPECT_EQ(list, (QStringList{QStringLiteral("A-1"), QStringLiteral("B-2")}));
}

}  // namespace
}  // namespace awards_test
