/*
 * Converts between a field's stored form and the types callers ask for, and guards writes. Reads
 * start at Value(), and each getter then branches on the alternative the variant holds and on the
 * field's category, because the same int64_t can be a number, a day or a time in milliseconds. The
 * typed setters and SetValue go through Assign to Convert, then WriteValue, which runs
 * CheckWritable before handing the result to the dataset. Conversion therefore fails before any
 * write check or OnValidate runs. While OnValidate runs, validating_ diverts the reads to the
 * pending value.
 */
#include "Field.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "DataSet.h"
#include "FieldConvert.h"

using namespace dbconvert;

namespace {

// Groups the field types that share one stored form and one set of conversion rules; the limits of
// the narrower integer types are applied later, in Convert.
enum class Category : uint8_t { Text, Integer, Float, Boolean, Date, Time, DateTime, Unknown };

Category CategoryOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
      return Category::Text;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
      return Category::Integer;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
      return Category::Float;
    case TFieldType::ftBoolean:
      return Category::Boolean;
    case TFieldType::ftDate:
      return Category::Date;
    case TFieldType::ftTime:
      return Category::Time;
    case TFieldType::ftDateTime:
      return Category::DateTime;
    // There is no default label, so a compiler can warn about a type that is not listed; such a
    // type would end up as Unknown.
    case TFieldType::ftUnknown:
      break;
  }
  return Category::Unknown;
}

bool IsDateLike(Category c) {
  return c == Category::Date || c == Category::Time || c == Category::DateTime;
}

// Halves to even, as the system has always rounded floats to integers.
double RoundEven(double v) {
  // nearbyint follows the current rounding mode, which is to nearest even by default: 2.5 gives 2
  // and 3.5 gives 4.
  return std::nearbyint(v);
}

double RoundCurrency(double v) {
  // Scales to four decimals and back: 1.23456 becomes 12345.6, then 12346, then 1.2346.
  return std::nearbyint(v * 10000.0) / 10000.0;
}

bool CaseInsensitivePrefix(std::string_view text, std::string_view word) {
  // An empty text would be a prefix of any word, so it is refused here. "T" and "tru" match
  // "true", while "truex" is too long.
  if (text.empty() || text.size() > word.size()) return false;
  return DBSameText(text, word.substr(0, text.size()));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Exactly representable as a double, unlike the largest int64_t, so range checks include the lower
// bound and exclude this upper one.
constexpr double kInt64Bound = 9223372036854775808.0;  // 2^63

}  // namespace

TField::TField(TFieldType dataType, std::string fieldName, int size)
    : fieldName_(std::move(fieldName)), dataType_(dataType), size_(size) {}

void TField::SetFieldName(std::string name) {
  // The dataset binds its fields when it opens, so the name stays fixed while it is active; a
  // field without a dataset can be changed freely.
  if (dataSet_ && dataSet_->Active()) DatabaseError(dbmsg::kDataSetOpen, dataSet_->Name());
  fieldName_ = std::move(name);
}

void TField::SetSize(int size) {
  if (dataSet_ && dataSet_->Active()) DatabaseError(dbmsg::kDataSetOpen, dataSet_->Name());
  size_ = size;
}

void TField::SetFieldKind(TFieldKind kind) {
  if (dataSet_ && dataSet_->Active()) DatabaseError(dbmsg::kDataSetOpen, dataSet_->Name());
  fieldKind_ = kind;
}

bool TField::CanModify() const {
  return !readOnly_ && fieldKind_ == TFieldKind::fkData && dataSet_ && dataSet_->CanModify();
}

int TField::DataSize() const {
  switch (CategoryOf(dataType_)) {
    case Category::Text:
      // Only ftString has a fixed width among the text types; memo and blob fields take no bytes
      // here.
      return dataType_ == TFieldType::ftString ? size_ : 0;
    case Category::Boolean:
      return 1;
    case Category::Unknown:
      return 0;
    default:
      // Numbers, dates and times take 8 bytes whatever their declared type, so an ftSmallint needs
      // as much room as an ftLargeint.
      return 8;
  }
}

TFieldValue TField::Value() const {
  // Comes before the dataset is asked, since during validation the dataset has not yet been given
  // the new value.
  if (validating_) return *validating_;
  if (!dataSet_) return {};
  TFieldValue value;
  if (!dataSet_->GetFieldData(const_cast<TField*>(this), &value)) return {};
  return value;
}

bool TField::IsNull() const {
  if (validating_) return ::IsNull(*validating_);
  if (!dataSet_) return true;
  // Passing no buffer asks only whether there is a value, so none is fetched.
  return !dataSet_->GetFieldData(const_cast<TField*>(this), nullptr);
}

