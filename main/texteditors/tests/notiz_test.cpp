// The notes editor's flows with answering dialogs: showing a note that does not exist yet and
// saving it without a dialog, a new text saved through the save-as dialog with the filter's
// default extension, the question to save (Yes, No, Cancel) before opening and closing, replacing
// a file only when allowed, data-directory files kept as plain text, a file that cannot be read,
// the OEM/ANSI conversion, the status line, and the placement hooks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include "KeyInput.h"

#include "FakeDialogs.h"
#include "MessageService.h"
#include "NoteFiles.h"
#include "Notiz.h"
#include "RichTextEdit.h"
#include "RtfReader.h"

namespace {

using namespace texteditors_test;

// A file that cannot be opened gives "(missing)" and not an empty array, so a failed comparison
// tells a missing file from an empty one.
QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Returns void because ASSERT_TRUE needs it. The file closes at the end of the function, so the
// bytes are on disk before the form reads them.
void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Reads the RTF back and compares plain text, so the tests do not depend on the markup the writer
// chooses.
QString RichTextOf(const QString& path) {
  QTextDocument doc;
  rtf::ReadRtf(doc, Read(path));
  return doc.toPlainText();
}

class NotizTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir(root_.path()).mkpath("DOC");
    QDir(root_.path()).mkpath("SYSTEM");
    auto recorder = std::make_unique<RecordingMessageService>();
    // The pointer is kept before ownership passes to the message service. It stays valid until
    // TearDown sets the service to null.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    form_ = std::make_unique<TNotizForm>();
    // The fake dialogs have to be in place before the form is used; a real dialog would wait for a
    // user.
    form_->SetDialogs(&dialogs_);
    form_->SetRootDir(root_.path() + "/");
    form_->SetArguments({});
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp failed, and then there may be no form yet.
    if (form_) {
      // Clearing the flag keeps close() from asking to save, a question for which no answer is
      // queued here.
      form_->Editor->document()->setModified(false);
      form_->close();
    }
    form_.reset();
    SetMessageService(nullptr);
    // Showing the form makes the temporary root the current directory. It is left here because
    // Windows does not delete a directory that is current, and root_ is removed right after this.
    QDir::setCurrent(QDir::tempPath());
  }

  // Without a name this gives the folder itself with its slash at the end, the form in which the
  // dialogs receive it.
  QString Doc(const QString& name = {}) const { return root_.path() + "/DOC/" + name; }
  // The three fields must be set before show(), since showing the form is what opens the note they
  // name.
  void ShowWith(const QString& folder, const QString& file, const QString& filter) {
    form_->InitialDir = folder;
    form_->FileName = file;
    form_->ExtraFilter = filter;
    form_->show();
  }
  void Type(const QString& text) { TypeInto(form_->Editor, text); }
  // Only messages that ask something; plain error reports are left out.
  QStringList Questions() const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.question) texts << m.text;
    return texts;
  }

  QTemporaryDir root_;
  FakeDialogs dialogs_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TNotizForm> form_;
};

// The file name is known although the file is not there, so FileSave writes straight to it; the
// save-as dialog is only for a text without a name.
TEST_F(NotizTest, ANoteThatDoesNotExistYetIsSavedWithoutADialog) {
  ShowWith(Doc(), "10001.TXD", "|Kundeninfo(*.TXD)|*.TXD");
  EXPECT_TRUE(form_->Editor->document()->isEmpty());
  EXPECT_EQ(form_->CurrentFileName(), Doc("10001.TXD"));
  EXPECT_TRUE(form_->windowTitle().startsWith("10001.TXD - "));
  EXPECT_FALSE(form_->PlainText());
  EXPECT_EQ(QDir::currentPath() + "/", root_.path() + "/");
  EXPECT_EQ(form_->StatusPanels[0]->text(), "Zeile:   1  Spalte:   1");

  Type("Kunde zahlt bar");
  EXPECT_EQ(form_->StatusPanels[1]->text(), "Geändert");
  // Fifteen characters were typed, so the caret stands in column 16.
  EXPECT_EQ(form_->StatusPanels[0]->text(), "Zeile:   1  Spalte:  16");
  ASSERT_TRUE(form_->FileSave());
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_EQ(RichTextOf(Doc("10001.TXD")), "Kunde zahlt bar");
  EXPECT_EQ(form_->StatusPanels[1]->text(), "");
  // FileName started as the bare "10001.TXD"; after the save it holds the full path.
  EXPECT_EQ(form_->FileName, Doc("10001.TXD"));

  form_->PrintButton->click();
  EXPECT_EQ(dialogs_.printedTitle, Doc("10001.TXD"));
  EXPECT_EQ(dialogs_.printedText, "Kunde zahlt bar");

  // Shown again, the note opens.
  form_->hide();
  ShowWith(Doc(), "10001.TXD", "|Kundeninfo(*.TXD)|*.TXD");
  EXPECT_EQ(form_->Editor->toPlainText(), "Kunde zahlt bar");
  EXPECT_FALSE(form_->Editor->document()->isModified());
}

