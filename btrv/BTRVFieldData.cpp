/*
 * Converts fields between their stored bytes in a record and typed values in a TFieldValue, where
 * null is its own state. ReadFieldValue locates the bytes, asks the indicator byte, then the
 * general not-null test, then the null pattern of the type, and only then decodes. WriteFieldValue
 * goes the other way: it first coerces a value of another kind with the As functions and stores
 * the type's null form for null. The encoders and decoders between them work on bare bytes and
 * keep no state, so a change to one stored form has to be made in its reader and its writer
 * together.
 */
#include "BTRVFieldData.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "BTRVBytes.h"

namespace {

using DT = TBTRVDataType;

// One above the lowest 32-bit integer, so -2147483648 stays an ordinary value. ReadFieldValue
// tests it on 4-byte integer fields only.
constexpr int32_t kIntegerNull = -2147483647;
// Since 65535 reads as null, 65534 is the largest number a word field gives back.
constexpr uint16_t kWordNull = 65535;
constexpr uint32_t kSingleNullBits = 0x80800001u;  // sign, exponent field 1, mantissa 1
// Exponent byte 1, no fraction bits and the sign bit: as a number this would be -2^-128.
constexpr uint8_t kReal48Null[6] = {1, 0, 0, 0, 0, 0x80};
constexpr double kDoubleNull = -1E308;
// In the stored unit of 1/10000, so it stands for the amount 999,999,999,999.
constexpr int64_t kCurrencyNull = 999999999999LL * 10000;
// In stored order hundredths, seconds, minutes, hours: 23:59:59.99, which therefore reads as null.
constexpr uint8_t kTimeNull[4] = {99, 59, 59, 23};

constexpr int64_t kMsPerDay = 86400000;
// Days from 1 January of year 1 to 30.12.1899.
constexpr int64_t kDaysYear1To1899 = 693593;
// A timestamp counts units of 100 nanoseconds, 10,000 to the millisecond.
constexpr int64_t kUnitsPerMs = 10000;

// std::round takes halves away from zero, so an exact half is redone on x / 2: 2.5 gives 2 *
// round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4. Infinity and NaN pass through, because their
// difference from trunc is never 0.5.
double RoundHalfEven(double x) {
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

// Casting a double outside the int64 range is undefined, so the limits are tested first. The upper
// test is >= because 2^63 itself does not fit, the lower one is < because -2^63 does.
int64_t SaturatingInt64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (x < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return int64_t(x);
}

using btrv_bytes::LoadLE;
using btrv_bytes::StoreLE;

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// ---- values of another kind than the field's

bool ParseInt(const std::string& s, int64_t* out) {
  // The whole text has to be consumed: "12 ", "+5" and an empty text fail, and so does a number
  // beyond 64 bits.
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double* out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A text is tried as an integer first, which keeps all 64 bits, and as a double only after that.
// "2.5" fails the first try and gives 2; "9999999999999999999" overflows it and ends at the int64
// maximum. Null and unreadable text give 0, so callers that must tell null apart test it
// beforehand.
int64_t AsInt64(const TFieldValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return SaturatingInt64(RoundHalfEven(*d));
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&v)) {
    int64_t i;
    if (ParseInt(*s, &i)) return i;
    double d;
    if (ParseDouble(*s, &d)) return SaturatingInt64(RoundHalfEven(d));
  }
  return 0;
}

double AsDouble(const TFieldValue& v) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* i = std::get_if<int64_t>(&v)) return double(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (auto* s = std::get_if<std::string>(&v)) {
    double d;
    if (ParseDouble(*s, &d)) return d;
  }
  return 0.0;
}

bool AsBool(const TFieldValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<int64_t>(&v)) return *i != 0;
  if (auto* d = std::get_if<double>(&v)) return *d != 0.0;
  if (auto* s = std::get_if<std::string>(&v)) {
    // A text is true when it reads "true" or is a number other than zero; other words, "yes" for
    // example, become 0.0 and so false.
    if (BTRVSameText(*s, "true")) return true;
    return AsDouble(v) != 0.0;
  }
  return false;
}

