// The project tree of the document search window: its build along the chain of a real project,
// the marking rules and the selection entries, the parts-list lines and the copy options.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <atomic>

#include "Controll.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "IniFile.h"
#include "MessageService.h"
#include "projectdata/core/EditorState.h"
#include "search/core/CopyOptions.h"
#include "search/core/PositionTree.h"
#include "search/core/PositionTreeBuild.h"
#include "search/forms/PositionTreePanel.h"
#include "search/tests/DocSearchFixture.h"

// GoogleTest finds PrintTo through the namespace of the argument's type. Both overloads therefore
// stand in the global namespace beside QString and QStringList; inside the anonymous namespace
// below, failure messages would no longer pick them up.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& s, std::ostream* os) {
  *os << '[' << s.join(u',').toStdString() << ']';
}

namespace {

using docsearch_test::DocSearchFixture;
using docsearch_test::TLargeProject;
using K = TTreeNodeKind;

// A small tree: root; lot 1 (title 1: positions 11, 12, text 13; title 2: position 21,
// supplement 22); lot 2 (title 3: position 31).
struct SmallTree {
  TPositionTree tree;
  // Node indices as AddNode returned them. The nodes are added depth first, so root is 0, lot1 is
  // 1, t1 is 2 and so on up to p31 at 11. Several tests loop over index ranges or compute with
  // these numbers, so a node inserted in between shifts their expectations.
  int root, lot1, t1, p11, p12, x13, t2, p21, s22, lot2, t3, p31;
  // The tests fill the modes by position: the letter of `Modus`, copy mode, parts-list copy,
  // DispoModus, AuswahlBehalten. For example {0, true} is copy mode without a letter, and {'M',
  // false, false, false, true} is 'M' with AuswahlBehalten.
  explicit SmallTree(TTreeModes modes = {}) {
    tree.SetModes(modes);
    root = tree.AddNode(K::Root, -1, 0, "1001 Projekt", false);
    lot1 = tree.AddNode(K::Lot, root, 100, "1 Los", false);
    t1 = tree.AddNode(K::Title, lot1, 110, "1", false);
    p11 = tree.AddNode(K::Position, t1, 111, "11", false);
    p12 = tree.AddNode(K::Subtotal, t1, 112, "Zwischensumme", false);
    x13 = tree.AddNode(K::Text, t1, 113, "Text: a b", false);
    t2 = tree.AddNode(K::Title, lot1, 120, "2", false);
    p21 = tree.AddNode(K::Position, t2, 121, "21", false);
    // Deliberately contradictory: the kind says lot while the supplement flag is set. The flag has
    // to win, so this node lists as "P;122", is not counted as a lot and has no group of its own.
    s22 = tree.AddNode(K::Lot, t2, 122, "N", true);
    lot2 = tree.AddNode(K::Lot, root, 200, "2 Los", false);
    t3 = tree.AddNode(K::Title, lot2, 210, "3", false);
    p31 = tree.AddNode(K::Position, t3, 211, "31", false);
  }
};

// An entry is a letter, a semicolon and the number given to AddNode. The root yields an empty
// entry, so it has nothing to put into the selection list.
TEST(PositionTreeMarking, EntriesCarryTheKindLetterAndTheChainPosition) {
  SmallTree s;
  EXPECT_EQ(s.tree.Node(s.root).Entry(), "");
  EXPECT_EQ(s.tree.Node(s.lot1).Entry(), "L;100");
  EXPECT_EQ(s.tree.Node(s.t1).Entry(), "T;110");
  EXPECT_EQ(s.tree.Node(s.p11).Entry(), "P;111");
  EXPECT_EQ(s.tree.Node(s.p12).Entry(), "P;112");  // subtotal
  EXPECT_EQ(s.tree.Node(s.x13).Entry(), "X;113");
  EXPECT_EQ(s.tree.Node(s.s22).Entry(), "P;122");  // a supplement, whatever its kind letter

  TAuswahlEntry entry;
  ASSERT_TRUE(TAuswahlEntry::Parse("p;4711", entry));
  EXPECT_EQ(entry.Letter, u'p');
  EXPECT_EQ(entry.Selbst, 4711u);
  // Rejected are a missing letter, a missing separator, a missing or non-numeric number, a letter
  // part longer than one character, and a sign, since the number is unsigned.
  for (const char* bad : {"", "P", "P;", "P;x", ";12", "PP;1", "P;-1"})
    EXPECT_FALSE(TAuswahlEntry::Parse(bad, entry)) << bad;
}

// The second argument of MarkNode picks the action: 1 marks, 2 unmarks, and 0 marks a node that
// was unmarked. Mark and list entry are separate state and can drift apart, as the unmarking with
// 2 shows.
TEST(PositionTreeMarking, MarkNodeModesKeepTheListInStep) {
  SmallTree s;
  s.tree.MarkNode(s.p11, 0);
  s.tree.MarkNode(s.p11, 1);  // already marked: not listed twice
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"P;111"}));
  s.tree.MarkNode(s.p11, 2);  // without `Modus` 'P' unmarking keeps the entry
  EXPECT_FALSE(s.tree.Node(s.p11).Marked);
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"P;111"}));
  s.tree.MarkNode(s.root, 0);  // the root only changes its mark
  EXPECT_TRUE(s.tree.Node(s.root).Marked);
  EXPECT_EQ(s.tree.Auswahl().size(), 1);

  // Same steps with `Modus` 'P': here unmarking with 2 also removes the entry.
  SmallTree p({'P'});
  p.tree.MarkNode(p.p11, 1);
  p.tree.MarkNode(p.p11, 2);
  EXPECT_TRUE(p.tree.Auswahl().isEmpty());
}

