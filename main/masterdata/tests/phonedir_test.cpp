// The phone-directory hand-over: the parser over the plug-in's texts, the info file, and the
// receiver with a test client in the plug-in's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <filesystem>
#include <memory>
#include <vector>

#include "EventWait.h"
#include "MessageService.h"
#include "masterdata/core/PhoneDirectory.h"
#include "masterdata/forms/PhoneDirectoryReceiver.h"

namespace {

using masterdata::ParsePhoneDirectoryText;
using masterdata::TPhoneDirectoryAddress;
using masterdata::TPhoneDirectoryReceiver;

// ---- parser ----

struct ParseCase {
  const char* what;
  QByteArray text;  // Windows-1252
  // A field left empty here must come out empty, since the whole struct is compared.
  TPhoneDirectoryAddress expected;
};

// Takes pointers to members, so a case lists just the fields it fills; the others keep their
// default. With({{&A::Fax, "1"}}) is an address that is empty but for Fax.
TPhoneDirectoryAddress With(
    std::initializer_list<std::pair<QString TPhoneDirectoryAddress::*, QString>> values) {
  TPhoneDirectoryAddress address;
  for (const auto& [field, value] : values) address.*field = value;
  return address;
}

using A = TPhoneDirectoryAddress;

TEST(PhoneDirectoryParse, TakesEachNameAndClearsTheOthers) {
  // "Stra\xdf" "e=S" is split because a hex escape swallows all hex digits that follow: "\xdfe"
  // would be one escape, not ß and e. "\xfcller" needs no split, as l is no hex digit. The "every
  // name" case fills the struct by position, so it also depends on the order in which the fields
  // are declared.
  const std::vector<ParseCase> cases = {
      {"the three lines of a hand-over, ü in Windows-1252",
       "Anrede=Herr\r\nName=M\xfcller\r\nOrt=12345 Stadt",
       With({{&A::Anrede, "Herr"}, {&A::Name, "Müller"}, {&A::Ort, "12345 Stadt"}})},
      {"every name",
       "Name=N\r\nAnrede=A\r\nFirma=F\r\nZusatz=Z\r\nStra\xdf"
       "e=S\r\nOrt=O\r\nTelefon=T\r\n"
       "Fax=X\r\nHandy=H\r\nEmail=E\r\nUrl=U\r\n",
       {"N", "A", "F", "Z", "S", "O", "T", "X", "H", "E", "U"}},
      {"names in other case",
       "EMAIL=a@b.de\r\nurl=www.b.de\r\nSTRA\xdf"
       "E=Weg 1",
       With({{&A::Email, "a@b.de"}, {&A::Url, "www.b.de"}, {&A::Strasse, "Weg 1"}})},
      {"a value is all after the first =", "Url=http://x.de/?a=b\r\nName==",
       With({{&A::Url, "http://x.de/?a=b"}, {&A::Name, "="}})},
      {"values are kept exactly, blanks included", "Anrede= Herr \r\nOrt=\t",
       With({{&A::Anrede, " Herr "}, {&A::Ort, "\t"}})},
      {"lone LF and lone CR end lines too", "Name=N\nFax=X\rHandy=H",
       With({{&A::Name, "N"}, {&A::Fax, "X"}, {&A::Handy, "H"}})},
      {"the first line of a name counts", "Name=erster\r\nname=zweiter",
       With({{&A::Name, "erster"}})},
      {"names are not trimmed; unknown names and lines without = are passed over",
       " Name=x\r\nName =y\r\nPLZ=12345\r\nOrt\r\nFax=1", With({{&A::Fax, "1"}})},
      {"an empty name matches nothing", "=Herr\r\nTelefon=1", With({{&A::Telefon, "1"}})},
  };
  for (const ParseCase& c : cases) {
    const std::optional<TPhoneDirectoryAddress> address = ParsePhoneDirectoryText(c.text);
    // Must be fatal: the next line dereferences the optional. A wrong value there is merely
    // recorded, and the remaining cases still run.
    ASSERT_TRUE(address.has_value()) << c.what;
    EXPECT_EQ(*address, c.expected) << c.what;
  }
}

// Keeps two results apart: no value means there is nothing to hand on, while an address with all
// fields empty is a real result. FramesPassedOver relies on the same difference at the receiver.
TEST(PhoneDirectoryParse, BlankTextGivesNothing) {
  for (const QByteArray& text : {QByteArray(), QByteArray(" \r\n\t\r\n"), QByteArray("\n\n")})
    EXPECT_FALSE(ParsePhoneDirectoryText(text).has_value()) << text.toStdString();
  // Text without a single known name is not blank: it clears every field.
  EXPECT_EQ(ParsePhoneDirectoryText("Hallo"), TPhoneDirectoryAddress());
}

TEST(PhoneDirectoryInfoFile, ThreeAnsiLinesEndedByCrLf) {
  // Single-digit day, month, minute and second, so missing zero padding would show: 3 February
  // must give 03.02. and not 3.2.
  const QDateTime time(QDate(2011, 2, 3), QTime(14, 5, 9));
  EXPECT_EQ(masterdata::PhoneDirectoryInfoFileContents(time, "/tmp/werkora-klicktel-1"),
            QByteArray("Werkora\xae Divuzuvu 9.1\r\n03.02.2011 14:05:09\r\n"
                       "/tmp/werkora-klicktel-1\r\n"));
}

// ---- receiver ----

QByteArray Frame(quint32 dataId, const QByteArray& text, quint32 length) {
  // The header is two little-endian 32-bit numbers, the id at offset 0 and the text length at
  // offset 4. Frame(325, "Name=zwei") starts with 45 01 00 00 09 00 00 00, then the 9 bytes of
  // text. The length is a parameter of its own so that a test can announce more than it sends.
  QByteArray frame(8, '\0');
  qToLittleEndian(dataId, frame.data());
  qToLittleEndian(length, frame.data() + 4);
  return frame + text;
}

QByteArray Frame(quint32 dataId, const QByteArray& text) {
  return Frame(dataId, text, quint32(text.size()));
}

class PhoneDirectoryReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    auto recorder = std::make_unique<RecordingMessageService>();
    // Taken before the move, which leaves recorder null. messages_ doesn't own the service, so it
    // is for use between SetUp and TearDown.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  // Runs after the test body's locals are gone, so a receiver destroyed at the end of a test still
  // finds the recording service in place.
  void TearDown() override { SetMessageService(nullptr); }

