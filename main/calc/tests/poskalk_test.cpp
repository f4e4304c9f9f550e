// The position engine on the real engine's files: the position total through record views and
// through table-layer datasets (one table of cases, both ways, and where they part), and the
// take-over of each kind of catalogue item.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/core/KalkFields.h"
#include "calc/core/PosKalk.h"
#include "calc/core/PosKalkBtrv.h"
#include "calc/tests/CalcFixture.h"
#include "masterdata/core/CatalogueDialogTypes.h"

namespace {

using calc_test::Fields;
using calc_test::Stored;

// Joins a field name and a price level: F("PREIS", 2) gives "PREIS2".
std::string F(const char* base, int level) {
  return base + std::to_string(level);
}
// The kind comes before the level: F("NETTO", 3, 1) gives "NETTO31". Both are plain ints, so
// swapped arguments compile and name another field, "NETTO13".
std::string F(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

// A position on level: 2 pieces, wage 30 minutes at 40 an hour (20,00), material 10 at factor
// 1,2 (12,00), outside service 5, device 2, other 1: price 40, cost 38, total 80.
Fields BasePosition(int level) {
  // PREIS 99, NETTO1 7, NETTO6 7 and ZEIT2 3 do not follow from the other values. A calculation
  // has to replace the price and the wage cost, so a 7 still in NETTO1 afterwards shows that the
  // wage was not calculated.
  Fields f = {{"EM", std::string("Stk")},
              {"MENGE01", 2.0},
              {"STATDR", int64_t(0)},
              {F("PREIS", level), 99.0},
              {F("STDLOHN", level), 40.0},
              {F("ZEIT", 1, level), 30.0},
              {F("KALKON", level), std::string("True")},
              {F("NETTO", 1, level), 7.0},
              {F("NETTO", 2, level), 10.0},
              {F("NETTO", 3, level), 5.0},
              {F("NETTO", 4, level), 2.0},
              {F("NETTO", 5, level), 1.0},
              {F("NETTO", 6, level), 7.0},
              {F("ZEIT", 2, level), 3.0}};
  // The factors enter the price but not the cost. With material at 1.2 the price is 20 + 12 + 5 +
  // 2 + 1 = 40, the cost 20 + 10 + 5 + 2 + 1 = 38.
  for (int k = 1; k <= 5; ++k) f.push_back({F("FAKTOR", k, level), k == 2 ? 1.2 : 1.0});
  return f;
}

// One row of the table, run through the view, the walk and the dataset. The expected numbers are
// those of the view.
struct TotalCase {
  const char* name;
  Fields position;  // over BasePosition(level)
  Fields project;   // over no overheads and no multipliers
  int level;
  double preis, epreis, gesamt;
  // An empty value means the field is not checked for this row, not that it should be 0 or null.
  std::optional<double> netto1 = std::nullopt, zeit2 = std::nullopt, netto6 = std::nullopt;
  // Where the dataset, read without masks, gives another price or total.
  std::optional<double> datasetPreis = std::nullopt, datasetGesamt = std::nullopt;
};

// Runs the same case through three routes: a record view, the fields of a repricing walk and a
// dataset. The check functions are kept apart so that each starts from a freshly written position
// and nothing priced by one route feeds the next.
class PosTotalTest : public calc_test::CalcFixture {
 protected:
  // Overheads and multipliers of 0 are neutral here: a multiplier of 0 counts 1. The case's fields
  // are appended last, so a field named twice has to end with the case's value. The defaults must
  // therefore stay in front.
  void ResetProject(const Fields& fields) {
    Fields f = {{"GEMKOSTEN", 0.0}, {"GEMKOSTENDM", 0.0}, {"TRECHNR", int64_t(3)}};
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l) f.push_back({F("MULTIPL", k, l), 0.0});
    f.insert(f.end(), fields.begin(), fields.end());
    SetProject(f);
  }
  // The same order as in ResetProject: base values first, then the case's own, which have to win
  // where both name a field such as STATDR or EM.
  Fields PositionOf(const TotalCase& c) {
    Fields f = BasePosition(c.level);
    f.insert(f.end(), c.position.begin(), c.position.end());
    return f;
  }

  // Prices position 1 in the view's buffer and reads the results back from it. The fields are
  // compared with Stored(...), the engine's own ErgGesamt with the plain expected total.
  void CheckView(const TotalCase& c) {
    SCOPED_TRACE("view");
    SetPosition("1", PositionOf(c));
    TPos_Kalk kalk(settings_);
    kalk.CalcPosTotal(*fkt_, *pos_, c.level);
    EXPECT_NEAR(Real(*pos_, F("PREIS", c.level)), Stored(c.preis), 1e-9);
    EXPECT_NEAR(Real(*pos_, "EPREIS"), Stored(c.epreis), 1e-9);
    EXPECT_NEAR(Real(*pos_, "GESAMT"), Stored(c.gesamt), 1e-9);
    EXPECT_NEAR(kalk.ErgGesamt, c.gesamt, 1e-9);
    CheckPaths(c, [&](const std::string& field) { return Real(*pos_, field); });
  }

  // The fields of a repricing walk (the position indexed, the project read once) leave the very
  // same record as the plain view, also when they give values kept from the round before.
  void CheckWalkFields(const TotalCase& c) {
    // Takes the plain view's result as the reference and compares whole records byte by byte, so a
    // changed field that no case lists also fails the test.
    SCOPED_TRACE("walk");
    SetPosition("1", PositionOf(c));
    // Copies the complete buffer of the current record. The copy is needed because the later runs
    // overwrite the same buffer.
    auto record = [&] {
      return std::vector<uint8_t>(pos_->RecordBuffer(), pos_->RecordBuffer() + pos_->BufferSize());
    };
    // The unpriced record has to be saved before the plain run, which writes its results into the
    // buffer.
    const std::vector<uint8_t> before = record();
    TPos_Kalk plain(settings_);
    plain.CalcPosTotal(*fkt_, *pos_, c.level);
    const std::vector<uint8_t> expected = record();
    // The project fields, the position fields and the engine object are created once, outside the
    // loop, so round 2 meets whatever they kept from round 1.
    const calc::ReadOnceViewFields project(*fkt_);
    calc::IndexedViewFields position(*pos_);
    TPos_Kalk walk(settings_);
    for (int round = 1; round <= 2; ++round) {
      // Puts the unpriced bytes back directly, without telling the field object. If it answered
      // from values written in round 1 instead of the restored ones, round 2 could leave another
      // record.
      std::memcpy(pos_->RecordBuffer(), before.data(), before.size());
      calc::CalcPosTotal(walk, project, position, c.level);
      // Exact comparison with no tolerance: the walk has to reach the same bits as the plain view,
      // in the record and in ErgGesamt.
      EXPECT_EQ(record(), expected) << "round " << round;
      EXPECT_EQ(walk.ErgGesamt, plain.ErgGesamt) << "round " << round;
    }
  }

  // Adds the case as a record of its own and prices it through datasets. The number must differ
  // for each case, since the records added before are still in the table when this one is looked
  // up.
  void CheckDataset(const TotalCase& c, int number) {
    SCOPED_TRACE("dataset");
    const std::string posNr = std::to_string(100 + number);
    AddPosition(posNr, PositionOf(c));
    auto project = Dataset("FKT_Table");
    auto chain = Dataset("POS_Table");
    project->First();
    // Position numbers are stored right-justified in ten characters, so "100" has to be searched
    // as seven blanks and "100". The bare number would not match.
    const std::string key =
        TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString();
    // Walks the table until the key matches. Without a match the loop ends at Eof, which the
    // assertion below turns into a failure instead of pricing a wrong record.
    for (chain->First(); !chain->Eof(); chain->Next())
      if (chain->FieldByName("POSNR")->AsString() == key) break;
    ASSERT_FALSE(chain->Eof());
    // The engine writes its results into the dataset's fields, so the record is put into edit
    // state first. Cancel at the end drops the edit, and the priced values are not posted.
    chain->Edit();
    TPos_Kalk_Btrv kalk;
    kalk.CalcPosTotal(*project, *chain, c.level);
    auto real = [&](const std::string& field) { return chain->FieldByName(field)->AsFloat(); };
    // Only the price and the total can differ between dataset and view. Without a dataset value in
    // the row, the view's number is expected here too.
    EXPECT_NEAR(real(F("PREIS", c.level)), Stored(c.datasetPreis.value_or(c.preis)), 1e-9);
    EXPECT_NEAR(real("EPREIS"), Stored(c.epreis), 1e-9);
    EXPECT_NEAR(real("GESAMT"), Stored(c.datasetGesamt.value_or(c.gesamt)), 1e-9);
    CheckPaths(c, real);
    chain->Cancel();
  }

  // Checks the wage cost, the time and NETTO6 where the row gives them. Read is any callable from
  // field name to double, which lets the view and the dataset share these checks.
  template <typename Read>
  void CheckPaths(const TotalCase& c, Read read) {
    // NETTO1 tells which path the engine took: 20 when the wage was calculated from time and rate,
    // 7 when the stored value was left alone, 0 when it was calculated without a rate or a time.
    if (c.netto1) {
      EXPECT_NEAR(read(F("NETTO", 1, c.level)), Stored(*c.netto1), 1e-9);
    }
    // For a fixed price this is the time the price leaves for wages: 100 less the other shares of
    // 20 leaves 80, and 80 * 60 / 40 = 120 minutes. A wage factor of 2 halves it to 60.
    if (c.zeit2) {
      EXPECT_NEAR(read(F("ZEIT", 2, c.level)), Stored(*c.zeit2), 1e-6);
    }
    if (c.netto6) {
      EXPECT_NEAR(read(F("NETTO", 6, c.level)), Stored(*c.netto6), 1e-9);
    }
  }
};

// Every row goes through all three routes, so a rule added to one adapter alone shows up as a
// failure of the others.
TEST_F(PosTotalTest, BothAdaptersPriceTheCases) {
  std::vector<TotalCase> cases;
  // Print statuses: 1, 10 and others carry no price; 6 prices the material alone.
  for (int s = 0; s <= 11; ++s) {
    // Statuses 0 and 2 to 9 are priced; 1, 10 and 11 are not. This differs from what a percentage
    // position counts in its base, where for example 3 and 7 are left out although they have a
    // price of their own.
    const bool priced = s == 0 || (s >= 2 && s <= 9);
    // Status 6 leaves just 10 * 1.2 = 12 in the price, so the total is 24, while the cost stays at
    // the full 38. Unpriced statuses set price, cost and total to 0 and keep NETTO1 at 7.
    const double preis = !priced ? 0 : s == 6 ? 12 : 40;
    cases.push_back({"status",
                     {{"STATDR", int64_t(s)}},
                     {},
                     1,
                     preis,
                     priced ? 38.0 : 0.0,
                     preis * 2,
                     priced ? std::optional<double>(20) : std::optional<double>(7)});
  }
  // The values follow the order of TotalCase: price, cost, total, NETTO1, ZEIT2, NETTO6, then the
  // dataset's price and total. Multiplier 2 doubles the material share: 28 + 24 = 52. Multiplier
  // 0.00002 leaves almost nothing of it: 28. Overheads raise the hourly rate: 40 * 1.10 + 6 = 50,
  // so 30 minutes cost 25 and the price is 45. On level 2 MULTIPL22 applies and MULTIPL21 has no
  // effect. In the percent row the total is 12.5 % of 8 = 1.00.
  const TotalCase more[] = {
      {"percent",
       {{"EM", std::string("%")}, {"PREIS1", 12.5}, {"MENGE01", 8.0}},
       {},
       1,
       12.5,
       0,
       1.00,
       7.0},
      {"percent Z is a unit like others", {{"EM", std::string("%Z")}}, {}, 1, 40, 38, 80, 20.0},
      {"fixed price",
       {{"FESTON1", std::string("True")}, {"PREIS1", 100.0}},
       {},
       1,
       100,
       38,
       200,
       20.0,
       120.0,
       0.0},
      // The wage share is divided by the wage factor; a factor 0 counts 1 there.
      {"fixed price, wage factor 2",
       {{"FESTON1", std::string("True")}, {"PREIS1", 100.0}, {"FAKTOR11", 2.0}},
       {},
       1,
       100,
       38,
       200,
       20.0,
       60.0},
      {"fixed price, wage factor 0",
       {{"FESTON1", std::string("True")}, {"PREIS1", 100.0}, {"FAKTOR11", 0.0}},
       {},
       1,
       100,
       38,
       200,
       20.0,
       120.0},
      {"fixed price with a time",
       {{"FESTON1", std::string("True")}, {"PREIS1", 50.5}},
       {},
       1,
       50.5,
       38,
       101,
       20.0,
       (50.5 - 20) * 60 / 40},
      {"factor 0 drops its kind", {{"FAKTOR31", 0.0}}, {}, 1, 35, 38, 70},
      {"multiplier 0 counts 1", {}, {{"MULTIPL21", 0.0}}, 1, 40, 38, 80},
      {"multiplier 0,000001 counts 1", {}, {{"MULTIPL21", 0.000001}}, 1, 40, 38, 80},
      {"multiplier 0,00002 counts", {}, {{"MULTIPL21", 0.00002}}, 1, 28, 38, 56},
      {"multiplier 2", {}, {{"MULTIPL21", 2.0}}, 1, 52, 38, 104},
      {"factor above the range counts 1", {{"FAKTOR51", 100000.0}}, {}, 1, 40, 38, 80},
      {"factor below the range counts 1", {{"FAKTOR51", -10000.0}}, {}, 1, 40, 38, 80},
      {"factor at the top", {{"FAKTOR51", 99999.0}}, {}, 1, 39 + 99999.0, 38, 2 * (39 + 99999.0)},
      {"factor at the bottom", {{"FAKTOR51", -9999.0}}, {}, 1, 39 - 9999.0, 38, 2 * (39 - 9999.0)},
      {"no wage rate, calculated", {{"STDLOHN1", 0.0}, {"NETTO11", 15.0}}, {}, 1, 20, 18, 40, 0.0},
      // Without calculation the stored wage cost stays, wage rate or not.
      {"no wage rate, not calculated",
       {{"STDLOHN1", 0.0}, {"NETTO11", 15.0}, {"KALKON1", std::string("False")}},
       {},
       1,
       35,
       33,
       70,
       15.0},
      {"wage rate, not calculated",
       {{"NETTO11", 15.0}, {"KALKON1", std::string("False")}},
       {},
       1,
       35,
       33,
       70,
       15.0},
      {"calculated without a time", {{"ZEIT11", 0.0}}, {}, 1, 20, 18, 40, 0.0},
      {"overheads", {}, {{"GEMKOSTEN", 10.0}, {"GEMKOSTENDM", 6.0}}, 1, 45, 43, 90, 25.0},
      {"level 2", {}, {{"MULTIPL22", 2.0}, {"MULTIPL21", 3.0}}, 2, 52, 38, 104, 20.0},
      {"level 3", {}, {{"GEMKOSTEN", 50.0}}, 3, 50, 48, 100, 30.0},
      // A quantity of 4 decimals is cut to 3 by the view before the unit's rounding: 1,235 -> 1,24
      // against 1,2345 -> 1,23.
      {"quantity of 4 decimals",
       {{"MENGE01", 1.2345}},
       {},
       1,
       40,
       38,
       49.60,
       20.0,
       std::nullopt,
       std::nullopt,
       40.0,
       49.20},
      {"quantity of 4 decimals in kg",
       {{"MENGE01", 1.2345}, {"EM", std::string("kg")}},
       {},
       1,
       40,
       38,
       49.40,
       20.0},
      // A factor of 7 decimals is cut to 6 by the view.
      {"factor of 7 decimals",
       {{"NETTO21", 100000.0}, {"FAKTOR21", 1.0000004}},
       {},
       1,
       100028,
       100028,
       200056,
       20.0,
       std::nullopt,
       std::nullopt,
       100028.04,
       200056.08},
  };
  // The status rows stay in front, so the number in the trace equals the status for the first
  // twelve rows, which all share the name "status".
  cases.insert(cases.end(), std::begin(more), std::end(more));
  int number = 0;
  for (const TotalCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(number));
    // The project is rewritten for each row, otherwise a multiplier or overhead of the row before
    // would enter this price.
    ResetProject(c.project);
    CheckView(c);
    CheckWalkFields(c);
    // The increment gives each row its own position number from 100 upwards, clear of position 1
    // that the view checks use.
    CheckDataset(c, number++);
  }
}

