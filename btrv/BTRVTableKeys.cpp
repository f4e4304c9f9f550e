// TBTRVTable: key buffers, key seeks, ranges, Locate and Lookup, the choice of the current index
// and the master/detail link.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "BTRVBytes.h"
#include "BTRVExtFilter.h"
#include "BTRVFieldData.h"
#include "BTRVStructure.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace {

namespace op = btrieve::op;
namespace st = btrieve::status;
namespace kf = btrieve::keyflag;
namespace kt = btrieve::keytype;
using DT = TBTRVDataType;

constexpr size_t kKeySize = std::tuple_size_v<TBTRVKeyBuffer>;

using btrv_bytes::LoadLE;
using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE;

uint16_t PlainOperation(uint16_t operation) {
  return operation % 100;
}

bool IsIntegerKey(DT t) {
  switch (t) {
    case DT::btTinyInt:
    case DT::btSmallInt:
    case DT::btInteger:
    case DT::btWord:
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

// The types a key can be built of; the others (the 6-byte real, bits and the long kinds) have no
// key form in this layer.
bool HasKeyForm(DT t) {
  switch (t) {
    case DT::btReal48:
    case DT::btBit:
    case DT::btBLOB:
    case DT::btMemo:
    case DT::btLVAR:
    case DT::btNOTE:
      return false;
    default:
      return true;
  }
}

// ---- values as the key builder takes them

bool IntegerOf(const TFieldValue& v, int64_t* out) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    *out = *i;
    return true;
  }
  if (const auto* d = std::get_if<double>(&v)) {
    if (!(std::fabs(*d) < 9.2e18) || std::trunc(*d) != *d) return false;
    *out = int64_t(*d);
    return true;
  }
  if (const auto* s = std::get_if<std::string>(&v)) return dbconvert::ParseInteger(*s, out);
  return false;
}

// A number as it is, a text as `parse` reads it.
bool DoubleOf(const TFieldValue& v, double* out, bool (*parse)(std::string_view, double*)) {
  if (const auto* d = std::get_if<double>(&v)) {
    *out = *d;
    return true;
  }
  if (const auto* i = std::get_if<int64_t>(&v)) {
    *out = double(*i);
    return true;
  }
  if (const auto* s = std::get_if<std::string>(&v)) return parse(*s, out);
  return false;
}

bool FloatOf(const TFieldValue& v, double* out) {
  return DoubleOf(v, out, dbconvert::ParseFloat);
}

std::string TextOf(const TFieldValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<int64_t>(&v)) return dbconvert::FormatInteger(*i);
  if (const auto* d = std::get_if<double>(&v)) return dbconvert::FormatFloat(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  return {};
}

// A value as a date-time (days since 30.12.1899): integers are day numbers, texts dates, times or
// both. An empty or unreadable text has none.
bool DateTimeOf(const TFieldValue& v, double* out) {
  return DoubleOf(v, out, dbconvert::ParseDateTime);
}

bool TimeOf(const TFieldValue& v, int64_t* ms) {
  if (const auto* i = std::get_if<int64_t>(&v)) {
    *ms = *i;
    return true;
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    if (dbconvert::ParseTime(*s, ms)) return true;
  }
  double dateTime = 0;
  int64_t day = 0;
  return DateTimeOf(v, &dateTime) && dbconvert::SplitDateTime(dateTime, &day, ms);
}

bool BoolOf(const TFieldValue& v, bool* out) {
  if (const auto* b = std::get_if<bool>(&v)) {
    *out = *b;
    return true;
  }
  if (const auto* i = std::get_if<int64_t>(&v)) {
    *out = *i != 0;
    return true;
  }
  if (const auto* d = std::get_if<double>(&v)) {
    *out = *d != 0.0;
    return true;
  }
  return false;
}

// The lowest and highest value of a type in its stored form, for the segments a range key leaves
// open; false for the types whose fill stands for both.
bool TypeExtreme(DT type, bool highest, uint8_t* p, size_t size) {
  auto store = [&](uint64_t v, size_t n) {
    if (n > size) return false;
    StoreLE(p, n, v);
    return true;
  };
  switch (type) {
    case DT::btTinyInt:
      return store(uint64_t(highest ? 127 : -128), 1);
    case DT::btSmallInt:
    case DT::btAutoIncSmall:
      return store(uint64_t(highest ? 32767 : -32768), 2);
    case DT::btInteger:
    case DT::btAutoInc:
      return store(uint64_t(highest ? int64_t(2147483647) : int64_t(-2147483648LL)), 4);
    case DT::btWord:
      return store(highest ? 65535u : 0u, 2);
    case DT::btCardinal:
      return store(highest ? 4294967295u : 0u, 4);
    case DT::btByte:
      return store(highest ? 255u : 0u, 1);
    case DT::btSingle: {
      const float f = highest ? 3.4E38f : -3.4E38f;
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      return store(bits, 4);
    }
    case DT::btDouble: {
      const double d = highest ? 1.7E308 : -1.7E308;
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      return store(bits, 8);
    }
    case DT::btCurrency:
      return store(uint64_t(highest ? INT64_MAX : -INT64_MAX), 8);
    case DT::btInt64:
      return store(uint64_t(highest ? INT64_MAX : INT64_MIN), 8);
    default:
      return false;
  }
}

