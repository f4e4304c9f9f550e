// The services window's parts grid offscreen on real files: which cells each kind lets the user
// edit, the prices after an edit, the own share around entering and leaving, inserting, the
// two-stage delete, dissolving a service part, moved rows saved, assigning from the catalogues,
// the supplier prices, a failed write and the read-only look.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/WKLMA_RWK.h"
#include "masterdata/forms/ServicePartsGrid.h"

// Drives a parts grid in a real, active window over two tables opened on test files. A test stores
// a service and its parts, makes the service the current record, opens the grid and then acts
// through focus, keys, mouse clicks or the table model. Edits land in the engine's item list, and
// the costs go into the service view's record buffer. The checks therefore read the engine rows,
// the cost fields, the callback counters and the messages. The order matters: the service record
// must stand in its view before the grid reads its list, and the grid needs the focus before it
// splits off the own share.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

using masterdata::PartEntry;
using masterdata::TWKLMA_RWK;

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// Rows and columns are counted from 1 in the helpers, as in the grid's own calls. The engine and
// the grid share service_, so costs written by one are seen through the other.
class ServicePartsGridTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    service_ = Open(kTableService, "LEI_Table");
    parts_ = Open(kTableServiceParts, "LMA_Table");
    masterdata::TWKLMA_RWKServices s;
    // No overheads: a wage kind's rate is its own.
    s.FirmValues = [] { return masterdata::TWKLMAFirmValues{}; };
    // A material's price is its plain Einkauf field, so the assigning test can expect 3.5 without
    // any surcharge.
    s.MaterialPrice = [](TVAccess& m) { return controll::NumberOf(m, "Einkauf"); };
    s.Messages = &CurrentMessageService();
    engine_ = std::make_unique<TWKLMA_RWK>(s);
  }

  // The grid refers to the engine and the service view, so its window goes first, before the base
  // class takes down the data files.
  void TearDown() override {
    host_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The view is cleared first so that no field of an earlier record slips into the new one. The
  // returned position identifies the stored record, and the assigning test hands it to the grid as
  // the user's choice.
  static uint32_t Add(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0);
    return view.Position();
  }

  void AddService(const std::string& number, const Fields& fields = {}) {
    Fields all = {{"L_Konto", number}, {"Key", std::string("K") + number}};
    // The caller's fields come after the defaults and are set in that order, so a field named
    // twice keeps the caller's value.
    all.insert(all.end(), fields.begin(), fields.end());
    Add(*service_, all);
  }

  // A stored part of a service's list.
  void AddPart(const std::string& service, int naechst, const char* kind, const char* konto,
               const Fields& fields = {}) {
    Fields all = {{"Kennung", std::string("S")},
                  {"Pos_konto", service},
                  {"Naechst", int64_t(naechst)},
                  {"ST_Art", std::string(kind)},
                  {"Konto", std::string(konto)},
                  {"Bez1", std::string("Teil ") + konto},
                  {"Menge1", 1.0},
                  {"Fakt1", 1.0}};
    // Appended last so that they win over the defaults: a Menge1 of 60 replaces the 1.0 above.
    all.insert(all.end(), fields.begin(), fields.end());
    Add(*parts_, all);
  }

  // The service view on that service, as the window holds it.
  void ShowService(const std::string& number) {
    service_->SetIndexNumber(0);
    service_->Clear();
    service_->SetFieldValue("L_Konto", number);
    // The ASSERT ends only this helper, so a test goes on after a failed lookup. On success the
    // found record fills the view's buffer, which the cost checks read.
    ASSERT_EQ(service_->GetEqual(), 0) << number;
  }

  // Reads the view's current buffer and not the file, so a changed cost shows before anything is
  // stored.
  double Cost(const char* field) const { return controll::NumberOf(*service_, field); }

  // The grid in a window with a time field, shown and active; the list of the shown service read.
  TServicePartsGrid& OpenGrid() {
    TServicePartsGridServices s;
    s.Controll = &controll_;
    s.UseSupplierPrices = true;
    s.Euro = true;
    // pick_ is read when the grid asks, so a test can set or reset it after the grid is open.
    s.PickPart = [this](QWidget*) { return pick_; };
    s.SupplierPrices = [this](QWidget*, const masterdata::TLiefPreisInit& init) {
      // Each request is kept, so a test can check both what the grid asked for and how often it
      // asked.
      supplierInits_.push_back(init);
      return supplierChoice_;
    };
    host_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host_.get());
    time_ = new QLineEdit(host_.get());
    layout->addWidget(time_);
    // The host window owns the grid as its parent. grid_ is only a plain pointer and is valid no
    // longer than host_.
    grid_ = new TServicePartsGrid(*engine_, *service_, s, host_.get());
    layout->addWidget(grid_);
    grid_->CostsChanged = [this] { ++costsChanged_; };
    grid_->EnteredWithoutNumber = [this] { ++withoutNumber_; };
    grid_->Hint = [this](const QString& hint) { hint_ = hint; };
    grid_->EscapePressed = [this] { ++escapes_; };
    host_->resize(1000, 600);
    host_->show();
    QApplication::setActiveWindow(host_.get());
    // Qt gives keyboard focus only within an active window, so entering and leaving would go
    // unnoticed without this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    // The focus starts outside the grid, so that Enter() causes a real change of focus.
    time_->setFocus();
    grid_->Lese_Stueckliste();
    return *grid_;
  }

  void Enter() {
    grid_->Table()->setFocus();
    // Lets events queued by the focus change run before the test looks at the result.
    QCoreApplication::processEvents();
  }
  void Leave() {
    time_->setFocus();
    QCoreApplication::processEvents();
  }
  void Key(Qt::Key key) { QTest::keyClick(grid_->Table(), key); }

  // Row 1 is item 0. Writing through Row() goes past the model, so it sets no changed flag,
  // recomputes nothing and repaints nothing; tests that need this call Redraw() or
  // SetPartsChanged() themselves.
  const PartEntry& Row(int row) const { return engine_->Items()[size_t(row - 1)]; }
  PartEntry& Row(int row) { return engine_->Items()[size_t(row - 1)]; }

  // The part numbers of rows 1 up to the last one with a number ("" for rows without).
  std::vector<std::string> Numbers() const {
    std::vector<std::string> numbers;
    // Every row is copied first and only the empty ones at the end are cut, so a gap between two
    // parts stays visible as "".
    for (const PartEntry& e : engine_->Items()) numbers.push_back(e.Konto);
    while (!numbers.empty() && numbers.back().empty()) numbers.pop_back();
    return numbers;
  }

  // The model counts from 0, so Cell(1, 3) is its row 0, column 2.
  QModelIndex Cell(int row, int column) const {
    return grid_->Table()->model()->index(row - 1, column - 1);
  }

  std::unique_ptr<TVAccess> service_, parts_;
  std::unique_ptr<TWKLMA_RWK> engine_;
  std::unique_ptr<QWidget> host_;
  QLineEdit* time_ = nullptr;
  TServicePartsGrid* grid_ = nullptr;
  // Empty stands for a user who closes the selection without choosing.
  std::optional<TPartChoice> pick_;
  std::vector<masterdata::TLiefPreisInit> supplierInits_;
  // Left at its defaults it plays a cancelled supplier window.
  masterdata::TLiefPreisResult supplierChoice_;
  int costsChanged_ = 0, withoutNumber_ = 0, escapes_ = 0;
  QString hint_;
};

