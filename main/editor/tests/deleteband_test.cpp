// Deleting bands: whether a lot may go, a title deleted with the records behind it or handing
// them to the title before it (and refused for doubled keys), what is left after a store fails,
// the rules of the renumbering question; and the editor's delete command on real bands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "TextStore.h"
#include "btrieve_api.h"
#include "editor/core/BandDeletion.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TitleBand.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace editor_test {
namespace {

using editor::RenumberAnswer;
using editor::TitleDeletionOutcome;

// One chain record: kind, lot, title, position number (nil: one of its own).
struct Rec {
  char kz;
  const char* lot;
  const char* title = "";
  // A null number is treated differently by the two fixtures: BandDeletionTest leaves the field to
  // Add for kinds other than lots and titles, DeleteCommandTest writes ten blanks.
  const char* posNr = nullptr;
};

// Keeps the position last reported as the first of the chain. The start value -1 means that no
// report came, which must stay distinct from 0, the value expected once the chain has become
// empty.
class FirstRecordSpy : public editor::ChainEditHooks {
 public:
  void FirstRecordChanged(uint32_t position) override { first = int(position); }
  int first = -1;
};

// Runs the deletion classes directly on the tables, without a window. Tests build a chain, delete
// from it and then compare the stored links with a list of short texts.
class BandDeletionTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be asked for here
    // before the members it should have filled are used.
    if (HasFatalFailure()) return;
    contr_.SetMessages(CurrentMessageService());
    contr_.SetFKTBase(project_.get());
    TakeViews();
    StandOnProject();
  }

  // The chain's views are made anew with the chain.
  void TakeViews() {
    // The controller is handed plain pointers. Chain therefore has to call this again after
    // ResetChain, or the controller would go on with the views of the chain before.
    contr_.SetPositionBase(pos_.get());
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
  }

  // TitleDeletion gets the project view but no project position, so the view has to stand on the
  // right head record before a deletion starts. Chain ends with this call for that reason.
  void StandOnProject() {
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }

  // Adds the records in the given order, links them and returns their positions in the same order,
  // so that chain[i] is the record written as records[i]. The tests name the record to delete or
  // to hold by that index.
  std::vector<uint32_t> Chain(const std::vector<Rec>& records) {
    ResetChain();
    TakeViews();
    std::vector<uint32_t> chain;
    const std::string blanks(10, ' ');
    for (const Rec& r : records) {
      Fields fields{
          {"LOSNR", TControllKeys::LeftJustify(r.lot, 2).toStdString()},
          {"TITELNR", r.kz == 'L' ? blanks : TControllKeys::JustifyKey(r.title, 10).toStdString()}};
      // Positions carry the text kind of their long texts.
      if (r.kz == 'P') fields["KENNUNG"] = std::string("X");
      // Lots and titles carry a blank position number, and a lot a blank title number as well. For
      // other kinds the field is set only when the case names a number; otherwise its choice is
      // left to Add.
      if (r.kz == 'L' || r.kz == 'T')
        fields["POSNR"] = blanks;
      else if (r.posNr)
        fields["POSNR"] = TControllKeys::JustifyKey(r.posNr, 10).toStdString();
      chain.push_back(Add(r.kz, fields));
    }
    Link(chain);
    StandOnProject();
    return chain;
  }

  // The stored first position, read through a view of its own.
  uint32_t StoredFirst() {
    // A separate view leaves project_ on its record and shows what was really written to the
    // table, not what may still stand in the record buffer of project_.
    auto head = View("FKT_Table");
    head->SetPosition(projectPosition_);
    EXPECT_EQ(head->GetDirect(), 0);
    return uint32_t(projects::fields::Whole(*head, "ERSTEPOS"));
  }

  // The chain from the stored first position: kind, title and (for positions) number of each
  // record, "P01/010". Links that disagree fail the test.
  std::vector<std::string> Walk() {
    // Starting from the stored first position makes the walk cover the head record too: a title
    // deleted at the front without a new ERSTEPOS would show up here.
    std::vector<std::string> records;
    auto view = View("POS_Table");
    projects::VAccessChainSource source(*view);
    projects::ChainWalker walker(source, StoredFirst());
    walker.SetCheckLinks(true);
    while (walker.Next()) {
      const projects::ChainStep& step = walker.Current();
      EXPECT_FALSE(step.selbstDisagrees || step.vorDisagrees) << step.position;
      std::string text(1, step.head.kz);
      // The walker reads through this same view, so after Next the view stands on the current
      // record and its other fields can be taken without another read.
      text += projects::fields::Trimmed(*view, "TITELNR").toStdString();
      if (step.head.kz == 'P')
        text += '/' + projects::fields::Trimmed(*view, "POSNR").toStdString();
      records.push_back(text);
    }
    // Tells a chain that was followed to its end from one where the walk broke off early and
    // merely looks short.
    EXPECT_EQ(walker.Outcome(), projects::ChainOutcome::kEnd);
    return records;
  }

  // Loads into a new document, so a key without a stored text is seen by the tests as an empty
  // string. Title and number are passed as the short texts of the cases, such as "01" and "010".
  QString PlainText(const QString& title, const QString& posNr, const QString& lot = "1") {
    QTextDocument doc;
    TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), lot, title, posNr, Key(), doc);
    return doc.toPlainText();
  }

  // Holds the record at position as another workstation would.
  std::unique_ptr<TVAccess> HoldElsewhere(uint32_t position) {
    // The lock belongs to the returned view, so the caller has to keep that view for as long as
    // the record is to be held. The read asks for a lock on one record without waiting and has to
    // succeed itself, or the test would prove nothing.
    auto other = View("POS_Table");
    other->SetPosition(position);
    EXPECT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    return other;
  }

  // Builds a new TitleDeletion for each call and names contr_ as the one looking after dependent
  // data; the tests on long texts rely on that link. The project view must already stand on its
  // record.
  editor::TitleDeletionResult DeleteTitle(uint32_t title, bool withPositions) {
    editor::TitleDeletion deletion(*pos_, *project_, spy_, CurrentMessageService());
    deletion.SetDependents(&contr_);
    return withPositions ? deletion.DeleteWithPositions(title)
                         : deletion.DeleteKeepingPositions(title);
  }

  editor::TWKPositionContr contr_;
  FirstRecordSpy spy_;
};

