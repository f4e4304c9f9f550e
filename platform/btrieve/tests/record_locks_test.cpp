#include "record_locks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "btrieve_api.h"

namespace btrieve {
namespace {

using Kind = FileLocks::Kind;

constexpr int16_t kLocked = status::kRecordLocked;
constexpr int16_t kMode = status::kIncompatibleMode;
constexpr int16_t kLockType = status::kIncompatibleLockType;

// A fresh directory with a plain file standing in for the data file.
class DataDir {
 public:
  DataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wk_locks_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    ::chmod(dir_.c_str(), 0755);  // a child running as another user must reach the file
    file_ = Make("data.dat");
  }
  ~DataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Make(const std::string& name) const {
    std::string path = dir_ + "/" + name;
    std::ofstream(path) << "not a database";
    ::chmod(path.c_str(), 0644);
    return path;
  }
  const std::string& file() const { return file_; }

 private:
  std::string dir_;
  std::string file_;
};

std::unique_ptr<FileLocks> OpenLocks(const std::string& path) {
  std::unique_ptr<FileLocks> locks;
  EXPECT_EQ(FileLocks::Open(path, &locks), 0);
  return locks;
}

// Another process with FileLocks of its own on the file, doing one request at a time. It is
// forked before it opens anything and closes every descriptor it inherited, so it never shares an
// open file description (and so its locks) with the test process.
class Peer {
 public:
  enum Op : int32_t {
    kHoldShared,
    kHoldExclusive,
    kReleaseOpen,
    kOpenElsewhere,
    kLockSingle,
    kLockMultiple,
    kHeldByOther,
    kRelease,
    kReleaseAll
  };

  // asOtherUser: when run by root the child drops to "nobody", so a file of mode 0444 is really
  // read-only for it.
  explicit Peer(const std::string& path, bool asOtherUser = false) {
    int request[2], answer[2];
    if (::pipe2(request, O_CLOEXEC) != 0 || ::pipe2(answer, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) Serve(path, asOtherUser, request[0], answer[1]);
    ::close(request[0]);
    ::close(answer[1]);
    out_ = request[1];
    in_ = answer[0];
    if (pid_ > 0) opened_ = Read();
  }
  ~Peer() {
    Kill();
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
  }

  pid_t pid() const { return pid_; }
  // Status of the child's FileLocks::Open.
  int opened() const { return opened_; }

  // The call's status (or 0/1 for the questions); -1 when the child did not answer.
  int Do(Op op, uint32_t position = 0, uint32_t cursor = 1) {
    Request r{op, cursor, position};
    if (::write(out_, &r, sizeof r) != sizeof r) return -1;
    return Read();
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);  // the process's descriptors, and so its locks, are gone now
    pid_ = -1;
  }

 private:
  struct Request {
    int32_t op;
    uint32_t cursor;
    uint32_t position;
  };

  int Read() {
    pollfd p{in_, POLLIN, 0};
    int16_t value;
    if (::poll(&p, 1, 10000) != 1 || ::read(in_, &value, sizeof value) != sizeof value) return -1;
    return value;
  }

