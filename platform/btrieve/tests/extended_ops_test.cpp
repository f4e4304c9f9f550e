/*
 * Tests the parsing of extended requests, the record filter and the answer builder, with requests
 * written byte by byte. A RequestDef goes through Build to bytes, Parse turns them into an
 * ExtendedRequest, RecordMatches applies its terms to a record, and ExtendedAnswer packs the
 * extracted fields. The random filter test evaluates the same RequestDef a second time with its
 * own code, starting from the definition and not from the parsed request, so that an error in
 * either the parser or the matcher shows up as a disagreement. The parser leaves acsTable null, so
 * the random tests attach a table between parsing and matching.
 */
#include "extended_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"

namespace btrieve {
namespace {

// ---- building requests byte by byte ----

struct TermDef {
  uint8_t type = keytype::kString;
  uint16_t length = 0;
  uint16_t offset = 0;
  uint8_t comparison = 1;  // with its flag bits
  // Joins this term to the next one: 1 is AND, 2 is OR, and 0 is valid just on the last term.
  uint8_t connector = 0;
  std::string value;  // written as given, whatever `length` says
};

// The defaults give a request that parses as soon as its terms are valid: one record to return and
// one field of 4 bytes at offset 0. A test therefore sets just what it is about.
struct RequestDef {
  std::string marker = "EG";
  uint16_t maxReject = 0;
  std::vector<TermDef> terms;
  // When false, Build stops after the terms, so that a term cut short cannot borrow its missing
  // bytes from the extractor.
  bool withExtractor = true;
  uint16_t records = 1;
  std::vector<ExtractField> fields = {{4, 0}};
  std::optional<uint16_t> termCount;   // else terms.size()
  std::optional<uint16_t> fieldCount;  // else fields.size()
  std::string tail;                    // bytes after the request, counted in the total
};

// Low byte first whatever the host's byte order: 256 is written as 00 01.
void Put16(std::string* s, uint16_t v) {
  s->push_back(static_cast<char>(v & 0xFF));
  s->push_back(static_cast<char>(v >> 8));
}

std::string Le16(uint16_t v) {
  std::string s;
  Put16(&s, v);
  return s;
}

// Negative numbers are passed as their two's complement, so -5 becomes FB FF FF FF.
std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  StoreLE32(s.data(), v);
  return s;
}

// The request's bytes with the total length set to all of them.
std::string Build(const RequestDef& d) {
  std::string s;
  // Holds the place of the total length, which is known once everything else has been appended.
  Put16(&s, 0);
  s += d.marker;
  Put16(&s, d.maxReject);
  // A count given explicitly replaces the real one, which lets a test announce more terms than it
  // writes.
  Put16(&s, d.termCount.value_or(static_cast<uint16_t>(d.terms.size())));
  // Each term takes 7 fixed bytes and then its value. Nothing here compares the value's size with
  // the length field, so the two can be made to disagree.
  for (const auto& t : d.terms) {
    s.push_back(static_cast<char>(t.type));
    Put16(&s, t.length);
    Put16(&s, t.offset);
    s.push_back(static_cast<char>(t.comparison));
    s.push_back(static_cast<char>(t.connector));
    s += t.value;
  }
  if (d.withExtractor) {
    Put16(&s, d.records);
    Put16(&s, d.fieldCount.value_or(static_cast<uint16_t>(d.fields.size())));
    for (const auto& f : d.fields) {
      Put16(&s, f.length);
      Put16(&s, f.offset);
    }
  }
  s += d.tail;
  // Counts the two length bytes and the tail as well. WellFormed gives 8 for the header, 11 + 10 +
  // 9 for the terms and 4 + 8 for the extractor, 50 in all.
  StoreLE16(s.data(), static_cast<uint16_t>(s.size()));
  return s;
}

// Parses from a heap buffer of exactly the request's size, so that a read past it is caught by
// the address sanitizer.
int16_t Parse(const std::string& bytes, ExtendedRequest* out) {
  // An empty string yields size 0 and a data pointer that may be null, so the parser has to look
  // at the size before it reads.
  std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
  return ParseExtendedRequest(buffer.data(), static_cast<uint32_t>(buffer.size()), out);
}

// The starting point of the accept and refuse tables. It has one term of each shape: a plain
// value, a string with both string flags, and a comparison with another field, whose value is that
// field's 2-byte offset instead of 4 bytes of date. The connectors run AND, OR, 0, so a term that
// replaces another must keep the connector of its place.
RequestDef WellFormed() {
  RequestDef d;
  d.marker = "UC";
  d.maxReject = 7;
  d.terms = {
      {keytype::kInteger, 4, 0, 1, 1, Le32(static_cast<uint32_t>(-5))},
      {keytype::kString, 3, 4, 2 + 32 + 128, 2, "abc"},
      {keytype::kDate, 4, 8, 5 + 64, 0, Le16(20)},
  };
  d.records = 10;
  d.fields = {{4, 0}, {3, 4}};
  return d;
}

// The flag bits must be gone from the comparison code after parsing: 2 + 32 + 128 has to come out
// as code 2 with acs and caseInsensitive set, and 5 + 64 as code 5 with againstField set.
TEST(ExtendedOpsParse, ReadsEveryPartOfAWellFormedRequest) {
  ExtendedRequest r;
  ASSERT_EQ(Parse(Build(WellFormed()), &r), status::kSuccess);
  EXPECT_TRUE(r.startWithCurrent);
  EXPECT_EQ(r.maxReject, 7);
  ASSERT_EQ(r.terms.size(), 3u);

  const FilterTerm& a = r.terms[0];
  EXPECT_EQ(a.type, keytype::kInteger);
  EXPECT_EQ(a.length, 4);
  EXPECT_EQ(a.offset, 0);
  EXPECT_EQ(a.comparison, 1);
  EXPECT_FALSE(a.acs);
  EXPECT_FALSE(a.caseInsensitive);
  EXPECT_FALSE(a.againstField);
  EXPECT_EQ(a.connector, 1);
  EXPECT_EQ(a.value, Le32(static_cast<uint32_t>(-5)));
  // The request carries just the flag; the table itself has to be supplied by the caller before
  // matching.
  EXPECT_EQ(a.acsTable, nullptr);

  const FilterTerm& b = r.terms[1];
  EXPECT_EQ(b.type, keytype::kString);
  EXPECT_EQ(b.length, 3);
  EXPECT_EQ(b.offset, 4);
  EXPECT_EQ(b.comparison, 2);
  EXPECT_TRUE(b.acs);
  EXPECT_TRUE(b.caseInsensitive);
  EXPECT_FALSE(b.againstField);
  EXPECT_EQ(b.connector, 2);
  EXPECT_EQ(b.value, "abc");

  const FilterTerm& c = r.terms[2];
  EXPECT_EQ(c.type, keytype::kDate);
  EXPECT_EQ(c.comparison, 5);
  EXPECT_TRUE(c.againstField);
  // The two value bytes of a field term end up here, and the value stays empty.
  EXPECT_EQ(c.otherOffset, 20);
  EXPECT_TRUE(c.value.empty());
  EXPECT_EQ(c.connector, 0);

  EXPECT_EQ(r.recordsToReturn, 10);
  ASSERT_EQ(r.fields.size(), 2u);
  EXPECT_EQ(r.fields[0].length, 4);
  EXPECT_EQ(r.fields[0].offset, 0);
  EXPECT_EQ(r.fields[1].length, 3);
  EXPECT_EQ(r.fields[1].offset, 4);
}

TEST(ExtendedOpsParse, AcceptsTheEdgesOfTheFormat) {
  struct Case {
    const char* name;
    std::function<void(RequestDef&)> edit;
  };
  // Each edit changes one thing in the well-formed request. Terms are replaced whole, in the order
  // type, length, offset, comparison, connector, value, and keep connector 1 in the first place
  // and 2 in the second so that the chain stays valid.
  const Case cases[] = {
      {"no terms", [](RequestDef& d) { d.terms.clear(); }},
      {"EG marker", [](RequestDef& d) { d.marker = "EG"; }},
      {"total beyond the bytes used", [](RequestDef& d) { d.tail = "spare"; }},
      {"bit test with flags", [](RequestDef& d) { d.terms[0].comparison = 10 + 128; }},
      {"string of 255",
       [](RequestDef& d) { d.terms[1] = {0, 255, 0, 1, 2, std::string(255, 'x')}; }},
      {"decimal of 32",
       [](RequestDef& d) { d.terms[0] = {keytype::kDecimal, 32, 0, 1, 1, std::string(32, 0)}; }},
      {"lstring of 1",
       [](RequestDef& d) { d.terms[1] = {keytype::kLString, 1, 0, 1, 2, std::string(1, '\0')}; }},
      {"timestamp", [](RequestDef& d) { d.terms[0] = {20, 8, 0, 6, 1, std::string(8, 0)}; }},
  };
  for (const auto& c : cases) {
    RequestDef d = WellFormed();
    c.edit(d);
    ExtendedRequest r;
    EXPECT_EQ(Parse(Build(d), &r), status::kSuccess) << c.name;
  }
}

// Each case breaks a request that would otherwise parse, either in the definition before Build or
// in the finished bytes. Edits before Build still get a matching total, so the refusal comes from
// the broken part and not from a wrong length.
TEST(ExtendedOpsParse, RefusesMalformedRequests) {
  struct Case {
    const char* name;
    std::function<void(RequestDef&)> edit;
    std::function<void(std::string&)> patch;  // on the built bytes
  };
  // Needed after cutting the bytes, because Build has already stored the old size and a mismatch
  // alone would be enough for a refusal.
  auto setTotal = [](std::string& b, size_t total) {
    StoreLE16(b.data(), static_cast<uint16_t>(total));
  };
  // A count that is too high makes the parser run into what follows: with 4 terms counted, the
  // third term's connector 0 is no longer the last and the extractor stands where a fourth term
  // should be. With 3 fields counted, 12 bytes are needed and 8 are left.
  const Case cases[] = {
      {"no bytes", nullptr, [](std::string& b) { b.clear(); }},
      {"one byte", nullptr, [](std::string& b) { b.resize(1); }},
      {"header cut short", nullptr,
       [&](std::string& b) {
         b.resize(5);
         // The total agrees with the 5 bytes left, so what remains to be noticed is that the
         // 8-byte header is incomplete.
         setTotal(b, 5);
       }},
      {"total beyond the buffer", nullptr, [](std::string& b) { b.pop_back(); }},
      {"total below the bytes used", nullptr, [&](std::string& b) { setTotal(b, b.size() - 1); }},
      {"total inside the header", nullptr, [&](std::string& b) { setTotal(b, 6); }},
      {"unknown marker", [](RequestDef& d) { d.marker = "XY"; }, nullptr},
      {"lowercase marker", [](RequestDef& d) { d.marker = "eg"; }, nullptr},
      {"comparison 0", [](RequestDef& d) { d.terms[0].comparison = 0; }, nullptr},
      {"comparison 7", [](RequestDef& d) { d.terms[0].comparison = 7; }, nullptr},
      {"comparison 9", [](RequestDef& d) { d.terms[0].comparison = 9; }, nullptr},
      {"comparison 11", [](RequestDef& d) { d.terms[0].comparison = 11; }, nullptr},
      {"comparison 1 + 16", [](RequestDef& d) { d.terms[0].comparison = 17; }, nullptr},
      {"flags only", [](RequestDef& d) { d.terms[1].comparison = 32 + 128; }, nullptr},
      {"connector 3", [](RequestDef& d) { d.terms[0].connector = 3; }, nullptr},
      {"early connector 0", [](RequestDef& d) { d.terms[0].connector = 0; }, nullptr},
      {"last connector AND", [](RequestDef& d) { d.terms[2].connector = 1; }, nullptr},
      {"last connector OR", [](RequestDef& d) { d.terms[2].connector = 2; }, nullptr},
      {"zero-length term",
       [](RequestDef& d) {
         d.terms[1].length = 0;
         // The value goes too, so that the bytes after the term stay in line and the zero length
         // is the one thing wrong.
         d.terms[1].value.clear();
       },
       nullptr},
      {"term value beyond the total",
       [](RequestDef& d) {
         // Two value bytes where the length says four: the request ends at byte 17 and the term
         // would need 19.
         d.terms = {{keytype::kInteger, 4, 0, 1, 0, "\x01\x02"}};
         d.withExtractor = false;
       },
       nullptr},
      {"field term without its offset",
       [](RequestDef& d) {
         // The offset of the other field takes two bytes and one is there.
         d.terms = {{keytype::kInteger, 4, 0, 1 + 64, 0, "\x05"}};
         d.withExtractor = false;
       },
       nullptr},
      {"more terms counted than given", [](RequestDef& d) { d.termCount = 4; }, nullptr},
      {"no extractor", [](RequestDef& d) { d.withExtractor = false; }, nullptr},
      {"zero records", [](RequestDef& d) { d.records = 0; }, nullptr},
      {"zero fields", [](RequestDef& d) { d.fields.clear(); }, nullptr},
      {"zero-length field", [](RequestDef& d) { d.fields[1].length = 0; }, nullptr},
      {"more fields counted than given", [](RequestDef& d) { d.fieldCount = 3; }, nullptr},
      {"integer of 3", [](RequestDef& d) { d.terms[0] = {1, 3, 0, 1, 1, "abc"}; }, nullptr},
      {"float of 6", [](RequestDef& d) { d.terms[0] = {2, 6, 0, 1, 1, "abcdef"}; }, nullptr},
      {"date of 2", [](RequestDef& d) { d.terms[0] = {3, 2, 0, 1, 1, "ab"}; }, nullptr},
      {"string of 256",
       [](RequestDef& d) { d.terms[1] = {0, 256, 0, 1, 2, std::string(256, 'x')}; }, nullptr},
      {"unknown type 8", [](RequestDef& d) { d.terms[0].type = 8; }, nullptr},
      {"unknown type 99", [](RequestDef& d) { d.terms[0].type = 99; }, nullptr},
  };
  for (const auto& c : cases) {
    RequestDef d = WellFormed();
    if (c.edit) c.edit(d);
    std::string bytes = Build(d);
    if (c.patch) c.patch(bytes);
    ExtendedRequest r;
    // A marker value that differs from the 10 in the request, so that a parser which filled the
    // output before it finished checking would be noticed.
    r.recordsToReturn = 99;
    EXPECT_EQ(Parse(bytes, &r), status::kInvalidDescriptor) << c.name;
    EXPECT_EQ(r.recordsToReturn, 99) << c.name << ": a refused request leaves the output alone";
  }
}

// ---- filters: a few facts by hand, then a brute-force check from the values' meaning ----

TEST(ExtendedOpsMatch, KnownCases) {
  // int32 5 | "abc" | 0xF3 | int32 5 | int32 9
  const std::string record = Le32(5) + "abc" + "\xF3" + Le32(5) + Le32(9);
  auto term = [](uint8_t type, uint16_t len, uint16_t off, uint8_t cmp, std::string value,
                 uint8_t connector = 0) {
    FilterTerm t;
    t.type = type;
    t.length = len;
    t.offset = off;
    t.comparison = cmp;
    t.connector = connector;
    t.value = std::move(value);
    return t;
  };
  // Clears the value so that the comparison can rest on nothing but the other field's bytes.
  auto against = [](FilterTerm t, uint16_t other) {
    t.againstField = true;
    t.otherOffset = other;
    t.value.clear();
    return t;
  };
  auto folded = [](FilterTerm t) {
    t.caseInsensitive = true;
    return t;
  };
  // Both look at the 5 at offset 0: "equal to 5" holds and "not equal to 5" does not.
  const FilterTerm yes = term(keytype::kInteger, 4, 0, 1, Le32(5));
  const FilterTerm no = term(keytype::kInteger, 4, 0, 4, Le32(5));
  auto with = [](FilterTerm t, uint8_t connector) {
    t.connector = connector;
    return t;
  };
  struct Case {
    const char* name;
    std::vector<FilterTerm> terms;
    bool expected;
  };
  // AND binds tighter than OR. In the first mixed case, evaluating left to right would give (true
  // OR true) AND false, which is false, while the expected answer is true. The bit test asks for
  // all bits of the value: F3 & F0 is F0 and passes, F3 & 0F is 03 and fails.
  const Case cases[] = {
      {"no terms", {}, true},
      {"true OR (true AND false)", {with(yes, 2), with(yes, 1), no}, true},
      {"false OR (true AND false)", {with(no, 2), with(yes, 1), no}, false},
      {"(false AND true) OR true", {with(no, 1), with(yes, 2), yes}, true},
      {"(true AND false) OR false", {with(yes, 1), with(no, 2), no}, false},
      {"signed: 5 > -1", {term(keytype::kInteger, 4, 0, 2, Le32(static_cast<uint32_t>(-1)))}, true},
      {"term past the end", {term(keytype::kInteger, 4, 13, 4, Le32(0))}, false},
      {"every bit of F0 set in F3", {term(keytype::kString, 1, 7, 10, "\xF0")}, true},
      {"not every bit of 0F set in F3", {term(keytype::kString, 1, 7, 10, "\x0F")}, false},
      {"field = equal field", {against(term(keytype::kInteger, 4, 0, 1, ""), 8)}, true},
      {"field < greater field", {against(term(keytype::kInteger, 4, 0, 3, ""), 12)}, true},
      {"other field past the end", {against(term(keytype::kInteger, 4, 0, 4, ""), 13)}, false},
      {"case kept", {term(keytype::kString, 3, 4, 1, "ABC")}, false},
      {"case folded", {folded(term(keytype::kString, 3, 4, 1, "ABC"))}, true},
  };
  for (const auto& c : cases) {
    ExtendedRequest r;
    r.terms = c.terms;
    EXPECT_EQ(RecordMatches(r, record), c.expected) << c.name;
  }
  ExtendedRequest none;
  EXPECT_TRUE(RecordMatches(none, "")) << "no terms pass even an empty record";
}

// One column of the random record layout. The second seven fields repeat the first seven 48 bytes
// further on, and RandomTerm relies on that distance to find the partner of a field.
struct FieldDef {
  uint8_t type;
  uint16_t length;
  uint16_t offset;
};

// Every type twice, so that a field can be compared with another one of its kind.
constexpr FieldDef kFields[] = {
    {keytype::kInteger, 4, 0},   {keytype::kInteger, 2, 4},   {keytype::kFloat, 8, 6},
    {keytype::kDate, 4, 14},     {keytype::kString, 10, 18},  {keytype::kZString, 10, 28},
    {keytype::kLString, 10, 38}, {keytype::kInteger, 4, 48},  {keytype::kInteger, 2, 52},
    {keytype::kFloat, 8, 54},    {keytype::kDate, 4, 62},     {keytype::kString, 10, 66},
    {keytype::kZString, 10, 76}, {keytype::kLString, 10, 86},
};
constexpr size_t kFieldCount = std::size(kFields);
// Must equal the end of the last field, 86 + 10, because it is also used to compute offsets that
// lie just past the record.
constexpr size_t kRecordLength = 96;

bool IsString(uint8_t type) {
  return type == keytype::kString || type == keytype::kZString || type == keytype::kLString;
}

// Reverses the order of every byte but zero, so that it cannot be mistaken for case folding.
const std::array<uint8_t, 256>& ReverseTable() {
  static const std::array<uint8_t, 256> table = [] {
    std::array<uint8_t, 256> t{};
    // 'a' (97) becomes 159 and 'b' (98) becomes 158, so 'b' sorts before 'a'. Upper and lower case
    // stay different, and zero keeps its value.
    for (int b = 1; b < 256; ++b) t[b] = static_cast<uint8_t>(256 - b);
    return t;
  }();
  return table;
}

// Source of all random data in these tests. The seed is fixed by each test, so a failure comes
// back on the next run with the same standard library.
class ValueMaker {
 public:
  explicit ValueMaker(uint32_t seed) : rng_(seed) {}

