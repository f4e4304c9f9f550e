// The suppliers of a position on engine files made from the schemas: assigning once per lot,
// title and position, the same position number in two titles kept apart, deleting, accounts that
// do not fit, the table layer's errors, and the dialog's double click, Return and delete button.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>

#include "BTR_ListBox.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "editor/core/PosSuppliers.h"
#include "editor/forms/WKLiefListe.h"
#include "editor/tests/EditorWindowFixture.h"

namespace editor_test {
namespace {

using namespace editor;

// The keys are built at the field width of 10: the project number through LeftJustify, position
// and title through JustifyKey. The tests pass these same forms to the assignment functions and to
// the dialog, so both work on identical keys.
const QString kProject = TControllKeys::LeftJustify(QStringLiteral("4711"), 10);
const QString kPos3 = TControllKeys::JustifyKey(QStringLiteral("3"), 10);
const QString kTitle1 = TControllKeys::JustifyKey(QStringLiteral("1"), 10);
const QString kTitle2 = TControllKeys::JustifyKey(QStringLiteral("2"), 10);

// Holds one view on the assignment table and one on the supplier table, plus the dialog under
// test. Tests that open the dialog still check the outcome through paf_, so they see what was
// stored and not just what the grid shows.
class PosSuppliersTest : public controll_test::DataFilesTest {
 protected:
  // A fatal failure in the base SetUp only returns from that function, so it has to be checked
  // here before tables are opened on a data directory that may not exist.
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    paf_ = Open(kTablePriceEnquiry);
    kre_ = Open(kTableSupplier);
  }
  // The dialog goes first because it was built on controll_, then the two views, and only then the
  // base fixture that supplies the data files.
  void TearDown() override {
    dialog_.reset();
    paf_.reset();
    kre_.reset();
    DataFilesTest::TearDown();
  }

  // The table number goes into the view's name, so the two views are named differently. A failed
  // open is recorded with the collected messages, but the view is returned all the same.
  std::unique_ptr<TVAccess> Open(TableId table) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Stores the name both as the search key and as the description. Returns the record position,
  // which is what the dialog's AssignSupplier takes to identify a supplier.
  uint32_t AddSupplier(const std::string& account, const std::string& name) {
    kre_->Clear();
    kre_->SetFieldValue("KZ", std::string("K"));
    kre_->SetFieldValue("Konto", account);
    kre_->SetFieldValue("key", name);
    kre_->SetFieldValue("Bezeichn", name);
    EXPECT_EQ(kre_->Insert(), 0);
    return kre_->Position();
  }

  // Lot 01 and position 3 are fixed by default, so most tests vary the title alone.
  static TPafPosition At(const QString& title, const QString& position = kPos3) {
    return {kProject, QStringLiteral("01"), title, position};
  }

  static QStringList Accounts(const std::vector<TPafEntry>& entries) {
    QStringList accounts;
    for (const TPafEntry& e : entries) accounts << e.lieferantNr;
    return accounts;
  }
  // Reads the table again on each call and keeps the order of ReadAssignments, so the comparisons
  // also check the sequence of the accounts.
  QStringList Stored(const TPafPosition& position) {
    return Accounts(ReadAssignments(*paf_, position));
  }

  // The four key parts are set before show(), so they are in place when the window appears.
  // Waiting for the exposed window matters for the later focus check and the mouse events. A
  // second call replaces the earlier dialog.
  TWKLiefListe& Dialog(const QString& title) {
    dialog_ = std::make_unique<TWKLiefListe>(controll_);
    dialog_->ProjektNr = kProject;
    dialog_->LosNr = QStringLiteral("01");
    dialog_->TitelNr = title;
    dialog_->PositionsNr = kPos3;
    dialog_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    return *dialog_;
  }

  // Column 0 of the grid carries the account number.
  QStringList GridAccounts() const {
    QStringList accounts;
    for (int row = 0; row < dialog_->Grid()->rowCount(); ++row)
      accounts << dialog_->Grid()->item(row, 0)->text();
    return accounts;
  }

