// "Bestellung komplett geliefert" on an order of 2,000 single positions with stock and job costing:
// every position's backlog entered and booked through TGoodsReceipt::BookPosition, each booking one
// transaction on catalogue files (the position read by its record position, the material and its
// main store read under the no-wait lock and updated, the project looked up when it changes, the
// project position read for its name, one job-costing record inserted, the position updated);
// against SQLite doing the same reads and writes, one transaction per position, in an on-disk
// database. Both sides must end with the same stock and the same job-costing totals. The counter
// "ratio" is our time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "masterdata/core/StockFigures.h"
#include "purchase/core/GoodsReceipt.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using purchase::TOrderRow;

// Positions per order and per pass. main scales the number before any pass runs; Store and Peer
// both build their order with it, so it must not change between the two sides of one pass.
size_t g_rows = 2000;
int g_reps = 3;
// Smaller than the default order, so articles repeat within one order: at 2,000 positions each
// article is booked four times, and a later booking starts from the stock and average the earlier
// one wrote.
constexpr int kArticles = 500;
// BM_DeliverComplete expects exactly this many projects in the cost totals, so an order needs
// enough positions to reach every project.
constexpr int kProjects = 7;

// Wraps the position index onto the catalogue's articles and pads it to six digits: i = 503 gives
// ART-000003. Catalogue uses the same function, so every article of an order exists on both sides.
QString Article(size_t i) {
  return QStringLiteral("ART-%1").arg(i % kArticles, 6, 10, QLatin1Char('0'));
}

// Builds an order purely from number and count. Both sides call it with the same arguments and so
// start from identical rows, which the comparison of their totals relies on. Each row starts
// undelivered, with its backlog equal to the ordered quantity.
std::vector<TOrderRow> Order(const QString& number, size_t count) {
  std::vector<TOrderRow> rows;
  rows.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    TOrderRow r;
    r.SE = QStringLiteral("E");
    r.Kennung = QStringLiteral("M");
    r.BestellNr = number;
    r.LieferantNr = QStringLiteral("K100");
    r.DebNr = QStringLiteral("D1");
    r.ArtikelNr = Article(i);
    // Runs of positions of one project, as a proposal from projects gives them.
    r.KommNr = QStringLiteral("P%1").arg(i * kProjects / count);
    r.LosNr = QStringLiteral("1");
    // Only i = 1 yields title 1 together with position 1, the one key Catalogue stores per
    // project. The peer's name lookup therefore finds a row for that position, and for the others
    // it searches and leaves the name empty.
    r.TitelNr = QStringLiteral("%1").arg(i % 20);
    r.PosNr = QStringLiteral("%1").arg(i);
    // The line break matters: the peer splits the text at the carriage return into ktobez1 and
    // ktobez2.
    r.Bez = QStringLiteral("Installationsmaterial %1\r\nzweite Zeile").arg(i);
    r.BMenge = double(1 + i % 9);
    r.Rueckstand = r.BMenge;
    r.EPreis = 1.25 + double(i % 100);
    r.Rabatt = double(i % 4) * 5;
    r.Status = 1;
    purchase::RecalcRowTotal(r);
    rows.push_back(r);
  }
  return rows;
}

// What both sides must agree on: the stock per article and the job-costing total per project.
struct Totals {
  // Whole stock after the pass, including what earlier passes added. With 2,000 positions,
  // ART-000000 is ordered at i = 0, 500, 1000 and 1500 with quantities 1, 6, 2 and 7, so its stock
  // goes from 10 to 26 in the first pass.
  std::map<QString, double> stock;
  // Keyed by project number and limited to the bookings of one order number.
  std::map<QString, double> costs;
  // Compares the doubles exactly, without a tolerance. Both sides must therefore compute each
  // amount the same way and add the amounts up in a way that rounds alike.
  bool operator==(const Totals&) const = default;
};

