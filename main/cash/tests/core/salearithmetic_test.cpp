// A sale's arithmetic without files: row prices from the catalogues, the discounted total and its
// VAT, scanned codes, the totals in cents, the 199-row limit, the receipt and cash discount, the
// kind of a payment and the cash-discount terms.
#include <gtest/gtest.h>

#include "cash/core/CashSale.h"

namespace cash_test {
namespace {

using cash::SaleRow;

// The array is indexed by VAT key minus one: key 1 is 19 %, key 2 is 7 %, key 3 is 16 %, key 4 is
// 0 % and key 5 is 5 %. The expected amounts below depend on this order.
cash::VatRates Rates() {
  cash::VatRates rates;
  rates.rate = {19, 7, 16, 0, 5};
  return rates;
}

// Prices are gross and the discount is held per unit. For the first case 10 % of 11.90 is 1.19,
// the total is 3 x 10.71 = 32.13, and the VAT is the part contained in it, 32.13 x 19 / 119 =
// 5.13. At 99.99 % one cent remains, whose VAT of about 0.0016 rounds to 0.
TEST(SaleRowTest, TotalDiscountAndVatFollowTheEntryLine) {
  struct Case {
    const char* name;
    double quantity, price, percent;
    int key;
    double discount, total, vat;
    int keptKey;
  };
  const Case cases[] = {
      {"10 % off 3 x 11,90", 3, 11.90, 10, 1, 1.19, 32.13, 5.13, 1},
      {"a negative quantity", -2, 11.90, 0, 1, 0, -23.80, -3.80, 1},
      {"key 2 at 7 %", 1, 10.70, 0, 2, 0, 10.70, 0.70, 2},
      // A rate of 0 holds no VAT, whatever the row held before.
      {"a key of rate 0", 2, 5.00, 0, 4, 0, 10.00, 0, 4},
      {"a key outside 1 to 5 counts as 1", 1, 11.90, 0, 9, 0, 11.90, 1.90, 1},
      {"99,99 %", 1, 100, 99.99, 1, 99.99, 0.01, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaleRow row;
    row.quantity = c.quantity;
    row.price = c.price;
    row.discountPercent = c.percent;
    row.vatKey = c.key;
    row.vat = 99;  // left over from an earlier key
    cash::ComputeRow(row, Rates());
    EXPECT_DOUBLE_EQ(row.discountAmount, c.discount);
    EXPECT_DOUBLE_EQ(row.total, c.total);
    EXPECT_DOUBLE_EQ(row.vat, c.vat);
    // The corrected key is written back into the row, so a row that came in with key 9 leaves with
    // key 1.
    EXPECT_EQ(row.vatKey, c.keptKey);
  }
}

TEST(SaleRowTest, CataloguePricesAddTheVatOfTheNet) {
  const SaleRow wage =
      cash::RowFromCatalogue(cash::kWageKind, "L1", "Geselle", "", "Std.", 1, 45.00, Rates());
  EXPECT_DOUBLE_EQ(wage.price, 53.55);
  EXPECT_DOUBLE_EQ(wage.total, 53.55);
  EXPECT_DOUBLE_EQ(wage.vat, 8.55);
  EXPECT_DOUBLE_EQ(wage.quantity, 1);
  // The line break between the two texts stays even when the second one is empty.
  EXPECT_EQ(wage.text, QStringLiteral("Geselle\r\n"));

  const SaleRow free =
      cash::RowFromCatalogue(cash::kArticle, "A1", "Probe", "frei", "Stk", 4, 8.00, Rates());
  EXPECT_DOUBLE_EQ(free.price, 8.00);
  EXPECT_DOUBLE_EQ(free.vat, 0);

  struct Service {
    const char* name;
    double vk;
    std::array<double, 5> costs, factors;
    double net;
  };
  const Service services[] = {
      {"VK set", 30, {1, 2, 3, 4, 5}, {2, 2, 2, 2, 2}, 30},
      {"VK 0: costs times level-1 factors", 0, {10, 5, 0, 2, 1}, {1.5, 2, 3, 0, 1}, 28},
  };
  // A factor of 0 counts as 1 when the costs are multiplied: 10 x 1.5 + 5 x 2 + 0 x 3 + 2 x 1 + 1
  // x 1 = 28. Taken literally, the fourth cost would drop out and give 26.
  for (const Service& s : services) {
    SCOPED_TRACE(s.name);
    EXPECT_DOUBLE_EQ(cash::ServiceNet(s.vk, s.costs, s.factors), s.net);
  }

  struct Article {
    double verkauf, unit;
    bool withPriceUnit;
    double net;
  };
  const Article articles[] = {
      {12.50, 100, true, 0.13},
      {12.50, 100, false, 12.50},
      {12.50, 0, true, 12.50},
      {12.50, 1, true, 12.50},
  };
  // The price is divided by its unit only when the flag asks for it, and the result is rounded to
  // cents: 12.50 / 100 = 0.125 becomes 0.13. A unit of 0 leaves the price as it is, which avoids a
  // division by zero.
  for (const Article& a : articles) {
    SCOPED_TRACE(testing::Message() << a.unit << " " << a.withPriceUnit);
    EXPECT_DOUBLE_EQ(cash::ArticleNet(a.verkauf, a.unit, a.withPriceUnit), a.net);
  }
}

// After trimming, an eight-digit code loses its first and last digit and the six between are
// grouped in pairs: 4 012345 2 becomes 01.23.45. The codes of 13 and 5 digits come back unchanged.
TEST(SaleRowTest, ScannedCodes) {
  EXPECT_EQ(cash::ScannedArticleNumber(" 40123452 "), QStringLiteral("01.23.45"));
  EXPECT_EQ(cash::ScannedArticleNumber("4006381333931"), QStringLiteral("4006381333931"));
  EXPECT_EQ(cash::ScannedArticleNumber("12345"), QStringLiteral("12345"));
}

TEST(SaleTableTest, TotalsAddTheRoundedRowsInCentsAndTheTableStopsAt199) {
  cash::SaleTable table;
  for (const double price : {0.10, 0.20}) {
    SaleRow row;
    row.text = QStringLiteral("x");
    row.quantity = 1;
    row.price = price;
    cash::ComputeRow(row, Rates());
    ASSERT_TRUE(table.Add(row));
  }
  SaleRow reduced;
  reduced.text = QStringLiteral("y");
  reduced.quantity = 1;
  reduced.price = 10.70;
  reduced.vatKey = 2;
  cash::ComputeRow(reduced, Rates());
  ASSERT_TRUE(table.Add(reduced));
  cash::SaleTotals totals = table.Totals();
  // 0.1 + 0.2 as doubles is not 0.3; in cents it is.
  EXPECT_EQ(totals.total, 1100);
  EXPECT_EQ(totals.gross1, 30);
  EXPECT_EQ(totals.gross2, 1070);
  EXPECT_EQ(totals.vat1, 5);  // 0.02 + 0.03
  EXPECT_EQ(totals.vat2, 70);

  // Removing a row moves the following ones up, so index 0 names the next row each time. The
  // totals follow the rows still present and are 0 for an empty table.
  table.Remove(0);
  EXPECT_EQ(table.Rows().front().price, 0.20);
  table.Remove(0);
  table.Remove(0);
  EXPECT_EQ(table.Totals().total, 0);
  EXPECT_EQ(table.Totals().Vat(), 0);

  for (int i = 0; i < cash::kMaxPositions; ++i) ASSERT_TRUE(table.Add(reduced)) << i;
  EXPECT_TRUE(table.Full());
  // A refused row leaves the table as it was: the count stays at 199 and the total at 199 x 10.70.
  EXPECT_FALSE(table.Add(reduced));
  EXPECT_EQ(table.Count(), 199);
  EXPECT_EQ(table.Totals().total, 199 * 1070);
  EXPECT_EQ(cash::TooManyPositionsMessage(),
            QStringLiteral("Es können höchstens 199 Positionen erfasst werden."));
}

// The receipt discount lowers the VAT in proportion: 10 % off 119.00 leaves 107.10, the VAT falls
// from 19.00 to 17.10, and the net is the difference, 90.00. The last argument is the cash
// discount in percent, 2 % of 119.00 = 2.38.
TEST(PaymentTest, ReceiptDiscountKindAndTerms) {
  const cash::ReceiptAmounts a = cash::ApplyReceiptDiscount(119.00, 19.00, 0, 10, 0);
  EXPECT_DOUBLE_EQ(a.discount, 11.90);
  EXPECT_DOUBLE_EQ(a.toPay, 107.10);
  EXPECT_DOUBLE_EQ(a.vat1, 17.10);
  EXPECT_DOUBLE_EQ(a.vat2, 0);
  EXPECT_DOUBLE_EQ(a.net, 90.00);
  EXPECT_DOUBLE_EQ(cash::ApplyReceiptDiscount(119.00, 19.00, 0, 0, 2).cashDiscount, 2.38);

  struct Kind {
    const char* name;
    bool customer;
    double paid, toPay;
    const QString& kind;
  };
  const Kind kinds[] = {
      {"receipt paid", false, 20, 17.85, cash::kPaid},
      {"receipt paid short", false, 10, 17.85, cash::kPaid},
      {"invoice unpaid", true, 0, 17.85, cash::kInvoice},
      {"invoice paid in part stays an invoice", true, 10, 17.85, cash::kInvoice},
      {"invoice paid in full", true, 17.85, 17.85, cash::kPaid},
  };
  // Without a customer the amount paid does not matter. With one, the sale counts as paid once the
  // payment reaches the amount due.
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(cash::SaleKindOf(k.customer, k.paid, k.toPay), k.kind);
  }

  struct Terms {
    const char* code;
    double percent;
    const char* days;
  };
  // A four-character code holds the percent in its first half and the days in its second. A half
  // that is not a number gives 0 without spoiling the other, while a code of three characters is
  // not split at all.
  const Terms terms[] = {{"0214", 2, "14"}, {"xx10", 0, "10"}, {"", 0, "0"}, {"214", 0, "0"}};
  for (const Terms& t : terms) {
    SCOPED_TRACE(t.code);
    const cash::CashDiscountTerms got = cash::TermsOf(QString::fromLatin1(t.code));
    EXPECT_DOUBLE_EQ(got.percent, t.percent);
    EXPECT_EQ(got.days, QString::fromLatin1(t.days));
  }
}

}  // namespace
}  // namespace cash_test
