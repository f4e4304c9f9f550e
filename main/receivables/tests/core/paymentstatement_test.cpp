// The payment statement's walk over a project's invoices read from the data files: heads,
// payments and feet in order with their subtotals, the retention total of final and other
// invoices, the VAT-percentage cell of an invoice with several rates, and a project without
// invoices.

#include <gtest/gtest.h>

#include <QStringList>

#include "receivables/core/PaymentStatement.h"
#include "receivables/tests/core/PaymentFiles.h"

namespace {

using receivables::PaymentStatementRun;
using receivables::TStatementBand;
using receivables_test::Fields;

// The project all invoices of these tests belong to; "2026-18" serves as the foreign one.
const QString kProject = QStringLiteral("2026-17");

class PaymentStatementTest : public receivables_test::PaymentFiles {
 protected:
  // Loads the project's invoices from the tables as a caller of the statement would. A load error
  // is reported with its messages but does not end the test, which then goes on with the parts it
  // got.
  std::vector<receivables::TInvoicePart> Parts(bool flatVat) {
    receivables::TInvoicePartViews views{*project_, *lines_, *payments_};
    receivables::TInvoicePartsLoad load =
        receivables::LoadInvoiceParts(views, kProject, flatVat, *messages_);
    EXPECT_EQ(load.status, 0) << AllMessages().toStdString();
    return load.parts;
  }

  // Every record of the walk as the print meets it: "head <number> <invoice> <VAT %>",
  // "payment <RefNr> <paid>", "foot <paid>/<discount>/<gross>".
  static QStringList Walk(PaymentStatementRun& run) {
    // Uses the run up: it calls Next until there is no record left, so totals are read after it
    // and a second walk needs a new Start. The values go into one arg call where possible, so a
    // percent sign in a value is not taken for a placeholder.
    QStringList out;
    while (run.Next()) {
      switch (run.Band()) {
        case TStatementBand::kInvoiceHead:
          out << QStringLiteral("head %1 %2 %3")
                     .arg(run.PartNumber())
                     .arg(run.Part().RechnNr, run.VatPercentage());
          break;
        case TStatementBand::kPayment:
          out << QStringLiteral("payment %1 %2")
                     .arg(run.Payment().RefNr)
                     .arg(receivables::StatementAmount(run.Payment().Gezahlt));
          break;
        case TStatementBand::kInvoiceFoot:
          out << QStringLiteral("foot %1/%2/%3")
                     .arg(receivables::StatementAmount(run.Subtotals().paid),
                          receivables::StatementAmount(run.Subtotals().discount),
                          receivables::StatementAmount(run.Subtotals().paymentsGross));
          break;
      }
    }
    return out;
  }
};

TEST_F(PaymentStatementTest, InvoicesWithTheirPaymentsAndSubtotals) {
  // Gross and VAT per invoice: 1190 with 190, and 595 with 95. Together they give the totals of
  // 1785 gross, 285 VAT and 1500 net.
  AddLine(kProject, 1, "A", "R-101", 1190, 190);
  AddLine(kProject, 2, "T", "R-102", 595, 95);
  Payment(kProject, QStringLiteral("R-101"), 1, 500);
  Payment(kProject, QStringLiteral("R-101"), 2, 480, 20);
  // Another project's payment of the same invoice number stays out.
  Payment(QStringLiteral("2026-18"), QStringLiteral("R-102"), 1, 99);

  PaymentStatementRun run(*lines_, *payments_, false);
  ASSERT_EQ(run.Start(kProject, Parts(false)), 0);
  // The discount of 20 counts as settled, so 500 + 480 + 20 gives 1.000,00 in the first foot.
  // R-102 has no payment yet still gets a foot, and its zeros show that the subtotals start again
  // with each invoice.
  EXPECT_EQ(Walk(run), (QStringList{"head 1 R-101 19,00", "payment 1 500,00", "payment 2 480,00",
                                    "foot 980,00/20,00/1.000,00", "head 2 R-102 19,00",
                                    "foot 0,00/0,00/0,00"}));
  const receivables::TStatementTotals& t = run.Totals();
  EXPECT_DOUBLE_EQ(t.gross, 1785);
  EXPECT_DOUBLE_EQ(t.vat, 285);
  EXPECT_DOUBLE_EQ(t.net, 1500);
  EXPECT_DOUBLE_EQ(t.paid, 980);
  EXPECT_DOUBLE_EQ(t.discount, 20);
  EXPECT_DOUBLE_EQ(t.paymentsGross, 1000);
  // Asking again after the end stays false and does not restart the walk.
  EXPECT_FALSE(run.Next());
}

TEST_F(PaymentStatementTest, RetentionTotal) {
  struct Case {
    const char* kinds[3];
    double total;
  };
  // A final invoice's retention replaces what the invoices before it withheld.
  for (const Case& c : {Case{{"A", "T", "S"}, 200}, Case{{"A", "T", "T"}, 180}}) {
    SCOPED_TRACE(c.kinds[2]);
    PaymentStatementRun run(*lines_, *payments_, false);
    std::vector<receivables::TInvoicePart> parts(3);
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    const double retention[] = {50, 60, c.kinds[2] == std::string("S") ? 200 : 70};
    for (int i = 0; i < 3; ++i) {
      parts[i].KommNr = kProject;
      parts[i].RechnNr = QStringLiteral("R-%1").arg(i + 1);
      parts[i].R_Art = QString::fromLatin1(c.kinds[i]);
      parts[i].SichWert = retention[i];
    }
    ASSERT_EQ(run.Start(kProject, parts), 0);
    // Walks to the end without looking at the records, because the totals are read once the walk
    // is over.
    while (run.Next()) {
    }
    EXPECT_DOUBLE_EQ(run.Totals().retention, c.total);
  }
}

TEST_F(PaymentStatementTest, SeveralVatRatesShowNoPercentageWithoutFlatVat) {
  AddLine(kProject, 1, "T", "R-201", 1190, 190);
  // The VAT of 160 is split over two rates, 95 and 65, which is what leaves the percentage cell
  // without a single value.
  AddLine(kProject, 2, "T", "R-202", 1160, 160, {{"E_MWST_B1", 95.0}, {"E_MWST_B2", 65.0}});
  for (const bool flatVat : {false, true}) {
    SCOPED_TRACE(flatVat);
    // The run and the loading of the parts have to get the same flatVat, as both take it.
    PaymentStatementRun run(*lines_, *payments_, flatVat);
    ASSERT_EQ(run.Start(kProject, Parts(flatVat)), 0);
    // No invoice here has payments, so the walk is head, foot, head, foot and index 2 is the
    // second head. A walk that is too short gives an empty string and a failed comparison.
    const QStringList walk = Walk(run);
    EXPECT_EQ(walk.value(0), "head 1 R-201 19,00");
    EXPECT_EQ(walk.value(2), flatVat ? "head 2 R-202 19,00" : "head 2 R-202 0.00");
  }
}

TEST_F(PaymentStatementTest, ProjectWithoutInvoicesHasNoRecord) {
  PaymentStatementRun run(*lines_, *payments_, false);
  // A project without invoices is no error: Start returns 0, and Empty is what tells the caller
  // that there is nothing to print.
  ASSERT_EQ(run.Start(kProject, Parts(false)), 0);
  EXPECT_TRUE(run.Empty());
  EXPECT_FALSE(run.Next());
}

}  // namespace
