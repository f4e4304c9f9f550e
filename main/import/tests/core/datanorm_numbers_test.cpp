// Datanorm article number changes on real catalogue files: a material with its stock rows, the
// price rows of every supplier, its long texts and its reference rows; the refusals; a record
// another workstation holds; a change inside a running batch; a service with its texts, its
// parts list and the reference rows placing parts in it.
#include <gtest/gtest.h>

#include "ControllKeys.h"
#include "DatanormChangeFiles.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormNumbers.h"

namespace dnorm {
namespace {

using datanorm_test::Fields;
using datanorm_test::LockHolder;

// Both parts are padded to fixed widths, so the number starts at the same column whatever the
// store: "L1" and "4711" give a 25-character key with "4711" from the eleventh character on. Keys
// built without the padding would not equal the stored ones.
QString Place(const QString& store, const QString& number) {
  return TControllKeys::LeftJustify(store, 10) + TControllKeys::LeftJustify(number, 15);
}

// The row number is set right in its 5 characters, so places of one service sort by number, 2
// before 10. The key therefore ends in a digit, which is why the expected lists below use it
// without trimming, unlike Place.
QString PartPlace(const QString& service, int naechst) {
  return TControllKeys::LeftJustify(service, 15) +
         TControllKeys::RightJustify(QString::number(naechst), 5);
}

class DatanormNumbersTest : public datanorm_test::DatanormChangeFiles {
 protected:
  // The base fixture goes first: the file objects written to below belong to it and are not
  // created here.
  void SetUp() override {
    DatanormChangeFiles::SetUp();
    Material("4711", "Kabel");
    Material("0816", "Rohr");
    for (const char* store : {"L1", "L2"})
      Put(*lag_, {{"LAGERNR", store}, {"L_KONTO", "4711"}, {"LAGERKEY", Place(store, "4711")}});
    // Suppliers sorting before and after the chosen one.
    for (const char* supplier : {"50000", "70001", "90000"})
      Put(*lip_, {{"P_Konto", "4711"}, {"LifNr", supplier}, {"Bestell", "B4711"}});
    for (int n = 1; n <= 3; ++n)
      Put(*ltx_, {{"kennung", "M"},
                  {"Pos_konto", "4711"},
                  {"Naechst", QString::number(n)},
                  {"Line1", QStringLiteral("Zeile %1").arg(n)}});
    // Two rows name 4711, in different services, and one names 0816 in S1. A material change has
    // to pick its rows by KeyAlt, a service change by the service part of KeyLei, and each choice
    // leaves a row that must not move.
    Put(*ref_, {{"KeyAlt", "4711"}, {"KeyLei", PartPlace("S1", 1)}});
    Put(*ref_, {{"KeyAlt", "4711"}, {"KeyLei", PartPlace("S2", 3)}});
    Put(*ref_, {{"KeyAlt", "0816"}, {"KeyLei", PartPlace("S1", 2)}});
  }

  void Material(const char* number, const char* name) {
    Put(*mat_, {{"M_Konto", number}, {"Bezeichn", name}, {"LiefNr", "70001"}});
  }

  // The struct is filled by position, so this order has to follow its declaration. The pointers
  // are borrowed; the fixture keeps the files for the whole test.
  TNumberChangeFiles Files() {
    return {mat_.get(), lookup_.get(), lag_.get(), lip_.get(), ltx_.get(),
            lxn_.get(), ref_.get(),    lei_.get(), lma_.get()};
  }

  // The last value switches the reference rows on; a test that wants them left alone clears
  // ReferenzAktiv afterwards.
  static TNumberChange Change(const char* from, const char* to, const char* marker = "") {
    return {from, to, marker, true};
  }

