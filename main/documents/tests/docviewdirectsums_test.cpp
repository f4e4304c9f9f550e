// The direct print's totals: the arithmetic on walked values, the walk and the writes on real
// engine files, and the sums block recorded band by band over a small layout whose band store
// holds every summary role.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintHooks.h"
#include "documents/core/DocViewDirectSums.h"
#include "projectdata/core/ChainWalker.h"

namespace print {
namespace {

// ---- The arithmetic

// Quantities: the project quantity, then the partial quantities 1, 2, ...
std::array<double, 41> Q(std::initializer_list<double> values) {
  // Value-initialisation sets all 41 quantities to zero, so a column a case doesn't list bills
  // nothing. The list may hold at most 41 values.
  std::array<double, 41> q{};
  size_t i = 0;
  for (double v : values) q[i++] = v;
  return q;
}

// Only price, quantities and status are set here. Cost kinds, copper and the supplement flag keep
// their defaults, and a case overrides them on the returned value when it needs them.
TDocTotalsPosition Pos(double price, std::array<double, 41> q, int status = 0) {
  TDocTotalsPosition p;
  p.unitPrice = price;
  p.quantities = q;
  p.status = status;
  return p;
}

// The second class is what sends a position to the 7 % rate: a net of 95 from such a position
// appears as AufwNetto7 with a tax of 6.65, outside AufwNetto.
TDocTotalsPosition Reduced(double price, std::array<double, 41> q) {
  TDocTotalsPosition p = Pos(price, q);
  p.secondClass = true;
  return p;
}

// The unit price stays 0 because the amount comes from the base, with the quantity read as the
// percentage: base 200 and quantity 10 give 20.
TDocTotalsPosition Percent(double base, std::array<double, 41> q, int status = 0) {
  TDocTotalsPosition p = Pos(0, q, status);
  p.percent = true;
  p.percentBase = base;
  return p;
}

// The part amount already contains its tax: 119 with 19 is a net of 100 at 19 %. The project
// number is padded to ten characters, while the input's own key is the bare "P1", so the two have
// to match despite the padding.
TDocPaymentLine Paid(double teil, double vat, const char* kommNr = "P1") {
  TDocPaymentLine l;
  l.kommNr = TControllKeys::LeftJustify(QString::fromLatin1(kommNr), 10);
  l.kz = QStringLiteral("Z");
  l.teilbetrag = teil;
  l.mwstBetrag = vat;
  return l;
}

// Every case starts from 19 % and 7 % tax with no discount, retention, payments or deductions, so
// a case states just what it differs in.
TDirectTotalsInput Doc(const char* kind, int n = 0, bool vob = false) {
  TDirectTotalsInput in;
  in.documentName = QString::fromLatin1(kind);
  in.partialNo = n;
  in.vob = vob;
  in.key = QStringLiteral("P1");
  in.vatRate = 19;
  in.vatRate7 = 7;
  return in;
}

// The braces fill the members in their declared order, which is the reverse of these parameters:
// gross flag first, value last. Swapping them would still compile for some values.
TDocDeduction Deduction(double value, bool percent, bool fromGross) {
  return {fromGross, percent, value};
}

using Expected = std::map<std::string, double>;

// Each case feeds a hand-built input to DirectTotals, without files or views, and checks the named
// sums, the fields that must stay unwritten and the whole set of presence flags.
TEST(DirectTotals, TheDocumentsSums) {
  // Sums a case doesn't name are not checked, whereas the flags are compared completely. A newly
  // set or cleared flag therefore fails every case that doesn't expect it.
  struct Case {
    const char* name;
    TDirectTotalsInput in;
    Expected fields;
    std::vector<std::string> notWritten;
    std::set<int> cleared;  // flags expected clear; every other flag 1..25 expected set
  };

  // The reductions run one after the other: 1000 less 3 % is 970, 5 % of that is 48.5, leaving
  // 921.5. Tax at 20 % adds 184.3 for 1105.8. Taking the 5 % from 1000 would show up at once as
  // 50.
  auto offer = Doc("Angebot");
  offer.positions = {Pos(1000, Q({1}))};
  offer.vatRate = 20;
  offer.discountPercent = 3;
  offer.retentionPercent = 5;

  // Summe01 is 120: 100 from the plain position and 20 from the percentage one. The status 7
  // position (140) and the supplement (30) stay out of the net, yet the status 7 one still counts
  // in the cost kinds: Brutto11 is 60 + 2 * 10 = 80 and Brutto51 is 2 * 5 = 10.
  auto statuses = Doc("Angebot");
  TDocTotalsPosition eventual = Pos(70, Q({2}), 7);
  eventual.costKinds = {10, 20, 0, 0, 5};
  TDocTotalsPosition supplement = Pos(30, Q({1}));
  supplement.qualifies = false;
  TDocTotalsPosition plain = Pos(100, Q({1}));
  plain.costKinds = {60, 40, 0, 0, 0};
  // A percentage position counts whatever its status and supplement flag.
  TDocTotalsPosition percent = Percent(200, Q({10}), 3);
  percent.qualifies = false;
  statuses.positions = {plain, eventual, supplement, percent};

  // The project quantity 9 must not be billed; partial quantity 2 gives 200 net and 238 gross. A
  // payment line is supplied on purpose, because invoice 1 has no earlier invoice whose payment it
  // could deduct.
  auto partial1 = Doc("TeilRechnung", 1, true);
  partial1.positions = {Pos(100, Q({9, 2}))};
  partial1.payments = {Paid(119, 19)};
  // With VOB the partial quantities add up to the invoice's number: 2 + 1 + 1 = 4 gives 400 net,
  // 76 tax and 476 gross. The two earlier payments take off 357, leaving 119, and the tax left is
  // 76 - 57 = 19.
  auto partial3 = Doc("TeilRechnung", 3, true);
  partial3.positions = {Pos(100, Q({9, 2, 1, 1}))};
  // Two lines below partial invoice 3; the third and another project's are not summed.
  partial3.payments = {Paid(238, 38), Paid(119, 19), Paid(1000, 100)};
  // The second line belongs to "P2", so only 238 comes off the 476 and 238 remains.
  auto otherProject = partial3;
  otherProject.payments = {Paid(238, 38), Paid(119, 19, "P2")};
  // Without VOB the partial invoice bills its own column and deducts no payments.
  auto partialOwn = Doc("TeilRechnung", 2);
  // Column 2 holds 3, so the net is 300. The cumulated 2 + 3 would give 500, which tells the two
  // ways of billing apart.
  partialOwn.positions = {Pos(100, Q({9, 2, 3}))};
  partialOwn.payments = {Paid(238, 38), Paid(119, 19)};

  // The 5 % is taken from each rate's net: 1000 becomes 950 and 100 becomes 95, together 55 of
  // security. The gross is 950 + 180.5 + 95 + 6.65 = 1232.15.
  auto securityNet = Doc("Auftrag");
  securityNet.positions = {Pos(1000, Q({1})), Reduced(100, Q({1}))};
  securityNet.retentionPercent = 5;
  // shBrNe 1 moves the security from the net to the gross. Summe05 stays at the full 1000, and 5 %
  // of 1190 gives 59.5, which is reported in Summe04 but not taken from Summe12.
  auto securityGross = Doc("Rechnung");
  securityGross.positions = {Pos(1000, Q({1}))};
  securityGross.retentionPercent = 5;
  securityGross.shBrNe = 1;
  // The security is 10 % of the whole 595, not of the 119 left after payments: 59.5 against 11.9.
  // Three partial quantities (2 + 2 + 1) make the 500 net, and the payments of 476 come off
  // separately.
  auto securityGrossFinal = Doc("Schlussrech", 3, true);
  securityGrossFinal.positions = {Pos(100, Q({9, 2, 2, 1}))};
  securityGrossFinal.payments = {Paid(238, 38), Paid(238, 38)};
  securityGrossFinal.retentionPercent = 10;
  securityGrossFinal.shBrNe = 1;

  auto downPayment = Doc("Abschlrech", 2, true);
  downPayment.positions = {Pos(100, Q({9, 2, 3}))};
  downPayment.partialInvoiceLines[1] = 400;
  downPayment.partialInvoiceLines[2] = 300;
  downPayment.partialInvoiceFound[1] = downPayment.partialInvoiceFound[2] = true;
  // The value 300 stays in place and just its found flag is cleared. The expected 0 shows that the
  // flag decides, and that there is no fallback to the positions, whose column 2 would also give
  // 300.
  auto downPaymentMissing = downPayment;
  downPaymentMissing.partialInvoiceFound[2] = false;

  // The discount of 10 % leaves 900 and 180. The 5 % deduction is worked out on 1000 and 200 and
  // the fixed 25 falls on the full rate alone: 900 - 50 - 25 = 825 and 180 - 10 = 170. The two
  // gross deductions leave Summe07 and Summe09 at 1163.65.
  auto deductions = Doc("Rechnung");
  deductions.positions = {Pos(1000, Q({1})), Reduced(200, Q({1}))};
  deductions.discountPercent = 10;
  deductions.deductions = {Deduction(5, true, false), Deduction(25, false, false),
                           Deduction(2, true, true), Deduction(10, false, true)};
  // On an offer no deduction is taken.
  auto offerDeductions = deductions;
  offerDeductions.documentName = QStringLiteral("Angebot");

  // Copper raises the unit price and the material share alike: (10 + 1.25) * 3 = 33.75 and (6 +
  // 1.25) * 3 = 21.75, while the wage share stays 4 * 3 = 12. The copper sum of 3.77 differs from
  // 1.25 * 3 = 3.75 on purpose, so CU_WERT must come from the sum handed in.
  auto copper = Doc("Rechnung");
  TDocTotalsPosition wired = Pos(10, Q({3}));
  wired.costKinds = {4, 6, 0, 0, 0};
  wired.copperPerUnit = 1.25;
  copper.positions = {wired};
  copper.copperValueSum = 3.77;

  // Flags 8 and 10 belong to the payment sums Summe08 and Summe10 and are clear wherever no
  // payment is summed.
  const std::set<int> payments = {8, 10};
  // These three are clear when nothing is billed at the reduced rate; the cases with a Reduced
  // position leave this set out.
  const std::set<int> noReduced = {21, 23, 24};
  // Flag 1 is clear in every case: Brutto41 (devices) is 0.
  auto join = [](std::initializer_list<std::set<int>> sets) {
    std::set<int> all{1};
    for (const auto& s : sets) all.insert(s.begin(), s.end());
    return all;
  };
  const Case cases[] = {
      {"offer: discount, then the security from the net",
       offer,
       {{"Summe01", 1000},
        {"AufwNetto", 921.5},
        {"Summe02", 30},
        {"Summe03", 970},
        {"Summe04", 48.5},
        {"Summe05", 921.5},
        {"Summe06", 184.3},
        {"Summe07", 1105.8},
        {"Summe09", 1105.8}},
       {"Summe12", "Summe15"},
       join({noReduced, payments, {11, 15, 16, 17}})},
      {"statuses, supplements and percentage positions",
       statuses,
       {{"Summe01", 120}, {"Brutto11", 80}, {"Brutto21", 80}, {"Brutto31", 0}, {"Brutto51", 10}},
       {},
       join({noReduced, payments, {2, 4, 11, 15, 16, 17}})},
      {"partial invoice 1 sums no payment line",
       partial1,
       {{"Summe01", 200}, {"Summe08", 0}, {"Summe09", 238}},
       {},
       join({noReduced, payments, {2, 4, 11, 15, 16, 17}})},
      {"partial invoice 3 sums the lines before it",
       partial3,
       {{"Summe01", 400}, {"Summe08", 357}, {"Summe09", 119}, {"Summe10", 57}, {"Summe15", 19}},
       {},
       join({noReduced, {2, 4, 11, 16, 17}})},
      {"another project's line ends the payments",
       otherProject,
       {{"Summe08", 238}, {"Summe09", 238}},
       {},
       join({noReduced, {2, 4, 11, 16, 17}})},
      {"partial invoice without VOB: its own column, no payments",
       partialOwn,
       {{"Summe01", 300}, {"Summe08", 0}, {"Summe09", 357}, {"Summe15", 57}},
       {},
       join({noReduced, payments, {2, 4, 11, 16, 17}})},
      {"order: security from the net of both rates",
       securityNet,
       {{"Summe04", 55},
        {"Summe05", 1045},
        {"AufwNetto", 950},
        {"AufwNetto7", 95},
        {"AufWMwSt7", 6.65},
        {"AufwBrutto7", 101.65},
        {"Summe07", 1232.15}},
       {},
       join({payments, {2, 11, 15, 16, 17}})},
      {"invoice: security from the gross leaves Summe12 whole",
       securityGross,
       {{"Summe05", 1000}, {"Summe07", 1190}, {"Summe04", 59.5}, {"Summe12", 1190}},
       {},
       join({noReduced, payments, {2, 4, 15, 16, 17}})},
      {"final invoice: security from Summe07, payments still deducted",
       securityGrossFinal,
       {{"Summe01", 500},
        {"Summe07", 595},
        {"Summe08", 476},
        {"Summe04", 59.5},
        {"Summe12", 119},
        {"Summe15", 19}},
       {},
       join({noReduced, {2, 4, 16, 17}})},
      {"down-payment invoice: the line of its partial invoice",
       downPayment,
       {{"Summe01", 300}, {"Summe07", 357}},
       {},
       join({noReduced, payments, {2, 4, 11, 16, 17}})},
      {"down-payment invoice without its line",
       downPaymentMissing,
       {{"Summe01", 0}, {"Summe07", 0}},
       {},
       join({noReduced, payments, {2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 16, 17, 22, 25}})},
      {"invoice: deductions from the net and from the gross",
       deductions,
       {{"Summe02", 120},
        {"Summe03", 1080},
        {"Summe05", 1080},
        // 5 % of the nets before the discount (50 and 10), then 25 from the full rate.
        {"AufwNetto", 825},
        {"AufwNetto7", 170},
        {"Summe06", 156.75},
        {"AufWMwSt7", 11.9},
        {"Summe07", 1163.65},
        {"Summe09", 1163.65}},
       {},
       join({payments, {4, 11, 15, 16, 17}})},
      {"offer: no deductions",
       offerDeductions,
       {{"Summe05", 1080}, {"AufwNetto", 900}, {"AufwNetto7", 180}},
       {},
       join({payments, {4, 11, 15, 16, 17}})},
      {"copper: in the net and the material, its sums when not zero",
       copper,
       {{"Summe01", 33.75}, {"Brutto11", 12}, {"Brutto21", 21.75}, {"CU_WERT", 3.77}},
       {"CU_GEWICHT"},
       join({noReduced, payments, {2, 4, 11, 15, 17}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TDirectTotalsResult r = DirectTotals(c.in);
    for (const auto& [name, value] : c.fields) {
      const QString field = QString::fromStdString(name);
      // Written is asked separately because a value of 0 alone can't tell a field written as zero
      // from one that was left out.
      EXPECT_TRUE(r.Written(field)) << name;
      EXPECT_NEAR(r.Value(field), value, 1e-9) << name;
    }
    for (const std::string& name : c.notWritten)
      EXPECT_FALSE(r.Written(QString::fromStdString(name))) << name;
    for (int flag = 1; flag <= 25; ++flag) {
      if (flag >= 18 && flag <= 20) continue;  // never written
      // The comparison works both ways: a flag missing from the cleared set has to be set, and a
      // listed one has to be clear.
      EXPECT_EQ(r.totals.present[size_t(flag)], !c.cleared.count(flag)) << "flag " << flag;
    }
  }
}

// The amounts are kept at the index each deduction has in the input list, net and gross in
// separate arrays. The zero entry in second place therefore keeps its slot, and the gross ones are
// found at 2 and 3, not at 0 and 1.
TEST(DirectTotals, RememberedDeductions) {
  TDirectTotalsInput in = Doc("Schlussrech");
  in.positions = {Pos(1000, Q({1})), Reduced(200, Q({1}))};
  in.deductions = {Deduction(5, true, false), Deduction(0, true, false), Deduction(2, true, true),
                   Deduction(10, false, true)};
  const TDirectTotals t = DirectTotals(in).totals;
  // 5 % of 1000 and of 200, shown as one line.
  EXPECT_DOUBLE_EQ(t.netDeductions[0], 60);
  EXPECT_DOUBLE_EQ(t.netDeductions[1], 0);
  // 1000 + 200 - 60; the gross deductions in the same list don't touch this net.
  EXPECT_DOUBLE_EQ(t.netAfterDeductions, 1140);
  // Gross: 950 + 180.5 + 190 + 13.3 = 1333.8; 2 % of it unrounded, then 10.
  EXPECT_NEAR(t.grossDeductions[2], 26.676, 1e-9);
  EXPECT_DOUBLE_EQ(t.grossDeductions[3], 10);
  // The fixed 10 comes off after the percentage, which leaves 1297.124. Rounding 26.676 to cents
  // first would miss the tolerance.
  EXPECT_NEAR(t.amountAfterGrossDeductions, 1333.8 - 26.676 - 10, 1e-9);

  // Nothing deducted: nothing remembered.
  in.deductions = {};
  // Only the deductions are emptied, the positions still bill 1200. The zeros below mean that no
  // subtotal is kept at all, not that nothing was billed.
  const TDirectTotals none = DirectTotals(in).totals;
  EXPECT_EQ(none.netAfterDeductions, 0);
  EXPECT_EQ(none.amountAfterGrossDeductions, 0);
}

// ---- On the files

const char* const kProject = "P1";

// Position, payment and text records carry the project number padded to ten characters, while the
// project record's KEY is written unpadded.
std::string KommNr() {
  return TControllKeys::LeftJustify(QString::fromLatin1(kProject), 10).toStdString();
}

// The quantities start with the project quantity and go on with the partial ones. An mwst of 3
// puts the position on the reduced rate, and the unit "%" makes it a percentage position.
struct Position {
  double wage, material;           // costs on the level; the unit price is their sum
  std::vector<double> quantities;  // MENGE01, MENGE02, ...
  int mwst = 0;
  const char* em = "Stk";
};

// The summary roles of a layout, in no particular order.
const char* const kRoles[] = {"NettoSummary",
                              "DiscountSummary",
                              "DZSummary",
                              "SaveSummary",
                              "SZSummary",
                              "NettoSubstract",
                              "NettoSubstractSummary",
                              "NettoSummaryTax",
                              "TaxSummary",
                              "BruttoSummaryTax",
                              "NettoSummaryTax7",
                              "TaxSummary7",
                              "BruttoSummaryTax7",
                              "BruttoSummary",
                              "PartSummary",
                              "PZSummary",
                              "BillSummary",
                              "SaveText",
                              "PartTaxSummary",
                              "EndTaxSummary",
                              "Skonto",
                              "MetalSummary",
                              "Position"};

// A project on fresh engine files, its views, a layout and the sums over them.
struct DirectFiles {
  // The views ptx, pxn, mat and pma are handed on without being opened here, so the tests'
  // positions must not depend on texts or material records.
  DirectFiles() {
    for (const char* table : {"POS_Table", "FKT_Table", "DEB_Table"}) dir.CreateDataFile(table);
    Open(pos, "POS_Table");
    Open(text, "POS_TXT_Table");
    Open(zahl, "ZAHL_Table");
    Open(fkt, "FKT_Table");
    Open(deb, "DEB_Table");
    options.documentName = QStringLiteral("Angebot");
    state.ResetRun();
  }

  // The ASSERT macros can only be used in functions returning void, and a failure leaves this
  // function alone: the constructor would go on with the next view.
  void Open(TVAccess& view, const char* table) {
    view.SetDdfPath(dir.Path());
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
    view.Clear();
  }

  // The project's chain of positions; the project record is current afterwards.
  void Project(const std::vector<Position>& positions, int level = 1) {
    // The chain is built in two passes. A link holds the record address of its neighbour, and the
    // address of the following position isn't known until that one has been inserted. Call this
    // once per fixture, since the address list is never emptied.
    int number = 0;
    const std::string l = std::to_string(level);
    for (const Position& p : positions) {
      pos.Clear();
      pos.SetFieldValue("KZ", std::string("P"));
      pos.SetFieldValue("KOMMNR", KommNr());
      pos.SetFieldValue("LOSNR", std::string(" 1"));
      pos.SetFieldValue("POSNR", std::to_string(10 * ++number));
      pos.SetFieldValue("EM", std::string(p.em));
      pos.SetFieldValue("NACHTRAG", false);
      pos.SetFieldValue("MWST", int64_t(p.mwst));
      // The field name ends in the cost kind and then the level, so wage on level 2 is NETTO12 and
      // material is NETTO22.
      pos.SetFieldValue("NETTO1" + l, p.wage);
      pos.SetFieldValue("NETTO2" + l, p.material);
      // All factors are 1, as are the project's multipliers below, so the unit price is the plain
      // sum of wage and material.
      for (int k = 1; k <= 5; ++k) pos.SetFieldValue("FAKTOR" + std::to_string(k) + l, 1.0);
      for (size_t i = 0; i < p.quantities.size(); ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "MENGE%02zu", i + 1);
        pos.SetFieldValue(field, p.quantities[i]);
      }
      ASSERT_EQ(pos.Insert(), 0);
      at.push_back(pos.Position());
    }
    // Second pass: each record is read back by its address before the links are written into its
    // buffer, so the update keeps the fields set in the first pass.
    for (size_t i = 0; i < at.size(); ++i) {
      pos.SetPosition(at[i]);
      ASSERT_EQ(pos.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = 'P';
      // A zero address marks either end of the chain. For three positions the middle one points to
      // the first and the third, and the third has 0 as its successor.
      head.vor = i == 0 ? 0 : int32_t(at[i - 1]);
      head.selbst = int32_t(at[i]);
      head.naechst = i + 1 < at.size() ? int32_t(at[i + 1]) : 0;
      head.ToRecord(pos.RecordBuffer());
      ASSERT_EQ(pos.Update(), 0);
    }
    fkt.Clear();
    fkt.SetFieldValue("KEY", std::string(kProject));
    fkt.SetFieldValue("KONTO", std::string("10020"));
    // The walk enters the chain here; a project without positions gets 0.
    fkt.SetFieldValue("ERSTEPOS", int64_t(at.empty() ? 0 : at.front()));
    fkt.SetFieldValue("MWST", 19.0);
    fkt.SetFieldValue("MWST7", 7.0);
    for (int k = 1; k <= 5; ++k) fkt.SetFieldValue("MULTIPL" + std::to_string(k) + l, 1.0);
    ASSERT_EQ(fkt.Insert(), 0);
    // Reads the inserted record back so that it is the current one; the sums take their input from
    // this buffer and write their results into it.
    ASSERT_EQ(fkt.GetFirst(), 0);
  }

  // The amount includes the tax, as in 238 with 38. The number is that of the partial invoice
  // paid, and invoice n deducts the payments numbered below n.
  void Payment(int losNr, double teil, double vat) {
    zahl.Clear();
    zahl.SetFieldValue("KZ", std::string("Z"));
    zahl.SetFieldValue("KOMMNR", KommNr());
    zahl.SetFieldValue("LOSNR", std::to_string(losNr));
    zahl.SetFieldValue("TEILBETRAG", teil);
    zahl.SetFieldValue("MWSTBETRAG", vat);
    ASSERT_EQ(zahl.Insert(), 0);
  }

  // The value is a net amount: 300 is expected again as SUMME01. The number is right-justified to
  // two characters, so 2 is stored as " 2".
  void DownPaymentLine(int losNr, double wert) {
    text.Clear();
    text.SetFieldValue("KZ", std::string("R"));
    text.SetFieldValue("KOMMNR", KommNr());
    text.SetFieldValue("LOSNR",
                       TControllKeys::RightJustify(QString::number(losNr), 2).toStdString());
    text.SetFieldValue("WERT", wert);
    ASSERT_EQ(text.Insert(), 0);
  }

  // A layout with every role but the missing ones, all in the band store.
  void Layout(const std::set<std::string>& missing = {}) {
    // Each call builds a new layout, so the store has to be reset to the new report before any
    // band goes into it.
    layout = std::make_unique<TWKLayoutForm>();
    report = &layout->AddReport();
    for (const char* role : kRoles) {
      if (missing.count(role)) continue;
      TQRBand& band = layout->AddBand<TQRBand>(*report);
      band.BandType = TQRBandType::rbDetail;
      // The hint carries the role; the store is asked for bands by it, and RecordBlock reads it
      // back to name the active band.
      band.Hint = QString::fromLatin1(role);
      const std::string r = role;
      auto label = [&](const char* varName, const char* caption) {
        TWKLabel& l = layout->AddElement<TWKLabel>(band);
        l.VarName = QString::fromLatin1(varName);
        l.Caption = QString::fromUtf8(caption);
      };
      if (r == "NettoSubstract") {
        label("NettoAbzugBez", "");
        label("NettoAbzug", "");
      } else if (r == "NettoSubstractSummary") {
        label("NettoAbzugSummeBez", "Zwischensumme:");
        label("NettoAbzugSumme", "");
      } else if (r == "Skonto") {
        // The caption is not empty so that a test can tell a label that was cleared from one that
        // was never touched.
        label("SumSkontoText", "as designed");
      }
    }
    store.Reset(report);
    // The loop walks a copy of the band list, so it stays valid whatever storing a band does to
    // the report's own list.
    const std::vector<TQRBand*> bands = report->Bands();
    for (TQRBand* band : bands) store.Store(*band);
    // The feed's last position band is still active when the block begins.
    if (TQRBand* position = store.FetchBand(QStringLiteral("Position"), true))
      report->AppendBand(*position);
  }

  // Another run over the same files: the project record read again, the run state fresh.
  void NextRun() {
    // Reading the record again throws away everything an earlier run or test put into the buffer
    // without an update, so settings for a run have to be made after this call.
    ASSERT_EQ(fkt.GetFirst(), 0);
    state = TDirectRunState{};
  }

  // Created on first use and kept for all later runs, so options and state are changed in place
  // between cases. The message service is asked for on that first call: a test that wants to
  // record messages must install its own before then.
  TDirectSums& Sums() {
    if (!sums) {
      sums = std::make_unique<TDirectSums>(views, options, state, store, controll,
                                           calc::KalkSettings{}, CurrentMessageService());
      sums->Bind(steps);
    }
    return *sums;
  }

  // The band is a throwaway the step merely needs as an argument. Sums must come first, because
  // the steps are empty until it has bound them.
  void Compute() {
    TQRBand band;
    bool print = false;
    Sums();
    steps.ComputeDocumentTotals(band, print);
    EXPECT_TRUE(print);
  }

  // Runs the sums block to its end; one entry per data event: the active band's role ("-" for
  // none), deduction lines with their labels. "NettoSummary" computes the totals as it prints,
  // as its BeforePrint does in the report.
  std::vector<std::string> RecordBlock() {
    Sums();
    std::vector<std::string> events;
    // The limit of 60 ends a block that never reports its end, so the test fails on the comparison
    // and doesn't hang; the longest expected list has 25 entries.
    while (!state.summaryDone && events.size() < 60) {
      steps.NextSummaryBand();
      EXPECT_TRUE(state.summaryRunning);
      EXPECT_TRUE(state.summaryBegun);
      TQRBand* active = nullptr;
      // A band counts as active when its type is rbDetail. More than one at a time would print two
      // lines for a single data event.
      for (TQRBand* band : report->Bands())
        if (band->BandType == TQRBandType::rbDetail) {
          EXPECT_EQ(active, nullptr) << "two detail bands";
          active = band;
        }
      if (!active) {
        events.push_back("-");
        continue;
      }
      std::string entry = active->Hint.toStdString();
      // The totals have to exist before the next step is asked for, because the later bands are
      // chosen and filled from them. A layout without this band therefore never computes any.
      if (active->Hint == u"NettoSummary") Compute();
      // The prefix matches the deduction line and its subtotal band alike, so both show their text
      // and amount in the entry.
      if (active->Hint.startsWith(u"NettoSubstract"))
        for (TQRPrintable* element : active->Elements())
          if (auto* label = dynamic_cast<TWKLabel*>(element))
            entry += " " + label->Caption.trimmed().toStdString();
      events.push_back(entry);
    }
    return events;
  }

  // Reads the buffer of the project record, not the file, and gives decimals with a comma, such as
  // "80,25".
  std::string Field(const char* name) const { return fkt.FieldText(name); }

  // The order of the members matters, since they are destroyed in reverse: the sums go first,
  // while the views and the store they were built on still exist, and the directory goes last,
  // after the views on its files.
  VAccessTestDir dir{{}};
  TVAccess pos{"DBPOS"}, text{"DBTEXT"}, zahl{"DBZAHL"}, fkt{"DBFKT"}, deb{"ADR"};
  TVAccess ptx{"PTX"}, pxn{"PXN"}, mat{"DBMAT"}, pma{"DBSTK"};
  // One position view fills three slots, so all three share a single current record and buffer.
  TDirectViews views{fkt, pos, pos, pos, text, ptx, pxn, zahl, deb, mat, pma};
  std::vector<uint32_t> at;  // the positions' records
  TDirectOptions options;
  TDirectRunState state;
  TDirectSteps steps;
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  std::unique_ptr<TWKLayoutForm> layout;
  TWKQuickRep* report = nullptr;
  TDocBandStore store;
  std::unique_ptr<TDirectSums> sums;
};

// All cases run over the same files with one sums object, so they also show that a run takes
// nothing over from the one before it.
TEST(DirectSums, WalkAndWritesOnTheFiles) {
  struct Case {
    const char* name;
    const char* kind;
    int n;
    bool vob;
    int level;
    std::map<std::string, std::string> fields;
  };
  const Case cases[] = {
      {"invoice: this run's net, not the buffer's stale one",
       "Rechnung",
       0,
       false,
       1,
       {{"SUMME01", "250"}, {"SUMME05", "250"}, {"AUFWNETTO", "200"}, {"AUFWNETTO7", "50"}}},
      {"the editor's level prices the totals",
       "Angebot",
       0,
       false,
       2,
       {{"SUMME01", "300"}, {"BRUTTO11", "200"}, {"BRUTTO21", "100"}}},
      {"final invoice 3: the payments before it",
       "Schlussrech",
       3,
       true,
       1,
       {{"SUMME01", "375"}, {"SUMME08", "357"}, {"SUMME10", "57"}, {"SUMME09", "80,25"}}},
      {"down-payment invoice 2 from its line", "Abschlrech", 2, true, 1, {{"SUMME01", "300"}}},
  };
  DirectFiles f;
  // Unit prices are 100 and 25, the second at the reduced rate. The invoice bills project quantity
  // 2, giving 200 + 50. Final invoice 3 bills 1 + 1 + 1 = 3, giving 375 net and 437.25 gross, less
  // 357 paid, which leaves 80.25.
  f.Project({{60, 40, {2, 1, 1, 1}}, {25, 0, {2, 1, 1, 1}, 3}});
  // Level 2 costs of their own: wage 70 and 30, material 50.
  for (size_t i = 0; i < f.at.size(); ++i) {
    f.pos.SetPosition(f.at[i]);
    ASSERT_EQ(f.pos.GetDirect(), 0);
    // Level 2 makes the unit prices 120 and 30, so the offer comes to 2 * 150 = 300, with 200 of
    // wage and 100 of material.
    f.pos.SetFieldValue("NETTO12", i == 0 ? 70.0 : 30.0);
    f.pos.SetFieldValue("NETTO22", i == 0 ? 50.0 : 0.0);
    for (int k = 1; k <= 5; ++k) f.pos.SetFieldValue("FAKTOR" + std::to_string(k) + "2", 1.0);
    ASSERT_EQ(f.pos.Update(), 0);
  }
  for (int k = 1; k <= 5; ++k) f.fkt.SetFieldValue("MULTIPL" + std::to_string(k) + "2", 1.0);
  // The multipliers must reach the file, because every case starts by reading the project record
  // again.
  ASSERT_EQ(f.fkt.Update(), 0);
  f.Payment(1, 238, 38);
  f.Payment(2, 119, 19);
  // Number 3 is not below invoice 3, so this 1000 must not appear in SUMME08.
  f.Payment(3, 1000, 100);
  f.DownPaymentLine(1, 400);
  f.DownPaymentLine(2, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.NextRun();
    // What an earlier document left in the buffer.
    f.fkt.SetFieldValue("AUFWNETTO", 5000.0);
    // These two values stay in the buffer and never reach the file. The invoice case has to end
    // with 200 and 50 in their place.
    f.fkt.SetFieldValue("AUFWNETTO7", 70.0);
    f.options.documentName = QString::fromLatin1(c.kind);
    f.options.partialNo = c.n;
    f.options.level = c.level;
    f.state.vob = c.vob;
    f.Compute();
    for (const auto& [name, text] : c.fields) EXPECT_EQ(f.Field(name.c_str()), text) << name;
  }
}

TEST(DirectSums, PercentagePositionTakesItsBaseFromTheMemo) {
  DirectFiles f;
  // The second position costs nothing itself and bills 10 % of a base. The memo's 500 makes that
  // 50, for 150 in all; 10 % of the preceding position would give 110.
  f.Project({{60, 40, {1}}, {0, 0, {10}, 0, "%"}});
  // The key as the feed stored it: LosNr, TitelNr and PosNr as read.
  f.pos.SetPosition(f.at[1]);
  ASSERT_EQ(f.pos.GetDirect(), 0);
  const QString key = PercentMemo::Key(QString::fromStdString(f.pos.FieldText("LOSNR")),
                                       QString::fromStdString(f.pos.FieldText("TITELNR")),
                                       QString::fromStdString(f.pos.FieldText("POSNR")));
  f.state.memo.Insert(key, 500);
  f.Compute();
  EXPECT_EQ(f.Field("SUMME01"), "150");
}

// A chain that loops must neither hang the walk nor bill a position twice: 100 + 2 * 20 = 140,
// with a single message at the end.
TEST(DirectSums, ALinkBackEndsTheWalkWithTheMessage) {
  DirectFiles f;
  f.Project({{60, 40, {1}}, {20, 0, {2}}});
  // The second position leads back to the first.
  f.pos.SetPosition(f.at[1]);
  ASSERT_EQ(f.pos.GetDirect(), 0);
  projects::ChainHead head = projects::ChainHead::FromRecord(f.pos.RecordBuffer());
  // Only the forward link is changed; the rest of the head is taken from the record as it was
  // written.
  head.naechst = int32_t(f.at[0]);
  head.ToRecord(f.pos.RecordBuffer());
  ASSERT_EQ(f.pos.Update(), 0);
  // The plain pointer is kept because ownership moves to the message service on the next step.
  // This happens before the first Compute, which is when the sums pick up their service.
  auto owned = std::make_unique<RecordingMessageService>();
  RecordingMessageService* messages = owned.get();
  SetMessageService(std::move(owned));
  f.Compute();
  // The messages are copied before the service is replaced, as the recorder may not outlive that.
  const std::vector<RecordingMessageService::Message> shown = messages->Messages();
  SetMessageService(nullptr);
  // Each position once.
  EXPECT_EQ(f.Field("SUMME01"), "140");
  // Stops here when the count is wrong, so the access to the first message below is always in
  // range.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kBrokenChainMessage);
}

TEST(DirectSums, ComputedOncePerRunAndSkontoLineEmptied) {
  DirectFiles f;
  f.Project({{60, 40, {1}}});
  f.deb.Clear();
  f.deb.SetFieldValue("KONTO", std::string("10020"));
  f.deb.SetFieldValue("KZ", std::string("D"));
  f.deb.SetFieldValue("ORT", std::string("Kundenort"));
  ASSERT_EQ(f.deb.Insert(), 0);
  // The buffer is emptied after the insert, so the town checked below can only come from reading
  // the customer through the project's account number.
  f.deb.Clear();
  f.Layout();
  f.Compute();
  EXPECT_EQ(f.Field("SUMME01"), "100");
  EXPECT_EQ(f.deb.FieldText("ORT"), "Kundenort");
  TQRBand* skonto = f.store.FetchBand(QStringLiteral("Skonto"), false);
  ASSERT_NE(skonto, nullptr);
  EXPECT_EQ(dynamic_cast<TWKLabel*>(skonto->Elements().front())->Caption, QString());
  // The band may print again: the sums stay.
  f.fkt.SetFieldValue("SUMME01", 1.0);
  // No NextRun in between, so this is the same run. The 1 put into the buffer would turn back into
  // 100 if the totals were computed again.
  f.Compute();
  EXPECT_EQ(f.Field("SUMME01"), "1");
}

// ---- The sums block

TEST(DirectSums, SumsBlockBandByBand) {
  using Events = std::vector<std::string>;
  // A "-" in the expected list is a step that had nothing to show and still used up a data event.
  // The positions are held by pointer because the loop compares addresses to see whether the files
  // can be reused.
  struct Case {
    const char* name;
    const char* kind;
    int n;
    int shBrNe;
    const std::vector<Position>* positions;
    std::set<std::string> missing;
    Events expected;
    std::map<std::string, std::string> fields;
  };
  const std::vector<Position> fullRate = {{600, 400, {1, 0, 0, 0}}};
  // Invoice 3 bills 6 * 100 and 2 * 50, in all 700. Less 10 % that is 630, split into 540 and 90,
  // with tax 642.6 + 96.3 = 738.9. Payments of 357 leave 381.9, and the fixed 50 leaves 331.9.
  // Having both rates is what brings up the separate net, tax and gross bands.
  const std::vector<Position> twoRates = {{60, 40, {0, 1, 2, 3}}, {50, 0, {0, 1, 1, 0}, 3}};
  // Invoice 2 bills 2 + 3 = 5, so 595 gross, 59.5 security and 595 - 238 = 357. Invoice 1 bills 2,
  // so 238 gross and 23.8 security, and the deduction of 50 leaves 188.
  const std::vector<Position> finalTwo = {{60, 40, {0, 2, 3}}};
  const Case cases[] = {
      {"offer",
       "Angebot",
       0,
       0,
       &fullRate,
       {},
       {"NettoSummary",
        "DiscountSummary",
        "DZSummary",
        "SaveSummary",
        "SZSummary",
        "-",
        "-",
        "TaxSummary",
        "-",
        "-",
        "-",
        "-",
        "BruttoSummary",
        "-",
        "-",
        "-",
        "-",
        "-",
        "-",
        "-",
        "Skonto",
        "-",
        "-"},
       {{"SUMME03", "970"}, {"SUMME05", "921,5"}}},
      {"a layout without NettoSummary computes nothing",
       "Angebot",
       0,
       0,
       &fullRate,
       {"NettoSummary"},
       {"-", "-", "-", "-", "-", "-", "-", "TaxSummary", "-", "-", "-", "-", "BruttoSummary",
        "-", "-", "-", "-", "-", "-", "-", "Skonto",     "-", "-"},
       {{"SUMME01", "0"}}},
      {"final invoice with payments and deductions",
       "Schlussrech",
       3,
       0,
       &twoRates,
       {},
       {"NettoSummary",
        "-",
        "-",
        "-",
        "-",
        "NettoSubstract Abzug A 70,00",
        "NettoSubstractSummary Zwischensumme: 630,00",
        "NettoSummaryTax",
        "TaxSummary",
        "BruttoSummaryTax",
        "NettoSummaryTax7",
        "TaxSummary7",
        "BruttoSummaryTax7",
        "BruttoSummary",
        "PartSummary",
        "BillSummary",
        "NettoSubstract Abzug B 50,00",
        "NettoSubstractSummary Zahlungsbetrag: 331,90",
        "-",
        "-",
        "PartTaxSummary",
        "EndTaxSummary",
        "Skonto",
        "-",
        "-"},
       {{"SUMME07", "738,9"}, {"SUMME08", "357"}, {"SUMME09", "381,9"}}},
      {"the same without the bill summary and the deduction line bands",
       "Schlussrech",
       3,
       0,
       &twoRates,
       {"BillSummary", "NettoSubstract"},
       {"NettoSummary",
        "-",
        "-",
        "-",
        "-",
        "-",
        "NettoSubstractSummary Zwischensumme: 630,00",
        "NettoSummaryTax",
        "TaxSummary",
        "BruttoSummaryTax",
        "NettoSummaryTax7",
        "TaxSummary7",
        "BruttoSummaryTax7",
        "BruttoSummary",
        "PartSummary",
        "-",
        "-",
        "NettoSubstractSummary Zahlungsbetrag: 331,90",
        "-",
        "-",
        "PartTaxSummary",
        "EndTaxSummary",
        "Skonto",
        "-",
        "-"},
       {}},
      {"final invoice with security from the gross: the combined bill summary",
       "Schlussrech",
       2,
       1,
       &finalTwo,
       {},
       {"NettoSummary",
        "-",
        "-",
        "-",
        "-",
        "-",
        "-",
        "TaxSummary",
        "-",
        "-",
        "-",
        "-",
        "BruttoSummary",
        "PartSummary",
        "PZSummary",
        "-",
        "SaveText",
        "Skonto",
        "-",
        "-"},
       {{"SUMME04", "59,5"}, {"SUMME09", "357"}, {"SUMME12", "357"}}},
      {"final invoice 1 with security from the gross: the bill summary after its text",
       "Schlussrech",
       1,
       1,
       &finalTwo,
       {},
       {"NettoSummary",
        "-",
        "-",
        "-",
        "-",
        "-",
        "-",
        "TaxSummary",
        "-",
        "-",
        "-",
        "-",
        "BruttoSummary",
        "-",
        "-",
        "NettoSubstract Abzug B 50,00",
        "NettoSubstractSummary Zahlungsbetrag: 188,00",
        "SaveText",
        "BillSummary",
        "-",
        "-",
        "Skonto",
        "-",
        "-"},
       {{"SUMME04", "23,8"}, {"SUMME09", "188"}, {"SUMME12", "188"}}},
  };
  std::unique_ptr<DirectFiles> files;
  const std::vector<Position>* chain = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files are rebuilt only when the chain changes, so neighbouring cases with the same positions
    // share them.
    if (c.positions != chain) {
      chain = c.positions;
      files = std::make_unique<DirectFiles>();
      files->Project(*chain);
      files->Payment(1, 238, 38);
      files->Payment(2, 119, 19);
      files->Payment(3, 1000, 100);
    }
    DirectFiles& f = *files;
    // This has to come before the fields below are set, as it refills the buffer. It also explains
    // the expected SUMME01 of 0 in the second case: the 1000 of the first one was never written to
    // the file.
    f.NextRun();
    TVAccess& fkt = f.fkt;
    fkt.SetFieldValue("GRRABATT1", std::string(c.kind) == "Angebot" ? 3.0 : 0.0);
    // On the offer the 5 % comes off the net, 970 - 48.5 = 921.5. The two-rate final invoice
    // expects its 738.9 without any security taken.
    fkt.SetFieldValue("SICHERHEIT", c.shBrNe == 1 ? 10.0 : 5.0);
    // A net deduction of 10 % (none with the security from the gross), a gross one of 50 (none
    // on partial invoice 2).
    fkt.SetFieldValue("BWV1_BEZ", std::string("Abzug A"));
    fkt.SetFieldValue("BWV1_PROZJN", true);
    // A value of 0 switches a deduction off: its line and subtotal then show as "-" in the
    // expected events.
    fkt.SetFieldValue("BWV1_WERT", c.shBrNe == 1 ? 0.0 : 10.0);
    fkt.SetFieldValue("BWV2_BEZ", std::string("Abzug B"));
    fkt.SetFieldValue("BWV2_VOMBRUTTO", true);
    fkt.SetFieldValue("BWV2_PROZJN", false);
    fkt.SetFieldValue("BWV2_WERT", c.n == 2 ? 0.0 : 50.0);
    f.options.documentName = QString::fromLatin1(c.kind);
    f.options.partialNo = c.n;
    f.state.vob = true;
    f.state.shBrNe = c.shBrNe;
    // The layout is built after the settings and before the block runs, since the store must hold
    // the bands of this case when the first step asks for one.
    f.Layout(c.missing);
    EXPECT_EQ(f.RecordBlock(), c.expected);
    EXPECT_TRUE(f.state.summaryDone);
    for (const auto& [name, text] : c.fields) EXPECT_EQ(f.Field(name.c_str()), text) << name;
    // A call after the end finds the block done again.
    f.steps.NextSummaryBand();
    EXPECT_TRUE(f.state.summaryDone);
  }
}

}  // namespace
}  // namespace print
