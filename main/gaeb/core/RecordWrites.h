// The small writes of the readers into record buffers: keys justified as the engine's indexes
// want them, and text, whole and real field values.
#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"

namespace gaeb::records {

// s left-justified to n characters (project and lot numbers).
inline QString Left(const QString& s, int n) {
  return TControllKeys::LeftJustify(s, n);
}
// s justified as a key of n characters (title and position numbers).
inline QString Key(const QString& s, int n) {
  return TControllKeys::JustifyKey(s, n);
}
inline void Set(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}
inline void SetInt(TVAccess& view, const std::string& field, int64_t value) {
  view.SetFieldValue(field, value);
}
inline void SetReal(TVAccess& view, const std::string& field, double value) {
  view.SetFieldValue(field, value);
}

}  // namespace gaeb::records
