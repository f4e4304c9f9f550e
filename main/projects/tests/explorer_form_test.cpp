// The project explorer's window on real engine files: what read-only mode does to the controls,
// a failed save, the positions tree built on first showing its page, and Esc.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "WKDateEdit.h"
#include "projects/forms/WKDocExplorer.h"
#include "projects/tests/ExplorerFixture.h"

namespace {

// Adds three views, for lots, titles and positions, to the base fixture, so that a test can write
// a linked chain of records before it opens the window.
class ExplorerFormTest : public projects_test::ExplorerTest {
 protected:
  void SetUp() override {
    // GoogleTest calls only the overriding SetUp, so the base one has to be called here, before
    // the tables are opened.
    ExplorerTest::SetUp();
    lots_ = Open(kTableLot, "LOS_Table");
    titles_ = Open(kTableTitle, "Titel_Table");
    positions_ = Open(kTablePosition, "POS_Table");
  }

  // The result holds pointers to fixture members and a lambda that captures this, so a window
  // built from it must not outlive the fixture. The tests keep their windows as locals for that
  // reason.
  TDocExplorerServices Services() {
    TDocExplorerServices services;
    services.Controll = &controll_;
    services.Forms.DataModule = &dm_;
    services.Forms.DefineTable = [this](const std::string& table, TBTRVTable& t) {
      DefineTable(Schema(table.c_str()), t);
    };
    services.Forms.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    return services;
  }

  // A lot, a title and two positions, the second one an alternative; the first position.
  uint32_t WriteChain(const QString& number) {
    const std::string key = projects::ProjectKey(number).toStdString();
    struct Rec {
      TVAccess* view;
      const char* kz;
      const char* pos;
      const char* text;
      int statdr;
    };
    // The order of this array is the order of the chain: lot, title, position 0010, position 0020.
    // The last column goes into STATDR and is written for positions only.
    const Rec records[] = {{lots_.get(), "L", "", "Los Nord", 0},
                           {titles_.get(), "T", "", "Heizung", 0},
                           {positions_.get(), "P", "0010", "Kessel", 0},
                           {positions_.get(), "P", "0020", "Speicher", 3}};
    std::vector<uint32_t> at;
    for (const Rec& r : records) {
      r.view->Clear();
      r.view->SetFieldValue("KZ", std::string(r.kz));
      r.view->SetFieldValue("KOMMNR", key);
      r.view->SetFieldValue("LOSNR", std::string("01"));
      // A lot carries no title number; the title and its positions share 01, which places them
      // under the same title.
      r.view->SetFieldValue("TITELNR", std::string(*r.kz == 'L' ? "" : "01"));
      r.view->SetFieldValue("POSNR", std::string(r.pos));
      const char* textField = *r.kz == 'L' ? "L_BEZ1" : *r.kz == 'T' ? "T_BEZ1" : "POSBEZ1";
      r.view->SetFieldValue(textField, std::string(r.text));
      if (*r.kz == 'P') r.view->SetFieldValue("STATDR", int64_t(r.statdr));
      // EXPECT and not ASSERT, because ASSERT macros need a function returning void and this one
      // returns a position.
      EXPECT_EQ(r.view->Insert(), 0);
      at.push_back(r.view->Position());
    }
    // The links need a second pass, since a record's successor has no position until it is
    // inserted. For positions a, b, c, d the lot gets SELBST a and NAECHST b, and the last record
    // gets d and 0, which ends the chain. The positions view updates the lot and title records
    // too, addressing them by position alone.
    for (size_t i = 0; i < at.size(); ++i) {
      positions_->SetPosition(at[i]);
      EXPECT_EQ(positions_->GetDirect(), 0);
      positions_->SetFieldValue("SELBST", int64_t(at[i]));
      positions_->SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
      EXPECT_EQ(positions_->Update(), 0);
    }
    // This is the lot's position, the head of the chain, which a project refers to in ERSTEPOS.
    return at.front();
  }