// In copy mode a click on a lot flips every node up to the next lot, it does not simply mark them.
// A node marked earlier ends up unmarked, and while one lot is marked a click on another is turned
// down.
TEST(PositionTreeMarking, ALotInCopyModeTogglesItsGroupAndASecondLotIsRefused) {
  SmallTree s({0, true});
  s.tree.MarkNode(s.p21, 1);  // marked before: the lot's toggle unmarks it
  EXPECT_EQ(s.tree.Click(s.lot1), TMarkOutcome::Changed);
  // P;121 is gone from the list, so flipping a node off through a click drops its entry even
  // without `Modus` 'P', unlike MarkNode with 2. The other seven nodes of the lot follow in tree
  // order.
  EXPECT_EQ(s.tree.Auswahl(),
            QStringList({"L;100", "T;110", "P;111", "P;112", "X;113", "T;120", "P;122"}));
  EXPECT_FALSE(s.tree.Node(s.p21).Marked);
  EXPECT_FALSE(s.tree.Node(s.lot2).Marked);
  EXPECT_EQ(s.tree.MarkedLots(), 1);

  // A refused click must leave list, marks and lot count untouched, hence the copy taken before
  // it.
  const QStringList before = s.tree.Auswahl();
  EXPECT_EQ(s.tree.Click(s.lot2), TMarkOutcome::LotRefused);
  EXPECT_EQ(s.tree.Auswahl(), before);
  EXPECT_FALSE(s.tree.Node(s.lot2).Marked);
  EXPECT_EQ(s.tree.MarkedLots(), 1);

  // A title's group ends at the next title; a supplement node is no lot and marks nothing below.
  SmallTree f({0, true});
  EXPECT_EQ(f.tree.Click(f.t1), TMarkOutcome::Changed);
  EXPECT_EQ(f.tree.Click(f.s22), TMarkOutcome::Changed);
  EXPECT_EQ(f.tree.Auswahl(), QStringList({"T;110", "P;111", "P;112", "X;113", "P;122"}));
  EXPECT_EQ(f.tree.MarkedLots(), 0);
}

TEST(PositionTreeMarking, PrintSelectionListsTitleAndLotBeforeThePosition) {
  // The node is a pointer to member because each case builds its own SmallTree; an index taken
  // from one tree object would need that object to exist before the table.
  struct Case {
    const char* name;
    int SmallTree::*node;
    QStringList expected;
  };
  // The order is title, lot, position, not the order of the tree: the click lists the enclosing
  // title first, then the lot, then the node itself.
  const Case cases[] = {
      {"position", &SmallTree::p11, {"T;110", "L;100", "P;111"}},
      {"text", &SmallTree::x13, {"T;110", "L;100", "X;113"}},
      {"supplement", &SmallTree::s22, {"T;120", "L;100", "P;122"}},
  };
  for (const Case& c : cases) {
    SmallTree s({'P'});
    EXPECT_EQ(s.tree.Click(s.*c.node), TMarkOutcome::Changed) << c.name;
    EXPECT_EQ(s.tree.Auswahl(), c.expected) << c.name;
  }

  // Unmarking the lot with `Modus` 'P' unmarks its group and takes the entries out.
  SmallTree s({'P'});
  s.tree.Click(s.p11);
  s.tree.Click(s.p21);
  // The second position shares lot 1 with the first, so L;100 is not listed again; only its own
  // title T;120 and P;121 are added.
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"T;110", "L;100", "P;111", "T;120", "P;121"}));
  EXPECT_EQ(s.tree.MarkedLots(), 1);  // the lot marked above the position counts
  // The lot was already marked by the clicks on its positions, so this click unmarks it. The loop
  // below covers indices 1 to 8, the whole of lot 1.
  s.tree.Click(s.lot1);
  EXPECT_TRUE(s.tree.Auswahl().isEmpty());
  for (int i = s.lot1; i < s.lot2; ++i) EXPECT_FALSE(s.tree.Node(i).Marked) << i;
  EXPECT_EQ(s.tree.MarkedLots(), 0);

  // Select all and none count the lots they mark and unmark.
  SmallTree all({'P', false, false, false, true});
  // AuswahlBehalten, the fifth mode value, lets the walk reach both lots, so the count is 2. With
  // 'M' alone it stops after the first lot, as the select-all cases further down show.
  all.tree.SelectAll(0);
  EXPECT_EQ(all.tree.MarkedLots(), 2);
  all.tree.Click(all.lot2);
  EXPECT_EQ(all.tree.MarkedLots(), 1);
  all.tree.SelectNone(0);
  EXPECT_EQ(all.tree.MarkedLots(), 0);
}

