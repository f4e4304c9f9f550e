// The reorganisation on real data files: the per-table rules as cases, the journal and cost
// bookings in their old layouts, a refused insert and a failed read that keep the data file, the
// cancel, the heads with their positions as one set, the leftover check, and the record check.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/RecordCheck.h"
#include "maintenance/core/Reorg.h"
#include "maintenance/core/ReorgCopy.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;
namespace st = btrieve::status;

// Tests name entries by caption, so the list may be reordered without touching them. An unknown
// caption is recorded as a failure and gives -1.
int Entry(const QString& caption) {
  for (size_t i = 0; i < ReorgEntries().size(); ++i)
    if (ReorgEntries()[i].caption == caption) return int(i);
  ADD_FAILURE() << caption.toStdString();
  return -1;
}

class ReorgTest : public controll_test::DataFilesTest {
 protected:
  // A view of `ddf` on table n's data file (created when missing).
  std::unique_ptr<TVAccess> Opened(TableId n, const std::string& ddf) {
    // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    auto view = View(ddf);
    EXPECT_TRUE(controll_.OpenTable(n, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }
  using Fill = std::function<void(TVAccess&)>;
  // Clearing first keeps values of the previous record out of fields that `fill` does not set.
  void Insert(TVAccess& view, const Fill& fill) {
    view.Clear();
    fill(view);
    ASSERT_EQ(view.Insert(), 0);
  }
  // Every record of the data file, read through a fresh view in key 0 order.
  std::vector<std::vector<std::string>> Records(TableId n, const std::string& ddf,
                                                const std::vector<std::string>& names) {
    // Values come back as display text, so the expected tables hold "12,35" and not 12.35, and
    // their rows stand in key order, not in insert order. Any status other than 0 ends the loop,
    // so a failed read shows up as missing rows.
    auto view = Opened(n, ddf);
    std::vector<std::vector<std::string>> rows;
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      std::vector<std::string> row;
      for (const std::string& f : names) row.push_back(view->FieldText(f));
      rows.push_back(row);
    }
    return rows;
  }
  QString FileOf(TableId n) {
    return controll_.GetTableFileName(n, QString::fromLatin1(TForm_Controll::TableDef(n)->Stem));
  }
  // The copy lies in the same directory and has "$" in place of the first letter of the file name:
  // WR_PMA_1.DAT becomes $R_PMA_1.DAT. mid(slash + 2) skips the slash and that letter.
  QString CopyOf(TableId n) {
    const QString file = FileOf(n);
    const int slash = file.lastIndexOf(u'/');
    return file.left(slash + 1) + u'$' + file.mid(slash + 2);
  }
  TReorgServices Services() {
    TReorgServices s;
    s.Controll = &controll_;
    return s;
  }
  // Runs the entries with the view's pump.
  void RunEntries(const std::vector<int>& entries, std::function<void(TReorgRun&)> pump = {}) {
    TReorgView view;
    std::unique_ptr<TReorgRun> run;
    // The view must exist before the run that takes it, yet the pump needs the run. The lambda
    // therefore refers to the pointer variable, which is filled on the next line.
    if (pump) view.Pump = [&] { pump(*run); };
    run = std::make_unique<TReorgRun>(Services(), view, protocol_);
    run->Run(entries, false);
    // Saved here because the run object ends with this function.
    cancelled_ = run->CancelRequested();
  }
  bool ProtocolHas(const QString& part) const {
    for (const QString& line : protocol_.Lines())
      if (line.contains(part)) return true;
    return false;
  }
  std::string ProtocolText() const { return protocol_.Lines().join(u'\n').toStdString(); }

  // Grows over all runs of a test; a test that expects a line to be absent after several runs has
  // to clear it.
  TReorgProtocol protocol_;
  bool cancelled_ = false;
};

// Each table's rule: what is dropped, renumbered or rewritten, and the success line.
TEST_F(ReorgTest, TableRulesDropRenumberAndRewrite) {
  // `records` are inserted in the order given; `expected` lists the chosen fields of the surviving
  // records in key 0 order.
  struct Case {
    const char* name;
    TableId table;
    const char* ddf;
    const char* entry;
    std::vector<Fill> records;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> expected;
  };
  const std::vector<Case> cases = {
      {"materials without number dropped",
       kTableMaterial,
       "MAT_Table",
       "Material",
       {[](TVAccess& v) { v.SetFieldValue("M_Konto", std::string("M1")); },
        [](TVAccess& v) { v.SetFieldValue("M_Konto", std::string("   ")); },
        [](TVAccess& v) { v.SetFieldValue("M_Konto", std::string("M2")); }},
       {"M_Konto"},
       {{"M1"}, {"M2"}}},
      {"formula kinds",
       kTableFormula,
       "FOR_Table",
       "Formeln",
       {[](TVAccess& v) {
          v.SetFieldValue("KZ", std::string("F"));
          v.SetFieldValue("Konto", std::string("A"));
        },
        [](TVAccess& v) {
          // Has a Konto and is still dropped, so it is the kind "X" that decides.
          v.SetFieldValue("KZ", std::string("X"));
          v.SetFieldValue("Konto", std::string("B"));
        },
        [](TVAccess& v) {
          // The Konto is blank, and the record is not among the expected rows.
          v.SetFieldValue("KZ", std::string("H"));
          v.SetFieldValue("Konto", std::string(" "));
        },
        [](TVAccess& v) {
          v.SetFieldValue("KZ", std::string("W"));
          v.SetFieldValue("Konto", std::string("D"));
        }},
       {"KZ", "Konto"},
       {{"F", "A"}, {"W", "D"}}},
      {"receipts book pass and total",
       kTableRea,
       "REA_Table",
       "Rechnungsbuch",
       {[](TVAccess& v) {
          v.SetFieldValue("EA", std::string("E"));
          v.SetFieldValue("lfdNrE", int64_t(1));
          v.SetFieldValue("ID", int64_t(1));
          // The total becomes gross plus additional tax, rounded to two decimals: 100 + 19.004 =
          // 119.004, shown as "119".
          v.SetFieldValue("Brutto", 100.0);
          v.SetFieldValue("MwStNachforderung", 19.004);
        },
        [](TVAccess& v) {
          // An "E" record without its running number lfdNrE is dropped.
          v.SetFieldValue("EA", std::string("E"));
          v.SetFieldValue("ID", int64_t(2));
          v.SetFieldValue("Brutto", 50.0);
        },
        [](TVAccess& v) {
          // Here a running number is present, but "X" is neither "E" nor "A", so the record goes
          // as well.
          v.SetFieldValue("EA", std::string("X"));
          v.SetFieldValue("lfdNrA", int64_t(3));
          v.SetFieldValue("ID", int64_t(3));
        },
        [](TVAccess& v) {
          v.SetFieldValue("EA", std::string("A"));
          v.SetFieldValue("lfdNrA", int64_t(4));
          v.SetFieldValue("ID", int64_t(4));
          // No additional tax, so the total is the gross amount alone, 12.345 rounded to "12,35".
          // This row comes first in the result because "A" sorts before "E".
          v.SetFieldValue("Brutto", 12.345);
        }},
       {"EA", "Gesamtsumme"},
       {{"A", "12,35"}, {"E", "119"}}},
      {"address turnover to two decimals",
       kTableCustomer,
       "DEB_Table",
       "Adressen",
       {[](TVAccess& v) {
         v.SetFieldValue("Konto", std::string("10001"));
         v.SetFieldValue("KZ", std::string("D"));
         // 10.006 is rounded to "10,01", while 2.5 already fits and stays "2,5".
         v.SetFieldValue("Umsatz", 10.006);
         v.SetFieldValue("UmsatzVJ", 2.5);
       }},
       {"Konto", "Umsatz", "UmsatzVJ"},
       {{"10001", "10,01", "2,5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block closes the view, so the run finds the data file free to be replaced.
      auto view = Opened(c.table, c.ddf);
      for (const Fill& fill : c.records) Insert(*view, fill);
    }
    RunEntries({Entry(QString::fromLatin1(c.entry))});
    EXPECT_EQ(Records(c.table, c.ddf, c.fields), c.expected) << ProtocolText();
    // The line includes the file name, so a success line left by an earlier case cannot satisfy
    // this one.
    EXPECT_TRUE(ProtocolHas(FileOf(c.table) + QStringLiteral(" erfolgreich reorganisiert!")))
        << ProtocolText();
    // After a successful run the copy has taken the place of the data file, so nothing may be left
    // under the "$" name.
    EXPECT_FALSE(controll_test::DataFileExists(CopyOf(c.table)));
  }
}

TEST_F(ReorgTest, OpenItemsAreRenumberedInPhysicalOrder) {
  // One entry of the reorganisation handles both tables, so both are filled and both are checked.
  for (auto [table, ddf] : {std::pair{kTableOp, "OP_Table"}, std::pair{kTableOph, "OPH_Table"}}) {
    auto view = Opened(table, ddf);
    int64_t id = 40;
    // Inserted in an order that is neither ascending nor descending, with the IDs 40, 41 and 42.
    // Only numbering by physical order gives B3 the 1, B1 the 2 and B2 the 3.
    for (const char* beleg : {"B3", "B1", "B2"})
      Insert(*view, [&](TVAccess& v) {
        v.SetFieldValue("BelegNr", std::string(beleg));
        v.SetFieldValue("ID", id++);
      });
  }
  RunEntries({Entry(QStringLiteral("Offene Posten"))});
  for (auto [table, ddf] : {std::pair{kTableOp, "OP_Table"}, std::pair{kTableOph, "OPH_Table"}}) {
    // Reads the file record by record in physical order; going through a key would hide the order
    // this test is about.
    TRawStepper stepper;
    ASSERT_EQ(stepper.Open(FileOf(table)), 0);
    auto view = Opened(table, ddf);
    std::vector<std::pair<std::string, std::string>> got;
    for (int16_t s = stepper.StepFirst(); s == 0; s = stepper.StepNext()) {
      // The raw bytes are laid into the view's buffer so that its field definitions can decode
      // them. The smaller of the two sizes limits the copy.
      std::memcpy(view->RecordBuffer(), stepper.Data(),
                  std::min(stepper.Size(), view->BufferSize()));
      got.emplace_back(fields::Trimmed(*view, "BelegNr").toStdString(), view->FieldText("ID"));
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"B3", "1"}, {"B1", "2"}, {"B2", "3"}}))
        << ProtocolText();
  }
}

