// Lot numbers and the lot band on real chain files with the default layouts: the number a new lot
// proposes and the first free one, the two stored text lines, the renumbering of a lot's records
// (its end, the dependents that follow, a failed update), and the band's loading, saving, linking
// and duplicate numbers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <optional>
#include <string>

#include "DataDirFixture.h"
#include "TextStore.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/LotNumbers.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/LotBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/tests/ChainFixture.h"
#include "editor/tests/EditorWindowFixture.h"
#include "report/core/DefaultLayouts.h"

namespace editor_test {
namespace {

using editor::TWKLosBand;

// One chain record: kind, lot, and for the others title, position number and text kind.
struct Rec {
  // Chain pads the keys by this kind: an 'L' record gets blank title and position numbers, a 'T'
  // record a blank position number, and each other kind keeps both.
  char kz;
  const char* lot;
  const char* title = "";
  const char* posNr = nullptr;  // nil: a number of its own
  const char* kennung = "";
};

// Fixture for the lot functions and for a band on a bare test page, without the editor window. The
// chain comes from ChainFixture; contr_, sizes_ and page_ are what a TWKLosBand needs to be built,
// and lots_ is a second view of the same records for checking them.
class LotTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the check stops here before
    // layout_ and the table views, which may not be set, are used.
    if (HasFatalFailure()) return;
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    contr_.SetMessages(CurrentMessageService());
    contr_.SetFKTBase(project_.get());
    contr_.SetPositionBase(pos_.get());
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
    page_.head = project_.get();
    // A view of its own lets the checks read a record without moving lot_, whose position and
    // index some tests compare after a call.
    lots_ = View("LOS_Table");
    // The project head is read here so that page_.head stands on the test's project when a band is
    // made.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }

  // Inserts and links the records in this order.
  std::vector<uint32_t> Chain(const std::vector<Rec>& records) {
    // Positions are collected in the order of the list, so chain[i] in a test is the i-th record
    // written there, counted from zero.
    std::vector<uint32_t> chain;
    const std::string blanks(10, ' ');
    for (const Rec& r : records) {
      // Lot numbers are stored left-justified in two characters: "1" becomes "1 ", which is a
      // different number from "01". Several expected numbers below depend on that difference.
      Fields fields{{"LOSNR", TControllKeys::LeftJustify(r.lot, 2).toStdString()},
                    {"KENNUNG", std::string(r.kennung)}};
      if (r.kz == 'L' || r.kz == 'T') {
        fields["POSNR"] = blanks;
        fields["TITELNR"] =
            r.kz == 'L' ? blanks : TControllKeys::JustifyKey(r.title, 10).toStdString();
      } else {
        fields["TITELNR"] = TControllKeys::JustifyKey(r.title, 10).toStdString();
        // With a null posNr the field is left out of the map and not set to blanks, so a case can
        // list several positions of one lot without naming numbers.
        if (r.posNr) fields["POSNR"] = TControllKeys::JustifyKey(r.posNr, 10).toStdString();
      }
      chain.push_back(Add(r.kz, fields));
    }
    // Linking needs the positions of all the records, so it can only follow the loop that inserts
    // them.
    Link(chain);
    return chain;
  }

  // Reads and writes of the test's own lot view, which leave the band's view where it is.
  QString Stored(uint32_t position, const char* field) {
    lots_->SetPosition(position);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns a QString.
    EXPECT_EQ(lots_->GetDirect(), 0);
    // Trimming takes off the key padding, so "3 " compares equal to "3" and a field of ten blanks
    // to the empty string.
    return QString::fromStdString(lots_->FieldText(field)).trimmed();
  }
  void ChangeLot(uint32_t position, const Fields& fields) {
    // The record is read before it is changed so that Update writes back the fields not named in
    // the map with their stored values.
    lots_->SetPosition(position);
    ASSERT_EQ(lots_->GetDirect(), 0);
    for (const auto& [name, value] : fields) lots_->SetFieldValue(name, value);
    ASSERT_EQ(lots_->Update(), 0);
  }
  void Reset() {
    // The view is given up before the chain is reset and opened again afterwards, so no view of
    // this fixture stays on records of the previous case.
    lots_.reset();
    ResetChain();
    lots_ = View("LOS_Table");
  }

