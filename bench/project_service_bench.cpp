// The project service's copy and deletion of a whole project through the projects' transfer and
// deletion, against plain SQLite doing the same logical work in one transaction.
//
// One project of 10,000 positions (chain file records from the POS_Table schema, linked in order
// from ERSTEPOS), each with one text line and one parts-list line, in a template directory made
// from the schemas.
// - Copy: the transfer's copy mode from the template into a fresh second directory under a new
//   project number (the target's files are created by the run). The peer walks the same chain in a
//   SQLite copy of the records and, in one transaction, inserts each position with the new number,
//   links it to the one before, and copies its text and parts-list rows found by key.
// - Delete: the deletion of that project from the current data set (refilled untimed from the
//   template before each run) against SQLite deleting the project's rows of the same tables by
//   key in one transaction.
// The counters "ratio" are ours / SQLite over the best run of each side. Target: <= 3 each.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_project.h"
#include "bench_sqlite.h"
#include "projects/core/ProjectDeletion.h"
#include "projects/core/ProjectTransfer.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Times copying and deleting one whole project, each beside a SQLite peer, inside a single Fixture
// that owns the temporary directory. Building the Fixture writes the project, snapshots it into a
// template directory and a SQLite template, and empties the data set again. Each copy run then
// reads from those templates and writes to a fresh target, while each delete run first refills its
// data from them, so no run depends on what the one before left behind. Only the work between the
// two clock readings counts; refilling, opening views, checking results and removing files stay
// outside. The main function must set the counts before it builds the Fixture and must release the
// Fixture before the application object goes.
const QString kProject = QStringLiteral("4711");
const QString kCopy = QStringLiteral("4712");
// Read while the Fixture is built and again by PeerCopy, which compares its copied count with it,
// so it must not change once the Fixture exists.
size_t g_positions = 10000;
int g_reps = 3;

// The peer's tables: the project, the chain and the position's companions, each row the engine's
// record as a blob beside its key columns; the chain carries the seven keys of the chain file, so
// both sides keep the same indexes up to date. The deletion's other tables by key.
const char* const kPeerSchema =
    "CREATE TABLE IF NOT EXISTS fkt(key TEXT PRIMARY KEY, erstepos INTEGER, data BLOB);"
    "CREATE TABLE IF NOT EXISTS pos(pos INTEGER PRIMARY KEY, kommnr TEXT, vor INTEGER,"
    " naechst INTEGER, losnr TEXT, titelnr TEXT, kennung TEXT, posnr TEXT, kz TEXT, art TEXT,"
    " gruppe TEXT, pos_konto TEXT, selbst INTEGER, tdatum INTEGER, tgl_konto TEXT, data BLOB);"
    "CREATE INDEX IF NOT EXISTS pos_k0 ON pos(kommnr, kz, losnr, titelnr, posnr, art);"
    "CREATE INDEX IF NOT EXISTS pos_k1 ON pos(kommnr, kz, posnr, losnr, titelnr, art);"
    "CREATE INDEX IF NOT EXISTS pos_k2 ON pos(kommnr, kennung, gruppe);"
    "CREATE INDEX IF NOT EXISTS pos_k3 ON pos(kz, kennung, pos_konto);"
    "CREATE INDEX IF NOT EXISTS pos_k4 ON pos(kommnr, selbst) WHERE selbst <> 0;"
    "CREATE INDEX IF NOT EXISTS pos_k5 ON pos(kommnr, tdatum) WHERE tdatum <> 0;"
    "CREATE INDEX IF NOT EXISTS pos_k6 ON pos(tgl_konto) WHERE tgl_konto <> '';"
    "CREATE TABLE IF NOT EXISTS ptx(kommnr TEXT, losnr TEXT, titel TEXT, kennung TEXT,"
    " posnr TEXT, naechst INTEGER, data BLOB,"
    " PRIMARY KEY(kommnr, losnr, titel, kennung, posnr, naechst));"
    "CREATE TABLE IF NOT EXISTS pma(kommnr TEXT, losnr TEXT, titel TEXT, posnr TEXT,"
    " naechst INTEGER, data BLOB, PRIMARY KEY(kommnr, losnr, titel, posnr, naechst));"
    "CREATE TABLE IF NOT EXISTS other(tab INTEGER, kommnr TEXT, data BLOB);"
    "CREATE INDEX IF NOT EXISTS other_komm ON other(tab, kommnr);";

