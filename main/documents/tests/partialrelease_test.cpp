// The partial invoice release table on a real project (the offer of the print tests, 20
// positions): the rows a click and the table's focus load, the release of the next partial
// invoice and its colour, the column chosen for output and its messages, the warning for a booked
// partial invoice, the quantities stored on leaving the table, the refusals (editing, record held
// elsewhere, beyond 40), a project of more than 1000 positions and the measurement's row update.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "DocPrintFixture.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "documents/core/DocBooking.h"
#include "documents/core/PartialRelease.h"
#include "documents/forms/PartialReleasePanel.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace print {
namespace {

using print_test::DocPrintProject;
using print_test::DocProjectShape;
namespace fields = projects::fields;

// Builds the field name for partial invoice n, with 0 for the offer. The number is one higher than
// n and padded to two digits, so the offer is MENGE01, partial invoice 1 is MENGE02 and partial
// invoice 40 is MENGE41.
std::string Menge(int n) {
  return QStringLiteral("MENGE%1").arg(n + 1, 2, 10, QChar(u'0')).toStdString();
}

// Each test gets its own project, with fkt_ positioned on the project record in the role of the
// window's view. The helpers open fresh views, so what they read comes from the stored record and
// not from the rows a panel holds. In the table, column 0 is the position, column 1 the offer and
// column n + 1 partial invoice n, which is partial[n - 1] in a row.
class PartialReleaseTest : public ::testing::Test {
 protected:
  // The shape is a parameter so that a derived fixture can run on a different project. The view is
  // opened in the body, not in the initialiser list, because View counts up views_, which is
  // declared after fkt_ and is initialised later.
  explicit PartialReleaseTest(const DocProjectShape& shape = DocProjectShape::Offer())
      : project_(shape), scope_(project_) {
    fkt_ = View(kTableProject);
    fkt_->SetPosition(project_.ProjectPosition());
    EXPECT_EQ(fkt_->GetDirect(), 0);
  }
  // The open project numbers live outside the fixture. Clearing them here, which also happens
  // after a failed assertion, keeps a project marked as being edited from refusing releases in the
  // next test.
  void TearDown() override { projects::OpenProjectValues() = {}; }

  // Opens a table under a name made unique by the running count, so several views of one table can
  // exist side by side, as the tests with a held record need. A failed opening is recorded but the
  // view is still returned, since a fatal assertion cannot be used in a function that returns a
  // value.
  std::unique_ptr<TVAccess> View(TableId table) {
    auto view =
        std::make_unique<TVAccess>("TEST" + std::to_string(table) + "_" + std::to_string(++views_));
    EXPECT_TRUE(OpenCatalogueView(project_.Controll(), table, *view));
    return view;
  }

  // Stores TRechNr and positions the window's view on the project again.
  void SetTRechNr(int value) {
    // The change goes through a second view, so fkt_ still has the old field contents until the
    // GetDirect at the end reads the record again. A failed assertion leaves this helper, not the
    // test that called it.
    auto fkt = View(kTableProject);
    fkt->SetPosition(project_.ProjectPosition());
    ASSERT_EQ(fkt->GetDirect(), 0);
    fkt->SetFieldValue("TRECHNR", int64_t(value));
    ASSERT_EQ(fkt->Update(), 0);
    ASSERT_EQ(fkt_->GetDirect(), 0);
  }
  int StoredTRechNr() {
    auto fkt = View(kTableProject);
    fkt->SetPosition(project_.ProjectPosition());
    EXPECT_EQ(fkt->GetDirect(), 0);
    return int(fields::Whole(*fkt, "TRECHNR"));
  }
  // Field n (0 the offer, else partial invoice n) of the chain record at position.
  double Stored(uint32_t position, int n) {
    auto pos = View(kTablePosition);
    pos->SetPosition(position);
    EXPECT_EQ(pos->GetDirect(), 0);
    return fields::Real(*pos, Menge(n));
  }
  // Writes pairs of partial invoice number and quantity straight to the record, past any panel.
  // Rows loaded earlier keep their old values, which lets a test tell stored and loaded quantities
  // apart.
  void Store(uint32_t position, const std::vector<std::pair<int, double>>& values) {
    auto pos = View(kTablePosition);
    pos->SetPosition(position);
    ASSERT_EQ(pos->GetDirect(), 0);
    for (const auto& [n, value] : values) pos->SetFieldValue(Menge(n), value);
    ASSERT_EQ(pos->Update(), 0);
  }