  std::unique_ptr<TVAccess> paf_, kre_;
  std::unique_ptr<TWKLiefListe> dialog_;
};

// The steps build on each other: a pair counts as already assigned only because an earlier step
// stored it. Three of the six steps add a record, which gives the record count of 3 checked below.
TEST_F(PosSuppliersTest, AssignmentsBelongToLotTitleAndPositionAndComeOnce) {
  struct Step {
    const char* account;
    QString title;
    TPafAssign result;
  } steps[] = {
      {"70001", kTitle1, TPafAssign::kAdded},
      {"70002", kTitle1, TPafAssign::kAdded},
      {"70001", kTitle1, TPafAssign::kAlreadyAssigned},
      // The same position number under title 2 is another position.
      {"70001", kTitle2, TPafAssign::kAdded},
      {"70001", kTitle2, TPafAssign::kAlreadyAssigned},
      {"700010001", kTitle1, TPafAssign::kAccountTooLong},
  };
  // Each step names its account and title on failure, since the steps share one expectation.
  for (const Step& s : steps)
    EXPECT_EQ(AssignSupplier(*paf_, At(s.title), QString::fromLatin1(s.account), "Name").result,
              s.result)
        << s.account << " " << s.title.trimmed().toStdString();
  EXPECT_EQ(Stored(At(kTitle1)), QStringList({"70001", "70002"}));
  EXPECT_EQ(Stored(At(kTitle2)), QStringList({"70001"}));
  // Position 4 of the same title has no assignment, so the position number must take part in the
  // lookup as well.
  EXPECT_TRUE(Stored(At(kTitle1, TControllKeys::JustifyKey("4", 10))).isEmpty());
  EXPECT_EQ(paf_->RecordCount(), 3);

  // Deleting takes the one record; the other title keeps its own.
  const std::vector<TPafEntry> title1 = ReadAssignments(*paf_, At(kTitle1));
  // Fatal, because the first entry is indexed right after it.
  ASSERT_EQ(title1.size(), 2u);
  EXPECT_EQ(DeleteAssignment(*paf_, title1[0].recordPosition), 0);
  EXPECT_EQ(Stored(At(kTitle1)), QStringList({"70002"}));
  EXPECT_EQ(Stored(At(kTitle2)), QStringList({"70001"}));
  // The record is already gone, so deleting at the same position again has to return a status
  // other than 0.
  EXPECT_NE(DeleteAssignment(*paf_, title1[0].recordPosition), 0);

  // A quote in a number is a value like any other.
  const TPafPosition quoted{kProject, "01", "1'", "3'or'1"};
  EXPECT_EQ(AssignSupplier(*paf_, quoted, "70001", "Name").result, TPafAssign::kAdded);
  // Just the one account comes back. If the quote ended the value inside a search condition, the
  // "or" in 3'or'1 could match other positions too.
  EXPECT_EQ(Stored(quoted), QStringList({"70001"}));
}

TEST_F(PosSuppliersTest, TheTableLayersErrorsComeBackWithTheirStatus) {
  {
    // While the tap is in scope it answers each insert with status 80; nullopt lets every other
    // operation run normally. The block ends before the record count is read.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return int16_t(80);
      return std::nullopt;
    });
    const TPafAssignResult result = AssignSupplier(*paf_, At(kTitle1), "70001", "Name");
    EXPECT_EQ(result.result, TPafAssign::kFailed);
    EXPECT_EQ(result.status, 80);
  }
  EXPECT_EQ(paf_->RecordCount(), 0);
  // The false argument selects the wording for a failed save; the status number is appended after
  // a blank line.
  EXPECT_EQ(PafErrorText(false, 80),
            QStringLiteral("Die Lieferantenzuordnung konnte nicht gespeichert werden.\r\n\r\n"
                           "Status: 80"));
}

TEST_F(PosSuppliersTest, TheDialogAssignsOnADoubleClickOnlyAndShowsThisPositionsSuppliers) {
  AddSupplier("70001", "Elektro Groß");
  const uint32_t second = AddSupplier("70002", "Kabelwerk Nord");
  // An assignment under title 2, which the dialog for title 1 must not list.
  ASSERT_EQ(AssignSupplier(*paf_, At(kTitle2), "70009", "Andere").result, TPafAssign::kAdded);

  TWKLiefListe& dialog = Dialog(kTitle1);
  EXPECT_TRUE(GridAccounts().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), dialog.AccountField());
  // The address list fills while events are served, so the row used for the click exists only
  // after this wait.
  ASSERT_TRUE(ServeEventsUntil([&] { return dialog.AdrListe()->Lines().size() == 2; }, 2000, 5))
      << dialog.AdrListe()->Lines().join(u'|').toStdString();

  // A double click on the second supplier assigns it; a second one says so and adds nothing.
  QListView* list = dialog.AdrListe()->ListBox();
  const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
  // The single click comes first to show that it assigns nothing: had it done so, the double click
  // would have raised an additional "bereits zugeordnet" message, and exactly one is expected
  // below.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(GridAccounts(), QStringList({"70002"}));
  EXPECT_EQ(dialog.Assignments()[0].liefName, QStringLiteral("Kabelwerk Nord"));
  // Assigns the same supplier by its record position, without going through the list.
  dialog.AssignSupplier(second);
  EXPECT_EQ(GridAccounts(), QStringList({"70002"}));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList({"Der Lieferant 70002 ist dieser Position bereits zugeordnet."}));

  // Return in the list closes and assigns nothing.
  dialog.AdrListe()->SetFocus();
  // Home moves to the first supplier, 70001, which is not assigned yet. If Return assigned the
  // current row, 70001 would show up in the stored list.
  QTest::keyClick(list, Qt::Key_Home);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Stored(At(kTitle1)), QStringList({"70002"}));
  EXPECT_EQ(Stored(At(kTitle2)), QStringList({"70009"}));
}

