// A project's invoice parts over real files: the rows as the invoice lines hold them, a payment
// of an old line carried into the payment file once, a failed read reported, a row written back
// (and not written when its line is gone), an invoice added by hand raising the project's counter
// only after its insert, and only the last invoice deleted with its own payments.

#include <gtest/gtest.h>

#include <QDate>
#include <optional>

#include "InvoicePartFiles.h"
#include "btrieve_api.h"
#include "receivables/core/InvoiceParts.h"
#include "receivables/core/PaymentList.h"

namespace {

using receivables::TInvoiceDeletion;
using receivables::TInvoicePart;
namespace st = btrieve::status;

// Far below a cent, so an amount that was not rounded, such as 119.004 instead of 119.00, fails
// the comparison.
constexpr double kTolerance = 1e-6;
// Chosen as the beginning of other numbers used below, P-261 and P-26', so that a lookup by prefix
// would be noticed.
const QString kP = QStringLiteral("P-26");

class InvoicePartsTest : public receivables_test::InvoicePartFiles {
 protected:
  // Loading is not a pure read: a payment found only on an old line is inserted into the payment
  // file on the way. Errors are collected in messages_, which keeps them until it is cleared.
  receivables::TInvoicePartsLoad Load(const QString& number, bool flatVat = false) {
    auto views = Views();
    return receivables::LoadInvoiceParts(views, number, flatVat, *messages_);
  }
  QStringList Errors() const { return Texts(MessageKind::Error); }
};

// Invoice 2 is written before invoice 1, yet the rows must come back by invoice number, with the
// back-charge line after the invoice it belongs to.
TEST_F(InvoicePartsTest, TheRowsAsTheLinesOfOneProjectHoldThem) {
  Project(kP, 3);
  // Dates stored as 00.00.00 stand for no date and must load as invalid dates.
  Line(kP, 2, "R-2",
       {{"REDATUM", std::string("00.00.00")}, {"ZAHLDATUM", std::string("00.00.00")}});
  // Amounts are rounded to cents on loading: 119.004 becomes 119.00 and 5.005 becomes 5.01. The
  // two-digit year 26 is read as 2026.
  Line(kP, 1, "R-1",
       {{"TEILBETRAG", 119.004}, {"SICHERHEIT", 5.005}, {"ZAHLDATUM", std::string("20.04.26")}});
  // The VAT back-charge line of invoice 2 stands beside it.
  Line(kP, 2, "R-2", {{"R_ART", std::string("N")}, {"TEILBETRAG", 19.0}, {"MWSTBETRAG", 19.0}},
       "         1");
  // Lines of projects whose numbers begin alike are not this project's.
  Line(QStringLiteral("P-261"), 1, "X-1");
  Line(QStringLiteral("P-26'"), 1, "X-2");

  const auto load = Load(kP);
  ASSERT_EQ(load.status, 0);
  ASSERT_EQ(load.parts.size(), 3u);
  const TInvoicePart& first = load.parts[0];
  EXPECT_EQ(first.LosNrI, 1);
  EXPECT_EQ(first.KommNr, kP);
  EXPECT_EQ(first.RechnNr, "R-1");
  EXPECT_EQ(first.ReDatum, QDate(2026, 3, 15));
  EXPECT_EQ(first.Zahldatum, QDate(2026, 4, 20));
  EXPECT_NEAR(first.TeilBetrag, 119.0, kTolerance);
  EXPECT_NEAR(first.NettoBetrag, 100.0, kTolerance);
  EXPECT_NEAR(first.SichWert, 5.01, kTolerance);
  EXPECT_EQ(load.parts[1].LosNrI, 2);
  EXPECT_FALSE(load.parts[1].ReDatum.isValid());
  EXPECT_FALSE(load.parts[1].Zahldatum.isValid());
  EXPECT_EQ(load.parts[2].R_Art, "N");
  EXPECT_EQ(load.parts[2].LosNrI, 2);
  // The whole 19.00 of this line is VAT, so no net amount is left.
  EXPECT_EQ(load.parts[2].NettoBetrag, 0);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // A longer number is looked up by its first 10 characters.
  Project(QStringLiteral("1234567890"), 2);
  Line(QStringLiteral("1234567890"), 1, "L-1");
  EXPECT_EQ(Load(QStringLiteral("123456789012")).parts.size(), 1u);

  // A project without lines is an empty result, not an error, so no message may appear.
  EXPECT_TRUE(Load(QStringLiteral("P-99")).parts.empty());
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(InvoicePartsTest, TheOrderValuesComeFromTheProjectRecord) {
  Project(kP, 1);
  project_->SetFieldValue("AUFWNETTO", 10000.0);
  project_->SetFieldValue("GRRABATT1", 3.0);
  project_->SetFieldValue("MWST", 19.0);
  project_->SetFieldValue("SICHERHEIT", 5.0);
  project_->SetFieldValue("SH_BR_NE", int64_t(1));
  ASSERT_EQ(project_->Update(), 0);
  // The record is read again after the update, so that the values come from the file and not from
  // the buffer filled just above.
  ASSERT_EQ(projects::ReadProject(*project_, kP), 0);
  const receivables::TProjectValues values = receivables::ProjectValuesFromRecord(*project_);
  EXPECT_EQ(values.N, 10000.0);
  EXPECT_EQ(values.R, 3.0);
  EXPECT_EQ(values.M, 19.0);
  EXPECT_EQ(values.S, 5.0);
  EXPECT_EQ(values.SH_Br_Ne, 1);
}

TEST_F(InvoicePartsTest, FlatVatDecidesThePercentageOfAnInvoiceWithSeveralRates) {
  Project(kP, 3);
  // A second rate of 7 beside the usual one makes this an invoice with several rates. No single
  // percentage fits, so it loads as 0 unless flat VAT is set, which gives 19. Invoice 2 has one
  // rate and shows 19 either way.
  Line(kP, 1, "R-1", {{"E_MWST_B2", 7.0}});
  Line(kP, 2, "R-2");
  for (const bool flatVat : {false, true}) {
    const auto load = Load(kP, flatVat);
    ASSERT_EQ(load.parts.size(), 2u);
    EXPECT_EQ(load.parts[0].MwStPro, flatVat ? 19.0 : 0.0) << flatVat;
    EXPECT_EQ(load.parts[1].MwStPro, 19.0) << flatVat;
  }
}

TEST_F(InvoicePartsTest, AnOldLinePaymentBecomesPaymentOneOnce) {
  struct Case {
    const char* invoice;
    double paid, percent, discount;
    const char* date;
    // The payment the line must turn into. Its number is 1, its gross is paid plus discount (100 +
    // 2.04 = 102.04), and its date has a four-digit year or stays empty.
    receivables::TPayment expected;
  };
  const Case cases[] = {
      {"R-1", 100.0, 2.0, 2.04, "20.04.26", {1, kP, "R-1", "20.04.2026", 100.0, 2.04, 2.0, 102.04}},
      {"R-2", 50.0, 0.0, 0.0, "", {1, kP, "R-2", "", 50.0, 0.0, 0.0, 50.0}},
  };
  Project(kP, 4);
  int n = 0;
  for (const Case& c : cases)
    Line(kP, ++n, c.invoice,
         {{"ZAHLBETRAG", c.paid},
          {"SKONTOPROZ", c.percent},
          {"SKONTOBTR", c.discount},
          {"ZAHLDATUM", std::string(c.date)}});
  // A line without payment, and one whose payments are in the file already.
  Line(kP, 3, "R-3");
  Line(kP, 4, "R-4", {{"ZAHLBETRAG", 70.0}});
  // These two payments already make up the 70 on the line. Carrying the line over as well would
  // count the money twice.
  Payment(kP, "R-4", 1, 30.0);
  Payment(kP, "R-4", 2, 40.0);

  // The second pass loads a project whose payments were carried over by the first. It must find
  // them and add nothing, so there is still exactly one payment per invoice.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(Load(kP).status, 0) << AllMessages().toStdString();
    for (const Case& c : cases) {
      const auto payments = Payments(kP, c.invoice);
      ASSERT_EQ(payments.size(), 1u) << c.invoice << " pass " << pass;
      const auto& p = payments[0];
      EXPECT_EQ(p.RefNr, 1);
      EXPECT_EQ(p.KommNr, c.expected.KommNr);
      EXPECT_EQ(p.RechnNr, c.expected.RechnNr);
      EXPECT_EQ(p.Datum, c.expected.Datum) << c.invoice;
      EXPECT_NEAR(p.Gezahlt, c.expected.Gezahlt, kTolerance);
      EXPECT_NEAR(p.Skonto, c.expected.Skonto, kTolerance) << c.invoice;
      EXPECT_NEAR(p.SkontoProz, c.expected.SkontoProz, kTolerance);
      EXPECT_NEAR(p.Brutto, c.expected.Brutto, kTolerance) << c.invoice;
    }
    EXPECT_TRUE(Payments(kP, "R-3").empty());
    EXPECT_EQ(Numbers(kP, "R-4"), (std::vector<int>{1, 2}));
  }
}

TEST_F(InvoicePartsTest, AFailedReadIsReportedWithItsStatusAndTheRowsStayShort) {
  Project(kP, 4);
  for (int n = 1; n <= 3; ++n) Line(kP, n, qPrintable(QStringLiteral("R-%1").arg(n)));
  std::optional<receivables::TInvoicePartsLoad> load;
  {
    // Every GetNext fails while the tap exists; returning nullopt lets the other operations
    // through. The first line is not read by GetNext, so one row arrives before the failure. The
    // block ends the tap, and the later loading reads normally.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kGetNext) return st::kIoError;
      return std::nullopt;
    });
    load = Load(kP);
  }
  EXPECT_EQ(load->status, st::kIoError);
  // The rows read before the failure are kept, so a caller has to look at the status and not only
  // at the rows.
  EXPECT_EQ(load->parts.size(), 1u);
  ASSERT_EQ(Errors().size(), 1) << AllMessages().toStdString();
  EXPECT_TRUE(Errors()[0].endsWith(QStringLiteral("Fehler:2"))) << Errors()[0].toStdString();

  // A payment that cannot be carried over is a failure of the loading too.
  messages_->Clear();
  Line(kP, 4, "R-4", {{"ZAHLBETRAG", 10.0}});
  // With the payment file closed the lines can still be read, but the payment of R-4 cannot be
  // inserted. All four rows are returned together with the failure status, and the message names
  // the invoice.
  payments_->Close();
  load = Load(kP);
  EXPECT_EQ(load->status, st::kFileNotOpen);
  EXPECT_EQ(load->parts.size(), 4u);
  ASSERT_EQ(Errors().size(), 1);
  EXPECT_TRUE(Errors()[0].contains("R-4")) << Errors()[0].toStdString();
}

