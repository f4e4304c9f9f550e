// The SQLite peer's calls the benches make, failing the run on an error.
#pragma once

#include <sqlite3.h>

#include <string>

#include "bench_common.h"

namespace bench {

inline void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    Fail(std::string("SQLite: ") + (error ? error : "?"));
}

inline sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
    Fail(std::string("SQLite: ") + sqlite3_errmsg(db));
  return statement;
}

// A text bound by copy.
inline void BindText(sqlite3_stmt* statement, int column, const std::string& text) {
  sqlite3_bind_text(statement, column, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
}

// The statement run to its end and reset for the next row.
inline void StepDone(sqlite3_stmt* statement, const char* failure = "SQLite insert failed") {
  if (sqlite3_step(statement) != SQLITE_DONE) Fail(failure);
  sqlite3_reset(statement);
}

}  // namespace bench