// Holds both databases over the same catalogue and runs one order through either side. Stock is
// never set back between passes, so Ours and Peer must be called equally often and with the same
// orders, or their stock totals drift apart. Costs are collected by order number, so each pass
// needs a number of its own.
class Fixture {
 public:
  Fixture() : files_("werkora_goodsreceipt_bench") {
    positions_ = files_.Opened(kTableOrderPosition);
    mat_ = files_.Opened(kTableMaterial);
    lag_ = files_.Opened(kTableStock);
    lip_ = files_.Opened(kTableSupplierPrice);
    fkt_ = files_.Opened(kTableProject);
    ltp_ = files_.Opened(kTablePosition);
    bel_ = files_.Opened(kTableCostBooking);
    // The journal is built on the cost table, and the receipt on the other tables and the journal,
    // so this order of construction has to stay.
    journal_ = std::make_unique<purchase::TBelCostJournal>(*bel_);
    receipt_ = std::make_unique<purchase::TGoodsReceipt>(
        purchase::TReceiptViews{*positions_, *mat_, *lag_, *lip_, *fkt_, *ltp_}, *journal_,
        CurrentMessageService());
    options_.presets.jobCosting = purchase::TBookingPresets::Positions;
    options_.presets.stockBooking = true;
    // A fixed day keeps the passes independent of the clock; it is the same day and month that the
    // peer writes as literals into bel.
    options_.today = QDate(2025, 3, 12);

    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    // The indexes on bel are part of the measured work: each booking adds an entry to all four,
    // although only bel_key3 serves a query here. The indexes on bpo cost nothing inside the timed
    // loop, because its updates go by rowid and change no indexed column.
    for (const char* sql :
         {"CREATE TABLE bpo(se TEXT, bestellnr TEXT, counter INT, kommnr TEXT, artikelnr TEXT, "
          "lmenge REAL, buchmenge REAL, rmenge REAL, gpreis REAL, status INT, gebucht INT)",
          "CREATE INDEX bpo_key0 ON bpo(se, bestellnr, counter)",
          "CREATE INDEX bpo_key1 ON bpo(se, kommnr, counter)",
          "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, lagerplatz TEXT, einkauf REAL, "
          "einkaufd REAL, lagermenge REAL)",
          "CREATE TABLE lag(l_konto TEXT, lagernr TEXT, lagermenge REAL, verbestand REAL, "
          "zugang REAL)",
          "CREATE INDEX lag_key3 ON lag(l_konto, lagernr)",
          "CREATE TABLE fkt(key TEXT PRIMARY KEY, konto TEXT)",
          "CREATE TABLE ltp(kommnr TEXT, kz TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, "
          "art INT, posbez1 TEXT, PRIMARY KEY(kommnr, kz, losnr, titelnr, posnr, art))",
          "CREATE TABLE bel(kundennr TEXT, projektnr TEXT, belegnr TEXT, belegbez TEXT, "
          "monat TEXT, datum TEXT, kennung TEXT, kontonr TEXT, ktobez1 TEXT, ktobez2 TEXT, "
          "fibukonto TEXT, positionsnr TEXT, posbez TEXT, menge REAL, einzelpreis REAL, "
          "gesamtpreis REAL)",
          "CREATE INDEX bel_key0 ON bel(monat, datum)",
          "CREATE INDEX bel_key2 ON bel(projektnr, datum)", "CREATE INDEX bel_key3 ON bel(belegnr)",
          "CREATE INDEX bel_key4 ON bel(kennung, kontonr, datum)"})
      bench::Exec(db_, sql);
    // Needs the tables just created and the opened catalogue files, since it fills both sides.
    Catalogue();
  }
  // Runs before the members are destroyed, so the database is closed while files_ still exists.
  // sqlite3_close refuses a connection with open statements, which is why Peer and PeerTotals
  // finalize theirs.
  ~Fixture() { sqlite3_close(db_); }

  // Books one order through TGoodsReceipt and returns the seconds of the booking loop alone.
  // Storing the order, checking the statuses and collecting the totals stay outside the clock.
  double Ours(const QString& number, Totals& totals) {
    std::vector<TOrderRow> rows = Store(number);
    options_.head = {number, 0, false};
    // Forgets the project of the previous pass, so the first position has to look its project up
    // again, just as the peer starts with an empty lastProject.
    receipt_->SetLastProject(QString());
    const auto t0 = Clock::now();
    for (size_t i = 0; i < rows.size(); ++i) {
      // Enters the whole backlog as delivered, so a position with 3 open gets a delivery of 3 and
      // must end as kDelivered, which is checked after the clock has stopped.
      purchase::EnterDelivered(rows[i], rows[i].Rueckstand);
      if (receipt_
              ->BookPosition(rows[i], int(i + 1), purchase::kDeliveredColumn,
                             purchase::kBookingMode, options_)
              .Failed())
        Fail("a booking failed");
    }
    const double seconds = Since(t0);
    for (const TOrderRow& r : rows)
      if (r.Status != purchase::kDelivered) Fail("a position is not delivered");
    totals = OurTotals(number);
    return seconds;
  }

