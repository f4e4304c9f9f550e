// The main program's own program-wide state. It is written on the main thread by the program
// block, the splash window and the login follow-up before any module window opens, and read by the
// module windows afterwards; a new login sets the rights part afresh.
//
// The rest of the program-wide state has its one place elsewhere: RootDir and UserSettingsDir in
// the service object's environment (TForm_Controll::Environment); DataPath and the option words,
// FirmNo, FirmDataCreated and the firm settings in its firm state (TForm_Controll::Firm,
// ControllSettings.h); ProgramVersionInfo in SystemUtils.h.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// An error occurred while the application objects were created; no message loop runs.
extern bool StartFailed;

// The engine version as the splash shows it ("9.5 L", or "Fehler: " and the status), at most
// 255 characters, and the number before its first "." (10 when it has none).
extern QString EngineVersionText;
extern uint8_t EngineMajorVersion;

// One flag per module that has a read-only mode; the rights set them at every login (value 200 of
// the entry), and a module window reads its flag when it opens.
inline constexpr int kReadOnlyFlagCount = 50;
extern std::array<bool, kReadOnlyFlagCount> ReadOnlyFlags;
