// Record chains. Over the real engine: a thousand random inserts, moves and deletes against a
// model of the chain (walks both ways, the heads' own positions, the ends and the events after
// every step), a chain that runs in a circle, and edits that fail half-way leaving the chain as it
// was. Over the recording engine: what the edits send (reads before writes, whole records or only
// the links, the transaction around them, nothing written when a read fails or nothing is
// posted).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "table_fake_engine.h"

namespace {

using namespace table_test;
using T = TBTRVDataType;
using F = TBTIIndexFlag;

// KZ, Vor, Selbst, Naechst, then Nr and Text: 37 bytes.
void DefineChain(TBTRVTable& t, const std::string& path) {
  t.SetName("Chain");
  t.SetTableName(path);
  // Order and widths fix the byte offsets used further down: KZ at 0, Vor at 1, Selbst at 5,
  // Naechst at 9, Nr at 13, Text at 17. Reordering fields breaks the raw reads at 5 and the record
  // images of the request tests.
  t.BTRVFields().Add("KZ", T::btString, 1);
  t.BTRVFields().Add("Vor", T::btInteger);
  t.BTRVFields().Add("Selbst", T::btInteger);
  t.BTRVFields().Add("Naechst", T::btInteger);
  t.BTRVFields().Add("Nr", T::btInteger);
  t.BTRVFields().Add("Text", T::btString, 20);
  t.IndexDefs().Add("ByNr", 0, {F::BExtended, F::Duplicates}, "Nr", 0, 0);
  t.SetKettung(true);
}

// The first four bookmark bytes, little-endian: 11 00 00 00 gives 17. A shorter bookmark gives 0,
// the value that also stands for "no record" in the links and heads.
uint32_t PositionOf(const TBTRVTable& t) {
  const TBookmark b = t.GetBookmark();
  return b.size() < 4 ? 0 : uint32_t(LE32(std::string(b.begin(), b.end()), 0));
}

// Fixture on a real file. The four callbacks append to one shared list, so a test compares not
// just which events came but also their order.
class BTRVTableChain : public RealEngineTest {
 protected:
  void SetUp() override {
    RealEngineTest::SetUp();
    DefineChain(table_, PathOf("CHAIN.BTR"));
    ASSERT_TRUE(table_.CreateTable());
    table_.Open();
    // InsertKettung posts only with this consent; without it the insert returns -1.
    table_.OnRecordOK = [](bool& ok, TDataSet*) { ok = true; };
    table_.OnFirstOfsChanged = [this](int ofs) {
      events_.push_back("first " + std::to_string(ofs));
    };
    table_.OnLastOfsChanged = [this](int ofs) { events_.push_back("last " + std::to_string(ofs)); };
    table_.AfterInsertKettung = [this](int ofs) {
      events_.push_back("insert " + std::to_string(ofs));
    };
    table_.AfterDeleteKettung = [this](int ofs) {
      events_.push_back("delete " + std::to_string(ofs));
    };
  }

  // Posts a new record next to the current one; its position.
  uint32_t Insert(TBTRVInsertTyp where, int nr) {
    // The new record is linked relative to the record the cursor is on, so callers position the
    // table first. Afterwards the cursor is on the new record; repeated iNext inserts therefore
    // append.
    table_.SetInsertKettungArt(where);
    table_.Insert();
    table_.FieldByName("KZ")->SetAsString("P");
    table_.FieldByName("Nr")->SetAsInteger(nr);
    table_.FieldByName("Text")->SetAsString("Position " + std::to_string(nr));
    EXPECT_EQ(table_.InsertKettung(), 0);
    // Offset 5 is where Selbst lies in the record layout; the position stored there must agree
    // with the table's own.
    const uint32_t n = LE32(std::string(table_.LastVSN().begin(), table_.LastVSN().end()), 5);
    EXPECT_EQ(PositionOf(table_), n);
    return n;
  }