TEST_F(NotizTest, ANewTextIsSavedAsWithTheDefaultExtensionOfTheFilter) {
  struct Case {
    QString filter;
    QString chosen;
    QString suffix;
    QString written;
  };
  const Case cases[] = {
      {"|Vertragsinfo(*.RTF)|*.RTF", "Vertrag", "RTF", "Vertrag.RTF"},
      {"|Kundeninfo(*.TXD)|*.TXD", "Kunde.txd", "TXD", "Kunde.txd"},
      {"", "Ohne", "", "Ohne"},
      {"|DDF Dateien(*.)|*.", "DDF_DIR_X", "", "DDF_DIR_X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    // The same form and dialogs serve all cases, so the record is emptied to make asked[0] the
    // dialog of this case.
    dialogs_.asked.clear();
    ShowWith(Doc(), {}, c.filter);
    // An empty file name gives an unnamed text, and that is what makes FileSave ask for a name.
    EXPECT_EQ(form_->CurrentFileName(), "Unbekannt");
    Type("Text");
    // "Vertrag" gets the suffix RTF from its filter. "Kunde.txd" already has an extension and
    // keeps its spelling. The pattern "*." and an empty filter add nothing.
    dialogs_.saves = {Doc(c.chosen)};
    ASSERT_TRUE(form_->FileSave());
    ASSERT_EQ(dialogs_.asked.size(), 1u);
    EXPECT_EQ(dialogs_.asked[0].kind, "save");
    EXPECT_EQ(dialogs_.asked[0].folder, Doc());
    // The extra filter is simply put behind the three fixed entries, so it must bring its own
    // leading "|".
    EXPECT_EQ(
        dialogs_.asked[0].filter,
        "Rich Text Dateien (*.RTF)|*.RTF|Text Dateien (*.TXT)|*.TXT|Alle Dateien|*.*" + c.filter);
    EXPECT_EQ(dialogs_.asked[0].suffix, c.suffix);
    EXPECT_EQ(form_->CurrentFileName(), Doc(c.written));
    EXPECT_TRUE(QFile::exists(Doc(c.written)));
    form_->hide();
  }
  // The file without extension was written as plain text.
  EXPECT_EQ(Read(Doc("DDF_DIR_X")), "Text");
}

TEST_F(NotizTest, TheQuestionToSaveComesBeforeOpeningAndClosing) {
  Write(Doc("b.TXD"), "{\\rtf1 Zweite Notiz\\par}");
  ShowWith(Doc(), "a.TXD", "|Kundeninfo(*.TXD)|*.TXD");
  Type("Erste");

  // Cancel: no dialog, the text stays.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  form_->FileOpen();
  EXPECT_EQ(Questions(), QStringList{"Speichern der Änderungen in " + Doc("a.TXD") + "?"});
  EXPECT_TRUE(dialogs_.asked.empty());
  EXPECT_EQ(form_->Editor->toPlainText(), "Erste");

  // No: the other file opens, read-only when the box was ticked; nothing was saved.
  messages_->QueueAnswer(MessageAnswer::No);
  // The second value is the read-only box of the dialog; it makes the editor read-only after the
  // file is loaded.
  dialogs_.opens = {EditorDialogs::OpenChoice{Doc("b.TXD"), true}};
  form_->FileOpen();
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].filter,
            "Rich Text Dateien (*.RTF)|*.RTF|Text Dateien (*.TXT)|*.TXT|Alle Dateien|*.*"
            "|Kundeninfo(*.TXD)|*.TXD");
  EXPECT_EQ(form_->Editor->toPlainText(), "Zweite Notiz");
  EXPECT_TRUE(form_->Editor->isReadOnly());
  EXPECT_FALSE(QFile::exists(Doc("a.TXD")));

  // Closing a changed text: Cancel keeps the window open, Yes saves and closes. Escape asks too.
  form_->Editor->setReadOnly(false);
  form_->Editor->moveCursor(QTextCursor::Start);
  Type("!");
  messages_->QueueAnswer(MessageAnswer::Cancel);
  // The key is sent to the editor, because that is where the focus is when a user presses Escape.
  // It must lead to the same question as closing the window.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(form_->Editor, &escape);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->Editor->toPlainText(), "!Zweite Notiz");
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(form_->close());
  EXPECT_TRUE(form_->isVisible());
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The text has a name by now, so Yes writes it to b.TXD without a dialog, and only then the
  // window closes.
  EXPECT_TRUE(form_->close());
  EXPECT_EQ(RichTextOf(Doc("b.TXD")), "!Zweite Notiz");

  // A save that does not happen (the save-as dialog cancelled) keeps the window too.
  ShowWith(Doc(), {}, {});
  Type("neu");
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_FALSE(form_->close());
  EXPECT_EQ(form_->Editor->toPlainText(), "neu");
}