  std::mt19937& Rng() { return rng_; }
  // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest 32-bit number.
  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
  template <class T, size_t N>
  const T& Pick(const T (&pool)[N]) {
    return pool[Below(N)];
  }

  // Raw bytes of a field, drawn from small pools so that equal values are common.
  std::string Make(const FieldDef& f) {
    // Chosen for the edges of string order: case pairs, prefixes, bytes above 7F, and "ab" beside
    // "ab ", which are equal once a fixed string is padded with spaces but differ as
    // zero-terminated or length-prefixed strings. The longest has 9 characters, which leaves room
    // for the terminator or the length byte in a field of 10.
    static const char* const kWords[] = {"",    "a",   "A",   "ab",  "aB",   "AB",
                                         "abc", "abd", "b",   "~",   "\xE4", "a\xE4",
                                         "Z",   "zz",  "a b", "ab ", "123",  "abcdefghi"};
    switch (f.type) {
      case keytype::kInteger:
        if (f.length == 4) {
          static const int32_t kPool[] = {INT32_MIN, -70000, -256, -1,  0,
                                          1,         2,      255,  256, INT32_MAX};
          return Le32(static_cast<uint32_t>(Pick(kPool)));
        } else {
          static const int16_t kPool[] = {INT16_MIN, -256, -255, -1, 0, 1, 255, 256, INT16_MAX};
          return Le16(static_cast<uint16_t>(Pick(kPool)));
        }
      case keytype::kFloat: {
        // -0.0 and 0.0 have different bytes but are equal as numbers, so comparing raw bytes would
        // give the wrong answer. There is no NaN, so any two values can be ordered.
        static const double kPool[] = {-1e300, -2.5, -1, -0.0, 0.0, 1e-300, 1, 2.5, 3, 1e300};
        std::string s(8, '\0');
        const double v = Pick(kPool);
        std::memcpy(s.data(), &v, 8);
        return s;
      }
      case keytype::kDate: {
        static const uint8_t kDays[] = {1, 2, 31};
        static const uint8_t kMonths[] = {1, 2, 12};
        // 255 is stored as FF 00 and 256 as 00 01, so a comparison that went byte by byte from the
        // front would put these years in the wrong order.
        static const uint16_t kYears[] = {255, 256, 1999, 2024};
        std::string s;
        s.push_back(static_cast<char>(Pick(kDays)));
        s.push_back(static_cast<char>(Pick(kMonths)));
        Put16(&s, Pick(kYears));
        return s;
      }
      case keytype::kString: {
        std::string s = Pick(kWords);
        s.resize(f.length, ' ');
        return s;
      }
      case keytype::kZString: {
        // A full field has no terminator; after one, garbage that does not count.
        std::string s = Below(10) == 0 ? std::string("abcdefghij") : std::string(Pick(kWords));
        if (s.size() < f.length) s.push_back('\0');
        while (s.size() < f.length) s.push_back(static_cast<char>(Below(256)));
        return s;
      }
      case keytype::kLString: {
        const std::string word = Pick(kWords);
        std::string s(1, static_cast<char>(word.size()));
        s += word;
        while (s.size() < f.length) s.push_back(static_cast<char>(Below(256)));
        return s;
      }
    }
    return std::string(f.length, '\0');
  }

