/*
 * Pads and cuts texts, turns numbers and dates into text and back, converts to and from cp850, and
 * finds folders and reads table fields. Some routines build on others: the two With paddings on
 * WrapRepeat, IsDigits and TextToDate on StrToIntOrZero, both OEM conversions on one table set
 * made at first use. FormatDecimal writes German whatever the system is set to, while FloatText
 * and FormatWithDecimals follow the default locale.
 */
#include "common/core/LibHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cmath>

#include "BTRVCodePage.h"
#include "BTRVTables.h"
#include "ConvertError.h"

namespace libframe {

// Positions outside the text are cut back rather than refused: ("ABCDE", 2, 4) gives mid(1, 3) =
// "BCD", ("ABCDE", 0, 2) is read as 1..2 and gives "AB", and a to past the end stops at the last
// character.
QString CopyRange(const QString& s, int from, int to) {
  if (from < 1) from = 1;
  if (s.size() < from || to < from) return {};
  return s.mid(from - 1, to - from + 1);
}

QString PadRight(const QString& s, int width) {
  return s.size() >= width ? s : s + QString(width - s.size(), u' ');
}

QString PadZeroLeft(const QString& s, int width) {
  return s.size() >= width ? s : QString(width - s.size(), u'0') + s;
}

QString PadZeroRight(const QString& s, int width) {
  return s.size() >= width ? s : s + QString(width - s.size(), u'0');
}

QString WrapRepeat(const QString& start, const QString& left, const QString& right, int count) {
  if (count <= 0) return start;
  return left.repeated(count) + start + right.repeated(count);
}

// The number of copies counts missing characters, not the length of fill: "7" to width 3 with "0"
// gives "007", but with a two-character fill five characters.
QString PadLeftWith(const QString& s, const QString& fill, int width) {
  return WrapRepeat(s, fill, QString(), width - int(s.size()));
}

QString PadRightWith(const QString& s, const QString& fill, int width) {
  return WrapRepeat(s, QString(), fill, width - int(s.size()));
}

bool HasText(const QString& s) {
  return !s.isEmpty();
}

namespace {

// The upper half of cp850 as characters, and back; built once from the code page's own tables.
struct TOemTables {
  // u'\0' marks a byte that did not decode to exactly one UTF-16 unit; FromOemText tests for it.
  char16_t upper[128];
  QHash<char16_t, char> back;

  TOemTables() {
    for (int b = 0; b < 128; ++b) {
      const std::string one(1, char(0x80 + b));
      const QString c = QString::fromStdString(DecodeCodePage(TCodePageTable::cp850, one));
      upper[b] = c.size() == 1 ? c[0].unicode() : u'\0';
      if (c.size() == 1) back.insert(c[0].unicode(), char(0x80 + b));
    }
  }
};

const TOemTables& OemTables() {
  static const TOemTables tables;
  return tables;
}

}  // namespace

QByteArray ToOemText(const QString& s) {
  // Byte by byte through the tables; a character cp850 lacks takes the code page's own way.
  const TOemTables& t = OemTables();
  // One byte per UTF-16 unit, so the size is known before the loop; the fallback below drops this
  // buffer and encodes the whole text anew.
  QByteArray out(s.size(), Qt::Uninitialized);
  char* o = out.data();
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      *o++ = char(u);
      continue;
    }
    const auto found = t.back.constFind(u);
    if (found == t.back.cend())
      return QByteArray::fromStdString(EncodeCodePage(TCodePageTable::cp850, s.toStdString()));
    *o++ = found.value();
  }
  return out;
}

QString FromOemText(const QByteArray& oem) {
  const TOemTables& t = OemTables();
  QString out(oem.size(), Qt::Uninitialized);
  QChar* o = out.data();
  for (const char b : oem) {
    const auto u = static_cast<unsigned char>(b);
    if (u >= 0x80 && t.upper[u - 0x80] == u'\0')
      return QString::fromStdString(DecodeCodePage(TCodePageTable::cp850, oem.toStdString()));
    *o++ = QChar(u < 0x80 ? char16_t(u) : t.upper[u - 0x80]);
  }
  return out;
}

QStringList SplitLines(const QByteArray& bytes) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(bytes);
  // Must come after the assignment to text, since the decoder does its work only when its result
  // is turned into a QString. Stateless makes a sequence cut off at the end count as an error too.
  if (utf8.hasError()) {
    QStringDecoder cp1252("windows-1252");
    if (!cp1252.isValid()) cp1252 = QStringDecoder(QStringConverter::Latin1);
    text = cp1252(bytes);
  }
  // CR LF goes first; replacing single CRs first would turn each CR LF into two line ends.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  // Only one empty piece is dropped: "a\n\n" gives "a" and "", and empty input gives an empty
  // list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QString IntText(int n) {
  return QString::number(n);
}

