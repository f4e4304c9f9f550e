/*
 * Runs TThreadComp through its life: start, suspend, resume, terminate, stop and destruction, with
 * jobs on a real worker thread. The main thread sets the states and must serve its event loop,
 * because the end of a job and the calls a job hands over arrive there. The tests therefore wait
 * by processing events until a condition holds, with a time limit. The fixture counts the end
 * events, records messages instead of showing them, and offers a job that counts its polls and
 * passes. Values shared with a job are atomic, or are read only once the job can no longer write
 * them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "EventWait.h"
#include "MessageService.h"
#include "ThreadComp.h"

namespace {

using namespace std::chrono_literals;
using S = TThreadState;

// Serves the main thread's events until done() holds; false after timeoutMs.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return ServeEventsUntil(done, timeoutMs, 10);
}

class WorkerTest : public ::testing::Test {
 protected:
  // The recorder must be in place before the component, which keeps working with the reference it
  // gets here. The raw pointer is taken before ownership moves to the service.
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      // QCoreApplication keeps referring to argc and argv for its whole life, so they are static
      // and do not end with this function.
      static int argc = 1;
      static char name[] = "foundation_test";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);  // one per process, kept to its end
    }
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    worker_ = std::make_unique<TThreadComp>(*messages_);
    component_ = worker_.get();
    worker_->OnTerminating = [this](TThreadComp* sender) {
      EXPECT_EQ(sender, component_);
      EXPECT_TRUE(OnMainThread());
      // A plain int is enough because the event is raised on the main thread, which the line above
      // checks. The optional hook lets a test act from inside the event.
      ++terminations_;
      if (onTerminating_) onTerminating_(sender);
    };
  }
  // The component goes first because it holds a reference to the recorder. Events still queued are
  // then served while the recorder exists, and only after that is the service taken away. Tests
  // that destroy the worker themselves leave the pointer empty.
  void TearDown() override {
    if (worker_) {
      worker_->SetState(S::tsStop);
      worker_.reset();
    }
    QCoreApplication::processEvents();
    SetMessageService(nullptr);
  }

  // A job that counts its polls and its passes until it is asked to end.
  void CountUntilTerminated() {
    worker_->OnExecute = [this](TThreadComp* sender) {
      for (;;) {
        // Counted before Terminated(), which holds a suspended job inside the call. A parked job
        // has thus counted its poll but not the pass behind it.
        ++polls_;
        if (sender->Terminated()) break;
        ++passes_;
        std::this_thread::sleep_for(1ms);
      }
      jobReturned_ = true;
    };
  }
  // Waits until a job asked to suspend sits at its poll: a poll begun after the request holds it
  // there, and the passes stand still from then on.
  void WaitUntilParked() {
    const int polled = polls_;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Gives up after 10 seconds, so a job that does not poll fails the check below instead of
    // hanging the run.
    while (polls_ == polled && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    EXPECT_NE(polls_, polled) << "the job did not poll";
  }

  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TThreadComp> worker_;
  TThreadComp* component_ = nullptr;  // stays while worker_ is being reset
  int terminations_ = 0;
  std::function<void(TThreadComp*)> onTerminating_;
  std::atomic<int> polls_{0};
  std::atomic<int> passes_{0};
  std::atomic<bool> jobReturned_{false};
};

TEST_F(WorkerTest, RunsTheJobOnAWorkerAndEndsOnTheMainThread) {
  // Starts as true, so a job that never ran fails the check as well.
  std::atomic<bool> jobOnMain{true};
  worker_->OnExecute = [&](TThreadComp* sender) {
    EXPECT_EQ(sender, component_);
    jobOnMain = OnMainThread();
    EXPECT_FALSE(sender->Terminated());
  };
  EXPECT_EQ(worker_->State(), S::tsStop);
  EXPECT_TRUE(worker_->Terminated()) << "no worker";
  worker_->SetState(S::tsRun);
  // The state changes within SetState, before the job needs to have begun. The way back to tsStop
  // comes only through the events served below.
  EXPECT_EQ(worker_->State(), S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_FALSE(jobOnMain);
  EXPECT_EQ(terminations_, 1);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(WorkerTest, SuspendHoldsTheJobAtItsPollAndRunResumesIt) {
  CountUntilTerminated();
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return passes_ > 3; }));
  worker_->SetState(S::tsSuspend);
  EXPECT_EQ(worker_->State(), S::tsSuspend);
  WaitUntilParked();
  // The poll is held, so the count must be the same after 50 ms. Waiting later for more than
  // parked + 3 shows that the job really goes on after the resume.
  const int parked = passes_;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(passes_, parked);
  worker_->SetState(S::tsSuspend);  // ignored
  EXPECT_EQ(worker_->State(), S::tsSuspend);

  worker_->SetState(S::tsRun);
  EXPECT_EQ(worker_->State(), S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return passes_ > parked + 3; }));
  worker_->SetState(S::tsTerminate);
  EXPECT_EQ(worker_->State(), S::tsTerminate);
  EXPECT_TRUE(worker_->Terminated());
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_TRUE(jobReturned_);
  EXPECT_EQ(terminations_, 1);
}

TEST_F(WorkerTest, EndingARunningOrSuspendedJobRaisesOnTerminatingOnce) {
  struct Case {
    bool suspended;
    TThreadState request;
    int terminationsAtOnce;  // a stop raises the event before the job has returned
  };
  // Terminate only asks: the event follows once the job has returned and the loop is served, so 0
  // are counted at once. Stop raises it inside SetState, so 1 is counted at once, and the later
  // end of the job must not raise it again. In both cases the state stays tsTerminate until the
  // worker has ended.
  const Case cases[] = {
      {false, S::tsTerminate, 0},
      {false, S::tsStop, 1},
      {true, S::tsTerminate, 0},
      {true, S::tsStop, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "suspended " << c.suspended << ", request " << static_cast<int>(c.request));
    // One component serves all cases, so the counters start anew each time. No job is running
    // here, because the previous case waited for tsStop.
    terminations_ = 0;
    passes_ = 0;
    jobReturned_ = false;
    CountUntilTerminated();
    worker_->SetState(S::tsRun);
    ASSERT_TRUE(ProcessUntil([&] { return passes_ > 0; }));
    if (c.suspended) {
      worker_->SetState(S::tsSuspend);
      WaitUntilParked();
    }
    worker_->SetState(c.request);
    EXPECT_EQ(terminations_, c.terminationsAtOnce);
    EXPECT_EQ(worker_->State(), S::tsTerminate);
    ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
    EXPECT_TRUE(jobReturned_);
    EXPECT_EQ(terminations_, 1);
    // The event loop has nothing left that would raise it again.
    ProcessUntil([] { return false; }, 30);
    EXPECT_EQ(terminations_, 1);
  }
}

TEST_F(WorkerTest, StopFromInsideOnTerminatingCompletesAtOnceAndAllowsTheNextRun) {
  std::atomic<int> runs{0};
  worker_->OnExecute = [&](TThreadComp*) { ++runs; };
  onTerminating_ = [&](TThreadComp* sender) {
    // The second end must not start another run, or the test would go on without end: run 1 ends,
    // the handler stops and restarts, run 2 ends and is left alone.
    if (terminations_ > 1) return;
    sender->SetState(S::tsStop);
    EXPECT_EQ(sender->State(), S::tsStop);
    sender->SetState(S::tsRun);
    EXPECT_EQ(sender->State(), S::tsRun);
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return terminations_ == 2 && worker_->State() == S::tsStop; }));
  EXPECT_EQ(runs, 2);
}

TEST_F(WorkerTest, RunWhileAWorkerExistsIsIgnored) {
  std::atomic<int> runs{0};
  std::atomic<bool> release{false};
  worker_->OnExecute = [&](TThreadComp*) {
    ++runs;
    // Blocks the job so that the worker surely still exists at the second tsRun. In the later run
    // the flag is already true and the wait returns at once.
    release.wait(false);
  };
  worker_->SetState(S::tsRun);
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return runs > 0; }));
  release = true;
  release.notify_all();
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return terminations_ == 2; }));
  EXPECT_EQ(runs, 2);
}

TEST_F(WorkerTest, WithoutFreeOnTerminateTheStateStaysUntilAStop) {
  std::atomic<int> runs{0};
  worker_->SetFreeOnTerminate(false);
  worker_->OnExecute = [&](TThreadComp*) { ++runs; };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return terminations_ == 1; }));
  // The condition never holds, so this simply serves events for 30 ms and gives a late state
  // change the chance to show itself.
  ProcessUntil([] { return false; }, 30);
  EXPECT_EQ(worker_->State(), S::tsRun);
  worker_->SetState(S::tsRun);  // a worker exists: ignored
  EXPECT_EQ(runs, 1);
  // The job has already returned, so the stop completes at once. Its end was announced before and
  // is not announced again; after that a new run is possible.
  worker_->SetState(S::tsStop);
  EXPECT_EQ(worker_->State(), S::tsStop);
  EXPECT_EQ(terminations_, 1);
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return terminations_ == 2; }));
  EXPECT_EQ(runs, 2);
}

TEST_F(WorkerTest, SynchronizeRunsOnTheMainThreadWhileTheJobWaits) {
  std::atomic<int> seen{0};
  std::atomic<bool> callbackOnMain{false}, errorCame{false};
  worker_->OnExecute = [&](TThreadComp* sender) {
    int value = 0;
    // The job waits until the callback has run on the main thread, which is why a plain local can
    // be filled by reference and read right after. An exception from the callback is thrown again
    // in the job, as the second call shows.
    sender->Synchronize([&] {
      callbackOnMain = OnMainThread();
      value = 42;
    });
    seen = value;
    try {
      sender->Synchronize([] { throw std::runtime_error("kaputt"); });
    } catch (const std::runtime_error&) {
      errorCame = true;
    }
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_TRUE(callbackOnMain);
  EXPECT_EQ(seen, 42);
  EXPECT_TRUE(errorCame);
  bool ranAtOnce = false;
  // On the main thread the callback runs directly, without any events being served.
  worker_->Synchronize([&] { ranAtOnce = true; });  // from the main thread
  EXPECT_TRUE(ranAtOnce);
}

TEST_F(WorkerTest, AJobMayRequestItsOwnTermination) {
  std::atomic<TThreadState> stateSeen{S::tsStop};
  std::atomic<bool> terminatedSeen{false};
  worker_->OnExecute = [&](TThreadComp* sender) {
    // Only the termination request has an effect from inside the job. A stop is a matter for the
    // main thread, and the job goes on after this line.
    sender->SetState(S::tsStop);  // not for the job: ignored
    sender->SetState(S::tsTerminate);
    stateSeen = sender->State();
    terminatedSeen = sender->Terminated();
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_EQ(stateSeen, S::tsTerminate);
  EXPECT_TRUE(terminatedSeen);
  EXPECT_EQ(terminations_, 1);
}

TEST_F(WorkerTest, StartSuspendedWaitsForARun) {
  std::atomic<int> runs{0};
  worker_->SetStartSuspended(true);
  worker_->OnExecute = [&](TThreadComp*) { ++runs; };
  // The first run creates the worker but holds it before the job starts; a second one lets it go.
  worker_->SetState(S::tsRun);
  EXPECT_EQ(worker_->State(), S::tsSuspend);
  ProcessUntil([] { return false; }, 50);
  EXPECT_EQ(runs, 0);
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_EQ(runs, 1);

  // Stopped before it ever ran, the job does not run at all.
  worker_->SetState(S::tsRun);
  worker_->SetState(S::tsStop);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_EQ(runs, 1);
  // The run that was stopped before its job began still counts as an end, so the event has come
  // twice for a single execution.
  EXPECT_EQ(terminations_, 2);
}

TEST_F(WorkerTest, ThreadPriorityReachesTheWorkerAtCreationAndWhileRunning) {
  std::atomic<int> priority{-1};
  worker_->SetThreadPriority(TThreadPriority::tpLowest);
  worker_->OnExecute = [&](TThreadComp* sender) {
    while (!sender->Terminated()) {
      // The job reads the priority of its own thread on each pass, so the change made while it
      // runs becomes visible as well as the one set before the start.
      priority = QThread::currentThread()->priority();
      std::this_thread::sleep_for(1ms);
    }
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return priority == QThread::LowestPriority; }));
  worker_->SetThreadPriority(TThreadPriority::tpHigher);
  ASSERT_TRUE(ProcessUntil([&] { return priority == QThread::HighPriority; }));
}

TEST_F(WorkerTest, AFailingJobIsReported) {
  worker_->OnExecute = [](TThreadComp*) { throw std::runtime_error("Datei fehlt"); };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return worker_->State() == S::tsStop; }));
  EXPECT_EQ(terminations_, 1);
  // Stops the test if nothing was recorded, because the next lines read the first message.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Datei fehlt")));
}

TEST_F(WorkerTest, DestroyingARunningWorkerStopsItAndServesItsHandOffs) {
  std::atomic<bool> started{false}, handedOff{false}, finished{false};
  int destroyed = 0;
  worker_->OnDestroy = [&](TThreadComp*) { ++destroyed; };
  worker_->OnExecute = [&](TThreadComp* sender) {
    started = true;
    while (!sender->Terminated()) std::this_thread::sleep_for(1ms);
    // The destructor waits for the job while the job waits for the main thread. It must serve this
    // call in the meantime, or both would wait for each other.
    sender->Synchronize([&] { handedOff = true; });
    std::this_thread::sleep_for(20ms);
    finished = true;
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return started.load(); }));
  // Destroyed inside the test body because the job and the handlers still use its locals. The 20
  // ms pause before "finished" shows that the destructor waits for the job to return, not just for
  // its last hand-over.
  worker_.reset();
  EXPECT_TRUE(finished) << "no job outlives its component";
  EXPECT_TRUE(handedOff);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(terminations_, 1);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(WorkerTest, DestroyingAWorkerWhoseJobDoesNotStopWaitsBoundedAndReportsIt) {
  std::atomic<bool> started{false}, release{false}, finished{false};
  worker_->SetDestroyTimeout(100ms);
  worker_->OnExecute = [&](TThreadComp*) {
    started = true;
    release.wait(false);  // never polls Terminated
    finished = true;
  };
  worker_->SetState(S::tsRun);
  ASSERT_TRUE(ProcessUntil([&] { return started.load(); }));
  QElapsedTimer timer;
  timer.start();
  worker_.reset();
  // The destructor has to use up the full 100 ms before it gives up. The upper limit is generous
  // so that a busy machine does not fail the test.
  EXPECT_GE(timer.elapsed(), 100);
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_FALSE(finished);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  // A job left running is reported as a warning, not as an error, and its end event has still been
  // raised once.
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  EXPECT_EQ(terminations_, 1);
  // The abandoned job still refers to the locals of this test, so it must be released and seen to
  // finish before they go out of scope.
  release = true;
  release.notify_all();
  ASSERT_TRUE(ProcessUntil([&] { return finished.load(); }));
  ProcessUntil([] { return false; }, 50);  // the worker releases itself
}

}  // namespace
