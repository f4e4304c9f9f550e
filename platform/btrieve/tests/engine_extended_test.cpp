// Extended get and step (36 to 39) through the engine on a file of 500 records with typed fields.
// Walks with random filters and extractors must return exactly what a plain evaluation of the
// same request in the test finds, in key or physical order, however the answers are cut up by
// records-to-return and reject limits; then the statuses at the edges and the lock biases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kExt = keyflag::kExtendedType;
// The fields cover bytes 0 to 40. Bytes 41 to 47 belong to no field and get random content in
// Build, so extractors that reach them are checked as well.
constexpr uint16_t kLength = 48;
constexpr int kRecords = 500;
// Large enough for the biggest answer RandomRequest can ask for: 60 records of three extracts of
// 48 bytes each, 2 + 60 * (6 + 144) = 9002 bytes. The random walks therefore never fill the
// buffer.
constexpr uint32_t kRoom = 10000;  // the data buffer of the extended calls

// --- the records ---------------------------------------------------------------------------

enum class Kind { kSigned, kUnsigned, kFloat, kDate, kString, kZString };

// `offset` counts from 0, while the key positions in Spec count from 1. `type` goes into the
// request for the engine; `kind` selects the test's own comparison, so the two must describe the
// same format.
struct Field {
  const char* name;
  uint8_t type;
  uint16_t offset;
  uint16_t length;
  Kind kind;
};

// id: key 0; name: key 1 (duplicates); price: key 2 (duplicates).
const Field kFields[] = {
    {"id", keytype::kInteger, 0, 4, Kind::kSigned},
    {"qty", keytype::kInteger, 4, 2, Kind::kSigned},
    {"name", keytype::kString, 6, 10, Kind::kString},
    {"price", keytype::kFloat, 16, 8, Kind::kFloat},
    {"count", keytype::kUnsignedBinary, 24, 4, Kind::kUnsigned},
    {"date", keytype::kDate, 28, 4, Kind::kDate},
    {"code", keytype::kZString, 32, 8, Kind::kZString},
    {"flag", keytype::kUnsignedBinary, 40, 1, Kind::kUnsigned},
};
// Indexes into kFields, not key numbers: name is key 1 and price is key 2. They must change with
// the order of the table.
constexpr int kName = 2;
constexpr int kPrice = 3;

// The key segments repeat three rows of kFields with positions one higher, so name at offset 6
// becomes 7 and price at 16 becomes 17. Key 0 allows no duplicates; ById relies on an id naming
// one record.
std::string Spec() {
  return CreateBuffer(kLength, 3,
                      {{1, 4, kExt, keytype::kInteger},
                       {7, 10, kExt | keyflag::kDuplicates, keytype::kString},
                       {17, 8, kExt | keyflag::kDuplicates, keytype::kFloat}});
}

