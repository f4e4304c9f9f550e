// Giving an article a new number: ArticleNumberMover::Move with remove on the material, stock,
// supplier-price and long-text files, against SQLite doing the same reads and writes in one
// transaction in the same run.
//
// The article has 1,000 stock records, 1,000 supplier prices, two line records and three text
// chunks of 3,900 bytes; 500 other articles with a stock record and a supplier price each lie
// around it. Every run starts on a fresh data directory (written untimed): the dictionary from
// the schemas of the five tables, the five files through the record-access kit, and beside them one
// SQLite database holding the same records (the key columns and the record's bytes) in tables
// indexed as the files' keys are. Timed on our side: the move, with the material view standing on
// the article and holding its lock as the material window does. The peer checks the new number,
// reads the source's material record by rowid, selects the stock records, supplier prices, lines
// and chunks of the article, inserts each copy with its key columns and the key bytes in its record
// changed, inserts the material record under the new number, deletes every source row by rowid,
// commits, and reads the new material record by number. The counter "ratio" is move time /
// SQLite time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the stock records and supplier prices (default 1), WK_BENCH_REPS the runs
// (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "bench_sqlite.h"
#include "btrieve_api.h"
#include "masterdata/core/ArticleNumberMover.h"

namespace {

namespace fs = std::filesystem;
using bench::BindText;
using bench::Clock;
using bench::Exec;
using bench::Fail;
using bench::Prepare;
using bench::Since;

constexpr size_t kNeighbours = 500;
constexpr int kChunks = 3;
constexpr int kLineRecords = 2;
// Byte offset in the long-text record at which VariableToBuffer places the chunk.
constexpr int kTextOffset = 144;
// Both numbers must stay within 15 characters, because the peer patches them into 16-byte fields
// whose first byte is the length. These have 13 and 14 characters.
const std::string kSource = "KAB-NYM-3x1,5";
const std::string kTarget = "KAB-NYM-J3x1,5";
size_t g_records = 1000;
int g_reps = 3;

// Zero padding keeps the text order equal to the numeric order: 7 gives "P00007" and 123 gives
// "P00123".
std::string Place(size_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "P%05zu", n);
  return text;
}
// The stock key joins the place, justified to 10, and the article number, justified to 15. It
// contains the article number, so a renumbering has to rebuild it and not just change the number
// field.
std::string PlaceKey(const std::string& place, const std::string& number) {
  return (TControllKeys::LeftJustify(QString::fromStdString(place), 10) +
          TControllKeys::LeftJustify(QString::fromStdString(number), 15))
      .toStdString();
}
std::string Neighbour(size_t n) {
  return "ART-" + std::to_string(100000 + n);
}

// A length-prefixed string field of the record bytes.
void PutLString(std::vector<uint8_t>& record, size_t offset, size_t size, const std::string& text) {
  // One byte of the field is the length, so longer text is cut to size - 1 bytes. With size 16 and
  // the 14 characters of the new number, the length byte is 14, 14 bytes follow and one zero byte
  // fills the rest. The caller must make sure that offset + size lies within the record.
  const size_t n = std::min(text.size(), size - 1);
  record[offset] = uint8_t(n);
  std::memcpy(record.data() + offset + 1, text.data(), n);
  // Clearing the tail leaves no bytes of the previous value behind the new text.
  std::memset(record.data() + offset + 1 + n, 0, size - 1 - n);
}

// The files of one run, ours and the peer's.
struct RunFiles {
  explicit RunFiles(const bench::TempDir& dir) : dir(dir.path()) {}
  fs::path File(const char* name) const { return dir / name; }

  fs::path dir;
  // Two views stand on the material file: mat holds the article during the move, while lookup
  // writes the test articles and is the mover's second view.
  std::unique_ptr<TVAccess> mat, lookup, lag, lip, ltx, lxn;
  sqlite3* db = nullptr;
  // SQLite refuses to close a connection that still has unfinalized statements, so each statement
  // prepared on db has to be finalized before this runs.
  ~RunFiles() {
    if (db) sqlite3_close(db);
  }
};

