// Navigation over the recording engine: the operation of each move in key and in physical order
// with the lock bias, the cursor places before the first and after the last record, the position
// request after reads, bookmarks, record numbers and going to a record number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;

using BTRVTableNavigation = FakeEngineTest;

TEST_F(BTRVTableNavigation, MovesInKeyAndPhysicalOrderWithTheLockBias) {
  struct Case {
    const char* indexName;
    TLockFlags locks;
    uint16_t first, next, prior, last, direct;
  } cases[] = {
      {"", 0, 33, 24, 35, 34, 23},
      {"0", 0, 12, 6, 7, 13, 23},
      {"0", tfSingleLock, 212, 206, 207, 213, 223},
      {"", tfSingleLock | tfWait, 133, 124, 135, 134, 123},
      {"", tfMultiLock | tfWait, 333, 324, 335, 334, 323},
      {"0", tfSingleLock | tfMultiLock, 412, 406, 407, 413, 423},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.indexName) + " " + std::to_string(c.locks));
    engine_.records.clear();
    auto table = StandardTable(3);
    table->SetIndexName(c.indexName);
    table->SetLockFlags(c.locks);
    table->Open();
    const int8_t key = *c.indexName ? 0 : -1;
    engine_.calls.clear();
    table->Next();
    table->Prior();
    table->Last();
    const TBookmark mark = table->GetBookmark();
    table->First();
    table->GotoBookmark(mark);
    table->Close();

    std::vector<uint16_t> reads;
    for (const EngineCall& call : engine_.calls) {
      if (call.op == op::kGetPosition || call.op == op::kClose) continue;
      reads.push_back(call.op);
      EXPECT_EQ(call.key, key);
      EXPECT_EQ(call.lengthIn, 20u);
    }
    // GotoBookmark reads the record and then reads it again at the engine's position.
    EXPECT_EQ(reads, (std::vector<uint16_t>{c.next, c.prior, c.last, c.first, c.direct, c.direct}));
  }
}

TEST_F(BTRVTableNavigation, CursorPlacesAndTheLastStatus) {
  auto table = StandardTable(3);
  table->Open();
  std::vector<uint8_t> buffer = table->NewBuffer();
  auto readsSince = [&](size_t from) {
    std::vector<uint16_t> ops;
    for (uint16_t o : engine_.Ops(from))
      if (o != op::kGetPosition) ops.push_back(o);
    return ops;
  };

  // After the last record, a next-move reads the last record again, then the end.
  size_t from = engine_.calls.size();
  table->InternalLast();
  EXPECT_EQ(table->GetRecord(buffer.data(), TGetMode::gmNext, true), TGetResult::grEOF);
  EXPECT_EQ(readsSince(from), (std::vector<uint16_t>{op::kStepLast, op::kStepNext}));
  EXPECT_EQ(table->Status(), st::kEndOfFile);

  // A current-move after the end reads nothing.
  from = engine_.calls.size();
  EXPECT_EQ(table->GetRecord(buffer.data(), TGetMode::gmCurrent, true), TGetResult::grError);
  EXPECT_TRUE(engine_.Ops(from).empty());

  // Before the first record with a failed last status, a previous-move reads nothing either ...
  from = engine_.calls.size();
  table->InternalFirst();
  EXPECT_EQ(table->GetRecord(buffer.data(), TGetMode::gmPrior, true), TGetResult::grError);
  EXPECT_TRUE(engine_.Ops(from).empty());

  // ... and with a last status of 0 it asks for the record before the engine's, not the last.
  table->First();
  engine_.cursor = 1;
  from = engine_.calls.size();
  table->InternalFirst();
  EXPECT_EQ(table->GetRecord(buffer.data(), TGetMode::gmPrior, true), TGetResult::grOK);
  EXPECT_EQ(readsSince(from), std::vector<uint16_t>{op::kStepPrevious});
  EXPECT_EQ(buffer[0], 1);
}

TEST_F(BTRVTableNavigation, PositionRequestAfterReads) {
  struct Case {
    int16_t status;
    uint32_t bookmark;
    bool shown;
  } cases[] = {
      {st::kSuccess, 17, false}, {st::kInvalidPositioning, 0, false}, {st::kFileNotOpen, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    engine_.records.clear();
    shown_.clear();
    auto table = StandardTable(3);
    table->Open();
    if (c.status != st::kSuccess) engine_.Answer(op::kGetPosition, c.status);
    table->Next();
    const EngineCall* request = engine_.Last(op::kGetPosition);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->lengthIn, 4u);
    EXPECT_EQ(request->key, -1);
    const TBookmark mark = table->GetBookmark();
    ASSERT_EQ(mark.size(), 5u);
    EXPECT_EQ(mark[0] | mark[1] << 8 | mark[2] << 16 | mark[3] << 24, int(c.bookmark));
    EXPECT_EQ(table->Status(), st::kSuccess);  // the read's status, not the request's
    if (c.shown) {
      ASSERT_EQ(shown_.size(), 1u);
      EXPECT_EQ(shown_[0].text, "Error in function BTRVGetBookmark, table: " + path_ +
                                    ". Status: " + std::to_string(c.status));
    } else {
      EXPECT_TRUE(shown_.empty());
    }
  }
}

TEST_F(BTRVTableNavigation, CompareBookmarksAsUnsignedPositions) {
  auto mark = [](uint32_t position) {
    return TBookmark{uint8_t(position), uint8_t(position >> 8), uint8_t(position >> 16),
                     uint8_t(position >> 24), 0};
  };
  struct Case {
    TBookmark a, b;
    int want;
  } cases[] = {
      {mark(2147483648u), mark(16), 1},
      {mark(16), mark(2147483648u), -1},
      {mark(16), mark(16), 0},
      {{}, {}, 0},
      {{}, mark(16), 1},
      {mark(16), {}, -1},
  };
  TBTRVTable table;
  for (const Case& c : cases) EXPECT_EQ(table.CompareBookmarks(c.a, c.b), c.want);
}

TEST_F(BTRVTableNavigation, RecordNumbers) {
  struct Case {
    const char* indexName;
    uint16_t percentage;
    int want;
  } cases[] = {{"0", 4500, 4}, {"0", 5500, 6}, {"", 10000, 10}, {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percentage);
    engine_.records.clear();
    auto table = StandardTable(10);
    table->SetIndexName(c.indexName);
    table->Open();
    table->Next();
    engine_.percentage = c.percentage;
    EXPECT_EQ(table->RecNo(), c.want);
    const EngineCall* request = engine_.Last(op::kGetPercentage);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->lengthIn, 4u);
    // Physical order names the record by its position, key order by the cursor.
    EXPECT_EQ(LE32(request->dataIn, 0), *c.indexName ? 0u : engine_.records[1].first);
  }
}

TEST_F(BTRVTableNavigation, GoingToARecordNumber) {
  auto table = StandardTable();
  table->SetLockFlags(tfSingleLock);
  table->Open();
  const size_t before = engine_.calls.size();
  table->SetRecNo(5);  // an empty table: nothing to go to
  EXPECT_EQ(engine_.Ops(before), std::vector<uint16_t>{});

  table->Close();
  for (int i = 1; i <= 10; ++i) engine_.AddRecord(StandardRecord(i));
  table->Open();
  table->SetRecNo(3);
  const EngineCall* find = engine_.Last(op::kFindPercentage + 200);
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(uint8_t(find->dataIn[0]) | uint8_t(find->dataIn[1]) << 8, 3000);
  EXPECT_EQ(find->lengthIn, 20u);
  EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), 4);  // 30 % of the nine steps, rounded
}

}  // namespace
