// The address window's side of the phone-directory hand-over. In receive mode the receiver listens
// on a local socket that only its own user may open, and names that socket on line 3 of the info
// file "klicktel.tmp" in the program's root folder, where the plug-in looks for it.
//
// A frame is dwData and the length of the text (each 32 bits, little-endian), then the text in
// Windows-1252. A frame counts only from a peer of the same user, in receive mode, with dwData 325
// and a text of at most 64 KiB; other frames are passed over without a reply, and a connection
// that announces a longer text or belongs to another user is dropped. Each counted frame whose text
// is not blank reaches OnAddressReceived, on the thread the receiver lives on (the main thread).
//
// Receive mode starts off. Switching it off, and destroying the receiver, stops listening, drops
// the connections and deletes the info file.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "masterdata/core/PhoneDirectory.h"

class QLocalServer;
class QLocalSocket;

namespace masterdata {

inline constexpr quint32 kPhoneDirectoryDataId = 325;
inline constexpr quint32 kPhoneDirectoryMaxText = 64 * 1024;

class TPhoneDirectoryReceiver : public QObject {
  Q_OBJECT

 public:
  // rootFolder holds the info file. acceptedUser is the only user whose frames count; the user of
  // this process unless a test says otherwise.
  explicit TPhoneDirectoryReceiver(std::filesystem::path rootFolder, QObject* parent = nullptr);
  TPhoneDirectoryReceiver(std::filesystem::path rootFolder, unsigned acceptedUser,
                          QObject* parent = nullptr);
  ~TPhoneDirectoryReceiver() override;

  bool ReceiveMode() const { return server_ != nullptr; }
  // On: listens and writes the info file (an existing one is replaced). When either fails, the
  // error "Die Informationen für Klicktel konnten nicht geschrieben werden!" is shown, receive mode
  // stays off and false is returned. Off: always succeeds.
  bool SetReceiveMode(bool on);

  std::filesystem::path InfoFilePath() const;
  // The socket's name as line 3 of the info file gives it; empty while receive mode is off.
  QString ServerName() const;

  std::function<void(const TPhoneDirectoryAddress&)> OnAddressReceived;

 private:
  void Stop();
  void AcceptConnections();
  void ReadFrames(QLocalSocket* socket);

  std::filesystem::path rootFolder_;
  unsigned acceptedUser_;
  QLocalServer* server_ = nullptr;
};

}  // namespace masterdata
