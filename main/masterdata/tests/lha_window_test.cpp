// The wage-kind window on real engine files, offscreen: the totals and the write when the cursor
// leaves a changed row, descriptions in two fields, the search key of a record without one, the
// 3,000 rows, both orders, new rows and their numbers, the two-stage delete, a store that fails,
// the record lock of the row being edited, closing and the read-only right.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <memory>

#include "DataDirFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/forms/LHA_Notebook.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

namespace {

using masterdata::TLHAGridModel;
using masterdata::TWageKindTable;
using masterdata_test::HintCatcher;
using Button = TLHA_Notebook::Button;
using State = TLHA_Notebook::State;

// One record to store. The amounts default to 0, so a test can stop after the description. The
// texts are plain pointers and must outlive the call to Add.
struct WageKind {
  const char* number;
  const char* key;
  const char* bezeichn;
  double lohn = 0;
  double zulProz = 0;
  double zul1 = 0, zul2 = 0, zul3 = 0;
  const char* bez2 = "";
};

// Fixture with one window on the wage-kind file. lha_ is a view of its own, used to prepare
// records and to check what was really stored, independent of the rows the window holds.
class LhaWindowTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    lha_ = View("LHA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableWageKind, *lha_)) << AllMessages().toStdString();
  }

  void TearDown() override {
    // The window goes before the data files are taken down. If it has already deleted itself,
    // window_ is null and the delete does nothing.
    delete window_.data();
    DataFilesTest::TearDown();
  }

  void Add(const WageKind& w) {
    // Clear keeps values of the record added before out of this one. Gesamt is not set, so the
    // stored total stays 0 until the window computes it, and the tests use that to see whether a
    // row was written.
    lha_->Clear();
    lha_->SetFieldValue("Firma", int64_t(1));
    lha_->SetFieldValue("Konto", std::string(w.number));
    lha_->SetFieldValue("Key", std::string(w.key));
    lha_->SetFieldValue("Bezeichn", std::string(w.bezeichn));
    lha_->SetFieldValue("Bez2", std::string(w.bez2));
    lha_->SetFieldValue("Lohn", w.lohn);
    lha_->SetFieldValue("ZulProz", w.zulProz);
    lha_->SetFieldValue("Zul1", w.zul1);
    lha_->SetFieldValue("Zul2", w.zul2);
    lha_->SetFieldValue("Zul3", w.zul3);
    ASSERT_EQ(lha_->Insert(), 0) << w.number;
  }

  // A field of the stored record of that number; "<none>" when there is none.
  QString Stored(const char* number, const char* field) {
    lha_->SetIndexNumber(0);
    lha_->Clear();
    lha_->SetFieldValue("Konto", std::string(number));
    if (lha_->GetEqual() != 0) return QStringLiteral("<none>");
    return QString::fromStdString(lha_->FieldText(field));
  }
  int32_t RecordCount() { return lha_->RecordCount(); }

  TLHA_Notebook& Open(bool readOnly = false) {
    TLHA_NotebookServices services;
    services.Controll = &controll_;
    readOnly_ = readOnly;
    // The right is asked through the fixture, so readOnly_ has to be set before the window is
    // built.
    services.ReadOnlyRights = [this] { return readOnly_; };
    window_ = new TLHA_Notebook(services, &frame_);
    // The window deletes itself when closed, and window_ then turns null. The closing test relies
    // on this.
    window_->setAttribute(Qt::WA_DeleteOnClose);
    frame_.resize(760, 480);
    window_->resize(760, 480);
    // The frame is the parent and must be shown as well, because a child of a hidden parent does
    // not count as visible and OpenEditor would find nothing.
    frame_.show();
    window_->show();
    QApplication::processEvents();
    return *window_;
  }

  QAbstractItemModel* Model() const { return window_->Grid()->model(); }
  // The text as displayed, so numbers come with a decimal comma and two places.
  QString Cell(int row, int column) const { return Model()->index(row, column).data().toString(); }
  bool Editable(int row, int column) const {
    return Model()->index(row, column).flags() & Qt::ItemIsEditable;
  }
  QString Header(int column) const {
    return Model()->headerData(column, Qt::Horizontal).toString();
  }

