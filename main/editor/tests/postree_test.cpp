// The editor's position tree and view commands: the tree's rows from one chain walk (numbers,
// parents, texts, styles, pictures, values) and its font by width; in the window the move to a
// record, the page field, the zoom, the wheel, the toolbar states by active band, and the tree
// pane itself (shown without writing a record, none for a down-payment invoice, the value
// columns, its menu and the double click).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "IniFile.h"
#include "VAccess.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/PosTreeModel.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/PositionTreeRows.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using namespace editor;

// ---- The rows

class PositionTreeRowsTest : public ChainFixture {};

TEST_F(PositionTreeRowsTest, RowsOfTheChainWithNumbersParentsTextsStylesAndPictures) {
  // Makes a position record with default texts and values. Fields in more are written last and
  // replace the defaults, as for position 2.1 with quantity -0.5 and total 0.
  const auto position = [&](const char* number, int statDr, const Fields& more = {}) {
    Fields fields = {{"POSNR", std::string(number)},
                     {"POSBEZ1", std::string("Aushub")},
                     {"STATDR", int64_t(statDr)},
                     {"MENGE01", 1234.5},
                     {"GESAMT", 2469.0}};
    for (const auto& [name, value] : more) fields[name] = value;
    return Add('P', fields);
  };
  // The order of this list is the order of the chain and so of the tree rows: row ids count from 1
  // along it. The four positions under title 1 with STATDR 0, 3, 5 and 7 cover the different
  // pictures.
  const std::vector<uint32_t> chain = {
      Add('V'),
      Add('L', {{"LOSNR", std::string("01")}, {"L_BEZ1", std::string("Rohbau")}}),
      Add('T', {{"TITELNR", std::string("         1")}, {"T_BEZ1", std::string("Erdarbeiten")}}),
      position("       1.1", 0),
      position("       1.2", 3),
      position("       1.3", 5),
      position("       1.4", 7),
      Add('X', {{"KENNUNG", std::string("T")}, {"MENGE01", 5.0}}),
      position("       1.5", 0, {{"KENNUNG", std::string("Z")}}),
      Add('B'),
      Add('L', {{"LOSNR", std::string("02")}, {"L_BEZ1", std::string("Ausbau")}}),
      position("       2.1", 2, {{"MENGE01", -0.5}, {"GESAMT", 0.0}}),
      Add('A'),
      Add('R', {{"MENGE01", 3.0}}),
  };
  Link(chain);

  // The parent is the id of another row, counted from 1, with 0 for a row at the top level.
  struct Row {
    int parent;
    QString text;
    TreeRowStyle style;
    int image;
    QString quantity, total;
  };
  using S = TreeRowStyle;
  // Lot 01 is row 2 and title 1 is row 3, so the following positions have parent 3. Lot 02 is row
  // 11 and ends that title, hence parent 11 for position 2.1. STATDR 0 and 2 both give the plain
  // position picture. The text row and the subtotal show no values although their records hold
  // some, while the 'R' record has no text but shows its quantity, and 0,00 for the total that was
  // not set.
  const Row want[] = {
      {0, "Vortext", S::Italic, kNoImage, "", ""},
      {0, "01 Rohbau ", S::Bold, kImageLot, "", ""},
      {2, "1 Erdarbeiten ", S::Bold, kImageTitle, "", ""},
      {3, "1.1 Aushub ", S::Regular, kImagePosition, "1.234,50", "2.469,00"},
      {3, "1.2 Aushub ", S::Regular, kImageAlternative, "1.234,50", "2.469,00"},
      {3, "1.3 Aushub ", S::Regular, kImageLumpSum, "1.234,50", "2.469,00"},
      {3, "1.4 Aushub ", S::Regular, kImageEventual, "1.234,50", "2.469,00"},
      {3, "Positionstext", S::Italic, kNoImage, "", ""},
      {3, "Zwischensumme", S::Italic, kNoImage, "", ""},
      // A picture keeps the parent of the record before it.
      {3, "Bild/Grafik", S::Italic, kNoImage, "", ""},
      {0, "02 Ausbau ", S::Bold, kImageLot, "", ""},
      // A position after a lot without a title hangs under the lot.
      {11, "2.1 Aushub ", S::Regular, kImagePosition, "-0,50", "0,00"},
      {0, "Abschlußtext", S::Italic, kNoImage, "", ""},
      {0, "", S::Unchanged, kNoImage, "3,00", "0,00"},
  };
  // The walk starts at the first record and has to report that it reached the end of the chain,
  // not that it stopped early.
  const PositionTree tree = ReadPositionTree(*pos_, *lot_, *title_, chain.front());
  EXPECT_EQ(tree.outcome, projects::ChainOutcome::kEnd);
  // Fatal, because the loop below indexes want by the rows that were read.
  ASSERT_EQ(tree.rows.size(), std::size(want));
  for (size_t i = 0; i < tree.rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const PositionTreeRow& row = tree.rows[i];
    const Row& w = want[i];
    EXPECT_EQ(row.id, int(i) + 1);
    // Each row remembers the record position it came from, which is what lets a tree node lead
    // back to its record.
    EXPECT_EQ(row.selbst, chain[i]);
    EXPECT_EQ(row.parent, w.parent);
    EXPECT_EQ(row.TreeText(), w.text);
    EXPECT_EQ(row.Style(), w.style);
    EXPECT_EQ(row.Image(), w.image);
    EXPECT_EQ(row.QuantityText(), w.quantity);
    EXPECT_EQ(row.TotalText(), w.total);
  }
}