// ---- the engine's order of segment bytes

// Appends the bytes of one key segment in a form whose plain byte order is the order the engine
// sorts the segment in (its published key order): strings as unsigned bytes through the
// collating sequence or the ASCII case fold, counted and zero-terminated strings by their
// content, signed and unsigned little-endian numbers, floats, decimals and 6-byte reals by value;
// a descending segment reversed.
class OrderedKey {
 public:
  static void Append(uint8_t type, uint16_t flags, const uint8_t* acs, const uint8_t* raw,
                     size_t len, std::string* out) {
    const size_t start = out->size();
    const bool fold = !acs && (flags & kf::kCaseInsensitive);
    auto map = [&](uint8_t b) -> char {
      if (acs) return char(acs[b]);
      if (fold && b >= 'a' && b <= 'z') return char(b - 'a' + 'A');
      return char(b);
    };
    switch (type) {
      case kt::kString:
      case kt::kNote:
      case kt::kLVar:
      case kt::kBlob:
        for (size_t i = 0; i < len; ++i) out->push_back(map(raw[i]));
        break;
      case kt::kLString: {
        if (len == 0) break;
        const size_t room = len - 1;
        const size_t count = std::min<size_t>(raw[0], room);
        for (size_t i = 0; i < count; ++i) out->push_back(map(raw[1 + i]));
        out->append(room - count, '\0');
        out->push_back(char(count));
        break;
      }
      case kt::kZString: {
        size_t count = 0;
        while (count < len && raw[count] != 0) ++count;
        for (size_t i = 0; i < count; ++i) out->push_back(map(raw[i]));
        out->append(len - count, '\0');
        break;
      }
      case kt::kInteger:
      case kt::kAutoIncrement:
      case kt::kCurrency:
        for (size_t i = len; i > 0; --i) out->push_back(char(raw[i - 1]));
        if (len > 0) (*out)[start] = char((*out)[start] ^ 0x80);
        break;
      case kt::kUnsignedBinary:
      case kt::kDate:
      case kt::kTime:
      case kt::kLogical:
      case kt::kBit:
      case kt::kTimestamp:
        for (size_t i = len; i > 0; --i) out->push_back(char(raw[i - 1]));
        break;
      case kt::kFloat:
        AppendFloat(raw, len, out);
        break;
      case kt::kDecimal:
      case kt::kMoney:
        AppendDecimal(raw, len, out);
        break;
      case kt::kReal48:
        AppendReal48(raw, len, out);
        break;
      default:
        out->append(reinterpret_cast<const char*>(raw), len);
        break;
    }
    if (flags & kf::kDescending)
      for (size_t i = start; i < out->size(); ++i) (*out)[i] = char(~(*out)[i]);
  }

 private:
  static void AppendBigEndian(uint64_t bits, size_t len, std::string* out) {
    for (size_t i = len; i > 0; --i) out->push_back(char(bits >> (8 * (i - 1))));
  }

  // -0 equals +0 and NaNs sort above +inf; positives get the sign bit, negatives are inverted.
  static void AppendFloat(const uint8_t* raw, size_t len, std::string* out) {
    if (len == 4) {
      uint32_t bits = uint32_t(LoadLE(raw, 4));
      if ((bits & 0x7FFFFFFFu) > 0x7F800000u) bits &= 0x7FFFFFFFu;
      if (bits == 0x80000000u) bits = 0;
      bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
      AppendBigEndian(bits, 4, out);
    } else if (len == 8) {
      uint64_t bits = LoadLE(raw, 8);
      constexpr uint64_t kSign = 0x8000000000000000ull;
      if ((bits & ~kSign) > 0x7FF0000000000000ull) bits &= ~kSign;
      if (bits == kSign) bits = 0;
      bits = (bits & kSign) ? ~bits : (bits | kSign);
      AppendBigEndian(bits, 8, out);
    } else {
      out->append(reinterpret_cast<const char*>(raw), len);
    }
  }

