// Two processes on one data file: record locks and open modes hold across them, a killed process
// leaves nothing locked, and a cursor sees the other process's changes at its next call.
//
// The child process is made before this process opens anything, so that the two share no engine
// file; the parent drives it call by call.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kLength = kIdNameLength;

int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// --- record locks --------------------------------------------------------------------------

ENGINE_ON_BOTH_STORES(EngineProcessLocks);
ENGINE_ON_BOTH_STORES(EngineProcessModes);
ENGINE_ON_BOTH_STORES(EngineProcessVisibility);

TEST_P(EngineProcessLocks, ANoWaitLockKeepsTheOtherProcessOffTheRecord) {
  ChildProcess a;
  TempDir dir;
  const std::string path = dir.File("LOCKS.DAT");
  MakeIdNameFile(path, {1, 2, 3, 4});
  ASSERT_EQ(a.Open(0, path), 0);
  Client b;
  ASSERT_EQ(b.Open(path), 0);

  ASSERT_EQ(a.Get(0, op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)).status, 0);
  EXPECT_EQ(b.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)), 84);
  EXPECT_EQ(b.Get(op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(3)), 84);
  EXPECT_EQ(b.Get(op::kStepFirst + op::kBiasSingleNoWait, 0), 0) << "record 1 is free";
  EXPECT_EQ(b.Get(op::kStepNext + op::kBiasSingleNoWait, 0), 0) << "record 2 is free";
  EXPECT_EQ(b.Get(op::kStepNext + op::kBiasSingleNoWait, 0), 84) << "record 3 is not";
  // A plain read gets the locked record at once; writes to it do not go through.
  ASSERT_EQ(b.Get(op::kGetEqual, 0, LE32(3)), 0);
  EXPECT_EQ(IdOf(b.data()), 3);
  EXPECT_EQ(b.Update(IdNameRecord(3, "BSNAME")), 84);
  std::string chunk = LE32(0x80000000) + LE32(1) + LE32(4) + LE32(2) + LE32(0) + "BB", key;
  EXPECT_EQ(b.Call(op::kUpdateChunk, &chunk, &key, -2), 84);
  EXPECT_EQ(b.Delete(), 84);
  ASSERT_EQ(b.Get(op::kGetEqual, 0, LE32(3)), 0);
  EXPECT_EQ(b.data(), IdNameRecord(3)) << "the refused writes changed the record";

  // A's update ends its single lock; then B's lock keeps A off.
  ASSERT_EQ(a.Write(0, op::kUpdate, IdNameRecord(3, "ANAME")), 0);
  ASSERT_EQ(b.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)), 0);
  EXPECT_EQ(b.data(), IdNameRecord(3, "ANAME"));
  EXPECT_EQ(a.Get(0, op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)).status, 84);
  ASSERT_EQ(a.Get(0, op::kGetEqual, 0, LE32(3)).status, 0);
  EXPECT_EQ(a.Write(0, op::kUpdate, IdNameRecord(3, "AGAIN")), 84);
  EXPECT_EQ(a.Call(0, op::kDelete, "", "", 0).status, 84);
}

// A reads with a lock, B waits for the record with a wait bias, A lets go.
struct WaitCase {
  const char* name;
  uint16_t holderBias;
  uint16_t waiterBias;
  std::function<int16_t(Client&)> release;
  std::string after;  // the record B gets
};

