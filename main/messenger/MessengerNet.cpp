/*
 * Provides the IPv4 groundwork of the messenger: text parsing for addresses, networks and peers, a
 * look at the machine's interfaces, and a non-blocking UDP socket. Addresses and ports are held in
 * host byte order throughout and are swapped only where they enter or leave a system structure.
 * Malformed text yields nullopt and socket calls report failure by their return value. A socket
 * must be opened before it can carry data; on a closed one, reading, sending and polling simply
 * report nothing or false.
 */
#include "MessengerNet.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "MessengerWire.h"

namespace {

// The ends are handled apart because shifting a 32-bit value by 32 or by a negative count is
// undefined. Prefix 24 gives ~0x000000FF = 0xFFFFFF00.
uint32_t PrefixMask(int prefix) {
  return prefix <= 0 ? 0u : prefix >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
}

int MaskPrefix(uint32_t mask) {
  int prefix = 0;
  while (prefix < 32 && (mask & (0x80000000u >> prefix))) ++prefix;
  return prefix;
}

sockaddr_in ToSockAddr(const TDatagramAddress& address) {
  sockaddr_in result{};
  result.sin_family = AF_INET;
  result.sin_addr.s_addr = htonl(address.Address);
  result.sin_port = htons(address.Port);
  return result;
}

// Runs f on every IPv4 interface that is up.
template <typename F>
void ForEachIPv4Interface(F f) {
  // The list is freed after the loop, so f must copy what it needs and keep no pointer into an
  // entry.
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return;
  for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
    if (!(entry->ifa_flags & IFF_UP)) continue;
    f(*entry);
  }
  ::freeifaddrs(list);
}