// The old journal: text dates become numbers, six-digit keys are reordered, 1940 moves on a
// century, and a file without the print-number key gets its print numbers.
TEST_F(ReorgTest, OldJournalIsConvertedToTheNewLayout) {
  // `nr`, `key` and `auftrag` go into the old file as text; the two numbers are what the new file
  // must hold.
  struct Row {
    const char* nr;
    const char* key;
    const char* auftrag;
    int64_t key2;  // the key date expected, as a date number
    int64_t auftrag2;
  };
  // Year, month and day are packed as year * 65536 + month * 256 + day, so 31.12.1999 is 131006464
  // + 3072 + 31 = 131009567, and shifting right by 16 gives the year back.
  auto date = [](int y, int m, int d) { return int64_t(y) * 65536 + m * 256 + d; };
  // R1 to R3 have six-digit keys in the order year, month, day; the key of R4 is already a dotted
  // date. Year 40 becomes 2040 and 41 becomes 1941, and an empty order date becomes 0. The rows
  // stand in the order in which index 1 returns them below.
  const std::vector<Row> rows = {
      {"R1", "991231", "31.12.99", date(1999, 12, 31), date(1999, 12, 31)},
      {"R2", "000115", "15.01.40", date(2000, 1, 15), date(2040, 1, 15)},
      {"R3", "010315", "", date(2001, 3, 15), 0},
      {"R4", "03.02.41", "03.02.41", date(1941, 2, 3), date(1941, 2, 3)},
  };
  {
    auto old = Opened(kTableJournal, "JOU_Table");
    for (const Row& r : rows)
      Insert(*old, [&](TVAccess& v) {
        v.SetFieldValue("DebKonto", std::string("10001"));
        v.SetFieldValue("DruckNr", std::string(r.nr));
        v.SetFieldValue("DatumKey", std::string(r.key));
        v.SetFieldValue("AuftragsDat", std::string(r.auftrag));
        v.SetFieldValue("DruckDatum", std::string("01.02.03"));
        v.SetFieldValue("Gesamtpreis", 12.5);
      });
  }
  // Makes sure the file really has the old layout; otherwise the test would pass without any
  // conversion.
  ASSERT_EQ(DataFileRecordLength(FileOf(kTableJournal)), 482);
  RunEntries({Entry(QStringLiteral("Journal"))});
  ASSERT_TRUE(ProtocolHas(QStringLiteral("Journal: Datumsüberprüfung durchgeführt!")))
      << ProtocolText();
  auto view = Opened(kTableJournal, "JOU_TableNeu");
  view->SetIndexNumber(1);
  size_t i = 0;
  for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext(), ++i) {
    // Stops before rows[i] is read past the end if the new file holds too many records.
    ASSERT_LT(i, rows.size());
    SCOPED_TRACE(rows[i].nr);
    EXPECT_EQ(fields::Trimmed(*view, "DruckNr").toStdString(), rows[i].nr);
    EXPECT_EQ(fields::Whole(*view, "DatumKey"), rows[i].key2);
    EXPECT_EQ(fields::Whole(*view, "AuftragsDat"), rows[i].auftrag2);
    EXPECT_EQ(fields::Whole(*view, "DruckDatum"), date(2003, 2, 1));
    // The old records carry only DruckNr; the new field is filled from it.
    EXPECT_EQ(fields::Trimmed(*view, "Drucknummer").toStdString(), rows[i].nr);
    EXPECT_DOUBLE_EQ(fields::Real(*view, "Gesamtpreis"), 12.5);
  }
  // Without this count, an empty file would skip the loop and pass.
  EXPECT_EQ(i, rows.size());
}

