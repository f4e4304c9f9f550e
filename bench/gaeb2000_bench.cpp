// The GAEB DA 2000 exchange over synthetic bills of quantities: the reader (gaeb::da2000::
// TDa2000Reader) reads a p83 into a new project of a data directory made from the schemas,
// against a plain line splitter with the same chain and text rows inserted through SQLite in the
// same run; and the writer (gaeb::da2000::TDa2000Writer) writes the offer (p84) of the project
// read, against the same lines formatted from rows read through SQLite.
//
// The files: 5,000 and 20,000 positions in lots of 10 titles of 50 positions, each position with
// unit, quantity, unit price, a short text of two lines and a long text of twelve lines of 72
// characters. The reader runs as the window starts it (every question answered Yes, no message
// shown, every chain record linked through the chain insertion, every long text stored as RTF in
// the rich-text store); each run reads into a project of its own number.
// The peer splits the same bytes into lines and tags, inserts the same lot, title and position
// rows into a SQLite chain table indexed on the chain file's keys (each linked to its predecessor
// by an update of the predecessor's next link) and each long text into a text table, 1,000 rows
// per transaction. Counters: positions per second of each side, "ratio" = reader time / peer time
// over the best run of each, at both sizes (so the reading is linear). Target: ratio <= 3.
//
// The write half: the p84 of the 20,000 positions read first, written by the writer from the
// chain walked through the window's views (long texts from the rich-text store) into a file,
// against the same lines formatted by the line writer from the rows and texts of the peer's first
// project of that size read through SQLite in chain order. Target: ratio <= 3.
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
#include "bench_chain.h"
#include "bench_common.h"
#include "bench_gaeb.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/da2000/Da2000Format.h"
#include "gaeb/core/da2000/Da2000Reader.h"
#include "gaeb/core/da2000/Da2000Writer.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "gaeb/tests/core/QuietSurface.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

int g_reps = 3;
size_t g_small = 5000, g_large = 20000;

const char kPeerSchema[] =
    "CREATE TABLE ltp(pos INTEGER PRIMARY KEY, kz TEXT, vor INTEGER, naechst INTEGER, "
    "kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, art INTEGER DEFAULT 0, menge REAL, "
    "em TEXT, preis REAL, bez1 TEXT, bez2 TEXT);"
    "CREATE UNIQUE INDEX ltp_0 ON ltp(kommnr, kz, losnr, titelnr, posnr, art);"
    "CREATE UNIQUE INDEX ltp_1 ON ltp(kommnr, kz, posnr, losnr, titelnr, art);"
    "CREATE UNIQUE INDEX ltp_4 ON ltp(kommnr, pos);"
    "CREATE TABLE ptx(kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, text TEXT, "
    "PRIMARY KEY(kommnr, losnr, titelnr, posnr));";

const char kText72[] =
    "Liefern und Verlegen von Kabeln in vorhandene Trassen, einschl. Befestigung";