TEST_F(ServicePartsGridTest, EditableCellsFollowTheKind) {
  AddService("12");
  ShowService("12");
  OpenGrid();
  // Columns 1..12: Art, Nr, Bezeichnung, Menge, Faktor, EP, GP, Lohn, Mat., Frm., Ger., Son.
  const std::pair<const char*, const char*> cases[] = {
      {"M", "--eee---e---"}, {"H", "--eee-------"}, {"S", "--eee--eeeee"}, {"F", "--eee----e--"},
      {"G", "--eee-----e-"}, {"L", "--eee--e----"}, {"X", "--eee------e"}, {"", "--eee-------"},
  };
  // The kinds go straight into the engine's rows, so the grid must be redrawn afterwards.
  for (int i = 0; i < int(std::size(cases)); ++i) Row(i + 1).ST_Art = cases[i].first;
  grid_->Redraw();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    for (int column = 1; column <= 12; ++column) {
      SCOPED_TRACE(std::string("kind '") + cases[i].first + "' column " + std::to_string(column));
      const bool editable =
          grid_->Table()->model()->flags(Cell(i + 1, column)) & Qt::ItemIsEditable;
      // Each mask has one character per column: "--eee---e---" for kind M opens columns 3, 4, 5
      // and 9 and no others.
      EXPECT_EQ(editable, cases[i].second[column - 1] == 'e');
    }
  }
  // A refused cell is not written either.
  EXPECT_FALSE(grid_->Table()->model()->setData(Cell(1, 8), QStringLiteral("5"), Qt::EditRole));
  // Preis1_1 is the value behind column 8, which kind M keeps closed.
  EXPECT_EQ(Row(1).Preis1_1, 0);
  EXPECT_FALSE(grid_->PartsChanged());
}

