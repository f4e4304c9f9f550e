// The statuses of failing calls, and that a failing call leaves the caller's buffers whole: a
// short data or key buffer is never written past its length.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

// Builds a small file with two keys for every failing call, makes the call through a position
// block and compares the 16-bit status that comes back. The table behind Cases() holds one lambda
// per failure; the first test runs each on a new Env, then reads the file again through a second
// block. The later tests call Raw with guarded buffers, set an owner name, and open one file under
// several spellings. Records come from Rec and files from Spec, so the positions, lengths and
// flags chosen there decide which statuses the cases can reach.
constexpr uint16_t kExt = keyflag::kExtendedType;
constexpr uint16_t kRecordLength = 20;

// Key 0: the id (4-byte integer at 1, unique); key 1: a name (8 bytes at 5, duplicates).
std::string Spec() {
  // Neither key has the modifiable flag, so an update that changes the id or the name is refused
  // with 10 unless an earlier check refuses it first.
  return CreateBuffer(
      kRecordLength, 2,
      {{1, 4, kExt, keytype::kInteger}, {5, 8, kExt | keyflag::kDuplicates, keytype::kString}});
}
// The default record is the id in 4 bytes, "NAME" and 12 dashes, 20 bytes in all. Key 1 covers
// bytes 5 to 12 and so reads "NAME----" in each default record: all of them are duplicates there,
// and only key 0 tells them apart.
std::string Rec(int id, const std::string& name = "NAME") {
  std::string r = LE32(id) + name;
  r.resize(kRecordLength, '-');
  return r;
}

// A file with records 1..3 open on `c`, and an empty second file.
struct Env {
  // Failures are added with ADD_FAILURE because a fatal assertion returns a value and cannot stand
  // in a constructor. The test goes on after one, so a broken fixture shows up as "fixture" ahead
  // of the errors that follow from it.
  Env() {
    path = dir.File("DATA.DAT");
    empty = dir.File("EMPTY.DAT");
    if (c.Create(path, Spec()) != 0 || c.Create(empty, Spec()) != 0 || c.Open(path) != 0)
      ADD_FAILURE() << "fixture";
    for (int id = 1; id <= 3; ++id)
      if (c.Insert(Rec(id)) != 0) ADD_FAILURE() << "fixture insert";
  }
  // Reads through a block of its own, so the cursor of `c` stays where the case put it. Returns 0
  // when the record cannot be read; the table expects 43 for a Get Direct at 0, so 0 stands for no
  // record.
  uint32_t PositionOf(int id) {
    Client probe;
    if (probe.Open(path) != 0 || probe.Get(op::kGetEqual, 0, LE32(id)) != 0) return 0;
    return probe.Position();
  }
  // Creates under a third name, so neither fixture file can be replaced by a specification that is
  // accepted against expectation.
  int16_t CreateWith(const std::string& spec) {
    Client other;
    return other.Create(dir.File("BAD.DAT"), spec);
  }

  // Members are destroyed in reverse order: `c` goes before `dir`, the directory its file lies in.
  TempDir dir;
  std::string path, empty;
  Client c;
};

// One row of the table. `run` does its own preparation and returns the status of its last call
// alone; earlier statuses are dropped. Rows that delete a record must name the survivors in
// `remaining`, the others leave it out and get the default.
struct StatusCase {
  const char* name;
  int16_t expected;
  std::function<int16_t(Env&)> run;
  std::vector<int> remaining = {1, 2, 3};  // the records the data file holds afterwards
};

// For calls that need no key value: Get First, Get Next, the steps, or an operation number that
// does not exist.
int16_t Op(Client& c, uint16_t op, int8_t key = 0) {
  return c.Get(op, key);
}

