// Runs the built btrutil against the engine on files in a fresh temporary folder: a file created
// from a description and loaded with a few address records must come back in each key's order,
// with its layout and count, and pass the check; faulty input must give the documented exit codes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Account number (int, 4 bytes), name (30, blank-padded), town (20, blank-padded) as hex.
std::string AddressHex(int32_t account, const std::string& name, const std::string& town) {
  std::string record(54, ' ');
  for (int i = 0; i < 4; ++i)
    record[i] = static_cast<char>(static_cast<uint32_t>(account) >> 8 * i);
  record.replace(4, name.size(), name);
  record.replace(34, town.size(), town);
  std::string hex;
  for (unsigned char c : record) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", c);
    hex += digits;
  }
  return hex;
}

constexpr char kAddressLayout[] = R"(# address records
record 54 page 1024
key 0: 1:4 int
key 1 dup: 5:30 string nocase
key 2 dup nullall=0x20: 35:20 string   # blank towns are left out
)";

class BtrutilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "btrutil_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    WriteFile(dir_ / "address.txt", kAddressLayout);
    ASSERT_EQ(Run({"create", File(), Path("address.txt")}).exit, 0);
    for (const auto& [account, name, town] : addresses_)
      records_ += AddressHex(account, name, town) + "\n";
    const Result load = Run({"load", File()}, records_);
    ASSERT_EQ(load.exit, 0) << load.err;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string File() const { return Path("ADDRESS.DAT"); }

  Result Run(const std::vector<std::string>& args, const std::string& input = "") const {
    WriteFile(dir_ / "stdin", input);
    std::string command = Quote(BTRUTIL_PATH);
    for (const auto& arg : args) command += " " + Quote(arg);
    command +=
        " <" + Quote(Path("stdin")) + " >" + Quote(Path("stdout")) + " 2>" + Quote(Path("stderr"));
    Result result;
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.exit = WEXITSTATUS(status);
    result.out = ReadFile(dir_ / "stdout");
    result.err = ReadFile(dir_ / "stderr");
    return result;
  }

  // The names of a text dump in the order listed.
  std::vector<std::string> DumpedNames(const std::vector<std::string>& args) const {
    const Result dump = Run(args);
    EXPECT_EQ(dump.exit, 0) << dump.err;
    std::vector<std::string> names;
    for (const std::string& line : Lines(dump.out)) {
      const size_t text = line.find(' ') + 1;
      std::string name = line.substr(std::min(line.size(), text + 4), 30);
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }

  struct Address {
    int32_t account;
    std::string name;
    std::string town;
  };
  // Byte order of the little-endian accounts differs from their value order; the names differ
  // in case; two towns are blank.
  const std::vector<Address> addresses_ = {
      {250, "meyer", "Bremen"}, {-7, "Albers", ""},  {3, "Zander", "Kiel"},
      {256, "becker", "Bonn"},  {1000, "Meyer", ""},
  };
  fs::path dir_;
  std::string records_;
};

TEST_F(BtrutilTest, StatShowsLayoutAndCount) {
  const Result stat = Run({"stat", File()});
  ASSERT_EQ(stat.exit, 0) << stat.err;
  EXPECT_NE(stat.out.find("record length 54\n"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("page size     1024\n"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("records       5\n"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("key 0: 1:4 int\n"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("key 1 dup: 5:30 string nocase\n"), std::string::npos) << stat.out;
  EXPECT_NE(stat.out.find("key 2 dup nullall=0x20: 35:20 string\n"), std::string::npos) << stat.out;
}

TEST_F(BtrutilTest, DumpFollowsEachKeysOrder) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "0"}),
            (Names{"Albers", "Zander", "meyer", "becker", "Meyer"}));
  // Duplicates keep the order they were inserted in.
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "1"}),
            (Names{"Albers", "becker", "meyer", "Meyer", "Zander"}));
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "2"}), (Names{"becker", "meyer", "Zander"}));
}

TEST_F(BtrutilTest, HexDumpGivesTheLoadedRecordsBack) {
  const Result dump = Run({"dump", File(), "--physical", "--hex"});
  ASSERT_EQ(dump.exit, 0) << dump.err;
  std::vector<std::string> positions, records;
  for (const std::string& line : Lines(dump.out)) {
    positions.push_back(line.substr(0, line.find(' ')));
    records.push_back(line.substr(line.find(' ') + 1));
  }
  std::vector<std::string> loaded = Lines(records_);
  std::sort(records.begin(), records.end());
  std::sort(loaded.begin(), loaded.end());
  EXPECT_EQ(records, loaded);
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(std::unique(positions.begin(), positions.end()), positions.end());
}