  std::unique_ptr<TVAccess> lots_, titles_, positions_;
};

TEST_F(ExplorerFormTest, ReadOnlyHidesSaveAndDisablesEveryWriter) {
  const uint32_t at = AddProject("4711", {{"ANREDE", QStringLiteral("Firma")}});
  enum class Mode { Writable, ReadOnly, Unreadable };
  for (Mode mode : {Mode::Writable, Mode::ReadOnly, Mode::Unreadable}) {
    SCOPED_TRACE(int(mode));
    // Each mode gets a new window, so that a read-only state set in one round cannot carry over to
    // the next.
    TDocExplorer explorer(Services());
    ASSERT_TRUE(explorer.Opened());
    if (mode == Mode::ReadOnly) explorer.SetReadOnly(true);
    // A position that holds no project record: shown from the first one, for information only.
    explorer.ShowProject(mode == Mode::Unreadable ? at + 100000 : at);
    explorer.show();
    const bool writes = mode == Mode::Writable;
    // In the Unreadable round nobody calls SetReadOnly; the failed lookup alone has to switch the
    // window to read-only.
    EXPECT_EQ(explorer.ReadOnly(), !writes);
    // isHidden() looks at the widget's own flag, whereas isVisible() would also be false for a
    // button whose parent is not shown.
    EXPECT_EQ(explorer.findChild<QToolButton*>(QStringLiteral("TButtonSpeichern"))->isHidden(),
              !writes);
    // The edit is made read-only, and its text has to be there in all three modes.
    EXPECT_EQ(explorer.findChild<QLineEdit*>(QStringLiteral("DocEditANREDE"))->isReadOnly(),
              !writes);
    EXPECT_EQ(explorer.findChild<QLineEdit*>(QStringLiteral("DocEditANREDE"))->text(),
              QStringLiteral("Firma"));
    for (const char* name :
         {"DocEditDATUM", "RBNetto", "RGMwStBerechnung", "CBVOBRechn", "CBFestpreis1", "OvcTable2",
          "NavInsert", "NavDelete", "NavEdit", "sbutErwAdr", "butRASuche", "butRANeu"}) {
      // The names belong to controls of different classes, so the lookup uses their common base
      // QWidget.
      auto* w = explorer.findChild<QWidget*>(QLatin1String(name));
      ASSERT_NE(w, nullptr) << name;
      EXPECT_EQ(w->isEnabled(), writes) << name;
    }
    EXPECT_EQ(explorer.findChild<QToolButton*>(QStringLiteral("DebSearchButton"))->isEnabled(),
              writes);
  }
}

TEST_F(ExplorerFormTest, AFailedSaveShowsTheStatusAndTheWindowStays) {
  AddProject("4711", {{"ANGEBOTSNR", QStringLiteral("A-1")}});
  const uint32_t at = AddProject("4712", {{"ANGEBOTSNR", QStringLiteral("A-2")}});
  TDocExplorer explorer(Services());
  explorer.ShowProject(at);
  explorer.show();
  // Another project holds that offer number: key 1 refuses the update.
  explorer.ProjectView().SetFieldValue("ANGEBOTSNR", std::string("A-1"));
  explorer.TButtonSpeichernClick();
  // Comparing the whole list also proves that only one error was shown. The 5 is the engine's
  // status for a duplicate key value.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Daten konnten nicht gespeichert werden (5).")});
  EXPECT_TRUE(explorer.isVisible());
  EXPECT_EQ(Stored("4712", "ANGEBOTSNR"), QStringLiteral("A-2"));
}

TEST_F(ExplorerFormTest, PositionsTreeIsBuiltOnFirstShowAndAClickFillsTheDetail) {
  // The chain is written first because the project record needs the position of its first link.
  const uint32_t first = WriteChain("4711");
  const uint32_t at = AddProject(
      "4711", {{"ERSTEPOS", QString::number(first)}, {"BEZEICHN", QStringLiteral("Neubau")}});
  TDocExplorer explorer(Services());
  explorer.ShowProject(at);
  explorer.show();
  QTreeWidget* tree = explorer.PositionTree();
  // Showing the project and the window must not fill the tree; it stays empty until the page with
  // index 4 is selected.
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  explorer.Pages()->setCurrentIndex(4);
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // simplified() trims and collapses white space, so padding in the number or the name does not
  // matter.
  EXPECT_EQ(root->text(0).simplified(), QStringLiteral("4711 Neubau"));
  // The levels are project, lot, title, position, so two steps down from the root lead to the
  // title.
  QTreeWidgetItem* title = root->child(0)->child(0);
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->childCount(), 2);