using Walked = std::vector<std::string>;

// ---- Lots

TEST_F(BandDeletionTest, ALotGoesOnlyWhenNoRecordOfItsOwnLotFollows) {
  // The first record of a case is always the lot asked about. Only the record behind it differs:
  // none, another lot, or a title or position with the same lot number.
  const struct {
    std::vector<Rec> chain;
    bool allowed;
  } cases[] = {
      {{{'L', "1"}}, true},
      {{{'L', "1"}, {'L', "2"}}, true},
      {{{'L', "1"}, {'T', "1", "01"}}, false},
      {{{'L', "1"}, {'P', "1", "", "010"}}, false},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain(c.chain);
    const editor::LotDeletionCheck check = editor::CheckLotDeletion(*lot_, chain[0]);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.allowed, c.allowed) << c.chain.size();
  }
  // An unreadable record has to come back as a status of its own, so that a caller can tell a
  // failed read from a lot that still has records.
  EXPECT_NE(editor::CheckLotDeletion(*lot_, DeletedPosition()).status, 0);
}

// ---- Titles with their positions

TEST_F(BandDeletionTest, ATitleWithItsPositionsTakesEveryRecordOfItsKindsUpToTheNextOther) {
  const struct {
    std::vector<Rec> chain;
    size_t title;
    Walked left;
    // Counts the records deleted behind the title, not the title itself. In the first case these
    // are position 010, the picture, the text and position 020, hence 4, although five records
    // leave the chain.
    int records;
  } cases[] = {
      // Pictures and free positions go too, and positions of another title number.
      {{{'L', "1"},
        {'T', "1", "01"},
        {'P', "1", "01", "010"},
        {'B', "1", "01"},
        {'X', "1", "02"},
        {'P', "1", "03", "020"},
        {'T', "1", "02"},
        {'P', "1", "02", "030"}},
       1,
       {"L", "T02", "P02/030"},
       4},
      {{{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}, {'P', "1", "02", "020"}},
       0,
       {"T02", "P02/020"},
       1},
      {{{'T', "1", "01"}, {'P', "1", "01", "010"}, {'A', "1", "01"}}, 0, {"A01"}, 1},
      {{{'T', "1", "01"}, {'L', "2"}}, 0, {"L"}, 0},
      {{{'T', "1", "01"}, {'P', "1", "01", "010"}, {'P', "1", "01", "020"}}, 0, {}, 2},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain(c.chain);
    // Set back so that a report from an earlier case cannot pass for one from this case.
    spy_.first = -1;
    const editor::TitleDeletionResult result = DeleteTitle(chain[c.title], true);
    EXPECT_EQ(result.outcome, TitleDeletionOutcome::kDeleted) << result.status;
    EXPECT_EQ(result.records, c.records);
    EXPECT_EQ(Walk(), c.left);
    // A first record that changed is stored at once and told.
    if (c.title == 0) {
      // With the title in front, the deletion takes a run from the start of the chain, so the
      // first survivor sits at the old size less the number left. For T01, P010, T02, P020 with
      // two left that is 4 - 2 = 2, the title T02. With nothing left the stored first position has
      // to be 0.
      const uint32_t first = c.left.empty() ? 0 : chain[c.chain.size() - c.left.size()];
      EXPECT_EQ(StoredFirst(), first);
      EXPECT_EQ(spy_.first, int(first));
    }
  }
  // Successful deletions at this level say nothing to the user; the questions belong to the
  // editor's command tested further down.
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(BandDeletionTest, TheDependentsOfTheDeletedPositionsGoAndOthersStay) {
  const std::vector<uint32_t> chain =
      Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}, {'P', "1", "02", "020"}});
  // One text sits under the title to be deleted and one under the title behind it, so the test
  // catches both a text left over and a deletion that reaches too far.
  PutText(chain[1], QStringLiteral("X"), {QStringLiteral("weg")});
  PutText(chain[3], QStringLiteral("X"), {QStringLiteral("bleibt")});
  ASSERT_EQ(DeleteTitle(chain[0], true).outcome, TitleDeletionOutcome::kDeleted);
  EXPECT_EQ(PlainText("01", "010"), "");
  EXPECT_EQ(PlainText("02", "020"), "bleibt");
}