// Values are rounded to two decimals with a point between thousands: 1234567.891 gives
// 1.234.567,89 and -12.005 gives -12,01. A missing value, NaN and infinity all become a question
// mark, so none of them can be taken for 0,00.
TEST(PositionTreeValues, NumbersInTheGermanProfileAndAQuestionMarkForNoNumber) {
  struct Case {
    std::optional<double> value;
    const char* shown;
  };
  const Case cases[] = {
      {0.0, "0,00"},
      {1234567.891, "1.234.567,89"},
      {-12.005, "-12,01"},
      {std::nullopt, "?"},
      {std::numeric_limits<double>::quiet_NaN(), "?"},
      {std::numeric_limits<double>::infinity(), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTreeValue(c.value), c.shown);
}

TEST(PositionTreeFont, SmallUpTo230ArialEightUpTo400ArialTenAbove) {
  struct Case {
    int width;
    bool small;
    int size;
  };
  // The widths sit on both sides of each limit: 230 still gets size 6 and 231 gets 8; 400 still
  // gets 8 and 401 gets 10. Width 0 is valid input too.
  for (const Case c : {Case{0, true, 6}, Case{230, true, 6}, Case{231, false, 8},
                       Case{400, false, 8}, Case{401, false, 10}}) {
    SCOPED_TRACE(c.width);
    const TreeFont font = TreeFontForWidth(c.width);
    EXPECT_EQ(font.pointSize, c.size);
    // For the small font the test requires only that the family is not Arial.
    EXPECT_EQ(font.family == "Arial", !c.small);
  }
}

// ---- The window

class TreeWindowTest : public EditorWindowFixture {
 protected:
  // Registers plain bands for the listed band types and sets the page band factories before any
  // editor is made. A test that needs the real position band registers it afterwards, before it
  // opens its editor.
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterPlainBands({0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 14, 15}, false);
    PageBandFactories() = TWKPageBandFactories();
    projectPos_ = AddProject(kProjectNo, 0, 1);
  }

  // Chain records of the given kinds ("P" positions numbered in order), linked into the project.
  std::vector<uint32_t> AddChain(const std::vector<char>& kinds) {
    // Adds one record per letter and links them at the end, because the record positions are known
    // only after the inserts. The counter runs on over all kinds and over later calls: a first
    // chain of three gets numbers 1 to 3, a following chain of five gets 4 to 8.
    std::vector<uint32_t> chain;
    for (const char kz : kinds) {
      pos_->Clear();
      pos_->SetFieldValue("KOMMNR", Key().toStdString());
      pos_->SetFieldValue("KZ", std::string(1, kz));
      pos_->SetFieldValue("LOSNR", std::string("01"));
      pos_->SetFieldValue("POSNR",
                          TControllKeys::JustifyKey(QString::number(++numbers_), 10).toStdString());
      pos_->SetFieldValue("POSBEZ1", std::string("Position"));
      pos_->SetFieldValue("KENNUNG", std::string("X"));
      pos_->SetFieldValue("MENGE01", 2.0);
      // The counter was already raised for POSNR above, so number and total belong together:
      // record 1 has total 10, record 3 has total 30.
      pos_->SetFieldValue("GESAMT", 10.0 * numbers_);
      EXPECT_EQ(pos_->Insert(), 0);
      chain.push_back(pos_->Position());
    }
    LinkChain(chain);
    return chain;
  }

  std::vector<uint32_t> AddPositions(int n) { return AddChain(std::vector<char>(n, 'P')); }

  // The editor with the document of kind open.
  TPageEditor& OpenEditor(int docKind = dtAngebot) {
    // The kind is kept in the member and the callback reads it there at each choice. A test can
    // therefore change docKind_ later and have the same editor open another kind of document.
    docKind_ = docKind;
    TPageEditorServices services = Services();
    services.ChooseDocument = [this](TPageEditor&) { return TDocChoice{docKind_, 0, false}; };
    TPageEditor& editor = NewEditor(std::move(services), QSize(1000, 700));
    OpenTheProject(editor);
    return editor;
  }

  // Puts position records on the given pages in place of the layout run.
  static void FillStream(TPageEditor& editor, const std::vector<int>& pages) {
    // Each entry of pages becomes one position line on that page: {1, 1, 2} means two bands on
    // page 1 and one on page 2.
    std::vector<std::pair<int, int>> pageAndType;
    for (const int page : pages) pageAndType.emplace_back(page, btPosition);
    EditorWindowFixture::FillStream(editor, pageAndType);
  }

  // The stored bytes of every record at the positions.
  std::map<uint32_t, std::string> Records(const std::vector<uint32_t>& positions) {
    std::map<uint32_t, std::string> records;
    // A view of its own, so that reading does not move the record pos_ stands on.
    auto view = Open(kTablePosition);
    for (const uint32_t p : positions) {
      view->SetPosition(p);
      EXPECT_EQ(view->GetDirect(), 0);
      // The length is passed explicitly because record bytes may contain zeros, which would
      // otherwise end the string early. Comparing the whole record notices a change in any field.
      records[p] =
          std::string(reinterpret_cast<const char*>(view->RecordBuffer()), view->RecordLength());
    }
    return records;
  }

  static QTreeView* Tree(TPageEditor& editor) {
    return editor.findChild<QTreeView*>(QStringLiteral("PosTreeList"));
  }
  // Relies on the tree being there: Tree() returns null for an editor without a view of that name,
  // and its result is used unchecked.
  static TPosTreeModel* Model(TPageEditor& editor) {
    return dynamic_cast<TPosTreeModel*>(Tree(editor)->model());
  }
  static TWKCustomBand* ActiveBand(TPageEditor& editor) { return editor.GetActiveBand(false); }

  int docKind_ = dtAngebot;  // the kind the document choice answers, read at each choice
  int numbers_ = 0;          // the position numbers given so far
};

