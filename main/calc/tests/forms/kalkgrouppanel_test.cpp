// The group and coverage pages over a small row list: the grid and the panel filled from the
// sheets, what leaving a new-factor or coverage field does, the questions on leaving a row, on
// committing and on the level tabs, the coverage list, the time label and the pop-up of
// GRP_FNges; the group catalogue and the project head read from real views.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <memory>

#include "DataDirFixture.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/forms/KalkGroupPanel.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace calc_forms_test {
namespace {

using calc::TKalkGroupPanel;
using calc_test::Cost;
using calc_test::PositionRow;

TOvcPictureField* FieldOf(QWidget* panel, const QString& name) {
  // The name is given as the test's failure text, because the helpers below use the pointer
  // without a check of their own.
  auto* field = panel->findChild<TOvcPictureField*>(name);
  EXPECT_NE(field, nullptr) << name.toStdString();
  return field;
}

// Types text into the field and leaves it.
void Type(QWidget* panel, const QString& name, const QString& text) {
  TOvcPictureField* field = FieldOf(panel, name);
  // Setting the text alone changes nothing in the sheets; the panel takes the value in when OnExit
  // runs.
  field->SetAsString(text);
  field->OnExit();
}

// Leaves the field as it stands.
void Leave(QWidget* panel, const QString& name) {
  FieldOf(panel, name)->OnExit();
}

// What the window does to the panel when it shows "Deckung".
void CoverageLook(QWidget* panel) {
  for (int k = 1; k <= 5; ++k)
    FieldOf(panel, QStringLiteral("GRP_FN%1").arg(k))->SetPictureMask("#####.##");
  TOvcPictureField* total = FieldOf(panel, "GRP_FNges");
  total->SetPictureMask("#####.##");
  // Qt gives no mouse clicks to a disabled widget, so the total must be enabled before its right
  // button can work.
  total->setEnabled(true);
}

calc::TKalkZeile Grouped(calc::TKalkZeile row, const QString& gruppe) {
  // The row is taken by value, so the caller's row stays as it was and the changed copy is
  // returned.
  row.Gruppe = gruppe;
  return row;
}

// The panel works on a row store in memory, and the host callbacks record what it asks of the
// window. A test fills the rows first, then creates the panel and loads a page, since loading
// reads the rows.
class GroupPanelTest : public calc_test::SheetsFixture {
 protected:
  std::unique_ptr<TKalkGroupPanel> Panel() {
    // The callbacks capture the fixture, so the panel must not outlive it; the tests keep it in a
    // local variable.
    calc::KalkSheetHost host;
    host.Store = &store_;
    host.EndMult = &endMult_;
    host.SetLevel = [this](int level) { hostLevels_.push_back(level); };
    host.TimeText = [](double minutes) {
      // Zero minutes gives an empty text, which is what the label check on a level without time
      // relies on.
      return minutes == 0 ? QString() : QString::number(minutes) + QStringLiteral(" min");
    };
    host.TimeDisplayMenu = [this](QPoint global) { menuAt_.push_back(global); };
    host.ShowProjectColumns = [this] { ++projectColumns_; };
    return std::make_unique<TKalkGroupPanel>(host);
  }

  // Group "12": two positions of wage cost 10,00 and value 15,00 per unit, quantities 2 and 3;
  // group "30": material 100,00 with factor 1,2.
  void GroupRows() {
    // The rows of group "12" stand at 0 and 2 with group "30" between them, so a write to the
    // group shows as {0, 2}. Its sums are 5 × 10 = 50 cost and 5 × 15 = 75 value.
    store_.rows = {Grouped(PositionRow("01", "1", 2, {{1, 10, 1.5}}), "12"),
                   Grouped(PositionRow("01", "1", 1, {{2, 100, 1.2}}), "30"),
                   Grouped(PositionRow("01", "1", 3, {{1, 10, 1.5}}), "12")};
  }