  // The chain walked forward; every record's Selbst is its own position.
  std::vector<uint32_t> Forward() {
    std::vector<uint32_t> seen;
    for (table_.First(); !table_.Eof(); table_.Next()) {
      seen.push_back(PositionOf(table_));
      EXPECT_EQ(uint32_t(table_.FieldByName("Selbst")->AsInteger()), seen.back());
    }
    return seen;
  }
  std::vector<uint32_t> Backward() {
    std::vector<uint32_t> seen;
    // Prepending turns the backward walk into forward order: visiting 18, 17, 16 yields 16, 17,
    // 18, which can be compared with the same model as Forward.
    for (table_.Last(); !table_.Bof(); table_.Prior())
      seen.insert(seen.begin(), PositionOf(table_));
    return seen;
  }
  void ExpectChain(const std::vector<uint32_t>& chain) {
    // The heads are compared before the walks, because a walk may itself fill in an unknown last
    // position. The walks move the cursor, so a caller has to reposition before its next edit.
    EXPECT_EQ(table_.FirstOFS(), chain.empty() ? 0 : int(chain.front()));
    EXPECT_EQ(table_.LastOFS(), chain.empty() ? 0 : int(chain.back()));
    EXPECT_EQ(Forward(), chain);
    EXPECT_EQ(Backward(), chain);
  }
  std::vector<std::string> TakeEvents() {
    std::vector<std::string> taken;
    // Swapping empties the list, so the next check sees just the events that follow.
    taken.swap(events_);
    return taken;
  }
  static std::string Ev(const char* what, uint32_t ofs) {
    return std::string(what) + " " + std::to_string(ofs);
  }

