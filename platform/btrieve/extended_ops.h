// The extended get and step operations (36 to 39): their request (a filter of terms and an
// extractor), the test of one record against the filter, and the answer that holds the records
// found. The engine moves the cursor; this unit only reads requests and writes answers.
//
// Request, little-endian: header {u16 total length, 2 characters "UC" (begin with the current
// record) or "EG" (begin with the next one), u16 maximum reject count, u16 number of terms}; each
// term {u8 type, u16 length, u16 record offset, u8 comparison, u8 connector (0 last, 1 AND, 2 OR),
// value of `length` bytes}; extractor {u16 records to return, u16 number of fields, per field {u16
// length, u16 record offset}}.
// Comparison: 1 =, 2 >, 3 <, 4 <>, 5 >=, 6 <=, plus 32 to compare through the file's collating
// sequence for that key, plus 64 to compare with another field of the record (the value is then
// that field's u16 offset; both are read with the term's type and length), plus 128 to compare
// strings without regard to ASCII case; 10 passes a record whose bytes have every bit of the
// value set.
// Terms group as AND before OR: the filter is true when every term of at least one run of
// AND-connected terms is true.
//
// Answer: u16 number of records, then per record {u16 length, u32 position, the extracted bytes}:
// the fields' bytes one after another, each cut at the record's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "file_spec.h"

namespace btrieve {

struct FilterTerm {
  uint8_t type = 0;
  uint16_t length = 0;
  uint16_t offset = 0;
  uint8_t comparison = 0;  // 1..6 or 10, without the flag bits
  bool acs = false;
  bool caseInsensitive = false;
  uint8_t connector = 0;
  std::string value;          // `length` bytes; empty when the term compares with another field
  bool againstField = false;  // +64: compare with the field at `otherOffset`, not with `value`
  uint16_t otherOffset = 0;
  // The collating sequence of a term with the ACS flag; the engine sets it after parsing (the
  // sequence of the key over the term's offset, else the file's first). nullptr: bytes as they are.
  const uint8_t* acsTable = nullptr;
};

struct ExtractField {
  uint16_t length = 0;
  uint16_t offset = 0;
};

struct ExtendedRequest {
  bool startWithCurrent = false;  // "UC"
  uint16_t maxReject = 0;         // 0: no limit
  std::vector<FilterTerm> terms;
  uint16_t recordsToReturn = 0;
  std::vector<ExtractField> fields;
};

// Reads a request of `length` bytes. 0, or 62 for anything that does not form a request: lengths
// that do not fit the buffer or the header's total, an unknown marker, type or comparison, no
// records to return or no fields, a zero-length term or field.
int16_t ParseExtendedRequest(const uint8_t* buffer, uint32_t length, ExtendedRequest* out);

// True when the record passes the filter (always without terms). A term whose bytes lie beyond
// the record's end is false.
bool RecordMatches(const ExtendedRequest& request, std::string_view record);

// Builds an answer into a caller's buffer of `room` bytes, record by record.
class ExtendedAnswer {
 public:
  ExtendedAnswer(const ExtendedRequest& request, uint32_t room);

  // Appends a record's extracted bytes. False when it did not fit whole: the part that fits is
  // appended as the answer's last record (cut; nothing when not even its 6 header bytes fit), and
  // the answer is full; a full answer takes no more records. A room below the 2 count bytes is
  // the caller's to refuse: the count is always there.
  bool Add(uint32_t position, std::string_view record);
  bool Full() const { return full_; }
  uint16_t Count() const { return count_; }
  // The answer bytes: the count, then the records.
  const std::string& Bytes() const { return bytes_; }

 private:
  const ExtendedRequest& request_;
  uint32_t room_;
  uint16_t count_ = 0;
  bool full_ = false;
  std::string bytes_;
};

}  // namespace btrieve