  // Lot 01 with title 1 (wage cost 400,00, value 520,00, 360 minutes) and title 2.
  void CoverageRows() {
    calc::TKalkZeile wage = PositionRow("01", "1", 1, {{1, 400, 1.3}});
    wage.Zeit1[1] = 360;
    // Quantity 2 doubles the figures: wage 100 cost and 120 value, material 60 and 90, and 120
    // minutes. With title 1 the project has wage cost 500, value 640 and 480 minutes.
    calc::TKalkZeile other = PositionRow("01", "2", 2, {{1, 50, 1.2}, {2, 30, 1.5}});
    other.Zeit1[1] = 60;
    // Store rows and list entries differ: the list has the project at 0, the lot at 1 and the
    // titles at 2 and 3, while the positions stand at rows 2 and 4 of the store.
    store_.rows = {calc_test::LotRow("01", "Rohbau"), calc_test::TitleRow("01", "1", "Elektro"),
                   wage, calc_test::TitleRow("01", "2", "Heizung"), other};
  }

  static QString Cell(TKalkGroupPanel& p, int row, int column) {
    auto* grid = p.GroupTable()->findChild<QTableView*>("GRPTable");
    return grid->model()->index(row, column).data().toString();
  }
  static QString Text(TKalkGroupPanel& p, const char* name) {
    return FieldOf(p.PanelGRP(), QLatin1String(name))->text();
  }
  static void EnterGridRow(TKalkGroupPanel& p, int row) {
    auto* grid = p.GroupTable()->findChild<QTableView*>("GRPTable");
    // Changing the current index makes the panel leave the old row first, as a click by the user
    // would.
    grid->setCurrentIndex(grid->model()->index(row, 1));
  }

  // These stay zero except where a test sets one. A zero leaves the factor alone: in the commit
  // test a typed 1,5 is stored as 1.5.
  calc::KalkMultipliers endMult_ = {};
  // One entry for each level change the panel reports, so an unwanted report shows as an extra
  // entry.
  std::vector<int> hostLevels_;
  std::vector<QPoint> menuAt_;
  int projectColumns_ = 0;
};

TEST_F(GroupPanelTest, GroupListFillsTheGridAndEntersTheGivenRow) {
  GroupRows();
  auto p = Panel();
  p->LoadGroupList(0);
  ASSERT_EQ(p->GroupTable()->findChild<QTableView*>("GRPTable")->model()->rowCount(), 2);
  const char* const heads[] = {"Nr", "Gruppe", "Bezeichnung", "Netto", "Brutto", "Kalk.Gewinn"};
  auto* model = p->GroupTable()->findChild<QTableView*>("GRPTable")->model();
  for (int c = 0; c < 6; ++c)
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), heads[c]) << c;
  // The designation is empty because this host has no group catalogue. Brutto less Netto gives the
  // last column: 75 - 50 = 25, and 120 - 100 = 20.
  const char* const row0[] = {"1", "12", "", "50,00", "75,00", "25,00"};
  const char* const row1[] = {"2", "30", "", "100,00", "120,00", "20,00"};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(Cell(*p, 0, c), row0[c]) << c;
    EXPECT_EQ(Cell(*p, 1, c), row1[c]) << c;
  }
  EXPECT_EQ(Text(*p, "GRP_N1"), "50,00");
  EXPECT_EQ(Text(*p, "GRP_F1"), "1,50000");
  EXPECT_EQ(Text(*p, "GRP_B1"), "75,00");
  EXPECT_EQ(Text(*p, "GRP_D1"), "25,00");
  // The new factor and new value start equal to the present ones, so a freshly entered row has
  // nothing to apply.
  EXPECT_EQ(Text(*p, "GRP_FN1"), "1,50000");
  EXPECT_EQ(Text(*p, "GRP_BN1"), "75,00");
  EXPECT_EQ(Text(*p, "GRP_Bges"), "75,00");
  EXPECT_EQ(Text(*p, "GRP_FNges"), "1,50000");
  // A kind without cost shows an empty factor.
  EXPECT_EQ(Text(*p, "GRP_F2"), "");
  EXPECT_EQ(Text(*p, "GRP_FN2"), "");

  // The row to select: in the list it is entered, outside it the first is.
  const struct {
    int row;
    int entered;
    const char* n2;
  } cases[] = {{1, 1, "100,00"}, {0, 0, "0,00"}, {7, 0, "0,00"}, {-1, 0, "0,00"}};
  // GRP_N2 tells the groups apart: "30" has 100,00 of material cost, "12" has none. Rows 7 and -1
  // lie outside the list of two and fall back to row 0.
  for (const auto& c : cases) {
    p->LoadGroupList(c.row);
    EXPECT_EQ(p->Groups().RememberedRow(), c.entered) << c.row;
    EXPECT_EQ(p->GroupTable()->findChild<QTableView*>("GRPTable")->currentIndex().row(), c.entered)
        << c.row;
    EXPECT_EQ(Text(*p, "GRP_N2"), c.n2) << c.row;
  }
}

