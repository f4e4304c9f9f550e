/*
 * Produces a status line for the suite's database and, for a server, a list of named facts.
 * ReadDatabaseFacts picks the source: if server settings are found under the data path,
 * ServerFacts opens a session and runs one fixed query; otherwise the version callback is asked.
 * Failures are not thrown from here but worded into StateText, with the list left empty.
 */
#include "sysinfo/core/DatabaseFacts.h"

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "pg_store.h"

namespace about {

namespace {

// One row per fact, in the order shown. Fixed text: nothing of the caller goes into it.
constexpr char kFactsQuery[] =
    "SELECT 'Serverversion' AS name, current_setting('server_version') AS value "
    "UNION ALL SELECT 'Zeichensatz', pg_encoding_to_char(d.encoding) "
    "  FROM pg_database d WHERE d.datname = current_database() "
    "UNION ALL SELECT 'Sortierung', d.datcollate::text "
    "  FROM pg_database d WHERE d.datname = current_database() "
    "UNION ALL SELECT 'Datenbank', current_database()::text "
    "UNION ALL SELECT 'Benutzer', current_user::text "
    "UNION ALL SELECT 'Adresse', coalesce(host(inet_server_addr()) || ':' || "
    "  inet_server_port()::text, 'lokaler Socket') "
    "UNION ALL SELECT 'TLS', coalesce((SELECT CASE WHEN s.ssl THEN 'Ja (' || s.version || ', ' || "
    "  s.cipher || ')' ELSE 'Nein' END FROM pg_stat_ssl s WHERE s.pid = pg_backend_pid()), "
    "  'Nein')";

// A PGresult has to be released with PQclear, not delete; as the deleter of a unique_ptr this
// covers the early return too.
struct TResultCloser {
  void operator()(PGresult* result) const { PQclear(result); }
};

// Server messages can run over several lines, while the status is a single entry. Trimming first
// keeps a leading line break from yielding an empty text.
QString FirstLine(const char* message) {
  return QString::fromUtf8(message).trimmed().section(u'\n', 0, 0);
}

TDatabaseFacts ServerFacts(const btrieve::ServerSettings& settings) {
  TDatabaseFacts facts;
  // A session of its own (the engine's connection settings, 10 seconds to connect), so that the
  // question leaves the engine's sessions alone; it ends with this call.
  std::shared_ptr<btrieve::PgSession> session;
  if (const int16_t status = btrieve::PgSession::Connect(settings, &session); status != 0) {
    facts.StateText = QStringLiteral("PostgreSQL-Server nicht erreichbar (Status %1)").arg(status);
    return facts;
  }
  // The server reports its version while connecting, so this needs no query and is there even if
  // the one below fails.
  PGconn* conn = session->Conn();
  facts.StateText = QStringLiteral("PostgreSQL V") +
                    QString::fromUtf8(PQparameterStatus(conn, "server_version")) +
                    QStringLiteral(" (aktiv)");
  // PQexec can return null when memory runs out; PQresultStatus reports that as a fatal error, so
  // the check below covers it.
  std::unique_ptr<PGresult, TResultCloser> result(PQexec(conn, kFactsQuery));
  if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
    facts.StateText += QStringLiteral(", Abfrage fehlgeschlagen: ") +
                       FirstLine(PQresultErrorMessage(result.get()));
    return facts;
  }
  // The texts belong to the result and are copied before it is cleared. A NULL column arrives as
  // an empty text.
  for (int row = 0; row < PQntuples(result.get()); ++row)
    facts.Properties.emplace_back(QString::fromUtf8(PQgetvalue(result.get(), row, 0)),
                                  QString::fromUtf8(PQgetvalue(result.get(), row, 1)));
  return facts;
}

}  // namespace

TDatabaseFacts ReadDatabaseFacts(const QString& dataPath, const TEngineVersionQuery& engine) {
  if (!dataPath.isEmpty()) {
    btrieve::ServerSettings settings;
    bool found = false;
    const int16_t status = btrieve::ReadServerSettings(dataPath.toStdString(), &settings, &found);
    // Settings that were found but are unusable end here: falling through would report the local
    // engine for a directory set up for a server.
    if (found && status != 0)
      return {QStringLiteral("engine.ini ohne Datenbank oder nicht lesbar (Status %1)").arg(status),
              {}};
    if (found) return ServerFacts(settings);
  }
  TEngineVersionBuffer answer{};
  // Without a callback the status is set to 20, which takes the same path as a failed request.
  const int16_t status = engine ? engine(answer) : int16_t(20);
  if (status != 0)
    return {QStringLiteral("Datenbankmodul nicht erreichbar (Status %1)").arg(status), {}};
  return {QStringLiteral("Datenbankmodul ") + EngineVersionTextOf(status, answer).trimmed() +
              QStringLiteral(" (lokale Dateien) aktiv"),
          {}};
}

}  // namespace about