void TField::SetValue(const TFieldValue& value) {
  // A variant holds one alternative, so at most one test below matches, and an empty one stays
  // Null. A double is taken as Float, not DateTime: for a text field it is written as a number,
  // and only SetAsDateTime writes it as a date.
  Source source = Source::Null;
  if (std::holds_alternative<std::string>(value)) source = Source::Text;
  if (std::holds_alternative<int64_t>(value)) source = Source::Integer;
  if (std::holds_alternative<double>(value)) source = Source::Float;
  if (std::holds_alternative<bool>(value)) source = Source::Boolean;
  Assign(value, source);
}

void TField::Clear() {
  // Skips Convert, as null has the same form in every category, but still passes the write checks
  // and OnValidate.
  WriteValue(TFieldValue{});
}

void TField::Assign(const TFieldValue& value, Source source) {
  WriteValue(Convert(value, source));
}

std::string TField::AsString() const {
  const TFieldValue v = Value();
  const Category cat = CategoryOf(dataType_);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<int64_t>(&v)) {
    // For a Date field the integer is a day number, for a Time field milliseconds since midnight;
    // elsewhere it is a plain number.
    if (cat == Category::Date) return FormatDate(*i);
    if (cat == Category::Time) return FormatTime(*i);
    return FormatInteger(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) {
    if (cat == Category::Date || cat == Category::DateTime) return FormatDateTime(*d);
    if (cat == Category::Time) {
      int64_t day = 0, ms = 0;
      // Only the time of day is shown and the day part is dropped; a value that cannot be split
      // gives an empty text.
      return SplitDateTime(*d, &day, &ms) ? FormatTime(ms) : std::string();
    }
    return FormatFloat(*d);
  }
  return {};
}

int64_t TField::AsLargeInt() const {
  const TFieldValue v = Value();
  const Category cat = CategoryOf(dataType_);
  if (const auto* i = std::get_if<int64_t>(&v)) {
    // A day number or time must not pass for an ordinary integer, so date-like fields are refused
    // although the value is an int64_t.
    if (IsDateLike(cat)) AccessError("LargeInt");
    return *i;
  }
  if (const auto* d = std::get_if<double>(&v)) {
    if (IsDateLike(cat)) AccessError("LargeInt");
    const double r = RoundEven(*d);
    // Written as a negated test so that NaN, which fails every comparison, is refused too. The
    // check must precede the cast, which is undefined for a double outside the int64_t range.
    if (!(r >= -kInt64Bound && r < kInt64Bound)) RangeError(*d, -kInt64Bound, kInt64Bound);
    return static_cast<int64_t>(r);
  }
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    int64_t parsed = 0;
    if (!ParseInteger(*s, &parsed)) InvalidValue(*s, "integer");
    return parsed;
  }
  return 0;
}

int32_t TField::AsInteger() const {
  // Rounding, parsing and the refusal of dates happen in AsLargeInt, so those errors say
  // "LargeInt" or "integer"; only the 32-bit limit is added here.
  const int64_t v = AsLargeInt();
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (v < lo || v > hi) RangeError(static_cast<double>(v), lo, hi);
  return static_cast<int32_t>(v);
}

double TField::AsFloat() const {
  const TFieldValue v = Value();
  const Category cat = CategoryOf(dataType_);
  if (const auto* i = std::get_if<int64_t>(&v)) {
    // Milliseconds become a fraction of a day: noon, 43200000 ms, gives 0.5. A Date field's day
    // number needs no scaling.
    if (cat == Category::Time) return static_cast<double>(*i) / kMsPerDay;
    return static_cast<double>(*i);
  }
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    double parsed = 0;
    if (!ParseFloat(*s, &parsed)) InvalidValue(*s, "floating point");
    return parsed;
  }
  return 0.0;
}

double TField::AsCurrency() const {
  return RoundCurrency(AsFloat());
}

bool TField::AsBoolean() const {
  const TFieldValue v = Value();
  const Category cat = CategoryOf(dataType_);
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (IsDateLike(cat)) AccessError("Boolean");
    return *i != 0;
  }
  if (const auto* d = std::get_if<double>(&v)) {
    if (IsDateLike(cat)) AccessError("Boolean");
    return *d != 0.0;
  }
  if (const auto* s = std::get_if<std::string>(&v)) {
    // A text counts as true when it begins like "True", "Yes" or "1".
    return !s->empty() && std::string_view("TtYy1").find((*s)[0]) != std::string_view::npos;
  }
  return false;
}

