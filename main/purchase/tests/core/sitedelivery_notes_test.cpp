// Site delivery note heads on data files made from the schema: the number drawn from LiefNr, the
// checks of a new number against the projects and the other notes, a note held elsewhere, the
// deletion of a note with its positions, and the recently used list.
#include <gtest/gtest.h>

#include "SiteDeliveryFiles.h"
#include "btrieve_api.h"

namespace purchase_test {
namespace {

namespace st = btrieve::status;
using purchase::TNoteNumberCheck;

// Runs the handling of note heads against real data files: drawing a number, checking it, opening,
// reading and deleting a note. Locks come from a Holder on the same file, and engine failures from
// an EngineTap that answers chosen operations with a status of its own. Both work only while they
// are in scope, so several tests end that scope before they look at what is left in the files. The
// recently used list is plain string handling and is tested without files.
class SiteDeliveryNotesTest : public SiteDeliveryFiles {};

// Only the digits at the end are counted. "0099" keeps its width and gives "0100", "99" grows to
// "100", and the prefix of "LS0099" stays. "LS99A" ends in a letter: the status is 0 all the same,
// no number comes out and the stored counter is unchanged.
TEST_F(SiteDeliveryNotesTest, TheCounterStepsItsDigitsAndALetterDrawsNothing) {
  const struct {
    const char* counter;
    const char* number;  // "" when nothing is drawn
    const char* stored;
  } cases[] = {
      {"", "1", "1"},         {"0099", "0100", "0100"},
      {"99", "100", "100"},   {"LS0099", "LS0100", "LS0100"},
      {"LS99A", "", "LS99A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    SetLiefNr(c.counter);
    const purchase::TNoteNumberDraw draw = purchase::DrawDeliveryNoteNumber(*firm_);
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(draw.number, QString::fromLatin1(c.number));
    EXPECT_EQ(LiefNr(), QString::fromLatin1(c.stored));
    // The first character is the terminating zero exactly when the expected number is empty.
    EXPECT_EQ(draw.notCountable, *c.number == 0);
    // Only a draw that handed out nothing has something to say.
    EXPECT_EQ(purchase::NoteNumberDrawMessage(draw).isEmpty(), *c.number != 0);
  }
}

TEST_F(SiteDeliveryNotesTest, AHeldFirmRecordDrawsNoNumber) {
  SetLiefNr("41");
  {
    Holder holder(File("WR_FIR_1.DAT"), "lockfirst");
    // Makes sure that the lock is really held; otherwise the draw below would succeed and the
    // failure would point to the wrong place.
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    const purchase::TNoteNumberDraw draw = purchase::DrawDeliveryNoteNumber(*firm_);
    EXPECT_EQ(draw.status, st::kRecordLocked);
    EXPECT_EQ(draw.number, QString());
    EXPECT_TRUE(purchase::NoteNumberDrawMessage(draw).startsWith(
        QStringLiteral("Firmenstammdaten werden bearbeitet!")));
  }
  // The refused draw left the counter at 41, so the next one gives 42 and no number is lost.
  EXPECT_EQ(LiefNr(), QStringLiteral("41"));
  EXPECT_EQ(purchase::DrawDeliveryNoteNumber(*firm_).number, QStringLiteral("42"));
}

// A number can be taken in two places: in a project record, as L100 is by P-1, or in a note head,
// as L200 is by P-3. The result tells the two apart and names the owner.
TEST_F(SiteDeliveryNotesTest, ANumberInUseIsRefusedNamingItsProject) {
  AddProject("P-1", "L100");
  AddProject("P-2");
  AddNote(QStringLiteral("P-3"), QStringLiteral("L200"));
  using R = TNoteNumberCheck::Result;
  const struct {
    const char* number;
    R result;
    const char* project;
  } cases[] = {
      {"L100", R::UsedByProject, "P-1"},
      {"L200", R::UsedByNote, "P-3"},
      {"L300", R::Free, ""},
      {"L10", R::Free, ""},  // whole numbers compare, not their beginnings
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const QString number = QString::fromLatin1(c.number);
    const TNoteNumberCheck check = purchase::CheckNoteNumber(*projects_, *lbh_, number);
    EXPECT_EQ(check.result, c.result);
    EXPECT_EQ(check.project, QString::fromLatin1(c.project));
    if (c.result != R::Free) {
      // P-2 is handed in as the project, but the text has to name the owner found by the check.
      EXPECT_EQ(purchase::NoteNumberCheckMessage(check, number, QStringLiteral("P-2")),
                QStringLiteral("Die Lieferscheinnr. \"%1\" wird bereits\r\nfür das Projekt "
                               "\"%2\" verwendet.")
                    .arg(number, QString::fromLatin1(c.project)));
    }
  }
}

TEST_F(SiteDeliveryNotesTest, AFailedUniquenessReadStopsWithItsStatus) {
  AddProject("P-2");
  // A status returned here takes the place of the engine's answer; nullopt lets the operation
  // through. Only the first four characters of the key are compared, so whatever follows the
  // number in the key does not matter.
  controll_test::EngineTap tap([](uint16_t op, const char* key) -> std::optional<int16_t> {
    if (op == btrieve::op::kGetEqual && std::string_view(key).substr(0, 4) == "L500")
      return st::kIoError;
    return std::nullopt;
  });
  const TNoteNumberCheck check =
      purchase::CheckNoteNumber(*projects_, *lbh_, QStringLiteral("L500"));
  // A read error must not pass for "not found", or a number that could not be checked would count
  // as free.
  EXPECT_EQ(check.result, TNoteNumberCheck::Result::ReadFailed);
  EXPECT_EQ(check.status, st::kIoError);
  EXPECT_TRUE(purchase::NoteNumberCheckMessage(check, QStringLiteral("L500"), {})
                  .contains(QStringLiteral("Status 2")));
}

TEST_F(SiteDeliveryNotesTest, ANoteHeldElsewhereCannotBeOpened) {
  AddNote(QStringLiteral("P-1"), QStringLiteral("L7"));
  Holder holder(File("WR_LBH_1.DAT"), "lockfirst");
  ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
  // With the no-wait lock bias the read asks for a lock and comes back at once with the lock
  // status instead of waiting for the holder.
  EXPECT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("L7"),
                               btrieve::op::kBiasSingleNoWait),
            st::kRecordLocked);
  EXPECT_EQ(purchase::NoteInUseMessage(QStringLiteral("L7"), QStringLiteral("P-1")),
            QStringLiteral("Der Baustellenlieferschein \"L7\" für Projekt \"P-1\" \r\nist bereits "
                           "in Bearbeitung. Öffnen nicht möglich!\r\nWählen Sie einen anderen "
                           "Lieferschein\"."));
  // A plain read, as the number check makes, still finds the held number.
  EXPECT_EQ(purchase::CheckNoteNumber(*projects_, *lbh_, QStringLiteral("L7")).result,
            TNoteNumberCheck::Result::UsedByNote);
}

// Both notes are read through the same view, one after the other. A has a salutation and a third
// subject line, B has neither, so a value left over from A would show up in B.
TEST_F(SiteDeliveryNotesTest, NoteBAfterAShowsNoneOfAsValues) {
  purchase::TDeliveryNoteHead a;
  a.Kommnr = QStringLiteral("P-1");
  a.Lieferscheinnr = QStringLiteral("A");
  a.Anrede = QStringLiteral("Herrn");
  a.Betr[2] = QStringLiteral("Bad oben");
  lbh_->Clear();
  purchase::WriteHead(a, *lbh_);
  ASSERT_EQ(lbh_->Insert(), 0);
  AddNote(QStringLiteral("P-1"), QStringLiteral("B"));
  ASSERT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("A")), 0);
  EXPECT_EQ(purchase::ReadHead(*lbh_).Betr[2], QStringLiteral("Bad oben"));
  ASSERT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("B")), 0);
  const purchase::TDeliveryNoteHead b = purchase::ReadHead(*lbh_);
  EXPECT_EQ(b.Anrede, QString());
  EXPECT_EQ(b.Betr[2], QString());
  EXPECT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("C")),
            st::kKeyNotFound);
}

