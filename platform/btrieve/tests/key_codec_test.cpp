#include "key_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "btrieve_api.h"

namespace btrieve {
namespace {

static_assert(std::endian::native == std::endian::little, "the float values are built in memory");

using Raw = std::string;  // a segment's raw bytes, exactly as in a record
using Compare = std::function<int(const Raw&, const Raw&)>;

SegmentSpec Seg(uint8_t type, uint16_t length, uint16_t flags = 0, uint16_t position = 1) {
  SegmentSpec s;
  s.type = type;
  s.length = length;
  s.flags = flags;
  s.position = position;
  return s;
}

const uint8_t* Bytes(const Raw& r) {
  return reinterpret_cast<const uint8_t*>(r.data());
}

std::string Hex(const std::string& s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string h;
  for (unsigned char c : s) {
    h.push_back(kDigits[c >> 4]);
    h.push_back(kDigits[c & 15]);
  }
  return h;
}

template <class T>
int Cmp3(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int Sign(int v) {
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::mt19937& Rng() {
  static std::mt19937 rng(20240611);
  return rng;
}

// ---- collations the string segments are checked against ----

// A German-style table: letters without case, umlauts with their base letter, digits after the
// letters.
Acs GermanAcs() {
  Acs acs;
  for (int b = 0; b < 256; ++b) acs.table[b] = static_cast<uint8_t>(b);
  for (int b = 'a'; b <= 'z'; ++b) acs.table[b] = static_cast<uint8_t>(b - 'a' + 'A');
  acs.table[0x84] = acs.table[0x8E] = 'A';  // ä Ä
  acs.table[0x94] = acs.table[0x99] = 'O';  // ö Ö
  acs.table[0x81] = acs.table[0x9A] = 'U';  // ü Ü
  for (int b = '0'; b <= '9'; ++b) acs.table[b] = static_cast<uint8_t>(0xC0 + b - '0');
  return acs;
}

// Reverses every byte except zero and keeps case apart, so it shows whether the ACS wins over the
// case-insensitive flag.
Acs ReverseAcs() {
  Acs acs;
  acs.table[0] = 0;
  for (int b = 1; b < 256; ++b) acs.table[b] = static_cast<uint8_t>(256 - b);
  return acs;
}

const FileSpec& TestFile() {
  static const FileSpec file = [] {
    FileSpec f;
    f.acs = {GermanAcs(), ReverseAcs()};
    return f;
  }();
  return file;
}

using ByteMapFn = std::function<uint8_t(uint8_t)>;

uint8_t AsciiUpper(uint8_t b) {
  return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - 32) : b;
}

// ---- the meaning of each type, written from its definition ----

uint64_t LoadUnsigned(const Raw& r) {
  uint64_t v = 0;
  for (size_t i = 0; i < r.size() && i < 8; ++i)
    v |= uint64_t{static_cast<uint8_t>(r[i])} << (8 * i);
  return v;
}

int64_t LoadSigned(const Raw& r) {
  uint64_t u = LoadUnsigned(r);
  const size_t bits = 8 * r.size();
  if (bits < 64 && ((u >> (bits - 1)) & 1)) u |= ~uint64_t{0} << bits;
  return static_cast<int64_t>(u);
}

Raw PackLE(uint64_t v, size_t len) {
  Raw r(len, '\0');
  for (size_t i = 0; i < len && i < 8; ++i) r[i] = static_cast<char>(v >> (8 * i));
  return r;
}

Raw RandomBytes(size_t len) {
  Raw r(len, '\0');
  for (auto& c : r) c = static_cast<char>(Rng()() & 0xFF);
  return r;
}

struct OrderCase {
  std::string name;
  SegmentSpec segment;
  std::vector<Raw> values;
  Compare compare;
};

OrderCase SignedCase(const std::string& name, uint8_t type, uint16_t len) {
  const int bits = 8 * len;
  const int64_t min = len == 8 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
  const int64_t max =
      len == 8 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (bits - 1)) - 1;
  std::vector<int64_t> numbers = {min,   min + 1, -65536,  -65535, -256, -255, -129, -128, -127,
                                  -2,    -1,      0,       1,      2,    127,  128,  255,  256,
                                  65535, 65536,   max - 1, max,    0,    -1,   max};
  std::uniform_int_distribution<int64_t> any(min, max);
  for (int i = 0; i < 30; ++i) numbers.push_back(any(Rng()));
  OrderCase c{name, Seg(type, len), {}, [](const Raw& a, const Raw& b) {
                return Cmp3(LoadSigned(a), LoadSigned(b));
              }};
  for (int64_t n : numbers)
    if (n >= min && n <= max) c.values.push_back(PackLE(static_cast<uint64_t>(n), len));
  return c;
}

// An unsigned little-endian number of any length: the highest byte weighs most.
int CompareUnsignedLE(const Raw& a, const Raw& b) {
  if (a.size() <= 8) return Cmp3(LoadUnsigned(a), LoadUnsigned(b));
  for (size_t i = a.size(); i > 0; --i) {
    const int d = Cmp3(static_cast<uint8_t>(a[i - 1]), static_cast<uint8_t>(b[i - 1]));
    if (d != 0) return d;
  }
  return 0;
}

OrderCase UnsignedCase(const std::string& name, uint8_t type, uint16_t len) {
  OrderCase c{name, Seg(type, len), {}, CompareUnsignedLE};
  c.values.push_back(Raw(len, '\0'));
  c.values.push_back(Raw(len, '\xFF'));
  c.values.push_back(PackLE(1, len));
  for (size_t i = 0; i < len; ++i) {
    // A low byte full and the next byte at one: the order a byte-wise compare gets wrong.
    Raw low(len, '\0');
    low[i] = '\xFF';
    c.values.push_back(low);
    Raw high(len, '\0');
    high[i] = '\x01';
    c.values.push_back(high);
    Raw top(len, '\0');
    top[i] = '\x80';
    c.values.push_back(top);
  }
  for (int i = 0; i < 30; ++i) c.values.push_back(RandomBytes(len));
  c.values.push_back(c.values[5]);
  return c;
}

template <class F>
OrderCase FloatCase(const std::string& name) {
  using Lim = std::numeric_limits<F>;
  std::vector<F> numbers = {-Lim::infinity(),
                            -Lim::max(),
                            F(-1e10),
                            F(-1.5),
                            F(-1),
                            -Lim::min(),
                            -Lim::denorm_min(),
                            F(-0.0),
                            F(0.0),
                            Lim::denorm_min(),
                            Lim::min(),
                            F(1),
                            F(1.5),
                            F(1e10),
                            Lim::max(),
                            Lim::infinity(),
                            Lim::quiet_NaN(),
                            -Lim::quiet_NaN(),
                            F(2),
                            F(-2),
                            F(0.0)};
  std::uniform_real_distribution<double> any(-1e6, 1e6);
  for (int i = 0; i < 30; ++i) numbers.push_back(static_cast<F>(any(Rng())));
  auto load = [](const Raw& r) {
    F f;
    std::memcpy(&f, r.data(), sizeof f);
    return f;
  };
  // Every NaN after every number and equal to the others; -0 equals +0.
  OrderCase c{name, Seg(keytype::kFloat, sizeof(F)), {}, [load](const Raw& a, const Raw& b) {
                const F x = load(a), y = load(b);
                if (std::isnan(x) || std::isnan(y)) return Cmp3(std::isnan(x), std::isnan(y));
                return Cmp3(x, y);
              }};
  for (F f : numbers) {
    Raw r(sizeof f, '\0');
    std::memcpy(r.data(), &f, sizeof f);
    c.values.push_back(r);
  }
  return c;
}

OrderCase DateCase() {
  // day, month, year
  std::vector<std::tuple<int, int, int>> dates = {
      {0, 0, 0},     {1, 1, 1},    {1, 1, 1900},  {31, 12, 1999}, {1, 1, 2000},
      {29, 2, 2000}, {1, 3, 2000}, {15, 6, 2024}, {16, 6, 2024},  {15, 7, 2024},
      {1, 1, 2025},  {31, 1, 255}, {1, 2, 256},   {31, 12, 9999}, {15, 6, 2024}};
  std::uniform_int_distribution<int> day(1, 31), month(1, 12), year(1, 65535);
  for (int i = 0; i < 30; ++i) dates.emplace_back(day(Rng()), month(Rng()), year(Rng()));
  OrderCase c{"Date", Seg(keytype::kDate, 4), {}, [](const Raw& a, const Raw& b) {
                auto ymd = [](const Raw& r) {
                  const auto* p = Bytes(r);
                  return std::make_tuple(p[2] | (p[3] << 8), p[1], p[0]);
                };
                return Cmp3(ymd(a), ymd(b));
              }};
  for (auto [d, m, y] : dates) {
    c.values.push_back(Raw{static_cast<char>(d), static_cast<char>(m), static_cast<char>(y & 0xFF),
                           static_cast<char>(y >> 8)});
  }
  return c;
}

OrderCase TimeCase() {
  // hour, minute, second, hundredths
  std::vector<std::tuple<int, int, int, int>> times = {
      {0, 0, 0, 0}, {0, 0, 0, 1},     {0, 0, 0, 99},  {0, 0, 1, 0},     {0, 1, 0, 0},
      {1, 0, 0, 0}, {12, 30, 59, 99}, {12, 31, 0, 0}, {23, 59, 59, 99}, {12, 30, 59, 99}};
  std::uniform_int_distribution<int> h(0, 23), ms(0, 59), hs(0, 99);
  for (int i = 0; i < 30; ++i) times.emplace_back(h(Rng()), ms(Rng()), ms(Rng()), hs(Rng()));
  OrderCase c{"Time", Seg(keytype::kTime, 4), {}, [](const Raw& a, const Raw& b) {
                auto hmsh = [](const Raw& r) {
                  const auto* p = Bytes(r);
                  return std::make_tuple(p[3], p[2], p[1], p[0]);
                };
                return Cmp3(hmsh(a), hmsh(b));
              }};
  for (auto [hour, minute, second, hundredths] : times) {
    c.values.push_back(Raw{static_cast<char>(hundredths), static_cast<char>(second),
                           static_cast<char>(minute), static_cast<char>(hour)});
  }
  return c;
}

// Packs a digit string and a sign nibble; digits.size() must be 2 * len - 1.
Raw PackDecimal(const std::string& digits, uint8_t sign) {
  std::vector<uint8_t> nibbles;
  for (char d : digits) nibbles.push_back(static_cast<uint8_t>(d - '0'));
  nibbles.push_back(sign);
  Raw r;
  for (size_t i = 0; i < nibbles.size(); i += 2)
    r.push_back(static_cast<char>((nibbles[i] << 4) | nibbles[i + 1]));
  return r;
}

__int128 DecimalValue(const Raw& r) {
  __int128 v = 0;
  for (size_t i = 0; i + 1 < 2 * r.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(r[i / 2]);
    v = v * 10 + ((i % 2 == 0) ? (b >> 4) : (b & 15));
  }
  const uint8_t sign = static_cast<uint8_t>(r.back()) & 15;
  return (sign == 0xD || sign == 0xB) ? -v : v;
}

OrderCase DecimalCase(const std::string& name, uint8_t type, uint16_t len) {
  const size_t digits = 2u * len - 1;
  OrderCase c{name, Seg(type, len), {}, [](const Raw& a, const Raw& b) {
                return Cmp3(DecimalValue(a), DecimalValue(b));
              }};
  const std::string zero(digits, '0'), nines(digits, '9');
  std::string one = zero, ten = zero;
  one.back() = '1';
  if (digits > 1) ten[digits - 2] = '1';
  for (uint8_t sign : {0xC, 0xD, 0xF, 0xB, 0xA, 0xE}) {
    for (const auto& d : {zero, nines, one, ten}) c.values.push_back(PackDecimal(d, sign));
  }
  const uint8_t signs[] = {0xC, 0xF, 0xA, 0xE, 0xD, 0xB};
  for (int i = 0; i < 40; ++i) {
    // Random magnitudes: a random count of significant digits behind leading zeros.
    const size_t significant = Rng()() % (digits + 1);
    std::string d(digits - significant, '0');
    for (size_t k = 0; k < significant; ++k) d.push_back(static_cast<char>('0' + Rng()() % 10));
    c.values.push_back(PackDecimal(d, signs[Rng()() % 6]));
  }
  return c;
}

// String-family segments: the content the type defines, each byte through the collation, then
// compared as unsigned bytes with the shorter first on a common prefix.
std::vector<uint8_t> Content(uint8_t type, const Raw& r) {
  std::string content;
  if (type == keytype::kLString) {
    const size_t count = std::min<size_t>(static_cast<uint8_t>(r[0]), r.size() - 1);
    content = r.substr(1, count);
  } else if (type == keytype::kZString) {
    content = r.substr(0, r.find('\0'));
  } else {
    content = r;
  }
  return std::vector<uint8_t>(content.begin(), content.end());
}

Raw RandomText(size_t len) {
  static const char kAlphabet[] = {'\0', 'a', 'b', 'A',    'B',    'z',    'Z',    '0',
                                   '9',  ' ', '_', '\x84', '\x8E', '\x94', '\xFF', '\x01'};
  Raw r(len, '\0');
  for (auto& ch : r) ch = kAlphabet[Rng()() % sizeof kAlphabet];
  return r;
}

std::vector<Raw> StringValues(uint8_t type, uint16_t len) {
  const std::vector<std::string> words = {"",
                                          "a",
                                          "A",
                                          "ab",
                                          std::string("ab\0", 3),
                                          "abc",
                                          "ABC",
                                          "aBc",
                                          "abd",
                                          "b",
                                          "_",
                                          "Z",
                                          "z",
                                          "\x84"
                                          "b",
                                          "Ab",
                                          "\xFF",
                                          "0",
                                          "9",
                                          std::string(len, 'x'),
                                          "ab "};
  std::vector<Raw> values;
  for (const auto& w : words) {
    for (int garbage = 0; garbage < 2; ++garbage) {
      Raw r = RandomText(len);
      if (type == keytype::kLString) {
        const size_t n = std::min<size_t>(w.size(), len - 1u);
        r[0] = static_cast<char>(n);
        r.replace(1, n, w.substr(0, n));
      } else if (type == keytype::kZString) {
        if (w.find('\0') != std::string::npos) continue;
        const size_t n = std::min<size_t>(w.size(), len);
        r.replace(0, n, w.substr(0, n));
        if (n < len) r[n] = '\0';
      } else {
        r = w.substr(0, len);
        r.resize(len, garbage ? ' ' : '\0');
      }
      values.push_back(r);
    }
  }
  if (type == keytype::kLString) {
    // Counts beyond the segment are clamped to it.
    for (uint8_t count : {uint8_t(len - 1), uint8_t(len), uint8_t(200), uint8_t(255)}) {
      Raw r = RandomText(len);
      r[0] = static_cast<char>(count);
      values.push_back(r);
    }
  }
  for (int i = 0; i < 40; ++i) {
    Raw r = RandomText(len);
    if (type == keytype::kLString) r[0] = static_cast<char>(Rng()() % (len + 2));
    values.push_back(r);
  }
  return values;
}

void AddStringCases(std::vector<OrderCase>* cases) {
  struct Type {
    const char* name;
    uint8_t type;
  };
  const Type types[] = {{"String", keytype::kString},   {"LString", keytype::kLString},
                        {"ZString", keytype::kZString}, {"Note", keytype::kNote},
                        {"LVar", keytype::kLVar},       {"Blob", keytype::kBlob}};
  const FileSpec& file = TestFile();
  struct Collation {
    const char* name;
    uint16_t flags;
    uint8_t acs;
    ByteMapFn map;
  };
  const Collation collations[] = {
      {"Plain", 0, 0, [](uint8_t b) { return b; }},
      {"CaseInsensitive", keyflag::kCaseInsensitive, 0, AsciiUpper},
      {"Acs", keyflag::kAcs, 0, [&file](uint8_t b) { return file.acs[0].table[b]; }},
      {"NamedAcsWinsOverCase", keyflag::kNamedAcs | keyflag::kCaseInsensitive, 1,
       [&file](uint8_t b) { return file.acs[1].table[b]; }},
      {"AcsOutOfRange", keyflag::kAcs | keyflag::kCaseInsensitive, 7, AsciiUpper},
  };
  constexpr uint16_t kLen = 8;
  for (const auto& t : types) {
    const std::vector<Raw> values = StringValues(t.type, kLen);
    for (const auto& col : collations) {
      SegmentSpec s = Seg(t.type, kLen, col.flags);
      s.acsNumber = col.acs;
      const uint8_t type = t.type;
      const ByteMapFn map = col.map;
      cases->push_back(
          {std::string(t.name) + "_" + col.name, s, values,
           [type, map](const Raw& a, const Raw& b) {
             std::vector<uint8_t> x = Content(type, a), y = Content(type, b);
             std::transform(x.begin(), x.end(), x.begin(), map);
             std::transform(y.begin(), y.end(), y.begin(), map);
             if (x == y) return 0;
             return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()) ? -1 : 1;
           }});
    }
  }
}

// The 6-byte real's value, computed from its definition (exponent 0 is zero).
double Real48Value(const Raw& r) {
  const auto* b = reinterpret_cast<const uint8_t*>(r.data());
  if (b[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | b[i];
  fraction &= (uint64_t{1} << 39) - 1;
  const double v = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -39), b[0] - 129);
  return (b[5] & 0x80) ? -v : v;
}

Raw PackReal48(uint8_t exponent, uint64_t fraction, bool negative) {
  Raw r(6, '\0');
  for (int i = 1; i <= 5; ++i) r[i] = static_cast<char>(fraction >> (8 * (i - 1)));
  r[0] = static_cast<char>(exponent);
  if (negative) r[5] = static_cast<char>(r[5] | 0x80);
  return r;
}

OrderCase Real48Case() {
  OrderCase c{"Real48", Seg(keytype::kReal48, 6), {}, [](const Raw& a, const Raw& b) {
                return Cmp3(Real48Value(a), Real48Value(b));
              }};
  const uint64_t top = (uint64_t{1} << 39) - 1;
  for (bool negative : {false, true}) {
    for (uint8_t e : {0, 1, 2, 128, 129, 130, 132, 254, 255})
      for (uint64_t f : {uint64_t{0}, uint64_t{1}, top / 2, top})
        c.values.push_back(PackReal48(e, f, negative));
  }
  c.values.push_back(Raw("\x84\x00\x00\x00\x00\x00", 6));  // 8.0
  for (int i = 0; i < 40; ++i)
    c.values.push_back(PackReal48(static_cast<uint8_t>(Rng()()), Rng()() & top, Rng()() & 1));
  return c;
}

std::vector<OrderCase> AllOrderCases() {
  std::vector<OrderCase> cases;
  for (uint16_t len : {1, 2, 4, 8})
    cases.push_back(SignedCase("Integer" + std::to_string(len), keytype::kInteger, len));
  for (uint16_t len : {2, 4, 8})
    cases.push_back(
        SignedCase("AutoIncrement" + std::to_string(len), keytype::kAutoIncrement, len));
  cases.push_back(SignedCase("Currency", keytype::kCurrency, 8));
  for (uint16_t len : {1, 2, 3, 4, 8, 16})
    cases.push_back(UnsignedCase("Unsigned" + std::to_string(len), keytype::kUnsignedBinary, len));
  cases.push_back(UnsignedCase("Bit1", keytype::kBit, 1));
  cases.push_back(UnsignedCase("Bit3", keytype::kBit, 3));
  cases.push_back(UnsignedCase("Logical1", keytype::kLogical, 1));
  cases.push_back(UnsignedCase("Logical2", keytype::kLogical, 2));
  cases.push_back(UnsignedCase("Timestamp", keytype::kTimestamp, 8));
  cases.push_back(FloatCase<float>("Float4"));
  cases.push_back(FloatCase<double>("Float8"));
  cases.push_back(DateCase());
  cases.push_back(TimeCase());
  for (uint16_t len : {1, 4, 9, 16})
    cases.push_back(DecimalCase("Decimal" + std::to_string(len), keytype::kDecimal, len));
  cases.push_back(DecimalCase("Money8", keytype::kMoney, 8));
  cases.push_back(Real48Case());
  AddStringCases(&cases);
  cases.push_back({"NullIndicator", Seg(keytype::kNullIndicator, 1), {}, CompareUnsignedLE});
  for (int b = 0; b < 256; b += 17) cases.back().values.push_back(Raw(1, static_cast<char>(b)));
  return cases;
}

struct OrderParam {
  OrderCase c;
  bool descending;
};

std::vector<OrderParam> AllOrderParams() {
  std::vector<OrderParam> params;
  for (const auto& c : AllOrderCases()) {
    params.push_back({c, false});
    params.push_back({c, true});
  }
  return params;
}

void PrintTo(const OrderParam& p, std::ostream* os) {
  *os << p.c.name << (p.descending ? " descending" : " ascending");
}

class KeyCodecOrderTest : public ::testing::TestWithParam<OrderParam> {};

// Byte order of the encodings must agree with the type's meaning for every pair of values, with
// equal encodings exactly where the meaning says equal; descending turns the order around.
TEST_P(KeyCodecOrderTest, ByteOrderFollowsTypeOrder) {
  const OrderCase& c = GetParam().c;
  SegmentSpec segment = c.segment;
  if (GetParam().descending) segment.flags |= keyflag::kDescending;
  ASSERT_EQ(CheckSegmentType(segment), 0);

  std::vector<std::string> encoded;
  for (const Raw& v : c.values) {
    ASSERT_EQ(v.size(), segment.length);
    std::string e;
    EncodeSegment(segment, TestFile(), Bytes(v), &e);
    ASSERT_EQ(e.size(), segment.length) << Hex(v);
    encoded.push_back(e);
  }

  const int dir = GetParam().descending ? -1 : 1;
  int failures = 0;
  for (size_t i = 0; i < c.values.size() && failures < 5; ++i) {
    for (size_t j = 0; j < c.values.size() && failures < 5; ++j) {
      const int want = dir * Sign(c.compare(c.values[i], c.values[j]));
      const int got = Sign(encoded[i].compare(encoded[j]));
      if (want != got) {
        ++failures;
        ADD_FAILURE() << Hex(c.values[i]) << " vs " << Hex(c.values[j]) << ": meaning " << want
                      << ", bytes " << got << " (" << Hex(encoded[i]) << " vs " << Hex(encoded[j])
                      << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(KeyCodec, KeyCodecOrderTest, ::testing::ValuesIn(AllOrderParams()),
                         [](const ::testing::TestParamInfo<OrderParam>& info) {
                           return info.param.c.name + (info.param.descending ? "_Desc" : "_Asc");
                         });

// ---- whole keys ----

// A record with a 2-byte integer at 3 and a 4-byte case-insensitive string at 5; the key takes
// the string first and the integer descending.
class KeyCodecKeyTest : public ::testing::Test {
 protected:
  KeyCodecKeyTest() {
    key_.segments.push_back(
        Seg(keytype::kString, 4, keyflag::kCaseInsensitive | keyflag::kSegmented, 5));
    key_.segments.push_back(Seg(keytype::kInteger, 2, keyflag::kDescending, 3));
  }
  static std::string Record(const std::string& text, int16_t number) {
    std::string r = "##" + PackLE(static_cast<uint16_t>(number), 2) + text + "!!";
    return r;
  }
  KeySpec key_;
  FileSpec file_;
};

TEST_F(KeyCodecKeyTest, SegmentsCompareOneAfterAnother) {
  const std::vector<std::string> texts = {"abcd", "ABCD", "abce", "abc ", "Abcd", "b   "};
  const std::vector<int16_t> numbers = {-32768, -1, 0, 1, 255, 256, 32767};
  struct Row {
    std::string text;
    int16_t number;
    std::string encoded;
  };
  std::vector<Row> rows;
  for (const auto& t : texts) {
    for (int16_t n : numbers) {
      std::string raw;
      ASSERT_TRUE(ExtractKey(key_, Record(t, n), &raw));
      ASSERT_EQ(raw, t + PackLE(static_cast<uint16_t>(n), 2));
      rows.push_back({t, n, EncodeKey(key_, file_, Bytes(raw))});
      ASSERT_EQ(rows.back().encoded.size(), 6u);
    }
  }
  auto meaning = [](const Row& a, const Row& b) {
    std::string x = a.text, y = b.text;
    for (auto& ch : x) ch = static_cast<char>(AsciiUpper(static_cast<uint8_t>(ch)));
    for (auto& ch : y) ch = static_cast<char>(AsciiUpper(static_cast<uint8_t>(ch)));
    if (int d = Sign(x.compare(y)); d != 0) return d;
    return -Cmp3(a.number, b.number);
  };
  for (const auto& a : rows) {
    for (const auto& b : rows) {
      EXPECT_EQ(Sign(a.encoded.compare(b.encoded)), meaning(a, b))
          << a.text << "/" << a.number << " vs " << b.text << "/" << b.number;
    }
  }
}

TEST_F(KeyCodecKeyTest, ExtractNeedsEverySegmentInsideTheRecord) {
  struct Case {
    const char* name;
    std::vector<SegmentSpec> segments;
    size_t recordLength;
    bool ok;
  };
  const Case cases[] = {
      {"exact fit at the end", {Seg(keytype::kString, 2, 0, 9)}, 10, true},
      {"one byte past the end", {Seg(keytype::kString, 2, 0, 10)}, 10, false},
      {"whole record", {Seg(keytype::kString, 10, 0, 1)}, 10, true},
      {"position zero", {Seg(keytype::kString, 1, 0, 0)}, 10, false},
      {"empty record", {Seg(keytype::kString, 1, 0, 1)}, 0, false},
      {"second segment outside",
       {Seg(keytype::kString, 2, keyflag::kSegmented, 1), Seg(keytype::kString, 4, 0, 8)},
       10,
       false},
      {"far position", {Seg(keytype::kString, 255, 0, 65535)}, 10, false},
  };
  const std::string record = "0123456789";
  for (const auto& c : cases) {
    KeySpec key;
    key.segments = c.segments;
    std::string raw;
    EXPECT_EQ(ExtractKey(key, std::string_view(record).substr(0, c.recordLength), &raw), c.ok)
        << c.name;
    if (c.ok) {
      EXPECT_EQ(raw, record.substr(c.segments[0].position - 1u, c.segments[0].length)) << c.name;
    }
  }
}

TEST(KeyCodecNullTest, NullAllAndNullAny) {
  // A 3-byte string whose null value is blank, and a 2-byte integer whose null value is zero.
  const std::string bothNull = std::string("   ") + std::string(2, '\0');
  const std::string textNull = std::string("   ") + std::string("\x01\x00", 2);
  const std::string numberNull = std::string("ab ") + std::string(2, '\0');
  const std::string partly = std::string("  x") + std::string("\x00\x01", 2);
  const std::string none = "abc\x01\x02";
  struct Case {
    uint16_t flags;
    const std::string& raw;
    bool null;
  };
  const Case cases[] = {
      {0, bothNull, false},
      {keyflag::kNullAll, bothNull, true},
      {keyflag::kNullAll, textNull, false},
      {keyflag::kNullAll, partly, false},
      {keyflag::kNullAll, none, false},
      {keyflag::kNullAny, bothNull, true},
      {keyflag::kNullAny, textNull, true},
      {keyflag::kNullAny, numberNull, true},
      {keyflag::kNullAny, partly, false},
      {keyflag::kNullAny, none, false},
  };
  for (const auto& c : cases) {
    KeySpec key;
    key.segments.push_back(Seg(keytype::kString, 3, c.flags | keyflag::kSegmented, 1));
    key.segments.back().nullValue = ' ';
    key.segments.push_back(Seg(keytype::kInteger, 2, 0, 4));
    EXPECT_EQ(IsNullKey(key, Bytes(c.raw)), c.null) << "flags " << c.flags << " raw " << Hex(c.raw);
  }
}

TEST(KeyCodecCheckTypeTest, AcceptsTheLengthsEachTypeAllows) {
  struct Case {
    uint8_t type;
    uint16_t length;
    bool ok;
  };
  const Case cases[] = {
      {keytype::kInteger, 1, true},
      {keytype::kInteger, 2, true},
      {keytype::kInteger, 4, true},
      {keytype::kInteger, 8, true},
      {keytype::kInteger, 3, false},
      {keytype::kInteger, 16, false},
      {keytype::kInteger, 0, false},
      {keytype::kAutoIncrement, 1, false},
      {keytype::kAutoIncrement, 2, true},
      {keytype::kAutoIncrement, 8, true},
      {keytype::kFloat, 4, true},
      {keytype::kFloat, 8, true},
      {keytype::kFloat, 2, false},
      {keytype::kFloat, 10, false},
      {keytype::kDate, 4, true},
      {keytype::kDate, 3, false},
      {keytype::kTime, 4, true},
      {keytype::kTime, 8, false},
      {keytype::kLogical, 1, true},
      {keytype::kLogical, 2, true},
      {keytype::kLogical, 4, false},
      {keytype::kCurrency, 8, true},
      {keytype::kCurrency, 4, false},
      {keytype::kTimestamp, 8, true},
      {keytype::kTimestamp, 4, false},
      {keytype::kDecimal, 1, true},
      {keytype::kDecimal, 32, true},
      {keytype::kDecimal, 33, false},
      {keytype::kDecimal, 0, false},
      {keytype::kMoney, 32, true},
      {keytype::kReal48, 6, true},
      {keytype::kReal48, 8, false},
      {keytype::kMoney, 33, false},
      {keytype::kString, 1, true},
      {keytype::kString, 255, true},
      {keytype::kString, 0, false},
      {keytype::kString, 256, false},
      {keytype::kLString, 255, true},
      {keytype::kZString, 1, true},
      {keytype::kNote, 100, true},
      {keytype::kLVar, 100, true},
      {keytype::kBlob, 100, true},
      {keytype::kUnsignedBinary, 3, true},
      {keytype::kUnsignedBinary, 255, true},
      {keytype::kUnsignedBinary, 0, false},
      {keytype::kUnsignedBinary, 256, false},
      {keytype::kBit, 1, true},
      {keytype::kBit, 255, true},
      {keytype::kNullIndicator, 1, true},
      {keytype::kNullIndicator, 0, false},
      {8, 4, false},
      {9, 4, false},
      {17, 4, false},
      {18, 4, false},
      {22, 4, false},
      {254, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckSegmentType(Seg(c.type, c.length)), c.ok ? 0 : status::kInvalidKeyLength)
        << "type " << int(c.type) << " length " << c.length;
  }
}

// Random specs and random bytes, including types and lengths Create refuses and decimals with
// nibbles above 9: no crash, a fixed width, the same bytes every time, and descending is the
// exact inverse.
TEST(KeyCodecFuzzTest, AnyBytesAnySpec) {
  std::mt19937 rng(7);
  FileSpec file;
  for (int t = 0; t < 2; ++t) {
    Acs acs;
    for (auto& b : acs.table) b = static_cast<uint8_t>(rng());
    file.acs.push_back(acs);
  }
  const uint8_t types[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  11, 12,
                           13, 14, 15, 16, 17, 19, 20, 21, 22, 200, 254, 255};
  for (int iter = 0; iter < 20000; ++iter) {
    KeySpec key;
    const int segments = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < segments; ++s) {
      SegmentSpec seg;
      seg.type = (rng() % 8 == 0) ? static_cast<uint8_t>(rng()) : types[rng() % std::size(types)];
      seg.length = static_cast<uint16_t>((rng() % 10 == 0) ? rng() % 300 : rng() % 40);
      seg.flags = static_cast<uint16_t>(rng());
      seg.acsNumber = static_cast<uint8_t>(rng() % 4);
      seg.nullValue = static_cast<uint8_t>(rng());
      seg.position = static_cast<uint16_t>(rng() % 64);
      key.segments.push_back(seg);
    }
    std::string raw(static_cast<size_t>(key.Length()), '\0');
    for (auto& ch : raw) ch = static_cast<char>(rng());

    const std::string encoded = EncodeKey(key, file, Bytes(raw));
    ASSERT_EQ(encoded.size(), raw.size());
    ASSERT_EQ(EncodeKey(key, file, Bytes(raw)), encoded);
    (void)IsNullKey(key, Bytes(raw));

    const SegmentSpec& first = key.segments[0];
    SegmentSpec flipped = first;
    flipped.flags ^= keyflag::kDescending;
    std::string a, b;
    EncodeSegment(first, file, Bytes(raw), &a);
    EncodeSegment(flipped, file, Bytes(raw), &b);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(static_cast<char>(~a[i]), b[i]);

    const std::string record = RandomBytes(rng() % 80);
    std::string extracted;
    bool fits = true;
    for (const auto& seg : key.segments)
      fits = fits && seg.position >= 1 && seg.position - 1u + seg.length <= record.size();
    ASSERT_EQ(ExtractKey(key, record, &extracted), fits);
    if (fits) {
      ASSERT_EQ(extracted.size(), raw.size());
    }
  }
}

}  // namespace
}  // namespace btrieve