  [[noreturn]] static void Serve(const std::string& path, bool asOtherUser, int in, int out) {
    int low = std::min(in, out), high = std::max(in, out);
    ::close_range(3, low - 1, 0);
    ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
    int16_t opened = -1;
    if (!asOtherUser || ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
      std::unique_ptr<FileLocks> locks;
      opened = FileLocks::Open(path, &locks);
      if (::write(out, &opened, sizeof opened) != sizeof opened) ::_exit(1);
      Request r;
      while (locks && ::read(in, &r, sizeof r) == sizeof r) {
        int16_t result = 0;
        switch (r.op) {
          case kHoldShared:
            result = locks->HoldOpen(false);
            break;
          case kHoldExclusive:
            result = locks->HoldOpen(true);
            break;
          case kReleaseOpen:
            locks->ReleaseOpen();
            break;
          case kOpenElsewhere:
            result = locks->OpenElsewhere();
            break;
          case kLockSingle:
            result = locks->Lock(r.cursor, r.position, Kind::kSingle);
            break;
          case kLockMultiple:
            result = locks->Lock(r.cursor, r.position, Kind::kMultiple);
            break;
          case kHeldByOther:
            result = locks->HeldByOther(r.cursor, r.position);
            break;
          case kRelease:
            locks->Release(r.cursor, r.position);
            break;
          case kReleaseAll:
            locks->ReleaseAll(r.cursor);
            break;
        }
        if (::write(out, &result, sizeof result) != sizeof result) break;
      }
    } else {
      (void)!::write(out, &opened, sizeof opened);
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  int opened_ = -1;
};

// ---- Cursors of one process ----

enum class Act { kSingle, kMultiple, kRelease, kReleaseSingle, kReleaseAll, kHeldByOther };
struct Step {
  Act act;
  uint32_t cursor;
  uint32_t position;
  int expect = 0;  // status of a lock, 0/1 of HeldByOther; unused for the releases
};
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::map<uint32_t, uint32_t> held;  // position -> cursor afterwards
};

// Each scenario runs on fresh FileLocks. Afterwards the table must match, and a second open of
// the file (its own open file description, so it sees what another process would) must find
// exactly the held records locked: a byte left behind or never taken shows there.
TEST(RecordLocksCursors, Scenarios) {
  const std::vector<Scenario> scenarios = {
      {"another cursor gets 84 for either kind, and a failed single keeps the old one",
       {{Act::kSingle, 1, 5},
        {Act::kSingle, 2, 5, kLocked},
        {Act::kMultiple, 3, 5, kLocked},
        {Act::kMultiple, 2, 6},
        {Act::kSingle, 1, 6, kLocked},
        {Act::kSingle, 3, 6, kLocked}},
       {{5, 1}, {6, 2}}},
      {"a single lock replaces the cursor's previous single lock",
       {{Act::kSingle, 1, 5}, {Act::kSingle, 1, 6}, {Act::kSingle, 2, 5}, {Act::kSingle, 1, 7}},
       {{5, 2}, {7, 1}}},
      {"re-locking a record the cursor holds succeeds and counts once",
       {{Act::kSingle, 1, 5},
        {Act::kSingle, 1, 5},
        {Act::kMultiple, 2, 8},
        {Act::kMultiple, 2, 8},
        {Act::kRelease, 2, 8},
        {Act::kSingle, 2, 9}},
       {{5, 1}, {9, 2}}},
      {"multiple locks stay until released one by one or all together",
       {{Act::kMultiple, 1, 1},
        {Act::kMultiple, 1, 2},
        {Act::kMultiple, 1, 3},
        {Act::kRelease, 1, 2},
        {Act::kMultiple, 2, 2},
        {Act::kMultiple, 2, 1, kLocked},
        {Act::kReleaseSingle, 1, 0},
        {Act::kMultiple, 2, 3, kLocked},
        {Act::kReleaseAll, 1, 0},
        {Act::kMultiple, 2, 1},
        {Act::kMultiple, 2, 3}},
       {{1, 2}, {2, 2}, {3, 2}}},
      {"mixing the kinds is refused with 93 until the other kind is gone",
       {{Act::kSingle, 1, 1},
        {Act::kMultiple, 1, 2, kLockType},
        {Act::kMultiple, 1, 1, kLockType},
        {Act::kReleaseSingle, 1, 0},
        {Act::kMultiple, 1, 2},
        {Act::kSingle, 1, 3, kLockType},
        {Act::kSingle, 1, 2, kLockType},
        {Act::kMultiple, 1, 4},
        {Act::kRelease, 1, 2},
        {Act::kSingle, 1, 3, kLockType},
        {Act::kRelease, 1, 4},
        {Act::kSingle, 1, 3}},
       {{3, 1}}},
      {"93 comes before 84",
       {{Act::kSingle, 1, 1}, {Act::kMultiple, 2, 2}, {Act::kMultiple, 1, 2, kLockType}},
       {{1, 1}, {2, 2}}},
      {"releases by a cursor that does not hold the record change nothing",
       {{Act::kSingle, 1, 4},
        {Act::kMultiple, 2, 6},
        {Act::kRelease, 2, 4},
        {Act::kReleaseSingle, 2, 0},
        {Act::kReleaseAll, 3, 0},
        {Act::kSingle, 3, 4, kLocked}},
       {{4, 1}, {6, 2}}},
      {"HeldByOther sees other cursors only",
       {{Act::kSingle, 1, 4},
        {Act::kHeldByOther, 1, 4, 0},
        {Act::kHeldByOther, 2, 4, 1},
        {Act::kHeldByOther, 2, 5, 0},
        {Act::kReleaseSingle, 1, 0},
        {Act::kHeldByOther, 2, 4, 0}},
       {}},
      {"the first and the last position",
       {{Act::kMultiple, 1, 0},
        {Act::kMultiple, 1, 0xFFFFFFFF},
        {Act::kSingle, 2, 0xFFFFFFFF, kLocked}},
       {{0, 1}, {0xFFFFFFFF, 1}}},
  };

  DataDir dir;
  std::unique_ptr<FileLocks> probe = OpenLocks(dir.file());
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::unique_ptr<FileLocks> locks = OpenLocks(dir.file());
    std::set<uint32_t> touched;
    for (size_t i = 0; i < s.steps.size(); ++i) {
      const Step& st = s.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      touched.insert(st.position);
      switch (st.act) {
        case Act::kSingle:
          EXPECT_EQ(locks->Lock(st.cursor, st.position, Kind::kSingle), st.expect);
          break;
        case Act::kMultiple:
          EXPECT_EQ(locks->Lock(st.cursor, st.position, Kind::kMultiple), st.expect);
          break;
        case Act::kRelease:
          locks->Release(st.cursor, st.position);
          break;
        case Act::kReleaseSingle:
          locks->ReleaseSingle(st.cursor);
          break;
        case Act::kReleaseAll:
          locks->ReleaseAll(st.cursor);
          break;
        case Act::kHeldByOther:
          EXPECT_EQ(locks->HeldByOther(st.cursor, st.position), st.expect != 0);
          break;
      }
    }
    EXPECT_EQ(locks->Held(), s.held);
    for (uint32_t position : touched) {
      EXPECT_EQ(probe->HeldByOther(0, position), s.held.count(position) != 0)
          << "byte of record " << position;
    }
  }
}

TEST(RecordLocksCursors, OpenFailsForMissingFile) {
  std::unique_ptr<FileLocks> locks;
  EXPECT_EQ(FileLocks::Open("/nonexistent/dir/data.dat", &locks), status::kIoError);
  EXPECT_EQ(locks, nullptr);
}

// ---- Two processes ----

class RecordLocksProcesses : public ::testing::Test {
 protected:
  DataDir dir_;
};

TEST_F(RecordLocksProcesses, RecordLockedInTheOtherProcess) {
  Peer peer(dir_.file());
  ASSERT_EQ(peer.opened(), 0);
  std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());

