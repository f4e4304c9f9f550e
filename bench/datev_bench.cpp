// The accounting export's run over the receipts book: TDatev::Run exporting 2,000 invoices out of
// a book of 300,000 records (both carriers through our writer, the invoices marked), against the
// same invoices found by one key search each through the table layer on the open book and written
// as lines with QTextStream, in the same run. Both must reach the same invoices. The counter
// "ratio" is our time / peer time over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the book and the invoices (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "BTRVTables.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "accounting/core/DatevExport.h"
#include "accounting/core/WKDatenbank.h"
#include "bench_catalogue.h"
#include "bench_common.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Main builds one Fixture, which lays out a temporary data folder, connects the database and fills
// the REA table, and passes it to BM_Datev through g_fixture. Each iteration runs Ours and then
// Peer over the list from Entries, and their line counts must agree before the times are used. The
// sizes are scaled before the Fixture is built, because Write and Entries read them. The book is
// written once and shared by all iterations.
size_t g_records = 300000;
size_t g_invoices = 2000;
int g_reps = 3;

class Fixture {
 public:
  // The order matters: the folder files and the firm file are there before the database connects,
  // and the book and the settings are written through the connected database.
  Fixture() : files_("werkora_datev_bench") {
    root_ = QString::fromStdString(files_.Path().string()) + u'/';
    QDir().mkpath(root_ + "SYSTEM");
    QFile ddf(root_ + "SYSTEM/DDF_DIR");
    if (!ddf.open(QIODevice::WriteOnly)) Fail("no DDF_DIR");
    // The first line names the folder, seen from root_, in which the firm file is created below.
    ddf.write("DATA\\BASE\\\r\nWERKORA\r\n");
    ddf.close();
    // The firm file the data module reads its settings from (no library creates it).
    const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    CreateDataFile(*FindTableSchema(schemas, "FIR_Table"),
                   (root_ + "DATA/BASE/WR_FIR_1.DAT").toStdString());
    // This changes the working directory for the rest of the process. program_ comes from
    // applicationDirPath, which is absolute, so the schema folder, Datev.ini and libSelf32.so are
    // still found afterwards.
    QDir::setCurrent(root_);
    program_ = QCoreApplication::applicationDirPath() + u'/';
    bool ok = false;
    database_ = std::make_unique<accounting::TWerkoraDatenbank>(
        values_, CurrentMessageService(), program_ + "schema/", program_, "1", "", "Datev", ok);
    if (!ok) Fail("the database does not connect");
    Write();
    accounting::TDatevSettings s;
    s.BeraterNr = 1234567;
    s.Mandant = 12345;
    s.Namenskuerzel = "MF";
    s.Datentraeger = "001";
    s.StandardPfad_verwenden = true;
    // Ours empties this folder and counts the lines in it. The two paths must stay the same, or
    // Ours counts nothing and the run stops.
    s.StandardPfad = root_ + "export/";
    s.IdNr = 99999;
    // The text "bench" is the one Ours sets as PasswordKey; change both together.
    if (!accounting::SaveDatevSettings(database_->InterfaceFolder, "bench", s))
      Fail("settings not written");
  }

  // Every step-th outgoing invoice of the book; the step spreads them over the whole file.
  QString Entries() const {
    QString list;
    // With the defaults the step is 300000 / 2000 = 150, so the list reads A1;A151;A301; and ends
    // with A299851. The step must be at least 1, otherwise each entry would be A1.
    const size_t step = g_records / g_invoices;
    for (size_t i = 0; i < g_invoices; ++i) list += "A" + QString::number(i * step + 1) + u';';
    return list;
  }

  double Ours(size_t& lines) {
    // Files of the previous iteration would be counted again below, so the folder goes before the
    // clock starts.
    QDir(root_ + "export").removeRecursively();
    accounting::TDatevServices services;
    services.Messages = &CurrentMessageService();
    services.PasswordKey = "bench";
    services.ConnectWriter = [this]() -> std::unique_ptr<accounting::TDatevWriter> {
      return accounting::TSelf32Writer::Connect(program_ + "libSelf32.so");
    };
    const auto t0 = Clock::now();
    accounting::TDatev datev(std::move(services));
    datev.Run(Entries(), program_ + "Datev.ini", QDate(2007, 1, 1), QDate(2007, 12, 31),
              *database_);
    const double seconds = Since(t0);
    lines = 0;
    // Counting happens after the time is taken. It adds up the record marker over the matching
    // files, so an export split into several files still gives one total.
    for (const QString& name : QDir(root_ + "export").entryList({"Datev-FBOP-BW-KNE_*"})) {
      QFile file(root_ + "export/" + name);
      if (file.open(QIODevice::ReadOnly))
        lines += size_t(file.readAll().count("Datev-FBOP-Buchungssatz-KNE;"));
    }
    return seconds;
  }

