// TWKConvertDate: every form read from a date and written back, the setters' rules for outside
// texts (wrong lengths, bad parts, impossible dates, years from 2300), rolling of day and month,
// and that no date is 0 and empty in every form.

#include <gtest/gtest.h>

#include <QDate>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "WKConvertDate.h"

namespace {

// Day number counted from 30.12.1899 as day 0, the scale SetAsDate takes: 31.12.1899 is 1 and
// 18.05.2011 is 40681. The date must be valid, because a null QDate has no usable Julian day; the
// tests that allow "no date" pass 0 instead of calling this.
double Days(int year, int month, int day) {
  return static_cast<double>(QDate(year, month, day).toJulianDay() -
                             QDate(1899, 12, 30).toJulianDay());
}

// A date object set to midnight of the given day. The default constructor starts at the current
// date, so tests that need a fixed start go through here.
TWKConvertDate At(int year, int month, int day) {
  TWKConvertDate date;
  date.SetAsDate(Days(year, month, day));
  return date;
}

// The inverse of Days, with the time of day cut off. The value 0 comes back as 30.12.1899 and not
// as a null date, which is why the tests compare AsDate with 0.0 when they expect no date.
QDate DateOf(const TWKConvertDate& date) {
  return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(date.AsDate())));
}

// One date with the text or number each getter must give. long4 packs the parts as year * 65536 +
// month * 256 + day; btrvDate counts days with 01.01.0001 as 1, which is the Days value plus
// 693594: for 18.05.2011, 40681 + 693594 = 734275.
struct ReadCase {
  QDate date;  // null: no date
  int32_t long4;
  const char* string;
  const char* shortString;
  int32_t btrvDate;
  const char* noDot;
  const char* noDotLong;
  const char* monthString;
  const char* yearString;
};

// 31.12.1899 is day 1, the direct neighbour of the value that means no date, and must still read
// as a real date. Its short form "31.12.99" shows how the century gets lost in the two-digit
// forms.
const ReadCase kReadCases[] = {
    {QDate(1933, 7, 11), 1933 * 65536 + 7 * 256 + 11, "11.07.1933", "11.07.33", 705840, "110733",
     "11071933", "07", "1933"},
    {QDate(2011, 5, 18), 131794194, "18.05.2011", "18.05.11", 734275, "180511", "18052011", "05",
     "2011"},
    {QDate(2039, 2, 1), 2039 * 65536 + 2 * 256 + 1, "01.02.2039", "01.02.39", 744396, "010239",
     "01022039", "02", "2039"},
    {QDate(1899, 12, 31), 1899 * 65536 + 12 * 256 + 31, "31.12.1899", "31.12.99", 693595, "311299",
     "31121899", "12", "1899"},
    {QDate(), 0, "", "", 0, "", "", "", ""},
};

TEST(ConvertDateTest, ReadsEveryForm) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.string);
    TWKConvertDate date;
    // The row without a date has to store 0 explicitly, since a new object already holds the
    // current date.
    date.SetAsDate(c.date.isNull() ? 0.0 : Days(c.date.year(), c.date.month(), c.date.day()));
    EXPECT_EQ(date.AsLong4(), c.long4);
    EXPECT_EQ(date.AsString(), c.string);
    EXPECT_EQ(date.AsShortString(), c.shortString);
    EXPECT_EQ(date.AsBTRVDate(), c.btrvDate);
    EXPECT_EQ(date.AsNoDot(), c.noDot);
    EXPECT_EQ(date.AsNoDotLong(), c.noDotLong);
    EXPECT_EQ(date.AsMonthString(), c.monthString);
    EXPECT_EQ(date.AsYearString(), c.yearString);
    EXPECT_EQ(date.AsDayInt(), c.date.isNull() ? 0 : c.date.day());
    EXPECT_EQ(date.AsMonthInt(), c.date.isNull() ? 0 : c.date.month());
    EXPECT_EQ(date.AsYearInt(), c.date.isNull() ? 0 : c.date.year());
  }
}

