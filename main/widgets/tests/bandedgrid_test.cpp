// The banded grid over a small table: bands span their visible columns in screen order and drop
// out when hidden, the table of the view follows moved and hidden columns and the groups, and a
// layout saved from a rearranged grid rearranges another one.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include "BandedGrid.h"
#include "GroupedGrid.h"

namespace {

// Checks that the exported table, the band visibility and saved layouts stay right after columns
// are moved, hidden, resized or grouped. SetUp fills a model of three rows, and Make builds a
// shown grid over it with two bands of two columns; a second call gives another grid to compare
// with. Table flattens a grid's visible table into one string per line, headers first. The tests
// name columns by model index, 0 to 3, wherever they stand on screen.
class BandedGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.setHorizontalHeaderLabels({"Nr.", "Name", "Netto", "Brutto"});
    for (const QStringList& row :
         {QStringList{"1", "Beta", "10,00", "11,90"}, QStringList{"2", "Alpha", "20,00", "23,80"},
          QStringList{"3", "Beta", "30,00", "35,70"}}) {
      QList<QStandardItem*> items;
      for (const QString& cell : row) items << new QStandardItem(cell);
      model_.appendRow(items);
    }
    grid_ = Make();
  }

  std::unique_ptr<TBandedGrid> Make() {
    auto grid = std::make_unique<TBandedGrid>();
    grid->resize(600, 300);
    grid->SetModel(&model_, {{"Nr", 40, true, false},
                             {"Name", 120, true, true},
                             {"Netto", 80, true, true},
                             {"Brutto", 80, true, true}});
    grid->SetBands({{"Kopf", {0, 1}}, {"Beträge", {2, 3}}});
    grid->show();
    return grid;
  }

  QStringList Table(const TBandedGrid& grid) const {
    QStringList headers;
    std::vector<QStringList> rows;
    grid.VisibleTable(headers, rows);
    QStringList out{headers.join(u'|')};
    for (const QStringList& r : rows) out << r.join(u'|');
    return out;
  }

  // Declared before grid_, so the grid is destroyed before the model it was given.
  QStandardItemModel model_;
  std::unique_ptr<TBandedGrid> grid_;
};

TEST_F(BandedGridTest, TheViewsTableFollowsMovedHiddenAndGroupedColumns) {
  EXPECT_EQ(Table(*grid_), QStringList({"Nr.|Name|Netto|Brutto", "1|Beta|10,00|11,90",
                                        "2|Alpha|20,00|23,80", "3|Beta|30,00|35,70"}));
  QHeaderView* header = grid_->View()->header();
  // moveSection takes screen positions. Brutto goes from place 3 to 1, giving the order 0, 3, 1,
  // 2; without Netto that leaves Nr., Brutto, Name.
  header->moveSection(header->visualIndex(3), 1);
  grid_->SetColumnHidden(2, true);
  EXPECT_EQ(Table(*grid_),
            QStringList({"Nr.|Brutto|Name", "1|11,90|Beta", "2|23,80|Alpha", "3|35,70|Beta"}));
  // Grouped by name the rows follow their groups, ascending.
  grid_->Grouping()->SetGrouping({1});
  // Alpha precedes Beta, so row 2 leads; the two Beta rows keep their model order, 1 before 3.
  EXPECT_EQ(Table(*grid_),
            QStringList({"Nr.|Brutto|Name", "2|23,80|Alpha", "1|11,90|Beta", "3|35,70|Beta"}));
  // The first top-level row is now the Alpha group, which stands for no single model row.
  EXPECT_EQ(grid_->SourceRow(grid_->View()->model()->index(0, 0)), -1) << "a group row";
}

TEST_F(BandedGridTest, ABandHidesItsColumnsAndAColumnHiddenByTheUserStaysHidden) {
  grid_->SetColumnHidden(3, true);
  // Band 1 holds columns 2 and 3, and 3 is already hidden on its own.
  grid_->SetBandVisible(1, false);
  EXPECT_TRUE(grid_->View()->isColumnHidden(2));
  EXPECT_TRUE(grid_->View()->isColumnHidden(3));
  grid_->SetBandVisible(1, true);
  EXPECT_FALSE(grid_->View()->isColumnHidden(2));
  EXPECT_TRUE(grid_->View()->isColumnHidden(3));
  // The layout keeps what the user chose, not what the band hid.
  grid_->SetBandVisible(1, false);
  // Netto is off screen too at this point, but only through its band, so Brutto alone may be
  // reported as not visible.
  for (const TGridColumnLayout& c : grid_->CurrentLayout().columns)
    EXPECT_EQ(c.visible, c.field != u"Brutto") << c.field.toStdString();
}

TEST_F(BandedGridTest, ALayoutSavedFromOneGridRearrangesAnother) {
  QHeaderView* header = grid_->View()->header();
  header->moveSection(header->visualIndex(2), 0);
  // resizeSection takes the model index, so this widens Name although the move has shifted it on
  // screen.
  header->resizeSection(1, 250);
  grid_->SetColumnHidden(3, true);
  grid_->Grouping()->SetGrouping({1});
  QTemporaryDir dir;
  const QString file = dir.filePath("grid.WRT");
  QString error;
  ASSERT_TRUE(grid_->SaveLayout(file, "Liste", &error)) << error.toStdString();

  std::unique_ptr<TBandedGrid> other = Make();
  EXPECT_EQ(other->LoadLayout(file, "Andere", &error), GridLayoutLoad::kMissing);
  ASSERT_EQ(other->LoadLayout(file, "Liste", &error), GridLayoutLoad::kLoaded);
  EXPECT_EQ(other->CurrentLayout(), grid_->CurrentLayout());
  // Equal layouts could still both be reported wrongly, so the view itself is checked as well.
  EXPECT_EQ(other->View()->header()->logicalIndex(0), 2);
  EXPECT_EQ(other->View()->header()->sectionSize(1), 250);
  EXPECT_TRUE(other->View()->isColumnHidden(3));
  EXPECT_EQ(other->Grouping()->Grouping(), std::vector<int>{1});
}

}  // namespace