  ASSERT_EQ(peer.Do(Peer::kLockSingle, 7), 0);
  EXPECT_EQ(locks->Lock(1, 7, Kind::kSingle), kLocked);
  EXPECT_EQ(locks->Lock(2, 7, Kind::kMultiple), kLocked);
  EXPECT_TRUE(locks->HeldByOther(1, 7));
  EXPECT_FALSE(locks->HeldByOther(1, 8));
  EXPECT_TRUE(locks->Held().empty());

  // And the other way round.
  ASSERT_EQ(locks->Lock(1, 8, Kind::kSingle), 0);
  EXPECT_EQ(peer.Do(Peer::kHeldByOther, 8), 1);
  EXPECT_EQ(peer.Do(Peer::kLockMultiple, 8, 2), kLocked);

  // Unlocking reaches the other process: a release, and a single lock replacing another.
  peer.Do(Peer::kRelease, 7);
  EXPECT_FALSE(locks->HeldByOther(1, 7));
  EXPECT_EQ(locks->Lock(2, 7, Kind::kMultiple), 0);
  ASSERT_EQ(locks->Lock(1, 9, Kind::kSingle), 0);
  EXPECT_EQ(peer.Do(Peer::kLockSingle, 8), 0);
  EXPECT_EQ(peer.Do(Peer::kLockSingle, 9), kLocked);
  locks->ReleaseAll(2);
  EXPECT_EQ(peer.Do(Peer::kLockMultiple, 7, 3), 0);
}

