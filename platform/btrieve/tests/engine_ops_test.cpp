// Create and Stat, and currency: where each operation leaves the position block, so that the next
// Get Next, Get Previous, Step or Get Position goes on from the right record.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_client.h"

namespace btrieve::testing {
namespace {

// Set in each key segment built below. It makes the extended type byte next to the flags count as
// the key's type; a segment without it would be typed by the flags alone.
constexpr uint16_t kExt = keyflag::kExtendedType;

// --- Create and Stat ---------------------------------------------------------------------

// What Stat must answer for a Create buffer: the same bytes with the record count at offset 6
// and each key's number at offset 14 of its segments.
std::string ExpectedStat(std::string create, uint32_t count, const std::vector<uint8_t>& numbers) {
  // The buffer is a copy, so the caller's Create buffer stays as sent. The first 16 bytes describe
  // the file and each segment takes 16 more, so numbers {0, 1, 1, 2} land at offsets 30, 46, 62
  // and 78. The list has one number per segment, not per key: a key of two segments names its
  // number twice.
  StoreLE32(create.data() + 6, count);
  for (size_t i = 0; i < numbers.size(); ++i)
    create[16 + 16 * i + 14] = static_cast<char>(numbers[i]);
  return create;
}

ENGINE_ON_BOTH_STORES(EngineStat);
ENGINE_ON_BOTH_STORES(EnginePositions);
ENGINE_ON_BOTH_STORES(EngineAutoIncrement);

// Three keys in four segments. The segmented flag on the second segment joins the third to it, so
// both belong to key 1 and the string key with the collating sequence is key 2; the expected
// numbers are therefore 0, 1, 1, 2. Three inserts and one delete make the count 2, which shows
// that Stat counts the records present and not the inserts made.
TEST_P(EngineStat, AnswersTheCreateBufferWithCountAndKeyNumbers) {
  TempDir dir;
  const std::string path = dir.File("STAT.DAT");
  std::array<uint8_t, 256> table;
  // Maps each byte to its mirror, 0 to 255 and 255 to 0. The table differs from the identity at
  // each byte, so an answer with a default table would not compare equal.
  for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(255 - b);
  const std::string create = CreateBuffer(
      40, 3,
      {{1, 4, kExt, keytype::kInteger},
       {5, 10,
        kExt | keyflag::kDuplicates | keyflag::kModifiable | keyflag::kSegmented |
            keyflag::kCaseInsensitive,
        keytype::kString},
       {15, 2, kExt | keyflag::kDuplicates | keyflag::kModifiable | keyflag::kDescending,
        keytype::kInteger},
       {17, 8, kExt | keyflag::kAcs | keyflag::kNullAll | keyflag::kDuplicates, keytype::kZString,
        0, 0}},
      fileflag::kVarRecs, 2048, {AcsBlock("REVERSE", table)});
  Client c;
  ASSERT_EQ(c.Create(path, create), 0);
  ASSERT_EQ(c.Open(path), 0);
  for (int id = 1; id <= 3; ++id) ASSERT_EQ(c.Insert(LE32(id) + std::string(36, 'a' + id)), 0);
  ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(2)), 0);
  ASSERT_EQ(c.Delete(), 0);

  const std::string expected = ExpectedStat(create, 2, {0, 1, 1, 2});
  std::string answer;
  EXPECT_EQ(c.Stat(&answer, static_cast<uint32_t>(create.size())), 0);
  EXPECT_EQ(answer, expected);
  // A buffer with room to spare must give the same answer as one of the exact size: the length
  // returned is that of the description, not that of the room offered.
  EXPECT_EQ(c.Stat(&answer, 4096), 0);
  EXPECT_EQ(answer, expected);

  // A short buffer gets what fits, and nothing beyond it.
  for (uint32_t room : {30u, 16u, static_cast<uint32_t>(create.size() - 1)}) {
    // The sizes cut at different places: 30 ends just before the first segment's key number, 16
    // leaves the file part alone, and size - 1 drops only the last byte.
    SCOPED_TRACE(room);
    // The eight marks behind the announced length show a write past it. The call goes through Raw
    // because the test needs its own buffer, larger than the length it passes.
    std::string buffer(room + 8, '#');
    uint32_t len = room;
    std::string key(255, '\0');
    EXPECT_EQ(c.Raw(op::kStat, buffer.data(), &len, key.data(), 255, 0), 22);
    EXPECT_EQ(len, room);
    EXPECT_EQ(buffer.substr(0, room), expected.substr(0, room));
    EXPECT_EQ(buffer.substr(room), std::string(8, '#'));
  }
}

