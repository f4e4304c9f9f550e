// A purchase order of 5,000 single positions (2,500 articles, so 2,500 collected positions) saved
// and loaded: TOrderSave::Save writes both position views and the head in one transaction on
// catalogue files, LoadOrderPositions reads the single positions back into rows; against SQLite
// writing the same records in one transaction into an on-disk database and reading the single
// positions back into the same rows. Both sides must give the same rows. The counter "ratio" is
// our time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderSave.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using purchase::TOrderRow;
using purchase::TOrderRows;

// Set by main before the Fixture is built, since its constructor makes the proposal from this
// count.
size_t g_rows = 5000;
int g_reps = 3;

// The one list of columns for the CREATE TABLE, the INSERT and the SELECT. Peer() binds in this
// order and reads by number, counted from 0: counter is 3, the ten texts are 5 to 14, the twelve
// reals 15 to 26, mwstschl is 27. A column added or moved here must be followed there and in the
// 36 placeholders. The columns have no type, so SQLite keeps each value as it was bound.
constexpr char kColumns[] =
    "se, kz, kennung, counter, bestellnr, lieferantnr, debnr, artikelnr, artbestellnr, kommnr, "
    "losnr, titelnr, posnr, bez, einheit, preiseinheit, bmenge, amenge, aufmenge, lmenge, rmenge, "
    "buchmenge, epreis, vpreis, rabatt, rabattpro, gpreis, mwstschl, lieftermin, status, lagernr, "
    "buchart, ausauftrag, gebucht, bestellen, posbestellt";

// Builds the same rows for the same count, with nothing random, so runs can be compared. All rows
// go to the one supplier K100 for whom both sides collect and sum.
std::vector<TOrderRow> Proposal(size_t count) {
  std::vector<TOrderRow> rows;
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TOrderRow r;
    r.SE = QStringLiteral("E");
    r.KZ = QStringLiteral("P");
    r.Kennung = QStringLiteral("M");
    r.LieferantNr = QStringLiteral("K100");
    // The article repeats after count / 2 + 1 rows: with 5,000 rows, rows 0 and 2501 both get
    // ART-000000. These pairs give the collected view something to merge.
    r.ArtikelNr = QStringLiteral("ART-%1").arg(i % (count / 2 + 1), 6, 10, QLatin1Char('0'));
    r.ArtBestellNr = QStringLiteral("L-%1").arg(i % (count / 2 + 1));
    r.KommNr = QStringLiteral("P%1").arg(i % 7);
    r.LosNr = QStringLiteral("1");
    r.TitelNr = QStringLiteral("%1").arg(i % 20);
    r.PosNr = QStringLiteral("%1").arg(i);
    // The line break inside the text must survive storing and loading, as the text is part of the
    // digest.
    r.Bez = QStringLiteral("Installationsmaterial %1\r\nzweite Zeile").arg(i);
    r.Einheit = QStringLiteral("Stck");
    r.PreisEinheit = 1;
    r.BMenge = double(1 + i % 9);
    r.AMenge = r.BMenge;
    r.EPreis = 1.25 + double(i % 100);
    r.Rabatt = double(i % 4) * 5;
    // Works on the row itself, so quantity, price and discount must be set before it.
    purchase::RecalcRowTotal(r);
    r.Rueckstand = r.BMenge;
    // The keys 1 and 2 alternate, so the sums per VAT key are split over more than one key.
    r.MwStSchl = 1 + int(i % 2);
    r.bestellen = 1;
    rows.push_back(r);
  }
  return rows;
}

// What both sides must agree on per row.
QString Digest(const TOrderRow& r) {
  // The counter is part of the digest, so both sides must also number the rows alike, not just
  // hold the same articles.
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(r.Counter)
      .arg(r.ArtikelNr, r.Bez)
      .arg(r.BMenge)
      .arg(r.GPreis)
      .arg(r.MwStSchl);
}

