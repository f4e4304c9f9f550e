// The editor window on a data directory made from the schemas with the default layouts: opening a
// project under its lock (held elsewhere, open in the calculation window, a missing layout), the
// values taken from the head record, the invoice line of a partial invoice, pages built from the
// stream, the keys between bands and pages, the work page's zoom, the invoice number of the first
// page, a close during a layout run, and real position bands: what they show, what the window
// gives them, their colours and their heights in the short and the long view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/core/DocumentOpen.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageBuilder.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/EditorWindowFixture.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using namespace editor;

// Number of the project that SetUp stores. Index keys and the stored calculation project number
// hold it padded to ten characters with LeftJustify, while editor.ProjectKey and the messages
// carry it unpadded.
const QString kProject = QStringLiteral("4711");

// The address band: its invoice-number edit.
class AddressBand : public PlainBand {
 public:
  explicit AddressBand(QWidget* page) : PlainBand(page, 120) {
    // The edit is a child of the band, so the band deletes it. The object name matters: the
    // invoice number test finds the edit by this name with findChild.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("RechnungsNr"));
  }
};

// The service callbacks of the editor write into the members below, and the tests read them
// afterwards. GoogleTest builds a new fixture object for each test, so the counters start at zero;
// a test that opens several editors in a loop has to reset them itself.
class EditorWindowTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the lines
    // below would run on a half-built data directory.
    if (HasFatalFailure()) return;
    // Position bands are plain ones by default. Tests that look at real position bands call
    // RegisterPosBand afterwards, which has to happen before the editor builds its page.
    RegisterPlainBands({0, 1, 4, 5, 7, 9, 10, 11, 12, 14, 15}, true);
    // Emptying the factories first leaves the address band as the one page band with a factory.
    // The colour test puts the saved set back because it needs the foot band too.
    PageBandFactories() = TWKPageBandFactories();
    PageBandFactories().address = [](QWidget* page, int, print::TWKPageSizeController*) {
      return new AddressBand(page);
    };
    // Kept so that tests can read the stored head record again with SetPosition and GetDirect,
    // whatever record the view stood on before.
    projectPos_ = AddProject(kProject, 2, 2);
  }

  // Builds an editor whose dialogs are answered by lambdas instead of by a user. It opens no
  // project; that is left to OpenDocument or to the button under test.
  TPageEditor& Editor(int docKind = dtAngebot, int partNo = 0) {
    TPageEditorServices services = Services();
    // docKind and partNo are captured by value because the lambda runs when a project is opened,
    // after this function has returned.
    services.ChooseDocument = [this, docKind, partNo](TPageEditor&) {
      ++choices_;
      return TDocChoice{docKind, partNo, false};
    };
    // Records the record position handed to the explorer. Zero in explorerAt_ therefore means that
    // the explorer was not asked for.
    services.ShowExplorerReadOnly = [this](TPageEditor&, uint32_t position) {
      explorerAt_ = position;
    };
    // projectChoice_ has to be set before Editor() is called: the service is installed here or not
    // at all. The answer itself is read when the search runs, so the optional must still hold a
    // value then.
    if (projectChoice_)
      services.ChooseProject = [this](TPageEditor&) {
        ++searches_;
        return *projectChoice_;
      };
    return NewEditor(std::move(services), QSize(900, 700));
  }

  // Opens by key, with the position set to zero so that no earlier one is left over. Nothing is
  // checked here, because several tests expect the opening to fail; callers look at HasDocument
  // themselves.
  void OpenDocument(TPageEditor& editor, const QString& key = kProject) {
    editor.ProjectKey = key;
    editor.ProjectPos = 0;
    editor.OpenProject();
  }

  // The head record as another workstation sees it: 84 while the editor holds it.
  int16_t LockElsewhere(TVAccess& other) {
    // Clear comes first, since it would otherwise wipe the key just set. The key is padded to the
    // ten characters under which the head record is stored.
    other.Clear();
    other.SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    other.SetIndexNumber(kHeadKeyByNumber);
    // The no-wait bias makes a held record return its status at once instead of blocking the test.
    // A result of 0 means that the passed view now holds the lock itself, so how long that view
    // lives decides how long the project stays locked.
    return other.GetEqual(btrieve::op::kBiasSingleNoWait);
  }

  // Lines stored as the long text (plain and rich) of position number of lot 01, kind "X".
  void PutLongText(int number, const QString& lines) {
    auto ptx = Open(kTablePositionText);
    auto pxn = Open(kTablePositionTextRich);
    // One document feeds both stores, so the plain and the rich text have the same lines.
    // setPlainText turns each line break into a paragraph of its own.
    QTextDocument doc;
    doc.setPlainText(lines);
    const QString posNr = TControllKeys::JustifyKey(QString::number(number), 10);
    TextStore store;
    // EXPECT rather than ASSERT, so a failed plain text does not keep the rich text from being
    // tried and reported as well.
    EXPECT_TRUE(store.SavePlainText(false, *ptx, QStringLiteral("X"), QStringLiteral("01"),
                                    QString(), posNr, kProject, doc));
    EXPECT_TRUE(store.SaveRTFText(*pxn, QStringLiteral("X"), QStringLiteral("01"), QString(), posNr,
                                  kProject, doc));
  }

  // The heights the layout gave the records of page 1, by chain position.
  static std::map<int, int> LaidOutHeights(TPageEditor& editor) {
    // Keyed by chain position because a band carries the same number in Selbst, which lets a test
    // look up the row that belongs to a band. Should a chain position occur twice on the page, the
    // later record wins.
    std::map<int, int> heights;
    TWKStreamController& stream = editor.StreamController();
    int32_t k = stream.FirstRecordOfPage(1);
    // The first record is read by page, the following ones by number, hence the increment before
    // the read. The walk ends at the first record whose page is not 1, so it relies on a read past
    // the last record giving such a record.
    for (TWKLayoutRecord r = stream.ReadFirstRecordOfPage(1); r.page == 1;
         r = stream.ReadRecord(++k))
      heights[r.chainPosition] = r.height;
    return heights;
  }

  // How often the document choice was asked for; it stays 0 when the opening stops before that
  // step.
  int choices_ = 0;
  int searches_ = 0;
  std::optional<TPageEditorServices::TProjectChoice> projectChoice_;
  uint32_t explorerAt_ = 0;
};

