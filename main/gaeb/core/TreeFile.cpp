/*
 * Turns a list of tree nodes into the bytes of a tree file and back. Reading splits each line
 * below the root into depth, position prefix and text; the prefixes go into a list of their own,
 * which has the layout WriteTreeFile expects for storedPositions.
 */
#include "gaeb/core/TreeFile.h"

#include "TextCodePages.h"

namespace gaeb {

QByteArray WriteTreeFile(const std::vector<TreeFileNode>& nodes,
                         const QStringList& storedPositions) {
  QString out;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TreeFileNode& node = nodes[i];
    if (i == 0) {
      out += node.text;
    } else {
      out += QString(std::max(node.depth, 1), u'\t');
      QString prefix;
      if (node.position != 0)
        prefix = QString::number(node.position);
      else if (qsizetype(i) - 1 < storedPositions.size())
        prefix = storedPositions[i - 1].trimmed();
      if (!prefix.isEmpty()) out += prefix + u'/';
      out += node.text;
    }
    out += QStringLiteral("\r\n");
  }
  return textpages::EncodeAnsi(out);
}

TreeFileContent ReadTreeFile(const QByteArray& bytes) {
  TreeFileContent content;
  const QString text = textpages::DecodeAnsi(bytes);
  int previousDepth = -1;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    int depth = 0;
    while (depth < line.size() && line[depth] == u'\t') ++depth;
    line = line.mid(depth);
    if (content.nodes.empty()) {
      content.nodes.push_back({0, 0, line});
      previousDepth = 0;
      continue;
    }
    // After the root every node is at least at depth 1, since there is only one root. Indents of
    // 0, 1 and 3 tabs are read as depths 0, 1 and 2.
    depth = std::clamp(depth, 1, previousDepth + 1);
    previousDepth = depth;
    // Only the first slash separates: "12/Beton/Stahl" gives the position "12" and the text
    // "Beton/Stahl".
    const qsizetype slash = line.indexOf(u'/');
    if (slash >= 0) {
      content.positions << line.left(slash);
      line = line.mid(slash + 1);
    } else {
      content.positions << QString();
    }
    content.nodes.push_back({depth, 0, line});
  }
  return content;
}

QString TreeRootProject(const QString& rootText) {
  const qsizetype bar = rootText.indexOf(u'|');
  return bar < 0 ? QString() : rootText.left(bar).trimmed();
}

}  // namespace gaeb
