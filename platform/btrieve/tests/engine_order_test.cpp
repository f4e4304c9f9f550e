// Key order end to end: values of every key type go in shuffled and must come back, on Get
// First/Next and Get Last/Previous, in the order of what they mean, sorted here without the
// engine's key encoding. Equal keys come back in insertion order, a unique key refuses an equal
// value with 5, and null keys stay out of the index while Step still sees their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

// F4 and F8 copy the host's own bytes into the segment, so the records hold little-endian floats
// only when the host is little-endian.
static_assert(std::endian::native == std::endian::little, "values are built in memory");

using Raw = std::string;  // a segment's bytes as the record holds them
using Compare = std::function<int(const Raw&, const Raw&)>;  // by meaning: <0, 0, >0

template <class T>
int Three(const T& a, const T& b) {
  // Only < is used, so values that are neither less nor greater count as equal. That makes -0.0
  // and 0.0 the same key, which the float rows depend on. A NaN would tie with everything and
  // break the sort, so the rows hold none.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// --- values -----------------------------------------------------------------------------

Raw Int(int len, int64_t v) {
  Raw r(len, '\0');
  // The cast to unsigned keeps the two's complement pattern, and the low byte goes first: Int(2,
  // -256) gives 00 FF and Int(2, 256) gives 00 01. At most 8 bytes can be built, since a larger
  // len would shift by 64 bits or more.
  for (int i = 0; i < len; ++i) r[i] = static_cast<char>(static_cast<uint64_t>(v) >> (8 * i));
  return r;
}
Raw F4(float v) {
  Raw r(4, '\0');
  std::memcpy(r.data(), &v, 4);
  return r;
}
Raw F8(double v) {
  Raw r(8, '\0');
  std::memcpy(r.data(), &v, 8);
  return r;
}
Raw Date(int day, int month, int year) {
  // Day, month, then the year low byte first, so the least significant part leads and a plain byte
  // comparison would give the wrong order. 2000 is 0x07D0 and 2256 is 0x08D0: their years differ
  // only in the last byte of the field.
  return Raw{static_cast<char>(day), static_cast<char>(month)} + LE16(static_cast<uint16_t>(year));
}
Raw Time(int hours, int minutes, int seconds, int hundredths) {
  // The smallest unit comes first and the hours last, the reverse of the order in which ByTime
  // compares them.
  return Raw{static_cast<char>(hundredths), static_cast<char>(seconds), static_cast<char>(minutes),
             static_cast<char>(hours)};
}
// Packed decimal of `len` bytes: 2 * len - 1 digits, then the sign nibble.
Raw Dec(int len, const std::string& digits, uint8_t sign) {
  // Pads with leading zeros to 2 * len - 1 digits. `digits` must not be longer than that, because
  // the subtraction is unsigned and would wrap to a huge length.
  std::string nibbles(2 * len - 1 - digits.size(), '0');
  nibbles += digits;
  Raw r(len, '\0');
  for (int i = 0; i < 2 * len; ++i) {
    const uint8_t n = i < 2 * len - 1 ? static_cast<uint8_t>(nibbles[i] - '0') : sign;
    // Even positions fill the high nibble and odd ones the low nibble, so the sign lands in the
    // low half of the last byte. Dec(3, "123", 0xD) pads to 00123 and gives 00 12 3D.
    r[i / 2] = static_cast<char>(static_cast<uint8_t>(r[i / 2]) | (i % 2 ? n : n << 4));
  }
  return r;
}
Raw Str(int len, const std::string& text, char pad = ' ') {
  Raw r = text;
  // The pad is part of the value, since ByText compares the whole field: Str(6, "ab", '\0') is a
  // different key from Str(6, "ab") and sorts before it. Text longer than len is cut.
  r.resize(len, pad);
  return r;
}
// Counted string; bytes past the count are left-overs that must not count.
Raw LStr(int len, const std::string& text, const std::string& leftover = "") {
  // The count covers `text` alone, so LStr(8, "ab", "xyz") is 02 a b x y z 00 00 and equals
  // LStr(8, "ab") in meaning though not in bytes. `text` must fit in len - 1 bytes, or the final
  // resize cuts it while the count still claims it.
  Raw r(1, static_cast<char>(text.size()));
  r += text + leftover;
  r.resize(len, '\0');
  return r;
}
// Zero-terminated string; bytes past the terminator must not count.
Raw ZStr(int len, const std::string& text, const std::string& leftover = "") {
  Raw r = text;
  // A text that fills the field gets no terminator: ZStr(8, "abcdefgh") is eight letters and
  // nothing else, and its end is then the end of the segment.
  if (static_cast<int>(r.size()) < len) r += '\0' + leftover;
  r.resize(len, '\0');
  return r;
}

// --- meanings ---------------------------------------------------------------------------

int64_t SignedOf(const Raw& r) {
  uint64_t v = 0;
  // Runs from the last byte to the first, because the last one is the most significant.
  for (size_t i = r.size(); i > 0; --i) v = (v << 8) | static_cast<uint8_t>(r[i - 1]);
  // Extends the sign of short integers: 00 FF reads as 0xFF00, bit 15 is set, and filling the
  // upper 48 bits gives -256. Eight-byte values skip this, as they are already complete and a
  // shift by 64 would be undefined.
  if (r.size() < 8 && (v >> (8 * r.size() - 1)) & 1) v |= ~uint64_t{0} << (8 * r.size());
  return static_cast<int64_t>(v);
}
uint64_t UnsignedOf(const Raw& r) {
  uint64_t v = 0;
  for (size_t i = r.size(); i > 0; --i) v = (v << 8) | static_cast<uint8_t>(r[i - 1]);
  return v;
}
double FloatOf(const Raw& r) {
  // A segment that is not 4 bytes long is read as a double, so it must hold 8. Widening a float to
  // double is exact, so the order of 4-byte values, tiny ones such as 1e-40f included, is
  // unchanged.
  if (r.size() == 4) {
    float f;
    std::memcpy(&f, r.data(), 4);
    return f;
  }
  double d;
  std::memcpy(&d, r.data(), 8);
  return d;
}
int64_t DecimalOf(const Raw& r) {
  int64_t v = 0;
  // Stops one nibble short of the end, which leaves out the sign.
  for (size_t i = 0; i + 1 < 2 * r.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(r[i / 2]);
    v = v * 10 + (i % 2 ? b & 0x0F : b >> 4);
  }
  // Only sign nibble D makes the value negative. So 123 with F and 123 with C are equal keys, and
  // zero with D equals zero with F because -0 is 0 here; a unique key must refuse the second of
  // each pair.
  return (static_cast<uint8_t>(r.back()) & 0x0F) == 0xD ? -v : v;
}

using ByteMap = uint8_t (*)(uint8_t);
uint8_t Same(uint8_t b) {
  return b;
}
uint8_t Upper(uint8_t b) {
  // Folding goes to upper case, which decides where the characters between 'Z' and 'a' sort. '_'
  // is 0x5F, after 'A' (0x41) but before 'a' (0x61), so "aab" comes before "a_b"; folding to lower
  // case would reverse them.
  return b >= 'a' && b <= 'z' ? static_cast<uint8_t>(b - 32) : b;
}
// The test's collating sequence: letters without case, and a-umlaut (both cases) right after 'a'.
uint8_t GermanRank(uint8_t b) {
  if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b - 'A' + 'a');
  if (b == 0xC4) b = 0xE4;
  // Bytes up to 'a' keep their value. Rank 0x62 goes to the umlaut, and the bytes from 'b' to 0xE3
  // move up by one to make room: 'b' becomes 0x63 and 0xE3 becomes 0xE4. Bytes above 0xE4 stay
  // put, so no two bytes share a rank except the pairs folded together above.
  if (b <= 'a') return b;
  if (b == 0xE4) return 'a' + 1;
  return b < 0xE4 ? static_cast<uint8_t>(b + 1) : b;
}
std::string AcsForGerman() {
  std::array<uint8_t, 256> table;
  // The engine's table and the ByText, ByLText and ByZText comparisons of the ACS rows both come
  // from GermanRank, so a change there moves the stored order and the expected one together.
  for (int b = 0; b < 256; ++b) table[b] = GermanRank(static_cast<uint8_t>(b));
  return AcsBlock("GERMAN", table);
}

