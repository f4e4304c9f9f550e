// TCapiCallBack: the receiving thread of one TCapi registration. It waits for a message, fetches
// it, copies it, posts it to its TCapi and waits until the main thread reports it handled or the
// thread is told to end. Posting and the end request share one lock, so nothing is posted to a
// TCapi once its release has begun.
#pragma once

#include <QByteArray>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TCapiLibrary;
class QObject;

// A received message on its way to the main thread.
class TCapiReceivedEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  TCapiReceivedEvent(uint64_t generation, QByteArray octets)
      : QEvent(EventType()), Generation(generation), Octets(std::move(octets)) {}
  const uint64_t Generation;
  const QByteArray Octets;
};

// Posted to the TCapi after the message that ended its last connection was handled.
class TCapiAllDisconnectedEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  TCapiAllDisconnectedEvent() : QEvent(EventType()) {}
};

class TCapiCallBack : public QThread {
 public:
  TCapiCallBack(TCapiLibrary& library, uint32_t applId, QObject* receiver, uint64_t generation);
  ~TCapiCallBack() override;

  // Tells the thread to end; it stops at its next look (at the latest after the library's wait).
  void RequestEnd();
  bool EndRequested() const { return ended_.load(); }
  // The main thread has handled the message posted last; endAfterIt ends the thread.
  void Handled(bool endAfterIt);

 protected:
  void run() override;

 private:
  TCapiLibrary& library_;
  const uint32_t applId_;
  QObject* const receiver_;
  const uint64_t generation_;
  std::mutex mutex_;
  std::condition_variable handledCv_;
  bool handled_ = false;
  std::atomic<bool> ended_{false};
};
