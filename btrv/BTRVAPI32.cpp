#include "BTRVAPI32.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "BTRVPaths.h"
#include "btrieve_api.h"

namespace {

constexpr char kDefaultLibrary[] = "libWBTRV32.so";
constexpr uint8_t kKeyLength = btrieve::kMaxKeyLength;

// All state here is trivially destructible, so that calls made after our static
// destructors have run (by other libraries during their own finalisation) still find it intact.
std::mutex gLoadMutex;
std::atomic<BTRVEngineCall> gCall{nullptr};
std::atomic<BTRVEngineCallID> gCallId{nullptr};
std::atomic<BTRVEngineCall> gFakeCall{nullptr};
std::atomic<BTRVEngineCallID> gFakeCallId{nullptr};
void* gHandle = nullptr;    // guarded by gLoadMutex
void* gCallback = nullptr;  // resolved and kept, never called; guarded by gLoadMutex
using BTRVSetDurable = int16_t (*)(int durable);
std::atomic<BTRVSetDurable> gSetDurable{nullptr};  // null when the library has no such entry

std::string& LibraryName() {  // guarded by gLoadMutex
  static std::string* name = new std::string(kDefaultLibrary);
  return *name;
}

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<size_t>(n));
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void* OpenLibrary(const std::string& name) {
  if (name.find('/') == std::string::npos) {
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
      if (void* handle = ::dlopen((folder + name).c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
  }
  return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

struct Entries {
  BTRVEngineCall call = nullptr;
  BTRVEngineCallID callId = nullptr;
};

// The library's entry points, loading it when no call has yet; false while it cannot be loaded.
bool EnsureLoaded(Entries* entries) {
  entries->call = gCall.load(std::memory_order_acquire);
  entries->callId = gCallId.load(std::memory_order_acquire);
  if (entries->call && entries->callId) return true;
  std::lock_guard<std::mutex> lock(gLoadMutex);
  entries->call = gCall.load(std::memory_order_relaxed);
  entries->callId = gCallId.load(std::memory_order_relaxed);
  if (entries->call && entries->callId) return true;
  void* handle = OpenLibrary(LibraryName());
  if (!handle) return false;
  auto call = reinterpret_cast<BTRVEngineCall>(::dlsym(handle, "BTRCALL"));
  auto callId = reinterpret_cast<BTRVEngineCallID>(::dlsym(handle, "BTRCALLID"));
  // A library without the entry points counts as missing; it stays mapped like any other.
  if (!call || !callId) return false;
  gHandle = handle;
  gCallback = ::dlsym(handle, "BTRCALLBACK");
  gSetDurable.store(reinterpret_cast<BTRVSetDurable>(::dlsym(handle, "BTRSETDURABLE")),
                    std::memory_order_release);
  gCallId.store(callId, std::memory_order_release);
  gCall.store(call, std::memory_order_release);
  *entries = {call, callId};
  return true;
}

int16_t Dispatch(BTRVEngineCall call, BTRVEngineCallID callId, uint16_t operation,
                 void* positionBlock, void* dataBuffer, uint16_t& dataLength, void* keyBuffer,
                 int8_t keyNumber, const void* clientId) {
  if (!positionBlock || !dataBuffer || !keyBuffer) return btrieve::status::kInvalidOperation;
  uint32_t length = dataLength;
  const int16_t status =
      call ? call(operation, positionBlock, dataBuffer, &length, keyBuffer, kKeyLength, keyNumber)
           : callId(operation, positionBlock, dataBuffer, &length, keyBuffer, kKeyLength, keyNumber,
                    const_cast<void*>(clientId));
  dataLength = static_cast<uint16_t>(length & 0xFFFF);
  return status;
}

}  // namespace

int16_t BTRV(uint16_t operation, void* positionBlock, void* dataBuffer, uint16_t& dataLength,
             void* keyBuffer, int8_t keyNumber) {
  BTRVEngineCall call = gFakeCall.load(std::memory_order_acquire);
  if (!call) {
    Entries entries;
    if (!EnsureLoaded(&entries)) return btrieve::status::kRecordManagerInactive;
    call = entries.call;
  }
  return Dispatch(call, nullptr, operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                  keyNumber, nullptr);
}

int16_t BTRVID(uint16_t operation, void* positionBlock, void* dataBuffer, uint16_t& dataLength,
               void* keyBuffer, int8_t keyNumber, const void* clientId) {
  BTRVEngineCallID callId = gFakeCallId.load(std::memory_order_acquire);
  if (!callId) {
    Entries entries;
    if (!EnsureLoaded(&entries)) return btrieve::status::kRecordManagerInactive;
    callId = entries.callId;
  }
  return Dispatch(nullptr, callId, operation, positionBlock, dataBuffer, dataLength, keyBuffer,
                  keyNumber, clientId);
}

bool BTRVFileExists(const std::string& name) {
  if (btrv_paths::FileExists(name)) return true;
  if (name.empty() || name.size() >= size_t(btrieve::kMaxKeyLength)) return false;
  uint8_t block[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  std::memcpy(key, name.data(), name.size());
  uint8_t owner = 0;
  uint16_t length = 0;
  const int16_t status =
      BTRV(btrieve::op::kOpen, block, &owner, length, key, btrieve::mode::kReadOnly);
  if (status == btrieve::status::kSuccess) {
    length = 0;
    BTRV(btrieve::op::kClose, block, &owner, length, key, 0);
  }
  return status != btrieve::status::kFileNotFound && status != btrieve::status::kDirectoryError &&
         status != btrieve::status::kInvalidFileName;
}

namespace {

int16_t FileOperation(uint16_t operation, const std::string& name, const std::string& to) {
  if (name.empty() || name.size() >= size_t(btrieve::kMaxKeyLength) ||
      to.size() >= size_t(btrieve::kMaxKeyLength))
    return btrieve::status::kInvalidFileName;
  uint8_t block[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  uint8_t data[btrieve::kMaxKeyLength] = {};
  std::memcpy(key, name.data(), name.size());
  std::memcpy(data, to.data(), to.size());
  uint16_t length = static_cast<uint16_t>(to.size());
  return BTRV(operation, block, data, length, key, 0);
}

}  // namespace

int16_t BTRVDeleteFile(const std::string& name) {
  return FileOperation(btrieve::op::kDeleteFile, name, {});
}

int16_t BTRVRenameFile(const std::string& from, const std::string& to) {
  if (to.empty()) return btrieve::status::kInvalidFileName;
  return FileOperation(btrieve::op::kRenameFile, from, to);
}

int16_t BTRVReplaceFiles(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string buffer;
  for (const auto& [copy, target] : pairs) {
    if (copy.empty() || target.empty() || copy.size() >= size_t(btrieve::kMaxKeyLength) ||
        target.size() >= size_t(btrieve::kMaxKeyLength))
      return btrieve::status::kInvalidFileName;
    buffer.append(copy).push_back('\0');
    buffer.append(target).push_back('\0');
  }
  if (buffer.empty()) return btrieve::status::kSuccess;
  if (buffer.size() > UINT16_MAX) return btrieve::status::kDataBufferLength;
  uint8_t block[btrieve::kPositionBlockSize] = {};
  uint8_t key[btrieve::kMaxKeyLength] = {};
  uint16_t length = static_cast<uint16_t>(buffer.size());
  return BTRV(btrieve::op::kReplaceFiles, block, buffer.data(), length, key, 0);
}

bool BTRVLoaded() {
  return gFakeCall.load() || gFakeCallId.load() || gCall.load(std::memory_order_acquire);
}

void SetEngineForTesting(BTRVEngineCall call, BTRVEngineCallID callId) {
  gFakeCall.store(call, std::memory_order_release);
  gFakeCallId.store(callId, std::memory_order_release);
}

void SetEngineDurableForTesting(bool durable) {
  Entries entries;
  if (!EnsureLoaded(&entries)) return;
  if (BTRVSetDurable setDurable = gSetDurable.load(std::memory_order_acquire))
    setDurable(durable ? 1 : 0);
}

void SetEngineLibraryForTesting(const std::string& fileName) {
  std::lock_guard<std::mutex> lock(gLoadMutex);
  LibraryName() = fileName.empty() ? std::string(kDefaultLibrary) : fileName;
  gCall.store(nullptr, std::memory_order_release);
  gCallId.store(nullptr, std::memory_order_release);
  gHandle = nullptr;
  gCallback = nullptr;
  gSetDurable.store(nullptr, std::memory_order_release);
}
