// Workstations on one server: a client transaction over two files commits as one or not at all,
// and a lost connection (a terminated session, a restarted server) answers the call in progress,
// loses nothing that was answered as done and takes away the locks it held, visibly.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_client.h"
#include "pg_store.h"

namespace btrieve::testing {
namespace {

// The engine's shared session of the directory's server, in this process.
std::shared_ptr<PgSession> EngineSession(const TempDir& dir) {
  ServerSettings settings;
  bool found = false;
  EXPECT_EQ(ReadServerSettings(dir.path().string(), &settings, &found), 0);
  EXPECT_TRUE(found);
  std::shared_ptr<PgSession> session;
  EXPECT_EQ(PgSession::Shared(settings, &session), 0);
  return session;
}

// Ends a server session as an administrator does with a hanging workstation.
void Terminate(PgCluster& cluster, int backendPid) {
  const PgSettings admin = cluster.AdminSettings();
  PGconn* conn = PQconnectdb(admin.Conninfo().c_str());
  ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
  const std::string sql = "SELECT pg_terminate_backend(" + std::to_string(backendPid) + ")";
  PGresult* r = PQexec(conn, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn);
  PQclear(r);
  PQfinish(conn);
}

// The ids of `ids` that the file holds, read by a fresh cursor.
std::vector<int> Present(const std::string& path, const std::vector<int>& ids) {
  Client c;
  EXPECT_EQ(c.Open(path), 0);
  std::vector<int> found;
  for (int id : ids)
    if (c.Get(op::kGetEqual, 0, LE32(id)) == 0) found.push_back(id);
  c.Close();
  return found;
}

// Which server a file goes to: the nearest engine.ini up from it with a [Server] section, whose
// folder the file's catalogue name is relative to. No server is asked.
TEST(ServerDirectory, TheNearestEngineIniWithAServerSectionCounts) {
  const std::string server = "[Server]\nhost=db.firma.lan\ndbname=top\n";
  const std::string local = "[Server]\nhost=/run/postgresql\ndbname=sub\npassword=geheim\n";
  const std::string other = "[Grafik]\nbreite=800\n";
  const std::string broken = "[Server]\nhost=db.firma.lan\n";
  struct Case {
    const char* name;
    std::string top, sub;  // engine.ini of the folder and of its folder "Sub" ("" none)
    const char* file;      // below the folder
    int16_t status;
    const char* dbname;  // nullptr: no server
    const char* below;
    const char* sslmode;
  };
  const Case cases[] = {
      {"own folder", server, "", "A.DAT", 0, "top", "A.DAT", "verify-full"},
      {"folder below", server, "", "Sub/A.DAT", 0, "top", "Sub/A.DAT", "verify-full"},
      {"nearest first", server, local, "Sub/A.DAT", 0, "sub", "A.DAT", ""},
      {"none", "", "", "Sub/A.DAT", 0, nullptr, "", ""},
      {"another program's above", other, "", "Sub/A.DAT", 0, nullptr, "", ""},
      {"another program's in the own folder", "", other, "Sub/A.DAT", 2, nullptr, "", ""},
      {"no database above", broken, "", "Sub/A.DAT", 2, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "Sub");
    if (!c.top.empty()) std::ofstream(dir.path() / "engine.ini") << c.top;
    if (!c.sub.empty()) std::ofstream(dir.path() / "Sub" / "engine.ini") << c.sub;
    ServerSettings settings;
    bool found = false;
    std::string below;
    EXPECT_EQ(FindServerDirectory(dir.File(c.file), &settings, &found, &below), c.status);
    if (c.status != 0) continue;
    ASSERT_EQ(found, c.dbname != nullptr);
    if (!found) continue;
    EXPECT_EQ(settings.dbname, c.dbname);
    EXPECT_EQ(below, c.below);
    EXPECT_EQ(settings.sslmode, c.sslmode);
    EXPECT_EQ(settings.Key().find("geheim"), std::string::npos);
  }
}

TEST(EngineServer, ATransactionOverTwoFilesCommitsAsOneOrNotAtAll) {
  PG_CLUSTER_OR_SKIP(cluster);
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "end" : "abort");
    ChildProcess other;
    CurrentStore() = Store::kServer;
    TempDir dir;
    CurrentStore() = Store::kSqlite;
    const std::string orders = dir.File("ORDERS.DAT"), lines = dir.File("LINES.DAT");
    MakeIdNameFile(orders, {1});
    MakeIdNameFile(lines, {1});
    ASSERT_EQ(other.Open(0, orders), 0);
    ASSERT_EQ(other.Open(1, lines), 0);