TEST_F(NotizTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
  Write(Doc("alt.RTF"), "{\\rtf1 alt\\par}");
  ShowWith(Doc(), {}, "|Vertragsinfo(*.RTF)|*.RTF");
  Type("neu");
  // The refusing answers come first, while the file still holds "alt"; Yes changes it for good.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Cancel, MessageAnswer::Yes}) {
    messages_->Clear();
    messages_->QueueAnswer(answer);
    dialogs_.saves = {Doc("alt.RTF")};
    // FileSaveAs returns true only when the file was written, which callers need to know before
    // they close or load something else.
    EXPECT_EQ(form_->FileSaveAs(), answer == MessageAnswer::Yes);
    EXPECT_EQ(Questions(), QStringList{"Überschreiben " + Doc("alt.RTF")});
    EXPECT_EQ(RichTextOf(Doc("alt.RTF")), answer == MessageAnswer::Yes ? "neu" : "alt");
  }
  EXPECT_EQ(form_->CurrentFileName(), Doc("alt.RTF"));
}

TEST_F(NotizTest, DataDirectoryFilesStayPlainTextAndEachOpenSetsTheMode) {
  const QString system = root_.path() + "/SYSTEM/";
  Write(system + "DDF_DIR_Meier", "C:\\DATEN\\MEIER\\\r\nNEU\r\n");
  Write(Doc("n.TXD"), "{\\rtf1 {\\b fett}\\par}");
  ShowWith(system, "DDF_DIR_Meier", "|DDF Dateien(*.)|*.");
  EXPECT_TRUE(form_->PlainText());
  // CR LF in the file becomes a single line feed in the editor. The last one leaves an empty line
  // at the end, and "OPTION" is typed into it.
  EXPECT_EQ(form_->Editor->toPlainText(), "C:\\DATEN\\MEIER\\\nNEU\n");
  EXPECT_EQ(form_->DialogFolder(), system);
  form_->Editor->moveCursor(QTextCursor::End);
  Type("OPTION");
  ASSERT_TRUE(form_->FileSave());
  // Line ends go back to CR LF, and none is added after the last line, so the rest of the file
  // stays byte for byte as it was.
  EXPECT_EQ(Read(system + "DDF_DIR_Meier"), "C:\\DATEN\\MEIER\\\r\nNEU\r\nOPTION");

  // An RTF file opened afterwards is rich text again.
  ASSERT_TRUE(form_->PerformFileOpen(Doc("n.TXD")));
  EXPECT_FALSE(form_->PlainText());
  EXPECT_EQ(form_->Editor->toPlainText(), "fett");
}