// ---- Titles handing their positions on

TEST_F(BandDeletionTest, ATitleKeepingItsPositionsHandsThemToTheTitleBefore) {
  const struct {
    std::vector<Rec> chain;
    size_t title;
    Walked left;
    // Counts the records handed on, pictures included: the case with a picture between two
    // positions gives 3. It is 0 when there is nothing before the title to hand them to, or
    // nothing behind the title to hand on.
    int records;
  } cases[] = {
      {{{'T', "1", "01"},
        {'P', "1", "01", "010"},
        {'T', "1", "02"},
        {'P', "1", "02", "020"},
        {'P', "1", "02", "030"}},
       2,
       {"T01", "P01/010", "P01/020", "P01/030"},
       2},
      // Directly under a lot they take blanks.
      {{{'L', "1"}, {'T', "1", "01"}, {'P', "1", "01", "010"}}, 1, {"L", "P/010"}, 1},
      // The move ends at the first record that carries the number already.
      {{{'T', "1", "01"},
        {'P', "1", "01", "010"},
        {'T', "1", "02"},
        {'P', "1", "02", "020"},
        {'P', "1", "01", "025"},
        {'P', "1", "02", "030"}},
       2,
       {"T01", "P01/010", "P01/020", "P01/025", "P02/030"},
       1},
      // A picture among the positions moves with them.
      {{{'T', "1", "01"},
        {'P', "1", "01", "010"},
        {'T', "1", "02"},
        {'P', "1", "02", "020"},
        {'B', "1", "02"},
        {'P', "1", "02", "030"}},
       2,
       {"T01", "P01/010", "P01/020", "B01", "P01/030"},
       3},
      // Without a record before the title the positions keep their numbers.
      {{{'T', "1", "01"}, {'P', "1", "01", "010"}}, 0, {"P01/010"}, 0},
      {{{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}}, 2, {"T01", "P01/010"}, 0},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain(c.chain);
    // The text goes to the record right behind the title. When the title is the last record, as in
    // the last case with index 2 of 3, that index would run past the end, so record 0 takes it
    // instead.
    PutText(chain[c.title + 1 < chain.size() ? c.title + 1 : 0], QStringLiteral("X"),
            {QStringLiteral("mit")});
    const editor::TitleDeletionResult result = DeleteTitle(chain[c.title], false);
    EXPECT_EQ(result.outcome, TitleDeletionOutcome::kDeleted) << result.status;
    EXPECT_EQ(result.records, c.records) << c.left.size();
    EXPECT_EQ(Walk(), c.left);
    // A title at the front has no record before it, so the record behind it becomes the stored
    // start of the chain.
    if (c.title == 0) {
      EXPECT_EQ(StoredFirst(), chain[1]);
    }
  }
  // The texts follow their position.
  const std::vector<uint32_t> chain =
      Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}, {'P', "1", "02", "020"}});
  // The loop above checks only records and links. Here the text is looked up under both keys: it
  // must be found under title 01 and must be gone from title 02, so a copy left behind would fail.
  PutText(chain[3], QStringLiteral("X"), {QStringLiteral("mit")});
  ASSERT_EQ(DeleteTitle(chain[2], false).outcome, TitleDeletionOutcome::kDeleted);
  EXPECT_EQ(PlainText("01", "020"), "mit");
  EXPECT_EQ(PlainText("02", "020"), "");
}

TEST_F(BandDeletionTest, KeepingIsRefusedWithoutAChangeWhenAMovedPositionWouldDoubleAKey) {
  // Number 005 is free under title 01 and comes before the doubled 010. A check made only while
  // moving would already have changed 005 when it met 010, so the unchanged chain shows that all
  // numbers are compared before the first write.
  const std::vector<uint32_t> chain = Chain({{'T', "1", "01"},
                                             {'P', "1", "01", "010"},
                                             {'T', "1", "02"},
                                             {'P', "1", "02", "005"},
                                             {'P', "1", "02", "010"}});
  const editor::TitleDeletionResult result = DeleteTitle(chain[2], false);
  EXPECT_EQ(result.outcome, TitleDeletionOutcome::kDuplicateNumbers);
  EXPECT_EQ(Walk(), (Walked{"T01", "P01/010", "T02", "P02/005", "P02/010"}));
}

