// The four calculations and the rounding, as a table of cases over one worked example.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "core/StundenRechnen.h"

namespace {

// A firm with four employees in three wage groups and one trainee.
TStundenDaten Beispiel() {
  TStundenDaten d;
  const std::pair<const char*, double> values[] = {
      {"Material", 50000},     {"MatZS", 10},        {"Lohn", 180000},     {"Miete", 12000},
      {"Einzelkosten", 3000},  {"EigenLohn", 60000}, {"Wagnis", 5000},     {"azGehalt", 9000},
      {"azSonstGeld", 1200},   {"azKostSonst", 800}, {"azTage", 365},      {"azWTage", 104},
      {"azFeiertage", 10},     {"azUrlaubstag", 30}, {"azKranktage", 5},   {"azBSTage", 25},
      {"azUeBUnterw", 10},     {"azSonstAusft", 5},  {"azTStd", 8},        {"azProdStd", 50},
      {"TageJahr", 365},       {"WTage", 104},       {"Feiertage", 10},    {"Urlaubstage", 30},
      {"Ausfalltage", 3},      {"Krankheitstag", 8}, {"Beschaeftigte", 4}, {"Arbeitsstd", 8},
      {"KorrekturFakt", 0.85}, {"Anz1", 2},          {"SL1", 18.5},        {"Anz2", 1},
      {"SL2", 22.75},          {"Anz3", 1},          {"SL3", 15}};
  // The names must match the record's field names. SetWert takes doubles for whole-number fields
  // such as azTage too.
  for (const auto& [name, value] : values) d.SetWert(name, value);
  return d;
}

// 1.005 has no exact binary form and is stored just below it, so rounding the stored value would
// give 1.00. Runden has to work on the decimal as written and return 1.01. 0.125 is an exact tie
// and goes up to 0.13, where rounding half to even would give 0.12.
TEST(RundenTest, RoundsTheWrittenDecimalHalfAwayFromZero) {
  const std::pair<double, double> cases[] = {{0.1249, 0.12},
                                             {0.1239, 0.12},
                                             {2.995, 3},
                                             {9.999, 10},
                                             {1.5, 1.5},
                                             {7, 7},
                                             {1.005, 1.01},
                                             {-2.995, -3},
                                             {-0.1249, -0.12},
                                             {0.125, 0.13},
                                             {42.19180672268908, 42.19}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(Runden(value), rounded) << value;
}

TEST(RundenTest, TextsUseTheDecimalComma) {
  EXPECT_EQ(AlsText(0), QStringLiteral("0"));
  // The sum is stored as 0.30000000000000004, and the text must not show that tail.
  EXPECT_EQ(AlsText(0.1 + 0.2), QStringLiteral("0,3"));
  EXPECT_EQ(AlsText(-1234.5), QStringLiteral("-1234,5"));
  EXPECT_EQ(AlsZahl(QStringLiteral(" 12,75 ")), 12.75);
  EXPECT_EQ(AlsZahl(QStringLiteral("-3")), -3);
  // An empty field and a lone comma count as 0, so a half-typed entry still yields a number to
  // calculate with.
  EXPECT_EQ(AlsZahl(QString()), 0);
  EXPECT_EQ(AlsZahl(QStringLiteral(",")), 0);
}

// The second argument holds the results of the calculation before. Empty ones do here, because no
// divisor in this example is 0.
TEST(StundenRechnenTest, TheWorkedExample) {
  const TStundenErgebnisse r = StundenRechnen(Beispiel(), {});
  EXPECT_EQ(r.GK, 310000);  // MatZS is a rate, not a cost
  EXPECT_EQ(r.azK, 11000);
  // 365 - 104 - 10 - 30 - 5 - 25 - 10 - 5 = 176 days, which at 8 hours give 1408.
  EXPECT_EQ(r.azATage, 176);
  EXPECT_EQ(r.azAStdJahr, 1408);
  // azProdStd is a percentage: 50 % of 1408 hours are 704, and 11000 / 704 = 15,625.
  EXPECT_EQ(r.azStdvs, 15.63);  // 15,625
  // 365 - 104 - 10 - 30 - 3 - 8 = 210 days; times 4 employees and 8 hours 6720, times 0,85 the
  // 5712 below.
  EXPECT_EQ(r.Arbeitstage, 210);
  EXPECT_EQ(r.JKapStd, 6720);
  EXPECT_EQ(r.FaktStunden, 5712);
  // (310000 - 50000 - 5000 - 3000 - 11000) / 5712 = 42,1918...
  EXPECT_EQ(r.SVS, 42.19);
  EXPECT_EQ(r.SG[0], 37);
  EXPECT_EQ(r.SG[1], 22.75);
  EXPECT_EQ(r.SG[3], 0);
  EXPECT_EQ(r.AnzG, 4);
  // SLG adds the bare rates, 18,5 + 22,75 + 15. SGG adds rate times head count, 37 + 22,75 + 15.
  EXPECT_EQ(r.SLG, 56.25);
  EXPECT_EQ(r.SGG, 74.75);
  EXPECT_EQ(r.BM, 18.69);   // 18,6875
  // LK is built from the two rounded values. The unrounded ones would give 125,78.
  EXPECT_EQ(r.LK, 125.74);  // (42,19 / 18,69 - 1) * 100 = 125,7357...
  EXPECT_FALSE(r.AnzahlWarnung);
  EXPECT_FALSE(r.AzubiSatzUnlogisch);
}

TEST(StundenRechnenTest, EdgeCases) {
  struct Case {
    const char* name;
    std::function<void(TStundenDaten&)> change;
    std::function<void(const TStundenErgebnisse&)> check;
  };
  // Neither value can come out of the example, so finding one in a result proves it was carried
  // over and not calculated.
  TStundenErgebnisse previous;
  previous.azStdvs = 11.11;
  previous.SVS = 44.44;
  const Case cases[] = {
      {"12 employees in the groups against 10",
       [](TStundenDaten& d) {
         d.SetWert("Beschaeftigte", 10);
         d.SetWert("Anz4", 8);
       },
       [](const TStundenErgebnisse& r) {
         // 2 + 1 + 1 + 8 = 12. Only an excess over Beschaeftigte warns; the 8 of the next case do
         // not.
         EXPECT_EQ(r.AnzG, 12);
         EXPECT_TRUE(r.AnzahlWarnung);
       }},
      {"8 employees in the groups against 10",
       [](TStundenDaten& d) {
         d.SetWert("Beschaeftigte", 10);
         d.SetWert("Anz4", 4);
       },
       [](const TStundenErgebnisse& r) { EXPECT_FALSE(r.AnzahlWarnung); }},
      {"AnzG 0",
       [](TStundenDaten& d) {
         for (const char* n : {"Anz1", "Anz2", "Anz3"}) d.SetWert(n, 0);
       },
       [](const TStundenErgebnisse& r) {
         EXPECT_EQ(r.AnzG, 0);
         // BM would divide by AnzG and LK by BM, so both are set to 0 and not kept from before.
         EXPECT_EQ(r.BM, 0);
         EXPECT_EQ(r.LK, 0);
         EXPECT_EQ(r.SLG, 56.25);
         EXPECT_FALSE(r.AnzahlWarnung);
       }},
      {"FaktStunden 0 keeps SVS", [](TStundenDaten& d) { d.SetWert("KorrekturFakt", 0); },
       [](const TStundenErgebnisse& r) {
         EXPECT_EQ(r.FaktStunden, 0);
         EXPECT_EQ(r.SVS, 44.44);
         EXPECT_EQ(r.LK, 137.77);  // on the SVS kept: (44,44 / 18,69 - 1) * 100 = 137,774...
       }},
      {"azProdStd 0 keeps azStdvs", [](TStundenDaten& d) { d.SetWert("azProdStd", 0); },
       [](const TStundenErgebnisse& r) { EXPECT_EQ(r.azStdvs, 11.11); }},
      {"no attendance keeps azStdvs", [](TStundenDaten& d) { d.SetWert("azTStd", 0); },
       [](const TStundenErgebnisse& r) {
         EXPECT_EQ(r.azAStdJahr, 0);
         EXPECT_EQ(r.azStdvs, 11.11);
       }},
      {"SVS of 0,1249 is 0,12",
       [](TStundenDaten& d) {
         // 1,249 to carry over 10 billable hours.
         for (const TStundenFeld& f : StundenFelder())
           if (f.Art != TStundenArt::Text) d.SetWert(f.Name, 0);
         // With all numbers at 0 first, Lohn is the whole cost: 1,249 / (1 day * 1 employee * 10
         // hours * 1) = 0,1249.
         d.SetWert("Lohn", 1.249);
         d.SetWert("TageJahr", 1);
         d.SetWert("Arbeitsstd", 10);
         d.SetWert("Beschaeftigte", 1);
         d.SetWert("KorrekturFakt", 1);
       },
       [](const TStundenErgebnisse& r) {
         EXPECT_EQ(r.FaktStunden, 10);
         EXPECT_EQ(r.SVS, 0.12);
       }},
      {"a trainees' cost that is no number",
       [](TStundenDaten& d) { d.SetWert("azGehalt", std::numeric_limits<double>::infinity()); },
       [](const TStundenErgebnisse& r) {
         // An infinite cost sets the flag and leaves the rate as it was.
         EXPECT_TRUE(r.AzubiSatzUnlogisch);
         EXPECT_EQ(r.azStdvs, 11.11);
       }},
      {"days off beyond the year give negative days",
       [](TStundenDaten& d) { d.SetWert("Urlaubstage", 300); },
       [](const TStundenErgebnisse& r) {
         // 365 - 104 - 10 - 300 - 3 - 8 = -60. Nothing is clamped at 0: -60 * 4 * 8 * 0,85 =
         // -1632.
         EXPECT_EQ(r.Arbeitstage, -60);
         EXPECT_EQ(r.FaktStunden, -1632);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes a fresh copy, so the cases don't depend on their order.
    TStundenDaten d = Beispiel();
    c.change(d);
    c.check(StundenRechnen(d, previous));
  }
}

}  // namespace
