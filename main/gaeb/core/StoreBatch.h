// The engine transaction that a reader's stores run in: committed after kStores stores or
// kSeconds, so that a long file neither holds its files for the whole run nor pays a commit per
// record. A question to the user ends the batch running, so that no file stays held while the
// user answers. Without a transaction (Begin failed) every store runs on its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

class TVAccessTransaction;

namespace gaeb {

class TStoreBatch {
 public:
  static constexpr int kStores = 5000;
  static constexpr std::chrono::seconds kSeconds{1};

  TStoreBatch();
  ~TStoreBatch();
  TStoreBatch(const TStoreBatch&) = delete;
  TStoreBatch& operator=(const TStoreBatch&) = delete;

  // Opens a transaction unless one is open.
  void Begin();
  bool IsOpen() const { return bool(transaction_); }
  // Counts a store of the open batch; true when the batch is due to be committed.
  bool Count();
  // Commits the open batch; 0, or the commit's status. Nothing open: 0.
  int16_t Commit();
  // Gives the open batch up; the engine rolls its stores back.
  void Abort();

 private:
  std::unique_ptr<TVAccessTransaction> transaction_;
  int stores_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace gaeb
