// The measurement editor offscreen on the real engine's files: opening a project and its refusals,
// the tree and the partial quantities table over the chain, measuring a position through the
// lines panel, the write-back and its failure under another process's lock, and releasing.
#include <gtest/gtest.h>

#include <QBrush>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "calc/forms/Aufmass.h"
#include "calc/tests/forms/AufmassFixture.h"
#include "projectdata/core/EditorState.h"

namespace aufmass_forms_test {
namespace {

// Each test drives one form on the fixture's files. The form's services refer to the fixture's
// `controll_` and `hints_`, so the form lives in `form_` and is replaced or dropped there.
class AufmassTest : public AufmassFixture {
 protected:
  void TearDown() override {
    // The form works through `controll_`, so it has to go before the base class takes the data
    // files down.
    form_.reset();
    AufmassFixture::TearDown();
  }

  TAufmassServices Services() {
    TAufmassServices s;
    s.Controll = &controll_;
    // The settings are handed over here, so a test changes `firm_` before it calls Create or
    // Opened.
    s.Firm = firm_;
    s.SetStatusHint = [this](const QString& text) { hints_ << text; };
    // Answers the project choice without a dialog, so that TButtonBearbeitenClick goes straight to
    // 4711.
    s.ChooseProject = [](QWidget*) { return QStringLiteral("4711"); };
    return s;
  }

  TAufmass& Create(TAufmassServices services) {
    // The new form is built before the assignment destroys the one `form_` held. A test that needs
    // the old one gone first, such as the loops that reopen the project, resets `form_` itself.
    form_ = std::make_unique<TAufmass>(std::move(services));
    form_->resize(900, 650);
    form_->show();
    QApplication::processEvents();
    return *form_;
  }
  TAufmass& Create() { return Create(Services()); }

  // Toolbar mode 2 stands for an open project, 1 for none. The check is an EXPECT because ASSERT
  // cannot be used in a function that returns a value; after a failure the test runs on with the
  // form as it is.
  TAufmass& Opened() {
    TAufmass& form = Create();
    form.TButtonBearbeitenClick();
    EXPECT_EQ(form.ToolbarMode(), 2);
    return form;
  }

  // A position priced at a fixed 2.50 on level 1.
  uint32_t AddFixed(const std::string& posNr, const Fields& more = {}) {
    // The price makes totals easy to follow: a quantity of 3.5 gives 3.5 * 2.50 = 8.75.
    Fields f = {{"FESTON1", std::string("True")}, {"PREIS1", 2.5}, {"EM", std::string("m2")}};
    f.insert(f.end(), more.begin(), more.end());
    return AddPosition(posNr, f);
  }

  // Lot 01 with the fixed positions 1 and 2, open on the table page in the first position's row;
  // the first position.
  uint32_t OpenTableOnTwoPositions() {
    AddLot("01", "Los");
    const uint32_t p1 = AddFixed("1");
    AddFixed("2");
    TAufmass& form = Opened();
    form.ShowPage(1);
    // The form counts rows from 1, and the lot takes row 1, so position 1 is row 2 and position 2
    // is row 3. The table model counts from 0: the same position 1 is `index(1, ...)` there.
    form.SetActiveCell(2, 1);
    return p1;
  }

  // Measures row r through the panel as the user does: enters it, types the lines, leaves it.
  void Measure(int r, const QString& lines) {
    // `r` counts like the form's rows: with one lot in front, 2 is the first position.
    form_->SelectNode(r);
    form_->WKMasEdit1Enter();
    form_->WKMasEdit1()->MemoMas()->setPlainText(lines);
    // Qt's setPlainText leaves the document marked as unmodified, unlike typing, so the panel's
    // own flag is set by hand before the exit looks at the change.
    form_->WKMasEdit1()->SetModified(true);
    form_->WKMasEdit1Exit();
  }

  // Texts of the direct children only, in tree order; deeper levels need a call on the child node.
  static QStringList Children(QStandardItem* node) {
    QStringList texts;
    for (int i = 0; i < node->rowCount(); ++i) texts << node->child(i)->text();
    return texts;
  }

