// Fuzz target of the search words and the wildcard test: the input is a flag byte, a search text,
// a zero byte and an index line, both Windows-1252 bytes; the flag's low bit asks for the search
// without case, its next three bits give the search tree's minimum word length less one. The
// query must answer what the words answer one by one through MatchPattern, and for short inputs
// MatchPattern what the rule read recursively answers.
// The search text is also cut into the search tree's words: each call of NextTreeWord takes a
// front of the rest up to a separator (or the end), and all it skips are parts that are no words,
// so no word is lost or made up; and each word, typed as a fragment search without case, finds
// the text it was cut from.
#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "BTRVCodePage.h"
#include "search/core/FragmentLine.h"
#include "search/core/FragmentMatcher.h"
#include "search/core/PositionSearch.h"
#include "search/core/SearchTreeBuilder.h"

namespace {

// The rule as written, remembered per position pair.
class Reference {
 public:
  Reference(std::string_view text, std::string_view pattern)
      : t_(text), p_(pattern), memo_((t_.size() + 1) * (p_.size() + 1), -1) {}
  bool Run() { return At(0, 0); }

 private:
  bool At(size_t i, size_t j) {
    int8_t& memo = memo_[i * (p_.size() + 1) + j];
    if (memo < 0) memo = Compute(i, j);
    return memo;
  }
  bool Compute(size_t i, size_t j) {
    if (j == p_.size()) return i == t_.size();
    if (p_[j] == '*') {
      if (j + 1 == p_.size()) return true;
      for (size_t k = i; k < t_.size(); ++k)
        if (At(k, j + 1)) return true;
      return At(t_.size(), j + 1);
    }
    if (p_[j] == '?') return i < t_.size() && At(i + 1, j + 1);
    if (p_[j] != '[') return i < t_.size() && t_[i] == p_[j] && At(i + 1, j + 1);
    size_t k = j + 1;
    if (k >= p_.size() || p_[k] == '[' || p_[k] == ']') return false;
    const bool negated = p_[k] == '^';
    if (negated) ++k;
    size_t close = k;
    while (close < p_.size() && p_[close] != ']') ++close;
    if (close == p_.size() || i >= t_.size()) return false;
    const auto c = uint8_t(t_[i]);
    bool in = false;
    for (size_t q = k; q < close;) {
      if (q + 2 < close && p_[q + 1] == '-') {
        in = in || (uint8_t(p_[q]) <= c && c <= uint8_t(p_[q + 2]));
        q += 3;
      } else {
        in = in || uint8_t(p_[q]) == c;
        ++q;
      }
    }
    return in != negated && At(i + 1, close + 1);
  }

  std::string_view t_, p_;
  std::vector<int8_t> memo_;
};

bool Blank(QChar c) {
  return c.unicode() <= u' ';
}

// Whether a part between separators gives word, at the minimum length: a long part its text
// without surrounding blanks and controls (none when nothing else is left), a short one itself
// when it holds a short word.
bool GivesWord(QStringView part, int suchLaenge, const QString& word) {
  if (part.size() < suchLaenge) return HoldsShortWord(part.toString()) && part == word;
  qsizetype begin = 0;
  qsizetype end = part.size();
  while (begin < end && Blank(part[begin])) ++begin;
  while (end > begin && Blank(part[end - 1])) --end;
  return part.mid(begin, end - begin) == word;
}

// The tree words of text, checked against the text call by call; each fed to the matcher.
void CheckTreeWords(const std::string& text, int suchLaenge) {
  const QString upper =
      TreeUpper(QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, text)));
  QString rest = upper;
  qsizetype cut = 0;  // upper[0, cut) has been cut off
  for (;;) {
    const QString word = NextTreeWord(rest, suchLaenge);
    // What is left is the end of the text; something was cut unless nothing was left.
    if (!upper.endsWith(rest)) abort();
    const qsizetype next = upper.size() - rest.size();
    if (next == cut && !(word.isEmpty() && rest.isEmpty())) abort();
    // A cut ends at a separator, or at the end of the text.
    if (next < upper.size() && !IsTreeSeparator(upper[next - 1])) abort();
    QStringView front = QStringView(upper).mid(cut, next - cut);
    if (!front.isEmpty() && IsTreeSeparator(front.back())) front.chop(1);
    // Its parts: the last gives the word, the ones before it give none.
    std::vector<QStringView> parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= front.size(); ++i)
      if (i == front.size() || IsTreeSeparator(front[i])) {
        parts.push_back(front.mid(from, i - from));
        from = i + 1;
      }
    if (word.isEmpty()) {
      if (!rest.isEmpty()) abort();
    } else {
      if (!GivesWord(parts.back(), suchLaenge, word)) abort();
      parts.pop_back();
    }
    for (QStringView part : parts) {
      if (part.size() < suchLaenge ? HoldsShortWord(part.toString())
                                   : !GivesWord(part, suchLaenge, QString()))
        abort();
    }
    if (word.isEmpty()) return;
    cut = next;
    // A word that Windows-1252 holds and that has no wildcard is a plain fragment of its text.
    const bool plain = !word.contains(u'*') && !word.contains(u'[') &&
                       QString::fromStdString(DecodeCodePage(
                           TCodePageTable::cp1252,
                           EncodeCodePage(TCodePageTable::cp1252, word.toStdString()))) == word;
    std::string scratch;
    if (plain && !TFragmentQuery(word, true).Matches(text, scratch)) abort();
  }
}

// The position search's words: none empty or with blanks at its ends, none with a letter a to z
// when upper-cased, and each found again in the words joined, both as plain text and as the
// text of a position record; a record of another kind is never a hit.
void CheckPositionWords(const QString& text, bool upper) {
  const QStringList words = docsearch::SplitSearchWords(text, upper);
  for (const QString& word : words) {
    if (word.isEmpty() || word.startsWith(u' ') || word.endsWith(u' ')) abort();
    if (upper && docsearch::UpperAscii(word) != word) abort();
    if (!word.contains(u'[') && !word.contains(u']') && word.contains(u' ')) {
      // Only a bracketed phrase holds a blank.
      if (!text.contains(u'[')) abort();
    }
  }
  const QString joined = words.join(u' ');
  if (docsearch::MatchAllWords(joined, words) != !words.isEmpty()) abort();
  if (docsearch::TestPosition({QStringLiteral("P"), joined, QString()}, words, upper) !=
      !words.isEmpty())
    abort();
  if (docsearch::TestPosition({QStringLiteral("X"), joined, QString()}, words, upper)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool grossKlein = data[0] & 1;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string text(input.substr(0, split));
  const std::string line(input.substr(split + 1));
  CheckTreeWords(text, 1 + (data[0] >> 1) % 8);

  const QString suchWort = QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, text));
  CheckPositionWords(suchWort, grossKlein);
  const TFragmentQuery query(suchWort, grossKlein);
  if (query.Tests() != !(text.empty() || text == "*")) abort();
  if (!query.Tests()) return 0;

  const std::vector<std::string> words =
      FragmentSearchWords(grossKlein ? FragmentUpperCase(text) : text);
  if (words != query.Words()) abort();
  const std::string tested = grossKlein ? FragmentUpperCase(line) : line;
  bool expected = true;
  for (const std::string& word : words) {
    const bool match = MatchPattern(tested, word);
    if (tested.size() <= 64 && word.size() <= 64 && match != Reference(tested, word).Run()) abort();
    expected = expected && match;
  }
  std::string scratch;
  if (query.Matches(line, scratch) != expected) abort();
  return 0;
}