    Client a, b;
    ASSERT_EQ(a.Open(orders), 0);
    ASSERT_EQ(b.Open(lines), 0);
    ASSERT_EQ(a.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(a.Insert(IdNameRecord(2)), 0);
    ASSERT_EQ(b.Insert(IdNameRecord(2)), 0);
    // The other workstation sees neither change while the transaction runs.
    EXPECT_EQ(other.Get(0, op::kGetEqual, 0, LE32(2)).status, 4);
    EXPECT_EQ(other.Get(1, op::kGetEqual, 0, LE32(2)).status, 4);
    ASSERT_EQ(a.Transaction(commit ? op::kEndTransaction : op::kAbortTransaction), 0);
    const int16_t expected = commit ? 0 : 4;
    EXPECT_EQ(other.Get(0, op::kGetEqual, 0, LE32(2)).status, expected);
    EXPECT_EQ(other.Get(1, op::kGetEqual, 0, LE32(2)).status, expected);
    a.Close();
    b.Close();
  }
}

TEST(EngineServer, ATerminatedSessionLosesNothingAnsweredAndItsLocksAreGone) {
  PG_CLUSTER_OR_SKIP(cluster);
  ChildProcess other;
  CurrentStore() = Store::kServer;
  TempDir dir;
  CurrentStore() = Store::kSqlite;
  const std::string path = dir.File("LOST.DAT");
  MakeIdNameFile(path, {1, 2, 3});
  Client c;
  ASSERT_EQ(c.Open(path), 0);
  ASSERT_EQ(other.Open(0, path), 0);
  ASSERT_EQ(c.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(2)), 0);
  ASSERT_EQ(other.Get(0, op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(2)).status, 84);

  // A writer runs while its session is ended under it.
  Client writer;
  ASSERT_EQ(writer.Open(path), 0);
  std::vector<int> answered, failed;
  std::atomic<bool> started{false};
  std::thread t([&] {
    for (int id = 100; id < 400; ++id) {
      const int16_t st = writer.Insert(IdNameRecord(id));
      (st == 0 ? answered : failed).push_back(id);
      if (st != 0) EXPECT_EQ(st, status::kRecordManagerInactive) << id;
      started = true;
    }
  });
  while (!started) std::this_thread::yield();
  Terminate(*cluster, EngineSession(dir)->BackendPid());
  t.join();
  EXPECT_FALSE(failed.empty()) << "the loss went unnoticed";
  EXPECT_GT(answered.size(), failed.size());

  std::vector<int> all = {1, 2, 3};
  all.insert(all.end(), answered.begin(), answered.end());
  EXPECT_EQ(Present(path, all), all);

  // The lock went with the session: the other workstation takes the record, and this cursor no
  // longer counts it as its own.
  EXPECT_EQ(other.Get(0, op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(2)).status, 0);
  EXPECT_EQ(c.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(2)), 84);
  EXPECT_EQ(c.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)), 0);
  c.Close();
  writer.Close();
}