TEST_P(EngineStat, KeepsGivenKeyNumbers) {
  TempDir dir;
  const std::string path = dir.File("NUMBERS.DAT");
  // Key 7 (two segments) stands before key 3 in the buffer.
  const std::string create = CreateBuffer(
      20, 2,
      {{5, 4, kExt | keyflag::kSegmented | keyflag::kDuplicates, keytype::kString, 0, 0, 7},
       {9, 2, kExt | keyflag::kDuplicates, keytype::kInteger, 0, 0, 7},
       {1, 4, kExt, keytype::kInteger, 0, 0, 3}},
      fileflag::kSpecifyKeyNumbers);
  Client c;
  ASSERT_EQ(c.Create(path, create), 0);
  ASSERT_EQ(c.Open(path), 0);
  // Key number 3 is named because this file has no key 0. The records are placed so that the two
  // keys disagree: key 3 starts with id 1, while key 7 starts with id 2, since "bbbb" sorts before
  // "cccc". Reading the wrong key would thus show.
  ASSERT_EQ(c.Insert(LE32(2) + "bbbb" + LE16(1) + std::string(10, '\0'), 3), 0);
  ASSERT_EQ(c.Insert(LE32(1) + "cccc" + LE16(1) + std::string(10, '\0'), 3), 0);
  std::string answer;
  EXPECT_EQ(c.Stat(&answer), 0);
  EXPECT_EQ(answer, ExpectedStat(create, 2, {7, 7, 3}));

  EXPECT_EQ(c.Get(op::kGetFirst, 3), 0);
  EXPECT_EQ(LoadLE32(c.data().data()), 1u);
  EXPECT_EQ(c.Get(op::kGetFirst, 7), 0);
  EXPECT_EQ(LoadLE32(c.data().data()), 2u);
  // Numbers 0 and 1 would be the places of the two keys in the buffer. They answer 6, invalid key
  // number, because given numbers replace the places and do not stand beside them.
  EXPECT_EQ(c.Get(op::kGetFirst, 0), 6);
  EXPECT_EQ(c.Get(op::kGetFirst, 1), 6);
}

// --- currency ----------------------------------------------------------------------------

// A file keyed by a 4-byte id at the start of its 20-byte records.
std::string IdSpec(uint16_t fileFlags = 0) {
  return CreateBuffer(20, 1, {{1, 4, kExt, keytype::kInteger}}, fileFlags);
}

// Five people: key 0 the id (unique, not modifiable), key 1 the name (duplicates, modifiable),
// key 2 a code (unique, modifiable), key 3 the code descending (duplicates). Inserted in an order
// that is none of the key orders.
class EnginePeople : public EngineStoreTest {
 protected:
  struct Person {
    int id;
    std::string name;
    int code;
  };
  static constexpr uint16_t kLength = 20;

  // Physical order is the order of this list: 4, 2, 5, 1, 3. The tests' expected neighbours rest
  // on it, on the names and on the codes, so changing a row here changes the expected ids in
  // nearly all the cases below. Position is read straight after each insert, while the new record
  // is still the current one.
  void SetUp() override {
    EngineStoreTest::SetUp();
    path_ = dir_.File("PEOPLE.DAT");
    ASSERT_EQ(c_.Create(path_, Spec()), 0);
    ASSERT_EQ(c_.Open(path_), 0);
    for (const Person& p : std::vector<Person>{{4, "ZANDER", 50},
                                               {2, "BAUER", 10},
                                               {5, "ADLER", 40},
                                               {1, "MUELLER", 30},
                                               {3, "MUELLER", 20}}) {
      ASSERT_EQ(c_.Insert(Rec(p.id, p.name, p.code), -1), 0);
      pos_[p.id] = c_.Position();
      ASSERT_NE(pos_[p.id], 0u);
    }
  }

  // Segment positions count from 1: id in bytes 1 to 4, name in 5 to 12, code in 13 and 14. Keys 2
  // and 3 lie on the same two bytes, one rising and unique, the other falling. A code given twice
  // is refused because of key 2, although key 3 would allow it.
  static std::string Spec(uint16_t fileFlags = 0) {
    return CreateBuffer(
        kLength, 4,
        {{1, 4, kExt, keytype::kInteger},
         {5, 8, kExt | keyflag::kDuplicates | keyflag::kModifiable, keytype::kString},
         {13, 2, kExt | keyflag::kModifiable, keytype::kInteger},
         {13, 2, kExt | keyflag::kDuplicates | keyflag::kModifiable | keyflag::kDescending,
          keytype::kInteger}},
        fileFlags);
  }
  // Blanks fill the name to the full key length. They are part of the key value: a search for the
  // same name filled with zeros finds no equal key.
  static std::string Name(const std::string& name) {
    std::string n = name;
    n.resize(8, ' ');
    return n;
  }
  // The fields take 14 bytes and dots fill the rest. A length below 14 would cut into the code or
  // the name.
  static std::string Rec(int id, const std::string& name, int code, size_t length = kLength) {
    std::string r = LE32(id) + Name(name) + LE16(static_cast<uint16_t>(code));
    r.resize(length, '.');
    return r;
  }
  // The size check keeps an empty or cut data buffer from being read past its end. The -1 equals
  // no id in these tests, so such a read fails the comparison.
  static int IdOf(const std::string& record) {
    return record.size() >= 4 ? static_cast<int>(LoadLE32(record.data())) : -1;
  }
  // The id of the record the client read last.
  static int Id(const Client& c) { return IdOf(c.data()); }

  // Puts the client on a record by walking a key (or physically with -1) from its start.
  void Reach(Client& c, int8_t key, int id) {
    const bool physical = key < 0;
    int16_t st = physical ? c.Get(op::kStepFirst, 0) : c.Get(op::kGetFirst, key);
    while (st == 0 && Id(c) != id)
      st = physical ? c.Get(op::kStepNext, 0) : c.Get(op::kGetNext, key);
    ASSERT_EQ(st, 0) << "record " << id << " not reached on key " << int(key);
  }

