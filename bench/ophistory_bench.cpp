// The open items' history loaded for its page: LoadHistoryList over a catalogue file of 200,000
// history entries (read in key 4 order, every field converted, then ordered by document number)
// against SQLite reading the same rows with the same fields into a vector it sorts the same way.
// Both must give the same document numbers in the same order. The counter "ratio" is our time /
// peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the entries (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "receivables/core/Dunning.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Replaced in main before the fixture is built. Write, the peer's reserve and the size check in
// BM_History all rely on the same value.
size_t g_entries = 200000;
int g_reps = 3;

// Takes one row of the peer with the text already converted to QString, so that the peer's time
// includes building such strings as well as reading.
struct PeerEntry {
  int32_t ID = 0;
  QString Konto, BelegNr, EinAus, KommNr, Bearbeitet, bearbeitetAm;
  double BelegDatum = 0, Zahldatum = 0, SkontoDatum = 0, SkontoWert = 0, ZlgErwartet = 0,
         Betrag = 0, Bezahlt = 0, nochOffen = 0;
  int SkontoProz = 0, Status = 0;
};

// Both sides are filled once by the constructor. The runs only read, so nothing has to be restored
// between them.
class Fixture {
 public:
  Fixture() : dir_("werkora_ophistory_bench") {
    const QString root = QString::fromStdString(dir_.path().string()) + u'/';
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root);
    // This one view serves both for filling the file and for each timed load, so opening it is not
    // part of the measurement.
    history_ = std::make_unique<TVAccess>("OPH_Table");
    history_->SetTableName("OPH_Table");
    if (!controll_.OpenTable(kTableOph, *history_)) Fail("cannot open the history");
    Write();
  }
  ~Fixture() {
    // The statement has to go first, as sqlite3_close refuses to close a connection that still has
    // one.
    sqlite3_finalize(read_);
    sqlite3_close(db_);
  }

  double Ours(std::vector<QString>& numbers) {
    const auto t0 = Clock::now();
    int16_t status = 0;
    // The status is passed out separately from the rows and tested once the clock has stopped. A
    // failed read thus ends the benchmark and does not count as a short list.
    const std::vector<receivables::HistoryEntry> rows =
        receivables::LoadHistoryList(*history_, &status);
    const double seconds = Since(t0);
    if (status != 0) Fail("the history read failed");
    // Collecting the numbers serves only the comparison in BM_History and stays outside the time,
    // here and in Peer.
    numbers.clear();
    for (const receivables::HistoryEntry& e : rows) numbers.push_back(e.BelegNr);
    return seconds;
  }

  double Peer(std::vector<QString>& numbers) {
    const auto t0 = Clock::now();
    std::vector<PeerEntry> rows;
    // Reserves the full size in advance, so the vector does not grow and move its rows while they
    // are read.
    rows.reserve(g_entries);
    // The statement is prepared once in Write and used in each run, so it has to be rewound before
    // it is stepped again.
    sqlite3_reset(read_);
    const auto text = [this](int i) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read_, i)));
    };
    while (sqlite3_step(read_) == SQLITE_ROW) {
      PeerEntry e;
      // The column numbers follow the CREATE TABLE in Write, because read_ selects all columns
      // with *. A column inserted there shifts the ones after it here.
      e.ID = sqlite3_column_int(read_, 0);
      e.Konto = text(1);
      e.BelegDatum = sqlite3_column_double(read_, 2);
      e.BelegNr = text(3);
      e.EinAus = text(4);
      e.KommNr = text(5);
      e.Zahldatum = sqlite3_column_double(read_, 6);
      e.SkontoDatum = sqlite3_column_double(read_, 7);
      e.SkontoProz = sqlite3_column_int(read_, 8);
      e.SkontoWert = sqlite3_column_double(read_, 9);
      e.ZlgErwartet = sqlite3_column_double(read_, 10);
      e.Betrag = sqlite3_column_double(read_, 11);
      e.Bezahlt = sqlite3_column_double(read_, 12);
      e.nochOffen = sqlite3_column_double(read_, 13);
      e.Status = sqlite3_column_int(read_, 14);
      e.Bearbeitet = text(15);
      e.bearbeitetAm = text(16);
      rows.push_back(std::move(e));
    }
    // Sorts by document number and leaves equal numbers in the order read. Equal numbers can occur
    // only beyond 1,000,003 entries, where the number sequence in Write starts again.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PeerEntry& a, const PeerEntry& b) { return a.BelegNr < b.BelegNr; });
    const double seconds = Since(t0);
    numbers.clear();
    for (const PeerEntry& e : rows) numbers.push_back(e.BelegNr);
    return seconds;
  }

 private:
  void Write() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE oph(id INTEGER PRIMARY KEY, konto TEXT, belegdatum REAL, belegnr "
                "TEXT, einaus TEXT, kommnr TEXT, zahldatum REAL, skontodatum REAL, skontoproz "
                "INTEGER, skontowert REAL, zlgerwartet REAL, betrag REAL, bezahlt REAL, "
                "nochoffen REAL, status INTEGER, bearbeitet TEXT, bearbeitetam TEXT)");
    // Matches the ORDER BY of read_, so SQLite can deliver the rows in that order without a sort
    // of its own.
    bench::Exec(db_, "CREATE INDEX oph_order ON oph(einaus, zahldatum, konto)");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add = bench::Prepare(
        db_, "INSERT INTO oph VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < g_entries; ++i) {
      receivables::HistoryEntry e;
      e.EinAus = i % 4 == 0 ? receivables::kIncoming : receivables::kOutgoing;
      // Every fourth entry is incoming with an account from 70000 to 72999, the others are
      // outgoing from 10000 to 29999. Entry 4 gets "70004" and entry 5 gets "10005".
      e.Konto = QString::number(i % 4 == 0 ? 70000 + i % 3000 : 10000 + i % 20000);
      e.BelegDatum = 46000 + double(i % 700);
      // Scatters the numbers, so that the final sort has real work to do: entry 126 gets
      // "R0997794", entry 127 "R0005710". Padding to seven digits makes the text order equal the
      // numeric order.
      e.BelegNr = QStringLiteral("R%1").arg((i * 7919) % 1000003, 7, 10, QLatin1Char('0'));
      e.KommNr = QString::number(2100000 + i % 5000);
      // Steps of 13 spread the payment days over 46030 to 46729, so the entries are not inserted
      // in the order in which they are read. Entry 100 gets 1300 % 700 = 600, which is day 46630.
      e.Zahldatum = 46030 + double(i * 13 % 700);
      e.SkontoDatum = e.BelegDatum + 10;
      e.SkontoProz = int(i % 4);
      e.SkontoWert = double(i % 50);
      e.ZlgErwartet = e.BelegDatum + 30;
      e.Betrag = i % 3 == 0 ? 100 + double(i % 9000) : 0;
      e.Bezahlt = 50 + double(i % 4000);
      e.nochOffen = double(i % 2000);
      e.Status = i % 10 == 0 ? receivables::kHistoryWrittenOff : receivables::kHistoryBooked;
      e.Bearbeitet = QStringLiteral("Meister");
      e.bearbeitetAm = QStringLiteral("28.12.2026 14:05:33");
      history_->Clear();
      receivables::HistoryEntryToBuffer(e, *history_);
      if (history_->Insert() != 0) Fail("cannot insert a history entry");
      // Read back from the buffer after the insert for the ID alone, since e has none set. The
      // peer's row then carries the same ID as the engine's.
      const receivables::HistoryEntry stored = receivables::HistoryEntryFromBuffer(*history_);
      int c = 0;
      // Advances the counter it shares with the numeric binds below, so the calls have to stay in
      // the order of the table's columns. SQLite must copy the bytes, as they are gone when the
      // lambda returns.
      const auto bindText = [&](const QString& value) {
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(add, ++c, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      };
      sqlite3_bind_int(add, ++c, stored.ID);
      bindText(e.Konto);
      sqlite3_bind_double(add, ++c, e.BelegDatum);
      bindText(e.BelegNr);
      bindText(e.EinAus);
      bindText(e.KommNr);
      sqlite3_bind_double(add, ++c, e.Zahldatum);
      sqlite3_bind_double(add, ++c, e.SkontoDatum);
      sqlite3_bind_int(add, ++c, e.SkontoProz);
      sqlite3_bind_double(add, ++c, e.SkontoWert);
      sqlite3_bind_double(add, ++c, e.ZlgErwartet);
      sqlite3_bind_double(add, ++c, e.Betrag);
      sqlite3_bind_double(add, ++c, e.Bezahlt);
      sqlite3_bind_double(add, ++c, e.nochOffen);
      sqlite3_bind_int(add, ++c, e.Status);
      bindText(e.Bearbeitet);
      bindText(e.bearbeitetAm);
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    bench::Exec(db_, "COMMIT");
    read_ = bench::Prepare(db_, "SELECT * FROM oph ORDER BY einaus, zahldatum, konto");
  }

  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  // Declared after controll_ and dir_, so the view is destroyed before the object that opened it
  // and before the directory is removed.
  std::unique_ptr<TVAccess> history_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

// Does not own the fixture, which is a local of main and outlives the benchmark runs.
Fixture* g_fixture = nullptr;

void BM_History(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const auto [bestOurs, bestPeer] = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    std::vector<QString> ours, peer;
    const double o = f.Ours(ours);
    const double p = f.Peer(peer);
    // Comparing the lists alone would miss rows lacking on both sides, so the size is checked
    // against g_entries as well. This lies outside both times.
    if (ours.size() != g_entries || ours != peer) Fail("the two sides disagree");
    return bench::Sides{o, p};
  });
  std::printf(
      "\n%zu history entries, best of %d runs: loaded and sorted %.1f ms, SQLite into a sorted "
      "vector %.1f ms (ratio %.2f, target <= 3)\n",
      g_entries, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Has to come before the fixture, whose constructor already writes g_entries rows to both sides.
  g_entries = bench::ScaledCount(g_entries, 100, 2000000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("ophistory/load_vs_sqlite", BM_History, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