TEST_F(InvoicePartsTest, ARowIsWrittenBackIntoItsLine) {
  Project(kP, 2);
  Line(kP, 1, "R-1", {{"RABPRO", 3.0}, {"E_MWST_B1", 19.0}, {"SKONTOPROZ", 2.0}});
  // Payments 100.00 and 50.00 with 3.00 discount on the second, as the payment list reports them.
  Payment(kP, "R-1", 1, 100.0);
  Payment(kP, "R-1", 2, 50.0, 3.0);
  auto load = Load(kP, true);
  ASSERT_EQ(load.parts.size(), 1u);
  // A copy, because load is overwritten by the second loading below.
  TInvoicePart part = load.parts[0];
  const auto totals = receivables::PaymentTotals(Payments(kP, "R-1"));
  // This only changes the row in memory; the line in the file changes with SaveInvoicePart.
  ASSERT_TRUE(receivables::ApplyPaymentTotals(part, totals.lastDate, totals.paid, totals.discount,
                                              *messages_));
  // The invoice number itself is changed, so saving cannot depend on finding the line by its new
  // number. The line count at the end shows that the line was changed in place and no second one
  // was added.
  part.RechnNr = QStringLiteral("R-1a");
  part.SichWert = 7.5;
  auto views = Views();
  ASSERT_EQ(receivables::SaveInvoicePart(views, part, *messages_), 0)
      << AllMessages().toStdString();

  load = Load(kP, true);
  ASSERT_EQ(load.parts.size(), 1u);
  const TInvoicePart& saved = load.parts[0];
  EXPECT_NEAR(saved.ZahlBetrag, 150.0, kTolerance);
  EXPECT_NEAR(saved.SkontoBtr, 3.0, kTolerance);
  EXPECT_EQ(saved.Zahldatum, QDate(2026, 4, 2));
  EXPECT_NEAR(saved.ZahlBrutto, 150.0, kTolerance);
  EXPECT_EQ(saved.RechnNr, "R-1a");
  EXPECT_NEAR(saved.SichWert, 7.5, kTolerance);
  EXPECT_EQ(saved.ReDatum, QDate(2026, 3, 15));
  // Written by printing, never by the payments window.
  EXPECT_EQ(saved.RabPro, 3.0);
  EXPECT_EQ(projects::fields::Real(*lines_, "E_MWST_B1"), 19.0);
  EXPECT_EQ(LineCount(kP), 1);
}

