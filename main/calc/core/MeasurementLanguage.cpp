/*
 * Translates measurement lines between typed words (SQRT, Pi, D, W) and the single signs stored
 * for them, and prepares lines for the parser and numbers for display. The signs have fixed bytes
 * in the data, so SignBytes and SignText route them around the text converter, while LStringBytes
 * and SetLStringBytes move such bytes in and out of length-prefixed record fields. ConvertLine and
 * FilterSZ exchange words and signs, and NormalizeLine builds on ConvertLine and RemoveComments.
 * The functions share no changing state, just the constant sign table; record buffers and parsers
 * are changed through the arguments.
 */
#include "calc/core/MeasurementLanguage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "BTRVCodePage.h"
#include "VAccess.h"
#include "WKParser.h"

namespace calc {

namespace {

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The order sqrt, pi, d, w must match the array of characters in SignBytes, which picks the byte
// by the same index.
constexpr uint8_t kSignBytes[4] = {0xB9, 0xD2, 0xD3, 0xD5};

bool IsSignByte(uint8_t byte) {
  return byte == 0xB9 || byte == 0xD2 || byte == 0xD3 || byte == 0xD5;
}

// Every occurrence of word that no digit follows becomes sign, scanning once from the left.
void ReplaceNotBeforeDigit(QString& text, QStringView word, QChar sign) {
  // For the word "D", the text "D5+D" keeps "D5" and has its last "D" replaced. The digit test
  // lets names such as "D5" survive.
  qsizetype from = 0;
  while ((from = text.indexOf(word, from)) >= 0) {
    const qsizetype after = from + word.size();
    if (after < text.size() && IsDigit(text[after])) {
      ++from;
      continue;
    }
    text.replace(from, word.size(), sign);
    // The inserted sign is one character long whatever the length of the word, so one step leads
    // past it.
    ++from;
  }
}

}  // namespace

const MeasurementSigns& MeasurementSigns::Cp850() {
  // The characters are looked up in the cp850 table on first use and the same object is returned
  // from then on.
  static const MeasurementSigns signs{
      QChar(CodePageChar(TCodePageTable::cp850, 0xB9)),
      QChar(CodePageChar(TCodePageTable::cp850, 0xD2)),
      QChar(CodePageChar(TCodePageTable::cp850, 0xD3)),
      QChar(CodePageChar(TCodePageTable::cp850, 0xD5)),
  };
  return signs;
}

std::string SignBytes(const QString& stored, const TBTRVTextConverter& converter) {
  const MeasurementSigns& signs = MeasurementSigns::Cp850();
  const QChar chars[4] = {signs.sqrt, signs.pi, signs.d, signs.w};
  std::string bytes;
  qsizetype start = 0;
  // Text between two signs is converted as one run. The sign itself skips the converter, whose
  // code page could give it another byte or none.
  const auto flush = [&](qsizetype end) {
    if (end > start)
      bytes += converter.ToData(QStringView(stored).mid(start, end - start).toUtf8().toStdString());
  };
  for (qsizetype i = 0; i < stored.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      if (stored[i] != chars[k]) continue;
      flush(i);
      bytes += static_cast<char>(kSignBytes[k]);
      start = i + 1;
    }
  }
  flush(stored.size());
  return bytes;
}

QString SignText(std::string_view bytes, const TBTRVTextConverter& converter) {
  const MeasurementSigns& signs = MeasurementSigns::Cp850();
  QString text;
  size_t start = 0;
  const auto flush = [&](size_t end) {
    if (end > start)
      text += QString::fromStdString(converter.FromData(bytes.substr(start, end - start)));
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    // The bytes are tested before conversion, because afterwards a sign byte could no longer be
    // told from the ordinary character the data code page has at that place.
    if (!IsSignByte(byte)) continue;
    flush(i);
    text += byte == 0xB9 ? signs.sqrt : byte == 0xD2 ? signs.pi : byte == 0xD3 ? signs.d : signs.w;
    start = i + 1;
  }
  flush(bytes.size());
  return text;
}

bool StoresAsSign(QChar c, const TBTRVTextConverter& converter) {
  if (c.unicode() < 0x80) return false;  // ASCII is itself in every data code page
  if (MeasurementSigns::Cp850().Holds(c)) return true;
  // A character that is no sign itself may still turn into one of the four bytes in the data code
  // page, and SignText would then read it back as a sign.
  for (char byte : converter.ToData(QString(c).toStdString()))
    if (IsSignByte(static_cast<uint8_t>(byte))) return true;
  return false;
}

std::string LStringBytes(const TVAccess& view, const char* field) {
  const std::string_view data = view.FieldData(view.FieldIndex(field));
  if (data.empty()) return {};
  // The length byte is limited to the room in the field: a stored length of 200 in a field of 81
  // bytes yields 80 bytes.
  const size_t length = std::min<size_t>(static_cast<uint8_t>(data[0]), data.size() - 1);
  return std::string(data.substr(1, length));
}

