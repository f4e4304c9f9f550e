// libFuzzer target: any bytes are read as the information file "klicktel.tmp". A file that reads
// has a valid time and a socket name without line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "phoneplugin/core/Verzeichnis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto info =
      phoneplugin::ParseInfoFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (info && (!info->Zeit.isValid() || info->Socket.contains(QLatin1Char('\n')))) std::abort();
  return 0;
}
