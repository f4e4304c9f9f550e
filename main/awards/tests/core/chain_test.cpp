// The tender's position chain over a project chain: take-over in tree order with its refusals and
// questions, the insertion point, moves, deletion runs, manual positions and cell edits, the marks
// on the project, and chains that run in a circle. The chain check runs after every operation.
#include <gtest/gtest.h>

#include "awards/tests/core/AwardFixture.h"

namespace awards_test {
namespace {

using Answer = awards::TakeOverQuestions::Answer;
using awards::Column;

// Sets up project P-1 with one lot, two titles, and entries of the kinds a take-over treats
// differently, plus an open, empty tender A-1. Tests name project entries by the numbers AddEntry
// returned, and tender rows by RowAt, which counts along the tender's chain.
class TenderChainTest : public AwardTest {
 protected:
  void SetUp() override {
    AwardTest::SetUp();
    AddProject(QStringLiteral("P-1"));
    vortext_ = AddEntry("V", "", "", "", "Vortext");
    lot_ = AddEntry("L", "01", "", "", "Rohbau");
    title1_ = AddEntry("T", "01", "01.01", "", "Erdarbeiten");
    // The numbers fit together so that the copied values can be checked: 5 × 1.2 gives the share
    // of 6, PREIS1 is the unit price of 6, and 10 × 6 is the total of 60.
    aushub_ = AddEntry("P", "01", "01.01", "01.01.0010", "Aushub",
                       {{"MENGE01", 10.0},
                        {"EM", std::string("m³")},
                        {"NETTO11", 5.0},
                        {"FAKTOR11", 1.2},
                        {"PREIS1", 6.0},
                        {"GESAMT", 60.0},
                        {"STATDR", int64_t(0)},
                        {"POS_KONTO", std::string("L-100")},
                        {"KENNUNG", std::string("L")}});
    // The percentage unit, with EPREIS 3 and PREIS1 4 kept different, shows which of the two ends
    // up in the row. No total is given, so the row's total reads 0.
    fuellen_ = AddEntry(
        "P", "01", "01.01", "01.01.0020", "Verfüllen",
        {{"EM", std::string("%")}, {"EPREIS", 3.0}, {"PREIS1", 4.0}, {"STATDR", int64_t(5)}});
    title2_ = AddEntry("T", "01", "01.02", "", "Mauerwerk");
    wand_ = AddEntry("P", "01", "01.02", "01.02.0010", "Wand");
    text_ = AddEntry("X", "01", "01.02", "01.02.0015", "Hinweis");
    // Has the kind of a normal position; only KENNUNG "Z" makes it a subtotal.
    zwischen_ =
        AddEntry("P", "01", "01.02", "01.02.0016", "Summe", {{"KENNUNG", std::string("Z")}});
    bild_ = AddEntry("B", "01", "01.02", "01.02.0017", "Foto");
    // The leading N in the number is what brings up the question about supplements.
    nachtrag_ = AddEntry("P", "01", "01.02", "N01.02.030", "Nachtrag");
    abschluss_ = AddEntry("A", "", "", "", "Schluss");
    NewTender(QStringLiteral("A-1"));
  }

  // Gives back the result of TakeOver, which is false when no row was added. The messages pile up
  // in answers_ over several calls, so a test clears them before it counts.
  bool Take(const std::vector<uint32_t>& entries) {
    const bool added = tender_->TakeOver(entries, answers_);
    Rows();  // the chain check
    return added;
  }

