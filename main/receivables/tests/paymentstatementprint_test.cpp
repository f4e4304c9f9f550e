// The payment statement of a project printed by TZahlForm into a PDF and read back with
// pdftotext: invoices with and without payments and their subtotals, the retention total, the VAT
// percentage of an invoice with several rates, the head with the order values; a project without
// invoices, a number longer than a project number, an unknown one, and an old invoice line whose
// payment is carried into the payment file before the statement shows it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <vector>

#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "ReportPdfOutput.h"
#include "receivables/core/PaymentList.h"
#include "receivables/forms/PaymentStatementPrint.h"
#include "receivables/tests/core/PaymentFiles.h"
#include "report/core/ReportOutput.h"

namespace {

using receivables_test::Fields;

const QString kProject = QStringLiteral("2026-17");

// Keeps the title of every preview besides its PDF.
class TitledOutput : public print_test::PdfOutput {
 public:
  TitledOutput(QString folder, std::vector<Run>& runs, QStringList& titles)
      : PdfOutput(std::move(folder), runs), titles_(titles) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions& options) override {
    titles_ << pages.title;
    PdfOutput::Preview(pages, options);
  }

 private:
  QStringList& titles_;
};

// The lines of the PDF as pdftotext lays them out, blanks between words squeezed to one.
QStringList PdfLines(const QString& file) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  QStringList lines;
  for (QString line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\n')) {
    line = line.simplified();
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

class PaymentStatementPrintTest : public receivables_test::PaymentFiles {
 protected:
  void SetUp() override {
    PaymentFiles::SetUp();
    if (HasFatalFailure()) return;
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      GTEST_SKIP() << "pdftotext is missing: install poppler-utils to read the printed PDF";
    // The first read of the firm record writes the default one, which says so.
    SetFlatVat(false);
    messages_->Clear();
    output_ = std::make_unique<TitledOutput>(Root(), runs_, titles_);
  }

  void TearDown() override {
    output_.reset();
    PaymentFiles::TearDown();
  }

  void SetFlatVat(bool on) {
    TGetFir_Para firm(controll_);
    firm.GetMwStPauschal();
    firm.FIR_Get().SetFieldValue("MwStPauschal", std::string(on ? "True" : "False"));
    ASSERT_EQ(firm.FIR_Get().Update(), 0);
  }

  void Print(const QString& number) {
    receivables::TZahlForm form(controll_, output_.get(), *messages_);
    form.PreparePrint(number);
  }

  // The lines of the last preview; none without one.
  QStringList Printed() const {
    return runs_.empty() ? QStringList() : PdfLines(runs_.back().file);
  }

  std::vector<print_test::PdfOutput::Run> runs_;
  QStringList titles_;
  std::unique_ptr<TitledOutput> output_;
};

// The line that holds every piece, in this order; empty when none does.
QString LineWith(const QStringList& lines, const QStringList& pieces) {
  QString pattern;
  for (const QString& piece : pieces)
    pattern +=
        (pattern.isEmpty() ? QString() : QStringLiteral(".*")) + QRegularExpression::escape(piece);
  const QRegularExpression re(pattern);
  for (const QString& line : lines)
    if (re.match(line).hasMatch()) return line;
  return {};
}

TEST_F(PaymentStatementPrintTest, InvoicesPaymentsAndTotals) {
  AddProject(kProject, {{"AUFTRAGSNR", std::string("A-4711")},
                        {"BAUSTELLE", std::string("Hauptstr. 1")},
                        {"BETR1", std::string("Neubau Backstube")},
                        {"AUFWNETTO", 10000.0},
                        {"MWST", 19.0},
                        {"SICHERHEIT", 5.0}});
  AddLine(kProject, 1, "A", "R-101", 1190, 190, {{"SICHERHEIT", 50.0}});
  AddLine(kProject, 2, "T", "R-102", 1160, 160,
          {{"SICHERHEIT", 60.0}, {"E_MWST_B1", 95.0}, {"E_MWST_B2", 65.0}});
  AddLine(kProject, 3, "S", "R-103", 2380, 380, {{"SICHERHEIT", 200.0}});
  Payment(kProject, QStringLiteral("R-101"), 1, 500);
  Payment(kProject, QStringLiteral("R-101"), 2, 480, 20);

  Print(kProject);
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_TRUE(runs_[0].preview);
  EXPECT_EQ(titles_, QStringList{"Zahlungsaufstellung 2026-17"});
  const QStringList lines = Printed();
  EXPECT_FALSE(LineWith(lines, {"Rechnungs- / Zahlungsaufstellung"}).isEmpty());
  EXPECT_FALSE(LineWith(lines, {"Projektnummer:", "2026-17"}).isEmpty());
  EXPECT_FALSE(
      LineWith(lines, {"Projektnummer:", "2026-17", "Betr.:", "Neubau Backstube"}).isEmpty());
  EXPECT_FALSE(LineWith(lines, {"Auftragsnummer:", "A-4711"}).isEmpty());
  EXPECT_FALSE(LineWith(lines, {"Netto", "10.000,00"}).isEmpty());
  EXPECT_FALSE(LineWith(lines, {"Sicherheit", "5,00", "%", "595,00"}).isEmpty());
  EXPECT_FALSE(LineWith(lines, {"Werte in:", "EURO"}).isEmpty());

  // Invoice 1 with its two payments and their subtotals.
  const qsizetype first = lines.indexOf(
      LineWith(lines, {"A 1", "R-101", "1.000,00", "190,00", "19,00", "1.190,00", "50,00"}));
  ASSERT_GE(first, 0) << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines.value(first + 1), "01.04.2026 500,00 0,00 0,00 1 500,00");
  EXPECT_EQ(lines.value(first + 2), "02.04.2026 480,00 20,00 0,00 2 500,00");
  EXPECT_EQ(lines.value(first + 3), "980,00 20,00 1.000,00");
  // Invoice 2 carries two VAT rates and no payment: its head, then a foot of zeros.
  EXPECT_EQ(lines.value(first + 4), "T 2 15.03.2026 R-102 1.000,00 160,00 0.00 1.160,00 60,00");
  EXPECT_EQ(lines.value(first + 5), "0,00 0,00 0,00");
  // The final invoice's retention replaces those before it.
  EXPECT_EQ(lines.value(first + 7), "0,00 0,00 0,00");
  EXPECT_EQ(lines.value(first + 8),
            "Summen: 4.000,00 730,00 4.730,00 200,00 980,00 20,00 1.000,00");
}