std::string AsText(const TFieldValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (auto* d = std::get_if<double>(&v)) {
    char buf[32];
    // Without a format or precision, to_chars writes the shortest text that parses back to the
    // same double, at most 24 characters, so the buffer suffices and r.ec needs no test.
    auto r = std::to_chars(buf, buf + sizeof buf, *d);
    return std::string(buf, r.ptr);
  }
  return {};
}

// ---- integers

// Bytes of the dataset value an integer field is copied into.
size_t IntegerWidth(TFieldType kind) {
  switch (kind) {
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
      return 2;
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      return 4;
    default:
      return 8;
  }
}

bool IsIntegerType(DT t) {
  switch (t) {
    case DT::btTinyInt:
    case DT::btSmallInt:
    case DT::btInteger:
    case DT::btCardinal:
    case DT::btAutoInc:
    case DT::btByte:
    case DT::btInt64:
    case DT::btAutoIncSmall:
      return true;
    default:
      return false;
  }
}

// Reads no more bytes than the dataset value holds, then sign-extends from the top bit of that
// value, not of the field. A 1-byte field holding 0xFF thus reads as 255.
int64_t ReadInteger(const uint8_t* p, size_t size, TFieldType kind) {
  size_t width = IntegerWidth(kind);
  uint64_t v = LoadLE(p, std::min(size, width));
  if (kind == TFieldType::ftWord) return int64_t(v & 0xFFFF);
  if (width < 8) {
    uint64_t sign = uint64_t(1) << (width * 8 - 1);
    v &= (sign << 1) - 1;
    // Flipping the sign bit and subtracting it extends the sign without a branch: for 16 bits
    // 0xFFFE becomes 0x7FFE = 32766, and 32766 - 32768 = -2.
    return int64_t(v ^ sign) - int64_t(sign);
  }
  return int64_t(v);
}

// ---- the not-null test on the stored bytes, by dataset field kind

bool StoredNotNull(const TBTRVField& field, const uint8_t* p, size_t size) {
  switch (DatasetFieldType(field.DataType())) {
    // The number kinds always pass here, because zero bytes are a valid 0 for them; their own null
    // patterns are tested later in ReadFieldValue.
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
      return true;
    case TFieldType::ftTime:
      return size < 4 || std::memcmp(p, kTimeNull, 4) != 0;
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
      // Only the first four bytes of a blob field decide, the same bytes that Span admits.
      return !AllZero(p, std::min<size_t>(size, 4));
    default:
      // For the kinds without a case above, a field full of zero bytes is null.
      return !AllZero(p, size);
  }
}

// Bytes of the field the conversions look at.
size_t Span(const TBTRVField& field) {
  if (IsBlobType(field.DataType())) return std::min<size_t>(field.Size(), 4);
  if (field.DataType() == DT::btBit) return 1;
  return field.Size();
}

// The field's bytes, or nullptr when the field (with its indicator byte) does not fit the record.
template <typename Byte>
Byte* FieldBytes(const TBTRVField& field, Byte* record, size_t recordSize) {
  if (!record) return nullptr;
  size_t offset = field.Offset();
  // The indicator byte lies just before the field, so a TrueNull field at offset 0 has no room for
  // one. Callers rely on this check when they use p[-1].
  if (field.TrueNull() && offset == 0) return nullptr;
  // The offset is compared first so that the unsigned recordSize - offset cannot wrap around.
  if (offset > recordSize || Span(field) > recordSize - offset) return nullptr;
  return record + offset;
}

std::string ReadText(const TBTRVField& field, const uint8_t* p, size_t size,
                     const TBTRVTextConverter& converter) {
  const char* s = reinterpret_cast<const char*>(p);
  size_t n = 0;
  switch (field.DataType()) {
    case DT::btLString:
      if (size == 0) return {};
      s += 1;
      // The length byte comes from the record and may claim more than the field holds, so it is
      // capped at the bytes that follow it.
      n = std::min<size_t>(p[0], size - 1);
      break;
    case DT::btString:
      // The text ends at the first zero byte, if there is one, and then loses trailing blanks and
      // control characters. Comparing as unsigned char keeps characters from 128 up from counting
      // as negative and being trimmed.
      n = strnlen(s, size);
      while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
      break;
    default:
      n = strnlen(s, size);
      break;
  }
  return converter.FromData(std::string_view(s, n));
}

