// Text modules: named blocks of lines in the long-text table DTX (records with Kennung "D", the
// module key in Pos_Konto, Naechst counting the records of a module, eleven lines Line1 to Line11
// each). A line "#key" in a text stands for the module's lines; a marker "$" in a line takes a
// value that a definition line "&value$" elsewhere in the text supplies.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// What the expansion reads of DTX: a record-access view whose equal and next reads follow the key
// Kennung, Pos_Konto, Naechst. Statuses are the engine's (0 = success).
class TextModuleAccess {
 public:
  virtual ~TextModuleAccess() = default;
  virtual void Clear() = 0;  // empties the record buffer
  virtual void SetFieldValue(const QString& field, const QString& value) = 0;
  virtual QString FieldValue(const QString& field) const = 0;
  virtual int16_t GetEqual() = 0;
  virtual int16_t GetNext() = 0;
};

// Replaces each module reference line of lines by the module's lines (references inside a module
// are expanded too, except one a module refers to while it is being expanded: that line stays),
// then resolves the "$" markers. When anything changed, lines become the result without trailing
// blanks and line breaks, and the result is true. Nothing happens without access or lines.
bool ExpandTextModules(QStringList& lines, TextModuleAccess* access);