TEST(EngineServer, AServerRestartLosesNothingAnsweredAndTheNextCallWorks) {
  if (PgCluster::Shared() == nullptr) GTEST_SKIP() << PgCluster::UnavailableReason();
  std::unique_ptr<PgCluster> cluster = PgCluster::Create();
  TempDir dir;
  cluster->WriteEngineIni(dir.path().string());
  const std::string path = dir.File("RESTART.DAT");
  MakeIdNameFile(path, {1, 2, 3});
  Client c;
  ASSERT_EQ(c.Open(path), 0);
  ASSERT_EQ(c.Insert(IdNameRecord(4)), 0);

  cluster->Restart(true);
  const int16_t first = c.Insert(IdNameRecord(5));
  EXPECT_EQ(first, status::kRecordManagerInactive);
  if (first != 0) EXPECT_EQ(c.Insert(IdNameRecord(5)), 0);
  EXPECT_EQ(Present(path, {1, 2, 3, 4, 5}), (std::vector<int>{1, 2, 3, 4, 5}));
  c.Close();
}

// A walk in key order asks the server once per batch, not once per Get Next, and still sees
// another workstation's commit at its next call.
TEST(EngineServer, AWalkReadsAheadAndSeesAnotherWorkstationsCommitAtItsNextCall) {
  PG_CLUSTER_OR_SKIP(cluster);
  ChildProcess other;
  CurrentStore() = Store::kServer;
  TempDir dir;
  const std::string path = dir.File("AHEAD.DAT");
  std::vector<int> ids;
  for (int id = 10; id <= 2000; id += 10) ids.push_back(id);
  MakeIdNameFile(path, ids);
  ASSERT_EQ(other.Open(0, path), 0);
  Client a;
  ASSERT_EQ(a.Open(path), 0);
  ASSERT_EQ(a.Get(op::kGetFirst, 0), 0);

  // Round trips of `steps` Get Next from the one onto `firstId` on, into *trips.
  auto walk = [&](int steps, int firstId, uint64_t* trips) {
    const uint64_t before = PgRoundTrips();
    for (int i = 0; i < steps; ++i) {
      ASSERT_EQ(a.Get(op::kGetNext, 0), 0) << i;
      ASSERT_EQ(IdOf(a.data()), firstId + 10 * i) << i;
    }
    *trips = PgRoundTrips() - before;
  };
  uint64_t trips = 0;
  // Batches of 8, 16, 32 and 64, the next asked for ahead, each statement prepared once.
  ASSERT_NO_FATAL_FAILURE(walk(99, 20, &trips));  // onto 1000
  EXPECT_LE(trips, 10u) << "99 Get Next";

  // The other workstation inserts right after the cursor's record, and updates the record after
  // that, both of which the walk holds read ahead by now.
  ASSERT_EQ(other.Write(0, op::kInsert, IdNameRecord(1005, "B")), 0);
  ASSERT_EQ(other.Get(0, op::kGetEqual, 0, LE32(1010)).status, 0);
  ASSERT_EQ(other.Write(0, op::kUpdate, IdNameRecord(1010, "B")), 0);
  LetCommitArrive();
  ASSERT_EQ(a.Get(op::kGetNext, 0), 0);
  EXPECT_EQ(a.data(), IdNameRecord(1005, "B"));
  ASSERT_EQ(a.Get(op::kGetNext, 0), 0);
  EXPECT_EQ(a.data(), IdNameRecord(1010, "B"));

  // A read that locks its record takes it from the server even while the notice of its change is
  // still on the way: the lock guards what is stored, not what was read ahead.
  ASSERT_EQ(other.Get(0, op::kGetEqual, 0, LE32(1020)).status, 0);
  ASSERT_EQ(other.Write(0, op::kUpdate, IdNameRecord(1020, "C")), 0);
  PgHoldNoticesForTests(true);
  const int16_t locked = a.Get(op::kGetNext + op::kBiasSingleNoWait, 0);
  PgHoldNoticesForTests(false);
  ASSERT_EQ(locked, 0);
  EXPECT_EQ(a.data(), IdNameRecord(1020, "C"));
  ASSERT_EQ(a.Get(op::kUnlock, 0), 0);

  // Undisturbed again, the walk reads ahead again, to the end.
  ASSERT_NO_FATAL_FAILURE(walk(98, 1030, &trips));
  EXPECT_LE(trips, 10u) << "98 Get Next after the change";
  EXPECT_EQ(a.Get(op::kGetNext, 0), status::kEndOfFile);
  CurrentStore() = Store::kSqlite;
}