  std::unique_ptr<TAufmass> form_;
};

TEST_F(AufmassTest, RefusedProjectsLeaveNothingOpenOrLocked) {
  AddPosition("1");
  using Marker = QString projects::TOpenProjectValues::*;
  // `marker` names the open-project value that another editor would have set, or is null where the
  // project's MASSENART alone causes the refusal.
  const struct {
    const char* what;
    Marker marker;
    int massenArt;
    QStringList messages;
  } cases[] = {
      {"document editor",
       &projects::TOpenProjectValues::EditorProjectNo,
       0,
       {QStringLiteral("Projekt: 4711 wird bearbeitet!")}},
      {"calculation editor",
       &projects::TOpenProjectValues::CalcProjectNo,
       0,
       {QStringLiteral("Projekt: 4711 wird bearbeitet!")}},
      {"mobile measurement",
       nullptr,
       1,
       {QStringLiteral("Massenberechnung nicht mit diesem Programm erstellt! a5")}},
      {"other program",
       nullptr,
       2,
       {QStringLiteral("Massenberechnung nicht mit diesem Programm erstellt! m5")}},
      {"unknown kind", nullptr, 7, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These values are shared by the whole process. Without the reset, the marker of one case
    // would still refuse the project in the next.
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    // The blanks around the number are deliberate: the project must be recognised in spite of
    // them.
    if (c.marker) projects::OpenProjectValues().*(c.marker) = QStringLiteral(" 4711 ");
    // Written in every round, so that the kind stored by one case does not carry over into
    // another.
    SetProject({{"MASSENART", int64_t(c.massenArt)}});
    messages_->Clear();
    hints_.clear();
    TAufmass& form = Create();
    form.TButtonBearbeitenClick();
    EXPECT_EQ(Texts(), c.messages);
    // Only the refusals for an open editor are checked for repeating their message in the status
    // line.
    if (c.marker) EXPECT_EQ(hints_, c.messages);
    EXPECT_EQ(form.ToolbarMode(), 1);
    EXPECT_TRUE(form.ProjectNumber().isEmpty());
    EXPECT_EQ(form.TreeModel()->rowCount(), 0);
    EXPECT_TRUE(projects::OpenProjectValues().MeasureProjectNo.isEmpty());
    // A refusal must leave the project record free: 0 here, against 84 while a project is open.
    EXPECT_EQ(ProjectLockStatus(), QByteArray("0"));
  }
}

TEST_F(AufmassTest, AProjectLockedByAnotherWorkstationIsRefused) {
  AddPosition("1");
  LockHolder holder(*fkt_, "FKT_Table", projectPos_);
  // Without the foreign lock the project would simply open and the checks below would fail for the
  // wrong reason, so the test stops here.
  ASSERT_EQ(holder.Status(), QByteArray("0"));
  TAufmass& form = Create();
  form.TButtonBearbeitenClick();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Datensatz wird zur Zeit bearbeitet!!!")});
  // The status line has a wording of its own, shorter than the message.
  EXPECT_EQ(hints_, QStringList{QStringLiteral("Datensatz wird bearbeitet!!!")});
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_TRUE(projects::OpenProjectValues().MeasureProjectNo.isEmpty());
}

TEST_F(AufmassTest, AnOpenProjectShowsItsChainAndStaysLockedUntilSaved) {
  const uint32_t lot = AddLot("01", "Rohbau");
  AddTitle("01", "1", "Erdarbeiten");
  AddPosition("01", "1", "10", {{"POSBEZ1", std::string("Aushub")}});
  AddRecord("Z", "01", "1", "", {});
  AddRecord("X", "01", "1", "", {});
  AddTitle("01", "2", "Mauerwerk");
  AddPosition("01", "2", "20",
              {{"POSBEZ1", std::string("Wand")}, {"POSBEZ2", std::string("24er")}});
  // The form takes its current index from this field, which is why column 3 is the light red one
  // further down.
  SetProject({{"TRECHNR", int64_t(3)}});

  TAufmass& form = Opened();
  EXPECT_EQ(form.CurrentIndex(), 3);
  EXPECT_EQ(projects::OpenProjectValues().MeasureProjectNo, QStringLiteral("4711"));
  EXPECT_EQ(form.HeadField("K_Key")->text(), QStringLiteral("4711"));
  EXPECT_EQ(form.HeadField("K_Name")->text(), QStringLiteral("Neubau Halle"));
  // 84 is the engine's status for a record locked by someone else, so the open form holds the
  // project record.
  EXPECT_EQ(ProjectLockStatus(), QByteArray("84"));

  QStandardItem* root = form.TreeModel()->item(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(), QStringLiteral("4711 Neubau Halle"));
  EXPECT_EQ(Children(root), QStringList{QStringLiteral("01 Rohbau")});
  // Both titles belong to the lot, in chain order; invoice lines and texts take no node.
  QStandardItem* lotNode = root->child(0);
  EXPECT_EQ(Children(lotNode),
            (QStringList{QStringLiteral("1 Erdarbeiten"), QStringLiteral("2 Mauerwerk")}));
  EXPECT_EQ(Children(lotNode->child(0)), QStringList{QStringLiteral("10 Aushub")});
  EXPECT_EQ(Children(lotNode->child(1)), QStringList{QStringLiteral("20 Wand 24er")});
  // Seven records are in the chain; the Z and X records take no row, which leaves the lot, two
  // titles and two positions.
  EXPECT_EQ(form.TableModel()->rowCount(), 5);
  EXPECT_EQ(form.Table().Row(1).Selbst, int32_t(lot));
  // The column of the current index is light red, the offer column marked blue.
  EXPECT_EQ(form.MarkedColumn(), 1);
  auto colour = [&form](int row, int column) {
    return form.TableModel()
        ->data(form.TableModel()->index(row, column), Qt::BackgroundRole)
        .value<QBrush>()
        .color();
  };
  // Model row 2 is position 10, after the lot and the first title.
  EXPECT_EQ(colour(2, 3), QColor(255, 128, 128));
  EXPECT_EQ(colour(2, 1), QColor(0, 0, 255));
  // A second click on the marked column unmarks it; the current index keeps its colour.
  form.HeaderClick(1);
  EXPECT_EQ(form.MarkedColumn(), 0);
  EXPECT_EQ(colour(2, 3), QColor(255, 128, 128));

  form.TButtonSpeichernClick();
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_TRUE(projects::OpenProjectValues().MeasureProjectNo.isEmpty());
  EXPECT_EQ(form.TreeModel()->rowCount(), 0);
  EXPECT_EQ(ProjectLockStatus(), QByteArray("0"));
}

// The tree's right mouse button with Shift opens the chain check of the open project; without a
// project it shows the tree menu as without Shift.
TEST_F(AufmassTest, ShiftRightClickOnTheTreeChecksTheOpenProjectsChain) {
  AddLot("01", "Rohbau");
  std::vector<std::pair<uint32_t, QString>> checked;
  TAufmassServices services = Services();
  services.CheckChain = [&checked](QWidget*, uint32_t projectPos, const QString& number) {
    checked.emplace_back(projectPos, number);
  };
  TAufmass& form = Create(std::move(services));
  QWidget* tree = form.TreeView1()->viewport();
  // The event is sent straight to the viewport, so Shift travels in the event itself and no real
  // keyboard state is needed.
  const auto shiftRightClick = [tree] {
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10),
                            tree->mapToGlobal(QPoint(10, 10)), Qt::ShiftModifier);
    QApplication::sendEvent(tree, &click);
  };
  bool menuShown = false;
  // Queued before the click because the menu keeps control inside sendEvent until it closes. The
  // timer fires in the menu's own event loop and closes it; otherwise the test would hang there.
  QTimer::singleShot(0, [&menuShown] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      menuShown = true;
      menu->close();
    }
  });
  shiftRightClick();
  EXPECT_TRUE(menuShown);
  EXPECT_TRUE(checked.empty());

  form.TButtonBearbeitenClick();
  ASSERT_EQ(form.ToolbarMode(), 2);
  shiftRightClick();
  ASSERT_EQ(checked.size(), 1u);
  EXPECT_EQ(checked[0].first, projectPos_);
  EXPECT_EQ(checked[0].second, QStringLiteral("4711"));
}

