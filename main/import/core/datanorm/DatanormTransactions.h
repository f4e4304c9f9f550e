// Transactions of the Datanorm passes on the client a view works under.
//
// What a caller may rely on:
// - TViewTransaction is a transaction of its own: when the client runs a transaction already
//   (the take-over run's batch), that one is stored first and begun again when this one ends, so
//   that this one can be undone alone and the batch's owner ends the new one as its own.
// - TBatchedWrites commits every kRecords records and lets the window's events through every
//   kEventsMs ms (through `events`), for the passes on the main thread; what is written when it
//   is destroyed is committed.
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>

class TBTRVDatabase;
class TVAccess;

namespace dnorm {

class TViewTransaction {
 public:
  explicit TViewTransaction(const TVAccess& view);
  ~TViewTransaction();
  TViewTransaction(const TViewTransaction&) = delete;
  TViewTransaction& operator=(const TViewTransaction&) = delete;

  // 0 when begun, else the engine's status (nothing begun; a stored batch is begun again).
  int16_t Begin();
  // 0 when stored, else the status of End Transaction (everything undone).
  int16_t Commit();
  void Abort();

 private:
  uint16_t BeginCode() const;
  void Resume();
  int16_t Request(uint16_t code);

  const TBTRVDatabase* client_;
  bool own_ = false;
  bool resume_ = false;
};

class TBatchedWrites {
 public:
  static constexpr int kRecords = 1000;
  static constexpr int kEventsMs = 50;

  // failed is told the status of a commit the engine refused.
  TBatchedWrites(const TVAccess& view, std::function<void()> events,
                 std::function<void(int16_t)> failed);
  ~TBatchedWrites();

  // After each record written: commits when kRecords were written, lets events through when due.
  void Step();
  // After each record read: lets events through when due.
  void Events();
  // Commits what is written.
  void Commit();

 private:
  void Begin();

  TViewTransaction transaction_;
  std::function<void()> events_;
  std::function<void(int16_t)> failed_;
  QElapsedTimer since_;
  int pending_ = 0;
  bool running_ = false;
};

}  // namespace dnorm
