/*
 * Compiles a filter text into a postfix list of comparisons and logical operators, then runs that
 * list against the values the dataset's fields hold at that moment. Setting the text or changing
 * the options just empties the list; the next evaluation tokenizes and parses the text and
 * converts each constant to the type of the field on its left, so the work per row is reading
 * fields and comparing. The parser appends to the item list owned by the filter object, and
 * evaluation walks that list with a small stack of booleans. The formatting helpers write numbers,
 * dates and strings in the notation the tokenizer reads. Errors in the text are raised as
 * EBTRVException while the list is built, whereas an operator that does not suit the field type is
 * raised during evaluation.
 */
#include "BTRVFilter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "BTRVErrors.h"
#include "BTRVFields.h"

namespace {

using Tok = TdsTokenType;
using Kind = TdsFilterItem::Kind;
using CK = TdsCompareKind;

// ---- characters

bool IsNameStart(unsigned char c) {
  return c == '$' || c == '.' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Signs and digits continue a name but do not start one, so "A-1" is one field name and not a
// subtraction.
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || c == '+' || c == '-' || (c >= '0' && c <= '9');
}

bool IsCompareChar(unsigned char c) {
  return c == '&' || c == '<' || c == '=' || c == '>';
}

bool IsNumberChar(unsigned char c) {
  return c == '+' || c == '-' || (c >= '0' && c <= '9');
}

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// Bytes of the UTF-8 character at s[i] (1 for anything that is not a whole sequence); never past
// the end.
size_t CharLen(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // 0x80 to 0xC1 and 0xF5 upwards cannot start a sequence in UTF-8 and count as one byte. "ä" (C3
  // A4) gives 2, and a C3 without its continuation byte falls back to 1, so callers advance by at
  // least one byte even through malformed text.
  size_t n = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
  if (n > s.size() - i) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

// ---- numbers and dates

bool ParseDigits(std::string_view s, size_t& i, size_t maxDigits, int* value) {
  size_t n = 0;
  int v = 0;
  while (i < s.size() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
    v = v * 10 + (s[i] - '0');
    ++i;
    ++n;
  }
  if (n == 0) return false;
  *value = v;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// "h:m[:s[.zzz]]" from s[i] to the end.
bool ParseTimeAt(std::string_view s, size_t i, int64_t* ms) {
  int h = 0, m = 0, sec = 0, milli = 0;
  if (!ParseDigits(s, i, 2, &h) || i >= s.size() || s[i++] != ':' || !ParseDigits(s, i, 2, &m))
    return false;
  if (i < s.size() && s[i] == ':') {
    ++i;
    if (!ParseDigits(s, i, 2, &sec)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      const size_t start = i;
      if (!ParseDigits(s, i, 3, &milli)) return false;
      // Scales the fraction by its number of digits: ".5" becomes 500 and ".05" becomes 50.
      // "12:30:05.5" gives 45005500 ms.
      for (size_t d = i - start; d < 3; ++d) milli *= 10;
    }
  }
  // Text left over after the last part is an error too, so "10:00 x" fails as a whole; *ms is
  // written on success alone.
  if (i != s.size() || h > 23 || m > 59 || sec > 59) return false;
  *ms = ((int64_t(h) * 60 + m) * 60 + sec) * 1000 + milli;
  return true;
}

// ---- conversions of constants

[[noreturn]] void ConvertError(const std::string& text, const char* what) {
  throw EBTRVException("'" + text + "' is not a valid " + what);
}

double RoundHalfEven(double x) {
  return std::nearbyint(x);  // the default rounding mode: to nearest, halves to even
}

// Clamping comes before the cast because converting an out-of-range double to an integer is
// undefined. double(INT64_MAX) rounds up to 2^63, hence the >= test, which catches that value as
// well. 2.5 gives 2, 3.5 gives 4, NaN gives 0.
int64_t SaturatedInt(double x, int64_t lo, int64_t hi) {
  if (std::isnan(x)) return 0;
  const double r = RoundHalfEven(x);
  if (r <= double(lo)) return lo;
  if (r >= double(hi)) return hi;
  return int64_t(r);
}

// ---- text comparison

// Pattern match: "*" any run of characters, "?" one character, anything else itself.
bool Match(std::string_view text, std::string_view pattern) {
  if (pattern == "*") return true;
  size_t i = 0, j = 0;
  // star is the position of the last "*" seen and mark the text position where the part after it
  // was last tried. Remembering a single star is enough, since a later one replaces an earlier one
  // without losing a match.
  size_t star = std::string_view::npos, mark = 0;
  while (i < text.size()) {
    if (j < pattern.size() && pattern[j] == '?') {
      i += CharLen(text, i);
      ++j;
    } else if (j < pattern.size() && pattern[j] == '*') {
      star = j++;
      mark = i;
    } else if (j < pattern.size() && pattern[j] == text[i]) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      // Mismatch after a "*": the star swallows one more character and the rest of the pattern
      // starts over. With text "abcbd" and pattern "a*bd" the first "b" fails at "c", mark moves
      // from 1 to 3, and "bd" then matches at the end. Moving by CharLen keeps the retry on
      // character boundaries.
      j = star + 1;
      mark += CharLen(text, mark);
      i = mark;
    } else {
      return false;
    }
  }
  while (j < pattern.size() && pattern[j] == '*') ++j;
  return j == pattern.size();
}

// -1, 0, 1 as text sorts before, with or after the pattern: character by character, "?" skips
// one character of each side, "*" ends the pattern; a side that runs out first sorts first.
int PartialOrder(std::string_view text, std::string_view pattern) {
  size_t i = 0, j = 0;
  for (;;) {
    // A "*" counts as the end of the pattern but not as a match for the remaining text: "M"
    // against "M*" gives 0, "Meyer" against "M*" gives 1, so "Meyer" is greater than "M*".
    const bool patternDone = j >= pattern.size() || pattern[j] == '*';
    const bool textDone = i >= text.size();
    if (textDone && patternDone) return 0;
    if (textDone) return -1;
    if (patternDone) return 1;
    if (pattern[j] == '?') {
      i += CharLen(text, i);
      ++j;
      continue;
    }
    // Whole characters are compared bytewise as unsigned values, which sorts valid UTF-8 by code
    // point. Both lengths are at least 1, so the loop advances on both sides.
    const size_t a = CharLen(text, i), b = CharLen(pattern, j);
    const int c = text.substr(i, a).compare(pattern.substr(j, b));
    if (c != 0) return c < 0 ? -1 : 1;
    i += a;
    j += b;
  }
}

[[noreturn]] void UndefinedOperator() {
  throw EBTRVException("Undefined operator.");
}

// Turns a three-way result into the answer for one operator; just the sign of c matters. kBitsSet
// has no meaning for an order and ends in the default branch, so "&&" on a text, boolean, float,
// currency or date field raises the error.
bool Ordered(int c, uint8_t op) {
  switch (op) {
    case filter_op::kEqual:
      return c == 0;
    case filter_op::kGreater:
      return c > 0;
    case filter_op::kLess:
      return c < 0;
    case filter_op::kNotEqual:
      return c != 0;
    case filter_op::kGreaterEqual:
      return c >= 0;
    case filter_op::kLessEqual:
      return c <= 0;
    default:
      UndefinedOperator();
  }
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Groups the field types by the way their values are read and compared. A type not listed becomes
// ckNone, for which Compare answers false.
CK KindOf(TFieldType type) {
  switch (type) {
    case TFieldType::ftString:
      return CK::ckText;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
      return CK::ckInteger;
    case TFieldType::ftLargeint:
      return CK::ckLargeInt;
    case TFieldType::ftBoolean:
      return CK::ckBoolean;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
      return CK::ckFloat;
    case TFieldType::ftCurrency:
      return CK::ckCurrency;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
      return CK::ckDateTime;
    default:
      return CK::ckNone;
  }
}

}  // namespace

// ---------------------------------------------------------------- filter_value

namespace filter_value {

// A string constant is trimmed and must then be a complete number in the filter notation;
// otherwise the error quotes the untrimmed text.
double AsDouble(const TdsFilterConstant& c) {
  switch (c.kind) {
    case TdsFilterConstant::Kind::Number:
    case TdsFilterConstant::Kind::DateTime:
      return c.number;
    case TdsFilterConstant::Kind::Boolean:
      return c.boolean ? 1 : 0;
    case TdsFilterConstant::Kind::String: {
      double v = 0;
      if (!filter_format::ParseNumber(Trim(c.text), &v))
        ConvertError(c.text, "floating point value");
      return v;
    }
    default:
      return 0;
  }
}

// A number constant is taken as the date-time value as it stands, while a string goes through the
// date parser and a boolean is refused.
double AsDateTime(const TdsFilterConstant& c) {
  if (c.kind == TdsFilterConstant::Kind::String) {
    double v = 0;
    if (!filter_format::ParseDateTime(c.text, &v)) ConvertError(c.text, "date and time");
    return v;
  }
  if (c.kind == TdsFilterConstant::Kind::Boolean) ConvertError(c.text, "date and time");
  return c.number;
}

// Strings are tried as the words TRUE and FALSE in either case first and as a number second, so
// "0" is false and "2" is true.
bool AsBoolean(const TdsFilterConstant& c) {
  switch (c.kind) {
    case TdsFilterConstant::Kind::Boolean:
      return c.boolean;
    case TdsFilterConstant::Kind::String: {
      const std::string_view t = Trim(c.text);
      if (SameAscii(t, "TRUE")) return true;
      if (SameAscii(t, "FALSE")) return false;
      double v = 0;
      if (!filter_format::ParseNumber(t, &v)) ConvertError(c.text, "boolean value");
      return v != 0;
    }
    default:
      return c.number != 0;
  }
}

// Numbers and dates keep the spelling of the filter text: +5 against a text field compares with
// "+5", not "5". Booleans become "True" or "False", although the token itself is in capitals.
std::string AsText(const TdsFilterConstant& c) {
  if (c.kind == TdsFilterConstant::Kind::Boolean) return c.boolean ? "True" : "False";
  return c.text;
}

int64_t AsInteger(const TdsFilterConstant& c, int64_t lo, int64_t hi) {
  return SaturatedInt(AsDouble(c), lo, hi);
}

}  // namespace filter_value

// ---------------------------------------------------------------- filter_format

namespace filter_format {

// Checks the notation itself and hands from_chars a rewritten copy, because from_chars accepts
// neither a leading "+" nor a decimal separator other than ".". An exponent is refused since i
// stops at the "e", a lone sign or separator fails for want of digits, and a magnitude beyond
// double fails in from_chars. *value changes on success alone.
bool ParseNumber(std::string_view text, double* value) {
  std::string s;
  size_t i = 0, digits = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') s += '-';
    ++i;
  }
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) s += text[i];
  if (i < text.size() && text[i] == kDecimalSeparator) {
    s += '.';
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) s += text[i];
  }
  if (digits == 0 || i != text.size()) return false;
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

bool ParseDateTime(std::string_view text, double* value) {
  const std::string_view s = Trim(text);
  size_t i = 0;
  int day = 0, month = 0, year = 0;
  int64_t dayNumber = 0, ms = 0;
  const size_t blank = s.find(' ');
  const std::string_view datePart = s.substr(0, blank);
  // A colon in the first part means there is no date; the time is then combined with day number 0.
  if (datePart.find(':') != std::string_view::npos) {
    if (!ParseTimeAt(s, 0, &ms)) return false;
    *value = dbconvert::ComposeDateTime(0, ms);
    return true;
  }
  if (!ParseDigits(datePart, i, 2, &day) || i >= datePart.size() || datePart[i++] != '.' ||
      !ParseDigits(datePart, i, 2, &month) || i >= datePart.size() || datePart[i++] != '.')
    return false;
  const size_t yearStart = i;
  if (!ParseDigits(datePart, i, 4, &year) || i != datePart.size()) return false;
  // Two typed digits are a short year: 49 becomes 2049 and 50 becomes 1950. The test counts the
  // digits read instead of looking at the value, so "0049" stays the year 49.
  if (i - yearStart == 2) year += year < 50 ? 2000 : 1900;
  if (!dbconvert::EncodeDayNumber(year, month, day, &dayNumber)) return false;
  if (blank != std::string_view::npos) {
    // Trimming lets several blanks stand between date and time.
    const std::string_view timePart = Trim(s.substr(blank));
    if (!ParseTimeAt(timePart, 0, &ms)) return false;
  }
  *value = dbconvert::ComposeDateTime(dayNumber, ms);
  return true;
}

// Fixed notation without an exponent, with the fewest digits that read back as the same double, so
// that ParseNumber can read the result. The buffer has room for the 309 integer digits of the
// largest double. Infinity and NaN give "0".
std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return "0";
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  for (char& c : s)
    if (c == '.') c = kDecimalSeparator;
  return s.empty() ? "0" : s;
}

