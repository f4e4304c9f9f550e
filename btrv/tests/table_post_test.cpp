// Writing over the recording engine: insert and update with the current key, the engine brought
// back onto an edited record, records with long fields (empty references on insert, the fixed part
// through Update Chunk on edit), the neighbour after a delete, the record count read again after
// changes, the new-record hook and creation that never replaces a file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BTRVCreate.h"
#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;
namespace kt = btrieve::keytype;
namespace ff = btrieve::fileflag;

using BTRVTablePost = FakeEngineTest;

// Both writes must name the key the table reads by, -1 in physical order and 0 with index "0". The
// two posts follow each other on one record, so the edit also shows that the insert left the
// engine standing on the new record.
TEST_F(BTRVTablePost, InsertAndUpdateWithTheCurrentKey) {
  for (const char* indexName : {"", "0"}) {
    SCOPED_TRACE(indexName);
    engine_.records.clear();
    auto table = StandardTable(1);
    table->SetIndexName(indexName);
    table->Open();
    // Reading the count before the insert makes the table keep it; the 2 expected below shows that
    // the post discards the kept number.
    EXPECT_EQ(table->RecordCount(), 1);
    const int8_t key = *indexName ? 0 : -1;

    table->Append();
    table->FieldByName("Nr")->SetAsInteger(5);
    table->FieldByName("Name")->SetAsString("neu");
    table->Post();
    const EngineCall* insert = engine_.Last(op::kInsert);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->key, key);
    EXPECT_EQ(insert->dataIn, StandardRecord(5, "neu"));
    const TBookmark mark = table->GetBookmark();
    // The first four bytes of a bookmark are the record's physical position, so this ties the
    // table's cursor to the record just inserted.
    EXPECT_EQ(LE32(std::string(mark.begin(), mark.end()), 0), engine_.records.back().first);

    table->Edit();
    table->FieldByName("Name")->SetAsString("geändert");
    table->Post();
    const EngineCall* update = engine_.Last(op::kUpdate);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->key, key);
    EXPECT_EQ(update->lengthIn, 20u);
    EXPECT_EQ(engine_.Last(op::kGetDirect), nullptr);  // the engine was on the record
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "geändert");

    EXPECT_EQ(table->RecordCount(), 2);
    // One key with one segment is kept, so the buffer is 16 + 16 = 32 bytes long.
    EXPECT_EQ(engine_.Last(op::kStat)->lengthIn, 32u);  // the kept file information
    table->Close();
  }
}

// Update and delete act on the engine's current record, so the table must first return to the
// record it shows. That read carries no lock bias: with the single lock set it goes out as plain
// kGetDirect and not 200 higher.
TEST_F(BTRVTablePost, EngineBroughtBackOntoTheRecordWithoutBias) {
  for (bool deleting : {false, true}) {
    SCOPED_TRACE(deleting);
    engine_.records.clear();
    auto table = StandardTable(3);
    table->SetLockFlags(tfSingleLock);
    table->Open();
    const uint32_t position = engine_.records[0].first;
    // The table still shows the first record while the engine now stands on the third. Writing
    // without going back would change or delete the wrong one.
    engine_.cursor = 2;  // another request of this client moved the engine on
    size_t from = engine_.calls.size();
    if (deleting) {
      table->Delete();
    } else {
      table->Edit();
      table->FieldByName("Name")->SetAsString("x");
      table->Post();
    }
    std::vector<uint16_t> ops;
    const EngineCall* back = nullptr;
    for (size_t i = from; i < engine_.calls.size(); ++i) {
      if (engine_.calls[i].op == op::kGetPosition) continue;
      ops.push_back(engine_.calls[i].op);
      // Only the first direct read is the way back; a later one may belong to showing the
      // neighbour after a delete.
      if (engine_.calls[i].op == op::kGetDirect && !back) back = &engine_.calls[i];
    }
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], op::kGetDirect);
    EXPECT_EQ(ops[1], deleting ? op::kDelete : op::kUpdate);
    // Four bytes hold the position and no 20-byte record, so this request only moves the engine
    // and leaves the edited values alone.
    EXPECT_EQ(back->lengthIn, 4u);
    EXPECT_EQ(LE32(back->dataIn, 0), position);
    EXPECT_EQ(engine_.records.size(), deleting ? 2u : 3u);
    if (!deleting) {
      // Name begins at byte 4, directly behind the four bytes of Nr.
      EXPECT_EQ(engine_.records[0].second.substr(4, 1), "x");
    }
  }
}

