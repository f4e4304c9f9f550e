// Fixed-width keys, the amount filter and rounding of amounts and quantities.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "BTRVFieldData.h"
#include "CommercialRound.h"
#include "Controll.h"

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

TEST(Keys, StrOfChar) {
  EXPECT_EQ(TForm_Controll::StrOfChar(u'x', 3), QStringLiteral("xxx"));
  EXPECT_EQ(TForm_Controll::StrOfChar(u' ', 255).size(), 255);
  for (int count : {0, -1, 256}) EXPECT_TRUE(TForm_Controll::StrOfChar(u'x', count).isEmpty());
}

TEST(Keys, Justification) {
  enum Kind { kLeft, kRight, kKey };
  struct Case {
    Kind kind;
    QString text;
    int length;
    QString expected;
  };
  const QString section = QString(QChar(21)) + "12";
  const Case cases[] = {
      {kLeft, "  AB", 5, "AB   "},
      {kLeft, "ABCDEF", 4, "ABCD"},
      {kLeft, "", 3, "   "},
      {kLeft, "   ", 3, "   "},
      {kLeft,
       "\t\x01"
       "AB ",
       4, "AB  "},  // every code up to 32 goes in front; trailing blank stays
      {kLeft, section, 4, section + " "},  // code 21 ("§" in the data) is kept
      {kLeft, "AB", 0, ""},
      {kLeft, "AB", 300, "AB"},  // no fill beyond 255
      {kRight, "42", 5, "   42"},
      {kRight, " 42 ", 5, "   42"},
      {kRight, "123456", 4, "1234"},
      {kRight, "", 3, "   "},
      {kRight, "42", 0, ""},
      {kKey, "12", 10, "        12"},
      {kKey, "12a", 10, "       12a"},  // only the last tested character is no digit
      {kKey, "1a2", 10, "1a2       "},
      {kKey, "!5", 10, "        !5"},
      {kKey, "A", 10, "         A"},  // one character: it is the last tested one
      {kKey, "AB", 10, "AB        "},
      {kKey, " 7 ", 10, "         7"},
      {kKey, "", 10, "          "},
      {kKey, "12345678901", 10, "1234567890"},
      {kKey, U("Ü1"), 4, U("Ü1  ")},
  };
  for (const Case& c : cases) {
    const QString got = c.kind == kLeft    ? TForm_Controll::LeftJustify(c.text, c.length)
                        : c.kind == kRight ? TForm_Controll::RightJustify(c.text, c.length)
                                           : TForm_Controll::JustifyKey(c.text, c.length);
    EXPECT_EQ(got, c.expected) << int(c.kind) << " [" << c.text.toStdString() << "] " << c.length;
  }
}

TEST(Keys, FilterChars) {
  const QString amount = QStringLiteral("0123456789,");
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"1.234,56", "1234,56"}, {"12,50-", "-12,50"}, {"-3", "-3"}, {"Fixed", ""}, {"", ""},
      {"EUR 7,1", "7,1"},      {"- 5 -", "-5"},      {"abc", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::FilterChars(U(c.text), amount), U(c.expected)) << c.text;
}

// The value a 6-byte real field holds for x.
double Stored(double x) {
  uint8_t bytes[6];
  DoubleToReal48(x, bytes);
  return Real48ToDouble(bytes);
}

