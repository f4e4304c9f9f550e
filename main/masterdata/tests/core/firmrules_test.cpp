// The firm window's rules without a window: the wage calculation in its three modes with and
// without euro entry, the rate fallback, the payment-text parameters, the default paths of both
// data formats, the time units and the field ranges.
#include <gtest/gtest.h>

#include "masterdata/core/FirmWindowRules.h"

namespace {

namespace firm = masterdata::firm;
using firm::TWageFields;
using firm::WageMode;

TEST(FirmRulesTest, WageCalculationByMode) {
  using enum WageMode;
  const struct {
    const char* name;
    WageMode mode;
    TWageFields in;
    TWageFields out;
    double B;
  } cases[] = {
      // The general costs given as an amount only: their percentage follows.
      {"P: 20 with 50 % and 5.00", P, {20, 50, 0, 0, 5}, {20, 50, 10, 25, 5}, 35},
      {"G: percentages give the amounts", G, {30, 10, 99, 20, 99}, {30, 10, 3, 20, 6}, 39},
      // A general percentage wins over its amount.
      {"P: percentage before amount", P, {40, 0, 7, 5, 100}, {40, 0, 0, 5, 2}, 42},
      {"G: no wage, nothing to share", G, {0, 50, 3, 0, 4}, {0, 50, 0, 0, 4}, 4},
      {"W: amounts give the percentages", W, {20, 1, 5, 1, 2}, {20, 25, 5, 10, 2}, 27},
      {"W: no wage-bound amount changes nothing", W, {20, 7, 0, 8, 2}, {20, 7, 0, 8, 2}, 22},
      // Decided: no wage, no shares; the percentages stay.
      {"W: wage 0 keeps the percentages", W, {0, 12, 5, 3, 2}, {0, 12, 5, 3, 2}, 7},
      {"P: rounding to cents", P, {15.55, 33.33, 0, 0, 0}, {15.55, 33.33, 5.18, 0, 0}, 20.73},
      // Unrounded, so that the rate rebuilt from the percentage is the gross wage shown.
      {"W: a third", W, {30, 0, 10, 0, 0}, {30, 100.0 / 3, 10, 0, 0}, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Euro entry is off, so the rate passed here must leave the record amounts untouched, as the
    // last four checks confirm.
    const firm::TWageResult r = firm::CalculateWage(c.mode, c.in, false, 1.95583);
    EXPECT_DOUBLE_EQ(r.shown.L, c.out.L);
    EXPECT_DOUBLE_EQ(r.shown.pD, c.out.pD);
    EXPECT_DOUBLE_EQ(r.shown.aD, c.out.aD);
    EXPECT_DOUBLE_EQ(r.shown.pA, c.out.pA);
    EXPECT_DOUBLE_EQ(r.shown.aA, c.out.aA);
    EXPECT_DOUBLE_EQ(r.B, c.B);
    // Without euro entry the record takes the amounts as shown.
    EXPECT_DOUBLE_EQ(r.recordL, c.out.L);
    EXPECT_DOUBLE_EQ(r.recordAD, c.out.aD);
    EXPECT_DOUBLE_EQ(r.recordAA, c.out.aA);
    EXPECT_DOUBLE_EQ(r.recordB, c.B);
  }
}

// Each record amount is converted and rounded on its own, the total included: 35 x 1.95583 gives
// 68.45, whereas adding the three rounded amounts would give 68.46. Deriving the stored total from
// the stored parts would therefore break the last check.
TEST(FirmRulesTest, EuroEntryStoresRateTimesTheAmounts) {
  const firm::TWageResult r = firm::CalculateWage(WageMode::P, {20, 50, 0, 0, 5}, true, 1.95583);
  // The fields stay in euro.
  EXPECT_DOUBLE_EQ(r.shown.aD, 10);
  EXPECT_DOUBLE_EQ(r.B, 35);
  EXPECT_DOUBLE_EQ(r.recordL, 39.12);   // 39.1166
  EXPECT_DOUBLE_EQ(r.recordAD, 19.56);  // 19.5583
  EXPECT_DOUBLE_EQ(r.recordAA, 9.78);   // 9.77915
  EXPECT_DOUBLE_EQ(r.recordB, 68.45);   // 68.45405

  // A stored DM amount shown in euro goes back to the same DM amount.
  for (double dm : {39.12, 0.59, 1000.0, 0.0}) {
    const double shown = firm::ShownAmount(dm, true, 1.95583);
    // One euro cent is worth about 1.96 hundredths of a DM, so the way back through the shown
    // amount is allowed to miss by one hundredth.
    EXPECT_NEAR(firm::RecordAmount(shown, true, 1.95583), dm, 0.011) << dm;
  }
  EXPECT_DOUBLE_EQ(firm::ShownAmount(39.12, false, 1.95583), 39.12);
  EXPECT_DOUBLE_EQ(firm::RecordAmount(0.30, true, 1.95583), 0.59);
}

// A rate of 0, 1 or below 0 counts as not set and is replaced. Another positive rate, such as
// 13.7603, is used as it stands.
TEST(FirmRulesTest, RateFallsBackToTheFixedRate) {
  const struct {
    double firm, used;
  } cases[] = {{0, 1.95583}, {1, 1.95583}, {-2, 1.95583}, {1.95583, 1.95583}, {13.7603, 13.7603}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(firm::EffectiveEuroRate(c.firm), c.used) << c.firm;
}

TEST(FirmRulesTest, PaymentTextParameters) {
  const QStringList& captions = firm::PaymentTextParameterCaptions();
  // The size is asserted first because index 7 is read right after it; a shorter list ends the
  // test here.
  ASSERT_EQ(captions.size(), 23);
  EXPECT_TRUE(captions[7].isEmpty());  // the separator
  const struct {
    const char* caption;
    const char* parameter;
  } params[] = {{"#5 - Datum", "#5"},
                {"#LN - Gesamt Lohn Netto", "#LN"},
                {"#6 - Datum + Tage", "#6"},
                {"  #GB - Gesamt Geräte - Brutto", "#GB"},
                {"#X", "#X"}};
  // The parameter runs from the # to the next blank, without leading blanks; a caption with no
  // description is the parameter itself.
  for (const auto& p : params)
    EXPECT_EQ(firm::ParameterOfCaption(QString::fromUtf8(p.caption)), QLatin1String(p.parameter));
  for (const QString& c : captions)
    if (!c.isEmpty()) EXPECT_TRUE(firm::ParameterOfCaption(c).startsWith(u'#')) << c.toStdString();

  // A caret outside the text is moved to the nearest end: 99 in a text of 3 becomes 3, and -4
  // becomes 0. A maximum length of 0 means no limit. Otherwise the whole result must fit: 7 + 3
  // characters pass at 10 and are refused at 9.
  const struct {
    const char* text;
    int caret;
    const char* parameter;
    int maxLength;
    const char* result;  // nullptr: refused
    int selectionStart;
  } cases[] = {
      // At the start the parameter goes in front; nothing of the text is lost.
      {"zahlbar bis", 0, "#5", 78, "#5zahlbar bis", 0},
      {"zahlbar in  Tagen", 11, "#1", 78, "zahlbar in #1 Tagen", 11},
      {"netto", 5, "#LN", 78, "netto#LN", 5},
      {"", 0, "#7", 78, "#7", 0},
      {"abc", 99, "#2", 0, "abc#2", 3},
      {"abc", -4, "#2", 0, "#2abc", 0},
      {"1234567", 3, "#MB", 10, "123#MB4567", 3},
      // A parameter that does not fit leaves the text as it is.
      {"1234567", 3, "#MB", 9, nullptr, 0},
  };
  for (const auto& c : cases) {
    const auto r = firm::InsertParameter(QString::fromLatin1(c.text), c.caret,
                                         QString::fromLatin1(c.parameter), c.maxLength);
    SCOPED_TRACE(c.text);
    if (!c.result) {
      EXPECT_FALSE(r.has_value());
      continue;
    }
    // The assertion must come before the reads below, since dereferencing an empty optional is
    // undefined.
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, QLatin1String(c.result));
    EXPECT_EQ(r->selectionStart, c.selectionStart);
    // The selection covers exactly the inserted parameter, starting at the corrected caret.
    EXPECT_EQ(r->selectionLength, int(qstrlen(c.parameter)));
  }
}

TEST(FirmRulesTest, DefaultPathsForBothDataFormats) {
  const QString data = QStringLiteral("/srv/Werkora/DATA/BASE/");
  const QString root = QStringLiteral("/opt/Werkora/");
  // Both folders are expected in lower case although they are passed in with capitals.
  const QString d = QStringLiteral("/srv/werkora/data/base/");
  const QString r = QStringLiteral("/opt/werkora/");
  const std::array<QString, 10> current = {d,
                                           d,
                                           d,
                                           d,
                                           d,
                                           r + "data/doc/",
                                           r + "data/",
                                           r + "data/pic/",
                                           r + "system/form/",
                                           r + "system/sound/"};
  // In the old format entries 5 to 7 also point to the data folder; the form and sound folders lie
  // under the program root in both formats.
  const std::array<QString, 10> old = {
      d, d, d, d, d, d, d, d, r + "system/form/", r + "system/sound/"};
  EXPECT_EQ(firm::DefaultPaths(data, root, true), current);
  EXPECT_EQ(firm::DefaultPaths(data, root, false), old);
  // The number in a field name is not its index: entry 6 belongs to Pfad23. The names must come
  // from the table, not be built by counting.
  EXPECT_STREQ(firm::kPathFields[5], "Pfad5");
  EXPECT_STREQ(firm::kPathFields[6], "Pfad23");
}

TEST(FirmRulesTest, TimeUnitsStepsAndAccounts) {
  const char* const units[] = {"Kalkulation in Minuten", "Kalkulation in Stunden",
                               "Kalkulation in Tage", "Kalkulation in Industrieminuten",
                               "Kalkulation in Industriestunden"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(firm::TimeUnitText(i), QLatin1String(units[i]));
  // Indexes outside 0 to 4 give an empty text, so a stored unit that is out of range does no harm
  // to the lookup.
  EXPECT_TRUE(firm::TimeUnitText(5).isEmpty());
  EXPECT_TRUE(firm::TimeUnitText(-1).isEmpty());

  // Both limits are inclusive: 1 and 50 pass, 0 and 51 do not.
  const struct {
    int step;
    bool ok;
  } steps[] = {{0, false}, {1, true}, {10, true}, {50, true}, {51, false}, {-3, false}};
  for (const auto& s : steps) EXPECT_EQ(firm::StepInRange(s.step), s.ok) << s.step;

  // The second value is the largest number of digits, so 84000 fails at 4. An empty field passes,
  // blanks around the number are ignored, and a sign or a letter is refused.
  const struct {
    const char* text;
    int digits;
    bool ok;
  } accounts[] = {{"", 4, true},         {"8400", 4, true},       {"84000", 4, false},
                  {"12345678", 8, true}, {"123456789", 8, false}, {"-1", 4, false},
                  {"12a", 4, false},     {" 0 ", 4, true}};
  for (const auto& a : accounts)
    EXPECT_EQ(firm::AccountInRange(QLatin1String(a.text), a.digits), a.ok) << a.text;

  // With splitting on, one account of 0 is enough to report a lack; with it off, missing accounts
  // do not matter.
  EXPECT_TRUE(firm::SplittingLacksAccounts(true, 8400, 0));
  EXPECT_TRUE(firm::SplittingLacksAccounts(true, 0, 8300));
  EXPECT_FALSE(firm::SplittingLacksAccounts(true, 8400, 8300));
  EXPECT_FALSE(firm::SplittingLacksAccounts(false, 0, 0));
}

}  // namespace
