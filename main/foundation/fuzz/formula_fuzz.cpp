// Fuzz target of the formula parser: any text (read as UTF-8) is parsed, every one-letter name a
// variable. A failed parse has the value 0, a syntax error one of the documented codes, the place
// where scanning stopped lies within the text, and a second parse of the same text gives the same.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "WKParser.h"

namespace {

struct Result {
  bool failed;
  long double value;
  int position, error;
  bool operator==(const Result& o) const {
    // NaN is no result the parser answers, so == on the value is enough.
    return failed == o.failed && value == o.value && position == o.position && error == o.error;
  }
};

Result Parse(const QString& formula) {
  TMathParser parser;
  parser.SetParseString(formula);
  // Every one-letter name is a variable, so that mutated formulas reach the arithmetic.
  parser.OnGetVar = [](TMathParser&, const QString& name, long double& value, bool& found) {
    if (name.size() == 1 && name[0].isLetter()) {
      value = (name[0].unicode() % 7) - 2.5L;
      found = true;
    }
  };
  int reported = 0;
  parser.OnParseError = [&](TMathParser&, int code) {
    if (reported++ || code != parser.ParseError()) abort();
  };
  parser.Parse();
  return {parser.ParseFailed(), parser.ParseValue(), parser.Position(), parser.ParseError()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString formula =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const Result first = Parse(formula);
  if (first.failed && first.value != 0) abort();
  if (!first.failed && first.error != 0) abort();
  switch (first.error) {
    case 0:
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      break;
    default:
      abort();
  }
  if (first.position < 1 || first.position > formula.size() + 1) abort();
  if (!(Parse(formula) == first)) abort();
  return 0;
}
