// A client transaction over several local files commits as one: a booking over three files (a
// project record changed, a journal entry and a payment line inserted) is stopped at each step of
// its commit, by SIGKILL or by a full disk, in a process of its own (this binary run again); a
// second process then opens the files and finds either all three changes or none, and no commit
// log left. The files sync as they always do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commit_log.h"
#include "engine_client.h"

namespace btrieve::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kChildJob[] = "WK_COMMIT_CHILD";
const auto kBookingId = ClientId('B', 'K', 1);

// The booking's files; with `below`, the payment file lies in a folder below the others.
struct Booking {
  std::string project, journal, payment;
  Booking(const fs::path& dir, bool below) {
    project = (dir / "PROJECT.DAT").string();
    journal = (dir / "JOURNAL.DAT").string();
    payment = ((below ? dir / "PAY" : dir) / "PAYMENT.DAT").string();
  }
};

// The booking as the program does it, with `fault` at `step`; the End's status.
int16_t Book(const Booking& files) {
  Client project(kBookingId.data()), journal(kBookingId.data()), payment(kBookingId.data());
  if (project.Open(files.project) != 0 || journal.Open(files.journal) != 0 ||
      payment.Open(files.payment) != 0)
    return -2;
  if (project.Transaction(op::kBeginTransaction) != 0) return -3;
  if (project.Get(op::kGetEqual + op::kBiasSingleWait, 0, LE32(1)) != 0 ||
      project.Update(IdNameRecord(1, "BOOKED")) != 0 ||
      journal.Insert(IdNameRecord(7, "JOURNAL")) != 0 ||
      payment.Insert(IdNameRecord(7, "PAYMENT")) != 0)
    return -4;
  return project.Transaction(op::kEndTransaction);
}

// The child: started with kChildJob = "<fault> <step> <below> <folder>", it books once and leaves
// with the End's status before any test runs.
const bool kChild = [] {
  const char* job = std::getenv(kChildJob);
  if (!job) return false;
  int fault = 0, step = 0, below = 0, at = 0;
  if (std::sscanf(job, "%d %d %d %n", &fault, &step, &below, &at) != 3) _exit(120);
  ::btrieve::detail::SetCommitFault(static_cast<::btrieve::detail::CommitFault>(fault), step);
  const int16_t st = Book(Booking(job + at, below != 0));
  _exit(st < 0 ? 100 - st : st);
}();

struct Outcome {
  bool signalled = false;  // by SIGKILL
  int exit = -1;
};

// Runs the booking in a child process and waits for its end.
Outcome RunBooking(::btrieve::detail::CommitFault fault, int step, bool below,
                   const fs::path& dir) {
  const std::string job = std::to_string(static_cast<int>(fault)) + " " + std::to_string(step) +
                          " " + (below ? "1 " : "0 ") + dir.string();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv(kChildJob, job.c_str(), 1);
    execl("/proc/self/exe", "btrieve_test", static_cast<char*>(nullptr));
    _exit(127);
  }
  Outcome out;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return out;
  out.signalled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) out.exit = WEXITSTATUS(status);
  return out;
}

void MakeBookingFiles(const Booking& files) {
  fs::create_directories(fs::path(files.payment).parent_path());
  MakeIdNameFile(files.project, {1, 2});
  MakeIdNameFile(files.journal, {1});
  MakeIdNameFile(files.payment, {1});
}

// What this process finds of the booking: each of its three changes there or not.
struct Found {
  bool booked = false, journal = false, payment = false;
};

Found Look(const Booking& files, bool paymentFirst) {
  Found f;
  Client project, journal, payment;
  // The first open finishes what was left; the payment file's own folder holds a log too.
  if (paymentFirst) {
    EXPECT_EQ(payment.Open(files.payment), 0);
  }
  EXPECT_EQ(project.Open(files.project), 0);
  EXPECT_EQ(journal.Open(files.journal), 0);
  if (!paymentFirst) {
    EXPECT_EQ(payment.Open(files.payment), 0);
  }
  f.booked =
      project.Get(op::kGetEqual, 0, LE32(1)) == 0 && project.data() == IdNameRecord(1, "BOOKED");
  f.journal = journal.Get(op::kGetEqual, 0, LE32(7)) == 0;
  f.payment = payment.Get(op::kGetEqual, 0, LE32(7)) == 0;
  EXPECT_EQ(project.Count(), 2u);
  return f;
}

// Everything but the data files in the folder and the one below.
std::vector<std::string> Leftovers(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() != ".DAT") left.push_back(e.path().string());
  return left;
}

// Steps of a commit over three files: three preparations, the log at its temporary name and in
// place, the coordinator's commit (the commit point: from its end on the booking holds), two
// participants' commits, the log's removal, the answer.
constexpr int kSteps = 10;
constexpr int kCommitted = 6;  // the first step reached after the commit point
constexpr int kLastWrite = 7;  // the last step that writes

TEST(EngineCommit, AKilledCommitLeavesAllFilesOrNone) {
  for (bool below : {false, true})
    for (int step = 0; step <= kSteps; ++step) {
      SCOPED_TRACE((below ? "payment below, step " : "step ") + std::to_string(step));
      TempDir dir;
      const Booking files(dir.path(), below);
      MakeBookingFiles(files);
      const Outcome out =
          RunBooking(::btrieve::detail::CommitFault::kKill, step, below, dir.path());
      if (step < kSteps) {
        EXPECT_TRUE(out.signalled);
      } else {
        EXPECT_EQ(out.exit, 0);
      }
      const bool all = step >= kCommitted;
      const Found f = Look(files, below);
      EXPECT_EQ(f.booked, all);
      EXPECT_EQ(f.journal, all);
      EXPECT_EQ(f.payment, all);
      EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
    }
}

