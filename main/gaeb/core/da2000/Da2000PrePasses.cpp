/*
 * Rewrites the marker lines of a section in place, so that notes, surcharge positions and
 * execution descriptions later read as plain positions and text blocks. RunPrePasses fixes the
 * order. Notes come first, because the text blocks made from them can then be joined to the
 * position's own in MergeTextBlocks; execution descriptions come after that pass, so their blocks
 * stay apart. Lines are inserted and removed during the walk, so the order of edits and the loop
 * indexes matter.
 */
#include "gaeb/core/da2000/Da2000PrePasses.h"

#include <QString>

#include "gaeb/core/da2000/Da2000Format.h"

namespace gaeb::da2000 {

namespace {

bool Is(const QString& line, const char* marker) {
  return line.trimmed().compare(QLatin1String(marker), Qt::CaseInsensitive) == 0;
}

// The first line from `from` on that contains text; -1 when none.
qsizetype Find(const QStringList& lines, qsizetype from, const char* text) {
  for (qsizetype i = from; i < lines.size(); ++i)
    if (HasTag(lines[i], text)) return i;
  return -1;
}

// A value line's "[end]" (and a closing brace of RTF before it) cut off so that the next line
// continues the value.
QString WithoutEnd(const QString& line) {
  const QString t = line.trimmed();
  // With the brace six characters go, otherwise five: "Text}[end]" and "Text[end]" both leave
  // "Text".
  if (t.endsWith(QLatin1String("}[end]"), Qt::CaseInsensitive)) return t.chopped(6);
  if (t.endsWith(QLatin1String("[end]"), Qt::CaseInsensitive)) return t.chopped(5);
  return t;
}

QString WithoutTextTag(const QString& line) {
  const QString t = line.trimmed();
  if (t.startsWith(QLatin1String("[kurztext]"), Qt::CaseInsensitive) ||
      t.startsWith(QLatin1String("[langtext]"), Qt::CaseInsensitive))
    return t.mid(10);
  return t;
}

// The raw value of the tag in one line: from the tag up to "[end]" or the end of the line.
QString LineValue(const QString& line, const char* tag) {
  const qsizetype at = line.indexOf(QLatin1String(tag), 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  const qsizetype from = at + qsizetype(qstrlen(tag));
  const qsizetype end = line.indexOf(QLatin1String("[end]"), from, Qt::CaseInsensitive);
  return line.mid(from, end < 0 ? -1 : end - from);
}

}  // namespace

void ConvertHints(QStringList& lines) {
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].trimmed() == QLatin1String("#end[Position]") &&
        lines[i + 1].trimmed() == QLatin1String("#begin[Hinweis]")) {
      // A note behind a position: a text block at the position's end.
      const qsizetype end = Find(lines, i + 2, "#end[Hinweis]");
      if (end < 0 || i + 2 >= lines.size() || !HasTag(lines[i + 2], "#begin[Beschreibung]"))
        continue;
      // The position's end moves behind the note: the note's end marker becomes it, and the old
      // one goes together with the note's begin. The lines at the back are rewritten before the
      // two in front are removed, since the removal shifts them by two. The new end is met again
      // further on, so a second note behind it joins the same position.
      lines[end] = QStringLiteral("#end[Position]");
      if (HasTag(lines[end - 1], "#end[Beschreibung]"))
        lines[end - 1] = QStringLiteral("#end[Positionstext]");
      lines.remove(i, 2);
      lines[i] = QStringLiteral("#begin[Positionstext]");
    } else if (lines[i].trimmed() == QLatin1String("#begin[Hinweis]") &&
               HasTag(lines[i + 1], "#begin[Beschreibung]")) {
      // A note of its own: a text block where it stands.
      const qsizetype end = Find(lines, i + 2, "#end[Beschreibung]");
      if (end < 0) continue;
      lines[end] = QStringLiteral("#end[Positionstext]");
      if (end + 1 < lines.size() && HasTag(lines[end + 1], "#end[Hinweis]"))
        lines.removeAt(end + 1);
      lines.removeAt(i);
      lines[i] = QStringLiteral("#begin[Positionstext]");
    }
  }
}