TEST(Rounding, StoredHalvesRoundAwayFromZero) {
  // The halves that matter are stored below the half: rounding the stored value naively fails.
  for (double half : {1.005, 2.675}) ASSERT_LT(Stored(half), half);

  struct Case {
    double value;
    int decimals;
    double expected;
  };
  const Case cases[] = {
      {1.005, 2, 1.01},
      {-1.005, 2, -1.01},
      {1.015, 2, 1.02},
      {2.675, 2, 2.68},
      {0.125, 2, 0.13},
      {1.2349, 2, 1.23},
      {2.345, 2, 2.35},
      {-2.345, 2, -2.35},
      {2.3449, 2, 2.34},
      {2.34496, 2, 2.34},
      {8.005, 2, 8.01},
      {9.995, 2, 10.0},
      {0.0, 2, 0.0},
      {0.004, 2, 0.0},
      {-0.004, 2, 0.0},
      {1e-30, 2, 0.0},
      {1234567.895, 2, 1234567.9},
      {99999999.995, 2, 100000000.0},
      {1.2345, 3, 1.235},
      {1.0004999, 3, 1.0},
      {0.00005, 4, 0.0001},
      {2.5, 0, 3.0},
      {-2.5, 0, -3.0},
      {1.23456789, 5, 1.23457},
      {1.25, -1, 1.0},  // decimals below 0 count as 0
  };
  for (const Case& c : cases) {
    const double got = TForm_Controll::RoundReal(Stored(c.value), c.decimals);
    EXPECT_EQ(got, Stored(c.expected)) << c.value << " @" << c.decimals;
    EXPECT_EQ(Stored(got), got) << "result is a 6-byte real value: " << c.value;
  }
  EXPECT_EQ(TForm_Controll::Round2(Stored(1.005)), Stored(1.01));
  // A double that is no 6-byte real is taken as the real storing it would give.
  EXPECT_EQ(TForm_Controll::Round2(1.005), Stored(1.01));
  EXPECT_TRUE(std::isnan(TForm_Controll::Round2(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(TForm_Controll::Round2(HUGE_VAL), HUGE_VAL);
}

// The rounding by way of the decimal text: the shortest decimal stored as the same 6-byte real,
// rounded commercially and stored again. Most values take a shortcut without text; it must give
// the very same bits, also right beside the halves and at the magnitudes where it gives up.
double RoundByDecimalText(double value, int decimals) {
  const double stored = Stored(value);
  if (stored == 0.0) return 0.0;
  double shortest = stored;
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    const auto end =
        std::to_chars(text, text + sizeof text, stored, std::chars_format::scientific, digits - 1);
    double decimal = 0;
    std::from_chars(text, end.ptr, decimal);
    if (Stored(decimal) == stored) {
      shortest = decimal;
      break;
    }
  }
  return Stored(RoundCommercial(shortest, decimals));
}

TEST(Rounding, AgreesWithTheDecimalText) {
  std::vector<double> values;
  std::mt19937_64 random(4711);
  for (int decimals = 0; decimals <= 6; ++decimals) {
    const double unit = std::pow(10.0, -decimals);
    // Halves of the last kept place, and their neighbours a few 6-byte steps away.
    for (double magnitude : {1.0, 37.0, 1234.0, 98765.0, 3e6, 7e8, 2e10}) {
      const double half = (std::floor(magnitude / unit) + 0.5) * unit;
      for (double half2 : {half, -half}) {
        const double step = std::ldexp(std::abs(half2), -39);
        for (int k = -3; k <= 3; ++k) values.push_back(half2 + k * step);
        for (double near : {1e-9, 1e-11, 3e-12, 1e-13}) {
          values.push_back(half2 * (1 + near));
          values.push_back(half2 * (1 - near));
        }
      }
    }
  }
  // Amounts of every size, as products of prices and factors give them.
  std::uniform_real_distribution<double> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-8, 40);
  for (int i = 0; i < 20000; ++i) values.push_back(std::ldexp(mantissa(random), exponent(random)));
  for (int cents = -2000; cents <= 2000; ++cents) values.push_back(cents * 0.005 * 1.25);
  // Costs times factors and multipliers: their decimal halves are mostly no binary ones.
  for (int cents = 1; cents <= 100000; cents += 7)
    for (double factor : {1.05, 1.1, 1.15, 1.25 * 1.05, 1.1 * 1.11})
      values.push_back(cents * 0.01 * factor);
  for (double v : {0.0, -0.0, 1e-39, 5e-4, -5e-4, 1e11, 1e12, 1e14, 1e15, 1.7e38})
    values.push_back(v);

  for (int decimals = 0; decimals <= 15; ++decimals)
    for (double value : values) {
      const double expected = RoundByDecimalText(value, decimals);
      const double got = TForm_Controll::RoundReal(value, decimals);
      ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
          << std::setprecision(17) << value << " @" << decimals;
    }
}

TEST(Rounding, QuantityByUnit) {
  struct Case {
    QString unit;
    double expected;  // of 1.2345
  };
  const Case cases[] = {
      {"kg", 1.235}, {"Kg", 1.235},   {"cbm", 1.235},     {"to", 1.235},
      {"%", 1.235},  {"", 1.235},     {" m", 1.235},      {QString(QChar(0)), 1.235},
      {"m", 1.23},   {U("m²"), 1.23}, {U("Stück"), 1.23}, {"Std", 1.23},
      {"ltr", 1.23}, {"Rolle", 1.23},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TForm_Controll::RoundQuantity(Stored(1.2345), c.unit), Stored(c.expected))
        << c.unit.toStdString();
}

}  // namespace
