// libFuzzer target: any bytes are read as a layout file, container and component stream; a tree
// that is handed out must write again and read back as the same tree. A tree that binds to the
// report's classes must write again and bind to the same layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "report/core/LayoutCodec.h"
#include "report/core/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<print::StreamObject> root =
      print::ReadLayoutBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!root) return 0;
  const std::optional<QByteArray> written = print::WriteLayoutBytes(*root);
  if (!written || print::ReadLayoutBytes(*written) != root) std::abort();

  print::TWKLayoutForm form;
  if (!print::BindLayoutTree(*root, form)) {
    if (!form.IsEmpty()) std::abort();
    return 0;
  }
  const std::optional<print::StreamObject> bound = print::LayoutTree(form);
  if (!bound) std::abort();
  const std::optional<QByteArray> rewritten = print::WriteLayoutBytes(*bound);
  if (!rewritten) std::abort();
  const std::optional<print::StreamObject> reread = print::ReadLayoutBytes(*rewritten);
  print::TWKLayoutForm again;
  if (!reread || !print::BindLayoutTree(*reread, again) || print::LayoutTree(again) != bound)
    std::abort();
  return 0;
}