// What a form reads, written back, gives the same date; the two-digit forms only inside their
// window 1940-2039.
TEST(ConvertDateTest, EveryFormRoundTrips) {
  // A getter paired with the setter of the same form. twoDigitYear marks the forms that drop the
  // century.
  struct Form {
    const char* name;
    std::function<void(const TWKConvertDate&, TWKConvertDate&)> copy;
    bool twoDigitYear;
  };
  const Form forms[] = {
      {"AsLong4", [](auto& from, auto& to) { to.SetAsLong4(from.AsLong4()); }, false},
      {"AsString", [](auto& from, auto& to) { to.SetAsString(from.AsString()); }, false},
      {"AsShortString", [](auto& from, auto& to) { to.SetAsShortString(from.AsShortString()); },
       true},
      {"AsBTRVDate", [](auto& from, auto& to) { to.SetAsBTRVDate(from.AsBTRVDate()); }, false},
      {"AsNoDot", [](auto& from, auto& to) { to.SetAsNoDot(from.AsNoDot()); }, true},
      {"AsNoDotLong", [](auto& from, auto& to) { to.SetAsNoDotLong(from.AsNoDotLong()); }, false},
  };
  const QDate dates[] = {
      QDate(1933, 7, 11),  QDate(1940, 1, 1),   QDate(1999, 12, 31), QDate(2000, 2, 29),
      QDate(2039, 12, 31), QDate(2299, 12, 31), QDate(1, 1, 1),      QDate()};
  for (const Form& form : forms) {
    for (const QDate& day : dates) {
      SCOPED_TRACE(std::string(form.name) + " " + day.toString(Qt::ISODate).toStdString());
      // Outside the window the century cannot come back: 11.07.1933 is written as "110733" and
      // would be read as 2033. The null date is not skipped, because no date must survive the
      // two-digit forms too.
      if (form.twoDigitYear && day.isValid() && (day.year() < 1940 || day.year() > 2039)) continue;
      TWKConvertDate from;
      from.SetAsDate(day.isValid() ? Days(day.year(), day.month(), day.day()) : 0.0);
      // The target starts on a day that is not among the tested dates, so a setter that did
      // nothing would be noticed, also in the case without a date.
      TWKConvertDate to = At(2011, 5, 18);
      form.copy(from, to);
      EXPECT_EQ(to.AsDate(), from.AsDate());
    }
  }
}

// 39 and 40 are the two sides of the cut between the centuries; 0 and 99 are the ends of the
// range.
TEST(ConvertDateTest, TwoDigitYearWindow) {
  const std::pair<int, int> cases[] = {{0, 2000}, {39, 2039}, {40, 1940}, {99, 1999}};
  for (const auto& [year, expanded] : cases) EXPECT_EQ(ExpandTwoDigitYear(year), expanded);
}

// What a setter does with its input. kNoDate differs between the tables: for the text setters the
// stored value becomes 0, for the day, month and year setters it stays as it was.
enum class Outcome { kDate, kNoDate, kThrows };

// A text for one setter, which is chosen by its name in form. expected is read only for kDate and
// stays null otherwise.
struct WriteCase {
  const char* form;
  const char* text;
  Outcome outcome;
  QDate expected;
};

// Calls the setter with the given name and lets its EConvertError pass to the caller. It must
// return void, because FAIL can only be used in such functions; an unknown name, such as a typing
// error in a case, is thereby reported as a failure.
void Write(TWKConvertDate& date, const std::string& form, const QString& text) {
  if (form == "AsString") return date.SetAsString(text);
  if (form == "AsShortString") return date.SetAsShortString(text);
  if (form == "AsNoDot") return date.SetAsNoDot(text);
  if (form == "AsNoDotLong") return date.SetAsNoDotLong(text);
  if (form == "AsMonthString") return date.SetAsMonthString(text);
  if (form == "AsYearString") return date.SetAsYearString(text);
  FAIL() << form;
}