  uint32_t vortext_, lot_, title1_, aushub_, fuellen_, title2_, wand_, text_, zwischen_, bild_,
      nachtrag_, abschluss_;
  Answers answers_;
};

TEST_F(TenderChainTest, TakeOverKeepsTreeOrderAndRefusesTextsSubtotalsAndPictures) {
  EXPECT_TRUE(Take({vortext_, lot_, title1_, aushub_, fuellen_, title2_, wand_, text_, zwischen_,
                    bild_, nachtrag_, abschluss_}));
  // Of twelve entries eight become rows. The preface, the subtotal, the picture and the closing
  // text are refused, while the position text "Hinweis" goes in.
  EXPECT_EQ(Rows(), (QStringList{"L 01|Rohbau", "T 01.01|Erdarbeiten", "P 01.01.0010|Aushub",
                                 "P 01.01.0020|Verfüllen", "T 01.02|Mauerwerk", "P 01.02.0010|Wand",
                                 "X 01.02.0015|Hinweis", "P N01.02.030|Nachtrag"}));
  // Four refusals and one supplement question, in the order of the entries. It is an ASSERT
  // because the lines below index into the list.
  ASSERT_EQ(answers_.shown.size(), 5);
  EXPECT_TRUE(answers_.shown[0].startsWith(QStringLiteral("I:Der Vortext muss separat")));
  EXPECT_EQ(answers_.shown[1], QStringLiteral("I:Zwischensummen können nicht übernommen werden."));
  EXPECT_EQ(answers_.shown[2], QStringLiteral("I:Bilder/Grafiken können nicht übernommen werden."));
  EXPECT_TRUE(answers_.shown[3].startsWith(
      QStringLiteral("N:Hinweis für Nachtragsposition \"N01.02.030\"\r\n")));
  EXPECT_TRUE(answers_.shown[4].startsWith(QStringLiteral("I:Der Abschlußtext muss separat")));

  // The copied values: shares of the price level, the unit price, a percentage unit's base.
  positionLookup_->GetDirect(RowAt(2));
  EXPECT_EQ(awards::Text(*positionLookup_, "KommNr"), QStringLiteral("P-1"));
  EXPECT_EQ(awards::Integer(*positionLookup_, "PosSelbst"), int32_t(aushub_));
  EXPECT_DOUBLE_EQ(awards::Real(*positionLookup_, "Menge"), 10);
  // 5 × 1.2 is calculated in floating point, hence the tolerance.
  EXPECT_NEAR(awards::Real(*positionLookup_, "Lohn"), 6, 1e-9);
  EXPECT_DOUBLE_EQ(awards::Real(*positionLookup_, "EP"), 6);
  EXPECT_DOUBLE_EQ(awards::Real(*positionLookup_, "Gesamt"), 60);
  EXPECT_EQ(awards::Text(*positionLookup_, "Pos_Konto"), QStringLiteral("L-100"));
  EXPECT_EQ(awards::Text(*positionLookup_, "Einheit"), QStringLiteral("m³"));
  positionLookup_->GetDirect(RowAt(3));
  // The percentage comes from EPREIS, 3, and not from PREIS1, which is 4.
  EXPECT_DOUBLE_EQ(awards::Real(*positionLookup_, "Prozent"), 3);
  EXPECT_EQ(awards::Integer(*positionLookup_, "StatDr"), 5);

  // The marks: every entry taken, and the project.
  for (uint32_t e : {lot_, title1_, aushub_, wand_, text_, nachtrag_}) EXPECT_EQ(Mark(e), 1) << e;
  for (uint32_t e : {vortext_, zwischen_, bild_}) EXPECT_EQ(Mark(e), 0) << e;
  EXPECT_EQ(ProjectMark(), 1);
  // The head holds the chain's ends.
  headLookup_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-1")}));
  EXPECT_EQ(uint32_t(awards::Integer(*headLookup_, "ErstePos")), RowAt(0));
  // With eight rows, index 7 is the end of the chain. The head stores row numbers, not counts.
  EXPECT_EQ(uint32_t(awards::Integer(*headLookup_, "LetztePos")), RowAt(7));
}

TEST_F(TenderChainTest, ATakeOverThatFailsHalfWayLeavesTenderAndMarksAsTheyWere) {
  ASSERT_TRUE(Take({aushub_}));
  const uint32_t row = RowAt(0);
  // Another workstation holds the last row, whose link the second entry must write.
  ASSERT_EQ(Hold(positions_->FileName(), row), 0);
  answers_.shown.clear();
  // Calls TakeOver directly instead of through Take, so the rows are read only after the lock is
  // released.
  EXPECT_FALSE(tender_->TakeOver({fuellen_, wand_}, answers_));
  ASSERT_EQ(answers_.shown.size(), 1);
  EXPECT_TRUE(answers_.shown[0].startsWith(QStringLiteral("E:Es ist ein Fehler beim Hinzufügen")));
  Release();
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("P 01.01.0010|Aushub")});
  // Rows walks the chain and would not show a row left behind without a link; the record count
  // does.
  EXPECT_EQ(positions_->RecordCount(), 1);
  EXPECT_EQ(Mark(fuellen_), 0);
  EXPECT_EQ(Mark(wand_), 0);
  // Once free, the same drop goes in.
  EXPECT_TRUE(Take({fuellen_, wand_}));
  EXPECT_EQ(Rows().size(), 3);
}

