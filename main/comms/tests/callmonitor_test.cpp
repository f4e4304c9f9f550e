// The call monitor: the caller's number, the answers to a call (time-out, reject, do not
// disturb, hang-up), its settings file and call log, the caller lookup, and the call display of
// the main window with its MSN filter, blink ticks and "kein Capi".
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "CallMonitorPanel.h"
#include "Capi.h"
#include "CapiConfig.h"
#include "CapiConfigData.h"
#include "CapiData.h"
#include "CapiMonitor.h"
#include "FakeCapiLibrary.h"
#include "IniFile.h"
#include "MessageService.h"

namespace {

using namespace capi_test;
using Bytes = std::vector<uint8_t>;

// Octets 4 and 5 hold command and subcommand, joined high octet first to match the constants in
// capi.
uint16_t WordOf(const Bytes& m) {
  return uint16_t(m[4] << 8 | m[5]);
}
// Eight header octets and a four-octet connection id come first, so the reject word starts at
// octet 12. CONNECT_B3_RESP has the same layout, so this reads its reject word too. The message
// must have at least 14 octets.
uint16_t RejectOf(const Bytes& connectResp) {
  return uint16_t(connectResp[12] | connectResp[13] << 8);
}

TEST(CallerNumber, TheTypeOctetDecidesAboutALeadingZero) {
  struct Case {
    uint8_t type;
    const char* digits;
    const char* expected;
  };
  // Type 0x21 puts a zero in front even if one is there: 03012345 becomes 003012345. Type 0x11
  // adds it only when it is missing, so 0493012345 stays. The other two types leave the digits
  // alone, and an empty number stays empty.
  const Case cases[] = {
      {0x21, "3012345", "03012345"},                                          // national, ISDN plan
      {0x21, "03012345", "003012345"},    {0x11, "493012345", "0493012345"},  // international
      {0x11, "0493012345", "0493012345"}, {0x01, "3012345", "3012345"},
      {0x41, "3012345", "3012345"},       {0x21, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CallerNumberOf(c.type, QString::fromLatin1(c.digits)),
              QString::fromLatin1(c.expected))
        << int(c.type) << " " << c.digits;
}

class Monitor : public ::testing::Test {
 protected:
  // Hands the octets straight to the layer in the test's own thread, without the queue and the
  // receiving thread, so the effects can be checked right after the call. Capi() is null until a
  // Start has succeeded.
  void Dispatch(const Bytes& octets) {
    ASSERT_NE(monitor_.Capi(), nullptr);
    monitor_.Capi()->Dispatch(octets.data(), octets.size());
  }
  // The messages sent since the last look, by command word.
  std::vector<Bytes> Sent() {
    auto sent = library_.Sent();
    library_.ClearSent();
    return sent;
  }
  std::vector<uint16_t> Words(const std::vector<Bytes>& sent) {
    std::vector<uint16_t> w;
    for (const Bytes& m : sent) w.push_back(WordOf(m));
    return w;
  }

  // The library must be declared before the monitor: members are built in this order and destroyed
  // in reverse, and the monitor works on the library until its own end.
  FakeCapiLibrary library_;
  TCapiMonitor monitor_{library_};
  std::vector<std::pair<bool, bool>> states_;
};

TEST_F(Monitor, StartListensForAllTelephonyServices) {
  monitor_.OnStateChange = [&](TCapiMonitor*, bool r, bool n) { states_.push_back({r, n}); };
  // Without the confirmation nothing comes back from the library, so the one state event checked
  // at the end stems from Start itself.
  library_.answerListen = false;
  ASSERT_TRUE(monitor_.Start(1, 10));
  EXPECT_EQ(monitor_.ErrorString(), QStringLiteral("OK"));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The whole message is compared, which pins the order of the fields, both masks and the
  // application id 7 handed out by the fake.
  const Bytes listen = Wire(capi::kListenReq, 0, 7)
                           .D(1)
                           .D(0x7F)
                           .D(0x1FFF03FE)
                           .D(0)
                           .S({0x00, 0x80})
                           .S({0x80})
                           .Bytes();
  EXPECT_EQ(sent[0], listen);
  EXPECT_EQ(states_, (std::vector<std::pair<bool, bool>>{{false, true}}));
}

TEST_F(Monitor, AStartWithoutTheLibraryFailsQuietly) {
  library_.fileExists = false;
  bool event = false;
  monitor_.OnStateChange = [&](TCapiMonitor*, bool, bool) { event = true; };
  EXPECT_FALSE(monitor_.Start(1, 10));
  EXPECT_EQ(monitor_.Error(), 0x9002u);
  EXPECT_EQ(monitor_.Capi(), nullptr);
  EXPECT_FALSE(event);
  // A refused LISTEN_REQ frees the registration and says so.
  FakeCapiLibrary refusing;
  // Registering still succeeds here and only the message after it is refused, so Start has to undo
  // a registration. The library's code must come through in Error(), and one state event with both
  // flags off is expected, unlike the missing library above, which raises none.
  refusing.putResult = 0x1101;
  TCapiMonitor other(refusing);
  other.OnStateChange = [&](TCapiMonitor*, bool r, bool n) { states_.push_back({r, n}); };
  EXPECT_FALSE(other.Start(1, 10));
  EXPECT_EQ(other.Error(), 0x1101u);
  EXPECT_EQ(other.Capi(), nullptr);
  EXPECT_EQ(states_, (std::vector<std::pair<bool, bool>>{{false, false}}));
}

TEST_F(Monitor, AnUndecidedCallRingsUntilTheTimeOutAndIsThenIgnored) {
  ASSERT_TRUE(monitor_.Start(1, 10));
  QString caller, called;
  monitor_.OnIncomingCall = [&](TCapiMonitor*, const QString& a, const QString& b, uint16_t,
                                const QString& cip) {
    caller = a;
    called = b;
    EXPECT_EQ(cip, QStringLiteral("telephony"));
  };
  monitor_.OnStateChange = [&](TCapiMonitor*, bool r, bool n) { states_.push_back({r, n}); };
  // Drops the LISTEN_REQ of the start, so the next look shows only what the call caused.
  Sent();
  // The default calling type is 0x21, hence the extra zero in the caller expected below.
  Dispatch(ConnectInd(0x101, "3012345", "4711"));
  EXPECT_EQ(caller, QStringLiteral("03012345"));
  EXPECT_EQ(called, QStringLiteral("4711"));
  EXPECT_EQ(Words(Sent()), std::vector<uint16_t>{capi::kAlertReq});
  EXPECT_EQ(states_.back(), std::make_pair(true, false));
  EXPECT_EQ(monitor_.Countdown(), 10);
  // Nine ticks bring the countdown from 10 to 1 and must send nothing. The tenth reaches the
  // time-out and sends the answer with reject value 1.
  for (int i = 0; i < 9; ++i) monitor_.TimerTick();
  EXPECT_TRUE(Sent().empty());
  monitor_.TimerTick();
  const auto sent = Sent();
  ASSERT_EQ(Words(sent), std::vector<uint16_t>{capi::kConnectResp});
  EXPECT_EQ(RejectOf(sent[0]), 1);
  EXPECT_EQ(monitor_.LastRejectCause(), 1);
}

TEST_F(Monitor, ACallerWhoHangsUpFirstGetsNoAnswer) {
  ASSERT_TRUE(monitor_.Start(1, 10));
  // Starts with values that no 16-bit argument can produce, so a handler that never ran would be
  // noticed.
  std::pair<int, int> info{-1, -1};
  monitor_.OnDisconnectInfo = [&](TCapiMonitor*, uint16_t cause, uint16_t reason) {
    info = {cause, reason};
  };
  Dispatch(ConnectInd(0x101, "3012345", "4711"));
  Sent();
  Dispatch(Wire(capi::kDisconnectInd).D(0x101).W(0x3490).Bytes());
  EXPECT_EQ(monitor_.Countdown(), 0);
  // The call ended without an answer, so the cause is reported as 0xFFFF; the reason is the word
  // from the message.
  EXPECT_EQ(info, std::make_pair(0xFFFF, 0x3490));
  // Twelve ticks go past the time-out of 10, and AnswerCall then meets a call that is gone.
  // Neither may add a message to the one DISCONNECT_RESP.
  for (int i = 0; i < 12; ++i) monitor_.TimerTick();
  monitor_.AnswerCall(0);
  EXPECT_EQ(Words(Sent()), std::vector<uint16_t>{capi::kDisconnectResp});
}

TEST_F(Monitor, ARejectedCallIsTakenAndClearedAtItsB3Indication) {
  ASSERT_TRUE(monitor_.Start(1, 10));
  Dispatch(ConnectInd(0x101, "3012345", "4711"));
  Sent();
  // Rejecting works in two steps. The value 0 first accepts the call, and only when the B3
  // connection is indicated is that refused and the call disconnected, so just one message may be
  // out at this point.
  monitor_.AnswerCall(0);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The nine-octet structure holds three words, low octet first, with the values 1, 1 and 0,
  // followed by three empty structures.
  const Bytes takeIt = Wire(capi::kConnectResp, 0, 7)
                           .D(0x101)
                           .W(0)
                           .S({1, 0, 1, 0, 0, 0, 0, 0, 0})
                           .S({})
                           .S({})
                           .S({})
                           .S({})
                           .Bytes();
  EXPECT_EQ(sent[0], takeIt);
  Dispatch(Wire(capi::kConnectActiveInd).D(0x101).S({}).S({}).S({}).Bytes());
  // The id of the B3 connection carries the PLCI in its low word: 0x10101 is connection 1 on PLCI
  // 0x101. That is how the monitor finds the call it belongs to.
  Dispatch(Wire(capi::kConnectB3Ind).D(0x10101).S({}).Bytes());
  sent = Sent();
  ASSERT_EQ(Words(sent), (std::vector<uint16_t>{capi::kConnectActiveResp, capi::kConnectB3Resp,
                                                capi::kDisconnectReq}));
  EXPECT_EQ(RejectOf(sent[1]), 2);
}

TEST_F(Monitor, TheQuestionEventAndTheDoNotDisturbModeDecideAtOnce) {
  struct Case {
    const char* name;
    uint16_t questionAnswer;  // 0xFFFF: the event leaves it open
    bool noDisturb;
    int timeOut;
    uint16_t reject;
    bool userCanReject;
  };
  // The event's answer, the do-not-disturb mode and a time-out of 0 each settle the call without
  // ringing. Taking it shows as reject value 0, ignoring it as 1.
  const Case cases[] = {
      {"event ignores", 1, false, 10, 1, false},
      {"event takes", 0, false, 10, 0, false},
      {"do not disturb takes", 0xFFFF, true, 10, 0, false},
      {"no time-out ignores", 0xFFFF, false, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own library and monitor, so no call or mode carries over from the case
    // before.
    FakeCapiLibrary library;
    TCapiMonitor monitor(library);
    monitor.SetNoDisturbMode(c.noDisturb);
    monitor.OnRejectCallQuestion = [&](TCapiMonitor*, const QString&, const QString&, uint16_t,
                                       uint16_t& cause) {
      // The argument is written only when the case has an answer. Otherwise it keeps the monitor's
      // own value, which means undecided.
      if (c.questionAnswer != 0xFFFF) cause = c.questionAnswer;
    };
    bool canReject = true;
    monitor.OnStateChange = [&](TCapiMonitor*, bool r, bool) { canReject = r; };
    ASSERT_TRUE(monitor.Start(1, c.timeOut));
    library.ClearSent();
    const Bytes ind = ConnectInd(0x101, "1", "2");
    monitor.Capi()->Dispatch(ind.data(), ind.size());
    const auto sent = library.Sent();
    // Exactly one message means that no ALERT_REQ went out ahead of the answer, so the caller
    // never heard it ring.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(WordOf(sent[0]), capi::kConnectResp);
    EXPECT_EQ(RejectOf(sent[0]), c.reject);
    EXPECT_EQ(canReject, c.userCanReject);
  }
}

TEST_F(Monitor, CallsArriveThroughTheReceivingThread) {
  ASSERT_TRUE(monitor_.Start(1, 10));
  QString caller;
  monitor_.OnIncomingCall = [&](TCapiMonitor*, const QString& a, const QString&, uint16_t,
                                const QString&) { caller = a; };
  // This takes the real route: queue, receiving thread, then the test's event loop. The handler
  // runs only while events are served, hence RunUntil. Type 0x11 adds the zero to 4930123.
  library_.Deliver(ConnectInd(0x101, "4930123", "4711", 0x11));
  ASSERT_TRUE(RunUntil([&] { return !caller.isEmpty(); }));
  EXPECT_EQ(caller, QStringLiteral("04930123"));
}

// ---- Settings, log and lookup

class CapiFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The slash at the end matters, as file names are appended to this directly.
  QString Dir() const { return dir_.path() + u'/'; }

  QTemporaryDir dir_;
  // The settings record of the settings window's tests.
  TCapiConfigData config_;
};

TEST_F(CapiFiles, SettingsRoundTripAndDefaults) {
  TCapiConfigData data;
  // With no file the load returns false and the record keeps its defaults, which the next two
  // checks read.
  EXPECT_FALSE(LoadCapiConfig(Dir(), data));
  EXPECT_TRUE(data.CheckName);
  EXPECT_FALSE(data.Enabled);

  data.Enabled = true;
  data.LogCalls = true;
  data.MSNList = QStringLiteral("123\r\n456");
  data.Logfilename = Dir() + QStringLiteral("calls.txt");
  data.LaengeInterneNr = 3;
  data.Vorwahl = QStringLiteral("030");
  // Filled so that the checks below can show it is not written: it is missing from the key list
  // and empty after loading.
  data.PendingCallerKey = QStringLiteral("D10001");
  ASSERT_TRUE(SaveCapiConfig(Dir(), data));
  IniFile ini(Dir() + QStringLiteral("CapiConfig.ini"));
  // The line break between two numbers is stored as a bar, which keeps the list on one line of the
  // file. Loading turns it back into CR LF.
  EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("MSNList")),
            QStringLiteral("123|456"));
  EXPECT_EQ(ini.Keys(QStringLiteral("Main")),
            (QStringList{"Enabled", "CapiResetAfterCall", "LogCalls", "CheckName", "Logfilename",
                         "Amtsholung", "Vorwahl", "LaengeInterneNr", "MSNList"}));
  // Spaces around a value edited by hand must be gone after loading, so " 0 " comes back as "0".
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Amtsholung"), QStringLiteral(" 0 "));
  ASSERT_TRUE(ini.Save());