std::string Mapped(std::string_view s, ByteMap map) {
  std::string out;
  for (char c : s) out += static_cast<char>(map(static_cast<uint8_t>(c)));
  return out;
}
// Text comparison as unsigned bytes, shorter first on a common prefix.
int TextCompare(std::string_view a, std::string_view b, ByteMap map) {
  const std::string x = Mapped(a, map), y = Mapped(b, map);
  // memcmp compares unsigned bytes, so 0xE4 sorts after the ASCII letters even where char is
  // signed. Only the common length is compared; "ab" and "abc" tie there and the sizes 2 and 3
  // then decide.
  const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
  return c != 0 ? (c < 0 ? -1 : 1) : Three(x.size(), y.size());
}
std::string_view LContent(const Raw& r) {
  // The count is read as unsigned and limited to the bytes behind it, so a count too large for the
  // field cannot run past its end. The result points into r and must not outlive it.
  return std::string_view(r).substr(1, std::min<size_t>(static_cast<uint8_t>(r[0]), r.size() - 1));
}
std::string_view ZContent(const Raw& r) {
  // c_str() ends with a zero of its own, so strlen also stops for a field without a terminator:
  // "abcdefgh" in 8 bytes gives all 8. Like LContent, this is a view into r.
  return std::string_view(r.data(), std::min(r.size(), std::strlen(r.c_str())));
}