TEST_F(TenderChainTest, AnEntryGoesBehindItsNearestPredecessorInTheTender) {
  EXPECT_TRUE(Take({fuellen_}));  // an empty tender: appended
  EXPECT_TRUE(Take({aushub_}));   // no predecessor in the tender: in front of the first
  EXPECT_TRUE(Take({wand_}));     // behind Verfüllen, found through its title
  // The lot finds no predecessor in the tender and goes to the front; the title then finds the lot
  // and goes behind it.
  EXPECT_TRUE(Take({lot_, title1_}));
  // The nearest predecessor present is Verfüllen, so the title lands between it and Wand, although
  // Wand was taken earlier.
  EXPECT_TRUE(Take({title2_}));
  EXPECT_EQ(Rows(),
            (QStringList{"L 01|Rohbau", "T 01.01|Erdarbeiten", "P 01.01.0010|Aushub",
                         "P 01.01.0020|Verfüllen", "T 01.02|Mauerwerk", "P 01.02.0010|Wand"}));
}

TEST_F(TenderChainTest, DuplicatesAreRefusedOnceAskedAndSupplementsAsAnswered) {
  ASSERT_TRUE(Take({lot_, title1_, aushub_, fuellen_}));
  answers_.shown.clear();
  // Lots and titles already there pass silently; each position asks until Ignore.
  EXPECT_FALSE(Take({lot_, title1_, aushub_, fuellen_}));
  // Four entries were offered, but only the two positions ask.
  EXPECT_EQ(answers_.shown.size(), 2);
  EXPECT_TRUE(answers_.shown[0].startsWith(
      QStringLiteral("D:Der Eintrag mit der Nummer \"01.01.0010\"\r\nist bereits in dieser "
                     "Ausschreibung vorhanden!")));
  answers_.shown.clear();
  // With Ignore given to the first duplicate, the second is refused without a question, so one
  // message remains instead of two.
  answers_.ignore = true;
  EXPECT_FALSE(Take({aushub_, fuellen_}));
  EXPECT_EQ(answers_.shown.size(), 1);

  const uint32_t nachtrag2 = AddEntry("P", "01", "01.02", "N01.02.040", "Nachtrag 2");
  // Each case offers two supplements. An answer "to all" settles both with one question; single
  // answers are asked for each entry.
  const struct {
    std::vector<Answer> answers;
    int asked;
    int taken;
  } cases[] = {
      {{Answer::No, Answer::No}, 2, 0},
      {{Answer::NoToAll}, 1, 0},
      {{Answer::YesToAll}, 1, 2},
      {{Answer::Yes, Answer::No}, 2, 1},
  };
  for (const auto& c : cases) {
    // Gives 20, 10, 12 and 21, a different number for each case.
    SCOPED_TRACE(c.asked * 10 + c.taken);
    // A new object for each case starts with an empty message list and without the Ignore set
    // above.
    Answers answers;
    answers.supplements = c.answers;
    const int before = int(tender_->ReadRows().rows.size());
    tender_->TakeOver({nachtrag_, nachtrag2}, answers);
    EXPECT_EQ(answers.shown.size(), c.asked);
    EXPECT_EQ(int(tender_->ReadRows().rows.size()) - before, c.taken);
    // Takes the supplements out again, found by their leading N. Left in, they would be duplicates
    // in the next case and change both counts.
    std::set<uint32_t> added;
    for (const awards::TenderRow& r : tender_->ReadRows().rows)
      if (r.position.startsWith(u'N')) added.insert(r.selbst);
    tender_->DeleteSelected(added);
    Rows();
  }
}