// Field values drawn so that equal values, case-only differences, signs, values above 2^31 and
// bytes after a zstring's end all occur.
std::string FieldValue(const Field& f, std::mt19937& gen) {
  std::string v(f.length, '\0');
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<uint32_t>(n)); };
  switch (f.kind) {
    case Kind::kSigned: {
      // From -300 to 300, stored low byte first in two's complement: -2 in the two-byte qty
      // becomes FE FF.
      const int64_t x = pick(601) - 300;
      for (int i = 0; i < f.length; ++i)
        v[i] = static_cast<char>(static_cast<uint64_t>(x) >> (8 * i));
      break;
    }
    case Kind::kUnsigned: {
      // Half of the four-byte values use the full 32 bits and half stay below 1000, so a signed
      // comparison in place of an unsigned one would show.
      const uint32_t x = f.length == 1 ? gen() % 256 : (pick(2) ? gen() : gen() % 1000);
      for (int i = 0; i < f.length; ++i) v[i] = static_cast<char>(x >> (8 * i));
      break;
    }
    case Kind::kFloat: {
      // Quarters from -100 to 100 are exact in a double. The occasional -0.0 equals 0.0 but
      // differs from it in its bytes, so comparing bytes would give a different answer.
      const double x = pick(20) == 0 ? -0.0 : (pick(801) - 400) / 4.0;
      std::memcpy(v.data(), &x, 8);
      break;
    }
    case Kind::kDate:
      // Days stop at 28, so the date exists in every month. The bytes are day, month, then the
      // year as two bytes from 1990 to 2029.
      v[0] = static_cast<char>(1 + pick(28));
      v[1] = static_cast<char>(1 + pick(12));
      StoreLE16(v.data() + 2, static_cast<uint16_t>(1990 + pick(40)));
      break;
    case Kind::kString: {
      static const char kChars[] = "AaBb_z ";
      const int n = 1 + pick(5);
      // One to five drawn characters, then blanks up to the field's length. The 7 leaves out the
      // literal's terminating zero; a drawn blank may also stand inside the name.
      for (int i = 0; i < f.length; ++i) v[i] = i < n ? kChars[pick(7)] : ' ';
      break;
    }
    case Kind::kZString: {
      static const char kChars[] = "abAB";
      // At most 7 characters in 8 bytes, so the terminating zero always fits. What follows it is
      // random and must not influence any comparison.
      const int n = pick(8);
      for (int i = 0; i < f.length; ++i)
        v[i] = i < n ? kChars[pick(4)] : i == n ? '\0' : static_cast<char>(gen());
      break;
    }
  }
  return v;
}

// A record as inserted, with the position the engine gave for it; the expected answers are built
// from these.
struct Stored {
  uint32_t position;
  std::string bytes;
};

// --- the test's own evaluation of a request -------------------------------------------------

int Sign(auto a, auto b) {
  // Values that compare equal give 0, which includes -0.0 against 0.0.
  return a < b ? -1 : a > b ? 1 : 0;
}

