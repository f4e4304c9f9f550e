// Structure from the key specifications of a Stat answer: index definitions bound to fields by
// position (TrueNull indicator pairs included), generated field lists with their fillers, the type
// table, and hostile answers.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "BTRVStructure.h"
#include "btrieve_api.h"

namespace {

using T = TBTRVDataType;
using F = TBTIIndexFlag;
namespace kf = btrieve::keyflag;
namespace kt = btrieve::keytype;

// Brace order is position, length, flags, type, key number, null value, collating sequence.
// Positions count from 1 while field offsets count from 0, so a segment at position 9 belongs to
// offset 8. The defaults let a test leave out trailing members it doesn't care about.
struct Seg {
  uint16_t position, length, flags;
  uint8_t type;
  uint8_t keyNumber = 0;
  uint8_t nullValue = 0;
  uint8_t acs = 0;
};

// Stores the low byte first, whatever the host's byte order. The string must already reach at
// least to at + 2, since nothing is appended here.
void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}

// A Stat answer as the engine gives it: file specification, then the segment specifications.
std::string Stat(uint16_t recordLength, uint8_t keys, const std::vector<Seg>& segs) {
  // One 16-byte header plus 16 bytes per segment, all zero, so bytes not written below stay zero
  // in the answer.
  std::string s(16 + 16 * segs.size(), '\0');
  Put16(s, 0, recordLength);
  Put16(s, 2, 1024);
  // The key count comes from the caller, not from segs, so a test can claim more or fewer keys
  // than the segments that follow.
  s[4] = char(keys);
  for (size_t i = 0; i < segs.size(); ++i) {
    // Segment 0 starts at byte 16, segment 1 at byte 32, directly behind each other without regard
    // to key borders.
    const size_t at = 16 + 16 * i;
    Put16(s, at, segs[i].position);
    Put16(s, at + 2, segs[i].length);
    Put16(s, at + 4, segs[i].flags);
    s[at + 10] = char(segs[i].type);
    s[at + 11] = char(segs[i].nullValue);
    s[at + 14] = char(segs[i].keyNumber);
    s[at + 15] = char(segs[i].acs);
  }
  return s;
}

// Offsets here count from 0. For a TrueNull field, offset and size describe the value alone,
// without the indicator byte in front of it.
struct Expected {
  const char* name;
  T type;
  uint16_t size, offset;
  bool trueNull = false;
};