TEST_F(SiteDeliveryNotesTest, DeletingANoteTakesOnlyItsOwnPositionsWithTheHead) {
  AddNote(QStringLiteral("P-1"), QStringLiteral("L1"));
  AddNote(QStringLiteral("P-1"), QStringLiteral("L10"));
  AddNote(QStringLiteral("P-10"), QStringLiteral("L1"));
  // Two notes in two projects with three positions each make 12 rows. L1 is the beginning of L10
  // and P-1 that of P-10, so a comparison of beginnings only would delete too much.
  for (const char* note : {"L1", "L10"}) {
    for (const char* project : {"P-1", "P-10"}) {
      for (double key : {10000.0, 10001.0, 10002.0}) {
        purchase::TDeliveryPosition row;
        row.Auftragsnr = QString::fromLatin1(project);
        row.Lieferscheinnr = QString::fromLatin1(note);
        row.PosRecNo = key;
        ASSERT_EQ(purchase::InsertPosition(*lbp_, row), 0);
      }
    }
  }
  ASSERT_EQ(purchase::DeleteDeliveryNote(*lbh_, *lbp_, QStringLiteral("P-1"), QStringLiteral("L1")),
            0);
  // 12 - 3 positions and 3 - 1 heads are left.
  EXPECT_EQ(Count(*lbp_), 9);
  EXPECT_EQ(Count(*lbh_), 2);
  EXPECT_TRUE(purchase::NotePositions(*lbp_, QStringLiteral("P-1"), QStringLiteral("L1")).empty());
  EXPECT_EQ(purchase::NotePositions(*lbp_, QStringLiteral("P-10"), QStringLiteral("L1")).size(),
            3u);
  EXPECT_EQ(purchase::NotePositions(*lbp_, QStringLiteral("P-1"), QStringLiteral("L10")).size(),
            3u);
}