// Each case starts from 15.03.2011; a setter that raises keeps it.
const WriteCase kWriteCases[] = {
    {"AsString", "11.07.1933", Outcome::kDate, QDate(1933, 7, 11)},
    {"AsString", "15.0.2003", Outcome::kDate, QDate(2003, 1, 15)},
    {"AsString", "1.2.95", Outcome::kDate, QDate(1995, 2, 1)},
    {"AsString", "1.2.5", Outcome::kDate, QDate(2005, 2, 1)},
    {"AsString", "x5.0x7.2x011", Outcome::kDate, QDate(2011, 7, 5)},
    {"AsString", "31.02.2003", Outcome::kNoDate, {}},
    {"AsString", "01.01.2300", Outcome::kNoDate, {}},
    {"AsString", "00.05.2011", Outcome::kNoDate, {}},
    {"AsString", "", Outcome::kNoDate, {}},
    {"AsString", "  .  .    ", Outcome::kNoDate, {}},
    {"AsString", "1.2", Outcome::kThrows, {}},
    {"AsString", "1.2.3.4", Outcome::kThrows, {}},
    {"AsString", "1..2011", Outcome::kThrows, {}},
    {"AsString", "1.2.12345678901234567890", Outcome::kThrows, {}},
    {"AsShortString", "01.02.39", Outcome::kDate, QDate(2039, 2, 1)},
    {"AsShortString", "01.02.40", Outcome::kDate, QDate(1940, 2, 1)},
    {"AsShortString", "01.02.1933", Outcome::kDate, QDate(1933, 2, 1)},
    {"AsShortString", " 1. 2. 11", Outcome::kDate, QDate(2011, 2, 1)},
    {"AsShortString", "", Outcome::kNoDate, {}},
    {"AsShortString", "0", Outcome::kNoDate, {}},
    {"AsShortString", "  .  .  ", Outcome::kNoDate, {}},
    {"AsShortString", "31.02.11", Outcome::kThrows, {}},
    {"AsShortString", "01.02.2300", Outcome::kThrows, {}},
    {"AsShortString", "ab.02.11", Outcome::kThrows, {}},
    {"AsShortString", "01.02", Outcome::kThrows, {}},
    {"AsShortString", "01.02.-5", Outcome::kThrows, {}},
    {"AsNoDot", "180511", Outcome::kDate, QDate(2011, 5, 18)},
    {"AsNoDot", "18052011", Outcome::kDate, QDate(2011, 5, 18)},
    {"AsNoDot", "1052011", Outcome::kDate, QDate(2011, 5, 1)},
    {"AsNoDot", "10511", Outcome::kDate, QDate(2011, 5, 1)},
    {"AsNoDot", "11071933", Outcome::kDate, QDate(1933, 7, 11)},
    {"AsNoDot", "", Outcome::kNoDate, {}},
    {"AsNoDot", "0", Outcome::kNoDate, {}},
    {"AsNoDot", "1234", Outcome::kThrows, {}},
    {"AsNoDot", "123456789", Outcome::kThrows, {}},
    {"AsNoDot", "310211", Outcome::kThrows, {}},
    {"AsNoDot", "01012300", Outcome::kThrows, {}},
    {"AsNoDot", "ab0511", Outcome::kThrows, {}},
    {"AsNoDotLong", "01022039", Outcome::kDate, QDate(2039, 2, 1)},
    {"AsNoDotLong", "1.2.2011", Outcome::kThrows, {}},
    {"AsMonthString", "02", Outcome::kDate, QDate(2011, 2, 15)},
    {"AsMonthString", "", Outcome::kNoDate, {}},
    {"AsMonthString", "13", Outcome::kThrows, {}},
    {"AsMonthString", "x", Outcome::kThrows, {}},
    {"AsYearString", "2012", Outcome::kDate, QDate(2012, 3, 15)},
    {"AsYearString", "33", Outcome::kDate, QDate(2033, 3, 15)},
    {"AsYearString", "1933", Outcome::kDate, QDate(1933, 3, 15)},
    {"AsYearString", "", Outcome::kNoDate, {}},
    {"AsYearString", "2300", Outcome::kThrows, {}},
    {"AsYearString", "0000", Outcome::kThrows, {}},
};

