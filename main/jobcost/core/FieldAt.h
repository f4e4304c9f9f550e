// Fields read by their index, resolved once per walk: the chain and journal walks read them for
// every record.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <variant>

#include "VAccess.h"

namespace jobcost {

// 0 for a text or null field and for no field (-1).
inline double RealAt(const TVAccess& view, int field) {
  if (field < 0) return 0;
  const TFieldValue value = view.FieldValue(field);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

inline int64_t WholeAt(const TVAccess& view, int field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return int64_t(*d);
  return 0;
}

inline QString TrimmedAt(const TVAccess& view, int field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// "MENGE01" ... "MENGE41".
inline std::string QuantityField(int n) {
  return QStringLiteral("MENGE%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
}

}  // namespace jobcost