// A key of the years 40-69 is no six-digit key: no date either, so the journal keeps its file.
TEST_F(ReorgTest, JournalKeyThatIsNoDateKeepsTheJournal) {
  {
    auto old = Opened(kTableJournal, "JOU_Table");
    // "991231" alone could be converted, but one bad key is enough to keep the whole journal in
    // its old form.
    for (const char* key : {"991231", "451231"})
      Insert(*old, [&](TVAccess& v) {
        v.SetFieldValue("DruckNr", std::string(key));
        v.SetFieldValue("DatumKey", std::string(key));
        v.SetFieldValue("DruckDatum", std::string("01.02.03"));
      });
  }
  RunEntries({Entry(QStringLiteral("Journal"))});
  // The protocol quotes the offending key, so that the user can find the record.
  EXPECT_TRUE(ProtocolHas(QStringLiteral("\"451231\""))) << ProtocolText();
  EXPECT_FALSE(ProtocolHas(QStringLiteral("erfolgreich"))) << ProtocolText();
  EXPECT_EQ(Records(kTableJournal, "JOU_Table", {"DatumKey"}),
            (std::vector<std::vector<std::string>>{{"451231"}, {"991231"}}));
}

TEST_F(ReorgTest, JournalDateRules) {
  // Six digits are read as year, month, day and turned round into a dotted date.
  EXPECT_EQ(ReorderJournalKey(QStringLiteral("991231")), QStringLiteral("31.12.99"));
  EXPECT_EQ(ReorderJournalKey(QStringLiteral("390101")), QStringLiteral("01.01.39"));
  // Year 45 lies in the excluded range, so the text comes back unchanged, just like the key below,
  // which is already dotted.
  EXPECT_EQ(ReorderJournalKey(QStringLiteral("451231")), QStringLiteral("451231"));
  EXPECT_EQ(ReorderJournalKey(QStringLiteral("12.03.99")), QStringLiteral("12.03.99"));
  int64_t n = 0;
  // These two dates mark the edge of the century rule: a two-digit year 40 means 2040, 41 means
  // 1941.
  EXPECT_TRUE(ConvertJournalDateText(QStringLiteral("31.12.40"), &n));
  EXPECT_EQ(n >> 16, 2040);
  EXPECT_TRUE(ConvertJournalDateText(QStringLiteral("01.01.41"), &n));
  EXPECT_EQ(n >> 16, 1941);
  // The form is right but the day does not exist in February, so the function reports failure.
  EXPECT_FALSE(ConvertJournalDateText(QStringLiteral("31.02.99"), &n));
  // The same edge for dates that are already numbers; 0x0101 is the first of January. 1940 moves
  // to 2040, 1941 stays, and 0, the empty date, must not be moved.
  EXPECT_EQ(ConvertJournalDateNumber(1940 * 65536 + 0x0101) >> 16, 2040);
  EXPECT_EQ(ConvertJournalDateNumber(1941 * 65536 + 0x0101) >> 16, 1941);
  EXPECT_EQ(ConvertJournalDateNumber(0), 0);
}