  TCapiConfigData back;
  // Set before the load, so a load that replaced the whole record would be caught.
  back.Running = true;
  ASSERT_TRUE(LoadCapiConfig(Dir(), back));
  EXPECT_TRUE(back.Running);  // not a setting of the file
  EXPECT_TRUE(back.Enabled);
  EXPECT_EQ(back.MSNList, QStringLiteral("123\r\n456"));
  EXPECT_EQ(back.Amtsholung, QStringLiteral("0"));
  EXPECT_EQ(back.LaengeInterneNr, 3);
  EXPECT_TRUE(back.PendingCallerKey.isEmpty());
}

TEST_F(CapiFiles, TheLogKeepsOneLinePerCallAndShowsTheLastFiftyNewestFirst) {
  TCapiConfigData config;
  config.Logfilename = Dir() + QStringLiteral("calls.txt");
  // The log object must follow later changes of this very record: LogCalls is switched on below,
  // after construction, and has to take effect.
  TCapiData data({}, config);
  const QDateTime time(QDate(2024, 3, 5), QTime(14, 7, 9));
  EXPECT_FALSE(data.LogCall(QStringLiteral("0301"), QStringLiteral("Muster"), time));  // off
  config.LogCalls = true;
  for (int i = 1; i <= 60; ++i)
    ASSERT_TRUE(
        data.LogCall(QString::number(i), i == 1 ? QStringLiteral("Müller") : QString(), time));
  QFile file(config.Logfilename);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A line holds time, number and name separated by tabs, ends in CR LF and is written as UTF-8,
  // which the umlaut in the name proves.
  EXPECT_TRUE(
      file.readLine().startsWith(QStringLiteral("05.03.2024 14:07:09\t1\tMüller\r\n").toUtf8()));
  const auto entries = ReadCallLog(config.Logfilename);
  // Of the 60 calls the last 50 are read, newest first, so the list runs from 60 down to 11.
  ASSERT_EQ(entries.size(), 50u);
  EXPECT_EQ(entries.front().Number, QStringLiteral("60"));
  EXPECT_EQ(entries.back().Number, QStringLiteral("11"));
  EXPECT_TRUE(ReadCallLog(Dir() + QStringLiteral("none.txt")).empty());
  EXPECT_TRUE(ReadCallLog(QStringLiteral("  ")).empty());
  // The folder does not exist, so the file can't be opened and LogCall has to report it by
  // returning false.
  config.Logfilename = Dir() + QStringLiteral("missing/dir/calls.txt");
  EXPECT_FALSE(data.LogCall(QStringLiteral("1"), QString(), time));
}

