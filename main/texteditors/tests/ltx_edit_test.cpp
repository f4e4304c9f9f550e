// The long-text editor control on fixture tables: loading by the published or the window's
// accesses, the tools of a visit, the question when a changed text is left, the save button, the
// 64,000-character limit, a failed save reported, the mixed-text button, and the text files of its
// context menu (RTF only by ".RTF" or ".rtf", other files as OEM text).

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include "KeyInput.h"

#include "FakeDialogs.h"
#include "RichTextEdit.h"
#include "RtfWriter.h"
#include "TextCodePages.h"
#include "TextTablesFixture.h"
#include "WKLangtextEdit.h"

namespace {

using namespace texteditors_test;

class LtxEditTest : public TextTablesTest {
 protected:
  // The base class opens the tables first; the control then only gets raw pointers to its accesses
  // and to the fake dialogs.
  void SetUp() override {
    TextTablesTest::SetUp();
    edit_ = std::make_unique<TLTX_Edit>();
    edit_->_LTXNeu_Access = lxn_.get();
    edit_->_LTXAlt_Access = ltx_.get();
    edit_->_DTX_Access = dtx_.get();
    edit_->SetDialogs(&dialogs_);
  }
  // The control goes before the base class closes the tables, because it still points to their
  // accesses.
  void TearDown() override {
    edit_.reset();
    TextTablesTest::TearDown();
  }
  // Text is added at the end, whatever the caret position was, and arrives as key input, so the
  // length limit and the modified flag work as they do for a user.
  void Type(const QString& text) {
    edit_->Langtext->moveCursor(QTextCursor::End);
    TypeInto(edit_->Langtext, text);
  }
  // Matches the whole caption and gives nullptr when no item has it, so callers assert on the
  // result before triggering it.
  QAction* MenuItem(const QString& text) const {
    for (QAction* action : edit_->ContextMenu->actions())
      if (action->text() == text) return action;
    return nullptr;
  }

  FakeDialogs dialogs_;
  std::unique_ptr<TLTX_Edit> edit_;
};

TEST_F(LtxEditTest, AVisitShowsTheToolsAndLeavingAChangedTextAsksToSaveIt) {
  // The control is never shown in these tests, so isVisible would be false for each tool.
  // isVisibleTo asks whether the tool would show if the control did.
  EXPECT_FALSE(edit_->BoldButton->isVisibleTo(edit_.get()));
  // Null accesses mean the published ones. Nothing is stored yet, so the load returns false, but
  // the control still remembers key and kind: the save further down lands under 4711.
  ASSERT_FALSE(edit_->LoadLongText(nullptr, nullptr, "4711", "M"));
  EXPECT_TRUE(edit_->OwnAccesses());

  edit_->BeginEdit();
  EXPECT_TRUE(edit_->Editing());
  for (QWidget* tool :
       std::initializer_list<QWidget*>{edit_->UnDoButton, edit_->BoldButton, edit_->AufloesenButton,
                                       edit_->FontName, edit_->FontSize, edit_->CoZeile})
    EXPECT_TRUE(tool->isVisibleTo(edit_.get()));
  EXPECT_TRUE(edit_->SpeichernButton->isVisibleTo(edit_.get()));
  EXPECT_EQ(edit_->BottonPanel->frameShadow(), QFrame::Raised);
  EXPECT_GT(edit_->FontName->count(), 0);
  EXPECT_EQ(edit_->CoZeile->text(), "Z:   1");
  EXPECT_EQ(edit_->Langtext->MaxLength(), 64000);

  // Leaving without a change asks nothing.
  edit_->EndEdit();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_FALSE(edit_->FontName->isVisibleTo(edit_.get()));
  EXPECT_EQ(edit_->BottonPanel->frameShape(), QFrame::NoFrame);

  struct Case {
    MessageAnswer answer;
    bool saved;
  };
  // No comes first, while the table is still empty, so zero chunks prove that nothing was written;
  // Yes then stores one.
  for (const Case& c : {Case{MessageAnswer::No, false}, Case{MessageAnswer::Yes, true}}) {
    messages_->Clear();
    edit_->BeginEdit();
    Type("Schalter");
    // The answer must be queued before EndEdit, as the question is asked inside that call.
    messages_->QueueAnswer(c.answer);
    edit_->EndEdit();
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, "Textänderungen speichern!?");
    EXPECT_TRUE(messages_->Messages()[0].question);
    EXPECT_EQ(Chunks("4711").size(), c.saved ? 1u : 0u);
  }
  // A successful save clears the modified flag, so leaving once more would not ask again.
  EXPECT_FALSE(edit_->Langtext->document()->isModified());