// ---- Failures

TEST_F(BandDeletionTest, ARecordHeldElsewhereStopsATitleDeletionBeforeAnythingChanged) {
  const std::vector<Rec> records = {
      {'L', "1"},       {'T', "1", "01"},        {'P', "1", "01", "010"},
      {'T', "1", "02"}, {'P', "1", "02", "020"}, {'P', "1", "02", "030"},
      {'T', "1", "03"}};
  const Walked whole = {"L", "T01", "P01/010", "T02", "P02/020", "P02/030", "T03"};
  // The title deleted is always chain[3]. Held are, in turn, one of its positions (4 or 5), the
  // title itself (3), the record before it (2) and the title behind its positions (6). The
  // neighbours count because their links have to change when the title goes.
  const struct {
    bool withPositions;
    size_t held;
  } cases[] = {{true, 4}, {true, 3}, {true, 2}, {true, 6}, {false, 5}, {false, 3}, {false, 2}};
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain(records);
    PutText(chain[4], QStringLiteral("X"), {QStringLiteral("bleibt")});
    {
      // The inner block ends the life of the holding view, and with it the lock, before the chain
      // is walked and the next case is built.
      auto other = HoldElsewhere(chain[c.held]);
      const editor::TitleDeletionResult result = DeleteTitle(chain[3], c.withPositions);
      EXPECT_EQ(result.outcome, TitleDeletionOutcome::kFailed) << c.held;
      // Status 84 is the engine's answer for a record in use; it has to reach the caller
      // unchanged.
      EXPECT_EQ(result.status, 84) << c.held;
    }
    // An unchanged chain in every case means that the locks are obtained before the first record
    // is deleted or moved.
    EXPECT_EQ(Walk(), whole) << c.withPositions << c.held;
    EXPECT_EQ(PlainText("02", "020"), "bleibt");
  }
}

TEST_F(BandDeletionTest, ADeleteFailingHalfWayLeavesTheRestLinkedBehindTheTitle) {
  const struct {
    // The positions go from the last to the first. When 030 is refused, 040 is already gone and
    // 020 and 030 remain; when 020 is refused, only 020 remains. Deleting from the back keeps the
    // survivors in one run behind the title, still linked to the title T03.
    const char* refused;  // the key text whose delete fails
    Walked left;
  } cases[] = {
      {"030", {"T01", "P01/010", "T02", "P02/020", "P02/030", "T03"}},
      {"020", {"T01", "P01/010", "T02", "P02/020", "T03"}},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain({{'T', "1", "01"},
                                               {'P', "1", "01", "010"},
                                               {'T', "1", "02"},
                                               {'P', "1", "02", "020"},
                                               {'P', "1", "02", "030"},
                                               {'P', "1", "02", "040"},
                                               {'T', "1", "03"}});
    const std::string refused = c.refused;
    std::optional<controll_test::EngineTap> tap;
    // The tap sees each engine call. An empty result lets the call through, a value takes the
    // place of the engine's status. Only deletes whose key text contains the refused number are
    // turned down, so the other deletes and the link updates run as usual.
    tap.emplace([&refused](uint16_t op, const char* key) -> std::optional<int16_t> {
      if (op != btrieve::op::kDelete || !key) return std::nullopt;
      if (std::string(key).find(refused) == std::string::npos) return std::nullopt;
      return int16_t(80);
    });
    const editor::TitleDeletionResult result = DeleteTitle(chain[2], true);
    // Removed before the walk, so that reading the chain and building the next case go to the
    // engine undisturbed.
    tap.reset();
    EXPECT_EQ(result.outcome, TitleDeletionOutcome::kFailed);
    EXPECT_EQ(result.status, 80);
    EXPECT_EQ(Walk(), c.left) << c.refused;
  }
}

// ---- Any other record

