#include "ControllKeys.h"
#include "ControllTrim.h"

namespace {

constexpr char16_t kSectionSign = 21;  // "§" in the data files' code page; keys may begin with it

bool IsKeyDigit(QChar c) {
  return (c >= u'0' && c <= u'9') || c == u'!';
}

}  // namespace

QString TControllKeys::StrOfChar(QChar c, int count) {
  if (count < 1 || count > 255) return {};
  return QString(count, c);
}

QString TControllKeys::LeftJustify(const QString& text, int length) {
  const QString blanks = StrOfChar(u' ', length);
  if (text.isEmpty() || text == blanks) return blanks;
  qsizetype start = 0;
  while (start < text.size() && IsLowChar(text[start]) && text[start] != QChar(kSectionSign))
    ++start;
  // Padding and cutting in one: the text followed by the fill, taken to length characters.
  return (text.mid(start) + blanks).left(std::max(length, 0));
}

QString TControllKeys::RightJustify(const QString& text, int length) {
  const QString t = TrimLow(text);
  if (t.size() > length) return t.left(std::max(length, 0));
  return StrOfChar(u' ', length - static_cast<int>(t.size())) + t;
}

QString TControllKeys::JustifyKey(const QString& text, int length) {
  const QString t = TrimLow(text);
  const qsizetype n = std::min<qsizetype>(std::max(length, 0), t.size());
  qsizetype i = 0;  // 0-based position of the first tested character that fails; n when none
  while (i < n && IsKeyDigit(t[i])) ++i;
  // A failing last tested character (i == n - 1) still gives right justification.
  return i + 1 < n ? LeftJustify(t, length) : RightJustify(t, length);
}

QString TControllKeys::FilterChars(const QString& text, const QString& set) {
  if (text.isEmpty() || text == QLatin1String("Fixed")) return {};
  const bool negative = text.front() == u'-' || text.back() == u'-';
  QString kept;
  for (QChar c : text)
    if (set.contains(c)) kept += c;
  return negative ? u'-' + kept : kept;
}