TEST_F(TenderChainTest, PositionsMoveOnlyWithinTheirLotAndTitle) {
  ASSERT_TRUE(Take({lot_, title1_, aushub_, fuellen_, title2_, wand_}));
  // The row numbers are read once and used throughout, since a move relinks a row and keeps its
  // number.
  const uint32_t title = RowAt(1), aushub = RowAt(2), fuellen = RowAt(3), wand = RowAt(5);
  // The first row is put in front of the second, which here swaps the two positions.
  EXPECT_FALSE(tender_->Move(fuellen, aushub).Shown());
  EXPECT_EQ(Rows().mid(2, 2), (QStringList{"P 01.01.0020|Verfüllen", "P 01.01.0010|Aushub"}));
  const QString refused = QStringLiteral("Verschieben nur innerhalb vom gleichen Los/Titel!");
  // Three separate reasons to refuse: another title, a title as the row to move, and a title as
  // the target, even the position's own.
  EXPECT_EQ(tender_->Move(wand, aushub).text, refused);
  EXPECT_EQ(tender_->Move(title, wand).text, refused);
  EXPECT_EQ(tender_->Move(aushub, title).text, refused);
  // Onto the row it already stands in front of: nothing changes.
  EXPECT_FALSE(tender_->Move(fuellen, aushub).Shown());
  // Puts Aushub back in front of Verfüllen, undoing the swap above; the next call drops a row on
  // itself and changes nothing.
  EXPECT_FALSE(tender_->Move(aushub, fuellen).Shown());
  EXPECT_FALSE(tender_->Move(aushub, aushub).Shown());
  EXPECT_EQ(Rows().mid(2, 2), (QStringList{"P 01.01.0010|Aushub", "P 01.01.0020|Verfüllen"}));
  // Six rows as before, so no move lost or doubled a row.
  EXPECT_EQ(Rows().size(), 6);
}

TEST_F(TenderChainTest, DeletingALotOrATitleTakesItsRunAndClearsTheMarks) {
  ASSERT_TRUE(Take({lot_, title1_, aushub_, fuellen_, title2_, wand_, text_}));
  // A title: itself and the following rows of its title.
  EXPECT_EQ(tender_->DeleteSelected({RowAt(1)}), 3);
  // The run ends at the next title, so the second title and its rows stay. The indexes used from
  // here on count in this shortened chain.
  EXPECT_EQ(Rows(), (QStringList{"L 01|Rohbau", "T 01.02|Mauerwerk", "P 01.02.0010|Wand",
                                 "X 01.02.0015|Hinweis"}));
  EXPECT_EQ(Mark(aushub_), 0);
  EXPECT_EQ(Mark(wand_), 1);
  // A single position.
  EXPECT_EQ(tender_->DeleteSelected({RowAt(2)}), 1);
  EXPECT_EQ(Mark(wand_), 0);
  // A lot: everything of its lot.
  EXPECT_EQ(tender_->DeleteSelected({RowAt(0)}), 3);
  // Wand was already deleted, so the lot's run was the lot, the second title and the text: three
  // rows.
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(Mark(lot_), 0);
  // Zero at both ends is how the head marks a tender without rows.
  EXPECT_EQ(awards::Integer(*heads_, "ErstePos"), 0);
  EXPECT_EQ(awards::Integer(*heads_, "LetztePos"), 0);
}

