#include "BTRVClientTransaction.h"

#include <array>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "btrieve_api.h"

TBTRVClientTransaction::~TBTRVClientTransaction() {
  if (!own_) return;
  if (onLeave_ == OnLeave::Commit) {
    Commit();
  } else {
    Abort();
  }
}

bool TBTRVClientTransaction::Begin() {
  if (own_ || database_.InTransaction()) return false;
  const uint16_t code = database_.TransactionType() == ttConcurent
                            ? uint16_t(btrieve::op::kBeginTransaction + 1000)
                            : btrieve::op::kBeginTransaction;
  own_ = Request(code) == btrieve::status::kSuccess;
  return own_;
}

int16_t TBTRVClientTransaction::Commit() {
  if (!own_) return btrieve::status::kSuccess;
  own_ = false;
  return Request(btrieve::op::kEndTransaction);
}

void TBTRVClientTransaction::Abort() {
  if (!own_) return;
  own_ = false;
  Request(btrieve::op::kAbortTransaction);
}

int16_t TBTRVClientTransaction::Request(uint16_t code) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  uint8_t none = 0;
  uint16_t length = 0;
  return BTRVID(code, block.data(), &none, length, key.data(), 0, database_.ClientRec().data());
}
