// The CAPI 2.0 message layer: struct and message wire forms, parsing of damaged messages, the
// connection list, the texts, the binding of the library file and the registered application
// with its receiving thread and automatic answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <filesystem>

#include "Capi.h"
#include "CapiTexts.h"
#include "FakeCapiLibrary.h"

namespace {

using namespace capi_test;
using Bytes = std::vector<uint8_t>;

Bytes WireOf(const TStruct& s) {
  Bytes out;
  s.WriteTo(out);
  return out;
}

TEST(CapiStruct, WireFormsByContentLength) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  const Case cases[] = {{0, {0x00}},
                        {1, {0x01}},
                        {254, {0xFE}},
                        {255, {0xFF, 0xFF, 0x00}},
                        {300, {0xFF, 0x2C, 0x01}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    TStruct s(c.length);
    for (size_t i = 0; i < c.length; ++i) s.PutByte(uint8_t(i));
    const Bytes wire = WireOf(s);
    EXPECT_EQ(s.TotalSize(), wire.size());
    EXPECT_EQ(Bytes(wire.begin(), wire.begin() + long(c.prefix.size())), c.prefix);
    ASSERT_EQ(wire.size(), c.prefix.size() + c.length);
    // What was written parses back to the same content.
    const TStruct back = TStruct::Parse(wire.data(), wire.size());
    EXPECT_EQ(back.Content(), s.Content());
    EXPECT_EQ(back.Consumed(), wire.size());
  }
}

TEST(CapiStruct, ReadsBeyondTheContentGiveZerosAndLeaveTheCursor) {
  TStruct empty;
  EXPECT_EQ(WireOf(empty), Bytes{0x00});
  EXPECT_EQ(empty.ReadDword(), 0u);
  EXPECT_EQ(empty.ReadByte(), 0u);
  EXPECT_EQ(empty.OctetsRead(), 0u);
  EXPECT_TRUE(empty.RestAsText().isEmpty());

  const Bytes wire = {0x03, 0x11, 0x22, 0x33};
  TStruct s = TStruct::Parse(wire.data(), wire.size());
  EXPECT_EQ(s.ReadWord(), 0x2211);
  EXPECT_EQ(s.ReadWord(), 0u);  // only one octet left
  EXPECT_EQ(s.OctetsRead(), 2u);
  EXPECT_EQ(s.ReadByte(), 0x33);
}

TEST(CapiStruct, ALengthBeyondTheMessageIsCutToWhatIsThere) {
  struct Case {
    Bytes wire;
    size_t content, consumed;
  };
  const Case cases[] = {
      {{0x09, 1, 2, 3}, 3, 4},           // announces 9, has 3
      {{0xFF, 0x10}, 0, 2},              // long form without its second length octet
      {{0xFF, 0x00, 0x01, 7, 8}, 2, 5},  // long form announcing 256
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    const TStruct s = TStruct::Parse(c.wire.data(), c.wire.size());
    EXPECT_EQ(s.ContentLength(), c.content);
    EXPECT_EQ(s.Consumed(), c.consumed);
  }
}

TEST(CapiStruct, PartyNumbersNeedTheirFixedOctetsBeforeDigits) {
  const Bytes calling2 = {0x02, 0x21, 0x80};
  EXPECT_TRUE(TCallingPartyNumber(TStruct::Parse(calling2.data(), 3)).Number().isEmpty());
  const Bytes calling = {0x05, 0x21, 0x80, '1', '2', '3'};
  const TCallingPartyNumber number(TStruct::Parse(calling.data(), calling.size()));
  EXPECT_EQ(number.Type(), 0x21);
  EXPECT_EQ(number.Presentation(), 0x80);
  EXPECT_EQ(number.Number(), QStringLiteral("123"));
  const Bytes called1 = {0x01, 0x81};
  EXPECT_TRUE(TCallingPartySubAddress(TStruct::Parse(called1.data(), 2)).Text().isEmpty());
  const Bytes called = {0x03, 0x81, '4', '5'};
  EXPECT_EQ(TCallingPartySubAddress(TStruct::Parse(called.data(), 4)).Text(), QStringLiteral("45"));
}

TEST(CapiMessages, SentMessagesHaveTheirWireForm) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TCapiMessage>()> make;
    Bytes wire;
  };
  const Case cases[] = {
      {"LISTEN_REQ of the monitor",
       [] {
         return std::make_unique<TListenReq>(1, 0x7F, 0x1FFF03FE, 0,
                                             TCallingPartyNumber(0x00, 0x80, {}),
                                             TCallingPartySubAddress(0x80, {}));
       },
       {26, 0,    0,    0,    0x05, 0x80, 0, 0, 1, 0, 0,    0,    0x7F, 0,   0,
        0,  0xFE, 0x03, 0xFF, 0x1F, 0,    0, 0, 0, 2, 0x00, 0x80, 1,    0x80}},
      {"CONNECT_RESP taking the call",
       [] { return std::make_unique<TConnectResp>(0x101, 0, TBProtocol(1, 1, 0)); },
       {24, 0, 0, 0, 0x02, 0x83, 0, 0, 0x01, 0x01, 0, 0, 0, 0,
        9,  1, 0, 1, 0,    0,    0, 0, 0,    0,    0, 0, 0, 0}},
      {"CONNECT_RESP ignoring the call",
       [] { return std::make_unique<TConnectResp>(0x101, 1); },
       {19, 0, 0, 0, 0x02, 0x83, 0, 0, 0x01, 0x01, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"ALERT_REQ",
       [] { return std::make_unique<TAlertReq>(0x201); },
       {13, 0, 0, 0, 0x01, 0x80, 0, 0, 0x01, 0x02, 0, 0, 0}},
      {"CONNECT_B3_RESP rejecting",
       [] { return std::make_unique<TConnectB3Resp>(0x10101, 2); },
       {15, 0, 0, 0, 0x82, 0x83, 0, 0, 0x01, 0x01, 0x01, 0, 2, 0, 0}},
      {"DISCONNECT_RESP",
       [] { return std::make_unique<TDisconnectResp>(0x101); },
       {12, 0, 0, 0, 0x04, 0x83, 0, 0, 0x01, 0x01, 0, 0}},
      {"FACILITY_RESP",
       [] { return std::make_unique<TFacilityResp>(1, 3); },
       {15, 0, 0, 0, 0x80, 0x83, 0, 0, 1, 0, 0, 0, 3, 0, 0}},
      {"DATA_B3_RESP",
       [] { return std::make_unique<TDataB3Resp>(0x10101, 9); },
       {14, 0, 0, 0, 0x86, 0x83, 0, 0, 0x01, 0x01, 0x01, 0, 9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes wire = c.wire;
    wire[0] = uint8_t(wire.size());
    EXPECT_EQ(c.make()->Buffer(), wire);
  }
}

TEST(CapiMessages, ReceivedMessagesAreParsedByTheirCommandWord) {
  const Bytes ind = ConnectInd(0x0201, "301234", "4711", 0x21, 16);
  auto message = CreateCapiMessage(ind.data(), ind.size());
  auto* connect = dynamic_cast<TConnectInd*>(message.get());
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->Plci(), 0x0201u);
  EXPECT_EQ(connect->CipValue(), 16);
  EXPECT_EQ(connect->CallingPartyNumber().Number(), QStringLiteral("301234"));
  EXPECT_EQ(connect->CallingPartyNumber().Type(), 0x21);
  EXPECT_EQ(connect->CalledPartyNumber().Text(), QStringLiteral("4711"));

  const Bytes b3 = Wire(capi::kDataB3Conf).D(0x10101).W(4).W(0x3008).Bytes();
  auto data = CreateCapiMessage(b3.data(), b3.size());
  auto* conf = dynamic_cast<TDataB3Conf*>(data.get());
  ASSERT_NE(conf, nullptr);
  EXPECT_EQ(conf->DataHandle(), 4);
  EXPECT_EQ(conf->Info(), 0x3008);

  const Bytes manufacturer = Wire(0xFF82).D(1).Bytes();
  auto plain = CreateCapiMessage(manufacturer.data(), manufacturer.size());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->CommandWord(), 0xFF82);
  EXPECT_EQ(plain->Buffer().size(), manufacturer.size());

  const Bytes tooShort = {8, 0, 1, 0, 2};
  EXPECT_EQ(CreateCapiMessage(tooShort.data(), tooShort.size()), nullptr);
  const Bytes lyingHeader = Wire(capi::kConnectInd).Bytes();
  Bytes zeroLength = lyingHeader;
  zeroLength[0] = 3;
  EXPECT_EQ(CreateCapiMessage(zeroLength.data(), zeroLength.size()), nullptr);
}