  std::string Record() {
    std::string r;
    for (const auto& f : kFields) r += Make(f);
    // One record in five is cut to 0 to 95 bytes, often in the middle of a field.
    if (Below(5) == 0) r.resize(Below(kRecordLength));  // short records: terms past their end
    return r;
  }

 private:
  std::mt19937 rng_;
};

// What a field's bytes stand for, as a C++ value with the type's order.
using Meaning = std::variant<int64_t, double, std::tuple<int, int, int>, std::string>;

// Turns both sides of a comparison into values that C++ itself can order. Both sides are decoded
// with the same type, so the variant holds the same alternative and compares by content.
// std::string compares its characters as unsigned bytes and puts a prefix first, so "ab" is less
// than "abc".
Meaning Decode(uint8_t type, uint16_t length, const uint8_t* p, bool acs, bool fold) {
  auto map = [&](std::string s) {
    for (auto& c : s) {
      const auto b = static_cast<uint8_t>(c);
      // The table wins when both flags are set; folding is not applied on top of it.
      if (acs) {
        c = static_cast<char>(ReverseTable()[b]);
      } else if (fold && b >= 'a' && b <= 'z') {
        c = static_cast<char>(b - 'a' + 'A');
      }
    }
    return s;
  };
  const char* chars = reinterpret_cast<const char*>(p);
  switch (type) {
    case keytype::kInteger: {
      if (length == 2) {
        int16_t v;
        std::memcpy(&v, p, 2);
        return int64_t{v};
      }
      int32_t v;
      std::memcpy(&v, p, 4);
      return int64_t{v};
    }
    case keytype::kFloat: {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    case keytype::kDate:
      // Stored as day, month, year, but compared with the year first, then the month, then the
      // day.
      return std::make_tuple(static_cast<int>(p[2] | (p[3] << 8)), static_cast<int>(p[1]),
                             static_cast<int>(p[0]));
    case keytype::kString:
      return map(std::string(chars, length));
    case keytype::kZString:
      // Stops at the terminator or at the field's end, so the random bytes after a terminator play
      // no part and a full field without one is not overrun.
      return map(std::string(chars, strnlen(chars, length)));
    case keytype::kLString:
      // The first byte is the length, limited to the bytes that follow it within the field.
      return map(std::string(chars + 1, std::min<size_t>(p[0], length - 1u)));
  }
  ADD_FAILURE() << "no meaning for type " << int{type};
  return int64_t{0};
}

// Evaluates one term straight from its definition. A term whose field, or whose other field, does
// not lie wholly inside the record is false for every comparison, "not equal" included.
bool OracleTerm(const TermDef& t, std::string_view record) {
  // The low five bits are the code and the rest are flags: 162 is 128 + 32 + 2 and leaves code 2.
  // The two string flags are ignored for other types.
  const uint8_t code = t.comparison & 31;
  const bool withField = (t.comparison & 64) != 0;
  const bool acs = (t.comparison & 32) != 0 && IsString(t.type);
  const bool fold = (t.comparison & 128) != 0 && IsString(t.type);
  if (t.offset + t.length > record.size()) return false;
  const auto* rec = reinterpret_cast<const uint8_t*>(record.data());
  const uint8_t* field = rec + t.offset;
  const uint8_t* value = reinterpret_cast<const uint8_t*>(t.value.data());
  if (withField) {
    const uint16_t other = LoadLE16(t.value.data());
    if (other + t.length > record.size()) return false;
    value = rec + other;
  }
  // Works on the raw bytes before any decoding, so neither the table nor case folding has an
  // influence here.
  if (code == 10) {
    for (size_t i = 0; i < t.length; ++i)
      if ((field[i] & value[i]) != value[i]) return false;
    return true;
  }
  const Meaning a = Decode(t.type, t.length, field, acs, fold);
  const Meaning b = Decode(t.type, t.length, value, acs, fold);
  switch (code) {
    case 1:
      return a == b;
    case 2:
      return a > b;
    case 3:
      return a < b;
    case 4:
      return a != b;
    case 5:
      return a >= b;
    case 6:
      return a <= b;
  }
  ADD_FAILURE() << "comparison " << int{code};
  return false;
}

// The filter as groups split at each OR: true when some group holds entirely.
bool OracleFilter(const std::vector<TermDef>& terms, std::string_view record) {
  if (terms.empty()) return true;
  std::vector<std::vector<const TermDef*>> groups(1);
  for (const auto& t : terms) {
    groups.back().push_back(&t);
    if (t.connector == 2) groups.emplace_back();
  }
  return std::any_of(groups.begin(), groups.end(), [&](const auto& group) {
    return std::all_of(group.begin(), group.end(),
                       [&](const TermDef* t) { return OracleTerm(*t, record); });
  });
}

// Draws a term that fits kFields, with its connector left at 0 for the caller to set. The records
// must not be empty, as one of them is picked to take a value from.
TermDef RandomTerm(ValueMaker& gen, const std::vector<std::string>& records) {
  static const uint8_t kCodes[] = {1, 2, 3, 4, 5, 6, 10};
  const FieldDef& f = kFields[gen.Below(kFieldCount)];
  TermDef t;
  t.type = f.type;
  t.length = f.length;
  t.offset = f.offset;
  t.comparison = gen.Pick(kCodes);
  // Set for any type and not just strings, so that the matcher is also checked on flags that
  // should make no difference.
  if (gen.Below(4) == 0) t.comparison |= 128;
  if (gen.Below(4) == 0) t.comparison |= 32;
  if (gen.Below(8) == 0) {
    // Against the other field of the same kind, itself, or one past the record's end.
    const uint16_t others[] = {static_cast<uint16_t>((f.offset + 48) % kRecordLength), f.offset,
                               static_cast<uint16_t>(kRecordLength - f.length + 1)};
    t.comparison |= 64;
    t.value = Le16(gen.Pick(others));
    return t;
  }
  // Taking the value from the same field of a generated record makes equality frequent. A record
  // too short for the field gets a fresh value instead, and one time in three the value is redrawn
  // anyway.
  const std::string& source = records[gen.Below(static_cast<uint32_t>(records.size()))];
  std::string value =
      source.size() >= f.offset + f.length ? source.substr(f.offset, f.length) : gen.Make(f);
  if ((t.comparison & 31) == 10) {
    // A value with a few of a record's bits, so that the test passes now and then.
    for (auto& c : value) c = static_cast<char>(c & gen.Below(256) & gen.Below(256));
  } else if (gen.Below(3) == 0) {
    value = gen.Make(f);
  }
  t.value = value;
  return t;
}

TEST(ExtendedOpsMatch, AgreesWithTheValuesMeaning) {
  ValueMaker gen(0xE47E);
  std::vector<std::string> records;
  for (int i = 0; i < 500; ++i) records.push_back(gen.Record());

  int pairs = 0;
  int passed = 0;
  int faults = 0;
  // Ten disagreements end the run, but the count is looked at between descriptors, so the records
  // of the current one are all still reported.
  for (int d = 0; d < 2000 && faults < 10; ++d) {
    RequestDef def;
    const uint32_t termCount = 1 + gen.Below(5);
    for (uint32_t i = 0; i < termCount; ++i) {
      def.terms.push_back(RandomTerm(gen, records));
      // AND and OR are equally likely between terms, and the last term gets the 0 that the parser
      // demands.
      def.terms.back().connector = i + 1 == termCount ? 0 : static_cast<uint8_t>(1 + gen.Below(2));
    }
    ExtendedRequest request;
    ASSERT_EQ(Parse(Build(def), &request), status::kSuccess);
    for (auto& term : request.terms)
      if (term.acs && IsString(term.type)) term.acsTable = ReverseTable().data();

    for (const auto& record : records) {
      const bool expected = OracleFilter(def.terms, record);
      ++pairs;
      passed += expected;
      if (RecordMatches(request, record) != expected) {
        std::string shown;
        for (const auto& t : def.terms)
          shown += " [type " + std::to_string(t.type) + " @" + std::to_string(t.offset) + " cmp " +
                   std::to_string(t.comparison) + " conn " + std::to_string(t.connector) + "]";
        ADD_FAILURE() << "descriptor " << d << shown << " record of " << record.size()
                      << " bytes: expected " << expected;
        ++faults;
      }
    }
  }
  // Both outcomes must be common, or the check says little.
  EXPECT_GT(passed, pairs / 10);
  // A full run compares 2000 filters with 500 records, a million pairs, so between 100,000 and
  // 900,000 of them must pass.
  EXPECT_LT(passed, pairs - pairs / 10);
}

// ---- answers ----

struct AnswerRecord {
  uint32_t position;
  std::string extracted;
};

// The expected layout: a 2-byte count, then for each record its extracted length in 2 bytes, its
// position in 4 and the bytes themselves. The 6 bytes before the data are what the room in the
// cases is reckoned with.
std::string AnswerBytes(const std::vector<AnswerRecord>& records) {
  std::string s = Le16(static_cast<uint16_t>(records.size()));
  for (const auto& r : records)
    s += Le16(static_cast<uint16_t>(r.extracted.size())) + Le32(r.position) + r.extracted;
  return s;
}

TEST(ExtendedOpsAnswer, WritesWhatFitsAndCutsTheRest) {
  const std::string r1 = "0123456789";
  const std::string r2 = "abcdefghij";
  struct Case {
    const char* name;
    std::vector<ExtractField> fields;
    uint32_t room;
    std::vector<bool> added;  // Add's results for r1, r2, r1, ...
    std::vector<AnswerRecord> expected;
    bool full;
  };
  // With room 2 + 10 + 9, the first record takes 6 + 4 bytes and the second gets its 6-byte header
  // and "cde". Such a cut record is written and counted although Add returns false, while 5 bytes
  // left are too few for a header and nothing is written. An exact fit does not yet make the
  // answer full; the next Add does. A field reaching past the record gives the bytes there are: 5
  // from offset 8 of a 10-byte record gives "89".
  const Case cases[] = {
      {"zero records", {{4, 0}}, 100, {}, {}, false},
      {"fits exactly", {{4, 2}}, 2 + 10 + 10, {true, true}, {{1, "2345"}, {2, "cdef"}}, false},
      {"nothing after an exact fit",
       {{4, 2}},
       2 + 10 + 10,
       {true, true, false},
       {{1, "2345"}, {2, "cdef"}},
       true},
      {"fields in their order",
       {{2, 8}, {3, 0}, {2, 8}},
       100,
       {true},
       {{1,
         "89012"
         "89"}},
       false},
      {"fields over the record's end",
       {{4, 0}, {5, 8}, {3, 10}, {1, 400}},
       100,
       {true},
       {{1,
         "0123"
         "89"}},
       false},
      {"cut record", {{4, 2}}, 2 + 10 + 6 + 3, {true, false}, {{1, "2345"}, {2, "cde"}}, true},
      {"cut to its header", {{4, 2}}, 2 + 10 + 6, {true, false}, {{1, "2345"}, {2, ""}}, true},
      {"no room for a header", {{4, 2}}, 2 + 10 + 5, {true, false, false}, {{1, "2345"}}, true},
      {"only the count", {{4, 0}}, 2, {false}, {}, true},
  };
  for (const auto& c : cases) {
    ExtendedRequest request;
    // More than any case adds, so the room alone decides when an answer ends.
    request.recordsToReturn = 10;
    request.fields = c.fields;
    ExtendedAnswer answer(request, c.room);
    for (size_t i = 0; i < c.added.size(); ++i) {
      EXPECT_EQ(answer.Add(static_cast<uint32_t>(i + 1), i % 2 == 0 ? r1 : r2), c.added[i])
          << c.name << ": record " << i;
    }
    EXPECT_EQ(answer.Bytes(), AnswerBytes(c.expected)) << c.name;
    EXPECT_EQ(answer.Count(), c.expected.size()) << c.name;
    EXPECT_EQ(answer.Full(), c.full) << c.name;
    EXPECT_LE(answer.Bytes().size(), std::max<uint32_t>(c.room, 2)) << c.name;
  }
}

// ---- hostile input ----

TEST(ExtendedOpsFuzz, HostileRequestsNeverCrash) {
  // Requests are damaged in two ways here, and whatever still parses goes on to the matcher and
  // the answer. Refusal is an expected result, so what counts is that nothing reads or writes out
  // of bounds on the way, which shows best under the address sanitizer.
  ValueMaker gen(0xF022);
  std::vector<std::string> records;
  for (int i = 0; i < 20; ++i) records.push_back(gen.Record());
  records.push_back("");

  int parsed = 0;
  for (int i = 0; i < 100000; ++i) {
    std::string bytes;
    if (gen.Below(3) == 0) {
      // Random bytes behind a header that gets past the first checks now and then.
      bytes.resize(gen.Below(80));
      for (auto& c : bytes) c = static_cast<char>(gen.Below(256));
      // Eight bytes are the whole header. A right total, a known marker and a term count of 0 to 3
      // let the random bytes after it be read as terms.
      if (bytes.size() >= 8 && gen.Below(2) == 0) {
        StoreLE16(bytes.data(), static_cast<uint16_t>(bytes.size()));
        bytes[2] = 'E';
        bytes[3] = 'G';
        bytes[7] = 0;
        bytes[6] = static_cast<char>(gen.Below(4));
      }
    } else {
      // A well-formed request with a few bytes changed, cut, or a wrong total.
      RequestDef def;
      const uint32_t termCount = gen.Below(4);
      for (uint32_t t = 0; t < termCount; ++t) {
        def.terms.push_back(RandomTerm(gen, records));
        def.terms.back().connector = t + 1 == termCount ? 0 : 1;
      }
      // Lengths up to 200 and offsets up to 119 go well past the 96-byte records, so extraction
      // often meets a record's end.
      def.fields = {
          {static_cast<uint16_t>(1 + gen.Below(200)), static_cast<uint16_t>(gen.Below(120))}};
      bytes = Build(def);
      for (uint32_t k = gen.Below(4); k > 0; --k)
        bytes[gen.Below(static_cast<uint32_t>(bytes.size()))] = static_cast<char>(gen.Below(256));
      // The + 1 allows both an empty request and an uncut one. The total stored by Build stays as
      // it was and then points past the buffer, unless the next step overwrites it.
      if (gen.Below(4) == 0) bytes.resize(gen.Below(static_cast<uint32_t>(bytes.size()) + 1));
      if (gen.Below(4) == 0 && bytes.size() >= 2)
        StoreLE16(bytes.data(), static_cast<uint16_t>(gen.Below(0x10000)));
    }

    ExtendedRequest request;
    if (Parse(bytes, &request) != status::kSuccess) continue;
    ++parsed;
    // Damaged bytes can set the flag on a term of any type, so every flagged term gets a table
    // here.
    for (auto& term : request.terms)
      if (term.acs) term.acsTable = ReverseTable().data();
    ExtendedAnswer answer(request, 2 + gen.Below(300));
    for (const auto& r : records) {
      // A heap copy of just the record's size, since a std::string keeps a terminator, and perhaps
      // spare capacity, behind its content that would hide a read past the end.
      const std::vector<char> exact(r.begin(), r.end());  // past its end is caught
      const std::string_view record(exact.data(), exact.size());
      if (RecordMatches(request, record)) answer.Add(static_cast<uint32_t>(exact.size()), record);
    }
    // The count in the first two bytes has to follow every Add, including those that were cut or
    // refused for lack of room.
    ASSERT_EQ(LoadLE16(answer.Bytes().data()), answer.Count());
  }
  EXPECT_GT(parsed, 10000) << "the hostile requests should reach the filter often";
}

}  // namespace
}  // namespace btrieve
