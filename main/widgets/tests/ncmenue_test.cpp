// The button row: geometry, captions, the highlight moved by keys, clicks and the pause after a
// deactivation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include "WKNCMenue.h"

namespace {

// Runs the event loop in slices of at most 20 ms until the condition holds or the time is up. The
// condition is asked once more at the end, so one that came true in the last slice still counts.
bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class NCMenueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.resize(900, 100);
    other_ = new QLineEdit(&form_);
    other_->setGeometry(10, 50, 100, 21);
    bar_ = new TWKNCMenue(&form_);
    bar_->move(10, 10);
    form_.show();
    form_.activateWindow();
    // A widget has the keyboard focus only while its window is active, so the tests on hasFocus
    // would fail without this wait.
    ASSERT_TRUE(WaitFor([this] { return form_.isActiveWindow(); }, 2000));
    // The focus starts outside the bar, so that it is inactive until a test calls SetFocus.
    other_->setFocus();
    bar_->OnButtonClick = [this](TNCMenueButton* sender, const QString& verb) {
      clicks_ << verb;
      EXPECT_EQ(sender->text(), verb);
    };
    bar_->OnKeyDown = [this](TWKNCMenue* sender, int& key, Qt::KeyboardModifiers) {
      EXPECT_EQ(sender, bar_);
      keys_ << key;
    };
  }

  // Sends the key straight to the bar's edit field, which takes the keys for the whole row; the
  // buttons themselves get none.
  void Press(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(bar_->EditField(), &press);
  }

  QWidget form_;
  QLineEdit* other_;
  TWKNCMenue* bar_;
  QStringList clicks_;
  QList<int> keys_;
};

// The picture takes the first 52 pixels, then come buttons 70 wide. With one pixel for the edge
// they start at 53, 123 and 193.
TEST_F(NCMenueTest, ButtonsAreLaidOutInARowAfterThePicture) {
  EXPECT_EQ(bar_->size(), QSize(172, 14));
  bar_->SetButtonsName({"Position", "Material", "Lohn"});
  bar_->SetButtonsNum(3);
  ASSERT_EQ(bar_->ButtonsNum(), 3);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(bar_->Button(i)->geometry(), QRect(52 + 70 * (i - 1) + 1, 1, 70, 12)) << i;
  EXPECT_EQ(bar_->Button(2)->text(), "Material");
  EXPECT_TRUE(bar_->Button(1)->font().bold());
  EXPECT_EQ(bar_->Button(1)->font().pointSize(), 7);

  bar_->SetButtonsNum(12);
  // More than nine buttons are not made; the count is cut to 9 without an error.
  EXPECT_EQ(bar_->ButtonsNum(), 9);
  EXPECT_EQ(bar_->Button(9)->x(), 52 + 70 * 8 + 1);
}

TEST_F(NCMenueTest, MissingCaptionsAndUpdateButtons) {
  bar_->SetButtonsName({"Kunde", "Fremdleistung"});
  bar_->SetButtonsNum(3);
  EXPECT_EQ(bar_->Button(1)->text(), "Kunde");
  EXPECT_EQ(bar_->Button(2)->text(), "Fremdleistung");
  EXPECT_EQ(bar_->Button(3)->text(), "");
  // SetButtonsNum goes by the number alone, so a button without a caption is shown empty.
  // UpdateButtons goes by the captions and hides it.
  EXPECT_TRUE(bar_->Button(3)->isVisible());
  bar_->SetButtonsName({"Kunde", "Fremd"});
  bar_->UpdateButtons();
  EXPECT_EQ(bar_->Button(2)->text(), "Fremd");
  EXPECT_TRUE(bar_->Button(2)->isVisible());
  EXPECT_FALSE(bar_->Button(3)->isVisible());
}

TEST_F(NCMenueTest, KeysMoveTheHighlightAndUpDeactivates) {
  bar_->SetButtonsName({"A", "B", "C"});
  bar_->SetButtonsNum(3);
  EXPECT_EQ(bar_->Highlighted(), 0);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitch");
  // SetFocus does three things together: it highlights the first button, switches the picture and
  // gives the edit field the focus.
  bar_->SetFocus();
  EXPECT_EQ(bar_->Highlighted(), 1);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitchAC");
  EXPECT_TRUE(bar_->EditField()->hasFocus());
  EXPECT_TRUE(bar_->Button(1)->Selected());
  EXPECT_TRUE(bar_->Button(1)->font().underline());

  struct Step {
    int key;
    int highlighted;
  };
  // The highlight stops at both ends and does not wrap: Left on button 1 stays at 1, and the third
  // Right stays at 3. Return leaves it where it is.
  const Step steps[] = {{Qt::Key_Left, 1},  {Qt::Key_Right, 2}, {Qt::Key_Right, 3},
                        {Qt::Key_Right, 3}, {Qt::Key_Left, 2},  {Qt::Key_Return, 2}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(bar_->Highlighted(), s.highlighted) << s.key;
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(bar_->Button(i)->Selected(), i == s.highlighted);
      EXPECT_EQ(bar_->Button(i)->font().underline(), i == s.highlighted);
    }
  }
  // The handler saw all six keys, also those that could not move the highlight.
  EXPECT_EQ(keys_.size(), 6);
  EXPECT_EQ(keys_.last(), Qt::Key_Return);
  EXPECT_EQ(bar_->EditField()->text(), "");

  Press(Qt::Key_Up);
  EXPECT_EQ(bar_->Highlighted(), 0);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitch");
  EXPECT_FALSE(bar_->EditField()->hasFocus());
  // Up is passed to the handler too, although it deactivates the bar.
  EXPECT_EQ(keys_.last(), Qt::Key_Up);
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(bar_->Button(i)->Selected());

  // Within the next two seconds a SetFocus only highlights.
  bar_->SetFocus();
  // During the pause the first button is highlighted, but the picture stays the inactive one and
  // the edit field, still disabled, cannot take the focus.
  EXPECT_EQ(bar_->Highlighted(), 1);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitch");
  EXPECT_FALSE(bar_->EditField()->hasFocus());
  // After them the bar can be activated again.
  EXPECT_TRUE(WaitFor([this] { return bar_->EditField()->isEnabled(); }, 3000));
  // The edit field being enabled again marks the end of the pause. The wait above allows 3 seconds
  // for it, one more than the pause lasts.
  bar_->SetFocus();
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitchAC");
  EXPECT_TRUE(bar_->EditField()->hasFocus());

  // Losing the focus deactivates it as well.
  other_->setFocus();
  // Checked without running the event loop, so the bar must react while the focus changes.
  EXPECT_EQ(bar_->Highlighted(), 0);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitch");
}

TEST_F(NCMenueTest, ClickTellsTheCaptionAndDeactivates) {
  bar_->SetButtonsName({"Position", "Mitarbeiter"});
  bar_->SetButtonsNum(2);
  bar_->SetFocus();
  bar_->Button(2)->click();
  // The handler was called once, with the caption of the button and not its number.
  EXPECT_EQ(clicks_, QStringList{"Mitarbeiter"});
  EXPECT_EQ(bar_->Highlighted(), 0);
  EXPECT_EQ(bar_->SwitchPicture(), "NCSwitch");
  // A click deactivates just as Up does, and so the pause with the disabled edit field begins here
  // too.
  EXPECT_FALSE(bar_->EditField()->isEnabled());
}

}  // namespace
