// BTRVI: the main program's direct engine call, for the few places that talk to the engine
// without a table object (the engine-version query of the splash window), and texts that modules
// far apart hand to each other.
//
// BTRVID (declared in BTRVAPI32.h) is the table layer's own binding: the same engine library and
// the same loading as every table of the process, so that the splash window and the tables never
// talk to two engines. Arguments as the engine takes them (operation, position block, data buffer,
// data length in and out, key buffer of 255 bytes, key number, 16-byte client identifier); the
// result is the engine status.
//
// The texts are no process-wide variables: the program holds one TModuleTexts and hands it to the
// modules that write and read them, as it hands them TMainWindowServices; main thread only.
#pragma once

#include <QString>

#include "BTRVAPI32.h"

struct TModuleTexts {
  // The last error of the document editor's background position controller.
  QString PosControllerErrorText;
  // A calculation factor of the position calculation, as text.
  QString CalcFactorText;
};
