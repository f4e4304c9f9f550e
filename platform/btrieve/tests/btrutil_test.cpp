// Runs the built btrutil against the engine on files in a fresh temporary folder: a file created
// from a description and loaded with a few address records must come back in each key's order,
// with its layout and count, and pass the check; faulty input must give the documented exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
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

#include "btrieve_api.h"
#include "engine_client.h"
#include "pg_cluster.h"

namespace {

namespace fs = std::filesystem;

// exit stays -1 unless the command ended through a normal exit, so a shell that could not be
// started or an end by signal matches none of the expected codes.
struct Result {
  int exit = -1;
  std::string out;
  std::string err;
};

// The shell takes everything between single quotes literally, so only the quote itself needs work:
// it closes the string, adds an escaped quote and opens the string again. The argument it's
// becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that cannot be opened reads as an empty string; the caller sees no error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is a temporary, so it is flushed and closed at the end
// of the statement, before a command started next reads the file.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A final newline adds no empty line, and a last line without one still counts: "a\nb\n" and
// "a\nb" both give two lines, an empty text none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ToHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The bytes must be unsigned here: as a signed char, 0xAC would be negative and index in front
  // of kDigits. Taken as unsigned it gives "ac".
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

// Account number (int, 4 bytes), name (30, blank-padded), town (20, blank-padded) as hex.
std::string AddressHex(int32_t account, const std::string& name, const std::string& town) {
  // 54 is 4 + 30 + 20. Starting from blanks means that a shorter name or town is padded without
  // further work, and an empty town becomes a wholly blank field.
  std::string record(54, ' ');
  // Lowest byte first: 250 gives fa 00 00 00 and -7 gives f9 ff ff ff. The cast to unsigned makes
  // the shift bring in zeros for a negative account too.
  for (int i = 0; i < 4; ++i)
    record[i] = static_cast<char>(static_cast<uint32_t>(account) >> 8 * i);
  // Each replace overwrites as many blanks as it writes characters, so the record keeps its 54
  // bytes as long as the name has at most 30 and the town at most 20. A longer one would lengthen
  // the record or run into the next field.
  record.replace(4, name.size(), name);
  record.replace(34, town.size(), town);
  return ToHex(record);
}

// The records of a dump without their positions, in the order listed.
std::vector<std::string> DumpRecords(const std::string& dump) {
  std::vector<std::string> records;
  // Positions are dropped because a copy may hold the same record at another place. In a line
  // without a blank, find gives npos, adding 1 wraps to 0 and the whole line is kept.
  for (const std::string& line : Lines(dump)) records.push_back(line.substr(line.find(' ') + 1));
  return records;
}

// Positions count from 1, so 35:20 covers bytes 34 to 53 of the record AddressHex builds. Null
// value 0x20 is the blank that function pads with. The remarks, one on a line of its own and one
// behind a key, are part of what create has to read.
constexpr char kAddressLayout[] = R"(# address records
record 54 page 1024
key 0: 1:4 int
key 1 dup: 5:30 string nocase
key 2 dup nullall=0x20: 35:20 string   # blank towns are left out
)";