// With the third mode value set, a click takes a single position and reports CopyNow. Title and
// lot are not listed along with it, and titles, texts and positions already marked are ignored
// without changing the list.
TEST(PositionTreeMarking, PartsListCopyTakesOneUnmarkedPositionAtOnce) {
  SmallTree s({0, true, true});
  EXPECT_EQ(s.tree.Click(s.t1), TMarkOutcome::Ignored);
  EXPECT_EQ(s.tree.Click(s.x13), TMarkOutcome::Ignored);
  EXPECT_EQ(s.tree.Click(s.p11), TMarkOutcome::CopyNow);
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"P;111"}));
  EXPECT_EQ(s.tree.Click(s.p11), TMarkOutcome::Ignored);  // marked now
}

TEST(PositionTreeMarking, ContextMenuAddsPartsListEntriesForUnmarkedPositionsOnly) {
  SmallTree s({0, true});
  // The flag selects the letter: false gives a lower-case 'p', true gives 's'. Both differ from
  // the 'P' of a marked position, so the three sorts of entry can stand side by side in one list.
  EXPECT_TRUE(s.tree.AddPartsListEntry(s.p11, false));
  EXPECT_TRUE(s.tree.AddPartsListEntry(s.p21, true));
  EXPECT_TRUE(s.tree.AddPartsListEntry(s.p12, false));  // a subtotal is a position node
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.t1, false));
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.x13, false));
  // P;211 in the expected list comes from this mark alone; the refused call after it adds nothing.
  s.tree.MarkNode(s.p31, 0);
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.p31, true));
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"p;111", "s;121", "p;112", "P;211"}));
}

TEST(PositionTreeMarking, SelectAllAndNoneWalkTheFirstGroupOrEverything) {
  struct Case {
    const char* name;
    TTreeModes modes;
    int top;  // the topmost visible node: 0 the root, 2 the first title
    // Number of entries after SelectAll. The walk starts behind the topmost node: from 0 it covers
    // indices 1 to 8 for lot 1, or 1 to 11 for everything. From 2 it starts inside a lot and runs
    // on through lot 2, indices 3 to 11, which makes 9.
    int listed;
  };
  const Case cases[] = {
      {"first lot only", {'M'}, 0, 8},
      {"AuswahlBehalten", {'M', false, false, false, true}, 0, 11},
      {"DispoModus", {'M', false, false, true}, 0, 11},
      {"from a position on", {'M'}, 2, 9},
  };
  for (const Case& c : cases) {
    SmallTree s(c.modes);
    // Puts P;211 into the list beforehand. In the first case the walk never reaches that node, so
    // the expected 8 entries come out only if SelectAll drops the old list.
    s.tree.MarkNode(s.p31, 0);  // emptied first
    s.tree.SelectAll(c.top);
    EXPECT_EQ(s.tree.Auswahl().size(), c.listed) << c.name;
    // The last index walked is top + listed, and p31 has index 11. So 0 + 8 leaves P;211 out,
    // while 0 + 11 and 2 + 9 include it.
    EXPECT_EQ(s.tree.Auswahl().contains("P;211"), c.top + c.listed == 11) << c.name;
    s.tree.SelectNone(c.top);
    EXPECT_TRUE(s.tree.Auswahl().isEmpty()) << c.name;
    for (int i = c.top + 1; i < c.top + 1 + c.listed; ++i)
      EXPECT_FALSE(s.tree.Node(i).Marked) << c.name << " " << i;
  }
  SmallTree s({'M'});
  // Lot 1 is marked on its own, without its group, so the inversion meets both states: the lot
  // loses its mark and entry while p11 gains a mark.
  s.tree.MarkNode(s.lot1, 0);
  s.tree.InvertSelection(0);
  EXPECT_FALSE(s.tree.Node(s.lot1).Marked);
  EXPECT_TRUE(s.tree.Node(s.p11).Marked);
  EXPECT_FALSE(s.tree.Auswahl().contains("L;100"));
}

