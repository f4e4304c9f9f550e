// The binding of the table layer to the record engine. Every engine request of the layer goes
// through BTRV (the process's default client) or BTRVID (the client named by a 16-byte client
// identifier). The engine library is loaded by name at the first call: "libWBTRV32.so" from the
// folder of the running program first, then through the normal library search (LD_LIBRARY_PATH,
// an installed copy). Until it loads, every call answers status 20 and the next call tries again.
//
// What a caller may rely on:
// - The key buffer length passed to the engine is always 255: key buffers are 255 bytes.
// - The data length is widened to 32 bits for the engine; the low 16 bits of its answer come back.
// - An absent position block, data buffer or key buffer answers 1 without an engine call (the
//   library is still loaded first); the data length is then left as it was.
// - The first load is safe against several threads calling at once. The binding holds no other
//   state: position blocks and buffers belong to the caller.
// - The library is never unloaded. Other libraries of the suite that link the table layer may
//   still issue requests (a Stop, a close) from their own finalisation, after ours has run, so the
//   engine's code has to stay mapped to the end of the process.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using BTRVEngineCall = int16_t (*)(uint16_t operation, void* positionBlock, void* dataBuffer,
                                   uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                   int8_t keyNumber);
using BTRVEngineCallID = int16_t (*)(uint16_t operation, void* positionBlock, void* dataBuffer,
                                     uint32_t* dataLength, void* keyBuffer, uint8_t keyLength,
                                     int8_t keyNumber, void* clientId);

// Engine request for the process's default client. `operation` may carry a lock bias.
int16_t BTRV(uint16_t operation, void* positionBlock, void* dataBuffer, uint16_t& dataLength,
             void* keyBuffer, int8_t keyNumber);

// Engine request for the client named by `clientId` (16 bytes: 12 zero bytes, two application
// characters, the client number little-endian).
int16_t BTRVID(uint16_t operation, void* positionBlock, void* dataBuffer, uint16_t& dataLength,
               void* keyBuffer, int8_t keyNumber, const void* clientId);

// Whether the data file `name` exists: on disk, or else as the engine answers an open of it, so
// that the files of a data directory the engine keeps on a server count too. A file that is there
// but does not open (an owner name, an exclusive open elsewhere, an unreachable server) exists.
bool BTRVFileExists(const std::string& name);

// Deletes the data file `name` as the engine keeps it (on disk or on a server) with all that
// belongs to it. 0, 12 when there is none, 30 when it is no data file, 85 while any workstation
// has it open, 11 for a name too long for the key buffer, else the engine's status.
int16_t BTRVDeleteFile(const std::string& name);

// Renames the data file `from` to `to` in the same store. 0, 59 when `to` exists, 1 when `to`
// lies in another store (local against server, or another server), else as BTRVDeleteFile.
int16_t BTRVRenameFile(const std::string& from, const std::string& to);

// Puts each copy (first) in place of its data file (second), all pairs as one, in one directory of
// one store: afterwards, even after a crash, either every data file holds its copy's records or
// every file is as it was; a missing data file is no fault. 0; 12 a copy is missing, 85 while any
// of the files is open anywhere, 11 an empty, too long or repeated name, 22 more pairs than one
// request carries, 1 for files of different directories or stores, else as BTRVDeleteFile.
int16_t BTRVReplaceFiles(const std::vector<std::pair<std::string, std::string>>& pairs);

// True when a call would reach an engine without loading one first (the library is loaded, or a
// test engine is in place). The layer's finalisation asks this before it stops the engine, so that
// a process that never touched data does not load the engine at its end.
bool BTRVLoaded();

// Tests only: puts a fake engine in place of the library for every later call (a null pointer for
// either entry point sends that kind of call to the real engine again).
void SetEngineForTesting(BTRVEngineCall call, BTRVEngineCallID callId);

// Tests only, for tests that do not check durability: tells the engine library (loaded first, as
// a call would) to commit local data files without syncing them to disk (false) or to sync again
// (true). Other processes still see every commit. Does nothing when the library cannot be loaded
// or has no such switch. It reaches the library even while a fake engine is in place.
void SetEngineDurableForTesting(bool durable);

// Tests only: forgets the loaded library (it stays mapped) and makes the next call look for
// `fileName` instead; a name with a "/" is taken as a path and not searched for. An empty name
// returns to "libWBTRV32.so".
void SetEngineLibraryForTesting(const std::string& fileName);
