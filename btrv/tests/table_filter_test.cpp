// Filtering and block reading on the table. Over the recording engine: the block fetch's requests
// and markers (in order, after a cut record, after a reject limit with nothing found, turning
// back), a record too long for one answer, the filter properties, OnFilterRecord, the start key
// and the early end of a filtered walk. Over the real engine: a filtered walk with an extended
// filter and block reads sees exactly the records the client filter alone sees, for random
// filters, options, indexes and directions; a start key keeps records whose later key
// segments are negative; and a filter that bounds the leading key segment ends the engine's scan
// close behind the bound, not at the file's end.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "btrieve_api.h"
#include "filter_fake_engine.h"

namespace {

using namespace filter_test;
using T = TBTRVDataType;
using V = std::vector<int>;

// Starts with First(), so the result does not depend on where the table stood before. With block
// reads on, Next() takes records from the fetched block until it is used up.
V WalkForward(TBTRVTable& table) {
  V nrs;
  for (table.First(); !table.Eof(); table.Next())
    nrs.push_back(table.FieldByName("Nr")->AsInteger());
  return nrs;
}

// The numbers come in the order of the walk, so over ascending keys the result is descending.
V WalkBackward(TBTRVTable& table) {
  V nrs;
  for (table.Last(); !table.Bof(); table.Prior())
    nrs.push_back(table.FieldByName("Nr")->AsInteger());
  return nrs;
}

V Range(int from, int to) {
  V v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// ---------------------------------------------------------------- over the recording engine

using BTRVTableBlockRead = FakeEngineTest;

TEST_F(BTRVTableBlockRead, FiftyAtATimeOverOneHundredTwentyRecords) {
  auto table = StandardTable(120);
  table->Open();
  table->SetBlockReadSize(50);
  const size_t from = engine_.calls.size();
  EXPECT_EQ(WalkForward(*table), Range(1, 120));
  const auto requests = engine_.Extended(from);
  // First() reads record 1 alone; the three requests then bring 2 to 51, 52 to 101 and 102 to 120.
  // The last one finds 19 records and reports the end with them, so no fourth request is needed.
  ASSERT_EQ(requests.size(), 3u);
  for (const EngineCall* call : requests) {
    EXPECT_EQ(call->op, op::kStepNextExtended);
    EXPECT_EQ(FakeEngine::Marker(*call), "EG");
    EXPECT_EQ(call->lengthIn, 12288u);
    // 16 bytes: no terms, 4,096 rejects, 50 records of the whole record.
    const std::string head = call->dataIn.substr(0, 16);
    // The numbers are little-endian: 00 10 is 4,096, 32 00 is 50, then one field of 14 00 = 20
    // bytes at offset 0. The literal is split before EG because a hex escape takes every hex digit
    // that follows, and E is one. The explicit length keeps the zero bytes from ending the string.
    EXPECT_EQ(head, std::string("\x10\x00"
                                "EG\x00\x10\x00\x00\x32\x00\x01\x00\x14\x00\x00\x00",
                                16));
  }
  EXPECT_EQ(requests[2]->status, st::kEndOfFile);
  // The bookmarks come with the answers: only the first read asks for its position.
  size_t positions = 0;
  for (size_t i = from; i < engine_.calls.size(); ++i)
    positions += engine_.calls[i].op == op::kGetPosition;
  EXPECT_EQ(positions, 1u);
}

TEST_F(BTRVTableBlockRead, TurningBackFetchesBackwardFromTheRecordShown) {
  auto table = StandardTable(120);
  table->Open();
  table->SetBlockReadSize(50);
  table->First();
  // Four steps from record 1 show record 5, but the first Next() fetched 2 to 51, so the engine's
  // own position is far ahead of the record shown.
  for (int i = 0; i < 4; ++i) table->Next();
  ASSERT_EQ(table->FieldByName("Nr")->AsInteger(), 5);
  const size_t from = engine_.calls.size();
  table->Prior();
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 4);
  table->Prior();
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 3);
  // The engine stood on record 51: it goes back onto record 5 first.
  const std::vector<uint16_t> ops = engine_.Ops(from);
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[0], op::kGetDirect);
  // The data sent with the direct get is the physical address of the record; records[4] is record
  // 5.
  EXPECT_EQ(LE32(engine_.calls[from].dataIn, 0), engine_.records[4].first);
  EXPECT_EQ(ops[1], op::kStepPreviousExtended);
  EXPECT_EQ(FakeEngine::Marker(engine_.calls[from + 1]), "EG");
  // The second Prior() is served from the block the first one fetched.
  EXPECT_EQ(engine_.Extended(from).size(), 1u);
  V backward = Range(1, 120);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(WalkBackward(*table), backward);
}

