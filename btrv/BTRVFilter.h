// Filter texts on the client side of a table.
//
// TdsFilterParser is the tokenizer of filter texts; the client filter and the extended filter
// (BTRVExtFilter.h) share it. TdsDBFilter turns a dataset's Filter text into a postfix list once
// and evaluates that list against the record the dataset's fields read at the moment (the table
// puts the record under test there, in its filter state).
//
// The language: expression = term {OR term}; term = factor {AND factor}; factor = NOT expression
// | "(" expression ")" | field operator (field | 'string' | number | "date" | TRUE | FALSE).
// Operators = > < <> >= <= and && (every bit of the right value set in the left one). NOT takes
// everything up to the end of its parentheses or of the text, so it binds weaker than AND and OR.
// The whole text is one expression; a token left after it is an error. In a string constant two
// single quotes stand for one. Numbers and dates are written as the program's German profile has
// them (decimal comma; "dd.mm.yyyy", "hh:mm:ss" or both).
//
// Strings compare as the program's text: with foCaseInsensitive both sides in upper case; with
// foNoPartialCompare byte by byte; otherwise = and <> match patterns ("*" any run, "?" one
// character) and the orderings compare character by character from the start, "?" skipping one
// character of each side and "*" ending the right side, a shorter text sorting before every
// longer one that begins with it (so the empty text sorts first). Characters compare by their
// code, the same order the record engine gives the data code page for the 7-bit characters.
//
// Filter texts are outside input: the tokenizer never reads beyond its text, nesting is bounded
// (kMaxNesting), and every fault raises EBTRVException, the parse errors with the dataset's Name
// in front. The list holds the dataset's field objects: its owner sets the text again whenever
// the fields change (a table does at every open). One filter belongs to one dataset and thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DB.h"

// ---- Tokens

enum class TdsTokenType : uint8_t {
  ttEnd,
  ttKeyword,    // AND, OR, NOT (any case); the text as written
  ttBoolean,    // TRUE, FALSE (any case); the text "TRUE" or "FALSE"
  ttFieldName,  // $ . A-Z _ a-z, then also + - 0-9
  ttCompare,    // a run of & < = >; the known ones as a one-character code (filter_op)
  ttString,     // '...'
  ttDate,       // "..."
  ttNumber,     // + - 0-9, then also the decimal separator
  ttOpen,
  ttClose,
  ttOther,  // any other character, one at a time
};

// Comparison codes, as the record engine's extended operations number them.
namespace filter_op {
inline constexpr uint8_t kEqual = 1;
inline constexpr uint8_t kGreater = 2;
inline constexpr uint8_t kLess = 3;
inline constexpr uint8_t kNotEqual = 4;
inline constexpr uint8_t kGreaterEqual = 5;
inline constexpr uint8_t kLessEqual = 6;
inline constexpr uint8_t kBitsSet = 10;
}  // namespace filter_op

// The tokenizer. The text ends at its end or at its first zero character. Blanks and control
// characters before a token are skipped. An unterminated string or date raises "String not
// terminated." or "Date not terminated.".
class TdsFilterParser {
 public:
  explicit TdsFilterParser(std::string_view text = {});

