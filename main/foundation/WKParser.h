// TMathParser evaluates one arithmetic formula given as text: numbers with "." as the decimal
// point, + - * / : ^ MOD, parentheses, unary minus, the functions ABS ATAN TAN COS EXP LN ROUND
// RUNDE SIN SQRT SQR TRUNC and variables that OnGetVar supplies. It is a table-driven
// shift-reduce parser over a stack of at most 50 entries.
//
// After Parse: ParseFailed tells whether it failed; ParseValue is the value (0 on failure);
// Position is the 1-based place in ParseString where scanning stopped, after an error the faulty
// place. A syntax error reports a code (ParseError, raised once through OnParseError):
// 1 stack overflow, 3 operand expected, 4 end or + - expected, 5 "(" expected after a function,
// 6 + - ")" expected, 7 bad number. A calculation error (division by zero, a function argument
// out of range, an overflow) or the marker "!" fails without a code.
//
// The formula is outside input: any text is parsed without crash, and the result does not depend
// on the process's C locale.
#pragma once

#include <QString>
#include <functional>

class TMathParser {
 public:
  // Asked for each identifier that is neither a function nor MOD, once per occurrence in text
  // order; `found` comes in false.
  using GetVarEvent = std::function<void(TMathParser& sender, const QString& varName,
                                         long double& value, bool& found)>;
  using ParseErrorEvent = std::function<void(TMathParser& sender, int parseError)>;

  const QString& ParseString() const { return parseString_; }
  void SetParseString(const QString& text) { parseString_ = text; }

  GetVarEvent OnGetVar;
  ParseErrorEvent OnParseError;

  void Parse();

  long double ParseValue() const { return parseValue_; }
  bool ParseFailed() const { return parseFailed_; }
  int Position() const { return position_; }
  // The code of the last parse, 0 when there was none.
  int ParseError() const { return errorCode_; }

  // Set: a power of a base that is not greater than 0 fails as a calculation error (the rule of
  // the measurement lines). Not set (the default): a negative base takes a whole exponent.
  bool PositiveBase() const { return positiveBase_; }
  void SetPositiveBase(bool value) { positiveBase_ = value; }

 private:
  // kAny is never scanned: it stands for every token in the action table.
  enum class TokenKind {
    kNumber,
    kFunction,
    kPlus,
    kMinus,
    kTimes,
    kDivide,
    kPower,
    kMod,
    kOpen,
    kClose,
    kEnd,
    kMarker,
    kBad,
    kAny,
  };
  struct Token {
    TokenKind kind = TokenKind::kEnd;
    long double value = 0;
    QString function;
    int length = 0;
  };
  struct Entry {
    int state;
    long double value;
    QString function;
  };

  void ReadToken();
  void ReadNumber();
  void ReadIdentifier();
  bool Push(int state, long double value, const QString& function);
  void Reduce(int production);
  long double Calculate(int production, const Entry* right);
  long double ApplyFunction(const QString& name, long double x);
  void CalculationError() { calculationError_ = true; }

  QString parseString_;
  long double parseValue_ = 0;
  bool parseFailed_ = false;
  int position_ = 1;  // 1-based; the next character to scan
  int errorCode_ = 0;
  bool calculationError_ = false;
  bool positiveBase_ = false;
  Token token_;
  Entry stack_[50] = {};
  int depth_ = 0;
};
