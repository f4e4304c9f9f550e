/*
 * Evaluates a formula while parsing it, without building a tree. Parse keeps one token of
 * lookahead in token_ and a stack of states with values; the state on top and the token select a
 * rule that shifts the token or lets Reduce replace finished operands by their result. ReadToken
 * and its two helpers advance position_ and fill token_, so a token must be pushed before the next
 * is read. Syntax errors set errorCode_ and end the loop, while calculation errors only set a flag
 * and parsing goes on with 0.
 */
#include "WKParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "CommercialRound.h"

namespace {

// Must equal the length of stack_ in the class, since Push checks against this number alone. The
// bottom entry takes one place, so the 50th "(" in a row fails with code 1.
constexpr int kStackSize = 50;
constexpr long double kPi = 3.141592653589793238462643383279502884L;
// ln of the largest extended value: beyond it a power or EXP overflows.
constexpr long double kMaxLn = 11356.0L;

// The grammar's levels from loosest to tightest: kE sums, kT products, kF powers and MOD, kG an
// operand with or without a minus, kH and kI a number, a parenthesis or a function call.
enum LeftSide { kE, kT, kF, kG, kH, kI };

// ASCII digits only, because ReadNumber later narrows each character it takes to a char.
bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}
// The comma counts here so that "1,5" is read as one number and reported with code 7 at the comma.
bool IsSeparator(QChar c) {
  return c == u'.' || c == u',';
}
bool IsAsciiLetter(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Expects the name in upper case. A name added here also needs a branch in ApplyFunction,
// otherwise its call ends as a calculation error.
bool IsFunctionName(const QString& upper) {
  static const char* const kNames[] = {"ABS",   "ATAN",  "TAN", "COS",  "EXP", "LN",
                                       "ROUND", "RUNDE", "SIN", "SQRT", "SQR", "TRUNC"};
  for (const char* name : kNames) {
    if (upper == QLatin1String(name)) return true;
  }
  return false;
}

// Nearest integer, halves to the even neighbour, whatever the floating-point environment.
long double RoundHalfEven(long double x) {
  // Floor rather than truncation keeps the fraction between 0 and 1 for negative values too: -2.5
  // gives floor -3 and fraction 0.5, and as -3 is odd the result is -2.
  const long double floor = std::floor(x);
  const long double fraction = x - floor;
  if (fraction > 0.5L) return floor + 1;
  if (fraction < 0.5L) return floor;
  return std::fmod(floor, 2.0L) == 0 ? floor : floor + 1;
}

// The extended result as its 15 significant digits show it: 75:.3 lies just below 250 and would
// be cut to 249, so TRUNC, ROUND and MOD take the decimal the user reads, as RUNDE does.
long double AsShown(long double x) {
  return AtFifteenDigits(static_cast<double>(x));
}

// The number of stack entries a production replaces: 3 for "a + b" or "( a )", 2 for "- a", 4 for
// "name ( a )". Reduce pops by this count, so it has to agree with the indexes Calculate uses.
int RightSideLength(int production) {
  switch (production) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 14:
    case 100:
      return 3;
    case 9:
      return 2;
    case 16:
      return 4;
    default:
      return 1;
  }
}

// The tests run in ascending order, so 100 (MOD) has to be named beside the powers; otherwise it
// would fall through to kI, where 14, 15 and 16 belong.
LeftSide LeftSideOf(int production) {
  if (production <= 3) return kE;
  if (production <= 6) return kT;
  if (production <= 8 || production == 100) return kF;
  if (production <= 10) return kG;
  if (production == 12) return kH;
  return kI;
}

// The state to push for a left side over `under`; -1 where the table has no entry.
int Goto(LeftSide left, int under) {
  switch (left) {
    case kE:
      return under == 0 ? 1 : under == 9 ? 19 : under == 20 ? 28 : -1;
    case kT:
      if (under == 0 || under == 9 || under == 20) return 2;
      return under == 12 ? 21 : under == 13 ? 22 : -1;
    case kF:
      switch (under) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 20:
          return 3;
        case 14:
          return 23;
        case 15:
          return 24;
        case 16:
          return 25;
        case 40:
          return 80;
        default:
          return -1;
      }
    case kG:
    case kH:
      switch (under) {
        case 0:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
        case 40:
          return left == kG ? 4 : 6;
        // After a unary minus only kH or kI can follow, so the minus takes a single operand and
        // binds tighter than a power: -2^2 is (-2)^2 = 4.
        case 5:
          return left == kH ? 17 : -1;
        default:
          return -1;
      }
    case kI:
      switch (under) {
        case 0:
        case 5:
        case 9:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 20:
        case 40:
          return 8;
        default:
          return -1;
      }
  }
  return -1;
}

}  // namespace

