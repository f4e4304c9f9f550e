// The contact exchange's two runs on real address files, each against a peer in the same run.
//
// Export: 5,000 customers with their "e" records go into a contact folder that holds all of them
// already, the page-6 entry "overwrite" (each contact written anew, the old one deleted), with a
// protocol, from connecting the store on. The peer writes the same 5,000 cards (the bytes our run
// left) with QFile alone over files of the same names.
//
// Import: a folder of 5,000 cards ("*" line, account from the customer number) goes into an empty
// address file and its extended addresses, with a protocol, from connecting the store on. The
// peer inserts the same address and "e" records straight through SQLite (the field values as
// columns, keyed as the files are), each statement on its own (WAL, synchronous NORMAL). Every
// run starts from empty files on both sides (untimed).
//
// Counters: our and the peer's best run in ms, "ratio" = ours / peer. Target: ratio <= 3 each.
//
// WK_BENCH_SCALE scales the addresses (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MessageService.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "common/core/DMGlobal.h"
#include "outlook/core/ExportRun.h"
#include "outlook/core/ImportRun.h"
#include "outlook/core/Protocol.h"
#include "outlook/core/uOutlook.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

// Read by the fixture's constructor and by the count checks in ExportOurs and CheckImported, so
// main sets the scaled value before it builds the fixture; changing it later would make those
// checks fail.
size_t g_addresses = 5000;
int g_reps = 3;

// Customer i has the account 10000 + i, so the default 5,000 customers run from 10000 to 14999.
constexpr int kFirst = 10000;
// The store's keys for the folders that the fixture makes on disk as Kontakte/Kunden and
// Kontakte/Eingang under store_. Key and directory have to be changed together.
const QString kExportFolder = QStringLiteral("Kontakte\\Kunden");
const QString kImportFolder = QStringLiteral("Kontakte\\Eingang");

QString Account(size_t i) {
  return QString::number(kFirst + qulonglong(i));
}

// CustomerOf fills this by position, so the order of the fields matters: as all are strings, a
// swapped pair would still compile.
struct Customer {
  QString account, name, street, postcode, town, phone, email;
};

Customer CustomerOf(size_t i) {
  const QString n = QString::number(qulonglong(i));
  return {Account(i),
          QStringLiteral("Bau %1 GmbH").arg(n),
          QStringLiteral("Hauptstr. %1").arg(n),
          QStringLiteral("89073"),
          QString::fromUtf8("Ulm-Söflingen"),
          QStringLiteral("0731 %1").arg(n),
          QStringLiteral("k%1@example.org").arg(n)};
}

// Sorted by file name, which need not be the order of the customers.
QStringList FolderFiles(const QString& dir) {
  return QDir(dir).entryList({"*.vcf"}, QDir::Files, QDir::Name);
}