// The insert writes a reference to no data, and the edit rewrites only the fixed part. For the
// blob the reference is length 0 and offset 12, the first byte behind the fixed record of 4 + 8
// bytes. The strings are built with explicit lengths because they contain zero bytes.
TEST_F(BTRVTablePost, LongFieldsKeepTheirDataOnPost) {
  struct Case {
    T type;
    uint16_t statLength;  // as the file was created: the long tail counts its length word
    uint32_t recordSize;
    std::string emptyReference;
  } cases[] = {
      {T::btBLOB, 12, 12, std::string("\0\0\0\0\x0c\0\0\0", 8)},
      {T::btLVAR, 6, 8, std::string("\0\0", 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BTRVDataTypeName(c.type));
    engine_.records.clear();
    engine_.stat = StatAnswer(c.statLength, ff::kVarRecs, {{{1, 4, kt::kInteger}}});
    TBTRVTable table;
    table.SetName("T1");
    table.SetTableName(path_);
    table.BTRVFields().Add("Nr", T::btInteger);
    table.BTRVFields().Add("Long", c.type, 100);
    table.Open();

    table.Append();
    table.FieldByName("Nr")->SetAsInteger(3);
    table.Post();
    const EngineCall* insert = engine_.Last(op::kInsert);
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->lengthIn, c.recordSize);
    EXPECT_EQ(insert->dataIn.substr(4, c.emptyReference.size()), c.emptyReference);

    table.Edit();
    table.FieldByName("Nr")->SetAsInteger(4);
    table.Post();
    // A plain update would replace the record as a whole, including what lies behind the fixed
    // part.
    EXPECT_EQ(engine_.Last(op::kUpdate), nullptr);
    const EngineCall* chunk = engine_.Last(op::kUpdateChunk);
    ASSERT_NE(chunk, nullptr);
    // Five words of four bytes precede the record image, 20 bytes in all. They announce one chunk
    // at offset 0 with the length of the record, so the blob case sends 32 bytes and the other 28.
    EXPECT_EQ(chunk->lengthIn, 20 + c.recordSize);
    EXPECT_EQ(LE32(chunk->dataIn, 0), 0x80000000u);
    EXPECT_EQ(LE32(chunk->dataIn, 4), 1u);
    EXPECT_EQ(LE32(chunk->dataIn, 8), 0u);
    EXPECT_EQ(LE32(chunk->dataIn, 12), c.recordSize);
    EXPECT_EQ(LE32(chunk->dataIn, 16), 0u);
    EXPECT_EQ(LE32(chunk->dataIn, 20), 4u);  // the record image follows
    // The new Nr must also have arrived in the stored record, not only in the request.
    EXPECT_EQ(LE32(engine_.records[0].second, 0), 4u);
  }
}

