/*
 * Builds report cells as new strings, with no shared state. ZeroPad and FitText work out how many
 * characters are missing and let RepeatChar supply them, while FormatPercent works alone, rounding
 * by a trip through text.
 */
#include "BTRVText.h"

#include <cstdio>
#include <cstdlib>

std::string ZeroPad(int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (int(digits.size()) >= width) return digits;
  return RepeatChar('0', width - int(digits.size())) + digits;
}

std::string RepeatChar(char ch, int count) {
  return count > 0 ? std::string(size_t(count), ch) : std::string();
}

std::string FitText(std::string_view text, int width, TBTRVTextAlign align, char fill, bool cut) {
  // A negative width counts as zero; otherwise length - width would pass the end of the text and
  // substr would throw.
  if (width < 0) width = 0;
  const int length = int(text.size());
  if (length > width) {
    if (!cut) return std::string(text);
    switch (align) {
      case TBTRVTextAlign::taRight:
        return std::string(text.substr(size_t(length - width)));
      case TBTRVTextAlign::taLeft:
        return std::string(text.substr(0, size_t(width)));
      case TBTRVTextAlign::taCenter:
        // Seven characters cut to four start at offset 1, losing one on the left and two on the
        // right.
        return std::string(text.substr(size_t((length - width) / 2), size_t(width)));
    }
  }
  const int missing = width - length;
  switch (align) {
    case TBTRVTextAlign::taRight:
      return RepeatChar(fill, missing) + std::string(text);
    case TBTRVTextAlign::taLeft:
      return std::string(text) + RepeatChar(fill, missing);
    case TBTRVTextAlign::taCenter:
      break;
  }
  // Rounds up: three missing characters give two left, one right.
  const int left = (missing + 1) / 2;
  return RepeatChar(fill, left) + std::string(text) + RepeatChar(fill, missing - left);
}

std::string FormatPercent(long double value, char decimalSeparator) {
  char buf[128];  // snprintf cuts what does not fit; wastes are at most 10000
  // Three significant digits first, so that 12.345 becomes 12.3 before it gets two decimals.
  std::snprintf(buf, sizeof buf, "%.2Le", value);
  // Reading the rounded text back lets a carry through: 99.96 becomes 1.00e+02, then 100.00.
  const long double rounded = std::strtold(buf, nullptr);
  std::snprintf(buf, sizeof buf, "%.2Lf", rounded);
  std::string text = buf;
  for (char& c : text) {
    if (c == '.') c = decimalSeparator;
  }
  return text;
}