// A real field written by number takes what the number's 15-digit text stores; the walk skips the
// text away from the ties of the 6-byte rounding. Right beside the ties, at the ends of the real's
// range and for amounts of every size it must store the same bytes.
TEST(WalkFields, NumbersStoreAsTheirFifteenDigitText) {
  // The edge values: both zeros, infinities, NaN, a number far too small, and the limits of the
  // 6-byte real. 2^-128 is its smallest magnitude and 2^-129 lies below it; 1.7e38 still fits,
  // 3e38 does not.
  std::vector<double> values = {
      0.0,    -0.0, INFINITY, -INFINITY, NAN, 1e-300, std::ldexp(1, -128), std::ldexp(1, -129),
      1.7e38, 3e38};
  // The fixed seed makes each run test the same values, so a failure can be repeated.
  std::mt19937_64 random(1515);
  // The exponents run from -130 to 128 in steps of 3 and so pass both ends of the 6-byte real's
  // range.
  for (int e = -130; e <= 130; e += 3)
    for (int k = 0; k < 200; ++k) {
      // On a tie of the 6-byte rounding, give or take up to 300 units of the double.
      const double m = 1 + double(random() >> 25) * std::ldexp(1, -39) + std::ldexp(1, -40);
      // The 6-byte real keeps 39 bits of fraction. m has 39 random bits plus half a unit of the
      // last one, which puts it exactly between two storable numbers. Scaling by a power of two
      // keeps it there.
      const double tie = std::ldexp(m, e);
      // Gives -300 to 300, so values on either side of the tie and the tie itself can occur.
      const int64_t units = int64_t(random() % 601) - 300;
      // Adding to the bit pattern of a positive finite double steps to its neighbours, one per
      // unit. A negative step works as well, because the unsigned addition wraps around.
      const double v = std::bit_cast<double>(std::bit_cast<uint64_t>(tie) + units);
      values.push_back(k % 2 ? -v : v);
    }
  // Amounts from -1100 to 1100 as products of inexact factors, so that many carry binary noise
  // behind the fifteenth digit, as calculated prices do.
  for (int cents = -100000; cents <= 100000; cents += 3) values.push_back(cents * 0.01 * 1.1);
  for (double v : values) {
    uint8_t got[6], expected[6];
    // The fast store has to match the slow reference: round to fifteen digits first, then convert
    // to the 6-byte real.
    calc::StoreFifteenDigitReal(v, got);
    DoubleToReal48(calc::FifteenDigits(v), expected);
    // Bytes are compared instead of numbers, so the two zeros and NaN are checked too. The first
    // difference ends the test, and hexfloat prints the input exactly.
    ASSERT_EQ(0, std::memcmp(got, expected, 6)) << std::hexfloat << v;
  }
}

