// The position tree on chains written into a real chain file: lots, titles and positions inserted
// through the views of their kinds in one order and linked in another, with records of other
// kinds among them. The tree follows the chain, never the numbers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "projectdata/core/ChainWalker.h"
#include "projects/core/PositionTree.h"

namespace {

using projects::BuildPositionTree;
using projects::ChainHead;
using projects::ChainOutcome;
using projects::PositionNode;
using projects::PositionOfNodeText;
using projects::PositionTree;

constexpr int kNone = -1;      // NAECHST 0; no parent
constexpr int kDangling = -2;  // NAECHST at a position whose record was deleted

// kz picks the view and the fields the row is written through. The texts are UTF-8, and TextOf
// decodes them before a comparison.
struct Rec {
  char kz;
  const char* nr;
  const char* name;
};

// In insert order; the chain cases link some of them.
const std::vector<Rec> kFile = {
    {'L', "1", "Rohbau"},       {'T', "1.1", "Erdarbeiten"},   {'P', "10", "Aushub"},
    {'P', "20", "Verfüllen"},   {'L', "2", "Ausbau"},          {'P', "30", "Estrich"},
    {'T', "2.1", "Schächte"},   {'P', "40", "Schacht"},        {'X', "50", "Zwischentext"},
    {'B', "60", "Bild"},        {'V', "70", "Verweis"},        {'P', "05", "Vorab"},
    {'T', "0.1", "Vorbemerk."}, {'Z', "99", "Rechnungszeile"},
};
// Indexes into kFile and, since SetUp fills both in step, into positions_. A row put into the
// middle of kFile shifts all names behind it. P05 has the lowest position number but index 11, so
// file order and number order differ.
constexpr int L1 = 0, T11 = 1, P10 = 2, P20 = 3, L2 = 4, P30 = 5, T21 = 6, P40 = 7, X50 = 8,
              B60 = 9, V70 = 10, P05 = 11, T01 = 12, Z99 = 13;

// Three views work on one data file: SetUp creates it for POS_Table alone, and Link reads lots and
// titles through pos_ at the positions their own views reported.
class PositionTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateDataFile("POS_Table");
    pos_ = View("POS_Table");
    lots_ = View("LOS_Table");
    titles_ = View("Titel_Table");
    for (const Rec& r : kFile) {
      // Kinds other than L and T, so X, B, V and Z too, are written as positions.
      TVAccess& view = r.kz == 'L' ? *lots_ : r.kz == 'T' ? *titles_ : *pos_;
      view.Clear();
      view.SetFieldValue("KZ", std::string(1, r.kz));
      view.SetFieldValue("KOMMNR", std::string("4711      "));
      view.SetFieldValue(r.kz == 'L'   ? "LOSNR"
                         : r.kz == 'T' ? "TITELNR"
                                       : "POSNR",
                         std::string(r.nr));
      view.SetFieldValue(r.kz == 'L'   ? "L_BEZ1"
                         : r.kz == 'T' ? "T_BEZ1"
                                       : "POSBEZ1",
                         std::string(r.name));
      ASSERT_EQ(view.Insert(), 0) << r.kz << r.nr;
      positions_.push_back(view.Position());
    }
  }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    view->SetRequireOpen(true);
    EXPECT_EQ(view->Open(), 0) << table;
    return view;
  }

  // Links the records of chain in that order; the last one's NAECHST as lastNext says.
  void Link(const std::vector<int>& chain, int lastNext) {
    // Cases of one test share the file, so a call overwrites the links of the records it names.
    // Records outside the chain keep older links, which does no harm because nothing in the new
    // chain points to them. An empty chain changes nothing.
    for (size_t i = 0; i < chain.size(); ++i) {
      uint32_t next = 0;
      if (i + 1 < chain.size()) {
        next = positions_[chain[i + 1]];
      } else if (lastNext == kDangling) {
        // This has to run before pos_ reads the record to be linked: it clears, inserts and
        // deletes through the same view and would replace the loaded record.
        next = DeletedPosition();
      } else if (lastNext != kNone) {
        // Closes a cycle. With chain L1, T11, P10, P20 and lastNext T11, the walk goes L1, T11,
        // P10, P20 and back to T11.
        next = positions_[lastNext];
      }
      pos_->SetPosition(positions_[chain[i]]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      // Only the links are replaced in the record just read; the other fields go back to the file
      // as they were.
      ChainHead head = ChainHead::FromRecord(pos_->RecordBuffer());
      // vor follows the order of the chain even when the last record links back: T11 still names
      // L1 as its predecessor, not P20.
      head.vor = i == 0 ? 0 : int32_t(positions_[chain[i - 1]]);
      head.selbst = int32_t(positions_[chain[i]]);
      head.naechst = int32_t(next);
      head.ToRecord(pos_->RecordBuffer());
      ASSERT_EQ(pos_->Update(), 0);
    }
  }

  // Gives a position that was valid a moment ago but no longer has a record. It is taken before
  // the delete, while the view still stands on the record.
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

  // The text a node of record r must have.
  QString TextOf(int r) const {
    const Rec& rec = kFile[size_t(r)];
    QString text = QString::fromUtf8(rec.nr) + " " + QString::fromUtf8(rec.name);
    // Only positions carry their record position: P10 at position 2048 would read "10
    // Aushub\2048", while a lot ends after its name.
    if (rec.kz == 'P') text += "\\" + QString::number(positions_[size_t(r)]);
    return text;
  }

  // Declared before the views, so it is destroyed after them and the directory outlives the open
  // files.
  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_, lots_, titles_;
  std::vector<uint32_t> positions_;
};