// The setters differ in strictness, and the table pins this down. AsString skips foreign
// characters ("x5.0x7.2x011" is 05.07.2011), takes month 0 as January and turns 31.02.2003 into no
// date, while AsShortString raises for 31.02.11. AsNoDot accepts a missing leading zero, so
// "1052011" is read as 1, 05, 2011. "1.2.2011" has the eight characters of a long date, yet
// AsNoDotLong raises because of the dots.
TEST(ConvertDateTest, WritesTexts) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(std::string(c.form) + " := \"" + c.text + "\"");
    TWKConvertDate date = At(2011, 3, 15);
    date.SetAsDate(date.AsDate() + 0.5);  // a time of day, dropped by every successful write
    const double before = date.AsDate();
    switch (c.outcome) {
      case Outcome::kDate:
        Write(date, c.form, QString::fromUtf8(c.text));
        EXPECT_EQ(DateOf(date), c.expected);
        EXPECT_EQ(date.AsDate(), std::trunc(date.AsDate()));
        break;
      case Outcome::kNoDate:
        Write(date, c.form, QString::fromUtf8(c.text));
        EXPECT_EQ(date.AsDate(), 0.0);
        break;
      case Outcome::kThrows:
        EXPECT_THROW(Write(date, c.form, QString::fromUtf8(c.text)), EConvertError);
        // Compared with the half day included, so a setter that raises must not even have dropped
        // the time of day.
        EXPECT_EQ(date.AsDate(), before);
        break;
    }
  }
}

// Changing only the year of 29.02.2000 must raise for 2011, which has no such day, and not move to
// 28.02. or 01.03. The later step to 2004 gives the 29th again only if both failed calls left the
// date alone.
TEST(ConvertDateTest, WritesYearsIntoAFebruary29) {
  TWKConvertDate date = At(2000, 2, 29);
  EXPECT_THROW(date.SetAsYearString("2011"), EConvertError);
  EXPECT_THROW(date.SetAsYearInt(2011), EConvertError);
  date.SetAsYearInt(2004);
  EXPECT_EQ(DateOf(date), QDate(2004, 2, 29));
}

// A packed value with a zero year, month or day, or with a year from 2300, clears the date without
// raising, and so does -1.
TEST(ConvertDateTest, WritesPackedDates) {
  const std::pair<int32_t, QDate> cases[] = {
      {2011 * 65536 + 5 * 256 + 18, QDate(2011, 5, 18)},
      {1933 * 65536 + 7 * 256 + 11, QDate(1933, 7, 11)},
      {0, QDate()},
      {2300 * 65536 + 1 * 256 + 1, QDate()},
      {2011 * 65536 + 0 * 256 + 18, QDate()},
      {2011 * 65536 + 5 * 256 + 0, QDate()},
      {5 * 256 + 18, QDate()},
      {-1, QDate()},
  };
  for (const auto& [packed, expected] : cases) {
    SCOPED_TRACE(packed);
    TWKConvertDate date = At(2011, 3, 15);
    date.SetAsLong4(packed);
    if (expected.isValid()) {
      EXPECT_EQ(DateOf(date), expected);
    } else {
      EXPECT_EQ(date.AsDate(), 0.0);
    }
  }
  // Each part of 31.02.2011 is in range by itself, but together they make no date: this case
  // raises and keeps the old date, unlike the values above.
  TWKConvertDate date = At(2011, 3, 15);
  EXPECT_THROW(date.SetAsLong4(2011 * 65536 + 2 * 256 + 31), EConvertError);
  EXPECT_EQ(DateOf(date), QDate(2011, 3, 15));
}

// Day numbers start at 1 for 01.01.0001. Zero, negative numbers and numbers too large for the
// supported years clear the date, and the two ends of int32_t check that the conversion copes with
// extreme input without raising.
TEST(ConvertDateTest, WritesDayNumbers) {
  const std::pair<int32_t, QDate> cases[] = {
      {734275, QDate(2011, 5, 18)},
      {705840, QDate(1933, 7, 11)},
      {1, QDate(1, 1, 1)},
      {0, QDate()},
      {-5, QDate()},
      {INT32_MAX, QDate()},
      {INT32_MIN, QDate()},
  };
  for (const auto& [number, expected] : cases) {
    SCOPED_TRACE(number);
    TWKConvertDate date = At(2011, 3, 15);
    date.SetAsBTRVDate(number);
    if (expected.isValid()) {
      EXPECT_EQ(DateOf(date), expected);
    } else {
      EXPECT_EQ(date.AsDate(), 0.0);
    }
  }
}

// The part a case changes. The trace message prints it as a number: 0 day, 1 month, 2 year.
enum class Part { kDay, kMonth, kYear };

