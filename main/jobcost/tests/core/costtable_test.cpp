// The cost page's table: the booked totals of a kind analysis, the compression by account and by
// wage kind, the pick lists and the texts of the group footers.
#include <gtest/gtest.h>

#include "jobcost/core/CostTable.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// Builds bookings in memory and checks, without a database, what the cost page computes from them.
// Row makes one booking whose GesamtPreis is menge times preis, with the wage kind in UKontoNr
// apart from the account in KontoNr, and the tests pass lists of such rows to the totals and to
// Compress. The footer test first collects quantities in a TTargetTable under a key from
// TargetKey, then reads them back through KindFooterText with the same parts.
TCostRow Row(const char* kennung, const char* konto, QDate datum, double menge, double preis,
             const char* wageKind = "") {
  TCostRow r;
  r.ProjektNr = QStringLiteral("4711");
  r.Kennung = QString::fromUtf8(kennung);
  r.KontoNr = QString::fromUtf8(konto);
  r.UKontoNr = QString::fromUtf8(wageKind);
  r.Datum = datum;
  r.Menge = menge;
  r.EinzelPreis = preis;
  r.GesamtPreis = menge * preis;
  return r;
}

TEST(CostTableTest, TotalsOfAKindAnalysis) {
  TCostRow wage = Row("L", "12", QDate(2024, 3, 1), 8, 25);
  wage.Zeit = 8;
  TCostRow noAccount = Row("M", "", QDate(2024, 3, 1), 1, 50);
  const std::vector<TCostRow> rows = {wage, Row("M", "A1", QDate(2024, 3, 1), 2, 10),
                                      Row("X", "Z", QDate(2024, 3, 1), 1, 99), noAccount};
  // The M booking without an account (50) and the one of kind X (99) are left out, so material is
  // 2 * 10 = 20 and the sum 200 + 20.
  const TBookedValues kind = KindTotals(rows);
  EXPECT_DOUBLE_EQ(kind.amount[0], 200);
  EXPECT_DOUBLE_EQ(kind.hours, 8);
  EXPECT_DOUBLE_EQ(kind.amount[1], 20);
  EXPECT_DOUBLE_EQ(kind.Sum(), 220);
  EXPECT_DOUBLE_EQ(RowTotals(rows).amount[1], 70);  // after a filter every row counts
}

TEST(CostTableTest, CompressionByAccountAndWageKind) {
  // Given in another order: the group's price is its earliest booking's.
  const std::vector<TCostRow> material = {
      Row("M", "A1", QDate(2024, 3, 9), 3, 12), Row("M", "a1", QDate(2024, 3, 2), 2, 10),
      Row("M", "A1", QDate(2024, 3, 5), 5, 12), Row("M", "", QDate(2024, 3, 1), 7, 1)};
  // Accounts match regardless of case and the row without one drops out, leaving 3 + 2 + 5 = 10
  // units. At the price of 2 March, 10, that makes 100, not the 116 the single totals add up to.
  const std::vector<TCostRow> one = Compress(material, TCompression::kAccount);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_DOUBLE_EQ(one[0].Menge, 10);
  EXPECT_DOUBLE_EQ(one[0].GesamtPreis, 100);
  EXPECT_EQ(one[0].Datum, QDate(2024, 3, 2));

  const std::vector<TCostRow> mixed = {
      Row("L", "12", QDate(2024, 3, 1), 8, 20, "1"), Row("L", "13", QDate(2024, 3, 1), 4, 20, "1"),
      Row("L", "12", QDate(2024, 3, 2), 2, 30, "2"), Row("M", "A1", QDate(2024, 3, 1), 1, 5, "1"),
      Row("M", "A2", QDate(2024, 3, 1), 1, 5, "1")};
  // Wage rows join by wage kind across accounts, (8 + 4) * 20 = 240, while material rows still
  // group by account although A1 and A2 share wage kind 1.
  const std::vector<TCostRow> byKind = Compress(mixed, TCompression::kWageKind);
  ASSERT_EQ(byKind.size(), 4u);
  EXPECT_EQ(byKind[0].UKontoNr, "1");
  EXPECT_DOUBLE_EQ(byKind[0].Menge, 12);
  EXPECT_DOUBLE_EQ(byKind[0].GesamtPreis, 240);
  EXPECT_EQ(byKind[1].UKontoNr, "2");
  EXPECT_EQ(byKind[2].KontoNr, "A1");
  EXPECT_EQ(byKind[3].KontoNr, "A2");
  EXPECT_EQ(Compress(mixed, TCompression::kAccount).size(), 4u);  // 12, 13, A1, A2
  EXPECT_EQ(Compress(mixed, TCompression::kNone).size(), mixed.size());

  EXPECT_EQ(DistinctValues(mixed, &TCostRow::KontoNr), QStringList({"12", "13", "A1", "A2"}));
  EXPECT_EQ(DistinctValues(mixed, &TCostRow::UKontoNr), QStringList({"1", "2"}));
}

TEST(CostTableTest, FooterTexts) {
  TTargetTable targets;
  // Blanks fill the project number up to ten characters before kind and account follow.
  const QString key = TargetKey(QStringLiteral("4711"), QStringLiteral("L"), QStringLiteral("12"));
  EXPECT_EQ(key, "4711      L12");
  targets.AddTarget(key, 5);
  // Booked under the lower-case key yet found by the footer below, so the lookup ignores case.
  targets.AddBooked(key.toLower(), 2.5);
  EXPECT_TRUE(targets.HoldsProject(QStringLiteral("4711")));
  EXPECT_FALSE(targets.HoldsProject(QStringLiteral("471")));
  EXPECT_EQ(
      KindFooterText(targets, QStringLiteral("4711"), QStringLiteral("L"), QStringLiteral("12")),
      "Lohn:    Menge Soll:   5,00  |   Menge Ist:   2,50  |   Gruppe gesamt:   ");
  // Nothing was added under this key, which shows as dashes and not as 0,00.
  EXPECT_EQ(
      KindFooterText(targets, QStringLiteral("4711"), QStringLiteral("M"), QStringLiteral("A1")),
      "Material:    Menge Soll:   ---  |   Menge Ist:   ---  |   Gruppe gesamt:   ");

  TProjectTargets t;
  t.value[0] = 100;
  t.targetMinutes = 150;
  t.bookedMinutes = 1234.5;
  EXPECT_EQ(ProjectFooterText(t, QStringLiteral("80,00")),
            "GESAMT ...   Zeit soll:  150,00 Min.  |  Zeit gebucht:  1.234,50 Min.  |  Wert soll:  "
            "100,00  |  Wert gebucht:  80,00");
}

}  // namespace
}  // namespace jobcost_test