TEST_F(BandDeletionTest, TheRenumberingQuestionOnlyForAPositionFollowedByOneOfItsTitle) {
  const struct {
    std::vector<Rec> chain;
    size_t deleted;
    // Automatic numbering is the stronger switch: without it the answer is kNo even with
    // autoRenumber set. With it, autoRenumber only decides between renumbering at once (kYes) and
    // asking first (kAsk).
    bool automaticNumbering;
    bool autoRenumber;
    RenumberAnswer answer;
  } cases[] = {
      {{{'P', "1", "01", "010"}, {'P', "1", "01", "020"}}, 0, true, false, RenumberAnswer::kAsk},
      {{{'P', "1", "01", "010"}, {'P', "1", "01", "020"}}, 0, true, true, RenumberAnswer::kYes},
      {{{'P', "1", "01", "010"}, {'P', "1", "01", "020"}}, 0, false, true, RenumberAnswer::kNo},
      // The last position of a title, or one followed by a title, a lot or a closing text.
      {{{'P', "1", "01", "010"}}, 0, true, false, RenumberAnswer::kNo},
      {{{'P', "1", "01", "010"}, {'T', "1", "02"}}, 0, true, false, RenumberAnswer::kNo},
      {{{'P', "1", "01", "010"}, {'L', "2"}}, 0, true, false, RenumberAnswer::kNo},
      {{{'P', "1", "01", "010"}, {'A', "1", "01"}}, 0, true, false, RenumberAnswer::kNo},
      {{{'P', "1", "01", "010"}, {'P', "2", "01", "020"}}, 0, true, false, RenumberAnswer::kNo},
      // Texts are no positions.
      {{{'X', "1", "01"}, {'P', "1", "01", "020"}}, 0, true, false, RenumberAnswer::kNo},
  };
  for (const auto& c : cases) {
    const std::vector<uint32_t> chain = Chain(c.chain);
    const editor::RecordDeletionFacts facts = editor::ReadDeletionFacts(*pos_, chain[c.deleted]);
    ASSERT_EQ(facts.status, 0);
    EXPECT_EQ(editor::RenumberAfterDeletion(facts, c.automaticNumbering, c.autoRenumber), c.answer)
        << c.chain.size() << c.chain.back().kz << c.automaticNumbering << c.autoRenumber;
  }
  // A subtotal, and a following record that cannot be read.
  const std::vector<uint32_t> chain = Chain({{'P', "1", "01", "010"}, {'P', "1", "01", "020"}});
  editor::RecordDeletionFacts facts = editor::ReadDeletionFacts(*pos_, chain[0]);
  // The kind of text is changed in the facts alone, not in the table. With both switches on, this
  // pair of positions would otherwise give kYes, so the kNo can come only from the "Z".
  facts.kennung = QStringLiteral("Z");
  EXPECT_EQ(editor::RenumberAfterDeletion(facts, true, true), RenumberAnswer::kNo);
  // Links the first position to a record that no longer exists. The position itself still reads
  // well, so only nextRead tells that nothing is known about a follower, and the rule then has to
  // choose kNo.
  Link({chain[0]}, DeletedPosition());
  facts = editor::ReadDeletionFacts(*pos_, chain[0]);
  EXPECT_FALSE(facts.nextRead);
  EXPECT_EQ(editor::RenumberAfterDeletion(facts, true, true), RenumberAnswer::kNo);
}

TEST_F(BandDeletionTest, AStartTextOfAPartialInvoiceGoesOnlyAsTheLastRecord) {
  // The rule works on the facts alone, so no record is needed. It blocks only when three things
  // meet: kind R, a title number of zeros and a record behind it. The steps below take away the
  // follower, then the title number, and each time the block falls.
  editor::RecordDeletionFacts facts;
  facts.kind = u'R';
  facts.titelNr = QStringLiteral("00000");
  facts.naechst = 7;
  EXPECT_TRUE(editor::StartTextBlocksDeletion(facts));
  facts.naechst = 0;
  EXPECT_FALSE(editor::StartTextBlocksDeletion(facts));
  facts.naechst = 7;
  facts.titelNr = QStringLiteral("A");
  EXPECT_FALSE(editor::StartTextBlocksDeletion(facts));
}

// ---- The command in the editor

class DeleteCommandTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The band kinds have to be registered before an editor is opened, since the tests look for
    // the bands of lots, titles and positions on its page.
    editor::RegisterPosBand();
    editor::RegisterLotBand();
    editor::RegisterTitleBand();
    lot_ = Open(kTableLot);
    title_ = Open(kTableTitle);
    ptx_ = Open(kTablePositionText);
    projectPos_ = AddProject(kProjectNo, 10, 1);
    // The firm settings belong to the controller and not to a single test, so the switch is set
    // here and again in TearDown; a test that turned it on leaves nothing for the next one.
    controll_.Firm().Settings.AutoUmnum = false;
  }

  void TearDown() override {
    // The order matters: the editor goes first, while the tables it works on are still open, then
    // the views opened here, and last what the base fixture holds.
    editor_.reset();
    lot_.reset(), title_.reset(), ptx_.reset();
    controll_.Firm().Settings.AutoUmnum = false;
    EditorWindowFixture::TearDown();
  }

  // Puts the positions into chain_ instead of returning them, because the ASSERT inside needs a
  // function without a return value. The records become a chain only with LinkChain at the end.
  void Chain(const std::vector<Rec>& records) {
    chain_.clear();
    const std::string blanks(10, ' ');
    for (const Rec& r : records) {
      TVAccess& view = r.kz == 'L' ? *lot_ : r.kz == 'T' ? *title_ : *pos_;
      // Empties the record buffer first; the views are used again and again, and fields set only
      // for positions would otherwise carry over into the next record.
      view.Clear();
      view.SetFieldValue("KOMMNR", Key().toStdString());
      view.SetFieldValue("KZ", std::string(1, r.kz));
      view.SetFieldValue("LOSNR", TControllKeys::LeftJustify(r.lot, 2).toStdString());
      view.SetFieldValue("TITELNR", TControllKeys::JustifyKey(r.title, 10).toStdString());
      view.SetFieldValue("POSNR",
                         r.posNr ? TControllKeys::JustifyKey(r.posNr, 10).toStdString() : blanks);
      if (r.kz == 'P') {
        view.SetFieldValue("KENNUNG", std::string("X"));
        view.SetFieldValue("POSBEZ1", std::string("Mauerwerk"));
        view.SetFieldValue("EM", std::string("Stk"));
      }
      ASSERT_EQ(view.Insert(), 0);
      chain_.push_back(view.Position());
    }
    LinkChain(chain_);
  }

  // Finds a band by the record it stands for on the active page. Null means that the page shows no
  // such record, which the tests take as proof that the band has gone; tests that go on to use the
  // band need it to exist.
  editor::TWKCustomBand* BandOf(uint32_t position) const {
    for (editor::TWKCustomBand* band : editor_->ActivePage()->Bands)
      if (band->Selbst == int(position)) return band;
    return nullptr;
  }

  // Makes the band of the record at position active and runs the command from its menu.
  void Delete(uint32_t position) {
    // Answers have to be queued before this call, because the questions come up while the command
    // runs. The ASSERTs leave only this function, so the caller still goes on to its own checks.
    editor::TWKCustomBand* band = BandOf(position);
    ASSERT_NE(band, nullptr) << position;
    band->SetFocus();
    // The focus change has to be worked off before the command starts, since the command takes the
    // selected band; the check below makes sure it is the wanted one.
    QApplication::processEvents();
    ASSERT_TRUE(band->Selected);
    auto* menu = editor_->findChild<QMenu*>(QStringLiteral("TPopupDel"));
    ASSERT_NE(menu, nullptr);
    auto* item = menu->findChild<QAction*>(QStringLiteral("miDelete"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    editor_->PageOKTerminate();
    QApplication::processEvents();
  }

  // The chain from the stored first record: kind, title and (for positions) number of each.
  Walked Walk() {
    Walked records;
    // The head record is read again on each walk, so a first position stored by the editor through
    // another view is seen.
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    projects::VAccessChainSource source(*pos_);
    projects::ChainWalker walker(source, uint32_t(projects::fields::Whole(*fkt_, "ERSTEPOS")));
    walker.SetCheckLinks(true);
    while (walker.Next()) {
      const projects::ChainStep& step = walker.Current();
      EXPECT_FALSE(step.selbstDisagrees || step.vorDisagrees) << step.position;
      std::string text(1, step.head.kz);
      text += projects::fields::Trimmed(*pos_, "TITELNR").toStdString();
      if (step.head.kz == 'P')
        text += '/' + projects::fields::Trimmed(*pos_, "POSNR").toStdString();
      records.push_back(text);
    }
    return records;
  }

  // Empty chain and text files for the next case; the head record stays.
  void ResetTables() {
    // Lots and titles go too, as pos_ reaches records of all kinds, which Walk relies on as well.
    // After a delete the next record becomes the first, so GetFirst is repeated until it finds
    // none. The editor has to be closed before, or it would keep bands for records that are gone.
    for (TVAccess* view : {pos_.get(), ptx_.get()}) {
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0);
    }
    messages_->Clear();
  }

  // Gives the questions in the order they were asked; other messages are left out and are checked
  // through Texts.
  QStringList Questions() const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.question) texts << m.text;
    return texts;
  }

  std::unique_ptr<TVAccess> lot_, title_, ptx_;
  std::vector<uint32_t> chain_;
};

const QString kRenumberQuestion = QStringLiteral(
    "Nachfolgende Positionen umnummerieren?\r\n\r\nHinweis: Diese Abfrage können Sie in den "
    "Betriebsdaten\r\nunter dem Reiter \"System->System\" deaktivieren.");

TEST_F(DeleteCommandTest, APositionGoesWithTheRenumberingItsAnswerOrTheFirmSettingChose) {
  const struct {
    // Index into the chain T01, 010, 020, 030. Deleting index 3 raises no question because nothing
    // follows. Deleting index 2 leaves 030 behind: renumbered it becomes 020, with No it stays
    // 030, and with Cancel the deletion itself is dropped.
    size_t deleted;
    std::optional<MessageAnswer> answer;  // none: no question
    bool autoRenumber;
    Walked left;
  } cases[] = {
      {3, std::nullopt, false, {"T01", "P01/010", "P01/020"}},
      {2, MessageAnswer::Yes, false, {"T01", "P01/010", "P01/020"}},
      {2, MessageAnswer::No, false, {"T01", "P01/010", "P01/030"}},
      {2, std::nullopt, true, {"T01", "P01/010", "P01/020"}},
      {2, MessageAnswer::Cancel, false, {"T01", "P01/010", "P01/020", "P01/030"}},
  };
  for (const auto& c : cases) {
    Chain({{'T', "1", "01"},
           {'P', "1", "01", "010"},
           {'P', "1", "01", "020"},
           {'P', "1", "01", "030"}});
    controll_.Firm().Settings.AutoUmnum = c.autoRenumber;
    editor::TPageEditor& editor = OpenActiveEditor();
    if (c.answer) messages_->QueueAnswer(*c.answer);
    // An empty answer also differs from Cancel, so the cases without a question count as deleted.
    const bool gone = c.answer != MessageAnswer::Cancel;
    Delete(chain_[c.deleted]);
    EXPECT_EQ(Questions(), c.answer ? QStringList{kRenumberQuestion} : QStringList{})
        << c.deleted << c.autoRenumber;
    EXPECT_EQ(Walk(), c.left);
    EXPECT_EQ(BandOf(chain_[c.deleted]) == nullptr, gone);
    EXPECT_TRUE(editor.Button(QStringLiteral("TButtonDel"))->isEnabled());
    // Whatever was answered, new positions are numbered as the button shows.
    EXPECT_TRUE(editor.PageSizeController()->AutoNumber);
    // Closed before the tables are emptied, so that the next case opens an editor on its own
    // chain.
    editor_.reset();
    ResetTables();
  }
}

