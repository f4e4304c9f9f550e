// The take-over of journal invoices into the open items: TOpenItemImport over the invoice journal
// against SQLite doing the same walk, look-ups and inserts in the same run.
//
// 100,000 journal entries (JOU_TableNeu through the table catalogue), 20 per customer, of which
// 2,000 are not taken over yet (spread over the file); the open items start empty. The import
// walks the journal on key 0 (account, date), reads every entry not marked again under the
// single-record no-wait lock, looks its invoice up among the open items (key 2), inserts the new
// item and marks the entry. Between runs (untimed) the items are deleted and the 2,000 marks
// cleared again; after every run the items and marks are checked. The peer holds the same entries
// in a table indexed on (account, date) and the items in one indexed on (direction, number): it
// walks the entries in that order, reads each unmarked row again by its id, looks the number up,
// inserts the item's fields and marks the row, each write a statement of its own, as every engine
// write is. The counter "ratio" is import time / SQLite time over the best run of each side.
// Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the entries (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemImport.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Sets how many consecutive entries share one account: entries 0 to 19 get "10000", entries 20 to
// 39 get "10001".
constexpr int kEntriesPerCustomer = 20;
// The peer's SQL in Write repeats this 50 as a literal (id % 50 = 8), so a change here has to be
// made there too, or the two sides clear different marks.
constexpr size_t kOpenEvery = 50;  // one entry in 50 still to be taken over: 2,000 of 100,000
size_t g_entries = 100000;
int g_reps = 3;

std::string Account(size_t entry) {
  return std::to_string(10000 + entry / kEntriesPerCustomer);
}
// Packs a date as year * 65536 + month * 256 + day. Entry 7 gives year 2025, month 1 + 49 % 12 = 2
// and day 8, so 132710920. The day stays within 1 to 28 and is therefore valid in each month. Peer
// takes the number apart again with shifts.
int32_t DateNumber(size_t entry) {
  return (2024 + int(entry % 3)) * 65536 + (1 + int(entry * 7 % 12)) * 256 + 1 + int(entry % 28);
}
// Distinct for each entry (entry 7 is "R100007"), which is why neither side may find an invoice
// among the items once Reset has emptied them.
std::string Number(size_t entry) {
  return "R" + std::to_string(100000 + entry);
}
// Runs from 119 to 1368.75 in steps of a quarter, which a double holds exactly. Entry 7 costs
// 120.75.
double Gross(size_t entry) {
  return double(entry % 5000) / 4 + 119;
}
// Picks entries 7, 57, 107 and so on. Write sets the marks by it, and the peer's unmark statement
// has to select the same entries.
bool Open(size_t entry) {
  return entry % kOpenEvery == 7;
}

// Answers every question Yes; the import asks none here (no item is on file).
class YesService : public MessageService {
 public:
  // Keeps the last text shown, so that Import can name the reason when the import does not end
  // with Done.
  void Show(MessageKind, const QString&, const QString& text) override { shown = text; }
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer) override {
    // Import requires this count to be zero: a question would mean that the import met something
    // the test data is not meant to contain.
    ++asked;
    return MessageAnswer::Yes;
  }
  QString shown;
  int asked = 0;
};