// The stream is a temporary and closes at the end of its statement, so the content is written out
// before the path is handed to Open.
std::string WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Built once and shared by all runs. The lambdas capture nothing and work on the Env they are
// given, so no case can leave anything behind for the next.
const std::vector<StatusCase>& Cases() {
  static const std::vector<StatusCase> cases = {
      {"never opened position block", 3,
       [](Env&) {
         Client fresh;
         return Op(fresh, op::kGetFirst);
       }},
      {"garbage position block", 3,
       [](Env&) {
         Client fresh;
         // Fills the whole block with a nonzero pattern, so that it looks neither new nor closed.
         // The engine has to answer 3 without following what the block contains.
         std::memset(fresh.positionBlock(), 0x5A, kPositionBlockSize);
         return Op(fresh, op::kStepFirst);
       }},
      {"after close", 3,
       [](Env& e) {
         e.c.Close();
         return Op(e.c, op::kGetFirst);
       }},
      {"close twice", 3,
       [](Env& e) {
         e.c.Close();
         return e.c.Close();
       }},
      {"insert after close", 3,
       [](Env& e) {
         e.c.Close();
         return e.c.Insert(Rec(9));
       }},
      {"stat after close", 3,
       [](Env& e) {
         e.c.Close();
         std::string s;
         return e.c.Stat(&s);
       }},
      {"get equal not found", 4, [](Env& e) { return e.c.Get(op::kGetEqual, 0, LE32(7)); }},
      {"get equal on empty file", 4,
       [](Env& e) {
         Client other;
         other.Open(e.empty);
         return other.Get(op::kGetEqual, 0, LE32(1));
       }},
      {"insert duplicate unique key", 5, [](Env& e) { return e.c.Insert(Rec(2)); }},
      {"get first on key 5", 6, [](Env& e) { return Op(e.c, op::kGetFirst, 5); }},
      {"get first on key -5", 6, [](Env& e) { return Op(e.c, op::kGetFirst, -5); }},
      {"get equal on key 2", 6, [](Env& e) { return e.c.Get(op::kGetEqual, 2, LE32(1)); }},
      {"get next right after open", 8,
       [](Env& e) {
         // A block that has only been opened has no position yet. The fixture's own block will not
         // do here, as it has already inserted three records.
         Client other;
         other.Open(e.path);
         return Op(other, op::kGetNext);
       }},
      {"get previous right after open", 8,
       [](Env& e) {
         Client other;
         other.Open(e.path);
         return Op(other, op::kGetPrevious, 1);
       }},
      {"step next right after open", 8,
       [](Env& e) {
         Client other;
         other.Open(e.path);
         return Op(other, op::kStepNext);
       }},
      {"update without current record", 8,
       [](Env& e) {
         Client other;
         other.Open(e.path);
         return other.Update(Rec(1));
       }},
      {"delete without current record", 8,
       [](Env& e) {
         Client other;
         other.Open(e.path);
         return other.Delete();
       }},
      {"get position after delete",
       8,
       [](Env& e) {
         e.c.Get(op::kGetFirst, 0);
         e.c.Delete();
         // Four bytes are room enough for a position, so the buffer's length cannot be the reason
         // for the refusal.
         std::string d(4, '\0'), k;
         return e.c.Call(op::kGetPosition, &d, &k, 0);
       },
       {2, 3}},
      {"update after delete",
       8,
       [](Env& e) {
         e.c.Get(op::kGetFirst, 0);
         e.c.Delete();
         return e.c.Update(Rec(1));
       },
       {2, 3}},
      {"delete twice",
       8,
       [](Env& e) {
         e.c.Get(op::kGetFirst, 0);
         e.c.Delete();
         return e.c.Delete();
       },
       {2, 3}},
      {"get first on empty file", 9,
       [](Env& e) {
         Client other;
         other.Open(e.empty);
         return Op(other, op::kGetFirst);
       }},
      {"get last on empty file", 9,
       [](Env& e) {
         Client other;
         other.Open(e.empty);
         return Op(other, op::kGetLast, 1);
       }},
      {"step first on empty file", 9,
       [](Env& e) {
         Client other;
         other.Open(e.empty);
         return Op(other, op::kStepFirst);
       }},
      {"get next past the end", 9,
       [](Env& e) {
         e.c.Get(op::kGetLast, 0);
         return Op(e.c, op::kGetNext);
       }},
      {"get previous before the start", 9,
       [](Env& e) {
         // All three names are equal, so the first record on key 1 is the first of a run of
         // duplicates. Get Previous has to notice the start of the file there, not merely a change
         // of key value.
         e.c.Get(op::kGetFirst, 1);
         return Op(e.c, op::kGetPrevious, 1);
       }},
      {"step next past the end", 9,
       [](Env& e) {
         e.c.Get(op::kStepLast, 0);
         return Op(e.c, op::kStepNext);
       }},
      {"step previous before the start", 9,
       [](Env& e) {
         e.c.Get(op::kStepFirst, 0);
         return Op(e.c, op::kStepPrevious);
       }},
      {"change of a key that is not modifiable", 10,
       [](Env& e) {
         e.c.Get(op::kGetEqual, 0, LE32(2));
         // Moves id 2 to 5, an id not in use, so the answer cannot be 5 for a duplicate.
         return e.c.Update(Rec(5));
       }},
      {"open empty name", 11,
       [](Env&) {
         Client other;
         return other.Open("");
       }},
      {"create empty name", 11,
       [](Env&) {
         Client other;
         return other.Create("", Spec());
       }},
      {"open missing file", 12,
       [](Env& e) {
         Client other;
         return other.Open(e.dir.File("NONE.DAT"));
       }},
      {"create in missing directory", 35,
       [](Env& e) {
         Client other;
         return other.Create(e.dir.File("NODIR/X.DAT"), Spec());
       }},
      {"insert shorter than the record", 22,
       [](Env& e) { return e.c.Insert(Rec(9).substr(0, kRecordLength - 1)); }},
      {"update shorter than the record", 22,
       [](Env& e) {
         e.c.Get(op::kGetFirst, 0);
         return e.c.Update(Rec(1).substr(0, 4));
       }},
      {"key length below the key's on get first", 21,
       [](Env& e) {
         std::string data(100, '\0'), key(255, '\0');
         uint32_t len = 100;
         // The buffer really has 255 bytes; only the stated length of 3 is below the 4 bytes of
         // key 0. The engine must go by the stated length.
         return e.c.Raw(op::kGetFirst, data.data(), &len, key.data(), 3, 0);
       }},
      {"key length below the key's on get equal", 21,
       [](Env& e) {
         std::string data(100, '\0'), key = LE32(1) + std::string(251, '\0');
         uint32_t len = 100;
         // Key 1 is 8 bytes long and 7 are stated. No record has this key value, so the length
         // must be checked before the search, which would answer 4.
         return e.c.Raw(op::kGetEqual, data.data(), &len, key.data(), 7, 1);
       }},
      {"create buffer cut inside its key specifications", 22,
       [](Env& e) { return e.CreateWith(Spec().substr(0, 16 + 16 + 8)); }},
      {"create buffer shorter than the file specification", 22,
       [](Env& e) { return e.CreateWith(Spec().substr(0, 10)); }},
      {"create page size 1000", 24,
       [](Env& e) {
         return e.CreateWith(CreateBuffer(20, 1, {{1, 4, kExt, keytype::kInteger}}, 0, 1000));
       }},
      {"create 120 keys", 26,
       [](Env& e) {
         // Each of the 120 keys would be valid alone, and they may lie on the same bytes, so the
         // number of keys is the only thing to refuse.
         std::vector<Seg> segs(120, Seg{1, 4, kExt | keyflag::kDuplicates, keytype::kInteger});
         return e.CreateWith(CreateBuffer(20, 120, segs));
       }},
      {"create key beyond the record's end", 27,
       [](Env& e) {
         // Positions count from 1, so 4 bytes from 18 end at 21, one past the record's 20. The
         // last position that fits is 17.
         return e.CreateWith(CreateBuffer(20, 1, {{18, 4, kExt, keytype::kInteger}}));
       }},
      {"create key at position 0", 27,
       [](Env& e) {
         return e.CreateWith(CreateBuffer(20, 1, {{0, 4, kExt, keytype::kInteger}}));
       }},
      {"create record length 0", 28,
       [](Env& e) {
         // With no record at all the key lies outside it too, so the record length has to be
         // checked before the keys, or the answer would be 27.
         return e.CreateWith(CreateBuffer(0, 1, {{1, 4, kExt, keytype::kInteger}}));
       }},
      {"create integer segment of length 3", 29,
       [](Env& e) {
         return e.CreateWith(CreateBuffer(20, 1, {{1, 3, kExt, keytype::kInteger}}));
       }},
      {"create ACS number without an ACS", 48,
       [](Env& e) {
         return e.CreateWith(CreateBuffer(20, 1, {{1, 8, kExt | keyflag::kAcs, keytype::kString}}));
       }},
      {"open a text file", 30,
       [](Env& e) {
         Client other;
         return other.Open(WriteFile(e.dir.File("README.TXT"), "Hello, this is no data file.\n"));
       }},
      {"open an empty file", 30,
       [](Env& e) {
         // The file exists but has no content, which must answer 30 and not the 12 of a missing
         // file.
         Client other;
         return other.Open(WriteFile(e.dir.File("ZERO.DAT"), ""));
       }},
      {"open a database of another program", 30,
       [](Env& e) {
         // A valid SQLite database, so recognising the SQLite format is not enough: the engine
         // must also see that the tables are not its own.
         const std::string path = e.dir.File("OTHER.DB");
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES (1);", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
         Client other;
         return other.Open(path);
       }},
      {"get direct at 0", 43, [](Env& e) { return e.c.GetDirect(0, 0); }},
      {"get direct at 0x7FFFFFFF", 43, [](Env& e) { return e.c.GetDirect(0x7FFFFFFF, -1); }},
      {"get direct at 0xFFFFFFFF", 43, [](Env& e) { return e.c.GetDirect(0xFFFFFFFF, -1); }},
      {"get direct at a deleted position",
       43,
       [](Env& e) {
         // The position has to be taken while the record still exists; afterwards it can no longer
         // be looked up by its id.
         const uint32_t p = e.PositionOf(2);
         e.c.Get(op::kGetEqual, 0, LE32(2));
         e.c.Delete();
         return e.c.GetDirect(p, 0);
       },
       {1, 3}},
      {"insert on a read-only open", 46,
       [](Env& e) {
         Client other;
         other.Open(e.path, mode::kReadOnly);
         return other.Insert(Rec(9));
       }},
      {"update on a read-only open", 46,
       [](Env& e) {
         Client other;
         other.Open(e.path, mode::kReadOnly);
         // Gives the block a current record. Without one the update could be refused with 8
         // instead. The new name would also change key 1, so the open mode must be checked before
         // the key's modifiable flag.
         other.Get(op::kGetFirst, 0);
         return other.Update(Rec(1, "OTHER"));
       }},
      {"delete on a read-only open", 46,
       [](Env& e) {
         Client other;
         other.Open(e.path, mode::kReadOnly);
         other.Get(op::kGetFirst, 0);
         return other.Delete();
       }},
      {"create without replace over an existing file", 59,
       [](Env& e) {
         Client other;
         // Aims at the empty file, which the fixture has created. Without the flag, Create
         // replaces an existing file, as the last test of the names relies on.
         return other.Create(e.empty, Spec(), kCreateNoReplace);
       }},
      {"exclusive open while another block has the file", 88,
       [](Env& e) {
         Client other;
         return other.Open(e.path, mode::kExclusive);
       }},
      {"normal open while an exclusive one holds it", 88,
       [](Env& e) {
         // The fixture's block must let go first, or the exclusive open itself would be refused
         // with 88 and nothing would hold the file.
         e.c.Close();
         Client holder, other;
         holder.Open(e.path, mode::kExclusive);
         return other.Open(e.path);
       }},
      {"abort without transaction", 39,
       [](Env& e) {
         std::string d, k;
         return e.c.Call(op::kAbortTransaction, &d, &k, 0);
       }},
      {"end without transaction", 39,
       [](Env& e) {
         std::string d, k;
         return e.c.Call(op::kEndTransaction, &d, &k, 0);
       }},
      {"unknown operation 99", 1, [](Env& e) { return Op(e.c, 99); }},
  };
  return cases;
}