// Usable repeatedly on one object, as the state of the last run is reset first. OnGetVar is called
// in the middle of the loop, so a handler must not call Parse on the same object: both runs would
// share stack, token and position.
void TMathParser::Parse() {
  parseValue_ = 0;
  parseFailed_ = false;
  position_ = 1;
  errorCode_ = 0;
  calculationError_ = false;
  depth_ = 0;
  // The bottom entry with state 0 is never popped, which keeps stack_[depth_ - 1] valid
  // throughout. The error code is cleared before the first token is read because that read can
  // already set it.
  Push(0, 0, QString());
  ReadToken();

  // The action table: in the state on top, the first rule whose token matches the current one
  // (kAny matches every token). The target is the state to shift, the production to reduce or the
  // error code.
  enum Step { kShift, kReduce, kError, kAccept, kStop };
  // Each rule list has to end with a kAny rule; the search further down has no other bound.
  struct Rule {
    TokenKind token;
    Step step;
    int target;
  };
  using K = TokenKind;
  // The marker stops the parse only where an operand may begin. "!" alone fails without a code,
  // but "2!" reaches state 1 and gives code 4.
  static constexpr Rule kOperand[] = {{K::kNumber, kShift, 10}, {K::kFunction, kShift, 11},
                                      {K::kMinus, kShift, 5},   {K::kOpen, kShift, 9},
                                      {K::kMarker, kStop, 0},   {K::kAny, kError, 3}};
  // Takes no second minus, so "--2" ends with code 3.
  static constexpr Rule kNegated[] = {{K::kNumber, kShift, 10},
                                      {K::kFunction, kShift, 11},
                                      {K::kOpen, kShift, 9},
                                      {K::kAny, kError, 3}};
  static constexpr Rule kState1[] = {
      {K::kEnd, kAccept, 0}, {K::kPlus, kShift, 12}, {K::kMinus, kShift, 13}, {K::kAny, kError, 4}};
  // A product is complete only when neither times nor divide follows. States 21 and 22 apply the
  // same test to the right side of a plus or minus, so 2+3*4 multiplies first and gives 14.
  static constexpr Rule kState2[] = {
      {K::kTimes, kShift, 14}, {K::kDivide, kShift, 15}, {K::kAny, kReduce, 3}};
  static constexpr Rule kState21[] = {
      {K::kTimes, kShift, 14}, {K::kDivide, kShift, 15}, {K::kAny, kReduce, 1}};
  static constexpr Rule kState22[] = {
      {K::kTimes, kShift, 14}, {K::kDivide, kShift, 15}, {K::kAny, kReduce, 2}};
  // MOD is folded as soon as its right operand is complete (state 80), so a chain runs from the
  // left: 17 MOD 10 MOD 4 is 7 MOD 4 = 3.
  static constexpr Rule kState3[] = {{K::kMod, kShift, 40}, {K::kAny, kReduce, 6}};
  // Another power sign is shifted before the pending power is reduced, so powers group from the
  // right: 2^3^2 is 2^9 = 512.
  static constexpr Rule kState4[] = {{K::kPower, kShift, 16}, {K::kAny, kReduce, 8}};
  static constexpr Rule kState11[] = {{K::kOpen, kShift, 20}, {K::kAny, kError, 5}};
  static constexpr Rule kState19[] = {{K::kPlus, kShift, 12},
                                      {K::kMinus, kShift, 13},
                                      {K::kClose, kShift, 27},
                                      {K::kAny, kError, 6}};
  // Differs from state 19 only in where ")" leads: 29 reduces a function call of four entries, 27
  // a plain parenthesis of three.
  static constexpr Rule kState28[] = {{K::kPlus, kShift, 12},
                                      {K::kMinus, kShift, 13},
                                      {K::kClose, kShift, 29},
                                      {K::kAny, kError, 6}};

  bool done = false;
  // The error code is tested before the token is used: after a bad number token_ still has its
  // default kind kEnd and would otherwise pass for the end of the formula.
  while (!done && errorCode_ == 0) {
    const int state = stack_[depth_ - 1].state;
    // A one-rule list for states that reduce whatever the token is; the switch fills in the
    // production.
    Rule reduceOnly = {K::kAny, kReduce, 0};
    const Rule* rule = &reduceOnly;
    switch (state) {
      case 0:
      case 9:
      case 12:
      case 13:
      case 14:
      case 15:
      case 16:
      case 20:
      case 40:
        rule = kOperand;
        break;
      case 1:
        rule = kState1;
        break;
      case 2:
        rule = kState2;
        break;
      case 3:
        rule = kState3;
        break;
      case 4:
        rule = kState4;
        break;
      case 5:
        rule = kNegated;
        break;
      case 6:
        reduceOnly.target = 10;
        break;
      case 8:
        reduceOnly.target = 12;
        break;
      case 10:
        reduceOnly.target = 15;
        break;
      case 11:
        rule = kState11;
        break;
      case 17:
        reduceOnly.target = 9;
        break;
      case 19:
        rule = kState19;
        break;
      case 21:
        rule = kState21;
        break;
      case 22:
        rule = kState22;
        break;
      case 23:
        reduceOnly.target = 4;
        break;
      case 24:
        reduceOnly.target = 5;
        break;
      case 25:
        reduceOnly.target = 7;
        break;
      case 27:
        reduceOnly.target = 14;
        break;
      case 28:
        rule = kState28;
        break;
      case 29:
        reduceOnly.target = 16;
        break;
      case 80:
        reduceOnly.target = 100;
        break;
      default:
        reduceOnly = {K::kAny, kError, 3};  // no such state: the table is closed
    }
    while (rule->token != K::kAny && rule->token != token_.kind) ++rule;
    const Step step = rule->step;
    const int target = rule->target;

    switch (step) {
      case kShift:
        // Reading overwrites token_, so it comes after the push. A reduction reads nothing, and
        // the same token is then judged again in the new state.
        if (Push(target, token_.value, token_.function)) ReadToken();
        break;
      case kReduce:
        Reduce(target);
        break;
      case kError:
        errorCode_ = target;
        // Steps back to the start of the refused token: in "2 3" scanning stands at 4, the token
        // is 1 long, and 3 is reported. End and unreadable tokens have length 0 and leave the
        // position alone.
        position_ -= token_.length;
        break;
      case kAccept:
        done = true;
        break;
      case kStop:
        calculationError_ = true;
        done = true;
        break;
    }
  }

  // Called before parseFailed_ is set, so a handler sees the code and the position, but
  // ParseFailed is still false. Since calculation errors do not end the loop, "1/0+" arrives here
  // with code 3.
  if (errorCode_ != 0 && OnParseError) OnParseError(*this, errorCode_);
  if (errorCode_ != 0 || calculationError_) {
    parseFailed_ = true;
    parseValue_ = 0;
  } else {
    parseValue_ = stack_[depth_ - 1].value;
  }
}