TEST(CapiMessages, TruncatedAndDamagedMessagesParseWithinTheirOctets) {
  const Bytes ind = ConnectInd(0x0201, "301234", "4711");
  // Every prefix of a valid message, with the header's length as CAPI would claim it.
  for (size_t n = 8; n <= ind.size(); ++n) {
    auto message = CreateCapiMessage(ind.data(), n);
    ASSERT_NE(message, nullptr);
    EXPECT_LE(message->Buffer().size(), n);
  }
  // Random octets behind headers of every command word in use.
  const uint16_t words[] = {capi::kConnectInd,   capi::kConnectActiveInd, capi::kDisconnectInd,
                            capi::kInfoInd,      capi::kFacilityInd,      capi::kConnectB3Ind,
                            capi::kDataB3Ind,    capi::kDisconnectB3Ind,  capi::kDataB3Conf,
                            capi::kFacilityConf, capi::kConnectConf};
  QRandomGenerator random(20240611);
  for (int round = 0; round < 2000; ++round) {
    Bytes octets = Wire(words[round % std::size(words)]).Bytes();
    const int extra = int(random.bounded(40));
    for (int i = 0; i < extra; ++i) octets.push_back(uint8_t(random.bounded(256)));
    octets[0] = uint8_t(random.bounded(256));  // the header may claim anything
    auto message = CreateCapiMessage(octets.data(), octets.size());
    if (message) {
      EXPECT_LE(message->Buffer().size(), octets.size());
    }
  }
}

