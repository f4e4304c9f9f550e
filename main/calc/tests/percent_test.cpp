// Percentage positions on a real chain file made from the schemas: the partial quantity, the
// range of the base (start, end, an end before the start, no start), what counts in it, each kind
// of base, and the engine's walk: records priced afresh, the position itself and nested
// percentage positions, partial invoices from the project's settings, and the caller's view left
// with its changes.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "calc/core/KalkSettings.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"
#include "calc/tests/PercentFixture.h"

namespace {

using percent_test::PercentFixture;
using percent_test::Row;
using percent_test::Stored;

// ---- The partial quantity

class Quantities : public calc::PositionQuantities {
 public:
  Quantities(QString unit, std::array<double, 4> menge) : unit_(unit), menge_(menge) {}
  QString Unit() const override { return unit_; }
  double Menge(int n) const override { return n >= 1 && n <= 4 ? menge_[size_t(n - 1)] : 0; }

 private:
  QString unit_;
  std::array<double, 4> menge_;
};

TEST(PartialQuantity, ByInvoiceUnitAndCumulation) {
  struct Case {
    const char* unit;
    int n;
    bool cumulative;
    double expected;
  };
  // Menge01..04 = 100, 2, 3, 5.
  const Case cases[] = {
      {"Stk", 3, true, 5},                        // Menge02 + Menge03
      {"Stk", 4, true, 10},                       // up to Menge04
      {"Stk", 1, true, 0},                        // nothing billed before invoice 2
      {"Stk", 3, false, 3},                       // the invoice's own quantity
      {"Stk", 1, false, 100}, {"%", 3, true, 3},  // a percentage is never summed
      {" ", 3, true, 5},                          // no unit sums
      {"Stk", 42, false, 0}                       // beyond the stored quantities
  };
  for (const Case& c : cases) {
    const Quantities q(QString::fromLatin1(c.unit), {100, 2, 3, 5});
    EXPECT_DOUBLE_EQ(calc::PartialQuantity(q, c.n, c.cumulative), c.expected)
        << c.unit << " " << c.n << " " << c.cumulative;
  }
}

// ---- The base over stored values

class PercentBaseTest : public PercentFixture {
 protected:
  // The base of the range over the chain written last, prices and totals as stored.
  double Base(const calc::PercentRange& range, uint32_t own = 0,
              const calc::PartialInvoice* partial = nullptr) {
    calc::VAccessChainCursor cursor(*pos_, first_, own, 1);
    return calc::PercentBase(cursor, range, partial);
  }
  std::vector<uint32_t> Chain(const std::vector<Row>& rows) {
    std::vector<uint32_t> positions = WriteChain(rows);
    first_ = positions.empty() ? 0 : positions.front();
    return positions;
  }
  uint32_t first_ = 0;
};

calc::PercentRange Range(const char* from, const char* to, char kind = ' ') {
  calc::PercentRange r;
  r.vpLosNr = r.bpLosNr = QStringLiteral("01");
  r.vpTitelNr = r.bpTitelNr = QStringLiteral("1");
  r.vpPosNr = QString::fromLatin1(from);
  r.bpPosNr = QString::fromLatin1(to);
  r.kind = QLatin1Char(kind);
  return r;
}

TEST_F(PercentBaseTest, RangeRunsFromStartToEnd) {
  // Totals 10, 20, 30, 40, 50; the title stored justified as a key.
  Chain({{"1", 10, 1},
         {"2", 10, 2},
         {"3", 10, 3, {}, "01", "         1"},
         {"4", 20, 2},
         {"5", 25, 2}});
  struct Case {
    const char* from;
    const char* to;
    double expected;
  };
  const Case cases[] = {{"2", "4", 90},    // both ends included
                        {"3", "3", 30},    // start and end one position
                        {"2", "9", 140},   // no end: to the end of the chain
                        {"4", "2", 90},    // the end before the start does not close the range
                        {"9", "4", 0},     // no start: nothing
                        {"1", "5", 150}};  // all
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Base(Range(c.from, c.to)), c.expected) << c.from << ".." << c.to;

  // Lot and title numbers belong to the key of a position.
  calc::PercentRange otherLot = Range("2", "4");
  otherLot.vpLosNr = QStringLiteral("02");
  EXPECT_DOUBLE_EQ(Base(otherLot), 0);
  calc::PercentRange otherTitle = Range("1", "4");
  otherTitle.bpTitelNr = QStringLiteral("2");
  EXPECT_DOUBLE_EQ(Base(otherTitle), 150);
}