TEST(PositionTreeLabels, LabelsOfTheNodeKinds) {
  // Numbers arrive padded with blanks on either side and are trimmed. Root and lot labels then use
  // a single blank, while title and position labels fill the number up to 12 characters so that
  // the names line up.
  EXPECT_EQ(RootLabel("1001      ", "Neubau"), "1001 Neubau");
  EXPECT_EQ(LotLabel(" 1", "Rohbau", "Nord"), "1 Rohbau Nord");
  EXPECT_EQ(TitleLabel("         3", "Erdarbeiten", "Baugrube"),
            "3           Erdarbeiten Baugrube");
  EXPECT_EQ(PositionLabel("  12", "Leitung", "verlegen", 12.5),
            "12          Leitung verlegen | 12,50");
  // A text label takes the first two lines and drops the rest, so "dritte" is missing. A single
  // line keeps the blank that would join the second one, and a text of nothing but white space
  // leaves just the prefix.
  EXPECT_EQ(TextLabel("  erste\nzweite\ndritte \n"), "Text: erste zweite");
  EXPECT_EQ(TextLabel("nur eine"), "Text: nur eine ");
  EXPECT_EQ(TextLabel(" \n "), "Text: ");
  EXPECT_EQ(PartsListLine(1234.5, "m", "Rohr DN 20"), "1.234,50 m Rohr DN 20");
}

class PositionTreeBuildTest : public DocSearchFixture {
 protected:
  // Runs the build on the calling thread and copies the delivered nodes into the tree, which
  // stands in for what a window would do with the batches. An empty terminated function means the
  // build is not interrupted.
  TTreeBuildResult Build(uint32_t erstePos, TPositionTree& tree,
                         std::function<bool()> terminated = {}) {
    TTreeBuildHooks hooks;
    hooks.BatchSize = 7;  // several batches
    hooks.Terminated = std::move(terminated);
    hooks.Batch = [&](std::vector<TTreeBuildNode>&& batch) {
      for (const TTreeBuildNode& n : batch) {
        // Parent is an index into the whole tree, not into the batch. A parent must have been
        // delivered before its children, otherwise AddNode would get an index that does not exist
        // yet.
        EXPECT_LT(n.Parent, tree.Count());
        tree.AddNode(n.Kind, n.Parent, n.Selbst, n.Text, n.Supplement);
      }
    };
    return BuildTreeNodes(*pos_, *lot_, *title_, pxn_.get(), ptx_.get(),
                          {KeyOf(kLargeNo), QStringLiteral("Großprojekt"), erstePos}, hooks);
  }
  // The lines of the parts the fixture gave the position numbered n.
  static QStringList PartsOf(int n) {
    return {QStringLiteral("1,50 m Teil 1 von %1").arg(n),
            QStringLiteral("3,00 m Teil 2 von %1").arg(n)};
  }
  // With supplement false the flag is not looked at, so supplements are counted too; with true
  // only they are. The 289 positions of the large project thus include its 10 supplements.
  int CountOf(const TPositionTree& tree, K kind, bool supplement = false) {
    int n = 0;
    for (const TTreeNode& node : tree.Nodes())
      n += node.Kind == kind && (!supplement || node.Supplement);
    return n;
  }
};