// ---- Opening

TEST_F(EditorWindowTest, OpensTheLockedProjectOnPageOneWithTheAddressBand) {
  // The chain is stored before the project is opened, since the opening lays out what the tables
  // hold at that time.
  AddPositionChain(3);
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  EXPECT_EQ(OpenProjectValues().EditorProjectNo, kProject);
  auto* first = dynamic_cast<TWKFirstPage*>(editor.ActivePage());
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->AdressBand, nullptr);
  // The bands link and delete chain records through the locking head record view.
  EXPECT_EQ(first->HeadAccess(), first->FKTAccess);
  EXPECT_NE(first->HeadAccess(), nullptr);
  EXPECT_EQ(editor.ActivePage()->PageNo, 1);
  EXPECT_EQ(editor.BandCount, editor.ActivePage()->BandCount());
  EXPECT_GE(editor.BandCount, 3);  // the three positions (and the grand total, once placed)
  auto other = Open(kTableProject);
  // A second view of the table plays the other workstation. The locked status shows that the
  // editor still holds the head record after the opening is finished.
  EXPECT_EQ(LockElsewhere(*other), kStatusLocked);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(EditorWindowTest, BearbeitenOpensTheProjectTheSearchChose) {
  AddPositionChain(3);
  {
    // projectChoice_ is still empty here, so Editor() installs no ChooseProject service.
    TPageEditor& editor = Editor();
    editor.show();
    EXPECT_FALSE(editor.Button(QStringLiteral("TButtonBearbeiten"))->isEnabled())
        << "no project search: disabled";
  }
  struct Case {
    const char* what;
    QString key;
    bool opens;
  };
  // An empty key stands for a search closed without a choice. The search then counts once, but the
  // document choice is not reached and no document is open; with a key both counters are 1.
  const Case cases[] = {
      {"left without a choice", QString(), false},
      {"a project chosen", kProject, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    projectChoice_ = TPageEditorServices::TProjectChoice{c.key, 0, 0};
    // Both rounds share one fixture object, so the counts of the round before have to go.
    searches_ = choices_ = 0;
    TPageEditor& editor = Editor();
    editor.show();
    QToolButton* bearbeiten = editor.Button(QStringLiteral("TButtonBearbeiten"));
    ASSERT_TRUE(bearbeiten->isEnabled());
    bearbeiten->click();
    EXPECT_EQ(searches_, 1);
    EXPECT_EQ(editor.HasDocument(), c.opens) << AllMessages().toStdString();
    EXPECT_EQ(choices_, c.opens ? 1 : 0);
    if (c.opens) editor.SaveProject(false);
  }
}

TEST_F(EditorWindowTest, AProjectLockedElsewhereIsOfferedReadOnlyInTheExplorer) {
  auto other = Open(kTableProject);
  // The lock is taken before the loop and belongs to this view, so it holds through both rounds.
  ASSERT_EQ(LockElsewhere(*other), 0);
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    // The exact message count below needs a list that holds this round's messages and no others.
    messages_->Clear();
    explorerAt_ = 0;
    // The answer is queued before the opening because the question is asked in the middle of it.
    messages_->QueueAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);
    TPageEditor& editor = Editor();
    OpenDocument(editor);
    EXPECT_FALSE(editor.HasDocument());
    EXPECT_EQ(choices_, 0);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, LockedQuestion(kProject));
    // Yes hands the explorer the record position of the locked project; No leaves the 0 set above.
    // The status tells the two apart as well: 99 after Yes, the lock status after No.
    EXPECT_EQ(explorerAt_, yes ? projectPos_ : 0u);
    EXPECT_EQ(editor.LastStatus, yes ? 99 : kStatusLocked);
    EXPECT_TRUE(OpenProjectValues().EditorProjectNo.isEmpty());
  }
}

TEST_F(EditorWindowTest, AProjectOpenInTheCalculationOrMeasurementWindowIsRefused) {
  for (const bool calc : {true, false}) {
    messages_->Clear();
    // Clearing the shared values first leaves one of the two numbers set per round, so each window
    // is shown to block the editor by itself. The number is stored padded, yet the message shows
    // it without the padding.
    OpenProjectValues() = TOpenProjectValues();
    (calc ? OpenProjectValues().CalcProjectNo : OpenProjectValues().MeasureProjectNo) =
        TControllKeys::LeftJustify(kProject, 10);
    TPageEditor& editor = Editor();
    OpenDocument(editor);
    EXPECT_FALSE(editor.HasDocument());
    EXPECT_EQ(Texts(MessageKind::Information), QStringList{"Projekt: 4711 wird bearbeitet!"});
    EXPECT_TRUE(editor.ProjectKey.isEmpty());
    auto other = Open(kTableProject);
    EXPECT_EQ(LockElsewhere(*other), 0) << "no lock taken";
  }
}

