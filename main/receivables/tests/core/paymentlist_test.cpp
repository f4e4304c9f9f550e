// The payments of one invoice in the payment file: numbered after the highest, renumbered without
// gaps after a deletion, kept apart from other invoices' payments whatever their numbers hold,
// summed into the totals the invoice line keeps, and the quick payment of the open items.

#include <gtest/gtest.h>

#include <QDate>

#include "InvoicePartFiles.h"
#include "MessageService.h"
#include "btrieve_api.h"
#include "receivables/core/PaymentList.h"

namespace {

using receivables::TInvoiceRef;
using receivables::TPayment;
namespace st = btrieve::status;

constexpr double kTolerance = 1e-6;
const QString kP = QStringLiteral("P-26");
const QString kR = QStringLiteral("R-1");

class PaymentListTest : public receivables_test::InvoicePartFiles {};

TEST_F(PaymentListTest, ANewPaymentIsNumberedAfterTheHighest) {
  const TInvoiceRef invoice{kP, kR};
  TPayment first = receivables::NewPayment(invoice, receivables::HighestRefNr(Payments(kP, kR)),
                                           QDate(2026, 6, 3), 2.0);
  EXPECT_EQ(first, (TPayment{1, kP, kR, "03.06.2026", 0, 0, 2.0, 0}));
  ASSERT_EQ(receivables::InsertPayment(*payments_, first), 0);
  EXPECT_EQ(receivables::InsertPayment(*payments_, first), st::kDuplicateKey);
  EXPECT_EQ(receivables::NewPayment(invoice, receivables::HighestRefNr(Payments(kP, kR)),
                                    QDate(2026, 6, 3), 0)
                .RefNr,
            2);
}

TEST_F(PaymentListTest, DeletingAPaymentRenumbersTheLaterOnes) {
  struct Case {
    int deleted;
    std::vector<double> paidLeft;  // in number order 1, 2
  };
  const Case cases[] = {{2, {10, 30}}, {3, {10, 20}}, {1, {20, 30}}};
  for (const Case& c : cases) {
    const QString invoice = QStringLiteral("R-%1").arg(c.deleted);
    for (int n = 1; n <= 3; ++n) Payment(kP, invoice, n, 10.0 * n);
    // The next invoice's payments follow in the key's order and keep their numbers.
    Payment(kP, invoice + u'0', 1, 5.0);
    ASSERT_EQ(receivables::DeletePayment(*payments_, {kP, invoice}, c.deleted), 0);
    const auto left = Payments(kP, invoice);
    ASSERT_EQ(left.size(), 2u) << c.deleted;
    for (size_t i = 0; i < left.size(); ++i) {
      EXPECT_EQ(left[i].RefNr, int(i) + 1);
      EXPECT_NEAR(left[i].Gezahlt, c.paidLeft[i], kTolerance) << c.deleted;
    }
    EXPECT_EQ(Numbers(kP, invoice + u'0'), std::vector<int>{1});
  }
  EXPECT_EQ(receivables::DeletePayment(*payments_, {kP, kR}, 7), st::kKeyNotFound);
}

TEST_F(PaymentListTest, AnInvoicesPaymentsAreItsKeyRangeAlone) {
  // Numbers that a quoted filter would have widened, and numbers that begin alike.
  const QString quoted = QStringLiteral("P' OR '1'='1");
  Payment(kP, kR, 1, 1.0);
  Payment(kP, kR + u'1', 1, 2.0);
  Payment(kP + u'1', kR, 1, 3.0);
  Payment(quoted, kR, 1, 4.0);
  Payment(quoted, kR, 2, 5.0);
  EXPECT_EQ(Numbers(kP, kR), std::vector<int>{1});
  EXPECT_EQ(Numbers(quoted, kR), (std::vector<int>{1, 2}));
  // A number longer than the field meets the records it was cut to.
  Payment(QStringLiteral("1234567890"), kR, 1, 6.0);
  EXPECT_EQ(Numbers(QStringLiteral("123456789012"), kR), std::vector<int>{1});
  EXPECT_TRUE(Payments(QStringLiteral("P-2"), kR).empty());
}

TEST_F(PaymentListTest, AChangedPaymentIsWrittenOverTheStoredOne) {
  Payment(kP, kR, 1, 10.0);
  TPayment payment = Payments(kP, kR).at(0);
  payment.Gezahlt = 12.5;
  payment.Datum = QStringLiteral("07.06.2026");
  ASSERT_EQ(receivables::UpdatePayment(*payments_, payment), 0);
  EXPECT_EQ(Payments(kP, kR), std::vector<TPayment>{payment});
  payment.RefNr = 2;
  EXPECT_EQ(receivables::UpdatePayment(*payments_, payment), st::kKeyNotFound);
}

TEST_F(PaymentListTest, TheTotalsTakeTheDateOfTheHighestNumber) {
  EXPECT_EQ(receivables::PaymentTotals({}).lastDate, QString());
  Payment(kP, kR, 2, 50.0, 3.0);
  Payment(kP, kR, 1, 100.0);
  const auto totals = receivables::PaymentTotals(Payments(kP, kR));
  EXPECT_NEAR(totals.paid, 150.0, kTolerance);
  EXPECT_NEAR(totals.discount, 3.0, kTolerance);
  EXPECT_EQ(totals.lastDate, "02.04.2026");
}

TEST_F(PaymentListTest, TheQuickPaymentReckonsTheDiscountBackFromThePaidAmount) {
  TPayment payment = receivables::NewPayment({kP, kR}, 0, QDate(2026, 6, 3), 2.0);
  ASSERT_TRUE(receivables::QuickPaymentPreset(payment, 980.0, "15.03.2026", *messages_));
  EXPECT_EQ(payment.RefNr, 1);
  EXPECT_EQ(payment.Datum, "15.03.2026");
  EXPECT_NEAR(payment.Gezahlt, 980.0, kTolerance);
  EXPECT_NEAR(payment.Brutto, 1000.0, kTolerance);
  EXPECT_NEAR(payment.Skonto, 20.0, kTolerance);

  TPayment full = receivables::NewPayment({kP, kR}, 0, QDate(2026, 6, 3), 100.0);
  const TPayment before = full;
  EXPECT_FALSE(receivables::QuickPaymentPreset(full, 980.0, "15.03.2026", *messages_));
  EXPECT_EQ(full, before);
  EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
}

}  // namespace
