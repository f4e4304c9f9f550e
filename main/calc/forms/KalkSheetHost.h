// What the calculation editor's sheet widgets (sums, groups and coverage, surcharges) need of the
// editor window: the row list, the level, the current row and the few frame services they call.
// The window fills it with its own members; tests fill it with a small fixture. Every hook may
// be unset (it then does nothing, or answers 0 / an empty text / null).
#pragma once

#include <QPoint>
#include <QString>
#include <functional>

#include "calc/core/DMKalk.h"

class TVAccess;
struct TFirmSettings;

namespace calc {

struct KalkSheetHost {
  KalkRowStore* Store = nullptr;  // the background calculation
  const TFirmSettings* Firm = nullptr;
  // The editor's title, lot and end multipliers, kept with the background calculation.
  KalkMultipliers* TitleMult = nullptr;
  KalkMultipliers* LotMult = nullptr;
  KalkMultipliers* EndMult = nullptr;

  std::function<int()> Level;
  // Changes the level of every sheet; the background calculation takes it and starts a totals
  // pass.
  std::function<void(int level)> SetLevel;
  // The row shown by the editor and its index in the row list (-1: none).
  std::function<TKalkZeile&()> CurrentRow;
  std::function<int()> CurrentIndex;
  std::function<void(const TKalkZeile& row, int index)> SetCurrentRow;
  // The progress meter (percent); hourglass with page control and tree disabled.
  std::function<void(int percent)> SetMeter;
  std::function<void(bool on)> SetBusy;
  std::function<void()> SelectTreeRoot;
  // The total-time text of minutes in the editor's display mode, and its menu at a global point.
  std::function<QString(double minutes)> TimeText;
  std::function<void(QPoint global)> TimeDisplayMenu;
  // The position sheet's project columns, the position sheet again, a page by its code, closing.
  std::function<void()> ShowProjectColumns;
  std::function<void()> ShowPosition;
  std::function<void(int code)> GoToPage;
  std::function<void()> CloseWindow;
  // The project record view (`FKT_Klk`) and the group catalogue view (`GRP_K`, opened on first
  // use); null when not at hand.
  std::function<TVAccess*()> Project;
  std::function<TVAccess*()> Groups;
};

}  // namespace calc
