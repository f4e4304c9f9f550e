// The calculation editor's parts list offscreen on the real engine's files: which rows have a
// list, loading and storing with the two texts, the device sum, the minus/plus protocol on the
// current row, entering and leaving the grid, its keys and cell edits.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <optional>

#include "calc/core/PartsList.h"
#include "calc/forms/KalkGridModel.h"
#include "calc/tests/forms/KalkEditorPartsFixture.h"

namespace {

using kalkeditor_test::F;
using kalkeditor_test::KalkEditorPartsTest;

TEST_F(KalkEditorPartsTest, OnlyServiceAndOtherPositionsWithoutAPercentUnitHaveAList) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  const struct {
    char kennung;
    const char* einheit;
    bool list;
  } cases[] = {{'S', "Stk", true},  {'X', "m", true},  {'M', "Stk", false},
               {'L', "Std", false}, {'S', "%", false}, {'X', "%Z", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kennung) + " " + c.einheit);
    row_.Kennung = c.kennung;
    row_.Einheit = QString::fromLatin1(c.einheit);
    TKalkEditorParts& parts = Open();
    EXPECT_EQ(parts.Loaded(), c.list);
    EXPECT_EQ(parts.OvcTable1()->isEnabled(), c.list);
    EXPECT_EQ(parts.List().Row(1).Art1, c.list ? QStringLiteral("M") : QString());
    parts.OvcTable1Enter();
    EXPECT_EQ(parts.ToolBarPanel()->isVisible(), c.list);
    parts.OvcTable1Exit();
    EXPECT_FALSE(parts.ToolBarPanel()->isVisible());
  }
}

// The rows are cleared and filled from row 1; the texts stay apart and the device price is taken
// as stored; the row totals are not rounded. Storing writes them back as they are.
TEST_F(KalkEditorPartsTest, LoadsTheStoredListFromRowOneAndStoresItAsItIs) {
  AddPart("10", 1, "M", 0.5, 1.5, 2, 4.99, 0,
          {{"Bez1", std::string("Kupferrohr 15 mm")}, {"Bez2", std::string("hart")}});
  AddPart("10", 2, "G", 1, 3, 4, 0.125, 0, {{"Bez1", std::string("Bohrhammer")}});
  AddPart("11", 1, "M", 1, 1, 2, 99);
  TKalkEditorParts& parts = Open();
  parts.List().Row(7).Art1 = QStringLiteral("X");
  ASSERT_TRUE(parts.Load(1));
  const calc::PartsList& list = parts.List();
  EXPECT_EQ(list.AppendPoint(), 2);
  EXPECT_EQ(list.Row(3).Art1, QString());
  EXPECT_EQ(list.Row(7).Art1, QString());
  EXPECT_EQ(list.Row(1).Bez1, QStringLiteral("Kupferrohr 15 mm"));
  EXPECT_EQ(list.Row(1).Bez2, QStringLiteral("hart"));
  EXPECT_EQ(parts.GridModel()->CellText(1, calc::ColBezeichnung),
            QStringLiteral("Kupferrohr 15 mm hart"));
  EXPECT_NEAR(list.Row(1).RowTotal, 3.7425, 1e-9);
  EXPECT_DOUBLE_EQ(list.Row(2).Preis[4][1], 0.125);
  EXPECT_EQ(parts.GridModel()->columnCount(), 13);
  EXPECT_EQ(parts.GridModel()->CellText(1, calc::ColMenge), QStringLiteral("0,50"));
  EXPECT_EQ(parts.OvcTable1()->currentIndex().row(), 0);
  EXPECT_EQ(parts.OvcTable1()->currentIndex().column(), calc::ColKZ);

  ASSERT_TRUE(parts.Save());
  EXPECT_EQ(Stored("10", {"Naechst", "Art1", "Bez1", "Bez2", "Preis4_1"}),
            (std::vector<std::vector<std::string>>{{"1", "M", "Kupferrohr 15 mm", "hart", "0"},
                                                   {"2", "G", "Bohrhammer", "", "0,125"}}));
}

