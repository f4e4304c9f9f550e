// The message format and the network helpers, without sockets.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "MessengerNet.h"
#include "MessengerWire.h"

namespace {

const QString kTime = QStringLiteral("24.12.2024 18:30:05");
const QString kSender = QStringLiteral("anna | PC-A");

// Ends at the first NUL of the text, so a datagram that contains one has to be built with its
// length, as WithNul does.
QByteArray Raw(const char* text) {
  return QByteArray(text);
}

// A NUL inside a memo line of an otherwise complete message. sizeof counts the literal's own
// closing NUL too, hence the - 1; the y after \0 is no octal digit and stays a character of its
// own.
QByteArray WithNul() {
  static const char text[] =
      "MEMO_MSG\r\n1\r\nanna | PC-A\r\nBEGIN_MEMO\r\nx\0y\r\nEND_MESSAGE\r\n";
  return QByteArray(text, sizeof text - 1);
}

TEST(MessengerWire, MessagesSurviveTheTrip) {
  // The last memo line reads like the end mark. The message then ends with END_MESSAGE twice, and
  // only the final one may count as the end; the one before it must come back as text.
  const QStringList memo{QStringLiteral("Betreff: Aufmaß"), QString(),
                         QStringLiteral("Grüße\tund 50 €"), QStringLiteral("END_MESSAGE")};
  const QByteArray bytes = BuildMemoMessage(kTime, kSender, memo);
  // Windows-1252 on the wire: ß, ü, € are single bytes.
  EXPECT_TRUE(bytes.contains("Aufma\xDF"));
  // The € sign tells Windows-1252 from Latin-1: it is byte 0x80 in the first and has no code in
  // the second.
  EXPECT_TRUE(bytes.contains("50 \x80"));
  EXPECT_TRUE(bytes.startsWith("MEMO_MSG\r\n24.12.2024 18:30:05\r\nanna | PC-A\r\nBEGIN_MEMO\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\nEND_MESSAGE\r\n"));

  auto parsed = ParseMessage(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Kind, TMessengerKind::Memo);
  EXPECT_EQ(parsed->Time, kTime);
  EXPECT_EQ(parsed->Origin, kSender);
  EXPECT_EQ(parsed->MemoLines, memo);

  // BEGIN_MEMO is followed directly by END_MESSAGE here. That must give no lines at all, not one
  // empty line.
  auto empty = ParseMessage(BuildMemoMessage(kTime, kSender, {}));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->MemoLines.isEmpty());

  for (auto command : {TMessengerCommand::OnlineNotify, TMessengerCommand::OnlineResponse,
                       TMessengerCommand::OfflineNotify}) {
    const QByteArray text = BuildCommandMessage(kTime, kSender, command);
    EXPECT_EQ(text, (QStringLiteral("COMMAND_MSG\r\n%1\r\n%2\r\n%3\r\nEND_MESSAGE\r\n")
                         .arg(kTime, kSender, CommandWord(command))
                         .toLatin1()));
    auto back = ParseMessage(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Kind, TMessengerKind::Command);
    EXPECT_EQ(back->Command, command);
  }

  // A line message has four lines and no END_MESSAGE; its closing line break is what shows that it
  // is complete.
  auto line = ParseMessage(Raw("LINE_MSG\r\n01.02.2024 08:00:00\r\nbert | PC-B\r\nHallo\r\n"));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Kind, TMessengerKind::Line);
  EXPECT_EQ(line->Payload, u"Hallo");
  EXPECT_EQ(line->Origin, u"bert | PC-B");
}