// A long walk asks for its next batch before it needs it. Other calls of the process on the same
// connection meanwhile, a read and a write of another file, neither fail nor cost the walk its
// batch, and the walk keeps its order both ways.
TEST(EngineServer, ABatchAskedForAheadGivesWayToOtherCallsOfTheProcess) {
  PG_CLUSTER_OR_SKIP(cluster);
  CurrentStore() = Store::kServer;
  TempDir dir;
  const std::string walked = dir.File("WALKED.DAT"), other = dir.File("OTHER.DAT");
  std::vector<int> ids;
  for (int id = 10; id <= 6000; id += 10) ids.push_back(id);
  MakeIdNameFile(walked, ids);
  MakeIdNameFile(other, {1, 2, 3});
  Client a, b;
  ASSERT_EQ(a.Open(walked), 0);
  ASSERT_EQ(b.Open(other), 0);

  ASSERT_EQ(a.Get(op::kGetFirst, 0), 0);
  for (size_t i = 1; i < 150; ++i) {
    ASSERT_EQ(a.Get(op::kGetNext, 0), 0) << i;
    ASSERT_EQ(IdOf(a.data()), ids[i]) << i;
  }
  // By now the walk has a batch on its way.
  const uint64_t before = PgRoundTrips();
  ASSERT_EQ(b.Get(op::kGetEqual, 0, LE32(2)), 0);
  EXPECT_EQ(IdOf(b.data()), 2);
  ASSERT_EQ(b.Insert(IdNameRecord(4)), 0);
  const uint64_t others = PgRoundTrips() - before;
  for (size_t i = 150; i < ids.size(); ++i) {
    ASSERT_EQ(a.Get(op::kGetNext, 0), 0) << i;
    ASSERT_EQ(IdOf(a.data()), ids[i]) << i;
  }
  EXPECT_EQ(a.Get(op::kGetNext, 0), status::kEndOfFile);
  // The batch on its way was kept for the walk: the rest asked for one more (and prepared it).
  EXPECT_LE(PgRoundTrips() - before - others, 2u);

  ASSERT_EQ(a.Get(op::kGetLast, 0), 0);
  for (size_t i = ids.size() - 1; i-- > 0;) {
    ASSERT_EQ(a.Get(op::kGetPrevious, 0), 0) << i;
    ASSERT_EQ(IdOf(a.data()), ids[i]) << i;
  }
  EXPECT_EQ(a.Get(op::kGetPrevious, 0), status::kEndOfFile);
  EXPECT_EQ(Present(other, {1, 2, 3, 4}), (std::vector<int>{1, 2, 3, 4}));
  CurrentStore() = Store::kSqlite;
}

