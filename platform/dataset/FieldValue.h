// The kinds of dataset fields and the form in which a field's value travels between a dataset and
// its users. No window code: the dataset layer is plain C++.
//
// Value forms by field kind:
// - ftSmallint, ftInteger, ftWord, ftLargeint, ftAutoInc: int64_t
// - ftFloat, ftCurrency, ftBCD: double
// - ftBoolean: bool
// - ftString, ftMemo, ftBlob: std::string (text in UTF-8; blobs as bytes)
// - ftDate: int64_t day number, day 0 = 30.12.1899 (the day numbers of the whole system)
// - ftTime: int64_t milliseconds since midnight
// - ftDateTime: double, days since 30.12.1899 with the time of day as the fraction
// A null value is std::monostate.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftLargeint,
};

using TFieldValue = std::variant<std::monostate, int64_t, double, bool, std::string>;

inline bool IsNull(const TFieldValue& v) {
  return std::holds_alternative<std::monostate>(v);
}