TEST_F(GroupPanelTest, LeavingANewFactorSetsTheMarkOnlyForAChangedValue) {
  // Cost 3,00, value 4,00: the factor 1,3333... shows rounded by the mask.
  store_.rows = {Grouped(PositionRow("01", "1", 1, {{1, 3, 4.0 / 3}}), "7")};
  auto p = Panel();
  p->LoadGroupList(0);
  ASSERT_EQ(Text(*p, "GRP_FN1"), "1,33333");
  // The field reads back as 1.33333, not 4/3. That difference comes from the mask and must not
  // count as an edit.
  Leave(p->PanelGRP(), "GRP_FN1");
  // This kind has no cost and its field is empty; leaving it must not set the mark either.
  Leave(p->PanelGRP(), "GRP_FN2");
  EXPECT_FALSE(p->Groups().Changed());

  Type(p->PanelGRP(), "GRP_FN1", "2");
  EXPECT_TRUE(p->Groups().Changed());
  EXPECT_EQ(Text(*p, "GRP_FN1"), "2,00000");
  // Cost 3,00 times the new factor 2 gives 6,00; as the sole kind with cost it is the total too.
  EXPECT_EQ(Text(*p, "GRP_BN1"), "6,00");
  EXPECT_EQ(Text(*p, "GRP_BNges"), "6,00");
  EXPECT_EQ(Text(*p, "GRP_FNges"), "2,00000");
  // Leaving a field only marks the change; the question waits until the row, the level or the page
  // is left.
  EXPECT_EQ(Questions(), 0);
}

TEST_F(GroupPanelTest, LeavingARowWithNewFactorsAsksAndThenEntersTheNewRow) {
  // The factor on the panel includes the end multiplier, so it is divided out before storing: 2 /
  // 1.25 = 1.6.
  endMult_[1][1] = 1.25;
  for (const MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Ja" : "Nein");
    // The fixture lives through both rounds, so the rows go back to factor 1.5 and the write list
    // is emptied before the next answer.
    GroupRows();
    store_.written.clear();
    messages_->Clear();
    auto p = Panel();
    p->LoadGroupList(0);
    Type(p->PanelGRP(), "GRP_FN1", "2");
    // The answer has to be queued before the row changes, because the question is asked inside
    // that change.
    messages_->QueueAnswer(answer);
    EnterGridRow(*p, 1);

    ASSERT_EQ(Questions(), 1);
    EXPECT_TRUE(
        messages_->Messages()[0].text.startsWith("HINWEIS!\r\rDurch die Gruppenkalkulation"));
    // The mark goes with either answer: "Nein" discards the typed factor here, while the coverage
    // page keeps it.
    EXPECT_FALSE(p->Groups().Changed());
    const bool yes = answer == MessageAnswer::Yes;
    // "Ja" writes both positions of group "12"; row 1 belongs to group "30" and stays untouched.
    EXPECT_EQ(store_.written, (yes ? std::vector<int>{0, 2} : std::vector<int>{}));
    EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[1][1], yes ? 1.6 : 1.5);
    EXPECT_DOUBLE_EQ(store_.rows[1].Faktor[1][1], 1);
    // The row clicked is the one shown, with its own factors.
    EXPECT_EQ(p->Groups().RememberedRow(), 1);
    EXPECT_EQ(p->GroupTable()->findChild<QTableView*>("GRPTable")->currentIndex().row(), 1);
    EXPECT_EQ(Text(*p, "GRP_N2"), "100,00");
    EXPECT_EQ(Text(*p, "GRP_FN2"), "1,20000");
  }
}