Compare BySigned() {
  return [](const Raw& a, const Raw& b) { return Three(SignedOf(a), SignedOf(b)); };
}
Compare ByUnsigned() {
  return [](const Raw& a, const Raw& b) { return Three(UnsignedOf(a), UnsignedOf(b)); };
}
Compare ByFloat() {
  return [](const Raw& a, const Raw& b) { return Three(FloatOf(a), FloatOf(b)); };
}
Compare ByDate() {
  return [](const Raw& a, const Raw& b) {
    auto v = [](const Raw& r) {
      // Tuples compare from the first member on, so year leads, then month, then day: 31 January
      // 1999 comes before 1 January 2000 although its day is larger.
      return std::make_tuple(LoadLE16(r.data() + 2), static_cast<uint8_t>(r[1]),
                             static_cast<uint8_t>(r[0]));
    };
    return Three(v(a), v(b));
  };
}
Compare ByTime() {
  return [](const Raw& a, const Raw& b) {
    auto v = [](const Raw& r) {
      return std::make_tuple(static_cast<uint8_t>(r[3]), static_cast<uint8_t>(r[2]),
                             static_cast<uint8_t>(r[1]), static_cast<uint8_t>(r[0]));
    };
    return Three(v(a), v(b));
  };
}
Compare ByDecimal() {
  return [](const Raw& a, const Raw& b) { return Three(DecimalOf(a), DecimalOf(b)); };
}
Compare ByText(ByteMap map) {
  return [map](const Raw& a, const Raw& b) { return TextCompare(a, b, map); };
}
Compare ByLText(ByteMap map) {
  return [map](const Raw& a, const Raw& b) { return TextCompare(LContent(a), LContent(b), map); };
}
Compare ByZText(ByteMap map) {
  return [map](const Raw& a, const Raw& b) { return TextCompare(ZContent(a), ZContent(b), map); };
}

// --- cases ------------------------------------------------------------------------------

struct SegmentCase {
  uint8_t type;  // extended type (ignored without keyflag::kExtendedType)
  uint16_t length;
  uint16_t flags;  // type-related flags: extended, binary, case-insensitive, ACS, descending
  // Orders the values ascending even for a descending segment; KeyCompare does the reversal, so a
  // comparison that reversed by itself would cancel it out.
  Compare compare;
  // The byte that a null segment is filled with. It matters only if the key has a null flag.
  uint8_t nullValue = 0;
};

// One file to create and walk. The index of an entry in `values` is the id stored in its record,
// and each entry must have as many parts as there are segments.
struct KeyCase {
  std::string name;
  std::vector<SegmentCase> segments;
  std::vector<std::vector<Raw>> values;  // one raw value per segment
  uint16_t keyFlags = 0;                 // duplicates, null-all, null-any
  bool withAcs = false;
};

constexpr uint16_t kExt = keyflag::kExtendedType;

