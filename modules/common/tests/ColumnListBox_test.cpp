// The column list box: rows derived from items, column texts past image columns, sorting in
// German order with the items, keyboard lookup through real key presses, updates, hints and the
// painted cells.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "common/forms/ColumnListBox.h"

namespace {

using namespace libframe;

// Default columns: text, 100 pixels wide, left-aligned, without a colour of their own.
std::vector<TListBoxColumn> TextColumns(int n) {
  return std::vector<TListBoxColumn>(size_t(n));
}

TEST(ColumnListBox, RowsComeFromTheItems) {
  TColumnListBox box;
  box.SetColumns(TextColumns(2));
  box.AddItem(-1, {"Konto"});
  EXPECT_EQ(box.RowText(0), "-1|Konto|");
  EXPECT_EQ(box.GetColumnText(0, 0), "Konto");
  // The item has one text for two columns; the missing one reads as empty and does not raise.
  EXPECT_EQ(box.GetColumnText(0, 1), "");
  EXPECT_THROW(box.GetColumnText(1, 0), std::out_of_range);
  // EXPECT_THROW checks only the type, so the call is repeated to compare the message.
  try {
    box.GetColumnText(1, 0);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Item index out of range");
  }

  // An image column takes no text; the column numbers after it count it out.
  std::vector<TListBoxColumn> columns = TextColumns(3);
  columns[0].ColumnType = TColumnType::ctImage;
  box.SetColumns(columns);
  box.ClearItems();
  box.AddItem(3, {"A", "B"});
  // Each of the three columns adds a bar though there are only two texts, hence the bar at the
  // end.
  EXPECT_EQ(box.RowText(0), "3|A|B|");
  // Column 1 less the one image column before it leads to the first text, column 2 to the second.
  EXPECT_EQ(box.GetColumnText(0, 1), "A");
  EXPECT_EQ(box.GetColumnText(0, 2), "B");
}

TEST(ColumnListBox, UpdatesRebuildOnceAtTheEnd) {
  TColumnListBox box;
  box.SetColumns(TextColumns(1));
  box.BeginUpdate();
  box.BeginUpdate();
  box.AddItem(-1, {"a"});
  box.AddItem(-1, {"b"});
  // Count follows the rows, not the items: two items are stored, but the first EndUpdate only
  // takes the counter from 2 to 1 and still builds nothing.
  EXPECT_EQ(box.Count(), 0);
  box.EndUpdate();
  EXPECT_EQ(box.Count(), 0);
  box.EndUpdate();
  EXPECT_EQ(box.Count(), 2);
  box.EndUpdate();  // at 0: nothing
  EXPECT_EQ(box.Count(), 2);

  box.SetItemIndex(1);
  box.SetItemStrings(1, {"c"});
  // A single column gives a single bar, so none follows the text.
  EXPECT_EQ(box.RowText(1), "-1|c");
  EXPECT_EQ(box.ItemIndex(), 1);
}

TEST(ColumnListBox, SortsByAColumnInGermanOrderWithItsItems) {
  TColumnListBox box;
  box.SetColumns(TextColumns(2));
  const QStringList firsts{"9", "Zebra", "10", "Äpfel", "Birne"};
  // Image index, second text and data are all derived from the first text, so an item separated
  // from its row by sorting would show: "Äpfel" at position 3 carries 30.
  for (int i = 0; i < firsts.size(); ++i) box.AddItem(i, {firsts[i], "zu " + firsts[i]}, i * 10);
  // Sort columns count from 1, as field 0 is the image index; GetColumnText counts the same column
  // as 0.
  box.SetSortColumn(1);
  box.SetSorted(true);
  QStringList order;
  for (int r = 0; r < box.Count(); ++r) {
    order << box.GetColumnText(r, 0);
    EXPECT_EQ(box.GetColumnText(r, 1), "zu " + box.GetColumnText(r, 0));
    EXPECT_EQ(box.Items()[size_t(r)].Strings.value(0), box.GetColumnText(r, 0));
    EXPECT_EQ(box.Items()[size_t(r)].Data.toInt(), firsts.indexOf(box.GetColumnText(r, 0)) * 10);
  }
  // Digits compare as text, so "10" comes before "9", and "Ä" sorts with "A", before "B", not
  // after "Z".
  EXPECT_EQ(order, (QStringList{"10", "9", "Äpfel", "Birne", "Zebra"}));

  // Added later: stays at the end until Sorted is set again.
  box.AddItem(-1, {"Acker"});
  EXPECT_EQ(box.GetColumnText(box.Count() - 1, 0), "Acker");
  box.SetSorted(true);
  // "Acker" lands behind the two numbers and before "Äpfel", because c precedes p once A and Ä
  // count as the same letter.
  EXPECT_EQ(box.GetColumnText(2, 0), "Acker");
}

// Five rows with ascending accounts in the second column. The first text is "Konto" in all of
// them, so a lookup in the wrong column would find nothing.
class ColumnListBoxLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<TListBoxColumn> columns = TextColumns(2);
    box_.SetColumns(columns);
    for (const char* account : {"100", "400", "410", "420", "500"})
      box_.AddItem(-1, {"Konto", account});
    box_.SetLookupColumn(1);
  }
  QString Current() const { return box_.GetColumnText(box_.ItemIndex(), 1); }
  TColumnListBox box_;
};

