// The journal's one-time conversion: TDMConvert carrying 100,000 journal entries of the old
// layout (dates as text) into the new layout with its four keys and putting the copy in the live
// file's place, against SQLite doing the same logical work on a copy of the same rows in one
// transaction: read them in the order they were entered, turn the three text dates into date
// numbers, take the document number from NrKey, insert each into a new table with the four keys,
// drop the old table and give the new one its name.
//
// Written once, untimed: the old-layout journal (through the table layer, from the JOU_Table
// schema) as a template file, and the SQLite database holding each record's 482 bytes beside its
// key columns. Before every run the live file and the peer's database are copied from their
// templates. The counter "ratio" is our time / SQLite time over the best run of each side.
// Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the entry count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "purchase/core/DMConvert.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_entries = 100000;
int g_reps = 3;

constexpr uint16_t kRecordLength = 482;

std::string TextDate(const QDate& d) {
  return d.toString(QStringLiteral("dd.MM.yy")).toStdString();
}

// The peer's date number of a "dd.mm.yy" text (0 for none), as the conversion makes it.
int32_t PeerDate(const unsigned char* t, int n) {
  if (n < 8 || t[0] == ' ') return 0;
  const auto two = [t](int at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
  const int yy = two(6);
  const int year = yy < 40 ? 2000 + yy : 1900 + yy;
  return year * 65536 + two(3) * 256 + two(0);
}

void PutInt32(uint8_t* p, int32_t v) {
  std::memcpy(p, &v, 4);
}

// The lstring at offset as text.
std::string LString(const uint8_t* record, int offset, int size) {
  const int n = std::min<int>(record[offset], size - 1);
  return std::string(reinterpret_cast<const char*>(record + offset + 1), size_t(n));
}

class Fixture {
 public:
  Fixture() : dir_("werkora_dmconvert_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    dataPath_ = root_ + QStringLiteral("DATA/BASE/");
    QDir().mkpath(dataPath_);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetMessageService(std::make_unique<RecordingMessageService>());
    controll_.Firm().DDF.DataPath = dataPath_;
    controll_.Firm().DDF.NewDataFormat = true;
    controll_.Firm().FirmNo = QStringLiteral("1");
    TControllEnvironment environment;
    environment.RootDir = root_;
    controll_.SetEnvironment(environment);
    controll_test::WriteTestDictionary(dataPath_);
    schemas_ = controll_test::TestSchemas();
    live_ = (dataPath_ + QStringLiteral("WR_JOU_1.DAT")).toStdString();
    template_ = dir_.File("journal.template");
    peerTemplate_ = dir_.File("peer.template.db");
    WriteTemplate();
    WritePeerTemplate();
  }

  // Our conversion of a fresh copy of the template, in seconds.
  double Convert() {
    std::filesystem::copy_file(template_, live_, std::filesystem::copy_options::overwrite_existing);
    purchase::TDMConvert converter(
        controll_, dm_,
        [this](const std::string& table, TBTRVTable& view) { DefineTable(*Schema(table), view); });
    const auto t0 = Clock::now();
    const bool done = converter.ConvertJournal();
    const double seconds = Since(t0);
    if (!done) Fail("the conversion failed");
    return seconds;
  }

  // The peer's conversion of a fresh copy of its template, in seconds.
  double PeerConvert() {
    const std::string file = dir_.File("peer.db");
    std::filesystem::copy_file(peerTemplate_, file,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(file + "-wal");
    sqlite3* db = Open(file);
    const auto t0 = Clock::now();
    bench::Exec(db,
                "BEGIN;"
                "CREATE TABLE jou_new(debkonto TEXT, nrkey TEXT, datumkey INTEGER,"
                " drucknummer TEXT, data BLOB);"
                "CREATE INDEX jou_new_k0 ON jou_new(debkonto, datumkey);"
                "CREATE INDEX jou_new_k1 ON jou_new(nrkey);"
                "CREATE INDEX jou_new_k2 ON jou_new(datumkey);"
                "CREATE INDEX jou_new_k3 ON jou_new(drucknummer);");
    sqlite3_stmt* read = bench::Prepare(db, "SELECT debkonto, nrkey, data FROM jou ORDER BY rowid");
    sqlite3_stmt* insert = bench::Prepare(db, "INSERT INTO jou_new VALUES(?1, ?2, ?3, ?4, ?5)");
    uint8_t record[kRecordLength];
    size_t copied = 0;
    while (sqlite3_step(read) == SQLITE_ROW) {
      const auto* old = static_cast<const uint8_t*>(sqlite3_column_blob(read, 2));
      if (sqlite3_column_bytes(read, 2) != kRecordLength) Fail("the peer's record is short");
      // The new record: the shared fields where they were, the dates as numbers, the fields
      // behind the journal's marks at their new places.
      std::memset(record, 0, sizeof record);
      std::memcpy(record, old, 148);
      std::memcpy(record + 157, old + 157, 9);
      std::memcpy(record + 175, old + 175, 344 - 175);
      std::memcpy(record + 344, old + 344, 9);
      std::memcpy(record + 362, old + 362, 29);
      std::memcpy(record + 400, old + 391, 2);
      std::memcpy(record + 402, old + 393, 4);
      const int32_t auftrag = PeerDate(old + 149, old[148]);
      const int32_t druck = PeerDate(old + 167, old[166]);
      const int32_t datum = PeerDate(old + 354, old[353]);
      PutInt32(record + 149, auftrag);
      PutInt32(record + 167, druck);
      PutInt32(record + 354, datum);
      const std::string nr = LString(old, 344, 9);
      std::memset(record + 406, ' ', 10);
      std::memcpy(record + 406, nr.data(), nr.size());
      sqlite3_bind_text(insert, 1, reinterpret_cast<const char*>(sqlite3_column_text(read, 0)),
                        sqlite3_column_bytes(read, 0), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, nr.data(), int(nr.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 3, datum);
      sqlite3_bind_text(insert, 4, nr.data(), int(nr.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert, 5, record, kRecordLength, SQLITE_STATIC);
      if (sqlite3_step(insert) != SQLITE_DONE) Fail("the peer's insert failed");
      sqlite3_reset(insert);
      ++copied;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(insert);
    bench::Exec(db, "DROP TABLE jou; ALTER TABLE jou_new RENAME TO jou; COMMIT;");
    const double seconds = Since(t0);
    sqlite3_close(db);
    if (copied != g_entries) Fail("the peer copied " + std::to_string(copied) + " rows");
    return seconds;
  }

  ~Fixture() { SetMessageService(nullptr); }

 private:
  const TableSchema* Schema(const std::string& table) const {
    const TableSchema* schema = FindTableSchema(schemas_, table);
    if (!schema) Fail("no schema for " + table);
    return schema;
  }

  static sqlite3* Open(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    return db;
  }

  void WriteTemplate() {
    CreateDataFile(*Schema("JOU_Table"), template_);
    TBTRVTable table;
    DefineTable(*Schema("JOU_Table"), table);
    table.SetTableName(template_);
    table.Open();
    const QDate first(2019, 1, 2);
    for (size_t i = 0; i < g_entries; ++i) {
      const std::string date = TextDate(first.addDays(qint64(i % 2500)));
      const std::string nr = "R" + std::to_string(1000000 + i);
      table.Append();
      const auto set = [&table](const char* field, const TFieldValue& value) {
        table.FieldByName(field)->SetValue(value);
      };
      set("Firma", int64_t(1));
      set("DebKonto", std::to_string(10000 + i % 700));
      set("AuftragsNr", "P" + std::to_string(i % 3000));
      set("DebName", "Kunde " + std::to_string(i % 700) + " GmbH");
      set("DebKey", "KUNDE" + std::to_string(i % 700));
      set("AuftragsDat", date);
      set("DruckNr", nr);
      set("DruckDatum", date);
      set("Warenwert", 1000.0 + double(i % 100));
      set("MwStProzent1", 19.0);
      set("MwstWert1", 190.0);
      set("MwstSchl1", int64_t(1));
      set("Gesamtpreis", 1190.0 + double(i % 100));
      set("Skonto", std::string("2"));
      set("SkontoWert", 23.8);
      set("FMerk", int64_t(i % 2 ? 255 : 0));
      set("Herkunft", std::string("A"));
      set("OPUebernahme", int64_t(1));
      set("NrKey", nr);
      set("DatumKey", date);
      set("TRechNr", int64_t(i % 5));
      set("U_Zchn", std::string("Bau West"));
      set("Erloeskonto", int64_t(8400));
      set("Kostenstelle", int64_t(i % 40));
      set("Faellig_Tage", int64_t(30));
      set("SkontoTage", int64_t(10));
      set("Kostentraeger", int64_t(i % 90));
      table.Post();
    }
    table.Close();
  }

  // The same records, each as its bytes beside the columns of its three keys.
  void WritePeerTemplate() {
    sqlite3* db = Open(peerTemplate_);
    bench::Exec(db,
                "CREATE TABLE jou(debkonto TEXT, nrkey TEXT, datumkey TEXT, data BLOB);"
                "CREATE INDEX jou_k0 ON jou(debkonto, datumkey);"
                "CREATE INDEX jou_k1 ON jou(nrkey);"
                "CREATE INDEX jou_k2 ON jou(datumkey);"
                "BEGIN;");
    sqlite3_stmt* insert = bench::Prepare(db, "INSERT INTO jou VALUES(?1, ?2, ?3, ?4)");
    bench::EngineFile file(template_);
    uint8_t record[kRecordLength];
    size_t rows = 0;
    uint16_t length = kRecordLength;
    for (int16_t status = file.Call(btrieve::op::kStepFirst, record, length); status == 0;
         status = file.Call(btrieve::op::kStepNext, record, length = kRecordLength)) {
      const std::string konto = LString(record, 3, 11), nr = LString(record, 344, 9),
                        datum = LString(record, 353, 9);
      sqlite3_bind_text(insert, 1, konto.data(), int(konto.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, nr.data(), int(nr.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, datum.data(), int(datum.size()), SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 4, record, kRecordLength, SQLITE_TRANSIENT);
      if (sqlite3_step(insert) != SQLITE_DONE) Fail("cannot fill the peer's template");
      sqlite3_reset(insert);
      ++rows;
    }
    sqlite3_finalize(insert);
    bench::Exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);");
    sqlite3_close(db);
    if (rows != g_entries) Fail("the template holds " + std::to_string(rows) + " records");
  }

  bench::TempDir dir_;
  QString root_, dataPath_;
  std::string live_, template_, peerTemplate_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDM_Btrieve dm_{controll_};
  std::vector<TableSchema> schemas_;
};

std::unique_ptr<Fixture> g_fixture;

void BM_Journal(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const double p = g_fixture->PeerConvert();
    const double o = g_fixture->Convert();
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
  }
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["peer_ms"] = peer * 1e3;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\nconversion of %zu journal entries, best of %d runs: TDMConvert %.1f ms, SQLite %.1f ms "
      "(ratio %.2f, target <= 2)\n",
      g_entries, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_entries = bench::ScaledCount(g_entries, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  benchmark::RegisterBenchmark("dmconvert/journal_vs_sqlite", BM_Journal)
      ->UseManualTime()
      ->Iterations(g_reps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
