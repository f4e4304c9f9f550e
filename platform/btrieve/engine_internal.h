// Inside the engine: the state of open files, cursors and clients, and the operations on a cursor.
// engine.cpp keeps the tables of files, cursors and clients and dispatches; cursor_ops.cpp holds
// what an operation does to one cursor.
//
// Locks, in the order they are taken: a file's lock (one operation at a time on the file in this
// process), then a client's lock, then the engine's table lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_spec.h"
#include "pg_store.h"
#include "record_locks.h"
#include "record_store.h"

namespace btrieve::detail {

struct ClientKey {
  bool isDefault = true;
  uint8_t app[2] = {0, 0};
  uint16_t number = 0;
  bool operator==(const ClientKey& o) const {
    return isDefault == o.isDefault && app[0] == o.app[0] && app[1] == o.app[1] &&
           number == o.number;
  }
  bool operator<(const ClientKey& o) const {
    if (isDefault != o.isDefault) return isDefault;
    if (app[0] != o.app[0]) return app[0] < o.app[0];
    if (app[1] != o.app[1]) return app[1] < o.app[1];
    return number < o.number;
  }
};

struct OpenFile {
  std::string path;
  std::mutex mu;  // one operation at a time on the file
  // The locks outlive every storage connection of the file (see FileLocks), so they are declared
  // before the store and destroyed after it.
  std::unique_ptr<RecordLocks> locks;
  std::unique_ptr<RecordStore> store;
  // A client transaction's connection, kept when the transaction ends so that the next one need
  // not open its own (guarded by mu).
  std::unique_ptr<RecordStore> spare;
  FileSpec spec;
  // Set for a file on a database server: the process's shared session of that server serves the
  // file and its locks; a client transaction changes it through a session of the client's own.
  std::unique_ptr<ServerSettings> server;
  // Guarded by the engine's table lock: the owner as the file's meta data holds it, and the use
  // counts.
  std::string ownerSalt, ownerHash;
  uint8_t ownerMode = 0;
  int cursors = 0;
  int exclusiveCursors = 0;
};

// A client's transaction: the storage connection it changes each file through.
struct TransactionStore {
  std::shared_ptr<OpenFile> file;  // keeps the file's locks alive past the connection
  std::unique_ptr<RecordStore> store;
  int order = 0;  // when the file joined: the first local one coordinates a commit of several
};

struct ClientState {
  std::mutex mu;
  bool inTransaction = false;
  std::map<OpenFile*, TransactionStore> transaction;
  // The client's sessions of database servers (ServerSettings::Key), for its transactions: one
  // server transaction for all the files it changes there.
  std::map<std::string, std::shared_ptr<PgSession>> servers;
};

enum class Place { kNone, kOnRecord, kBetween };

struct Cursor {
  uint32_t id = 0;
  std::shared_ptr<OpenFile> file;
  std::shared_ptr<ClientState> client;
  ClientKey clientKey;
  bool readOnly = false;
  bool exclusive = false;
  bool ownerGiven = false;
  // Currency, guarded by file->mu. `record` is the current record's image (also after it was
  // deleted, so that the next move finds its neighbours); `encodedKey` is its key for `keyNumber`.
  Place place = Place::kNone;
  uint32_t position = 0;
  std::string record;
  int keyNumber = -1;
  std::string encodedKey;
  // The store that `record` was read whole through, and the store's generation then; nullptr
  // when the image is a part of the record or was not read.
  const RecordStore* readFrom = nullptr;
  uint64_t readGeneration = 0;
  uint64_t readSerial = 0;  // the store's read call that gave `record`
};

struct Request {
  uint16_t op = 0;
  uint16_t bias = 0;
  uint8_t* posBlock = nullptr;
  uint8_t* data = nullptr;
  uint32_t* dataLen = nullptr;
  uint8_t* key = nullptr;
  uint8_t keyLen = 0;
  int8_t keyNum = 0;
  ClientKey client;
};

// The storage a cursor's operation goes through: the client's transaction connection to the file
// when the client runs a transaction that has changed the file (or, with `write`, is about to),
// else the file's shared connection. nullptr with `*status` when a transaction connection cannot
// be had.
RecordStore* StoreFor(Cursor& c, bool write, int16_t* status);

// Cursor operations, called with the file's lock held. Each answers the Btrieve status.
int16_t Stat(Cursor& c, Request& r);
int16_t Insert(Cursor& c, Request& r);
int16_t Update(Cursor& c, Request& r);
int16_t Delete(Cursor& c, Request& r);
int16_t GetByKey(Cursor& c, Request& r);
int16_t GetRelative(Cursor& c, Request& r);
int16_t GetEnd(Cursor& c, Request& r);
int16_t Step(Cursor& c, Request& r);
int16_t GetPosition(Cursor& c, Request& r);
int16_t GetDirect(Cursor& c, Request& r);
int16_t UpdateChunk(Cursor& c, Request& r);
int16_t FindPercentage(Cursor& c, Request& r);
int16_t GetPercentage(Cursor& c, Request& r);
int16_t Extended(Cursor& c, Request& r);
int16_t Unlock(Cursor& c, Request& r);

}  // namespace btrieve::detail