TEST_F(ColumnListBoxLookup, WithoutIncrementalLookupAKeyFindsFromTheCurrentRow) {
  struct Case {
    int current;
    char key;
    const char* want;
  };
  // The search includes the current row: "4" on row 2 stays at 410, and on row 0 it moves on to
  // 400. Each key replaces the lookup text, so it remains one character long through all the
  // cases.
  for (const Case& c :
       {Case{0, '4', "400"}, Case{2, '4', "410"}, Case{3, '4', "420"}, Case{1, '5', "500"}}) {
    box_.SetItemIndex(c.current);
    QTest::keyClick(&box_, c.key);
    EXPECT_EQ(Current(), c.want) << c.current << " " << c.key;
    EXPECT_EQ(box_.LookupText(), QString(QChar(c.key)));
  }
  // No row from the current one on: the key's normal handling, the row stays.
  box_.SetItemIndex(4);
  QTest::keyClick(&box_, '1');
  EXPECT_EQ(Current(), "500");
}

TEST_F(ColumnListBoxLookup, IncrementalLookupExtendsTheTextAndStartsAgainWithoutAMatch) {
  box_.SetLookupIncr(true);
  box_.SetItemIndex(0);
  // "4" moves from 100 to 400; "42" then searches on from there and reaches 420.
  QTest::keyClicks(&box_, "42");
  EXPECT_EQ(box_.LookupText(), "42");
  EXPECT_EQ(Current(), "420");
  QTest::keyClick(&box_, Qt::Key_Backspace);
  EXPECT_EQ(box_.LookupText(), "4");
  // The search goes on from the current row: "41" lies before it, so "1" from the first row.
  QTest::keyClick(&box_, '1');
  EXPECT_EQ(box_.LookupText(), "1");
  EXPECT_EQ(Current(), "100");
  // "14" matches no account, so the text starts again as "4" and finds 400; "41" then leads to
  // 410.
  QTest::keyClicks(&box_, "41");
  EXPECT_EQ(Current(), "410");
  QTest::keyClick(&box_, Qt::Key_Escape);
  EXPECT_EQ(box_.LookupText(), "");
}

TEST(ColumnListBox, HintShowsTheRowsTexts) {
  TColumnListBox box;
  box.resize(300, 100);
  box.SetColumns(TextColumns(2));
  box.AddItem(-1, {"Müller", "10001"});
  box.setToolTip("Konten");
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  // The row has a place in the viewport only after the window is shown and laid out, hence the
  // wait before it.
  const QPoint onRow = box.visualRect(box.model()->index(0, 0)).center();
  EXPECT_EQ(box.HintAt(onRow), "Konten");
  box.SetShowItemHint(true);
  // The image index -1 is part of the row's text but not of the hint.
  EXPECT_EQ(box.HintAt(onRow), " Müller 10001");
  // One row of the default height of 16 ends far above y 95, so this point lies below the rows.
  EXPECT_EQ(box.HintAt(QPoint(5, 95)), "Konten");
}

TEST(ColumnListBox, PaintsColumnColoursAndGridLines) {
  TColumnListBox box;
  box.resize(240, 60);
  std::vector<TListBoxColumn> columns = TextColumns(2);
  columns[0].Width = 80;
  columns[0].Color = QColor(255, 255, 0);
  columns[1].Color = QColor(0, 255, 255);
  box.SetColumns(columns);
  box.SetItemHeight(20);
  // Empty texts keep glyphs out of the pixels compared below.
  box.AddItem(-1, {"", ""});
  box.AddItem(-1, {"", ""});
  box.SetGridLines(true);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QImage image(box.viewport()->size(), QImage::Format_RGB32);
  box.viewport()->render(&image);
  const QRect row = box.visualRect(box.model()->index(0, 0));
  // The first column covers x 0 to 79 and the second starts at 80, so 40 and 150 lie well inside
  // one each.
  EXPECT_EQ(image.pixelColor(40, row.center().y()), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(150, row.center().y()), QColor(0, 255, 255));
  // The grid: under every row, and between the columns but after the last.
  EXPECT_EQ(image.pixelColor(40, row.bottom()), QColor(128, 128, 128));
  // The line between the columns takes the last pixel of the first one's width of 80.
  EXPECT_EQ(image.pixelColor(79, row.center().y()), QColor(128, 128, 128));
  EXPECT_EQ(image.pixelColor(row.right(), row.center().y()), QColor(0, 255, 255));
}

}  // namespace