TEST_F(PercentBaseTest, WhatCountsInTheRange) {
  struct Case {
    std::map<std::string, TFieldValue> fields;
    std::string kz;
    bool counts;
  };
  const std::vector<Case> cases = {
      {{{"STATDR", int64_t(0)}}, "P", true},   // normal
      {{{"STATDR", int64_t(1)}}, "P", false},  // subtotal
      {{{"STATDR", int64_t(2)}}, "P", true},
      {{{"STATDR", int64_t(3)}}, "P", false},  // alternative
      {{{"STATDR", int64_t(4)}}, "P", true},   // lump sum
      {{{"STATDR", int64_t(5)}}, "P", true},
      {{{"STATDR", int64_t(6)}}, "P", true},   // material only
      {{{"STATDR", int64_t(7)}}, "P", false},  // contingent
      {{{"STATDR", int64_t(8)}}, "P", false},
      {{{"STATDR", int64_t(9)}}, "P", false},
      {{{"STATDR", int64_t(10)}}, "P", false},  // time
      {{{"STATDR", int64_t(11)}}, "P", false},
      {{{"NACHTRAG", std::string("True")}}, "P", false},  // supplement
      {{{"NACHTRAG", std::string("False")}}, "P", true},
      {{}, "X", false},  // a text line is no position
      {{}, "T", false},
  };
  for (const Case& c : cases) {
    Row probe{"2", 7, 1, c.fields};
    probe.kz = c.kz;
    Chain({{"1", 10, 1}, probe, {"3", 100, 1}});
    EXPECT_DOUBLE_EQ(Base(Range("1", "3")), c.counts ? 117 : 110) << c.kz << " " << c.counts;
  }
}

TEST_F(PercentBaseTest, ThePositionItselfCountsNothing) {
  const std::vector<uint32_t> at =
      Chain({{"1", 10, 1}, {"2", 500, 1, {{"EM", std::string("%")}}}, {"3", 20, 1}});
  EXPECT_DOUBLE_EQ(Base(Range("1", "3"), at[1]), 30);
  EXPECT_DOUBLE_EQ(Base(Range("2", "3"), at[1]), 20);  // also as the start
}

TEST_F(PercentBaseTest, EachKindOfBase) {
  // One position with its cost shares of level 1 (value = Round2(netto * factor) * 3), one nested
  // percentage position with its total 4,00, one of level 2 only.
  std::map<std::string, TFieldValue> shares;
  for (int k = 1; k <= 5; ++k) {
    shares["NETTO" + std::to_string(k) + "1"] = double(k) + 0.333;
    shares["FAKTOR" + std::to_string(k) + "1"] = 1.5;
    shares["NETTO" + std::to_string(k) + "2"] = 1000.0;
  }
  shares["FAKTOR22"] = 2.0;
  Chain({{"1", 10, 3, shares}, {"2", 400, 1, {{"EM", std::string("%")}, {"GESAMT", 4.0}}}});
  struct Case {
    char kind;
    double expected;
  };
  const Case cases[] = {
      {' ', 34},                                       // the totals: 30 + 4
      {'@', 34},                                       //
      {'L', 2 * 3 + 4},                                // 1,333 * 1,5 = 1,9995 -> 2,00
      {'M', 3.5 * 3 + 4},                              // 2,333 * 1,5 = 3,4995 -> 3,50
      {'F', 5 * 3 + 4},                                // 4,9995 -> 5,00
      {'G', 6.5 * 3 + 4}, {'S', 8 * 3 + 4}, {'X', 0},  // unknown: nothing counts
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Base(Range("1", "2", c.kind)), c.expected, 1e-9) << c.kind;
}

TEST_F(PercentBaseTest, PartialInvoiceBillsThePartialQuantity) {
  // Menge02..04 = 1, 2, 4 at 10,005 (stored just below: Round2 per record), the nested
  // percentage position by its total.
  const std::map<std::string, TFieldValue> partials = {
      {"MENGE02", 1.0}, {"MENGE03", 2.0}, {"MENGE04", 4.0}};
  Chain({{"1", 10.005, 9, partials}, {"2", 300, 1, {{"EM", std::string("%")}, {"GESAMT", 3.0}}}});
  struct Case {
    int number;
    bool cumulative;
    double expected;
  };
  const Case cases[] = {
      {3, true, 30.02 + 3},  // (1 + 2) x 10,005
      {3, false, 20.01 + 3}, {4, true, 70.04 + 3},
      {1, false, 90.05 + 3},  // invoice 1 bills Menge01
      {1, true, 0 + 3},
  };
  for (const Case& c : cases) {
    const calc::PartialInvoice partial{c.number, c.cumulative};
    EXPECT_NEAR(Base(Range("1", "2"), 0, &partial), c.expected, 1e-9)
        << c.number << " " << c.cumulative;
  }
}

// ---- The engine's walk

class PercentPositionTest : public PercentFixture {
 protected:
  // A percentage position of range from..to, its price and total stale.
  Row Percent(const char* posNr, const char* from, const char* to) {
    return {posNr,
            555,
            10,
            {{"EM", std::string("%")},
             {"VP_LOSNR", std::string("01")},
             {"VP_TITELNR", std::string("1")},
             {"VP_POSNR", std::string(from)},
             {"BP_LOSNR", std::string("01")},
             {"BP_TITELNR", std::string("1")},
             {"BP_POSNR", std::string(to)},
             {"GESAMT", 5000.0}}};
  }