struct PartCase {
  Part part;
  QDate start;  // null: no date
  int value;
  Outcome outcome;  // kDate: expected; kNoDate: unchanged; kThrows: raises, unchanged
  QDate expected;
};

// A day past the end of the month goes to the first of the next month, whatever the excess: 31 in
// February 2011 gives 01.03., and 40 in December gives 01.01.2012. Months carry into years: 36
// from 2011 is two years and month 12, so 12.2013. Years count modulo 65536: 65536 + 2012 acts as
// 2012, while 65536 comes down to year 0 and raises, although a plain 0 changes nothing.
const PartCase kPartCases[] = {
    {Part::kDay, QDate(2011, 2, 15), 31, Outcome::kDate, QDate(2011, 3, 1)},
    {Part::kDay, QDate(2000, 2, 15), 29, Outcome::kDate, QDate(2000, 2, 29)},
    {Part::kDay, QDate(2011, 12, 15), 40, Outcome::kDate, QDate(2012, 1, 1)},
    {Part::kDay, QDate(2011, 2, 15), 0, Outcome::kNoDate, {}},
    {Part::kDay, QDate(2011, 2, 15), -3, Outcome::kNoDate, {}},
    {Part::kDay, QDate(), 5, Outcome::kNoDate, {}},
    {Part::kMonth, QDate(2011, 3, 15), 14, Outcome::kDate, QDate(2012, 2, 15)},
    {Part::kMonth, QDate(2011, 3, 15), 36, Outcome::kDate, QDate(2013, 12, 15)},
    {Part::kMonth, QDate(2011, 1, 31), 2, Outcome::kThrows, {}},
    {Part::kMonth, QDate(2011, 1, 31), 0, Outcome::kNoDate, {}},
    {Part::kMonth, QDate(), 5, Outcome::kNoDate, {}},
    {Part::kMonth, QDate(2011, 1, 31), -1, Outcome::kThrows, {}},
    {Part::kMonth, QDate(2011, 1, 15), INT_MAX, Outcome::kThrows, {}},
    {Part::kYear, QDate(2011, 3, 15), 2012, Outcome::kDate, QDate(2012, 3, 15)},
    {Part::kYear, QDate(2011, 3, 15), 65536 + 2012, Outcome::kDate, QDate(2012, 3, 15)},
    {Part::kYear, QDate(2011, 3, 15), 0, Outcome::kNoDate, {}},
    {Part::kYear, QDate(2011, 3, 15), 2300, Outcome::kThrows, {}},
    {Part::kYear, QDate(2011, 3, 15), 65536, Outcome::kThrows, {}},
};

TEST(ConvertDateTest, SetsDayMonthAndYear) {
  for (const PartCase& c : kPartCases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.part)) + " := " + std::to_string(c.value) +
                 " on " + c.start.toString(Qt::ISODate).toStdString());
    TWKConvertDate date;
    date.SetAsDate(c.start.isValid() ? Days(c.start.year(), c.start.month(), c.start.day()) : 0);
    const double before = date.AsDate();
    // One callable for all three setters, so the same call can run inside EXPECT_THROW or on its
    // own.
    const auto set = [&] {
      switch (c.part) {
        case Part::kDay:
          return date.SetAsDayInt(c.value);
        case Part::kMonth:
          return date.SetAsMonthInt(c.value);
        case Part::kYear:
          return date.SetAsYearInt(c.value);
      }
    };
    if (c.outcome == Outcome::kThrows) {
      EXPECT_THROW(set(), EConvertError);
    } else {
      set();
    }
    if (c.outcome == Outcome::kDate) {
      EXPECT_EQ(DateOf(date), c.expected);
    } else {
      // Serves kNoDate and kThrows alike, as in this table both leave the value untouched; for a
      // case without a start date that value is 0.
      EXPECT_EQ(date.AsDate(), before);
    }
  }
}

