// The cash book loaded for its list: TCashBook::Load over a catalogue file of 100,000 sale heads
// (every tenth an invoice, left out) in each of its four sorts, against SQLite reading the same
// heads in the same order into the same rows. Both must give the same receipt numbers in the same
// order. The counter "ratio" is our time / peer time over the best run of each side, per sort.
// Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the heads (default 1), WK_BENCH_REPS the runs (default 3).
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
#include "cash/core/CashBook.h"
#include "cash/core/CashBookFile.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_heads = 100000;
int g_reps = 3;

// Key number, its SQLite order.
const struct {
  int key;
  const char* name;
  // Goes into the ORDER BY as it stands. The rowid settles ties in insertion order, because the
  // two lists are compared position by position; belegnr is unique and needs no second term.
  const char* order;
} kSorts[] = {
    {cash::kKshKeyDate, "date", "datum, rowid"},
    {cash::kKshKeyNumber, "number", "belegnr"},
    {cash::kKshKeyAccount, "account", "kundenkonto, rowid"},
    {cash::kKshKeyName, "name", "name1, rowid"},
};

class Fixture {
 public:
  Fixture() : files_("werkora_cashbook_bench") {
    heads_ = files_.Opened(kTableKsh);
    positions_ = files_.Opened(kTableKsp);
    file_ = std::make_unique<cash::TKshCashBookFile>(*heads_, *positions_);
    book_ = std::make_unique<cash::TCashBook>(*file_, CurrentMessageService());
    Write();
  }
  ~Fixture() { sqlite3_close(db_); }

  double Ours(int key, std::vector<QString>& numbers) {
    const auto t0 = Clock::now();
    if (!book_->Load(key, false)) Fail("the cash book read failed");
    const double seconds = Since(t0);
    numbers.clear();
    for (const cash::CashBookRow& row : book_->Rows()) numbers.push_back(row.belegNr);
    return seconds;
  }

