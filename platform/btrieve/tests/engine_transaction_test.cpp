// Client transactions: their changes show to other clients and processes only at End, Abort drops
// them, a Stop aborts them, and other writers wait for them to end.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kLength = kIdNameLength;

const auto kTransactionId = ClientId('T', 'R', 1);
const auto kOtherId = ClientId('O', 'B', 2);

// What a client in this process reads of a record: the record, or "" when it is not there.
std::string Read(Client& c, int id) {
  return c.Get(op::kGetEqual, 0, LE32(id)) == 0 ? c.data() : "";
}
std::string Read(ChildProcess& p, int id) {
  ChildProcess::Reply r = p.Get(0, op::kGetEqual, 0, LE32(id), 100);
  return r.status == 0 ? r.data : "";
}

// The ids of a file in key order, as a client reads them walking.
std::vector<int> Ids(Client& c) {
  std::vector<int> ids;
  for (int16_t st = c.Get(op::kGetFirst, 0); st == 0; st = c.Get(op::kGetNext, 0))
    ids.push_back(static_cast<int>(LoadLE32(c.data().data())));
  return ids;
}

ENGINE_ON_BOTH_STORES(EngineTransaction);

// Records 10 to 50 in two files; the transaction inserts 25 into both, changes 30 and deletes 40
// in the first. Another client of this process and another process look on.
TEST_P(EngineTransaction, ChangesShowAtEndAndGoWithAbort) {
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "End" : "Abort");
    ChildProcess other;
    TempDir dir;
    const std::string path = dir.File("TX.DAT");
    const std::string second = dir.File("TX2.DAT");
    MakeIdNameFile(path, {10, 20, 30, 40, 50});
    MakeIdNameFile(second, {10, 20});
    ASSERT_EQ(other.Open(0, path), 0);
    Client t(kTransactionId.data()), t2(kTransactionId.data()), tSecond(kTransactionId.data());
    Client o(kOtherId.data()), oSecond(kOtherId.data());
    ASSERT_EQ(t.Open(path), 0);
    ASSERT_EQ(t2.Open(path), 0);
    ASSERT_EQ(tSecond.Open(second), 0);
    ASSERT_EQ(o.Open(path), 0);
    ASSERT_EQ(oSecond.Open(second), 0);
    // The onlooker walks: on 20, with the rows after it read ahead.
    ASSERT_EQ(o.Get(op::kGetFirst, 0), 0);
    ASSERT_EQ(o.Get(op::kGetNext, 0), 0);

    ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(t.Insert(IdNameRecord(25, "TX")), 0);
    ASSERT_EQ(Read(t, 30), IdNameRecord(30));
    ASSERT_EQ(t.Update(IdNameRecord(30, "TX")), 0);
    ASSERT_EQ(Read(t, 40), IdNameRecord(40));
    ASSERT_EQ(t.Delete(), 0);
    ASSERT_EQ(tSecond.Insert(IdNameRecord(25, "TX")), 0);

    // The client sees its changes, through any of its position blocks.
    EXPECT_EQ(Ids(t2), (std::vector<int>{10, 20, 25, 30, 50}));
    EXPECT_EQ(Read(t2, 30), IdNameRecord(30, "TX"));
    EXPECT_EQ(t2.Count(), 5u);
    // Nobody else does.
    EXPECT_EQ(o.Get(op::kGetNext, 0), 0);
    EXPECT_EQ(o.data(), IdNameRecord(30))
        << "the onlooker's walk met the uncommitted insert or update";
    EXPECT_EQ(Read(o, 25), "");
    EXPECT_EQ(Read(o, 40), IdNameRecord(40));
    EXPECT_EQ(Read(oSecond, 25), "");
    EXPECT_EQ(Read(other, 25), "");
    EXPECT_EQ(Read(other, 30), IdNameRecord(30));
    EXPECT_EQ(Read(other, 40), IdNameRecord(40));
    // Back onto 20 with a fresh read-ahead, taken while the transaction is open.
    ASSERT_EQ(Read(o, 10), IdNameRecord(10));
    ASSERT_EQ(o.Get(op::kGetNext, 0), 0);
    ASSERT_EQ(o.data(), IdNameRecord(20));

    ASSERT_EQ(t.Transaction(commit ? op::kEndTransaction : op::kAbortTransaction), 0);
    // At its next call the onlooker's walk sees what was committed.
    EXPECT_EQ(o.Get(op::kGetNext, 0), 0);
    EXPECT_EQ(o.data(), commit ? IdNameRecord(25, "TX") : IdNameRecord(30));
    const std::vector<int> ids =
        commit ? std::vector<int>{10, 20, 25, 30, 50} : std::vector<int>{10, 20, 30, 40, 50};
    const std::string thirty = commit ? IdNameRecord(30, "TX") : IdNameRecord(30);
    for (Client* c : {&t, &o}) {
      EXPECT_EQ(Ids(*c), ids);
      EXPECT_EQ(Read(*c, 30), thirty);
    }
    EXPECT_EQ(Read(other, 25), commit ? IdNameRecord(25, "TX") : "");
    EXPECT_EQ(Read(other, 30), thirty);
    EXPECT_EQ(Read(other, 40), commit ? "" : IdNameRecord(40));
    EXPECT_EQ(Ids(oSecond), commit ? (std::vector<int>{10, 20, 25}) : (std::vector<int>{10, 20}));
    EXPECT_EQ(o.Count(), 5u);
  }
}

