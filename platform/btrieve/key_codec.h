// Turns key values into byte strings whose plain byte order (memcmp, shorter first on a common
// prefix) is the order the key's segments sort in under their types and flags: signed integers,
// unsigned numbers and floats by value (NaNs after +inf), dates and times by their packed value,
// decimals by value, lstrings by their counted content, zstrings up to the first zero, strings as
// unsigned bytes; case-insensitive segments fold a-z onto A-Z (ASCII only; national characters
// sort through an ACS), ACS segments map every byte through their table, and descending segments
// reverse their order.
//
// Every segment encodes to a fixed number of bytes, so that the segments of a key compare one
// after another and a key encoded from a caller's key buffer compares with one encoded from a
// record. The storage underneath only ever sees the encoded bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file_spec.h"

namespace btrieve {

// Checks a segment's type and length: 0, or 29 for a type the engine cannot compare or a length
// that the type does not allow (integer 1/2/4/8, float 4/8, date/time 4, logical 1/2,
// autoincrement 2/4/8, currency/timestamp 8, decimal/money 1..32, the rest 1..255). Unsigned
// binary takes any length because the binary flag without an extended type means it; it and bit
// compare as little-endian unsigned numbers of that length.
int16_t CheckSegmentType(const SegmentSpec& segment);

// Appends the encoded form of one segment's raw bytes (exactly segment.length bytes) to `out`.
void EncodeSegment(const SegmentSpec& segment, const FileSpec& file, const uint8_t* raw,
                   std::string* out);

// Encodes a whole key from its raw form: the segments' bytes one after another, as in a key buffer.
// `raw` holds key.Length() bytes.
std::string EncodeKey(const KeySpec& key, const FileSpec& file, const uint8_t* raw);

// Copies the key's segments out of a record into a raw key (key.Length() bytes). Returns false when
// the record is too short to hold every segment.
bool ExtractKey(const KeySpec& key, std::string_view record, std::string* raw);

// True when the record is left out of the key's index: with the null-all flag when every segment
// holds only its null value, with the null-any flag when any segment does.
bool IsNullKey(const KeySpec& key, const uint8_t* raw);

}  // namespace btrieve