// The text is converted to the data code page first and cut afterwards, so the limit counts stored
// bytes, not characters of the value. The whole field is filled before the copy, so nothing of a
// longer earlier text remains.
void WriteText(const TBTRVField& field, uint8_t* p, size_t size, const TBTRVTextConverter& conv,
               const TFieldValue& value) {
  bool null = IsNull(value);
  std::string data = null ? std::string() : conv.ToData(AsText(value));
  switch (field.DataType()) {
    case DT::btLString: {
      std::memset(p, 0, size);
      if (size == 0 || null) return;
      // One byte goes to the length, which itself cannot exceed 255: a field of 11 bytes holds up
      // to 10 bytes of text.
      size_t n = std::min(data.size(), std::min<size_t>(size - 1, 255));
      p[0] = uint8_t(n);
      std::memcpy(p + 1, data.data(), n);
      return;
    }
    case DT::btString:
      // Null leaves the field all blanks, since the data copied over the padding is then empty.
      std::memset(p, ' ', size);
      break;
    default:
      // A text as long as the field leaves no terminating zero; ReadText allows for this by
      // stopping at the field's size.
      std::memset(p, 0, size);
      break;
  }
  std::memcpy(p, data.data(), std::min(data.size(), size));
}

// ---- calendar (proleptic Gregorian), day numbers relative to 1970-01-01

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = unsigned(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

// The inverse of DaysFromCivil. The era division is adjusted for negative numbers because C++
// truncates toward zero, and the year of the era is found by first taking its leap days out of
// doe. Day 0 gives era 4, year 369, day 306, month index 10, and so 1 January 1970.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = unsigned(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

// The month must already be known to lie in 1 to 12, as it indexes the table.
unsigned DaysInMonth(int64_t y, unsigned m) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

constexpr int64_t k1899Offset = 25569;  // 30.12.1899 is 25569 days before 1970-01-01
constexpr int64_t kFirstDay = -693593;  // 1 January of year 1 as a dataset day number
constexpr int64_t kLastDay = 2958465;   // 31 December 9999

}  // namespace

// The bytes of text a string field can hold: a length-prefixed one loses its first byte and is
// capped at 255, and a field that is not a string gives 0.
size_t TextFieldLength(const TBTRVField& field) {
  switch (field.DataType()) {
    case DT::btLString:
      return field.Size() == 0 ? 0 : std::min<size_t>(field.Size() - 1, 255);
    case DT::btString:
    case DT::btZString:
      return field.Size();
    default:
      return 0;
  }
}

// ---- stored forms

// Both directions work on the bits: a 6-byte real is a double with a shorter fraction and a
// narrower exponent, so no scaling through the math library is needed.
constexpr uint64_t kReal48Fraction = (uint64_t(1) << 39) - 1;
// The double's exponent field for a 6-byte real's exponent byte: 2^(byte - 129) = 2^(field - 1023).
constexpr int kReal48ToDoubleBias = 1023 - 129;

// Byte 0 is the exponent, where 0 means the number zero; the other five hold 39 fraction bits,
// lowest first, with the sign on top. Every such value fits a double exactly. The bytes {129, 0,
// 0, 0, 0, 0} give the exponent field 129 + 894 = 1023, which is 1.0.
double Real48ToDouble(const uint8_t b[6]) {
  if (b[0] == 0) return 0.0;
  const uint64_t fraction = LoadLE(b + 1, 5) & kReal48Fraction;
  const uint64_t bits =
      uint64_t(b[5] & 0x80) << 56 | uint64_t(b[0] + kReal48ToDoubleBias) << 52 | fraction << 13;
  return std::bit_cast<double>(bits);
}

