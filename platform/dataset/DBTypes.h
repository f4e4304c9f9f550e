// The small types every part of the dataset layer shares: the state and event enumerations, the
// option sets, bookmarks, the dataset error and its message texts.
//
// A dataset error is EDatabaseError; DatabaseError() raises one and, given a component name,
// prefixes it as "Name: text". EAbort is the silent abort an error handler can choose (daAbort):
// callers catch it where a user action simply ends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The states of a dataset. dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue, dsCurValue and
// dsInternalCalc are the states in which field reads and writes address another buffer than the
// active record (the descendant chooses which); dsBlockRead is browsing without notifying the data
// links.
enum class TDataSetState : uint8_t {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
};

// Dataset notifications as data sources and data links receive them. The info that travels with
// an event (TDataSet::DataEvent):
// - deFieldChange, deFocusControl: the TField* (reinterpret_cast to intptr_t);
// - deDataSetScroll: by how many buffer slots the records of the ring moved (negative: towards
//   slot 0, as a forward scroll at the end of the ring does);
// - deDisabledStateChange: 1 when the dataset is active, 0 when not (sent instead of
//   deUpdateState while controls are disabled);
// - all others: 0.
enum class TDataEvent : uint8_t {
  deFieldChange,      // a field of the current record was written
  deRecordChange,     // the current record changed as a whole (edit begun)
  deDataSetChange,    // the records in view changed (open, first, last, post, cancel, resync...)
  deDataSetScroll,    // the current record moved
  deLayoutChange,     // fields were added or removed, or the layout changed while disabled
  deUpdateRecord,     // links are to write their pending edits into the record (before post)
  deUpdateState,      // the dataset's state changed
  deCheckBrowseMode,  // the dataset is about to leave an edit (links finish theirs)
  dePropertyChange,   // a property that links may show changed
  deFieldListChange,  // the list of fields changed
  deFocusControl,     // a control showing the field is to take the focus
  deDisabledStateChange,
};

// Requests to TDataSet::GetRecord: the record at the cursor, the next one, the prior one.
enum class TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };

enum class TGetResult : uint8_t { grOK, grBOF, grEOF, grError };

// The flag a record buffer carries with its bookmark: a record read from the cursor, the crack
// before the first or after the last record, or a record being inserted (whose bookmark data is
// the record it was inserted in front of).
enum class TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

enum class TFieldKind : uint8_t { fkData, fkCalculated, fkLookup };

enum class TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };

// What an OnPostError, OnEditError or OnDeleteError handler wants: raise the error (daFail), end
// silently with EAbort (daAbort), or run the operation again (daRetry).
enum class TDataAction : uint8_t { daFail, daAbort, daRetry };

enum class TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
enum class TFilterOption : uint8_t { foCaseInsensitive, foNoPartialCompare };
enum class TResyncModeFlag : uint8_t { rmExact, rmCenter };

// A set of enumeration values, as the option sets are used: TLocateOptions{...::loPartialKey}.
template <typename E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr void Include(E e) { bits_ |= Bit(e); }
  constexpr void Exclude(E e) { bits_ &= ~Bit(e); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint32_t Bit(E e) { return uint32_t{1} << static_cast<unsigned>(e); }
  uint32_t bits_ = 0;
};

using TLocateOptions = TSet<TLocateOption>;
using TFilterOptions = TSet<TFilterOption>;
using TResyncMode = TSet<TResyncModeFlag>;

// A bookmark: the descendant's bookmark bytes (BookmarkSize of them); empty means none.
using TBookmark = std::vector<uint8_t>;

class EDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};

// Raises EDatabaseError with the text, as "ComponentName: text" when a name is given.
[[noreturn]] void DatabaseError(std::string_view message, std::string_view componentName = {});

// Message texts of the layer (fixed parts; the raising code adds names and values).
namespace dbmsg {
inline constexpr const char* kNotInEditMode = "Dataset not in edit mode.";
inline constexpr const char* kNotEditing = "Dataset not in edit or insert mode";
inline constexpr const char* kDataSetClosed = "Cannot perform this operation on a closed dataset";
inline constexpr const char* kDataSetOpen = "Cannot perform this operation on an open dataset";
inline constexpr const char* kDataSetEmpty = "Cannot perform this operation on an empty dataset";
inline constexpr const char* kDataSetReadOnly = "Cannot modify a read-only dataset";
inline constexpr const char* kRecordNotFound = "Record not found";
inline constexpr const char* kCircularDataLink = "Circular data link";
}  // namespace dbmsg

// Field name comparison without regard to case: ASCII letters and the Latin-1 letters of UTF-8
// text (Ä/ä, Ö/ö, Ü/ü...) compare equal to their other case.
bool DBSameText(std::string_view a, std::string_view b);
