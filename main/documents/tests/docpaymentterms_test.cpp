// The print dialog's discount texts and the project payment-terms grid, on their own over a run
// on real engine files: the numbering of new rows, the limit of 40 partial invoices, the filter
// to the project, rows edited and deleted through the grid, the colour of the printed partial
// invoice's row, the editing of the first selected text, and a whole print reading what the
// grid left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllTables.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "DocPrintFixture.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocPaymentTerms.h"
#include "documents/core/DocPrintRun.h"
#include "documents/forms/DocPaymentTermsGrid.h"
#include "documents/forms/DocSkontoPanel.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace print {
namespace {

using Model = projects::TPaymentTermsModel;

// One payment-terms row cut down to the values the tests compare: tr is stored as TRNummer,
// percent as SkontoProz, days as SkontoTage and due as FaelligTage. The brace lists below rely on
// this order, so {2, 2, 7, 21} is partial invoice 2 with 2 % within 7 days, due after 21.
struct Terms {
  int tr;
  double percent;
  int days, due;
};

// Defines a table of the table layer from the schemas the build copies beside the tests.
TDocPaymentTermsAccess Access(TDM_Btrieve& dataModule) {
  // The data module goes in by address, so it has to outlive whatever holds the returned access.
  // The schemas are a function-local static, loaded on the first definition and reused for later
  // ones. A table name without a schema throws instead of leaving the table undefined.
  return {&dataModule, [](const std::string& name, TBTRVTable& table) {
            static const std::vector<TableSchema> schemas = controll_test::TestSchemas();
            const TableSchema* schema = FindTableSchema(schemas, name);
            if (!schema) throw std::runtime_error("no schema " + name);
            DefineTable(*schema, table);
          }};
}

// Puts one project record into a fresh set of data files and a print run onto it. The
// payment-terms table starts empty: tests fill it through zbd_, past the code under test, and read
// the results back through the same view.
class DocPaymentTermsTest : public controll_test::DataFilesTest {
 protected:
  // A number in the middle, so that tests can put foreign rows under the neighbouring keys 4710
  // and 4712.
  static constexpr const char* kProject = "4711";

  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal failure in the base set-up ends only that function, so it has to be asked for here
    // before the files are used.
    if (HasFatalFailure()) return;
    // Both views take their table name from the catalogue before OpenTable; the table number in
    // the failure text tells which of the two did not open.
    for (auto [table, view] : {std::pair{kTableProject, &fkt_}, {kTablePaymentTerms, &zbd_}}) {
      view->SetTableName(TControllTables::TableDef(table)->DdfTable);
      ASSERT_TRUE(controll_.OpenTable(table, *view)) << int(table);
    }
    fkt_.Clear();
    fkt_.SetFieldValue("KEY", projects::ProjectKey(kProject).toStdString());
    fkt_.SetFieldValue("KONTO", std::string("10020"));
    fkt_.SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(fkt_.Insert(), 0);
    // The run finds its project by record position and not by key, so the position is taken right
    // after the insert, while the view still stands on the new record.
    position_ = fkt_.Position();
    run_ = std::make_unique<TDocPrintRun>(controll_, CurrentMessageService(), TDocFirmSettings{});
    // The third argument is the number of the partial invoice to print, here 2; the row colour
    // test depends on it.
    run_->SetDocument(position_, QStringLiteral("TeilRechnung"), 2, 0);
    // Anything reported during set-up is dropped, because the tests compare the complete list of
    // messages.
    messages_->Clear();
  }

  // The grid was built over the run and the data module, so it goes first, then the run, and both
  // before the base class takes the data files away. Either pointer may still be empty here.
  void TearDown() override {
    grid_.reset();
    run_.reset();
    DataFilesTest::TearDown();
  }