  // Leaving the page and coming back keeps the tree: it is not read again.
  root->setText(0, QStringLiteral("kept"));
  // A rebuilt tree would show the project's number and name again, so the text set by hand works
  // as a marker.
  explorer.Pages()->setCurrentIndex(0);
  explorer.Pages()->setCurrentIndex(4);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("kept"));

  // The second child is position 0020, written with STATDR 3, which the label shows as alternativ.
  // The first child has 0 and is shown as Normalposition.
  explorer.PositionTreeViewClick(title->child(1));
  EXPECT_EQ(explorer.findChild<QLineEdit*>(QStringLiteral("DocEditPOSNR"))->text().trimmed(),
            QStringLiteral("0020"));
  EXPECT_EQ(explorer.findChild<QPlainTextEdit*>(QStringLiteral("MemoPosText"))->toPlainText(),
            QStringLiteral("Speicher"));
  EXPECT_EQ(explorer.findChild<QLabel*>(QStringLiteral("LabelPosStatus"))->text(),
            QStringLiteral("alternativ"));
  // Going back to the first position proves that the label is set for each click and does not keep
  // the earlier state.
  explorer.PositionTreeViewClick(title->child(0));
  EXPECT_EQ(explorer.findChild<QLabel*>(QStringLiteral("LabelPosStatus"))->text(),
            QStringLiteral("Normalposition"));
}

TEST_F(ExplorerFormTest, TheNavigatorNumbersAndPostsANewPaymentTermsRow) {
  const uint32_t at = AddProject("4711", {{"KONTO", QStringLiteral("10001")}});
  AddTerm(projects::ProjectKey("4711"), 1);
  AddTerm(projects::ProjectKey("4711"), 2);
  // A row of another project with a higher number. It must neither appear in the grid nor affect
  // the numbering: the new row gets 3, not 8.
  AddTerm(projects::ProjectKey("4712"), 7);
  TDocExplorer explorer(Services());
  explorer.ShowProject(at);
  explorer.show();
  auto* grid = explorer.findChild<QTableView*>(QStringLiteral("dxDBGridZBD"));
  QAbstractItemModel* model = grid->model();
  ASSERT_EQ(model->rowCount(), 2);
  explorer.findChild<QToolButton*>(QStringLiteral("NavInsert"))->click();
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->index(2, 0).data().toInt(), 3);
  // Column 2 holds the discount days; the 14 is read back from SkontoTage after the post.
  EXPECT_TRUE(model->setData(model->index(2, 2), 14));
  explorer.findChild<QToolButton*>(QStringLiteral("NavPost"))->click();
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  auto view = Open(kTablePaymentTerms, "ZBD_Table");
  // A separate view reads the row, so the check covers what was stored and not just what the grid
  // shows. ASSERT, because the field checks below need a record that was found.
  ASSERT_EQ(projects::ReadPaymentTerms(*view, "4711", 3), 0);
  EXPECT_EQ(view->FieldText("SkontoTage"), "14");
  // The account was not typed into the grid; it has to come from the project's KONTO.
  EXPECT_EQ(QString::fromStdString(view->FieldText("Konto")).trimmed(), QStringLiteral("10001"));
  EXPECT_EQ(model->rowCount(), 3);
  // Cancelling a second new row leaves nothing behind.
  explorer.findChild<QToolButton*>(QStringLiteral("NavInsert"))->click();
  // The posted row 3 now counts, so the next number is 4.
  EXPECT_EQ(model->index(3, 0).data().toInt(), 4);
  explorer.findChild<QToolButton*>(QStringLiteral("NavCancel"))->click();
  EXPECT_EQ(model->rowCount(), 3);
  // The first 4 is the row number looked for, the second the engine's status for a key that is not
  // found.
  EXPECT_EQ(projects::ReadPaymentTerms(*view, "4711", 4), 4);
}

TEST_F(ExplorerFormTest, EscClosesTheWindow) {
  const uint32_t at = AddProject("4711");
  TDocExplorer explorer(Services());
  explorer.ShowProject(at);
  explorer.show();
  ASSERT_TRUE(explorer.isVisible());
  QTest::keyClick(&explorer, Qt::Key_Escape);
  // The result checked next is also the initial one of a dialog, so this line is the one that
  // shows Esc closed the window.
  EXPECT_FALSE(explorer.isVisible());
  EXPECT_EQ(explorer.result(), QDialog::Rejected);
}

}  // namespace