bool TMathParser::Push(int state, long double value, const QString& function) {
  if (depth_ == kStackSize) {
    errorCode_ = 1;
    return false;
  }
  stack_[depth_++] = Entry{state, value, function};
  return true;
}

// Calculates before lowering depth_, because the operands are read in place on the stack. The
// final Push cannot overflow, as at least one entry has been removed.
void TMathParser::Reduce(int production) {
  const int length = RightSideLength(production);
  long double value = Calculate(production, &stack_[depth_ - length]);
  // Also catches a variable whose supplied value is infinite or not a number, since every number
  // token passes through production 15. The 0 keeps such a value out of later steps.
  if (!std::isfinite(value)) {
    CalculationError();
    value = 0;
  }
  depth_ -= length;
  const int state = Goto(LeftSideOf(production), stack_[depth_ - 1].state);
  if (state < 0) {
    errorCode_ = 3;  // unreachable with a consistent table; fail rather than run off it
    return;
  }
  Push(state, value, QString());
}

// `right` points at the leftmost entry of the production, so in "a + b" the operands are right[0]
// and right[2]. Leaving the switch with break means a calculation error with value 0.
long double TMathParser::Calculate(int production, const Entry* right) {
  switch (production) {
    case 1:
      return right[0].value + right[2].value;
    case 2:
      return right[0].value - right[2].value;
    case 4:
      return right[0].value * right[2].value;
    case 5:
      if (right[2].value == 0) break;
      return right[0].value / right[2].value;
    case 7: {
      const long double base = right[0].value;
      const long double exponent = right[2].value;
      if (positiveBase_ && base <= 0) break;
      // Zero is settled before the logarithm below is taken: 0^2 is 0, while 0^0 and 0^-1 fail.
      if (base == 0) {
        if (exponent > 0) return 0;
        break;
      }
      const bool integral = exponent == std::trunc(exponent);
      if (base < 0 && !integral) break;
      // Estimates the logarithm of the result before computing it. 10^5000 gives about 11513 and
      // fails, 10^4900 about 11283 and passes; because of the absolute value, 10^-5000 fails as
      // well instead of becoming 0.
      if (std::fabs(exponent * std::log(std::fabs(base))) > kMaxLn) break;
      return std::pow(base, exponent);
    }
    case 9:
      return -right[1].value;
    case 14:
      return right[1].value;
    case 16:
      return ApplyFunction(right[0].function, right[2].value);
    case 100: {
      if (right[2].value == 0) break;
      // Both sides are rounded to whole numbers first: 7.5 MOD 5 is 8 MOD 5 = 3. A divisor such as
      // 0.4 becomes 0 and fails in the check below, which also has to precede the integer casts,
      // as they are undefined out of range.
      const long double left = RoundHalfEven(AsShown(right[0].value));
      const long double divisor = RoundHalfEven(AsShown(right[2].value));
      constexpr long double kMin = INT32_MIN;
      constexpr long double kMax = INT32_MAX;
      if (divisor == 0 || !(left >= kMin && left <= kMax) ||
          !(divisor >= kMin && divisor <= kMax)) {
        break;
      }
      // 64-bit, so that INT32_MIN MOD -1 cannot trap.
      return static_cast<long double>(static_cast<int64_t>(left) % static_cast<int64_t>(divisor));
    }
    default:
      return right[0].value;  // the single-operand productions and the number itself
  }
  CalculationError();
  return 0;
}