// The old cost bookings of 964 bytes become 980-byte records with the same values.
TEST_F(ReorgTest, OldCostBookingsAreConverted) {
  {
    auto old = Opened(kTableCostBooking, "BelALT_Table");
    Insert(*old, [](TVAccess& v) {
      v.SetFieldValue("ProjektNr", std::string("P1"));
      v.SetFieldValue("Kennung", std::string("L"));
      v.SetFieldValue("Zeit", 1.5);
      v.SetFieldValue("GesamtPreis", 99.99);
      v.SetFieldValue("Buchungsart", std::string("Lohn"));
    });
  }
  // Proves that the starting file has the old record length, so that the 980 below is the work of
  // the run.
  ASSERT_EQ(DataFileRecordLength(FileOf(kTableCostBooking)), 964);
  RunEntries({Entry(QStringLiteral("Nachkalkulation"))});
  EXPECT_EQ(DataFileRecordLength(FileOf(kTableCostBooking)), 980) << ProtocolText();
  EXPECT_EQ(Records(kTableCostBooking, "BEL_Table",
                    {"ProjektNr", "Kennung", "Zeit", "GesamtPreis", "Buchungsart"}),
            (std::vector<std::vector<std::string>>{{"P1", "L", "1,5", "99,99", "Lohn"}}));
}

