#include "file_spec.h"

#include <algorithm>
#include <cstring>

#include "btrieve_api.h"
#include "byte_order.h"
#include "key_codec.h"

namespace btrieve {

bool KeySpec::AllowsDuplicates() const {
  return (Flags() & (keyflag::kDuplicates | keyflag::kRepeatingDuplicates)) != 0;
}
bool KeySpec::Modifiable() const {
  return (Flags() & keyflag::kModifiable) != 0;
}
bool KeySpec::NullAll() const {
  return (Flags() & keyflag::kNullAll) != 0;
}
bool KeySpec::NullAny() const {
  return (Flags() & keyflag::kNullAny) != 0;
}

int KeySpec::Length() const {
  int n = 0;
  for (const auto& s : segments) n += s.length;
  return n;
}

const SegmentSpec* KeySpec::AutoIncrementSegment() const {
  if (segments.size() == 1 && segments[0].type == keytype::kAutoIncrement) return &segments[0];
  return nullptr;
}

bool FileSpec::VarRecs() const {
  return (flags & fileflag::kVarRecs) != 0;
}

const KeySpec* FileSpec::Key(int number) const {
  for (const auto& k : keys)
    if (k.number == number) return &k;
  return nullptr;
}

int FileSpec::SegmentCount() const {
  int n = 0;
  for (const auto& k : keys) n += static_cast<int>(k.segments.size());
  return n;
}

uint8_t EffectiveType(uint16_t flags, uint8_t extendedType) {
  if (flags & keyflag::kExtendedType) return extendedType;
  return (flags & keyflag::kBinary) ? keytype::kUnsignedBinary : keytype::kString;
}

namespace {

bool ValidPageSize(uint16_t size) {
  return size >= 512 && size <= 16384 && size % 512 == 0;
}

}  // namespace

int16_t ParseCreateBuffer(std::string_view buf, FileSpec* out) {
  if (buf.size() < kFileSpecSize) return status::kDataBufferLength;
  const auto* b = reinterpret_cast<const uint8_t*>(buf.data());
  FileSpec spec;
  spec.recordLength = LoadLE16(b);
  spec.pageSize = LoadLE16(b + 2);
  const uint16_t keyCount = LoadLE16(b + 4);
  spec.flags = LoadLE16(b + 10);
  if (!ValidPageSize(spec.pageSize)) return status::kPageSizeError;
  if (keyCount > kMaxSegments) return status::kNumberOfKeys;
  const bool keyOnly = (spec.flags & fileflag::kKeyOnly) != 0;
  if (spec.recordLength < 4) return status::kInvalidRecordLength;
  if (keyOnly && keyCount != 1) return status::kNumberOfKeys;

  size_t at = kFileSpecSize;
  const bool givenNumbers = (spec.flags & fileflag::kSpecifyKeyNumbers) != 0;
  int maxAcs = -1;
  for (int k = 0; k < keyCount; ++k) {
    KeySpec key;
    for (;;) {
      if (buf.size() < at + kSegmentSpecSize) return status::kDataBufferLength;
      if (key.segments.size() >= kMaxSegments) return status::kNumberOfKeys;
      const uint8_t* s = b + at;
      at += kSegmentSpecSize;
      SegmentSpec seg;
      seg.position = LoadLE16(s);
      seg.length = LoadLE16(s + 2);
      seg.flags = LoadLE16(s + 4);
      seg.type = EffectiveType(seg.flags, s[10]);
      seg.nullValue = s[11];
      seg.acsNumber = s[15];
      if (key.segments.empty()) key.number = givenNumbers ? s[14] : static_cast<uint8_t>(k);
      if (seg.length == 0) return status::kInvalidKeyLength;
      if (seg.position == 0 || seg.position + seg.length - 1 > spec.recordLength)
        return status::kInvalidKeyPosition;
      if (int16_t st = CheckSegmentType(seg); st != 0) return st;
      if (seg.flags & (keyflag::kAcs | keyflag::kNamedAcs))
        maxAcs = std::max<int>(maxAcs, seg.acsNumber);
      const bool more = (seg.flags & keyflag::kSegmented) != 0;
      key.segments.push_back(seg);
      if (!more) break;
    }
    // Key-wide flags come from the first segment and hold for the whole key.
    const uint16_t wide = key.segments.front().flags & keyflag::kKeyWideMask;
    for (auto& seg : key.segments) seg.flags = (seg.flags & ~keyflag::kKeyWideMask) | wide;
    if (key.Length() > kMaxKeyLength) return status::kInvalidKeyLength;
    if (spec.Key(key.number) != nullptr) return status::kInvalidKeyNumber;
    spec.keys.push_back(std::move(key));
  }
  if (spec.SegmentCount() > kMaxSegments) return status::kNumberOfKeys;

  const size_t rest = buf.size() - at;
  const size_t acsCount = rest / kAcsSize;
  if (maxAcs >= static_cast<int>(acsCount)) return status::kInvalidAcs;
  for (size_t i = 0; i < acsCount; ++i) {
    Acs acs;
    acs.definition.assign(buf.substr(at, kAcsSize));
    std::memcpy(acs.table.data(), b + at + 9, 256);
    at += kAcsSize;
    spec.acs.push_back(std::move(acs));
  }
  spec.createBuffer.assign(buf.substr(0, at));
  std::sort(spec.keys.begin(), spec.keys.end(),
            [](const KeySpec& a, const KeySpec& c) { return a.number < c.number; });
  *out = std::move(spec);
  return status::kSuccess;
}

std::string BuildStatAnswer(const FileSpec& spec, uint32_t recordCount) {
  std::string answer = spec.createBuffer;
  auto* b = reinterpret_cast<uint8_t*>(answer.data());
  StoreLE32(b + 6, recordCount);
  // Segments stand in the order Create gave them; the key numbers follow that order unless the
  // file was created with numbers of its own.
  size_t at = kFileSpecSize;
  const uint16_t keyCount = LoadLE16(b + 4);
  const bool givenNumbers = (spec.flags & fileflag::kSpecifyKeyNumbers) != 0;
  for (int k = 0; k < keyCount && at + kSegmentSpecSize <= answer.size(); ++k) {
    const uint8_t number = givenNumbers ? b[at + 14] : static_cast<uint8_t>(k);
    for (;;) {
      uint8_t* s = b + at;
      at += kSegmentSpecSize;
      s[14] = number;
      if (!(LoadLE16(s + 4) & keyflag::kSegmented) || at + kSegmentSpecSize > answer.size()) break;
    }
  }
  return answer;
}

}  // namespace btrieve