TEST_F(PaymentStatementPrintTest, RetentionTotalWithoutFinalInvoice) {
  AddProject(kProject);
  const char* kinds[] = {"A", "T", "T"};
  for (int i = 0; i < 3; ++i)
    AddLine(kProject, i + 1, kinds[i], QStringLiteral("R-%1").arg(i + 1).toLatin1().constData(),
            119, 19, {{"SICHERHEIT", 50.0 + 10 * i}});
  Print(kProject);
  EXPECT_FALSE(LineWith(Printed(), {"Summen:", "300,00", "57,00", "357,00", "180,00"}).isEmpty());
}

TEST_F(PaymentStatementPrintTest, ProjectWithoutInvoicesMakesNoPage) {
  AddProject(kProject);
  Print(kProject);
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(Texts(MessageKind::Information), QStringList{print::kEmptyReportMessage});
}

TEST_F(PaymentStatementPrintTest, NumberLongerThanAProjectNumber) {
  AddProject(QStringLiteral("2026-17000"));
  AddLine(QStringLiteral("2026-17000"), 1, "R", "R-301", 119, 19);
  Print(QStringLiteral("2026-1700012"));
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(titles_, QStringList{"Zahlungsaufstellung 2026-1700012"});
  EXPECT_FALSE(LineWith(Printed(), {"R 1", "R-301", "100,00"}).isEmpty());
}

TEST_F(PaymentStatementPrintTest, PaddedNumberTitlesWithoutPadding) {
  AddProject(kProject);
  AddLine(kProject, 1, "R", "R-302", 119, 19);
  Print(TControllKeys::LeftJustify(kProject, 10));
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(titles_, QStringList{"Zahlungsaufstellung 2026-17"});
}

TEST_F(PaymentStatementPrintTest, EmptyOrUnknownNumberShowsNothing) {
  AddProject(kProject);
  AddLine(kProject, 1, "R", "R-401", 119, 19);
  for (const QString& number : {QString(), QStringLiteral("  "), QStringLiteral("2026-99")}) {
    Print(number);
    EXPECT_TRUE(runs_.empty()) << number.toStdString();
  }
  EXPECT_EQ(AllMessages(), QString()) << AllMessages().toStdString();
}

TEST_F(PaymentStatementPrintTest, OldLinePaymentCarriedIntoPaymentFileFirst) {
  AddProject(kProject);
  AddLine(kProject, 1, "R", "R-501", 119, 19,
          {{"ZAHLBETRAG", 100.0},
           {"SKONTOPROZ", 2.0},
           {"SKONTOBTR", 2.04},
           {"ZAHLDATUM", std::string("20.04.26")}});
  Print(kProject);
  std::vector<receivables::TPayment> stored;
  ASSERT_EQ(receivables::ReadPayments(*payments_, {kProject, QStringLiteral("R-501")}, stored), 0);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].RefNr, 1);
  EXPECT_NEAR(stored[0].Brutto, 102.04, 1e-6);
  const QStringList lines = Printed();
  EXPECT_FALSE(LineWith(lines, {"20.04.2026", "100,00", "2,04", "2,00", "1", "102,04"}).isEmpty())
      << lines.join(u'\n').toStdString();
}

}  // namespace