// Gives each test its own folder with a loaded ADDRESS.DAT, so tests may change or replace the
// file without affecting one another. Run starts btrutil as a separate process; the tests judge it
// by exit code and output.
class BtrutilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "btrutil_test_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the writable buffer of dir. A
    // failed ASSERT here makes gtest skip the test body.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    WriteFile(dir_ / "address.txt", kAddressLayout);
    ASSERT_EQ(Run({"create", File(), Path("address.txt")}).exit, 0);
    // One line of hex per record, in the order of addresses_. The order matters: it decides how
    // records with equal keys follow each other. The text is kept for comparison with a later
    // dump.
    for (const auto& [account, name, town] : addresses_)
      records_ += AddressHex(account, name, town) + "\n";
    const Result load = Run({"load", File()}, records_);
    ASSERT_EQ(load.exit, 0) << load.err;
  }
  // gtest also calls this after a failed test, so the folder is removed then as well.
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string File() const { return Path("ADDRESS.DAT"); }

  // The three streams go through files in dir_ that the next call overwrites, which is why Result
  // holds their contents. Without input, standard input is an empty file, so a command that reads
  // it meets the end at once instead of waiting for a terminal.
  Result Run(const std::vector<std::string>& args, const std::string& input = "") const {
    WriteFile(dir_ / "stdin", input);
    std::string command = Quote(BTRUTIL_PATH);
    for (const auto& arg : args) command += " " + Quote(arg);
    command +=
        " <" + Quote(Path("stdin")) + " >" + Quote(Path("stdout")) + " 2>" + Quote(Path("stderr"));
    Result result;
    const int status = std::system(command.c_str());
    // system returns a wait status, not the exit code; WEXITSTATUS has a meaning only when
    // WIFEXITED holds.
    if (status != -1 && WIFEXITED(status)) result.exit = WEXITSTATUS(status);
    result.out = ReadFile(dir_ / "stdout");
    result.err = ReadFile(dir_ / "stderr");
    return result;
  }

  // The names of a text dump in the order listed.
  std::vector<std::string> DumpedNames(const std::vector<std::string>& args) const {
    const Result dump = Run(args);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_EQ(dump.exit, 0) << dump.err;
    std::vector<std::string> names;
    for (const std::string& line : Lines(dump.out)) {
      // A line is the position, a blank and the record's text. The name starts four characters
      // into that text, behind the account. The min in the next line keeps substr from throwing on
      // a line that is too short.
      const size_t text = line.find(' ') + 1;
      std::string name = line.substr(std::min(line.size(), text + 4), 30);
      // Cuts the padding: for "meyer" the last non-blank is at 4, so erasing starts at 5. For a
      // wholly blank name npos + 1 is 0 and everything goes.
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
  // The newline right behind "string" shows that the remark in the description did not end up in
  // the layout.
  EXPECT_NE(stat.out.find("key 2 dup nullall=0x20: 35:20 string\n"), std::string::npos) << stat.out;
}

TEST_F(BtrutilTest, DumpFollowsEachKeysOrder) {
  using Names = std::vector<std::string>;
  // By value the accounts run -7, 3, 250, 256, 1000. Compared as stored bytes, 256 (00 01 00 00)
  // would come first and 250 (fa 00 00 00) last, so a key treated as plain bytes fails here.
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "0"}),
            (Names{"Albers", "Zander", "meyer", "becker", "Meyer"}));
  // Duplicates keep the order they were inserted in.
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "1"}),
            (Names{"Albers", "becker", "meyer", "Meyer", "Zander"}));
  // Order of the towns Bonn, Bremen, Kiel. Albers and Meyer have blank towns and thus no entry in
  // this key, so a dump along it lists three of the five records.
  EXPECT_EQ(DumpedNames({"dump", File(), "--key", "2"}), (Names{"becker", "meyer", "Zander"}));
}

// The physical order is not laid down here, so both sides are sorted before they are compared;
// what counts is that the same records come back, byte for byte.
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
  // unique finds only neighbouring equals, hence the sort before it. It returns end() exactly when
  // no position occurs twice.
  EXPECT_EQ(std::unique(positions.begin(), positions.end()), positions.end());
}

// Key 2 has three entries for five records; check must accept that difference as intended by
// nullall.
TEST_F(BtrutilTest, CheckPassesWithNullKeysLeftOut) {
  const Result check = Run({"check", File()});
  EXPECT_EQ(check.exit, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "ok\n");
}

TEST_F(BtrutilTest, CreateRefusesAnExistingFileUnlessReplacing) {
  const Result refused = Run({"create", File(), Path("address.txt")});
  EXPECT_EQ(refused.exit, 3);
  EXPECT_NE(refused.err.find("status 59"), std::string::npos) << refused.err;
  // The refused create must have left the old file with its records, not an empty one.
  EXPECT_NE(Run({"stat", File()}).out.find("records       5\n"), std::string::npos);

  // With "-" the description comes from standard input. Zero records afterwards show that the file
  // was made anew.
  ASSERT_EQ(Run({"create", "--replace", File(), "-"}, kAddressLayout).exit, 0);
  EXPECT_NE(Run({"stat", File()}).out.find("records       0\n"), std::string::npos);
}