TEST_F(BTRVTableBlockRead, ReadingTheCurrentRecordAgainKeepsTheRecordShown) {
  auto table = StandardTable(120);
  table->Open();
  table->SetBlockReadSize(50);
  table->First();
  for (int i = 0; i < 4; ++i) table->Next();
  // Refresh must bring record 5 again, not the engine's current record 51, and the Next() after it
  // must go on with 6 and not with 52.
  table->Refresh();  // the engine stands on record 51
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 5);
  table->Next();
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 6);
}

TEST_F(BTRVTableBlockRead, ACutRecordIsAskedForAgainFromTheCurrentRecord) {
  auto table = StandardTable(10);
  table->Open();
  table->SetBlockReadSize(50);
  // A scripted answer: the buffer-length status comes with a cut record at the end of the block.
  // The cut record is by then the engine's current one, so the next request has to start on it
  // with UC; EG would start behind it and the walk would lose a record.
  engine_.extendedSteps.push_back({st::kDataBufferLength, 3, true});
  const size_t from = engine_.calls.size();
  EXPECT_EQ(WalkForward(*table), Range(1, 10));
  const auto requests = engine_.Extended(from);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->status, st::kDataBufferLength);
  EXPECT_EQ(FakeEngine::Marker(*requests[0]), "EG");
  EXPECT_EQ(FakeEngine::Marker(*requests[1]), "UC");
}

TEST_F(BTRVTableBlockRead, RejectLimitWithoutRecordsAsksAgain) {
  auto table = StandardTable(10);
  table->Open();
  table->SetBlockReadSize(4);
  // An answer without records is not the end of the file when its status is the reject limit.
  // Treating it as the end would stop this walk after record 1.
  engine_.extendedSteps.push_back({st::kRejectCountReached, 0, false});
  engine_.extendedSteps.push_back({st::kRejectCountReached, 0, false});
  const size_t from = engine_.calls.size();
  EXPECT_EQ(WalkForward(*table), Range(1, 10));
  const auto requests = engine_.Extended(from);
  ASSERT_EQ(requests.size(), 5u);  // two empty answers, then 4, 4 and 1 with the end
  EXPECT_EQ(requests[0]->status, st::kRejectCountReached);
  EXPECT_EQ(requests[1]->status, st::kRejectCountReached);
  for (const EngineCall* call : requests) EXPECT_EQ(FakeEngine::Marker(*call), "EG");
}

TEST_F(BTRVTableBlockRead, ARecordTooLongForOneAnswerIsReadAlone) {
  engine_.stat = StatAnswer(13000, 0, {{{1, 4, btrieve::keytype::kInteger}}});
  for (int nr = 1; nr <= 3; ++nr) {
    std::string record = StandardRecord(nr, "R" + std::to_string(nr));
    // 13,000 bytes are more than the 12,288-byte buffer of an extended request. The padding goes
    // behind the standard fields, so Nr still reads as before.
    record.resize(13000, 'x');
    engine_.AddRecord(record);
  }
  ProbeTable table;
  table.SetName("T1");
  table.SetTableName(path_);
  AddStandardFields(table);
  table.Open();
  table.SetBlockReadSize(5);
  const size_t from = engine_.calls.size();
  EXPECT_EQ(WalkForward(table), (V{1, 2, 3}));
  size_t direct = 0;
  for (size_t i = from; i < engine_.calls.size(); ++i)
    direct += engine_.calls[i].op == op::kGetDirect && engine_.calls[i].lengthIn == 13000;
  // First() brings record 1 by itself; records 2 and 3 each take a direct get with the full record
  // length.
  EXPECT_EQ(direct, 2u);
  for (const EngineCall* call : engine_.Extended(from)) EXPECT_EQ(FakeEngine::Marker(*call), "EG");
}

using BTRVTableFilter = FakeEngineTest;