TEST(MessengerWire, MalformedDatagramsAreRejected) {
  // Complete in form, with its end mark in place, so that only the length can refuse it.
  const QByteArray tooLong = "MEMO_MSG\r\n1\r\nanna | PC-A\r\nBEGIN_MEMO\r\n" +
                             QByteArray(kMaxMessageBytes, 'x') + "\r\nEND_MESSAGE\r\n";
  // Each row is named after what is wrong with it, and the name is printed if the parser accepts
  // the row. Only \r\n separates lines, so a lone \n remains inside a line as a control character.
  // Byte 0x81 has no character in Windows-1252. The time and name rows are one character over
  // their limits.
  const struct {
    const char* what;
    QByteArray datagram;
  } cases[] = {
      {"empty", ""},
      {"three lines", Raw("COMMAND_MSG\r\n1\r\nanna | PC-A\r\n")},
      {"no closing line break", Raw("LINE_MSG\r\n1\r\nanna | PC-A\r\nHallo")},
      {"unknown kind", Raw("FILE_MSG\r\n1\r\nanna | PC-A\r\nx\r\nEND_MESSAGE\r\n")},
      {"unknown command", Raw("COMMAND_MSG\r\n1\r\nanna | PC-A\r\nSHUTDOWN\r\nEND_MESSAGE\r\n")},
      {"command without end", Raw("COMMAND_MSG\r\n1\r\nanna | PC-A\r\nONLINE_NOTIFY\r\nx\r\n")},
      {"command with extra line",
       Raw("COMMAND_MSG\r\n1\r\nanna | PC-A\r\nONLINE_NOTIFY\r\nx\r\nEND_MESSAGE\r\n")},
      {"memo without begin", Raw("MEMO_MSG\r\n1\r\nanna | PC-A\r\nHallo\r\nEND_MESSAGE\r\n")},
      {"memo cut short", Raw("MEMO_MSG\r\n1\r\nanna | PC-A\r\nBEGIN_MEMO\r\nHallo\r\n")},
      {"origin without separator", Raw("LINE_MSG\r\n1\r\nanna@PC-A\r\nHallo\r\n")},
      {"origin with path", Raw("LINE_MSG\r\n1\r\n..\\..\\x | PC-A\r\nHallo\r\n")},
      {"origin with slash", Raw("LINE_MSG\r\n1\r\nanna | ../etc\r\nHallo\r\n")},
      {"origin with empty user", Raw("LINE_MSG\r\n1\r\n | PC-A\r\nHallo\r\n")},
      {"origin with two separators", Raw("LINE_MSG\r\n1\r\na | b | c\r\nHallo\r\n")},
      {"empty time", Raw("LINE_MSG\r\n\r\nanna | PC-A\r\nHallo\r\n")},
      {"time with slash", Raw("LINE_MSG\r\n12/24/2024\r\nanna | PC-A\r\nHallo\r\n")},
      {"time too long",
       "LINE_MSG\r\n" + QByteArray(kMaxTimeLength + 1, '1') + "\r\nanna | PC-A\r\nHallo\r\n"},
      {"name too long",
       "LINE_MSG\r\n1\r\n" + QByteArray(kMaxNameLength + 1, 'a') + " | PC-A\r\nHallo\r\n"},
      {"NUL in a memo line", WithNul()},
      {"lone line feed",
       Raw("MEMO_MSG\r\n1\r\nanna | PC-A\r\nBEGIN_MEMO\r\na\nb\r\nEND_MESSAGE\r\n")},
      {"byte undefined in 1252",
       Raw("MEMO_MSG\r\n1\r\nanna | PC-A\r\nBEGIN_MEMO\r\n\x81\r\nEND_MESSAGE\r\n")},
      {"longer than a datagram", tooLong},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParseMessage(c.datagram)) << c.what;
}

TEST(MessengerWire, StationNames) {
  // Spaces are fine inside a name but not at its ends. The bar is refused because it belongs to
  // the " | " that separates user and computer in a sender text.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"anna", true}, {"Büro-PC 2", true}, {"max.mustermann@firma", true},
      {"", false},    {" anna", false},    {"anna ", false},
      {"a/b", false}, {"a\\b", false},     {"a:b", false},
      {"a|b", false}, {"a*b", false},      {"a\tb", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidStationName(QString::fromUtf8(c.text)), c.valid) << c.text;
  EXPECT_TRUE(IsValidSenderText(QStringLiteral("anna | PC-A")));
  // The separator includes its spaces, so a bare bar does not divide user and computer.
  EXPECT_FALSE(IsValidSenderText(QStringLiteral("anna|PC-A")));
  EXPECT_EQ(TargetComputer(QStringLiteral("anna | PC-A")), u"PC-A");
  // Without a separator the whole text is the computer name, since a memo's target may be given
  // either way.
  EXPECT_EQ(TargetComputer(QStringLiteral("PC-A")), u"PC-A");
}

TEST(MessengerWire, SendableLinesSplitBreaksAndBlankControls) {
  // \r\n counts as one break, so no empty line appears between a and b; a lone \n or \r breaks as
  // well. Of the control characters the tab stays and \x01 becomes a space.
  EXPECT_EQ(SendableLines({QStringLiteral("a\r\nb\nc\rd"), QStringLiteral("x\ty\x01z")}),
            (QStringList{"a", "b", "c", "d", "x\ty z"}));
  // A memo made sendable always parses again with the same lines.
  const QStringList lines = SendableLines({QStringLiteral("eins\nzwei\x7f"), QString()});
  auto parsed = ParseMessage(BuildMemoMessage(kTime, kSender, lines));
  ASSERT_TRUE(parsed);
  // Compared with the prepared lines, not with the input, whose \n has already become a line
  // boundary. The empty line at the end must survive too.
  EXPECT_EQ(parsed->MemoLines, lines);
}

TEST(MessengerWire, SendTimeIsTheGermanDateAndTime) {
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                  .match(CurrentSendTime())
                  .hasMatch());
}