// The direction matters because '_' lies between 'Z' and 'a' in ASCII: folded upwards, 'a' sorts
// before '_', while unfolded it sorts after it.
std::string Folded(std::string s, bool fold) {
  if (fold)
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Gives -1, 0 or 1 for a against b. Both pointers must have f.length bytes behind them; `caseless`
// counts only for the two string kinds.
int CompareValues(const Field& f, const char* a, const char* b, bool caseless) {
  switch (f.kind) {
    case Kind::kSigned: {
      int64_t x = 0, y = 0;
      // The values are stored low byte first, so they are put together from the last byte down.
      for (int i = f.length - 1; i >= 0; --i) {
        x = (x << 8) | static_cast<uint8_t>(a[i]);
        y = (y << 8) | static_cast<uint8_t>(b[i]);
      }
      // Moves the value's top bit to bit 63 and back to extend the sign: for two bytes the shift
      // is 48, and FE FF, read as 65534, becomes -2.
      const int shift = 64 - 8 * f.length;
      return Sign((x << shift) >> shift, (y << shift) >> shift);
    }
    case Kind::kUnsigned: {
      uint64_t x = 0, y = 0;
      for (int i = f.length - 1; i >= 0; --i) {
        x = (x << 8) | static_cast<uint8_t>(a[i]);
        y = (y << 8) | static_cast<uint8_t>(b[i]);
      }
      return Sign(x, y);
    }
    case Kind::kFloat: {
      double x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      return Sign(x, y);
    }
    case Kind::kDate: {
      auto date = [](const char* p) {
        // Year, then month, then day, the reverse of the stored order. Compared as stored, 28
        // January would sort after 1 February of the same year.
        return std::make_tuple(LoadLE16(p + 2), static_cast<uint8_t>(p[1]),
                               static_cast<uint8_t>(p[0]));
      };
      return Sign(date(a), date(b));
    }
    case Kind::kString:
    case Kind::kZString: {
      std::string x(a, f.length), y(b, f.length);
      if (f.kind == Kind::kZString) {
        // Cuts at the first zero, so the random bytes behind it do not count. Without a zero, find
        // gives npos and the whole field is kept.
        x = x.substr(0, x.find('\0'));
        y = y.substr(0, y.find('\0'));
      }
      x = Folded(x, caseless);
      y = Folded(y, caseless);
      // As unsigned bytes.
      const int c = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
      // When one string is the beginning of the other, the shorter sorts first: "ab" before "abA".
      // Blank-padded strings have equal lengths here, so for them the bytes alone decide.
      return c != 0 ? Sign(c, 0) : Sign(x.size(), y.size());
    }
  }
  return 0;
}

// `value` must hold exactly the field's length in bytes, because Encode writes it as it is behind
// a header that names that length.
struct Term {
  int field;
  uint8_t comparison;  // 1 to 6
  bool caseless;
  uint8_t connector;  // 1 AND, 2 OR, 0 for the last
  std::string value;
};

struct Extract {
  uint16_t offset;
  uint16_t length;
};

// A maxReject of 0 sets no limit, and an empty `terms` lets every record through. `records` is the
// number wanted from one call, not from the whole walk.
struct Request {
  uint16_t maxReject = 0;
  std::vector<Term> terms;
  uint16_t records = 1;
  std::vector<Extract> fields;
};

bool TermHolds(const Term& t, const std::string& record) {
  const Field& f = kFields[t.field];
  // The record's value is on the left: comparison 2 with the value 10 holds for id 11 and not for
  // id 10.
  const int c = CompareValues(f, record.data() + f.offset, t.value.data(), t.caseless);
  switch (t.comparison) {
    case 1:
      return c == 0;
    case 2:
      return c > 0;
    case 3:
      return c < 0;
    case 4:
      return c != 0;
    case 5:
      return c >= 0;
    case 6:
      return c <= 0;
  }
  return false;
}

// AND binds before OR: the terms between two ORs must all hold.
bool Passes(const Request& q, const std::string& record) {
  if (q.terms.empty()) return true;
  bool group = true;
  for (const Term& t : q.terms) {
    group = group && TermHolds(t, record);
    // OR and the 0 of the last term both close a group. For "A AND B OR C" with only B false, the
    // group fails at B, starts anew as true, and C alone lets the record pass.
    if (t.connector != 1) {
      if (group) return true;
      group = true;
    }
  }
  return false;
}

std::string Extracted(const Request& q, const std::string& record) {
  std::string out;
  // The pieces are joined without separators in the order asked for, and they may overlap. Each
  // must start within the record, since substr throws on an offset past its end.
  for (const Extract& e : q.fields) out += record.substr(e.offset, e.length);
  return out;
}

// --- requests and answers as bytes ---------------------------------------------------------

std::string Encode(const Request& q, const char* marker) {
  // The header takes 8 bytes, provided the marker has two characters. With one id term (7 + 4
  // bytes), the two counts (4) and one extractor (4), the request is 27 bytes long.
  std::string b =
      LE16(0) + marker + LE16(q.maxReject) + LE16(static_cast<uint16_t>(q.terms.size()));
  for (const Term& t : q.terms) {
    const Field& f = kFields[t.field];
    b += static_cast<char>(f.type);
    b += LE16(f.length) + LE16(f.offset);
    // The ignore-case choice travels in the top bit of the comparison byte: "equal" is 1, and 129
    // when case is ignored.
    b += static_cast<char>(t.comparison + (t.caseless ? 128 : 0));
    b += static_cast<char>(t.connector);
    b += t.value;
  }
  b += LE16(q.records) + LE16(static_cast<uint16_t>(q.fields.size()));
  // The length goes first here, although Extract holds the offset first.
  for (const Extract& e : q.fields) b += LE16(e.length) + LE16(e.offset);
  // The total can be filled in only now; it includes its own two bytes.
  StoreLE16(b.data(), static_cast<uint16_t>(b.size()));
  return b;
}

struct Returned {
  uint32_t position;
  std::string bytes;
  bool operator==(const Returned&) const = default;
};

void PrintTo(const Returned& r, std::ostream* os) {
  *os << "{" << r.position << ", " << r.bytes.size() << " bytes}";
}

// The records of an answer; false for an answer that does not add up.
bool Decode(const std::string& answer, std::vector<Returned>* out) {
  // An answer is a two-byte count, then for each record a two-byte length, a four-byte position
  // and the extracted bytes. Records are appended to `out`, so a caller that reuses the vector
  // must clear it first.
  if (answer.size() < 2) return false;
  const uint16_t count = LoadLE16(answer.data());
  size_t at = 2;
  for (uint16_t i = 0; i < count; ++i) {
    if (at + 6 > answer.size()) return false;
    const uint16_t len = LoadLE16(answer.data() + at);
    const uint32_t position = LoadLE32(answer.data() + at + 2);
    if (at + 6 + len > answer.size()) return false;
    out->push_back({position, answer.substr(at + 6, len)});
    at += 6 + len;
  }
  // Bytes left over behind the last record make the answer malformed too.
  return at == answer.size();
}

// One extended call on the client's cursor with a `room`-byte data buffer.
int16_t CallExtended(Client& c, uint16_t op, const Request& q, const char* marker,
                     std::vector<Returned>* got, int8_t keyNumber = 0, uint32_t room = kRoom) {
  std::string data = Encode(q, marker);
  // Request and answer share this buffer, and its size tells the engine how much room the answer
  // has.
  data.resize(room, '\0');
  std::string key;
  const int16_t st = c.Call(op, &data, &key, keyNumber);
  // With these statuses the buffer holds an answer, even if it is short or empty. With others,
  // such as 62 or 84, it is not decoded and `got` stays as it was.
  if (st == 0 || st == 9 || st == 22 || st == 60) {
    if (!Decode(data, got)) ADD_FAILURE() << "malformed answer, status " << st;
  }
  return st;
}

// The file, made once for the suite: records inserted in an order that is none of the key orders.
class EngineExtended : public EngineStoreTest {
 protected:
  // The file is made once per store, when the first test on that store begins.
  void SetUp() override {
    EngineStoreTest::SetUp();
    // The tests only read and lock, so they can share the file; it is built again only when the
    // store changes.
    if (IsSkipped() || (dir_ != nullptr && builtFor_ == GetParam())) return;
    TearDownTestSuite();
    builtFor_ = GetParam();
    Build();
  }
  static void Build() {
    dir_ = new TempDir;
    path_ = dir_->File("EXT.DAT");
    records_ = new std::vector<Stored>;
    Client c;
    ASSERT_EQ(c.Create(path_, Spec()), 0);
    ASSERT_EQ(c.Open(path_), 0);
    std::vector<int> ids(kRecords);
    for (int i = 0; i < kRecords; ++i) ids[i] = i + 1;
    // A fixed seed gives the same records in every run, so a failure can be repeated.
    std::mt19937 gen(2024);
    std::shuffle(ids.begin(), ids.end(), gen);
    for (int id : ids) {
      std::string r(kLength, '\0');
      for (const Field& f : kFields) {
        const std::string v = f.offset == 0 ? LE32(id) : FieldValue(f, gen);
        r.replace(f.offset, f.length, v);
      }
      for (int i = 41; i < kLength; ++i) r[i] = static_cast<char>(gen());
      ASSERT_EQ(c.Insert(r), 0);
      // The position has to be read before the next insert moves the cursor.
      records_->push_back({c.Position(), r});
    }
  }
  // SetUp calls this as well when the store changes. Setting the pointers to null makes a second
  // call harmless and tells SetUp that there is no file.
  static void TearDownTestSuite() {
    delete records_;
    delete dir_;
    records_ = nullptr;
    dir_ = nullptr;
  }

  // The records in the order of a key (1 name, 2 price) or physically (-1), duplicates by
  // position.
  static std::vector<Stored> InOrder(int key) {
    std::vector<Stored> v = *records_;
    auto field = [&](const Stored& s) {
      // Anything but 1 selects price, so key 0 would be sorted wrongly; callers pass 1, 2 or -1.
      return s.bytes.data() + kFields[key == 1 ? kName : kPrice].offset;
    };
    std::stable_sort(v.begin(), v.end(), [&](const Stored& a, const Stored& b) {
      if (key >= 0) {
        // Compared with case, since Spec defines the name key without an ignore-case flag.
        const int c = CompareValues(kFields[key == 1 ? kName : kPrice], field(a), field(b), false);
        if (c != 0) return c < 0;
      }
      return a.position < b.position;
    });
    return v;
  }

  static const Stored& ById(int id) {
    for (const Stored& s : *records_)
      if (static_cast<int>(LoadLE32(s.bytes.data())) == id) return s;
    throw std::runtime_error("no such id");
  }

  static TempDir* dir_;
  static Store builtFor_;
  static std::string path_;
  static std::vector<Stored>* records_;
};
ENGINE_INSTANTIATE_ON_BOTH_STORES(EngineExtended);

TempDir* EngineExtended::dir_ = nullptr;
// The initial value means nothing until dir_ is set, which SetUp checks first.
Store EngineExtended::builtFor_ = Store::kSqlite;
std::string EngineExtended::path_;
std::vector<Stored>* EngineExtended::records_ = nullptr;

Request RandomRequest(std::mt19937& gen, const std::vector<Stored>& records) {
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<uint32_t>(n)); };
  Request q;
  // A third of the requests have no reject limit; the others allow 1 to 40.
  q.maxReject = pick(3) == 0 ? 0 : static_cast<uint16_t>(1 + pick(40));
  q.records = static_cast<uint16_t>(1 + pick(60));
  const int terms = pick(5);
  for (int i = 0; i < terms; ++i) {
    Term t;
    t.field = pick(static_cast<int>(std::size(kFields)));
    const Field& f = kFields[t.field];
    t.comparison = static_cast<uint8_t>(1 + pick(6));
    const bool isString = f.kind == Kind::kString || f.kind == Kind::kZString;
    t.caseless = isString && pick(2) == 0;
    t.connector = i + 1 == terms ? 0 : static_cast<uint8_t>(1 + pick(2));
    if (pick(3) != 0) {
      // Two thirds of the values come from a stored record, since freely drawn ones would seldom
      // satisfy "equal". For strings the case of the letters is sometimes flipped, so that only a
      // caseless term matches.
      t.value = records[pick(static_cast<int>(records.size()))].bytes.substr(f.offset, f.length);
      if (isString && pick(2) == 0)
        for (char& c : t.value)
          if (std::isalpha(static_cast<unsigned char>(c))) c ^= 0x20;
    } else {
      t.value = FieldValue(f, gen);
    }
    q.terms.push_back(t);
  }
  const int fields = 1 + pick(3);
  for (int i = 0; i < fields; ++i) {
    if (pick(2) == 0) {
      const Field& f = kFields[pick(static_cast<int>(std::size(kFields)))];
      q.fields.push_back({f.offset, f.length});
    } else {
      const uint16_t offset = static_cast<uint16_t>(pick(kLength));
      // The length stops at the record's end: offset 47 leaves only length 1. Such a range may
      // begin or end in the middle of a field.
      q.fields.push_back({offset, static_cast<uint16_t>(1 + pick(kLength - offset))});
    }
  }
  return q;
}

