// The tender search offscreen on a head file made from its schema: an empty file, the info of a
// tender, a group row, the selection for the deletion list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include "DataModuleFixture.h"
#include "awards/core/AwardTables.h"
#include "awards/forms/VergabeSearch.h"

namespace {

// The search forms work directly on this head table. Each test makes its form as a local object,
// so the form is gone before TearDown releases the table.
class VergabeSearchTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    heads_ = Table("FVK_Table", "WR_FVK_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAwardHead, *heads_)) << AllMessages().toStdString();
  }
  void TearDown() override {
    heads_.reset();
    DataModuleTest::TearDown();
  }
  // Only number, project and town differ between the heads; the fixed rest lets the info text be
  // compared word for word.
  void AddHead(const char* number, const char* project, const char* town) {
    heads_->Append();
    heads_->FieldByName("AusNr")->SetAsString(number);
    heads_->FieldByName("KommNr")->SetAsString(project);
    heads_->FieldByName("Konto")->SetAsString("10001");
    heads_->FieldByName("Name2")->SetAsString("Bauherr Muster");
    heads_->FieldByName("Plz")->SetAsString("12345");
    heads_->FieldByName("Ort")->SetAsString(town);
    heads_->FieldByName("Betr1")->SetAsString("Rohbau");
    heads_->FieldByName("Datum")->SetAsFloat(awards::DateDays(QDate(2026, 3, 2)));
    heads_->Post();
  }
  // Reads the numbers through the proxy, so they come in the order shown. Without a parent these
  // are the top rows, with a group's index the tenders inside that group.
  static QStringList Numbers(TVergabeSearch_Form& s, const QModelIndex& parent = {}) {
    QStringList numbers;
    for (int r = 0; r < s.Proxy->rowCount(parent); ++r)
      numbers << s.RowNumber(s.Proxy->index(r, 0, parent));
    return numbers;
  }

  std::unique_ptr<TBTRVTable> heads_;
};

TEST_F(VergabeSearchTest, AnEmptyFileOffersNothing) {
  TVergabeSearch_Form s(*heads_, false);
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Ausschreibung wählen..."));
  EXPECT_EQ(s.Proxy->rowCount(), 0);
  EXPECT_EQ(s.memInfo->toPlainText(), QStringLiteral("Keine Infos"));
  EXPECT_FALSE(s.tbutOK->isEnabled());
  EXPECT_TRUE(s.TenderSearchSelected().isEmpty());
}

TEST_F(VergabeSearchTest, TheFocusedTenderShowsItsInfoAndAGroupRowNone) {
  // Added out of order on purpose: the list must show them sorted by number and start on A-1.
  AddHead("A-2", "P2", "Musterstadt");
  AddHead("A-1", "P1", "Musterstadt");
  AddHead("A-3", "P1", "Neustadt");
  TVergabeSearch_Form s(*heads_, false);
  EXPECT_EQ(Numbers(s), (QStringList{"A-1", "A-2", "A-3"}));
  EXPECT_TRUE(s.tbutOK->isEnabled());
  EXPECT_EQ(s.TenderSearchSelected(), QStringLiteral("A-1"));
  EXPECT_EQ(s.memInfo->toPlainText(),
            QStringLiteral("Ausschreibung: A-1\nProjekt: P1\nKunde: 10001\nDatum: 02.03.2026\n\n"
                           "\n----------------\nAdresse:\nBauherr Muster\n12345 Musterstadt\n\n"
                           "----------------\nBetreffzeilen:\nRohbau\n"));

  // The projects P1 and P2 become the top rows, and the tenders move below them as children.
  s.GroupBy(1);  // "Projekt"
  ASSERT_EQ(s.Proxy->rowCount(), 2);
  const QModelIndex group = s.Proxy->index(0, 0);
  EXPECT_EQ(group.data().toString(), QStringLiteral("Projekt: P1"));
  EXPECT_EQ(Numbers(s, group), (QStringList{"A-1", "A-3"}));
  // A group row stands for no single tender, so choosing is blocked and the info of the last
  // tender must disappear.
  s.FVKGrid->setCurrentIndex(group);
  EXPECT_FALSE(s.tbutOK->isEnabled());
  EXPECT_EQ(s.memInfo->toPlainText(), QStringLiteral("Keine Infos"));
  EXPECT_TRUE(s.TenderSearchSelected().isEmpty());
  // Row 1 inside group P1 is its second tender, A-3; A-2 belongs to the other group.
  s.FVKGrid->setCurrentIndex(s.Proxy->index(1, 0, group));
  EXPECT_TRUE(s.tbutOK->isEnabled());
  EXPECT_EQ(s.TenderSearchSelected(), QStringLiteral("A-3"));
}

TEST_F(VergabeSearchTest, TheSelectionLeavesGroupRowsOutAndTheListTakesEachNumberOnce) {
  AddHead("A-1", "P1", "Musterstadt");
  AddHead("A-2", "P2", "Musterstadt");
  AddHead("A-3", "P1", "Neustadt");
  TVergabeSearch_Form s(*heads_, true);
  s.GroupBy(1);
  // Selects the two group rows as well, which must leave no entry in the text. The numbers follow
  // the groups: A-1 and A-3 of P1, then A-2 of P2.
  s.FVKGrid->selectAll();
  EXPECT_EQ(s.TenderSearchSelection(), QStringLiteral("A-1\r\nA-3\r\nA-2"));

  // A-3 is already listed, so of the three selected numbers only A-1 and A-2 are appended and
  // returned, and A-3 keeps its place at the front.
  QStringList list{QStringLiteral("A-3")};
  const QStringList added = awards::AddToDeletionList(
      list, s.TenderSearchSelection().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
  EXPECT_EQ(added, (QStringList{"A-1", "A-2"}));
  EXPECT_EQ(list, (QStringList{"A-3", "A-1", "A-2"}));
}

}  // namespace
