// The typed edit: completion of short date and time entries, the characters each type takes,
// numbers read while typing and formatted on leaving, invalid dates and times kept as typed,
// the overflow hint, and the bound edit reading and writing by type.

#include <QMouseEvent>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "DateText.h"
#include "EditN.h"
#include "EntryCompletion.h"
#include "FieldMessages.h"
#include "HintController.h"

namespace controls_test {
namespace {

// Checks the two completion functions on their own against a fixed date and time, then drives a
// TBtrEdit with key presses and focus changes on a shown form. In the edit tests Enter clears the
// edit, types and moves the focus to a second edit; completion, rounding and padding happen on
// that loss of focus. Results are read from the edit's text and typed value, from the collected
// messages and from the fixture's material record.
TEST(EntryCompletionTest, DatesFromTheirDigits) {
  const QDate today(2026, 12, 14);
  // Dots are dropped and the digits read from the left as day, month and year, with today filling
  // what is missing: 1.2 becomes day 12 of December 2026. A short year replaces the end of the
  // current one, so 2 gives 2022 and 199 gives 2199, while two digits pick a century: 26 is 2026,
  // 99 is 1999.
  const struct {
    const char* typed;
    const char* completed;
    bool valid;
  } cases[] = {
      {"", "14.12.2026", true},
      {"5", "05.12.2026", true},
      {"0503", "05.03.2026", true},
      {"050326", "05.03.2026", true},
      {"050399", "05.03.1999", true},
      {"053", "05.03.2026", true},
      {"05032", "05.03.2022", true},
      {"0503199", "05.03.2199", true},
      {"05.03.1999", "05.03.1999", true},
      {"3102", "31.02.2026", false},
      {"12345678901", "12345678901", false},
      {"1.2", "12.12.2026", true},
  };
  for (const auto& c : cases) {
    QString completed;
    QDate date;
    EXPECT_EQ(CompleteDate(c.typed, today, &completed, &date), c.valid) << c.typed;
    // The completed text is delivered even with a false result: 3102 comes back as 31.02.2026, an
    // overlong entry as typed.
    EXPECT_EQ(completed, c.completed) << c.typed;
  }
}

TEST(EntryCompletionTest, TimesFromTheirDigits) {
  const QTime now(8, 15, 42);
  // Digits are taken in pairs from the left and a lone last digit gets a zero in front, so 930
  // means hour 93 and fails where 0930 passes. One digit too many is cut off: 12345 without
  // seconds gives 12:34. The current time serves an empty entry only, so 9 is 09:00 and not 09:15.
  const struct {
    const char* typed;
    bool seconds;
    const char* completed;
    bool valid;
  } cases[] = {
      {"930", false, "93:00", false},      {"0930", false, "09:30", true},
      {"9", false, "09:00", true},         {"12345", false, "12:34", true},
      {"", false, "08:15", true},          {"123456", false, "123456", false},
      {"9", true, "09:00:00", true},       {"12345", true, "12:34:05", true},
      {"1234567", true, "12:34:56", true}, {"", true, "08:15:42", true},
  };
  for (const auto& c : cases) {
    QString completed;
    QTime time;
    EXPECT_EQ(CompleteTime(c.typed, now, c.seconds, &completed, &time), c.valid) << c.typed;
    EXPECT_EQ(completed, c.completed) << c.typed;
  }
}

class EditNTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    Add(*mat_, {{"M_Konto", "100"},
                {"Katalogseite", int64_t(42)},
                {"Verkauf", 12.5},
                {"Anlagedatum", "24.12.25"},
                {"Bezeichn", "Schütz"}});
    ASSERT_EQ(mat_->GetFirst(), 0);
    auto* layout = new QVBoxLayout(form_.get());
    edit_ = new TBtrEdit(form_.get());
    after_ = new QLineEdit(form_.get());
    layout->addWidget(edit_);
    layout->addWidget(after_);
    ShowForm();
  }
  // Types into the focused edit and leaves it.
  void Enter(const QString& keys) {
    edit_->setFocus();
    edit_->selectAll();
    QTest::keyClick(edit_, Qt::Key_Delete);
    QTest::keyClicks(edit_, keys);
    after_->setFocus();
    Settle();
  }
  void Bind(const char* field) {
    edit_->SetVAccess(mat_.get());
    edit_->SetVAccessField(field);
  }

