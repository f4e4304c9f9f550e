// Replace Files: copies take their data files' places as one set, refused while any file of the
// set is open anywhere, and a process killed at any moment of it leaves every data file with
// either all its old records or all its new ones, for the whole set alike.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "crash_point.h"
#include "engine_client.h"

namespace btrieve::testing {
namespace {

ENGINE_ON_BOTH_STORES(EngineReplace);

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The ids of a file's records in key order; {-status} when it does not open.
std::vector<int> Ids(const std::string& path) {
  Client c;
  if (int16_t st = c.Open(path); st != 0) return {-st};
  std::vector<int> ids;
  for (int16_t st = c.Get(op::kGetFirst, 0); st == 0; st = c.Get(op::kGetNext, 0))
    ids.push_back(static_cast<int>(LoadLE32(c.data().data())));
  return ids;
}

const std::vector<int> kMissing = {-12};

// Three data files (one of them missing, as a leftover copy's data file may be) and their
// copies: old records 1.., new records 100..
struct Set {
  explicit Set(const TempDir& dir) {
    for (int i = 0; i < 3; ++i) {
      const std::string name = "T" + std::to_string(i);
      pairs.emplace_back(dir.File("$" + name + ".DAT"), dir.File("W" + name + ".DAT"));
      olds.push_back(i == 2 ? kMissing : std::vector<int>{1, 2, 3 + i});
      news.push_back({100, 101 + i});
    }
  }
  void Make() {
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (olds[i] != kMissing) MakeIdNameFile(pairs[i].second, olds[i]);
      MakeIdNameFile(pairs[i].first, news[i]);
    }
  }
  // Every data file with all its new records and no copy left, or every file as it was.
  void ExpectAllNew() const {
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(Ids(pairs[i].second), news[i]) << pairs[i].second;
      EXPECT_EQ(Ids(pairs[i].first), kMissing) << pairs[i].first;
    }
  }
  void ExpectAllOld() const {
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(Ids(pairs[i].second), olds[i]) << pairs[i].second;
      EXPECT_EQ(Ids(pairs[i].first), news[i]) << pairs[i].first;
    }
  }
  Pairs pairs;
  std::vector<std::vector<int>> olds, news;
};

TEST_P(EngineReplace, ASetOfCopiesTakesTheDataFilesPlacesInEveryProcess) {
  ChildProcess other;
  TempDir dir;
  Set set(dir);
  set.Make();
  Client c;
  ASSERT_EQ(c.ReplaceFiles(set.pairs), 0);
  set.ExpectAllNew();
  // The other process finds the new records under the data files' names.
  ASSERT_EQ(other.Open(0, set.pairs[0].second), 0);
  EXPECT_EQ(other.Get(0, op::kGetFirst, 0).status, 0);
  EXPECT_EQ(LoadLE32(other.Get(0, op::kGetFirst, 0).data.data()), 100u);
  EXPECT_EQ(other.Close(0), 0);
  // A local folder keeps nothing of the replace at rest.
  if (CurrentStore() == Store::kSqlite)
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().rfind(".wbtrv", 0), std::string::npos) << e.path();
}

// Refused sets change nothing: a file open here or in another process, names that lead nowhere
// or twice to one file, buffers that do not end in a whole pair, another folder.
TEST_P(EngineReplace, ARefusedSetLeavesEveryFileAsItWas) {
  ChildProcess other;
  TempDir dir, elsewhere;
  Set set(dir);
  set.Make();
  const std::string text = dir.File("TEXT.DAT");
  {
    std::ofstream plain(text);
    plain << "no data file";
  }
  MakeIdNameFile(elsewhere.File("$X.DAT"), {9});
  Client c;
  auto raw = [&](std::string data) {
    std::string key;
    return c.Call(op::kReplaceFiles, &data, &key, 0);
  };
  Pairs withMissingCopy = set.pairs;
  withMissingCopy.emplace_back(dir.File("$NONE.DAT"), dir.File("NONE.DAT"));
  Pairs withText = set.pairs;
  withText.emplace_back(text, dir.File("FROMTEXT.DAT"));
  Pairs twice = set.pairs;
  twice.emplace_back(set.pairs[0].first, dir.File("AGAIN.DAT"));
  Pairs overItself = {{set.pairs[0].first, set.pairs[0].first}};
  Pairs acrossFolders = set.pairs;
  acrossFolders.emplace_back(elsewhere.File("$X.DAT"), elsewhere.File("X.DAT"));
  const std::string buffer = Client::ReplaceBuffer(set.pairs);
  // The set replaced while one of its files is open here or in the other process.
  auto openHere = [&](const std::string& file) {
    Client open;
    EXPECT_EQ(open.Open(file), 0);
    return c.ReplaceFiles(set.pairs);
  };
  auto openElsewhere = [&](const std::string& file) {
    EXPECT_EQ(other.Open(0, file), 0);
    const int16_t st = c.ReplaceFiles(set.pairs);
    EXPECT_EQ(other.Close(0), 0);
    return st;
  };

  struct Case {
    const char* name;
    std::function<int16_t()> call;
    int16_t status;
  };
  const Case refused[] = {
      {"a copy is missing", [&] { return c.ReplaceFiles(withMissingCopy); }, 12},
      {"a file twice", [&] { return c.ReplaceFiles(twice); }, 11},
      {"a copy that is none of the engine's files", [&] { return c.ReplaceFiles(withText); }, 30},
      {"a copy over itself", [&] { return c.ReplaceFiles(overItself); }, 11},
      {"an empty name", [&] { return raw(buffer + '\0' + "X" + '\0'); }, 11},
      {"half a pair", [&] { return raw(buffer + set.pairs[0].first + '\0'); }, 22},
      {"an unended name", [&] { return raw(buffer.substr(0, buffer.size() - 1)); }, 22},
      {"another folder", [&] { return c.ReplaceFiles(acrossFolders); }, 1},
      {"a data file open here", [&] { return openHere(set.pairs[1].second); }, 85},
      {"a copy open here", [&] { return openHere(set.pairs[2].first); }, 85},
      {"a data file open in another process", [&] { return openElsewhere(set.pairs[0].second); },
       85},
      {"a copy open in another process", [&] { return openElsewhere(set.pairs[1].first); }, 85},
  };
  for (const Case& k : refused) {
    EXPECT_EQ(k.call(), k.status) << k.name;
    set.ExpectAllOld();
  }
  EXPECT_EQ(Ids(elsewhere.File("$X.DAT")), std::vector<int>{9});
}