  // The default user is the one running the test, which is also the user of the client socket, so
  // hand-overs are accepted. The callback captures the fixture; the receiver must not outlive it,
  // which holds while tests keep it in a local.
  std::unique_ptr<TPhoneDirectoryReceiver> Receiver(unsigned user = unsigned(getuid())) {
    auto receiver = std::make_unique<TPhoneDirectoryReceiver>(Root(), user);
    receiver->OnAddressReceived = [this](const TPhoneDirectoryAddress& a) {
      received_.push_back(a);
    };
    return receiver;
  }

  std::filesystem::path Root() const { return root_.path().toStdString(); }
  std::filesystem::path InfoFile() const { return Root() / "klicktel.tmp"; }

  // Splitting at LF leaves the CR on each line and adds an empty piece after the last LF, so three
  // lines give four entries. A file that can't be opened gives an empty list.
  QList<QByteArray> InfoLines() const {
    QFile file(QString::fromStdString(InfoFile().string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().split('\n');
  }

  // Connects the way the plug-in does: to the name on line 3 of the info file.
  std::unique_ptr<QLocalSocket> Plugin() {
    const QList<QByteArray> lines = InfoLines();
    if (lines.size() < 3) return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    // chopped(1) takes off the CR left by InfoLines. Connecting needs just a listening socket, so
    // it succeeds before the receiver has looked at the peer; even a client that will be dropped
    // gets this far.
    socket->connectToServer(QString::fromLatin1(lines[2].chopped(1)));
    if (!socket->waitForConnected(2000)) return nullptr;
    return socket;
  }

  void Send(QLocalSocket& socket, const QByteArray& bytes) {
    socket.write(bytes);
    // Pushes the bytes out without serving events, so callers must still wait for the receiver to
    // act. A failed ASSERT leaves this helper but not the calling test, which runs on with the
    // failure recorded.
    ASSERT_TRUE(socket.waitForBytesWritten(2000));
  }

  // A new plug-in connection hands over a name, and it arrives.
  void ExpectHandOverArrives(const QByteArray& name) {
    auto plugin = Plugin();
    ASSERT_TRUE(plugin);
    Send(*plugin, Frame(325, "Name=" + name));
    // Counted from what has already arrived, so this also works after earlier hand-overs. The
    // plug-in socket stays open until the function returns, after the wait.
    ASSERT_TRUE(WaitForReceived(received_.size() + 1));
    EXPECT_EQ(received_.back().Name, QString::fromLatin1(name));
  }

  bool WaitForReceived(size_t count) {
    // Accepts more than count; tests that must rule out extras compare the exact size afterwards.
    return ServeEventsUntil([&] { return received_.size() >= count; }, 3000, 10);
  }
  bool WaitForDrop(QLocalSocket& socket) {
    return ServeEventsUntil(
        [&] {
          socket.waitForReadyRead(0);  // lets the client notice the other end closing
          return socket.state() == QLocalSocket::UnconnectedState;
        },
        3000, 10);
  }

  QTemporaryDir root_;
  RecordingMessageService* messages_ = nullptr;
  std::vector<TPhoneDirectoryAddress> received_;
};

TEST_F(PhoneDirectoryReceiverTest, InfoFileWrittenOnAndRemovedOff) {
  auto receiver = Receiver();
  EXPECT_FALSE(receiver->ReceiveMode());
  EXPECT_FALSE(std::filesystem::exists(InfoFile()));

  // The file holds whole seconds. Written at 14:05:09.700 it says 14:05:09, which would lie before
  // a start time of 14:05:09.650; the second taken off absorbs that.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  EXPECT_TRUE(receiver->ReceiveMode());
  const QList<QByteArray> lines = InfoLines();
  ASSERT_EQ(lines.size(), 4);  // three lines and nothing after the last CR LF
  EXPECT_EQ(lines[0], "Werkora\xae Divuzuvu 9.1\r");
  const QDateTime written =
      QDateTime::fromString(QString::fromLatin1(lines[1].chopped(1)), "dd.MM.yyyy HH:mm:ss");
  EXPECT_TRUE(written >= before && written <= QDateTime::currentDateTime())
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], receiver->ServerName().toLatin1() + "\r");
  EXPECT_TRUE(lines[3].isEmpty());
  // Only the user may open the socket.
  ASSERT_TRUE(QFile::exists(receiver->ServerName()));
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  // The mask drops the owner's bits, so what is left must be empty whatever the owner may do.
  EXPECT_EQ(QFile::permissions(receiver->ServerName()) & others, QFile::Permissions());

