// The GAEB XML take-over over a synthetic x83: the reader (gaeb::xml::TDM_XML) and the take-over
// (gaeb::xml::TGaebXmlImport) read it into a new project of a data directory made from the
// schemas, against a bare QXmlStreamReader pass over the same bytes that inserts the same lot,
// title and position rows and their long texts through SQLite, in the same run.
//
// The file: 10 lots of 10 titles of 50 items each (5,000 items), each item with quantity, unit,
// unit price, a short text and a long text of twelve paragraphs of about 70 characters with a
// bold span: about 8 MB. The take-over runs as the window starts it (every question answered
// Yes, no message shown, every chain record linked through the chain insertion, every long text
// stored as RTF); each run takes over into a project of its own number.
// The peer reads the bytes with QXmlStreamReader, keeps the same values, links each row to its
// predecessor by an update of the predecessor's next link, stores each long text as one text
// row, 1,000 rows per transaction. Counters: items per second of each side, "ratio" = take-over
// time / peer time over the best run of each. Target: ratio <= 3.
//
// The memory case: the reader alone loads a file of about 50 MB (the same items, ten times as
// many); "peak_mb" is the growth of the process's peak resident memory over the load (the bytes
// already held), "file_mb" the file's size.
//
// WK_BENCH_SCALE scales the items (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_gaeb.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "gaeb/core/xml/GaebXmlImport.h"
#include "gaeb/core/xml/GaebXmlReader.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

int g_reps = 3;
size_t g_items = 5000;

const char kPeerSchema[] =
    "CREATE TABLE ltp(pos INTEGER PRIMARY KEY, kz TEXT, vor INTEGER, naechst INTEGER, "
    "kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, menge REAL, em TEXT, preis REAL, "
    "gesamt REAL, bez1 TEXT);"
    "CREATE UNIQUE INDEX ltp_0 ON ltp(kommnr, kz, losnr, titelnr, posnr);"
    "CREATE UNIQUE INDEX ltp_4 ON ltp(kommnr, pos);"
    "CREATE TABLE ptxn(kommnr TEXT, losnr TEXT, titelnr TEXT, kennung TEXT, posnr TEXT, "
    "text TEXT, PRIMARY KEY(kommnr, losnr, titelnr, kennung, posnr));";

// A bill of `items` items under lots of ten titles of fifty items each.
QByteArray MakeFile(size_t items) {
  QByteArray x;
  x.reserve(qsizetype(items) * 1700 + 4096);
  x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GAEB>\n<GAEBInfo><Version>3.2</Version>"
       "<ProgName>Bench</ProgName></GAEBInfo>\n<PrjInfo><NamePrj>BENCH</NamePrj><Cur>EUR</Cur>"
       "</PrjInfo>\n<Award><DP>83</DP><OWN><AwardNo>B-1</AwardNo></OWN>\n<BoQ><BoQInfo>"
       "<Name>LV</Name><OutlCompl>AllTxt</OutlCompl>"
       "<BoQBkdn><Type>Lot</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
       "<BoQBkdn><Type>BoQLevel</Type><Length>2</Length><Num>Yes</Num></BoQBkdn>"
       "<BoQBkdn><Type>Item</Type><Length>4</Length><Num>Yes</Num></BoQBkdn></BoQInfo>\n"
       "<BoQBody>\n";
  const QByteArray line =
      "Liefern und Verlegen von Kabeln in vorhandene Trassen, einschl. Befestigung";
  size_t n = 0;
  for (int lot = 1; n < items; ++lot) {
    x += QStringLiteral(
             "<BoQCtgy RNoPart=\"%1\"><LblTx><p><span>Los %1</span></p></LblTx>"
             "<BoQBody>\n")
             .arg(lot, 2, 10, QChar(u'0'))
             .toUtf8();
    for (int title = 1; title <= 10 && n < items; ++title) {
      x += QStringLiteral(
               "<BoQCtgy RNoPart=\"%1\"><LblTx><p><span>Titel %1</span></p></LblTx>"
               "<BoQBody><Itemlist>\n")
               .arg(title, 2, 10, QChar(u'0'))
               .toUtf8();
      for (int p = 1; p <= 50 && n < items; ++p, ++n) {
        x += QStringLiteral(
                 "<Item RNoPart=\"%1\"><Qty>12.5</Qty><QU>m</QU><UP>12.50</UP>"
                 "<Description><CompleteText><DetailTxt><Text>")
                 .arg(p * 10, 4, 10, QChar(u'0'))
                 .toUtf8();
        for (int k = 0; k < 12; ++k)
          x += "<p><span style=\"font-weight:bold\">Kabel NYM-J</span><span> " + line +
               "</span></p>";
        x += "</Text></DetailTxt><OutlineText><OutlTxt><TextOutlTxt><span>Kabel NYM-J 3x1,5 "
             "mm2 in Trassen verlegen</span></TextOutlTxt></OutlTxt></OutlineText>"
             "</CompleteText></Description></Item>\n";
      }
      x += "</Itemlist></BoQBody></BoQCtgy>\n";
    }
    x += "</BoQBody></BoQCtgy>\n";
  }
  x += "</BoQBody></BoQ></Award>\n</GAEB>\n";
  return x;
}

