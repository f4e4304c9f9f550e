// Table creation: the report's text helpers, the page-size analysis (minimum page sizes, the page
// choice of normal and key-only files, the best-fit searches and the report), and the Create data
// buffer, byte for byte and through the real engine and back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVCreate.h"
#include "BTRVStructure.h"
#include "BTRVText.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
using T = TBTRVDataType;
using F = TBTIIndexFlag;
using A = TBTRVTextAlign;

// ---- text helpers

TEST(BTRVCreateText, PadRepeatFit) {
  EXPECT_EQ(ZeroPad(7, 2), "07");
  EXPECT_EQ(ZeroPad(0, 3), "000");
  // The width is a minimum: a longer number keeps its digits.
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(RepeatChar('-', 3), "---");
  EXPECT_EQ(RepeatChar('-', 0), "");
  EXPECT_EQ(RepeatChar('-', -2), "");

  // Where the fill or the cut is uneven, centring puts the larger part of the fill in front and
  // cuts more from the end: "ab" in 5 gets two blanks before and one after, and "abcdef" cut to 3
  // loses "a" and "ef". Right alignment keeps the end of a cut text, left alignment its start.
  struct Case {
    const char* text;
    int width;
    A align;
    char fill;
    bool cut;
    const char* want;
  } cases[] = {
      {"ab", 5, A::taRight, ' ', false, "   ab"},   {"ab", 5, A::taLeft, ' ', false, "ab   "},
      {"ab", 5, A::taCenter, ' ', false, "  ab "},  {"abc", 6, A::taCenter, '*', false, "**abc*"},
      {"abcdef", 3, A::taRight, ' ', true, "def"},  {"abcdef", 3, A::taLeft, ' ', true, "abc"},
      {"abcdef", 3, A::taCenter, ' ', true, "bcd"}, {"abcdef", 3, A::taRight, ' ', false, "abcdef"},
      {"abc", 3, A::taLeft, '*', true, "abc"},      {"", 0, A::taRight, ' ', false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitText(c.text, c.width, c.align, c.fill, c.cut), c.want)
        << c.text << " " << c.width << " " << int(c.align);
  }
}

TEST(BTRVCreateText, PercentRoundsToThreeDigitsFirst) {
  EXPECT_EQ(FormatPercent(12.345L), "12,30");
  EXPECT_EQ(FormatPercent(12.345L, '.'), "12.30");
  EXPECT_EQ(FormatPercent(0.12345L), "0,12");
  EXPECT_EQ(FormatPercent(0.0L), "0,00");
  EXPECT_EQ(FormatPercent(99.96L), "100,00");
  EXPECT_EQ(FormatPercent(1234.5L), "1230,00");
  EXPECT_EQ(FormatPercent(10000.0L), "10000,00");
}

// ---- analysis

// The definitions of a table under analysis.
struct Defs {
  TBTRVFields fields;
  TBTRVIndexes indexes;
  uint16_t flags = 0;

  // Size 0 leaves the length to the type. The returned field lets a test set its offset or
  // TrueNull afterwards.
  TBTRVField* Field(const std::string& name, T type, int size = 0) {
    return size ? fields.Add(name, type, size) : fields.Add(name, type);
  }
  // A filler up to `recordSize`.
  void FillTo(int recordSize) {
    // Has to run after the other fields are added, because it measures where they end now. With a
    // 4-byte field and a target of 100 the filler gets 96 bytes; a record already long enough gets
    // none.
    const int end = RecordSizeFromFields(fields);
    if (end < recordSize) fields.Add("Rest", T::btString, recordSize - end);
  }
  // Works from the definitions as they stand at the call, so a test can change an index or the
  // flags and analyse again.
  TBTRVAnalysis Analyze() { return AnalyzeStructure(fields, indexes, flags); }
};

std::vector<std::string> Slice(const std::vector<std::string>& lines, size_t from, size_t count) {
  // A report that is too short gives an empty or shorter slice, so the comparison fails with a
  // readable difference instead of reading past the end.
  if (from >= lines.size()) return {};
  return {lines.begin() + from, lines.begin() + std::min(lines.size(), from + count)};
}