  ASSERT_TRUE(receiver->SetReceiveMode(false));
  EXPECT_FALSE(std::filesystem::exists(InfoFile()));

  // A stale file of an earlier run is replaced, and destroying the receiver removes its file.
  QFile stale(QString::fromStdString(InfoFile().string()));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("alt\r\n");
  stale.close();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  // The stale file had one line, so a third line with the current server name proves it was
  // rewritten.
  EXPECT_EQ(InfoLines()[2], receiver->ServerName().toLatin1() + "\r");
  // Receive mode is still on here, so the removal must come from the destructor.
  receiver.reset();
  EXPECT_FALSE(std::filesystem::exists(InfoFile()));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PhoneDirectoryReceiverTest, UnwritableFolderShowsTheErrorAndStaysOff) {
  // The folder "fehlt" is not created under the root, so the info file has nowhere to go.
  auto receiver = std::make_unique<TPhoneDirectoryReceiver>(Root() / "fehlt");
  EXPECT_FALSE(receiver->SetReceiveMode(true));
  EXPECT_FALSE(receiver->ReceiveMode());
  EXPECT_TRUE(receiver->ServerName().isEmpty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Informationen für Klicktel konnten nicht geschrieben werden!");
}

TEST_F(PhoneDirectoryReceiverTest, HandOverFramesReachTheWindow) {
  auto receiver = Receiver();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);

  Send(*plugin, Frame(325, "Anrede=Herr\r\nName=M\xfcller\r\nOrt=12345 Stadt"));
  ASSERT_TRUE(WaitForReceived(1));
  EXPECT_EQ(received_[0],
            With({{&A::Anrede, "Herr"}, {&A::Name, "Müller"}, {&A::Ort, "12345 Stadt"}}));

  // A frame in pieces, then two frames in one write: each counts once, in order.
  const QByteArray split = Frame(325, "EMAIL=a@b.de\r\nurl=www.b.de");
  // 34 writes for one frame, 8 bytes of header and 26 of text: where a frame ends must come from
  // its length field, not from how the writes are cut.
  for (char byte : split) Send(*plugin, QByteArray(1, byte));
  Send(*plugin, Frame(325, "Name=zwei") + Frame(325, "Name=drei"));
  ASSERT_TRUE(WaitForReceived(4));
  EXPECT_EQ(received_[1], With({{&A::Email, "a@b.de"}, {&A::Url, "www.b.de"}}));
  EXPECT_EQ(received_[2].Name, "zwei");
  EXPECT_EQ(received_[3].Name, "drei");
  EXPECT_EQ(received_.size(), 4u);
}

