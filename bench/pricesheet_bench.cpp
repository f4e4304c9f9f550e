// The price sheets of a project of 5,000 positions: the bridge's run (the project record, the
// chain walked and every line written into the exchange files), the sheet library's read of both
// files and sheet 223 filled with every position, against the same chain walked by the chain
// walker alone with the same lines written through QTextStream, in the same run. Both sides must
// write the same number of lines. The counter "ratio" is our time / peer time over the best run
// of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "IniFile.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "common/core/LibraryValues.h"
#include "pricesheets/core/PriceSheetBridge.h"
#include "pricesheets/core/SheetValues.h"
#include "projectdata/core/ChainWalker.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Set in main before the Fixture is built, because Write() creates this many records and Ours()
// later checks sheet 223 against the same number.
size_t g_positions = 5000;
int g_reps = 3;

// Holds the tables that both sides read. They are written once in the constructor, outside the
// measured time, and then serve every run.
class Fixture {
 public:
  // The directories and DDF_DIR must exist before Write(), which creates the tables below data_.
  Fixture() : files_("werkora_pricesheet_bench") {
    root_ = QString::fromStdString(files_.Path().string()) + u'/';
    data_ = root_ + "DATA/BASE/";
    QDir().mkpath(root_ + "SYSTEM");
    QDir().mkpath(root_ + "run");
    QFile ddf(root_ + "SYSTEM/DDF_DIR");
    if (!ddf.open(QIODevice::WriteOnly)) Fail("no DDF_DIR");
    // The first line names the same directory as data_, relative to root_ and with backslashes.
    ddf.write("DATA\\BASE\\\r\nWERKORA\r\n");
    ddf.close();
    Write();
  }

  // Returns the seconds spent in the bridge and sets lines to the number of positions read back
  // from the exchange file.
  double Ours(size_t& lines) {
    pricesheets::TBridgeCall call;
    call.Firm = "1";
    call.Sums = "600;25;4,5;500;600;1000;1200;400;480;200;250;100;110;610;1210;490;260;115;0;0";
    call.KommNr = "BENCH";
    call.ErstePos = int32_t(first_);
    call.Level = 1;
    RecordingMessageService messages;
    pricesheets::TBridgeServices s;
    s.Messages = &messages;
    s.RootDir = root_;
    s.SchemaDir = QCoreApplication::applicationDirPath() + "/schema/";
    s.Files = pricesheets::ExchangeFileNames("werkmain", root_ + "run");
    lines = 0;
    // The bridge calls this from within its run, so reading the files and filling the sheet count
    // towards our time. If it were not called, lines would stay 0 and BM_PriceSheets would fail.
    s.ShowSheets = [&] {
      std::vector<pricesheets::TPositionLine> read;
      QString error;
      if (!pricesheets::LoadPositionList(s.Files.Positions, read, error)) Fail(error.toStdString());
      IniFile ini(s.Files.Settings);
      const pricesheets::TData d = pricesheets::ReadSheetData(ini);
      // The list is moved into the table, so from here on the lines are counted from the table and
      // not from read.
      pricesheets::TPositionTable table(std::move(read));
      pricesheets::TIntList all;
      for (const auto& l : table.Lines()) all.Add(l.PosId);
      std::vector<pricesheets::TPositionRow> without, with;
      pricesheets::FillPositionSheets(d, table, all, true, without, with);
      lines = table.Lines().size();
      if (without.size() != g_positions) Fail("sheet 223 misses positions");
    };
    const auto t0 = Clock::now();
    pricesheets::RunPriceSheetBridge(call, s, values_);
    const double seconds = Since(t0);
    // Checked after the clock is read. A message means that the run did not go through cleanly, so
    // its time must not count.
    if (!messages.Messages().empty()) Fail(messages.Messages()[0].text.toStdString());
    return seconds;
  }

  // Opening the view and creating the output file are part of the peer's time. Only the line count
  // is compared with ours, not the text.
  double Peer(size_t& lines) {
    const auto t0 = Clock::now();
    auto pos = View("POS_Table");
    QFile file(root_ + "peer.txt");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("peer file");
    QTextStream out(&file);
    projects::VAccessChainSource source(*pos);
    projects::ChainWalker walker(source, first_);
    lines = 0;
    while (walker.Next()) {
      // Reads from the record the walker has just moved to, since source works on this same view.
      const auto t = [&](const char* f) { return QString::fromStdString(pos->FieldText(f)); };
      out << walker.Current().position << ";7;" << t("POSNR").trimmed() << ';'
          << t("POSBEZ1").trimmed() << ' ' << t("POSBEZ2") << ';' << t("ZEIT11") << ';'
          << t("MENGE01") << ';' << t("EM") << ';' << t("EPREIS") << ';' << t("NETTO11") << ';'
          << t("NETTO21") << ";0;0;0;0;" << t("FAKTOR11") << ';' << t("FAKTOR21")
          << ";0;0;0;0;0;\r\n";
      ++lines;
    }
    // Brings the buffered text into the file before the clock is read; otherwise part of the
    // writing would go unmeasured.
    out.flush();
    return Since(t0);
  }