// A long walk has the server read two batches at once, the one after next on a second
// connection. It keeps its order forward, backward and in physical order, and sees another
// workstation's insert and delete in the part it has asked for already.
TEST(EngineServer, ALongWalkReadsTwoBatchesAtOnceAndKeepsItsOrder) {
  PG_CLUSTER_OR_SKIP(cluster);
  ChildProcess other;
  CurrentStore() = Store::kServer;
  TempDir dir;
  const std::string path = dir.File("LONG.DAT");
  std::vector<int> ids;
  for (int id = 10; id <= 120000; id += 10) ids.push_back(id);
  MakeIdNameFile(path, ids);
  ASSERT_EQ(other.Open(0, path), 0);
  Client a;
  ASSERT_EQ(a.Open(path), 0);

  // What a walk of `steps` calls from `first` on reads, and how many batches came on the second
  // connection meanwhile.
  auto walk = [&](uint16_t first, uint16_t next, size_t steps, std::vector<int>* seen) {
    const uint64_t before = PgSecondConnectionBatches();
    int16_t st = a.Get(first, 0);
    for (size_t i = 0; st == 0; ++i) {
      seen->push_back(IdOf(a.data()));
      if (seen->size() == steps) break;
      st = a.Get(next, 0);
    }
    EXPECT_TRUE(st == 0 || st == status::kEndOfFile) << st;
    return PgSecondConnectionBatches() - before;
  };

  std::vector<int> seen;
  EXPECT_GT(walk(op::kGetFirst, op::kGetNext, 3000, &seen), 0u);
  ASSERT_EQ(seen, std::vector<int>(ids.begin(), ids.begin() + 3000));
  // Ahead of the cursor, where batches are on their way or read already.
  ASSERT_EQ(other.Write(0, op::kInsert, IdNameRecord(60005)), 0);
  ASSERT_EQ(other.Get(0, op::kGetEqual, 0, LE32(60010)).status, 0);
  ASSERT_EQ(other.Write(0, op::kDelete, ""), 0);
  LetCommitArrive();
  std::vector<int> rest;
  for (int16_t st = a.Get(op::kGetNext, 0); st == 0; st = a.Get(op::kGetNext, 0))
    rest.push_back(IdOf(a.data()));
  std::vector<int> expected(ids.begin() + 3000, ids.end());
  expected.erase(std::find(expected.begin(), expected.end(), 60010));
  expected.insert(std::find(expected.begin(), expected.end(), 60020), 60005);
  EXPECT_EQ(rest, expected);

  std::vector<int> all(ids.begin(), ids.begin() + 3000);
  all.insert(all.end(), expected.begin(), expected.end());
  std::vector<int> back;
  EXPECT_GT(walk(op::kGetLast, op::kGetPrevious, all.size() + 1, &back), 0u);
  EXPECT_EQ(back, std::vector<int>(all.rbegin(), all.rend()));

  // In physical order the new record stands last.
  std::vector<int> physical, inserted(ids);
  inserted.erase(std::find(inserted.begin(), inserted.end(), 60010));
  inserted.push_back(60005);
  EXPECT_GT(walk(op::kStepFirst, op::kStepNext, all.size() + 1, &physical), 0u);
  EXPECT_EQ(physical, inserted);
  CurrentStore() = Store::kSqlite;
}

// Two long walks of one process in turns, as a list and its details are read: each keeps the
// batch it asked for ahead while the other asks for its own. The second file's records stand in
// the reverse of their key order, so that a batch read through a join comes unsorted.
TEST(EngineServer, TwoWalksInTurnsKeepTheirBatchesAskedForAhead) {
  PG_CLUSTER_OR_SKIP(cluster);
  CurrentStore() = Store::kServer;
  TempDir dir;
  const std::string first = dir.File("FIRST.DAT"), second = dir.File("SECOND.DAT");
  std::vector<int> ids;
  for (int id = 1; id <= 2000; ++id) ids.push_back(id);
  MakeIdNameFile(first, ids);
  MakeIdNameFile(second, std::vector<int>(ids.rbegin(), ids.rend()));
  Client a, b;
  ASSERT_EQ(a.Open(first), 0);
  ASSERT_EQ(b.Open(second), 0);
  ASSERT_EQ(a.Get(op::kGetFirst, 0), 0);
  ASSERT_EQ(b.Get(op::kGetFirst, 0), 0);
  const uint64_t before = PgRoundTrips();
  for (size_t from = 1; from < ids.size(); from += 100) {
    for (Client* c : {&a, &b})
      for (size_t i = from; i < std::min(from + 100, ids.size()); ++i) {
        ASSERT_EQ(c->Get(op::kGetNext, 0), 0) << i;
        ASSERT_EQ(IdOf(c->data()), ids[i]) << i;
      }
  }
  EXPECT_EQ(a.Get(op::kGetNext, 0), status::kEndOfFile);
  EXPECT_EQ(b.Get(op::kGetNext, 0), status::kEndOfFile);
  // Each walk: batches of 8 to 1,024, each statement prepared once. A batch asked for ahead and
  // then dropped for the other walk's is read again.
  EXPECT_LE(PgRoundTrips() - before, 32u);
  CurrentStore() = Store::kSqlite;
}

}  // namespace
}  // namespace btrieve::testing
