// The engine binding: loading the engine library by name (missing, appearing later, from the test
// binary's folder, several threads at once), the checks before a call and the 16/32-bit data
// length, against a recording fake engine and against the real engine.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "BTRVAPI32.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
namespace st = btrieve::status;

// What the fake engine saw of its last call, and what it answers.
struct FakeEngine {
  // Stays 0 when a wrapper refuses a call by itself, so the tests read it to prove that the engine
  // was not reached.
  int calls = 0;
  uint16_t operation = 0;
  uint32_t lengthIn = 0;
  uint8_t keyLength = 0;
  int8_t keyNumber = 0;
  void* clientId = nullptr;
  // Written back through the length pointer on each call. A test that leaves it alone gets its
  // data length back as 0.
  uint32_t lengthOut = 0;
  int16_t status = 0;
};
FakeEngine fake;

// Takes the buffers without names and never touches them, so a test may pass a length far beyond
// the real size of its data buffer.
int16_t FakeCall(uint16_t op, void*, void*, uint32_t* length, void*, uint8_t keyLength,
                 int8_t keyNumber) {
  ++fake.calls;
  fake.operation = op;
  // Has to be read before the answer is stored, since the engine uses the same variable for the
  // length going in and coming out.
  fake.lengthIn = *length;
  fake.keyLength = keyLength;
  fake.keyNumber = keyNumber;
  *length = fake.lengthOut;
  return fake.status;
}

// Keeps the client id pointer itself and hands the rest to FakeCall, so a call with an id is still
// counted once.
int16_t FakeCallId(uint16_t op, void* pos, void* data, uint32_t* length, void* key,
                   uint8_t keyLength, int8_t keyNumber, void* clientId) {
  fake.clientId = clientId;
  return FakeCall(op, pos, data, length, key, keyLength, keyNumber);
}

// Follows the link of the running process, so the result is the folder of the test binary whatever
// the working directory is.
fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

struct Buffers {
  std::array<uint8_t, 128> pos{};
  std::array<uint8_t, 64> data{};
  std::array<uint8_t, 255> key{};
};

class BTRVBinding : public ::testing::Test {
 protected:
  // The engine pointers, the library name and the fake are process-wide. Without this reset a fake
  // or a library path set by one test would still be in force in the next.
  void TearDown() override {
    SetEngineForTesting(nullptr, nullptr);
    SetEngineLibraryForTesting("");
    fake = FakeEngine();
  }
  Buffers b;
};

// Takes the length by reference so that a test sees what the call made of it, on success as well
// as on failure.
int16_t Version(Buffers& b, uint16_t& length) {
  return BTRV(btrieve::op::kVersion, b.pos.data(), b.data.data(), length, b.key.data(), 0);
}

