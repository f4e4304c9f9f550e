// The payment dialog's arithmetic: receipt and cash discount from the values handed over, the
// change, whether the sale may be confirmed and how it is stored, and the customer's terms.
#include <gtest/gtest.h>

#include "cash/core/CashPayment.h"

namespace {

using cash::TPaymentStart;

// The receipt discount comes first, and the cash discount is then taken from what is left of the
// total.
TEST(CashPaymentTest, DiscountsAreTakenFromTheValuesHandedOver) {
  struct Case {
    const char* name;
    // Total with VAT, then the VAT of the two groups.
    TPaymentStart start;
    double rabatt, skonto;
    double rabBetr, betrag, mwSt1, mwSt2, netto, skontoBetr;
  };
  // With 10 % and 3 % on 119.00, 11.90 goes off and 107.10 stays; VAT falls from 19.00 to 17.10,
  // net is 90.00, and 3 % of 107.10 is 3.213, so 3.21. With 33.33 % on 10.01, 3.336 becomes 3.34,
  // which leaves 6.67. VAT of 1.067 becomes 1.07 and net 5.60.
  const Case cases[] = {
      {"10 % off 119,00", {119.0, 19.0, 0}, 10, 0, 11.90, 107.10, 17.10, 0, 90.00, 0},
      {"no discount", {119.0, 19.0, 0}, 0, 0, 0, 119.0, 19.0, 0, 100.0, 0},
      {"two groups, cash discount", {126.0, 19.0, 7.0}, 0, 2, 0, 126.0, 19.0, 7.0, 100.0, 2.52},
      {"cash discount after receipt discount",
       {119.0, 19.0, 0},
       10,
       3,
       11.90,
       107.10,
       17.10,
       0,
       90.00,
       3.21},
      {"rounded per step", {10.01, 1.6, 0}, 33.33, 0, 3.34, 6.67, 1.07, 0, 5.60, 0},
      {"the highest discount", {100.0, 0, 0}, 99.99, 0, 99.99, 0.01, 0, 0, 0.01, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cash::TPaymentFigures f = cash::DiscountFigures(c.start, c.rabatt, c.skonto);
    // The tolerance is far below a cent, so a figure left unrounded, such as 3.336 for 3.34,
    // fails.
    EXPECT_NEAR(f.rabBetr, c.rabBetr, 1e-9);
    EXPECT_NEAR(f.betrag, c.betrag, 1e-9);
    EXPECT_NEAR(f.mwSt1, c.mwSt1, 1e-9);
    EXPECT_NEAR(f.mwSt2, c.mwSt2, 1e-9);
    EXPECT_NEAR(f.netto, c.netto, 1e-9);
    EXPECT_NEAR(f.skontoBetr, c.skontoBetr, 1e-9);
  }
}

// 3 % of 10.01 stays 0.3003 here, where DiscountFigures would give 0.30.
TEST(CashPaymentTest, TheOpeningCashDiscountIsNotRounded) {
  const cash::TPaymentFigures f = cash::OpeningFigures({10.01, 1.6, 0}, 3);
  EXPECT_DOUBLE_EQ(f.skontoBetr, 10.01 * 3 / 100);
  EXPECT_DOUBLE_EQ(f.netto, 10.01 - 1.6);
  EXPECT_DOUBLE_EQ(f.betrag, 10.01);
}

TEST(CashPaymentTest, ConfirmationAndStoredPaymentState) {
  struct Case {
    const char* name;
    bool customer;
    double paid, toPay;
    bool confirmable;
    const char* cash;
    double change;
  };
  // Without a customer something must be paid before the sale can be confirmed; with one, nothing
  // need be. The mark turns to "K" once the payment reaches the amount due, so 32.12 on 32.13 is
  // still "R". A negative change is what remains open.
  const Case cases[] = {
      {"receipt, nothing paid", false, 0, 20.0, false, "R", -20.0},
      {"receipt paid with change", false, 50.0, 32.13, true, "K", 50.0 - 32.13},
      {"receipt paid exactly", false, 32.13, 32.13, true, "K", 0},
      {"invoice, nothing paid", true, 0, 32.13, true, "R", -32.13},
      {"invoice paid in full", true, 32.13, 32.13, true, "K", 0},
      {"invoice paid over", true, 40.0, 32.13, true, "K", 40.0 - 32.13},
      {"invoice paid in part stays open", true, 20.0, 32.13, true, "R", 20.0 - 32.13},
      {"invoice a cent short", true, 32.12, 32.13, true, "R", 32.12 - 32.13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cash::CanConfirm(c.customer, c.paid), c.confirmable);
    EXPECT_EQ(cash::CashMark(c.customer, c.paid, c.toPay), QString::fromLatin1(c.cash));
    EXPECT_DOUBLE_EQ(cash::Change(c.paid, c.toPay), c.change);
  }
}

TEST(CashPaymentTest, CustomerTermsGiveTheCashDiscount) {
  struct Case {
    const char* code;
    double percent;
    const char* days;
  };
  // Two digits of percent, then two of days. In "xx14" the percentage is unreadable and counts as
  // 0, but the days are kept. A code that is not four characters long gives 0 for both.
  const Case cases[] = {
      {"0214", 2, "14"}, {"1030", 10, "30"}, {"xx14", 0, "14"},
      {"021", 0, "0"},   {"02140", 0, "0"},  {"", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const cash::TTermsDiscount t = cash::TermsDiscount(QString::fromLatin1(c.code));
    EXPECT_DOUBLE_EQ(t.percent, c.percent);
    EXPECT_EQ(t.days, QString::fromLatin1(c.days));
  }
}

}  // namespace
