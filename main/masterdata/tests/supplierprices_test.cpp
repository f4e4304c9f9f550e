// The supplier-price list without a window, on real LIP and MAT files: the page of 500 rows and
// the paging of mode 1, the searches, Init in both modes, the price rules of the cells, the
// calculated purchase price of a take-over, saving a row with its questions, the conversion by the
// euro rate, the assignments, inserting and the two-stage delete, and the refused duplicate pair.
#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>
#include <deque>
#include <optional>

#include "btrieve_api.h"
#include "masterdata/core/SupplierPriceList.h"
#include "masterdata/tests/SupplierPricesFixture.h"

namespace {

using masterdata::SupplierPriceList;
using masterdata::TLiefPreisFirm;
using masterdata::TLiefPreisInit;
using masterdata_test::Material;
using masterdata_test::Price;
using masterdata_test::StoredPrice;
using L = SupplierPriceList;

// The list gets this date through its Today hook, which makes the change dates predictable.
// kTodayText is the same day as the list writes it; change both together.
const QDate kToday(2026, 3, 5);
const QString kTodayText = QStringLiteral("05.03.2026");

// Records the questions and messages; questions take the queued answers, No when none is left.
class FakeQuestions : public masterdata::SupplierPriceQuestions {
 public:
  // Questions are kept with "?" in front and warnings with "!", in one list, so a test can check
  // both the kind and the order of what was shown.
  bool Ask(const QString& text) override {
    shown << QStringLiteral("?") + text;
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void Warn(const QString& text) override { shown << QStringLiteral("!") + text; }

  QStringList shown;
  std::deque<bool> answers;
};

// Filled up with zeros to four digits, so that text order is number order: A0099 comes before
// A0100.
QString Article(int n) {
  return QStringLiteral("A%1").arg(n, 4, 10, QLatin1Char('0'));
}
// Order numbers run the other way than the articles, so that key 2 orders the rows otherwise.
QString Order(int n) {
  // Article 0 has B0999 and article 300 has B0699. The numbers stay in reverse order as long as n
  // is at most 999.
  return QStringLiteral("B%1").arg(999 - n, 4, 10, QLatin1Char('0'));
}

class SupplierPriceListTest : public masterdata_test::SupplierPricesTest {
 protected:
  // Makes a new list and runs Init. The list of the previous call is destroyed, so a reference to
  // it must not be used any more. Values in firm_ and queued answers have to be set before the
  // call that needs them. `read` receives what Init answers.
  SupplierPriceList& List(const TLiefPreisInit& init, int* read = nullptr) {
    list_ = std::make_unique<SupplierPriceList>(*lip_, *mat_, firm_, questions_);
    // Set before Init, so that no date can come from the real clock.
    list_->Today = [] { return kToday; };
    const int r = list_->Init(init);
    if (read) *read = r;
    return *list_;
  }
  // Mode 0 shows the suppliers of one article. Name and price unit come from the caller and are
  // written into rows assigned later.
  static TLiefPreisInit ForArticle(const QString& article, bool editable) {
    TLiefPreisInit init;
    init.mode = 0;
    init.editable = editable;
    init.articleNo = article;
    init.articleName = QStringLiteral("Kupferrohr 15 mm");
    init.priceUnitText = QStringLiteral("100");
    return init;
  }
  // Mode 1 shows the articles of one supplier, whose number and name go into rows assigned later.
  static TLiefPreisInit ForSupplier(const QString& supplier, bool editable) {
    TLiefPreisInit init;
    init.mode = 1;
    init.editable = editable;
    init.supplierNo = supplier;
    init.supplierName = QStringLiteral("Sanitär-Großhandel Süd");
    return init;
  }
  // Supplier 70001 with `count` articles, between one article of 70000 and one of 70002.
  void AddSupplierArticles(int count) {
    // The two neighbours make it visible when reading or paging runs over the supplier's end in
    // either direction.
    AddPrice({QStringLiteral("A0001"), QStringLiteral("70000"), QStringLiteral("X")});
    AddPrice({QStringLiteral("A0001"), QStringLiteral("70002"), QStringLiteral("X")});
    for (int n = 0; n < count; ++n)
      AddPrice({Article(n), QStringLiteral("70001"), Order(n), 10.0 + n, 0, 0, 10.0 + n});
  }
  // Both rows are included: 0 to 3 gives four texts, with an empty one for an empty row.
  QStringList Column(int column, int from, int to) const {
    QStringList texts;
    for (int row = from; row <= to; ++row) texts << list_->CellText(row, column);
    return texts;
  }

