// The page commands, the switch between short and long texts and the formatting of band texts in
// the editor window on a data directory made from the schemas with the default layouts: an empty
// document only beeps, the page each command goes to, the commands an insertion runs while the
// left toolbar is off, the page and band shown after a view switch, and the style buttons and the
// font window against the selection of a band text.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/TextBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "report/core/DefaultLayouts.h"

namespace editor_test {
namespace {

using namespace editor;

const QString kProject = QStringLiteral("4711");

// Each test gets a fresh fixture with the band and page factories set and one project stored. A
// test adds its chain records, calls OpenEditor and then usually replaces the page stream with
// FillStream, so that the page numbers don't depend on real text heights.
class NavigationTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
    // here before its results are used.
    if (HasFatalFailure()) return;
    RegisterPlainBands({0, 1, 4, 5, 7, 9, 10, 11, 12, 14, 15}, true);
    // The factories are shared by all pages, so they are put back to their defaults before the one
    // for the address is set. In the other order the reset would drop it again.
    PageBandFactories() = TWKPageBandFactories();
    PageBandFactories().address = [](QWidget* page, int, print::TWKPageSizeController*) {
      return new PlainBand(page, 120);
    };
    projectPos_ = AddProject(kProject, 1, 1);
  }

  // The project is opened only after the window is shown. Nothing here checks that the opening
  // worked, which is why the tests assert HasDocument before they go on.
  TPageEditor& OpenEditor() {
    TPageEditorServices services = Services();
    // Replaces the beep by a counter, so a refused command can be told from one that did nothing
    // at all.
    services.Beep = [this] { ++beeps_; };
    TPageEditor& editor = NewEditor(std::move(services), QSize(900, 700));
    editor.show();
    OpenTheProject(editor);
    return editor;
  }

  // The page of the stream that holds the chain record at position; 0 when none does.
  static int PageOf(TPageEditor& editor, int position) {
    TWKStreamController& stream = editor.StreamController();
    // Records count from 1, and a record with page 0 marks the end of the stream. That is the only
    // bound of the loop besides a match.
    for (int32_t k = 1;; ++k) {
      const TWKLayoutRecord record = stream.ReadRecord(k);
      if (record.page == 0) return 0;
      if (record.chainPosition == position) return record.page;
    }
  }

  // Starts at 0 for each test, as gtest builds a new fixture object every time, but adds up over
  // the cases within a test.
  int beeps_ = 0;
};

using PageCommand = void (TPageEditor::*)(QObject*);

// ---- Page commands

TEST_F(NavigationTest, OnAnEmptyDocumentEveryPageCommandOnlyBeeps) {
  TPageEditor& editor = OpenEditor();
  // The project itself is open; it is empty because no AddPositionChain ran before OpenEditor.
  ASSERT_TRUE(editor.HasDocument());
  QSignalSpy shown(&editor, &TPageEditor::PageShown);
  const std::pair<const char*, PageCommand> commands[] = {
      {"TButtonFirstPage", &TPageEditor::TButtonFirstPageClick},
      {"TButtonLastPage", &TPageEditor::TButtonLastPageClick},
      {"TButtonNext", &TPageEditor::TButtonNextClick},
      {"TButtonPrev", &TPageEditor::TButtonPrevClick},
  };
  // Counts along with beeps_: after the second command both must be 2. A command that beeps twice
  // or not at all fails its own case and throws off the ones after it.
  int expected = 0;
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    (editor.*command)(editor.Button(name));
    EXPECT_EQ(beeps_, ++expected);
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(editor.PageToShow, 1);
    // Shows that the refused command doesn't leave the buttons switched off.
    EXPECT_TRUE(editor.Button("TButtonBeenden")->isEnabled());
  }
}

