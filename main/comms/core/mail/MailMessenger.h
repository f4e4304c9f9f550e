// What the internal mail needs of the workstation messenger. The main program wires it to its
// messenger: the stations online, sending a memo to one of them, and the notice that the list
// of stations changed. A station is "user | computer", as the messenger names it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TMailMessenger {
 public:
  virtual ~TMailMessenger() = default;
  virtual QStringList OnlineStations() const = 0;
  // Sends the lines as one memo; the messenger adds the sender and the time.
  virtual void SendMemo(const QString& station, const QStringList& lines) = 0;
  // Sets (or, with an empty function, releases) the handler called when the stations change.
  virtual void SetUserListChanged(std::function<void()> handler) = 0;
};