  // Packed decimal: a sign class nibble first, then the digits, inverted when negative.
  static void AppendDecimal(const uint8_t* raw, size_t len, std::string* out) {
    if (len == 0) return;
    const size_t digits = 2 * len - 1;
    auto nibble = [raw](size_t i) -> uint8_t {
      return (i % 2 == 0) ? uint8_t(raw[i / 2] >> 4) : uint8_t(raw[i / 2] & 0x0F);
    };
    const uint8_t sign = nibble(digits);
    bool negative = sign == 0xD || sign == 0xB;
    if (negative) {
      bool zero = true;
      for (size_t i = 0; i < digits && zero; ++i) zero = nibble(i) == 0;
      negative = !zero;
    }
    uint8_t high = negative ? 0 : 1;
    for (size_t i = 0; i < digits; ++i) {
      const uint8_t d = negative ? uint8_t(15 - nibble(i)) : nibble(i);
      if (i % 2 == 0) {
        out->push_back(char((high << 4) | d));
      } else {
        high = d;
      }
    }
  }

  static void AppendReal48(const uint8_t* raw, size_t len, std::string* out) {
    if (len != 6) {
      out->append(reinterpret_cast<const char*>(raw), len);
      return;
    }
    const uint64_t exponent = raw[0];
    const bool negative = (raw[5] & 0x80) != 0;
    uint64_t fraction = LoadLE(raw + 1, 5) & ((uint64_t{1} << 39) - 1);
    uint64_t bits = (uint64_t{1} << 47) | (exponent << 39) | fraction;
    if (exponent == 0) {
      bits = uint64_t{1} << 47;
    } else if (negative) {
      bits = ~bits & ((uint64_t{1} << 48) - 1);
    }
    AppendBigEndian(bits, 6, out);
  }
};

// ---- Locate's comparison of texts

size_t Utf8Length(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// The first `chars` characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& s, size_t chars) {
  size_t at = 0;
  for (size_t seen = 0; at < s.size(); ++at) {
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) {
      if (seen == chars) break;
      ++seen;
    }
  }
  return s.substr(0, at);
}

// The text a field of this kind shows for the value, as TField::AsString shows its own.
std::string ValueTextFor(const TField& field, const TFieldValue& value) {
  const TFieldType kind = field.DataType();
  const bool date = kind == TFieldType::ftDate;
  const bool time = kind == TFieldType::ftTime;
  if (const auto* i = std::get_if<int64_t>(&value)) {
    if (date) return dbconvert::FormatDate(*i);
    if (time) return dbconvert::FormatTime(*i);
    return dbconvert::FormatInteger(*i);
  }
  if (const auto* d = std::get_if<double>(&value)) {
    if (date || kind == TFieldType::ftDateTime) return dbconvert::FormatDateTime(*d);
    if (time) {
      int64_t day = 0, ms = 0;
      return dbconvert::SplitDateTime(*d, &day, &ms) ? dbconvert::FormatTime(ms) : std::string();
    }
    return dbconvert::FormatFloat(*d);
  }
  return TextOf(value);
}

std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) out.push_back(std::move(name));
    start = end + 1;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- the current key's segments

void TBTRVTable::BuildKeyPlan() {
  FKeyPlan.clear();
  FKeyPlanKey = FKeyNumber;
  const TBTRVIndex* index = FIndexDefs.FindNumber(FKeyNumber);
  if (!index) return;
  const TBTRVStatInfo info = ParseStatAnswer(KeptStat());
  // The file's own specification of a key segment at a record position, when there is one.
  auto specAt = [&](int position, bool indicator) -> const TBTRVKeySpec* {
    for (const TBTRVKeySpec& spec : info.Segments)
      if (spec.KeyNumber == FKeyNumber && spec.Position == position &&
          (spec.ExtType == kt::kNullIndicator) == indicator)
        return &spec;
    return nullptr;
  };
  auto acsOf = [&](uint16_t flags, uint8_t number) {
    return (flags & (kf::kAcs | kf::kNamedAcs)) && number < FACSTables.size() ? int(number) : -1;
  };
  for (int i = 0; i < index->Segments().Count(); ++i) {
    const TBTRVSegment& segment = index->Segments()[i];
    const TBTRVField* field = FBTRVFields.FieldByName(segment.Field());
    if (!field) Raise("Field " + segment.Field() + " doesn't exists");
    KeySegment plan;
    plan.field = field;
    if (field->TrueNull()) {
      KeyPart indicator;
      indicator.offset = uint16_t(field->Offset() - 1);
      indicator.width = 1;
      indicator.flags = kf::kDescending;  // as Create declares it
      indicator.type = kt::kNullIndicator;
      if (const TBTRVKeySpec* spec = specAt(field->Offset(), true)) indicator.flags = spec->Flags;
      plan.parts.push_back(indicator);
    }
    KeyPart value;
    value.offset = field->Offset();
    value.width = field->Size();
    value.flags = segment.Flags().Bits();
    value.type = EngineTypeCode(field->DataType());
    value.acs = acsOf(value.flags, index->ACS());
    if (const TBTRVKeySpec* spec = specAt(field->Offset() + 1, false)) {
      value.flags = spec->Flags;
      value.type = spec->ExtType;
      value.acs = acsOf(spec->Flags, spec->ACS);
    }
    // The engine compares by the extended type only where the segment says it has one.
    if (!(value.flags & kf::kExtendedType))
      value.type = (value.flags & kf::kBinary) ? kt::kUnsignedBinary : kt::kString;
    plan.parts.push_back(value);
    for (const KeyPart& part : plan.parts) plan.width += part.width;
    FKeyPlan.push_back(std::move(plan));
  }
}

