/*
 * Edits a text in place through TextLines: one pass swaps "#" lines for the lines of stored
 * blocks, the other moves values out of "&...$" groups into "$" runs. Both walk by index while
 * lines come and go beneath them, so each corrects its own index after a removal. Block lookups
 * reposition the caller's table control and leave it where the read ended. DocumentLines maps the
 * line index to the number of a paragraph.
 */
#include "MixedText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "VAccess.h"
#include "btrieve_api.h"

namespace {

constexpr qsizetype kMaxBlockKey = 64;
constexpr int kLinesPerRecord = 11;

QString Text(const TVAccess& table, const char* field) {
  return QString::fromStdString(table.FieldText(field));
}

// The non-empty lines of block `key`, or false when the table has no such block.
bool BlockLines(TVAccess& dtx, const QString& key, QStringList& lines) {
  lines.clear();
  dtx.SetIndexNumber(0);
  dtx.Clear();
  dtx.SetFieldValue("kennung", std::string("D"));
  dtx.SetFieldValue("Pos_konto", key.toStdString());
  dtx.SetFieldValue("Naechst", int64_t(1));
  // Read back from the control, so that the records below are compared with the key in the form
  // the field returns it.
  const QString stored = Text(dtx, "Pos_konto");
  int16_t status = dtx.GetEqual();
  if (status != btrieve::status::kSuccess) return false;
  // Ends at the first record of another kind or key, or at a status other than success; the lines
  // read so far then count as the block.
  for (; status == btrieve::status::kSuccess; status = dtx.GetNext()) {
    if (Text(dtx, "kennung") != QLatin1String("D") || Text(dtx, "Pos_konto") != stored) break;
    for (int n = 1; n <= kLinesPerRecord; ++n) {
      const QString line = Text(dtx, QStringLiteral("Line%1").arg(n).toLatin1().constData());
      if (!line.isEmpty()) lines << line;
    }
  }
  return true;
}

QTextCursor BlockCursor(QTextDocument& doc, qsizetype i) {
  return QTextCursor(doc.findBlockByNumber(int(i)));
}

}  // namespace

qsizetype DocumentLines::Count() const {
  return doc_.blockCount();
}

QString DocumentLines::Line(qsizetype i) const {
  return doc_.findBlockByNumber(int(i)).text();
}

void DocumentLines::SetLine(qsizetype i, const QString& text) {
  QTextCursor cursor = BlockCursor(doc_, i);
  // The selection stops before the paragraph break, so the number of lines stays the same as long
  // as text holds no line break.
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(text);
}

void DocumentLines::Remove(qsizetype i) {
  if (Count() <= 1) return SetLine(0, QString());
  QTextCursor cursor = BlockCursor(doc_, i);
  if (i + 1 < Count()) {
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
  } else {
    // The last paragraph goes with the break before it.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void DocumentLines::Insert(qsizetype i, const QString& text) {
  if (i >= Count()) {
    QTextCursor cursor(&doc_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(text);
    return;
  }
  QTextCursor cursor = BlockCursor(doc_, i);
  // Splitting at the start of paragraph i leaves an empty paragraph there and the cursor in the
  // old one, hence the step back.
  cursor.insertBlock();
  cursor.movePosition(QTextCursor::PreviousBlock);
  cursor.insertText(text);
}

void ResolveTextBlocks(TextLines& lines, TVAccess& dtx, MixedTextRules rules) {
  // For each line, the blocks whose expansion brought it.
  std::vector<QStringList> from(size_t(lines.Count()));
  QStringList block;
  for (qsizetype i = 0; i < lines.Count(); ++i) {
    const QString line = lines.Line(i);
    if (!line.contains(u'#')) continue;
    const QString head = line.trimmed().left(kMaxBlockKey);
    if (!head.startsWith(u'#') || head.size() < 2) continue;
    const QString key = head.mid(1);
    if (from[size_t(i)].contains(key) || !BlockLines(dtx, key, block)) continue;
    QStringList origin = from[size_t(i)];
    origin << key;
    if (block.isEmpty()) {
      lines.Remove(i);
      from.erase(from.begin() + i);
      // The next line has moved up to i and must still be looked at.
      --i;
      continue;
    }
    lines.SetLine(i, block.first());
    from[size_t(i)] = origin;
    for (qsizetype k = 1; k < block.size(); ++k) {
      lines.Insert(i + k, block[k]);
      from.insert(from.begin() + i + k, origin);
    }
    // The block's first line is looked at again too; its origin ends a block naming itself.
    if (rules == MixedTextRules::Print) --i;
  }
}

void FillPlaceholders(TextLines& lines, MixedTextRules rules) {
  const bool print = rules == MixedTextRules::Print;
  for (qsizetype i = 0; i < lines.Count() - (print ? 1 : 0); ++i) {
    QString line = lines.Line(i);
    const qsizetype at = line.indexOf(u'$');
    if (at < 0) continue;
    qsizetype runEnd = at;
    while (runEnd < line.size() && line.at(runEnd) == u'$') ++runEnd;
    line.remove(at, runEnd - at);
    // Stored before the search, which reads line i too and must not take the removed run for the
    // end of a group.
    lines.SetLine(i, line);

    for (qsizetype j = 0; j < lines.Count(); ++j) {
      QString source = lines.Line(j);
      const qsizetype amp = source.indexOf(u'&');
      const qsizetype dollar = amp < 0 ? -1 : source.indexOf(u'$', amp + 1);
      if (dollar < 0 || (print && source.indexOf(u'$') < amp)) continue;
      const QString value = source.mid(amp + 1, dollar - amp - 1);
      source.remove(amp, dollar - amp + 1);
      if (j == i) {
        // The value line is the placeholder's own: the group leaves before the value goes in.
        const qsizetype place = amp < at ? at - (dollar - amp + 1) : at;
        source.insert(std::max<qsizetype>(place, 0), value);
        lines.SetLine(i, source);
        break;
      }
      // A used group disappears, so values are dealt out in order: "a $", "b $", "&5$", "&7$"
      // becomes "a 5", "b 7".
      line.insert(at, value);
      lines.SetLine(i, line);
      if (source.trimmed().isEmpty()) {
        lines.Remove(j);
        // Removing a line above moved the current one to i - 1; without this the line after it
        // would be skipped.
        if (j < i) --i;
      } else {
        lines.SetLine(j, source);
      }
      break;
    }
  }
}