  // Inserts straight into the table, without the numbering and the limit of 40 that
  // TDocPaymentTerms applies, so gaps and full projects can be set up freely. A failed insert ends
  // this helper but not the calling test.
  void AddTerms(const QString& project, const std::vector<Terms>& rows) {
    for (const Terms& t : rows) {
      zbd_.Clear();
      zbd_.SetFieldValue("KommNr", projects::ProjectKey(project).toStdString());
      zbd_.SetFieldValue("TRNummer", int64_t(t.tr));
      zbd_.SetFieldValue("SkontoProz", t.percent);
      zbd_.SetFieldValue("SkontoTage", int64_t(t.days));
      zbd_.SetFieldValue("FaelligTage", int64_t(t.due));
      ASSERT_EQ(zbd_.Insert(), 0) << t.tr;
    }
  }

  // The stored row of the project, as the print reads it.
  std::optional<Terms> Stored(const QString& project, int tr) {
    // A status other than 0 gives nullopt, whatever its reason. On success zbd_ stays on the row
    // found, so a caller can read further fields of it.
    if (projects::ReadPaymentTerms(zbd_, project, tr) != 0) return std::nullopt;
    return Terms{tr, projects::fields::Real(zbd_, "SkontoProz"),
                 int(projects::fields::Whole(zbd_, "SkontoTage")),
                 int(projects::fields::Whole(zbd_, "FaelligTage"))};
  }

  // Built on first use and kept for the rest of the test, so that closing and reopening act on the
  // same grid and its counter survives in between.
  TDocPaymentTermsGrid& Grid() {
    if (!grid_) grid_ = std::make_unique<TDocPaymentTermsGrid>(*run_, Access(dm_));
    return *grid_;
  }

  // The grid opened through the dialog's menu entry.
  TDocPaymentTermsGrid& Opened() {
    // The helper returns a reference, which rules out ASSERT here: a grid that did not open is
    // reported, and the test runs on.
    TDocPaymentTermsGrid& grid = Grid();
    grid.ProjektbezogeneSkontotexteClick();
    EXPECT_TRUE(grid.Terms().IsOpen());
    return grid;
  }

  // The partial invoice numbers in row order, read back from the displayed text. A cell that is no
  // number would appear as 0.
  std::vector<int> Numbers(const Model& model) {
    std::vector<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row)
      numbers.push_back(
          model.data(model.index(row, Model::kTeilrechnung), Qt::DisplayRole).toInt());
    return numbers;
  }

  void Click(TDocPaymentTermsGrid& grid, size_t button) { grid.Navigator().at(button)->click(); }
  // Each value is the index of a button in Navigator(), so the order has to match the order of the
  // grid's buttons.
  enum Nav { kFirst, kPrior, kNext, kLast, kInsert, kDelete, kEdit, kPost };

  QStringList Errors() const { return Texts(MessageKind::Error); }

  // Second views on the project and payment-terms files, separate from the tables the grid opens
  // for itself. What they read is therefore what was really stored and not what the grid merely
  // displays.
  TVAccess fkt_{"FKT"}, zbd_{"ZBD"};
  uint32_t position_ = 0;
  // Built over controll_ of the base class, which exists before this member. The grid gets its
  // address through Access.
  TDM_Btrieve dm_{controll_};
  std::unique_ptr<TDocPrintRun> run_;
  std::unique_ptr<TDocPaymentTermsGrid> grid_;
};

// ---- numbering of new rows