const std::vector<TBTRVTable::KeySegment>& TBTRVTable::KeyPlan() {
  if (FKeyPlanKey != FKeyNumber) BuildKeyPlan();
  return FKeyPlan;
}

uint8_t TBTRVTable::FillByte(uint16_t operation, bool descending) {
  const uint16_t plain = PlainOperation(operation);
  const bool lessThan = plain == op::kGetLess || plain == op::kGetLessOrEqual;
  return (lessThan != descending) ? 0xFF : 0x00;
}

int TBTRVTable::SegmentCount() const {
  const TBTRVIndex* index = const_cast<TBTRVIndexes&>(FIndexDefs).FindNumber(FKeyNumber);
  return FKeyNumber < 0 || !index ? 0 : index->Segments().Count();
}

TField* TBTRVTable::SegmentField(int i) const {
  const TBTRVIndex* index = const_cast<TBTRVIndexes&>(FIndexDefs).FindNumber(FKeyNumber);
  if (FKeyNumber < 0 || !index || i < 0 || i >= index->Segments().Count()) return nullptr;
  return FindField(index->Segments()[i].Field());
}

TField* TBTRVTable::IndexField(int i) const {
  const TBTRVIndex* index = FIndexDefs.FindIndex(FIndexName);
  if (!index || i < 0 || i >= index->Segments().Count()) return nullptr;
  return FindField(index->Segments()[i].Field());
}

// ---------------------------------------------------------------- key builders

