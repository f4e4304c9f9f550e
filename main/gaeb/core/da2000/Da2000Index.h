// The lines of a GAEB DA 2000 file indexed once: every section begin and end (paired with
// nesting counted) and every element tag with its position, so that looking up a section or an
// element costs a search in a sorted list instead of a scan of the text; an import stays linear.
//
// What a caller may rely on:
// - Section and element names match without regard to case; values keep the case of the lines.
// - Values are cut from the raw lines between the tag and the first "[end]" after it (across
//   lines, joined by CR LF) and only then have their character references decoded, so an escaped
//   "#", "[", "]" or "|" inside a value neither ends it nor opens a section.
// - A section without its matching end, a tag without its "[end]" inside the range, or a name not
//   present gives an empty answer, never an error.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace gaeb::da2000 {

struct TextPos {
  int line = 0;
  int col = 0;
  friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// Half-open: begin up to, not including, end.
struct TextRange {
  TextPos begin, end;
  bool IsEmpty() const { return !(begin < end); }
};

// Each reference "&#" + 1 to 3 digits + ";" becomes the character of that code; a malformed one
// stays as it stands. The character of code 192 becomes "-".
QString DecodeCharRefs(const QString& text);

// The names whose values are numbers: their first "," or, without one, their first "." becomes
// the decimal comma.
bool IsNumberField(QStringView name);
// A number value ("," or "." as separator) as a number; 0 when it is none.
double NumberOf(const QString& value);

class TLineIndex {
 public:
  explicit TLineIndex(QStringList lines);
  // The names' cache points into the index itself.
  TLineIndex(const TLineIndex&) = delete;
  TLineIndex& operator=(const TLineIndex&) = delete;

  const QStringList& Lines() const { return lines_; }
  TextRange Whole() const;

  // The text between the n-th "#begin[" + name + "]" inside in and its matching end; empty when
  // there is none or its end lies outside in.
  TextRange SectionText(QStringView name, const TextRange& in, int n = 1) const;
  // The value of the n-th "[" + name + "]" inside in, decoded (number fields with a decimal
  // comma).
  QString FieldValue(QStringView name, const TextRange& in, int n = 1) const;
  // The value as it stands in the lines, references not decoded.
  QString RawFieldValue(QStringView name, const TextRange& in, int n = 1) const;
  // The raw text of a range, lines joined by CR LF.
  QString Text(const TextRange& range) const;
  // Text(range) split at its CR LFs, without joining the lines first.
  QStringList TextLines(const TextRange& range) const;

 private:
  struct Section {
    TextPos begin;  // just after the begin marker
    TextPos end;    // at the matching end marker
    bool matched = false;
  };
  struct Tag {
    TextPos at;     // the "[" of the tag
    TextPos value;  // just after the tag
  };
  const Tag* NthTag(QStringView name, const TextRange& in, int n) const;
  const std::vector<Tag>* TagsOf(QStringView name) const;

  QStringList lines_;
  QHash<QString, std::vector<Section>> sections_;  // by lower-case name, in order of the begins
  QHash<QString, std::vector<Tag>> tags_;          // by lower-case name, in order
  std::vector<TextPos> ends_;                      // every "[end]", in order
  // Names asked for as given, with their tags (null: none).
  mutable std::vector<std::pair<QString, const std::vector<Tag>*>> tagNames_;
};

}  // namespace gaeb::da2000
