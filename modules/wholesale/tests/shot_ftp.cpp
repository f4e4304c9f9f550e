// Pictures of the transfer window to look at: a finished download of three files, an upload a
// read-only user may not make, and a slow download cancelled by the user. Against the tests' FTP
// peer on the loopback interface. Argument: the folder for the pictures.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "EventWait.h"
#include "MessageService.h"
#include "Shots.h"
#include "ftp/FtpTestSupport.h"
#include "wholesale/core/FtpClient.h"
#include "wholesale/forms/FtpMessage.h"

using namespace wholesale;
using ftp_test::Put;

namespace {

// The window over the job, drawn once until() holds.
bool Shot(const TFtpJob& job, const QString& file,
          const std::function<bool(TForm_FTP_Message&)>& until,
          const std::function<void(TForm_FTP_Message&)>& then = {}) {
  TForm_FTP_Message window(nullptr);
  window.Prepare(job);
  window.show();
  if (!ServeEventsUntil([&] { return until(window); }, 30000, 20)) return false;
  if (then) {
    then(window);
    if (!ServeEventsUntil([&] { return window.Finished(); }, 30000, 20)) return false;
  }
  return SaveShot(window, file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  SetMessageService(std::make_unique<RecordingMessageService>());
  const QString folder = ShotFolder(argc, argv);
  bool ok = true;
  QTemporaryDir local;
  {
    ftp_test::LoopbackFtpServer server;
    if (!server.Ready()) qFatal("%s", qPrintable(server.Error()));
    for (const char* name : {"B0261214.001", "B0261215.001", "B0261216.001"})
      Put(server.Folder("in") + '/' + name, name);
    ok &= Shot(
        TFtpJob::ForDownload(ftp_test::Access(server, "kunde", "geheim"), local.path() + "/", true),
        folder + "ftp_download.png", [](TForm_FTP_Message& w) { return w.Finished(); });
    Put(local.filePath("A2612290.001"), "Bestellung");
    server.Folder("out");
    ok &=
        Shot(TFtpJob::ForUpload(ftp_test::Access(server, "leser", "lesen"),
                                local.filePath("A2612290.001"), true),
             folder + "ftp_upload_refused.png", [](TForm_FTP_Message& w) { return w.Finished(); });
  }
  {
    ftp_test::LoopbackFtpServer::Options options;
    options.throttleBytesPerSecond = 16 * 1024;
    ftp_test::LoopbackFtpServer server(options);
    if (!server.Ready()) qFatal("%s", qPrintable(server.Error()));
    Put(server.Folder("in") + "/B0261214.001", QByteArray(1024 * 1024, 'u'));
    ok &= Shot(
        TFtpJob::ForDownload(ftp_test::Access(server, "kunde", "geheim"), local.path() + "/", true),
        folder + "ftp_running.png", [](TForm_FTP_Message& w) {
          return w.Button1->isEnabled() &&
                 w.Memo_Status->toPlainText().contains("RETR B0261214.001");
        });
    ok &= Shot(
        TFtpJob::ForDownload(ftp_test::Access(server, "kunde", "geheim"), local.path() + "/", true),
        folder + "ftp_cancelled.png",
        [](TForm_FTP_Message& w) {
          return w.Button1->isEnabled() &&
                 w.Memo_Status->toPlainText().contains("RETR B0261214.001");
        },
        [](TForm_FTP_Message& w) { w.Button1->click(); });
  }
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
