// The hand-over of a customer payment booked in the open items to the payments of its project:
// the payment list opens with the payment as a quick payment and the invoice line gets the totals,
// an old payment of the line is carried into the payment file before it, and an invoice number
// that the project's invoices lack is named only when the project has invoices.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <optional>

#include "projectdata/core/FieldReads.h"
#include "receivables/forms/PaymentHandOver.h"
#include "receivables/forms/Zahlliste.h"
#include "receivables/tests/core/InvoicePartFiles.h"

namespace {

const QString kP = QStringLiteral("P-26");

class PaymentHandOverTest : public receivables_test::InvoicePartFiles {
 protected:
  receivables::TPaymentHandOver Paid(const QString& invoice, double amount, double percent) {
    receivables::TPaymentHandOver payment;
    payment.projectNumber = kP;
    payment.invoiceNumber = invoice;
    payment.discountPercent = percent;
    payment.amount = amount;
    payment.invoiceNet = 100;
    payment.invoiceVat = 19;
    payment.invoiceVatPercent = 19;
    payment.invoiceGross = 119;
    payment.paymentDateText = QStringLiteral("20.04.2026");
    return payment;
  }

  // Hands the payment over and leaves the payment list by its button once it shows; false when
  // no list was shown.
  bool HandOver(const receivables::TPaymentHandOver& payment) {
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
      if (auto* list = qobject_cast<TZahlliste*>(QApplication::activeModalWidget())) {
        shown = true;
        list->Leave();
      }
    });
    receivables::HandOverPaymentToProject(controll_, nullptr, payment);
    QApplication::processEvents();
    return shown;
  }

  // ZAHLBETRAG and SKONTOBTR of invoice line n of the project.
  std::pair<double, double> LineTotals(int n) {
    std::optional<std::pair<double, double>> totals;
    int i = 0;
    projects::ForEachInvoiceLine(*lines_, kP, [&](TVAccess& line) {
      if (++i == n)
        totals = {projects::fields::Real(line, "ZAHLBETRAG"),
                  projects::fields::Real(line, "SKONTOBTR")};
      return !totals;
    });
    EXPECT_TRUE(totals) << n;
    return totals.value_or(std::pair{0.0, 0.0});
  }
};

TEST_F(PaymentHandOverTest, ThePaymentBecomesAQuickPaymentAndTheLineGetsTheTotals) {
  Project(kP, 3);
  Line(kP, 1, "R-1");
  Line(kP, 2, "R-2");
  ASSERT_TRUE(HandOver(Paid(QStringLiteral(" R-2 "), 98, 2))) << AllMessages().toStdString();
  const auto payments = Payments(kP, QStringLiteral("R-2"));
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0].RefNr, 1);
  EXPECT_EQ(payments[0].Datum, QStringLiteral("20.04.2026"));
  EXPECT_NEAR(payments[0].Gezahlt, 98, 1e-9);
  EXPECT_NEAR(payments[0].Skonto, 2, 1e-9);
  EXPECT_NEAR(payments[0].Brutto, 100, 1e-9);
  EXPECT_EQ(LineTotals(2), std::pair(98.0, 2.0));
  EXPECT_EQ(LineTotals(1), std::pair(0.0, 0.0));
  EXPECT_TRUE(Payments(kP, QStringLiteral("R-1")).empty());
}

TEST_F(PaymentHandOverTest, AnOldPaymentOfTheLineIsCarriedOverBeforeTheNewOne) {
  Project(kP, 2);
  Line(kP, 1, "R-1", {{"ZAHLBETRAG", 50.0}, {"ZAHLDATUM", std::string("01.04.26")}});
  ASSERT_TRUE(HandOver(Paid(QStringLiteral("R-1"), 30, 0))) << AllMessages().toStdString();
  EXPECT_EQ(Numbers(kP, QStringLiteral("R-1")), (std::vector<int>{1, 2}));
  EXPECT_EQ(LineTotals(1), std::pair(80.0, 0.0));
}

TEST_F(PaymentHandOverTest, AMissingInvoiceIsNamedOnlyWhenTheProjectHasInvoices) {
  Project(kP, 1);
  EXPECT_FALSE(HandOver(Paid(QStringLiteral("R-9"), 10, 0)));
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
  Line(kP, 1, "R-1");
  EXPECT_FALSE(HandOver(Paid(QStringLiteral("R-9"), 10, 0)));
  EXPECT_TRUE(AllMessages().contains(
      QStringLiteral("Es wurden keine Zahlungen verbucht!\nBelegnummer: R-9 Projektnummer: P-26")))
      << AllMessages().toStdString();
  EXPECT_TRUE(Payments(kP, QStringLiteral("R-1")).empty());
}

}  // namespace
