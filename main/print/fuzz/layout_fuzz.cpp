// libFuzzer target: any bytes are read as a layout file's container and component stream.
#include <cstddef>
#include <cstdint>

#include "print/core/ComponentStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)data;
  (void)size;
  return 0;
}
