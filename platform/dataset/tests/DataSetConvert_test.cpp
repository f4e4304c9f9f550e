// Value conversions, texts and the in-memory stream, without a dataset.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "DBTypes.h"
#include "FieldConvert.h"
#include "MemoryStream.h"

using namespace dbconvert;

namespace {

// Day 0 is 1899-12-30, so 1900-01-01 is day 2, and 31 days of January plus 28 of February put
// 1900-03-01 at 61. The table holds both ends of the supported range, year 1 and year 9999, and
// one day before day 0, where the numbers turn negative.
TEST(DataSetConvert, DayNumbersCountFrom30December1899) {
  struct Case {
    int y, m, d;
    int64_t day;
  };
  for (const Case& c :
       {Case{1899, 12, 30, 0}, Case{1900, 1, 1, 2}, Case{1900, 3, 1, 61}, Case{2024, 2, 29, 45351},
        Case{1, 1, 1, -693593}, Case{9999, 12, 31, 2958465}, Case{1899, 12, 29, -1}}) {
    int64_t day = 0;
    ASSERT_TRUE(EncodeDayNumber(c.y, c.m, c.d, &day));
    EXPECT_EQ(day, c.day);
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(DecodeDayNumber(c.day, &y, &m, &d));
    // Folding the three parts into one number, such as 20240229, lets a single comparison cover
    // year, month and day.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  int64_t day = 0;
  // The refusals cover a leap day in a common year, 1900 as a century that is no leap year, years
  // just outside 1 to 9999, and months or days that don't exist.
  for (auto [y, m, d] : {std::tuple{2023, 2, 29},
                         {1900, 2, 29},
                         {0, 1, 1},
                         {10000, 1, 1},
                         {2024, 13, 1},
                         {2024, 4, 31},
                         {2024, 1, 0}})
    EXPECT_FALSE(EncodeDayNumber(y, m, d, &day)) << y << "-" << m << "-" << d;
  int y, m, d;
  // One day below the first and one above the last supported day, the same limits the encoding
  // table reaches.
  EXPECT_FALSE(DecodeDayNumber(-693594, &y, &m, &d));
  EXPECT_FALSE(DecodeDayNumber(2958466, &y, &m, &d));
}

TEST(DataSetConvert, DateTimesSplitIntoDayAndTimeOfDay) {
  int64_t day = 0, ms = 0;
  // A negative value keeps its whole part as the day and counts the fraction forward from
  // midnight: -1.25 is day -1 at 06:00, not 18:00 of the day before.
  ASSERT_TRUE(SplitDateTime(-1.25, &day, &ms));  // the fraction's magnitude is the time
  EXPECT_EQ(day, -1);
  EXPECT_EQ(ms, 6 * 3600 * 1000);
  EXPECT_EQ(ComposeDateTime(-1, 6 * 3600 * 1000), -1.25);
  // The fraction lies about 0.009 ms short of a full day, so rounding gives 86400000 ms. That has
  // to carry into the day, because a time of day must stay below one day.
  ASSERT_TRUE(SplitDateTime(1.9999999999, &day, &ms));  // rounds up into the next day
  EXPECT_EQ(day, 2);
  EXPECT_EQ(ms, 0);
  EXPECT_FALSE(SplitDateTime(std::nan(""), &day, &ms));
  EXPECT_FALSE(SplitDateTime(INFINITY, &day, &ms));
  // This value is finite but far beyond the year 9999, so the range check has to refuse it and not
  // just the test for NaN and infinity.
  EXPECT_FALSE(SplitDateTime(1e12, &day, &ms));
}

TEST(DataSetConvert, TextsAreLocaleFree) {
  EXPECT_EQ(FormatFloat(0.1), "0.1");
  EXPECT_EQ(FormatFloat(1234.5), "1234.5");
  EXPECT_EQ(FormatFloat(-0.001), "-0.001");
  // Fifteen significant digits are written, few enough for 0.1 to come out without its binary
  // rounding error.
  EXPECT_EQ(FormatFloat(2.0 / 3.0), "0.666666666666667");
  EXPECT_EQ(FormatFloat(1e20), "1e+20");
  EXPECT_EQ(FormatDate(45351), "2024-02-29");
  EXPECT_EQ(FormatDate(-693593), "0001-01-01");
  EXPECT_EQ(FormatDate(99999999), "");
  EXPECT_EQ(FormatTime(0), "00:00:00");
  // 13 h is 46800000 ms, 45 min 2700000 and 10.5 s 10500, together 49510500. Milliseconds appear
  // only when they aren't zero.
  EXPECT_EQ(FormatTime(49510500), "13:45:10.500");
  // A time outside the day wraps around: one second before midnight is 23:59:59.
  EXPECT_EQ(FormatTime(-1000), "23:59:59");
  EXPECT_EQ(FormatDateTime(45351.0), "2024-02-29");
  EXPECT_EQ(FormatDateTime(45351.5), "2024-02-29 12:00:00");
}

TEST(DataSetConvert, ParsersTakeExactlyTheirForms) {
  struct IntCase {
    const char* text;
    bool ok;
    int64_t value;
  };
  for (const IntCase& c : {IntCase{"42", true, 42},
                           {" -7 ", true, -7},
                           {"+7", true, 7},
                           {"9223372036854775807", true, INT64_MAX},
                           {"9223372036854775808", false, 0},
                           {"1.0", false, 0},
                           {"", false, 0},
                           {"+", false, 0},
                           {"12a", false, 0},
                           {"--1", false, 0}}) {
    int64_t v = 0;
    EXPECT_EQ(ParseInteger(c.text, &v), c.ok) << c.text;
    // The value is compared on success only; what a refused text leaves in v is not part of the
    // contract tested here.
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  struct FloatCase {
    const char* text;
    bool ok;
    double value;
  };
  for (const FloatCase& c : {FloatCase{"1.5", true, 1.5},
                             {"1e3", true, 1000},
                             {"+2", true, 2},
                             {".5", true, 0.5},
                             {"1,5", false, 0},
                             {"inf", false, 0},
                             {"nan", false, 0},
                             {"1e999", false, 0},
                             {"-", false, 0}}) {
    double v = 0;
    EXPECT_EQ(ParseFloat(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  int64_t day = 0, ms = 0;
  EXPECT_TRUE(ParseDate(" 2024-1-5 ", &day));
  EXPECT_EQ(FormatDate(day), "2024-01-05");
  for (const char* bad : {"2024-01-05x", "2024/01/05", "20240105", "2024-02-30", "-2024-01-01", ""})
    EXPECT_FALSE(ParseDate(bad, &day)) << bad;
  EXPECT_TRUE(ParseTime("7:05", &ms));
  EXPECT_EQ(ms, (7 * 60 + 5) * 60000);
  // Fraction digits count as decimals, so .99 is 990 ms and the result lies 10 ms short of
  // 86400000. Four digits, as in the list below, are refused.
  EXPECT_TRUE(ParseTime("23:59:59.99", &ms));
  EXPECT_EQ(ms, 86399990);
  for (const char* bad : {"24:00", "12:3", "12:60", "12:30:60", "12:30:15.1234", "12", "12:30:"})
    EXPECT_FALSE(ParseTime(bad, &ms)) << bad;
  double dt = 0;
  EXPECT_TRUE(ParseDateTime("2024-02-29T06:00:00", &dt));
  EXPECT_EQ(dt, 45351.25);
  // A time alone falls on day 0, so 18:00 gives just the fraction 0.75.
  EXPECT_TRUE(ParseDateTime("18:00", &dt));
  EXPECT_EQ(dt, 0.75);
  EXPECT_FALSE(ParseDateTime("2024-02-29 25:00", &dt));
  EXPECT_TRUE(ParseDateTime("2024-02-29 ", &dt));
  EXPECT_EQ(dt, 45351.0);
}

TEST(DataSetConvert, ParsersSurviveHostileText) {
  // The fixed seed makes each run try the same texts, so a failure can be repeated.
  std::mt19937 rng(20240229);
  static const char kAlphabet[] = "0123456789-:.T +e\0\xff\xc3x";
  // The alphabet contains a zero byte, so its length must come from the array size less the
  // terminator; building the string from the pointer alone would stop at that byte.
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 40, ' ');
    for (char& ch : text) ch = alphabet[rng() % alphabet.size()];
    int64_t i;
    double d;
    ParseInteger(text, &i);
    // A random text may be refused, but whatever a parser accepts must be finite, in range, or
    // formattable again by the matching function.
    if (ParseFloat(text, &d)) {
      EXPECT_TRUE(std::isfinite(d)) << text;
    }
    if (ParseDate(text, &i)) {
      EXPECT_FALSE(FormatDate(i).empty()) << text;
    }
    if (ParseTime(text, &i)) {
      EXPECT_TRUE(i >= 0 && i < kMsPerDay) << text;
    }
    if (ParseDateTime(text, &d)) {
      EXPECT_FALSE(FormatDateTime(d).empty()) << text;
    }
  }
  int64_t day = 0;
  EXPECT_FALSE(ParseDate(std::string(100000, '9'), &day));
}

TEST(DataSetConvert, FieldNamesCompareWithoutCase) {
  EXPECT_TRUE(DBSameText("Konto", "kONTO"));
  EXPECT_TRUE(DBSameText("ÄRGER", "ärger"));
  EXPECT_TRUE(DBSameText("Straße", "STRAßE"));
  // In UTF-8 these two signs differ by 0x20 in the second byte, exactly as Ä and ä do, yet they
  // are no letter pair. The brackets below are the same trap in ASCII.
  EXPECT_FALSE(DBSameText("\xc3\x97", "\xc3\xb7"));  // multiplication and division signs
  EXPECT_FALSE(DBSameText("Nr", "Nr2"));
  EXPECT_FALSE(DBSameText("[", "{"));
}

TEST(DataSetConvert, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream s;
  EXPECT_EQ(s.Write("Hallo"), 5u);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  char buf[16] = {};
  EXPECT_EQ(s.Read(buf, sizeof buf), 0u);  // at the end
  EXPECT_EQ(s.Seek(-3, TSeekOrigin::soEnd), 2);
  EXPECT_EQ(s.Read(buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "ll");
  EXPECT_EQ(s.Seek(-100, TSeekOrigin::soCurrent), 0);  // below the start is the start
  EXPECT_EQ(s.Seek(8, TSeekOrigin::soBeginning), 8);
  s.Write("!");
  // Bytes 5 to 7 were never written. The length 9 is passed explicitly, since the literal would
  // otherwise end at its first zero.
  EXPECT_EQ(s.ToString(), std::string("Hallo\0\0\0!", 9));  // the gap is zeros
  s.SetSize(2);
  EXPECT_EQ(s.Position(), 9);
  EXPECT_EQ(s.Read(buf, 4), 0u);
  EXPECT_EQ(s.ToString(), "Ha");
  s.SetSize(-5);
  EXPECT_EQ(s.Size(), 0);
  // Seeking there allocates nothing; only the write must grow the stream past what a vector can
  // hold, and that throws.
  EXPECT_EQ(s.Seek(INT64_MAX, TSeekOrigin::soBeginning), INT64_MAX);
  EXPECT_THROW(s.Write("x"), std::length_error);
  s.Clear();
  EXPECT_EQ(s.Position(), 0);

  TMemoryStream source;
  source.Write("0123456789");
  source.SetPosition(7);
  TMemoryStream copy;
  EXPECT_EQ(copy.CopyFrom(source), 10);  // count 0: all of it from the start
  EXPECT_EQ(copy.ToString(), "0123456789");
  source.SetPosition(8);
  EXPECT_EQ(copy.CopyFrom(source, 5), 2);  // only what is left
  EXPECT_EQ(copy.ToString(), "012345678989");
  copy.SetPosition(0);
  // The stream is source and target at once: its 12 bytes are written over themselves from
  // position 0, so the content must come out unchanged.
  EXPECT_EQ(copy.CopyFrom(copy, 0), 12);
  EXPECT_EQ(copy.ToString(), "012345678989");
}

}  // namespace
