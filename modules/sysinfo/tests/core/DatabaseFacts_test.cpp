// The database state: the engine's version for local files, the server's facts for a data
// directory whose engine.ini names one (on the tests' private cluster), and the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pg_cluster.h"
#include "sysinfo/core/DatabaseFacts.h"

namespace {

using namespace about;

// An engine that answers version 9.5 with the letter T in its second entry.
int16_t Answer95(TEngineVersionBuffer& answer) {
  // Clears the buffer, then sets only the entries that the state text shows: 9 at index 5, 5 at
  // index 7 and the letter at index 9 come out as "9.5 T".
  answer = {};
  answer[5] = 9;
  answer[7] = 5;
  answer[9] = 'T';
  // Zero means the engine answered. Another value is reported as the status, like the 20 of the
  // refusing engine below.
  return 0;
}

// ASSERT needs a function returning void, and on failure it leaves only this helper, not the
// calling test. The file is closed on return, so the reader sees the whole text.
void WriteText(const QString& file, const QByteArray& text) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text);
}

TEST(DatabaseFacts, LocalFilesAskTheEngine) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* name;
    QString dataPath;
    TEngineVersionQuery engine;
    const char* state;
  };
  const Case cases[] = {
      {"no engine.ini", dir.path(), Answer95, "Datenbankmodul 9.5 T (lokale Dateien) aktiv"},
      {"no data path", QString(), Answer95, "Datenbankmodul 9.5 T (lokale Dateien) aktiv"},
      {"engine refuses", dir.path(), [](TEngineVersionBuffer&) { return int16_t(20); },
       "Datenbankmodul nicht erreichbar (Status 20)"},
  };
  for (const Case& c : cases) {
    const TDatabaseFacts facts = ReadDatabaseFacts(c.dataPath, c.engine);
    EXPECT_EQ(facts.StateText, c.state) << c.name;
    // Local files have no server properties, whether the engine answers or refuses.
    EXPECT_TRUE(facts.Properties.empty()) << c.name;
  }
}

TEST(DatabaseFacts, TheRecordEngineAnswers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Asks the real engine, so only the words around the version are checked and not its number.
  const QString state = ReadDatabaseFacts(dir.path(), QueryEngineVersion).StateText;
  EXPECT_TRUE(state.startsWith("Datenbankmodul ")) << state.toStdString();
  EXPECT_TRUE(state.endsWith(" (lokale Dateien) aktiv")) << state.toStdString();
}

TEST(DatabaseFacts, ServerFacts) {
  PG_CLUSTER_OR_SKIP(cluster);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string dbname = cluster->WriteEngineIni(dir.path().toStdString());
  // Records whether the engine was asked: with a server named in engine.ini, the facts must come
  // from the server alone.
  bool asked = false;
  const TDatabaseFacts facts = ReadDatabaseFacts(dir.path(), [&](TEngineVersionBuffer&) {
    asked = true;
    return int16_t(0);
  });
  EXPECT_FALSE(asked);
  EXPECT_TRUE(facts.StateText.startsWith("PostgreSQL V")) << facts.StateText.toStdString();
  EXPECT_TRUE(facts.StateText.endsWith(" (aktiv)")) << facts.StateText.toStdString();
  QStringList names;
  for (const auto& [name, value] : facts.Properties) names << name;
  // Stops on a difference, since the checks below pick the properties by their position in this
  // order.
  ASSERT_EQ(names, (QStringList{"Serverversion", "Zeichensatz", "Sortierung", "Datenbank",
                                "Benutzer", "Adresse", "TLS"}));
  EXPECT_TRUE(facts.StateText.contains(facts.Properties[0].second));
  EXPECT_EQ(facts.Properties[1].second, "UTF8");
  // The sort order depends on how the cluster was set up, so it only has to be there.
  EXPECT_FALSE(facts.Properties[2].second.isEmpty());
  EXPECT_EQ(facts.Properties[3].second.toStdString(), dbname);
  EXPECT_EQ(facts.Properties[4].second.toStdString(), cluster->Settings().user);
  EXPECT_EQ(facts.Properties[5].second, "lokaler Socket");
  EXPECT_EQ(facts.Properties[6].second, "Nein");
}

TEST(DatabaseFacts, ServerFailuresShowInTheState) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An existing but empty folder. PostgreSQL's client takes a host that starts with a slash as the
  // folder of the local socket, so the connection fails at once and without a network.
  const QString missing = dir.filePath("kein-server");
  ASSERT_TRUE(QDir().mkpath(missing));
  struct Case {
    const char* name;
    QByteArray ini;
    const char* state;
  };
  const Case cases[] = {
      {"no server at the socket",
       "[Server]\nhost=" + missing.toUtf8() + "\nport=5999\ndbname=werkora\nuser=werkora\n",
       "PostgreSQL-Server nicht erreichbar (Status 20)"},
      {"no database named", "[Server]\nhost=" + missing.toUtf8() + "\n",
       "engine.ini ohne Datenbank oder nicht lesbar (Status 2)"},
  };
  for (const Case& c : cases) {
    WriteText(dir.filePath("engine.ini"), c.ini);
    // Answer95 would give "Datenbankmodul 9.5 T", so silently falling back to the local engine
    // would fail the check of the state.
    const TDatabaseFacts facts = ReadDatabaseFacts(dir.path(), Answer95);
    // Only the start is compared, which leaves room for details after the status.
    EXPECT_TRUE(facts.StateText.startsWith(c.state))
        << c.name << ": " << facts.StateText.toStdString();
    EXPECT_TRUE(facts.Properties.empty()) << c.name;
  }
}

}  // namespace
