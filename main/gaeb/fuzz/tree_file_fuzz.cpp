// libFuzzer target: any bytes are read as a tree file. Reading never loses the node order: the
// root is depth 0, every further node at most one level below its predecessor, one position entry
// per node. The nodes read, made writable (no line breaks, no "/" or leading tab in a text
// without entry, no blank line), are written with their entries and read again: the same
// depths, texts and entries, as far as Windows-1252 holds their characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TextCodePages.h"
#include "gaeb/core/TreeFile.h"

namespace {

QString In1252(const QString& text) {
  return textpages::DecodeAnsi(textpages::EncodeAnsi(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const gaeb::TreeFileContent content = gaeb::ReadTreeFile(bytes);
  std::vector<gaeb::TreeFileNode> nodes = content.nodes;
  if (nodes.empty()) {
    if (!content.positions.isEmpty()) std::abort();
    return 0;
  }
  if (nodes[0].depth != 0 || qsizetype(nodes.size()) != content.positions.size() + 1) std::abort();
  for (size_t i = 1; i < nodes.size(); ++i)
    if (nodes[i].depth < 1 || nodes[i].depth > nodes[i - 1].depth + 1) std::abort();

  QStringList entries = content.positions;
  for (size_t i = 0; i < nodes.size(); ++i) {
    QString& text = nodes[i].text;
    text = In1252(text).replace(u'\r', u' ').replace(u'\n', u' ');
    QString* entry = i ? &entries[qsizetype(i) - 1] : nullptr;
    if (entry) *entry = In1252(*entry).replace(u'\r', u' ').trimmed();
    if (!entry || entry->isEmpty()) {
      while (text.startsWith(u'\t')) text.remove(0, 1);
      if (entry) text.replace(u'/', u'-');
      if (text.trimmed().isEmpty()) text = QStringLiteral("x");
    }
  }
  const gaeb::TreeFileContent again = gaeb::ReadTreeFile(gaeb::WriteTreeFile(nodes, entries));
  if (again.nodes.size() != nodes.size() || again.positions != entries) std::abort();
  for (size_t i = 0; i < nodes.size(); ++i)
    if (again.nodes[i].depth != nodes[i].depth || again.nodes[i].text != nodes[i].text)
      std::abort();
  return 0;
}
