// The project tree of the document search window: its build along the chain of a real project,
// the marking rules and the selection entries, the parts-list lines and the copy options.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <atomic>

#include "DocSearchFixture.h"
#include "GetFir_Para.h"
#include "IniFile.h"
#include "projects/core/EditorState.h"
#include "search/core/CopyOptions.h"
#include "search/core/PositionTree.h"
#include "search/core/PositionTreeBuild.h"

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
  int root, lot1, t1, p11, p12, x13, t2, p21, s22, lot2, t3, p31;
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
    s22 = tree.AddNode(K::Lot, t2, 122, "N", true);
    lot2 = tree.AddNode(K::Lot, root, 200, "2 Los", false);
    t3 = tree.AddNode(K::Title, lot2, 210, "3", false);
    p31 = tree.AddNode(K::Position, t3, 211, "31", false);
  }
};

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
  for (const char* bad : {"", "P", "P;", "P;x", ";12", "PP;1", "P;-1"})
    EXPECT_FALSE(TAuswahlEntry::Parse(bad, entry)) << bad;
}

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

  SmallTree p({'P'});
  p.tree.MarkNode(p.p11, 1);
  p.tree.MarkNode(p.p11, 2);
  EXPECT_TRUE(p.tree.Auswahl().isEmpty());
}

TEST(PositionTreeMarking, ALotInCopyModeTogglesItsGroupAndASecondLotIsRefused) {
  SmallTree s({0, true});
  s.tree.MarkNode(s.p21, 1);  // marked before: the lot's toggle unmarks it
  EXPECT_EQ(s.tree.Click(s.lot1), TMarkOutcome::Changed);
  EXPECT_EQ(s.tree.Auswahl(),
            QStringList({"L;100", "T;110", "P;111", "P;112", "X;113", "T;120", "P;122"}));
  EXPECT_FALSE(s.tree.Node(s.p21).Marked);
  EXPECT_FALSE(s.tree.Node(s.lot2).Marked);
  EXPECT_EQ(s.tree.MarkedLots(), 1);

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
  struct Case {
    const char* name;
    int SmallTree::*node;
    QStringList expected;
  };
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
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"T;110", "L;100", "P;111", "T;120", "P;121"}));
  s.tree.Click(s.lot1);
  EXPECT_TRUE(s.tree.Auswahl().isEmpty());
  for (int i = s.lot1; i < s.lot2; ++i) EXPECT_FALSE(s.tree.Node(i).Marked) << i;
}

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
  EXPECT_TRUE(s.tree.AddPartsListEntry(s.p11, false));
  EXPECT_TRUE(s.tree.AddPartsListEntry(s.p21, true));
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.p12, false));  // subtotal
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.t1, false));
  s.tree.MarkNode(s.p31, 0);
  EXPECT_FALSE(s.tree.AddPartsListEntry(s.p31, true));
  EXPECT_EQ(s.tree.Auswahl(), QStringList({"p;111", "s;121", "P;211"}));
}

TEST(PositionTreeMarking, SelectAllAndNoneWalkTheFirstGroupOrEverything) {
  struct Case {
    const char* name;
    TTreeModes modes;
    int top;  // the topmost visible node: 0 the root, 2 the first title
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
    s.tree.MarkNode(s.p31, 0);  // emptied first
    s.tree.SelectAll(c.top);
    EXPECT_EQ(s.tree.Auswahl().size(), c.listed) << c.name;
    EXPECT_EQ(s.tree.Auswahl().contains("P;211"), c.top + c.listed == 11) << c.name;
    s.tree.SelectNone(c.top);
    EXPECT_TRUE(s.tree.Auswahl().isEmpty()) << c.name;
    for (int i = c.top + 1; i < c.top + 1 + c.listed; ++i)
      EXPECT_FALSE(s.tree.Node(i).Marked) << c.name << " " << i;
  }
  SmallTree s({'M'});
  s.tree.MarkNode(s.lot1, 0);
  s.tree.InvertSelection(0);
  EXPECT_FALSE(s.tree.Node(s.lot1).Marked);
  EXPECT_TRUE(s.tree.Node(s.p11).Marked);
  EXPECT_FALSE(s.tree.Auswahl().contains("L;100"));
}