TEST_F(TenderChainTest, AnEntryInTwoTendersKeepsItsMarkUntilDeletedFromBoth) {
  ASSERT_TRUE(Take({aushub_}));
  // heads_ works on one tender at a time, so the head of A-1 is released before A-2 is made.
  awards::ReleaseHead(*heads_);
  NewTender(QStringLiteral("A-2"));
  ASSERT_TRUE(Take({aushub_}));
  EXPECT_EQ(tender_->DeleteSelected({RowAt(0)}), 1);
  // A-1 still has a row for the same entry, so deleting the one in A-2 must not clear the mark.
  EXPECT_EQ(Mark(aushub_), 1);
  awards::ReleaseHead(*heads_);
  OpenTender(QStringLiteral("A-1"));
  EXPECT_EQ(tender_->DeleteSelected({RowAt(0)}), 1);
  EXPECT_EQ(Mark(aushub_), 0);
  // The project's own mark goes only with the check after deletions.
  EXPECT_EQ(ProjectMark(), 1);
  // Through the view that holds the project's lock, as the window's.
  EXPECT_EQ(
      awards::RefreshTenderMarks(*project_, *chainLookup_, *positionLookup_, QStringLiteral("P-1"))
          .text,
      QString());
  EXPECT_EQ(ProjectMark(), 0);
}

TEST_F(TenderChainTest, RefreshTenderMarksClearsOnlyWhatNoTenderNeeds) {
  ASSERT_TRUE(Take({aushub_, wand_}));
  // Marks left behind by a tender deleted without its rows' care.
  for (uint32_t e : {fuellen_, title2_}) {
    // The record is loaded before it is changed, because Update writes back the record the view
    // stands on. The mark is set here without any tender row to justify it.
    chainLookup_->SetPosition(e);
    ASSERT_EQ(chainLookup_->GetDirect(), 0);
    chainLookup_->SetFieldValue("Ausgeschrieben", int64_t(1));
    ASSERT_EQ(chainLookup_->Update(), 0);
  }
  EXPECT_FALSE(awards::RefreshTenderMarks(*projectLookup_, *chainLookup_, *positionLookup_,
                                          QStringLiteral("P-1"))
                   .Shown());
  EXPECT_EQ(Mark(fuellen_), 0);
  EXPECT_EQ(Mark(title2_), 0);
  EXPECT_EQ(Mark(aushub_), 1);
  EXPECT_EQ(Mark(wand_), 1);
  // Two entries are still in a tender, which is enough to keep the project's own mark.
  EXPECT_EQ(ProjectMark(), 1);
}