// Index of the line, or -1.
int Find(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
  // A start of -1, the result of an earlier failed search, turns into a huge index, so the loop
  // does not run and the answer is -1 again.
  for (size_t i = size_t(from); i < lines.size(); ++i) {
    if (lines[i] == line) return int(i);
  }
  return -1;
}

TEST(BTRVCreateAnalysis, MinimumPageSizeFromTheNumberOfSegments) {
  // Both sides of each limit: up to 8 segments fit 512, up to 23 fit 1024, 24 alone gives 1536, up
  // to 54 fit 2048, and 55 needs 4096.
  const std::pair<int, int> cases[] = {{1, 512},   {8, 512},   {9, 1024},  {23, 1024},
                                       {24, 1536}, {25, 2048}, {54, 2048}, {55, 4096}};
  for (auto [segments, page] : cases) {
    Defs d;
    for (int i = 0; i < segments; ++i) {
      d.Field("F" + std::to_string(i), T::btString, 1);
      // The segments all go under key 0, so their number grows while the number of keys stays at
      // one.
      d.indexes.Add("K", 0, {F::Segmented}, "F" + std::to_string(i), 0, 0);
    }
    EXPECT_EQ(d.Analyze().Lines[0],
              "Minimum page size because of number of segments   : " + std::to_string(page))
        << segments;
  }
}

TEST(BTRVCreateAnalysis, MinimumPageSizeFromTheKeys) {
  {
    // Ten short one-segment keys.
    Defs d;
    // Ten segments fall in the range of 9 to 23, which gives 1024, although a single 4-byte key
    // would fit a far smaller page.
    for (int i = 0; i < 10; ++i) {
      d.Field("F" + std::to_string(i), T::btInteger);
      d.indexes.Add("K" + std::to_string(i), i, {F::BExtended}, "F" + std::to_string(i), 0, 0);
    }
    const auto lines = d.Analyze().Lines;
    EXPECT_EQ(lines[0], "Minimum page size because of number of segments   : 1024");
    EXPECT_EQ(lines[1], "Minimum page size because of structure of indexes : 1024");
    // Every record-size candidate starts from the minimum too: no best fit below it.
    int rows = 0;
    for (const std::string& line : lines) {
      // rfind with position 0 tests the start of the line. The blank after the number keeps the
      // match to rows of the page-size tables.
      EXPECT_NE(line.rfind("512 ", 0), 0u) << line;
      rows += line.rfind("1024 ", 0) == 0;
    }
    // Without any row found, the check in the loop would have passed on an empty table.
    EXPECT_GT(rows, 0);
  }
  {
    // A 100-byte key with duplicates: (100 + 12) * 8 + 12 = 908.
    Defs d;
    d.Field("Name", T::btString, 100);
    // A key with duplicates costs 12 bytes on top of its length, a unique one 8. The 908 bytes do
    // not fit 512, so the next size is 1024, while the one segment alone would still allow 512.
    d.indexes.Add("ByName", 0, {F::Duplicates}, "Name", 0, 0);
    const auto lines = d.Analyze().Lines;
    EXPECT_EQ(lines[0], "Minimum page size because of number of segments   : 512");
    EXPECT_EQ(lines[1], "Minimum page size because of structure of indexes : 1024");
  }
}

// A 100-byte record with one unique 4-byte key, worked by hand: stored length 102; at 1536, 15
// records fill 1530 bytes and 127 keys of 12 bytes fill 1524, so nothing is wasted.
TEST(BTRVCreateAnalysis, NormalFileChoice) {
  Defs d;
  d.Field("Nr", T::btInteger);
  d.indexes.Add("ByNr", 0, {F::BExtended}, "Nr", 0, 0);
  d.FillTo(100);
  const TBTRVAnalysis a = d.Analyze();
  EXPECT_EQ(a.Result.PageSize, 1536);
  // The report below says that the file should be key-only, but this is advice: without the flag
  // the result stays a normal file.
  EXPECT_FALSE(a.Result.KeyOnly);
  // The slice starts after the two minimum lines. The two numbers behind an index's waste are the
  // nearest key lengths that fill the page exactly, at or below and at or above the present one.
  // Here the 4-byte key fits exactly, so both are 4.
  EXPECT_EQ(Slice(a.Lines, 2, 10), (std::vector<std::string>{
                                       "",
                                       "Record statistics :",
                                       "Original record size : 100",
                                       "Number of indexes    : 1",
                                       "File should be key-only",
                                       "Optimum page size           : 1536",
                                       "Overall file waste of space : 0,00%",
                                       "  Data pages waste          : 0,00%",
                                       "  Index 00 pages waste      : 0,00% 4  4",
                                       "",
                                   }));
}