// Answers yes to both question interfaces, so one object serves the transfer as well as the
// deletion and no timed run waits for a person.
class Silent : public projects::ProjectTransferQuestions,
               public projects::ProjectDeletionQuestions {
 public:
  bool ResetNumbers(const QString&) override { return true; }
  bool ConfirmSelection(const QStringList&) override { return true; }
};

// The schema runs at each opening. IF NOT EXISTS makes that harmless for the peer data file, which
// PeerDelete opens again in every run with its tables already there. The caller owns the handle
// and closes it.
sqlite3* OpenPeer(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  bench::Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  bench::Exec(db, kPeerSchema);
  return db;
}

// Owns everything the runs share: the paths, the controller, the schemas and the template data.
// Copy and Delete work through the engine, PeerCopy and PeerDelete on SQLite files in the same
// temporary directory, and all four return seconds. They can be called in any order, because each
// prepares its own starting state.
class Fixture {
 public:
  Fixture() : dir_("werkora_project_service_bench") {
    // The paths end in a slash because names are appended to them by plain concatenation, as in
    // the "KOPIE%1/" target of Copy.
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    dataPath_ = root_ + QStringLiteral("DATA/BASE/");
    template_ = root_ + QStringLiteral("VORLAGE/");
    QDir().mkpath(template_);
    // Where native settings are files, this sends user settings into the temporary directory, so
    // the bench does not touch those of the person running it. It affects only QSettings objects
    // created afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetMessageService(std::make_unique<RecordingMessageService>());
    controll_.Firm().DDF.DataPath = dataPath_;
    controll_.Firm().DDF.NewDataFormat = true;
    controll_.Firm().FirmNo = QStringLiteral("1");
    controll_.Firm().Settings.FibuMandant = 0;
    TControllEnvironment environment;
    environment.RootDir = root_;
    controll_.SetEnvironment(environment);
    // The dictionary and schemas must be in place before Write: it opens tables through the
    // controller, and its final deletion looks up table schemas in schemas_.
    controll_test::WriteTestDictionary(dataPath_);
    schemas_ = controll_test::TestSchemas();
    Write();
  }

  // The transfer's copy from the template into a fresh directory, in seconds.
  double Copy(int run) {
    const QString target = root_ + QStringLiteral("KOPIE%1/").arg(run);
    QDir().mkpath(target);
    projects::ProjectTransfer transfer(controll_);
    int errors = 0;
    // Errors are counted as well as the result being checked, because a transfer could list the
    // project as transferred and still have reported a problem on the way.
    transfer.sink.Error = [&errors](const QString&) { ++errors; };
    projects::ProjectTransferOptions options;
    options.newNumber = true;
    options.newNumberText = kCopy;
    Silent questions;
    const auto t0 = Clock::now();
    const projects::ProjectTransferResult result = transfer.Run(
        projects::TransferMode::Copy, template_, target, {kProject}, options, questions);
    const double seconds = Since(t0);
    if (result.transferred.size() != 1 || errors != 0) Fail("the copy did not go through");
    QDir(target).removeRecursively();
    return seconds;
  }

  // The deletion of the project from the current data set, refilled first; in seconds.
  double Delete() {
    Refill();
    auto deletion = NewDeletion();
    Silent questions;
    const auto t0 = Clock::now();
    const projects::ProjectDeletionResult result = deletion->Run({kProject}, questions);
    const double seconds = Since(t0);
    if (result.deleted != 1) Fail("the deletion did not go through");
    return seconds;
  }

