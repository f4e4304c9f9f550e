// The ZVEH 01/96 parts-list run (zveh::TZvehRun) over a synthetic ".097" file of 10,000 services,
// against a fixed-column splitter with the same LMA rows written through SQLite in the same run.
//
// The catalogue holds the 10,000 services and 1,000 materials; the reference list (read from a
// ".099" file of 1,000 entries before the timing) maps the parts' references to the materials.
// Each service brings two M records of four parts: 80,000 parts. The run works as the window
// starts it (its own worker, views and engine client, transactions of 1,000 lines or one second;
// each list replaced in a transaction of its own and the service's material value updated).
// The peer splits the same bytes into lines and columns, finds each reference in a sorted map
// and its material in an SQLite table indexed on its number, and replaces each service's rows in
// an LMA table indexed on its key and updates the service, 1,000 rows per transaction.
// Counters: parts per second of each side, "ratio" = run time / peer time over the best run of
// each. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the services (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "import/core/zveh/ZvehRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kMaterials = 1000;
// Four parts of 21 columns each, from column 45 on, end at column 128 and so fit the 134 columns
// given to an M record. A fifth would run to column 149.
constexpr int kPartsPerRecord = 4;
constexpr int kRecordsPerService = 2;
size_t g_services = 10000;
int g_reps = 3;

// The columns are counted from 1, as in the record layout, hence the -1. Each text overwrites as
// many blanks as it is long, so the line keeps its width as long as every text ends inside it; one
// reaching past the end would lengthen the line.
QString Padded(QChar kind, const std::vector<std::pair<int, QString>>& texts, int width) {
  QString line(width, u' ');
  line[0] = kind;
  for (const auto& [column, text] : texts) line.replace(column - 1, text.size(), text);
  return line;
}

QString Service(size_t s) {
  return QStringLiteral("L") + QString::number(100000 + s);
}
QString Material(int m) {
  return QStringLiteral("M") + QString::number(5000 + m);
}
// The references differ in length, from R0 to R999. Padded leaves blanks behind the short ones, so
// a reader has to trim the column before looking the reference up.
QString Reference(int m) {
  return QStringLiteral("R") + QString::number(m);
}

