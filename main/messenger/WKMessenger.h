// The workstation messenger: main programs on the workstations of one firm announce themselves to
// each other and exchange short memos without a server. Each program owns one message box (a UDP
// port, the same on every workstation for one box name) and sends its messages as datagrams to the
// boxes of the others (format: MessengerWire.h).
//
// What a caller may rely on:
// - Start, Stop, the sends, the setters and every event run on the main thread. The messenger's
//   two threads (MessengerThreads.h) only poll and tick; reading and dispatching happen on the
//   main thread, one received message per poll.
// - Errors never raise: they reach OnError as the German texts below (kMessenger...).
// - While active, the online list holds the sender texts of the stations that announced
//   themselves (ONLINE_NOTIFY, ONLINE_RESPONSE) and not yet left (OFFLINE_NOTIFY); the program's
//   own notices are ignored. Stop empties it (an OnUserListChange when it held stations).
// - A box is bound exclusively: a second program on the same host and port fails to start with
//   kMessengerBoxFailed and stays inactive.
// - Only well-formed datagrams from the allowed networks are used; all others are read and
//   dropped without an event.
// - A station is reached at the address its last presence notice came from, else by looking up
//   its computer name (which may block on the resolver); a target that cannot be reached, or a
//   refused send, gives kMessengerSendFailed. Every send starts a fresh message.
// - After Stop returns, both threads have ended and no event of the stopped run is raised.
//   Stop (and BoxName changes) may be called from inside the messenger's own events; destroying
//   the messenger from inside them is not allowed (deleteLater it).
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MessengerNet.h"
#include "MessengerWire.h"

class THandOverControl;
class TSignalThread;
class TTimerThread;

inline const QString kMessengerAlreadyActive = QStringLiteral("Diese MailBox ist bereits aktiv!!!");
inline const QString kMessengerAgentFailed =
    QStringLiteral("Kann den Nachrichten-Agenten nicht starten");
inline const QString kMessengerBoxFailed =
    QStringLiteral("Kann das MailBox - Verzeichnis nicht anlegen");
inline const QString kMessengerAlreadyOff =
    QStringLiteral("Die MailBox ist bereits abgeschaltet!!");
inline const QString kMessengerSendFailed = QStringLiteral("Kann Remote Mail Slot nicht öffnen!");
inline const QString kMessengerTooLong =
    QStringLiteral("Die Nachricht ist zu lang und wurde nicht gesendet!");

class TMainMessenger : public QObject {
  Q_OBJECT

 public:
  using TNELineArrival = std::function<void(TMainMessenger* sender, const QString& origin,
                                            const QString& time, const QString& line)>;
  using TNEMemoArrival = std::function<void(TMainMessenger* sender, const QString& origin,
                                            const QString& time, const QStringList& msgLines)>;
  using TNEUserListChange =
      std::function<void(TMainMessenger* sender, const QStringList& userList)>;
  using TNEError = std::function<void(TMainMessenger* sender, const QString& errorMsg)>;
  using TNETimer = std::function<void(TMainMessenger* sender)>;

  // The station's names are the host name and the login name of the process.
  explicit TMainMessenger(QObject* owner = nullptr);
  // The station's names as given (several stations within one process, as in tests).
  TMainMessenger(QObject* owner, const QString& computer, const QString& user);
  // Stops an active messenger first (its notice of leaving goes out; no event is raised).
  ~TMainMessenger() override;

  const QString& Computer() const { return computer_; }
  const QString& User() const { return user_; }
  // User() + " | " + Computer(): how other stations list this one.
  QString SenderText() const { return MakeSenderText(user_, computer_); }

  const QString& BoxName() const { return boxName_; }
  // While active: stops and starts again under the new name.
  void SetBoxName(const QString& value);
  // Period of OnTimer in ms; a change reaches a running timer after its current sleep.
  uint16_t Interval() const { return interval_.load(); }
  void SetInterval(uint16_t value) { interval_.store(value); }