TEST_F(BTRVBinding, MissingLibraryAnswers20UntilItAppears) {
  // The process id keeps test processes that run at the same time out of each other's folders.
  const fs::path dir = fs::temp_directory_path() / ("btrv_binding_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path lib = dir / "libWBTRV32.so";
  SetEngineLibraryForTesting(lib.string());

  uint16_t length = 15;
  // A failed load must leave the caller's length at 15, as no engine has answered.
  EXPECT_EQ(Version(b, length), st::kRecordManagerInactive);
  EXPECT_EQ(length, 15);
  EXPECT_FALSE(BTRVLoaded());
  const std::array<uint8_t, 16> client{};
  EXPECT_EQ(BTRVID(btrieve::op::kVersion, b.pos.data(), b.data.data(), length, b.key.data(), 0,
                   client.data()),
            st::kRecordManagerInactive);
  // The load comes before the buffer check.
  EXPECT_EQ(BTRV(btrieve::op::kVersion, b.pos.data(), b.data.data(), length, nullptr, 0),
            st::kRecordManagerInactive);

  // The library now appears under the name that failed before. The next call succeeds only if the
  // binding tries the load again instead of remembering the failure.
  fs::copy_file(ProgramFolder() / "libWBTRV32.so", lib);
  EXPECT_EQ(Version(b, length), st::kSuccess);
  EXPECT_EQ(length, 15);
  EXPECT_TRUE(BTRVLoaded());
  // The library is still loaded here. Linux lets a mapped file be unlinked and keeps its contents
  // until it is unmapped.
  fs::remove_all(dir);
}

TEST_F(BTRVBinding, ReachesTheRealEngineFromTheProgramFolder) {
  ASSERT_TRUE(fs::exists(ProgramFolder() / "libWBTRV32.so"));
  uint16_t length = 15;
  ASSERT_EQ(Version(b, length), st::kSuccess);
  EXPECT_EQ(length, 15);
  // Joins the two bytes of the version word, so the check holds if either of them is set.
  EXPECT_NE(b.data[0] | b.data[1], 0);  // a major version

  std::array<uint8_t, 16> client{};
  client[12] = 'A';
  client[13] = 'A';
  client[14] = 7;
  // The short length must come through BTRVID to the engine, whose own status for it comes back.
  length = 4;  // shorter than one version entry
  EXPECT_EQ(BTRVID(btrieve::op::kVersion, b.pos.data(), b.data.data(), length, b.key.data(), 0,
                   client.data()),
            st::kDataBufferLength);
}

// The test-only durability switch loads the engine as a call would and reaches its entry point;
// without a library to load it does nothing, and calls still answer 20.
TEST_F(BTRVBinding, DurableSwitchReachesTheEngineOrDoesNothing) {
  // This folder is never created, so the load of the library in it has to fail.
  const fs::path dir = fs::temp_directory_path() / ("btrv_durable_" + std::to_string(getpid()));
  SetEngineLibraryForTesting((dir / "libWBTRV32.so").string());
  SetEngineDurableForTesting(false);
  EXPECT_FALSE(BTRVLoaded());
  uint16_t length = 15;
  EXPECT_EQ(Version(b, length), st::kRecordManagerInactive);

  SetEngineLibraryForTesting("");
  SetEngineDurableForTesting(false);
  // No engine call has been made since the name was reset, so the load must come from the switch.
  EXPECT_TRUE(BTRVLoaded());
  const std::string lib = (ProgramFolder() / "libWBTRV32.so").string();
  // RTLD_NOLOAD gives a handle only if the library is already in memory, so this line cannot
  // itself cause the load it checks for. The handle counts as a reference and is given back by
  // dlclose.
  void* handle = ::dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr) << "the switch did not load the engine from the program folder";
  auto setDurable = reinterpret_cast<int16_t (*)(int)>(::dlsym(handle, "BTRSETDURABLE"));
  ASSERT_NE(setDurable, nullptr);
  // The entry point answers the setting it replaces: 0 here, because the switch had turned it off.
  // The same call turns it on, so the next answer is 1.
  EXPECT_EQ(setDurable(1), 0) << "the switch did not reach the engine";
  SetEngineDurableForTesting(true);
  EXPECT_EQ(setDurable(1), 1);
  ::dlclose(handle);
}

TEST_F(BTRVBinding, FirstLoadFromSeveralThreads) {
  // Holds the threads back until they have been started, so that their first calls fall together
  // as closely as possible.
  std::atomic<bool> go{false};
  std::atomic<int> ok{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      Buffers mine;
      while (!go) std::this_thread::yield();
      // Length and buffers belong to one thread, since the engine writes to them. Only the two
      // atomics are shared.
      uint16_t length = 15;
      if (Version(mine, length) == st::kSuccess && length == 15) ++ok;
    });
  }
  go = true;
  // Joining comes before the count is read, and before the locals that the threads hold by
  // reference go away.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, 8);
}

