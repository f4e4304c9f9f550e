// Title numbers and the title band on real chain files with the default layouts: the number a
// new title proposes and the first free one, the two stored text lines, the renumbering of a
// title's records after its number changed (and the number that would be too long, which changes
// nothing), the marks of surcharge and alternative title, and the title menu's events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <optional>
#include <string>

#include "DataDirFixture.h"
#include "TextStore.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"
#include "editor/core/TitleNumbers.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/TitleBand.h"
#include "editor/forms/TitleDialogs.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/FieldReads.h"

namespace editor_test {
namespace {

using editor::TWKTitelBand;

// One chain record: kind, lot, title, position number (nil: one of its own) and text kind.
struct Rec {
  char kz;
  const char* lot;
  const char* title = "";
  // When this is null, Chain leaves POSNR out of the fields altogether instead of writing blanks,
  // and the number Add gives the record stays.
  const char* posNr = nullptr;
  const char* kennung = "";
};

// Runs the title band against real files and checks the result through a second view, titles_. The
// band works on title_, so a check in the middle of a test does not move the record under it.
class TitleTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    if (HasFatalFailure()) return;
    sizes_ = std::make_unique<print::TWKPageSizeController>(*layout_);
    // The controller gets the same project, position and text views that the fixture uses. It must
    // have them before a band is made, since each band is handed a pointer to it.
    contr_.SetMessages(CurrentMessageService());
    contr_.SetFKTBase(project_.get());
    contr_.SetPositionBase(pos_.get());
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
    page_.head = project_.get();
    titles_ = View("Titel_Table");
    project_->SetPosition(projectPosition_);
    // The project record has to be read here because the page's head points to this view and takes
    // its fields from the current record.
    ASSERT_EQ(project_->GetDirect(), 0);
  }

  // Adds the records in the given order and links them afterwards, when their positions are known;
  // the positions come back in the same order, so chain[i] is records[i]. An empty list gives an
  // empty chain. A lot record gets a blank title whatever its Rec says, and lots and titles get a
  // blank position number.
  std::vector<uint32_t> Chain(const std::vector<Rec>& records) {
    std::vector<uint32_t> chain;
    const std::string blanks(10, ' ');
    for (const Rec& r : records) {
      Fields fields{
          {"LOSNR", TControllKeys::LeftJustify(r.lot, 2).toStdString()},
          {"KENNUNG", std::string(r.kennung)},
          {"TITELNR", r.kz == 'L' ? blanks : TControllKeys::JustifyKey(r.title, 10).toStdString()}};
      if (r.kz == 'L' || r.kz == 'T')
        fields["POSNR"] = blanks;
      else if (r.posNr)
        fields["POSNR"] = TControllKeys::JustifyKey(r.posNr, 10).toStdString();
      chain.push_back(Add(r.kz, fields));
    }
    Link(chain);
    return chain;
  }

  // Reads and writes of the test's own title view, which leave the band's view where it is.
  QString Stored(uint32_t position, const char* field) {
    // Reads the record from the file again, so a change that the band has not saved yet does not
    // show. Blanks at both ends are trimmed, which also hides a trailing blank that was stored.
    titles_->SetPosition(position);
    EXPECT_EQ(titles_->GetDirect(), 0);
    return QString::fromStdString(titles_->FieldText(field)).trimmed();
  }
  void ChangeTitle(uint32_t position, const Fields& fields) {
    titles_->SetPosition(position);
    ASSERT_EQ(titles_->GetDirect(), 0);
    for (const auto& [name, value] : fields) titles_->SetFieldValue(name, value);
    ASSERT_EQ(titles_->Update(), 0);
  }
  void Reset() {
    // The test's own view is closed before the chain files are reset and opened again afterwards,
    // so that it does not stay on the old ones. The loops that call this delete their band at the
    // end of each round, before the next reset.
    titles_.reset();
    ResetChain();
    titles_ = View("Titel_Table");
  }

  QString PlainText(const QString& lot, const QString& title, const QString& posNr) {
    QTextDocument doc;
    TextStore().LoadPlainText(*ptx_, QStringLiteral("X"), lot, title, posNr, Key(), doc);
    return doc.toPlainText();
  }