// A copy that refuses a record, a read that fails and a cancel all leave the data file as it was.
TEST_F(ReorgTest, StopsKeepTheDataFile) {
  enum class Stop { RefusedInsert, FailedRead, Cancel };
  for (Stop stop : {Stop::RefusedInsert, Stop::FailedRead, Stop::Cancel}) {
    SCOPED_TRACE(int(stop));
    // Each round starts without a data file and without a copy, as a stopped run may leave the
    // latter behind.
    controll_test::RemoveDataFile(FileOf(kTableDevice));
    controll_test::RemoveDataFile(CopyOf(kTableDevice));
    {
      auto view = Opened(kTableDevice, "GER_Table");
      for (const char* n : {"G1", "G2", "G3"})
        Insert(*view, [&](TVAccess& v) { v.SetFieldValue("G_Konto", std::string(n)); });
    }
    int calls = 0;
    // Optional, so that the tap can be set after the test records are in and removed before the
    // file is read back. The cancel round needs none.
    std::optional<controll_test::EngineTap> tap;
    if (stop != Stop::Cancel)
      tap.emplace(
          [&](uint16_t operation, const char*) -> std::optional<int16_t> {
            // The second insert is refused, so one record is already in the copy when the run has
            // to give up.
            if (stop == Stop::RefusedInsert && operation == btrieve::op::kInsert && ++calls == 2)
              return st::kDuplicateKey;
            // The failure comes at the second step forward and not at the start, so the run has to
            // tell a broken read from the end of the file.
            if (stop == Stop::FailedRead && operation == btrieve::op::kStepNext && ++calls == 2)
              return st::kIoError;
            return std::nullopt;
          },
          true);
    protocol_.Clear();
    RunEntries({Entry(QStringLiteral("Geräte"))}, [&](TReorgRun& run) {
      // The pump is the view's callback into the running reorganisation; the request is made from
      // inside it, while the entry is being worked on.
      if (stop == Stop::Cancel) run.RequestCancel();
    });
    tap.reset();
    EXPECT_FALSE(ProtocolHas(QStringLiteral("erfolgreich"))) << ProtocolText();
    EXPECT_EQ(Records(kTableDevice, "GER_Table", {"G_Konto"}),
              (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}, {"G3"}}));
    switch (stop) {
      case Stop::RefusedInsert:
        // Status 5 is the engine's duplicate key, status 2 in the next case its I/O error.
        EXPECT_TRUE(ProtocolHas(QStringLiteral("Status 5"))) << ProtocolText();
        break;
      case Stop::FailedRead:
        EXPECT_TRUE(ProtocolHas(QStringLiteral("Status 2"))) << ProtocolText();
        break;
      case Stop::Cancel:
        EXPECT_TRUE(cancelled_);
        EXPECT_TRUE(ProtocolHas(QStringLiteral("Abbruch der Reorganisation durch den Benutzer")));
        // A cancelled run leaves its copy on the disk beside the untouched data file.
        // CheckLeftovers deals with such remainders.
        EXPECT_TRUE(controll_test::DataFileExists(CopyOf(kTableDevice)));
        break;
    }
  }
}

