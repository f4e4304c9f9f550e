// The spin edit: limits on reading, stepping and leaving, the characters it takes, the read-only
// and editor-less states, its keys, and what reaches the bound field.

#include <QToolButton>
#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "FieldMessages.h"
#include "WKSpinEdit.h"

namespace controls_test {
namespace {

class SpinEditTest : public ControlsTest {
 protected:
  // The three controls are created in the order in which they are laid out, because Qt's tab chain
  // follows creation order and the key tests rely on it. The field's 12 is not shown yet: a test
  // that needs it sends SendReadFields first.
  void SetUp() override {
    ControlsTest::SetUp();
    Add(*mat_, {{"M_Konto", "100"}, {"Katalogseite", int64_t(12)}});
    ASSERT_EQ(mat_->GetFirst(), 0);
    auto* layout = new QVBoxLayout(form_.get());
    before_ = new QLineEdit(form_.get());
    spin_ = new TWKSpinEdit(form_.get());
    after_ = new QLineEdit(form_.get());
    layout->addWidget(before_);
    layout->addWidget(spin_);
    layout->addWidget(after_);
    spin_->SetVAccess(mat_.get());
    spin_->SetVAccessField("Katalogseite");
    ShowForm();
    spin_->setFocus();
  }
  // Typing replaces the selection, so no separate delete is needed and the record sees just the
  // typed keys.
  void Retype(const QString& keys) {
    spin_->selectAll();
    QTest::keyClicks(spin_, keys);
  }

  TWKSpinEdit* spin_ = nullptr;
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(SpinEditTest, ShowsTheFieldAndWritesWhatTheUserChanges) {
  SendReadFields(form_.get());
  EXPECT_EQ(spin_->text(), "12");
  EXPECT_EQ(spin_->Value(), 12);
  mat_->SetFieldValue("Katalogseite", int64_t(7));
  SendReadFields(form_.get());
  // Guards against a load that writes back: if reading stored the 12 still on display, the new 7
  // would be lost.
  EXPECT_EQ(Text(*mat_, "Katalogseite"), "7");
  Retype("15");
  // The focus has not left the edit, so typing alone must have brought the value to the record.
  EXPECT_EQ(Text(*mat_, "Katalogseite"), "15");
  QTest::mouseClick(spin_->Button()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(spin_->text(), "16");
  EXPECT_EQ(spin_->LastValue(), 16);
  EXPECT_EQ(Text(*mat_, "Katalogseite"), "16");
  EXPECT_EQ(QApplication::focusWidget(), spin_);
}

TEST_F(SpinEditTest, KeepsToItsLimits) {
  spin_->SetMinValue(1);
  spin_->SetMaxValue(100);
  spin_->clear();
  // An empty text reads as the lower limit, 1, although nothing has been written into the edit.
  EXPECT_EQ(spin_->Value(), 1);
  Retype("250");
  // The typed 250 is cut to 100 when the focus leaves, and the record has to receive the limited
  // value too.
  after_->setFocus();
  EXPECT_EQ(spin_->text(), "100");
  EXPECT_EQ(Text(*mat_, "Katalogseite"), "100");
  spin_->SetValue(-5);
  EXPECT_EQ(spin_->text(), "1");
  spin_->SetIncrement(30);
  spin_->SetValue(90);
  // With Shift the key steps instead of moving the focus: 90 + 30 would be 120, so the value stops
  // at 100.
  QTest::keyClick(spin_, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(spin_->Value(), 100);
  // Shift with Return steps down, 100 - 30 = 70.
  QTest::keyClick(spin_, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(spin_->Value(), 70);

  // Equal limits: no limit at all.
  spin_->SetMinValue(0);
  spin_->SetMaxValue(0);
  spin_->SetValue(-123456);
  EXPECT_EQ(spin_->Value(), -123456);
  // setText goes past the key filter, which is how a text that is no number gets in; it reads as
  // 0.
  spin_->setText("abc");
  EXPECT_EQ(spin_->Value(), 0);
}

TEST_F(SpinEditTest, RefusesWhatIsNoNumberAndLocksWhenAsked) {
  Retype("1a2b+");
  EXPECT_EQ(spin_->text(), "12+");
  spin_->setReadOnly(true);
  // Read-only locks out the user's step but not the program: SetValue still puts in the 5.
  spin_->SetValue(5);
  QTest::keyClick(spin_, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(spin_->Value(), 5);
  spin_->setReadOnly(false);

  spin_->SetEditorEnabled(false);
  // The caret stands behind the 5, so Backspace would delete it if the key were let through.
  // Stepping below still works, since only the text entry is switched off.
  spin_->setCursorPosition(1);
  QTest::keyClicks(spin_, "7");
  QTest::keyClick(spin_, Qt::Key_Backspace);
  EXPECT_EQ(spin_->text(), "5");
  QTest::keyClick(spin_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(spin_->text(), "4");
}

TEST_F(SpinEditTest, KeysMoveBetweenControls) {
  QTest::keyClick(spin_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), after_);
  spin_->setFocus();
  QTest::keyClick(spin_, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), before_);
  spin_->setFocus();
  QTest::keyClick(spin_, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), after_);
  spin_->SetAutoAdvanceUpDown(false);
  spin_->SetAutoAdvanceReturn(false);
  // The last Down moved the focus to after_, so it has to be brought back before the keys are
  // tried with both switches off.
  spin_->setFocus();
  QTest::keyClick(spin_, Qt::Key_Down);
  QTest::keyClick(spin_, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), spin_);
}

}  // namespace
}  // namespace controls_test