TEST(CallerLookupRules, NumbersAreNormalisedBeforeTheyAreCompared) {
  TCapiConfigData config;
  config.Vorwahl = QStringLiteral("030");
  config.LaengeInterneNr = 3;
  struct Case {
    const char* amtsholung;
    const char* number;
    const char* normalised;
  };
  // Up to three digits count as internal and stay as they are. A longer number without a leading
  // zero gets the area code: 1234567 becomes 0301234567. With an outside-line prefix of 0, 0891234
  // first loses that zero, and the remaining 891234 then gets 030 in front.
  const Case cases[] = {
      {"", "123", "123"},             // internal
      {"", "1234567", "0301234567"},  // local number gets the area code
      {"", "0891234", "0891234"},
      {"0", "0891234", "030891234"},  // the outside-line zero goes first
      {"", "", ""},                   // empty counts as internal too
  };
  for (const Case& c : cases) {
    config.Amtsholung = QString::fromLatin1(c.amtsholung);
    EXPECT_EQ(NormalizeCallerNumber(QString::fromLatin1(c.number), config),
              QString::fromLatin1(c.normalised))
        << c.number;
  }
  struct Match {
    const char* stored;
    const char* number;
    bool match;
  };
  // The stored text is reduced to digits, with +49 turned into a leading zero that is not doubled
  // when one follows. The whole numbers must agree, so one missing digit is no match. Two empty
  // numbers don't match either, or addresses without a phone would be found for callers without a
  // number.
  const Match matches[] = {
      {"+49 (30) 1234567", "0301234567", true},
      {"+49 030 1234567", "0301234567", true},
      {"030/123 45-67", "0301234567", true},
      {"030 1234567", "030123456", false},
      {"", "", false},
      {"abc", "", false},
  };
  for (const Match& m : matches)
    EXPECT_EQ(PhoneNumbersMatch(QString::fromUtf8(m.stored), QString::fromLatin1(m.number)),
              m.match)
        << m.stored;
}

