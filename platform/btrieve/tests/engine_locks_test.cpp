// Record locks between position blocks of one process: each block owns its locks, so two blocks
// conflict as two clients do, whether they belong to one client or to two.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kLength = kIdNameLength;
constexpr uint16_t kSingle = op::kBiasSingleNoWait;
constexpr uint16_t kMultiple = op::kBiasMultiNoWait;

// Records 1 to 6 and two position blocks X and Y on them: of one client, or of two.
class LockEnv {
 public:
  explicit LockEnv(bool twoClients)
      : xId_(ClientId('X', 'A', 1)), yId_(twoClients ? ClientId('Y', 'B', 2) : xId_) {
    path_ = dir_.File("LOCKS.DAT");
    Client maker;
    if (maker.Create(path_, IdNameSpec()) != 0 || maker.Open(path_) != 0)
      ADD_FAILURE() << "fixture";
    for (int id = 1; id <= 6; ++id) {
      if (maker.Insert(IdNameRecord(id)) != 0) ADD_FAILURE() << "fixture insert";
      positions_[id] = maker.Position();
    }
    blocks_[0] = std::make_unique<Client>(xId_.data());
    blocks_[1] = std::make_unique<Client>(yId_.data());
    for (auto& b : blocks_)
      if (b->Open(path_) != 0) ADD_FAILURE() << "fixture open";
  }

  Client& block(int who) { return *blocks_[who]; }
  uint32_t position(int id) { return positions_[id]; }
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
  std::array<uint8_t, kClientIdSize> xId_, yId_;
  std::map<int, uint32_t> positions_;
  std::array<std::unique_ptr<Client>, 2> blocks_;
};

constexpr int X = 0;
constexpr int Y = 1;

enum class Act {
  kLockSingle,    // Get Equal + 200 on the id
  kLockMultiple,  // Get Equal + 400 on the id
  kRead,          // plain Get Equal on the id
  kUpdate,        // update of the block's current record (the id names it)
  kDelete,        // delete of the block's current record
  kUpdateChunk,   // Update Chunk of the block's current record
  kUnlockSingle,  // Unlock, key number 0
  kUnlockOne,     // Unlock, key number -1, the id's position
  kUnlockAll,     // Unlock, key number -2
  kClose,
  kOpen,
  kStop,  // Stop with the block's client identifier
};

struct Step {
  int who;
  Act act;
  int id;
  int16_t expected;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  bool twoClientsOnly = false;
};

int16_t RunStep(LockEnv& env, const Step& s) {
  Client& c = env.block(s.who);
  switch (s.act) {
    case Act::kLockSingle:
      return c.Get(op::kGetEqual + kSingle, 0, LE32(s.id));
    case Act::kLockMultiple:
      return c.Get(op::kGetEqual + kMultiple, 0, LE32(s.id));
    case Act::kRead:
      return c.Get(op::kGetEqual, 0, LE32(s.id));
    case Act::kUpdate:
      return c.Update(IdNameRecord(s.id, "UPDATED"));
    case Act::kDelete:
      return c.Delete();
    case Act::kUpdateChunk: {
      std::string d = LE32(0x80000000) + LE32(1) + LE32(12) + LE32(2) + LE32(0) + "CH", k;
      return c.Call(op::kUpdateChunk, &d, &k, -2);
    }
    case Act::kUnlockSingle:
      return c.Unlock(0);
    case Act::kUnlockOne:
      return c.Unlock(-1, env.position(s.id));
    case Act::kUnlockAll:
      return c.Unlock(-2);
    case Act::kClose:
      return c.Close();
    case Act::kOpen:
      return c.Open(env.path());
    case Act::kStop:
      return c.Stop();
  }
  return -1;
}