// Damaged copies of good messages never crash the parser, and what it still accepts is checked.
TEST(MessengerWire, DamagedMessagesNeverYieldUncheckedFields) {
  // One good message of each kind. The round picks its seed with % 3, so a further seed needs that
  // number changed as well.
  const QByteArray seeds[] = {
      BuildMemoMessage(kTime, kSender, {QStringLiteral("Grüße"), QString()}),
      BuildCommandMessage(kTime, kSender, TMessengerCommand::OnlineNotify),
      Raw("LINE_MSG\r\n1\r\nanna | PC-A\r\nHallo\r\n"),
  };
  // A fixed seed makes each run damage the messages in the same way, so a failure can be repeated.
  std::mt19937 random(158);
  for (int round = 0; round < 20000; ++round) {
    QByteArray data = seeds[round % 3];
    const int edits = 1 + static_cast<int>(random() % 4);
    // Removals can use up the whole message, and random() % data.size() below would then divide by
    // zero.
    for (int e = 0; e < edits && !data.isEmpty(); ++e) {
      const int at = static_cast<int>(random() % data.size());
      switch (random() % 3) {
        case 0:
          data[at] = static_cast<char>(random());
          break;
        case 1:
          // May reach past the end of the data; QByteArray then removes only what is there.
          data.remove(at, 1 + static_cast<int>(random() % 8));
          break;
        default:
          // Line feeds and bars are what the format is divided by, so inserting them hits the
          // structure more often than random bytes would.
          data.insert(at, static_cast<char>(random() % 2 ? '\n' : '|'));
      }
    }
    const auto message = ParseMessage(data);
    // Either outcome is fine for a damaged message; only an accepted one has fields to check.
    if (!message) continue;
    // The datagram is printed in hex on failure, so that it can be turned into a fixed case.
    ASSERT_TRUE(IsValidSenderText(message->Origin)) << data.toHex().constData();
    ASSERT_FALSE(message->Time.isEmpty());
    // All text fields go through one check: apart from the tab, no character of the Unicode
    // control category may get through, whatever the kind of message.
    for (const QString& line : message->MemoLines + QStringList{message->Time, message->Payload})
      for (QChar c : line)
        ASSERT_TRUE(c == u'\t' || c.category() != QChar::Other_Control) << data.toHex().constData();
  }
}

TEST(MessengerNet, NetworksAndPeers) {
  auto net = TIPv4Network::Parse(QStringLiteral("192.168.10.77/24"));
  ASSERT_TRUE(net);
  EXPECT_EQ(*net, (TIPv4Network{0xC0A80A00u, 24}));
  EXPECT_TRUE(net->Contains(*ParseIPv4(QStringLiteral("192.168.10.1"))));
  EXPECT_FALSE(net->Contains(*ParseIPv4(QStringLiteral("192.168.11.1"))));
  // An address without a prefix stands for that single host, the same as /32.
  EXPECT_EQ(TIPv4Network::Parse(QStringLiteral("10.1.2.3")), (TIPv4Network{0x0A010203u, 32}));
  // Prefix 0 contains every address. It is the edge case of a mask calculation, as shifting a
  // 32-bit value by 32 is undefined in C++.
  EXPECT_TRUE(TIPv4Network::Parse(QStringLiteral("0.0.0.0/0"))->Contains(0xFFFFFFFFu));
  // Covers a missing octet, prefixes outside 0 to 32, an empty prefix, trailing text and a host
  // name. The sign in /+8 is refused although common number conversions accept it.
  for (const char* bad : {"", "10.1.2", "10.1.2.3/33", "10.1.2.3/-1", "10.1.2.3/", "010.1.2.3x",
                          "host/24", "1.2.3.4/+8"})
    EXPECT_FALSE(TIPv4Network::Parse(QString::fromLatin1(bad))) << bad;
  // The length 8 keeps the NUL after the seven characters of the address; text that merely begins
  // with an address must not pass.
  EXPECT_FALSE(ParseIPv4(QString::fromLatin1("1.2.3.4\0", 8)));

  EXPECT_EQ(TMessengerPeer::Parse(QStringLiteral("127.0.0.1:28100")),
            (TMessengerPeer{QStringLiteral("127.0.0.1"), 28100}));
  // Spaces around an entry are dropped, so a peer list may have blanks after its commas.
  EXPECT_EQ(TMessengerPeer::Parse(QStringLiteral(" werkstatt-pc:5000 ")),
            (TMessengerPeer{QStringLiteral("werkstatt-pc"), 5000}));
  // A peer needs a host and a port from 1 to 65535. Port 0 would name no box, and 65536 is the
  // first value that no longer fits 16 bits.
  for (const char* bad : {"", "host", ":80", "host:0", "host:65536", "host:x", "a/b:80", "h:+1"})
    EXPECT_FALSE(TMessengerPeer::Parse(QString::fromLatin1(bad))) << bad;

  bool loopback = false;
  // Loopback must be among the networks found, or programs on one host would drop each other's
  // datagrams under the default setting.
  for (const TIPv4Network& n : LocalNetworks()) loopback |= n.Contains(0x7F000001u);
  EXPECT_TRUE(loopback);

  // Every workstation finds a box at the same port, whatever the case of its name.
  EXPECT_EQ(DefaultBoxPort(QStringLiteral("WR_MessageBOX")),
            DefaultBoxPort(QStringLiteral("wr_messagebox")));
  // Holds for these two names, not for any two: there are only 1000 ports from 28000 to 28999, so
  // some names must share one.
  EXPECT_NE(DefaultBoxPort(QStringLiteral("WR_MessageBOX")),
            DefaultBoxPort(QStringLiteral("SignalBox")));
  EXPECT_GE(DefaultBoxPort(QStringLiteral("SignalBox")), 28000);
  EXPECT_LE(DefaultBoxPort(QStringLiteral("SignalBox")), 28999);
}

}  // namespace