// Leaves out the part that is zero: a value at midnight gives the date alone, day 0 with a time
// gives the time alone. A value that cannot be split or decoded gives an empty string.
std::string FormatDateTime(double value) {
  int64_t day = 0, ms = 0;
  int y = 0, m = 0, d = 0;
  if (!dbconvert::SplitDateTime(value, &day, &ms) || !dbconvert::DecodeDayNumber(day, &y, &m, &d))
    return {};
  auto two = [](int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
  // Day and month with their dots fill six characters, so the zeros inserted at position 6 pad the
  // year: "01.02.5" becomes "01.02.0005".
  std::string date = two(d) + "." + two(m) + "." + std::to_string(y);
  while (date.size() < 10) date.insert(6, "0");
  std::string time =
      two(int(ms / 3600000)) + ":" + two(int(ms / 60000 % 60)) + ":" + two(int(ms / 1000 % 60));
  if (ms % 1000 != 0) {
    // Three digits are needed because the parser reads them as a fraction: 45 ms has to be ".045",
    // as ".45" would mean 450 ms.
    const int z = int(ms % 1000);
    time += "." + std::string(1, char('0' + z / 100)) + two(z % 100);
  }
  if (ms == 0) return date;
  if (day == 0) return time;
  return date + " " + time;
}

// Doubles each inner quote, the form NextToken undoes: O'Neil becomes 'O''Neil'.
std::string QuoteString(std::string_view text) {
  std::string s = "'";
  for (char c : text) {
    s += c;
    if (c == '\'') s += '\'';
  }
  return s + "'";
}

}  // namespace filter_format