  // All ids in the order of a key.
  std::vector<int> Walk(Client& c, int8_t key) {
    std::vector<int> ids;
    for (int16_t st = c.Get(op::kGetFirst, key); st == 0 && ids.size() < 100;
         st = c.Get(op::kGetNext, key))
      ids.push_back(Id(c));
    return ids;
  }

  // Declared before the client because members are destroyed in reverse order: the client goes
  // first, then the directory that holds its file.
  TempDir dir_;
  std::string path_;
  Client c_;
  std::map<int, uint32_t> pos_;  // id -> position
};
// The suites above have no fixture of their own and are set up by one macro. This one has its own
// class derived from EngineStoreTest, so only the instantiation is left to do, after the class is
// complete.
ENGINE_INSTANTIATE_ON_BOTH_STORES(EnginePeople);

// Key orders: id 1,2,3,4,5; name 5,2,1,3,4 (the two MUELLERs in insertion order); code
// 2,3,1,5,4; code descending 4,5,1,3,2; physical 4,2,5,1,3.
TEST_P(EnginePeople, MovesFromADeletedRecordReachItsNeighbours) {
  // Reaching and moving are separate so that a case can change the order in between. With {0, 5,
  // kStepNext, 0, 1} record 5 is reached by id, where it is the last, deleted, and left by a
  // physical step, which finds record 1 behind it. Reading by a key must therefore set the
  // physical place as well.
  struct Case {
    int8_t reachKey;  // -1: physically
    int id;
    uint16_t move;
    int8_t moveKey;
    int expected;  // 0: status 9
  };
  const Case cases[] = {
      {0, 3, op::kGetNext, 0, 4},   {0, 3, op::kGetPrevious, 0, 2},
      {1, 1, op::kGetNext, 1, 3},   {1, 1, op::kGetPrevious, 1, 2},
      {1, 3, op::kGetNext, 1, 4},   {1, 3, op::kGetPrevious, 1, 1},
      {3, 1, op::kGetNext, 3, 3},   {3, 1, op::kGetPrevious, 3, 5},
      {2, 1, op::kGetNext, 2, 5},   {2, 1, op::kGetPrevious, 2, 3},
      {0, 5, op::kGetNext, 0, 0},   {0, 1, op::kGetPrevious, 0, 0},
      {0, 5, op::kStepNext, 0, 1},  {0, 5, op::kStepPrevious, 0, 2},
      {-1, 5, op::kStepNext, 0, 1}, {-1, 5, op::kStepPrevious, 0, 2},
      {-1, 3, op::kStepNext, 0, 0}, {-1, 4, op::kStepPrevious, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "reach " << k.id << " on " << int(k.reachKey) << ", op "
                                      << k.move << " on " << int(k.moveKey));
    // Each case deletes a record, so each gets a new file; the expected neighbours hold only for
    // the full set of five.
    TempDir dir;
    const std::string path = dir.File("P.DAT");
    Client c;
    ASSERT_EQ(c.Create(path, Spec()), 0);
    ASSERT_EQ(c.Open(path), 0);
    for (auto [id, name, code] : std::vector<Person>{{4, "ZANDER", 50},
                                                     {2, "BAUER", 10},
                                                     {5, "ADLER", 40},
                                                     {1, "MUELLER", 30},
                                                     {3, "MUELLER", 20}})
      ASSERT_EQ(c.Insert(Rec(id, name, code)), 0);
    Reach(c, k.reachKey, k.id);
    // After the delete the block stands in the gap the record left. The move must start from
    // there: it may neither fail for want of a current record nor skip a neighbour. For the first
    // MUELLER, id 1, Get Next on the name has to find id 3, which has the same key value.
    ASSERT_EQ(c.Delete(), 0);
    const int16_t st = c.Get(k.move, k.moveKey);
    if (k.expected == 0) {
      EXPECT_EQ(st, 9);
    } else {
      ASSERT_EQ(st, 0);
      EXPECT_EQ(Id(c), k.expected);
    }
  }
}

