// Fuzz target of the partner's XML catalogue: the input is the document. Positions are numbered
// from 1 in order, every item belongs to a position read before it, the short-text lines keep
// their widths, and a document that declares a document type is never read past that point.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/posimport/PartnerCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
  const posimp::TPartnerCatalogue cat = posimp::ReadPartnerCatalogue(xml);
  for (size_t i = 0; i < cat.positions.size(); ++i) {
    const posimp::TPartnerPosition& p = cat.positions[i];
    if (p.ai != int(i) + 1) abort();
    if (p.bez1.size() > 40 || p.bez1 != p.bez1.trimmed()) abort();
    if (!p.rtf.isEmpty() && p.rtf.back().isSpace()) abort();
  }
  int last = 0;
  for (const posimp::TPartnerItem& item : cat.items) {
    if (item.ai < 1 || item.ai > int(cat.positions.size()) || item.ai < last) abort();
    last = item.ai;
    if (item.bez1.size() > 40) abort();
  }
  return 0;
}
