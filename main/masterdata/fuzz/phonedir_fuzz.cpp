// libFuzzer target: any hand-over text of the phone-directory plug-in is split into its values.
#include <cstddef>
#include <cstdint>

#include "masterdata/core/PhoneDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  masterdata::ParsePhoneDirectoryText(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
