// The document totals: the arithmetic on walked values (net per VAT class, discount, deductions,
// retention, the VAT modes with earlier payments, the amount due), and the whole step on real
// chain and project files, whose results land in the project record buffer as text.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocBooking.h"
#include "documents/core/DocDataLoop.h"
#include "documents/core/DocPositionBands.h"
#include "documents/core/DocPrintBinders.h"
#include "documents/core/DocumentTotals.h"
#include "projectdata/core/ChainWalker.h"

namespace print {
namespace {

// Sets price, quantities and status; the cost kinds, VAT class and percent flag keep the struct's
// defaults, so a case switches on just the property it checks.
TDocTotalsPosition Pos(double price, std::array<double, 41> q, int status = 0) {
  TDocTotalsPosition p;
  p.unitPrice = price;
  p.quantities = q;
  p.status = status;
  return p;
}

// Quantities: the project quantity, then the partial quantities 1, 2, ...
std::array<double, 41> Q(std::initializer_list<double> values) {
  // Value-initialised, so the slots after the given values are 0 and a partial invoice beyond them
  // bills nothing. The list may hold at most 41 values. Q({9, 2, 3}) means 9 in the project, 2 on
  // partial invoice 1 and 3 on partial invoice 2.
  std::array<double, 41> q{};
  size_t i = 0;
  for (double v : values) q[i++] = v;
  return q;
}

// A payment line of project P1. The project number is padded to ten characters as in the file,
// while Invoice() sets the bare key "P1"; the totals must treat both as the same project. The paid
// amount and the cash discount stay at their defaults until a case sets them.
TDocPaymentLine Line(const char* rArt, double teil, double rate, double vat) {
  TDocPaymentLine l;
  l.kommNr = QStringLiteral("P1        ");
  l.kz = QStringLiteral("Z");
  l.rArt = QString::fromLatin1(rArt);
  l.teilbetrag = teil;
  l.mwstPro = rate;
  l.mwstBetrag = vat;
  return l;
}

// The smallest input the arithmetic accepts here: kind, partial number, the key that Line()
// belongs to, and the rates 19 and 7. Boxes, deductions, positions and payments are added by the
// cases. Partial number 0 stands for a document that bills the project quantity.
TDocTotalsInput Invoice(const char* kind, int n = 0, bool cumulative = false) {
  TDocTotalsInput in;
  in.kind = QString::fromLatin1(kind);
  in.partialNo = n;
  in.cumulative = cumulative;
  in.key = QStringLiteral("P1");
  in.vatRate = 19;
  in.vatRate7 = 7;
  return in;
}

using Expected = std::map<std::string, double>;

// Checks that a field was written before comparing it, so an expected 0, such as "Brutto51" or
// "Summe08", has to be a result and cannot be met by a field that was left out.
void ExpectFields(const TDocTotalsResult& r, const Expected& expected) {
  for (const auto& [name, value] : expected) {
    const QString field = QString::fromStdString(name);
    EXPECT_TRUE(r.Written(field)) << name;
    EXPECT_NEAR(r.Value(field), value, 1e-9) << name;
  }
}

// ---- Net, discount and the walk's values

TEST(DocumentTotalsNet, DiscountStatusesAndPartialQuantities) {
  struct Case {
    const char* name;
    TDocTotalsInput in;
    Expected fields;
    std::vector<std::string> notWritten;
    bool discountFlag;
  };
  // The base of most cases: 100 x 1 with 60 of the first cost kind and 40 of the second, which
  // reappear as "Brutto11" and "Brutto21". With 19 % VAT the gross is 119.
  auto plain = [] {
    TDocTotalsInput in = Invoice("Rechnung");
    TDocTotalsPosition p = Pos(100, Q({1}));
    p.costKinds = {60, 40, 0, 0, 0};
    in.positions = {p};
    return in;
  };
  // 10 % of 100 is 10, leaving 90; VAT is taken after the discount, so 17.1 and 107.1 follow
  // instead of 19 and 119.
  auto discounted = plain();
  discounted.rabattBox = true;
  discounted.discountPercent = 10;
  // The percentage without its box must have no effect at all, down to "Summe02" staying
  // unwritten.
  auto unticked = plain();
  unticked.discountPercent = 10;
  // Four positions that must add nothing to the plain 100: 50 with status 3, 70 with status 7, 10
  // % of 1000 with status 3, and an unqualified 30. Each has its own amount, so a wrong sum shows
  // which one slipped in: 150, 170, 200 or 130.
  auto statuses = plain();
  statuses.positions.push_back(Pos(50, Q({1}), 3));
  statuses.positions.push_back(Pos(70, Q({1}), 7));
  TDocTotalsPosition percent3 = Pos(0, Q({10}), 3);
  percent3.percent = true;
  percent3.percentBase = 1000;
  statuses.positions.push_back(percent3);
  TDocTotalsPosition unqualified = Pos(30, Q({1}));
  unqualified.qualifies = false;
  statuses.positions.push_back(unqualified);
  // The second class carries the 7 % rate: 50 gives 3.5 VAT and 53.5 gross, and the total is 119 +
  // 53.5 = 172.5. "Summe01" and "Summe05" span both classes, "AufwNetto" the normal one alone.
  auto second = plain();
  TDocTotalsPosition reduced = Pos(50, Q({1}));
  reduced.secondClass = true;
  second.positions.push_back(reduced);
  // By itself, partial invoice 2 bills 3 x 10 = 30, or 35.7 gross. Cumulative, it bills (2 + 3) x
  // 10 = 50, or 59.5 gross, less the 23.8 of partial invoice 1, which is 35.7 again. The second
  // payment line is the invoice's own and must not be deducted. The project quantity 9 plays no
  // part in either.
  auto partial2 = Invoice("TeilRechnung", 2);
  partial2.positions = {Pos(10, Q({9, 2, 3}))};
  partial2.payments = {Line("T", 23.8, 19, 3.8), Line("T", 11.9, 19, 1.9)};
  auto partial2Cum = partial2;
  partial2Cum.cumulative = true;
  // For a percentage position the quantity is the percentage: 10 % of the base 200 adds 20 to the
  // plain 100, although the unit price is 0.
  TDocTotalsPosition pct = Pos(0, Q({10}));
  pct.percent = true;
  pct.percentBase = 200;
  auto withPercent = plain();
  withPercent.positions.push_back(pct);
  // The copper of 2 per unit joins both the price and the material: (100 + 2) x 3 = 306 and (40 +
  // 2) x 3 = 126. The copper value sum 12.345 arrives separately and is written rounded to 12.35.
  auto withCopper = plain();
  withCopper.positions[0].copperPerUnit = 2;
  withCopper.positions[0].quantities = Q({3});
  withCopper.trMengen = true;
  withCopper.copperValueSum = 12.345;

  const Case cases[] = {
      {"no discount",
       plain(),
       {{"Summe01", 100},
        {"Brutto11", 60},
        {"Brutto21", 40},
        {"Brutto51", 0},
        {"Summe07", 119},
        {"Summe05", 100}},
       {"Summe02", "Summe03"},
       false},
      {"discount",
       discounted,
       {{"Summe02", 10},
        {"Summe03", 90},
        {"AufwNetto", 90},
        {"Summe06", 17.1},
        {"Summe07", 107.1},
        {"Summe05", 90}},
       {},
       true},
      {"discount percent without the box",
       unticked,
       {{"Summe01", 100}, {"Summe07", 119}},
       {"Summe02"},
       false},
      {"status 3 and 7, unqualified, percent of status 3",
       statuses,
       {{"Summe01", 100}, {"Brutto11", 60}, {"Summe07", 119}},
       {},
       false},
      {"second VAT class",
       second,
       {{"Summe01", 150},
        {"AufwNetto", 100},
        {"AufwNetto7", 50},
        {"AufWMwSt7", 3.5},
        {"AufwBrutto7", 53.5},
        {"Summe07", 172.5},
        {"Summe05", 150}},
       {},
       false},
      {"partial 2 without cumulative: its own quantities, no payments",
       partial2,
       {{"Summe01", 30}, {"Summe07", 35.7}, {"Summe08", 0}, {"Summe09", 35.7}},
       {},
       false},
      {"partial 2 cumulative: both quantities, one payment",
       partial2Cum,
       {{"Summe01", 50}, {"Summe07", 59.5}, {"Summe08", 23.8}, {"Summe09", 35.7}},
       {},
       false},
      {"percentage position", withPercent, {{"Summe01", 120}}, {}, false},
      {"copper in the value and the material",
       withCopper,
       {{"Summe01", 306}, {"Brutto21", 126}, {"CU_WERT", 12.35}},
       {"CU_GEWICHT"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDocTotalsResult r = DocumentTotals(c.in);
    ExpectFields(r, c.fields);
    for (const std::string& name : c.notWritten)
      EXPECT_FALSE(r.Written(QString::fromStdString(name))) << name;
    // Flag 2 goes with the discount lines: it is set when "Summe02" and "Summe03" are written, not
    // merely when a percentage is entered.
    EXPECT_EQ(r.kept.present[2], c.discountFlag);
  }
}

// A down-payment invoice takes its net from the partial invoice lines instead of price times
// quantity. The position of 1000 is there to show that it is ignored: cumulative gives 500 + 300 =
// 800, otherwise the line of invoice 2 alone, 300.
TEST(DocumentTotalsNet, DownPaymentInvoiceTakesItsPartialInvoiceLines) {
  struct Case {
    bool cumulative;
    double net;
  };
  for (const Case c : {Case{true, 800}, Case{false, 300}}) {
    SCOPED_TRACE(c.cumulative);
    TDocTotalsInput in = Invoice("AbschlRech", 2, c.cumulative);
    in.positions = {Pos(1000, Q({1, 1, 1}))};
    // The index is the partial invoice number, and each amount needs its found flag beside it.
    in.partialInvoiceLines[1] = 500;
    in.partialInvoiceLines[2] = 300;
    in.partialInvoiceFound[1] = in.partialInvoiceFound[2] = true;
    in.partialInvoiceLines[3] = 999;  // beyond the partial invoice
    in.partialInvoiceFound[3] = true;
    EXPECT_DOUBLE_EQ(DocumentTotals(in).Value(QStringLiteral("Summe01")), c.net);
  }
}

// ---- Deductions and retention

TEST(DocumentTotalsDeductions, NetAndGrossInPercentAndAmount) {
  struct Case {
    const char* name;
    int slot;  // 0..3
    // Brace order: from the gross, in percent, value. So {false, true, 5} is 5 % of the net and
    // {true, false, 10} is a fixed 10 off the gross.
    TDocDeduction deduction;
    bool secondClass;  // a second-class position of 50 besides the 100
    Expected fields;
    double kept;  // the deduction as kept for the sums block
  };
  // A net percentage hits both classes in proportion: 10 % of 100 + 50 is kept as 15, and 90 and
  // 45 remain. A net amount of 8 comes off the normal class alone, leaving 92 and 50. The gross
  // percentage in the fourth slot is rounded before it is subtracted: 2.5 % of 119 is 2.975, kept
  // as 2.98, so 116.02 is left.
  const Case cases[] = {
      {"net percent",
       0,
       {false, true, 5},
       false,
       {{"Summe05", 95}, {"AufwNetto", 95}, {"Summe07", 113.05}},
       5},
      {"net amount only from the normal class",
       1,
       {false, false, 8},
       true,
       {{"AufwNetto", 92}, {"AufwNetto7", 50}, {"Summe05", 142}},
       8},
      {"net percent of both classes",
       2,
       {false, true, 10},
       true,
       {{"AufwNetto", 90}, {"AufwNetto7", 45}, {"Summe05", 135}},
       15},
      {"gross percent, the fourth in cents",
       3,
       {true, true, 2.5},
       false,
       {{"Summe07", 119}, {"Summe12", 116.02}},
       2.98},
      {"gross amount", 1, {true, false, 10}, false, {{"Summe12", 109}}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocTotalsInput in = Invoice("Rechnung");
    in.positions = {Pos(100, Q({1}))};
    if (c.secondClass) {
      TDocTotalsPosition p = Pos(50, Q({1}));
      p.secondClass = true;
      in.positions.push_back(p);
    }
    in.deductions[size_t(c.slot)] = c.deduction;
    const TDocTotalsResult r = DocumentTotals(in);
    ExpectFields(r, c.fields);
    // Net and gross deductions are kept in separate arrays under the same slot number, so the
    // case's own flag picks the array to look in.
    const auto& kept = c.deduction.fromGross ? r.kept.grossDeductions : r.kept.netDeductions;
    EXPECT_NEAR(kept[size_t(c.slot)], c.kept, 1e-9);
    EXPECT_EQ(r.kept.grossDeductionMade, c.deduction.fromGross);
  }
}

TEST(DocumentTotalsDeductions, NetDeductionsFollowTheKindAndTheOption) {
  struct Case {
    const char* kind;
    bool cumulative, abzuege;
    bool applied;
  };
  // An invoice and a final invoice apply net deductions without the option, a partial invoice when
  // it is cumulative, an offer when the option is on, and a delivery note not even then.
  const Case cases[] = {
      {"Rechnung", false, false, true},     {"SchlussRech", true, false, true},
      {"TeilRechnung", true, false, true},  {"TeilRechnung", false, false, false},
      {"Angebot", false, true, true},       {"Angebot", false, false, false},
      {"Lieferschein", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.cumulative ? " cumulative" : "") +
                 (c.abzuege ? " with deductions" : ""));
    TDocTotalsInput in = Invoice(c.kind, c.cumulative ? 1 : 0, c.cumulative);
    // Both quantity slots hold 1, so the net is 100 whether the project quantity (partial number
    // 0) or partial quantity 1 is billed, and only the deduction can change it.
    in.positions = {Pos(100, Q({1, 1}))};
    in.cbAbzuege = c.abzuege;
    in.deductions[0] = {false, true, 10};
    const TDocTotalsResult r = DocumentTotals(in);
    EXPECT_DOUBLE_EQ(r.kept.netDeductions[0], c.applied ? 10 : 0);
    EXPECT_DOUBLE_EQ(r.Value(QStringLiteral("AufwNetto")), c.applied ? 90 : 100);
  }
}

TEST(DocumentTotalsDeductions, SumAfterDiscountIsThisRunsNet) {
  // The net a deduction's percentage relates to, and what "Summe05" shows without net retention,
  // come from this run whatever the record buffer held before.
  struct Case {
    bool discount;
    double netAfterDiscount, summe05;
  };
  for (const Case c : {Case{true, 90, 90}, Case{false, 100, 95}}) {
    SCOPED_TRACE(c.discount);
    TDocTotalsInput in = Invoice("Rechnung");
    in.positions = {Pos(100, Q({1}))};
    in.rabattBox = c.discount;
    in.discountPercent = 10;
    // Without the discount a fixed 5 is deducted, which separates the two values: the net after
    // discount stays 100, since it is taken before deductions, while "Summe05" drops to 95. With
    // the discount nothing is deducted and both are 90.
    in.deductions[0] = {false, false, c.discount ? 0.0 : 5.0};
    const TDocTotalsResult r = DocumentTotals(in);
    EXPECT_DOUBLE_EQ(r.kept.netAfterDiscount, c.netAfterDiscount);
    EXPECT_DOUBLE_EQ(r.Value(QStringLiteral("Summe05")), c.summe05);
  }
}

TEST(DocumentTotalsRetention, FromTheNetOrFromTheGrossPerKind) {
  struct Case {
    const char* name;
    const char* kind;
    int base;  // SH_BR_NE
    Expected fields;
    bool netFlag, grossFlag;  // flags 4 and 11
  };
  // 5 % of the net 100 is 5, leaving 95 and 113.05 gross; 5 % of the gross 119 is 5.95, which also
  // leaves 113.05 but in "Summe12". Retention from the net applies to the partial invoice and not
  // to the invoice, retention from the gross to both. The delivery note has no expected fields and
  // is judged by its flags.
  const Case cases[] = {
      {"net retention of a partial invoice",
       "TeilRechnung",
       0,
       {{"Summe04", 5}, {"Summe05", 95}, {"Summe07", 113.05}},
       true,
       false},
      {"no net retention on an invoice",
       "Rechnung",
       0,
       {{"Summe05", 100}, {"Summe07", 119}},
       false,
       false},
      {"gross retention of a partial invoice",
       "TeilRechnung",
       1,
       {{"Summe04", 5.95}, {"Summe12", 113.05}},
       false,
       true},
      {"gross retention of an invoice",
       "Rechnung",
       1,
       {{"Summe04", 5.95}, {"Summe12", 113.05}},
       false,
       true},
      {"no gross retention on a delivery note", "Lieferschein", 1, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocTotalsInput in = Invoice(c.kind, 1, true);
    // Partial quantity 1 is what counts, as every kind here runs as cumulative partial number 1;
    // the net is 100 throughout.
    in.positions = {Pos(100, Q({1, 1}))};
    in.sicherheitBox = true;
    in.retentionBase = c.base;
    in.retentionPercent = 5;
    const TDocTotalsResult r = DocumentTotals(in);
    ExpectFields(r, c.fields);
    EXPECT_EQ(r.kept.present[4], c.netFlag);
    EXPECT_EQ(r.kept.present[11], c.grossFlag);
  }
}

// ---- VAT modes and earlier payments

TEST(DocumentTotalsVat, ModesWithPaymentsAtBothRates) {
  struct Case {
    const char* name;
    int mode;
    double rate;
    Expected fields;
    bool movedTo16;
    double correction;
  };
  // Net 300 and payments of 116 + 119 = 235 with 35 VAT underlie all modes. Mode 0: 57 VAT, 357 -
  // 235 = 122 due, 57 - 35 = 22 VAT left; the correction 3 is 3 % of the 100 billed at 16 %. Mode
  // 2 at 19 has that 3 already taken out of the VAT: 16 + 38 = 54, so 119 is due and no correction
  // remains. In mode 1, "Summe15" equals the 16 % VAT contained in 122: 122 x 16 / 116 = 16.83.
  const Case cases[] = {
      {"mode 0",
       0,
       19,
       {{"Summe06", 57},
        {"Summe07", 357},
        {"Summe08", 235},
        {"Summe09", 122},
        {"Summe10", 35},
        {"Summe15", 22}},
       false,
       3},
      {"mode 1",
       1,
       19,
       {{"Summe06", 35},
        {"Summe07", 357},
        {"Summe08", 178},
        {"Summe09", 122},
        {"Summe10", 57},
        {"Summe15", 16.83}},
       true,
       3},
      {"mode 2 at 19",
       2,
       19,
       {{"Summe06", 54},
        {"ProzBrutto", 54},
        {"Summe07", 354},
        {"Summe08", 235},
        {"Summe09", 119},
        {"Summe10", 35},
        {"Summe15", 19}},
       false,
       0},
      {"mode 2 at 16",
       2,
       16,
       {{"Summe06", 48},
        {"Summe07", 348},
        {"Summe08", 235},
        {"Summe09", 113},
        {"Summe10", 48},
        {"Summe15", 13}},
       true,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocTotalsInput in = Invoice("SchlussRech", 3, true);
    in.vatRate = c.rate;
    in.netBeforeMode = c.mode;
    // The project quantity is 0 on purpose: the net of 300 can come only from adding partial
    // quantities 1 to 3.
    in.positions = {Pos(100, Q({0, 1, 1, 1}))};
    // Two lines count below partial invoice 3; the third is not read.
    in.payments = {Line("T", 116, 16, 16), Line("T", 119, 19, 19), Line("T", 500, 19, 80)};
    const TDocTotalsResult r = DocumentTotals(in);
    ExpectFields(r, c.fields);
    EXPECT_EQ(r.rateMovedTo16, c.movedTo16);
    // The replaced rate is handed back beside the moved one; it is compared only when a move took
    // place.
    if (c.movedTo16) EXPECT_DOUBLE_EQ(r.previousVatRate, c.rate);
    // One payment at each rate sets both flags, and the VAT of the 16 % line is kept separately,
    // whatever the mode.
    EXPECT_TRUE(r.kept.flag16);
    EXPECT_TRUE(r.kept.flag19);
    EXPECT_DOUBLE_EQ(r.kept.vat16, 16);
    EXPECT_DOUBLE_EQ(r.kept.correction, c.correction);
  }
}

TEST(DocumentTotalsVat, PaymentLinesCorrectionAndBooking) {
  struct Case {
    const char* name;
    std::vector<TDocPaymentLine> lines;
    bool reZahl;
    Expected fields;
    double net16, amountToBook;
  };
  // Paid 100 plus 2 cash discount against an invoice of 119. With the box ticked, 102 is deducted
  // and 357 - 102 = 255 is due, but the booking still uses the invoice amount: 357 - 119 = 238.
  // The customer's arrears show on paper without being billed twice in the books.
  TDocPaymentLine cash = Line("T", 119, 19, 19);
  cash.zahlbetrag = 100;
  cash.skontoBtr = 2;
  // This line stands first, so it ends the reading at once: the P1 line of 119 behind it is not
  // reached and the full 357 stays due. Lines of one project must therefore lie together.
  TDocPaymentLine other = Line("T", 1000, 19, 160);
  other.kommNr = QStringLiteral("P2");
  // Final invoice 3 has room for two earlier invoices. The "N" line between them adds its 3 to the
  // sum (116 + 3 + 119 = 238) but does not use up one of the two places; otherwise the 119 would
  // be lost.
  const Case cases[] = {
      {"a correction line is taken but does not count",
       {Line("T", 116, 16, 16), Line("N", 3, 3, 0), Line("T", 119, 19, 19)},
       false,
       {{"Summe08", 238}, {"Summe10", 35}},
       0,
       0},
      {"paid with discount, booked by the invoice amount",
       {cash},
       true,
       {{"Summe08", 102}, {"Summe09", 255}},
       0,
       238},
      {"a line of another project ends the lines",
       {other, Line("T", 119, 19, 19)},
       false,
       {{"Summe08", 0}, {"Summe09", 357}},
       0,
       0},
      {"16 % only: no correction",
       {Line("T", 116, 16, 16)},
       false,
       {{"Summe08", 116}, {"Summe10", 16}},
       100,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDocTotalsInput in = Invoice("SchlussRech", 3, true);
    in.positions = {Pos(100, Q({0, 1, 1, 1}))};
    in.payments = c.lines;
    in.reZahlBox = c.reZahl;
    const TDocTotalsResult r = DocumentTotals(in);
    ExpectFields(r, c.fields);
    EXPECT_DOUBLE_EQ(r.kept.amountToBook, c.amountToBook);
  }
}

// ---- Worked by hand: what the sums block prints, and invoices booked one after the other

// A position of 1000 at the normal rate and, with reduced, one of 200 at the second class; the
// partial quantities bill a third of each per partial invoice.
TDocTotalsInput Document(const char* kind, int n, bool reduced) {
  // A partial number above 0 also makes the document cumulative, so Document("TeilRechnung", 2,
  // false) has a net of 2 x 1000 = 2000.
  TDocTotalsInput in = Invoice(kind, n, n > 0);
  // With partial quantities the project quantity is 3 and each partial invoice adds 1, so every
  // step bills another 1000, or 200 for the reduced position.
  in.positions = {Pos(1000, n > 0 ? Q({3, 1, 1, 1}) : Q({1}))};
  if (reduced) {
    TDocTotalsPosition p = Pos(200, n > 0 ? Q({3, 1, 1, 1}) : Q({1}));
    p.secondClass = true;
    in.positions.push_back(p);
  }
  return in;
}

TEST(DocumentTotalsByHand, EachLineFollowsFromTheLinesAbove) {
  struct Case {
    const char* name;
    TDocTotalsInput in;
    Expected fields;
    // An empty brace list gives four zeros, so the cases without deductions also check that none
    // is kept.
    std::array<double, 4> netDeductions;
  };
  auto discount = Document("Rechnung", 0, false);
  discount.rabattBox = true;
  discount.discountPercent = 5;
  // Two deductions of 10 % each take the net after the discount as their base: 95 and 95.
  auto deductions = discount;
  deductions.deductions[0] = {false, true, 10};
  deductions.deductions[1] = {false, true, 10};
  // Of both classes: 10 % of 950 + 190 each, the second class bearing 19 of it.
  auto deductionsReduced = Document("Rechnung", 0, true);
  deductionsReduced.rabattBox = true;
  deductionsReduced.discountPercent = 5;
  deductionsReduced.deductions = deductions.deductions;
  // Retention from the net lowers the VAT base: 1000 - 50 = 950, VAT 180.5. The gross variant
  // below leaves the VAT on the full 1000 and takes 5 % of 1190 = 59.5 at the end. Both arrive at
  // 1130.5.
  auto retention = Document("TeilRechnung", 1, false);
  retention.sicherheitBox = true;
  retention.retentionPercent = 5;
  auto grossRetention = Document("Rechnung", 0, false);
  grossRetention.sicherheitBox = true;
  grossRetention.retentionBase = 1;
  grossRetention.retentionPercent = 5;
  const Case cases[] = {
      {"plain",
       Document("Rechnung", 0, false),
       {{"Summe01", 1000}, {"Summe06", 190}, {"Summe07", 1190}, {"Summe09", 1190}},
       {}},
      {"5 % discount",
       discount,
       {{"Summe01", 1000},
        {"Summe02", 50},
        {"Summe03", 950},
        {"Summe06", 180.5},
        {"Summe07", 1130.5},
        {"Summe09", 1130.5}},
       {}},
      {"a 7 % position",
       Document("Rechnung", 0, true),
       {{"Summe01", 1200},
        {"AufwNetto", 1000},
        {"Summe06", 190},
        {"AufwBrutto", 1190},
        {"AufwNetto7", 200},
        {"AufWMwSt7", 14},
        {"AufwBrutto7", 214},
        {"Summe07", 1404},
        {"Summe09", 1404}},
       {}},
      {"two 10 % deductions after the discount",
       deductions,
       {{"Summe03", 950}, {"AufwNetto", 760}, {"Summe06", 144.4}, {"Summe07", 904.4}},
       {95, 95, 0, 0}},
      {"two 10 % deductions of both classes",
       deductionsReduced,
       {{"Summe03", 1140},
        {"AufwNetto", 760},
        {"AufwNetto7", 152},
        {"Summe06", 144.4},
        {"AufWMwSt7", 10.64},
        {"Summe07", 1067.04}},
       {114, 114, 0, 0}},
      {"5 % retention of the net",
       retention,
       {{"Summe01", 1000},
        {"Summe04", 50},
        {"Summe05", 950},
        {"Summe06", 180.5},
        {"Summe07", 1130.5},
        {"Summe09", 1130.5}},
       {}},
      {"5 % retention of the gross",
       grossRetention,
       {{"Summe07", 1190}, {"Summe04", 59.5}, {"Summe12", 1130.5}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDocTotalsResult r = DocumentTotals(c.in);
    ExpectFields(r, c.fields);
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_NEAR(r.kept.netDeductions[k], c.netDeductions[k], 1e-9) << k;
      // What the sums block prints as the deduction's percentage.
      if (c.netDeductions[k] != 0) {
        // Proves the shared base: 95 of 950 and 114 of 1140 both print as 10. Had the second
        // deduction been taken from the net already reduced to 855, it would be 85.5 and print as
        // 9.
        EXPECT_NEAR(TControllKeys::Round2(r.kept.netDeductions[k] / r.kept.netAfterDiscount * 100),
                    10, 1e-9);
      }
    }
  }
}

// What the booking of a printed document writes into the payment lines: its own line and, with a
// VAT correction, the correction line after it.
std::vector<TDocPaymentLine> Booked(const TDocTotalsInput& in, const TDocTotalsResult& r) {
  // Carries a totals result over into the booking's input. The VAT rate is the one kept by the
  // totals, not the input's, because a VAT mode can move it, and the amount is the one kept for
  // booking, which can differ from the printed amount due.
  TBookingValues v;
  v.kind = in.kind;
  v.partialNo = in.partialNo;
  v.vatMode = in.netBeforeMode;
  v.vatRate = r.kept.projectVatRate;
  v.runVat = r.kept.runVat;
  v.net16 = r.kept.net16;
  v.amount = r.kept.amountToBook;
  v.summe02 = r.Value(QStringLiteral("Summe02"));
  v.summe04 = r.Value(QStringLiteral("Summe04"));
  v.summe06 = r.Value(QStringLiteral("Summe06"));
  v.summe09 = r.Value(QStringLiteral("Summe09"));
  v.summe10 = r.Value(QStringLiteral("Summe10"));
  v.aufwBrutto7 = r.Value(QStringLiteral("AufwBrutto7"));
  v.aufwMwst7 = r.Value(QStringLiteral("AufWMwSt7"));
  v.aufwNetto7 = r.Value(QStringLiteral("AufwNetto7"));
  v.mwst7 = in.vatRate7;
  const TPaymentLineAmounts p = PaymentLineAmounts(v);
  const char* rArt = in.kind == u"SchlussRech" ? "S" : "T";
  std::vector<TDocPaymentLine> lines = {Line(rArt, p.teilBetrag, p.mwstPro, p.mwstBetrag)};
  // The correction is a line of its own with the rate 3 and the same figure as amount and VAT: a
  // net of 1000 billed at 16 % gives 30. When it is 0 no line is added, so the caller sees one
  // line or two.
  const double d = VatCorrection(v.net16);
  if (d != 0) lines.push_back(Line("N", d, 3, d));
  return lines;
}

TEST(DocumentTotalsByHand, PartialInvoicesAt16Then19AndTheFinalInvoice) {
  // Net 1000 per partial invoice; the first is billed at 16 %, the second at 19 % with the
  // correction of 3 % of the first's net (30), the final invoice bills the rest at 19 %.
  struct Step {
    const char* kind;
    int n;
    double rate;
    Expected fields;
    std::vector<TDocPaymentLine> booked;
  };
  // In step 2, 2380 - 1160 = 1220 is due and is booked as 1190 plus the correction 30; its VAT of
  // 220 splits into 190 and 30. Step 3 finds 1160 + 1190 + 30 = 2380 with VAT 160 + 190 + 30 =
  // 380, so 1190 remains, and no second correction is booked.
  const Step steps[] = {
      {"TeilRechnung",
       1,
       16,
       {{"Summe07", 1160}, {"Summe08", 0}, {"Summe09", 1160}},
       {Line("T", 1160, 16, 160)}},
      {"TeilRechnung",
       2,
       19,
       {{"Summe06", 380},
        {"Summe07", 2380},
        {"Summe08", 1160},
        {"Summe09", 1220},
        {"Summe10", 160},
        {"Summe15", 220}},
       {Line("T", 1190, 19, 190), Line("N", 30, 3, 30)}},
      {"SchlussRech",
       3,
       19,
       {{"Summe06", 570},
        {"Summe07", 3570},
        {"Summe08", 2380},
        {"Summe09", 1190},
        {"Summe10", 380},
        {"Summe15", 190}},
       {Line("S", 1190, 19, 190)}},
  };
  std::vector<TDocPaymentLine> payments;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.kind) + " " + std::to_string(s.n));
    TDocTotalsInput in = Document(s.kind, s.n, false);
    in.vatRate = s.rate;
    // A reprint finds its own lines after the earlier ones and leaves them out.
    for (const bool reprint : {false, true}) {
      SCOPED_TRACE(reprint ? "reprint" : "first print");
      in.payments = payments;
      // The document's own lines go to the end, as they would lie after its first print. The
      // expected fields are the same as before, so for partial invoice 2 both its "T" line and the
      // "N" line behind it must be passed over.
      if (reprint) in.payments.insert(in.payments.end(), s.booked.begin(), s.booked.end());
      const TDocTotalsResult r = DocumentTotals(in);
      ExpectFields(r, s.fields);
      if (reprint) continue;
      const std::vector<TDocPaymentLine> booked = Booked(in, r);
      // Stops here when the number of lines differs, since the loop below indexes both lists
      // together.
      ASSERT_EQ(booked.size(), s.booked.size());
      for (size_t i = 0; i < booked.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(booked[i].rArt, s.booked[i].rArt);
        EXPECT_NEAR(booked[i].teilbetrag, s.booked[i].teilbetrag, 1e-9);
        EXPECT_NEAR(booked[i].mwstPro, s.booked[i].mwstPro, 1e-9);
        EXPECT_NEAR(booked[i].mwstBetrag, s.booked[i].mwstBetrag, 1e-9);
      }
    }
    // The expected lines go into the next step, not the computed ones, so a deviation in one step
    // does not distort the input of those after it.
    payments.insert(payments.end(), s.booked.begin(), s.booked.end());
  }
}

TEST(DocumentTotalsByHand, FinalInvoiceAfterAMixedRatePartialInvoice) {
  // Partial invoice 1 bills 1000 at 19 % and 200 at 7 %: 1404, booked once as it was billed.
  TDocTotalsInput first = Document("TeilRechnung", 1, true);
  // 1190 at the normal rate plus 214 at the reduced one make 1404. The booked line holds that
  // whole amount, but its VAT is the 190 of the normal rate; the 14 of the second class is not in
  // it.
  const TDocTotalsResult r1 = DocumentTotals(first);
  ExpectFields(r1, {{"Summe09", 1404}, {"AufwBrutto7", 214}});
  const std::vector<TDocPaymentLine> booked = Booked(first, r1);
  ASSERT_EQ(booked.size(), 1u);
  EXPECT_NEAR(booked[0].teilbetrag, 1404, 1e-9);
  EXPECT_NEAR(booked[0].mwstBetrag, 190, 1e-9);

  // The journal: the normal-rate and the reduced-rate gross once each in both layouts.
  TBookingValues v;
  v.kind = first.kind;
  v.partialNo = 1;
  v.vatRate = 19;
  v.mwst7 = 7;
  v.summe06 = 190;
  v.summe09 = 1404;
  v.aufwBrutto7 = 214;
  v.aufwMwst7 = 14;
  v.aufwNetto7 = 200;
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old ? "old layout" : "new layout");
    const TJournalAmounts j = JournalAmounts(v, old);
    EXPECT_NEAR(j.gesamtpreis, 1404, 1e-9);
    EXPECT_NEAR(j.warenwert, 1200, 1e-9);
    EXPECT_NEAR(j.mwstWert1, 190, 1e-9);
    EXPECT_NEAR(j.mwstWert2, 14, 1e-9);
  }

  // The final invoice over both partial quantities: 2808 less the 1404 billed.
  TDocTotalsInput final = Document("SchlussRech", 2, true);
  final.payments = booked;
  ExpectFields(DocumentTotals(final),
               {{"Summe07", 2808}, {"Summe08", 1404}, {"Summe09", 1404}, {"Summe10", 190}});
}

TEST(DocumentTotalsVat, FieldTextIsRoundedWithADecimalComma) {
  // The text is right-justified to twelve characters with two decimals, and the sign counts
  // towards the width.
  EXPECT_EQ(RoundedFieldText(119), QStringLiteral("      119,00"));
  EXPECT_EQ(RoundedFieldText(2.345), QStringLiteral("        2,35"));
  EXPECT_EQ(RoundedFieldText(-7.5), QStringLiteral("       -7,50"));
}

// ---- The step on real files

namespace files {

const char* const kProject = "P1";

// One row for Project(). The first quantity goes into MENGE01, the project quantity, so partial
// invoice n reads MENGE of n + 1. The mwst value 3 puts the position into the second VAT class.
struct Position {
  double wage, material;           // costs of level 1; the unit price is their sum
  std::vector<double> quantities;  // MENGE01, MENGE02, ...
  int statDr = 0;
  int mwst = 0;
};

// The chain's project key, left-justified as the program writes it.
std::string KommNr() {
  return TControllKeys::LeftJustify(QString::fromLatin1(kProject), 10).toStdString();
}

// Runs the bound totals step on real tables. Project(), Payment() and PartialInvoiceLine() write
// the records, the test sets run_, Compute() calls the hook, and Field() reads the outcome from
// the project record's buffer. Nothing is written back to the project file by these tests, so
// reading the record again discards the results.
class DocumentTotalsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    messages_.Service = &CurrentMessageService();
    for (const char* table : {"POS_Table", "FKT_Table"}) dir_.CreateDataFile(table);
    Open(pos_, "POS_Table");
    Open(text_, "POS_TXT_Table");
    Open(zahl_, "ZAHL_Table");
    Open(fkt_, "FKT_Table");
    views_.DBFKT = &fkt_;
    views_.DBPOS = &pos_;
    views_.DBTEXT = &text_;
    views_.DBZAHL = &zahl_;
    // The context has to exist before the bands and the loop, which are built on it, and both
    // before the bind target that passes them to the totals step.
    context_ = std::make_unique<TDocRunContext>(TDocRunContext{
        controll_, views_, options_, hooks_, steps_, run_, firm_, groups_, store_, look_,
        prep_.Prepared(), memo_, progress_, messages_, shared_, totals_, calc_, nullptr});
    bands_ = std::make_unique<TDocPositionBands>(*context_);
    loop_ = std::make_unique<TDocDataLoop>(*context_, *bands_);
    TDocBindTarget target{*context_, steps_, hooks_, *loop_, keep_};
    // Fills the hook that Compute() calls as well as the summary and reset steps used below. keep_
    // is a member, so whatever the binding stores there lasts as long as the test.
    BindDocumentTotals(target);
    totals_.Reset();
  }

  void Open(TVAccess& view, const char* table) {
    view.SetDdfPath(dir_.Path());
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
    view.Clear();
  }

  void Project(const std::vector<Position>& positions, double vat = 19) {
    // A chain record holds the file positions of its neighbours, and a position is known only
    // after the insert. So a first pass inserts all records and collects their positions, and a
    // second pass links them.
    std::vector<uint32_t> at;
    int number = 0;
    for (const Position& p : positions) {
      pos_.Clear();
      pos_.SetFieldValue("KZ", std::string("P"));
      pos_.SetFieldValue("KOMMNR", KommNr());
      pos_.SetFieldValue("POSNR", std::to_string(10 * ++number));
      pos_.SetFieldValue("EM", std::string("Stk"));
      pos_.SetFieldValue("STATDR", int64_t(p.statDr));
      pos_.SetFieldValue("NACHTRAG", false);
      pos_.SetFieldValue("MWST", int64_t(p.mwst));
      pos_.SetFieldValue("NETTO11", p.wage);
      pos_.SetFieldValue("NETTO21", p.material);
      // Factors of 1, like the multipliers in the project record further down, keep the unit price
      // at plain wage plus material.
      for (int k = 1; k <= 5; ++k) pos_.SetFieldValue("FAKTOR" + std::to_string(k) + "1", 1.0);
      for (size_t i = 0; i < p.quantities.size(); ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "MENGE%02zu", i + 1);
        pos_.SetFieldValue(field, p.quantities[i]);
      }
      ASSERT_EQ(pos_.Insert(), 0);
      at.push_back(pos_.Position());
    }
    for (size_t i = 0; i < at.size(); ++i) {
      pos_.SetPosition(at[i]);
      // Reads the record back before the head is written into its buffer; without this, Update
      // would work with the content of the record inserted last.
      ASSERT_EQ(pos_.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = 'P';
      // 0 marks the ends of the chain: no predecessor for the first record, no successor for the
      // last.
      head.vor = i == 0 ? 0 : int32_t(at[i - 1]);
      head.selbst = int32_t(at[i]);
      head.naechst = i + 1 < at.size() ? int32_t(at[i + 1]) : 0;
      head.ToRecord(pos_.RecordBuffer());
      ASSERT_EQ(pos_.Update(), 0);
    }
    fkt_.Clear();
    fkt_.SetFieldValue("KEY", std::string(kProject));
    // The walk starts from this position; 0 stands for a project without positions.
    fkt_.SetFieldValue("ERSTEPOS", int64_t(at.empty() ? 0 : at.front()));
    fkt_.SetFieldValue("MWST", vat);
    fkt_.SetFieldValue("MWST7", 7.0);
    for (int k = 1; k <= 5; ++k) fkt_.SetFieldValue("MULTIPL" + std::to_string(k) + "1", 1.0);
    ASSERT_EQ(fkt_.Insert(), 0);
  }

  void Payment(const char* rArt, int losNr, double teil, double rate, double vat) {
    zahl_.Clear();
    zahl_.SetFieldValue("KZ", std::string("Z"));
    zahl_.SetFieldValue("KOMMNR", KommNr());
    zahl_.SetFieldValue("LOSNR", std::to_string(losNr));
    zahl_.SetFieldValue("R_ART", std::string(rArt));
    zahl_.SetFieldValue("TEILBETRAG", teil);
    zahl_.SetFieldValue("MWSTPRO", rate);
    zahl_.SetFieldValue("MWSTBETRAG", vat);
    ASSERT_EQ(zahl_.Insert(), 0);
  }

  // The line a down-payment invoice draws on. Its number is right-justified to two characters, so
  // 1 is stored as " 1", unlike the payment lines, which store the plain number.
  void PartialInvoiceLine(int losNr, double wert) {
    text_.Clear();
    text_.SetFieldValue("KZ", std::string("R"));
    text_.SetFieldValue("KOMMNR", KommNr());
    text_.SetFieldValue("LOSNR",
                        TControllKeys::RightJustify(QString::number(losNr), 2).toStdString());
    text_.SetFieldValue("WERT", wert);
    ASSERT_EQ(text_.Insert(), 0);
  }

  // Calls the step the way the report does, through the hook. The binding is checked first so that
  // an unbound hook is reported as a failure instead of being called.
  void Compute() {
    TQRBand band;
    bool print = true;
    ASSERT_TRUE(hooks_.ComputeDocumentTotals);
    hooks_.ComputeDocumentTotals(band, print);
  }

  // The buffer's own number text, with a decimal comma and no padding or trailing zeros: "291,5",
  // where RoundedFieldText would give two decimals.
  std::string Field(const char* name) const { return fkt_.FieldText(name); }

  VAccessTestDir dir_{{}};
  TVAccess pos_{"DBPOS"}, text_{"DBTEXT"}, zahl_{"DBZAHL"}, fkt_{"DBFKT"};
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDocPrintViews views_;
  TDocPrintOptions options_;
  TDocPrintHooks hooks_;
  TDocPrintSteps steps_;
  TDocRunState run_;
  TDocFirmSettings firm_;
  TDocGroupTables groups_;
  TDocBandStore store_;
  TDocPrintMessages messages_;
  TDocLookAhead look_{pos_, options_, hooks_, messages_};
  TDocPageBreaks breaks_{look_, pos_, pos_, options_, hooks_};
  TDocReportPrep prep_{views_, options_, hooks_, store_, breaks_};
  PercentMemo memo_;
  PercentProgress progress_;
  TDocWalkShared shared_;
  TDocTotals totals_;
  calc::KalkSettings kalkSettings_;
  TPos_Kalk calc_{kalkSettings_};
  std::unique_ptr<TDocPositionBands> bands_;
  std::unique_ptr<TDocDataLoop> loop_;
  std::unique_ptr<TDocRunContext> context_;
  std::vector<std::shared_ptr<void>> keep_;
};

TEST_F(DocumentTotalsFilesTest, WalkPaymentsAndPartialLinesFromTheFiles) {
  struct Case {
    const char* name;
    const char* kind;
    int n;
    bool cumulative;
    int mode;
    std::map<std::string, std::string> fields;
  };
  // The offer bills project quantities: 100 x 2 + 25 x 2 = 250, wages 60 x 2 + 25 x 2 = 170, gross
  // 238 + 53.5 = 291.5. The final invoice reaches the same 250 through partial quantities 1 + 1
  // and deducts 119. Partial invoice 2 alone is 100 + 25 = 125, or 119 + 26.75 = 145.75 gross.
  const Case cases[] = {
      {"offer: status 3 and 7 add nothing, second class apart",
       "Angebot",
       0,
       false,
       0,
       {{"SUMME01", "250"},
        {"BRUTTO11", "170"},
        {"AUFWNETTO", "200"},
        {"AUFWNETTO7", "50"},
        {"SUMME07", "291,5"}}},
      {"final invoice: the payment below partial invoice 2",
       "SchlussRech",
       2,
       true,
       0,
       {{"SUMME01", "250"}, {"SUMME08", "119"}, {"SUMME09", "172,5"}}},
      {"partial invoice 2 without cumulative: no payments",
       "TeilRechnung",
       2,
       false,
       0,
       {{"SUMME01", "125"}, {"SUMME09", "145,75"}}},
      {"down-payment invoice from its lines", "AbschlRech", 2, true, 0, {{"SUMME01", "700"}}},
      {"mode 1 moves the rate", "SchlussRech", 2, true, 1, {{"MWST", "16"}}},
  };
  // The second and third positions, with status 3 and 7, would each add 20 x 5 = 100 to the offer
  // if they were counted.
  Project({{60, 40, {2, 1, 1}},
           {10, 10, {5, 1, 1}, 3},
           {10, 10, {5, 1, 1}, 7},
           {25, 0, {2, 1, 1}, 0, 3}});
  Payment("T", 1, 119, 19, 19);
  // Belongs to number 2 itself, so no case may deduct it; at 1000 a mistake could not go
  // unnoticed.
  Payment("T", 2, 1000, 19, 160);
  PartialInvoiceLine(1, 400);
  PartialInvoiceLine(2, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads the project record afresh, which removes the fields left by the case before. The run
    // state and the totals are reset as well, since a finished calculation would make Compute() do
    // nothing.
    ASSERT_EQ(fkt_.GetFirst(), 0);
    run_.Kind = QString::fromLatin1(c.kind);
    run_.PartialNo = c.n;
    run_.Cumulative = c.cumulative;
    run_.NetBeforeMode = c.mode;
    run_.VatRate = 0;
    totals_.Reset();
    Compute();
    for (const auto& [name, text] : c.fields) EXPECT_EQ(Field(name.c_str()), text) << name;
    // The record's rate has moved to 16 while the run keeps the 19 it replaced. It was set to 0
    // before the call, so the 19 comes from the step.
    if (c.mode == 1) EXPECT_DOUBLE_EQ(run_.VatRate, 19);
  }
}

TEST_F(DocumentTotalsFilesTest, ASecondCallChangesNothing) {
  Project({{60, 40, {1}}});
  run_.Kind = QStringLiteral("Rechnung");
  Compute();
  EXPECT_EQ(Field("SUMME07"), "119");
  // Deliberately wrong values in the record and in the totals: if the second call calculated
  // again, they would turn back into 119. They must survive until the mark is cleared.
  fkt_.SetFieldValue("SUMME07", 1.0);
  totals_.grossTotal = 5;
  Compute();
  EXPECT_EQ(Field("SUMME07"), "1");
  EXPECT_DOUBLE_EQ(totals_.grossTotal, 5);
  // The mark cleared, the totals come again.
  steps_.ResetTotalsMark();
  Compute();
  EXPECT_EQ(Field("SUMME07"), "119");
}

TEST_F(DocumentTotalsFilesTest, TheSumsBlockRunsTheTotalsAndStaysStarted) {
  Project({{60, 40, {1}}});
  run_.Kind = QStringLiteral("Rechnung");
  // Both start as the opposite of what is expected, so the step must have set them itself.
  // Compute() is not called here: the summary step has to bring the totals about on its own.
  bool end = true, stay = false;
  steps_.PrintSummaryStep(end, stay);
  EXPECT_FALSE(end);
  EXPECT_TRUE(stay);
  EXPECT_TRUE(totals_.computed);
  EXPECT_TRUE(totals_.summaryStarted);
  EXPECT_EQ(Field("SUMME07"), "119");
}

TEST_F(DocumentTotalsFilesTest, DiscountLinesAlwaysBookingOnlyWhenPrintingANumber) {
  struct Case {
    bool printing;
    const char* number;
    bool booked;
  };
  // Booking needs both a real print and a document number; a number of blanks counts as none. The
  // discount lines are filled in all three cases.
  const Case cases[] = {{true, "R-17", true}, {true, "  ", false}, {false, "R-17", false}};
  Project({{60, 40, {1}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.printing ? "printing " : "preview ") + c.number);
    int filled = 0, booked = 0;
    steps_.FillSkontoBand = [&filled] { ++filled; };
    steps_.BookPrintedDocument = [&booked] { ++booked; };
    run_.Kind = QStringLiteral("Rechnung");
    run_.Printing = c.printing;
    fkt_.SetFieldValue("RECHNNR", std::string(c.number));
    totals_.Reset();
    // Two calls in a row, yet each counter may reach 1 at most: a repeated call must not fill the
    // discount lines or book the document a second time.
    Compute();
    Compute();
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(booked, c.booked ? 1 : 0);
  }
}

}  // namespace files

}  // namespace
}  // namespace print