  // A selbst of 0 makes a new title that takes its proposed number from the record in
  // page_.ErstePos, so the anchor has to be set before this call.
  TWKTitelBand* Band(int selbst) {
    auto* band = new TWKTitelBand(&page_, &contr_, sizes_.get());
    band->AssignRecord(title_.get(), selbst, Key());
    return band;
  }

  static void Type(QLineEdit* field, const QString& text) {
    // The old number is selected so that the first key replaces it. Sending keys makes the field
    // report an edit by the user, which setText would not do.
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  std::unique_ptr<print::TWKPageSizeController> sizes_;
  std::unique_ptr<TVAccess> titles_;
  editor::TWKPositionContr contr_;
  // Declared last and so destroyed first, while the size controller and the position controller
  // that the bands point to still exist.
  BandTestPage page_;
};

// ---- New numbers

TEST_F(TitleTest, ANewTitleStartsFromTheAnchorAndTakesTheFirstNumberNoRecordCarries) {
  // Taken in the project: 02 and 3.01 (positions), 04 (a text in lot 2), 999999999.
  const std::vector<uint32_t> chain = Chain({{'L', "3"},
                                             {'P', "1", "02", "1.02.010"},
                                             {'T', "1", "03"},
                                             {'P', "3", "3.01", "3.01.010"},
                                             {'X', "2", "04", nullptr, "T"},
                                             {'P', "", "999999999"}});

  // A lot proposes its own number with ".00", which the search then raises; a position or text
  // proposes the title it belongs to. The title record chain[2] and an anchor of 0 propose
  // nothing, and their lot stays empty too.
  const struct {
    uint32_t anchor;
    const char* number;
    const char* lot;
  } proposals[] = {{0, "", ""},
                   {chain[0], "3.00", "3"},
                   {chain[1], "02", "1"},
                   {chain[2], "", ""},
                   {chain[4], "04", "2"}};
  for (const auto& c : proposals) {
    const editor::ProposedTitle proposed = editor::ProposeTitleNumber(*title_, c.anchor);
    EXPECT_EQ(proposed.number, c.number) << c.anchor;
    EXPECT_EQ(proposed.lot, c.lot) << c.anchor;
  }

  // The search adds one to the last part until no record carries the number: 3.00 gives 3.01,
  // which is taken, then 3.02. From 02 it passes 03 and 04 and ends at 05. Nothing, or a word such
  // as "Neu", starts at 01. Behind 999999998 the next number is taken and the one after has ten
  // digits, so the answer is "?" with a message.
  const struct {
    const char* proposed;
    const char* next;
  } steps[] = {{"", "01"},     {"3.00", "3.02"}, {"02", "05"},      {"01", "05"},
               {"4.5", "4.6"}, {"Neu", "01"},    {"999999998", "?"}};
  for (const auto& c : steps) {
    messages_->Clear();
    // The search needs an index of its own to look up numbers; setting 2 beforehand shows that the
    // caller's index is put back afterwards, on the refused number as well.
    title_->SetIndexNumber(2);
    EXPECT_EQ(editor::NextFreeTitleNumber(*title_, c.proposed, Key(), CurrentMessageService()),
              c.next)
        << c.proposed;
    EXPECT_EQ(title_->IndexNumber(), 2);
    const bool refused = QString(c.next) == u"?";
    ASSERT_EQ(messages_->Messages().size(), refused ? 1u : 0u) << c.proposed;
    if (refused) {
      EXPECT_EQ(messages_->Messages()[0].text,
                QStringLiteral("Die automatische Titelnummer belegt zu viele Stellen\r\nund ist "
                               "somit nicht erlaubt. Der Titel kann nicht gespeichert werden."));
    }
  }
}

TEST_F(TitleTest, ANewBandProposesTheFirstFreeNumberBehindItsAnchor) {
  const struct {
    std::vector<Rec> chain;
    int anchor;  // index into chain, -1: the top of the chain
    const char* number;
  } cases[] = {
      {{{'L', "3"}}, 0, "3.01"},
      {{{'T', "", "02"}, {'P', "", "02", "02.010"}}, 1, "03"},
      {{}, -1, "01"},
  };
  for (const auto& c : cases) {
    Reset();
    const std::vector<uint32_t> chain = Chain(c.chain);
    // Here the two steps tested above run together: lot 3 proposes 3.00 and the band shows 3.01, a
    // position in title 02 leads to 03, and the top of an empty chain gives 01.
    page_.ErstePos = c.anchor < 0 ? 0 : int(chain[size_t(c.anchor)]);
    TWKTitelBand* band = Band(0);
    EXPECT_EQ(band->NumberField()->text(), c.number) << c.number;
    delete band;
  }
}

// ---- Texts

TEST_F(TitleTest, TheTitleTextKeepsTwoLinesOfFiftyAndAnEmptyFirstLineLeavesTheStoredOne) {
  // Sixty characters are cut after fifty, and the rest goes in front of the second line with a
  // blank between: b10 and "Keller" become "bbbbbbbbbb Keller". With an empty second line that
  // blank remains at the end.
  const QString a50(50, u'a'), b10(10, u'b');
  const struct {
    QString one, two;
    // No value means that the stored first line is left alone, which differs from an empty text
    // that would overwrite it.
    std::optional<QString> bez1;
    QString bez2;
  } cases[] = {
      {a50 + b10, "", a50, b10 + u' '},
      {a50 + b10, " Keller ", a50, b10 + QStringLiteral(" Keller")},
      {"  Rohbau  ", "", QStringLiteral("Rohbau"), ""},
      {"", "Keller", std::nullopt, "Keller"},
  };
  for (const auto& c : cases) {
    const editor::TitleText text = editor::SplitTitleText(c.one, c.two);
    EXPECT_EQ(text.bez1, c.bez1) << c.one.toStdString();
    EXPECT_EQ(text.bez2, c.bez2) << c.one.toStdString();
  }
}

// ---- Renumbering

TEST_F(TitleTest, ChangingTitleTwoToFiveRenumbersItsPositionsAndMovesTheirTexts) {
  // The records cover the cases in one run: a position with a lot, a text record, a position
  // without a lot, and title 03, where the renumbering has to stop.
  const std::vector<uint32_t> chain = Chain({{'T', "1", "02"},
                                             {'P', "1", "02", "1.02.010", "X"},
                                             {'X', "1", "02", "1.02.015", "T"},
                                             {'P', "", "02", "02.020"},
                                             {'T', "1", "03"},
                                             {'P', "1", "03", "1.03.010"}});
  PutText(chain[1], QStringLiteral("X"), {QStringLiteral("Mauerwerk")});
  TWKTitelBand* band = Band(int(chain[0]));
  EXPECT_EQ(band->NumberField()->text(), "02");
  Type(band->NumberField(), QStringLiteral("05"));
  EXPECT_TRUE(band->NumberChanged());
  // Leaving the band is what saves the title, and the changed number then runs through the records
  // behind it. Until then the new number exists only in the field.
  band->Deactivate(band);

  EXPECT_FALSE(band->NumberChanged());
  EXPECT_EQ(Stored(chain[0], "TITELNR"), "05");
  // The title part inside the position number is replaced, so 1.02.010 becomes 1.05.010 and 02.020
  // becomes 05.020. The text record keeps 1.02.015 and changes its title alone, while the records
  // from title 03 on stay as they were.
  const struct {
    int index;
    const char* title;
    const char* posNr;
  } expected[] = {{1, "05", "1.05.010"},
                  {2, "05", "1.02.015"},
                  {3, "05", "05.020"},
                  {4, "03", ""},
                  {5, "03", "1.03.010"}};
  for (const auto& e : expected) {
    EXPECT_EQ(Stored(chain[size_t(e.index)], "TITELNR"), e.title) << e.index;
    EXPECT_EQ(Stored(chain[size_t(e.index)], "POSNR"), e.posNr) << e.index;
  }
  // The long text is keyed by title and position number, so it has to move along with them; left
  // under 1.02.010 it would no longer be found from the position.
  EXPECT_EQ(PlainText("1", "05", "1.05.010"), "Mauerwerk");
  EXPECT_EQ(PlainText("1", "02", "1.02.010"), "");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(TitleTest, ANumberGivingATooLongPositionNumberChangesNothing) {
  // The first position would fit (12345.010); the second would not (1.12345.020).
  const std::vector<uint32_t> chain =
      Chain({{'T', "1", "02"}, {'P', "", "02", "02.010"}, {'P', "1", "02", "1.02.020"}});
  TWKTitelBand* band = Band(int(chain[0]));
  // 12345.010 has nine characters and 1.12345.020 has eleven. As the number that is too long comes
  // second, the check has to cover the whole title before the first record is written, or the
  // title would be left half renumbered.
  Type(band->NumberField(), QStringLiteral("12345"));
  band->TextField()->setPlainText(QStringLiteral("Rohbau"));
  band->Deactivate(band);

  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Positionsnummer kann nicht automatisch vergeben werden!\r"
                           "Positionsnummer zu lang! Andere Nummer vergeben!\r\r"
                           "Bitte zuerst Los- o. Positionsnr. verkleinern!"));
  EXPECT_EQ(band->NumberField()->text(), "02");
  EXPECT_FALSE(band->NumberChanged());
  EXPECT_EQ(Stored(chain[0], "TITELNR"), "02");
  // Only the number is taken back: the text entered in the same visit is still stored with the
  // title.
  EXPECT_EQ(Stored(chain[0], "T_BEZ1"), "Rohbau");
  EXPECT_EQ(Stored(chain[1], "POSNR"), "02.010");
  EXPECT_EQ(Stored(chain[2], "POSNR"), "1.02.020");
  for (int i : {1, 2}) EXPECT_EQ(Stored(chain[size_t(i)], "TITELNR"), "02") << i;
}

