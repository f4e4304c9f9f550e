// The text editor control: its value in and out, Modified and OnExit from the end button and from
// leaving the control, and the toolbar (styles of one group following the caret, font name and
// size on the selection, the caret's position texts).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include "KeyInput.h"

#include "RichTextEdit.h"
#include "WKEditor.h"

namespace {

using texteditors_test::ShowActive;
using texteditors_test::TypeInto;

class EditorControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 400);
    control_ = new TEditorControl(&window_);
    control_->setGeometry(0, 0, 320, 310);
    other_ = new QLineEdit(&window_);
    other_->setGeometry(0, 320, 100, 20);
    control_->OnExit = [this](QObject* sender) {
      exits_.push_back({sender, control_->Modified()});
    };
    ASSERT_TRUE(ShowActive(window_));
  }
  void Select(int from, int to) {
    QTextCursor cursor = control_->Langtext->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    control_->Langtext->setTextCursor(cursor);
  }

  struct Exit {
    QObject* sender;
    bool modified;
  };
  QWidget window_;
  TEditorControl* control_ = nullptr;
  QLineEdit* other_ = nullptr;
  std::vector<Exit> exits_;
};

TEST_F(EditorControlTest, TheEndButtonAndLeavingReportModified) {
  other_->setFocus();
  exits_.clear();
  control_->SetValue({"Position 1", "Zubehör"});
  EXPECT_EQ(control_->Value(), (QStringList{"Position 1", "Zubehör"}));
  control_->FontName->clear();
  control_->SetModified(true);
  control_->Langtext->setFocus();
  EXPECT_FALSE(control_->Modified());
  EXPECT_GT(control_->FontName->count(), 0);

  control_->EndeButton->click();
  ASSERT_EQ(exits_.size(), 1u);
  EXPECT_EQ(exits_[0].sender, control_->EndeButton);
  EXPECT_FALSE(exits_[0].modified);

  int changes = 0;
  control_->OnChange = [&](TEditorControl& sender) {
    EXPECT_EQ(&sender, control_);
    EXPECT_TRUE(sender.Modified());
    ++changes;
  };
  TypeInto(control_->Langtext, "neu ");
  EXPECT_EQ(changes, 4);
  control_->EndeButton->click();
  ASSERT_EQ(exits_.size(), 2u);
  EXPECT_TRUE(exits_[1].modified);

  // Leaving the control reports too; entering again clears Modified.
  other_->setFocus();
  ASSERT_EQ(exits_.size(), 3u);
  EXPECT_EQ(exits_[2].sender, control_);
  EXPECT_TRUE(exits_[2].modified);
  control_->Langtext->setFocus();
  EXPECT_FALSE(control_->Modified());
  control_->EndeButton->click();
  EXPECT_FALSE(exits_.back().modified);
}

TEST_F(EditorControlTest, TheToolbarFollowsTheCaretAndFormatsTheSelection) {
  control_->Langtext->setFocus();
  QTextCursor cursor(control_->Langtext->document());
  QTextCharFormat italic;
  italic.setFontItalic(true);
  cursor.insertText("normal ");
  cursor.insertText("kursiv", italic);
  cursor.insertText(" und fett", QTextCharFormat());

  // Selecting italic text sets its button down and releases the other two.
  control_->BoldButton->setChecked(true);
  Select(7, 13);
  EXPECT_TRUE(control_->ItalicButton->isChecked());
  EXPECT_FALSE(control_->BoldButton->isChecked());
  EXPECT_FALSE(control_->UnderlineButton->isChecked());

  Select(18, 22);
  EXPECT_FALSE(control_->ItalicButton->isChecked());
  control_->BoldButton->click();
  control_->FontSize->setValue(14);
  control_->FontName->setEditText("Serif");
  emit control_->FontName->textActivated("Serif");
  Select(19, 19);
  const QTextCharFormat format = control_->Langtext->currentCharFormat();
  EXPECT_TRUE(format.font().bold());
  EXPECT_EQ(format.fontPointSize(), 14);
  EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{"Serif"});
  EXPECT_TRUE(control_->BoldButton->isChecked());
  EXPECT_EQ(control_->FontSize->value(), 14);
  EXPECT_EQ(control_->CoZeile->text(), "Z:   1");
  EXPECT_EQ(control_->CoSpalte->text(), "S:  20");

  // The undo button is always there and takes the last change back.
  EXPECT_TRUE(control_->UnDoButton->isEnabled());
  control_->UnDoButton->click();
  Select(19, 19);
  EXPECT_NE(control_->Langtext->currentCharFormat().fontFamilies().toStringList(),
            QStringList{"Serif"});
}

}  // namespace