// Delivery notes: a head without number goes with its positions, positions without head vanish,
// and both files are replaced together.
TEST_F(ReorgTest, HeadsAndPositionsAsOneSet) {
  {
    auto heads = Opened(kTableSiteDelivery, "LBH_Table");
    auto positions = Opened(kTableLbp, "LBP_Table");
    for (const char* n : {"L1", "", "L2"})
      Insert(*heads, [&](TVAccess& v) {
        v.SetFieldValue("Kommnr", std::string("K"));
        v.SetFieldValue("Lieferscheinnr", std::string(n));
      });
    // Numbers the positions 1 to 5 in insert order, so the result shows which ones survived: L1
    // keeps 2 and 5, L2 keeps 1. Number 3 has a blank delivery note number like the dropped head,
    // and number 4 names L9, which has no head.
    int rec = 0;
    for (const char* n : {"L2", "L1", "", "L9", "L1"})
      Insert(*positions, [&](TVAccess& v) {
        v.SetFieldValue("Lieferscheinnr", std::string(n));
        v.SetFieldValue("PosRecNo", int64_t(++rec));
      });
  }
  RunEntries({Entry(QStringLiteral("Baustellenlieferschein"))});
  EXPECT_EQ(Records(kTableSiteDelivery, "LBH_Table", {"Lieferscheinnr"}),
            (std::vector<std::vector<std::string>>{{"L1"}, {"L2"}}))
      << ProtocolText();
  EXPECT_EQ(Records(kTableLbp, "LBP_Table", {"Lieferscheinnr", "PosRecNo"}),
            (std::vector<std::vector<std::string>>{{"L1", "2"}, {"L1", "5"}, {"L2", "1"}}));
}

