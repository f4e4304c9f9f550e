/*
 * Decides whether an index line is a hit for a search text. The query constructor converts the
 * text to Windows-1252, upper-cases it if asked, splits it into patterns and sorts each into the
 * cheapest test that gives the same answer as the general matcher. Matching then goes through the
 * prepared words and stops at the first that fails. Text and lines must have had the same
 * upper-casing, which Matches sees to and MatchesPrepared expects of its caller.
 */
#include "search/core/FragmentMatcher.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstring>

#include "BTRVCodePage.h"
#include "search/core/FragmentLine.h"

namespace {

using Element = TFragmentPatternElement;

// The set that begins at pattern[at] == '['; next is set behind its "]". A set that begins with
// "[" or "]", or that is not closed, never matches: it is empty, and next is the pattern's end.
Element ParseSet(std::string_view pattern, size_t at, size_t& next) {
  Element set;
  size_t i = at + 1;
  if (i >= pattern.size() || pattern[i] == '[' || pattern[i] == ']') {
    next = pattern.size();
    return set;
  }
  const bool negated = pattern[i] == '^';
  if (negated) ++i;
  const size_t close = pattern.find(']', i);
  if (close == std::string_view::npos) {
    next = pattern.size();
    return set;
  }
  while (i < close) {
    const uint8_t first = uint8_t(pattern[i]);
    // A range needs a byte behind the "-" and before the "]": in "[a-]" both "a" and "-" are plain
    // members. A descending range such as "z-a" adds nothing.
    if (i + 2 < close && pattern[i + 1] == '-') {
      const uint8_t last = uint8_t(pattern[i + 2]);
      // The counter is an int because a uint8_t could never pass a last byte of 255 and the loop
      // would not end.
      for (int c = first; c <= last; ++c) set.Add(uint8_t(c));
      i += 3;
    } else {
      set.Add(first);
      ++i;
    }
  }
  // Inverting comes after all members are in. "[^]" has none, so it becomes a set that takes any
  // one byte.
  if (negated) set.Invert();
  next = close + 1;
  return set;
}

std::vector<Element> Compile(std::string_view pattern) {
  std::vector<Element> elements;
  elements.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    Element element;
    const char c = pattern[i];
    if (c == '*') {
      element.star = true;
      ++i;
    } else if (c == '?') {
      element.Invert();
      ++i;
    } else if (c == '[') {
      // A set that never matches ends the compiled pattern: what follows is never reached.
      element = ParseSet(pattern, i, i);
    } else {
      element.Add(uint8_t(c));
      ++i;
    }
    // A set that never matches is stored too; without it "a[b" would compile to "a" alone and
    // match that text.
    elements.push_back(element);
  }
  return elements;
}

// The whole text against the elements, backtracking to the last star only: every other element
// takes exactly one byte, so a later star can always stand in for what an earlier one would take.
bool MatchElements(std::string_view text, const std::vector<Element>& pattern) {
  size_t t = 0;
  size_t p = 0;
  size_t starP = SIZE_MAX;
  size_t starT = 0;
  const size_t n = text.size();
  const size_t m = pattern.size();
  for (;;) {
    if (p < m) {
      const Element& e = pattern[p];
      if (e.star) {
        if (p + 1 == m) return true;
        starP = p;
        starT = t;
        ++p;
        continue;
      }
      if (t < n && e.Has(uint8_t(text[t]))) {
        ++t;
        ++p;
        continue;
      }
    } else if (t == n) {
      return true;
    }
    if (starP == SIZE_MAX || starT >= n) return false;
    // Let the last star take one byte more and retry what follows it. For "*ab" on "aab" the first
    // try fails at the second "a"; with starT = 1 the rest fits and both ends are reached
    // together.
    t = ++starT;
    p = starP + 1;
  }
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?[") != std::string_view::npos;
}

// The search text in Windows-1252; false when it holds a character that page cannot show.
bool ToCodePage(const QString& text, std::string& bytes) {
  const QByteArray utf8 = text.toUtf8();
  bytes = EncodeCodePage(TCodePageTable::cp1252, std::string_view(utf8.constData(), utf8.size()));
  // This relies on the encoder writing "?" for a character it cannot convert: any surplus over the
  // typed question marks means that something was lost.
  return std::count(bytes.begin(), bytes.end(), '?') == text.count(u'?');
}

}  // namespace

bool MatchPattern(std::string_view text, std::string_view pattern) {
  return MatchElements(text, Compile(pattern));
}

std::vector<std::string> FragmentSearchWords(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ') continue;
    // The pass at i == size flushes the last word. "ab " therefore gives one word, while "ab  cd"
    // with two blanks gives "*ab*", "**" and "*cd*".
    if (i == text.size() && start == i) break;
    std::string word(text.substr(start, i - start));
    if (word.find('*') == std::string::npos) word = '*' + word + '*';
    words.push_back(std::move(word));
    start = i + 1;
  }
  return words;
}

TFragmentQuery::TFragmentQuery(const QString& suchWort, bool grossKlein) : grossKlein_(grossKlein) {
  if (suchWort.isEmpty() || suchWort == QStringLiteral("*")) return;
  tests_ = true;
  std::string text;
  impossible_ = !ToCodePage(suchWort, text);
  if (grossKlein) FragmentUpperInPlace(text);
  words_ = FragmentSearchWords(text);
  for (const std::string& pattern : words_) {
    Word word{Form::Glob, pattern, {}, {}};
    const std::string_view inner =
        pattern.size() >= 2 ? std::string_view(pattern).substr(1, pattern.size() - 2) : "";
    // This test comes first, as "**" would also pass for a fragment with an empty literal. "*ab*"
    // becomes a Fragment, "ab*" a Prefix, and "*ab" or "*a?b*" a Glob. A pattern always contains a
    // star, so back() has a byte to read.
    if (pattern.find_first_not_of('*') == std::string::npos) {
      word.form = Form::Everything;
    } else if (pattern.size() >= 2 && pattern.front() == '*' && pattern.back() == '*' &&
               !HasWildcard(inner)) {
      word.form = Form::Fragment;
      word.literal = std::string(inner);
    } else if (pattern.back() == '*' &&
               !HasWildcard(std::string_view(pattern).substr(0, pattern.size() - 1))) {
      word.form = Form::Prefix;
      word.literal = pattern.substr(0, pattern.size() - 1);
    } else {
      word.elements = Compile(pattern);
    }
    compiled_.push_back(std::move(word));
  }
}

bool TFragmentQuery::MatchesPrepared(std::string_view line) const {
  if (impossible_) return false;
  for (const Word& word : compiled_) {
    switch (word.form) {
      case Form::Everything:
        break;
      case Form::Fragment:
        if (!::memmem(line.data(), line.size(), word.literal.data(), word.literal.size()))
          return false;
        break;
      case Form::Prefix:
        if (!line.starts_with(word.literal)) return false;
        break;
      case Form::Glob:
        if (!MatchElements(line, word.elements)) return false;
        break;
    }
  }
  return true;
}

bool TFragmentQuery::Matches(std::string_view line, std::string& scratch) const {
  if (!grossKlein_) return MatchesPrepared(line);
  // The caller's buffer keeps its capacity, so a run over many lines seldom has to allocate.
  scratch.assign(line);
  FragmentUpperInPlace(scratch);
  return MatchesPrepared(scratch);
}
