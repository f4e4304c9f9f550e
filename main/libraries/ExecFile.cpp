#include "ExecFile.h"

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The process layer does not say why a start failed; the reasons a user can act on are found
// before the start. 0 when the program may be started.
int StartCheck(const QString& program) {
  if (program.isEmpty()) return ENOENT;
  QString path = program;
  if (!program.contains(u'/')) {
    path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return ENOENT;
  }
  const QFileInfo info(path);
  if (!info.exists()) return ENOENT;
  if (info.isDir() || !info.isExecutable()) return EACCES;
  return 0;
}

void ApplyPriority(qint64 pid, TPriorityClass priority) {
  int niceness = 0;
  switch (priority) {
    case pcNormal:
      return;
    case pcIdle:
      niceness = 19;
      break;
    case pcHigh:
      niceness = -10;
      break;
    case pcRealTime:
      niceness = -20;
      break;
  }
  // Raising needs a right most users lack; then the program keeps the caller's priority.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), niceness);
}

}  // namespace

TExecFile::TExecFile(QObject* parent) : QObject(parent) {}

QString TExecFile::LastErrorText() const {
  return lastError_ ? QString::fromLocal8Bit(std::strerror(lastError_)) : QString();
}

void TExecFile::Fail(int error) {
  lastError_ = error;
  processId_ = 0;
  if (OnFail) OnFail(this);
}

void TExecFile::Execute() {
  lastError_ = 0;
  processId_ = 0;
  quitRequested_ = false;
  if (Start(commandLine_, parameters_)) return;
  if (!associate_) return Fail(lastError_);
  // Only an existing document has a program to open it.
  if (!QFileInfo::exists(commandLine_)) return Fail(ENOENT);
  if (!Start(associationProgram_, QStringList{commandLine_} + parameters_)) Fail(lastError_);
}

bool TExecFile::Start(const QString& program, const QStringList& arguments) {
  if (const int error = StartCheck(program)) {
    lastError_ = error;
    return false;
  }
  if (!wait_) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
      lastError_ = ENOEXEC;
      return false;
    }
    processId_ = pid;
    ApplyPriority(pid, priority_);
    return true;
  }

  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  // The program writes where the caller writes; unread pipes would stop it once they are full.
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setInputChannelMode(QProcess::ForwardedInputChannel);
  QEventLoop loop;
  bool ended = false;
  connect(process.get(), &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  process->start();
  if (!process->waitForStarted(-1)) {
    lastError_ = ENOEXEC;
    return false;
  }
  processId_ = process->processId();
  ApplyPriority(processId_, priority_);

  ++busy_;
  if (waitStyle_ == wSuspend) {
    process->waitForFinished(-1);
  } else {
    // QEventLoop::exec returns at once once the application has been told to quit, and a quit
    // request during the wait ends it too: both leave the program running.
    if (!ended && process->state() != QProcess::NotRunning) loop.exec();
    if (!ended && process->state() != QProcess::NotRunning) {
      quitRequested_ = true;
      // Deleting the object would end the program; it is left to run on past our close.
      process.release();
    } else {
      QCoreApplication::processEvents();
    }
  }
  --busy_;
  return true;
}