TEST_F(PositionTreeTest, HangsNodesUnderTheLastLotAndTitleOfTheWalk) {
  enum class Closed { kNothing, kLots, kTitles };
  struct Node {
    int record;
    int parent;  // record of the parent node, kNone for the root
  };
  struct Case {
    const char* name;
    std::vector<int> chain;  // empty: ERSTEPOS 0
    int lastNext;
    Closed closed;
    // In walk order. Both numbers of a Node are kFile indexes, not places in the tree.
    std::vector<Node> nodes;
    ChainOutcome outcome;
    int16_t status;
  };
  const Case cases[] = {
      {"positions before any title under the root, also after a lot",
       {P05, L1, P10, T11, P20},
       kNone,
       Closed::kNothing,
       {{P05, kNone}, {L1, kNone}, {P10, kNone}, {T11, L1}, {P20, T11}},
       ChainOutcome::kEnd,
       0},
      {"a title before any lot under the root",
       {T01, P10, L1, T11, P20},
       kNone,
       Closed::kNothing,
       {{T01, kNone}, {P10, T01}, {L1, kNone}, {T11, L1}, {P20, T11}},
       ChainOutcome::kEnd,
       0},
      {"after a title under that title, also after a new lot",
       {L1, T11, P10, L2, P30, T21, P40},
       kNone,
       Closed::kNothing,
       {{L1, kNone}, {T11, L1}, {P10, T11}, {L2, kNone}, {P30, T11}, {T21, L2}, {P40, T21}},
       ChainOutcome::kEnd,
       0},
      {"other kinds passed over",
       {L1, X50, T11, B60, P10, V70, Z99, P20},
       kNone,
       Closed::kNothing,
       {{L1, kNone}, {T11, L1}, {P10, T11}, {P20, T11}},
       ChainOutcome::kEnd,
       0},
      {"ERSTEPOS 0", {}, kNone, Closed::kNothing, {}, ChainOutcome::kEnd, 0},
      {"a chain record that cannot be read keeps what was read",
       {L1, T11, P10},
       kDangling,
       Closed::kNothing,
       {{L1, kNone}, {T11, L1}, {P10, T11}},
       ChainOutcome::kReadFailed,
       43},
      {"a link back keeps what was read",
       {L1, T11, P10, P20},
       T11,
       Closed::kNothing,
       {{L1, kNone}, {T11, L1}, {P10, T11}, {P20, T11}},
       ChainOutcome::kLinkBack,
       0},
      {"a lot that cannot be read ends the walk",
       {T01, P10, L1, T11, P20},
       kNone,
       Closed::kLots,
       {{T01, kNone}, {P10, T01}},
       ChainOutcome::kReadFailed,
       3},
      {"a title that cannot be read ends the walk",
       {L1, P10, T11, P20},
       kNone,
       Closed::kTitles,
       {{L1, kNone}, {P10, kNone}},
       ChainOutcome::kReadFailed,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link(c.chain, c.lastNext);
    // Reads through a closed view fail with Btrieve status 3, file not open, while pos_ can still
    // follow the chain. With the lots closed, T01, P10, L1, T11, P20 gives T01 and P10 and stops
    // at L1; T11 is not reached although its view is open.
    if (c.closed == Closed::kLots) {
      ASSERT_EQ(lots_->Close(), 0);
    }
    if (c.closed == Closed::kTitles) {
      ASSERT_EQ(titles_->Close(), 0);
    }

    // A start of 0 stands for a project without positions: no nodes, and the outcome is a normal
    // end.
    const PositionTree tree = BuildPositionTree(
        *pos_, *lots_, *titles_, c.chain.empty() ? 0 : positions_[c.chain.front()], "4711 Neubau");
    EXPECT_EQ(tree.rootText, "4711 Neubau");
    EXPECT_EQ(tree.outcome, c.outcome);
    EXPECT_EQ(tree.status, c.status);
    // Must stop the test on a difference, since the loop indexes tree.nodes by the expected count.
    ASSERT_EQ(tree.nodes.size(), c.nodes.size());
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      SCOPED_TRACE(i);
      const PositionNode& node = tree.nodes[i];
      const int record = c.nodes[i].record;
      EXPECT_EQ(node.position, positions_[size_t(record)]);
      EXPECT_EQ(node.text, TextOf(record));
      const char kz = kFile[size_t(record)].kz;
      EXPECT_EQ(node.kind, kz == 'L'   ? PositionNode::Kind::kLot
                           : kz == 'T' ? PositionNode::Kind::kTitle
                                       : PositionNode::Kind::kPosition);
      // node.parent is an index into tree.nodes, so it is translated through the record position.
      // In the case starting with T01, the parent of P10 is node 0, whose position leads to record
      // 12, T01.
      const int parent =
          node.parent < 0 ? kNone : IndexOf(tree.nodes[size_t(node.parent)].position);
      EXPECT_EQ(parent, c.nodes[i].parent);
      // A parent stands before its children, so a reader can build the tree in one pass. The first
      // node passes with a negative parent.
      EXPECT_LT(node.parent, int(i));
    }
    // The next case needs both views open again. Open must also return 0 for a view that was not
    // closed in this case.
    ASSERT_EQ(lots_->Open(), 0);
    ASSERT_EQ(titles_->Open(), 0);
  }
}