  // The cast is to a reference, so a message service of another type ends the test with
  // std::bad_cast instead of going on with a null pointer.
  RecordingMessageService& Messages() {
    return dynamic_cast<RecordingMessageService&>(CurrentMessageService());
  }
  // One "caption|text" entry per message in the order shown, questions included, so a comparison
  // of the list also proves that no further message appeared.
  QStringList Texts() {
    QStringList texts;
    for (const auto& m : Messages().Messages()) texts << m.caption + u'|' + m.text;
    return texts;
  }

  // The order of these members matters: scope_ is built on project_, and destruction runs
  // backwards, so the view goes first, then the scope, then the project.
  DocPrintProject project_;
  DocPrintProject::Scope scope_;
  std::unique_ptr<TVAccess> fkt_;
  int views_ = 0;
};

TEST_F(PartialReleaseTest, AClickShowsTwelveRowsAndEnteringTheTableAll) {
  const auto& rows = project_.Rows();
  ASSERT_GT(rows.size(), 12u);
  TPartialReleasePanel panel(project_.Controll());
  panel.resize(900, 400);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.activateWindow();
  // The focus has to be outside the table first; otherwise the setFocus on the table below would
  // be no change of focus and would not load the remaining rows. The window is active for the same
  // reason, as focus events go to the active window.
  panel.NextButton()->setFocus();

  panel.ProjectClicked(*fkt_);
  QTableView* table = panel.findChild<QTableView*>(QStringLiteral("OvcTable1"));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->model()->rowCount(), 12);
  EXPECT_FALSE(panel.Release().AllLoaded());
  table->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(table->model()->rowCount(), int(rows.size()));
  EXPECT_TRUE(panel.Release().AllLoaded());
  EXPECT_FALSE(panel.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());

  // The reference is kept for the whole test: the model object stays the same when a click reloads
  // the rows, and the last check reads the row count through it.
  const QAbstractItemModel& model = *table->model();
  for (int r = 0; r < int(rows.size()); ++r) {
    EXPECT_EQ(model.index(r, 0).data().toString(), rows[size_t(r)].posNr) << r;
    // The offer quantity is rounded to three decimals on loading, so the expected value takes the
    // same rounding. The edit role gives the number itself, while the display role further down
    // gives text with two decimals and a comma.
    EXPECT_DOUBLE_EQ(model.index(r, 1).data(Qt::EditRole).toDouble(),
                     QString::number(rows[size_t(r)].quantity, 'f', 3).toDouble())
        << r;
  }
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Position"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Angebot"));
  // The last column: 0 is the position, 1 the offer, and 2 to 41 are the partial invoices 1 to 40.
  EXPECT_EQ(model.headerData(41, Qt::Horizontal).toString(), QStringLiteral("T40"));
  EXPECT_EQ(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("Angebotsmenge"));
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("2,50"));

  // A click on the next project (here: the same) shows twelve rows again.
  panel.NextButton()->setFocus();
  panel.ProjectClicked(*fkt_);
  EXPECT_EQ(model.rowCount(), 12);
}

TEST_F(PartialReleaseTest, TheReleaseAsksAndMovesTheReleasedColourToTheNewColumn) {
  TPartialReleasePanel panel(project_.Controll());
  panel.ProjectClicked(*fkt_);
  const QAbstractItemModel& model = *panel.OvcTable1()->model();
  // With nothing released yet the offer's column has the released colour.
  EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), kReleasedColumn);
  EXPECT_EQ(model.index(0, 2).data(Qt::BackgroundRole).value<QColor>(), kPlainColumn);

  // Cancel must leave both the stored number and the current one. The stored 0 counts as current
  // number 1, which is why the two differ here.
  Messages().QueueAnswer(MessageAnswer::Cancel);
  panel.NextButton()->click();
  EXPECT_EQ(StoredTRechNr(), 0);
  EXPECT_EQ(panel.Release().CurrentNumber(), 1);

  Messages().QueueAnswer(MessageAnswer::Ok);
  panel.NextButton()->click();
  // Both questions name number 1, because the cancelled one did not move it.
  EXPECT_EQ(Texts(),
            QStringList({QStringLiteral("AKTION|Auf die nächste Teilrechnungsnr.: 1 erhöhen?"),
                         QStringLiteral("AKTION|Auf die nächste Teilrechnungsnr.: 1 erhöhen?")}));
  // The stored value is the next number to release, not the last released: releasing partial
  // invoice 1 turns 0 into 2.
  EXPECT_EQ(StoredTRechNr(), 2);
  EXPECT_EQ(panel.Release().CurrentNumber(), 2);
  // The click alone had loaded twelve rows; the release reloads the table completely without the
  // focus ever entering it.
  EXPECT_TRUE(panel.Release().AllLoaded());
  EXPECT_EQ(model.rowCount(), int(project_.Rows().size()));
  EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).value<QColor>(), kPlainColumn);
  EXPECT_EQ(model.index(0, 2).data(Qt::BackgroundRole).value<QColor>(), kReleasedColumn);
}

