// libFuzzer target: any bytes read as a cost-centre file give entries that write back and read
// again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "masterdata/core/CostCentreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using masterdata::TCostCentreFile;
  const auto entries =
      TCostCentreFile::Decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (TCostCentreFile::Decode(TCostCentreFile::Encode(entries)) != entries) std::abort();
  return 0;
}