// Owns the data and directories of both benchmarks. customers_ is the common source: it feeds the
// address file, the import cards and the SQLite peer, while the export peer takes its bytes from
// cards_. The timed methods return seconds and do their checks after the clock has stopped.
class Fixture {
 public:
  // The order of the steps counts: the folders come before any file, customers_ before the two
  // writers, and the address records before ExportOurs reads them. Cards then needs the exported
  // files, and ExportPeer needs cards_.
  Fixture() : files_("werkora_contacts_exchange_bench") {
    root_ = QString::fromStdString(files_.Path().string()) + u'/';
    // The schemas are looked up beside the executable through /proc, so the benchmark can be
    // started from any working directory, but only where /proc exists.
    schemaDir_ = QString::fromStdString(
                     (fs::read_symlink("/proc/self/exe").parent_path() / "schema").string()) +
                 u'/';
    values_.RootDir = root_;
    values_.DataPath = root_ + QStringLiteral("DATA/BASE/");
    store_ = root_ + QStringLiteral("Kontaktspeicher");
    exportDir_ = store_ + QStringLiteral("/Kontakte/Kunden");
    importDir_ = store_ + QStringLiteral("/Kontakte/Eingang");
    peerDir_ = root_ + QStringLiteral("peer");
    for (const QString& dir : {exportDir_, importDir_, peerDir_})
      if (!QDir().mkpath(dir)) Fail("no folder " + dir.toStdString());
    // "Ort" appears twice because the address file keeps postcode and town in one field, while the
    // contact has a field for each. The e-mail is mapped from DEB although WriteAddresses stores
    // it only in the "e" record; Cards checks that it still reaches every card.
    mapping_.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                      {"DEB", "Konto", "KundenNr."},
                      {"DEB", "Strasse", QString::fromUtf8("Straßegeschäftlich")},
                      {"DEB", "Ort", QString::fromUtf8("Postleitzahlgeschäftlich")},
                      {"DEB", "Ort", QString::fromUtf8("Ortgeschäftlich")},
                      {"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich")},
                      {"DEB", "EMail", "EMailAdresse"}};
    // The reverse direction joins postcode and town with "+" into the one "Ort". There is no line
    // for "Konto", because ImportOurs names the account's source in Numbering.AccountField.
    importMapping_.Items = {
        {"DEB", "Bezeichn", "AngezeigterName"},
        {"DEB", "Strasse", QString::fromUtf8("Straßegeschäftlich")},
        {"DEB", "Ort", QString::fromUtf8("Postleitzahlgeschäftlich+Ortgeschäftlich")},
        {"DEB", "Telefon", QString::fromUtf8("Telefongeschäftlich")},
        {"DEB", "EMail", "EMailAdresse"}};
    for (size_t i = 0; i < g_addresses; ++i) customers_.push_back(CustomerOf(i));
    WriteAddresses();
    WriteImportCards();
    // The folder holds every customer before the first timed run; the peer's files exist too.
    ExportOurs();
    Cards();
    ExportPeer();
  }

  // The address file's customers and their "e" records, written through the data module.
  void WriteAddresses() {
    OpenAddressFiles();
    TBTRVTable& deb = *dm_->View("DEB");
    TBTRVTable& adrl = *dm_->View("ADRL");
    for (const Customer& c : customers_) {
      // The "D" set here is the first half of the pairs ExportOurs passes to the run and the first
      // key part CheckImported searches with.
      deb.Append();
      deb.FieldByName("KZ")->SetAsString("D");
      deb.FieldByName("Konto")->SetAsString(c.account.toStdString());
      deb.FieldByName("Bezeichn")->SetAsString(c.name.toStdString());
      deb.FieldByName("Strasse")->SetAsString(c.street.toStdString());
      // Gives "89073 Ulm-Söflingen", the form that CheckImported expects back from the import and
      // the peer inserts too.
      deb.FieldByName("Ort")->SetAsString((c.postcode + u' ' + c.town).toStdString());
      deb.FieldByName("Telefon")->SetAsString(c.phone.toStdString());
      deb.Post();
      adrl.Append();
      adrl.FieldByName("Konto")->SetAsString(c.account.toStdString());
      adrl.FieldByName("KZ")->SetAsString("e");
      adrl.FieldByName("Email")->SetAsString(c.email.toStdString());
      adrl.Post();
    }
  }

  // A data module with the address views open on the data directory (files made when missing).
  void OpenAddressFiles() {
    // The old module has to go first. Assigning the new one directly would construct it while the
    // old one still had the same files open. View pointers taken from the old module are invalid
    // from here on.
    dm_.reset();
    dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::ExchangeLibrary(),
                                                 schemaDir_);
    for (const char* view : {"DEB", "ADRL"})
      if (!dm_->OpenView(view)) Fail(std::string("cannot open the view ") + view);
  }

  // The cards of the import folder, one file each as the store writes them.
  void WriteImportCards() {
    for (size_t i = 0; i < customers_.size(); ++i) {
      const Customer& c = customers_[i];
      const QByteArray n = QByteArray::number(qulonglong(i));
      QFile f(importDir_ + QStringLiteral("/karte%1.vcf").arg(i));
      // The empty ADR parts hold places: post box, extended address, street, town, region,
      // postcode, country. Customer 7 becomes ";;Hauptstr. 7;Ulm-Söflingen;;89073;", and a dropped
      // semicolon would shift the town or postcode into another field.
      const QByteArray card =
          "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:karte-" + n + "\r\nFN:" + c.name.toUtf8() +
          "\r\nX-WERKORA-CUSTOMERID:" + c.account.toUtf8() + "\r\nADR;TYPE=WORK:;;" +
          c.street.toUtf8() + ";" + c.town.toUtf8() + ";;" + c.postcode.toUtf8() +
          ";\r\nTEL;TYPE=WORK,VOICE:" + c.phone.toUtf8() +
          "\r\nEMAIL;TYPE=INTERNET:" + c.email.toUtf8() + "\r\nEND:VCARD\r\n";
      if (!f.open(QIODevice::WriteOnly) || f.write(card) != card.size()) Fail("card not written");
    }
  }

  // Both runs call this after starting their clock, so connecting and reading the folder tree
  // count towards our time. The tree is only a local here; the caller gets the connected object.
  std::unique_ptr<outlook::TOutlookClass> Connected() {
    auto outlook = std::make_unique<outlook::TOutlookClass>(messages_, store_);
    if (!outlook->Connect(store_, {}, {})) Fail("no connection to the contact store");
    outlook->SetWantedItemType(2);
    std::vector<outlook::TFolderTreeNode> tree;
    if (!outlook->ReadFolderTree(tree)) Fail("no folder tree");
    return outlook;
  }

  // The constructor's call fills the empty folder, and each later call meets the contacts of the
  // one before, which makes it an overwrite. The list of accounts is built before the clock
  // starts.
  double ExportOurs() {
    std::vector<std::pair<QString, QString>> lines;
    for (const Customer& c : customers_) lines.emplace_back(QStringLiteral("D"), c.account);
    const QString protocol = root_ + QStringLiteral("export.log");
    QFile::remove(protocol);
    QStringList boxes;
    const auto t0 = Clock::now();
    auto outlook = Connected();
    outlook::TProtocol log;
    QString error;
    if (!log.Start(protocol, outlook::TRunDirection::Export, {}, QDateTime::currentDateTime(),
                   &error))
      Fail("no protocol: " + error.toStdString());
    outlook::TViewAddressReader reader(*dm_);
    outlook::TExportServices services;
    // The callbacks hold references to log and boxes, which must therefore be declared before the
    // run and outlive it.
    services.Log = [&](const QString& text) { log.Log(text); };
    services.ErrorBox = [&](const QString& text) { boxes << text; };
    outlook::TExportRun run(*outlook, reader, mapping_, services);
    run.FolderKey = kExportFolder;
    run.ExistingEntry = 3;  // overwrite
    const outlook::TRunEnd end = run.Run(lines);
    log.End();
    // Taken after log.End, so finishing the protocol is timed; the destructors of the run and the
    // connection are not.
    const double seconds = Since(t0);
    // A single error box fails the benchmark even when the run reports Done, so a partly failed
    // export never yields a time.
    if (end != outlook::TRunEnd::Done || !boxes.isEmpty())
      Fail("the export did not run through: " + boxes.join('\n').toStdString());
    // Shows that overwriting replaced the contacts: had the old ones stayed, a second run over
    // 5,000 customers would leave 10,000 files.
    if (FolderFiles(exportDir_).size() != qsizetype(g_addresses))
      Fail("the export folder holds " + std::to_string(FolderFiles(exportDir_).size()) + " files");
    return seconds;
  }

  // The cards our export left, each under the account it holds (what the peer writes).
  void Cards() {
    // Without the clearing, each run would append another full set and the peer would write ever
    // more cards.
    cards_.clear();
    for (const QString& name : FolderFiles(exportDir_)) {
      QFile f(exportDir_ + u'/' + name);
      if (!f.open(QIODevice::ReadOnly)) Fail("card not read");
      cards_.push_back(f.readAll());
      if (!cards_.back().contains("@example.org")) Fail("a card without its e-mail address");
    }
  }

  double ExportPeer() {
    const auto t0 = Clock::now();
    for (size_t i = 0; i < cards_.size(); ++i) {
      // The names depend only on the position, so every call after the constructor's writes over
      // existing files, as our side does. The file closes at the end of each pass, inside the
      // timed part.
      QFile f(peerDir_ + QStringLiteral("/k%1.vcf").arg(i));
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
          f.write(cards_[i]) != cards_[i].size())
        Fail("peer card not written");
    }
    return Since(t0);
  }

  // Empty address files for the import (untimed).
  void EmptyAddressFiles() {
    // The paths must be read before the reset, since the views belong to the module. A file that
    // is already missing is no error for fs::remove.
    std::vector<std::string> paths;
    for (const char* view : {"DEB", "ADRL"}) paths.push_back(dm_->View(view)->TableName());
    dm_.reset();
    for (const std::string& path : paths) {
      std::error_code ec;
      fs::remove(path, ec);
      if (ec) Fail("cannot remove " + path);
    }
    OpenAddressFiles();
  }

  // Expects EmptyAddressFiles to have run just before. That call also opens the views, so opening
  // them is not part of the time.
  double ImportOurs() {
    const QString protocol = root_ + QStringLiteral("import.log");
    QFile::remove(protocol);
    QStringList boxes;
    const auto t0 = Clock::now();
    auto outlook = Connected();
    outlook->SkipPrivate = false;
    outlook::TProtocol log;
    QString error;
    if (!log.Start(protocol, outlook::TRunDirection::Import, QStringLiteral("Kunden"),
                   QDateTime::currentDateTime(), &error))
      Fail("no protocol: " + error.toStdString());
    outlook::TImportServices services;
    services.Log = [&](const QString& text) { log.Log(text); };
    services.MessageBox = [&](const QString& text) { boxes << text; };
    // Whatever the run does after the returned true, the text kept in boxes fails the benchmark
    // below.
    services.ErrorBox = [&](const QString& text) {
      boxes << text;
      return true;
    };
    outlook::TImportRun run(*outlook, *dm_, importMapping_, services);
    run.Numbering.AccountField = QStringLiteral("KundenNr.");
    // One line: the folder key, a tab and "*" for the whole folder.
    const outlook::TRunEnd end = run.Run({kImportFolder + QStringLiteral("\t*")});
    log.End();
    const double seconds = Since(t0);
    if (end != outlook::TRunEnd::Done || !boxes.isEmpty())
      Fail("the import did not run through: " + boxes.join('\n').toStdString());
    return seconds;
  }

  // What the import wrote: every customer with its values and its "e" record.
  void CheckImported() {
    TBTRVTable& deb = *dm_->View("DEB");
    TBTRVTable& adrl = *dm_->View("ADRL");
    // Both loops count every record whatever its kind, which is exact only because the files were
    // empty before the import.
    size_t n = 0;
    for (deb.First(); !deb.Eof(); deb.Next()) ++n;
    size_t e = 0;
    for (adrl.First(); !adrl.Eof(); adrl.Next()) ++e;
    if (n != g_addresses || e != g_addresses)
      Fail("the import wrote " + std::to_string(n) + " addresses, " + std::to_string(e) +
           " \"e\" records");
    const Customer& last = customers_.back();
    // The index must be chosen before FindKey, whose values follow its key parts. By default the
    // search is for "D", "14999" and 0.
    deb.SetIndexName("KZ_Konto");
    if (!deb.FindKey({std::string("D"), last.account.toStdString(), int64_t{0}}) ||
        QString::fromStdString(deb.FieldByName("Ort")->AsString()) !=
            last.postcode + u' ' + last.town)
      Fail("the last customer was not imported as it is");
  }

  double ImportPeer() {
    const fs::path db = files_.Path() / "peer.db";
    // The WAL and shared-memory files go with the database, so nothing from the previous run is
    // left beside the new one.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(db.string() + suffix);
    sqlite3* sql = nullptr;
    if (sqlite3_open(db.c_str(), &sql) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(sql,
                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                "CREATE TABLE adr(kz TEXT, konto TEXT, extension INTEGER, bezeichn TEXT, strasse "
                "TEXT, ort TEXT, telefon TEXT, email TEXT, mwst INTEGER, anlage TEXT, PRIMARY "
                "KEY(kz, konto, extension)) WITHOUT ROWID; "
                "CREATE TABLE adrl(konto TEXT, kz TEXT, strasse TEXT, ort TEXT, telefon TEXT, "
                "email TEXT, PRIMARY KEY(konto, kz)) WITHOUT ROWID;");
    const auto t0 = Clock::now();
    // The bind numbers count the question marks, not the columns: in adr, 1 is konto and 2 is
    // bezeichn, as the constants 'D' and 0 take no number.
    sqlite3_stmt* adr =
        bench::Prepare(sql, "INSERT INTO adr VALUES('D', ?, 0, ?, ?, ?, ?, ?, 1, '29.12.26')");
    sqlite3_stmt* adrl = bench::Prepare(sql, "INSERT INTO adrl VALUES(?, 'e', ?, ?, ?, ?)");
    // There is no BEGIN, so each insert commits by itself; one transaction around the loop would
    // make the peer far faster and change what the ratio means.
    for (const Customer& c : customers_) {
      const std::string account = c.account.toStdString(), street = c.street.toStdString(),
                        ort = (c.postcode + u' ' + c.town).toStdString(),
                        phone = c.phone.toStdString(), email = c.email.toStdString();
      bench::BindText(adr, 1, account);
      bench::BindText(adr, 2, c.name.toStdString());
      bench::BindText(adr, 3, street);
      bench::BindText(adr, 4, ort);
      bench::BindText(adr, 5, phone);
      bench::BindText(adr, 6, email);
      bench::StepDone(adr);
      bench::BindText(adrl, 1, account);
      bench::BindText(adrl, 2, street);
      bench::BindText(adrl, 3, ort);
      bench::BindText(adrl, 4, phone);
      bench::BindText(adrl, 5, email);
      bench::StepDone(adrl);
    }
    // SQLite refuses to close a connection with open statements, so they are finalized first.
    // Closing the last connection also checkpoints the WAL, and that is timed.
    sqlite3_finalize(adr);
    sqlite3_finalize(adrl);
    sqlite3_close(sql);
    return Since(t0);
  }

 private:
  // Members are destroyed in reverse order, so dm_ goes before the values_ and messages_ it was
  // built with, and files_ goes last.
  bench::CatalogueFiles files_;
  RecordingMessageService messages_;
  libframe::TLibraryValues values_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  QString root_, schemaDir_, store_, exportDir_, importDir_, peerDir_;
  outlook::TMappingList mapping_, importMapping_;
  std::vector<Customer> customers_;
  std::vector<QByteArray> cards_;
};