// The process's peak resident memory in kB; ResetPeak starts a new peak (Linux clear_refs 5).
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmHWM:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

class Fixture : public bench::GaebBenchData {
 public:
  Fixture() : GaebBenchData("werkora_gaebxml_bench", kPeerSchema) { bytes_ = MakeFile(g_items); }

  double TakeOver() {
    gaeb::TGaebState state = NewProject(QStringLiteral("B%1").arg(++runs_));
    gaeb::xml::ImportOptions options;
    bench::BenchSurface surface;
    const Clock::time_point t0 = Clock::now();
    gaeb::xml::TDM_XML reader;
    const bool loaded = reader.LoadBytes(bytes_);
    gaeb::xml::TGaebXmlImport takeOver(state, tables_, surface, options, {}, {}, reader);
    takeOver.TakeOver(loaded);
    const double seconds = Since(t0);
    if (state.ImportResult != gaeb::kResultDone) Fail("the take-over failed");
    return seconds;
  }

  double Peer() {
    const std::string no = "S" + std::to_string(++peerRuns_);
    sqlite3_stmt* insert = bench::Prepare(
        db_,
        "INSERT INTO ltp(kz, vor, naechst, kommnr, losnr, titelnr, posnr, menge, em, preis, "
        "gesamt, bez1) VALUES(?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* link = bench::Prepare(db_, "UPDATE ltp SET naechst = ? WHERE pos = ?");
    sqlite3_stmt* text = bench::Prepare(db_, "INSERT INTO ptxn VALUES(?, ?, ?, 'X', ?, ?)");
    const Clock::time_point t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    int rows = 0;
    int64_t previous = 0;
    auto bind = [](sqlite3_stmt* s, int i, const QString& v) {
      bench::BindText(s, i, v.toStdString());
    };
    auto append = [&](const char* kz, const QString& lot, const QString& title, const QString& pos,
                      double menge, const QString& em, double preis, const QString& name) {
      sqlite3_bind_text(insert, 1, kz, 1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, previous);
      bench::BindText(insert, 3, no);
      bind(insert, 4, lot);
      bind(insert, 5, title);
      bind(insert, 6, pos);
      sqlite3_bind_double(insert, 7, menge);
      bind(insert, 8, em);
      sqlite3_bind_double(insert, 9, preis);
      sqlite3_bind_double(insert, 10, preis * menge);
      bind(insert, 11, name);
      bench::StepDone(insert);
      const int64_t current = sqlite3_last_insert_rowid(db_);
      if (previous) {
        sqlite3_bind_int64(link, 1, current);
        sqlite3_bind_int64(link, 2, previous);
        bench::StepDone(link);
      }
      previous = current;
      if (++rows % 1000 == 0) {
        bench::Exec(db_, "COMMIT");
        bench::Exec(db_, "BEGIN");
      }
    };
    QXmlStreamReader xml(bytes_);
    int depth = 0;
    QString lot, title, posNr, unit, shortText, longText, label;
    double qty = 0, up = 0;
    bool inDetail = false, inOutline = false, inLabel = false;
    QString element;
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType t = xml.readNext();
      if (t == QXmlStreamReader::StartElement) {
        element = xml.name().toString();
        if (element == u"BoQCtgy") {
          ++depth;
          (depth == 1 ? lot : title) = xml.attributes().value(QLatin1String("RNoPart")).toString();
          label.clear();
        } else if (element == u"Item") {
          posNr = xml.attributes().value(QLatin1String("RNoPart")).toString();
          longText.clear();
          shortText.clear();
        } else if (element == u"DetailTxt") {
          inDetail = true;
        } else if (element == u"OutlineText") {
          inOutline = true;
        } else if (element == u"LblTx") {
          inLabel = true;
        } else if (element == u"p" && inDetail && !longText.isEmpty()) {
          longText += u'\n';
        }
      } else if (t == QXmlStreamReader::Characters && !xml.isWhitespace()) {
        if (inDetail)
          longText += xml.text();
        else if (inOutline)
          shortText += xml.text();
        else if (inLabel)
          label += xml.text();
        else if (element == u"Qty")
          qty = xml.text().toDouble();
        else if (element == u"QU")
          unit = xml.text().toString();
        else if (element == u"UP")
          up = xml.text().toDouble();
      } else if (t == QXmlStreamReader::EndElement) {
        const QStringView name = xml.name();
        if (name == u"LblTx") {
          inLabel = false;
          if (depth == 1)
            append("L", lot, {}, {}, 0, {}, 0, label);
          else
            append("T", lot, lot + title, {}, 0, {}, 0, label);
        } else if (name == u"BoQCtgy") {
          --depth;
        } else if (name == u"DetailTxt") {
          inDetail = false;
        } else if (name == u"OutlineText") {
          inOutline = false;
        } else if (name == u"Item") {
          const QString oz = lot + title + posNr;
          append("P", lot, lot + title, oz, qty, unit, up, shortText);
          bench::BindText(text, 1, no);
          bind(text, 2, lot);
          bind(text, 3, lot + title);
          bind(text, 4, oz);
          bind(text, 5, longText);
          bench::StepDone(text);
        }
        element.clear();
      }
    }
    if (xml.hasError()) Fail("the peer's pass failed");
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {insert, link, text}) sqlite3_finalize(s);
    return seconds;
  }

  // The reader alone over a file of about 50 MB: the growth of the peak memory in kB.
  long LoadLarge(double& mb, double& seconds) {
    const QByteArray large = MakeFile(g_items * 5);
    mb = double(large.size()) / (1024 * 1024);
    ResetPeak();
    const long before = PeakKb();
    const Clock::time_point t0 = Clock::now();
    {
      gaeb::xml::TDM_XML reader;
      if (!reader.LoadBytes(large)) Fail("the large file was refused");
      if (reader.MD_Pos.size() < g_items * 5) Fail("the large file was not read whole");
      seconds = Since(t0);
    }
    return PeakKb() - before;
  }

 private:
  QByteArray bytes_;
  int runs_ = 0, peerRuns_ = 0;
};

