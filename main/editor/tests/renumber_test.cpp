// The numbering passes over a real chain file: the followers of an insertion point parked and
// renumbered behind the inserted records with their parts lists following, a running number that
// grows too long, the unparking of a cancelled run, manual numbering, the positions moved under
// a title inserted among them, and the title's alternative and supplement actions; in the editor
// the numbering toggle with the project record and the title band's menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "editor/core/PositionNumbering.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TitleBand.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "projectdata/core/ChainMarks.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

using editor_test::ChainFixture;

// Runs the numbering passes on file views, without an editor. `contr_` takes the dependent
// parts-list rows along and holds plain pointers to the fixture's views; `context_` in turn points
// to `contr_`. A test that replaces the views has to hand them over again.
class RenumberTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    dir_->CreateDataFile("PMA_Table");
    parts_ = View("PMA_Table");
    contr_.SetMessages(CurrentMessageService());
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
    contr_.SetPartsBase(parts_.get());
    contr_.SetPositionBase(pos_.get());
    context_.dependents = &contr_;
    context_.messages = &CurrentMessageService();
  }

  // A position of lot 1 (unless fields say otherwise) with one parts-list row marked by its
  // number.
  uint32_t Position(const QString& number, const QString& title = "01", Fields fields = {}) {
    // emplace leaves a field that is already there, so a value the caller passes in `fields` wins
    // over these defaults, such as the lot "2 " of a position behind a lot record.
    fields.emplace("POSNR", TControllKeys::JustifyKey(number, 10).toStdString());
    fields.emplace("LOSNR", std::string("1 "));
    fields.emplace("TITELNR", TControllKeys::JustifyKey(title, 10).toStdString());
    fields.emplace("KENNUNG", std::string("M"));
    const uint32_t at = Add('P', fields);
    // The row is built from the record as read back, so its key fields match the stored ones. Its
    // mark keeps the number the position had at first, which shows later where a renumbered row
    // came from.
    AddPart(Read(at), QStringLiteral("part of ") + number);
    return at;
  }
  uint32_t Title(const QString& number) {
    return Add('T', {{"LOSNR", std::string("1 ")},
                     {"TITELNR", TControllKeys::JustifyKey(number, 10).toStdString()},
                     {"POSNR", std::string(10, ' ')}});
  }

  // A position text ("X", `KENNUNG` "T") and a subtotal ("P", `KENNUNG` "Z") in lot 1, title 01.
  uint32_t PositionText() {
    // No `POSNR` is given here or for the subtotal. Tests that need it note the stored number
    // before the pass and compare it afterwards.
    return Add('X', {{"KENNUNG", std::string("T")},
                     {"LOSNR", std::string("1 ")},
                     {"TITELNR", std::string("01")}});
  }
  uint32_t Subtotal() {
    return Add('P', {{"KENNUNG", std::string("Z")},
                     {"LOSNR", std::string("1 ")},
                     {"TITELNR", std::string("01")}});
  }

  void AddPart(const TVAccess& position, const QString& mark) {
    TVAccess& v = *parts_;
    v.Clear();
    // These names are the same in both files; the title is `TITELNR` in the position but `Titel`
    // in the parts list, so it is copied on its own.
    for (const char* field : {"KOMMNR", "LOSNR", "POSNR"})
      v.SetFieldValue(field, position.FieldText(field));
    v.SetFieldValue("Titel", position.FieldText("TITELNR"));
    // The running number of the row within its position. Parking moves it out of the way, from 1
    // to 991, and renumbering brings it back to 1.
    v.SetFieldValue("Naechst", int64_t(1));
    v.SetFieldValue("Bez1", mark.toStdString());
    ASSERT_EQ(v.Insert(), 0);
  }

  // The marks of the parts-list rows stored under the numbers, as "running:mark".
  QStringList Parts(const QString& lot, const QString& title, const QString& number) {
    QStringList found;
    TVAccess& v = *parts_;
    v.SetIndexNumber(0);
    // Goes through the whole file and compares trimmed fields, so callers can write "011" without
    // padding. Any nonzero status ends the loop; an empty list means that no row was found under
    // the number.
    for (int16_t status = v.GetFirst(); status == 0; status = v.GetNext()) {
      const auto field = [&](const char* name) {
        return QString::fromStdString(v.FieldText(name)).trimmed();
      };
      if (field("LOSNR") == lot && field("Titel") == title && field("POSNR") == number)
        found << field("Naechst") + u':' + field("Bez1");
    }
    return found;
  }

  QString Number(uint32_t at) {
    return QString::fromStdString(Read(at).FieldText("POSNR")).trimmed();
  }
  QString Field(uint32_t at, const char* name) {
    return QString::fromStdString(Read(at).FieldText(name)).trimmed();
  }
  // The tests meet 128 for a parked record and 0 for one that is not.
  int Art(uint32_t at) { return ArtOf(Read(at)); }

  std::unique_ptr<TVAccess> parts_;
  TWKPositionContr contr_;
  NumberingContext context_;
};

