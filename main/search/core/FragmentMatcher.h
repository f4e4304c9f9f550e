// The search rule of the fragment index: a search text split into words, each a wildcard pattern
// that the whole line must match; a line is a hit when every word matches.
//
// What a caller may rely on:
// - FragmentSearchWords splits at every blank, so two adjacent blanks give an empty word; the rest
//   after the last blank is a word when not empty. A word without "*" becomes "*" + word + "*"
//   (an empty one "**", matching every line); a word with a "*" is kept as typed. No limit on the
//   number of words.
// - MatchPattern compares bytes exactly: "*" any run, "?" one byte, "[...]" one byte of a set
//   ("^" first negates; "a-z" a range of unsigned byte codes; a set that begins with "[" or "]",
//   or is not closed, never matches), anything else itself. It runs iteratively, at worst text
//   length times pattern length steps.
// - TFragmentQuery gives the same answers as MatchPattern word by word, faster for words that are
//   a plain fragment.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool MatchPattern(std::string_view text, std::string_view pattern);

// One element of a compiled pattern: a star, or the set of bytes one text byte must be in (a
// literal, "?" and "[...]" alike; empty for a set that never matches).
struct TFragmentPatternElement {
  bool star = false;
  std::array<uint64_t, 4> bytes{};

  bool Has(uint8_t c) const { return (bytes[c >> 6] >> (c & 63)) & 1; }
  void Add(uint8_t c) { bytes[c >> 6] |= uint64_t(1) << (c & 63); }
  void Invert() {
    for (uint64_t& word : bytes) word = ~word;
  }
};

// The patterns of a search text given as Windows-1252 bytes (upper-cased by the caller if asked).
std::vector<std::string> FragmentSearchWords(std::string_view text);

class TFragmentQuery {
 public:
  // An empty text or "*" gives no query (Tests() false): the search then tests no line.
  // grossKlein: the text is upper-cased, and so is every line under test. A character that
  // Windows-1252 cannot hold matches no line.
  TFragmentQuery(const QString& suchWort, bool grossKlein);

  // Whether lines are tested at all.
  bool Tests() const { return tests_; }
  bool UpperCases() const { return grossKlein_; }
  const std::vector<std::string>& Words() const { return words_; }
  // line as stored; upper-cased here when grossKlein (scratch is reused between calls).
  bool Matches(std::string_view line, std::string& scratch) const;
  // line already upper-cased when asked for.
  bool MatchesPrepared(std::string_view line) const;

 private:
  enum class Form { Glob, Fragment, Prefix, Everything };
  struct Word {
    Form form;
    std::string pattern;
    std::string literal;  // Fragment and Prefix: the bytes between the stars
    std::vector<TFragmentPatternElement> elements;  // Glob
  };

  bool tests_ = false;
  bool grossKlein_ = false;
  bool impossible_ = false;
  std::vector<std::string> words_;
  std::vector<Word> compiled_;
};