TEST_F(BTRVTableFilter, PropertiesDeriveTheExtendedFilter) {
  auto table = StandardTable(10);
  table->SetIndexName("0");
  table->Open();
  // On the open table the property falls back to false when there is neither a filter text nor a
  // handler.
  table->SetFiltered(true);
  EXPECT_FALSE(table->Filtered());  // no text: nothing to filter by

  table->SetFilter("Nr <= 3 AND Name <> 'R2*'");
  // The Name term with its wildcard stays with the client filter; the extended text carries the Nr
  // term alone.
  EXPECT_EQ(table->ExtendedFilter(), "Nr <= 3");
  table->SetFiltered(true);
  EXPECT_TRUE(table->Filtered());
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 1);
  table->SetFilterOptions(TFilterOptions{TFilterOption::foNoPartialCompare});
  // Without partial compares the star is an ordinary character, so the Name term can go to the
  // engine as well. Changing the options derives the text anew, and the term on the key field Nr
  // now comes last.
  EXPECT_EQ(table->ExtendedFilter(), "Name <> 'R2*' AND Nr <= 3");

  // The program's own text stays until the client filter changes on the open table.
  table->SetExtendedFilter("Nr = 2");
  table->Close();
  table->Open();
  EXPECT_EQ(table->ExtendedFilter(), "Nr = 2");
  table->SetFilter("Nr <= 4");
  EXPECT_EQ(table->ExtendedFilter(), "Nr <= 4");
  // A derived text follows a Filter changed while the table was closed.
  table->Close();
  // The extended text in force here was derived from Nr <= 4, so opening has to derive it again; a
  // text set by the program, as with Nr = 2 above, would have been kept.
  table->SetFilter("Nr <= 5");
  table->Open();
  EXPECT_EQ(table->ExtendedFilter(), "Nr <= 5");
  EXPECT_EQ(WalkForward(*table), Range(1, 5));
}

TEST_F(BTRVTableFilter, OnFilterRecordRejectingAllEndsAfterTheLast) {
  auto table = StandardTable(5);
  table->SetFiltered(true);
  table->OnFilterRecord = [](TDataSet*, bool& accept) { accept = false; };
  table->Open();
  // Open reads on past each rejected record until the engine reports the end. That leaves an empty
  // dataset with the end-of-file status, not a failed Open.
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->Status(), st::kEndOfFile);
  EXPECT_EQ(engine_.Last(op::kStepNext)->status, st::kEndOfFile);
}

TEST_F(BTRVTableFilter, StartKeyAndEarlyEndOfAFilteredWalk) {
  auto table = StandardTable(20);
  table->SetIndexName("0");
  table->Open();
  // This engine answers every record: the client filter and the bounds decide.
  table->SetFilter("Nr >= 15 AND Name <> 'R17'");
  size_t from = engine_.calls.size();
  // Switching the filter on repositions at once. Nr >= 15 gives the start key 0F hex = 15, so
  // records 1 to 14 are skipped by the key and not by testing them.
  table->SetFiltered(true);
  EXPECT_EQ(engine_.calls[from].op, op::kGetGreaterOrEqual);
  EXPECT_EQ(engine_.calls[from].keyText, "\x0F");
  EXPECT_EQ(WalkForward(*table), (V{15, 16, 18, 19, 20}));

  table->SetFilter("Nr <= 3 AND Name <> 'R2'");
  from = engine_.calls.size();
  EXPECT_EQ(WalkForward(*table), (V{1, 3}));
  // One record per request; record 4 lies beyond Nr <= 3 and ends the walk.
  EXPECT_EQ(engine_.Extended(from).size(), 4u);
  table->SetFilter("Nr >= 17 AND Name <> 'R18'");
  from = engine_.calls.size();
  EXPECT_EQ(WalkBackward(*table), (V{20, 19, 17}));
  // One request each for 20, 19, 18, 17 and 16: the client filter drops 18, and 16 lies below Nr
  // >= 17 and ends the walk.
  EXPECT_EQ(engine_.Extended(from).size(), 5u);
}

// ---------------------------------------------------------------- over the real engine

class BTRVTableFilterEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Goes back to the real engine, whatever engine an earlier test in this process had installed.
    SetEngineForTesting(nullptr, nullptr);
    // Process id and test name keep test runs that go on at the same time out of each other's
    // files. The directory is emptied first, since a broken-off run can leave one behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("btrv_table_filter_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  using Segment = std::pair<const char*, TBTIIndexFlags>;
  // A key is one index definition per segment, all with the same name and number. Segmented means
  // that another segment follows, so it is set on all but the last: for Grp, Nr it goes on Grp and
  // not on Nr. Duplicates goes on every segment or on none.
  static void AddKey(TBTRVTable& table, const char* name, int number, std::vector<Segment> segments,
                     bool duplicates = true) {
    for (size_t i = 0; i < segments.size(); ++i) {
      TBTIIndexFlags flags = segments[i].second.With(TBTIIndexFlag::BExtended);
      if (duplicates) flags = flags.With(TBTIIndexFlag::Duplicates);
      if (i + 1 < segments.size()) flags = flags.With(TBTIIndexFlag::Segmented);
      table.IndexDefs().Add(name, number, flags, segments[i].first, 0, 0);
    }
  }

  std::filesystem::path dir_;
};