  // The SQL is joined together before the clock starts, since a sort column cannot be bound as a
  // parameter. Preparing, stepping, converting and finalizing all count as peer time; copying out
  // the numbers does not, as in Ours.
  double Peer(const char* order, std::vector<QString>& numbers) {
    const std::string sql =
        std::string(
            "SELECT belegnr, datum, kundenkonto, name1, name2, brutto, rabattpro, rabatt, "
            "verkauf, mwst1, mwst2, kostenstelle, gebucht, zart, rowid FROM ksh WHERE cash = 'K' "
            "ORDER BY ") +
        order;
    const auto t0 = Clock::now();
    sqlite3_stmt* read = bench::Prepare(db_, sql.c_str());
    // The pointer from SQLite holds only until the next step or finalize, so the text is copied
    // into a QString at once. Column numbers follow the SELECT list from 0.
    const auto text = [read](int i) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, i)));
    };
    std::vector<cash::CashBookRow> rows;
    // Room for all heads, though fewer rows come back (90,000 of 100,000 by default), so the
    // vector never regrows while timed.
    rows.reserve(g_heads);
    while (sqlite3_step(read) == SQLITE_ROW) {
      cash::SaleHead h;
      h.BelegNr = text(0);
      h.Datum = sqlite3_column_double(read, 1);
      h.KundenKonto = text(2);
      h.Name1 = text(3);
      h.Name2 = text(4);
      h.Brutto = sqlite3_column_double(read, 5);
      h.Rabattpro = sqlite3_column_double(read, 6);
      h.Rabatt = sqlite3_column_double(read, 7);
      h.Verkauf = sqlite3_column_double(read, 8);
      h.MwSt1 = sqlite3_column_double(read, 9);
      h.MwSt2 = sqlite3_column_double(read, 10);
      h.Kostenstelle = text(11);
      h.gebucht = sqlite3_column_int(read, 12);
      h.ZArt = sqlite3_column_int(read, 13);
      rows.push_back(cash::RowOfHead(h, uint32_t(sqlite3_column_int(read, 14)), false));
    }
    sqlite3_finalize(read);
    const double seconds = Since(t0);
    numbers.clear();
    for (const cash::CashBookRow& row : rows) numbers.push_back(row.belegNr);
    return seconds;
  }

 private:
  // Puts each head into both stores in the same loop pass, so that the insertion order, which
  // decides ties, is the same on both sides.
  void Write() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE ksh(belegnr TEXT PRIMARY KEY, datum REAL, kundenkonto TEXT, name1 "
                "TEXT, name2 TEXT, brutto REAL, rabattpro REAL, rabatt REAL, verkauf REAL, mwst1 "
                "REAL, mwst2 REAL, kostenstelle TEXT, cash TEXT, gebucht INTEGER, zart INTEGER)");
    // One index for each sort that the primary key does not serve. SQLite ends an index entry with
    // the rowid, so an index can deliver "datum, rowid" without sorting.
    for (const char* index :
         {"CREATE INDEX ksh_datum ON ksh(datum)", "CREATE INDEX ksh_konto ON ksh(kundenkonto)",
          "CREATE INDEX ksh_name ON ksh(name1)"})
      bench::Exec(db_, index);
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add =
        bench::Prepare(db_, "INSERT INTO ksh VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (size_t i = 0; i < g_heads; ++i) {
      cash::SaleHead h;
      // 1000003 is prime, so no number repeats below that many heads, as the primary key demands,
      // and the numbers come scattered: head 1 gets 0007919, head 127 gets 0005710. Padding to
      // seven digits makes text order match number order.
      h.BelegNr = QStringLiteral("%1").arg((i * 7919) % 1000003, 7, 10, QLatin1Char('0'));
      h.Datum = 45000 + double(i % 900);
      // Every third head shares the empty account. The others have five digits, 10000 to 49999,
      // and so sort alike as text and as numbers.
      h.KundenKonto = i % 3 == 0 ? QString() : QString::number(10000 + i % 40000);
      h.Name1 = QStringLiteral("Kunde %1").arg(i % 5000, 5, 10, QLatin1Char('0'));
      h.Name2 = QStringLiteral("Firma %1").arg(i % 7000);
      h.Brutto = 119 + double(i % 500);
      h.Rabattpro = double(i % 3);
      // For head 1, a gross of 120 at 1 percent gives a discount of 1.20 and a sale of 118.80. The
      // tax is contained in that price: 118.80 * 19 / 119 = 18.97.
      h.Rabatt = h.Brutto * h.Rabattpro / 100;
      h.Verkauf = h.Brutto - h.Rabatt;
      h.MwSt1 = h.Verkauf * 19 / 119;
      h.Kostenstelle = i % 5 == 0 ? QStringLiteral("17") : QString();
      h.Cash = i % 10 == 0 ? cash::kInvoice : cash::kPaid;
      h.gebucht = i % 4 == 0 ? cash::kHandedOver : cash::kNotHandedOver;
      h.ZArt = 1 + int(i % 4);
      cash::SaleHeadToBuffer(h, *heads_);
      if (heads_->Insert() != 0) Fail("cannot insert a head");
      // The INSERT names no columns, so the binds below must follow the table's column order. c is
      // raised before each use because SQLite counts parameters from 1; it ends at 15.
      int c = 0;
      const auto bindText = [&](const QString& value) {
        const QByteArray bytes = value.toUtf8();
        // bytes is gone when the lambda returns, before the step, so SQLite must take its own
        // copy.
        sqlite3_bind_text(add, ++c, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
      };
      bindText(h.BelegNr);
      sqlite3_bind_double(add, ++c, h.Datum);
      bindText(h.KundenKonto);
      bindText(h.Name1);
      bindText(h.Name2);
      for (double v : {h.Brutto, h.Rabattpro, h.Rabatt, h.Verkauf, h.MwSt1, h.MwSt2})
        sqlite3_bind_double(add, ++c, v);
      bindText(h.Kostenstelle);
      bindText(h.Cash);
      sqlite3_bind_int(add, ++c, h.gebucht);
      sqlite3_bind_int(add, ++c, h.ZArt);
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    bench::Exec(db_, "COMMIT");
  }

  // Members are destroyed from last to first: the book, its file, the tables, then the catalogue
  // files. Keep this order, as each is built on those above it.
  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> heads_, positions_;
  std::unique_ptr<cash::TCashBookFile> file_;
  std::unique_ptr<cash::TCashBook> book_;
  sqlite3* db_ = nullptr;
};

Fixture* g_fixture = nullptr;

// kSort is the index into kSorts, not the key number. As a template argument it gives each sort a
// plain function of its own to register.
template <int kSort>
void BM_CashBook(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const auto& sort = kSorts[kSort];
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    std::vector<QString> ours, peer;
    const double o = f.Ours(sort.key, ours);
    const double p = f.Peer(sort.order, peer);
    // Two empty lists would compare equal, so an empty result fails too.
    if (ours.empty() || ours != peer) Fail(std::string("the two sides disagree: ") + sort.name);
    state.SetIterationTime(o);
    bench::KeepShortest(bestOurs, o);
    bench::KeepShortest(bestPeer, p);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu heads by %s, best of %d runs: cash book %.1f ms, SQLite into the same rows %.1f ms "
      "(ratio %.2f, target <= 3)\n",
      g_heads, sort.name, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Must come before the fixture, which writes this many heads. The upper bound of 1,000,000 stays
  // below 1000003, where receipt numbers would start to repeat.
  g_heads = bench::ScaledCount(g_heads, 100, 1000000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("cashbook/date_vs_sqlite", BM_CashBook<0>, g_reps);
  bench::RegisterTimed("cashbook/number_vs_sqlite", BM_CashBook<1>, g_reps);
  bench::RegisterTimed("cashbook/account_vs_sqlite", BM_CashBook<2>, g_reps);
  bench::RegisterTimed("cashbook/name_vs_sqlite", BM_CashBook<3>, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
