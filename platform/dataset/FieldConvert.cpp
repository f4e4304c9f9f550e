/*
 * Converts between day numbers, milliseconds of the day, date-time doubles and their texts.
 * Encoding and decoding share a calendar whose years start on 1 March, and the public functions
 * keep to one range of days. The date and time parsers trim the text and pass it to exact parsers,
 * which consume a view from the front and succeed only when nothing is left over. Results are
 * stored only on success, so a caller's variable keeps its value when a parse fails.
 */
#include "FieldConvert.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-day algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the last months of the previous year, so a leap day is the last
  // day of its year and needs no special case.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // With March as month 0 this gives the days before the month: 1 May yields (153 * 2 + 2) / 5 =
  // 61, the 31 days of March and 30 of April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Shifts the count from 0000-03-01 to 1970-01-01. That date itself has era 4 and doe 135080, and
  // 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

constexpr int64_t kEpochOffset = 25569;  // 1970-01-01 as a day number from 30.12.1899
constexpr int64_t kMinDay = -693593;     // 0001-01-01
constexpr int64_t kMaxDay = 2958465;     // 9999-12-31

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so it must be 1..12; EncodeDayNumber tests it before calling.
int DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Reads min..max decimal digits from the front of s.
bool TakeDigits(std::string_view& s, size_t min, size_t max, int* value) {
  size_t n = 0;
  int v = 0;
  while (n < s.size() && n < max && s[n] >= '0' && s[n] <= '9') v = v * 10 + (s[n++] - '0');
  // With too few digits both s and value stay as they were.
  if (n < min) return false;
  s.remove_prefix(n);
  *value = v;
  return true;
}

bool TakeChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

bool ParseDateExact(std::string_view s, int64_t* dayNumber) {
  int y = 0, m = 0, d = 0;
  if (!TakeDigits(s, 1, 4, &y) || !TakeChar(s, '-') || !TakeDigits(s, 1, 2, &m) ||
      !TakeChar(s, '-') || !TakeDigits(s, 1, 2, &d) || !s.empty())
    return false;
  return dbconvert::EncodeDayNumber(y, m, d, dayNumber);
}

bool ParseTimeExact(std::string_view s, int64_t* msOfDay) {
  int h = 0, mi = 0, sec = 0, frac = 0;
  if (!TakeDigits(s, 1, 2, &h) || !TakeChar(s, ':') || !TakeDigits(s, 2, 2, &mi)) return false;
  if (TakeChar(s, ':')) {
    if (!TakeDigits(s, 2, 2, &sec)) return false;
    if (TakeChar(s, '.')) {
      // The number of digits read sets the scale: ".5" reads one digit, so 5 is multiplied by 10
      // twice and becomes 500 ms.
      const size_t before = s.size();
      if (!TakeDigits(s, 1, 3, &frac)) return false;
      for (size_t n = before - s.size(); n < 3; ++n) frac *= 10;
    }
  }
  // Leftover text fails here, such as a fourth fraction digit, and so does 24:00.
  if (!s.empty() || h > 23 || mi > 59 || sec > 59) return false;
  *msOfDay = ((h * 60 + mi) * 60 + sec) * int64_t{1000} + frac;
  return true;
}

}  // namespace

namespace dbconvert {

bool EncodeDayNumber(int year, int month, int day, int64_t* dayNumber) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  *dayNumber = DaysFromCivil(year, month, day) + kEpochOffset;
  return true;
}

bool DecodeDayNumber(int64_t dayNumber, int* year, int* month, int* day) {
  if (dayNumber < kMinDay || dayNumber > kMaxDay) return false;
  // After the range check z is at least 306, so the era is not negative.
  int64_t z = dayNumber - kEpochOffset + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take the leap days out before dividing by 365. Day 0 has era 4 and doe 109511,
  // which gives yoe 299, doy 304 and mp 9: 30 December 1899.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (m <= 2));
  *month = m;
  *day = d;
  return true;
}

