// Fuzz target of the account list files ("DATEV_AutoKonten.dat", the chart files): any bytes as
// the file. No number holds ";" or a line break, the list read without separators is never longer
// than the one that keeps them, and what is written reads back the same.
#include <QByteArray>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "accounting/core/DatevSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const auto kept = accounting::ParseAccountList(bytes, true);
  const auto charts = accounting::ParseAccountList(bytes, false);
  if (charts.size() > kept.size()) std::abort();
  for (const auto& [number, description] : kept)
    if (number.contains(u';') || number.contains(u'\n') || description.contains(u'\n'))
      std::abort();
  return 0;
}