  // Types into a cell through its editor and commits it; the cursor stays on the cell.
  void Type(int row, int column, const QString& text) {
    QTableView* grid = window_->Grid();
    // Typing into another row first makes that row active, which means the row active before is
    // left with all its checks.
    window_->SetActiveRow(row, column);
    grid->setFocus();
    grid->edit(grid->currentIndex());
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr) << "no editor on row " << row << " column " << column;
    // Typing replaces the old text only because it is selected first.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the view commits Return's edit queued
  }
  QLineEdit* OpenEditor() const {
    // A closed editor can remain a child of the grid until it is deleted, so only a visible one
    // counts as open.
    for (QLineEdit* edit : window_->Grid()->findChildren<QLineEdit*>())
      if (edit->isVisible()) return edit;
    return nullptr;
  }
  void Key(Qt::Key key) { QTest::keyClick(window_->Grid(), key); }
  void RightClick() {
    // A scroll area gets its mouse events through the viewport, so a click sent to the grid itself
    // would not arrive as a user's click does.
    QWidget* viewport = window_->Grid()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 10));
  }

  QStringList VisibleButtons() const {
    // The names come out in the order of this table, whatever the order in the toolbar, so tests
    // can compare whole lists.
    static const std::pair<Button, const char*> kNames[] = {
        {Button::NeuAnlegen, "Neu anlegen"},
        {Button::Loeschen, "Loeschen"},
        {Button::NichtLoeschen, "Nicht loeschen"},
        {Button::Ausgabe, "Ausgabe"},
        {Button::Beenden, "Beenden"},
    };
    QStringList names;
    for (const auto& [button, name] : kNames)
      if (window_->Action(button)->isVisible()) names << QLatin1String(name);
    return names;
  }

  std::unique_ptr<TVAccess> lha_;
  HintCatcher frame_;
  // Guarded pointer: it turns null when the window is deleted, so closing can be checked without
  // touching freed memory.
  QPointer<TLHA_Notebook> window_;
  bool readOnly_ = false;
};

// ---------------------------------------------------------------- reading