TEST_F(DeleteCommandTest, ALotGoesOnlyWithoutTitlesOrPositionsOfItsOwn) {
  Chain({{'L', "1"}, {'P', "1", "", "1.010"}, {'L', "2"}});
  editor::TPageEditor& editor = OpenActiveEditor();
  // The position behind lot 1 carries the same lot number, so the command has to refuse. Lot 2 at
  // the end has no record of its own and is deleted further down.
  Delete(chain_[0]);
  EXPECT_EQ(Walk(), (Walked{"L", "P/1.010", "L"}));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Los kann nur gelöscht werden, wenn keine weiteren\rTitel "
                                       "oder Positionen diesem Los zugeordnet sind!")});
  // A refusal leaves the band on the page and still selected, so the user can go on from where the
  // command was given.
  EXPECT_TRUE(BandOf(chain_[0])->Selected);

  messages_->Clear();
  Delete(chain_[2]);
  EXPECT_EQ(Walk(), (Walked{"L", "P/1.010"}));
  EXPECT_EQ(BandOf(chain_[2]), nullptr);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_TRUE(editor.Button(QStringLiteral("TButtonDel"))->isEnabled());
}

TEST_F(DeleteCommandTest, ATitleGoesWithItsPositionsAfterTwoQuestionsOrHandsThemOn) {
  const QString first = QStringLiteral("Titel mit dazu gehörigen Positionen löschen?");
  const QString second =
      QStringLiteral("Sicherheitsabfrage!\rTitel mit allen dazu gehörigen Positionen löschen?");
  const struct {
    // The two questions are not alike for every answer: No hands the positions on at either of
    // them, Cancel drops the command at either, and only Yes twice deletes the positions.
    std::vector<MessageAnswer> answers;
    QStringList questions;
    Walked left;
  } cases[] = {
      {{MessageAnswer::Yes, MessageAnswer::Yes}, {first, second}, {"T01", "P01/010"}},
      {{MessageAnswer::Yes, MessageAnswer::No}, {first, second}, {"T01", "P01/010", "P01/020"}},
      {{MessageAnswer::No}, {first}, {"T01", "P01/010", "P01/020"}},
      {{MessageAnswer::Yes, MessageAnswer::Cancel},
       {first, second},
       {"T01", "P01/010", "T02", "P02/020"}},
      {{MessageAnswer::Cancel}, {first}, {"T01", "P01/010", "T02", "P02/020"}},
  };
  for (const auto& c : cases) {
    Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}, {'P', "1", "02", "020"}});
    editor::TPageEditor& editor = OpenActiveEditor();
    for (MessageAnswer answer : c.answers) messages_->QueueAnswer(answer);
    Delete(chain_[2]);
    EXPECT_EQ(Questions(), c.questions);
    EXPECT_EQ(Walk(), c.left);
    // Both ways of deleting remove at least the title from the four records, so fewer than four
    // left means that its band has to be gone, and four that it has to be there.
    EXPECT_EQ(BandOf(chain_[2]) == nullptr, c.left.size() < 4);
    EXPECT_TRUE(editor.Button(QStringLiteral("TButtonDel"))->isEnabled());
    editor_.reset();
    ResetTables();
  }
}

TEST_F(DeleteCommandTest, HandingPositionsOnIsRefusedWhenANumberWouldBeDoubled) {
  Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}, {'T', "1", "02"}, {'P', "1", "02", "010"}});
  OpenActiveEditor();
  // No to the first question chooses handing on. Position 010 would then stand twice under title
  // 01, so title and positions have to stay as they are.
  messages_->QueueAnswer(MessageAnswer::No);
  Delete(chain_[2]);
  EXPECT_EQ(Walk(), (Walked{"T01", "P01/010", "T02", "P02/010"}));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Titellöschung nicht möglich! Doppelte "
                                       "Positionsnummern!\rÄndern Sie zuvor die nachfolgenden "
                                       "Positionsnummern!")});
  EXPECT_NE(BandOf(chain_[2]), nullptr);
}

