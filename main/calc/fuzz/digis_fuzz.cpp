// libFuzzer target: any bytes are read as a DIGIS article file, with and without a supplier
// sign. Every article comes from a line beginning with "A", its number holds at most 15
// characters (20 with the sign) and its quantity is a whole number of thousandths.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "calc/core/DigisFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const QString& sign : {QString(), QStringLiteral("K")}) {
    int lastLine = 0;
    for (const calc::DigisArticle& a : calc::ReadDigis(bytes, sign)) {
      if (a.Line <= lastLine) std::abort();
      lastLine = a.Line;
      if (a.Number.size() > (sign.isEmpty() ? 15 : 20)) std::abort();
      if (!sign.isEmpty() && !a.Number.startsWith(sign)) std::abort();
      if (a.Quantity < 0 || a.Quantity > 100000 || (!a.QuantityValid && a.Quantity != 0))
        std::abort();
      if (std::abs(a.Quantity * 1000 - std::round(a.Quantity * 1000)) > 1e-6) std::abort();
    }
  }
  return 0;
}