  // The list is given both of these, so they stand above it and outlive it.
  TLiefPreisFirm firm_;
  FakeQuestions questions_;
  std::unique_ptr<SupplierPriceList> list_;
};

TEST_F(SupplierPriceListTest, Mode1PagesOf500RowsOverlapByOneRowEachWay) {
  AddSupplierArticles(600);
  // Init can answer -1 or 0 here or a number of rows; -2 shows that nothing was written.
  int read = -2;
  L& list = List(ForSupplier(QStringLiteral("70001"), true), &read);
  EXPECT_EQ(read, 0);  // the editing mode reads when shown
  EXPECT_TRUE(list.Row(0).Empty());
  list.Show();
  EXPECT_EQ(list.RowsRead(), 500);
  EXPECT_EQ(list.Row(0).articleNo, Article(0));
  EXPECT_EQ(list.Row(499).articleNo, Article(499));

  // The cursor stands in the middle of the page so that the jump to row 0 shows. The column is
  // kept.
  list.SetCursor(300, L::kDiscount1);
  ASSERT_TRUE(list.NextPage());
  // The second page starts with article 499 once more and runs to 599, which makes 101 rows.
  EXPECT_EQ(list.RowsRead(), 101);
  EXPECT_EQ(list.Row(0).articleNo, Article(499));  // the old last row
  EXPECT_EQ(list.Row(100).articleNo, Article(599));
  EXPECT_TRUE(list.Row(101).Empty());
  EXPECT_EQ(list.CursorRow(), 0);
  EXPECT_EQ(list.CursorColumn(), L::kDiscount1);
  // A page of fewer than 500 rows has no next one.
  EXPECT_FALSE(list.NextPage());
  EXPECT_EQ(list.Row(0).articleNo, Article(499));

  ASSERT_TRUE(list.PreviousPage());
  EXPECT_EQ(list.RowsRead(), 500);
  EXPECT_EQ(list.Row(499).articleNo, Article(499));  // ends with the old first row
  EXPECT_EQ(list.Row(0).articleNo, Article(0));
  // Before the first row lies another supplier.
  EXPECT_FALSE(list.PreviousPage());

  // From a page that does not reach back 500 rows, the previous page is the first one.
  list.SearchArticle(Article(100));
  ASSERT_EQ(list.Row(0).articleNo, Article(100));
  ASSERT_TRUE(list.PreviousPage());
  EXPECT_EQ(list.Row(0).articleNo, Article(0));
  EXPECT_EQ(list.Row(499).articleNo, Article(499));
  // 600 articles and the two neighbours: paging has written nothing.
  EXPECT_EQ(Stored().size(), 602u);
}

TEST_F(SupplierPriceListTest, Mode0ReadsOnePageAndDoesNotPage) {
  // Ten suppliers more than a page holds. In mode 0 they stay out of reach, since neither
  // direction pages.
  for (int n = 0; n < 510; ++n)
    AddPrice({QStringLiteral("4711"), QString::number(70000 + n), {}, 1, 0, 0, 1});
  AddPrice({QStringLiteral("4712"), QStringLiteral("70000")});
  L& list = List(ForArticle(QStringLiteral("4711"), true));
  list.Show();
  EXPECT_EQ(list.RowsRead(), 500);
  EXPECT_EQ(list.Row(0).supplierNo, QStringLiteral("70000"));
  EXPECT_FALSE(list.NextPage());
  EXPECT_FALSE(list.PreviousPage());
  EXPECT_EQ(list.Row(0).supplierNo, QStringLiteral("70000"));
}

TEST_F(SupplierPriceListTest, SearchesByArticleAndOrderNumber) {
  AddSupplierArticles(600);
  // The search text may be just the beginning: "A025" finds A0250. Key 1 keeps the articles in
  // order, key 2 the order numbers. A miss in either search goes back to key 1 and the first page.
  const struct {
    bool byOrder;
    QString text;
    QString firstArticle;
    int key;
    int column;
  } cases[] = {
      {false, Article(250), Article(250), 1, L::kNumber},
      {false, QStringLiteral("A025"), Article(250), 1, L::kNumber},
      // Past the supplier's last article: a miss reads the first page.
      {false, QStringLiteral("Z"), Article(0), 1, L::kNumber},
      {true, Order(300), Article(300), 2, L::kOrderNo},
      // The lowest order number belongs to the last article.
      {true, QStringLiteral("B"), Article(599), 2, L::kOrderNo},
      {true, QStringLiteral("Z"), Article(0), 1, L::kNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // A fresh list for each case, since a search changes the key in use and the next one would
    // start from there.
    L& list = List(ForSupplier(QStringLiteral("70001"), true));
    list.Show();
    // Away from row 0, so that the move to the found row can be seen.
    list.SetCursor(7, L::kNumber);
    c.byOrder ? list.SearchOrderNumber(c.text) : list.SearchArticle(c.text);
    EXPECT_EQ(list.Row(0).articleNo, c.firstArticle);
    EXPECT_EQ(list.KeyInUse(), c.key);
    EXPECT_EQ(list.CursorRow(), 0);
    // The cursor goes to the column searched in, even after a miss on the order number that fell
    // back to key 1.
    EXPECT_EQ(list.CursorColumn(), c.byOrder ? L::kOrderNo : L::kNumber);
  }
  // Paging on the order-number key goes on in that key's order.
  L& list = List(ForSupplier(QStringLiteral("70001"), true));
  list.Show();
  list.SearchOrderNumber(QStringLiteral("B"));
  ASSERT_EQ(list.RowsRead(), 500);
  // In the order of key 2 the page runs from article 599 down to 100. The next one repeats 100 and
  // ends with article 0 in row 100, again 101 rows.
  const QString last = list.Row(499).articleNo;
  ASSERT_TRUE(list.NextPage());
  EXPECT_EQ(list.Row(0).articleNo, last);
  EXPECT_EQ(list.Row(100).articleNo, Article(0));
}

TEST_F(SupplierPriceListTest, InitAnswersByModeAndRows) {
  // Article 3 ends up with four suppliers, 70001 to 70003 and 70009, and article 1 with two.
  // Supplier 70003 has a single row, the case in which a choice is made at once.
  for (int n = 0; n < 3; ++n)
    AddPrice({QStringLiteral("3"), QString::number(70001 + n), {}, 5, 0, 0, 5});
  AddPrice({QStringLiteral("1"), QStringLiteral("70004"), QStringLiteral("R-1"), 8, 0, 0, 8,
            QStringLiteral("Großhandel Süd")});
  for (const char* article : {"3", "1"})
    AddPrice({QLatin1String(article), QStringLiteral("70009"), {}, 5, 0, 0, 5});
  // A number stored with a blank after it still belongs to the list.
  AddPrice({QStringLiteral("7"), QStringLiteral("70005 "), {}, 5, 0, 0, 5});
  // In the choosing mode Init answers -1 without rows and otherwise their number, and a single row
  // is chosen right away. In the editing mode the answer is 0 whether there are rows or not,
  // because they are read by Show.
  const struct {
    TLiefPreisInit init;
    int answer;
    bool chosen;
    int rowsAfterShow;
  } cases[] = {
      {ForArticle(QStringLiteral("0"), false), -1, false, 0},
      {ForArticle(QStringLiteral("1"), false), 2, false, 2},
      {ForArticle(QStringLiteral("3"), false), 4, false, 4},
      {ForSupplier(QStringLiteral("70003"), false), 1, true, 1},
      {ForSupplier(QStringLiteral("79999"), false), -1, false, 0},
      {ForSupplier(QStringLiteral("70005"), false), 1, true, 1},
      {ForArticle(QStringLiteral("3"), true), 0, false, 4},
      {ForSupplier(QStringLiteral("79999"), true), 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.init.articleNo.toStdString() + "/" + c.init.supplierNo.toStdString());
    int read = -2;
    L& list = List(c.init, &read);
    EXPECT_EQ(read, c.answer);
    EXPECT_EQ(list.Result().Chosen(), c.chosen);
    // After the choosing mode has read its rows in Init, Show must not change their number.
    list.Show();
    EXPECT_EQ(list.RowsRead(), c.rowsAfterShow);
  }
  // The single row of the choosing mode is taken over at once, every field of it.
  L& list = List(ForSupplier(QStringLiteral("70004"), false));
  EXPECT_EQ(list.Result().articleNo, QStringLiteral("1"));
  EXPECT_EQ(list.Result().supplierNo, QStringLiteral("70004"));
  EXPECT_EQ(list.Result().supplierName, QStringLiteral("Großhandel Süd"));
  EXPECT_EQ(list.Result().orderNumber, QStringLiteral("R-1"));
  EXPECT_EQ(list.Result().purchasePrice, 8);
  list.ClearChoice();
  EXPECT_FALSE(list.Result().Chosen());
  // Modes other than 0 and 1 are refused with an exception; mode 2 stands for them here.
  EXPECT_THROW(List(TLiefPreisInit{nullptr, 2}), std::invalid_argument);
}

TEST_F(SupplierPriceListTest, PriceCellsLeftRunTheirRules) {
  // The purchase price is the list price less both discounts, one after the other: 100 less 20 %
  // is 80, less 10 % is 72, and 72 leads back to 100. If both prices are there and no discount,
  // discount 1 is derived: 80 of 100 gives 20.
  const struct {
    const char* name;
    double vk, rab1, rab2, ek;  // the row as read
    int column;
    QString text;
    // The edge cases: discount 2 does not count while discount 1 is 0, so 50 stays 50. With a
    // discount of 100 the way back would divide by zero, so the list price stays 0 and a typed
    // purchase price of 40 stands. A list price of 0 takes the purchase price to 0 and keeps the
    // discount.
    double wantVk, wantRab1, wantRab2, wantEk;
  } cases[] = {
      {"list price gives the purchase price", 0, 20, 10, 0, L::kListPrice, "100", 100, 20, 10, 72},
      {"purchase price gives the list price", 0, 20, 10, 0, L::kPurchasePrice, "72", 100, 20, 10,
       72},
      {"list price derives discount 1", 0, 0, 0, 80, L::kListPrice, "100", 100, 20, 0, 80},
      {"purchase price derives discount 1", 100, 0, 0, 0, L::kPurchasePrice, "75,5", 100, 24.5, 0,
       75.5},
      {"discount 2 without discount 1", 50, 0, 0, 0, L::kDiscount2, "10", 50, 0, 10, 50},
      {"discount 1 of 100", 50, 0, 0, 50, L::kDiscount1, "100", 50, 100, 0, 0},
      {"discount 2 of 100 backwards", 0, 5, 0, 0, L::kDiscount2, "100", 0, 5, 100, 0},
      {"purchase price with discount 2 of 100", 0, 5, 100, 0, L::kPurchasePrice, "40", 0, 5, 100,
       40},
      {"list price of 0", 80, 20, 0, 64, L::kListPrice, "0", 0, 20, 0, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own article, so its page holds exactly the one row under test.
    const QString article = QString::number(++n);
    AddPrice({article, QStringLiteral("70001"), {}, c.vk, c.rab1, c.rab2, c.ek});
    L& list = List(ForArticle(article, true));
    list.Show();
    // Editing has to begin before a cell is left, as it does in the grid.
    list.BeginEditRow(0);
    ASSERT_TRUE(list.CellLeft(0, c.column, c.text));
    const masterdata::TLiefPreisRow& r = list.Row(0);
    EXPECT_NEAR(r.listPrice, c.wantVk, 1e-9);
    EXPECT_NEAR(r.discount1, c.wantRab1, 1e-9);
    EXPECT_NEAR(r.discount2, c.wantRab2, 1e-9);
    EXPECT_NEAR(r.purchasePrice, c.wantEk, 1e-9);
    // The change date is set when the cell is left, before anything is saved.
    EXPECT_EQ(r.changeDate, kTodayText);
  }
}

TEST_F(SupplierPriceListTest, CellsLeftUnchangedOrWithoutANumberChangeNothing) {
  AddPrice({QStringLiteral("1"), QStringLiteral("70001"), {}, 100, 20, 10, 72});
  L& list = List(ForArticle(QStringLiteral("1"), true));
  list.Show();
  list.BeginEditRow(0);
  // The text is compared as a number: "72,00" is the 72 already there, so the cell is accepted
  // without a change date.
  EXPECT_TRUE(list.CellLeft(0, L::kPurchasePrice, QStringLiteral("72,00")));
  EXPECT_TRUE(list.Row(0).changeDate.isEmpty());
  // Text that is no number makes CellLeft answer false. The warning repeats it, and the row keeps
  // its old price.
  EXPECT_FALSE(list.CellLeft(0, L::kListPrice, QStringLiteral("zwölf")));
  EXPECT_EQ(questions_.shown, QStringList{QStringLiteral("!\"zwölf\" ist keine gültige Zahl.")});
  EXPECT_EQ(list.Row(0).listPrice, 100);
  EXPECT_TRUE(list.Row(0).changeDate.isEmpty());
  // Texts are cut to the row's widths.
  EXPECT_TRUE(list.CellLeft(0, L::kGoodsGroup, QStringLiteral("ABCDE")));
  EXPECT_EQ(list.Row(0).mainGoodsGroup, QStringLiteral("ABC"));
}

TEST_F(SupplierPriceListTest, TakeOverComputesTheCalculatedPurchasePrice) {
  // The calling position's view with its own copper quote.
  VAccessTestDir callerDir({R"(
table Position_Test
file POSITION.DAT
field KommNr     lstring 0  11
field KupferWert real48  11 6
key 0 KommNr: KommNr
)"});
  callerDir.CreateDataFile("Position_Test");
  TVAccess caller("VA_Position");
  caller.SetDdfPath(callerDir.Path());
  caller.SetTableName("Position_Test");
  ASSERT_EQ(caller.Open(), 0);
  caller.Clear();
  // The quote stands in the record buffer alone and is not inserted. The list has to take it from
  // the access as the caller left it, without reading the record again.
  caller.SetFieldValue("KupferWert", 550.0);

  // The surcharges add up on the purchase price: factors 1.1 and 1.2 give 10 + 1 + 2 = 13, not
  // 13.2, and a factor of 0 does not count. The overhead comes on top of the sum: 13 and 10 % are
  // 14.30.
  const struct {
    const char* name;
    Material material;
    double ek;
    // Copper adds the difference between quote and base. At 350 over 150 it adds 0.04 to 10; at
    // the caller's 550 the difference is 400 instead of 200 and adds 0.08. It is left out unless
    // copperIncluded is set as well.
    bool copper, copperIncluded, perPriceUnit, fromCaller;
    // With perPriceUnit the prices are divided by the material's unit: 1000 for 100 pieces gives
    // 10, and 2500 gives 25. The copper is added after that, 10.04 and not 1000.04 divided.
    double calculated, sales;
  } cases[] = {
      {"factors 1.1 and 1.2",
       {.verkauf = 25, .factors = {1.1, 1.2, 0, 0}},
       10,
       false,
       false,
       false,
       false,
       13.00,
       25},
      {"with overhead",
       {.verkauf = 25, .factors = {1.1, 1.2, 0, 0}, .overhead = 10},
       10,
       false,
       false,
       false,
       false,
       14.30,
       25},
      {"per price unit",
       {.verkauf = 2500, .priceUnit = 100},
       1000,
       false,
       false,
       true,
       false,
       10.00,
       25},
      {"copper at the firm's quote",
       {.verkauf = 25, .copperWeight = 2, .copperBase = 150, .copperUnit = 100},
       10,
       true,
       true,
       false,
       false,
       10.04,
       25},
      {"copper not included",
       {.verkauf = 25, .copperWeight = 2, .copperBase = 150, .copperUnit = 100},
       10,
       true,
       false,
       false,
       false,
       10.00,
       25},
      {"copper at the caller's quote",
       {.verkauf = 25, .copperWeight = 2, .copperBase = 150, .copperUnit = 100},
       10,
       true,
       true,
       false,
       true,
       10.08,
       25},
      {"copper per price unit",
       {.verkauf = 2503, .priceUnit = 100, .copperWeight = 2, .copperBase = 150, .copperUnit = 100},
       1000,
       true,
       true,
       true,
       false,
       10.04,
       25.03},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString article = QString::number(++n);
    // The table is const, so the number goes into a copy.
    Material material = c.material;
    material.number = article;
    AddMaterial(material);
    AddPrice({article, QStringLiteral("70001"), QStringLiteral("B-7"), 0, 0, 0, c.ek});
    firm_.mitCU = c.copper;
    firm_.Kupferinkl = c.copperIncluded;
    firm_.Mit_PreisEinh = c.perPriceUnit;
    firm_.DEL1 = 350;
    // The choosing mode with one row takes it over within Init, so the computed prices are ready
    // without a further call.
    TLiefPreisInit init = ForArticle(article, false);
    if (c.fromCaller) init.callerTable = &caller;
    L& list = List(init);
    ASSERT_TRUE(list.Result().Chosen());
    EXPECT_NEAR(list.Result().calculatedPurchasePrice, c.calculated, 1e-9);
    EXPECT_NEAR(list.Result().salesPricePerUnit, c.sales, 1e-9);
    // The purchase price itself comes back as stored: 1000 stays 1000 even where the calculated
    // price is 10.
    EXPECT_EQ(list.Result().purchasePrice, c.ek);
  }
  // An article that is not in the catalogue gives its row without computed prices.
  AddPrice({QStringLiteral("999"), QStringLiteral("70001"), {}, 0, 0, 0, 10});
  // Without a material there are no factors and no copper to work with. The choice still stands,
  // with 0 in both computed prices.
  L& list = List(ForArticle(QStringLiteral("999"), false));
  EXPECT_EQ(list.Result().supplierNo, QStringLiteral("70001"));
  EXPECT_EQ(list.Result().calculatedPurchasePrice, 0);
  EXPECT_EQ(list.Result().salesPricePerUnit, 0);
}

TEST_F(SupplierPriceListTest, ANewRowIsSavedOnlyAfterAnAssignmentAndItsQuestion) {
  AddPrice({QStringLiteral("4711"), QStringLiteral("70001"), {}, 10, 0, 0, 10});
  const masterdata::TSupplierChoice supplier{QStringLiteral("70005"), QStringLiteral("Firma"),
                                             QStringLiteral("Elektro-Großhandel Nord")};
  // One supplier is stored, so row 1 is the first empty row. `stored` is the number of records
  // after the row has been left.
  const struct {
    const char* name;
    bool assign;
    std::optional<bool> answer;  // nothing: no question is asked
    size_t stored;
  } cases[] = {
      {"dropped without numbers", false, std::nullopt, 1},
      {"the first page again after No", true, false, 1},
      {"inserted after Yes", true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.shown.clear();
    // The answer is queued only where a question is expected. The case without numbers has to end
    // without one.
    if (c.answer) questions_.answers = {*c.answer};
    L& list = List(ForArticle(QStringLiteral("4711"), true));
    list.Show();
    list.MarkNewAssignment(1);  // "Neue Zuweisung" on the empty row
    if (c.assign) list.KreZuweisen(1, supplier);
    // Leaving the row decides what becomes of it. Without an assigned number it is dropped
    // silently, after No the page is read again, and after Yes the record is inserted.
    list.LeaveRow(1);
    EXPECT_EQ(questions_.shown,
              c.answer ? QStringList{QStringLiteral("?") + L::kAskNew} : QStringList());
    EXPECT_FALSE(list.RowChanged());
    EXPECT_EQ(Stored().size(), c.stored);
    // The row is filled only if the record was stored; in the other two cases nothing of the
    // assignment may stay on the page.
    EXPECT_EQ(list.Row(1).Empty(), c.stored == 1);
  }
  // The new supplier 70005 follows 70001 in the order of Stored, so it is the last one.
  const StoredPrice added = Stored().back();
  EXPECT_EQ(added.article, QStringLiteral("4711"));
  EXPECT_EQ(added.supplier, QStringLiteral("70005"));
  EXPECT_EQ(added.name, QStringLiteral("Elektro-Großhandel Nord"));
  // Typing into a row the file does not hold does not mark it.
  questions_.shown.clear();
  L& list = List(ForArticle(QStringLiteral("4711"), true));
  list.Show();
  // Row 5 is empty and no assignment was started for it. The typed number therefore does not make
  // it a new row, and leaving it neither asks nor stores.
  list.BeginEditRow(5);
  list.CellLeft(5, L::kNumber, QStringLiteral("70006"));
  list.LeaveRow(5);
  EXPECT_TRUE(questions_.shown.isEmpty());
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(SupplierPriceListTest, AnExistingRowIsUpdatedAfterItsQuestionOrReadAgain) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    // Each round has its own article, so the record of the first round cannot spoil the second.
    const QString article = yes ? QStringLiteral("B") : QStringLiteral("A");
    AddPrice({article, QStringLiteral("70001"), QStringLiteral("B1"), 100, 0, 0, 100});
    questions_.shown.clear();
    questions_.answers = {yes};
    L& list = List(ForArticle(article, true));
    list.Show();
    list.BeginEditRow(0);
    // Beginning to edit is enough to mark the row as changed, even before a cell is left. It is
    // not new, which is why the other question is asked.
    EXPECT_TRUE(list.RowChanged());
    EXPECT_FALSE(list.RowNew());
    list.CellLeft(0, L::kDiscount1, QStringLiteral("25"));
    list.LeaveRow(0);
    EXPECT_EQ(questions_.shown, QStringList{QStringLiteral("?") + L::kAskChange});
    StoredPrice stored;
    // Both rounds' records are in the file by the second one, so the right one is picked by its
    // article.
    for (const StoredPrice& p : Stored())
      if (p.article == article) stored = p;
    // After Yes the purchase price follows the discount: 100 less 25 % is 75. After No the record
    // keeps its old values and has no change date.
    EXPECT_EQ(stored.rab1, yes ? 25 : 0);
    EXPECT_EQ(stored.ek, yes ? 75 : 100);
    EXPECT_EQ(stored.changeDate, yes ? kTodayText : QString());
    // The fields the dialog does not write are kept.
    file_->SetFieldValue("P_Konto", article.toStdString());
    file_->SetFieldValue("LifNr", std::string("70001"));
    ASSERT_EQ(file_->GetEqual(), 0);
    EXPECT_EQ(file_->FieldText("Bem"), "Rahmenvertrag");
    EXPECT_EQ(controll::NumberOf(*file_, "Staffel1"), 1.25);
    // No: the page shows the file again.
    EXPECT_EQ(list.Row(0).discount1, yes ? 25 : 0);
  }
}

TEST_F(SupplierPriceListTest, ConversionStoresUnchangedPricesAsTheyWere) {
  // Prices whose converted values do not convert back to the same bytes.
  const double vk = 123.47, ek = 98.77;
  AddPrice({QStringLiteral("4711"), QStringLiteral("70001"), {}, vk, 20, 0, ek});
  AddMaterial({.number = QStringLiteral("4712"), .einkauf = 33.33, .verkauf = 44.44});
  // mat_ stands on the material just added; its position is what MatZuweisen needs further down.
  const uint32_t material = mat_->Position();
  // Takes the six stored bytes of a price out of the record buffer. Comparing numbers with a
  // tolerance would hide the small change that dividing and multiplying by the rate leaves behind.
  const auto bytes = [this](int offset) {
    return std::string(reinterpret_cast<const char*>(file_->RecordBuffer()) + offset, 6);
  };
  Stored();
  // There is one price in the file so far, so the first record is the one whose bytes are kept.
  file_->GetFirst();
  const std::string vkBytes = bytes(238), ekBytes = bytes(256);

  firm_.EuroKurs = 0;  // not set: the default rate
  TLiefPreisInit init = ForArticle(QStringLiteral("4711"), true);
  init.convert = true;
  questions_.answers = {true};
  {
    L& list = List(init);
    list.Show();
    EXPECT_DOUBLE_EQ(list.EuroRate(), 1.95583);
    EXPECT_NEAR(list.Row(0).listPrice, vk / 1.95583, 1e-9);
    list.BeginEditRow(0);
    // The typed text equals the value shown, so no price changes, but the row is marked and will
    // be written.
    list.CellLeft(0, L::kDiscount2, QStringLiteral("0,00"));  // as shown
    list.LeaveRow(0);
    // The question shows that the row really went through saving. Equal bytes would mean nothing
    // if it had been skipped.
    ASSERT_EQ(questions_.shown.size(), 1);
  }
  file_->GetFirst();
  EXPECT_EQ(bytes(238), vkBytes);
  EXPECT_EQ(bytes(256), ekBytes);

  // A changed price is stored multiplied by the rate.
  questions_.answers = {true};
  {
    L& list = List(init);
    list.Show();
    list.BeginEditRow(0);
    // The row has a discount of 20: 100 in euro gives a purchase price of 80. Multiplied by
    // 1.95583 the file gets 195.583 and 156.4664.
    list.CellLeft(0, L::kListPrice, QStringLiteral("100"));
    list.LeaveRow(0);
  }
  EXPECT_NEAR(Stored()[0].vk, 195.583, 1e-6);
  EXPECT_NEAR(Stored()[0].ek, 156.4664, 1e-6);

  // Mode 1: a material taken over unchanged keeps the catalogue's prices.
  TLiefPreisInit bySupplier = ForSupplier(QStringLiteral("70001"), true);
  bySupplier.convert = true;
  questions_.answers = {true};
  {
    L& list = List(bySupplier);
    list.Show();
    // The supplier has one article, so row 1 is the first empty one.
    list.MarkNewAssignment(1);
    ASSERT_TRUE(list.MatZuweisen(1, material));
    // The row shows the catalogue price divided by the rate, although the file is to get the
    // original.
    EXPECT_NEAR(list.Row(1).purchasePrice, 33.33 / 1.95583, 1e-9);
    list.LeaveRow(1);
  }
  ASSERT_EQ(Stored().size(), 2u);
  // Compared with what the material's record gives back rather than with 44.44, since the stored
  // number may differ from the literal in its last digits. A price converted there and back would
  // fail this.
  EXPECT_EQ(Stored()[1].vk, controll::NumberOf(*mat_, "Verkauf"));
  EXPECT_EQ(Stored()[1].ek, controll::NumberOf(*mat_, "Einkauf"));

  // The choosing mode converts nothing.
  init.editable = false;
  // The price changed above comes back as the 195.583 in the file, although the conversion is
  // still switched on in init.
  L& list = List(init);
  EXPECT_EQ(list.Result().listPrice, Stored()[0].vk);
}

TEST_F(SupplierPriceListTest, ATakeOverUnderTheConversionHandsBackTheFilesCurrency) {
  // DM data shown in euro at a rate of 2: the caller stores what it takes over in its DM record.
  AddPrice({QStringLiteral("4711"), QStringLiteral("70001"), {}, 200, 20, 0, 160});
  AddMaterial({.number = QStringLiteral("4711"), .verkauf = 300, .factors = {1.5, 0, 0, 0}});
  firm_.EuroKurs = 2;
  TLiefPreisInit init = ForArticle(QStringLiteral("4711"), true);
  init.convert = true;
  L& list = List(init);
  list.Show();
  // 200 in the file are shown as 100 at the rate of 2.
  ASSERT_EQ(list.Row(0).listPrice, 100);
  // Takes row 0 over as the result, here from the editing mode. Row and result are in different
  // currencies from now on: the row keeps the shown values.
  list.SetInterface(0);
  EXPECT_EQ(list.Result().listPrice, 200);
  EXPECT_EQ(list.Result().purchasePrice, 160);
  EXPECT_EQ(list.Result().calculatedPurchasePrice, 240);  // 160 x 1.5
  EXPECT_EQ(list.Result().salesPricePerUnit, 300);

  // A price typed in the shown currency comes back converted, as the row would be stored.
  list.BeginEditRow(0);
  // 150 less 20 % is 120 on the page. At the rate of 2 the result is 300 and 240, though the row
  // has not been saved.
  list.CellLeft(0, L::kListPrice, QStringLiteral("150"));
  list.SetInterface(0);
  EXPECT_EQ(list.Result().listPrice, 300);
  EXPECT_EQ(list.Result().purchasePrice, 240);
}

TEST_F(SupplierPriceListTest, AssignmentsFillTheRow) {
  // The setting chooses which of the supplier's two names is taken: 1 the first, 2 the second, and
  // 0 the second as well.
  const struct {
    int anschrift;
    QString name;
  } namings[] = {{1, QStringLiteral("Firma")},
                 {2, QStringLiteral("Elektro Nord GmbH")},
                 {0, QStringLiteral("Elektro Nord GmbH")}};
  for (const auto& c : namings) {
    SCOPED_TRACE(c.anschrift);
    firm_.Anschrift_1_2 = c.anschrift;
    L& list = List(ForArticle(QStringLiteral("4711"), true));
    list.Show();
    // The article has no price records, so row 0 is empty and becomes a new row. What the supplier
    // does not supply comes from Init: the article's number and name and the price unit 100.
    list.KreZuweisen(
        0, {QStringLiteral("70007"), QStringLiteral("Firma"), QStringLiteral("Elektro Nord GmbH")});
    const masterdata::TLiefPreisRow& r = list.Row(0);
    EXPECT_EQ(r.supplierNo, QStringLiteral("70007"));
    EXPECT_EQ(r.supplierName, c.name);
    EXPECT_EQ(r.articleNo, QStringLiteral("4711"));
    EXPECT_EQ(r.description, QStringLiteral("Kupferrohr 15 mm"));
    EXPECT_EQ(r.priceUnit, 100);
    EXPECT_TRUE(list.RowChanged());
    EXPECT_TRUE(list.RowNew());
  }

  // The group texts are longer than the row's fields on purpose: of "ELT12" three characters
  // remain, of "R01234" five.
  const uint32_t position = AddMaterial({.number = QStringLiteral("0815"),
                                         .einkauf = 7.5,
                                         .verkauf = 10,
                                         .rabatt1 = 25,
                                         .rabatt2 = 0,
                                         .priceUnit = 1,
                                         .name = QStringLiteral("Abzweigdose AP"),
                                         .goodsGroup = QStringLiteral("ELT12"),
                                         .discountGroup = QStringLiteral("R01234")});
  L& list = List(ForSupplier(QStringLiteral("70001"), true));
  list.Show();
  // Here the material fills article, text and prices, while the supplier's number and name come
  // from Init.
  ASSERT_TRUE(list.MatZuweisen(0, position));
  const masterdata::TLiefPreisRow& r = list.Row(0);
  EXPECT_EQ(r.articleNo, QStringLiteral("0815"));
  EXPECT_EQ(r.supplierNo, QStringLiteral("70001"));
  EXPECT_EQ(r.supplierName, QStringLiteral("Sanitär-Großhandel Süd"));
  EXPECT_EQ(r.description, QStringLiteral("Abzweigdose AP"));
  EXPECT_EQ(r.listPrice, 10);
  EXPECT_EQ(r.discount1, 25);
  EXPECT_EQ(r.purchasePrice, 7.5);
  EXPECT_EQ(r.mainGoodsGroup, QStringLiteral("ELT"));
  EXPECT_EQ(r.discountGroup, QStringLiteral("R0123"));
  EXPECT_TRUE(list.RowChanged());
  // A material that cannot be read fills nothing.
  EXPECT_FALSE(list.MatZuweisen(1, position + 100000));
  EXPECT_TRUE(list.Row(1).Empty());
  ASSERT_EQ(questions_.shown.size(), 1);
  EXPECT_TRUE(questions_.shown[0].startsWith(QStringLiteral("!Material konnte nicht gelesen")));
}

TEST_F(SupplierPriceListTest, InsertMovesTheRowsDownAndDeleteTakesTwoStages) {
  for (const char* supplier : {"70001", "70002", "70003"})
    AddPrice({QStringLiteral("4711"), QLatin1String(supplier), {}, 1, 0, 0, 1});
  L& list = List(ForArticle(QStringLiteral("4711"), true));
  list.Show();
  EXPECT_EQ(list.GridHint(), L::kGridHint);

  // The new row stands before 70002, and the rows from there on move down by one. Nothing is
  // written to the file yet.
  list.InsertARow(1);
  EXPECT_EQ(Column(L::kNumber, 0, 3), (QStringList{"70001", "", "70002", "70003"}));
  EXPECT_TRUE(list.RowNew());
  // Del on the empty row takes it out at once.
  list.DeleteARow(1);
  EXPECT_EQ(Column(L::kNumber, 0, 3), (QStringList{"70001", "70002", "70003", ""}));
  EXPECT_TRUE(questions_.shown.isEmpty());

  // The first Del only arms the row: no question, no deletion, but a different hint. The second
  // Del on the same row asks.
  list.DeleteARow(1);
  EXPECT_TRUE(list.DeleteArmed());
  EXPECT_EQ(list.ArmedRow(), 1);
  EXPECT_EQ(list.GridHint(), L::kArmedHint);
  EXPECT_TRUE(questions_.shown.isEmpty());
  list.Disarm();  // any other key
  EXPECT_FALSE(list.DeleteArmed());
  // After disarming, the hint is the one for editing and not the one shown at the start.
  EXPECT_EQ(list.GridHint(), L::kEditHint);

  list.DeleteARow(1);
  questions_.answers = {false};
  // No ends the armed state too, so the next attempt begins again with arming the row.
  list.DeleteARow(1);
  EXPECT_FALSE(list.DeleteArmed());
  EXPECT_EQ(Stored().size(), 3u);
  EXPECT_EQ(Column(L::kNumber, 0, 2), (QStringList{"70001", "70002", "70003"}));

  list.DeleteARow(1);
  questions_.answers = {true};
  // After Yes the record is deleted and the rows below move up, so 70003 stands in row 1 and row 2
  // is empty.
  list.DeleteARow(1);
  EXPECT_EQ(questions_.shown, (QStringList{QStringLiteral("?") + L::kAskDelete,
                                           QStringLiteral("?") + L::kAskDelete}));
  EXPECT_EQ(Column(L::kNumber, 0, 2), (QStringList{"70001", "70003", ""}));
  ASSERT_EQ(Stored().size(), 2u);
  EXPECT_EQ(Stored()[1].supplier, QStringLiteral("70003"));

  // A row the file does not hold stays, and nothing is asked.
  questions_.shown.clear();
  // Two records are left, so row 3 is empty and the typed number exists on the page alone. Neither
  // Del may then clear it or ask a question.
  list.CellLeft(3, L::kNumber, QStringLiteral("70009"));
  list.DeleteARow(3);
  list.DeleteARow(3);
  EXPECT_EQ(list.CellText(3, L::kNumber), QStringLiteral("70009"));
  EXPECT_TRUE(questions_.shown.isEmpty());

  // The last row falls off the page, not out of the file.
  AddSupplierArticles(500);
  L& full = List(ForSupplier(QStringLiteral("70001"), true));
  full.Show();
  const QString beforeLast = full.Row(498).articleNo;
  full.InsertARow(0);
  EXPECT_TRUE(full.Row(0).Empty());
  // Everything has moved down by one: the former row 498 is now the last, and the former row 499
  // is no longer on the page.
  EXPECT_EQ(full.Row(499).articleNo, beforeLast);
  // Two records left over from before, the 500 new articles and the two neighbours make 504, so
  // the row pushed out is still stored.
  EXPECT_EQ(Stored().size(), 504u);
}

TEST_F(SupplierPriceListTest, ThePairOfArticleAndSupplierIsNotStoredTwice) {
  AddPrice({QStringLiteral("4711"), QStringLiteral("70001"), {}, 10, 0, 0, 10});
  AddPrice({QStringLiteral("4711"), QStringLiteral("70002"), {}, 20, 0, 0, 20});
  // The whole list is kept, so that a change to the reassigned row 70001 would be noticed as well
  // as an added record.
  const std::vector<StoredPrice> before = Stored();
  const masterdata::TSupplierChoice taken{QStringLiteral("70002"), {}, QStringLiteral("Süd")};
  const struct {
    const char* name;
    int row;  // 2: a new row; 0: the existing row of 70001 reassigned
  } cases[] = {{"a new row", 2}, {"an existing row", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.shown.clear();
    // The change is agreed to, so the refusal comes from the duplicate check and not from the
    // answer.
    questions_.answers = {true};
    L& list = List(ForArticle(QStringLiteral("4711"), true));
    list.Show();
    // The existing row needs no such mark; assigning a supplier to it is enough to change it.
    if (c.row == 2) list.MarkNewAssignment(2);
    list.KreZuweisen(c.row, taken);
    list.LeaveRow(c.row);
    // The question comes first and the refusal after it: the duplicate is noticed when the row is
    // to be stored, not when the supplier is assigned.
    EXPECT_EQ(questions_.shown,
              (QStringList{QStringLiteral("?") + (c.row == 2 ? L::kAskNew : L::kAskChange),
                           QStringLiteral("!") + L::kDuplicate}));
    EXPECT_EQ(Stored(), before);
    // The existing row is shown, the page as the file holds it.
    EXPECT_EQ(list.CursorRow(), 1);
    EXPECT_EQ(Column(L::kNumber, 0, 2), (QStringList{"70001", "70002", ""}));
    EXPECT_FALSE(list.RowChanged());
  }
}

TEST_F(SupplierPriceListTest, AStoreTheEngineRefusesIsSaidAndKeepsTheRow) {
  questions_.answers = {true};
  L& list = List(ForArticle(QStringLiteral("4711"), true));
  list.Show();
  list.MarkNewAssignment(0);
  list.KreZuweisen(0, {QStringLiteral("70001"), {}, QStringLiteral("Süd")});
  {
    // Answers each insert with an I/O error and lets the other operations through to the engine.
    // It works until the end of the block, so the attempt on closing reaches the real file.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return btrieve::status::kIoError;
      return std::nullopt;
    });
    list.LeaveRow(0);
  }
  EXPECT_EQ(questions_.shown,
            (QStringList{QStringLiteral("?") + L::kAskNew,
                         QStringLiteral("!Lieferantenpreis konnte nicht gespeichert werden!\r"
                                        "Status: 2")}));
  // The row remains marked and filled, so what was entered is not lost and can be stored later.
  EXPECT_TRUE(list.RowChanged());
  EXPECT_EQ(list.Row(0).supplierNo, QStringLiteral("70001"));
  // Closing tries again.
  questions_.answers = {true};
  list.Close();
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_FALSE(list.RowChanged());
}

}  // namespace
