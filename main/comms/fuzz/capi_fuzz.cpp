// libFuzzer target: received CAPI messages of any shape are parsed and handled by a registered
// application without reading outside their octets.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "Capi.h"

namespace {
// A library that is always there and accepts every message.
class NullLibrary : public TCapiLibrary {
 public:
  uint32_t Installed() override { return 0; }
  uint32_t Register(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t& id) override {
    id = 1;
    return 0;
  }
  uint32_t Release(uint32_t) override { return 0; }
  uint32_t PutMessage(uint32_t, const uint8_t*) override { return 0; }
  uint32_t GetMessage(uint32_t, const uint8_t*&) override { return 0x1104; }
  uint32_t WaitForSignal(uint32_t) override { return 0x1104; }

 protected:
  bool OpenLibrary() override { return true; }
  bool BindEntryPoints() override { return true; }
  bool CloseLibrary() override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "capi_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static NullLibrary library;
  static TCapi capi(1, 2, 128, library);
  capi.Dispatch(data, size);
  while (capi.Connections().Count() > 8) capi.Connections().Remove(capi.Connections()[0]);
  return 0;
}
