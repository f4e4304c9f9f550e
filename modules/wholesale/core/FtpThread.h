// TFTP: one FTP job on a worker thread. The worker only drives its transfer; every status line,
// message and the end reach the object's own thread (the window's) through queued signals. A
// message holds the worker until MessageShown (or Terminate) answers it, so that the user sees
// it before the transfer goes on. The owner frees the object; destruction stops the transfer
// and waits for the worker.
#pragma once

#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "wholesale/core/UGLTransfer.h"

namespace wholesale {

class TFTP : public QThread {
  Q_OBJECT

 public:
  TFTP(TFtpJob job, std::unique_ptr<TFtpTransfer> transfer, QObject* parent = nullptr);
  ~TFTP() override;

  const TFtpJob& Job() const { return job_; }
  // Asks the transfer to stop at the next step, a running data transfer at once; releases a
  // message the worker waits on. Any thread.
  void Terminate();
  bool TerminateRequested() const;
  // The answer to MessageRequested.
  void MessageShown();

 signals:
  void StatusLine(const QString& line);
  void MessageRequested(const QString& text);
  // Once, when the transfer has ended (also after Terminate).
  void TransferDone(const wholesale::TFtpOutcome& outcome);

 protected:
  void run() override;

 private:
  void WaitForMessage(const QString& text);

  const TFtpJob job_;
  std::unique_ptr<TFtpTransfer> transfer_;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  bool terminate_ = false;
  bool messageOpen_ = false;
};

}  // namespace wholesale

Q_DECLARE_METATYPE(wholesale::TFtpOutcome)