// Rounds to 40 significant bits, halves to even. Too large a value, infinity included, becomes the
// largest 6-byte real of its sign; too small a value and NaN leave six zero bytes.
void DoubleToReal48(double value, uint8_t b[6]) {
  std::memset(b, 0, 6);
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int field = int(bits >> 52) & 0x7FF;
  const uint64_t fraction52 = bits & ((uint64_t(1) << 52) - 1);
  if (field == 0x7FF && fraction52 != 0) return;  // NaN
  if (field == 0) return;  // zero, and subnormals lie far below the smallest 6-byte real
  uint64_t mantissa;       // 40 bits with the leading 1
  int exponent;            // biased
  if (field == 0x7FF) {    // infinity
    mantissa = (uint64_t(1) << 40) - 1;
    exponent = 255;
  } else {
    const uint64_t m53 = (uint64_t(1) << 52) | fraction52;
    mantissa = m53 >> 13;
    // The 13 bits that do not fit; 0x1000 is exactly half of the last kept bit.
    const uint64_t rest = m53 & 0x1FFF;
    exponent = field - kReal48ToDoubleBias;
    if (rest > 0x1000 || (rest == 0x1000 && (mantissa & 1))) ++mantissa;
    // Rounding up an all-ones mantissa carries into a 41st bit, so it is halved and the exponent
    // raised. The range checks have to follow, since the carry can lift exponent 0 to the valid 1
    // or 255 to the excessive 256.
    if (mantissa == (uint64_t(1) << 40)) {
      mantissa >>= 1;
      ++exponent;
    }
    if (exponent <= 0) return;  // below the smallest 6-byte real
    if (exponent > 255) {
      mantissa = (uint64_t(1) << 40) - 1;
      exponent = 255;
    }
  }
  b[0] = uint8_t(exponent);
  // The mask removes the leading 1, which is implied, and frees its bit for the sign.
  StoreLE(b + 1, 5, mantissa & kReal48Fraction);
  if (negative) b[5] |= 0x80;
}

// Stores ten-thousandths: 1.23456 becomes 12346. NaN would give 0 here, so WriteFieldValue turns
// it into null beforehand.
int64_t DoubleToCurrency(double value) {
  return SaturatingInt64(RoundHalfEven(value * 10000.0));
}

