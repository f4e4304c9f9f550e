// The writer's description of its carrier formats ("Datev.ini"): per format a section
// [<format>] whose key "Satzarten" lists the record kinds (";"-separated), and per record kind a
// section [<format>:<kind>] with one key per field, its value the field's form:
//   Ziffern n   1 to n digits
//   Cent n      a whole number of cents, optionally signed, 1 to n digits
//   TTMM        day and month, 4 digits
//   TTMMJJ      day, month and year, 6 digits
//   Text n      at most n characters
// Lines that are none of these are ignored; a field of an unknown form is kept and refuses every
// value, so that a broken description shows in the error list instead of passing anything.
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace self32 {

struct TValueForm {
  enum Kind { Digits, Cents, DayMonth, DayMonthYear, Text, Unknown } kind = Unknown;
  int width = 0;
};

struct TRecordKind {
  std::vector<std::pair<QString, TValueForm>> fields;  // in the description's order
  const TValueForm* Field(const QString& name) const;
};

struct TCarrierFormat {
  std::map<QString, TRecordKind> kinds;
};

// Every format of the description text (UTF-8 or plain ASCII).
std::map<QString, TCarrierFormat> ParseCarrierFormats(const QByteArray& text);
TValueForm ParseValueForm(const QString& text);
// Empty when value has the form, else the reason (German, for the error list).
QString CheckValue(const TValueForm& form, const QString& value);

}  // namespace self32