// AsMonthDEC is called like a getter but changes the object: it goes back one month, stores the
// new date and returns it. The day is cut to the length of the target month, so 31.03. becomes
// 28.02. in 2011 and 29.02. in 2000, and January goes back into December of the year before.
TEST(ConvertDateTest, MonthBackClampsTheDayAndStoresIt) {
  const std::pair<QDate, QDate> cases[] = {
      {QDate(2011, 3, 31), QDate(2011, 2, 28)},
      {QDate(2000, 3, 31), QDate(2000, 2, 29)},
      {QDate(2011, 1, 15), QDate(2010, 12, 15)},
      {QDate(2011, 5, 31), QDate(2011, 4, 30)},
  };
  for (const auto& [start, expected] : cases) {
    TWKConvertDate date = At(start.year(), start.month(), start.day());
    // A quarter of a day is added so that the comparison with a whole day number shows the time of
    // day being dropped.
    date.SetAsDate(date.AsDate() + 0.25);
    const double result = date.AsMonthDEC();
    EXPECT_EQ(result, Days(expected.year(), expected.month(), expected.day()));
    EXPECT_EQ(date.AsDate(), result);
  }
  TWKConvertDate none;
  none.SetAsDate(0);
  EXPECT_EQ(none.AsMonthDEC(), 0.0);
  // A start in 2300 is outside the supported years: the result is 0, and the stored date is
  // cleared as well.
  TWKConvertDate late = At(2300, 1, 1);
  EXPECT_EQ(late.AsMonthDEC(), 0.0);
  EXPECT_EQ(late.AsDate(), 0.0);
}

TEST(ConvertDateTest, StartsAtTheCurrentDate) {
  TWKConvertDate date;
  EXPECT_EQ(DateOf(date), QDate::currentDate());
}

// Values no calendar date can be made of read as "00.00.00" or empty, never as a wrong date.
TEST(ConvertDateTest, ReadsValuesOutsideTheCalendar) {
  // 3.0e6 days lead to a year above 9999, the others are not finite or far beyond the calendar.
  // DateOf must not be used on these values, since casting NaN or 1e300 to an integer is
  // undefined.
  for (double value : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e300, -1e300, 3.0e6}) {
    SCOPED_TRACE(value);
    TWKConvertDate date;
    date.SetAsDate(value);
    EXPECT_EQ(date.AsString(), "00.00.00");
    EXPECT_EQ(date.AsNoDotLong(), "");
    EXPECT_EQ(date.AsLong4(), 0);
    EXPECT_EQ(date.AsBTRVDate(), 0);
    EXPECT_EQ(date.AsYearInt(), 0);
    // On such a value setting the day must pass without an exception, whereas setting the month
    // raises.
    date.SetAsDayInt(3);
    EXPECT_THROW(date.SetAsMonthInt(3), EConvertError);
    EXPECT_EQ(date.AsMonthDEC(), 0.0);
  }
}

// Outside texts: every setter either stores a calendar date (or no date) or raises.
TEST(ConvertDateTest, SurvivesRandomTexts) {
  // The fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 random(20110518);
  // The digits are repeated so that they outweigh the other characters and more of the texts come
  // close to a date.
  const QString alphabet = QStringLiteral("0123456789012345678901234567890.. -+xä\t");
  const char* const forms[] = {"AsString",    "AsShortString", "AsNoDot",
                               "AsNoDotLong", "AsMonthString", "AsYearString"};
  for (int round = 0; round < 20000; ++round) {
    QString text;
    // Lengths run from 0 to 13, which covers the empty text and texts longer than "dd.mm.yyyy".
    const int length = static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) text += alphabet[static_cast<int>(random() % alphabet.size())];
    TWKConvertDate date = At(2011, 3, 15);
    try {
      // The rounds take the six setters in turn; the 6 has to match the number of entries in
      // forms.
      Write(date, forms[round % 6], text);
    } catch (const EConvertError&) {
      // An exception is a correct answer to a random text, provided that the starting date is
      // still there.
      EXPECT_EQ(DateOf(date), QDate(2011, 3, 15));
      continue;
    }
    // 0 stands for no date and is accepted; DateOf would turn it into 30.12.1899 and hide the
    // difference.
    if (date.AsDate() != 0) {
      const QDate stored = DateOf(date);
      EXPECT_TRUE(stored.isValid() && stored.year() >= 1 && stored.year() < 2300)
          << forms[round % 6] << " \"" << text.toStdString() << "\"";
    }
  }
}

}  // namespace
