// The rows of an order in memory: the collected view (sums, keys apart, mixed release, letter
// case, order of first occurrence), the head's project, the sums per VAT key, the row total and
// the order value, and the changes of a collected row carried into its single rows.
#include <gtest/gtest.h>

#include "purchase/core/OrderRows.h"

namespace {

using purchase::TOrderRow;
using purchase::TOrderRows;
using purchase::TRowChange;

// Gives one single row; AMenge starts equal to BMenge, and GPreis is taken as given, not worked
// out from a price. EPreis, BuchMenge, LMenge and Rueckstand keep their defaults, so a test that
// needs them sets them itself.
TOrderRow Row(const char* article, const char* supplier, const char* orderNo, double quantity,
              double total, int release = 1) {
  TOrderRow row;
  row.SE = QStringLiteral("E");
  row.ArtikelNr = QString::fromLatin1(article);
  row.LieferantNr = QString::fromLatin1(supplier);
  row.ArtBestellNr = QString::fromLatin1(orderNo);
  row.BMenge = quantity;
  row.AMenge = quantity;
  row.GPreis = total;
  row.bestellen = release;
  return row;
}

// Each case feeds single rows through Add, collects them and compares the result field by field.
// Article, supplier and order number together form the key: a difference in one of them, beyond
// letter case, opens a new collected row.
TEST(OrderRowsTest, CollectedRowsSumByKeyInOrderOfFirstOccurrence) {
  struct Case {
    const char* name;
    std::vector<TOrderRow> rows;
    // per collected row: article, order number, BMenge, GPreis, release
    std::vector<std::tuple<QString, QString, double, double, int>> collected;
    // What BuildCollected returns: false as soon as one collected row mixes released and
    // unreleased single rows, true otherwise, also when nothing was collected.
    bool uniform;
  };
  // In the first case the quantities 2 + 3 and the totals 10 + 15 give one row of 5 and 25, while
  // L2 stays a row of its own. Releases are not added up: 1 and 0 give the marker 2, which no
  // single row of that case carries.
  const std::vector<Case> cases = {
      {"same key summed, other order number apart",
       {Row("A1", "K1", "L1", 2, 10), Row("A1", "K1", "L1", 3, 15), Row("A1", "K1", "L2", 1, 5)},
       {{"A1", "L1", 5, 25, 1}, {"A1", "L2", 1, 5, 1}},
       true},
      {"mixed release becomes 2",
       {Row("A1", "K1", "L1", 1, 1, 1), Row("A1", "K1", "L1", 1, 1, 0)},
       {{"A1", "L1", 2, 2, 2}},
       false},
      {"letter case does not part a key; the first row's texts stay",
       {Row("ab-1", "K1", "x", 1, 2), Row("B2", "K1", "", 4, 4), Row("AB-1", "k1", "X", 1, 2)},
       {{"ab-1", "x", 2, 4, 1}, {"B2", "", 4, 4, 1}},
       true},
      {"another supplier is another key",
       {Row("A1", "K1", "L1", 1, 1), Row("A1", "K2", "L1", 1, 1)},
       {{"A1", "L1", 1, 1, 1}, {"A1", "L1", 1, 1, 1}},
       true},
      {"rows without a key are left out", {Row("", "", "", 1, 1)}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOrderRows rows;
    for (const TOrderRow& r : c.rows) rows.Add(r);
    EXPECT_EQ(rows.BuildCollected(), c.uniform);
    ASSERT_EQ(rows.Collected().size(), c.collected.size());
    // The key list runs parallel to the collected rows. The cast is there because Qt containers
    // count with a signed type and std::vector with an unsigned one.
    ASSERT_EQ(rows.CollectedKeys().size(), qsizetype(c.collected.size()));
    for (size_t i = 0; i < c.collected.size(); ++i) {
      const TOrderRow& s = rows.Collected()[i];
      const auto& [article, orderNo, quantity, total, release] = c.collected[i];
      // Collected rows are marked S, single rows E; the same two letters part the two position
      // views in the file.
      EXPECT_EQ(s.SE, QStringLiteral("S"));
      EXPECT_EQ(s.ArtikelNr, article);
      EXPECT_EQ(s.ArtBestellNr, orderNo);
      EXPECT_EQ(s.BMenge, quantity);
      EXPECT_EQ(s.AMenge, quantity);
      // The helper never sets Rueckstand, so this value must come from collecting itself: with
      // nothing booked, the backlog is the whole summed quantity.
      EXPECT_EQ(s.Rueckstand, quantity);
      EXPECT_EQ(s.GPreis, total);
      EXPECT_EQ(s.bestellen, release);
    }
    // The single rows are never touched by collecting.
    EXPECT_EQ(rows.Single(), c.rows);
  }
  EXPECT_TRUE(purchase::MixedReleaseMessage().startsWith(QStringLiteral("ACHTUNG!\r\n")));
  // Three line breaks mean a message of four parts, the heading included.
  EXPECT_EQ(purchase::MixedReleaseMessage().count(QStringLiteral("\r\n")), 3);
}

// The backlog of a collected row is its summed BMenge less its summed BuchMenge: 5 + 6 = 11
// ordered, 2 + 1 = 3 booked, 8 open. LMenge is summed as well (1 + 1 = 2) but does not lower the
// backlog, otherwise 6 would come out.
TEST(OrderRowsTest, CollectedDeliveriesAndBacklogAreSummed) {
  TOrderRows rows;
  TOrderRow a = Row("A1", "K1", "L1", 5, 0);
  a.BuchMenge = 2;
  a.LMenge = 1;
  TOrderRow b = Row("A1", "K1", "L1", 6, 0);
  b.BuchMenge = 1;
  b.LMenge = 1;
  rows.Add(a);
  rows.Add(b);
  rows.BuildCollected();
  ASSERT_EQ(rows.Collected().size(), 1u);
  EXPECT_EQ(rows.Collected()[0].BuchMenge, 3);
  EXPECT_EQ(rows.Collected()[0].LMenge, 2);
  EXPECT_EQ(rows.Collected()[0].Rueckstand, 8);
}

// The result depends on the order of the rows. Rows without a project are passed over until a
// first project is found; from then on every differing row, also one without a project, turns the
// head's project into "mehrere". So an empty row before P1 gives P1, but after P1 it gives
// "mehrere".
TEST(OrderRowsTest, TheHeadProjectOfASuppliersRows) {
  struct Case {
    std::vector<const char*> projects;
    const char* head;
  };
  const Case cases[] = {
      {{"P1", "P1"}, "P1"}, {{"P1", "P2"}, "mehrere"},
      {{"", "P1"}, "P1"},   {{"P1", ""}, "mehrere"},
      {{"", ""}, ""},       {{"", "", "P1", "P1"}, "P1"},
  };
  for (const Case& c : cases) {
    std::vector<TOrderRow> rows;
    for (const char* p : c.projects) {
      rows.push_back(Row("A", "K1", "", 1, 1));
      rows.back().KommNr = QString::fromLatin1(p);
    }
    // A row of another supplier never counts.
    rows.push_back(Row("A", "K2", "", 1, 1));
    rows.back().KommNr = QStringLiteral("P9");
    EXPECT_EQ(purchase::OrderProject(rows, QStringLiteral("K1")), QString::fromLatin1(c.head))
        << c.projects.size() << " " << c.head;
  }
}

// Key k is found at index k - 1 of the sums and of the rates. Key 1 collects 100 + 50 + 0.333 and
// is rounded to 150.33; 19 percent of it is 28.56, and the gross 178.89 is the sum of the two
// rounded figures. The 999 of K2 must not appear anywhere.
TEST(OrderRowsTest, SumsPerVatKey) {
  std::vector<TOrderRow> rows = {Row("A", "K1", "", 1, 100), Row("B", "K1", "", 1, 50),
                                 Row("C", "K1", "", 1, 10), Row("D", "K2", "", 1, 999),
                                 Row("E", "K1", "", 1, 0.333)};
  rows[0].MwStSchl = 1;
  rows[1].MwStSchl = 1;
  rows[2].MwStSchl = 2;
  rows[4].MwStSchl = 0;  // counts as key 1, as it is stored
  const purchase::TVatSums sums =
      purchase::SumsPerKey(rows, QStringLiteral("K1"), {19, 7, 0, 0, 0});
  EXPECT_EQ(sums.net[0], 150.33);
  EXPECT_EQ(sums.vat[0], 28.56);
  EXPECT_EQ(sums.gross[0], 178.89);
  EXPECT_EQ(sums.net[1], 10);
  EXPECT_EQ(sums.vat[1], 0.7);
  EXPECT_EQ(sums.gross[1], 10.7);
  // Keys without rows must come out as zero, since all five are written to the head.
  for (size_t k = 2; k < 5; ++k) {
    EXPECT_EQ(sums.net[k], 0);
    EXPECT_EQ(sums.vat[k], 0);
    EXPECT_EQ(sums.gross[k], 0);
  }
  // Valid keys run from 1 to 5; a value outside that range, such as 0 or 6, falls back to key 1
  // and so can never index past the five sums.
  EXPECT_EQ(purchase::ValidVatKey(0), 1);
  EXPECT_EQ(purchase::ValidVatKey(6), 1);
  EXPECT_EQ(purchase::ValidVatKey(5), 5);
}

TEST(OrderRowsTest, RowTotalAndOrderValue) {
  TOrderRow row = Row("A", "K1", "", 10, 0);
  row.EPreis = 2.5;
  row.Rabatt = 10;
  // 10 x 2.5 = 25, less the 10 percent of Rabatt = 22.5. RecalcRowTotal stores the result in the
  // row, RowTotal further down only returns it.
  purchase::RecalcRowTotal(row);
  EXPECT_EQ(row.GPreis, 22.5);
  row.EPreis = 0.335;  // 0.335 x 1 rounds commercially up
  row.Rabatt = 0;
  row.BMenge = 1;
  EXPECT_EQ(purchase::RowTotal(row), 0.34);

  TOrderRows rows;
  rows.Add(Row("A", "K1", "", 1, 10.10, 1));
  rows.Add(Row("B", "K1", "", 1, 20.20, 0));
  rows.Add(Row("C", "K2", "", 1, 30.30, 1));
  rows.Add(Row("D", "K1", "", 1, 40.40, 2));
  // Only rows with release 1 count, whatever their supplier: 10.10 + 30.30. The 2 of the last row
  // does not count as released.
  EXPECT_EQ(rows.ReleasedValue(), 40.4);
  // Here the release plays no part: 10.10 + 20.20 + 40.40, all rows of K1.
  EXPECT_EQ(rows.SupplierValue(QStringLiteral("K1")), 70.7);
  EXPECT_EQ(rows.Suppliers(), QStringList({"K1", "K2"}));
}

// A change made on a collected row is written to each single row of the same key and to no other.
// The full value goes to every row and is not shared out: quantity 4 on two rows gives 4 each,
// with GPreis 4 x 2 = 8. Of the unit "Stück-x" the rows keep just "Stück".
TEST(OrderRowsTest, ChangesOfACollectedRowReachEverySingleRowOfIt) {
  struct Case {
    TRowChange change;
    purchase::TRowChangeValue value;
    // Called once for each of the two rows behind the collected row; the second argument is the
    // row with order number L2, which has to stay as it was.
    std::function<void(const TOrderRow& single, const TOrderRow& other)> expect;
  };
  const std::vector<Case> cases = {
      {TRowChange::Release,
       {{}, 0, 1},
       [](const TOrderRow& s, const TOrderRow& o) {
         EXPECT_EQ(s.bestellen, 1);
         EXPECT_EQ(o.bestellen, 0);
       }},
      {TRowChange::Quantity,
       {{}, 4, 0},
       [](const TOrderRow& s, const TOrderRow& o) {
         EXPECT_EQ(s.BMenge, 4);
         EXPECT_EQ(s.GPreis, 8);
         EXPECT_EQ(s.Rueckstand, 4);
         EXPECT_EQ(o.BMenge, 1);
       }},
      {TRowChange::Price,
       {{}, 3, 0},
       [](const TOrderRow& s, const TOrderRow&) { EXPECT_EQ(s.GPreis, 3); }},
      {TRowChange::OrderNumber,
       {QStringLiteral("NEU"), 0, 0},
       [](const TOrderRow& s, const TOrderRow& o) {
         EXPECT_EQ(s.ArtBestellNr, QStringLiteral("NEU"));
         EXPECT_EQ(o.ArtBestellNr, QStringLiteral("L2"));
       }},
      {TRowChange::Unit,
       {QStringLiteral("Stück-x"), 0, 0},
       [](const TOrderRow& s, const TOrderRow&) { EXPECT_EQ(s.Einheit, QStringLiteral("Stück")); }},
      {TRowChange::Project,
       {QStringLiteral("P7"), 0, 0},
       [](const TOrderRow& s, const TOrderRow& o) {
         EXPECT_EQ(s.KommNr, QStringLiteral("P7"));
         EXPECT_EQ(o.KommNr, QString());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.change));
    TOrderRows rows;
    // One unreleased and one released row share the key, so the release case starts from a mixed
    // collected row and must bring both to 1.
    for (int release : {0, 1}) {
      TOrderRow r = Row("A1", "K1", "L1", 1, 2, release);
      r.EPreis = 2;
      rows.Add(r);
    }
    TOrderRow other = Row("A1", "K1", "L2", 1, 2, 0);
    rows.Add(other);
    rows.BuildCollected();
    // A copy, so the key used to find the single rows stays the old one even while a change such
    // as a new order number alters the rows themselves.
    const TOrderRow collected = rows.Collected()[0];
    rows.ApplyToSingleRows(c.change, collected, c.value);
    c.expect(rows.Single()[0], rows.Single()[2]);
    c.expect(rows.Single()[1], rows.Single()[2]);
  }

  // A delivery books each single row's backlog.
  TOrderRows rows;
  TOrderRow a = Row("A1", "K1", "L1", 5, 0);
  // Set by hand because the delivery takes its quantity from the backlog of each single row, which
  // the helper leaves at its default.
  a.Rueckstand = 5;
  TOrderRow b = Row("A1", "K1", "L1", 3, 0);
  b.Rueckstand = 3;
  rows.Add(a);
  rows.Add(b);
  rows.BuildCollected();
  std::vector<int> booked;
  rows.ApplyToSingleRows(TRowChange::Deliver, rows.Collected()[0], {},
                         [&booked](int i) { booked.push_back(i); });
  // The callback gets the indexes of the single rows, in their order, once for each booked row.
  EXPECT_EQ(booked, (std::vector<int>{0, 1}));
  EXPECT_EQ(rows.Single()[0].LMenge, 5);
  EXPECT_EQ(rows.Single()[1].LMenge, 3);
  // The collected row shows 5 + 3 = 8 without another call of BuildCollected by the test.
  EXPECT_EQ(rows.Collected()[0].LMenge, 8);
}

// Indexes count from 0, and one past the end is ignored. RemoveSupplier returns how many rows
// went, here the two of K1, which leaves K3 alone.
TEST(OrderRowsTest, RemovingRows) {
  TOrderRows rows;
  for (const char* supplier : {"K1", "K2", "K1", "K3"}) rows.Add(Row("A", supplier, "", 1, 1));
  rows.RemoveSingle(5);  // outside: nothing
  rows.RemoveSingle(1);
  EXPECT_EQ(rows.Suppliers(), QStringList({"K1", "K3"}));
  EXPECT_EQ(rows.RemoveSupplier(QStringLiteral("K1")), 2);
  EXPECT_EQ(rows.Count(), 1);
  rows.SetCollectedView(true);
  rows.Clear();
  EXPECT_TRUE(rows.Empty());
  // Clear resets the view along with the rows, so the next order starts with the single rows.
  EXPECT_FALSE(rows.CollectedView());
}

}  // namespace
