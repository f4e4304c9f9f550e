// The Datanorm take-over run (dnorm::TDatanormRun) over a synthetic file, into an empty and into a
// filled catalogue, against a plain ";" splitter with the same rows written through SQLite in
// the same run.
//
// The file: a header, 100 shared T texts of two records each, then 50,000 articles of an A, a B
// and two D records (the first D line refers to a T text, the rest are free lines): 200,201
// lines. The run works as the window starts it (its own worker, views and engine client,
// transactions of 1,000 records or one second) with the material take-over the program uses
// (its price rules, search words and long texts, the firm's settings as read from its file, the
// presets panel's defaults but for no header question and the file read from memory). The empty
// case starts from files without records; the filled case reads the same file again, so every
// article is on file and updated (its long text is found taken over already).
// The peer splits the same bytes into lines and fields at ";" and writes the same MAT, LIP, LTX
// (and DTX) rows into SQLite tables indexed on their keys, 1,000 rows per transaction; filled,
// it updates MAT and replaces the texts.
// Counters: lines per second of each side, "ratio" = run time / peer time over the best run of
// each. Target: ratio <= 3 for both cases.
//
// WK_BENCH_SCALE scales the articles (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllTables.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_datanorm.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
#include "import/core/datanorm/DatanormRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kTexts = 100;
constexpr int kLinesPerArticle = 4;
size_t g_articles = 50000;
int g_reps = 3;
const QString kSupplier = QStringLiteral("70001");

std::string Article(size_t a) {
  return std::to_string(100000 + a);
}

QByteArray MakeFile() {
  QByteArray file = bench::DatanormHeader();
  for (int t = 0; t < kTexts; ++t) {
    const QByteArray nr = QByteArray::number(t + 1);
    file += "T;N;" + nr + ";;1;;Gemeinsamer Text " + nr + " Zeile 1;;;Zeile 2\r\n";
    file += "T;N;" + nr + ";;2;;Gemeinsamer Text " + nr + " Zeile 3;;;Zeile 4\r\n";
  }
  for (size_t a = 0; a < g_articles; ++a) {
    const QByteArray nr = QByteArray::fromStdString(Article(a));
    const QByteArray price = QByteArray::number(qulonglong(1000 + a % 90000));
    file += "A;N;" + nr + ";00;Artikel " + nr + ";Zweite Zeile;1;0;St;" + price + ";RG" +
            QByteArray::number(int(a % 7)) + ";10" + QByteArray::number(int(a % 9)) + ";\r\n";
    file += "B;N;" + nr + ";MC" + nr + ";;;;;;40" + nr + "0000;;;\r\n";
    file += "D;N;" + nr + ";00;T;" + QByteArray::number(int(a % kTexts) + 1) + ";;00;F;;Maß " + nr +
            "\r\n";
    file += "D;N;" + nr + ";00;F;;Freie Zeile eins;00;F;;Freie Zeile zwei\r\n";
  }
  return file;
}

const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, key TEXT, bezeichn TEXT, bez2 TEXT, einheit TEXT,"
    " warengr TEXT, rabattgr TEXT, liefnr TEXT, bestell_nr TEXT, verkauf REAL, einkauf REAL,"
    " ean TEXT);"
    "CREATE INDEX mat_k1 ON mat(key);"
    "CREATE INDEX mat_k3 ON mat(ean);"
    "CREATE TABLE lip(p_konto TEXT, lifnr TEXT, bestell TEXT, bez TEXT, vk REAL, ek REAL);"
    "CREATE INDEX lip_k0 ON lip(p_konto, lifnr);"
    "CREATE INDEX lip_k1 ON lip(lifnr, p_konto);"
    "CREATE INDEX lip_k2 ON lip(lifnr, bestell, p_konto);"
    "CREATE TABLE ltx(kennung TEXT, pos_konto TEXT, naechst INTEGER, lines TEXT, anz INTEGER,"
    " PRIMARY KEY(kennung, pos_konto, naechst));";

class Fixture : public bench::DatanormFixture {
 public:
  Fixture()
      : DatanormFixture("werkora_datanorm_bench", QStringLiteral("artikel.001"), MakeFile(),
                        kPeerSchema) {
    settings_.LiefAnrede = QStringLiteral("Grosshandel Muster");
    settings_.LiefBezeichn = QStringLiteral("Filiale Nord");
    lines_ = size_t(bytes_.count('\n'));
  }

  size_t Lines() const { return lines_; }

  // Every catalogue file without records (untimed).
  void Empty() {
    RemoveFiles({kTableMaterial, kTableSupplierPrice, kTableLongText, kTableDatanormText});
    bench::Exec(db_, "DELETE FROM mat; DELETE FROM lip; DELETE FROM ltx;");
  }

  // The run over the file, in seconds.
  double Run() {
    views_.clear();
    OpenRunViews();
    const double seconds = TimeMaterialRun(kSupplier);
    if (views_[0]->RecordCount() != int32_t(g_articles))
      Fail("MAT holds " + std::to_string(views_[0]->RecordCount()));
    if (views_[1]->RecordCount() != int32_t(g_articles))
      Fail("LIP holds " + std::to_string(views_[1]->RecordCount()));
    if (views_[2]->RecordCount() != int32_t(g_articles))
      Fail("LTX holds " + std::to_string(views_[2]->RecordCount()));
    return seconds;
  }

