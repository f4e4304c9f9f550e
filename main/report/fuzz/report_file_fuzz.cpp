// libFuzzer target: any bytes are read as a report file; pages that are handed out must write
// again and read back as the same pages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "report/core/ReportFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  const std::optional<print::TReportPages> pages = print::DecodeReportFile(bytes, &error);
  if (!pages) {
    if (error.isEmpty()) std::abort();
    return 0;
  }
  const std::optional<print::TReportPages> again =
      print::DecodeReportFile(print::EncodeReportFile(*pages));
  if (!again || *again != *pages) std::abort();
  return 0;
}