  calc::KalkSettings settings_;
};

TEST_F(PercentPositionTest, PricesEachRecordAfreshAndStoresNothing) {
  // Stored totals that do not fit their prices must not enter; the position itself (stale total
  // 5000) counts nothing; the nested percentage position is priced as 12,50 % of 8 = 1,00.
  const std::vector<uint32_t> at =
      WriteChain({{"1", 10, 2, {{"GESAMT", 999.0}}},                             // 20
                  Percent("2", "1", "4"),                                        // itself
                  {"3", 12.5, 8, {{"EM", std::string("%")}, {"GESAMT", 77.0}}},  // 1,00
                  {"4",
                   0,
                   1.5,
                   {{"FESTON1", std::string("False")},
                    {"NETTO21", 10.0},
                    {"FAKTOR21", 1.2},
                    {"GESAMT", 0.0}}},  // 12 x 1,5
                  {"5", 100, 1}});      // after the end
  ReadAt(at[1]);
  TPos_Kalk kalk(settings_);
  kalk.CalcPercentPosition(*fkt_, *pos_, 1, false);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), Stored(39));
  EXPECT_DOUBLE_EQ(Real("PREIS2"), 0);
  EXPECT_DOUBLE_EQ(Real("GESAMT"), 5000);  // the caller runs the total
  EXPECT_EQ(pos_->Position(), at[1]);

  // The walked records were priced in another buffer and not stored.
  ReadAt(at[0]);
  EXPECT_DOUBLE_EQ(Real("GESAMT"), 999);
  ReadAt(at[2]);
  EXPECT_DOUBLE_EQ(Real("GESAMT"), 77);

  ReadAt(at[1]);
  EXPECT_THROW(kalk.CalcPercentPosition(*fkt_, *pos_, 4, false), std::invalid_argument);
}

TEST_F(PercentPositionTest, TheCallersChangesStay) {
  const std::vector<uint32_t> at =
      WriteChain({{"1", 10, 1}, {"2", 20, 1}, {"3", 40, 1}, Percent("9", "", "3")});
  ReadAt(at[3]);
  TPos_Kalk kalk(settings_);
  // Without a start number nothing happens.
  kalk.CalcPercentPosition(*fkt_, *pos_, 1, false);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 555);

  // Changes not posted: the range is read from the buffer, and the other fields stay.
  pos_->SetFieldValue("VP_POSNR", std::string("2"));
  pos_->SetFieldValue("POSBEZ1", std::string("geändert"));
  pos_->SetFieldValue("MENGE01", 7.0);
  kalk.CalcPercentPosition(*fkt_, *pos_, 1, false);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 60);
  EXPECT_EQ(pos_->FieldText("POSBEZ1"), "geändert");
  EXPECT_DOUBLE_EQ(Real("MENGE01"), 7);
  EXPECT_EQ(pos_->Position(), at[3]);
  // Nothing was posted.
  ReadAt(at[3]);
  EXPECT_DOUBLE_EQ(Real("PREIS1"), 555);
  EXPECT_EQ(pos_->FieldText("VP_POSNR"), "");
}

TEST_F(PercentPositionTest, PartialInvoiceFromTheProject) {
  // Invoice 3 of a position at 10,00 with Menge01 9, Menge02 1, Menge03 2, and a nested
  // percentage position of 4 % of 50 = 2,00 that counts its total in every case.
  const std::vector<uint32_t> at = WriteChain({{"1", 10, 9, {{"MENGE02", 1.0}, {"MENGE03", 2.0}}},
                                               {"2", 50, 4, {{"EM", std::string("%")}}},
                                               Percent("3", "1", "2")});
  struct Case {
    bool partial;
    const char* vob;
    bool trMengen;
    double expected;
  };
  const Case cases[] = {
      {false, "True", false, 92},  // the offer quantity
      {true, "True", false, 32},   // cumulative: (1 + 2) x 10
      {true, "True", true, 22},    // the firm bills each invoice's own quantity
      {true, "False", false, 22},  // no cumulative invoices
  };
  fkt_->SetFieldValue("TRECHNR", int64_t(3));
  for (const Case& c : cases) {
    fkt_->SetFieldValue("VOB_RECHN", std::string(c.vob));
    settings_.TR_Mengen = c.trMengen;
    TPos_Kalk kalk(settings_);
    ReadAt(at[2]);
    kalk.CalcPercentPosition(*fkt_, *pos_, 1, c.partial);
    EXPECT_DOUBLE_EQ(Real("PREIS1"), c.expected) << c.partial << c.vob << c.trMengen;
  }
}

}  // namespace