  QString PlainText(const QString& lot, const QString& title, const QString& posNr) {
    QTextDocument doc;
    // The text is looked up by lot, title and position number. After a renumbering the same call
    // with the old lot must give an empty document and with the new lot the text, which shows that
    // it was moved and not copied.
    TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), lot, title, posNr, Key(), doc);
    return doc.toPlainText();
  }

  TWKLosBand* Band(int selbst) {
    auto* band = new TWKLosBand(&page_, &contr_, sizes_.get());
    // A selbst of 0 makes a band for a new lot, which proposes a number; a record position loads
    // that stored lot.
    band->AssignRecord(lot_.get(), int(selbst), Key());
    return band;
  }

  static void Type(QLineEdit* field, const QString& text) {
    // Selecting everything first makes the typed keys replace the shown number; otherwise "3"
    // would be added to the "1" already there.
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  std::unique_ptr<print::TWKPageSizeController> sizes_;
  std::unique_ptr<TVAccess> lots_;
  editor::TWKPositionContr contr_;
  // Declared last and so destroyed first: the page goes before contr_, lots_ and sizes_, two of
  // which the bands made on it were given pointers to.
  BandTestPage page_;
};

// ---- New numbers

TEST_F(LotTest, ANewLotStartsFromTheAnchorsLotAndTakesTheFirstNumberNoRecordCarries) {
  // Taken in the project: 01 (lot, position, title), 02 (a position only), 9, 99 and AB; 05 only
  // in another project.
  const std::vector<uint32_t> chain = Chain({{'L', "01"},
                                             {'P', "01", "", nullptr, "X"},
                                             {'T', "01", "01"},
                                             {'X', "", "", nullptr, "T"},
                                             {'P', "02"},
                                             {'P', "9"},
                                             {'P', "99"},
                                             {'P', "AB"}});
  // This lot goes in under project 4712, outside the chain. Number 05 must still count as free for
  // the test's own project, which the step from "04" to "05" checks.
  lot_->Clear();
  lot_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4712", 10).toStdString());
  lot_->SetFieldValue("KZ", std::string("L"));
  lot_->SetFieldValue("LOSNR", std::string("05"));
  ASSERT_EQ(lot_->Insert(), 0);

  // Only a position passes on its lot: chain[1] gives 01, chain[4] gives 02 and chain[5] gives 9.
  // No anchor, a lot, a title and a text record each give "00", from which the search starts at
  // 01.
  const struct {
    uint32_t anchor;
    const char* proposed;
  } proposals[] = {{0, "00"},        {chain[0], "00"}, {chain[1], "01"}, {chain[2], "00"},
                   {chain[3], "00"}, {chain[4], "02"}, {chain[5], "9"}};
  for (const auto& c : proposals)
    EXPECT_EQ(editor::ProposedLotNumber(*lot_, c.anchor).trimmed(), c.proposed) << c.anchor;

  // The search begins one above the proposed number. From "00" it passes 01 and 02, both taken,
  // and ends at 03; from "03" it gives 04 although 03 itself is free. "AB" is no number and
  // searches like "00". After 99 there is no two-digit number left, so the result is "?".
  const struct {
    const char* proposed;
    const char* next;
  } steps[] = {{"00", "03"}, {"01", "03"}, {"03", "04"}, {"04", "05"},
               {"9 ", "10"}, {"AB", "03"}, {"99", "?"}};
  for (const auto& c : steps) {
    messages_->Clear();
    // The search may use another index of the view, but must put back the one its caller had
    // chosen; the value set here is compared after the call.
    lot_->SetIndexNumber(2);
    EXPECT_EQ(editor::NextFreeLotNumber(*lot_, c.proposed, Key(), CurrentMessageService()), c.next)
        << c.proposed;
    EXPECT_EQ(lot_->IndexNumber(), 2);
    const bool refused = QString(c.next) == u"?";
    // One message for the refusal and none for a number found, so an ordinary proposal never
    // disturbs the user.
    ASSERT_EQ(messages_->Messages().size(), refused ? 1u : 0u) << c.proposed;
    if (refused) {
      EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
          QStringLiteral("Die automatische LosNr. ist größer als 99\r\n")));
    }
  }
}