  // The peer's copy into a fresh database, in seconds.
  double PeerCopy(int run) {
    const std::string file = (dir_.path() / ("peer_copy" + std::to_string(run) + ".db")).string();
    sqlite3* db = OpenPeer(file);
    bench::Exec(db, ("ATTACH '" + PeerTemplate() + "' AS src;").c_str());
    // All statements are prepared before the clock starts, so the peer's time holds their
    // execution but not their parsing.
    sqlite3_stmt* project = bench::Prepare(db, "SELECT erstepos, data FROM src.fkt WHERE key = ?1");
    sqlite3_stmt* read = bench::Prepare(
        db,
        "SELECT naechst, losnr, titelnr, kennung, posnr, data, kz, art, gruppe, pos_konto, tdatum,"
        " tgl_konto FROM src.pos WHERE pos = ?1");
    // The pos column is left out, so SQLite assigns it. The row starts with selbst 0 and therefore
    // stays out of the partial index pos_k4 until the link update sets selbst, which means each
    // copied row costs an insert and an update.
    sqlite3_stmt* insert =
        bench::Prepare(db,
                       "INSERT INTO pos(kommnr, vor, naechst, losnr, titelnr, kennung, posnr, data,"
                       " kz, art, gruppe, pos_konto, selbst, tdatum, tgl_konto)"
                       " VALUES(?1, ?2, 0, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, 0, ?12, ?13)");
    // A record's own position and its successor are stored once the successor is there.
    sqlite3_stmt* link =
        bench::Prepare(db, "UPDATE pos SET naechst = ?2, selbst = pos WHERE pos = ?1");
    sqlite3_stmt* texts = bench::Prepare(
        db,
        "INSERT INTO ptx SELECT ?1, losnr, titel, kennung, posnr, naechst, data FROM src.ptx"
        " WHERE kommnr = ?2 AND losnr = ?3 AND titel = ?4 AND kennung = ?5 AND posnr = ?6");
    sqlite3_stmt* parts =
        bench::Prepare(db,
                       "INSERT INTO pma SELECT ?1, losnr, titel, posnr, naechst, data FROM src.pma"
                       " WHERE kommnr = ?2 AND losnr = ?3 AND titel = ?4 AND posnr = ?5");
    sqlite3_stmt* head = bench::Prepare(db, "INSERT INTO fkt VALUES(?1, ?2, ?3)");
    const std::string from = Key(kProject), to = Key(kCopy);
    // SQLITE_STATIC means SQLite keeps only the pointer. The bound string must stay alive and
    // unchanged until the statement has been stepped, so never pass a temporary here.
    const auto text = [](sqlite3_stmt* s, int n, const std::string& value) {
      sqlite3_bind_text(s, n, value.data(), int(value.size()), SQLITE_STATIC);
    };
    const auto column = [](sqlite3_stmt* s, int n) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, n)),
                         size_t(sqlite3_column_bytes(s, n)));
    };
    // A reset makes the statement ready to run again but keeps its bindings. An INSERT ... SELECT
    // that finds no rows also ends with SQLITE_DONE, so this check does not prove that a text or
    // parts line was copied.
    const auto step = [](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite step failed");
      sqlite3_reset(s);
    };

    const auto t0 = Clock::now();
    bench::Exec(db, "BEGIN;");
    text(project, 1, from);
    if (sqlite3_step(project) != SQLITE_ROW) Fail("the peer has no project");
    int64_t at = sqlite3_column_int64(project, 0);
    // Copied out before the reset, because the blob pointer is valid only while the statement
    // stands on its row; the project row itself is written after the walk.
    const std::string projectData(static_cast<const char*>(sqlite3_column_blob(project, 1)),
                                  size_t(sqlite3_column_bytes(project, 1)));
    sqlite3_reset(project);
    int64_t previous = 0, first = 0;
    size_t copied = 0;
    // A position of 0 ends the chain, so a project whose erstepos is 0 skips the loop and is
    // written with first still 0.
    while (at != 0) {
      sqlite3_bind_int64(read, 1, at);
      if (sqlite3_step(read) != SQLITE_ROW) Fail("the peer's chain breaks");
      const int64_t next = sqlite3_column_int64(read, 0);
      const std::string losnr = column(read, 1), titel = column(read, 2), kennung = column(read, 3),
                        posnr = column(read, 4);
      text(insert, 1, to);
      sqlite3_bind_int64(insert, 2, previous);
      text(insert, 3, losnr);
      text(insert, 4, titel);
      text(insert, 5, kennung);
      text(insert, 6, posnr);
      // The blob belongs to the current row of the read statement, so SQLite is told to take its
      // own copy.
      sqlite3_bind_blob(insert, 7, sqlite3_column_blob(read, 5), sqlite3_column_bytes(read, 5),
                        SQLITE_TRANSIENT);
      // Bound without copies: the texts must live until the step.
      const std::string keys[] = {column(read, 6), column(read, 7), column(read, 8),
                                  column(read, 9), column(read, 11)};
      // The first four texts go to parameters 8 to 11: kz, art, gruppe and pos_konto. Parameter 12
      // is the integer tdatum, which is why tgl_konto, the fifth text, is bound separately to 13.
      for (int n = 0; n < 4; ++n) text(insert, n + 8, keys[n]);
      sqlite3_bind_int64(insert, 12, sqlite3_column_int64(read, 10));
      text(insert, 13, keys[4]);
      step(insert);
      // Reset only here, since the bindings above still read columns of this row.
      sqlite3_reset(read);
      // Must be read before the companion rows are copied: ptx and pma are ordinary rowid tables,
      // so their inserts would replace the last rowid and the chain would link to the wrong
      // number.
      const int64_t self = sqlite3_last_insert_rowid(db);
      if (previous != 0) {
        sqlite3_bind_int64(link, 1, previous);
        sqlite3_bind_int64(link, 2, self);
        step(link);
      } else {
        first = self;
      }
      // Both statements start with the same four parameters and then differ: the key of ptx
      // includes kennung, that of pma does not, so posnr is parameter 6 in one and 5 in the other.
      for (sqlite3_stmt* s : {texts, parts}) {
        text(s, 1, to);
        text(s, 2, from);
        text(s, 3, losnr);
        text(s, 4, titel);
        if (s == texts) {
          text(s, 5, kennung);
          text(s, 6, posnr);
        } else {
          text(s, 5, posnr);
        }
        step(s);
      }
      previous = self;
      at = next;
      ++copied;
    }
    // The last row has no successor to trigger its update. Without this step its selbst would stay
    // 0 and the row would be missing from pos_k4.
    if (previous != 0) {
      sqlite3_bind_int64(link, 1, previous);
      sqlite3_bind_int64(link, 2, 0);
      step(link);
    }
    // The project row comes last because its erstepos is the position given to the first copied
    // row, known only after the walk has begun.
    text(head, 1, to);
    sqlite3_bind_int64(head, 2, first);
    sqlite3_bind_blob(head, 3, projectData.data(), int(projectData.size()), SQLITE_STATIC);
    step(head);
    bench::Exec(db, "COMMIT;");
    const double seconds = Since(t0);
    if (copied != g_positions) Fail("the peer copied " + std::to_string(copied) + " positions");
    // Statements are finalized before the close, since sqlite3_close refuses a connection that
    // still has open ones.
    for (sqlite3_stmt* s : {project, read, insert, link, texts, parts, head}) sqlite3_finalize(s);
    sqlite3_close(db);
    std::remove(file.c_str());
    return seconds;
  }

  // The peer's deletion by key, its tables refilled first; in seconds.
  double PeerDelete() {
    // One data file serves all runs, so its tables are emptied and filled again from the template.
    // SELECT * copies by column order, which works because both files are made from kPeerSchema.
    // DETACH stands after COMMIT because SQLite cannot detach inside a transaction.
    sqlite3* db = OpenPeer(PeerData());
    bench::Exec(db, ("ATTACH '" + PeerTemplate() + "' AS src;").c_str());
    bench::Exec(db,
                "BEGIN; DELETE FROM fkt; DELETE FROM pos; DELETE FROM ptx; DELETE FROM pma;"
                "INSERT INTO fkt SELECT * FROM src.fkt; INSERT INTO pos SELECT * FROM src.pos;"
                "INSERT INTO ptx SELECT * FROM src.ptx; INSERT INTO pma SELECT * FROM src.pma;"
                "COMMIT; DETACH src;");
    // Each statement takes the project key as its only parameter, so a single loop can bind and
    // run them all.
    sqlite3_stmt* deletes[] = {
        bench::Prepare(db, "DELETE FROM pos WHERE kommnr = ?1"),
        bench::Prepare(db, "DELETE FROM ptx WHERE kommnr = ?1"),
        bench::Prepare(db, "DELETE FROM pma WHERE kommnr = ?1"),
        // The measurement, price-enquiry, GAEB, payment-terms, address and payment tables.
        bench::Prepare(db, "DELETE FROM other WHERE tab BETWEEN 1 AND 9 AND kommnr = ?1"),
        bench::Prepare(db, "DELETE FROM fkt WHERE key = ?1"),
    };
    const std::string key = Key(kProject);
    const auto t0 = Clock::now();
    bench::Exec(db, "BEGIN;");
    for (sqlite3_stmt* s : deletes) {
      sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite delete failed");
      sqlite3_reset(s);
    }
    bench::Exec(db, "COMMIT;");
    const double seconds = Since(t0);
    // A DELETE that matches nothing also reports SQLITE_DONE, so a wrong key would look like a
    // very fast run. Counting the whole table is enough, because it holds just the one project.
    sqlite3_stmt* left = bench::Prepare(db, "SELECT count(*) FROM pos");
    if (sqlite3_step(left) != SQLITE_ROW || sqlite3_column_int64(left, 0) != 0)
      Fail("the peer left positions");
    sqlite3_finalize(left);
    for (sqlite3_stmt* s : deletes) sqlite3_finalize(s);
    sqlite3_close(db);
    return seconds;
  }

 private:
  // Used for every project number that reaches the tables, in the engine's records as well as in
  // the peer's queries. Both sides must build keys the same way or the lookups find nothing.
  static std::string Key(const QString& number) {
    return TControllKeys::LeftJustify(number, 10).toStdString();
  }
  std::string PeerTemplate() const { return (dir_.path() / "peer_template.db").string(); }
  std::string PeerData() const { return (dir_.path() / "peer_data.db").string(); }

  std::unique_ptr<TVAccess> View(TableId table, const char* ddf) {
    auto view = std::make_unique<TVAccess>(std::string("BENCH_") + ddf);
    view->SetTableName(ddf);
    if (!controll_.OpenTable(table, *view)) Fail(std::string("cannot open ") + ddf);
    return view;
  }

  // The project in the current data set, copied to the template and to the peer's template, then
  // deleted from the data set again (which also warms both runs up).
  void Write() {
    bench::WriteProject(controll_, kProject, g_positions, [](TVAccess& pos, size_t i) {
      pos.SetFieldValue("POSBEZ1", std::string("Kabel verlegen"));
      // Quantities run from 1 to 17 and repeat: position index 0 gets 1, index 16 gets 17 and
      // index 17 gets 1 again.
      pos.SetFieldValue("MENGE01", double(i % 17 + 1));
      pos.SetFieldValue("PREIS1", 4.25);
    });
    const std::string key = Key(kProject);
    auto pos = View(kTablePosition, "POS_Table");
    auto ptx = View(kTablePositionText, "PTX_Table");
    auto pma = View(kTablePositionParts, "PMA_Table");
    auto fkt = View(kTableProject, "FKT_Table");
    sqlite3* db = OpenPeer(PeerTemplate());
    sqlite3_stmt* insertPos =
        bench::Prepare(db,
                       "INSERT INTO pos(pos, kommnr, vor, naechst, losnr, titelnr, kennung,"
                       " posnr, data, kz, art, gruppe, pos_konto, selbst, tdatum, tgl_konto)"
                       " VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16)");
    sqlite3_stmt* insertPtx = bench::Prepare(db, "INSERT INTO ptx VALUES(?1,?2,?3,?4,?5,?6,?7)");
    sqlite3_stmt* insertPma = bench::Prepare(db, "INSERT INTO pma VALUES(?1,?2,?3,?4,?5,?6)");
    sqlite3_stmt* insertFkt = bench::Prepare(db, "INSERT INTO fkt VALUES(?1,?2,?3)");
    const auto text = [](sqlite3_stmt* s, int n, const TVAccess& v, const char* field) {
      // The field text is a temporary that is gone after this line, so SQLite must copy it, unlike
      // the static binding in PeerCopy.
      sqlite3_bind_text(s, n, v.FieldText(field).c_str(), -1, SQLITE_TRANSIENT);
    };
    const auto blob = [](sqlite3_stmt* s, int n, const TVAccess& v) {
      sqlite3_bind_blob(s, n, v.RecordBuffer(), int(v.RecordLength()), SQLITE_TRANSIENT);
    };
    const auto step = [](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(s);
    };
    bench::Exec(db, "BEGIN;");
    {
      TVAccessTransaction transaction;
      if (transaction.Begin() != 0) Fail("cannot begin a transaction");
      // Clear comes before the key is set, as it would otherwise wipe the value GetEqual searches
      // for.
      fkt->Clear();
      fkt->SetIndexNumber(0);
      fkt->SetFieldValue("KEY", key);
      if (fkt->GetEqual() != 0) Fail("the project is not there");
      // std::stoll throws on empty text, so the position fields read this way must hold a number;
      // 0 marks the end of the chain.
      int64_t at = std::stoll(fkt->FieldText("ERSTEPOS"));
      text(insertFkt, 1, *fkt, "KEY");
      sqlite3_bind_int64(insertFkt, 2, at);
      blob(insertFkt, 3, *fkt);
      step(insertFkt);
      while (at != 0) {
        pos->SetPosition(uint32_t(at));
        if (pos->GetDirect() != 0) Fail("cannot read a position");
        const int64_t next = std::stoll(pos->FieldText("NAECHST"));
        // The engine's record position becomes the row's primary key. That keeps the VOR and
        // NAECHST numbers valid as links inside SQLite, and PeerCopy follows them without any
        // translation.
        sqlite3_bind_int64(insertPos, 1, at);
        text(insertPos, 2, *pos, "KOMMNR");
        sqlite3_bind_int64(insertPos, 3, std::stoll(pos->FieldText("VOR")));
        sqlite3_bind_int64(insertPos, 4, next);
        text(insertPos, 5, *pos, "LOSNR");
        text(insertPos, 6, *pos, "TITELNR");
        text(insertPos, 7, *pos, "KENNUNG");
        text(insertPos, 8, *pos, "POSNR");
        blob(insertPos, 9, *pos);
        text(insertPos, 10, *pos, "KZ");
        text(insertPos, 11, *pos, "ART");
        text(insertPos, 12, *pos, "GRUPPE");
        text(insertPos, 13, *pos, "POS_KONTO");
        sqlite3_bind_int64(insertPos, 14, at);
        sqlite3_bind_int64(insertPos, 15, std::stoll(pos->FieldText("TDATUM")));
        text(insertPos, 16, *pos, "TGL_KONTO");
        step(insertPos);

        // The companion takes its key fields from the position just read. PeerCopy finds text and
        // parts rows by exactly these values, so a differing field would leave them behind in the
        // copy.
        ptx->Clear();
        ptx->SetFieldValue("KommNr", key);
        ptx->SetFieldValue("Losnr", pos->FieldText("LOSNR"));
        ptx->SetFieldValue("Titel", pos->FieldText("TITELNR"));
        ptx->SetFieldValue("kennung", pos->FieldText("KENNUNG"));
        ptx->SetFieldValue("PosNR", pos->FieldText("POSNR"));
        ptx->SetFieldValue("Naechst", int64_t(1));
        ptx->SetFieldValue("Line1",
                           "Leitung NYM-J 3x1,5 in Rohr verlegen, Pos. " + pos->FieldText("POSNR"));
        if (ptx->Insert() != 0) Fail("insert of a text line failed");
        // The peer's columns are read back from the engine's record and not from the values set
        // above, so they match what the blob beside them holds.
        text(insertPtx, 1, *ptx, "KommNr");
        text(insertPtx, 2, *ptx, "Losnr");
        text(insertPtx, 3, *ptx, "Titel");
        text(insertPtx, 4, *ptx, "kennung");
        text(insertPtx, 5, *ptx, "PosNR");
        sqlite3_bind_int64(insertPtx, 6, 1);
        blob(insertPtx, 7, *ptx);
        step(insertPtx);

        pma->Clear();
        pma->SetFieldValue("KommNr", key);
        pma->SetFieldValue("Losnr", pos->FieldText("LOSNR"));
        pma->SetFieldValue("Titel", pos->FieldText("TITELNR"));
        pma->SetFieldValue("PosNR", pos->FieldText("POSNR"));
        pma->SetFieldValue("Naechst", int64_t(1));
        if (pma->Insert() != 0) Fail("insert of a parts-list line failed");
        text(insertPma, 1, *pma, "KommNr");
        text(insertPma, 2, *pma, "Losnr");
        text(insertPma, 3, *pma, "Titel");
        text(insertPma, 4, *pma, "PosNR");
        sqlite3_bind_int64(insertPma, 5, 1);
        blob(insertPma, 6, *pma);
        step(insertPma);
        at = next;
      }
      if (transaction.Commit() != 0) Fail("cannot commit the companions");
    }
    bench::Exec(db, "COMMIT;");
    for (sqlite3_stmt* s : {insertPos, insertPtx, insertPma, insertFkt}) sqlite3_finalize(s);
    sqlite3_close(db);
    // The views are closed before the transfer and the deletion work on the same tables.
    for (TVAccess* v : {pos.get(), ptx.get(), pma.get(), fkt.get()}) v->Close();

    projects::ProjectTransfer transfer(controll_);
    Silent questions;
    const projects::ProjectTransferResult copied =
        transfer.Run(projects::TransferMode::Copy, dataPath_, template_, {kProject}, {}, questions);
    if (copied.transferred.size() != 1) Fail("cannot copy the project to the template");
    auto deletion = NewDeletion();
    if (deletion->Run({kProject}, questions).deleted != 1) Fail("cannot empty the data set");
  }

  // Puts the template's project back into the current data set.
  void Refill() {
    projects::ProjectTransfer transfer(controll_);
    Silent questions;
    const projects::ProjectTransferResult copied =
        transfer.Run(projects::TransferMode::Copy, template_, dataPath_, {kProject}, {}, questions);
    if (copied.transferred.size() != 1) Fail("cannot refill the data set");
  }

  // The callback looks up each table's schema by name in schemas_ and captures this Fixture, so
  // the returned object must not outlive it; both callers hold it in a local variable.
  std::unique_ptr<projects::ProjectDeletion> NewDeletion() {
    auto deletion = std::make_unique<projects::ProjectDeletion>(
        controll_, dm_, [this](const std::string& table, TBTRVTable& view) {
          const TableSchema* schema = FindTableSchema(schemas_, table);
          if (!schema) Fail("no schema for " + table);
          DefineTable(*schema, view);
        });
    if (!deletion->Open()) Fail("the deletion's views do not open");
    return deletion;
  }

  // Order matters here: members are built from top to bottom and destroyed in reverse. The
  // controller refers to currentMessages_ and dm_ to the controller, and the directory, being
  // first, is removed only after all of them are gone.
  bench::TempDir dir_;
  QString root_, dataPath_, template_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  TDM_Btrieve dm_{controll_};
  std::vector<TableSchema> schemas_;
};