TEST(BTRVCreateAnalysis, CandidatesAreComparedWithTheIndexFiguresOfTheMinimumPage) {
  // A 10-byte record with a 4-byte key: at the minimum page 512 every larger page loses by its
  // index waste there, although 3072 would be exact for the keys.
  Defs d;
  d.Field("Nr", T::btInteger);
  d.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  d.FillTo(10);
  const TBTRVAnalysis a = d.Analyze();
  // At 512 the 12-byte key entries fill 492 of 500 bytes, a waste of 8. That is 1.56% of the page
  // and is held against the larger pages too.
  EXPECT_EQ(a.Result.PageSize, 512);
  // The reported figures are those of 512 itself: 42 records of 12 bytes leave 2 of 506.
  EXPECT_EQ(a.Lines[8], "Overall file waste of space : 0,98%");
  // Data and key entries are both 12 bytes long, so they weigh the same in the total: 0.39% and
  // 1.56% give 0.98%.
  EXPECT_EQ(a.Lines[9], "  Data pages waste          : 0,39%");
}

// Key-only by hand: entries of 108 bytes; 3584 leaves 8 bytes of 3572, 33 keys a page; the exact
// fits of the 4-byte key at 3584 are none below and 11 (19 divides 3572) above.
TEST(BTRVCreateAnalysis, KeyOnlyFileChoice) {
  Defs d;
  d.Field("Nr", T::btInteger);
  d.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  d.FillTo(100);
  d.flags = btrieve::fileflag::kKeyOnly;
  const TBTRVAnalysis a = d.Analyze();
  EXPECT_EQ(a.Result.PageSize, 3584);
  EXPECT_TRUE(a.Result.KeyOnly);
  EXPECT_EQ(Slice(a.Lines, 6, 5), (std::vector<std::string>{
                                      "Optimum page size           : 3584",
                                      "Overall file waste of space : 0,22%",
                                      "  Data pages waste          : 0,22%",
                                      "  Index 00 pages waste      : 0,22% 0  11",
                                      "",
                                  }));
}

TEST(BTRVCreateAnalysis, EqualCandidatesKeepTheNearerRecordSize) {
  // Key-only, record 90: candidates 77 and 82 (entries of 85 and 90 bytes) both fill 3072 exactly;
  // 82 is nearer and is the one retained on the smaller side.
  Defs d;
  d.Field("Nr", T::btInteger);
  d.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  d.FillTo(90);
  d.flags = btrieve::fileflag::kKeyOnly;
  const auto lines = d.Analyze().Lines;
  // The 10% section can hold the same row, since 82 is within 10% of 90. The searches therefore
  // start at the heading of the wider comparison.
  const int fifty = Find(lines, "50% comparison");
  ASSERT_GT(fifty, 0);
  // The change of -8 stands for record size 82: 34 entries of 90 bytes fill the 3060 usable bytes.
  // Had 77 been kept, the row would show -13.
  EXPECT_GT(Find(lines, "3072        -8   0,00%  0,00%  0,00%", fifty), fifty);
  // On the larger side, 94 bytes make entries of 102, and 30 of them fill the same 3060.
  EXPECT_GT(Find(lines, "3072         4   0,00%  0,00%  0,00%", fifty), fifty);
}

