#include "pg_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace btrieve::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "werkora";
constexpr const char* kDatabase = "werkora";
constexpr const char* kAdmin = "postgres";
constexpr const char* kServerUser = "postgres";

std::string Quote(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// For the watchdog's shell script.
std::string ShellQuote(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool HasServer(const fs::path& dir) {
  return access((dir / "initdb").c_str(), X_OK) == 0 && access((dir / "pg_ctl").c_str(), X_OK) == 0;
}

// The folder of initdb and pg_ctl: PATH first, then Debian's versioned folders, newest first.
std::string FindServerBin() {
  if (const char* path = getenv("PATH")) {
    std::stringstream parts(path);
    std::string dir;
    while (std::getline(parts, dir, ':'))
      if (!dir.empty() && HasServer(dir)) return dir;
  }
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string version = entry.path().filename().string();
    if (HasServer(entry.path() / "bin")) found.emplace_back(atoi(version.c_str()), version);
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end());
  return "/usr/lib/postgresql/" + found.back().second + "/bin";
}

std::string Tail(const fs::path& file, size_t lines = 20) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  std::string out;
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
    out += all[i] + "\n";
  return out;
}

// Runs one statement as `settings`' user; throws with the server's message.
void Exec(const PgSettings& settings, const std::string& sql) {
  PGconn* conn = PQconnectdb(settings.Conninfo().c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
  } else {
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
    PQclear(result);
  }
  PQfinish(conn);
  if (!error.empty()) throw std::runtime_error("test cluster: " + sql + ": " + error);
}

// initdb's options (the folder comes first).
const std::vector<std::string> kInitdbOptions = {"-U", kAdmin, "-A",         "trust",
                                                 "-E", "UTF8", "--locale=C", "--no-sync"};

// Where initdb's output for the server in `bin` is kept: the user's cache, one folder per
// server binary (its path and time) and options, so that an updated server makes a new one.
std::string TemplateFolder(const std::string& bin) {
  const char* xdg = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  std::string base;
  if (xdg && *xdg)
    base = xdg;
  else if (home && *home)
    base = std::string(home) + "/.cache";
  else
    return {};
  std::error_code ec;
  const fs::path server = fs::canonical(fs::path(bin) / "postgres", ec);
  if (ec) return {};
  const auto time = fs::last_write_time(server, ec);
  if (ec) return {};
  std::string identity = server.string() + ":" + std::to_string(time.time_since_epoch().count());
  for (const auto& option : kInitdbOptions) identity += " " + option;
  const size_t key = std::hash<std::string>{}(identity);
  char name[32];
  std::snprintf(name, sizeof name, "%016zx", key);
  return base + "/werkora/pg_template/" + name;
}

// Keeps a fresh initdb output as the template; several processes may do it at once, so each
// copies to a folder of its own and the first rename wins.
void KeepTemplate(const std::string& data, const std::string& cached) {
  std::error_code ec;
  const std::string staging = cached + ".new" + std::to_string(getpid());
  fs::create_directories(fs::path(cached).parent_path(), ec);
  fs::remove_all(staging, ec);
  fs::copy(data, staging, fs::copy_options::recursive, ec);
  if (ec || rename(staging.c_str(), cached.c_str()) != 0) fs::remove_all(staging, ec);
}

struct SharedState {
  std::mutex mutex;
  bool tried = false;
  std::unique_ptr<PgCluster> cluster;
  std::string unavailable;  // no binaries
  std::string failure;      // binaries, but no cluster
};

SharedState& State() {
  static SharedState state;
  return state;
}

}  // namespace

std::string PgSettings::Conninfo() const {
  return "host=" + Quote(host) + " port=" + std::to_string(port) + " dbname=" + Quote(dbname) +
         " user=" + Quote(user);
}

PgCluster* PgCluster::Shared() {
  SharedState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.tried) {
    state.tried = true;
    if (FindServerBin().empty()) {
      state.unavailable =
          "no PostgreSQL server binaries (initdb, pg_ctl) in PATH or /usr/lib/postgresql/*/bin: "
          "install Debian's postgresql package to run the server tests";
    } else {
      try {
        state.cluster = Create();
      } catch (const std::exception& e) {
        state.failure = e.what();
      }
    }
  }
  if (!state.failure.empty()) throw std::runtime_error(state.failure);
  return state.cluster.get();
}