// The level becomes part of the field names, so 0 or 4 would name fields outside the three price
// levels.
TEST_F(PosTotalTest, ALevelOutsideOneToThreeIsRefused) {
  SetPosition("1", BasePosition(1));
  TPos_Kalk kalk(settings_);
  for (int level : {0, 4})
    EXPECT_THROW(kalk.CalcPosTotal(*fkt_, *pos_, level), std::invalid_argument);
  // The old price of 99 is still there, so the level is refused before the price is written.
  EXPECT_NEAR(Real(*pos_, "PREIS1"), 99, 1e-9);
}

}  // namespace

namespace {

// One take-over: the engine copies the item into the position under this project and these
// settings. Only the fields in expected are checked; a row says nothing about the others.
struct TakeCase {
  const char* name;
  char kind;
  Fields item;      // the catalogue record
  Fields project;   // over no fixed prices, factors 1, no overheads, print status 0
  Fields position;  // over an empty position
  calc::KalkSettings settings;
  Fields expected;  // numbers near their stored value, texts as the view reads them
};

// Default settings with one switch turned on, named by a pointer to the member:
// With(&calc::KalkSettings::Geraet_Min).
calc::KalkSettings With(bool calc::KalkSettings::*flag) {
  calc::KalkSettings s;
  s.*flag = true;
  return s;
}

class TakeOverTest : public calc_test::CalcFixture {
 protected:
  // Neutral project values for all three levels. Factors are 1 here, whereas the multipliers of
  // the total tests are neutral at 0. The row's fields follow last so that they replace the
  // defaults.
  void ResetProject(const Fields& fields) {
    Fields f = {{"GEMKOSTEN", 0.0}, {"GEMKOSTENDM", 0.0}, {"DRSTAT", int64_t(0)}};
    for (int l = 1; l <= 3; ++l) {
      f.push_back({F("FESTON", l), std::string("False")});
      f.push_back({F("FESTGR", l), int64_t(0)});
      f.push_back({F("ANGEBLOHN", l), 0.0});
      for (int k = 1; k <= 5; ++k) f.push_back({F("FAKTOR", k, l), 1.0});
    }
    f.insert(f.end(), fields.begin(), fields.end());
    SetProject(f);
  }
  // Picks the open catalogue view for a kind. 'L' has no case of its own and takes the default, as
  // would any unknown letter, so a new kind needs its case here and in KeyField.
  TVAccess& Catalogue(char kind) {
    switch (kind) {
      case 'M':
        return *mat_;
      case 'S':
        return *lei_;
      case 'G':
        return *ger_;
      case 'F':
        return *frm_;
      default:
        return *lha_;
    }
  }
  // The key field of the same catalogue. Its cases must match those of Catalogue, or the key is
  // written under a name of another file.
  static const char* KeyField(char kind) {
    switch (kind) {
      case 'M':
        return "M_Konto";
      case 'S':
        return "L_Konto";
      case 'G':
        return "G_Konto";
      case 'F':
        return "F_Konto";
      default:
        return "Konto";
    }
  }
};

// Each row writes project, item and position anew, takes the item over and checks the listed
// fields.
TEST_F(TakeOverTest, EachKindFillsThePosition) {
  const calc::KalkSettings plain;
  // Worked rows: the service rate is (30 * 60 / 45 - 6) / 120 * 100 = 28.33; with 20 % and 6 on
  // top it is 40 an hour again, and 45 minutes cost 30. The wage kind costs 23.5 * 1.10 + 2 =
  // 27.85. PREIS1 stays at that although FAKTOR11 is 1.5; level 2, which has a fixed price,
  // applies its factor: 27.85 * 2 = 55.70.
  const TakeCase cases[] = {
      // Materials: the calculated purchase price per price unit, not rounded, and the prices.
      {"material",
       'M',
       {{"Bezeichn", std::string("Kabel")},
        {"Einheit", std::string("m")},
        {"Einkauf", 12.34},
        {"Verkauf", 20.0},
        {"Zeit", 3.456},
        {"Preiszeit", 1.234},
        {"LagerPlatz", std::string("R1")},
        {"LiefNr", std::string("L7")},
        {"Mwst", int64_t(1)}},
       {{"DRSTAT", int64_t(4)}, {"FAKTOR21", 1.5}},
       {},
       plain,
       {{"KENNUNG", std::string("M")},
        {"POSBEZ1", std::string("Kabel")},
        {"EM", std::string("m")},
        {"NETTO21", 12.34},
        {"ZEIT11", 3.46},
        {"NETTO11", 1.23},
        {"PREIS1", 20.0},
        {"PREIS3", 20.0},
        {"FAKTOR21", 1.5},
        {"STATDR", int64_t(4)},
        {"KALKON2", std::string("True")},
        {"MATLAGERNR", std::string("R1")},
        {"LIEFERNR", std::string("L7")},
        {"MWST", int64_t(1)},
        {"PREISEINH", 1.0},
        {"KOMMNR", std::string("4711      ")},
        {"POSNR", std::string("         1")}}},
      {"material per price unit",
       'M',
       {{"Einkauf", 12.34}, {"Preiseinheit", 100.0}, {"Verkauf", 20.0}},
       {},
       {},
       With(&calc::KalkSettings::Mit_PreisEinh),
       {{"NETTO21", 0.1234}, {"PREIS2", 0.2}, {"PREISEINH", 100.0}}},
      // The purchase price with the copper surcharge at the project's quote: 10 + 150.
      {"material with copper",
       'M',
       {{"Einkauf", 10.0},
        {"Werks_Gewicht2", 50.0},
        {"Werks_Basis2", 150.0},
        {"Werks_PreisEinh2", 100.0},
        {"Preiseinheit", 100.0}},
       {{"KUPFERWERT", 450.0}},
       {},
       With(&calc::KalkSettings::Kupferinkl),
       {{"NETTO21", 160.0}}},
      {"material factor 1,3",
       'M',
       {{"KalkFaktor", 1.3}},
       {{"FAKTOR21", 1.5}},
       {},
       plain,
       {{"FAKTOR21", 1.3}, {"FAKTOR22", 1.3}, {"FAKTOR23", 1.3}}},
      {"material factor 0",
       'M',
       {{"KalkFaktor", 0.0}},
       {{"FAKTOR22", 1.5}},
       {},
       plain,
       {{"FAKTOR22", 1.5}}},
      {"material factor 1",
       'M',
       {{"KalkFaktor", 1.0}},
       {{"FAKTOR23", 1.5}},
       {},
       plain,
       {{"FAKTOR23", 1.5}}},
      // The project's fixed-price list: 0 the sales price, 1..10 the list, others no list.
      {"material fixed-price lists",
       'M',
       {{"Verkauf", 20.0}, {"Festpr3", 17.5}, {"Festpr10", 11.0}},
       {{"FESTON1", std::string("True")},
        {"FESTGR1", int64_t(3)},
        {"FESTON2", std::string("True")},
        {"FESTGR2", int64_t(11)},
        {"FESTON3", std::string("True")},
        {"FESTGR3", int64_t(10)}},
       {{"PREIS2", 8.0}},
       plain,
       {{"PREIS1", 17.5}, {"PREIS2", 8.0}, {"PREIS3", 11.0}, {"FESTON1", std::string("True")}}},
      {"material list without fixed price",
       'M',
       {{"Verkauf", 20.0}, {"Festpr3", 17.5}},
       {{"FESTGR1", int64_t(3)}},
       {{"PREIS1", 8.0}},
       plain,
       {{"PREIS1", 8.0}, {"PREIS2", 20.0}, {"FESTON1", std::string("False")}}},
      {"percent material is a fixed price",
       'M',
       {{"Einheit", std::string("%")}},
       {},
       {},
       plain,
       {{"FESTON1", std::string("True")}, {"FESTON3", std::string("True")}}},
      {"a unit the position has stays",
       'M',
       {{"Einheit", std::string("m")}},
       {},
       {{"EM", std::string("Stk")}},
       plain,
       {{"EM", std::string("Stk")}}},
      // Services.
      {"service",
       'S',
       {{"Bezeichn", std::string("Montage")},
        {"Einheit", std::string("Stk")},
        {"Zeit1", 45.0},
        {"Netto1", 30.0},
        {"Netto2", 12.0},
        {"Netto5", 3.0},
        {"Netto9", 4.5},
        {"VK", 99.999},
        {"Tab_Art", std::string("B")}},
       {{"DRSTAT", int64_t(4)}, {"ANGEBLOHN2", 38.0}},
       {},
       plain,
       {{"KENNUNG", std::string("S")},
        {"ZEIT12", 45.0},
        {"NETTO11", 30.0},
        {"NETTO22", 12.0},
        {"NETTO53", 3.0},
        {"PREIS1", 100.0},
        {"STDLOHN2", 38.0},
        {"STATDR", int64_t(4)},
        {"AKKORD_PREIS", 4.5}}},
      {"service status 1",
       'S',
       {{"StatDr", int64_t(1)}},
       {{"DRSTAT", int64_t(4)}},
       {},
       plain,
       {{"KENNUNG", std::string("T")}, {"ART", int64_t(1)}, {"STATDR", int64_t(4)}}},
      {"service status 2",
       'S',
       {{"StatDr", int64_t(2)}},
       {{"DRSTAT", int64_t(4)}},
       {},
       plain,
       {{"KENNUNG", std::string("S")}, {"STATDR", int64_t(5)}}},
      // A list that holds 0 drops the fixed price on its level.
      {"service fixed-price list of 0",
       'S',
       {{"Festpr2", 55.0}, {"Festpr4", 0.0}, {"VK", 70.0}},
       {{"FESTON1", std::string("True")},
        {"FESTGR1", int64_t(2)},
        {"FESTON2", std::string("True")},
        {"FESTGR2", int64_t(4)}},
       {},
       plain,
       {{"PREIS1", 55.0},
        {"FESTON1", std::string("True")},
        {"PREIS2", 0.0},
        {"FESTON2", std::string("False")},
        {"PREIS3", 70.0}}},
      // The hourly rate that gives the service's wage cost: (30 * 60 / 45 - 6) / 120 * 100.
      {"service rate from its wage cost",
       'S',
       {{"Zeit1", 45.0}, {"Netto1", 30.0}},
       {{"GEMKOSTEN", 20.0}, {"GEMKOSTENDM", 6.0}, {"ANGEBLOHN1", 38.0}},
       {},
       With(&calc::KalkSettings::StlPreis_in_Pos),
       {{"STDLOHN1", 34.0 / 120 * 100}, {"STDLOHN3", 34.0 / 120 * 100}}},
      {"service rate without the setting",
       'S',
       {{"Zeit1", 45.0}, {"Netto1", 30.0}},
       {{"GEMKOSTEN", 20.0}, {"GEMKOSTENDM", 6.0}, {"ANGEBLOHN1", 38.0}},
       {},
       plain,
       {{"STDLOHN1", 38.0}}},
      // Devices.
      {"device per hour",
       'G',
       {{"StdSatz", 90.0}, {"Einheit", std::string("h")}},
       {},
       {},
       plain,
       {{"KENNUNG", std::string("G")}, {"NETTO41", 90.0}, {"EM", std::string("Std.")}}},
      {"device per minute",
       'G',
       {{"StdSatz", 90.0}},
       {},
       {},
       With(&calc::KalkSettings::Geraet_Min),
       {{"NETTO43", 1.5}, {"EM", std::string("Min.")}}},
      // Outside services.
      {"outside service",
       'F',
       {{"Preis", 50.0}, {"Zeit", 15.0}},
       {},
       {},
       plain,
       {{"KENNUNG", std::string("F")}, {"NETTO31", 50.0}, {"ZEIT13", 15.0}}},
      // Wage kinds: 20 + 10 % + 1 + 0,5 = 23,5 an hour, overheads 10 % and 2 on top.
      {"wage kind",
       'L',
       {{"Lohn", 20.0}, {"ZulProz", 10.0}, {"Zul1", 1.0}, {"Zul2", 0.5}},
       {{"GEMKOSTEN", 10.0},
        {"GEMKOSTENDM", 2.0},
        {"FESTON2", std::string("True")},
        {"FAKTOR11", 1.5},
        {"FAKTOR12", 2.0}},
       {{"EM", std::string("Std")}, {"MWST", int64_t(2)}},
       plain,
       {{"KENNUNG", std::string("L")},
        {"STDLOHN1", 23.5},
        {"ZEIT11", 60.0},
        {"NETTO11", 27.85},
        {"KALKON1", std::string("True")},
        {"PREIS1", 27.85},
        {"PREIS2", 55.70},  // level 2's own wage factor
        {"EM", std::string("Std")},
        {"MWST", int64_t(2)}}},
      {"wage kind without overheads",
       'L',
       {{"Lohn", 20.0},
        {"ZulProz", 10.0},
        {"Zul1", 1.0},
        {"Zul2", 0.5},
        {"K_L_a", std::string("True")}},
       {{"GEMKOSTEN", 10.0}, {"GEMKOSTENDM", 2.0}},
       {},
       plain,
       {{"NETTO12", 23.5}, {"KALKON2", std::string("False")}, {"PREIS2", 23.5}}},
  };
  // Numbers the items K0, K1 and so on across all catalogues, because the records of earlier rows
  // are not deleted.
  int number = 0;
  for (const TakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProject(c.project);
    TVAccess& item = Catalogue(c.kind);
    // The key has to be the first entry: the check of POS_KONTO below reads it back through
    // record.front().
    Fields record = {{KeyField(c.kind), "K" + std::to_string(number++)}};
    record.insert(record.end(), c.item.begin(), c.item.end());
    // The engine gets the view without a search beforehand, so the new record must be the current
    // one when the take-over starts.
    AddRecord(item, record);
    SetPosition("1", c.position);
    TPos_Kalk kalk(c.settings);
    kalk.CalcFromCatalogue(c.kind, *fkt_, item, *pos_);
    // Holds for every kind: the position keeps the key of the item it was filled from.
    EXPECT_EQ(Text(*pos_, "POS_KONTO"), std::get<std::string>(record.front().second));
    for (const auto& [field, value] : c.expected) {
      SCOPED_TRACE(field);
      // The type written in the row selects the check: a double is compared near its stored value,
      // an int64_t exactly, and the rest as text. A real field therefore needs 20.0 and a text
      // std::string(...) in the table.
      if (const auto* d = std::get_if<double>(&value))
        EXPECT_NEAR(Real(*pos_, field), Stored(*d), 1e-9);
      else if (const auto* i = std::get_if<int64_t>(&value))
        EXPECT_EQ(Real(*pos_, field), double(*i));
      else
        EXPECT_EQ(Text(*pos_, field), std::get<std::string>(value));
    }
  }
}

// The kind is checked before anything is written: the call throws and the price of 8 stays.
TEST_F(TakeOverTest, AnUnknownKindChangesNothing) {
  SetPosition("1", {{"PREIS1", 8.0}});
  TPos_Kalk kalk(settings_);
  EXPECT_THROW(kalk.CalcFromCatalogue('X', *fkt_, *mat_, *pos_), std::invalid_argument);
  EXPECT_NEAR(Real(*pos_, "PREIS1"), 8, 1e-9);
}

}  // namespace