TEST(BTRVCreateAnalysis, KeyOnlyRemarks) {
  Defs d;
  d.Field("Nr", T::btInteger);
  d.Field("Name", T::btString, 20);
  d.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  d.indexes.Add("ByName", 1, {}, "Name", 0, 0);
  d.flags = btrieve::fileflag::kKeyOnly;
  // The flag asks for key-only, but two indexes rule it out, so the analysis goes on as for a
  // normal file and the result says so.
  TBTRVAnalysis a = d.Analyze();
  EXPECT_EQ(a.Lines[6], "File cannot be key-only");
  EXPECT_FALSE(a.Result.KeyOnly);

  // Removes the second index by its position. With one index left and the flag cleared, the remark
  // turns into a recommendation.
  d.indexes.Delete(1);
  d.flags = 0;
  EXPECT_EQ(d.Analyze().Lines[6], "File should be key-only");
  d.Field("Bild", T::btBLOB);  // a variable record cannot be key-only
  a = d.Analyze();
  // The two fixed fields take 24 bytes and the BLOB adds 8 to the fixed part, hence 32.
  EXPECT_EQ(a.Lines[4], "Original record size : 32 (variable)");
  // The remark is gone, so the page size moves up to its place. The value is taken from the result
  // because only the position matters here.
  EXPECT_EQ(a.Lines[6], "Optimum page size           : " + std::to_string(a.Result.PageSize));
}

TEST(BTRVCreateAnalysis, ReportOfTwoIndexes) {
  Defs d;
  d.Field("Nr", T::btInteger);
  d.Field("Name", T::btString, 20);
  d.FillTo(60);
  d.indexes.Add("ByNr", 0, {F::BExtended}, "Nr", 0, 0);
  // These two entries are the segments of one index, 20 + 4 = 24 bytes. The report therefore
  // counts two indexes, not three.
  d.indexes.Add("ByName", 1, {F::Duplicates, F::Segmented, F::BExtended}, "Name", 0, 0);
  d.indexes.Add("ByName", 1, {F::Duplicates, F::BExtended}, "Nr", 0, 0);
  const TBTRVAnalysis a = d.Analyze();
  EXPECT_EQ(a.Result.PageSize, 2048);
  // Worked for 2048: a record takes 60 + 2 bytes and 8 more for the index with duplicates, so 29
  // records of 70 leave 12 of 2042, or 0.59%. The key entries of 12 and 36 bytes leave 8 and 20 of
  // 2036. The total weighs the three by entry length: 0.69%. With 3 bytes more, 3072 is exact
  // throughout: 42 records of 73, 255 and 85 keys.
  const std::vector<std::string> want = {
      "Minimum page size because of number of segments   : 512",
      "Minimum page size because of structure of indexes : 512",
      "",
      "Record statistics :",
      "Original record size : 60",
      "Number of indexes    : 2",
      "Optimum page size           : 2048",
      "Overall file waste of space : 0,69%",
      "  Data pages waste          : 0,59%",
      "  Index 00 pages waste      : 0,39% 0  0",
      "  Index 01 pages waste      : 0,98% 0  0",
      "",
      "Best fit with record size up to 10% smaller",
      "Optimum page size           : 2048",
      "Change in record size       : -2",
      "Overall file waste of space : 0,40%",
      "  Data pages waste          : 0,10%",
      "  Index 00 pages waste      : 0,39% 0  0",
      "  Index 01 pages waste      : 0,98% 0  0",
      "",
      "Best fit with record size up to 10% larger",
      "Optimum page size           : 3072",
      "Change in record size       : 3",
      "Overall file waste of space : 0,00%",
      "  Data pages waste          : 0,00%",
      "  Index 00 pages waste      : 0,00% 4  4",
      "  Index 01 pages waste      : 0,00% 24  24",
      "Best fits for each page size",
      "",
      "Page size dRec   Total   Data     00     01",
      "512          2   2,27%  0,39%  1,56%  6,25%",
      "1024        -3   0,90%  1,27%  0,39%  0,39%",
      "1536        -4   0,70%  0,78%  0,00%  0,78%",
      "1536         6   0,63%  0,65%  0,00%  0,78%",
      "2048        -2   0,40%  0,10%  0,39%  0,98%",
      "2048         5   0,83%  0,83%  0,39%  0,98%",
      "2560        -6   1,67%  2,27%  0,16%  1,09%",
      "2560         4   1,24%  1,48%  0,16%  1,09%",
      "3072         3   0,00%  0,00%  0,00%  0,00%",
      "",
      "50% comparison",
      "",
      "Page size dRec   Total   Data     00     01",
      "",
      "Best fit with record size up to 20% smaller",
      "Optimum page size           : 2048",
      "Change in record size       : -2",
      "Overall file waste of space : 0,40%",
      "  Data pages waste          : 0,10%",
      "  Index 00 pages waste      : 0,39% 0  0",
      "  Index 01 pages waste      : 0,98% 0  0",
      "",
      "Best fit with record size up to 50% larger",
      "Optimum page size           : 3072",
      "Change in record size       : 3",
      "Overall file waste of space : 0,00%",
      "  Data pages waste          : 0,00%",
      "  Index 00 pages waste      : 0,00% 4  4",
      "  Index 01 pages waste      : 0,00% 24  24",
      "Best fits for each page size",
      "",
      "Page size dRec   Total   Data     00     01",
      "512         -7   2,42%  0,39%  1,56%  6,25%",
      "512         14   2,10%  0,39%  1,56%  6,25%",
      "1024        -3   0,90%  1,27%  0,39%  0,39%",
      "1024         8   0,39%  0,39%  0,39%  0,39%",
      "1536        -9   0,44%  0,33%  0,00%  0,78%",
      "1536        20   0,21%  0,00%  0,00%  0,78%",
      "2048        -2   0,40%  0,10%  0,39%  0,98%",
      "2048        27   0,44%  0,24%  0,39%  0,98%",
      "2560        -6   1,67%  2,27%  0,16%  1,09%",
      "2560        18   0,36%  0,08%  0,16%  1,09%",
      "3072         3   0,00%  0,00%  0,00%  0,00%",
  };
  // Compares the whole report, so an extra, missing or moved line fails as well, blank ones
  // included.
  EXPECT_EQ(a.Lines, want);
}

