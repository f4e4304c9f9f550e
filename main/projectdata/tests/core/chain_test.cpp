// The chain walker on small chains written into a real chain file through the engine: records are
// inserted in one physical order and linked in another, with invoice lines and down-payment
// markers of the same project in the file that a walk must never meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "projectdata/core/ChainWalker.h"

namespace {

using projects::ChainGroups;
using projects::ChainHead;
using projects::ChainOutcome;
using projects::ChainWalker;
using projects::TableChainSource;
using projects::VAccessChainSource;

constexpr int kNone = -1;      // NAECHST 0
constexpr int kDangling = -2;  // NAECHST at a position whose record was deleted

// One record of the file, in insert order.
struct Rec {
  char kz;
  const char* nr;
};

class ChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateDataFile("POS_Table");
    pos_ = std::make_unique<TVAccess>("VA_POS");
    pos_->SetDdfPath(dir_.Path());
    pos_->SetTableName("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
  }

  // Inserts the records; positions_ holds their positions by index.
  void Insert(const std::vector<Rec>& records) {
    for (const Rec& r : records) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, r.kz));
      pos_->SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
      pos_->SetFieldValue(r.kz == 'L'   ? "LOSNR"
                          : r.kz == 'T' ? "TITELNR"
                                        : "POSNR",
                          std::string(r.nr));
      ASSERT_EQ(pos_->Insert(), 0) << r.kz << r.nr;
      ASSERT_NE(pos_->Position(), 0u);
      positions_.push_back(pos_->Position());
    }
  }

  // Links the records of chain (indexes) in that order; the last one's NAECHST as lastNext says.
  void Link(const std::vector<int>& chain, int lastNext) {
    for (size_t i = 0; i < chain.size(); ++i) {
      ChainHead head;
      head.vor = i == 0 ? 0 : int32_t(positions_[chain[i - 1]]);
      head.selbst = int32_t(positions_[chain[i]]);
      if (i + 1 < chain.size()) {
        head.naechst = int32_t(positions_[chain[i + 1]]);
      } else if (lastNext == kDangling) {
        head.naechst = int32_t(DeletedPosition());
      } else if (lastNext != kNone) {
        head.naechst = int32_t(positions_[lastNext]);
      }
      SetHead(positions_[chain[i]], [&](ChainHead& h) {
        h.vor = head.vor;
        h.selbst = head.selbst;
        h.naechst = head.naechst;
      });
    }
  }

  template <typename Change>
  void SetHead(uint32_t position, Change change) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
    ChainHead head = ChainHead::FromRecord(pos_->RecordBuffer());
    change(head);
    head.ToRecord(pos_->RecordBuffer());
    ASSERT_EQ(pos_->Update(), 0);
  }

  // The position of a record that was inserted and deleted again.
  uint32_t DeletedPosition() {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("POSNR", std::string("gone"));
    EXPECT_EQ(pos_->Insert(), 0);
    const uint32_t position = pos_->Position();
    EXPECT_EQ(pos_->Delete(), 0);
    return position;
  }

  int IndexOf(uint32_t position) const {
    for (size_t i = 0; i < positions_.size(); ++i)
      if (positions_[i] == position) return int(i);
    return kNone;
  }

  // The walk's records as indexes.
  std::vector<int> Walk(ChainWalker& walker) {
    std::vector<int> walked;
    while (walker.Next()) walked.push_back(IndexOf(walker.Current().position));
    return walked;
  }

  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_;
  std::vector<uint32_t> positions_;
};

// Lots, titles and positions inserted out of their chain order, with an invoice line and a
// down-payment marker of the project between them.
const std::vector<Rec> kFile = {
    {'P', "2"}, {'Z', "1"}, {'T', "1"}, {'L', "1"}, {'P', "1"}, {'R', "1"}, {'P', "3"}, {'T', "2"},
};
constexpr int P2 = 0, Z1 = 1, T1 = 2, L1 = 3, P1 = 4, R1 = 5, P3 = 6, T2 = 7;

