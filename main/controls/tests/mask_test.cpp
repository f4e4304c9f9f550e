// The mask engine of the picture fields: German number texts both ways and the date template.

#include <gtest/gtest.h>

#include "PictureMask.h"

namespace {

// The mask writes thousands as commas and decimals as a point, and the text comes out the German
// way round. Without a comma in the mask there are no separators, and surplus digits are kept:
// "###.##" turns 1234.5 into "1234,50". The double nearest 1.005 lies just below it, yet "1,01" is
// expected, so cutting or rounding the raw binary value would fail here. -0.001 rounds to zero and
// must lose its sign.
TEST(PictureMaskTest, FormatsNumbersThroughTheMask) {
  const struct {
    const char* mask;
    double value;
    const char* text;
  } cases[] = {
      {"#,###,###.##", 1234.5, "1.234,50"}, {"#,###,###.##", -1234567.891, "-1.234.567,89"},
      {"#,###,###.##", 0.005, "0,01"},      {"#,###,###.##", -0.001, "0,00"},
      {"###.##", 1234.5, "1234,50"},        {"#.###", 2.0005, "2,001"},
      {"#,###", 1234567, "1.234.567"},      {"#,###,###.##", 1.005, "1,01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TPictureMask(c.mask).FormatNumber(c.value), c.text) << c.mask << " " << c.value;
}

TEST(PictureMaskTest, ReadsGermanNumbers) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.234,50", true, 1234.5},
      {" 12,5 ", true, 12.5},
      {"-3", true, -3},
      {"3-", true, -3},
      {"7", true, 7},
      {"", false, 0},
      {"-", false, 0},
      {"1,2,3", false, 0},
      {"12a", false, 0},
      {"1-2", false, 0},
      {",5", true, 0.5},
      {"--1", false, 0},
  };
  for (const auto& c : cases) {
    // No case parses to -99, so finding it afterwards proves that a refused text leaves the
    // caller's variable untouched.
    double value = -99;
    EXPECT_EQ(ParseGermanNumber(c.text, &value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << c.text;
  }
}

TEST(PictureMaskTest, DatesStandOnTheirTemplate) {
  const TPictureMask mask("dd/mm/yyyy");
  EXPECT_TRUE(mask.IsTemplate());
  EXPECT_EQ(mask.BlankText(), "  .  .    ");
  const struct {
    const char* text;
    const char* conformed;
  } cases[] = {
      {"", "  .  .    "},         {"14.12.2026", "14.12.2026"},    {"14.12.26", "14.12.26  "},
      {"1.2.2026", "01.02.2026"}, {"1 .12.    ", "1 .12.    "},    {"ab.cd.efgh", "  .  .    "},
      {"14122026", "14.12.2026"}, {"14.12.2026xyz", "14.12.2026"},
  };
  // Short days and months get a leading zero when the next part follows directly ("1.2." becomes
  // "01.02."), but a half-filled "1 .12." stays as typed.
  for (const auto& c : cases) EXPECT_EQ(mask.Conform(c.text), c.conformed) << c.text;
}

}  // namespace
