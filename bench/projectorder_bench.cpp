// Taking 2,000 project positions with long texts into a project order, as the order window does
// when the user drops a whole project on its grid, against plain SQLite writing the same BPO and
// BXN records.
//
// Ours: TakeOverFromTree on catalogue files, one transaction: per position the chain record read
// by its key (KOMMNR, SELBST), the article's supplier order number looked up, the BPO record
// inserted with the next Counter, the project's RTF text read from its chunks, set in Arial 10 and
// written as the position's BXN record. The peer: one SQLite transaction doing per position the
// same reads (the chain record by project and position, the article, the text's chunks in order)
// and the same two inserts (the position's fields, the text record with its RTF). The text is the
// same record's text on both sides: the peer, too, sets the chunks' RTF in Arial 10 (the same
// functions: straight for formatted paragraphs, else through a document), so that the comparison
// is of the storage. Both sides must end with the same number of positions and texts. The
// counter "ratio" is ours / SQLite over the best run of each side. Target: <= 3.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTextDocument>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "RtfReader.h"
#include "TableIds.h"
#include "TextStore.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/ProjectOrderPositions.h"
#include "purchase/core/ProjectOrderTexts.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Scaled in main before the fixture is built, because the fixture reads it while filling both
// databases and every run is later checked against it.
size_t g_positions = 2000;
int g_reps = 3;
// Stored and looked up padded to ten characters on the SQLite side, so code that compares it with
// a stored KOMMNR there has to pad it first.
const QString kProject = QStringLiteral("P-4711");

// Six lines that carry the position's index and a line number from 0 to 5, so no two positions
// share a text. Each line ends in a newline, which leaves an empty last paragraph once the text is
// set in a document.
QString LongText(size_t i) {
  QString text;
  for (int line = 0; line < 6; ++line)
    text += QStringLiteral("Position %1: Mauerwerk aus Kalksandstein, Zeile %2 des Langtextes.\n")
                .arg(i)
                .arg(line);
  return text;
}