TEST_F(TenderChainTest, ManualPositionsAreCheckedAndOnlyTheirOwnValuesRecomputeTheTotal) {
  ASSERT_TRUE(Take({lot_, title1_, aushub_, fuellen_}));
  awards::Notice notice;
  // Between a lot and a title: refused.
  EXPECT_EQ(tender_->InsertManual(RowAt(1), {QStringLiteral("9")}, &notice), 0u);
  EXPECT_EQ(notice.text, QStringLiteral("Einfügen von manuellen Positionen an\r\ndieser Stelle "
                                        "nicht erlaubt!"));
  const struct {
    const char* number;
    const char* error;
  } refused[] = {
      {"???", "Sie haben keine neue Positionsnummer vergeben!\r\nEinfügevorgang wird abgebrochen!"},
      {"  ", "Die Positionsnummer darf nicht leer sein!\r\nÄnderungen werden verworfen!"},
      {"01.01.0010", "Die Positionsnummer existiert bereits.\r\nÄnderungen werden verworfen!"},
      {"01.01.0020", "Die Positionsnummer existiert bereits.\r\nÄnderungen werden verworfen!"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.number);
    // Emptied before each call so that the text checked belongs to this case.
    notice = {};
    EXPECT_EQ(tender_->InsertManual(RowAt(3), {QString::fromLatin1(r.number)}, &notice), 0u);
    EXPECT_EQ(notice.text, QString::fromUtf8(r.error));
  }
  EXPECT_EQ(Rows().size(), 4);

  awards::ManualPosition own{QStringLiteral("01.01.0015"), QStringLiteral("Eigene")};
  own.menge = 2;
  own.ep = 7.5;
  // Returns the number of the new row, or 0 when refused. The row goes in front of the given one,
  // so Verfüllen moves from index 3 to 4.
  const uint32_t at = tender_->InsertManual(RowAt(3), own, &notice);
  ASSERT_NE(at, 0u) << notice.text.toStdString();
  EXPECT_EQ(Rows()[3], QStringLiteral("P 01.01.0015|Eigene"));
  positionLookup_->GetDirect(at);
  EXPECT_EQ(awards::Text(*positionLookup_, "LosNr"), QStringLiteral("01"));
  EXPECT_EQ(awards::Text(*positionLookup_, "Titelnr"), QStringLiteral("01.01"));
  // No project number: this is what sets an own position apart from one taken over.
  EXPECT_EQ(awards::Text(*positionLookup_, "KommNr"), QString());
  // Quantity times unit price: 2 × 7.5 = 15.
  EXPECT_DOUBLE_EQ(awards::Real(*positionLookup_, "Gesamt"), 15);
  // At the end of the tender.
  ASSERT_NE(tender_->InsertManual(0, {QStringLiteral("01.01.0090")}, &notice), 0u);
  // Row 0 as the place means the end of the tender. No text was given, so nothing follows the bar.
  EXPECT_EQ(Rows().last(), QStringLiteral("P 01.01.0090|"));

  const auto total = [&](uint32_t row) {
    positionLookup_->GetDirect(row);
    return awards::Real(*positionLookup_, "Gesamt");
  };
  const uint32_t aushub = RowAt(2), fuellen = RowAt(4);
  // The edits build on each other: 4 × 7.5 = 30, then with a decimal comma 4 × 2.5 = 10. The total
  // typed as 99 survives the text edit, as only quantity and price recalculate it. Rows from the
  // project accept texts but no quantity, the title accepts nothing, and "viel" is refused because
  // it is not a number.
  const struct {
    uint32_t row;
    Column column;
    const char* text;
    bool taken;
    double gesamt;
  } edits[] = {
      {at, Column::Menge, "4", true, 30},           {at, Column::EP, "2,5", true, 10},
      {at, Column::Gesamt, "99", true, 99},         {at, Column::Bez1, "Anders", true, 99},
      {aushub, Column::Bez2, "nur Text", true, 60},  // a project row keeps its total
      {fuellen, Column::Bez1, "Pauschal", true, 0}, {aushub, Column::Menge, "3", false, 60},
      {RowAt(1), Column::Bez1, "Titel", false, 0},  {at, Column::Menge, "viel", false, 99},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.text);
    EXPECT_EQ(tender_->EditCell(e.row, e.column, QString::fromUtf8(e.text)), e.taken);
    EXPECT_DOUBLE_EQ(total(e.row), e.gesamt);
  }
  // A number edit of the manual row: a new number is written split, an existing one refused.
  EXPECT_TRUE(tender_->EditCell(at, Column::PosNr, QStringLiteral("01.02.0005"), &notice));
  positionLookup_->GetDirect(at);
  EXPECT_EQ(awards::Text(*positionLookup_, "Titelnr"), QStringLiteral("01.02"));
  notice = {};
  // Entering the row's present number again counts as no change: false, but without a message.
  EXPECT_FALSE(tender_->EditCell(at, Column::PosNr, QStringLiteral("01.02.0005"), &notice));
  EXPECT_FALSE(notice.Shown());
  EXPECT_FALSE(tender_->EditCell(at, Column::PosNr, QStringLiteral("01.01.0010"), &notice));
  EXPECT_EQ(notice.text, QStringLiteral("Die Positionsnummer existiert bereits.\r\nÄnderungen "
                                        "werden verworfen!"));
  // Called only for the chain check, after all the edits.
  Rows();
}

