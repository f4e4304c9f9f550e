/*
 * Runs a message box: Start opens the socket, starts the two worker threads and announces the
 * station; Stop undoes this in reverse. The workers only post ServeHandOffs, so reading, parsing
 * and the event handlers run in the thread of this object. Incoming commands maintain the user
 * list and a map from computer name to the address last heard from, which Send prefers to a name
 * lookup. Failures reach the owner through OnError rather than a return value.
 */
#include "WKMessenger.h"

#include <unistd.h>

#include <QSysInfo>

#include "MessengerThreads.h"
#include "SystemUtils.h"

namespace {

// Folds the case so that "pc1" and "PC1" find the same address entry. Users on the same computer
// share that entry, though the user list names each of them.
QString StationKey(const QString& computer) {
  return computer.toUpper();
}

// Runs its function when the scope ends, also when a handler throws.
template <typename F>
struct AtScopeEnd {
  F f;
  ~AtScopeEnd() { f(); }
};
// Lets the braces at the place of use deduce F from the lambda.
template <typename F>
AtScopeEnd(F) -> AtScopeEnd<F>;

}  // namespace

TMainMessenger::TMainMessenger(QObject* owner)
    : TMainMessenger(owner, QSysInfo::machineHostName(), GetLoginName()) {}

TMainMessenger::TMainMessenger(QObject* owner, const QString& computer, const QString& user)
    : QObject(owner), computer_(computer), user_(user) {}

TMainMessenger::~TMainMessenger() {
  // The handlers are cleared first, so Stop can still send its offline notice but calls nothing in
  // an owner that may itself be going away.
  OnNewLine = nullptr;
  OnNewMemo = nullptr;
  OnUserListChange = nullptr;
  OnError = nullptr;
  OnTimer = nullptr;
  if (active_) Stop();
}

void TMainMessenger::SetBoxName(const QString& value) {
  if (value == boxName_) return;
  if (!active_) {
    boxName_ = value;
    return;
  }
  // An open box is tied to its port, so a new name means a full restart: offline notice from the
  // old box, emptied user list, online notice from the new one. When Start fails, the messenger
  // stays off.
  Stop();
  boxName_ = value;
  Start();
}

void TMainMessenger::Start() {
  if (active_) {
    DoError(kMessengerAlreadyActive);
    return;
  }
  const auto bindAddress = ParseIPv4(bindAddress_);
  const uint16_t port = port_ ? *port_ : DefaultBoxPort(boxName_);
  // The order of the tests matters: the address is dereferenced only after it is known to be
  // there, and the socket is opened last.
  if (boxName_.isEmpty() || !bindAddress || !socket_.Open(*bindAddress, port)) {
    DoError(kMessengerBoxFailed);
    return;
  }
  boundAddress_ = *bindAddress;
  // Taken once per start; a change of the local interfaces counts only after the next start.
  allowed_ = allowedNetworks_.empty() ? LocalNetworks() : allowedNetworks_;

  signalControl_ = std::make_shared<THandOverControl>();
  timerControl_ = std::make_shared<THandOverControl>();
  signalThread_ = std::make_unique<TSignalThread>(this, &socket_, pollInterval_, signalControl_);
  timerThread_ = std::make_unique<TTimerThread>(
      this, [this] { return std::chrono::milliseconds(interval_.load()); }, timerControl_);
  // QThread::start leaves the thread not running when the system cannot create it.
  signalThread_->start(QThread::NormalPriority);
  if (signalThread_->isRunning()) timerThread_->start(QThread::NormalPriority);
  if (!signalThread_->isRunning() || !timerThread_->isRunning()) {
    // The signal thread may already be polling the socket, so it has to end before the socket
    // closes.
    EndThreads();
    socket_.Close();
    DoError(kMessengerAgentFailed);
    return;
  }
  active_ = true;
  // Stations that receive this answer with OnlineResponse, which is how the user list fills.
  SendCommand(QStringLiteral("*"), TMessengerCommand::OnlineNotify);
}

