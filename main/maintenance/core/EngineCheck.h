// The engine settings check on this system's engine: new data files have one format (6), so what
// is left to check is the process's open-file limit against what the engine's files need, the
// free memory, and whether the check has run for this user.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class UserRegistry;

namespace maintenance {

inline constexpr int kFileFormatVersion = 6;
inline constexpr int64_t kRequiredOpenFiles = 200;
inline constexpr int64_t kMinimumFreeMemory = 60'000'000;

struct TEngineValue {
  QString label;  // "Max Files:"
  int64_t existing = 0;
  int64_t required = 0;
  bool Passes() const { return existing >= required; }
};

// "Max Files" and "Max Handles" both stand for the open-file limit here.
std::vector<TEngineValue> EngineValues(int64_t openFileLimit);
bool AllPass(const std::vector<TEngineValue>& values);

// The soft limit of open files of this process; -1 when it cannot be read.
int64_t OpenFileLimit();
// Raises the soft limit to at least `minimum` for the rest of the run (no further than the hard
// limit); true when it now reaches `minimum`.
bool RaiseOpenFileLimit(int64_t minimum);

// The memory warning is due when the free memory is below the minimum and the user key holds no
// "Werkora_noMem".
bool MemoryWarningDue(bool enoughMemory, const UserRegistry& registry);
// The window is shown at start until the check has run for this user ("Werkora").
bool ShowAtStart(const UserRegistry& registry);

QString MemoryWarningText(int64_t totalPhysicalBytes);
// The installed physical memory; 0 when unknown.
int64_t TotalPhysicalMemory();

}  // namespace maintenance