// Addresses given by the test.
class FakeAddresses : public TCallerAddressSource {
 public:
  explicit FakeAddresses(std::vector<TCallerAddress> list, bool opens = true)
      : list_(std::move(list)), opens_(opens) {}
  bool Open() override { return opens_; }
  // Hands out the addresses in order and never starts over, so one object serves one lookup.
  bool Next(TCallerAddress& a) override {
    if (at_ >= list_.size()) return false;
    a = list_[at_++];
    return true;
  }

 private:
  std::vector<TCallerAddress> list_;
  bool opens_;
  size_t at_ = 0;
};

TCallerAddress Address(const char* kz, const char* konto, const char* name,
                       std::array<std::optional<QString>, 4> phones) {
  return {QString::fromLatin1(kz), QString::fromLatin1(konto), QString::fromUtf8(name), phones};
}

TEST(CallerLookup, TheFirstMatchingPhoneFieldNamesTheCaller) {
  TCapiConfigData config;
  config.Vorwahl = QStringLiteral("030");
  // The first address has only missing or blank phone fields and must be passed over. The second
  // matches in its third field. The third would match as well but comes later, so it must not win.
  std::vector<TCallerAddress> list = {
      Address("K", "70001", "Großhandel", {std::nullopt, QStringLiteral("   "), {}, {}}),
      Address("D", "10001", "Meier GmbH",
              {QStringLiteral("030 999"), std::nullopt, QStringLiteral("+49 (30) 1234567"), {}}),
      Address("P", "5", "Schmidt", {QStringLiteral("0301234567"), {}, {}, {}}),
  };
  FakeAddresses source(list);
  // The number is passed in and out: the lookup replaces it with the normalised form, here with
  // the area code.
  QString number = QStringLiteral("1234567"), name, details;
  EXPECT_TRUE(TDM_Capi::FindCaller(source, config, number, name, details));
  EXPECT_EQ(number, QStringLiteral("0301234567"));
  EXPECT_EQ(name, QStringLiteral("Meier GmbH"));
  // The key joins the kind of address and its account number: D and 10001.
  EXPECT_EQ(details, QStringLiteral("D10001"));

  // A new source is needed, as the first one has already been read from.
  FakeAddresses none(list);
  number = QStringLiteral("0401");
  // Finding nobody still counts as success. Name and details hold the last hit at this point, so
  // the lookup must clear them.
  EXPECT_TRUE(TDM_Capi::FindCaller(none, config, number, name, details));
  EXPECT_TRUE(name.isEmpty());
  EXPECT_TRUE(details.isEmpty());

  // Only a source that can't be opened makes the lookup return false.
  FakeAddresses closed({}, false);
  EXPECT_FALSE(TDM_Capi::FindCaller(closed, config, number, name, details));
}