TEST_F(BTRVBinding, AbsentBufferAnswers1WithoutEngineCall) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  const std::array<uint8_t, 16> client{};
  struct Case {
    void* pos;
    void* data;
    void* key;
  };
  // One pointer is null in each case, so every one of the three buffers is shown to be checked on
  // its own.
  for (const Case& c :
       {Case{nullptr, b.data.data(), b.key.data()}, Case{b.pos.data(), nullptr, b.key.data()},
        Case{b.pos.data(), b.data.data(), nullptr}}) {
    uint16_t length = 33;
    EXPECT_EQ(BTRV(btrieve::op::kGetFirst, c.pos, c.data, length, c.key, 0), st::kInvalidOperation);
    EXPECT_EQ(BTRVID(btrieve::op::kGetFirst, c.pos, c.data, length, c.key, 0, client.data()),
              st::kInvalidOperation);
    // The fake would have answered length 0, so an unchanged 33 also shows that nothing was
    // written back.
    EXPECT_EQ(length, 33);
  }
  EXPECT_EQ(fake.calls, 0);
}

TEST_F(BTRVBinding, DataLengthWidenedAndCutBack) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  struct Case {
    uint16_t in;
    uint32_t answer;
    uint16_t back;
  };
  // The answer is cut to its low 16 bits: 70000 comes back as 4464 and 65536 as 0.
  for (const Case& c : {Case{65535, 65535, 65535}, Case{100, 70000, 70000 - 65536},
                        Case{0, 65536, 0}, Case{12, 3, 3}}) {
    uint16_t length = c.in;
    fake.lengthOut = c.answer;
    BTRV(btrieve::op::kGetEqual, b.pos.data(), b.data.data(), length, b.key.data(), 0);
    // Compares all 32 bits, so 65535 must arrive as 65535 and not sign-extended.
    EXPECT_EQ(fake.lengthIn, c.in);
    EXPECT_EQ(length, c.back) << c.answer;
  }
}

TEST_F(BTRVBinding, ArgumentsAndStatusPassUnchanged) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  std::array<uint8_t, 16> client{};
  uint16_t length = 10;
  fake.lengthOut = 10;
  // A negative status shows that the sign survives the way back.
  fake.status = -1;
  EXPECT_EQ(BTRVID(btrieve::op::kGetNext + btrieve::op::kBiasMultiNoWait, b.pos.data(),
                   b.data.data(), length, b.key.data(), -1, client.data()),
            -1);
  // Get Next is 6 and the lock bias 400. The sum must reach the engine in one piece.
  EXPECT_EQ(fake.operation, 406);
  // The caller gives no key length. The wrapper passes 255, the size of the key buffer.
  EXPECT_EQ(fake.keyLength, 255);
  EXPECT_EQ(static_cast<uint8_t>(fake.keyNumber), 255);
  EXPECT_EQ(fake.clientId, client.data());

  fake.status = st::kRecordLocked;
  EXPECT_EQ(BTRV(btrieve::op::kGetFirst, b.pos.data(), b.data.data(), length, b.key.data(), 3),
            st::kRecordLocked);
  EXPECT_EQ(fake.keyNumber, 3);
  EXPECT_EQ(fake.keyLength, 255);
}

TEST_F(BTRVBinding, FakeRemovedReturnsToTheRealEngine) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  fake.status = st::kIoError;
  uint16_t length = 15;
  EXPECT_EQ(Version(b, length), st::kIoError);
  SetEngineForTesting(nullptr, nullptr);
  // The fake wrote its length answer of 0 into the variable, so it needs its room back before the
  // real engine is asked.
  length = 15;
  EXPECT_EQ(Version(b, length), st::kSuccess);
  EXPECT_EQ(fake.calls, 1);
}

}  // namespace