// A device row of price 0,125, quantity 1 and factor 3 adds Round2(0,375) to the device sum.
TEST_F(KalkEditorPartsTest, TheDeviceSumRoundsOnce) {
  AddPart("10", 1, "G", 1, 3, 4, 0.125);
  TKalkEditorParts& parts = Open();
  EXPECT_NEAR(parts.Sums(1).T[4], 0.38, 1e-9);
}

// The minus step takes the sums of the level out of the row's costs and time and leaves its wage
// rate; the row is priced before, and after with the totals pass.
TEST_F(KalkEditorPartsTest, TheMinusStepTakesTheSumsOutOfTheCurrentRow) {
  AddPart("10", 1, "M", 2, 1, 2, 5);
  AddPart("10", 2, "L", 30, 1, 1, 40);
  row_.Netto[1][2] = 50;
  row_.Netto[2][2] = 30;
  row_.Zeit1[2] = 100;
  row_.StdLohn[2] = 55;
  TKalkEditorParts& parts = Open(2);
  store_.pricings.clear();
  parts.MinusStep(2);
  EXPECT_DOUBLE_EQ(row_.Netto[1][2], 30);
  EXPECT_DOUBLE_EQ(row_.Netto[2][2], 20);
  EXPECT_DOUBLE_EQ(row_.Zeit1[2], 70);
  EXPECT_DOUBLE_EQ(row_.StdLohn[2], 55);
  EXPECT_DOUBLE_EQ(row_.Wert[2][2], 20);
  ASSERT_EQ(store_.pricings.size(), 2u);
  EXPECT_FALSE(store_.pricings[0].startTotals);
  EXPECT_TRUE(store_.pricings[1].startTotals);
  EXPECT_EQ(store_.pricings[1].index, index_);
}

// The plus step sets the wage rate: the offer wage of the level when the list has no minutes (or
// the row no time), the rate kept with minutes, and derived from the row's wage cost with
// "StlPreis_in_Pos".
TEST_F(KalkEditorPartsTest, ThePlusStepSetsTheWageRate) {
  const struct {
    const char* name;
    bool withMinutes;
    double zeit;
    bool stlPreis;
    double stdLohn;
  } cases[] = {
      {"no list minutes, row time", false, 90, false, 45},
      {"no list minutes, no row time", false, 0, false, 45},
      {"list minutes", true, 90, false, 55},
      // Netto1 20 + 20 = 40 over 90 + 30 minutes: 20,00 an hour.
      {"list minutes, wage from the list", true, 90, true, 20},
  };
  int posNr = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pos = std::to_string(++posNr);
    AddPart(pos, 1, "M", 1, 1, 2, 5);
    if (c.withMinutes) AddPart(pos, 2, "L", 30, 1, 1, 40);
    row_.PosNr = QString::fromStdString(pos);
    row_.Netto[1][2] = 20;
    row_.Zeit1[2] = c.zeit;
    row_.StdLohn[2] = 55;
    firm_.StlPreis_in_Pos = c.stlPreis;
    TKalkEditorParts& parts = Open(2);
    parts.PlusStep(2);
    EXPECT_DOUBLE_EQ(row_.StdLohn[2], c.stdLohn);
    EXPECT_DOUBLE_EQ(row_.Zeit1[2], c.zeit + (c.withMinutes ? 30 : 0));
    EXPECT_DOUBLE_EQ(row_.Netto[2][2], 5);
    EXPECT_TRUE(store_.pricings.back().startTotals);
    row_.Netto[2][2] = 0;
  }
}