// Compares names in upper case, as ReadIdentifier stores them. Each failing branch uses the comma
// operator to set the error flag and return 0 in one statement.
long double TMathParser::ApplyFunction(const QString& name, long double x) {
  const long double magnitude = std::fabs(x);
  if (name == u"ABS") return magnitude;
  // Returns radians, whereas COS, SIN and TAN take degrees: ATAN(1) is about 0.785, TAN(45) about
  // 1.
  if (name == u"ATAN") return std::atan(x);
  if (name == u"COS" || name == u"SIN" || name == u"TAN") {
    if (magnitude > 9e18L) return CalculationError(), 0;
    // Whole turns are dropped exactly before the degrees become radians.
    const long double radians = std::fmod(x, 360.0L) * kPi / 180;
    if (name == u"COS") return std::cos(radians);
    if (name == u"SIN") return std::sin(radians);
    return std::tan(radians);
  }
  if (name == u"EXP") {
    // The absolute value also refuses large negative arguments, so EXP(-12000) fails instead of
    // becoming 0.
    if (magnitude > kMaxLn) return CalculationError(), 0;
    return std::exp(x);
  }
  if (name == u"LN") {
    if (x <= 0) return CalculationError(), 0;
    return std::log(x);
  }
  if (name == u"ROUND" || name == u"RUNDE" || name == u"TRUNC") {
    if (magnitude > 1e9L) return CalculationError(), 0;
    if (name == u"ROUND") return RoundHalfEven(AsShown(x));
    if (name == u"RUNDE") return RoundCommercial(static_cast<double>(x), 2);
    return std::trunc(AsShown(x));
  }
  if (name == u"SQRT") {
    if (x < 0) return CalculationError(), 0;
    return std::sqrt(x);
  }
  if (name == u"SQR") {
    // The square of the limit, 1e4932, still fits the extended range.
    if (magnitude > 1e2466L) return CalculationError(), 0;
    return x * x;
  }
  return CalculationError(), 0;
}

// Skips blanks only; a tab becomes a kBad token.
void TMathParser::ReadToken() {
  const int length = static_cast<int>(parseString_.size());
  while (position_ <= length && parseString_[position_ - 1] == u' ') ++position_;
  // Clears value, function and length, which the branches below set only where needed. The length
  // 0 matters for kMarker and kBad, which leave position_ on their character.
  token_ = Token{};
  if (position_ > length) {
    token_.kind = TokenKind::kEnd;
    return;
  }
  const QChar c = parseString_[position_ - 1];
  if (IsDigit(c) || IsSeparator(c)) return ReadNumber();
  if (IsAsciiLetter(c)) return ReadIdentifier();
  switch (c.unicode()) {
    case u'!':
      token_.kind = TokenKind::kMarker;
      return;
    case u'+':
      token_.kind = TokenKind::kPlus;
      break;
    case u'-':
      token_.kind = TokenKind::kMinus;
      break;
    case u'*':
      token_.kind = TokenKind::kTimes;
      break;
    case u'/':
    case u':':
      token_.kind = TokenKind::kDivide;
      break;
    case u'^':
      token_.kind = TokenKind::kPower;
      break;
    case u'(':
      token_.kind = TokenKind::kOpen;
      break;
    case u')':
      token_.kind = TokenKind::kClose;
      break;
    default:
      token_.kind = TokenKind::kBad;
      return;
  }
  token_.length = 1;
  ++position_;
}