TEST_F(DocPaymentTermsTest, AProjectWithoutRowsStartsAtOneThenAtZeroAfterTheGridWasClosed) {
  // The row below the project's key is another project's: it leaves the counter alone.
  AddTerms(QStringLiteral("4710"), {{30, 1, 1, 1}});
  TDocPaymentTermsGrid& grid = Opened();
  // Starts as true, so that the false found after the second opening can only come from the
  // callback.
  bool treeShown = true;
  grid.OnPositionTreeVisible = [&treeShown](bool visible) { treeShown = visible; };
  EXPECT_EQ(grid.Model().rowCount(), 0);
  EXPECT_TRUE(grid.Model().Insert());
  EXPECT_EQ(Numbers(grid.Model()), std::vector<int>{1});
  // The counter already stands at the number handed out, although the row has not been posted yet.
  EXPECT_EQ(grid.Terms().Counter(), 1);

  // Closed without storing the row: nothing stays, and the counter is -1.
  grid.Model().Cancel();
  // The pending row was cancelled first because closing stores a row that is still being edited;
  // row 1 would otherwise exist afterwards.
  grid.SBZBDbeendenClick();
  EXPECT_FALSE(grid.Terms().IsOpen());
  EXPECT_EQ(grid.Terms().Counter(), -1);
  EXPECT_FALSE(Stored(kProject, 1));

  grid.ProjektbezogeneSkontotexteClick();
  EXPECT_FALSE(treeShown);
  // The -1 left by closing carries over to this opening of the still empty project, and the next
  // number is counter plus one: -1 + 1 = 0.
  EXPECT_TRUE(grid.Model().Insert());
  EXPECT_EQ(Numbers(grid.Model()), std::vector<int>{0});
  Click(grid, kPost);
  EXPECT_TRUE(Stored(kProject, 0));
  EXPECT_TRUE(Errors().isEmpty()) << AllMessages().toStdString();
}

TEST_F(DocPaymentTermsTest, NewRowsFollowTheHighestRowOfTheProjectOnly) {
  // Rows of the neighbours on both sides of the keys must not count.
  AddTerms(QStringLiteral("100"), {{30, 1, 1, 1}});
  AddTerms(QStringLiteral("4712"), {{5, 1, 1, 1}});
  // An empty list of rows is filled in the loop, up to 39 or 40 depending on whether a number is
  // expected.
  struct Case {
    const char* what;
    std::vector<Terms> rows;
    bool lookUpFails;
    std::optional<int> number;  // nullopt: refused
  } cases[] = {
      {"rows 0 to 2", {{0, 3, 10, 30}, {1, 2, 14, 30}, {2, 2, 7, 21}}, false, 3},
      {"a gap", {{0, 3, 10, 30}, {7, 2, 14, 30}}, false, 8},
      // A failed look-up leaves -1: the next row is 0.
      {"look-up fails", {{1, 2, 14, 30}}, true, 0},
      {"rows up to 39", {}, false, 40},
      {"rows up to 40", {}, false, std::nullopt},
  };
  // Counted up before use, so the cases run as projects 101 to 105. Each has its own key, above
  // project 100 with its row 30 and above the cases before it; if the look-up slipped into the key
  // below, 101 would get 31 instead of 3.
  int project = 100;
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    const QString key = QString::number(++project);
    // The two sides of the limit: with rows 1 to 39 the number 40 is still given, with rows 1 to
    // 40 the next one is refused.
    if (c.rows.empty()) {
      const int last = c.number ? 39 : 40;
      for (int tr = 1; tr <= last; ++tr) c.rows.push_back({tr, 2, 14, 30});
    }
    AddTerms(key, c.rows);
    TDocPaymentTerms terms(Access(dm_), *messages_);
    {
      // The tap lives only until the closing brace, so the failure hits the look-up in Open while
      // the post and the reading back below work normally.
      std::unique_ptr<controll_test::EngineTap> tap;
      if (c.lookUpFails)
        tap = std::make_unique<controll_test::EngineTap>(
            [](uint16_t operation, const char*) -> std::optional<int16_t> {
              // Fails just the read for the highest row, with status 2, an I/O error. With row 1
              // stored the next number would be 2, so the expected 0 shows that the failed look-up
              // was not taken for a result.
              if (operation == btrieve::op::kGetLessOrEqual) return int16_t(2);
              return std::nullopt;
            });
      ASSERT_TRUE(terms.Open(key, QStringLiteral("10020")));
    }
    const std::optional<TDocPaymentTermRow> row = terms.NewRow();
    if (!c.number) {
      EXPECT_FALSE(row);
      EXPECT_FALSE(terms.Pending());
      EXPECT_EQ(Errors(), QStringList{kMaxPartialInvoicesMessage});
      // A refusal leaves neither a pending row nor an extra one in the list.
      EXPECT_EQ(terms.Rows().size(), c.rows.size());
      continue;
    }
    ASSERT_TRUE(row);
    EXPECT_EQ(row->trNummer, *c.number);
    ASSERT_EQ(terms.PostRow(*row), 0);
    // The new row carries the project and its account.
    EXPECT_TRUE(Stored(key, *c.number));
    // Relies on Stored having just left zbd_ on the new row. The value is the account handed to
    // Open and not one read from the project.
    EXPECT_EQ(projects::fields::Trimmed(zbd_, "Konto").toStdString(), "10020");
    EXPECT_TRUE(Errors().isEmpty()) << AllMessages().toStdString();
  }
}