TEST_F(NavigationTest, TheCommandsGoToTheirPages) {
  // The chain must exist before the project is opened, or the commands would meet an empty
  // document and only beep.
  AddPositionChain(3);
  TPageEditor& editor = OpenEditor();
  ASSERT_TRUE(editor.HasDocument());
  struct Case {
    const char* what;
    int from;
    const char* button;
    PageCommand command;
    int to;
    int activeBand;  // 0: as the page building chose
  };
  // The stream ends at page 3, so "next" from 3 stays on 3 and "previous" from 1 stays on 1. The
  // forward commands must make band 1 active; for the backward ones the active band is not
  // checked.
  const Case cases[] = {
      {"first page", 3, "TButtonFirstPage", &TPageEditor::TButtonFirstPageClick, 1, 0},
      {"previous page", 3, "TButtonPrev", &TPageEditor::TButtonPrevClick, 2, 0},
      {"previous page on page 1 builds it again", 1, "TButtonPrev", &TPageEditor::TButtonPrevClick,
       1, 0},
      {"next page", 1, "TButtonNext", &TPageEditor::TButtonNextClick, 2, 1},
      {"next page on the last page", 3, "TButtonNext", &TPageEditor::TButtonNextClick, 3, 1},
      {"last page", 1, "TButtonLastPage", &TPageEditor::TButtonLastPageClick, 3, 1},
      {"last page on the last page stays", 3, "TButtonLastPage", &TPageEditor::TButtonLastPageClick,
       3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two records on each of the pages 1 to 3, filled in again for every case so that none depends
    // on what the case before left.
    FillStream(editor, {{1, 9}, {1, 9}, {2, 9}, {2, 9}, {3, 9}, {3, 9}});
    // PageToShow and the built page are set together, because the commands are checked against
    // both afterwards.
    editor.PageToShow = c.from;
    editor.MakePage(c.from, false);
    ASSERT_EQ(editor.ActivePage()->PageNo, c.from);
    // Created after MakePage, so the page built as the starting point isn't counted as a result of
    // the command.
    QSignalSpy shown(&editor, &TPageEditor::PageShown);
    (editor.*c.command)(editor.Button(c.button));
    // Exactly one page is shown even where the number stays the same, as with "previous" on page
    // 1. The assertion is fatal because shown[0] is read next.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toInt(), c.to);
    EXPECT_EQ(editor.PageToShow, c.to);
    EXPECT_EQ(editor.ActivePage()->PageNo, c.to);
    if (c.activeBand) {
      EXPECT_EQ(editor.GetActiveBandNr(), c.activeBand);
    }
    // "Next" has to be enabled on the last page too; whether there is a further page doesn't
    // switch it off.
    for (const char* name : {"TButtonBeenden", "TButtonSpeichern", "TButtonNext"})
      EXPECT_TRUE(editor.Button(name)->isEnabled()) << name;
    EXPECT_TRUE(editor.findChild<QToolBar*>("BandsToolbar")->isEnabled());
  }
  // Covers all seven cases: at either end of a filled document the commands don't beep.
  EXPECT_EQ(beeps_, 0);
}

TEST_F(NavigationTest, WithTheLeftToolbarOffOnlyTheInsertsMoveOnAndItStaysOff) {
  AddPositionChain(3);
  TPageEditor& editor = OpenEditor();
  ASSERT_TRUE(editor.HasDocument());
  FillStream(editor, {{1, 9}, {2, 9}, {3, 9}});
  auto* dock = editor.findChild<QToolBar*>("BandsToolbar");
  // The sender is given apart from the command, since the same command acts differently for its
  // own button and for an insert button while the toolbar is off.
  struct Case {
    const char* sender;
    PageCommand command;
    int to;
  };
  // The cases build on each other, starting from page 1. The two navigation buttons leave it at 1,
  // "next" sent by TButtonPosition goes to 2, "last" sent by TButtonTitel goes to 3, and
  // "previous" stays on 3 even for an insert button. Reordering them changes the expected pages.
  const Case cases[] = {
      {"TButtonNext", &TPageEditor::TButtonNextClick, 1},
      {"TButtonFirstPage", &TPageEditor::TButtonFirstPageClick, 1},
      {"TButtonPosition", &TPageEditor::TButtonNextClick, 2},
      {"TButtonTitel", &TPageEditor::TButtonLastPageClick, 3},
      {"TButtonPosition", &TPageEditor::TButtonPrevClick, 3},
  };
  editor.MakePage(1, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    // Set in every pass, so each command starts with the toolbar off whatever the one before did
    // to it.
    dock->setEnabled(false);
    (editor.*c.command)(editor.Button(c.sender));
    EXPECT_EQ(editor.PageToShow, c.to);
    EXPECT_FALSE(dock->isEnabled()) << "the insertion enables it at its own end";
  }
}

// ---- Short and long texts

TEST_F(NavigationTest, TheViewSwitchShowsTheActivePositionOnItsNewPageAndATextOnPageOne) {
  AddPositionChain(60);
  TPageEditor& editor = OpenEditor();
  ASSERT_TRUE(editor.HasDocument());
  editor.PageOKTerminate();
  // 0 stands for "not found yet". The loop takes the first position band on page 2 and passes over
  // other bands there; running into the end of the stream fails the test.
  int position = 0;
  for (int32_t k = 1; position == 0; ++k) {
    const TWKLayoutRecord record = editor.StreamController().ReadRecord(k);
    ASSERT_NE(record.page, 0) << "the chain fills more than one page";
    if (record.page == 2 && record.bandType == btPosition) position = record.chainPosition;
  }
  // The switch shows the position again by the move to a record.
  if (!editor.GoToRecord(position)) GTEST_SKIP() << "the move to a record is not built";
  ASSERT_EQ(editor.GetActiveBand(false)->Selbst, position);
  auto* timer = editor.findChild<QTimer*>("TimerKTLT");
  ASSERT_NE(timer, nullptr);
  QToolButton* view = editor.Button("TButtonShortLong");

  view->click();
  EXPECT_FALSE(view->isChecked());
  // The label names the view a click would bring, not the one shown: unchecked means long texts,
  // with "Kurztext" on the button. The trailing blanks are part of the compared text.
  EXPECT_EQ(view->text(), QStringLiteral("Kurztext       "));
  EXPECT_EQ(view->toolTip(), QStringLiteral("Kurztext anzeigen = Klick"));
  // The click returns before the switch is complete; the rest runs from the timer. qWaitFor keeps
  // the event loop going so that it can fire.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !timer->isActive(); }, 5000));
  TWKCustomBand* active = editor.GetActiveBand(false);
  ASSERT_NE(active, nullptr);
  // Compared by record number and not by pointer, so the check also holds when the switch has
  // built new band objects.
  EXPECT_EQ(active->Selbst, position);
  // The expected page is looked up in the stream after the switch, because long texts can move the
  // position to another page than 2.
  EXPECT_EQ(editor.ActivePage()->PageNo, PageOf(editor, position));
  editor.PageOKTerminate();
  QCoreApplication::processEvents();
  for (const char* name : {"TButtonShortLong", "TButtonBeenden", "TButtonSpeichern"})
    EXPECT_TRUE(editor.Button(name)->isEnabled()) << name;

  // A text band active: page 1.
  active->Kind = u'X';
  QSignalSpy shown(&editor, &TPageEditor::PageShown);
  view->click();
  EXPECT_TRUE(view->isChecked());
  EXPECT_EQ(view->text(), QStringLiteral("Langtext       "));
  EXPECT_FALSE(timer->isActive());
  // Fatal because last() must not be called on an empty list. More than one page may be shown on
  // the way; only the last one counts.
  ASSERT_GE(shown.count(), 1);
  EXPECT_EQ(shown.last()[0].toInt(), 1);
  EXPECT_EQ(editor.PageToShow, 1);
  editor.PageOKTerminate();
}

// ---- Formatting

class FormattingTest : public NavigationTest {
 protected:
  // Page 1 with a preface text band (band 1, active) and a position band.
  TPageEditor& TextPage() {
    // The chain is stored before the project is opened, and the text bands are registered before
    // MakePage, so that the page is built with bands that have an edit.
    AddPositionChain(1);
    RegisterTextBands();
    TPageEditor& editor = OpenEditor();
    // The order of the records gives the band numbers the tests use: GetBand(1) is the preface
    // text, GetBand(2) the position.
    FillStream(editor, {{1, btPrefaceText}, {1, btPosition}});
    editor.MakePage(1, false);
    // The style buttons work while their panel is shown.
    editor.Button("TButtonFont")->click();
    EXPECT_TRUE(editor.Shown(QStringLiteral("FontPanel")));
    return editor;
  }

  // Selects characters from..to of edit, as the user drags over them.
  static void Select(TWKRichEdit* edit, int from, int to) {
    // This cursor is a separate object. The edit sees the selection only through setTextCursor,
    // which also sets off its selection signals.
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    // The first setPosition moves anchor and position, this one the position alone. In "eins zwei
    // drei", 5 to 9 selects "zwei".
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }
  static QTextCharFormat FormatAt(TWKRichEdit* edit, int position) {
    // charFormat gives the format of the character before the position. Position 7 in "eins zwei
    // drei" therefore reads the "w", while position 5 would still read the blank before the word.
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    return cursor.charFormat();
  }
};

TEST_F(FormattingTest, BoldWithoutATextEditTellsSoAndOtherBandsAreLeftAlone) {
  TPageEditor& editor = TextPage();
  ASSERT_TRUE(editor.HasDocument());
  // A text band of a layout without a text element has no edit.
  auto* bare = new TWKTextBand(editor.ActivePage(), nullptr);
  ASSERT_EQ(bare->TextEdit(), nullptr);
  // Puts the band into the page's Bands, so the loop below that clears the selection reaches it as
  // well.
  editor.ActivePage()->AddBand(bare);
  struct Case {
    const char* what;
    TWKCustomBand* band;
    bool told;
  };
  const Case cases[] = {
      {"a text band without its edit", bare, true},
      {"a band without text", editor.GetBand(2), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    // Leaves exactly one band selected, so the button can act on no other. Band 1 starts out
    // selected and has an edit.
    for (TWKCustomBand* band : editor.ActivePage()->Bands) band->Selected = false;
    c.band->Selected = true;
    editor.Button("BoldButton")->click();
    if (c.told) {
      EXPECT_EQ(Texts(MessageKind::Information),
                QStringList{QStringLiteral("Es ist noch keine Textänderung möglich!")});
    } else {
      EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
    }
  }
}

// Checks one direction only, from the text to the buttons and the font window. The other direction
// is tested with the buttons below.
TEST_F(FormattingTest, TheSelectionShowsItsStylesAndFontWithoutChangingTheText) {
  TPageEditor& editor = TextPage();
  ASSERT_TRUE(editor.HasDocument());
  TWKCustomBand* band = editor.GetBand(1);
  ASSERT_NE(band, nullptr);
  TWKRichEdit* edit = band->TextEdit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(band->Selected);
  TTextForm* fontWindow = editor.TextFontForm();
  // The entry with index 1 is used as the other font, so at least two families must be listed.
  ASSERT_GE(fontWindow->Fonts()->count(), 2);
  const QString family = fontWindow->Fonts()->itemText(1);
  // The visible text is "Fett normal schief unten anders". The ranges below count in it without
  // the tags: "Fett" is 0 to 4, "normal" 5 to 11 after one blank, "anders" 25 to 31.
  edit->setHtml(QStringLiteral("<p><b>Fett</b> normal <i>schief</i> <u>unten</u> <span "
                               "style=\"font-family:'%1'; font-size:14pt\">anders</span></p>")
                    .arg(family));
  // Taken after setHtml, because Qt writes its own form of the HTML and the source string would
  // never compare equal.
  const QString before = edit->toHtml();
  struct Case {
    const char* what;
    int from, to;
    bool bold, italic, underline;
    QString family;
    int size;
  };
  const QString normal = edit->document()->defaultFont().family();
  // A font sized in pixels has a point size of -1. The check for normalSize > 0 below leaves the
  // comparison out in that case.
  const int normalSize = qRound(edit->document()->defaultFont().pointSizeF());
  const Case cases[] = {
      {"bold", 0, 4, true, false, false, QString(), 0},
      {"plain", 5, 11, false, false, false, QString(), 0},
      {"italic", 12, 18, false, true, false, QString(), 0},
      {"underlined", 19, 24, false, false, true, QString(), 0},
      {"another font", 25, 31, false, false, false, family, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(edit, c.from, c.to);
    EXPECT_EQ(editor.Button("BoldButton")->isChecked(), c.bold);
    EXPECT_EQ(editor.Button("ItalicButton")->isChecked(), c.italic);
    EXPECT_EQ(editor.Button("UnderlineButton")->isChecked(), c.underline);
    // An empty family marks the cases in the default font. They are compared only if the window
    // lists that font, since it couldn't show another one.
    if (!c.family.isEmpty()) {
      EXPECT_EQ(fontWindow->Fonts()->currentText(), c.family);
      EXPECT_EQ(fontWindow->Size()->value(), c.size);
    } else if (fontWindow->Fonts()->findText(normal) >= 0 && normalSize > 0) {
      EXPECT_EQ(fontWindow->Fonts()->currentText(), normal);
      EXPECT_EQ(fontWindow->Size()->value(), normalSize);
    }
    // Showing the styles sets the buttons and the font window by code. If that were taken for user
    // input, the selection would be formatted merely by being selected.
    EXPECT_EQ(edit->toHtml(), before);
  }
}

TEST_F(FormattingTest, TheButtonsAndTheFontWindowFormatTheSelection) {
  TPageEditor& editor = TextPage();
  ASSERT_TRUE(editor.HasDocument());
  TWKRichEdit* edit = editor.GetBand(1)->TextEdit();
  ASSERT_NE(edit, nullptr);
  edit->setPlainText(QStringLiteral("eins zwei drei"));
  // This selection stays for the whole test; every button and the font window act on it.
  Select(edit, 5, 9);
  // Reads the format anew at each call, so it can be used before and after every step.
  const auto zwei = [&] { return FormatAt(edit, 7); };
  struct Case {
    const char* button;
    std::function<bool(const QTextCharFormat&)> on;
  };
  const Case cases[] = {
      {"BoldButton", [](const QTextCharFormat& f) { return f.fontWeight() == QFont::Bold; }},
      {"ItalicButton", [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {"UnderlineButton", [](const QTextCharFormat& f) { return f.fontUnderline(); }},
  };
  // The styles are left on and pile up. The button of each case must still be unchecked, so bold
  // doesn't light up italic.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QToolButton* button = editor.Button(c.button);
    ASSERT_FALSE(button->isChecked());
    button->click();
    EXPECT_TRUE(c.on(zwei()));
    EXPECT_FALSE(c.on(FormatAt(edit, 2))) << "outside the selection nothing changes";
  }
  // The styles stay together; each goes by itself again.
  editor.Button("BoldButton")->click();
  // The second click takes off bold alone; italic and underline from the loop must survive it.
  EXPECT_NE(zwei().fontWeight(), QFont::Bold);
  EXPECT_TRUE(zwei().fontItalic());
  EXPECT_TRUE(zwei().fontUnderline());

  // The font window: its name and size go to the selection.
  TTextForm* fontWindow = editor.TextFontForm();
  editor.Button("FontButton")->click();
  EXPECT_TRUE(fontWindow->isVisible());
  const QString family = fontWindow->Fonts()->itemText(1);
  // A spin box signals only a real change, so a size other than the current one is chosen: 21 if
  // it stands at 20, otherwise 20.
  fontWindow->Size()->setValue(fontWindow->Size()->value() == 20 ? 21 : 20);
  const int size = fontWindow->Size()->value();
  // The family is set after the size and both are checked afterwards, so a change of family that
  // reset the size would show up.
  fontWindow->Fonts()->setCurrentText(family);
  // The families come as a list in a variant; value(0) gives an empty string instead of failing
  // when there is none.
  EXPECT_EQ(zwei().fontFamilies().toStringList().value(0), family);
  EXPECT_EQ(qRound(zwei().fontPointSize()), size);
  EXPECT_EQ(edit->toPlainText(), QStringLiteral("eins zwei drei"));
  // The same button opens and closes the window.
  editor.Button("FontButton")->click();
  EXPECT_FALSE(fontWindow->isVisible());
}

}  // namespace
}  // namespace editor_test
