// The state of the suite's database for the about box: a data directory whose engine.ini names a
// server is asked there (libpq, the password from libpq's own sources, 10 seconds to connect);
// else the record engine tells its version, as the splash window asks it.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "EngineVersion.h"

namespace about {

struct TDatabaseFacts {
  QString StateText;  // "Datenbankstatus"
  // The server's facts in their order (group "SQL-Datenbank"); empty for local files and for a
  // server that could not be reached.
  std::vector<std::pair<QString, QString>> Properties;
};

// dataPath: the data directory (DB_Pfad); engine: the version request for local files.
TDatabaseFacts ReadDatabaseFacts(const QString& dataPath, const TEngineVersionQuery& engine);

}  // namespace about