TEST(BTRVCreateAnalysis, ShownThroughTheDisplayHook) {
  Defs d;
  d.Field("Nr", T::btInteger);
  d.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  std::vector<std::pair<std::string, std::vector<std::string>>> shown;
  // The hook is global and holds the local list by reference, so it must be gone before this
  // function returns.
  BTRVAnalysisDisplayHook = [&](const std::string& caption, const std::vector<std::string>& lines) {
    shown.emplace_back(caption, lines);
  };
  // The same analysis with display switched off must not call the hook.
  const TAnalyzeRec quiet = AnalyzeRecord(d.fields, d.indexes, 0, false, "tblKunden");
  EXPECT_TRUE(shown.empty());
  const TAnalyzeRec r = AnalyzeRecord(d.fields, d.indexes, 0, true, "tblKunden", '.');
  // Cleared before the first ASSERT, which would leave the function early and let the hook point
  // to a dead list.
  BTRVAnalysisDisplayHook = nullptr;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, "Analisys of table tblKunden");
  // The hook must receive the lines a direct analysis gives, with the decimal point passed on in
  // place of the comma.
  EXPECT_EQ(shown[0].second, AnalyzeStructure(d.fields, d.indexes, 0, '.').Lines);
  EXPECT_EQ(r.PageSize, quiet.PageSize);
}

// ---- Create buffer

// One key segment specification as the engine reads it.
std::string Spec(uint16_t position, uint16_t length, uint16_t flags, uint8_t type,
                 uint8_t nullValue = 0, uint8_t acs = 0) {
  // Words are stored low byte first. Positions count from 1, so a field at offset 25 is given as
  // 26. The bytes not set stay 0, among them the key number at 14, which the engine fills in.
  std::string s(16, '\0');
  s[0] = char(position & 0xFF), s[1] = char(position >> 8);
  s[2] = char(length & 0xFF), s[3] = char(length >> 8);
  s[4] = char(flags & 0xFF), s[5] = char(flags >> 8);
  s[10] = char(type);
  s[11] = char(nullValue);
  s[15] = char(acs);
  return s;
}