TEST_F(EditorWindowTest, StepAndLevelFromTheHeadRecord) {
  struct Case {
    int step, level, wantStep, wantLevel;
  };
  // 0/0 becomes 1/1, and 5/4 keeps its step while level 4 falls back to 1. 2/3 and 1/2 are taken
  // as they stand, so levels 1 to 3 are valid and a step of 0 is replaced.
  for (const Case c : {Case{0, 0, 1, 1}, Case{5, 4, 5, 1}, Case{2, 3, 2, 3}, Case{1, 2, 1, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.step << "/" << c.level);
    // The round before stored the record through the editor, so it is read again before it is
    // changed. The update has to be done before the editor opens the project and locks the record.
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("POSABSTAND", int64_t(c.step));
    fkt_->SetFieldValue("AUFEBENE", int64_t(c.level));
    ASSERT_EQ(fkt_->Update(), 0);
    TPageEditor& editor = Editor();
    OpenDocument(editor);
    ASSERT_TRUE(editor.HasDocument());
    EXPECT_EQ(OpenProjectValues().PositionStep, c.wantStep);
    EXPECT_EQ(OpenProjectValues().CalcLevel, c.wantLevel);
    EXPECT_EQ(editor.PositionController().CalcLevel(), c.wantLevel);
    // The step of 1 reaches the record with the next store.
    EXPECT_EQ(TrimmedField(editor.FKT_Erf(), "POSABSTAND").toInt(), c.wantStep);
    // Stores and closes the document. Without it the read below would still find the old step in
    // the file, and the next round would meet a locked record.
    editor.SaveProject(false);
    EXPECT_FALSE(editor.HasDocument());
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    EXPECT_EQ(TrimmedField(*fkt_, "POSABSTAND").toInt(), c.wantStep);
  }
}

TEST_F(EditorWindowTest, APartialInvoiceTakesNumberAndDateFromItsInvoiceLine) {
  auto zahl = Open(kTableInvoiceLine);
  zahl->Clear();
  zahl->SetFieldValue("KZ", std::string("Z"));
  zahl->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
  // The part number is stored two characters wide with a leading blank. The loop asks for part 2,
  // which matches this line, and for part 3, which has none.
  zahl->SetFieldValue("LOSNR", std::string(" 2"));
  zahl->SetFieldValue("RECHNNR", std::string("R-2026-17"));
  zahl->SetFieldValue("REDATUM", std::string("03.02.26"));
  ASSERT_EQ(zahl->Insert(), 0);
  for (const int part : {2, 3}) {
    SCOPED_TRACE(part);
    // Loading the stored record again at the start of a round replaces the values that part 2 left
    // in the view, so they cannot pass for a result of part 3.
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    const bool found = TakeInvoiceLine(*zahl, *fkt_, part);
    EXPECT_EQ(found, part == 2);
    const double date =
        QString::fromStdString(fkt_->FieldText("RECHDATE")).replace(u',', u'.').toDouble();
    if (part == 2) {
      EXPECT_EQ(TrimmedField(*fkt_, "RECHNNR"), "R-2026-17");
      // The value counts days: 1 January 2026 is 46023, 31 days on is 1 February with 46054, and
      // two more give 46056. The cast drops a time of day, if there is one.
      EXPECT_EQ(int(date), 46056);  // 3 February 2026
    } else {
      // Without an invoice line the current date is taken, so the check needs a clock that stands
      // later than 9 December 2025.
      EXPECT_GT(date, 46000);  // today
      EXPECT_TRUE(TrimmedField(*fkt_, "RECHNNR").isEmpty());
    }
  }
}

TEST_F(EditorWindowTest, AMissingLayoutShowsItsMessageAndReleasesTheLock) {
  // Editor() chooses dtAngebot by default, which needs this file. The ASSERT makes sure that it
  // was there before, as otherwise the test would prove nothing about its removal.
  ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("SYSTEM/FORM/Angebot.FDC")));
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  EXPECT_FALSE(editor.HasDocument());
  EXPECT_EQ(editor.ToolbarState, 1);
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  // The start and the end of the message are checked separately, since the directory in between
  // differs from run to run.
  EXPECT_TRUE(errors[0].startsWith(print::kLayoutLoadError)) << errors[0].toStdString();
  EXPECT_TRUE(errors[0].endsWith(QStringLiteral("Angebot.FDC"))) << errors[0].toStdString();
  auto other = Open(kTableProject);
  // The layout is loaded after the head record was locked, so a failure there has to give the lock
  // back.
  EXPECT_EQ(LockElsewhere(*other), 0);
}

TEST_F(EditorWindowTest, LayoutFilesOfTheDocumentKinds) {
  // The index in this list is the document kind, so the order of the entries is part of the test.
  // Upper and lower case are ignored in the comparison.
  const QStringList files = {
      "Projekt.FDC",      "Angebot.FDC",  "Auftrag.FDC",     "AbschlRech.FDC",
      "Teilrechnung.FDC", "Rechnung.FDC", "SchlussRech.FDC", "",
      "Gutschrift.FDC"};
  for (int kind = 0; kind <= 8; ++kind)
    EXPECT_EQ(print::LayoutFileOfKind(LayoutKindOf(kind)).compare(files[kind], Qt::CaseInsensitive),
              0)
        << kind;
  // A direct invoice has no layout number; -1 says so.
  EXPECT_EQ(LayoutKindOf(dtDirektrechnung), -1);
}