TEST_F(DeleteCommandTest, APositionHeldElsewhereKeepsItsRecordAndTexts) {
  Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}, {'P', "1", "01", "020"}});
  QTextDocument doc;
  doc.setPlainText(QStringLiteral("bleibt"));
  ASSERT_TRUE(
      TextStore().SavePlainText(false, *ptx_, QStringLiteral("X"), "1", "01", "020", Key(), doc));
  OpenActiveEditor();
  // A second view on the same table plays the other workstation. Position 020 is the last one, so
  // no question comes up and no answer is queued.
  auto other = Open(kTablePosition);
  other->SetPosition(chain_[2]);
  ASSERT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
  Delete(chain_[2]);
  other->Unlock();
  EXPECT_EQ(Walk(), (Walked{"T01", "P01/010", "P01/020"}));
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Der Datensatz konnte nicht gelöscht werden.\r\n\r\n"
                                       "Status: 84")});
  QTextDocument stored;
  TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), "1", "01", "020", Key(), stored);
  // The refused delete must not have taken the text first, or the position would be left without
  // it.
  EXPECT_EQ(stored.toPlainText(), "bleibt");
  EXPECT_NE(BandOf(chain_[2]), nullptr);
}

// A position's texts go only with the position itself, and before the one behind it moves up:
// when a neighbour it relinks is held elsewhere, the delete fails and the texts stay.
TEST_F(DeleteCommandTest, APositionWhoseNeighbourIsHeldElsewhereKeepsItsTexts) {
  const auto put = [this](const char* number, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    ASSERT_TRUE(TextStore().SavePlainText(false, *ptx_, QStringLiteral("X"), "1", "01", number,
                                          Key(), doc));
  };
  const auto text = [this](const char* number) {
    QTextDocument stored;
    TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), "1", "01", number, Key(), stored);
    return stored.toPlainText();
  };
  // Index 0 stands for a run in which nobody holds a record and the deletion goes through. Indexes
  // 1 and 3 are the neighbours of the deleted chain[2], whose links have to change; the deleted
  // record itself stays free.
  for (const size_t held : {size_t(0), size_t(1), size_t(3)}) {
    SCOPED_TRACE(held);
    Chain({{'T', "1", "01"},
           {'P', "1", "01", "010"},
           {'P', "1", "01", "020"},
           {'P', "1", "01", "030"}});
    put("020", QStringLiteral("bleibt"));
    put("030", QStringLiteral("drei"));
    OpenActiveEditor();
    auto other = Open(kTablePosition);
    if (held != 0) {
      other->SetPosition(chain_[held]);
      ASSERT_EQ(other->GetDirect(btrieve::op::kBiasSingleNoWait), 0);
    }
    // Yes asks for renumbering, so position 030 and its text are to move to 020. The failing runs
    // thus also show that no renumbering follows a failed delete.
    messages_->QueueAnswer(MessageAnswer::Yes);
    Delete(chain_[2]);
    other->Unlock();
    if (held == 0) {
      EXPECT_EQ(Walk(), (Walked{"T01", "P01/010", "P01/020"}));
      // The text of the old 020 has to be gone before 030 takes over that key. Finding "drei"
      // under 020 and nothing under 030 shows that the texts were deleted first and then moved.
      EXPECT_EQ(text("020"), "drei");
      EXPECT_EQ(text("030"), "");
      EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
    } else {
      EXPECT_EQ(Walk(), (Walked{"T01", "P01/010", "P01/020", "P01/030"}));
      EXPECT_EQ(Texts(MessageKind::Error),
                QStringList{QStringLiteral("Der Datensatz konnte nicht gelöscht werden.\r\n\r\n"
                                           "Status: 84")});
      EXPECT_EQ(text("020"), "bleibt");
      EXPECT_EQ(text("030"), "drei");
    }
    editor_.reset();
    ResetTables();
  }
}

TEST_F(DeleteCommandTest, NothingHappensWhileTheButtonIsDisabled) {
  Chain({{'T', "1", "01"}, {'P', "1", "01", "010"}});
  editor::TPageEditor& editor = OpenActiveEditor();
  editor::TWKCustomBand* band = BandOf(chain_[1]);
  band->SetFocus();
  QApplication::processEvents();
  // The handler is called directly, past the button, so the disabled state has to be respected by
  // the command itself. The button must also stay disabled afterwards, whereas the other tests
  // expect it enabled once a command has ended.
  editor.Button(QStringLiteral("TButtonDel"))->setEnabled(false);
  editor.TButtonDelOKClick();
  EXPECT_EQ(Walk(), (Walked{"T01", "P01/010"}));
  EXPECT_FALSE(editor.Button(QStringLiteral("TButtonDel"))->isEnabled());
}

}  // namespace
}  // namespace editor_test