  // Without AutoSpeichern nothing is asked.
  edit_->AutoSpeichern = false;
  messages_->Clear();
  edit_->BeginEdit();
  Type(" aus");
  edit_->EndEdit();
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(LtxEditTest, TheWindowsAccessesStayCurrentAndTheSaveButtonShowsOnlyWithThePublishedOnes) {
  // Second accesses to the same two tables, opened under other names, stand for those a window
  // passes in. What is saved through them can therefore be read back through the published ones.
  auto otherNew = Open("LXN_W", "LTX_Neu_Table");
  auto otherOld = Open("LTX_W", "LTX_Table");
  edit_->Langtext->setPlainText("Leuchte");
  ASSERT_TRUE(edit_->SaveLongText(otherOld.get(), otherNew.get(), "L1", "M"));

  // Emptied first, so that "Leuchte" below can only come from the tables.
  edit_->Langtext->clear();
  ASSERT_TRUE(edit_->LoadLongText(otherOld.get(), otherNew.get(), "L1", "M"));
  EXPECT_EQ(edit_->Value(), QStringList{"Leuchte"});
  // Passing accesses in switches the control away from the published ones until a load with null
  // accesses switches it back.
  EXPECT_FALSE(edit_->OwnAccesses());
  EXPECT_EQ(edit_->Kind(), "M");
  EXPECT_EQ(edit_->Key(), "L1");
  EXPECT_FALSE(edit_->Langtext->document()->isModified());
  edit_->BeginEdit();
  EXPECT_FALSE(edit_->SpeichernButton->isVisibleTo(edit_.get()));
  Type(" hell");
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Yes saves through the window's accesses, the current ones at this point. The load after it
  // uses the published ones and finds the new text.
  edit_->EndEdit();
  ASSERT_TRUE(edit_->LoadLongText(nullptr, nullptr, "L1", "M"));
  EXPECT_EQ(edit_->Value(), QStringList{"Leuchte hell"});

  // The save button stores through the current (published) accesses; undo never brings back the
  // text of the record before.
  edit_->BeginEdit();
  // Loading must not count as a step to undo; otherwise one undo in this record would bring up the
  // text shown before it.
  EXPECT_FALSE(edit_->UnDoButton->isEnabled());
  Type("!");
  edit_->SpeichernButton->click();
  EXPECT_EQ(OldRecords("L1"), std::vector<QStringList>{{"Leuchte hell!"}});
}

TEST_F(LtxEditTest, TypingStopsAtTheLimit) {
  // 63,998 characters leave room for two more: of "abcd" only "ab" gets in, and the text ends at
  // exactly 64,000.
  edit_->SetValue({QString(63998, u'x')});
  edit_->BeginEdit();
  Type("abcd");
  EXPECT_EQ(edit_->Langtext->Length(), 64000);
  EXPECT_TRUE(edit_->Langtext->toPlainText().endsWith("xab"));
}

TEST_F(LtxEditTest, AFailedSaveIsReported) {
  edit_->Langtext->setPlainText("Text");
  {
    // The very first insert fails. As nothing was stored under the key before, both tables must be
    // empty again afterwards.
    EngineFault fault(btrieve::op::kInsert, 0, 18);
    EXPECT_FALSE(edit_->SaveLongText(ltx_.get(), lxn_.get(), "4711", "M"));
  }
  EXPECT_EQ(Texts(), QStringList{"Der Langtext konnte nicht gespeichert werden (Status 18).\n"
                                 "Der gespeicherte Text ist unverändert."});
  // The engine status stays readable on the control after the message, for a caller that only sees
  // false.
  EXPECT_EQ(edit_->LastStatus(), 18);
  EXPECT_TRUE(Chunks("4711").empty());
  EXPECT_TRUE(OldRecords("4711").empty());
}

TEST_F(LtxEditTest, TheStyleButtonsAreOneGroup) {
  edit_->BeginEdit();
  Type("fett kursiv");
  QTextCursor cursor = edit_->Langtext->textCursor();
  // Selects positions 0 to 4, the word "fett", so the buttons format existing text and not just
  // the next input.
  cursor.setPosition(0);
  cursor.setPosition(4, QTextCursor::KeepAnchor);
  edit_->Langtext->setTextCursor(cursor);
  edit_->BoldButton->click();
  EXPECT_TRUE(edit_->BoldButton->isChecked());
  edit_->ItalicButton->click();
  EXPECT_TRUE(edit_->ItalicButton->isChecked());
  // The buttons exclude each other, so the checked one shows the style set last and not every
  // style on the text.
  EXPECT_FALSE(edit_->BoldButton->isChecked());
  // Both styles are on the text; the caret shows the later one only.
  cursor.setPosition(1);
  edit_->Langtext->setTextCursor(cursor);
  EXPECT_TRUE(edit_->Langtext->currentCharFormat().font().bold());
  EXPECT_TRUE(edit_->Langtext->currentCharFormat().font().italic());
  EXPECT_TRUE(edit_->ItalicButton->isChecked());
  EXPECT_FALSE(edit_->BoldButton->isChecked());
  EXPECT_EQ(edit_->CoSpalte->text(), "S:   2");
}

TEST_F(LtxEditTest, TheMixedTextButtonResolvesBlocksAndPlaceholders) {
  PutBlock("K100", 1, {"Kabel verlegen"});
  // "#K100" turns into the block's line, and the run "$$$" takes 250 from the value line. Nothing
  // is left of that line, so it disappears and three lines become two.
  edit_->SetValue({"#K100", "Preis $$$ Euro", "&250$"});
  edit_->BeginEdit();
  edit_->AufloesenButton->click();
  EXPECT_EQ(edit_->Value(), (QStringList{"Kabel verlegen", "Preis 250 Euro"}));
}

TEST_F(LtxEditTest, TextFilesAreRichTextOnlyByTheirExactExtension) {
  QTemporaryDir folder;
  const QString rtfFile = folder.filePath("a.rtf");
  const QString mixedCase = folder.filePath("b.Rtf");
  QTextDocument rich;
  rich.setPlainText("Reich");
  // Both files hold the same RTF source and differ only in the spelling of the extension, so a
  // difference in loading can come from the name alone.
  for (const QString& path : {rtfFile, mixedCase}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf::WriteRtf(rich));
  }
  const QString dos = folder.filePath("c.TX1");
  {
    QFile file(dos);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split because a hex escape takes every hex digit after it: written together,
    // the "e" would become part of the last escape.
    file.write(
        "Gr\x81\xE1"
        "e\r\nZeile 2");
  }
  edit_->SetTextFileFolder(folder.path());
  QAction* load = MenuItem("Holen Textdatei");
  ASSERT_NE(load, nullptr);