 private:
  // Opens a table below data_ and creates it if the first open fails, so Write() gets new files
  // and Peer() the existing ones. The caller owns the view.
  std::unique_ptr<TVAccess> View(const char* table) {
    auto v = std::make_unique<TVAccess>(table);
    v->SetDdfPath(data_.toStdString());
    v->SetTableName(table);
    if (v->Open() != 0) {
      v->Create();
      if (v->Open() != 0) Fail(std::string("cannot open ") + table);
    }
    return v;
  }

  // Works in two passes: a record's position is known only after its insert, so the links to
  // following records can't be written in the first pass.
  void Write() {
    auto firm = View("FIR_Table");
    firm->Clear();
    firm->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
    firm->Insert();
    auto fkt = View("FKT_Table");
    fkt->Clear();
    fkt->SetFieldValue("KENNZ", TFieldValue(std::string("P")));
    fkt->SetFieldValue("KEY", TFieldValue(std::string("BENCH     ")));
    fkt->SetFieldValue("MULTIPL11", TFieldValue(1.1));
    if (fkt->Insert() != 0) Fail("project not written");
    auto pos = View("POS_Table");
    std::vector<uint32_t> at;
    for (size_t i = 0; i < g_positions; ++i) {
      pos->Clear();
      const auto s = [&](const char* f, const std::string& v) {
        pos->SetFieldValue(f, TFieldValue(v));
      };
      s("KZ", "P");
      s("KOMMNR", "BENCH     ");
      s("LOSNR", " 1");
      s("TITELNR", "         1");
      // Right-justified to ten characters so that text order equals number order: " 9" sorts
      // before "10", while "9" would sort after it.
      s("POSNR", QString::number(i + 1).rightJustified(10).toStdString());
      s("KENNUNG", "S");
      s("POSBEZ1", "Leistung " + std::to_string(i));
      s("POSBEZ2", "mit Text");
      s("EM", "St");
      // Quantities run from 1 to 50 and start again: i = 49 gives 50, i = 50 gives 1.
      pos->SetFieldValue("MENGE01", TFieldValue(double(i % 50 + 1)));
      pos->SetFieldValue("EPREIS", TFieldValue(12.5 + double(i % 7)));
      pos->SetFieldValue("ZEIT11", TFieldValue(30.0));
      pos->SetFieldValue("NETTO11", TFieldValue(5.0));
      pos->SetFieldValue("NETTO21", TFieldValue(7.0));
      pos->SetFieldValue("FAKTOR11", TFieldValue(1.2));
      pos->SetFieldValue("FAKTOR21", TFieldValue(1.0));
      if (pos->Insert() != 0) Fail("position not written");
      // Must be taken before the next insert moves the view to another record.
      at.push_back(pos->Position());
    }
    // Links the records in insertion order, with 0 marking both ends. For positions a, b, c the
    // middle record gets VOR a, SELBST b, NAECHST c; the first has VOR 0 and the last NAECHST 0.
    for (size_t i = 0; i < at.size(); ++i) {
      pos->SetPosition(at[i]);
      // Loads the full record first, so that the update changes the three links and keeps the
      // other fields.
      if (pos->GetDirect() != 0) Fail("position not read");
      pos->SetFieldValue("VOR", TFieldValue(int64_t(i ? at[i - 1] : 0)));
      pos->SetFieldValue("SELBST", TFieldValue(int64_t(at[i])));
      pos->SetFieldValue("NAECHST", TFieldValue(int64_t(i + 1 < at.size() ? at[i + 1] : 0)));
      if (pos->Update() != 0) Fail("position not linked");
    }
    first_ = at.front();
  }

  bench::CatalogueFiles files_;
  QString root_, data_;
  uint32_t first_ = 0;
  libframe::TLibraryValues values_;
};

// Points to the Fixture local to main, which outlives the benchmark run.
Fixture* g_fixture = nullptr;

void BM_PriceSheets(benchmark::State& state) {
  Fixture& f = *g_fixture;
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    size_t ours = 0, peer = 0;
    const double o = f.Ours(ours);
    const double p = f.Peer(peer);
    // The test for 0 also catches two empty walks, which would otherwise agree.
    if (ours == 0 || ours != peer)
      Fail("the two sides disagree: " + std::to_string(ours) + " / " + std::to_string(peer));
    // Only our time becomes the benchmark's reported time; the peer shows up in the counters
    // alone.
    state.SetIterationTime(o);
    bench::KeepShortest(bestOurs, o);
    bench::KeepShortest(bestPeer, p);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  // The two best times may come from different runs: ours 30 and 20 ms against 10 and 12 ms gives
  // 20 / 10 = 2.
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions, best of %d runs: bridge, files, library read and sheet 223 %.1f ms, "
      "chain walk written with QTextStream %.1f ms (ratio %.2f, target <= 2)\n",
      g_positions, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  // Must exist before Ours() asks for applicationDirPath() to find the schema directory.
  QCoreApplication app(argc, argv);
  g_positions = bench::ScaledCount(g_positions, 10, 100000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("pricesheets/bridge_vs_walk", BM_PriceSheets, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