// Exit code 2 stands for faults btrutil finds in its command line, description or load data, 3 for
// a status the engine returned, which the message then names.
TEST_F(BtrutilTest, FaultyInputGivesItsExitCode) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the file, "%" for the description below
    std::string text;               // description, or standard input for load
    int exit;
    const char* message;
  };
  // The message need only occur somewhere in the error output. Without its colon, "key 0 1:4 int"
  // is read up to the next one, so the 1 is reported as a flag. The garbage row gives its length,
  // 14, because a plain literal would end at the zero byte.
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
    // The same text goes into the description file and to standard input, so a row need not say
    // which of them its command reads.
    WriteFile(dir_ / "case.txt", c.text);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
      // A lone "@" must be tested before the prefix form: "@" is the loaded file, while "@new"
      // becomes the path of "new" in the test folder.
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
    // A create that fails must leave no file behind, even where the engine refuses it.
    EXPECT_FALSE(fs::exists(dir_ / "new"));
  }
  // A load with a bad line inserts none of its lines.
  EXPECT_NE(Run({"stat", File()}).out.find("records       5\n"), std::string::npos);
}

// A file whose layout uses what a Create buffer can carry beyond plain keys (variable length,
// key numbers of its own, a collating sequence), with a record far longer than a read buffer.
TEST_F(BtrutilTest, CopyGivesTheSameLayoutAndRecords) {
  // A collating sequence has 265 bytes: the signature 0xAC, a name of eight characters padded with
  // blanks, and a table of 256 weights. This table maps a to z onto the capitals, 97 to 65 for
  // instance, and leaves the other bytes as they are.
  std::string acs(265, '\0');
  acs[0] = static_cast<char>(0xAC);
  acs.replace(1, 8, "UPPER   ");
  for (int i = 0; i < 256; ++i) acs[9 + i] = static_cast<char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  WriteFile(dir_ / "upper.acs", acs);
  const std::string layout =
      "record 12 page 2048 flags varrecs\nkey 3 dup: 5:8 string acs=" + Path("upper.acs") +
      "\nkey 1: 1:4 int\n";
  WriteFile(dir_ / "notes.txt", layout);
  ASSERT_EQ(Run({"create", Path("NOTES.DAT"), Path("notes.txt")}).exit, 0);
  // Three cases for the variable part behind the 12 fixed bytes: four bytes, 300000 bytes and
  // none. The lengths are given because the account's zero bytes would otherwise end the literals.
  const std::string notes = ToHex(std::string("\1\0\0\0short   tail", 16)) + "\n" +
                            ToHex(std::string("\2\0\0\0big     ", 12) + std::string(300000, 'x')) +
                            "\n" + ToHex(std::string("\3\0\0\0fixed   ", 12)) + "\n";
  ASSERT_EQ(Run({"load", Path("NOTES.DAT")}, notes).exit, 0);

  const std::pair<std::string, const char*> sources[] = {{File(), "5 records copied\n"},
                                                         {Path("NOTES.DAT"), "3 records copied\n"}};
  for (const auto& [source, count] : sources) {
    SCOPED_TRACE(source);
    const std::string copy = source + ".copy";
    const Result copied = Run({"copy", source, copy});
    ASSERT_EQ(copied.exit, 0) << copied.err;
    EXPECT_EQ(copied.out, count);
    const Result stat = Run({"stat", source});
    // Comparing the whole stat output covers the key numbers as well: a copy that renumbered keys
    // 1 and 3 would differ.
    EXPECT_EQ(Run({"stat", copy}).out, stat.out);
    const Result dump = Run({"dump", source, "--hex"});
    ASSERT_EQ(dump.exit, 0) << dump.err;
    EXPECT_EQ(DumpRecords(Run({"dump", copy, "--hex"}).out), DumpRecords(dump.out));
    EXPECT_EQ(Run({"check", copy}).out, "ok\n");
  }
  // The copy names the sequence by the name stored within it, not by the path it was created from.
  EXPECT_NE(Run({"stat", Path("NOTES.DAT.copy")}).out.find("key 3 dup: 5:8 string acs=UPPER"),
            std::string::npos);

  // An existing target stays as it is unless replaced.
  const Result refused = Run({"copy", Path("NOTES.DAT"), File()});
  EXPECT_EQ(refused.exit, 3);
  EXPECT_NE(refused.err.find("status 59"), std::string::npos) << refused.err;
  EXPECT_NE(Run({"stat", File()}).out.find("records       5\n"), std::string::npos);
  // The target had another record length and other keys, so replacing has to take over the
  // source's layout along with its records.
  const Result replaced = Run({"copy", "--replace", Path("NOTES.DAT"), File()});
  EXPECT_EQ(replaced.out, "3 records copied\n") << replaced.err;
  EXPECT_EQ(DumpRecords(Run({"dump", File(), "--hex"}).out),
            DumpRecords(Run({"dump", Path("NOTES.DAT"), "--hex"}).out));
}

