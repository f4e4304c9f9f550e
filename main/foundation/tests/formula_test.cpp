// TMathParser: precedence and associativity, the functions, syntax errors with their codes and
// positions, calculation errors, variables, and random formulas. Every formula table runs once in
// the C locale and once in a German C locale (decimal comma), which must not change a result.
// Commercial rounding, which RUNDE uses, is tested here too.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "CommercialRound.h"
#include "WKParser.h"

namespace {

// parser_ takes one formula after another within a test, so a result or error left over from the
// formula before would show up in the next. Parser() clears the two records.
class FormulaTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The name is copied before the next setlocale call, which may overwrite the text behind the
    // returned pointer. TearDown runs after a skip too and needs the copy.
    previous_ = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
  }
  void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  // A parser that knows PI and R (a radius) and records the names it was asked for.
  TMathParser& Parser(const QString& formula) {
    // PI is found in upper or lower case, R only as a capital. For other names found stays
    // untouched, and kErrorCases expects code 3. The returned reference is to the member, so a
    // second call replaces its formula.
    parser_.SetParseString(formula);
    parser_.OnGetVar = [this](TMathParser&, const QString& name, long double& value, bool& found) {
      asked_.push_back(name);
      if (name.compare(QStringLiteral("PI"), Qt::CaseInsensitive) == 0) {
        value = 3.141592653589793238462643383279502884L;
        found = true;
      } else if (name == u"R") {
        value = 2.5L;
        found = true;
      }
    };
    parser_.OnParseError = [this](TMathParser&, int code) { reported_.push_back(code); };
    asked_.clear();
    reported_.clear();
    return parser_;
  }

  TMathParser parser_;
  std::vector<QString> asked_;
  std::vector<int> reported_;

 private:
  std::string previous_;
};

// Under the German locale strtod and its relatives stop at the point and read 2.5 as 2; the second
// run catches a parser that depends on them.
INSTANTIATE_TEST_SUITE_P(Locales, FormulaTest, ::testing::Values("C", "de_DE.UTF-8"));

QString Nested(int pairs) {
  return QString(pairs, u'(') + QStringLiteral("1") + QString(pairs, u')');
}

struct ValueCase {
  const char* formula;
  long double value;
};

const ValueCase kValueCases[] = {
    // precedence and associativity
    {"1+2*3", 7},
    {"(1+2)*3", 9},
    {"1-2-3", -4},
    {"8/2/2", 2},
    {"10/4", 2.5L},
    {"10:4", 2.5L},
    {"2^3^2", 512},
    {"2*3^2", 18},
    {"2^-2", 0.25L},
    {"-(2+3)", -5},
    {" - 3", -3},
    {"-ABS(-2)", -2},
    {"-2^2", 4},  // unary minus binds tighter than ^
    // powers
    {"2^0.5", 1.414213562373095048801688724209698079L},
    {"5^2", 25},
    {"TRUNC(5^2)", 25},
    {"(-2)^3", -8},
    {"(-2)^2", 4},
    {"0^2", 0},
    {"0^0.5", 0},
    {"10^-3", 0.001L},
    // MOD
    {"7 MOD 4 * 2", 6},
    {"2 ^ 3 MOD 5", 3},
    {"7 MOD 2 ^ 2", 3},
    {"9 MOD 5 MOD 3", 1},
    {"-7 MOD 3", -1},
    {"7 mod -3", 1},
    {"7.5 MOD 2", 0},  // 7.5 rounds to 8
    {"6.5 MOD 4", 2},  // 6.5 rounds to 6
    {"-2147483648 MOD -1", 0},
    // functions
    {"SIN(30)", 0.5L},
    {"COS(60)", 0.5L},
    {"TAN(45)", 1},
    {"SIN(390)", 0.5L},
    {"ATAN(1)", 0.785398163397448309615660845819875721L},
    {"RUNDE(1.005)", 1.01L},
    {"RUNDE(1.00496)", 1.00L},
    {"RUNDE(-2.345)", -2.35L},
    {"RUNDE(2.675)", 2.68L},
    {"ROUND(2.5)", 2},
    {"ROUND(3.5)", 4},
    {"ROUND(-2.5)", -2},
    {"TRUNC(-2.7)", -2},
    // the extended value just off the decimal is taken at 15 digits first
    {"TRUNC(75:.3)", 250},
    {"TRUNC(3:.3)", 10},
    {"TRUNC(-75:.3)", -250},
    {"ROUND(0.295*100)", 30},
    {"ROUND(1.065*100)", 106},  // the half, to the even neighbour
    {"(0.295*100) MOD 7", 2},
    {"61 MOD (0.295*100)", 1},
    {"sqrt(16)", 4},
    {"Sqr(3)", 9},
    {"ABS(-3)", 3},
    {"EXP(0)", 1},
    {"LN(EXP(2))", 2},
    // numbers and variables
    {".5+1", 1.5L},
    {"5.+1", 6},
    {"2e3", 2000},
    {"2E+3", 2000},
    {"15E-1", 1.5L},
    {"  3  ", 3},
    {"2*PI", 6.283185307179586476925286766559005768L},
    {"2*pi*R", 15.70796326794896619231321691639751442L},
};

