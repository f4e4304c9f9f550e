// The journal's hand-over run writing the booking file: TJournalRun over the invoice journal
// against SQLite reading the same entries and QFile writing the same lines, in the same run.
//
// 100,000 journal entries (JOU_TableNeu through the table catalogue), 20 per customer, none handed
// over yet; one in ten belongs to a project whose chain holds two material positions on two
// revenue accounts, so its entry is written as split lines (the firm splits revenue), the others
// as one line each. The run walks the journal on key 0, looks each customer up, builds the split
// of the split entries along the chain, writes the lines and marks the entry (FMerk 255). Between
// runs (untimed) the marks are cleared and the file removed; after each run the line count and
// the marks are checked. The peer holds the entries in a table indexed on (account, date), the
// customers, positions and materials in tables of their own: it walks the entries in that order,
// looks the customer up, reads the positions and their materials for a split entry, formats the
// same lines, appends them through QFile and marks the row, each write a statement of its own.
// The counter "ratio" is run time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the entries (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <memory>
#include <string>

#include "CommercialRound.h"
#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/JournalRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Account and Write both divide by this, so entries 0 to 19 share one account and entry 20 opens
// the next.
constexpr int kEntriesPerCustomer = 20;
constexpr size_t kSplitEvery = 10;
size_t g_entries = 100000;
int g_reps = 3;

std::string Account(size_t entry) {
  return std::to_string(10000 + entry / kEntriesPerCustomer);
}
// Packs a date as year * 65536 + month * 256 + day, so that plain integer order is date order.
// Entry 3 gives 4.10.2024: month 1 + 21 % 12 = 10, day 1 + 3 = 4. The day stays within 1 to 28 and
// is therefore valid in each month.
int32_t DateNumber(size_t entry) {
  return (2024 + int(entry % 3)) * 65536 + (1 + int(entry * 7 % 12)) * 256 + 1 + int(entry % 28);
}
std::string Number(size_t entry) {
  return "R" + std::to_string(100000 + entry);
}
// True for entries 3, 13, 23 and so on, which makes two of each customer's twenty. The remainder 3
// is repeated in ExpectedLines and has to change together with it.
bool Split(size_t entry) {
  return entry % kSplitEvery == 3;
}
// Split entries carry the chain's gross (2 x 100 at 19 % and 1 x 50 at 7 %): no balancing line.
double Net(size_t entry) {
  // An unsplit entry runs from 100 to 1349.75 in steps of a quarter: entry 7 has 7 / 4 + 100 =
  // 101.75.
  return Split(entry) ? 250 : double(entry % 5000) / 4 + 100;
}
// The split amount is 200 * 0.19 + 50 * 0.07 = 38 + 3.5 = 41.5. Entry 7 gets 101.75 * 0.19 =
// 19.3325, rounded to 19.33.
double Vat(size_t entry) {
  return Split(entry) ? 41.5 : RoundCommercial(Net(entry) * 0.19);
}

