// The GAEB 90 exchange over a synthetic bill of quantities: the reader (gaeb::gaeb90::
// TGaeb90Reader) reads a D83 into a new project of a data directory made from the schemas,
// against a plain line splitter with the same chain and text rows inserted through SQLite in the
// same run.
//
// The file: a header, 10 lots (groups taken as lots) of 10 titles of 50 positions each (5,000
// positions), each position a record 21, a price record 23, two short-text lines 25 and twelve
// long-text lines 26 of 72 characters: 85,000 lines. The reader runs as the window starts it
// (the take-over question answered Yes, no messages shown, every chain record linked through the
// chain insertion, every long text stored in the plain-text store); each run reads into a
// project of its own number.
// The peer splits the same bytes into lines and columns, inserts the same lot, title and position
// rows into a SQLite chain table indexed on the chain file's keys (each linked to its predecessor
// by an update of the predecessor's next link) and the texts, eleven lines to a row, into a text
// table, 1,000 rows per transaction. Counters: positions per second of each side, "ratio" = reader
// time / peer time over the best run of each. Target: ratio <= 3.
//
// The write half: the offer (D84) of the project read first, written by the offer writer from the
// chain walked through the window's views into a file, against the same lines formatted from the
// rows of the peer's first project read through SQLite in chain order and written to a file.
// Counters as above, "ratio" = writer time / peer time. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <string>

#include "TextCodePages.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_gaeb.h"
#include "bench_sqlite.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "gaeb/core/gaeb90/Gaeb90Writer.h"
#include "gaeb/tests/core/QuietSurface.h"
#include "projectdata/core/ChainWalker.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

int g_reps = 3;
size_t g_positions = 5000;

// The chain table carries the keys of the chain file (WR_LTP), the text table the key of PTX.
const char kPeerSchema[] =
    "CREATE TABLE ltp(pos INTEGER PRIMARY KEY, kz TEXT, vor INTEGER, naechst INTEGER, "
    "kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, kennung TEXT, art INTEGER DEFAULT 0, "
    "pos_konto TEXT DEFAULT '0', gruppe TEXT DEFAULT '', tdatum INTEGER DEFAULT 0, "
    "tgl_konto TEXT DEFAULT NULL, menge REAL, em TEXT, preis REAL, gesamt REAL, bez1 TEXT, "
    "bez2 TEXT, l_bez1 TEXT, t_bez1 TEXT);"
    "CREATE UNIQUE INDEX ltp_0 ON ltp(kommnr, kz, losnr, titelnr, posnr, art);"
    "CREATE UNIQUE INDEX ltp_1 ON ltp(kommnr, kz, posnr, losnr, titelnr, art);"
    "CREATE INDEX ltp_2 ON ltp(kommnr, kennung, gruppe);"
    "CREATE INDEX ltp_3 ON ltp(kz, kennung, pos_konto);"
    "CREATE UNIQUE INDEX ltp_4 ON ltp(kommnr, pos);"
    "CREATE INDEX ltp_5 ON ltp(kommnr, tdatum);"
    "CREATE INDEX ltp_6 ON ltp(tgl_konto) WHERE tgl_konto IS NOT NULL;"
    "CREATE TABLE ptx(kommnr TEXT, losnr TEXT, titelnr TEXT, kennung TEXT, posnr TEXT, "
    "naechst INTEGER, lines TEXT, PRIMARY KEY(kommnr, losnr, titelnr, kennung, posnr, naechst));";

QString Line(const char* type, std::initializer_list<std::pair<int, QString>> fields) {
  QString line(80, u' ');
  line.replace(0, 2, QString::fromLatin1(type));
  for (const auto& [column, text] : fields) line.replace(column - 1, text.size(), text);
  return line;
}

class Fixture : public bench::GaebBenchData {
 public:
  Fixture() : GaebBenchData("werkora_gaeb90_bench", kPeerSchema) { bytes_ = MakeFile(); }