bool SplitDateTime(double dateTime, int64_t* dayNumber, int64_t* msOfDay) {
  // This must come before the cast, as converting NaN or a huge double to int64_t is undefined.
  // The margin of one day lets the times of the first and last day through; the exact test follows
  // below.
  if (!std::isfinite(dateTime) || dateTime < kMinDay - 1.0 || dateTime > kMaxDay + 1.0)
    return false;
  const double whole = std::trunc(dateTime);
  int64_t day = static_cast<int64_t>(whole);
  // The fraction counts by magnitude: -1.25 gives day -1 and 0.25 * 86400000 = 21600000 ms, which
  // is 06:00.
  int64_t ms = std::llround(std::fabs(dateTime - whole) * kMsPerDay);
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    day += dateTime < 0 ? -1 : 1;
  }
  if (day < kMinDay || day > kMaxDay) return false;
  *dayNumber = day;
  *msOfDay = ms;
  return true;
}

double ComposeDateTime(int64_t dayNumber, int64_t msOfDay) {
  const double fraction = static_cast<double>(msOfDay) / kMsPerDay;
  // On negative days the time is subtracted, to match SplitDateTime: day -1 at 06:00 becomes
  // -1.25, not -0.75.
  return dayNumber >= 0 ? dayNumber + fraction : dayNumber - fraction;
}

std::string FormatInteger(int64_t value) {
  return std::to_string(value);
}

std::string FormatFloat(double value) {
  char buf[64];
  // to_chars ignores the locale and writes no terminator, so the string is built up to r.ptr.
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0.3".
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  return std::string(buf, r.ptr);
}

std::string FormatDate(int64_t dayNumber) {
  int y = 0, m = 0, d = 0;
  if (!DecodeDayNumber(dayNumber, &y, &m, &d)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string FormatTime(int64_t msOfDay) {
  // The second modulo brings negative input into the day: -1000 becomes 86399000, "23:59:59".
  const int64_t ms = ((msOfDay % kMsPerDay) + kMsPerDay) % kMsPerDay;
  const int h = static_cast<int>(ms / 3'600'000), mi = static_cast<int>(ms / 60'000 % 60),
            s = static_cast<int>(ms / 1000 % 60), z = static_cast<int>(ms % 1000);
  char buf[16];
  if (z != 0)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, mi, s, z);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
  return buf;
}

std::string FormatDateTime(double dateTime) {
  int64_t day = 0, ms = 0;
  if (!SplitDateTime(dateTime, &day, &ms)) return {};
  std::string text = FormatDate(day);
  if (ms != 0) text += " " + FormatTime(ms);
  return text;
}

bool ParseInteger(std::string_view text, int64_t* value) {
  text = Trim(text);
  // from_chars does not accept a leading plus. The size test leaves a lone "+" in place, which
  // then fails.
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // Overflow shows up in r.ec, trailing characters such as in "12x" in r.ptr.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  *value = v;
  return true;
}

bool ParseFloat(std::string_view text, double* value) {
  text = Trim(text);
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto r =
      std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  // from_chars also reads "inf" and "nan", so finiteness needs its own test.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() ||
      !std::isfinite(v))
    return false;
  *value = v;
  return true;
}

bool ParseDate(std::string_view text, int64_t* dayNumber) {
  return ParseDateExact(Trim(text), dayNumber);
}

bool ParseTime(std::string_view text, int64_t* msOfDay) {
  return ParseTimeExact(Trim(text), msOfDay);
}

bool ParseDateTime(std::string_view text, double* dateTime) {
  text = Trim(text);
  int64_t day = 0, ms = 0;
  // The text is already trimmed, so a blank found here lies inside it and a time must follow.
  const size_t sep = text.find_first_of(" T");
  if (sep == std::string_view::npos) {
    if (ParseDateExact(text, &day)) {
      *dateTime = static_cast<double>(day);
      return true;
    }
    if (!ParseTimeExact(text, &ms)) return false;
    *dateTime = ComposeDateTime(0, ms);
    return true;
  }
  if (!ParseDateExact(text.substr(0, sep), &day) ||
      !ParseTimeExact(Trim(text.substr(sep + 1)), &ms))
    return false;
  *dateTime = ComposeDateTime(day, ms);
  return true;
}

}  // namespace dbconvert