TEST_F(PositionTreeBuildTest, NodesPerKindUnderTheirLotsAndTitles) {
  const TLargeProject p = BuildLargeProject();
  TPositionTree tree;
  const TTreeBuildResult result = Build(p.Chain.front(), tree);
  EXPECT_EQ(result.Outcome, projects::ChainOutcome::kEnd);
  EXPECT_FALSE(result.Stopped);
  // Fatal on purpose: the checks below read nodes by index.
  ASSERT_EQ(result.Nodes, tree.Count());
  EXPECT_EQ(tree.Node(0).Text, "1001 Großprojekt");
  EXPECT_EQ(CountOf(tree, K::Lot), 3);
  EXPECT_EQ(CountOf(tree, K::Title), 10);
  EXPECT_EQ(CountOf(tree, K::Subtotal), 10);
  EXPECT_EQ(CountOf(tree, K::Position), 300 - 10 - 1);  // no subtotals, no "!1"
  EXPECT_EQ(CountOf(tree, K::Position, true), 10);
  EXPECT_EQ(CountOf(tree, K::Text), 10);  // rich and plain texts alike
  EXPECT_EQ(tree.FindBySelbst(p.Bang), -1);

  for (uint32_t text : p.Texts) {
    // FindBySelbst gives -1 when no node carries the number, so the index is checked before it is
    // used.
    const int i = tree.FindBySelbst(text);
    ASSERT_GE(i, 0);
    EXPECT_TRUE(tree.Node(i).Text.startsWith("Text: Vorbemerkung "))
        << tree.Node(i).Text.toStdString();
    EXPECT_TRUE(tree.Node(i).Text.endsWith(" zweite Zeile")) << tree.Node(i).Text.toStdString();
    EXPECT_EQ(tree.Node(tree.Node(i).Parent).Kind, K::Title);
  }
  const int subtotal = tree.FindBySelbst(p.Subtotals.front());
  EXPECT_EQ(tree.Node(subtotal).Text, "Zwischensumme");
  const int second = tree.FindBySelbst(p.Positions[1]);
  EXPECT_EQ(tree.Node(second).Text, "2           Leitung 2 Titel 1 | 2,00");
  for (uint32_t title : p.Titles)
    EXPECT_EQ(tree.Node(tree.Node(tree.FindBySelbst(title)).Parent).Kind, K::Lot);

  // The supplement marks as a position; its parts list is read from PMA.
  tree.SetModes({'M'});
  // With 'M' the click lists just the supplement; the title and lot that 'P' would put before it
  // are absent.
  tree.Click(tree.FindBySelbst(p.Supplements.front()));
  EXPECT_EQ(tree.Auswahl(), QStringList({"P;" + QString::number(p.Supplements.front())}));
  const QStringList parts = PartsOf(2);
  EXPECT_EQ(ReadPartsList(*pos_, *pma_, p.Positions[1]), parts);
  EXPECT_TRUE(ReadPartsList(*pos_, *pma_, p.Texts.front()).isEmpty());
}

TEST_F(PositionTreeBuildTest, NoRecordAtTheFirstPositionGivesNoRoot) {
  const TLargeProject p = BuildLargeProject();
  // Two ways to have no first record: the number 0 and a number far behind the end of the chain.
  // Neither may leave a root without content.
  for (uint32_t first : {0u, p.Chain.back() + 4096}) {
    TPositionTree tree;
    Build(first, tree);
    EXPECT_EQ(tree.Count(), 0) << first;
  }
}

TEST_F(PositionTreeBuildTest, LinksBackAndSelfLinksEndTheWalkWithWhatWasBuilt) {
  const TLargeProject p = BuildLargeProject();
  struct Case {
    const char* name;
    size_t at;      // the chain record whose `NAECHST` is bent
    size_t target;  // where it points to
    projects::ChainOutcome outcome;
  };
  // Record 40 is bent either to record 3, which the walk has already passed, or to itself. It must
  // be a record that gets a node, because the loop expects to find it in the tree while record 41
  // stays unreached.
  const Case cases[] = {
      {"link back", 40, 3, projects::ChainOutcome::kLinkBack},
      {"self link", 40, 40, projects::ChainOutcome::kSelfLink},
  };
  for (const Case& c : cases) {
    Change(p.Chain[c.at], {{"NAECHST", int64_t(p.Chain[c.target])}});
    TPositionTree tree;
    const TTreeBuildResult result = Build(p.Chain.front(), tree);
    EXPECT_EQ(result.Outcome, c.outcome) << c.name;
    EXPECT_GE(tree.FindBySelbst(p.Chain[c.at]), 0) << c.name;
    EXPECT_EQ(tree.FindBySelbst(p.Chain[c.at + 1]), -1) << c.name;
    // Restores the link, because the cases share one project and the next one needs an intact
    // chain up to its own bend.
    Change(p.Chain[c.at], {{"NAECHST", int64_t(p.Chain[c.at + 1])}});
  }
}

TEST_F(PositionTreeBuildTest, StopsBeforeTheNextRecordWhenTerminated) {
  const TLargeProject p = BuildLargeProject();
  TPositionTree tree;
  int asked = 0;
  // The hook says no five times and yes on the sixth call, so five records are read. One of them
  // gives no node, and the root makes up the five. That is fewer than the batch size of 7, so a
  // stopped build still has to deliver its unfinished batch.
  const TTreeBuildResult result = Build(p.Chain.front(), tree, [&] { return ++asked > 5; });
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(tree.Count(), 5);  // root, lot, title, ("!1" has none), text, position 2
}

