// The tree files (".TRE") of the exchange windows: one line per node in tree order, each indented
// by one tab per level below the root, in Windows-1252 with CR LF. The root line is the root's
// text; every other line is the node's record position in decimal, "/" and its text.
//
// Reading takes any bytes: a line indented deeper than one level below its predecessor is taken
// one level below it, an empty line is passed over, a missing root gives an empty tree. A node
// line without "/" keeps its text and gets an empty position, so that entry i of positions stays
// the node i + 1.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace gaeb {

struct TreeFileNode {
  int depth = 0;          // 0 the root, 1 its children, ...
  uint32_t position = 0;  // record position; 0 none (written as the stored entry, or left out)
  QString text;
};

struct TreeFileContent {
  std::vector<TreeFileNode> nodes;  // nodes[0] the root; positions are 0 here
  QStringList positions;            // the prefixes of nodes 1.. (TreePositions)
};

// The file of the nodes (nodes[0] the root). A node without a position takes the entry
// (index - 1) of storedPositions when it is not empty; otherwise it is written without prefix.
QByteArray WriteTreeFile(const std::vector<TreeFileNode>& nodes,
                         const QStringList& storedPositions = {});

TreeFileContent ReadTreeFile(const QByteArray& bytes);

// The project number of a root text "Key | Name": the text before "|", trimmed; empty when the
// root has no "|".
QString TreeRootProject(const QString& rootText);

}  // namespace gaeb