TEST_F(ChainTest, WalksAlongNaechstAndEndsWithItsOutcome) {
  struct Case {
    const char* name;
    std::vector<int> chain;  // empty: ERSTEPOS 0
    int lastNext;
    std::vector<int> walked;
    ChainOutcome outcome;
    int16_t status;
    int endAt;  // index of the record the walk ended on, kNone for none
  };
  const Case cases[] = {
      {"whole chain",
       {L1, T1, P1, P2, T2, P3},
       kNone,
       {L1, T1, P1, P2, T2, P3},
       ChainOutcome::kEnd,
       0,
       kNone},
      {"ERSTEPOS 0", {}, kNone, {}, ChainOutcome::kEnd, 0, kNone},
      {"NAECHST 0 before further records",
       {L1, T1, P1},
       kNone,
       {L1, T1, P1},
       ChainOutcome::kEnd,
       0,
       kNone},
      {"link back", {L1, T1, P1, P2}, T1, {L1, T1, P1, P2}, ChainOutcome::kLinkBack, 0, T1},
      {"link back to the first", {T1, P1}, T1, {T1, P1}, ChainOutcome::kLinkBack, 0, T1},
      {"self link", {L1, T1, P1}, P1, {L1, T1, P1}, ChainOutcome::kSelfLink, 0, P1},
      {"self link of the only record", {P3}, P3, {P3}, ChainOutcome::kSelfLink, 0, P3},
      {"dangling position", {L1, T1}, kDangling, {L1, T1}, ChainOutcome::kReadFailed, 43, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    positions_.clear();
    ASSERT_EQ(pos_->Close(), 0);
    std::filesystem::remove(dir_.Path() + "WR_LTP_1.DAT");
    dir_.CreateDataFile("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
    Insert(kFile);
    Link(c.chain, c.lastNext);

    VAccessChainSource source(*pos_);
    ChainWalker walker(source, c.chain.empty() ? 0 : positions_[c.chain.front()]);
    EXPECT_EQ(Walk(walker), c.walked);
    EXPECT_EQ(walker.Outcome(), c.outcome);
    EXPECT_EQ(walker.Status(), c.status);
    EXPECT_EQ(walker.Count(), c.walked.size());
    if (c.endAt != kNone) {
      EXPECT_EQ(walker.EndPosition(), positions_[c.endAt]);
      const auto target = std::find(c.walked.begin(), c.walked.end(), c.endAt);
      EXPECT_EQ(walker.LinkTargetIndex(), size_t(target - c.walked.begin()));
    }
    if (c.outcome == ChainOutcome::kReadFailed) {
      EXPECT_NE(walker.EndPosition(), 0u);
    }
    // An ended walk stays ended.
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.Outcome(), c.outcome);
  }
}

TEST_F(ChainTest, TheRecordIsCurrentInTheViewItWasReadThrough) {
  Insert(kFile);
  Link({L1, T1, P1, P2}, kNone);
  VAccessChainSource source(*pos_);
  ChainWalker walker(source, positions_[L1]);
  std::vector<std::string> numbers;
  while (walker.Next()) {
    const auto& step = walker.Current();
    ASSERT_NE(step.record, nullptr);
    EXPECT_EQ(ChainHead::FromRecord(step.record).selbst, int32_t(step.position));
    EXPECT_EQ(pos_->Position(), step.position);
    numbers.push_back(std::string(1, step.head.kz) + pos_->FieldText("LOSNR") +
                      pos_->FieldText("TITELNR") + pos_->FieldText("POSNR"));
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"L1", "T1", "P1", "P2"}));
}