// A walk stops after its second record; another read runs into the end of the same order; a move
// on from where the first walk stopped still reaches the record after it.
TEST_P(EnginePeople, AMoveOnAfterAnotherReadRanIntoTheEndReachesTheNextRecord) {
  // Traced for the first case: Get First and Get Next stop on 2, Get Last jumps to 5, Get Next
  // answers 9, Get Direct returns to 2, and Get Next must give 3. An end noted by the failed move
  // must not outlive the Get Direct. The physical cases follow insertion order, so the record
  // after 2 is 5.
  struct Case {
    const char* name;
    uint16_t start, move, otherStart;
    int8_t key;
    int stoppedAt, expected;
  };
  const Case cases[] = {
      {"key, forward", op::kGetFirst, op::kGetNext, op::kGetLast, 0, 2, 3},
      {"key, backward", op::kGetLast, op::kGetPrevious, op::kGetFirst, 0, 4, 3},
      {"physical, forward", op::kStepFirst, op::kStepNext, op::kStepLast, 0, 2, 5},
      {"physical, backward", op::kStepLast, op::kStepPrevious, op::kStepFirst, 0, 1, 5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Closing and opening drops the currency the previous case left, so each case starts with a
    // block that stands on no record.
    ASSERT_EQ(c_.Close(), 0);
    ASSERT_EQ(c_.Open(path_), 0);
    ASSERT_EQ(c_.Get(k.start, k.key), 0);
    ASSERT_EQ(c_.Get(k.move, k.key), 0);
    ASSERT_EQ(Id(c_), k.stoppedAt);
    ASSERT_EQ(c_.Get(k.otherStart, k.key), 0);
    EXPECT_EQ(c_.Get(k.move, k.key), 9);
    // Get Direct names the key as well as the position, which sets the place in that key's order
    // again. The move after it depends on this.
    ASSERT_EQ(c_.GetDirect(pos_[k.stoppedAt], k.key), 0);
    ASSERT_EQ(c_.Get(k.move, k.key), 0);
    EXPECT_EQ(Id(c_), k.expected);
  }
}

// Status 22 reports a data buffer too short for the 20-byte record, yet the record becomes the
// current one. A caller can so fetch the first four bytes and walk on. In Case{2, 4, 0, 5} code 50
// is the highest on key 2, so Get Next answers 9 and Get Previous gives record 5.
TEST_P(EnginePeople, GetDirectIntoAFourByteBufferStillSetsCurrency) {
  struct Case {
    int8_t key;  // -1: physically
    int id;
    int next, previous;  // 0: status 9
  };
  for (const Case& k : {Case{0, 3, 4, 2}, Case{1, 1, 3, 2}, Case{1, 3, 4, 1}, Case{2, 1, 5, 3},
                        Case{2, 4, 0, 5}, Case{-1, 5, 1, 2}}) {
    SCOPED_TRACE(::testing::Message() << "id " << k.id << " key " << int(k.key));
    EXPECT_EQ(c_.GetDirect(pos_[k.id], k.key, 4), 22);
    EXPECT_EQ(c_.data(), LE32(k.id));
    EXPECT_EQ(c_.Position(), pos_[k.id]);
    for (bool forward : {true, false}) {
      // Repeated for each direction because the move of the previous pass has left the record.
      ASSERT_EQ(c_.GetDirect(pos_[k.id], k.key, 4), 22);
      if (k.key == 0) {
        EXPECT_EQ(c_.key().substr(0, 4), LE32(k.id)) << "key buffer";
      }
      // The name lies in bytes 5 to 12, outside the four bytes returned, so the key buffer has to
      // be filled from the stored record and not from the cut data. Both cases on key 1 are a
      // MUELLER, hence the fixed name.
      if (k.key == 1) {
        EXPECT_EQ(c_.key().substr(0, 8), Name("MUELLER")) << "key buffer";
      }
      const uint16_t move = k.key < 0 ? (forward ? op::kStepNext : op::kStepPrevious)
                                      : (forward ? op::kGetNext : op::kGetPrevious);
      const int expected = forward ? k.next : k.previous;
      const int16_t st = c_.Get(move, k.key < 0 ? int8_t{0} : k.key);
      if (expected == 0) {
        EXPECT_EQ(st, 9);
      } else {
        EXPECT_EQ(st, 0);
        EXPECT_EQ(Id(c_), expected) << (forward ? "next" : "previous");
      }
    }
  }
}

TEST_P(EnginePeople, SeeksFindTheRightRecordWithFullAndPartialKeys) {
  const std::string zeros(8, '\0'), ones(8, '\xFF');
  // Fills a prefix to the key length of 8; a longer string would make substr throw. Zeros sort
  // below the blanks and letters of a real name and 0xFF bytes above them, so "M" with zeros
  // stands before both MUELLERs and "M" with 0xFF bytes after them.
  auto pad = [](std::string s, const std::string& fill) { return s + fill.substr(s.size()); };
  struct Case {
    uint16_t op;
    int8_t key;
    std::string value;
    int expected;  // id, or -status
    int next;      // id after a Get Next, 0: not checked
  };
  // Among duplicates the direction decides the record: Greater or Equal on MUELLER gives the
  // first, id 1, Less or Equal the last, id 3, and Less passes over both to id 2. The code -7 is
  // stored as 0xFFF9 and must compare as a signed number: below 10, so Greater or Equal gives
  // record 2. Read as unsigned it would be 65529 and lie above every code.
  const std::vector<Case> cases = {
      {op::kGetEqual, 1, Name("MUELLER"), 1, 3},
      {op::kGetEqual, 1, pad("MUELL", zeros), -4, 0},
      {op::kGetEqual, 1, pad("MUELLER", zeros), -4, 0},
      {op::kGetEqual, 0, LE32(4), 4, 5},
      {op::kGetEqual, 0, LE32(6), -4, 0},
      {op::kGetGreaterOrEqual, 1, Name("MUELLER"), 1, 3},
      {op::kGetGreaterOrEqual, 1, pad("M", zeros), 1, 3},
      {op::kGetGreaterOrEqual, 1, pad("N", zeros), 4, 0},
      {op::kGetGreaterOrEqual, 1, pad("ZZ", zeros), -9, 0},
      {op::kGetGreater, 1, Name("MUELLER"), 4, 0},
      {op::kGetGreater, 1, pad("M", ones), 4, 0},
      {op::kGetGreater, 1, pad("A", zeros), 5, 2},
      {op::kGetGreater, 1, Name("ZANDER"), -9, 0},
      {op::kGetLessOrEqual, 1, Name("MUELLER"), 3, 4},
      {op::kGetLessOrEqual, 1, pad("MUELLER", ones), 3, 4},
      {op::kGetLessOrEqual, 1, pad("M", zeros), 2, 1},
      {op::kGetLessOrEqual, 1, pad("A", zeros), -9, 0},
      {op::kGetLess, 1, Name("MUELLER"), 2, 1},
      {op::kGetLess, 1, pad("MUELLER", ones), 3, 4},
      {op::kGetLess, 1, Name("ADLER"), -9, 0},
      {op::kGetGreaterOrEqual, 0, LE32(3), 3, 4},
      {op::kGetGreater, 0, LE32(3), 4, 5},
      {op::kGetLess, 0, LE32(1), -9, 0},
      {op::kGetLessOrEqual, 0, LE32(1000), 5, 0},
      {op::kGetLessOrEqual, 2, LE16(static_cast<uint16_t>(-7)), -9, 0},
      {op::kGetGreaterOrEqual, 2, LE16(static_cast<uint16_t>(-7)), 2, 3},
      {op::kGetLess, 2, LE16(35), 1, 5},
      // Descending: "greater" goes on in the key's order, towards smaller codes.
      {op::kGetGreaterOrEqual, 3, LE16(35), 1, 3},
      {op::kGetGreaterOrEqual, 3, LE16(30), 1, 3},
      {op::kGetGreater, 3, LE16(30), 3, 2},
      {op::kGetLessOrEqual, 3, LE16(35), 5, 1},
      {op::kGetLess, 3, LE16(40), 4, 5},
      {op::kGetGreaterOrEqual, 3, LE16(5), -9, 0},
      {op::kGetLessOrEqual, 3, LE16(60), -9, 0},
      {op::kGetEqual, 3, LE16(20), 3, 2},
  };
  // Indexed by key number, then by id. After a seek the key buffer must hold the key of the record
  // found, not the value searched for: Greater or Equal with -7 on key 2 has to return 10.
  const std::map<int, std::string> keyOf[4] = {
      {{1, LE32(1)}, {2, LE32(2)}, {3, LE32(3)}, {4, LE32(4)}, {5, LE32(5)}},
      {{1, Name("MUELLER")},
       {2, Name("BAUER")},
       {3, Name("MUELLER")},
       {4, Name("ZANDER")},
       {5, Name("ADLER")}},
      {{1, LE16(30)}, {2, LE16(10)}, {3, LE16(20)}, {4, LE16(50)}, {5, LE16(40)}},
      {{1, LE16(30)}, {2, LE16(10)}, {3, LE16(20)}, {4, LE16(50)}, {5, LE16(40)}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << k.op << " key " << int(k.key) << " value "
                                      << ::testing::PrintToString(k.value));
    const int16_t st = c_.Get(k.op, k.key, k.value);
    if (k.expected < 0) {
      EXPECT_EQ(st, -k.expected);
      continue;
    }
    ASSERT_EQ(st, 0);
    EXPECT_EQ(Id(c_), k.expected);
    const std::string& key = keyOf[k.key].at(k.expected);
    EXPECT_EQ(c_.key().substr(0, key.size()), key) << "key buffer";
    // Get Next follows a Less seek too. It shows that currency is on the record found and not at
    // the value searched for: Less or Equal on MUELLER stands on id 3, so the next is 4.
    if (k.next) {
      EXPECT_EQ(c_.Get(op::kGetNext, k.key), 0);
      EXPECT_EQ(Id(c_), k.next) << "after Get Next";
    }
  }
}

TEST_P(EnginePeople, InsertMovesCurrencyOntoTheNewRecord) {
  struct Case {
    int8_t key;          // -1: no key; then the moves are physical
    int next, previous;  // 0: status 9
  };
  // The new record: id 6, a third MUELLER, code 25; physically the last.
  const std::string record = Rec(6, "MUELLER", 25);
  // The code 25 falls between 20 and 30, so on key 2 the new record stands between ids 3 and 1,
  // and on the descending key 3 the same two change sides. On key 1 it comes behind the other
  // MUELLERs, since duplicates keep insertion order: previous 3, next 4.
  for (const Case& k :
       {Case{0, 0, 5}, Case{1, 4, 3}, Case{2, 1, 3}, Case{3, 3, 1}, Case{-1, 0, 3}}) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE(::testing::Message()
                   << "key " << int(k.key) << (forward ? " next" : " previous"));
      ASSERT_EQ(c_.Insert(record, k.key), 0);
      if (k.key == 0) {
        EXPECT_EQ(c_.key().substr(0, 4), LE32(6)) << "key buffer";
      }
      if (k.key == 1) {
        EXPECT_EQ(c_.key().substr(0, 8), Name("MUELLER")) << "key buffer";
      }
      const uint32_t position = c_.Position();
      EXPECT_NE(position, 0u);
      for (const auto& [id, p] : pos_) EXPECT_NE(position, p) << "position of record " << id;
      const uint16_t move = k.key < 0 ? (forward ? op::kStepNext : op::kStepPrevious)
                                      : (forward ? op::kGetNext : op::kGetPrevious);
      const int16_t st = c_.Get(move, k.key < 0 ? int8_t{0} : k.key);
      const int expected = forward ? k.next : k.previous;
      if (expected == 0) {
        EXPECT_EQ(st, 9);
      } else {
        EXPECT_EQ(st, 0);
        EXPECT_EQ(Id(c_), expected);
      }
      // The move has left the new record or run into an end, so the test returns to it by
      // position. It then deletes it, as the next pass inserts the same id and code, which would
      // otherwise be refused as duplicates.
      ASSERT_EQ(c_.GetDirect(position, -1), 0);
      EXPECT_EQ(c_.data(), record);
      ASSERT_EQ(c_.Delete(), 0);
    }
  }
}