namespace {

// Fields in memory, read the way either adapter reads them; what no real file can hold.
class MemoryFields : public calc::KalkFields {
 public:
  // viewRules picks the adapter to imitate: true cuts numbers to their mask and lets a tiny factor
  // count 1, false does neither.
  MemoryFields(std::map<std::string, double> numbers, bool viewRules)
      : numbers_(std::move(numbers)), viewRules_(viewRules) {}
  // A missing text reads as empty and a missing number as 0, so a test only has to give the fields
  // that matter to it.
  QString Text(const char* field) const override {
    return texts_.count(field) ? texts_.at(field) : QString();
  }
  void SetText(const char* field, const QString& text) override { texts_[field] = text; }
  double Number(const char* field) const override {
    return numbers_.count(field) ? numbers_.at(field) : 0;
  }
  // The decimals are the mask's length less two, for one digit and the point. A mask of five
  // characters gives a scale of 1000, and 1.2346 becomes 1.235. Under dataset rules the mask is
  // ignored.
  double MaskedNumber(const char* field, const char* mask) const override {
    if (!viewRules_) return Number(field);
    const double scale = std::pow(10.0, double(std::strlen(mask) - 2));
    return std::round(Number(field) * scale) / scale;
  }
  void SetNumber(const char* field, double value) override { numbers_[field] = value; }
  // Looks at the texts alone: a field that holds only a number is reported as null. The test uses
  // this for the unit EM.
  bool IsNull(const char* field) const override { return !texts_.count(field); }
  bool TinyFactorCountsOne() const override { return viewRules_; }