ENGINE_ON_BOTH_STORES(EngineStatus);
ENGINE_ON_BOTH_STORES(EngineOwner);
ENGINE_ON_BOTH_STORES(EngineNames);

// Each case also checks that a refused call changed nothing in the file.
TEST_P(EngineStatus, FailingCallsAnswerTheirStatus) {
  for (const StatusCase& k : Cases()) {
    SCOPED_TRACE(k.name);
    // A new directory and new files for each case, since many cases close the block or delete
    // records.
    Env env;
    EXPECT_EQ(k.run(env), k.expected);
    Client check;
    ASSERT_EQ(check.Open(env.path), 0);
    std::vector<std::string> records, expected;
    // The limit of 10 ends the loop even if a damaged file made the walk go round in circles; a
    // correct one has 3 records at most.
    for (int16_t st = check.Get(op::kGetFirst, 0); st == 0 && records.size() < 10;
         st = check.Get(op::kGetNext, 0))
      records.push_back(check.data());
    // Whole records are compared, not just ids, so a refused update that had written a name would
    // be noticed.
    for (int id : k.remaining) expected.push_back(Rec(id));
    EXPECT_EQ(records, expected);
  }
}

// A read into a buffer shorter than the record answers 22 with as much as fits, and writes
// nothing past the given length; a key buffer of the key's exact length is not overrun either.
TEST_P(EngineStatus, ShortBuffersAreFilledToTheirLengthOnly) {
  struct Case {
    const char* name;
    uint16_t op;
    int8_t key;
    std::string keyValue;
    uint32_t dataRoom;
    int id;  // the record read; 0: any (physical order)
  };
  const std::vector<Case> cases = {
      {"get first", op::kGetFirst, 0, "", 10, 1},
      {"get equal", op::kGetEqual, 0, LE32(2), 19, 2},
      {"get greater", op::kGetGreater, 0, LE32(1), 1, 2},
      {"get last", op::kGetLast, 1, "", 0, 3},
      {"step first", op::kStepFirst, 0, "", 7, 0},
      {"get direct", op::kGetDirect, 0, "", 5, 2},
      {"find percentage", op::kFindPercentage, 0, "", 3, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Env env;
    const uint32_t at2 = env.PositionOf(2);
    const std::string guard(16, '#');
    std::string data(k.dataRoom, '\0');
    // Get Direct and Get by percentage take their argument in the data buffer, 4 and 2 bytes. The
    // rooms of 5 and 3 bytes hold it, yet are shorter than the record that comes back over it.
    if (k.op == op::kGetDirect) StoreLE32(data.data(), at2);
    if (k.op == op::kFindPercentage) StoreLE16(data.data(), 0);
    // The 16 guard bytes lie right behind the stated room, in the same string, so an overrun
    // changes them and stays within allocated memory.
    data += guard;
    const uint8_t keyLength = k.key == 0 ? 4 : 8;
    std::string key = k.keyValue;
    key.resize(keyLength, '\0');
    key += guard;
    uint32_t len = k.dataRoom;
    const int16_t st = env.c.Raw(k.op, data.data(), &len, key.data(), keyLength, k.key);
    EXPECT_EQ(st, 22);
    // The length counts what was delivered, not what the record would need: with 19 bytes of room
    // for a record of 20 it stays 19.
    EXPECT_EQ(len, k.dataRoom);
    EXPECT_EQ(data.substr(k.dataRoom), guard) << "data buffer overrun";
    EXPECT_EQ(key.substr(keyLength), guard) << "key buffer overrun";
    const std::string got = data.substr(0, k.dataRoom);
    if (k.id != 0) {
      EXPECT_EQ(got, Rec(k.id).substr(0, k.dataRoom));
    } else {
      // Seven bytes hold the whole id and "NAM", so even the shortened record shows which of the
      // three it is.
      EXPECT_TRUE(got == Rec(1).substr(0, k.dataRoom) || got == Rec(2).substr(0, k.dataRoom) ||
                  got == Rec(3).substr(0, k.dataRoom));
    }
  }
}

// Runs through four openings per access mode: the block that sets the owner, no name, wrong names,
// and the right name. Mode 0 refuses strangers with 51, mode 1 lets them in to read and answers 46
// to each write.
TEST_P(EngineOwner, SetOwnerGuardsTheFile) {
  struct Case {
    int8_t mode;    // Set Owner access mode
    bool readable;  // opens without the owner name, read-only
  };
  for (const Case& k : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(int(k.mode));
    TempDir dir;
    const std::string path = dir.File("OWNED.DAT");
    {
      Client c;
      ASSERT_EQ(c.Create(path, Spec()), 0);
      ASSERT_EQ(c.Open(path), 0);
      ASSERT_EQ(c.Insert(Rec(1)), 0);
      // The name goes into both the data and the key buffer, and the access mode travels as the
      // key number.
      std::string data = std::string("Geheim") + '\0', key = "Geheim";
      ASSERT_EQ(c.Call(op::kSetOwner, &data, &key, k.mode), 0);
      // The block that set the owner goes on writing.
      EXPECT_EQ(c.Insert(Rec(2)), 0);
    }
    {
      Client c;
      const int16_t st = c.Open(path);
      if (k.readable) {
        ASSERT_EQ(st, 0);
        EXPECT_EQ(c.Get(op::kGetFirst, 0), 0);
        EXPECT_EQ(c.Insert(Rec(3)), 46);
        // Reads record 1 again so that the update and the delete have a current record and are
        // refused for the missing owner name alone.
        EXPECT_EQ(c.Get(op::kGetEqual, 0, LE32(1)), 0);
        EXPECT_EQ(c.Update(Rec(1, "OTHER")), 46);
        EXPECT_EQ(c.Delete(), 46);
      } else {
        EXPECT_EQ(st, 51);
      }
    }
    {
      Client c;
      // A wrong name counts the same as none: still readable in mode 1, still 51 in mode 0.
      const int16_t st = c.Open(path, 0, "Falsch");
      if (k.readable) {
        ASSERT_EQ(st, 0);
        EXPECT_EQ(c.Insert(Rec(3)), 46);
      } else {
        EXPECT_EQ(st, 51);
      }
      Client d;
      EXPECT_EQ(d.Open(path, 0, "geheim"), k.readable ? 0 : 51) << "the owner name has a case";
    }
    Client c;
    ASSERT_EQ(c.Open(path, 0, "Geheim"), 0);
    EXPECT_EQ(c.Insert(Rec(3)), 0);
    // Records 1, 2 and 3. Had one of the refused inserts of record 3 been stored, the insert above
    // would have met a duplicate id.
    EXPECT_EQ(c.Count(), 3u);
  }
}

// Data files copied from elsewhere come with any letter case and paths with backslashes.
TEST_P(EngineNames, FilesAreFoundWhateverTheirCase) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "Daten");
  const std::string upper = (dir.path() / "Daten" / "KUNDEN.DAT").string();
  {
    Client c;
    ASSERT_EQ(c.Create(upper, Spec()), 0);
    ASSERT_EQ(c.Open(upper), 0);
    ASSERT_EQ(c.Insert(Rec(1)), 0);
  }
  // Differs from the created path in the folder's case, the file's case and each separator, as the
  // loop turns all slashes round, those of the temporary directory included.
  std::string windows = (dir.path() / "DATEN" / "kunden.dat").string();
  for (char& ch : windows)
    if (ch == '/') ch = '\\';
  for (const std::string& name : {(dir.path() / "Daten" / "kunden.dat").string(),
                                  (dir.path() / "daten" / "Kunden.Dat").string(), windows}) {
    SCOPED_TRACE(name);
    Client c;
    ASSERT_EQ(c.Open(name), 0);
    EXPECT_EQ(c.Get(op::kGetEqual, 0, LE32(1)), 0);
  }
  // A key length that ends the name without a terminator.
  {
    const std::string name = (dir.path() / "Daten" / "kunden.dat").string();
    // The stated key length ends exactly at the name, and the bytes behind it are not zero.
    // Reading on to a terminator would look for a file called "kunden.datGARBAGExxx…" and answer
    // 12.
    std::string key = name + "GARBAGE";
    key.resize(255, 'x');
    std::string data(1, '\0');
    uint32_t len = 1;
    Client c;
    EXPECT_EQ(c.Raw(op::kOpen, data.data(), &len, key.data(), static_cast<uint8_t>(name.size()), 0),
              0);
  }
  // Replacing it under another case replaces the same file.
  Client c;
  ASSERT_EQ(c.Create((dir.path() / "daten" / "kunden.dat").string(), Spec()), 0);
  ASSERT_EQ(c.Open(upper), 0);
  // The record inserted at the start is gone although the file is opened by its first spelling, so
  // Create replaced that file and made no second one.
  EXPECT_EQ(c.Count(), 0u);
  // Counts both spellings of the extension, so a second file beside the first would give 2.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "Daten"))
    files += entry.path().extension() == ".DAT" || entry.path().extension() == ".dat";
  // A folder below a server's data directory keeps its files there as well.
  EXPECT_EQ(files, CurrentStore() == Store::kServer ? 0 : 1);
}

}  // namespace
}  // namespace btrieve::testing
