#include <QDate>
#include <array>

#include "BTRVCodePage.h"
#include "ControllText.h"
#include "ControllTrim.h"
#include "ConvertError.h"

namespace {

bool IsSplitSeparator(QChar c) {
  return c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/';
}

qsizetype TrimmedRightSize(const QString& s) {
  qsizetype end = s.size();
  while (end > 0 && IsLowChar(s[end - 1])) --end;
  return end;
}

// Windows-1252 byte of each code point that has one (the first byte, should two share one).
uint8_t Cp1252Byte(char32_t codePoint, uint8_t replacement) {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = CodePageChar(TCodePageTable::cp1252, uint8_t(b));
    return t;
  }();
  for (int b = 0; b < 256; ++b)
    if (table[b] == codePoint) return uint8_t(b);
  return replacement;
}

int LeadingOnes(uint8_t b) {
  int k = 0;
  while (k < 8 && (b & (0x80 >> k))) ++k;
  return k;
}

QByteArray Recode(TCodePageTable from, TCodePageTable to, const QByteArray& text) {
  const std::string utf8 = DecodeCodePage(from, std::string_view(text.constData(), text.size()));
  const std::string bytes = EncodeCodePage(to, utf8);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace

bool TControllText::SplitText(const QString& text, int max, QString& first, QString& rest) {
  max = std::max(max, 0);
  const QString s = TrimLow(text);
  first.clear();
  rest.clear();

  const qsizetype p = s.indexOf(QLatin1String("\r\n"));
  if (p >= 0 && p <= max && s.size() - p - 2 <= max) {
    first = TrimLow(s.left(p));
    rest = TrimLow(s.mid(p + 2));
    return TrimmedRightSize(rest) <= max;
  }

  QString t;
  t.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
      if (!t.endsWith(u' ')) t += u' ';
      ++i;
    } else {
      t += s[i];
    }
  }

  if (t.size() <= max) {
    first = t;
    return true;
  }
  qsizetype cut = max;
  while (cut > 0 && !IsSplitSeparator(t[cut - 1])) --cut;
  if (cut > 0) {
    first = t.left(cut);
    rest = t.mid(cut) + u' ';
  } else {
    first = t.left(max);
    rest = t.mid(max);
  }
  return TrimmedRightSize(rest) <= max;
}

QString TControllText::JoinLines(const QString& text) {
  if (!text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString normalized = text;
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  QStringList parts;
  for (const QString& line : normalized.split(u'\n')) {
    const QString t = TrimLow(line);
    if (!t.isEmpty()) parts << t;
  }
  return parts.join(u' ');
}

QString TControllText::RemoveBlanks(const QString& text) {
  QString result = text;
  result.remove(u' ');
  return result;
}

QString TControllText::ShortYearDate(const QString& text) {
  if (text.size() != 10) return text;
  QString result = text;
  return result.remove(6, 2);
}

double TControllText::BtrvDateToDateTime(int32_t packed) {
  if (packed == 0 || packed > 2299 * 65536 + 255 * 256 + 255) return 0.0;
  const int year = packed / 65536, month = (packed / 256) % 256, day = packed % 256;
  const QDate date(year, month, day);
  if (year < 1 || !date.isValid())
    throw EConvertError(QStringLiteral("Ungültiges Datum: Tag %1, Monat %2, Jahr %3")
                            .arg(day)
                            .arg(month)
                            .arg(year)
                            .toStdString());
  return double(QDate(1899, 12, 30).daysTo(date));
}

QByteArray TControllText::Utf8ToCodePage(const QByteArray& utf8, char replacement) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.constData());
  const qsizetype n = utf8.size();
  const uint8_t r = uint8_t(replacement);
  QByteArray out;
  out.reserve(n);
  for (qsizetype i = 0; i < n;) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      out += char(b);
      ++i;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < n) {
      out += char(Cp1252Byte(char32_t((b & 0x1F) << 6 | (bytes[i + 1] & 0x3F)), r));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < n) {
      out += char(Cp1252Byte(
          char32_t((b & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F)), r));
      i += 3;
    } else {
      // A stray or unsupported sequence: one replacement for the lead and what it announces.
      i = std::min<qsizetype>(n, i + std::max(LeadingOnes(b), 1));
      out += char(r);
    }
  }
  return out;
}

QByteArray TControllText::AnsiToOem(const QByteArray& text) {
  return Recode(TCodePageTable::cp1252, TCodePageTable::cp850, text);
}

QByteArray TControllText::OemToAnsi(const QByteArray& text) {
  return Recode(TCodePageTable::cp850, TCodePageTable::cp1252, text);
}