  TBtrEdit* edit_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(EditNTest, DateIsCompletedOnLeavingOrKeptAndReported) {
  edit_->SetEditType(etDate);
  Enter("0503");
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_EQ(edit_->text(), "05.03." + year);
  EXPECT_EQ(edit_->AsDate(), QDate(QDate::currentDate().year(), 3, 5));
  EXPECT_TRUE(messages_->Messages().empty());

  // 31 February exists in no year, so this entry fails whatever the clock says. The edit takes the
  // focus back, and AsDate still returns the 5 March accepted before.
  Enter("3102");
  EXPECT_EQ(edit_->text(), "3102");
  EXPECT_TRUE(edit_->Invalid());
  EXPECT_EQ(MessageTexts(), QStringList{"Datum falsch!"});
  EXPECT_EQ(QApplication::focusWidget(), edit_);
  EXPECT_EQ(edit_->AsDate(), QDate(QDate::currentDate().year(), 3, 5));
}

TEST_F(EditNTest, TimeThatIsNoTimeStaysAsTyped) {
  edit_->SetEditType(etTime);
  Enter("0930");
  EXPECT_EQ(edit_->text(), "09:30");
  EXPECT_EQ(edit_->AsTime(), QTime(9, 30));
  Enter("930");
  EXPECT_EQ(edit_->text(), "930");
  EXPECT_EQ(MessageTexts(), QStringList{"Zeit falsch!"});
  EXPECT_EQ(QApplication::focusWidget(), edit_);
  EXPECT_EQ(edit_->AsTime(), QTime(9, 30));
}

TEST_F(EditNTest, FloatIsRoundedCommerciallyOnLeaving) {
  edit_->SetEditType(etFloat);
  // setText goes past the key filter, so a third decimal gets in and is rounded when the focus
  // leaves. Halves go away from zero: -1,005 gives -1,01, although the nearest double lies
  // slightly closer to zero and plain binary rounding would give -1,00. A dot counts as the comma
  // and a trailing minus as the sign.
  const struct {
    const char* text;  // as typed, pasted or set
    const char* shown;
    double value;
  } cases[] = {{"3", "3,00", 3},       {"3,456", "3,46", 3.46},    {"3.455", "3,46", 3.46},
               {"12-", "-12,00", -12}, {"-1,005", "-1,01", -1.01}, {"", "0,00", 0}};
  for (const auto& c : cases) {
    edit_->setFocus();
    edit_->setText(c.text);
    after_->setFocus();
    EXPECT_EQ(edit_->text(), c.shown) << c.text;
    EXPECT_DOUBLE_EQ(edit_->AsFloat(), c.value) << c.text;
  }
  // Typing stops at the decimals the edit has.
  Enter("3,456");
  EXPECT_EQ(edit_->text(), "3,45");
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(EditNTest, NumbersTakeOnlyTheirCharacters) {
  edit_->SetEditType(etInteger);
  edit_->setFocus();
  // The blank, the letter and the second minus are refused. A minus between the digits still
  // counts as the sign, so 12-3 reads as -123.
  QTest::keyClicks(edit_, "1 2a-3-");
  EXPECT_EQ(edit_->text(), "12-3");
  EXPECT_EQ(edit_->AsInteger(), -123);
  edit_->SetEditType(etString);
  edit_->SetEditType(etInteger);
  // QLineEdit cuts a set text at its maximum length. Twelve leaves room for all ten digits, so the
  // value really exceeds 2147483647 and AsInteger falls back to 0.
  edit_->setMaxLength(12);
  edit_->setText("3000000000");
  EXPECT_EQ(edit_->AsInteger(), 0);
  EXPECT_EQ(MessageTexts(), QStringList{"Range Max. : -2147483647 <-> 2147483647"});

  edit_->SetEditType(etFloat);
  edit_->setText("1");
  edit_->setCursorPosition(1);
  QTest::keyClicks(edit_, ".5,7");
  EXPECT_EQ(edit_->text(), "1,57");
  QTest::keyClicks(edit_, "8");  // a third decimal is refused
  EXPECT_EQ(edit_->text(), "1,57");
  // Typed, a second comma is refused; set from code it gets in. The message is there before
  // AsFloat is called.
  edit_->setText("1,2,3");
  EXPECT_EQ(MessageTexts().last(),
            "Range Max. :\n - Integer : -2147483647 <-> 2147483647\n"
            " - Float   : 5.0e-324 <-> 1.7e+308");
  EXPECT_EQ(edit_->AsFloat(), 0.0);
}

TEST_F(EditNTest, TextKeysAndPadding) {
  edit_->SetFirstCharUpper(true);
  edit_->setFocus();
  QTest::keyClicks(edit_, "neue (art");
  EXPECT_EQ(edit_->text(), "Neue (Art");
  QTest::keyClick(edit_, Qt::Key_Escape);
  EXPECT_EQ(edit_->text(), "");
  QTest::keyClicks(edit_, "abc");
  QTest::keyClick(edit_, Qt::Key_Home);
  QTest::keyClick(edit_, Qt::Key_Insert);
  EXPECT_TRUE(edit_->Overwrite());
  // The x stays small although SetFirstCharUpper is still on and it replaces the first letter.
  // Blue text marks the overwrite mode.
  QTest::keyClicks(edit_, "xy");
  EXPECT_EQ(edit_->text(), "xyc");
  EXPECT_EQ(edit_->palette().color(QPalette::Text), QColor(Qt::blue));
  QTest::keyClick(edit_, Qt::Key_Insert);

  // Two letters in a width of six leave four blanks, split two and two when centred. etAlignNone
  // comes last and shows that no earlier padding lingers.
  const struct {
    TEditAlign align;
    const char* shown;
  } cases[] = {{etAlignRight, "    Ab"},
               {etAlignLeft, "Ab    "},
               {etAlignCenter, "  Ab  "},
               {etAlignNone, "Ab"}};
  edit_->SetEditLengthAlign(6);
  for (const auto& c : cases) {
    edit_->SetEditAlign(c.align);
    Enter("ab");
    EXPECT_EQ(edit_->text(), c.shown) << c.align;
  }
  edit_->SetEditType(etInteger);
  edit_->SetEditAlign(etAlignValue);
  Enter("42");
  EXPECT_EQ(edit_->text(), "000042");
}

TEST_F(EditNTest, EnterRaisesReturnOrMovesOn) {
  edit_->setFocus();
  QTest::keyClick(edit_, Qt::Key_Return);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), after_);
  int returns = 0;
  edit_->OnReturn = [&] { ++returns; };
  edit_->setFocus();
  QTest::keyClick(edit_, Qt::Key_Return);
  Settle();
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(QApplication::focusWidget(), edit_);
  // Without AutoUpDown the bound edit still moves on with Enter.
  edit_->SetAutoUpDown(false);
  // OnReturn is still assigned here, so it is switching AutoUpDown off that lets Enter move the
  // focus.
  QTest::keyClick(edit_, Qt::Key_Return);
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), after_);
}