TEST_P(EngineProcessLocks, AWaitingReadGetsTheRecordWhenTheHolderLetsGo) {
  const std::vector<WaitCase> cases = {
      {"single lock ended by the holder's update", op::kBiasSingleNoWait, op::kBiasSingleWait,
       [](Client& c) { return c.Update(IdNameRecord(3, "NEW")); }, IdNameRecord(3, "NEW")},
      {"multiple lock ended by Unlock -2", op::kBiasMultiNoWait, op::kBiasMultiWait,
       [](Client& c) { return c.Unlock(-2); }, IdNameRecord(3)},
      {"single lock ended by Close", op::kBiasSingleNoWait, op::kBiasMultiWait,
       [](Client& c) { return c.Close(); }, IdNameRecord(3)},
  };
  for (const WaitCase& t : cases) {
    SCOPED_TRACE(t.name);
    ChildProcess b;
    TempDir dir;
    const std::string path = dir.File("WAIT.DAT");
    MakeIdNameFile(path, {1, 2, 3, 4});
    ASSERT_EQ(b.Open(0, path), 0);
    Client a;
    ASSERT_EQ(a.Open(path), 0);
    ASSERT_EQ(a.Get(op::kGetEqual + t.holderBias, 0, LE32(3)), 0);

    b.Send(0, op::kGetEqual + t.waiterBias, std::string(100, '\0'), LE32(3), 0);
    EXPECT_FALSE(b.Answered(200)) << "B did not wait for the lock";
    ASSERT_EQ(t.release(a), 0);
    const ChildProcess::Reply got = b.Receive();
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.data, t.after);
    EXPECT_GE(got.elapsedMs, 150);
    // B holds the record now.
    Client probe;
    ASSERT_EQ(probe.Open(path), 0);
    EXPECT_EQ(probe.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)), 84);
  }
}

TEST_P(EngineProcessLocks, AWaitingReadGivesUpAfterTheBound) {
  ChildProcess b;
  TempDir dir;
  const std::string path = dir.File("BOUND.DAT");
  MakeIdNameFile(path, {1, 2, 3});
  ASSERT_EQ(b.Open(0, path), 0);
  Client a;
  ASSERT_EQ(a.Open(path), 0);
  ASSERT_EQ(a.Get(op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(2)), 0);

  const int bound = LockWaitMs();
  ASSERT_LE(bound, 3000) << "keep WERKORA_LOCK_WAIT_MS short for this test";
  const ChildProcess::Reply got = b.Get(0, op::kGetEqual + op::kBiasSingleWait, 0, LE32(2));
  EXPECT_EQ(got.status, 84);
  EXPECT_GE(got.elapsedMs, bound * 9 / 10);
  EXPECT_LT(got.elapsedMs, bound + 3000);
  // The wait left B's cursor where it was: on no record.
  EXPECT_EQ(b.Call(0, op::kGetPosition, std::string(4, '\0'), "", 0).status, 8);
}

TEST_P(EngineProcessLocks, AKilledProcessLeavesNoLockBehind) {
  ChildProcess a;
  TempDir dir;
  const std::string path = dir.File("KILLED.DAT");
  const std::string other = dir.File("EXCL.DAT");
  MakeIdNameFile(path, {1, 2, 3, 4, 5, 6});
  MakeIdNameFile(other, {1});
  ASSERT_EQ(a.Open(0, path), 0);
  ASSERT_EQ(a.Open(1, path), 0);
  ASSERT_EQ(a.Open(2, other, mode::kExclusive), 0);
  ASSERT_EQ(a.Get(0, op::kGetEqual + op::kBiasSingleNoWait, 0, LE32(3)).status, 0);
  ASSERT_EQ(a.Get(1, op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(5)).status, 0);
  ASSERT_EQ(a.Get(1, op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(6)).status, 0);

  Client b;
  ASSERT_EQ(b.Open(path), 0);
  for (int id : {3, 5, 6})
    EXPECT_EQ(b.Get(op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(id)), 84) << id;
  Client c;
  EXPECT_EQ(c.Open(other), 88);

  a.Kill();
  const auto start = std::chrono::steady_clock::now();
  // Local locks end with the process; the server ends the dead workstation's session as soon as
  // its socket closes, a few milliseconds later.
  auto soon = [&](const std::function<int16_t()>& call) {
    int16_t st = call();
    while (CurrentStore() == Store::kServer && st != 0 && MsSince(start) < 500) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      st = call();
    }
    return st;
  };
  for (int id : {3, 5, 6})
    EXPECT_EQ(soon([&] { return b.Get(op::kGetEqual + op::kBiasMultiNoWait, 0, LE32(id)); }), 0)
        << id;
  EXPECT_EQ(soon([&] { return c.Open(other); }), 0);
  EXPECT_LT(MsSince(start), 500);
}

// --- open modes ----------------------------------------------------------------------------