TEST_F(LotTest, TheLotTextKeepsTwoLinesOfFortyAndTellsWhenTheSecondIsCut) {
  const QString a40(40, u'a'), b5(5, u'b'), c38(38, u'c');
  // The part of line one beyond 40 characters moves to the front of line two, joined by a blank.
  // Five b, the blank and 38 c make 44 characters, so four are lost and cut is true; one b, the
  // blank and 38 c make exactly 40 and fit. With an empty second line the joining blank stays
  // behind the five b.
  const struct {
    QString one, two, bez1, bez2;
    bool cut;
  } cases[] = {
      {a40 + b5, "", a40, b5 + u' ', false},
      {a40 + b5, c38, a40, (b5 + u' ' + c38).left(40), true},
      {a40 + u'b', c38, a40, QStringLiteral("b ") + c38, false},
      {"  Rohbau  ", " Keller ", "Rohbau", "Keller", false},
      {"", "Keller", "", "Keller", false},
      {"", "", "", "", false},
  };
  for (const auto& c : cases) {
    const editor::LotText text = editor::SplitLotText(c.one, c.two);
    EXPECT_EQ(text.bez1, c.bez1) << c.one.toStdString();
    EXPECT_EQ(text.bez2, c.bez2) << c.one.toStdString();
    EXPECT_EQ(text.cut, c.cut) << c.one.toStdString();
  }
}

// ---- Renumbering

TEST_F(LotTest, RenumberingALotRewritesTheLotNumberOfItsRecordsAndMovesTheirTexts) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"},
                                             {'T', "1", "02"},
                                             {'P', "1", "02", "1.02.010", "X"},
                                             {'X', "1", "02", nullptr, "T"},
                                             {'L', "2"},
                                             {'P', "2", "", "2.010", "X"}});
  PutText(chain[2], QStringLiteral("X"), {QStringLiteral("Mauerwerk")});
  PutText(chain[5], QStringLiteral("X"), {QStringLiteral("Estrich")});
  // The lot itself gets its new number before the call. RenumberLotRecords handles only the
  // records behind it, which still carry "1 ".
  Change(chain[0], {{"LOSNR", std::string("3 ")}});

  const editor::LotRenumbering run = editor::RenumberLotRecords(
      *lot_, chain[0], QStringLiteral("3"), &contr_, CurrentMessageService());

  // The title, the position and the text record count; the lot at the start does not, and lot 2
  // ends the run.
  EXPECT_EQ(run.records, 3);
  EXPECT_EQ(run.status, 0);
  // The function walks the chain on the caller's view and has to bring it back to the lot at the
  // end.
  EXPECT_EQ(lot_->Position(), chain[0]);
  for (int i : {1, 2, 3}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "3") << i;
  // The lot number is the only part that changes. The position number keeps its leading "1."
  // although the lot is now 3.
  EXPECT_EQ(Stored(chain[2], "POSNR"), "1.02.010");
  EXPECT_EQ(Stored(chain[2], "TITELNR"), "02");
  EXPECT_EQ(PlainText("3", "02", "1.02.010"), "Mauerwerk");
  EXPECT_EQ(PlainText("1", "02", "1.02.010"), "");
  for (int i : {4, 5}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "2") << i;
  EXPECT_EQ(PlainText("2", "", "2.010"), "Estrich");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LotTest, RenumberingEndsAtAnotherLotNumberAndAfterALotOrAClosingText) {
  // What ends the run differs by record. A new lot or another lot number stops it before that
  // record, and a later record with the old number is not picked up again. A closing text behind a
  // position is still rewritten and then ends the run, but one directly behind the lot is left
  // alone.
  const struct {
    std::vector<Rec> behind;  // the records behind lot 1
    // One flag for each record in behind, in the same order: true where the record must carry the
    // new lot number after the run.
    std::vector<bool> rewritten;
  } cases[] = {
      {{{'P', "1"}, {'P', "1"}, {'L', "2"}, {'P', "2"}}, {true, true, false, false}},
      {{{'A', "1"}, {'P', "1"}}, {false, false}},
      {{{'P', "1"}, {'A', "1"}, {'P', "1"}}, {true, true, false}},
      {{{'P', "1"}, {'P', "4"}, {'P', "1"}}, {true, false, false}},
  };
  for (const auto& c : cases) {
    Reset();
    std::vector<Rec> records{{'L', "1"}};
    records.insert(records.end(), c.behind.begin(), c.behind.end());
    const std::vector<uint32_t> chain = Chain(records);
    Change(chain[0], {{"LOSNR", std::string("3 ")}});
    // These records have no texts stored by the test, so the controller that moves texts is left
    // null; the run must rewrite the lot numbers without it.
    editor::RenumberLotRecords(*lot_, chain[0], QStringLiteral("3"), nullptr,
                               CurrentMessageService());
    // chain[0] is the lot itself, so the record for flag i is chain[i + 1].
    for (size_t i = 0; i < c.behind.size(); ++i)
      EXPECT_EQ(Stored(chain[i + 1], "LOSNR") == u"3", c.rewritten[i])
          << "record " << i + 1 << " of " << c.behind.size();
  }
}

