#include "VAccessText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "FieldConvert.h"
#include "SameText.h"

namespace vaccess_text {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// ---- numbers

// The text as the C form "-123.45" (or with an exponent), or false.
bool NormalizeNumber(std::string_view text, std::string* out) {
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  std::string s(t);
  const size_t commas = size_t(std::count(s.begin(), s.end(), ','));
  const size_t dots = size_t(std::count(s.begin(), s.end(), '.'));
  if (commas > 1) return false;
  if (commas == 1 || dots > 1) s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  std::replace(s.begin(), s.end(), ',', '.');
  if (!std::any_of(s.begin(), s.end(), IsDigit)) return false;
  *out = std::move(s);
  return true;
}

bool ParseNumber(std::string_view text, double* value) {
  std::string s;
  if (!NormalizeNumber(text, &s)) return false;
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d)) return false;
  *value = d;
  return true;
}

int64_t ParseIntegerValue(std::string_view text) {
  std::string s;
  if (!NormalizeNumber(text, &s)) return 0;
  int64_t i = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), i);
  if (r.ec == std::errc() && r.ptr == s.data() + s.size()) return i;
  double d = 0;
  if (!ParseNumber(text, &d)) return 0;
  d = std::round(d);
  if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(d);
}

std::string FormatReal(double value) {
  std::string s = dbconvert::FormatFloat(value);
  std::replace(s.begin(), s.end(), '.', kDecimalSeparator);
  return s;
}

// ---- dates and times

// Digits only, 1 to maxDigits of them.
bool SmallNumber(std::string_view s, size_t maxDigits, int* value) {
  if (s.empty() || s.size() > maxDigits || !std::all_of(s.begin(), s.end(), IsDigit)) return false;
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  *value = v;
  return true;
}

std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == separator) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool ParseDate(std::string_view text, int64_t* dayNumber) {
  const std::vector<std::string_view> parts = Split(Trim(text), '.');
  int day = 0, month = 0, year = 0;
  if (parts.size() != 3 || !SmallNumber(parts[0], 2, &day) || !SmallNumber(parts[1], 2, &month) ||
      !SmallNumber(parts[2], 4, &year)) {
    return false;
  }
  if (parts[2].size() <= 2) year += year <= 30 ? 2000 : 1900;
  return dbconvert::EncodeDayNumber(year, month, day, dayNumber);
}

bool ParseTime(std::string_view text, int64_t* ms) {
  const std::vector<std::string_view> parts = Split(Trim(text), ':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  int h = 0, m = 0, s = 0;
  if (!SmallNumber(parts[0], 2, &h) || !SmallNumber(parts[1], 2, &m)) return false;
  if (parts.size() == 3 && !SmallNumber(parts[2], 2, &s)) return false;
  if (h > 23 || m > 59 || s > 59) return false;
  *ms = ((int64_t(h) * 60 + m) * 60 + s) * 1000;
  return true;
}

std::string FormatDate(int64_t dayNumber) {
  int y = 0, m = 0, d = 0;
  if (!dbconvert::DecodeDayNumber(dayNumber, &y, &m, &d)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return buf;
}

std::string FormatTime(int64_t ms) {
  ms %= dbconvert::kMsPerDay;
  if (ms < 0) ms += dbconvert::kMsPerDay;
  const int64_t s = ms / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
  return buf;
}

std::string FormatDateTime(double value) {
  int64_t day = 0, ms = 0;
  if (!dbconvert::SplitDateTime(value, &day, &ms)) return {};
  std::string text = FormatDate(day);
  if (ms != 0) text += " " + FormatTime(ms);
  return text;
}

// The value by its own form, for a type that does not say more.
std::string FormatByForm(const TFieldValue& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (auto* d = std::get_if<double>(&value)) return FormatReal(*d);
  return {};
}

// ---- pictures

struct Picture {
  std::string prefix, suffix;
  int intPlaces = 0;     // digit places before the decimal point
  int minIntDigits = 0;  // "0" places from the first one to the decimal point
  int maxDecimals = 0;
  int minDecimals = 0;  // up to the last "0" after the decimal point
  bool grouping = false;
};

std::vector<std::string_view> Sections(std::string_view picture) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i <= picture.size(); ++i) {
    if (i == picture.size() || (!quote && picture[i] == ';')) {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
      if (sections.size() == 3) break;
    } else if (quote) {
      if (picture[i] == quote) quote = 0;
    } else if (picture[i] == '"' || picture[i] == '\'') {
      quote = picture[i];
    }
  }
  return sections;
}

Picture ParsePicture(std::string_view section) {
  Picture p;
  bool seenDigit = false, afterPoint = false, firstZero = false;
  std::string pending;  // literal text since the last digit place
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"' || c == '\'') {
      const size_t end = section.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? section.size() : end;
      pending.append(section.substr(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!seenDigit) p.prefix = pending;
      pending.clear();
      seenDigit = true;
      if (afterPoint) {
        ++p.maxDecimals;
        if (c == '0') p.minDecimals = p.maxDecimals;
      } else {
        ++p.intPlaces;
        if (c == '0') firstZero = true;
        if (firstZero) ++p.minIntDigits;
      }
      continue;
    }
    if (c == '.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    if (c == ',' && !afterPoint) {
      if (seenDigit) p.grouping = true;
      continue;
    }
    pending += c;
  }
  if (seenDigit) {
    p.suffix = pending;
  } else {
    p.prefix = pending;
  }
  return p;
}

