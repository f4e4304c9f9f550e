#include "import/core/dataimport/LongTextWrap.h"

#include <QFont>
#include <QFontMetrics>

namespace dataimp {

int LongTextPointSize(int ltInitSize) {
  return ltInitSize >= 5 && ltInitSize <= 20 ? ltInitSize : 10;
}

QStringList WrapLongText(const QString& text, int pointSize, int width) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(LongTextPointSize(pointSize));
  const QFontMetrics metrics(font);
  auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  QStringList lines;
  if (normal.trimmed().isEmpty()) return lines;
  for (const QString& paragraph : normal.split(u'\n')) {
    QString rest = paragraph;
    while (!fits(rest)) {
      // The longest head that fits, then back to its last blank when there is one.
      qsizetype cut = 1;
      while (cut < rest.size() && fits(rest.left(cut + 1))) ++cut;
      const qsizetype blank = rest.left(cut + 1).lastIndexOf(u' ');
      if (blank > 0) cut = blank;
      QString head = rest.left(cut);
      while (head.endsWith(u' ')) head.chop(1);
      lines << head;
      rest = rest.mid(cut);
      while (rest.startsWith(u' ')) rest.remove(0, 1);
    }
    lines << rest;
  }
  return lines;
}

}  // namespace dataimp