TEST_F(TitleTest, AFailedUpdateWhileRenumberingIsRetriedWithAMarkAndReported) {
  const std::vector<uint32_t> chain = Chain(
      {{'T', "1", "02"}, {'P', "1", "02", "1.02.010", "X"}, {'P', "1", "02", "1.02.020", "X"}});
  PutText(chain[2], QStringLiteral("X"), {QStringLiteral("Zwei")});
  TWKTitelBand* band = Band(int(chain[0]));
  Type(band->NumberField(), QStringLiteral("05"));
  // The second position's first update is refused; the one with the mark is taken.
  int refused = 0;
  std::optional<controll_test::EngineTap> tap;
  tap.emplace([&refused](uint16_t op, const char* key) -> std::optional<int16_t> {
    // The counter lets one update fail and the retry pass. The test for a null key has to come
    // before the string is built from it two lines on, as a std::string must not be made from a
    // null pointer.
    if (op != btrieve::op::kUpdate || !key || refused > 0) return std::nullopt;
    if (std::string(key).find("1.02.020") == std::string::npos) return std::nullopt;
    ++refused;
    return int16_t(5);
  });
  band->Deactivate(band);
  tap.reset();

  EXPECT_EQ(Stored(chain[0], "TITELNR"), "05");
  EXPECT_EQ(Stored(chain[1], "POSNR"), "1.05.010");
  // The retry adds a question mark to the new number instead of going back to the old one, and the
  // text is moved to that marked number. The title and the first position are not affected by the
  // failure.
  EXPECT_EQ(Stored(chain[2], "POSNR"), "1.05.020?");
  EXPECT_EQ(PlainText("1", "05", "1.05.020?"), "Zwei");
  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Überprüfen Sie die Positionsnummern!"));
}

