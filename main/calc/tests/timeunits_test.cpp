/*
 * Checks the conversion between stored minutes and the units in which times are typed and shown,
 * in both directions, together with the texts made from the results. Most tests run a table of
 * cases through one loop and add the unit or input to the failure message. The last test covers
 * the unit a calculation state takes from the firm settings.
 */
#include "calc/core/TimeUnits.h"

#include <gtest/gtest.h>

#include "calc/core/CalcState.h"

namespace calc {
namespace {

// The 135 minutes show the units side by side: 2 hours 15, 135/480 = 0,28 days, 225 industrial
// minutes at 100 to the hour, and 2,25 industrial hours. With 6 hours per day 480 minutes are
// 480/360 = 1,33 days.
TEST(TimeUnitsTest, TotalTimeTextInEveryUnit) {
  struct Case {
    double minutes;
    int unit;
    double hoursPerDay;
    const char* text;
  };
  const Case cases[] = {
      {135, kMinutes, 8, "135,00 M"},
      {135, kHours, 8, "2:15 S"},
      {135, kDays, 8, "0,28 T"},
      {135, kIndustrialMinutes, 8, "225,00 IM"},
      {135, kIndustrialHours, 8, "2,25 IS"},
      {90.5, kHours, 8, "1:30 S"},  // the half minute is dropped
      {605, kHours, 8, "10:05 S"},  // minutes below ten keep their leading zero
      {480, kDays, 0, "1,00 T"},    // no hours per day: 8
      {480, kDays, 6, "1,33 T"},
      {12345.67, kMinutes, 8, "12345,67 M"},
      {123456.78, kMinutes, 8, "123456,78"},  // nine characters: no unit
      {-135, kHours, 8, "-2:15 S"},
      {135, 9, 8, "135,00 M"},  // an unknown unit counts as minutes
  };
  for (const Case& c : cases)
    EXPECT_EQ(TotalTimeText(c.minutes, c.unit, c.hoursPerDay), QString::fromUtf8(c.text))
        << c.minutes << " in unit " << c.unit;
  // A time of zero gives an empty text in every unit; the loop relies on the units being numbered
  // from 0 without gaps.
  for (int unit = 0; unit < kTimeUnitCount; ++unit)
    EXPECT_TRUE(TotalTimeText(0, unit, 8).isEmpty()) << unit;
}

TEST(TimeUnitsTest, TypedValueStoresMinutesAndShowsAgain) {
  struct Case {
    int unit;
    double typed;
    double minutes;
    const char* shown;
  };
  const Case cases[] = {
      {kIndustrialHours, 1.5, 90, "1,50"}, {kIndustrialMinutes, 150, 90, "150,00"},
      {kHours, 1.5, 90, "1,50"},           {kDays, 0.5, 240, "0,50"},
      {kMinutes, 37.25, 37.25, "37,25"},
  };
  for (const Case& c : cases) {
    // The shown text is made from the minutes returned here, not from the expected ones, so each
    // case is a real round trip: 0,5 days * 8 * 60 = 240 minutes, and back to "0,50".
    const double minutes = MinutesFromShown(c.typed, c.unit, 8);
    EXPECT_DOUBLE_EQ(minutes, c.minutes) << "unit " << c.unit;
    EXPECT_EQ(ShownTimeText(ShownTime(minutes, c.unit, 8)), QString::fromUtf8(c.shown))
        << "unit " << c.unit;
  }
  // Days follow the firm's hours per day, 8 when it is empty.
  EXPECT_DOUBLE_EQ(MinutesFromShown(1, kDays, 6), 360);
  EXPECT_DOUBLE_EQ(MinutesFromShown(1, kDays, 0), 480);
}

// 90,5 minutes are 1,50833 hours. Hours first cut to 90 minutes and give 1,50, while industrial
// hours round to 1,51; the hint shows ten decimals and a dot for thousands.
TEST(TimeUnitsTest, HoursDropThePartOfAMinuteIndustrialHoursKeepIt) {
  EXPECT_EQ(ShownTimeText(ShownTime(90.5, kHours, 8)), "1,50");
  EXPECT_EQ(ShownTimeText(ShownTime(90.5, kIndustrialHours, 8)), "1,51");
  EXPECT_EQ(TimeHint(ShownTime(90.5, kIndustrialHours, 8)), "Zeit: 1,5083333333");
  EXPECT_EQ(TimeHint(1234.5), "Zeit: 1.234,5000000000");
}

// Hours and days have three decimals here and minutes two: 100/480 gives "0,208".
TEST(TimeUnitsTest, ManualWindowTimeFieldText) {
  EXPECT_TRUE(ManualTimeText(0, kHours, 8).isEmpty());
  EXPECT_EQ(ManualTimeText(90, kMinutes, 8), "90,00");
  EXPECT_EQ(ManualTimeText(90, kHours, 8), "1,500");
  EXPECT_EQ(ManualTimeText(100, kDays, 8), "0,208");
}

// The values 0, 3 and 4 are taken over as the unit; 5 and 200 fall back to 0.
TEST(TimeUnitsTest, EntryUnitStartsFromTimeSwitch) {
  const std::pair<uint8_t, int> cases[] = {{0, 0}, {3, 3}, {4, 4}, {5, 0}, {200, 0}};
  for (const auto& [timeSwitch, unit] : cases) {
    TFirmSettings firm;
    firm.TimeSwitch = timeSwitch;
    const CalcState state = CalcState::FromFirm(firm);
    EXPECT_EQ(state.TimeEntryUnit, unit) << int(timeSwitch);
    EXPECT_EQ(state.CurrentCalcLevel, 1);
  }
}

}  // namespace
}  // namespace calc