TEST_F(RecordLocksProcesses, DyingOrClosingDropsEverything) {
  {
    Peer peer(dir_.file());
    ASSERT_EQ(peer.opened(), 0);
    ASSERT_EQ(peer.Do(Peer::kHoldExclusive), 0);
    ASSERT_EQ(peer.Do(Peer::kLockMultiple, 7), 0);
    ASSERT_EQ(peer.Do(Peer::kLockMultiple, 8), 0);
    std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());
    EXPECT_EQ(locks->Lock(1, 7, Kind::kMultiple), kLocked);
    EXPECT_EQ(locks->HoldOpen(false), kMode);

    peer.Kill();
    EXPECT_EQ(locks->Lock(1, 7, Kind::kMultiple), 0);
    EXPECT_EQ(locks->Lock(1, 8, Kind::kMultiple), 0);
    EXPECT_FALSE(locks->OpenElsewhere());
    EXPECT_EQ(locks->HoldOpen(true), 0);
  }
  {
    Peer peer(dir_.file());
    ASSERT_EQ(peer.opened(), 0);
    std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());
    ASSERT_EQ(locks->HoldOpen(true), 0);
    ASSERT_EQ(locks->Lock(1, 7, Kind::kSingle), 0);
    ASSERT_EQ(peer.Do(Peer::kLockSingle, 7), kLocked);
    locks.reset();
    EXPECT_EQ(peer.Do(Peer::kLockSingle, 7), 0);
    EXPECT_EQ(peer.Do(Peer::kHoldExclusive), 0);
  }
}

TEST_F(RecordLocksProcesses, OpenModes) {
  enum Hold { kNone, kShared, kExclusive };
  struct Case {
    Hold peer;
    bool exclusive;  // what this process asks for
    int16_t expect;
    bool elsewhere;
  } cases[] = {
      {kNone, false, 0, false},         {kNone, true, 0, false},
      {kShared, false, 0, true},        {kShared, true, kMode, true},
      {kExclusive, false, kMode, true}, {kExclusive, true, kMode, true},
  };
  Peer peer(dir_.file());
  ASSERT_EQ(peer.opened(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "peer " << c.peer << ", exclusive " << c.exclusive);
    std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());
    if (c.peer != kNone) {
      ASSERT_EQ(peer.Do(c.peer == kShared ? Peer::kHoldShared : Peer::kHoldExclusive), 0);
    }
    EXPECT_EQ(locks->OpenElsewhere(), c.elsewhere);
    EXPECT_EQ(locks->HoldOpen(c.exclusive), c.expect);
    // What this process now holds keeps the other one out accordingly.
    if (c.expect == 0) {
      EXPECT_EQ(peer.Do(Peer::kOpenElsewhere), 1);
      EXPECT_EQ(peer.Do(Peer::kHoldExclusive), kMode);
      EXPECT_EQ(peer.Do(Peer::kHoldShared), c.exclusive ? kMode : 0);
      locks->ReleaseOpen();
      EXPECT_EQ(peer.Do(Peer::kOpenElsewhere), 0);
    }
    peer.Do(Peer::kReleaseOpen);
  }
}

