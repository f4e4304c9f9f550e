// The amount in words of cheques and transfer forms, across the composition's joints (the teens,
// "und", hundreds, thousands, millions and milliards) and the 32-bit range the forms print.

#include <gtest/gtest.h>

#include "receivables/core/AmountInWords.h"

namespace {

using receivables::AmountInWords;
using receivables::AmountTextInWords;

struct WordsCase {
  // Held in 64 bits so that the table can step one past either end of the 32-bit range, as
  // 2147483648 and -2147483649 do.
  int64_t n;
  const char* words;  // nullptr: no words
};

// The closing one is "eins" only when it stands alone: 1 gives "eins", but 101 ends in "ein", as
// does 1000001. The range is not symmetric: -2147483648 has words while 2147483648 has none, so
// the sign cannot simply be dropped before the range check.
const WordsCase kCases[] = {
    {0, "null"},
    {1, "eins"},
    {17, "siebzehn"},
    {18, "achtzehn"},
    {19, "neunzehn"},
    {20, "zwanzig"},
    {21, "einundzwanzig"},
    {30, "dreissig"},
    {101, "einhundertein"},
    {117, "einhundertsiebzehn"},
    {1000, "eintausend"},
    {1017, "eintausendsiebzehn"},
    {1234, "eintausendzweihundertvierunddreissig"},
    {2500, "zweitausendfünfhundert"},
    {999999, "neunhundertneunundneunzigtausendneunhundertneunundneunzig"},
    {1000001, "einemillionein"},
    {3000000, "dreimillionen"},
    {21000000, "einundzwanzigmillionen"},
    {-1, "minus eins"},
    {-1234, "minus eintausendzweihundertvierunddreissig"},
    {1000000001, "einemilliardeein"},
    {2000000000, "zweimilliarden"},
    {2147483647,
     "zweimilliardeneinhundertsiebenundvierzigmillionenvierhundertdreiundachtzigtausend"
     "sechshundertsiebenundvierzig"},
    {-2147483648LL,
     "minus zweimilliardeneinhundertsiebenundvierzigmillionenvierhundertdreiundachtzigtausend"
     "sechshundertachtundvierzig"},
    {2147483648LL, nullptr},
    {-2147483649LL, nullptr},
    {5000000000LL, nullptr},
};

TEST(AmountInWords, Table) {
  for (const WordsCase& c : kCases) {
    const std::optional<QString> words = AmountInWords(c.n);
    // Leaves before the comparison below, which must not build a string from a null pointer.
    if (!c.words) {
      EXPECT_FALSE(words) << c.n;
      continue;
    }
    // An empty optional must not be dereferenced, so this ends the whole table; a wrong wording
    // only fails its own row.
    ASSERT_TRUE(words) << c.n;
    EXPECT_EQ(words->toStdString(), c.words) << c.n;
  }
}

// The cents are cut off, not rounded: "1234,99" reads as 1234 and "0,99" as "null". Surrounding
// blanks are ignored, but "12x" is refused outright, not read as 12.
TEST(AmountInWords, WholePartOfAnAmountText) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234,99", "eintausendzweihundertvierunddreissig"},
      {" 17,50 ", "siebzehn"},
      {"-1234,99", "minus eintausendzweihundertvierunddreissig"},
      {"0,99", "null"},
      {"2147483648", nullptr},
      {"12x", nullptr},
  };
  for (const auto& [text, expected] : cases) {
    const std::optional<QString> words = AmountTextInWords(QString::fromUtf8(text));
    if (!expected) {
      EXPECT_FALSE(words) << text;
      continue;
    }
    ASSERT_TRUE(words) << text;
    EXPECT_EQ(words->toStdString(), expected) << text;
  }
  // The refusal quotes the amount and breaks the line right after it.
  EXPECT_EQ(receivables::NoAmountWordsMessage(QStringLiteral("2147483648")).toStdString(),
            "Der Betrag 2147483648\nkann nicht in Worten ausgegeben werden!");
}

}  // namespace