TEST_F(ServicePartsGridTest, NumberCellsTakeDigitsOnly) {
  AddService("12");
  ShowService("12");
  OpenGrid();
  // Kind S opens all three columns typed into here: 4, 5 and 8.
  Row(1).ST_Art = "S";
  Enter();
  const struct {
    int column;
    const char* typed;
    const char* shown;
  } cases[] = {
      {4, "1234567,1239", "1234567,123"},  // "#######.###"
      {4, "12a,5", "12,5"},
      {5, "12345678", "1234567"},  // "#######.##"
      {5, "-1.255", "-1.25"},
      {8, "3,5x", "3,5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    grid_->SetActiveCell(1, c.column);
    grid_->Table()->edit(Cell(1, c.column));
    // The table gives its new cell editor the focus, so the editor is found there.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    // Keys are typed one by one and a refused one is simply dropped while the next still counts:
    // "12a,5" loses the "a" and gives "12,5". A fourth decimal in column 4 or an eighth digit in
    // column 5 is dropped the same way.
    QTest::keyClicks(editor, QLatin1String(c.typed));
    EXPECT_EQ(editor->text(), QLatin1String(c.shown));
    // Escape closes the editor without taking the text over, so the next case meets an unchanged
    // row.
    QTest::keyClick(editor, Qt::Key_Escape);
  }
  // Texts are cut to 40 characters.
  EXPECT_TRUE(grid_->Table()->model()->setData(Cell(1, 3), QString(50, u'x'), Qt::EditRole));
  EXPECT_EQ(Row(1).Bez1, std::string(40, 'x'));
  // The model refuses text that is no number by itself, even when no editor has filtered the
  // typing.
  EXPECT_FALSE(grid_->Table()->model()->setData(Cell(1, 4), QStringLiteral("zwei"), Qt::EditRole));
}

// The unit price is rounded before it is multiplied. For M with 12.50 in column 9, 1.111 + 12.50 =
// 13.611 becomes 13.61, and times 2 gives 27.22. For S, 1.111 + 2 + 3 + 4 + 5.5 = 15.611 becomes
// 15.61 and gives 31.22. H leaves EP at 99, so the new factor 2 gives 2 x 2 x 99 = 396.
TEST_F(ServicePartsGridTest, AnEditRecomputesUnitPriceAndTotalByKind) {
  struct Case {
    const char* kind;
    int column;
    const char* value;
    double ep, gp;
  };
  // Before the edit every row holds prices 1.111, 2, 3, 4, 5, quantity 2, factor 1, EP 99.
  const Case cases[] = {
      {"M", 9, "12,50", 13.61, 27.22},  // wage price + 12.50, rounded
      {"M", 4, "3", 3.11, 9.33},       {"S", 12, "5,5", 15.61, 31.22},  // the five prices, rounded
      {"L", 8, "30", 30, 1},                                            // per minute: 2 x 30 / 60
      {"F", 10, "7", 7, 14},           {"G", 11, "8", 8, 16},
      {"X", 12, "9", 9, 18},           {"H", 5, "2", 99, 396},  // keeps its unit price
  };
  AddService("12");
  ShowService("12");
  OpenGrid();
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " column " + std::to_string(c.column));
    PartEntry e;
    e.ST_Art = c.kind;
    e.Preis1_1 = 1.111, e.Preis2_1 = 2, e.Preis3_1 = 3, e.Preis4_1 = 4, e.Preis5_1 = 5;
    e.Menge1 = 2, e.Fakt1 = 1, e.EP = 99;
    // The whole row is replaced, so no price or total from the previous case carries over.
    Row(1) = e;
    grid_->SetPartsChanged(false);
    const int before = costsChanged_;
    ASSERT_TRUE(
        grid_->Table()->model()->setData(Cell(1, c.column), QLatin1String(c.value), Qt::EditRole));
    EXPECT_NEAR(Row(1).EP, c.ep, 1e-9);
    EXPECT_NEAR(Row(1).GP, c.gp, 1e-9);
    EXPECT_TRUE(grid_->PartsChanged());
    // One edit reports the costs exactly once, so the window is not refreshed twice for it.
    EXPECT_EQ(costsChanged_, before + 1);
    EXPECT_EQ(grid_->Table()->model()->data(Cell(1, 7)).toString(),
              QString::fromStdString(controll::FixedText(c.gp, 2)));
  }
  // The cost fields follow the edit at once: the last row's material, 2 x 2 x 2.
  EXPECT_NEAR(Cost("Netto2"), 8, 1e-9);
}

