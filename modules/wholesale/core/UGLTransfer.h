// The FTP exchange of a supplier group as the exchange window asks for it: one job uploads
// outgoing files of the box folder or fetches the incoming ones into it. TFtpTransfer is the
// transport; it runs on a worker thread and touches no widget. The window reaches a transfer only
// through TShowTransfer (the transfer window, modal, returning when the user closed it); where the
// installation has none, sending and fetching are switched off, never pretended.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace wholesale {

// What the transfer needs of a group (its FTP access and the shared proxy of "UGL_set2.dat").
struct TFTP_Data {
  QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  bool ProxyUse = false, ProxyAuthor = false, FtpActive = false;
  QString Host, User, Pass, Port, ImportDir, ExportDir;
  bool Passive = false;
};

struct TFtpJob {
  bool Download = false;
  bool Passive = true;
  // Download: the box folder, ending in "/". Upload: unused.
  QString LocalFolder;
  // Upload: the full names of the files to send, each under its own name.
  QStringList Files;
  // The server folder: ExportDir for a download, ImportDir for an upload.
  QString RemoteDir;
  // "B*.*" for a download, "A*.*" for an upload; a fetched name must also be one segment of the
  // in-box pattern ("B", digits, ".", three characters).
  QString Mask;
  TFTP_Data Data;

  static TFtpJob ForDownload(const TFTP_Data& data, const QString& boxFolder, bool passive) {
    TFtpJob job;
    job.Download = true;
    job.Passive = passive;
    job.LocalFolder = boxFolder;
    job.RemoteDir = data.ExportDir;
    job.Mask = QStringLiteral("B*.*");
    job.Data = data;
    return job;
  }
  static TFtpJob ForUpload(const TFTP_Data& data, const QString& file, bool passive) {
    TFtpJob job;
    job.Passive = passive;
    job.Files = {file};
    job.RemoteDir = data.ImportDir;
    job.Mask = QStringLiteral("A*.*");
    job.Data = data;
    return job;
  }
};

struct TFtpOutcome {
  bool LoggedIn = false;
  bool Cancelled = false;
  // Files fetched, or files sent whose size on the server equals the local size.
  int FileCount = 0;
};

class TFtpTransfer {
 public:
  // Called on the worker thread; the receiver hands them to the main thread.
  struct TEvents {
    // A command or reply of the control connection; a password shows as "****".
    std::function<void(const QString& line)> Status;
    // A message for the user; returns once it was shown.
    std::function<void(const QString& text)> Message;
  };

  virtual ~TFtpTransfer() = default;
  // Uploads job.Files into job.RemoteDir, replacing server files of the same names. A file counts
  // only after a complete transfer whose server size equals the local size; each counted file is
  // added to the history of its folder.
  virtual TFtpOutcome Send(const TFtpJob& job, const TEvents& events) = 0;
  // Fetches the files of job.RemoteDir that match the in-box pattern into job.LocalFolder: each
  // into a temporary file renamed only after a complete transfer of the server's size, then
  // deleted on the server; a broken transfer keeps both copies.
  virtual TFtpOutcome Fetch(const TFtpJob& job, const TEvents& events) = 0;
  // From any thread: ends the transfer at the next step, a running data transfer at once.
  virtual void Cancel() = 0;
};

// The transfer window for one job, modal; returns when the user closed it.
using TShowTransfer = std::function<TFtpOutcome(const TFtpJob& job)>;

}  // namespace wholesale