std::string PgCluster::UnavailableReason() {
  SharedState& state = State();
  std::lock_guard lock(state.mutex);
  return state.unavailable;
}

std::unique_ptr<PgCluster> PgCluster::Create() {
  std::unique_ptr<PgCluster> cluster(new PgCluster);
  cluster->Init();
  return cluster;
}

void PgCluster::Init() {
  owner_ = getpid();
  bin_ = FindServerBin();
  if (bin_.empty()) throw std::runtime_error("no PostgreSQL server binaries (initdb, pg_ctl)");

  // initdb and the server refuse to run as root.
  if (geteuid() == 0) {
    const passwd* pw = getpwnam(kServerUser);
    if (pw == nullptr)
      throw std::runtime_error(
          "test cluster: running as root, but there is no user \"postgres\" to run the server as");
    dropPrivileges_ = true;
    uid_ = pw->pw_uid;
    gid_ = pw->pw_gid;
  }

  // The socket's path must fit sockaddr_un (107 bytes); a long TMPDIR falls back to /tmp.
  std::string base = fs::temp_directory_path().string();
  if (base.size() > 60) base = "/tmp";
  std::string pattern = base + "/wk_pg_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("test cluster: cannot make a folder in " + base);
  folder_ = pattern;
  if (dropPrivileges_ && chown(folder_.c_str(), uid_, gid_) != 0) {
    fs::remove_all(folder_);
    throw std::runtime_error("test cluster: cannot hand " + folder_ + " to \"postgres\"");
  }
  // From here on the watchdog removes the folder whatever happens to this process.
  StartWatchdog();

  const std::string data = folder_ + "/data";
  // initdb is most of a cluster's start: its untouched output is kept once per installed server in
  // the user's cache, and later clusters start from a copy.
  const std::string cached = TemplateFolder(bin_);
  if (cached.empty() || !fs::exists(cached + "/PG_VERSION") || !CopyData(cached, data)) {
    std::error_code ignored;
    fs::remove_all(data, ignored);
    std::vector<std::string> initdb = {bin_ + "/initdb", "-D", data};
    initdb.insert(initdb.end(), kInitdbOptions.begin(), kInitdbOptions.end());
    Run("initdb", initdb);
    if (!cached.empty()) KeepTemplate(data, cached);
  }
  // Trust is safe here: the socket lies in a folder that only the folder's owner can enter.
  // fsync off costs nothing a test can see: a killed server leaves its writes with the kernel.
  // Commits stay synchronous, so an acknowledged commit survives an immediate stop.
  std::ofstream conf(data + "/postgresql.conf", std::ios::app);
  conf << "\nlisten_addresses = ''\n"
       << "unix_socket_directories = " << Quote(folder_) << "\n"
       << "port = " << port_ << "\n"
       << "fsync = off\n"
       << "full_page_writes = off\n"
       << "log_min_messages = warning\n";
  conf.close();
  if (!conf) throw std::runtime_error("test cluster: cannot write postgresql.conf");

  Start();
  Exec(AdminSettings(), std::string("CREATE ROLE ") + kUser + " LOGIN");
  Exec(AdminSettings(), std::string("CREATE DATABASE ") + kDatabase + " OWNER " + kUser);
}