// Entering reads the list again and shows the sums panel and the tool bar; leaving stores the list
// even without a change (renumbered, factor 0 stored as 1), shows the position and moves to the
// factors.
TEST_F(KalkEditorPartsTest, EnteringAndLeavingTheGridWritesTheListAgain) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  AddPart("10", 2, "X", 1, 0, 5, 7);
  TKalkEditorParts& parts = Open();
  AddPart("10", 3, "F", 1, 1, 3, 9);
  parts.OvcTable1Enter();
  EXPECT_TRUE(parts.Focused());
  EXPECT_EQ(parts.List().Row(3).Art1, QStringLiteral("F"));
  EXPECT_TRUE(parts.ToolBarPanel()->isVisible());
  EXPECT_TRUE(parts.Action("TButtonDelete")->isVisible());
  EXPECT_FALSE(parts.Action("SBAufloesen")->isVisible());
  EXPECT_FALSE(parts.Action("TButtonSearch")->isEnabled());
  const int shownBefore = shown_;
  parts.OvcTable1Exit();
  EXPECT_FALSE(parts.Focused());
  EXPECT_FALSE(parts.ToolBarPanel()->isVisible());
  EXPECT_EQ(sumsPanel_, (std::vector<bool>{true, false}));
  EXPECT_GT(shown_, shownBefore);
  EXPECT_EQ(focusFactors_, 1);
  EXPECT_EQ(
      Stored("10", {"Naechst", "Art1", "Fakt1"}),
      (std::vector<std::vector<std::string>>{{"1", "M", "1"}, {"2", "X", "1"}, {"3", "F", "1"}}));
}

// F5 adds no manual row in the editor; Escape goes to the factors.
TEST_F(KalkEditorPartsTest, FFiveDoesNothingAndEscapeGoesToTheFactors) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  TKalkEditorParts& parts = Open();
  parts.OvcTable1Enter();
  parts.SetActiveCell(1, calc::ColKZ);
  QTest::keyClick(parts.OvcTable1(), Qt::Key_F5);
  EXPECT_EQ(parts.List().Row(1).Konto, QStringLiteral("K-M"));
  EXPECT_EQ(parts.List().Row(2).Art1, QString());
  EXPECT_TRUE(messages_->Messages().empty());
  QTest::keyClick(parts.OvcTable1(), Qt::Key_Escape);
  EXPECT_EQ(focusFactors_, 1);
}

// Focus moving into the grid enters it, focus moving to another field of the window leaves it;
// a dialog's window in between neither leaves nor enters.
TEST_F(KalkEditorPartsTest, FocusEntersAndLeavesTheGrid) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  QWidget window;
  auto* field = new QLineEdit(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(field);
  TKalkEditorParts& parts = Open();
  parts.setParent(&window);
  layout->addWidget(&parts);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  parts.OvcTable1()->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(parts.Focused());
  QWidget dialog;
  auto* dialogField = new QLineEdit(&dialog);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialogField->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), dialogField);
  EXPECT_TRUE(parts.Focused());
  dialog.hide();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), parts.OvcTable1());
  field->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(parts.Focused());
  EXPECT_EQ(sumsPanel_, (std::vector<bool>{true, false}));
  parts.setParent(nullptr);
}