// ---------------------------------------------------------------- filter_text

namespace filter_text {

// Folds in place without changing the length. In UTF-8 the Latin-1 letters share the lead byte C3,
// so lowering the second byte by 0x20 changes the case: C3 A4 (ä) becomes C3 84 (Ä). ß and ÿ have
// no capital in Latin-1 and stay as they are.
std::string UpperCase(std::string_view utf8) {
  std::string s(utf8);
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'a' && c <= 'z') {
      s[i] = char(c - 32);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      // Latin-1 small letters U+00E0..U+00FE, without the division sign U+00F7.
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) s[i + 1] = char(d - 0x20);
      ++i;
    }
  }
  return s;
}

// Control characters, tab and line feed included, make the answer false; an empty text gives true.
bool IsPlainAscii(std::string_view text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E) return false;
  }
  return true;
}

}  // namespace filter_text

// ---------------------------------------------------------------- TdsFilterParser

TdsFilterParser::TdsFilterParser(std::string_view text) : text_(text) {
  // The filter ends at its first NUL; what follows it is not tokenized.
  const size_t zero = text_.find('\0');
  if (zero != std::string_view::npos) text_ = text_.substr(0, zero);
}

// Skips blanks and control characters, then lets the first character choose the token class. The
// text stored for strings and dates is without its delimiters. At the end of the text the token is
// ttEnd, and further calls return it again.
TdsTokenType TdsFilterParser::NextToken() {
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  tokenText_.clear();
  if (pos_ >= text_.size()) return token_ = Tok::ttEnd;
  const unsigned char c = static_cast<unsigned char>(text_[pos_]);
  const size_t start = pos_;

  if (IsNameStart(c)) {
    while (pos_ < text_.size() && IsNameChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    tokenText_ = text_.substr(start, pos_ - start);
    // Keywords are compared with the complete run of name characters, so "ANDROID" is a field
    // name, while a field called "Not" cannot be addressed in a filter.
    if (SameAscii(tokenText_, "AND") || SameAscii(tokenText_, "OR") || SameAscii(tokenText_, "NOT"))
      return token_ = Tok::ttKeyword;
    if (SameAscii(tokenText_, "TRUE") || SameAscii(tokenText_, "FALSE")) {
      // Brings the word to capitals because Comparison tests for exactly "TRUE".
      tokenText_ = SameAscii(tokenText_, "TRUE") ? "TRUE" : "FALSE";
      return token_ = Tok::ttBoolean;
    }
    return token_ = Tok::ttFieldName;
  }
  if (IsCompareChar(c)) {
    while (pos_ < text_.size() && IsCompareChar(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    const std::string_view run = text_.substr(start, pos_ - start);
    static constexpr std::pair<std::string_view, uint8_t> kCodes[] = {
        {"=", filter_op::kEqual},         {">", filter_op::kGreater},
        {"<", filter_op::kLess},          {"<>", filter_op::kNotEqual},
        {">=", filter_op::kGreaterEqual}, {"<=", filter_op::kLessEqual},
        {"&&", filter_op::kBitsSet}};
    tokenText_ = run;
    // A known operator is replaced by a single character holding its engine code. The run is taken
    // as a whole, so "=>" is not split into two operators and stays as written.
    for (const auto& [text, code] : kCodes)
      if (run == text) tokenText_ = std::string(1, char(code));
    return token_ = Tok::ttCompare;
  }
  if (c == '\'') {
    ++pos_;
    for (;;) {
      const size_t quote = text_.find('\'', pos_);
      if (quote == std::string_view::npos) throw EBTRVException("String not terminated.");
      tokenText_ += text_.substr(pos_, quote - pos_);
      pos_ = quote + 1;
      // Two quotes in a row stand for one quote inside the string: for 'O''Neil' the loop collects
      // "O", then the quote, then "Neil".
      if (pos_ < text_.size() && text_[pos_] == '\'') {
        tokenText_ += '\'';
        ++pos_;
        continue;
      }
      return token_ = Tok::ttString;
    }
  }
  if (c == '"') {
    const size_t quote = text_.find('"', pos_ + 1);
    if (quote == std::string_view::npos) throw EBTRVException("Date not terminated.");
    tokenText_ = text_.substr(pos_ + 1, quote - pos_ - 1);
    pos_ = quote + 1;
    return token_ = Tok::ttDate;
  }
  if (IsNumberChar(c)) {
    // Signs are accepted anywhere in the run, so "1-2" is one token; ParseNumber rejects it later
    // when the comparison is built.
    while (pos_ < text_.size() && (IsNumberChar(static_cast<unsigned char>(text_[pos_])) ||
                                   text_[pos_] == filter_format::kDecimalSeparator))
      ++pos_;
    tokenText_ = text_.substr(start, pos_ - start);
    return token_ = Tok::ttNumber;
  }
  // Takes a whole UTF-8 character so that an error message quoting the token does not cut it in
  // half.
  pos_ += CharLen(text_, pos_);
  tokenText_ = text_.substr(start, pos_ - start);
  if (c == '(') return token_ = Tok::ttOpen;
  if (c == ')') return token_ = Tok::ttClose;
  return token_ = Tok::ttOther;
}

// ---------------------------------------------------------------- parsing

// Recursive descent over the tokens, appending to the owner's postfix list. Nesting is counted so
// that no text can run the stack out.
class TdsDBFilter::Parser {
 public:
  explicit Parser(TdsDBFilter& owner) : owner_(owner), tokens_(owner.filter_) {}

  // Expression stops at the first token it has no use for. In "A=1)" that is the closing
  // parenthesis, which is reported here.
  void Run() {
    Expression();
    if (tokens_.Token() != Tok::ttEnd) Fail("Unexpected token '" + tokens_.TokenText() + "'");
  }

 private:
  [[noreturn]] void Fail(const std::string& text) const {
    throw EBTRVException(owner_.dataset_->Name() + ": " + text);
  }

  void Append(Kind kind) {
    TdsFilterItem item;
    item.kind = kind;
    owner_.items_.push_back(std::move(item));
  }

  // Reads its own first token.
  void Expression() {
    // Each parenthesis and each NOT adds a level, given back at the end of the method, so the
    // limit applies to nesting depth and not to the number of groups in the text.
    if (++depth_ > kMaxNesting) Fail("Filter expression nested too deeply");
    tokens_.NextToken();
    Term();
    while (tokens_.Token() == Tok::ttKeyword) {
      if (!SameAscii(tokens_.TokenText(), "OR"))
        Fail("Unexpected token '" + tokens_.TokenText() + "'");
      tokens_.NextToken();
      Term();
      // Operators are appended after both operands, which yields postfix order. "A=1 OR B=2 AND
      // C=3" becomes A, B, C, And, Or: the AND is finished inside Term before the Or is added.
      Append(Kind::Or);
    }
    --depth_;
  }

  // Expects its first token to be current already and leaves the first token after the term
  // current, as Factor and Comparison do.
  void Term() {
    Factor();
    while (tokens_.Token() == Tok::ttKeyword && SameAscii(tokens_.TokenText(), "AND")) {
      tokens_.NextToken();
      Factor();
      Append(Kind::And);
    }
  }

  void Factor() {
    switch (tokens_.Token()) {
      case Tok::ttKeyword:
        if (!SameAscii(tokens_.TokenText(), "NOT"))
          Fail("NOT operator expected but '" + tokens_.TokenText() + " ' found.");
        // NOT takes a full expression, so it reaches over the ANDs and ORs that follow up to a
        // closing parenthesis or the end. "NOT A=1 AND B=2" becomes A, B, And, Not; "(NOT A=1) AND
        // B=2" limits it to the first comparison.
        Expression();
        Append(Kind::Not);
        return;
      case Tok::ttOpen:
        Expression();
        if (tokens_.Token() != Tok::ttClose)
          Fail(") expected but '" + tokens_.TokenText() + " ' found.");
        // Steps past ")" so that the caller sees the AND, OR or end behind the group.
        tokens_.NextToken();
        return;
      case Tok::ttFieldName:
        Comparison();
        return;
      default:
        Fail("Unexpected token '" + tokens_.TokenText() + "'");
    }
  }

  // Names are resolved while building; the items then refer to the dataset's field objects
  // directly and depend on them staying alive.
  TField* FieldNamed(const std::string& name) const {
    TField* field = owner_.dataset_->FindField(name);
    if (!field) Fail("Field '" + name + "' not found.");
    return field;
  }

  void Comparison() {
    TdsFilterItem item;
    item.left = FieldNamed(tokens_.TokenText());
    if (tokens_.NextToken() != Tok::ttCompare)
      Fail("Compare operator expected but '" + tokens_.TokenText() + "' found.");
    item.op = tokens_.CompareCode();
    TdsFilterConstant& c = item.value;
    switch (tokens_.NextToken()) {
      case Tok::ttFieldName:
        item.right = FieldNamed(tokens_.TokenText());
        break;
      case Tok::ttString:
        c.kind = TdsFilterConstant::Kind::String;
        c.text = tokens_.TokenText();
        break;
      case Tok::ttNumber:
        c.kind = TdsFilterConstant::Kind::Number;
        c.text = tokens_.TokenText();
        if (!filter_format::ParseNumber(c.text, &c.number))
          ConvertError(c.text, "floating point value");
        break;
      case Tok::ttDate:
        c.kind = TdsFilterConstant::Kind::DateTime;
        c.text = tokens_.TokenText();
        if (!filter_format::ParseDateTime(c.text, &c.number)) ConvertError(c.text, "date and time");
        break;
      case Tok::ttBoolean:
        c.kind = TdsFilterConstant::Kind::Boolean;
        c.text = tokens_.TokenText();
        c.boolean = c.text == "TRUE";
        break;
      default:
        Fail("FieldName, string, number, date, time or bool expected but '" + tokens_.TokenText() +
             "' found.");
    }
    // Converting here makes an unsuitable constant, such as 'abc' for an integer field, fail when
    // the filter is built and not at some row.
    Prepare(item);
    owner_.items_.push_back(std::move(item));
    tokens_.NextToken();
  }

  // The constant in the form the comparison reads the left field.
  void Prepare(TdsFilterItem& item) const {
    // The type of the left field alone decides the comparison; a field on the right is later read
    // the same way and needs no constant.
    item.compare = KindOf(item.left->DataType());
    if (item.right) return;
    const TdsFilterConstant& c = item.value;
    switch (item.compare) {
      case CK::ckText:
        item.textValue = filter_value::AsText(c);
        break;
      case CK::ckInteger:
        // The constant is rounded and clamped to 32 bits: "A = 2.5" tests for 2, and "A >
        // 3000000000" tests against 2147483647, which no value of the field exceeds.
        item.intValue = filter_value::AsInteger(c, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
        break;
      case CK::ckLargeInt:
        item.intValue = filter_value::AsInteger(c, std::numeric_limits<int64_t>::min(),
                                                std::numeric_limits<int64_t>::max());
        break;
      case CK::ckBoolean:
        item.boolValue = filter_value::AsBoolean(c);
        break;
      case CK::ckFloat:
        item.floatValue = filter_value::AsDouble(c);
        break;
      case CK::ckCurrency:
        // Currency is compared in whole ten-thousandths, so 12.34 is stored as 123400. Compare
        // scales the field value by the same factor; the two have to stay equal.
        item.intValue =
            SaturatedInt(filter_value::AsDouble(c) * 10000.0, std::numeric_limits<int64_t>::min(),
                         std::numeric_limits<int64_t>::max());
        break;
      case CK::ckDateTime:
        item.floatValue = filter_value::AsDateTime(c);
        break;
      case CK::ckNone:
        break;
    }
  }

  TdsDBFilter& owner_;
  TdsFilterParser tokens_;
  int depth_ = 0;
};

// ---------------------------------------------------------------- TdsDBFilter

void TdsDBFilter::SetFilter(const std::string& text) {
  filter_ = text;
  items_.clear();
}

void TdsDBFilter::SetOptions(TFilterOptions options) {
  if (options == options_) return;
  options_ = options;
  items_.clear();
}

void TdsDBFilter::BuildFilter() {
  items_.clear();
  if (filter_.empty()) return;
  // An exception can leave the first part of the list behind. It is dropped because Evaluate takes
  // a list that is not empty for a finished one and would run the fragment on the next row.
  try {
    Parser(*this).Run();
  } catch (...) {
    items_.clear();
    throw;
  }
}

// Answers whether the current row passes. An empty filter accepts every row, but a filter of
// blanks is not empty and fails in the parser. Comparisons push their result and operators replace
// their operands: for A, B, C, And, Or with false, true, true the stack goes from 0 1 1 to 0 1 to
// 1. There is no short circuit, so each comparison of the list reads its fields.
bool TdsDBFilter::Evaluate() {
  if (filter_.empty()) return true;
  if (items_.empty()) BuildFilter();
  stack_.clear();
  auto pop = [this] {
    if (stack_.empty()) return false;
    const bool v = stack_.back() != 0;
    stack_.pop_back();
    return v;
  };
  for (const TdsFilterItem& item : items_) {
    switch (item.kind) {
      case Kind::Compare:
        stack_.push_back(Compare(item));
        break;
      case Kind::And: {
        // The right operand lies on top and is popped first. Both pops happen before the &&, which
        // could otherwise skip the second one and leave its value on the stack.
        const bool b = pop(), a = pop();
        stack_.push_back(a && b);
        break;
      }
      case Kind::Or: {
        const bool b = pop(), a = pop();
        stack_.push_back(a || b);
        break;
      }
      case Kind::Not:
        stack_.push_back(!pop());
        break;
    }
  }
  return !stack_.empty() && stack_.back() != 0;
}

// The right side is the pattern, even when it comes from a field, so a "*" or "?" in that field's
// value acts as a wildcard. With foNoPartialCompare both are ordinary characters and the whole
// strings are compared bytewise.
bool TdsDBFilter::CompareText(const TdsFilterItem& item) const {
  std::string left = item.left->AsString();
  std::string right = item.right ? item.right->AsString() : item.textValue;
  if (options_.Contains(TFilterOption::foCaseInsensitive)) {
    // Both sides have to be folded, as Match and PartialOrder distinguish case.
    left = filter_text::UpperCase(left);
    right = filter_text::UpperCase(right);
  }
  if (options_.Contains(TFilterOption::foNoPartialCompare)) {
    const int c = left.compare(right);
    return Ordered(c < 0 ? -1 : c > 0 ? 1 : 0, item.op);
  }
  // Equality needs the pattern to cover the whole text, so "Meyer" equals "Me*"; the ordering
  // operators look just at the part in front of the first "*".
  switch (item.op) {
    case filter_op::kEqual:
      return Match(left, right);
    case filter_op::kNotEqual:
      return !Match(left, right);
    default:
      return Ordered(PartialOrder(left, right), item.op);
  }
}

bool TdsDBFilter::Compare(const TdsFilterItem& item) const {
  switch (item.compare) {
    case CK::ckText:
      return CompareText(item);
    case CK::ckInteger:
    case CK::ckLargeInt: {
      const bool wide = item.compare == CK::ckLargeInt;
      const int64_t l = wide ? item.left->AsLargeInt() : item.left->AsInteger();
      const int64_t r = !item.right ? item.intValue
                        : wide      ? item.right->AsLargeInt()
                                    : item.right->AsInteger();
      // True when the bits set on the right are all set on the left: 6 && 2 holds, 6 && 1 does
      // not, and 0 on the right holds for every value.
      if (item.op == filter_op::kBitsSet) return (l & r) == r;
      return Ordered(Sign(l, r), item.op);
    }
    case CK::ckBoolean: {
      const bool l = item.left->AsBoolean();
      const bool r = item.right ? item.right->AsBoolean() : item.boolValue;
      // False sorts before true.
      return Ordered(Sign(int(l), int(r)), item.op);
    }
    case CK::ckFloat: {
      const double l = item.left->AsFloat();
      const double r = item.right ? item.right->AsFloat() : item.floatValue;
      return Ordered(Sign(l, r), item.op);
    }
    case CK::ckCurrency: {
      // Rounding to whole units first keeps binary fractions out of the comparison: 0.1 + 0.2 and
      // 0.3 both become 3000 and are equal.
      auto units = [](double v) {
        return SaturatedInt(v * 10000.0, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max());
      };
      const int64_t l = units(item.left->AsCurrency());
      const int64_t r = item.right ? units(item.right->AsCurrency()) : item.intValue;
      return Ordered(Sign(l, r), item.op);
    }
    case CK::ckDateTime: {
      // An empty value is recognized by l == 0. "<" and "<=" then give false although 0 sorts
      // before a later date, while "<>" against such a date still gives true.
      const double l = item.left->AsDateTime();
      const double r = item.right ? item.right->AsDateTime() : item.floatValue;
      const bool result = Ordered(Sign(l, r), item.op);
      // An empty date or time is never before anything.
      if (l == 0 && (item.op == filter_op::kLess || item.op == filter_op::kLessEqual)) return false;
      return result;
    }
    case CK::ckNone:
      // Holds for "<>" as well, so a row passes on such a field just through a NOT or another
      // branch of an OR.
      return false;
  }
  return false;
}
