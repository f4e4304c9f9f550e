// Waiting in a test for what reaches the calling thread through its event loop: the hand-offs of
// worker threads, timers, sockets.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

// Serves the events in slices of at most sliceMs until done() holds, sleeping a millisecond
// between slices so that the threads waited for get the processor; false when done() still does
// not hold after timeoutMs.
inline bool ServeEventsUntil(const std::function<bool()>& done, int timeoutMs, int sliceMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
    QThread::msleep(1);
  }
  return true;
}

// Whether the caller runs on the thread of the application object.
inline bool OnMainThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}
