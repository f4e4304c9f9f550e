// The in-place editor alone: its place and text, which keys end the editing with which result,
// what Enter does to the selection, and that focus loss, clicks and double clicks end nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWidget>

#include "InplaceEdit.h"

namespace {

struct EditorFixture : ::testing::Test {
  QWidget owner;
  QLineEdit* other = new QLineEdit(&owner);
  TInplaceEdit* editor = nullptr;

  void SetUp() override {
    owner.resize(200, 200);
    other->setGeometry(0, 150, 100, 20);
    editor = new TInplaceEdit(&owner, QStringLiteral("Kassenbuch"), QRect(10, 20, 120, 40));
    owner.show();
    editor->selectAll();
    editor->ShowAndFocus();
    QApplication::processEvents();
  }
};

TEST_F(EditorFixture, SitsOverTheRectangleWithTheTextAndTheFocus) {
  EXPECT_EQ(editor->parentWidget(), &owner);
  EXPECT_EQ(editor->geometry(), QRect(10, 20, 120, 40));
  EXPECT_EQ(editor->Text(), QStringLiteral("Kassenbuch"));
  EXPECT_EQ(editor->GetResult(), TInplaceEdit::Result::Editing);
  EXPECT_EQ(editor->frameShape(), QFrame::NoFrame);
  EXPECT_FALSE(editor->focusPolicy() & Qt::TabFocus);
  EXPECT_TRUE(editor->hasFocus());
}

TEST_F(EditorFixture, KeysEndTheEditing) {
  struct Case {
    const char* name;
    Qt::Key key;
    TInplaceEdit::Result result;
  };
  const Case cases[] = {{"Enter", Qt::Key_Return, TInplaceEdit::Result::Accepted},
                        {"keypad Enter", Qt::Key_Enter, TInplaceEdit::Result::Accepted},
                        {"Escape", Qt::Key_Escape, TInplaceEdit::Result::Cancelled},
                        {"Tab", Qt::Key_Tab, TInplaceEdit::Result::Cancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = new TInplaceEdit(&owner, QStringLiteral("alt"), QRect(0, 0, 100, 30));
    edit->ShowAndFocus();
    QSignalSpy finished(edit, &TInplaceEdit::Finished);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("neu"));
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(edit->GetResult(), c.result);
    EXPECT_EQ(finished.count(), 1);
    // The key is swallowed: no line break, no tab in the text, the focus stays.
    EXPECT_EQ(edit->Text(), QStringLiteral("altneu"));
    EXPECT_TRUE(edit->hasFocus());
    delete edit;
  }
}

TEST_F(EditorFixture, EnterSelectsTheWholeTextOrGoesToItsEnd) {
  // Opened with all text selected: the caret goes to the end and the text is accepted unchanged.
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(editor->GetResult(), TInplaceEdit::Result::Accepted);
  EXPECT_EQ(editor->Text(), QStringLiteral("Kassenbuch"));
  EXPECT_FALSE(editor->textCursor().hasSelection());
  EXPECT_EQ(editor->textCursor().position(), 10);

  // With part of the text selected, Enter selects all of it.
  auto* partly = new TInplaceEdit(&owner, QStringLiteral("Erfassen"), QRect(0, 0, 100, 30));
  partly->ShowAndFocus();
  QTextCursor cursor = partly->textCursor();
  cursor.setPosition(2);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  partly->setTextCursor(cursor);
  QTest::keyClick(partly, Qt::Key_Enter);
  EXPECT_EQ(partly->GetResult(), TInplaceEdit::Result::Accepted);
  EXPECT_EQ(partly->textCursor().selectionStart(), 0);
  EXPECT_EQ(partly->textCursor().selectionEnd(), 8);
}

TEST_F(EditorFixture, FocusLossClicksAndDoubleClicksEndNothing) {
  QSignalSpy finished(editor, &TInplaceEdit::Finished);
  other->setFocus();
  QApplication::processEvents();
  QTest::mouseClick(&owner, Qt::LeftButton, {}, QPoint(150, 100));
  QTest::mouseDClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(editor->GetResult(), TInplaceEdit::Result::Editing);
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(editor->isVisible());
  // Typing still edits the text.
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, QStringLiteral("!"));
  EXPECT_EQ(editor->Text(), QStringLiteral("Kassenbuch!"));
}

}  // namespace