std::unique_ptr<Fixture> g_fixture;

void BM_TakeOver(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "takeover_ms", "sqlite_ms", [] {
    const double p = g_fixture->Peer();
    return bench::Sides{g_fixture->TakeOver(), p};
  });
  const double n = double(g_items);
  state.counters["takeover_items_per_s"] = n / best.ours;
  state.counters["sqlite_items_per_s"] = n / best.peer;
  std::printf(
      "\nGAEB XML take-over of an x83 of %.0f items with long texts, best of %d runs: take-over "
      "%.0f items/s, QXmlStreamReader + SQLite %.0f items/s (ratio %.2f, target <= 3)\n",
      n, g_reps, n / best.ours, n / best.peer, best.ours / best.peer);
}

void BM_LargeFileMemory(benchmark::State& state) {
  double mb = 0, seconds = 0;
  long kb = 0;
  for (auto _ : state) {
    kb = g_fixture->LoadLarge(mb, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["file_mb"] = mb;
  state.counters["peak_mb"] = double(kb) / 1024;
  std::printf("\nGAEB XML reader over a file of %.1f MB: %.2f s, peak memory grew by %.0f MB\n", mb,
              seconds, double(kb) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_items = bench::ScaledCount(g_items, 100, 100000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("gaebxml/takeover_vs_sqlite", BM_TakeOver, g_reps);
    bench::RegisterMeasured("gaebxml/large_file_memory", BM_LargeFileMemory);
  });
}