// The search goes on in the direction of the last move and turns round only at the end of the
// file. With First, Next, Next the third record is deleted: the step forward finds nothing, the
// step back shows record 2. After Last the direction counts as backward.
TEST_F(BTRVTablePost, DeleteLeavesTheEngineOnANeighbour) {
  struct Case {
    const char* name;
    int records;
    std::vector<int> moves;  // +1 Next, -1 Prior, 0 First, 9 Last
    std::vector<uint16_t> reads;
    int shown;  // 0: empty
  } cases[] = {
      {"forward in the middle", 3, {0, 1}, {op::kStepNext}, 3},
      {"forward at the last", 3, {0, 1, 1}, {op::kStepNext, op::kStepPrevious}, 2},
      {"backward in the middle", 3, {9, -1}, {op::kStepPrevious}, 1},
      {"backward at the first", 3, {9, -1, -1}, {op::kStepPrevious, op::kStepNext}, 2},
      {"backward after Last", 3, {9}, {op::kStepPrevious}, 2},
      // Then the dataset looks for a record on either side itself.
      {"the only record",
       1,
       {0},
       {op::kStepNext, op::kStepPrevious, op::kStepNext, op::kStepPrevious},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.records.clear();
    auto table = StandardTable(c.records);
    table->Open();
    for (int m : c.moves) {
      if (m == 0) table->First();
      if (m == 9) table->Last();
      if (m == 1) table->Next();
      if (m == -1) table->Prior();
    }
    const size_t from = engine_.calls.size();
    table->Delete();
    std::vector<uint16_t> reads;
    bool deleted = false;
    // Reads are collected only after the delete, so a read that brings the engine back is not
    // counted. The first direct read or file information ends the list, since from there on the
    // dataset refreshes itself.
    for (uint16_t o : engine_.Ops(from)) {
      if (o == op::kDelete) {
        deleted = true;
      } else if (deleted && o != op::kGetPosition) {
        if (o == op::kGetDirect || o == op::kStat) break;  // the dataset showing the neighbour
        reads.push_back(o);
      }
    }
    EXPECT_EQ(reads, c.reads);
    if (c.shown) {
      EXPECT_EQ(table->FieldByName("Nr")->AsInteger(), c.shown);
    } else {
      EXPECT_TRUE(table->IsEmpty());
    }
    EXPECT_EQ(table->RecordCount(), c.records - 1);
  }
}

// The built-in hook fills the chain head from the working buffer and calls OnAddRecord. A
// program's own OnNewRecord handler takes the place of that hook, so the second insert leaves
// added at 1.
TEST_F(BTRVTablePost, NewRecordHookAndAProgramsHandler) {
  auto table = StandardTable(2);
  table->Open();
  table->GotoBookmark(table->GetBookmark());  // the working buffer holds record 1
  int added = 0;
  table->OnAddRecord = [&](TBTRVTable* sender) {
    EXPECT_EQ(sender, table.get());
    ++added;
  };
  table->Append();
  EXPECT_EQ(added, 1);
  // The first byte of the head comes from record 1, whose Nr of 1 has 1 as its low byte.
  EXPECT_EQ(table->LastVSN()[0], 1);
  table->Cancel();

  int own = 0;
  table->OnNewRecord = [&](TDataSet*) { ++own; };
  table->Insert();
  EXPECT_EQ(own, 1);
  EXPECT_EQ(added, 1);
  table->Cancel();
}

// A file that already exists is an ordinary answer: CreateTable returns false and raises nothing.
// Other failures raise, and created then keeps its initial false because the assignment is never
// reached.
TEST_F(BTRVTablePost, CreateNeverReplacesAFile) {
  struct Case {
    int16_t status;
    bool created;
    bool raises;
  } cases[] = {{st::kSuccess, true, false},
               {st::kFileAlreadyExists, false, false},
               {st::kPageSizeError, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    engine_.calls.clear();
    auto table = StandardTable();
    table->IndexDefs().Add("ByNr", 0, {}, "Nr", 0, 0);
    table->SetForcePageSize(true);
    table->SetPageSize(1024);
    if (c.status) engine_.Answer(op::kCreate, c.status);
    bool created = false;
    const std::string raised = MessageOf([&] { created = table->CreateTable(); });
    EXPECT_EQ(raised, c.raises ? StatusMessage(c.status) : "(nothing raised)");
    EXPECT_EQ(created, c.created);
    // One request is all: creating neither looks for the file beforehand nor opens it afterwards.
    ASSERT_EQ(engine_.calls.size(), 1u);
    const EngineCall& create = engine_.calls[0];
    EXPECT_EQ(create.op, op::kCreate);
    EXPECT_EQ(create.key, -1);  // do not replace
    EXPECT_EQ(create.keyText, path_);
    // The expected buffer is built from the table's own definitions with file flags 0, a record
    // length of 20 and the forced page size of 1024.
    EXPECT_EQ(create.dataIn, BuildCreateBuffer(table->BTRVFields(), table->IndexDefs(),
                                               table->ACS(), 0, 20, 1024, true));
  }
  // An open table refuses to be created before its definitions are looked at again or the engine's
  // answer could matter.
  auto table = StandardTable();
  table->Open();
  EXPECT_EQ(MessageOf([&] { table->CreateTable(); }),
            "T1: Cannot perform this operation on an open dataset");
}

}  // namespace
