#include "extended_ops.h"

#include <algorithm>
#include <cstring>

#include "btrieve_api.h"
#include "byte_order.h"
#include "key_codec.h"

namespace btrieve {

namespace {

constexpr uint32_t kAnswerRecordHeaderSize = 6;

constexpr uint8_t kFlagAcs = 32;
constexpr uint8_t kFlagField = 64;
constexpr uint8_t kFlagCase = 128;
constexpr uint8_t kCompareMask = 31;
constexpr uint8_t kBitsSet = 10;

// Reads a request front to back. Every read stays inside the first `end` bytes, which are the
// header's total length and never more than the caller's buffer.
class RequestReader {
 public:
  RequestReader(const uint8_t* data, uint32_t end) : data_(data), end_(end) {}

  bool U8(uint8_t* v) {
    if (!Has(1)) return false;
    *v = data_[pos_++];
    return true;
  }
  bool U16(uint16_t* v) {
    if (!Has(2)) return false;
    *v = LoadLE16(data_ + pos_);
    pos_ += 2;
    return true;
  }
  bool Bytes(uint32_t n, std::string* v) {
    if (!Has(n)) return false;
    v->assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
  }

 private:
  bool Has(uint32_t n) const { return n <= end_ - pos_; }

  const uint8_t* data_;
  uint32_t end_;
  uint32_t pos_ = 0;
};

bool ValidCompare(uint8_t code) {
  return (code >= 1 && code <= 6) || code == kBitsSet;
}

bool ReadTerm(RequestReader* in, bool last, FilterTerm* term) {
  uint8_t comparison = 0;
  if (!in->U8(&term->type) || !in->U16(&term->length) || !in->U16(&term->offset) ||
      !in->U8(&comparison) || !in->U8(&term->connector)) {
    return false;
  }
  term->comparison = comparison & kCompareMask;
  term->acs = (comparison & kFlagAcs) != 0;
  term->againstField = (comparison & kFlagField) != 0;
  term->caseInsensitive = (comparison & kFlagCase) != 0;
  if (!ValidCompare(term->comparison)) return false;
  if (last ? term->connector != 0 : (term->connector != 1 && term->connector != 2)) return false;

  SegmentSpec segment;
  segment.type = term->type;
  segment.length = term->length;
  if (term->length == 0 || CheckSegmentType(segment) != status::kSuccess) return false;

  if (term->againstField) return in->U16(&term->otherOffset);
  return in->Bytes(term->length, &term->value);
}

// The term's field or its other field, when it lies inside the record.
const uint8_t* FieldAt(std::string_view record, uint16_t offset, uint16_t length) {
  if (static_cast<size_t>(offset) + length > record.size()) return nullptr;
  return reinterpret_cast<const uint8_t*>(record.data()) + offset;
}

int CompareTyped(const FilterTerm& term, const uint8_t* a, const uint8_t* b) {
  static const FileSpec kNoAcs;
  // One collating sequence per thread, refilled per term: EncodeSegment takes its table from a
  // file specification.
  thread_local FileSpec withAcs = [] {
    FileSpec f;
    f.acs.resize(1);
    return f;
  }();

  SegmentSpec segment;
  segment.type = term.type;
  segment.length = term.length;
  const FileSpec* file = &kNoAcs;
  if (term.acs && term.acsTable != nullptr) {
    segment.flags |= keyflag::kAcs;
    std::memcpy(withAcs.acs[0].table.data(), term.acsTable, withAcs.acs[0].table.size());
    file = &withAcs;
  } else if (term.caseInsensitive) {
    segment.flags |= keyflag::kCaseInsensitive;
  }
  std::string left;
  std::string right;
  EncodeSegment(segment, *file, a, &left);
  EncodeSegment(segment, *file, b, &right);
  return left.compare(right);
}

bool TermMatches(const FilterTerm& term, std::string_view record) {
  const uint8_t* field = FieldAt(record, term.offset, term.length);
  if (field == nullptr) return false;
  const uint8_t* value = nullptr;
  if (term.againstField) {
    value = FieldAt(record, term.otherOffset, term.length);
    if (value == nullptr) return false;
  } else {
    if (term.value.size() < term.length) return false;
    value = reinterpret_cast<const uint8_t*>(term.value.data());
  }

  if (term.comparison == kBitsSet) {
    for (uint16_t i = 0; i < term.length; ++i)
      if ((field[i] & value[i]) != value[i]) return false;
    return true;
  }
  const int c = CompareTyped(term, field, value);
  switch (term.comparison) {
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
    default:
      return false;
  }
}

}  // namespace

int16_t ParseExtendedRequest(const uint8_t* buffer, uint32_t length, ExtendedRequest* out) {
  if (buffer == nullptr || out == nullptr || length < 2) return status::kInvalidDescriptor;
  const uint16_t total = LoadLE16(buffer);
  if (total > length) return status::kInvalidDescriptor;

  RequestReader in(buffer, total);
  ExtendedRequest request;
  uint16_t totalAgain = 0;
  std::string marker;
  uint16_t termCount = 0;
  if (!in.U16(&totalAgain) || !in.Bytes(2, &marker) || !in.U16(&request.maxReject) ||
      !in.U16(&termCount)) {
    return status::kInvalidDescriptor;
  }
  if (marker == "UC") {
    request.startWithCurrent = true;
  } else if (marker != "EG") {
    return status::kInvalidDescriptor;
  }

  // No reserve from the count: a hostile count runs into the total length long before memory.
  for (uint32_t i = 0; i < termCount; ++i) {
    FilterTerm term;
    if (!ReadTerm(&in, i + 1 == termCount, &term)) return status::kInvalidDescriptor;
    request.terms.push_back(std::move(term));
  }

  uint16_t fieldCount = 0;
  if (!in.U16(&request.recordsToReturn) || !in.U16(&fieldCount)) return status::kInvalidDescriptor;
  if (request.recordsToReturn == 0 || fieldCount == 0) return status::kInvalidDescriptor;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    ExtractField field;
    if (!in.U16(&field.length) || !in.U16(&field.offset) || field.length == 0)
      return status::kInvalidDescriptor;
    request.fields.push_back(field);
  }
  *out = std::move(request);
  return status::kSuccess;
}