TEST_P(EngineExtended, WalksReturnWhatTheFilterSelectsInOrder) {
  std::mt19937 gen(77);
  Client c;
  ASSERT_EQ(c.Open(path_), 0);
  for (int round = 0; round < 300; ++round) {
    const Request q = RandomRequest(gen, *records_);
    const int key = 1 + round % 2;
    for (int path : {key, -1}) {
      for (bool forward : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << (path < 0 ? ", physical" : ", key ")
                     << (path < 0 ? "" : std::to_string(path))
                     << (forward ? ", forward" : ", backward"));
        std::vector<Stored> order = InOrder(path);
        if (!forward) std::reverse(order.begin(), order.end());
        std::vector<Returned> expected;
        for (const Stored& s : order)
          if (Passes(q, s.bytes)) expected.push_back({s.position, Extracted(q, s.bytes)});

        const int8_t keyNumber = static_cast<int8_t>(path < 0 ? 0 : path);
        const uint16_t start = path < 0 ? (forward ? op::kStepFirst : op::kStepLast)
                                        : (forward ? op::kGetFirst : op::kGetLast);
        const uint16_t ext = path < 0
                                 ? (forward ? op::kStepNextExtended : op::kStepPreviousExtended)
                                 : (forward ? op::kGetNextExtended : op::kGetPreviousExtended);
        ASSERT_EQ(c.Get(start, keyNumber), 0);
        std::vector<Returned> got;
        // "UC" begins with the record the cursor stands on, so the first record is examined too.
        // The later calls use "EG", which begins behind it; otherwise the last record of each
        // answer would come twice.
        const char* marker = "UC";
        int16_t st = 0;
        int calls = 0;
        // The bound only ends a walk whose cursor has stopped moving; the status is then not 9 and
        // the check below fails.
        for (; calls <= 2 * kRecords; ++calls) {
          std::vector<Returned> answer;
          st = CallExtended(c, ext, q, marker, &answer, keyNumber);
          marker = "EG";
          if (st != 0 && st != 60 && st != 9) break;
          if (st == 0) {
            EXPECT_EQ(answer.size(), q.records) << "an answer ended early without a reason";
          }
          if (st == 60) {
            EXPECT_LT(answer.size(), q.records);
          }
          got.insert(got.end(), answer.begin(), answer.end());
          if (st == 9) break;
        }
        EXPECT_EQ(st, 9) << "after " << calls << " calls";
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "record " << i;
      }
    }
  }
}

