// The catalogue windows' opening state: the key of the record at which a catalogue window is to
// open next, at most 20 characters; for the address window the kind letter followed by the
// account ("D10001"). A caller sets it and then opens or activates the window, which shows that
// record and clears the key. The composition root owns one and hands its Take to the windows.
// Main thread only.
#pragma once

#include <QString>
#include <utility>

inline constexpr int kOpenAtKeyLength = 20;

class TOpenAtKey {
 public:
  // Sets the key to key, cut to kOpenAtKeyLength characters.
  void Set(const QString& key) { key_ = key.left(kOpenAtKeyLength); }
  // The pending key; empty afterwards.
  QString Take() { return std::exchange(key_, QString()); }

 private:
  QString key_;
};