TEST_F(DocPaymentTermsTest, TheFortyFirstPartialInvoiceIsRefusedInTheGrid) {
  std::vector<Terms> rows;
  // Numbered from 1, so 40 rows end exactly at number 40; starting at 0 they would end at 39 and
  // one more would be allowed.
  for (int tr = 1; tr <= 40; ++tr) rows.push_back({tr, 2, 14, 30});
  AddTerms(kProject, rows);
  TDocPaymentTermsGrid& grid = Opened();
  ASSERT_EQ(grid.Model().rowCount(), 40);
  Click(grid, kInsert);
  EXPECT_EQ(grid.Model().rowCount(), 40);
  EXPECT_FALSE(grid.Model().Pending());
  EXPECT_EQ(Errors(), QStringList{kMaxPartialInvoicesMessage});
  EXPECT_FALSE(Stored(kProject, 41));
}

// ---- the filter

TEST_F(DocPaymentTermsTest, TheFilterShowsTheProjectWhateverItsKeyHolds) {
  // Foreign rows on both sides of 4711. They stay for all the keys below, as do the rows of each
  // finished case, so a filter that is too wide shows extra numbers.
  AddTerms(QStringLiteral("4710"), {{0, 1, 1, 1}});
  AddTerms(QStringLiteral("4712"), {{0, 1, 1, 1}, {1, 1, 1, 1}});
  struct Case {
    const char* key;
  } cases[] = {
      {"4711"},
      {"O'Neil"},
      // Pasted into the filter text as it stands, this key would admit every row.
      {"'OR''<'1"},
      {"*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    messages_->Clear();
    const QString key = QString::fromUtf8(c.key);
    // The gap between 0 and 4 makes the list unmistakable, and the counter must be the highest
    // number, 4, rather than the row count, 2.
    AddTerms(key, {{0, 3, 10, 30}, {4, 2, 14, 21}});
    TDocPaymentTerms terms(Access(dm_), *messages_);
    ASSERT_TRUE(terms.Open(key, QStringLiteral("10020")));
    std::vector<int> numbers;
    for (const TDocPaymentTermRow& row : terms.Rows()) numbers.push_back(row.trNummer);
    EXPECT_EQ(numbers, (std::vector<int>{0, 4}));
    EXPECT_EQ(terms.Counter(), 4);
    // No message of any kind may appear, so a filter text the table rejects would show up here.
    EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  }
}

// ---- editing through the grid

TEST_F(DocPaymentTermsTest, GridEditsAreStoredAndDeletesAsked) {
  AddTerms(kProject, {{0, 3, 10, 30}});
  TDocPaymentTermsGrid& grid = Opened();
  Model& model = grid.Model();
  // A new row typed into the cells and posted.
  Click(grid, kInsert);
  ASSERT_EQ(Numbers(model), (std::vector<int>{0, 1}));
  // setData changes the pending row only; the file gets the three values with the post below.
  EXPECT_TRUE(model.setData(model.index(1, Model::kSkontoProz), 2.5, Qt::EditRole));
  EXPECT_TRUE(model.setData(model.index(1, Model::kSkontoTage), 12, Qt::EditRole));
  EXPECT_TRUE(model.setData(model.index(1, Model::kFaelligTage), 45, Qt::EditRole));
  Click(grid, kPost);
  const std::optional<Terms> added = Stored(kProject, 1);
  ASSERT_TRUE(added);
  EXPECT_DOUBLE_EQ(added->percent, 2.5);
  EXPECT_EQ(added->days, 12);
  EXPECT_EQ(added->due, 45);
  // The cell shows a decimal comma and two fixed decimals, while the stored value remains the
  // number 2.5.
  EXPECT_EQ(model.data(model.index(1, Model::kSkontoProz), Qt::DisplayRole).toString(), "2,50");

  // An existing row changed: moving to another row stores it, as the grid does.
  Click(grid, kFirst);
  // Large enough to need a thousands separator, which the display writes as a dot.
  EXPECT_TRUE(model.setData(model.index(0, Model::kSkontoProz), 1234.5, Qt::EditRole));
  EXPECT_EQ(model.data(model.index(0, Model::kSkontoProz), Qt::DisplayRole).toString(), "1.234,50");
  Click(grid, kNext);
  EXPECT_FALSE(model.Pending());
  EXPECT_DOUBLE_EQ(Stored(kProject, 0)->percent, 1234.5);

  // A delete asks first; Cancel keeps the row.
  Click(grid, kFirst);
  // The answer has to be queued before the click, because the question is asked while the click is
  // being handled.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  Click(grid, kDelete);
  EXPECT_TRUE(Stored(kProject, 0));
  messages_->QueueAnswer(MessageAnswer::Ok);
  Click(grid, kDelete);
  EXPECT_FALSE(Stored(kProject, 0));
  EXPECT_EQ(Numbers(model), std::vector<int>{1});
  // One question for each of the two deletes; the posts and the moves in between reported nothing.
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].text.toStdString(), "Datensatz löschen?");

  // A number that is taken already: the store is refused, reported and the row stays pending.
  Click(grid, kInsert);
  // The remaining row has index 0 and number 1, the new one index 1. Retyping its number as 1
  // makes the key a duplicate.
  EXPECT_TRUE(model.setData(model.index(1, Model::kTeilrechnung), 1, Qt::EditRole));
  messages_->Clear();
  EXPECT_NE(model.Post(), 0);
  EXPECT_TRUE(model.Pending());
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Daten konnten nicht gespeichert werden (")))
      << Errors()[0].toStdString();
  // The refused row is still being edited; cancelling takes it out and leaves the stored row
  // alone.
  model.Cancel();
  EXPECT_EQ(Numbers(model), std::vector<int>{1});
}