// The stored wage of 30 holds 10 of the service's own and 60 minutes at 20 an hour; the stored
// time of 75 holds 15 own minutes and those 60. Deleting the wage row must take away only its 20
// and its 60 minutes.
TEST_F(ServicePartsGridTest, OwnShareStaysAcrossEnteringLeavingAndDeleting) {
  // Own wage 10.00 plus a wage kind of one hour at 20.00.
  AddService("12", {{"Netto1", 30.0}, {"Zeit1", 75.0}});
  AddPart("12", 1, "L", "L1", {{"Preis1_1", 20.0}, {"Menge1", 60.0}, {"Ohne_Kalk", true}});
  ShowService("12");
  OpenGrid();
  EXPECT_TRUE(grid_->HasWage());
  Enter();
  EXPECT_TRUE(grid_->Active());
  EXPECT_TRUE(grid_->ButtonBarVisible());
  EXPECT_EQ(Cost("Netto1"), 0);  // split off while the grid is active
  Leave();
  EXPECT_FALSE(grid_->Active());
  EXPECT_FALSE(grid_->ButtonBarVisible());
  // Leaving puts the parts back together: 10 own plus 20 from the list is 30 again, so mere
  // visiting changes no cost.
  EXPECT_NEAR(Cost("Netto1"), 30, 1e-9);
  EXPECT_NEAR(Cost("Zeit1"), 75, 1e-9);
  // Entering and leaving together report a single change of costs.
  EXPECT_EQ(costsChanged_, 1);

  Enter();
  grid_->SetActiveCell(1, 3);
  Key(Qt::Key_Delete);
  // The first press only arms the row; this second one removes it.
  Key(Qt::Key_Delete);
  EXPECT_EQ(Row(1).ST_Art, "");
  EXPECT_NEAR(Cost("Netto1"), 10, 1e-9);
  Leave();
  // The cost already shows the own 10 while the grid is active. Leaving must not add it a second
  // time, which would give 20.
  EXPECT_NEAR(Cost("Netto1"), 10, 1e-9);
  EXPECT_NEAR(Cost("Zeit1"), 15, 1e-9);
  EXPECT_TRUE(grid_->PartsChanged());
}

// With no service number the grid reports the fact and stays inactive even though it has the
// focus. Leaving must then add nothing back, because nothing was split off.
TEST_F(ServicePartsGridTest, EnteringWithoutServiceNumberSplitsNothing) {
  service_->Clear();
  service_->SetFieldValue("Netto1", 30.0);
  OpenGrid();
  Enter();
  EXPECT_EQ(withoutNumber_, 1);
  EXPECT_FALSE(grid_->Active());
  EXPECT_FALSE(grid_->ButtonBarVisible());
  Leave();
  EXPECT_NEAR(Cost("Netto1"), 30, 1e-9);
  EXPECT_EQ(costsChanged_, 0);
}

TEST_F(ServicePartsGridTest, InsertDropsTheLastRow) {
  AddService("12");
  ShowService("12");
  OpenGrid();
  Row(1).ST_Art = "M", Row(1).Konto = "erste";
  // Row 199 is the last of the list, so an insert above it has nowhere to move it to.
  Row(199).ST_Art = "M", Row(199).Konto = "letzte";
  Enter();
  grid_->SetActiveCell(1, 3);
  Key(Qt::Key_Insert);
  EXPECT_EQ(Row(1).ST_Art, "");
  EXPECT_EQ(Row(2).Konto, "erste");
  // The empty row 198 has moved down into 199, and "letzte" is gone.
  EXPECT_EQ(Row(199).Konto, "");
  EXPECT_TRUE(grid_->PartsChanged());
  // A double-click on "Art" inserts too: a click, then the double-click event.
  const QPoint art = grid_->Table()->visualRect(Cell(2, 1)).center();
  // pick_ is empty here, so a selection opened by the single click would change nothing.
  QTest::mouseClick(grid_->Table()->viewport(), Qt::LeftButton, {}, art);
  QTest::mouseDClick(grid_->Table()->viewport(), Qt::LeftButton, {}, art);
  // Click and double-click together insert one row only: "erste" moves from row 2 to row 3 and no
  // further.
  EXPECT_EQ(Row(3).Konto, "erste");
}