// Two digits per byte, highest first, with the sign in the last low nibble: 0xD is minus, anything
// else plus. The bytes 12 34 5D (hex) with 2 decimals are the digits 12345, scaled to 123450000,
// divided twice to 1234500, and so -123.45.
double DecodeBCD(const uint8_t* bytes, size_t size, uint8_t decimals) {
  if (size == 0) return 0.0;
  bool negative = (bytes[size - 1] & 0x0F) == 0x0D;
  // The digits times 10,000, then one rounded division by 10 per decimal. Exact in 128 bits up to
  // 34 digits; longer fields go through a double.
  std::string digits;
  // A nibble above 9 counts as 9, which keeps the text pure digits for the arithmetic below.
  for (size_t i = 0; i < size; ++i) {
    digits += char('0' + std::min(bytes[i] >> 4, 9));
    if (i + 1 < size) digits += char('0' + std::min(bytes[i] & 0x0F, 9));
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  double result;
  // 34 digits times 10,000 stay below 10^38, and a signed 128-bit integer reaches about 1.7 *
  // 10^38.
  if (digits.size() <= 34) {
    __int128 v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    v *= 10000;
    // The factor of 10,000 makes up to four divisions exact; further decimals are rounded away
    // step by step. With 6 decimals the digits 1234567 end as 12346, that is 1.2346.
    for (int k = 0; k < decimals && v != 0; ++k) {
      __int128 q = v / 10, r = v % 10;
      if (r > 5 || (r == 5 && (q & 1))) ++q;
      v = q;
    }
    result = double(v) / 10000.0;
  } else {
    result = 0;
    for (char c : digits) result = result * 10 + (c - '0');
    result /= std::pow(10.0, decimals);
  }
  return negative ? -result : result;
}

// The value is rounded to four decimals first, then fitted to the field's own count. With 3 bytes
// and 2 decimals, -123.45 becomes 1234500, loses two digits to 12345 and is stored as 12 34 5D
// (hex).
void EncodeBCD(double value, uint8_t* bytes, size_t size, uint8_t decimals) {
  if (size == 0) return;
  std::memset(bytes, 0, size);
  // One nibble of the field belongs to the sign.
  const size_t capacity = size * 2 - 1;
  double scaled = std::isnan(value) ? 0.0 : RoundHalfEven(value * 10000.0);
  bool negative = scaled < 0;
  // Exact in 128 bits; anything larger does not fit even the longest field.
  std::string digits;
  if (std::fabs(scaled) < 1e38) {
    unsigned __int128 magnitude = (unsigned __int128)(std::fabs(scaled));
    do {
      digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
      magnitude /= 10;
    } while (magnitude != 0);
    if (decimals > 4) {
      if (digits != "0") digits.append(size_t(decimals - 4), '0');
    } else {
      size_t drop = size_t(4 - decimals);
      // Surplus decimals are cut, not rounded: 1.2378 with 2 decimals goes from 12378 to 123,
      // which is 1.23.
      digits = digits.size() > drop ? digits.substr(0, digits.size() - drop) : "0";
    }
  }
  // A value that does not fit, or an infinite one whose digits stayed empty, becomes the field's
  // largest number, all nines, and keeps its sign.
  if (digits.empty() || digits.size() > capacity) digits.assign(capacity, '9');
  // Prevents a minus zero: -0.001 with 2 decimals is cut to 0 and must not carry the minus nibble.
  if (digits.find_first_not_of('0') == std::string::npos) negative = false;
  // Nibbles from the last one backwards: the sign, then the digits from the lowest.
  size_t nibble = size * 2 - 1;
  // An odd index is the low nibble of its byte, an even one the high nibble. After index 0 the
  // unsigned counter wraps, which does no harm because the digits were limited to capacity and no
  // further call follows.
  auto put = [&](uint8_t v) {
    uint8_t& b = bytes[nibble / 2];
    b = (nibble % 2) ? uint8_t((b & 0xF0) | v) : uint8_t((b & 0x0F) | (v << 4));
    --nibble;
  };
  put(negative ? 0x0D : 0x0F);
  for (size_t i = digits.size(); i-- > 0;) put(uint8_t(digits[i] - '0'));
}

// Stored as day, month, then the year with its low byte first: 1, 1, 0xB2, 7 is 1 January 1970 and
// gives 25569. The month is checked before DaysInMonth uses it. False stands for no date as well
// as for an impossible one.
bool DecodeBTRVDate(const uint8_t b[4], int64_t* dayNumber) {
  if (AllZero(b, 4)) return false;
  unsigned day = b[0], month = b[1];
  int64_t year = b[2] | (b[3] << 8);
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return false;
  }
  *dayNumber = DaysFromCivil(year, month, day) + k1899Offset;
  return true;
}

void EncodeBTRVDate(int64_t dayNumber, uint8_t b[4]) {
  std::memset(b, 0, 4);
  // Day number 0 means no date here, as do days outside the years 1 to 9999; all of them leave
  // four zero bytes, which DecodeBTRVDate answers with false.
  if (dayNumber == 0 || dayNumber < kFirstDay || dayNumber > kLastDay) return;
  int64_t y;
  unsigned m, d;
  CivilFromDays(dayNumber - k1899Offset, &y, &m, &d);
  b[0] = uint8_t(d);
  b[1] = uint8_t(m);
  b[2] = uint8_t(y);
  b[3] = uint8_t(y >> 8);
}

bool DecodeBTRVTime(const uint8_t b[4], int64_t* ms) {
  // Two patterns mean no time: four zero bytes and kTimeNull.
  if (AllZero(b, 4) || std::memcmp(b, kTimeNull, 4) == 0) return false;
  if (b[0] > 99 || b[1] > 59 || b[2] > 59 || b[3] > 23) return false;
  *ms = ((int64_t(b[3]) * 60 + b[2]) * 60 + b[1]) * 1000 + int64_t(b[0]) * 10;
  return true;
}

void EncodeBTRVTime(int64_t ms, uint8_t b[4]) {
  // Brings any count into one day, negative ones from its end: -1000 becomes 86399000, which is
  // 23:59:59. Milliseconds below a hundredth are then cut off.
  ms %= kMsPerDay;
  if (ms < 0) ms += kMsPerDay;
  b[0] = uint8_t(ms % 1000 / 10);
  b[1] = uint8_t(ms / 1000 % 60);
  b[2] = uint8_t(ms / 60000 % 60);
  b[3] = uint8_t(ms / 3600000);
}

