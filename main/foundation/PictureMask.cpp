/*
 * Formats and parses numbers in German notation and interprets picture masks for input fields. The
 * mask's constructor settles its kind once: a single template letter makes it a template of digit
 * places and fixed characters, otherwise "#" or "9" makes it a number picture with grouping and
 * decimals. The other mask methods rely on what the constructor stored, and Conform fits typed
 * text into the blank template.
 */
#include "PictureMask.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CommercialRound.h"

namespace {

bool IsTemplateLetter(QChar c) {
  switch (c.toLower().unicode()) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
      return true;
    default:
      return false;
  }
}

// A slash in the mask is shown as a point, so "dd/mm/yyyy" has the blank form of "dd.mm.yyyy".
QChar TemplateLiteral(QChar c) {
  return c == u'/' ? QChar(u'.') : c;
}

}  // namespace

bool IsRealPicture(TPictureFieldType type) {
  return type == pftReal || type == pftExtended || type == pftDouble;
}

bool IsIntegerPicture(TPictureFieldType type) {
  return type == pftLongInt || type == pftWord || type == pftInteger || type == pftByte ||
         type == pftShortInt;
}

bool IsNumericPicture(TPictureFieldType type) {
  return IsIntegerPicture(type) || IsRealPicture(type) || type == pftSingle || type == pftComp;
}

QString FormatGermanNumber(double value, int decimals, bool grouped) {
  if (!std::isfinite(value)) return {};
  // With at most 15 decimals even the largest double, 309 digits before the point, fits the buffer
  // of 400.
  decimals = std::clamp(decimals, 0, 15);
  double rounded = RoundCommercial(value, decimals);
  if (rounded == 0) rounded = 0;  // no "-0,00"
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(rounded));
  QString digits = QString::fromLatin1(buffer);
  QString fraction;
  if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
    fraction = digits.mid(dot + 1);
    digits.truncate(dot);
  }
  // Points go in from the right so that the places still to come do not shift: "1234567" becomes
  // "1234.567", then "1.234.567".
  if (grouped)
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u'.');
  QString text = rounded < 0 ? QStringLiteral("-") + digits : digits;
  if (!fraction.isEmpty()) text += u',' + fraction;
  return text;
}

// Writes *value only on success; on false the caller's number is unchanged.
bool ParseGermanNumber(const QString& text, double* value) {
  QString s;
  bool negative = false;
  bool comma = false;
  const QString trimmed = text.trimmed();
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const QChar c = trimmed[i];
    if (c.isDigit() && c.unicode() < 128) {
      s += c;
    } else if (c == u',') {
      if (comma) return false;
      comma = true;
      s += u'.';
    } else if (c == u'.' || c == u' ') {
      // Points and blanks are dropped wherever they stand, as grouping marks: "1.234,50" is
      // 1234.5, and "1.5" is 15.
      continue;
    } else if ((c == u'-' || c == u'+') && (i == 0 || i == trimmed.size() - 1)) {
      if (c == u'-') {
        // A sign may lead or trail, so "5-" is -5, but two minus signs as in "-5-" are refused.
        if (negative) return false;
        negative = true;
      }
    } else {
      return false;
    }
  }
  // Catches input without a digit, such as an empty text, a lone sign or a lone comma.
  if (s.isEmpty() || s == u'.') return false;
  bool ok = false;
  const double d = s.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return false;
  *value = negative ? -d : d;
  return true;
}

TPictureMask::TPictureMask(const QString& mask) : mask_(mask) {
  bool numeric = false;
  for (QChar c : mask) {
    if (IsTemplateLetter(c)) isTemplate_ = true;
    if (c == u'#' || c == u'9') numeric = true;
  }
  if (isTemplate_) {
    // Each mask character adds exactly one character, so an index means the same place in mask_
    // and blank_.
    for (QChar c : mask) blank_ += IsTemplateLetter(c) ? QChar(u' ') : TemplateLiteral(c);
    return;
  }
  if (!numeric) return;
  const qsizetype point = mask.indexOf(u'.');
  const QString integral = point < 0 ? mask : mask.left(point);
  // A comma counts as grouping only before the point: "#,###.99" gives grouping and 2 decimals.
  grouped_ = integral.contains(u',');
  if (point >= 0)
    for (QChar c : mask.mid(point + 1))
      if (c == u'#' || c == u'9') ++decimals_;
}

bool TPictureMask::IsDigitPlace(int index) const {
  return isTemplate_ && index >= 0 && index < mask_.size() && IsTemplateLetter(mask_[index]);
}

// Tries three readings in turn: text already in the template's shape, separated parts matched to
// the groups of digit places, and finally bare digits. Places that get no digit stay blank.
QString TPictureMask::Conform(const QString& text) const {
  if (!isTemplate_) return text;
  QString result = blank_;
  auto fits = [&] {
    // Shorter text may still fit: "31.12" matches the start of a "dd.mm.yyyy" template and leaves
    // the year blank.
    if (text.size() > blank_.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i)
      if (!IsDigitPlace(int(i)) && text[i] != blank_[i]) return false;
    return true;
  };
  if (fits()) {
    for (qsizetype i = 0; i < text.size(); ++i)
      if (IsDigitPlace(int(i)) && text[i].isDigit()) result[i] = text[i];
    return result;
  }
  // Separated parts: each fills the digit places of its group.
  QList<std::pair<int, int>> groups;  // first place, count
  for (int i = 0; i < blank_.size();) {
    if (!IsDigitPlace(i)) {
      ++i;
      continue;
    }
    int end = i;
    while (end < blank_.size() && IsDigitPlace(end)) ++end;
    groups.append({i, end - i});
    i = end;
  }
  QStringList parts;
  QString part;
  for (QChar c : text.trimmed()) {
    if (c == u'.' || c == u':' || c == u'/' || c == u'-') {
      parts << part;
      part.clear();
    } else {
      part += c;
    }
  }
  parts << part;
  // When parts and groups differ in number, separators are ignored and the digits fill the places
  // in order: "311299" in "dd.mm.yy" becomes "31.12.99".
  if (parts.size() != groups.size()) {
    for (qsizetype i = 0, place = 0; i < text.size() && place < blank_.size(); ++i) {
      while (place < blank_.size() && !IsDigitPlace(int(place))) ++place;
      if (place < blank_.size() && text[i].isDigit()) result[place++] = text[i];
    }
    return result;
  }
  for (qsizetype g = 0; g < groups.size(); ++g) {
    QString p = parts[g].trimmed();
    const auto [first, count] = groups[g];
    bool digits = !p.isEmpty();
    for (QChar c : p) digits = digits && c.isDigit();
    // A single digit in a two-place group gets a leading zero, so "1.2.99" becomes "01.02.99"; a
    // four-place year is not padded.
    if (digits && count == 2 && p.size() == 1) p.prepend(u'0');
    for (int k = 0; k < count && k < p.size(); ++k)
      if (p[k].isDigit()) result[first + k] = p[k];
  }
  return result;
}

// Reads the mask itself, so it answers for masks of every kind; an index outside the mask gives
// false.
bool TPictureMask::UpperAt(int index) const {
  return index >= 0 && index < mask_.size() && mask_[index] == u'!';
}