TEST_F(AufmassTest, MoreThan4000RowsAreAllShown) {
  AddLot("01", "Los");
  // The empty title number puts the positions directly under the lot, so the lot node has 4100
  // children and the table 4100 + 1 rows.
  for (int i = 1; i <= 4100; ++i) AddPosition("01", "", std::to_string(i), {});
  TAufmass& form = Opened();
  ASSERT_EQ(form.TableModel()->rowCount(), 4101);
  EXPECT_EQ(form.TableModel()->data(form.TableModel()->index(4100, 0), Qt::DisplayRole),
            QVariant(QStringLiteral("4100")));
  EXPECT_EQ(form.TreeModel()->item(0)->child(0)->rowCount(), 4100);
  // The last node loads its position like any other.
  form.SelectNode(4101);
  form.ShowPage(1);
  // Node 4101 counts from 1, the view's row 4100 from 0: both are the last position.
  EXPECT_EQ(form.TRTable()->currentIndex().row(), 4100);
}

TEST_F(AufmassTest, MeasuredLinesBecomeTheQuantitiesAndTheEnginesTotal) {
  const struct {
    const char* what;
    bool overwrite;
    QString lines, stored;  // typed, and as they come back from the file
    // Every case starts from MENGE01 4 and MENGE02 9. Plain lines add up to the offer quantity:
    // 2*3 + 0,5 = 6.5, total 6.5 * 2.50 = 16.25, and MENGE02 falls to 0. After "!1" the 5 goes to
    // MENGE02; MENGE01 keeps its 4 (total 10), or becomes 0 with MasOverwrite (total 0).
    double menge01, menge02, gesamt;
  } cases[] = {
      {"offer quantity", false, QStringLiteral("2*3\n0,5"), QStringLiteral("2*3\n0,5"), 6.5, 0,
       16.25},
      {"partial only, offer kept", false, QStringLiteral("!1\n5"),
       QStringLiteral("___Teilaufmaß: 1___\n5"), 4, 5, 10},
      {"partial only, offer overwritten", true, QStringLiteral("!1\n5"),
       QStringLiteral("___Teilaufmaß: 1___\n5"), 0, 5, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case a chain of its own: numbers stay apart in the files' keys.
    const std::string posNr = std::to_string(++n);
    firm_.MasOverwrite = c.overwrite;
    // Measure(2, ...) below relies on this: row 2 has to be this case's position, not one from an
    // earlier case.
    chain_.clear();
    AddLot(std::to_string(10 + n), "Los");
    const uint32_t at = AddFixed(posNr, {{"MENGE01", 4.0}, {"MENGE02", 9.0}});
    Opened();
    Measure(2, c.lines);
    EXPECT_FALSE(form_->WKMasEdit1()->Modified());
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), c.menge01);
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE02"), c.menge02);
    EXPECT_DOUBLE_EQ(Stored(at, "GESAMT"), c.gesamt);
    EXPECT_EQ(StoredLines(posNr), c.stored);
    // Saving closes the project and frees its lock, so the next case can open it again.
    form_->TButtonSpeichernClick();
    form_.reset();
  }
}