Request Whole(uint16_t records, std::vector<Term> terms = {}, uint16_t maxReject = 0) {
  Request q;
  q.records = records;
  q.terms = std::move(terms);
  q.maxReject = maxReject;
  q.fields = {{0, kLength}};
  return q;
}

Term IdIs(uint8_t comparison, int id, uint8_t connector = 0) {
  return {0, comparison, false, connector, LE32(id)};
}

TEST_P(EngineExtended, AFullAnswerCutsItsLastRecordAndTheNextUCReadsItAgain) {
  Client c;
  ASSERT_EQ(c.Open(path_), 0);
  ASSERT_EQ(c.Get(op::kGetFirst, 0), 0);
  // Room for three whole records of 48 bytes and 20 bytes of the fourth.
  const uint32_t room = 2 + 3 * (6 + kLength) + 20;
  std::vector<Returned> got;
  ASSERT_EQ(CallExtended(c, op::kGetNextExtended, Whole(10), "UC", &got, 0, room), 22);
  ASSERT_EQ(got.size(), 4u);
  for (int id = 1; id <= 3; ++id)
    EXPECT_EQ(got[id - 1], (Returned{ById(id).position, ById(id).bytes})) << id;
  // Of the 184 bytes, the count and three whole records take 2 + 3 * 54 = 164. The 20 left hold 6
  // bytes of length and position and 14 bytes of record 4.
  EXPECT_EQ(got[3], (Returned{ById(4).position, ById(4).bytes.substr(0, 14)}));
  EXPECT_EQ(c.Position(), ById(4).position) << "the cursor stands on the cut record";

  got.clear();
  ASSERT_EQ(CallExtended(c, op::kGetNextExtended, Whole(2), "UC", &got), 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], (Returned{ById(4).position, ById(4).bytes}));
  EXPECT_EQ(got[1], (Returned{ById(5).position, ById(5).bytes}));
}

