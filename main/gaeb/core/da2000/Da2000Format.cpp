/*
 * Holds the rules by which values become DA 2000 lines and back, and those for ordinal numbers and
 * their masks. Text passes two escaping layers on its way out: the element methods of TLineWriter
 * escape the value, then Line escapes what is left, indents, counts and encodes. The writer's
 * stack of open sections drives both the indentation and the closing, and its counters end up in
 * the trailer. ComputeOZMask derives the place widths from the stored numbers, and BuildGaebOZ
 * pads each number to those widths.
 */
#include "gaeb/core/da2000/Da2000Format.h"

#include <QLocale>
#include <cmath>

#include "ControllKeys.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"
#include "gaeb/core/gaeb90/Gaeb90Writer.h"

namespace gaeb::da2000 {

namespace {

const QChar kBlank = QLatin1Char(' ');

bool IsSectionLine(const QString& lower) {
  return lower.contains(QLatin1String("#begin[")) || lower.contains(QLatin1String("#end["));
}

QString PadFront(const QString& text, int width) {
  return text.size() >= width ? text : QString(width - text.size(), kBlank) + text;
}

QString Decimal(double value, int decimals) {
  const double rounded = TControllKeys::RoundReal(value, decimals);
  // A result equal to zero is replaced by plain 0.0, since a negative zero would print as
  // "-0,000".
  QString s = QString::number(rounded == 0 ? 0.0 : rounded, 'f', decimals);
  s.replace(QLatin1Char('.'), QLatin1Char(','));
  return s;
}

// Keeps leading blanks, which count as places in an ordinal number.
QString TrimRight(const QString& text) {
  int n = int(text.size());
  while (n > 0 && text[n - 1].isSpace()) --n;
  return text.left(n);
}

bool IsWholeNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

// "&" is escaped as well, so a value that already looks like a reference survives: "&#35;" becomes
// "&#38;&#35;35;", and DecodeReferences gives "&#35;" back.
QString EscapeGaebText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '#':
      case '[':
      case ']':
      case '|':
      case '&':
        out += QStringLiteral("&#") + QString::number(c.unicode()) + QLatin1Char(';');
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Leaves "&" alone, otherwise the references made by the first layer would be escaped twice. After
// that layer a value has no "|" left, so here the replacement meets only text given straight to
// Line.
QString EscapeLine(const QString& line) {
  if (IsSectionLine(line.toLower())) return line;
  QString out = line;
  out.replace(QLatin1Char('\t'), QStringLiteral("&#9;"));
  out.replace(QLatin1Char('|'), QStringLiteral("&#124;"));
  return out;
}

// Decodes in one pass and does not look at its own output again. Anything that is not a full
// reference stays as it is: "&#1234;" has a fourth digit where ";" is expected and is copied
// unchanged.
QString DecodeReferences(const QString& text) {
  if (!text.contains(QLatin1String("&#"))) return text;
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size() && text[i + 1] == QLatin1Char('#')) {
      int j = i + 2;
      while (j < text.size() && j - (i + 2) < 3 && text[j].isDigit()) ++j;
      if (j > i + 2 && j < text.size() && text[j] == QLatin1Char(';')) {
        out += QChar(char16_t(text.mid(i + 2, j - i - 2).toInt()));
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

QByteArray EncodeLine(const QString& line, bool oem) {
  return gaeb90::EncodeLine(line, oem);
}

QString DecodeLine(const QByteArray& bytes, bool oem) {
  return gaeb90::DecodeLine(bytes, oem);
}

QString Number3(double value) {
  return Decimal(value, 3);
}

QString Number2(double value) {
  return Decimal(value, 2);
}

// Thousands separators are not understood: "1.234,50" turns into "1.234.50" and gives no number.
// Infinity and NaN are refused too.
std::optional<double> ParseNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// ---- TLineWriter

TLineWriter::TLineWriter(Sink sink, bool oem) : sink_(std::move(sink)), oem_(oem) {}

// Counts by the text of the line and not by the calling method, so lines passed in directly are
// counted as well. A line adds to one counter at most, and "#end[" goes first. A refused line has
// been counted too, but then no trailer is written any more.
bool TLineWriter::Line(const QString& text) {
  if (failed_ || finished_) return false;
  const QString line = QString(Depth(), kBlank) + EscapeLine(text);
  const QString lower = line.toLower();
  if (lower.contains(QLatin1String("#end[")))
    ++counts_.sections;
  else if (lower.contains(QLatin1String("[end]")))
    ++counts_.elements;
  if (!sink_(EncodeLine(line, oem_))) failed_ = true;
  return !failed_;
}

bool TLineWriter::Begin(const QString& name) {
  if (!Line(QStringLiteral("#begin[") + name + QLatin1Char(']'))) return false;
  // Pushed only after the line is written, so "#begin[" stands at the outer depth. End pops before
  // it writes, which puts "#end[" in the same column.
  open_.append(name);
  return true;
}

bool TLineWriter::End() {
  if (open_.isEmpty()) return false;
  const QString name = open_.takeLast();
  return Line(QStringLiteral("#end[") + name + QLatin1Char(']'));
}

// With a name that is not open, nothing is written and the result is false. If the name is open
// more than once, only the innermost of them is closed.
bool TLineWriter::EndThrough(const QString& name) {
  if (!open_.contains(name)) return false;
  while (!open_.isEmpty()) {
    // Must be read before End, which takes the name off the stack.
    const bool last = open_.last() == name;
    if (!End()) return false;
    if (last) return true;
  }
  return true;
}

bool TLineWriter::CloseTo(int depth) {
  while (Depth() > std::max(depth, 0))
    if (!End()) return false;
  return true;
}

bool TLineWriter::Element(const QString& name, const QString& value) {
  return Line(QLatin1Char('[') + name + QLatin1Char(']') + EscapeGaebText(value) +
              QStringLiteral("[end]"));
}

// Only the last line carries "[end]", so a value of several lines counts as one element.
bool TLineWriter::ElementLines(const QString& name, const QStringList& lines) {
  if (lines.isEmpty()) return Element(name, {});
  for (int i = 0; i < lines.size(); ++i) {
    QString line = EscapeGaebText(lines[i]);
    if (i == 0) line.prepend(QLatin1Char('[') + name + QLatin1Char(']'));
    if (i == lines.size() - 1) line += QStringLiteral("[end]");
    if (!Line(line)) return false;
  }
  return true;
}

bool TLineWriter::ElementBlock(const QString& name, const QStringList& lines) {
  if (!Line(QLatin1Char('[') + name + QLatin1Char(']'))) return false;
  for (const QString& l : lines)
    if (!Line(EscapeGaebText(l))) return false;
  return Line(QStringLiteral("[end]"));
}

// Works once; a second call, or a call after a refused line, returns false.
bool TLineWriter::Finish() {
  if (failed_ || finished_) return false;
  // A stopped run closes what it opened, so the file stays well-formed.
  while (Depth() > 1)
    if (!End()) return false;
  // The outermost section gets no "#end[" line through End, because the trailer is its end.
  if (Depth() == 1) open_.clear();
  // The trailer counts itself: two closed sections with five elements give "#end[GAEB]3|5".
  const QString trailer = QStringLiteral("#end[GAEB]") + QString::number(counts_.sections + 1) +
                          QLatin1Char('|') + QString::number(counts_.elements);
  // The trailer is written directly: its "|" separates the counters and is not escaped.
  ++counts_.sections;
  if (!sink_(EncodeLine(trailer, oem_))) failed_ = true;
  finished_ = true;
  return !failed_;
}

bool HasTag(QStringView line, const char* tag) {
  const QLatin1String needle(tag);
  // No character folds to '#' or '[': a match starts where the first character stands.
  const QLatin1Char first(tag[0]);
  for (qsizetype at = line.indexOf(first); at >= 0; at = line.indexOf(first, at + 1))
    if (line.sliced(at).startsWith(needle, Qt::CaseInsensitive)) return true;
  return false;
}

// ---- Ordinal numbers

int CountChar(const QString& text, QChar c) {
  return int(text.count(c));
}

QString RemoveDots(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('.'));
  return out;
}

// Finds the widest lot, title and position part over all records. Each part is cut off the front
// of the longer numbers, at a dot or, without dots, by its width. Title "01.02" with position
// "01.02.0010" gives 2, 2 and 4 places, hence "1122PPPP00"; lot "01", title "0102" and position
// "01020010" give the same. No usable position leaves ten zeros.
QString ComputeOZMask(const QList<OzSource>& positions) {
  int l = 0, t = 0, p = 0;
  bool index = false;
  auto raise = [](int& w, int v) { w = std::max(w, v); };
  for (const OzSource& s : positions) {
    const QString kennung = s.kennung.trimmed();
    // Records with these marks do not widen any part.
    if (kennung == QLatin1String("T") || kennung == QLatin1String("Z")) continue;
    const QString los = s.losNr.left(2);
    QString titel = TrimRight(s.titelNr);
    QString pos = TrimRight(s.posNr);
    const int dot1 = int(titel.indexOf(QLatin1Char('.')));
    if (dot1 < 0) {
      if (!los.trimmed().isEmpty()) {
        // A lot of "1 " takes one place, while " 1" takes two, because the leading blank belongs
        // to the number.
        const int n = (los.size() > 1 && los[1] != kBlank) ? 2 : 1;
        titel.remove(0, n);
        pos.remove(0, n);
        raise(l, n);
      }
    } else {
      titel.remove(0, dot1 + 1);
      pos.remove(0, dot1 + 1);
      raise(l, dot1);
    }
    if (pos.startsWith(QLatin1Char('.'))) pos.remove(0, 1);
    const int dot2 = int(pos.indexOf(QLatin1Char('.')));
    if (dot2 < 0) {
      if (!titel.trimmed().isEmpty()) {
        raise(t, int(titel.size()));
        pos.remove(0, titel.size());
      }
    } else {
      pos.remove(0, dot2 + 1);
      raise(t, dot2);
    }
    if (pos.startsWith(QLatin1Char('.'))) pos.remove(0, 1);
    const int dot3 = int(pos.indexOf(QLatin1Char('.')));
    if (dot3 < 0) {
      if (pos.trimmed().isEmpty()) continue;
      // Below a lot or title, leading blanks count as places, so "  10" is four wide; a position
      // standing alone is measured without them.
      pos = (l == 0 && t == 0) ? pos.trimmed() : TrimRight(pos);
      int len = int(pos.size());
      // A last character that is no digit is the index and not part of the width: "0010a" gives
      // four places and an "I".
      if (!pos.back().isDigit()) {
        index = true;
        --len;
      }
      raise(p, len);
    } else {
      // Whatever follows this dot is the index, even if it is empty.
      index = true;
      raise(p, dot3);
    }
  }
  QString mask = QString(l, QLatin1Char('1'));
  // Titles move up to level "1" when no record has a lot; BuildGaebOZ pads a title without a lot
  // by the same rule.
  mask += QString(t, l > 0 ? QLatin1Char('2') : QLatin1Char('1'));
  mask += QString(p, QLatin1Char('P'));
  if (index) mask += QLatin1Char('I');
  while (mask.size() < kMaskWidth) mask += QLatin1Char('0');
  return mask;
}

QString UsedMask(const QString& mask) {
  QString out = mask.trimmed();
  out.remove(QLatin1Char('0'));
  return out;
}

// Expects numbers that repeat their parents: the title begins with the lot, the position with the
// title. With mask "1122PPPPI", lot "1", title "1.2" and position "1.2.10" give " 1 2  10", and
// position "1.2.10a" gives " 1 2  10a".
QString BuildGaebOZ(OzLevel level, const QString& losNr, const QString& titelNr,
                    const QString& posNr, const QString& mask) {
  QString lot = RemoveDots(losNr).trimmed();
  QString title = RemoveDots(titelNr).trimmed();
  QString pos = RemoveDots(posNr).trimmed();
  // The position is shortened first, while the title still holds the lot's digits; in the other
  // order too little would be cut off.
  if (!title.isEmpty())
    pos.remove(0, title.size());
  else if (!lot.isEmpty())
    pos.remove(0, lot.size());
  if (!lot.isEmpty()) title.remove(0, lot.size());
  const int ones = CountChar(mask, QLatin1Char('1'));
  if (!lot.isEmpty())
    lot = PadFront(lot, ones);
  else
    title = PadFront(title, ones);
  if (level == OzLevel::kLot) return lot;
  if (!lot.isEmpty()) title = PadFront(title, CountChar(mask, QLatin1Char('2')));
  if (level == OzLevel::kTitle) return lot + title;
  // A position that is not all digits gets one more place for its index, so the digits of "10" and
  // "10a" end in the same column.
  const int width = CountChar(mask, QLatin1Char('P')) + (IsWholeNumber(pos) ? 0 : 1);
  pos = PadFront(pos, width);
  while (pos.size() > width) pos.remove(0, 1);
  return lot + title + pos;
}

bool OzNeedsQuestion(const QString& number) {
  return gaeb90::OzNeedsQuestion(number);
}

QString OzQuestion(const QString& number) {
  return gaeb90::OzQuestion(number);
}

// The length of a level is the number of its places: "1122PPPPI" gives LVStufe 2, LVStufe 2,
// Position 4 and Index 1.
QList<LvGlied> LvGlieder(const QString& mask) {
  QList<LvGlied> out;
  for (QChar level : {QLatin1Char('1'), QLatin1Char('2'), QLatin1Char('3')}) {
    if (const int n = CountChar(mask, level)) out.append({QStringLiteral("LVStufe"), n});
  }
  if (const int n = CountChar(mask, QLatin1Char('P'))) out.append({QStringLiteral("Position"), n});
  if (const int n = CountChar(mask, QLatin1Char('I'))) out.append({QStringLiteral("Index"), n});
  return out;
}

// Phase "83" gives the proposed name "GAEB.p83" and a filter for *.p83 and *.d83; a phase outside
// the list gives none, which ends the hand-over before a dialog opens.
std::optional<SaveFileKind> SaveFileKindOf(const QString& phase) {
  static const QStringList phases{QStringLiteral("81"), QStringLiteral("83"), QStringLiteral("84"),
                                  QStringLiteral("86")};
  if (!phases.contains(phase)) return std::nullopt;
  return SaveFileKind{QStringLiteral("GAEB2000 - Dateien (*.p%1;*.d%1)|*.p%1;*.d%1").arg(phase),
                      QStringLiteral("GAEB.p") + phase, QStringLiteral("*.p") + phase};
}

}  // namespace gaeb::da2000