  TBTRVTable table_;
  std::vector<std::string> events_;
};

TEST_F(BTRVTableChain, RandomEditsKeepTheChainConsistent) {
  // A fixed seed repeats the same sequence on each run, so a step number in a failure can be
  // reproduced.
  std::mt19937 rng(20240617);
  // n must not be 0. Moves and deletes run with at least three records, and the insert branch
  // tests for an empty chain first.
  auto below = [&](size_t n) { return size_t(rng() % n); };
  std::vector<uint32_t> chain;
  int nr = 0;
  for (int step = 0; step < 1000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::vector<std::string> expected;
    const unsigned r = rng() % 100;
    // Below three records an insert is forced, otherwise it has a 45% chance. At 40 records those
    // draws fall through to the move branch, which keeps the walks after each step short.
    if (chain.size() < 3 || (r < 45 && chain.size() < 40)) {
      const bool prior = rng() % 2 == 0;
      size_t i = 0;
      if (!chain.empty()) {
        i = below(chain.size());
        ASSERT_TRUE(table_.GetDirect(chain[i]));
      }
      const uint32_t n = Insert(prior ? TBTRVInsertTyp::iPrior : TBTRVInsertTyp::iNext, ++nr);
      if (chain.empty()) {
        // Starting a chain reports the last position before the first; the insert event follows
        // the head events.
        expected = {Ev("last", n), Ev("first", n)};
        chain.push_back(n);
      } else if (prior) {
        if (i == 0) expected.push_back(Ev("first", n));
        // Inserting at i puts n in front of the current record, at i + 1 behind it. With {16, 17}
        // and i = 0, prior gives {n, 16, 17} and next gives {16, n, 17}.
        chain.insert(chain.begin() + long(i), n);
      } else {
        if (i + 1 == chain.size()) expected.push_back(Ev("last", n));
        chain.insert(chain.begin() + long(i) + 1, n);
      }
      expected.push_back(Ev("insert", n));
    } else if (r < 75) {
      const uint32_t a = chain[below(chain.size())];
      const uint32_t b = rng() % 20 == 0 ? 0 : chain[below(chain.size())];
      const size_t ia = size_t(std::find(chain.begin(), chain.end(), a) - chain.begin());
      // A move puts a directly in front of b. Nothing changes when b is 0, when both are the same
      // record, or when a already stands there.
      const bool stays = b == 0 || a == b || (ia + 1 < chain.size() && chain[ia + 1] == b);
      if (!stays) {
        // Both head events are taken from the chain before a is removed. At least three records
        // exist here, so chain[1] and chain[ia - 1] are valid.
        if (ia == 0) expected.push_back(Ev("first", chain[1]));
        if (ia + 1 == chain.size()) expected.push_back(Ev("last", chain[ia - 1]));
        chain.erase(chain.begin() + long(ia));
        // Searched after the erase, since removing a shifts the indexes. Moving 18 in front of 16
        // in {16, 17, 18} expects "last 17", then "first 18", and leaves {18, 16, 17}. Two "first"
        // events cannot meet: that would need b right behind a, which counts as staying.
        const auto at = std::find(chain.begin(), chain.end(), b);
        if (at == chain.begin()) expected.push_back(Ev("first", a));
        chain.insert(at, a);
      }
      table_.KettungMove(int(a), int(b));
      if (b != 0 && a != b) {
        EXPECT_EQ(table_.Status(), 0);
      }
      if (!stays) {
        EXPECT_EQ(PositionOf(table_), a);
      }
    } else {
      const size_t i = below(chain.size());
      const uint32_t gone = chain[i];
      ASSERT_TRUE(table_.GetDirect(gone));
      if (chain.size() == 1) {
        expected = {Ev("first", 0), Ev("last", 0)};
      } else if (i == 0) {
        expected.push_back(Ev("first", chain[1]));
      } else if (i + 1 == chain.size()) {
        expected.push_back(Ev("last", chain[i - 1]));
      }
      // Deleting from the middle changes neither head, so this is then the sole event.
      expected.push_back(Ev("delete", gone));
      EXPECT_EQ(table_.DeleteKettung(), 0);
      chain.erase(chain.begin() + long(i));
    }
    EXPECT_EQ(TakeEvents(), expected);
    if (step % 25 == 0 && !chain.empty()) {
      // An unknown last position is found by walking, and reported.
      table_.SetLastOFS(0);
      table_.First();
      table_.Last();
      EXPECT_EQ(PositionOf(table_), chain.back());
      // Clearing the position reports nothing itself; the search reports once. It also has to
      // store the result, or the LastOFS check in ExpectChain would fail.
      EXPECT_EQ(TakeEvents(), std::vector<std::string>{Ev("last", chain.back())});
    }
    ExpectChain(chain);
    // Stops at the first bad step; once model and file differ, later failures would only be
    // consequences.
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_EQ(table_.RecordCount(), int(chain.size()));
}

TEST_F(BTRVTableChain, AWalkInACircleStopsWithAnError) {
  const uint32_t a = Insert(TBTRVInsertTyp::iNext, 1);
  const uint32_t b = Insert(TBTRVInsertTyp::iNext, 2);
  const uint32_t c = Insert(TBTRVInsertTyp::iNext, 3);
  ExpectChain({a, b, c});
  // c points back to b.
  ASSERT_TRUE(table_.GetDirect(c));
  // A plain Edit and Post writes the link field like any other, which is how the test gets a
  // broken chain. The walk is then a, b, c, b, so the message names b.
  table_.Edit();
  table_.FieldByName("Naechst")->SetAsInteger(int(b));
  table_.Post();
  const std::string loop = "position " + std::to_string(b) + " is reached a second time";
  EXPECT_NE(MessageOf([&] { Forward(); }).find(loop), std::string::npos);
  table_.SetLastOFS(0);
  table_.First();
  EXPECT_NE(MessageOf([&] { table_.Last(); }).find(loop), std::string::npos);
  // With the last position cleared, Last has to search and meets the circle. The failed search
  // must leave the position unknown.
  EXPECT_EQ(table_.LastOFS(), 0);
}

TEST_F(BTRVTableChain, FailedEditsLeaveTheChainAsItWas) {
  const uint32_t a = Insert(TBTRVInsertTyp::iNext, 1);
  const uint32_t b = Insert(TBTRVInsertTyp::iNext, 2);
  const uint32_t c = Insert(TBTRVInsertTyp::iNext, 3);
  const std::vector<uint32_t> chain{a, b, c};
  TakeEvents();
  int posts = 0, failAt = 0;
  // Counts the posts the chain edits make internally. Since the count is at least 1 when compared,
  // failAt = 0 switches the refusal off.
  table_.BeforePost = [&](TDataSet*) {
    if (++posts == failAt) throw std::runtime_error("refused");
  };
  struct Case {
    const char* name;
    int failAt;  // the post that fails
    std::function<void()> edit;
  } cases[] = {
      {"insert: linking the current record", 3,
       [&] {
         // A failed ASSERT leaves just this lambda; MessageOf then returns "(nothing raised)" and
         // the comparison with "refused" fails.
         ASSERT_TRUE(table_.GetDirect(b));
         Insert(TBTRVInsertTyp::iNext, 9);
       }},
      {"insert: linking the new record", 2,
       [&] {
         ASSERT_TRUE(table_.GetDirect(a));
         Insert(TBTRVInsertTyp::iPrior, 9);
       }},
      {"delete: linking the predecessor", 1,
       [&] {
         ASSERT_TRUE(table_.GetDirect(b));
         table_.DeleteKettung();
       }},
      {"delete: linking the successor", 2,
       [&] {
         ASSERT_TRUE(table_.GetDirect(b));
         table_.DeleteKettung();
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    posts = 0;
    failAt = k.failAt;
    EXPECT_EQ(MessageOf(k.edit), "refused");
    failAt = 0;
    EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
    // No event may escape from an edit that was undone, or a listener would keep a head position
    // that is not in the file.
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
    EXPECT_EQ(table_.RecordCount(), 3);
    ExpectChain(chain);
  }

  // A record another cursor holds: the move's last write fails, the first ones are undone.
  TBTRVTable other;
  DefineChain(other, PathOf("CHAIN.BTR"));
  other.Open();
  other.SetLockFlags(tfSingleLock);
  // Reading c with the single lock flag holds it for this cursor. The move has to change c's Vor,
  // so it meets status 84.
  ASSERT_TRUE(other.GetDirect(c));
  EXPECT_NE(MessageOf([&] { table_.KettungMove(int(a), int(c)); }).find("Status: 84"),
            std::string::npos);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
  ExpectChain(chain);
  other.Close();
  // The same move succeeds once the lock is gone: a leaves the front, so b becomes first, while c
  // stays last and causes no event.
  table_.KettungMove(int(a), int(c));
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{Ev("first", b)});
  ExpectChain({b, a, c});
}

TEST_F(BTRVTableChain, EdgeCasesOfTheEdits) {
  // Deleting the only record ends the chain; inserting into the empty chain starts it again.
  const uint32_t a = Insert(TBTRVInsertTyp::iPrior, 1);
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{Ev("last", a), Ev("first", a), Ev("insert", a)}));
  EXPECT_EQ(table_.DeleteKettung(), 0);
  EXPECT_EQ(TakeEvents(),
            (std::vector<std::string>{Ev("first", 0), Ev("last", 0), Ev("delete", a)}));
  ExpectChain({});
  EXPECT_TRUE(table_.IsEmpty());

  const uint32_t b = Insert(TBTRVInsertTyp::iNext, 2);
  const uint32_t c = Insert(TBTRVInsertTyp::iNext, 3);
  TakeEvents();
  // Nothing posted without the handler's consent: a failure, and the record count stays.
  table_.OnRecordOK = [](bool& ok, TDataSet*) { ok = false; };
  table_.Insert();
  table_.FieldByName("Nr")->SetAsInteger(4);
  EXPECT_EQ(table_.InsertKettung(), -1);
  // The refused insert leaves the new record pending, so it is cancelled before the next attempt.
  table_.Cancel();
  table_.OnRecordOK = nullptr;
  // A missing handler counts as a refusal too.
  EXPECT_EQ(table_.InsertKettung(), -1);
  EXPECT_EQ(table_.RecordCount(), 2);
  // Moves that change nothing.
  for (auto [from, to] : {std::pair{b, b}, {b, c}, {0u, c}, {b, 0u}}) {
    // In turn: onto itself, already in front of the target, no record to move, no target.
    table_.KettungMove(int(from), int(to));
    EXPECT_EQ(table_.Status(), 0);
  }
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{});
  ExpectChain({b, c});
  // Walking next from the last record ends the file, not in an error.
  ASSERT_TRUE(table_.GetDirect(c));
  table_.Next();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(table_.Status(), btrieve::status::kEndOfFile);
  // Switching Kettung off walks the key again.
  table_.SetKettung(false);
  table_.SetIndexName("ByNr");
  std::vector<int> byNr;
  for (table_.First(); !table_.Eof(); table_.Next())
    byNr.push_back(table_.FieldByName("Nr")->AsInteger());
  EXPECT_EQ(byNr, (std::vector<int>{2, 3}));
}