void SetLStringBytes(TVAccess& view, const char* field, const std::string& bytes) {
  const std::string_view data = view.FieldData(view.FieldIndex(field));
  if (data.empty()) return;
  // FieldData gives a read-only view. Its offset within the record buffer is used to reach the
  // same bytes for writing, so the view has to lie in that buffer.
  uint8_t* at =
      view.RecordBuffer() + (reinterpret_cast<const uint8_t*>(data.data()) - view.RecordBuffer());
  // Longer input is cut to the field. The length has to fit into one byte, so this suits fields of
  // up to 256 bytes.
  const size_t length = std::min(bytes.size(), data.size() - 1);
  at[0] = static_cast<uint8_t>(length);
  std::memcpy(at + 1, bytes.data(), length);
  // Zeroing the rest removes what a longer earlier text left behind.
  std::memset(at + 1 + length, 0, data.size() - 1 - length);
}

QString ConvertLine(const QString& line, bool toStorage) {
  const MeasurementSigns& signs = MeasurementSigns::Cp850();
  if (toStorage) {
    QString s = line;
    // The header shrinks to "!" and the underscores of its frame go. Underscores are removed from
    // the whole line, but a line without a header keeps them.
    if (s.contains(PartialHeader())) {
      s.replace(PartialHeader(), QStringLiteral("!"));
      s.remove(u'_');
    }
    // Unlike FilterSZ, these replacements also apply before a digit, so "D5" is stored with the
    // sign in place of its "D".
    s.replace(QStringLiteral("SQRT"), QString(signs.sqrt));
    s.replace(QStringLiteral("Pi"), QString(signs.pi));
    s.replace(u'D', signs.d);
    s.replace(u'W', signs.w);
    return s;
  }

  // One pass: the replaced marks add no quotes, so the quotes pair off as in the stored line. A
  // "!" inside a comment ends the replacing of marks.
  const qsizetype n = line.size();
  QString body;
  body.reserve(n + 16);
  int marks = 0;
  int quotes = 0;
  bool replacing = true;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = line[i];
    if (c == u'"') {
      ++quotes;
    } else if (c == u'!' && replacing) {
      // An odd count of quotes with another quote still to come means the mark is inside a
      // comment. It stays as "!" and so do all later ones. An opening quote that is not closed
      // does not count as a comment.
      if (quotes % 2 == 1 && line.indexOf(u'"', i + 1) >= 0) {
        replacing = false;
      } else {
        body += PartialHeader();
        ++marks;
        continue;
      }
    } else if (c == signs.sqrt) {
      body += QStringLiteral("SQRT");
      continue;
    } else if (c == signs.pi) {
      body += QStringLiteral("Pi");
      continue;
    } else if (c == signs.d) {
      body += u'D';
      continue;
    } else if (c == signs.w) {
      body += u'W';
      continue;
    }
    body += c;
  }
  if (marks == 0) return body;
  // The frame grows with the marks: two marks put six underscores at each end.
  const QString frame(3 * marks, u'_');
  return frame + body + frame;
}

QString FilterSZ(const QString& text, bool toStorage) {
  const MeasurementSigns& signs = MeasurementSigns::Cp850();
  QString s = text;
  if (toStorage) {
    // The words are matched with exact case, and those followed by a digit are left alone. The way
    // back below has no such exception.
    ReplaceNotBeforeDigit(s, u"SQRT", signs.sqrt);
    ReplaceNotBeforeDigit(s, u"Pi", signs.pi);
    ReplaceNotBeforeDigit(s, u"D", signs.d);
    ReplaceNotBeforeDigit(s, u"W", signs.w);
  } else {
    s.replace(signs.sqrt, QStringLiteral("SQRT"));
    s.replace(signs.pi, QStringLiteral("Pi"));
    s.replace(signs.d, u'D');
    s.replace(signs.w, u'W');
  }
  return s;
}

// Quoted parts are dropped together with their quotes: 2*3"wall"+1 becomes 2*3+1.
QString RemoveComments(const QString& line) {
  if (!line.contains(u'"')) return line;
  QString out;
  out.reserve(line.size());
  qsizetype i = 0;
  while (i < line.size()) {
    const qsizetype open = line.indexOf(u'"', i);
    if (open < 0) {
      out += QStringView(line).mid(i);
      break;
    }
    out += QStringView(line).mid(i, open - i);
    const qsizetype close = line.indexOf(u'"', open + 1);
    if (close < 0) {  // an unmatched quote: only it goes
      out += QStringView(line).mid(open + 1);
      break;
    }
    i = close + 1;
  }
  return out;
}

QString NormalizeLine(const QString& line) {
  QString s = line;
  const qsizetype bang = s.indexOf(u'!');
  // Signs and marks are expanded when the first "!" is directly followed by a digit. This has to
  // precede RemoveComments, as ConvertLine needs the quotes to tell which marks are in comments.
  if (bang >= 0 && bang + 1 < s.size() && IsDigit(s[bang + 1])) s = ConvertLine(s, false);
  if (s.contains(u',')) s.replace(u',', u'.');
  return RemoveComments(s);
}