TEST_F(BtrutilTest, CheckPassesWithNullKeysLeftOut) {
  const Result check = Run({"check", File()});
  EXPECT_EQ(check.exit, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "ok\n");
}

TEST_F(BtrutilTest, CreateRefusesAnExistingFileUnlessReplacing) {
  const Result refused = Run({"create", File(), Path("address.txt")});
  EXPECT_EQ(refused.exit, 3);
  EXPECT_NE(refused.err.find("status 59"), std::string::npos) << refused.err;
  EXPECT_NE(Run({"stat", File()}).out.find("records       5\n"), std::string::npos);

  ASSERT_EQ(Run({"create", "--replace", File(), "-"}, kAddressLayout).exit, 0);
  EXPECT_NE(Run({"stat", File()}).out.find("records       0\n"), std::string::npos);
}

TEST_F(BtrutilTest, FaultyInputGivesItsExitCode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the file, "%" for the description below
    std::string text;               // description, or standard input for load
    int exit;
    const char* message;
  };
  const Case cases[] = {
      {"no record line", {"create", "@new", "%"}, "key 0: 1:4 int", 2, "no 'record' line"},
      {"unknown type",
       {"create", "@new", "%"},
       "record 20\nkey 0: 1:4 integer",
       2,
       "line 2: unknown key type 'integer'"},
      {"no position:length",
       {"create", "@new", "%"},
       "record 20\nkey 0: 1-4 int",
       2,
       "POSITION:LENGTH"},
      {"colon missing",
       {"create", "@new", "%"},
       "record 20\nkey 0 1:4 int",
       2,
       "unknown key flag '1'"},
      {"record too long", {"create", "@new", "%"}, "record 70000", 2, "record length"},
      {"position 0", {"create", "@new", "%"}, "record 20\nkey 0: 0:4 int", 2, "count from 1"},
      {"key twice",
       {"create", "@new", "%"},
       "record 20\nkey 0: 1:4 int\nkey 0: 5:4 int",
       2,
       "given twice"},
      {"empty segment", {"create", "@new", "%"}, "record 20\nkey 0: 1:4 int,", 2, "empty segment"},
      {"null value too big",
       {"create", "@new", "%"},
       "record 20\nkey 0 nullany=256: 1:4 int",
       2,
       "null value"},
      {"missing collating sequence",
       {"create", "@new", "%"},
       "record 20\nkey 0: 1:4 string acs=no-such-file",
       2,
       "collating sequence"},
      {"binary garbage",
       {"create", "@new", "%"},
       std::string("\xff\0record:\x01,,::", 14),
       2,
       "line 1"},
      {"no description file", {"create", "@new", "@missing.txt"}, "", 2, "cannot open"},
      {"engine refuses page size",
       {"create", "@new", "%"},
       "record 20 page 1000\nkey 0: 1:4 int",
       3,
       "status 24"},
      {"unknown command", {"repair", "@"}, "", 2, "unknown command"},
      {"bad key number", {"dump", "@", "--key", "x"}, "", 2, "--key"},
      {"two files", {"stat", "@", "@"}, "", 2, "exactly one FILE"},
      {"load not hex", {"load", "@"}, "0102\n01zz\n", 2, "line 2: not hex"},
      {"load odd digits", {"load", "@"}, "010", 2, "odd hex digits"},
      {"missing file", {"stat", "@missing.dat"}, "", 3, "status 12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / "case.txt", c.text);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      if (arg == "@")
        args.push_back(File());
      else if (arg == "%")
        args.push_back(Path("case.txt"));
      else if (arg[0] == '@')
        args.push_back(Path(arg.substr(1)));
      else
        args.push_back(arg);
    }
    const Result result = Run(args, c.text);
    EXPECT_EQ(result.exit, c.exit) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "new"));
  }
  // A load with a bad line inserts none of its lines.
  EXPECT_NE(Run({"stat", File()}).out.find("records       5\n"), std::string::npos);
}

}  // namespace
