// The range deletion of 5,000 purchase orders, each with two single positions, one collected
// position and a long text: DeleteOrderRange reads the heads by key 0, then per order locks the
// head and deletes both position views, the texts and the head in one transaction, on catalogue
// files; against SQLite doing the same reads and writes (the heads in key order, per order one
// transaction: the head read, the positions of each view and the texts read by key and deleted
// one by one, the head read again and deleted) in an on-disk database. Both sides must delete the
// same orders and leave the same count behind (every tenth order lies outside the range). The
// counter "ratio" is our time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the orders (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderSearch.h"
#include "purchase/core/OrderTables.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_orders = 5000;
int g_reps = 3;

const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 6, 30);

QString Number(size_t i) {
  return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
}
// Every tenth order lies after the range.
QDate Created(size_t i) {
  return i % 10 == 9 ? QDate(2026, 7, 1) : kFrom.addDays(qint64(i % 180));
}

class Fixture {
 public:
  Fixture() : dir_("werkora_orderdeletion_bench") {
    SetUpDataRoot(controll_, QString::fromStdString(dir_.path().string()) + u'/');
    heads_ = bench::OpenedView(controll_, kTableOrderHead);
    positions_ = bench::OpenedView(controll_, kTableOrderPosition);
    texts_ = bench::OpenedView(controll_, kTableBxn);
    const std::string db = dir_.path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE bko(bestellnr TEXT PRIMARY KEY, liefnr TEXT, kz TEXT, "
                "banlage TEXT)");
    bench::Exec(db_,
                "CREATE TABLE bpo(se TEXT, bestellnr TEXT, counter INTEGER, artikelnr TEXT, "
                "lieferantnr TEXT, bmenge REAL)");
    bench::Exec(db_, "CREATE INDEX bpo_key0 ON bpo(se, bestellnr, counter)");
    bench::Exec(db_,
                "CREATE TABLE bxn(banummer TEXT, counter INTEGER, kommnr TEXT, naechst "
                "INTEGER)");
    bench::Exec(db_, "CREATE INDEX bxn_key1 ON bxn(banummer, counter)");
  }
  ~Fixture() { sqlite3_close(db_); }