// A different title number ends the run, so a later 02 behind it is left alone. Another title or a
// closing text is still rewritten and then ends the run, whereas a lot ends it without being
// rewritten.
TEST_F(TitleTest, RenumberingEndsAtAnotherTitleNumberAndAfterATitleLotOrClosingText) {
  const struct {
    std::vector<Rec> behind;  // the records behind title 02
    std::vector<bool> rewritten;
  } cases[] = {
      {{{'P', "", "02"}, {'P', "", "04"}, {'P', "", "02"}}, {true, false, false}},
      {{{'P', "", "02"}, {'A', "", "02"}, {'P', "", "02"}}, {true, true, false}},
      {{{'L', "", "02"}, {'P', "", "02"}}, {false, false}},
      {{{'P', "", "02"}, {'T', "1", "02"}, {'P', "", "02"}}, {true, true, false}},
  };
  for (const auto& c : cases) {
    Reset();
    std::vector<Rec> records{{'T', "", "02"}};
    records.insert(records.end(), c.behind.begin(), c.behind.end());
    const std::vector<uint32_t> chain = Chain(records);
    // The plan starts at the record behind the title, so chain[1] is the first one looked at.
    // Planning and writing are separate steps: a number that is too long can be refused before
    // anything has been stored.
    const editor::TitleRenumberPlan plan = editor::PlanTitleRenumbering(
        *title_, chain[1], QStringLiteral("07"), CurrentMessageService());
    EXPECT_TRUE(editor::ApplyTitleRenumbering(*title_, plan, nullptr).allOk);
    for (size_t i = 0; i < c.behind.size(); ++i)
      EXPECT_EQ(Stored(chain[i + 1], "TITELNR") == u"07", c.rewritten[i])
          << "record " << i + 1 << " of " << c.behind.size();
  }
}