TEST(CapiConnections, IdsFollowTheLargestAndWrap) {
  TConnections list;
  EXPECT_EQ(list.Add()->Id, 1u);
  EXPECT_EQ(list.Add()->Id, 2u);
  list[0]->Id = 2147483646;
  EXPECT_EQ(list.Add()->Id, 1u);
  TConnection* gone = list[1];
  list.Remove(gone);
  EXPECT_FALSE(list.Contains(gone));
  EXPECT_EQ(gone, nullptr);
  TConnection* c = list.FindById(1);
  c->SetPlci(0x0301);
  c->Ncci = 0x10301;
  EXPECT_EQ(c->Controller, 1u);
  EXPECT_EQ(list.FindByPlci(0x0301), c);
  EXPECT_EQ(list.FindByNcci(0x10301), c);
  EXPECT_EQ(list.FindByPlci(0x0302), nullptr);
}

TEST(CapiTexts, InfoCipAndStateTexts) {
  EXPECT_EQ(CapiInfoText(0), QStringLiteral("OK"));
  EXPECT_EQ(CapiInfoText(0x3490), QStringLiteral("Normal call clearing ($3490)"));
  EXPECT_EQ(CapiInfoText(0x1234), QStringLiteral("unknown error ($1234)"));
  EXPECT_EQ(CapiInfoText(0x34ab), QStringLiteral("Access information discarded ($34AB)"));
  EXPECT_EQ(CipValueText(16), QStringLiteral("telephony"));
  EXPECT_EQ(CipValueText(10), QString());
  EXPECT_EQ(CapiDllStateText(2), QStringLiteral("File \"libcapi20.so.3\" not found."));
  EXPECT_EQ(CapiDllStateText(7), QString());
}

std::string StubPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" /
          "libcapi_stub.so")
      .string();
}

