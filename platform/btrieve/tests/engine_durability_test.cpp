// A writer killed in the middle of its work loses no insert that the engine confirmed, and leaves
// a file that opens cleanly with every key agreeing with the records; once closed, nothing but
// the data file remains.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

constexpr uint16_t kExt = keyflag::kExtendedType;

// Variable-length records: the sequence number (key 0), a name that orders differently
// (key 1, duplicates), a small group number (key 2, duplicates), then a filler of varying length.
std::string Spec() {
  return CreateBuffer(16, 3,
                      {{1, 4, kExt, keytype::kInteger},
                       {5, 8, kExt | keyflag::kDuplicates, keytype::kString},
                       {13, 2, kExt | keyflag::kDuplicates, keytype::kInteger}},
                      fileflag::kVarRecs, 4096);
}

std::string Name(uint32_t seq) {
  std::string n(8, ' ');
  uint32_t h = seq * 2654435761u;
  for (int i = 0; i < 5; ++i, h /= 26) n[i] = static_cast<char>('A' + h % 26);
  return n;
}

std::string Record(uint32_t seq) {
  return LE32(seq) + Name(seq) + LE16(static_cast<uint16_t>(seq % 97)) + "--" +
         std::string(seq * 37 % 600, static_cast<char>('a' + seq % 26));
}

// The child: inserts from `first` on and reports each confirmed sequence number on `fd`, until
// killed. It only calls the engine and leaves with _exit, so nothing of the parent's test runs.
[[noreturn]] void Writer(const std::string& path, uint32_t first, int fd) {
  Client c;
  if (c.Open(path) != 0) _exit(2);
  for (uint32_t seq = first;; ++seq) {
    if (c.Insert(Record(seq)) != 0) _exit(3);
    if (write(fd, &seq, sizeof seq) != sizeof seq) _exit(4);
  }
}

// Runs a writer until it confirmed `atLeast` inserts, kills it, and gives all it confirmed.
std::vector<uint32_t> RunAndKill(const std::string& path, uint32_t first, size_t atLeast) {
  int fds[2];
  if (pipe(fds) != 0) {
    ADD_FAILURE() << "pipe";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Writer(path, first, fds[1]);
  }
  close(fds[1]);
  std::vector<uint32_t> confirmed;
  bool killed = false;
  for (;;) {
    if (!killed && confirmed.size() >= atLeast) {
      kill(pid, SIGKILL);
      killed = true;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) {
      ADD_FAILURE() << "the writer stalled";
      break;
    }
    uint32_t seq = 0;
    const ssize_t n = read(fds[0], &seq, sizeof seq);
    if (n <= 0) break;  // the writer is gone
    if (n != sizeof seq) {
      ADD_FAILURE() << "torn report";
      break;
    }
    confirmed.push_back(seq);
  }
  close(fds[0]);
  if (!killed) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return confirmed;
}

// Walks a key (or physically with -1) and gives the sequence numbers in walk order.
std::vector<uint32_t> Walk(Client& c, int8_t key, size_t limit) {
  std::vector<uint32_t> seqs;
  const uint16_t first = key < 0 ? op::kStepFirst : op::kGetFirst;
  const uint16_t next = key < 0 ? op::kStepNext : op::kGetNext;
  int16_t st = c.Get(first, key < 0 ? int8_t{0} : key, "", 8192);
  for (; st == 0 && seqs.size() <= limit; st = c.Get(next, key < 0 ? int8_t{0} : key, "", 8192)) {
    const uint32_t seq = LoadLE32(c.data().data());
    EXPECT_EQ(c.data(), Record(seq)) << "record " << seq;
    seqs.push_back(seq);
  }
  EXPECT_EQ(st, 9) << "walk on key " << int(key);
  return seqs;
}

ENGINE_ON_BOTH_STORES(EngineDurability);