// An aborted insert leaves nothing behind: its position was never committed, so the next insert
// may take it, but no committed position is ever given out again.
TEST_P(EngineTransaction, AnAbortedInsertLeavesNoRecordAndNoCommittedPositionIsReused) {
  TempDir dir;
  const std::string path = dir.File("POS.DAT");
  MakeIdNameFile(path, {1, 2});
  Client t(kTransactionId.data());
  ASSERT_EQ(t.Open(path), 0);
  ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
  ASSERT_EQ(t.Insert(IdNameRecord(3)), 0);
  const uint32_t aborted = t.Position();
  ASSERT_EQ(t.Transaction(op::kAbortTransaction), 0);
  EXPECT_EQ(t.GetDirect(aborted, 0), status::kInvalidRecordAddress);
  EXPECT_EQ(t.Count(), 2u);
  ASSERT_EQ(t.Insert(IdNameRecord(4)), 0);
  EXPECT_GT(t.Position(), 2u);
}

struct StatusCase {
  const char* name;
  std::vector<std::pair<uint16_t, int16_t>> calls;  // operation, status
};

TEST_P(EngineTransaction, BeginEndAndAbortAnswerTheirStatuses) {
  const std::vector<StatusCase> cases = {
      {"End without Begin", {{op::kEndTransaction, 39}}},
      {"Abort without Begin", {{op::kAbortTransaction, 39}}},
      {"a second Begin", {{op::kBeginTransaction, 0}, {op::kBeginTransaction, 37}}},
      {"a concurrent Begin after Begin", {{op::kBeginTransaction, 0}, {1019, 37}}},
      {"End twice",
       {{op::kBeginTransaction, 0}, {op::kEndTransaction, 0}, {op::kEndTransaction, 39}}},
      {"Abort after End", {{1019, 0}, {op::kEndTransaction, 0}, {op::kAbortTransaction, 39}}},
      {"Begin again after Abort",
       {{op::kBeginTransaction, 0},
        {op::kAbortTransaction, 0},
        {op::kBeginTransaction, 0},
        {op::kEndTransaction, 0}}},
  };
  for (const StatusCase& t : cases) {
    SCOPED_TRACE(t.name);
    Client c(kTransactionId.data());
    for (const auto& [operation, status] : t.calls)
      EXPECT_EQ(c.Transaction(operation), status) << operation;
    // One client's transaction is not another's.
    Client other(kOtherId.data());
    EXPECT_EQ(other.Transaction(op::kEndTransaction), 39);
    c.Stop();
  }
}

