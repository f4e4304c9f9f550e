// A CAPI library inside the test: messages queued by the test arrive through the receiving
// thread; every message put is kept. Loading, installing and registering fail on request.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "CapiLibrary.h"
#include "CapiMessages.h"
#include "EventWait.h"

namespace capi_test {

// Octets of a message in wire order, built by the tests.
class Wire {
 public:
  // Lays down the eight header octets: total length, application id, command, subcommand and
  // message number. The length stays 0 until Bytes() fills it in. Words go low octet first, but
  // the command word is split high octet first, so 0x0580 becomes 05 80.
  explicit Wire(uint16_t commandWord, uint16_t number = 0, uint16_t applId = 1) {
    bytes_ = {0,
              0,
              uint8_t(applId),
              uint8_t(applId >> 8),
              uint8_t(commandWord >> 8),
              uint8_t(commandWord),
              uint8_t(number),
              uint8_t(number >> 8)};
  }
  Wire& W(uint16_t v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
    return *this;
  }
  // The low word goes first, so 0x00010101 becomes 01 01 01 00.
  Wire& D(uint32_t v) { return W(uint16_t(v)).W(uint16_t(v >> 16)); }
  Wire& S(std::vector<uint8_t> content) {
    // One octet holds the length, so the content must stay below 255 octets, the value CAPI
    // reserves for its longer form. Empty content gives a single 0.
    bytes_.push_back(uint8_t(content.size()));
    bytes_.insert(bytes_.end(), content.begin(), content.end());
    return *this;
  }
  Wire& Raw(std::vector<uint8_t> octets) {
    bytes_.insert(bytes_.end(), octets.begin(), octets.end());
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b = bytes_;
    // The length is written into a copy, so the builder can be extended and asked again.
    b[0] = uint8_t(b.size());
    b[1] = uint8_t(b.size() >> 8);
    return b;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A CONNECT_IND: PLCI, CIP, called number "called" (type 0x81), calling number digits with type.
inline std::vector<uint8_t> ConnectInd(uint32_t plci, const QByteArray& calling,
                                       const QByteArray& called, uint8_t callingType = 0x21,
                                       uint16_t cip = 16) {
  // Two octets stand before the calling digits, but only one before the called digits.
  std::vector<uint8_t> callingStruct = {callingType, 0x80};
  callingStruct.insert(callingStruct.end(), calling.begin(), calling.end());
  std::vector<uint8_t> calledStruct = {0x81};
  calledStruct.insert(calledStruct.end(), called.begin(), called.end());
  return Wire(capi::kConnectInd)
      .D(plci)
      .W(cip)
      .S(calledStruct)
      .S(callingStruct)
      .S({})
      .S({})
      .S({})
      .S({})
      .S({})
      .S({})
      .Bytes();
}

// The mutex guards the queues, which the test and the receiving thread both use. The public result
// fields are set without it, so set them before the library is started.
class FakeCapiLibrary : public TCapiLibrary {
 public:
  bool fileExists = true;
  uint32_t installedResult = 0;
  uint32_t registerResult = 0;
  uint32_t putResult = 0;
  // Tests that compare whole messages expect this 7 in the application id.
  uint32_t applIdGiven = 7;
  bool answerListen = true;  // a LISTEN_REQ gets its LISTEN_CONF

  uint32_t Installed() override { return installedResult; }
  uint32_t Register(uint32_t bufferSize, uint32_t maxConnections, uint32_t maxBlocks,
                    uint32_t maxLength, uint32_t& applId) override {
    std::lock_guard lock(mutex_);
    registerArgs = {bufferSize, maxConnections, maxBlocks, maxLength};
    ++registrations;
    applId = applIdGiven;
    return registerResult;
  }
  // What was queued for a released registration is gone with it.
  uint32_t Release(uint32_t) override {
    std::lock_guard lock(mutex_);
    ++releases;
    incoming_.clear();
    return 0;
  }
  uint32_t PutMessage(uint32_t, const uint8_t* message) override {
    // The copy trusts the length in the message's own first two octets; at least six are needed
    // for the command check below.
    const size_t length = size_t(message[0] | message[1] << 8);
    std::vector<uint8_t> copy(message, message + length);
    std::lock_guard lock(mutex_);
    // Kept before the result is decided, so refused messages show up in Sent() too.
    sent_.push_back(copy);
    if (putResult == 0 && answerListen && copy[4] == 0x05 && copy[5] == 0x80) {
      incoming_.push_back(Wire(capi::kListenConf).D(1).W(0).Bytes());
      cv_.notify_all();
    }
    return putResult;
  }
  uint32_t GetMessage(uint32_t, const uint8_t*& message) override {
    std::lock_guard lock(mutex_);
    if (incoming_.empty()) return 0x1104;
    // The caller gets a bare pointer, so the message moves to a member that outlives the queue
    // entry. The pointer holds until the next successful GetMessage.
    current_ = incoming_.front();
    incoming_.pop_front();
    ++delivered_;
    message = current_.data();
    return 0;
  }
  uint32_t WaitForSignal(uint32_t) override {
    std::unique_lock lock(mutex_);
    // The short limit gives the receiving loop control back even when nothing arrives. The
    // condition is checked first, so a message already queued is reported without waiting.
    cv_.wait_for(lock, std::chrono::milliseconds(20), [&] { return !incoming_.empty(); });
    return incoming_.empty() ? 0x1104 : 0;
  }

  // Queues a message for the receiving thread.
  void Deliver(std::vector<uint8_t> octets) {
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(octets));
    cv_.notify_all();
  }
  std::vector<std::vector<uint8_t>> Sent() {
    std::lock_guard lock(mutex_);
    return sent_;
  }
  // The command words of the messages put, in order.
  std::vector<uint16_t> SentWords() {
    std::vector<uint16_t> words;
    // Sent() returns a copy, so the lock is not held during the loop.
    for (const auto& m : Sent()) words.push_back(uint16_t(m[4] << 8 | m[5]));
    return words;
  }
  void ClearSent() {
    std::lock_guard lock(mutex_);
    sent_.clear();
  }
  int Delivered() {
    std::lock_guard lock(mutex_);
    return delivered_;
  }
  bool QueueEmpty() {
    std::lock_guard lock(mutex_);
    return incoming_.empty();
  }

  std::vector<uint32_t> registerArgs;
  int registrations = 0;
  int releases = 0;

 protected:
  bool OpenLibrary() override { return fileExists; }
  bool BindEntryPoints() override { return true; }
  bool CloseLibrary() override { return true; }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::vector<uint8_t>> incoming_;
  std::vector<std::vector<uint8_t>> sent_;
  std::vector<uint8_t> current_;
  int delivered_ = 0;
};

// Lets events run until done() holds or the time is up.
inline bool RunUntil(const std::function<bool()>& done, int ms = 3000) {
  // The limit lets a test whose condition never comes true fail instead of hang.
  return ServeEventsUntil(done, ms, 10);
}

}  // namespace capi_test