TEST_F(DocPaymentTermsTest, ThePrintedPartialInvoicesRowStandsOutUnlessCurrent) {
  // Rows 0 to 3 without a gap, so the index of a row equals its partial invoice number in the
  // checks below.
  AddTerms(kProject, {{0, 3, 10, 30}, {1, 2, 14, 30}, {2, 2, 7, 21}, {3, 1, 7, 14}});
  TDocPaymentTermsGrid& grid = Opened();
  Model& model = grid.Model();
  // Collects the rows that have a background colour at all and checks the shade on the way; a row
  // without colour returns an invalid variant.
  const auto coloured = [&model] {
    std::vector<int> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QVariant colour = model.data(model.index(row, 1), Qt::BackgroundRole);
      if (colour.isValid()) {
        EXPECT_EQ(colour.value<QColor>(), QColor(255, 236, 236));
        rows.push_back(row);
      }
    }
    return rows;
  };
  // The run prints partial invoice 2.
  EXPECT_EQ(coloured(), std::vector<int>{2});
  // Last goes to row 3 and Prior to row 2, so the printed row becomes the current one and loses
  // its colour.
  Click(grid, kLast);
  Click(grid, kPrior);
  EXPECT_EQ(model.Current(), 2);
  EXPECT_TRUE(coloured().empty());
  // The model asks the run's state whenever it is painted, so the colour moves to row 0 without
  // reopening the grid.
  run_->State().PartialNo = 0;
  EXPECT_EQ(coloured(), std::vector<int>{0});
}

