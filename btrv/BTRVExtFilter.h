// The engine side of a table's filtering: TExtendedFilter, the filter the engine applies in its
// extended get operations (36 to 39), and TBTRVReadAhead, the cache of the records such an
// operation answers.
//
// An extended filter is a flat text of terms "field operator constant" joined by AND and OR,
// grouped as the engine groups them (AND before OR); no parentheses, no NOT. Its descriptor:
// header {u16 total length, "EG" (the table puts its marker there), u16 reject limit 0 (the table
// sets one on a walk that a bound can end), u16 term count}; per term {u8 engine type (0 for a
// compared prefix of a string), u16 length, u16 offset, u8 code (+128 for a case-insensitive
// string, +32 when the field sorts through an alternate collating sequence), u8 connector (0 last,
// 1 AND, 2 OR), the value in the field's stored form}; extractor {u16 NumRecs, u16 1, u16 the
// table's record size, u16 0}. It never exceeds kExtendedBufferSize; a longer one raises.
//
// The table keeps testing every record the engine returns with its client filter, so an extended
// filter only has to be a necessary condition of it. AnalyzeFilter derives one from a parsed
// client filter and keeps only comparisons the engine decides as the client does: no calculated
// fields, field-to-field comparisons, && or NOT; no field whose stored form the client reads
// differently (6-byte reals, bits, long fields, TrueNull fields, the unsigned-read btTinyInt and
// btAutoIncSmall); constants that the field's stored form holds exactly; and for orderings or a
// case-insensitive string only plain 7-bit texts. What it cannot say it drops from an AND, and an
// OR it cannot say whole gives no extended filter at all.
//
// The same terms give a filtered walk its start key on the current index (BuildStartKey: every
// given segment at its lowest admissible value, the others at the type's lowest, or highest when
// descending) and tell it when the first key field has passed the filter's bounds (FilterBefore,
// FilterOver). Both only use a string field whose key collates as the filter compares (same case
// rule, no alternate sequence) and plain 7-bit constants, compared up to their first wildcard.
//
// Texts are outside input: parse errors raise EBTRVException with the table's Name in front.
// The filter belongs to its table (a friend) and to the table's thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "BTRVFilter.h"

class TBTRVTable;
class TBTRVField;

// The data buffer of one extended request and its answer.
inline constexpr size_t kExtendedBufferSize = 12288;

class TExtendedFilter {
 public:
  struct TTerm {
    std::string fieldName;
    uint8_t op = 0;
    TdsFilterConstant value;
    uint8_t connector = 0;  // 0 last, 1 AND, 2 OR
  };

  explicit TExtendedFilter(TBTRVTable* dataset) : dataset_(dataset) {}

  const std::string& Filter() const { return filter_; }
  // Stores the text and drops the terms and the descriptor.
  void SetFilter(const std::string& text);
  void ClearFilter();
  bool CaseInsensitive() const { return caseInsensitive_; }
  void SetCaseInsensitive(bool value);
  bool NoPartialCompare() const { return noPartialCompare_; }
  void SetNoPartialCompare(bool value);

  // The terms, parsed first when needed (raising the parse errors).
  const std::vector<TTerm>& Terms();
  // The descriptor, built first when needed; raises "Cannot filter by Real48, Bit, BLOB or Memo"
  // for a term on such a field.
  const uint8_t* GetFilterBuffer();
  uint16_t GetFilterBufferSize();
  int NumRecs() const { return numRecs_; }
  // Records per extended get; below 1 become 1, above 65535 become 65535.
  void SetNumRecs(int value);
  bool HasOr();

  // Derives the text from the client filter: the client filter's parse errors propagate, every
  // later failure leaves the extended filter empty.
  void AnalyzeFilter(TdsDBFilter& flt);

  // Start values for the key fields (names separated by ";"): each value's text followed by ";",
  // a field without one ends the values (the rest only add ";"); empty when the first field has
  // none, when a term is joined by OR, or without key fields.
  std::string GetFirstStrings(const std::string& keyFields);
  // The start key of a filtered walk on the table's current index; false when there is none.
  bool BuildStartKey(std::array<uint8_t, 255>& key);
  // Whether the record the first key field's dataset field reads lies beyond the filter's bounds
  // in key order: before the lower bound (a backward walk can stop), over the upper one (a
  // forward walk can stop). A descending first segment exchanges the bounds.
  bool FilterBefore(const std::string& keyFields) { return PassedBound(keyFields, false); }
  bool FilterOver(const std::string& keyFields) { return PassedBound(keyFields, true); }
  // Whether the filter has such a bound for a walk in that direction, so that it can end early.
  bool BoundsWalk(const std::string& keyFields, bool forward);