TEST_P(EnginePeople, PositionBlocksKeepTheirOwnCurrency) {
  Client other;
  ASSERT_EQ(other.Open(path_), 0);
  ASSERT_EQ(c_.Get(op::kGetFirst, 0), 0);
  ASSERT_EQ(other.Get(op::kGetLast, 1), 0);
  EXPECT_EQ(Id(other), 4);
  ASSERT_EQ(c_.Get(op::kGetNext, 0), 0);
  EXPECT_EQ(Id(c_), 2);
  ASSERT_EQ(other.Get(op::kGetPrevious, 1), 0);
  EXPECT_EQ(Id(other), 3);
  EXPECT_EQ(c_.Position(), pos_[2]);
  EXPECT_EQ(other.Position(), pos_[3]);
  // A record the other block deletes: this block's next move still finds the neighbours.
  ASSERT_EQ(c_.Get(op::kGetEqual, 0, LE32(3)), 0);
  // The other block still stands on record 3 from its Get Previous, and the first block has just
  // read the same record. Both now stand in the same gap, on different keys, and each must find
  // record 4 next on its own.
  ASSERT_EQ(other.Delete(), 0);
  EXPECT_EQ(c_.Get(op::kGetNext, 0), 0);
  EXPECT_EQ(Id(c_), 4);
  EXPECT_EQ(other.Get(op::kGetNext, 1), 0);
  EXPECT_EQ(Id(other), 4);
  // Closing one block leaves the other working.
  EXPECT_EQ(other.Close(), 0);
  // From record 4 back to 2: the deleted record 3 does not come up again.
  EXPECT_EQ(c_.Get(op::kGetPrevious, 0), 0);
  EXPECT_EQ(Id(c_), 2);
}