// The deletion is all or nothing: when a step fails, what was already deleted has to be there
// again.
TEST_F(SiteDeliveryNotesTest, AFailedDeleteLeavesTheWholeNote) {
  AddNote(QStringLiteral("P-1"), QStringLiteral("L1"));
  for (double key : {10000.0, 10001.0}) {
    purchase::TDeliveryPosition row;
    row.Auftragsnr = QStringLiteral("P-1");
    row.Lieferscheinnr = QStringLiteral("L1");
    row.PosRecNo = key;
    ASSERT_EQ(purchase::InsertPosition(*lbp_, row), 0);
  }
  int deletes = 0;
  {
    controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
      // The counter moves only on delete operations, because the operation is tested first. The
      // first delete goes through and the second fails, so there is something to take back.
      if (op == btrieve::op::kDelete && ++deletes == 2) return st::kIoError;
      return std::nullopt;
    });
    EXPECT_EQ(
        purchase::DeleteDeliveryNote(*lbh_, *lbp_, QStringLiteral("P-1"), QStringLiteral("L1")),
        st::kIoError);
  }
  // Read after the tap has gone: both positions and the head are still there.
  EXPECT_EQ(purchase::NotePositions(*lbp_, QStringLiteral("P-1"), QStringLiteral("L1")).size(), 2u);
  EXPECT_EQ(purchase::FindNote(*lbh_, QStringLiteral("P-1"), QStringLiteral("L1")), 0);
}

TEST(SiteDeliveryRecentTest, TheListKeepsFourAndShowsEachOnce) {
  QStringList values;
  // A new entry goes to the front and the fifth drops off the end. The second L1 does not remove
  // the first: after L3 the list is L3 L1 L2 L1.
  for (const char* note : {"L1", "L2", "L1", "L3", "L4", "L5"})
    values = purchase::RememberRecent(values, QStringLiteral("P-1"), QString::fromLatin1(note));
  ASSERT_EQ(values.size(), 4);
  EXPECT_EQ(values[0], purchase::RecentEntry(QStringLiteral("P-1"), QStringLiteral("L5")));
  // An entry has a fixed width of 30 characters, whatever the length of project and note.
  EXPECT_EQ(values[0].size(), 30);
  // L5 L4 L3 L1: four different ones.
  EXPECT_EQ(purchase::RecentItems(values).size(), 4);
  // L4 is now stored twice. RecentItems shows it once, at its first place, so three of the four
  // entries remain.
  values = purchase::RememberRecent(values, QStringLiteral("P-1"), QStringLiteral("L4"));
  const QStringList items = purchase::RecentItems(values);  // L4 L5 L4 L3
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(purchase::SplitRecentEntry(items[1]),
            std::make_pair(QStringLiteral("P-1"), QStringLiteral("L5")));
  // A blank note number is not remembered and leaves the list as it was.
  EXPECT_EQ(purchase::RememberRecent(values, QStringLiteral("P-1"), QStringLiteral("  ")), values);
  // An empty value ends the list.
  EXPECT_EQ(purchase::RecentItems({values[0], QString(), values[1]}).size(), 1);
}

}  // namespace
}  // namespace purchase_test