TEST_F(GroupPanelTest, CommitAppliesPendingFactorsOnly) {
  GroupRows();
  auto p = Panel();
  p->LoadGroupList(1);
  // Nothing was typed, so the commit must neither ask nor write.
  p->CommitGroups();
  EXPECT_EQ(Questions(), 0);
  EXPECT_TRUE(store_.written.empty());

  Type(p->PanelGRP(), "GRP_FN2", "1,5");
  // No answer is queued here, and the write checked below shows that the question then counts as
  // accepted.
  p->CommitGroups();
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(store_.written, std::vector<int>{1});
  EXPECT_DOUBLE_EQ(store_.rows[1].Faktor[2][1], 1.5);
  EXPECT_FALSE(p->Groups().Changed());
  // The panel is filled again after the commit: 100 × 1.5 = 150.
  EXPECT_EQ(Text(*p, "GRP_B2"), "150,00");
}

TEST_F(GroupPanelTest, LevelTabAppliesPendingFactorsAndTheEditorFollows) {
  GroupRows();
  auto p = Panel();
  p->LoadGroupList(0);
  auto* tabs = p->GroupTable()->findChild<QTabBar*>("TabSetGRP");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(2), "Ebene 3");
  EXPECT_EQ(tabs->currentIndex(), 0);

  Type(p->PanelGRP(), "GRP_FN1", "2");
  // Index 1 is level 2. The typed factor belongs to level 1, so it has to be applied as part of
  // the switch or it would be lost.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(Questions(), 1);
  EXPECT_EQ(store_.written, (std::vector<int>{0, 2}));
  EXPECT_EQ(store_.level, 2);
  EXPECT_EQ(hostLevels_, std::vector<int>{2});
  EXPECT_EQ(projectColumns_, 1);
  // Level 2 holds no values: the group entered shows zeros.
  EXPECT_EQ(p->Groups().RememberedRow(), 0);
  EXPECT_EQ(Text(*p, "GRP_N1"), "0,00");

  // Shown again on another level, the tab follows without a level change of its own.
  store_.level = 3;
  p->LoadGroupList(0);
  EXPECT_EQ(tabs->currentIndex(), 2);
  // Still one entry: setting the tab from the store must not be reported as a level change, or the
  // host would be called back while the page loads.
  EXPECT_EQ(hostLevels_, std::vector<int>{2});
}

TEST_F(GroupPanelTest, CoverageListChoosesTheScopeAndAppliesTheWantedCoverage) {
  CoverageRows();
  auto p = Panel();
  // The masks come from outside the panel, so they are set before the sheet is filled; the texts
  // below depend on them.
  CoverageLook(p->PanelGRP());
  p->FillCoverage();
  EXPECT_EQ(p->Page(), TKalkGroupPanel::kPageCoverage);
  auto* list = p->CoverageList()->findChild<QListWidget*>("ListBox1");
  ASSERT_NE(list, nullptr);
  // The project, one lot and two titles make four entries; positions are not listed.
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->item(1)->text(), "L: 01 Rohbau");
  EXPECT_EQ(list->item(2)->text(), "T: 1 Elektro");
  EXPECT_EQ(list->currentRow(), 0);
  // The project: wage cost 500, value 640, 480 minutes.
  EXPECT_EQ(Text(*p, "GRP_N1"), "500,00");
  EXPECT_EQ(p->PanelGRP()->findChild<QLabel*>("ZeitGD")->text(), "480 min");

  list->setCurrentRow(2);
  EXPECT_EQ(Text(*p, "GRP_N1"), "400,00");
  // Coverage is the wage profit for each hour: (520 - 400) / 6 h = 20.
  EXPECT_EQ(Text(*p, "GRP_FN1"), "20,00");
  EXPECT_EQ(Text(*p, "GRP_BN1"), "520,00");
  EXPECT_EQ(p->PanelGRP()->findChild<QLabel*>("ZeitGD")->text(), "360 min");

  // Leaving the field with its shown value must not set the mark, as on the group page.
  Leave(p->PanelGRP(), "GRP_FN1");
  EXPECT_FALSE(p->Coverage().Changed());
  Type(p->PanelGRP(), "GRP_FN1", "30");
  EXPECT_TRUE(p->Coverage().Changed());
  // The wanted coverage is turned back into a value: 400 + 30 × 6 h = 580.
  EXPECT_EQ(Text(*p, "GRP_BN1"), "580,00");
  EXPECT_EQ(Text(*p, "GRP_FNges"), "30,00");

  p->CommitCoverage();
  EXPECT_EQ(Questions(), 1);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("ACHTUNG!\r\rDurch die Deckungsbeitrag"));
  // Entry 2 of the list covers title 1, whose single position happens to be row 2 of the store.
  EXPECT_EQ(store_.written, std::vector<int>{2});
  // The new factor is value by cost: 580 / 400 = 1.45.
  EXPECT_DOUBLE_EQ(store_.rows[2].Faktor[1][1], 1.45);
  EXPECT_FALSE(p->Coverage().Changed());
  EXPECT_EQ(Text(*p, "GRP_B1"), "580,00");
  EXPECT_EQ(Text(*p, "GRP_FN1"), "30,00");
}