TEST(PositionTreeLabels, LabelsOfTheNodeKinds) {
  EXPECT_EQ(RootLabel("1001      ", "Neubau"), "1001 Neubau");
  EXPECT_EQ(LotLabel(" 1", "Rohbau", "Nord"), "1 Rohbau Nord");
  EXPECT_EQ(TitleLabel("         3", "Erdarbeiten", "Baugrube"),
            "3           Erdarbeiten Baugrube");
  EXPECT_EQ(PositionLabel("  12", "Leitung", "verlegen", 12.5),
            "12          Leitung verlegen | 12,50");
  EXPECT_EQ(TextLabel("  erste\nzweite\ndritte \n"), "Text: erste zweite");
  EXPECT_EQ(TextLabel("nur eine"), "Text: nur eine ");
  EXPECT_EQ(TextLabel(" \n "), "Text: ");
  EXPECT_EQ(PartsListLine(1234.5, "m", "Rohr DN 20"), "1.234,50 m Rohr DN 20");
}

class PositionTreeBuildTest : public DocSearchFixture {
 protected:
  TTreeBuildResult Build(uint32_t erstePos, TPositionTree& tree,
                         std::function<bool()> terminated = {}) {
    TTreeBuildHooks hooks;
    hooks.BatchSize = 7;  // several batches
    hooks.Terminated = std::move(terminated);
    hooks.Batch = [&](std::vector<TTreeBuildNode>&& batch) {
      for (const TTreeBuildNode& n : batch) {
        EXPECT_LT(n.Parent, tree.Count());
        tree.AddNode(n.Kind, n.Parent, n.Selbst, n.Text, n.Supplement);
      }
    };
    return BuildTreeNodes(*pos_, *lot_, *title_, pxn_.get(), ptx_.get(),
                          {KeyOf(kLargeNo), QStringLiteral("Großprojekt"), erstePos}, hooks);
  }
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
  tree.Click(tree.FindBySelbst(p.Supplements.front()));
  EXPECT_EQ(tree.Auswahl(), QStringList({"P;" + QString::number(p.Supplements.front())}));
  EXPECT_EQ(ReadPartsList(*pos_, *pma_, p.Positions[1]),
            QStringList({"1,50 m Teil 1 von 2", "3,00 m Teil 2 von 2"}));
  EXPECT_TRUE(ReadPartsList(*pos_, *pma_, p.Texts.front()).isEmpty());
}

TEST_F(PositionTreeBuildTest, NoRecordAtTheFirstPositionGivesNoRoot) {
  const TLargeProject p = BuildLargeProject();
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
    Change(p.Chain[c.at], {{"NAECHST", int64_t(p.Chain[c.at + 1])}});
  }
}

TEST_F(PositionTreeBuildTest, StopsBeforeTheNextRecordWhenTerminated) {
  const TLargeProject p = BuildLargeProject();
  TPositionTree tree;
  int asked = 0;
  const TTreeBuildResult result = Build(p.Chain.front(), tree, [&] { return ++asked > 5; });
  EXPECT_TRUE(result.Stopped);
  EXPECT_EQ(tree.Count(), 5);  // root, lot, title, ("!1" has none), text, position 2
}

TEST_F(PositionTreeBuildTest, CopyOptionsGoThroughTheIniAndAreResetByTheFirmSettings) {
  const QString ini = Root() + QStringLiteral("_Werkora.ini");
  TCopyOptions options{true, false, 2, true};
  EXPECT_FALSE(LoadCopyOptions(ini, options));  // no file: nothing read
  EXPECT_EQ(options, (TCopyOptions{true, false, 2, true}));
  ASSERT_TRUE(SaveCopyOptions(ini, options));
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
  ASSERT_TRUE(firm.ReadSettings()) << AllMessages().toStdString();
  EXPECT_EQ(CurrentCopyOptions(), TCopyOptions{});
}

}  // namespace