TEST_F(LhaWindowTest, ShowsTheRecordsInNumberOrderWithTheirColumns) {
  // Added in reverse, so the order seen below cannot come from the order of inserting.
  Add({"200", "MONTEUR", "Monteur", 48.5, 0, 1.5, 0, 0, "Stundenlohn"});
  Add({"100", "MEISTER", "Meister", 62, 10, 0, 0, 0});
  Open();
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Lohnkontenverwaltung"));
  EXPECT_EQ(window_->minimumSize(), QSize(635, 386));
  // The grid has its full number of rows even with two records; the rest are empty rows.
  EXPECT_EQ(Model()->rowCount(), TWageKindTable::kRows);
  EXPECT_EQ(Model()->columnCount(), 10);
  const QStringList heads{"Lohnart",  "Bezeichnung / Arbeitsart",
                          "Lohnwert", "% Zul.",
                          "Zul.1",    "Zul.2",
                          "Zul.3",    "Ges.",
                          "o.Gem",    "o.Zeit"};
  for (int c = 0; c < 10; ++c) EXPECT_EQ(Header(c), heads[c]) << c;
  EXPECT_EQ(Model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QStringLiteral("Lohnkonto"));
  EXPECT_EQ(Model()->headerData(2, Qt::Horizontal, Qt::StatusTipRole).toString(),
            QStringLiteral("Lohnwert / Betrag "));
  EXPECT_EQ(Model()->headerData(0, Qt::Vertical).toString(), QString());

  EXPECT_EQ(Cell(0, 0), QStringLiteral("100"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("200"));
  // Bezeichn and Bez2 appear in one column, joined by a blank.
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Monteur Stundenlohn"));
  EXPECT_EQ(Cell(1, TLHAGridModel::kWage), QStringLiteral("48,50"));
  EXPECT_EQ(Cell(1, TLHAGridModel::kSurcharge1), QStringLiteral("1,50"));
  EXPECT_EQ(Cell(2, TLHAGridModel::kWage), QString());  // an unfilled row shows no zeros
  EXPECT_TRUE(Model()->index(0, TLHAGridModel::kNoOverhead).data(Qt::CheckStateRole).isValid());
  // Number order: numbers of read rows stay, the total is never typed.
  EXPECT_FALSE(Editable(0, 0));
  EXPECT_TRUE(Editable(0, 1));
  EXPECT_FALSE(Editable(0, TLHAGridModel::kTotal));
  EXPECT_FALSE(window_->Progress()->isVisible());
  EXPECT_EQ(VisibleButtons(), (QStringList{"Neu anlegen", "Loeschen", "Ausgabe", "Beenden"}));
  // No list print yet.
  EXPECT_FALSE(window_->Action(Button::Ausgabe)->isEnabled());
}

TEST_F(LhaWindowTest, ShowsTheFirst3000RecordsOfMore) {
  for (int n = 1; n <= TWageKindTable::kRows + 5; ++n) {
    // Padded to four digits so that the order as text matches the order as numbers. Without the
    // zeros L10 would sort before L2, and the last row shown would not be L3000.
    const std::string number = QStringLiteral("L%1").arg(n, 4, 10, QLatin1Char('0')).toStdString();
    Add({number.c_str(), "K", "Lohnart"});
  }
  Open();
  // Five records more than the table has rows are in the file, and reading stops when the rows are
  // full.
  EXPECT_EQ(window_->Table().RowsRead(), TWageKindTable::kRows);
  EXPECT_EQ(Model()->rowCount(), TWageKindTable::kRows);
  EXPECT_EQ(Cell(TWageKindTable::kRows - 1, 0), QStringLiteral("L3000"));
}

// ---------------------------------------------------------------- leaving a row

TEST_F(LhaWindowTest, LeavingAChangedRowComputesTheTotalAndWritesIt) {
  Add({"100", "A", "Geselle", 40, 10, 2, 2, 2});
  Add({"200", "B", "Helfer", 50, 10, 2, 2, 2});
  Add({"300", "C", "Lehrling", 20});
  Open();
  struct Case {
    int row;
    int column;
    const char* typed;
    const char* number;
    const char* total;
  };
  // Total = wage + percent of the wage + the three surcharges. Row 0: 50 + 5 + 2 + 2 + 2 = 61. Row
  // 1: 50 + 0 + 6 = 56.
  const Case cases[] = {
      {0, TLHAGridModel::kWage, "50", "100", "61,00"},
      {1, TLHAGridModel::kPercent, "0", "200", "56,00"},
  };
  for (const Case& c : cases) {
    Type(c.row, c.column, QLatin1String(c.typed));
    // The total follows when the row is left, not while it is typed.
    EXPECT_EQ(Stored(c.number, "Gesamt"), QStringLiteral("0")) << c.number;
    Key(Qt::Key_Down);
    EXPECT_EQ(Cell(c.row, TLHAGridModel::kTotal), QLatin1String(c.total)) << c.number;
    // The stored value reads without decimals, so the last three characters are cut off: "61,00"
    // becomes "61".
    EXPECT_EQ(Stored(c.number, "Gesamt"), QString::fromLatin1(c.total).chopped(3)) << c.number;
  }
  // An unchanged row left is not written.
  window_->SetActiveRow(2);
  Key(Qt::Key_Down);
  // A written row would have the total 20 here, so the 0 proves that leaving it wrote nothing.
  EXPECT_EQ(Stored("300", "Gesamt"), QStringLiteral("0"));
  EXPECT_EQ(RecordCount(), 3);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LhaWindowTest, CheckBoxesMarkTheRowAndAreStored) {
  Add({"100", "A", "Geselle", 40});
  Open();
  window_->SetActiveRow(0, TLHAGridModel::kNoOverhead);
  // A check box has no text editor, so Type cannot be used and the state is set through the model,
  // as a click would do.
  ASSERT_TRUE(Model()->setData(Model()->index(0, TLHAGridModel::kNoOverhead), Qt::Checked,
                               Qt::CheckStateRole));
  Key(Qt::Key_Down);
  // The row is written because the box changed it. Only the field of that box turns True; the
  // other one stays False.
  EXPECT_EQ(Stored("100", "K_L_a"), QStringLiteral("True"));
  EXPECT_EQ(Stored("100", "K_Z_K"), QStringLiteral("False"));
}

TEST_F(LhaWindowTest, DescriptionsAreStoredInTwoFieldsAndReadBackJoined) {
  Add({"100", "A", "Geselle", 40});
  Open();
  // 34 letters, a blank and 25 letters: the text is divided at the blank, and the blank itself is
  // stored in neither field.
  const QString first = QString(34, QLatin1Char('a'));
  const QString second = QString(25, QLatin1Char('b'));
  Type(0, 1, first + QLatin1Char(' ') + second);
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored("100", "Bezeichn"), first);
  EXPECT_EQ(Stored("100", "Bez2"), second);
  // Read again (both orders in turn): joined by one blank.
  RightClick();
  RightClick();
  // Two switches lead back to number order with the rows read anew, so this text comes from the
  // file and not from what was typed.
  EXPECT_EQ(Cell(0, 1), first + QLatin1Char(' ') + second);
}