TEST_P(EnginePeople, RefusedUpdatesChangeNothing) {
  struct Case {
    std::string record;  // the new image of record 1 (MUELLER, 30)
    int16_t status;
  };
  // A refused update must leave no key half changed. In the third row the name alone could be
  // changed, but code 20 belongs to record 3; had the name key been written first, record 1 would
  // now lead key 1 as AAA, and the walk below would show it.
  const Case cases[] = {
      {Rec(7, "MUELLER", 30), 10},  // id key is not modifiable
      {Rec(1, "MUELLER", 10), 5},   // code 10 belongs to record 2
      {Rec(1, "AAA", 20), 5},       // a modifiable change next to the clash is not kept either
      {Rec(7, "AAA", 77), 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::PrintToString(k.record));
    ASSERT_EQ(c_.Get(op::kGetEqual, 0, LE32(1)), 0);
    EXPECT_EQ(c_.Update(k.record), k.status);
    EXPECT_EQ(c_.GetDirect(pos_[1], -1), 0);
    EXPECT_EQ(c_.data(), Rec(1, "MUELLER", 30));
    EXPECT_EQ(Walk(c_, 0), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Walk(c_, 1), (std::vector<int>{5, 2, 1, 3, 4}));
    EXPECT_EQ(Walk(c_, 2), (std::vector<int>{2, 3, 1, 5, 4}));
  }
  // An accepted update moves the record on its changed keys and keeps its position.
  // Currency follows the record to its new place on the key the update names.
  ASSERT_EQ(c_.Get(op::kGetEqual, 0, LE32(1)), 0);
  // Code 45 moves record 1 from between 20 and 40 to between 40 and 50. Get Next on key 2 thus
  // gives 4, the first Get Previous comes back to record 1 itself, and the second reaches 5. From
  // its old place the first move would have given 5.
  EXPECT_EQ(c_.Update(Rec(1, "AAA", 45), 2), 0);
  EXPECT_EQ(c_.key().substr(0, 2), LE16(45)) << "key buffer";
  EXPECT_EQ(c_.Position(), pos_[1]);
  EXPECT_EQ(c_.Get(op::kGetNext, 2), 0);
  EXPECT_EQ(Id(c_), 4);
  EXPECT_EQ(c_.Get(op::kGetPrevious, 2), 0);
  EXPECT_EQ(c_.Get(op::kGetPrevious, 2), 0);
  EXPECT_EQ(Id(c_), 5);
  EXPECT_EQ(Walk(c_, 1), (std::vector<int>{1, 5, 2, 3, 4}));
  EXPECT_EQ(Walk(c_, 2), (std::vector<int>{2, 3, 5, 1, 4}));
}