TEST_F(BtrutilTest, OwnerNameGuardsTheFile) {
  const std::string name = "Geheim7";
  std::string shown;  // everything btrutil printed
  // Used instead of Run throughout this test, so that the last check sees the output of each
  // command, including those given the right name.
  auto run = [&](const std::vector<std::string>& args, const std::string& input = "") {
    Result r = Run(args, input);
    shown += r.out + r.err;
    return r;
  };
  ASSERT_EQ(run({"owner", File(), "set", name}).exit, 0);
  const Result locked = run({"stat", File()});
  EXPECT_EQ(locked.exit, 3);
  EXPECT_NE(locked.err.find("status 51"), std::string::npos) << locked.err;
  // A file that has an owner takes no new one from a caller who does not give the present name.
  EXPECT_EQ(run({"owner", File(), "set", "other"}).exit, 3);
  EXPECT_EQ(run({"copy", "--owner", "wrong", File(), Path("copy.dat")}).exit, 3);
  EXPECT_EQ(run({"owner", File(), "clear", "wrong"}).exit, 3);

  const Result copied = run({"copy", "--owner", name, File(), Path("copy.dat")});
  EXPECT_EQ(copied.out, "5 records copied\n") << copied.err;
  EXPECT_EQ(run({"stat", Path("copy.dat")}).exit, 0);  // the copy has no owner

  ASSERT_EQ(run({"owner", File(), "clear", name}).exit, 0);
  EXPECT_EQ(run({"stat", File()}).exit, 0);

  // Access mode 1: readable without the name, not writable.
  ASSERT_EQ(run({"owner", File(), "set", name, "1"}).exit, 0);
  EXPECT_EQ(run({"stat", File()}).exit, 0);
  const Result write = run({"load", File()}, AddressHex(9, "Neu", "Ulm"));
  EXPECT_EQ(write.exit, 3);
  EXPECT_NE(write.err.find("status 46"), std::string::npos) << write.err;

  // Nine characters are one more than an owner name can have, and the access modes end at 3. Both
  // count as faulty arguments, hence exit code 2 instead of an engine status.
  EXPECT_EQ(run({"owner", File(), "set", "123456789"}).exit, 2);
  EXPECT_EQ(run({"owner", File(), "set", name, "4"}).exit, 2);
  EXPECT_EQ(shown.find(name), std::string::npos) << shown;
}

// A child process that opens the file through the engine after the fork, does locking reads and
// keeps its locks until the parent lets it go. It closes every descriptor it inherited, so that it
// shares no open file with the parent.
class LockingChild {
 public:
  static constexpr int kMaxReads = 2;

  LockingChild(const std::string& path, int8_t mode, const std::vector<uint16_t>& reads) {
    // answer carries the Reply from child to parent; release carries no data, its closing is the
    // signal to end. Close-on-exec keeps both out of the commands Run starts while the child
    // lives. If a pipe cannot be made, status() stays -1.
    int answer[2], release[2];
    if (reads.size() > kMaxReads || ::pipe2(answer, O_CLOEXEC) != 0 ||
        ::pipe2(release, O_CLOEXEC) != 0)
      return;
    pid_ = ::fork();
    // Serve does not return, so what follows runs in the parent alone. The parent closes its copy
    // of the answer's write end; a child that dies early then shows as end of file rather than as
    // a full wait.
    if (pid_ == 0) Serve(path, mode, reads, answer[1], release[0]);
    ::close(answer[1]);
    ::close(release[0]);
    release_ = release[1];
    // Waits at most ten seconds. On a timeout reply_ keeps its -1; on a hangup poll also returns
    // 1, and the short read sets the status to -1.
    pollfd p{answer[0], POLLIN, 0};
    if (pid_ > 0 && ::poll(&p, 1, 10000) == 1 &&
        ::read(answer[0], &reply_, sizeof reply_) != sizeof reply_)
      reply_.status = -1;
    ::close(answer[0]);
  }
  // Ends the child even when a failed ASSERT leaves the test early.
  ~LockingChild() { Finish(); }