  // The names are compared exactly, with upper and lower case. A number given as "MENGE01" is not
  // found when the engine asks for "Menge01"; it reads 0 without an error.
  std::map<std::string, double> numbers_;
  std::map<std::string, QString> texts_;

 private:
  bool viewRules_;
};

// The stray tiny factor of old records counts 1 in a view and stays a factor of almost 0 in a
// dataset; a null unit reads as five blanks (three decimals).
TEST(PosTotalCore, TinyFactorAndNullUnit) {
  struct Case {
    bool viewRules;
    bool nullUnit;
    double preis, gesamt;
  };
  // Counted as 1, the tiny factor gives 10 + 30 = 40; as a real factor it leaves 30. The null unit
  // keeps three decimals of the quantity: 40 * 1.234 = 49.36 and 30 * 1.234 = 37.02. Rounded to
  // two decimals, 1.23 would give 49.20 and 36.90.
  const Case cases[] = {{true, false, 40, 80.00},
                        {false, false, 30, 60.00},
                        {true, true, 40, 49.36},
                        {false, true, 30, 37.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.viewRules) + std::to_string(c.nullUnit));
    // An empty project: its numbers all read 0, which means no overheads and multipliers that
    // count 1.
    MemoryFields project({}, c.viewRules);
    MemoryFields pos({{"Menge01", c.nullUnit ? 1.234 : 2.0},
                      {"NETTO21", 10.0},
                      {"FAKTOR21", 1.46937E-39},
                      {"NETTO31", 30.0},
                      {"FAKTOR31", 1.0}},
                     c.viewRules);
    // Leaving EM out is what makes it null; setting an empty text would not, since IsNull asks
    // whether an entry exists.
    if (!c.nullUnit) pos.SetText("EM", QStringLiteral("Stk"));
    // The core function leaves its results in this state object, so they can be checked here
    // without a TPos_Kalk or a file.
    calc::KalkState state;
    calc::CalcPosTotal(state, project, pos, 1);
    EXPECT_NEAR(state.ErgPreis, c.preis, 1e-9);
    EXPECT_NEAR(state.ErgGesamt, c.gesamt, 1e-9);
  }
}

}  // namespace