TEST_F(PositionTreeBuildTest, CopyOptionsGoThroughTheIniAndAreResetByTheFirmSettings) {
  const QString ini = Root() + QStringLiteral("_Werkora.ini");
  // The values are, in order, KopieMitAufmass, the hourly wage switch, KopiePosFakt and the new
  // fixed price switch.
  TCopyOptions options{true, false, 2, true};
  EXPECT_FALSE(LoadCopyOptions(ini, options));  // no file: nothing read
  EXPECT_EQ(options, (TCopyOptions{true, false, 2, true}));
  ASSERT_TRUE(SaveCopyOptions(ini, options));
  // Every field starts with a value other than the saved one, so equality afterwards means that
  // each was read from the file.
  TCopyOptions read{false, true, 0, false};
  ASSERT_TRUE(LoadCopyOptions(ini, read));
  EXPECT_EQ(read, options);
  const IniFile file(ini);
  EXPECT_EQ(file.ReadInteger("PositionsKopie", "KopiePosFakt", -1), 2);
  EXPECT_EQ(file.ReadString("PositionsKopie", "KopieMitAufmass"), "1");

  SetCurrentCopyOptions(options);
  EXPECT_TRUE(projects::Editor().KopieMitAufmass);
  EXPECT_EQ(projects::Editor().KopiePosFakt, 2);
  TGetFir_Para firm(controll_);
  // The hook has to be set before ReadSettings, which triggers it. The options set above are all
  // different from the defaults or from each other's state, so the reset shows in the comparison.
  firm.OnSettingsRead = ResetCopyOptions;
  ASSERT_TRUE(firm.ReadSettings()) << AllMessages().toStdString();
  EXPECT_EQ(CurrentCopyOptions(), TCopyOptions{});
}

// The panel over the large project: 3 lots, 10 titles, 10 texts, 10 subtotals, 289 positions and
// the root.
class PositionTreePanelTest : public PositionTreeBuildTest {
 protected:
  // Adds up to 323 nodes. The "!" record is not part of the sum since it gets no node.
  static constexpr int kFullTree = 1 + 3 + 10 + 10 + 10 + 289;

  // The job carries descriptions of the fixture's views instead of the views themselves, since the
  // worker opens its own.
  TTreeBuildJob Job(const TLargeProject& p) {
    TTreeBuildJob job;
    job.Positions = TTreeViewSpec::Of(*pos_);
    job.Lots = TTreeViewSpec::Of(*lot_);
    job.Titles = TTreeViewSpec::Of(*title_);
    job.Pxn = TTreeViewSpec::Of(*pxn_);
    job.Ptx = TTreeViewSpec::Of(*ptx_);
    job.Project = {p.KommNr, QStringLiteral("Großprojekt"), p.Chain.front()};
    return job;
  }
  // Serves events while it waits, so that what the worker reports can reach the panel; the result
  // tells whether the build ended in time.
  bool WaitForEnd(TPositionTreePanel& panel) {
    return ServeEventsUntil([&] { return !panel.Busy(); }, 20000, 10);
  }
  // Counts a message only if question flag, text and kind match, so other messages do not disturb
  // the count.
  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages())
      n += m.question && m.text == TPositionTreePanel::kCancelQuestion &&
           m.kind == MessageKind::Warning;
    return n;
  }
};

TEST_F(PositionTreePanelTest, CancelQuestionEndsTheBuildOnYesAndResumesItOnNo) {
  const TLargeProject p = BuildLargeProject();
  struct Case {
    MessageAnswer answer;
    bool complete;
  };
  for (const Case c : {Case{MessageAnswer::Yes, false}, Case{MessageAnswer::No, true}}) {
    messages_->Clear();
    TPositionTreePanel panel(controll_);
    int ended = 0;
    QObject::connect(&panel, &TPositionTreePanel::BuildEnded, [&] { ++ended; });
    panel.StartBuild(Job(p));
    ASSERT_TRUE(panel.Busy());
    // The answer must be queued before CloseRequest, which asks the question and needs the reply
    // at once. CloseRequest returns false for both answers: Yes ends the build but does not close
    // the window by itself.
    messages_->QueueAnswer(c.answer);
    // Asked while the worker still opens its views: Yes ends it long before the last record.
    EXPECT_FALSE(panel.CloseRequest());
    ASSERT_TRUE(WaitForEnd(panel));
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(ended, 1);
    if (c.complete)
      EXPECT_EQ(panel.Tree().Count(), kFullTree);
    else
      EXPECT_LT(panel.Tree().Count(), kFullTree);
    const int count = panel.Tree().Count();
    // Gives late batches a chance to arrive. After BuildEnded the tree may not grow any more, not
    // even by nodes that were still queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.Tree().Count(), count);
    // A cancelled build may end before the root was delivered, so an empty model is accepted as
    // well as a single top row.
    EXPECT_EQ(panel.Model().rowCount(), count > 0 ? 1 : 0);
    EXPECT_TRUE(panel.CloseRequest());  // not building: closes without asking
    EXPECT_EQ(Questions(), 1);
  }
}