// A data file not on disk exists as the engine answers an open of it (a directory on a server);
// one on disk is found without asking. Only a successful open is closed again.
TEST_F(BTRVBinding, FileExistsAsksTheEngineOnlyForFilesNotOnDisk) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  const fs::path dir = fs::temp_directory_path() / ("btrv_exists_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string onDisk = (dir / "ON_DISK.DAT").string();
  { std::ofstream(onDisk) << "x"; }
  const std::string missing = (dir / "ELSEWHERE.DAT").string();

  // Asked, the engine would deny the file, so a true answer can only come from the disk.
  fake.status = st::kFileNotFound;
  EXPECT_TRUE(BTRVFileExists(onDisk));
  EXPECT_EQ(fake.calls, 0);

  struct Case {
    int16_t status;
    bool exists;
    int calls;  // the open, and the close after a successful one
  };
  // Three statuses mean that there is no such file. The others, such as a wrong owner or an engine
  // that is not running, do not prove it absent and count as existing.
  const Case cases[] = {
      {st::kSuccess, true, 2},
      {st::kFileNotFound, false, 1},
      {st::kDirectoryError, false, 1},
      {st::kInvalidFileName, false, 1},
      {st::kInvalidOwner, true, 1},
      {st::kIncompatibleMode, true, 1},
      {st::kRecordManagerInactive, true, 1},
  };
  for (const Case& c : cases) {
    fake = FakeEngine();
    fake.status = c.status;
    EXPECT_EQ(BTRVFileExists(missing), c.exists) << c.status;
    EXPECT_EQ(fake.calls, c.calls) << c.status;
  }
  // The fresh fake would answer success, so false for the empty name comes from the wrapper.
  fake = FakeEngine();
  EXPECT_FALSE(BTRVFileExists(""));
  EXPECT_EQ(fake.calls, 0);
  fs::remove_all(dir);
}

// Deleting and renaming go to the engine as its own operations, the new name in the data buffer;
// names the key buffer cannot hold are refused without a call.
TEST_F(BTRVBinding, FileOperationsPassTheirNamesOrRefuseThemUnasked) {
  SetEngineForTesting(&FakeCall, &FakeCallId);
  // With its terminator this name takes 256 bytes, one more than the key buffer has.
  const std::string tooLong(255, 'a');
  struct Case {
    const char* name;
    std::function<int16_t()> call;
    int16_t status;
    uint16_t operation;  // 0: no call
    uint32_t lengthIn;
  };
  // The lengths are counted by hand. A rename sends the 9 characters of the new name without a
  // terminator. The replace sends names of 9, 8, 9 and 8 characters with one more byte for each,
  // 34 + 4 = 38, and both pairs go in one call.
  const Case cases[] = {
      {"delete", [] { return BTRVDeleteFile("/d/A.DAT"); }, st::kFileLocked,
       btrieve::op::kDeleteFile, 0},
      {"rename", [] { return BTRVRenameFile("/d/A.DAT", "/d/AB.DAT"); }, st::kFileLocked,
       btrieve::op::kRenameFile, 9},
      {"empty name", [] { return BTRVDeleteFile(""); }, st::kInvalidFileName, 0, 0},
      {"long name", [&] { return BTRVDeleteFile(tooLong); }, st::kInvalidFileName, 0, 0},
      {"long new name", [&] { return BTRVRenameFile("/d/A.DAT", tooLong); }, st::kInvalidFileName,
       0, 0},
      {"empty new name", [] { return BTRVRenameFile("/d/A.DAT", ""); }, st::kInvalidFileName, 0, 0},
      {"replace",
       [] {
         return BTRVReplaceFiles({{"/d/$A.DAT", "/d/A.DAT"}, {"/d/$B.DAT", "/d/B.DAT"}});
       },
       st::kFileLocked, btrieve::op::kReplaceFiles, 38},
      {"replace nothing", [] { return BTRVReplaceFiles({}); }, st::kSuccess, 0, 0},
      {"replace with no name",
       [] {
         return BTRVReplaceFiles({{"/d/$A.DAT", ""}});
       },
       st::kInvalidFileName, 0, 0},
      {"replace with a long name",
       [&] {
         return BTRVReplaceFiles({{tooLong, "/d/A.DAT"}});
       },
       st::kInvalidFileName, 0, 0},
  };
  for (const Case& c : cases) {
    fake = FakeEngine();
    // The engine's answer differs from the statuses expected without a call, so kInvalidFileName
    // and the kSuccess of an empty list must be the wrapper's own.
    fake.status = st::kFileLocked;
    EXPECT_EQ(c.call(), c.status) << c.name;
    EXPECT_EQ(fake.calls, c.operation ? 1 : 0) << c.name;
    if (c.operation) {
      EXPECT_EQ(fake.operation, c.operation) << c.name;
      EXPECT_EQ(fake.lengthIn, c.lengthIn) << c.name;
    }
  }
}