void TBTRVTable::FillKeyBuffer(TBTRVKeyBuffer& key, const std::vector<TFieldValue>& values,
                               uint16_t operation, int lastIndex) {
  key.fill(0);
  const std::vector<KeySegment>& plan = KeyPlan();
  const uint16_t plain = PlainOperation(operation);
  size_t pos = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const KeySegment& segment = plan[i];
    if (pos + size_t(segment.width) > kKeySize) break;
    const TBTRVField& f = *segment.field;
    const bool given = int(i) <= lastIndex && i < values.size();
    if (f.TrueNull()) {
      key[pos++] = given ? 0 : FillByte(operation, segment.parts.front().flags & kf::kDescending);
    }
    const KeyPart& part = segment.parts.back();
    const uint8_t fill = FillByte(operation, part.flags & kf::kDescending);
    uint8_t* p = key.data() + pos;
    const size_t size = f.Size();
    std::memset(p, fill, size);
    pos += size;
    if (!given) continue;
    const TFieldValue& value = values[i];
    const DT type = f.DataType();
    if (IsIntegerKey(type)) {
      int64_t v = 0;
      if (IntegerOf(value, &v)) StoreLE(p, std::min<size_t>(size, 8), uint64_t(v));
      continue;
    }
    switch (type) {
      case DT::btSingle:
      case DT::btDouble: {
        double d = 0;
        if (!FloatOf(value, &d)) break;
        if (type == DT::btSingle) {
          const float fl = float(d);
          uint32_t bits;
          std::memcpy(&bits, &fl, 4);
          StoreLE(p, std::min<size_t>(size, 4), bits);
        } else {
          uint64_t bits;
          std::memcpy(&bits, &d, 8);
          StoreLE(p, std::min<size_t>(size, 8), bits);
        }
        break;
      }
      case DT::btString: {
        const std::string data = FConverter.ToData(TextOf(value));
        std::memset(p, ' ', size);
        std::memcpy(p, data.data(), std::min(data.size(), size));
        break;
      }
      case DT::btLString: {
        const std::string data = FConverter.ToData(TextOf(value));
        if (size == 0) break;
        const size_t n = std::min({data.size(), size - 1, size_t(255)});
        p[0] = uint8_t(n);
        std::memcpy(p + 1, data.data(), n);
        break;
      }
      case DT::btZString: {
        const std::string data = FConverter.ToData(TextOf(value));
        if ((plain == op::kGetLess || plain == op::kGetLessOrEqual) && fill == 0xFF)
          std::memset(p, 0, size);
        std::memcpy(p, data.data(), std::min(data.size(), size));
        break;
      }
      case DT::btDate: {
        // An integer is the stored date itself: year * 65536 + month * 256 + day.
        if (const auto* stored = std::get_if<int64_t>(&value)) {
          StoreLE(p, std::min<size_t>(size, 4), uint64_t(uint32_t(*stored)));
          break;
        }
        double dateTime = 0;
        int64_t day = 0, ms = 0;
        if (!DateTimeOf(value, &dateTime) || !dbconvert::SplitDateTime(dateTime, &day, &ms)) break;
        EncodeBTRVDate(day, p);
        break;
      }
      case DT::btTime: {
        int64_t ms = 0;
        if (TimeOf(value, &ms)) EncodeBTRVTime(ms, p);
        break;
      }
      case DT::btTimeStamp: {
        double dateTime = 0;
        if (DateTimeOf(value, &dateTime))
          StoreLE(p, 8, uint64_t(DateTimeToBTRVTimeStamp(dateTime)));
        break;
      }
      case DT::btCurrency: {
        double d = 0;
        if (FloatOf(value, &d)) StoreLE(p, 8, uint64_t(DoubleToCurrency(d)));
        break;
      }
      case DT::btBCD: {
        double d = 0;
        if (FloatOf(value, &d)) EncodeBCD(d, p, size, f.Decimals());
        break;
      }
      case DT::btSmallBool:
      case DT::btLongBool: {
        bool b = false;
        if (BoolOf(value, &b)) p[0] = b ? 1 : 0;
        break;
      }
      default:
        Raise(btrv_msg::FillKeyBufferUnsupported(BTRVDataTypeName(type)));
    }
  }
}

void TBTRVTable::FillRangeKeyBuffer(TBTRVKeyBuffer& key, const uint8_t* keyRecord,
                                    uint16_t operation, int lastIndex) {
  key.fill(0);
  const std::vector<KeySegment>& plan = KeyPlan();
  size_t pos = 0;
  for (size_t i = 0; i < plan.size(); ++i) {
    const KeySegment& segment = plan[i];
    if (pos + size_t(segment.width) > kKeySize) break;
    const TBTRVField& f = *segment.field;
    if (int(i) <= lastIndex) {
      if (!HasKeyForm(f.DataType()))
        Raise(btrv_msg::FillRangeKeyBufferUnsupported(BTRVDataTypeName(f.DataType())));
      // The record holds the values in their stored form, which is the key's.
      for (const KeyPart& part : segment.parts) {
        std::memcpy(key.data() + pos, keyRecord + part.offset, part.width);
        pos += part.width;
      }
      continue;
    }
    for (const KeyPart& part : segment.parts) {
      const uint8_t fill = FillByte(operation, part.flags & kf::kDescending);
      uint8_t* p = key.data() + pos;
      std::memset(p, fill, part.width);
      if (part.type != kt::kNullIndicator) TypeExtreme(f.DataType(), fill == 0xFF, p, part.width);
      pos += part.width;
    }
  }
}

void TBTRVTable::KeyFromRecord(const uint8_t* record, std::string* raw) {
  raw->clear();
  for (const KeySegment& segment : KeyPlan())
    for (const KeyPart& part : segment.parts)
      raw->append(reinterpret_cast<const char*>(record + part.offset), part.width);
}

