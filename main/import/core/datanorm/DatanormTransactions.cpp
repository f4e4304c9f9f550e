/*
 * Runs engine transactions for a view's client and groups a long series of writes into batches.
 * Begin, Commit and Abort send their requests under that client's identity; a transaction already
 * running is ended first, and a new one is begun once the own one is over. The batching class
 * commits and begins again after every kRecords steps and calls the event callback between steps.
 */
#include "import/core/datanorm/DatanormTransactions.h"

#include <array>
#include <utility>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace st = btrieve::status;
namespace op = btrieve::op;

TViewTransaction::TViewTransaction(const TVAccess& view)
    : client_(view.Client() ? view.Client() : &TBTRVDatabase::DefaultDatabase()) {}

TViewTransaction::~TViewTransaction() {
  Abort();
}

int16_t TViewTransaction::Begin() {
  if (own_) return 0;
  int16_t status = Request(BeginCode());
  if (status == st::kTransactionActive) {
    // The running transaction is committed here, so its owner can no longer roll back what was
    // written before this point.
    status = Request(op::kEndTransaction);
    if (status != 0) return status;
    resume_ = true;
    status = Request(BeginCode());
  }
  own_ = status == 0;
  if (!own_) Resume();
  return status;
}

int16_t TViewTransaction::Commit() {
  if (!own_) return 0;
  // Cleared before the request, so that the destructor's Abort does nothing after a failed commit.
  own_ = false;
  const int16_t status = Request(op::kEndTransaction);
  if (status != 0) Request(op::kAbortTransaction);
  Resume();
  return status;
}

void TViewTransaction::Abort() {
  if (!own_) return;
  own_ = false;
  Request(op::kAbortTransaction);
  Resume();
}

uint16_t TViewTransaction::BeginCode() const {
  return client_->TransactionType() == ttConcurent ? uint16_t(op::kBeginTransaction + 1000)
                                                   : uint16_t(op::kBeginTransaction);
}

void TViewTransaction::Resume() {
  if (resume_) Request(BeginCode());
  resume_ = false;
}

int16_t TViewTransaction::Request(uint16_t code) {
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  uint8_t none = 0;
  uint16_t length = 0;
  return BTRVID(code, block.data(), &none, length, key.data(), 0, client_->ClientRec().data());
}

TBatchedWrites::TBatchedWrites(const TVAccess& view, std::function<void()> events,
                               std::function<void(int16_t)> failed)
    : transaction_(view), events_(std::move(events)), failed_(std::move(failed)) {
  since_.start();
  Begin();
}

TBatchedWrites::~TBatchedWrites() {
  // Commits the unfinished batch, so failed_ may be called during destruction.
  Commit();
}

void TBatchedWrites::Begin() {
  pending_ = 0;
  // After a failed begin, steps still count but Commit does nothing; the next try comes after
  // kRecords further steps.
  running_ = transaction_.Begin() == 0;
}

void TBatchedWrites::Step() {
  if (++pending_ >= kRecords) {
    Commit();
    Begin();
  }
  Events();
}

void TBatchedWrites::Events() {
  if (since_.elapsed() >= kEventsMs) {
    if (events_) events_();
    since_.restart();
  }
}

void TBatchedWrites::Commit() {
  if (!running_) return;
  running_ = false;
  if (const int16_t status = transaction_.Commit(); status != 0 && failed_) failed_(status);
}

}  // namespace dnorm
