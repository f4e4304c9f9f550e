// The main form's own state (THauptform::State). The program block puts the program and engine
// versions the splash window read into it, the login follow-up sets the read-only flags; the module
// windows read it afterwards through what the composition root hands them; a new login sets the
// rights part afresh. Main thread only. Whether the start failed is the program block's
// (TProgramStart::StartFailed).
//
// The rest of the program-wide state has its one place elsewhere: RootDir and UserSettingsDir in
// the service object's environment (TForm_Controll::Environment); DataPath and the option words,
// FirmNo, FirmDataCreated and the firm settings in its firm state (TForm_Controll::Firm,
// ControllSettings.h).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "SystemUtils.h"

// One flag per module that has a read-only mode.
inline constexpr int kReadOnlyFlagCount = 50;

struct TMainState {
  // The engine version as the splash shows it ("9.5 L", or "Fehler: " and the status), at most
  // 255 characters, and the number before its first "." (10 when it has none).
  QString EngineVersionText;
  uint8_t EngineMajorVersion = 10;
  // The program's own file as the splash read it; FileVersion is its build.
  TFileVersionInfo ProgramVersion;
  // The rights set them at every login (value 200 of the entry), and a module window reads its
  // flag when it opens.
  std::array<bool, kReadOnlyFlagCount> ReadOnlyFlags{};
  // The record position of a project the payments window shows when it is activated next (0:
  // none). Whoever brings that window up for a project sets it; the window clears it on taking
  // it, and opening the window from the menu clears it, so that a stale value never shows.
  uint32_t PendingProjectPosition = 0;
};
