// The tender head: numbers drawn from the firm counter (and the counter that cannot continue),
// the checks of a new number, the head made from a project, the text file names, the recent list,
// and the opening under the locks of head and project with another workstation holding them.
#include <gtest/gtest.h>

#include "UserRegistry.h"
#include "awards/tests/core/AwardFixture.h"

namespace awards_test {
namespace {

using awards::Notice;

class TenderHeadTest : public AwardTest {
 protected:
  // The firm record is read by its key before the update, so the other fields are written back
  // unchanged.
  void SetCounter(const char* value) {
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue("AusSchreibNr", std::string(value));
    ASSERT_EQ(firm_->Update(), 0);
  }
  // Reads the record again, so the test compares what was stored and not what a draw left in the
  // buffer. Failures use EXPECT because ASSERT cannot be used in a function that returns a value.
  QString Counter() {
    firm_->SetFieldValue("FirNr", std::string("1"));
    EXPECT_EQ(firm_->GetEqual(), 0);
    return QString::fromStdString(firm_->FieldText("AusSchreibNr")).trimmed();
  }
};

// The digits at the end of the counter are raised by one and may grow in length: T099 becomes T100
// and T9 becomes T10. An empty counter starts at 1. A1B ends in a letter, so there is nothing to
// count up; no number is drawn and the counter stays as it was.
TEST_F(TenderHeadTest, NumbersAreDrawnFromTheFirmCounter) {
  const struct {
    const char* counter;
    const char* number;  // empty: none drawn
    const char* after;
  } cases[] = {
      {"T099", "T100", "T100"}, {"099", "100", "100"}, {"99", "100", "100"}, {"T9", "T10", "T10"},
      {"09", "10", "10"},       {"", "1", "1"},        {"A1B", "", "A1B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    SetCounter(c.counter);
    // A successful draw also writes the number back to the firm record, which is why number and
    // counter agree in those cases.
    const awards::TenderNumberDraw draw = awards::DrawTenderNumber(*firm_);
    EXPECT_EQ(draw.number, QString::fromLatin1(c.number));
    EXPECT_EQ(Counter(), QString::fromLatin1(c.after));
    if (*c.number) {
      EXPECT_FALSE(draw.notice.Shown());
    } else {
      // The field stays empty: no tender "0" can be made from it.
      EXPECT_EQ(draw.notice.kind, Notice::Kind::Information);
      EXPECT_TRUE(draw.notice.text.contains(QStringLiteral("kann nicht fortgesetzt werden")))
          << draw.notice.text.toStdString();
    }
  }
  // The firm record held elsewhere: nothing drawn, the counter unchanged.
  SetCounter("T5");
  auto other = Open(kTableFirm, "FIR_Table");
  other->SetFieldValue("FirNr", std::string("1"));
  // The lock is taken through a second table object and without waiting, so a conflict comes back
  // as a status at once instead of blocking the test.
  ASSERT_EQ(other->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  const awards::TenderNumberDraw busy = awards::DrawTenderNumber(*firm_);
  EXPECT_TRUE(busy.number.isEmpty());
  EXPECT_TRUE(busy.notice.text.startsWith(QStringLiteral("Firmenstammdaten werden bearbeitet!")));
  other->Unlock();
  EXPECT_EQ(Counter(), QStringLiteral("T5"));
}

TEST_F(TenderHeadTest, ANewHeadComesFromItsProjectWithACheckedNumber) {
  // Five leading digits are split off when a town follows them. "12345" alone stays in the town,
  // as does the whole of "D-12345 Musterstadt", and outer blanks are removed.
  const struct {
    const char* ort;
    const char* plz;
    const char* town;
  } places[] = {
      {"12345 Musterstadt", "12345", "Musterstadt"},
      {"  Musterstadt  ", "", "Musterstadt"},
      {"D-12345 Musterstadt", "", "D-12345 Musterstadt"},
      {"12345", "", "12345"},
      {"", "", ""},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(p.ort);
    const awards::PostcodeTown split = awards::SplitPostcodeTown(QString::fromUtf8(p.ort));
    EXPECT_EQ(split.postcode, QString::fromLatin1(p.plz));
    EXPECT_EQ(split.town, QString::fromUtf8(p.town));
  }

  // ShowExpImp starts at 1 so that its later value of 0 shows a change made by creating the head.
  AddProject(QStringLiteral("P-7"), {{"KONTO", std::string("10001")},
                                     {"ANREDE", std::string("Firma")},
                                     {"BEZEICHN", std::string("Bau GmbH")},
                                     {"STRASSE", std::string("Hauptstr. 1")},
                                     {"ORT", std::string("54321 Neustadt")},
                                     {"BETR2", std::string("Neubau Halle")},
                                     {"U_ZCHN", std::string("mk")},
                                     {"ShowExpImp", int64_t(1)}});
  ASSERT_EQ(projects::ReadProject(*project_, QStringLiteral("P-7")), 0);
  awards::TenderHeadData data = awards::HeadFromProject(*project_);
  EXPECT_EQ(data.project, QStringLiteral("P-7"));
  EXPECT_EQ(data.postcode, QStringLiteral("54321"));
  EXPECT_EQ(data.town, QStringLiteral("Neustadt"));
  EXPECT_EQ(data.names[1], QStringLiteral("Bau GmbH"));

  // The cases share one file and depend on their order: " A-1 " is refused because the case before
  // it created A-1. The message quotes the trimmed number, so trimming happens before the
  // duplicate check.
  const struct {
    const char* number;
    const char* error;  // empty: created
  } numbers[] = {
      {"", "Bitte eine Ausschreibungsnummer vergeben!"},
      {"A:1", "Die Ausschreibungsnummer enthält ungültige Zeichen!"},
      {"A-1", ""},
      {" A-1 ", "Die Ausschreibungsnummer \"A-1\" ist bereits vergeben!"},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(n.number);
    data.number = QString::fromLatin1(n.number);
    // Just the number changes between the rounds; the remaining head data is the project's. An
    // empty expected text means the notice is empty and the head was created.
    const Notice notice = awards::CreateTenderHead(*heads_, *headLookup_, data, 19,
                                                   QDate(2026, 3, 14), project_.get());
    EXPECT_EQ(notice.text, QString::fromUtf8(n.error));
  }
  // Four attempts leave one record, so a refused number must not leave a partly filled head
  // behind.
  EXPECT_EQ(heads_->RecordCount(), 1);
  headLookup_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-1")}));
  EXPECT_EQ(awards::Text(*headLookup_, "KommNr"), QStringLiteral("P-7"));
  EXPECT_EQ(awards::Text(*headLookup_, "Plz"), QStringLiteral("54321"));
  EXPECT_EQ(awards::Text(*headLookup_, "Betr2"), QStringLiteral("Neubau Halle"));
  EXPECT_EQ(awards::Text(*headLookup_, "UZeichen"), QStringLiteral("mk"));
  // A new head has no positions, and 0 marks the empty chain.
  EXPECT_EQ(awards::Integer(*headLookup_, "ErstePos"), 0);
  EXPECT_EQ(awards::Real(*headLookup_, "MwstProz"), 19);
  EXPECT_EQ(awards::DaysDate(headLookup_->FieldByName("Datum")->AsDateTime()), QDate(2026, 3, 14));

  ASSERT_EQ(projects::ReadProject(*projectLookup_, QStringLiteral("P-7")), 0);
  // Read through the second project view, so this is the stored value and not the buffer of
  // project_.
  EXPECT_EQ(projects::fields::Whole(*projectLookup_, "ShowExpImp"), 0);
  // A project with tendered positions and a tender of its own says so when chosen again.
  ASSERT_EQ(projects::ReadProject(*project_, QStringLiteral("P-7")), 0);
  // A tender for this project already exists, yet that alone raises no notice. It appears once the
  // project is also marked as tendered.
  EXPECT_FALSE(awards::ProjectAlreadyTendered(*project_, *headLookup_).Shown());
  project_->SetFieldValue("Ausgeschrieben", int64_t(1));
  ASSERT_EQ(project_->Update(), 0);
  EXPECT_TRUE(awards::ProjectAlreadyTendered(*project_, *headLookup_).Shown());
}

// The limit applies to the stored name, without the document directory: 124 letters plus ".rtf"
// make 128 and pass, 125 make 129 and are refused. Names are lowered in case, and a file outside
// the directory keeps its full path.
TEST_F(TenderHeadTest, TextFileNamesAreStoredRelativeAndAtMost128Characters) {
  const QString docs = Root() + QStringLiteral("DOCS/");
  const struct {
    QString name;
    QString stored;  // empty: refused
  } cases[] = {
      {docs + QStringLiteral("Vortexte/Anschreiben.RTF"),
       QStringLiteral("vortexte/anschreiben.rtf")},
      {docs + QString(124, u'a') + QStringLiteral(".rtf"),
       QString(124, u'a') + QStringLiteral(".rtf")},
      {docs + QString(125, u'a') + QStringLiteral(".rtf"), QString()},
      {QStringLiteral("/anderswo/Text.txt"), QStringLiteral("/anderswo/text.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // A refused name comes back empty together with the notice, so a caller can tell it from a
    // stored one by either.
    const awards::TextFileName name = awards::StoredTextFileName(c.name, docs);
    EXPECT_EQ(name.stored, c.stored);
    EXPECT_EQ(name.notice.text,
              c.stored.isEmpty() ? QStringLiteral("Der Dateiname ist zu lang.") : QString());
  }
  // Just the last part of the path is shown, and an empty name gets a placeholder.
  EXPECT_EQ(awards::ShownTextFileName(QStringLiteral("vortexte/anschreiben.rtf")),
            QStringLiteral("anschreiben.rtf"));
  EXPECT_EQ(awards::ShownTextFileName(QString()), QStringLiteral("(nicht verwendet)"));
  EXPECT_EQ(awards::TextFilePath(QStringLiteral("vortexte/a.rtf"), Root(), docs),
            docs + QStringLiteral("vortexte/a.rtf"));

  // Into the head: kept in its buffer, stored with the interim save; a refused name changes
  // nothing.
  AddProject(QStringLiteral("P-7"));
  NewTender(QStringLiteral("A-1"));
  // The closing text belongs to the field Austext and the opening text to Eintext. The refused
  // opening name below must leave Eintext empty.
  EXPECT_EQ(awards::SetHeadTextFile(*heads_, awards::TextKind::Closing,
                                    docs + QStringLiteral("Schluss.RTF"), docs)
                .stored,
            QStringLiteral("schluss.rtf"));
  EXPECT_TRUE(
      awards::SetHeadTextFile(*heads_, awards::TextKind::Opening, docs + QString(129, u'x'), docs)
          .notice.Shown());
  // Until this save the name exists just in the buffer of heads_; afterwards the lookup view can
  // read it.
  EXPECT_FALSE(awards::SaveHeadInterim(*heads_, QStringLiteral("A-1")).Shown());
  headLookup_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-1")}));
  EXPECT_EQ(awards::Text(*headLookup_, "Austext"), QStringLiteral("schluss.rtf"));
  EXPECT_EQ(awards::Text(*headLookup_, "Eintext"), QString());
  // A head gone meanwhile: the interim save says so.
  tender_.reset();
  // The head is released before the other view deletes it, so that no lock of this test stands in
  // the way. The save that follows then finds no record for A-1.
  awards::ReleaseHead(*heads_);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-1")}));
  headLookup_->Delete();
  EXPECT_TRUE(awards::SaveHeadInterim(*heads_, QStringLiteral("A-1"))
                  .text.startsWith(QStringLiteral("Beim Zwischenspeichern der Ausschreibung")));
}

// Five tenders are recorded and the oldest, A-1, drops out. Recording A-3 again succeeds but does
// not move it to the front, so the list is ordered by first entry and not by last use.
TEST_F(TenderHeadTest, TheRecentListHoldsFourNewestFirstAndReopeningKeepsItsOrder) {
  // Loads the stored list anew on each call, so the checks see what was saved.
  const auto numbers = [] {
    QStringList out;
    for (const awards::RecentTender& r : awards::LoadRecentTenders())
      out << r.number + u'/' + r.project;
    return out;
  };
  for (const char* n : {"A-1", "A-2", "A-3", "A-4", "A-5"})
    ASSERT_TRUE(awards::RecordRecentTender(QString::fromLatin1(n), QStringLiteral("P-7")));
  const QStringList four = {"A-5/P-7", "A-4/P-7", "A-3/P-7", "A-2/P-7"};
  EXPECT_EQ(numbers(), four);
  ASSERT_TRUE(awards::RecordRecentTender(QStringLiteral("A-3"), QStringLiteral("P-7")));
  EXPECT_EQ(numbers(), four);
  // Stored as the justified number and project.
  EXPECT_EQ(UserRegistry(QStringLiteral("WRDOC\\Documents")).ReadString(QStringLiteral("V1")),
            QStringLiteral("A-5             P-7       "));
}

TEST_F(TenderHeadTest, OpeningIsRefusedWhileAnotherWorkstationHoldsTheHead) {
  AddProject(QStringLiteral("P-7"));
  NewTender(QStringLiteral("A-1"));
  // NewTender leaves the head locked by this test. It has to be released first, or the hold for
  // the other workstation could not be granted.
  awards::ReleaseHead(*heads_);
  headLookup_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(headLookup_->FindKey({std::string("A-1")}));
  const uint32_t head = awards::CurrentRecordPosition(*headLookup_);

  ASSERT_EQ(Hold(heads_->FileName(), head), 0);
  // The refusal is an outcome of its own, apart from NotFound, and its text tells the user that
  // the window has gone over to creating a new tender.
  const awards::HeadOpening held = awards::LockTenderHead(*heads_, QStringLiteral("A-1"));
  EXPECT_EQ(held.outcome, awards::HeadOpening::Outcome::HeldElsewhere);
  EXPECT_EQ(held.notice.text,
            QStringLiteral("Die Ausschreibung \"A-1\" ist bereits in Bearbeitung.\r\nÖffnen nicht "
                           "möglich! Sie befinden sich\r\njetzt im Modus \"Neue Ausschreibung "
                           "erstellen\"."));
  Release();
  // The same call succeeds as soon as the other hold is gone, so the refused attempt left nothing
  // behind that blocks the head.
  EXPECT_TRUE(awards::LockTenderHead(*heads_, QStringLiteral("A-1")).Opened());
  // Uses the second view because heads_ now holds A-1.
  EXPECT_EQ(awards::LockTenderHead(*headLookup_, QStringLiteral("A-9")).outcome,
            awards::HeadOpening::Outcome::NotFound);
}

}  // namespace
}  // namespace awards_test
