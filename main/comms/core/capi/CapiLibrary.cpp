/*
 * Loads libcapi20 at run time and forwards CAPI calls to it through function pointers.
 * TCapiLibrary::Load drives the steps in a fixed order: open the file, ask Installed, then bind
 * the rest, with state_ telling the outcome and held_ whether the file is open. LibCapi20Library
 * supplies these steps with dlopen, dlsym and dlclose, and the free functions at the end apply
 * them to one process-wide object.
 */
#include "CapiLibrary.h"

#include <dlfcn.h>
#include <sys/time.h>

namespace {

// The functions of libcapi20 the layer binds, as that library declares them.
using InstalledFn = unsigned (*)();
using RegisterFn = unsigned (*)(unsigned, unsigned, unsigned, unsigned*);
using ReleaseFn = unsigned (*)(unsigned);
using PutMessageFn = unsigned (*)(unsigned, unsigned char*);
using GetMessageFn = unsigned (*)(unsigned, unsigned char**);
using WaitFn = unsigned (*)(unsigned, struct timeval*);
using InfoFn = unsigned char* (*)(unsigned, unsigned char*);
using ProfileFn = unsigned (*)(unsigned, unsigned char*);

// How long the receiving thread waits at a time before it looks whether it is told to end.
constexpr long kWaitSliceMs = 500;
// "queue is empty": what a wait without a message answers.
constexpr uint32_t kQueueEmpty = 0x1104;

class LibCapi20Library : public TCapiLibrary {
 public:
  explicit LibCapi20Library(QString path)
      : path_(path.isEmpty() ? QString::fromLatin1(kLibraryName) : std::move(path)) {}
  // Closes here because the base class destructor can no longer reach this class's CloseLibrary.
  ~LibCapi20Library() override { CloseLibrary(); }

  // Bound on first use, not in BindEntryPoints, because Load asks it before binding the others; a
  // missing symbol gives a non-zero answer, which Load turns into kNotInstalled.
  uint32_t Installed() override {
    if (!installed_)
      installed_ = reinterpret_cast<InstalledFn>(dlsym(handle_, "capi20_isinstalled"));
    return installed_ ? installed_() : 0x1009;
  }
  uint32_t Register(uint32_t, uint32_t maxLogicalConnections, uint32_t maxB3Blocks,
                    uint32_t maxB3Length, uint32_t& applId) override {
    // libcapi20 sizes the message buffer itself.
    unsigned id = 0;
    const unsigned rc = register_(maxLogicalConnections, maxB3Blocks, maxB3Length, &id);
    applId = id;
    return rc;
  }
  uint32_t Release(uint32_t applId) override { return release_(applId); }
  uint32_t PutMessage(uint32_t applId, const uint8_t* message) override {
    return put_(applId, const_cast<unsigned char*>(message));
  }
  uint32_t GetMessage(uint32_t applId, const uint8_t*& message) override {
    unsigned char* buffer = nullptr;
    const unsigned rc = get_(applId, &buffer);
    message = buffer;
    // Success without a buffer is reported as an empty queue, so a caller that gets 0 has a
    // message to read.
    return rc == 0 && !buffer ? kQueueEmpty : rc;
  }
  uint32_t WaitForSignal(uint32_t applId) override {
    // Made anew for each wait; 500 ms become 500000 microseconds, which bounds how long an end
    // request goes unseen here.
    timeval slice{0, kWaitSliceMs * 1000};
    return wait_(applId, &slice);
  }

 protected:
  bool OpenLibrary() override {
    // RTLD_NOW makes unresolved functions fail here rather than at a later call; RTLD_LOCAL keeps
    // the library's names out of the lookups of libraries loaded later.
    handle_ = dlopen(path_.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr;
  }
  bool BindEntryPoints() override {
    register_ = reinterpret_cast<RegisterFn>(dlsym(handle_, "capi20_register"));
    release_ = reinterpret_cast<ReleaseFn>(dlsym(handle_, "capi20_release"));
    put_ = reinterpret_cast<PutMessageFn>(dlsym(handle_, "capi20_put_message"));
    get_ = reinterpret_cast<GetMessageFn>(dlsym(handle_, "capi20_get_message"));
    wait_ = reinterpret_cast<WaitFn>(dlsym(handle_, "capi20_waitformessage"));
    // Bound with the others and not called.
    manufacturer_ = reinterpret_cast<InfoFn>(dlsym(handle_, "capi20_get_manufacturer"));
    serial_ = reinterpret_cast<InfoFn>(dlsym(handle_, "capi20_get_serial_number"));
    version_ = reinterpret_cast<InfoFn>(dlsym(handle_, "capi20_get_version"));
    profile_ = reinterpret_cast<ProfileFn>(dlsym(handle_, "capi20_get_profile"));
    // Only the five functions that are called are required, so a library lacking the information
    // functions still loads.
    return register_ && release_ && put_ && get_ && wait_;
  }
  bool CloseLibrary() override {
    if (!handle_) return false;
    const bool closed = dlclose(handle_) == 0;
    handle_ = nullptr;
    // Cleared so that the next load looks the function up again: Installed binds only while its
    // pointer is null.
    installed_ = nullptr;
    register_ = nullptr;
    release_ = nullptr;
    put_ = nullptr;
    get_ = nullptr;
    wait_ = nullptr;
    return closed;
  }

 private:
  QString path_;
  void* handle_ = nullptr;
  InstalledFn installed_ = nullptr;
  RegisterFn register_ = nullptr;
  ReleaseFn release_ = nullptr;
  PutMessageFn put_ = nullptr;
  GetMessageFn get_ = nullptr;
  WaitFn wait_ = nullptr;
  InfoFn manufacturer_ = nullptr, serial_ = nullptr, version_ = nullptr;
  ProfileFn profile_ = nullptr;
};

}  // namespace

void TCapiLibrary::Load() {
  if (state_ == kLoaded) return;
  state_ = kLoaded;
  // After kNotInstalled the file is still held, so a later Load skips the opening and asks
  // Installed again.
  if (!held_) {
    if (!OpenLibrary()) {
      state_ = kFileNotFound;
      return;
    }
    held_ = true;
  }
  if (Installed() != 0 || !BindEntryPoints()) state_ = kNotInstalled;
}

bool TCapiLibrary::Unload() {
  if (!held_ || !CloseLibrary()) return false;
  held_ = false;
  state_ = kNotLoaded;
  return true;
}

std::unique_ptr<TCapiLibrary> MakeLibCapi20Library(const QString& path) {
  return std::make_unique<LibCapi20Library>(path);
}

TCapiLibrary& DefaultCapiLibrary() {
  // Made once, even when several threads get here first together, and destroyed at process end,
  // which closes the library.
  static std::unique_ptr<TCapiLibrary> library = MakeLibCapi20Library();
  return *library;
}

void LoadCapiDll() {
  DefaultCapiLibrary().Load();
}
bool UnloadCapiDll() {
  return DefaultCapiLibrary().Unload();
}
int CapiDllState() {
  return DefaultCapiLibrary().State();
}
