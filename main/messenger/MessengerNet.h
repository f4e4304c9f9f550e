// The datagram transport under the workstation messenger: IPv4 addresses, the networks messages
// are accepted from, the peers a message to every workstation goes to, and the UDP socket of a
// message box. A box is one UDP port on every workstation; its socket is bound exclusively, so a
// second program on the same host cannot take the box of a running one.
//
// Addresses are IPv4 in host byte order. Nothing here throws or keeps global state.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct TDatagramAddress {
  uint32_t Address = 0;
  uint16_t Port = 0;
  bool operator==(const TDatagramAddress&) const = default;
};

// "a.b.c.d" only; names are not looked up.
std::optional<uint32_t> ParseIPv4(const QString& text);
QString FormatIPv4(uint32_t address);

// An IPv4 literal, else the host name looked up through the system's resolver (this may block
// for as long as the resolver takes).
std::optional<uint32_t> ResolveIPv4(const QString& host);

// A network given as "a.b.c.d/prefix" or a single host "a.b.c.d".
struct TIPv4Network {
  uint32_t Address = 0;  // with the host bits cleared
  int Prefix = 32;       // 0..32
  static std::optional<TIPv4Network> Parse(const QString& text);
  bool Contains(uint32_t address) const;
  bool operator==(const TIPv4Network&) const = default;
};

// A workstation that messages to every workstation reach: "host:port", host an IPv4 literal or a
// name (looked up when a message is sent), port 1..65535.
struct TMessengerPeer {
  QString Host;
  uint16_t Port = 0;
  static std::optional<TMessengerPeer> Parse(const QString& text);
  bool operator==(const TMessengerPeer&) const = default;
};

// This host and its local subnets: 127.0.0.0/8 and the subnet of every IPv4 interface that is up.
std::vector<TIPv4Network> LocalNetworks();

// The broadcast address of every IPv4 interface that is up and can broadcast; with boundTo not 0,
// only of the interface that holds that address (a socket bound to it reaches no other).
std::vector<uint32_t> LocalBroadcastAddresses(uint32_t boundTo = 0);

// The port of a box name on every workstation, 28000..28999; box names are compared without
// regard to case, as the names of the boxes were.
uint16_t DefaultBoxPort(const QString& boxName);

// One UDP socket. Readable and the reads may run on different threads at once (they touch only
// the descriptor); opening and closing must not overlap them.
class TDatagramSocket {
 public:
  enum class ReadResult { Nothing, Datagram, TooLong };

  TDatagramSocket() = default;
  ~TDatagramSocket();
  TDatagramSocket(const TDatagramSocket&) = delete;
  TDatagramSocket& operator=(const TDatagramSocket&) = delete;

  // Binds to address:port (port 0: one the system picks) without sharing the port with any
  // other socket. False with the system's error text when that fails.
  bool Open(uint32_t address, uint16_t port, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint16_t LocalPort() const;

  // True when a datagram (or an error report) is waiting; never blocks.
  bool Readable() const;
  // Takes the next waiting datagram without blocking. A datagram longer than kMaxMessageBytes is
  // taken and reported as TooLong, its bytes dropped.
  ReadResult ReadOne(QByteArray& data, TDatagramAddress& from);
  // Sends one datagram; false when the system refused it.
  bool SendTo(const TDatagramAddress& to, const QByteArray& data);

 private:
  int fd_ = -1;
};
