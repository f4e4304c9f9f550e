// The transfer window offscreen over the loopback peer: the end step's texts in the memo and the
// heading, the status memo
// without the password, cancelling a slow download, the refused close before the end, and a
// message of the worker shown while the worker waits.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "EventWait.h"
#include "FtpTestSupport.h"
#include "MessageService.h"
#include "wholesale/core/FtpClient.h"
#include "wholesale/forms/FtpMessage.h"

namespace {

using namespace wholesale;
using ftp_test::Get;
using ftp_test::LoopbackFtpServer;
using ftp_test::Put;

// Shows TForm_FTP_Message against a loopback server and judges it by its memo, heading, button and
// recorded messages. Start gives the window a factory for its client, hands over the job and shows
// it; the tests then serve events until the window reports its end, and only after that look at
// the closing texts. Messages land in a recording service, so no dialog has to be answered. The
// limit bounds each wait in milliseconds, and a wait that exceeds it fails the test.
constexpr int kTransferMs = 30000;

class FtpWindowTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, as the service owns the recorder afterwards. It may
  // be used only until TearDown sets another service.
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
  }
  void TearDown() override { SetMessageService(nullptr); }

  // The factory keeps a reference to the server, which is local to the test, so a test has to wait
  // for the end of the transfer before it returns. A second call builds the new window first and
  // then destroys the old one.
  void Start(LoopbackFtpServer& server, const TFtpJob& job) {
    window_ = std::make_unique<TForm_FTP_Message>(
        nullptr, [&server] { return std::make_unique<TFtpClient>(server.CaFile()); });
    window_->Prepare(job);
    window_->show();
  }
  bool WaitFinished() {
    return ServeEventsUntil([this] { return window_->Finished(); }, kTransferMs, 20);
  }
  QString Memo() const { return window_->Memo_Status->toPlainText(); }
  QString Heading() const { return window_->Label_Header->text(); }
  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<TForm_FTP_Message> window_;
  QTemporaryDir local_;
};

TEST_F(FtpWindowTest, DownloadEndsWithTheCountAndClosesOnlyThen) {
  LoopbackFtpServer server;
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  for (const char* name : {"B0261214.001", "B0261215.001", "B0261216.001"})
    Put(server.Folder("in") + '/' + name, name);
  Start(server, TFtpJob::ForDownload(ftp_test::Access(server), local_.path() + "/", true));
  // Read before any events are served, so the starting text is still in place.
  EXPECT_EQ(Heading(), "Die Verbindung zum FTP wird aufgebaut!");
  ASSERT_TRUE(WaitFinished());
  EXPECT_TRUE(Memo().endsWith("\n\nEs wurden 3 UGL-Dateien heruntergeladen!"))
      << Memo().toStdString();
  EXPECT_EQ(Heading(), "Es wurden 3 UGL-Dateien heruntergeladen!");
  EXPECT_TRUE(Memo().contains("PASS ****"));
  EXPECT_FALSE(Memo().contains("geheim"));
  EXPECT_FALSE(Memo().contains("Es konnte keine Verbindung"));
  EXPECT_EQ(window_->Button1->text(), "Schließen");
  EXPECT_TRUE(window_->Button1->isEnabled());
  window_->Button1->click();
  // Closing hides the window but does not delete it; the fixture owns it, so the outcome can still
  // be read below.
  EXPECT_FALSE(window_->isVisible());
  EXPECT_EQ(window_->Outcome().FileCount, 3);
}