TEST_F(LhaWindowTest, ADescriptionTheFieldsCannotHoldIsRefusedAndKept) {
  Add({"100", "A", "Geselle", 40});
  Add({"200", "B", "Helfer", 30});
  Open();
  // 81 letters without a blank, so there is no place to divide the text either.
  const QString tooLong = QString(81, QLatin1Char('x'));
  Type(0, 1, tooLong);
  Key(Qt::Key_Down);
  // Exactly one message: the refusal must not be repeated when the cursor is kept on the row.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("zu lang")));
  EXPECT_EQ(Stored("100", "Bezeichn"), QStringLiteral("Geselle"));
  // The cursor stays on the row, and the typed text with it.
  EXPECT_EQ(window_->ActiveRow(), 0);
  EXPECT_EQ(Cell(0, 1), tooLong);
  // Typing a text that fits is enough to get free: the same Down now writes the row and moves on.
  Type(0, 1, QStringLiteral("Geselle mit Zulage"));
  Key(Qt::Key_Down);
  EXPECT_EQ(window_->ActiveRow(), 1);
  EXPECT_EQ(Stored("100", "Bezeichn"), QStringLiteral("Geselle mit Zulage"));
}

TEST_F(LhaWindowTest, AnEmptySearchKeyShowsAndStoresTheDescription) {
  // The description has 39 characters, and the key made from it is its first 30, ending in
  // "Meisterstu".
  Add({"100", "", "Elektroinstallateur Meisterstunde Nacht", 70});
  Add({"200", "AAA", "Helfer", 30});
  Open();
  RightClick();
  ASSERT_EQ(Header(0), QStringLiteral("Suchbegriff"));
  // The record without a key comes first in key order.
  EXPECT_EQ(Cell(0, 0), QStringLiteral("Elektroinstallateur Meisterstu"));
  // An unchanged row is not written, so the wage is changed to get the record stored. The key
  // shown in its place goes into the file with it.
  Type(0, TLHAGridModel::kWage, QStringLiteral("72"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored("100", "Key"), QStringLiteral("Elektroinstallateur Meisterstu"));
}

// ---------------------------------------------------------------- the orders

TEST_F(LhaWindowTest, TheRightMouseButtonSwitchesBetweenNumberAndKeyOrder) {
  // The keys run against the numbers, so the first row tells at once which order is shown.
  Add({"100", "ZZZ", "Meister", 62});
  Add({"200", "AAA", "Helfer", 30});
  Open();
  EXPECT_EQ(Cell(0, 0), QStringLiteral("100"));
  RightClick();
  EXPECT_EQ(Header(0), QStringLiteral("Suchbegriff"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("AAA"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("Helfer"));
  EXPECT_TRUE(Editable(0, 0));  // the key is typed in key order
  // The typed key is not written yet: the cursor is still on the row. Leaving the order has to
  // write it, or reading the rows again would lose it.
  Type(0, 0, QStringLiteral("BBB"));
  // Switching writes the row the cursor stands on first.
  RightClick();
  EXPECT_EQ(Stored("200", "Key"), QStringLiteral("BBB"));
  EXPECT_EQ(Header(0), QStringLiteral("Lohnart"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("100"));
  // In number order column 0 shows the number again, and that of a stored record is fixed.
  EXPECT_FALSE(Editable(0, 0));
}

// ---------------------------------------------------------------- new rows

TEST_F(LhaWindowTest, ANewRowTakesANumberThatIsNotThereYet) {
  Add({"100", "A", "Meister", 62});
  Add({"300", "C", "Lehrling", 20});
  Open();
  RightClick();  // key order: "&Neu anlegen" shows numbers again
  // The new row is put in at the active row. With row 1 active, 100 stays in row 0 and 300 moves
  // from row 1 to row 2.
  window_->SetActiveRow(1);
  window_->NeuAnlegen();
  EXPECT_EQ(Header(0), QStringLiteral("Lohnart"));
  EXPECT_EQ(window_->CurrentState(), State::New);
  EXPECT_EQ(window_->ActiveRow(), 1);
  EXPECT_EQ(Cell(1, 0), QString());
  EXPECT_EQ(Cell(2, 1), QStringLiteral("Lehrling"));  // moved down
  EXPECT_TRUE(Editable(1, 0));

  // A number already taken can be typed and committed. It is tested when the row is left, so
  // moving on to column 1 of the same row raises nothing.
  Type(1, 0, QStringLiteral("100"));
  Type(1, 1, QStringLiteral("Neue Lohnart"));
  Key(Qt::Key_Up);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Datensatz mit dieser Nummer ist vorhanden! Nummer ändern!"));
  EXPECT_EQ(Stored("100", "Bezeichn"), QStringLiteral("Meister"));
  // The refused row stays active with everything typed, and only the number needs to be changed
  // below.
  EXPECT_EQ(window_->ActiveRow(), 1);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Neue Lohnart"));

  Type(1, 0, QStringLiteral("200"));
  Key(Qt::Key_Up);
  EXPECT_EQ(window_->ActiveRow(), 0);
  EXPECT_EQ(Stored("200", "Bezeichn"), QStringLiteral("Neue Lohnart"));
  // The two records from the start and the new one; the refused try added nothing.
  EXPECT_EQ(RecordCount(), 3);
  // Written, its number is fixed like the others'.
  EXPECT_FALSE(Editable(1, 0));
}

TEST_F(LhaWindowTest, InsKeepsTheFirstColumnAndARowWithoutNumberIsNotWritten) {
  Add({"100", "A", "Meister", 62});
  Open();
  RightClick();
  window_->SetActiveRow(0, 1);
  // Unlike NeuAnlegen, the Ins key does not go back to number order.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Header(0), QStringLiteral("Suchbegriff"));
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Meister"));
  // In key order column 0 takes the key, so the new row has no number when it is left and must be
  // refused.
  Type(0, 1, QStringLiteral("Ohne Nummer"));
  Key(Qt::Key_Down);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Nummer darf nicht leer sein!"));
  EXPECT_EQ(window_->ActiveRow(), 0);
  EXPECT_EQ(RecordCount(), 1);
}

// ---------------------------------------------------------------- deleting

TEST_F(LhaWindowTest, DeletingTakesTwoDelAndAnyOtherKeyCancels) {
  Add({"100", "A", "Meister", 62});
  Add({"200", "B", "Helfer", 30});
  Open();
  // Gives an invalid value for a row without a colour of its own, which is how a row that is not
  // marked is recognised.
  const auto background = [this](int row) {
    return Model()->index(row, 0).data(Qt::BackgroundRole);
  };
  window_->SetActiveRow(0);
  Key(Qt::Key_Delete);
  EXPECT_EQ(window_->CurrentState(), State::DeleteArmed);
  EXPECT_EQ(background(0).value<QColor>(), QColor(Qt::red));
  EXPECT_EQ(VisibleButtons(), (QStringList{"Loeschen", "Nicht loeschen"}));
  // The key that cancels must not delete anything, so both records are still counted below.
  Key(Qt::Key_Down);
  EXPECT_EQ(window_->CurrentState(), State::Normal);
  EXPECT_FALSE(background(0).isValid());
  EXPECT_EQ(VisibleButtons(), (QStringList{"Neu anlegen", "Loeschen", "Ausgabe", "Beenden"}));
  EXPECT_EQ(RecordCount(), 2);

  // The Down key may have moved the cursor, so the row is set again before it is armed.
  window_->SetActiveRow(0);
  Key(Qt::Key_Delete);
  window_->NichtLoeschen();
  EXPECT_EQ(window_->CurrentState(), State::Normal);
  EXPECT_EQ(RecordCount(), 2);

  // Row 0 is still active after NichtLoeschen. The first Del arms the row again from the start and
  // the second one deletes it.
  Key(Qt::Key_Delete);
  Key(Qt::Key_Delete);
  EXPECT_EQ(window_->CurrentState(), State::Normal);
  EXPECT_EQ(Stored("100", "Konto"), QStringLiteral("<none>"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("200"));  // moved up

  // 200 has moved up into row 0, so the button now works on the last record, and the count falls
  // to 0.
  window_->Loeschen();  // the button arms as Del does
  EXPECT_EQ(window_->CurrentState(), State::DeleteArmed);
  window_->Loeschen();
  EXPECT_EQ(RecordCount(), 0);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LhaWindowTest, EmptyAndUnwrittenRowsGoWithoutTouchingTheFile) {
  Add({"100", "A", "Meister", 62});
  Open();
  window_->SetActiveRow(0);
  // The empty row is put in front, and record 100 moves down to row 1.
  Key(Qt::Key_Insert);
  EXPECT_EQ(Cell(1, 0), QStringLiteral("100"));
  // An empty row goes at the first Del.
  Key(Qt::Key_Delete);
  EXPECT_EQ(window_->CurrentState(), State::Normal);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("100"));

  // A new row refused for the number of another is removed without deleting that one.
  window_->SetActiveRow(1);
  window_->NeuAnlegen();
  // The number of a stored record in a row that is not stored itself: deleting by number alone
  // would hit the wrong record.
  Type(1, 0, QStringLiteral("100"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("100"));
  EXPECT_EQ(window_->ActiveRow(), 1);
  // The row has content now, so one Del only arms it, unlike the empty row above.
  Key(Qt::Key_Delete);
  EXPECT_EQ(window_->CurrentState(), State::DeleteArmed);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(1, 0), QString());
  EXPECT_EQ(Stored("100", "Bezeichn"), QStringLiteral("Meister"));
}

// ---------------------------------------------------------------- failures and locks

TEST_F(LhaWindowTest, AFailingInsertKeepsTheOldRecordAndSaysSo) {
  Add({"100", "A", "Meister", 62});
  Open();
  Type(0, TLHAGridModel::kWage, QStringLiteral("65"));
  {
    // Only inserts fail here, and still the change of an existing row is refused. Writing a
    // changed row therefore involves an insert, and its failure must not cost the record that is
    // already there.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kInsert) return int16_t(18);
      return std::nullopt;
    });
    Key(Qt::Key_Down);
  }
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("(18)")));
  EXPECT_EQ(Stored("100", "Lohn"), QStringLiteral("62"));
  // One record: the failed write neither lost the old one nor left a second one behind.
  EXPECT_EQ(RecordCount(), 1);
  EXPECT_EQ(window_->ActiveRow(), 0);
  // The change is still there and goes with the next try.
  Key(Qt::Key_Down);
  EXPECT_EQ(Stored("100", "Lohn"), QStringLiteral("65"));
}