TEST_P(EnginePeople, PercentagesRoundTripOnAKeyAndPhysically) {
  // Find Percentage gives a record for a percentage, Get Percentage the percentage of a record;
  // going from a record to its percentage and back lands on the same record.
  for (int count : {1, 2, 3, 7, 30}) {
    SCOPED_TRACE(count);
    TempDir dir;
    const std::string path = dir.File("PCT.DAT");
    Client c;
    ASSERT_EQ(c.Create(path, Spec()), 0);
    ASSERT_EQ(c.Open(path), 0);
    std::vector<uint32_t> positions;
    for (int i = 0; i < count; ++i) {
      const int id = count - i;  // key order differs from physical order
      ASSERT_EQ(c.Insert(Rec(id, "N" + std::to_string(count - i), 100 + i)), 0);
      positions.push_back(c.Position());
    }
    // The negative results mark a failed read (-1) and a failed Get Percentage (-2). Either one
    // breaks the check for the range 0 to 10000, and the printed list shows which call it was.
    auto percentOf = [&](int8_t key, uint32_t position) -> int {
      // On a key the current record counts (its key also in the key buffer); physically the
      // position in the data buffer.
      if (c.GetDirect(position, key < 0 ? int8_t{0} : key) != 0) return -1;
      std::string data = LE32(position), keyBuffer = c.key();
      if (c.Call(op::kGetPercentage, &data, &keyBuffer, key) != 0) return -2;
      return static_cast<int>(LoadLE32(data.data()));
    };
    auto findPercent = [&](int8_t key, uint32_t percent) -> uint32_t {
      // The percentage goes in as the first four bytes and the record comes back in the same
      // buffer, so it is enlarged before the call. A failure gives 0, which is no record's
      // position and so cannot match.
      std::string data = LE32(percent);
      data.resize(4096, '\0');
      std::string keyBuffer;
      if (c.Call(op::kFindPercentage, &data, &keyBuffer, key) != 0) return 0;
      return c.Position();
    };
    for (int8_t key : {int8_t{0}, int8_t{1}, int8_t{-1}}) {
      SCOPED_TRACE(int(key));
      std::vector<uint32_t> inOrder;
      if (key < 0) {
        inOrder = positions;
      } else {
        for (int16_t st = c.Get(op::kGetFirst, key); st == 0; st = c.Get(op::kGetNext, key))
          inOrder.push_back(c.Position());
      }
      ASSERT_EQ(inOrder.size(), size_t(count));
      std::vector<int> percents;
      std::vector<uint32_t> found;
      for (uint32_t position : inOrder) {
        percents.push_back(percentOf(key, position));
        found.push_back(findPercent(key, static_cast<uint32_t>(percents.back())));
      }
      EXPECT_EQ(found, inOrder) << "records found at percentages "
                                << ::testing::PrintToString(percents);
      // Rising along the order, within 0..10000.
      EXPECT_TRUE(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<>()) ==
                      percents.end() &&
                  percents.front() >= 0 && percents.back() <= 10000)
          << ::testing::PrintToString(percents);
      EXPECT_EQ(findPercent(key, 0), inOrder.front());
      EXPECT_EQ(findPercent(key, 10000), inOrder.back());
    }
  }
}

// --- positions -----------------------------------------------------------------------------

TEST_P(EnginePositions, StayAcrossUpdatesOfVariableLengthRecords) {
  TempDir dir;
  const std::string path = dir.File("VAR.DAT");
  Client c;
  ASSERT_EQ(c.Create(path, IdSpec(fileflag::kVarRecs)), 0);
  ASSERT_EQ(c.Open(path), 0);
  std::vector<uint32_t> positions;
  for (int id = 1; id <= 4; ++id) {
    ASSERT_EQ(c.Insert(LE32(id) + std::string(16, 'a')), 0);
    positions.push_back(c.Position());
  }
  // The second image is empty because the loop fills it before the first comparison.
  std::vector<std::string> images = {LE32(1) + std::string(16, 'a'), "",
                                     LE32(3) + std::string(16, 'a'),
                                     LE32(4) + std::string(16, 'a')};
  // The lengths grow and shrink in turn, and 20 is the fixed part alone, with no variable part
  // left. The fill letter depends on the length, 'o' for 300 and 'u' for 20, so bytes left over
  // from an earlier image would show.
  for (size_t length : {300u, 20u, 3000u, 25u, 21u, 1000u}) {
    SCOPED_TRACE(length);
    std::string record = LE32(2) + std::string(length - 4, static_cast<char>('a' + length % 26));
    ASSERT_EQ(c.GetDirect(positions[1], 0), 0);
    ASSERT_EQ(c.Update(record), 0);
    EXPECT_EQ(c.Position(), positions[1]);
    images[1] = record;
    // All four records are read after each update, not just the changed one, to show that its
    // growth and shrinking leave the neighbours' data and positions alone.
    for (size_t i = 0; i < positions.size(); ++i) {
      ASSERT_EQ(c.GetDirect(positions[i], -1), 0);
      EXPECT_EQ(c.data(), images[i]) << "record at " << positions[i];
    }
    ASSERT_EQ(c.Get(op::kGetEqual, 0, LE32(2)), 0);
    EXPECT_EQ(c.data().size(), length);
    EXPECT_EQ(c.Position(), positions[1]);
  }
}

