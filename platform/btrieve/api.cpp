// The exported entry points of WBTRV32.
#include "btrieve_api.h"
#include "commit_log.h"
#include "engine.h"
#include "record_store.h"

extern "C" {

int16_t BTRCALL(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
                void* keyBuffer, uint8_t keyLength, int8_t keyNumber) {
  return btrieve::Engine::Instance().Call(operation, positionBlock, dataBuffer, dataLength,
                                          keyBuffer, keyLength, keyNumber, nullptr);
}

int16_t BTRCALLID(uint16_t operation, void* positionBlock, void* dataBuffer, uint32_t* dataLength,
                  void* keyBuffer, uint8_t keyLength, int8_t keyNumber, void* clientId) {
  return btrieve::Engine::Instance().Call(operation, positionBlock, dataBuffer, dataLength,
                                          keyBuffer, keyLength, keyNumber, clientId);
}

int16_t BTRCALLBACK(uint16_t, uint16_t, BTRCALLBACK_FUNC, BTRCALLBACK_FUNC* previousCallback, void*,
                    void** previousUserData, int16_t*) {
  if (previousCallback) *previousCallback = nullptr;
  if (previousUserData) *previousUserData = nullptr;
  return 0;
}

int16_t BTRSETDURABLE(int durable) {
  return btrieve::SqliteStoreFactory::SetDurable(durable != 0) ? 1 : 0;
}

int16_t BTRSETJOINTCOMMIT(int joint) {
  return btrieve::detail::SetJointCommit(joint != 0) ? 1 : 0;
}
}