  QByteArray MakeFile() const {
    QStringList lines;
    lines << Line("00", {{11, "83"}, {13, "L"}, {14, "V-2026-17"}, {63, "1122PPPPI"}});
    lines << Line("01", {{3, "Synthetisches Leistungsverzeichnis"}});
    const QString text72 = QStringLiteral(
        "Liefern und Verlegen von Kabeln in vorhandene Trassen, einschl. Befestigung");
    size_t n = 0;
    for (int lot = 1; n < g_positions; ++lot) {
      const QString l = QStringLiteral("%1").arg(lot, 2, 10, QChar(u'0'));
      lines << Line("11", {{3, l}}) << Line("12", {{3, "Los " + l}});
      for (int title = 1; title <= 10 && n < g_positions; ++title) {
        const QString t = l + QStringLiteral("%1").arg(title, 2, 10, QChar(u'0'));
        lines << Line("11", {{3, t}}) << Line("12", {{3, "Titel " + t}});
        for (int p = 1; p <= 50 && n < g_positions; ++p, ++n) {
          const QString oz = t + QStringLiteral("%1 ").arg(p * 10, 4, 10, QChar(u'0'));
          lines << Line("21", {{3, oz}, {24, "00000012500"}, {35, "m"}});
          lines << Line("23", {{3, oz}, {13, "0000001250"}, {25, "000000015625"}});
          lines << Line("25", {{3, "Kabel NYM-J 3x1,5 mm2"}})
                << Line("25", {{3, "in Trassen verlegen"}});
          for (int k = 0; k < 12; ++k) lines << Line("26", {{3, text72.left(72)}});
        }
        lines << Line("31", {});
      }
      lines << Line("33", {});
    }
    lines << Line("99", {});
    for (qsizetype i = 0; i < lines.size(); ++i)
      lines[i].replace(74, 6, QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')));
    return textpages::EncodeOem(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }

  double Read() {
    const QString no = QStringLiteral("B%1").arg(++runs_);
    gaeb::TGaebState state = NewProject(no);
    gaeb::gaeb90::ReaderOptions options;
    bench::BenchSurface surface;
    const Clock::time_point t0 = Clock::now();
    gaeb::gaeb90::TGaeb90Reader reader(state, tables_, surface, options, {}, {});
    reader.Read(bytes_);
    const double seconds = Since(t0);
    if (state.ImportResult != gaeb::kResultDone) Fail("the reading failed");
    return seconds;
  }

  double Peer() {
    const std::string no = "S" + std::to_string(++peerRuns_);
    sqlite3_stmt* insert = bench::Prepare(
        db_,
        "INSERT INTO ltp(kz, vor, naechst, kommnr, losnr, titelnr, posnr, kennung, menge, em, "
        "preis, gesamt, bez1, bez2, l_bez1, t_bez1) VALUES(?, ?, 0, ?, ?, ?, ?, 'X', ?, ?, 0, 0, "
        "'', '', ?, '')");
    sqlite3_stmt* link = bench::Prepare(db_, "UPDATE ltp SET naechst = ? WHERE pos = ?");
    sqlite3_stmt* price = bench::Prepare(db_, "UPDATE ltp SET preis = ?, gesamt = ? WHERE pos = ?");
    sqlite3_stmt* names = bench::Prepare(db_, "UPDATE ltp SET bez1 = ?, bez2 = ? WHERE pos = ?");
    sqlite3_stmt* title = bench::Prepare(db_, "UPDATE ltp SET t_bez1 = ? WHERE pos = ?");
    sqlite3_stmt* text = bench::Prepare(db_, "INSERT INTO ptx VALUES(?, ?, ?, 'X', ?, ?, ?)");
    auto bind = [](sqlite3_stmt* s, int i, const QString& v) {
      const QByteArray u = v.toUtf8();
      sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    };
    auto done = [](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite write failed");
      sqlite3_reset(s);
    };
    const Clock::time_point t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    int rows = 0;
    auto row = [&] {
      if (++rows % 1000 == 0) {
        bench::Exec(db_, "COMMIT");
        bench::Exec(db_, "BEGIN");
      }
    };
    int64_t previous = 0, current = 0, titleRow = 0;
    QString lot, titleNo, posNr, bez1, bez2;
    QStringList lines;
    auto append = [&](const char* kz, const QString& l, const QString& t, const QString& p,
                      double menge, const QString& em, const QString& name) {
      sqlite3_bind_text(insert, 1, kz, 1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, previous);
      sqlite3_bind_text(insert, 3, no.c_str(), int(no.size()), SQLITE_TRANSIENT);
      bind(insert, 4, l);
      bind(insert, 5, t);
      bind(insert, 6, p);
      sqlite3_bind_double(insert, 7, menge);
      bind(insert, 8, em);
      bind(insert, 9, name);
      done(insert);
      current = sqlite3_last_insert_rowid(db_);
      if (previous) {
        sqlite3_bind_int64(link, 1, current);
        sqlite3_bind_int64(link, 2, previous);
        done(link);
      }
      previous = current;
      row();
    };
    auto flushText = [&] {
      if (lines.isEmpty()) return;
      for (qsizetype i = 0, k = 1; i < lines.size(); i += 11, ++k) {
        sqlite3_bind_text(text, 1, no.c_str(), int(no.size()), SQLITE_TRANSIENT);
        bind(text, 2, lot);
        bind(text, 3, titleNo);
        bind(text, 4, posNr);
        sqlite3_bind_int64(text, 5, k);
        bind(text, 6, lines.mid(i, 11).join(u'\n'));
        done(text);
        row();
      }
      lines.clear();
    };
    int nameCount = 0, shortCount = 0;
    for (const QByteArray& raw : bytes_.split('\n')) {
      const QString l = textpages::DecodeOem(raw).trimmed();
      if (l.isEmpty()) continue;
      const QStringView type = QStringView(l).left(2);
      if (type != u"26") flushText();
      if (type != u"12") nameCount = 0;
      if (type != u"25") shortCount = 0;
      if (type == u"11") {
        const QString oz = l.mid(2, 9).trimmed();
        if (oz.size() == 2) {
          lot = oz;
          titleNo.clear();
          append("L", lot, {}, {}, 0, {}, {});
        } else {
          titleNo = oz.left(2) + u'.' + oz.mid(2);
          append("T", lot, titleNo, {}, 0, {}, {});
          titleRow = current;
        }
      } else if (type == u"12" && ++nameCount == 1 && !titleNo.isEmpty()) {
        bind(title, 1, l.mid(2, 40).trimmed());
        sqlite3_bind_int64(title, 2, titleRow);
        done(title);
      } else if (type == u"21") {
        const QString oz = l.mid(2, 9);
        posNr = oz.left(2) + u'.' + oz.mid(2, 2) + u'.' + oz.mid(4, 4);
        append("P", lot, titleNo, posNr, l.mid(23, 11).toDouble() * 0.001, l.mid(34, 4).trimmed(),
               {});
      } else if (type == u"23") {
        sqlite3_bind_double(price, 1, l.mid(12, 10).toDouble() / 100);
        sqlite3_bind_double(price, 2, l.mid(24, 12).toDouble() / 100);
        sqlite3_bind_int64(price, 3, current);
        done(price);
      } else if (type == u"25") {
        (++shortCount == 1 ? bez1 : bez2) = l.mid(2, 70).trimmed();
        if (shortCount == 2) {
          bind(names, 1, bez1);
          bind(names, 2, bez2);
          sqlite3_bind_int64(names, 3, current);
          done(names);
        }
      } else if (type == u"26") {
        lines << l.mid(2, 72).trimmed();
      }
    }
    flushText();
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {insert, link, price, names, title, text}) sqlite3_finalize(s);
    return seconds;
  }

  // The offer of the first project read.
  double Write() {
    namespace g = gaeb::gaeb90;
    TVAccess& fkt = tables_.fkt;
    fkt.SetIndexNumber(6);
    fkt.Clear();
    fkt.SetFieldValue("KEY", std::string("B1        "));
    if (fkt.GetEqual() != 0) Fail("the project read first is missing");
    QFile out(root_ + QStringLiteral("B1.D84"));
    const Clock::time_point t0 = Clock::now();
    if (!out.open(QIODevice::WriteOnly)) Fail("cannot write the offer");
    g::ProjectValues project = g::ReadProjectValues(fkt);
    projects::VAccessChainSource source(tables_.temp);
    const g::ChainWalk chain =
        g::ProjectChainWalk(source, g::FirstChainPosition(fkt),
                            g::ChainItemReader(tables_.temp, tables_.los, tables_.ttl));
    gaeb::TGaebState state;
    state.DataKind = gaeb::kExport84;
    g::WriterOptions options;
    g::PercentRanges ranges;
    gaeb_test::QuietSurface surface;
    g::TGaeb90Writer writer(
        state, surface, options, {}, g::ViewServices(tables_), ranges,
        [&out](const QByteArray& line) { return out.write(line) == line.size(); });
    const g::WriteResult result =
        writer.WriteOffer(project, writer.ChooseMask(project.gaebOS, chain), chain);
    out.close();
    const double seconds = Since(t0);
    if (result.end != g::WriteEnd::kDone || size_t(result.positions) != g_positions)
      Fail("the offer was not written whole");
    return seconds;
  }

  // The same offer lines from the peer's first project, rows read through SQLite in chain order.
  double PeerWrite() {
    namespace g = gaeb::gaeb90;
    QFile out(root_ + QStringLiteral("S1.D84"));
    const QString mask = QStringLiteral("1122PPPPI");
    const Clock::time_point t0 = Clock::now();
    if (!out.open(QIODevice::WriteOnly)) Fail("cannot write the peer's offer");
    int counter = 0;
    auto write = [&](const char* type, const QString& data) {
      out.write(g::EncodeLine(g::Line(QString::fromLatin1(type), data, ++counter), true));
    };
    g::HeaderValues header;
    header.offer = true;
    header.dataKind = QStringLiteral("84");
    header.mask = mask;
    write("00", g::Record00(header));
    write("01", g::Record01(QStringLiteral("Benchmark"), QDate()));
    write("02", g::Record02Or03Offer({}, {}));
    write("03", g::Record02Or03Offer({}, {}));
    write("04", g::Record04({}));
    write("08", g::Record08(false));
    sqlite3_stmt* rows = bench::Prepare(
        db_,
        "WITH RECURSIVE chain(pos) AS (SELECT min(pos) FROM ltp WHERE kommnr = 'S1' UNION ALL "
        "SELECT ltp.naechst FROM ltp JOIN chain ON ltp.pos = chain.pos WHERE ltp.naechst <> 0) "
        "SELECT kz, losnr, titelnr, posnr, preis, gesamt FROM chain JOIN ltp USING(pos)");
    const auto text = [rows](int i) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, i)));
    };
    double net = 0;
    int positions = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      if (text(0) != QStringLiteral("P")) continue;
      const QString oz =
          g::BuildOZ(g::OzLevel::kPosition, text(1), text(2), text(3), mask, g::kMaskPlaces);
      const double unit = sqlite3_column_double(rows, 4), total = sqlite3_column_double(rows, 5);
      write("23", *g::Record23({oz, unit, total, false, std::nullopt, std::nullopt}));
      net += total;
      ++positions;
    }
    sqlite3_finalize(rows);
    write("99", *g::Record99Offer(net, 19, positions));
    out.close();
    const double seconds = Since(t0);
    if (size_t(positions) != g_positions) Fail("the peer's offer was not written whole");
    return seconds;
  }

 private:
  QByteArray bytes_;
  int runs_ = 0, peerRuns_ = 0;
};

std::unique_ptr<Fixture> g_fixture;

// One side against its peer, best of the runs: counters per side and the ratio printed.
void Compare(benchmark::State& state, const char* side, const char* what, const char* peerName,
             double (Fixture::*ours)(), double (Fixture::*peer)()) {
  const std::string oursKey = side;
  const bench::Sides best =
      bench::TimeAgainstPeer(state, (oursKey + "_ms").c_str(), "sqlite_ms", [&] {
        const double p = (g_fixture.get()->*peer)();
        return bench::Sides{(g_fixture.get()->*ours)(), p};
      });
  bench::ReportPositions(state, std::string("GAEB 90 ") + what, side, peerName, double(g_positions),
                         g_reps, best);
}

void BM_Read(benchmark::State& state) {
  Compare(state, "reader", "reading of a D83", "splitter + SQLite", &Fixture::Read, &Fixture::Peer);
}

void BM_Write(benchmark::State& state) {
  Compare(state, "writer", "offer (D84)", "SQLite rows + the same lines", &Fixture::Write,
          &Fixture::PeerWrite);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 100000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  bench::RegisterTimed("gaeb90/read_vs_sqlite", BM_Read, g_reps);
  bench::RegisterTimed("gaeb90/write_vs_sqlite", BM_Write, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