// ---------------------------------------------------------------- what the edits send

class BTRVTableChainRequests : public FakeEngineTest {
 protected:
  static std::string Record(uint32_t vor, uint32_t selbst, uint32_t naechst,
                            const std::string& text, size_t length = 37) {
    std::string r(length, '\0');
    r[0] = 'P';
    PutLE32(r, 1, vor);
    PutLE32(r, 5, selbst);
    PutLE32(r, 9, naechst);
    // Pads or cuts the text to 20 characters: "one" gets 17 blanks. The length must be at least
    // 17; Nr at 13 stays 0.
    r.replace(17, std::min<size_t>(20, length - 17), (text + std::string(20, ' ')).substr(0, 20));
    return r;
  }
  // The chain 16 -> 17 -> 18 in the engine.
  std::unique_ptr<TBTRVTable> ChainTable(bool longField = false) {
    // Key position 14 is 1-based and means offset 13, Nr.
    engine_.stat = StatAnswer(37, longField ? btrieve::fileflag::kVarRecs : 0,
                              {{{14, 4, btrieve::keytype::kInteger}}});
    // The positions come from the engine's counter, so the links fit only if it holds no records
    // and stands at 16. Tests that call this twice reset both.
    engine_.AddRecord(Record(0, 16, 17, "one"));
    engine_.AddRecord(Record(16, 17, 18, "two"));
    engine_.AddRecord(Record(17, 18, 0, "three"));
    auto table = std::make_unique<TBTRVTable>();
    DefineChain(*table, path_);
    table->IndexDefs().Clear();
    if (longField) table->BTRVFields().Add("Note", T::btNOTE, 100);
    table->SetFirstOFS(16);
    table->SetLastOFS(18);
    table->Open();
    return table;
  }
  std::vector<uint16_t> Writes(size_t from) const {
    std::vector<uint16_t> ops;
    // Operations are compared with their bias included, so a write sent with a lock bias would not
    // be listed.
    for (uint16_t o : engine_.Ops(from))
      if (o == op::kInsert || o == op::kUpdate || o == op::kDelete || o == op::kUpdateChunk ||
          o == op::kBeginTransaction || o == op::kEndTransaction || o == op::kAbortTransaction)
        ops.push_back(o);
    return ops;
  }
};

