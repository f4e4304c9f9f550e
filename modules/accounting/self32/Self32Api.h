// The C entry points of libSelf32.so, our writer of DATEV data carriers, as the accounting export
// calls them. One handle per connection (SelfCreate); the operations follow the writer's
// interface in its order and answer its 16-bit statuses: 0 or more success, negative failure.
// Texts are zero-terminated UTF-16; out texts are copied into the caller's entry and cut to its
// buffers. Nothing the writer allocates is handed out but the handle, which SelfFree releases.
#pragma once

#include <cstdint>

extern "C" {

struct SelfErrorEntry {
  int32_t Number = 0;  // 0: no entry
  int32_t RecordNumber = 0;
  int32_t Category = 0;
  int32_t Corrected = 0;
  char16_t FieldName[64] = {};
  char16_t Description[256] = {};
  char16_t Content[256] = {};
  char16_t CorrectedContent[256] = {};
};

using TSelfCreate = void* (*)();
using TSelfFree = void (*)(void* writer);
using TSelfOpen = int16_t (*)(void* writer, const char16_t* format, const char16_t* iniPath,
                              const char16_t* targetFolder, int32_t kind, int32_t appId);
using TSelfReset = int16_t (*)(void* writer);
using TSelfClose = int16_t (*)(void* writer);
using TSelfNewRecord = int16_t (*)(void* writer, const char16_t* kind);
using TSelfWriteRecord = int16_t (*)(void* writer, int32_t* errorCount);
using TSelfSetField = int16_t (*)(void* writer, const char16_t* field, const char16_t* value,
                                  int32_t* errorCount);
using TSelfFirstError = int16_t (*)(void* writer, SelfErrorEntry* entry);
using TSelfNextError = int16_t (*)(void* writer, SelfErrorEntry* entry);
using TSelfNextBooking = int16_t (*)(void* writer);

}  // extern "C"
