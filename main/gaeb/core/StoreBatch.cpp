/*
 * Keeps at most one engine transaction, whose pointer alone tells whether a batch is open.
 */
#include "gaeb/core/StoreBatch.h"

#include "VAccess.h"

namespace gaeb {

TStoreBatch::TStoreBatch() = default;
TStoreBatch::~TStoreBatch() = default;

void TStoreBatch::Begin() {
  if (transaction_) return;
  transaction_ = std::make_unique<TVAccessTransaction>();
  // A transaction that did not begin is dropped at once, so Count answers false and Commit 0 while
  // the stores run singly.
  if (transaction_->Begin() != 0) transaction_.reset();
  stores_ = 0;
  start_ = std::chrono::steady_clock::now();
}

bool TStoreBatch::Count() {
  return transaction_ &&
         (++stores_ >= kStores || std::chrono::steady_clock::now() - start_ > kSeconds);
}

int16_t TStoreBatch::Commit() {
  if (!transaction_) return 0;
  const int16_t status = transaction_->Commit();
  transaction_.reset();
  return status;
}

void TStoreBatch::Abort() {
  transaction_.reset();
}

}  // namespace gaeb
