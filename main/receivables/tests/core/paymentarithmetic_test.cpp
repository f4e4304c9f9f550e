// The payments module's money rules: order values in both flat-VAT forms, the invoice part after an
// edit of each column, retention, the breakdown of what was paid, a payment's gross and discount,
// and the refusal of percentages that would divide by zero.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MessageService.h"
#include "receivables/core/PaymentArithmetic.h"

namespace {

using receivables::TInvoicePart;
using receivables::TInvoicePartColumn;
using receivables::TOrderValues;
using receivables::TPayment;
using receivables::TPaymentColumn;
using receivables::TProjectValues;

// Rounded amounts are 6-byte reals, so they lie within a fraction of a cent's billionth of the
// decimal; a missing or extra rounding shows far above this.
constexpr double kTolerance = 1e-6;

// Expected after an edit of the net, the rate or the gross, even when the edit changes no amount.
// Other columns and kind letters do not bring it up.
const QString kAmountInfo = QStringLiteral(
    "Die Änderung des Rechnungsbetrages sollte über\n"
    "den nochmaligen Druck der Rechnung erfolgen!");

// S is the retention percentage and SH_Br_Ne selects its base: 1 and 3 take the gross, 0 and 2 the
// net. With S at 0 a part keeps the retention it has.
TProjectValues Project(double s, int base) {
  TProjectValues project;
  project.S = s;
  project.SH_Br_Ne = base;
  return project;
}

// Takes net, VAT, gross and VAT rate in that order; the paid fields stay at their defaults until a
// test sets them. A rate of 0 beside amounts stands for a part with several rates.
TInvoicePart Part(double net, double vat, double gross, double p) {
  TInvoicePart part;
  part.R_Art = QStringLiteral("T");
  part.NettoBetrag = net;
  part.MwStBetrag = vat;
  part.TeilBetrag = gross;
  part.MwStPro = p;
  // No calculation in these tests results in 12.34, so finding it afterwards means the retention
  // was not touched.
  part.SichWert = 12.34;  // typed by hand
  return part;
}

TEST(OrderValuesTest, BothFlatVatForms) {
  struct Case {
    const char* what;
    TProjectValues project;  // N, R, M, S
    bool flatVat;
    bool statement;
    // Only the payments window's form receives the parts; the statement's form has no such
    // parameter, so parts listed in a statement case have no effect.
    std::vector<TInvoicePart> parts;
    double P, Z, V, G, retention;
  };
  // Together 600 net and 42 VAT, at 7 % and not at the project's 19 %, so that VAT taken from the
  // parts can be told from VAT on the whole net.
  const std::vector<TInvoicePart> loaded = {Part(400, 28, 428, 7), Part(200, 14, 214, 7)};
  // The first case runs 10,000 less 3 % = 9,700, plus 19 % (1,843) = 11,543, of which 5 % is
  // 577.15. With flat VAT on, the window keeps the parts' VAT of 42 and adds 19 % of the remaining
  // 400, which is 76, making 118; the statement takes 19 % of the full 1,000, which is 190. The
  // retention is rounded in both forms: 10 % of 107.0321 becomes 10.70.
  const Case cases[] = {
      {"flat off", {10000, 3, 19, 5, 0}, false, false, loaded, 300, 9700, 1843, 11543, 577.15},
      {"flat off, statement",
       {10000, 3, 19, 5, 0},
       false,
       true,
       {},
       300,
       9700,
       1843,
       11543,
       577.15},
      {"no net, any reduction", {0, 3, 19, 5, 0}, false, false, {}, 0, 0, 0, 0, 0},
      {"reduction rounded", {333.33, 3, 0, 0, 0}, false, false, {}, 10, 323.33, 0, 323.33, 0},
      {"flat on: rest of the net", {1000, 0, 19, 0, 0}, true, false, loaded, 0, 1000, 118, 1118, 0},
      {"flat on, statement", {1000, 0, 19, 0, 0}, true, true, loaded, 0, 1000, 190, 1190, 0},
      // 7 % of 100.03 is 7.0021: kept so with flat VAT, rounded without.
      {"flat on keeps the VAT unrounded",
       {100.03, 0, 7, 0, 0},
       true,
       false,
       {},
       0,
       100.03,
       7.0021,
       107.0321,
       0},
      {"flat on, statement, unrounded",
       {100.03, 0, 7, 10, 0},
       true,
       true,
       {},
       0,
       100.03,
       7.0021,
       107.0321,
       10.70},
      {"flat off rounds the VAT",
       {100.03, 0, 7, 10, 0},
       false,
       true,
       {},
       0,
       100.03,
       7,
       107.03,
       10.70},
  };
  for (const Case& c : cases) {
    const TOrderValues v =
        c.statement ? receivables::StatementOrderValues(c.project, c.flatVat)
                    : receivables::PaymentsWindowOrderValues(c.project, c.flatVat, c.parts);
    EXPECT_NEAR(v.P, c.P, kTolerance) << c.what;
    EXPECT_NEAR(v.Z, c.Z, kTolerance) << c.what;
    EXPECT_NEAR(v.V, c.V, kTolerance) << c.what;
    EXPECT_NEAR(v.G, c.G, kTolerance) << c.what;
    EXPECT_NEAR(v.Retention, c.retention, kTolerance) << c.what;
  }
}

TEST(InvoicePartTest, EditOfEachColumn) {
  struct Case {
    const char* what;
    // The part as it stands right after typing: the edited column already holds the new value
    // while the others still hold the old ones.
    TInvoicePart before;
    TInvoicePartColumn column;
    TProjectValues project;
    // Used only when a net is typed into a part that has no rate, VAT or gross yet. The cases give
    // it a value different from the part's own rate where a mix-up would otherwise go unnoticed.
    double firstRate;
    double net, vat, gross, p, retention;
  };
  using C = TInvoicePartColumn;
  const TProjectValues none = Project(0, 0);
  // A rate of 0 is read by context. After a net edit it means a new part if VAT and gross are
  // empty, and several rates if they are not, which leaves the amounts alone. Typed as the rate
  // itself it means no VAT: 500 net gives 500 gross. A new rate works from the net when there is
  // one (1,000 at 7 % gives 1,070) and from the gross only when the net is 0 (100 / 1.07 = 93.46,
  // VAT 6.54).
  const Case cases[] = {
      {"new part takes the firm's rate", Part(1000, 0, 0, 0), C::kNet, none, 19, 1000, 190, 1190,
       19, 12.34},
      {"new part, firm rate 0", Part(1000, 0, 0, 0), C::kNet, none, 0, 1000, 0, 0, 0, 12.34},
      {"net of several rates left alone", Part(500, 76, 476, 0), C::kNet, none, 19, 500, 76, 476, 0,
       12.34},
      {"net at 19 %", Part(2000, 190, 1190, 19), C::kNet, none, 7, 2000, 380, 2380, 19, 12.34},
      {"net rounded", Part(33.33, 0, 0, 19), C::kNet, none, 19, 33.33, 6.33, 39.66, 19, 12.34},
      {"net 0 changes nothing", Part(0, 190, 1190, 19), C::kNet, none, 19, 0, 190, 1190, 19, 12.34},
      {"rate set to 0", Part(500, 95, 595, 0), C::kVatPercentage, none, 19, 500, 0, 500, 0, 12.34},
      {"rate on the net", Part(1000, 190, 1190, 7), C::kVatPercentage, none, 19, 1000, 70, 1070, 7,
       12.34},
      {"rate on the gross", Part(0, 0, 1190, 19), C::kVatPercentage, none, 7, 1000, 190, 1190, 19,
       12.34},
      {"rate on the gross, 7 %", Part(0, 0, 100, 7), C::kVatPercentage, none, 19, 93.46, 6.54, 100,
       7, 12.34},
      {"rate without amounts", Part(0, 0, 0, 19), C::kVatPercentage, none, 7, 0, 0, 0, 19, 12.34},
      {"gross at 19 %", Part(0, 0, 1190, 19), C::kGross, none, 7, 1000, 190, 1190, 19, 12.34},
      {"gross at 7 %", Part(80, 5.6, 100, 7), C::kGross, none, 19, 93.46, 6.54, 100, 7, 12.34},
      {"gross of several rates", Part(300, 76, 500, 0), C::kGross, none, 19, 500, 76, 500, 0,
       12.34},
      {"gross 0 changes nothing", Part(300, 57, 0, 19), C::kGross, none, 19, 300, 57, 0, 19, 12.34},
      {"other column", Part(300, 57, 100, 19), C::kOther, Project(5, 1), 19, 300, 57, 100, 19,
       12.34},
      {"retention on the gross", Part(0, 0, 1190, 19), C::kGross, Project(5, 1), 7, 1000, 190, 1190,
       19, 59.50},
      {"retention on the net", Part(1000, 0, 0, 0), C::kNet, Project(5, 0), 19, 1000, 190, 1190, 19,
       50.00},
      {"retention after a rate", Part(0, 0, 100, 7), C::kVatPercentage, Project(10, 2), 19, 93.46,
       6.54, 100, 7, 9.35},
  };
  for (const Case& c : cases) {
    TInvoicePart part = c.before;
    RecordingMessageService messages;
    // True means not refused, so it is also expected where the edit leaves every amount as it was.
    EXPECT_TRUE(receivables::RecalcInvoicePart(part, c.column, c.project, c.firstRate, messages))
        << c.what;
    EXPECT_NEAR(part.NettoBetrag, c.net, kTolerance) << c.what;
    EXPECT_NEAR(part.MwStBetrag, c.vat, kTolerance) << c.what;
    EXPECT_NEAR(part.TeilBetrag, c.gross, kTolerance) << c.what;
    // Compared exactly, since the rate is taken over as given and never worked out from the
    // amounts.
    EXPECT_EQ(part.MwStPro, c.p) << c.what;
    EXPECT_NEAR(part.SichWert, c.retention, kTolerance) << c.what;
    if (c.column == C::kOther) {
      EXPECT_TRUE(messages.Messages().empty()) << c.what;
    } else {
      // Stops here if the message is absent, as the next lines read the first element.
      ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
      EXPECT_EQ(messages.Messages()[0].kind, MessageKind::Information) << c.what;
      EXPECT_EQ(messages.Messages()[0].text, kAmountInfo) << c.what;
    }
  }
}

// The order inside the recalculation matters: the firm's rate must be in the part before the paid
// 119 is split. Split at the old rate of 0, the VAT share would not come to 19.
TEST(InvoicePartTest, EditsEndWithTheBreakdownAtTheNewRate) {
  const TProjectValues none = Project(0, 0);
  for (TInvoicePartColumn column : {TInvoicePartColumn::kNet, TInvoicePartColumn::kOther}) {
    // For the net edit the rate starts at 0 and has to come from the firm. The other column takes
    // over no rate, so its part starts with 19 and shows that the breakdown runs there too.
    TInvoicePart part = Part(100, 0, 0, column == TInvoicePartColumn::kNet ? 0 : 19);
    part.ZahlBetrag = 119;
    RecordingMessageService messages;
    ASSERT_TRUE(receivables::RecalcInvoicePart(part, column, none, 19, messages));
    EXPECT_NEAR(part.ZahlBrutto, 119, kTolerance);
    EXPECT_NEAR(part.ZahlMwSt, 19, kTolerance);
    EXPECT_NEAR(part.ZahlNetto, 100, kTolerance);
  }
}

TEST(InvoicePartTest, KindLetters) {
  const QString explanation = QStringLiteral(
      "X = manuell\nR = Rechnung\nA = Abschlag\nT = Teilrechnung\nS = Schlußrechnung\n"
      "n = MwSt Nachforderung\n\nals Kennzeichen möglich!");
  // The letter typed, the letter left in the part, and whether the explanation appears. Case
  // counts: "T" stays while "t" is replaced by "X". An empty or blank kind is accepted.
  struct Case {
    const char* typed;
    const char* kept;
    bool refused;
  };
  const Case cases[] = {
      {"x", "X", true},  {"t", "X", true},  {"n", "X", true},  {"Q", "X", true},
      {"T", "T", false}, {"", "", false},   {" ", " ", false}, {"A", "A", false},
      {"R", "R", false}, {"S", "S", false}, {"X", "X", false}, {"N", "N", false},
  };
  for (const Case& c : cases) {
    TInvoicePart part = Part(1000, 190, 1190, 19);
    part.R_Art = QString::fromUtf8(c.typed);
    part.ZahlBetrag = 119;
    RecordingMessageService messages;
    // A project with 5 % on the gross is passed on purpose: if a kind letter led on to the
    // retention, the part would show 59.50 and not 12.34. A refused letter still returns true,
    // because it is corrected and the calculation goes on.
    EXPECT_TRUE(receivables::RecalcInvoicePart(part, TInvoicePartColumn::kKindLetter, Project(5, 1),
                                               19, messages));
    EXPECT_EQ(part.R_Art, QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_EQ(part.SichWert, 12.34) << c.typed;  // no retention after a kind letter
    // Every kind letter but "N" goes on to the breakdown.
    EXPECT_NEAR(part.ZahlBrutto, QByteArray(c.typed) == "N" ? 0 : 119, kTolerance) << c.typed;
    // The explanation comes only with a replaced letter, and the notice about changed invoice
    // amounts does not join it.
    if (c.refused) {
      ASSERT_EQ(messages.Messages().size(), 1u) << c.typed;
      EXPECT_EQ(messages.Messages()[0].kind, MessageKind::Information);
      EXPECT_EQ(messages.Messages()[0].text, explanation);
    } else {
      EXPECT_TRUE(messages.Messages().empty()) << c.typed;
    }
  }
}

TEST(RetentionTest, BaseAndPercentage) {
  struct Case {
    double s;
    int base;
    double retention;
  };
  // 5 % of the gross 1,190 is 59.50 and of the net 1,000 is 50.00, so the result tells which base
  // was taken. 3.333 % of 1,000 is 33.33 after rounding to cents.
  const Case cases[] = {
      {5, 1, 59.50},     {5, 0, 50.00}, {5, 2, 50.00},
      {5, 3, 59.50},     {0, 1, 12.34},  // a typed retention stays
      {3.333, 0, 33.33},
  };
  for (const Case& c : cases) {
    TInvoicePart part = Part(1000, 190, 1190, 19);
    receivables::CalcRetention(part, Project(c.s, c.base));
    EXPECT_NEAR(part.SichWert, c.retention, kTolerance) << c.s << " on " << c.base;
  }
}

TEST(BreakdownTest, PaidAmountIntoVatAndNet) {
  struct Case {
    const char* what;
    double paid, p, storedVat, rabPro, storedRab;
    double gross, vat, net, rab, rech;
  };
  // The paid amount includes the VAT, so the share is 100 * 7 / 107 = 6.54 and the net is the
  // remaining 93.46. RabPro likewise counts on top of the result: 1,030 * 3 / 103 = 30, leaving
  // 1,000. With RabPro at 0 the stored amount is deducted, 1,000 - 10 = 990.
  const Case cases[] = {
      {"19 %", 1190, 19, 0, 0, 0, 1190, 190, 1000, 0, 1000},
      {"rounded VAT", 100, 7, 0, 0, 0, 100, 6.54, 93.46, 0, 93.46},
      {"several rates keep their VAT", 1000, 0, 150, 0, 0, 1000, 150, 850, 0, 850},
      {"RabPro share", 1030, 0, 0, 3, 0, 1030, 0, 1030, 30, 1000},
      {"RabPro 0 keeps ZahlRab", 1190, 19, 0, 0, 10, 1190, 190, 1000, 10, 990},
      {"nothing paid", 0, 19, 55, 3, 10, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TInvoicePart part = Part(1000, 190, 1190, c.p);
    part.ZahlBetrag = c.paid;
    // Matters only at rate 0, where the stored VAT is deducted as it is: 1,000 - 150 = 850. With a
    // rate it is overwritten, and with nothing paid it is cleared along with the rest, as the 55
    // in the last case shows.
    part.ZahlMwSt = c.storedVat;
    part.RabPro = c.rabPro;
    part.ZahlRab = c.storedRab;
    // Starts away from 0 so that the check below can see the breakdown reset it.
    part.ZahlSich = 5;
    RecordingMessageService messages;
    EXPECT_TRUE(receivables::Rechne_ZahlWerte(part, messages)) << c.what;
    EXPECT_NEAR(part.ZahlBrutto, c.gross, kTolerance) << c.what;
    EXPECT_NEAR(part.ZahlMwSt, c.vat, kTolerance) << c.what;
    EXPECT_NEAR(part.ZahlNetto, c.net, kTolerance) << c.what;
    EXPECT_NEAR(part.ZahlRab, c.rab, kTolerance) << c.what;
    EXPECT_NEAR(part.ZahlRech, c.rech, kTolerance) << c.what;
    EXPECT_EQ(part.ZahlSich, 0) << c.what;
    EXPECT_TRUE(messages.Messages().empty()) << c.what;
  }
}

TEST(PaymentTest, GrossAndDiscount) {
  struct Case {
    const char* what;
    // An empty value calls NewPaymentAmounts, any other RecalcPayment. They differ when nothing is
    // paid: a new payment clears a gross of 5, while an edit leaves all amounts as they are.
    std::optional<TPaymentColumn> column;  // none: a new payment
    // Paid, discount, discount percentage and gross before the call; the three expected values
    // follow in the same order without the paid amount.
    double g, d, q, b;
    double wantD, wantQ, wantB;
  };
  using C = TPaymentColumn;
  // The percentage applies to the gross, not to the paid amount: 980 / 0.98 = 1,000, so the
  // discount is 20 and not 19.60. From a discount amount the percentage is worked out backwards,
  // 30 / (970 + 30) = 3 %. When -50 cancels a payment of 50 the gross is 0 and cannot serve as
  // divisor, so the percentage becomes 0. Another column only adds up the gross, 100 + 2 = 102.
  const Case cases[] = {
      {"new with 2 %", std::nullopt, 980, 0, 2, 0, 20, 2, 1000},
      {"new without discount", std::nullopt, 980, 0, 0, 0, 0, 0, 980},
      {"new without amount", std::nullopt, 0, 0, 2, 5, 0, 2, 0},
      {"paid at 2 %", C::kPaid, 980, 0, 2, 0, 20, 2, 1000},
      {"percentage 3 %", C::kDiscountPercentage, 970, 0, 3, 970, 30, 3, 1000},
      {"percentage rounded", C::kDiscountPercentage, 100, 0, 3, 0, 3.09, 3, 103.09},
      {"percentage 0", C::kDiscountPercentage, 980, 20, 0, 1000, 0, 0, 980},
      {"discount of 30.00", C::kDiscountAmount, 970, 30, 0, 970, 30, 3, 1000},
      {"discount rounded", C::kDiscountAmount, 100, 2.04, 0, 0, 2.04, 2, 102.04},
      {"discount 0", C::kDiscountAmount, 980, 0, 2, 1000, 0, 0, 980},
      {"discount cancels the payment", C::kDiscountAmount, 50, -50, 2, 0, -50, 0, 0},
      {"other column", C::kOther, 100, 2, 2, 0, 2, 2, 102},
      {"nothing paid", C::kPaid, 0, 20, 2, 7, 20, 2, 7},
      {"nothing paid, discount", C::kDiscountAmount, 0, 20, 2, 7, 20, 2, 7},
  };
  for (const Case& c : cases) {
    TPayment payment;
    payment.Gezahlt = c.g;
    payment.Skonto = c.d;
    payment.SkontoProz = c.q;
    payment.Brutto = c.b;
    RecordingMessageService messages;
    const bool done = c.column ? receivables::RecalcPayment(payment, *c.column, messages)
                               : receivables::NewPaymentAmounts(payment, messages);
    EXPECT_TRUE(done) << c.what;
    // The paid amount is what the customer transferred; every path takes it as given and fits the
    // other three values to it.
    EXPECT_EQ(payment.Gezahlt, c.g) << c.what;
    EXPECT_NEAR(payment.Skonto, c.wantD, kTolerance) << c.what;
    EXPECT_NEAR(payment.SkontoProz, c.wantQ, kTolerance) << c.what;
    EXPECT_NEAR(payment.Brutto, c.wantB, kTolerance) << c.what;
    EXPECT_TRUE(messages.Messages().empty()) << c.what;
  }
}

// Percentages whose divisor is zero are refused and leave everything as it was.
TEST(DivisorGuardTest, InvoicePartRefusesMinus100) {
  const QString vatText = QStringLiteral(
      "Ein MwSt-Satz von -100 % ist nicht möglich.\nDie Beträge wurden nicht neu berechnet.");
  const QString rabText = QStringLiteral(
      "Ein Rabattsatz von -100 % ist nicht möglich.\nDie Beträge wurden nicht neu berechnet.");
  struct Case {
    const char* what;
    TInvoicePartColumn column;
    TInvoicePart before;
    double rabPro;
    double firstRate;
    // A reference to one of the two texts above, which must outlive the case table.
    const QString& text;
  };
  using C = TInvoicePartColumn;
  // A lower-case letter would normally turn into "X" with an explanation. Here it has to stay "t"
  // and only the error may appear, so a refusal must leave no trace of the letter's correction.
  TInvoicePart lowerT = Part(0, 0, 1190, -100);
  lowerT.R_Art = QStringLiteral("t");
  // Both divisors are 100 plus a percentage, which is 0 at -100. The firm's rate counts as well,
  // since a new part would take it over, and so does RabPro, which is needed only in the breakdown
  // at the end; its refusal must still undo or prevent the changes made for the net.
  const Case cases[] = {
      {"rate on the gross", C::kVatPercentage, Part(0, 0, 1190, -100), 0, 19, vatText},
      {"rate on the net", C::kVatPercentage, Part(1000, 0, 0, -100), 0, 19, vatText},
      {"gross", C::kGross, Part(0, 0, 1190, -100), 0, 19, vatText},
      {"other column", C::kOther, Part(0, 0, 1190, -100), 0, 19, vatText},
      {"kind letter", C::kKindLetter, lowerT, 0, 19, vatText},
      {"firm rate", C::kNet, Part(1000, 0, 0, 0), 0, -100, vatText},
      {"RabPro", C::kNet, Part(1000, 0, 0, 19), -100, 19, rabText},
      {"RabPro, other column", C::kOther, Part(1000, 190, 1190, 19), -100, 19, rabText},
  };
  for (const Case& c : cases) {
    TInvoicePart part = c.before;
    part.RabPro = c.rabPro;
    // Something has to be paid for RabPro to matter: with a paid amount of 0 the breakdown just
    // gives zeros.
    part.ZahlBetrag = 1190;
    const TInvoicePart before = part;
    RecordingMessageService messages;
    EXPECT_FALSE(
        receivables::RecalcInvoicePart(part, c.column, Project(5, 1), c.firstRate, messages))
        << c.what;
    // Compares the whole part, so an amount, rate or retention changed before the refusal would
    // show.
    EXPECT_EQ(part, before) << c.what;
    ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
    EXPECT_EQ(messages.Messages()[0].kind, MessageKind::Error) << c.what;
    EXPECT_EQ(messages.Messages()[0].text, c.text) << c.what;
  }

  // The breakdown on its own refuses the same.
  for (double rabPro : {0.0, -100.0}) {
    // Each pass puts -100 in one place only, first the VAT rate and then RabPro, so the message
    // shows which of the two was refused.
    TInvoicePart part = Part(1000, 190, 1190, rabPro == 0 ? -100 : 19);
    part.RabPro = rabPro;
    part.ZahlBetrag = 1190;
    const TInvoicePart before = part;
    RecordingMessageService messages;
    EXPECT_FALSE(receivables::Rechne_ZahlWerte(part, messages)) << rabPro;
    EXPECT_EQ(part, before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, rabPro == 0 ? vatText : rabText);
  }

  // A row of kind "N" is not recalculated after its kind letter, so nothing is refused.
  TInvoicePart back = Part(0, 0, 1190, -100);
  // The breakdown is what would divide by the rate here, and kind "N" ends before it. Any other
  // accepted letter with this rate would be refused.
  back.R_Art = QStringLiteral("N");
  RecordingMessageService messages;
  EXPECT_TRUE(receivables::RecalcInvoicePart(back, TInvoicePartColumn::kKindLetter, Project(5, 1),
                                             19, messages));
  EXPECT_TRUE(messages.Messages().empty());
}

// The gross is the paid amount divided by 1 minus the discount rate, so 100 % leaves a divisor of
// 0. No gross could give 980 after a full discount.
TEST(DivisorGuardTest, PaymentRefuses100Percent) {
  const QString text = QStringLiteral(
      "Ein Skontosatz von 100 % ist nicht möglich.\nDie Zahlung wurde nicht neu berechnet.");
  // The paths that work from the stored percentage: a new payment, an edited paid amount and an
  // edited percentage. The discount amount is missing because it replaces the percentage, as the
  // end of the test shows.
  for (std::optional<TPaymentColumn> column :
       {std::optional<TPaymentColumn>(), std::optional(TPaymentColumn::kPaid),
        std::optional(TPaymentColumn::kDiscountPercentage)}) {
    TPayment payment;
    // Set so that the comparison with the copy covers a payment with its number and all its
    // amounts filled in.
    payment.RefNr = 2;
    payment.Gezahlt = 980;
    payment.Skonto = 20;
    payment.SkontoProz = 100;
    payment.Brutto = 1000;
    const TPayment before = payment;
    RecordingMessageService messages;
    EXPECT_FALSE(column ? receivables::RecalcPayment(payment, *column, messages)
                        : receivables::NewPaymentAmounts(payment, messages));
    EXPECT_EQ(payment, before);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages.Messages()[0].text, text);
  }

  // A discount amount typed over a stored 100 % gives the percentage anew.
  TPayment payment;
  // 970 + 30 gives 1,000 gross, and 30 of 1,000 is 3 %. The stored 100 % must not be checked on
  // this path, or a payment holding it could not be put right by typing the amount.
  payment.Gezahlt = 970;
  payment.Skonto = 30;
  payment.SkontoProz = 100;
  RecordingMessageService messages;
  EXPECT_TRUE(receivables::RecalcPayment(payment, TPaymentColumn::kDiscountAmount, messages));
  EXPECT_NEAR(payment.SkontoProz, 3, kTolerance);
  EXPECT_NEAR(payment.Brutto, 1000, kTolerance);
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