TEST_P(EngineProcessModes, AnExclusiveOpenExcludesTheOtherProcess) {
  ChildProcess a;
  TempDir dir;
  const std::string path = dir.File("MODES.DAT");
  MakeIdNameFile(path, {1});

  ASSERT_EQ(a.Open(0, path, mode::kExclusive), 0);
  for (int8_t m :
       {mode::kNormal, mode::kAccelerated, mode::kReadOnly, mode::kVerify, mode::kExclusive}) {
    Client b;
    EXPECT_EQ(b.Open(path, m), 88) << "mode " << int(m) << " while A has the file exclusively";
  }
  ASSERT_EQ(a.Close(0), 0);

  Client b;
  ASSERT_EQ(b.Open(path), 0);
  EXPECT_EQ(a.Open(0, path, mode::kExclusive), 88) << "while B has the file open";
  EXPECT_EQ(a.Open(0, path, mode::kNormal), 0);
  EXPECT_EQ(a.Open(1, path, mode::kExclusive), 88) << "while A's own other block has it open";
  ASSERT_EQ(b.Close(), 0);
  EXPECT_EQ(a.Open(1, path, mode::kExclusive), 88) << "A's normal block still has it open";
  ASSERT_EQ(a.Close(0), 0);
  EXPECT_EQ(a.Open(1, path, mode::kExclusive), 0) << "nobody has it open any more";
}

TEST_P(EngineProcessModes, AReadOnlyOpenRefusesEveryWrite) {
  TempDir dir;
  const std::string path = dir.File("RO.DAT");
  MakeIdNameFile(path, {1, 2});
  Client c;
  ASSERT_EQ(c.Open(path, mode::kReadOnly), 0);
  EXPECT_EQ(c.Insert(IdNameRecord(3)), 46);
  ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(1)), 0);
  EXPECT_EQ(c.Update(IdNameRecord(1, "CHANGED")), 46);
  std::string chunk = LE32(0x80000000) + LE32(1) + LE32(4) + LE32(2) + LE32(0) + "XX";
  std::string key;
  EXPECT_EQ(c.Call(op::kUpdateChunk, &chunk, &key, -2), 46);
  EXPECT_EQ(c.Delete(), 46);
  EXPECT_EQ(c.Count(), 2u);
  ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(1)), 0);
  EXPECT_EQ(c.data(), IdNameRecord(1));
}

// Deleting and renaming a file: refused while any process has it open, and never over another
// file; what is renamed keeps its records under the new name only.
TEST_P(EngineProcessModes, AFileInUseOrInTheWayIsNeitherDeletedNorRenamed) {
  ChildProcess a;
  TempDir dir, other;
  const std::string path = dir.File("LIVE.DAT"), taken = dir.File("TAKEN.DAT");
  const std::string moved = dir.File("MOVED.DAT"), text = dir.File("TEXT.DAT");
  MakeIdNameFile(path, {1, 2, 3});
  MakeIdNameFile(taken, {7});
  {
    std::ofstream plain(text);
    plain << "no data file";
  }
  Client c;
  auto records = [&](const std::string& file) {
    Client r;
    const int16_t st = r.Open(file);
    return st != 0 ? -st : static_cast<int>(r.Count());
  };

  struct Case {
    const char* name;
    std::function<int16_t()> call;
    int16_t status;
  };
  const Case refused[] = {
      {"delete a missing file", [&] { return c.DeleteFile(dir.File("NONE.DAT")); }, 12},
      {"rename a missing file", [&] { return c.RenameFile(dir.File("NONE.DAT"), moved); }, 12},
      {"delete a file of no engine", [&] { return c.DeleteFile(text); }, 30},
      {"rename over another file", [&] { return c.RenameFile(path, taken); }, 59},
      {"rename to no name", [&] { return c.RenameFile(path, ""); }, 11},
      {"rename into a missing folder", [&] { return c.RenameFile(path, dir.File("NODIR/X.DAT")); },
       35},
  };
  for (const Case& k : refused) EXPECT_EQ(k.call(), k.status) << k.name;

  // Open in this process, then only in the other one.
  ASSERT_EQ(c.Open(path), 0);
  EXPECT_EQ(c.DeleteFile(path), 85) << "open here";
  EXPECT_EQ(c.RenameFile(path, moved), 85) << "open here";
  ASSERT_EQ(c.Close(), 0);
  ASSERT_EQ(a.Open(0, path), 0);
  EXPECT_EQ(c.DeleteFile(path), 85) << "open in the other process";
  EXPECT_EQ(c.RenameFile(path, moved), 85) << "open in the other process";
  ASSERT_EQ(a.Close(0), 0);
  EXPECT_EQ(records(path), 3);
  EXPECT_EQ(records(taken), 1);
  EXPECT_EQ(records(moved), -12);

  // Another letter case is the same file; a new name is a new place.
  ASSERT_EQ(c.RenameFile(path, moved), 0);
  EXPECT_EQ(records(path), -12);
  EXPECT_EQ(records(dir.File("moved.dat")), 3);
  ASSERT_EQ(a.Open(0, moved), 0) << "the other process finds it under its new name";
  ASSERT_EQ(a.Close(0), 0);
  // Another local directory takes it; another database is another store.
  const int16_t across = c.RenameFile(moved, other.File("MOVED.DAT"));
  if (CurrentStore() == Store::kServer) {
    EXPECT_EQ(across, 1);
  } else {
    ASSERT_EQ(across, 0);
    ASSERT_EQ(c.RenameFile(other.File("MOVED.DAT"), moved), 0);
  }
  EXPECT_EQ(records(moved), 3);

  ASSERT_EQ(c.DeleteFile(moved), 0);
  EXPECT_EQ(records(moved), -12);
  EXPECT_EQ(c.DeleteFile(moved), 12);
  // The name is free again for a new file.
  MakeIdNameFile(moved, {5});
  EXPECT_EQ(records(moved), 1);
  EXPECT_EQ(records(taken), 1);
}