TEST_P(EngineDurability, AKilledWriterLosesNoConfirmedInsert) {
  TempDir dir;
  const std::string path = dir.File("JOURNAL.DAT");
  {
    Client c;
    ASSERT_EQ(c.Create(path, Spec()), 0);
  }
  uint32_t stored = 0;
  // Twice: the second writer goes on in a file that a killed writer left.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const std::vector<uint32_t> confirmed = RunAndKill(path, stored + 1, 300);
    ASSERT_GE(confirmed.size(), 300u);
    for (size_t i = 0; i < confirmed.size(); ++i) ASSERT_EQ(confirmed[i], stored + 1 + i);

    Client c;
    ASSERT_EQ(c.Open(path), 0);
    const uint32_t count = c.Count();
    // Every confirmed insert is there; at most the one under way when the kill came is extra.
    EXPECT_GE(count, stored + confirmed.size());
    EXPECT_LE(count, stored + confirmed.size() + 1);
    for (uint32_t seq : confirmed) {
      ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(seq), 8192), 0)
          << "confirmed insert " << seq << " lost";
      EXPECT_EQ(c.data(), Record(seq));
    }
    std::vector<uint32_t> all(count);
    for (uint32_t i = 0; i < count; ++i) all[i] = i + 1;
    EXPECT_EQ(Walk(c, 0, count), all) << "key 0";
    std::vector<uint32_t> physical = Walk(c, -1, count);
    std::sort(physical.begin(), physical.end());
    EXPECT_EQ(physical, all) << "physically";
    for (int8_t key : {int8_t{1}, int8_t{2}}) {
      std::vector<uint32_t> seqs = Walk(c, key, count);
      EXPECT_TRUE(std::is_sorted(
          seqs.begin(), seqs.end(),
          [&](uint32_t a, uint32_t b) { return key == 1 ? Name(a) < Name(b) : a % 97 < b % 97; }))
          << "key " << int(key) << " out of order";
      std::sort(seqs.begin(), seqs.end());
      EXPECT_EQ(seqs, all) << "key " << int(key);
    }
    stored = count;
    ASSERT_EQ(c.Close(), 0);
  }

  // Closed: the data file stands alone.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (CurrentStore() == Store::kServer && name == "engine.ini") continue;
    EXPECT_EQ(name, "JOURNAL.DAT") << "left next to the data file";
  }
}

// The test-only switch (BTRSETDURABLE): the engine starts with its syncs on, and with them off a
// commit is still seen by another process and stays after the last close.
TEST(EngineDurableSwitch, StartsDurable) {
  // Nothing else in this binary turns the syncs off, and the test below turns them on again.
  EXPECT_EQ(BTRSETDURABLE(1), 1);
}

TEST(EngineDurableSwitch, WithoutSyncsCommitsReachAnotherProcessAndStay) {
  struct SyncsOff {
    SyncsOff() { BTRSETDURABLE(0); }
    ~SyncsOff() { BTRSETDURABLE(1); }
  } off;
  TempDir dir;
  const std::string path = dir.File("NOSYNC.DAT");
  ChildProcess other;  // forked before this process opens anything; its syncs are off too
  {
    Client c;
    ASSERT_EQ(c.Create(path, Spec()), 0);
    ASSERT_EQ(c.Open(path), 0);
    ASSERT_EQ(c.Insert(Record(1)), 0);
    ASSERT_EQ(c.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(c.Insert(Record(2)), 0);
    ASSERT_EQ(c.Insert(Record(3)), 0);
    ASSERT_EQ(c.Transaction(op::kEndTransaction), 0);
    ASSERT_EQ(c.Transaction(op::kBeginTransaction), 0);
    ASSERT_EQ(c.Insert(Record(4)), 0);
    ASSERT_EQ(c.Transaction(op::kAbortTransaction), 0);

    ASSERT_EQ(other.Open(0, path), 0);
    for (uint32_t seq : {1u, 2u, 3u}) {
      const ChildProcess::Reply r = other.Get(0, op::kGetEqual, 0, LE32(seq), 8192);
      EXPECT_EQ(r.status, 0) << "record " << seq << " not seen by the other process";
      EXPECT_EQ(r.data.substr(0, Record(seq).size()), Record(seq));
    }
    EXPECT_EQ(other.Get(0, op::kGetEqual, 0, LE32(4), 8192).status, 4) << "aborted, yet seen";
    ASSERT_EQ(other.Write(0, op::kInsert, Record(5)), 0);
    EXPECT_EQ(c.Get(op::kGetEqual, 0, LE32(5), 8192), 0) << "the other process's commit not seen";
    ASSERT_EQ(other.Close(0), 0);
    ASSERT_EQ(c.Close(), 0);
  }

  Client again;
  ASSERT_EQ(again.Open(path), 0);
  EXPECT_EQ(again.Count(), 4u);
  for (uint32_t seq : {1u, 2u, 3u, 5u}) {
    ASSERT_EQ(again.Get(op::kGetEqual, 0, LE32(seq), 8192), 0) << "record " << seq << " lost";
    EXPECT_EQ(again.data(), Record(seq));
  }
  ASSERT_EQ(again.Close(), 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string(), "NOSYNC.DAT") << "left next to the data file";
}

}  // namespace
}  // namespace btrieve::testing
