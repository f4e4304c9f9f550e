#include "ThreadComp.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

#include "MessageService.h"

// What the component and its worker thread share. It outlives both: a job that outlasts its
// component's destruction still finds it. Everything here is guarded by mutex except terminated.
struct WorkerCore {
  // A callback the job hands to the main thread; it lives on the job's stack until done.
  struct HandOff {
    const std::function<void()>* callback = nullptr;
    bool running = false;
    bool done = false;
    std::exception_ptr error;
  };

  TThreadComp* sender = nullptr;  // compared only, never followed by the worker thread
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> terminated{false};
  bool suspended = false;
  bool jobReturned = false;
  bool orphaned = false;  // the component is gone
  QString failure;        // what the job threw
  std::deque<HandOff*> handOffs;
};

namespace {

// The core of the job running on this thread, if any.
thread_local WorkerCore* tCurrentJob = nullptr;

void WaitWhileSuspended(WorkerCore& core) {
  std::unique_lock lock(core.mutex);
  core.changed.wait(lock, [&] { return !core.suspended || core.orphaned; });
}

// Runs the oldest hand-off of core on the calling (main) thread; false when there was none.
bool ServeOneHandOff(WorkerCore& core) {
  std::unique_lock lock(core.mutex);
  if (core.handOffs.empty()) return false;
  WorkerCore::HandOff* handOff = core.handOffs.front();
  core.handOffs.pop_front();
  handOff->running = true;
  lock.unlock();
  try {
    (*handOff->callback)();
  } catch (...) {
    handOff->error = std::current_exception();
  }
  lock.lock();
  handOff->done = true;  // the job waits for a running hand-off even when orphaned
  core.changed.notify_all();
  return true;
}

QThread::Priority QtPriority(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle:
      return QThread::IdlePriority;
    case TThreadPriority::tpLowest:
      return QThread::LowestPriority;
    case TThreadPriority::tpLower:
      return QThread::LowPriority;
    case TThreadPriority::tpNormal:
      return QThread::NormalPriority;
    case TThreadPriority::tpHigher:
      return QThread::HighPriority;
    case TThreadPriority::tpHighest:
      return QThread::HighestPriority;
    case TThreadPriority::tpTimeCritical:
      return QThread::TimeCriticalPriority;
  }
  return QThread::NormalPriority;
}

const QString kCaption = QStringLiteral("Werkora");

}  // namespace

// --- TThreadEx -------------------------------------------------------------------------------

TThreadEx::TThreadEx(TThreadComp* component, std::function<void(TThreadComp*)> job,
                     std::shared_ptr<WorkerCore> core, bool freeOnTerminate, int32_t returnValue)
    : sender_(component),
      job_(std::move(job)),
      core_(std::move(core)),
      freeOnTerminate_(freeOnTerminate),
      returnValue_(returnValue),
      messages_(component->messages_),
      component_(component) {}

TThreadEx::~TThreadEx() {
  // Released only after the job has returned; the thread is at most finishing its exit.
  wait();
  std::lock_guard lock(core_->mutex);  // orders the thread's last reads before this destruction
}

void TThreadEx::run() {
  WorkerCore& core = *core_;
  tCurrentJob = &core;
  WaitWhileSuspended(core);
  QString failure;
  // A job asked to end before it started does not run.
  if (!core.terminated && job_) {
    try {
      job_(sender_);
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
      if (failure.isEmpty()) failure = QStringLiteral("?");
    } catch (...) {
      failure = QStringLiteral("?");
    }
  }
  tCurrentJob = nullptr;
  // Posted under the lock: once it is released the main thread may release this object, and the
  // thread touches nothing of it any more.
  std::lock_guard lock(core.mutex);
  core.jobReturned = true;
  core.failure = failure;
  core.changed.notify_all();
  QMetaObject::invokeMethod(this, "ServeMain", Qt::QueuedConnection);
}