  // Transport settings, used by the next Start.
  // The local address the box binds to; "0.0.0.0" (every interface) by default.
  const QString& BindAddress() const { return bindAddress_; }
  void SetBindAddress(const QString& value) { bindAddress_ = value; }
  // The box's port; nothing (the default) means DefaultBoxPort(BoxName()), 0 one the system picks.
  std::optional<uint16_t> Port() const { return port_; }
  void SetPort(std::optional<uint16_t> value) { port_ = value; }
  // Where messages to "*" go; empty (the default): the broadcast address of every local
  // interface at the box's port (of the bound interface only, when BindAddress names one).
  const std::vector<TMessengerPeer>& Peers() const { return peers_; }
  void SetPeers(std::vector<TMessengerPeer> value) { peers_ = std::move(value); }
  // Whose datagrams are read; empty (the default): LocalNetworks() as they are at Start.
  const std::vector<TIPv4Network>& AllowedNetworks() const { return allowedNetworks_; }
  void SetAllowedNetworks(std::vector<TIPv4Network> value) { allowedNetworks_ = std::move(value); }
  // How often the box is looked at; 1000 ms by default.
  std::chrono::milliseconds PollInterval() const { return pollInterval_; }
  void SetPollInterval(std::chrono::milliseconds value) { pollInterval_ = value; }

  bool Active() const { return active_; }
  // The port the box is bound to; 0 while inactive.
  uint16_t BoundPort() const { return socket_.LocalPort(); }
  // The sender texts of the stations online, in the order they came.
  const QStringList& UserList() const { return userList_; }

  // Opens the box, starts both threads and sends ONLINE_NOTIFY to "*".
  void Start();
  // Ends both threads, sends OFFLINE_NOTIFY to "*", closes the box and empties the online list.
  void Stop();
  // Sends a memo to target (a sender text of the online list, or a computer name); the lines go
  // through SendableLines. The target "*" is ignored: memos are not broadcast.
  void SendMemo(const QString& target, const QStringList& lines);
  // Sends a command to target ("*": every workstation).
  void SendCommand(const QString& target, TMessengerCommand command);

  TNELineArrival OnNewLine;
  TNEMemoArrival OnNewMemo;
  TNEUserListChange OnUserListChange;
  TNEError OnError;
  TNETimer OnTimer;

 protected:
  // Raise their events when set.
  virtual void DoNewLine(const QString& origin, const QString& time, const QString& line);
  virtual void DoNewMemo(const QString& origin, const QString& time, const QStringList& lines);
  virtual void DoUserListChange(const QStringList& userList);
  virtual void DoError(const QString& errorMsg);

 private:
  // Serves the threads' hand-overs (queued from the threads).
  Q_INVOKABLE void ServeHandOffs();
  void EndThreads();
  void ReadOneMessage();
  void Dispatch(const TMessengerMessage& message, const TDatagramAddress& from);
  void Send(const QString& target, const QByteArray& message);
  // Where target is reached; false when some part of it cannot be.
  bool Destinations(const QString& target, std::vector<TDatagramAddress>& to) const;
  uint16_t BoxPort() const;
  bool IsAllowed(uint32_t address) const;
  bool AddStation(const QString& origin);
  bool RemoveStation(const QString& origin);

  const QString computer_;
  const QString user_;
  QString boxName_ = QStringLiteral("SignalBox");
  std::atomic<uint16_t> interval_{1000};
  QString bindAddress_ = QStringLiteral("0.0.0.0");
  std::optional<uint16_t> port_;
  std::vector<TMessengerPeer> peers_;
  std::vector<TIPv4Network> allowedNetworks_;
  std::chrono::milliseconds pollInterval_{1000};

  bool active_ = false;
  TDatagramSocket socket_;
  uint32_t boundAddress_ = 0;
  std::vector<TIPv4Network> allowed_;  // of the current run
  QStringList userList_;
  QHash<QString, TDatagramAddress> stationAddresses_;  // upper-case computer name -> its box
  std::shared_ptr<THandOverControl> signalControl_;
  std::shared_ptr<THandOverControl> timerControl_;
  std::unique_ptr<TSignalThread> signalThread_;
  std::unique_ptr<TTimerThread> timerThread_;
};

// The component as forms place it; it adds nothing.
class TWKMessenger : public TMainMessenger {
  Q_OBJECT

 public:
  using TMainMessenger::TMainMessenger;
};