// The editor's take-over: a device at its minute rate unrounded, a material without its order
// number, and a service that is the position's own refused against the current row's number.
TEST_F(KalkEditorPartsTest, CatalogueItemsAreTakenOverByTheEditorsRules) {
  firm_.Geraet_Min = true;
  auto ger = OpenView("TestGER", "GER_Table", kTableDevice);
  auto mat = OpenView("TestMAT", "MAT_Table", kTableMaterial);
  auto lei = OpenView("TestLEI", "LEI_Table", kTableService);
  ger->Clear();
  ger->SetFieldValue("G_KONTO", std::string("BH1"));
  ger->SetFieldValue("BEZEICHN", std::string("Bohrhammer"));
  ger->SetFieldValue("STDSATZ", 10.0);
  ASSERT_EQ(ger->Insert(), 0);
  mat->Clear();
  mat->SetFieldValue("M_Konto", std::string("PF15"));
  mat->SetFieldValue("Bezeichn", std::string("Pressfitting"));
  mat->SetFieldValue("Bestell_Nr", std::string("B-77"));
  mat->SetFieldValue("Einkauf", 3.8);
  mat->SetFieldValue("PreisEinheit", 1.0);
  ASSERT_EQ(mat->Insert(), 0);
  lei->Clear();
  lei->SetFieldValue("L_Konto", std::string("LEI-10"));
  lei->SetFieldValue("Bezeichn", std::string("Heizkreis"));
  ASSERT_EQ(lei->Insert(), 0);
  AddPart("10", 1, "X", 1, 1, 5, 1);
  TKalkEditorParts& parts = Open();
  parts.OvcTable1Enter();
  const calc::PartsList& list = parts.List();

  parts.SetActiveCell(2, calc::ColKZ);
  parts.TakeOverCatalogueItem(QStringLiteral("G"), ger->Position());
  EXPECT_EQ(list.Row(2).Einheit, QStringLiteral("Min."));
  EXPECT_DOUBLE_EQ(list.Row(2).Preis[4][3], 10.0 / 60);
  EXPECT_DOUBLE_EQ(list.Row(2).RowTotal, 10.0 / 60);
  EXPECT_EQ(list.Row(2).Bez1, QStringLiteral("Bohrhammer"));
  EXPECT_NEAR(row_.Netto[4][1], 0.17, 1e-9);

  parts.SetActiveCell(3, calc::ColKZ);
  parts.TakeOverCatalogueItem(QStringLiteral("M"), mat->Position());
  EXPECT_EQ(list.Row(3).Konto, QStringLiteral("PF15"));
  EXPECT_EQ(list.Row(3).Ref_Nr, QString());
  EXPECT_NEAR(row_.Netto[2][2], 3.8, 1e-9);

  parts.SetActiveCell(4, calc::ColKZ);
  parts.TakeOverCatalogueItem(QStringLiteral("S"), lei->Position());
  EXPECT_EQ(
      Messages(),
      QStringList(QStringLiteral("Projektposition gleich Leistung!\rZuweisung nicht möglich!")));
  EXPECT_TRUE(list.Row(4).Art1.isEmpty());
}

// The supplier price runs the protocol on all three levels and leaves the order number.
TEST_F(KalkEditorPartsTest, TheSupplierPriceChangesEveryLevel) {
  firm_.MitLip = true;
  AddPart("10", 1, "M", 2, 1, 2, 5, 0, {{"Ref_Nr", std::string("ALT-1")}});
  for (int l = 1; l <= 3; ++l) row_.Netto[2][l] = 10;
  TKalkEditorParts& parts = Open();
  parts.Host().ChooseSupplierPrice = [](const calc::SupplierPriceRequest& r) {
    EXPECT_EQ(r.Konto, QStringLiteral("K-M"));
    return std::optional<calc::SupplierPriceChoice>({"L7", "K-M7", "NEU-7", 6});
  };
  parts.Load(1);
  parts.OvcTable1Enter();
  parts.SetActiveCell(1, calc::ColMenge);
  QTest::keyClick(parts.OvcTable1(), Qt::Key_F3);
  for (int l = 1; l <= 3; ++l) EXPECT_DOUBLE_EQ(row_.Netto[2][l], 12) << l;
  EXPECT_EQ(parts.List().Row(1).Konto, QStringLiteral("K-M7"));
  EXPECT_EQ(parts.List().Row(1).Ref_Nr, QStringLiteral("ALT-1"));
}

// The surcharge sheet reads another position's list, changes it between the steps and stores it
// for that position.
TEST_F(KalkEditorPartsTest, AnyPositionsListIsReadSteppedAndStored) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  AddPart("12", 1, "M", 2, 1, 2, 10);
  AddPart("12", 2, "L", 30, 1, 1, 40);
  TKalkEditorParts& parts = Open();
  calc::TKalkZeile other = row_;
  other.PosNr = QStringLiteral("12");
  other.Netto[2][1] = 20;
  parts.Host().Row = &other;
  EXPECT_EQ(parts.LoadRow(other, 1), 2);
  parts.MinusStep(1);
  parts.PartsRow(1).Preis[2][1] = 11;
  ASSERT_TRUE(parts.Save());
  parts.PlusStep(1);
  EXPECT_DOUBLE_EQ(other.Netto[2][1], 22);
  EXPECT_EQ(Stored("12", {"Preis2_1"}), (std::vector<std::vector<std::string>>{{"11"}, {"0"}}));
  EXPECT_EQ(Stored("10", {"Preis2_1"}), (std::vector<std::vector<std::string>>{{"5"}}));
}