// For statements that return no rows. The reset makes the statement ready for the next bind and
// step; SQLite rejects binds on a statement that has been stepped and not reset.
void Step(sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) Fail("SQLite write failed");
  sqlite3_reset(statement);
}

// SQLite takes its own copy of the bytes, since the view's buffer is overwritten by the next
// record. Call it after the view's Insert, so that both sides store the same record.
void BindRecord(sqlite3_stmt* s, int column, const TVAccess& view) {
  sqlite3_bind_blob(s, column, view.RecordBuffer(), int(view.RecordLength()), SQLITE_TRANSIENT);
}

// Writes both sides' records (untimed).
void WriteFiles(RunFiles& f) {
  // The dictionary of the five tables and its own only: the whole suite's takes longer than the
  // move.
  static const std::vector<TableSchema> dictionary = [] {
    // The schema folder is looked up beside the running executable, through Linux's /proc, so the
    // working directory does not matter.
    const std::string folder =
        (fs::read_symlink("/proc/self/exe").parent_path() / "schema").string();
    static const char* const five[] = {"MAT_Table", "LAG_Table", "LIP_Table", "LTX_Table",
                                       "LTX_Neu_Table"};
    // The first five slots are reserved in the order of the array above, whatever order the folder
    // is read in; the dictionary's own tables follow behind them. The file creation below relies
    // on these positions.
    std::vector<TableSchema> kept(5);
    for (TableSchema& t : LoadSchemaDirectory(folder)) {
      const auto at = std::find(std::begin(five), std::end(five), t.tableName);
      if (at != std::end(five))
        kept[size_t(at - std::begin(five))] = t;
      else if (t.location.ends_with(".DDF"))
        kept.push_back(t);
    }
    // A slot that was never filled still has an empty table name.
    for (size_t i = 0; i < 5; ++i)
      if (kept[i].tableName.empty()) Fail("a schema of the five tables is missing in " + folder);
    return kept;
  }();
  WriteDictionary(dictionary, f.dir.string(), TBTRVDatabase::DefaultDDFOwner());
  // Parallel to the first five dictionary entries: entry 4, LTX_Neu_Table, belongs to
  // WR_LXN_1.DAT. Change both lists together.
  const char* files[] = {"WR_MAT_1.DAT", "WR_LAG_1.DAT", "WR_LIP_1.DAT", "WR_LTX_1.DAT",
                         "WR_LXN_1.DAT"};
  for (size_t i = 0; i < 5; ++i) CreateDataFile(dictionary[i], f.File(files[i]).string());
  f.mat = bench::OpenSchemaView("MAT", "MAT_Table", f.dir, f.File("WR_MAT_1.DAT"));
  f.lookup = bench::OpenSchemaView("MATLookup", "MAT_Table", f.dir, f.File("WR_MAT_1.DAT"));
  f.lag = bench::OpenSchemaView("LAG", "LAG_Table", f.dir, f.File("WR_LAG_1.DAT"));
  f.lip = bench::OpenSchemaView("LIP", "LIP_Table", f.dir, f.File("WR_LIP_1.DAT"));
  f.ltx = bench::OpenSchemaView("LTX", "LTX_Table", f.dir, f.File("WR_LTX_1.DAT"));
  f.lxn = bench::OpenSchemaView("LXN", "LTX_Neu_Table", f.dir, f.File("WR_LXN_1.DAT"));

  if (sqlite3_open(f.File("peer.db").c_str(), &f.db) != SQLITE_OK) Fail("cannot open SQLite");
  // Each index here is one more structure the peer maintains on every insert and delete, so the
  // set of indexes is part of what the ratio measures. The two partial indexes on mat skip empty
  // values, and the rows written here leave both columns empty. The closing BEGIN opens the load
  // transaction that the COMMIT at the end of the function ends.
  Exec(f.db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE mat(id INTEGER PRIMARY KEY, konto TEXT COLLATE NOCASE UNIQUE, key TEXT,"
       " lagerplatz TEXT, ean TEXT, data BLOB NOT NULL);"
       "CREATE INDEX mat_key ON mat(key COLLATE NOCASE);"
       "CREATE INDEX mat_platz ON mat(lagerplatz COLLATE NOCASE) WHERE lagerplatz <> '';"
       "CREATE INDEX mat_ean ON mat(ean) WHERE ean <> '';"
       "CREATE TABLE lag(id INTEGER PRIMARY KEY, lagernr TEXT, l_konto TEXT, lagerkey TEXT,"
       " lagerort TEXT, lagername TEXT, data BLOB NOT NULL);"
       "CREATE INDEX lag_nr ON lag(lagernr);"
       "CREATE INDEX lag_konto ON lag(l_konto COLLATE NOCASE);"
       "CREATE UNIQUE INDEX lag_key ON lag(lagerkey COLLATE NOCASE);"
       "CREATE INDEX lag_konto_nr ON lag(l_konto, lagernr);"
       "CREATE INDEX lag_ort ON lag(lagerort);"
       "CREATE INDEX lag_name ON lag(lagername);"
       "CREATE TABLE lip(id INTEGER PRIMARY KEY, p_konto TEXT, lifnr TEXT, bestell TEXT,"
       " herstellnr TEXT, ean TEXT, data BLOB NOT NULL);"
       "CREATE INDEX lip_artikel ON lip(p_konto, lifnr);"
       "CREATE INDEX lip_lieferant ON lip(lifnr, p_konto);"
       "CREATE INDEX lip_bestell ON lip(lifnr, bestell, p_konto);"
       "CREATE INDEX lip_herstell ON lip(herstellnr);"
       "CREATE INDEX lip_ean ON lip(ean);"
       "CREATE TABLE ltx(id INTEGER PRIMARY KEY, kennung TEXT, pos_konto TEXT, naechst INTEGER,"
       " data BLOB NOT NULL, UNIQUE(kennung, pos_konto, naechst));"
       "CREATE TABLE lxn(id INTEGER PRIMARY KEY, kennung TEXT, pos_konto TEXT, naechst INTEGER,"
       " data BLOB NOT NULL, UNIQUE(kennung, pos_konto, naechst));"
       "BEGIN;");
  sqlite3_stmt* mat = Prepare(f.db,
                              "INSERT INTO mat(konto, key, lagerplatz, ean, data)"
                              " VALUES(?, ?, '', '', ?)");
  sqlite3_stmt* lag = Prepare(f.db,
                              "INSERT INTO lag(lagernr, l_konto, lagerkey, lagerort,"
                              " lagername, data) VALUES(?, ?, ?, ?, ?, ?)");
  sqlite3_stmt* lip = Prepare(f.db,
                              "INSERT INTO lip(p_konto, lifnr, bestell, herstellnr, ean,"
                              " data) VALUES(?, ?, ?, '', '', ?)");
  sqlite3_stmt* ltx =
      Prepare(f.db, "INSERT INTO ltx(kennung, pos_konto, naechst, data) VALUES('M', ?, ?, ?)");
  sqlite3_stmt* lxn =
      Prepare(f.db, "INSERT INTO lxn(kennung, pos_konto, naechst, data) VALUES('M', ?, ?, ?)");

  // The three helpers below follow one pattern: fill the view, insert into our file, then bind the
  // key columns and the finished record bytes for the peer. A key field changed on one side must
  // be changed on the other too.
  const auto addArticle = [&](const std::string& number, const std::string& name) {
    TVAccess& v = *f.lookup;
    v.Clear();
    v.SetFieldValue("M_Konto", number);
    v.SetFieldValue("Key", name);
    v.SetFieldValue("Bezeichn", name);
    v.SetFieldValue("Einkauf", 12.34);
    v.SetFieldValue("Verkauf", 20.5);
    if (v.Insert() != 0) Fail("insert into the material file failed");
    BindText(mat, 1, number);
    BindText(mat, 2, name);
    BindRecord(mat, 3, v);
    Step(mat);
  };
  // Place and article number together make the unique stock key, so the article and a neighbour
  // can share a place.
  const auto addStock = [&](const std::string& number, const std::string& place) {
    TVAccess& v = *f.lag;
    v.Clear();
    v.SetFieldValue("LAGERNR", place);
    v.SetFieldValue("L_KONTO", number);
    // The peer's lagerkey column comes from the same PlaceKey call, which keeps the two keys
    // identical.
    v.SetFieldValue("LAGERKEY", PlaceKey(place, number));
    v.SetFieldValue("LAGERNAME", "Lager " + place);
    v.SetFieldValue("LAGERORT", std::string("Halle 2"));
    v.SetFieldValue("LAGERMENGE", 12.0);
    if (v.Insert() != 0) Fail("insert into the stock file failed");
    BindText(lag, 1, place);
    BindText(lag, 2, number);
    BindText(lag, 3, PlaceKey(place, number));
    BindText(lag, 4, "Halle 2");
    BindText(lag, 5, "Lager " + place);
    BindRecord(lag, 6, v);
    Step(lag);
  };
  // The order number is "B" plus the supplier number. RunPeer builds it again by the same rule
  // instead of reading it back.
  const auto addPrice = [&](const std::string& number, const std::string& supplier) {
    TVAccess& v = *f.lip;
    v.Clear();
    v.SetFieldValue("P_Konto", number);
    v.SetFieldValue("LifNr", supplier);
    v.SetFieldValue("Bestell", "B" + supplier);
    v.SetFieldValue("Name", "Lieferant " + supplier);
    v.SetFieldValue("VK", 20.5);
    v.SetFieldValue("EK", 12.34);
    if (v.Insert() != 0) Fail("insert into the supplier-price file failed");
    BindText(lip, 1, number);
    BindText(lip, 2, supplier);
    BindText(lip, 3, "B" + supplier);
    BindRecord(lip, 4, v);
    Step(lip);
  };

  // One transaction spans the inserts into all five files.
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  addArticle(kSource, "Mantelleitung NYM 3x1,5");
  for (size_t n = 0; n < g_records; ++n) {
    addStock(kSource, Place(n));
    // Supplier numbers count up from 70000. With at most 20,000 records they end at 89999 and keep
    // five digits, so their text order is their numeric order.
    addPrice(kSource, std::to_string(70000 + n));
  }
  // Neighbour n uses the same place and supplier number as the article's own record n. For n = 7
  // both have a stock record at P00007 and a price from 70007, so the place and supplier indexes
  // hold entries of several articles side by side.
  for (size_t n = 0; n < kNeighbours; ++n) {
    addArticle(Neighbour(n), "Artikel " + std::to_string(n));
    addStock(Neighbour(n), Place(n));
    addPrice(Neighbour(n), std::to_string(70000 + n));
  }
  // Naechst counts from 1 and tells apart the records of one article, as it is the last part of
  // the unique key.
  for (int n = 1; n <= kLineRecords; ++n) {
    TVAccess& v = *f.ltx;
    v.Clear();
    v.SetFieldValue("kennung", std::string("M"));
    v.SetFieldValue("Pos_konto", kSource);
    v.SetFieldValue("Naechst", int64_t(n));
    for (int line = 1; line <= 11; ++line)
      v.SetFieldValue("Line" + std::to_string(line),
                      std::string("Zeile ") + std::to_string(line) + " des Langtextes");
    v.SetFieldValue("GueltigeAnz", int64_t(11));
    if (v.Insert() != 0) Fail("insert into the line file failed");
    BindText(ltx, 1, kSource);
    sqlite3_bind_int(ltx, 2, n);
    BindRecord(ltx, 3, v);
    Step(ltx);
  }
  std::string chunk(3900, 'x');
  for (int n = 1; n <= kChunks; ++n) {
    TVAccess& v = *f.lxn;
    v.Clear();
    v.SetFieldValue("kennung", std::string("M"));
    v.SetFieldValue("Pos_konto", kSource);
    v.SetFieldValue("Naechst", int64_t(n));
    v.SetFieldValue("T_Len", int64_t(chunk.size()));
    // Gives each chunk its own text. The letter moves on by 5 per byte, as 31 % 26 is 5, and the
    // chunk number shifts the start: chunk 1 begins "BG", chunk 2 "CH".
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char('A' + (i * 31 + size_t(n)) % 26);
    VariableToBuffer(v, chunk.data(), chunk.size(), kTextOffset);
    if (v.Insert() != 0) Fail("insert into the text file failed");
    BindText(lxn, 1, kSource);
    sqlite3_bind_int(lxn, 2, n);
    BindRecord(lxn, 3, v);
    Step(lxn);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  // Finalized here because the connection lives on into the timed part and is closed only with
  // RunFiles.
  for (sqlite3_stmt* s : {mat, lag, lip, ltx, lxn}) sqlite3_finalize(s);
  // The load must be committed before RunPeer starts, since SQLite does not allow a BEGIN inside
  // an open transaction.
  Exec(f.db, "COMMIT;");
}

// The renumbering on SQLite; answers the stock records and supplier prices written.
struct PeerCounts {
  size_t stock = 0, prices = 0;
};

// Reads all source rows into memory first, then writes the copies, then deletes by the row ids it
// collected. Copies and sources share the same tables for a while, and the ids make sure that only
// the sources go. The caller passes the rowid of the source's material record.
PeerCounts RunPeer(sqlite3* db, sqlite3_int64 sourceRow) {
  // A selected row: its id, its second column and the record bytes. The second column lands in a
  // as text or in n as a number, depending on withNumber.
  struct Row {
    sqlite3_int64 id;
    std::string a;
    sqlite3_int64 n;
    std::vector<uint8_t> data;
  };
  // The query must have one parameter and return the id, the text or number, and the record, in
  // that order.
  const auto select = [&](const char* sql, const std::string& key, bool withNumber) {
    sqlite3_stmt* s = Prepare(db, sql);
    BindText(s, 1, key);
    std::vector<Row> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
      Row r;
      r.id = sqlite3_column_int64(s, 0);
      if (withNumber)
        r.n = sqlite3_column_int64(s, 1);
      else
        r.a.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
      // The blob pointer is valid only until the next step or finalize, so the bytes are copied
      // into the row at once.
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s, 2));
      r.data.assign(bytes, bytes + sqlite3_column_bytes(s, 2));
      rows.push_back(std::move(r));
    }
    sqlite3_finalize(s);
    return rows;
  };
  // Only the ids of the rows are used; the record bytes play no part.
  const auto deleteRows = [&](const char* sql, const std::vector<Row>& rows) {
    sqlite3_stmt* s = Prepare(db, sql);
    for (const Row& r : rows) {
      sqlite3_bind_int64(s, 1, r.id);
      Step(s);
    }
    sqlite3_finalize(s);
  };

  // The konto column compares without regard to case, so a number that differs only in case would
  // also count as taken. Any result other than "no row" ends the benchmark.
  sqlite3_stmt* exists = Prepare(db, "SELECT id FROM mat WHERE konto = ?");
  BindText(exists, 1, kTarget);
  if (sqlite3_step(exists) != SQLITE_DONE) Fail("SQLite found the new number");
  sqlite3_finalize(exists);

  // Takes the write lock at the start, so the reads below and the writes after them work on one
  // unchanged state.
  Exec(db, "BEGIN IMMEDIATE;");
  sqlite3_stmt* source = Prepare(db, "SELECT konto, data FROM mat WHERE id = ?");
  sqlite3_bind_int64(source, 1, sourceRow);
  if (sqlite3_step(source) != SQLITE_ROW) Fail("SQLite lost the article");
  const auto* sourceBytes = static_cast<const uint8_t*>(sqlite3_column_blob(source, 1));
  // Copied before the finalize, which invalidates sourceBytes.
  std::vector<uint8_t> material(sourceBytes, sourceBytes + sqlite3_column_bytes(source, 1));
  sqlite3_finalize(source);

  // The explicit NOCASE matches the collation of the index lag_konto; the column itself compares
  // by bytes.
  const std::vector<Row> stock =
      select("SELECT id, lagernr, data FROM lag WHERE l_konto = ? COLLATE NOCASE", kSource, false);
  const std::vector<Row> prices = select(
      "SELECT id, lifnr, data FROM lip WHERE p_konto = ? ORDER BY p_konto, lifnr", kSource, false);
  const std::vector<Row> lines = select(
      "SELECT id, naechst, data FROM ltx WHERE kennung = 'M' AND pos_konto = ? ORDER BY naechst",
      kSource, true);
  const std::vector<Row> chunks = select(
      "SELECT id, naechst, data FROM lxn WHERE kennung = 'M' AND pos_konto = ? ORDER BY naechst",
      kSource, true);

  // The select returns just the id, the place and the record, so the other key columns are
  // rebuilt: 'Halle 2' here and "Lager " plus the place below. Both must agree with what addStock
  // wrote.
  sqlite3_stmt* lag = Prepare(db,
                              "INSERT INTO lag(lagernr, l_konto, lagerkey, lagerort,"
                              " lagername, data) VALUES(?, ?, ?, 'Halle 2', ?, ?)");
  // Each row is taken by value, so patching the record leaves the list as it was read for the
  // deletes and the final counts.
  for (Row r : stock) {
    // The source row is still in the table, and lagerkey is unique, so the copy needs a key with
    // the new number before it can be inserted.
    const std::string key = PlaceKey(r.a, kTarget);
    // The two fields adjoin: the number takes bytes 11 to 26 and the key bytes 27 to 52. The key
    // field has room for 25 characters, which is the 10 and 15 of PlaceKey.
    PutLString(r.data, 11, 16, kTarget);
    PutLString(r.data, 27, 26, key);
    BindText(lag, 1, r.a);
    BindText(lag, 2, kTarget);
    BindText(lag, 3, key);
    BindText(lag, 4, "Lager " + r.a);
    sqlite3_bind_blob(lag, 5, r.data.data(), int(r.data.size()), SQLITE_TRANSIENT);
    Step(lag);
  }
  sqlite3_finalize(lag);
  sqlite3_stmt* lip = Prepare(db,
                              "INSERT INTO lip(p_konto, lifnr, bestell, herstellnr, ean,"
                              " data) VALUES(?, ?, ?, '', '', ?)");
  for (Row r : prices) {
    // In the supplier-price record the article number is the very first field.
    PutLString(r.data, 0, 16, kTarget);
    BindText(lip, 1, kTarget);
    BindText(lip, 2, r.a);
    BindText(lip, 3, "B" + r.a);
    sqlite3_bind_blob(lip, 4, r.data.data(), int(r.data.size()), SQLITE_TRANSIENT);
    Step(lip);
  }
  sqlite3_finalize(lip);
  // The line and text tables have the same key columns, and their records hold the number at the
  // same offset, so one loop serves both.
  for (const auto& [table, rows] : {std::pair{"ltx", &lines}, std::pair{"lxn", &chunks}}) {
    sqlite3_stmt* s = Prepare(db, (std::string("INSERT INTO ") + table +
                                   "(kennung, pos_konto, naechst, data) VALUES('M', ?, ?, ?)")
                                      .c_str());
    for (Row r : *rows) {
      PutLString(r.data, 50, 16, kTarget);
      BindText(s, 1, kTarget);
      // The copy keeps its position number, so lines and chunks stay in order under the new
      // article number.
      sqlite3_bind_int64(s, 2, r.n);
      sqlite3_bind_blob(s, 3, r.data.data(), int(r.data.size()), SQLITE_TRANSIENT);
      Step(s);
    }
    sqlite3_finalize(s);
  }
  PutLString(material, 1, 16, kTarget);
  sqlite3_stmt* mat =
      Prepare(db, "INSERT INTO mat(konto, key, lagerplatz, ean, data) VALUES(?, ?, '', '', ?)");
  BindText(mat, 1, kTarget);
  // The search name is not part of the select above, so it is repeated here and must equal the one
  // WriteFiles gave the source article.
  BindText(mat, 2, "Mantelleitung NYM 3x1,5");
  sqlite3_bind_blob(mat, 3, material.data(), int(material.size()), SQLITE_TRANSIENT);
  Step(mat);
  sqlite3_finalize(mat);

  // The deletes come last but inside the same transaction, so other connections see either the old
  // number complete or the new one complete.
  deleteRows("DELETE FROM lag WHERE id = ?", stock);
  deleteRows("DELETE FROM lip WHERE id = ?", prices);
  deleteRows("DELETE FROM ltx WHERE id = ?", lines);
  deleteRows("DELETE FROM lxn WHERE id = ?", chunks);
  // The material record was read by rowid and not through select, so a row with nothing but its id
  // stands in for it.
  deleteRows("DELETE FROM mat WHERE id = ?", {Row{sourceRow, {}, 0, {}}});
  Exec(db, "COMMIT;");

  // Reads the new record after the commit, as a statement of its own.
  sqlite3_stmt* moved = Prepare(db, "SELECT data FROM mat WHERE konto = ?");
  BindText(moved, 1, kTarget);
  if (sqlite3_step(moved) != SQLITE_ROW) Fail("SQLite lost the new article");
  benchmark::DoNotOptimize(sqlite3_column_blob(moved, 0));
  sqlite3_finalize(moved);
  return {stock.size(), prices.size()};
}