TEST_F(LotTest, AFailedUpdateStopsTheRenumberingWithAMessageAndMovesNoTextOfItsRecord) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"},
                                             {'P', "1", "", "1.010", "X"},
                                             {'P', "1", "", "1.020", "X"},
                                             {'P', "1", "", "1.030", "X"}});
  PutText(chain[1], QStringLiteral("X"), {QStringLiteral("Eins")});
  PutText(chain[2], QStringLiteral("X"), {QStringLiteral("Zwei")});
  Change(chain[0], {{"LOSNR", std::string("3 ")}});
  // The second position's update fails (its number is in the key); its texts would be next.
  std::optional<controll_test::EngineTap> tap;
  // The tap sees each engine call before it runs: a status returned here takes the place of the
  // call's result, and nullopt lets the call through. It is held in an optional so that it can be
  // ended before the checks.
  tap.emplace([](uint16_t op, const char* key) -> std::optional<int16_t> {
    // The key pointer can be null, and building a std::string from null is undefined, so it is
    // tested first.
    if (op == btrieve::op::kUpdate && key && std::string(key).find("1.020") != std::string::npos)
      return int16_t(80);
    return std::nullopt;
  });
  const editor::LotRenumbering run = editor::RenumberLotRecords(
      *lot_, chain[0], QStringLiteral("3"), &contr_, CurrentMessageService());
  // Ended before the stored records are read, so the checks below run on the plain engine.
  tap.reset();

  // Only the first position was finished. The count excludes the record that failed, which is why
  // the message names the second record, one more than this count.
  EXPECT_EQ(run.records, 1);
  EXPECT_EQ(run.status, 80);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Es ist ein Problem beim Umnummerieren des Loses aufgetreten.\r\nAb dem "
                           "2. Datensatz nach dem Los bleibt die Losnummer \"1\" stehen.\r\n\r\n"
                           "Status: 80"));
  // Nothing is rolled back: the record done before the failure keeps its new lot number and its
  // moved text, while the failed one and those behind it keep the old number. Each text stays
  // findable under the number its record carries.
  EXPECT_EQ(Stored(chain[1], "LOSNR"), "3");
  EXPECT_EQ(PlainText("3", "", "1.010"), "Eins");
  for (int i : {2, 3}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "1") << i;
  EXPECT_EQ(PlainText("1", "", "1.020"), "Zwei");
}

// ---- The band

TEST_F(LotTest, AStoredLotShowsItsNumberAndTextInTheLayoutsFields) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"}});
  // The stored text has blanks around it on purpose: the band must show both lines trimmed and
  // joined by one line break.
  ChangeLot(chain[0], {{"L_BEZ1", std::string("  Rohbau ")}, {"L_BEZ2", std::string("Keller")}});
  TWKLosBand* band = Band(chain[0]);
  EXPECT_EQ(band->Kind, u'L');
  EXPECT_EQ(band->NumberField()->text(), "1");
  EXPECT_EQ(band->TextField()->toPlainText(), "Rohbau\nKeller");
  // An empty rectangle would mean that the layout gave the field no place on the band, even if its
  // text were right.
  EXPECT_FALSE(band->PlacedBounds(band->NumberField()).isEmpty());
  EXPECT_FALSE(band->PlacedBounds(band->TextField()).isEmpty());
  // Loading fills the number field from code and must not count as a change, or leaving an
  // untouched lot would start a renumbering.
  EXPECT_FALSE(band->NumberChanged());
}

