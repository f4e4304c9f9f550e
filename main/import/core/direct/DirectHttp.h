// The GET requests of the Datanorm direct download (libcurl), and the transfer that runs a list
// of them on a worker thread of its own.
//
// What a caller may rely on:
// - Only http and https are fetched, certificates and host names checked. Redirects are followed
//   (at most five) by this code, not by libcurl, so that the login goes only over https to the
//   login host: a hop to another host or to http is fetched without it.
// - HttpGet touches no Qt object but its target file and may run on any thread; it polls abort.
// - TDirectTransfer lives on the main thread; its worker touches no widget and no object of the
//   caller. Results reach the caller through Finished on the main thread; destroying the
//   transfer aborts and ends its worker first.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace direct {

struct THttpGet {
  QString url;
  QString target;     // the file the body goes to (created or truncated)
  QString loginHost;  // the host of the supplier's `Downloadlink`
  QString user;       // the login, sent only when both are not empty
  QString password;
  QString caFile;  // certificates to trust besides the system's; empty: the system's only
};

struct THttpResult {
  bool ok = false;  // the server answered below 400 and the body was written
  bool aborted = false;
  long status = 0;  // 0 when no answer came
  QString reason;   // the reason phrase of the last status line, or why nothing came
  qint64 bytes = 0;
  // The login went with the request that gave the answer.
  bool loginSent = false;
};

THttpResult HttpGet(const THttpGet& request, const std::atomic<bool>& abort);

// True when a login may go with a request for url: https to loginHost (any case).
bool LoginAllowed(const QString& url, const QString& loginHost);

class TDirectTransfer : public QObject {
  Q_OBJECT

 public:
  explicit TDirectTransfer(QObject* parent = nullptr);
  ~TDirectTransfer() override;

  // Runs the requests in order on the worker. stopWhileNothingArrived: a failure before the first
  // success ends the list (the rest get no result). False when a transfer is still running.
  bool Start(std::vector<THttpGet> requests, bool stopWhileNothingArrived);
  void Abort() { abort_ = true; }
  bool Running() const { return thread_ != nullptr; }

  // Tests: the request function (HttpGet by default).
  std::function<THttpResult(const THttpGet&, const std::atomic<bool>&)> Get = HttpGet;

 signals:
  // Before request index starts.
  void Started(int index);
  // One result per request that ran, in order.
  void Finished(std::vector<direct::THttpResult> results);

 private:
  void Done(std::vector<THttpResult> results);

  std::atomic<bool> abort_{false};
  QThread* thread_ = nullptr;
};

}  // namespace direct
