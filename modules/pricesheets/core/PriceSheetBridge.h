// The price-sheet bridge: one call hands a project's calculation to the sheet library. It reads
// the project record and its chain through the library frame's data module, writes the two
// exchange files (ExchangeFiles.h), lets the sheet library show the sheets and removes both files
// again on every path.
//
// The chain is walked with the one chain iterator, so a chain that runs back on itself ends with
// a message and the sheets open with the lines read before. Copper surcharges follow the main
// program's rule of a position (calc::PositionCopperValue), keys and rounding its key rules.
// Every message goes through the message service handed in; nothing here raises to the caller.
// Caller's thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "pricesheets/core/ExchangeFiles.h"

class MessageService;

namespace libframe {
struct TLibraryValues;
}

namespace pricesheets {

// The export's arguments as texts.
struct TBridgeCall {
  QString Firm;        // only its first character is used
  QString Mandant;     // empty or "Standard": the standard data set
  QString CallerCode;  // passed on
  QString Sums;        // 20 numbers joined by ";"
  QString KommNr;
  QString KommNrBez;
  int32_t ErstePos = 0;
  int16_t Level = 1;
};

struct TBridgeServices {
  MessageService* Messages = nullptr;
  QString RootDir;    // the host program's folder, ending in "/"
  QString SchemaDir;  // the program's table schemas
  TExchangeFileNames Files;
  // Shows the sheets from the files; raises std::exception with the text to show.
  std::function<void()> ShowSheets;
};

void RunPriceSheetBridge(const TBridgeCall& call, TBridgeServices& services,
                         libframe::TLibraryValues& values);

// ShowSheets through the sheet library "WKEFB100.dll" in rootDir, loaded for the call and
// unloaded after it; a library that is missing, cannot be loaded or lacks its entry raises
// "WKEFB100.dll kann nicht geladen werden!".
std::function<void()> SheetLibraryCall(const QString& rootDir, void* appHandle,
                                       const QString& callerCode);

}  // namespace pricesheets