TEST_F(LotTest, ChangingLotOneToThreeRewritesTheLotNumberOfItsRecordsOnly) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"},
                                             {'T', "1", "02"},
                                             {'P', "1", "02", "1.02.010", "X"},
                                             {'L', "2"},
                                             {'P', "2", "", "2.010"}});
  PutText(chain[2], QStringLiteral("X"), {QStringLiteral("Mauerwerk")});
  TWKLosBand* band = Band(chain[0]);
  Type(band->NumberField(), QStringLiteral("3"));
  EXPECT_TRUE(band->NumberChanged());
  // Called directly, this stands for leaving the band: it stores the lot, renumbers the records
  // behind it and takes the typed number as the stored one.
  band->Deactivate(band);

  EXPECT_FALSE(band->NumberChanged());
  // Unlike the direct calls of RenumberLotRecords above, the band writes the lot's own record too,
  // so index 0 belongs to the check.
  for (int i : {0, 1, 2}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "3") << i;
  EXPECT_EQ(Stored(chain[2], "POSNR"), "1.02.010");
  EXPECT_EQ(PlainText("3", "02", "1.02.010"), "Mauerwerk");
  for (int i : {3, 4}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "2") << i;
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // Leaving it again unchanged stores the text and renumbers nothing.
  band->TextField()->setPlainText(QStringLiteral("Rohbau"));
  // The number field still shows 3, now equal to the stored number, so this second leaving only
  // has the text to store.
  band->Deactivate(band);
  EXPECT_EQ(Stored(chain[0], "L_BEZ1"), "Rohbau");
  EXPECT_EQ(Stored(chain[0], "LOSNR"), "3");
}

TEST_F(LotTest, AStoredLotGivenATakenNumberKeepsItsOwnAndItsRecords) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"}, {'P', "1"}, {'L', "2"}});
  TWKLosBand* band = Band(chain[0]);
  Type(band->NumberField(), QStringLiteral("2"));
  band->Deactivate(band);

  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Die Losnummer \"2\" ist bereits vorhanden.\r\nBitte vergeben Sie eine "
                           "eindeutige Losnummer."));
  // The refused number is replaced by the stored one in the field as well. With NumberChanged
  // false again, leaving the band a second time does not repeat the message.
  EXPECT_EQ(band->NumberField()->text(), "1");
  EXPECT_FALSE(band->NumberChanged());
  for (int i : {0, 1}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "1") << i;
}

TEST_F(LotTest, ANewLotBehindAPositionTakesTheFirstFreeNumberAndTheRecordsBehindIt) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"},
                                             {'P', "1", "", "1.010", "X"},
                                             {'P', "1", "", "1.020", "X"},
                                             {'L', "2"},
                                             {'P', "2"}});
  // ErstePos of the page is the anchor here: the new lot is linked directly behind this record and
  // takes its first proposal from it.
  page_.ErstePos = int(chain[1]);
  TWKLosBand* band = Band(0);
  // The anchor carries lot "1 ", so the search starts at 2, which is taken, and ends at 3. The
  // anchor's number has no leading zero and neither has the result.
  EXPECT_EQ(band->NumberField()->text(), "3");
  band->TextField()->setPlainText(QStringLiteral("Ausbau"));
  band->Deactivate(band);

  // Selbst turns from 0 into the record's position once the lot is stored, so it tells whether the
  // insert and the linking took place.
  ASSERT_NE(band->Selbst, 0);
  const uint32_t made = uint32_t(band->Selbst);
  EXPECT_EQ(Stored(made, "KZ"), "L");
  EXPECT_EQ(Stored(made, "LOSNR"), "3");
  EXPECT_EQ(Stored(made, "TITELNR"), "");
  EXPECT_EQ(Stored(made, "POSNR"), "");
  EXPECT_EQ(Stored(made, "L_BEZ1"), "Ausbau");
  // The new lot stands between the two positions of lot 1, with both of its links pointing to its
  // neighbours.
  EXPECT_EQ(Stored(made, "VOR").toUInt(), chain[1]);
  EXPECT_EQ(Stored(made, "NAECHST").toUInt(), chain[2]);
  EXPECT_GT(Stored(made, "TDATUM").toInt(), 0);
  // The position behind it joins the new lot with its number; the next lot keeps its records.
  EXPECT_EQ(Stored(chain[2], "LOSNR"), "3");
  EXPECT_EQ(Stored(chain[2], "POSNR"), "1.020");
  EXPECT_EQ(Stored(chain[1], "LOSNR"), "1");
  for (int i : {3, 4}) EXPECT_EQ(Stored(chain[i], "LOSNR"), "2") << i;
  EXPECT_FALSE(band->NumberChanged());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LotTest, ANewLotInAnEmptyChainIsLotOneAndTheChainsFirstRecord) {
  TWKLosBand* band = Band(0);
  // Without an anchor the proposal is "00" and the first free number is written with two digits.
  EXPECT_EQ(band->NumberField()->text(), "01");
  band->Deactivate(band);
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(page_.ErstePos, band->Selbst);
  // The head is read again because the band may have changed the stored record since SetUp read
  // it.
  project_->SetPosition(projectPosition_);
  ASSERT_EQ(project_->GetDirect(), 0);
  EXPECT_EQ(QString::fromStdString(project_->FieldText("ERSTEPOS")).trimmed().toInt(),
            band->Selbst);
  EXPECT_EQ(Stored(uint32_t(band->Selbst), "LOSNR"), "01");
}