  // Does the same bookings with SQLite. The delivery figures, net price and moving average come
  // from the same purchase and masterdata functions our side is built with or exposes, so the rows
  // carry comparable figures. Inserting the order and preparing the statements happen before the
  // clock starts.
  double Peer(const QString& number, Totals& totals) {
    std::vector<TOrderRow> rows = Order(number, g_rows);
    const QByteArray no = number.toUtf8();
    {
      bench::Exec(db_, "BEGIN");
      sqlite3_stmt* add =
          bench::Prepare(db_, "INSERT INTO bpo VALUES('E', ?, ?, ?, ?, 0, 0, ?, ?, 1, 0)");
      int counter = 0;
      for (TOrderRow& r : rows) {
        const QByteArray project = r.KommNr.toUtf8(), article = r.ArtikelNr.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the locals project and article may go
        // out of scope at the end of the loop body.
        sqlite3_bind_text(add, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(add, 2, ++counter);
        sqlite3_bind_text(add, 3, project.constData(), int(project.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 4, article.constData(), int(article.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(add, 5, r.BMenge);
        sqlite3_bind_double(add, 6, r.GPreis);
        if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
        sqlite3_reset(add);
        // Keeps the rowid, by which the timed loop reads and updates the row. It equals the
        // counter only in the first pass: bpo keeps the earlier orders, so with 2,000 positions
        // the second order starts at 2001.
        r.position = uint32_t(sqlite3_last_insert_rowid(db_));
      }
      sqlite3_finalize(add);
      bench::Exec(db_, "COMMIT");
    }
    // Each statement is prepared once and reused for all positions; it must be reset after every
    // use, because SQLite refuses new bindings on a statement that has been stepped and not reset.
    sqlite3_stmt* readBpo =
        bench::Prepare(db_, "SELECT bestellnr, counter, buchmenge FROM bpo WHERE rowid = ?");
    sqlite3_stmt* readMat = bench::Prepare(
        db_, "SELECT lagerplatz, einkauf, einkaufd, lagermenge FROM mat WHERE m_konto = ?");
    sqlite3_stmt* writeMat =
        bench::Prepare(db_, "UPDATE mat SET einkaufd = ?, lagermenge = ? WHERE m_konto = ?");
    sqlite3_stmt* readLag = bench::Prepare(
        db_,
        "SELECT rowid, lagermenge, verbestand, zugang FROM lag WHERE l_konto = ? AND "
        "lagernr = ?");
    sqlite3_stmt* writeLag = bench::Prepare(
        db_, "UPDATE lag SET lagermenge = ?, verbestand = ?, zugang = ? WHERE rowid = ?");
    sqlite3_stmt* readFkt = bench::Prepare(db_, "SELECT konto FROM fkt WHERE key = ?");
    sqlite3_stmt* readLtp =
        bench::Prepare(db_,
                       "SELECT posbez1 FROM ltp WHERE kommnr = ? AND kz = 'P' AND losnr = ? AND "
                       "titelnr = ? AND posnr = ? AND art = 0");
    sqlite3_stmt* addBel = bench::Prepare(
        db_,
        "INSERT INTO bel VALUES(?, ?, ?, 'Bestellbuchung', '03', '12.03.2025', 'M', ?, ?, "
        "?, 'K100', ?, ?, ?, ?, ?)");
    sqlite3_stmt* writeBpo = bench::Prepare(
        db_,
        "UPDATE bpo SET lmenge = ?, buchmenge = ?, rmenge = ?, status = ?, gebucht = 1 "
        "WHERE rowid = ?");
    std::vector<QByteArray> keep;
    const auto text = [&keep](sqlite3_stmt* s, int i, const QString& v) {
      keep.push_back(v.toUtf8());
      sqlite3_bind_text(s, i, keep.back().constData(), int(keep.back().size()), SQLITE_TRANSIENT);
    };
    const auto done = [](sqlite3_stmt* s) {
      if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite write failed");
      sqlite3_reset(s);
    };
    // Remembers the last project found, so a run of positions of one project costs a single
    // lookup: seven for the whole order. A key that is not found is not remembered and would be
    // searched again for the next position.
    QString lastProject;
    const auto t0 = Clock::now();
    for (TOrderRow& r : rows) {
      keep.clear();
      purchase::EnterDelivered(r, r.Rueckstand);
      // One transaction per position, so the cost of a commit is paid for each booking, as on our
      // side.
      bench::Exec(db_, "BEGIN");
      // The values read are not used. The step carries the cost of reading the position again and
      // stops the run if the row is missing.
      sqlite3_bind_int64(readBpo, 1, r.position);
      if (sqlite3_step(readBpo) != SQLITE_ROW) Fail("SQLite: no position");
      sqlite3_reset(readBpo);
      // Has to come before the writes below, which bind the quantities, backlog and status from
      // the row as this call leaves it.
      purchase::ApplyDelivery(r);
      const QString key = TControllKeys::LeftJustify(r.KommNr, 10);
      bool project = key == lastProject;
      if (!project) {
        text(readFkt, 1, key);
        project = sqlite3_step(readFkt) == SQLITE_ROW;
        sqlite3_reset(readFkt);
        if (project) lastProject = key;
      }
      if (project) {
        // The key parts need the same justification and widths (2 for the lot, 10 for title and
        // position) as in Catalogue, otherwise the lookup misses without an error.
        text(readLtp, 1, key);
        text(readLtp, 2, TControllKeys::JustifyKey(r.LosNr, 2));
        text(readLtp, 3, TControllKeys::JustifyKey(r.TitelNr, 10));
        text(readLtp, 4, TControllKeys::JustifyKey(r.PosNr, 10));
        QString posBez;
        if (sqlite3_step(readLtp) == SQLITE_ROW)
          posBez =
              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(readLtp, 0)));
        // Comes after the name has been copied into posBez, since the text pointer from SQLite is
        // valid only until the statement is stepped or reset.
        sqlite3_reset(readLtp);
        // Splits the text at the carriage return: the part before it is the first line, and
        // trimmed() drops the line feed left at the start of the second. Order puts a carriage
        // return into every text.
        const qsizetype cr = r.Bez.indexOf(u'\r');
        const double net = purchase::NetUnitPrice(r);
        text(addBel, 1, r.DebNr);
        // The unpadded project number is stored here, not the justified key. PeerTotals groups the
        // costs by it, and it must equal the ProjektNr that OurTotals reads.
        text(addBel, 2, r.KommNr);
        text(addBel, 3, r.BestellNr);
        text(addBel, 4, r.ArtikelNr);
        text(addBel, 5, r.Bez.left(cr));
        text(addBel, 6, r.Bez.mid(cr + 1).trimmed());
        text(addBel, 7, r.PosNr);
        text(addBel, 8, posBez);
        sqlite3_bind_double(addBel, 9, r.LMenge);
        sqlite3_bind_double(addBel, 10, net);
        sqlite3_bind_double(addBel, 11, net * r.LMenge);
        done(addBel);
      }
      text(readMat, 1, r.ArtikelNr);
      if (sqlite3_step(readMat) == SQLITE_ROW) {
        // Store and figures are taken out before the reset below, which ends access to the row's
        // columns.
        const QString store =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(readMat, 0)));
        const double einkauf = sqlite3_column_double(readMat, 1);
        const double average = sqlite3_column_double(readMat, 2);
        const double stock = sqlite3_column_double(readMat, 3);
        sqlite3_reset(readMat);
        // The average is computed from the stock before this delivery; the increased stock is
        // bound only afterwards.
        sqlite3_bind_double(
            writeMat, 1,
            masterdata::stock::MovingAverage(stock, r.LMenge, average, r.EPreis, einkauf));
        sqlite3_bind_double(writeMat, 2, stock + r.LMenge);
        text(writeMat, 3, r.ArtikelNr);
        done(writeMat);
        text(readLag, 1, r.ArtikelNr);
        text(readLag, 2, store);
        if (sqlite3_step(readLag) == SQLITE_ROW) {
          const int64_t id = sqlite3_column_int64(readLag, 0);
          // Column and parameter numbers coincide because the rowid sits in column 0. A first
          // delivery of 1 turns stock, available stock and receipts from 10, 10, 0 into 11, 11, 1.
          for (int c = 1; c <= 3; ++c)
            sqlite3_bind_double(writeLag, c, sqlite3_column_double(readLag, c) + r.LMenge);
          sqlite3_bind_int64(writeLag, 4, id);
          sqlite3_reset(readLag);
          done(writeLag);
        } else {
          // Also reset when no row was found, otherwise the next position could not bind its key.
          sqlite3_reset(readLag);
        }
      } else {
        sqlite3_reset(readMat);
      }
      sqlite3_bind_double(writeBpo, 1, r.LMenge);
      sqlite3_bind_double(writeBpo, 2, r.BuchMenge);
      sqlite3_bind_double(writeBpo, 3, r.Rueckstand);
      sqlite3_bind_int(writeBpo, 4, r.Status);
      sqlite3_bind_int64(writeBpo, 5, r.position);
      done(writeBpo);
      r.gebucht = true;
      bench::Exec(db_, "COMMIT");
    }
    const double seconds = Since(t0);
    // Finalized after the clock has stopped, and before the destructor closes the database.
    for (sqlite3_stmt* s :
         {readBpo, readMat, writeMat, readLag, writeLag, readFkt, readLtp, addBel, writeBpo})
      sqlite3_finalize(s);
    totals = PeerTotals(no);
    return seconds;
  }