  // The orders written afresh on both sides (not timed).
  void Fill() {
    TVAccessTransaction t;
    if (t.Begin() != 0) Fail("no transaction");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* head = bench::Prepare(db_, "INSERT INTO bko VALUES(?,?,?,?)");
    sqlite3_stmt* pos = bench::Prepare(db_, "INSERT INTO bpo VALUES(?,?,?,?,?,?)");
    sqlite3_stmt* text = bench::Prepare(db_, "INSERT INTO bxn VALUES(?,?,?,0)");
    for (size_t i = 0; i < g_orders; ++i) {
      const QString number = Number(i);
      const QByteArray no = number.toUtf8();
      const QByteArray created = Created(i).toString(QStringLiteral("dd.MM.yyyy")).toUtf8();
      heads_->Clear();
      heads_->SetFieldValue("BestellNr", no.toStdString());
      heads_->SetFieldValue("LiefNr", std::string("K100"));
      heads_->SetFieldValue("BAnlage", created.toStdString());
      if (heads_->Insert() != 0) Fail("head insert failed");
      sqlite3_bind_text(head, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(head, 2, "K100", 4, SQLITE_STATIC);
      sqlite3_bind_text(head, 3, "", 0, SQLITE_STATIC);
      sqlite3_bind_text(head, 4, created.constData(), int(created.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(head) != SQLITE_DONE) Fail("SQLite head insert failed");
      sqlite3_reset(head);
      for (const auto& [view, count] : {std::pair{"E", 2}, std::pair{"S", 1}}) {
        for (int c = 1; c <= count; ++c) {
          purchase::TOrderRow row;
          row.SE = QString::fromLatin1(view);
          row.ArtikelNr = QStringLiteral("A%1").arg(c);
          row.LieferantNr = QStringLiteral("K100");
          row.BMenge = c;
          purchase::RowToRecord(row, c, {number, 0, false}, *positions_);
          if (positions_->Insert() != 0) Fail("position insert failed");
          sqlite3_bind_text(pos, 1, view, 1, SQLITE_STATIC);
          sqlite3_bind_text(pos, 2, no.constData(), int(no.size()), SQLITE_TRANSIENT);
          sqlite3_bind_int(pos, 3, c);
          sqlite3_bind_text(pos, 4, "A", 1, SQLITE_STATIC);
          sqlite3_bind_text(pos, 5, "K100", 4, SQLITE_STATIC);
          sqlite3_bind_double(pos, 6, c);
          if (sqlite3_step(pos) != SQLITE_DONE) Fail("SQLite position insert failed");
          sqlite3_reset(pos);
        }
      }
      texts_->Clear();
      texts_->SetFieldValue("BANummer", no.toStdString());
      texts_->SetFieldValue("Counter", int64_t(1));
      if (texts_->Insert() != 0) Fail("text insert failed");
      sqlite3_bind_text(text, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(text, 2, 1);
      sqlite3_bind_text(text, 3, "P1", 2, SQLITE_STATIC);
      if (sqlite3_step(text) != SQLITE_DONE) Fail("SQLite text insert failed");
      sqlite3_reset(text);
    }
    for (sqlite3_stmt* s : {head, pos, text}) sqlite3_finalize(s);
    bench::Exec(db_, "COMMIT");
    if (t.Commit() != 0) Fail("commit failed");
  }

  // The deletion; the seconds, the orders deleted and the heads left.
  double Ours(size_t& deleted, size_t& left) {
    const auto t0 = Clock::now();
    const purchase::TOrderDeletion outcome =
        purchase::DeleteOrderRange(*heads_, *positions_, *texts_, kFrom, kTo);
    const double seconds = Since(t0);
    if (!outcome.kept.isEmpty()) Fail("orders were kept");
    deleted = size_t(outcome.deleted.size());
    left = size_t(heads_->RecordCount());
    if (size_t(positions_->RecordCount()) != left * 3 || size_t(texts_->RecordCount()) != left)
      Fail("positions or texts were left behind");
    return seconds;
  }

  double Peer(size_t& deleted, size_t& left) {
    const auto t0 = Clock::now();
    std::vector<QByteArray> numbers;
    sqlite3_stmt* walk =
        bench::Prepare(db_, "SELECT bestellnr, kz, banlage FROM bko ORDER BY bestellnr");
    while (sqlite3_step(walk) == SQLITE_ROW) {
      const QString kz =
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk, 1)));
      const QDate created = QDate::fromString(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(walk, 2))),
          QStringLiteral("dd.MM.yyyy"));
      if (kz != QLatin1String("P") && created.isValid() && created >= kFrom && created <= kTo)
        numbers.push_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(walk, 0))));
    }
    sqlite3_finalize(walk);
    sqlite3_stmt* head = bench::Prepare(db_, "SELECT rowid FROM bko WHERE bestellnr = ?");
    sqlite3_stmt* pos = bench::Prepare(
        db_, "SELECT rowid FROM bpo WHERE se = ? AND bestellnr = ? ORDER BY counter LIMIT 1");
    sqlite3_stmt* text =
        bench::Prepare(db_, "SELECT rowid FROM bxn WHERE banummer = ? ORDER BY counter LIMIT 1");
    sqlite3_stmt* delPos = bench::Prepare(db_, "DELETE FROM bpo WHERE rowid = ?");
    sqlite3_stmt* delText = bench::Prepare(db_, "DELETE FROM bxn WHERE rowid = ?");
    sqlite3_stmt* delHead = bench::Prepare(db_, "DELETE FROM bko WHERE rowid = ?");
    // The row id the statement finds first (0 for none).
    const auto first = [](sqlite3_stmt* find) {
      const bool found = sqlite3_step(find) == SQLITE_ROW;
      const sqlite3_int64 row = found ? sqlite3_column_int64(find, 0) : 0;
      sqlite3_reset(find);
      return row;
    };
    const auto remove = [](sqlite3_stmt* del, sqlite3_int64 row) {
      sqlite3_bind_int64(del, 1, row);
      if (sqlite3_step(del) != SQLITE_DONE) Fail("SQLite delete failed");
      sqlite3_reset(del);
    };
    deleted = 0;
    for (const QByteArray& no : numbers) {
      bench::Exec(db_, "BEGIN");
      // The head is read twice, as ours does: for the lock and before its deletion.
      sqlite3_bind_text(head, 1, no.constData(), int(no.size()), SQLITE_STATIC);
      if (first(head) == 0) Fail("SQLite head not found");
      // Each round reads the first record anew, as a deleted record leaves no place.
      for (const char* view : {"E", "S"}) {
        for (;;) {
          sqlite3_bind_text(pos, 1, view, 1, SQLITE_STATIC);
          sqlite3_bind_text(pos, 2, no.constData(), int(no.size()), SQLITE_STATIC);
          const sqlite3_int64 row = first(pos);
          if (row == 0) break;
          remove(delPos, row);
        }
      }
      for (;;) {
        sqlite3_bind_text(text, 1, no.constData(), int(no.size()), SQLITE_STATIC);
        const sqlite3_int64 row = first(text);
        if (row == 0) break;
        remove(delText, row);
      }
      const sqlite3_int64 headRow = first(head);
      if (headRow == 0) Fail("SQLite head not found");
      remove(delHead, headRow);
      bench::Exec(db_, "COMMIT");
      ++deleted;
    }
    for (sqlite3_stmt* s : {head, pos, text, delPos, delText, delHead}) sqlite3_finalize(s);
    const double seconds = Since(t0);
    sqlite3_stmt* count = bench::Prepare(db_, "SELECT count(*) FROM bko");
    if (sqlite3_step(count) != SQLITE_ROW) Fail("SQLite count failed");
    left = size_t(sqlite3_column_int64(count, 0));
    sqlite3_finalize(count);
    return seconds;
  }

  // Empties both sides for the next run.
  void Clear() {
    for (TVAccess* v : {heads_.get(), positions_.get(), texts_.get()}) {
      v->SetIndexNumber(0);
      while (v->GetFirst() == 0)
        if (v->Delete() != 0) Fail("cannot empty a file");
    }
    bench::Exec(db_, "DELETE FROM bko; DELETE FROM bpo; DELETE FROM bxn");
  }

 private:
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> heads_, positions_, texts_;
  sqlite3* db_ = nullptr;
};

Fixture* g_fixture = nullptr;

void BM_RangeDeletion(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    f.Fill();
    bench::Sides sides;
    size_t oursDeleted = 0, oursLeft = 0, peerDeleted = 0, peerLeft = 0;
    sides.ours = f.Ours(oursDeleted, oursLeft);
    sides.peer = f.Peer(peerDeleted, peerLeft);
    if (oursDeleted != peerDeleted || oursLeft != peerLeft || oursLeft != g_orders / 10)
      Fail("the two sides disagree");
    f.Clear();
    return sides;
  });
  std::printf(
      "\n%zu orders in the range of %zu deleted with positions and texts, best of %d runs: ours "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_orders - g_orders / 10, g_orders, g_reps, best.ours * 1e3, best.peer * 1e3,
      best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_orders = bench::ScaledCount(g_orders, 10, 200000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("orderdeletion/range_vs_sqlite", BM_RangeDeletion, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