TEST_F(LhaWindowTest, TheRowBeingEditedIsLockedUntilItIsLeft) {
  Add({"100", "A", "Meister", 62});
  Add({"200", "B", "Helfer", 30});
  Open();
  // Starts a separate process that tries to lock record 100 and prints the status it got. It keeps
  // the lock until its input is closed, so each call ends it and waits, or its own lock would be
  // in the way of the next step.
  const auto holderStatus = [this] {
    QProcess holder;
    holder.start(QCoreApplication::applicationDirPath() + "/masterdata_lock_holder",
                 {QString::fromStdString(lha_->DdfPath()), QString::fromStdString(lha_->Location()),
                  QStringLiteral("100"), QStringLiteral("LHA_Table"), QStringLiteral("Konto")});
    // A lambda that returns a value cannot use ASSERT, so a holder that does not start shows up as
    // an empty status as well.
    EXPECT_TRUE(holder.waitForStarted());
    EXPECT_TRUE(holder.waitForReadyRead(10000));
    const QByteArray status = holder.readLine().trimmed();
    holder.closeWriteChannel();
    holder.waitForFinished(10000);
    return status;
  };
  window_->SetActiveRow(0, 1);
  // Opening the editor is enough to take the lock; nothing has to be typed.
  window_->Grid()->edit(window_->Grid()->currentIndex());
  EXPECT_EQ(window_->LockedRow(), 0);
  // The other process is refused with 84 while the row is being edited, and gets 0 once the row
  // has been left.
  EXPECT_EQ(holderStatus(), QByteArray("84"));
  QTest::keyClick(OpenEditor(), Qt::Key_Return);
  QApplication::processEvents();
  Key(Qt::Key_Down);
  EXPECT_EQ(window_->LockedRow(), -1);
  EXPECT_EQ(holderStatus(), QByteArray("0"));
}