// Peer's statements search by jou_k0 and op_k2 only. The other op indexes still cost time, as each
// inserted item has to be entered in all five. The mark column is in no index, so marking an entry
// changes just its table row.
const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE jou(id INTEGER PRIMARY KEY, debkonto TEXT, datumkey INTEGER, debname TEXT,"
    " auftragsnr TEXT, drucknummer TEXT, druckdatum INTEGER, gesamtpreis REAL, mwst1 REAL,"
    " mwstwert1 REAL, einzelbtr1 REAL, skonto TEXT, skontowert REAL, faellig INTEGER,"
    " skontotage INTEGER, opuebernahme INTEGER);"
    "CREATE INDEX jou_k0 ON jou(debkonto, datumkey);"
    "CREATE TABLE op(id INTEGER PRIMARY KEY, einaus TEXT, konto TEXT, name TEXT,"
    " belegdatum REAL, belegnr TEXT, buchtext TEXT, kommnr TEXT, faellig INTEGER,"
    " zlgerwartet REAL, zieldatum REAL, skontodatum REAL, skontoproz INTEGER, skontowert REAL,"
    " brutto1 REAL, mwst1 REAL, steuer1 REAL, netto1 REAL, nochoffen REAL, bezahlt REAL,"
    " dta INTEGER);"
    "CREATE INDEX jou_k1 ON jou(drucknummer);"
    "CREATE INDEX jou_k2 ON jou(datumkey);"
    "CREATE INDEX op_k0 ON op(einaus, konto, belegdatum, belegnr);"
    "CREATE INDEX op_k1 ON op(einaus, belegdatum, konto, belegnr);"
    "CREATE INDEX op_k2 ON op(einaus, belegnr);"
    "CREATE INDEX op_k3 ON op(einaus, nochoffen, belegnr);"
    "CREATE INDEX op_k4 ON op(einaus, zlgerwartet, konto, belegnr);";

// Holds the same journal on both sides. Write fills it once, and each run then needs Reset before
// Peer and Import, because both leave their entries marked and their items filled.
class Fixture {
 public:
  Fixture() : dir_("werkora_openitemimport_bench") {
    const QString root = QString::fromStdString(dir_.path().string()) + u'/';
    // Qt applies this path only to QSettings objects created afterwards, so the call comes before
    // the data root is set up.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root);
    Write();
  }
  ~Fixture() {
    // Statements go before the connection, since sqlite3_close refuses to close while prepared
    // statements remain. Finalizing a null pointer does nothing.
    for (sqlite3_stmt* s : {walk_, reread_, find_, insert_, mark_, unmark_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  // The import, in seconds.
  double Import() {
    YesService messages;
    receivables::TOpenItemImport import(controll_, messages, false);
    // The clock covers ImportInvoices alone. Building the import object, comparing the counts and
    // Check all lie outside it.
    const auto t0 = Clock::now();
    const auto outcome = import.ImportInvoices();
    const double seconds = Since(t0);
    if (outcome != receivables::TOpenItemImport::TOutcome::Done)
      Fail("the import failed: " + messages.shown.toStdString());
    const receivables::TImportCounts& counts = import.Counts();
    // The walk has to meet all entries, marked ones included, while only the open ones may become
    // items. With the default size that is 100,000 walked and 2,000 created.
    if (counts.walked != int(g_entries) || counts.created != int(open_.size()) ||
        messages.asked != 0)
      Fail("the import took over " + std::to_string(counts.created) + " of " +
           std::to_string(open_.size()) + " entries");
    Check();
    return seconds;
  }

  // The same on SQLite, in seconds.
  double Peer() {
    const auto t0 = Clock::now();
    size_t taken = 0;
    // The walk stays open while the loop writes to the same table. This works because mark_
    // changes only the row the walk stands on, and neither debkonto nor datumkey, so the walk's
    // order does not shift.
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      if (sqlite3_column_int(walk_, 1) == 1) continue;
      const int64_t id = sqlite3_column_int64(walk_, 0);
      // A statement that has been stepped must be reset before it can be bound again. Both ways
      // out of the loop body below this point therefore reset reread_.
      sqlite3_bind_int64(reread_, 1, id);
      if (sqlite3_step(reread_) != SQLITE_ROW) Fail("SQLite: the row is gone");
      // The mark is tested a second time on the freshly read row, as the import does after
      // locking. Column 14 is opuebernahme in the reread_ statement, and the other column numbers
      // here depend on that SELECT list in the same way.
      if (sqlite3_column_int(reread_, 14) == 1) {
        sqlite3_reset(reread_);
        continue;
      }
      // Copied into a string because the column's memory is valid only until reread_ is stepped or
      // reset.
      const std::string number = reinterpret_cast<const char*>(sqlite3_column_text(reread_, 3));
      sqlite3_bind_text(find_, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      const bool onFile = sqlite3_step(find_) == SQLITE_ROW;
      sqlite3_reset(find_);
      if (onFile) Fail("SQLite: an item on file");
      // Unpacks DateNumber and turns it into days since 30.12.1899. Entry 7 holds 132710920, which
      // is 8.2.2025 and becomes day 45696.
      const int32_t date = sqlite3_column_int(reread_, 4);
      const double day =
          double(QDate(1899, 12, 30).daysTo(QDate(date >> 16, (date >> 8) & 255, date & 255)));
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(reread_, 1));
      const double gross = sqlite3_column_double(reread_, 5);
      const double tax = sqlite3_column_double(reread_, 7);
      const int due = sqlite3_column_int(reread_, 11);
      // Counts the parameters from 1 to 18 in the order of the column list in insert_, not that of
      // the table. A bind that is added or moved here needs the same change there.
      int i = 0;
      sqlite3_bind_text(insert_, ++i, "A", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert_, ++i,
                        reinterpret_cast<const char*>(sqlite3_column_text(reread_, 0)), -1,
                        SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, ++i, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert_, ++i, day);
      sqlite3_bind_text(insert_, ++i, number.c_str(), -1, SQLITE_TRANSIENT);
      // The joined string dies at the end of this statement, so SQLite has to take its own copy
      // (SQLITE_TRANSIENT).
      sqlite3_bind_text(insert_, ++i, ("AR, " + name).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert_, ++i,
                        reinterpret_cast<const char*>(sqlite3_column_text(reread_, 2)), -1,
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(insert_, ++i, due);
      // Bound twice, for zieldatum and then zlgerwartet. For entry 7 both are 45696 + 30 = 45726,
      // and the skontodatum that follows is 45696 + 10 = 45706.
      sqlite3_bind_double(insert_, ++i, day + due);
      sqlite3_bind_double(insert_, ++i, day + due);
      sqlite3_bind_double(insert_, ++i, day + sqlite3_column_int(reread_, 12));
      sqlite3_bind_int(insert_, ++i, sqlite3_column_int(reread_, 9));
      sqlite3_bind_double(insert_, ++i, sqlite3_column_double(reread_, 10));
      sqlite3_bind_double(insert_, ++i, gross);
      sqlite3_bind_double(insert_, ++i, sqlite3_column_double(reread_, 6));
      sqlite3_bind_double(insert_, ++i, tax);
      sqlite3_bind_double(insert_, ++i, sqlite3_column_double(reread_, 8));
      sqlite3_bind_double(insert_, ++i, gross);
      // Only now, after the last column has been read, may the row be released.
      sqlite3_reset(reread_);
      if (sqlite3_step(insert_) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(insert_);
      // The mark is set after the item's insert has succeeded, so a failed insert ends the run
      // with the entry still unmarked.
      sqlite3_bind_int64(mark_, 1, id);
      if (sqlite3_step(mark_) != SQLITE_DONE) Fail("SQLite mark failed");
      sqlite3_reset(mark_);
      ++taken;
    }
    // Rewinds the walk for the next run and ends its read of the journal, still within the
    // measured time.
    sqlite3_reset(walk_);
    const double seconds = Since(t0);
    if (taken != open_.size()) Fail("SQLite took over " + std::to_string(taken) + " entries");
    return seconds;
  }

  // Both sides back to the entries not taken over and no items (untimed).
  void Reset() {
    auto items = Opened(kTableOp);
    // Starts again from the first item after each deletion, until none is left to read.
    while (items->GetFirst() == 0)
      if (items->Delete() != 0) Fail("cannot delete an item");
    auto journal = Opened(kTableJournal);
    for (const uint32_t position : open_) {
      // Goes straight to the entry by the position noted in Write, so only the open entries are
      // read. This relies on an entry keeping its position when it is updated.
      journal->SetPosition(position);
      if (journal->GetDirect() != 0) Fail("cannot read an entry again");
      journal->SetFieldValue("OPUebernahme", int64_t(0));
      if (journal->Update() != 0) Fail("cannot clear a mark");
    }
    bench::Exec(db_, "DELETE FROM op");
    if (sqlite3_step(unmark_) != SQLITE_DONE) Fail("SQLite: cannot clear the marks");
    sqlite3_reset(unmark_);
  }

 private:
  // Hands the caller a view of its own, which goes away with the caller's scope. A table that
  // cannot be opened ends the benchmark, so the result needs no null check.
  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = std::make_unique<TVAccess>("BENCH");
    if (!print::OpenCatalogueView(controll_, table, *view)) Fail("cannot open a table");
    return view;
  }

  void Write() {
    if (sqlite3_open(dir_.File("peer.db").c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_, kPeerSchema);
    bench::Exec(db_, "BEGIN");
    // The fixed values here ('4711', 19, '2', 30, 10) repeat those set in the journal below.
    // Changing one side alone would let the two sides work on different data.
    sqlite3_stmt* add = bench::Prepare(
        db_,
        "INSERT INTO jou(debkonto, datumkey, debname, auftragsnr, drucknummer, druckdatum,"
        " gesamtpreis, mwst1, mwstwert1, einzelbtr1, skonto, skontowert, faellig, skontotage,"
        " opuebernahme) VALUES(?, ?, ?, '4711', ?, ?, ?, 19, ?, ?, '2', ?, 30, 10, ?)");
    // The view is dropped at once. The open items are thus opened before the transaction begins
    // and before anything is timed.
    Opened(kTableOp);
    auto journal = Opened(kTableJournal);
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t e = 0; e < g_entries; ++e) {
      const double gross = Gross(e);
      // Takes the 19 percent tax out of the gross price and rounds it to cents. For 119 this is
      // 119 * 19 / 1.19 = 1900, so 19.00 tax and 100 net. For entry 7, 120.75 gives 1927.94,
      // rounded to 19.28.
      const double tax = std::round(gross * 19 / 1.19) / 100;
      const std::string name = "Kunde " + Account(e);
      journal->Clear();
      journal->SetFieldValue("DebKonto", Account(e));
      journal->SetFieldValue("DebName", name);
      journal->SetFieldValue("AuftragsNr", std::string("4711"));
      journal->SetFieldValue("Drucknummer", Number(e));
      journal->SetFieldValue("NrKey", Number(e));
      journal->SetFieldValue("DruckNr", Number(e));
      journal->SetFieldValue("DruckDatum", int64_t(DateNumber(e)));
      journal->SetFieldValue("DatumKey", int64_t(DateNumber(e)));
      journal->SetFieldValue("Gesamtpreis", gross);
      journal->SetFieldValue("MwStProzent1", 19.0);
      journal->SetFieldValue("MwstWert1", tax);
      journal->SetFieldValue("EinzelBtr1", gross - tax);
      journal->SetFieldValue("Skonto", std::string("2"));
      // A fiftieth is the 2 percent given in Skonto: 2.38 for a gross of 119.
      journal->SetFieldValue("SkontoWert", gross / 50);
      journal->SetFieldValue("Faellig_Tage", int64_t(30));
      journal->SetFieldValue("SkontoTage", int64_t(10));
      journal->SetFieldValue("OPUebernahme", int64_t(Open(e) ? 0 : 1));
      if (journal->Insert() != 0) Fail("insert into the journal failed");
      // Read directly after the insert, while the view still stands on the new entry. Reset uses
      // these positions, and the length of the list is the number of items each run has to create.
      if (Open(e)) open_.push_back(journal->Position());
      int i = 0;
      sqlite3_bind_text(add, ++i, Account(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, ++i, DateNumber(e));
      sqlite3_bind_text(add, ++i, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, ++i, Number(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, ++i, DateNumber(e));
      sqlite3_bind_double(add, ++i, gross);
      sqlite3_bind_double(add, ++i, tax);
      sqlite3_bind_double(add, ++i, gross - tax);
      sqlite3_bind_double(add, ++i, gross / 50);
      sqlite3_bind_int(add, ++i, Open(e) ? 0 : 1);
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    if (transaction.Commit() != 0) Fail("cannot commit the journal");
    sqlite3_finalize(add);
    bench::Exec(db_, "COMMIT");
    // The order matches index jou_k0, so SQLite can walk the index instead of sorting the whole
    // table first.
    walk_ = bench::Prepare(db_, "SELECT id, opuebernahme FROM jou ORDER BY debkonto, datumkey");
    // skonto is stored as text and cast here, so that Peer reads the percentage as the integer 2.
    reread_ = bench::Prepare(db_,
                             "SELECT debkonto, debname, auftragsnr, drucknummer, druckdatum,"
                             " gesamtpreis, mwst1, mwstwert1, einzelbtr1, CAST(skonto AS INTEGER),"
                             " skontowert, faellig, skontotage, id, opuebernahme FROM jou"
                             " WHERE id = ?");
    find_ = bench::Prepare(db_, "SELECT id FROM op WHERE einaus = 'A' AND belegnr = ?");
    insert_ = bench::Prepare(
        db_,
        "INSERT INTO op(einaus, konto, name, belegdatum, belegnr, buchtext, kommnr, faellig,"
        " zieldatum, zlgerwartet, skontodatum, skontoproz, skontowert, brutto1, mwst1, steuer1,"
        " netto1, nochoffen, bezahlt, dta) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
        " ?, ?, 0, 0)");
    mark_ = bench::Prepare(db_, "UPDATE jou SET opuebernahme = 1 WHERE id = ?");
    // SQLite numbers the rows from 1 in the order of insertion, so entry 7 has id 8 and entry 57
    // has id 58.
    unmark_ = bench::Prepare(db_,
                             "UPDATE jou SET opuebernahme = 0 WHERE id % 50 = 8");  // rowid = e + 1
  }

  // Every entry taken over and an item for each of the open ones.
  void Check() {
    auto items = Opened(kTableOp);
    const int32_t count = items->RecordCount();
    if (count != int32_t(open_.size())) Fail("the open items hold " + std::to_string(count));
    auto journal = Opened(kTableJournal);
    // The field's index is looked up once here, not by name again for each entry of the walk.
    const int mark = journal->FieldIndex("OPUebernahme");
    for (int16_t s = journal->GetFirst(); s == 0; s = journal->GetNext())
      if (std::get<int64_t>(journal->FieldValue(mark)) != 1) Fail("an entry is not marked");
  }

  // Declared first and therefore destroyed last, so the directory outlives controll_, which works
  // on files in it.
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  // Built from currentMessages_, so it has to be declared after it.
  TForm_Controll controll_{currentMessages_};
  std::vector<uint32_t> open_;  // the positions of the entries not taken over
  sqlite3* db_ = nullptr;
  sqlite3_stmt *walk_ = nullptr, *reread_ = nullptr, *find_ = nullptr, *insert_ = nullptr,
               *mark_ = nullptr, *unmark_ = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_Import(benchmark::State& state) {
  // Each run clears both sides, then times the peer and after it the import. The peer's time is
  // kept in a variable because Sides takes our time first.
  const auto [ours, peer] = bench::TimeAgainstPeer(state, "import_ms", "sqlite_ms", [] {
    g_fixture->Reset();
    const double p = g_fixture->Peer();
    return bench::Sides{g_fixture->Import(), p};
  });
  std::printf(
      "\nimport of %zu journal entries (%zu not taken over), best of %d runs: import %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_entries, g_entries / kOpenEvery, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Both settings have to be read before the fixture is built, since Write creates g_entries
  // entries.
  g_reps = bench::EnvReps(3);
  g_entries = bench::ScaledCount(g_entries, kOpenEvery * 10, 2000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  bench::RegisterTimed("openitemimport/engine_vs_sqlite", BM_Import, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Destroyed here, while the application object still exists, and not during the clean-up of
  // globals after main.
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
