// The position band's own calculation: unit price and total from the cost kinds, the wage and the
// project's multipliers, fixed prices and percentage ranges; the typed unit price reconciled with
// the calculation; the fixed-price switch; and the band values read from and written to a real
// chain record.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

#include "VAccess.h"
#include "editor/core/PosBandValues.h"
#include "editor/tests/ChainFixture.h"

namespace editor {
namespace {

using editor_test::ChainFixture;

constexpr double kTolerance = 1e-6;

// A material position: net 10.00 at factor 1.25 on every level.
PosBandValues Material() {
  PosBandValues v;
  // The first index is the cost kind and the second the level minus one. Only kind 1 is filled.
  // The wage, kind 0, stays empty, so every case that needs one sets it up itself.
  for (int l = 0; l < 3; ++l) {
    v.net[1][l] = 10;
    v.factor[1][l] = 1.25;
  }
  return v;
}

// The level counts from 1, so level 2 works on array index 1. The multipliers stay at 0, which the
// calculation reads as 1, and rangeSums stays unset, so a percentage position finds no sums unless
// a test supplies them.
PosCalcContext Project(int level = 1) {
  PosCalcContext ctx;
  ctx.level = level;
  ctx.project.bound = true;
  return ctx;
}

// A price is the sum of net times factor over the cost kinds, times the project's multiplier. The
// material alone gives 10 × 1.25 = 12.50. A multiplier of 2 for its kind and level makes that
// 25.00, while the cost sum stays at the bare net of 10.00.
TEST(PosRecalculate, UnitPriceAndTotalByKindOfPosition) {
  struct Case {
    const char* name;
    std::function<void(PosBandValues&, PosCalcContext&)> setup;
    // Number, quantity, unit and the shown unit price, in that order. The last one matters where
    // the price is not calculated: fixed at 7.35 with quantity 3 it gives 22.05.
    PosFields fields;
    double unitPrice, total, costSum, wageNet;
  };
  const Case cases[] = {
      {"material, multiplier 0 read as 1",
       [](PosBandValues&, PosCalcContext&) {},
       {"010", 3, "Stk", 0},
       12.50,
       37.50,
       10.00,
       0},
      {"wage from rate and overheads",
       [](PosBandValues& v, PosCalcContext& ctx) {
         // The wage net comes to 33.00 for 30 minutes at the loaded rate. With factor 1 the price
         // is 33.00 + 12.50 = 45.50, and the cost sum is 33.00 + 10.00 = 43.00 because factors do
         // not enter it.
         v.wageRate[0] = 50;
         v.time[0][0] = 30;
         v.factor[0][0] = 1;
         v.calculate[0] = true;
         ctx.project.gemKosten = 20;
         ctx.project.gemKostenDM = 6;
       },
       {"010", 1, "Std", 0},
       45.50,
       45.50,
       43.00,
       33.00},
      {"print state 6 prices the material part alone, the wage still computed",
       [](PosBandValues& v, PosCalcContext& ctx) {
         // Same wage as in the case before, yet the price is only the material's 12.50, so two
         // pieces cost 25.00. The cost sum still holds both kinds, 43.00, so price and cost sum
         // differ here by more than the factors.
         v.printState = 6;
         v.wageRate[0] = 50;
         v.time[0][0] = 30;
         v.factor[0][0] = 1;
         v.calculate[0] = true;
         ctx.project.gemKosten = 20;
         ctx.project.gemKostenDM = 6;
       },
       {"010", 2, "Stk", 0},
       12.50,
       25.00,
       43.00,
       33.00},
      {"calculation off keeps the stored wage net",
       [](PosBandValues& v, PosCalcContext&) {
         // calculate[0] is left off, so rate and time are ignored and the entered net of 5 counts:
         // 5 × 1 + 12.50 = 17.50. Had the wage been computed, 30 minutes at 50 an hour would have
         // replaced the 5 with 25.
         v.wageRate[0] = 50;
         v.time[0][0] = 30;
         v.net[0][0] = 5;
         v.factor[0][0] = 1;
       },
       {"010", 1, "Stk", 0},
       17.50,
       17.50,
       15.00,
       5.00},
      {"wage rate 0 clears the wage net",
       [](PosBandValues& v, PosCalcContext&) {
         // With the calculation on, a missing rate is a real result and not a reason to skip: the
         // net of 5 is overwritten with 0, and only the material's 12.50 remains in the price.
         v.net[0][0] = 5;
         v.factor[0][0] = 1;
         v.calculate[0] = true;
       },
       {"010", 1, "Stk", 0},
       12.50,
       12.50,
       10.00,
       0},
      {"without the project record the wage net stays",
       [](PosBandValues& v, PosCalcContext& ctx) {
         // Rate, time and the calculation switch are all set, but the overheads belong to the
         // project. Unbound, the wage cannot be computed, so the stored 5 is kept instead of being
         // replaced by a wage without overheads.
         ctx.project.bound = false;
         v.wageRate[0] = 50;
         v.time[0][0] = 30;
         v.net[0][0] = 5;
         v.factor[0][0] = 1;
         v.calculate[0] = true;
       },
       {"010", 1, "Stk", 0},
       17.50,
       17.50,
       15.00,
       5.00},
      {"the project's multiplier of the kind and level",
       [](PosBandValues&, PosCalcContext& ctx) { ctx.project.multipl[1][0] = 2; },
       {"010", 1, "Stk", 0},
       25.00,
       25.00,
       10.00,
       0},
      {"%Z is calculated from the cost kinds, total without 0.01",
       [](PosBandValues&, PosCalcContext&) {},
       {"010", 3, "%Z", 0},
       12.50,
       37.50,
       10.00,
       0},
      {"fixed price times quantity",
       [](PosBandValues& v, PosCalcContext&) { v.fixedPrice[0] = true; },
       {"010", 3, "Stk", 7.35},
       7.35,
       22.05,
       0,
       0},
      {"print state 1 keeps the shown price and stored total",
       [](PosBandValues& v, PosCalcContext&) {
         // Nothing is calculated in this state. The total stays at the stored 5 although 2 × 9.99
         // would be 19.98, and the cost sum stays 0 although the material's net is 10.
         v.printState = 1;
         v.total = 5;
       },
       {"010", 2, "Stk", 9.99},
       9.99,
       5,
       0,
       0},
      {"print state 10 likewise",
       [](PosBandValues& v, PosCalcContext&) {
         v.printState = 10;
         v.total = 5;
       },
       {"010", 2, "Stk", 9.99},
       9.99,
       5,
       0,
       0},
  };
  // Values and context are built anew for each case, so a switch set by one setup cannot reach the
  // next. The setup has to run before Recalculate, which reads both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosBandValues v = Material();
    PosCalcContext ctx = Project();
    c.setup(v, ctx);
    v.Recalculate(ctx, c.fields);
    EXPECT_NEAR(v.unitPrice[0], c.unitPrice, kTolerance);
    EXPECT_NEAR(v.total, c.total, kTolerance);
    EXPECT_NEAR(v.costSum, c.costSum, kTolerance);
    // Checked apart from the price, since in print state 6 the price alone would not show whether
    // the wage was computed.
    EXPECT_NEAR(v.net[0][0], c.wageNet, kTolerance);
  }
}

// The hourly rate is raised by the percentage first and then by the fixed amount: 50 × 1.20 + 6 =
// 66 an hour, which is 1.10 a minute. Thirty minutes make 33.00. Adding the 6 before the
// percentage would give 1.12 instead.
TEST(PosRecalculate, MinuteRateOfTheWage) {
  PosBandValues v;
  v.wageRate[0] = 50;
  v.time[0][0] = 30;
  v.calculate[0] = true;
  PosCalcContext ctx = Project();
  ctx.project.gemKosten = 20;
  ctx.project.gemKostenDM = 6;
  v.Recalculate(ctx, {"010", 1, "Std", 0});
  EXPECT_NEAR(v.minuteRate[0], 1.10, kTolerance);
  EXPECT_NEAR(v.net[0][0], 33.00, kTolerance);
}

TEST(PosRecalculate, LevelsKeepTheirOwnValues) {
  PosBandValues v = Material();
  // Three different starting prices make a write to the wrong level visible. Level 2 computes
  // index 1 as 10 × 2 = 20, and the prices at index 0 and 2 must come through untouched.
  v.unitPrice = {1, 2, 3};
  v.factor[1][1] = 2;
  v.Recalculate(Project(2), {"010", 1, "Stk", 0});
  EXPECT_NEAR(v.unitPrice[1], 20, kTolerance);
  EXPECT_NEAR(v.unitPrice[0], 1, kTolerance);
  EXPECT_NEAR(v.unitPrice[2], 3, kTolerance);
  // Levels run from 1 to 3. Anything beyond would index past the arrays, so it is refused with an
  // exception, even with empty fields.
  EXPECT_THROW(v.Recalculate(Project(4), {}), std::invalid_argument);
}

TEST(PosRecalculate, PercentagePositionTakesTheRangeSums) {
  // The material's net and factor are present on purpose: a percentage position must ignore them
  // and take its prices from the range sums alone.
  PosBandValues v = Material();
  v.range.vpPosNr = QStringLiteral("010");
  v.range.bpPosNr = QStringLiteral("030");
  PosCalcContext ctx = Project(2);
  PosRange asked;
  QString own;
  // The callback records what it is asked, so the test can check that the band's own range and the
  // position's own number are passed on. It returns a different sum for each level.
  ctx.rangeSums = [&](const PosRange& range, const QString& number) {
    asked = range;
    own = number;
    return LevelValues{1000, 2000, 3000};
  };
  v.Recalculate(ctx, {"040", 5, "%", 0});
  EXPECT_EQ(asked, v.range);
  EXPECT_EQ(own, QStringLiteral("040"));
  // Unlike a calculated position, a percentage position fills all three levels in one call,
  // whatever level the context names.
  EXPECT_NEAR(v.unitPrice[0], 1000, kTolerance);
  EXPECT_NEAR(v.unitPrice[1], 2000, kTolerance);
  EXPECT_NEAR(v.unitPrice[2], 3000, kTolerance);
  // The total uses the context's level 2: 5 × 2000 × 0.01 = 100. Taking level 1 would give 50.
  EXPECT_NEAR(v.total, 100, kTolerance);

  // Without a stream every range sums 0.
  v.Recalculate(Project(), {"040", 5, "%", 0});
  // The sums of the call before are replaced by 0, not kept, so a stale base cannot go on
  // producing a total.
  EXPECT_EQ(v.unitPrice[0], 0);
  EXPECT_EQ(v.total, 0);
}

// The factor 0.01 depends on the exact unit: 1000 × 5 with "%" is 50, while 12.5 × 3 with "%Z"
// stays 37.5.
TEST(PosShownTotal, PercentFactorOnlyForTheUnitPercent) {
  EXPECT_NEAR(PosBandValues::ShownTotal(1000, 5, QStringLiteral("%")), 50, kTolerance);
  EXPECT_NEAR(PosBandValues::ShownTotal(12.5, 3, QStringLiteral("%Z")), 37.5, kTolerance);
  // As a double 1.005 lies slightly below its decimal value, so a plain rounding of 100.49999…
  // would end at 1.00. The total has to round up as it would on paper.
  EXPECT_NEAR(PosBandValues::ShownTotal(1.005, 1, QStringLiteral("Stk")), 1.01, kTolerance);
}

TEST(PosReconcilePrice, TypedPriceAgainstTheCalculation) {
  struct Case {
    const char* name;
    std::function<void(PosBandValues&)> setup;
    double typed;
    double unitPrice, total, materialFactor;
    // The answer is ReconcilePrice's return value. Among these cases it is true only when 0 is
    // typed over a calculated price, even though other cases also end with a fixed price.
    bool fixed, answer;
  };
  const Case cases[] = {
      {"0 over a calculated price fixes it at 0", [](PosBandValues&) {}, 0, 0, 0, 1.25, true, true},
      {"12.00 over 10.00 raises the factors by 20 %",
       [](PosBandValues& v) {
         // The calculated price is 8 × 1.25 = 10. Typing 12 gives the ratio 1.2, so the factor
         // becomes 1.25 × 1.2 = 1.5 and the price stays a calculated one, with the net unchanged.
         for (int l = 0; l < 3; ++l) v.net[1][l] = 8;
       },
       12, 12, 36, 1.5, false, false},
      {"the calculated price itself changes nothing", [](PosBandValues&) {}, 12.5, 12.5, 37.5, 1.25,
       false, false},
      {"over a price of 0 the typed price becomes fixed",
       [](PosBandValues& v) {
         // No factor can turn a net of 0 into 7, and the ratio would divide by 0. The typed price
         // is therefore fixed and the factor stays at 1.25.
         for (int l = 0; l < 3; ++l) v.net[1][l] = 0;
       },
       7, 7, 21, 1.25, true, false},
      {"a fixed price takes the typed one", [](PosBandValues& v) { v.fixedPrice[0] = true; }, 8, 8,
       24, 1.25, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosBandValues v = Material();
    c.setup(v);
    const PosCalcContext ctx = Project();
    // The calculation has to run first, because the typed price is compared with the unit price it
    // leaves behind.
    v.Recalculate(ctx, {"010", 3, "Stk", v.unitPrice[0]});
    EXPECT_EQ(v.ReconcilePrice(ctx, {"010", 3, "Stk", c.typed}), c.answer);
    EXPECT_NEAR(v.unitPrice[0], c.unitPrice, kTolerance);
    EXPECT_NEAR(v.total, c.total, kTolerance);
    EXPECT_NEAR(v.factor[1][0], c.materialFactor, kTolerance);
    // Only the factors of the context's level are scaled; here that is level 1, index 0.
    EXPECT_NEAR(v.factor[1][1], 1.25, kTolerance) << "another level's factor";
    EXPECT_EQ(v.fixedPrice[0], c.fixed);
    EXPECT_TRUE(v.priceReconciled);
  }
}

TEST(PosReconcilePrice, ScalesEveryFactorOfANonZeroNet) {
  PosBandValues v = Material();
  // The price starts as 10 × 1 + 10 × 1.25 = 22.50. Typing 45 doubles it, so both contributing
  // factors double, to 2 and 2.5. Kind 2 has a net of 0 and adds nothing whatever its factor, so
  // its 3 is left alone.
  v.net[3][0] = 10;
  v.factor[3][0] = 1;
  v.net[2][0] = 0;
  v.factor[2][0] = 3;
  const PosCalcContext ctx = Project();
  v.Recalculate(ctx, {"010", 1, "Stk", 0});
  // The doubling below rests on this starting price, so the test stops here if it is off.
  ASSERT_NEAR(v.unitPrice[0], 22.5, kTolerance);
  v.ReconcilePrice(ctx, {"010", 1, "Stk", 45});
  EXPECT_NEAR(v.factor[3][0], 2, kTolerance);
  EXPECT_NEAR(v.factor[1][0], 2.5, kTolerance);
  EXPECT_NEAR(v.factor[2][0], 3, kTolerance) << "a factor of a net 0 stays";
  EXPECT_NEAR(v.unitPrice[0], 45, kTolerance);
}

TEST(PosToggleFixedPrice, ReleasesOnlyAFixedPriceThatIsNoPercentage) {
  struct Case {
    const char* name;
    bool fixedBefore, keep;
    // The unit from the record decides whether the position is a percentage. The fields passed
    // carry "Stk" in every case, so the two units can differ, and blanks around the sign do not
    // count.
    const char* recordUnit;
    bool fixedAfter;
  };
  const Case cases[] = {
      {"fixed released", true, false, "Stk", false},
      {"not fixed becomes fixed", false, false, "Stk", true},
      {"a percentage position stays fixed", true, false, "%", true},
      {"a percentage position with blanks", true, false, " % ", true},
      {"keep fixes", true, true, "Stk", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PosBandValues v = Material();
    v.fixedPrice[0] = c.fixedBefore;
    const PosCalcContext ctx = Project();
    // The returned value is the new state of the switch, the same one that is left in fixedPrice
    // for the level.
    EXPECT_EQ(
        v.ToggleFixedPrice(ctx, {"010", 2, "Stk", 9}, c.keep, QString::fromUtf8(c.recordUnit)),
        c.fixedAfter);
    EXPECT_EQ(v.fixedPrice[0], c.fixedAfter);
    // Fixed, the typed 9 counts: 2 × 9 = 18. Released, the price is calculated again at once: 2 ×
    // 12.50 = 25.
    EXPECT_NEAR(v.total, c.fixedAfter ? 18 : 25, kTolerance);
  }
}

// ---- Record

class PosValuesRecord : public ChainFixture {
 protected:
  // Reads the fixture's record buffer, so it also sees values that were written but not yet stored
  // by Update. std::get throws if the field holds another type.
  double Real(const char* field) { return std::get<double>(pos_->FieldValue(field)); }
  int64_t Whole(const char* field) { return std::get<int64_t>(pos_->FieldValue(field)); }
};

TEST_F(PosValuesRecord, QuantityOfThePartialInvoice) {
  // The number counts from 0 and the field names from 1: 0 reads MENGE01, 1 reads MENGE02 and 40
  // reads MENGE41. Reading and writing refuse anything outside 0 to 40.
  const uint32_t at = Add('P', {{"MENGE01", 3.0}, {"MENGE02", 4.0}, {"MENGE41", 7.5}});
  struct Case {
    int teilRecNr;
    double quantity;
  };
  for (const Case c : {Case{0, 3}, Case{1, 4}, Case{40, 7.5}}) {
    SCOPED_TRACE(c.teilRecNr);
    PosBandValues v;
    v.ReadFrom(Read(at), c.teilRecNr);
    EXPECT_NEAR(v.quantity, c.quantity, kTolerance);
  }
  EXPECT_EQ(QuantityField(40), QStringLiteral("MENGE41"));
  PosBandValues v;
  EXPECT_THROW(v.ReadFrom(Read(at), 41), std::invalid_argument);
  EXPECT_THROW(v.WriteTo(*pos_, -1), std::invalid_argument);
}

TEST_F(PosValuesRecord, MarksAndThePasteReset) {
  const uint32_t at = Add('P', {{"AUSGESCHRIEBEN", int64_t(1)},
                                {"AUSNRID", int64_t(5)},
                                {"AUFMASSMOBIL", int64_t(1)},
                                {"NACHTRAG", true}});
  PosBandValues v;
  v.ReadFrom(Read(at), 0);
  EXPECT_EQ(v.tendered, 1);
  EXPECT_TRUE(v.bold);
  EXPECT_EQ(v.mobile, 1);
  EXPECT_TRUE(v.supplement);

  Change(at, {{"AUSNRID", int64_t(0)}});
  v.ReadFrom(Read(at), 0);
  EXPECT_EQ(v.tendered, 1);
  EXPECT_FALSE(v.bold) << "tendered without an entry number is not bold";

  // With pasteReset the marks are dropped while reading, though the record still has both set.
  PosBandValues pasted;
  pasted.pasteReset = true;
  pasted.ReadFrom(Read(at), 0);
  EXPECT_EQ(pasted.tendered, 0);
  EXPECT_EQ(pasted.mobile, 0);
  // The entry number was 0 by now, so it is set again; otherwise the 0 expected after writing
  // would prove nothing.
  Change(at, {{"AUSNRID", int64_t(5)}});
  pasted.WriteTo(Read(at), 0);
  EXPECT_EQ(Whole("AUSGESCHRIEBEN"), 0);
  EXPECT_EQ(Whole("AUSNRID"), 0);
  EXPECT_EQ(Whole("AUFMASSMOBIL"), 0);

  // Reading the record again brings back its stored 5, as the zeros above were never stored by
  // Update. A band without pasteReset writes its own marks and leaves the entry number alone.
  v.WriteTo(Read(at), 0);
  EXPECT_EQ(Whole("AUSGESCHRIEBEN"), 1);
  EXPECT_EQ(Whole("AUSNRID"), 5) << "the entry number is not the band's";
}

TEST_F(PosValuesRecord, AlternativeTitleForcesPrintState3) {
  const uint32_t at = Add('P', {{"STATDR", int64_t(5)}});
  PosBandValues v;
  v.underAlternativeTitle = true;
  // Reading is not free of side effects here: the stored 5 becomes 3 in the band and in the
  // record's buffer, so a later Update of that buffer would store the 3.
  v.ReadFrom(Read(at), 0);
  EXPECT_EQ(v.printState, 3);
  EXPECT_EQ(Whole("STATDR"), 3) << "written into the buffer";
}

TEST_F(PosValuesRecord, WrittenValuesReadBack) {
  PosBandValues v;
  v.kind = u'M';
  v.posKonto = QStringLiteral("MAT-4711");
  v.kontoVLA = QStringLiteral("VLA-1");
  v.lieferNr = QStringLiteral("70001");
  v.unit = QStringLiteral("Stk");
  v.gruppe = QStringLiteral("G1");
  v.mwst = 2;
  v.quantity = 3.5;
  v.tendered = 1;
  v.mobile = 1;
  v.supplement = true;
  v.wageRate = {50, 51, 52};
  v.unitPrice = {12.5, 13.5, 14.5};
  v.costSum = 10;
  v.total = 43.75;
  for (int n = 0; n < 5; ++n)
    for (int l = 0; l < 3; ++l) {
      // Every net value is different and none is 0, for instance 22 at [2][1], so swapped kinds or
      // levels and unwritten fields show up when read back.
      v.net[n][l] = n * 10 + l + 1;
      v.time[n][l] = n * 3 + l;
      v.factor[n][l] = 1 + n * 0.125 + l * 0.25;
    }
  // The three switches have different patterns, so one written into another's fields would be
  // noticed.
  v.calculate = {true, false, true};
  v.fixedPrice = {false, true, false};
  v.salePrice = {true, true, false};
  v.priceUnit = 100;
  v.printState = 4;
  v.range = {"01", "1", "010", "01", "2", "020", "M"};
  // The height is split over two fields, the low byte 0x23 in DUMMY1 and the high byte 0x01 in
  // DUMMY2.
  v.textHeight = 0x0123;

  const uint32_t at = Add('P');
  v.WriteTo(Read(at), 40);
  // WriteTo only fills the buffer. Without this Update the next Read would load the still empty
  // record.
  ASSERT_EQ(pos_->Update(), 0);
  EXPECT_EQ(Whole("DUMMY1"), 0x23);
  EXPECT_EQ(Whole("DUMMY2"), 0x01);
  EXPECT_NEAR(Real("MENGE41"), 3.5, kTolerance);
  EXPECT_NEAR(Real("MENGE01"), 0, kTolerance);

  PosBandValues back;
  back.ReadFrom(Read(at), 40);
  // The range has a reader of its own, which works on the buffer just loaded for ReadFrom.
  back.ReadRange(*pos_);
  EXPECT_EQ(back.kind, v.kind);
  EXPECT_EQ(back.posKonto, v.posKonto);
  EXPECT_EQ(back.kontoVLA, v.kontoVLA);
  EXPECT_EQ(back.lieferNr, v.lieferNr);
  EXPECT_EQ(back.unit, v.unit);
  EXPECT_EQ(back.gruppe, v.gruppe);
  EXPECT_EQ(back.mwst, v.mwst);
  EXPECT_NEAR(back.quantity, v.quantity, kTolerance);
  EXPECT_EQ(back.tendered, 1);
  EXPECT_EQ(back.mobile, 1);
  EXPECT_TRUE(back.supplement);
  for (int l = 0; l < 3; ++l) {
    EXPECT_NEAR(back.wageRate[l], v.wageRate[l], kTolerance);
    EXPECT_NEAR(back.unitPrice[l], v.unitPrice[l], kTolerance);
    EXPECT_EQ(back.calculate[l], v.calculate[l]);
    EXPECT_EQ(back.fixedPrice[l], v.fixedPrice[l]);
    EXPECT_EQ(back.salePrice[l], v.salePrice[l]);
    for (int n = 0; n < 5; ++n) {
      EXPECT_NEAR(back.net[n][l], v.net[n][l], kTolerance);
      EXPECT_NEAR(back.time[n][l], v.time[n][l], kTolerance);
      EXPECT_NEAR(back.factor[n][l], v.factor[n][l], kTolerance);
    }
  }
  EXPECT_NEAR(back.costSum, v.costSum, kTolerance);
  EXPECT_NEAR(back.total, v.total, kTolerance);
  EXPECT_NEAR(back.priceUnit, v.priceUnit, kTolerance);
  EXPECT_EQ(back.printState, 4);
  EXPECT_EQ(back.range, v.range);
}

TEST_F(PosValuesRecord, InvalidQuantityIsNotWritten) {
  const uint32_t at = Add('P', {{"MENGE01", 3.0}});
  PosBandValues v;
  v.quantity = 9;
  // The last argument marks the quantity as invalid, so the band's 9 is held back and the record
  // keeps its 3.
  v.WriteTo(Read(at), 0, false);
  EXPECT_NEAR(Real("MENGE01"), 3, kTolerance);
}

TEST_F(PosValuesRecord, NewPositionFromTheProject) {
  // The project's values are set in its loaded buffer only and never stored, so NewPosition has to
  // take them from the record it is handed.
  project_->SetPosition(projectPosition_);
  ASSERT_EQ(project_->GetDirect(), 0);
  project_->SetFieldValue("FAKTOR23", 1.3333333);
  project_->SetFieldValue("FAKTOR11", 1.1);
  project_->SetFieldValue("DRSTAT", int64_t(2));
  project_->SetFieldValue("ANGEBLOHN2", 48.5);
  struct Case {
    bool alternative;
    int printState;
  };
  for (const Case c : {Case{false, 2}, Case{true, 3}}) {
    SCOPED_TRACE(c.alternative);
    // Both passes share the buffer; clearing it keeps the first pass's values out of the second.
    pos_->Clear();
    PosBandValues v;
    // A kind other than the expected X, so the test sees that NewPosition sets it.
    v.kind = u'M';
    v.underAlternativeTitle = c.alternative;
    v.NewPosition(*project_, *pos_);
    EXPECT_EQ(v.kind, u'X');
    EXPECT_EQ(pos_->FieldText("KENNUNG"), "X");
    EXPECT_NEAR(v.factor[1][2], 1.333333, kTolerance) << "read with six decimals";
    EXPECT_NEAR(Real("FAKTOR23"), 1.333333, kTolerance);
    EXPECT_NEAR(v.factor[0][0], 1.1, kTolerance);
    EXPECT_EQ(v.printState, c.printState);
    // Without an alternative title the project's print state 2 reaches the band while the
    // position's buffer stays at 0. Under one, both become 3.
    EXPECT_EQ(Whole("STATDR"), c.alternative ? 3 : 0) << "the project's state is the band's";
    EXPECT_NEAR(v.wageRate[1], 48.5, kTolerance);
    EXPECT_NEAR(Real("STDLOHN2"), 48.5, kTolerance);
    for (int l = 0; l < 3; ++l) EXPECT_TRUE(v.calculate[l]);
    EXPECT_TRUE(std::get<bool>(pos_->FieldValue("KALKON3")));
  }
}

TEST_F(PosValuesRecord, ProjectValuesOfTheCalculation) {
  project_->SetPosition(projectPosition_);
  ASSERT_EQ(project_->GetDirect(), 0);
  project_->SetFieldValue("GEMKOSTEN", 20.0);
  project_->SetFieldValue("GEMKOSTENDM", 6.0);
  project_->SetFieldValue("MULTIPL23", 1.0000004);
  const PosProjectValues values = PosProjectValues::FromRecord(*project_);
  EXPECT_TRUE(values.bound);
  EXPECT_NEAR(values.gemKosten, 20, kTolerance);
  EXPECT_NEAR(values.gemKostenDM, 6, kTolerance);
  // Compared exactly, because the dropped 0.0000004 is smaller than kTolerance and would pass
  // unnoticed.
  EXPECT_EQ(values.multipl[1][2], 1.0) << "read with six decimals";
  // A multiplier never set stays 0 here; turning it into 1 is left to the calculation.
  EXPECT_EQ(values.multipl[0][0], 0.0);
}

}  // namespace
}  // namespace editor