TEST_F(AufmassTest, TheTablesQuantitiesAreWrittenWhenTheRowIsLeft) {
  const uint32_t p1 = OpenTableOnTwoPositions();
  TAufmass& form = *form_;
  calc_forms_detail::AufmassTableModel& model = *form.TableModel();
  // Lots show no quantities and cannot be edited.
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::DisplayRole).isValid());
  // A refused entry shows only in the false result; no message appears, as the last check
  // confirms.
  EXPECT_FALSE(model.setData(model.index(1, 1), QStringLiteral("12345678"), Qt::EditRole));
  ASSERT_TRUE(model.setData(model.index(1, 1), QStringLiteral("3,5"), Qt::EditRole));
  EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole), QVariant(QStringLiteral("3,500")));
  // The edit lives in the table alone until the row is left; the file still has the quantity 1 the
  // position was added with.
  EXPECT_DOUBLE_EQ(Stored(p1, "MENGE01"), 1);
  form.SetActiveCell(3, 1);
  EXPECT_DOUBLE_EQ(Stored(p1, "MENGE01"), 3.5);
  EXPECT_DOUBLE_EQ(Stored(p1, "GESAMT"), 8.75);
  EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(AufmassTest, AWriteBackRefusedByAnotherProcessKeepsTheProjectOpen) {
  const uint32_t p1 = OpenTableOnTwoPositions();
  TAufmass& form = *form_;
  {
    // The lock lasts until the end of this block, which is what lets the final save succeed.
    LockHolder holder(*pos_, "POS_Table", p1);
    ASSERT_EQ(holder.Status(), QByteArray("0"));
    ASSERT_TRUE(form.TableModel()->setData(form.TableModel()->index(1, 1), 7.0, Qt::EditRole));
    form.SetActiveCell(3, 1);
    const QString failed =
        QStringLiteral("Änderungen konnten nicht gespeichert werden (Status 84).");
    EXPECT_EQ(Texts(), QStringList{failed});
    // The row stays flagged as changed, so the 7 is kept for the next attempt and need not be
    // typed again.
    EXPECT_TRUE(form.Table().Row(2).TableFlag);
    // Saving first tries the pending row again. As that fails too, the project must stay open, or
    // the edit would be lost.
    form.TButtonSpeichernClick();
    EXPECT_EQ(Texts(), (QStringList{failed, failed}));
    EXPECT_EQ(form.ToolbarMode(), 2);
    EXPECT_EQ(projects::OpenProjectValues().MeasureProjectNo, QStringLiteral("4711"));
    EXPECT_DOUBLE_EQ(Stored(p1, "MENGE01"), 1);
  }
  form.TButtonSpeichernClick();
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_DOUBLE_EQ(Stored(p1, "MENGE01"), 7);
  EXPECT_EQ(ProjectLockStatus(), QByteArray("0"));
}