// Rounds to whole milliseconds and counts from 1 January of year 1. Earlier moments and NaN give
// 0, which ReadFieldValue takes as null; later ones than the year 9999 stop at its last
// millisecond. Both limits are applied before the cast, so it stays in range even for infinity.
int64_t DateTimeToBTRVTimeStamp(double days) {
  if (std::isnan(days)) return 0;
  constexpr double kFirstMs = double(kFirstDay) * kMsPerDay;
  constexpr double kEndMs = double(kLastDay + 1) * kMsPerDay;  // 1 January 10000
  double ms = RoundHalfEven(days * double(kMsPerDay));
  if (ms < kFirstMs) return 0;
  if (ms >= kEndMs) ms = kEndMs - 1;
  int64_t sinceYear1 = int64_t(ms) + kDaysYear1To1899 * kMsPerDay;
  return sinceYear1 * kUnitsPerMs;
}

double BTRVTimeStampToDateTime(int64_t units) {
  int64_t ms = units / kUnitsPerMs;
  // Division truncates toward zero, so a negative rest needs one step down: -1 unit belongs to
  // millisecond -1, not 0.
  if (units % kUnitsPerMs < 0) --ms;  // floor
  return double(ms - kDaysYear1To1899 * kMsPerDay) / double(kMsPerDay);
}

// ---- field access