void TThreadEx::ServeMain() {
  if (component_)
    while (ServeOneHandOff(*core_)) {
    }
  QString failure;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->jobReturned || endServed_) return;
    failure = core_->failure;
  }
  endServed_ = true;
  // Until this returns, nobody else releases the worker (the message box and the handlers run
  // event loops of their own).
  inEnd_ = true;
  if (!failure.isEmpty())
    messages_.Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Hintergrundverarbeitung wurde mit einem Fehler beendet:\n") + failure);
  if (component_) component_->JobReturned(this);
  inEnd_ = false;
  if (!component_) deleteLater();
}

// --- TThreadComp ------------------------------------------------------------------------------

TThreadComp::TThreadComp(MessageService& messages, QObject* owner, TNotifyEvent onCreate)
    : QObject(owner), OnCreate(std::move(onCreate)), messages_(messages) {
  if (OnCreate) OnCreate(this);
}

TThreadComp::~TThreadComp() {
  destroying_ = true;
  if (OnDestroy) OnDestroy(this);
  if (!worker_) return;
  Stop();
  if (!worker_) return;  // the job had returned already
  if (WaitForJob(destroyTimeout_)) {
    LetGo();
    return;
  }
  {
    std::lock_guard lock(core_->mutex);
    core_->orphaned = true;
    core_->terminated = true;
    core_->handOffs.clear();  // their jobs wake up and return without them
    core_->changed.notify_all();
  }
  LetGo();
  messages_.Show(
      MessageKind::Warning, kCaption,
      QStringLiteral("Eine Hintergrundverarbeitung lässt sich nicht beenden und läuft weiter."));
}

WorkerCore* TThreadComp::JobCore() const {
  WorkerCore* core = tCurrentJob;
  return core && core->sender == this ? core : nullptr;
}

TThreadState TThreadComp::State() const {
  if (WorkerCore* core = JobCore()) {
    std::lock_guard lock(core->mutex);
    // Not orphaned means the component is still there (its destructor takes this lock first).
    return core->orphaned ? TThreadState::tsTerminate : state_.load();
  }
  return state_.load();
}

bool TThreadComp::Terminated() const {
  if (WorkerCore* core = JobCore()) {
    WaitWhileSuspended(*core);
    return core->terminated;
  }
  return terminated_.load();
}

void TThreadComp::SetThreadPriority(TThreadPriority value) {
  priority_ = value;
  if (worker_ && worker_->isRunning()) worker_->setPriority(QtPriority(value));
}

void TThreadComp::SetState(TThreadState request) {
  if (WorkerCore* core = JobCore()) {
    if (request != TThreadState::tsTerminate) return;
    std::lock_guard lock(core->mutex);
    core->terminated = true;
    if (core->orphaned) return;
    const TThreadState current = state_.load();
    if (current == TThreadState::tsRun || current == TThreadState::tsSuspend) {
      terminated_ = true;
      core->suspended = false;
      state_ = TThreadState::tsTerminate;
      core->changed.notify_all();
    }
    return;
  }

  TThreadState current = state_.load();
  if (current == TThreadState::tsWait) current = TThreadState::tsTerminate;
  switch (current) {
    case TThreadState::tsStop:
      if (request == TThreadState::tsRun && !worker_ && !destroying_) StartWorker();
      break;
    case TThreadState::tsSuspend:
      if (request == TThreadState::tsRun)
        Resume(TThreadState::tsRun, false);
      else if (request == TThreadState::tsTerminate)
        Resume(TThreadState::tsTerminate, true);
      else if (request == TThreadState::tsStop)
        Stop();
      break;
    case TThreadState::tsRun:
      if (request == TThreadState::tsSuspend) {
        std::lock_guard lock(core_->mutex);
        // The job may have asked for its end meanwhile; that request stands.
        if (state_.load() != TThreadState::tsRun) break;
        core_->suspended = true;
        state_ = TThreadState::tsSuspend;
      } else if (request == TThreadState::tsTerminate) {
        std::lock_guard lock(core_->mutex);
        core_->terminated = true;
        terminated_ = true;
        if (state_.load() == TThreadState::tsRun) state_ = TThreadState::tsTerminate;
      } else if (request == TThreadState::tsStop) {
        Stop();
      }
      break;
    case TThreadState::tsTerminate:
      // Termination has been asked for already; a stop only lets go of a job that has returned.
      if (request == TThreadState::tsStop && worker_ && JobHasReturned()) LetGo();
      break;
    case TThreadState::tsWait:
      break;
  }
}

