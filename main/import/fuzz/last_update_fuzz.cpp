// Fuzz target of the last-update file: whatever a file holds, the rows read from it name no path
// (`DateiName` a bare name or empty), and writing them and reading them back gives the same rows,
// so that no value can shift the fields of another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "import/core/direct/DirectFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::vector<direct::TDirectFile> rows = direct::ParseLastUpdate(bytes);
  for (const direct::TDirectFile& row : rows)
    if (row.DateiName != direct::SafeFileName(row.DateiName)) abort();
  if (direct::ParseLastUpdate(direct::LastUpdateText(rows)) != rows) abort();
  return 0;
}