class KalkEditorPartsEditTest : public KalkEditorPartsTest {
 protected:
  // Edits the cell through the grid's editor: false when no editor opened.
  bool EditCell(int row, int column, const QString& text) {
    QTableView* grid = parts_->OvcTable1();
    const QModelIndex cell = parts_->GridModel()->index(row - 1, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QWidget* editor = grid->findChild<QWidget*>(QStringLiteral("CellEditor"));
    if (!editor) return false;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) plain->setPlainText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
  }
};

// A "Bezeichnung" edit is split at 40 into the two texts; an unchanged text keeps them as stored;
// a text that does not fit in two is refused and changes nothing. Each case edits the stored row
// (nothing is stored: the grid is not left).
TEST_F(KalkEditorPartsEditTest, ATextEditIsSplitIntoTheTwoTexts) {
  const struct {
    const char* text;
    bool taken;
    const char* bez1;
    const char* bez2;
  } cases[] = {
      {"Pressfitting", true, "Pressfitting", ""},
      {"Kupferrohr 15 mm hart in Stangen zu 5 m, DIN EN 1057", true,
       "Kupferrohr 15 mm hart in Stangen zu 5 m,", "DIN EN 1057"},
      {"Rohr  mit  zwei  Blanks hart", true, "Rohr  mit  zwei  Blanks", "hart"},
      // 80 characters, split after "50 ": the rest has 41.
      {"Kupferrohr 15 mm hart, in Ringen zu 50 m, weich geglüht, isoliert, mit PE-Mantel", false,
       "Rohr  mit  zwei  Blanks", "hart"},
  };
  AddPart("10", 1, "M", 1, 1, 2, 5, 0,
          {{"Bez1", std::string("Rohr  mit  zwei  Blanks")}, {"Bez2", std::string("hart")}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    messages_->Clear();
    TKalkEditorParts& parts = Open();
    parts.OvcTable1Enter();
    ASSERT_TRUE(EditCell(1, calc::ColBezeichnung, QString::fromUtf8(c.text)));
    EXPECT_EQ(parts.List().Row(1).Bez1, QString::fromUtf8(c.bez1));
    EXPECT_EQ(parts.List().Row(1).Bez2, QString::fromUtf8(c.bez2));
    EXPECT_EQ(Messages().isEmpty(), c.taken) << Messages().join(u'\n').toStdString();
  }
  EXPECT_DOUBLE_EQ(row_.Netto[2][1], 0);
}

// The wage of a material without time is refused with the message; the row is not touched.
TEST_F(KalkEditorPartsEditTest, ARefusedCellShowsItsMessageAndChangesNothing) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  TKalkEditorParts& parts = Open();
  parts.OvcTable1Enter();
  store_.pricings.clear();
  EXPECT_FALSE(EditCell(1, calc::ColLohn, QStringLiteral("5")));
  EXPECT_EQ(Messages(),
            QStringList(QStringLiteral("Lohneingabe bei fehlender Zeit nicht möglich.")));
  EXPECT_DOUBLE_EQ(parts.List().Row(1).Preis[1][1], 0);
  EXPECT_TRUE(store_.pricings.empty());
  EXPECT_TRUE(parts.ToolBarPanel()->isEnabled());
}

// A quantity edit brackets the change with the protocol: the row's material cost follows the
// list; the minus step at the start of the edit does not price the row.
TEST_F(KalkEditorPartsEditTest, AQuantityEditMovesTheRowsCosts) {
  AddPart("10", 1, "M", 1, 1, 2, 5);
  row_.Netto[2][1] = 5;
  TKalkEditorParts& parts = Open();
  parts.OvcTable1Enter();
  store_.pricings.clear();
  ASSERT_TRUE(EditCell(1, calc::ColMenge, QStringLiteral("3")));
  EXPECT_DOUBLE_EQ(row_.Netto[2][1], 15);
  EXPECT_DOUBLE_EQ(parts.List().Row(1).RowTotal, 15);
  ASSERT_EQ(store_.pricings.size(), 2u);
  EXPECT_FALSE(store_.pricings[0].startTotals);
  EXPECT_TRUE(store_.pricings[1].startTotals);
}

}  // namespace