TEST_F(TitleTest, ANewTitleBehindALotIsLinkedAndTakesTheRecordsBehindIt) {
  // The positions of lot 3 have a blank title, so they fall under the new title up to the next
  // lot: 3.010 becomes 3.01.010. The title number already contains the lot, which is therefore not
  // written twice. Lot 4 ends the run and 4.010 keeps its number.
  const std::vector<uint32_t> chain = Chain({{'L', "3"},
                                             {'P', "3", "", "3.010"},
                                             {'P', "3", "", "3.020"},
                                             {'L', "4"},
                                             {'P', "4", "", "4.010"}});
  page_.ErstePos = int(chain[0]);
  TWKTitelBand* band = Band(0);
  EXPECT_EQ(band->NumberField()->text(), "3.01");
  band->TextField()->setPlainText(QStringLiteral("Rohbau"));
  band->Deactivate(band);

  ASSERT_NE(band->Selbst, 0);
  const uint32_t made = uint32_t(band->Selbst);
  EXPECT_EQ(Stored(made, "KZ"), "T");
  EXPECT_EQ(Stored(made, "LOSNR"), "3");
  EXPECT_EQ(Stored(made, "TITELNR"), "3.01");
  EXPECT_EQ(Stored(made, "POSNR"), "");
  EXPECT_EQ(Stored(made, "T_BEZ1"), "Rohbau");
  // The title is inserted between the lot and its first position, with its own links pointing to
  // both neighbours.
  EXPECT_EQ(Stored(made, "VOR").toUInt(), chain[0]);
  EXPECT_EQ(Stored(made, "NAECHST").toUInt(), chain[1]);
  EXPECT_GT(Stored(made, "TDATUM").toInt(), 0);
  EXPECT_EQ(Stored(chain[1], "TITELNR"), "3.01");
  EXPECT_EQ(Stored(chain[1], "POSNR"), "3.01.010");
  EXPECT_EQ(Stored(chain[2], "POSNR"), "3.01.020");
  EXPECT_EQ(Stored(chain[4], "POSNR"), "4.010");
  EXPECT_EQ(Stored(chain[4], "TITELNR"), "");
  EXPECT_FALSE(band->NumberChanged());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(TitleTest, ANewTitleGivenATakenNumberIsStoredWithTheNumberItProposed) {
  const std::vector<uint32_t> chain = Chain({{'T', "1", "02"}, {'P', "1", "02", "1.02.010", "X"}});
  page_.ErstePos = int(chain[1]);
  TWKTitelBand* band = Band(0);
  EXPECT_EQ(band->NumberField()->text(), "03");
  // The user replaces the proposed 03 by 02, which a title already carries. The band reports this
  // and falls back to its proposal, so the new title is stored all the same and the positions of
  // the old title 02 are not touched.
  Type(band->NumberField(), QStringLiteral("02"));
  band->Deactivate(band);

  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Der neue Titel konnte nicht gespeichert werden.\r\nDie Titelnummer "
                           "\"02\" ist bereits vorhanden.\r\nBitte vergeben Sie eine eindeutige "
                           "Titelnummer."));
  ASSERT_NE(band->Selbst, 0);
  EXPECT_EQ(Stored(uint32_t(band->Selbst), "TITELNR"), "03");
  EXPECT_EQ(Stored(chain[0], "TITELNR"), "02");
  EXPECT_EQ(Stored(chain[1], "POSNR"), "1.02.010");
}

