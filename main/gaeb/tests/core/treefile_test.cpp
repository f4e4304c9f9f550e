// The tree files: a written tree reads back with its texts, depths and positions, in
// Windows-1252 with CR LF; damaged files read without losing the node order.
#include <gtest/gtest.h>

#include "gaeb/core/TreeFile.h"

namespace {

using gaeb::ReadTreeFile;
using gaeb::TreeFileNode;
using gaeb::TreeRootProject;
using gaeb::WriteTreeFile;

TEST(TreeFileTest, ATreeRoundTripsInWindows1252WithCrLf) {
  const std::vector<TreeFileNode> nodes = {
      {0, 0, QStringLiteral("G1         | Straßenbau/Los")},
      {1, 2048, QStringLiteral("01 Erdarbeiten")},
      {2, 4096, QStringLiteral("01.02 Gräben")},
      {3, 6144, QStringLiteral("01.02.0010 Aushub 1/2 m")},
      {1, 0, QStringLiteral("02 ohne Satz")},
  };
  // The last argument is the position written for a node that has none: "02 ohne Satz" has 0 and
  // goes out as 777. The root is written without any position.
  const QByteArray bytes = WriteTreeFile(nodes, {{}, {}, {}, QStringLiteral("777")});
  // The literals are split after \xdf and \xe4 because a hex escape takes in every hex digit that
  // follows; the "e" and the "b" would otherwise become part of the number.
  EXPECT_EQ(bytes,
            QByteArray("G1         | Stra\xdf"
                       "enbau/Los\r\n\t2048/01 Erdarbeiten\r\n\t\t4096/01.02 Gr\xe4"
                       "ben\r\n\t\t\t6144/01.02.0010 Aushub 1/2 m\r\n\t777/02 ohne Satz\r\n"));
  const auto content = ReadTreeFile(bytes);
  ASSERT_EQ(content.nodes.size(), nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(content.nodes[i].text, nodes[i].text) << i;
    EXPECT_EQ(content.nodes[i].depth, nodes[i].depth) << i;
  }
  // The root has no entry, so the position of node i stands at index i - 1.
  EXPECT_EQ(content.positions, (QStringList{"2048", "4096", "6144", "777"}));
  EXPECT_EQ(TreeRootProject(content.nodes[0].text), QStringLiteral("G1"));
}

TEST(TreeFileTest, DamagedFilesKeepTheNodeOrder) {
  struct Case {
    const char* name;
    QByteArray bytes;
    std::vector<int> depths;
    QStringList positions;
  };
  // A node may lie at most one level below the node before it: three tabs right after the root
  // give depth 1. Blank lines are dropped, and a line without a slash keeps an empty position so
  // that the list stays in step with the nodes.
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"root without bar", "Nur Text\n", {0}, {}},
      {"too deep, blank lines, no slash, LF only",
       "R\n\t\t\t5/a\n\n  \n\tohne\r\n\t\t9/b/c\n",
       {0, 1, 1, 2},
       {"5", "", "9"}},
      {"tabs on the root", "\t\tR\n\t1/x\n", {0, 1}, {"1"}},
  };
  for (const Case& c : cases) {
    const auto content = ReadTreeFile(c.bytes);
    std::vector<int> depths;
    for (const auto& n : content.nodes) depths.push_back(n.depth);
    EXPECT_EQ(depths, c.depths) << c.name;
    EXPECT_EQ(content.positions, c.positions) << c.name;
  }
  // Just the first slash separates position and text; later ones belong to the text.
  EXPECT_EQ(ReadTreeFile("R\n\t\t9/b/c\n").nodes[1].text, QStringLiteral("b/c"));
  EXPECT_TRUE(TreeRootProject(QStringLiteral("Nur Text")).isEmpty());
}

}  // namespace
