#include "Capi.h"

#include <QCoreApplication>

#include "CapiCallBack.h"
#include "CapiTexts.h"

namespace {
constexpr uint32_t kLoaderErrorBase = 0x9000;
constexpr uint32_t kIllegalApplication = 0x1101;
constexpr unsigned long kReleaseWaitMs = 4000;
}  // namespace

TCapi::TCapi(uint32_t maxLogicalConnections, uint32_t maxB3Blocks, uint32_t maxB3Length,
             TCapiLibrary& library, QObject* parent)
    : QObject(parent),
      library_(library),
      maxLogicalConnections_(maxLogicalConnections),
      maxB3Blocks_(maxB3Blocks),
      maxB3Length_(maxB3Length) {
  Register();
}

TCapi::~TCapi() {
  Release();
  // A thread that did not end within the wait is dropped by Release; none is left here.
}

void TCapi::Register() {
  if (library_.State() == TCapiLibrary::kNotLoaded) library_.Load();
  if (library_.State() != TCapiLibrary::kLoaded) {
    lastError_ = kLoaderErrorBase + uint32_t(library_.State());
    return;
  }
  uint32_t id = 0;
  const uint32_t rc = library_.Register(1024 + 1024 * maxLogicalConnections_,
                                        maxLogicalConnections_, maxB3Blocks_, maxB3Length_, id);
  if (rc != 0) {
    lastError_ = rc;
    return;
  }
  applId_ = id;
  registered_ = true;
  thread_ = std::make_unique<TCapiCallBack>(library_, applId_, this, ++generation_);
  thread_->start();
}

void TCapi::Release() {
  if (!registered_) return;
  if (thread_) thread_->RequestEnd();
  // Its confirmation wakes the receiving thread from its wait.
  Put<TListenReq>(1, 0x7F, 0x2, 0, TStruct{}, TStruct{});
  if (thread_ && !thread_->wait(kReleaseWaitMs)) {
    // Still inside the library's wait: let it end by itself and free itself then.
    TCapiCallBack* late = thread_.release();
    QObject::connect(late, &QThread::finished, late, &QObject::deleteLater);
  }
  thread_.reset();
  ++generation_;  // messages of the old thread still queued are dropped
  const uint32_t rc = library_.Release(applId_);
  if (rc != 0) lastError_ = rc;
  registered_ = false;
  for (int i = 0; i < connections_.Count(); ++i) {
    TConnection* c = connections_[i];
    if (c->Sending && OnDataDone) OnDataDone(this, c, false);
  }
}

bool TCapi::PutMessage(std::unique_ptr<TCapiMessage> message) {
  if (!message) return false;
  if (!registered_) {
    lastError_ = kIllegalApplication;
    return false;
  }
  message->Header().ApplId = uint16_t(applId_);
  message->WriteHeader();
  const uint32_t rc = library_.PutMessage(applId_, message->Buffer().data());
  if (rc != 0) lastError_ = rc;
  return rc == 0;
}

bool TCapi::Disconnect(TConnection* connection) {
  lastError_ = 0;
  if (!connections_.Contains(connection)) return false;
  switch (connection->State) {
    case csB3Active:
      connection->DisconnectInitiator = 1;
      Put<TDisconnectB3Req>(connection->Ncci);
      break;
    case csSetup:
    case csActive:
    case csB3Setup:
    case csB3DisconnectRequested:
    case csB3Cleared:
      connection->DisconnectInitiator = 1;
      Put<TDisconnectReq>(connection->Plci);
      break;
    default:
      break;
  }
  return lastError_ == 0;
}

void TCapi::SendData(TConnection* connection) {
  if (!connections_.Contains(connection)) return;
  connection->Sending = true;
  bool finished = false;
  bool success = true;
  if (connection->DataQueue.UnsentCount() == 0) {
    if (OnNeedData)
      OnNeedData(this, connection, finished, success);
    else
      finished = true;
  }
  bool sendOk = true;
  int due = 0;
  int sent = 0;
  if (!finished) {
    due = int(maxB3Blocks_) - connection->DataQueue.SentCount();
    for (TB3DataBlock& block : connection->DataQueue.Blocks()) {
      if (sent >= due) break;
      if (block.Sent) continue;
      if (!Put<TDataB3Req>(connection->Ncci, block.Data.constData(), uint16_t(block.Data.size()),
                           block.Handle, block.Flags)) {
        sendOk = false;
        connection->DataQueue.Clear();
        break;
      }
      block.Sent = true;
      ++sent;
    }
  }
  if (finished || sent < due) {
    connection->Sending = false;
    if (OnDataDone) OnDataDone(this, connection, success && sendOk);
  }
}

