// The data import's run (dataimp::TDataImportRun) of a CSV file into an empty material catalogue,
// against a plain ";" splitter with the same rows inserted through SQLite in the same run.
//
// The file: 100,000 lines of six columns (number, two text lines, unit, purchase and list price),
// imported with six connections, one of them an operator constant (the list price times 1.19),
// and the material rules (revenue account, factor, the discount from the two prices). The peer
// splits the same bytes into lines and fields at ";" and inserts the same rows into a SQLite
// table indexed as the material file is (the number, the search word, the store and the EAN),
// 1,000 rows per transaction.
// Counters: our and the peer's best run in ms, "ratio" = ours / peer. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the lines (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>

#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "import/core/dataimport/DataImportRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_lines = 100000;
int g_reps = 3;

QByteArray MakeFile() {
  QByteArray file;
  file.reserve(qsizetype(g_lines) * 64);
  for (size_t i = 0; i < g_lines; ++i) {
    const QByteArray n = QByteArray::number(qulonglong(100000 + i));
    file += "M" + n + ";Kabel NYM-J 3x1,5 " + n + ";Ring 100 m;m;" +
            QByteArray::number(int(i % 900) + 10) + ",50;" + QByteArray::number(int(i % 900) + 40) +
            ",00\r\n";
  }
  return file;
}

const QStringList kConnections = {"01 | Nr > M_Konto",  "02 | Text > Bezeichn",
                                  "03 | Zusatz > Bez2", "04 | Einheit > Einheit",
                                  "05 | EK > Einkauf",  "00 | *1.19 & 06 | VK > Verkauf"};

class Fixture {
 public:
  Fixture() : files_("werkora_dataimport_bench") {
    bytes_ = MakeFile();
    source_ = QString::fromStdString((files_.Path() / "material.csv").string());
    QFile out(source_);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes_) != bytes_.size())
      Fail("cannot write the source");
    if (sqlite3_open((files_.Path() / "peer.db").c_str(), &db_) != SQLITE_OK)
      Fail("cannot open SQLite");
    bench::Exec(db_,
                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, key TEXT, lagerplatz TEXT, ean TEXT,"
                " bezeichn TEXT, bez2 TEXT, einheit TEXT, einkauf REAL, verkauf REAL,"
                " rabatt1 REAL, erloeskto INTEGER, kalkfaktor REAL);"
                // The material file's other keys; the two that skip empty values as partial
                // indexes.
                "CREATE INDEX mat_k1 ON mat(key);"
                "CREATE INDEX mat_k2 ON mat(lagerplatz) WHERE lagerplatz <> '';"
                "CREATE INDEX mat_k3 ON mat(ean) WHERE ean <> '';");
  }
  ~Fixture() { sqlite3_close(db_); }

  // The run over the file into an emptied material file, in seconds.
  double Run() {
    {
      auto view = files_.Opened(kTableMaterial);
      const QString path = QString::fromStdString(view->Location());
      view->Close();
      controll_test::RemoveDataFile(path);
    }
    auto mat = files_.Opened(kTableMaterial);
    dataimp::TDataImportOptions options;
    options.source = source_;
    options.firstLineData = true;
    dataimp::TDataImportViews views;
    views.target = mat.get();
    dataimp::TDataImportFirm firm;
    firm.ekto2 = QStringLiteral("8400");
    dataimp::TDataImportHost host;
    RecordingMessageService messages;
    dataimp::TDataImportRun run(dataimp::TTarget::Material, options, kConnections, views, firm,
                                host, messages);
    const auto t0 = Clock::now();
    if (run.Run() != dataimp::TDataImportRun::TOutcome::Done) Fail("the run did not end");
    const double seconds = Since(t0);
    if (run.Counts().stored != int(g_lines) || mat->RecordCount() != int32_t(g_lines))
      Fail("MAT holds " + std::to_string(mat->RecordCount()));
    return seconds;
  }

  // The same rows through SQLite, in seconds.
  double Peer() {
    bench::Exec(db_, "DELETE FROM mat");
    sqlite3_stmt* insert = bench::Prepare(
        db_, "INSERT INTO mat VALUES(?1, '', '', '', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    const auto t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    int pending = 0;
    qsizetype pos = 0;
    while (pos < bytes_.size()) {
      qsizetype end = bytes_.indexOf('\n', pos);
      if (end < 0) end = bytes_.size();
      const QByteArray line = bytes_.mid(pos, end - pos).trimmed();
      pos = end + 1;
      const QList<QByteArray> f = line.split(';');
      if (f.size() < 6) continue;
      for (int i = 0; i < 4; ++i)
        sqlite3_bind_text(insert, i + 1, f[i].constData(), int(f[i].size()), SQLITE_TRANSIENT);
      const double ek = QByteArray(f[4]).replace(',', '.').toDouble();
      const double vk = QByteArray(f[5]).replace(',', '.').toDouble() * 1.19;
      sqlite3_bind_double(insert, 5, ek);
      sqlite3_bind_double(insert, 6, vk);
      sqlite3_bind_double(insert, 7, vk != 0 ? (1 - ek / vk) * 100 : 0);
      sqlite3_bind_int(insert, 8, 8400);
      sqlite3_bind_double(insert, 9, 1);
      if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(insert);
      if (++pending == 1000) {
        bench::Exec(db_, "COMMIT; BEGIN");
        pending = 0;
      }
    }
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    sqlite3_finalize(insert);
    return seconds;
  }

 private:
  bench::CatalogueFiles files_;
  QByteArray bytes_;
  QString source_;
  sqlite3* db_ = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_Materials(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "run_ms", "sqlite_ms", [] {
    bench::Sides run;
    run.peer = g_fixture->Peer();
    run.ours = g_fixture->Run();
    return run;
  });
  const double lines = double(g_lines);
  bench::PrintLineRates("Data import of " + std::to_string(g_lines) + " CSV lines into materials",
                        lines, g_reps, best.ours, best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_lines = bench::ScaledCount(g_lines, 1000, 1000000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("dataimport/materials_vs_sqlite", BM_Materials, g_reps);
  });
}
