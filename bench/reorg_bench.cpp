// The reorganisation of a 100,000-record material file against copying the same records through
// the engine alone, in the same run.
//
// Ours: the entry "Material" of TReorgRun (the generic copy with its rule: a record without
// number is dropped) into the "$" copy in transactions of kReorgBatch records, then Replace Files.
// The peer: Step First/Step Next over the same file, each record inserted into a new file in
// transactions of the same size, then Replace Files. Both leave the file with the same record
// count (checked). The counter "ratio" is ours / peer over the best run of each. Target: <= 1.5.
//
// WK_BENCH_SCALE scales the count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "BTRVAPI32.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_datadir.h"
#include "maintenance/core/Reorg.h"
#include "maintenance/core/ReorgCopy.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_records = 100000;
int g_reps = 3;

struct Files {
  Files() : dir_("werkora_reorg_bench") {
    bench::UseDataDir(controll_, QString::fromStdString(dir_.path().string()) + u'/');
    auto mat = bench::OpenedView(controll_, kTableMaterial, "MAT_Table");
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t n = 0; n < g_records; ++n) {
      mat->Clear();
      mat->SetFieldValue("M_Konto", std::to_string(1000000 + n));
      mat->SetFieldValue("Bezeichn", "Material " + std::to_string(n));
      mat->SetFieldValue("Verkauf", double(n % 1000) / 4);
      if (mat->Insert() != 0) Fail("insert into the material file failed");
    }
    if (transaction.Commit() != 0) Fail("cannot commit the material file");
    file_ = controll_.GetTableFileName(kTableMaterial, QStringLiteral("MAT"));
  }

  uint32_t Count() const {
    maintenance::TRawStepper stepper;
    if (stepper.Open(file_) != 0) Fail("cannot open the material file");
    return stepper.RecordCount();
  }

  void Ours() {
    maintenance::TReorgProtocol protocol;
    maintenance::TReorgServices services;
    services.Controll = &controll_;
    maintenance::TReorgRun run(services, {}, protocol);
    for (size_t i = 0; i < maintenance::ReorgEntries().size(); ++i)
      if (maintenance::ReorgEntries()[i].caption == u"Material") run.RunEntry(int(i));
    if (!protocol.Lines().join(u'\n').contains(QStringLiteral("erfolgreich reorganisiert")))
      Fail("the reorganisation did not finish: " + protocol.Lines().join(u'\n').toStdString());
  }

  void Peer() {
    TVAccess copy("PEER_MAT");
    copy.SetTableName("MAT_Table");
    if (!controll_.OpenTableReorg(kTableMaterial, copy)) Fail("cannot create the copy");
    maintenance::TRawStepper stepper;
    if (stepper.Open(file_) != 0) Fail("cannot open the material file");
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    int batch = 0;
    for (int16_t s = stepper.StepFirst(); s == 0; s = stepper.StepNext()) {
      copy.Clear();
      VariableToBuffer(copy, stepper.Data(), stepper.Size(), 0);
      if (copy.Insert() != 0) Fail("insert into the copy failed");
      if (++batch == maintenance::kReorgBatch) {
        batch = 0;
        if (transaction.Commit() != 0 || transaction.Begin() != 0) Fail("transaction failed");
      }
    }
    if (transaction.Commit() != 0) Fail("cannot commit the copy");
    stepper.Close();
    const std::string copyFile = copy.Location();
    copy.Close();
    if (BTRVReplaceFiles({{copyFile, file_.toStdString()}}) != 0) Fail("Replace Files failed");
  }

  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  QString file_;
};

std::unique_ptr<Files> g_files;

void BM_Reorg(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "engine_ms", [] {
    auto t0 = Clock::now();
    g_files->Ours();
    const double oursSeconds = Since(t0);
    const uint32_t afterOurs = g_files->Count();
    t0 = Clock::now();
    g_files->Peer();
    const double peerSeconds = Since(t0);
    if (afterOurs != g_records || g_files->Count() != g_records)
      Fail("the two sides differ: " + std::to_string(afterOurs) + " against " +
           std::to_string(g_files->Count()));
    return bench::Sides{oursSeconds, peerSeconds};
  });
  std::printf(
      "\nreorganisation of %zu materials, best of %d runs: ours %.1f ms, engine copy %.1f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_records, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_records = bench::ScaledCount(g_records, 1000, 2000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_files = std::make_unique<Files>();
  bench::RegisterTimed("reorg/100000_materials", BM_Reorg, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_files.reset();
  SetMessageService(nullptr);
  return 0;
}