 private:
  // Materials with their main store, the projects and one position name per project, both sides.
  void Catalogue() {
    bench::Exec(db_, "BEGIN");
    for (int a = 0; a < kArticles; ++a) {
      const std::string article = Article(size_t(a)).toStdString();
      // Empties the record buffer, so no field of the previous record is carried into the new one.
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", article);
      // Must match the LAGERNR of the stock record below: the peer takes the store from the
      // material and looks the stock up by article and store.
      mat_->SetFieldValue("LagerPlatz", std::string("H1"));
      mat_->SetFieldValue("Einkauf", 4.0);
      mat_->SetFieldValue("EinkaufD", 4.0);
      mat_->SetFieldValue("Lagermenge", 10.0);
      if (mat_->Insert() != 0) Fail("cannot insert a material");
      lag_->Clear();
      lag_->SetFieldValue("L_KONTO", article);
      lag_->SetFieldValue("LAGERNR", std::string("H1"));
      lag_->SetFieldValue("LAGERKEY", article + "H1");
      lag_->SetFieldValue("LAGERMENGE", 10.0);
      lag_->SetFieldValue("VERBESTAND", 10.0);
      if (lag_->Insert() != 0) Fail("cannot insert a store");
      bench::Exec(db_, ("INSERT INTO mat VALUES('" + article + "', 'H1', 4, 4, 10)").c_str());
      bench::Exec(db_, ("INSERT INTO lag VALUES('" + article + "', 'H1', 10, 10, 0)").c_str());
    }
    for (int p = 0; p < kProjects; ++p) {
      // Keys are stored left-justified to ten places, the form in which Peer searches for them.
      const QString key = TControllKeys::LeftJustify(QStringLiteral("P%1").arg(p), 10);
      fkt_->Clear();
      fkt_->SetFieldValue("KENNZ", std::string("P"));
      fkt_->SetFieldValue("KEY", key.toStdString());
      fkt_->SetFieldValue("KONTO", std::string("D1"));
      if (fkt_->Insert() != 0) Fail("cannot insert a project");
      ltp_->Clear();
      ltp_->SetFieldValue("KOMMNR", key.toStdString());
      ltp_->SetFieldValue("KZ", std::string("P"));
      ltp_->SetFieldValue("LOSNR", TControllKeys::JustifyKey(QStringLiteral("1"), 2).toStdString());
      ltp_->SetFieldValue("TITELNR",
                          TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString());
      ltp_->SetFieldValue("POSNR",
                          TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString());
      ltp_->SetFieldValue("ART", int64_t(0));
      ltp_->SetFieldValue("POSBEZ1", std::string("Leitungen verlegen"));
      if (ltp_->Insert() != 0) Fail("cannot insert a project position");
      bench::Exec(db_, ("INSERT INTO fkt VALUES('" + key.toStdString() + "', 'D1')").c_str());
      bench::Exec(db_, ("INSERT INTO ltp VALUES('" + key.toStdString() + "', 'P', '" +
                        TControllKeys::JustifyKey(QStringLiteral("1"), 2).toStdString() + "', '" +
                        TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString() + "', '" +
                        TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString() +
                        "', 0, 'Leitungen verlegen')")
                           .c_str());
    }
    bench::Exec(db_, "COMMIT");
  }

