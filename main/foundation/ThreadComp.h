// TThreadComp runs one background job at a time for the form or data module that owns it. The
// owner supplies the job as OnExecute and drives it through SetState: run, suspend, resume, ask to
// terminate, stop. OnExecute runs on a worker thread (a TThreadEx, which the component creates and
// releases); every other event and every request runs on the main thread, except a job's request
// of its own termination.
//
// What a caller may rely on:
// - Stopping is cooperative: the job's loops poll Terminated(). A job that never polls runs to its
//   end. Suspension is cooperative too: a suspended job stops at its next call of Terminated() or
//   Synchronize() and waits there until it is resumed or asked to end.
// - OnTerminating is raised exactly once per job, on the main thread: when the job returns, or
//   earlier when a stop is requested. A stop from inside OnTerminating completes at once, and a run
//   requested after it starts a fresh worker.
// - The end of a job reaches the component through the main thread's event loop.
// - Destroying the component stops its job and waits for it, serving its Synchronize calls,
//   for at most DestroyTimeout(); a job still running then is reported through the message service
//   handed in and left to finish on its own, its further Synchronize calls not run. A job that
//   throws is reported there too.
// - The component must not be destroyed from inside one of its own events.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// In this order; nothing enters tsWait, requests made in it count as made in tsTerminate.
enum class TThreadState { tsStop, tsSuspend, tsRun, tsTerminate, tsWait };

enum class TThreadPriority {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};

class MessageService;
class TThreadComp;
struct WorkerCore;

// The worker thread of one job. Created by its component with the component's settings, released
// after the job has returned (once the thread has ended). Nothing outside the component touches it.
class TThreadEx : public QThread {
  Q_OBJECT

 public:
  ~TThreadEx() override;
  int32_t ReturnValue() const { return returnValue_; }

 private:
  friend class TThreadComp;

  TThreadEx(TThreadComp* component, std::function<void(TThreadComp*)> job,
            std::shared_ptr<WorkerCore> core, bool freeOnTerminate, int32_t returnValue);
  void run() override;
  // On the main thread: serves the job's hand-offs and, once, the end of the job.
  Q_INVOKABLE void ServeMain();

  // Fixed before the thread starts; the only members the thread reads.
  TThreadComp* const sender_;
  const std::function<void(TThreadComp*)> job_;
  const std::shared_ptr<WorkerCore> core_;
  const bool freeOnTerminate_;
  const int32_t returnValue_;
  // The component's; a job that throws is reported even when the component is gone.
  MessageService& messages_;

  // Main thread only.
  TThreadComp* component_;  // null once the component has let go of the worker
  bool endServed_ = false;
  bool inEnd_ = false;
};

class TThreadComp : public QObject {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TThreadComp* sender)>;

  // onCreate, when given, is raised at the end of the construction. messages must outlive the
  // component and any job it leaves running.
  explicit TThreadComp(MessageService& messages, QObject* owner = nullptr,
                       TNotifyEvent onCreate = {});
  ~TThreadComp() override;

  // The worker is created suspended: State() reads tsSuspend and a tsRun request starts the job.
  bool StartSuspended() const { return startSuspended_; }
  void SetStartSuspended(bool value) { startSuspended_ = value; }
  // Whether the component lets go of the worker as soon as its job has ended (State() returns to
  // tsStop). Without it State() keeps its value until tsStop is requested.
  bool FreeOnTerminate() const { return freeOnTerminate_; }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }
  // Copied to each new worker; a change reaches a running worker at once.
  TThreadPriority ThreadPriority() const { return priority_; }
  void SetThreadPriority(TThreadPriority value);
  int32_t ReturnValue() const { return returnValue_; }
  void SetReturnValue(int32_t value) { returnValue_ = value; }
  // How long destruction waits for a job that has not ended yet.
  std::chrono::milliseconds DestroyTimeout() const { return destroyTimeout_; }
  void SetDestroyTimeout(std::chrono::milliseconds value) { destroyTimeout_ = value; }

  // Readable from any thread. Terminated() is true whenever there is no worker; called by the job,
  // it is also the place where a suspended job waits.
  TThreadState State() const;
  bool Terminated() const;

  // The only way to change the state (see the header comment); requests that make no sense in the
  // current state are ignored. A job may request tsTerminate for itself.
  void SetState(TThreadState request);

  // Called by the job: runs callback on the main thread and returns when it has finished; an
  // exception it throws is thrown here. Called on the main thread: runs callback at once.
  void Synchronize(const std::function<void()>& callback);

  TNotifyEvent OnCreate;
  TNotifyEvent OnExecute;
  TNotifyEvent OnTerminating;
  TNotifyEvent OnDestroy;

 private:
  friend class TThreadEx;

  WorkerCore* JobCore() const;  // the core when called by this component's job, else null
  void StartWorker();
  void Stop();
  void Resume(TThreadState newState, bool terminate);
  bool JobHasReturned() const;
  void JobReturned(TThreadEx* worker);
  void LetGo();
  bool WaitForJob(std::chrono::milliseconds timeout);

  MessageService& messages_;
  std::atomic<TThreadState> state_{TThreadState::tsStop};
  std::atomic<bool> terminated_{true};
  TThreadEx* worker_ = nullptr;
  std::shared_ptr<WorkerCore> core_;
  bool terminatingPending_ = false;
  bool destroying_ = false;
  bool startSuspended_ = false;
  bool freeOnTerminate_ = true;
  TThreadPriority priority_ = TThreadPriority::tpNormal;
  int32_t returnValue_ = 0;
  std::chrono::milliseconds destroyTimeout_{10000};
};