TEST_F(TitleTest, ANewTitleWhoseNumberGivesATooLongPositionNumberIsNotLinked) {
  const std::vector<uint32_t> chain = Chain({{'L', "1"}, {'P', "1", "", "1.010", "X"}});
  page_.ErstePos = int(chain[0]);
  TWKTitelBand* band = Band(0);
  EXPECT_EQ(band->NumberField()->text(), "1.01");
  // With this title the position would become 1.123456.010, twelve characters. Unlike a stored
  // title, which keeps its number and still saves its text, a new one is then not created: Selbst
  // stays 0, the field returns to 1.01 and the lot still links straight to its position.
  Type(band->NumberField(), QStringLiteral("1.123456"));
  band->Deactivate(band);

  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      QStringLiteral("Positionsnummer kann nicht automatisch vergeben werden!")));
  EXPECT_EQ(band->Selbst, 0);
  EXPECT_EQ(band->NumberField()->text(), "1.01");
  EXPECT_EQ(Stored(chain[0], "NAECHST").toUInt(), chain[1]);
  EXPECT_EQ(Stored(chain[1], "POSNR"), "1.010");
  EXPECT_EQ(Stored(chain[1], "TITELNR"), "");
}

// ---- Band fields

TEST_F(TitleTest, AStoredTitleShowsItsTextSurchargeAndAlternativeMarks) {
  // A surcharge other than zero shows the mark, so the reduction of -5 does too. The alternative
  // mark depends on T_STATUS alone, as the last case with a surcharge and status 0 shows.
  const struct {
    double surcharge;
    int status;
    bool surchargeShown, alternative;
  } cases[] = {{0, 0, false, false}, {-5, 1, true, true}, {2.5, 0, true, false}};
  for (const auto& c : cases) {
    Reset();
    const std::vector<uint32_t> chain = Chain({{'T', "1", "02"}});
    ChangeTitle(chain[0], {{"T_BEZ1", std::string(" Rohbau ")},
                           {"T_BEZ2", std::string("Keller")},
                           {"T_AUFAB1", c.surcharge},
                           {"T_STATUS", int64_t(c.status)}});
    TWKTitelBand* band = Band(int(chain[0]));
    EXPECT_EQ(band->Kind, u'T');
    EXPECT_EQ(band->NumberField()->text(), "02");
    EXPECT_EQ(band->TextField()->toPlainText(), "Rohbau\nKeller");
    EXPECT_EQ(band->Surcharge(), c.surcharge);
    // isHidden tells whether the mark itself was hidden. isVisible would also depend on the
    // widgets around it being shown, and nothing here shows the page.
    EXPECT_EQ(!band->SurchargeMark()->isHidden(), c.surchargeShown) << c.surcharge;
    // The alternative mark does not exist for an ordinary title, so the pointer is checked here
    // before its text is read.
    ASSERT_EQ(band->AlternativeMark() != nullptr, c.alternative) << c.status;
    if (c.alternative) {
      EXPECT_EQ(band->AlternativeMark()->text(), "alternativ");
      EXPECT_EQ(band->UnitHeight(), 32);
    }
    delete band;
  }
}

