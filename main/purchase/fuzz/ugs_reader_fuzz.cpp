// libFuzzer target: any bytes read as a UGS file give no more articles and refusals than article
// lines, finite quantities, and article numbers that fit their field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "purchase/core/SiteDelivery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
  const purchase::TUgsFile ugs = purchase::ReadUgs(content);
  if (int(ugs.articles.size()) + int(ugs.rejected.size()) != ugs.read) std::abort();
  if (ugs.read > content.count('\n') + 1) std::abort();
  for (const purchase::TUgsLine& line : ugs.articles) {
    if (!std::isfinite(line.quantity)) std::abort();
    if (line.article.size() > 17) std::abort();
    // A position number made from any text counts on without failing.
    if (purchase::NextPositionNumber(line.article.isEmpty() ? QStringLiteral("0") : line.article)
            .failed)
      std::abort();
  }
  return 0;
}
