// The libraries' boxes: ShowInfo and AskYesNo through the current message service, the text box
// sized to its text and closed with its OK button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "MessageService.h"
#include "common/forms/LibMessageBoxes.h"

namespace {

using namespace libframe;

// Puts a recording service in place of the real one, so that information and questions open no
// window and the test supplies the answers.
class LibMessageBoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    // The plain pointer is taken before the move hands the recorder to the service; the fixture
    // reads through it but does not own it.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override { SetMessageService(nullptr); }
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(LibMessageBoxesTest, InfoAndQuestionGoThroughTheMessageService) {
  EXPECT_EQ(ShowInfo("Titel", "Export beendet.", 3), 1);
  EXPECT_EQ(ShowInfo("Zweiter Text", 0), 1);
  // The answer is queued before the question, since AskYesNo needs it by the time it returns.
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_FALSE(AskYesNo("Datei überschreiben?"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(AskYesNo("Datei überschreiben?"));
  const auto& m = messages_->Messages();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].kind, MessageKind::Information);
  EXPECT_EQ(m[0].text, "Export beendet.");
  EXPECT_EQ(m[1].text, "Zweiter Text");
  EXPECT_TRUE(m[2].question);
  EXPECT_EQ(m[2].text, "Datei überschreiben?");
}

TEST_F(LibMessageBoxesTest, TheTextBoxFitsItsTextAndAlignsIt) {
  QWidget owner;
  struct Case {
    int alignment;
    Qt::Alignment want;
  };
  // 0 is left and 2 is right; 1 and the unlisted value 7 both end up centred.
  for (const Case& c : {Case{0, Qt::AlignLeft}, Case{2, Qt::AlignRight}, Case{1, Qt::AlignHCenter},
                        Case{7, Qt::AlignHCenter}}) {
    TMessageBox box(&owner, "Hinweis", "Eine Zeile\nund eine viel längere zweite Zeile",
                    c.alignment);
    EXPECT_EQ(box.parentWidget(), &owner);
    EXPECT_EQ(box.windowTitle(), "Hinweis");
    // The box puts a line break before the caller's text, so the label holds one line more than
    // was passed.
    EXPECT_EQ(box.Textfeld()->text(), "\nEine Zeile\nund eine viel längere zweite Zeile");
    EXPECT_EQ(box.Textfeld()->alignment() & Qt::AlignHorizontal_Mask, c.want);
    // 20 pixels on the left, as the x check below shows, leave another 20 on the right.
    EXPECT_EQ(box.width(), box.Textfeld()->width() + 40);
    EXPECT_EQ(box.height(), box.Textfeld()->height() + box.BottomPanel()->height() + 45);
    EXPECT_EQ(box.Textfeld()->x(), 20);
    // The button is centred with whole-number halves: a panel of 200 and a button of 80 would give
    // 100 - 40 = 60.
    EXPECT_EQ(box.OkButton()->x(), box.BottomPanel()->width() / 2 - box.OkButton()->width() / 2);
  }
}

TEST_F(LibMessageBoxesTest, ShowMessageFormReturnsWhenOkIsPressed) {
  QWidget owner;
  bool seen = false;
  // Queued before the blocking call below, this runs inside the box's own event loop, the only
  // time at which the box is the active modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<TMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = box->parentWidget() == &owner && box->isVisible();
    box->OkButton()->click();
  });
  ShowMessageForm(&owner, "Hinweis", "Fertig.", 1);
  EXPECT_TRUE(seen);
}

TEST_F(LibMessageBoxesTest, EditHasText) {
  QLineEdit edit;
  EXPECT_FALSE(EditHasText(&edit));
  // A single blank counts as text: the content is not trimmed first.
  edit.setText(" ");
  EXPECT_TRUE(EditHasText(&edit));
  EXPECT_FALSE(EditHasText(nullptr));
}

}  // namespace