void TMainMessenger::Stop() {
  if (!active_) {
    DoError(kMessengerAlreadyOff);
    return;
  }
  // The threads go first because one of them reads the socket's descriptor, and closing must not
  // overlap that.
  EndThreads();
  active_ = false;
  // Still through the box, so that stations know where the notice came from.
  SendCommand(QStringLiteral("*"), TMessengerCommand::OfflineNotify);
  socket_.Close();
  stationAddresses_.clear();
  if (!userList_.isEmpty()) {
    userList_.clear();
    DoUserListChange(userList_);
  }
}

void TMainMessenger::EndThreads() {
  // Both ends are requested before either wait, so the threads wind down side by side. This also
  // works from inside a handler: the request releases a worker that is still waiting for its
  // hand-over to be served.
  if (signalControl_) signalControl_->RequestEnd();
  if (timerControl_) timerControl_->RequestEnd();
  auto join = [](auto& thread, std::shared_ptr<THandOverControl>& control) {
    if (thread) {
      thread->wait();
      // A thread that never started has nothing to order.
      if (thread->isFinished()) control->WaitExited();
    }
    thread.reset();
    control.reset();
  };
  join(signalThread_, signalControl_);
  join(timerThread_, timerControl_);
}

void TMainMessenger::ServeHandOffs() {
  // Copies: a handler may stop the messenger and so release the controls.
  if (auto control = signalControl_; control && control->Take()) {
    AtScopeEnd done{[&] { control->Done(); }};
    ReadOneMessage();
  }
  if (auto control = timerControl_; control && control->Take()) {
    AtScopeEnd done{[&] { control->Done(); }};
    if (OnTimer) OnTimer(this);
  }
}

void TMainMessenger::ReadOneMessage() {
  QByteArray data;
  TDatagramAddress from;
  // The datagram is consumed whatever follows; one that is too long, from a network not allowed or
  // malformed is dropped without answer or error.
  if (socket_.ReadOne(data, from) != TDatagramSocket::ReadResult::Datagram) return;
  if (!IsAllowed(from.Address)) return;
  const std::optional<TMessengerMessage> message = ParseMessage(data);
  if (message) Dispatch(*message, from);
}

void TMainMessenger::Dispatch(const TMessengerMessage& message, const TDatagramAddress& from) {
  switch (message.Kind) {
    case TMessengerKind::Line:
      DoNewLine(message.Origin, message.Time, message.Payload);
      return;
    case TMessengerKind::Memo:
      DoNewMemo(message.Origin, message.Time, message.MemoLines);
      return;
    case TMessengerKind::Command:
      break;
  }
  // A broadcast can come back to its sender; without this test the station would list and answer
  // itself.
  if (message.Origin == SenderText()) return;
  const QString key = StationKey(TargetComputer(message.Origin));
  bool changed = false;
  switch (message.Command) {
    case TMessengerCommand::OnlineNotify:
      // Stored before the response is sent, so that Send finds the exact address and port the
      // notice came from instead of looking the name up.
      stationAddresses_.insert(key, from);
      changed = AddStation(message.Origin);
      SendCommand(message.Origin, TMessengerCommand::OnlineResponse);
      break;
    case TMessengerCommand::OnlineResponse:
      stationAddresses_.insert(key, from);
      changed = AddStation(message.Origin);
      // A response is not answered, which ends the exchange after one message each way.
      break;
    case TMessengerCommand::OfflineNotify:
      stationAddresses_.remove(key);
      changed = RemoveStation(message.Origin);
      break;
  }
  if (changed) DoUserListChange(userList_);
}

bool TMainMessenger::AddStation(const QString& origin) {
  // Keeps a repeated notice from listing a station twice or raising a change event.
  if (userList_.contains(origin)) return false;
  userList_.append(origin);
  return true;
}

bool TMainMessenger::RemoveStation(const QString& origin) {
  return userList_.removeAll(origin) > 0;
}

