// CalcState: the calculation state the main program holds once and hands to every calculation
// window by reference: the calculation level last worked on and the time-entry unit. Both last
// as long as the program runs and are never written back into the firm settings. Main thread only.
#pragma once

#include "GetFir_Para.h"

namespace calc {

struct CalcState {
  int CurrentCalcLevel = 1;  // 1..3
  int TimeEntryUnit = 0;     // TimeUnit of TimeUnits.h, 0..4
  // The height the calculation window last had on the pages 1, 5, 6 and 7, for the next opening;
  // 0 until it had one.
  int KalkFormHeight = 0;

  // The start state: level 1 and the entry unit of the firm's TimeSwitch (5 or more counts 0).
  static CalcState FromFirm(const TFirmSettings& firm) {
    CalcState state;
    state.TimeEntryUnit = firm.TimeSwitch < 5 ? firm.TimeSwitch : 0;
    return state;
  }
};

}  // namespace calc
