#include "TextUtils.h"

#include <array>

QString StrReplace(const QString& source, const QString& pattern, const QString& replacement,
                   int flags) {
  if (source.isEmpty() || pattern.isEmpty()) return source;
  // Qt compares case-folded characters one by one, so positions in the source stay valid (an upper
  // case copy would not: "ß" becomes "SS").
  const Qt::CaseSensitivity cs = (flags & kIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = source.indexOf(pattern, from, cs);
    if (at < 0) break;
    result += QStringView(source).mid(from, at - from);
    result += replacement;
    from = at + pattern.size();
    if (!(flags & kReplaceAll)) break;
  }
  result += QStringView(source).mid(from);
  return result;
}

QString GetToken(const QString& text, QChar separator, int n) {
  if (n < 1) return {};
  qsizetype start = 0;
  for (int field = 1;; ++field) {
    qsizetype end = text.indexOf(separator, start);
    if (end < 0) end = text.size();
    if (field == n) return text.mid(start, end - start);
    if (end >= text.size()) return {};
    start = end + 1;
  }
}

void StripCData(QString& text) {
  static const QString kOpen = QStringLiteral("<![CDATA[");
  static const QString kClose = QStringLiteral("]]>");
  text = StrReplace(text, kOpen, QString(), kIgnoreCase);
  text = StrReplace(text, kClose, QString(), kIgnoreCase);
}

void Utf8UmlautsToAnsi(QByteArray& text) {
  struct Pair {
    const char* utf8;
    char ansi;
  };
  // In this order: ä ö ü Ä Ö Ü § ´ ² ³ ß é.
  static constexpr std::array<Pair, 12> kPairs{{{"\xC3\xA4", '\xE4'},
                                                {"\xC3\xB6", '\xF6'},
                                                {"\xC3\xBC", '\xFC'},
                                                {"\xC3\x84", '\xC4'},
                                                {"\xC3\x96", '\xD6'},
                                                {"\xC3\x9C", '\xDC'},
                                                {"\xC2\xA7", '\xA7'},
                                                {"\xC2\xB4", '\xB4'},
                                                {"\xC2\xB2", '\xB2'},
                                                {"\xC2\xB3", '\xB3'},
                                                {"\xC3\x9F", '\xDF'},
                                                {"\xC3\xA9", '\xE9'}}};
  for (const Pair& p : kPairs) text.replace(QByteArray(p.utf8, 2), QByteArray(1, p.ansi));
}

namespace {

struct Entity {
  const char* name;
  const char16_t* text;
};

// Matched without regard to case, in this order; "&amp;" comes late on purpose, so that an escaped
// entity such as "&amp;auml;" ends as "ä" by the second group.
constexpr Entity kEntitiesAnyCase[] = {
    {"&cent;", u"\u00A2"},  {"&pound;", u"\u00A3"}, {"&yen;", u"\u00A5"},    {"&sect;", u"\u00A7"},
    {"&copy;", u"(c)"},     {"&laquo;", u"\""},     {"&shy;", u"\u00AD"},    {"&reg;", u"(r)"},
    {"&deg;", u"\u00B0"},   {"&sup2;", u"\u00B2"},  {"&sup3;", u"\u00B3"},   {"&acute;", u"\u00B4"},
    {"&micro;", u"\u00B5"}, {"&sup1;", u"\u00B9"},  {"&ordm;", u"\u00BA"},   {"&raquo;", u"\""},
    {"&quot;", u"\""},      {"&frac14;", u"1/4"},   {"&frac12;", u"1/2"},    {"&frac34;", u"3/4"},
    {"&szlig;", u"\u00DF"}, {"&amp;", u"&"},        {"&oslash;", u"\u00F8"},
};

// Matched as they stand, in this order.
constexpr Entity kEntitiesExact[] = {
    {"&Auml;", u"\u00C4"}, {"&Ouml;", u"\u00D6"}, {"&Uuml;", u"\u00DC"}, {"&auml;", u"\u00E4"},
    {"&ouml;", u"\u00F6"}, {"&uuml;", u"\u00FC"}, {"&#8211;", u"-"},     {"&#8217;", u"'"},
    {"&#8220;", u"\""},    {"&#8221;", u"\""},    {"&#8222;", u"\""},    {"&#8230;", u"..."},
    {"\t", u" "},          {"\r", u" "},          {"\n", u" "},          {"  ", u" "},
};

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reads the numeric entity whose "&#" stands at `at`: its code point and its length, or false.
bool ReadNumericEntity(const QString& text, qsizetype at, char32_t* code, qsizetype* length) {
  qsizetype i = at + 2;
  int base = 10;
  if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
    base = 16;
    ++i;
  }
  // Seven decimal or six hex digits reach beyond the last code point; longer runs are no entity.
  const int maxDigits = base == 10 ? 7 : 6;
  char32_t value = 0;
  int digits = 0;
  while (i < text.size() && digits < maxDigits) {
    const int d = HexValue(text[i]);
    if (d < 0 || d >= base) break;
    value = value * base + d;
    ++digits;
    ++i;
  }
  if (digits == 0 || i >= text.size() || text[i] != u';') return false;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *code = value;
  *length = i + 1 - at;
  return true;
}

}  // namespace

void DecodeHtmlEntities(QString& text) {
  for (const Entity& e : kEntitiesAnyCase)
    text = StrReplace(text, QString::fromLatin1(e.name), QString::fromUtf16(e.text),
                      kReplaceAll | kIgnoreCase);
  for (const Entity& e : kEntitiesExact)
    text = StrReplace(text, QString::fromLatin1(e.name), QString::fromUtf16(e.text), kReplaceAll);
  qsizetype at = 0;
  while ((at = text.indexOf(QLatin1String("&#"), at)) >= 0) {
    char32_t code = 0;
    qsizetype length = 0;
    if (!ReadNumericEntity(text, at, &code, &length)) {
      at += 2;
      continue;
    }
    const QString character = QString::fromUcs4(&code, 1);
    text.replace(at, length, character);
    at += character.size();
  }
}

int32_t BinStrToInt(const QString& text) {
  uint32_t value = 0;
  const qsizetype n = text.size();
  for (qsizetype k = 0; k < 32 && k < n; ++k)
    if (text[n - 1 - k] == u'1') value |= uint32_t{1} << k;
  return static_cast<int32_t>(value);
}

QString IntToBinStr(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  QString s(32, u'0');
  for (int k = 0; k < 32; ++k)
    if (bits & (uint32_t{1} << k)) s[31 - k] = u'1';
  const qsizetype firstOne = s.indexOf(u'1');  // -1 for 0: nothing is removed
  if (firstOne > 0) s.remove(0, 8 * (firstOne / 8));
  return s;
}