QByteArray MakeFile(size_t positions) {
  QStringList l{QStringLiteral("#begin[GAEB]"),
                QStringLiteral("#begin[GAEBInfo]"),
                QStringLiteral("[Zeichensatz]ANSI[end]"),
                QStringLiteral("#end[GAEBInfo]"),
                QStringLiteral("#begin[PrjInfo]"),
                QStringLiteral("[Name]BENCH[end]"),
                QStringLiteral("[Wae]EUR[end]"),
                QStringLiteral("#end[PrjInfo]"),
                QStringLiteral("#begin[Vergabe]"),
                QStringLiteral("[DP]83[end]"),
                QStringLiteral("#begin[LV]"),
                QStringLiteral("#begin[LVInfo]"),
                QStringLiteral("[KurzLang]1[end]")};
  for (const char* n : {"2", "2", "4"})
    l << QStringLiteral("#begin[LVGlied]")
      << (QByteArray(n) == "4" ? QStringLiteral("[Typ]Position[end]")
                               : QStringLiteral("[Typ]LVStufe[end]"))
      << QStringLiteral("[Laenge]%1[end]").arg(QString::fromLatin1(n))
      << QStringLiteral("#end[LVGlied]");
  l << QStringLiteral("#end[LVInfo]");
  const QString text = QString::fromLatin1(kText72).left(72);
  size_t n = 0;
  for (int lot = 1; n < positions; ++lot) {
    const QString lo = QStringLiteral("%1").arg(lot, 2, 10, QChar(u'0'));
    l << QStringLiteral("#begin[LVBereich]") << QStringLiteral("[OZ]%1[end]").arg(lo)
      << QStringLiteral("[BezTx]Los %1[end]").arg(lo);
    for (int title = 1; title <= 10 && n < positions; ++title) {
      const QString t = lo + QStringLiteral("%1").arg(title, 2, 10, QChar(u'0'));
      l << QStringLiteral("#begin[LVBereich]") << QStringLiteral("[OZ]%1[end]").arg(t)
        << QStringLiteral("[BezTx]Titel %1[end]").arg(t);
      for (int p = 1; p <= 50 && n < positions; ++p, ++n) {
        l << QStringLiteral("#begin[Position]")
          << QStringLiteral("[OZ]%1%2[end]").arg(t).arg(p * 10, 4, 10, QChar(u'0'))
          << QStringLiteral("[ME]m[end]") << QStringLiteral("[Menge]12,500[end]")
          << QStringLiteral("[EP]12,50[end]") << QStringLiteral("#begin[Beschreibung]")
          << QStringLiteral("[Kurztext]Kabel NYM-J 3x1,5 mm2")
          << QStringLiteral("in Trassen verlegen[end]") << QStringLiteral("[Langtext]") + text;
        for (int k = 1; k < 11; ++k) l << text;
        l << text + QStringLiteral("[end]") << QStringLiteral("#end[Beschreibung]")
          << QStringLiteral("#end[Position]");
      }
      l << QStringLiteral("#end[LVBereich]");
    }
    l << QStringLiteral("#end[LVBereich]");
  }
  l << QStringLiteral("#end[LV]") << QStringLiteral("#end[Vergabe]")
    << QStringLiteral("#end[GAEB]1|1");
  return textpages::EncodeAnsi(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The value of "[tag]value[end]" on a line; the text after "[tag]" when the element goes on.
QString Tagged(const QString& line, qsizetype close) {
  const qsizetype end = line.indexOf(QLatin1String("[end]"), close);
  return line.mid(close + 1, end < 0 ? -1 : end - close - 1);
}

class Fixture : public bench::GaebBenchData {
 public:
  Fixture() : GaebBenchData("werkora_gaeb2000_bench", kPeerSchema) {
    files_[0] = MakeFile(g_small);
    files_[1] = MakeFile(g_large);
  }

  static size_t Positions(int size) { return size == 0 ? g_small : g_large; }

  double Read(int size) {
    const QString no =
        (size == 0 ? QStringLiteral("A") : QStringLiteral("B")) + QString::number(++runs_[size]);
    gaeb::TGaebState state = NewProject(no);
    gaeb::da2000::ReaderOptions options;
    bench::BenchSurface surface;
    const Clock::time_point t0 = Clock::now();
    gaeb::da2000::TDa2000Reader reader(state, tables_, surface, options, {}, {});
    reader.Read(files_[size]);
    const double seconds = Since(t0);
    if (state.ImportResult != gaeb::kResultDone) Fail("the reading failed");
    return seconds;
  }

  double Peer(int size) {
    const std::string no = "S" + std::to_string(size) + "_" + std::to_string(++peerRuns_[size]);
    sqlite3_stmt* insert = bench::Prepare(
        db_,
        "INSERT INTO ltp(kz, vor, naechst, kommnr, losnr, titelnr, posnr, menge, em, preis, "
        "bez1, bez2) VALUES(?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* link = bench::Prepare(db_, "UPDATE ltp SET naechst = ? WHERE pos = ?");
    sqlite3_stmt* text = bench::Prepare(db_, "INSERT INTO ptx VALUES(?, ?, ?, ?, ?)");
    const Clock::time_point t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    int rows = 0;
    auto row = [&] {
      if (++rows % 1000 == 0) {
        bench::Exec(db_, "COMMIT");
        bench::Exec(db_, "BEGIN");
      }
    };
    int64_t previous = 0;
    QString lot, title, oz, unit, element;
    QStringList value;
    double quantity = 0, price = 0;
    QStringList shortText;
    bool position = false;
    auto append = [&](const char* kz, const QString& posNr, const QStringList& bez) {
      sqlite3_bind_text(insert, 1, kz, 1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, previous);
      bench::BindText(insert, 3, no);
      bench::BindText(insert, 4, lot.toStdString());
      bench::BindText(insert, 5, title.toStdString());
      bench::BindText(insert, 6, posNr.toStdString());
      sqlite3_bind_double(insert, 7, quantity);
      bench::BindText(insert, 8, unit.toStdString());
      sqlite3_bind_double(insert, 9, price);
      bench::BindText(insert, 10, bez.value(0).toStdString());
      bench::BindText(insert, 11, bez.value(1).toStdString());
      bench::StepDone(insert);
      const int64_t current = sqlite3_last_insert_rowid(db_);
      if (previous) {
        sqlite3_bind_int64(link, 1, current);
        sqlite3_bind_int64(link, 2, previous);
        bench::StepDone(link);
      }
      previous = current;
      row();
    };
    // A finished element's value.
    auto take = [&] {
      const QString v = value.join(QStringLiteral("\r\n"));
      if (element == u"OZ") {
        oz = v;
        if (!position && oz.size() == 2) {
          lot = oz;
          title.clear();
          append("L", {}, {});
        } else if (!position) {
          title = oz.left(2) + u'.' + oz.mid(2);
          append("T", {}, {});
        }
      } else if (element == u"ME") {
        unit = v;
      } else if (element == u"Menge") {
        quantity = gaeb::da2000::ParseNumber(v).value_or(0);
      } else if (element == u"EP") {
        price = gaeb::da2000::ParseNumber(v).value_or(0);
      } else if (element == u"Kurztext") {
        shortText = value;
      } else if (element == u"Langtext") {
        const QString posNr = oz.left(2) + u'.' + oz.mid(2, 2) + u'.' + oz.mid(4);
        append("P", posNr, shortText);
        bench::BindText(text, 1, no);
        bench::BindText(text, 2, lot.toStdString());
        bench::BindText(text, 3, title.toStdString());
        bench::BindText(text, 4, posNr.toStdString());
        bench::BindText(text, 5, gaeb::da2000::DecodeCharRefs(v).toStdString());
        bench::StepDone(text);
        row();
      }
      element.clear();
      value.clear();
    };
    for (const QByteArray& raw : files_[size].split('\n')) {
      const QString line = textpages::DecodeAnsi(raw).trimmed();
      if (line.isEmpty()) continue;
      if (!element.isEmpty()) {
        value << Tagged(line, -1);
        if (line.contains(QLatin1String("[end]"))) take();
        continue;
      }
      if (line.startsWith(QLatin1String("#begin[Position]"))) position = true;
      if (line.startsWith(QLatin1String("#end[Position]"))) position = false;
      if (!line.startsWith(u'[')) continue;
      const qsizetype close = line.indexOf(u']');
      element = line.mid(1, close - 1);
      value = {Tagged(line, close)};
      if (line.contains(QLatin1String("[end]"))) take();
    }
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {insert, link, text}) sqlite3_finalize(s);
    return seconds;
  }

  // The p84 of the first project of 20,000 positions read.
  double Write() {
    TVAccess& fkt = tables_.fkt;
    fkt.SetIndexNumber(6);
    fkt.Clear();
    fkt.SetFieldValue("KEY", std::string("B1        "));
    if (fkt.GetEqual() != 0) Fail("the project read first is missing");
    QFile out(root_ + QStringLiteral("B1.p84"));
    const Clock::time_point t0 = Clock::now();
    if (!out.open(QIODevice::WriteOnly)) Fail("cannot write the offer");
    gaeb::da2000::ExportHeader header;
    header.project = gaeb::gaeb90::ReadProjectValues(fkt);
    header.mask = QStringLiteral("1122PPPP");
    const gaeb::gaeb90::ChainWalk chain =
        gaeb::gaeb90::ViewChainWalk(tables_, gaeb::gaeb90::FirstChainPosition(fkt));
    gaeb::da2000::ExportOptions options;
    options.phase = QStringLiteral("84");
    gaeb::da2000::ExportServices services;
    services.base = gaeb::gaeb90::ViewServices(tables_);
    gaeb_test::QuietSurface surface;
    gaeb::da2000::TDa2000Writer writer(surface, options, services, [&out](const QByteArray& line) {
      return out.write(line) == line.size();
    });
    const gaeb::da2000::WriteResult result = writer.WriteProjectLV(header, chain);
    out.close();
    const double seconds = Since(t0);
    if (result.end != gaeb::da2000::WriteEnd::kDone || size_t(result.positions) != g_large)
      Fail("the offer was not written whole");
    return seconds;
  }

  // The same lines from the peer's first project of that size, rows read through SQLite.
  double PeerWrite() {
    namespace d = gaeb::da2000;
    QFile out(root_ + QStringLiteral("S1.p84"));
    const QString mask = QStringLiteral("1122PPPP");
    const Clock::time_point t0 = Clock::now();
    if (!out.open(QIODevice::WriteOnly)) Fail("cannot write the peer's offer");
    d::TLineWriter w([&out](const QByteArray& line) { return out.write(line) == line.size(); },
                     false);
    w.Begin(QStringLiteral("GAEB"));
    w.Begin(QStringLiteral("Vergabe"));
    w.Element(QStringLiteral("DP"), QStringLiteral("84"));
    w.Begin(QStringLiteral("LV"));
    sqlite3_stmt* rows = bench::Prepare(
        db_,
        "WITH RECURSIVE chain(pos) AS (SELECT min(pos) FROM ltp WHERE kommnr = 'S1_1' UNION ALL "
        "SELECT ltp.naechst FROM ltp JOIN chain ON ltp.pos = chain.pos WHERE ltp.naechst <> 0) "
        "SELECT kz, ltp.losnr, ltp.titelnr, ltp.posnr, menge, em, preis, bez1, bez2, ptx.text "
        "FROM chain JOIN ltp USING(pos) LEFT JOIN ptx ON ptx.kommnr = ltp.kommnr AND "
        "ptx.losnr = ltp.losnr AND ptx.titelnr = ltp.titelnr AND ptx.posnr = ltp.posnr");
    int positions = 0, titles = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const QString kz = bench::ColumnText(rows, 0);
      const QString lot = bench::ColumnText(rows, 1), title = bench::ColumnText(rows, 2),
                    posNr = bench::ColumnText(rows, 3);
      if (kz == u"L" || kz == u"T") {
        while (titles > (kz == u"L" ? 0 : 1)) {
          w.End();
          --titles;
        }
        w.Begin(QStringLiteral("LVBereich"));
        ++titles;
        w.Element(QStringLiteral("OZ"),
                  d::BuildGaebOZ(kz == u"L" ? d::OzLevel::kLot : d::OzLevel::kTitle, lot, title,
                                 posNr, mask));
        continue;
      }
      const double menge = sqlite3_column_double(rows, 4), ep = sqlite3_column_double(rows, 6);
      w.Begin(QStringLiteral("Position"));
      w.Element(QStringLiteral("OZ"),
                d::BuildGaebOZ(d::OzLevel::kPosition, lot, title, posNr, mask));
      w.Element(QStringLiteral("ME"), bench::ColumnText(rows, 5));
      w.Element(QStringLiteral("Menge"), d::Number3(menge));
      w.Element(QStringLiteral("EP"), d::Number3(ep));
      w.Element(QStringLiteral("GB"), d::Number2(ep * menge));
      w.Begin(QStringLiteral("Beschreibung"));
      w.ElementLines(QStringLiteral("Kurztext"),
                     {bench::ColumnText(rows, 7), bench::ColumnText(rows, 8)});
      w.ElementLines(QStringLiteral("Langtext"),
                     bench::ColumnText(rows, 9).split(QStringLiteral("\r\n")));
      w.End();
      w.End();
      ++positions;
    }
    sqlite3_finalize(rows);
    w.Finish();
    out.close();
    const double seconds = Since(t0);
    if (size_t(positions) != g_large) Fail("the peer's offer was not written whole");
    return seconds;
  }

 private:
  QByteArray files_[2];
  int runs_[2] = {}, peerRuns_[2] = {};
};

std::unique_ptr<Fixture> g_fixture;

template <int size>
void BM_Read(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "reader_ms", "sqlite_ms", [] {
    const double peer = g_fixture->Peer(size);
    return bench::Sides{g_fixture->Read(size), peer};
  });
  bench::ReportPositions(state, "GAEB DA 2000 reading of a p83", "reader", "SQLite",
                         double(Fixture::Positions(size)), g_reps, best);
}

void BM_Write(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "writer_ms", "sqlite_ms", [] {
    const double peer = g_fixture->PeerWrite();
    return bench::Sides{g_fixture->Write(), peer};
  });
  bench::ReportPositions(state, "GAEB DA 2000 offer (p84)", "writer", "SQLite rows",
                         double(g_large), g_reps, best);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_small = bench::ScaledCount(g_small, 100, 100000);
  g_large = bench::ScaledCount(g_large, 400, 400000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("gaeb2000/read_5000_vs_sqlite", BM_Read<0>, g_reps);
    bench::RegisterTimed("gaeb2000/read_20000_vs_sqlite", BM_Read<1>, g_reps);
    bench::RegisterTimed("gaeb2000/write_20000_vs_sqlite", BM_Write, g_reps);
  });
}