bool RecordMatches(const ExtendedRequest& request, std::string_view record) {
  if (request.terms.empty()) return true;
  // Runs of AND-connected terms; the first run whose terms all hold decides. A failed term only
  // spoils its own run, so the terms up to the next OR are skipped.
  bool run = true;
  for (const auto& term : request.terms) {
    if (run) run = TermMatches(term, record);
    if (term.connector != 1) {  // OR, or the last term: the run ends here
      if (run) return true;
      run = true;
    }
  }
  return false;
}

ExtendedAnswer::ExtendedAnswer(const ExtendedRequest& request, uint32_t room)
    : request_(request), room_(room), bytes_(2, '\0') {}

bool ExtendedAnswer::Add(uint32_t position, std::string_view record) {
  if (full_) return false;
  if (count_ == 0xFFFF) {  // the count cannot name one more
    full_ = true;
    return false;
  }
  std::string extracted;
  for (const auto& field : request_.fields) {
    if (field.offset >= record.size()) continue;
    extracted.append(record.substr(field.offset, field.length));
  }

  const uint32_t used = static_cast<uint32_t>(bytes_.size());
  const uint32_t left = room_ > used ? room_ - used : 0;
  // The length header is 16 bits: more extracted bytes than it counts cannot be answered whole.
  size_t take = std::min<size_t>(extracted.size(), 0xFFFF);
  bool whole = take == extracted.size();
  if (left < kAnswerRecordHeaderSize + take) {
    whole = false;
    if (left < kAnswerRecordHeaderSize) {
      full_ = true;
      return false;
    }
    take = left - kAnswerRecordHeaderSize;
  }

  char header[kAnswerRecordHeaderSize];
  StoreLE16(header, static_cast<uint16_t>(take));
  StoreLE32(header + 2, position);
  bytes_.append(header, sizeof header);
  bytes_.append(extracted, 0, take);
  ++count_;
  StoreLE16(bytes_.data(), count_);
  if (!whole) full_ = true;
  return whole;
}

}  // namespace btrieve
