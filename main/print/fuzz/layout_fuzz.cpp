// libFuzzer target: any bytes are read as a layout file, container and component stream; a tree
// that is handed out must write again and read back as the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "print/core/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<print::StreamObject> root =
      print::ReadLayoutBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!root) return 0;
  const std::optional<QByteArray> written = print::WriteLayoutBytes(*root);
  if (!written || print::ReadLayoutBytes(*written) != root) std::abort();
  return 0;
}