  // The same on SQLite, in seconds; filled: every article is on file.
  double Peer(bool filled) {
    sqlite3_stmt* mat = bench::Prepare(
        db_, filled ? "UPDATE mat SET key = ?2, bezeichn = ?3, bez2 = ?4, einheit = ?5,"
                      " warengr = ?6, rabattgr = ?7, liefnr = ?8, bestell_nr = ?9,"
                      " verkauf = ?10, einkauf = ?11, ean = ?12 WHERE m_konto = ?1"
                    : "INSERT INTO mat VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    sqlite3_stmt* lip = bench::Prepare(db_, "INSERT INTO lip VALUES(?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* ltx = bench::Prepare(db_, "INSERT OR REPLACE INTO ltx VALUES(?, ?, ?, ?, ?)");
    const auto t0 = Clock::now();
    int pending = 0;
    bench::Exec(db_, "BEGIN");
    // 1,000 rows to a transaction.
    auto step = [&] {
      if (++pending < 1000) return;
      bench::Exec(db_, "COMMIT; BEGIN");
      pending = 0;
    };
    QList<QByteArray> f;
    std::string text;
    auto field = [&](size_t i) {
      return qsizetype(i) < f.size() ? f[qsizetype(i)].toStdString() : std::string();
    };
    auto done = [&](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite write failed");
      sqlite3_reset(s);
      step();
    };
    std::string number;
    auto flush = [&] {
      if (number.empty()) return;
      if (!filled) done(lip);
      done(mat);
      sqlite3_bind_text(ltx, 1, "M", 1, SQLITE_STATIC);
      bench::BindText(ltx, 2, number);
      sqlite3_bind_int(ltx, 3, 1);
      bench::BindText(ltx, 4, text);
      sqlite3_bind_int(ltx, 5, 4);
      done(ltx);
      text.clear();
      number.clear();
    };
    qsizetype pos = 0;
    while (pos < bytes_.size()) {
      qsizetype end = bytes_.indexOf('\n', pos);
      if (end < 0) end = bytes_.size();
      const QByteArray line = bytes_.mid(pos, end - pos).trimmed();
      pos = end + 1;
      f = line.split(';');
      if (f.empty() || f[0].isEmpty()) continue;
      const char kind = f[0][0];
      if (kind == 'A') {
        flush();
        number = field(2);
        const double price = f.size() > 9 ? f[9].toDouble() / 100 : 0;
        bench::BindText(mat, 1, number);
        bench::BindText(mat, 2, field(4));
        bench::BindText(mat, 3, field(4));
        bench::BindText(mat, 4, field(5));
        bench::BindText(mat, 5, field(8));
        bench::BindText(mat, 6, field(11));
        bench::BindText(mat, 7, field(10));
        bench::BindText(mat, 8, kSupplier.toStdString());
        bench::BindText(mat, 9, number);
        sqlite3_bind_double(mat, 10, price);
        sqlite3_bind_double(mat, 11, price);
        bench::BindText(lip, 1, number);
        bench::BindText(lip, 2, kSupplier.toStdString());
        bench::BindText(lip, 3, number);
        bench::BindText(lip, 4, field(4));
        sqlite3_bind_double(lip, 5, price);
        sqlite3_bind_double(lip, 6, price);
      } else if (kind == 'B') {
        bench::BindText(mat, 2, field(3));
        bench::BindText(mat, 12, field(9));
      } else if (kind == 'D') {
        text += field(4) == "T" ? "#" + kSupplier.toStdString() + field(5) + '\n' : field(6) + '\n';
        text += field(10) + '\n';
      }
    }
    flush();
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {mat, lip, ltx}) sqlite3_finalize(s);
    return seconds;
  }

 private:
  size_t lines_ = 0;
};

std::unique_ptr<Fixture> g_fixture;

void Report(benchmark::State& state, const char* what, double ours, double peer) {
  const double lines = double(g_fixture->Lines());
  state.counters["run_lines_per_s"] = lines / ours;
  state.counters["sqlite_lines_per_s"] = lines / peer;
  state.counters["ratio"] = ours / peer;
  bench::PrintLineRates("Datanorm run of " + std::to_string(g_fixture->Lines()) + " lines into " +
                            what + " catalogue",
                        lines, g_reps, ours, peer);
}

double g_filledOurs = 0, g_filledPeer = 0;

// Each run starts empty and is followed by the filled run over the same file.
void BM_Empty(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    g_fixture->Empty();
    const double p = g_fixture->Peer(false);
    const double o = g_fixture->Run();
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
    bench::KeepShortest(g_filledPeer, g_fixture->Peer(true));
    bench::KeepShortest(g_filledOurs, g_fixture->Run());
  }
  Report(state, "an empty", ours, peer);
}

void BM_Filled(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(g_filledOurs);
  Report(state, "a filled", g_filledOurs, g_filledPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_articles = bench::ScaledCount(g_articles, 1000, 1000000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("datanorm/empty_vs_sqlite", BM_Empty, g_reps);
    bench::RegisterMeasured("datanorm/filled_vs_sqlite", BM_Filled);
  });
}
