/*
 * Answers HTTP requests from a table of replies on one background thread. The constructor binds
 * and listens before it starts the thread, so a client can connect as soon as the object exists.
 * The thread takes one connection at a time, so a delayed reply holds up the next client too.
 * Replies and recorded requests are shared with the test's thread under the mutex; the stop flag
 * and the TLS counter are atomic.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace ticker_test {

LoopbackHttpServer::LoopbackHttpServer() {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  listen(fd_, 8);
  socklen_t len = sizeof addr;
  // Port 0 let the system choose; this reads back the choice.
  getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The thread must have ended before the socket closes, or it would poll a descriptor number that
  // may belong to something else by then.
  stop_ = true;
  thread_.join();
  close(fd_);
}

void LoopbackHttpServer::Serve() {
  // Bounded: the tests end long before.
  for (int rounds = 0; !stop_ && rounds < 6000; ++rounds) {
    pollfd p{fd_, POLLIN, 0};
    // The short timeout lets an idle loop see the stop flag within about 20 ms.
    if (poll(&p, 1, 20) <= 0) continue;
    const int client = accept(fd_, nullptr, nullptr);
    if (client < 0) continue;
    Handle(client);
    close(client);
  }
}

void LoopbackHttpServer::Handle(int client) {
  QByteArray data;
  char buffer[4096];
  for (int reads = 0; reads < 200; ++reads) {
    // A client on a loaded machine may take a while to send its first bytes (a TLS hello too).
    pollfd p{client, POLLIN, 0};
    if (poll(&p, 1, data.isEmpty() ? 2000 : 50) <= 0) break;
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    data.append(buffer, n);
    if (!data.isEmpty() && uint8_t(data[0]) == 0x16) {  // TLS: not spoken here
      ++tlsAttempts_;
      return;
    }
    const qsizetype headerEnd = data.indexOf("\r\n\r\n");
    if (headerEnd < 0) continue;
    // Lower-casing keeps the length, so the position found also fits the original data; 15 is the
    // length of "content-length:".
    const qsizetype lengthAt = data.toLower().indexOf("content-length:");
    const qsizetype bodyLength =
        lengthAt >= 0 && lengthAt < headerEnd
            ? data.mid(lengthAt + 15, data.indexOf("\r\n", lengthAt) - lengthAt - 15)
                  .trimmed()
                  .toInt()
            : 0;
    // With the blank line found at 60 and a body of 5 bytes, the request is complete at 69 bytes.
    if (data.size() >= headerEnd + 4 + bodyLength) break;
  }
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  // A request whose headers never ended is neither recorded nor answered.
  if (headerEnd < 0) return;
  const QList<QByteArray> first = data.left(data.indexOf("\r\n")).split(' ');
  Request request{first.value(0), first.value(1), data.mid(headerEnd + 4)};
  Reply reply{404, "not here"};
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    const std::string path =
        request.path
            .left(request.path.indexOf('?') >= 0 ? request.path.indexOf('?') : request.path.size())
            .toStdString();
    if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
  }
  // The lock is released by now, so the test can call Set and Requests during the delay.
  if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
  const QByteArray answer =
      "HTTP/1.0 " + QByteArray::number(reply.status) +
      " X\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
      "\r\n\r\n" + reply.body;
  // If the client has gone, MSG_NOSIGNAL turns the SIGPIPE that would end the process into an
  // error.
  send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
}

}  // namespace ticker_test
