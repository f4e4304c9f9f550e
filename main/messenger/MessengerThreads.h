// The two threads of the workstation messenger. TSignalThread looks at the messenger's socket
// every poll interval and, when a datagram waits, hands the reading over to the main thread;
// TTimerThread hands the messenger's timer event over every Interval ms. Each waits until the
// main thread has served its hand-over before it sleeps again, so hand-overs never pile up.
//
// A hand-over is a queued call of the messenger's ServeHandOffs; the state both sides share
// lives in a THandOverControl, which the main thread keeps while it serves (the thread may be
// gone by the time a handler returns). RequestEnd wakes a sleeping or waiting thread at once; after
// it the thread hands nothing over and its pending hand-over is not served. The owner requests the
// end and waits for the thread before it releases the thread or the socket.
#pragma once

#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TDatagramSocket;

class THandOverControl {
 public:
  // Any thread.
  void RequestEnd();
  bool EndRequested() const;

  // Worker thread. Sleep returns false when the end was requested (before or during it).
  bool Sleep(std::chrono::milliseconds duration);
  // Posts ServeHandOffs to target and waits until it was served; false when the end was
  // requested instead.
  bool HandOver(QObject* target);
  // The worker's last step: what it did is ordered before a WaitExited that returns.
  void MarkExited();

  // Main thread. Take claims a posted hand-over (false when none is posted or the end was
  // requested); Done releases the waiting worker.
  bool Take();
  void Done();
  // After the thread has ended.
  void WaitExited();

 private:
  enum class Stage { Idle, Posted, Running };
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool end_ = false;
  bool exited_ = false;
  Stage stage_ = Stage::Idle;
};

// Polls the socket every pollInterval; hands over when a datagram waits.
class TSignalThread : public QThread {
 public:
  TSignalThread(QObject* messenger, const TDatagramSocket* socket,
                std::chrono::milliseconds pollInterval, std::shared_ptr<THandOverControl> control);

 protected:
  void run() override;

 private:
  QObject* const messenger_;
  const TDatagramSocket* const socket_;
  const std::chrono::milliseconds pollInterval_;
  const std::shared_ptr<THandOverControl> control_;
};

// Hands over, then sleeps interval() ms, until the end is requested. The interval is read afresh
// before each sleep.
class TTimerThread : public QThread {
 public:
  TTimerThread(QObject* messenger, std::function<std::chrono::milliseconds()> interval,
               std::shared_ptr<THandOverControl> control);

 protected:
  void run() override;

 private:
  QObject* const messenger_;
  const std::function<std::chrono::milliseconds()> interval_;
  const std::shared_ptr<THandOverControl> control_;
};