struct TypeRow {
  const char* name;
  SegmentCase segment;
  std::vector<Raw> values;
  // Set for autoincrement, for which Cases then builds no variant with duplicates.
  bool uniqueOnly = false;
};

// One row per key type; the values include bytes that order differently from their meaning
// (little-endian numbers, signs, -0 and +0, left-overs after a string's end, sign nibbles).
std::vector<TypeRow> TypeRows() {
  const double inf = std::numeric_limits<double>::infinity();
  const float finf = std::numeric_limits<float>::infinity();
  const std::string ae = "\xE4", AE = "\xC4";
  // Repeats are intended, whether byte for byte ("apple" twice) or in meaning only ("ab" with
  // different left-overs). They test insertion order on duplicate keys and status 5 on unique
  // ones. The comparison decides how a value is read: Int(8, -1) is just below zero for currency
  // but the largest timestamp, since that row uses ByUnsigned.
  std::vector<TypeRow> rows = {
      {"string",
       {keytype::kString, 6, kExt, ByText(Same)},
       {Str(6, "apple"), Str(6, "Apple"), Str(6, "banana"), Str(6, ""), Str(6, "apple"),
        Str(6, "zeta"), Str(6, ae + "pfel"), Str(6, "a"), Str(6, "ab"), Str(6, "ab", '\0'),
        Str(6, "\x01x")}},
      {"string case-insensitive",
       {keytype::kString, 6, kExt | keyflag::kCaseInsensitive, ByText(Upper)},
       {Str(6, "apple"), Str(6, "APPLE"), Str(6, "Apple"), Str(6, "apply"), Str(6, "a_b"),
        Str(6, "aab"), Str(6, "AAB"), Str(6, "Zeta"), Str(6, "zeta"), Str(6, "[x")}},
      {"string ACS",
       {keytype::kString, 6, kExt | keyflag::kAcs, ByText(GermanRank)},
       {Str(6, "apfel"), Str(6, ae + "pfel"), Str(6, "Apfel"), Str(6, AE + "rger"), Str(6, "azur"),
        Str(6, "bach"), Str(6, "Bach"), Str(6, "ab"), Str(6, ae), Str(6, "a")}},
      {"lstring",
       {keytype::kLString, 8, kExt, ByLText(Same)},
       {LStr(8, "ab"), LStr(8, "ab", "xyz"), LStr(8, "abc"), LStr(8, ""), LStr(8, "b"),
        LStr(8, std::string("ab\0", 3)), LStr(8, "Ab"), LStr(8, "abcdefg"), LStr(8, "", "zz")}},
      {"lstring case-insensitive",
       {keytype::kLString, 8, kExt | keyflag::kCaseInsensitive, ByLText(Upper)},
       {LStr(8, "ab"), LStr(8, "AB", "q"), LStr(8, "aBc"), LStr(8, "a_"), LStr(8, "aa"),
        LStr(8, "B"), LStr(8, "")}},
      {"lstring ACS",
       {keytype::kLString, 8, kExt | keyflag::kAcs, ByLText(GermanRank)},
       {LStr(8, "apfel"), LStr(8, ae + "pfel", "zz"), LStr(8, "Apfel"), LStr(8, AE), LStr(8, "b"),
        LStr(8, "az"), LStr(8, "a")}},
      {"zstring",
       {keytype::kZString, 8, kExt, ByZText(Same)},
       {ZStr(8, "ab"), ZStr(8, "ab", "xyz"), ZStr(8, "abc"), ZStr(8, ""), ZStr(8, "b"),
        ZStr(8, "abcdefg"), ZStr(8, "abcdefgh"), ZStr(8, "ABC"), ZStr(8, "", "q")}},
      {"zstring case-insensitive",
       {keytype::kZString, 8, kExt | keyflag::kCaseInsensitive, ByZText(Upper)},
       {ZStr(8, "ab"), ZStr(8, "AB", "q"), ZStr(8, "aBc"), ZStr(8, "a_"), ZStr(8, "aa"),
        ZStr(8, "B"), ZStr(8, "")}},
      {"zstring ACS",
       {keytype::kZString, 8, kExt | keyflag::kAcs, ByZText(GermanRank)},
       {ZStr(8, "apfel"), ZStr(8, ae + "pfel", "zz"), ZStr(8, "Apfel"), ZStr(8, AE), ZStr(8, "b"),
        ZStr(8, "az"), ZStr(8, "a")}},
      {"integer 1",
       {keytype::kInteger, 1, kExt, BySigned()},
       {Int(1, -128), Int(1, -1), Int(1, 0), Int(1, 1), Int(1, 127), Int(1, 5), Int(1, 5),
        Int(1, -5)}},
      {"integer 2",
       {keytype::kInteger, 2, kExt, BySigned()},
       {Int(2, -32768), Int(2, -256), Int(2, -1), Int(2, 0), Int(2, 1), Int(2, 255), Int(2, 256),
        Int(2, 32767), Int(2, 256)}},
      {"integer 4",
       {keytype::kInteger, 4, kExt, BySigned()},
       {Int(4, INT32_MIN), Int(4, -65536), Int(4, -1), Int(4, 0), Int(4, 1), Int(4, 65535),
        Int(4, 65536), Int(4, INT32_MAX), Int(4, 1)}},
      {"integer 8",
       {keytype::kInteger, 8, kExt, BySigned()},
       {Int(8, INT64_MIN), Int(8, -(int64_t{1} << 40)), Int(8, -1), Int(8, 0), Int(8, 1),
        Int(8, int64_t{1} << 32), Int(8, int64_t{1} << 40), Int(8, INT64_MAX), Int(8, -1)}},
      {"float 4",
       {keytype::kFloat, 4, kExt, ByFloat()},
       {F4(-finf), F4(-1e30f), F4(-2.5f), F4(-1.0f), F4(-0.0f), F4(0.0f), F4(1e-40f), F4(1.0f),
        F4(2.5f), F4(1e30f), F4(finf), F4(1.0f)}},
      {"float 8",
       {keytype::kFloat, 8, kExt, ByFloat()},
       {F8(-inf), F8(-1e300), F8(-2.5), F8(-1.0), F8(-0.0), F8(0.0), F8(1e-310), F8(1.0), F8(2.5),
        F8(1e300), F8(inf), F8(-2.5)}},
      {"date",
       {keytype::kDate, 4, kExt, ByDate()},
       {Date(1, 1, 1900), Date(31, 12, 1999), Date(1, 1, 2000), Date(2, 1, 2000), Date(1, 2, 2000),
        Date(31, 1, 2000), Date(15, 6, 2024), Date(28, 2, 2024), Date(1, 1, 2000),
        Date(31, 1, 1999), Date(1, 1, 2256)}},
      {"time",
       {keytype::kTime, 4, kExt, ByTime()},
       {Time(0, 0, 0, 0), Time(23, 59, 59, 99), Time(12, 0, 0, 0), Time(11, 59, 59, 99),
        Time(12, 0, 0, 1), Time(0, 0, 1, 0), Time(0, 1, 0, 0), Time(12, 0, 0, 0)}},
      {"decimal",
       {keytype::kDecimal, 3, kExt, ByDecimal()},
       {Dec(3, "12345", 0xF), Dec(3, "12345", 0xD), Dec(3, "123", 0xF), Dec(3, "123", 0xC),
        Dec(3, "123", 0xD), Dec(3, "0", 0xF), Dec(3, "0", 0xD), Dec(3, "1", 0xF), Dec(3, "1", 0xD),
        Dec(3, "99999", 0xF), Dec(3, "99999", 0xD), Dec(3, "10", 0xF)}},
      {"logical",
       {keytype::kLogical, 1, kExt, ByUnsigned()},
       {Int(1, 0), Int(1, 1), Int(1, 0), Int(1, 1)}},
      {"unsigned binary 2",
       {keytype::kUnsignedBinary, 2, kExt, ByUnsigned()},
       {Int(2, 0), Int(2, 1), Int(2, 255), Int(2, 256), Int(2, 0xFFFF), Int(2, 0x8000),
        Int(2, 0x7FFF), Int(2, 256)}},
      {"unsigned binary 4",
       {keytype::kUnsignedBinary, 4, kExt, ByUnsigned()},
       {Int(4, 0), Int(4, 0xFF), Int(4, 0x100), Int(4, 0x10000), Int(4, 0x7FFFFFFF),
        Int(4, 0x80000000), Int(4, 0xFFFFFFFF), Int(4, 0x100)}},
      {"autoincrement",
       {keytype::kAutoIncrement, 4, kExt, BySigned()},
       {Int(4, 1), Int(4, 2), Int(4, 255), Int(4, 256), Int(4, 65536), Int(4, 1000000), Int(4, 7),
        Int(4, 256)},
       true},
      {"bit",
       {keytype::kBit, 1, kExt, ByUnsigned()},
       {Int(1, 0), Int(1, 1), Int(1, 0x80), Int(1, 0xFF), Int(1, 0x7F), Int(1, 1)}},
      {"currency",
       {keytype::kCurrency, 8, kExt, BySigned()},
       {Int(8, -50000), Int(8, -1), Int(8, 0), Int(8, 1), Int(8, 10000), Int(8, int64_t{1} << 40),
        Int(8, INT64_MIN), Int(8, INT64_MAX), Int(8, 0)}},
      {"timestamp",
       {keytype::kTimestamp, 8, kExt, ByUnsigned()},
       {Int(8, 0), Int(8, 1), Int(8, int64_t{1} << 32), Int(8, int64_t{1} << 56), Int(8, -1),
        Int(8, INT64_MIN), Int(8, 255), Int(8, 256), Int(8, 1)}},
      {"binary flag without extended type",
       {0, 4, keyflag::kBinary, ByUnsigned()},
       {Int(4, 0), Int(4, 0xFF), Int(4, 0x100), Int(4, 0x10000), Int(4, 0x80000000),
        Int(4, 0xFFFFFFFF), Int(4, 0x100)}},
  };
  return rows;
}

