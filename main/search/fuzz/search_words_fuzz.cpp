// Fuzz target of the search words and the wildcard test: the input is a search text, a zero byte
// and an index line, both Windows-1252 bytes; a first byte with its low bit set asks for the
// search without case. The query must answer what the words answer one by one through
// MatchPattern, and for short inputs MatchPattern what the rule read recursively answers.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "BTRVCodePage.h"
#include "search/core/FragmentLine.h"
#include "search/core/FragmentMatcher.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool grossKlein = data[0] & 1;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string text(input.substr(0, split));
  const std::string line(input.substr(split + 1));

  const QString suchWort = QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, text));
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