// An empty list admits nobody.
bool TMainMessenger::IsAllowed(uint32_t address) const {
  for (const TIPv4Network& network : allowed_)
    if (network.Contains(address)) return true;
  return false;
}

void TMainMessenger::SendMemo(const QString& target, const QStringList& lines) {
  // Memos go to single stations; one for "*" is dropped without an error.
  if (target == u"*") return;
  Send(target, BuildMemoMessage(CurrentSendTime(), SenderText(), SendableLines(lines)));
}

void TMainMessenger::SendCommand(const QString& target, TMessengerCommand command) {
  Send(target, BuildCommandMessage(CurrentSendTime(), SenderText(), command));
}

void TMainMessenger::Send(const QString& target, const QByteArray& message) {
  // Measured on the encoded bytes, headers and line endings included: 65507 still passes, 65508
  // does not.
  if (message.size() > kMaxMessageBytes) {
    DoError(kMessengerTooLong);
    return;
  }
  std::vector<TDatagramAddress> to;
  bool failed = !Destinations(target, to);
  if (!to.empty()) {
    // Without an open box the message leaves from a port of its own.
    TDatagramSocket own;
    TDatagramSocket* socket = &socket_;
    // Port 0 lets the system pick one, so this socket does not compete for the box's port.
    if (!socket_.IsOpen()) socket = own.Open(0, 0) ? &own : nullptr;
    // A failed address does not stop the rest; however many fail, one error is reported at the
    // end.
    for (const TDatagramAddress& address : to)
      if (!socket || !socket->SendTo(address, message)) failed = true;
  }
  if (failed) DoError(kMessengerSendFailed);
}

// Fills the list even when it answers false: with three peers, one of them not resolvable, two
// still get the message and the sender gets an error.
bool TMainMessenger::Destinations(const QString& target, std::vector<TDatagramAddress>& to) const {
  const uint16_t boxPort = BoxPort();
  if (target == u"*") {
    if (!peers_.empty()) {
      bool complete = true;
      for (const TMessengerPeer& peer : peers_) {
        if (auto address = ResolveIPv4(peer.Host))
          to.push_back({*address, peer.Port});
        else
          complete = false;
      }
      return complete;
    }
    // Without peers the message is broadcast to the box's own port number. When there is no
    // interface to broadcast on, nothing is sent and this still counts as success.
    if (boxPort != 0)
      for (uint32_t address : LocalBroadcastAddresses(socket_.IsOpen() ? boundAddress_ : 0))
        to.push_back({address, boxPort});
    return true;
  }
  const QString computer = TargetComputer(target);
  // Checked before the lookup, so malformed text never reaches the resolver.
  if (!IsValidStationName(computer)) return false;
  if (auto known = stationAddresses_.find(StationKey(computer)); known != stationAddresses_.end()) {
    to.push_back(*known);
    return true;
  }
  // A station not heard from is assumed to use the same port number as this box. The lookup may
  // block the calling thread.
  const auto address = ResolveIPv4(computer);
  if (!address || boxPort == 0) return false;
  to.push_back({*address, boxPort});
  return true;
}

uint16_t TMainMessenger::BoxPort() const {
  // While the box is open, the port really bound counts; otherwise the one Start would choose.
  if (socket_.IsOpen()) return socket_.LocalPort();
  return port_ ? *port_ : DefaultBoxPort(boxName_);
}

void TMainMessenger::DoNewLine(const QString& origin, const QString& time, const QString& line) {
  if (OnNewLine) OnNewLine(this, origin, time, line);
}

void TMainMessenger::DoNewMemo(const QString& origin, const QString& time,
                               const QStringList& lines) {
  if (OnNewMemo) OnNewMemo(this, origin, time, lines);
}

void TMainMessenger::DoUserListChange(const QStringList& userList) {
  if (OnUserListChange) OnUserListChange(this, userList);
}

void TMainMessenger::DoError(const QString& errorMsg) {
  if (OnError) OnError(this, errorMsg);
}