  // One choice is used up per trigger, in this order: rich text, RTF source shown as plain text,
  // OEM text.
  dialogs_.opens = {EditorDialogs::OpenChoice{rtfFile}, EditorDialogs::OpenChoice{mixedCase},
                    EditorDialogs::OpenChoice{dos}};
  load->trigger();
  EXPECT_EQ(edit_->Value(), QStringList{"Reich"});
  EXPECT_EQ(dialogs_.asked.back().folder, folder.path());
  EXPECT_EQ(dialogs_.asked.back().filter,
            "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT;*.TX1;*.TX2;*.TX3;*.TX4");
  load->trigger();
  // The spelling ".Rtf" is not accepted as rich text, so the raw source appears in the editor.
  EXPECT_TRUE(edit_->Langtext->toPlainText().startsWith("{\\rtf1"));
  load->trigger();
  EXPECT_EQ(edit_->Value(), (QStringList{"Grüße", "Zeile 2"}));

  // Saving: no extension gives ".RTF"; another extension writes OEM text.
  QAction* save = MenuItem("Speichern Textdatei");
  ASSERT_NE(save, nullptr);
  // The text from the OEM file is still loaded and is saved twice, as "neu.RTF" and as "neu.txt".
  // The second must give back the exact bytes of the file it came from, with its CR LF line end.
  dialogs_.saves = {folder.filePath("neu"), folder.filePath("neu.txt")};
  save->trigger();
  save->trigger();
  QFile written(folder.filePath("neu.RTF"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().startsWith("{\\rtf1"));
  QFile plain(folder.filePath("neu.txt"));
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  EXPECT_EQ(plain.readAll(), QByteArray("Gr\x81\xE1"
                                        "e\r\nZeile 2"));
  // Saving to a file leaves the text in the editor untouched, even after the conversion to OEM.
  EXPECT_EQ(edit_->Value(), (QStringList{"Grüße", "Zeile 2"}));

  // A file that cannot be read is reported and changes nothing.
  dialogs_.opens = {EditorDialogs::OpenChoice{folder.filePath("fehlt.txt")}};
  load->trigger();
  // Exactly one message in the whole test: the loads and saves before it reported nothing.
  ASSERT_EQ(Texts().size(), 1);
  EXPECT_TRUE(Texts()[0].startsWith("Datei " + folder.filePath("fehlt.txt") +
                                    " kann nicht geöffnet werden."));
  EXPECT_EQ(edit_->Value(), (QStringList{"Grüße", "Zeile 2"}));
}

}  // namespace
