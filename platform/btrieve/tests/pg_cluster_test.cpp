// The private server cluster of the tests: reachable only through its socket, databases apart
// per data directory, restarts that end sessions and keep commits, and nothing left behind when
// its owner ends, a killed owner included.
#include "pg_cluster.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

namespace fs = std::filesystem;

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Conn Connect(const std::string& conninfo) {
  return Conn(PQconnectdb(conninfo.c_str()), &PQfinish);
}

// The single value a query answers; "<null>" for NULL, "<error: ...>" when it fails.
std::string Value(PGconn* conn, const std::string& sql) {
  PGresult* r = PQexec(conn, sql.c_str());
  std::string out;
  if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
    out = PQgetisnull(r, 0, 0) ? "<null>" : PQgetvalue(r, 0, 0);
  else if (PQresultStatus(r) == PGRES_COMMAND_OK)
    out = "<ok>";
  else
    out = std::string("<error: ") + PQresultErrorMessage(r) + ">";
  PQclear(r);
  return out;
}

// A process that has ended but was not reaped yet (its parent is init) counts as gone.
bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// The server's process id, from its lock file.
pid_t ServerPid(const std::string& folder) {
  std::ifstream in(folder + "/data/postmaster.pid");
  pid_t pid = 0;
  in >> pid;
  return pid;
}

// Waits up to `ms` for `done`.
template <typename F>
bool Eventually(F done, int ms = 15000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::map<std::string, std::string> ReadIni(const fs::path& file) {
  std::map<std::string, std::string> values;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

TEST(PgCluster, IsReachedOnlyThroughItsSocketAsAnOrdinaryRole) {
  PG_CLUSTER_OR_SKIP(cluster);
  Conn conn = Connect(cluster->Settings().Conninfo());
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  EXPECT_EQ(Value(conn.get(), "SELECT current_user"), "werkora");
  EXPECT_EQ(Value(conn.get(), "SELECT current_database()"), "werkora");
  EXPECT_EQ(Value(conn.get(), "SELECT inet_server_addr()"), "<null>") << "not a Unix socket";
  EXPECT_EQ(Value(conn.get(), "SELECT rolsuper::text FROM pg_roles WHERE rolname = current_user"),
            "false");
  EXPECT_EQ(Value(conn.get(), "SHOW listen_addresses"), "");
  EXPECT_TRUE(fs::exists(cluster->SocketDir() + "/.s.PGSQL." + std::to_string(cluster->Port())));

  struct stat st {};
  ASSERT_EQ(stat(cluster->Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "others can reach the socket folder";
  if (geteuid() == 0) {
    const pid_t server = ServerPid(cluster->Folder());
    ASSERT_GT(server, 0);
    struct stat proc {};
    ASSERT_EQ(stat(("/proc/" + std::to_string(server)).c_str(), &proc), 0);
    EXPECT_NE(proc.st_uid, 0u) << "the server runs as root";
  }
}

TEST(PgCluster, GivesEachDataDirectoryADatabaseOfItsOwn) {
  PG_CLUSTER_OR_SKIP(cluster);
  TempDir dirs[2];
  std::string names[2];
  for (int i = 0; i < 2; ++i) names[i] = cluster->WriteEngineIni(dirs[i].path().string());
  EXPECT_NE(names[0], names[1]);

  // The engine.ini's values reach the database it names, as the tests' role.
  Conn conns[2] = {Connect(""), Connect("")};
  for (int i = 0; i < 2; ++i) {
    auto ini = ReadIni(dirs[i].path() / "engine.ini");
    EXPECT_EQ(ini["dbname"], names[i]);
    PgSettings settings{ini["host"], std::stoi(ini["port"]), ini["dbname"], ini["user"]};
    conns[i] = Connect(settings.Conninfo() + " sslmode=" + ini["sslmode"]);
    ASSERT_EQ(PQstatus(conns[i].get()), CONNECTION_OK) << PQerrorMessage(conns[i].get());
    EXPECT_EQ(Value(conns[i].get(), "SELECT current_database()"), names[i]);
  }
  ASSERT_EQ(Value(conns[0].get(), "CREATE TABLE files (id int)"), "<ok>");
  EXPECT_EQ(Value(conns[1].get(), "SELECT to_regclass('files')::text"), "<null>")
      << "the second directory's database sees the first's table";
}

TEST(PgCluster, RestartEndsSessionsAndKeepsCommits) {
  PG_CLUSTER_OR_SKIP(shared);
  // A cluster of its own, so that the shared one's other users are not cut off.
  (void)shared;
  auto cluster = PgCluster::Create();
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "immediate" : "fast");
    const std::string db = cluster->CreateDatabase();
    PgSettings settings = cluster->Settings();
    settings.dbname = db;
    Conn before = Connect(settings.Conninfo());
    ASSERT_EQ(PQstatus(before.get()), CONNECTION_OK) << PQerrorMessage(before.get());
    ASSERT_EQ(Value(before.get(), "CREATE TABLE t AS SELECT 42 AS v"), "<ok>");

    cluster->Restart(immediate);
    EXPECT_TRUE(cluster->Running());
    EXPECT_NE(Value(before.get(), "SELECT 1").rfind("<error", 0), std::string::npos)
        << "a session outlived the restart";
    Conn after = Connect(settings.Conninfo());
    ASSERT_EQ(PQstatus(after.get()), CONNECTION_OK) << PQerrorMessage(after.get());
    EXPECT_EQ(Value(after.get(), "SELECT v FROM t"), "42");
  }
  cluster->Stop();
  EXPECT_FALSE(cluster->Running());
  EXPECT_NE(PQstatus(Connect(cluster->Settings().Conninfo()).get()), CONNECTION_OK);
  cluster->Start();
  EXPECT_EQ(PQstatus(Connect(cluster->Settings().Conninfo()).get()), CONNECTION_OK);
}

// The owner's end, clean or killed, stops the server and removes the folder.
TEST(PgCluster, LeavesNothingBehindWhenItsOwnerEnds) {
  PG_CLUSTER_OR_SKIP(shared);
  (void)shared;
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "owner killed" : "owner ends normally");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      std::string folder;
      {
        auto cluster = PgCluster::Create();
        folder = cluster->Folder() + "\n";
        if (write(fds[1], folder.data(), folder.size()) < 0) _exit(1);
        if (killed) pause();
      }
      _exit(0);
    }
    close(fds[1]);
    std::string folder;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') folder += c;
    close(fds[0]);
    ASSERT_FALSE(folder.empty()) << "the child's cluster did not start";
    const pid_t server = ServerPid(folder);
    if (killed) {
      ASSERT_GT(server, 0);
      EXPECT_TRUE(Alive(server));
      kill(child, SIGKILL);
    }
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(Eventually([&] { return !fs::exists(folder); })) << folder << " is left";
    if (server > 0) {
      EXPECT_TRUE(Eventually([&] { return !Alive(server); })) << "server runs on";
    }
  }
}

}  // namespace
}  // namespace btrieve::testing