  // Reads the next token and answers its type.
  TdsTokenType NextToken();
  TdsTokenType Token() const { return token_; }
  const std::string& TokenText() const { return tokenText_; }
  // The comparison code of a ttCompare token: the first character of its text.
  uint8_t CompareCode() const { return tokenText_.empty() ? 0 : uint8_t(tokenText_[0]); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  TdsTokenType token_ = TdsTokenType::ttEnd;
  std::string tokenText_;
};

// ---- Numbers and dates in the program's German profile

namespace filter_format {
inline constexpr char kDecimalSeparator = ',';
// "[+|-]digits[,digits]"; false for anything else.
bool ParseNumber(std::string_view text, double* value);
// "d.m.yyyy" (a two-digit year is 19yy from 50 on, else 20yy), "h:m[:s[.zzz]]" or the date, a
// blank and the time; as days since 30.12.1899 with the time as the fraction.
bool ParseDateTime(std::string_view text, double* value);
// The shortest text that reads back as the same number, without exponent.
std::string FormatNumber(double value);
// "dd.mm.yyyy", with " hh:mm:ss" (".zzz" when the milliseconds are not 0) when the time is not
// midnight; the time alone on day 0 (30.12.1899). Empty for a value outside the years 1 to 9999.
std::string FormatDateTime(double value);
// The text in the filter language's single quotes, a quote doubled.
std::string QuoteString(std::string_view text);
}  // namespace filter_format

// ---- The client filter

// A constant as the text gives it.
struct TdsFilterConstant {
  enum class Kind : uint8_t { None, String, Number, DateTime, Boolean };
  Kind kind = Kind::None;
  std::string text;   // the string; for numbers and dates the token as written
  double number = 0;  // a number, or a date-time in days since 30.12.1899
  bool boolean = false;
};

// How a comparison reads both sides, chosen by the dataset type of its left field.
enum class TdsCompareKind : uint8_t {
  ckText,      // ftString
  ckInteger,   // ftSmallint, ftInteger, ftWord, ftAutoInc: signed 32 bits
  ckLargeInt,  // ftLargeint: signed 64 bits
  ckBoolean,   // false before true
  ckFloat,     // ftFloat, ftBCD
  ckCurrency,  // value x 10,000 as an integer
  ckDateTime,  // days; "<" and "<=" are false for an empty (0) left value
  ckNone,      // blobs and memos: the comparison is false
};

struct TdsFilterItem {
  enum class Kind : uint8_t { Compare, And, Or, Not };
  Kind kind = Kind::Compare;
  // A comparison: left field, code (filter_op, or whatever character the text had), and either
  // a right field or a constant.
  TField* left = nullptr;
  uint8_t op = 0;
  TField* right = nullptr;
  TdsFilterConstant value;
  // The constant converted for the comparison kind, once at parsing.
  TdsCompareKind compare = TdsCompareKind::ckNone;
  int64_t intValue = 0;   // ckInteger, ckLargeInt, ckCurrency (x 10,000)
  double floatValue = 0;  // ckFloat, ckDateTime
  bool boolValue = false;
  std::string textValue;  // ckText: the text compared (not folded)
};

class TdsDBFilter {
 public:
  // Depth of parentheses and NOTs a text may nest.
  static constexpr int kMaxNesting = 128;

  explicit TdsDBFilter(TDataSet* dataset) : dataset_(dataset) {}

  const std::string& Filter() const { return filter_; }
  // Stores the text and empties the list; the next evaluation parses again.
  void SetFilter(const std::string& text);
  TFilterOptions Options() const { return options_; }
  // A change empties the list (the options shape the parsed constants).
  void SetOptions(TFilterOptions options);

  // Empties the list; the text stays.
  void ClearFilter() { items_.clear(); }
  bool IsEmpty() const { return items_.empty(); }
  // Empties the list and, for a text that is not empty, parses it (raising its errors).
  void BuildFilter();
  // True for an empty text; otherwise builds the list when it is empty and evaluates it.
  bool Evaluate();

  const std::vector<TdsFilterItem>& Items() const { return items_; }
  TDataSet* DataSet() const { return dataset_; }

 private:
  class Parser;

  bool Compare(const TdsFilterItem& item) const;
  bool CompareText(const TdsFilterItem& item) const;

  TDataSet* dataset_;
  std::string filter_;
  TFilterOptions options_;
  std::vector<TdsFilterItem> items_;
  std::vector<uint8_t> stack_;
};

// A constant read as another kind, as both filters convert them: texts are parsed in the German
// profile; a text that is no such value raises "'<text>' is not a valid floating point value" (or
// "date and time", "boolean value"). Integers round halves to even and saturate to [lo, hi].
namespace filter_value {
double AsDouble(const TdsFilterConstant& c);
double AsDateTime(const TdsFilterConstant& c);
bool AsBoolean(const TdsFilterConstant& c);
std::string AsText(const TdsFilterConstant& c);
int64_t AsInteger(const TdsFilterConstant& c, int64_t lo, int64_t hi);
}  // namespace filter_value

// Text helpers the extended filter shares with the client filter.
namespace filter_text {
// Upper case as the client filter folds: ASCII letters and the Latin-1 letters of UTF-8.
std::string UpperCase(std::string_view utf8);
// True when every character is printable 7-bit ASCII: on such texts the client's order and the
// engine's order of the data code page agree.
bool IsPlainAscii(std::string_view text);
}  // namespace filter_text