namespace {

// Supplier prices as a test sets them.
class FakeSupplierPrices : public calc::SupplierPrices {
 public:
  // Records what the engine asks for and answers with the result the test has set. In the table 0
  // lets the selection be shown, and -1 means there is nothing to offer.
  int Init(const masterdata::TLiefPreisInit& init) override {
    ++inits;
    seenSupplier = init.supplierNo;
    seenArticle = init.articleNo;
    EXPECT_EQ(init.mode, 0);
    EXPECT_FALSE(init.editable);
    return result;
  }
  void Execute() override { ++shown; }
  // The prices are filled in even when no supplier was chosen. The engine must go by the supplier
  // number, or the "nothing chosen" row would take over 8.5 and 15.
  masterdata::TLiefPreisResult Result() const override {
    masterdata::TLiefPreisResult r;
    r.supplierNo = chosen;
    r.articleNo = seenArticle;
    r.calculatedPurchasePrice = 8.5;
    r.salesPricePerUnit = 15;
    return r;
  }

  // The test sets result and chosen before the call; the counters and the seen values are read
  // after it.
  int result = 0;
  QString chosen;
  int inits = 0, shown = 0;
  QString seenSupplier, seenArticle;
};

// The selection is offered only if the setting is on, a service is given and the item has an
// article number. In all other cases the item's own supplier and prices are taken.
TEST_F(TakeOverTest, SupplierPricesAreOfferedWhenInUse) {
  struct Case {
    const char* name;
    bool inUse;
    bool withService;
    const char* account;
    int result;
    const char* chosen;
    int inits, shown;
    const char* lieferNr;
    double netto2, preis1, preis2;
  };
  // In the last row the purchase price goes from 12 to 8.5 on all levels and the sales price from
  // 20 to 15 on levels 1 and 3. Level 2 keeps 17.5 from its fixed-price list.
  const Case cases[] = {
      {"not in use", false, true, "M1", 0, "L9", 0, 0, "L7", 12, 20, 17.5},
      {"no service", true, false, "M2", 0, "L9", 0, 0, "L7", 12, 20, 17.5},
      {"no article", true, true, "", 0, "L9", 0, 0, "L7", 12, 20, 17.5},
      {"nothing to offer", true, true, "M3", -1, "L9", 1, 0, "L7", 12, 20, 17.5},
      {"nothing chosen", true, true, "M4", 0, "", 1, 1, "L7", 12, 20, 17.5},
      // The sales price only where the level takes the item's sales price.
      {"chosen", true, true, "M5", 0, "L9", 1, 1, "L9", 8.5, 15, 17.5},
  };
  // Set once for all rows, as none changes the project. Level 2 has a fixed price from list 3, so
  // it reads Festpr3.
  ResetProject({{"FESTON2", std::string("True")}, {"FESTGR2", int64_t(3)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddRecord(*mat_, {{"M_Konto", std::string(c.account)},
                      {"LiefNr", std::string("L7")},
                      {"Einkauf", 12.0},
                      {"Verkauf", 20.0},
                      {"Festpr3", 17.5}});
    // A new object for each row, so the counters start at 0.
    FakeSupplierPrices prices;
    prices.result = c.result;
    prices.chosen = QString::fromLatin1(c.chosen);
    calc::KalkSettings settings;
    // The two settings are opposites and are set together, so no row runs with both on or both
    // off.
    settings.MitLip = c.inUse;
    settings.OhneLip = !c.inUse;
    // The service is optional: the engine has to work with a null pointer even when the setting is
    // on.
    TPos_Kalk kalk(settings, c.withService ? &prices : nullptr);
    SetPosition("1", {});
    kalk.CalcFromCatalogue('M', *fkt_, *mat_, *pos_);
    EXPECT_EQ(prices.inits, c.inits);
    EXPECT_EQ(prices.shown, c.shown);
    // Without a call to Init the seen values are still empty, so they are compared only when one
    // is expected.
    if (c.inits) {
      EXPECT_EQ(prices.seenSupplier, QLatin1String("L7"));
      EXPECT_EQ(prices.seenArticle, QLatin1String(c.account));
    }
    EXPECT_EQ(Text(*pos_, "LIEFERNR"), c.lieferNr);
    for (const char* field : {"NETTO21", "NETTO22", "NETTO23"})
      EXPECT_NEAR(Real(*pos_, field), Stored(c.netto2), 1e-9) << field;
    EXPECT_NEAR(Real(*pos_, "PREIS1"), Stored(c.preis1), 1e-9);
    EXPECT_NEAR(Real(*pos_, "PREIS2"), Stored(c.preis2), 1e-9);
    // Level 3 has no fixed price and takes the sales price just as level 1 does.
    EXPECT_NEAR(Real(*pos_, "PREIS3"), Stored(c.preis1), 1e-9);
    // Removes the item before the next row. Delete works on the current record, so the buffer is
    // cleared, the key set and the record fetched first; 0 means success for both calls.
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(c.account));
    ASSERT_EQ(mat_->GetEqual(), 0);
    ASSERT_EQ(mat_->Delete(), 0);
  }
}

}  // namespace