  // Not part of SetUp, so a test that needs the service calls this before it takes a snapshot. The
  // text rows share their file with those of material 4711 and differ by kennung; the parts list
  // has 4711 at place 1 and 0816 at place 2, matching the reference rows of S1.
  void Service() {
    Put(*lei_, {{"L_Konto", "S1"}, {"Bezeichn", "Montage"}});
    for (int n = 1; n <= 2; ++n) {
      Put(*ltx_, {{"kennung", "S"}, {"Pos_konto", "S1"}, {"Naechst", QString::number(n)}});
      Put(*lma_, {{"Kennung", "S"},
                  {"Pos_konto", "S1"},
                  {"Naechst", QString::number(n)},
                  {"ST_Art", "M"},
                  {"Konto", n == 1 ? "4711" : "0816"}});
    }
  }
};

TEST_F(DatanormNumbersTest, AMaterialMovesWithItsStockPricesTextsAndReferences) {
  const TNumberChangeResult r = ChangeMaterialNumber(Files(), Change("4711", "0815"));
  ASSERT_TRUE(r.Ok()) << r.notice.toStdString();
  EXPECT_TRUE(r.notice.isEmpty());
  // Counts the two rows with KeyAlt 4711; the one of 0816 is not among them.
  EXPECT_EQ(r.referenceEntries, 2);
  EXPECT_EQ(Rows(*lookup_, {"M_Konto", "Bezeichn"}), QStringList({"0815|Kabel", "0816|Rohr"}));
  EXPECT_EQ(Rows(*lag_, {"L_KONTO", "LAGERKEY"}, 2),
            QStringList({"0815|" + Place("L1", "0815").trimmed(),
                         "0815|" + Place("L2", "0815").trimmed()}));
  // Every supplier's row, also the one sorting before the chosen supplier.
  EXPECT_EQ(Rows(*lip_, {"P_Konto", "LifNr"}),
            QStringList({"0815|50000", "0815|70001", "0815|90000"}));
  EXPECT_EQ(Rows(*ltx_, {"Pos_konto", "Naechst", "Line1"}),
            QStringList({"0815|1|Zeile 1", "0815|2|Zeile 2", "0815|3|Zeile 3"}));
  // The old number stays in KeyAlt and the new one is entered in KeyNeu. The rows are expected in
  // order of place, so the untouched row of 0816 stands between the two changed ones.
  EXPECT_EQ(Rows(*ref_, {"KeyAlt", "KeyNeu", "KeyLei"}, 2),
            QStringList({"4711|0815|" + PartPlace("S1", 1), "0816||" + PartPlace("S1", 2),
                         "4711|0815|" + PartPlace("S2", 3)}));
}

TEST_F(DatanormNumbersTest, WithoutTheReferenceFileTheReferenceRowsStay) {
  TNumberChange change = Change("4711", "0815");
  change.ReferenzAktiv = false;
  const TNumberChangeResult r = ChangeMaterialNumber(Files(), change);
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.referenceEntries, 0);
  EXPECT_EQ(Rows(*ref_, {"KeyNeu"}), QStringList({"", "", ""}));
}

// The old number is passed complete, as stored, while the marker is put only before the new one:
// "T" and "456" become "T456". The result reports the number as stored.
TEST_F(DatanormNumbersTest, TheSuppliersMarkerPrefixesTheNewNumber) {
  Material("T123", "Schalter");
  const TNumberChangeResult r = ChangeMaterialNumber(Files(), Change("T123", "456", "T"));
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.newNumber, QStringLiteral("T456"));
  EXPECT_EQ(Rows(*lookup_, {"M_Konto"}), QStringList({"0816", "4711", "T456"}));
}

TEST_F(DatanormNumbersTest, RefusedChangesLeaveEveryFile) {
  // Makes the second case collide: its "456" is free as written, but with the marker "T" it
  // becomes this number.
  Material("T456", "Dose");
  const struct {
    const char *from, *to, *marker;
    TNumberChangeResult::Outcome outcome;
    const char* notice;
  } cases[] = {
      {"4711", "0816", "", TNumberChangeResult::NumberExists,
       "Artikelnummeränderung nicht möglich: \"4711\" kann nicht in \"0816\" geändert werden."},
      // The line names the new number as the file gives it, without the marker.
      {"4711", "456", "T", TNumberChangeResult::NumberExists,
       "Artikelnummeränderung nicht möglich: \"4711\" kann nicht in \"456\" geändert werden."},
      {"9999", "0815", "", TNumberChangeResult::NotFound, ""},
      {"4711", "1234567890123456", "", TNumberChangeResult::NumberInvalid,
       "Artikelnummeränderung nicht möglich: \"4711\" kann nicht in \"1234567890123456\" "
       "geändert werden. Die Artikelnummer hat höchstens 15 Zeichen!"},
  };
  // Taken once for all cases, so a refusal that wrote anything would also show in the cases after
  // it.
  const auto before = Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.to);
    const TNumberChangeResult r = ChangeMaterialNumber(Files(), Change(c.from, c.to, c.marker));
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.notice, QString::fromUtf8(c.notice));
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(DatanormNumbersTest, AStockRowHeldElsewhereRenumbersNothingAndNamesTheStatus) {
  // The held row is one of two stock rows of 4711. Whatever the change rewrites before it meets
  // the lock has to be taken back, which the snapshot at the end checks across the files.
  LockHolder holder(*lag_, Place("L2", "4711"), "LAGERKEY", 2);
  // Without the lock the change would go through and the expectations below would say nothing
  // about a held record.
  ASSERT_EQ(holder.status, 0);
  const auto before = Snapshot();
  const TNumberChangeResult r = ChangeMaterialNumber(Files(), Change("4711", "0815"));
  EXPECT_EQ(r.outcome, TNumberChangeResult::Failed);
  EXPECT_EQ(r.file, QStringLiteral("LAG"));
  EXPECT_EQ(r.status, btrieve::status::kRecordLocked);
  EXPECT_EQ(r.notice, QStringLiteral("Artikelnummeränderung \"4711\" in \"0815\": Fehler in der "
                                     "Datei LAG, Status 84, nichts geändert."));
  EXPECT_EQ(Snapshot(), before);
}