// The buttons must not take the keyboard focus. If they did, the grid would count as left, join
// the own share again and hide the bar under the user's mouse.
TEST_F(ServicePartsGridTest, TheButtonBarActsWithoutLeavingTheGrid) {
  AddService("12", {{"Netto1", 10.0}});
  ShowService("12");
  OpenGrid();
  std::vector<bool> zooms;
  grid_->ZoomChanged = [&zooms](bool zoomed) { zooms.push_back(zoomed); };
  Row(1).ST_Art = "M", Row(1).Konto = "a";
  Enter();
  grid_->SetActiveCell(1, 3);
  auto click = [this](const char* name) {
    auto* button = grid_->findChild<QToolButton*>(QLatin1String(name));
    // Inside the lambda this ASSERT leaves only the lambda, so the steps after a missing button
    // still run.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
  };
  click("_SB_STKLEinf");
  EXPECT_EQ(Row(2).Konto, "a");
  click("_SB_STKLEntf");  // an empty row goes at once
  EXPECT_EQ(Row(1).Konto, "a");
  click("_SB_STKLEntf");
  // The row is filled, so the button arms it just as the Delete key does and needs a second click
  // to remove it.
  EXPECT_EQ(grid_->ArmedRow(), 1);
  click("_SB_STKLZoom");
  click("_SB_STKLZoom");
  EXPECT_EQ(zooms, (std::vector<bool>{true, false}));
  // Still in the grid: the own share stays split off, the costs show it plus the parts.
  EXPECT_TRUE(grid_->Active());
  EXPECT_TRUE(grid_->ButtonBarVisible());
  EXPECT_NEAR(engine_->OwnNetto()[0], 10, 1e-9);
  // Part "a" has no price, so the cost shown is the own share alone.
  EXPECT_NEAR(Cost("Netto1"), 10, 1e-9);
  EXPECT_EQ(QApplication::focusWidget(), grid_->Table());
}

TEST_F(ServicePartsGridTest, DeleteTakesTwoPressesOnAFilledRow) {
  struct Case {
    const char* name;
    bool moveBetween;
    bool emptyRow;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"two presses delete", false, false, {"b", "c"}},
      {"a move in between cancels", true, false, {"a", "b", "c"}},
      {"an empty row goes at once", false, true, {"b", "c"}},
  };
  AddService("12");
  ShowService("12");
  OpenGrid();
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_->ClearItems();
    for (int i = 0; i < 3; ++i) {
      Row(i + 1).Konto = std::string(1, char('a' + i));
      // The "empty" row still has the number "a" but no kind, so it is the missing kind that lets
      // it go at one press.
      Row(i + 1).ST_Art = c.emptyRow && i == 0 ? "" : "M";
    }
    grid_->Redraw();
    grid_->SetActiveCell(1, 3);
    Key(Qt::Key_Delete);
    if (!c.emptyRow) {
      EXPECT_EQ(grid_->ArmedRow(), 1);
      EXPECT_EQ(grid_->Table()->model()->data(Cell(1, 2), Qt::BackgroundRole).value<QBrush>(),
                QBrush(Qt::red));
      EXPECT_EQ(Numbers(), (std::vector<std::string>{"a", "b", "c"}));
      if (c.moveBetween) {
        Key(Qt::Key_Down);
        EXPECT_EQ(grid_->ArmedRow(), 0);
        // A disarmed row gives no background at all, so the table falls back to its normal look.
        EXPECT_FALSE(grid_->Table()->model()->data(Cell(1, 2), Qt::BackgroundRole).isValid());
        Key(Qt::Key_Up);
      }
      Key(Qt::Key_Delete);
    }
    EXPECT_EQ(Numbers(), c.after);
    // After a move in between, the second press counts as a first one again: it arms the row and
    // deletes nothing.
    EXPECT_EQ(grid_->ArmedRow(), c.moveBetween ? 1 : 0);
    // Leaving the row disarms it for the next case.
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
  }
}