// Follows the order of an insertion: park the followers, insert the new records under the freed
// numbers, then renumber the followers behind them. Without the parking a copy numbered 011 would
// collide with the position that still has this number.
TEST_F(RenumberTest, FollowersAreParkedAndRenumberedBehindTheInsertedRecords) {
  const uint32_t title = Title("01");
  const uint32_t p10 = Position("010");
  const uint32_t p11 = Position("011");
  const uint32_t text = Add('X', {{"KENNUNG", std::string("T")}, {"TITELNR", std::string("01")}});
  const uint32_t p12 = Position("012");
  const uint32_t lot = Add('L', {{"LOSNR", std::string("2 ")}});
  const uint32_t behindLot = Position("013", "01", {{"LOSNR", std::string("2 ")}});
  Link({title, p10, p11, text, p12, lot, behindLot});

  QString running = "010";
  FollowingPass park =
      MarkOrRenumberFollowing(kParkFollowing, *pos_, p11, 0, false, running, context_);
  EXPECT_EQ(park.status, 0);
  EXPECT_EQ(park.previous, p12) << "the last record visited";
  EXPECT_EQ(Art(p11), 128);
  EXPECT_EQ(Art(p12), 128);
  EXPECT_EQ(Art(text), 0);
  EXPECT_EQ(Art(behindLot), 0) << "the pass stops at the lot";
  // The row stays under the number 011 and only its running number changes. That leaves the place
  // of row 1 free for the copy inserted next.
  EXPECT_EQ(Parts("1", "01", "011"), QStringList{"991:part of 011"});

  // Three copies take 011 to 013 behind 010; the followers are not linked to them yet.
  const uint32_t c1 = Position("011"), c2 = Position("012"), c3 = Position("013");
  // Links the title, 010 and the copies only. The renumbering pass has to join the two halves
  // itself, from `c3` to `p11` and back, which is checked further down.
  Link({title, p10, c1, c2, c3});
  Change(p11, {{"VOR", int64_t(0)}});

  // The last number given out, not the next one: counting goes on from 013, so `p11` gets 014 and
  // `p12` 015, and the pass leaves 015 behind.
  running = "013";
  const FollowingPass renumber =
      MarkOrRenumberFollowing(kRenumberFollowing, *pos_, p11, c3, false, running, context_);
  EXPECT_EQ(renumber.status, 0) << AllMessages().toStdString();
  EXPECT_FALSE(renumber.tooLong);
  EXPECT_EQ(renumber.previous, p12);
  EXPECT_EQ(running, QStringLiteral("015"));
  EXPECT_EQ(Number(p11), QStringLiteral("014"));
  EXPECT_EQ(Number(p12), QStringLiteral("015"));
  EXPECT_EQ(Number(behindLot), QStringLiteral("013"));
  EXPECT_EQ(Art(p11), 0);
  EXPECT_EQ(Art(p12), 0);
  EXPECT_EQ(Field(c3, "NAECHST").toUInt(), p11);
  EXPECT_EQ(Field(p11, "VOR").toUInt(), c3);
  EXPECT_EQ(Parts("1", "01", "014"), QStringList{"1:part of 011"});
  EXPECT_EQ(Parts("1", "01", "015"), QStringList{"1:part of 012"});
  EXPECT_EQ(Parts("1", "01", "011"), QStringList{"1:part of 011"}) << "the copy's own row";
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(RenumberTest, ARunningNumberGrowingTooLongIsMarkedAndTheMessageShownOnce) {
  const uint32_t p1 = Position("1.01.5"), p2 = Position("1.01.6"), p3 = Position("1.01.7");
  const uint32_t subtotal = Add('P', {{"KENNUNG", std::string("Z")}, {"LOSNR", std::string("1 ")}});
  Link({p1, p2, subtotal, p3});
  QString running;
  MarkOrRenumberFollowing(kParkFollowing, *pos_, p1, 0, false, running, context_);

  // Ten characters, which still fit. The next number, 1.02.100000, has eleven; it is cut to
  // 1.02.10000 and its first character replaced, giving ?.02.10000. Counting goes on from the
  // shortened number, since 1.02.100001 cut the same way would give ?.02.10000 again.
  running = "1.02.99999";
  const FollowingPass pass =
      MarkOrRenumberFollowing(kRenumberFollowing, *pos_, p1, 0, false, running, context_);
  EXPECT_TRUE(pass.tooLong);
  EXPECT_EQ(pass.status, 0) << AllMessages().toStdString();
  EXPECT_EQ(Number(p1), QStringLiteral("?.02.10000"));
  EXPECT_EQ(Number(p2), QStringLiteral("?.02.10001")) << "the next ones stay apart";
  // A subtotal added without a number carries its own record position as `POSNR`. It ends up
  // unparked like the others but uses up no number, so `p3` goes on with 10002.
  EXPECT_EQ(Number(subtotal), QString::number(subtotal)) << "a subtotal keeps its number";
  EXPECT_EQ(Number(p3), QStringLiteral("?.02.10002"));
  for (uint32_t at : {p1, p2, subtotal, p3}) EXPECT_EQ(Art(at), 0);
  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Die Positionsnummer: 1.02.100000 ist zu lang!\r"
                           "Bitte überprüfen Sie diese und nachfolgende Positionen!"));
}

