#include "EntryCompletion.h"

#include <cmath>

#include "PictureMask.h"
#include "WKConvertDate.h"

namespace {

QString DigitsOf(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c.isDigit() && c.unicode() < 128) digits += c;
  return digits;
}

}  // namespace

bool CompleteDate(const QString& text, const QDate& today, QString* completed, QDate* date) {
  const QString d = DigitsOf(text);
  const QString t = today.toString(QStringLiteral("ddMMyyyy"));
  const QString day = t.mid(0, 2), month = t.mid(2, 2), year = t.mid(4, 4);
  QString dd, mm, yyyy;
  switch (d.size()) {
    case 0:
      dd = day, mm = month, yyyy = year;
      break;
    case 1:
      dd = u'0' + d, mm = month, yyyy = year;
      break;
    case 2:
      dd = d, mm = month, yyyy = year;
      break;
    case 3:
      dd = d.left(2), mm = u'0' + d.mid(2), yyyy = year;
      break;
    case 4:
      dd = d.left(2), mm = d.mid(2, 2), yyyy = year;
      break;
    case 5:
      dd = d.left(2), mm = d.mid(2, 2), yyyy = year.left(3) + d.mid(4);
      break;
    case 6:
      dd = d.left(2), mm = d.mid(2, 2),
      yyyy = QString::number(ExpandTwoDigitYear(d.mid(4).toInt())).rightJustified(4, u'0');
      break;
    case 7:
      dd = d.left(2), mm = d.mid(2, 2), yyyy = year.left(1) + d.mid(4);
      break;
    case 8:
    case 9:
    case 10:
      dd = d.left(2), mm = d.mid(2, 2), yyyy = d.mid(4, 4);
      break;
    default:
      *completed = d;
      return false;
  }
  *completed = dd + u'.' + mm + u'.' + yyyy;
  const QDate result(yyyy.toInt(), mm.toInt(), dd.toInt());
  if (!result.isValid() || result.year() < 1 || result.year() > 2299) return false;
  *date = result;
  return true;
}

bool CompleteTime(const QString& text, const QTime& now, bool seconds, QString* completed,
                  QTime* time) {
  const QString d = DigitsOf(text);
  QString hh, mm, ss = QStringLiteral("00");
  const int n = int(d.size());
  if (n == 0) {
    const QTime t = seconds ? now : QTime(now.hour(), now.minute());
    *completed = t.toString(seconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    *time = t;
    return true;
  }
  if (n > (seconds ? 8 : 5)) {
    *completed = d;
    return false;
  }
  hh = n == 1 ? u'0' + d : d.left(2);
  mm = n <= 2 ? QStringLiteral("00") : n == 3 ? u'0' + d.mid(2, 1) : d.mid(2, 2);
  if (seconds && n >= 5) ss = n == 5 ? u'0' + d.mid(4, 1) : d.mid(4, 2);
  *completed = hh + u':' + mm + (seconds ? u':' + ss : QString());
  const QTime result(hh.toInt(), mm.toInt(), seconds ? ss.toInt() : 0);
  if (!result.isValid() || hh.toInt() > 23) return false;
  *time = result;
  return true;
}

QString MinusToFront(const QString& text) {
  const qsizetype minus = text.indexOf(u'-', 1);
  if (minus < 1 || text.startsWith(u'-')) return text;
  QString moved = text;
  moved.remove(minus, 1);
  return u'-' + moved;
}

bool ReadEntryNumber(const QString& text, double* value) {
  QString s = MinusToFront(text.trimmed());
  if (!s.contains(u',') && s.count(u'.') == 1) s.replace(u'.', u',');
  return ParseGermanNumber(s, value);
}