  // The order's positions inserted, then loaded back with their record positions.
  std::vector<TOrderRow> Store(const QString& number) {
    std::vector<TOrderRow> rows = Order(number, g_rows);
    // All positions go in under one transaction, as in the peer's untimed insert. The commit comes
    // before the reload.
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    int counter = 0;
    for (const TOrderRow& r : rows) {
      purchase::RowToRecord(r, ++counter, {number, 0, false}, *positions_);
      if (positions_->Insert() != 0) Fail("cannot insert a position");
    }
    if (transaction.Commit() != 0) Fail("cannot commit the positions");
    purchase::TOrderRows loaded;
    if (purchase::LoadOrderPositions(*positions_, number, loaded) != 0) Fail("cannot load");
    // The loaded rows are returned rather than the generated ones, because only they carry the
    // record positions the booking reads by.
    return loaded.Single();
  }

  // Reads every material for the stock, then walks the cost records of one order. Any status other
  // than 0 ends a loop, whether it means the end of the data or an error.
  Totals OurTotals(const QString& number) {
    Totals totals;
    mat_->SetIndexNumber(0);
    for (int16_t s = mat_->GetFirst(); s == 0; s = mat_->GetNext())
      totals.stock[purchase::FieldString(*mat_, "M_Konto")] =
          purchase::FieldNumber(*mat_, "Lagermenge");
    bel_->SetIndexNumber(3);
    bel_->Clear();
    bel_->SetFieldValue("BelegNr", number.toStdString());
    // GetNext follows the index past the last record of this order, so the order number is checked
    // on each record; without the check the costs of the following orders would be added too.
    for (int16_t s = bel_->GetEqual(); s == 0 && purchase::FieldString(*bel_, "BelegNr") == number;
         s = bel_->GetNext())
      totals.costs[purchase::FieldString(*bel_, "ProjektNr")] +=
          purchase::FieldNumber(*bel_, "GesamtPreis");
    return totals;
  }