TEST(CapiLibraryBinding, LoadsAFileBindsItsEntryPointsAndReportsEachState) {
  auto missing = MakeLibCapi20Library(QStringLiteral("/nonexistent/libcapi20.so.3"));
  missing->Load();
  EXPECT_EQ(missing->State(), TCapiLibrary::kFileNotFound);
  EXPECT_FALSE(missing->HandleHeld());
  EXPECT_FALSE(missing->Unload());
  {
    TCapi capi(1, 2, 128, *missing);
    EXPECT_FALSE(capi.Registered());
    EXPECT_EQ(capi.LastError(), 0x9002u);
    EXPECT_EQ(capi.ErrorText(), QStringLiteral("File \"libcapi20.so.3\" not found."));
  }

  auto stub = MakeLibCapi20Library(QString::fromStdString(StubPath()));
  qputenv("CAPI_STUB_INSTALLED", "1");
  stub->Load();
  EXPECT_EQ(stub->State(), TCapiLibrary::kNotInstalled);
  EXPECT_TRUE(stub->HandleHeld());
  EXPECT_TRUE(stub->Unload());
  EXPECT_EQ(stub->State(), TCapiLibrary::kNotLoaded);
  qunsetenv("CAPI_STUB_INSTALLED");
  {
    TCapi capi(1, 2, 128, *stub);
    EXPECT_EQ(stub->State(), TCapiLibrary::kLoaded);
    EXPECT_TRUE(capi.Registered());
    EXPECT_EQ(capi.ApplId(), 5u);
    EXPECT_TRUE(capi.Put<TAlertReq>(0x101));
  }
}

class CapiApplication : public ::testing::Test {
 protected:
  FakeCapiLibrary library_;
};

TEST_F(CapiApplication, RegistrationFailuresBecomeTheLastError) {
  struct Case {
    bool exists;
    uint32_t installed, registered, error;
    const char* text;
  };
  const Case cases[] = {
      {false, 0, 0, 0x9002, "File \"libcapi20.so.3\" not found."},
      {true, 1, 0, 0x9003, "CAPI 2.0 (32 Bit) not installed."},
      {true, 0, 0x1001, 0x1001, "too many applications ($1001)"},
  };
  for (const Case& c : cases) {
    FakeCapiLibrary library;
    library.fileExists = c.exists;
    library.installedResult = c.installed;
    library.registerResult = c.registered;
    TCapi capi(1, 2, 128, library);
    EXPECT_FALSE(capi.Registered());
    EXPECT_EQ(capi.LastError(), c.error);
    EXPECT_EQ(capi.ErrorText(), QString::fromUtf8(c.text));
  }
  TCapi capi(1, 2, 128, library_);
  EXPECT_EQ(library_.registerArgs, (std::vector<uint32_t>{2048, 1, 2, 128}));
  EXPECT_EQ(capi.ErrorText(), QString());
}

TEST_F(CapiApplication, IndicationsGetTheirStandardAnswers) {
  TCapi capi(1, 2, 128, library_);
  std::vector<uint16_t> events;
  capi.OnMessage = [&](TCapi*, TConnection*, TCapiMessage& m, bool&) {
    events.push_back(m.CommandWord());
  };
  auto dispatch = [&](const Bytes& octets) { capi.Dispatch(octets.data(), octets.size()); };
  library_.ClearSent();

  dispatch(ConnectInd(0x101, "1", "2"));
  ASSERT_EQ(capi.Connections().Count(), 1);
  TConnection* c = capi.Connections()[0];
  EXPECT_EQ(c->State, csSetup);
  EXPECT_EQ(c->Direction, 2);
  EXPECT_TRUE(library_.SentWords().empty());  // the owner answers a call

  dispatch(Wire(capi::kConnectActiveInd).D(0x101).S({}).S({}).S({}).Bytes());
  EXPECT_EQ(c->State, csActive);
  dispatch(Wire(capi::kInfoInd).D(0x999).W(0x18).S({}).Bytes());
  dispatch(Wire(capi::kFacilityInd).D(1).W(3).S({}).Bytes());
  dispatch(Wire(capi::kConnectB3Ind).D(0x10101).S({}).Bytes());
  EXPECT_EQ(c->State, csB3Setup);
  EXPECT_EQ(c->Ncci, 0x10101u);
  dispatch(Wire(capi::kConnectB3ActiveInd).D(0x10101).S({}).Bytes());
  EXPECT_EQ(c->State, csB3Active);
  dispatch(Wire(capi::kDataB3Ind).D(0x10101).D(0).W(0).W(6).W(0).Bytes());
  dispatch(Wire(capi::kDisconnectB3Ind).D(0x10101).W(0).S({}).Bytes());
  EXPECT_EQ(c->State, csB3Cleared);
  EXPECT_EQ(c->DisconnectInitiator, 2);
  dispatch(Wire(capi::kDisconnectInd).D(0x101).W(0x3490).Bytes());
  EXPECT_EQ(capi.Connections().Count(), 0);

  EXPECT_EQ(
      library_.SentWords(),
      (std::vector<uint16_t>{capi::kConnectActiveResp, capi::kInfoResp, capi::kFacilityResp,
                             capi::kConnectB3Resp, capi::kConnectB3ActiveResp, capi::kDataB3Resp,
                             capi::kDisconnectB3Resp, capi::kDisconnectResp}));
  EXPECT_EQ(events.size(), 9u);
  // The data handle of the indication comes back.
  EXPECT_EQ(library_.Sent()[5][12], 6);
}