TEST_F(FtpWindowTest, EndStepTexts) {
  LoopbackFtpServer server;
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  const QString file = local_.filePath("A2612290.001");
  Put(file, "Bestellung");
  struct Case {
    const char* user;
    const char* pass;
    bool download;
    // The last lines expected in the memo; an empty entry demands a blank line at that place.
    QStringList lines;
    const char* heading;
  } cases[] = {
      {"kunde",
       "geheim",
       false,
       {"", "Die UGL-Datei \"A2612290.001\" wurde hochgeladen!"},
       "Die UGL-Datei \"A2612290.001\" wurde hochgeladen!"},
      {"leser",
       "lesen",
       false,
       {"", "Fehler : Die Datei konnte nicht hochgeladen werden!"},
       "Fehler : Die Datei konnte nicht hochgeladen werden!"},
      {"kunde",
       "falsch",
       true,
       {"Es konnte keine Verbindung zum FTP-Server hergestellt werden!",
        "Bitte überprüfen Sie ihre FTP-Daten und ob eine Internet-Verbindung besteht!", "",
        "Es wurden 0 UGL-Dateien heruntergeladen!"},
       "Es konnte keine Verbindung zum FTP-Server hergestellt werden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + std::string("/") + c.pass);
    // The first case leaves its upload there. Without this the read-only user would meet an
    // existing file, which is a different failure.
    QFile::remove(server.Folder("out") + "/A2612290.001");
    const TFTP_Data data = ftp_test::Access(server, c.user, c.pass);
    Start(server, c.download ? TFtpJob::ForDownload(data, local_.path() + "/", true)
                             : TFtpJob::ForUpload(data, file, true));
    ASSERT_TRUE(WaitFinished());
    const QStringList memo = Memo().split('\n');
    // Only the tail is compared, as the protocol lines before it vary: with two expected lines, a
    // memo of twelve is cut at index 10.
    EXPECT_EQ(memo.mid(memo.size() - c.lines.size()), c.lines) << Memo().toStdString();
    // After a failed login the heading keeps the connection error, although the memo goes on to
    // the count of zero.
    EXPECT_EQ(Heading(), QString::fromUtf8(c.heading));
    EXPECT_FALSE(Memo().contains(c.pass));
  }
}

TEST_F(FtpWindowTest, CancelDuringASlowDownload) {
  LoopbackFtpServer::Options options;
  // The 2 MiB file below takes about 128 seconds at 16 KiB per second, far beyond the 30 second
  // limit, so the run can only end in time through the cancel.
  options.throttleBytesPerSecond = 16 * 1024;
  LoopbackFtpServer server(options);
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  const QString remote = server.Folder("in") + "/B0261214.001";
  Put(remote, QByteArray(2 * 1024 * 1024, 'u'));
  const QString box = local_.filePath("box") + "/";
  Start(server, TFtpJob::ForDownload(ftp_test::Access(server), box, true));
  // The button is usable a second after the window opened; the fetch is running by then.
  ASSERT_TRUE(ServeEventsUntil(
      [this] { return window_->Button1->isEnabled() && Memo().contains("RETR B0261214.001"); },
      kTransferMs, 20));

  // While the fetch runs, closing is answered with a message and the window stays.
  window_->close();
  EXPECT_TRUE(window_->isVisible());
  // An ASSERT, because the next line takes the first element.
  ASSERT_EQ(MessageTexts().size(), 1);
  EXPECT_TRUE(MessageTexts()[0].startsWith("Bitte warten Sie bis der FTP-Download abgeschlossen"));

  // Before the end the button cancels. The second click must not add another cancel text, which
  // the count of one below proves.
  window_->Button1->click();
  window_->Button1->click();
  ASSERT_TRUE(WaitFinished());
  EXPECT_EQ(Heading(), "Abbruch durch den Benutzer!");
  // Now that the run has finished, the same button closes the window.
  window_->Button1->click();
  EXPECT_EQ(Memo().count("Abbruch durch den Benutzer!"), 1);
  EXPECT_TRUE(window_->Outcome().Cancelled);
  EXPECT_EQ(window_->Outcome().FileCount, 0);
  EXPECT_TRUE(Memo().endsWith("Es wurden 0 UGL-Dateien heruntergeladen!"));
  // The part already received must not remain under the final name, and the server keeps its copy
  // because the fetch never completed.
  EXPECT_FALSE(QFile::exists(box + "B0261214.001"));
  EXPECT_TRUE(QFile::exists(remote));
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(FtpWindowTest, TheWorkerWaitsForItsMessage) {
  LoopbackFtpServer server;
  ASSERT_TRUE(server.Ready()) << server.Error().toStdString();
  Put(server.Folder("in") + "/B0261214.001", "x");
  // The box folder would have to be made below a file.
  const QString blocker = local_.filePath("datei");
  Put(blocker, "");
  Start(server, TFtpJob::ForDownload(ftp_test::Access(server), blocker + "/box/", true));
  ASSERT_TRUE(WaitFinished());
  // Exactly one message, and the run still reaches its end step after it.
  EXPECT_EQ(MessageTexts(),
            QStringList{"Das Verzeichnis für die Speicherungen konnte nicht angelegt werden."});
  EXPECT_TRUE(Memo().endsWith("Es wurden 0 UGL-Dateien heruntergeladen!"));
  // The file could not be stored, so it must not have been deleted from the server.
  EXPECT_EQ(Get(server.Folder("in") + "/B0261214.001"), "x");
}

}  // namespace
