// The year change of the turnover figures: each record's twelve monthly figures of the current
// year become the previous year's and the current ones 0, for the materials (MAT) or the
// customers (ADR, kind letter "D", which lie behind each other in key 0).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TVAccess;

namespace maintenance {

enum class YearPage { Material, Customers };

struct TYearChangeResult {
  int moved = 0;           // records updated
  QStringList refused;     // records whose update the engine refused, with the status
  int16_t readStatus = 0;  // the read that ended the walk, when it was no end of file
  bool stopped = false;    // the stop request ended the walk
};

struct TYearChangeHooks {
  // Asked before each record; true ends the walk before it.
  std::function<bool()> Stop;
  // Each record before it is moved (for the display).
  std::function<void(const TVAccess&)> Visit;
};

// Updates in engine transactions of at most this many records, so that a run holds few locks.
inline constexpr int kYearChangeBatch = 500;

// Walks `view` (an open view of the page's table) on key 0 from its start and moves every
// record's figures. A refused update is named in the result and the walk goes on; a failed read
// ends it.
TYearChangeResult RunYearChange(TVAccess& view, YearPage page, const TYearChangeHooks& hooks = {});

// The record's name for the display and the refusal list: its number and first name line.
QString YearRecordName(const TVAccess& view, YearPage page);

}  // namespace maintenance
