// The ticker's HTTP requests. A request runs on the calling (main) thread and lets the
// application's events run while it waits, so that the progress window's buttons can abort it.
//
// Only http and https are fetched (also after a redirect): an address from the channel list can
// name nothing else, such as a local file. An http address is tried over https first and fetched
// over http only when the server does not answer over https at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct TFeedRequest {
  QString Url;
  bool Post = false;
  QByteArray Body;  // form data of a POST
  QString ProxyServer;
  int ProxyPort = 0;  // the proxy is used when the server is not blank and the port above 0
  QString Accept = QStringLiteral("text/xml");
};

struct TFeedResponse {
  // The server answered (any status); false for no connection, an HTTP error status (400 and
  // above) or an abort.
  bool Completed = false;
  bool Aborted = false;
  long Status = 0;  // 0 when no answer came
  QString Error;    // why it did not complete
  qint64 Bytes = 0;
};

class TFeedHttpClient {
 public:
  virtual ~TFeedHttpClient() = default;
  // Writes the response body to targetFile (created or truncated). aborted is polled while the
  // request runs; status gets "Verbindung herstellen..." and the received size.
  virtual TFeedResponse Fetch(const TFeedRequest& request, const QString& targetFile,
                              const std::function<bool()>& aborted,
                              const std::function<void(const QString&)>& status) = 0;
};

// libcurl, with TLS certificates checked.
std::unique_ptr<TFeedHttpClient> MakeCurlFeedClient();

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& url);