TEST_F(RenumberTest, ACancelledRunUnparksItsFollowersAndMarksANumberThatIsTaken) {
  const uint32_t p10 = Position("010"), p11 = Position("011"), p12 = Position("012");
  Link({p10, p11, p12});
  QString running = "010";
  MarkOrRenumberFollowing(kParkFollowing, *pos_, p11, 0, false, running, context_);
  // One copy took 011 before the run was cancelled.
  const uint32_t copy = Position("011");
  Link({p10, copy, p11, p12});

  // The true argument makes the pass keep the stored numbers: the followers are only unparked.
  const FollowingPass pass =
      MarkOrRenumberFollowing(kRenumberFollowing, *pos_, p11, copy, true, running, context_);
  // Unparking `p11` would put it back on the key of 011, which the copy now holds. It is stored as
  // "011?" instead, its parts list follows, and the pass still goes on to `p12`; the status of the
  // collision is returned all the same.
  EXPECT_EQ(pass.status, 5) << "the key of 011 is taken";
  EXPECT_EQ(Number(p11), QStringLiteral("011?"));
  EXPECT_EQ(Number(p12), QStringLiteral("012"));
  EXPECT_EQ(running, QStringLiteral("010")) << "kept numbers leave the running number";
  for (uint32_t at : {p10, copy, p11, p12}) EXPECT_FALSE(IsParked(Art(at))) << at;
  EXPECT_EQ(Parts("1", "01", "011?"), QStringList{"1:part of 011"});
  EXPECT_EQ(Parts("1", "01", "012"), QStringList{"1:part of 012"});
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Status: 5")));
}