// A child process killed at each phase of a Replace Files: every data file opens afterwards, all
// of the set with its old records or all with its new ones. Locally the intent is written before
// the first copy moves, so that the next open of any file of the folder, in any process, completes
// the set; the server's set is one transaction, committed or not.
struct Phase {
  const char* name;
  bool localNew;
  bool serverNew;
};

TEST_P(EngineReplace, AProcessKilledInTheMiddleLeavesTheWholeOldOrTheWholeNewSet) {
  const Phase phases[] = {
      {"replace-intent-written", true, false},
      {"replace-first-rename", true, false},
      {"replace-before-intent-removed", true, true},
  };
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.name);
    // The child inherits the kill point; this process never meets it.
    setenv("WERKORA_CRASH_AT", phase.name, 1);
    ChildProcess child;
    unsetenv("WERKORA_CRASH_AT");
    TempDir dir;
    Set set(dir);
    set.Make();
    MakeIdNameFile(dir.File("OTHER.DAT"), {7});
    const ChildProcess::Reply reply =
        child.Call(0, op::kReplaceFiles, Client::ReplaceBuffer(set.pairs), "", 0);
    EXPECT_EQ(reply.status, -1) << "the child was to be killed";
    child.Kill();
    // An open of another file of the folder completes what the child left.
    EXPECT_EQ(Ids(dir.File("OTHER.DAT")), std::vector<int>{7});
    const bool expectNew = CurrentStore() == Store::kServer ? phase.serverNew : phase.localNew;
    if (CurrentStore() == Store::kSqlite)
      EXPECT_FALSE(std::filesystem::exists(dir.File(".wbtrv-replace.intent")));
    if (expectNew)
      set.ExpectAllNew();
    else
      set.ExpectAllOld();
    // The set that stayed can be replaced now.
    if (!expectNew) {
      Client c;
      ASSERT_EQ(c.ReplaceFiles(set.pairs), 0);
      set.ExpectAllNew();
    }
  }
}

// An intent left by a killed process is completed by the open of a data file of the set too, one
// whose copy had not moved yet.
TEST(EngineReplaceLocal, TheOpenOfAFileOfTheSetCompletesItFirst) {
  setenv("WERKORA_CRASH_AT", "replace-first-rename", 1);
  ChildProcess child;
  unsetenv("WERKORA_CRASH_AT");
  TempDir dir;
  Set set(dir);
  set.Make();
  EXPECT_EQ(child.Call(0, op::kReplaceFiles, Client::ReplaceBuffer(set.pairs), "", 0).status, -1);
  child.Kill();
  ASSERT_TRUE(std::filesystem::exists(dir.File(".wbtrv-replace.intent")));
  // The third data file was missing before: its open finds the copy under its name.
  EXPECT_EQ(Ids(set.pairs[2].second), set.news[2]);
  EXPECT_FALSE(std::filesystem::exists(dir.File(".wbtrv-replace.intent")));
  set.ExpectAllNew();
}

// Kill points: only the named point kills, at its N-th pass with "#N"; a name is matched whole.
TEST(CrashPoint, KillsAtTheNamedPassOfTheNamedPointOnly) {
  struct Case {
    const char* at;
    int killedAtPass;  // 0: never in five passes
  };
  const Case cases[] = {{"copy", 1},  {"copy#3", 3}, {"other", 0},  {"cop", 0},
                        {"copy2", 0}, {"copy#", 0},  {"copy#0", 0}, {"copy#x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipeFds[0]);
      setenv("WERKORA_CRASH_AT", c.at, 1);
      for (char pass = 1; pass <= 5; ++pass) {
        CrashPoint("other point");
        CrashPoint("copy");
        if (write(pipeFds[1], &pass, 1) != 1) _exit(2);
      }
      _exit(0);
    }
    close(pipeFds[1]);
    int passed = 0;
    char pass = 0;
    while (read(pipeFds[0], &pass, 1) == 1) passed = pass;
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.killedAtPass == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(passed, 5);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
      EXPECT_EQ(passed, c.killedAtPass - 1);
    }
  }
}

}  // namespace
}  // namespace btrieve::testing
