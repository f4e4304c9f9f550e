/*
 * Implements a rendezvous between a worker thread and the main thread, and the two workers that
 * use it. A worker sets the stage to Posted and waits; the main thread moves it to Running with
 * Take and back to Idle with Done, which wakes the worker. The end flag overrides the stages and
 * is never cleared, so each run of a thread needs a new control.
 */
#include "MessengerThreads.h"

#include "MessengerNet.h"

void THandOverControl::RequestEnd() {
  std::lock_guard lock(mutex_);
  end_ = true;
  changed_.notify_all();
}

bool THandOverControl::EndRequested() const {
  std::lock_guard lock(mutex_);
  return end_;
}

bool THandOverControl::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock lock(mutex_);
  // The predicate keeps a spurious wake-up from cutting the sleep short, and returns at once when
  // the end was requested earlier.
  changed_.wait_for(lock, duration, [this] { return end_; });
  return !end_;
}

bool THandOverControl::HandOver(QObject* target) {
  std::unique_lock lock(mutex_);
  if (end_) return false;
  stage_ = Stage::Posted;
  // Posted under the lock, so the main thread's Take sees the stage the call is meant for.
  QMetaObject::invokeMethod(target, "ServeHandOffs", Qt::QueuedConnection);
  // The wait gives up the mutex, so Take and Done can get in.
  changed_.wait(lock, [this] { return end_ || stage_ == Stage::Idle; });
  return !end_;
}

void THandOverControl::MarkExited() {
  std::lock_guard lock(mutex_);
  exited_ = true;
  changed_.notify_all();
}

bool THandOverControl::Take() {
  std::lock_guard lock(mutex_);
  // A queued call may arrive after the end was requested, or belong to the other worker's control;
  // it then claims nothing here.
  if (end_ || stage_ != Stage::Posted) return false;
  stage_ = Stage::Running;
  return true;
}

void THandOverControl::Done() {
  std::lock_guard lock(mutex_);
  stage_ = Stage::Idle;
  changed_.notify_all();
}

void THandOverControl::WaitExited() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return exited_; });
}

TSignalThread::TSignalThread(QObject* messenger, const TDatagramSocket* socket,
                             std::chrono::milliseconds pollInterval,
                             std::shared_ptr<THandOverControl> control)
    : messenger_(messenger),
      socket_(socket),
      pollInterval_(pollInterval),
      control_(std::move(control)) {}

void TSignalThread::run() {
  THandOverControl& control = *control_;
  // One datagram per poll: the main thread reads exactly one for each hand-over.
  while (!control.EndRequested()) {
    if (socket_->Readable() && !control.HandOver(messenger_)) break;
    if (!control.Sleep(pollInterval_)) break;
  }
  control.MarkExited();
}

TTimerThread::TTimerThread(QObject* messenger, std::function<std::chrono::milliseconds()> interval,
                           std::shared_ptr<THandOverControl> control)
    : messenger_(messenger), interval_(std::move(interval)), control_(std::move(control)) {}

void TTimerThread::run() {
  THandOverControl& control = *control_;
  // The first hand-over comes before the first sleep, so the timer event fires right after the
  // start.
  while (control.HandOver(messenger_) && control.Sleep(interval_())) {
  }
  control.MarkExited();
}
