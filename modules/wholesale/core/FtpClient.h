// The FTP transport of the wholesaler exchange over libcurl. One easy handle per transfer keeps the
// control connection for every step (listing, fetch, deletion, upload, size check). Explicit TLS
// is used whenever the server offers it, with the server's certificate checked; a proxy is an
// HTTP CONNECT tunnel. Status lines are the control connection's commands and replies with the
// password (and a proxy's credentials) shown as "****". Send and Fetch run on the caller's
// thread (the transfer worker); Cancel may come from any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

#include "wholesale/core/UGLTransfer.h"

namespace wholesale {

class TFtpClient : public TFtpTransfer {
 public:
  // caFile: certificates trusted besides the system's (empty: the system's only).
  explicit TFtpClient(QString caFile = QString());

  TFtpOutcome Send(const TFtpJob& job, const TEvents& events) override;
  TFtpOutcome Fetch(const TFtpJob& job, const TEvents& events) override;
  void Cancel() override { cancel_ = true; }

 private:
  QString caFile_;
  std::atomic<bool> cancel_{false};
};

// Whether this libcurl can secure an active data connection; where it cannot, active transfers
// secure the control connection only (the password never goes in the clear) and move the data
// unencrypted.
bool ActiveDataTlsAvailable();
// Whether name matches mask ("*" any run, "?" one character), letter case respected.
bool MatchesMask(const QString& name, const QString& mask);
// Of a server listing, the names a download fetches, in listing order: matching mask, one
// segment of the in-box pattern ("B", digits, ".", three characters; twelve in all) whose number
// lies between 50000 and 9991231.
QStringList FetchableNames(const QStringList& listing, const QString& mask);
// A line of the control connection as the status shows it: the password of "PASS" and a proxy's
// credentials as "****".
QString MaskedStatusLine(const QString& line);

}  // namespace wholesale