TEST_F(DocPaymentTermsTest, ClosingStoresWhatWasTypedAndShowsThePositionTreeForItsKinds) {
  struct Case {
    const char* kind;
    bool treeShown;
  } cases[] = {{"Angebot", true}, {"Lieferschein", true}, {"TeilRechnung", false}};
  // Raised before use in every case, giving 21, 22 and 23, so a row left by an earlier case cannot
  // pass for the new one.
  int days = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    run_->State().Kind = QString::fromLatin1(c.kind);
    TDocPaymentTermsGrid& grid = Opened();
    Model& model = grid.Model();
    // An optional keeps "not called" apart from "called with false". The callback is attached
    // after the opening, which itself reports false, so only the closing is recorded; for
    // TeilRechnung it stays silent.
    std::optional<bool> tree;
    grid.OnPositionTreeVisible = [&tree](bool visible) { tree = visible; };
    ASSERT_TRUE(model.Insert());
    const int number = model.data(model.index(model.Current(), 0), Qt::DisplayRole).toInt();
    EXPECT_TRUE(
        model.setData(model.index(model.Current(), Model::kSkontoTage), ++days, Qt::EditRole));
    // The row has not been posted. Closing stores it first and then empties the model, which is
    // why its number was read beforehand.
    grid.SBZBDbeendenClick();
    EXPECT_TRUE(grid.isHidden());
    EXPECT_FALSE(grid.Terms().IsOpen());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(tree, c.treeShown ? std::optional<bool>(true) : std::nullopt);
    const std::optional<Terms> stored = Stored(kProject, number);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->days, days);
  }
  EXPECT_TRUE(Errors().isEmpty()) << AllMessages().toStdString();
}

// ---- the discount texts

class DocSkontoPanelTest : public DocPaymentTermsTest {};

TEST_F(DocSkontoPanelTest, F2AndTheMenuEditTheFirstSelectedTextOnly) {
  TDocSkontoPanel panel(*run_);
  const QStringList texts = {"netto", "#2 % Skonto bis #6", "zahlbar bis #7", "sofort"};
  panel.SetTexts(texts);
  // Bit 0 stands for the first text, so 0b1110 leaves out "netto" and selects the other three. The
  // first selected text is then the one at index 1.
  panel.SetSelectionMask(0b1110);
  EXPECT_EQ(run_->State().SkontoSelected, (QList<bool>{false, true, true, true}));
  panel.show();
  panel.activateWindow();
  // Key events and focusWidget depend on an active window, so the test waits for it before it
  // sends F2.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
  EXPECT_FALSE(panel.SkontoChangePanel()->isVisible());

  struct Case {
    const char* how;
    bool byEnter;
  } cases[] = {{"F2", false}, {"menu", true}};
  // Both cases edit the same text one after the other, which is why " netto" ends up in it twice.
  // They also cross the two ways in with the two ways out: F2 with the save button, the menu with
  // Return.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (c.byEnter)
      panel.ChangeTextsAction()->trigger();
    else
      QTest::keyClick(panel.SkontoBox(), Qt::Key_F2);
    EXPECT_TRUE(panel.SkontoChangePanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel.SkontoStringMemo());
    const QString first = panel.Texts()[1];
    EXPECT_EQ(panel.SkontoStringMemo()->toPlainText(), first);
    panel.SkontoStringMemo()->setPlainText(first + QStringLiteral(" netto"));
    // Return in the memo saves and closes; it does not add a line break to the text.
    if (c.byEnter)
      QTest::keyClick(panel.SkontoStringMemo(), Qt::Key_Return);
    else
      panel.SaveButton()->click();
    EXPECT_FALSE(panel.SkontoChangePanel()->isVisible());
  }
  const QStringList expected = {"netto", "#2 % Skonto bis #6 netto netto", "zahlbar bis #7",
                                "sofort"};
  EXPECT_EQ(panel.Texts(), expected);
  EXPECT_EQ(run_->State().SkontoTexts, expected);
  EXPECT_EQ(panel.SelectionMask(), 0b1110u);

  // Without a selection the memo keeps its text and saving changes nothing.
  panel.SetSelectionMask(0);
  panel.SkontotexteaendernClick();
  EXPECT_EQ(panel.SkontoStringMemo()->toPlainText().toStdString(),
            "#2 % Skonto bis #6 netto netto");
  // Text the panel would take over if saving picked some entry despite the empty selection.
  panel.SkontoStringMemo()->setPlainText(QStringLiteral("anders"));
  panel.TButtonSkontoClick();
  EXPECT_EQ(panel.Texts(), expected);
  EXPECT_EQ(run_->State().SkontoSelected, (QList<bool>{false, false, false, false}));

  // "Projektbezogene Skontowerte" goes to the grid.
  int requested = 0;
  panel.OnPaymentTermsRequested = [&requested] { ++requested; };
  panel.PaymentTermsAction()->trigger();
  EXPECT_EQ(requested, 1);
}