// ---- The call display

class CallDisplay : public CapiFiles {
 protected:
  void SetUp() override {
    CapiFiles::SetUp();
    auto recorder = std::make_unique<RecordingMessageService>();
    // The plain pointer is taken before the move, which empties the unique_ptr. The message
    // service owns the recorder from then on, so messages_ is good until TearDown.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    // The controller reaches the main window only through these functions, so the test can count
    // the calls and collect the titles without a window.
    host_.SetApplicationTitle = [this](const QString& t) { titles_ << t; };
    host_.StartTitle = [] { return QStringLiteral("Werkora"); };
    host_.RestoreFromTray = [this] { ++restored_; };
    host_.OpenAddressModule = [this] { ++addressOpened_; };
    host_.ActivateSettingsWindow = [this] { return settingsOpen_; };
  }
  void TearDown() override {
    SetMessageService(nullptr);
    CapiFiles::TearDown();
  }
  void WriteSettings(bool enabled, const QString& msn = {}, bool logCalls = true) {
    TCapiConfigData data;
    data.Enabled = enabled;
    data.MSNList = msn;
    data.LogCalls = logCalls;
    data.Logfilename = Dir() + QStringLiteral("calls.txt");
    data.Vorwahl = QStringLiteral("030");
    ASSERT_TRUE(SaveCapiConfig(Dir(), data));
  }
  std::unique_ptr<TCallMonitorController> Controller(std::vector<TCallerAddress> addresses = {},
                                                     bool opens = true) {
    // The function passed in makes a new source for every lookup, because a source can be read
    // only once. It captures copies, since the arguments are gone when the controller calls it.
    auto c = std::make_unique<TCallMonitorController>(
        host_, [addresses, opens] { return std::make_unique<FakeAddresses>(addresses, opens); },
        *library_);
    // A fixed clock makes the time in panels and titles predictable.
    c->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15)); };
    return c;
  }
  int LogLines() const { return int(ReadCallLog(Dir() + QStringLiteral("calls.txt")).size()); }

  // Controllers refer to this object, so it may be replaced only when none is alive. In the tests
  // they are locals and end before it does.
  std::unique_ptr<FakeCapiLibrary> library_ = std::make_unique<FakeCapiLibrary>();
  TCallMonitorHost host_;
  RecordingMessageService* messages_ = nullptr;
  QStringList titles_;
  int restored_ = 0;
  int addressOpened_ = 0;
  bool settingsOpen_ = false;
};