bool ReadFieldValue(const TBTRVField& field, const uint8_t* record, size_t recordSize,
                    const TBTRVTextConverter& converter, TFieldValue* out) {
  // Cleared before the first return, so that on false the caller holds a null value, not an old
  // one. Passing no out only asks whether the field has a value.
  if (out) *out = std::monostate{};
  const uint8_t* p = FieldBytes(field, record, recordSize);
  if (!p) return false;
  // Even when the indicator says not null, the null patterns below still apply.
  if (field.TrueNull() && p[-1] == 1) return false;
  const size_t size = Span(field);
  if (!StoredNotNull(field, p, size)) return false;

  const DT type = field.DataType();
  TFieldValue v;
  if (IsIntegerType(type)) {
    if (size == 4 && int32_t(uint32_t(LoadLE(p, 4))) == kIntegerNull) return false;
    v = ReadInteger(p, size, DatasetFieldType(type));
  } else {
    switch (type) {
      case DT::btWord: {
        uint16_t w = uint16_t(LoadLE(p, std::min<size_t>(size, 2)));
        if (w == kWordNull) return false;
        v = int64_t(w);
        break;
      }
      case DT::btSingle: {
        uint32_t bits = uint32_t(LoadLE(p, 4));
        if (bits == kSingleNullBits) return false;
        float f;
        std::memcpy(&f, &bits, 4);
        v = double(f);
        break;
      }
      case DT::btReal48:
        if (std::memcmp(p, kReal48Null, 6) == 0) return false;
        v = Real48ToDouble(p);
        break;
      case DT::btDouble: {
        uint64_t bits = LoadLE(p, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        // Compared as a number, after the bytes have been put together, whereas the single's null
        // is compared as bits.
        if (d == kDoubleNull) return false;
        v = d;
        break;
      }
      case DT::btCurrency: {
        int64_t c = int64_t(LoadLE(p, 8));
        if (c == kCurrencyNull) return false;
        v = double(c) / 10000.0;
        break;
      }
      case DT::btBCD:
        v = DecodeBCD(p, size, field.Decimals());
        break;
      case DT::btBit:
        v = (p[0] & field.OffsetBit()) != 0;
        break;
      case DT::btString:
      case DT::btZString:
      case DT::btLString:
        v = ReadText(field, p, size, converter);
        break;
      case DT::btDate: {
        int64_t day;
        if (!DecodeBTRVDate(p, &day)) return false;
        v = day;
        break;
      }
      case DT::btTime: {
        int64_t ms;
        if (!DecodeBTRVTime(p, &ms)) return false;
        v = ms;
        break;
      }
      case DT::btTimeStamp: {
        int64_t units = int64_t(LoadLE(p, 8));
        if (units == 0) return false;
        v = BTRVTimeStampToDateTime(units);
        break;
      }
      case DT::btSmallBool:
      case DT::btLongBool:
        // Only the first byte counts, and any value but 0 is true; WriteFieldValue sets the same
        // byte.
        v = p[0] != 0;
        break;
      default:  // blob kinds: the data comes through the streams
        return true;
    }
  }
  if (out) *out = std::move(v);
  return true;
}

void WriteFieldValue(const TBTRVField& field, uint8_t* record, size_t recordSize,
                     const TBTRVTextConverter& converter, const TFieldValue& value) {
  uint8_t* p = FieldBytes(field, record, recordSize);
  if (!p) return;
  const bool null = IsNull(value);
  // Null is recorded here and the data bytes still get the type's null form below, so a reader
  // that looks only at the data finds it as well.
  if (field.TrueNull()) p[-1] = null ? 1 : 0;
  const size_t size = Span(field);
  const DT type = field.DataType();

  if (IsIntegerType(type)) {
    if (null) {
      if (size == 4) {
        StoreLE(p, 4, uint32_t(kIntegerNull));
      } else {
        std::memset(p, 0, size);
      }
    } else {
      StoreLE(p, std::min<size_t>(size, 8), uint64_t(AsInt64(value)));
      // ReadInteger looks at eight bytes at most, so the rest is simply zeroed, for negative
      // numbers too.
      if (size > 8) std::memset(p + 8, 0, size - 8);
    }
    return;
  }
  switch (type) {
    case DT::btWord:
      StoreLE(p, std::min<size_t>(size, 2), null ? kWordNull : uint64_t(AsInt64(value)));
      break;
    case DT::btSingle: {
      uint32_t bits = kSingleNullBits;
      if (!null) {
        float f = float(AsDouble(value));
        std::memcpy(&bits, &f, 4);
      }
      StoreLE(p, 4, bits);
      break;
    }
    case DT::btReal48:
      // DoubleToReal48 would turn NaN into a plain 0, so it is stored as null instead.
      if (null || std::isnan(AsDouble(value))) {
        std::memcpy(p, kReal48Null, 6);
      } else {
        DoubleToReal48(AsDouble(value), p);
      }
      break;
    case DT::btDouble: {
      double d = null ? kDoubleNull : AsDouble(value);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      StoreLE(p, 8, bits);
      break;
    }
    case DT::btCurrency: {
      double d = null ? 0.0 : AsDouble(value);
      StoreLE(p, 8, uint64_t(null || std::isnan(d) ? kCurrencyNull : DoubleToCurrency(d)));
      break;
    }
    case DT::btBCD:
      // There is no null pattern for this type: without an indicator byte, null reads back as 0.
      EncodeBCD(null ? 0.0 : AsDouble(value), p, size, field.Decimals());
      break;
    case DT::btBit:
      // Other fields may share the byte, so only the masked bit changes. Null leaves it as it was.
      if (!null) {
        p[0] =
            AsBool(value) ? uint8_t(p[0] | field.OffsetBit()) : uint8_t(p[0] & ~field.OffsetBit());
      }
      break;
    case DT::btString:
    case DT::btZString:
    case DT::btLString:
      WriteText(field, p, size, converter, value);
      break;
    case DT::btDate:
      // Null is passed as day 0, which EncodeBTRVDate stores as four zero bytes.
      EncodeBTRVDate(null ? 0 : AsInt64(value), p);
      break;
    case DT::btTime:
      if (null) {
        std::memcpy(p, kTimeNull, 4);
      } else {
        EncodeBTRVTime(AsInt64(value), p);
      }
      break;
    case DT::btTimeStamp:
      StoreLE(p, 8, null ? 0 : uint64_t(DateTimeToBTRVTimeStamp(AsDouble(value))));
      break;
    case DT::btSmallBool:
    case DT::btLongBool:
      std::memset(p, 0, size);
      if (!null && AsBool(value) && size > 0) p[0] = 1;
      break;
    default:  // blob kinds: only the indicator
      break;
  }
}
