// The band text field: line and length limits with their hints and beeps, the two-line short
// texts, Tab blanks, Backspace unindent and Enter indent, the line index, Up and Down leaving the
// field, the text menu by its settings and its commands, the enter and exit colours, the size it
// asks for, and the store operations on the control's document.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "FakeDialogs.h"
#include "KeyInput.h"
#include "RegionalGuard.h"
#include "RichTextOps.h"
#include "TextCodePages.h"
#include "TextTablesFixture.h"
#include "WKRichEdit.h"

namespace {

using namespace texteditors_test;

// Counts the beeps instead of sounding them.
class CountingEdit : public TWKRichEdit {
 public:
  using TWKRichEdit::TWKRichEdit;
  int beeps = 0;

 protected:
  void Beep() override { ++beeps; }
};

// Press and release go out through sendEvent, which runs the handlers before it returns, so a test
// can check the result on its next line. The events live on the stack because sendEvent takes no
// ownership. The text counts as much as the key code, since a character key without text would
// insert nothing.
void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

void Enter(QWidget* widget) {
  Key(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

// Types text as the keyboard does; "\n" is Enter, a blank the space bar.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n')
      Enter(widget);
    else if (c == u' ')
      Key(widget, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    else
      TypeInto(widget, QString(c));
  }
}

// setPlainText replaces the whole document and puts the caret at its start, so a test that needs
// another place calls SetCaret afterwards.
void SetLines(TWKRichEdit& edit, const QStringList& lines) {
  edit.setPlainText(lines.join(u'\n'));
}

// The hint of a checked key that stays within the limits. Keys that are not checked, such as Left
// and F2, leave the hint empty.
const QString kTextHint =
    QStringLiteral("Textfunktionen = rechte Maustaste! Langtext = F2! Posi. suchen = Alt+U");

class WKRichEditTest : public TextTablesTest {
 protected:
  // The base fixture comes first because it provides the tables and stores the tests hand to the
  // field. The field gets a plain pointer to dialogs_, which the fixture keeps owning.
  void SetUp() override {
    TextTablesTest::SetUp();
    edit_ = std::make_unique<CountingEdit>();
    edit_->SetDialogs(&dialogs_);
  }
  // The reverse order: the field goes before the base fixture is torn down, because it may still
  // hold the text access given to it by a test.
  void TearDown() override {
    edit_.reset();
    TextTablesTest::TearDown();
  }
  // The menu's captions, "-" for a separator.
  QStringList MenuCaptions() {
    // The menu is built anew on each call, so the captions reflect the settings of that moment.
    // ContextMenu() then gives the menu just built.
    QStringList captions;
    for (QAction* action : edit_->BuildContextMenu()->actions())
      captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
  }
  // Returns the first action with exactly this caption, or null when the menu has none. An
  // ampersand in a caption has to be given doubled, as the action holds it.
  QAction* MenuItem(const QString& caption) {
    for (QAction* action : edit_->BuildContextMenu()->actions())
      if (action->text() == caption) return action;
    return nullptr;
  }

  // Declared before edit_, so it is destroyed after the field that points to it.
  FakeDialogs dialogs_;
  std::unique_ptr<CountingEdit> edit_;
};

TEST_F(WKRichEditTest, StartsWithoutLimitsAndTheBandFieldsDefaults) {
  EXPECT_EQ(edit_->MaxLength(), 262144);
  EXPECT_EQ(edit_->Linesmax, 0);
  // An empty text still counts as one line, because a text document has at least one block.
  EXPECT_EQ(edit_->LineCounter(), 1);
  EXPECT_TRUE(edit_->KommNr.isEmpty());
  EXPECT_EQ(edit_->TextTyp, QChar(0));
  EXPECT_FALSE(edit_->Short || edit_->Leaveing || edit_->TextChanged || edit_->ScrollMode ||
               edit_->NoKey || edit_->ColorChangeOnEnterExit);
  EXPECT_EQ(edit_->font().pointSize(), 12);
}

TEST_F(WKRichEditTest, AFourthLineIsRemovedWithItsHintWhenThreeAreAllowed) {
  edit_->Linesmax = 3;
  // The d is lost together with the fourth line instead of landing behind the c, and the whole
  // overrun costs one beep. Text() joins the lines with CR LF and adds none after the last.
  Type(edit_.get(), QStringLiteral("a\nb\nc\nd"));
  EXPECT_EQ(edit_->Text(), "a\r\nb\r\nc");
  EXPECT_EQ(edit_->Hint(), "Eingabelänge überschritten - nur 3 Zeilen möglich!");
  EXPECT_EQ(edit_->beeps, 1);
  // Within the lines typing goes on, with the text functions' hint.
  Type(edit_.get(), QStringLiteral("e"));
  EXPECT_EQ(edit_->Text(), "a\r\nb\r\nce");
  EXPECT_EQ(edit_->Hint(), kTextHint);
}

TEST_F(WKRichEditTest, KeysAboveTheNavigationCodesAreLengthChecked) {
  // The hint names two characters fewer than the limit: a maximum of 82 is told as 80. The check
  // itself works with 82, as the case with 81 characters still takes one more.
  const QString full(82, u'x');
  const QString charHint = QStringLiteral("Eingabelänge überschritten - nur 80 Zeichen möglich!");
  // length is the size of the text before the key and lengthAfter the size behind it.
  // overwriteAfter also decides whether one mode report or none is expected.
  struct Case {
    const char* name;
    int length;
    int key;
    QString text;
    QString hint;
    int beeps;
    int lengthAfter;
    bool overwriteAfter;
    int keyDowns;  // what the field's own key-down event saw
  };
  const Case cases[] = {
      {"letter at the limit", 82, Qt::Key_Y, "y", charHint, 1, 82, false, 0},
      {"letter below it", 81, Qt::Key_Y, "y", kTextHint, 0, 82, false, 1},
      {"comma at the limit", 82, Qt::Key_Comma, ",", charHint, 1, 82, false, 0},
      // Delete still deletes: only what adds to the text is refused.
      {"Delete at the limit", 82, Qt::Key_Delete, "", charHint, 1, 81, false, 0},
      {"Delete below it", 81, Qt::Key_Delete, "", kTextHint, 0, 80, false, 1},
      {"Insert at the limit", 82, Qt::Key_Insert, "", charHint, 1, 82, false, 0},
      {"Insert below it", 81, Qt::Key_Insert, "", kTextHint, 0, 81, true, 1},
      {"Left at the limit", 82, Qt::Key_Left, "", "", 0, 82, false, 1},
      {"F2 at the limit", 82, Qt::Key_F2, "", "", 0, 82, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new field for each case, so that hint, beeps and overwrite mode cannot carry over from the
    // case before.
    CountingEdit edit;
    edit.SetMaxLength(82);
    edit.setPlainText(full.left(c.length));
    // At the start of the text Delete has a character to remove, and a letter is inserted in front
    // of the others.
    edit.SetCaret(0, 0);
    std::vector<bool> modes;
    edit.OnModeChange = [&](bool overwrite) { modes.push_back(overwrite); };
    int keyDowns = 0;
    edit.OnKeyDown = [&](TREdit&, int&, Qt::KeyboardModifiers) { ++keyDowns; };
    Key(&edit, c.key, Qt::NoModifier, c.text);
    // A key refused at the limit is stopped before the field's own key-down event. That holds for
    // Delete as well, although it still shortens the text from 82 to 81.
    EXPECT_EQ(keyDowns, c.keyDowns);
    EXPECT_EQ(edit.Hint(), c.hint);
    EXPECT_EQ(edit.beeps, c.beeps);
    EXPECT_EQ(edit.Text().size(), c.lengthAfter);
    EXPECT_EQ(edit.Overwrite(), c.overwriteAfter);
    // A mode report comes with a real toggle only: Insert at the limit leaves the mode alone and
    // reports nothing.
    EXPECT_EQ(modes.size(), c.overwriteAfter ? 1u : 0u);
    // The flag must be down again after press and release, also when the key was refused, or it
    // would reach into the next key.
    EXPECT_FALSE(edit.NoKey);
  }
}

TEST_F(WKRichEditTest, TwoLineShortTextsKeepTheirLinesAndCharacters) {
  const QString x40(40, u'x'), x50(50, u'x');
  struct Case {
    const char* name;
    int maxLength;
    QStringList lines;
    int line;
    int column;
    bool enter;  // else a character "y"
    QStringList after;
    int beeps;
  };
  // A second line holds half of the maximum less two: (82 - 2) / 2 = 40 and (102 - 2) / 2 = 50.
  // Enter moves a rest of 20 characters down, but with a rest of 40 it leaves the line whole,
  // without a beep. With two lines already there, Enter joins them with a blank and cuts at the
  // caret: "abc" and "def" become "abc def", and column 2 gives "ab" and "c def". A single line
  // may take the total, 80 or 100.
  const Case cases[] = {
      {"Enter where the rest fits a line",
       82,
       {"abcdefghij" + QString(20, u'k')},
       0,
       10,
       true,
       {"abcdefghij", QString(20, u'k')},
       0},
      {"Enter where the rest is too long",
       82,
       {"abcdefghij" + x40},
       0,
       10,
       true,
       {"abcdefghij" + x40},
       0},
      {"Enter on the second line", 82, {"abc", "def"}, 1, 1, true, {"abc", "def"}, 0},
      {"Enter on the first of two lines cuts the joined text anew",
       82,
       {"abc", "def"},
       0,
       2,
       true,
       {"ab", "c def"},
       0},
      {"the second line full (82)", 82, {"abc", x40}, 1, 40, false, {"abc", x40}, 1},
      {"the second line with room (82)",
       82,
       {"abc", x40.left(39)},
       1,
       39,
       false,
       {"abc", x40.left(39) + "y"},
       0},
      {"the second line full (102)", 102, {"abc", x50}, 1, 50, false, {"abc", x50}, 1},
      {"the second line with room (102)",
       102,
       {"abc", x50.left(49)},
       1,
       49,
       false,
       {"abc", x50.left(49) + "y"},
       0},
      {"one line at the total (82)", 82, {QString(80, u'x')}, 0, 80, false, {QString(80, u'x')}, 1},
      {"one line below the total (82)",
       82,
       {QString(79, u'x')},
       0,
       79,
       false,
       {QString(79, u'x') + "y"},
       0},
      {"one line at the total (102)",
       102,
       {QString(100, u'x')},
       0,
       100,
       false,
       {QString(100, u'x')},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingEdit edit;
    edit.SetMaxLength(c.maxLength);
    // Two allowed lines together with the maximum length set above make the field a two-line short
    // text.
    edit.Linesmax = 2;
    SetLines(edit, c.lines);
    edit.SetCaret(c.line, c.column);
    if (c.enter)
      Enter(&edit);
    else
      Type(&edit, QStringLiteral("y"));
    QStringList after;
    for (int i = 0; i < edit.LineCount(); ++i) after << edit.Line(i);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(edit.beeps, c.beeps);
    // The flag is up in all cases, including those where the key was refused and the lines are as
    // before.
    EXPECT_TRUE(edit.TextChanged);
  }
}

TEST_F(WKRichEditTest, TabTypesBlanksToTheNextIndentStop) {
  edit_->SetIndentSpace(4);
  edit_->SetIndentSpace(-1);  // ignored
  EXPECT_EQ(edit_->IndentSpace(), 4);
  edit_->setPlainText(QStringLiteral("abcdef"));
  edit_->SetCaret(0, 6);
  // Column 6 with stops every 4 columns: the next stop is 8, so 2 blanks are missing.
  EXPECT_EQ(edit_->BlanksToNextTab(), 2);
  std::vector<int> keyDowns;
  edit_->OnKeyDown = [&](TREdit&, int& key, Qt::KeyboardModifiers) { keyDowns.push_back(key); };
  Key(edit_.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_EQ(edit_->Text(), "abcdef  ");
  // 9 is the Windows virtual-key code of Tab. The owner sees one key-down for the Tab and none for
  // the two blanks it became.
  EXPECT_EQ(keyDowns, std::vector<int>({9}));  // the blanks are characters only
  // The caret now stands exactly on stop 8, so a full step of 4 blanks follows, up to column 12.
  Key(edit_.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_EQ(edit_->Text(), "abcdef      ");

  // Without an indent Tab is a tab character.
  edit_->SetIndentSpace(0);
  Key(edit_.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_EQ(edit_->Text(), "abcdef      \t");
}

TEST_F(WKRichEditTest, BackspaceUnindentsOverBlanksToThePreviousStop) {
  struct Case {
    const char* name;
    bool unindent;
    QString line;
    int column;
    QString after;
  };
  // With stops every 4 columns, column 8 goes back to 4 and removes four blanks, while column 6
  // goes back to 4 and removes two. In "abcde " the e stands behind the stop, so one blank goes.
  // With a letter left of the caret, or with the switch off, Backspace removes a single character.
  const Case cases[] = {
      {"eight blanks", true, "        x", 8, "    x"},
      {"six blanks", true, "      x", 6, "    x"},
      {"blanks behind text", true, "  ab  ", 6, "  ab"},
      {"a letter inside the stop", true, "abcde ", 6, "abcde"},
      {"a letter left of the caret", true, "    ab", 6, "    a"},
      {"switched off", false, "        x", 8, "       x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingEdit edit;
    edit.SetIndentSpace(4);
    edit.BackSpaceUnIndent = c.unindent;
    edit.setPlainText(c.line);
    edit.SetCaret(0, c.column);
    Key(&edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(edit.Text(), c.after);
  }
}

TEST_F(WKRichEditTest, EnterTakesTheIndentOfTheNearestLineAbove) {
  edit_->AutoIndent = true;
  edit_->setPlainText(QStringLiteral("    abc\n"));
  // The caret stands on the empty second line, so the line directly above the new one has no
  // indent to offer. The four blanks have to come from the first line.
  edit_->SetCaret(1, 0);
  // The blank line below is passed over.
  Enter(edit_.get());
  EXPECT_EQ(edit_->Text(), "    abc\r\n\r\n    ");
  // The letter lands behind the four blanks, which shows that the caret was moved past the indent.
  Type(edit_.get(), QStringLiteral("d"));
  EXPECT_EQ(edit_->Line(2), "    d");
}

TEST_F(WKRichEditTest, TheLineIndexCountsTheLineEndsBeforeTheCaret) {
  edit_->setPlainText(QStringLiteral("ab\ncd\nef"));
  edit_->SetCaret(2, 0);
  // Text() counts each line end as two characters, so the third line starts at offset 8 there. The
  // document's own positions count it as one, and the same place is position 6.
  EXPECT_EQ(edit_->Text().left(8), "ab\r\ncd\r\n");
  EXPECT_EQ(edit_->LineIndex(), 2);
  edit_->SetCaret(0, 0);
  EXPECT_EQ(edit_->LineIndex(), 0);

  edit_->SetLineIndex(1);
  EXPECT_EQ(edit_->textCursor().position(), 3);
  // An index past the last line goes to the end of the text, position 8 (six letters and two line
  // ends). A negative one goes to the start.
  edit_->SetLineIndex(7);
  EXPECT_EQ(edit_->textCursor().position(), 8);
  edit_->SetLineIndex(-1);
  EXPECT_EQ(edit_->textCursor().position(), 0);
}

TEST_F(WKRichEditTest, UpAndDownTellWhetherTheCaretLeavesTheField) {
  SetLines(*edit_, {"eins", "zwei"});
  edit_->SetCaret(0, 0);
  Key(edit_.get(), Qt::Key_Down);
  EXPECT_FALSE(edit_->Leaveing);
  EXPECT_EQ(edit_->LineCounter(), 2);
  EXPECT_EQ(edit_->CaretLine(), 1);
  // The caret is already on the last line, so this Down cannot move it. The flag goes up and the
  // line counter stays at 2.
  Key(edit_.get(), Qt::Key_Down);
  EXPECT_TRUE(edit_->Leaveing);
  EXPECT_EQ(edit_->LineCounter(), 2);
  // A move within the field takes the flag down again. The next Up starts on the first line and
  // raises it.
  Key(edit_.get(), Qt::Key_Up);
  EXPECT_FALSE(edit_->Leaveing);
  Key(edit_.get(), Qt::Key_Up);
  EXPECT_TRUE(edit_->Leaveing);

  // In scroll mode the keys only move.
  edit_->ScrollMode = true;
  // Reset by hand, because the last Up left it true. The caret is still on the first line, where
  // Up would raise it again outside scroll mode.
  edit_->Leaveing = false;
  Key(edit_.get(), Qt::Key_Up);
  EXPECT_FALSE(edit_->Leaveing);
}

TEST_F(WKRichEditTest, TheMenuFollowsShortTheTextViewTheContactAndTheDosText) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The lower-case "4711.tx2" shows that the extension is found in either case. ".TX2" is there
  // for the number made of blanks: trimmed it is empty, and such a number must not pick up the
  // file without a name.
  for (const char* name : {"4711.tx2", "4711.TX1", ".TX2"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const QStringList common{"Ausschneiden", "Kopieren", "Einfügen"};
  const QStringList files{"Holen Textdatei", "Mische Textdatei", "Speichern Textdatei"};
  const QStringList date{"-", "Datum einfügen"};
  struct Case {
    const char* name;
    bool isShort;
    bool textView;
    QString contact;
    QString kommNr;
    QChar textTyp;
    QStringList captions;
    QString hint;
  };
  // Qt reads a single ampersand in a menu caption as the mark of a shortcut letter, so the one in
  // the name has to appear doubled.
  const QString contact =
      QStringLiteral("Ansprechp. \"Frau Kunz & Sohn\" einfügen").replace(u'&', QLatin1String("&&"));
  // Short drops the file commands and "Auflösen", even with the text view set, but keeps the date
  // and the DOS text. Type A looks for TX2 and V for TX1, while T offers no file. The number is
  // trimmed before the search. The caption shows the file name as it is on disk, the hint the name
  // in capitals.
  const Case cases[] = {
      {"plain", false, false, "", "", QChar(0), common + files + date, ""},
      {"short", true, true, "", "4711", u'A', common + date + QStringList{"4711.tx2"}, ""},
      {"with the text view", false, true, "", "", QChar(0),
       common + files + QStringList{"Auflösen"} + date, ""},
      {"with the contact", false, false, "Frau Kunz & Sohn", "", QChar(0),
       common + files + date + QStringList{contact}, ""},
      {"closing text", false, false, "", "4711", u'A',
       common + files + date + QStringList{"4711.tx2"}, "Lade DOS-Abschlusstext: 4711.TX2"},
      {"preface", false, false, "", " 4711 ", u'V', common + files + date + QStringList{"4711.TX1"},
       "Lade DOS-Vortext: 4711.TX1"},
      {"another text", false, false, "", "4711", u'T', common + files + date, ""},
      {"a number of blanks", false, false, "", "          ", u'A', common + files + date, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one field, so each round assigns every setting, the empty ones too.
    // Otherwise the text view or contact of an earlier case would stay in the menu.
    edit_->Short = c.isShort;
    edit_->SetTextAccess(c.textView ? dtx_.get() : nullptr);
    const QString person = c.contact;
    edit_->SetContactPersonSource(person.isEmpty() ? std::function<QString()>()
                                                   : [person] { return person; });
    edit_->KommNr = c.kommNr;
    edit_->TextTyp = c.textTyp;
    edit_->SetTextFolder(folder.path());
    EXPECT_EQ(MenuCaptions(), c.captions);
    if (!c.hint.isEmpty()) {
      // The DOS text is the last entry of the menu, behind the contact.
      const QAction* dos = edit_->ContextMenu()->actions().last();
      EXPECT_EQ(dos->toolTip(), c.hint);
    }
  }
}

TEST_F(WKRichEditTest, TheMenuCommandsWorkOnTheText) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  edit_->SetTextFolder(folder.path());
  SetLines(*edit_, {"Kabel", "Leitung"});

  edit_->SetCaret(1, 4);
  MenuItem("Datum einfügen")->trigger();
  // The date goes in behind "Leit", at the caret's column, and the rest of the word follows it.
  EXPECT_EQ(edit_->Line(1), richtextops::InsertAtColumn(
                                "Leitung", 4, QDate::currentDate().toString(kShortDateFormat)));

  edit_->SetContactPersonSource([] { return QStringLiteral("Herr Roth"); });
  edit_->SetCaret(0, 0);
  MenuItem("Ansprechp. \"Herr Roth\" einfügen")->trigger();
  EXPECT_EQ(edit_->Line(0), "Herr RothKabel");

  // The DOS text: OEM lines.
  {
    // The inner block ends the file's life before the menu command reads it. The destructor closes
    // the file and writes out what is still buffered.
    QFile file(folder.filePath("0815.TX1"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(textpages::EncodeOem(QStringLiteral("Sehr geehrte Damen und Herren,\r\nGrüße\r\n")));
  }
  edit_->KommNr = QStringLiteral("0815");
  edit_->TextTyp = u'V';
  edit_->ContextMenu()->deleteLater();
  // Number 0815 and type V lead to 0815.TX1 as the last entry. The line end that closes the file
  // gives no empty third line, and loading a DOS text turns PlainText on.
  edit_->BuildContextMenu()->actions().last()->trigger();
  EXPECT_EQ(edit_->Text(), "Sehr geehrte Damen und Herren,\r\nGrüße");
  EXPECT_TRUE(edit_->PlainText);

  // Saved as RTF under the name chosen, without extension, and read back.
  dialogs_.saves.push_back(folder.filePath("brief"));
  MenuItem("Speichern Textdatei")->trigger();
  // A single request so far: the date, the contact and the DOS text work without a file dialog.
  ASSERT_EQ(dialogs_.asked.size(), 1u);
  EXPECT_EQ(dialogs_.asked[0].folder, folder.path());
  EXPECT_EQ(dialogs_.asked[0].filter,
            "RTF-Dateien (*.RTF)|*.RTF|Textdateien (*.TX?)|*.TXT;*.TX1;*.TX2;*.TX3;*.TX4|Alle "
            "Dateien|*.*");
  ASSERT_TRUE(QFile::exists(folder.filePath("brief.RTF")));
  // Emptied first, so that the text checked below can come from the saved file only.
  edit_->clear();
  dialogs_.opens.push_back(EditorDialogs::OpenChoice{folder.filePath("brief.RTF")});
  MenuItem("Holen Textdatei")->trigger();
  EXPECT_EQ(edit_->Text(), "Sehr geehrte Damen und Herren,\r\nGrüße");
  // Reading an RTF file takes the field out of the plain mode that the DOS text had set.
  EXPECT_FALSE(edit_->PlainText);

  // Merged at the caret.
  edit_->SetCaret(1, 0);
  dialogs_.opens.push_back(EditorDialogs::OpenChoice{folder.filePath("0815.TX1")});
  MenuItem("Mische Textdatei")->trigger();
  EXPECT_EQ(edit_->Line(0), "Sehr geehrte Damen und Herren,");
  EXPECT_EQ(edit_->Line(1), "Sehr geehrte Damen und Herren,");
  EXPECT_TRUE(messages_->Messages().empty());

  // A file that cannot be read is told, the text stays.
  const QString before = edit_->Text();
  // No such file was written, so reading fails. The failure must give exactly one message and must
  // not empty the field first.
  dialogs_.opens.push_back(EditorDialogs::OpenChoice{folder.filePath("fehlt.TXT")});
  MenuItem("Holen Textdatei")->trigger();
  EXPECT_EQ(edit_->Text(), before);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Fehler bei Textverarbeitung!\r\n"));
}

TEST_F(WKRichEditTest, AufloesenPutsTheTextBlocksOfTheCatalogueView) {
  PutBlock("K100", 1, {"Kabelkanal 40 x 60", "grau"});
  // "#K100" gives way to the two lines of the stored block. The "&" line is a value for the "$$$"
  // above it: "Menge $$$" becomes "Menge 20 m", and the value's own line disappears.
  SetLines(*edit_, {"Lieferung:", "#K100", "Menge $$$", "&20 m$"});
  EXPECT_EQ(MenuItem("Auflösen"), nullptr);
  edit_->SetTextAccess(dtx_.get());
  MenuItem("Auflösen")->trigger();
  EXPECT_EQ(edit_->Text(), "Lieferung:\r\nKabelkanal 40 x 60\r\ngrau\r\nMenge 20 m");
  EXPECT_TRUE(edit_->TextChanged);
}

TEST_F(WKRichEditTest, TheRightButtonShowsTheMenuRaisedBy100Pixels) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  // Another field comes first in the window, so that the focus check below says something about
  // the right button.
  layout->addWidget(new QLineEdit(&window));
  auto* edit = new TWKRichEdit(&window);
  layout->addWidget(edit);
  // Placed well below the top of the screen, because the menu opens 100 pixels above the click and
  // Qt would shift a menu that does not fit.
  window.setGeometry(100, 250, 300, 200);
  ASSERT_TRUE(ShowActive(window));
  const QPoint at(20, 30);
  const QPoint global = edit->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  // The call has to return while the menu is still open. A menu run with its own event loop would
  // hold the test here.
  QApplication::sendEvent(edit->viewport(), &press);
  ASSERT_NE(edit->ContextMenu(), nullptr);
  EXPECT_TRUE(edit->ContextMenu()->isVisible());
  EXPECT_EQ(edit->ContextMenu()->pos(), global - QPoint(0, 100));
  EXPECT_TRUE(edit->hasFocus());
  edit->ContextMenu()->close();
}

TEST_F(WKRichEditTest, EnterAndExitColourTheFieldWhenAsked) {
  for (const bool colours : {true, false}) {
    SCOPED_TRACE(colours);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(other);
    auto* edit = new TWKRichEdit(&window);
    edit->ColorChangeOnEnterExit = colours;
    layout->addWidget(edit);
    QStringList events;
    const auto base = [edit] { return edit->palette().color(QPalette::Base).name(); };
    // The colour is recorded inside the events, to show when it changes relative to them.
    edit->OnEnter = [&](TWKRichEdit&) { events << "enter " + base(); };
    edit->OnExit = [&](TWKRichEdit&) { events << "exit " + base(); };
    const QString start = base();
    ASSERT_TRUE(ShowActive(window));
    // The other field takes the focus first, so that the next call really enters the edit.
    other->setFocus();
    edit->setFocus();
    const QString inside = base();
    other->setFocus();
    // Both events run before the colour changes: entering still sees the starting colour, leaving
    // still sees the inside one.
    EXPECT_EQ(events, QStringList({"enter " + start, "exit " + inside}));
    EXPECT_EQ(inside, colours ? QStringLiteral("#ffffb9") : start);
    // Leaving sets white and does not bring back the colour from before. Without the switch the
    // base colour is never touched.
    EXPECT_EQ(base(), colours ? QStringLiteral("#ffffff") : start);
  }
}

TEST_F(WKRichEditTest, AGrowingTextAsksForMoreHeight) {
  TWKRichEdit edit;
  edit.resize(300, 60);
  std::vector<int> heights;
  edit.OnPageResize = [&](TWKRichEdit& sender, int height) {
    EXPECT_EQ(&sender, &edit);
    heights.push_back(height);
  };
  edit.show();
  edit.setPlainText(QStringLiteral("eins"));
  const int one = edit.RequestedRect().bottom();
  Type(&edit, QStringLiteral("\nzwei\ndrei"));
  // back() on an empty vector is undefined, so the test stops here when no height was asked for.
  ASSERT_FALSE(heights.empty());
  EXPECT_GT(heights.back(), one);
  EXPECT_EQ(heights.back(), edit.RequestedRect().bottom());
  // While the text grows, no request may be lower than the one before it. Equal ones are allowed.
  EXPECT_TRUE(std::is_sorted(heights.begin(), heights.end()));
}

TEST_F(WKRichEditTest, TheContentHeightAddsTheLinesFontHeights) {
  SetLines(*edit_, {"eins", "zwei", "drei"});
  // Points to pixels at the screen's resolution: 12 points at 96 dpi are 16 pixels. Three lines
  // then need 3 * (16 + 3) + 5 = 62.
  const int pixels = int(std::lround(12 * edit_->logicalDpiY() / 72.0));
  EXPECT_EQ(edit_->ContentHeight(), 3 * (pixels + 3) + 5);
  // SetLines left the caret on the first line; measuring the height moves it to the last.
  EXPECT_EQ(edit_->CaretLine(), 2);
}

TEST_F(WKRichEditTest, TheStoreOperationsWorkOnTheControlsText) {
  TWKRichEdit source;
  QTextCursor cursor(source.document());
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText(QStringLiteral("Schalter"), bold);
  cursor.insertBlock();
  cursor.insertText(QStringLiteral("Aus/Wechsel"));
  EXPECT_TRUE(source.SaveRTFText(*lxn_, "M", "", "", "200300", ""));
  EXPECT_FALSE(source.PlainText);

  TWKRichEdit target;
  // Set to the opposite, so that loading has to switch it off.
  target.PlainText = true;
  ASSERT_TRUE(target.LoadRTFText(*lxn_, "M", "", "", "200300", ""));
  EXPECT_FALSE(target.PlainText);
  EXPECT_EQ(target.Text(), "Schalter\r\nAus/Wechsel");
  EXPECT_EQ(target.document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
  // A record that does not exist answers false and also empties the field; the text loaded before
  // does not stay.
  EXPECT_FALSE(target.LoadRTFText(*lxn_, "M", "", "", "999", ""));
  EXPECT_TRUE(target.document()->isEmpty());

  // An empty text deletes and answers false.
  TWKRichEdit empty;
  EXPECT_FALSE(empty.SaveRTFText(*lxn_, "M", "", "", "200300", ""));
  EXPECT_EQ(empty.LastSaveResult().outcome, TextSaveResult::Empty);
  // The same key loaded well above. It fails now because saving the empty text removed the record.
  EXPECT_FALSE(target.LoadRTFText(*lxn_, "M", "", "", "200300", ""));

  // The empty line in the middle is kept, while the blanks at the end of the last line are dropped
  // on loading.
  PutOldRecord("M", "200300", 1, {"Schalter", "", "Aus/Wechsel  "});
  ASSERT_TRUE(target.LoadPlainText(*ltx_, "M", "", "", "200300", ""));
  EXPECT_TRUE(target.PlainText);
  EXPECT_EQ(target.Text(), "Schalter\r\n\r\nAus/Wechsel");
}

// ---- The rich edit underneath

TEST_F(WKRichEditTest, InsertTogglesOverwriteAndTheCaretMovesAreReported) {
  std::vector<bool> modes;
  std::vector<std::pair<int, int>> positions;
  edit_->OnModeChange = [&](bool overwrite) { modes.push_back(overwrite); };
  SetLines(*edit_, {"abc", "defg"});
  // Connected after the lines are set, so that setting them adds no positions.
  edit_->OnPosChange = [&](int row, int column) { positions.emplace_back(row, column); };
  Key(edit_.get(), Qt::Key_Insert);
  // In overwrite mode the x replaces the a instead of pushing it on, which gives the "xbc" checked
  // below.
  Type(edit_.get(), QStringLiteral("x"));
  Key(edit_.get(), Qt::Key_Insert);
  Key(edit_.get(), Qt::Key_Insert, Qt::ShiftModifier);  // not a toggle
  EXPECT_EQ(modes, std::vector<bool>({true, false}));
  // A key the owner sets to 0 goes no further.
  edit_->OnKeyDown = [](TREdit&, int& key, Qt::KeyboardModifiers) {
    // 46 is the Windows virtual-key code of Delete. The key comes by reference, and 0 stops it
    // before it reaches the text.
    if (key == 46) key = 0;
  };
  edit_->SetCaret(0, 0);
  Key(edit_.get(), Qt::Key_Delete);
  EXPECT_EQ(edit_->Line(0), "xbc");
  // A column past the end of the line is brought back to it: "defg" has 4 characters, so 9 becomes
  // 4.
  edit_->SetCaret(1, 9);
  EXPECT_EQ(edit_->CaretColumn(), 4);
  edit_->SetCaret(5, 0);  // no such line: nothing
  EXPECT_EQ(edit_->CaretLine(), 1);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), std::make_pair(1, 4));
}

TEST_F(WKRichEditTest, CtrlArrowsAndTheWheelScrollAndMove) {
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  SetLines(*edit_, lines);
  edit_->resize(200, 100);
  edit_->show();
  // Lets the pending show and layout events run, so that the number of visible lines is real.
  QApplication::processEvents();
  int scrolls = 0;
  edit_->OnScrollV = [&](TREdit&) { ++scrolls; };
  edit_->SetCaret(0, 3);
  EXPECT_EQ(edit_->FirstVisibleLine(), 0);
  Key(edit_.get(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(edit_->FirstVisibleLine(), 1);
  EXPECT_EQ(edit_->CaretLine(), 0);
  // Read at run time, because it depends on the font and on the height of the viewport.
  const int page = edit_->VisibleLines();
  ASSERT_GT(page, 0);
  Key(edit_.get(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(edit_->FirstVisibleLine(), 1 + page);
  // The first visible line went 0, 1, 1 + page and now back to page. Each step is reported once,
  // and the caret does not follow.
  Key(edit_.get(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(edit_->FirstVisibleLine(), page);
  EXPECT_EQ(scrolls, 3);

  // The wheel with Shift moves the caret a line and keeps its column.
  const QPointF at(10, 10);
  // An angle of -120 is one notch towards the user and moves the caret one line down.
  QWheelEvent back(at, edit_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit_->viewport(), &back);
  EXPECT_EQ(edit_->CaretLine(), 1);
  EXPECT_EQ(edit_->CaretColumn(), 3);
  // Without it the owner is told.
  std::vector<int> wheelKeys;
  edit_->OnWheelScroll = [&](TREdit&, int key, Qt::KeyboardModifiers) { wheelKeys.push_back(key); };
  QWheelEvent forward(at, edit_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit_->viewport(), &forward);
  // 38 is the Windows virtual-key code of Up: a notch away from the user reaches the owner as that
  // key.
  EXPECT_EQ(wheelKeys, std::vector<int>({38}));
}

TEST_F(WKRichEditTest, RTFTextIsTheSourceOrThePlainLines) {
  SetLines(*edit_, {"eins", "zwei"});
  const QString rtf = edit_->RTFText();
  EXPECT_TRUE(rtf.startsWith("{\\rtf"));
  edit_->PlainText = true;
  EXPECT_EQ(edit_->RTFText(), "eins\r\nzwei");
  edit_->SetRTFText(QStringLiteral("drei\r\nvier"));
  EXPECT_EQ(edit_->LineCount(), 2);
  // The mode has to change before the text is given, because it decides whether the string is read
  // as RTF source or as plain lines.
  edit_->PlainText = false;
  edit_->SetRTFText(rtf);
  EXPECT_EQ(edit_->Text(), "eins\r\nzwei");
}

}  // namespace
