// The workstations that work with one data directory: every main program holds one slot of the
// presence file in that directory (a lock on one byte, released by the system when the program
// ends, also when it dies), so that a program can tell whether it is alone with the data.
// Open-file-description locks: two holders within one process count as two.
#pragma once

#include <QString>

class TStationPresence {
 public:
  static constexpr int kSlots = 256;
  static constexpr char kFileName[] = "WKSTATION.LCK";

  // Takes the first free slot of dataPath's presence file; Held() tells whether that worked.
  explicit TStationPresence(const QString& dataPath);
  ~TStationPresence();
  TStationPresence(const TStationPresence&) = delete;
  TStationPresence& operator=(const TStationPresence&) = delete;

  bool Held() const { return slot_ >= 0; }
  // The workstations holding a slot, this one included; -1 when it cannot be told.
  int Count() const;

 private:
  int fd_ = -1;
  int slot_ = -1;
};
