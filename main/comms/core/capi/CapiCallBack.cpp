/*
 * Pumps CAPI messages to the main thread one at a time: run fetches and posts a message, then
 * blocks until Handled or RequestEnd wakes it, so the receiver has at most one of them
 * outstanding. ended_ can be read without the lock, while handled_ changes only under mutex_.
 */
#include "CapiCallBack.h"

#include <QCoreApplication>

#include "CapiLibrary.h"
#include "CapiMessages.h"
#include "EventTypes.h"

QEvent::Type TCapiReceivedEvent::EventType() {
  return kCapiReceivedEvent;
}

QEvent::Type TCapiAllDisconnectedEvent::EventType() {
  return kCapiAllDisconnectedEvent;
}

TCapiCallBack::TCapiCallBack(TCapiLibrary& library, uint32_t applId, QObject* receiver,
                             uint64_t generation)
    : library_(library), applId_(applId), receiver_(receiver), generation_(generation) {}

// wait joins the thread before the mutex and the condition it uses are destroyed.
TCapiCallBack::~TCapiCallBack() {
  RequestEnd();
  wait();
}

void TCapiCallBack::RequestEnd() {
  std::lock_guard lock(mutex_);
  ended_ = true;
  handledCv_.notify_all();
}

void TCapiCallBack::Handled(bool endAfterIt) {
  std::lock_guard lock(mutex_);
  handled_ = true;
  if (endAfterIt) ended_ = true;
  handledCv_.notify_all();
}

void TCapiCallBack::run() {
  try {
    while (!ended_) {
      uint32_t rc = library_.WaitForSignal(applId_);
      if (ended_) break;
      if (rc != 0) continue;
      const uint8_t* message = nullptr;
      rc = library_.GetMessage(applId_, message);
      if (rc != 0 || !message) continue;
      const size_t length = size_t(message[0] | message[1] << 8);
      if (length < TCapiMessageHeader::kSize) continue;
      // The copy is needed because the library may reuse its buffer at the next GetMessage.
      QByteArray copy(reinterpret_cast<const char*>(message), qsizetype(length));

      std::unique_lock lock(mutex_);
      if (ended_) break;
      // Cleared before posting, with the lock held until the wait below, so a quick Handled cannot
      // be lost.
      handled_ = false;
      QCoreApplication::postEvent(receiver_, new TCapiReceivedEvent(generation_, std::move(copy)));
      handledCv_.wait(lock, [&] { return handled_ || ended_.load(); });
    }
  } catch (...) {
    ended_ = true;
  }
}
