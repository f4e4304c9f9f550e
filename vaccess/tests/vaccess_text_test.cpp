// The kit's text forms: pictures as the number formats write them, texts read into typed values
// (the German forms and the C forms a program builds), and the text form of each value kind.

#include <gtest/gtest.h>

#include <string>

#include "FieldConvert.h"
#include "VAccessText.h"

namespace {

using vaccess_text::FormatFloat;
using vaccess_text::FormatValue;
using vaccess_text::ParseValue;
using FT = TFieldType;

int64_t Day(int y, int m, int d) {
  int64_t day = 0;
  EXPECT_TRUE(dbconvert::EncodeDayNumber(y, m, d, &day));
  return day;
}

TEST(VAccessText, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"#,###0.000", 1234.5, "1.234,500"},
      {"#,###0.000", 0.25, "0,250"},
      {"#,###0.000", -1234567.8915, "-1.234.567,892"},
      {"0.00", 1.005, "1,01"},  // the 15-digit value, not the binary one, is rounded
      {"0.00", -1.005, "-1,01"},
      {"0.00", 2.345, "2,35"},
      {"0.00", -0.001, "0,00"},  // no sign on a value that shows as 0
      {"0.00", 99.999, "100,00"},
      {"0.##", 1.5, "1,5"},
      {"0.##", 2.0, "2"},
      {"#.##", 0.5, ",5"},
      {"00000", 42, "00042"},
      {"#", 0, ""},
      {"0.00000", 1.95583, "1,95583"},
      {"\"EUR \"0.00", 5, "EUR 5,00"},
      {"0.00 'kg'", 2.5, "2,50 kg"},
      {"0.00;(0.00)", -3.5, "(3,50)"},
      {"0.00;(0.00);\"null\"", 0.001, "null"},
      {"0.00;;\"null\"", -0.001, "null"},
      {"0", 1e20, "100000000000000000000"},
      {"", 12.5, "12,5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << c.picture << " " << c.value;
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(VAccessText, TextsIntoTypedValues) {
  struct Case {
    const char* text;
    FT type;
    TFieldValue expected;
  };
  const Case cases[] = {
      {"1,95583", FT::ftFloat, 1.95583},
      {"19.5", FT::ftFloat, 19.5},
      {" 1.234,5 ", FT::ftFloat, 1234.5},
      {"1.234.567", FT::ftFloat, 1234567.0},
      {"-0,5", FT::ftCurrency, -0.5},
      {"+7", FT::ftFloat, 7.0},
      {"1e3", FT::ftFloat, 1000.0},
      {"", FT::ftFloat, 0.0},
      {"abc", FT::ftFloat, 0.0},
      {"1,2,3", FT::ftFloat, 0.0},
      {"inf", FT::ftFloat, 0.0},
      {"2100000", FT::ftInteger, int64_t(2100000)},
      {"2,5", FT::ftInteger, int64_t(3)},
      {"-2,5", FT::ftSmallint, int64_t(-3)},
      {"", FT::ftInteger, int64_t(0)},
      {"9223372036854775807", FT::ftLargeint, int64_t(9223372036854775807)},
      {"True", FT::ftBoolean, true},
      {"true", FT::ftBoolean, true},
      {"False", FT::ftBoolean, false},
      {"1", FT::ftBoolean, true},
      {"", FT::ftBoolean, false},
      {"24.12.2025", FT::ftDate, Day(2025, 12, 24)},
      {"1.2.26", FT::ftDate, Day(2026, 2, 1)},
      {"1.2.31", FT::ftDate, Day(1931, 2, 1)},
      {"31.02.2025", FT::ftDate, std::monostate{}},
      {"  .  .  ", FT::ftDate, std::monostate{}},
      {"", FT::ftDate, std::monostate{}},
      {"12:30", FT::ftTime, int64_t(45000000)},
      {"12:30:15", FT::ftTime, int64_t(45015000)},
      {"24:00", FT::ftTime, std::monostate{}},
      {"30.12.1899 06:00", FT::ftDateTime, 0.25},
      {"31.12.1899", FT::ftDateTime, 1.0},
      {" Text bleibt ", FT::ftString, std::string(" Text bleibt ")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseValue(c.text, c.type), c.expected) << '"' << c.text << '"';
}

TEST(VAccessText, TextForms) {
  struct Case {
    TFieldValue value;
    FT type;
    const char* expected;
  };
  const Case cases[] = {
      {std::monostate{}, FT::ftFloat, ""},
      {std::string("Müller"), FT::ftString, "Müller"},
      {int64_t(-42), FT::ftInteger, "-42"},
      {12.5, FT::ftFloat, "12,5"},
      {1.95583, FT::ftFloat, "1,95583"},
      {true, FT::ftBoolean, "True"},
      {false, FT::ftBoolean, "False"},
      {Day(2025, 12, 24), FT::ftDate, "24.12.2025"},
      {int64_t(45015000), FT::ftTime, "12:30:15"},
      {1.25, FT::ftDateTime, "31.12.1899 06:00:00"},
      {1.0, FT::ftDateTime, "31.12.1899"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.value, c.type), c.expected);
  // Each form reads back as the value it came from.
  for (const Case& c : cases) {
    if (!IsNull(c.value)) {
      EXPECT_EQ(ParseValue(FormatValue(c.value, c.type), c.type), c.value);
    }
  }
}

}  // namespace
