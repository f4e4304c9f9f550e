/*
 * Fetches URLs into files with libcurl and runs lists of such requests on a worker thread. HttpGet
 * makes one request per hop through Once and decides anew at each hop whether to go on and whether
 * the login may go along. TDirectTransfer calls it for each request in turn and posts progress and
 * results back to its own thread. The atomic abort flag is shared by both threads: the worker's
 * libcurl callback reads it, and Abort or the destructor sets it. Done must run before another
 * Start is accepted.
 */
#include "import/core/direct/DirectHttp.h"

#include <curl/curl.h>

#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <QUrl>
#include <mutex>

namespace direct {

namespace {

constexpr int kMaxRedirects = 5;

// What the libcurl callbacks share during one request. It lives on the stack of Once, which
// outlasts curl_easy_perform, and the callbacks get it as their user pointer.
struct Transfer {
  QFile* file = nullptr;
  qint64 bytes = 0;
  bool writeFailed = false;
  QByteArray statusLine;
  const std::atomic<bool>* abort = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const qint64 n = qint64(size * count);
  if (t->file->write(data, n) != n) {
    t->writeFailed = true;
    // Any count other than the one handed in makes libcurl end the transfer with an error.
    return 0;
  }
  t->bytes += n;
  return size_t(n);
}

size_t Header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const QByteArray line(data, qsizetype(size * count));
  // One response can bring several status lines, such as an interim 100 before the 200. Each
  // overwrites the one before, so the last remains.
  if (line.startsWith("HTTP/")) t->statusLine = line.trimmed();
  return size * count;
}

// A result other than 0 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK. libcurl also calls this
// while no data arrive, so an abort gets through to a silent server.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

// "HTTP/1.1 404 Not Found" gives "Not Found".
QString ReasonOf(const QByteArray& statusLine) {
  const QList<QByteArray> parts = statusLine.split(' ');
  if (parts.size() < 3) return {};
  // The 2 stands for the two spaces: 8 + 3 + 2 = 13 is where "Not Found" starts in the example.
  // HTTP/2 sends no phrase, which gives an empty reason.
  return QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2)).trimmed();
}