void TThreadComp::Synchronize(const std::function<void()>& callback) {
  WorkerCore* core = JobCore();
  if (!core) {
    if (QThread::currentThread() == thread())
      callback();
    else
      QMetaObject::invokeMethod(this, callback, Qt::BlockingQueuedConnection);
    return;
  }
  WaitWhileSuspended(*core);
  WorkerCore::HandOff handOff;
  handOff.callback = &callback;
  std::unique_lock lock(core->mutex);
  if (core->orphaned) return;
  core->handOffs.push_back(&handOff);
  core->changed.notify_all();  // a destructor waiting for the job serves it
  // The calling thread is the job's own TThreadEx, which stays until the job has returned.
  QMetaObject::invokeMethod(QThread::currentThread(), "ServeMain", Qt::QueuedConnection);
  core->changed.wait(lock, [&] { return handOff.done || (core->orphaned && !handOff.running); });
  lock.unlock();
  if (handOff.error) std::rethrow_exception(handOff.error);
}

void TThreadComp::StartWorker() {
  core_ = std::make_shared<WorkerCore>();
  core_->sender = this;
  core_->suspended = startSuspended_;
  terminatingPending_ = true;
  terminated_ = false;
  state_ = startSuspended_ ? TThreadState::tsSuspend : TThreadState::tsRun;
  worker_ = new TThreadEx(this, OnExecute, core_, freeOnTerminate_, returnValue_);
  worker_->start(QtPriority(priority_));
}

void TThreadComp::Resume(TThreadState newState, bool terminate) {
  std::lock_guard lock(core_->mutex);
  if (terminate) {
    core_->terminated = true;
    terminated_ = true;
  }
  core_->suspended = false;
  state_ = newState;
  core_->changed.notify_all();
}

bool TThreadComp::JobHasReturned() const {
  std::lock_guard lock(core_->mutex);
  return core_->jobReturned;
}

void TThreadComp::Stop() {
  TThreadEx* const worker = worker_;
  {
    std::lock_guard lock(core_->mutex);
    core_->terminated = true;
    terminated_ = true;
  }
  if (terminatingPending_) {
    terminatingPending_ = false;
    if (OnTerminating) OnTerminating(this);
    // The handler may have stopped the worker itself and even started the next one.
    if (worker_ != worker) return;
  }
  if (JobHasReturned()) {
    LetGo();
    return;
  }
  Resume(TThreadState::tsTerminate, true);
}

void TThreadComp::JobReturned(TThreadEx* worker) {
  // While the component is being destroyed (a hand-off's nested event loop gets here) its
  // destructor finishes the worker.
  if (worker != worker_ || destroying_) return;
  if (terminatingPending_) {
    terminatingPending_ = false;
    if (OnTerminating) OnTerminating(this);
  }
  if (worker_ == worker && worker->freeOnTerminate_) LetGo();
}

void TThreadComp::LetGo() {
  TThreadEx* const worker = worker_;
  worker_ = nullptr;
  core_.reset();
  state_ = TThreadState::tsStop;
  terminated_ = true;
  worker->component_ = nullptr;
  // A worker whose end is still to be served releases itself when it is.
  if (worker->endServed_ && !worker->inEnd_) worker->deleteLater();
}

bool TThreadComp::WaitForJob(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  WorkerCore& core = *core_;
  std::unique_lock lock(core.mutex);
  while (!core.jobReturned) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (!core.handOffs.empty()) {
      lock.unlock();
      ServeOneHandOff(core);
      lock.lock();
      continue;
    }
    if (core.changed.wait_until(lock, deadline) == std::cv_status::timeout) return core.jobReturned;
  }
  return true;
}
