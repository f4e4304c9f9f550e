/*
 * Loads, changes and saves texts held as a QTextDocument or as lines. A file is read completely by
 * ReadFile first and only then put into the document, so a failed read leaves the document alone.
 * The extension decides the way in and out: RTF goes through the rtf reader and writer, everything
 * else through the OEM line functions, and what is read is right-trimmed. The file functions
 * return the message for the user, an empty string meaning success. Document changes made in
 * several steps sit in one edit block, so that one undo takes them back.
 */
#include "RichTextOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <vector>

#include "MixedText.h"
#include "RegionalGuard.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextCodePages.h"

namespace richtextops {

namespace {

constexpr int kDefaultZoomBase = 250;

// Blanks and line ends as a trim removes them: every control character and the blank, and the
// document's own paragraph and line separators.
bool IsTrimmed(QChar c) {
  // Paragraph breaks inside a QTextDocument read as U+2029 and line breaks as U+2028, both far
  // above the blank, so the comparison alone would miss them.
  return c.unicode() <= u' ' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

QString OpenError(const QString& fileName, const QString& reason) {
  return QString::fromLatin1(kTextFileError) +
         QStringLiteral("Datei %1 kann nicht gelesen werden.\r\n%2")
             .arg(QDir::toNativeSeparators(fileName), reason);
}

// The file's bytes, or the message why they cannot be had.
bool ReadFile(const QString& fileName, QByteArray& data, QString& error) {
  QFile file(fileName);
  if (QFileInfo(fileName).isDir()) {
    error = OpenError(fileName, QStringLiteral("Ist ein Verzeichnis."));
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    error = OpenError(fileName, file.errorString());
    return false;
  }
  data = file.readAll();
  // readAll returns what it got even when reading breaks off, so only the error state tells a
  // partial file from a whole one.
  if (file.error() != QFileDevice::NoError) {
    error = OpenError(fileName, file.errorString());
    return false;
  }
  return true;
}

// The plain text a plain text file gives, right-trimmed.
QString PlainFileText(const QByteArray& data) {
  return TrimTrailing(ReadOemLines(data).join(u'\n'));
}

void InsertIntoCaretLine(QTextCursor& caret, const QString& text) {
  if (caret.isNull() || text.isEmpty()) return;
  const int start = caret.selectionStart();
  QTextCursor at(caret.document());
  // A cursor of its own inserts at the selection's start; inserting through caret would replace
  // the selected text.
  at.setPosition(start);
  const QTextBlock block = at.block();
  const QString line = block.text();
  const int column = start - block.position();
  // Where InsertAtColumn puts it, in the line as it stands.
  const int place = int(InsertAtColumn(line, column, QStringLiteral("\x01")).indexOf(u'\x01'));
  at.setPosition(block.position() + place);
  at.insertText(text);
  caret = at;
}

}  // namespace

int ScaledHalfPoints(int halfPoints, int a, int b, int correction) {
  int64_t den = b == 0 ? kDefaultZoomBase : b;
  // Computed in 64 bits over the common denominator. Example: 20 half-points, a 300, b 0,
  // correction 1 gives 22 * 300 - 250 = 6350 over 250, that is 25 remainder 100, and so 25.
  int64_t num = (int64_t(halfPoints) + 2) * a - int64_t(correction) * den;
  if (den < 0) {
    den = -den;
    num = -num;
  }
  // Exact rational rounding, halves to even.
  int64_t q = num / den;
  // C++ division cuts towards zero; a negative remainder is moved up by one denominator so that q
  // is the floor and r lies in 0 to den - 1, as the rounding test needs.
  int64_t r = num % den;
  if (r < 0) {
    r += den;
    --q;
  }
  // On a tie only an odd q goes up: 5/2 stays at 2, 7/2 becomes 4.
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return int(std::clamp<int64_t>(q, 1, INT_MAX));
}

void ScaleFontSizes(QTextDocument& doc, int a, int b, int correction, bool ltNoZoom) {
  if (ltNoZoom) return;
  const qreal fallback = doc.defaultFont().pointSizeF();
  auto halfPoints = [fallback](const QTextCharFormat& format) {
    const qreal size = format.fontPointSize() > 0 ? format.fontPointSize() : fallback;
    // A default font sized in pixels has a point size of -1; 0 then marks text without a known
    // size, which is left unscaled.
    return size > 0 ? int(std::lround(size * 2)) : 0;
  };
  struct Run {
    int position;
    int length;  // 0: the empty paragraph's own format
    int halfPoints;
  };
  // Sizes are collected before anything is changed, because setting formats can split or join the
  // fragments being iterated. The positions stay valid, as no character is added or removed.
  std::vector<Run> runs;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    bool text = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      text = true;
      if (const int n = halfPoints(fragment.charFormat()); n > 0)
        runs.push_back({fragment.position(), fragment.length(), n});
    }
    // An empty paragraph has no fragments; its own character format is scaled, so that text typed
    // there later has the new size too.
    if (!text) {
      if (const int n = halfPoints(block.charFormat()); n > 0)
        runs.push_back({block.position(), 0, n});
    }
  }
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  for (const Run& run : runs) {
    QTextCharFormat size;
    size.setFontPointSize(ScaledHalfPoints(run.halfPoints, a, b, correction) / 2.0);
    cursor.setPosition(run.position);
    if (run.length == 0) {
      cursor.mergeBlockCharFormat(size);
    } else {
      cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
      cursor.mergeCharFormat(size);
    }
  }
  cursor.endEditBlock();
}