TEST_F(TreeWindowTest, AProjectChosenByAPositionOpensOnThatPositionsPage) {
  // Eighty positions fill more than one page, so the last record cannot lie on the page a document
  // normally opens with.
  const std::vector<uint32_t> chain = AddPositions(80);
  TPageEditorServices services = Services();
  // The choice names the last record along with the project, which makes the editor open on that
  // record's page.
  services.ChooseProject = [&](TPageEditor&) {
    return TPageEditorServices::TProjectChoice{QStringLiteral("4711"), 0, chain.back()};
  };
  TPageEditor& editor = NewEditor(std::move(services), QSize(1000, 700));
  editor.ChooseAndOpenProject();
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  ASSERT_GE(editor.LastPage(), 2);
  EXPECT_EQ(editor.PageToShow, editor.LastPage());
  ASSERT_NE(ActiveBand(editor), nullptr);
  EXPECT_EQ(ActiveBand(editor)->Selbst, int(chain.back()));
  // The requested position is used up by the opening and reset to 0.
  EXPECT_EQ(editor.SelectPos, 0u);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("Dokumenten-Editor"));
}

TEST_F(TreeWindowTest, GoToRecordShowsThePageOfTheRecordWithItsBandActive) {
  const std::vector<uint32_t> chain = AddPositions(80);
  TPageEditor& editor = OpenEditor();
  // GoToRecord finds a record through the lines of the layout run, so the run has to finish first.
  WaitForLayout(editor);
  ASSERT_GE(editor.LastPage(), 2);
  // The first record the layout put on page 2.
  const int onPageTwo = editor.StreamController().ReadFirstRecordOfPage(2).chainPosition;
  ASSERT_NE(onPageTwo, 0);
  ASSERT_EQ(editor.PageToShow, 1);

  // Neither 0 nor a position without a line may move the page: the call returns false and page 1
  // stays.
  EXPECT_FALSE(editor.GoToRecord(0));
  EXPECT_FALSE(editor.GoToRecord(999999)) << "no line for that record";
  EXPECT_EQ(editor.PageToShow, 1);

  EXPECT_TRUE(editor.GoToRecord(onPageTwo));
  EXPECT_EQ(editor.PageToShow, 2);
  ASSERT_EQ(editor.ActivePage()->PageNo, 2);
  ASSERT_NE(ActiveBand(editor), nullptr);
  EXPECT_EQ(ActiveBand(editor)->Selbst, onPageTwo);

  // A double click in the tree goes to the node's record.
  editor.Button(QStringLiteral("TButtonExplorer"))->click();
  ASSERT_TRUE(editor.ExplorerShown);
  // Row id 1 is the first record of the chain. The editor is on page 2 at this point, so the
  // double click has to turn back to page 1.
  const QModelIndex first = Model(editor)->IndexOfId(1);
  ASSERT_TRUE(first.isValid());
  Tree(editor)->setCurrentIndex(first);
  // The signal is emitted directly; this checks the handler without depending on where the row is
  // painted.
  emit Tree(editor)->doubleClicked(first);
  EXPECT_EQ(editor.PageToShow, 1);
  ASSERT_NE(ActiveBand(editor), nullptr);
  EXPECT_EQ(ActiveBand(editor)->Selbst, int(chain.front()));
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(TreeWindowTest, ThePageFieldShowsAnotherPageOrTheCurrentOneAgain) {
  TPageEditor& editor = OpenEditor();
  // Five positions on three pages, so 1 to 3 are the valid page numbers.
  FillStream(editor, {1, 1, 2, 2, 3});
  editor.MakePage(1, false);
  auto* field = editor.findChild<QSpinBox*>(QStringLiteral("ActPageCount"));
  ASSERT_NE(field, nullptr);
  QSignalSpy shown(&editor, &TPageEditor::PageShown);
  struct Case {
    int typed;
    int page;  // shown afterwards; the field shows it too
    bool built;
  };
  // The cases run in order from page 1. 0 and 4 are outside the range and put the field back to 1;
  // 1 is the current page and builds nothing. The first 3 builds the page once, the second finds
  // it already shown.
  const Case cases[] = {{0, 1, false}, {4, 1, false}, {1, 1, false}, {3, 3, true}, {3, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The spy counts for one case at a time.
    shown.clear();
    field->setValue(c.typed);
    editor.TButtonPageClick();
    EXPECT_EQ(editor.PageToShow, c.page);
    EXPECT_EQ(editor.ActivePage()->PageNo, c.page);
    EXPECT_EQ(field->value(), c.page);
    EXPECT_EQ(shown.count(), c.built ? 1 : 0);
  }
}

TEST_F(TreeWindowTest, ZoomWorkSizeBuildsTheCurrentPageAgainAt250) {
  TPageEditor& editor = OpenEditor();
  FillStream(editor, {1, 2, 2});
  editor.MakePage(2, false);
  // The zoom is moved away to 500 on both the page and the size controller, so the button has to
  // reset both. Resetting one of them would leave page and layout sizes out of step.
  editor.WorkPage()->SetZoom(500);
  editor.PageSizeController()->Zoom = 500;
  QSignalSpy shown(&editor, &TPageEditor::PageShown);
  editor.Button(QStringLiteral("ZoomWorkSize"))->click();
  // One build is enough, and it has to be of the current page 2, not of page 1.
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(editor.PageToShow, 2);
  EXPECT_EQ(editor.WorkPage()->Zoom(), 250);
  EXPECT_EQ(editor.WorkPage()->size(), QSize(568, 830));
  EXPECT_EQ(editor.PageSizeController()->Zoom, 250);
  EXPECT_EQ(editor.PageSizeController()->BaseZoom, 250);
}

TEST_F(TreeWindowTest, WheelTurnsWithinSeventyMillisecondsMakeOneStep) {
  TPageEditor& editor = OpenEditor();
  FillStream(editor, {1, 1, 1, 1, 2, 2});
  editor.MakePage(1, false);
  editor.SetActiveBand(1);
  auto* timer = editor.findChild<QTimer*>(QStringLiteral("TimerWheel"));
  ASSERT_NE(timer, nullptr);
  // The wheel events are sent back to back without running the event loop, so the timer cannot
  // fire between them and they count as one turn. The spy is created after them and waits for that
  // single timeout; false means the timer never ran.
  const auto turn = [&](int notches, int delta, Qt::KeyboardModifiers modifiers) {
    for (int i = 0; i < notches; ++i) {
      QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                        modifiers, Qt::NoScrollPhase, false);
      QApplication::sendEvent(editor.WorkPage(), &event);
    }
    QSignalSpy fired(timer, &QTimer::timeout);
    return fired.wait(1000);
  };
  struct Step {
    const char* what;
    int notches, delta;
    Qt::KeyboardModifiers modifiers;
    int page, band;
  };
  // Each step starts where the one before ended: band 1 to 2, back to 1, then page 2, then page 1
  // again. The number of notches differs from step to step, yet each makes one move.
  const Step steps[] = {
      {"three notches down: one band", 3, -120, Qt::NoModifier, 1, 2},
      {"up", 2, 120, Qt::NoModifier, 1, 1},
      {"down with Shift: the next page", 4, -120, Qt::ShiftModifier, 2, 1},
      // Page 1 begins at its second band.
      {"up with Shift: the page before", 1, 120, Qt::ShiftModifier, 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ASSERT_TRUE(turn(s.notches, s.delta, s.modifiers));
    // The timer must have stopped after firing, or the same turn would be carried out again.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(editor.PageToShow, s.page);
    EXPECT_EQ(editor.GetActiveBandNr(), s.band);
  }
  // Without a document the wheel is left alone.
  editor.SaveProject(false);
  // SaveProject(false) has closed the document, which is the precondition for the last check.
  ASSERT_FALSE(editor.HasDocument());
  QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // The event may not even start the timer, as there is no band or page to move to.
  QApplication::sendEvent(editor.WorkPage(), &event);
  EXPECT_FALSE(timer->isActive());
}

TEST_F(TreeWindowTest, ToolbarStatesOfTheActiveBandByItsType) {
  TPageEditor& editor = OpenEditor();
  // The menu entry of the position text, as the insert command makes it.
  auto* menuEntry = new QAction(QStringLiteral("Positionstext"), &editor);
  // The object name is what identifies the entry, as it has no tool button; being a child of the
  // editor, it can be found there.
  menuEntry->setObjectName(QStringLiteral("miZwischentext"));
  const QStringList all = {
      "TButtonPosition", "TButtonTitel",       "TButtonLos",    "TButtonPicture", "TButtonZWSumme",
      "miZwischentext",  "TButtonCopy",        "TButtonSearch", "butPosImport",   "TButtonDel",
      "TButtonText",     "TButtonAbTextZw",    "TButtonKalk",   "TButtonStkl",    "TButtonAufmass",
      "TButtonRenumber", "TButtonKalkAbgleich"};
  // One command is not built: it never becomes enabled.
  const QString notBuilt = QStringLiteral("butPosImport");
  // Marks every command but one as built, so the cases can tell a command that the band type
  // disables from one that stays off in any case.
  for (const QString& name : all)
    if (name != notBuilt) editor.MarkCommandBuilt(name);
  // A name without a tool button falls through to the menu entry, so buttons and the menu entry
  // can be checked by one list.
  const auto enabled = [&](const QString& name) {
    if (QToolButton* button = editor.Button(name)) return button->isEnabled();
    return menuEntry->isEnabled();
  };
  // Sets a uniform starting state past the editor's own rules, so even the command that is not
  // built can be switched on here.
  const auto setAll = [&](bool on) {
    for (const QString& name : all)
      if (QToolButton* button = editor.Button(name))
        button->setEnabled(on);
      else
        menuEntry->setEnabled(on);
  };
  // The commands that both the closing text and the grand total switch off. The two differ in the
  // delete button, which the closing text enables and the grand total disables.
  const QStringList closing = {"TButtonPosition", "TButtonTitel",   "TButtonLos",
                               "TButtonPicture",  "TButtonZWSumme", "miZwischentext",
                               "TButtonCopy",     "TButtonSearch",  "butPosImport"};
  struct Case {
    const char* what;
    int type;
    QStringList disabled;  // by the activation, from all enabled
    QStringList enabled;   // by the activation, from all disabled
    QStringList restored;  // by the deactivation, from all disabled
  };
  // For a lot, starting with everything on, only TButtonLos goes off; starting with everything
  // off, only TButtonDel comes on; leaving the lot brings TButtonLos back. A position changes
  // nothing in either direction. The closing lists also restore butPosImport, which nevertheless
  // stays off because it is not built.
  const Case cases[] = {
      {"lot", btLot, {"TButtonLos"}, {"TButtonDel"}, {"TButtonLos"}},
      {"title", btTitle, {"TButtonTitel"}, {"TButtonDel"}, {"TButtonTitel"}},
      {"position", btPosition, {}, {}, {}},
      {"position text", btPositionText, {"miZwischentext"}, {"TButtonDel"}, {"miZwischentext"}},
      {"closing text",
       btClosingText,
       closing + QStringList{"TButtonText", "TButtonAbTextZw"},
       {"TButtonDel"},
       closing + QStringList{"TButtonDel", "TButtonText", "TButtonAbTextZw"}},
      {"grand total",
       btGrandTotal,
       closing + QStringList{"TButtonDel"},
       {},
       closing + QStringList{"TButtonDel", "TButtonText", "TButtonAbTextZw"}},
      {"long-text piece",
       btPositionContinued,
       {"TButtonDel", "TButtonZWSumme", "TButtonPosition", "TButtonText", "TButtonAbTextZw",
        "TButtonTitel", "TButtonLos", "TButtonPicture", "TButtonCopy", "TButtonSearch",
        "butPosImport", "TButtonKalk", "TButtonStkl", "TButtonAufmass", "TButtonRenumber",
        "TButtonKalkAbgleich"},
       {},
       {"TButtonDel", "TButtonZWSumme", "TButtonPosition", "TButtonText", "TButtonAbTextZw",
        "TButtonTitel", "TButtonLos", "TButtonPicture", "TButtonCopy", "TButtonSearch",
        "butPosImport", "TButtonKalk", "TButtonStkl", "TButtonAufmass", "TButtonRenumber",
        "TButtonKalkAbgleich"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new band for each case, so handlers from an earlier type are not chained onto it.
    PlainBand band(nullptr, 20);
    int ownHandler = 0;
    // Set before the editor installs its handlers, which therefore have to call the one they find
    // instead of replacing it.
    band.OnActive = [&](QObject*) { ++ownHandler; };
    editor.SetBandActivationHandlers(&band, c.type);
    ASSERT_TRUE(band.OnActive && band.OnDeActive);

    // From all enabled, only the switching off can be seen; the second pass from all disabled
    // shows only the switching on.
    setAll(true);
    band.OnActive(&band);
    EXPECT_EQ(ownHandler, 1) << "the band's own handler still runs";
    for (const QString& name : all)
      EXPECT_EQ(enabled(name), !c.disabled.contains(name)) << name.toStdString();

    setAll(false);
    band.OnActive(&band);
    for (const QString& name : all)
      EXPECT_EQ(enabled(name), c.enabled.contains(name)) << name.toStdString();

    // Leaving the band is also tested from all disabled, so each enabled command was restored by
    // the handler and not left over.
    setAll(false);
    band.OnDeActive(&band);
    for (const QString& name : all)
      EXPECT_EQ(enabled(name), c.restored.contains(name) && name != notBuilt) << name.toStdString();
  }
}

TEST_F(TreeWindowTest, TheTreePaneShowsTheChainWithoutWritingARecord) {
  // The row ids follow this order: lot 1, title 2, positions 3 and 4, title 5, position 6, closing
  // text 7. The checks below use these ids.
  const std::vector<uint32_t> chain = AddChain({'L', 'T', 'P', 'P', 'T', 'P', 'A'});
  TPageEditor& editor = OpenEditor();
  WaitForLayout(editor);
  // As the layout run left them: it writes the totals it finds.
  const std::map<uint32_t, std::string> before = Records(chain);
  // The window has to be shown, as isVisible() is false for a child of a hidden window.
  editor.show();
  QToolButton* values = editor.Button(QStringLiteral("TButtonExplorerWert"));
  EXPECT_FALSE(values->isEnabled()) << "no value columns without the tree";
  QTreeView* tree = Tree(editor);
  editor.Button(QStringLiteral("TButtonExplorer"))->click();
  ASSERT_TRUE(editor.ExplorerShown);
  EXPECT_TRUE(tree->isVisible());
  EXPECT_TRUE(values->isEnabled());
  TPosTreeModel& model = *Model(editor);
  // One row per record; fatal because the ids used below depend on it.
  ASSERT_EQ(model.Tree().rows.size(), chain.size());
  EXPECT_EQ(model.rowCount(), 2) << "the lot and the closing text";
  const QModelIndex lot = model.index(0, 0);
  EXPECT_EQ(model.rowCount(lot), 2) << "two titles";
  // The first title holds the positions with ids 3 and 4.
  EXPECT_EQ(model.rowCount(model.index(0, 0, lot)), 2);
  EXPECT_EQ(model.index(0, 0, lot).data(Qt::FontRole).value<QFont>().bold(), true);
  EXPECT_EQ(model.IndexOfId(3).data(TPosTreeModel::ImageRole).toInt(), kImagePosition);
  EXPECT_FALSE(model.IndexOfId(3).data(Qt::DecorationRole).value<QIcon>().isNull());
  // The value columns stay hidden until the value button is pressed.
  EXPECT_TRUE(tree->isColumnHidden(TPosTreeModel::kTotalColumn));
  EXPECT_EQ(Records(chain), before) << "the refresh writes no record";

  // "+Wert": the value columns, the caption and the layout worker's list with values; the tree
  // is read again at the end of the run.
  values->click();
  EXPECT_EQ(values->text(), "-Wert");
  EXPECT_FALSE(tree->isColumnHidden(TPosTreeModel::kQuantityColumn));
  EXPECT_FALSE(tree->isColumnHidden(TPosTreeModel::kTotalColumn));
  // The click only marks the tree for reading; the refresh follows the layout run, so the flag is
  // waited for before values are compared.
  EXPECT_TRUE(editor.TreeRefreshPending);
  WaitForLayout(editor);
  ASSERT_TRUE(ServeEventsUntil([&] { return !editor.TreeRefreshPending; }, 5000, 20));
  // The chain has three positions, and at least as many list entries must carry the separator.
  EXPECT_TRUE(editor.PositionController().PositionList().filter(QStringLiteral("|")).size() >= 3);
  // The expected total is read from the record again, since the layout run may have written a
  // different total than the test stored.
  pos_->SetPosition(chain[2]);
  ASSERT_EQ(pos_->GetDirect(), 0);
  EXPECT_EQ(model.IndexOfId(3).siblingAtColumn(TPosTreeModel::kTotalColumn).data().toString(),
            FormatTreeValue(projects::fields::Real(*pos_, "GESAMT")));
  values->click();
  EXPECT_EQ(values->text(), "+Wert");
  EXPECT_TRUE(tree->isColumnHidden(TPosTreeModel::kTotalColumn));

  // The focused node is focused again after a refresh.
  tree->setCurrentIndex(model.IndexOfId(6));
  editor.RefreshTree();
  EXPECT_EQ(tree->currentIndex().data(TPosTreeModel::IdRole).toInt(), 6);

  // The menu opens and closes every node.
  auto* menu = editor.findChild<QMenu*>(QStringLiteral("PopupTree"));
  ASSERT_NE(menu, nullptr);
  menu->findChild<QAction*>(QStringLiteral("miTreeOpen"))->trigger();
  EXPECT_TRUE(tree->isExpanded(model.IndexOfId(2)));
  // Opening all nodes also moves the current row to the first one.
  EXPECT_EQ(tree->currentIndex().data(TPosTreeModel::IdRole).toInt(), 1);
  menu->findChild<QAction*>(QStringLiteral("miTreeClose"))->trigger();
  EXPECT_FALSE(tree->isExpanded(model.IndexOfId(1)));

  // The font follows the tree's width.
  auto* splitter = editor.findChild<QSplitter*>(QStringLiteral("PageSplitter"));
  // One width from each font range, giving sizes 6, 8 and 10.
  for (const int width : {220, 300, 420}) {
    SCOPED_TRACE(width);
    const int total = splitter->sizes()[0] + splitter->sizes()[1];
    // The two sizes add up to the present total, so the splitter does not have to scale them. The
    // font is compared with the width the tree really got, which may differ from the requested
    // one.
    splitter->setSizes({total - width, width});
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->font().pointSize(), TreeFontForWidth(tree->width()).pointSize);
  }
  // Refreshes, value columns, menu and resizing together must leave the stored bytes as they were.
  EXPECT_EQ(Records(chain), before);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

// The pane, its value columns and its widths are kept in the user's settings file from one
// window to the next.
TEST_F(TreeWindowTest, TheTreePaneIsShownAgainAsItWasLeft) {
  AddPositions(3);
  TPageEditorServices services = Services();
  // The settings file lies in the test's own directory and both windows get the same path through
  // services, which is passed by copy here because it is needed twice.
  services.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
  {
    TPageEditor& editor = NewEditor(services, QSize(1000, 700));
    editor.show();
    OpenTheProject(editor);
    editor.Button(QStringLiteral("TButtonExplorer"))->click();
    editor.Button(QStringLiteral("TButtonExplorerWert"))->click();
    ASSERT_TRUE(editor.ExplorerShown);
    ASSERT_EQ(editor.Button(QStringLiteral("TButtonExplorerWert"))->text(), "-Wert");
    editor.SaveProject(false);
    // The first window is destroyed before the file is read, so the values checked below are the
    // ones it left behind, and the second window can take over nothing but the file.
    editor_.reset();
  }
  const IniFile stored(services.SettingsIniFile);
  // "Anz" holds whether the pane is shown and "Preis" whether its value columns are.
  EXPECT_TRUE(stored.ReadBool(QStringLiteral("PageExplorer"), QStringLiteral("Anz"), false));
  EXPECT_TRUE(stored.ReadBool(QStringLiteral("PageExplorer"), QStringLiteral("Preis"), false));
  EXPECT_GT(stored.ReadInteger(QStringLiteral("PageExplorer"), QStringLiteral("FirstWidth"), 0), 0);
  EXPECT_TRUE(stored.ValueExists(QStringLiteral("PageExplorer"), QStringLiteral("SplitterPos")));

  TPageEditor& editor = NewEditor(services, QSize(1000, 700));
  editor.show();
  // No project is opened in the second window, so the pane and its buttons are restored from the
  // settings alone.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  EXPECT_TRUE(editor.ExplorerShown);
  EXPECT_TRUE(editor.Button(QStringLiteral("TButtonExplorer"))->isChecked());
  EXPECT_TRUE(editor.Button(QStringLiteral("TButtonExplorerWert"))->isChecked());
  EXPECT_EQ(editor.Button(QStringLiteral("TButtonExplorerWert"))->text(), "-Wert");
  EXPECT_TRUE(Tree(editor)->isVisible());
  EXPECT_FALSE(Tree(editor)->isColumnHidden(TPosTreeModel::kTotalColumn));
}

TEST_F(TreeWindowTest, ADownPaymentInvoiceShowsNoTree) {
  AddPositions(3);
  struct Case {
    int kind;
    size_t rows;
  };
  // The same three positions are used for both kinds. The pane itself opens in either case; for
  // the down-payment invoice it just stays without rows.
  for (const Case c : {Case{dtAngebot, 3}, Case{dtAbschlagsrechnung, 0}}) {
    SCOPED_TRACE(c.kind);
    TPageEditor& editor = OpenEditor(c.kind);
    editor.Button(QStringLiteral("TButtonExplorer"))->click();
    ASSERT_TRUE(editor.ExplorerShown);
    EXPECT_EQ(Model(editor)->Tree().rows.size(), c.rows);
    // Closes the document, so the next case starts with a new one.
    editor.SaveProject(false);
  }
}

TEST_F(TreeWindowTest, AnotherDocumentIsReadIntoTheShownTreeAtTheEndOfItsFirstRun) {
  AddPositions(3);
  TPageEditor& editor = OpenEditor();
  WaitForLayout(editor);
  editor.Button(QStringLiteral("TButtonExplorer"))->click();
  ASSERT_EQ(Model(editor)->Tree().rows.size(), 3u);
  editor.SaveProject(false);
  ASSERT_FALSE(editor.HasDocument());
  // The new chain of five is linked into the same project, so the tree has to show 5 rows, neither
  // the old 3 nor all 8 records.
  AddPositions(5);
  // The document choice reads this member when OpenProject asks for the kind.
  docKind_ = dtAuftrag;
  editor.ProjectKey = QStringLiteral("4711");
  editor.OpenProject();
  ASSERT_TRUE(editor.HasDocument());
  WaitForLayout(editor);
  // The explorer button is not pressed again: the row count has to change from 3 to 5 through the
  // refresh at the end of the run.
  ASSERT_TRUE(ServeEventsUntil([&] { return Model(editor)->Tree().rows.size() == 5; }, 5000, 20));
  editor.SaveProject(false);
}

TEST_F(TreeWindowTest, AChangedPositionTotalRefreshesTheShownTree) {
  // Has to come before the editor opens, so that the page is built with real position bands in
  // place of the plain ones from SetUp.
  RegisterPosBand();
  const std::vector<uint32_t> chain = AddPositions(2);
  TPageEditor& editor = OpenEditor();
  WaitForLayout(editor);
  editor.Button(QStringLiteral("TButtonExplorer"))->click();
  TWKPosBand* band = nullptr;
  // Stops at the first position band; without one, band is null after the loop and the next check
  // ends the test.
  for (TWKCustomBand* b : editor.ActivePage()->Bands)
    if ((band = dynamic_cast<TWKPosBand*>(b))) break;
  ASSERT_NE(band, nullptr);
  ASSERT_TRUE(band->OnGPreisChanged) << "the page builder's band carries the tree's handler";
  pos_->SetPosition(chain[0]);
  ASSERT_EQ(pos_->GetDirect(), 0);
  // The total is changed in the file behind the editor's back. The handler is then called by hand,
  // and 77,50 can appear only if the tree reads the record again.
  pos_->SetFieldValue("GESAMT", 77.5);
  ASSERT_EQ(pos_->Update(), 0);
  band->OnGPreisChanged(band);
  EXPECT_EQ(Model(editor)->Tree().rows[0].TotalText(), "77,50");
  editor.SaveProject(false);
}

}  // namespace
}  // namespace editor_test
