// The libcurl transfer against the loopback peer, passive and active, plain and with explicit
// TLS: what a download fetches, replaces, deletes and remembers, an upload replacing a server
// file, and the failures (a broken transfer, a read-only user, a wrong password, the proxy).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "FtpTestSupport.h"
#include "wholesale/core/FtpClient.h"
#include "wholesale/core/FtpHistory.h"

namespace {

using namespace wholesale;
using ftp_test::Get;
using ftp_test::LoopbackFtpServer;
using ftp_test::Names;
using ftp_test::Put;

// Runs TFtpClient without a window and checks the files on both sides, the history and the
// collected protocol lines. Transfer performs one job and gathers its status lines and messages in
// a TransferRun, which the tests search for the order of commands and for passwords that must not
// appear. The parameterized tests repeat a download and an upload over passive and active, plain
// and TLS connections. The failure tests each set up a server of their own and check that nothing
// is lost, counted or remembered that did not succeed.
struct TransferRun {
  TFtpOutcome outcome;
  QStringList status, messages;
  // Gives the position of the first line with this prefix, or -1. Positions can be compared to
  // prove an order, and server replies are found by their code in the same way.
  qsizetype Index(const QString& prefix) const {
    for (qsizetype i = 0; i < status.size(); ++i)
      if (status[i].startsWith(prefix)) return i;
    return -1;
  }
  // Searches the status lines and the messages, since a password could slip out through either.
  bool Mentions(const QString& text) const {
    return status.join(u'\n').contains(text) || messages.join(u'\n').contains(text);
  }
};

// The callbacks hold a reference to the local result, so the client may call them only until Fetch
// or Send returns. An empty caFile goes with the servers without TLS.
TransferRun Transfer(const TFtpJob& job, const QString& caFile) {
  TransferRun run;
  TFtpTransfer::TEvents events;
  events.Status = [&run](const QString& line) { run.status << line; };
  events.Message = [&run](const QString& text) { run.messages << text; };
  TFtpClient client(caFile);
  run.outcome = job.Download ? client.Fetch(job, events) : client.Send(job, events);
  return run;
}

struct Mode {
  // Becomes part of the test name, so it has to be unique and made of letters and digits.
  const char* name;
  bool passive;
  bool tls;
};

class FtpModes : public ::testing::TestWithParam<Mode> {
 protected:
  // The server is built here because its options depend on the parameter. If it is not ready, the
  // fatal failure keeps the test body from running.
  void SetUp() override {
    LoopbackFtpServer::Options options;
    options.tls = GetParam().tls;
    server_ = std::make_unique<LoopbackFtpServer>(options);
    ASSERT_TRUE(server_->Ready()) << server_->Error().toStdString();
  }
  QString Ca() const { return GetParam().tls ? server_->CaFile() : QString(); }
  // The control connection went as the mode asks: the data connection's kind, and the password
  // only after the offer of TLS, masked.
  void ExpectControl(const TransferRun& run) const {
    // Either command of a pair will do. Both kinds are looked up, so a run that falls back to the
    // other kind fails too.
    const bool passive = run.Index("EPSV") >= 0 || run.Index("PASV") >= 0;
    const bool active = run.Index("EPRT") >= 0 || run.Index("PORT") >= 0;
    EXPECT_EQ(passive, GetParam().passive);
    EXPECT_EQ(active, !GetParam().passive);
    const qsizetype auth = run.Index("AUTH TLS"), pass = run.Index("PASS ****");
    // TLS is offered in the plain modes as well; only the answer differs.
    ASSERT_GE(auth, 0);
    // A missing password line gives -1 and fails here too, as auth is at least 0.
    EXPECT_LT(auth, pass);
    // The line after the offer is the server's reply, and 234 accepts it. Without TLS any other
    // reply is expected, and the login goes on in plain text.
    EXPECT_EQ(run.status.value(auth + 1).startsWith("234"), GetParam().tls);
    // Where this libcurl cannot secure an active data connection, only the control one is.
    if (GetParam().tls) {
      const bool dataSecured = GetParam().passive || ActiveDataTlsAvailable();
      // P asks for a protected data connection, C for a clear one. PassiveTls must show P;
      // ActiveTls shows P or C depending on what the library can do.
      EXPECT_GE(run.Index(dataSecured ? "PROT P" : "PROT C"), 0);
    }
    EXPECT_FALSE(run.Mentions("geheim"));
  }
  std::unique_ptr<LoopbackFtpServer> server_;
  QTemporaryDir local_;
};

TEST_P(FtpModes, FetchTakesInBoxNamesReplacesRemembersAndDeletes) {
  const QString in = server_->Folder("in");
  // These names are a B, seven digits, a dot and three digits. The last name left behind differs
  // from the first one here only in its leading letter.
  const QStringList fetched = {"B0261214.001", "B0261215.002", "B9991231.003"};
  // 13 and 7 characters, a letter in the number, a number below 50000.
  const QStringList left = {"B00261214.001", "B12.001", "B02612x4.001", "B0049999.001",
                            "A0261214.001"};
  // Each file contains its own name, so a mixed-up or stale copy is noticed.
  for (const QString& name : fetched + left) Put(in + '/' + name, "server " + name.toLatin1());
  const QString box = local_.filePath("UGL/1/70001/");
  // An older local copy, which the download has to replace.
  Put(box + "B0261214.001", "alt");
  // B0261215.002 is already listed and is still expected among the three fetched: the history does
  // not hold back a download.
  Put(box + "ftphistory.dat", "B0261215.002\r\nA2612290.001\r\n");

  TFtpJob job = TFtpJob::ForDownload(ftp_test::Access(*server_), box, GetParam().passive);
  const TransferRun run = Transfer(job, Ca());

  EXPECT_TRUE(run.outcome.LoggedIn);
  EXPECT_EQ(run.outcome.FileCount, 3) << run.status.join(u'\n').toStdString();
  EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join('|').toStdString();
  for (const QString& name : fetched) EXPECT_EQ(Get(box + name), "server " + name.toLatin1());
  // What was fetched is gone from the server, and what did not match is untouched.
  EXPECT_EQ(Names(in), QSet<QString>(left.begin(), left.end()));
  const QByteArray history = Get(box + "ftphistory.dat");
  EXPECT_EQ(history.count("B0261215.002"), 1);
  // The known name stood first and A2612290.001 second. Now the latter leads, so the old entry was
  // taken out and written again further down, not left in place or doubled.
  EXPECT_TRUE(history.startsWith("A2612290.001\r\n"));
  for (const QString& name : fetched) EXPECT_TRUE(IsInFtpHistory(box + name));
  ExpectControl(run);
}

TEST_P(FtpModes, UploadReplacesTheServerFile) {
  const QString out = server_->Folder("out");
  // Longer than the new text, so a mere overwrite from the start would leave a visible tail.
  Put(out + "/A2612290.001", "die alte, längere Fassung der Bestellung");
  const QString file = local_.filePath("A2612290.001");
  Put(file, "neue Bestellung");

  TFtpJob job = TFtpJob::ForUpload(ftp_test::Access(*server_), file, GetParam().passive);
  const TransferRun run = Transfer(job, Ca());

  EXPECT_EQ(run.outcome.FileCount, 1) << run.status.join(u'\n').toStdString();
  // The upload is sent with APPE, which appends to an existing file. Only if the old one is
  // removed first does the server hold the new text alone.
  EXPECT_EQ(Get(out + "/A2612290.001"), "neue Bestellung");
  EXPECT_TRUE(IsInFtpHistory(file));
  EXPECT_GE(run.Index("APPE A2612290.001"), 0);
  ExpectControl(run);
}

// Each test runs four times; the generator ends the names in the mode, as in
// FtpModes.UploadReplacesTheServerFile/PassiveTls.
INSTANTIATE_TEST_SUITE_P(Transfer, FtpModes,
                         ::testing::Values(Mode{"PassivePlain", true, false},
                                           Mode{"ActivePlain", false, false},
                                           Mode{"PassiveTls", true, true},
                                           Mode{"ActiveTls", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FtpFailures, ABrokenTransferKeepsBothCopies) {
  LoopbackFtpServer::Options options;
  // The server breaks off the transfer of this file.
  options.breakOff = {"B0261214.001"};
  LoopbackFtpServer server(options);
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  const QString in = server.Folder("in");
  Put(in + "/B0261214.001", QByteArray(4000, 'n'));
  QTemporaryDir local;
  const QString box = local.path() + "/";
  Put(box + "B0261214.001", "alt");

  const TransferRun run = Transfer(TFtpJob::ForDownload(ftp_test::Access(server), box, true), {});

  EXPECT_EQ(run.outcome.FileCount, 0);
  EXPECT_EQ(run.messages,
            QStringList{"Die Datei B0261214.001 konnte\nnicht runtergeladen werden."});
  // The old copy survives a fetch that had already begun, so incoming data must not go straight
  // into the final file.
  EXPECT_EQ(Get(box + "B0261214.001"), "alt");
  EXPECT_EQ(Get(in + "/B0261214.001"), QByteArray(4000, 'n'));
  EXPECT_FALSE(IsInFtpHistory(box + "B0261214.001"));
  // Neither a partial file nor a history file may be left in the box.
  EXPECT_EQ(Names(box), QSet<QString>{"B0261214.001"});
}

TEST(FtpFailures, UploadsThatDoNotCount) {
  LoopbackFtpServer server;
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  QTemporaryDir local;
  const QString file = local.filePath("A2612290.001");
  Put(file, "neue Bestellung");
  // A read-only user can neither add a file nor remove or append to one of that name; a folder
  // the server refuses ends the upload before it starts.
  struct Case {
    const char *user, *pass, *folder;
    // The first says whether an older file lies on the server, the second whether APPE is expected
    // at all. With no file there the read-only user gets as far as APPE; with one, the upload
    // stops at the removal.
    bool onServer, appended;
  } cases[] = {{"leser", "lesen", "out", false, true},
               {"leser", "lesen", "out", true, false},
               {"kunde", "geheim", "fehlt", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user) + " " + c.folder + " " + std::to_string(c.onServer));
    const QString target = server.Folder("out") + "/A2612290.001";
    QFile::remove(target);
    if (c.onServer) Put(target, "alt");
    TFTP_Data data = ftp_test::Access(server, c.user, c.pass);
    // ImportDir is the server folder an upload goes to.
    data.ImportDir = c.folder;
    const TransferRun run = Transfer(TFtpJob::ForUpload(data, file, true), {});
    // The login worked, so the count of zero comes from the upload itself.
    EXPECT_TRUE(run.outcome.LoggedIn);
    EXPECT_EQ(run.outcome.FileCount, 0);
    // An absent file reads as a marker text, so it cannot be mistaken for an empty one left by a
    // failed upload.
    EXPECT_EQ(Get(target), c.onServer ? QByteArray("alt") : QByteArray("<missing>"));
    EXPECT_EQ(run.Index("APPE") >= 0, c.appended);
    EXPECT_FALSE(IsInFtpHistory(file));
  }
}

TEST(FtpFailures, AWrongPasswordNeverLogsIn) {
  LoopbackFtpServer server;
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  Put(server.Folder("in") + "/B0261214.001", "x");
  QTemporaryDir local;
  const TransferRun run = Transfer(
      TFtpJob::ForDownload(ftp_test::Access(server, "kunde", "falsch"), local.path() + "/", true),
      {});
  EXPECT_FALSE(run.outcome.LoggedIn);
  EXPECT_EQ(run.outcome.FileCount, 0);
  EXPECT_FALSE(run.Mentions("falsch"));
  // 530 is the server's reply to a refused login, which shows that the server was reached.
  EXPECT_GE(run.Index("530"), 0);
  // Not even a history file is created.
  EXPECT_TRUE(Names(local.path()).isEmpty());
}

TEST(FtpFailures, TheProxyIsATunnelThatNeedsItsCredentials) {
  LoopbackFtpServer::Options options;
  options.relay = true;
  options.relayCredentials = "relais:tunnelwort";
  LoopbackFtpServer server(options);
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  struct Case {
    const char* pass;
    bool loggedIn;
    const char* log;
  } cases[] = {{"tunnelwort", true, "CONNECT"}, {"anders", false, "REFUSED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pass);
    // Written anew in each round, because a successful download deletes it from the server.
    Put(server.Folder("in") + "/B0261214.001", "x");
    QTemporaryDir local;
    TFTP_Data data = ftp_test::Access(server);
    data.ProxyUse = true;
    data.ProxyAuthor = true;
    data.ProxyHost = "127.0.0.1";
    data.ProxyPort = QString::number(server.RelayPort());
    data.ProxyUser = "relais";
    data.ProxyPass = c.pass;
    // The log keeps growing over the rounds, so its size beforehand marks where this round's lines
    // begin.
    const int before = int(server.RelayLog().size());
    const TransferRun run = Transfer(TFtpJob::ForDownload(data, local.path() + "/", true), {});
    EXPECT_EQ(run.outcome.LoggedIn, c.loggedIn);
    EXPECT_EQ(run.outcome.FileCount, c.loggedIn ? 1 : 0);
    const QStringList log = server.RelayLog().mid(before);
    // With an empty log the loop below would check nothing and pass.
    ASSERT_FALSE(log.isEmpty());
    for (const QString& line : log) EXPECT_TRUE(line.startsWith(c.log)) << line.toStdString();
    // The header must show up masked in the refused round too.
    EXPECT_GE(run.Index("Proxy-Authorization: ****"), 0);
    EXPECT_FALSE(run.Mentions(c.pass));
  }
  // A proxy to use without its address never goes direct.
  TFTP_Data data = ftp_test::Access(server);
  data.ProxyUse = true;
  const int before = int(server.RelayLog().size());
  QTemporaryDir local;
  const TransferRun run = Transfer(TFtpJob::ForDownload(data, local.path() + "/", true), {});
  EXPECT_FALSE(run.outcome.LoggedIn);
  // The error is the only status line, so no FTP command was sent before it; the relay's unchanged
  // log below shows that it was not contacted either.
  EXPECT_EQ(run.status, QStringList{"Fehler: kein Proxy-Server angegeben."});
  EXPECT_EQ(server.RelayLog().size(), before);
}

}  // namespace
