/*
 * Runs one transfer on its own thread and turns its callbacks into signals. mutex_ guards
 * terminate_ and messageOpen_, and answered_ wakes the worker that waits for an answer.
 */
#include "wholesale/core/FtpThread.h"

namespace wholesale {

TFTP::TFTP(TFtpJob job, std::unique_ptr<TFtpTransfer> transfer, QObject* parent)
    : QThread(parent), job_(std::move(job)), transfer_(std::move(transfer)) {
  qRegisterMetaType<wholesale::TFtpOutcome>();
}

TFTP::~TFTP() {
  // The worker uses the members, so it must have ended before they are destroyed.
  Terminate();
  wait();
}

void TFTP::Terminate() {
  {
    std::lock_guard lock(mutex_);
    terminate_ = true;
  }
  answered_.notify_all();
  if (transfer_) transfer_->Cancel();
}

bool TFTP::TerminateRequested() const {
  std::lock_guard lock(mutex_);
  return terminate_;
}

void TFTP::MessageShown() {
  {
    std::lock_guard lock(mutex_);
    messageOpen_ = false;
  }
  answered_.notify_all();
}

void TFTP::WaitForMessage(const QString& text) {
  std::unique_lock lock(mutex_);
  if (terminate_) return;
  messageOpen_ = true;
  // Released before the signal, because a directly connected slot may call MessageShown, which
  // takes the same mutex. messageOpen_ is set earlier, so such an early answer is not lost.
  lock.unlock();
  emit MessageRequested(text);
  lock.lock();
  answered_.wait(lock, [this] { return !messageOpen_ || terminate_; });
}

void TFTP::run() {
  TFtpOutcome outcome;
  if (transfer_ && !TerminateRequested()) {
    TFtpTransfer::TEvents events;
    events.Status = [this](const QString& line) { emit StatusLine(line); };
    events.Message = [this](const QString& text) { WaitForMessage(text); };
    outcome = job_.Download ? transfer_->Fetch(job_, events) : transfer_->Send(job_, events);
  }
  outcome.Cancelled = outcome.Cancelled || TerminateRequested();
  emit TransferDone(outcome);
}

}  // namespace wholesale