std::vector<KeyCase> Cases() {
  std::vector<KeyCase> cases;
  // Each row becomes four cases, ascending and descending, each with and without duplicates; a
  // uniqueOnly row gives two.
  for (const TypeRow& row : TypeRows()) {
    for (bool descending : {false, true}) {
      for (bool duplicates : {true, false}) {
        if (duplicates && row.uniqueOnly) continue;
        KeyCase k;
        k.name = std::string(row.name) + (descending ? " descending" : " ascending") +
                 (duplicates ? " duplicates" : " unique");
        // A copy, so that the descending flag set below does not leak into the other variants of
        // the row.
        SegmentCase s = row.segment;
        if (descending) s.flags |= keyflag::kDescending;
        k.segments = {s};
        for (const Raw& v : row.values) k.values.push_back({v});
        k.keyFlags = duplicates ? keyflag::kDuplicates : 0;
        k.withAcs = (s.flags & keyflag::kAcs) != 0;
        cases.push_back(std::move(k));
      }
    }
  }
  // Two segments, ascending text then descending number: the segments order one after another.
  const SegmentCase text{keytype::kString, 4, kExt, ByText(Same), ' '};
  const SegmentCase number{keytype::kInteger, 2, kExt, BySigned(), 0};
  // The pairs ("", 0) and ("b", 0) each appear twice. The first is null under both null flags. The
  // second is null only under null-any, so a unique null-all key refuses its repeat while a unique
  // null-any key takes both.
  const std::vector<std::vector<Raw>> pairs = {
      {Str(4, ""), Int(2, 0)},   {Str(4, ""), Int(2, 5)},     {Str(4, "ab"), Int(2, 0)},
      {Str(4, "ab"), Int(2, 5)}, {Str(4, ""), Int(2, 0)},     {Str(4, "ab"), Int(2, -1)},
      {Str(4, "b"), Int(2, 0)},  {Str(4, "ab"), Int(2, 256)}, {Str(4, "a"), Int(2, 0)},
      {Str(4, "b"), Int(2, 0)}};
  // With the number descending, the "ab" pairs must come back as 256, 5, 0, -1, still between "a"
  // and "b".
  SegmentCase down = number;
  down.flags |= keyflag::kDescending;
  for (uint16_t dup : {uint16_t{keyflag::kDuplicates}, uint16_t{0}}) {
    const std::string suffix = dup ? " duplicates" : " unique";
    cases.push_back({"two segments asc/desc" + suffix, {text, down}, pairs, dup});
    // Blank text and zero number are the null values.
    cases.push_back({"null-all two segments" + suffix,
                     {text, number},
                     pairs,
                     uint16_t(dup | keyflag::kNullAll)});
    // One null segment is enough here, so seven of the ten pairs stay out of the index and only
    // "ab" with 5, -1 and 256 is walked.
    cases.push_back({"null-any two segments" + suffix,
                     {text, number},
                     pairs,
                     uint16_t(dup | keyflag::kNullAny)});
    // ZStr(6, "", "x") is an empty string but not a null one, as its second byte is not zero. It
    // must be indexed, ahead of "a", while the two all-zero values are left out.
    cases.push_back(
        {"null-all zstring" + suffix,
         {{keytype::kZString, 6, kExt, ByZText(Same), 0}},
         {{ZStr(6, "")}, {ZStr(6, "a")}, {ZStr(6, "", "x")}, {ZStr(6, "")}, {ZStr(6, "a")}},
         uint16_t(dup | keyflag::kNullAll)});
  }
  return cases;
}