TEST_P(EngineExtended, TheRejectLimitEndsACallOnTheLastRejectedRecord) {
  Client c;
  ASSERT_EQ(c.Open(path_), 0);
  ASSERT_EQ(c.Get(op::kGetFirst, 0), 0);
  // On key 0: 3 and 8 pass, then nothing below 30.
  const Request q = Whole(5, {IdIs(1, 3, 2), IdIs(1, 8, 2), IdIs(5, 30)}, /*maxReject=*/10);
  struct Call {
    const char* marker;
    int16_t status;
    std::vector<int> ids;
    int cursor;  // the id the cursor stands on afterwards
  };
  // Each call counts its rejects anew, and a record that passes does not reset the count. The
  // second call rejects 13 to 22; the third rejects only 23 to 29, seven records, before its five
  // are found.
  const std::vector<Call> calls = {
      {"UC", 60, {3, 8}, 12},  // 1, 2, 4 to 7, 9 to 12 rejected
      {"EG", 60, {}, 22},
      {"EG", 0, {30, 31, 32, 33, 34}, 34},
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<Returned> got;
    EXPECT_EQ(CallExtended(c, op::kGetNextExtended, q, calls[i].marker, &got), calls[i].status);
    std::vector<Returned> expected;
    for (int id : calls[i].ids) expected.push_back({ById(id).position, ById(id).bytes});
    EXPECT_EQ(got, expected);
    EXPECT_EQ(c.Position(), ById(calls[i].cursor).position);
  }
  // The cursor's key is the record's too: Get Next goes on from it.
  ASSERT_EQ(c.Get(op::kGetNext, 0), 0);
  EXPECT_EQ(LoadLE32(c.data().data()), 35u);
}