// The 500 records: Nr -250..249 (unique), texts in upper and lower case with some umlauts and
// blanks, negative and empty values, a 6-byte real and a TrueNull field.
void DefineArticles(TBTRVTable& table, const std::string& path) {
  table.SetName("Articles");
  table.SetTableName(path);
  table.SetConvertStrings(TConvertStrings::csConvertOEM);
  // The order and sizes of these fields fix the record layout. The table that creates the file and
  // those that open it later must both get them from here, or they read each other's bytes at
  // wrong offsets.
  TBTRVFields& f = table.BTRVFields();
  f.Add("Nr", T::btInteger);
  f.Add("Name", T::btString, 12);
  f.Add("Grp", T::btSmallInt);
  f.Add("Day", T::btDate);
  f.Add("Price", T::btDouble);
  f.Add("Ok", T::btSmallBool);
  f.Add("Code", T::btZString, 6);
  f.Add("Cnt", T::btWord);
  f.Add("Amount", T::btReal48);
  f.Add("Qty", T::btInteger)->SetTrueNull(true);
  f.Add("Tiny", T::btTinyInt);
  f.Add("Ref", T::btLString, 8);
}

// Chosen to fall close together under the filters: names that differ only in case or in an umlaut,
// the empty text, one that fills all 12 bytes of the field, and a question mark, which is also a
// wildcard.
const char* const kNames[] = {"Meier",  "meier",  "Maier",        "Mayer", "Müller", "Muller",
                              "M",      "Me",     "Mf",           "",      "Zeh",    "alpha",
                              "Alpha",  "Öztürk", "O'Neil",       "A B",   "Ab",     "ab",
                              "Bäcker", "Becker", "mz",           "A",     "Ärger",  "über",
                              "Üben",   "ärger",  "ABCDEFGHIJKL", "?"};
// ABCDEFG has more letters than the 6 bytes of Code; in Ref it just fits, as 8 bytes are one
// length byte and 7 letters.
const char* const kCodes[] = {"A", "AB", "ABC", "B", "BA", "", "C1", "c1", "ZZ", "ABCDEFG"};

