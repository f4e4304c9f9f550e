// TCapi: one registered CAPI 2.0 application. It registers on construction and releases on
// destruction, keeps the connection list, receives messages on a thread of its own, answers
// every indication that needs a standard answer, and hands each message to its owner through
// OnMessage on the main thread.
//
// Threads: the receiving thread only waits for and fetches messages; it copies each one, posts
// it to this object and waits until the main thread has handled it (or until it is told to end),
// so parsing, the connection list, the answers and all events run on the main thread and need no
// lock. The end of the last connection (OnAllDisconnected) is posted once more, so that its
// handler, which may reset this object, never runs inside the handling of a message.
//
// Errors are statuses: LastError holds 0, a CAPI info value, or 0x9000 + the library state when
// the library could not be used; ErrorText gives its text. Nothing here raises, except that an
// exception thrown by an OnMessage handler during a confirmation ends the receiving thread (no
// further messages until Reset), while one thrown during an indication is dropped.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "CapiConnections.h"
#include "CapiLibrary.h"
#include "CapiMessages.h"

class TCapiCallBack;

class TCapi : public QObject {
  Q_OBJECT

 public:
  // answerAsUsual comes in true; a handler clears it to answer a message itself.
  using TMessageEvent = std::function<void(TCapi* sender, TConnection* connection,
                                           TCapiMessage& message, bool& answerAsUsual)>;
  using TNeedDataEvent =
      std::function<void(TCapi* sender, TConnection* connection, bool& finished, bool& success)>;
  using TDataDoneEvent = std::function<void(TCapi* sender, TConnection* connection, bool success)>;
  using TNotifyEvent = std::function<void(TCapi* sender)>;

  // The message buffer is 1024 + 1024 * maxLogicalConnections octets.
  TCapi(uint32_t maxLogicalConnections, uint32_t maxB3Blocks, uint32_t maxB3Length,
        TCapiLibrary& library = DefaultCapiLibrary(), QObject* parent = nullptr);
  ~TCapi() override;
  TCapi(const TCapi&) = delete;
  TCapi& operator=(const TCapi&) = delete;

  uint32_t ApplId() const { return applId_; }
  bool Registered() const { return registered_; }
  uint32_t LastError() const { return lastError_; }
  TConnections& Connections() { return connections_; }
  // True while the main thread handles a received message.
  bool Busy() const { return dispatching_; }

  // Sends the message with this application's id; a non-zero result becomes LastError. The
  // message is consumed in every case.
  bool PutMessage(std::unique_ptr<TCapiMessage> message);
  template <typename M, typename... Args>
  bool Put(Args&&... args) {
    return PutMessage(std::make_unique<M>(std::forward<Args>(args)...));
  }
  // Clears the call: DISCONNECT_B3_REQ in state B3 active, DISCONNECT_REQ in the other states
  // of a call; false when the connection is no longer in the list or the request failed.
  bool Disconnect(TConnection* connection);
  // Sends the connection's queued B3 data, asking OnNeedData for more when all is sent.
  void SendData(TConnection* connection);
  // Releases and registers again (unloading the library first when asked); false at once while
  // a message is being handled or a connection exists, else whether LastError is 0.
  bool Reset(bool unloadLibrary);
  // Empty when LastError is 0.
  QString ErrorText() const;

  // Handles the octets of one received message (the receiving thread's work, also for tests
  // that feed messages themselves). Main thread only.
  void Dispatch(const uint8_t* octets, size_t length);

  TMessageEvent OnMessage;
  TNeedDataEvent OnNeedData;
  TDataDoneEvent OnDataDone;
  TNotifyEvent OnAllDisconnected;

 protected:
  bool event(QEvent* event) override;

 private:
  void Register();
  void Release();
  void HandleIndication(TCapiMessage& message);
  void HandleConfirmation(TCapiMessage& message);
  void Raise(TConnection* connection, TCapiMessage& message, bool& answerAsUsual);

  TCapiLibrary& library_;
  uint32_t maxLogicalConnections_, maxB3Blocks_, maxB3Length_;
  uint32_t applId_ = 0;
  uint32_t lastError_ = 0;
  bool registered_ = false;
  bool dispatching_ = false;
  bool postAllDisconnected_ = false;
  uint64_t generation_ = 0;  // of the receiving thread whose messages are handled
  TConnections connections_;
  std::unique_ptr<TCapiCallBack> thread_;
};