TEST_P(EngineExtended, EveryCallMakesProgressAndTheEndAnswers9) {
  Client c;
  ASSERT_EQ(c.Open(path_), 0);
  // No reject limit: one call runs to the end.
  ASSERT_EQ(c.Get(op::kGetFirst, 0), 0);
  std::vector<Returned> got;
  EXPECT_EQ(CallExtended(c, op::kGetNextExtended, Whole(60, {IdIs(2, kRecords)}), "UC", &got), 9);
  EXPECT_TRUE(got.empty());

  // A limit of one reject: every call moves on by one record.
  for (uint16_t op : {op::kGetNextExtended, op::kStepNextExtended}) {
    SCOPED_TRACE(op);
    ASSERT_EQ(c.Get(op == op::kGetNextExtended ? op::kGetFirst : op::kStepFirst, 0), 0);
    int calls = 0;
    int16_t st = 0;
    const char* marker = "UC";
    // Allows one call more than expected, so that a walk which takes too long shows up in the
    // count.
    while (calls <= kRecords + 1) {
      got.clear();
      st = CallExtended(c, op, Whole(60, {IdIs(2, kRecords)}, 1), marker, &got);
      marker = "EG";
      ++calls;
      if (st != 60) break;
      EXPECT_TRUE(got.empty());
    }
    EXPECT_EQ(st, 9);
    // Calls 1 to 500 each reject one record and answer 60, the last record included; only call 501
    // finds nothing more and answers 9.
    EXPECT_EQ(calls, kRecords + 1);
  }

  // The end with records found on the way.
  ASSERT_EQ(c.Get(op::kGetFirst, 0), 0);
  got.clear();
  // Three records are found where 60 were asked for: status 9 still delivers what was collected
  // before the end.
  EXPECT_EQ(CallExtended(c, op::kGetNextExtended, Whole(60, {IdIs(5, 498)}), "UC", &got), 9);
  std::vector<Returned> expected;
  for (int id : {498, 499, 500}) expected.push_back({ById(id).position, ById(id).bytes});
  EXPECT_EQ(got, expected);
  EXPECT_EQ(c.Position(), ById(500).position);
}

