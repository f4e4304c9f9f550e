// Opening and closing a table over the recording engine: the open request (owner name, path, open
// mode, client), the file information and what the table keeps of it, the refusals before and
// after the engine open (the file is closed again after it), answers from disk that disagree with
// the field list, automatic offsets and the empty record, and the database the table belongs to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;
namespace kt = btrieve::keytype;

using BTRVTableOpen = FakeEngineTest;
using BTRVTableProperties = FakeEngineTest;

// Each case runs a complete open and close and then reads the recorded requests by place: calls[0]
// is the open, calls[1] the file information, calls[2] the first read. A request added between
// these steps shifts the places and breaks the test.
TEST_F(BTRVTableOpen, OpenRequestCarriesOwnerPathModeAndClient) {
  // ownerLength counts the terminating zero, so "OWNER" gives 6 and an empty owner still sends 1
  // byte. The last two columns follow from indexName: without an index the first record is stepped
  // to with key -1, with index "0" it is got through key 0.
  struct Case {
    const char* owner;
    bool exclusive, readOnly;
    const char* indexName;
    uint32_t ownerLength;
    int8_t mode;
    uint16_t firstRead;
    int8_t readKey;
  } cases[] = {
      {"", false, false, "", 1, 0, op::kStepFirst, -1},
      {"12345678", false, false, "0", 9, 0, op::kGetFirst, 0},
      {"OWNER", false, true, "", 6, -2, op::kStepFirst, -1},
      {"", true, false, "0", 1, -4, op::kGetFirst, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    // The requests of the case before must go, or calls[0] would be the open of another table.
    engine_.calls.clear();
    auto table = StandardTable(2);
    table->SetFileOwner(c.owner);
    table->SetExclusive(c.exclusive);
    table->SetReadOnly(c.readOnly);
    table->SetIndexName(c.indexName);
    table->Open();

    ASSERT_GE(engine_.calls.size(), 3u);
    const EngineCall& open = engine_.calls[0];
    EXPECT_EQ(open.op, op::kOpen);
    EXPECT_EQ(open.key, c.mode);
    EXPECT_EQ(open.lengthIn, c.ownerLength);
    EXPECT_EQ(open.dataIn, std::string(c.owner) + '\0');
    EXPECT_EQ(open.keyText, path_);
    const TBTIClientID& client = TBTRVDatabase::DefaultDatabase().ClientRec();
    // The open must carry the client identification of the default database, because this table
    // was given no database of its own.
    EXPECT_TRUE(std::equal(client.begin(), client.end(), open.client.begin()));

    const EngineCall& stat = engine_.calls[1];
    EXPECT_EQ(stat.op, op::kStat);
    EXPECT_EQ(stat.key, -1);
    EXPECT_EQ(stat.lengthIn, 1920u);

    // The first read belongs to the open itself: the test has not moved the cursor yet. Its buffer
    // length is the 20 bytes of a standard record.
    EXPECT_EQ(engine_.calls[2].op, c.firstRead);
    EXPECT_EQ(engine_.calls[2].key, c.readKey);
    EXPECT_EQ(engine_.calls[2].lengthIn, 20u);
    EXPECT_EQ(table->FieldByName("Name")->AsString(), "R1");
    // Only the read-only case refuses changes; an exclusive open stays writable.
    EXPECT_EQ(table->CanModify(), !c.readOnly);
    table->Close();
    EXPECT_EQ(engine_.Ops().back(), op::kClose);
    // The records live in the engine and not in the table, so they are emptied here before the
    // next case sets up its own two.
    engine_.records.clear();
  }
}

// Of two properties that exclude each other the one set last wins and silently clears the other.
// The lock flags are settled by kind instead: with single and multiple lock given together only
// the multiple one is kept, and without the wait flag that makes a bias of 400, so a get-first of
// 12 would go out as 412.
TEST_F(BTRVTableProperties, ExclusiveAndReadOnlyExcludeEachOther) {
  TBTRVTable table;
  table.SetExclusive(true);
  table.SetReadOnly(true);
  EXPECT_FALSE(table.Exclusive());
  EXPECT_TRUE(table.ReadOnly());
  table.SetExclusive(true);
  EXPECT_FALSE(table.ReadOnly());
  table.SetLockFlags(tfSingleLock | tfMultiLock);
  EXPECT_EQ(table.LockFlags(), tfMultiLock);
  EXPECT_EQ(table.LockBias(), 400);
}

// The flags are checked against the fields and indexes only while designing. Outside of it a
// closed table takes the value as it is, even key-only with no index at all, and an open table
// ignores it without raising anything.
TEST_F(BTRVTableProperties, FileFlagsWhileDesigning) {
  namespace ff = btrieve::fileflag;
  // A refused value must leave the flags as they were, so the column after is 0 in both refused
  // cases.
  struct Case {
    const char* name;
    bool designing, longField, open;
    int indexes;
    TBTIFileFlags value;
    std::string refusal;  // without the table's name and file; empty: taken
    TBTIFileFlags after;
  } cases[] = {
      {"varrecs without long field", true, false, false, 1, ff::kVarRecs,
       "Cannot set VarRecs flag maunally", 0},
      {"varrecs with a blob", true, true, false, 1, ff::kVarRecs, "", ff::kVarRecs},
      {"key-only over two indexes", true, false, false, 2, ff::kKeyOnly,
       "Cannot set KeyOnly flag if number of indexes is not 1", 0},
      {"key-only over one index", true, false, false, 1, ff::kKeyOnly, "", ff::kKeyOnly},
      {"not designing", false, false, false, 0, ff::kVarRecs | ff::kKeyOnly, "",
       ff::kVarRecs | ff::kKeyOnly},
      {"open, not designing", false, false, true, 1, ff::kKeyOnly, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = StandardTable(1);
    if (c.longField) table->BTRVFields().Add("Data", T::btBLOB);
    // The key number is the loop counter, so two indexes get the keys 0 and 1 over the same field.
    for (int i = 0; i < c.indexes; ++i)
      table->IndexDefs().Add("I" + std::to_string(i), i, {}, "Nr", 0, 0);
    if (c.open) table->Open();
    table->SetDesigning(c.designing);
    const std::string raised = MessageOf([&] { table->SetFileFlags(c.value); });
    // An empty refusal stands for the text MessageOf gives when nothing was raised; other refusals
    // are compared in the table's full message format.
    EXPECT_EQ(raised, c.refusal.empty() ? "(nothing raised)" : Message(c.refusal));
    EXPECT_EQ(table->FileFlags(), c.after);
  }
  // Designing on an open table raises even for the value 0, so the state of the dataset is refused
  // here and not a particular flag.
  auto table = StandardTable(1);
  table->Open();
  table->SetDesigning(true);
  EXPECT_EQ(MessageOf([&] { table->SetFileFlags(0); }),
            "T1: Cannot perform this operation on an open dataset");
}

// An index definition names its fields by text. The rename is carried over into that text only
// while designing; otherwise the index keeps "Nr" although the field is now called "Number".
TEST_F(BTRVTableProperties, RenamedFieldsReachTheIndexesWhileDesigning) {
  for (bool designing : {false, true}) {
    TBTRVTable table;
    AddStandardFields(table);
    table.IndexDefs().Add("ByNr", 0, {}, "Nr", 0, 0);
    table.SetDesigning(designing);
    table.BTRVFields()[0].SetFieldName("Number");
    EXPECT_EQ(table.IndexDefs()[0].Fields(), designing ? "Number" : "Nr");
  }
}

// Indexes that come from the file information are named by their key number, "0" and "1". Name,
// key number and field list are three views of one selection, so setting one of them has to show
// in the others.
TEST_F(BTRVTableProperties, IndexSelection) {
  auto table = StandardTable();
  // Segment positions count from 1: position 1 with 4 bytes is Nr at offset 0, position 5 is Name
  // at offset 4. The first key covers both fields, the second one Name alone.
  engine_.stat = StatAnswer(20, btrieve::fileflag::kKeyOnly,
                            {{{1, 4, kt::kInteger}, {5, 10, kt::kString}}, {{5, 10, kt::kString}}});
  table->Open();  // a key-only file reads in the order of its key
  EXPECT_EQ(table->IndexName(), "0");
  EXPECT_EQ(table->KeyNumber(), 0);
  EXPECT_EQ(table->IndexFieldNames(), "Nr;Name");
  // Index "0" begins with Nr but also has Name, and a leading part is no match. The comparison
  // ignores case, which is why "NAME" below finds index "1".
  table->SetIndexFieldNames("nr");  // no index on exactly these fields: nothing changes
  EXPECT_EQ(table->IndexName(), "0");
  table->SetIndexFieldNames("NAME");
  EXPECT_EQ(table->IndexName(), "1");
  EXPECT_EQ(table->KeyNumber(), 1);
  // An empty name returns to physical order, shown by key number -1. A name that no index has
  // raises at once here, since the table is open and its indexes are known.
  table->SetIndexName("");
  EXPECT_EQ(table->KeyNumber(), -1);
  EXPECT_EQ(MessageOf([&] { table->SetIndexName("2"); }),
            "Can't find index with name 2 on table " + path_);
}

// The definition is checked completely before the first request, so a refused table leaves no file
// open in the engine and needs no close. Each arrange function spoils one thing in an otherwise
// valid standard table.
TEST_F(BTRVTableOpen, RefusalsBeforeTheEngineIsAsked) {
  const std::string longDir = (dir_ / std::string(150, 'd')).string();
  std::filesystem::create_directories(longDir);
  // Builds a path of exactly the wanted length and creates an empty file there, so that only the
  // length can be the reason for a refusal. The directory part must be shorter than the wanted
  // length, because the subtraction is unsigned. The long directory name takes up part of the
  // length, which keeps the file name itself shorter.
  auto longPath = [&](size_t length) {
    std::string p = longDir + "/";
    p += std::string(length - p.size(), 'f');
    std::ofstream(p) << "";
    return p;
  };
  // Without reachesEngine the open must raise the text; with it the open must succeed and text is
  // not looked at.
  struct Case {
    const char* name;
    std::function<void(TBTRVTable&)> arrange;
    std::string text;  // without the table's name and file
    bool reachesEngine;
    bool asksWhetherItExists = false;  // one read-only open of the name, nothing else
  } cases[] = {
      {"owner of 9", [](TBTRVTable& t) { t.SetFileOwner("123456789"); },
       "Length of the FileOwner can't be more than 8 characters", false},
      // Not on disk: the engine is asked only whether it keeps the file (on a server).
      {"missing file",
       [&](TBTRVTable& t) {
         // The changed name has no file on disk, and the prepared status makes the engine deny it
         // as well. Only after both answers does the table report the file as not existing.
         t.SetTableName(path_ + "X");
         engine_.Answer(op::kOpen, st::kFileNotFound);
       },
       "File : \"" + path_ + "X\" doesn't exists", false, true},
      {"note not last",
       [](TBTRVTable& t) {
         // The standard fields are dropped first, so the note of 100 bytes comes in front of Nr
         // and is not the last field.
         t.BTRVFields().Clear();
         t.BTRVFields().Add("Text", T::btNOTE, 100);
         t.BTRVFields().Add("Nr", T::btInteger);
         t.SetOffsets(TFieldOffsets::foManual);
       },
       "btLVAR, btNote must be the last field in the record", false},
      {"two long tails",
       [](TBTRVTable& t) {
         // These two are added behind the standard fields. B is the last field, so the refusal
         // comes from there being two long tails and not from their place.
         t.BTRVFields().Add("A", T::btLVAR, 10);
         t.BTRVFields().Add("B", T::btNOTE, 10);
       },
       "There can be only one btLVAR, btNote field in record", false},
      {"blob and lvar",
       [](TBTRVTable& t) {
         t.BTRVFields().Add("A", T::btBLOB);
         t.BTRVFields().Add("B", T::btLVAR, 10);
       },
       "Cannot mix btBLOB, btMemo with btLVAR, btNote", false},
      {"lvar too long", [](TBTRVTable& t) { t.BTRVFields().Add("B", T::btLVAR, 32761); },
       "btLVAR, btNote can be at most 32741 bytes long", false},
      {"path of 255", [&](TBTRVTable& t) { t.SetTableName(longPath(255)); },
       "Length of the TableName can't be more than 254 characters", false},
      {"path of 254", [&](TBTRVTable& t) { t.SetTableName(longPath(254)); }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.calls.clear();
    auto table = StandardTable();
    c.arrange(*table);
    const std::string raised = MessageOf([&] { table->Open(); });
    if (c.reachesEngine) {
      EXPECT_EQ(raised, "(nothing raised)");
      ASSERT_FALSE(engine_.calls.empty());
      // The longest accepted path must arrive whole in the key buffer, all 254 characters of it.
      EXPECT_EQ(engine_.calls[0].keyText, table->TableName());
    } else {
      EXPECT_EQ(raised, "T1: " + c.text + "(" + table->TableName() + ").");
      if (c.asksWhetherItExists) {
        // The probe for the file's existence is a read-only open that fails, so no close follows
        // it and exactly one request is recorded.
        ASSERT_EQ(engine_.calls.size(), 1u);
        EXPECT_EQ(engine_.calls[0].op, op::kOpen);
        EXPECT_EQ(engine_.calls[0].key, btrieve::mode::kReadOnly);
        EXPECT_EQ(engine_.calls[0].keyText, table->TableName());
      } else {
        EXPECT_TRUE(engine_.calls.empty());
      }
      EXPECT_FALSE(table->Active());
    }
  }
}

// Whatever way the status is treated, a failed open may not leave an active table. When the status
// itself raises nothing, because it is silent like 9 or because the handler turned it off, the
// open still ends in an InternalOpen error with the status number.
TEST_F(BTRVTableOpen, EngineRefusalOfTheOpen) {
  struct Case {
    int16_t status;
    bool swallow;
    std::string text;
  } cases[] = {
      {st::kFileNotFound, false, "T1 (Status: 12 on " + path_ + ")"},
      {st::kEndOfFile, false, "InternalOpen: Status 9"},  // silent, yet not open
      {st::kInvalidOwner, true, "InternalOpen: Status 51"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    engine_.calls.clear();
    auto table = StandardTable();
    std::vector<int16_t> seen;
    if (c.swallow)
      table->OnStatusError = [&](TBTRVTable* sender, int16_t status, bool& raise) {
        // The handler must get the very table that was opened. Setting raise to false suppresses
        // the status error only, not the failure of the open.
        EXPECT_EQ(sender, table.get());
        seen.push_back(status);
        raise = false;
      };
    engine_.Answer(op::kOpen, c.status);
    EXPECT_EQ(MessageOf([&] { table->Open(); }), Message(c.text));
    // The engine never opened the file, so a close request would be wrong here.
    EXPECT_EQ(engine_.Ops(), std::vector<uint16_t>{op::kOpen});  // nothing to close
    EXPECT_EQ(seen, c.swallow ? std::vector<int16_t>{c.status} : std::vector<int16_t>{});
    EXPECT_FALSE(table->Active());
  }
}

// Whatever fails once the engine has opened the file closes it again; answers from disk that
// disagree with the field list end in the table's errors, never outside a buffer.
TEST_F(BTRVTableOpen, FileInformationAgainstTheFieldList) {
  // Five bytes reach just to the key count and hold no complete file specification. The open must
  // end as a bad record definition instead of reading on behind the answer.
  std::string shortAnswer = StandardStat().substr(0, 5);
  std::string manyKeys = StandardStat();
  // The count is a single byte with its top bit set, so it has to be read as unsigned. The walk
  // over the keys is bounded by the length of the answer and finds one key.
  manyKeys[4] = char(200);  // 200 keys announced, one specified
  // A physical record may be longer than the 20 bytes of the fields, as in the case with 40, but
  // not shorter, as in the one with 19. A key that does not fit is no error: a segment at 60000 is
  // left out, and the file opens with 0 indexes.
  struct Case {
    const char* name;
    std::string stat;
    int16_t statStatus;
    const char* indexName;
    std::string text;  // empty: opens
    int indexes;
  } cases[] = {
      {"records shorter than the fields", StatAnswer(19, 0, {{{1, 4, kt::kInteger}}}), 0, "",
       "Bad record definition, a field's offset + size reaches beyond physical record definition",
       0},
      {"answer cut short", shortAnswer, 0, "",
       "Bad record definition, a field's offset + size reaches beyond physical record definition",
       0},
      {"stat fails", StandardStat(), st::kIoError, "", "T1 (Status: 2 on " + path_ + ")", 0},
      {"unknown index", StandardStat(), 0, "Nope",
       "Can't find index with name Nope on table " + path_, 0},
      {"keys beyond the answer", manyKeys, 0, "", "", 1},
      {"segment beyond the record", StatAnswer(20, 0, {{{60000, 4, kt::kInteger}}}), 0, "", "", 0},
      {"record longer than the fields", StatAnswer(40, 0, {{{1, 4, kt::kInteger}}}), 0, "0", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.calls.clear();
    auto table = StandardTable();
    engine_.stat = c.stat;
    // A status is prepared only for the failing case; otherwise the engine answers with the stat
    // bytes set above.
    if (c.statStatus) engine_.Answer(op::kStat, c.statStatus);
    table->SetIndexName(c.indexName);  // resolved at the open
    const std::string raised = MessageOf([&] { table->Open(); });
    if (c.text.empty()) {
      EXPECT_EQ(raised, "(nothing raised)");
      EXPECT_EQ(table->IndexDefs().Count(), c.indexes);
      table->Close();
    } else {
      // The unknown index names itself and its table; the layer's own texts are formatted.
      EXPECT_EQ(raised, std::string(c.indexName) == "Nope" ? c.text : Message(c.text));
      EXPECT_FALSE(table->Active());
    }
    // This holds on both ways out: after the explicit close of a table that opened, and after an
    // open that raised once the engine had the file.
    EXPECT_EQ(engine_.Ops().back(), op::kClose);
  }
}

// The fields need 20 bytes and the file announces 10. Callers can catch this error by its type
// without comparing texts.
TEST_F(BTRVTableOpen, BadRecordDefinitionIsItsOwnClass) {
  auto table = StandardTable();
  engine_.stat = StatAnswer(10, 0, {{{1, 4, kt::kInteger}}});
  EXPECT_THROW(table->Open(), EBTRVBadRecordDef);
}

// The first file information is read into a large buffer, later ones into a buffer of the kept
// size. That size is 16 bytes for the file and 16 for each key segment, here 16 + 4 * 16 = 80, so
// segments must be counted and not keys.
TEST_F(BTRVTableOpen, StatWalkKeepsTheSpecificationsOfItsKeys) {
  // Three keys of 1, 2 and 1 segments, then a collating sequence the kept bytes leave out.
  engine_.stat = StatAnswer(16, 0,
                            {{{1, 4, kt::kInteger}},
                             {{5, 4, kt::kInteger}, {9, 4, kt::kInteger}},
                             {{13, 4, kt::kInteger}}},
                            std::string(265, 'A'));
  ProbeTable table;
  table.SetName("T1");
  table.SetTableName(path_);
  for (const char* name : {"A", "B", "C", "D"}) table.BTRVFields().Add(name, T::btInteger);
  table.Open();
  ASSERT_EQ(table.IndexDefs().Count(), 3);
  // The segments at 5 and 9 of the second key lie at the offsets 4 and 8 and so name B and C. The
  // third key is found only if the walk steps over both of them.
  EXPECT_EQ(table.IndexDefs()[1].Fields(), "B;C");
  EXPECT_EQ(table.IndexDefs()[2].Segments().Count(), 1);

  // The insert makes the known record count outdated, so the next RecordCount has to ask the
  // engine again.
  table.Append();
  table.FieldByName("A")->SetAsInteger(7);
  table.Post();
  EXPECT_EQ(table.RecordCount(), 1);
  const EngineCall* again = engine_.Last(op::kStat);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->lengthIn, 80u);
  EXPECT_EQ(again->status, st::kDataBufferLength);  // the answer is longer: taken as success
  // The number of requests is taken before the second RecordCount; if it stays the same, the count
  // came from the table's own memory.
  const size_t stats = engine_.Ops().size();
  EXPECT_EQ(table.RecordCount(), 1);  // read once per change
  EXPECT_EQ(engine_.Ops().size(), stats);
}

// Automatic offsets leave one byte for the null indicator in front of a TrueNull field. A takes 0
// to 3, the indicator 4, B 5 to 6 and C 7 to 16, which gives the 17 bytes of the physical record.
TEST_F(BTRVTableOpen, AutomaticOffsetsAndTheEmptyRecord) {
  engine_.stat = StatAnswer(17, 0, {{{1, 4, kt::kInteger}}});
  ProbeTable table;
  table.SetName("T1");
  table.SetTableName(path_);
  table.BTRVFields().Add("A", T::btInteger);
  table.BTRVFields().Add("B", T::btSmallInt)->SetTrueNull(true);
  table.BTRVFields().Add("C", T::btString, 10);
  table.Open();
  EXPECT_EQ(table.BTRVFields()[0].Offset(), 0);
  EXPECT_EQ(table.BTRVFields()[1].Offset(), 5);
  EXPECT_EQ(table.BTRVFields()[2].Offset(), 7);

  table.Append();
  // A new record starts with B null through its indicator. A has no indicator, so its empty value
  // is an ordinary value and not null.
  EXPECT_TRUE(table.FieldByName("B")->IsNull());
  EXPECT_FALSE(table.FieldByName("A")->IsNull());
  table.FieldByName("A")->SetAsInteger(1);
  table.Post();
  const EngineCall* insert = engine_.Last(op::kInsert);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->dataIn.size(), 17u);
  EXPECT_EQ(insert->dataIn[4], 1);  // B's indicator: null
  table.Close();

  // A TrueNull field needs its indicator byte in front of it.
  table.SetOffsets(TFieldOffsets::foManual);
  // At offset 0 the indicator of B would have to lie at -1. A moves to 2 so that it covers 2 to 5
  // and does not overlap B, which leaves the indicator as the only reason for the refusal.
  table.BTRVFields()[1].SetOffset(0);
  table.BTRVFields()[0].SetOffset(2);
  EXPECT_EQ(MessageOf([&] { table.Open(); }), Message("Offset of the field B is out of bounds"));
  EXPECT_EQ(engine_.Ops().back(), op::kClose);
}

// An engine that says the file is not open has reached what the close wanted, so this status
// counts as success. Other failures, such as the I/O error at the end, are raised.
TEST_F(BTRVTableOpen, CloseTakesNothingOpenAsClosed) {
  for (int16_t status : {st::kSuccess, st::kFileNotOpen}) {
    SCOPED_TRACE(status);
    auto table = StandardTable();
    table->Open();
    engine_.Answer(op::kClose, status);
    table->Close();
    engine_.calls.clear();
    table->Open();  // a fresh open, not a table still marked open
    // If the table still took itself for open, Open would send nothing; at() then reports the
    // empty list instead of reading beyond it.
    EXPECT_EQ(engine_.calls.at(0).op, op::kOpen);
    table->Close();
  }
  auto table = StandardTable();
  table->Open();
  engine_.Answer(op::kClose, st::kIoError);
  EXPECT_EQ(MessageOf([&] { table->Close(); }), StatusMessage(st::kIoError));
}

// The table is created before the database and lives longer. The client bytes in the open request
// tell which database it works with: the application's two letters start at byte 12 and the client
// number at byte 14.
TEST_F(BTRVTableProperties, DatabaseGivesTheClientAndOutlivesNobody) {
  auto table = StandardTable();
  auto db = std::make_unique<TBTRVDatabase>("Other");
  db->SetClientApp("XY");
  table->SetDatabase(db.get());
  table->Open();
  EXPECT_EQ(engine_.calls[0].client[12], 'X');
  EXPECT_EQ(engine_.calls[0].client[14], db->ClientRec()[14]);
  // Closing the datasets of a database reaches the tables attached to it, so it must know them,
  // and has to release them when it is destroyed.
  db->CloseDatasets();
  EXPECT_FALSE(table->Active());

  db.reset();  // the table forgets it and works with the default database
  EXPECT_EQ(table->Database(), nullptr);
  // Without this calls[0] would still be the open made through the destroyed database.
  engine_.calls.clear();
  table->Open();
  EXPECT_EQ(engine_.calls[0].client[12], 'A');
  TBTRVDatabase::DefaultDatabase().CloseDatasets();
  EXPECT_FALSE(table->Active());
}

// The source is open while it is assigned, and the copy comes out open too, with a cursor of its
// own.
TEST_F(BTRVTableProperties, AssignCopiesDefinitionsPropertiesAndEvents) {
  auto source = StandardTable(3);
  source->SetIndexName("0");
  source->SetLockFlags(tfSingleLock);
  source->SetConvertStrings(TConvertStrings::csConvertOEM);
  int scrolled = 0;
  source->AfterScroll = [&](TDataSet*) { ++scrolled; };
  int added = 0;
  source->OnAddRecord = [&](TBTRVTable*) { ++added; };
  source->Open();

  ProbeTable copy;
  copy.SetName("T2");
  copy.Assign(*source);
  EXPECT_TRUE(copy.Active());
  EXPECT_EQ(copy.TableName(), path_);
  EXPECT_EQ(copy.BTRVFields().Count(), 3);
  EXPECT_EQ(copy.KeyNumber(), 0);
  EXPECT_EQ(copy.LockBias(), 200);
  EXPECT_EQ(copy.ConvertStrings(), TConvertStrings::csConvertOEM);
  // The copy has the same scroll handler as the source, so the scrolls of both tables count in
  // this one variable.
  EXPECT_GT(scrolled, 1);

  // The copy's new records fill its own chain head, not the source's: the working buffer holds the
  // record the cursor was last brought onto.
  copy.Next();
  copy.GotoBookmark(copy.GetBookmark());
  copy.Append();
  // Next brings the copy to record 2, and going to its own bookmark loads that record into the
  // working buffer. The append takes the head from there, and its first byte is the low byte of
  // Nr, 2.
  EXPECT_EQ(copy.LastVSN()[0], 2);
  EXPECT_EQ(source->LastVSN()[0], 0);
  // The source's OnAddRecord must not run for a record that is added to the copy.
  EXPECT_EQ(added, 0);
  copy.Cancel();
}

}  // namespace