TEST_F(ServicePartsGridTest, DissolvingAServiceTakesItsPartsInPlace) {
  AddService("12");
  AddService("30");
  AddPart("30", 1, "M", "m1", {{"Menge1", 2.0}, {"Preis2_1", 5.0}});
  AddPart("30", 2, "L", "l1", {{"Menge1", 30.0}, {"Preis1_1", 60.0}});
  // The stored order number skips 3, yet f1 must follow l1 directly, without an empty row between
  // them.
  AddPart("30", 4, "F", "f1", {{"Menge1", 1.0}, {"Preis3_1", 7.0}});
  struct Case {
    int row;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {2, {"vorn", "30", "hinten"}, {"vorn", "m1", "l1", "f1", "hinten"}},
      // The list is full: what does not fit is not taken over.
      {198, {}, {}},
  };
  ShowService("12");
  OpenGrid();
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    engine_->ClearItems();
    if (c.row == 2) {
      for (size_t i = 0; i < c.before.size(); ++i) {
        Row(int(i) + 1).Konto = c.before[i];
        Row(int(i) + 1).ST_Art = c.before[i] == "30" ? "S" : "M";
      }
    } else {
      Row(198).Konto = "30", Row(198).ST_Art = "S";
      // Two rows are left from 198 on, so m1 and l1 fill them; f1 finds no room and "weg" is
      // pushed out.
      Row(199).Konto = "weg", Row(199).ST_Art = "M";
    }
    grid_->SetPartsChanged(false);
    grid_->SetActiveCell(c.row, 2);
    grid_->Aufloesen();
    EXPECT_TRUE(grid_->PartsChanged());
    if (c.row == 2) {
      EXPECT_EQ(Numbers(), c.after);
      // The stored quantities and prices, with the totals as reading makes them.
      EXPECT_EQ(Row(2).Menge1, 2);
      EXPECT_NEAR(Row(2).GP, 10, 1e-9);
      EXPECT_EQ(Row(3).ST_Art, "L");
      // A wage is priced per hour and counted in minutes: 30 x 60 / 60 = 30.
      EXPECT_NEAR(Row(3).GP, 30, 1e-9);
      // The active row moves to the last part taken over, f1 in row 4.
      EXPECT_EQ(grid_->ActiveRow(), 4);
    } else {
      EXPECT_EQ(Row(198).Konto, "m1");
      EXPECT_EQ(Row(199).Konto, "l1");
    }
  }
  // Only a service row dissolves.
  engine_->ClearItems();
  // The number belongs to a stored service, but the kind says material, and the kind decides.
  Row(1).Konto = "30", Row(1).ST_Art = "M";
  grid_->SetPartsChanged(false);
  grid_->SetActiveCell(1, 2);
  grid_->Aufloesen();
  EXPECT_EQ(Numbers(), std::vector<std::string>{"30"});
  EXPECT_FALSE(grid_->PartsChanged());
}

// The refusal covers the whole service and not just the offending part: m1 would be harmless but
// is not taken either, and the row with 30 stays as it was.
TEST_F(ServicePartsGridTest, DissolvingNeverPutsTheServiceIntoItsOwnList) {
  // Service 30 holds the shown service 12 among its parts.
  AddService("12");
  AddService("30");
  AddPart("30", 1, "M", "m1");
  AddPart("30", 2, "S", "12");
  ShowService("12");
  OpenGrid();
  Enter();
  Row(1).Konto = "30", Row(1).ST_Art = "S";
  grid_->SetPartsChanged(false);
  grid_->SetActiveCell(1, 2);
  // Earlier messages are dropped so that the check below sees only what dissolving reports.
  messages_->Clear();
  grid_->Aufloesen();
  EXPECT_EQ(Numbers(), std::vector<std::string>{"30"});
  EXPECT_FALSE(grid_->PartsChanged());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Zuweisung der eigenen Leistung nicht möglich!!!")});
}

