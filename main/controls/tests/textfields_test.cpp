// The keyboard conventions of the text fields and small edits: Enter, Up and Down move the focus
// as each control's contract says, the toolbar edit's Return event, and the memo's caret line.

#include <QVBoxLayout>

#include "ControlsFixture.h"
#include "KeyboardEdits.h"
#include "WKStringEdit.h"

namespace controls_test {
namespace {

class TextFieldsTest : public ControlsTest {
 protected:
  // Three controls in focus order: before, the one under test, after.
  template <typename Control>
  Control* Between() {
    // Creation order sets Qt's tab chain, so it has to match the layout. The form is shown before
    // setFocus because QApplication::focusWidget() reports a widget only once its window is
    // active. Call this once per test, as it gives the form its layout and fills before_ and
    // after_.
    auto* layout = new QVBoxLayout(form_.get());
    before_ = new QLineEdit(form_.get());
    auto* control = new Control(form_.get());
    after_ = new QLineEdit(form_.get());
    layout->addWidget(before_);
    layout->addWidget(control);
    layout->addWidget(after_);
    ShowForm();
    control->setFocus();
    return control;
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }

  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
};

TEST_F(TextFieldsTest, StringEditMovesOnWithEnterUpAndDown) {
  auto* edit = Between<TWKStringEdit>();
  QTest::keyClick(edit, Qt::Key_Return);
  // The result of Enter is looked at after Settle(), while Up and Down are checked straight after
  // the key.
  Settle();
  EXPECT_EQ(Focused(), after_);

  // Each key takes the focus away, so the edit needs it back before the next one.
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(Focused(), before_);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(Focused(), after_);

  // Without AutoAdvanceReturn Enter stays in the field.
  edit->SetAutoAdvanceReturn(false);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Focused(), edit);
}

TEST_F(TextFieldsTest, MaskEditAdvancesUpDownOnlyWhenAsked) {
  auto* edit = Between<TWKMaskEdit>();
  QTest::keyClick(edit, Qt::Key_Down);
  // Up and Down are off by default here, unlike in the string edit, while Enter moves on without
  // being asked.
  EXPECT_EQ(Focused(), edit);
  edit->SetAutoAdvanceUpDown(true);
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(Focused(), after_);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Enter);
  Settle();
  EXPECT_EQ(Focused(), after_);
}

TEST_F(TextFieldsTest, EnterEditMovesForEnterUpAndDown) {
  auto* edit = Between<TEnterEdit>();
  // The table copies after_ and before_, so it has to be built after Between has set them; earlier
  // it would hold null pointers.
  const struct {
    Qt::Key key;
    QLineEdit* target;
  } cases[] = {{Qt::Key_Return, after_}, {Qt::Key_Down, after_}, {Qt::Key_Up, before_}};
  for (const auto& c : cases) {
    edit->setFocus();
    QTest::keyClick(edit, c.key);
    Settle();
    EXPECT_EQ(Focused(), c.target) << c.key;
  }
}

TEST_F(TextFieldsTest, ToolbarEditRaisesReturnAndSwallowsIt) {
  auto* edit = Between<TWKEdit97>();
  int formKeys = 0;
  // Qt hands a key press that a widget ignores to its parent. A press seen at the form therefore
  // means that the edit did not accept it. The filter returns false, so it counts without changing
  // what happens.
  struct KeyCounter : QObject {
    int* count;
    explicit KeyCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++*count;
      return false;
    }
  } counter(&formKeys);
  form_->installEventFilter(&counter);

  // Without a handler Enter does nothing at all.
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_EQ(Focused(), edit);
  int returns = 0;
  edit->OnReturn = [&] { ++returns; };
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
  // Covers both Return presses, the one without a handler as well as the one that raised OnReturn.
  EXPECT_EQ(formKeys, 0);

  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(Focused(), before_);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(Focused(), after_);
}

TEST(MemoTest, ItemIndexIsTheCaretLine) {
  TWKMemo memo;
  memo.setPlainText("eins\nzwei\ndrei\nvier");
  const struct {
    int set;
    int read;
    int position;
  } cases[] = {{2, 2, 10}, {0, 0, 0}, {-3, 0, 0}, {1, 1, 5}, {9, 3, 19}};
  for (const auto& c : cases) {
    memo.SetItemIndex(c.set);
    EXPECT_EQ(memo.ItemIndex(), c.read) << c.set;
    EXPECT_EQ(memo.textCursor().position(), c.position) << c.set;
  }
  // Setting the index moves the caret and must not alter the text.
  EXPECT_EQ(memo.toPlainText(), "eins\nzwei\ndrei\nvier");
}

}  // namespace
}  // namespace controls_test