TEST_F(InvoicePartsTest, ARowWhoseLineIsGoneIsNotSavedAndSaysSo) {
  Project(kP, 2);
  Line(kP, 1, "R-1");
  TInvoicePart part = Load(kP).parts.at(0);
  // Fetches the line again to make it the current record, which Delete needs. The row in part now
  // refers to a line that no longer exists.
  ASSERT_EQ(lines_->GetEqual(), 0);
  ASSERT_EQ(lines_->Delete(), 0);
  part.TeilBetrag = 500;
  auto views = Views();
  EXPECT_EQ(receivables::SaveInvoicePart(views, part, *messages_), st::kKeyNotFound);
  EXPECT_EQ(Errors(), QStringList{QStringLiteral(
                          "Die Rechnungszeile wurde nicht gefunden. Die Änderung wurde nicht "
                          "gespeichert.")});
  // Saving must not fall back to inserting the line. The edited 500 stays in the row, so the
  // user's input is not lost.
  EXPECT_EQ(LineCount(kP), 0);
  EXPECT_EQ(part.TeilBetrag, 500);
}

// The project starts with its counter at 4. A successful insert raises it to 5 and turns the flag
// from True to False. After a failed insert both must be as before, or a number would be skipped.
TEST_F(InvoicePartsTest, AnInvoiceAddedByHandRaisesTheCounterOnlyAfterItsInsert) {
  struct Case {
    const char* what;
    QString number;
    bool lineInTheWay;  // a line of the new number exists already
    bool projectThere;
    int16_t status;
    int64_t tRechNr;  // afterwards
    int lines;        // afterwards
  };
  const Case cases[] = {
      {"saved", QStringLiteral("P-1"), false, true, 0, 5, 4},
      {"insert fails", QStringLiteral("P-2"), true, true, st::kDuplicateKey, 4, 4},
      {"no project record", QStringLiteral("P-3"), false, false, st::kKeyNotFound, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    if (c.projectThere) Project(c.number, 4);
    for (int n = 1; n <= 3; ++n) Line(c.number, n, qPrintable(QStringLiteral("R-%1").arg(n)));
    auto parts = Load(c.number).parts;
    // Added after the loading, so the rows in parts know nothing of it. The new invoice still gets
    // number 4 and meets this line only when it is inserted.
    if (c.lineInTheWay) Line(c.number, 4, "R-other");

    TInvoicePart part = receivables::NewInvoicePart(parts, c.number, QDate(2026, 5, 1));
    // The number follows from the three loaded rows, not from the file.
    EXPECT_EQ(part.LosNrI, 4);
    EXPECT_EQ(part.R_Art, "X");
    part.RechnNr = QStringLiteral("R-4");
    part.NettoBetrag = 100;
    auto views = Views();
    EXPECT_EQ(receivables::InsertInvoicePart(views, part, *messages_), c.status);
    EXPECT_EQ(LineCount(c.number), c.lines);
    if (c.status == 0) {
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
      EXPECT_EQ(State(c.number), (ProjectState{5, "False", DocumentNo(c.number)}));
      const auto back = Load(c.number).parts;
      ASSERT_EQ(back.size(), 4u);
      EXPECT_EQ(back[3].R_Art, "X");
      EXPECT_EQ(back[3].RechnNr, "R-4");
      EXPECT_EQ(back[3].ReDatum, QDate(2026, 5, 1));
    } else {
      EXPECT_EQ(Errors(), QStringList{QStringLiteral("Fehler:%1").arg(c.status)});
      // Without a project record there is no state to compare; the unchanged line count has to
      // show that nothing was inserted.
      if (c.projectThere)
        EXPECT_EQ(State(c.number), (ProjectState{c.tRechNr, "True", DocumentNo(c.number)}));
    }
  }
}

// Both values are needed, and one missing is enough to refuse the row. The refusal is an
// information, not an error. With no rows before it, a new invoice gets number 1.
TEST_F(InvoicePartsTest, ANewRowNeedsAnInvoiceNumberAndANet) {
  struct Case {
    const char* rechnNr;
    double net;
    bool ok;
  };
  for (const Case c : {Case{"", 100, false}, Case{"R-9", 0, false}, Case{"R-9", 100, true}}) {
    messages_->Clear();
    TInvoicePart part = receivables::NewInvoicePart({}, kP, QDate(2026, 5, 1));
    EXPECT_EQ(part.LosNrI, 1);
    part.RechnNr = c.rechnNr;
    part.NettoBetrag = c.net;
    EXPECT_EQ(receivables::CheckNewInvoicePart(part, *messages_), c.ok) << c.rechnNr << c.net;
    EXPECT_EQ(Texts(MessageKind::Information),
              c.ok ? QStringList{}
                   : QStringList{QStringLiteral("Rechnungsnummer und Nettobetrag sind "
                                                "erforderlich\nBitte eintragen oder Datensatz "
                                                "löschen!")});
  }
}

TEST_F(InvoicePartsTest, OnlyTheLastInvoiceGoesAndTakesOnlyItsOwnPayments) {
  Project(kP, 4);
  for (int n = 1; n <= 3; ++n) Line(kP, n, qPrintable(QStringLiteral("R-%1").arg(n)));
  Payment(kP, "R-2", 1, 20.0);
  Payment(kP, "R-3", 1, 30.0);
  Payment(kP, "R-3", 2, 31.0);
  // Another project whose number holds a quote, with an invoice of the same number.
  const QString quoted = QStringLiteral("P-26'");
  // Same invoice number, other project: the deletion must match the full project number, quote
  // included, or this payment would go too.
  Payment(quoted, "R-3", 1, 99.0);
  const auto parts = Load(kP).parts;
  ASSERT_EQ(parts.size(), 3u);
  auto views = Views();

  // Rows count from 0, so row 1 is R-2 and not the last invoice. The refusal leaves all three
  // lines in place.
  EXPECT_EQ(receivables::DeleteLastInvoicePart(views, parts, 1, *messages_),
            TInvoiceDeletion::kRefused);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Es kann nur die letzte Rechnung gelöscht werden!")});
  EXPECT_EQ(LineCount(kP), 3);

  messages_->Clear();
  EXPECT_EQ(receivables::DeleteLastInvoicePart(views, parts, 2, *messages_),
            TInvoiceDeletion::kDeleted);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_EQ(LineCount(kP), 2);
  EXPECT_TRUE(Payments(kP, "R-3").empty());
  EXPECT_EQ(Numbers(kP, "R-2"), std::vector<int>{1});
  EXPECT_EQ(Numbers(quoted, "R-3"), std::vector<int>{1});
  // The counter goes back from 4 to 3, the flag becomes False, and the number of the deleted
  // invoice is put into the project record.
  EXPECT_EQ(State(kP), (ProjectState{3, "False", "R-3"}));
}

// The counter never falls below 1. From 2 it goes to 1 and the flag becomes False; at 1 the
// project record stays unchanged. The document number is kept in both cases, unlike when earlier
// invoices remain.
TEST_F(InvoicePartsTest, DeletingTheOnlyInvoiceLowersACounterAboveOne) {
  struct Case {
    int tRechNr;
    int64_t expectedTRechNr;
    const char* schlussRechn;
  };
  for (const Case& c : {Case{2, 1, "False"}, Case{1, 1, "True"}}) {
    const QString number = QStringLiteral("P-%1").arg(c.tRechNr);
    Project(number, c.tRechNr);
    Line(number, 1, "R-1");
    auto views = Views();
    EXPECT_EQ(receivables::DeleteLastInvoicePart(views, Load(number).parts, 0, *messages_),
              TInvoiceDeletion::kDeleted);
    EXPECT_EQ(LineCount(number), 0);
    EXPECT_EQ(State(number), (ProjectState{c.expectedTRechNr, c.schlussRechn, DocumentNo(number)}))
        << c.tRechNr;
  }
}

TEST_F(InvoicePartsTest, AnInvoiceWithAVatBackChargeLineCannotGo) {
  Project(kP, 3);
  Line(kP, 1, "R-1");
  Line(kP, 2, "R-2");
  // Has the same invoice number 2 as the line above but a separate key part, so the invoice
  // consists of two lines and two rows.
  Line(kP, 2, "R-2", {{"R_ART", std::string("N")}}, "         1");
  const auto parts = Load(kP).parts;
  ASSERT_EQ(parts.size(), 3u);
  auto views = Views();
  // Row 1 is the invoice and row 2 its back-charge line. Both are refused, even though row 2 is
  // the last row, so neither line can be left behind without the other.
  for (size_t row : {size_t(1), size_t(2)})
    EXPECT_EQ(receivables::DeleteLastInvoicePart(views, parts, row, *messages_),
              TInvoiceDeletion::kRefused);
  EXPECT_EQ(LineCount(kP), 3);
}

TEST_F(InvoicePartsTest, ARowWhoseLineIsGoneLeavesTheGridAlone) {
  Project(kP, 2);
  Line(kP, 1, "R-1");
  Payment(kP, "R-1", 1, 10.0);
  const auto parts = Load(kP).parts;
  // The file holds a single line, so the first record is the one the loaded row stands for.
  ASSERT_EQ(lines_->GetFirst(), 0);
  ASSERT_EQ(lines_->Delete(), 0);
  auto views = Views();
  // The result differs from a real deletion: the line was gone already, so the payment, the
  // counter and the flag are left untouched.
  EXPECT_EQ(receivables::DeleteLastInvoicePart(views, parts, 0, *messages_),
            TInvoiceDeletion::kRowOnly);
  EXPECT_EQ(Numbers(kP, "R-1"), std::vector<int>{1});
  EXPECT_EQ(State(kP), (ProjectState{2, "True", DocumentNo(kP)}));
}

}  // namespace