QString FloatText(double x) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(x, 'g', 15);
}

int StrToIntOrZero(const QString& s) {
  if (s.isEmpty()) return 0;
  bool ok = false;
  const int value = s.toInt(&ok, 10);
  if (!ok)
    throw EConvertError(
        QStringLiteral("'%1' ist kein gültiger ganzzahliger Wert").arg(s).toStdString());
  return value;
}

bool IsDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  // Digits alone are not enough: "2147483648" passes the loop but exceeds int, so the answer is
  // false.
  try {
    StrToIntOrZero(s);
  } catch (const EConvertError&) {
    return false;
  }
  return true;
}

// Half-way values go to the even neighbour: 0.125 with decimals 2 becomes 12.5, then 12, and reads
// "0,12", while 0.375 reads "0,38". Missing digits are filled up, so 2.5 with decimals 0 rounds to
// 2, prints as "2,0" and ends as "2,00".
QString FormatDecimal(int decimals, double x) {
  const double p = std::pow(10.0, decimals);
  // nearbyint rounds half to even in the default rounding mode.
  const double rounded = std::nearbyint(x * p) / p;
  QLocale german(QLocale::German, QLocale::Germany);
  german.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = german.toString(rounded, 'f', std::max(1, decimals));
  const qsizetype comma = text.indexOf(u',');
  if (comma >= 0) {
    while (text.size() - comma - 1 < 2) text += u'0';
  } else if (!text.contains(u'.')) {
    text += QStringLiteral(",00");
  } else {
    const qsizetype point = text.indexOf(u'.');
    while (text.size() - point - 1 < 2) text += u'0';
  }
  return text;
}

QString FormatWithDecimals(int decimals, double x) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  if (decimals >= 0) return locale.toString(x, 'f', std::max(1, decimals));
  // "#0.0#": one or two digits.
  QString text = locale.toString(x, 'f', 2);
  // 1.25 stays, 1.50 becomes 1.5 and 2.00 becomes 2.0; only one zero goes, so a digit remains
  // after the separator.
  if (text.endsWith(u'0')) text.chop(1);
  return text;
}

QString DateText(const QDate& d) {
  return QStringLiteral("%1.%2.%3")
      .arg(d.day(), 2, 10, QChar(u'0'))
      .arg(d.month(), 2, 10, QChar(u'0'))
      .arg(d.year());
}

// A missing piece counts as 0, which no valid date has: "14.3" becomes year 0 and raises, as does
// the empty text. Years are taken as written, so "1.2.07" lies in the year 7.
QDate TextToDate(const QString& s) {
  QString parts[3];
  int part = 0;
  for (QChar c : s) {
    if (c == u'.') {
      ++part;
      continue;
    }
    if (part < 3) parts[part] += c;
  }
  const QDate date(StrToIntOrZero(parts[2].trimmed()), StrToIntOrZero(parts[1].trimmed()),
                   StrToIntOrZero(parts[0].trimmed()));
  if (!date.isValid())
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(s).toStdString());
  return date;
}

bool ForceFolder(const QString& path) {
  if (path.isEmpty()) return false;
  QDir().mkpath(path);
  // Asking the file system, not mkpath, also answers false when path names an ordinary file.
  return QFileInfo(path).isDir();
}

QString ShellFolder(int kind) {
  QStandardPaths::StandardLocation location;
  switch (kind) {
    case 0:
      location = QStandardPaths::DesktopLocation;
      break;
    case 4:
      location = QStandardPaths::DocumentsLocation;
      break;
    case 5:
      location = QStandardPaths::GenericConfigLocation;
      break;
    case 8:  // recently-used.xbel lies in the data folder
    case 16:
      location = QStandardPaths::GenericDataLocation;
      break;
    case 10:
      location = QStandardPaths::GenericCacheLocation;
      break;
    case 15:
      location = QStandardPaths::TemplatesLocation;
      break;
    case 19:
      location = QStandardPaths::TempLocation;
      break;
    default:
      return {};
  }
  QString folder = QStandardPaths::writableLocation(location);
  // An empty location stays empty; a lone "/" would point at the root folder.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

QString FieldText(const TBTRVTable* table, const QString& fieldName) {
  if (!table || !table->Active() || fieldName.isEmpty()) return {};
  const TField& field = *table->FieldByName(fieldName.toStdString());
  return field.IsNull() ? QString() : QString::fromStdString(field.AsString());
}

double FieldNumber(const TBTRVTable* table, const QString& fieldName) {
  if (!table || !table->Active() || fieldName.isEmpty()) return 0;
  const TField& field = *table->FieldByName(fieldName.toStdString());
  return field.IsNull() ? 0 : field.AsFloat();
}

}  // namespace libframe