std::unique_ptr<Fixture> g_fixture;

// The peer and the transfer take turns within each iteration, so a slow phase of the machine tends
// to hit both. Only the transfer's seconds are reported as iteration time; the peer shows up in
// the counters. With best runs of 30 ms and 12 ms the ratio is 2.5, which meets the target.
void BM_Copy(benchmark::State& state) {
  double ours = 0, peer = 0;
  int run = 0;
  for (auto _ : state) {
    const double p = g_fixture->PeerCopy(++run);
    const double o = g_fixture->Copy(run);
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
  }
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["peer_ms"] = peer * 1e3;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\ncopy of %zu positions with texts and parts lists, best of %d runs: transfer %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_positions, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

// Both sides refill themselves before their own clock starts, so no run number is needed to keep
// the runs apart.
void BM_Delete(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const double p = g_fixture->PeerDelete();
    const double o = g_fixture->Delete();
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
  }
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["peer_ms"] = peer * 1e3;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\ndeletion of %zu positions with texts and parts lists, best of %d runs: deletion %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_positions, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Set before the Fixture is built and the benchmarks are registered, because both read these
  // values at that moment.
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 60000);
  benchmark::Initialize(&argc, argv);
  // Initialize takes out the flags it knows, and anything left over ends the program here, before
  // time is spent on writing the project.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  benchmark::RegisterBenchmark("project_service/copy_vs_sqlite", BM_Copy)
      ->UseManualTime()
      ->Iterations(g_reps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("project_service/delete_vs_sqlite", BM_Delete)
      ->UseManualTime()
      ->Iterations(g_reps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Released by hand while the application object and the message service still exist; left to
  // static destruction, the Fixture would go only after main had returned.
  g_fixture.reset();
  SetMessageService(nullptr);
  return 0;
}