const std::vector<Scenario>& Scenarios() {
  using A = Act;
  static const std::vector<Scenario> scenarios = {
      {"the other block's locking reads and its writes answer 84",
       {{X, A::kLockSingle, 3, 0},
        {Y, A::kLockSingle, 3, 84},
        {Y, A::kLockMultiple, 3, 84},
        {Y, A::kRead, 3, 0},
        {Y, A::kUpdate, 3, 84},
        {Y, A::kUpdateChunk, 3, 84},
        {Y, A::kDelete, 3, 84},
        {X, A::kUpdateChunk, 3, 0},  // the holder writes
        {X, A::kLockSingle, 3, 0},   // the holder locks its own record again
        {X, A::kUpdate, 3, 0},       // and ends the lock with its update
        {Y, A::kLockSingle, 3, 0},
        {X, A::kLockSingle, 3, 84},
        {X, A::kRead, 3, 0},
        {X, A::kDelete, 3, 84}}},
      {"a single lock moves to the block's next single-locking read",
       {{X, A::kLockSingle, 3, 0},
        {X, A::kLockSingle, 4, 0},
        {Y, A::kLockSingle, 3, 0},
        {Y, A::kLockSingle, 4, 84},  // refused: Y keeps its lock on 3
        {X, A::kLockSingle, 3, 84},
        {X, A::kLockSingle, 5, 0}}},
      {"multiple locks stay until Unlock -1 or -2",
       {{X, A::kLockMultiple, 2, 0},
        {X, A::kLockMultiple, 3, 0},
        {X, A::kLockMultiple, 4, 0},
        {Y, A::kLockSingle, 2, 84},
        {Y, A::kLockSingle, 3, 84},
        {Y, A::kLockSingle, 4, 84},
        {X, A::kRead, 5, 0},
        {X, A::kUnlockSingle, 0, 0},  // no single lock to drop; the multiple ones stay
        {Y, A::kLockSingle, 2, 84},
        {X, A::kUnlockOne, 3, 0},
        {Y, A::kLockSingle, 3, 0},
        {Y, A::kLockSingle, 2, 84},
        {Y, A::kLockSingle, 4, 84},
        {X, A::kUnlockAll, 0, 0},
        {Y, A::kLockSingle, 2, 0},
        {Y, A::kLockSingle, 4, 0}}},
      {"Unlock -1 drops only the named record, and only the block's own",
       {{X, A::kLockMultiple, 2, 0},
        {Y, A::kLockMultiple, 3, 0},
        {Y, A::kUnlockOne, 2, 0},  // X's lock: Y cannot drop it
        {Y, A::kLockSingle, 2, 93},
        {Y, A::kLockMultiple, 2, 84},
        {X, A::kUnlockOne, 3, 0},  // Y's lock stays
        {X, A::kLockMultiple, 3, 84}}},
      {"one block cannot mix single and multiple locks",
       {{X, A::kLockSingle, 2, 0},
        {X, A::kLockMultiple, 3, 93},
        {Y, A::kLockSingle, 3, 0},  // the refused read locked nothing
        {Y, A::kUnlockSingle, 0, 0},
        {X, A::kUnlockSingle, 0, 0},
        {X, A::kLockMultiple, 4, 0},
        {X, A::kLockSingle, 5, 93},
        {Y, A::kLockSingle, 5, 0},
        {X, A::kUnlockAll, 0, 0},
        {X, A::kLockSingle, 6, 0}}},
      {"Unlock with a key number drops the single lock",
       {{X, A::kLockSingle, 3, 0},
        {Y, A::kLockSingle, 3, 84},
        {X, A::kUnlockSingle, 0, 0},
        {Y, A::kLockSingle, 3, 0}}},
      {"deleting a locked record ends its lock of either kind",
       {{X, A::kLockMultiple, 4, 0},
        {X, A::kDelete, 4, 0},
        {X, A::kLockSingle, 5, 0},  // no multiple lock left to mix with
        {X, A::kDelete, 5, 0},
        {X, A::kLockMultiple, 6, 0},  // no single lock left either
        {Y, A::kLockSingle, 6, 84}}},
      {"an update keeps multiple locks",
       {{X, A::kLockMultiple, 3, 0},
        {X, A::kUpdate, 3, 0},
        {Y, A::kLockSingle, 3, 84},
        {Y, A::kRead, 3, 0},
        {Y, A::kUpdate, 3, 84}}},
      {"a plain read neither waits nor releases",
       {{X, A::kLockSingle, 3, 0},
        {X, A::kRead, 4, 0},
        {Y, A::kLockSingle, 3, 84},
        {Y, A::kRead, 3, 0},
        {X, A::kLockMultiple, 2, 93}}},  // the single lock on 3 is still X's
      {"Close ends the block's locks",
       {{X, A::kLockMultiple, 2, 0},
        {X, A::kLockMultiple, 3, 0},
        {X, A::kClose, 0, 0},
        {Y, A::kLockMultiple, 2, 0},
        {Y, A::kLockMultiple, 3, 0},
        {X, A::kOpen, 0, 0},
        {X, A::kLockSingle, 2, 84},
        {X, A::kLockSingle, 4, 0}}},
      {"Stop of a client ends its locks and leaves the other's",
       {{X, A::kLockSingle, 2, 0},
        {Y, A::kLockMultiple, 3, 0},
        {X, A::kStop, 0, 0},
        {Y, A::kLockMultiple, 2, 0},
        {X, A::kLockSingle, 2, 3},  // Stop closed X's file
        {X, A::kOpen, 0, 0},
        {X, A::kLockSingle, 3, 84},
        {Y, A::kUnlockAll, 0, 0},
        {X, A::kLockSingle, 3, 0}},
       true},
  };
  return scenarios;
}

ENGINE_ON_BOTH_STORES(EngineBlockLocks);