// A writer that is not in the transaction waits until it ends; the transaction ends from another
// thread after 200 ms.
TEST_P(EngineTransaction, AWriterOfAnotherProcessWaitsForTheTransactionToEnd) {
  ChildProcess child;
  TempDir dir;
  const std::string path = dir.File("WAIT.DAT");
  MakeIdNameFile(path, {10, 20});
  ASSERT_EQ(child.Open(0, path), 0);
  Client t(kTransactionId.data());
  ASSERT_EQ(t.Open(path), 0);
  ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
  ASSERT_EQ(t.Insert(IdNameRecord(25)), 0);

  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(t.Transaction(op::kEndTransaction), 0);
  });
  const ChildProcess::Reply got = child.Call(0, op::kInsert, IdNameRecord(35), "", 0);
  ender.join();
  EXPECT_EQ(got.status, 0);
  EXPECT_GE(got.elapsedMs, 150) << "the writer did not wait";
  EXPECT_LT(got.elapsedMs, 3000) << "the writer waited past the transaction's end";
  EXPECT_EQ(Ids(t), (std::vector<int>{10, 20, 25, 35}));
}

TEST_P(EngineTransaction, AWriterOfAnotherClientWaitsForTheTransactionToEnd) {
  TempDir dir;
  const std::string path = dir.File("WAIT.DAT");
  // In a process of its own, so that a writer held up in the engine cannot hold up the tests.
  const std::optional<std::string> answer = RunInChild(
      [&] {
        Client maker, t(kTransactionId.data()), o(kOtherId.data());
        if (maker.Create(path, IdNameSpec()) != 0 || maker.Open(path) != 0 ||
            maker.Insert(IdNameRecord(10)) != 0 || maker.Insert(IdNameRecord(20)) != 0 ||
            t.Open(path) != 0 || o.Open(path) != 0 || t.Transaction(op::kBeginTransaction) != 0 ||
            t.Insert(IdNameRecord(25)) != 0)
          return std::string("fixture");
        int16_t ended = -1;
        std::thread ender([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          ended = t.Transaction(op::kEndTransaction);
        });
        const auto start = std::chrono::steady_clock::now();
        const int16_t st = o.Insert(IdNameRecord(35));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        ender.join();
        std::string ids;
        for (int id : Ids(o)) ids += std::to_string(id) + ",";
        return std::to_string(st) + " " + std::to_string(took.count()) + " " +
               std::to_string(ended) + " " + ids;
      },
      3000);
  ASSERT_TRUE(answer) << "the writer was still held up 3 s after the transaction ended at 200 ms";
  std::istringstream in(*answer);
  int st = -1, ended = -1;
  int64_t took = -1;
  std::string ids;
  in >> st >> took >> ended >> ids;
  ASSERT_FALSE(in.fail()) << *answer;
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_GE(took, 150) << "the writer did not wait";
  EXPECT_LT(took, 3000) << "the writer waited past the transaction's end";
  EXPECT_EQ(ids, "10,20,25,35,");
}

TEST_P(EngineTransaction, StopAbortsTheClientsTransaction) {
  TempDir dir;
  const std::string path = dir.File("STOP.DAT");
  MakeIdNameFile(path, {10, 20});
  Client t(kTransactionId.data()), o(kOtherId.data());
  ASSERT_EQ(t.Open(path), 0);
  ASSERT_EQ(o.Open(path), 0);
  ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
  ASSERT_EQ(t.Insert(IdNameRecord(25)), 0);
  ASSERT_EQ(o.Transaction(op::kBeginTransaction), 0);
  ASSERT_EQ(o.Transaction(op::kAbortTransaction), 0);

  ASSERT_EQ(t.Stop(), 0);
  EXPECT_EQ(Ids(o), (std::vector<int>{10, 20}));
  // The file is free for writers at once.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(o.Insert(IdNameRecord(30)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  // The stopped client starts anew: no transaction, its file closed.
  EXPECT_EQ(t.Transaction(op::kEndTransaction), 39);
  EXPECT_EQ(t.Get(op::kGetFirst, 0), 3);
  ASSERT_EQ(t.Open(path), 0);
  EXPECT_EQ(Ids(t), (std::vector<int>{10, 20, 30}));
}

struct FailCase {
  const char* name;
  std::function<int16_t(Client&)> fail;
  int16_t status;
};