TEST_F(PhoneDirectoryReceiverTest, FramesPassedOver) {
  auto receiver = Receiver();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);

  // Another dwData, a blank text and a text of exactly 64 KiB of no name keep the connection; the
  // frame after them is the only one taken (the 64 KiB one clears, so it counts too).
  const QByteArray largest(64 * 1024, 'x');
  // Five frames, two arrivals: ids 324 and 0 are skipped, the blank text gives no address, the
  // 65536 bytes of x give an empty one, and "richtig" comes last.
  Send(*plugin, Frame(324, "Name=falsch") + Frame(0, "Name=falsch") + Frame(325, " \r\n") +
                    Frame(325, largest) + Frame(325, "Name=richtig"));
  ASSERT_TRUE(WaitForReceived(2));
  EXPECT_EQ(received_[0], TPhoneDirectoryAddress());
  EXPECT_EQ(received_[1].Name, "richtig");
  EXPECT_EQ(plugin->state(), QLocalSocket::ConnectedState);
}

TEST_F(PhoneDirectoryReceiverTest, OversizeFrameDropsTheConnection) {
  auto receiver = Receiver();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);
  // Only the header: the receiver must not wait for, nor hold, the text it announces.
  Send(*plugin, Frame(325, "", 64 * 1024 + 1));
  EXPECT_TRUE(WaitForDrop(*plugin));
  EXPECT_TRUE(received_.empty());

  // The receiver goes on serving others.
  ExpectHandOverArrives("danach");
}

TEST_F(PhoneDirectoryReceiverTest, NothingArrivesOutsideReceiveMode) {
  auto receiver = Receiver();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);
  // Copied while the mode is on, to try the old name after it has ended.
  const QString name = receiver->ServerName();

  receiver->SetReceiveMode(false);
  EXPECT_TRUE(WaitForDrop(*plugin));
  QLocalSocket late;
  late.connectToServer(name);
  EXPECT_FALSE(late.waitForConnected(500));
  // The condition is never true, so events are served for the full span and a late hand-over would
  // have time to show up.
  ServeEventsUntil([] { return false; }, 200, 10);
  EXPECT_TRUE(received_.empty());

  // Ticked again, a new name and a new file; the hand-over arrives.
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  ExpectHandOverArrives("wieder");
}

TEST_F(PhoneDirectoryReceiverTest, HandlerEndingReceiveModeStopsTheRest) {
  auto receiver = Receiver();
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  // Replaces the fixture's callback. Ending the mode from inside it closes the connection while
  // the receiver is still working on its data, so "zwei", sent in the same write, must be
  // discarded.
  receiver->OnAddressReceived = [&](const TPhoneDirectoryAddress& a) {
    received_.push_back(a);
    receiver->SetReceiveMode(false);
  };
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);
  Send(*plugin, Frame(325, "Name=eins") + Frame(325, "Name=zwei"));
  ASSERT_TRUE(WaitForReceived(1));
  EXPECT_TRUE(WaitForDrop(*plugin));
  EXPECT_EQ(received_.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(InfoFile()));
}

TEST_F(PhoneDirectoryReceiverTest, ForeignUserIsDropped) {
  // The peer's user is read from the socket; a receiver for another user sees this test's client
  // as foreign.
  auto receiver = Receiver(unsigned(getuid()) + 1);
  ASSERT_TRUE(receiver->SetReceiveMode(true));
  auto plugin = Plugin();
  ASSERT_TRUE(plugin);
  // Not sent through Send: the receiver may hang up at any moment, so whether the bytes get out is
  // not checked.
  plugin->write(Frame(325, "Name=fremd"));
  EXPECT_TRUE(WaitForDrop(*plugin));
  ServeEventsUntil([] { return false; }, 100, 10);
  EXPECT_TRUE(received_.empty());
}

}  // namespace