// What output answers for the released partial invoices and the headings clicked.
TEST_F(PartialReleaseTest, OutputPrintsTheChosenOrLastReleasedPartialInvoice) {
  // A stored number of 3 means that partial invoices 1 and 2 are released, so output without a
  // choice gives 2. Heading 2 chooses partial invoice 1. Heading 4 stands for partial invoice 3,
  // not released yet, and is refused; heading 1 is the offer. A second click on the same heading,
  // or one on heading 0, takes the choice back, and a click on another heading replaces it.
  const struct {
    int tRechNr;
    std::vector<int> clicks;
    int partial;  // -1: refused
    QString message;
    int blue;  // the column shown as chosen (0: none)
  } cases[] = {
      {0, {}, -1, kOfferOutputMessage, 0},
      {1, {}, -1, kOfferOutputMessage, 0},
      {3, {}, 2, {}, 0},
      {3, {2}, 1, {}, 2},
      {3, {4}, -1, kInvalidPartialMessage, 4},
      {3, {1}, -1, kOfferOutputMessage, 1},
      {3, {2, 2}, 2, {}, 0},
      {3, {2, 0}, 2, {}, 0},
      {3, {2, 4}, -1, kInvalidPartialMessage, 4},
      {3, {3}, 2, {}, 0},  // the released column keeps its colour
  };
  TPartialReleasePanel panel(project_.Controll());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "TRechNr " << c.tRechNr << ", clicks " << c.clicks.size());
    // The number is stored, and fkt_ read again, before the click, so that the panel shared by all
    // cases sees this case's value.
    SetTRechNr(c.tRechNr);
    Messages().Clear();
    panel.ProjectClicked(*fkt_);
    // Emits the header's signal directly, so no window has to be shown and no pixel position of a
    // heading worked out.
    for (int column : c.clicks) emit panel.OvcTable1()->horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(panel.PartialInvoiceToPrint(*fkt_), c.partial);
    EXPECT_EQ(Texts(), c.message.isEmpty() ? QStringList()
                                           : QStringList{QStringLiteral("HINWEIS|") + c.message});
    const QAbstractItemModel& model = *panel.OvcTable1()->model();
    // The last released partial invoice is the stored number less one and stands one column
    // further right, so the column equals the stored number: 3 gives column 3, partial invoice 2.
    // With 0 or 1 it is the offer's column.
    const int released = std::max(1, c.tRechNr);
    for (int column = 1; column <= kQuantityColumns; ++column) {
      // The released colour is tested first, since a released column that is also chosen does not
      // take the chosen colour.
      const QColor expected = column == released ? kReleasedColumn
                              : column == c.blue ? kChosenColumn
                                                 : kPlainColumn;
      EXPECT_EQ(model.index(0, column).data(Qt::BackgroundRole).value<QColor>(), expected)
          << column;
    }
  }
}