// Two tables walk the same file with the same filter. One has its extended text emptied, so the
// client filter alone decides; the other keeps the derived text and mostly reads in blocks. Any
// difference between the two lists is a record that the engine's part lost, added or put out of
// order.
TEST_F(BTRVTableFilterEngine, ExtendedAndBlockReadsSeeWhatTheClientFilterSees) {
  const std::string path = (dir_ / "ARTIKEL.BTR").string();
  {
    TBTRVTable table;
    DefineArticles(table, path);
    AddKey(table, "ByNr", 0, {{"Nr", {}}}, false);
    AddKey(table, "ByName", 1, {{"Name", {}}});
    AddKey(table, "ByGrpNr", 2, {{"Grp", {}}, {"Nr", {}}});
    AddKey(table, "ByNameCI", 3, {{"Name", {TBTIIndexFlag::CaseInsensitive}}});
    AddKey(table, "ByDayDesc", 4, {{"Day", {TBTIIndexFlag::Descending}}});
    AddKey(table, "ByCode", 5, {{"Code", {}}});
    AddKey(table, "ByGrpNrDesc", 6, {{"Grp", {}}, {"Nr", {TBTIIndexFlag::Descending}}});
    AddKey(table, "ByRef", 7, {{"Ref", {}}});
    ASSERT_TRUE(table.CreateTable());
    table.Open();
    std::mt19937 random(4711);
    for (int i = 0; i < 500; ++i) {
      table.Append();
      // 211 and 500 have no common factor, so i * 211 % 500 takes each value from 0 to 499 once.
      // Nr is therefore unique, as ByNr demands, but not in file order: -250, -39, 172, -117 and
      // so on.
      table.FieldByName("Nr")->SetAsInteger((i * 211) % 500 - 250);
      table.FieldByName("Name")->SetAsString(kNames[random() % std::size(kNames)]);
      // The cast comes before the subtraction because the generator's numbers are unsigned;
      // without it 0 - 3 would wrap to a huge value. The range is -3 to 10.
      table.FieldByName("Grp")->SetAsInteger(int(random() % 14) - 3);
      if (random() % 8) {
        int64_t day = 0;
        dbconvert::EncodeDayNumber(2023 + int(random() % 2), 1 + int(random() % 12),
                                   1 + int(random() % 28), &day);
        table.FieldByName("Day")->SetAsDateTime(double(day));
      }
      // Multiples of 0.25 are exact in binary, so equality with constants such as 1,25 really
      // occurs.
      table.FieldByName("Price")->SetAsFloat((int(random() % 41) - 20) * 0.25);
      table.FieldByName("Ok")->SetAsBoolean(random() % 2);
      table.FieldByName("Code")->SetAsString(kCodes[random() % std::size(kCodes)]);
      table.FieldByName("Ref")->SetAsString(kCodes[random() % std::size(kCodes)]);
      table.FieldByName("Cnt")->SetAsInteger(int(random() % 1000));
      table.FieldByName("Amount")->SetAsFloat((int(random() % 100)) * 0.5);
      if (random() % 4) table.FieldByName("Qty")->SetAsInteger(int(random() % 20) - 5);
      // Null comes about in two ways: Qty was never written after Append, or it was written and
      // then cleared.
      if (random() % 5 == 0) table.FieldByName("Qty")->Clear();
      table.FieldByName("Tiny")->SetAsInteger(int(random() % 11) - 5);
      table.Post();
    }
  }

  // A generator of its own, so that a change to the records above does not also change the
  // sequence of filters.
  std::mt19937 random(20240601);
  auto pick = [&](std::initializer_list<const char*> list) {
    return std::string(list.begin()[random() % list.size()]);
  };
  auto comparison = [&]() -> std::string {
    const std::string op = pick({" = ", " <> ", " < ", " <= ", " > ", " >= "});
    switch (random() % 12) {
      case 0:
        // -300 to 299 reaches past the stored -250 to 249 on both sides, so some bounds take in
        // every record or none.
        return "Nr" + op + std::to_string(int(random() % 600) - 300);
      case 1:
        // Constants an integer field cannot hold: fractions, and a number below the 32-bit range.
        // Nr < 2,5 must still keep 2, and Nr > -3000000000 must keep every record.
        return "Nr" + op + pick({"2,5", "-100,5", "100000", "-3000000000"});
      case 2:
      case 3:
        // Two of the twelve cases lead here, since texts have the most special cases: wildcards at
        // the start, inside and at the end, a doubled quote for O'Neil, a trailing blank, and a
        // constant of 15 letters against a field of 12.
        return "Name" + op + pick({"'M*'",      "'Me*'",   "'Meier'",
                                   "'m*'",      "'M?ier'", "'?e*'",
                                   "'*'",       "'Mü*'",   "'Müller'",
                                   "'O''Neil'", "'A B'",   "'A '",
                                   "'Mz'",      "'b*'",    "'B?cker'",
                                   "''",        "'MEIER'", "'Ab*'",
                                   "'Zeh'",     "'*er'",   "'ü*'",
                                   "'Ä'",       "'ö'",     "'MÜLLER'",
                                   "'über'",    "'Ärger'", "'ABCDEFGHIJKLMNO'",
                                   "'Łódź'",    "'Ł'",     "'?'"});
      case 4:
        return "Grp" + op + std::to_string(int(random() % 16) - 4);
      case 5:
        return "Day" + op +
               pick({"\"15.06.2023\"", "\"01.01.2024\"", "\"31.12.2024\"", "\"01.03.2024 12:00\"",
                     "\"01.01.1800\"", "\"10.10.2023\""});
      case 6:
        return "Price" + op + pick({"0", "1,25", "-2,5", "3", "-0,75"});
      case 7:
        return "Ok" + op + pick({"TRUE", "FALSE"});
      case 8:
        return pick({"Code", "Ref"}) + op +
               pick({"'A*'", "'AB'", "'B'", "'C?'", "'c1'", "''", "'ZZ'", "'ABCDEFGH'", "'?B'"});
      case 9:
        // 70000 is beyond the 65,535 of a 16-bit word, and 250,5 lies between two values.
        return "Cnt" + op + pick({"500", "0", "70000", "999", "250,5"});
      case 10:
        return pick({"Amount", "Qty", "Tiny"}) + op + pick({"10", "0", "-2", "25,5", "200"});
      default:
        return pick({"Nr && 6", "Cnt && 3", "Name = Code", "Grp = Qty", "Name > Code"});
    }
  };
  // A std::function because the lambda calls itself by name. Each level passes on depth - 1 and
  // depth 0 gives a plain comparison, so it ends. AND, OR and NOT are joined without added
  // parentheses, which puts their precedence under test too.
  std::function<std::string(int)> expression = [&](int depth) -> std::string {
    switch (depth > 0 ? random() % 6 : 0) {
      case 1:
      case 2:
        return expression(depth - 1) + " AND " + expression(depth - 1);
      case 3:
        return expression(depth - 1) + " OR " + expression(depth - 1);
      case 4:
        return "NOT " + expression(depth - 1);
      case 5:
        return "(" + expression(depth - 1) + ")";
      default:
        return comparison();
    }
  };

  TBTRVTable client, extended;
  DefineArticles(client, path);
  DefineArticles(extended, path);
  client.Open();
  extended.Open();
  // By key number: ByNr, ByName, ByGrpNr, ByNameCI, ByDayDesc, ByCode, ByGrpNrDesc, ByRef.
  const char* indexes[] = {"", "0", "1", "2", "3", "4", "5", "6", "7"};
  int derived = 0, seen = 0;
  for (int round = 0; round < 400; ++round) {
    const std::string text = expression(int(random() % 4));
    TFilterOptions options;
    if (random() % 3 == 0) options.Include(TFilterOption::foCaseInsensitive);
    if (random() % 5 == 0) options.Include(TFilterOption::foNoPartialCompare);
    const std::string index = indexes[random() % std::size(indexes)];
    // A third of the rounds read without blocks; the others use sizes from 1 to 60.
    const int blockRead = random() % 3 == 0 ? 0 : 1 + int(random() % 60);
    const bool backward = random() % 3 == 0;
    SCOPED_TRACE(text + " | index " + index + " | block " + std::to_string(blockRead) +
                 (options.Contains(TFilterOption::foCaseInsensitive) ? " | ci" : "") +
                 (options.Contains(TFilterOption::foNoPartialCompare) ? " | whole" : ""));

    client.SetFiltered(false);
    client.SetIndexName(index);
    client.SetFilterOptions(options);
    client.SetFilter(text);
    // Must come after SetFilter, which derives a new extended text on an open table. Emptied
    // earlier, the text would come back and the reference walk would use the filter it is meant to
    // check.
    client.SetExtendedFilter("");
    client.SetFiltered(true);
    const V expected = backward ? WalkBackward(client) : WalkForward(client);

    extended.SetBlockReadSize(0);
    extended.SetFiltered(false);
    extended.SetIndexName(index);
    extended.SetFilterOptions(options);
    extended.SetFilter(text);
    extended.SetFiltered(true);
    if (blockRead > 0) extended.SetBlockReadSize(blockRead);
    SCOPED_TRACE("extended: " + extended.ExtendedFilter());
    const V actual = backward ? WalkBackward(extended) : WalkForward(extended);
    extended.SetBlockReadSize(0);

    EXPECT_EQ(actual, expected);
    derived += !extended.ExtendedFilter().empty();
    seen += int(expected.size());
  }
  // The filters are not vacuous: most reach the engine, and records pass.
  EXPECT_GT(derived, 150);
  EXPECT_GT(seen, 3000);
}