// A participant whose process died after the commit point is completed before Replace Files moves
// it: the data file it replaces holds the booking.
TEST(EngineCommit, AReplacedParticipantIsCompletedBeforeItMoves) {
  TempDir dir;
  const Booking files(dir.path(), false);
  MakeBookingFiles(files);
  const std::string live = dir.File("LIVE.DAT");
  MakeIdNameFile(live, {1, 2, 3});
  // No open of a file of the folder after the kill: the replace is the first to come.
  EXPECT_TRUE(
      RunBooking(::btrieve::detail::CommitFault::kKill, kCommitted, false, dir.path()).signalled);
  Client c;
  ASSERT_EQ(c.ReplaceFiles({{files.journal, live}}), 0);
  {
    Client replaced;
    ASSERT_EQ(replaced.Open(live), 0);
    EXPECT_EQ(replaced.Get(op::kGetEqual, 0, LE32(7)), 0);
    EXPECT_EQ(replaced.Count(), 2u);
  }
  EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
}

TEST(EngineCommit, AFullDiskAtAnyStepAnswersAStatusAndLeavesAllOrNone) {
  for (int step = 0; step <= kLastWrite + 1; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    TempDir dir;
    const Booking files(dir.path(), false);
    MakeBookingFiles(files);
    const Outcome out =
        RunBooking(::btrieve::detail::CommitFault::kDiskFull, step, false, dir.path());
    ASSERT_FALSE(out.signalled);
    if (step <= kLastWrite) {
      EXPECT_EQ(out.exit, status::kDiskFull);
    } else {
      EXPECT_EQ(out.exit, 0) << "removing the log writes nothing";
    }
    // Past the commit point the participants that could not commit are completed at the next
    // open, from the log that stayed for them.
    const bool all = step >= kCommitted;
    const Found f = Look(files, false);
    EXPECT_EQ(f.booked, all);
    EXPECT_EQ(f.journal, all);
    EXPECT_EQ(f.payment, all);
    EXPECT_EQ(Leftovers(dir.path()), std::vector<std::string>{});
  }
}

std::string Quote(const std::string& s) {
  return "'" + s + "'";
}

// btrutil check names a folder's unfinished transaction; its own open finishes it.
TEST(EngineCommit, CheckReportsAnUnfinishedTransaction) {
  TempDir dir;
  const Booking files(dir.path(), false);
  MakeBookingFiles(files);
  ASSERT_TRUE(
      RunBooking(::btrieve::detail::CommitFault::kKill, kCommitted, false, dir.path()).signalled);
  std::vector<FoundLog> logs = FindCommitLogs(dir.path().string(), true);
  EXPECT_EQ(logs.size(), 1u);
  CloseFound(&logs);
  auto check = [&] {
    const std::string out = (dir.path() / "out").string();
    const int st = std::system(
        (Quote(BTRUTIL_PATH) + " check " + Quote(files.journal) + " >" + Quote(out) + " 2>&1")
            .c_str());
    std::string text;
    if (FILE* f = std::fopen(out.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
      std::fclose(f);
    }
    fs::remove(out);
    return std::make_pair(WIFEXITED(st) ? WEXITSTATUS(st) : -1, text);
  };
  const auto first = check();
  EXPECT_EQ(first.first, 1) << first.second;
  EXPECT_NE(first.second.find("unfinished transaction over 3 files"), std::string::npos)
      << first.second;
  const auto again = check();
  EXPECT_EQ(again.first, 0) << again.second;
  EXPECT_EQ(again.second, "ok\n");
  const Found f = Look(files, false);
  EXPECT_TRUE(f.booked && f.journal && f.payment);
}

// A process that had a participant open before the crash and wrote it before any open finished
// the transaction: completing that file would mix two states, so it is refused (its open answers
// 2 and the log stays for the administrator); the other files are finished.
TEST(EngineCommit, AParticipantWrittenMeanwhileIsNotCompleted) {
  ChildProcess later;
  TempDir dir;
  const Booking files(dir.path(), false);
  MakeBookingFiles(files);
  Client early;
  ASSERT_EQ(early.Open(files.journal), 0);
  ASSERT_TRUE(
      RunBooking(::btrieve::detail::CommitFault::kKill, kCommitted, false, dir.path()).signalled);
  ASSERT_EQ(early.Insert(IdNameRecord(9, "OTHER")), 0);
  Client project, payment;
  ASSERT_EQ(project.Open(files.project), 0);
  ASSERT_EQ(payment.Open(files.payment), 0);
  EXPECT_EQ(payment.Get(op::kGetEqual, 0, LE32(7)), 0) << "the payment line was completed";
  EXPECT_EQ(later.Open(0, files.journal), status::kIoError);
  EXPECT_NE(early.Get(op::kGetEqual, 0, LE32(7)), 0);
  std::vector<FoundLog> logs = FindCommitLogs(dir.path().string(), true);
  EXPECT_EQ(logs.size(), 1u);
  CloseFound(&logs);
}

}  // namespace
}  // namespace btrieve::testing