TEST_P(EngineTransaction, AFailedOperationKeepsTheTransactionsEarlierChanges) {
  const std::vector<FailCase> cases = {
      {"duplicate key", [](Client& c) { return c.Insert(IdNameRecord(25, "AGAIN")); }, 5},
      {"key not modifiable",
       [](Client& c) {
         if (c.Get(op::kGetEqual, 0, LE32(25)) != 0) return int16_t{-1};
         return c.Update(IdNameRecord(26, "CHANGED"));
       },
       10},
  };
  for (const FailCase& f : cases) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    const std::string path = dir.File("FAIL.DAT");
    MakeIdNameFile(path, {10, 20});
    Client t(kTransactionId.data()), o(kOtherId.data());
    ASSERT_EQ(t.Open(path), 0);
    ASSERT_EQ(o.Open(path), 0);
    ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(t.Insert(IdNameRecord(25)), 0);
    ASSERT_EQ(Read(t, 10), IdNameRecord(10));
    ASSERT_EQ(t.Update(IdNameRecord(10, "TX")), 0);
    EXPECT_EQ(f.fail(t), f.status);
    ASSERT_EQ(t.Insert(IdNameRecord(30)), 0);
    ASSERT_EQ(t.Transaction(op::kEndTransaction), 0);
    EXPECT_EQ(Ids(o), (std::vector<int>{10, 20, 25, 30}));
    EXPECT_EQ(Read(o, 10), IdNameRecord(10, "TX"));
    EXPECT_EQ(Read(o, 25), IdNameRecord(25));
    EXPECT_EQ(o.Count(), 4u);
  }
}

// An update takes the record's keys out of the indexes as they are stored, not as the updating
// cursor read them: inside a transaction another position block of the client may have changed
// the record since, and between two transactions another process may have.
TEST_P(EngineTransaction, AnUpdateMovesTheKeysTheRecordHasNow) {
  for (bool otherProcess : {false, true}) {
    SCOPED_TRACE(otherProcess ? "another process, between transactions" : "another block");
    ChildProcess other;
    TempDir dir;
    const std::string path = dir.File("KEYS.DAT");
    MakeIdNameFile(path, {10, 20});
    Client t(kTransactionId.data()), t2(kTransactionId.data());
    ASSERT_EQ(t.Open(path), 0);
    ASSERT_EQ(t2.Open(path), 0);
    ASSERT_EQ(other.Open(0, path), 0);
    ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(t.Insert(IdNameRecord(30)), 0);  // the file takes part from here on
    ASSERT_EQ(Read(t, 10), IdNameRecord(10));
    if (otherProcess) {
      ASSERT_EQ(t.Transaction(op::kEndTransaction), 0);
      ASSERT_EQ(Read(other, 10), IdNameRecord(10));
      ASSERT_EQ(other.Write(0, op::kUpdate, IdNameRecord(10, "OTHER")), 0);
      ASSERT_EQ(t.Transaction(op::kBeginTransaction), 0);
      ASSERT_EQ(t2.Insert(IdNameRecord(40)), 0);  // t stays on 10
    } else {
      ASSERT_EQ(Read(t2, 10), IdNameRecord(10));
      ASSERT_EQ(t2.Update(IdNameRecord(10, "OTHER")), 0);
    }
    EXPECT_EQ(t.Update(IdNameRecord(10, "LAST")), 0);
    ASSERT_EQ(t.Transaction(op::kEndTransaction), 0);
    Client o(kOtherId.data());
    ASSERT_EQ(o.Open(path), 0);
    // The name key's 8 bytes, as IdNameRecord pads them.
    EXPECT_EQ(o.Get(op::kGetEqual, 1, "OTHER..."), status::kKeyNotFound);
    ASSERT_EQ(o.Get(op::kGetEqual, 1, "LAST...."), 0);
    EXPECT_EQ(o.data(), IdNameRecord(10, "LAST"));
    EXPECT_EQ(o.Get(op::kGetNext, 1), 0);
    EXPECT_EQ(IdOf(o.data()), 20) << "the name key holds the record twice";
  }
}

}  // namespace
}  // namespace btrieve::testing
