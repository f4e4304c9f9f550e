/*
 * Checks the conversion between a field's bytes in a record and the TFieldValue a program sees. A
 * table of cases drives WriteFieldValue and ReadFieldValue in both directions, and a second test
 * makes sure that the table leaves out no type but the blob kinds, which have a test of their own.
 * Further tests cover the null indicator in front of a field, fields that reach outside the
 * record, and text conversion. The 6-byte real and the timestamps are also checked through their
 * own conversion functions, the real against a second implementation written with plain
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "BTRVFieldData.h"
#include "BTRVMessages.h"

namespace {

using DT = TBTRVDataType;
using Bytes = std::vector<uint8_t>;

// Several conversions lose information and hold in one direction only. A null btSmallInt is
// written as two zero bytes, for example, but those bytes read back as the value 0, so that row is
// writeOnly.
enum class Way { both, readOnly, writeOnly };

// The null value is the empty alternative of TFieldValue, distinct from 0, false and the empty
// string.
const TFieldValue kNull = std::monostate{};

// One row of the table. The bytes in stored are what a write must produce and what a read starts
// from; value is what is written and what a read must return. A null value also means that
// ReadFieldValue has to answer false.
struct Case {
  const char* name;
  DT type;
  int size;  // ignored by the fixed-size types
  Bytes stored;
  TFieldValue value;
  Way way = Way::both;
  Bytes before = {};  // the field's bytes before writing; empty: 0xEE over the field
  // Digits after the decimal point, set in the packed decimal rows: the digits 12345 with 2
  // decimals mean 123.45.
  uint8_t decimals = 0;
  // Selects the bits of a btBit field within its byte. It is a mask and not a bit number, so 4
  // means the third bit from the bottom.
  uint8_t mask = 0;
};

// These short helpers fix the kind of a table value, so that I(0), D(0.0) and B(false) stay three
// different things.
TFieldValue I(int64_t v) {
  return v;
}
TFieldValue D(double v) {
  return v;
}
TFieldValue S(const char* v) {
  return std::string(v);
}
TFieldValue B(bool v) {
  return v;
}

// Takes a std::string so that zero bytes inside the text survive when the caller gives the length,
// as the rows with embedded zeros do.
Bytes Str(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// 6-byte real value from exponent byte and 39-bit fraction.
double R48(int exponent, uint64_t fraction) {
  // The leading 1 of the mantissa is not stored, so it is added as bit 39. Exponent byte 0x84
  // (132) with fraction 0 gives 2^39 x 2^(132 - 168) = 2^3 = 8.
  return std::ldexp(double((uint64_t(1) << 39) | fraction), exponent - 129 - 39);
}

// 86,400 seconds of 10,000,000 units of 100 ns each.
constexpr int64_t kUnitsPerDay = 864000000000;

Bytes LE8(int64_t v) {
  Bytes b(8);
  // Shifts the unsigned value, lowest byte first, so the result does not depend on the byte order
  // of the machine.
  for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(uint64_t(v) >> (8 * i));
  return b;
}

// Some numbers worked out. Bit mask 4 turns 11 into 11 | 4 = 15 and, when cleared, 15 back into
// 11. 1.23 as currency is 12300, hex 300C, stored as 0C 30. The time 45296780 ms is 12:34:56.78. A
// packed decimal with six decimals still passes through four: 1.234567 becomes 1.2346 and is
// stored as the digits 1234600. Where a type has a marker for null, a value that happens to have
// the same bytes cannot be told from null, hence the currency marker value row is writeOnly.
const Case kCases[] = {
    // Integers: bytes copied into the dataset kind's width.
    {"tinyint", DT::btTinyInt, 0, {0x05}, I(5)},
    {"tinyint reads unsigned", DT::btTinyInt, 0, {0xFF}, I(255), Way::readOnly},
    {"tinyint null is zero", DT::btTinyInt, 0, {0x00}, kNull, Way::writeOnly},
    {"smallint", DT::btSmallInt, 0, {0xFE, 0xFF}, I(-2)},
    {"smallint null is zero", DT::btSmallInt, 0, {0, 0}, kNull, Way::writeOnly},
    {"smallint zero is a value", DT::btSmallInt, 0, {0, 0}, I(0)},
    {"integer", DT::btInteger, 0, {0x78, 0x56, 0x34, 0x12}, I(0x12345678)},
    {"integer negative", DT::btInteger, 0, {0xFF, 0xFF, 0xFF, 0xFF}, I(-1)},
    {"integer marker", DT::btInteger, 0, {0x01, 0, 0, 0x80}, kNull},
    {"integer zero", DT::btInteger, 0, {0, 0, 0, 0}, I(0)},
    {"word", DT::btWord, 0, {0x34, 0x12}, I(0x1234)},
    {"word marker", DT::btWord, 0, {0xFF, 0xFF}, kNull},
    {"cardinal", DT::btCardinal, 0, {0xFF, 0xFF, 0xFF, 0xFF}, I(4294967295)},
    {"cardinal marker", DT::btCardinal, 0, {0x01, 0, 0, 0x80}, kNull},
    {"cardinal zero bytes are null", DT::btCardinal, 0, {0, 0, 0, 0}, kNull, Way::readOnly},
    {"autoinc", DT::btAutoInc, 0, {0x2A, 0, 0, 0}, I(42)},
    {"autoinc marker", DT::btAutoInc, 0, {0x01, 0, 0, 0x80}, kNull},
    {"autoincsmall", DT::btAutoIncSmall, 0, {0x07, 0}, I(7)},
    {"autoincsmall reads unsigned", DT::btAutoIncSmall, 0, {0xFF, 0xFF}, I(65535), Way::readOnly},
    {"byte", DT::btByte, 0, {0xFF}, I(255)},
    {"int64", DT::btInt64, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, I(-1)},
    {"int64 large", DT::btInt64, 0, {0, 0, 0, 0, 0, 0, 0, 0x40}, I(int64_t(1) << 62)},
    {"int64 zero bytes are null", DT::btInt64, 0, Bytes(8, 0), kNull, Way::readOnly},
    {"int64 null", DT::btInt64, 0, Bytes(8, 0), kNull, Way::writeOnly},
    {"integer from text", DT::btInteger, 0, {0x0C, 0, 0, 0}, S("12"), Way::writeOnly},
    {"integer from double", DT::btInteger, 0, {0x02, 0, 0, 0}, D(2.5), Way::writeOnly},

    // Floats.
    {"single", DT::btSingle, 0, {0, 0, 0xC0, 0x3F}, D(1.5)},
    {"single marker", DT::btSingle, 0, {0x01, 0, 0x80, 0x80}, kNull},
    {"double", DT::btDouble, 0, {0, 0, 0, 0, 0, 0, 0xF4, 0x3F}, D(1.25)},
    {"double marker", DT::btDouble, 0, {0xA0, 0xC8, 0xEB, 0x85, 0xF3, 0xCC, 0xE1, 0xFF}, kNull},

    // The 6-byte real.
    {"real48 eight", DT::btReal48, 0, {0x84, 0, 0, 0, 0, 0}, D(8.0)},
    {"real48 one", DT::btReal48, 0, {0x81, 0, 0, 0, 0, 0}, D(1.0)},
    {"real48 minus one", DT::btReal48, 0, {0x81, 0, 0, 0, 0, 0x80}, D(-1.0)},
    {"real48 zero", DT::btReal48, 0, Bytes(6, 0), D(0.0)},
    {"real48 zero exponent is zero", DT::btReal48, 0, {0, 1, 2, 3, 4, 0x85}, D(0.0), Way::readOnly},
    {"real48 1234.56",
     DT::btReal48,
     0,
     {0x8B, 0x1F, 0x85, 0xEB, 0x51, 0x1A},
     D(R48(0x8B, 0x1A51EB851F))},
    {"real48 0.1 rounds up",
     DT::btReal48,
     0,
     {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C},
     D(0.1),
     Way::writeOnly},
    {"real48 tie to even down",
     DT::btReal48,
     0,
     {0x81, 0, 0, 0, 0, 0},
     D(1 + std::ldexp(1, -40)),
     Way::writeOnly},
    {"real48 tie to even up",
     DT::btReal48,
     0,
     {0x81, 2, 0, 0, 0, 0},
     D(1 + 3 * std::ldexp(1, -40)),
     Way::writeOnly},
    {"real48 above tie",
     DT::btReal48,
     0,
     {0x81, 1, 0, 0, 0, 0},
     D(1 + std::ldexp(1, -40) + std::ldexp(1, -52)),
     Way::writeOnly},
    {"real48 carry into exponent",
     DT::btReal48,
     0,
     {0x82, 0, 0, 0, 0, 0},
     D(2 - std::ldexp(1, -41)),
     Way::writeOnly},
    {"real48 largest",
     DT::btReal48,
     0,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
     D(R48(255, (uint64_t(1) << 39) - 1))},
    {"real48 overflow saturates",
     DT::btReal48,
     0,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
     D(1e39),
     Way::writeOnly},
    {"real48 negative overflow",
     DT::btReal48,
     0,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     D(-1e300),
     Way::writeOnly},
    {"real48 infinity",
     DT::btReal48,
     0,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
     D(INFINITY),
     Way::writeOnly},
    {"real48 smallest", DT::btReal48, 0, {0x01, 0, 0, 0, 0, 0}, D(std::ldexp(1, -128))},
    {"real48 underflow is zero", DT::btReal48, 0, Bytes(6, 0), D(1e-40), Way::writeOnly},
    {"real48 marker", DT::btReal48, 0, {0x01, 0, 0, 0, 0, 0x80}, kNull},
    {"real48 nan is null", DT::btReal48, 0, {0x01, 0, 0, 0, 0, 0x80}, D(NAN), Way::writeOnly},

    // Currency: value x 10,000, halves to even.
    {"currency", DT::btCurrency, 0, {0x0C, 0x30, 0, 0, 0, 0, 0, 0}, D(1.23)},
    {"currency negative",
     DT::btCurrency,
     0,
     {0xF4, 0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     D(-1.23)},
    {"currency half down to even",
     DT::btCurrency,
     0,
     {0x02, 0, 0, 0, 0, 0, 0, 0},
     D(0.00025),
     Way::writeOnly},
    {"currency half up to even",
     DT::btCurrency,
     0,
     {0x04, 0, 0, 0, 0, 0, 0, 0},
     D(0.00035),
     Way::writeOnly},
    {"currency half to zero", DT::btCurrency, 0, Bytes(8, 0), D(0.00005), Way::writeOnly},
    {"currency marker", DT::btCurrency, 0, {0xF0, 0xD8, 0xC0, 0x6F, 0xF2, 0x86, 0x23, 0x00}, kNull},
    {"currency marker value",
     DT::btCurrency,
     0,
     {0xF0, 0xD8, 0xC0, 0x6F, 0xF2, 0x86, 0x23, 0x00},
     D(999999999999.0),
     Way::writeOnly},

    // Packed decimal.
    {"bcd negative", DT::btBCD, 3, {0x12, 0x34, 0x5D}, D(-123.45), Way::both, {}, 2},
    {"bcd positive", DT::btBCD, 3, {0x12, 0x34, 0x5F}, D(123.45), Way::both, {}, 2},
    {"bcd other sign is positive",
     DT::btBCD,
     3,
     {0x12, 0x34, 0x5C},
     D(123.45),
     Way::readOnly,
     {},
     2},
    {"bcd no decimals", DT::btBCD, 3, {0x00, 0x04, 0x2F}, D(42.0), Way::both, {}, 0},
    {"bcd zero is a value", DT::btBCD, 3, {0, 0, 0}, D(0.0), Way::readOnly, {}, 2},
    {"bcd null is packed zero", DT::btBCD, 3, {0, 0, 0x0F}, kNull, Way::writeOnly, {}, 2},
    {"bcd drops extra decimals", DT::btBCD, 3, {0x00, 0x12, 0x3F}, D(1.239), Way::writeOnly, {}, 2},
    {"bcd negative zero", DT::btBCD, 3, {0, 0, 0x0F}, D(-0.001), Way::writeOnly, {}, 2},
    {"bcd six decimals write",
     DT::btBCD,
     4,
     {0x12, 0x34, 0x60, 0x0F},
     D(1.234567),
     Way::writeOnly,
     {},
     6},
    {"bcd six decimals read",
     DT::btBCD,
     4,
     {0x12, 0x34, 0x56, 0x7F},
     D(1.2346),
     Way::readOnly,
     {},
     6},
    {"bcd too large saturates", DT::btBCD, 2, {0x99, 0x9D}, D(-12345.0), Way::writeOnly, {}, 0},
    {"bcd size zero", DT::btBCD, 0, {}, D(0.0), Way::both, {}, 2},

    // Bits: OffsetBit is a mask.
    {"bit set", DT::btBit, 0, {15}, B(true), Way::writeOnly, {11}, 0, 4},
    {"bit clear", DT::btBit, 0, {11}, B(false), Way::writeOnly, {15}, 0, 4},
    {"bit null keeps the byte", DT::btBit, 0, {11}, kNull, Way::writeOnly, {11}, 0, 4},
    {"bit read set", DT::btBit, 0, {15}, B(true), Way::readOnly, {}, 0, 4},
    {"bit read clear", DT::btBit, 0, {11}, B(false), Way::readOnly, {}, 0, 4},
    {"bit two-bit mask", DT::btBit, 0, {0x40}, B(true), Way::readOnly, {}, 0, 0x60},

    // Booleans: true is 1, reading looks at the first byte.
    {"smallbool true", DT::btSmallBool, 0, {1}, B(true)},
    {"smallbool false", DT::btSmallBool, 0, {0}, B(false)},
    {"smallbool not zero is true", DT::btSmallBool, 0, {0xFF}, B(true), Way::readOnly},
    {"smallbool null", DT::btSmallBool, 0, {0}, kNull, Way::writeOnly},
    {"longbool true", DT::btLongBool, 0, {1, 0}, B(true)},
    {"longbool false", DT::btLongBool, 0, {0, 0}, B(false)},
    {"longbool second byte ignored", DT::btLongBool, 0, {0, 1}, B(false), Way::readOnly},

    // Strings (csNoConvert: the bytes are Windows-1252).
    {"string", DT::btString, 5, Str("ab   "), S("ab")},
    {"string trims blanks and controls", DT::btString, 5, Str("ab \x01 "), S("ab"), Way::readOnly},
    {"string stops at zero", DT::btString, 5, Str(std::string("a\0bcd", 5)), S("a"), Way::readOnly},
    {"string cut to size", DT::btString, 3, Str("abc"), S("abcdef"), Way::writeOnly},
    {"string null is blanks", DT::btString, 3, Str("   "), kNull, Way::writeOnly},
    {"string of blanks is empty", DT::btString, 3, Str("   "), S("")},
    {"string zeros are null", DT::btString, 3, Bytes(3, 0), kNull, Way::readOnly},
    {"string code page", DT::btString, 2, {0xE9, 0x80}, S("é€")},
    {"string unmappable", DT::btString, 2, {'?', ' '}, S("\xe4\xb8\xad"), Way::writeOnly},
    {"string from number", DT::btString, 4, Str("12  "), I(12), Way::writeOnly},
    {"zstring", DT::btZString, 5, Str(std::string("ab\0\0\0", 5)), S("ab")},
    {"zstring full has no terminator", DT::btZString, 5, Str("abcde"), S("abcdefg"),
     Way::writeOnly},
    {"zstring keeps blanks", DT::btZString, 4, Str(std::string("a  \0", 4)), S("a  ")},
    {"zstring null", DT::btZString, 3, Bytes(3, 0), kNull},
    {"lstring", DT::btLString, 10, {5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0}, S("hello")},
    {"lstring long length byte",
     DT::btLString,
     10,
     {200, '1', '2', '3', '4', '5', '6', '7', '8', '9'},
     S("123456789"),
     Way::readOnly},
    {"lstring cut to size - 1", DT::btLString, 4, {3, 'a', 'b', 'c'}, S("abcdef"), Way::writeOnly},
    {"lstring empty", DT::btLString, 3, {0, 0, 0}, S(""), Way::writeOnly},
    {"lstring null", DT::btLString, 3, {0, 0, 0}, kNull},

    // Dates: day, month, year; day numbers from 30.12.1899.
    {"date", DT::btDate, 0, {1, 2, 0xE8, 0x07}, I(45323)},
    {"date first day", DT::btDate, 0, {1, 1, 1, 0}, I(-693593)},
    {"date zero is null", DT::btDate, 0, {0, 0, 0, 0}, kNull},
    {"date day zero writes zeros", DT::btDate, 0, {0, 0, 0, 0}, I(0), Way::writeOnly},
    {"date impossible", DT::btDate, 0, {30, 2, 0xE8, 0x07}, kNull, Way::readOnly},
    {"date leap day", DT::btDate, 0, {29, 2, 0xE8, 0x07}, I(45351)},
    {"date month 13", DT::btDate, 0, {1, 13, 0xE8, 0x07}, kNull, Way::readOnly},
    {"date year zero", DT::btDate, 0, {1, 1, 0, 0}, kNull, Way::readOnly},
    {"date beyond 9999 writes zeros", DT::btDate, 0, {0, 0, 0, 0}, I(2958466), Way::writeOnly},

    // Times: hundredths, seconds, minutes, hours.
    {"time", DT::btTime, 0, {78, 56, 34, 12}, I(45296780)},
    {"time drops milliseconds", DT::btTime, 0, {78, 56, 34, 12}, I(45296789), Way::writeOnly},
    {"time midnight reads null", DT::btTime, 0, {0, 0, 0, 0}, kNull, Way::readOnly},
    {"time midnight writes zeros", DT::btTime, 0, {0, 0, 0, 0}, I(0), Way::writeOnly},
    {"time marker", DT::btTime, 0, {99, 59, 59, 23}, kNull},
    {"time impossible", DT::btTime, 0, {0, 0, 0, 24}, kNull, Way::readOnly},
    {"time hundredths 100", DT::btTime, 0, {100, 0, 0, 1}, kNull, Way::readOnly},

    // Timestamps: 100-ns units since 1 January of year 1.
    {"timestamp", DT::btTimeStamp, 0, LE8((693593 + 45323) * kUnitsPerDay + kUnitsPerDay / 2),
     D(45323.5)},
    {"timestamp year 1", DT::btTimeStamp, 0, LE8(kUnitsPerDay / 4), D(-693592.75)},
    {"timestamp zero is null", DT::btTimeStamp, 0, Bytes(8, 0), kNull},
    {"timestamp before year 1", DT::btTimeStamp, 0, Bytes(8, 0), D(-700000.0), Way::writeOnly},

};

// googletest builds a new fixture for each test, so a conversion mode set on the converter in one
// test does not carry over into the next.
class BTRVFieldDataTest : public ::testing::Test {
 protected:
  TBTRVTextConverter converter;
};

// Writes a row's value over known bytes and compares, then puts the row's stored bytes into a
// cleared record and reads them. The read does not use the result of the write, so an error made
// the same way in both directions cannot cancel itself out.
TEST_F(BTRVFieldDataTest, ConversionTable) {
  // The field at offset 1 of a record with a guard byte on each side.
  constexpr uint8_t kGuard = 0xA5;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TBTRVField field;
    field.SetDataType(c.type);
    field.SetSize(c.size);  // fixed-size types ignore it
    field.SetOffset(1);
    field.SetDecimals(c.decimals);
    field.SetOffsetBit(c.mask);
    const Bytes& stored = c.stored;
    const size_t size = field.Size();
    // The copies below take their lengths from the row, so a row whose byte count differs from the
    // field's size must end the test here.
    ASSERT_EQ(size, stored.size());
    Bytes record(size + 2, kGuard);

    if (c.way != Way::readOnly) {
      if (c.before.empty()) {
        // 0xEE is a filler that shows up if the write leaves part of the field untouched, such as
        // the padding behind a short string.
        std::fill(record.begin() + 1, record.end() - 1, 0xEE);
      } else {
        // A bit write changes just the bits of its mask, so these rows need a known start: with 15
        // before, clearing mask 4 has to leave 11.
        std::copy(c.before.begin(), c.before.end(), record.begin() + 1);
      }
      WriteFieldValue(field, record.data(), record.size(), converter, c.value);
      EXPECT_EQ(Bytes(record.begin() + 1, record.begin() + 1 + long(stored.size())), stored);
      EXPECT_EQ(record.front(), kGuard);
      EXPECT_EQ(record.back(), kGuard);
    }
    if (c.way != Way::writeOnly) {
      std::fill(record.begin(), record.end(), 0);
      std::copy(stored.begin(), stored.end(), record.begin() + 1);
      record.back() = 0xFF;  // the byte after the field does not matter
      // Starts as a text so that a null row proves the read resets the value, and does not merely
      // return false and leave the old content.
      TFieldValue got = S("untouched");
      bool notNull = ReadFieldValue(field, record.data(), record.size(), converter, &got);
      EXPECT_EQ(notNull, !IsNull(c.value));
      EXPECT_EQ(got, c.value);
      // Without a buffer the null answer is the same.
      EXPECT_EQ(ReadFieldValue(field, record.data(), record.size(), converter, nullptr), notNull);
    }
  }
}

// Guards the table itself: a type added to the enumeration without rows for both reading and
// writing fails here by name. A row with Way::both counts for each direction.
TEST_F(BTRVFieldDataTest, EveryTypeIsCoveredBothWays) {
  std::vector<int> read(kBTRVDataTypeCount), written(kBTRVDataTypeCount);
  for (const Case& c : kCases) {
    if (c.way != Way::writeOnly) ++read[size_t(c.type)];
    if (c.way != Way::readOnly) ++written[size_t(c.type)];
  }
  for (int i = 0; i < kBTRVDataTypeCount; ++i) {
    if (IsBlobType(DT(i))) continue;  // below
    EXPECT_GT(read[size_t(i)], 0) << BTRVDataTypeName(DT(i));
    EXPECT_GT(written[size_t(i)], 0) << BTRVDataTypeName(DT(i));
  }
}

// For these kinds the null answer comes from the first 4 bytes of the field: all zero means null.
// Their content does not pass through these functions, so a read can answer true and still hand
// back a null value; callers must not infer one from the other.
TEST_F(BTRVFieldDataTest, BlobKindsAnswerOnlyNullAndWriteOnlyTheIndicator) {
  for (DT type : {DT::btBLOB, DT::btMemo, DT::btLVAR, DT::btNOTE}) {
    SCOPED_TRACE(BTRVDataTypeName(type));
    TBTRVField f;
    f.SetDataType(type);
    f.SetOffset(1);
    Bytes record(size_t(f.Size()) + 1, 0);
    TFieldValue got;
    EXPECT_FALSE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    record[1 + 4] = 7;  // beyond the first 4 bytes: still null
    EXPECT_FALSE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    // The last of the 4 bytes that count. One non-zero byte among them is enough for the answer to
    // change.
    record[1 + 3] = 7;
    EXPECT_TRUE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    EXPECT_TRUE(IsNull(got));

    // The indicator is the byte just before the field, here record[0], because the field starts at
    // offset 1.
    f.SetTrueNull(true);
    Bytes before = record;
    WriteFieldValue(f, record.data(), record.size(), converter, kNull);
    EXPECT_EQ(record[0], 1);
    // The field still holds the 7 set above, so the null answer on the next line can come only
    // from the indicator.
    EXPECT_TRUE(std::equal(record.begin() + 1, record.end(), before.begin() + 1));
    EXPECT_FALSE(ReadFieldValue(f, record.data(), record.size(), converter, nullptr));
    WriteFieldValue(f, record.data(), record.size(), converter, S("data"));
    EXPECT_EQ(record[0], 0);
    EXPECT_TRUE(ReadFieldValue(f, record.data(), record.size(), converter, nullptr));
  }
}

// Writing a value sets the indicator to 0, and writing null sets it to 1 and also fills the field
// with the null bytes of its type. Types without a marker, such as btSmallInt, gain a real null
// this way: without the indicator their zero bytes read as 0.
TEST_F(BTRVFieldDataTest, TrueNullIndicatorInFrontOfTheField) {
  struct TrueNullCase {
    DT type;
    TFieldValue value;
    Bytes nullBytes;  // the field's bytes after writing null
  };
  const TrueNullCase cases[] = {
      {DT::btSmallInt, I(-2), {0, 0}},
      {DT::btInteger, I(7), {0x01, 0, 0, 0x80}},
      {DT::btReal48, D(8.0), {0x01, 0, 0, 0, 0, 0x80}},
      {DT::btTime, I(1000), {99, 59, 59, 23}},
      {DT::btSmallBool, B(false), {0}},
  };
  for (const TrueNullCase& c : cases) {
    SCOPED_TRACE(BTRVDataTypeName(c.type));
    TBTRVField f;
    f.SetDataType(c.type);
    f.SetOffset(1);
    f.SetTrueNull(true);
    // 0xEE is neither 0 nor 1, so the indicator has the right value only if the write really set
    // it.
    Bytes record(size_t(f.Size()) + 1, 0xEE);
    WriteFieldValue(f, record.data(), record.size(), converter, c.value);
    EXPECT_EQ(record[0], 0);
    TFieldValue got;
    EXPECT_TRUE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    EXPECT_EQ(got, c.value);
    record[0] = 2;  // only 1 means null
    EXPECT_TRUE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    record[0] = 1;  // null whatever the field holds
    EXPECT_FALSE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
    EXPECT_TRUE(IsNull(got));

    WriteFieldValue(f, record.data(), record.size(), converter, kNull);
    EXPECT_EQ(record[0], 1);
    // The bytes are the same as for a null without an indicator; a time gets 23:59:59.99, for
    // instance.
    EXPECT_EQ(Bytes(record.begin() + 1, record.end()), c.nullBytes);
  }
}

// A field that does not fit, its indicator included, reads as null, and a write to it does
// nothing. There is no partial access: an integer at offset 2 of a 5-byte record needs bytes 2 to
// 5, and bytes 2 to 4 stay untouched too.
TEST_F(BTRVFieldDataTest, FieldsOutsideTheRecordAreNullAndNeverWritten) {
  struct Bad {
    const char* name;
    DT type;
    uint16_t offset;
    bool trueNull;
    size_t recordSize;
  };
  // In the last row the end is 65535 + 8 = 65543. Cut to 16 bits that would be 7, which seems to
  // fit into 16 bytes, so the bounds check has to calculate in a wider type.
  const Bad cases[] = {
      {"ends after the record", DT::btInteger, 2, false, 5},
      {"starts after the record", DT::btSmallBool, 9, false, 8},
      {"indicator before the record", DT::btInteger, 0, true, 8},
      {"string longer than the record", DT::btString, 0, false, 4},
      {"lvar tail beyond the record", DT::btLVAR, 6, false, 8},
      {"offset near the top", DT::btDouble, 65535, false, 16},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    TBTRVField f;
    f.SetDataType(c.type);
    if (c.type == DT::btString) f.SetSize(10);
    f.SetOffset(c.offset);
    f.SetTrueNull(c.trueNull);
    // The record lives in a larger buffer whose rest must stay untouched.
    Bytes buffer(c.recordSize + 64, 0x11);
    WriteFieldValue(f, buffer.data(), c.recordSize, converter, I(0x7F7F7F7F));
    WriteFieldValue(f, buffer.data(), c.recordSize, converter, kNull);
    // Compares the whole buffer, so a write into the record is noticed as well as one behind it.
    EXPECT_EQ(buffer, Bytes(c.recordSize + 64, 0x11));
    TFieldValue got = I(1);
    EXPECT_FALSE(ReadFieldValue(f, buffer.data(), c.recordSize, converter, &got));
    EXPECT_TRUE(IsNull(got));
  }
  TBTRVField f;
  f.SetDataType(DT::btInteger);
  // Without a record the size is 0, no field fits, and the null pointer must not be followed.
  EXPECT_FALSE(ReadFieldValue(f, nullptr, 0, converter, nullptr));
  WriteFieldValue(f, nullptr, 0, converter, I(1));
}

// Field lists come from forms and dictionary files: whatever they say, nothing outside the
// record is read or written.
TEST_F(BTRVFieldDataTest, RandomFieldListsStayInsideTheRecord) {
  // The fixed seed makes each run go through the same fields, so a failure can be repeated.
  std::mt19937 random(1105);
  // The hook is global and takes messages while the random fields are tried; this one ignores
  // them. The end of the test sets it back to nullptr.
  BTRVMessageHook = [](TBTRVMessageKind, const std::string&, const std::string&) {};
  const TFieldValue values[] = {kNull,
                                I(-1),
                                D(1e300),
                                D(-0.5),
                                B(true),
                                S("Grüße"),
                                TFieldValue(std::string(300, 'x')),
                                I(INT64_MIN)};
  for (int round = 0; round < 20000; ++round) {
    TBTRVField f;
    f.SetDataType(DT(random() % kBTRVDataTypeCount));
    // Sizes up to 399, offsets up to 299 and records of 0 to 299 bytes give a mix of fields that
    // fit, fields that straddle the end and fields that lie wholly behind it.
    f.SetSize(int(random() % 400));
    f.SetOffset(uint16_t(random() % 300));
    f.SetDecimals(uint8_t(random()));
    f.SetOffsetBit(uint8_t(random()));
    f.SetTrueNull(random() % 2);
    converter.SetConvertStrings(TConvertStrings(random() % 3));
    const size_t recordSize = random() % 300;
    // The 400 bytes after the record belong to the buffer but not to the record, and the functions
    // are told only recordSize. A changed 0x5A there means a write went past the end. What is
    // stored inside the record is not compared.
    Bytes buffer(recordSize + 400);
    for (size_t i = 0; i < recordSize; ++i) buffer[i] = uint8_t(random());
    std::fill(buffer.begin() + long(recordSize), buffer.end(), 0x5A);
    TFieldValue got;
    ReadFieldValue(f, buffer.data(), recordSize, converter, &got);
    WriteFieldValue(f, buffer.data(), recordSize, converter, values[random() % std::size(values)]);
    ASSERT_TRUE(std::all_of(buffer.begin() + long(recordSize), buffer.end(),
                            [](uint8_t b) { return b == 0x5A; }))
        << BTRVDataTypeName(f.DataType()) << " size " << f.Size() << " offset " << f.Offset();
  }
  BTRVMessageHook = nullptr;
}

// The text takes 7 bytes in UTF-8 but 4 in the OEM code page, and the field has 6. It fits only if
// it is converted first and cut to the field's size afterwards; the two bytes left over become
// blanks.
TEST_F(BTRVFieldDataTest, StringsPassTheTablesConversion) {
  converter.SetConvertStrings(TConvertStrings::csConvertOEM);
  TBTRVField f;
  f.SetDataType(DT::btString);
  f.SetSize(6);
  Bytes record(6, 0);
  WriteFieldValue(f, record.data(), record.size(), converter, S("Müß§"));
  EXPECT_EQ(record, (Bytes{'M', 0x81, 0xE1, 0xF5, ' ', ' '}));
  TFieldValue got;
  ASSERT_TRUE(ReadFieldValue(f, record.data(), record.size(), converter, &got));
  EXPECT_EQ(got, S("Müß§"));
}

// Every 6-byte real is a double; converting it back gives the same bytes.
TEST_F(BTRVFieldDataTest, Real48RoundTripsThroughDouble) {
  std::mt19937_64 random(48);
  // Starts at 1 because an exponent byte of 0 means zero whatever the fraction holds, so such
  // bytes would not come back unchanged.
  for (int exponent = 1; exponent <= 255; ++exponent) {
    for (int k = 0; k < 64; ++k) {
      uint64_t fraction = random() & ((uint64_t(1) << 39) - 1);
      // The first two rounds take the ends of the fraction, all bits clear and all bits set; the
      // rest are random.
      if (k == 0) fraction = 0;
      if (k == 1) fraction = (uint64_t(1) << 39) - 1;
      uint8_t b[6] = {uint8_t(exponent)};
      // The fraction has 39 bits in 5 bytes, lowest byte first, which leaves the top bit of the
      // last byte free for the sign.
      for (int i = 0; i < 5; ++i) b[1 + i] = uint8_t(fraction >> (8 * i));
      if (k % 2) b[5] |= 0x80;
      double d = Real48ToDouble(b);
      uint8_t back[6];
      DoubleToReal48(d, back);
      ASSERT_EQ(0, std::memcmp(b, back, 6)) << exponent << " " << fraction;
    }
  }
}

// The conversions work on the bits; they must agree with the arithmetic that defines the format
// (mantissa x 2^(exponent - 129 - 39), rounded to 40 bits with ties to even) over the whole range
// of doubles, the ends included.
TEST_F(BTRVFieldDataTest, Real48AgreesWithItsArithmetic) {
  auto toDouble = [](const uint8_t b[6]) {
    if (b[0] == 0) return 0.0;
    uint64_t fraction = 0;
    for (int i = 0; i < 5; ++i) fraction |= uint64_t(b[1 + i]) << (8 * i);
    fraction &= (uint64_t(1) << 39) - 1;
    const double v = std::ldexp(double((uint64_t(1) << 39) | fraction), int(b[0]) - 129 - 39);
    return (b[5] & 0x80) ? -v : v;
  };
  // Zero, negative zero and NaN all become six zero bytes here. The null marker that the table
  // expects for NaN therefore has to come from WriteFieldValue and not from this conversion.
  auto toReal48 = [](double value, uint8_t b[6]) {
    std::memset(b, 0, 6);
    if (std::isnan(value) || value == 0.0) return;
    // The largest mantissa and exponent are the preset, so infinity skips the calculation and ends
    // at the same limit as a number that is too large.
    uint64_t mantissa = (uint64_t(1) << 40) - 1;
    int exponent = 255;
    if (!std::isinf(value)) {
      int e;
      // frexp gives a fraction from 0.5 up to 1, so scaling it by 2^53 yields a whole number
      // holding all 53 bits of the double with nothing lost.
      const uint64_t m53 = uint64_t(std::ldexp(std::frexp(std::fabs(value), &e), 53));
      mantissa = m53 >> 13;
      const uint64_t rest = m53 & 0x1FFF;
      // The 13 bits shifted out decide the rounding: above 0x1000 is more than half and goes up,
      // exactly 0x1000 goes up only if the mantissa is odd.
      if (rest > 0x1000 || (rest == 0x1000 && (mantissa & 1))) ++mantissa;
      // Rounding can carry into a 41st bit. 2 - 2^-41 rounds up to 2, so the mantissa is halved, e
      // goes from 1 to 2 and the exponent byte becomes 130, hex 82.
      if (mantissa == (uint64_t(1) << 40)) {
        mantissa >>= 1;
        ++e;
      }
      exponent = e + 128;
      // Must follow the carry: a number just below 2^-128 starts with exponent 0, but if it rounds
      // up it reaches 1 and is still stored. Otherwise the bytes stay zero.
      if (exponent <= 0) return;
      if (exponent > 255) {
        mantissa = (uint64_t(1) << 40) - 1;
        exponent = 255;
      }
    }
    b[0] = uint8_t(exponent);
    for (int i = 0; i < 5; ++i) b[1 + i] = uint8_t(mantissa >> (8 * i));
    // The top bit of the mantissa is always 1 at this point and is not stored; its place is
    // cleared for the sign.
    b[5] &= 0x7F;
    if (std::signbit(value)) b[5] |= 0x80;
  };

  // Special values and the edges of the range. Of the two just below 2^-128, the factor 1 - 2^-41
  // is a tie that rounds up to the smallest number, while 1 - 2^-40 is exact and becomes zero.
  std::vector<double> values = {0.0,
                                -0.0,
                                INFINITY,
                                -INFINITY,
                                NAN,
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                std::ldexp(1, -128),
                                std::ldexp(1, -129),
                                std::ldexp(1, -128) * (1 - std::ldexp(1, -41)),
                                std::ldexp(1, -128) * (1 - std::ldexp(1, -40)),
                                std::ldexp(1, 127) * (2 - std::ldexp(1, -40)),
                                std::ldexp(1, 127) * (2 - std::ldexp(1, -41)),
                                std::ldexp(1, 128)};
  std::mt19937_64 random(4811);
  // The exponents run past both ends of the format, so underflow to zero and saturation are met as
  // well.
  for (int e = -140; e <= 140; ++e)
    for (int k = 0; k < 40; ++k) {
      double v = std::ldexp(1 + double(random() >> 11) * std::ldexp(1, -53), e);
      // Every fourth one on a tie of the 40-bit rounding or one unit of the double beside it.
      if (k % 4 == 0) {
        // Cuts v to 39 fraction bits and adds half a unit, which lands exactly between two
        // neighbouring 6-byte reals.
        const double tie =
            std::ldexp(std::ldexp(std::floor(std::ldexp(v, 39 - e)), -39) + std::ldexp(1, -40), e);
        // Of these, k = 0, 16 and 32 stay on the tie, 8 and 24 go one step below it, and the
        // others, such as 4 and 12, one step above.
        v = std::nextafter(tie, k % 8 == 0 ? 0.0 : INFINITY);
        if (k % 16 == 0) v = tie;
      }
      values.push_back(k % 2 ? -v : v);
    }
  for (double v : values) {
    uint8_t got[6], expected[6];
    DoubleToReal48(v, got);
    toReal48(v, expected);
    ASSERT_EQ(0, std::memcmp(got, expected, 6)) << std::hexfloat << v;
    // Compares bits, not numbers, so 0.0 and -0.0 count as different and no tolerance hides a
    // wrong last bit.
    ASSERT_EQ(std::bit_cast<uint64_t>(Real48ToDouble(got)),
              std::bit_cast<uint64_t>(toDouble(expected)))
        << std::hexfloat << v;
  }
}

TEST_F(BTRVFieldDataTest, TimestampsCountFromYearOne) {
  EXPECT_EQ(DateTimeToBTRVTimeStamp(0.0), 693593 * kUnitsPerDay);
  // The first moment of year 1 is 0 units, the same bytes that a timestamp field reads as null.
  EXPECT_EQ(DateTimeToBTRVTimeStamp(-693593.0), 0);
  EXPECT_EQ(BTRVTimeStampToDateTime(693593 * kUnitsPerDay + kUnitsPerDay / 4), 0.25);
  // Sub-millisecond units fall to the millisecond below.
  EXPECT_EQ(DateTimeToBTRVTimeStamp(BTRVTimeStampToDateTime(693593 * kUnitsPerDay + 19999)),
            693593 * kUnitsPerDay + 10000);
  // The last millisecond of 9999 is the upper end.
  EXPECT_EQ(DateTimeToBTRVTimeStamp(1e9), DateTimeToBTRVTimeStamp(2958466.0));
  // 2958466 is the day after 31.12.9999, so the limit is its midnight less 10,000 units, which is
  // one millisecond.
  EXPECT_EQ(DateTimeToBTRVTimeStamp(2958466.0), (693593 + 2958466) * kUnitsPerDay - 10000);
}

}  // namespace