TEST_F(CallDisplay, TheStatePanelTellsWhetherTheMonitorRuns) {
  struct Case {
    const char* name;
    bool enabled, libraryThere;
    uint32_t installed;  // what the library says of its driver
    const char* text;
    bool doNotShowEnabled;
  };
  // The panel text needs both the setting and a working driver, while the menu item depends on the
  // driver problem alone: it stays enabled when the monitor is merely switched off. The code
  // 0x1009 from Installed() counts as no driver, though the library itself loads.
  const Case cases[] = {
      {"running", true, true, 0, "Capi", true},
      {"no library", true, false, 0, "kein Capi", false},
      {"library without a device", true, true, 0x1009, "kein Capi", false},
      {"switched off", false, true, 0, "kein Capi", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.enabled);
    library_ = std::make_unique<FakeCapiLibrary>();
    library_->fileExists = c.libraryThere;
    library_->installedResult = c.installed;
    auto controller = Controller();
    controller->InitCallMonitor(Dir());
    EXPECT_EQ(controller->StatePanel()->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(controller->DoNotShowAction()->isEnabled(), c.doNotShowEnabled);
    EXPECT_FALSE(controller->RejectAction()->isEnabled());
    EXPECT_TRUE(controller->CallBar()->isHidden());
  }
  // Running, then switched off in the settings: "(Capi)".
  WriteSettings(true);
  library_ = std::make_unique<FakeCapiLibrary>();
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  // Changes the record without stopping the monitor, which produces the state in between: still
  // running, but no longer wanted.
  controller->Config().Enabled = false;
  controller->ShowCallMonitorState();
  EXPECT_EQ(controller->StatePanel()->text(), QStringLiteral("(Capi)"));
}

TEST_F(CallDisplay, OnlyCallsToTheFirmsNumbersAreAnnounced) {
  struct Case {
    const char* msn;
    const char* called;
    bool shown;
  };
  // A called number must equal a whole line of the list, so neither 4567 nor 45 passes for 456. An
  // empty or blank list lets every call through.
  const Case cases[] = {{"123\r\n456", "456", true}, {"123\r\n456", "4567", false},
                        {"123\r\n456", "45", false}, {"123\r\n456", "123", true},
                        {"", "999", true},           {"  ", "999", true}};
  for (const Case& c : cases)
    EXPECT_EQ(CallIsAnnounced(QString::fromLatin1(c.msn), QString::fromLatin1(c.called)), c.shown)
        << c.msn << " / " << c.called;

  WriteSettings(true, QStringLiteral("123\r\n456"));
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  // A call to a number not on the list must leave no trace, neither in the bar nor in the log.
  controller->IncomingCall(QStringLiteral("0301"), QStringLiteral("4567"));
  EXPECT_TRUE(controller->CallBar()->isHidden());
  EXPECT_EQ(LogLines(), 0);
  controller->IncomingCall(QStringLiteral("0301"), QStringLiteral("456"));
  EXPECT_FALSE(controller->CallBar()->isHidden());
  EXPECT_EQ(controller->CallBar()->PanelText(2), QStringLiteral(" Ziel: 456"));
  EXPECT_EQ(LogLines(), 1);
}

TEST_F(CallDisplay, TheCallerPanelShowsWhatTheLookupFound) {
  const std::vector<TCallerAddress> addresses = {
      Address("D", "10001", "Meier GmbH", {QStringLiteral("+49 30 1234567"), {}, {}, {}})};
  struct Case {
    const char* name;
    bool opens;
    const char* number;
    const char* panel;
    const char* title;
    const char* pending;
  };
  // The first number is normalised to 0301234567 and found, so panel, title and pending key all
  // name the address. The second has a leading zero, stays as it is and matches nobody. In the
  // third the source doesn't open, which gives its own text instead of the number.
  const Case cases[] = {
      {"found", true, "1234567", " Anrufer: Meier GmbH       (D10001, 0301234567)",
       "Anruf von Meier GmbH (09:30:15", "D10001"},
      {"number only", true, "0407", " Anrufer Tel.: 0407", "Anruf von 0407 (09:30:15", ""},
      {"database error", false, "0407",
       " Achtung: Datenbankfehler, Adressen können nicht durchsucht werden.",
       "Anruf (09:30:15 ... Datenfehler", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(true);
    auto controller = Controller(addresses, c.opens);
    controller->InitCallMonitor(Dir());
    controller->IncomingCall(QString::fromLatin1(c.number), QStringLiteral("4711"));
    TCallBar* bar = controller->CallBar();
    EXPECT_EQ(bar->PanelText(0), QStringLiteral(" Ankommender Ruf"));
    EXPECT_EQ(bar->PanelText(1), QStringLiteral(" 05.03.24   09:30:15"));
    EXPECT_EQ(bar->PanelText(3), QString::fromUtf8(c.panel));
    EXPECT_EQ(controller->LastCallTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(controller->Config().PendingCallerKey, QString::fromLatin1(c.pending));
    // A click on the caller opens the address while a caller is known.
    const int before = addressOpened_;
    // Only one of the two positions lies on the caller panel, so a known caller raises the count
    // by one, not two. The difference is used because the counter runs on over the cases.
    controller->CallBarReleased(500);
    controller->CallBarReleased(100);
    EXPECT_EQ(addressOpened_ - before, *c.pending ? 1 : 0);
  }
  // Without lookup the caller panel stays empty.
  TCapiConfigData data;
  // Written by hand, because WriteSettings leaves CheckName at its default, which is on.
  data.Enabled = true;
  data.CheckName = false;
  ASSERT_TRUE(SaveCapiConfig(Dir(), data));
  auto controller = Controller(addresses);
  controller->InitCallMonitor(Dir());
  controller->IncomingCall(QStringLiteral("1234567"), QStringLiteral("4711"));
  EXPECT_EQ(controller->CallBar()->PanelText(3), QString());
}

TEST_F(CallDisplay, TheTitleBlinksElevenTicksAndReturns) {
  WriteSettings(true);
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  controller->IncomingCall(QStringLiteral("0407"), QStringLiteral("4711"));
  // No events are served in this test, so the timer never fires and every tick after the first is
  // a direct call.
  EXPECT_TRUE(controller->BlinkTimer()->isActive());
  EXPECT_EQ(controller->BlinkTimer()->interval(), 500);
  EXPECT_EQ(controller->BlinkCount(), 1);  // one tick at once
  EXPECT_TRUE(controller->CallBar()->FourthPanelDrawn());
  // This is the second tick; the fourth panel is drawn on one tick and left out on the next.
  controller->BlinkTick();
  EXPECT_FALSE(controller->CallBar()->FourthPanelDrawn());
  // Eight more make ten, one short of the end, so the timer must still be running.
  for (int i = 0; i < 8; ++i) controller->BlinkTick();
  EXPECT_TRUE(controller->BlinkTimer()->isActive());
  controller->BlinkTick();  // the eleventh
  EXPECT_FALSE(controller->BlinkTimer()->isActive());
  EXPECT_EQ(controller->BlinkCount(), 0);
  // Eleven ticks show the call, then the title after the login returns.
  ASSERT_EQ(titles_.size(), 12);
  EXPECT_EQ(titles_.count(QStringLiteral("Anruf von 0407 (09:30:15")), 11);
  EXPECT_EQ(titles_.last(), QStringLiteral("Werkora"));
  // The window is brought back once per call, not once per tick.
  EXPECT_EQ(restored_, 1);
}

TEST_F(CallDisplay, DoNotShowLogsButNeitherShowsNorRestores) {
  WriteSettings(true);
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  // The switch suppresses the bar and the window but not the record of the call, so the log line
  // is still expected.
  controller->DoNotShowAction()->setChecked(true);
  controller->IncomingCall(QStringLiteral("0407"), QStringLiteral("4711"));
  EXPECT_TRUE(controller->CallBar()->isHidden());
  EXPECT_EQ(LogLines(), 1);
  EXPECT_EQ(restored_, 0);
  // While the settings window is open, a call only brings it to the front.
  settingsOpen_ = true;
  controller->IncomingCall(QStringLiteral("0407"), QStringLiteral("4711"));
  // The count stays at 1: the second call returned before it was logged.
  EXPECT_EQ(LogLines(), 1);
}

TEST_F(CallDisplay, RejectingFromTheMenuTakesAndClearsTheWaitingCall) {
  WriteSettings(true);
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  TCapi* capi = controller->Monitor().Capi();
  ASSERT_NE(capi, nullptr);
  const Bytes ind = ConnectInd(0x101, "0407", "4711");
  capi->Dispatch(ind.data(), ind.size());
  EXPECT_TRUE(controller->RejectAction()->isEnabled());
  EXPECT_EQ(controller->CallBar()->SimpleText(), QStringLiteral(" Status: OK"));
  // Clears the messages of the start and the ringing, so that only the answer to the menu item
  // remains.
  library_->ClearSent();
  controller->RejectAction()->trigger();
  const auto sent = library_->Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The value 0 takes the call. Clearing it would follow at the B3 indication, which this test
  // doesn't send.
  EXPECT_EQ(RejectOf(sent[0]), 0);
  EXPECT_FALSE(controller->RejectAction()->isEnabled());
}

TEST_F(CallDisplay, TheEndOfTheLastCallResetsTheMonitorWhenAsked) {
  TCapiConfigData data;
  data.Enabled = true;
  data.CapiResetAfterCall = true;
  ASSERT_TRUE(SaveCapiConfig(Dir(), data));
  auto controller = Controller();
  controller->InitCallMonitor(Dir());
  EXPECT_EQ(library_->registrations, 1);
  // Both messages pass through the receiving thread, so the reset happens in the event loop, after
  // the call has ended. One registration comes from the start.
  library_->Deliver(ConnectInd(0x101, "0407", "4711"));
  library_->Deliver(Wire(capi::kDisconnectInd).D(0x101).W(0).Bytes());
  // Reset and start again: two more registrations.
  ASSERT_TRUE(RunUntil([&] { return library_->registrations == 3; }));
  EXPECT_TRUE(messages_->Messages().empty());
  // A reset the layer refuses says so.
  controller->Monitor().Capi()->Connections().Add();
  controller->DoResetCapi();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Error während Rücksetzung."));
}

TEST_F(CallDisplay, TheSettingsWindowSavesWhatWasEnteredAndKeepsTheLog) {
  WriteSettings(false);
  LoadCapiConfig(Dir(), config_);
  // Running comes from the monitor and not from the file, so it is set by hand: a driver is there,
  // but the function is switched off.
  config_.Running = true;
  TCapiConfig window(config_, Dir(), Dir());
  EXPECT_EQ(window.StateLabel()->text(), QStringLiteral("Capi vorhanden, Funktion deaktiviert."));
  int saved = 0;
  window.AfterSave = [&] { ++saved; };
  window.cbxEnabled->setChecked(true);
  // Spaces and the empty last line must be dropped and the line break stored as CR LF, giving two
  // clean entries.
  window.memMSNList->setPlainText(QStringLiteral("  123\n456\n"));
  // Text that is no number is saved as 0 instead of stopping the save.
  window.edLaengeIntern->setText(QStringLiteral("drei"));
  window.edVorwahl->setText(QStringLiteral(" 030 "));
  window.Save();
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(window.StateLabel()->text(),
            QStringLiteral("Die Anrufmonitorfunktion steht zur Verfügung."));
  TCapiConfigData back;
  ASSERT_TRUE(LoadCapiConfig(Dir(), back));
  EXPECT_TRUE(back.Enabled);
  EXPECT_EQ(back.MSNList, QStringLiteral("123\r\n456"));
  EXPECT_EQ(back.LaengeInterneNr, 0);
  EXPECT_EQ(back.Vorwahl, QStringLiteral("030"));

  // The log: listed, kept on Cancel, deleted on OK.
  TCapiData data({}, config_);
  ASSERT_TRUE(
      data.LogCall(QStringLiteral("0407"), QStringLiteral("Meier"), QDateTime::currentDateTime()));
  // The list is read from the file on request, so the new call shows only after this.
  window.RefreshLog();
  EXPECT_EQ(window.LogList()->topLevelItemCount(), 1);
  EXPECT_TRUE(window.LogHint()->isHidden());
  // The answer must be queued before DeleteLog, which asks its question inside the call. Cancel
  // has to leave the file in place.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  window.DeleteLog();
  EXPECT_TRUE(QFile::exists(config_.Logfilename));
  messages_->QueueAnswer(MessageAnswer::Ok);
  window.DeleteLog();
  EXPECT_FALSE(QFile::exists(config_.Logfilename));
  // The last message is the confirmation that follows the question, and the list must be empty
  // without another refresh.
  EXPECT_EQ(messages_->Messages().back().text, QStringLiteral("Protokoll wurde gelöscht."));
  EXPECT_EQ(window.LogList()->topLevelItemCount(), 0);

  // The function is still enabled, yet a missing driver decides the text. The label doesn't watch
  // the record, so it has to be updated by a call.
  config_.Running = false;
  window.UpdateStateLabel();
  EXPECT_EQ(window.StateLabel()->text(), QStringLiteral("Kein Capi-Treiber installiert."));
}

}  // namespace