TEST_F(LotTest, ANewLotGivenATakenNumberIsStoredWithTheNumberItProposed) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"}, {'P', "1"}, {'L', "2"}});
  page_.ErstePos = int(chain[2]);
  TWKLosBand* band = Band(0);
  // The anchor is a lot, so the search starts from "00". Lot "1 " does not count as "01", which is
  // therefore free.
  ASSERT_EQ(band->NumberField()->text(), "01");
  Type(band->NumberField(), QStringLiteral("2"));
  band->Deactivate(band);

  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Das neue Los konnte nicht gespeichert werden.\r\nDie Losnummer \"2\" "
                           "ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                           "Losnummer."));
  // The refusal concerns only the typed number. The lot is still stored, under its own proposal,
  // so nothing the user entered in the band is lost.
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(Stored(uint32_t(band->Selbst), "LOSNR"), "01");
  EXPECT_EQ(band->NumberField()->text(), "01");
}

TEST_F(LotTest, ANewLotThatCannotBeLinkedStaysNewWithItsProposedNumber) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"}, {'P', "1"}});
  page_.ErstePos = int(chain[1]);
  TWKLosBand* band = Band(0);
  ASSERT_EQ(band->NumberField()->text(), "2");
  Type(band->NumberField(), QStringLiteral("5"));
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      // Fails each insert, not just one, while reads and updates go through, so the lot cannot be
      // stored however the band goes about it.
      if (op == btrieve::op::kInsert) return int16_t(5);
      return std::nullopt;
    });
    band->Deactivate(band);
  }
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(
      messages_->Messages()[0].text,
      QStringLiteral("Das neu erstellte Los konnte nicht gespeichert werden.\r\nDie Losnummer "
                     "\"5\" ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                     "Losnummer."));
  // With Selbst still 0 the band remains a new lot, and the field falls back from 5 to the
  // proposed 2. NumberChanged stays true, as 2 is not stored anywhere yet.
  EXPECT_EQ(band->Selbst, 0);
  EXPECT_EQ(band->NumberField()->text(), "2");
  EXPECT_TRUE(band->NumberChanged());
  // The neighbours must not point to a lot that was never inserted, so the chain still ends at the
  // position.
  EXPECT_EQ(Stored(chain[0], "NAECHST").toUInt(), chain[1]);
  EXPECT_EQ(Stored(chain[1], "NAECHST").toUInt(), 0u);

  // Left again, it is linked with the number it shows.
  messages_->Clear();
  band->Deactivate(band);
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(Stored(uint32_t(band->Selbst), "LOSNR"), "2");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(LotTest, APastedLineWhoseSecondLineIsCutWarnsOnceWhenTheLotIsStored) {
  TWKLosBand* band = Band(0);
  const QString a40(40, u'a'), b5(5, u'b'), c38(38, u'c');
  // The line does not begin with the mark WRL, so the band ignores it and keeps its proposal,
  // although its third part is a 7 as in the line below.
  band->FillFromClipboardLine(QStringLiteral("ohne Kennung;0;7;;;;x;y;"));
  EXPECT_EQ(band->NumberField()->text(), "01");
  // Split at the semicolons, the third part is the lot number and the seventh and eighth are the
  // two text lines. They are 45 and 38 characters long, so the stored second line is cut after 40.
  band->FillFromClipboardLine(QStringLiteral("WRL;0;7;;;;") + a40 + b5 + u';' + c38 + u';');
  EXPECT_EQ(band->NumberField()->text(), "7");
  band->Deactivate(band);

  // Filling the band gives no message; the single warning comes with the storing, where the text
  // is cut to the two fields.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("ACHTUNG: Der Los-Text kann aufgrund von Zeilenumbrüchen nicht "
                           "vollständig gespeichert werden"));
  ASSERT_NE(band->Selbst, 0);
  const uint32_t made = uint32_t(band->Selbst);
  EXPECT_EQ(Stored(made, "LOSNR"), "7");
  EXPECT_EQ(Stored(made, "L_BEZ1"), a40);
  EXPECT_EQ(Stored(made, "L_BEZ2"), (b5 + u' ' + c38).left(40));
}