double TField::AsDateTime() const {
  const TFieldValue v = Value();
  const Category cat = CategoryOf(dataType_);
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (cat == Category::Date) return static_cast<double>(*i);
    if (cat == Category::Time) return static_cast<double>(*i) / kMsPerDay;
    // Only integers of Date and Time fields mean a date. A double is returned unchanged below,
    // even from a plain float field.
    AccessError("DateTime");
  }
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (std::holds_alternative<bool>(v)) AccessError("DateTime");
  if (const auto* s = std::get_if<std::string>(&v)) {
    double parsed = 0;
    if (!ParseDateTime(*s, &parsed)) InvalidValue(*s, "date and time");
    return parsed;
  }
  return 0.0;
}

void TField::SetAsString(const std::string& value) {
  Assign(value, Source::Text);
}
void TField::SetAsInteger(int32_t value) {
  Assign(int64_t{value}, Source::Integer);
}
void TField::SetAsLargeInt(int64_t value) {
  Assign(value, Source::Integer);
}
void TField::SetAsFloat(double value) {
  Assign(value, Source::Float);
}
void TField::SetAsCurrency(double value) {
  // Rounds before Assign, so that an integer field, for example, rounds the four-decimal value
  // rather than the original one.
  Assign(RoundCurrency(value), Source::Float);
}
void TField::SetAsBoolean(bool value) {
  Assign(value, Source::Boolean);
}
void TField::SetAsDateTime(double value) {
  // The separate source makes Convert format the double as a date for text fields and refuse it
  // for integer and Boolean ones; a float field stores the days as they are.
  Assign(value, Source::DateTime);
}

// Picks the rule by the field's category first and the held alternative second. The error helpers
// do not return, so a branch that calls one never falls into the next.
TFieldValue TField::Convert(const TFieldValue& value, Source source) const {
  if (source == Source::Null) return {};
  const std::string* text = std::get_if<std::string>(&value);
  const int64_t* integer = std::get_if<int64_t>(&value);
  const double* real = std::get_if<double>(&value);
  const bool* boolean = std::get_if<bool>(&value);
  const Category cat = CategoryOf(dataType_);
  // Every category but text reads an empty text as null.
  if (text && cat != Category::Text && TrimBlanks(*text).empty()) return {};

  switch (cat) {
    case Category::Text:
      if (text) return *text;
      if (integer) return FormatInteger(*integer);
      if (boolean) return std::string(*boolean ? "True" : "False");
      if (real) return source == Source::DateTime ? FormatDateTime(*real) : FormatFloat(*real);
      break;

    case Category::Integer: {
      int64_t v = 0;
      if (text) {
        if (!ParseInteger(*text, &v)) InvalidValue(*text, "integer");
      } else if (integer) {
        v = *integer;
      } else if (boolean) {
        v = *boolean ? 1 : 0;
      } else if (real) {
        if (source == Source::DateTime) AccessError("DateTime");
        const double r = RoundEven(*real);
        if (!(r >= -kInt64Bound && r < kInt64Bound)) RangeError(*real, -kInt64Bound, kInt64Bound);
        v = static_cast<int64_t>(r);
      }
      // Starts with the full int64_t range, which ftLargeint keeps, and narrows it by type: 40000
      // is refused for ftSmallint but fits ftWord, and -1 the other way round.
      int64_t lo = std::numeric_limits<int64_t>::min(), hi = std::numeric_limits<int64_t>::max();
      if (dataType_ == TFieldType::ftSmallint) lo = -32768, hi = 32767;
      if (dataType_ == TFieldType::ftWord) lo = 0, hi = 65535;
      if (dataType_ == TFieldType::ftInteger || dataType_ == TFieldType::ftAutoInc)
        lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
      if (v < lo || v > hi) RangeError(static_cast<double>(v), lo, hi);
      return v;
    }

    case Category::Float: {
      if (text) {
        double v = 0;
        if (!ParseFloat(*text, &v)) InvalidValue(*text, "floating point");
        return v;
      }
      if (integer) return static_cast<double>(*integer);
      if (boolean) return *boolean ? 1.0 : 0.0;
      if (real) return *real;
      break;
    }

    case Category::Boolean:
      if (text) {
        // Stricter than AsBoolean on a text field: "yes" reads as true there but raises an error
        // here.
        const std::string_view t = TrimBlanks(*text);
        if (t == "1" || CaseInsensitivePrefix(t, "true")) return true;
        if (t == "0" || CaseInsensitivePrefix(t, "false")) return false;
        InvalidValue(*text, "boolean");
      }
      if (boolean) return *boolean;
      if (integer) return *integer != 0;
      if (real) {
        if (source == Source::DateTime) AccessError("DateTime");
        return *real != 0.0;
      }
      break;

    case Category::Date:
    case Category::Time:
    case Category::DateTime: {
      if (boolean) AccessError("Boolean");
      int64_t day = 0, ms = 0;
      if (text) {
        double dt = 0;
        // The field's own form is tried first, then a full date-time of which only the matching
        // part is kept. A Date field thus also takes a text with a time and stores just the day.
        if (cat == Category::Date && ParseDate(*text, &day)) return day;
        if (cat == Category::Time && ParseTime(*text, &ms)) return ms;
        // SplitDateTime both checks the range and fills day and ms, which the returns below use.
        if (!ParseDateTime(*text, &dt) || !SplitDateTime(dt, &day, &ms))
          InvalidValue(*text, cat == Category::Date   ? "date"
                              : cat == Category::Time ? "time"
                                                      : "date and time");
        if (cat == Category::Date) return day;
        if (cat == Category::Time) return ms;
        return dt;
      }
      if (integer) {
        // An integer is the kind's own form for dates (days) and times (ms), days otherwise.
        if (cat == Category::Time) {
          // The end of the day is exclusive: a time equal to kMsPerDay is refused, not wrapped to
          // midnight.
          if (*integer < 0 || *integer >= kMsPerDay) RangeError(*integer, 0, kMsPerDay - 1);
          return *integer;
        }
        int y, m, d;
        // The decoded year, month and day are not used; the call serves as the range check for the
        // day number.
        if (!DecodeDayNumber(*integer, &y, &m, &d)) RangeError(*integer, -693593, 2958465);
        if (cat == Category::Date) return *integer;
        return static_cast<double>(*integer);
      }
      if (real) {
        if (!SplitDateTime(*real, &day, &ms)) RangeError(*real, -693593, 2958466);
        // A double carries both parts: 1.25 stores day 1 in a Date field, six hours (21600000 ms)
        // in a Time field and 1.25 itself in a DateTime field.
        if (cat == Category::Date) return day;
        if (cat == Category::Time) return ms;
        return *real;
      }
      break;
    }

    case Category::Unknown:
      break;
  }
  // Reached for an Unknown field type, or when the value holds no alternative although its source
  // is not Null.
  AccessError("Unknown");
}