// A copy of the template as the cluster's data folder, owned by the server's user; false when it
// fails (the caller runs initdb then).
bool PgCluster::CopyData(const std::string& from, const std::string& to) const {
  std::error_code ec;
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return false;
  fs::permissions(to, fs::perms::owner_all, ec);  // the server refuses a data folder others enter
  if (ec) return false;
  if (!dropPrivileges_) return true;
  if (lchown(to.c_str(), uid_, gid_) != 0) return false;
  for (auto it = fs::recursive_directory_iterator(to, ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (lchown(it->path().c_str(), uid_, gid_) != 0) return false;
  return !ec;
}

PgCluster::~PgCluster() {
  if (getpid() != owner_) return;  // a forked child leaving: the cluster is its parent's
  try {
    if (running_) Stop();
  } catch (...) {
  }
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
  if (watchdogPipe_ >= 0) close(watchdogPipe_);
  // The watchdog finds nothing left to do; forked children that still hold the pipe keep it
  // waiting, so it is not waited for long.
  for (int i = 0; i < 200 && watchdog_ > 0; ++i) {
    if (waitpid(watchdog_, nullptr, WNOHANG) != 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

PgSettings PgCluster::Settings() const {
  return {folder_, port_, kDatabase, kUser};
}

PgSettings PgCluster::AdminSettings() const {
  return {folder_, port_, "postgres", kAdmin};
}

std::string PgCluster::CreateDatabase() {
  static std::atomic<int> counter{0};
  const std::string name = "werkora_" + std::to_string(++counter);
  Exec(AdminSettings(), "CREATE DATABASE " + name + " OWNER " + kUser);
  return name;
}

std::string PgCluster::WriteEngineIni(const std::string& dataDir) {
  const std::string name = CreateDatabase();
  WriteEngineIni(dataDir, name);
  return name;
}

void PgCluster::WriteEngineIni(const std::string& dataDir, const std::string& dbname) const {
  std::ofstream ini(fs::path(dataDir) / "engine.ini", std::ios::trunc);
  // A Unix socket: there is no transport to encrypt.
  ini << "[Server]\n"
      << "host=" << folder_ << "\n"
      << "port=" << port_ << "\n"
      << "dbname=" << dbname << "\n"
      << "user=" << kUser << "\n"
      << "sslmode=disable\n";
  ini.close();
  if (!ini) throw std::runtime_error("test cluster: cannot write engine.ini in " + dataDir);
}

void PgCluster::Start() {
  Run("pg_ctl start", {bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/server.log",
                       "-w", "-s", "-t", "60", "start"});
  running_ = true;
}

void PgCluster::Stop(bool immediate) {
  running_ = false;
  Run("pg_ctl stop", {bin_ + "/pg_ctl", "-D", folder_ + "/data", "-w", "-s", "-t", "60", "-m",
                      immediate ? "immediate" : "fast", "stop"});
}

void PgCluster::Restart(bool immediate) {
  Stop(immediate);
  Start();
}

// Runs a server program as the server's user, its output into commands.log; throws with the
// logs' ends when it fails.
void PgCluster::Run(const std::string& what, const std::vector<std::string>& args) const {
  const std::string log = folder_ + "/commands.log";
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) throw std::runtime_error("test cluster: cannot write " + log);
  if (dropPrivileges_ && fchown(out, uid_, gid_) != 0) {
    close(out);
    throw std::runtime_error("test cluster: cannot hand " + log + " to \"postgres\"");
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(out, 1);
    dup2(out, 2);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    if (chdir(folder_.c_str()) != 0) _exit(126);
    if (dropPrivileges_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
      _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("test cluster: " + what + " failed in " + folder_ + "\n" + Tail(log) +
                             Tail(folder_ + "/server.log"));
}

// A shell in a session of its own that waits for the end of a pipe only this process writes;
// when the process ends (a kill included), the read ends and the shell stops a server still
// running and removes the folder.
void PgCluster::StartWatchdog() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("test cluster: pipe failed");
  std::string asServer;
  if (dropPrivileges_)
    asServer = "setpriv --reuid=" + std::to_string(uid_) + " --regid=" + std::to_string(gid_) +
               " --clear-groups ";
  const std::string data = ShellQuote(folder_ + "/data");
  const std::string script = "cat >/dev/null; if [ -f " + data + "/postmaster.pid ]; then " +
                             asServer + ShellQuote(bin_ + "/pg_ctl") + " -D " + data +
                             " -s -w -t 30 -m immediate stop >/dev/null 2>&1; fi; rm -rf " +
                             ShellQuote(folder_);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(fds[0], 0);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    // Ignored before the exec, so that a terminal's Ctrl-C or a hang-up does not end it early.
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[0]);
  if (pid < 0) {
    close(fds[1]);
    throw std::runtime_error("test cluster: fork failed");
  }
  watchdog_ = pid;
  watchdogPipe_ = fds[1];
}

}  // namespace btrieve::testing
