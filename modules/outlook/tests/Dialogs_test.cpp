// The duplicate, category and item choice dialogs, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "FakeOutlookDialogs.h"
#include "MessageService.h"
#include "outlook/forms/FolderContent.h"
#include "outlook/forms/Kategorien.h"
#include "outlook/forms/KontaktExistiert.h"

namespace {

using namespace outlook;

// Every case gets a fresh dialog and ends it either with one button or by closing the window. The
// buttons set 1, 2, 4 and 3 in table order. Closing depends on the decision held at that moment: 5
// asks first, 3 is kept without a question, and 0 turns into 1.
TEST(KontaktExistiert, AnswersTheButtonOrWhatClosingMeans) {
  RecordingMessageService messages;
  struct Case {
    const char* what;
    int preset;
    // A pointer to member lets the table name a button before any dialog exists; it is bound to
    // the case's own dialog at the click.
    QPushButton* TKontaktExistiert::*button;  // nullptr: closed through the window
    std::vector<MessageAnswer> answers;
    int decision;
    size_t questions;
  } cases[] = {
      {"Ignorieren", 5, &TKontaktExistiert::Button1, {}, 1, 0},
      {"Überschreiben", 5, &TKontaktExistiert::Button2, {}, 2, 0},
      {"Nächste Nr.", 5, &TKontaktExistiert::Button3, {}, 4, 0},
      {"Abgleichen", 5, &TKontaktExistiert::Button4, {}, 3, 0},
      {"closed, cancel confirmed", 5, nullptr, {MessageAnswer::Yes}, 5, 1},
      {"closed, cancel refused, then a button", 5, nullptr, {MessageAnswer::No}, 2, 1},
      {"closed with the caller's decision", 3, nullptr, {}, 3, 0},
      {"closed without a decision: ignore", 0, nullptr, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder is shared by all cases, so questions left from the case before would spoil the
    // count and the first text checked below.
    messages.Clear();
    for (MessageAnswer a : c.answers) messages.QueueAnswer(a);
    TKontaktExistiert dialog(nullptr, messages);
    // Checked before the preset overwrites it: a new dialog starts at 5, the value that makes
    // closing ask.
    EXPECT_EQ(dialog.Decision, 5);
    dialog.Decision = c.preset;
    dialog.Button2->show();
    dialog.show();
    if (c.button) {
      (dialog.*c.button)->click();
    } else {
      // close() returns false when the dialog refuses it. After the answer No the dialog must
      // still be open, and the click on Button2 then ends it with 2 instead of 5.
      const bool closed = dialog.close();
      if (!closed) {
        EXPECT_TRUE(dialog.isVisible());
        dialog.Button2->click();
      }
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Decision, c.decision);
    EXPECT_EQ(messages.Messages().size(), c.questions);
    if (c.questions) EXPECT_EQ(messages.Messages()[0].text, "Vorgang wirklich abbrechen?");
  }
}

// Entering a button shows the hint set for it, and a move over the dialog's own surface clears the
// label again.
TEST(KontaktExistiert, ShowsTheHintOfTheButtonUnderTheMouse) {
  RecordingMessageService messages;
  TKontaktExistiert dialog(nullptr, messages);
  EXPECT_FALSE(dialog.Button1->isVisible() || dialog.Button4->isVisible());
  TKontaktExistiert::SetHint(dialog.Button2, "Der Kontakt wird ersetzt.");
  dialog.Button2->show();
  dialog.show();
  QEvent enter(QEvent::Enter);
  // sendEvent delivers before it returns, so the label can be checked at once without running the
  // event loop.
  QApplication::sendEvent(dialog.Button2, &enter);
  EXPECT_EQ(dialog.labButtonInfo->text(), "Der Kontakt wird ersetzt.");
  QTest::mouseMove(&dialog, QPoint(2, 2));
  QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&dialog, &move);
  EXPECT_EQ(dialog.labButtonInfo->text(), "");
}

// One dialog goes through both ways out: Button2 goes back to the lists given to SetCategories,
// Button1 keeps the edits. The names come back sorted, whatever order they were given in.
TEST(Kategorien, AddsOnceDeletesAndCancelGivesUpTheChanges) {
  outlook_test::FakeOutlookDialogs dialogs;
  TKategorien dialog(nullptr, dialogs);
  dialog.SetCategories({"Kunde", "Dach", "Lieferant"}, {"Dach"});
  EXPECT_FALSE(dialog.Changed);
  // Differs from "Kunde" only in case, so the question is asked but nothing is added and Changed
  // stays false.
  dialogs.answers = {QString("kunde")};
  dialog.Button3->click();
  EXPECT_EQ(dialogs.asked, QStringList{"Neue Kategorie"});
  EXPECT_EQ(dialog.Categories(), QStringList({"Dach", "Kunde", "Lieferant"}));
  EXPECT_FALSE(dialog.Changed);
  dialog.Button3->click();  // cancelled
  EXPECT_FALSE(dialog.Changed);
  dialogs.answers = {QString("Bad")};
  dialog.Button3->click();
  EXPECT_TRUE(dialog.Changed);
  EXPECT_EQ(dialog.Categories(), QStringList({"Bad", "Dach", "Kunde", "Lieferant"}));
  // The new "Bad" joins the list unchecked; only the category ticked at the start is still chosen.
  EXPECT_EQ(dialog.CheckedCategories(), QStringList{"Dach"});

  dialog.show();
  dialog.Button2->click();  // "Abbrechen"
  EXPECT_FALSE(dialog.Changed);
  EXPECT_EQ(dialog.Categories(), QStringList({"Dach", "Kunde", "Lieferant"}));

  dialog.show();
  // Row numbers follow the sorted list: 0 is "Dach", 1 "Kunde", 2 "Lieferant". Ticking a box is
  // enough to set Changed.
  dialog.clbxKategorien->item(1)->setCheckState(Qt::Checked);
  EXPECT_TRUE(dialog.Changed);
  dialog.clbxKategorien->setCurrentRow(0);
  // Deletes the current row, "Dach", and its tick goes with it: of the ticked "Dach" and "Kunde"
  // only "Kunde" is left.
  dialog.Button4->click();
  dialog.Button1->click();  // "Ok"
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.CheckedCategories(), QStringList{"Kunde"});
  EXPECT_EQ(dialog.Categories(), QStringList({"Kunde", "Lieferant"}));
}