  double Peer(size_t& lines) {
    // The list ends with a semicolon, which would otherwise give an empty last entry.
    const QStringList entries = Entries().split(u';', Qt::SkipEmptyParts);
    const auto t0 = Clock::now();
    if (!database_->OpenTable("REA")) Fail("REA does not open");
    TBTRVTable& rea = *database_->View("REA");
    rea.SetIndexName("1");
    QFile file(root_ + "peer.txt");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("peer file");
    QTextStream out(&file);
    lines = 0;
    for (const QString& entry : entries) {
      // The key takes the number first and then the letter: A151 is looked up as 151 and "A". An
      // entry that is not found is left out of the count, so BM_Datev notices it.
      if (!rea.FindKey(
              {TFieldValue(int64_t(entry.mid(1).toLongLong())), TFieldValue(std::string("A"))}))
        continue;
      out << "Datev-FBOP-Buchungssatz-KNE;Umsatz="
          << accounting::AmountCents(rea.FieldByName("Brutto")->AsFloat())
          << ";Gegenkonto=" << rea.FieldByName("Sachkonto")->AsInteger()
          << ";Konto=" << QString::fromStdString(rea.FieldByName("Konto")->AsString()).trimmed()
          << ";Datum="
          << accounting::FormatDateDDMM(
                 accounting::DateOfDayNumber(rea.FieldByName("Datum")->AsDateTime()))
          << ";Waehrungskennung=EUR\r\n";
      ++lines;
    }
    // The text still buffered in the stream belongs to the peer's work, so it is written out
    // before the clock stops.
    out.flush();
    const double seconds = Since(t0);
    rea.Close();
    return seconds;
  }

 private:
  void Write() {
    if (!database_->OpenTable("REA")) Fail("REA does not open");
    TBTRVTable& rea = *database_->View("REA");
    const double day = accounting_day(QDate(2007, 3, 1));
    for (size_t i = 0; i < g_records; ++i) {
      rea.Append();
      rea.FieldByName("EA")->SetAsString("A");
      rea.FieldByName("lfdNrA")->SetAsInteger(int(i + 1));
      rea.FieldByName("lfdNrE")->SetAsInteger(0);
      // The dates run from 1 March to 25 December 2007 (299 days later), inside the year that Ours
      // exports.
      rea.FieldByName("Datum")->SetAsDateTime(day + double(i % 300));
      rea.FieldByName("Brutto")->SetAsFloat(100.0 + double(i % 1000) / 100.0);
      rea.FieldByName("MwStProz")->SetAsFloat(19);
      rea.FieldByName("Konto")->SetAsString(std::to_string(10001 + i % 5000));
      rea.FieldByName("Sachkonto")->SetAsInteger(8400);
      rea.FieldByName("Datev_Status")->SetAsInteger(0);
      rea.Post();
    }
    rea.Close();
  }
  // Day numbers count from 30 December 1899, so 1 March 2007 is 39142.
  static double accounting_day(const QDate& d) { return double(QDate(1899, 12, 30).daysTo(d)); }

  // Members are destroyed in reverse order, so database_ goes before values_, which it was built
  // with, and before files_, which holds its folder.
  bench::CatalogueFiles files_;
  QString root_, program_;
  libframe::TLibraryValues values_;
  std::unique_ptr<accounting::TWerkoraDatenbank> database_;
};

Fixture* g_fixture = nullptr;

void BM_Datev(benchmark::State& state) {
  Fixture& f = *g_fixture;
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    size_t ours = 0, peer = 0;
    const double o = f.Ours(ours);
    const double p = f.Peer(peer);
    // Two empty results would also be equal, so zero lines is refused as well.
    if (ours == 0 || ours != peer)
      Fail("the two sides disagree: " + std::to_string(ours) + " / " + std::to_string(peer));
    // The library's own time column shows our side alone; the peer appears in the counters.
    state.SetIterationTime(o);
    bench::KeepShortest(bestOurs, o);
    bench::KeepShortest(bestPeer, p);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu of %zu invoices, best of %d runs: export run %.1f ms, key searches written with "
      "QTextStream %.1f ms (ratio %.2f, target <= 2)\n",
      g_invoices, g_records, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_records = bench::ScaledCount(g_records, 1000, 3000000);
  g_invoices = bench::ScaledCount(g_invoices, 10, 20000);
  g_reps = bench::EnvReps(g_reps);
  // The Fixture needs app for applicationDirPath, and it lives until main returns, so g_fixture
  // stays valid while the benchmarks run.
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("datev/run_vs_keysearch", BM_Datev, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