void ExpectFields(const TBTRVFields& fields, const std::vector<Expected>& want) {
  // A wrong count ends only this helper, before the loop could index past the end of the shorter
  // list. The calling test goes on.
  ASSERT_EQ(fields.Count(), int(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    const TBTRVField& f = fields[int(i)];
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(f.FieldName(), want[i].name);
    EXPECT_EQ(f.DataType(), want[i].type);
    EXPECT_EQ(f.Size(), want[i].size);
    EXPECT_EQ(f.Offset(), want[i].offset);
    EXPECT_EQ(f.TrueNull(), want[i].trueNull);
  }
}

// Carried by nearly every segment in these tests; BuildIndexDefs reports it back as F::BExtended
// among the segment's flags.
constexpr uint16_t kExt = kf::kExtendedType;

TEST(BTRVStructureGenerate, KeysBecomeFieldsAndGapsFillers) {
  // A 4-byte integer key at 1 and a 10-byte string key at 9 in a 30-byte record.
  const std::string stat =
      Stat(30, 2, {{1, 4, kExt, kt::kInteger, 0}, {9, 10, kExt, kt::kString, 1}});
  TBTRVFields fields;
  GenerateFields(stat, 30, fields);
  // The integer covers 0..3 and the string 8..17, which leaves gaps at 4..7 and 18..29. Names come
  // from the offset, not from a running number, and together the fields cover the 30 bytes without
  // a hole.
  ExpectFields(fields, {{"Field0", T::btInteger, 4, 0},
                        {"Field4", T::btZString, 4, 4},
                        {"Field8", T::btString, 10, 8},
                        {"Field18", T::btString, 12, 18}});
}

TEST(BTRVStructureGenerate, LongFillersComeInPiecesOf255) {
  const std::string stat = Stat(600, 1, {{1, 4, kExt, kt::kInteger}});
  TBTRVFields fields;
  GenerateFields(stat, 600, fields);
  // After the 4-byte key 596 bytes remain: 255 + 255 + 86. The pieces start at 4, 259 and 514, and
  // the last one ends exactly at 600.
  ExpectFields(fields, {{"Field0", T::btInteger, 4, 0},
                        {"Field4", T::btString, 255, 4},
                        {"Field259", T::btString, 255, 259},
                        {"Field514", T::btString, 86, 514}});
}

TEST(BTRVStructureGenerate, NullIndicatorMakesATrueNullField) {
  // A Real48 key over a TrueNull field: indicator at 5, the value at 6..11.
  const std::string stat =
      Stat(15, 2,
           {{1, 4, kExt, kt::kInteger, 0},
            {5, 1, kf::kSegmented | kf::kDescending | kExt, kt::kNullIndicator, 1},
            {6, 6, kExt | kf::kDuplicates, kt::kReal48, 1}});
  TBTRVFields fields;
  GenerateFields(stat, 15, fields);
  // The indicator is at offset 4 and the value at 5..10. The pair gives one field, named after the
  // value's offset, and no filler may claim byte 4. The rest, 11..14, is a filler.
  ExpectFields(fields, {{"Field0", T::btInteger, 4, 0},
                        {"Field5", T::btReal48, 6, 5, true},
                        {"Field11", T::btZString, 4, 11}});
}

TEST(BTRVStructureGenerate, OddSegmentsAreCoveredByFillers) {
  // An overlapping segment (at 3, inside the first field), one reaching beyond the record, and
  // two keys on the same bytes.
  const std::string stat = Stat(20, 4,
                                {{1, 8, kExt, kt::kFloat, 0},
                                 {3, 2, kExt, kt::kInteger, 1},
                                 {1, 8, kExt, kt::kString, 2},
                                 {15, 10, kExt, kt::kString, 3}});
  TBTRVFields fields;
  GenerateFields(stat, 20, fields);
  // Key 0 takes 0..7 as a double; the later string key on the same bytes adds nothing. The segment
  // at position 15 would run over offsets 14..23 of a 20-byte record, so it gives no field and its
  // bytes fall into the filler 8..19.
  ExpectFields(fields, {{"Field0", T::btDouble, 8, 0}, {"Field8", T::btString, 12, 8}});
}

TEST(BTRVStructureGenerate, NoKeysNoFields) {
  TBTRVFields fields;
  // Without keys the whole record is not turned into fillers: the list stays empty rather than
  // covering the 30 bytes.
  GenerateFields(Stat(30, 0, {}), 30, fields);
  EXPECT_EQ(fields.Count(), 0);

  TBTRVIndexes indexes;
  BuildIndexDefs(Stat(30, 0, {}), fields, indexes);
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(indexes.Count(), 0);
}

// The length decides together with the code: an integer of 4 bytes is btInteger, one of 3 bytes
// has no matching type and falls back to btString. Codes without a counterpart, such as 8 or 254,
// end there too.
TEST(BTRVStructureTypes, ExtendedTypeAndLengthToFieldType) {
  struct Case {
    uint8_t code;
    uint16_t length;
    T type;
  } cases[] = {
      {0, 30, T::btString},       {1, 1, T::btTinyInt},    {1, 2, T::btSmallInt},
      {1, 4, T::btInteger},       {1, 8, T::btInt64},      {1, 3, T::btString},
      {2, 4, T::btSingle},        {2, 8, T::btDouble},     {2, 6, T::btString},
      {3, 4, T::btDate},          {4, 4, T::btTime},       {5, 7, T::btBCD},
      {6, 6, T::btString},        {7, 1, T::btSmallBool},  {7, 2, T::btLongBool},
      {7, 4, T::btString},        {8, 5, T::btString},     {9, 4, T::btString},
      {10, 21, T::btLString},     {11, 21, T::btZString},  {12, 100, T::btMemo},
      {13, 100, T::btLVAR},       {14, 1, T::btByte},      {14, 2, T::btWord},
      {14, 4, T::btCardinal},     {14, 8, T::btInt64},     {14, 3, T::btString},
      {15, 2, T::btAutoIncSmall}, {15, 4, T::btAutoInc},   {15, 8, T::btString},
      {16, 1, T::btBit},          {17, 4, T::btString},    {18, 4, T::btString},
      {19, 8, T::btCurrency},     {20, 8, T::btTimeStamp}, {21, 8, T::btBLOB},
      {253, 6, T::btReal48},      {255, 6, T::btString},   {254, 4, T::btString},
  };
  for (const Case& c : cases) {
    // The cast makes the failure message show the code as a number; a uint8_t would be streamed as
    // a character.
    EXPECT_EQ(BtrieveTypeToDataType(c.code, c.length), c.type) << int(c.code) << "/" << c.length;
  }
}

// A table's own field list: Nr (integer), Name (string 20), Betrag (TrueNull Real48).
class BTRVStructureBind : public ::testing::Test {
 protected:
  void SetUp() override {
    fields.Add("Nr", T::btInteger);                     // 0..3
    fields.Add("Name", T::btString, 20);                // 4..23
    TBTRVField* b = fields.Add("Betrag", T::btReal48);  // indicator 24, value 25..30
    b->SetTrueNull(true);
    // Name ends at 24, so the value has to be moved one byte on to leave room for its indicator.
    b->SetOffset(25);
  }
  TBTRVFields fields;
  TBTRVIndexes indexes;
};

TEST_F(BTRVStructureBind, SegmentsBindToTheFieldStartingThere) {
  const std::string stat =
      Stat(31, 3,
           {{1, 4, kExt, kt::kInteger, 0},
            {5, 20, kExt | kf::kDuplicates | kf::kSegmented, kt::kString, 1, 32, 1},
            {1, 4, kExt | kf::kDuplicates, kt::kInteger, 1},
            {7, 4, kExt, kt::kString, 2}});  // no field starts at 7
  // Position 5 is offset 4, where Name starts. Position 7 is offset 6, inside Name, and a segment
  // binds only to a field's start. Key 2 therefore binds nothing and gets no index at all, leaving
  // two of the three keys.
  BuildIndexDefs(stat, fields, indexes);
  ASSERT_EQ(indexes.Count(), 2);
  EXPECT_EQ(indexes[0].Name(), "0");
  EXPECT_EQ(indexes[0].Fields(), "Nr");
  const TBTRVIndex& byName = indexes[1];
  EXPECT_EQ(byName.Name(), "1");
  EXPECT_EQ(byName.Number(), 1);
  EXPECT_EQ(byName.Fields(), "Name;Nr");
  EXPECT_EQ(byName.ACS(), 0);  // the last segment's collating sequence
  // The index as a whole shows only Duplicates, while Segmented and BExtended appear on the
  // segment below.
  EXPECT_EQ(byName.IndexFlags(), (TBTIIndexFlags{F::Duplicates}));
  EXPECT_EQ(byName.Segments()[0].Flags(),
            (TBTIIndexFlags{F::Duplicates, F::Segmented, F::BExtended}));
  EXPECT_EQ(byName.Segments()[0].NullValue(), 32);
  EXPECT_EQ(indexes.FindNumber(2), nullptr);
}

TEST_F(BTRVStructureBind, TwoKeysOnOneField) {
  const std::string stat =
      Stat(31, 2, {{5, 20, kExt, kt::kString, 0}, {5, 20, kExt | kf::kDescending, kt::kString, 1}});
  // Both keys have the same position and length but must stay separate indexes with their own
  // flags, not be merged into one.
  BuildIndexDefs(stat, fields, indexes);
  ASSERT_EQ(indexes.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(indexes[i].Segments().Count(), 1);
    EXPECT_EQ(indexes[i].Fields(), "Name");
  }
  EXPECT_TRUE(indexes[1].Segments()[0].Flags().Contains(F::Descending));
}

TEST_F(BTRVStructureBind, NullIndicatorPairIsOneSegmentOfTheTrueNullField) {
  const uint16_t own = kExt | kf::kDuplicates | kf::kModifiable;
  const std::string stat =
      Stat(31, 1,
           {{25, 1, own | kf::kSegmented | kf::kDescending, kt::kNullIndicator, 0},
            {26, 6, own, kt::kReal48, 0, 7, 0}});
  // The indicator at offset 24 and the value at 25 are joined into one segment. Flags and null
  // value are those of the value's specification: Segmented and Descending from the indicator are
  // gone, and the null value is 7, not the indicator's 0.
  BuildIndexDefs(stat, fields, indexes);
  ASSERT_EQ(indexes.Count(), 1);
  ASSERT_EQ(indexes[0].Segments().Count(), 1);
  EXPECT_EQ(indexes[0].Fields(), "Betrag");
  EXPECT_EQ(indexes[0].Segments()[0].Flags().Bits(), own);
  EXPECT_EQ(indexes[0].Segments()[0].NullValue(), 7);

  // Without the TrueNull marking the indicator binds nothing and the value segment binds alone.
  fields[2].SetTrueNull(false);
  // The same list is built a second time and still holds one index, so a build replaces the
  // earlier entries instead of adding to them. A segment that binds nothing does not cost the key
  // its other segments.
  BuildIndexDefs(stat, fields, indexes);
  ASSERT_EQ(indexes.Count(), 1);
  EXPECT_EQ(indexes[0].Fields(), "Betrag");
  EXPECT_EQ(indexes[0].Segments()[0].Flags().Bits(), own);
}

TEST_F(BTRVStructureBind, NamesSurviveTheRebuild) {
  indexes.Add("ByNr", 0, {F::BExtended}, "Nr", 0, 0);
  // Names can be set for key numbers that have no index yet; the next build picks them up by
  // number.
  indexes.SetIndexNames(1, "ByName");
  indexes.SetIndexNames(2, "ByNr");  // stale: key 0 carries that name already
  const std::string stat = Stat(
      31, 3, {{1, 4, kExt, kt::kInteger, 0}, {5, 20, kExt, kt::kString, 1}, {5, 4, kExt, 0, 2}});
  // Key 2 is 4 bytes long and starts at the 20-byte Name: only the start has to match, not the
  // length. Its reserved name is already taken by key 0, so it falls back to its number, "2".
  BuildIndexDefs(stat, fields, indexes);
  ASSERT_EQ(indexes.Count(), 3);
  EXPECT_EQ(indexes[0].Name(), "ByNr");
  EXPECT_EQ(indexes[1].Name(), "ByName");
  EXPECT_EQ(indexes[2].Name(), "2");
  EXPECT_EQ(indexes[2].Number(), 2);

  BuildIndexDefs(stat, fields, indexes);  // again: the same names
  EXPECT_EQ(indexes[0].Name(), "ByNr");
  EXPECT_EQ(indexes[1].Name(), "ByName");
}

TEST(BTRVStructureBuild, EmptyFieldListIsGeneratedAndBound) {
  const std::string stat =
      Stat(30, 2, {{1, 4, kExt, kt::kInteger, 0}, {9, 10, kExt | kf::kModifiable, kt::kString, 1}});
  TBTRVFields fields;
  TBTRVIndexes indexes;
  // With an empty list the fields are generated first and the keys are then bound to them. Two key
  // fields and the fillers at 4 and 18 make four, and position 9 binds to Field8.
  BuildIndexDefs(stat, fields, indexes);
  EXPECT_EQ(fields.Count(), 4);
  ASSERT_EQ(indexes.Count(), 2);
  EXPECT_EQ(indexes[0].Fields(), "Field0");
  EXPECT_EQ(indexes[1].Fields(), "Field8");
}

TEST(BTRVStructureParse, KeptLengthFollowsTheKeys) {
  // Three keys of 1, 2 and 1 segments: 16 + 4 * 16 bytes; what follows is not a key's.
  std::string stat = Stat(40, 3,
                          {{1, 4, 0, 0, 0},
                           {5, 4, kf::kSegmented, 0, 1},
                           {9, 4, 0, 0, 1},
                           {13, 4, 0, 0, 2},
                           {17, 4, 0, 0, 3}});
  // Key 1 goes on to a second segment because its first carries kSegmented. The three claimed keys
  // thus use four specifications, and the fifth is left out of both the segments and the kept
  // length.
  const TBTRVStatInfo info = ParseStatAnswer(stat);
  EXPECT_EQ(info.KeptLength, 80u);
  EXPECT_EQ(info.Segments.size(), 4u);
  EXPECT_EQ(info.RecordLength, 40);
}

TEST(BTRVStructureParse, HostileAnswersNeverOverrun) {
  TBTRVFields fields;
  TBTRVIndexes indexes;
  // Short, and claiming more keys than it holds.
  for (const std::string& stat :
       {std::string(), std::string(15, '\xFF'), Stat(100, 255, {{1, 4, kf::kSegmented, 1}})}) {
    // Cleared each time so that every answer goes through generation instead of binding to fields
    // left by the one before. The indexes are deliberately carried over.
    fields.Clear();
    BuildIndexDefs(stat, fields, indexes);
  }
  // 255 keys are claimed and the only segment announces a further one, yet the kept length stops
  // at what is there: 16 + 16 = 32.
  EXPECT_EQ(ParseStatAnswer(Stat(100, 255, {{1, 4, kf::kSegmented, 1}})).KeptLength, 32u);

  // Random answers: whatever they say, the generated fields stay inside the record and every
  // index segment names a field.
  std::mt19937 rng(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string stat(16 + 16 * (rng() % 8), '\0');
    // About one byte in four takes any value, the others 0..23, which keeps many type codes within
    // the range of the type table.
    for (char& c : stat) c = char(rng() % 4 == 0 ? rng() : rng() % 24);
    // Set after the random fill, which would otherwise overwrite it. With 0..5 keys over 0..7
    // segments, the count can be too high as well as too low.
    stat[4] = char(rng() % 6);
    const uint16_t recordLength = uint16_t(rng() % 600);
    Put16(stat, 0, recordLength);
    fields.Clear();
    BuildIndexDefs(stat, fields, indexes);
    for (int i = 0; i < fields.Count(); ++i) {
      // The bound is the length written into the answer, which may be 0; then no field of nonzero
      // size may exist.
      ASSERT_LE(fields[i].Offset() + fields[i].Size(), recordLength) << round;
    }
    for (int i = 0; i < indexes.Count(); ++i) {
      for (int s = 0; s < indexes[i].Segments().Count(); ++s) {
        ASSERT_NE(fields.FindField(indexes[i].Segments()[s].Field()), nullptr);
      }
    }
  }
}

}  // namespace