// --- the walk ---------------------------------------------------------------------------

struct Layout {
  std::vector<uint16_t> positions;  // of the segments; the record id sits at 1..4
  uint16_t recordLength = 4;
};

// Places the segments back to back after the 4-byte id. Positions count from 1, so a 4-byte text
// and a 2-byte number start at 5 and 9 in a record of 10 bytes. RunCase builds records as id plus
// RawKey, which fits only as long as there are no gaps.
Layout LayoutOf(const KeyCase& k) {
  Layout l;
  for (const SegmentCase& s : k.segments) {
    l.positions.push_back(static_cast<uint16_t>(l.recordLength + 1));
    l.recordLength = static_cast<uint16_t>(l.recordLength + s.length);
  }
  return l;
}

bool IsNull(const KeyCase& k, const std::vector<Raw>& v) {
  // Without a null flag nothing is null, so zeros and blanks are ordinary keys that are indexed
  // and can clash.
  if (!(k.keyFlags & (keyflag::kNullAll | keyflag::kNullAny))) return false;
  bool all = true, any = false;
  for (size_t i = 0; i < v.size(); ++i) {
    // Null is judged on the raw bytes of the whole segment, not on its meaning, so left-overs
    // after a string's end make it non-null.
    const bool null = std::all_of(v[i].begin(), v[i].end(), [&](char c) {
      return static_cast<uint8_t>(c) == k.segments[i].nullValue;
    });
    all = all && null;
    any = any || null;
  }
  return (k.keyFlags & keyflag::kNullAny) ? any : all;
}

