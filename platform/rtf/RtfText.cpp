/*
 * Flattens RTF or plain bytes to CR LF text and copies rich text between editors, each through a
 * temporary QTextDocument that the RTF reader fills or the RTF writer streams out.
 */
#include "RtfText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "BTRVCodePage.h"
#include "RtfReader.h"
#include "RtfWriter.h"

namespace rtf {

QString RtfToPlainText(const QByteArray& rtf) {
  QTextDocument doc;
  if (LooksLikeRtf(rtf)) {
    ReadRtf(doc, rtf);
  } else {
    QString text;
    text.reserve(rtf.size());
    for (char c : rtf) text.append(QChar(CodePageChar(TCodePageTable::cp1252, uint8_t(c))));
    // CR LF goes first; the other way round one line end would become two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), '\n');
    doc.setPlainText(text);
  }
  // An empty document still has one block, which the loop would turn into a lone CR LF.
  if (doc.isEmpty()) return QString();
  QString out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    QString line = b.text();
    line.replace(QChar(QChar::LineSeparator), QLatin1String("\r\n"));
    out += line;
    out += QLatin1String("\r\n");
  }
  return out;
}

void CopyRichText(QTextEdit& source, QTextEdit& destination) {
  if (source.document()->isEmpty()) return;
  QTextCursor from = source.textCursor();
  if (!from.hasSelection()) {
    from.select(QTextCursor::Document);
    // The source widget is left with everything selected.
    source.setTextCursor(from);
  }
  // Through RTF, as a rich edit streams it, so that only what RTF carries is copied.
  QTextDocument selection;
  QTextCursor(&selection).insertFragment(from.selection());
  const QByteArray rtf = WriteRtf(selection);

  QTextCursor to = destination.textCursor();
  // Removal and insertion become one undo step.
  to.beginEditBlock();
  to.removeSelectedText();
  InsertRtf(to, rtf);
  to.endEditBlock();
  destination.setTextCursor(to);
}

}  // namespace rtf