TEST_F(BTRVTableFilterEngine, StartKeyKeepsNegativeLaterSegments) {
  const std::string path = (dir_ / "GRUPPEN.BTR").string();
  TBTRVTable table;
  DefineArticles(table, path);
  AddKey(table, "ByGrpNr", 0, {{"Grp", {}}, {"Nr", {}}});
  ASSERT_TRUE(table.CreateTable());
  table.Open();
  // Grp = 5 fixes only the first key segment. A start key with 0 in the Nr segment would begin at
  // (5, 0) and miss -3 and -1. Groups 4 and 6 lie on either side, so both directions also have to
  // stop.
  const std::pair<int, int> rows[] = {{5, 2}, {4, 1}, {5, -3}, {6, -5}, {5, -1}};
  for (const auto& [grp, nr] : rows) {
    table.Append();
    table.FieldByName("Grp")->SetAsInteger(grp);
    table.FieldByName("Nr")->SetAsInteger(nr);
    table.Post();
  }
  table.SetIndexName("ByGrpNr");
  table.SetFilter("Grp = 5");
  table.SetFiltered(true);
  EXPECT_EQ(WalkForward(table), (V{-3, -1, 2}));
  EXPECT_EQ(WalkBackward(table), (V{2, -1, -3}));
}

// The real engine behind a recorder of where each extended get by key ended: its status and the
// record it stood on then (Acct, Nr from the key buffer of ByAcctNr).
struct ExtendedEnd {
  int16_t status;
  std::string acct;
  int nr;
};
// Globals, because the engine entry is a plain function pointer and can carry no state. While
// gExtendedEnds is null, calls are passed on without being recorded.
BTRVEngineCallID gRealEngine = nullptr;
std::vector<ExtendedEnd>* gExtendedEnds = nullptr;