// The statement takes the new article number as its only parameter. A failed step counts as 0,
// which the caller's comparison then reports as a difference.
size_t CountRows(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = Prepare(db, sql);
  BindText(s, 1, kTarget);
  size_t n = sqlite3_step(s) == SQLITE_ROW ? size_t(sqlite3_column_int64(s, 0)) : 0;
  sqlite3_finalize(s);
  return n;
}

void BM_Renumber(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    // A move uses up its source article, so each run needs new files. The directory is declared
    // before the files, so the views and the database are closed before it is destroyed.
    const bench::TempDir dir("werkora_article_renumber_bench");
    RunFiles files(dir);
    WriteFiles(files);
    TVAccess& mat = *files.mat;
    // The key field is set first because GetEqual searches for the value in the record. The bias
    // requests a single-record lock without waiting, so a record locked elsewhere would give a
    // status at once.
    mat.SetFieldValue("M_Konto", kSource);
    if (mat.GetEqual(btrieve::op::kBiasSingleNoWait) != 0) Fail("the article is not there");
    // The mover gets plain pointers in a fixed order: material, lookup, stock, prices, lines,
    // chunks. The views stay owned by files, which outlives the mover.
    masterdata::ArticleNumberMover mover({files.mat.get(), files.lookup.get(), files.lag.get(),
                                          files.lip.get(), files.ltx.get(), files.lxn.get()});

    auto t0 = Clock::now();
    const masterdata::TArticleMoveResult ours =
        mover.Move(QString::fromStdString(kSource), QString::fromStdString(kTarget), true);
    const double oursSeconds = Since(t0);
    if (!ours.Ok()) Fail("the move failed: " + ours.Message().toStdString());

    // The rowid is fetched outside the timed span. It is the peer's counterpart to the material
    // view already standing on the article.
    sqlite3_stmt* row = Prepare(files.db, "SELECT id FROM mat WHERE konto = ?");
    BindText(row, 1, kSource);
    if (sqlite3_step(row) != SQLITE_ROW) Fail("SQLite has no article");
    const sqlite3_int64 sourceRow = sqlite3_column_int64(row, 0);
    sqlite3_finalize(row);
    t0 = Clock::now();
    const PeerCounts theirs = RunPeer(files.db, sourceRow);
    const double theirSeconds = Since(t0);

    // Both sides must report the full number of records, and the peer's table is counted again
    // under the new number, so a side that skipped work cannot produce a ratio.
    if (size_t(ours.stockRecords) != g_records || size_t(ours.supplierPrices) != g_records ||
        theirs.stock != g_records || theirs.prices != g_records ||
        CountRows(files.db, "SELECT count(*) FROM lag WHERE l_konto = ?") != g_records)
      Fail("the two sides moved different records");

    state.SetIterationTime(oursSeconds);
    bench::KeepShortest(bestOurs, oursSeconds);
    bench::KeepShortest(bestPeer, theirSeconds);
  }
  state.counters["move_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  // Divides the best times of the two sides, which may come from different runs.
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nRenumbering an article with %zu stock records and %zu supplier prices, best of %d runs: "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_records, g_records, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(3);
  // Reps and record count are settled before the benchmark is registered, since g_reps is passed
  // along there and each run reads g_records when it writes its files.
  g_records = bench::ScaledCount(g_records, 1, 20000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterTimed("article_renumber/engine_vs_sqlite", BM_Renumber, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
