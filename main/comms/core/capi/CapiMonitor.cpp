#include "CapiMonitor.h"

#include <QTimer>

#include "Capi.h"
#include "CapiTexts.h"

namespace {
constexpr uint32_t kInfoMask = 0x7F;
// CIP values 1 to 9 and 16 to 28.
constexpr uint32_t kCipMask = 0x1FFF03FE;
}  // namespace

QString CallerNumberOf(uint8_t typeOctet, const QString& digits) {
  if (digits.isEmpty()) return digits;
  if ((typeOctet & 0x20) || ((typeOctet & 0x10) && !digits.startsWith(u'0')))
    return QStringLiteral("0") + digits;
  return digits;
}

TCapiMonitor::TCapiMonitor(TCapiLibrary& library, QObject* parent)
    : QObject(parent), library_(library) {}

TCapiMonitor::~TCapiMonitor() {
  StopTimer();
  capi_.reset();
}

bool TCapiMonitor::Start(int controller, int rejectTimeOut) {
  error_ = 0;
  capi_.reset();
  controller_ = controller;
  rejectTimeOut_ = rejectTimeOut;
  capi_ = std::make_unique<TCapi>(1, 2, 128, library_);
  UpdateError();
  if (error_ != 0) {
    capi_.reset();
    return false;
  }
  capi_->OnMessage = [this](TCapi*, TConnection* c, TCapiMessage& m, bool& answer) {
    HandleMessage(c, m, answer);
  };
  capi_->OnAllDisconnected = [this](TCapi*) {
    if (OnDoResetCapi) OnDoResetCapi(this);
  };
  const QByteArray none;
  if (!capi_->Put<TListenReq>(uint32_t(controller_), kInfoMask, kCipMask, 0,
                              TCallingPartyNumber(0x00, 0x80, none),
                              TCallingPartySubAddress(0x80, none))) {
    UpdateError();
    capi_.reset();
    StateChange(false, false);
  } else {
    StateChange(false, true);
  }
  return error_ == 0;
}

void TCapiMonitor::UpdateError() {
  if (!capi_) return;
  error_ = capi_->LastError();
  errorString_ = capi_->ErrorText();
  if (errorString_.isEmpty()) errorString_ = QStringLiteral("OK");
}

bool TCapiMonitor::ResetCapi() {
  return capi_ ? capi_->Reset(true) : false;
}

void TCapiMonitor::StateChange(bool canReject, bool canChangeNoDisturb) {
  if (OnStateChange) OnStateChange(this, canReject, canChangeNoDisturb);
}

void TCapiMonitor::StopTimer() {
  countdown_ = 0;
  if (!timer_) return;
  // Also called from the timer's own tick.
  timer_->stop();
  timer_->deleteLater();
  timer_ = nullptr;
}

void TCapiMonitor::AnswerCall(uint16_t rejectValue) {
  if (!capi_) return;
  TConnection* c = capi_->Connections().FindByOwner(this);
  if (!c || c->State != csSetup) return;
  StateChange(false, false);
  StopTimer();
  lastRejectCause_ = rejectValue;
  if (rejectValue == 0)
    capi_->Put<TConnectResp>(c->Plci, rejectValue, TBProtocol(1, 1, 0));
  else
    capi_->Put<TConnectResp>(c->Plci, rejectValue, TStruct{});
}

void TCapiMonitor::TimerTick() {
  --countdown_;
  if (countdown_ > 0) return;
  AnswerCall(1);
  StopTimer();
}

void TCapiMonitor::HandleMessage(TConnection* connection, TCapiMessage& message,
                                 bool& answerAsUsual) {
  UpdateError();
  switch (message.CommandWord()) {
    case capi::kConnectInd:
      IncomingCall(connection, message);
      break;
    case capi::kDisconnectInd: {
      StopTimer();
      const uint16_t reason = static_cast<TDisconnectInd&>(message).Reason();
      if (OnDisconnectInfo) OnDisconnectInfo(this, lastRejectCause_, reason);
      StateChange(false, true);
      break;
    }
    case capi::kListenConf:
      StateChange(false, true);
      break;
    case capi::kConnectB3Ind:
      if (connection && connection->Owner == this) {
        answerAsUsual = false;
        capi_->Put<TConnectB3Resp>(static_cast<TConnectB3Ind&>(message).Ncci(), 2);
        capi_->Disconnect(connection);
        StateChange(false, false);
      }
      break;
    default:
      break;
  }
}

void TCapiMonitor::IncomingCall(TConnection* connection, TCapiMessage& message) {
  auto& ind = static_cast<TConnectInd&>(message);
  if (connection) connection->Owner = this;
  const QString caller =
      CallerNumberOf(ind.CallingPartyNumber().Type(), ind.CallingPartyNumber().Number());
  const QString called = ind.CalledPartyNumber().Text();
  uint16_t reject = kNoRejectCause;
  lastRejectCause_ = kNoRejectCause;
  if (OnRejectCallQuestion) OnRejectCallQuestion(this, caller, called, ind.CipValue(), reject);
  if (reject != kNoRejectCause) {
    AnswerCall(reject);
  } else if (noDisturbMode_) {
    AnswerCall(0);
  } else if (rejectTimeOut_ > 0) {
    countdown_ = rejectTimeOut_;
    if (!timer_) {
      timer_ = new QTimer(this);
      connect(timer_, &QTimer::timeout, this, &TCapiMonitor::TimerTick);
    }
    timer_->start(1000);
    capi_->Put<TAlertReq>(ind.Plci());
  } else {
    AnswerCall(1);
  }
  StateChange(reject == kNoRejectCause && rejectTimeOut_ > 0 && !noDisturbMode_, false);
  if (OnIncomingCall)
    OnIncomingCall(this, caller, called, ind.CipValue(), CipValueText(ind.CipValue()));
}