TEST_F(RecordLocksProcesses, UpgradeAndDowngrade) {
  Peer peer(dir_.file());
  ASSERT_EQ(peer.opened(), 0);
  std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());

  ASSERT_EQ(locks->HoldOpen(false), 0);
  ASSERT_EQ(peer.Do(Peer::kHoldShared), 0);
  EXPECT_EQ(locks->HoldOpen(true), kMode);
  // The refused upgrade left the shared hold in place.
  EXPECT_EQ(peer.Do(Peer::kHoldExclusive), kMode);
  peer.Do(Peer::kReleaseOpen);
  EXPECT_EQ(locks->HoldOpen(true), 0);
  EXPECT_EQ(peer.Do(Peer::kHoldShared), kMode);
  EXPECT_EQ(locks->HoldOpen(false), 0);
  EXPECT_EQ(peer.Do(Peer::kHoldShared), 0);
  EXPECT_EQ(locks->HoldOpen(true), kMode);
}

// A process that may only read the file holds read locks: it still keeps writers off its records
// and out of an exclusive open, but cannot have the file exclusively itself.
TEST_F(RecordLocksProcesses, ReadOnlyProcess) {
  std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());
  ASSERT_EQ(::chmod(dir_.file().c_str(), 0444), 0);
  Peer reader(dir_.file(), /*asOtherUser=*/true);
  ASSERT_EQ(reader.opened(), 0);

  EXPECT_EQ(reader.Do(Peer::kHoldShared), 0);
  EXPECT_EQ(reader.Do(Peer::kHoldExclusive), kMode);
  EXPECT_TRUE(locks->OpenElsewhere());
  EXPECT_EQ(locks->HoldOpen(true), kMode);
  EXPECT_EQ(locks->HoldOpen(false), 0);

  ASSERT_EQ(reader.Do(Peer::kLockSingle, 7), 0);
  EXPECT_EQ(locks->Lock(1, 7, Kind::kSingle), kLocked);
  EXPECT_TRUE(locks->HeldByOther(1, 7));
  ASSERT_EQ(locks->Lock(1, 8, Kind::kSingle), 0);
  EXPECT_EQ(reader.Do(Peer::kLockSingle, 8), kLocked);
  EXPECT_EQ(reader.Do(Peer::kHeldByOther, 8), 1);
  reader.Do(Peer::kReleaseAll);
  EXPECT_EQ(locks->Lock(1, 7, Kind::kSingle), 0);
}

// ---- The system's lock table ----

using Entry = std::tuple<int, bool, bool, uint32_t>;  // pid, open, exclusive, position

std::vector<Entry> Entries(const std::vector<FileLocks::Holder>& holders) {
  std::vector<Entry> out;
  for (const auto& h : holders) out.emplace_back(h.pid, h.open, h.exclusive, h.position);
  return out;
}