TEST_F(BTRVTableChainRequests, AMoveReadsEverythingFirstAndWritesWholeRecords) {
  auto table = ChainTable();
  int first = 0;
  table->OnFirstOfsChanged = [&](int ofs) { first = ofs; };
  size_t from = engine_.calls.size();
  table->KettungMove(16, 18);  // 17 -> 16 -> 18
  // Three updates because all three records change a link: 16 gets new neighbours on both sides,
  // 17 becomes the first, 18 gets a new predecessor.
  EXPECT_EQ(Writes(from), (std::vector<uint16_t>{op::kBeginTransaction, op::kUpdate, op::kUpdate,
                                                 op::kUpdate, op::kEndTransaction}));
  // Between the first write and the end of the transaction only the repositioning before each
  // write reads (4 bytes); every write is the whole record.
  bool writing = false;
  for (size_t i = from; i < engine_.calls.size(); ++i) {
    const EngineCall& call = engine_.calls[i];
    if (call.op == op::kEndTransaction) break;
    if (call.op == op::kUpdate) {
      writing = true;
      EXPECT_EQ(call.lengthIn, 37u);
    }
    if (writing && call.op == op::kGetDirect) {
      // Four bytes are enough to send the position and set the cursor; the engine answers with a
      // short-buffer status but stands on the record.
      EXPECT_EQ(call.lengthIn, 4u);
    }
  }
  EXPECT_EQ(engine_.records[0].second, Record(17, 16, 18, "one"));
  EXPECT_EQ(engine_.records[1].second, Record(0, 17, 16, "two"));
  EXPECT_EQ(engine_.records[2].second, Record(16, 18, 0, "three"));
  EXPECT_EQ(first, 17);
  EXPECT_EQ(table->FirstOFS(), 17);
  EXPECT_EQ(table->FieldByName("Selbst")->AsInteger(), 16);  // it stands on the moved record

  // A record with data behind its fixed part: only the links are written.
  engine_.records.clear();
  engine_.nextPosition = 16;
  auto withNote = ChainTable(true);
  from = engine_.calls.size();
  withNote->KettungMove(16, 18);
  EXPECT_EQ(Writes(from),
            (std::vector<uint16_t>{op::kBeginTransaction, op::kUpdateChunk, op::kUpdateChunk,
                                   op::kUpdateChunk, op::kEndTransaction}));
  const EngineCall* chunk = engine_.Last(op::kUpdateChunk);
  ASSERT_NE(chunk, nullptr);
  // 8 bytes of header, 12 for one chunk descriptor and 12 of data. The chunk starts at offset 1
  // and covers Vor, Selbst and Naechst.
  EXPECT_EQ(chunk->lengthIn, 32u);
  EXPECT_EQ(LE32(chunk->dataIn, 8), 1u);
  EXPECT_EQ(LE32(chunk->dataIn, 12), 12u);
  EXPECT_EQ(engine_.records[2].second, Record(16, 18, 0, "three"));
}

