#include "FeedHttp.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

namespace {

struct Transfer {
  QFile* file = nullptr;
  qint64 bytes = 0;
  bool writeFailed = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const qint64 n = qint64(size * count);
  if (t->file->write(data, n) != n) {
    t->writeFailed = true;
    return 0;
  }
  t->bytes += n;
  return size_t(n);
}

class CurlFeedClient : public TFeedHttpClient {
 public:
  CurlFeedClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

  TFeedResponse Fetch(const TFeedRequest& request, const QString& targetFile,
                      const std::function<bool()>& aborted,
                      const std::function<void(const QString&)>& status) override {
    if (!IsWebAddress(request.Url)) {
      TFeedResponse refused;
      refused.Error = QStringLiteral("keine http- oder https-Adresse");
      return refused;
    }
    QUrl url(request.Url);
    if (url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0) {
      QUrl secure = url;
      secure.setScheme(QStringLiteral("https"));
      if (secure.port() == 80) secure.setPort(-1);
      bool connected = false;
      TFeedResponse first = Run(request, QString::fromLatin1(secure.toEncoded()), targetFile,
                                aborted, status, connected);
      // Only a server that does not speak https at all is asked over http.
      if (first.Completed || first.Aborted || connected) return first;
    }
    bool connected = false;
    return Run(request, QString::fromLatin1(url.toEncoded()), targetFile, aborted, status,
               connected);
  }

 private:
  TFeedResponse Run(const TFeedRequest& request, const QString& url, const QString& targetFile,
                    const std::function<bool()>& aborted,
                    const std::function<void(const QString&)>& status, bool& connected) {
    TFeedResponse response;
    QFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      response.Error = file.errorString();
      return response;
    }
    Transfer transfer{&file};
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray accept = ("Accept: " + request.Accept).toUtf8();
    curl_slist* headers = curl_slist_append(nullptr, accept.constData());
    curl_easy_setopt(easy, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (request.Post) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.Body.constData());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(request.Body.size()));
    }
    QByteArray proxy;
    if (!request.ProxyServer.trimmed().isEmpty() && request.ProxyPort > 0) {
      proxy = request.ProxyServer.trimmed().toUtf8();
      curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
      curl_easy_setopt(easy, CURLOPT_PROXYPORT, long(request.ProxyPort));
    } else {
      curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    if (status) status(QStringLiteral("Verbindung herstellen..."));
    curl_multi_add_handle(multi, easy);
    int running = 1;
    CURLcode result = CURLE_OK;
    while (running) {
      curl_multi_perform(multi, &running);
      if (!running) break;
      curl_multi_poll(multi, nullptr, 0, 20, nullptr);
      QCoreApplication::processEvents();
      if (aborted && aborted()) {
        response.Aborted = true;
        break;
      }
    }
    if (!response.Aborted) {
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
    file.close();

    response.Status = code;
    response.Bytes = transfer.bytes;
    // The server answered over HTTP: a failure after that is no reason to fall back.
    connected = code != 0;
    if (response.Aborted) return response;
    if (result != CURLE_OK) {
      response.Error = QString::fromUtf8(curl_easy_strerror(result));
      return response;
    }
    if (transfer.writeFailed) {
      response.Error = file.errorString();
      return response;
    }
    if (status)
      status(QStringLiteral("Empfange ... ") + QString::number(transfer.bytes) +
             QStringLiteral(" Bytes"));
    response.Completed = code < 400;
    if (!response.Completed) response.Error = QStringLiteral("HTTP ") + QString::number(code);
    return response;
  }
};

}  // namespace

std::unique_ptr<TFeedHttpClient> MakeCurlFeedClient() {
  return std::make_unique<CurlFeedClient>();
}

bool IsWebAddress(const QString& url) {
  const QUrl u(url.trimmed(), QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