// ---- Pages and keys

TEST_F(EditorWindowTest, AnEmptyDocumentActivatesTheAddressBand) {
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  auto* first = dynamic_cast<TWKFirstPage*>(editor.ActivePage());
  ASSERT_TRUE(first && first->AdressBand);
  // With no position on the page, the address band is what the user can type into, so it takes the
  // selection.
  EXPECT_TRUE(first->AdressBand->Selected);
  EXPECT_EQ(editor.BandCount, 0);  // no grand total on a fresh first page
}

TEST_F(EditorWindowTest, PagesFromTheStream) {
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  // Each pair is a page number and a band type. FillStream replaces the records of the layout run,
  // so the page contents here do not depend on stored positions.
  FillStream(editor, {{1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}});
  // Page 7 lies behind the last one and is brought back to 5. ShowPage(0) at the end of the test
  // shows the same for the lower end, giving 1.
  editor.ShowPage(7);
  EXPECT_EQ(editor.PageToShow, 5);
  EXPECT_EQ(editor.ActivePage()->PageNo, 5);
  EXPECT_NE(dynamic_cast<TWKNextPage*>(editor.ActivePage()), nullptr);
  // Page 1: a grand total before any position builds nothing; page 2: a piece of 5 units none.
  FillStream(editor, {{1, btGrandTotal},
                      {1, btPosition},
                      {1, btPosition},
                      {1, btGrandTotal},
                      {2, btPosition},
                      {2, btPositionContinued},
                      {3, btPosition},
                      {4, btPosition},
                      {5, btPosition}});
  editor.MakePage(1, false);
  // Page 1 has four records. The leading grand total is dropped, which leaves position, position,
  // grand total as bands 1 to 3.
  EXPECT_EQ(editor.BandCount, 3);
  EXPECT_EQ(editor.BandTypeOf(editor.GetBand(3)), btGrandTotal);
  EXPECT_EQ(editor.BandTypeOf(editor.GetBand(1)), btPosition);

  FillStream(editor, {{2, btPosition}, {2, btPositionContinued}, {2, btPosition}}, 5);
  // MakePage is called directly here, without ShowPage, so the page to show has to be set by hand.
  editor.PageToShow = 2;
  editor.MakePage(2, false);
  EXPECT_EQ(editor.BandCount, 2) << "the low piece takes no number";
  // The record in the middle gives no band, so band 2 comes from the third record, and its chain
  // position shows that.
  EXPECT_EQ(editor.GetBand(2)->Selbst, 1003);

  editor.ShowPage(0);
  EXPECT_EQ(editor.PageToShow, 1);
}

TEST_F(EditorWindowTest, WaitRules) {
  struct Case {
    int page, count;
    bool done, ready;
  };
  // Page 1 is ready when a second page has been counted, while page 3 is ready as soon as the
  // count reaches 3. A finished run makes any page ready, even page 7 of 5; PageAfterWait then
  // brings the number into range.
  for (const Case c : {Case{1, 1, false, false}, Case{1, 2, false, true}, Case{1, 0, true, true},
                       Case{3, 2, false, false}, Case{3, 3, false, true}, Case{7, 5, true, true}})
    EXPECT_EQ(PageLaidOut(c.page, c.count, c.done), c.ready) << c.page << "/" << c.count;
  EXPECT_EQ(PageAfterWait(7, 5), 5);
  EXPECT_EQ(PageAfterWait(0, 5), 1);
  // With a count of 0 there is no last page to go back to, so the wanted page is kept.
  EXPECT_EQ(PageAfterWait(3, 0), 3);
}

TEST_F(EditorWindowTest, UpAndDownMoveBetweenBandsAndPages) {
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  FillStream(editor, {{1, btPosition},
                      {1, btPosition},
                      {1, btPosition},
                      {2, btPosition},
                      {2, btColumnHeader},
                      {2, btPosition},
                      {2, btPosition}});
  editor.MakePage(2, false);
  ASSERT_EQ(editor.BandCount, 4);
  // FormKeyDown takes the key by reference and sets it to 0 once it has used it. The copy is
  // returned so that a test can see this.
  const auto press = [&](int key) {
    int k = key;
    editor.FormKeyDown(&editor, k, Qt::NoModifier);
    return k;
  };
  EXPECT_EQ(editor.GetActiveBandNr(), 1);
  EXPECT_EQ(press(Qt::Key_Down), 0);
  EXPECT_EQ(editor.GetActiveBandNr(), 3) << "down skips the column header";
  press(Qt::Key_Up);
  EXPECT_EQ(editor.GetActiveBandNr(), 1) << "up below a header at 2 goes to 1";
  // Starts from band 1 of page 2, where the step before ended. The key presses build on each
  // other, so their order cannot be changed.
  press(Qt::Key_Up);
  EXPECT_EQ(editor.PageToShow, 1);
  EXPECT_EQ(editor.GetActiveBandNr(), 3) << "up on band 1: the last band of the page before";
  press(Qt::Key_Down);
  ASSERT_EQ(editor.PageToShow, 2) << "down on the last band: the next page";
  EXPECT_EQ(editor.GetActiveBandNr(), 1);
}