TEST_F(ServicePartsGridTest, AMovedRowIsSavedInItsNewPlace) {
  AddService("12");
  AddPart("12", 1, "M", "a");
  AddPart("12", 2, "M", "b");
  AddPart("12", 3, "M", "c");
  ShowService("12");
  OpenGrid();
  // Dragging row 1 onto row 3 exchanges the two.
  grid_->Table()->verticalHeader()->moveSection(0, 2);
  // An exchange and not a shift: pulling row 1 down to row 3 by shifting would give b, c, a.
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"c", "b", "a"}));
  // The header's own move is undone and only the data change places. Otherwise the visible row and
  // the model row would differ from then on.
  EXPECT_EQ(grid_->Table()->verticalHeader()->visualIndex(0), 0);
  EXPECT_TRUE(grid_->PartsChanged());
  EXPECT_TRUE(grid_->SchreibeStueckliste());
  EXPECT_FALSE(grid_->PartsChanged());
  // The rows are emptied before reading, so the order checked below can come only from the file.
  engine_->ClearItems();
  grid_->Lese_Stueckliste();
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ServicePartsGridTest, AssigningFillsTheActiveRowFromTheCatalogue) {
  AddService("12");
  auto lha = Open(kTableWageKind, "LHA_Table");
  auto mat = Open(kTableMaterial, "MAT_Table");
  const uint32_t wage = Add(*lha, {{"Konto", std::string("L7")},
                                   {"Bezeichn", std::string("Geselle")},
                                   {"Gesamt", 42.0},
                                   {"K_L_a", true}});
  const uint32_t material = Add(*mat, {{"M_Konto", std::string("4711")},
                                       {"Bezeichn", std::string("Rohr")},
                                       {"Einheit", std::string("m")},
                                       {"Einkauf", 3.5}});
  struct Case {
    TPartChoice choice;
    const char* konto;
    const char* unit;
    double quantity, gp, wageCost, materialCost;
  };
  const Case cases[] = {
      {{'L', wage}, "L7", "Min.", 60, 42, 42, 0},  // one hour at its rate
      {{'M', material}, "4711", "m", 1, 3.5, 0, 3.5},
  };
  ShowService("12");
  OpenGrid();
  Enter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.konto);
    engine_->ClearItems();
    grid_->SetPartsChanged(false);
    pick_ = c.choice;
    // Row 2 is filled while row 1 stays empty, so the choice goes to the active row and not to the
    // first free one.
    grid_->SetActiveCell(2, 3);
    Key(Qt::Key_F2);
    EXPECT_EQ(Row(2).Konto, c.konto);
    EXPECT_EQ(Row(2).Einheit, c.unit);
    EXPECT_EQ(Row(2).Menge1, c.quantity);
    // For the wage kind, 60 minutes at 42 an hour give 60 x 42 / 60 = 42.
    EXPECT_NEAR(Row(2).GP, c.gp, 1e-9);
    // The cursor goes on to the quantity, the value a user is likely to change next.
    EXPECT_EQ(grid_->ActiveColumn(), 4);
    EXPECT_EQ(hint_, QStringLiteral("F2 = Neue Zuweisung!"));
    EXPECT_TRUE(grid_->PartsChanged());
    EXPECT_NEAR(Cost("Netto1"), c.wageCost, 1e-9);
    EXPECT_NEAR(Cost("Netto2"), c.materialCost, 1e-9);
  }
  // Nothing chosen: the row stays.
  pick_.reset();
  grid_->SetPartsChanged(false);
  // A click on "Art" with nothing chosen must leave the earlier assignment in place.
  QTest::mouseClick(grid_->Table()->viewport(), Qt::LeftButton, {},
                    grid_->Table()->visualRect(Cell(2, 1)).center());
  EXPECT_EQ(Row(2).Konto, "4711");
  EXPECT_FALSE(grid_->PartsChanged());
}

TEST_F(ServicePartsGridTest, SupplierPricesTakeTheChosenSupplier) {
  AddService("12");
  AddPart("12", 1, "M", "4711",
          {{"Lief1", std::string("70001")}, {"Preis1_1", 2.0}, {"Menge1", 3.0}});
  AddPart("12", 2, "F", "F1", {{"Preis3_1", 5.0}});
  ShowService("12");
  OpenGrid();
  Enter();
  grid_->SetActiveCell(1, 6);
  EXPECT_EQ(hint_, QStringLiteral("F3 = Lieferantenpreise!"));

  // Cancelled: nothing changes.
  Key(Qt::Key_F3);
  ASSERT_EQ(supplierInits_.size(), 1u);
  // A reference into the list of requests, good only until the next F3, because another push_back
  // may move the elements.
  const masterdata::TLiefPreisInit& init = supplierInits_[0];
  EXPECT_EQ(init.mode, 0);
  EXPECT_FALSE(init.editable);
  EXPECT_TRUE(init.convert);
  EXPECT_EQ(init.articleNo, QStringLiteral("4711"));
  EXPECT_EQ(init.supplierNo, QStringLiteral("70001"));
  EXPECT_FALSE(grid_->PartsChanged());

  supplierChoice_.articleNo = QStringLiteral("4711");
  supplierChoice_.supplierNo = QStringLiteral("70009");
  supplierChoice_.calculatedPurchasePrice = 10.5;
  Key(Qt::Key_F3);
  EXPECT_EQ(Row(1).Lief1, "70009");
  EXPECT_EQ(Row(1).Preis2_1, 10.5);
  // The chosen purchase price becomes the material price and the wage price stays: 2 + 10.5 =
  // 12.5, and for a quantity of 3 that is 37.5.
  EXPECT_NEAR(Row(1).EP, 12.5, 1e-9);
  EXPECT_NEAR(Row(1).GP, 37.5, 1e-9);
  EXPECT_TRUE(grid_->PartsChanged());
  // Only the material part counts here: 3 x 10.5 = 31.5.
  EXPECT_NEAR(Cost("Netto2"), 31.5, 1e-9);

  // Not on another kind.
  grid_->SetActiveCell(2, 6);
  EXPECT_EQ(hint_, QString());
  Key(Qt::Key_F3);
  // The count is still 2, so F3 on a row of kind F does not even open the supplier window.
  EXPECT_EQ(supplierInits_.size(), 2u);
}