bool TCapi::Reset(bool unloadLibrary) {
  if (dispatching_ || connections_.Count() > 0) return false;
  try {
    lastError_ = 0;
    Release();
    if (unloadLibrary) library_.Unload();
    Register();
    return lastError_ == 0;
  } catch (...) {
    return false;
  }
}

QString TCapi::ErrorText() const {
  if (lastError_ == 0) return {};
  if (lastError_ > 0x8FFF) return CapiDllStateText(int(lastError_ - kLoaderErrorBase));
  return CapiInfoText(lastError_);
}

bool TCapi::event(QEvent* event) {
  if (event->type() == TCapiReceivedEvent::EventType()) {
    auto* received = static_cast<TCapiReceivedEvent*>(event);
    if (received->Generation != generation_ || !thread_) return true;
    bool endThread = false;
    dispatching_ = true;
    try {
      Dispatch(reinterpret_cast<const uint8_t*>(received->Octets.constData()),
               size_t(received->Octets.size()));
    } catch (...) {
      endThread = true;
    }
    dispatching_ = false;
    if (thread_) thread_->Handled(endThread);
    if (postAllDisconnected_) {
      postAllDisconnected_ = false;
      QCoreApplication::postEvent(this, new TCapiAllDisconnectedEvent);
    }
    return true;
  }
  if (event->type() == TCapiAllDisconnectedEvent::EventType()) {
    if (OnAllDisconnected) OnAllDisconnected(this);
    return true;
  }
  return QObject::event(event);
}

void TCapi::Dispatch(const uint8_t* octets, size_t length) {
  std::unique_ptr<TCapiMessage> message = CreateCapiMessage(octets, length);
  if (!message) return;
  switch (message->Header().SubCommand) {
    case capi::kConf:
      HandleConfirmation(*message);
      break;
    case capi::kInd:
      try {
        HandleIndication(*message);
      } catch (...) {
        // An indication is answered and done with, whatever its owner's handler did.
      }
      break;
    default:
      break;
  }
}

void TCapi::Raise(TConnection* connection, TCapiMessage& message, bool& answerAsUsual) {
  if (OnMessage) OnMessage(this, connection, message, answerAsUsual);
}

void TCapi::HandleIndication(TCapiMessage& message) {
  lastError_ = 0;
  bool answer = true;
  switch (message.CommandWord()) {
    case capi::kConnectInd: {
      auto& ind = static_cast<TConnectInd&>(message);
      TConnection* c = connections_.Add();
      c->Direction = 2;
      c->DisconnectInitiator = 0;
      c->State = csSetup;
      c->SetPlci(ind.Plci());
      Raise(c, message, answer);
      break;
    }
    case capi::kConnectActiveInd: {
      auto& ind = static_cast<TConnectActiveInd&>(message);
      TConnection* c = connections_.FindByPlci(ind.Plci());
      if (c) c->State = csActive;
      Put<TConnectActiveResp>(ind.Plci());
      Raise(c, message, answer);
      if (answer && connections_.Contains(c) && c->Direction == 1) Put<TConnectB3Req>(c->Plci);
      break;
    }
    case capi::kDisconnectInd: {
      auto& ind = static_cast<TDisconnectInd&>(message);
      TConnection* c = connections_.FindByPlci(ind.Plci());
      Put<TDisconnectResp>(ind.Plci());
      if (!c) break;
      c->State = csCleared;
      Raise(c, message, answer);
      if (connections_.Contains(c)) {
        if (c->Sending && OnDataDone) OnDataDone(this, c, false);
        connections_.Remove(c);
      }
      if (OnAllDisconnected && connections_.Count() == 0) postAllDisconnected_ = true;
      break;
    }
    case capi::kInfoInd: {
      auto& ind = static_cast<TInfoInd&>(message);
      TConnection* c = connections_.FindByPlci(ind.Plci());
      Put<TInfoResp>(ind.Plci());
      Raise(c, message, answer);
      break;
    }
    case capi::kFacilityInd: {
      auto& ind = static_cast<TFacilityInd&>(message);
      Put<TFacilityResp>(ind.Id(), ind.Selector());
      Raise(nullptr, message, answer);
      break;
    }
    case capi::kConnectB3Ind: {
      auto& ind = static_cast<TConnectB3Ind&>(message);
      TConnection* c = connections_.FindByPlci(ind.Ncci() & 0xFFFF);
      if (c) {
        c->State = csB3Setup;
        c->Ncci = ind.Ncci();
      }
      Raise(c, message, answer);
      if (answer) Put<TConnectB3Resp>(ind.Ncci(), 0);
      break;
    }
    case capi::kConnectB3ActiveInd: {
      auto& ind = static_cast<TConnectB3ActiveInd&>(message);
      TConnection* c = connections_.FindByNcci(ind.Ncci());
      if (c) c->State = csB3Active;
      Put<TConnectB3ActiveResp>(ind.Ncci());
      Raise(c, message, answer);
      break;
    }
    case capi::kDisconnectB3Ind: {
      auto& ind = static_cast<TDisconnectB3Ind&>(message);
      TConnection* c = connections_.FindByNcci(ind.Ncci());
      if (c) {
        c->State = csB3Cleared;
        if (c->DisconnectInitiator == 0) c->DisconnectInitiator = 2;
      }
      Put<TDisconnectB3Resp>(ind.Ncci());
      Raise(c, message, answer);
      if (answer && connections_.Contains(c) && c->DisconnectInitiator == 1)
        Put<TDisconnectReq>(c->Plci);
      break;
    }
    case capi::kDataB3Ind: {
      auto& ind = static_cast<TDataB3Ind&>(message);
      TConnection* c = connections_.FindByNcci(ind.Ncci());
      Raise(c, message, answer);
      if (answer) Put<TDataB3Resp>(ind.Ncci(), ind.DataHandle());
      break;
    }
    case capi::kResetB3Ind: {
      auto& ind = static_cast<TResetB3Ind&>(message);
      TConnection* c = connections_.FindByNcci(ind.Ncci());
      Put<TResetB3Resp>(ind.Ncci());
      Raise(c, message, answer);
      break;
    }
    case capi::kConnectB3T90ActiveInd: {
      auto& ind = static_cast<TConnectB3T90ActiveInd&>(message);
      TConnection* c = connections_.FindByNcci(ind.Ncci());
      Put<TConnectB3T90ActiveResp>(ind.Ncci());
      Raise(c, message, answer);
      break;
    }
    default:
      break;
  }
}