int KeyCompare(const KeyCase& k, const std::vector<Raw>& a, const std::vector<Raw>& b) {
  for (size_t i = 0; i < a.size(); ++i) {
    const SegmentCase& s = k.segments[i];
    int c = s.compare(a[i], b[i]);
    // Reversal is per segment, before the tie check, so that ascending and descending parts can be
    // mixed in one key. A later segment counts only when all earlier ones are equal.
    if (s.flags & keyflag::kDescending) c = -c;
    if (c != 0) return c;
  }
  return 0;
}

// The segments in key order without separators. This is both what follows the id in the record and
// what the key buffer is expected to hold.
std::string RawKey(const std::vector<Raw>& v) {
  std::string key;
  for (const Raw& r : v) key += r;
  return key;
}

void RunCase(const KeyCase& k) {
  TempDir dir;
  const std::string path = dir.File("ORDER.DAT");
  const Layout layout = LayoutOf(k);
  std::vector<Seg> segs;
  for (size_t i = 0; i < k.segments.size(); ++i) {
    const SegmentCase& s = k.segments[i];
    // Duplicate and null flags belong to the key as a whole but are repeated on each of its
    // segments.
    uint16_t flags = static_cast<uint16_t>(s.flags | k.keyFlags);
    // Set on each segment except the last, to say that the key goes on with the next one.
    if (i + 1 < k.segments.size()) flags |= keyflag::kSegmented;
    segs.push_back({layout.positions[i], s.length, flags, s.type, s.nullValue, 0, 0});
  }
  std::vector<std::string> acs;
  if (k.withAcs) acs.push_back(AcsForGerman());
  Client c;
  // A failed ASSERT leaves only RunCase, so the test still goes on to the next case.
  ASSERT_EQ(c.Create(path, CreateBuffer(layout.recordLength, 1, segs, 0, 1024, acs)), 0);
  ASSERT_EQ(c.Open(path), 0);

  // Insert in a shuffled order, predicting each status from the values' meaning.
  std::vector<uint32_t> order(k.values.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // The fixed seed makes a failure repeatable with the same standard library. Which of several
  // equal values goes in first depends on this order.
  std::shuffle(order.begin(), order.end(), std::mt19937(1234));
  std::vector<uint32_t> accepted;  // value indexes, in insertion order
  const bool unique = !(k.keyFlags & keyflag::kDuplicates);
  for (uint32_t id : order) {
    const std::vector<Raw>& v = k.values[id];
    // Only accepted values are compared, since a refused one is not in the file. Null values never
    // clash in either direction, so a unique key can take several of them.
    const bool clash =
        unique && !IsNull(k, v) &&
        std::any_of(accepted.begin(), accepted.end(), [&](uint32_t other) {
          return !IsNull(k, k.values[other]) && KeyCompare(k, v, k.values[other]) == 0;
        });
    EXPECT_EQ(c.Insert(LE32(id) + RawKey(v)), clash ? 5 : 0) << "value #" << id;
    // Follows the prediction, not the status the engine returned, so the walks below are checked
    // against the intended contents.
    if (!clash) accepted.push_back(id);
  }

  std::vector<uint32_t> expected;
  for (uint32_t id : accepted)
    if (!IsNull(k, k.values[id])) expected.push_back(id);
  // The sort must be stable: `accepted` is in insertion order, and equal keys have to keep it to
  // match what the engine returns.
  std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
    return KeyCompare(k, k.values[a], k.values[b]) < 0;
  });

  auto walk = [&](uint16_t first, uint16_t next) {
    std::vector<uint32_t> seen;
    int16_t st = c.Get(first, 0);
    // The size limit ends the walk after one record too many if the engine never reports the end.
    // The status is then still 0 and the check for 9 fails, instead of the test hanging.
    for (; st == 0 && seen.size() <= k.values.size(); st = c.Get(next, 0)) {
      const uint32_t id = LoadLE32(c.data().data());
      seen.push_back(id);
      // An id that was never inserted must not be used as an index; the comparison with `expected`
      // still reports it.
      if (id < k.values.size()) {
        // Compares raw bytes, so the key buffer must hold this record's own form of the value,
        // with its case and left-overs, and not just an equal one. Only the key's length is
        // compared.
        EXPECT_EQ(c.key().substr(0, RawKey(k.values[id]).size()), RawKey(k.values[id]))
            << "key buffer of value #" << id;
      }
    }
    EXPECT_EQ(st, 9);
    return seen;
  };
  EXPECT_EQ(walk(op::kGetFirst, op::kGetNext), expected) << "Get First/Next";
  // An exact reversal, so going backwards equal keys come back with the latest insertion first.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(walk(op::kGetLast, op::kGetPrevious), expected) << "Get Last/Previous";

  // Step order is not checked, only that each accepted record turns up exactly once, those with
  // null keys included. A multiset is used so that a record returned twice is noticed.
  std::multiset<uint32_t> stepped;
  int16_t st = c.Get(op::kStepFirst, 0);
  for (; st == 0 && stepped.size() <= k.values.size(); st = c.Get(op::kStepNext, 0))
    stepped.insert(LoadLE32(c.data().data()));
  EXPECT_EQ(st, 9);
  EXPECT_EQ(stepped, std::multiset<uint32_t>(accepted.begin(), accepted.end())) << "Step";
  // The count is of records and not of index entries, so null-key records are part of it and
  // refused inserts are not.
  EXPECT_EQ(c.Count(), accepted.size());
}

ENGINE_ON_BOTH_STORES(EngineOrder);

TEST_P(EngineOrder, EveryKeyTypeWalksInTheOrderOfItsValues) {
  for (const KeyCase& k : Cases()) {
    // All cases run inside one test, so this name is what tells in a failure message which key was
    // being walked.
    SCOPED_TRACE(k.name);
    RunCase(k);
  }
}

}  // namespace
}  // namespace btrieve::testing
