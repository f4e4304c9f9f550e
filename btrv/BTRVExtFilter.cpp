/*
 * Turns a filter text into a flat chain of terms and the chain into the byte descriptor that goes
 * to the engine with an extended read. The text is set directly or derived from a client filter's
 * postfix list, and then it may pass more records than that filter does. Terms and descriptor are
 * caches built on first use: a new text drops both, a changed option drops the descriptor alone.
 * The same terms also give the key at which an index walk can start and the test that ends it. The
 * read-ahead part unpacks the engine's answer into a queue from which records are taken one at a
 * time.
 */
#include "BTRVExtFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "BTRVBytes.h"
#include "BTRVFieldData.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace {

using DT = TBTRVDataType;
using Tok = TdsTokenType;
using CK = TdsCompareKind;
using Kind = TdsFilterItem::Kind;
using CKind = TdsFilterConstant::Kind;
namespace st = btrieve::status;

// Both flags are added to the operator code in one byte of the term, see the end of WriteTerm.
constexpr uint8_t kFlagCaseInsensitive = 128;
constexpr uint8_t kFlagAlternate = 32;
constexpr int64_t kMsPerDay = dbconvert::kMsPerDay;
// Dataset day numbers of 1 January of year 1 and of 31 December 9999.
constexpr int64_t kFirstDay = -693593;
// BuildStartKey clamps a date constant to these two days before it is encoded into a key.
constexpr int64_t kLastDay = 2958465;
// Client filter lists longer than this get no extended filter (the analysis recurses).
constexpr size_t kMaxAnalyzedItems = 1024;

// Low byte first, whatever the host's byte order: 0x0102 is appended as 02 01.
void AppendLE16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

using btrv_bytes::LoadLE16;
using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE;
using btrv_bytes::StoreLE16;

bool IsStringType(DT t) {
  return t == DT::btString || t == DT::btLString || t == DT::btZString;
}

// Types the descriptor cannot carry.
bool Unfilterable(DT t) {
  // WriteTerm throws for these types, while Representable and CollationAgrees turn them down
  // quietly.
  return t == DT::btReal48 || t == DT::btBit || IsBlobType(t);
}

// Read as unsigned numbers by the dataset while the engine orders them signed.
bool ReadUnsigned(DT t) {
  // A stored byte of 200 reads as 200 in the dataset but sorts as -56 in the engine, so an
  // ordering or a bound on such a field would disagree with the client.
  return t == DT::btTinyInt || t == DT::btAutoIncSmall;
}

// kBitsSet is accepted in a filter text here, but Representable refuses it, so a derived text does
// not contain it.
bool ValidCode(uint8_t op) {
  return (op >= filter_op::kEqual && op <= filter_op::kLessEqual) || op == filter_op::kBitsSet;
}

bool IsOrdering(uint8_t op) {
  return op == filter_op::kGreater || op == filter_op::kLess || op == filter_op::kGreaterEqual ||
         op == filter_op::kLessEqual;
}

// The blanks belong to the result: TermText puts it straight between the field name and the
// constant.
const char* OpText(uint8_t op) {
  switch (op) {
    case filter_op::kEqual:
      return " = ";
    case filter_op::kGreater:
      return " > ";
    case filter_op::kLess:
      return " < ";
    case filter_op::kNotEqual:
      return " <> ";
    case filter_op::kGreaterEqual:
      return " >= ";
    case filter_op::kLessEqual:
      return " <= ";
    default:
      return " && ";
  }
}

// The value range of the integer types, for start keys.
struct IntRange {
  int64_t lo, hi;
};