TEST_F(RenumberTest, ManualNumberingChangesNothing) {
  const uint32_t p10 = Position("010"), p11 = Position("011");
  Link({p10, p11});
  context_.automatic = false;
  QString running = "010";
  // A `previous` of 0 says that no record was visited. The running number, the mark and the parts
  // list stay as they were in both modes.
  for (int mode : {kParkFollowing, kRenumberFollowing}) {
    const FollowingPass pass =
        MarkOrRenumberFollowing(mode, *pos_, p10, p11, false, running, context_);
    EXPECT_EQ(pass.previous, 0u);
    EXPECT_EQ(Art(p10), 0);
    EXPECT_EQ(Number(p10), QStringLiteral("010"));
    EXPECT_EQ(Parts("1", "01", "010"), QStringList{"1:part of 010"});
  }
  EXPECT_EQ(running, QStringLiteral("010"));
}

TEST_F(RenumberTest, PositionsAfterANewTitleMoveUnderIt) {
  struct Case {
    const char* name;
    bool automatic;
    QStringList numbers;  // p1, p2 afterwards
  };
  // With automatic numbering the count starts anew under the title, 010 and 020 with step 10. A
  // number that contains the title takes the new one, 1.01.020 to 1.02.010, while the plain 030
  // becomes 020. Manual numbering changes the title field alone.
  const Case cases[] = {
      {"automatic, step 10", true, {"1.02.010", "020"}},
      {"manual", false, {"1.01.020", "030"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChain();
    // The parts file is opened by this class and not by ChainFixture, so it is emptied here by
    // deleting the first row until there is none. Rows left over from the first case could get
    // mixed up with those of the second.
    parts_->SetIndexNumber(0);
    while (parts_->GetFirst() == 0) ASSERT_EQ(parts_->Delete(), 0);
    // `contr_` holds plain pointers, so the fixture's views are handed over again after
    // ResetChain; that way nothing depends on whether it kept them. `parts_` is still the same
    // view and needs no new call.
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
    contr_.SetPositionBase(pos_.get());
    const uint32_t t1 = Title("01"), p0 = Position("1.01.010");
    const uint32_t t2 = Title("02");
    const uint32_t p1 = Position("1.01.020");
    const uint32_t text = PositionText();
    const uint32_t subtotal = Subtotal();
    const uint32_t p2 = Position("030");
    const uint32_t lot = Add('L', {{"LOSNR", std::string("2 ")}});
    const uint32_t after = Position("1.01.040");
    Link({t1, p0, t2, p1, text, subtotal, p2, lot, after});
    const QString textNumber = Number(text);
    context_.automatic = c.automatic;
    context_.positionStep = 10;

    EXPECT_EQ(AssignFollowingToTitle(*pos_, t2, context_), 0) << AllMessages().toStdString();
    EXPECT_EQ(Number(p1), c.numbers[0]);
    EXPECT_EQ(Number(p2), c.numbers[1]);
    for (uint32_t at : {p1, text, p2}) EXPECT_EQ(Field(at, "TITELNR"), QStringLiteral("02"));
    EXPECT_EQ(Field(subtotal, "TITELNR"), QStringLiteral("01")) << "a subtotal stays";
    EXPECT_EQ(Number(text), textNumber) << "a position text keeps its number";
    EXPECT_EQ(Field(after, "TITELNR"), QStringLiteral("01")) << "the walk ends at the lot";
    EXPECT_EQ(Field(p0, "TITELNR"), QStringLiteral("01"));
    EXPECT_EQ(Parts("1", "02", c.numbers[0]), QStringList{"1:part of 1.01.020"});
    EXPECT_EQ(Parts("1", "02", c.numbers[1]), QStringList{"1:part of 030"});
  }
}

TEST_F(RenumberTest, SupplementOnAndOffOverATitle) {
  const uint32_t t1 = Title("01");
  const uint32_t p10 = Position("010");
  const uint32_t text = PositionText();
  const uint32_t subtotal = Subtotal();
  // Already carries the N, so setting the supplement must change its flag only.
  const uint32_t n20 = Position("N020");
  const uint32_t t2 = Title("02");
  // The same number as `p10` but under title 02: it shows that the walk ends at the next title.
  const uint32_t other = Position("010", "02");
  Link({t1, p10, text, subtotal, n20, t2, other});
  const QString textNumber = Number(text), subtotalNumber = Number(subtotal);

  ASSERT_EQ(SetSupplement(*pos_, t1, true, &contr_, CurrentMessageService()), 0)
      << AllMessages().toStdString();
  EXPECT_EQ(Number(p10), QStringLiteral("N010"));
  EXPECT_EQ(Number(n20), QStringLiteral("N020")) << "one N only";
  EXPECT_EQ(Number(text), textNumber);
  EXPECT_EQ(Number(subtotal), subtotalNumber);
  for (uint32_t at : {p10, text, subtotal, n20}) EXPECT_EQ(Field(at, "NACHTRAG"), "True") << at;
  EXPECT_EQ(Field(other, "NACHTRAG"), "False") << "another title's position";
  EXPECT_EQ(Number(other), QStringLiteral("010"));
  EXPECT_EQ(Parts("1", "01", "N010"), QStringList{"1:part of 010"});

  // Clearing changes the flag alone. The numbers are not turned back, so setting and clearing do
  // not cancel each other out.
  ASSERT_EQ(SetSupplement(*pos_, t1, false, &contr_, CurrentMessageService()), 0);
  EXPECT_EQ(Number(p10), QStringLiteral("N010")) << "the N stays";
  for (uint32_t at : {p10, text, subtotal, n20}) EXPECT_EQ(Field(at, "NACHTRAG"), "False") << at;
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(RenumberTest, ASupplementNumberTooLongStopsTheWalkBeforeIt) {
  const uint32_t t1 = Title("01");
  const uint32_t p10 = Position("010"), full = Position("1234567890"), p30 = Position("030");
  Link({t1, p10, full, p30});
  // `full` uses all ten characters, so an N in front would make eleven and the walk stops there
  // with -1. `p10`, handled before it, keeps its N, as nothing is taken back, and `p30` is not
  // reached.
  EXPECT_EQ(SetSupplement(*pos_, t1, true, &contr_, CurrentMessageService()), -1);
  EXPECT_EQ(Number(p10), QStringLiteral("N010"));
  EXPECT_EQ(Number(full), QStringLiteral("1234567890"));
  EXPECT_EQ(Field(full, "NACHTRAG"), "False");
  EXPECT_EQ(Number(p30), QStringLiteral("030"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Nachtragskennzeichen kann nicht gesetzt\rwerden, Positionsnummer ist "
                           "zu lang!\rDie automatische Einstellung wird abgebrochen!"));
}

TEST_F(RenumberTest, AlternativeTitleMarksItsPositions) {
  const uint32_t t1 = Title("01");
  const uint32_t p10 = Position("010"), eventual = Position("020", "01", {{"STATDR", int64_t(7)}});
  const uint32_t t2 = Title("02");
  const uint32_t other = Position("010", "02");
  Link({t1, p10, eventual, t2, other});

  ASSERT_TRUE(SetAlternativeTitle(*title_, *pos_, t1, true, &contr_, CurrentMessageService()));
  title_->SetPosition(t1);
  ASSERT_EQ(title_->GetDirect(), 0);
  EXPECT_EQ(title_->FieldText("T_STATUS"), "1");
  EXPECT_EQ(Field(p10, "STATDR"), "3");
  // The 7 is overwritten and not remembered: clearing the title would now turn this 3 into 0.
  EXPECT_EQ(Field(eventual, "STATDR"), "3");
  EXPECT_EQ(Field(other, "STATDR"), "0");
  EXPECT_EQ(Parts("1", "01", "010"), QStringList{"1:part of 010"});

  // Puts the 7 back, so the clearing meets one position in state 3 and one in another. Only the
  // former goes to 0.
  Change(eventual, {{"STATDR", int64_t(7)}});
  ASSERT_TRUE(SetAlternativeTitle(*title_, *pos_, t1, false, &contr_, CurrentMessageService()));
  title_->SetPosition(t1);
  ASSERT_EQ(title_->GetDirect(), 0);
  EXPECT_EQ(title_->FieldText("T_STATUS"), "0");
  EXPECT_EQ(Field(p10, "STATDR"), "0");
  EXPECT_EQ(Field(eventual, "STATDR"), "7") << "only print state 3 goes back";
  EXPECT_TRUE(messages_->Messages().empty());

  // No title can be read at this position, so the function returns false and reports the problem
  // once.
  EXPECT_FALSE(SetAlternativeTitle(*title_, *pos_, DeletedPosition(), true, &contr_,
                                   CurrentMessageService()));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Problem mit Alternativtitel."));
}

TEST_F(RenumberTest, TitleExistsInLotRestoresTheView) {
  const uint32_t t1 = Title("01");
  Title("01?");
  // The look-up runs on the same view the caller is using. The view is placed on `t1` first to
  // show that both its position and its fields come back afterwards, even after look-ups that
  // found nothing.
  title_->SetPosition(t1);
  ASSERT_EQ(title_->GetDirect(), 0);
  EXPECT_TRUE(TitleExistsInLot(*title_, Key(), "1", "01?"));
  EXPECT_FALSE(TitleExistsInLot(*title_, Key(), "1", "01??"));
  EXPECT_FALSE(TitleExistsInLot(*title_, Key(), "2", "01"));
  EXPECT_EQ(title_->Position(), t1);
  EXPECT_EQ(QString::fromStdString(title_->FieldText("TITELNR")).trimmed(), QStringLiteral("01"));
  const auto exists = [&](const QString& t) { return TitleExistsInLot(*title_, Key(), "1", t); };
  EXPECT_EQ(FreeQuestionTitleNumber("01", exists), QStringLiteral("01??"));
}

}  // namespace
}  // namespace editor

// ---- The toggle and the title actions in the editor

namespace editor {
namespace {

using editor_test::EditorWindowFixture;

class NumberingWindowTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    RegisterPosBand();
    RegisterTitleBand();
    title_ = Open(kTableTitle);
    projectPos_ = AddProject(kProjectNo, 10, 1);
  }
  // The order counts: the editor goes first, then the title view, and both before the base class
  // takes down what it set up. As a member, `title_` would otherwise outlive that.
  void TearDown() override {
    editor_.reset();
    title_.reset();
    EditorWindowFixture::TearDown();
  }

  // Title "01" of lot 1 and positions of it with these numbers, linked.
  std::vector<uint32_t> TitleWithPositions(const QStringList& numbers) {
    // Index 0 is the title and the positions follow in the order of `numbers`; the tests rely on
    // this with `chain[1]` and `chain[2]`.
    std::vector<uint32_t> chain;
    const auto add = [&](TVAccess& view, char kz, const QString& number) {
      view.Clear();
      view.SetFieldValue("KOMMNR", Key().toStdString());
      view.SetFieldValue("KZ", std::string(1, kz));
      view.SetFieldValue("LOSNR", std::string("1 "));
      view.SetFieldValue("TITELNR", TControllKeys::JustifyKey("01", 10).toStdString());
      view.SetFieldValue("POSNR", TControllKeys::JustifyKey(number, 10).toStdString());
      if (kz == 'P') view.SetFieldValue("POSBEZ1", std::string("Mauerwerk"));
      EXPECT_EQ(view.Insert(), 0);
      chain.push_back(view.Position());
    };
    add(*title_, 'T', QString());
    for (const QString& number : numbers) add(*pos_, 'P', number);
    LinkChain(chain);
    return chain;
  }

  // Has to be called before the editor is opened, which takes the state of its toggle from this
  // field.
  void SetManual(bool manual) {
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("NRMANUELL", manual);
    ASSERT_EQ(fkt_->Update(), 0);
  }
  bool StoredManual() {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return projects::fields::Flag(*fkt_, "NRMANUELL");
  }

  // Runs one entry of the title band's menu by its caption and then completes the layout. The
  // action may rebuild the page, so `band` must not be used after the call; callers fetch it again
  // with First. A caption that is not in the menu is reported as a failure.
  void Trigger(TWKTitelBand& band, const QString& caption) {
    for (QAction* action : band.TitleMenu()->actions())
      if (action->text() == caption) {
        action->trigger();
        editor_->PageOKTerminate();
        QApplication::processEvents();
        // Leaves at once, since the menu whose actions are being walked may be gone after the
        // trigger.
        return;
      }
    ADD_FAILURE() << caption.toStdString();
  }

  std::unique_ptr<TVAccess> title_;
};

TEST_F(NumberingWindowTest, TheToggleFollowsTheProjectAndIsStoredWithIt) {
  const std::vector<uint32_t> chain = TitleWithPositions({"010", "020"});
  SetManual(true);
  TPageEditor& editor = OpenActiveEditor();
  QToolButton* toggle = editor.Button(QStringLiteral("TButtonRenumber"));
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(toggle->text(), QStringLiteral("Nr. manuell"));
  // The toggle is checked for manual numbering, so its state is the opposite of `AutoNumber`.
  EXPECT_FALSE(editor.PageSizeController()->AutoNumber);
  EXPECT_FALSE(editor.Numbering().automatic);

  toggle->click();
  EXPECT_EQ(toggle->text(), QStringLiteral("Nr. autom."));
  EXPECT_TRUE(editor.PageSizeController()->AutoNumber);
  EXPECT_EQ(editor.Numbering().positionStep, 10);
  EXPECT_EQ(Read(chain[2]).FieldText("POSNR"), TControllKeys::JustifyKey("020", 10).toStdString())
      << "switching renumbers nothing";
  // The choice goes into the project with the head record, so each StoreHeadRecord is followed by
  // a look at the stored flag.
  ASSERT_EQ(editor.StoreHeadRecord(), 0);
  EXPECT_FALSE(StoredManual());

  toggle->click();
  EXPECT_EQ(toggle->text(), QStringLiteral("Nr. manuell"));
  ASSERT_EQ(editor.StoreHeadRecord(), 0);
  EXPECT_TRUE(StoredManual());
}

TEST_F(NumberingWindowTest, TheTitleMenuSetsSupplementAndAlternativeOfItsPositions) {
  const std::vector<uint32_t> chain = TitleWithPositions({"010", "020"});
  TPageEditor& editor = OpenActiveEditor();
  TWKTitelBand* band = First<TWKTitelBand>();
  ASSERT_NE(band, nullptr);

  Trigger(*band, QStringLiteral("Nachtrag setzen"));
  EXPECT_EQ(Read(chain[1]).FieldText("POSNR"), TControllKeys::JustifyKey("N010", 10).toStdString());
  EXPECT_EQ(Read(chain[2]).FieldText("NACHTRAG"), "True");
  EXPECT_EQ(Read(chain[2]).FieldText("POSNR"), TControllKeys::JustifyKey("N020", 10).toStdString());
  QStringList shown;
  for (TWKPosBand* position : BandsOf<TWKPosBand>()) shown << position->NumberField()->text();
  EXPECT_EQ(shown, (QStringList{"N010", "N020"})) << "the page is built again";

  // The page was built again after the first action, so the band is fetched anew and the old
  // pointer no longer used.
  band = First<TWKTitelBand>();
  ASSERT_NE(band, nullptr);
  Trigger(*band, QStringLiteral("Alternativtitel setzen"));
  EXPECT_EQ(Read(chain[1]).FieldText("STATDR"), "3");
  title_->SetPosition(chain[0]);
  ASSERT_EQ(title_->GetDirect(), 0);
  EXPECT_EQ(title_->FieldText("T_STATUS"), "1");
  EXPECT_TRUE(editor.HasDocument());
  EXPECT_EQ(AllMessages(), QString());
}

}  // namespace
}  // namespace editor
