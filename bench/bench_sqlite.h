// The SQLite peer's two calls every bench makes, failing the run on an error.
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

}  // namespace bench