TEST_F(ReorgTest, LeftoverCopiesAreRestoredOrDeletedOnYes) {
  // A copy whose data file is gone holds the only data: it is put in place, never deleted.
  {
    auto copy = View("GER_Table");
    // Opens the copy under its "$" name instead of the data file.
    ASSERT_TRUE(controll_.OpenTableReorg(kTableDevice, *copy));
    Insert(*copy, [](TVAccess& v) { v.SetFieldValue("G_Konto", std::string("G7")); });
  }
  // Leaves the copy as the only place where G7 exists.
  controll_test::RemoveDataFile(FileOf(kTableDevice));
  // A copy beside its data file is a remainder, deleted after the question.
  {
    auto mat = Opened(kTableMaterial, "MAT_Table");
    auto copy = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTableReorg(kTableMaterial, *copy));
  }
  TReorgRun run(Services(), {}, protocol_);
  // Only one answer is queued although there are two leftovers: the restore happens without a
  // question, the deletion asks.
  messages_->QueueAnswer(MessageAnswer::No);
  // After a No the material copy is still there and the check returns false; after the Yes further
  // down it returns true.
  EXPECT_FALSE(run.CheckLeftovers());
  EXPECT_TRUE(ProtocolHas(QStringLiteral("Datei: ") + FileOf(kTableDevice) +
                          QStringLiteral(" aus einer früheren Reorganisation wiederhergestellt!")))
      << ProtocolText();
  EXPECT_EQ(Records(kTableDevice, "GER_Table", {"G_Konto"}),
            (std::vector<std::vector<std::string>>{{"G7"}}));
  EXPECT_TRUE(controll_test::DataFileExists(CopyOf(kTableMaterial)));
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(run.CheckLeftovers());
  EXPECT_FALSE(controll_test::DataFileExists(CopyOf(kTableMaterial)));
  // Only the "$" file is removed; the data file beside it must remain.
  EXPECT_TRUE(controll_test::DataFileExists(FileOf(kTableMaterial)));
}