TEST_F(NotizTest, ADroppedFileOpensAfterTheQuestionToSave) {
  Write(Doc("d.TXD"), "{\\rtf1 abgelegt\\par}");
  ShowWith(Doc(), "a.TXD", {});
  Type("x");
  messages_->QueueAnswer(MessageAnswer::No);
  // The signal is emitted directly, so only the form's answer to a drop is tested, not the drag
  // itself.
  emit form_->Editor->FileDropped(Doc("d.TXD"));
  EXPECT_EQ(Questions().size(), 1);
  EXPECT_EQ(form_->Editor->toPlainText(), "abgelegt");
  EXPECT_EQ(form_->CurrentFileName(), Doc("d.TXD"));
}

// The marks stand at the paragraph's indents; one grabbed at its middle and let go where it is
// keeps them, one moved 20 pixels moves its indent by 15 points.
TEST_F(NotizTest, TheRulerMarksSetTheIndents) {
  ShowWith(Doc(), "a.TXD", {});
  form_->resize(640, 480);
  Type("Absatz");
  QTextBlockFormat format;
  // The first line starts at margin plus indent: 40 - 20 = 20 px.
  format.setLeftMargin(40);  // first line 20 px (15 pt), the others 40 px
  format.setTextIndent(-20);
  form_->Editor->textCursor().mergeBlockFormat(format);
  // The format was changed past the ruler, so the marks are placed by hand. A mark's x is the
  // indent plus 2: 20 gives 22 and 40 gives 42.
  form_->PlaceRulerMarks();
  EXPECT_EQ(form_->FirstInd->x(), 22);
  EXPECT_EQ(form_->LeftInd->x(), 42);

  // Grabs a mark at its middle and sends press, move and release. The local position stays the
  // middle, as if the mark followed the mouse; only the global position carries the distance.
  auto drag = [&](QLabel* mark, int by) {
    const QPoint middle(mark->width() / 2, mark->height() / 2);
    const QPoint from = mark->mapToGlobal(middle);
    const QPoint to = from + QPoint(by, 0);
    QMouseEvent press(QEvent::MouseButtonPress, middle, from, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(mark, &press);
    QMouseEvent move(QEvent::MouseMove, middle, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mark, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, middle, to, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(mark, &release);
  };
  // Gives the two indents as they look on screen, first line and the others, rounded because Qt
  // keeps margins as floating-point numbers.
  auto indents = [&] {
    const QTextBlockFormat f = form_->Editor->textCursor().blockFormat();
    return std::pair{qRound(f.leftMargin() + f.textIndent()), qRound(f.leftMargin())};
  };
  // A click without movement must not shift the indent by the distance between the mark's edge and
  // the point where it was grabbed.
  drag(form_->FirstInd, 0);
  EXPECT_EQ(indents(), (std::pair{20, 40}));
  drag(form_->LeftInd, 20);
  // Only the other lines move, from 40 to 60. The first line stays at 20, so its text indent must
  // have gone from -20 to -40.
  EXPECT_EQ(indents(), (std::pair{20, 60}));
  EXPECT_EQ(form_->LeftInd->x(), 62);
  // The right mark works from the other side: pulled to the left, it makes the right margin
  // larger.
  drag(form_->RightInd, -20);
  EXPECT_GT(form_->Editor->textCursor().blockFormat().rightMargin(), 0);
}

TEST_F(NotizTest, AFileThatCannotBeReadLeavesTheText) {
  ShowWith(Doc(), "a.TXD", {});
  Type("bleibt");
  // The text is changed, yet the only message is the error: PerformFileOpen itself does not ask
  // about saving, so its callers have to ask first.
  EXPECT_FALSE(form_->PerformFileOpen(Doc("fehlt.TXD")));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Datei " + Doc("fehlt.TXD") +
                                                       " kann nicht geöffnet werden."));
  EXPECT_EQ(form_->Editor->toPlainText(), "bleibt");
  // The name stays as well; if it changed, the next save would write this text under the name of
  // the file that failed to open.
  EXPECT_EQ(form_->CurrentFileName(), Doc("a.TXD"));
}