bool ResolveReferences(QTextDocument& doc, TVAccess* dtx, QString* error) {
  if (dtx == nullptr || doc.isEmpty()) return false;
  QTextCursor edit(&doc);
  // Groups the edits of all three steps. The catch below also makes sure that endEditBlock is
  // reached when the view throws a standard exception.
  edit.beginEditBlock();
  DocumentLines lines(doc);
  try {
    ResolveTextBlocks(lines, *dtx);
  } catch (const std::exception& e) {
    if (error)
      *error = QStringLiteral("Die Textbausteine konnten nicht gelesen werden.\n%1").arg(e.what());
  }
  FillPlaceholders(lines);
  TrimTrailing(doc);
  edit.endEditBlock();
  return true;
}

void ResolveReferences(QStringList& lines, TVAccess& dtx) {
  StringListLines text(lines);
  // Nothing is caught here: an exception from the view reaches the caller, unlike in the document
  // overload.
  ResolveTextBlocks(text, dtx);
  FillPlaceholders(text);
  const QString trimmed = TrimTrailing(lines.join(u'\n'));
  // Splitting an empty string would give one empty line, hence the separate case for an empty
  // list.
  lines = trimmed.isEmpty() ? QStringList() : trimmed.split(u'\n');
}

bool IsRtfFileName(const QString& fileName) {
  return QFileInfo(fileName).suffix().toUpper() == QLatin1String("RTF");
}

QString SaveFileName(const QString& fileName) {
  // Any extension counts, so "Text 12.5" keeps its name and is then saved as plain lines, not as
  // RTF.
  if (QFileInfo(fileName).suffix().isEmpty()) return fileName + QStringLiteral(".RTF");
  return fileName;
}

QStringList ReadOemLines(const QByteArray& data) {
  if (data.isEmpty()) return {};
  // CR LF has to come first, otherwise each pair would count as two breaks. "A\r\n\r\nB\r\n"
  // splits into A, empty, B, empty; the last is dropped below, leaving three lines.
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = textpages::DecodeOem(data).split(kBreak);
  // A break that ends the file ends its last line, it opens no further one.
  if (data.endsWith('\n') || data.endsWith('\r')) lines.removeLast();
  return lines;
}

QByteArray WriteOemLines(const QStringList& lines) {
  QByteArray data;
  for (const QString& line : lines) data += textpages::EncodeOem(line) + "\r\n";
  return data;
}

QString LoadTextFile(QTextDocument& doc, const QString& fileName) {
  QByteArray data;
  QString error;
  if (!ReadFile(fileName, data, error)) return error;
  if (IsRtfFileName(fileName)) {
    rtf::ReadRtf(doc, data);
    TrimTrailing(doc);
  } else {
    doc.setPlainText(PlainFileText(data));
  }
  return {};
}

QString MergeTextFile(QTextCursor& cursor, const QString& fileName) {
  QByteArray data;
  QString error;
  if (!ReadFile(fileName, data, error)) return error;
  if (IsRtfFileName(fileName)) {
    QTextDocument loaded;
    rtf::ReadRtf(loaded, data);
    TrimTrailing(loaded);
    // An empty file returns before the selection is removed, so the selected text survives; the
    // plain branch does the same.
    if (loaded.isEmpty()) return {};
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Goes through RTF source so that the formats come along. The selection is removed explicitly
    // above, while insertText in the plain branch replaces it by itself.
    rtf::InsertRtf(cursor, rtf::WriteRtf(loaded));
    cursor.endEditBlock();
  } else {
    const QString text = PlainFileText(data);
    if (text.isEmpty()) return {};
    cursor.insertText(text);
  }
  return {};
}

