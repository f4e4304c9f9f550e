// The number rules of the editor's position numbering: advancing a number by the position step,
// the running number of an insertion run, a too-long number made to fit, and the "?" forms of
// conflicting lot, title and position numbers.
#include <gtest/gtest.h>

#include <QSet>
#include <QString>
#include <memory>

#include "MessageService.h"
#include "editor/core/PositionNumbering.h"

namespace editor {
namespace {

// Installs a recording message service for each test. Ownership goes to the service slot, so
// messages_ is a plain pointer that is valid until TearDown takes the service out again.
class NumberRules : public ::testing::Test {
 protected:
  void SetUp() override {
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
  }
  void TearDown() override { SetMessageService(nullptr); }
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(NumberRules, IncrementPositionNumber) {
  struct Case {
    const char* number;
    int step;
    const char* expected;
  };
  // Just the last group counts up: "2.019" gives "2.020". Leading zeros keep the width, as in
  // "0099" to "0100", until the digits need more, as in "999" to "1000". A letter before the
  // digits stays, one after them is dropped ("12a" to "13"), as is a trailing blank. Without
  // digits, as in "abc", the number comes back unchanged.
  const Case cases[] = {
      {"005", 1, "006"},    {"009", 1, "010"},
      {"099", 1, "100"},    {"2.019", 1, "2.020"},
      {"12a", 1, "13"},     {"010", 10, "020"},
      {"001", 100, "1001"}, {"0099", 1, "0100"},
      {"999", 1, "1000"},   {"1.02.99999", 1, "1.02.100000"},
      {"095", 10, "105"},   {"N010", 1, "N011"},
      {"abc", 1, "abc"},    {"1.02.010 ", 1, "1.02.011"},
      {"7", 99, "106"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IncrementPositionNumber(*messages_, c.number, c.step), QString(c.expected))
        << c.number << " step " << c.step;
  }
  // None of these inputs is reported, not even "abc"; an empty number is the one that brings a
  // message, as the next test shows.
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(NumberRules, AnEmptyNumberGives001WithItsMessage) {
  EXPECT_EQ(IncrementPositionNumber(*messages_, QString(), 1), QStringLiteral("001"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("FEHLER beim Umnummerieren der nachfolgenden Positionen!"));
}

TEST_F(NumberRules, NextRunningNumber) {
  struct Case {
    const char* name;
    const char* running;
    int step;
    const char* expected;
  };
  // With three groups the blanks before the number keep its column: "1.2.  9" becomes "1.2. 10",
  // one blank less for one digit more. "1.02.  9999" would still have 11 characters after that, so
  // all blanks go and "1.02.10000" has exactly 10. "1.02.99999" has no blanks to give and comes
  // back with 11 characters; shortening it is left to FitTooLongNumber.
  const Case cases[] = {
      {"one group", "009", 1, "010"},
      {"one group, blanks around", "  041 ", 1, "042"},
      {"two groups", " 3.019", 1, "3.020"},
      {"two groups, step 10", "3.010", 10, "3.020"},
      {"three groups", "1.02.010", 1, "1.02.011"},
      {"three groups keep the number's blanks", "1.2.  7", 1, "1.2.  8"},
      {"a grown number gives up a blank", "1.2.  9", 1, "1.2. 10"},
      {"growth larger than the blanks keeps them while they fit", "1.2. 99", 100, "1.2. 1099"},
      {"beyond 10 characters the blanks go first", "1.02.  9999", 1, "1.02.10000"},
      {"three groups too long without blanks", "1.02.99999", 1, "1.02.100000"},
  };
  // The last argument stands for automatic numbering; with false, below, the number is returned as
  // it came.
  for (const Case& c : cases)
    EXPECT_EQ(NextRunningNumber(*messages_, c.running, c.step, true), QString(c.expected))
        << c.name;
  EXPECT_EQ(NextRunningNumber(*messages_, "1.02.010", 1, false), QStringLiteral("1.02.010"))
      << "manual numbering keeps the running number";
}

TEST_F(NumberRules, TheRenumberingFormAndTheFitOfATooLongNumber) {
  // This form drops the blanks altogether, where NextRunningNumber gives "1.2. 10" for the same
  // input.
  EXPECT_EQ(AdvanceRunningNumber(*messages_, "1.2.  9", 1), QStringLiteral("1.2.10"));
  EXPECT_EQ(AdvanceRunningNumber(*messages_, " 4.009", 1), QStringLiteral("4.010"));
  struct Case {
    const char* number;
    const char* fitted;
  };
  // Blanks are taken out first, and if that is enough, as with "1.02. 10000", the number stays
  // whole. Otherwise the first 10 characters are kept and the first of them becomes "?":
  // "123456789012" gives "?234567890". A number of exactly 10 characters is not touched.
  const Case cases[] = {
      {"1.02.100000", "?.02.10000"},
      {"1.02. 10000", "1.02.10000"},
      {"123456789012", "?234567890"},
      {"0123456789", "0123456789"},
  };
  for (const Case& c : cases) EXPECT_EQ(FitTooLongNumber(c.number), QString(c.fitted)) << c.number;
}

TEST_F(NumberRules, QuestionFormsOfLotsTitlesAndPositions) {
  struct Case {
    // The three rules share one signature, so a function pointer lets a single table drive them
    // all.
    QString (*rule)(const QString&);
    const char* rule_name;
    const char* number;
    const char* expected;
  };
  // A lot has two characters: a leading zero gives way to the mark, otherwise it takes the second
  // place, after blanks are trimmed. Titles and positions get it appended, or in place of the
  // tenth character when full. A position first loses a "?" in front, so "?.02.10000" becomes
  // ".02.10000?" and stays at 10 characters.
  const Case cases[] = {
      {LotQuestionNumber, "lot", "05", "?5"},
      {LotQuestionNumber, "lot", "12", "1?"},
      {LotQuestionNumber, "lot", "3", "3?"},
      {LotQuestionNumber, "lot", " 3", "3?"},
      {TitleQuestionNumber, "title", "02", "02?"},
      {TitleQuestionNumber, "title", "1234567890", "123456789?"},
      {PositionQuestionProbe, "position", "010", "010?"},
      {PositionQuestionProbe, "position", "?.02.10000", ".02.10000?"},
      {PositionQuestionProbe, "position", "1234567890", "123456789?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.rule(c.number), QString(c.expected)) << c.rule_name << " " << c.number;
}

TEST_F(NumberRules, ATakenTitleTakesQuestionMarksUntilItIsFree) {
  const QSet<QString> taken = {"7", "7?", "7??", "123456789?"};
  const auto exists = [&](const QString& t) { return taken.contains(t); };
  EXPECT_EQ(FreeQuestionTitleNumber("7", exists), QStringLiteral("7???"));
  EXPECT_EQ(FreeQuestionTitleNumber("8", exists), QStringLiteral("8")) << "a free number stays";
  // The 10-character form ends the search although it is taken.
  EXPECT_EQ(FreeQuestionTitleNumber("1234567890", [](const QString&) { return true; }),
            QStringLiteral("123456789?"));
}

}  // namespace
}  // namespace editor