// The benchmark functions receive only the state, so they reach the fixture through this pointer
// to main's local object.
Fixture* g_fixture = nullptr;

void BM_Export(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "qfile_ms", [&] {
    bench::Sides run;
    run.ours = f.ExportOurs();
    // Runs between the two timings, so reading the cards back counts for neither side and the peer
    // writes exactly this run's bytes.
    f.Cards();
    run.peer = f.ExportPeer();
    return run;
  });
  std::printf(
      "\nexport of %zu customers over their contacts (overwrite) %.1f ms, the same cards with "
      "QFile %.1f ms (ratio %.2f, target <= 3)\n",
      g_addresses, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

void BM_Import(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [&] {
    f.EmptyAddressFiles();
    bench::Sides run;
    run.ours = f.ImportOurs();
    // Checked before the peer runs, so an incomplete import stops the benchmark instead of giving
    // a flattering ratio.
    f.CheckImported();
    run.peer = f.ImportPeer();
    return run;
  });
  std::printf(
      "\nimport of %zu cards into an empty address file %.1f ms, the same records through "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_addresses, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_addresses = bench::ScaledCount(g_addresses, 10, 50000);
  g_reps = bench::EnvReps(g_reps);
  benchmark::Initialize(&argc, argv);
  // Returns on a mistyped option before the costly fixture is built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Fixture fixture;
  g_fixture = &fixture;
  bench::RegisterTimed("contacts_exchange/export_overwrite_vs_qfile", BM_Export, g_reps);
  bench::RegisterTimed("contacts_exchange/import_vs_sqlite", BM_Import, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