// Runs the delete button through three outcomes: cancelled, confirmed, and confirmed with an
// engine error.
TEST_F(PosSuppliersTest, TheDeleteButtonDeletesTheSelectedAssignmentAfterTheConfirmation) {
  ASSERT_EQ(AssignSupplier(*paf_, At(kTitle1), "70001", "A").result, TPafAssign::kAdded);
  ASSERT_EQ(AssignSupplier(*paf_, At(kTitle1), "70002", "B").result, TPafAssign::kAdded);
  TWKLiefListe& dialog = Dialog(kTitle1);
  ASSERT_EQ(GridAccounts(), QStringList({"70001", "70002"}));
  dialog.Grid()->selectRow(1);
  // The answer is queued before the click because the confirmation is asked and answered inside
  // click().
  messages_->QueueAnswer(MessageAnswer::Cancel);
  dialog.DeleteButton()->click();
  EXPECT_EQ(GridAccounts(), QStringList({"70001", "70002"}));
  messages_->QueueAnswer(MessageAnswer::Ok);
  // The row is not selected again, so the selection has to survive the cancelled attempt.
  dialog.DeleteButton()->click();
  EXPECT_EQ(GridAccounts(), QStringList({"70001"}));
  EXPECT_EQ(Stored(At(kTitle1)), QStringList({"70001"}));
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kDelete) return int16_t(84);
      return std::nullopt;
    });
    messages_->QueueAnswer(MessageAnswer::Ok);
    // The formerly selected row was deleted, so the remaining one is selected explicitly.
    dialog.Grid()->selectRow(0);
    dialog.DeleteButton()->click();
  }
  // After the failed delete the row must stay in the grid, since its record still exists.
  EXPECT_EQ(GridAccounts(), QStringList({"70001"}));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList({"Die Lieferantenzuordnung konnte nicht gelöscht werden.\r\n\r\n"
                         "Status: 84"}));
}

class SupplierKeyTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 10, 1);
  }
};

TEST_F(SupplierKeyTest, F6OnAPositionBandOpensTheSuppliersOfItsOwnPosition) {
  // All three positions get title 2, and the second record carries position number 2. Those are
  // the values expected from the dialog.
  const std::vector<uint32_t> chain = AddPositionChain(3, [](int, TVAccess& pos) {
    pos.SetFieldValue("TITELNR", TControllKeys::JustifyKey("2", 10).toStdString());
  });
  TPageEditor& editor = OpenActiveEditor();
  WaitForLayout(editor);
  editor.SetActiveBandOfs(int(chain[1]));
  TWKCustomBand* band = editor.GetActiveBand(false);
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->Selbst, int(chain[1]));
  QStringList passed;
  // The dialog is modal, so FormKeyDown does not return until it closes. The timer is set
  // beforehand and fires inside the dialog's own event loop, where it copies the keys and then
  // rejects the dialog. If no dialog is up, passed stays empty and the failure is reported.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TWKLiefListe*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no supplier dialog";
      return;
    }
    passed = {dialog->ProjektNr, dialog->LosNr, dialog->TitelNr, dialog->PositionsNr};
    dialog->reject();
  });
  int key = Qt::Key_F6;
  editor.FormKeyDown(band, key, {});
  EXPECT_EQ(passed, QStringList({Key(), "01", TControllKeys::JustifyKey("2", 10),
                                 TControllKeys::JustifyKey("2", 10)}));
}

}  // namespace
}  // namespace editor_test
