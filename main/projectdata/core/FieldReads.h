// Reading fields of a record view the way the projects' dialogs need them, whatever type the
// dictionary gives a field: numbers from numeric and logical fields, flags from logical, numeric
// and "True"/"False" text fields.
#pragma once

#include <QString>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ControllTrim.h"
#include "VAccess.h"

namespace projects::fields {

inline QString Text(const TVAccess& view, const std::string& field) {
  return QString::fromStdString(view.FieldText(field));
}

inline QString Trimmed(const TVAccess& view, const std::string& field) {
  return Text(view, field).trimmed();
}

// Trimmed by the service object's rule (TrimLow): every character of code 32 or less cut from both
// ends, control characters included and the no-break space kept, unlike trimmed().
inline QString LowTrimmed(const TVAccess& view, const std::string& field) {
  return TrimLow(Text(view, field));
}

// 0 for a null or text field.
inline double Real(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

// A number field's value; empty for null, text or a value that is not finite.
inline std::optional<double> Number(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  double number = 0;
  if (const double* d = std::get_if<double>(&value))
    number = *d;
  else if (const int64_t* i = std::get_if<int64_t>(&value))
    number = double(*i);
  else
    return std::nullopt;
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// Reals cut to their whole part; a text field read as its number (0 when it is none).
inline int64_t Whole(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return int64_t(*d);
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  if (const std::string* s = std::get_if<std::string>(&value))
    return QString::fromStdString(*s).trimmed().toLongLong();
  return 0;
}

inline bool Flag(const TVAccess& view, const std::string& field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i != 0;
  if (const double* d = std::get_if<double>(&value)) return *d != 0;
  return view.FieldText(field) == "True";
}

}  // namespace projects::fields