TEST_F(PositionTreePanelTest, MarkingOnTheViewAndTheHandOverOfACopy) {
  const TLargeProject p = BuildLargeProject();
  TPositionTreePanel panel(controll_);
  panel.SetModes({0, true});
  panel.StartBuild(Job(p));
  ASSERT_TRUE(WaitForEnd(panel));
  ASSERT_EQ(panel.Tree().Count(), kFullTree);

  const QModelIndex root = panel.Model().index(0, 0);
  EXPECT_EQ(panel.Model().rowCount(root), 3);
  EXPECT_TRUE(panel.View()->isExpanded(root));
  const QModelIndex lot1 = panel.Model().index(0, 0, root);
  EXPECT_EQ(panel.Model().NodeOf(lot1), panel.Tree().FindBySelbst(p.Lots[0]));
  EXPECT_EQ(panel.Model().IndexOf(panel.Model().NodeOf(lot1)), lot1);
  // MarkCurrent works on the current index of the view, so it has to be set first.
  panel.View()->setCurrentIndex(lot1);
  EXPECT_EQ(panel.MarkCurrent(), TMarkOutcome::Changed);
  EXPECT_EQ(panel.Model().data(lot1, Qt::CheckStateRole).toInt(), Qt::Checked);
  // Lot 1 holds titles 1-4 with 4 texts, 120 positions and subtotals, one of them "!".
  EXPECT_EQ(panel.Tree().Auswahl().size(), 1 + 4 + 4 + 119);

  panel.View()->setCurrentIndex(panel.Model().index(1, 0, root));
  EXPECT_EQ(panel.MarkCurrent(), TMarkOutcome::LotRefused);
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({TPositionTree::kSecondLotRefused}));

  const QString ini = Root() + QStringLiteral("_Werkora.ini");
  SetCurrentCopyOptions({false, true, 1, false});
  // An old entry that must vanish: HandOver replaces the copy list and does not append to it.
  controll_.CopyList = QStringList({"P;1"});
  panel.HandOver(p.KommNr, ini);
  EXPECT_EQ(controll_.CopyList, panel.Tree().Auswahl());
  EXPECT_EQ(projects::Editor().LetzteQuellKommNr, QString::fromLatin1(kLargeNo));
  // HandOver also writes the current copy options to the ini, which is why they are set to
  // something distinctive before the call.
  TCopyOptions read;
  ASSERT_TRUE(LoadCopyOptions(ini, read));
  EXPECT_EQ(read, (TCopyOptions{false, true, 1, false}));
}

