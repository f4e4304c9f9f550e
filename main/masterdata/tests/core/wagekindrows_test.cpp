// The wage-kind rows: their total, the description divided into two record fields and joined
// again, and the search key of a record without one.
#include <gtest/gtest.h>

#include <QString>

#include "masterdata/core/WageKindRows.h"

namespace {

namespace wagekinds = masterdata::wagekinds;
using wagekinds::TWageKindRecord;
using wagekinds::TWageKindRow;

// Builds a run without blanks, so a test decides exactly where a description can be divided.
QString Letters(int n, char c = 'x') {
  return QString(n, QLatin1Char(c));
}

// The percentage applies to the wage alone: 50 + 5 + 6 = 61. Taken on wage and surcharges together
// it would be 61.6.
TEST(WageKindRowsTest, TotalIsWagePlusPercentPlusSurcharges) {
  const struct {
    double wage, percent, z1, z2, z3, total;
  } cases[] = {
      {50, 10, 2, 2, 2, 61},
      {50, 0, 2, 2, 2, 56},
      {50, 10, 0, 0, 0, 55},
      // Without a wage value the percent gives nothing.
      {0, 10, 2, 2, 2, 6},
      {42.5, 12.5, 0, 0, 0, 47.8125},  // not rounded
      {50, -10, 0, 0, 0, 45},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(wagekinds::Total(c.wage, c.percent, c.z1, c.z2, c.z3), c.total)
        << c.wage << " / " << c.percent;
  }
  TWageKindRow row;
  row.wage = 50;
  row.percentSurcharge = 10;
  // Three different surcharges, which a row that used one of them twice would not add up to 6.
  row.surcharge1 = 1;
  row.surcharge2 = 2;
  row.surcharge3 = 3;
  EXPECT_DOUBLE_EQ(wagekinds::Total(row), 61);
}

// Up to 40 characters stay whole in the first field. Longer texts are divided at the last blank
// among the first 41 characters, provided that the rest fits into 40; otherwise they are cut after
// 40.
TEST(WageKindRowsTest, DescriptionIsDividedIntoTwoFieldsAndJoinedBack) {
  const QString sixty = Letters(34, 'a') + ' ' + Letters(25, 'b');
  // 81 characters that still fit, because the blank at position 41 is dropped by the division.
  // Without a blank there, 81 characters are refused.
  const QString twoFull = Letters(40, 'a') + ' ' + Letters(40, 'b');
  const struct {
    const char* name;
    QString description;
    QString bezeichn, bez2;
    bool readsBack;  // joining the two fields gives the description again
  } cases[] = {
      {"60 characters, blank at 35", sixty, Letters(34, 'a'), Letters(25, 'b'), true},
      {"40 characters go whole", Letters(39) + ' ', Letters(39) + ' ', "", true},
      {"empty", "", "", "", true},
      {"two full lines", twoFull, Letters(40, 'a'), Letters(40, 'b'), true},
      {"last of several blanks", "Montage und Wartung von Heizungsanlagen im Altbau",
       "Montage und Wartung von Heizungsanlagen", "im Altbau", true},
      {"parts trimmed", "Rohrleitungsbau   " + Letters(30) + "   Kupfer", "Rohrleitungsbau",
       Letters(30) + "   Kupfer", false},
      // Umlauts are one character each.
      {"umlauts", QString::fromUtf8("Gerätemontage für Übergabestationen größer als 100 kW"),
       QString::fromUtf8("Gerätemontage für Übergabestationen"),
       QString::fromUtf8("größer als 100 kW"), true},
      // No blank in the first 41 characters: cut after 40.
      {"no blank", Letters(60), Letters(40), Letters(20), false},
      {"blank too late", Letters(45) + " end", Letters(40), Letters(5) + " end", false},
      // The last blank would leave more than the second field holds: cut after 40 instead.
      {"blank too early", "abc " + Letters(70), "abc " + Letters(36), Letters(34), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = wagekinds::SplitDescription(c.description);
    // Ends the test before the optional is dereferenced, should a description be refused.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->bezeichn, c.bezeichn);
    EXPECT_EQ(lines->bez2, c.bez2);
    EXPECT_LE(lines->bezeichn.size(), 40);
    EXPECT_LE(lines->bez2.size(), 40);
    // Joining puts one blank between the two fields. A description divided at a single blank
    // therefore comes back, while 60 letters cut after 40 come back as 61 characters, and a run of
    // three blanks shrinks to one.
    EXPECT_EQ(wagekinds::JoinedDescription(lines->bezeichn, lines->bez2) == c.description,
              c.readsBack);
  }
}

// None of these fits either way. In the second text the blank is character 42, too late to divide
// at, and a cut after 40 leaves 41. In the last one the blank leaves 75 and the cut leaves 46.
TEST(WageKindRowsTest, DescriptionTheTwoFieldsCannotHoldIsRefused) {
  for (const QString& text : {Letters(81), Letters(40) + "y " + Letters(39), Letters(90),
                              Letters(10) + ' ' + Letters(75)})
    EXPECT_FALSE(wagekinds::SplitDescription(text).has_value()) << text.toStdString();
}

TEST(WageKindRowsTest, EmptySearchKeyShowsTheDescription) {
  EXPECT_EQ(wagekinds::ShownSearchKey("GESELLE", "Geselle Heizung"), "GESELLE");
  EXPECT_EQ(wagekinds::ShownSearchKey("", "Geselle Heizung"), "Geselle Heizung");
  // Only the first 30 characters of the description stand in for the key.
  EXPECT_EQ(wagekinds::ShownSearchKey("", Letters(30, 'a') + Letters(10, 'b')), Letters(30, 'a'));
  EXPECT_EQ(wagekinds::ShownSearchKey("", ""), "");
}

TEST(WageKindRowsTest, RecordToRowAndBack) {
  TWageKindRecord record;
  record.firma = 1;
  record.konto = "12";
  record.key = "";
  // A full first field, so the joined description has its blank at position 41, the last place
  // where the division still finds it. Writing back must give the same two fields.
  record.bezeichn = Letters(40, 'a');
  record.bez2 = "Meister";
  record.gruppe = "HZG";
  record.lohn = 50;
  record.zul1 = 2;
  record.zul2 = 2;
  record.zul3 = 2;
  record.zulProz = 10;
  record.faktor = 1.5;
  record.prozMerk = true;
  record.gesamt = 61;
  record.kLa = true;
  record.mwst = 2;
  record.kZk = true;

  const TWageKindRow row = wagekinds::RowOfRecord(record);
  EXPECT_EQ(row.number, "12");
  // The shown key is cut to 30 characters although the first field holds 40.
  EXPECT_EQ(row.searchKey, Letters(30, 'a'));
  EXPECT_EQ(row.description, Letters(40, 'a') + " Meister");
  EXPECT_FALSE(row.changed);

  // Written back, the empty search key is stored as the description's.
  auto back = wagekinds::RecordOfRow(row);
  ASSERT_TRUE(back.has_value());
  // The round trip may change nothing but the key. Fields that the row does not show as text, such
  // as the company number and the flags, have to travel through it as well.
  TWageKindRecord expected = record;
  expected.key = Letters(30, 'a');
  // Compares field by field, so a failure names the field. A field added to the record needs its
  // own line here, or its loss goes unnoticed. The total is compared with a tolerance because it
  // is computed again.
  const auto same = [](const TWageKindRecord& a, const TWageKindRecord& b) {
    EXPECT_EQ(a.firma, b.firma);
    EXPECT_EQ(a.konto, b.konto);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.bezeichn, b.bezeichn);
    EXPECT_EQ(a.bez2, b.bez2);
    EXPECT_EQ(a.gruppe, b.gruppe);
    EXPECT_EQ(a.lohn, b.lohn);
    EXPECT_EQ(a.zul1, b.zul1);
    EXPECT_EQ(a.zul2, b.zul2);
    EXPECT_EQ(a.zul3, b.zul3);
    EXPECT_EQ(a.zulProz, b.zulProz);
    EXPECT_EQ(a.faktor, b.faktor);
    EXPECT_EQ(a.prozMerk, b.prozMerk);
    EXPECT_DOUBLE_EQ(a.gesamt, b.gesamt);
    EXPECT_EQ(a.kLa, b.kLa);
    EXPECT_EQ(a.mwst, b.mwst);
    EXPECT_EQ(a.kZk, b.kZk);
  };
  same(*back, expected);

  // A row edited but not left (written on closing) stores its new total, not the stale one.
  TWageKindRow edited = row;
  // 60 + 6 + 6 = 72, while the row still carries the total of 61 from reading.
  edited.wage = 60;
  edited.changed = true;
  back = wagekinds::RecordOfRow(edited);
  ASSERT_TRUE(back.has_value());
  EXPECT_DOUBLE_EQ(back->gesamt, 72);

  // A description too long for the two fields refuses the whole record; nothing is cut silently.
  edited.description = Letters(81);
  EXPECT_FALSE(wagekinds::RecordOfRow(edited).has_value());
}

}  // namespace
