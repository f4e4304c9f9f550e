// A small HTTP/1.0 server on 127.0.0.1 (port chosen by the system) for tests of http clients: it
// answers each path with a status and a body given by the test, closes every connection after
// one answer, drops connections that begin with a TLS handshake (so that a client falls back to
// http), and records the requests. It stops with the object; every wait is bounded.
#pragma once

#include <QByteArray>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ticker_test {

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    QByteArray body;
    int delayMs = 0;  // before the answer
  };
  struct Request {
    QByteArray method, path, body;
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  int Port() const { return port_; }
  QByteArray Url(const char* path) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + path;
  }
  void Set(const std::string& path, int status, const QByteArray& body, int delayMs = 0) {
    std::lock_guard lock(mutex_);
    replies_[path] = {status, body, delayMs};
  }
  std::vector<Request> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Connections that began with a TLS handshake.
  int TlsAttempts() const { return tlsAttempts_.load(); }

 private:
  void Serve();
  void Handle(int client);

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> tlsAttempts_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::vector<Request> requests_;
};

}  // namespace ticker_test