  Totals PeerTotals(const QByteArray& number) {
    Totals totals;
    sqlite3_stmt* stock = bench::Prepare(db_, "SELECT m_konto, lagermenge FROM mat");
    while (sqlite3_step(stock) == SQLITE_ROW)
      totals
          .stock[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stock, 0)))] =
          sqlite3_column_double(stock, 1);
    sqlite3_finalize(stock);
    // The amounts are fetched singly and added with += as in OurTotals, not with SQL's SUM, whose
    // rounding may differ and would upset the exact comparison.
    sqlite3_stmt* costs =
        bench::Prepare(db_, "SELECT projektnr, gesamtpreis FROM bel WHERE belegnr = ?");
    sqlite3_bind_text(costs, 1, number.constData(), int(number.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(costs) == SQLITE_ROW)
      totals
          .costs[QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(costs, 0)))] +=
          sqlite3_column_double(costs, 1);
    sqlite3_finalize(costs);
    return totals;
  }

  // Declared before the tables, journal and receipt: members are destroyed in reverse order, so
  // the receipt goes first and the files last.
  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> positions_, mat_, lag_, lip_, fkt_, ltp_, bel_;
  std::unique_ptr<purchase::TBelCostJournal> journal_;
  std::unique_ptr<purchase::TGoodsReceipt> receipt_;
  purchase::TReceiptOptions options_;
  sqlite3* db_ = nullptr;
};

// Points to the fixture on main's stack and is set before the benchmarks run.
Fixture* g_fixture = nullptr;

void BM_DeliverComplete(benchmark::State& state) {
  Fixture& f = *g_fixture;
  int run = 0;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    // A new number per pass (B1, B2 and so on) keeps the cost totals apart, since both sides add
    // up everything booked under the number.
    const QString number = QStringLiteral("B%1").arg(++run);
    Totals ours, peer;
    bench::Sides sides;
    sides.ours = f.Ours(number, ours);
    sides.peer = f.Peer(number, peer);
    // The check on the number of projects catches a pass in which neither side booked any costs,
    // because two empty maps would compare equal.
    if (ours.costs.size() != size_t(kProjects) || !(ours == peer)) Fail("the two sides disagree");
    return sides;
  });
  std::printf(
      "\n%zu positions delivered complete (stock and job costing, one transaction each), best "
      "of %d runs: ours %.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_rows, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Ten positions still reach all seven projects: i * 7 / 10 runs 0, 0, 1, 2, 2, 3, 4, 4, 5, 6. A
  // lower bound below seven would make the project count check fail.
  g_rows = bench::ScaledCount(g_rows, 10, 200000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("goodsreceipt/deliver_complete_vs_sqlite", BM_DeliverComplete, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
