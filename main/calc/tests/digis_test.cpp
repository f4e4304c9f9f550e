// The DIGIS line reader on the bytes of a file.
#include <gtest/gtest.h>

#include "calc/core/DigisFile.h"

namespace {

// Feeds byte strings to calc::ReadDigis and compares the articles it returns with the expected
// ones, field by field. Line builds an article line, so that most cases vary only number, quantity
// or supplier sign.
struct Case {
  const char* name;
  QByteArray bytes;
  QString sign;
  std::vector<calc::DigisArticle> expected;
};

// An article line: the number in characters 7 to 21, the quantity from character 24 on.
QByteArray Line(const QByteArray& number, const QByteArray& quantity) {
  // Six characters, the number padded to 15 and two blanks put the quantity at character 24. A
  // number longer than 15 isn't cut and would shift it.
  return "A12345" + number.leftJustified(15) + "  " + quantity;
}

TEST(DigisFile, ReadsTheArticleLines) {
  const std::vector<Case> cases = {
      {"number and quantity",
       Line("KABEL-NYM-3X15", "00012500REST"),
       {},
       {{1, "KABEL-NYM-3X15", 12.5, true}}},
      {"leading blanks and controls go, other lines are skipped",
       "T Kopf\r\n \t\x01" + Line("NR1", "    1000") + "\r\nX" + Line("NR2", "1000") + "\n",
       {},
       {{2, "NR1", 1, true}}},
      {"a short line is padded: no quantity is 0", "A12345KURZ", {}, {{1, "KURZ", 0, true}}},
      {"the supplier sign in front, cut to 20",
       Line("ABCDEFGHIJKLMNO", "00000500"),
       "ZZZZZZ",
       {{1, "ZZZZZZABCDEFGHIJKLMN", 0.5, true}}},
      {"code page 850", Line("\x84\x94\x81\xe1", "1"), {}, {{1, "äöüß", 0.001, true}}},
      {"a quantity that is no number", Line("NR1", "12x45"), {}, {{1, "NR1", 0, false}}},
      {"the quantity field holds 8 digits",
       Line("NR1", "123456789"),
       {},
       {{1, "NR1", 12345.678, true}}},
  };
  for (const Case& c : cases) {
    const auto got = calc::ReadDigis(c.bytes, c.sign);
    // Equal sizes are required before the loop indexes the expected articles.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Line, c.expected[i].Line) << c.name;
      EXPECT_EQ(got[i].Number, c.expected[i].Number) << c.name;
      EXPECT_NEAR(got[i].Quantity, c.expected[i].Quantity, 1e-9) << c.name;
      EXPECT_EQ(got[i].QuantityValid, c.expected[i].QuantityValid) << c.name;
    }
  }
}

}  // namespace