TEST_F(PartialReleaseTest, EditingABookedPartialInvoiceWarnsAndKeepsTheValue) {
  SetTRechNr(3);  // partial invoices 1 and 2 released
  // Partial invoice 2 booked, and a line of the unreleased partial invoice 3.
  for (int partial : {2, 3}) {
    auto line = View(kTableInvoiceLine);
    line->Clear();
    SetPartialPaymentLineKey(*line, fields::Text(*fkt_, "KEY"), partial);
    line->SetFieldValue("TEILBETRAG", 100.0);
    ASSERT_EQ(line->Insert(), 0);
  }
  // The warning needs both a payment line and a release. Column 3 is partial invoice 2 with both,
  // column 2 is partial invoice 1 without a line, and column 4 is partial invoice 3, which has a
  // line but is not released.
  const struct {
    int column;
    bool warned;
  } cases[] = {{3, true}, {2, false}, {4, false}};
  TPartialReleasePanel panel(project_.Controll());
  panel.ProjectClicked(*fkt_);
  QAbstractItemModel& model = *panel.OvcTable1()->model();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Messages().Clear();
    // The edit succeeds with or without the warning, which informs but does not refuse the value.
    EXPECT_TRUE(model.setData(model.index(1, c.column), 4.5));
    EXPECT_EQ(Texts(), c.warned ? QStringList{QStringLiteral("Werkora|") + kBookedPartialWarning}
                                : QStringList());
    EXPECT_DOUBLE_EQ(model.index(1, c.column).data(Qt::EditRole).toDouble(), 4.5);
  }
  // With the payments window at hand the warning asks, and Yes brings it up on the project.
  std::vector<uint32_t> opened;
  // Setting this hook turns the plain message into a question. The typed value is kept after
  // either answer; the single entry expected in opened comes from Yes.
  panel.Release().OpenPayments = [&](uint32_t position) { opened.push_back(position); };
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    Messages().Clear();
    Messages().QueueAnswer(answer);
    // The second pass sets the 5.5 that the first already left in the cell, and the question still
    // comes.
    EXPECT_TRUE(model.setData(model.index(1, 3), 5.5));
    ASSERT_EQ(Messages().Messages().size(), 1u);
    EXPECT_TRUE(Messages().Messages()[0].question);
  }
  EXPECT_EQ(opened, std::vector<uint32_t>{fkt_->Position()});
  // Leaving the table writes the kept value: column 3 belongs to partial invoice 2, hence field 2
  // of the record.
  panel.OvcTable1Exit();
  EXPECT_DOUBLE_EQ(Stored(panel.Release().Rows()[1].position, 2), 5.5);
}