// --- what a cursor sees of the other process ------------------------------------------------

enum class Change { kInsert, kUpdate, kDelete };

struct SeeCase {
  const char* name;
  // A's cursor gets to its place, and B changes the record next to it.
  std::function<int16_t(Client&)> place;
  Change change;
  int changed;    // the record B inserts, updates or deletes
  uint16_t next;  // A's next call, with `nextKey` in the key buffer
  std::string nextKey;
  int16_t status;
  std::string expected;  // what that call reads
};

// Get Next Extended from the cursor's record on ("UC"), one whole record, and its answer.
std::string OneRecordFromCurrent() {
  std::string b = LE16(16) + "UC" + LE16(0) + LE16(0) + LE16(1) + LE16(1) + LE16(kLength) + LE16(0);
  b.resize(4096, '\0');
  return b;
}
std::string OneRecordAnswer(uint32_t position, const std::string& record) {
  return LE16(1) + LE16(static_cast<uint16_t>(record.size())) + LE32(position) + record;
}

int16_t Walk(Client& c, uint16_t first, uint16_t next, int steps) {
  int16_t st = c.Get(first, 0);
  for (int i = 0; i < steps && st == 0; ++i) st = c.Get(next, 0);
  return st;
}

// Records 10, 20, ... 80 at positions 1 to 8, so that key order and physical order agree.
TEST_P(EngineProcessVisibility, AnOpenCursorSeesTheOtherProcessAtItsNextCall) {
  auto onward = [](Client& c) { return Walk(c, op::kGetFirst, op::kGetNext, 2); };         // on 30
  auto back = [](Client& c) { return Walk(c, op::kGetLast, op::kGetPrevious, 2); };        // on 60
  auto stepOn = [](Client& c) { return Walk(c, op::kStepFirst, op::kStepNext, 2); };       // on 30
  auto stepBack = [](Client& c) { return Walk(c, op::kStepLast, op::kStepPrevious, 2); };  // 60
  auto atEnd = [](Client& c) { return Walk(c, op::kStepFirst, op::kStepNext, 7); };        // on 80
  auto onEqual = [](Client& c) {
    const int16_t st = c.Get(op::kGetEqual, 0, LE32(30));
    return st != 0 ? st : c.Get(op::kGetNext, 0);  // on 40, the rows after it read ahead
  };
  auto direct = [](Client& c) {  // on 60, by position, the records after it read ahead
    int16_t st = 0;
    for (uint32_t position = 1; position <= 6 && st == 0; ++position) st = c.GetDirect(position, 0);
    return st;
  };
  const std::string none;
  const std::vector<SeeCase> cases = {
      {"Get Next, insert", onward, Change::kInsert, 35, op::kGetNext, none, 0,
       IdNameRecord(35, "B")},
      {"Get Next, update", onward, Change::kUpdate, 40, op::kGetNext, none, 0,
       IdNameRecord(40, "B")},
      {"Get Next, delete", onward, Change::kDelete, 40, op::kGetNext, none, 0, IdNameRecord(50)},
      {"Get Previous, insert", back, Change::kInsert, 55, op::kGetPrevious, none, 0,
       IdNameRecord(55, "B")},
      {"Get Previous, update", back, Change::kUpdate, 50, op::kGetPrevious, none, 0,
       IdNameRecord(50, "B")},
      {"Get Previous, delete", back, Change::kDelete, 50, op::kGetPrevious, none, 0,
       IdNameRecord(40)},
      {"Get Equal, insert", onEqual, Change::kInsert, 45, op::kGetEqual, LE32(45), 0,
       IdNameRecord(45, "B")},
      {"Get Equal, update", onEqual, Change::kUpdate, 50, op::kGetEqual, LE32(50), 0,
       IdNameRecord(50, "B")},
      {"Get Equal, delete", onEqual, Change::kDelete, 50, op::kGetEqual, LE32(50), 4, none},
      {"Get Direct, update", direct, Change::kUpdate, 70, op::kGetDirect, none, 0,
       IdNameRecord(70, "B")},
      {"Get Direct, delete", direct, Change::kDelete, 70, op::kGetDirect, none, 43, none},
      {"Step Next, insert", atEnd, Change::kInsert, 90, op::kStepNext, none, 0,
       IdNameRecord(90, "B")},
      {"Step Next, update", stepOn, Change::kUpdate, 40, op::kStepNext, none, 0,
       IdNameRecord(40, "B")},
      {"Step Next, delete", stepOn, Change::kDelete, 40, op::kStepNext, none, 0, IdNameRecord(50)},
      {"Step Previous, update", stepBack, Change::kUpdate, 50, op::kStepPrevious, none, 0,
       IdNameRecord(50, "B")},
      {"Step Previous, delete", stepBack, Change::kDelete, 50, op::kStepPrevious, none, 0,
       IdNameRecord(40)},
      // The cursor's own record, which it read before the change.
      {"Extended from the current record, update", onward, Change::kUpdate, 30,
       op::kGetNextExtended, none, 0, OneRecordAnswer(3, IdNameRecord(30, "B"))},
      {"Extended from the current record, delete", onward, Change::kDelete, 30,
       op::kGetNextExtended, none, 0, OneRecordAnswer(4, IdNameRecord(40))},
  };
  for (const SeeCase& t : cases) {
    SCOPED_TRACE(t.name);
    ChildProcess b;
    TempDir dir;
    const std::string path = dir.File("SEE.DAT");
    MakeIdNameFile(path, {10, 20, 30, 40, 50, 60, 70, 80});
    ASSERT_EQ(b.Open(0, path), 0);
    Client a;
    ASSERT_EQ(a.Open(path), 0);
    ASSERT_EQ(t.place(a), 0);

    if (t.change == Change::kInsert) {
      ASSERT_EQ(b.Write(0, op::kInsert, IdNameRecord(t.changed, "B")), 0);
    } else {
      ASSERT_EQ(b.Get(0, op::kGetEqual, 0, LE32(t.changed)).status, 0);
      if (t.change == Change::kUpdate) {
        ASSERT_EQ(b.Write(0, op::kUpdate, IdNameRecord(t.changed, "B")), 0);
      } else {
        ASSERT_EQ(b.Call(0, op::kDelete, "", "", 0).status, 0);
      }
    }
    LetCommitArrive();
    if (t.next == op::kGetNextExtended) {
      std::string data = OneRecordFromCurrent(), key;
      EXPECT_EQ(a.Call(t.next, &data, &key, 0), t.status);
      EXPECT_EQ(data, t.expected);
    } else {
      // Record n * 10 stands at position n.
      EXPECT_EQ(t.next == op::kGetDirect ? a.GetDirect(uint32_t(t.changed / 10), 0)
                                         : a.Get(t.next, 0, t.nextKey),
                t.status);
      if (t.status == 0) {
        EXPECT_EQ(a.data(), t.expected);
      }
    }
  }
}

}  // namespace
}  // namespace btrieve::testing
