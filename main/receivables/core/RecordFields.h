// Reading and writing a record's fields by member: the blank-padded texts, whole numbers and
// flags of a view's buffer, and the lists of fields of one record kind that a reader and a writer
// walk alike, so that no field is read without being written.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <variant>

#include "VAccess.h"

namespace receivables::record_fields {

// Blank padding dropped; leading blanks belong to the text.
inline QString Text(const TVAccess& view, const char* field) {
  QString text = QString::fromStdString(view.FieldText(field));
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1) == u' ') --end;
  text.truncate(end);
  return text;
}

inline int64_t Whole(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const int64_t* i = std::get_if<int64_t>(&value)) return *i;
  if (const bool* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
  return 0;
}

inline bool Flag(const TVAccess& view, const char* field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  return Whole(view, field) != 0;
}

// The layer cuts a text to its field's width.
inline void WriteText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

template <class Record>
struct Fields {
  struct TextField {
    const char* name;
    QString Record::*member;
  };
  struct RealField {
    const char* name;
    double Record::*member;
  };
  struct IntField {
    const char* name;
    int Record::*member;
  };
  struct ArrayField {
    const char* names[3];
    std::array<double, 3> Record::*member;
  };
  struct FlagField {
    const char* name;
    bool Record::*member;
  };
};

}  // namespace receivables::record_fields