TEST_F(PositionTreeTest, NodeTextsAreTheRecordsOwnAndLeadBackToThem) {
  // Title 2.1 is linked under lot 1 on purpose: its text stays "2.1 Schächte", taken from the
  // record and not derived from its place.
  Link({L1, T21, P20}, kNone);
  const PositionTree tree = BuildPositionTree(*pos_, *lots_, *titles_, positions_[L1], "");
  ASSERT_EQ(tree.nodes.size(), 3u);
  EXPECT_EQ(tree.nodes[0].text, "1 Rohbau");
  EXPECT_EQ(tree.nodes[1].text, "2.1 Schächte");
  EXPECT_EQ(tree.nodes[2].text, "20 Verfüllen\\" + QString::number(positions_[P20]));
  EXPECT_EQ(PositionOfNodeText(tree.nodes[2].text), positions_[P20]);
  EXPECT_EQ(PositionOfNodeText(tree.nodes[0].text), 0u);
}

TEST(PositionOfNodeText, TakesTheNumberAfterTheBackslash) {
  struct Case {
    const char* text;
    uint32_t position;
  };
  // What follows the last backslash must be digits throughout: "2 Zoll" and " 12" give 0, as does
  // an empty rest. 4294967295 is the largest uint32_t; one more gives 0 instead of wrapping round.
  const Case cases[] = {
      {"10 Aushub\\2048", 2048},
      {"1 Rohbau", 0},
      // A description may hold a backslash itself; the position is always last.
      {"20 Rohr 1\\2 Zoll\\4096", 4096},
      {"20 Rohr 1\\2 Zoll", 0},
      {"10 Aushub\\", 0},
      {"10 Aushub\\ 12", 0},
      {"10 Aushub\\4294967295", 4294967295u},
      {"10 Aushub\\4294967296", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PositionOfNodeText(QString::fromUtf8(c.text)), c.position) << c.text;
  }
}

}  // namespace