// Holds both sides' data for the whole benchmark. The constructor writes the input once, untimed;
// Run and Peer then work through the same parts as often as they are called and return seconds.
// Both replace what an earlier call stored, so the input stays the same from run to run.
class Fixture {
 public:
  Fixture() : files_("zveh_bench") {
    const QString root = QString::fromStdString(files_.Path().string()) + u'/';
    for (TableId table :
         {kTableService, kTableLongText, kTableLongTextRich, kTableMaterial, kTableServiceParts})
      views_[table] = files_.Opened(table);
    TVAccess& mat = *views_.at(kTableMaterial);
    for (int m = 0; m < kMaterials; ++m) {
      mat.Clear();
      mat.SetFieldValue("M_Konto", Material(m).toStdString());
      mat.SetFieldValue("Bezeichn", std::string("Material"));
      mat.SetFieldValue("Einheit", std::string("St"));
      mat.SetFieldValue("Einkauf", 1.0 + m % 10);
      mat.SetFieldValue("PreisEinheit", int64_t(1));
      if (mat.Insert() != 0) Fail("material not written");
    }
    TVAccess& lei = *views_.at(kTableService);
    for (size_t s = 0; s < g_services; ++s) {
      lei.Clear();
      lei.SetFieldValue("L_Konto", Service(s).toStdString());
      if (lei.Insert() != 0) Fail("service not written");
    }
    // The lines are converted to Latin-1, one byte per character, so a column in the string is the
    // same column in the file.
    QByteArray refs;
    for (int m = 0; m < kMaterials; ++m)
      refs += Padded(u'C',
                     {{2, QStringLiteral("2")},
                      {3, QStringLiteral("1")},
                      {4, Reference(m)},
                      {12, Material(m)},
                      {27, QStringLiteral("0")},
                      {51, QStringLiteral("0")},
                      {75, QStringLiteral("0")},
                      {99, QStringLiteral("0")}},
                     128)
                  .toLatin1() +
              "\r\n";
    // Both records of a service are written one after the other. Peer relies on this: it closes a
    // list as soon as the number changes, and a service coming back later would delete its own
    // earlier rows.
    for (size_t s = 0; s < g_services; ++s)
      for (int r = 0; r < kRecordsPerService; ++r) {
        std::vector<std::pair<int, QString>> texts{{2, Service(s)}};
        for (int p = 0; p < kPartsPerRecord; ++p) {
          const int at = 45 + 21 * p;
          // The 8 is kRecordsPerService * kPartsPerRecord and has to follow them. Service 0 takes
          // materials 0 to 7, service 1 takes 8 to 15, and service 125 starts at 0 again (125 * 8
          // = 1000). The materials within one service are therefore all different.
          const int m = int((s * 8 + size_t(r * kPartsPerRecord + p)) % kMaterials);
          // A part takes 21 columns: one for the mark, 14 for the reference and 6 for the
          // quantity. The quantity is in hundredths, so 000150 is read by the peer as 1.5.
          texts.push_back({at, QStringLiteral("1")});
          texts.push_back({at + 1, Reference(m)});
          texts.push_back({at + 15, QStringLiteral("000150")});
        }
        bytes_ += Padded(u'M', texts, 134).toLatin1() + "\r\n";
      }
    refsFile_ = root + QStringLiteral("zvehnorm.099");
    partsFile_ = root + QStringLiteral("zvehnorm.097");
    Write(refsFile_, refs);
    Write(partsFile_, bytes_);
    run_ = std::make_unique<zveh::TZvehRun>(CurrentMessageService());
    // The run gets plain pointers; views_ keeps the ownership, so the views have to outlive the
    // run.
    run_->Files = {views_.at(kTableService).get(), views_.at(kTableLongText).get(),
                   views_.at(kTableLongTextRich).get(), views_.at(kTableMaterial).get(),
                   views_.at(kTableServiceParts).get()};
    // Set before the first RunFile, which hands firm_ to Start.
    firm_.Settings.Kupferinkl = false;
    firm_.Settings.Mit_PreisEinh = false;
    firm_.Settings.DEL1 = 0;
    // The references have to be read before the parts file, whose records name their materials
    // only by reference. The same run object is kept for the timed runs, so they find the list
    // already loaded.
    RunFile(refsFile_);
    if (run_->References().Count() != kMaterials) Fail("references not read");

    const std::string db = (files_.Path() / "peer.db").string();
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open the peer's database");
    // The inserts into these tables name no columns, so their values depend on the column order
    // given here. The key of lma begins with kennung and pos_konto, which lets the peer's delete
    // find a service's rows through the index.
    bench::Exec(db_,
                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, bezeichn TEXT, bez2 TEXT, einheit TEXT,"
                " mwst INTEGER, preiszeit REAL, zeit REAL, liefnr TEXT, einkauf REAL);"
                "CREATE TABLE lei(l_konto TEXT PRIMARY KEY, netto2 REAL);"
                "CREATE TABLE lma(kennung TEXT, pos_konto TEXT, naechst INTEGER, konto TEXT,"
                " st_art TEXT, bez1 TEXT, bez2 TEXT, einheit TEXT, mwst INTEGER, preis1_1 REAL,"
                " preis2_1 REAL, preis3_1 REAL, preis4_1 REAL, preis5_1 REAL, preis1_2 REAL,"
                " preis1_3 REAL, zeit1 REAL, lief1 TEXT, menge1 REAL, fakt1 REAL,"
                " akkord_t_art TEXT, ohne_kalk TEXT, akkordpreis REAL,"
                " PRIMARY KEY(kennung, pos_konto, naechst))");
    // One transaction around all the rows; otherwise SQLite would commit after each insert.
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* m =
        bench::Prepare(db_, "INSERT INTO mat VALUES(?, 'Material', '', 'St', 1, 0, 0, '', ?)");
    for (int i = 0; i < kMaterials; ++i) {
      const std::string number = Material(i).toStdString();
      sqlite3_bind_text(m, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      // The same price formula as for the engine's material records above, so both sides calculate
      // with equal prices.
      sqlite3_bind_double(m, 2, 1.0 + i % 10);
      sqlite3_step(m);
      sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    // The services must exist beforehand: an UPDATE that matches no row still ends with
    // SQLITE_DONE, and the peer would not notice.
    sqlite3_stmt* l = bench::Prepare(db_, "INSERT INTO lei VALUES(?, 0)");
    for (size_t s = 0; s < g_services; ++s) {
      const std::string number = Service(s).toStdString();
      sqlite3_bind_text(l, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(l);
      sqlite3_reset(l);
    }
    sqlite3_finalize(l);
    bench::Exec(db_, "COMMIT");
    for (int i = 0; i < kMaterials; ++i)
      refs_[Reference(i).toStdString()] = Material(i).toStdString();
  }
  // The run goes first, while the views it points to are still open. The database is closed here
  // because its file lies in the folder of files_, which as the first member is destroyed last.
  ~Fixture() {
    run_.reset();
    if (db_) sqlite3_close(db_);
  }

  size_t Parts() const { return g_services * kRecordsPerService * kPartsPerRecord; }

  double Run() { return RunFile(partsFile_); }

  // Splits bytes_ in memory, collects the rows of one service and writes them when the number
  // changes. Preparing and finalizing the statements stays outside the measured time.
  double Peer() {
    sqlite3_stmt* mat =
        bench::Prepare(db_,
                       "SELECT bezeichn, bez2, einheit, mwst, preiszeit, zeit, liefnr, einkauf"
                       " FROM mat WHERE m_konto = ?");
    sqlite3_stmt* del =
        bench::Prepare(db_, "DELETE FROM lma WHERE kennung = 'S' AND pos_konto = ?");
    sqlite3_stmt* ins =
        bench::Prepare(db_,
                       "INSERT INTO lma VALUES('S', ?1, ?2, ?3, 'M', ?4, ?5, ?6, ?7, ?8, ?9, 0, 0,"
                       " 0, 0, 0, ?10, ?11, ?12, 1, '', 'False', 0)");
    sqlite3_stmt* lei = bench::Prepare(db_, "UPDATE lei SET netto2 = ? WHERE l_konto = ?");
    const auto t0 = Clock::now();
    int pending = 0;
    bench::Exec(db_, "BEGIN");
    // Counts statements, not only inserted rows: a service with eight parts takes 1 delete, 8
    // inserts and 1 update, so 1,000 statements are 100 services. The reset is needed before the
    // statement can be bound again.
    const auto done = [&](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite write failed");
      sqlite3_reset(s);
      if (++pending < 1000) return;
      bench::Exec(db_, "COMMIT; BEGIN");
      pending = 0;
    };
    struct Row {
      std::string konto, bez1, bez2, einheit, lief;
      int mwst;
      double preisZeit, preis, zeit, menge;
    };
    std::string current;
    std::vector<Row> rows;
    double sum = 0;
    const auto flush = [&] {
      // The first M record also differs from the empty start value and calls this with nothing
      // collected yet.
      if (current.empty()) return;
      // Without the delete, the second run would violate the primary key, as the line numbers
      // start at 1 again for each service.
      sqlite3_bind_text(del, 1, current.c_str(), -1, SQLITE_TRANSIENT);
      done(del);
      int n = 0;
      for (const Row& r : rows) {
        sqlite3_bind_text(ins, 1, current.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 2, ++n);
        sqlite3_bind_text(ins, 3, r.konto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, r.bez1.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, r.bez2.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, r.einheit.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(ins, 7, r.mwst);
        sqlite3_bind_double(ins, 8, r.preisZeit);
        sqlite3_bind_double(ins, 9, r.preis);
        sqlite3_bind_double(ins, 10, r.zeit);
        sqlite3_bind_text(ins, 11, r.lief.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 12, r.menge);
        done(ins);
      }
      // For service 0 the prices are 1 to 8, together 36, and each quantity is 1.5, so the value
      // written is 54.
      sqlite3_bind_double(lei, 1, sum);
      sqlite3_bind_text(lei, 2, current.c_str(), -1, SQLITE_TRANSIENT);
      done(lei);
      rows.clear();
      sum = 0;
    };
    qsizetype pos = 0;
    while (pos < bytes_.size()) {
      qsizetype end = bytes_.indexOf('\n', pos);
      if (end < 0) end = bytes_.size();
      const QByteArray line = bytes_.mid(pos, end - pos);
      pos = end + 1;
      if (line.isEmpty() || line[0] != 'M') continue;
      const std::string number = line.mid(1, 14).trimmed().toStdString();
      if (number != current) {
        flush();
        current = number;
      }
      for (int p = 0; p < kPartsPerRecord; ++p) {
        // Counted from 0, so 44 is column 45 of the record.
        const int at = 44 + 21 * p;
        if (line.mid(at, 1) == "0") continue;
        const auto ref = refs_.find(line.mid(at + 1, 14).trimmed().toStdString());
        // A part with an unknown reference is left out of both the list and the sum.
        if (ref == refs_.end()) continue;
        const double menge = line.mid(at + 15, 6).trimmed().toInt() / 100.0;
        sqlite3_bind_text(mat, 1, ref->second.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(mat) == SQLITE_ROW) {
          // A std::string cannot be built from a null pointer, so the text columns read here must
          // not be NULL; the insert into mat fills all of them.
          const auto text = [&](int c) {
            return std::string(reinterpret_cast<const char*>(sqlite3_column_text(mat, c)));
          };
          const double preis = sqlite3_column_double(mat, 7);
          rows.push_back({ref->second, text(0), text(1), text(2), text(6),
                          sqlite3_column_int(mat, 3), sqlite3_column_double(mat, 4), preis,
                          sqlite3_column_double(mat, 5), menge});
          sum += preis * menge;
        }
        sqlite3_reset(mat);
      }
    }
    // Only a change of number triggers a flush, so the last service has to be written here.
    flush();
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {mat, del, ins, lei}) sqlite3_finalize(s);
    return seconds;
  }

 private:
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      Fail("cannot write " + path.toStdString());
  }

  double RunFile(const QString& path) {
    QEventLoop loop;
    // Connected before Start, since a signal without a connection is lost. The loop is the
    // receiver, so the connection ends with it and none is left over for the next call.
    QObject::connect(run_.get(), &zveh::TZvehRun::Ended, &loop, &QEventLoop::quit);
    const auto t0 = Clock::now();
    zveh::TZvehOptions options;
    options.CBDataRead = true;
    if (run_->Start(path, options, false, firm_) != zveh::TZvehRun::TStart::Started)
      Fail("the run did not start");
    loop.exec();
    const double seconds = Since(t0);
    const QStringList notices = run_->TakeNotices();
    // A single notice ends the benchmark, so a run that reported something is not counted as a
    // time.
    if (!notices.isEmpty()) Fail("the run named: " + notices.front().toStdString());
    return seconds;
  }

  bench::CatalogueFiles files_;
  std::map<TableId, std::unique_ptr<TVAccess>> views_;
  std::unique_ptr<zveh::TZvehRun> run_;
  zveh::TZvehFirm firm_;
  QString refsFile_, partsFile_;
  QByteArray bytes_;
  std::map<std::string, std::string> refs_;
  sqlite3* db_ = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_PartsLists(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "run_ms", "sqlite_ms", [] {
    bench::Sides run;
    run.peer = g_fixture->Peer();
    run.ours = g_fixture->Run();
    return run;
  });
  // Both sides' times are seconds, so 80,000 parts in 0.5 s give 160,000 parts/s. The ratio
  // printed below divides times, not rates: above 1 means the run is slower than the peer.
  const double parts = double(g_fixture->Parts());
  state.counters["run_parts_per_s"] = parts / best.ours;
  state.counters["sqlite_parts_per_s"] = parts / best.peer;
  std::printf(
      "\nZVEH parts lists of %zu services (%.0f parts), best of %d runs: run %.0f parts/s, "
      "splitter + SQLite %.0f parts/s (ratio %.2f, target <= 3)\n",
      g_services, parts, g_reps, parts / best.ours, parts / best.peer, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // Must be settled before the fixture is built, because the constructor writes that many services
  // and Parts calculates with the same count.
  g_services = bench::ScaledCount(g_services, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  bench::RegisterTimed("zveh/partslists_vs_sqlite", BM_PartsLists, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Destroyed here and not at program exit: the run was given the message service, which is
  // cleared next, and app ends with main, before global objects are destroyed.
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