TEST_F(EditorWindowTest, FunctionKeysOnGrandTotalBands) {
  for (const int kind : {int(dtAngebot), int(dtAbschlagsrechnung)}) {
    SCOPED_TRACE(kind);
    TPageEditor& editor = Editor(kind);
    OpenDocument(editor);
    ASSERT_TRUE(editor.HasDocument());
    FillStream(editor, {{1, btPosition}, {1, btGrandTotal}});
    editor.MakePage(1, false);
    QList<int> ran;
    // Three commands are registered to note their key in ran, in the order in which they run.
    for (int key : {int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F12)})
      editor.SetKeyCommand(key, [&ran, key] { ran << key; });
    editor.SetActiveBand(2);
    ASSERT_EQ(editor.BandTypeOf(editor.GetActiveBand(false)), btGrandTotal);
    for (int key : {int(Qt::Key_F2), int(Qt::Key_F3), int(Qt::Key_F12)}) {
      int k = key;
      editor.FormKeyDown(&editor, k, Qt::NoModifier);
    }
    // On the grand total of an offer F2 is held back while F3 and F12 run; on that of a progress
    // invoice all three are held back.
    EXPECT_EQ(ran, kind == dtAngebot ? QList<int>({Qt::Key_F3, Qt::Key_F12}) : QList<int>());
    ran.clear();
    editor.SetActiveBand(1);
    int k = Qt::Key_F2;
    editor.FormKeyDown(&editor, k, Qt::NoModifier);
    EXPECT_EQ(ran, QList<int>{Qt::Key_F2}) << "on a position band F2 runs";
    editor.SaveProject(false);
  }
}