TEST_F(GroupPanelTest, CoverageAnsweredNoIsAskedAgainOnTheNextEntryAndTheLevelTab) {
  CoverageRows();
  auto p = Panel();
  CoverageLook(p->PanelGRP());
  p->FillCoverage();
  auto* list = p->CoverageList()->findChild<QListWidget*>("ListBox1");
  list->setCurrentRow(2);
  Type(p->PanelGRP(), "GRP_FN1", "30");

  messages_->QueueAnswer(MessageAnswer::No);
  list->setCurrentRow(3);
  EXPECT_EQ(Questions(), 1);
  // The mark survives "Nein", so the wanted coverage is asked about again at the next chance.
  EXPECT_TRUE(p->Coverage().Changed());
  EXPECT_TRUE(store_.written.empty());
  // The refusal does not hold the user back; the list still moves on to title 2.
  EXPECT_EQ(p->Coverage().Selected(), 3);

  messages_->QueueAnswer(MessageAnswer::No);
  p->CoverageList()->findChild<QTabBar*>("TabSetDEK")->setCurrentIndex(1);
  // The level tab asks as well, and after a second "Nein" the level changes without a write.
  EXPECT_EQ(Questions(), 2);
  EXPECT_EQ(store_.level, 2);
  EXPECT_EQ(hostLevels_, std::vector<int>{2});
  EXPECT_EQ(p->Coverage().Selected(), 3);
  // Level 2 has no time: no coverages, no time text.
  EXPECT_EQ(Text(*p, "GRP_FN1"), "0,00");
  EXPECT_EQ(p->PanelGRP()->findChild<QLabel*>("ZeitGD")->text(), "");
  EXPECT_TRUE(store_.written.empty());
}

