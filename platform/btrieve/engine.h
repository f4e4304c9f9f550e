// The record engine behind BTRCALL and BTRCALLID: one instance per process, shared by every
// table-layer copy loaded into it. It keeps the cursors (one per opened position block), the files
// open in this process (one store each, shared by all cursors on the file) and the clients.
//
// Calls on different position blocks may come from different threads at once; calls on one
// position block come from one thread at a time. Every operation runs under its file's lock, so a
// file sees one operation at a time from this process.
#pragma once

#include <cstdint>

namespace btrieve {

class Engine {
 public:
  static Engine& Instance();

  // One engine request. `clientId` is the 16-byte identifier, or nullptr for the process's
  // default client. Returns the Btrieve status.
  int16_t Call(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
               void* keyBuffer, uint8_t keyLength, int8_t keyNumber, const void* clientId);

 private:
  Engine() = default;
};

}  // namespace btrieve