void TCapi::HandleConfirmation(TCapiMessage& message) {
  lastError_ = 0;
  bool answer = true;
  const uint16_t word = message.CommandWord();
  uint16_t info = 0;
  if (word == capi::kDataB3Conf)
    info = static_cast<TDataB3Conf&>(message).Info();
  else if (word == capi::kFacilityConf)
    info = static_cast<TFacilityConf&>(message).Info();
  else if (auto* conf = dynamic_cast<TCapiConfirmation*>(&message))
    info = conf->Info();
  const bool failed = info > 0x00FF;
  if (failed) lastError_ = info;

  switch (word) {
    case capi::kAlertConf:
    case capi::kDisconnectConf:
    case capi::kInfoConf:
    case capi::kSelectBProtocolConf: {
      auto& conf = static_cast<TCapiConfirmation&>(message);
      Raise(connections_.FindByPlci(conf.Id()), message, answer);
      break;
    }
    case capi::kConnectConf: {
      auto& conf = static_cast<TCapiConfirmation&>(message);
      TConnection* c = connections_.FindById(message.Header().Number);
      if (c) {
        if (failed) {
          c->State = csCleared;
        } else {
          c->State = csSetup;
          c->SetPlci(conf.Id());
        }
      }
      Raise(c, message, answer);
      if (failed && connections_.Contains(c)) connections_.Remove(c);
      break;
    }
    case capi::kListenConf:
    case capi::kFacilityConf:
      Raise(nullptr, message, answer);
      break;
    case capi::kConnectB3Conf: {
      auto& conf = static_cast<TCapiConfirmation&>(message);
      TConnection* c = connections_.FindByPlci(conf.Id() & 0xFFFF);
      if (c) {
        if (failed) {
          Put<TDisconnectReq>(c->Plci);
        } else {
          c->State = csB3Setup;
          c->Ncci = conf.Id();
        }
      }
      Raise(c, message, answer);
      break;
    }
    case capi::kDisconnectB3Conf: {
      auto& conf = static_cast<TCapiConfirmation&>(message);
      TConnection* c = connections_.FindByNcci(conf.Id());
      if (c) c->State = csB3DisconnectRequested;
      Raise(c, message, answer);
      break;
    }
    case capi::kDataB3Conf: {
      auto& conf = static_cast<TDataB3Conf&>(message);
      TConnection* c = connections_.FindByNcci(conf.Ncci());
      Raise(c, message, answer);
      if (answer && connections_.Contains(c)) {
        c->DataQueue.RemoveByHandle(conf.DataHandle());
        if (c->Sending) SendData(c);
      }
      break;
    }
    case capi::kResetB3Conf: {
      auto& conf = static_cast<TCapiConfirmation&>(message);
      Raise(connections_.FindByNcci(conf.Id()), message, answer);
      break;
    }
    default:
      break;
  }
}