void MergeTextBlocks(QStringList& lines) {
  for (QString& line : lines) {
    if (!line.contains(u'#')) continue;
    line.replace(QLatin1String("#begin[ZuschlPosition]"), QLatin1String("#begin[Position]"),
                 Qt::CaseInsensitive);
    line.replace(QLatin1String("#end[ZuschlPosition]"), QLatin1String("#end[Position]"),
                 Qt::CaseInsensitive);
  }
  // Starts at 1 because a join changes the line before the pair. A join removes two lines, so
  // going back one line afterwards cannot loop for ever.
  for (qsizetype i = 1; i + 1 < lines.size();) {
    if (!HasTag(lines[i], "#end[Positionstext]") || !Is(lines[i + 1], "#begin[Positionstext]")) {
      ++i;
      continue;
    }
    lines.remove(i, 2);
    lines[i - 1] = WithoutEnd(lines[i - 1]);
    const qsizetype end = Find(lines, i, "#end[Positionstext]");
    const qsizetype last = (end < 0 ? lines.size() : end) - 1;
    // The lines of the second block lose their text tag and all but the last their end marker, so
    // that one value remains: "[Langtext]A[end]" and "[Langtext]B[end]" become "[Langtext]A" and
    // "B[end]".
    for (qsizetype j = i; j <= last; ++j) {
      lines[j] = WithoutTextTag(lines[j]);
      if (j < last) lines[j] = WithoutEnd(lines[j]);
    }
    // The joined block may meet a further one at its end: look again where it ended.
    i = std::max<qsizetype>(1, i - 1);
  }
}

void ConvertExecutionDescriptions(QStringList& lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!HasTag(lines[i], "#begin[ausfbeschr]")) continue;
    lines[i] = QStringLiteral("#begin[Positionstext]");
    QString number, label;
    bool numberSeen = false, labelSeen = false;
    for (qsizetype j = i + 1; j < lines.size(); ++j) {
      QString& line = lines[j];
      if (HasTag(line, "#end[ausfbeschr]")) {
        line = QStringLiteral("#end[Positionstext]");
        i = j;
        break;
      }
      if (HasTag(line, "#begin[ausfbeschr]")) {
        line = QStringLiteral("#begin[Positionstext]");
      } else if (HasTag(line, "[kurztext]")) {
        line.clear();
      } else if (!numberSeen && HasTag(line, "[ausfnr]")) {
        number = LineValue(line, "[ausfnr]").trimmed();
        numberSeen = true;
        // Stepping back after the removal makes the loop look at the line that moved up.
        lines.removeAt(j--);
      } else if (!labelSeen && HasTag(line, "[ausfbez]")) {
        label = LineValue(line, "[ausfbez]").trimmed();
        labelSeen = true;
        lines.removeAt(j--);
      } else if (HasTag(line, "#end[Beschreibung]")) {
        line = QStringLiteral("#end[Positionstext]");
        // Two inserts at the same place in reverse order: the number line ends up first and
        // carries the tag, the label line closes the value. They push the marker line down by two,
        // hence the step below. The marker is rewritten before them, as an insert may move the
        // list's entries and leave the reference stale.
        lines.insert(j, QStringLiteral("Bezeichnung: ") + label + QStringLiteral("[end]"));
        lines.insert(j, QStringLiteral("[Kurztext]Ausfuehrungsbeschreibung Nr: ") + number);
        j += 2;
      }
    }
  }
}

void RemoveDoubledBraceLines(QStringList& lines) {
  for (qsizetype i = 0; i + 1 < lines.size();) {
    const QString a = lines[i].trimmed();
    const qsizetype bracket = a.indexOf(QLatin1Char(']'));
    // Both lines of the pair go, and i stays to test the lines that moved up; of three equal lines
    // one is left. A line whose first closing bracket is its last character, such as "{[end]", is
    // kept.
    if (a == lines[i + 1].trimmed() && a.startsWith(QLatin1Char('{')) && bracket >= 0 &&
        bracket != a.size() - 1)
      lines.remove(i, 2);
    else
      ++i;
  }
}

void RunPrePasses(QStringList& lines) {
  ConvertHints(lines);
  MergeTextBlocks(lines);
  ConvertExecutionDescriptions(lines);
  RemoveDoubledBraceLines(lines);
}

}  // namespace gaeb::da2000