TEST_F(BTRVTableChainRequests, NothingIsWrittenWhenAReadFails) {
  struct Case {
    const char* name;
    int from, to;
    int failingRead;  // Get Direct calls that pass before the failing one; -1: none fails
    std::vector<uint16_t> writes;
  } cases[] = {
      {"the record to move is gone", 99, 18, -1, {op::kBeginTransaction, op::kAbortTransaction}},
      {"the target is gone", 16, 99, -1, {op::kBeginTransaction, op::kAbortTransaction}},
      {"a neighbour cannot be read", 16, 18, 2, {op::kBeginTransaction, op::kAbortTransaction}},
      {"already in front of the target",
       16,
       17,
       -1,
       {op::kBeginTransaction, op::kAbortTransaction}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_.records.clear();
    engine_.nextPosition = 16;
    auto table = ChainTable();
    const auto before = engine_.records;
    if (c.failingRead >= 0)
      engine_.failAt[op::kGetDirect] = {c.failingRead, btrieve::status::kInvalidRecordAddress};
    const size_t from = engine_.calls.size();
    table->KettungMove(c.from, c.to);
    // The transaction opens before the reads, so even a move that turns out to change nothing ends
    // with an abort.
    EXPECT_EQ(Writes(from), c.writes);
    EXPECT_EQ(engine_.records, before);
    // Removes an entry that did not fire, so it cannot hit the next case.
    engine_.failAt.clear();
  }
}

TEST_F(BTRVTableChainRequests, AnInsertPostsOnlyWhenEverythingCanBeRead) {
  auto table = ChainTable();
  table->OnRecordOK = [](bool& ok, TDataSet*) { ok = true; };
  ASSERT_TRUE(table->GetDirect(17));
  // The successor of the current record is gone: nothing is posted.
  engine_.records.erase(engine_.records.begin() + 2);
  table->Insert();
  size_t from = engine_.calls.size();
  EXPECT_EQ(table->InsertKettung(), -1);
  EXPECT_EQ(Writes(from), (std::vector<uint16_t>{op::kBeginTransaction, op::kAbortTransaction}));
  EXPECT_EQ(table->Status(), btrieve::status::kInvalidRecordAddress);
  // Unlike an edit refused while posting, this one keeps the insert state, so the entered values
  // are still there until Cancel.
  EXPECT_EQ(table->State(), TDataSetState::dsInsert);
  table->Cancel();
  // Linked in front of 17: the new record, then 16 and 17, between Begin and End.
  table->SetInsertKettungArt(TBTRVInsertTyp::iPrior);
  ASSERT_TRUE(table->GetDirect(17));
  from = engine_.calls.size();
  EXPECT_EQ(table->InsertKettung(), 0);
  // The new record is written twice: its position exists only after the insert, and Selbst needs
  // it. Record 18 is still gone, but linking in front of 17 touches just 16 and 17.
  EXPECT_EQ(Writes(from), (std::vector<uint16_t>{op::kBeginTransaction, op::kInsert, op::kUpdate,
                                                 op::kUpdate, op::kUpdate, op::kEndTransaction}));
  const uint32_t n = engine_.records.back().first;
  // Offset 9 is Naechst of record 16, offset 1 is Vor of record 17; both must name the new record,
  // here 19.
  EXPECT_EQ(LE32(engine_.records[0].second, 9), n);
  EXPECT_EQ(LE32(engine_.records[1].second, 1), n);
  EXPECT_EQ(engine_.records.back().second.substr(1, 12), Record(16, n, 17, "").substr(1, 12));
}

}  // namespace