TEST_P(EngineExtended, MalformedRequestsAnswer62AndLeaveTheCursor) {
  Client c;
  ASSERT_EQ(c.Open(path_), 0);
  ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(250)), 0);
  const std::string good = Encode(Whole(5, {IdIs(2, 10)}), "EG");
  // Replaces bytes without changing the size, so the total in the first two bytes stays right and
  // only the intended fault remains.
  auto with = [&](size_t at, const std::string& bytes) {
    std::string r = good;
    r.replace(at, bytes.size(), bytes);
    return r;
  };
  // The term starts at 8: type, length, offset, comparison at 13, connector at 14, value; the
  // extractor at 19: records, field count, then length and offset.
  struct Case {
    const char* name;
    std::string request;
    uint32_t room;
  };
  // The first case leaves the request as it is but gives a buffer of 26 bytes for its 27. Zero
  // bytes are spelled as std::string(1, '\0') because the literal "\0" would convert to an empty
  // string.
  const std::vector<Case> cases = {
      {"total longer than the buffer", good, static_cast<uint32_t>(good.size() - 1)},
      {"unknown marker", with(2, "XY"), kRoom},
      {"comparison 0", with(13, std::string(1, '\0')), kRoom},
      {"comparison 7", with(13, "\x07"), kRoom},
      {"last term with a connector", with(14, "\x01"), kRoom},
      {"no records to return", with(19, LE16(0)), kRoom},
      {"no fields", with(21, LE16(0)), kRoom},
      {"a field of length 0", with(23, LE16(0)), kRoom},
      {"a term of an unknown type", with(8, "\x63"), kRoom},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    std::string data = t.request;
    data.resize(t.room, '\0');
    std::string key;
    EXPECT_EQ(c.Call(op::kGetNextExtended, &data, &key, 0), 62);
    EXPECT_EQ(c.Position(), ById(250).position);
  }
  // The unaltered request shows that the 62s came from the changed bytes. It runs last because it
  // moves the cursor off 250, where every case above has to start.
  std::string data = good;
  data.resize(kRoom, '\0');
  std::string key;
  EXPECT_EQ(c.Call(op::kGetNextExtended, &data, &key, 0), 0) << "the request before the faults";
}

TEST_P(EngineExtended, LockBiasesLockTheLastOrEveryReturnedRecord) {
  for (uint16_t bias : {op::kBiasSingleNoWait, op::kBiasMultiNoWait}) {
    SCOPED_TRACE(bias);
    Client c, other;
    ASSERT_EQ(c.Open(path_), 0);
    ASSERT_EQ(other.Open(path_), 0);
    ASSERT_EQ(c.Get(op::kGetFirst, 0), 0);
    // On key 0: 2, 4 and 6 pass; 1, 3 and 5 are rejected.
    const Request q = Whole(3, {IdIs(1, 2, 2), IdIs(1, 4, 2), IdIs(1, 6)});
    std::vector<Returned> got;
    ASSERT_EQ(CallExtended(c, op::kGetNextExtended + bias, q, "UC", &got), 0);
    ASSERT_EQ(got.size(), 3u);
    for (int id = 1; id <= 7; ++id) {
      // A single lock stays on 6, the last record returned; multiple locks stay on 2, 4 and 6.
      // Rejected records are free, and so is 7, which the walk did not need to reach.
      const bool locked = bias == op::kBiasSingleNoWait ? id == 6 : id % 2 == 0 && id <= 6;
      EXPECT_EQ(other.Get(op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(id)), locked ? 84 : 0)
          << id;
    }
    // The probes above locked each record they could get. Without this release, record 7 would
    // still be held and would stop the walk below.
    ASSERT_EQ(other.Unlock(-2), 0);
    // Another block's locked record keeps a locking walk from returning it.
    ASSERT_EQ(other.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(8)), 0);
    // The loop runs with both kinds of lock, so both releases are called whichever kind is held.
    ASSERT_EQ(c.Unlock(-2), 0);
    ASSERT_EQ(c.Unlock(0), 0);
    got.clear();
    const int16_t st = CallExtended(c, op::kGetNextExtended + bias, Whole(5), "EG", &got);
    // The walk goes on from 6, with 7 free and 8 held by the other client. Either the call fails
    // with 84 and nothing is decoded, or it returns 7 alone; both are accepted, but 8 must not
    // appear.
    if (got.empty()) {
      EXPECT_EQ(st, 84);
    } else {
      EXPECT_EQ(got, (std::vector<Returned>{{ById(7).position, ById(7).bytes}}));
    }
  }
}

}  // namespace
}  // namespace btrieve::testing