TEST_F(EditNTest, BoundEditReadsAndWritesByType) {
  // Dates go back with a two-digit year: 010226 is stored as 01.02.26. The date row has to stay
  // last, because the checks after the loop rely on its edit type, its binding and its stored
  // value.
  const struct {
    const char* field;
    TEditTypes type;
    const char* shown;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"Bezeichn", etString, "Schütz", "Relais", "Relais"},
      {"Katalogseite", etInteger, "42", "7", "7"},
      {"Verkauf", etFloat, "12,50", "3,4", "3,4"},
      {"Anlagedatum", etDate, "24.12.2025", "010226", "01.02.26"},
  };
  for (const auto& c : cases) {
    edit_->SetEditType(c.type);
    Bind(c.field);
    ASSERT_EQ(mat_->GetFirst(), 0);
    // The shown text may differ from the stored one, as 24.12.2025 does from 24.12.25, so a read
    // that wrote its text back would be caught.
    const std::string before = Text(*mat_, c.field);
    SendReadFields(form_.get());
    EXPECT_EQ(edit_->text(), c.shown) << c.field;
    EXPECT_EQ(Text(*mat_, c.field), before) << "reading wrote " << c.field;
    Enter(c.typed);
    EXPECT_EQ(Text(*mat_, c.field), c.stored) << c.field;
  }
  // A date still being typed, or one that is none, is not written.
  edit_->setFocus();
  edit_->selectAll();
  QTest::keyClicks(edit_, "3102");
  EXPECT_EQ(Text(*mat_, "Anlagedatum"), "01.02.26");
  after_->setFocus();
  Settle();
  EXPECT_EQ(Text(*mat_, "Anlagedatum"), "01.02.26");
}

TEST_F(EditNTest, OverflowHintShowsOnlyATextWiderThanTheEdit) {
  THintController& hints = THintController::Instance();
  edit_->setFixedWidth(60);
  after_->setFocus();
  auto hover = [&] {
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), edit_->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit_, &move);
    // The hint's timer decides on its second tick, 600 ms on.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return hints.State() != THintController::hsTracking; }, 10000));
  };
  edit_->setText("kurz");
  hover();
  EXPECT_EQ(hints.State(), THintController::hsIdle);
  EXPECT_FALSE(hints.Window()->isVisible());

  edit_->setText("ein Text, der nicht in das schmale Feld passt");
  hover();
  EXPECT_EQ(hints.State(), THintController::hsShowing);
  EXPECT_TRUE(hints.Window()->isVisible());
  EXPECT_EQ(hints.Window()->text(), edit_->text());
  // A key press also ends the tracking. The controller is one shared instance, so a pointer left
  // in Tracked could outlive this edit.
  QTest::keyClick(edit_, Qt::Key_A);
  EXPECT_FALSE(hints.Window()->isVisible());
  EXPECT_EQ(hints.Tracked(), nullptr);
}

TEST_F(EditNTest, LinkedValueIsShownAndTakenBack) {
  double amount = 2.5;
  edit_->SetEditType(etFloat);
  // The edit works on the variable itself: linking shows 2.5 at once, and leaving the edit puts
  // 7.5 into amount.
  edit_->SetLink(&amount);
  EXPECT_EQ(edit_->text(), "2,50");
  Enter("7,5");
  EXPECT_DOUBLE_EQ(amount, 7.5);
}

}  // namespace
}  // namespace controls_test
