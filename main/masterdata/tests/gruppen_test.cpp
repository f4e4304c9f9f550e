// The calculation groups window offscreen on a real group file: rows posted when they are left
// (new and changed), a group number that exists (the message once, the row kept in editing),
// sorting by a header and back, deletion after the question, and the read-only rights.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <memory>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "masterdata/forms/Gruppen.h"

namespace {

using masterdata::TGruppenModel;

// Keeps one window at a time on the fixture's data files. The services capture this fixture, so
// the window must be gone before the files and the data module are.
class GruppenTest : public controll_test::DataFilesTest {
 protected:
  // The base teardown runs before the members are destroyed. Without the reset the window would
  // still be alive, with its table, while the files under it go away.
  void TearDown() override {
    window_.reset();
    DataFilesTest::TearDown();
  }

  TGruppen& Open() {
    TGruppenServices services;
    services.DataModule = &dm_;
    // A name without a schema throws here instead of leaving the table undefined. The schemas are
    // static because the pointer found points into them.
    services.DefineTable = [](const std::string& name, TBTRVTable& table) {
      static const std::vector<TableSchema> schemas = controll_test::TestSchemas();
      const TableSchema* schema = FindTableSchema(schemas, name);
      if (!schema) throw std::runtime_error("no schema " + name);
      DefineTable(*schema, table);
    };
    // Reads the flag when the window asks, so a test sets readOnly_ before Open.
    services.ReadOnlyRights = [this] { return readOnly_; };
    window_ = std::make_unique<TGruppen>(std::move(services));
    window_->resize(700, 400);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  // Belongs to the current window: the reference is dead after Reopen, so the tests ask for it
  // anew.
  TGruppenModel& Model() { return *window_->Model(); }

  // Types a whole row into a new grid row and moves on, as the user does.
  void Type(int row, const QString& konto, const QString& bez1, const QString& bez2) {
    QTableView* grid = window_->Grid();
    const QStringList values{konto, bez1, bez2};
    for (int column = 0; column < 3; ++column) {
      // Moving between columns stays in the row, so nothing is posted until the caller leaves the
      // row or posts it.
      grid->setCurrentIndex(Model().index(row, column));
      Model().setData(Model().index(row, column), values[column], Qt::EditRole);
    }
  }

  // Posts through the navigator. PendingRow is asked after Insert because the new row stands where
  // it was inserted, not at a fixed place.
  void AddGroup(const QString& konto, const QString& bez1, const QString& bez2 = {}) {
    window_->Navigate(TGruppen::Nav::Insert);
    Type(Model().PendingRow(), konto, bez1, bez2);
    window_->Navigate(TGruppen::Nav::Post);
  }

  // Returns the values in the order shown, so a comparison checks the sorting as well as the
  // contents.
  QStringList Column(int column) {
    QStringList values;
    for (int row = 0; row < Model().rowCount(); ++row)
      values << Model().index(row, column).data().toString();
    return values;
  }

  // A new window has to read its rows from the file, which proves that they were stored and not
  // only kept in the model. References to the old window or its model are invalid afterwards.
  void Reopen() {
    window_->close();
    window_.reset();
    Open();
  }

  // Declared before window_, so it is destroyed after it; the window holds its address.
  TDM_Btrieve dm_{controll_};
  std::unique_ptr<TGruppen> window_;
  bool readOnly_ = false;
};

TEST_F(GruppenTest, RowsArePostedWhenLeftAndReadBackInGroupOrder) {
  TGruppen& w = Open();
  ASSERT_TRUE(w.Opened()) << AllMessages().toStdString();
  EXPECT_EQ(Model().headerData(1, Qt::Horizontal, Qt::DisplayRole), "Bezeichnung 1");
  // Group 20 goes in before group 10, so the order 10, 20 after Reopen cannot come from the order
  // of entry.
  AddGroup(QStringLiteral("20"), QStringLiteral("Sanitär"), QStringLiteral("Rohre"));
  // A new row left for another one is posted on leaving.
  w.Navigate(TGruppen::Nav::Insert);
  Type(Model().PendingRow(), QStringLiteral("10"), QStringLiteral("Heizung"), {});
  // Any other row will do: from pending row 0 the move goes to row 1, from any later one to row 0.
  w.Grid()->setCurrentIndex(Model().index(Model().PendingRow() == 0 ? 1 : 0, 0));
  EXPECT_FALSE(Model().Pending());
  EXPECT_EQ(AllMessages(), QString());

  Reopen();
  EXPECT_EQ(Column(0), (QStringList{"10", "20"}));
  EXPECT_EQ(Column(1), (QStringList{"Heizung", "Sanitär"}));
  EXPECT_EQ(Column(2), (QStringList{"", "Rohre"}));

  // A changed row is updated in place.
  window_->Grid()->setCurrentIndex(Model().index(1, 1));
  // After Reopen the rows stand in group order, so row 1 is group 20.
  Model().setData(Model().index(1, 1), QStringLiteral("Sanitär und Bad"), Qt::EditRole);
  window_->Grid()->setCurrentIndex(Model().index(0, 1));
  EXPECT_FALSE(Model().Pending());
  Reopen();
  EXPECT_EQ(Column(1), (QStringList{"Heizung", "Sanitär und Bad"}));
  // Still two records: the change replaced the stored row and did not add a third.
  EXPECT_EQ(window_->Table().RecordCount(), 2);
}

TEST_F(GruppenTest, AGroupNumberInUseIsReportedOnceAndTheRowStaysInEditing) {
  TGruppen& w = Open();
  AddGroup(QStringLiteral("10"), QStringLiteral("Heizung"));
  AddGroup(QStringLiteral("20"), QStringLiteral("Sanitär"));
  // The message count below starts from here.
  messages_->Clear();

  w.Navigate(TGruppen::Nav::Insert);
  const int row = Model().PendingRow();
  Type(row, QStringLiteral("10"), QStringLiteral("Doppelt"), {});
  w.Grid()->setCurrentIndex(Model().index(row == 0 ? 1 : 0, 0));
  // Lets the window finish whatever it queued on the refusal, so a second message or a wrong
  // current row would show in the checks.
  QApplication::processEvents();
  EXPECT_EQ(AllMessages(), TGruppen::kExists);
  EXPECT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(Model().Pending());
  EXPECT_EQ(Model().PendingRow(), row);
  EXPECT_EQ(w.Grid()->currentIndex().row(), row) << "back on the refused row";
  EXPECT_EQ(Model().index(row, 1).data().toString(), "Doppelt") << "the typed values stay";

  // Corrected, it posts on the next move.
  Model().setData(Model().index(row, 0), QStringLiteral("30"), Qt::EditRole);
  w.Grid()->setCurrentIndex(Model().index(row == 0 ? 1 : 0, 0));
  QApplication::processEvents();
  EXPECT_FALSE(Model().Pending());
  // Still the one message from the refusal; the corrected row posted silently.
  EXPECT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(w.Table().RecordCount(), 3);
}

TEST_F(GruppenTest, SortingByADescriptionAndBackKeepsEveryRow) {
  TGruppen& w = Open();
  AddGroup(QStringLiteral("10"), QStringLiteral("Zimmerei"));
  AddGroup(QStringLiteral("20"), QStringLiteral("Elektro"));
  AddGroup(QStringLiteral("30"), QStringLiteral("Maler"));
  // Shares its description with group 20, so a sort order that dropped or merged equal
  // descriptions would lose a row.
  AddGroup(QStringLiteral("40"), QStringLiteral("Elektro"));
  Reopen();
  QHeaderView* header = window_->Grid()->horizontalHeader();
  // Emits the header's signal directly in place of a mouse click.
  emit header->sectionClicked(TGruppenModel::kBez1);
  EXPECT_EQ(Column(1), (QStringList{"Elektro", "Elektro", "Maler", "Zimmerei"}));
  // The equal descriptions follow their group numbers: 20 before 40.
  EXPECT_EQ(Column(0), (QStringList{"20", "40", "30", "10"}));
  emit header->sectionClicked(TGruppenModel::kGruppe);
  EXPECT_EQ(Column(0), (QStringList{"10", "20", "30", "40"}));
  EXPECT_EQ(Column(1), (QStringList{"Zimmerei", "Elektro", "Maler", "Elektro"}));
  (void)w;
}

TEST_F(GruppenTest, DeletesOnlyAfterTheQuestion) {
  Open();
  AddGroup(QStringLiteral("10"), QStringLiteral("Heizung"));
  AddGroup(QStringLiteral("20"), QStringLiteral("Sanitär"));
  // A row inserted through the navigator stands where it was inserted, not in group order.
  const int ten = Column(0).indexOf(QStringLiteral("10"));
  // indexOf gives -1 for a missing group, and the delete below would then have no valid row.
  ASSERT_GE(ten, 0);
  window_->Grid()->setCurrentIndex(Model().index(ten, 0));
  // The answer is queued first because the question is asked and answered inside Navigate.
  messages_->QueueAnswer(MessageAnswer::No);
  window_->Navigate(TGruppen::Nav::Delete);
  EXPECT_EQ(Model().rowCount(), 2);
  messages_->QueueAnswer(MessageAnswer::Yes);
  window_->Navigate(TGruppen::Nav::Delete);
  EXPECT_EQ(Column(0), QStringList{"20"});
  // The first check sees the model, the one after reopening sees the file.
  Reopen();
  EXPECT_EQ(Column(0), QStringList{"20"});
}

TEST_F(GruppenTest, ReadOnlyRightsDisableTheGridAndAMissingListPrintItsButton) {
  // Must precede Open, which shows the window with the rights already applied.
  readOnly_ = true;
  TGruppen& w = Open();
  EXPECT_TRUE(w.Opened());
  EXPECT_FALSE(w.Grid()->isEnabled());
  EXPECT_FALSE(w.findChild<QToolBar*>(QStringLiteral("DBNavigator1"))->isEnabled());
  // Open fills in no service for printing lists, so the action is disabled but keeps its tooltip.
  EXPECT_FALSE(w.AusgabeAction()->isEnabled());
  EXPECT_EQ(w.AusgabeAction()->toolTip(), "Listen drucken");
}

}  // namespace
