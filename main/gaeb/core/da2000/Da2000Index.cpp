/*
 * Turns the lines of a file into sorted position lists in one pass and answers lookups by binary
 * search in them. The constructor fills the lists of sections, tags and ends; they do not change
 * after it, which lets the name cache keep pointers into them. SectionText gives a range that the
 * caller passes back to narrow the next lookup. A field value runs from NthTag through the next
 * end marker and Text to the decoding in FieldValue.
 */
#include "gaeb/core/da2000/Da2000Index.h"

#include <algorithm>

#include "gaeb/core/da2000/Da2000Format.h"

namespace gaeb::da2000 {

namespace {

// Lower case without changing the length, so positions in the copy are positions in the line.
QString LowerSameLength(QStringView s) {
  QString out = s.toString();
  for (QChar& c : out) c = c.toLower();
  return out;
}

// Whether s in lower case (char by char, as LowerSameLength) is the lower-case literal.
bool LowerEquals(QStringView s, QLatin1String lower) {
  if (s.size() != lower.size()) return false;
  for (qsizetype i = 0; i < s.size(); ++i)
    if (s[i].toLower() != QLatin1Char(lower[i])) return false;
  return true;
}

}  // namespace

QString DecodeCharRefs(const QString& text) {
  QString out = DecodeReferences(text);
  out.replace(QChar(192), QLatin1Char('-'));
  return out;
}

bool IsNumberField(QStringView name) {
  static const char* const names[] = {"gb",        "ep",        "menge",
                                      "epanteil1", "epanteil2", "epanteil3",
                                      "epanteil4", "epanteil5", "epanteil6"};
  for (const char* n : names)
    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  return false;
}

double NumberOf(const QString& value) {
  return ParseNumber(value).value_or(0);
}

TLineIndex::TLineIndex(QStringList lines) : lines_(std::move(lines)) {
  // Indexes into the section list, not pointers: the list may move its entries when it grows. The
  // last entry is the innermost open begin of the name.
  QHash<QString, std::vector<size_t>> open;  // begins not yet closed, by name
  for (int l = 0; l < lines_.size(); ++l) {
    // Brackets are no letters: they stand where they stood before lowering, so that only the
    // names and markers are lowered, not every line of text.
    const QStringView line(lines_[l]);
    qsizetype from = 0;
    while (true) {
      const qsizetype open1 = line.indexOf(QLatin1Char('['), from);
      if (open1 < 0) break;
      const qsizetype close = line.indexOf(QLatin1Char(']'), open1 + 1);
      if (close < 0) break;
      const qsizetype nested = line.indexOf(QLatin1Char('['), open1 + 1);
      // An opening bracket before the closing one makes the first no tag: in "a[b[OZ]" the search
      // starts again at the second bracket and finds the name OZ.
      if (nested >= 0 && nested < close) {
        from = nested;
        continue;
      }
      const QString name = LowerSameLength(line.sliced(open1 + 1, close - open1 - 1));
      const TextPos after{l, int(close + 1)};
      if (open1 >= 6 && LowerEquals(line.sliced(open1 - 6, 6), QLatin1String("#begin"))) {
        auto& list = sections_[name];
        open[name].push_back(list.size());
        list.push_back(Section{after, {}, false});
      } else if (open1 >= 4 && LowerEquals(line.sliced(open1 - 4, 4), QLatin1String("#end"))) {
        // An end closes the latest open begin of its own name, so sections of one name may nest;
        // an end without a begin is passed over. The section's text stops at the "#", four
        // characters before the bracket.
        auto it = open.find(name);
        if (it != open.end() && !it->empty()) {
          Section& s = sections_[name][it->back()];
          s.end = TextPos{l, int(open1 - 4)};
          s.matched = true;
          it->pop_back();
        }
      } else if (name == QLatin1String("end")) {
        ends_.push_back(TextPos{l, int(open1)});
      } else {
        // Lines are walked top to bottom and left to right, so the lists are sorted as they are
        // filled, which the binary searches rely on. In a line "[OZ]01[end]" the tag stands at
        // column 0, its value starts at 4 and the end is noted at 6.
        tags_[name].push_back(Tag{TextPos{l, int(open1)}, after});
      }
      from = close + 1;
    }
  }
}

TextRange TLineIndex::Whole() const {
  // The end is column 0 of the line after the last, a line that does not exist; Text and TextLines
  // check for it.
  return TextRange{{0, 0}, {int(lines_.size()), 0}};
}

TextRange TLineIndex::SectionText(QStringView name, const TextRange& in, int n) const {
  const auto it = sections_.constFind(name.toString().toLower());
  if (it == sections_.cend() || n < 1) return {};
  const auto& list = *it;
  auto first = std::lower_bound(list.begin(), list.end(), in.begin,
                                [](const Section& s, const TextPos& p) { return s.begin < p; });
  const auto index = std::distance(list.begin(), first) + (n - 1);
  if (index >= qsizetype(list.size())) return {};
  const Section& s = list[size_t(index)];
  // The n-th begin is chosen first and checked afterwards: when it has no end, or one beyond the
  // range, the answer is empty and no later section takes its place.
  if (!(s.begin <= in.end) || !s.matched || in.end < s.end) return {};
  return TextRange{s.begin, s.end};
}

const std::vector<TLineIndex::Tag>* TLineIndex::TagsOf(QStringView name) const {
  // The readers ask for a few names over and over, line by line: each is lowered and looked up
  // once.
  for (const auto& [asked, tags] : tagNames_)
    if (asked == name) return tags;
  const auto it = tags_.constFind(name.toString().toLower());
  const std::vector<Tag>* tags = it == tags_.cend() ? nullptr : &*it;
  // The cache stops growing at 64 names; further ones are looked up in the hash. Const methods
  // write it, so lookups from several threads at once need a lock.
  if (tagNames_.size() < 64) tagNames_.emplace_back(name.toString(), tags);
  return tags;
}

const TLineIndex::Tag* TLineIndex::NthTag(QStringView name, const TextRange& in, int n) const {
  const std::vector<Tag>* tags = TagsOf(name);
  if (tags == nullptr || n < 1) return nullptr;
  const auto& list = *tags;
  auto first = std::lower_bound(list.begin(), list.end(), in.begin,
                                [](const Tag& t, const TextPos& p) { return t.at < p; });
  const auto index = std::distance(list.begin(), first) + (n - 1);
  if (index >= qsizetype(list.size())) return nullptr;
  const Tag& t = list[size_t(index)];
  if (!(t.value <= in.end)) return nullptr;
  return &t;
}

QString TLineIndex::Text(const TextRange& range) const {
  if (range.IsEmpty()) return {};
  const auto& [b, e] = range;
  if (b.line == e.line) return lines_[b.line].mid(b.col, e.col - b.col);
  QString out = lines_[b.line].mid(b.col);
  for (int l = b.line + 1; l < e.line && l < lines_.size(); ++l) {
    out += QLatin1String("\r\n");
    out += lines_[l];
  }
  out += QLatin1String("\r\n");
  if (e.line < lines_.size()) out += lines_[e.line].left(e.col);
  return out;
}

QStringList TLineIndex::TextLines(const TextRange& range) const {
  if (range.IsEmpty()) return {QString()};
  const auto& [b, e] = range;
  QStringList out;
  if (b.line == e.line) {
    out << lines_[b.line].mid(b.col, e.col - b.col);
  } else {
    out.reserve(e.line - b.line + 1);
    out << lines_[b.line].mid(b.col);
    for (int l = b.line + 1; l < e.line && l < lines_.size(); ++l) out << lines_[l];
    out << (e.line < lines_.size() ? lines_[e.line].left(e.col) : QString());
  }
  // A line of a file holds no line feed, so no CR LF but the joins; other lines take the join.
  for (const QString& line : out)
    if (line.contains(u'\n')) return Text(range).split(QStringLiteral("\r\n"));
  return out;
}

QString TLineIndex::RawFieldValue(QStringView name, const TextRange& in, int n) const {
  const Tag* t = NthTag(name, in, n);
  if (!t) return {};
  // The first end at or behind the value: "[OZ][end]" has it right at the value's start and gives
  // an empty text, the same answer as a missing tag.
  const auto end = std::lower_bound(ends_.begin(), ends_.end(), t->value);
  if (end == ends_.end() || in.end < *end) return {};
  return Text(TextRange{t->value, *end});
}

QString TLineIndex::FieldValue(QStringView name, const TextRange& in, int n) const {
  QString value = RawFieldValue(name, in, n);
  if (value.isEmpty()) return value;  // most lookups of a line find nothing
  value = DecodeCharRefs(value);
  if (IsNumberField(name)) {
    // The first comma wins over a dot before it: "1234.5" becomes "1234,5", while "1.234,5" stays
    // as it is.
    qsizetype at = value.indexOf(QLatin1Char(','));
    if (at < 0) at = value.indexOf(QLatin1Char('.'));
    if (at >= 0) value[at] = QLatin1Char(',');
  }
  return value;
}

}  // namespace gaeb::da2000
