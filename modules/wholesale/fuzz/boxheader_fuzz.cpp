// Fuzz target of the box list's header read: any bytes as a file's beginning. The kind, request
// and transaction numbers never exceed their fields; the kind is a code or its label.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wholesale/core/UGLDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  wholesale::FileData_set d;
  d.ReadHeader(bytes);
  if (d.AnfrageNr.size() > 15 || d.VorgangsNr.size() > 15) std::abort();
  // A code of two characters, or the label of a known one.
  bool label = false;
  for (const char* code : {"TB", "AN", "BE", "AB", "PA", "RG", "GS"})
    label |= d.Art == wholesale::KindLabel(QLatin1String(code));
  if (d.Art.size() > 2 && !label) std::abort();
  return 0;
}