int16_t RecordingEngine(uint16_t operation, void* positionBlock, void* data, uint32_t* length,
                        void* key, uint8_t keyLength, int8_t keyNumber, void* client) {
  const int16_t status =
      gRealEngine(operation, positionBlock, data, length, key, keyLength, keyNumber, client);
  // Lock biases are added to an operation in hundreds, so the remainder is the plain operation.
  const uint16_t plain = operation % 100;
  if (gExtendedEnds && (plain == op::kGetNextExtended || plain == op::kGetPreviousExtended)) {
    // Read after the call, when the engine has put the current record's key here. The offsets hold
    // for ByAcctNr alone: length byte, 7 bytes of text, then Nr as 4 little-endian bytes from
    // offset 8. Another index would give meaningless values.
    const auto* k = static_cast<const uint8_t*>(key);
    gExtendedEnds->push_back(
        {status, std::string(reinterpret_cast<const char*>(k + 1), std::min<int>(k[0], 7)),
         int(int32_t(k[8] | k[9] << 8 | k[10] << 16 | uint32_t(k[11]) << 24))});
  }
  return status;
}

BTRVEngineCallID LoadRealEngine() {
  char exe[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return nullptr;
  // readlink writes no terminating zero, so the string is built from the returned length. The
  // library is looked for in the directory of the test program.
  std::string path(exe, size_t(n));
  path = path.substr(0, path.rfind('/') + 1) + "libWBTRV32.so";
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return library ? reinterpret_cast<BTRVEngineCallID>(::dlsym(library, "BTRCALLID")) : nullptr;
}

TEST_F(BTRVTableFilterEngine, ABoundOnTheLeadingKeySegmentEndsTheEnginesScanBehindIt) {
  // Key order: 1,000 records of A, B with 60 (Grp 1 from Nr 41 on), BA with 5, 1,000 of Z.
  using Key = std::pair<std::string, int>;
  // Filled in ascending order, which is also the order of the key: the binary searches below
  // depend on it. The ranks are 0 to 999 for A, 1000 to 1059 for B, 1060 to 1064 for BA and from
  // 1065 on for Z.
  std::vector<Key> keys;
  for (const auto& [acct, count] :
       {std::pair<const char*, int>{"A", 1000}, {"B", 60}, {"BA", 5}, {"Z", 1000}})
    for (int nr = 1; nr <= count; ++nr) keys.emplace_back(acct, nr);
  const std::string path = (dir_ / "KONTEN.BTR").string();
  auto define = [&](TBTRVTable& table) {
    table.SetName("Konten");
    table.SetTableName(path);
    table.BTRVFields().Add("Acct", T::btLString, 8);
    table.BTRVFields().Add("Nr", T::btInteger);
    table.BTRVFields().Add("Grp", T::btSmallInt);
  };
  {
    TBTRVTable table;
    define(table);
    AddKey(table, "ByAcctNr", 0, {{"Acct", {}}, {"Nr", {}}});
    ASSERT_TRUE(table.CreateTable());
    table.Open();
    // Not in key order, so that the physical order tells nothing.
    std::vector<Key> shuffled = keys;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(17));
    for (const Key& k : shuffled) {
      table.Append();
      table.FieldByName("Acct")->SetAsString(k.first);
      table.FieldByName("Nr")->SetAsInteger(k.second);
      table.FieldByName("Grp")->SetAsInteger(k.first == "B" && k.second > 40 ? 1 : 0);
      table.Post();
    }
  }

  gRealEngine = LoadRealEngine();
  ASSERT_NE(gRealEngine, nullptr);
  std::vector<ExtendedEnd> ends;
  SetEngineForTesting(nullptr, &RecordingEngine);
  // A failed ASSERT leaves the test early, so a destructor does the resetting. It runs before ends
  // is destroyed, so the global never points to a dead vector, and after the tables declared below
  // are gone.
  struct Restore {
    ~Restore() {
      gExtendedEnds = nullptr;
      SetEngineForTesting(nullptr, nullptr);
    }
  } restore;

  struct Case {
    const char* filter;
    bool whole;  // foNoPartialCompare
    bool backward;
    int blockRead;
    size_t found;
    // When nothing matches, this is the nearest record before the bound: for Acct = 'C' it is BA
    // 5, and the scan should stop just behind it, on Z.
    Key last;             // the last record within the bound in the walk's direction
    size_t requests = 0;  // at most this many extended gets (0: any number)
  };
  const Case cases[] = {
      {"Acct = 'B'", true, false, 0, 60, {"B", 60}},
      {"Acct = 'B'", false, false, 25, 60, {"B", 60}},
      {"Acct = 'B'", true, true, 0, 60, {"B", 1}},
      {"Acct = 'B*'", false, false, 0, 65, {"BA", 5}},
      // The other term rejects the first 40 of B: the scan goes on inside the bound.
      {"Acct = 'B' AND Grp = 1", false, false, 0, 20, {"B", 60}},
      {"Acct = 'B' AND Grp = 1", false, false, 30, 20, {"B", 60}},
      {"Acct = 'C'", false, false, 0, 0, {"BA", 5}},
      // A thousand rejected inside the bound: a few requests, each asking for more rejects.
      {"Acct = 'A' AND Grp = 1", false, false, 0, 0, {"A", 1000}, 8},
  };
  TBTRVTable client, extended;
  define(client);
  define(extended);
  client.SetIndexName("0");
  extended.SetIndexName("0");
  client.Open();
  extended.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + (c.whole ? " | whole" : "") +
                 (c.backward ? " | backward" : "") + " | block " + std::to_string(c.blockRead));
    const TFilterOptions options =
        c.whole ? TFilterOptions{TFilterOption::foNoPartialCompare} : TFilterOptions{};
    client.SetFiltered(false);
    client.SetFilterOptions(options);
    client.SetFilter(c.filter);
    client.SetExtendedFilter("");
    client.SetFiltered(true);
    const V expected = c.backward ? WalkBackward(client) : WalkForward(client);
    EXPECT_EQ(expected.size(), c.found);

    extended.SetFiltered(false);
    extended.SetFilterOptions(options);
    extended.SetFilter(c.filter);
    // With no derived text there would be no bound for the engine, and the checks below would
    // measure nothing.
    ASSERT_FALSE(extended.ExtendedFilter().empty());
    extended.SetBlockReadSize(c.blockRead);
    extended.SetFiltered(true);
    ends.clear();
    // Recording covers the walk alone, not the reads made while the filter was being set.
    gExtendedEnds = &ends;
    const V actual = c.backward ? WalkBackward(extended) : WalkForward(extended);
    gExtendedEnds = nullptr;
    extended.SetBlockReadSize(0);
    EXPECT_EQ(actual, expected);

    ASSERT_FALSE(ends.empty());
    if (c.requests > 0) {
      EXPECT_LE(ends.size(), c.requests);
    }
    // A thousand records lie beyond the bound in each of these walks, so end-of-file would mean
    // that the engine ran through them all.
    for (const ExtendedEnd& end : ends) EXPECT_NE(end.status, st::kEndOfFile);
    const auto rank = [&](const Key& k) {
      return std::lower_bound(keys.begin(), keys.end(), k) - keys.begin();
    };
    const Key stoppedOn{ends.back().acct, ends.back().nr};
    // lower_bound also gives a rank for a key that does not exist, so the recorded key has to be a
    // real one before ranks are compared.
    ASSERT_TRUE(std::binary_search(keys.begin(), keys.end(), stoppedOn));
    // Counts keys past the bound in the direction of the walk. For Acct = 'B' forward, a stop on
    // BA 1 gives 1060 - 1059 = 1; backward, a stop on A 1000 gives 1000 - 999 = 1.
    const auto behind =
        c.backward ? rank(c.last) - rank(stoppedOn) : rank(stoppedOn) - rank(c.last);
    EXPECT_GT(behind, 0);
    // Some overrun is allowed, but 32 keys are far fewer than the thousand that a scan to the end
    // of the file would pass.
    EXPECT_LE(behind, 32);
  }
}

}  // namespace
