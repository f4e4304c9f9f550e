// TCapiMonitor: the call monitor component on top of TCapi. It listens on one controller for
// incoming calls of every telephony and data service, reports each call with the caller's number
// and lets it ring for RejectTimeOut seconds before it ignores the call (the firm's telephones go
// on ringing), unless an event or the user decides earlier: reject value 1 ignores the call, 0
// takes it, and a taken call is cleared at once when its B3 connection is indicated, which ends
// the call for every telephone. The monitor never talks on a line.
//
// Main thread only (its TCapi delivers every message there). Errors are statuses: Start gives
// false and Error/ErrorString carry the layer's error; no event raises.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "CapiLibrary.h"

class QTimer;
class TCapi;
class TCapiMessage;
struct TConnection;

class TCapiMonitor : public QObject {
  Q_OBJECT

 public:
  using TRejectCallQuestion = std::function<void(
      TCapiMonitor* sender, const QString& callingPartyNumber, const QString& calledPartyNumber,
      uint16_t cipValue, uint16_t& rejectCause)>;
  using TIncomingCall = std::function<void(TCapiMonitor* sender, const QString& callingPartyNumber,
                                           const QString& calledPartyNumber, uint16_t cipValue,
                                           const QString& cipValueString)>;
  using TStateChange = std::function<void(TCapiMonitor* sender, bool userCanReject,
                                          bool userCanChangeNoDisturbMode)>;
  using TDisconnectInfo =
      std::function<void(TCapiMonitor* sender, uint16_t rejectCause, uint16_t disconnectReason)>;
  using TNotify = std::function<void(TCapiMonitor* sender)>;

  static constexpr uint16_t kNoRejectCause = 0xFFFF;

  explicit TCapiMonitor(TCapiLibrary& library = DefaultCapiLibrary(), QObject* parent = nullptr);
  ~TCapiMonitor() override;

  int Controller() const { return controller_; }
  int RejectTimeOut() const { return rejectTimeOut_; }
  uint32_t Error() const { return error_; }
  const QString& ErrorString() const { return errorString_; }
  bool NoDisturbMode() const { return noDisturbMode_; }
  void SetNoDisturbMode(bool on) { noDisturbMode_ = on; }
  uint16_t LastRejectCause() const { return lastRejectCause_; }
  // Seconds the waiting call still rings; 0 while none waits.
  int Countdown() const { return countdown_; }
  // The layer, while the monitor is started.
  TCapi* Capi() const { return capi_.get(); }

  // Registers anew (freeing an earlier registration) and listens on controller; true when no
  // error was reported.
  bool Start(int controller, int rejectTimeOut);
  // Answers the waiting call (state "being set up") with the reject value; nothing without one.
  void AnswerCall(uint16_t rejectValue);
  // Resets the layer's registration, unloading the library; false without a layer or when the
  // layer refuses.
  bool ResetCapi();
  // Copies the layer's error into Error and ErrorString ("OK" when the layer gives no text).
  void UpdateError();

  TRejectCallQuestion OnRejectCallQuestion;
  TIncomingCall OnIncomingCall;
  TStateChange OnStateChange;
  TDisconnectInfo OnDisconnectInfo;
  TNotify OnDoResetCapi;

  // One tick of the alerting timer (every 1000 ms while a call waits).
  void TimerTick();

 private:
  void HandleMessage(TConnection* connection, TCapiMessage& message, bool& answerAsUsual);
  void IncomingCall(TConnection* connection, TCapiMessage& message);
  void StopTimer();
  void StateChange(bool canReject, bool canChangeNoDisturb);

  TCapiLibrary& library_;
  std::unique_ptr<TCapi> capi_;
  QTimer* timer_ = nullptr;
  int controller_ = 1;
  int rejectTimeOut_ = 0;
  uint32_t error_ = 0;
  QString errorString_;
  bool noDisturbMode_ = false;
  uint16_t lastRejectCause_ = kNoRejectCause;
  int countdown_ = 0;
};

// The caller's number of a CONNECT_IND: the digits, with one "0" put in front of a non-empty
// number whose type octet marks a national number (bit 0x20), or an international one (bit 0x10)
// that does not begin with "0".
QString CallerNumberOf(uint8_t typeOctet, const QString& digits);