// The magnitude's decimal digits with 15 significant digits, rounded half away from zero at
// `decimals` places: the integer digits and exactly `decimals` fraction digits.
void RoundedDigits(double magnitude, int decimals, std::string* intDigits, std::string* fraction) {
  intDigits->clear();
  fraction->assign(size_t(decimals), '0');
  if (magnitude == 0) return;
  char buf[40];
  const auto written =
      std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 14);
  *written.ptr = '\0';
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (IsDigit(*p)) digits += *p;
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  int pointAt = exponent + 1;  // digits before the decimal point
  const int keep = pointAt + decimals;
  if (keep < 0) return;
  if (keep < int(digits.size())) {
    const bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
      int i = keep - 1;
      for (; i >= 0 && digits[size_t(i)] == '9'; --i) digits[size_t(i)] = '0';
      if (i >= 0) {
        ++digits[size_t(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointAt;
      }
    }
  }
  // Digits at place k (0 = the first significant one) stand for 10^(pointAt - 1 - k).
  auto digitAt = [&](int k) { return k >= 0 && k < int(digits.size()) ? digits[size_t(k)] : '0'; };
  for (int k = 0; k < pointAt; ++k) *intDigits += digitAt(k);
  for (int j = 0; j < decimals; ++j) (*fraction)[size_t(j)] = digitAt(pointAt + j);
}

std::string FormatSection(const Picture& p, double magnitude, bool withMinus) {
  std::string intDigits, fraction;
  RoundedDigits(magnitude, p.maxDecimals, &intDigits, &fraction);
  intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size()));
  if (int(intDigits.size()) < p.minIntDigits)
    intDigits.insert(0, size_t(p.minIntDigits) - intDigits.size(), '0');
  while (int(fraction.size()) > p.minDecimals && fraction.back() == '0') fraction.pop_back();
  if (p.grouping) {
    for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
      intDigits.insert(size_t(i), 1, kThousandSeparator);
  }
  std::string text = withMinus ? "-" : "";
  text += p.prefix + intDigits;
  if (!fraction.empty()) text += kDecimalSeparator + fraction;
  return text + p.suffix;
}

bool ShowsAsZero(const Picture& p, double magnitude) {
  std::string intDigits, fraction;
  RoundedDigits(magnitude, p.maxDecimals, &intDigits, &fraction);
  return (intDigits + fraction).find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::string FormatValue(const TFieldValue& value, TFieldType type) {
  if (IsNull(value)) return {};
  switch (type) {
    case TFieldType::ftBoolean:
      if (auto* i = std::get_if<int64_t>(&value)) return *i != 0 ? "True" : "False";
      break;
    case TFieldType::ftDate:
      if (auto* i = std::get_if<int64_t>(&value)) return FormatDate(*i);
      break;
    case TFieldType::ftTime:
      if (auto* i = std::get_if<int64_t>(&value)) return FormatTime(*i);
      break;
    case TFieldType::ftDateTime:
      if (auto* d = std::get_if<double>(&value)) return FormatDateTime(*d);
      break;
    default:
      break;
  }
  return FormatByForm(value);
}

TFieldValue ParseValue(std::string_view text, TFieldType type) {
  switch (type) {
    case TFieldType::ftBoolean: {
      const std::string_view t = Trim(text);
      if (files::SameText(t, "true", files::Fold::kAscii)) return true;
      double d = 0;
      return ParseNumber(t, &d) && d != 0;
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftAutoInc:
      return ParseIntegerValue(text);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: {
      double d = 0;
      return ParseNumber(text, &d) ? d : 0.0;
    }
    case TFieldType::ftDate: {
      int64_t day = 0;
      if (ParseDate(text, &day)) return day;
      return std::monostate{};
    }
    case TFieldType::ftTime: {
      int64_t ms = 0;
      if (ParseTime(text, &ms)) return ms;
      return std::monostate{};
    }
    case TFieldType::ftDateTime: {
      const std::string_view t = Trim(text);
      const size_t blank = t.find(' ');
      int64_t day = 0, ms = 0;
      if (!ParseDate(t.substr(0, blank), &day)) return std::monostate{};
      if (blank != std::string_view::npos && !ParseTime(t.substr(blank + 1), &ms))
        return std::monostate{};
      return dbconvert::ComposeDateTime(day, ms);
    }
    default:
      return std::string(text);
  }
}

std::string FormatFloat(std::string_view picture, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (picture.empty()) return FormatReal(value);
  const std::vector<std::string_view> sections = Sections(picture);
  const Picture positive = ParsePicture(sections[0]);
  const double magnitude = std::fabs(value);
  if (sections.size() == 3 && !sections[2].empty() &&
      ShowsAsZero(value < 0 && !sections[1].empty() ? ParsePicture(sections[1]) : positive,
                  magnitude)) {
    return FormatSection(ParsePicture(sections[2]), 0, false);
  }
  if (value < 0 && sections.size() >= 2 && !sections[1].empty())
    return FormatSection(ParsePicture(sections[1]), magnitude, false);
  return FormatSection(positive, magnitude, value < 0 && !ShowsAsZero(positive, magnitude));
}

}  // namespace vaccess_text