// Works in three steps: collect every character that could belong to the number, check the form by
// hand to find the exact faulty place, then convert.
void TMathParser::ReadNumber() {
  const QString& s = parseString_;
  const int length = static_cast<int>(s.size());
  const int start = position_ - 1;
  const bool leadingSeparator = IsSeparator(s[start]);
  int end = start;
  int separators = 0;
  while (end < length && (IsDigit(s[end]) || IsSeparator(s[end]))) {
    if (IsSeparator(s[end])) {
      // After a leading separator a second one ends the token, so ".5.3" is two numbers and gives
      // code 4. "1.2.3" is taken whole and fails below with code 7.
      if (leadingSeparator && separators == 1) break;
      ++separators;
    }
    ++end;
  }
  if (end - start == 1 && leadingSeparator) {  // a separator without digits is no number
    token_.kind = TokenKind::kBad;
    return;
  }
  if (end < length && (s[end] == u'E' || s[end] == u'e')) {
    ++end;
    if (end < length && (s[end] == u'+' || s[end] == u'-')) ++end;
    // At most four exponent digits are taken; in "1E12345" the 5 starts a new token and leads to
    // code 4.
    for (int digits = 0; digits < 4 && end < length && IsDigit(s[end]); ++digits) ++end;
  }

  // Every character taken is ASCII. The conversion accepts "." only, digits before it (a leading
  // separator gets a "0"), and an exponent with at least one digit.
  const int prefix = leadingSeparator ? 1 : 0;
  std::string text = leadingSeparator ? "0" : "";
  for (int i = start; i < end; ++i) text += static_cast<char>(s[i].unicode());
  size_t i = 0;
  const auto skipDigits = [&] {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  };
  skipDigits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    skipDigits();
  }
  bool converts = true;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t firstDigit = i;
    skipDigits();
    converts = i > firstDigit;
  }
  if (!converts || i < text.size()) {
    errorCode_ = 7;
    // Maps the index in `text` back to a 1-based place, less the added "0". "1.2.3" stops at index
    // 3 and reports 4, the second point.
    position_ = start + static_cast<int>(i) - prefix + 1;
    return;
  }
  long double value = 0;
  // from_chars ignores the locale, so "." stays the decimal point. Its end pointer must reach the
  // end of the text, or part of the number was not read.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    errorCode_ = 7;  // out of the extended range
    position_ = start + 1;
    return;
  }
  token_.kind = TokenKind::kNumber;
  token_.value = value;
  token_.length = end - start;
  position_ = end + 1;
}

void TMathParser::ReadIdentifier() {
  const QString& s = parseString_;
  const int length = static_cast<int>(s.size());
  const int start = position_ - 1;
  int end = start;
  while (end < length && (IsAsciiLetter(s[end]) || IsDigit(s[end]) || s[end] == u'_')) ++end;
  const QString name = s.mid(start, end - start);
  const QString upper = name.toUpper();
  // Moved on before OnGetVar is called, so a handler that asks for Position gets the place after
  // the name.
  position_ = end + 1;
  if (IsFunctionName(upper)) {
    token_.kind = TokenKind::kFunction;
    token_.function = upper;
    token_.length = end - start;
    return;
  }
  // Tested, like the functions, before OnGetVar is asked, so a variable cannot carry one of these
  // names in any case. The handler receives other names as written, not in upper case.
  if (upper == u"MOD") {
    token_.kind = TokenKind::kMod;
    token_.length = end - start;
    return;
  }
  long double value = 0;
  bool found = false;
  if (OnGetVar) OnGetVar(*this, name, value, found);
  if (!found) {
    token_.kind = TokenKind::kBad;  // the position stays just after the name
    return;
  }
  // From here on a variable is an ordinary number token; the length lets Parse point back to the
  // start of its name.
  token_.kind = TokenKind::kNumber;
  token_.value = value;
  token_.length = end - start;
}