TEST_P(FormulaTest, Evaluates) {
  for (const ValueCase& c : kValueCases) {
    SCOPED_TRACE(c.formula);
    TMathParser& parser = Parser(c.formula);
    parser.Parse();
    ASSERT_FALSE(parser.ParseFailed()) << "code " << parser.ParseError();
    // The tolerance is relative above 1 and absolute below: 512 may be off by 5.12e-13, 0.001 by
    // 1e-15.
    EXPECT_NEAR(static_cast<double>(parser.ParseValue()), static_cast<double>(c.value),
                1e-15 * std::max(1.0L, std::fabs(c.value)));
    // After success the position is one past the last character, 6 for 1+2*3.
    EXPECT_EQ(parser.Position(), QString(c.formula).size() + 1);
    EXPECT_TRUE(reported_.empty());
  }
}

TEST_P(FormulaTest, IntegralPowersAndRoundingAreExact) {
  for (const char* formula : {"5^2", "TRUNC(5^2)", "(-3)^3", "10^2", "ROUND(2.5)^2"}) {
    SCOPED_TRACE(formula);
    TMathParser& parser = Parser(formula);
    parser.Parse();
    // Compared as long double without tolerance, so a power that comes out just below 25 fails
    // here.
    const long double value = parser.ParseValue();
    EXPECT_EQ(value, std::round(value));
  }
}

TEST_P(FormulaTest, FortySevenNestedParenthesesFitTheStack) {
  TMathParser& parser = Parser(Nested(47));
  parser.Parse();
  EXPECT_FALSE(parser.ParseFailed());
  EXPECT_EQ(parser.ParseValue(), 1);

  // The formula goes into the same parser_, which is why the results are read from the member.
  Parser(Nested(48)).Parse();
  EXPECT_TRUE(parser_.ParseFailed());
  EXPECT_EQ(parser_.ParseError(), 1);
  EXPECT_EQ(reported_, std::vector<int>{1});
}

// The codes as the table uses them: 3 an operand is missing or unknown, 4 text follows a complete
// expression, 5 a function lacks its opening parenthesis, 6 a closing parenthesis is missing, 7 a
// number is malformed. Positions count from 1 and can be one past the end. For an unknown name the
// position is behind the name: 2*XYZ gives 6.
struct ErrorCase {
  const char* formula;
  int code;
  int position;
};

const ErrorCase kErrorCases[] = {
    {"", 3, 1},
    {"   ", 3, 4},
    {"+2", 3, 1},
    {"--2", 3, 2},
    {"-+2", 3, 2},
    {"2*", 3, 3},
    {"(", 3, 2},
    {"()", 3, 2},
    {"MOD 3", 3, 1},
    {"2*XYZ", 3, 6},
    {"SQRTX", 3, 6},
    {"\xC3\xA4", 3, 1},  // a letter outside A-Z
    {".", 3, 1},
    {"1+.", 3, 3},
    {"1/0+)", 3, 5},  // a calculation error does not stop the syntax check
    {"1 2", 4, 3},
    {"1+2)", 4, 4},
    {"5!", 4, 2},
    {"1\t+2", 4, 2},
    {"2 * 7 MOD 4", 4, 7},
    {"SIN 30", 5, 5},
    {"ABS", 5, 4},
    {"(1+2", 6, 5},
    {"(1 2)", 6, 4},
    {"1,5", 7, 2},
    {"1.2.3", 7, 4},
    {"2E", 7, 3},
    {"2E+", 7, 4},
    {"2EXP(1)", 7, 3},
    {"1E99999", 7, 1},  // the exponent takes four digits; 1E9999 is out of range
};

TEST_P(FormulaTest, ReportsSyntaxErrors) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.formula);
    TMathParser& parser = Parser(QString::fromUtf8(c.formula));
    parser.Parse();
    EXPECT_TRUE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseValue(), 0);
    EXPECT_EQ(parser.ParseError(), c.code);
    EXPECT_EQ(parser.Position(), c.position);
    EXPECT_EQ(reported_, std::vector<int>{c.code});
  }
}