// ---- In the editor

class LotEditorTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    // The editor makes its bands from a registry, so the position and lot bands have to be
    // registered before a document is opened.
    editor::RegisterPosBand();
    editor::RegisterLotBand();
    lot_ = Open(kTableLot);
    projectPos_ = AddProject(kProjectNo, 1, 1);
  }

  void TearDown() override {
    // The editor goes first, while the table views and data files it works on are still open.
    editor_.reset();
    lot_.reset();
    EditorWindowFixture::TearDown();
  }

  // Lot 1 "Rohbau" with two positions, linked.
  void AddChain() {
    // The buffer is cleared before each record so that no field of the one before is carried into
    // the insert.
    lot_->Clear();
    lot_->SetFieldValue("KOMMNR", Key().toStdString());
    lot_->SetFieldValue("KZ", std::string("L"));
    lot_->SetFieldValue("LOSNR", std::string("1 "));
    lot_->SetFieldValue("TITELNR", std::string(10, ' '));
    lot_->SetFieldValue("POSNR", std::string(10, ' '));
    lot_->SetFieldValue("L_BEZ1", std::string("Rohbau"));
    ASSERT_EQ(lot_->Insert(), 0);
    chain_ = {lot_->Position()};
    for (const char* number : {"1.010", "1.020"}) {
      pos_->Clear();
      pos_->SetFieldValue("KOMMNR", Key().toStdString());
      pos_->SetFieldValue("KZ", std::string("P"));
      pos_->SetFieldValue("KENNUNG", std::string("X"));
      pos_->SetFieldValue("LOSNR", std::string("1 "));
      pos_->SetFieldValue("POSNR", TControllKeys::JustifyKey(number, 10).toStdString());
      pos_->SetFieldValue("POSBEZ1", std::string("Mauerwerk"));
      pos_->SetFieldValue("EM", std::string("Stk"));
      ASSERT_EQ(pos_->Insert(), 0);
      chain_.push_back(pos_->Position());
    }
    // The links hold record positions, which exist only after the inserts, so linking comes last.
    LinkChain(chain_);
  }

  static void Focus(QWidget* widget) {
    widget->setFocus();
    // Work that a focus change has queued is run here, so that a band just left is done storing
    // before the test reads the records.
    QApplication::processEvents();
  }

  QString StoredLot(uint32_t position) {
    return QString::fromStdString(Read(position).FieldText("LOSNR")).trimmed();
  }

  std::unique_ptr<TVAccess> lot_;
  std::vector<uint32_t> chain_;
};

TEST_F(LotEditorTest, TheEditorShowsTheLotAndLeavingItWithANewNumberRenumbersThePositions) {
  AddChain();
  editor::TPageEditor& editor = OpenActiveEditor();
  TWKLosBand* band = First<TWKLosBand>();
  ASSERT_NE(band, nullptr);
  // The band works on the editor's own named view rather than on one of its own, so reading
  // through that view elsewhere moves the band's record too.
  EXPECT_EQ(band->Access, editor.View("POSLOS_Erf"));
  EXPECT_EQ(band->Selbst, int(chain_[0]));
  EXPECT_EQ(band->NumberField()->text(), "1");
  EXPECT_EQ(band->TextField()->toPlainText(), "Rohbau");
  editor::TWKPosBand* position = First<editor::TWKPosBand>();
  ASSERT_NE(position, nullptr);

  Focus(band->NumberField());
  band->NumberField()->selectAll();
  QTest::keyClicks(band->NumberField(), QStringLiteral("3"));
  // Moving the focus to another band is what leaves the lot here. No Deactivate is called by hand,
  // so this covers the way from the focus change to the renumbering.
  Focus(position->NumberField());

  for (uint32_t p : chain_) EXPECT_EQ(StoredLot(p), "3") << p;
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

}  // namespace
}  // namespace editor_test