TEST_F(ReorgTest, ProtocolFileIsNamedByTheTimeOfSaving) {
  protocol_.Add(QStringLiteral("Zeile"));
  const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
  const QString path = protocol_.Save(Root(), when);
  // The name is built from two-digit year, month and day, a blank, then hours, minutes and
  // seconds. Saving one second later gives another name, so the earlier protocol is not
  // overwritten.
  EXPECT_EQ(path, Root() + QStringLiteral("DATA/Reorg_260304 050607.txt"));
  EXPECT_NE(protocol_.Save(Root(), when.addSecs(1)), path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file is opened without text mode, so this compares the bytes on disk: the line and a
  // single line feed.
  EXPECT_EQ(file.readAll(), QByteArray("Zeile\n"));
}

// ---- The record check ----

TEST_F(ReorgTest, RecordCheckConvertsTheOldLayoutsAndLeavesEmptyOnesAlone) {
  {
    // Fills fields from different places in the record, text as well as numbers, so that a value
    // shifted during conversion would show in the comparison below.
    auto pma = Opened(kTablePositionParts526, "PMA_Table526");
    Insert(*pma, [](TVAccess& v) {
      v.SetFieldValue("KommNr", std::string("P1"));
      v.SetFieldValue("Naechst", int64_t(1));
      v.SetFieldValue("Ws_Art_1", std::string("K"));
      v.SetFieldValue("Ws_Basis_4", 4.25);
      v.SetFieldValue("LagerKey", std::string("LK"));
      v.SetFieldValue("Akkordpreis", 7.5);
    });
    // An empty old service parts list cannot be told and stays.
    Opened(kTableServiceParts526, "LMA_Table526");
    auto bel = Opened(kTableCostBooking, "BelALT_Table");
    Insert(*bel, [](TVAccess& v) {
      v.SetFieldValue("ProjektNr", std::string("P1"));
      v.SetFieldValue("Menge", 3.0);
    });
  }
  // Detection comes before the conversion and decides what Run will do. The empty service parts
  // list is not flagged although its records would be 526 bytes long.
  const TRecordCheckFlags flags = DetectRecordCheck(controll_);
  EXPECT_TRUE(flags.pma);
  EXPECT_FALSE(flags.lma);
  EXPECT_TRUE(flags.bel);
  QStringList labels;
  TRecordCheckView view;
  view.Status = [&](const QString& text) { labels << text; };
  TRecordCheckRun check(Services(), view);
  EXPECT_TRUE(check.Run(flags));
  // The success text arrives twice, with the parts list and the cost bookings to convert.
  EXPECT_EQ(labels, (QStringList{QStringLiteral("Dateiüberprüfung erfolgreich beendet!"),
                                 QStringLiteral("Dateiüberprüfung erfolgreich beendet!")}));
  EXPECT_EQ(DataFileRecordLength(FileOf(kTablePositionParts)), 521);
  // Not flagged, so the empty file keeps its 526 bytes while the filled parts list next to it
  // shrank to 521.
  EXPECT_EQ(DataFileRecordLength(FileOf(kTableServiceParts)), 526);
  EXPECT_EQ(DataFileRecordLength(FileOf(kTableCostBooking)), 980);
  EXPECT_EQ(Records(kTablePositionParts, "PMA_Table",
                    {"KommNr", "Ws_Art_1", "Ws_Basis_4", "LagerKey", "Akkordpreis"}),
            (std::vector<std::vector<std::string>>{{"P1", "K", "4,25", "LK", "7,5"}}));
  EXPECT_EQ(Records(kTableCostBooking, "BEL_Table", {"ProjektNr", "Menge"}),
            (std::vector<std::vector<std::string>>{{"P1", "3"}}));
  // A second detection finds nothing: the converted files are in the new layout, and the empty one
  // still does not count.
  EXPECT_FALSE(DetectRecordCheck(controll_).Any());
}

// Both parts lists old: the positions' first, then the services', each with its own copy.
TEST_F(ReorgTest, RecordCheckConvertsBothPartsListsInTurn) {
  for (auto [table, ddf] : {std::pair{kTablePositionParts526, "PMA_Table526"},
                            std::pair{kTableServiceParts526, "LMA_Table526"}}) {
    auto view = Opened(table, ddf);
    Insert(*view, [](TVAccess& v) { v.SetFieldValue("LagerKey", std::string("LK")); });
  }
  QStringList files;
  TRecordCheckView view;
  // The label callback records which file is being worked on; collecting the names gives the order
  // of the conversions.
  view.FileLabel = [&](const QString& file) { files << QFileInfo(file).fileName(); };
  TRecordCheckRun check(Services(), view);
  EXPECT_TRUE(check.Run(DetectRecordCheck(controll_)));
  EXPECT_EQ(files, (QStringList{QStringLiteral("WR_PMA_1.DAT"), QStringLiteral("WR_LMA_1.DAT")}));
  EXPECT_EQ(DataFileRecordLength(FileOf(kTableServiceParts)), 521);
  EXPECT_EQ(Records(kTableServiceParts, "LMA_Table", {"LagerKey"}),
            (std::vector<std::vector<std::string>>{{"LK"}}));
}

// A refused insert leaves the old file as it was, and the check is not done.
TEST_F(ReorgTest, RecordCheckKeepsTheFileWhenAnInsertIsRefused) {
  {
    auto pma = Opened(kTablePositionParts526, "PMA_Table526");
    for (int64_t n : {1, 2})
      Insert(*pma, [&](TVAccess& v) {
        v.SetFieldValue("KommNr", std::string("P1"));
        v.SetFieldValue("Naechst", n);
      });
  }
  int inserts = 0;
  // Set after the two records are in, so it counts only the inserts of the conversion. The first
  // goes through, the second reports a full disk.
  controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kInsert && ++inserts == 2) return st::kDiskFull;
    return std::nullopt;
  });
  QStringList labels;
  TRecordCheckView view;
  view.Status = [&](const QString& text) { labels << text; };
  TRecordCheckRun check(Services(), view);
  EXPECT_FALSE(check.Run(DetectRecordCheck(controll_)));
  // A stopped check sends a different closing text, leading blanks included, and the success text
  // must not appear beside it.
  EXPECT_EQ(labels, QStringList{QStringLiteral("      Dateiüberprüfung beendet!")});
  EXPECT_EQ(DataFileRecordLength(FileOf(kTablePositionParts)), 526);
  // Here the unfinished copy is removed, unlike after a cancelled reorganisation, where it stays.
  EXPECT_FALSE(controll_test::DataFileExists(CopyOf(kTablePositionParts)));
}

}  // namespace