// Texts and ids are handed over as parallel lists, so every move has to carry both in the same
// order; the test compares them after each button.
TEST(FolderContent, MovesLinesWithTheirIds) {
  TFolderContent dialog(nullptr, nullptr);
  dialog.SetAvailable({"A", "B", "C", "D", "E"}, {"id-a", "id-b", "id-c", "id-d", "id-e"});
  // Needs a list that allows several selected rows; with single selection each call would drop the
  // row selected before.
  for (int row : {0, 2, 3}) dialog.ListBox1->item(row)->setSelected(true);
  dialog.butSelRight->click();
  QStringList chosen;
  for (int i = 0; i < dialog.ListBox2->count(); ++i) chosen << dialog.ListBox2->item(i)->text();
  // Rows 0, 2 and 3 are A, C and D. They arrive in reverse, while B and E keep their order on the
  // left.
  EXPECT_EQ(chosen, QStringList({"D", "C", "A"}));
  EXPECT_EQ(dialog.ChosenIds(), QStringList({"id-d", "id-c", "id-a"}));
  EXPECT_EQ(dialog.AvailableIds(), QStringList({"id-b", "id-e"}));
  EXPECT_EQ(dialog.labCount->text(), "Gewähle Elemente: 3 von 5");

  // Swaps the two sides whole: B and E become the chosen ones, and D, C, A go left in the order
  // they had.
  dialog.butSwap->click();
  EXPECT_EQ(dialog.ChosenIds(), QStringList({"id-b", "id-e"}));
  EXPECT_EQ(dialog.ListBox1->item(0)->text(), "D");
  dialog.butAllLeft->click();
  EXPECT_TRUE(dialog.ChosenIds().isEmpty());
  // Moving all appends in list order, without the reversal seen above: B and E follow D, C, A.
  EXPECT_EQ(dialog.AvailableIds(), QStringList({"id-d", "id-c", "id-a", "id-b", "id-e"}));
  dialog.butAllRight->click();
  dialog.show();
  dialog.butOk->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.ChosenIds(), QStringList({"id-d", "id-c", "id-a", "id-b", "id-e"}));
  EXPECT_EQ(dialog.labCount->text(), "Gewähle Elemente: 5 von 5");
  dialog.butShow2->click();  // no connection: nothing happens
}

}  // namespace