TEST_F(CapiApplication, UnknownCallsAndWordsRaiseNothing) {
  TCapi capi(1, 2, 128, library_);
  int events = 0;
  capi.OnMessage = [&](TCapi*, TConnection*, TCapiMessage&, bool&) { ++events; };
  library_.ClearSent();
  const Bytes disconnect = Wire(capi::kDisconnectInd).D(0x555).W(0).Bytes();
  capi.Dispatch(disconnect.data(), disconnect.size());
  EXPECT_EQ(library_.SentWords(), std::vector<uint16_t>{capi::kDisconnectResp});
  library_.ClearSent();
  for (uint16_t word : {uint16_t(0xFF82), uint16_t(0xFF81), uint16_t(0x0284)}) {
    const Bytes odd = Wire(word).D(1).W(0).Bytes();
    capi.Dispatch(odd.data(), odd.size());
  }
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(library_.SentWords().empty());
}

TEST_F(CapiApplication, ConfirmationsCarryFailuresIntoTheLastError) {
  TCapi capi(1, 2, 128, library_);
  TConnection* outgoing = capi.Connections().Add();
  const Bytes failed = Wire(capi::kConnectConf, uint16_t(outgoing->Id)).D(0x101).W(0x2003).Bytes();
  capi.Dispatch(failed.data(), failed.size());
  EXPECT_EQ(capi.LastError(), 0x2003u);
  EXPECT_EQ(capi.Connections().Count(), 0);

  TConnection* next = capi.Connections().Add();
  const Bytes ok = Wire(capi::kConnectConf, uint16_t(next->Id)).D(0x201).W(0).Bytes();
  capi.Dispatch(ok.data(), ok.size());
  EXPECT_EQ(capi.LastError(), 0u);
  EXPECT_EQ(next->State, csSetup);
  EXPECT_EQ(next->Plci, 0x201u);
  // A refused B3 connection is cleared.
  library_.ClearSent();
  const Bytes b3 = Wire(capi::kConnectB3Conf).D(0x10201).W(0x3008).Bytes();
  capi.Dispatch(b3.data(), b3.size());
  EXPECT_EQ(library_.SentWords(), std::vector<uint16_t>{capi::kDisconnectReq});
}