TEST_F(PartialReleaseTest, QuantitiesAreStoredOnLeavingTheTable) {
  TPartialReleasePanel panel(project_.Controll());
  panel.resize(900, 400);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.activateWindow();
  panel.NextButton()->setFocus();
  panel.ProjectClicked(*fkt_);
  panel.OvcTable1()->setFocus();
  QApplication::processEvents();
  QAbstractItemModel& model = *panel.OvcTable1()->model();
  const auto& rows = panel.Release().Rows();
  ASSERT_EQ(rows.size(), project_.Rows().size());
  // Changes the offer in the record after the rows were loaded. If storing wrote the offer column
  // too, the older loaded quantity would overwrite the 99 checked below.
  Store(rows[16].position, {{0, 99.0}});

  // Typed into the cell: the editor taking the focus is no leaving of the table.
  QTableView& table = *panel.OvcTable1();
  table.setCurrentIndex(model.index(16, 2));
  table.edit(model.index(16, 2));
  QApplication::processEvents();
  // The open cell editor holds the focus at this point, so the focus widget is the way to reach
  // it. The cast gives null if no editor opened, which the assertion catches before it is used.
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("7,25"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(panel.Release().Changed());
  EXPECT_DOUBLE_EQ(rows[16].partial[0], 7.25);
  // Column 41 is partial invoice 40, the last one, so the store is checked at both ends of the
  // range.
  ASSERT_TRUE(model.setData(model.index(16, 41), 1.5));
  EXPECT_DOUBLE_EQ(Stored(rows[16].position, 1), 0);  // not before leaving
  // Moving the focus to a widget outside the table counts as leaving it and triggers the store.
  panel.NextButton()->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(panel.Release().Changed());
  EXPECT_DOUBLE_EQ(Stored(rows[16].position, 1), 7.25);
  EXPECT_DOUBLE_EQ(Stored(rows[16].position, 40), 1.5);
  EXPECT_DOUBLE_EQ(Stored(rows[16].position, 0), 99.0);  // the offer is not written
  // The neighbouring row, which was not edited, keeps its stored quantity.
  EXPECT_DOUBLE_EQ(Stored(rows[15].position, 1), 0);
  EXPECT_EQ(Texts(), QStringList());

  // Closing stores what output or the focus did not.
  ASSERT_TRUE(model.setData(model.index(0, 3), 2.0));
  // The focus is already on the button, so the edit above gets no leaving of the table; Closing
  // has to store it.
  panel.Closing(*fkt_);
  EXPECT_DOUBLE_EQ(Stored(rows[0].position, 2), 2.0);
}

// "&nächste Teilrechnung" reloads the rows: a quantity typed just before, its cell still being
// edited or already taken, is stored first, whether the button is clicked or Alt+N pressed
// (which leaves the focus in the table). A position held elsewhere refuses the release and keeps
// the typed value.
TEST_F(PartialReleaseTest, TypedQuantitiesAreStoredBeforeTheNextReleaseReloadsTheRows) {
  const struct {
    const char* what;
    bool mouse;
    bool editing;  // the cell's editor still open
    bool held;     // the position held by another workstation
  } cases[] = {
      {"click, editing", true, true, false},  {"click, taken", true, false, false},
      {"Alt+N, editing", false, true, false}, {"Alt+N, taken", false, false, false},
      {"Alt+N, held", false, true, true},     {"click, held", true, false, true},
  };
  // The cases share one project, so this follows the number in effect: it starts at 1, grows with
  // each release that succeeds and stays at 5 for the two held cases.
  int released = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPartialReleasePanel panel(project_.Controll());
    panel.resize(900, 400);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    panel.NextButton()->setFocus();
    panel.ProjectClicked(*fkt_);
    QTableView& table = *panel.OvcTable1();
    table.setFocus();
    QApplication::processEvents();
    QAbstractItemModel& model = *table.model();
    // Row 16 lies beyond the twelve rows a click loads, so the whole table must be there before
    // its position is read.
    ASSERT_TRUE(panel.Release().AllLoaded());
    const uint32_t at = panel.Release().Rows()[16].position;
    const int column = released + 1;  // partial invoice `released`, the one about to be released
    // Differs from one released number to the next, 8.25 for the first and 9.25 for the second, so
    // a quantity stored under the wrong partial invoice would not match.
    const double typed = 7.25 + released;
    const double before = Stored(at, released);

    table.setCurrentIndex(model.index(16, column));
    table.edit(model.index(16, column));
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    // The editor takes a decimal comma, while QString::number writes a point.
    QTest::keyClicks(editor, QString::number(typed).replace(u'.', u','));
    if (!c.editing) {
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();
      ASSERT_TRUE(panel.Release().Changed());
    }
    // A second view that locks the record plays the other workstation. It takes the lock after the
    // rows are loaded and the quantity is typed, so the lock meets the store and not the load. The
    // no-wait bias makes the call return at once with a status if the lock is not to be had.
    std::unique_ptr<TVAccess> holder;
    if (c.held) {
      holder = View(kTablePosition);
      holder->SetPosition(at);
      ASSERT_EQ(holder->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    }
    Messages().Clear();
    Messages().QueueAnswer(MessageAnswer::Ok);
    // Created before the input, so it counts the click whichever way it comes, by mouse or by
    // shortcut.
    QSignalSpy clicked(panel.NextButton(), &QAbstractButton::clicked);
    if (c.mouse)
      QTest::mouseClick(panel.NextButton(), Qt::LeftButton);
    else
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    // The shortcut releases the button a moment later.
    if (clicked.isEmpty() && !c.mouse) clicked.wait();
    ASSERT_EQ(clicked.count(), 1);

    // The refused store must stop the release as a whole: the number stays, and the rows are not
    // reloaded, because that would discard the typed value.
    if (c.held) {
      EXPECT_TRUE(Texts().contains(QStringLiteral("Werkora|") + kRecordLockedMessage));
      EXPECT_EQ(StoredTRechNr(), released);
      EXPECT_EQ(panel.Release().CurrentNumber(), std::max(1, released));
      EXPECT_TRUE(panel.Release().Changed());
      // Released before the panel closes below, as Closing stores the pending quantity and needs
      // the record free.
      holder->Unlock();
      EXPECT_DOUBLE_EQ(Stored(at, released), before);
    } else {
      ++released;
      EXPECT_EQ(StoredTRechNr(), released);
      EXPECT_EQ(panel.Release().CurrentNumber(), released);
      EXPECT_FALSE(panel.Release().Changed());
      // The counter has already moved on, so the partial invoice typed into is now released - 1.
      EXPECT_DOUBLE_EQ(Stored(at, released - 1), typed);
    }
    // What the table shows after the release is what is stored, or still the typed value.
    EXPECT_DOUBLE_EQ(panel.Release().Rows()[16].partial[size_t(column - 2)], typed);
    panel.Closing(*fkt_);
    // Reads the project record again so that the next case's panel starts from what is stored.
    ASSERT_EQ(fkt_->GetDirect(), 0);
  }
}

// A project open in the document editor or the measurement window: neither released nor stored.
TEST_F(PartialReleaseTest, AProjectBeingEditedIsNeitherReleasedNorStored) {
  const QString key = fields::Trimmed(*fkt_, "KEY");
  const QString inUse = QStringLiteral("Werkora|") + ProjectInUseMessage(key);
  EXPECT_EQ(ProjectInUseMessage(QStringLiteral("4711")),
            QStringLiteral("Das Projekt \"4711\" kann nicht geöffnet werden,\r\nweil es schon "
                           "bearbeitet wird."));
  for (const bool editor : {true, false}) {
    SCOPED_TRACE(editor);
    // Cleared on each pass so that one of the two numbers is set at a time and each has to refuse
    // by itself. The number is set with a blank on either side, and the project must still be
    // recognised.
    projects::OpenProjectValues() = {};
    (editor ? projects::OpenProjectValues().EditorProjectNo
            : projects::OpenProjectValues().MeasureProjectNo) = u' ' + key + u' ';
    Messages().Clear();
    TPartialRelease release(project_.Controll(), CurrentMessageService());
    release.ProjectClicked(*fkt_);
    release.EnterTable(*fkt_);
    Messages().QueueAnswer(MessageAnswer::Ok);
    EXPECT_FALSE(release.ReleaseNext(*fkt_));
    // Typing is still accepted while the project is being edited elsewhere; the refusal comes when
    // the rows are to be stored, and the change stays pending.
    EXPECT_TRUE(release.EditQuantity(*fkt_, 0, 2, 3.0));
    EXPECT_FALSE(release.SaveRows(*fkt_));
    EXPECT_TRUE(release.Changed());
    // One message from ReleaseNext and one from SaveRows. The question about the next number is
    // absent, so the refusal comes before it.
    EXPECT_EQ(Texts(), QStringList({inUse, inUse}));
    EXPECT_EQ(StoredTRechNr(), 0);
    EXPECT_DOUBLE_EQ(Stored(release.Rows()[0].position, 1), 0);
  }
  // The same edit with the marks cleared is stored, which shows that the marks alone caused the
  // refusal.
  projects::OpenProjectValues() = {};
  TPartialRelease release(project_.Controll(), CurrentMessageService());
  release.ProjectClicked(*fkt_);
  ASSERT_TRUE(release.EditQuantity(*fkt_, 0, 2, 3.0));
  EXPECT_TRUE(release.SaveRows(*fkt_));
  EXPECT_DOUBLE_EQ(Stored(release.Rows()[0].position, 1), 3.0);
}

TEST_F(PartialReleaseTest, NoReleaseBeyondTheFortiethPartialInvoice) {
  TPartialRelease release(project_.Controll(), CurrentMessageService());
  // The last release possible: 40 becomes 41, which releases partial invoice 40 in column 41, the
  // table's last.
  SetTRechNr(40);
  release.ProjectClicked(*fkt_);
  Messages().QueueAnswer(MessageAnswer::Ok);
  EXPECT_TRUE(release.ReleaseNext(*fkt_));
  EXPECT_EQ(StoredTRechNr(), 41);
  EXPECT_EQ(release.ReleasedColumn(), 41);

  Messages().Clear();
  Messages().QueueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(release.ReleaseNext(*fkt_));
  // The limit is reported without asking first, although an answer is queued.
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Werkora|") + kMaxPartialsMessage});
  EXPECT_EQ(StoredTRechNr(), 41);
  EXPECT_EQ(release.CurrentNumber(), 41);
  // The refusal does not affect output: a stored 41 still gives partial invoice 40.
  EXPECT_EQ(release.PartialInvoiceToPrint(*fkt_), 40);
}

// Another workstation holds the project or a position: nothing is written, and once it lets go
// the same action succeeds.
TEST_F(PartialReleaseTest, RecordsHeldElsewhereAreNotWritten) {
  const QString locked = QStringLiteral("Werkora|") + kRecordLockedMessage;
  TPartialRelease release(project_.Controll(), CurrentMessageService());
  SetTRechNr(2);
  release.ProjectClicked(*fkt_);
  release.EnterTable(*fkt_);

  auto holder = View(kTableProject);
  holder->SetPosition(project_.ProjectPosition());
  ASSERT_EQ(holder->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  Messages().QueueAnswer(MessageAnswer::Ok);
  EXPECT_FALSE(release.ReleaseNext(*fkt_));
  // The first message is the question, the second the refusal. QStringList::value gives an empty
  // string if there is no second one, so the check fails without reading past the end.
  EXPECT_EQ(Texts().value(1), locked);
  EXPECT_EQ(release.CurrentNumber(), 2);
  holder->Unlock();
  EXPECT_EQ(StoredTRechNr(), 2);
  // Meanwhile another workstation released partial invoice 2: the release goes on from there.
  SetTRechNr(3);
  Messages().Clear();
  Messages().QueueAnswer(MessageAnswer::Ok);
  // The object still had 2 as its current number. It takes the stored 3 as its start and stores 4;
  // counting from its own number would give 3 and repeat a release.
  EXPECT_TRUE(release.ReleaseNext(*fkt_));
  EXPECT_EQ(StoredTRechNr(), 4);
  EXPECT_EQ(release.CurrentNumber(), 4);

  const uint32_t third = release.Rows()[2].position;
  auto pos = View(kTablePosition);
  pos->SetPosition(third);
  ASSERT_EQ(pos->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  ASSERT_TRUE(release.EditQuantity(*fkt_, 2, 2, 6.0));
  Messages().Clear();
  EXPECT_FALSE(release.SaveRows(*fkt_));
  EXPECT_EQ(Texts(), QStringList{locked});
  EXPECT_TRUE(release.Changed());
  // Output stores pending quantities first, so a held position refuses it too, with -1.
  EXPECT_EQ(release.PartialInvoiceToPrint(*fkt_), -1);
  pos->Unlock();
  EXPECT_DOUBLE_EQ(Stored(third, 1), 0);
  // With the position free, the same call stores the pending 6.0 and then gives the last released
  // partial invoice, 4 - 1 = 3.
  EXPECT_EQ(release.PartialInvoiceToPrint(*fkt_), 3);
  EXPECT_DOUBLE_EQ(Stored(third, 1), 6.0);
}

TEST_F(PartialReleaseTest, AMeasurementSavedTakesThePositionsStoredQuantities) {
  TPartialRelease release(project_.Controll(), CurrentMessageService());
  release.ProjectClicked(*fkt_);
  const uint32_t at = release.Rows()[3].position;
  // Written behind the loaded rows, at the offer and at the first and last partial invoice. The
  // five decimals of 8.12345 show that the update rounds to three, giving 8.123.
  Store(at, {{0, 8.12345}, {1, 2.5}, {40, 1.25}});
  const struct {
    const char* kind;
    bool taken;
  } cases[] = {{"TXT", false}, {"MAS", true}};
  // The kind that is not taken comes first, while the row still has its loaded values; after MAS
  // there would be nothing left to tell the two apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(release.MeasurementSaved(QString::fromLatin1(c.kind), 3), c.taken);
    const PartialQuantityRow& row = release.Rows()[3];
    EXPECT_DOUBLE_EQ(
        row.offer,
        c.taken ? 8.123 : QString::number(project_.Rows()[3].quantity, 'f', 3).toDouble());
    EXPECT_DOUBLE_EQ(row.partial[0], c.taken ? 2.5 : 0);
    EXPECT_DOUBLE_EQ(row.partial[39], c.taken ? 1.25 : 0);
  }
  // The same as a load gives.
  TPartialRelease loaded(project_.Controll(), CurrentMessageService());
  loaded.ProjectClicked(*fkt_);
  EXPECT_DOUBLE_EQ(loaded.Rows()[3].offer, release.Rows()[3].offer);
  EXPECT_EQ(loaded.Rows()[3].partial, release.Rows()[3].partial);
}

// F8 on a row opens the measurement with the row's position, the project's first record and key
// and the current number; what the measurement stored shows in the row. Without the hook F8 does
// nothing.
TEST_F(PartialReleaseTest, F8OpensTheRowsMeasurementAndTheRowTakesWhatItStored) {
  SetTRechNr(3);
  TPartialReleasePanel panel(project_.Controll());
  panel.ProjectClicked(*fkt_);
  panel.show();
  QTableView* table = panel.OvcTable1();
  // F8 works on the current row, so one has to be set before the key is sent.
  table->setCurrentIndex(table->model()->index(2, 1));
  table->setFocus();
  const uint32_t at = panel.Release().Rows()[2].position;
  QTest::keyClick(table, Qt::Key_F8);  // no hook: nothing

  struct Call {
    uint32_t position = 0, firstPos = 0;
    QString key;
    int index = 0;
  } call;
  int calls = 0;
  // Stands in for the measurement window: it notes what it was given, changes the record as a
  // measurement would, and then calls saved, on which the panel reads the row again. The store has
  // to come before that call.
  panel.OpenMeasurement = [&](QWidget*, uint32_t position, uint32_t firstPos, const QString& key,
                              int index, const std::function<void(const QString&)>& saved) {
    ++calls;
    call = {position, firstPos, key, index};
    Store(position, {{0, 4.5}, {2, 1.75}});
    saved(QStringLiteral("MAS"));
  };
  QTest::keyClick(table, Qt::Key_F8);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(call.position, at);
  EXPECT_EQ(call.firstPos, uint32_t(fields::Whole(*fkt_, "ERSTEPOS")));
  EXPECT_EQ(call.key, fields::Text(*fkt_, "KEY"));
  // The index is the current number, 3 as stored at the start, and not the last released partial
  // invoice 2.
  EXPECT_EQ(call.index, 3);
  EXPECT_DOUBLE_EQ(panel.Release().Rows()[2].offer, 4.5);
  // Field 2 of the record is partial invoice 2, held in partial[1].
  EXPECT_DOUBLE_EQ(panel.Release().Rows()[2].partial[1], 1.75);
  // Taking over the stored quantities must not move the selection.
  EXPECT_EQ(table->currentIndex().row(), 2);
}

// Many positions but no extras such as specials, long texts, parts or measurements, since the row
// count is what matters here.
DocProjectShape Large() {
  DocProjectShape s;
  s.positions = 1100;
  s.lots = 1;
  s.titles = 4;
  s.percent = 0;
  s.specials = false;
  s.longTextLines = 0;
  s.partsEvery = 0;
  s.measureEvery = 0;
  return s;
}

// Reuses the helpers and the teardown on the large project. The base fixture's tests are not run
// again, as gtest ties each test to the fixture it names.
class PartialReleaseLargeTest : public PartialReleaseTest {
 protected:
  PartialReleaseLargeTest() : PartialReleaseTest(Large()) {}
};

TEST_F(PartialReleaseLargeTest, MoreThanAThousandPositionsAreAllShownAndStored) {
  TPartialReleasePanel panel(project_.Controll());
  panel.ProjectClicked(*fkt_);
  // Calls the enter and exit handlers directly, so the test needs no visible window or focus.
  panel.OvcTable1Enter();
  QAbstractItemModel& model = *panel.OvcTable1()->model();
  ASSERT_EQ(model.rowCount(), 1100);
  EXPECT_EQ(model.index(1099, 0).data().toString(), project_.Rows().back().posNr);
  ASSERT_TRUE(model.setData(model.index(1099, 2), 3.5));
  // Row 1000 is the 1001st position, the first past a thousand, and column 5 is partial invoice 4.
  // Together with the last row this checks that storing goes on beyond that count.
  ASSERT_TRUE(model.setData(model.index(1000, 5), 1.0));
  panel.OvcTable1Exit();
  EXPECT_DOUBLE_EQ(Stored(panel.Release().Rows()[1099].position, 1), 3.5);
  EXPECT_DOUBLE_EQ(Stored(panel.Release().Rows()[1000].position, 4), 1.0);
}

}  // namespace
}  // namespace print
