// A private PostgreSQL cluster for the tests and benchmarks of the server store: initdb and pg_ctl
// in a temporary folder of its own, reachable only through a Unix socket in that folder (no TCP
// listener at all). When the tests run as root the server runs as the unprivileged "postgres"
// user that Debian's postgresql package creates. A watchdog process stops the server and removes
// the folder when the process that started it ends in any way, killed included.
//
// Without the server binaries Shared() answers nullptr, and PG_CLUSTER_OR_SKIP skips the test with
// the reason; a cluster that exists but does not start is a failure, not a skip.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace btrieve::testing {

// Connection settings as the engine and libpq take them.
struct PgSettings {
  std::string host;  // the socket folder
  int port = 0;
  std::string dbname;
  std::string user;

  // A libpq keyword/value connection string (values quoted).
  std::string Conninfo() const;
};

class PgCluster {
 public:
  // The cluster of this test binary, started at the first call and stopped when the process
  // ends. nullptr when no server binaries are installed (UnavailableReason() says so); throws
  // std::runtime_error, with the server's log, when they are but the cluster does not start.
  static PgCluster* Shared();
  static std::string UnavailableReason();

  // A cluster of its own, stopped and removed by its destructor (benchmarks; tests that stop
  // the server should use their own). Throws std::runtime_error when it cannot start.
  static std::unique_ptr<PgCluster> Create();

  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  const std::string& Folder() const { return folder_; }  // holds data/, the socket and the logs
  const std::string& SocketDir() const { return folder_; }
  int Port() const { return port_; }

  // The tests' own login role (no superuser) on its database "werkora".
  PgSettings Settings() const;
  // The superuser, for what a test does to the server (pg_terminate_backend, looking at locks).
  PgSettings AdminSettings() const;

  // A new empty database owned by the tests' role; answers its name.
  std::string CreateDatabase();
  // Writes `dataDir`/engine.ini sending that directory's files to a new database of their own,
  // so that no two data directories meet on the server; answers the database's name.
  std::string WriteEngineIni(const std::string& dataDir);
  // The same on a given database (two directories on one database, a directory reopened).
  void WriteEngineIni(const std::string& dataDir, const std::string& dbname) const;

  // Stops the server (every session ends; `immediate` as after a crash, no clean shutdown) and
  // starts it again. Stop() and Start() apart leave it down in between.
  void Restart(bool immediate = false);
  void Stop(bool immediate = false);
  void Start();
  bool Running() const { return running_; }

 private:
  PgCluster() = default;
  void Init();
  void Run(const std::string& what, const std::vector<std::string>& args) const;
  void StartWatchdog();
  bool CopyData(const std::string& from, const std::string& to) const;

  std::string bin_;     // folder of initdb, pg_ctl, postgres
  std::string folder_;  // the cluster's own temporary folder
  int port_ = 5432;
  bool dropPrivileges_ = false;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  pid_t owner_ = 0;  // only this process stops the cluster (forked test children do not)
  pid_t watchdog_ = 0;
  int watchdogPipe_ = -1;
  bool running_ = false;
};

}  // namespace btrieve::testing

// In a test: binds `name` to the shared cluster, or skips the test when no server is installed.
#define PG_CLUSTER_OR_SKIP(name)                                                 \
  ::btrieve::testing::PgCluster* name = ::btrieve::testing::PgCluster::Shared(); \
  if (name == nullptr) GTEST_SKIP() << ::btrieve::testing::PgCluster::UnavailableReason()
