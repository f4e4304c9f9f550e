// The copy options of the document search window: held in the open document's state, where the
// editor's insertion of copied chain items reads them, stored in the section "PositionsKopie" of
// the window's settings file, and set back to off and 0 whenever the firm settings are read.
#pragma once

#include <QString>

#include "search/core/PositionTree.h"

inline constexpr const char* kCopyOptionsSection = "PositionsKopie";

// The options as the open document's state holds them, and the way back.
TCopyOptions CurrentCopyOptions();
void SetCurrentCopyOptions(const TCopyOptions& options);
// Off and 0.
void ResetCopyOptions();

// The four keys of iniFile; nothing is read (false, options unchanged) when the file is missing.
bool LoadCopyOptions(const QString& iniFile, TCopyOptions& options);
// Writes the four keys; false when the file cannot be written.
bool SaveCopyOptions(const QString& iniFile, const TCopyOptions& options);