TEST_F(AufmassTest, ThePanelWantsAPositionAndAProject) {
  AddLot("01", "Los");
  AddFixed("1");
  TAufmass& form = Create();
  form.WKMasEdit1Enter();
  // Both messages come from a single entry, because neither a position nor a project is there yet.
  EXPECT_EQ(Texts(), (QStringList{QStringLiteral("Position auswählen!"),
                                  QStringLiteral("Massenberechnung auswählen!")}));
  messages_->Clear();
  form.TButtonBearbeitenClick();
  // Node 1 is the lot: with the project open, only the position is still wanted.
  form.SelectNode(1);
  form.WKMasEdit1Enter();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Position auswählen!")});
  messages_->Clear();
  form.SelectNode(2);
  form.WKMasEdit1Enter();
  EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(AufmassTest, DiscardingPutsBackTheLinesOnYesAndKeepsThemOnNo) {
  const struct {
    MessageAnswer answer;
    QString lines;
    double menge01;
  } cases[] = {{MessageAnswer::Yes, QStringLiteral("2"), 2},
               {MessageAnswer::No, QStringLiteral("3"), 3}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    const std::string posNr = std::to_string(++n);
    chain_.clear();
    AddLot(std::to_string(10 + n), "Los");
    const uint32_t at = AddFixed(posNr);
    Opened();
    // Stored on exit, so "2" is the state the second entry starts from and the one a Yes returns
    // to.
    Measure(2, QStringLiteral("2"));
    // Entered again and changed: the exit stores the change before the button acts.
    Measure(2, QStringLiteral("3"));
    messages_->Clear();
    // The answer has to be queued before the click, since the question is asked during it.
    messages_->QueueAnswer(c.answer);
    form_->TButtonNichtSpeichernClick();
    ASSERT_EQ(Texts(), QStringList{QStringLiteral(
                           "Die Berechnung wurde geändert!\rWollen Sie die Änderung verwerfen?")});
    // Lines and quantity must agree after either answer: "2" with 2, or "3" with 3.
    EXPECT_EQ(StoredLines(posNr), c.lines);
    EXPECT_DOUBLE_EQ(Stored(at, "MENGE01"), c.menge01);
    EXPECT_EQ(form_->ToolbarMode(), 1);
    EXPECT_TRUE(projects::OpenProjectValues().MeasureProjectNo.isEmpty());
    form_.reset();
  }
}

TEST_F(AufmassTest, UnsetHooksDisableTheirButtonsAndThePrintGetsTheProject) {
  AddPosition("1");
  TAufmassServices services = Services();
  services.ChooseProject = nullptr;
  TAufmass& bare = Create(services);
  // Services() sets no hook for printing or information, and the project choice was removed above,
  // so all three buttons lack theirs.
  for (const char* name : {"TButtonBearbeiten", "TButtonAusgabe", "TButtonInfo"})
    EXPECT_FALSE(bare.Button(name)->isEnabled()) << name;

  std::vector<std::pair<uint32_t, int>> printed;
  // Starts again from fresh services to get the project choice back, without which the project
  // could not be opened for printing.
  services = Services();
  services.PrintMeasurement = [&](QWidget*, uint32_t projectPos, int partial) {
    printed.emplace_back(projectPos, partial);
  };
  // This replaces the form that `bare` refers to, so `bare` must not be used from here on.
  Create(services).TButtonBearbeitenClick();
  ASSERT_TRUE(form_->Button("TButtonAusgabe")->isEnabled());
  form_->TButtonAusgabeClick();
  // The print hook gets the record position of the project, not its number, and 0 as the partial
  // quantity.
  EXPECT_EQ(printed, (std::vector<std::pair<uint32_t, int>>{{projectPos_, 0}}));
}

}  // namespace
}  // namespace aufmass_forms_test