void TField::CheckWritable(const TFieldValue& value) {
  // Must come first, since the checks after it and WriteValue use dataSet_ without testing it
  // again.
  if (!dataSet_) DatabaseError("Field '" + fieldName_ + "' has no dataset");
  dataSet_->CheckWriteState();
  const TDataSetState state = dataSet_->State();
  if (readOnly_ && state != TDataSetState::dsSetKey && state != TDataSetState::dsCalcFields &&
      state != TDataSetState::dsFilter && state != TDataSetState::dsNewValue &&
      state != TDataSetState::dsInternalCalc)
    DatabaseError("Field '" + fieldName_ + "' cannot be modified");
  if (OnValidate && (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert)) {
    // Clears validating_ on every way out, including an exception from OnValidate. Otherwise later
    // reads would follow a pointer to a value that may be gone.
    struct Reset {
      const TFieldValue*& slot;
      ~Reset() { slot = nullptr; }
    } reset{validating_};
    validating_ = &value;
    OnValidate(this);
  }
}

void TField::WriteValue(const TFieldValue& value) {
  CheckWritable(value);
  // Null goes to the dataset as a null pointer, not as an empty variant. CheckWritable has already
  // made sure that dataSet_ is set.
  dataSet_->SetFieldData(this, ::IsNull(value) ? nullptr : &value);
}

void TField::NotifyChanged() {
  // The field's address travels as the event's integer; TDataSource::DataEvent casts it back to a
  // TField* for OnDataChange.
  if (dataSet_) dataSet_->DataEvent(TDataEvent::deFieldChange, reinterpret_cast<intptr_t>(this));
}

void TField::Change() {
  if (OnChange) OnChange(this);
}

void TField::FocusControl() {
  if (dataSet_) dataSet_->DataEvent(TDataEvent::deFocusControl, reinterpret_cast<intptr_t>(this));
}

void TField::AccessError(const char* typeName) const {
  DatabaseError("Cannot access field '" + fieldName_ + "' as type " + typeName);
}

void TField::InvalidValue(const std::string& text, const char* what) const {
  DatabaseError("'" + text + "' is not a valid " + what + " value for field '" + fieldName_ + "'");
}

// Takes doubles so that integer and float checks share one message. Integers beyond 2^53 may lose
// digits in the text, but the check itself was made before the call.
void TField::RangeError(double value, double lo, double hi) const {
  DatabaseError(FormatFloat(value) + " is not a valid value for field '" + fieldName_ +
                "'. The allowed range is " + FormatFloat(lo) + " to " + FormatFloat(hi));
}
