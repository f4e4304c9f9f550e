// libFuzzer target: any bytes are read as a GAEB XML file: the tree, the structure checks, the
// head tables and the walk of the bill; every long text a row points to goes into a document and
// out as RTF. A refused file leaves an empty tree and says why; a loaded one has rows numbered
// 1 upwards whose parents come before them and whose handles lie inside the tree.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RtfWriter.h"
#include "gaeb/core/xml/GaebXmlReader.h"
#include "gaeb/core/xml/LongText.h"

namespace x = gaeb::xml;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  x::TDM_XML reader;
  QStringList messages;
  reader.SetMessages(&messages);
  const x::TXmlTree& tree = reader.Tree();
  if (!reader.LoadBytes(bytes)) {
    if (tree.NodeCount() == 0 && !tree.Error().isEmpty() && messages.isEmpty()) std::abort();
    return 0;
  }
  if (reader.LevelCount < 1 || reader.LevelCount > x::kMaxLevels || reader.ItemLevel() == 0)
    std::abort();
  int lfd = 0;
  for (const x::PosRow& row : reader.MD_Pos) {
    if (row.lfdNr != ++lfd || row.Parent < 0 || row.Parent >= row.lfdNr) std::abort();
    if (row.NodeAdr <= 0 || row.NodeAdr >= tree.NodeCount() || row.LTextPointer < 0 ||
        row.LTextPointer >= tree.NodeCount())
      std::abort();
    if (row.LTextPointer) {
      QTextDocument doc;
      x::LongTextToDocument(tree, row.LTextPointer, doc);
      if (rtf::WriteRtf(doc).isEmpty()) std::abort();
    }
  }
  return 0;
}