TEST_F(TenderChainTest, AnOwnPositionAtTheEndFollowsOnlyAPositionOrPositionText) {
  EXPECT_FALSE(tender_->ManualInsertAllowed(0).Shown());  // an empty tender
  ASSERT_TRUE(Take({lot_, title1_}));
  // The last row is now a title, which an own position may not follow; once Aushub stands behind
  // it, the same call is allowed.
  EXPECT_EQ(tender_->ManualInsertAllowed(0).text,
            QStringLiteral("Einfügen von manuellen Positionen an\r\ndieser Stelle nicht erlaubt!"));
  ASSERT_TRUE(Take({aushub_}));
  EXPECT_FALSE(tender_->ManualInsertAllowed(0).Shown());
}

TEST_F(TenderChainTest, SplitPositionNumberMakesKeysOfLotTitleAndPosition) {
  // The part behind the last dot belongs to the position, the part before it is the title, and
  // only three parts give a lot. Keys containing a dot are filled with blanks on the right, those
  // without on the left: "2.10" gives the title "         2" and the position "2.10      ".
  const struct {
    const char* text;
    const char* lot;
    const char* title;
    const char* position;
  } cases[] = {
      {"01.02.0010", "01", "01.02     ", "01.02.0010"},
      {"2.10", "  ", "         2", "2.10      "},
      {"15", "  ", "          ", "        15"},
      {"A.B", "  ", "         A", "A.B       "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const awards::PositionKeys k = awards::SplitPositionNumber(QString::fromLatin1(c.text));
    EXPECT_EQ(k.lot, QString::fromLatin1(c.lot));
    EXPECT_EQ(k.title, QString::fromLatin1(c.title));
    EXPECT_EQ(k.position, QString::fromLatin1(c.position));
  }
}

TEST_F(TenderChainTest, AChainInACircleStopsEveryWalkAndChangesNothing) {
  ASSERT_TRUE(Take({lot_, title1_, aushub_, fuellen_}));
  // The last row leads back to the second.
  const uint32_t first = RowAt(0), second = RowAt(1), last = RowAt(3);
  positionLookup_->GetDirect(last);
  positionLookup_->Edit();
  // The rows now run second, third, fourth, second, so a walk that waits for a link of 0 would not
  // end.
  awards::SetInteger(*positionLookup_, "NAECHST", int32_t(second));
  positionLookup_->Post();
  EXPECT_FALSE(tender_->Check().ok);
  EXPECT_FALSE(tender_->ReadRows().ok);
  awards::Notice notice;
  EXPECT_EQ(tender_->DeleteSelected({first}, &notice), 0);
  EXPECT_EQ(notice.text, QString::fromUtf8(awards::kBrokenChain));
  EXPECT_FALSE(tender_->DeleteAll(&notice));
  // Neither deletion removed a part of the rows before noticing the circle; the mark of the lot is
  // unchanged as well.
  EXPECT_EQ(positions_->RecordCount(), 4);
  EXPECT_EQ(Mark(lot_), 1);

  // A project chain in a circle: the marks stay as they are.
  chainLookup_->SetPosition(wand_);
  ASSERT_EQ(chainLookup_->GetDirect(), 0);
  // Wand now leads back to the first title, which closes a circle in the project's chain instead
  // of the tender's.
  chainLookup_->SetFieldValue("NAECHST", int64_t(title1_));
  ASSERT_EQ(chainLookup_->Update(), 0);
  positionLookup_->GetDirect(last);
  positionLookup_->Edit();
  // Ends the tender's chain again, so that its four rows can be deleted and only the project's
  // circle remains.
  awards::SetInteger(*positionLookup_, "NAECHST", 0);
  positionLookup_->Post();
  ASSERT_EQ(tender_->DeleteSelected({first}), 4);
  EXPECT_EQ(
      awards::RefreshTenderMarks(*project_, *chainLookup_, *positionLookup_, QStringLiteral("P-1"))
          .text,
      QString::fromUtf8(awards::kBrokenChain));
  // No tender row needs the mark any more, but with the project chain not walked to its end it
  // stays set.
  EXPECT_EQ(ProjectMark(), 1);
}

}  // namespace
}  // namespace awards_test