// A change settles what the batch had pending before it starts, whether it then succeeds or fails.
// So only writes after the last change are still open when the batch is aborted.
TEST_F(DatanormNumbersTest, AChangeInsideARunningBatchStandsOrFallsAlone) {
  TVAccessTransaction batch;
  ASSERT_EQ(batch.Begin(), 0);
  Material("X1", "vor der Änderung");
  ASSERT_TRUE(ChangeMaterialNumber(Files(), Change("4711", "0815")).Ok());
  {
    // The row is locked under 0815 because the first change has already moved it there; a lock on
    // the place of 4711 would find no row.
    LockHolder holder(*lag_, Place("L1", "0815"), "LAGERKEY", 2);
    ASSERT_EQ(holder.status, 0);
    Material("X2", "vor der gescheiterten Änderung");
    EXPECT_EQ(ChangeMaterialNumber(Files(), Change("0815", "0817")).outcome,
              TNumberChangeResult::Failed);
  }
  Material("X3", "nach den Änderungen");
  // The batch undone: what was stored before each change stays, with the first change.
  batch.Abort();
  // X3 is the only material missing, being stored after the last change. X2 survives although the
  // change following it failed, and 0817 appears nowhere.
  EXPECT_EQ(Rows(*lookup_, {"M_Konto"}), QStringList({"0815", "0816", "X1", "X2"}));
  EXPECT_EQ(Rows(*lip_, {"P_Konto"}), QStringList({"0815", "0815", "0815"}));
}

TEST_F(DatanormNumbersTest, AServiceMovesWithItsTextsPartsListAndPlaces) {
  Service();
  // "S10" begins with "S1", so comparing only the leading characters would carry this row along.
  // The padding to 15 characters tells the two services apart.
  Put(*ref_, {{"KeyAlt", "0816"}, {"KeyLei", PartPlace("S10", 1)}});
  const TNumberChangeResult r = ChangeServiceNumber(Files(), Change("S1", "S9"));
  ASSERT_TRUE(r.Ok()) << r.notice.toStdString();
  EXPECT_EQ(Rows(*lei_, {"L_Konto", "Bezeichn"}), QStringList({"S9|Montage"}));
  // The three material texts in the same file keep their number; only rows with kennung "S" move.
  EXPECT_EQ(Rows(*ltx_, {"kennung", "Pos_konto", "Naechst"}),
            QStringList({"M|4711|1", "M|4711|2", "M|4711|3", "S|S9|1", "S|S9|2"}));
  EXPECT_EQ(Rows(*lma_, {"Pos_konto", "Naechst", "Konto"}),
            QStringList({"S9|1|4711", "S9|2|0816"}));
  // The places in the renumbered list follow it; a service whose number begins alike keeps its.
  EXPECT_EQ(Rows(*ref_, {"KeyLei"}, 2), QStringList({PartPlace("S10", 1), PartPlace("S2", 3),
                                                     PartPlace("S9", 1), PartPlace("S9", 2)}));
}

TEST_F(DatanormNumbersTest, AServiceChangeRefusedOrFailedLeavesEveryFile) {
  Service();
  // Occupies the target number of the first attempt, and is stored before the snapshot so that it
  // counts as part of the initial state.
  Put(*lei_, {{"L_Konto", "S5"}});
  const auto before = Snapshot();
  TNumberChangeResult r = ChangeServiceNumber(Files(), Change("S1", "S5"));
  EXPECT_EQ(r.outcome, TNumberChangeResult::NumberExists);
  EXPECT_EQ(r.notice, QStringLiteral("Artikelnummeränderung nicht möglich: \"S1\" kann nicht in "
                                     "\"S5\" geändert werden."));
  EXPECT_EQ(ChangeServiceNumber(Files(), Change("S7", "S8")).outcome,
            TNumberChangeResult::NotFound);
  {
    // Here the lock is on the service record itself, so the notice names LEI, not one of the
    // dependent files.
    LockHolder holder(*lei_, "S1", "L_Konto", 0);
    ASSERT_EQ(holder.status, 0);
    r = ChangeServiceNumber(Files(), Change("S1", "S9"));
    EXPECT_EQ(r.outcome, TNumberChangeResult::Failed);
    EXPECT_EQ(r.file, QStringLiteral("LEI"));
    EXPECT_EQ(r.status, btrieve::status::kRecordLocked);
  }
  // Compared after the lock is released, and once for all three attempts: the taken number, the
  // unknown service and the held record.
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace dnorm
