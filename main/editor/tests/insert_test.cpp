// Inserting bands: where a new lot's record goes and whether a new position stands under an
// alternative title, decided on chain files; and the insert commands in the editor window on a
// data directory with the default layouts and the real bands: their refusals and questions, the
// texts a document has already, and the new position linked behind the active band.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "btrieve_api.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/InsertRules.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/SubtotalBand.h"
#include "editor/forms/TextBand.h"
#include "editor/forms/TitleBand.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"

namespace {

using editor_test::ChainFixture;
using projects::fields::Whole;

// ---- The rules on the chain

class InsertRulesTest : public ChainFixture {
 protected:
  // The texts are joined into one string, so comparing it with a single text also proves that no
  // second message was given.
  QString AllMessages() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts.join(QStringLiteral(" | "));
  }
};

// The point is the record behind which the new lot is linked, and 0 stands for the head of the
// chain. The walk goes forward from the start record and stops in front of the next lot or closing
// text; the start record itself does not count, so from lot1 the answer is p2, the record before
// lot2.
TEST_F(InsertRulesTest, ALotGoesBeforeTheNextLotOrClosingTextElseAtTheChainEnd) {
  const uint32_t lot1 = Add('L'), p1 = Add('P'), p2 = Add('P'), lot2 = Add('L'), p3 = Add('P'),
                 closing = Add('A');
  Link({lot1, p1, p2, lot2, p3, closing});
  struct Case {
    const char* what;
    uint32_t start;
    bool onAddress;
    uint32_t want;
  };
  const Case cases[] = {
      {"on the address: the chain's head", p1, true, 0},
      {"before the next lot", p1, false, p2},
      {"from the lot itself", lot1, false, p2},
      {"before the closing text", p3, false, p3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A value that no case expects, so that the 0 of the first case has to come from the function.
    uint32_t point = 4711;
    EXPECT_TRUE(editor::FindLotInsertPoint(*pos_, u'L', c.onAddress, c.start, point,
                                           CurrentMessageService()));
    EXPECT_EQ(point, c.want);
  }
  Link({lot1, p1, p2});
  uint32_t point = 0;
  EXPECT_TRUE(editor::FindLotInsertPoint(*pos_, u'L', false, p1, point, CurrentMessageService()));
  EXPECT_EQ(point, p2) << "no lot behind: the chain's last record";
  EXPECT_TRUE(messages_->Messages().empty());

  // The second argument of Link is where the last record leads to. A link back to p1 makes a ring,
  // in which a walk without a check would never end; it has to give up with the same message as
  // for a record that cannot be read.
  for (const uint32_t broken : {DeletedPosition(), p1}) {
    SCOPED_TRACE(broken == p1 ? "a link back" : "a record that cannot be read");
    messages_->Clear();
    Link({lot1, p1, p2}, broken);
    EXPECT_FALSE(
        editor::FindLotInsertPoint(*pos_, u'L', false, p1, point, CurrentMessageService()));
    EXPECT_EQ(AllMessages(), "Bei der Suche nach der Einfügestelle ist ein Fehler aufgetreten.");
  }
}

// The walk starts at the chain's first record and keeps the title last passed. The answer is true
// only when that title has T_STATUS 1 and the same TITELNR as the record asked about.
TEST_F(InsertRulesTest, APositionStandsUnderTheAlternativeTitleOfItsNumberOnly) {
  const auto title = [&](const char* number, int status) {
    return Add('T', {{"TITELNR", std::string(number)}, {"T_STATUS", int64_t(status)}});
  };
  const auto position = [&](const char* number) {
    return Add('P', {{"TITELNR", std::string(number)}});
  };
  const uint32_t alt = title("01", 1), p1 = position("01"), p2 = position("01");
  const uint32_t normal = title("02", 0), p3 = position("02");
  // A position whose title record lies further back under another number.
  const uint32_t stray = position("03");
  Link({alt, p1, p2, normal, p3, stray});
  struct Case {
    const char* what;
    uint32_t at;
    bool want;
  };
  const Case cases[] = {
      {"position of the alternative title", p2, true},
      {"the alternative title itself", alt, true},
      {"position of a normal title", p3, false},
      {"title record of another number", stray, false},
      {"no record", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // False stands both for "not under an alternative title" and for a check that failed; only the
    // message tells them apart. That is why the messages are checked to be empty after these
    // cases.
    EXPECT_EQ(editor::InAlternativeTitle(*title_, alt, c.at, CurrentMessageService()), c.want);
  }
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // The last record leads back to the first. p2 is met before the walk comes round, so the ring
  // does no harm to this answer.
  Link({alt, p1, p2}, alt);
  EXPECT_TRUE(editor::InAlternativeTitle(*title_, alt, p2, CurrentMessageService()))
      << "reached before the link back";
  // This record is in no chain. The walk comes back to alt without having met it and ends with the
  // message instead of going round for ever.
  const uint32_t outside = position("01");
  EXPECT_FALSE(editor::InAlternativeTitle(*title_, alt, outside, CurrentMessageService()));
  EXPECT_EQ(AllMessages(), "Prüfung der Position konnte nicht durchgeführt werden.");
}

TEST_F(InsertRulesTest, ResettingTheAlternativeTitleWritesItsStatusAndReportsAFailedUpdate) {
  const uint32_t other = Add('T', {{"TITELNR", std::string("01")}, {"T_STATUS", int64_t(1)}});
  const uint32_t alt = Add('T', {{"TITELNR", std::string("02")}, {"T_STATUS", int64_t(1)}});
  const uint32_t p1 = Add('P', {{"TITELNR", std::string("02")}});
  const uint32_t p2 = Add('P', {{"TITELNR", std::string("02")}});
  Link({other, alt, p1, p2});
  // Reads the title from the file again, so a change made only in the view's record would not
  // count.
  const auto status = [&](uint32_t at) {
    title_->SetPosition(at);
    EXPECT_EQ(title_->GetDirect(), 0);
    return Whole(*title_, "T_STATUS");
  };
  {
    // While tap lives, each update is answered with status 80 and does not reach the file; other
    // operations go through. The block ends its life, so the reset further down really writes.
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return int16_t(80);
      return std::nullopt;
    });
    EXPECT_FALSE(editor::ResetAlternativeTitle(*title_, other, p2, CurrentMessageService()));
  }
  EXPECT_EQ(AllMessages(), "Der Alternativtitel konnte nicht zurückgesetzt werden.");
  // After the failed update the file still holds the mark, so the reset can be tried again.
  EXPECT_EQ(status(alt), 1);
  messages_->Clear();
  EXPECT_TRUE(editor::ResetAlternativeTitle(*title_, other, p2, CurrentMessageService()));
  EXPECT_EQ(status(alt), 0);
  EXPECT_EQ(status(other), 1) << "the title of another number keeps its mark";
  // p1 stands under the same title as p2, whose mark is already gone. The result is false without
  // a message, so a caller cannot take false alone for a failure.
  EXPECT_FALSE(editor::ResetAlternativeTitle(*title_, other, p1, CurrentMessageService()))
      << "nothing left to reset";
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- The commands in the window

using namespace editor;

// Record fields get this number padded to ten characters by LeftJustify, while the editor's
// ProjectKey takes it as it is.
const QString kProject = QStringLiteral("4711");

// Drives a real TPageEditor on a data directory of its own. A test writes its chain with AddChain
// before OpenEditor reads it, makes a band active, runs a command and then compares the page's
// bands and the linked records.
class InsertCommandTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    // The default layouts are written to the folder that the firm path below names, so the editor
    // finds them there.
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The registry is shared by the whole process. The copy is put back in TearDown, so the bands
    // registered here do not reach the tests that run afterwards.
    savedBands_ = BandRegistry();
    RegisterPosBand();
    RegisterTextBands();
    RegisterSubtotalBand();
    RegisterGrandTotalBand();
    RegisterTitleBand();
    fkt_ = Open(kTableProject, "FKT_Table");
    pos_ = Open(kTablePosition, "POS_Table");
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    fkt_->SetFieldValue("POSABSTAND", int64_t(1));
    fkt_->SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(fkt_->Insert(), 0);
    projectPos_ = fkt_->Position();
    // These values are process-wide too and are emptied before and after each test, so that
    // nothing of an earlier project is taken for this one.
    OpenProjectValues() = TOpenProjectValues();
  }

  void TearDown() override {
    // The editor goes first: it works on the tables of controll_ and on the registered bands,
    // which have to be there until it is destroyed.
    editor_.reset();
    fkt_.reset();
    pos_.reset();
    BandRegistry() = savedBands_;
    OpenProjectValues() = TOpenProjectValues();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const char* name) {
    auto view = std::make_unique<TVAccess>("T" + std::to_string(table));
    view->SetTableName(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view));
    return view;
  }

  // Chain records of the given kinds linked in this order; fill sets further fields of record i.
  std::vector<uint32_t> AddChain(const std::string& kinds,
                                 const std::function<void(size_t i, TVAccess& pos)>& fill = {}) {
    // A record's position is known only after its insert, so the chain takes two passes: the first
    // inserts the records, the second writes the links between them. Records of an earlier call
    // stay in the file but are no longer reached from the project.
    std::vector<uint32_t> chain;
    for (size_t i = 0; i < kinds.size(); ++i) {
      pos_->Clear();
      pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
      pos_->SetFieldValue("KZ", std::string(1, kinds[i]));
      pos_->SetFieldValue("LOSNR", std::string("01"));
      pos_->SetFieldValue("POSNR",
                          TControllKeys::JustifyKey(QString::number(++numbers_), 10).toStdString());
      if (kinds[i] == 'A' || kinds[i] == 'V' || kinds[i] == 'X')
        pos_->SetFieldValue("KENNUNG", std::string("T"));
      // Called after the defaults are set and before the insert, so fill can replace any of them,
      // even the kind or the number.
      if (fill) fill(i, *pos_);
      EXPECT_EQ(pos_->Insert(), 0);
      chain.push_back(pos_->Position());
    }
    for (size_t i = 0; i < chain.size(); ++i) {
      pos_->SetPosition(chain[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      // 0 marks both ends: for two records the first gets VOR 0 and the second NAECHST 0.
      pos_->SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
      pos_->SetFieldValue("SELBST", int64_t(chain[i]));
      pos_->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
      EXPECT_EQ(pos_->Update(), 0);
    }
    // The head record is read again before the update, so that only ERSTEPOS changes.
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.empty() ? 0 : chain.front()));
    EXPECT_EQ(fkt_->Update(), 0);
    return chain;
  }

  // The chain as the editor's own head record names it.
  std::vector<uint32_t> Chain(TPageEditor& editor) {
    // Starts from the head record in the editor's memory, so a first position not yet stored there
    // counts as well. The walk uses the editor's own position view and leaves it on the last
    // record read.
    std::vector<uint32_t> chain;
    TVAccess& pos = editor.POS_Erf();
    int at = TrimmedField(editor.FKT_Erf(), "ERSTEPOS").toInt();
    // The limit ends the walk if the links form a ring. A record that cannot be read is still in
    // the result, as it is added before the read, so a broken link shows up in the comparison.
    while (at != 0 && chain.size() < 100) {
      chain.push_back(uint32_t(at));
      pos.SetPosition(uint32_t(at));
      if (pos.GetDirect() != 0) break;
      at = int(Whole(pos, "NAECHST"));
    }
    return chain;
  }

  // The returned reference holds until editor_ is reset or replaced. Tests that open several
  // editors reset the old one themselves, because the assignment here would destroy it only after
  // the new one has been built.
  TPageEditor& OpenEditor(int docKind = dtAngebot) {
    TPageEditorServices services;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    // Answers the choice of the document in place of a dialog. docKind is captured by value, as
    // the editor keeps the services beyond this call.
    services.ChooseDocument = [docKind](TPageEditor&) { return TDocChoice{docKind, 0, false}; };
    editor_ = std::make_unique<TPageEditor>(services);
    editor_->resize(900, 700);
    editor_->show();
    editor_->ProjectKey = kProject;
    editor_->OpenProject();
    EXPECT_TRUE(editor_->HasDocument()) << AllMessages().toStdString();
    // The whole chain laid out, the page built from it.
    editor_->PageOKTerminate();
    editor_->MakePage(1, false);
    return *editor_;
  }

  // Gives the page's bands of one type in page order. The result is a snapshot: after a command
  // that adds or removes bands it has to be fetched again.
  template <typename Band>
  static std::vector<Band*> BandsOf(TPageEditor& editor) {
    std::vector<Band*> bands;
    for (TWKCustomBand* band : editor.ActivePage()->Bands)
      if (auto* b = dynamic_cast<Band*>(band)) bands.push_back(b);
    return bands;
  }

  // Calls the form's key handler directly, without the focus or the event queue. The handler takes
  // the key by reference and sets it to 0 when it has dealt with it, so a result of 0 means the
  // key was used.
  static int Press(TPageEditor& editor, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
    int k = key;
    editor.FormKeyDown(&editor, k, shift);
    return k;
  }

  TWKBandRegistry savedBands_;
  std::unique_ptr<TVAccess> fkt_, pos_;
  uint32_t projectPos_ = 0;
  std::unique_ptr<TPageEditor> editor_;
  // Keys stay unique across the chains of one test.
  int numbers_ = 0;
};

