// Record layouts written from their descriptions (offset, field, stored form, width), and the
// record image a distinct value per field gives: the layout tests compare what the schemas make
// of a record against these, never against the schema files themselves.
#pragma once

#include <QDate>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FieldValue.h"

namespace receivables_test {

// String (blank padded), integer (little-endian, signed), logical, 6-byte real, double, engine
// date (day, month, year as 16 bits).
enum class Kind { S, I, B, R, D, Date };
using enum Kind;

struct Row {
  int offset;
  const char* name;
  Kind kind;
  int size;
};

inline void PutInteger(std::string& image, int offset, int size, int64_t value) {
  for (int i = 0; i < size; ++i) image[size_t(offset + i)] = char(uint64_t(value) >> (8 * i));
}

// Exponent biased by 129 (0 for zero), a 39-bit fraction below an implied leading 1, least
// significant byte first, the sign in the top bit of the last byte.
inline std::string Real48Bytes(double value) {
  std::string bytes(6, '\0');
  if (value == 0) return bytes;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  uint64_t fraction = uint64_t(std::llround((2 * mantissa - 1) * 0x1p39));
  bytes[0] = char(exponent + 128);
  for (int i = 1; i <= 5; ++i, fraction >>= 8) bytes[size_t(i)] = char(fraction & 0xFF);
  if (value < 0) bytes[5] = char(bytes[5] | 0x80);
  return bytes;
}

// Day numbers count from 30.12.1899.
inline QDate DateOfDay(int64_t day) {
  return QDate(1899, 12, 30).addDays(day);
}

// Field i's value: texts fill their width with letters, numbers alternate their sign where the
// form has one, so that a signed field stored unsigned shows.
inline TFieldValue ValueFor(const Row& row, int i) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const double sign = i % 2 ? -1.0 : 1.0;
  switch (row.kind) {
    case S: {
      std::string s(size_t(row.size), ' ');
      for (int j = 0; j < row.size; ++j) s[size_t(j)] = kAlphabet[(i * 7 + j) % 62];
      return s;
    }
    case I:
      if (row.size == 1) return int64_t(1 + i % 120);
      return int64_t(sign) * (row.size == 2 ? 1000 + i : 100000 + 7 * i);
    case B:
      return true;
    case R:
      return sign * (i + 0.75);
    case D:
      return sign * (i + 0.125);
    case Date:
      return int64_t(45000 + 31 * i);
  }
  return {};
}

inline void PutValue(std::string& image, const Row& row, const TFieldValue& value) {
  switch (row.kind) {
    case S: {
      const std::string& text = std::get<std::string>(value);
      std::memcpy(image.data() + row.offset, text.data(), text.size());
      break;
    }
    case I:
      PutInteger(image, row.offset, row.size, std::get<int64_t>(value));
      break;
    case B:
      image[size_t(row.offset)] = std::get<bool>(value) ? 1 : 0;
      break;
    case R: {
      const std::string bytes = Real48Bytes(std::get<double>(value));
      std::memcpy(image.data() + row.offset, bytes.data(), 6);
      break;
    }
    case D: {
      const double d = std::get<double>(value);
      std::memcpy(image.data() + row.offset, &d, 8);
      break;
    }
    case Date: {
      const QDate date = DateOfDay(std::get<int64_t>(value));
      image[size_t(row.offset)] = char(date.day());
      image[size_t(row.offset + 1)] = char(date.month());
      PutInteger(image, row.offset + 2, 2, date.year());
      break;
    }
  }
}

// Whether the rows tile length bytes without gap or overlap.
inline bool Tiles(std::vector<Row> rows, int length) {
  int end = 0;
  for (const Row& r : rows) {
    if (r.offset != end) return false;
    end = r.offset + r.size;
  }
  return end == length;
}

// The first differing bytes as "offset: got/expected".
inline std::string Differences(const uint8_t* got, const std::string& expected) {
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < expected.size() && shown < 8; ++i)
    if (got[i] != uint8_t(expected[i])) {
      out += std::to_string(i) + ": " + std::to_string(got[i]) + "/" +
             std::to_string(uint8_t(expected[i])) + "  ";
      ++shown;
    }
  return out;
}

}  // namespace receivables_test