// The index jou_k0 matches the ORDER BY of the peer's walk. The column fmerk is not part of it, so
// marking a row in the middle of the walk does not move that row in the order being read.
const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE jou(id INTEGER PRIMARY KEY, debkonto TEXT, datumkey INTEGER, auftragsnr TEXT,"
    " drucknummer TEXT, druckdatum INTEGER, gesamtpreis REAL, mwst1 REAL, mwstwert1 REAL,"
    " fmerk INTEGER);"
    "CREATE INDEX jou_k0 ON jou(debkonto, datumkey);"
    "CREATE TABLE adr(kz TEXT, konto TEXT, PRIMARY KEY(kz, konto));"
    "CREATE TABLE pos(kommnr TEXT, nr INTEGER, konto TEXT, netto REAL, menge REAL,"
    " PRIMARY KEY(kommnr, nr));"
    "CREATE TABLE mat(konto TEXT PRIMARY KEY, erloes INTEGER, mwst INTEGER);";

// Holds the same data twice, in the program's tables and in SQLite. It is built once and kept for
// all runs, so each pair of runs has to start with Reset.
class Fixture {
 public:
  Fixture() : dir_("werkora_journal_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    // setPath does not reach QSettings objects that already exist, so the redirection into the
    // temporary directory comes ahead of the set-up of the data root.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    controll_.Firm().Settings.ErloseKtoSplitt = true;
    // The rates stand here and in firm_, and the two lists must agree. A material's tax key counts
    // from 1: key 1 is 19 % and key 3 is 7 %.
    controll_.Firm().Settings.MwStS = {19, 0, 7, 0, 0};
    firm_.revenueAccount = 8400;
    firm_.ekto1 = 8999;
    firm_.ekto2 = 8401;
    firm_.mwstS = {19, 0, 7, 0, 0};
    Write();
  }
  ~Fixture() {
    // The statements go first, because sqlite3_close refuses a connection that still has
    // unfinalized ones. Finalizing a null statement does nothing.
    for (sqlite3_stmt* s : {walk_, customer_, positions_, mark_}) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  // Times Start, the Next loop and Finish. Removing the old file, opening the journal and checking
  // the result stay outside the clock. The entries must be unmarked on entry, since Check
  // afterwards expects every mark to be 255.
  double Run() {
    QFile::remove(File());
    auto journal = Opened(kTableJournal);
    receivables::JournalRunServices services;
    services.messages = &messages_;
    receivables::TJournalRun run(controll_, *journal, services);
    receivables::JournalRunOptions options;
    options.turnover = false;
    options.handOver = true;
    options.bookingFile = File();
    const auto t0 = Clock::now();
    run.Start(options, firm_);
    size_t rows = 0;
    while (run.Next()) ++rows;
    run.Finish();
    const double seconds = Since(t0);
    // Next is counted per entry, not per line: a split entry is one row here but two lines in the
    // file.
    if (rows != g_entries) Fail("the run printed " + std::to_string(rows) + " rows");
    Check(*journal);
    return seconds;
  }

  // Does the run's work with SQLite and QFile and returns its seconds. It sets marks in its own
  // table only, so it can go ahead of Run without taking entries away from it.
  double Peer() {
    const QString path = root_ + QStringLiteral("peer.txt");
    QFile::remove(path);
    const auto t0 = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) Fail("cannot open the peer's file");
    size_t lines = 0;
    while (sqlite3_step(walk_) == SQLITE_ROW) {
      if (sqlite3_column_int(walk_, 8) == 255) continue;
      const QString konto =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 1)));
      // The UTF-8 buffer is a temporary that dies with this statement, hence SQLITE_TRANSIENT,
      // which makes SQLite keep its own copy.
      sqlite3_bind_text(customer_, 1, konto.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      const bool known = sqlite3_step(customer_) == SQLITE_ROW;
      // Only the existence of a row matters, so the statement is reset at once. Without the reset
      // the next bind on it would be refused.
      sqlite3_reset(customer_);
      if (!known) continue;
      const int32_t date = sqlite3_column_int(walk_, 4);
      // Takes the packed date apart again: entry 3 starts with L04.10.2024, a tab, R100003 and a
      // tab.
      const QString head =
          QStringLiteral("L%1.%2.%3\t%4\t")
              .arg(date & 255, 2, 10, QChar(u'0'))
              .arg((date >> 8) & 255, 2, 10, QChar(u'0'))
              .arg(date >> 16)
              .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 3))));
      const double gross = sqlite3_column_double(walk_, 5);
      const QString project =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk_, 2)));
      QStringList out;
      // The peer does not ask Split. Project 4711 yields two positions and 9999 none, and an empty
      // list further down selects the single line.
      sqlite3_bind_text(positions_, 1, project.toUtf8().constData(), -1, SQLITE_TRANSIENT);
      bool first = true;
      while (sqlite3_step(positions_) == SQLITE_ROW) {
        // For the first position net is 100 * 2 = 200 and vat is 119 * 0.01 * 200 - 200 = 38; for
        // the second they are 50 and 3.5. The gross amounts 238 and 53.5 add up to 291.5, the
        // journal entry's own 250 + 41.5.
        const double net = RoundCommercial(sqlite3_column_double(positions_, 0) *
                                           sqlite3_column_double(positions_, 1));
        const int key = sqlite3_column_int(positions_, 3);
        const double rate = firm_.mwstS[size_t(key - 1)];
        const double vat = RoundCommercial((rate + 100) * 0.01 * net) - net;
        // Only the first line of an entry names the customer's account; the following one carries
        // an asterisk in its place.
        out << head + (first ? konto : QStringLiteral("*")) + u'\t' +
                   QString::number(sqlite3_column_int(positions_, 2)) +
                   QStringLiteral("\tAusgangsrechnung\t") +
                   receivables::MoneyText(receivables::Cents(net + vat)) + u'\t' +
                   QString::number(rate, 'f', 2).replace(u'.', u',') + u'\t' +
                   receivables::MoneyText(receivables::Cents(vat)) + QStringLiteral("\t\t\t\t\t");
        first = false;
      }
      sqlite3_reset(positions_);
      if (out.isEmpty())
        out << head + konto + QStringLiteral("\t8400\tAusgangsrechnung\t") +
                   receivables::MoneyText(receivables::Cents(gross)) + u'\t' +
                   QString::number(sqlite3_column_double(walk_, 6), 'f', 2).replace(u'.', u',') +
                   u'\t' +
                   receivables::MoneyText(receivables::Cents(sqlite3_column_double(walk_, 7))) +
                   QStringLiteral("\t\t\t\t\t");
      QByteArray bytes;
      for (const QString& line : out) bytes += line.toLatin1() + "\r\n";
      // The flush pushes the lines out of QFile's buffer before the row is marked, so a mark is
      // set only after its lines were handed to the system. It also makes each entry pay for a
      // write of its own.
      if (file.write(bytes) != bytes.size() || !file.flush()) Fail("the peer cannot write");
      lines += size_t(out.size());
      sqlite3_bind_int64(mark_, 1, sqlite3_column_int64(walk_, 0));
      if (sqlite3_step(mark_) != SQLITE_DONE) Fail("SQLite mark failed");
      sqlite3_reset(mark_);
    }
    // Rewinds the walk, so that the next call starts again at the first entry, and ends the read
    // that the open statement held.
    sqlite3_reset(walk_);
    file.close();
    const double seconds = Since(t0);
    if (lines != ExpectedLines()) Fail("the peer wrote " + std::to_string(lines) + " lines");
    return seconds;
  }

  // Clears the marks in both stores. The journal is updated record by record inside one
  // transaction, SQLite by a single statement. The output files are not touched here; Run and Peer
  // each remove their own.
  void Reset() {
    auto journal = Opened(kTableJournal);
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (int16_t s = journal->GetFirst(); s == 0; s = journal->GetNext()) {
      journal->SetFieldValue("FMerk", int64_t(0));
      if (journal->Update() != 0) Fail("cannot clear a mark");
    }
    if (transaction.Commit() != 0) Fail("cannot commit the marks");
    bench::Exec(db_, "UPDATE jou SET fmerk = 0");
  }

 private:
  QString File() const { return root_ + QStringLiteral("BUBE.TXT"); }
  size_t ExpectedLines() const {
    // Counts the entries below g_entries whose remainder is 3. For 100,000 it is 100,006 / 10 =
    // 10,000, hence 110,000 lines. The rounding also fits uneven counts: 1,003 entries hold 100
    // split ones, 1,004 hold 101, because entry 1003 is the last of them.
    const size_t split = (g_entries + kSplitEvery - 1 - 3) / kSplitEvery;
    return g_entries + split;  // two lines for a split entry
  }

  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = std::make_unique<TVAccess>("BENCH");
    if (!print::OpenCatalogueView(controll_, table, *view)) Fail("cannot open a table");
    return view;
  }

  // Clears the record buffer first, so that no value of the record inserted before remains in
  // fields this call does not name. The returned position is what Write links the chain with.
  uint32_t Insert(TVAccess& view, std::initializer_list<std::pair<const char*, TFieldValue>> v) {
    view.Clear();
    for (const auto& [name, value] : v) view.SetFieldValue(name, value);
    if (view.Insert() != 0) Fail(std::string("cannot insert into ") + view.TableName());
    return view.Position();
  }

  // Fills both stores with the same data. SQLite gets all its rows between one BEGIN and COMMIT,
  // and the statements for the peer are prepared after that.
  void Write() {
    if (sqlite3_open(dir_.File("peer.db").c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_, kPeerSchema);
    bench::Exec(db_, "BEGIN");
    // The split project: 2 x 100 of MAT-A at 19 % on 8400, 1 x 50 of MAT-B at 7 % on 8300.
    auto materials = Opened(kTableMaterial);
    Insert(*materials,
           {{"M_Konto", std::string("MAT-A")}, {"ErloesKto", int64_t(8400)}, {"Mwst", int64_t(1)}});
    Insert(*materials,
           {{"M_Konto", std::string("MAT-B")}, {"ErloesKto", int64_t(8300)}, {"Mwst", int64_t(3)}});
    bench::Exec(db_,
                "INSERT INTO mat VALUES('MAT-A', 8400, 1), ('MAT-B', 8300, 3);"
                "INSERT INTO pos VALUES('4711', 1, 'MAT-A', 100, 2), ('4711', 2, 'MAT-B', 50, 1);");
    auto chain = Opened(kTablePosition);
    const auto position = [&](const char* nr, const char* konto, double netto, double menge) {
      return Insert(*chain, {{"KZ", std::string("P")},
                             {"KOMMNR", std::string("4711")},
                             {"POSNR", std::string(nr)},
                             {"KENNUNG", std::string("M")},
                             {"POS_KONTO", std::string(konto)},
                             {"NETTO21", netto},
                             {"FAKTOR21", 1.0},
                             {"MENGE01", menge}});
    };
    const uint32_t p1 = position("0001", "MAT-A", 100, 2);
    const uint32_t p2 = position("0002", "MAT-B", 50, 1);
    // The first position can point to the second only once that one has been inserted and its
    // position is known, so it is read back and updated with NAECHST.
    chain->SetPosition(p1);
    if (chain->GetDirect() != 0) Fail("cannot read a position");
    chain->SetFieldValue("NAECHST", int64_t(p2));
    if (chain->Update() != 0) Fail("cannot link the chain");
    auto projects = Opened(kTableProject);
    // The project's key is padded with blanks to ten characters, while the positions and journal
    // entries carry the bare 4711. ERSTEPOS needs p1, so the project follows its positions. No
    // project 9999 is written.
    Insert(*projects, {{"KEY", std::string("4711      ")},
                       {"AUFEBENE", int64_t(1)},
                       {"MULTIPL21", 1.0},
                       {"ERSTEPOS", int64_t(p1)}});

    sqlite3_stmt* addCustomer = bench::Prepare(db_, "INSERT INTO adr VALUES('D', ?)");
    auto customers = Opened(kTableCustomer);
    sqlite3_stmt* add = bench::Prepare(
        db_,
        "INSERT INTO jou(debkonto, datumkey, auftragsnr, drucknummer, druckdatum, gesamtpreis,"
        " mwst1, mwstwert1, fmerk) VALUES(?, ?, ?, ?, ?, ?, 19, ?, 0)");
    auto journal = Opened(kTableJournal);
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t e = 0; e < g_entries; ++e) {
      // The first entry of each group of twenty creates the customer in both stores, before any
      // entry refers to it.
      if (e % kEntriesPerCustomer == 0) {
        Insert(*customers,
               {{"KZ", std::string("D")}, {"Konto", Account(e)}, {"Extension", int64_t(0)}});
        sqlite3_bind_text(addCustomer, 1, Account(e).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(addCustomer) != SQLITE_DONE) Fail("SQLite insert failed");
        sqlite3_reset(addCustomer);
      }
      const std::string project = Split(e) ? "4711" : "9999";
      const double gross = Net(e) + Vat(e);
      // The entry states 19 % even when it is split; the 7 % part is known only through the
      // material of the second position.
      Insert(*journal, {{"DebKonto", Account(e)},
                        {"AuftragsNr", project},
                        {"Drucknummer", Number(e)},
                        {"NrKey", Number(e)},
                        {"DruckNr", Number(e)},
                        {"DruckDatum", int64_t(DateNumber(e))},
                        {"DatumKey", int64_t(DateNumber(e))},
                        {"TRechNr", int64_t(1)},
                        {"Warenwert", Net(e)},
                        {"Gesamtpreis", gross},
                        {"MwStProzent1", 19.0},
                        {"MwstWert1", Vat(e)}});
      // SQLite numbers parameters from 1, hence the increment before use. The binds follow the
      // column list of the INSERT, in which the rate 19 and the mark 0 are literals.
      int i = 0;
      sqlite3_bind_text(add, ++i, Account(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, ++i, DateNumber(e));
      sqlite3_bind_text(add, ++i, project.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, ++i, Number(e).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, ++i, DateNumber(e));
      sqlite3_bind_double(add, ++i, gross);
      sqlite3_bind_double(add, ++i, Vat(e));
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    if (transaction.Commit() != 0) Fail("cannot commit the journal");
    sqlite3_finalize(add);
    sqlite3_finalize(addCustomer);
    bench::Exec(db_, "COMMIT");
    // Peer reads these columns by number, from id as 0 to fmerk as 8, so a change of the list has
    // to be carried over there.
    walk_ = bench::Prepare(db_,
                           "SELECT id, debkonto, auftragsnr, drucknummer, druckdatum,"
                           " gesamtpreis, mwst1, mwstwert1, fmerk FROM jou"
                           " ORDER BY debkonto, datumkey");
    customer_ = bench::Prepare(db_, "SELECT 1 FROM adr WHERE kz = 'D' AND konto = ?");
    // The order by pos.nr decides which line comes first and so carries the account.
    positions_ = bench::Prepare(db_,
                                "SELECT pos.netto, pos.menge, mat.erloes, mat.mwst FROM pos"
                                " JOIN mat ON mat.konto = pos.konto WHERE pos.kommnr = ?"
                                " ORDER BY pos.nr");
    mark_ = bench::Prepare(db_, "UPDATE jou SET fmerk = 255 WHERE id = ?");
  }

  // Runs after the clock has stopped. Lines are counted by their CR LF ends, so a last line
  // without one would be missed and reported.
  void Check(TVAccess& journal) {
    QFile file(File());
    if (!file.open(QIODevice::ReadOnly)) Fail("no booking file");
    const size_t lines = size_t(file.readAll().count("\r\n"));
    if (lines != ExpectedLines()) Fail("the run wrote " + std::to_string(lines) + " lines");
    const int mark = journal.FieldIndex("FMerk");
    for (int16_t s = journal.GetFirst(); s == 0; s = journal.GetNext())
      if (std::get<int64_t>(journal.FieldValue(mark)) != 255) Fail("an entry is not marked");
  }

  // Declared first and therefore destroyed last, after the members that work with files below it.
  // The destructor body has closed SQLite by then.
  bench::TempDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  RecordingMessageService messages_;
  // Takes a reference to currentMessages_, which must stay declared above it.
  TForm_Controll controll_{currentMessages_};
  receivables::BookingFirmValues firm_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt *walk_ = nullptr, *customer_ = nullptr, *positions_ = nullptr, *mark_ = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_Journal(benchmark::State& state) {
  // Each repetition clears the marks, then times the peer and the run one after the other on the
  // same entries. The sides come back in seconds, hence the factor 1e3 in the printout.
  const auto [ours, peer] = bench::TimeAgainstPeer(state, "run_ms", "sqlite_ms", [] {
    g_fixture->Reset();
    const double p = g_fixture->Peer();
    return bench::Sides{g_fixture->Run(), p};
  });
  std::printf(
      "\njournal run over %zu entries (%zu split) writing the booking file, best of %d runs: "
      "run %.1f ms, SQLite and QFile %.1f ms (ratio %.2f, target <= 3)\n",
      g_entries, g_entries / kSplitEvery, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // Must precede the fixture, whose constructor writes g_entries entries and whose checks count
  // against the same number.
  g_entries = bench::ScaledCount(g_entries, kSplitEvery * 100, 2000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  bench::RegisterTimed("journal/run_vs_sqlite", BM_Journal, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Destroyed by hand while app still exists; left to the global's own destructor, the views and
  // settings would go only after main had returned.
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