TEST_F(InsertCommandTest, F12BehindAPositionLinksANewPositionAndActivatesIt) {
  const std::vector<uint32_t> chain = AddChain("PP");
  TPageEditor& editor = OpenEditor();
  std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>(editor);
  ASSERT_EQ(bands.size(), 2u);
  // Takes the position of the band's record, unlike SetActiveBand, which takes the band's number
  // on the page.
  editor.SetActiveBandOfs(int(chain[0]));
  ASSERT_EQ(Press(editor, Qt::Key_F12), 0);
  bands = BandsOf<TWKPosBand>(editor);
  ASSERT_EQ(bands.size(), 3u) << AllMessages().toStdString();
  TWKPosBand* inserted = bands[1];
  // Selbst is the position of the band's own record, and 0 would mean that none is stored yet. The
  // new record has to lie between the two old ones in the chain, just as its band does on the
  // page.
  ASSERT_NE(inserted->Selbst, 0) << "stored and linked at once";
  EXPECT_EQ(Chain(editor), (std::vector<uint32_t>{chain[0], uint32_t(inserted->Selbst), chain[1]}));
  EXPECT_TRUE(inserted->Selected);
  EXPECT_EQ(editor.BandTypeOf(inserted), btPosition);
  EXPECT_TRUE(bool(inserted->OnSaved)) << "a new project's head record is stored with it";
  EXPECT_EQ(inserted->KeyHandler, &editor);
  EXPECT_TRUE(editor.findChild<QWidget*>(QStringLiteral("BandsToolbar"))->isEnabled());
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(InsertCommandTest, ALastPageWithFewerThanTwoPositionsGetsItsGrandTotalBack) {
  struct Case {
    const char* chain;
    size_t sums;
  };
  // The count is of positions, not of bands: a chain with only a title has none and gets the grand
  // total too, while two positions are enough to go without.
  for (const Case& c : {Case{"P", 1}, Case{"T", 1}, Case{"PP", 0}}) {
    SCOPED_TRACE(c.chain);
    AddChain(c.chain);
    TPageEditor& editor = OpenEditor();
    // The page as a new position leaves it before the layout placed a grand total.
    for (TWKGSumBand* sum : BandsOf<TWKGSumBand>(editor)) delete sum;
    ASSERT_TRUE(BandsOf<TWKGSumBand>(editor).empty());
    editor.CheckGrandTotal();
    const std::vector<TWKGSumBand*> sums = BandsOf<TWKGSumBand>(editor);
    ASSERT_EQ(sums.size(), c.sums);
    if (!sums.empty()) EXPECT_FALSE(sums[0]->Selected) << "it does not take the focus";
    editor.CheckGrandTotal();
    EXPECT_EQ(BandsOf<TWKGSumBand>(editor).size(), c.sums) << "never a second one";
    // The editor holds the project's record while its document is open, and the next AddChain has
    // to update that record.
    editor_.reset();
  }
}

TEST_F(InsertCommandTest, F12OnTheGrandTotalDoesNothingAndThePositionButtonWaitsForItsTimer) {
  AddChain("P");
  TPageEditor& editor = OpenEditor();
  const std::vector<TWKGSumBand*> sums = BandsOf<TWKGSumBand>(editor);
  ASSERT_EQ(sums.size(), 1u);
  editor.SetActiveBand(sums[0]->BandNo);
  ASSERT_EQ(editor.BandTypeOf(editor.GetActiveBand(false)), btGrandTotal);
  const int before = editor.ActivePage()->BandCount();
  // The grand total keeps the button off while it is active, so F12 inserts nothing.
  QToolButton* button = editor.Button(QStringLiteral("TButtonPosition"));
  // F12 is bound to the state of the button, so pressing the key must leave both the page and the
  // chain as they were.
  EXPECT_FALSE(button->isEnabled());
  Press(editor, Qt::Key_F12);
  EXPECT_EQ(editor.ActivePage()->BandCount(), before);
  EXPECT_EQ(Chain(editor).size(), 1u);
  // The command itself, as a click runs it, ends on the grand total; its timer gives the button
  // back.
  auto* timer = editor.findChild<QTimer*>(QStringLiteral("Timer_PosButton"));
  ASSERT_NE(timer, nullptr);
  // Set up before the click that starts the timer, so the tick cannot be missed.
  QSignalSpy ticked(timer, &QTimer::timeout);
  // The handler is called directly, since a click on the disabled button would not reach it.
  editor.TButtonPositionClick(button);
  EXPECT_EQ(editor.ActivePage()->BandCount(), before);
  EXPECT_EQ(Chain(editor).size(), 1u);
  EXPECT_FALSE(button->isEnabled());
  // Waits up to 2000 ms and keeps the event loop running meanwhile, without which the timer could
  // not fire.
  ASSERT_TRUE(ticked.wait(2000));
  EXPECT_TRUE(button->isEnabled());
}

// Besides its message, each case has to leave the links and the number of bands untouched. Three
// of the cases are refusals that hold whatever is answered; only the title asks, and there Cancel
// stops it before anything is written.
TEST_F(InsertCommandTest, RefusalsAndQuestionsLeaveTheChainAsItWas) {
  struct Case {
    const char* what;
    std::string chain;
    size_t active;  // the band of this record is active
    std::function<void(TPageEditor&)> command;
    MessageAnswer answer;
    QString said;
    bool questionMark = false;
  };
  const auto title = [](TPageEditor& e) { e.TButtonTitelClick(e.Button("TButtonTitel")); };
  const auto subtotal = [](TPageEditor& e) { e.TButtonZWSummeClick(e.Button("TButtonZWSumme")); };
  // In PZP the active record decides the text: on the subtotal itself (1) there is one at this
  // place already, on the position before it (0) the new one would come to stand directly in front
  // of it.
  const Case cases[] = {
      {"a position whose number holds \"?\"", "PP", 0,
       [](TPageEditor& e) { Press(e, Qt::Key_F12); }, MessageAnswer::Yes,
       "Bitte ändern Sie zuerst die Position(en), die ein\r\nFragezeichen in der Nummer "
       "enthalten, da die Anlage\r\neiner neuen Position sonst nicht möglich ist.",
       true},
      {"a title before a position, cancelled", "PP", 0, title, MessageAnswer::Cancel,
       "Neuen Titel erstellen\r\n\r\nAlle nachfolgenden Positionen werden dem neuen Titel "
       "zugeordnet.\r\nMöchten Sie den Vorgang fortsetzen?"},
      {"a subtotal after a subtotal", "PZP", 1, subtotal, MessageAnswer::Yes,
       "An dieser Stelle gibt es bereits eine Zwischensumme."},
      {"a subtotal before a subtotal", "PZP", 0, subtotal, MessageAnswer::Yes,
       "An dieser Stelle befindet sich bereits eine Zwischensumme."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_->Clear();
    const std::vector<uint32_t> chain = AddChain(c.chain, [&c](size_t i, TVAccess& pos) {
      // A renumbering that could not finish leaves "?" behind a number.
      if (i == 0 && c.questionMark)
        pos.SetFieldValue("POSNR", TControllKeys::JustifyKey("1?", 10).toStdString());
      // Z is only a letter of this test. In the file a subtotal is a record of kind P whose
      // KENNUNG is Z, so both fields are replaced here.
      if (c.chain[i] == 'Z') {
        pos.SetFieldValue("KZ", std::string("P"));
        pos.SetFieldValue("KENNUNG", std::string("Z"));
      }
    });
    TPageEditor& editor = OpenEditor();
    editor.SetActiveBandOfs(int(chain[c.active]));
    // Makes sure the wanted band really became active; otherwise the command would run at another
    // place and the message would say nothing about this case.
    ASSERT_EQ(editor.GetActiveBand(false)->Selbst, int(chain[c.active]));
    const int before = editor.ActivePage()->BandCount();
    // Has to be queued before the command, which asks while it is running.
    messages_->QueueAnswer(c.answer);
    c.command(editor);
    EXPECT_EQ(Chain(editor), chain);
    EXPECT_EQ(editor.ActivePage()->BandCount(), before);
    ASSERT_FALSE(messages_->Messages().empty());
    EXPECT_EQ(messages_->Messages().back().text, c.said);
    // Leaving a number with "?" asks for it again: the window goes without storing.
    editor_.reset();
  }
}

TEST_F(InsertCommandTest, APreTextOrClosingTextThereAlreadyIsShownInsteadOfANewOne) {
  struct Case {
    const char* what;
    std::string chain;
    QString item;
    size_t existing;
  };
  // The second position is not used as the start by chance of order: in both chains record 1 is a
  // position, and the existing text lies before it (0) or behind it (2), so the active band has to
  // move in either direction.
  const Case cases[] = {
      {"pre-text", "VPP", "miVortext", 0},
      {"closing text", "PPA", "miAbschlusstext", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint32_t> chain = AddChain(c.chain);
    TPageEditor& editor = OpenEditor();
    editor.SetActiveBandOfs(int(chain[1]));
    const int before = editor.ActivePage()->BandCount();
    editor.TButtonTextClick(c.item);
    EXPECT_EQ(editor.ActivePage()->BandCount(), before);
    EXPECT_EQ(Chain(editor), chain);
    TWKCustomBand* active = editor.GetActiveBand(false);
    ASSERT_NE(active, nullptr);
    // The command ends with the existing text active, found by the position of its record.
    EXPECT_EQ(active->Selbst, int(chain[c.existing]));
    EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
    // The document is stored before the window goes, so the next case can write a new chain for
    // the same project.
    editor.SaveProject(false);
    editor_.reset();
  }
}

// No chain is added, so the project has no text at all when the down payment invoice is opened.
// The command stops with an error before it adds a band.
TEST_F(InsertCommandTest, TheDownPaymentGrandTotalNeedsAnInvoiceText) {
  TPageEditor& editor = OpenEditor(dtAbschlagsrechnung);
  const int before = editor.ActivePage()->BandCount();
  editor.TButtonSummeClick(editor.Button(QStringLiteral("TButtonSumme")));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Bitte erstellen Sie zuerst einen Rechnungstext.")});
  EXPECT_EQ(editor.ActivePage()->BandCount(), before);
}

}  // namespace