bool IsWeb(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// libcurl's global setup must not run twice at once, and HttpGet may be called from several
// threads.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request without following a redirect; location gets the redirect's target.
THttpResult Once(const THttpGet& request, const QUrl& url, const std::atomic<bool>& abort,
                 QString& location) {
  THttpResult result;
  // Every hop truncates the target, so the body of a redirect page does not remain in front of the
  // real file.
  QFile file(request.target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    result.reason = file.errorString();
    return result;
  }
  Transfer transfer;
  transfer.file = &file;
  transfer.abort = &abort;
  CURL* easy = curl_easy_init();
  const QByteArray urlBytes = url.toEncoded();
  curl_slist* headers = curl_slist_append(
      nullptr, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*");
  curl_easy_setopt(easy, CURLOPT_URL, urlBytes.constData());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // With libcurl following by itself, HttpGet could not test the next address before the login
  // goes out.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible)");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = QFile::encodeName(request.caFile);
  if (!caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
  // Less than one byte per second for 60 seconds ends the transfer. There is no limit on the total
  // time, so a large file on a slow line can finish.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
  // Keeps libcurl from using signals for its timeouts, which does not work in a program with
  // several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // An empty string switches proxies off, including those named in environment variables.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  // Progress is off by default; without this line the callback would not run and an abort would go
  // unnoticed.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  const QByteArray user = request.user.toUtf8();
  const QByteArray password = request.password.toUtf8();
  // Judged by the address of this hop, not by the one the caller first asked for.
  if (!user.isEmpty() && !password.isEmpty() &&
      LoginAllowed(QString::fromLatin1(urlBytes), request.loginHost)) {
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
    curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    result.loginSent = true;
  }
  const CURLcode code = curl_easy_perform(easy);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  char* redirect = nullptr;
  // The redirect text belongs to the handle, so it is copied into `location` before
  // curl_easy_cleanup frees it.
  if (status >= 300 && status < 400 &&
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
    location = QString::fromUtf8(redirect);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);
  file.close();

  result.status = status;
  result.bytes = transfer.bytes;
  result.reason = ReasonOf(transfer.statusLine);
  // The flag is tested as well because an abort may come just after the last byte; the result then
  // counts as aborted although libcurl reported success.
  if (code == CURLE_ABORTED_BY_CALLBACK || abort) {
    result.aborted = true;
    result.reason = QStringLiteral("Abbruch");
    return result;
  }
  if (code != CURLE_OK) {
    result.reason =
        transfer.writeFailed ? file.errorString() : QString::fromUtf8(curl_easy_strerror(code));
    return result;
  }
  // A redirect counts as ok, which HttpGet relies on to go on. A 404 is not ok, yet its error page
  // has been written to the target.
  result.ok = status > 0 && status < 400;
  return result;
}

}  // namespace

bool LoginAllowed(const QString& url, const QString& loginHost) {
  const QUrl u(url);
  return IsWeb(u) && u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
         !loginHost.isEmpty() && u.host().compare(loginHost, Qt::CaseInsensitive) == 0;
}

THttpResult HttpGet(const THttpGet& request, const std::atomic<bool>& abort) {
  GlobalInit();
  QUrl url(request.url.trimmed(), QUrl::StrictMode);
  // Hops 0 to 5 make at most six requests: the first and five redirects. If the sixth answer
  // redirects again, the result is turned into a failure.
  for (int hop = 0;; ++hop) {
    // Tested for redirect targets too, so a server cannot lead the request to another scheme such
    // as "file:".
    if (!IsWeb(url)) {
      THttpResult refused;
      refused.reason = QStringLiteral("keine http- oder https-Adresse");
      return refused;
    }
    QString location;
    THttpResult result = Once(request, url, abort, location);
    if (location.isEmpty() || !result.ok || result.aborted) return result;
    if (hop == kMaxRedirects) {
      result.ok = false;
      result.reason = QStringLiteral("zu viele Weiterleitungen");
      return result;
    }
    // A relative target is completed from the current address; an absolute one replaces it.
    url = url.resolved(QUrl(location));
  }
}

TDirectTransfer::TDirectTransfer(QObject* parent) : QObject(parent) {}

TDirectTransfer::~TDirectTransfer() {
  // The flag comes first, so that the wait ends soon. Without the wait the worker would go on
  // using `abort_` in a destroyed object.
  abort_ = true;
  if (thread_) {
    thread_->wait();
    delete thread_;
  }
}

bool TDirectTransfer::Start(std::vector<THttpGet> requests, bool stopWhileNothingArrived) {
  if (thread_) return false;
  abort_ = false;
  // The worker calls its own copy, so assigning `Get` during a run does not touch the function in
  // use.
  auto get = Get;
  thread_ = QThread::create([this, get, requests = std::move(requests), stopWhileNothingArrived] {
    std::vector<THttpResult> results;
    bool arrived = false;
    for (size_t i = 0; i < requests.size(); ++i) {
      // Queued, so the signal is emitted on this object's thread and not on the worker.
      QMetaObject::invokeMethod(
          this, [this, i] { emit Started(int(i)); }, Qt::QueuedConnection);
      results.push_back(get(requests[i], abort_));
      if (results.back().ok) arrived = true;
      if (results.back().aborted) break;
      // With the flag set and three requests, a failed first one ends the list with one result.
      // Once one has succeeded, later failures no longer stop it. An aborted request ends the list
      // in either case and is its last result.
      if (!results.back().ok && stopWhileNothingArrived && !arrived) break;
    }
    QMetaObject::invokeMethod(
        this, [this, results] { Done(results); }, Qt::QueuedConnection);
  });
  thread_->start();
  return true;
}

void TDirectTransfer::Done(std::vector<THttpResult> results) {
  // The worker posts this call as its last step and may still be running, and a running QThread
  // must not be deleted.
  thread_->wait();
  delete thread_;
  // Cleared before the signal, so that a slot of Finished sees Running as false and can start the
  // next transfer.
  thread_ = nullptr;
  emit Finished(std::move(results));
}

}  // namespace direct