TEST_F(EditorWindowTest, KeysWithoutADocument) {
  TPageEditor& editor = Editor();
  bool ran = false;
  editor.SetKeyCommand(Qt::Key_F12, [&ran] { ran = true; });
  for (int key : {int(Qt::Key_F12), int(Qt::Key_F5), int(Qt::Key_Down)}) {
    int k = key;
    editor.FormKeyDown(&editor, k, Qt::NoModifier);
    // An unchanged key means that the window did not use it, so it stays available to others. The
    // F12 command is registered, but without a document it must not run.
    EXPECT_EQ(k, key);
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(editor.ActivePage(), nullptr);
}

TEST_F(EditorWindowTest, ZoomOfTheWorkPage) {
  struct Case {
    int zoom;
    bool applied;
  };
  // The accepted range is 2 to 2000, tested at both limits and one step outside. A value outside
  // leaves the zoom of 250 that a new page starts with, as well as the size.
  for (const Case c : {Case{1, false}, Case{2001, false}, Case{2, true}, Case{2000, true}}) {
    TWKWorkPage page;
    page.resize(568, 830);
    page.SetZoom(c.zoom);
    EXPECT_EQ(page.Zoom(), c.applied ? c.zoom : 250) << c.zoom;
    EXPECT_EQ(page.BaseZoom, c.applied ? c.zoom : 250) << c.zoom;
    if (!c.applied) {
      EXPECT_EQ(page.size(), QSize(568, 830)) << c.zoom;
    }
  }
  TWKWorkPage page;
  page.resize(568, 830);
  page.SetZoom(500);
  // The widths fit (old width + 5) x new zoom / old zoom: (568 + 5) x 500 / 250 = 1146, and for
  // the second call (1146 + 5) x 500 / 500 = 1151. The height has no such addition: 830 x 2 =
  // 1660, then unchanged.
  EXPECT_EQ(page.size(), QSize(1146, 1660));
  page.SetZoom(500);
  EXPECT_EQ(page.size(), QSize(1151, 1660)) << "the same value widens by 5";
}

TEST_F(EditorWindowTest, PageBandList) {
  // Declared before the page so that it is destroyed after it; the page lies on this sheet.
  TWKWorkPage sheet;
  TWKNextPage page(&sheet, 0, nullptr);
  std::vector<PlainBand*> bands;
  for (int i = 0; i < 3; ++i) {
    bands.push_back(new PlainBand(&page, 30));
    page.AddBand(bands.back());
  }
  page.Renumber();
  // A band that was not added to the page: removing it must leave the list as it is.
  PlainBand stranger(nullptr, 30);
  page.RemoveBand(&stranger);
  EXPECT_EQ(page.BandCount(), 3);
  auto* inserted = new PlainBand(&page, 30);
  page.InsertBand(0, inserted);
  // Inserting at the front shifts the others, so the numbers are given again before they are read:
  // the first band goes from 1 to 2 and the third from 3 to 5 - 1 = 4.
  page.Renumber();
  EXPECT_EQ(inserted->BandNo, 1);
  EXPECT_EQ(bands[0]->BandNo, 2);
  EXPECT_EQ(bands[2]->BandNo, 4);
  // Deleted directly, without RemoveBand. The page must drop the pointer by itself, or its list
  // would keep one to a dead band. The count goes from 4 to 3.
  delete bands[1];
  EXPECT_EQ(page.BandCount(), 3) << "a destroyed band leaves the list";
}

TEST_F(EditorWindowTest, ErstePosOfThePage) {
  AddPositionChain(2);
  fkt_->SetPosition(projectPos_);
  ASSERT_EQ(fkt_->GetDirect(), 0);
  const int first = TrimmedField(*fkt_, "ERSTEPOS").toInt();
  TWKWorkPage sheet;
  TWKFirstPage page(&sheet, 0, nullptr);
  page.AssignData(fkt_.get(), nullptr, pos_.get());
  EXPECT_EQ(page.GetErstePos(), first);
  // The setter stores the number without looking it up, so ErstePos shows 999999. GetErstePos
  // looks for the record and answers 0 when there is none.
  page.SetErstePos(999999);
  EXPECT_EQ(page.ErstePos, 999999);
  EXPECT_EQ(page.GetErstePos(), 0) << "no record there";
}

TEST_F(EditorWindowTest, AnInvoiceNumberOfAnotherProjectIsRefused) {
  // Gives a second project the number R-99, so that typing it in the first project is a clash.
  AddProject(QStringLiteral("4712"), 1, 1, QStringLiteral("R-99"));
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  auto* first = dynamic_cast<TWKFirstPage*>(editor.ActivePage());
  ASSERT_TRUE(first && first->AdressBand);
  auto* edit = first->AdressBand->findChild<QLineEdit*>(QStringLiteral("RechnungsNr"));
  ASSERT_NE(edit, nullptr);
  struct Case {
    QString typed;
    bool asked;
    QString kept, said;
  };
  // R-99 is asked about and refused, so the edit goes back to R-1. " R-5 " is accepted and loses
  // its blanks. R-1 is what was there before, so nothing is asked or said.
  for (const Case& c : {Case{"R-99", true, "R-1", "Die Rechnungsnummer wurde NICHT geändert."},
                        Case{" R-5 ", true, "R-5", "Die Rechnungsnummer wurde geändert."},
                        Case{"R-1", false, "R-1", ""}}) {
    SCOPED_TRACE(c.typed.toStdString());
    messages_->Clear();
    edit->setText(QStringLiteral("R-1"));
    // Remembers the R-1 just set, which is the text that a refusal puts back. It has to run before
    // the new text goes in.
    editor.RememberInvoiceNo();
    edit->setText(c.typed);
    // QLineEdit::setText clears the modified flag, so it is set by hand to look like typed input.
    edit->setModified(true);
    editor.ConfirmInvoiceNo();
    EXPECT_EQ(edit->text(), c.kept);
    const auto& all = messages_->Messages();
    // The question comes first and the result last. An empty list is tested before front() and
    // back() are used, since the unchanged number leaves no message.
    EXPECT_EQ(!all.empty() && all.front().question, c.asked);
    EXPECT_EQ(all.empty() ? QString() : all.back().text, c.said);
  }
}

// ---- Position bands in the window

TEST_F(EditorWindowTest, ADocumentWithPositionsShowsPositionBands) {
  RegisterPosBand();
  // The lambda gets position numbers from 1, while the bands below are indexed from 0. Position 2
  // alone gets a second text line, which the text field joins to the first with a line break.
  AddPositionChain(3, [](int i, TVAccess& pos) {
    pos.SetFieldValue("KENNUNG", std::string("X"));
    pos.SetFieldValue("POSBEZ1", "Kabel " + std::to_string(i));
    if (i == 2) pos.SetFieldValue("POSBEZ2", std::string("in Rohre einziehen"));
    pos.SetFieldValue("EM", std::string("m"));
    pos.SetFieldValue("MENGE01", 10.0 * i);
  });
  // The window puts its own foundation into this shared setting while it lives; the old value is
  // kept to check at the end that it was put back.
  TForm_Controll* const before = BandSet().PosBands.Controll;
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  const std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>();
  ASSERT_EQ(bands.size(), 3u);
  const QStringList texts = {"Kabel 1", "Kabel 2\nin Rohre einziehen", "Kabel 3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bands[i]->NumberField()->text(), QString::number(i + 1));
    EXPECT_EQ(bands[i]->TextField()->toPlainText(), texts[i]);
    EXPECT_DOUBLE_EQ(bands[i]->QuantityField()->AsFloat(), 10.0 * (i + 1));
    EXPECT_EQ(bands[i]->UnitField()->text(), "m");
    EXPECT_EQ(editor.BandTypeOf(bands[i]), btPosition);
    // The window's component moves and deletes the positions' texts, parts lists and
    // measurements.
    EXPECT_EQ(bands[i]->PositionContr(), &editor.PositionContr());
  }
  const TWKPositionContr& dependents = editor.PositionContr();
  // The addresses are compared, so the component must work through the window's own views and not
  // through others opened on the same tables.
  EXPECT_EQ(dependents.PositionBase(), &editor.POS_Erf());
  EXPECT_EQ(dependents.FKTBase(), &editor.FKT_Erf());
  EXPECT_EQ(dependents.LangtextBase(), editor.View("PTX_ERF"));
  EXPECT_EQ(dependents.RTFBase(), editor.View("POSTXTRTF"));
  EXPECT_EQ(dependents.PartsBase(), editor.View("PMA_Erf"));
  EXPECT_EQ(dependents.MassenBase(), editor.View("POSMAS_Erf"));
  // The comparisons with View() above would also pass if both sides were null, so these two rule
  // that out.
  EXPECT_NE(dependents.PartsBase(), nullptr);
  EXPECT_NE(dependents.MassenBase(), nullptr);
  // The dialogs of the bands open their views through the window's foundation while it lives.
  EXPECT_EQ(BandSet().PosBands.Controll, &controll_);
  EXPECT_EQ(bands[0]->Services.Controll, &controll_);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  editor.SaveProject(false);
  // Destroys the window. The references and band pointers taken from it must not be used after
  // this line.
  editor_.reset();
  EXPECT_EQ(BandSet().PosBands.Controll, before);
}

TEST_F(EditorWindowTest, PagesAndBandsShowTheirOwnColoursInTheDarkScrollBox) {
  RegisterPosBand();
  // SetUp left the address band alone in the factories; the saved set brings back the foot band
  // that is looked at below.
  PageBandFactories() = savedPageBands_;
  AddPositionChain(2);
  TPageEditor& editor = Editor();
  editor.show();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  auto* first = dynamic_cast<TWKFirstPage*>(editor.ActivePage());
  ASSERT_TRUE(first && first->AdressBand && first->FoodBand);
  const std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>();
  ASSERT_EQ(bands.size(), 2u);
  // Lets pending layout and paint events run, so that the pictures show the bands at their final
  // places.
  QCoreApplication::processEvents();
  // The sheet with the page on it, and the scroll box around it.
  TWKWorkPage* sheet = editor.WorkPage();
  const QImage paper = sheet->grab().toImage();
  const auto colourAt = [&](const QWidget* widget, const QPoint& at) {
    // Points are given in the widget's own coordinates and mapped to the sheet, since the picture
    // was taken of the whole sheet.
    return paper.pixel(widget->mapTo(sheet, at));
  };
  auto* scroll = editor.findChild<QScrollArea*>(QStringLiteral("ScrollBox1"));
  ASSERT_NE(scroll, nullptr);
  const QRgb dark = scroll->palette().color(QPalette::Dark).rgb();
  const QImage box = scroll->viewport()->grab().toImage();
  // The pixel is read 5 from the right edge of the viewport. If the sheet reached that far, the
  // check would hit paper instead of the scroll box.
  ASSERT_GT(box.width(), sheet->width() + 10) << "room beside the sheet";
  EXPECT_EQ(box.pixel(box.width() - 5, 5), dark) << "around the sheet";
  struct Case {
    const char* what;
    const QWidget* widget;
    QPoint at;
    QRgb want;
  };
  const TWKCustomBand* last = bands.back();
  const QRgb white = qRgb(255, 255, 255);
  const Case cases[] = {
      {"address band", first->AdressBand, {first->AdressBand->width() - 3, 3}, white},
      {"foot band",
       first->FoodBand,
       {first->FoodBand->width() - 3, first->FoodBand->height() - 3},
       white},
      // The second band is not the active one: no selection frame at its edge.
      {"position band",
       last,
       {last->width() - 3, last->height() / 2},
       last->palette().color(QPalette::Window).rgb()},
      {"page below the bands",
       first,
       {first->width() / 2, first->FoodBand->y() - 3},
       first->Colour.rgb()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(colourAt(c.widget, c.at), c.want);
    // Guards against a palette in which the wanted colour is the dark one: a band that lets the
    // scroll box show through would then pass the check above.
    EXPECT_NE(colourAt(c.widget, c.at), dark);
  }
  editor.SaveProject(false);
}

TEST_F(EditorWindowTest, PositionBandsFollowTheirTextsAndLieOneBelowTheOther) {
  RegisterPosBand();
  // Short texts of one and two lines that fit the field, a first line that wraps in it, and two
  // print-state labels: in a row with room for it (pauschal with its extra row) and in a plain
  // row (Menge/Einheit, which the layout makes as high as the band).
  const QString fits = QStringLiteral("Kabel NYM-J 3x1,5 verlegen");
  const QString wraps = QStringLiteral("Kabel NYM-J 3x1,5 verlegen und anschließen");
  // Positions count from 1 here and bands from 0 below: the wrapping text of position 5 is band
  // index 4, and the print states of positions 3 and 6 are indexes 2 and 5.
  AddPositionChain(6, [&](int i, TVAccess& pos) {
    pos.SetFieldValue("KENNUNG", std::string("X"));
    pos.SetFieldValue("POSBEZ1", (i == 5 ? wraps : fits).toStdString());
    if (i == 2 || i == 4) pos.SetFieldValue("POSBEZ2", std::string("zweite Zeile"));
    if (i == 3) pos.SetFieldValue("STATDR", int64_t(5));
    if (i == 6) pos.SetFieldValue("STATDR", int64_t(2));
  });
  // Only positions 1 and 4 get a long text, so in the long view the bands with index 0 and 3 have
  // text and the others have none.
  PutLongText(1, QStringLiteral("Mantelleitung liefern und verlegen,\neinschließlich Befestigung,\n"
                                "Anschluss an beiden Enden\nund Prüfung."));
  PutLongText(4, QStringLiteral("Eine Zeile."));
  TPageEditor& editor = Editor();
  editor.show();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument()) << AllMessages().toStdString();
  constexpr int kTall = 32;  // a band with a print-state label that its row cannot hold
  for (const bool longView : {false, true}) {
    SCOPED_TRACE(longView ? "long view" : "short view");
    if (longView) {
      editor.Button(QStringLiteral("TButtonShortLong"))->setChecked(false);
      // The records still hold the heights of the short view. The layout has to run again before
      // the page is made, as the bands are built from these records.
      editor.RestartLayout();
      editor.PageOKTerminate();
      editor.MakePage(1, false);
    }
    QCoreApplication::processEvents();
    // Fetched anew in each round, since making the page again replaces the bands of the round
    // before.
    const std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>();
    ASSERT_EQ(bands.size(), 6u);
    const std::map<int, int> laidOut = LaidOutHeights(editor);
    for (size_t i = 0; i < bands.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const TWKPosBand& band = *bands[i];
      // The row height that the layout planned for this band, which the band's real height is held
      // against below. A band without a record on page 1 makes at() throw and fails the test.
      const int row = laidOut.at(band.Selbst);
      const QWidget* text = band.TextField();
      const int textBottom = text->y() + text->height();
      const bool hasText = !band.TextField()->document()->isEmpty();
      const bool labelled = i == 2 || i == 5;
      EXPECT_EQ(hasText, !longView || i == 0 || i == 3);
      EXPECT_EQ(band.TypeLabel() != nullptr, labelled);
      // In the short view index 4 comes here, 5 goes to the label branch and 0 to 3 to the last
      // one. In the long view 0 and 3 come here, 2 and 5 go to the label branch, and 1 and 4 to
      // the branch without text.
      if (hasText && (longView || i == 4)) {
        // No gap below a long text, nor below a short text that did not fit its row.
        EXPECT_GE(band.height() - textBottom, 4);
        EXPECT_LE(band.height() - textBottom, 6);
        if (!longView) {
          EXPECT_GT(band.height(), row);
        }
      } else if (labelled && (longView || i == 5)) {
        EXPECT_EQ(band.height(), kTall);
        // The short view's layout gives the label its room, so the page breaks where it ends.
        if (longView) {
          EXPECT_GT(band.height(), row);
        } else {
          EXPECT_EQ(band.height(), row);
        }
      } else if (longView) {
        EXPECT_LE(band.height(), row) << "no room for a missing text";
      } else {
        // The short texts and the label fit the rows the layout gave them.
        EXPECT_EQ(band.height(), row);
        EXPECT_LE(textBottom, band.height());
      }
    }
    if (!longView) {
      // A print state chosen in a band of one row takes the label's room, and the page follows.
      TWKPosBand& first = *bands[0];
      const int row = first.height();
      // State 2 brings the label and state 0 takes it away again. Ending with 0 gives the page
      // back its old heights for the checks that follow.
      for (const int state : {2, 0}) {
        SCOPED_TRACE(state);
        first.SetPrintState(state);
        EXPECT_EQ(first.height(), state == 0 ? row : kTall);
        EXPECT_EQ(bands[1]->y(), first.y() + first.height());
      }
    }
    // Every body band right below the one before, none cut at the page's body.
    const QList<TWKCustomBand*>& all = editor.ActivePage()->Bands;
    // The first band has none before it, so its height alone is checked. For the others a gap or
    // an overlap of a single pixel fails.
    for (qsizetype i = 0; i < all.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_GT(all[i]->height(), 0);
      if (i > 0) {
        EXPECT_EQ(all[i]->y(), all[i - 1]->y() + all[i - 1]->height());
      }
    }
    EXPECT_LE(all.back()->y() + all.back()->height(), editor.PageSizeController()->BodyHeight());
    // Entering a band keeps its text as it is shown: nothing to scroll.
    for (TWKPosBand* band : bands) {
      SCOPED_TRACE(band->BandNo);
      editor.SetActiveBand(band->BandNo);
      EXPECT_TRUE(band->Selected);
      EXPECT_FALSE(band->TextField()->ScrollMode);
      // Uses the height of the document rather than that of the field, as a field that is too
      // small would otherwise hide text that has to be scrolled.
      EXPECT_LE(band->TextField()->y() + band->TextField()->document()->size().height(),
                band->height());
    }
  }
  editor.SaveProject(false);
}

// ---- Storing and closing

TEST_F(EditorWindowTest, AFailedStoreKeepsTheDocumentOpen) {
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  // A new record whose number another project already holds cannot be inserted.
  editor.IsNewProject = true;
  editor.SaveProject(false);
  // A failed insert must leave both the document and the new-project flag as they were, so that
  // the user loses nothing and can store again.
  EXPECT_TRUE(editor.HasDocument());
  EXPECT_TRUE(editor.IsNewProject);
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(
      errors[0].startsWith("Das neue Projekt konnte nicht gespeichert werden.\r\n\r\nStatus: "));
  // Without the flag the same call updates the existing record, which succeeds and closes the
  // document.
  editor.IsNewProject = false;
  editor.SaveProject(false);
  EXPECT_FALSE(editor.HasDocument());
  auto other = Open(kTableProject);
  EXPECT_EQ(LockElsewhere(*other), 0) << "the store releases the lock";
}

TEST_F(EditorWindowTest, TheRightButtonStoresAndShowsTheDocumentListAgain) {
  TPageEditor& editor = Editor();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  // Sends the signal that a right click gives under Qt's custom context menu policy, so no mouse
  // event or position is needed.
  emit editor.Button("TButtonSpeichern")->customContextMenuRequested({});
  // One choice from the opening and one after the store. The project key is kept in between, so
  // the same project is open again.
  EXPECT_EQ(choices_, 2);
  EXPECT_TRUE(editor.HasDocument());
  EXPECT_EQ(editor.ProjectKey, kProject);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(EditorWindowTest, ClosingDuringALayoutRunWaitsForTheWorker) {
  // A long chain, so that the run started below has enough to do to be still going when the window
  // is closed.
  AddPositionChain(400);
  TPageEditor& editor = Editor();
  editor.show();
  OpenDocument(editor);
  ASSERT_TRUE(editor.HasDocument());
  editor.RestartLayout();
  // Called right after the restart, with no wait between. close() returns true when the window
  // accepts it, and by then the run must be over, as the next line checks; a worker still running
  // would use views of a closed document.
  EXPECT_TRUE(editor.close());
  EXPECT_TRUE(editor.PositionController().Done());
  EXPECT_FALSE(editor.HasDocument());
  EXPECT_TRUE(OpenProjectValues().EditorProjectNo.isEmpty());
  auto other = Open(kTableProject);
  EXPECT_EQ(LockElsewhere(*other), 0);
}

}  // namespace
}  // namespace editor_test