// Holds the files of both sides for the whole process. The data is not emptied between runs: each
// run adds one more order, so later runs write into larger files and tables.
class Fixture {
 public:
  Fixture() : files_("werkora_purchaseorder_bench") {
    // Two views on the head table, each with its own record buffer: Ours() fills the first before
    // a save, the second is handed to TOrderSave as its check view.
    heads_ = files_.Opened(kTableOrderHead);
    check_ = files_.Opened(kTableOrderHead);
    positions_ = files_.Opened(kTableOrderPosition);
    save_ = std::make_unique<purchase::TOrderSave>(
        purchase::TOrderSaveViews{*heads_, *check_, *positions_}, CurrentMessageService());
    // Built once and used by both sides, so they store the same rows.
    proposal_ = Proposal(g_rows);
    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_, (std::string("CREATE TABLE bpo(") + kColumns + ")").c_str());
    // The keys of the position file, as the engine keeps them.
    for (const char* index :
         {"CREATE INDEX bpo_key0 ON bpo(se, bestellnr, counter)",
          "CREATE INDEX bpo_key1 ON bpo(se, kommnr, counter)",
          "CREATE INDEX bpo_key2 ON bpo(se, lieferantnr, bestellnr, artbestellnr)",
          "CREATE INDEX bpo_key3 ON bpo(se, lieferantnr, rmenge DESC)",
          "CREATE INDEX bpo_key4 ON bpo(se, kommnr, bestellnr, counter)"})
      bench::Exec(db_, index);
    // Nineteen columns: four of the head, then net, VAT and gross for five keys each. The primary
    // key refuses an order number that was used before.
    bench::Exec(db_,
                "CREATE TABLE bko(bestellnr TEXT PRIMARY KEY, liefnr TEXT, kommnr TEXT, "
                "warenwert REAL, n1 REAL, n2 REAL, n3 REAL, n4 REAL, n5 REAL, m1 REAL, m2 REAL, "
                "m3 REAL, m4 REAL, m5 REAL, b1 REAL, b2 REAL, b3 REAL, b4 REAL, b5 REAL)");
  }
  // Peer() finalizes its statements itself, so nothing keeps the database from closing.
  ~Fixture() { sqlite3_close(db_); }

  // Saves the proposal under a new number and loads it back; the seconds of both.
  double Ours(const QString& number, std::vector<QString>& loaded) {
    TOrderRows rows;
    for (const TOrderRow& r : proposal_) rows.Add(r);
    purchase::TOrderSaveInput input;
    input.number = number;
    input.supplier = QStringLiteral("K100");
    input.created = QDate(2025, 3, 3);
    input.deadline = QDate(2025, 3, 10);
    input.rates = {19, 7, 0, 0, 0};
    // The view still holds the head of the previous run, so it is cleared before the supplier is
    // set.
    heads_->Clear();
    heads_->SetFieldValue("LiefNr", std::string("K100"));
    const auto t0 = Clock::now();
    if (!save_->Save(input, rows).saved) Fail("the save failed");
    TOrderRows back;
    // Zero means success here; the rows are read back by the number just saved.
    if (purchase::LoadOrderPositions(*positions_, number, back) != 0) Fail("the load failed");
    const double seconds = Since(t0);
    // The digests are made after the clock has stopped and are not part of the time.
    loaded.clear();
    for (const TOrderRow& r : back.Single()) loaded.push_back(Digest(r));
    return seconds;
  }

  // Does by hand what the save does for the other side: derives the collected rows and the sums
  // per VAT key, writes both views and the head in one transaction, then reads the single rows
  // back. Returns the seconds and fills the digests for the comparison.
  double Peer(const QString& number, std::vector<QString>& loaded) {
    const QByteArray no = number.toUtf8();
    const auto t0 = Clock::now();
    TOrderRows rows;
    for (const TOrderRow& r : proposal_) rows.Add(r);
    const std::vector<TOrderRow> collected = rows.CollectedOf(QStringLiteral("K100"));
    const purchase::TVatSums sums =
        purchase::SumsPerKey(rows.Single(), QStringLiteral("K100"), {19, 7, 0, 0, 0});
    // One transaction around all inserts, so SQLite commits once per order and not once per row.
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add = bench::Prepare(
        db_, (std::string("INSERT INTO bpo(") + kColumns +
              ") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                 .c_str());
    const std::vector<TOrderRow>& single = rows.Single();
    // Both views go into the same table. The counter starts again at 1 for each, and only the
    // column se, E for single and S for collected, tells them apart.
    for (const std::vector<TOrderRow>* view : {&single, &collected}) {
      int counter = 0;
      for (const TOrderRow& r : *view) {
        // Index of the last bound parameter. The helpers raise it before binding, since SQLite
        // counts parameters from 1; the calls below must therefore keep the order of kColumns.
        int c = 0;
        std::vector<QByteArray> keep;
        const auto text = [&](const QString& v) {
          keep.push_back(v.toUtf8());
          sqlite3_bind_text(add, ++c, keep.back().constData(), int(keep.back().size()),
                            SQLITE_TRANSIENT);
        };
        const auto real = [&](double v) { sqlite3_bind_double(add, ++c, v); };
        const auto integer = [&](int v) { sqlite3_bind_int(add, ++c, v); };
        text(view == &collected ? QStringLiteral("S") : QStringLiteral("E"));
        text(r.KZ);
        text(r.Kennung);
        integer(++counter);
        text(number);
        for (const QString* t : {&r.LieferantNr, &r.DebNr, &r.ArtikelNr, &r.ArtBestellNr, &r.KommNr,
                                 &r.LosNr, &r.TitelNr, &r.PosNr, &r.Bez, &r.Einheit})
          text(*t);
        // The twelve reals from preiseinheit to gpreis. The open quantity is worked out as ordered
        // less booked, and the total is rounded to two places before it is stored.
        for (double v :
             {r.PreisEinheit, r.BMenge, r.AMenge, r.AufMenge, r.LMenge, r.BMenge - r.BuchMenge,
              r.BuchMenge, r.EPreis, r.VPreis, r.Rabatt, r.RabattPro, purchase::Round2(r.GPreis)})
          real(v);
        integer(purchase::ValidVatKey(r.MwStSchl));
        real(r.Lieftermin);
        integer(r.Status);
        text(r.Lagernr);
        // The last five columns in order: buchart 1, ausauftrag from the row, gebucht 0, bestellen
        // as 0 or 1, and posbestellt 0.
        integer(1);
        for (bool b : {r.AusAuftrag, false}) integer(b);
        integer(r.bestellen == 1 ? 1 : 0);
        integer(0);
        if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
        // Needed before the next row can be bound. The old bindings stay, but each row binds all
        // the parameters again.
        sqlite3_reset(add);
      }
    }
    sqlite3_finalize(add);
    sqlite3_stmt* head =
        bench::Prepare(db_, "INSERT INTO bko VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    sqlite3_bind_text(head, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(head, 2, "K100", 4, SQLITE_STATIC);
    const QByteArray project =
        purchase::OrderProject(rows.Single(), QStringLiteral("K100")).toUtf8();
    sqlite3_bind_text(head, 3, project.constData(), int(project.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(head, 4, rows.SupplierValue(QStringLiteral("K100")));
    // Key k lands in parameters 5 + k, 10 + k and 15 + k: for k = 1 these are 6, 11 and 16, the
    // columns n2, m2 and b2.
    for (int k = 0; k < 5; ++k) {
      sqlite3_bind_double(head, 5 + k, sums.net[size_t(k)]);
      sqlite3_bind_double(head, 10 + k, sums.vat[size_t(k)]);
      sqlite3_bind_double(head, 15 + k, sums.gross[size_t(k)]);
    }
    if (sqlite3_step(head) != SQLITE_DONE) Fail("SQLite head insert failed");
    sqlite3_finalize(head);
    bench::Exec(db_, "COMMIT");

    // The condition and the order fit the index bpo_key0 on se, bestellnr and counter, so SQLite
    // can deliver the rows in order without sorting them.
    sqlite3_stmt* read =
        bench::Prepare(db_, (std::string("SELECT ") + kColumns +
                             " FROM bpo WHERE se = 'E' AND bestellnr = ? ORDER BY counter")
                                .c_str());
    sqlite3_bind_text(read, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
    const auto t = [read](int i) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)));
    };
    TOrderRows back;
    while (sqlite3_step(read) == SQLITE_ROW) {
      TOrderRow r;
      r.SE = t(0);
      r.KZ = t(1);
      r.Kennung = t(2);
      r.Counter = sqlite3_column_int(read, 3);
      r.BestellNr = t(4);
      QString* texts[] = {&r.LieferantNr, &r.DebNr,   &r.ArtikelNr, &r.ArtBestellNr, &r.KommNr,
                          &r.LosNr,       &r.TitelNr, &r.PosNr,     &r.Bez,          &r.Einheit};
      // The pointers stand in the order of the columns, so the loop index plus 5 is the column
      // number; the reals below start at 15 in the same way.
      for (int i = 0; i < 10; ++i) *texts[i] = t(5 + i);
      double* reals[] = {&r.PreisEinheit, &r.BMenge,     &r.AMenge,    &r.AufMenge,
                         &r.LMenge,       &r.Rueckstand, &r.BuchMenge, &r.EPreis,
                         &r.VPreis,       &r.Rabatt,     &r.RabattPro, &r.GPreis};
      for (int i = 0; i < 12; ++i) *reals[i] = sqlite3_column_double(read, 15 + i);
      r.Rueckstand = r.BMenge - r.BuchMenge;
      r.MwStSchl = sqlite3_column_int(read, 27);
      r.Lieftermin = sqlite3_column_double(read, 28);
      r.Status = sqlite3_column_int(read, 29);
      r.Lagernr = t(30);
      r.Buchart = sqlite3_column_int(read, 31);
      r.AusAuftrag = sqlite3_column_int(read, 32);
      r.gebucht = sqlite3_column_int(read, 33);
      r.bestellen = sqlite3_column_int(read, 34);
      r.posBestellt = sqlite3_column_int(read, 35);
      // Rows go through Add() here as well, so the time includes building the same row container
      // that the other side loads into.
      back.Add(r);
    }
    sqlite3_finalize(read);
    const double seconds = Since(t0);
    loaded.clear();
    for (const TOrderRow& r : back.Single()) loaded.push_back(Digest(r));
    return seconds;
  }

 private:
  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> heads_, check_, positions_;
  std::unique_ptr<purchase::TOrderSave> save_;
  std::vector<TOrderRow> proposal_;
  sqlite3* db_ = nullptr;
};

// The benchmark function receives only its state, so it reaches the fixture through this pointer.
// It points at a local of main and is valid while the benchmarks run.
Fixture* g_fixture = nullptr;

void BM_SaveAndLoad(benchmark::State& state) {
  Fixture& f = *g_fixture;
  int run = 0;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    // Each run saves under its own number, B1, B2 and so on, shared by both sides. A repeated
    // number would hit the primary key of the peer's head table.
    const QString number = QStringLiteral("B%1").arg(++run);
    std::vector<QString> ours, peer;
    bench::Sides sides;
    sides.ours = f.Ours(number, ours);
    sides.peer = f.Peer(number, peer);
    // Two empty results would also be equal, so the size is checked against the expected count as
    // well.
    if (ours.size() != g_rows || ours != peer) Fail("the two sides disagree");
    return sides;
  });
  std::printf(
      "\n%zu single positions saved (with their collected view and the head) and loaded, best of "
      "%d runs: ours %.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_rows, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_rows = bench::ScaledCount(g_rows, 10, 200000);
  g_reps = bench::EnvReps(g_reps);
  // Comes after the scaling above, as the constructor already builds the proposal, and before the
  // registration, because the benchmark uses the pointer.
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("purchaseorder/save_load_vs_sqlite", BM_SaveAndLoad, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