TEST_F(CapiApplication, DisconnectAsksForWhatTheStateNeeds) {
  TCapi capi(1, 2, 128, library_);
  TConnection* c = capi.Connections().Add();
  c->SetPlci(0x101);
  c->Ncci = 0x10101;
  struct Case {
    uint16_t state;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {{csB3Active, {capi::kDisconnectB3Req}},
                        {csSetup, {capi::kDisconnectReq}},
                        {csB3Setup, {capi::kDisconnectReq}},
                        {csCleared, {}}};
  for (const Case& k : cases) {
    library_.ClearSent();
    c->State = k.state;
    EXPECT_TRUE(capi.Disconnect(c));
    EXPECT_EQ(library_.SentWords(), k.words);
  }
  TConnection stranger;
  EXPECT_FALSE(capi.Disconnect(&stranger));
}

TEST_F(CapiApplication, MessagesArriveThroughTheReceivingThreadOnTheMainThread) {
  TCapi capi(1, 2, 128, library_);
  std::vector<uint16_t> words;
  bool onMainThread = true;
  int allDisconnected = 0;
  bool resetInsideHandler = true;
  capi.OnMessage = [&](TCapi* sender, TConnection*, TCapiMessage& m, bool&) {
    words.push_back(m.CommandWord());
    onMainThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
    resetInsideHandler = sender->Reset(false);  // refused while a message is handled
  };
  capi.OnAllDisconnected = [&](TCapi* sender) {
    ++allDisconnected;
    // Outside the handling of a message and without connections: allowed.
    EXPECT_TRUE(sender->Reset(false));
  };
  library_.Deliver(ConnectInd(0x101, "1", "2"));
  library_.Deliver(Wire(capi::kDisconnectInd).D(0x101).W(0).Bytes());
  ASSERT_TRUE(RunUntil([&] { return allDisconnected == 1; }));
  EXPECT_EQ(words, (std::vector<uint16_t>{capi::kConnectInd, capi::kDisconnectInd}));
  EXPECT_TRUE(onMainThread);
  EXPECT_FALSE(resetInsideHandler);
  EXPECT_EQ(library_.registrations, 2);
  // The new registration receives too.
  library_.Deliver(Wire(capi::kListenConf).D(1).W(0).Bytes());
  ASSERT_TRUE(RunUntil([&] { return words.size() == 3; }));
  EXPECT_EQ(words.back(), capi::kListenConf);
}

TEST_F(CapiApplication, AFailingConfirmationHandlerEndsReceivingButAnIndicationHandlerDoesNot) {
  TCapi capi(1, 2, 128, library_);
  int handled = 0;
  capi.OnMessage = [&](TCapi*, TConnection*, TCapiMessage& m, bool&) {
    ++handled;
    throw std::runtime_error("handler");
  };
  library_.Deliver(Wire(capi::kInfoInd).D(1).W(0).S({}).Bytes());
  ASSERT_TRUE(RunUntil([&] { return handled == 1; }));
  library_.Deliver(Wire(capi::kListenConf).D(1).W(0).Bytes());
  ASSERT_TRUE(RunUntil([&] { return handled == 2; }));
  library_.Deliver(Wire(capi::kListenConf).D(1).W(0).Bytes());
  EXPECT_FALSE(RunUntil([&] { return handled == 3; }, 300));
  EXPECT_FALSE(library_.QueueEmpty());
}

TEST_F(CapiApplication, ReleaseWakesTheThreadAndReportsSendingConnections) {
  int done = 0;
  {
    TCapi capi(1, 2, 128, library_);
    capi.OnDataDone = [&](TCapi*, TConnection*, bool success) { done += success ? 10 : 1; };
    TConnection* c = capi.Connections().Add();
    c->Sending = true;
    library_.ClearSent();
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(library_.releases, 1);
  const auto sent = library_.Sent();
  ASSERT_EQ(sent.size(), 1u);
  // LISTEN_REQ for controller 1, info mask 0x7F, CIP mask 2.
  EXPECT_EQ(sent[0][5], 0x80);
  EXPECT_EQ(sent[0][8], 1);
  EXPECT_EQ(sent[0][12], 0x7F);
  EXPECT_EQ(sent[0][16], 0x02);
}

TEST_F(CapiApplication, ResetIsRefusedWhileACallExists) {
  TCapi capi(1, 2, 128, library_);
  capi.Connections().Add();
  EXPECT_FALSE(capi.Reset(true));
  EXPECT_EQ(library_.registrations, 1);
  capi.Connections().Remove(capi.Connections()[0]);
  EXPECT_TRUE(capi.Reset(true));
  EXPECT_EQ(library_.registrations, 2);
}

}  // namespace