TEST_F(LhaWindowTest, ARowAnotherWorkstationHoldsIsNotEdited) {
  Add({"100", "A", "Meister", 62});
  Open();
  QProcess holder;
  holder.start(QCoreApplication::applicationDirPath() + "/masterdata_lock_holder",
               {QString::fromStdString(lha_->DdfPath()), QString::fromStdString(lha_->Location()),
                QStringLiteral("100"), QStringLiteral("LHA_Table"), QStringLiteral("Konto")});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // The window may try to edit only after the holder has reported its lock; otherwise the two
  // would race for the record.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));
  window_->SetActiveRow(0, 1);
  window_->Grid()->edit(window_->Grid()->currentIndex());
  EXPECT_EQ(OpenEditor(), nullptr);
  // A check box changes the record without an editor, so it has to respect the lock as well.
  EXPECT_FALSE(
      Model()->setData(Model()->index(0, TLHAGridModel::kNoTime), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(frame_.hint, QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!"));
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
}

// ---------------------------------------------------------------- closing and rights

TEST_F(LhaWindowTest, BeendenWritesTheActiveRowUnlessItIsRefused) {
  Add({"100", "A", "Meister", 62});
  Open();
  window_->SetActiveRow(0);
  window_->NeuAnlegen();
  // Takes the number of the stored record on purpose, so that the first Beenden is refused.
  Type(0, 0, QStringLiteral("100"));
  window_->Beenden();
  EXPECT_FALSE(window_.isNull());  // refused: the window stays with the row
  EXPECT_EQ(messages_->Messages().back().text, TLHA_Notebook::kNumberExists);
  Type(0, 0, QStringLiteral("110"));
  Type(0, 1, QStringLiteral("Obermonteur"));
  window_->Beenden();
  // Closing only schedules the deletion of the window. The event is delivered here by hand, or
  // window_ would not be null yet.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window_.isNull());
  EXPECT_EQ(Stored("110", "Bezeichn"), QStringLiteral("Obermonteur"));
}

TEST_F(LhaWindowTest, TheGridHintShowsWhileTheGridHasTheFocus) {
  Open();
  window_->Grid()->setFocus();
  // The focus events are sent straight to the grid, so the result does not depend on the offscreen
  // platform giving the window the focus.
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(window_->Grid(), &in);
  // The frame gets the hint without its first character.
  EXPECT_EQ(frame_.hint, TLHA_Notebook::kGridHint.mid(1));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(window_->Grid(), &out);
  EXPECT_EQ(frame_.hint, QString());
}

TEST_F(LhaWindowTest, TheReadOnlyRightChangesNothing) {
  // The keys run against the numbers, so a right click that switched the order after all would put
  // 200 into row 0.
  Add({"100", "ZZZ", "Meister", 62});
  Add({"200", "AAA", "Helfer", 30});
  Open(true);
  for (Button b : {Button::NeuAnlegen, Button::Loeschen, Button::NichtLoeschen})
    EXPECT_FALSE(window_->Action(b)->isEnabled());
  EXPECT_TRUE(window_->Action(Button::Beenden)->isEnabled());
  for (int c = 0; c < TLHAGridModel::kColumns; ++c) {
    EXPECT_FALSE(Editable(0, c)) << c;
    // The model itself must refuse the value. Cells that merely open no editor would not be
    // enough, since setData can be called without one.
    EXPECT_FALSE(Model()->setData(Model()->index(0, c), QStringLiteral("1"), Qt::EditRole)) << c;
  }
  EXPECT_FALSE(Model()->setData(Model()->index(0, TLHAGridModel::kNoOverhead), Qt::Checked,
                                Qt::CheckStateRole));
  window_->SetActiveRow(0);
  // Two Dels would delete a row if the right allowed it, so this covers arming and deleting in one
  // go.
  Key(Qt::Key_Delete);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Insert);
  window_->NeuAnlegen();
  RightClick();
  EXPECT_EQ(window_->CurrentState(), State::Normal);
  EXPECT_EQ(Header(0), QStringLiteral("Lohnart"));
  EXPECT_EQ(Cell(0, 0), QStringLiteral("100"));
  EXPECT_EQ(Cell(1, 0), QStringLiteral("200"));
  window_->Beenden();
  // Counted after Beenden, which otherwise writes the active row: closing must not change the file
  // either.
  EXPECT_EQ(RecordCount(), 2);
  EXPECT_EQ(Stored("100", "Lohn"), QStringLiteral("62"));
  EXPECT_TRUE(messages_->Messages().empty());
}

}  // namespace