  pid_t pid() const { return pid_; }
  // Of the open or the first read that failed; -1 when the child did not answer.
  int status() const { return reply_.status; }
  uint32_t position(int read) const { return reply_.positions[read]; }

  // Lets the child end and waits for it.
  void Finish() {
    // This is the last open write end of the pipe, since the child closed its own copy, so the
    // child's read now returns 0. Waiting for its end means its locks are gone on return. The
    // resets to -1 make a second call, such as the destructor's, do nothing.
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Sent through the pipe as raw bytes, which works because both ends are the same program. The
  // fixed array keeps it free of pointers, which would mean nothing in the other process.
  struct Reply {
    int32_t status = -1;
    uint32_t positions[kMaxReads] = {};
  };

  [[noreturn]] static void Serve(const std::string& path, int8_t mode,
                                 const std::vector<uint16_t>& reads, int out, int in) {
    // Closes everything from 3 up except the two pipe ends. With out 6 and in 7 it closes 3 to 5
    // and 8 upwards; the middle range, 7 to 6, is empty and the call merely fails. The inherited
    // write end of release must go too, or the child would wait for itself.
    const int low = std::min(in, out), high = std::max(in, out);
    ::close_range(3, low - 1, 0);
    ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
    btrieve::testing::Client client;
    Reply reply;
    reply.status = client.Open(path, mode);
    // Stops at the first failure, whose status is the one reported. Positions of reads not made
    // stay 0.
    for (size_t i = 0; i < reads.size() && reply.status == 0; ++i) {
      reply.status = client.Get(reads[i], 0);
      reply.positions[i] = client.Position();
    }
    // _exit skips the destructors and exit handlers copied from the parent, so the child neither
    // goes on with the tests nor flushes the parent's buffered output again. The client stays
    // open, with its locks, until the process ends.
    if (::write(out, &reply, sizeof reply) != sizeof reply) ::_exit(1);
    char unused;
    while (::read(in, &unused, 1) > 0) {
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int release_ = -1;
  Reply reply_;
};

TEST_F(BtrutilTest, LocksShowsTheHoldingProcess) {
  namespace op = btrieve::op;
  struct Case {
    const char* name;
    int8_t mode;
    std::vector<uint16_t> reads;
    const char* hold;
  };
  const Case cases[] = {
      {"single lock",
       btrieve::mode::kNormal,
       {op::kGetFirst + op::kBiasSingleNoWait},
       "open shared"},
      // Neighbouring records: the system shows their locks as one range.
      {"multiple locks",
       btrieve::mode::kExclusive,
       {op::kStepFirst + op::kBiasMultiNoWait, op::kStepNext + op::kBiasMultiNoWait},
       "open exclusive"},
  };
  // The same file on a server, when there is one: the server's locks name the workstation.
  std::vector<std::string> files = {File()};
  // Without a cluster the test still runs, on the local file alone.
  if (btrieve::testing::PgCluster* cluster = btrieve::testing::PgCluster::Shared()) {
    const fs::path server = dir_ / "server";
    fs::create_directory(server);
    cluster->WriteEngineIni(server.string());
    files.push_back((server / "ADDRESS.DAT").string());
    ASSERT_EQ(Run({"copy", File(), files.back()}).exit, 0);
  }
  for (const std::string& file : files)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + file);
      LockingChild child(file, c.mode, c.reads);
      ASSERT_EQ(child.status(), 0);
      std::vector<uint32_t> positions;
      for (size_t i = 0; i < c.reads.size(); ++i) positions.push_back(child.position(i));
      // The locks command lists records by ascending position, whatever order they were read in.
      std::sort(positions.begin(), positions.end());
      std::vector<std::string> expected = {std::string(c.hold)};
      for (uint32_t position : positions) expected.push_back("record " + std::to_string(position));
      const Result locks = Run({"locks", file});
      ASSERT_EQ(locks.exit, 0) << locks.err;
      const std::vector<std::string> lines = Lines(locks.out);
      ASSERT_EQ(lines.size(), expected.size()) << locks.out;
      for (size_t i = 0; i < lines.size(); ++i) {
        // rfind with start 0 can match only at the beginning of the line. The " (" behind the
        // number keeps process 123 from matching 1234. What stands in the brackets is left open.
        EXPECT_EQ(lines[i].rfind(std::to_string(child.pid()) + " (", 0), 0u) << lines[i];
        EXPECT_TRUE(lines[i].ends_with(") " + expected[i])) << lines[i];
      }

      child.Finish();
      // Once Finish has waited for the child, neither the open nor a record lock may be listed any
      // more.
      EXPECT_EQ(Run({"locks", file}).out, "no locks\n");
    }
  EXPECT_EQ(Run({"locks", Path("missing.dat")}).exit, 3);
  if (files.size() > 1)
    EXPECT_EQ(Run({"locks", (dir_ / "server" / "MISSING.DAT").string()}).exit, 3);
}

// A firm's data directory moves to the server and back; check runs on either side.
TEST_F(BtrutilTest, CopiesADataDirectoryToTheServerAndBack) {
  PG_CLUSTER_OR_SKIP(cluster);
  const fs::path server = dir_ / "server", back = dir_ / "back";
  fs::create_directory(server);
  fs::create_directory(back);
  cluster->WriteEngineIni(server.string());
  // Taken before the first copy, as the yardstick for both directions.
  const std::vector<std::string> local = DumpRecords(Run({"dump", File(), "--hex"}).out);

  const Result up = Run({"copy", dir_.string(), server.string()});
  ASSERT_EQ(up.exit, 0) << up.err;
  // The folder also holds address.txt, Run's stream files and two subfolders; the count shows that
  // just the data file is taken.
  EXPECT_EQ(up.out, "1 files, 5 records copied\n");
  const std::string onServer = (server / "ADDRESS.DAT").string();
  EXPECT_EQ(Run({"check", onServer}).out, "ok\n");
  EXPECT_EQ(DumpRecords(Run({"dump", onServer, "--hex"}).out), local);
  // What is there already stays unless it is to be replaced.
  EXPECT_EQ(Run({"copy", dir_.string(), server.string()}).exit, 3);

  const Result down = Run({"copy", server.string(), back.string()});
  ASSERT_EQ(down.exit, 0) << down.err;
  EXPECT_EQ(down.out, "1 files, 5 records copied\n");
  const std::string again = (back / "ADDRESS.DAT").string();
  EXPECT_EQ(Run({"check", again}).out, "ok\n");
  EXPECT_EQ(DumpRecords(Run({"dump", again, "--hex"}).out), local);

  // A firm's folder below the data directory goes to the same server, as a folder of its own.
  const fs::path firm = server / "Firma2", firmBack = dir_ / "firm_back";
  fs::create_directory(firm);
  fs::create_directory(firmBack);
  const Result toFirm = Run({"copy", dir_.string(), firm.string()});
  ASSERT_EQ(toFirm.exit, 0) << toFirm.err;
  EXPECT_EQ(toFirm.out, "1 files, 5 records copied\n");
  // The data went to the server although the target was given as a folder path, so nothing may
  // appear on disk there.
  EXPECT_TRUE(fs::is_empty(firm)) << "no local file below a server directory";
  // Folder and file are spelled in another case than when they were made: on the server, names are
  // found regardless of case.
  EXPECT_EQ(DumpRecords(Run({"dump", (server / "FIRMA2" / "address.dat").string(), "--hex"}).out),
            local);
  // back already has the file, hence --replace. A count of 1 shows that copying the data directory
  // does not take in the firm's folder below it.
  EXPECT_EQ(Run({"copy", "--replace", server.string(), back.string()}).out,
            "1 files, 5 records copied\n")
      << "the folder's file is not the data directory's";
  const Result fromFirm = Run({"copy", firm.string(), firmBack.string()});
  ASSERT_EQ(fromFirm.exit, 0) << fromFirm.err;
  EXPECT_EQ(fromFirm.out, "1 files, 5 records copied\n");
}

}  // namespace