TEST_F(PositionTreePanelTest, ShiftClickReturnPartsListHintAndContextMenu) {
  const TLargeProject p = BuildLargeProject();
  TPositionTreePanel panel(controll_);
  panel.SetModes({'M'});
  panel.SetPartsListViews(pos_.get(), pma_.get());
  const QStringList parts = PartsOf(2);
  panel.StartBuild(Job(p));
  ASSERT_TRUE(WaitForEnd(panel));
  panel.resize(700, 900);
  panel.show();
  // The click position is computed from visualRect, which needs the window laid out and the
  // branches above the position expanded.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

  QTreeView& view = *panel.View();
  const QModelIndex root = panel.Model().index(0, 0);
  const QModelIndex lot1 = panel.Model().index(0, 0, root);
  view.expand(lot1);
  const QModelIndex title1 = panel.Model().index(0, 0, lot1);
  view.expand(title1);
  const QModelIndex pos2 = panel.Model().index(1, 0, title1);  // after the title's text
  ASSERT_EQ(panel.Model().NodeOf(pos2), panel.Tree().FindBySelbst(p.Positions[1]));
  const QPoint at = view.visualRect(pos2).center();
  const QString entry = "P;" + QString::number(p.Positions[1]);

  // A plain click shows the parts list and sets the tool tip, where the bar of the label is
  // replaced by a blank, but marks nothing. Shift and click marks the position and empties the
  // memo; Return takes the mark and the entry away again.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(panel.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), parts.join(u'\n'));
  EXPECT_EQ(view.toolTip(), "2           Leitung 2 Titel 1   2,00");
  EXPECT_TRUE(panel.Tree().Auswahl().isEmpty());
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
  EXPECT_EQ(panel.Tree().Auswahl(), QStringList({entry}));
  EXPECT_TRUE(panel.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty());
  QTest::keyClick(&view, Qt::Key_Return);
  EXPECT_TRUE(panel.Tree().Auswahl().isEmpty());
  EXPECT_FALSE(panel.Tree().Node(panel.Model().NodeOf(pos2)).Marked);

  // Selection for prints: select all and none from the root in sight, no parts-list entries.
  view.scrollToTop();
  // Opening the menu decides which entries are visible for the current modes. Select all starts
  // from the topmost visible node, so without scrolling to the top the count of 128 below would
  // depend on the scroll position.
  panel.ContextMenu();
  EXPECT_FALSE(panel.MenuEntry(TPositionTreePanel::mePartsList)->isVisible());
  EXPECT_TRUE(panel.MenuEntry(TPositionTreePanel::meAll)->isVisible());
  EXPECT_FALSE(panel.MenuEntry(TPositionTreePanel::meInvert)->isVisible());
  panel.MenuEntry(TPositionTreePanel::meAll)->trigger();
  EXPECT_EQ(panel.Tree().Auswahl().size(), 1 + 4 + 4 + 119);  // the first lot
  panel.MenuEntry(TPositionTreePanel::meNone)->trigger();
  EXPECT_TRUE(panel.Tree().Auswahl().isEmpty());

  // Copy mode: the parts list with the new wage is handed over and the window closes.
  panel.SetModes({0, true});
  // Opened again because the visibility of the entries is set here, not by SetModes.
  panel.ContextMenu();
  EXPECT_TRUE(panel.MenuEntry(TPositionTreePanel::mePartsList)->isVisible());
  EXPECT_FALSE(panel.MenuEntry(TPositionTreePanel::meAll)->isVisible());
  int closes = 0;
  QObject::connect(&panel, &TPositionTreePanel::CloseRequested, [&] { ++closes; });
  view.setCurrentIndex(title1);
  panel.MenuEntry(TPositionTreePanel::mePartsListWage)->trigger();  // no position: nothing
  EXPECT_EQ(closes, 0);
  view.setCurrentIndex(pos2);
  // Emptied so that the value checked at the end can only come from the hand-over.
  projects::Editor().LetzteQuellKommNr.clear();
  panel.MenuEntry(TPositionTreePanel::mePartsListWage)->trigger();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(controll_.CopyList, QStringList({"s;" + QString::number(p.Positions[1])}));
  EXPECT_EQ(projects::Editor().LetzteQuellKommNr, QString::fromLatin1(kLargeNo));
}

TEST_F(PositionTreePanelTest, CopyOptionControlsShowTheIniAndSetTheOptionsAtOnce) {
  const QString ini = Root() + QStringLiteral("_Werkora.ini");
  ASSERT_TRUE(SaveCopyOptions(ini, {true, false, 2, false}));
  // Back to the defaults, so that the options checked after Load must have come from the file.
  SetCurrentCopyOptions({});
  TCopyOptionsPanel options;
  options.Load(ini);
  EXPECT_TRUE(options.cbxMitAufmass->isChecked());
  EXPECT_FALSE(options.cbxMitStundenlohn->isChecked());
  EXPECT_TRUE(options.RG_KopiePosFakt[2]->isChecked());
  EXPECT_EQ(CurrentCopyOptions(), (TCopyOptions{true, false, 2, false}));

  // No save or confirm step follows: the clicks alone change the current options. Choosing factor
  // 1 also releases factor 2, as the buttons form one group.
  options.cbxNewFestpreis->click();
  options.RG_KopiePosFakt[1]->click();
  EXPECT_EQ(CurrentCopyOptions(), (TCopyOptions{true, false, 1, true}));

  SetCurrentCopyOptions({});
  // The controls still show the values of the clicks above. Loading without a file must bring them
  // in line with the current options, here the defaults, and leave those options unchanged.
  options.Load(Root() + QStringLiteral("fehlt.ini"));  // no file: the state as it is
  EXPECT_FALSE(options.cbxMitAufmass->isChecked());
  EXPECT_TRUE(options.RG_KopiePosFakt[0]->isChecked());
  EXPECT_EQ(CurrentCopyOptions(), TCopyOptions{});
}

}  // namespace