TEST(RecordLocksHolders, ParsesOnlyOurBytesOnTheFile) {
  // Device fd:0a is major 253, minor 10.
  const std::string table =
      "1: OFDLCK ADVISORY  WRITE 4711 fd:0a:99 4294967296 4294967296\n"
      "2: POSIX  ADVISORY  READ  4712 fd:0a:99 8589934597 8589934597\n"
      "3: OFDLCK ADVISORY  READ  -1 fd:0a:99 4294967296 4294967296\n"
      "4: OFDLCK ADVISORY\tWRITE 4713 fd:0a:99 12884901887 12884901887\n"
      "4: -> OFDLCK ADVISORY  WRITE 4714 fd:0a:99 12884901887 12884901887\n"
      "5: OFDLCK ADVISORY  WRITE 4715 fd:0a:98 4294967296 4294967296\n"
      "6: OFDLCK ADVISORY  WRITE 4716 fd:10:99 4294967296 4294967296\n"
      "7: OFDLCK ADVISORY  WRITE 4717 253:10:99 4294967296 4294967296\n"
      "8: FLOCK  ADVISORY  WRITE 4718 fd:0a:99 0 EOF\n"
      "9: POSIX  ADVISORY  WRITE 4719 fd:0a:99 1073741824 1073742335\n"
      "10: POSIX  ADVISORY  WRITE 4720 fd:0a:99 4294967296 EOF\n"
      "11: POSIX  ADVISORY  WRITE 4721 fd:0a:99 12884901888 12884901888\n"
      "12: POSIX  ADVISORY  WRITE 4722 fd:0a:99 8589934591 8589934591\n"
      "13: POSIX  ADVISORY  WRITE 4723 <none>:0 4294967296 4294967296\n"
      "14: POSIX  ADVISORY  WRITE 99999999999999999999 fd:0a:99 4294967296 4294967296\n"
      "15: POSIX  ADVISORY  WRITE 4724 fd:0a:99 99999999999999999999 99999999999999999999\n"
      "16: POSIX  ADVISORY  WRITE 47x5 fd:0a:99 4294967296 4294967296\n"
      "17: POSIX  ADVISORY  UNLCK 4726 fd:0a:99 4294967296 4294967296\n"
      "18: LEASE  ACTIVE    READ  4727 fd:0a:99 0 EOF\n"
      "\n"
      "19: POSIX  ADVISORY  WRITE 4728 fd:0a\n"
      // Neighbouring records of one holder come as one range.
      "21: OFDLCK ADVISORY  WRITE 4730 fd:0a:99 8589934593 8589934595\n"
      "22: OFDLCK ADVISORY  WRITE 4731 fd:0a:99 12884901886 12884901888\n"
      "20: POSIX  ADVISORY  WRITE 4729 fd:0a:99 8589934592 8589934592";  // no final newline
  const std::vector<Entry> expected = {
      {4711, true, true, 0},   {4712, false, false, 5},
      {-1, true, false, 0},    {4713, false, false, 0xFFFFFFFF},
      {4730, false, false, 1}, {4730, false, false, 2},
      {4730, false, false, 3}, {4729, false, false, 0},
  };
  EXPECT_EQ(Entries(FileLocks::ParseHolders(table, 0xfd, 0x0a, 99)), expected);
  EXPECT_TRUE(FileLocks::ParseHolders(table, 0xfd, 0x0a, 100).empty());

  // Cut anywhere, the table is still read without reading past its end.
  for (size_t n = 0; n <= table.size(); ++n) {
    auto holders = FileLocks::ParseHolders(std::string_view(table).substr(0, n), 0xfd, 0x0a, 99);
    EXPECT_LE(holders.size(), expected.size());
  }
}

TEST_F(RecordLocksProcesses, ListHoldersShowsBothProcesses) {
  Peer peer(dir_.file());
  ASSERT_EQ(peer.opened(), 0);
  ASSERT_EQ(peer.Do(Peer::kHoldExclusive), 0);
  ASSERT_EQ(peer.Do(Peer::kLockSingle, 7), 0);
  ASSERT_EQ(peer.Do(Peer::kLockMultiple, 0xFFFFFFFF, 2), 0);
  std::unique_ptr<FileLocks> locks = OpenLocks(dir_.file());
  ASSERT_EQ(locks->Lock(1, 3, Kind::kSingle), 0);
  // Locks on another file stay out of the list.
  std::unique_ptr<FileLocks> other = OpenLocks(dir_.Make("other.dat"));
  ASSERT_EQ(other->HoldOpen(true), 0);
  ASSERT_EQ(other->Lock(1, 4, Kind::kSingle), 0);

  std::vector<Entry> expected = {
      {peer.pid(), true, true, 0},
      {peer.pid(), false, false, 7},
      {peer.pid(), false, false, 0xFFFFFFFF},
      {::getpid(), false, false, 3},
  };
  std::vector<Entry> listed = Entries(FileLocks::ListHolders(dir_.file()));
  std::sort(expected.begin(), expected.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);

  peer.Kill();
  EXPECT_EQ(Entries(FileLocks::ListHolders(dir_.file())),
            std::vector<Entry>({{::getpid(), false, false, 3}}));
  EXPECT_TRUE(FileLocks::ListHolders(dir_.file() + ".missing").empty());
}

}  // namespace
}  // namespace btrieve