QString SaveTextFile(const QTextDocument& doc, const QString& fileName) {
  const QString name = SaveFileName(fileName);
  QByteArray data;
  if (IsRtfFileName(name))
    data = rtf::WriteRtf(doc);
  else if (!doc.isEmpty())
    data = WriteOemLines(doc.toPlainText().split(u'\n'));
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed open
  // or a short write leaves an existing file intact.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    return QStringLiteral("Datei %1 kann nicht erstellt werden.\n%2")
        .arg(QDir::toNativeSeparators(name), file.errorString());
  return {};
}

QString DosTextFile(const QString& folder, const QString& kommNr, QChar textTyp) {
  const QString number = kommNr.trimmed();
  if (folder.isEmpty() || number.isEmpty()) return {};
  QString wanted;
  if (textTyp == u'V')
    wanted = number + QStringLiteral(".TX1");
  else if (textTyp == u'A')
    wanted = number + QStringLiteral(".TX2");
  else
    return {};
  const QDir dir(folder);
  QString found;
  // Only names that are in the folder can match: a number with separators finds nothing.
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden)) {
    if (entry.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    // An exact match wins at once; otherwise the first name that differs only in case is kept,
    // such as "4711.tx1" for "4711.TX1".
    if (entry == wanted) return dir.filePath(entry);
    if (found.isEmpty()) found = dir.filePath(entry);
  }
  return found;
}

QString DosTextHint(const QString& kommNr, QChar textTyp) {
  const QString number = kommNr.trimmed();
  if (textTyp == u'A')
    return QStringLiteral("Lade DOS-Abschlusstext: %1.TX2|Lade DOS-Abschlusstext: %1.TX2")
        .arg(number);
  if (textTyp == u'V')
    return QStringLiteral("Lade DOS-Vortext: %1.TX1|Lade DOS - Vortext: %1.TX1").arg(number);
  return {};
}

QString InsertAtColumn(const QString& line, int column, const QString& text) {
  QString result = line;
  // column characters stay in front: "abc" with column 1 becomes "a", text, "bc". Without the
  // clamp, insert would pad a short line with blanks.
  result.insert(std::clamp<qsizetype>(column, 0, line.size()), text);
  return result;
}

void InsertDate(QTextCursor& caret, const QDate& today) {
  InsertIntoCaretLine(caret, today.toString(QString::fromLatin1(kShortDateFormat)));
}

void InsertContact(QTextCursor& caret, const QString& contact) {
  InsertIntoCaretLine(caret, contact);
}

int LineIndex(const QString& text, int position) {
  if (position <= 0) return 0;
  return int(QStringView(text).left(position).count(QLatin1String("\r\n")));
}

int LineIndexPosition(const QString& text, int lines) {
  if (lines <= 0) return 0;
  qsizetype at = 0;
  for (int n = 0; n < lines; ++n) {
    const qsizetype next = text.indexOf(QLatin1String("\r\n"), at);
    if (next < 0) return int(text.size());
    at = next + 2;
  }
  return int(at);
}

int LineIndex(const QTextDocument& doc, int position) {
  if (position <= 0) return 0;
  // Past the end findBlock gives an invalid block numbered -1, so position is held at the last
  // paragraph.
  return doc.findBlock(std::min(position, doc.characterCount() - 1)).blockNumber();
}

int LineIndexPosition(const QTextDocument& doc, int lines) {
  if (lines <= 0) return 0;
  const QTextBlock block = doc.findBlockByNumber(lines);
  return block.isValid() ? block.position() : doc.characterCount() - 1;
}

QString TrimTrailing(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsTrimmed(text.at(end - 1))) --end;
  return text.left(end);
}

void TrimTrailing(QTextDocument& doc) {
  // That separator cannot be removed, so the scan starts in front of it and the deletion ends
  // there.
  const int last = doc.characterCount() - 1;  // the closing paragraph separator
  int end = last;
  while (end > 0 && IsTrimmed(doc.characterAt(end - 1))) --end;
  if (end == last) return;
  QTextCursor cursor(&doc);
  cursor.setPosition(end);
  cursor.setPosition(last, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

QString AnsiToOem(const QString& text) {
  return textpages::AnsiToOem(text);
}

QString OemToAnsi(const QString& text) {
  return textpages::OemToAnsi(text);
}

}  // namespace richtextops