int TBTRVTable::CompareKeys(const uint8_t* a, const uint8_t* b, int lastIndex) {
  const std::vector<KeySegment>& plan = KeyPlan();
  std::string x, y;
  size_t pos = 0;
  for (size_t i = 0; i < plan.size() && int(i) <= lastIndex; ++i) {
    if (pos + size_t(plan[i].width) > kKeySize) break;
    for (const KeyPart& part : plan[i].parts) {
      const uint8_t* acs = part.acs >= 0 ? FACSTables[size_t(part.acs)].data() : nullptr;
      x.clear();
      y.clear();
      OrderedKey::Append(part.type, part.flags, acs, a + pos, part.width, &x);
      OrderedKey::Append(part.type, part.flags, acs, b + pos, part.width, &y);
      if (const int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
      pos += part.width;
    }
  }
  return 0;
}

int16_t TBTRVTable::CheckRangeCompliance(const uint8_t* record) {
  if (!FRangeActive) return st::kSuccess;
  const std::vector<KeySegment>& plan = KeyPlan();
  const int given = std::max(FStartKeyNFields, FEndKeyNFields);
  for (size_t i = 0; i < plan.size() && int(i) <= given; ++i) {
    const DT type = plan[i].field->DataType();
    if (!HasKeyForm(type)) Raise(btrv_msg::CheckRangeComplianceUnsupported(BTRVDataTypeName(type)));
  }
  // The record's key from its own bytes, as the engine builds it; indicator bytes included, as the
  // key builders lay them out.
  std::string raw;
  KeyFromRecord(record, &raw);
  raw.resize(kKeySize, '\0');
  const auto* key = reinterpret_cast<const uint8_t*>(raw.data());
  int c = CompareKeys(key, FRangeStart.data(), FStartKeyNFields);
  if (c < 0) return st::kEndOfFile;
  if (c == 0) return FKeyExclusive ? st::kEndOfFile : st::kSuccess;
  c = CompareKeys(key, FRangeEnd.data(), FEndKeyNFields);
  if (c > 0 || (c == 0 && FKeyExclusive)) return st::kEndOfFile;
  return st::kSuccess;
}

// ---------------------------------------------------------------- key seeks

bool TBTRVTable::FindKey(const std::vector<TFieldValue>& values) {
  return SeekKey(op::kGetEqual, values, int(values.size()) - 1);
}

bool TBTRVTable::FindNearest(const std::vector<TFieldValue>& values) {
  return SeekKey(op::kGetGreaterOrEqual, values, int(values.size()) - 1);
}

bool TBTRVTable::SeekKey(uint16_t operation, const std::vector<TFieldValue>& values,
                         int lastIndex) {
  CheckActive();
  if (FKeyNumber < 0) Raise(btrv_msg::kIndexNameNotAssigned);
  ClearReadAhead();
  CheckBrowseMode();
  DoBeforeScroll();
  CursorPosChanged();
  FillKeyBuffer(FKeyBuffer, values, operation, lastIndex);
  const TBookmark kept = GetBookmark();
  // Into the working buffer: a seek that finds nothing leaves the dataset's buffers as they were.
  uint8_t* buffer = FDataBuf.data();
  std::memcpy(buffer, FEmptyBuffer.data(), FEmptyBuffer.size());
  uint16_t length = FDataBufLen;
  FStatus =
      Call(uint16_t(operation + FLockBias), buffer, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus();
  bool found = false;
  if (FStatus == st::kSuccess) {
    StoreReadPosition(buffer);
    GetCalcFields(buffer);
    if (RecordAccepted(buffer)) {
      found = true;
      ShowFoundRecord(buffer);
    } else if (!kept.empty()) {
      InternalGotoBookmark(kept.data());
    }
  }
  DataEvent(TDataEvent::deDataSetChange, 0);
  return found;
}

// ---------------------------------------------------------------- ranges

void TBTRVTable::BuildRangeKeys() {
  FillRangeKeyBuffer(FRangeStart, FStartKeyBuffer.data(), op::kGetGreaterOrEqual, FStartKeyNFields);
  FillRangeKeyBuffer(FRangeEnd, FEndKeyBuffer.data(), op::kGetGreaterOrEqual, FEndKeyNFields);
}

void TBTRVTable::RangeRead(uint16_t operation, bool fromStart, uint8_t* buffer) {
  FillRangeKeyBuffer(FKeyBuffer, fromStart ? FStartKeyBuffer.data() : FEndKeyBuffer.data(),
                     operation, fromStart ? FStartKeyNFields : FEndKeyNFields);
  ReadBy(operation, buffer);
}

void TBTRVTable::ApplyRange() {
  CheckActive();
  if (FKeyNumber < 0) Raise(btrv_msg::kIndexNameNotAssigned);
  CheckBrowseMode();
  SetExtendedFilter("");
  FRangeActive = true;
  BuildRangeKeys();
  First();
}

void TBTRVTable::CancelRange() {
  if (!Active()) {
    FRangeActive = false;
    return;
  }
  CheckBrowseMode();
  FRangeActive = false;
  // Filtered reads get the engine's share of the filter back.
  if (FExtendedDerived || FExtendedFilter->Filter().empty()) DeriveExtendedFilter();
  // An empty range leaves no record to stay on.
  if (IsEmpty()) {
    First();
    return;
  }
  UpdateCursorPos();
  Resync({});
}

void TBTRVTable::SetKeyExclusive(bool value) {
  FKeyExclusive = value;
  if (FRangeActive && Active()) ApplyRange();
}

// ---------------------------------------------------------------- Locate and Lookup

bool TBTRVTable::KeyLookup(uint16_t operation, const std::vector<TFieldValue>& values) {
  CheckActive();
  if (FKeyNumber < 0) Raise(btrv_msg::kIndexNameNotAssigned);
  ClearReadAhead();
  CheckBrowseMode();
  CursorPosChanged();
  const std::vector<KeySegment>& plan = KeyPlan();
  std::memcpy(FGotoKeyBuffer.data(), FEmptyBuffer.data(), FEmptyBuffer.size());
  for (size_t i = 0; i < plan.size() && i < values.size(); ++i)
    WriteFieldValue(*plan[i].field, FGotoKeyBuffer.data(), size_t(FRecordSize), FConverter,
                    values[i]);
  FillRangeKeyBuffer(FKeyBuffer, FGotoKeyBuffer.data(), operation, int(plan.size()) - 1);
  uint8_t* buffer = FDataBuf.data();
  std::memcpy(buffer, FEmptyBuffer.data(), FEmptyBuffer.size());
  uint16_t length = FDataBufLen;
  FStatus =
      Call(uint16_t(operation + FLockBias), buffer, length, FKeyBuffer.data(), int8_t(FKeyNumber));
  CheckStatus();
  if (FStatus != st::kSuccess) return false;
  StoreReadPosition(buffer);
  GetCalcFields(buffer);
  return !Filtered() || RecordAccepted(buffer);
}

void TBTRVTable::SelectIndex(const std::string& name) {
  FIndexName = name;
  const TBTRVIndex* index = name.empty() ? nullptr : FIndexDefs.FindIndex(name);
  FKeyNumber = index ? index->Number() : -1;
}

bool TBTRVTable::SelectIndexForFields(const std::string& keyFields) {
  const std::vector<std::string> wanted = SplitNames(keyFields);
  for (int i = 0; i < FIndexDefs.Count(); ++i) {
    const TBTRVIndex& index = FIndexDefs[i];
    if (index.Segments().Count() != int(wanted.size()) || wanted.empty()) continue;
    bool fits = true;
    for (size_t s = 0; s < wanted.size() && fits; ++s)
      fits = BTRVSameText(index.Segments()[int(s)].Field(), wanted[s]);
    if (fits) {
      SelectIndex(index.Name());
      return true;
    }
  }
  return false;
}

bool TBTRVTable::RecordMatches(const std::vector<TField*>& fields,
                               const std::vector<TFieldValue>& values, TLocateOptions options) {
  if (fields.size() > values.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const TField& field = *fields[i];
    if (field.IsNull()) return false;
    const std::string wanted = ValueTextFor(field, values[i]);
    std::string text = field.AsString();
    if (options.Contains(TLocateOption::loPartialKey)) text = Utf8Prefix(text, Utf8Length(wanted));
    const bool same = options.Contains(TLocateOption::loCaseInsensitive)
                          ? BTRVSameText(text, wanted)
                          : text == wanted;
    if (!same) return false;
  }
  return true;
}

bool TBTRVTable::ScanForRecord(const std::string& keyFields,
                               const std::vector<TFieldValue>& keyValues, TLocateOptions options) {
  const std::vector<TField*> fields = GetFieldList(keyFields);
  uint8_t* buffer = FDataBuf.data();
  // From the first record onwards as the dataset's moves go: range, chain and filter included.
  InternalFirst();
  while (GetRecord(buffer, TGetMode::gmNext, false) == TGetResult::grOK) {
    bool matches = false;
    WithFieldsOn(buffer, [&] { matches = RecordMatches(fields, keyValues, options); });
    if (matches) return true;
  }
  return false;
}

bool TBTRVTable::LocateRecord(const std::string& keyFields,
                              const std::vector<TFieldValue>& keyValues, TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  CursorPosChanged();
  // The search reads past the records in view without telling anyone: the bound controls see
  // nothing of it, and a lookup leaves them (and the details of this table) alone.
  const std::string savedName = FIndexName;
  const int savedKey = FKeyNumber;
  auto restore = [&] {
    FIndexName = savedName;
    FKeyNumber = savedKey;
  };
  bool found = false;
  try {
    // The index whose fields are the key fields finds the record by key; the options do not
    // apply there.
    if (SelectIndexForFields(keyFields)) {
      found = KeyLookup(op::kGetEqual, keyValues);
    } else {
      found = ScanForRecord(keyFields, keyValues, options);
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return found;
}

bool TBTRVTable::Locate(const std::string& keyFields, const std::vector<TFieldValue>& keyValues,
                        TLocateOptions options) {
  CheckActive();
  CheckBrowseMode();
  DoBeforeScroll();
  if (!LocateRecord(keyFields, keyValues, options)) return false;
  ShowFoundRecord(FDataBuf.data());
  return true;
}

std::vector<TFieldValue> TBTRVTable::Lookup(const std::string& keyFields,
                                            const std::vector<TFieldValue>& keyValues,
                                            const std::string& resultFields) {
  CheckActive();
  std::vector<TFieldValue> result;
  // By key when an index fits the key fields, else by a scan from the first record.
  const bool found = LocateRecord(keyFields, keyValues, {});
  if (found) {
    const std::vector<TField*> fields = GetFieldList(resultFields);
    WithFieldsOn(FDataBuf.data(), [&] {
      for (TField* field : fields) result.push_back(field->Value());
    });
  }
  // The records in view stay as they are; the engine goes back onto the current one.
  CursorPosChanged();
  UpdateCursorPos();
  return result;
}

// ---------------------------------------------------------------- index selection

void TBTRVTable::KeepRecordAfterIndexChange() {
  if (ReadRecordCount() <= 0) return;
  const TBookmark bookmark = GetBookmark();
  bool kept = false;
  if (!bookmark.empty()) {
    try {
      DirectRead(LoadLE32(bookmark.data()), FDataBuf.data());
      kept = FStatus == st::kSuccess;
    } catch (const EBTRVException&) {
      kept = false;
    }
  }
  if (!kept) {
    // The record is gone (or was never read): the first record under the new key. A lost
    // position on the way there is no error.
    try {
      First();
    } catch (const EBTRVException&) {
      if (FStatus != st::kEndOfFile && FStatus != st::kLostPosition) throw;
    }
    return;
  }
  FInternalMove = TInternalMove::imOnRecord;
  CursorPosChanged();
  ResyncKeepingRecord({});
}

void TBTRVTable::ResyncKeepingRecord(TResyncMode mode) {
  FSkipResync = BufferCount() == 1;
  try {
    Resync(mode);
  } catch (...) {
    FSkipResync = false;
    throw;
  }
  FSkipResync = false;
}

void TBTRVTable::ShowFoundRecord(const uint8_t* buffer) {
  std::memcpy(ActiveBuffer(), buffer, size_t(FBufferSize));
  FInternalMove = TInternalMove::imOnRecord;
  ResyncKeepingRecord({TResyncModeFlag::rmExact, TResyncModeFlag::rmCenter});
  DoAfterScroll();
}

// ---------------------------------------------------------------- master/detail

TDataSource* TBTRVTable::MasterSource() const {
  return FMasterLink->DataSource();
}

void TBTRVTable::SetMasterSource(TDataSource* source) {
  if (source && IsLinkedTo(source)) DatabaseError(btrv_msg::kCircularDataLink, Name());
  FMasterLink->SetDataSource(source);
}

const std::string& TBTRVTable::MasterFields() const {
  return FMasterLink->FieldNames();
}

void TBTRVTable::SetMasterFields(const std::string& value) {
  FMasterLink->SetFieldNames(value);
}

void TBTRVTable::FillRangeRecords() {
  const TBTRVIndex* index = FIndexDefs.FindIndex(FIndexName);
  if (!index || FKeyNumber < 0) Raise(btrv_msg::kIndexNameNotAssigned);
  const std::vector<TField*>& master = FMasterLink->Fields();
  const size_t n = std::min(master.size(), size_t(index->Segments().Count()));
  std::memcpy(FStartKeyBuffer.data(), FEmptyBuffer.data(), FEmptyBuffer.size());
  std::memcpy(FEndKeyBuffer.data(), FEmptyBuffer.data(), FEmptyBuffer.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string& name = index->Segments()[int(i)].Field();
    const TBTRVField* field = FBTRVFields.FieldByName(name);
    if (!field) Raise("Field " + name + " doesn't exists");
    const TFieldValue value = master[i]->Value();
    WriteFieldValue(*field, FStartKeyBuffer.data(), size_t(FRecordSize), FConverter, value);
    WriteFieldValue(*field, FEndKeyBuffer.data(), size_t(FRecordSize), FConverter, value);
  }
  FStartKeyNFields = int(n) - 1;
  FEndKeyNFields = int(n) - 1;
}

void TBTRVTable::MasterChanged() {
  if (!Active()) return;
  CheckBrowseMode();
  FillRangeRecords();
  ApplyRange();
}

void TBTRVTable::MasterDisabled() {
  if (Active() && FRangeActive) CancelRange();
}