QString CleanSigns(const QString& line) {
  QString s = line.trimmed();
  if (!s.contains(u'+')) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    // A run of plus signs shrinks to its first one. With the leading plus dropped below, "+3++4"
    // becomes "3+4".
    if (s[i] == u'+' && i > 0 && s[i - 1] == u'+') continue;
    out += s[i];
  }
  if (out.startsWith(u'+')) out.remove(0, 1);
  // The first "-+" loses its plus, so "5-+3" becomes "5-3".
  const qsizetype minusPlus = out.indexOf(QStringLiteral("-+"));
  if (minusPlus >= 0) out.remove(minusPlus + 1, 1);
  return out;
}

MarkerTest TestMarker(const QString& line) {
  const qsizetype at = line.indexOf(PartialHeader());
  if (at < 0 || line.size() <= 13) return {};
  MarkerTest test;
  test.isMarker = true;
  // The line's last character is never read: a number there is no marker's number.
  const qsizetype last = line.size() - 2;
  // At most three digits are read, so "1234" gives 123 if the line goes on after it. Without a
  // digit the line is still a marker and number keeps its default.
  int number = 0;
  int count = 0;
  for (qsizetype i = at + PartialHeader().size(); i <= last && count < 3 && IsDigit(line[i]);
       ++i, ++count)
    number = number * 10 + (line[i].unicode() - u'0');
  if (count > 0) test.number = number;
  return test;
}

// The first letter decides, in either case: blank or empty units and those starting with C, K or T
// get three decimals, all others two.
int UnitDigits(const QString& unit) {
  const QChar c = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  return c == u' ' || c == u'C' || c == u'K' || c == u'T' ? 3 : 2;
}

// precision limits the significant digits, and digits is the number of decimals shown. Infinity
// and NaN are returned as Qt writes them.
QString FloatText(double value, int precision, int digits) {
  if (!std::isfinite(value)) return QString::number(value);
  if (value == 0) value = 0;  // no "-0,00"
  const double magnitude = std::fabs(value);
  int before = 1;  // digits before the decimal point
  if (magnitude >= 1) {
    before = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    // The logarithm can land just beside a whole number near powers of ten. Comparing with the
    // powers themselves corrects the count, so 1000 reliably has four digits.
    if (std::pow(10.0, before - 1) > magnitude) --before;
    if (std::pow(10.0, before) <= magnitude) ++before;
  }
  QString text;
  // More whole digits than precision cannot be shown in full: 1234567 at precision 5 becomes
  // "1,2346E6".
  if (before > precision) {
    // Scientific: the mantissa without trailing zeros, the exponent without sign or zeros.
    const QString e = QString::number(value, 'E', precision - 1);
    const qsizetype at = e.indexOf(u'E');
    QString mantissa = e.left(at);
    if (mantissa.contains(u'.')) {
      while (mantissa.endsWith(u'0')) mantissa.chop(1);
      if (mantissa.endsWith(u'.')) mantissa.chop(1);
    }
    text = mantissa + u'E' + QString::number(e.mid(at + 1).toInt());
  } else {
    // Decimals beyond the precision are filled with zeros: 1234.5678 at precision 6 with 4 digits
    // is rounded to 1234.57 and shown as "1234,5700".
    const int kept = std::min(digits, precision - before);
    text = QString::number(value, 'f', std::max(kept, 0));
    if (kept < digits) {
      // Formatting with no decimals writes no point, so one is needed before the zeros are added.
      if (kept <= 0) text += u'.';
      text += QString(digits - std::max(kept, 0), u'0');
    }
    // A small negative value can round to nothing but zeros. It then loses its sign, so -0.001
    // with two digits shows "0,00".
    if (text.startsWith(u'-')) {
      bool zero = true;
      for (QChar c : QStringView(text).mid(1))
        if (c != u'0' && c != u'.') zero = false;
      if (zero) text.remove(0, 1);
    }
  }
  text.replace(u'.', u',');
  return text;
}

void AnswerPi(TMathParser& parser) {
  // This takes the place of a handler set earlier. Names other than PI leave value and found as
  // the parser passed them in.
  parser.OnGetVar = [](TMathParser&, const QString& name, long double& value, bool& found) {
    if (name.compare(QLatin1String("PI"), Qt::CaseInsensitive) == 0) {
      value = 3.141592653589793238462643383279502884L;
      found = true;
    }
  };
}

void PrepareLineParser(TMathParser& parser) {
  AnswerPi(parser);
  parser.SetPositiveBase(true);
}

QStringList SplitLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(u'\n');
  // A final line break ends the last line and does not open another: "a\n" gives one line, "a\n\n"
  // gives "a" and an empty one.
  if (text.endsWith(u'\n')) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return lines;
}

}  // namespace calc