TEST_F(NotizTest, TheOemConversionGoesBothWays) {
  // A DOS text read as ANSI shows the wrong letters until it is converted.
  Write(Doc("dos.TXT"),
        "Gr\x81\xE1"
        "e");
  ShowWith(Doc(), "dos.TXT", {});
  // Read as ANSI, the two bytes become U+0081 and "á", written here as their UTF-8 bytes.
  EXPECT_EQ(form_->Editor->toPlainText(), QString::fromUtf8("Gr\xC2\x81\xC3\xA1"
                                                            "e"));

  // The conversion drops the character formats, so it asks first; after No the mode has not
  // changed.
  messages_->QueueAnswer(MessageAnswer::No);
  form_->Win_Dos->click();
  EXPECT_EQ(Questions(),
            QStringList{"Schriftattribute werden gelöscht!\nKonvertierung durchführen?"});
  EXPECT_FALSE(form_->Oem());

  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->Win_Dos->click();
  EXPECT_EQ(form_->Editor->toPlainText(), "Grüße");
  EXPECT_TRUE(form_->Oem());
  EXPECT_FALSE(form_->PlainText());
  // The second click goes the other way and must restore exactly the letters read from the file.
  messages_->QueueAnswer(MessageAnswer::Yes);
  form_->Win_Dos->click();
  EXPECT_EQ(form_->Editor->toPlainText(), QString::fromUtf8("Gr\xC2\x81\xC3\xA1"
                                                            "e"));
  EXPECT_FALSE(form_->Oem());
  // After the way back the text counts as plain, while after the first conversion it did not.
  EXPECT_TRUE(form_->PlainText());
}

TEST_F(NotizTest, ShowNoteIsTheEntryOfTheLoginAndThePlacementIsRestoredAndStored) {
  QStringList placements;
  form_->RestorePlacement = [&](QWidget&, const QString& area) { placements << "restore " + area; };
  form_->StorePlacement = [&](QWidget&, const QString& area) { placements << "store " + area; };
  EXPECT_FALSE(form_->HelpContentsItem->isEnabled());
  int help = 0;
  form_->SetHelpCommand([&](int command) { help = command; });
  form_->HelpSearchItem->trigger();
  EXPECT_EQ(help, 261);

  const QString system = root_.path() + "/SYSTEM/";
  Write(system + "DDF_DIR_Huber", "D:\\HUBER\\\r\n");
  // Moves the current directory away, so the check at the end proves that ShowNote set it to the
  // root.
  QDir::setCurrent(QDir::tempPath());
  QString shown;
  // ShowNote returns only after the form is closed, so the closing is queued beforehand and runs
  // in its event loop; without it the test would hang. The text is read before the form closes.
  QTimer::singleShot(0, form_.get(), [&] {
    shown = form_->Editor->toPlainText();
    form_->close();
  });
  form_->ShowNote(system, "DDF_DIR_Huber", "|DDF Dateien(*.)|*.");
  EXPECT_EQ(shown, "D:\\HUBER\\\n");
  EXPECT_EQ(form_->ExtraFilter, "|DDF Dateien(*.)|*.");
  // One restore and one store in this order, both under the same name, so the stored position is
  // found again at the next showing.
  EXPECT_EQ(placements, (QStringList{"restore NotizForm", "store NotizForm"}));
  EXPECT_EQ(QDir::currentPath() + "/", root_.path() + "/");
}

TEST(NoteFilters, TheDefaultExtensionIsTheLastPatternsExtension) {
  // Only the part after the last "|" counts: "*.TXD" gives TXD. "*." and "*.*" name no extension
  // and give an empty suffix, as does a filter without any pattern.
  const std::pair<QString, QString> cases[] = {
      {"|Kundeninfo(*.TXD)|*.TXD", "TXD"},
      {"|Vertragsinfo(*.RTF)|*.RTF", "RTF"},
      {"|DDF Dateien(*.)|*.", ""},
      {"|Alle(*.*)|*.*", ""},
      {"", ""},
      {"|kaputt", ""},
  };
  for (const auto& [filter, suffix] : cases)
    EXPECT_EQ(notefiles::DefaultSuffix(filter), suffix) << filter.toStdString();
}

}  // namespace