TEST_F(ChainTest, CheckReportsLinksThatDisagree) {
  struct Case {
    const char* name;
    int record;  // whose head is changed
    int32_t ChainHead::*field;
    int setTo;  // a record index, or kNone for 0
    bool selbstDisagrees, vorDisagrees;
  };
  const Case cases[] = {
      {"SELBST of another record", P1, &ChainHead::selbst, P3, true, false},
      {"SELBST 0", P1, &ChainHead::selbst, kNone, true, false},
      {"VOR not the previous", P2, &ChainHead::vor, L1, false, true},
      {"VOR of the first not 0", L1, &ChainHead::vor, P3, false, true},
  };
  Insert(kFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link({L1, T1, P1, P2}, kNone);
    SetHead(positions_[c.record], [&](ChainHead& h) {
      h.*c.field = c.setTo == kNone ? 0 : int32_t(positions_[c.setTo]);
    });
    VAccessChainSource source(*pos_);
    for (bool check : {false, true}) {
      ChainWalker walker(source, positions_[L1]);
      walker.SetCheckLinks(check);
      std::vector<int> flagged;
      while (walker.Next()) {
        const auto& step = walker.Current();
        const bool expected = check && IndexOf(step.position) == c.record;
        EXPECT_EQ(step.selbstDisagrees, expected && c.selbstDisagrees) << step.index;
        EXPECT_EQ(step.vorDisagrees, expected && c.vorDisagrees) << step.index;
      }
      // A disagreeing link is reported, the walk goes on.
      EXPECT_EQ(walker.Outcome(), ChainOutcome::kEnd);
      EXPECT_EQ(walker.Count(), 4u);
    }
  }
}

TEST_F(ChainTest, GroupsByTheChainNotByNumbers) {
  // A position before any lot and title, lots and titles out of their number order.
  const std::vector<Rec> file = {{'P', "1"}, {'L', "2"}, {'P', "2"}, {'T', "9"}, {'P', "3"},
                                 {'T', "1"}, {'P', "4"}, {'L', "1"}, {'P', "5"}, {'T', "5"}};
  Insert(file);
  Link({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, kNone);
  // Per record: its lot and its title as record indexes.
  const std::vector<std::pair<int, int>> expected = {
      {kNone, kNone}, {1, kNone}, {1, kNone}, {1, 3},     {1, 3},
      {1, 5},         {1, 5},     {7, kNone}, {7, kNone}, {7, 9},
  };
  VAccessChainSource source(*pos_);
  ChainWalker walker(source, positions_[0]);
  ChainGroups groups;
  std::vector<std::pair<int, int>> got;
  while (walker.Next()) {
    const auto group = groups.Add(walker.Current());
    got.emplace_back(group.lot ? IndexOf(group.lot) : kNone,
                     group.title ? IndexOf(group.title) : kNone);
  }
  EXPECT_EQ(got, expected);
}

TEST_F(ChainTest, TableSourceWalksAndAnswersTheStatusWithoutRaising) {
  Insert(kFile);
  Link({L1, T1, P1, P2}, kDangling);
  TBTRVTable table;
  DefineTable(dir_.Schema("POS_Table"), table);
  table.SetTableName(dir_.Path() + "WR_LTP_1.DAT");
  table.Open();
  TableChainSource source(table);
  ChainWalker walker(source, positions_[L1]);
  std::vector<std::string> numbers;
  while (walker.Next()) {
    const auto& step = walker.Current();
    EXPECT_EQ(step.record, nullptr);
    EXPECT_EQ(step.head.selbst, int32_t(step.position));
    numbers.push_back(std::string(1, step.head.kz) + table.FieldByName("POSNR")->AsString());
  }
  EXPECT_EQ(numbers, (std::vector<std::string>{"L", "T", "P1", "P2"}));
  EXPECT_EQ(walker.Outcome(), ChainOutcome::kReadFailed);
  EXPECT_EQ(walker.Status(), 43);
  // The table stays on the last record read and raises again as before.
  EXPECT_EQ(table.FieldByName("POSNR")->AsString(), "2");
  EXPECT_TRUE(table.OnStatusError == nullptr);
}

}  // namespace