TEST_F(GroupPanelTest, FurtherCoveragesOnTheRightButtonOfTheCoverageTotal) {
  CoverageRows();
  auto p = Panel();
  p->PanelGRP()->show();
  TOvcPictureField* total = FieldOf(p->PanelGRP(), "GRP_FNges");
  auto* menu = p->PanelGRP()->findChild<QMenu*>("GRP_FNgesMenu");
  ASSERT_NE(menu, nullptr);

  p->LoadGroupList(0);
  EXPECT_EQ(total->toolTip(), "");
  // On the group page the total is enabled by hand, so that the empty menu below is due to the
  // page and not to a click that never arrived.
  total->setEnabled(true);
  QTest::mouseClick(total, Qt::RightButton);
  EXPECT_TRUE(menu->actions().isEmpty());

  CoverageLook(p->PanelGRP());
  p->FillCoverage();
  EXPECT_EQ(total->toolTip(), "Weitere Deckungsbeiträge anzeigen = rechte Maustaste!");
  const struct {
    int entry;
    const char* first;
    const char* second;
  } cases[] = {
      // Title 1: wage value 520,00, wage profit 120,00, no material, 360 minutes.
      {2, "     86,67", "     20,00"},
      // Title 2: wage 100 / 120, material 60 / 90, 120 minutes.
      {3, "     75,00", "     25,00"},
  };
  auto* list = p->CoverageList()->findChild<QListWidget*>("ListBox1");
  for (const auto& c : cases) {
    list->setCurrentRow(c.entry);
    QTest::mouseClick(total, Qt::RightButton);
    // Still two entries on the second round, so the menu is built anew at each click and does not
    // grow.
    ASSERT_EQ(menu->actions().size(), 2) << c.entry;
    EXPECT_EQ(menu->actions()[0]->text(),
              QStringLiteral("Lohnumsatz + Materialgewinn / Montagestunden = ") + c.first);
    EXPECT_EQ(menu->actions()[1]->text(),
              QStringLiteral("Lohngewinn + Materialgewinn / Montagestunden =") + c.second);
    menu->hide();
  }

  // Without time.
  p->CoverageList()->findChild<QTabBar*>("TabSetDEK")->setCurrentIndex(2);
  QTest::mouseClick(total, Qt::RightButton);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[0]->text().endsWith("= keine Zeit"));
  EXPECT_TRUE(menu->actions()[1]->text().endsWith("=keine Zeit"));
  menu->hide();

  // The time label's right button opens the editor's time display menu.
  auto* zeit = p->PanelGRP()->findChild<QLabel*>("ZeitGD");
  zeit->show();
  QTest::mouseClick(zeit, Qt::RightButton, {}, QPoint(3, 4));
  ASSERT_EQ(menuAt_.size(), 1u);
  // The host gets global coordinates, so the click point in the label is mapped before comparing.
  EXPECT_EQ(menuAt_[0], zeit->mapToGlobal(QPoint(3, 4)));
}

// ---- The group catalogue and the project record

class GroupPanelViewsTest : public controll_test::DataFilesTest {};

TEST_F(GroupPanelViewsTest, DesignationsFromTheCatalogueAndTheProjectHeadOfTheCoverageList) {
  auto grp = View("GRP_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCalcGroup, *grp));
  grp->Clear();
  grp->SetFieldValue("Konto", std::string("12"));
  grp->SetFieldValue("Bez1", std::string("Elektroinstallation"));
  ASSERT_EQ(grp->Insert(), 0);
  auto fkt = View("FKT_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt));
  fkt->Clear();
  // The key is padded to ten characters in the record; the list text below shows it trimmed.
  fkt->SetFieldValue("KEY", std::string("4711      "));
  fkt->SetFieldValue("ANREDE", std::string("Herr "));
  fkt->SetFieldValue("BEZEICHN", std::string(" Neubau Halle"));
  fkt->SetFieldValue("BETR1", std::string("Musterweg 1"));
  ASSERT_EQ(fkt->Insert(), 0);

  calc_test::TestRowStore store;
  // Group "99" is missing from the catalogue and comes first, which also shows that the list keeps
  // the order of the rows and does not sort by group.
  store.rows = {Grouped(PositionRow("01", "1", 1, {{1, 10, 1}}), "99"),
                Grouped(PositionRow("01", "1", 1, {{1, 10, 1}}), "12")};
  calc::KalkSheetHost host;
  host.Store = &store;
  // The callbacks refer to locals of this test; the panel is declared after them and so is
  // destroyed first.
  host.Groups = [&] { return grp.get(); };
  host.Project = [&] { return fkt.get(); };
  TKalkGroupPanel p(host);
  p.LoadGroupList(0);
  auto* model = p.GroupTable()->findChild<QTableView*>("GRPTable")->model();
  EXPECT_EQ(model->index(0, 2).data().toString(), "keine Kalk.-Gruppe angelegt");
  EXPECT_EQ(model->index(1, 2).data().toString(), "Elektroinstallation");

  p.FillCoverage();
  // Outer blanks of the fields are trimmed, but an empty field keeps its separator, hence the
  // double blank before the street and the blanks at the end.
  EXPECT_EQ(p.CoverageList()->findChild<QListWidget*>("ListBox1")->item(0)->text(),
            "Kommision: 4711 Herr Neubau Halle  Musterweg 1   ");
}

}  // namespace
}  // namespace calc_forms_test