// Casts without looking at the family, so the address must be non-null and IPv4.
uint32_t HostOrder(const sockaddr* address) {
  return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

// toUInt would accept a leading plus, hence the extra test. Port 0 is refused because it names no
// real destination.
std::optional<uint16_t> ParsePort(const QString& text) {
  bool ok = false;
  const uint value = text.toUInt(&ok);
  if (!ok || value == 0 || value > 65535 || text.startsWith(u'+')) return std::nullopt;
  return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<uint32_t> ParseIPv4(const QString& text) {
  // A NUL would end the text early for inet_pton.
  if (text.size() > 15 || text.contains(QChar(0))) return std::nullopt;
  in_addr address{};
  // inet_pton takes exactly four decimal parts, no shortened or octal forms.
  if (::inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1) return std::nullopt;
  return ntohl(address.s_addr);
}

QString FormatIPv4(uint32_t address) {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(address >> 24)
      .arg((address >> 16) & 0xFF)
      .arg((address >> 8) & 0xFF)
      .arg(address & 0xFF);
}

// A literal address skips the name lookup, which can block the calling thread. Of several results
// the first one is taken.
std::optional<uint32_t> ResolveIPv4(const QString& host) {
  if (auto literal = ParseIPv4(host)) return literal;
  if (host.isEmpty() || host.contains(QChar(0))) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
    return std::nullopt;
  const uint32_t address = HostOrder(found->ai_addr);
  ::freeaddrinfo(found);
  return address;
}

std::optional<TIPv4Network> TIPv4Network::Parse(const QString& text) {
  const QString trimmed = text.trimmed();
  const qsizetype slash = trimmed.indexOf(u'/');
  TIPv4Network network;
  auto address = ParseIPv4(slash < 0 ? trimmed : trimmed.left(slash));
  if (!address) return std::nullopt;
  if (slash >= 0) {
    const QString prefixText = trimmed.mid(slash + 1);
    bool ok = false;
    const int prefix = prefixText.toInt(&ok);
    if (!ok || prefix < 0 || prefix > 32 || prefixText.startsWith(u'+') ||
        prefixText.startsWith(u'-'))
      return std::nullopt;
    network.Prefix = prefix;
  }
  network.Address = *address & PrefixMask(network.Prefix);
  return network;
}

// Address must already have its host bits cleared, otherwise no address can match.
bool TIPv4Network::Contains(uint32_t address) const {
  return (address & PrefixMask(Prefix)) == Address;
}

std::optional<TMessengerPeer> TMessengerPeer::Parse(const QString& text) {
  const QString trimmed = text.trimmed();
  const qsizetype colon = trimmed.lastIndexOf(u':');
  // Refuses both a missing colon and an empty host.
  if (colon <= 0) return std::nullopt;
  TMessengerPeer peer;
  peer.Host = trimmed.left(colon);
  auto port = ParsePort(trimmed.mid(colon + 1));
  if (!port || !IsValidStationName(peer.Host)) return std::nullopt;
  peer.Port = *port;
  return peer;
}

std::vector<TIPv4Network> LocalNetworks() {
  // Loopback is listed from the start, so it is present even if no interface reports it.
  std::vector<TIPv4Network> networks{{0x7F000000u, 8}};
  ForEachIPv4Interface([&](const ifaddrs& entry) {
    if (!entry.ifa_netmask) return;
    const uint32_t address = HostOrder(entry.ifa_addr);
    const int prefix = MaskPrefix(HostOrder(entry.ifa_netmask));
    const TIPv4Network network{address & PrefixMask(prefix), prefix};
    for (const TIPv4Network& known : networks)
      if (known.Contains(address) && known.Prefix <= prefix) return;
    networks.push_back(network);
  });
  return networks;
}

// A boundTo of 0 takes every interface; otherwise only the one with that address counts.
// Duplicates are dropped so that a caller sending to each entry does not send twice to the same
// address.
std::vector<uint32_t> LocalBroadcastAddresses(uint32_t boundTo) {
  std::vector<uint32_t> addresses;
  ForEachIPv4Interface([&](const ifaddrs& entry) {
    if ((entry.ifa_flags & IFF_LOOPBACK) || !(entry.ifa_flags & IFF_BROADCAST)) return;
    if (boundTo != 0 && HostOrder(entry.ifa_addr) != boundTo) return;
    if (!entry.ifa_broadaddr || entry.ifa_broadaddr->sa_family != AF_INET) return;
    const uint32_t address = HostOrder(entry.ifa_broadaddr);
    for (uint32_t known : addresses)
      if (known == address) return;
    addresses.push_back(address);
  });
  return addresses;
}

// The result lies between 28000 and 28999, so two different names can share a port.
uint16_t DefaultBoxPort(const QString& boxName) {
  // FNV-1a over the upper-case name: stable across programs and builds.
  uint32_t hash = 2166136261u;
  for (char c : boxName.toUpper().toUtf8()) {
    // Without the cast, a signed char above 0x7F would be sign-extended and alter the upper bits
    // of the hash.
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<uint16_t>(28000 + hash % 1000);
}

TDatagramSocket::~TDatagramSocket() {
  Close();
}

// An open socket is closed first, so after a failure the object is closed, not back on its former
// port.
bool TDatagramSocket::Open(uint32_t address, uint16_t port, QString* error) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  // Broadcasts carry the notices to every workstation. No SO_REUSEADDR: the port is this
  // socket's alone.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // Address 0 binds to all interfaces; with port 0 the system picks one, which LocalPort then
  // tells.
  const sockaddr_in local = ToSockAddr({address, port});
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    // The error text is taken before close, which may overwrite errno.
    if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void TDatagramSocket::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

uint16_t TDatagramSocket::LocalPort() const {
  if (fd_ < 0) return 0;
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
  return ntohs(local.sin_port);
}

// The zero timeout makes this return at once. A pending socket error counts as readable too, so
// that the next ReadOne collects it.
bool TDatagramSocket::Readable() const {
  if (fd_ < 0) return false;
  pollfd entry{fd_, POLLIN, 0};
  int n;
  do {
    n = ::poll(&entry, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (entry.revents & (POLLIN | POLLERR));
}

// Nothing stands for a closed socket, an empty queue and a receive error alike. An empty datagram
// is still a Datagram, with empty data.
TDatagramSocket::ReadResult TDatagramSocket::ReadOne(QByteArray& data, TDatagramAddress& from) {
  data.clear();
  if (fd_ < 0) return ReadResult::Nothing;
  // One byte more than the limit shows a longer datagram; MSG_TRUNC reports its true size.
  QByteArray buffer(kMaxMessageBytes + 1, Qt::Uninitialized);
  sockaddr_in source{};
  socklen_t size = sizeof source;
  ssize_t n;
  do {
    n = ::recvfrom(fd_, buffer.data(), static_cast<size_t>(buffer.size()), MSG_TRUNC,
                   reinterpret_cast<sockaddr*>(&source), &size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return ReadResult::Nothing;
  from = {ntohl(source.sin_addr.s_addr), ntohs(source.sin_port)};
  // The oversized datagram is already consumed; data stays empty, but from names its sender.
  if (n > kMaxMessageBytes) return ReadResult::TooLong;
  buffer.truncate(n);
  data = std::move(buffer);
  return ReadResult::Datagram;
}

// True means the system accepted the whole datagram, not that it arrived. A full send buffer gives
// false instead of waiting.
bool TDatagramSocket::SendTo(const TDatagramAddress& to, const QByteArray& data) {
  if (fd_ < 0) return false;
  const sockaddr_in target = ToSockAddr(to);
  ssize_t n;
  do {
    n = ::sendto(fd_, data.constData(), static_cast<size_t>(data.size()), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target);
  } while (n < 0 && errno == EINTR);
  return n == data.size();
}
