/*
 * Turns text into Windows-1252 bytes, cuts file content into lines and pads values for fixed-width
 * columns; the functions share no state.
 */
#include "import/core/posimport/PosText.h"

#include <QStringList>

#include "BTRVCodePage.h"

namespace posimp {

QByteArray EncodeAnsi(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::string bytes =
      EncodeCodePage(TCodePageTable::cp1252, std::string_view(utf8.constData(), utf8.size()));
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    // A CR LF pair ends one line, so its LF is skipped: "a\r\n\rb" gives "a", "" and "b".
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines << text.mid(start);
  return lines;
}

QString RightNumber(double value, int decimals, int width) {
  // 1234.5 with 2 decimals and width 10 becomes "   1234,50"; a number longer than width keeps all
  // its digits.
  return QString::number(value, 'f', decimals).replace(u'.', u',').rightJustified(width, u' ');
}

QString LeftPad(const QString& text, int width) {
  return text.leftJustified(width, u' ');
}

QString NoNumberMessage(const QString& text) {
  return QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

}  // namespace posimp
