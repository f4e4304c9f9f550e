// The record check without its window: finds the data files still in an older record layout (the
// 526-byte parts lists of positions and services, the 964-byte cost bookings) by the record length
// the engine's Stat gives, and converts each into a "$" copy in the current layout that then takes
// the data file's place through Replace Files. A file is replaced only when every record was
// converted; otherwise it stays as it was and its copy is removed again.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "maintenance/core/Reorg.h"

class TForm_Controll;

namespace maintenance {

struct TRecordCheckFlags {
  bool pma = false, lma = false, bel = false;
  bool Any() const { return pma || lma || bel; }
};

// A file needs converting when its records have the old length and it holds any: an empty old
// file is left alone.
TRecordCheckFlags DetectRecordCheck(TForm_Controll& controll);

// What the window shows.
struct TRecordCheckView {
  std::function<void(const QString& file)> FileLabel;  // Label2
  std::function<void(const QString& text)> Status;     // Label3
  std::function<void(int percent)> Meter;
  std::function<void()> Pump;
};

inline const char* const kRecordCheckRunning = "Datenüberprüfung läuft! Bitte warten!";

class TRecordCheckRun {
 public:
  TRecordCheckRun(TReorgServices services, TRecordCheckView view)
      : services_(WithDefaults(std::move(services))), view_(std::move(view)) {}
  // Converts the flagged files, PMA first, then LMA, then BEL; true when every one of them was
  // converted to its end and put in place (the done marks may be written then).
  bool Run(const TRecordCheckFlags& flags);
  // One file: 22 for the position parts lists, 12 for the service parts lists, 43 for the cost
  // bookings.
  bool Convert(TableId table);

 private:
  TReorgServices services_;
  TRecordCheckView view_;
};

}  // namespace maintenance