TEST_P(EngineBlockLocks, TwoBlocksConflictAsTwoClients) {
  for (bool twoClients : {false, true}) {
    for (const Scenario& sc : Scenarios()) {
      if (sc.twoClientsOnly && !twoClients) continue;
      SCOPED_TRACE(std::string(sc.name) + (twoClients ? ", two clients" : ", one client"));
      LockEnv env(twoClients);
      for (size_t i = 0; i < sc.steps.size(); ++i) {
        const Step& s = sc.steps[i];
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(RunStep(env, s), s.expected)
            << "step " << i << ": block " << (s.who == X ? "X" : "Y") << ", record " << s.id;
        // No-wait biases and plain reads answer at once.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500))
            << "step " << i;
      }
    }
  }
}

// Every read that reaches a record locks it with a bias; the record is the one the read answers.
struct ReadCase {
  const char* name;
  uint16_t op;
  int8_t keyNumber;
  int start;  // the record X stands on before, 0 for none
  std::string keyValue;
  int reached;
};

TEST_P(EngineBlockLocks, EveryReadLocksTheRecordItReaches) {
  const std::vector<ReadCase> cases = {
      {"Get Equal", op::kGetEqual, 0, 0, LE32(4), 4},
      {"Get Next", op::kGetNext, 0, 2, "", 3},
      {"Get Previous", op::kGetPrevious, 0, 2, "", 1},
      {"Get Greater", op::kGetGreater, 0, 0, LE32(4), 5},
      {"Get Greater or Equal", op::kGetGreaterOrEqual, 0, 0, LE32(4), 4},
      {"Get Less", op::kGetLess, 0, 0, LE32(4), 3},
      {"Get Less or Equal", op::kGetLessOrEqual, 0, 0, LE32(4), 4},
      {"Get First", op::kGetFirst, 0, 0, "", 1},
      {"Get Last", op::kGetLast, 0, 0, "", 6},
      {"Step First", op::kStepFirst, 0, 0, "", 1},
      {"Step Last", op::kStepLast, 0, 0, "", 6},
      {"Step Next", op::kStepNext, 0, 3, "", 4},
      {"Step Previous", op::kStepPrevious, 0, 3, "", 2},
  };
  for (uint16_t bias : {kSingle, kMultiple}) {
    for (const ReadCase& t : cases) {
      SCOPED_TRACE(std::string(t.name) + (bias == kSingle ? " +200" : " +400"));
      LockEnv env(false);
      Client& x = env.block(X);
      Client& y = env.block(Y);
      if (t.start != 0) {
        ASSERT_EQ(x.Get(op::kGetEqual, 0, LE32(t.start)), 0);
      }
      ASSERT_EQ(x.Get(t.op + bias, t.keyNumber, t.keyValue), 0);
      ASSERT_EQ(IdOf(x.data()), t.reached);
      for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(y.Get(op::kGetEqual + kSingle, 0, LE32(id)), id == t.reached ? 84 : 0) << id;
    }
    // Get Direct, by position.
    SCOPED_TRACE(bias == kSingle ? "Get Direct +200" : "Get Direct +400");
    LockEnv env(false);
    Client& x = env.block(X);
    ASSERT_EQ(x.GetDirect(env.position(5), -1), 0);  // no lock without a bias
    ASSERT_EQ(env.block(Y).Get(op::kGetEqual + kSingle, 0, LE32(5)), 0);
    ASSERT_EQ(env.block(Y).Unlock(0), 0);
    std::string data = LE32(env.position(5)) + std::string(kLength, '\0');
    std::string key;
    ASSERT_EQ(x.Call(op::kGetDirect + bias, &data, &key, -1), 0);
    EXPECT_EQ(data, IdNameRecord(5));
    EXPECT_EQ(env.block(Y).Get(op::kGetEqual + kSingle, 0, LE32(5)), 84);
  }
}

// A wait bias waits for another block's lock while the holder goes on in another thread.
TEST_P(EngineBlockLocks, AWaitBiasWaitsForTheOtherBlock) {
  for (uint16_t bias : {op::kBiasSingleWait, op::kBiasMultiWait}) {
    SCOPED_TRACE(bias);
    LockEnv env(true);
    Client& x = env.block(X);
    ASSERT_EQ(x.Get(op::kGetEqual + kSingle, 0, LE32(3)), 0);
    std::thread holder([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_EQ(x.Update(IdNameRecord(3, "HOLDER")), 0);
    });
    const auto start = std::chrono::steady_clock::now();
    const int16_t st = env.block(Y).Get(op::kGetEqual + bias, 0, LE32(3));
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.join();
    EXPECT_EQ(st, 0);
    EXPECT_EQ(env.block(Y).data(), IdNameRecord(3, "HOLDER"));
    EXPECT_GE(waited, std::chrono::milliseconds(150));
  }
}

}  // namespace
}  // namespace btrieve::testing
