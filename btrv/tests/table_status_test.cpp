// The status check of a table: which statuses pass silently on reads (and which only on files
// with variable-length records), that writes pass only with 0, the texts of status errors, and an
// OnStatusError handler that swallows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
namespace ff = btrieve::fileflag;

using BTRVTableStatus = FakeEngineTest;

// Each row scripts one engine status for the first step and then reads one record. The status
// constants used here have the values in the after column, such as 4, 8 and 9. Status 22 shows the
// dependence on the file: with varRecs the read gives grOK and Status() is 0, without it the read
// raises and Status() stays 22.
TEST_F(BTRVTableStatus, ReadStatusesThatPass) {
  using R = TGetResult;
  struct Case {
    int16_t status;
    bool varRecs;
    bool raises;
    // What Status() must return after the read: 0 where the status counts as success, else the
    // engine's status unchanged, also when nothing is raised.
    int16_t after;
    // Compared only in rows that don't raise, since GetRecord returns nothing when it throws.
    TGetResult result;
  } cases[] = {
      {st::kKeyNotFound, false, false, 4, R::grError},
      {st::kInvalidPositioning, false, false, 8, R::grEOF},
      {st::kEndOfFile, false, false, 9, R::grEOF},
      {st::kInvalidRecordAddress, false, false, 43, R::grError},
      {st::kFileAlreadyExists, false, false, 59, R::grError},
      {st::kFilterLimitReached, false, false, 64, R::grError},
      {st::kDataBufferLength, true, false, 0, R::grOK},
      {st::kChunkOffsetTooBig, true, false, 0, R::grOK},
      {st::kDataBufferLength, false, true, 22, R::grError},
      {st::kChunkOffsetTooBig, false, true, 103, R::grError},
      {st::kIoError, true, true, 2, R::grError},
      {-1, false, true, -1, R::grError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    auto table = StandardTable(3);
    engine_.stat = StandardStat(c.varRecs ? ff::kVarRecs : 0);
    table->Open();
    std::vector<uint8_t> buffer = table->NewBuffer();
    // Scripted after Open, directly before the read that is to receive it.
    engine_.Answer(op::kStepFirst, c.status);
    table->InternalFirst();
    TGetResult result = R::grError;
    const std::string raised =
        MessageOf([&] { result = table->GetRecord(buffer.data(), TGetMode::gmNext, true); });
    // MessageOf gives "(nothing raised)" when the call ends without an exception, so one
    // comparison covers both kinds of row.
    EXPECT_EQ(raised, c.raises ? StatusMessage(c.status) : "(nothing raised)");
    EXPECT_EQ(table->Status(), c.after);
    if (!c.raises) {
      EXPECT_EQ(result, c.result);
    }
    table->Close();
    // The engine outlives the loop pass, so its records are emptied before the next row builds its
    // own table.
    engine_.records.clear();
  }
}

// The file has variable-length records in every row, so the last row shows the contrast with
// reads: the same status that a read on such a file turns into 0 must raise on an update. Statuses
// 8 and 43, which reads also let pass, raise here too.
TEST_F(BTRVTableStatus, WritesPassOnlyWithZero) {
  struct Case {
    const char* name;
    uint16_t operation;
    int16_t status;
  } cases[] = {
      {"insert of a duplicate", op::kInsert, st::kDuplicateKey},
      {"update of a record gone", op::kUpdate, st::kInvalidRecordAddress},
      {"update without position", op::kUpdate, st::kInvalidPositioning},
      {"delete of a record gone", op::kDelete, st::kInvalidRecordAddress},
      {"delete without position", op::kDelete, st::kInvalidPositioning},
      {"update on a variable file", op::kUpdate, st::kDataBufferLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = StandardTable(2);
    engine_.stat = StandardStat(ff::kVarRecs);
    table->Open();
    engine_.Answer(c.operation, c.status);
    if (c.operation == op::kDelete) {
      EXPECT_EQ(MessageOf([&] { table->Delete(); }), StatusMessage(c.status));
      // Both records are still there: the refused delete removed nothing.
      EXPECT_EQ(engine_.records.size(), 2u);
    } else {
      // Insert and update reach the engine only through Post, so the table first enters the
      // matching state and gets a changed field.
      c.operation == op::kInsert ? table->Append() : table->Edit();
      table->FieldByName("Nr")->SetAsInteger(1);
      EXPECT_EQ(MessageOf([&] { table->Post(); }), StatusMessage(c.status));
      // A failed Post keeps the table in its insert or edit state, which is why Cancel follows
      // before Close.
      EXPECT_EQ(table->State(),
                c.operation == op::kInsert ? TDataSetState::dsInsert : TDataSetState::dsEdit);
      table->Cancel();
    }
    table->Close();
    engine_.records.clear();
  }
}

TEST_F(BTRVTableStatus, OnStatusErrorSwallows) {
  auto table = StandardTable(2);
  std::vector<int16_t> seen;
  // The handler gets raise by reference; setting it to false suppresses the status error, while
  // seen keeps the order of the calls.
  table->OnStatusError = [&](TBTRVTable*, int16_t status, bool& raise) {
    seen.push_back(status);
    raise = false;
  };
  table->Open();

  // A read that fails gives no record.
  std::vector<uint8_t> buffer = table->NewBuffer();
  engine_.Answer(op::kStepFirst, st::kIoError);
  table->InternalFirst();
  EXPECT_EQ(table->GetRecord(buffer.data(), TGetMode::gmNext, true), TGetResult::grError);
  EXPECT_EQ(table->Status(), st::kIoError);

  // A write that fails is not taken as done: the post ends silently, the insert stays.
  table->First();
  table->Append();
  engine_.Answer(op::kInsert, st::kDuplicateKey);
  // With the status error suppressed, Post still throws EAbort, so code after it can't go on as if
  // the record were stored.
  EXPECT_THROW(table->Post(), EAbort);
  EXPECT_EQ(table->State(), TDataSetState::dsInsert);
  // One call for each scripted failure, in order; the successful operations between them call no
  // handler.
  EXPECT_EQ(seen, (std::vector<int16_t>{st::kIoError, st::kDuplicateKey}));
  table->Cancel();
}

TEST_F(BTRVTableStatus, MessageShapes) {
  auto table = StandardTable();
  EXPECT_EQ(table->FormatMessage("text"), Message("text"));
  EXPECT_EQ(MessageOf([&] { table->StatusError("T1 (Status: 2 on " + path_ + ")"); }),
            StatusMessage(2));
  // Captured by reference, so changing swallow below changes what the installed handler does
  // without installing it again.
  bool swallow = true;
  table->OnStatusError = [&](TBTRVTable*, int16_t, bool& raise) { raise = !swallow; };
  // Called directly, StatusError returns normally when the handler clears raise; the EAbort seen
  // after a swallowed error in Post does not come from here.
  EXPECT_EQ(MessageOf([&] { table->StatusError("x"); }), "(nothing raised)");
  swallow = false;
  EXPECT_EQ(MessageOf([&] { table->StatusError("x"); }), Message("x"));
}

}  // namespace