// These formulas fail with code 0 and without a call to OnParseError, so a caller has to ask
// ParseFailed() and not only the code. 5 MOD 0.4 belongs here because 0.4 rounds to the divisor 0.
// An exclamation mark counts as such an error only where an operand is expected; after one, as in
// 5!, it gives code 4.
TEST_P(FormulaTest, CalculationErrorsFailWithoutCode) {
  const char* const formulas[] = {
      "1/0",
      "5 MOD 0.4",
      "5 MOD 0",
      "0^0",
      "0^-1",
      "(-8)^(1/3)",
      "10^5000",
      "LN(0)",
      "SQRT(-1)",
      "EXP(11357)",
      "ROUND(1e10)",
      "RUNDE(-2e9)",
      "TRUNC(10^15)",
      "SQR(1e2467)",
      "SIN(1e19)",
      "2147483648 MOD 3",
      "!",
      "2+!",
      "1e4000*1e4000",
  };
  for (const char* formula : formulas) {
    SCOPED_TRACE(formula);
    TMathParser& parser = Parser(formula);
    parser.Parse();
    EXPECT_TRUE(parser.ParseFailed());
    EXPECT_EQ(parser.ParseValue(), 0);
    EXPECT_EQ(parser.ParseError(), 0);
    EXPECT_TRUE(reported_.empty());
  }
}

TEST_P(FormulaTest, AsksForEachVariableInTextOrderUntilAnError) {
  // R is asked for twice: a value is not remembered from its first use in the formula.
  Parser("R+PI*R").Parse();
  EXPECT_EQ(asked_, (std::vector<QString>{"R", "PI", "R"}));

  Parser("R 2 + PI").Parse();  // stops with error 4 before PI is read
  EXPECT_EQ(asked_, std::vector<QString>{"R"});

  TMathParser alone;  // no handler: every variable is unknown
  alone.SetParseString("PI");
  alone.Parse();
  EXPECT_EQ(alone.ParseError(), 3);
  EXPECT_EQ(alone.Position(), 3);
}

// Outside input: random formulas and very long ones parse without crash and keep the contract.
TEST_P(FormulaTest, SurvivesRandomFormulas) {
  // The fixed seed and the plain remainder give the same formulas on each run and platform, so a
  // failure can be repeated.
  std::mt19937 random(4711);
  const QString alphabet = QStringLiteral("0123456789.,eE+-*/:^()()! MODSINRUNDEpiR_x\xE4\t");
  std::vector<QString> formulas;
  for (int round = 0; round < 20000; ++round) {
    QString formula;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      formula += alphabet[static_cast<int>(random() % alphabet.size())];
    }
    formulas.push_back(formula);
  }
  formulas.push_back(QString(100000, u'('));
  formulas.push_back(QString(100000, u'1'));
  // Each plus becomes +1, which makes a sum of 50001 ones: long, but without nesting.
  formulas.push_back(QStringLiteral("1") +
                     QString(50000, u'+').replace(u'+', QStringLiteral("+1")));
  formulas.push_back(QString(100000, u'-') + u'1');
  formulas.push_back(QStringLiteral("1E") + QString(100000, u'9'));
  formulas.push_back(Nested(5000));
  for (const QString& formula : formulas) {
    TMathParser& parser = Parser(formula);
    parser.Parse();
    EXPECT_GE(parser.Position(), 1) << formula.toStdString();
    EXPECT_LE(parser.Position(), formula.size() + 1) << formula.toStdString();
    if (parser.ParseFailed()) {
      EXPECT_EQ(parser.ParseValue(), 0);
    } else {
      EXPECT_TRUE(std::isfinite(parser.ParseValue())) << formula.toStdString();
    }
  }
}

// Halves go away from zero, unlike ROUND in formulas: 2.5 gives 3 here and 2 there. Rounding in
// two steps would turn 1.00496 into 1.005 and then 1.01; the expected result is 1.00.
TEST(CommercialRoundTest, RoundsHalvesAwayFromZeroOnce) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  const Case cases[] = {
      {1.00496, 2, 1.00},
      {1.005, 2, 1.01},
      {-2.345, 2, -2.35},
      {2.675, 2, 2.68},
      {0.7 * 1.45, 2, 1.02},  // 1.0149999999999999 from arithmetic
      {-0.005, 2, -0.01},
      {0.004999, 2, 0.00},
      {1000000.004, 2, 1000000.00},  // a relative tolerance must not lift it to the half
      {12345678.125, 2, 12345678.13},
      {2.5, 0, 3},
      {-2.5, 0, -3},
      {1.0005, 3, 1.001},
      {125, -1, 130},
      {1e15, 2, 1e15},
      {1e-300, 2, 0},
      {0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundCommercial(c.value, c.decimals), c.rounded);
  }
  EXPECT_TRUE(std::isnan(RoundCommercial(std::nan(""), 2)));
  EXPECT_EQ(RoundCommercial(HUGE_VAL, 2), HUGE_VAL);
}

}  // namespace