// The counterpart for the file itself, 16 bytes in front of the segments. The key count is the
// number of keys, not of segments, and the file flags start at byte 10.
std::string FileSpec(uint16_t recordLength, uint16_t pageSize, uint16_t keys, uint16_t flags) {
  std::string s(16, '\0');
  s[0] = char(recordLength & 0xFF), s[1] = char(recordLength >> 8);
  s[2] = char(pageSize & 0xFF), s[3] = char(pageSize >> 8);
  s[4] = char(keys & 0xFF), s[5] = char(keys >> 8);
  s[10] = char(flags & 0xFF), s[11] = char(flags >> 8);
  return s;
}

class BTRVCreateBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("btrv_create_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    acsFile_ = (dir_ / "upper.alt").string();
    // A collating sequence takes 265 bytes: one signature byte, a name of 8 padded with blanks,
    // and 256 table entries.
    acsBytes_.assign(265, '\0');
    acsBytes_[0] = char(0xAC);
    std::memcpy(&acsBytes_[1], "UPPER   ", 8);
    // Maps small letters to capitals, so 97 ('a') sorts as 65 ('A'). The other bytes stand for
    // themselves.
    for (int i = 0; i < 256; ++i)
      acsBytes_[size_t(9 + i)] = char(i >= 'a' && i <= 'z' ? i - 32 : i);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when acs reads it further down.
    std::ofstream(acsFile_, std::ios::binary) << acsBytes_;

    // Id 0..3, Name (TrueNull: indicator 4, value 5..24), Datum 25..28, Betrag (TrueNull:
    // indicator 29, value 30..35).
    d.Field("Id", T::btAutoInc);
    TBTRVField* name = d.Field("Name", T::btString, 20);
    name->SetTrueNull(true);
    // Set by hand to leave byte 4, right after Id, to the null indicator. Betrag does the same
    // with byte 29.
    name->SetOffset(5);
    d.Field("Datum", T::btDate)->SetOffset(25);
    TBTRVField* betrag = d.Field("Betrag", T::btReal48);
    betrag->SetTrueNull(true);
    betrag->SetOffset(30);
    d.indexes.Add("ById", 0, {F::BExtended}, "Id", 0, 0);
    // Null value 0x20 and the alternate sequence belong to the Name segment. The Datum segment
    // that follows in the same key has neither, which shows that such settings are not spread over
    // the key.
    d.indexes.Add("ByName", 1,
                  {F::Duplicates, F::Modifiable, F::Segmented, F::BAlternate, F::BExtended}, "Name",
                  0x20, 0);
    d.indexes.Add("ByName", 1, {F::Duplicates, F::Modifiable, F::BExtended}, "Datum", 0, 0);
    d.indexes.Add("ByDateId", 2, {F::Segmented, F::BExtended}, "Datum", 0, 0);
    d.indexes.Add("ByDateId", 2, {F::BExtended}, "Id", 0, 0);
    d.indexes.Add("ByBetrag", 3, {F::Duplicates, F::BExtended}, "Betrag", 0, 0);
    acs.Add(acsFile_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The buffer worked out by hand.
  std::string Expected(uint16_t pageSize) const {
    namespace kt = btrieve::keytype;
    // Six index segments become eight specifications, since each TrueNull field is preceded by one
    // for its indicator byte. The indicator is flagged as segmented because its value follows, so
    // even the one-field key ByBetrag takes two. Id keeps the autoincrement type where it is the
    // whole key and goes as a plain integer inside ByDateId.
    return FileSpec(36, pageSize, 4, 0x0040) +  //
           Spec(1, 4, 0x0100, kt::kAutoIncrement) +
           Spec(5, 1, 0x0133 | 0x0150, kt::kNullIndicator) +  // Name's indicator byte
           Spec(6, 20, 0x0133, kt::kString, 0x20) +           //
           Spec(26, 4, 0x0103, kt::kDate) +                   //
           Spec(26, 4, 0x0110, kt::kDate) +                   //
           Spec(1, 4, 0x0100, kt::kInteger) +  // autoincrement inside a two-segment key
           Spec(30, 1, 0x0101 | 0x0150, kt::kNullIndicator) +  //
           Spec(31, 6, 0x0101, kt::kReal48) +                  //
           acsBytes_;
  }

  fs::path dir_;
  // The bytes are kept beside the file name because the sequence must stand unchanged at the end
  // of the Create buffer.
  std::string acsFile_, acsBytes_;
  Defs d;
  TACS acs;
};

TEST_F(BTRVCreateBuffer, ByteForByte) {
  const std::string buffer = BuildCreateBuffer(d.fields, d.indexes, acs, 0x0040,
                                               RecordSizeFromFields(d.fields), 1024, true);
  // 16 for the file, 128 for the eight segments and 265 for the collating sequence: 409 bytes.
  EXPECT_EQ(buffer.size(), 16u + 8 * 16 + 265);
  EXPECT_EQ(buffer, Expected(1024));
}

TEST_F(BTRVCreateBuffer, PageSizeFromTheAnalysisUnlessForced) {
  const uint16_t analysed = AnalyzeStructure(d.fields, d.indexes, 0x0040).Result.PageSize;
  // If the analysis also chose 512, the two calls below would give the same buffer and prove
  // nothing.
  ASSERT_NE(analysed, 512);
  // Not forced, the 512 passed in gives way to the analysed size.
  EXPECT_EQ(BuildCreateBuffer(d.fields, d.indexes, acs, 0x0040, 36, 512, false),
            Expected(analysed));
  // Forced, the page size goes as it is, below the minimum the analysis would insist on.
  EXPECT_EQ(BuildCreateBuffer(d.fields, d.indexes, acs, 0x0040, 36, 512, true), Expected(512));
}

TEST_F(BTRVCreateBuffer, LongFieldsAddVarRecs) {
  for (T type : {T::btLVAR, T::btNOTE, T::btBLOB, T::btMemo}) {
    Defs v;
    v.Field("Nr", T::btInteger);
    v.Field("Text", type);
    v.indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
    // Goes in with flag 0x0002 already set, to show that the variable-length bit is added to the
    // caller's flags and does not replace them: 0x02 becomes 0x03.
    const std::string buffer = BuildCreateBuffer(v.fields, v.indexes, TACS(), 0x0002,
                                                 RecordSizeFromFields(v.fields), 512, true);
    EXPECT_EQ(uint8_t(buffer[10]), 0x03) << BTRVDataTypeName(type);
  }
  Defs plain;
  // The counter-check: with a fixed field alone no bit is added and the flags stay 0.
  plain.Field("Nr", T::btInteger);
  EXPECT_EQ(uint8_t(BuildCreateBuffer(plain.fields, plain.indexes, TACS(), 0, 4, 512, true)[10]),
            0);
  EXPECT_EQ(RecordSizeFromFields(plain.fields), 4);
}

TEST_F(BTRVCreateBuffer, SegmentWithoutItsFieldRaises) {
  // The index can be defined although no field has this name. The error comes only when the buffer
  // is built and the segment needs the field's position.
  d.indexes.Add("ByNone", 4, {}, "Nope", 0, 0);
  try {
    BuildCreateBuffer(d.fields, d.indexes, acs, 0, 36, 1024, true);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Field Nope doesn't exists");
  }
}

// Created by the engine, read back with Stat: the engine takes the buffer as it is, and the index
// definitions rebuilt from its answer are the ones the file was created from.
TEST_F(BTRVCreateBuffer, ThroughTheEngineAndBack) {
  namespace op = btrieve::op;
  std::string buffer = BuildCreateBuffer(d.fields, d.indexes, acs, 0, 36, 1024, true);
  std::array<char, 128> pos{};
  std::array<char, 255> key{};
  const std::string path = (dir_ / "KUNDEN.DAT").string();
  // Strictly less, because the terminator is copied along and needs a byte of the key buffer too.
  ASSERT_LT(path.size(), key.size());
  std::memcpy(key.data(), path.c_str(), path.size() + 1);
  // The length tells the engine where the buffer ends, so it must cover the collating sequence as
  // well as the segments.
  uint16_t length = uint16_t(buffer.size());
  ASSERT_EQ(
      BTRV(op::kCreate, pos.data(), buffer.data(), length, key.data(), btrieve::kCreateNoReplace),
      0);

  std::array<char, 1920> stat{};
  // The data buffer of an open carries the owner name. One zero byte stands for none.
  length = 1;
  char owner = 0;
  ASSERT_EQ(BTRV(op::kOpen, pos.data(), &owner, length, key.data(), 0), 0);
  length = uint16_t(stat.size());
  // Stat gets a key buffer of its own, so the path in key stays as it is.
  std::array<char, 255> scratch{};
  const int16_t status = BTRV(op::kStat, pos.data(), stat.data(), length, scratch.data(), -1);
  // Either status will do at this point. Whether the answer holds what is needed is decided by the
  // segment checks below.
  EXPECT_TRUE(status == 0 || status == btrieve::status::kDataBufferLength) << status;
  length = 0;
  BTRV(op::kClose, pos.data(), nullptr, length, key.data(), 0);

  const std::string answer(stat.data(), stat.size());
  const TBTRVStatInfo info = ParseStatAnswer(answer);
  // The loops below index eight segments, so a different count must end the test here.
  ASSERT_EQ(info.Segments.size(), 8u);
  EXPECT_EQ(answer.substr(16, 16 * 8).size(), 128u);
  for (size_t i = 0; i < 8; ++i) {
    std::string sent = buffer.substr(16 + 16 * i, 16);
    std::string got = answer.substr(16 + 16 * i, 16);
    // The specification was sent with 0 in this byte, so the engine's number is cleared before the
    // bytes are compared. The numbers have their own check below.
    got[14] = 0;  // the engine fills in the key numbers
    EXPECT_EQ(got, sent) << "segment " << i;
  }
  // ByName accounts for three entries, the indicator and value of Name and then Datum. ByDateId
  // and ByBetrag have two each.
  const uint8_t keyNumbers[] = {0, 1, 1, 1, 2, 2, 3, 3};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(info.Segments[i].KeyNumber, keyNumbers[i]);

  TBTRVIndexes rebuilt;
  // The engine's answer carries no index names, so the old definitions go in first and the names
  // compared below come from them.
  rebuilt.Assign(d.indexes);
  BuildIndexDefs(answer, d.fields, rebuilt);
  ASSERT_EQ(rebuilt.Count(), d.indexes.Count());
  for (int i = 0; i < rebuilt.Count(); ++i) {
    const TBTRVIndex& want = d.indexes[i];
    const TBTRVIndex& got = rebuilt[i];
    // Adds the index name to any failure in this round, as the line alone would not tell which
    // index it was.
    SCOPED_TRACE(want.Name());
    EXPECT_EQ(got.Name(), want.Name());
    EXPECT_EQ(got.Number(), want.Number());
    EXPECT_EQ(got.Fields(), want.Fields());
    EXPECT_EQ(got.IndexFlags(), want.IndexFlags());
    // The indicator segments of the answer must have been folded back into their fields, or the
    // counts would differ. The inner loop also relies on equal counts.
    ASSERT_EQ(got.Segments().Count(), want.Segments().Count());
    for (int s = 0; s < got.Segments().Count(); ++s) {
      EXPECT_EQ(got.Segments()[s].Flags(), want.Segments()[s].Flags());
      // Name's 0x20 has to come back from the engine, while the other segments return 0.
      EXPECT_EQ(got.Segments()[s].NullValue(), want.Segments()[s].NullValue());
    }
  }

  // Without a field list, the fields come from the same answer.
  TBTRVFields generated;
  GenerateFields(answer, info.RecordLength, generated);
  // Every byte of the 36-byte record lies in some key, so the four fields can be found again
  // without gaps. An indicator and its value count as one field.
  ASSERT_EQ(generated.Count(), 4);
  // Id also occurs as a plain integer in ByDateId; the autoincrement type from its own key must
  // win.
  EXPECT_EQ(generated[0].DataType(), T::btAutoInc);
  EXPECT_TRUE(generated[1].TrueNull());
  // The offset is that of the value. The indicator stays in front of it at 4.
  EXPECT_EQ(generated[1].Offset(), 5);
  EXPECT_EQ(generated[2].DataType(), T::btDate);
  EXPECT_EQ(generated[3].DataType(), T::btReal48);
  EXPECT_EQ(generated[3].Offset(), 30);
}

}  // namespace
