// The GAEB DA 2000 line format as the writers produce it and the reader expects it: the escapes,
// the line writer with its indentation, counters, trailer and open sections, the numbers, and the
// ordinal numbers (OZ) with their mask.
//
// What a caller may rely on:
// - Every value passed to Element, ElementLines or ElementBlock passes the first escaping layer,
//   RTF lines, pre-text file lines and award lot descriptions included: no value can end an
//   element or open or close a section.
// - End closes the innermost open section; Finish closes every section still open (a stopped run
//   included) and writes the trailer, so the file is well-formed however the run ended.
// - A sink that refuses a line makes the writer refuse every further line (Failed()).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace gaeb::da2000 {

// ---- Escapes

// First layer: "#", "[", "]", "|" and "&" as "&#" + code + ";".
QString EscapeGaebText(const QString& text);
// Second layer, on lines without "#begin[" and "#end[": TAB as "&#9;", "|" as "&#124;".
QString EscapeLine(const QString& line);
// Character references "&#" + 1 to 3 digits + ";" each as its own character.
QString DecodeReferences(const QString& text);
// Whether line holds tag, letter case aside. The tag starts with '#' or '[' (no letter), so that
// only the places of that character are compared: every line of a file is searched so.
bool HasTag(QStringView line, const char* tag);

// ---- Line bytes

// The finished line in the file's bytes, CR LF appended: code page 850 when oem, else ANSI.
QByteArray EncodeLine(const QString& line, bool oem);
QString DecodeLine(const QByteArray& bytes, bool oem);

// ---- Numbers and dates

// "0.000" and "0.00" with decimal comma, "-" for negative values, no thousands separator.
QString Number3(double value);
QString Number2(double value);
// "," or "." as decimal separator; none when the text is no number.
std::optional<double> ParseNumber(const QString& text);

// ---- The line writer

struct WriterCounts {
  int sections = 0;  // lines holding "#end[" (the trailer not yet counted)
  int elements = 0;  // other lines holding "[end]"
};

class TLineWriter {
 public:
  using Sink = std::function<bool(const QByteArray&)>;

  TLineWriter(Sink sink, bool oem);

  // WriteGaebLine: indentation, second layer, code page, CR LF, counters.
  bool Line(const QString& text);
  // "#begin[" + name + "]" at the current depth; the depth grows.
  bool Begin(const QString& name);
  // Closes the innermost open section.
  bool End();
  // Closes open sections until name is closed (name must be open).
  bool EndThrough(const QString& name);
  // Closes sections until only depth are open.
  bool CloseTo(int depth);

  // "[" + name + "]" + value + "[end]".
  bool Element(const QString& name, const QString& value);
  // A value of several lines: tag on the first, "[end]" on the last; none: "[name][end]".
  bool ElementLines(const QString& name, const QStringList& lines);
  // Tag alone on a line, the lines, "[end]" alone on a line (the pre-text's Langtext).
  bool ElementBlock(const QString& name, const QStringList& lines);

  // Closes every open section but GAEB and writes the trailer "#end[GAEB]" + sections + "|" +
  // elements. The writer is closed afterwards.
  bool Finish();

  int Depth() const { return int(open_.size()); }
  const QStringList& OpenSections() const { return open_; }
  WriterCounts Counts() const { return counts_; }
  bool Failed() const { return failed_; }

 private:
  Sink sink_;
  bool oem_ = false;
  bool failed_ = false;
  bool finished_ = false;
  QStringList open_;
  WriterCounts counts_;
};

// ---- Ordinal numbers

enum class OzLevel : uint8_t { kLot = 1, kTitle = 2, kPosition = 3 };

// A chain record as mask computation reads it.
struct OzSource {
  QString losNr, titelNr, posNr, kennung;
};

inline constexpr int kMaskWidth = 10;

int CountChar(const QString& text, QChar c);
QString RemoveDots(const QString& text);
// ComputeOZMask: "1"/"2"/"P"/"I" places, "0"-padded to ten.
QString ComputeOZMask(const QList<OzSource>& positions);
// The mask as the export uses it: every "0" removed.
QString UsedMask(const QString& mask);
// BuildGaebOZ from the stored numbers.
QString BuildGaebOZ(OzLevel level, const QString& losNr, const QString& titelNr,
                    const QString& posNr, const QString& mask);
// True when CheckGaebOZ must ask for number.
bool OzNeedsQuestion(const QString& number);
QString OzQuestion(const QString& number);

// The LVGlied sections of a computed or stored mask without GAE record: "LVStufe" for each of
// the levels "1", "2", "3" present, then "Position" and "Index"; a "4" gives none.
struct LvGlied {
  QString typ;
  int laenge = 0;
};
QList<LvGlied> LvGlieder(const QString& mask);

// ---- Files per phase

struct SaveFileKind {
  QString filter, proposed, extension;
};
std::optional<SaveFileKind> SaveFileKindOf(const QString& phase);

}  // namespace gaeb::da2000
