// A project's chain file for the position tree benchmarks: the records inserted through their
// views in a shuffled order, so that each step of the walk lands elsewhere in the file, then
// linked in chain order; the peer's SQLite file beside it gets each linked record.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "bench_sqlite.h"
#include "projectdata/core/ChainWalker.h"

namespace bench {

// The chain file's views of positions, lots and titles.
struct ChainViews {
  std::unique_ptr<TVAccess> positions, lots, titles;
};

// The views on the chain file in dir, made from the schemas.
inline ChainViews OpenChainViews(const std::filesystem::path& dir) {
  const std::string file = (dir / "WR_LTP_1.DAT").string();
  return {OpenSchemaView("POS", "POS_Table", dir, file),
          OpenSchemaView("LOS", "LOS_Table", dir, file),
          OpenSchemaView("TIT", "Titel_Table", dir, file)};
}

// The chain file written anew in dir from the schemas, and its views.
inline ChainViews WriteChainFile(const std::filesystem::path& dir) {
  WriteSchemaFiles(dir, {{"POS_Table", (dir / "WR_LTP_1.DAT").string()}});
  return OpenChainViews(dir);
}

// The records inserted in a shuffled order (always the same one); put clears the view of record
// i, sets its fields and hands it back. The records' positions in chain order.
template <class Record>
std::vector<uint32_t> InsertShuffled(const std::vector<Record>& records,
                                     const std::function<TVAccess&(const Record&, size_t)>& put) {
  std::vector<size_t> order(records.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(4711));
  std::vector<uint32_t> at(records.size());
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (const size_t i : order) {
    TVAccess& view = put(records[i], i);
    if (view.Insert() != 0) Fail("insert into the chain file failed");
    at[i] = view.Position();
  }
  if (transaction.Commit() != 0) Fail("cannot commit the records");
  return at;
}

// The peer's database in dir, its schema made and a transaction begun.
inline sqlite3* OpenChainPeer(const std::filesystem::path& dir, const char* schema) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  Exec(db, schema);
  Exec(db, "BEGIN;");
  return db;
}

// The records at the positions in at linked in that order through the positions view; insert
// gets record i's position, its successor and its linked record image, and binds the rest of
// the peer's row, which is then written. The peer's transaction is committed and closed.
inline void LinkChain(
    TVAccess& positions, const std::vector<uint32_t>& at, sqlite3* db, sqlite3_stmt* insert,
    const std::function<void(size_t i, uint32_t self, uint32_t naechst, const uint8_t*)>& bind) {
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t i = 0; i < at.size(); ++i) {
    const uint32_t self = at[i];
    const uint32_t naechst = i + 1 == at.size() ? 0 : at[i + 1];
    positions.SetPosition(self);
    if (positions.GetDirect() != 0) Fail("cannot read a record back");
    uint8_t* record = positions.RecordBuffer();
    projects::ChainHead head = projects::ChainHead::FromRecord(record);
    head.vor = i == 0 ? 0 : int32_t(at[i - 1]);
    head.selbst = int32_t(self);
    head.naechst = int32_t(naechst);
    head.ToRecord(record);
    if (positions.Update() != 0) Fail("cannot link a record");
    bind(i, self, naechst, record);
    StepDone(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the links");
  sqlite3_finalize(insert);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

// A text column of the peer's row.
inline QString ColumnText(sqlite3_stmt* row, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                           sqlite3_column_bytes(row, column));
}

}  // namespace bench