// Serves as range and as type test: BuildStartKey takes an empty result to mean "not an integer
// type". WriteExtreme dereferences the result unchecked, so a signed type added there needs a case
// here too.
std::optional<IntRange> RangeOf(DT t) {
  switch (t) {
    case DT::btTinyInt:
      return IntRange{-128, 127};
    case DT::btSmallInt:
    case DT::btAutoIncSmall:
      return IntRange{-32768, 32767};
    case DT::btInteger:
    case DT::btAutoInc:
      return IntRange{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    case DT::btWord:
      return IntRange{0, 65535};
    case DT::btCardinal:
      return IntRange{0, 4294967295LL};
    case DT::btByte:
      return IntRange{0, 255};
    case DT::btInt64:
      return IntRange{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    default:
      return std::nullopt;
  }
}

// Splits at semicolons and drops empty names at the end: "A;B;" gives A and B, and an empty text
// gives an empty list. An empty name in the middle stays, because a name's position is also its
// segment number.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    out.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The part of a string constant before its first wildcard.
std::string BeforeWildcard(const std::string& s) {
  return s.substr(0, s.find_first_of("*?"));
}

// Bytes outside a to z stay as they are. PassedBound folds both sides with it, so the two remain
// comparable.
std::string FoldAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

int Sign(int c) {
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- text and parsing

void TExtendedFilter::Fail(const std::string& text) const {
  // Puts the dataset's name in front and does not return; Parse relies on that after each failed
  // check.
  throw EBTRVException(dataset_->Name() + ": " + text);
}

// The text is not checked here. A faulty one is reported by the first call that needs the terms or
// the descriptor.
void TExtendedFilter::SetFilter(const std::string& text) {
  filter_ = text;
  ClearFilter();
}

// Drops what was derived from the text but keeps the text itself, so the next Terms() parses the
// same filter again.
void TExtendedFilter::ClearFilter() {
  terms_.clear();
  buffer_.clear();
  parsed_ = false;
}

// The terms do not depend on this option, so they survive; WriteTerm reads it, so the descriptor
// has to be built anew.
void TExtendedFilter::SetCaseInsensitive(bool value) {
  if (value == caseInsensitive_) return;
  caseInsensitive_ = value;
  buffer_.clear();
}

void TExtendedFilter::SetNoPartialCompare(bool value) {
  if (value == noPartialCompare_) return;
  noPartialCompare_ = value;
  buffer_.clear();
}

// An empty filter counts as parsed too and is not read again. After a failed parse `parsed_` is
// still false, so the next call throws again instead of returning half a chain.
const std::vector<TExtendedFilter::TTerm>& TExtendedFilter::Terms() {
  if (!parsed_) Parse();
  return terms_;
}

// Reads a chain of field, operator and constant, joined by keywords. The terms gather in a local
// list and reach `terms_` when the whole text has been read, so an exception leaves the member
// empty.
void TExtendedFilter::Parse() {
  ClearFilter();
  std::vector<TTerm> terms;
  TdsFilterParser tokens(filter_);
  if (tokens.NextToken() != Tok::ttEnd) {
    for (;;) {
      if (tokens.Token() != Tok::ttFieldName) Fail("Unexpected token '" + tokens.TokenText() + "'");
      TTerm term;
      term.fieldName = tokens.TokenText();
      if (!dataset_->FindField(term.fieldName)) Fail("Field '" + term.fieldName + "' not found.");
      // The first condition moves to the operator token and the second reads its code, so their
      // order matters.
      if (tokens.NextToken() != Tok::ttCompare || !ValidCode(tokens.CompareCode()))
        Fail("Compare operator expected but '" + tokens.TokenText() + "' found.");
      term.op = tokens.CompareCode();
      TdsFilterConstant& c = term.value;
      switch (tokens.NextToken()) {
        case Tok::ttString:
          c.kind = CKind::String;
          c.text = tokens.TokenText();
          break;
        case Tok::ttNumber:
          c.kind = CKind::Number;
          c.text = tokens.TokenText();
          if (!filter_format::ParseNumber(c.text, &c.number))
            throw EBTRVException("'" + c.text + "' is not a valid floating point value");
          break;
        case Tok::ttDate:
          c.kind = CKind::DateTime;
          c.text = tokens.TokenText();
          if (!filter_format::ParseDateTime(c.text, &c.number))
            throw EBTRVException("'" + c.text + "' is not a valid date and time");
          break;
        case Tok::ttBoolean:
          c.kind = CKind::Boolean;
          c.text = tokens.TokenText();
          c.boolean = c.text == "TRUE";
          break;
        default:
          Fail("String, number, date, time or bool expected but '" + tokens.TokenText() +
               "' found.");
      }
      // The token after the constant decides: the end closes the chain, a keyword joins another
      // term, and anything else is an error.
      const Tok next = tokens.NextToken();
      if (next == Tok::ttEnd) {
        terms.push_back(std::move(term));
        break;
      }
      if (next != Tok::ttKeyword) Fail("Unexpected token '" + tokens.TokenText() + "'");
      // Connector values as the descriptor holds them: 2 for OR, 1 for another keyword. The last
      // term gets none here; Build writes its 0.
      term.connector = BTRVSameText(tokens.TokenText(), "OR") ? 2 : 1;
      terms.push_back(std::move(term));
      // Moves to the next field name. A text that ends in a keyword fails at the top of the loop,
      // since the end is no field name.
      tokens.NextToken();
    }
  }
  terms_ = std::move(terms);
  parsed_ = true;
}

// StartValues and WalkBound give up when this is true: with an OR a record may pass without
// meeting a given term, so a single term no longer limits where matches lie.
bool TExtendedFilter::HasOr() {
  for (const TTerm& t : Terms())
    if (t.connector == 2) return true;
  return false;
}

void TExtendedFilter::SetNumRecs(int value) {
  // The descriptor holds the number in two bytes and a read has to ask for at least one record.
  numRecs_ = std::clamp(value, 1, 0xFFFF);
  // Patches a finished descriptor instead of building it again. The number is the first of the
  // four closing words, so it sits 8 bytes before the end; 16 bytes are the header and the closing
  // words without a term.
  if (buffer_.size() >= 16) StoreLE16(buffer_.data() + buffer_.size() - 8, uint16_t(numRecs_));
}

// ---------------------------------------------------------------- descriptor

const uint8_t* TExtendedFilter::GetFilterBuffer() {
  // A built descriptor has at least 16 bytes, so empty means not built yet. The pointer returned
  // goes stale when the text or an option changes.
  if (buffer_.empty()) Build();
  return buffer_.data();
}

uint16_t TExtendedFilter::GetFilterBufferSize() {
  if (buffer_.empty()) Build();
  return uint16_t(buffer_.size());
}

// Looks through all indexes of the table, not just the current one: one segment on the field with
// an alternate sequence is enough.
bool TExtendedFilter::Alternate(const std::string& fieldName) const {
  const TBTRVIndexes& indexes = dataset_->FIndexDefs;
  for (int i = 0; i < indexes.Count(); ++i) {
    const TBTRVSegments& segments = indexes[i].Segments();
    for (int s = 0; s < segments.Count(); ++s)
      if (segments[s].Field() == fieldName &&
          segments[s].Flags().Contains(TBTIIndexFlag::BAlternate))
        return true;
  }
  return false;
}

// Layout: an 8-byte header (size, 'E' 'G', two zero bytes, number of terms), the terms, then four
// closing words. One term on a 4-byte integer takes 1 + 2 + 2 + 1 + 1 + 4 = 11 bytes, so the
// descriptor has 8 + 11 + 8 = 27.
void TExtendedFilter::Build() {
  const std::vector<TTerm>& terms = Terms();
  std::vector<uint8_t> out(8, 0);
  uint16_t count = 0;
  size_t lastConnector = 0;
  for (const TTerm& term : terms) {
    const TBTRVField* field = dataset_->FBTRVFields.FindField(term.fieldName);
    // Parse checks names against the dataset, and a dataset field need not have a counterpart in
    // the file's record. Such a term is left out and not counted.
    if (!field) continue;
    lastConnector = WriteTerm(term, *field, out);
    ++count;
    if (out.size() > kExtendedBufferSize) Fail("Extended filter too long");
  }
  // A term left out must not leave the last written one joined to nothing.
  if (count > 0) out[lastConnector] = 0;
  // The closing words ask for `numRecs_` records and one field from each: FDataBufLen bytes from
  // offset 0, the record from its start.
  AppendLE16(out, uint16_t(numRecs_));
  AppendLE16(out, 1);
  AppendLE16(out, dataset_->FDataBufLen);
  AppendLE16(out, 0);
  if (out.size() > kExtendedBufferSize) Fail("Extended filter too long");
  // Size and count are known only now, so they go into the bytes reserved at the start. `buffer_`
  // is set last; after an exception it is still empty and the next call tries again.
  StoreLE16(out.data(), uint16_t(out.size()));
  out[2] = 'E';
  out[3] = 'G';
  StoreLE16(out.data() + 6, count);
  buffer_ = std::move(out);
}

// Appends one term and returns the index of its connector byte, which Build needs to end the
// chain. Type code, length, offset and operator are working copies, because the string and boolean
// cases change them.
size_t TExtendedFilter::WriteTerm(const TTerm& term, const TBTRVField& field,
                                  std::vector<uint8_t>& out) {
  const DT type = field.DataType();
  if (Unfilterable(type)) throw EBTRVException("Cannot filter by Real48, Bit, BLOB or Memo");
  uint8_t typeCode = EngineTypeCode(type);
  uint16_t length = field.Size();
  uint16_t offset = field.Offset();
  uint8_t code = term.op;
  uint8_t flags = 0;
  if (caseInsensitive_ && IsStringType(type)) flags |= kFlagCaseInsensitive;
  if (Alternate(field.FieldName())) flags |= kFlagAlternate;
  std::vector<uint8_t> value(length, 0);
  const TdsFilterConstant& c = term.value;

  switch (type) {
    case DT::btTinyInt:
    case DT::btSmallInt:
    case DT::btInteger:
    case DT::btWord:
    case DT::btCardinal:
    case DT::btAutoInc:
    case DT::btAutoIncSmall:
    case DT::btByte:
    case DT::btInt64:
      // Stores the low bytes of the number, as many as the field has: 300 in a 2-byte field
      // becomes 2C 01.
      StoreLE(value.data(), std::min<size_t>(length, 8),
              uint64_t(filter_value::AsInteger(c, std::numeric_limits<int64_t>::min(),
                                               std::numeric_limits<int64_t>::max())));
      break;
    case DT::btSingle: {
      const float f = float(filter_value::AsDouble(c));
      // The smaller of field size and value size is copied, so a short field is not written past
      // its end.
      std::memcpy(value.data(), &f, std::min<size_t>(length, 4));
      break;
    }
    case DT::btDouble: {
      const double d = filter_value::AsDouble(c);
      std::memcpy(value.data(), &d, std::min<size_t>(length, 8));
      break;
    }
    case DT::btCurrency:
      // Currency is stored as a whole number of ten-thousandths: 1.5 becomes 15000.
      StoreLE(value.data(), std::min<size_t>(length, 8),
              uint64_t(DoubleToCurrency(filter_value::AsDouble(c))));
      break;
    case DT::btBCD:
      EncodeBCD(filter_value::AsDouble(c), value.data(), length, field.Decimals());
      break;
    case DT::btSmallBool:
    case DT::btLongBool: {
      bool b = filter_value::AsBoolean(c);
      // Old records may hold any non-zero byte for true: "= TRUE" is asked as "<> FALSE".
      if (b && (code == filter_op::kEqual || code == filter_op::kNotEqual)) {
        // The swap also turns "<> TRUE" into "= FALSE", so both questions come down to whether the
        // field is zero.
        code = code == filter_op::kEqual ? filter_op::kNotEqual : filter_op::kEqual;
        b = false;
      }
      // The remaining bytes stay zero, so FALSE is compared as a zero over the field's full
      // length.
      if (length > 0) value[0] = b ? 1 : 0;
      break;
    }
    case DT::btDate: {
      int64_t day = 0, ms = 0;
      // A date uses the day part alone. A field under four bytes, or a value that cannot be split,
      // leaves the constant all zero.
      if (length >= 4 && dbconvert::SplitDateTime(filter_value::AsDateTime(c), &day, &ms))
        EncodeBTRVDate(day, value.data());
      break;
    }
    case DT::btTime: {
      int64_t day = 0, ms = 0;
      // The counterpart of the date case: the milliseconds are used and the day is dropped.
      if (length >= 4 && dbconvert::SplitDateTime(filter_value::AsDateTime(c), &day, &ms))
        EncodeBTRVTime(ms, value.data());
      break;
    }
    case DT::btTimeStamp:
      StoreLE(value.data(), std::min<size_t>(length, 8),
              uint64_t(DateTimeToBTRVTimeStamp(filter_value::AsDateTime(c))));
      break;
    default: {  // the string types
      const std::string text = filter_value::AsText(c);
      // Conversion comes before the wildcard search and the length checks, so both count the bytes
      // that are stored in the file.
      std::string s = OnConvertCP && !text.empty() ? OnConvertCP(text) : text;
      const bool partial = !noPartialCompare_;
      const bool wild = s.find_first_of("*?") != std::string::npos;
      bool cut = false;
      // The field's own type is kept when no wildcard has to be honoured. Otherwise the length
      // byte would take part in the comparison and a prefix could not match a longer text.
      if (type == DT::btLString && (!wild || !partial)) {
        // The length byte and the characters; the term keeps the field's size.
        const size_t take = std::min<size_t>({s.size(), size_t(std::max(length - 1, 0)), 255});
        cut = take < s.size();
        if (length > 0) value[0] = uint8_t(take);
        std::memcpy(value.data() + 1, s.data(), take);
      } else {
        // From here on `n` is the number of characters to compare; leading question marks and the
        // first wildcard after them shrink it.
        int n = length;
        if (type == DT::btLString) {  // the characters only
          // Steps over the length byte, so the rest compares characters as a plain string one byte
          // shorter than the field.
          ++offset;
          typeCode = btrieve::keytype::kString;
          n = length - 1;
          length = uint16_t(n);
        }
        if (s.size() > size_t(std::max(n, 0))) {
          s.resize(size_t(std::max(n, 0)));
          cut = true;
        }
        if (partial) {
          while (!s.empty() && s[0] == '?') {
            s.erase(0, 1);
            ++offset;
            typeCode = btrieve::keytype::kString;
            --n;
          }
          const size_t star = s.find('*');
          if (star != std::string::npos) n = std::min(n, int(star));
          const size_t question = s.find('?');
          // The earlier of the two wildcards wins, and what follows it is not compared: "AB?D"
          // checks "AB".
          if (question != std::string::npos && int(question) < n) n = int(question);
        }
        if (n <= 0 || s.empty()) {
          // Nothing left to compare: a term every record passes.
          typeCode = btrieve::keytype::kString;
          // One byte compared with ">= 0" holds for any byte. The offset goes back to the field's
          // start, because skipped question marks may have moved it beyond the field, and the
          // flags go so that no folding or alternate sequence affects the result.
          length = 1;
          offset = field.Offset();
          code = filter_op::kGreaterEqual;
          flags = 0;
          value.assign(1, 0);
        } else {
          // A comparison shorter than the field goes out as a plain string, since the part
          // compared no longer has the form of the field's own type.
          if (n != length) {
            length = uint16_t(n);
            typeCode = btrieve::keytype::kString;
          }
          if (size_t(n) < s.size()) cut = true;
          // Fills up to the compared length the way the field is padded: "AB" in a 5-byte btString
          // becomes "AB" and three blanks, in the other types "AB" and three zero bytes.
          value.assign(size_t(n), type == DT::btString ? ' ' : 0);
          std::memcpy(value.data(), s.data(), std::min(s.size(), size_t(n)));
        }
      }
      // A compared prefix decides "greater" and "less" only with its equals included.
      if (cut && code == filter_op::kGreater) code = filter_op::kGreaterEqual;
      // On a 2-byte field "< 'ABC'" is cut to "AB". The stored "AB" is less than "ABC" but equal
      // to the cut constant, so "less" alone would lose the record.
      if (cut && code == filter_op::kLess) code = filter_op::kLessEqual;
    }
  }

  // The byte order of a term: type, length, offset, operator with flags, connector, constant. The
  // length written must match the number of constant bytes that follow, or the engine would look
  // for the next term in the wrong place.
  out.push_back(typeCode);
  AppendLE16(out, length);
  AppendLE16(out, offset);
  out.push_back(uint8_t(code + flags));
  const size_t connector = out.size();
  out.push_back(term.connector);
  out.insert(out.end(), value.begin(), value.begin() + std::min<size_t>(length, value.size()));
  return connector;
}

// ---------------------------------------------------------------- AnalyzeFilter

bool TExtendedFilter::ExactInField(const TBTRVField& field, const TdsFilterItem& item) const {
  // Writes the constant into a zeroed record as the field would store it and reads it back; unless
  // the same value returns, the engine would compare with something else than the client does. 0.5
  // survives in a btSingle, 0.1 comes back slightly larger and is refused.
  TFieldValue v;
  const TFieldType kind = DatasetFieldType(field.DataType());
  switch (item.compare) {
    case CK::ckInteger:
    case CK::ckLargeInt:
      v = item.intValue;
      break;
    case CK::ckBoolean:
      v = item.boolValue;
      break;
    case CK::ckFloat:
      v = item.floatValue;
      break;
    case CK::ckCurrency:
      // The item carries ten-thousandths: 15000 stands for 1.5.
      v = double(item.intValue) / 10000.0;
      break;
    case CK::ckDateTime: {
      // An empty date reads as 0 but sorts below every date: only dates after day 0 are exact.
      const double c = item.floatValue;
      // Written as a negation so that a NaN is refused too.
      if (!(c > 0)) return false;
      if (kind == TFieldType::ftDate) {
        // A date field holds whole days, so a constant with a time of day has no exact form in it.
        if (c != std::floor(c)) return false;
        v = int64_t(c);
      } else if (kind == TFieldType::ftTime) {
        if (c >= 1) return false;
        const int64_t ms = std::llround(c * double(kMsPerDay));
        // Accepts a time when whole milliseconds give back the same fraction: 0.5 is 43200000 ms
        // and divides back to 0.5.
        if (double(ms) / double(kMsPerDay) != c) return false;
        v = ms;
      } else {
        v = c;
      }
      break;
    }
    default:
      return false;
  }
  // The field functions address a field by its offset within a record, so the scratch record
  // reaches from 0 to the field's end.
  std::vector<uint8_t> record(size_t(field.Offset()) + field.Size(), 0);
  WriteFieldValue(field, record.data(), record.size(), dataset_->FConverter, v);
  TFieldValue back;
  if (!ReadFieldValue(field, record.data(), record.size(), dataset_->FConverter, &back))
    return false;
  // Compared as scaled whole numbers, so rounding in the division by 10000 cannot make equal
  // amounts differ.
  if (item.compare == CK::ckCurrency) {
    const double* d = std::get_if<double>(&back);
    return d && DoubleToCurrency(*d) == item.intValue;
  }
  // Variant equality also demands the same alternative: an integer constant does not equal a value
  // read back as double.
  return back == v;
}

// Tells whether the engine can judge this comparison without losing a record the client filter
// would keep. When in doubt it answers false, and the term is then dropped or the whole derivation
// given up.
bool TExtendedFilter::Representable(const TdsFilterItem& item) const {
  // Accepts a stored field against a constant; a comparison between two fields has `right` set and
  // is refused.
  if (!item.left || item.left->FieldKind() != TFieldKind::fkData || item.right) return false;
  if (item.op < filter_op::kEqual || item.op > filter_op::kLessEqual) return false;
  const TBTRVField* field = dataset_->FBTRVFields.FindField(item.left->FieldName());
  if (!field || field->TrueNull()) return false;
  const DT type = field->DataType();
  if (Unfilterable(type) || ReadUnsigned(type)) return false;
  if (item.compare != CK::ckText) return ExactInField(*field, item);
  if (!IsStringType(type)) return false;

  const std::string& s = item.textValue;
  if (!noPartialCompare_) {
    const bool wild = s.find_first_of("*?") != std::string::npos;
    // WriteTerm compares only up to the wildcard. For "<> 'A?C'" that would mean not starting with
    // "A", and "AXD" would be lost.
    if (item.op == filter_op::kNotEqual && wild) return false;
    size_t first = 0;
    // Leading question marks are skipped for "=" alone; an ordering that begins with one fails the
    // next test.
    if (item.op == filter_op::kEqual)
      while (first < s.size() && s[first] == '?') ++first;
    if (first >= s.size() || s[first] == '*' || s[first] == '?') return false;
  }
  // Orderings and case-insensitive comparisons agree with the engine on plain texts only; a
  // trailing blank would meet the blanks a string field is padded with.
  const std::string compared = noPartialCompare_ ? s : BeforeWildcard(s);
  // "<>" is the engine's equality turned round: it holds only when the field can store the text
  // as it is (no blank the padding swallows, no cut, no character of another code page).
  if (item.op == filter_op::kNotEqual) {
    const std::string bytes = dataset_->FConverter.ToData(s);
    // A btLString gives one byte of its size to the length.
    const size_t room = type == DT::btLString ? field->Size() - 1u : field->Size();
    if (dataset_->FConverter.FromData(bytes) != s || bytes.size() > room) return false;
    // A trailing blank or control character cannot be told from the padding of a btString.
    if (type == DT::btString && !s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
      return false;
  }
  if (IsOrdering(item.op) || caseInsensitive_) {
    if (!filter_text::IsPlainAscii(compared)) return false;
    if (IsOrdering(item.op) && !compared.empty() && compared.back() == ' ') return false;
  }
  return true;
}

// Writes a comparison in the syntax Parse reads, because the derived text goes through SetFilter
// and is parsed again. Call it for items that Representable has accepted; it uses `item.left`
// unchecked.
std::string TExtendedFilter::TermText(const TdsFilterItem& item) const {
  std::string text = item.left->FieldName() + OpText(item.op);
  switch (item.compare) {
    case CK::ckText:
      return text + filter_format::QuoteString(item.textValue);
    case CK::ckInteger:
    case CK::ckLargeInt:
      return text + std::to_string(item.intValue);
    case CK::ckBoolean:
      return text + (item.boolValue ? "TRUE" : "FALSE");
    case CK::ckFloat:
      return text + filter_format::FormatNumber(item.floatValue);
    case CK::ckCurrency:
      return text + filter_format::FormatNumber(double(item.intValue) / 10000.0);
    case CK::ckDateTime:
      return text + "\"" + filter_format::FormatDateTime(item.floatValue) + "\"";
    case CK::ckNone:
      break;
  }
  return text;
}

namespace {

// The analysis of a client filter's postfix list as a tree. Each node is analysed once per pair
// of flags (inside an OR, narrowing); emitting follows the decisions made there.
class Analysis {
 public:
  using TermTextFn = std::function<std::string(const TdsFilterItem&)>;

  // What is known of a subtree under one pair of flags. `terms` is the number of comparisons it
  // would contribute, by which narrowing picks the shorter side of an AND.
  struct Info {
    bool ok = false;     // representable
    bool whole = false;  // an AND kept whole inside an OR
    int terms = 0;
  };

  // The items are held by reference, so the list has to outlive this object; the flags are moved
  // in.
  Analysis(const std::vector<TdsFilterItem>& items, std::vector<char> representable)
      : items_(items),
        representable_(std::move(representable)),
        left_(items.size(), -1),
        right_(items.size(), -1),
        memo_(items.size()) {}

  // Links every operator to its operands; false for a list that is no single tree.
  bool Link() {
    // Runs through the postfix list with a stack of node numbers. For "A B And C Or" the nodes are
    // 0 to 4: And (2) gets 0 and 1, Or (4) gets 2 and 3, and 4 alone remains on the stack.
    std::vector<int> stack, first(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) {
      const int n = int(i);
      switch (items_[i].kind) {
        case Kind::Compare:
          first[i] = n;
          break;
        case Kind::Not:
          if (stack.empty()) return false;
          right_[i] = stack.back();
          stack.pop_back();
          first[i] = first[size_t(right_[i])];
          break;
        case Kind::And:
        case Kind::Or:
          if (stack.size() < 2) return false;
          // The right operand was pushed last, so it comes off first.
          right_[i] = stack.back();
          stack.pop_back();
          left_[i] = stack.back();
          stack.pop_back();
          first[i] = first[size_t(left_[i])];
          break;
      }
      stack.push_back(n);
    }
    // Exactly one node left means one tree, with the last item as its root. An empty list fails
    // here as well.
    return stack.size() == 1;
  }

  Info Get(int node, bool insideOr, bool narrowing) {
    // The two flags select one of four slots: inside an OR without narrowing is 1 * 2 + 0 = 2.
    // `memo_` is not resized after construction, so the reference stays valid while Compute fills
    // the slots of other nodes.
    std::optional<Info>& slot = memo_[size_t(node)][size_t(insideOr) * 2 + size_t(narrowing)];
    if (!slot) slot = Compute(node, insideOr, narrowing);
    return *slot;
  }

  // Appends the subtree as a flat chain without brackets, so the order of the sides carries
  // meaning. Call it for a node whose Get is `ok` under the same flags. "(A AND B) OR (C AND D)"
  // comes out as "C OR B AND A": the side written first is narrowed to one term, the last one
  // keeps its AND.
  void Emit(int node, bool insideOr, bool narrowing, const TermTextFn& text,
            std::vector<std::string>& out) {
    const TdsFilterItem& item = items_[size_t(node)];
    switch (item.kind) {
      case Kind::Compare:
        out.push_back(text(item));
        return;
      case Kind::Not:
        // Compute leaves a NOT at `ok` false, so an AND above drops it and an OR above fails with
        // it.
        return;
      case Kind::Or: {
        const int l = left_[size_t(node)], r = right_[size_t(node)];
        const Info L = Get(l, true, narrowing), R = Get(r, true, narrowing);
        // A nested OR on the left goes first, so that the other side, which may hold a whole AND,
        // ends the chain.
        if (items_[size_t(l)].kind == Kind::Or) {
          EmitJoined(l, true, L.whole || narrowing, "OR", r, true, narrowing, text, out);
        } else {
          EmitJoined(r, true, R.whole || narrowing, "OR", l, true, narrowing, text, out);
        }
        return;
      }
      case Kind::And: {
        const Plan p = PlanAnd(node, insideOr, narrowing);
        const int l = left_[size_t(node)], r = right_[size_t(node)];
        if (p.keepLeft && !p.keepRight) {
          Emit(l, insideOr, narrowing, text, out);
        } else if (p.keepRight && !p.keepLeft) {
          Emit(r, insideOr, narrowing, text, out);
        } else if (p.keepLeft && p.keepRight) {
          const Info L = Get(l, insideOr, narrowing), R = Get(r, insideOr, narrowing);
          // A side with a whole AND goes last and can stay whole there. Otherwise the right side
          // is written first: "A AND B" becomes "B AND A".
          if (R.whole && !L.whole) {
            EmitJoined(l, insideOr, L.whole || narrowing, "AND", r, insideOr, narrowing, text, out);
          } else {
            EmitJoined(r, insideOr, R.whole || narrowing, "AND", l, insideOr, L.whole || narrowing,
                       text, out);
          }
        }
        return;
      }
    }
  }

 private:
  struct Plan {
    bool keepLeft = false, keepRight = false;
  };

  void EmitJoined(int a, bool insideOrA, bool narrowA, const char* joint, int b, bool insideOrB,
                  bool narrowB, const TermTextFn& text, std::vector<std::string>& out) {
    const size_t before = out.size();
    Emit(a, insideOrA, narrowA, text, out);
    // The connector is added only if the first side wrote something, since the chain must not
    // begin with one.
    if (out.size() > before) out.push_back(joint);
    Emit(b, insideOrB, narrowB, text, out);
  }

  // Without narrowing a side goes only if it cannot be represented. With narrowing and both sides
  // usable, this and DropLeft together drop exactly one: the one holding a whole AND, otherwise
  // the one with more terms. At 1 against 3 terms the right side goes, at 3 against 1 the left.
  static bool DropRight(const Info& L, const Info& R, bool narrowing) {
    if (!narrowing || !L.ok) return !R.ok;
    if (!R.ok || (R.whole && !L.whole)) return true;
    if (R.whole == L.whole) return R.terms >= L.terms;
    return false;
  }

  static bool DropLeft(const Info& L, const Info& R, bool narrowing) {
    if (!narrowing || !R.ok) return !L.ok;
    if (!L.ok || (L.whole && !R.whole)) return true;
    // Strictly greater, because a tie has already been settled in DropRight, in favour of the left
    // side.
    if (L.whole == R.whole) return L.terms > R.terms;
    return false;
  }

  // An AND stays usable with one side left out: the shorter condition passes more records but
  // loses none. An empty plan means neither side can be represented.
  Plan PlanAnd(int node, bool insideOr, bool narrowing) {
    const Info L = Get(left_[size_t(node)], insideOr, narrowing);
    const Info R = Get(right_[size_t(node)], insideOr, narrowing);
    Plan p;
    if (!L.ok && !R.ok) return p;
    if (DropRight(L, R, narrowing)) {
      p.keepLeft = true;
    } else if (DropLeft(L, R, narrowing)) {
      p.keepRight = true;
    } else {
      p.keepLeft = p.keepRight = true;
    }
    return p;
  }

  Info Compute(int node, bool insideOr, bool narrowing) {
    const TdsFilterItem& item = items_[size_t(node)];
    Info info;
    switch (item.kind) {
      case Kind::Compare:
        info.ok = representable_[size_t(node)] != 0;
        info.terms = 1;
        break;
      case Kind::Not:
        info.terms = Get(right_[size_t(node)], insideOr, narrowing).terms;
        break;
      case Kind::Or: {
        const Info L = Get(left_[size_t(node)], true, narrowing);
        const Info R = Get(right_[size_t(node)], true, narrowing);
        // An OR needs both sides, since leaving out an alternative would lose the records that
        // meet it alone.
        info.ok = L.ok && R.ok;
        info.terms = L.terms + R.terms;
        break;
      }
      case Kind::And: {
        const Info L = Get(left_[size_t(node)], insideOr, narrowing);
        const Info R = Get(right_[size_t(node)], insideOr, narrowing);
        const Plan p = PlanAnd(node, insideOr, narrowing);
        info.ok = p.keepLeft || p.keepRight;
        info.terms = (p.keepLeft ? L.terms : 0) + (p.keepRight ? R.terms : 0);
        if (!p.keepLeft && !p.keepRight) info.terms = L.terms + R.terms;
        // Marks an AND kept complete below an OR. Under narrowing this does not occur, as one side
        // is dropped there.
        info.whole = p.keepLeft && p.keepRight && insideOr;
        break;
      }
    }
    return info;
  }

  const std::vector<TdsFilterItem>& items_;
  std::vector<char> representable_;
  std::vector<int> left_, right_;
  // One entry per node with four slots; an empty slot has not been computed yet.
  std::vector<std::array<std::optional<Info>, 4>> memo_;
};

}  // namespace

// Returns an empty text, meaning no extended filter, when the list is empty or too long, is not a
// single tree, or has a root that cannot be represented.
std::string TExtendedFilter::DerivedText(const std::vector<TdsFilterItem>& items) const {
  if (items.empty() || items.size() > kMaxAnalyzedItems) return {};
  std::vector<char> representable(items.size(), 0);
  // Only comparisons are tested; operators keep 0 and get their verdict from their operands in
  // Compute.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == Kind::Compare) representable[i] = Representable(items[i]) ? 1 : 0;
  Analysis analysis(items, std::move(representable));
  if (!analysis.Link()) return {};
  const int root = int(items.size()) - 1;
  if (!analysis.Get(root, false, false).ok) return {};
  std::vector<std::string> pieces;
  analysis.Emit(
      root, false, false, [this](const TdsFilterItem& item) { return TermText(item); }, pieces);
  std::string text;
  for (const std::string& piece : pieces) {
    if (!text.empty()) text += ' ';
    text += piece;
  }
  return text;
}

void TExtendedFilter::AnalyzeFilter(TdsDBFilter& flt) {
  // Compiles the client filter if it has a text but no items yet. This stands outside the try
  // block, so its errors reach the caller.
  if (flt.IsEmpty() && !flt.Filter().empty()) flt.BuildFilter();
  try {
    SetFilter(flt.Filter().empty() ? std::string() : DerivedText(flt.Items()));
    // Builds the descriptor at once, so that a text too long for it shows up here and leads to no
    // extended filter rather than to an exception during a read.
    if (!filter_.empty()) GetFilterBuffer();
  } catch (const std::exception&) {
    SetFilter(std::string());
  }
}

// ---------------------------------------------------------------- start values and bounds

bool TExtendedFilter::CollationAgrees(const TBTRVField& field, int segment) const {
  // Start keys and bounds rest on the index sorting a field the way the filter compares it.
  // Numbers need a type both sides order alike; strings also need the same case handling in
  // segment and filter and no alternate sequence.
  if (field.TrueNull() || Unfilterable(field.DataType()) || ReadUnsigned(field.DataType()))
    return false;
  if (!IsStringType(field.DataType())) return true;
  const TBTRVIndex* index = dataset_->FIndexDefs.FindIndex(dataset_->FIndexName);
  const TBTRVSegment* seg = index ? index->Segments().Items(segment) : nullptr;
  if (!seg) return false;
  const TBTIIndexFlags f = seg->Flags();
  return f.Contains(TBTIIndexFlag::CaseInsensitive) == caseInsensitive_ &&
         !f.Contains(TBTIIndexFlag::BAlternate);
}

// Finds for the leading key fields a constant at which the walk can begin. It stops at the first
// field without one, as a later segment cannot narrow the start across a gap. With the key
// "City;Zip", "City = 'Rom' AND Zip > 100" fills both entries, while "Zip > 100" alone fills none.
std::vector<TExtendedFilter::TStartValue> TExtendedFilter::StartValues(
    const std::string& keyFields) {
  const std::vector<TTerm>& terms = Terms();
  const std::vector<std::string> names = SplitNames(keyFields);
  if (terms.empty() || names.empty() || HasOr()) return {};
  const TBTRVIndex* index = dataset_->FIndexDefs.FindIndex(dataset_->FIndexName);
  if (!index) return {};
  std::vector<TStartValue> values(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    // The k-th name is matched with the k-th segment of the current index, so `keyFields` has to
    // follow the index's order.
    const TBTRVSegment* seg = index->Segments().Items(int(k));
    const TBTRVField* field = dataset_->FBTRVFields.FindField(names[k]);
    if (!seg || !field || !CollationAgrees(*field, int(k))) break;
    const bool descending = seg->Flags().Contains(TBTIIndexFlag::Descending);
    const bool text = IsStringType(field->DataType());
    TStartValue value;
    bool taken = false, previousAnd = true;
    for (const TTerm& term : terms) {
      if (BTRVSameText(term.fieldName, names[k])) {
        // Besides "=", the operators that limit the side where the walk begins are usable: greater
        // on an ascending segment, less on a descending one.
        const bool admissible =
            term.op == filter_op::kEqual ||
            (descending ? term.op == filter_op::kLess || term.op == filter_op::kLessEqual
                        : term.op == filter_op::kGreater || term.op == filter_op::kGreaterEqual);
        if (admissible) {
          TStartValue candidate;
          candidate.value = term.value;
          if (text) {
            const std::string whole = filter_value::AsText(term.value);
            // Only the text before the first wildcard can position: "AB?D*" gives "AB", and
            // `prefix` records that something was cut off.
            std::string cut = whole.substr(0, whole.find('?'));
            cut = cut.substr(0, cut.find('*'));
            candidate.prefix = cut.size() < whole.size();
            candidate.value.kind = CKind::String;
            candidate.value.text = cut;
            // A constant that begins with a wildcard leaves nothing to position on.
            candidate.present = !cut.empty();
          } else {
            candidate.present = true;
          }
          bool smaller = false;
          // Of two usable constants for one field the smaller is taken: "A > 5 AND A > 3" starts
          // at 3, ahead of every match.
          if (taken && value.present && candidate.present) {
            smaller = text ? candidate.value.text < value.value.text
                           : filter_value::AsDouble(candidate.value) <
                                 filter_value::AsDouble(value.value);
          }
          if ((!taken && previousAnd) || smaller) {
            value = candidate;
            taken = true;
          }
        } else if (!previousAnd) {
          value = TStartValue{};
          taken = false;
        }
      }
      previousAnd = term.connector == 1;
    }
    if (!taken || !value.present) break;
    if (text && !filter_text::IsPlainAscii(value.value.text)) break;
    values[k] = value;
  }
  return values;
}

// Writes the start values as text with a semicolon after each field. When a two-field key has a
// value for the first field only, the result is "Rom;;", so the number of semicolons equals the
// number of key fields.
std::string TExtendedFilter::GetFirstStrings(const std::string& keyFields) {
  const std::vector<TStartValue> values = StartValues(keyFields);
  if (values.empty() || !values[0].present) return {};
  std::string out;
  bool ended = false;
  for (const TStartValue& v : values) {
    // Once a value is absent, the later fields stay empty as well.
    ended = ended || !v.present;
    if (!ended) {
      switch (v.value.kind) {
        case CKind::Number:
          out += filter_format::FormatNumber(v.value.number);
          break;
        case CKind::DateTime:
          out += filter_format::FormatDateTime(v.value.number);
          break;
        case CKind::Boolean:
          out += v.value.boolean ? "TRUE" : "FALSE";
          break;
        default:
          out += v.value.text;
      }
    }
    out += ';';
  }
  return out;
}

namespace {

// The lowest (ascending) or highest (descending) value of a segment in key order.
void WriteExtreme(const TBTRVField& field, bool descending, uint8_t* p) {
  const size_t size = field.Size();
  const DT type = field.DataType();
  // This fill is already the answer for unsigned numbers and for plain and zero-terminated
  // strings; the cases below replace it where the extreme has another byte pattern.
  std::memset(p, descending ? 0xFF : 0, size);
  const double huge = descending ? 1e300 : -1e300;
  switch (type) {
    case DT::btTinyInt:
    case DT::btSmallInt:
    case DT::btInteger:
    case DT::btAutoInc:
    case DT::btAutoIncSmall:
    case DT::btInt64: {
      // For signed numbers zero bytes would lie in the middle of the range: the lowest btSmallInt
      // is -32768, stored as 00 80.
      const IntRange r = *RangeOf(type);
      StoreLE(p, std::min<size_t>(size, 8), uint64_t(descending ? r.hi : r.lo));
      break;
    }
    case DT::btSingle: {
      const float f = descending ? std::numeric_limits<float>::infinity()
                                 : -std::numeric_limits<float>::infinity();
      std::memcpy(p, &f, std::min<size_t>(size, 4));
      break;
    }
    case DT::btDouble: {
      const double d = descending ? std::numeric_limits<double>::infinity()
                                  : -std::numeric_limits<double>::infinity();
      std::memcpy(p, &d, std::min<size_t>(size, 8));
      break;
    }
    case DT::btReal48:
      if (size >= 6) DoubleToReal48(huge, p);
      break;
    case DT::btCurrency:
      StoreLE(p, std::min<size_t>(size, 8),
              uint64_t(descending ? std::numeric_limits<int64_t>::max()
                                  : std::numeric_limits<int64_t>::min()));
      break;
    case DT::btBCD:
      EncodeBCD(huge, p, size, field.Decimals());
      break;
    case DT::btLString:
      // The length byte must not exceed the field's room: a 21-byte field gets 20, not 255.
      if (descending && size > 0) p[0] = uint8_t(std::min<size_t>(size - 1, 255));
      break;
    default:
      break;
  }
}

}  // namespace

// Builds a full key for the current index, placed just before the first possible match in walk
// order. It works on a local array, so `key` is unchanged when the result is false.
bool TExtendedFilter::BuildStartKey(std::array<uint8_t, 255>& key) {
  if (dataset_->FKeyNumber < 0) return false;
  const TBTRVIndex* index = dataset_->FIndexDefs.FindIndex(dataset_->FIndexName);
  if (!index) return false;
  const std::vector<TStartValue> values = StartValues(dataset_->IndexFieldNames());
  // Without a value for the first segment the key would be no better than the start of the index.
  if (values.empty() || !values[0].present) return false;

  std::array<uint8_t, 255> k{};
  size_t pos = 0;
  const TBTRVSegments& segments = index->Segments();
  // Goes through all segments, including those without a start value, because a key has to be
  // complete.
  for (int i = 0; i < segments.Count(); ++i) {
    const TBTRVSegment& seg = segments[i];
    const TBTRVField* field = dataset_->FBTRVFields.FindField(seg.Field());
    if (!field) return false;
    const bool descending = seg.Flags().Contains(TBTIIndexFlag::Descending);
    const size_t size = field->Size();
    // The check counts the null byte as well, before anything of this segment is written.
    if (pos + size + (field->TrueNull() ? 1 : 0) > k.size()) return false;
    // The null byte comes before the value and gets the extreme of its direction. CollationAgrees
    // refuses such fields, so an extreme value follows it.
    if (field->TrueNull()) k[pos++] = descending ? 0xFF : 0;
    uint8_t* p = k.data() + pos;
    const TStartValue* v =
        size_t(i) < values.size() && values[size_t(i)].present ? &values[size_t(i)] : nullptr;
    if (!v) {
      // An alternate sequence may not sort the extreme bytes at the ends.
      if (seg.Flags().Contains(TBTIIndexFlag::BAlternate)) return false;
      WriteExtreme(*field, descending, p);
    } else if (IsStringType(field->DataType())) {
      const std::string& text = v->value.text;
      const std::string s = OnConvertCP && !text.empty() ? OnConvertCP(text) : text;
      // The constant, then the lowest (highest) bytes: the key sits before every matching value.
      std::memset(p, descending ? 0xFF : 0, size);
      if (field->DataType() == DT::btLString) {
        const size_t room = std::min<size_t>(size > 0 ? size - 1 : 0, 255);
        const size_t n = std::min(s.size(), room);
        // Ascending, "AB" gets length 2. Descending, the length is the full room, so that the 0xFF
        // bytes after the text count and the key sorts ahead of longer texts with that beginning.
        if (size > 0) p[0] = uint8_t(descending ? room : n);
        std::memcpy(p + 1, s.data(), n);
      } else {
        std::memcpy(p, s.data(), std::min(s.size(), size));
      }
    } else {
      const TFieldType kind = DatasetFieldType(field->DataType());
      TFieldValue value;
      if (const std::optional<IntRange> r = RangeOf(field->DataType())) {
        // Clamps to the type's range, so a constant beyond it becomes the nearest storable value
        // instead of wrapping: 100000 on a btSmallInt gives 32767.
        value = filter_value::AsInteger(v->value, r->lo, r->hi);
      } else if (kind == TFieldType::ftBoolean) {
        value = filter_value::AsBoolean(v->value);
      } else if (kind == TFieldType::ftDate) {
        const double d = std::nearbyint(filter_value::AsDateTime(v->value));
        value = int64_t(std::clamp(d, double(kFirstDay), double(kLastDay)));
      } else if (kind == TFieldType::ftTime) {
        const double ms = std::nearbyint(filter_value::AsDateTime(v->value) * double(kMsPerDay));
        // The last time of a day is one millisecond before midnight; a constant of a full day or
        // more is held there.
        value = int64_t(std::clamp(ms, 0.0, double(kMsPerDay - 1)));
      } else if (kind == TFieldType::ftDateTime) {
        value = filter_value::AsDateTime(v->value);
      } else {
        value = filter_value::AsDouble(v->value);
      }
      // The value is encoded by the function that writes records, at the field's own offset, and
      // then copied, so key bytes and record bytes have the same form.
      std::vector<uint8_t> record(size_t(field->Offset()) + size + 1, 0);
      WriteFieldValue(*field, record.data(), record.size(), dataset_->FConverter, value);
      std::memcpy(p, record.data() + field->Offset(), size);
    }
    pos += size;
  }
  key = k;
  return true;
}

// Describes the limit a walk over the current index runs towards. BoundsWalk and PassedBound both
// begin with it; on false `bound` must not be used.
bool TExtendedFilter::WalkBound(const std::string& keyFields, bool forward, TBound* bound) {
  const std::vector<TTerm>& terms = Terms();
  if (terms.empty() || HasOr()) return false;
  // Only the first key field moves in one direction over the whole walk; later fields begin again
  // with each new value before them.
  const std::string first = keyFields.substr(0, keyFields.find(';'));
  const TBTRVIndex* index = dataset_->FIndexDefs.FindIndex(dataset_->FIndexName);
  if (first.empty() || !index || index->Segments().Count() == 0) return false;
  const TBTRVField* field = dataset_->FBTRVFields.FindField(first);
  TField* dsField = dataset_->FindField(first);
  if (!field || !dsField || !CollationAgrees(*field, 0)) return false;
  const bool descending = index->Segments()[0].Flags().Contains(TBTIIndexFlag::Descending);
  bound->name = first;
  bound->field = dsField;
  bound->text = IsStringType(field->DataType());
  // Forward on an ascending key the walk passes upper bounds; a descending key turns it round.
  bound->upper = forward != descending;
  return true;
}

bool TExtendedFilter::Bounds(const TTerm& term, const TBound& bound, std::string* constant,
                             bool* cut) const {
  if (!BTRVSameText(term.fieldName, bound.name)) return false;
  // An equality limits the walk in both directions, an ordering only in the one it faces.
  const bool bounding =
      term.op == filter_op::kEqual ||
      (bound.upper ? term.op == filter_op::kLess || term.op == filter_op::kLessEqual
                   : term.op == filter_op::kGreater || term.op == filter_op::kGreaterEqual);
  // For anything but text the answer is ready here, and `constant` and `cut` are left as they
  // were.
  if (!bounding || !bound.text) return bounding;
  const std::string whole = filter_value::AsText(term.value);
  // Only the part before the first wildcard bounds the values.
  *constant = noPartialCompare_ ? whole : BeforeWildcard(whole);
  *cut = constant->size() < whole.size();
  // Other characters may sort differently in the file than in this comparison, so such a constant
  // does not end a walk.
  return filter_text::IsPlainAscii(*constant);
}

// Tells from the terms alone, without looking at a record, whether the walk can end early.
bool TExtendedFilter::BoundsWalk(const std::string& keyFields, bool forward) {
  TBound bound;
  if (!WalkBound(keyFields, forward, &bound)) return false;
  std::string constant;
  bool cut = false;
  for (const TTerm& term : Terms())
    if (Bounds(term, bound, &constant, &cut)) return true;
  return false;
}

// Tests the dataset's current record. One passed limit is enough to end the walk: WalkBound has
// excluded an OR, so the terms must hold together, and in key order no later record can return
// within the limit.
bool TExtendedFilter::PassedBound(const std::string& keyFields, bool forward) {
  TBound bound;
  if (!WalkBound(keyFields, forward, &bound)) return false;
  const TFieldValue value = bound.field->Value();
  // A null has no place in the comparison, so it does not end the walk.
  if (IsNull(value)) return false;

  std::string constant;
  bool cut = false;
  for (const TTerm& term : Terms()) {
    if (!Bounds(term, bound, &constant, &cut)) continue;
    int c = 0;
    if (bound.text) {
      const std::string* record = std::get_if<std::string>(&value);
      if (!record) continue;
      std::string r = *record;
      // With "Rom*" only three characters count: "Romulus" becomes "Rom" and is still inside,
      // "Rona" becomes "Ron" and has passed an upper limit.
      if (cut) r = r.substr(0, constant.size());
      if (caseInsensitive_) {
        r = FoldAscii(r);
        constant = FoldAscii(constant);
      }
      c = Sign(r.compare(constant));
    } else {
      double r = 0;
      if (const auto* i = std::get_if<int64_t>(&value)) {
        // A time field delivers milliseconds while the constant is a fraction of a day: 43200000
        // becomes 0.5.
        r = bound.field->DataType() == TFieldType::ftTime ? double(*i) / double(kMsPerDay)
                                                          : double(*i);
      } else if (const auto* d = std::get_if<double>(&value)) {
        r = *d;
      } else if (const auto* b = std::get_if<bool>(&value)) {
        r = *b ? 1 : 0;
      } else {
        continue;
      }
      const TFieldType kind = bound.field->DataType();
      const bool dateLike = kind == TFieldType::ftDate || kind == TFieldType::ftTime ||
                            kind == TFieldType::ftDateTime;
      const double limit =
          dateLike ? filter_value::AsDateTime(term.value) : filter_value::AsDouble(term.value);
      c = r < limit ? -1 : r > limit ? 1 : 0;
    }
    // Equality has not passed the limit: with "A < 5" a record of 5 lets the walk go on and 6 ends
    // it.
    if (bound.upper ? c > 0 : c < 0) return true;
  }
  return false;
}

// ---------------------------------------------------------------- TBTRVReadAhead

void TBTRVReadAhead::SetForward(bool forward) {
  hasDirection_ = true;
  forward_ = forward;
}

// A one-time flag: asking for it resets it, so a caller must act on the answer it gets.
bool TBTRVReadAhead::TakeNextReadFromCurrent() {
  const bool v = nextReadFromCurrent_;
  nextReadFromCurrent_ = false;
  return v;
}

// Forgets the queue and also the direction and the end mark, so the next read starts as if there
// had been none.
void TBTRVReadAhead::Clear() {
  bytes_.clear();
  entries_.clear();
  next_ = 0;
  hasDirection_ = false;
  lastIsLast_ = false;
  nextReadFromCurrent_ = false;
  lastTaken_ = 0;
}

// Unpacks an extended read's answer into the queue and tells the caller how to go on. `status`
// goes in as the engine's answer and comes out as 0 or end of file, except for an unexpected
// status, which is returned unchanged with nothing queued.
TBTRVReadAhead::TNext TBTRVReadAhead::HandleAnswer(int16_t& status, const uint8_t* answer,
                                                   size_t length, uint32_t* cutPosition) {
  *cutPosition = 0;
  // Kept because `status` is overwritten before the last decisions are made.
  const int16_t answered = status;
  switch (answered) {
    case st::kSuccess:
    case st::kRejectCountReached:
      lastIsLast_ = false;
      break;
    case st::kEndOfFile:
    case st::kFilterLimitReached:
      lastIsLast_ = true;
      break;
    case st::kDataBufferLength:
      lastIsLast_ = false;
      // The answer did not fit the buffer, so the next read has to begin with the record at the
      // current position, not the one after it.
      nextReadFromCurrent_ = true;
      break;
    default:
      return TNext::Stop;
  }
  status = st::kSuccess;

  struct Found {
    uint32_t position;
    size_t offset, length;
    bool whole;
  };
  std::vector<Found> found;
  // The answer is a 2-byte count, then per record a 2-byte length, a 4-byte position and the data.
  // A 10-byte record thus ends at 2 + 6 + 10 = 18.
  const size_t count = length >= 2 ? LoadLE16(answer) : 0;
  size_t at = 2;
  for (size_t i = 0; i < count && length >= at + 6; ++i) {
    const size_t n = LoadLE16(answer + at);
    const uint32_t position = LoadLE32(answer + at + 2);
    at += 6;
    // The count and lengths are checked against the bytes received; a record that reaches beyond
    // them is noted for its position but not queued.
    if (n > length - at) {
      found.push_back({position, at, 0, false});
      break;
    }
    found.push_back({position, at, n, true});
    at += n;
  }
  if (answered == st::kDataBufferLength && !found.empty()) {
    *cutPosition = found.back().position;
    // After a buffer that was too small the last record listed counts as cut, whatever its length
    // says. Its position has been passed out, and the record itself is not queued.
    found.pop_back();
  }
  size_t appended = 0;
  for (const Found& f : found) {
    if (!f.whole) continue;
    Append(f.position, answer + f.offset, f.length);
    ++appended;
  }
  // With at least one record queued the caller can go on, even if the engine has also reported the
  // end; `lastIsLast_` remembers that.
  if (appended > 0) return TNext::Stop;
  // The engine gave up after too many rejected records but did not reach the end, so the search
  // has to continue.
  if (answered == st::kRejectCountReached) return TNext::Repeat;
  if (answered == st::kDataBufferLength) {
    // Not one record fitted. The flag is taken back, as FallBack replaces the read it was meant
    // for.
    nextReadFromCurrent_ = false;
    return TNext::FallBack;
  }
  status = st::kEndOfFile;
  return TNext::Stop;
}

void TBTRVReadAhead::Append(uint32_t position, const uint8_t* data, size_t length) {
  // A used-up queue is emptied before new records come in, so its memory does not grow over a long
  // walk. Records still waiting are kept, and the new one goes behind them.
  if (Empty()) {
    bytes_.clear();
    entries_.clear();
    next_ = 0;
  }
  // The entry takes the present size of `bytes_` as its offset, so it has to be added before the
  // data. An offset stays valid when the vector moves, which a pointer would not.
  entries_.push_back({position, uint32_t(bytes_.size()), uint32_t(length)});
  bytes_.insert(bytes_.end(), data, data + length);
}

uint32_t TBTRVReadAhead::Take(uint8_t* buffer, size_t size) {
  // at() throws std::out_of_range when the queue is used up, so check for a waiting record first.
  const Entry& e = entries_.at(next_++);
  const size_t n = std::min<size_t>(e.length, size);
  std::memcpy(buffer, bytes_.data() + e.offset, n);
  // A record shorter than the buffer is filled up with zeros, so nothing of the previous record
  // remains; a longer one is cut to `size`.
  std::memset(buffer + n, 0, size - n);
  lastTaken_ = e.position;
  return e.position;
}
