#include "key_codec.h"

#include <cstddef>

#include "btrieve_api.h"
#include "byte_order.h"

namespace btrieve {

namespace {

// How the content bytes of a string segment collate. Case folding is ASCII only on purpose:
// national characters get their place through an ACS, which also wins over case folding.
class ByteMap {
 public:
  ByteMap(const SegmentSpec& segment, const FileSpec& file) {
    if ((segment.flags & (keyflag::kAcs | keyflag::kNamedAcs)) &&
        segment.acsNumber < file.acs.size()) {
      table_ = file.acs[segment.acsNumber].table.data();
    } else {
      fold_ = (segment.flags & keyflag::kCaseInsensitive) != 0;
    }
  }
  uint8_t operator()(uint8_t b) const {
    if (table_ != nullptr) return table_[b];
    if (fold_ && b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 'a' + 'A');
    return b;
  }

 private:
  const uint8_t* table_ = nullptr;
  bool fold_ = false;
};

void AppendMapped(const ByteMap& map, const uint8_t* raw, size_t n, std::string* out) {
  for (size_t i = 0; i < n; ++i) out->push_back(static_cast<char>(map(raw[i])));
}

// Counted string: the content padded with zeros to length - 1, then the count. Zero is the
// smallest byte, so a content that is a prefix of another sorts first, and the trailing count
// tells "ab" from "ab\0".
void AppendLString(const ByteMap& map, const uint8_t* raw, size_t len, std::string* out) {
  if (len == 0) return;
  const size_t room = len - 1;
  const size_t count = raw[0] < room ? raw[0] : room;
  AppendMapped(map, raw + 1, count, out);
  out->append(room - count, '\0');
  out->push_back(static_cast<char>(count));
}

// Zero-terminated string: the content up to the first zero, padded with zeros, so whatever
// follows the terminator does not count. An ACS that maps a character onto zero makes it sort
// like the end of the string.
void AppendZString(const ByteMap& map, const uint8_t* raw, size_t len, std::string* out) {
  size_t count = 0;
  while (count < len && raw[count] != 0) ++count;
  AppendMapped(map, raw, count, out);
  out->append(len - count, '\0');
}

// Little-endian unsigned number of any length: most significant byte first.
void AppendReversed(const uint8_t* raw, size_t len, std::string* out) {
  for (size_t i = len; i > 0; --i) out->push_back(static_cast<char>(raw[i - 1]));
}

// Two's complement little-endian: most significant byte first with the sign bit flipped, so
// negatives sort below positives.
void AppendSigned(const uint8_t* raw, size_t len, std::string* out) {
  const size_t start = out->size();
  AppendReversed(raw, len, out);
  if (len > 0) (*out)[start] = static_cast<char>((*out)[start] ^ 0x80);
}

// IEEE float: -0 becomes +0 and a NaN loses its sign, so every NaN lands above +inf (ordered by
// its payload); then positives get the sign bit set and negatives are inverted.
void AppendFloat(const uint8_t* raw, size_t len, std::string* out) {
  uint8_t be[8];
  if (len == 4) {
    uint32_t bits = LoadLE32(raw);
    if ((bits & 0x7FFFFFFFu) > 0x7F800000u) bits &= 0x7FFFFFFFu;
    if (bits == 0x80000000u) bits = 0;
    bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    for (int i = 0; i < 4; ++i) be[i] = static_cast<uint8_t>(bits >> (24 - 8 * i));
  } else {
    uint64_t bits = LoadLE64(raw);
    constexpr uint64_t kSign = 0x8000000000000000ull;
    if ((bits & ~kSign) > 0x7FF0000000000000ull) bits &= ~kSign;
    if (bits == kSign) bits = 0;
    bits = (bits & kSign) ? ~bits : (bits | kSign);
    for (int i = 0; i < 8; ++i) be[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  }
  out->append(reinterpret_cast<const char*>(be), len);
}

// Packed decimal: 2 * len - 1 digit nibbles and a sign nibble (D or B negative). The encoding
// keeps the nibble count: a sign-class nibble first (0 negative, 1 otherwise) and then the
// digits, inverted when negative so that larger magnitudes sort lower. All digits of a segment
// have the same weight, so comparing them as a string compares the values. A negative zero is
// zero. Nibbles above 9 are kept as they are: a stable order, not a meaningful one.
void AppendDecimal(const uint8_t* raw, size_t len, std::string* out) {
  if (len == 0) return;
  const size_t digits = 2 * len - 1;
  auto nibble = [raw](size_t i) -> uint8_t {
    return (i % 2 == 0) ? static_cast<uint8_t>(raw[i / 2] >> 4) : (raw[i / 2] & 0x0F);
  };
  const uint8_t sign = nibble(digits);
  bool negative = (sign == 0xD || sign == 0xB);
  if (negative) {
    bool zero = true;
    for (size_t i = 0; i < digits && zero; ++i) zero = nibble(i) == 0;
    negative = !zero;
  }
  uint8_t high = negative ? 0 : 1;
  for (size_t i = 0; i < digits; ++i) {
    const uint8_t d = negative ? static_cast<uint8_t>(15 - nibble(i)) : nibble(i);
    if (i % 2 == 0) {
      out->push_back(static_cast<char>((high << 4) | d));
    } else {
      high = d;
    }
  }
}

// The 6-byte real as 48 bits that sort by value: the sign bit set for values >= 0, then the
// exponent, then the fraction from its top bit; negative values with all bits inverted. Zero
// (exponent 0) is one value whatever its other bits.
void AppendReal48(const uint8_t* raw, std::string* out) {
  const uint64_t exponent = raw[0];
  const bool negative = (raw[5] & 0x80) != 0;
  uint64_t fraction = 0;
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | raw[i];
  fraction &= (uint64_t{1} << 39) - 1;
  uint64_t bits = (uint64_t{1} << 47) | (exponent << 39) | fraction;
  if (exponent == 0)
    bits = uint64_t{1} << 47;
  else if (negative)
    bits = ~bits & ((uint64_t{1} << 48) - 1);
  for (int i = 5; i >= 0; --i) out->push_back(static_cast<char>(bits >> (8 * i)));
}

}  // namespace

int16_t CheckSegmentType(const SegmentSpec& segment) {
  const uint16_t n = segment.length;
  bool ok = false;
  switch (segment.type) {
    case keytype::kInteger:
      ok = n == 1 || n == 2 || n == 4 || n == 8;
      break;
    case keytype::kAutoIncrement:
      ok = n == 2 || n == 4 || n == 8;
      break;
    case keytype::kFloat:
      ok = n == 4 || n == 8;
      break;
    case keytype::kDate:
    case keytype::kTime:
      ok = n == 4;
      break;
    case keytype::kLogical:
      ok = n == 1 || n == 2;
      break;
    case keytype::kCurrency:
    case keytype::kTimestamp:
      ok = n == 8;
      break;
    case keytype::kReal48:
      ok = n == 6;
      break;
    case keytype::kDecimal:
    case keytype::kMoney:
      ok = n >= 1 && n <= 32;
      break;
    case keytype::kString:
    case keytype::kLString:
    case keytype::kZString:
    case keytype::kNote:
    case keytype::kLVar:
    case keytype::kBlob:
    case keytype::kUnsignedBinary:  // also the binary flag without a type: any length
    case keytype::kBit:
    case keytype::kNullIndicator:
      ok = n >= 1 && n <= kMaxKeyLength;
      break;
    default:
      ok = false;
  }
  return ok ? status::kSuccess : status::kInvalidKeyLength;
}

void EncodeSegment(const SegmentSpec& segment, const FileSpec& file, const uint8_t* raw,
                   std::string* out) {
  const size_t len = segment.length;
  const size_t start = out->size();
  switch (segment.type) {
    case keytype::kString:
    case keytype::kNote:
    case keytype::kLVar:
    case keytype::kBlob:
      AppendMapped(ByteMap(segment, file), raw, len, out);
      break;
    case keytype::kLString:
      AppendLString(ByteMap(segment, file), raw, len, out);
      break;
    case keytype::kZString:
      AppendZString(ByteMap(segment, file), raw, len, out);
      break;
    case keytype::kInteger:
    case keytype::kAutoIncrement:
    case keytype::kCurrency:
      AppendSigned(raw, len, out);
      break;
    case keytype::kUnsignedBinary:
    case keytype::kDate:
    case keytype::kTime:
    case keytype::kLogical:
    case keytype::kBit:
    case keytype::kTimestamp:
      AppendReversed(raw, len, out);
      break;
    case keytype::kFloat:
      if (len == 4 || len == 8) {
        AppendFloat(raw, len, out);
      } else {
        out->append(reinterpret_cast<const char*>(raw), len);
      }
      break;
    case keytype::kDecimal:
    case keytype::kMoney:
      AppendDecimal(raw, len, out);
      break;
    case keytype::kReal48:
      if (len == 6) {
        AppendReal48(raw, out);
      } else {
        out->append(reinterpret_cast<const char*>(raw), len);
      }
      break;
    default:  // null indicator, and types Create refuses: plain bytes
      out->append(reinterpret_cast<const char*>(raw), len);
      break;
  }
  if (segment.flags & keyflag::kDescending) {
    for (size_t i = start; i < out->size(); ++i) (*out)[i] = static_cast<char>(~(*out)[i]);
  }
}

std::string EncodeKey(const KeySpec& key, const FileSpec& file, const uint8_t* raw) {
  std::string out;
  out.reserve(static_cast<size_t>(key.Length()));
  for (const auto& segment : key.segments) {
    EncodeSegment(segment, file, raw, &out);
    raw += segment.length;
  }
  return out;
}

bool ExtractKey(const KeySpec& key, std::string_view record, std::string* raw) {
  std::string result;
  result.reserve(static_cast<size_t>(key.Length()));
  for (const auto& segment : key.segments) {
    if (segment.position == 0) return false;
    const size_t begin = segment.position - 1u;
    if (begin + segment.length > record.size()) return false;
    result.append(record.substr(begin, segment.length));
  }
  *raw = std::move(result);
  return true;
}

bool IsNullKey(const KeySpec& key, const uint8_t* raw) {
  if (key.segments.empty() || !(key.NullAll() || key.NullAny())) return false;
  bool all = true;
  bool any = false;
  for (const auto& segment : key.segments) {
    bool null = true;
    for (size_t i = 0; i < segment.length && null; ++i) null = raw[i] == segment.nullValue;
    raw += segment.length;
    all = all && null;
    any = any || null;
  }
  return key.NullAny() ? any : all;
}

}  // namespace btrieve