TEST_F(TitleTest, LeavingAStoredTitleStoresATextOfSixtyOnTwoLinesAndKeepsItsSurcharge) {
  const std::vector<uint32_t> chain = Chain({{'T', "1", "02"}});
  // The band does not show whether the surcharge is a percentage, so both fields are set
  // beforehand to see that saving a new text writes neither of them back with a default.
  ChangeTitle(chain[0], {{"T_AUFAB1", 7.5}, {"T_AUFABPROZ1", true}});
  TWKTitelBand* band = Band(int(chain[0]));
  const QString a50(50, u'a'), b10(10, u'b');
  band->TextField()->setPlainText(a50 + b10);
  band->Deactivate(band);
  EXPECT_EQ(Stored(chain[0], "T_BEZ1"), a50);
  // The split leaves a blank behind the ten characters; Stored trims it, so the comparison is with
  // the text alone.
  EXPECT_EQ(Stored(chain[0], "T_BEZ2"), b10);
  EXPECT_EQ(Stored(chain[0], "TITELNR"), "02");
  titles_->SetPosition(chain[0]);
  ASSERT_EQ(titles_->GetDirect(), 0);
  EXPECT_EQ(projects::fields::Real(*titles_, "T_AUFAB1"), 7.5);
  EXPECT_TRUE(projects::fields::Flag(*titles_, "T_AUFABPROZ1"));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(TitleTest, TheSurchargeDialogSetsTheMarkAndItsValueReachesTheRecord) {
  // The cases are a surcharge set from zero, one taken back to zero so that its mark disappears,
  // and a cancelled entry of 3 that leaves the 5 in place.
  const struct {
    double before, typed;
    bool ok;
    double after;
  } cases[] = {{0, 3, true, 3}, {5, 0, true, 0}, {5, 3, false, 5}};
  for (const auto& c : cases) {
    Reset();
    const std::vector<uint32_t> chain = Chain({{'T', "1", "02"}});
    ChangeTitle(chain[0], {{"T_AUFAB1", c.before}});
    TWKTitelBand* band = Band(int(chain[0]));
    QString shownNumber;
    // The dialog is modal and trigger does not return until it is closed, so the code that fills
    // it has to be queued first. It then runs in the dialog's own event loop, and the captured
    // locals are still alive because trigger is waiting.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<editor::TTitelZuAb*>(QApplication::activeModalWidget());
      if (!dialog) {
        ADD_FAILURE() << "no surcharge dialog";
        return;
      }
      shownNumber = dialog->TitelNr();
      dialog->SetAAWert(c.typed);
      // If the button is not found the dialog is rejected, since otherwise it would stay open and
      // the test would never get past trigger.
      auto* button = dialog->findChild<QPushButton*>(c.ok ? "OK" : "Abbrechen");
      if (button)
        QTest::mouseClick(button, Qt::LeftButton);
      else
        dialog->reject();
    });
    for (QAction* action : band->TitleMenu()->actions())
      if (action->text() == u"Titel-Zu/Abschlag") action->trigger();

    EXPECT_EQ(shownNumber.trimmed(), "02");
    EXPECT_EQ(band->Surcharge(), c.after) << c.typed;
    EXPECT_EQ(!band->SurchargeMark()->isHidden(), c.after != 0) << c.typed;
    // The dialog changes the band only; the surcharge reaches the record when the band is left,
    // which is why the file is read after this call.
    band->Deactivate(band);
    titles_->SetPosition(chain[0]);
    ASSERT_EQ(titles_->GetDirect(), 0);
    EXPECT_EQ(projects::fields::Real(*titles_, "T_AUFAB1"), c.after) << c.typed;
    delete band;
  }
}

TEST_F(TitleTest, TheTitleMenuRaisesTheAlternativeAndSupplementEvents) {
  const std::vector<uint32_t> chain = Chain({{'T', "1", "02"}});
  TWKTitelBand* band = Band(int(chain[0]));
  struct Raised {
    QString event;
    int position;
    bool set;
  };
  // The events are collected in the order they arrive, so the checks at the end can rely on the
  // order of the menu: alternative set and reset, then supplement set and reset.
  std::vector<Raised> raised;
  band->OnAlternativTitel = [&](editor::TWKCustomBand* b, int position, bool set) {
    EXPECT_EQ(b, band);
    raised.push_back({QStringLiteral("alternativ"), position, set});
  };
  band->OnNachtrag = [&](editor::TWKCustomBand*, int position, bool set) {
    raised.push_back({QStringLiteral("Nachtrag"), position, set});
  };
  QMenu* menu = band->TitleMenu();
  QStringList captions;
  for (QAction* action : menu->actions()) {
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The surcharge dialog is modal: its own tests show it.
    if (action->text() != u"Titel-Zu/Abschlag") action->trigger();
  }
  EXPECT_EQ(captions, QStringList({"Titel:         02", "-", "Titel-Zu/Abschlag", "-",
                                   "Alternativtitel setzen", "Alternativtitel zurücksetzen",
                                   "Nachtrag setzen", "Nachtrag zurücksetzen"}));
  // The heading with the title number and the separators are triggered by the loop as well, so a
  // count of four also shows that they raise nothing.
  ASSERT_EQ(raised.size(), 4u);
  const int at = int(chain[0]);
  EXPECT_TRUE(raised[0].event == u"alternativ" && raised[0].position == at && raised[0].set);
  EXPECT_TRUE(raised[1].event == u"alternativ" && !raised[1].set);
  EXPECT_TRUE(raised[2].event == u"Nachtrag" && raised[2].position == at && raised[2].set);
  EXPECT_TRUE(raised[3].event == u"Nachtrag" && !raised[3].set);
}

}  // namespace
}  // namespace editor_test
