// The structure of a data file as Create describes it and Stat gives it back: the 16-byte file
// specification, the key segment specifications grouped into keys, and the alternate collating
// sequences. Parsed from a Create buffer, checked once, and kept in the file's meta data as the
// original bytes, so that Stat answers exactly what Create was given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace btrieve {

struct SegmentSpec {
  uint16_t position = 0;  // 1-based byte position in the record
  uint16_t length = 0;
  uint16_t flags = 0;
  uint8_t type = 0;  // the extended type, or the one the binary flag implies
  uint8_t nullValue = 0;
  uint8_t acsNumber = 0;
};

struct KeySpec {
  uint8_t number = 0;
  std::vector<SegmentSpec> segments;

  uint16_t Flags() const { return segments.empty() ? 0 : segments.front().flags; }
  bool AllowsDuplicates() const;
  bool Modifiable() const;
  bool NullAll() const;
  bool NullAny() const;
  // Sum of the segment lengths: the length of the key in a key buffer.
  int Length() const;
  // The key's autoincrement segment when the key is a single autoincrement segment, else nullptr.
  const SegmentSpec* AutoIncrementSegment() const;
};

struct Acs {
  std::array<uint8_t, 256> table{};
  std::string definition;  // the 265 bytes as given
};

struct FileSpec {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t flags = 0;
  std::vector<KeySpec> keys;  // in key-number order
  std::vector<Acs> acs;
  std::string createBuffer;  // the bytes Create received (without trailing data)

  bool VarRecs() const;
  // The key with this number, or nullptr.
  const KeySpec* Key(int number) const;
  int SegmentCount() const;
};

// Parses and checks a Create buffer. Returns 0 and fills `out`, or the status that Create answers
// for the fault (22 short buffer, 24 page size, 26 number of keys, 27 key position, 28 record
// length, 29 key length or type, 48 collating sequence).
int16_t ParseCreateBuffer(std::string_view buffer, FileSpec* out);

// Writes the Stat answer for `spec` with the current record count: the Create bytes with the
// record count at offset 6 and the real key number at offset 14 of each segment. Returns the
// full answer; the caller copies what fits.
std::string BuildStatAnswer(const FileSpec& spec, uint32_t recordCount);

// The type a segment's key bytes are compared as: its extended type when the extended flag is set,
// else unsigned binary with the binary flag, else string.
uint8_t EffectiveType(uint16_t flags, uint8_t extendedType);

}  // namespace btrieve
