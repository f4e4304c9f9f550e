// The order overview window offscreen over the data module: the scope buttons, the memo of the
// row and of a group row, the hidden columns, and the layout kept in its file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QListWidget>
#include <QTreeView>

#include "DataModuleFixture.h"
#include "GroupedGrid.h"
#include "TableIds.h"
#include "VAccess.h"
#include "purchase/forms/OrderOverview.h"

namespace {

using purchase::TOverviewScope;

// Two orders with three positions in the same project and lot, laid out so that each wider scope
// adds exactly one row.
class OrderOverviewFormTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    auto heads = View("BKO_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableOrderHead, *heads));
    for (const char* number : {"B-1", "B-2"}) {
      heads->Clear();
      heads->SetFieldValue("BestellNr", std::string(number));
      // State 1 is what the memo later shows as "bestellt : JA".
      heads->SetFieldValue("BStatus", int64_t(1));
      heads->SetFieldValue("Name1", std::string("Holz Müller"));
      ASSERT_EQ(heads->Insert(), 0);
    }
    auto positions = View("BPO_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableOrderPosition, *positions));
    int counter = 0;
    // The counter is captured by reference and runs on over both orders, so the three positions
    // get 1, 2 and 3.
    auto add = [&](const char* order, const char* title, const char* pos) {
      positions->Clear();
      positions->SetFieldValue("SE", std::string("E"));
      positions->SetFieldValue("BestellNr", std::string(order));
      positions->SetFieldValue("Counter", int64_t(++counter));
      positions->SetFieldValue("KommNr", std::string("1000"));
      positions->SetFieldValue("LosNr", std::string("01"));
      // Title and position numbers are stored right-justified to 10 characters, while SetTarget
      // gets them as plain "1" and "12". The form must bridge that difference, or the position
      // scope would find nothing.
      positions->SetFieldValue("TitelNr", std::string(title));
      positions->SetFieldValue("PosNr", std::string(pos));
      positions->SetFieldValue("BuchArt", std::string("1"));
      positions->SetFieldValue("BMenge", 2.0);
      ASSERT_EQ(positions->Insert(), 0);
    };
    // Title 1 occurs in both orders and title 2 only in B-2. Position 12 thus gives B-1, title 1
    // gives B-1 and B-2, and lot 01 gives B-1, B-2, B-2.
    add("B-1", "         1", "        12");
    add("B-2", "         1", "        13");
    add("B-2", "         2", "        14");
  }

  // The form gets the fixture's data module, a callback that defines a view from the fixture's
  // schema, and Root() as the folder where its layout file ends up.
  TOrderOverviewServices Services() {
    return {&dm_,
            [this](const std::string& table, TBTRVTable& view) {
              ::DefineTable(Schema(table.c_str()), view);
            },
            Root()};
  }

  // Collects the order number in column 3 of every row without children, top to bottom. Group rows
  // are entered but not listed, so the result has one entry per position even in a grouped grid.
  static QStringList Orders(const TBesUeb_Form& form) {
    QStringList orders;
    auto* model = form.Grid()->model();
    // The walk calls itself, which a lambda held by auto could not do through its own name.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
      for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (model->hasChildren(index))
          walk(index);
        else
          orders << model->index(r, 3, parent).data().toString();
      }
    };
    // An empty index stands for the invisible root, the parent of the top rows.
    walk({});
    return orders;
  }
};

TEST_F(OrderOverviewFormTest, ScopesMemoAndHiddenColumns) {
  TBesUeb_Form form(Services());
  form.SetTarget(
      {QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("12")});
  ASSERT_TRUE(form.Prepare()) << AllMessages().toStdString();

  struct Case {
    TOverviewScope scope;
    QStringList orders;
  };
  for (const Case& c :
       {Case{TOverviewScope::Position, {"B-1"}}, Case{TOverviewScope::Title, {"B-1", "B-2"}},
        Case{TOverviewScope::Lot, {"B-1", "B-2", "B-2"}}}) {
    form.SetScope(c.scope);
    EXPECT_EQ(Orders(form), c.orders) << int(c.scope);
  }

  // No row has been made current yet, so there is nothing to describe.
  EXPECT_EQ(form.Memo(), QStringLiteral("Keine Infos"));
  form.Grid()->setCurrentIndex(form.Grid()->model()->index(0, 0));
  EXPECT_TRUE(form.Memo().startsWith(QStringLiteral("BestellNr : B-1\nbestellt : JA")));
  // Texts as the order windows' record views wrote them, umlauts included.
  EXPECT_TRUE(form.Memo().endsWith(QStringLiteral("Lieferant:\nHolz Müller")))
      << form.Memo().toStdString();

  // Grouped by order number: a group row leaves "Keine Infos".
  form.GroupPanel()->GroupBy(3);
  // The index is fetched again after grouping, since row 0 is now a group row and no longer a
  // position.
  const QModelIndex group = form.Grid()->model()->index(0, 0);
  ASSERT_TRUE(form.Grouping()->IsGroup(group));
  form.Grid()->setCurrentIndex(group);
  EXPECT_EQ(form.Memo(), QStringLiteral("Keine Infos"));

  // The shown columns, every other field hidden; the column editor shows one.
  EXPECT_FALSE(form.Grid()->isColumnHidden(5));
  EXPECT_TRUE(form.Grid()->isColumnHidden(10));
  // The item numbers of the column editor match the column numbers of the grid, so item 10
  // controls column 10.
  form.ColumnEditor()->item(10)->setCheckState(Qt::Checked);
  EXPECT_FALSE(form.Grid()->isColumnHidden(10));
}

TEST_F(OrderOverviewFormTest, LayoutKeptInItsFile) {
  {
    // The first form lives in its own block, so it is closed and destroyed before the second one
    // reads the layout.
    TBesUeb_Form form(Services());
    form.SetTarget(
        {QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("12")});
    ASSERT_TRUE(form.Prepare());
    // The column is hidden in the grid itself, not through the column editor, and the editor of
    // the second form must still show it unchecked.
    form.Grid()->setColumnHidden(9, true);
    form.GroupPanel()->GroupBy(4);
    form.done(QDialog::Accepted);
  }
  ASSERT_TRUE(QFile::exists(Root() + QStringLiteral("Bestelluebersicht.wbu")));
  TBesUeb_Form form(Services());
  form.SetTarget(
      {QStringLiteral("1000"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("12")});
  ASSERT_TRUE(form.Prepare());
  EXPECT_TRUE(form.Grid()->isColumnHidden(9));
  EXPECT_EQ(form.ColumnEditor()->item(9)->checkState(), Qt::Unchecked);
  EXPECT_EQ(form.Grouping()->Grouping(), std::vector<int>{4});
}

}  // namespace
