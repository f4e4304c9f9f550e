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

// The year the page's figures were last moved in, kept in firm record 1 (`firm`: an open view of
// the firm table), so that every window and workstation knows it; 0 when never or unreadable.
int LastChangeYear(TVAccess& firm, YearPage page);
// Stores the year; 0 or the engine's status.
int16_t SetLastChangeYear(TVAccess& firm, YearPage page, int year);

// Whether the data file at `path` can be had alone: opens it exclusively and closes it again at
// once. 0 when nobody else has it open, 88 when another window or workstation has, else the
// engine's status. The caller's own views of the file must be closed.
int16_t ProbeExclusive(const std::string& path);

// The refusal of a start because the table is in use elsewhere.
QString TableInUseMessage(YearPage page);

// The record's name for the display and the refusal list: its number and first name line.
QString YearRecordName(const TVAccess& view, YearPage page);

}  // namespace maintenance