TEST_P(EnginePositions, AreNeverZeroAndNeverReused) {
  TempDir dir;
  const std::string path = dir.File("POS.DAT");
  // Collects the positions over the whole test, across deletes and reopens. The id keeps rising
  // too, so no insert fails as a duplicate and the highest id is the newest record.
  std::set<uint32_t> used;
  int id = 0;
  auto insert = [&](Client& c) {
    ++id;
    ASSERT_EQ(c.Insert(LE32(id) + std::string(16, 'x')), 0);
    const uint32_t p = c.Position();
    EXPECT_NE(p, 0u);
    EXPECT_TRUE(used.insert(p).second) << "position " << p << " given twice";
  };
  {
    Client c;
    ASSERT_EQ(c.Create(path, IdSpec()), 0);
    ASSERT_EQ(c.Open(path), 0);
    for (int i = 0; i < 3; ++i) insert(c);
    // Delete the newest record, insert again: a new position.
    ASSERT_EQ(c.Get(op::kGetLast, 0), 0);
    ASSERT_EQ(c.Delete(), 0);
    insert(c);
    // The newest record is deleted once more before the client goes, so the file is left with its
    // last given position on no record. Deriving the next position from the highest record present
    // would then give it out again after the reopen.
    ASSERT_EQ(c.Get(op::kGetLast, 0), 0);
    ASSERT_EQ(c.Delete(), 0);
  }
  for (int round = 0; round < 2; ++round) {
    // Across close and reopen too, also after the file was emptied.
    Client c;
    ASSERT_EQ(c.Open(path), 0);
    insert(c);
    while (c.Get(op::kGetLast, 0) == 0) ASSERT_EQ(c.Delete(), 0);
    EXPECT_EQ(c.Count(), 0u);
  }
  Client c;
  ASSERT_EQ(c.Open(path), 0);
  insert(c);
  insert(c);
}

TEST_P(EngineAutoIncrement, ZeroGetsTheHighestPlusOneWrittenBack) {
  struct Variant {
    uint16_t length;
    bool descending;
    bool secondKey;  // behind a key on the payload
  };
  // The variants cover widths of 2, 4 and 8 bytes and both directions. On a descending key the
  // highest number stands first in the order, not last, so the next number cannot simply be taken
  // from the end of the key. With the payload key in front, the counter is key 1.
  for (const Variant& v : {Variant{4, false, false}, Variant{4, true, false},
                           Variant{2, false, true}, Variant{8, true, true}}) {
    SCOPED_TRACE(::testing::Message() << v.length << (v.descending ? " descending" : "")
                                      << (v.secondKey ? " second key" : ""));
    auto number = [&](int64_t value) {
      std::string n(v.length, '\0');
      for (int i = 0; i < v.length; ++i)
        n[i] = static_cast<char>(static_cast<uint64_t>(value) >> (8 * i));
      return n;
    };
    auto record = [&](int64_t value) { return number(value) + "payload!"; };
    const Seg counter{1, v.length,
                      static_cast<uint16_t>(kExt | (v.descending ? keyflag::kDescending : 0)),
                      keytype::kAutoIncrement};
    const Seg payload{static_cast<uint16_t>(v.length + 1), 8, kExt | keyflag::kDuplicates,
                      keytype::kString};
    TempDir dir;
    const std::string path = dir.File("AUTO.DAT");
    Client c;
    ASSERT_EQ(c.Create(path, v.secondKey ? CreateBuffer(v.length + 8, 2, {payload, counter})
                                         : CreateBuffer(v.length + 8, 1, {counter})),
              0);
    ASSERT_EQ(c.Open(path), 0);
    struct Step {
      int given;
      int16_t status;
      int stored;
    };
    // An explicit number is kept even when it is below the highest: 3 goes in after 6, and the
    // next zero still gives 7, from the highest and not from the latest. The last step gives 5 a
    // second time and answers 5, duplicate key.
    for (const Step& s : {Step{0, 0, 1}, Step{5, 0, 5}, Step{0, 0, 6}, Step{3, 0, 3}, Step{0, 0, 7},
                          Step{5, 5, 5}}) {
      SCOPED_TRACE(s.given);
      EXPECT_EQ(c.Insert(record(s.given)), s.status);
      if (s.status != 0) continue;
      EXPECT_EQ(c.data(), record(s.stored)) << "data buffer after Insert";
      ASSERT_EQ(c.GetDirect(c.Position(), -1), 0);
      EXPECT_EQ(c.data(), record(s.stored)) << "stored record";
    }
    // The highest present counts: after deleting 7 the next is 7 again.
    const int8_t key = v.secondKey ? 1 : 0;
    // With 7 deleted the highest left is 6, so the next zero gives 7 again; numbers, unlike
    // positions, can come back. The count is 5 for 1, 3, 5, 6 and the new 7: the refused insert
    // added nothing.
    ASSERT_EQ(c.Get(op::kGetEqual, key, number(7)), 0);
    ASSERT_EQ(c.Delete(), 0);
    EXPECT_EQ(c.Insert(record(0)), 0);
    EXPECT_EQ(c.data(), record(7));
    EXPECT_EQ(c.Count(), 5u);
  }
}

}  // namespace
}  // namespace btrieve::testing
