// Messengers talking to each other over loopback, each on a port the system picks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "EventWait.h"
#include "WKMessenger.h"

namespace {

using namespace std::chrono_literals;

// Serves the main thread's events until done() holds; false after timeoutMs.
bool ProcessUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  return ServeEventsUntil(done, timeoutMs, 5);
}

// Ends by its own condition once ms have passed; the limit of ms + 1000 lies beyond that, so the
// wait does not run into the timeout. It gives an event that must not come the time to show
// itself.
void ProcessFor(int ms) {
  QElapsedTimer timer;
  timer.start();
  ProcessUntil([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// Builds the address in host byte order: Loopback(5) is 0x7F000005, which is 127.0.0.5. last must
// stay within 0 to 255, or its bits run into the other octets.
uint32_t Loopback(int last) {
  return 0x7F000000u | static_cast<uint32_t>(last);
}

struct Memo {
  QString origin, time;
  QStringList lines;
  qint64 at = 0;  // ms since the station was made
};

// One messenger with everything it raises recorded.
struct Station {
  // The handlers capture this, so a Station must stay at the address where it was made.
  Station(const QString& user, const QString& computer)
      : messenger(std::make_unique<TWKMessenger>(nullptr, computer, user)) {
    clock.start();
    TWKMessenger* self = messenger.get();
    messenger->SetBoxName(QStringLiteral("TestBox"));
    messenger->SetBindAddress(QStringLiteral("127.0.0.1"));
    messenger->SetPort(0);
    // Far below the defaults of 1000 ms, so that a test waits milliseconds for a message or a
    // tick.
    messenger->SetPollInterval(5ms);
    messenger->SetInterval(10);
    messenger->OnNewMemo = [this, self](TMainMessenger* sender, const QString& origin,
                                        const QString& time, const QStringList& lines) {
      EXPECT_EQ(sender, self);
      EXPECT_TRUE(OnMainThread());
      memos.push_back({origin, time, lines, clock.elapsed()});
    };
    messenger->OnNewLine = [this](TMainMessenger*, const QString& origin, const QString&,
                                  const QString& line) {
      EXPECT_TRUE(OnMainThread());
      lines.push_back(origin + u'/' + line);
    };
    messenger->OnUserListChange = [this](TMainMessenger*, const QStringList& list) {
      EXPECT_TRUE(OnMainThread());
      lists.push_back(list);
    };
    messenger->OnError = [this](TMainMessenger*, const QString& text) { errors.push_back(text); };
    messenger->OnTimer = [this](TMainMessenger* sender) {
      EXPECT_TRUE(OnMainThread());
      ++ticks;
      // Called after the count is raised, so a handler that looks at ticks sees the current tick
      // included.
      if (onTick) onTick(sender);
    };
  }

  // Valid only after Start: with port 0 the system picks the port, and BoundPort() is 0 while the
  // messenger is inactive.
  TDatagramAddress Box() const { return {Loopback(1), messenger->BoundPort()}; }
  TMessengerPeer Peer() const { return {QStringLiteral("127.0.0.1"), messenger->BoundPort()}; }

  QElapsedTimer clock;
  // A pointer, so that a test can destroy the messenger and keep the station's records. At the end
  // of a Station the members below go first, so the messenger's destructor must not raise an event
  // into them.
  std::unique_ptr<TWKMessenger> messenger;
  std::vector<Memo> memos;
  QStringList lines;
  std::vector<QStringList> lists;
  QStringList errors;
  int ticks = 0;
  std::function<void(TMainMessenger*)> onTick;
};

const QString kAnna = QStringLiteral("anna | PC-A");
const QString kBert = QStringLiteral("bert | PC-B");

// A raw datagram sender on a loopback address of its own choice.
struct RawSender {
  explicit RawSender(int last = 1) { EXPECT_TRUE(socket.Open(Loopback(last), 0)); }
  void Send(const TDatagramAddress& to, const QByteArray& data) {
    ASSERT_TRUE(socket.SendTo(to, data));
  }
  // A text line whose arrival shows that everything sent before it was read.
  void SendMarker(const TDatagramAddress& to) {
    // A text line reaches OnNewLine, which the memos and commands of these tests do not, and it
    // leaves the online list as it is. The closing line break is part of a valid line message.
    Send(to, "LINE_MSG\r\n01.01.2025 00:00:00\r\nmark | PC-M\r\nMARKE\r\n");
  }
  // Open to the tests because an answer comes back to the port the notice was sent from.
  TDatagramSocket socket;
};

class MessengerTest : public ::testing::Test {
 protected:
  // a started, then b started with a as its peer: they know each other.
  void Meet(Station& a, Station& b) {
    // The order matters: a's port is known only once a has started, and b needs it as a peer
    // before its own Start sends ONLINE_NOTIFY.
    a.messenger->Start();
    ASSERT_TRUE(a.messenger->Active());
    b.messenger->SetPeers({a.Peer()});
    b.messenger->Start();
    ASSERT_TRUE(b.messenger->Active());
    // Two messages are awaited: b's ONLINE_NOTIFY puts b on a's list, then a's ONLINE_RESPONSE
    // puts a on b's list. Events of both stations are served by this one loop.
    ASSERT_TRUE(ProcessUntil([&] {
      return a.messenger->UserList() == QStringList{b.messenger->SenderText()} &&
             b.messenger->UserList() == QStringList{a.messenger->SenderText()};
    }));
  }

  Station anna{QStringLiteral("anna"), QStringLiteral("PC-A")};
  Station bert{QStringLiteral("bert"), QStringLiteral("PC-B")};
};

TEST_F(MessengerTest, StationsSeeEachOtherAndExchangeMemos) {
  Meet(anna, bert);
  // The newcomer is added from its notice, the first one from its answer; once each.
  EXPECT_EQ(anna.lists, (std::vector<QStringList>{{kBert}}));
  EXPECT_EQ(bert.lists, (std::vector<QStringList>{{kAnna}}));

  // The target "*" is ignored without an error, which the check of anna.errors at the end relies
  // on.
  anna.messenger->SendMemo(QStringLiteral("*"), {QStringLiteral("an alle")});
  // Each line holds something that a careless conversion loses: umlauts and ß, an empty line, a
  // tab, and the € sign, which Latin-1 does not have.
  const QStringList memo{QStringLiteral("Aufmaß Baustelle Süd"), QString(),
                         QStringLiteral("bitte bis 12:00\tprüfen"), QStringLiteral("50 €")};
  anna.messenger->SendMemo(kBert, memo);
  ASSERT_TRUE(ProcessUntil([&] { return !bert.memos.empty(); }));
  bert.messenger->SendMemo(kAnna, {QStringLiteral("erledigt")});
  ASSERT_TRUE(ProcessUntil([&] { return !anna.memos.empty(); }));
  // Ten polls of 5 ms, enough for an unwanted second memo to turn up before the memos are counted.
  ProcessFor(50);

  // The broadcast memo was never sent.
  ASSERT_EQ(bert.memos.size(), 1u);
  EXPECT_EQ(bert.memos[0].origin, kAnna);
  EXPECT_EQ(bert.memos[0].lines, memo);
  // The sending time is the clock's, so only its form can be checked, such as 24.12.2024 18:30:05.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(bert.memos[0].time)
                  .hasMatch())
      << bert.memos[0].time.toStdString();
  ASSERT_EQ(anna.memos.size(), 1u);
  EXPECT_EQ(anna.memos[0].origin, kBert);
  EXPECT_EQ(anna.memos[0].lines, QStringList{QStringLiteral("erledigt")});

  // Leaving: the other station drops it, and the stopped one forgets its list.
  bert.messenger->Stop();
  // Stop has done its work when it returns, so bert is checked without serving events. Anna learns
  // of it from the OFFLINE_NOTIFY datagram and has to be waited for.
  EXPECT_FALSE(bert.messenger->Active());
  EXPECT_TRUE(bert.messenger->UserList().isEmpty());
  ASSERT_TRUE(ProcessUntil([&] { return anna.messenger->UserList().isEmpty(); }));
  EXPECT_EQ(anna.lists.back(), QStringList{});
  EXPECT_TRUE(anna.errors.isEmpty()) << anna.errors.join(u',').toStdString();
  EXPECT_TRUE(bert.errors.isEmpty()) << bert.errors.join(u',').toStdString();
}

TEST_F(MessengerTest, OwnNoticesLeaveTheListAlone) {
  anna.messenger->Start();
  // Anna becomes her own peer, which is possible only now that her port is known. What she sends
  // to "*" then comes back to her own box.
  anna.messenger->SetPeers({anna.Peer()});
  anna.messenger->SendCommand(QStringLiteral("*"), TMessengerCommand::OnlineNotify);
  anna.messenger->SendCommand(QStringLiteral("*"), TMessengerCommand::OnlineResponse);
  RawSender raw;
  raw.SendMarker(anna.Box());
  // That nothing happens cannot be waited for, so the marker sent after the notices sets the
  // moment at which the list is checked.
  ASSERT_TRUE(ProcessUntil([&] { return !anna.lines.isEmpty(); }));
  EXPECT_TRUE(anna.messenger->UserList().isEmpty());
  EXPECT_TRUE(anna.lists.empty());
  EXPECT_TRUE(anna.errors.isEmpty());
}

TEST_F(MessengerTest, DropsMalformedDatagramsAndOutsiders) {
  // Prefix 32 admits the single address 127.0.0.1. It has to be set before Start, which fixes the
  // networks for the run.
  anna.messenger->SetAllowedNetworks({TIPv4Network{Loopback(1), 32}});
  anna.messenger->Start();
  RawSender inside(1);
  RawSender outside(5);  // 127.0.0.5: on this host, but not in the allowed network
  const TDatagramAddress box = anna.Box();

  // Well-formed up to its end, but END_MESSAGE is missing, as in a datagram cut short.
  inside.Send(box,
              "MEMO_MSG\r\n01.01.2025 10:00:00\r\neve | PC-E\r\nBEGIN_MEMO\r\nabgeschnitten\r\n");
  // Complete, but the user name is "..\eve", and a backslash is not allowed in a station name.
  inside.Send(box,
              "MEMO_MSG\r\n01.01.2025 10:00:00\r\n..\\eve | PC-E\r\nBEGIN_MEMO\r\nEND_MESSAGE\r\n");
  // Both messages from outside are well-formed, so the sender's address is the only reason left to
  // drop them.
  outside.Send(box, BuildCommandMessage(CurrentSendTime(), QStringLiteral("eve | PC-E"),
                                        TMessengerCommand::OnlineNotify));
  outside.Send(box, BuildMemoMessage(CurrentSendTime(), QStringLiteral("eve | PC-E"),
                                     {QStringLiteral("von draußen")}));
  // Sent from the raw socket under bert's name, so the answer goes to that socket and can be read
  // below; the station bert is never started here.
  inside.Send(box, BuildCommandMessage(CurrentSendTime(), kBert, TMessengerCommand::OnlineNotify));
  inside.SendMarker(box);
  ASSERT_TRUE(ProcessUntil([&] { return !anna.lines.isEmpty(); }));

  EXPECT_TRUE(anna.memos.empty());
  EXPECT_EQ(anna.messenger->UserList(), QStringList{kBert});
  EXPECT_EQ(anna.lines, QStringList{QStringLiteral("mark | PC-M/MARKE")});
  // Only the allowed station got an answer.
  QByteArray data;
  TDatagramAddress from;
  ASSERT_TRUE(ProcessUntil([&] { return inside.socket.Readable(); }));
  ASSERT_EQ(inside.socket.ReadOne(data, from), TDatagramSocket::ReadResult::Datagram);
  auto answer = ParseMessage(data);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Command, TMessengerCommand::OnlineResponse);
  EXPECT_EQ(answer->Origin, kAnna);
  // Checked after the answer to inside has come: the outsider's notice was sent before bert's, so
  // an answer to it would have gone out earlier.
  EXPECT_FALSE(outside.socket.Readable());
}

TEST_F(MessengerTest, SecondProgramOnTheSamePortIsRefused) {
  anna.messenger->Start();
  const uint16_t port = anna.messenger->BoundPort();
  ASSERT_NE(port, 0);
  // The first two rows ask for the port already taken, once at the same address and once at every
  // interface, which includes it. The last two leave the port to the system, so only the bind
  // text, which is no IPv4 address, can make them fail.
  const struct {
    const char* bind;
    std::optional<uint16_t> port;
  } cases[] = {{"127.0.0.1", port}, {"0.0.0.0", port}, {"localhost", 0}, {"", 0}};
  for (const auto& c : cases) {
    Station second(QStringLiteral("zweit"), QStringLiteral("PC-A"));
    second.messenger->SetBindAddress(QString::fromLatin1(c.bind));
    second.messenger->SetPort(c.port);
    second.messenger->Start();
    EXPECT_FALSE(second.messenger->Active()) << c.bind;
    EXPECT_EQ(second.errors, QStringList{kMessengerBoxFailed}) << c.bind;
    // A failed start leaves no open socket behind.
    EXPECT_EQ(second.messenger->BoundPort(), 0) << c.bind;
  }
  // The first program keeps its box.
  RawSender raw;
  raw.SendMarker(anna.Box());
  EXPECT_TRUE(ProcessUntil([&] { return !anna.lines.isEmpty(); }));
}

TEST_F(MessengerTest, StartAndStopReportWrongStates) {
  anna.messenger->Stop();
  anna.messenger->Start();
  anna.messenger->Start();
  anna.messenger->Stop();
  anna.messenger->Stop();
  // Three errors from five calls: the first Stop finds the box off, the second Start finds it
  // active, the last Stop finds it off again. The Start and Stop between them succeed silently. No
  // events are served, so errors must be raised within the call itself.
  EXPECT_EQ(anna.errors,
            (QStringList{kMessengerAlreadyOff, kMessengerAlreadyActive, kMessengerAlreadyOff}));
  EXPECT_FALSE(anna.messenger->Active());
}

TEST_F(MessengerTest, TimerTicksOnTheMainThreadUntilStopped) {
  anna.messenger->Start();
  ASSERT_TRUE(ProcessUntil([&] { return anna.ticks >= 3; }));
  anna.messenger->Stop();
  const int ticks = anna.ticks;
  // Ten timer periods of 10 ms, so a tick still under way after Stop would be counted.
  ProcessFor(100);
  EXPECT_EQ(anna.ticks, ticks);

  // A handler may stop the messenger; a later start ticks again.
  anna.onTick = [&](TMainMessenger* sender) {
    // Compared with == so that a tick after the Stop shows as ticks + 3 instead of calling Stop
    // again, which would add an error of its own.
    if (anna.ticks == ticks + 2) sender->Stop();
  };
  anna.messenger->Start();
  ASSERT_TRUE(ProcessUntil([&] { return !anna.messenger->Active(); }));
  ProcessFor(100);
  EXPECT_EQ(anna.ticks, ticks + 2);
  // The handler refers to the local ticks, while anna lives on after the test body, so it is taken
  // away here.
  anna.onTick = nullptr;
  anna.messenger->Start();
  // The count stood at ticks + 2, so this needs two more ticks and proves that the timer repeats
  // after the restart.
  EXPECT_TRUE(ProcessUntil([&] { return anna.ticks > ticks + 3; }));
  EXPECT_TRUE(anna.errors.isEmpty()) << anna.errors.join(u',').toStdString();
}

TEST_F(MessengerTest, NewBoxNameRestartsAndDestroyingLeaves) {
  Meet(anna, bert);
  // Stops and starts within the call: anna gets OFFLINE_NOTIFY and then ONLINE_NOTIFY, which makes
  // the lists {bert}, {}, {bert}.
  bert.messenger->SetBoxName(QStringLiteral("AndereBox"));
  EXPECT_TRUE(bert.messenger->Active());
  ASSERT_TRUE(ProcessUntil([&] { return anna.lists.size() >= 3; }));
  EXPECT_EQ(anna.lists, (std::vector<QStringList>{{kBert}, {}, {kBert}}));
  // Anna reaches bert at his new box (with port 0 the system picked it afresh).
  anna.messenger->SendMemo(kBert, {QStringLiteral("neu")});
  ASSERT_TRUE(ProcessUntil([&] { return !bert.memos.empty(); }));

  // Destroying an active messenger sends OFFLINE_NOTIFY as Stop does. From here on bert.messenger
  // is null.
  bert.messenger.reset();
  ASSERT_TRUE(ProcessUntil([&] { return anna.messenger->UserList().isEmpty(); }));
}

TEST_F(MessengerTest, FailedSendsLeaveNothingBehind) {
  Meet(anna, bert);
  // The text alone fills the whole limit, so with the head and end lines around it the message
  // must exceed it.
  const QStringList tooLong{QString(kMaxMessageBytes, u'x')};
  // The first three targets give no usable computer name: one with a slash, an empty target, and
  // nothing after the separator. The last target is good and only the length fails.
  const struct {
    QString target;
    QStringList lines;
    QString error;
  } cases[] = {
      {QStringLiteral("bert | a/b"), {QStringLiteral("eins")}, kMessengerSendFailed},
      {QString(), {QStringLiteral("zwei")}, kMessengerSendFailed},
      {QStringLiteral("bert | "), {QStringLiteral("drei")}, kMessengerSendFailed},
      {kBert, tooLong, kMessengerTooLong},
  };
  for (const auto& c : cases) {
    anna.errors.clear();
    anna.messenger->SendMemo(c.target, c.lines);
    // Exactly one error, raised before SendMemo returns.
    EXPECT_EQ(anna.errors, QStringList{c.error}) << c.target.toStdString();
  }
  anna.messenger->SendMemo(kBert, {QStringLiteral("gut")});
  ASSERT_TRUE(ProcessUntil([&] { return !bert.memos.empty(); }));
  ProcessFor(50);
  // "gut" arriving alone shows that neither text nor target of the refused sends was kept.
  ASSERT_EQ(bert.memos.size(), 1u);
  EXPECT_EQ(bert.memos[0].lines, QStringList{QStringLiteral("gut")});
}

TEST_F(MessengerTest, WaitingMemosArriveOnePerPoll) {
  // Set before Meet, which starts bert. The longer interval makes the gaps between memos
  // measurable.
  bert.messenger->SetPollInterval(40ms);
  Meet(anna, bert);
  for (const char* text : {"eins", "zwei", "drei"})
    anna.messenger->SendMemo(kBert, {QString::fromLatin1(text)});
  ASSERT_TRUE(ProcessUntil([&] { return bert.memos.size() >= 3; }));
  ASSERT_EQ(bert.memos.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(bert.memos[i].lines.value(0), QStringList({"eins", "zwei", "drei"}).at(i));
  // The poll sleeps its full interval after each message it hands over.
  EXPECT_GE(bert.memos[1].at - bert.memos[0].at, 35);
  // 35 instead of 40 leaves room for jitter: the time is noted when the main thread serves the
  // event, so a late memo shortens the gap to the next. Arrivals at 41 and 78 ms give 37 and pass,
  // while two memos read in one poll would lie about 0 ms apart.
  EXPECT_GE(bert.memos[2].at - bert.memos[1].at, 35);
}

}  // namespace
