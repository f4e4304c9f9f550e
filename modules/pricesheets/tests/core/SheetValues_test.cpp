// The computed fields of the price sheets against values worked out by hand.
#include <gtest/gtest.h>

#include "pricesheets/core/ExchangeFiles.h"
#include "pricesheets/core/IntList.h"
#include "pricesheets/core/SheetValues.h"

namespace {

using namespace pricesheets;

// 10 hours of wages; every kind with its net and second gross total.
TData Totals() {
  TData d;
  // The same span in two units, 600 minutes and 10 hours. A test that changes one has to change
  // the other with it.
  d.Zeit_min = 600;
  d.Zeit_Std = 10;
  d.LohnKosten_Proz = 25;
  d.AllgemeineNebenkosten = 5;
  // Aggregates filled in the order their members are declared, so a member put in front of another
  // would shift these numbers without an error. Net and gross differ in each kind, so an expected
  // value shows which of the two was read.
  d.Lohn = {500, 600, 600, 1};
  d.Material = {1000, 1200, 1200, 1};
  d.Fremdleistungen = {400, 480, 480, 1};
  d.Geraete = {200, 250, 250, 1};
  d.Sonstige = {100, 110, 110, 1};
  d.Weiteres_Multi = 1;
  return d;
}

// Input as a user types it: without decimals, with a thousands point, and abc, which is no amount.
// Recalculate is expected to write it back in amount form, 10 as 10,00 and abc as 0,00. A field
// missing here, such as eEdit_b2_Vorhalten, comes out as 0,00.
TSheetFields Typed() {
  return {{"pEdit_a1_Lohnnebenkosten1", "10"},  {"pEdit_a1_Baustellengemeinkosten1", "5"},
          {"pEdit_a1_betriebsbezWagnis1", "2"}, {"pEdit_a1_leistungsbezWagnis1", "1"},
          {"pEdit_a1_WagnisGewinn2", "3"},      {"pEdit_a1_Baustellengemeinkosten2", "4"},
          {"pEdit_b1_Lohnnebenkosten2", "8"},   {"eEdit_b2_Gehaltskosten", "1.234,50"},
          {"eEdit_b2_Transport", "100"},        {"eEdit_b2_AllgemeineGeschaeftskosten", "50"},
          {"eEdit_b2_betriebsbezWagnis", "10"}, {"eEdit_b2_leistungsbezWagnis", "5"},
          {"pEdit_b2_Stoffkosten3", "10"},      {"pEdit_b2_Geraetekosten3", "5"},
          {"eEdit_b2_Zus_Stoffkosten2", "30"},  {"eEdit_b2_Zus_Stoffkosten3", "20"},
          {"pEdit_a1_WagnisGewinn5", "abc"}};
}

// Texts are compared, not numbers, so the separators and the count of decimals are part of what is
// expected.
struct Expect {
  const char* field;
  const char* text;
};

// EXPECT_EQ lets the table run on after a mismatch, and the field name in the message tells which
// row failed.
void Check(const TSheetFields& f, std::initializer_list<Expect> table) {
  for (const Expect& e : table) EXPECT_EQ(f.value(e.field), e.text) << e.field;
}

// By hand for the a sheets: 600 / 10 hours = 60,00; the surcharge on 45,00 is 15,00, or 15 / 45 =
// 33,33 %. The 45,00 without the 25 % overhead is 45 / 1,25 = 36,00. Of the 25 %, 10 are typed and
// 15 remain, which makes 3,60 and 5,40 on the 36,00. The offer sum adds the gross totals: 600 +
// 1200 + 250 + 110 + 480 = 2.640,00.
TEST(SheetValues, EveryFieldOf221And222) {
  // One set of fields is both input and output: computed texts stay in it and are there for the
  // next call to read.
  TSheetFields f = Typed();
  // By hand for the b sheets: 45,00 x 10 hours = 450,00, and with the net totals 1000 + 200 + 100
  // + 400 that makes 2.150,00. The typed 10 % on 1000 and 5 % on 200 give 100,00 and 10,00; of the
  // 100,00 the typed 30 and 20 leave 50,00.
  Recalculate(Totals(), f);
  // Values that do not depend on the pass.
  Check(f, {
               {"pEdit_a1_Lohnnebenkosten1", "10,00"},
               {"eEdit_b2_Gehaltskosten", "1.234,50"},
               {"pEdit_a1_WagnisGewinn5", "0,00"},
               {"eEdit_b2_Vorhalten", "0,00"},
               {"eEdit_a1_Verrechnungslohn", "60,00"},
               {"eEdit_a1_Kalkulationslohn", "45,00"},
               {"pEdit_a1_ZuschlagKalkulationslohn1", "33,33"},
               {"eEdit_a1_ZuschlagKalkulationslohn2", "15,00"},
               {"eEdit_a1_Mittellohn", "36,00"},
               {"pEdit_a1_Lohnzusatzkosten1", "15,00"},
               {"eEdit_a1_Lohnzusatzkosten2", "5,40"},
               {"eEdit_a1_Lohnnebenkosten2", "3,60"},
               {"eEdit_a2_EigeneLohnkosten2", "600,00"},
               {"eEdit_a2_Stoffkosten3", "1.200,00"},
               {"eEdit_a2_Geraetekosten3", "250,00"},
               {"eEdit_a2_SonstigeKosten3", "110,00"},
               {"eEdit_a2_Nachunternehmerleistung3", "480,00"},
               {"eEdit_a2_Stoffkosten1", "1.000,00"},
               {"eEdit_a2_Geraetekosten1", "200,00"},
               {"eEdit_a2_SonstigeKosten1", "100,00"},
               {"eEdit_a2_Nachunternehmerleistung1", "400,00"},
               {"eEdit_a2_EigeneLohnkosten3", "60,00"},
               {"zEdit_a2_EigeneLohnkosten4", "10,000"},
               {"pEdit_a2_Stoffkosten2", "20,00"},
               {"pEdit_a2_Geraetekosten2", "25,00"},
               {"pEdit_a2_SonstigeKosten2", "10,00"},
               {"pEdit_a2_Nachunternehmerleistung2", "20,00"},
               {"eEdit_a2_Angebotssumme3", "2.640,00"},
               {"pEdit_a1_Gesamtzuschlaege1", "33,33"},
               {"pEdit_a1_Gesamtzuschlaege2", "20,00"},
               {"pEdit_a1_Gesamtzuschlaege3", "25,00"},
               {"pEdit_a1_Gesamtzuschlaege4", "10,00"},
               {"pEdit_a1_Gesamtzuschlaege5", "20,00"},
               {"pEdit_a1_WagnisGewinn1", "19,22"},
               {"pEdit_a1_AllgemeineGeschaeftskosten1", "6,11"},
               {"pEdit_a1_AllgemeineGeschaeftskosten2", "13,00"},
               {"pEdit_a1_AllgemeineGeschaeftskosten3", "25,00"},
               {"pEdit_a1_AllgemeineGeschaeftskosten4", "10,00"},
               {"pEdit_a1_AllgemeineGeschaeftskosten5", "20,00"},
               {"eEdit_b1_Kalkulationskosten", "45,00"},
               {"eEdit_b1_Mittellohn", "36,00"},
               {"eEdit_b1_UmlageAufLohn1", "45,00"},
               {"eEdit_b2_EigeneLohnkosten1", "45,00"},
               {"eEdit_b2_EigeneLohnkosten2", "10,000"},
               {"eEdit_b2_EigeneLohnkosten3", "450,00"},
               {"eEdit_b2_Stoffkosten1", "1.000,00"},
               {"eEdit_b2_Geraetekosten1", "200,00"},
               {"eEdit_b2_SonstigeKosten1", "100,00"},
               {"eEdit_b2_Nachunternehmerleistungen1", "400,00"},
               {"eEdit_b2_EinzelkostenTeilleistungen1", "2.150,00"},
               {"eEdit_b2_Baustellengemeinkosten", "1.334,50"},
               {"eEdit_b2_Nachunternehmerleistungen4", "0,00"},
               {"eEdit_b2_SonstigeKosten4", "0,00"},
               {"eEdit_b2_Geraetekosten4", "10,00"},
               {"eEdit_b2_Stoffkosten4", "100,00"},
               {"eEdit_b2_Angebotssumme", "2.640,00"},
               {"eEdit_b2_Zus_Stoffkosten1", "100,00"},
               {"eEdit_b2_Zus_Stoffkosten4", "50,00"},
               {"eEdit_b2_Zus_Geraetekosten1", "10,00"},
               {"eEdit_b2_Zus_Geraetekosten4", "10,00"},
               {"eEdit_b2_Zus_sKosten4", "0,00"},
               {"eEdit_b2_Zus_NachUnterLeist4", "0,00"},
               {"pEdit_b1_Lohnzusatzkosten2", "17,00"},
               {"eEdit_b1_Lohnzusatzkosten", "6,12"},
               {"eEdit_b1_Lohnnebenkosten", "2,88"},
           });
  // The first pass reads the offer sum still empty.
  Check(f, {
               {"eEdit_b2_WagnisGewinn", "-3.534,50"},
               {"eEdit_b2_Gewinn", "-3.549,50"},
               {"eEdit_b2_UmlageAufEinzelkosten", "-2.150,00"},
               {"eEdit_b2_EinzelkostenTeilleistungen2", "-2.150,00"},
               {"eEdit_b2_EigeneLohnkosten5", "-2.260,00"},
               {"pEdit_b2_EigeneLohnkosten4", "-502,22"},
               {"eEdit_b2_Zus_eLohnkosten1", "-2.260,00"},
               {"eEdit_b2_Zus_eLohnkosten4", "-2.260,00"},
               {"pEdit_b1_UmlageAufLohn2", "-502,22"},
               {"eEdit_b1_UmlageAufLohn3", "-226,00"},
               {"eEdit_b1_Verrechnungslohn", "-181,00"},
           });
  // The second the sum just computed.
  Recalculate(Totals(), f);
  // 2640 - 2150 = 490,00 is to be spread; less 100,00 and 10,00 on materials and devices, 380,00
  // falls on wages. That is 380 / 450 = 84,44 %, or 38,00 for each of the 10 hours, and 45 + 38 =
  // 83,00. Before the offer sum was there, the same steps started from 0: 0 - 2150 - 110 =
  // -2.260,00.
  Check(f, {
               {"eEdit_b2_WagnisGewinn", "-894,50"},
               {"eEdit_b2_Gewinn", "-909,50"},
               {"eEdit_b2_UmlageAufEinzelkosten", "490,00"},
               {"eEdit_b2_EinzelkostenTeilleistungen2", "490,00"},
               {"eEdit_b2_EigeneLohnkosten5", "380,00"},
               {"pEdit_b2_EigeneLohnkosten4", "84,44"},
               {"eEdit_b2_Zus_eLohnkosten4", "380,00"},
               {"pEdit_b1_UmlageAufLohn2", "84,44"},
               {"eEdit_b1_UmlageAufLohn3", "38,00"},
               {"eEdit_b1_Verrechnungslohn", "83,00"},
               {"eEdit_a1_Verrechnungslohn", "60,00"},
           });
}

// Covers three divisors that can become zero: the hours, a net total and the factor of the wage
// overhead.
TEST(SheetValues, NoWageTimeGivesZeroWhereverGuarded) {
  TData d = Totals();
  d.Zeit_min = d.Zeit_Std = 0;
  TSheetFields f = Typed();
  Recalculate(d, f);
  // The second pass checks the fields with the offer sum filled in, when there is an amount to
  // spread but wages of 0,00 to spread it on.
  Recalculate(d, f);
  for (const char* field :
       {"eEdit_a1_Verrechnungslohn", "eEdit_a1_Kalkulationslohn", "eEdit_b1_Kalkulationskosten",
        "pEdit_a1_ZuschlagKalkulationslohn1", "eEdit_a1_Mittellohn", "pEdit_a1_Lohnzusatzkosten1",
        "pEdit_a1_WagnisGewinn1", "eEdit_b1_Mittellohn", "pEdit_b1_Lohnzusatzkosten2",
        "eEdit_b2_EigeneLohnkosten3", "pEdit_b2_EigeneLohnkosten4"})
    EXPECT_EQ(f.value(field), "0,00") << field;
  // Hours carry three decimals, so their zero does too.
  EXPECT_EQ(f.value("zEdit_a2_EigeneLohnkosten4"), "0,000");
  // Kinds without a net total: no surcharge percentage.
  d.Material.Netto = 0;
  // The surcharge is taken on the net total, 200 on 1000 being 20 %; on a net total of 0 it has no
  // value.
  Recalculate(d, f);
  EXPECT_EQ(f.value("pEdit_a2_Stoffkosten2"), "0,00");
  // A wage overhead of -100 % shows 0,00, not a text that is no amount.
  d = Totals();
  // The divisor becomes 1 - 1 = 0, where the first test divides by 1,25. The hours are back at 10,
  // so the zero expected here does not come from missing wage time.
  d.LohnKosten_Proz = -100;
  Recalculate(d, f);
  EXPECT_EQ(f.value("eEdit_a1_Mittellohn"), "0,00");
}

TEST(SheetValues, AmountsParsedAndShown) {
  struct Case {
    const char* text;
    double value;
  };
  // A text counts as a whole or not at all: 1,2,3 gives 0 and not the 1,2 it begins with. Empty
  // text is 0 as well.
  for (const Case& c : {Case{"", 0}, Case{"1.234,50", 1234.5}, Case{"12", 12}, Case{"x", 0},
                        Case{"-3,5", -3.5}, Case{"1,2,3", 0}})
    EXPECT_EQ(ParseAmount(c.text), c.value) << c.text;
  EXPECT_EQ(AmountText(1234567.5), "1.234.567,50");
  // A negative zero must not show its sign.
  EXPECT_EQ(AmountText(-0.0), "0,00");
  // The double nearest to 1.005 lies slightly below it, so rounding the bare binary value would
  // give 1.00. The decimal half is expected to count and to go away from zero, on the negative
  // side too.
  EXPECT_EQ(RoundTo(2, 1.005), 1.01);
  EXPECT_EQ(RoundTo(2, -2.675), -2.68);
}

TEST(SheetValues, PositionRowsOf223) {
  // All six factors are 1, so a line changes its net amounts only where a test sets a factor.
  const auto line = [](int64_t id, int stufe, const char* nr) {
    TPositionLine l;
    l.PosId = id;
    l.Stufe = stufe;
    l.PosNr = nr;
    l.Kurztext = QStringLiteral("Text ") + nr;
    l.Faktor = {1, 1, 1, 1, 1, 1};
    return l;
  };
  TPositionLine p = line(30, 7, "1.1");
  p.Zeit = 90;
  p.Menge = 1234.5;
  p.Mengeneinheit = "m";
  p.EP = 100;
  // Netto and Faktor share one order: wages, materials, subcontractors, devices, other, and a
  // further amount that is added to other.
  p.Netto = {20, 10, 8, 6, 4, 1};
  p.Faktor = {1.5, 1, 2, 1, 1, 2};
  p.CUwert = 5;
  TPositionLine q = line(40, 8, "1.2");
  // The third decimal must survive as 2,125, while 1234.5 is filled up to two places.
  q.Menge = 2.125;
  q.Zeit = 45;
  TPositionTable table({line(10, 2, "1"), line(20, 6, "1.0"), p, q, line(50, 14, "")});
  TData d = Totals();
  d.Lohn.Multi = 2;
  d.Weiteres_Multi = 1;
  TIntList sel;
  // Of these seven entries 30, 40 and 30 again get rows, in the order of the selection. Levels 2,
  // 6 and 14 give none, nor does 99, which the table does not hold.
  for (int64_t id : {10, 20, 30, 50, 99, 40, 30}) sel.Add(id);
  std::vector<TPositionRow> without, with;
  // The flag turns minutes into hours: 90 shows as 1,500 and 45 as 0,750.
  FillPositionSheets(d, table, sel, true, without, with);
  ASSERT_EQ(without.size(), 3u);
  ASSERT_EQ(with.size(), 3u);
  EXPECT_EQ(without[0].Caption, "1.1");
  // wages 20 x 1,5 x 2 = 60; materials 10 + copper 5 = 15; devices 6; subcontractors 16;
  // other 4 + 1 x 2 = 6. Unit price 100 + (60-20) + (15-10) + (16-8) + (6-6) + (6-4-1) = 154.
  EXPECT_EQ(without[0].Columns, (QStringList{"Text 1.1", "1.234,50", "m", "1,500", "60,00", "15,00",
                                             "6,00", "6,00", "154,00"}));
  // One column more, the 16,00 for subcontractors. The unit price is 154,00 in both tables, so the
  // first one includes an amount it does not list.
  EXPECT_EQ(with[0].Columns, (QStringList{"Text 1.1", "1.234,50", "m", "1,500", "60,00", "15,00",
                                          "6,00", "16,00", "6,00", "154,00"}));
  EXPECT_EQ(without[1].Caption, "1.2");
  EXPECT_EQ(without[1].Columns[1], "2,125");
  EXPECT_EQ(without[1].Columns[3], "0,750");
  EXPECT_EQ(without[2].Caption, "1.1");  // once per occurrence
  // Filled into the same vectors: the old rows must be replaced, or the first would still read
  // 1,500.
  FillPositionSheets(d, table, sel, false, without, with);
  EXPECT_EQ(without[0].Columns[3], "90,000");
  EXPECT_EQ(with[1].Columns[3], "45,000");
  // One width more than Columns has entries, for the caption kept beside them.
  EXPECT_EQ(PosListeWidths().size(), size_t(without[0].Columns.size() + 1));
  EXPECT_EQ(PosListeFremdlWidths().size(), size_t(with[0].Columns.size() + 1));

  // The copper example: 10 x 1 x 1 + 5 = 15, and 5 more on the unit price.
  TPositionLine c = line(60, 7, "2");
  c.Netto = {0, 10, 0, 0, 0, 0};
  c.CUwert = 5;
  TIntList one;
  one.Add(60);
  FillPositionSheets(Totals(), TPositionTable({c}), one, true, without, with);
  EXPECT_EQ(without[0].Columns[5], "15,00");
  EXPECT_EQ(without[0].Columns.last(), "5,00");
}

// After the insert the list is 3, 7, 9, 7. Delete takes an index, not a value, and leaves 3, 9, 7,
// so the second 7 is then found at 2.
TEST(IntList, KeepsLow32BitsAndDuplicates) {
  TIntList l;
  l.Add(7);
  l.Add(9);
  l.Add(7);
  l.Insert(0, 3);
  EXPECT_EQ(l.IndexOf(7), 1);
  l.Delete(1);
  EXPECT_EQ(l.IndexOf(7), 2);
  // Stored as its low 32 bits, 4294967295, and therefore not found when searched for as -1. The -1
  // that IndexOf returns means no match.
  l.Add(-1);
  EXPECT_EQ(l.IndexOf(-1), -1);
  EXPECT_EQ(l.GetInteger(3), 4294967295LL);
  // Bit 32 is dropped and 5 remains. A position ID comes back unchanged only between 0 and
  // 4294967295.
  l.SetInteger(0, (int64_t(1) << 32) + 5);
  EXPECT_EQ(l.GetInteger(0), 5);
  EXPECT_EQ(l.Count(), 4);
}

}  // namespace