// Owns the data of both sides for the whole benchmark. The constructor fills them once, and each
// call of Ours or Peer then adds one more order to the same tables, so both sides grow alike from
// run to run.
class Fixture {
 public:
  // Two pairs are easy to mix up: positions_ and texts_ are the order's records that a run writes,
  // while chain_ and pxn_ hold the project's records, which are written here.
  Fixture() : files_("werkora_projectorder_bench") {
    positions_ = files_.Opened(kTableOrderPosition);
    texts_ = files_.Opened(kTableBxn);
    chain_ = files_.Opened(kTablePosition);
    lots_ = files_.Opened(kTableLot);
    titles_ = files_.Opened(kTableTitle);
    mat_ = files_.Opened(kTableMaterial);
    ptx_ = files_.Opened(kTablePositionText);
    pxn_ = files_.Opened(kTablePositionTextRich);
    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
          "CREATE TABLE ltp(kommnr TEXT, selbst INT, kz TEXT, kennung TEXT, losnr TEXT, "
          "titelnr TEXT, posnr TEXT, posbez1 TEXT, menge REAL, epreis REAL, pos_konto TEXT, "
          "PRIMARY KEY(kommnr, selbst))",
          "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, bestell_nr TEXT)",
          "CREATE TABLE pxn(kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, kennung TEXT, "
          "naechst INT, data BLOB, PRIMARY KEY(kommnr, losnr, titelnr, posnr, kennung, naechst))",
          "CREATE TABLE bpo(se TEXT, bestellnr TEXT, counter INT, kz TEXT, kennung TEXT, "
          "kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, posselbst INT, posart TEXT, "
          "bez TEXT, artikelnr TEXT, artbestellnr TEXT, amenge REAL, bmenge REAL, rmenge REAL, "
          "epreis REAL, gpreis REAL, mwstschl INT)",
          "CREATE INDEX bpo_key0 ON bpo(se, bestellnr, counter)",
          "CREATE INDEX bpo_key1 ON bpo(se, kommnr, counter)",
          "CREATE TABLE bxn(counter INT, kz TEXT, kommnr TEXT, banummer TEXT, losnr TEXT, "
          "titelnr TEXT, posnr TEXT, posart TEXT, naechst INT, data BLOB)",
          "CREATE INDEX bxn_key0 ON bxn(kommnr, banummer, losnr, titelnr, posnr, posart)",
          "CREATE INDEX bxn_key1 ON bxn(banummer, counter)"})
      bench::Exec(db_, sql);
    Project();
  }
  ~Fixture() { sqlite3_close(db_); }

  // Times the take-over alone: the context is filled before the clock starts, and the result is
  // judged after it stops. The order number must be new for each call, since the caller compares
  // the texts found under it with this run's count.
  double Ours(const QString& order, int& added) {
    purchase::TTakeOverContext context;
    context.order = order;
    context.project = kProject;
    context.customer = QStringLiteral("D1");
    RecordingMessageService messages;
    const auto t0 = Clock::now();
    // The tables are matched by their place in the braces and all have the same type, so two
    // swapped entries would still compile.
    const purchase::TTakeOverResult r = purchase::TakeOverFromTree(
        {*positions_, *texts_, *chain_, *lots_, *titles_, *mat_, *ptx_, *pxn_}, context, selbst_,
        messages);
    const double seconds = Since(t0);
    if (r.textFailed || r.commitStatus != 0) Fail("the take-over failed");
    added = r.added;
    return seconds;
  }

  // Does the same work as Ours by hand. Statements are prepared before the clock starts and
  // finalized after it stops, so the time covers binding, stepping, the RTF conversion and the
  // transaction itself.
  double Peer(const QString& order, int& added) {
    const QByteArray no = order.toUtf8();
    // SQLite compares text byte by byte, trailing spaces included, so the key needs the same
    // padding that Project stored or no chain record would be found.
    const QByteArray project = TControllKeys::LeftJustify(kProject, 10).toUtf8();
    sqlite3_stmt* readLtp = bench::Prepare(
        db_,
        "SELECT kz, kennung, losnr, titelnr, posnr, posbez1, menge, epreis, pos_konto FROM ltp "
        "WHERE kommnr = ? AND selbst = ?");
    sqlite3_stmt* readMat = bench::Prepare(db_, "SELECT bestell_nr FROM mat WHERE m_konto = ?");
    sqlite3_stmt* readText = bench::Prepare(
        db_,
        "SELECT data FROM pxn WHERE kommnr = ? AND losnr = ? AND titelnr = ? AND posnr = ? AND "
        "kennung = ? ORDER BY naechst");
    // Over an order without positions, max() still returns one row, holding NULL. That reads as 0,
    // so the first counter of a new order is 1.
    sqlite3_stmt* highest =
        bench::Prepare(db_, "SELECT max(counter) FROM bpo WHERE se = 'E' AND bestellnr = ?");
    sqlite3_stmt* addBpo = bench::Prepare(
        db_,
        "INSERT INTO bpo VALUES('E', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'p', ?, ?, ?, ?, ?, ?, ?, ?, 1)");
    sqlite3_stmt* findText =
        bench::Prepare(db_, "SELECT rowid FROM bxn WHERE banummer = ? AND counter = ?");
    sqlite3_stmt* addText =
        bench::Prepare(db_, "INSERT INTO bxn VALUES(?, ?, ?, ?, ?, ?, ?, 'p', 0, ?)");
    // Copies the value while binding, because a column pointer lasts only until its statement is
    // stepped or reset. The length -1 means the text runs to its terminating zero.
    const auto text = [](sqlite3_stmt* s, int i, const unsigned char* v) {
      sqlite3_bind_text(s, i, reinterpret_cast<const char*>(v), -1, SQLITE_TRANSIENT);
    };
    const auto t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    sqlite3_bind_text(highest, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
    sqlite3_step(highest);
    int next = sqlite3_column_int(highest, 0) + 1;
    sqlite3_reset(highest);
    added = 0;
    for (const uint32_t s : selbst_) {
      sqlite3_bind_text(readLtp, 1, project.constData(), int(project.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(readLtp, 2, s);
      // This row stays current until the reset at the end of the loop body, and the statements in
      // between take their key parts and texts straight from its columns.
      if (sqlite3_step(readLtp) != SQLITE_ROW) Fail("SQLite: no chain record");
      const double menge = sqlite3_column_double(readLtp, 6);
      const double epreis = sqlite3_column_double(readLtp, 7);
      sqlite3_bind_text(readMat, 1, reinterpret_cast<const char*>(sqlite3_column_text(readLtp, 8)),
                        -1, SQLITE_TRANSIENT);
      // Stays empty if the article is not found, and the position is then written with an empty
      // supplier number. The text is copied into the array before readMat is reset, which would
      // invalidate the column pointer.
      QByteArray orderNo;
      if (sqlite3_step(readMat) == SQLITE_ROW)
        orderNo = reinterpret_cast<const char*>(sqlite3_column_text(readMat, 0));
      sqlite3_reset(readMat);
      sqlite3_bind_text(addBpo, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(addBpo, 2, next);
      // Columns 0 and 1 go to parameters 3 and 4. Parameter 5 is the project, so the lot, title
      // and position in columns 2 to 4 land on 6 to 8. The literals 'E', 'p' and 1 in the
      // statement take no parameter number.
      for (int c = 0; c < 2; ++c) text(addBpo, 3 + c, sqlite3_column_text(readLtp, c));
      sqlite3_bind_text(addBpo, 5, project.constData(), int(project.size()), SQLITE_TRANSIENT);
      for (int c = 2; c < 5; ++c) text(addBpo, 4 + c, sqlite3_column_text(readLtp, c));
      sqlite3_bind_int64(addBpo, 9, s);
      text(addBpo, 10, sqlite3_column_text(readLtp, 5));
      text(addBpo, 11, sqlite3_column_text(readLtp, 8));
      sqlite3_bind_text(addBpo, 12, orderNo.constData(), int(orderNo.size()), SQLITE_TRANSIENT);
      // One quantity fills the three quantity columns. With the fixture's 2.5 at a price of 10.0,
      // the total bound below is 25.0.
      for (int c = 13; c <= 15; ++c) sqlite3_bind_double(addBpo, c, menge);
      sqlite3_bind_double(addBpo, 16, epreis);
      sqlite3_bind_double(addBpo, 17, menge * epreis);
      bench::StepDone(addBpo);
      sqlite3_reset(addBpo);
      QByteArray rtf;
      sqlite3_bind_text(readText, 1, project.constData(), int(project.size()), SQLITE_TRANSIENT);
      // Here the column and parameter numbers happen to coincide for lot, title and position;
      // KENNUNG, column 1, closes the key as parameter 5.
      for (int c = 2; c < 5; ++c) text(readText, c, sqlite3_column_text(readLtp, c));
      text(readText, 5, sqlite3_column_text(readLtp, 1));
      // The chunks are cut at fixed byte offsets, so only the joined bytes form readable RTF, and
      // the conversion has to wait for the last one.
      while (sqlite3_step(readText) == SQLITE_ROW)
        rtf.append(static_cast<const char*>(sqlite3_column_blob(readText, 0)),
                   sqlite3_column_bytes(readText, 0));
      sqlite3_reset(readText);
      // Project stores a text for each position, so an empty result means that the key did not
      // match.
      if (rtf.isEmpty()) Fail("SQLite: no project text");
      // The take-over's own conversion: formatted paragraphs straight, anything else through a
      // document.
      if (std::optional<QByteArray> direct = rtf::RtfInFace(rtf, QStringLiteral("Arial"), 10)) {
        rtf = *direct;
      } else {
        QTextDocument doc;
        rtf::ReadRtf(doc, rtf);
        rtf = purchase::OrderTextRtf(doc);
      }
      // Costs the peer one index probe per text. The result is not used: the counter is new in
      // this order, so there is no row to find.
      sqlite3_bind_text(findText, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(findText, 2, next);
      sqlite3_step(findText);
      sqlite3_reset(findText);
      sqlite3_bind_int(addText, 1, next);
      text(addText, 2, sqlite3_column_text(readLtp, 0));
      sqlite3_bind_text(addText, 3, project.constData(), int(project.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(addText, 4, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      for (int c = 2; c < 5; ++c) text(addText, 3 + c, sqlite3_column_text(readLtp, c));
      // The whole RTF goes into one record with naechst 0, unlike the project's text, which is
      // spread over numbered chunks.
      sqlite3_bind_blob(addText, 8, rtf.constData(), int(rtf.size()), SQLITE_TRANSIENT);
      bench::StepDone(addText);
      sqlite3_reset(addText);
      // Must come after the last use of the row's columns; an earlier reset would leave the binds
      // above reading invalid pointers.
      sqlite3_reset(readLtp);
      ++next;
      ++added;
    }
    // Inside the timed span, so the cost of committing counts for the peer as it does for the
    // take-over.
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* st : {readLtp, readMat, readText, highest, addBpo, findText, addText})
      sqlite3_finalize(st);
    return seconds;
  }

  // The texts the order holds on our side.
  int OurTexts(const QString& order) {
    // Seeks to the first key not below the order number and walks on until the status is non-zero
    // or another order begins. The comparison is for equality because PB1 is a prefix of PB10,
    // whose texts must not count. It moves the same texts_ view that the take-over uses, so it
    // runs outside the timing.
    int count = 0;
    texts_->Clear();
    texts_->SetIndexNumber(1);
    texts_->SetFieldValue("BANummer", order.toStdString());
    for (int16_t s = texts_->GetGreaterOrEqual();
         s == 0 && purchase::FieldString(*texts_, "BANummer") == order; s = texts_->GetNext())
      ++count;
    return count;
  }

 private:
  // The project's chain of positions with their texts and articles, both sides (untimed).
  void Project() {
    const std::string project = TControllKeys::LeftJustify(kProject, 10).toStdString();
    const TextStore store;
    // One transaction per side spans the whole fill, so thousands of inserts are committed
    // together.
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* ltp =
        bench::Prepare(db_, "INSERT INTO ltp VALUES(?, ?, 'P', 'M', ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* pxn = bench::Prepare(db_, "INSERT INTO pxn VALUES(?, ?, ?, ?, 'M', ?, ?)");
    for (size_t i = 0; i < g_positions; ++i) {
      const std::string lot = TControllKeys::LeftJustify(QStringLiteral("1"), 2).toStdString();
      // A title holds 100 positions, numbered in tens: i = 0 gives title 1, position 10; i = 99
      // gives title 1, position 1000; i = 250 gives title 3, position 510. The pair is therefore
      // unique, as the primary key of pxn requires.
      const QString titleNo = QString::number(1 + i / 100);
      const QString posNo = QString::number(10 * (1 + i % 100));
      const std::string title = TControllKeys::JustifyKey(titleNo, 10).toStdString();
      const std::string pos = TControllKeys::JustifyKey(posNo, 10).toStdString();
      // Positions share 300 articles, so i = 5 and i = 305 both name ART-5. The divisor must agree
      // with the number of materials inserted below, or some lookups would miss.
      const std::string article = "ART-" + std::to_string(i % 300);
      chain_->Clear();
      chain_->SetFieldValue("KZ", std::string("P"));
      chain_->SetFieldValue("KENNUNG", std::string("M"));
      chain_->SetFieldValue("KOMMNR", project);
      chain_->SetFieldValue("LOSNR", lot);
      chain_->SetFieldValue("TITELNR", title);
      chain_->SetFieldValue("POSNR", pos);
      chain_->SetFieldValue("ART", int64_t(0));
      chain_->SetFieldValue("POSBEZ1", "Mauerwerk " + std::to_string(i));
      chain_->SetFieldValue("MENGE01", 2.5);
      chain_->SetFieldValue("EPREIS", 10.0);
      chain_->SetFieldValue("POS_KONTO", article);
      if (chain_->Insert() != 0) Fail("cannot insert a chain record");
      // SELBST holds the record's own position, which is known only once the record is inserted;
      // hence the insert followed by an update. The peer's row gets the same number, so one list
      // of keys drives both sides.
      const uint32_t at = chain_->Position();
      chain_->SetFieldValue("SELBST", int64_t(at));
      if (chain_->Update() != 0) Fail("cannot number a chain record");
      selbst_.push_back(at);
      QTextDocument doc;
      doc.setPlainText(LongText(i));
      if (!store.SaveRTFText(*pxn_, QStringLiteral("M"), QStringLiteral("1"), titleNo, posNo,
                             kProject, doc))
        Fail("cannot store a text");
      sqlite3_bind_text(ltp, 1, project.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(ltp, 2, at);
      bench::BindText(ltp, 3, lot);
      bench::BindText(ltp, 4, title);
      bench::BindText(ltp, 5, pos);
      bench::BindText(ltp, 6, "Mauerwerk " + std::to_string(i));
      sqlite3_bind_double(ltp, 7, 2.5);
      sqlite3_bind_double(ltp, 8, 10.0);
      bench::BindText(ltp, 9, article);
      bench::StepDone(ltp);
      sqlite3_reset(ltp);
      // Taken from the same document that was just saved, so both sides start from the same text.
      const QByteArray rtf = TextStore::RtfSource(doc);
      // Chunk numbers start at 1 and rise with the offset, which is what reading in naechst order
      // relies on. The last chunk may be shorter: a text of two and a half chunk sizes gives three
      // rows.
      for (qsizetype off = 0, n = 1; off < rtf.size(); off += TextStore::kChunkSize, ++n) {
        const QByteArray chunk = rtf.mid(off, TextStore::kChunkSize);
        sqlite3_bind_text(pxn, 1, project.c_str(), -1, SQLITE_TRANSIENT);
        bench::BindText(pxn, 2, lot);
        bench::BindText(pxn, 3, title);
        bench::BindText(pxn, 4, pos);
        sqlite3_bind_int64(pxn, 5, n);
        sqlite3_bind_blob(pxn, 6, chunk.constData(), int(chunk.size()), SQLITE_TRANSIENT);
        bench::StepDone(pxn);
        sqlite3_reset(pxn);
      }
    }
    // All 300 articles are written even when fewer positions exist. ART-5 gets the supplier number
    // L-ART-5 on both sides.
    for (int a = 0; a < 300; ++a) {
      const std::string article = "ART-" + std::to_string(a);
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", article);
      mat_->SetFieldValue("Bestell_Nr", "L-" + article);
      if (mat_->Insert() != 0) Fail("cannot insert a material");
      bench::Exec(db_, ("INSERT INTO mat VALUES('" + article + "', 'L-" + article + "')").c_str());
    }
    sqlite3_finalize(ltp);
    sqlite3_finalize(pxn);
    bench::Exec(db_, "COMMIT");
    if (transaction.Commit() != 0) Fail("cannot commit the project");
  }

  // Declared before the views so that it is built before they are opened and destroyed after they
  // are gone.
  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> positions_, texts_, chain_, lots_, titles_, mat_, ptx_, pxn_;
  // The SELBST keys in the order of insertion; both sides take the positions over in this
  // sequence.
  std::vector<uint32_t> selbst_;
  sqlite3* db_ = nullptr;
};

// Points at a local of main, so it is valid only while main runs, which covers the whole benchmark
// run.
Fixture* g_fixture = nullptr;

// Each run writes an order of its own, PB1, PB2 and so on, on both sides. Reusing a number would
// add to the texts already stored under it, and the count check would fail.
void BM_TakeOver(benchmark::State& state) {
  Fixture& f = *g_fixture;
  int run = 0;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    const QString order = QStringLiteral("PB%1").arg(++run);
    int ours = 0, peer = 0;
    bench::Sides sides;
    sides.ours = f.Ours(order, ours);
    sides.peer = f.Peer(order, peer);
    // The peer counts a position only after both its inserts, while our texts are counted afresh
    // from the file, so a position taken over without its text shows up here.
    if (ours != int(g_positions) || ours != peer || f.OurTexts(order) != ours)
      Fail("the two sides disagree");
    return sides;
  });
  bench::PrintMsRatio(
      std::to_string(g_positions) + " project positions with long texts taken into an order",
      g_reps, best);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_positions = bench::ScaledCount(g_positions, 10, 200000);
  g_reps = bench::EnvReps(g_reps);
  // Built after the count is scaled and before the benchmarks run, so the fill is never part of a
  // measured time.
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("projectorder/take_over_vs_sqlite", BM_TakeOver, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