TEST_F(ServicePartsGridTest, AListThatCannotBeStoredIsSaid) {
  AddService("12");
  AddPart("12", 1, "M", "alt");
  ShowService("12");
  OpenGrid();
  Row(1).Konto = "neu";
  // The row was changed directly in the engine, so the flag has to be set by hand.
  grid_->SetPartsChanged(true);
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      // Only inserts fail, so the write is stopped while the new rows are being stored. The tap
      // lives in its own block because the inserts further down must work again.
      if (op == btrieve::op::kInsert) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    EXPECT_FALSE(grid_->SchreibeStueckliste());
  }
  // The flag stays set after a failure, so the edits still count as unsaved and can be written
  // again.
  EXPECT_TRUE(grid_->PartsChanged());
  EXPECT_EQ(
      Texts(MessageKind::Error),
      QStringList{QStringLiteral("Die Stückliste konnte nicht gespeichert werden (Status 18).")});
  grid_->Lese_Stueckliste();
  // The old list is still there after the failed write: a save that breaks off must not lose the
  // stored parts.
  EXPECT_EQ(Numbers(), std::vector<std::string>{"alt"});

  // A stored list longer than the grid is shown in part and never replaced.
  for (int i = 2; i <= 200; ++i) AddPart("12", i, "M", "x");
  messages_->Clear();
  grid_->Lese_Stueckliste();
  EXPECT_EQ(Texts(MessageKind::Warning).size(), 1);
  EXPECT_EQ(Row(199).Konto, "x");
  grid_->SetPartsChanged(true);
  // Saving the 199 visible rows over the stored list would lose the 200th part, so the grid
  // refuses.
  EXPECT_FALSE(grid_->SchreibeStueckliste());
  EXPECT_TRUE(grid_->PartsChanged());
  ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Error)[0].startsWith(
      QStringLiteral("Die Stückliste hat mehr als 199 Teile")));
}

TEST_F(ServicePartsGridTest, TheReadOnlyLookRefusesEveryEdit) {
  AddService("12");
  // Kind S normally opens the most columns, 3 to 5 and 8 to 12, so a closed cell here comes from
  // the read-only look and not from the kind.
  AddPart("12", 1, "S", "30", {{"Preis1_1", 4.0}});
  ShowService("12");
  OpenGrid();
  // A choice stands ready, so an F2 that got through would show as a changed row.
  pick_ = TPartChoice{'L', 1};
  supplierChoice_.supplierNo = QStringLiteral("70009");
  grid_->SetReadOnlyLook(true);
  Enter();
  // The grid still becomes active by focus; the look blocks only the bar and the edits.
  EXPECT_TRUE(grid_->Active());
  EXPECT_FALSE(grid_->ButtonBarVisible());
  for (const char* name : {"SpeedButton_zuweisungsuchen", "_SB_STKLZoom", "_SB_STKLEinf",
                           "_SB_STKLEntf", "SpeedButton1"})
    EXPECT_FALSE(grid_->findChild<QToolButton*>(QLatin1String(name))->isEnabled()) << name;
  grid_->SetActiveCell(1, 3);
  for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_F2, Qt::Key_Escape}) Key(key);
  // Escape is held back as well and does not reach the window.
  EXPECT_EQ(escapes_, 0);
  EXPECT_EQ(grid_->ArmedRow(), 0);
  for (int column = 1; column <= 12; ++column)
    EXPECT_FALSE(grid_->Table()->model()->flags(Cell(1, column)) & Qt::ItemIsEditable) << column;
  EXPECT_FALSE(grid_->Table()->model()->setData(Cell(1, 8), QStringLiteral("9"), Qt::EditRole));
  // These calls go past keys and buttons, so the methods and the row move have to refuse by
  // themselves.
  grid_->InsertARow();
  grid_->Aufloesen();
  grid_->Table()->verticalHeader()->moveSection(0, 1);
  EXPECT_EQ(Numbers(), std::vector<std::string>{"30"});
  EXPECT_EQ(Row(1).Preis1_1, 4);
  EXPECT_FALSE(grid_->PartsChanged());

  // Switched off while the grid has the focus: the bar and the keys are back.
  grid_->SetReadOnlyLook(false);
  // No new focus event arrives here, so switching the look off must itself bring the bar back.
  EXPECT_TRUE(grid_->ButtonBarVisible());
  Key(Qt::Key_Escape);
  EXPECT_EQ(escapes_, 1);
}

}  // namespace