// ---- a print after editing

TEST(DocPaymentTermsPrintTest, APrintReadsTheRowTheGridWasEditing) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
  // An invoice project made by the print fixture; the run, the panel and the grid below all work
  // on its files and not on those of DocPaymentTermsTest.
  print_test::DocProjectShape shape = print_test::DocProjectShape::Invoice(4);
  shape.partsEvery = 0;
  shape.longTextLines = 0;
  print_test::DocPrintProject project(shape);
  const QString pdf = project.Folder() + QStringLiteral("/TeilRechnung.pdf");
  {
    // Declared first and so destroyed last: the grid and the run are gone before the project's
    // scope ends. The PDF is read after the block.
    const print_test::DocPrintProject::Scope scope(project);
    TDM_Btrieve dataModule(project.Controll());
    TDocPrintRun run(project.Controll(), CurrentMessageService(), TDocFirmSettings{});
    run.SetLayoutFile(project.LayoutFile(QStringLiteral("Rechnung.FDC")));
    run.SetOutputPdf(pdf);
    run.SetDocument(project.ProjectPosition(), QStringLiteral("TeilRechnung"), 1, 0);
    run.PrepareKind(QStringLiteral("TeilRechnung"));

    TDocSkontoPanel texts(run);
    TDocPaymentTermsGrid grid(run, Access(dataModule));
    // The test wires panel, grid and run together itself: the menu entry opens the grid, and the
    // run's hook closes it when printing starts.
    texts.OnPaymentTermsRequested = [&grid] { grid.ProjektbezogeneSkontotexteClick(); };
    run.Hooks().EndPaymentTermsEditing = [&grid] { grid.SBZBDbeendenClick(); };
    texts.SetTexts(
        {QStringLiteral("Zahlbar sofort ohne Abzug"), QStringLiteral("#2 % Skonto in #1 Tagen")});
    // Selects the second text only, so "ohne Abzug" of the first must be absent from the PDF.
    texts.SetSelectionMask(0b10);

    texts.PaymentTermsAction()->trigger();
    ASSERT_TRUE(grid.Terms().IsOpen());
    Model& model = grid.Model();
    ASSERT_TRUE(model.Insert());
    // The number has to be 1, because the run prints partial invoice 1 and reads the terms stored
    // under that number.
    ASSERT_EQ(model.data(model.index(0, Model::kTeilrechnung), Qt::DisplayRole).toInt(), 1);
    ASSERT_TRUE(model.setData(model.index(0, Model::kSkontoProz), 2.5, Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(0, Model::kSkontoTage), 12, Qt::EditRole));
    // Not posted: the print ends the editing, which stores the row before the terms are read.
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project.AllMessages().toStdString();
    EXPECT_FALSE(grid.Terms().IsOpen());
  }
  QProcess process;
  // The dash as output name makes pdftotext write to standard output, and -layout keeps words of
  // one printed line together so that the whole phrase can be searched.
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString text = QString::fromUtf8(process.readAllStandardOutput());
  // #2 was replaced by the percentage and #1 by the days of the grid's row. The print writes 2,5
  // without the trailing zero the grid shows.
  EXPECT_TRUE(text.contains(QStringLiteral("2,5 % Skonto in 12 Tagen"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("ohne Abzug"))) << text.toStdString();
}

}  // namespace
}  // namespace print