  // UTF-8 text to the table's data code page, for string constants; the table sets it.
  std::function<std::string(const std::string&)> OnConvertCP;

 private:
  struct TStartValue {
    bool present = false;
    TdsFilterConstant value;  // strings already cut before their first wildcard
    bool prefix = false;      // the string was cut
  };

  [[noreturn]] void Fail(const std::string& text) const;
  void Parse();
  void Build();
  // Appends the term; answers the place of its connector byte.
  size_t WriteTerm(const TTerm& term, const TBTRVField& field, std::vector<uint8_t>& out);
  bool Alternate(const std::string& fieldName) const;
  std::vector<TStartValue> StartValues(const std::string& keyFields);
  bool CollationAgrees(const TBTRVField& field, int segment) const;
  // The first key field as a walk in that direction meets it: which of its bounds it passes.
  struct TBound {
    std::string name;
    TField* field = nullptr;
    bool text = false;
    bool upper = false;
  };
  bool WalkBound(const std::string& keyFields, bool forward, TBound* bound);
  // Whether the term bounds the walk; for a text, the constant the values compare with and
  // whether it was cut before a wildcard.
  bool Bounds(const TTerm& term, const TBound& bound, std::string* constant, bool* cut) const;
  bool PassedBound(const std::string& keyFields, bool forward);
  // AnalyzeFilter's test of one comparison, and its text.
  bool Representable(const TdsFilterItem& item) const;
  bool ExactInField(const TBTRVField& field, const TdsFilterItem& item) const;
  std::string TermText(const TdsFilterItem& item) const;
  std::string DerivedText(const std::vector<TdsFilterItem>& items) const;

  TBTRVTable* dataset_;
  std::string filter_;
  bool caseInsensitive_ = false;
  bool noPartialCompare_ = false;
  bool parsed_ = false;
  std::vector<TTerm> terms_;
  std::vector<uint8_t> buffer_;
  int numRecs_ = 1;
};

// The read-ahead cache of a table: the records extended gets answered, in arrival order, each
// with its physical position; the direction they were read in; the end flag (the engine reported
// the end) and the use-current flag (the next request starts at the current record).
class TBTRVReadAhead {
 public:
  enum class TNext : uint8_t {
    Stop,      // the request loop ends
    Repeat,    // ask again (the reject limit came with no record)
    FallBack,  // the only record did not fit an answer: read it alone
  };

  bool Empty() const { return next_ >= entries_.size(); }
  size_t Count() const { return entries_.size() - next_; }
  // The direction of the last fetch; none after Clear.
  bool HasDirection() const { return hasDirection_; }
  bool Forward() const { return forward_; }
  void SetForward(bool forward);
  bool LastIsLast() const { return lastIsLast_; }
  // Answers the use-current flag and clears it.
  bool TakeNextReadFromCurrent();
  bool NextReadFromCurrent() const { return nextReadFromCurrent_; }
  // The position of the record handed out last; 0 for none since Clear.
  uint32_t LastTaken() const { return lastTaken_; }

  // Drops the records, both flags, the direction and the last position.
  void Clear();

  // The answer handler. By status: 0 and 60 clear the end flag, 9 and 64 set it, 22 clears it,
  // leaves the answer's last (cut) record out and sets the use-current flag; for these the
  // status becomes 0 and the answer's records are appended, and without records 9 (after 60:
  // Repeat; after 22: FallBack with the cut record's position in cutPosition, 0 when the answer
  // did not even hold it). Any other status stays and stops the loop. The answer is read within
  // its `length` bytes only.
  TNext HandleAnswer(int16_t& status, const uint8_t* answer, size_t length, uint32_t* cutPosition);
  void Append(uint32_t position, const uint8_t* data, size_t length);
  // Moves the first record into buffer: its bytes, at most size of them, the rest of size zeroed.
  // Answers its position. The cache must not be empty.
  uint32_t Take(uint8_t* buffer, size_t size);

 private:
  struct Entry {
    uint32_t position;
    uint32_t offset;
    uint32_t length;
  };
  std::vector<uint8_t> bytes_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
  bool hasDirection_ = false;
  bool forward_ = true;
  bool lastIsLast_ = false;
  bool nextReadFromCurrent_ = false;
  uint32_t lastTaken_ = 0;
};
