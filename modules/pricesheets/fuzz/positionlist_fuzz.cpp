// Fuzz target of the position list reader: any bytes as the file. A list read whole formats back
// to lines that read again to the same values; a failed read hands out nothing.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pricesheets/core/ExchangeFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pricesheets;
  QString error;
  bool ok = false;
  const auto lines = ParsePositionList(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), error, ok);
  if (!ok) {
    if (!lines.empty() || error.isEmpty()) std::abort();
    return 0;
  }
  for (const TPositionLine& l : lines) {
    TPositionLine back;
    if (!ParsePositionLine(FormatPositionLine(l), back, error)) std::abort();
    if (back.PosId != l.PosId || back.Stufe != l.Stufe || back.Kurztext != l.Kurztext ||
        back.Netto != l.Netto || back.CUwert != l.CUwert)
      std::abort();
  }
  return 0;
}
