// What the about box tells of the machine it runs on: operating system, processor, memory,
// screen, keyboard, battery, user, folders and printers. A TSystemSource gathers them; the
// program's source reads the running system, tests hand in facts of their own.
//
// The machine's files are read below a root folder ("/" for the running system) so that a test
// can hand a tree of its own: /proc/cpuinfo, /proc/meminfo, /proc/uptime,
// /sys/devices/system/cpu/cpu0/{cpufreq,cache}, /sys/class/power_supply, /sys/class/leds.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace about {

struct TProcessorFacts {
  QString Name, Vendor;
  int SpeedMHz = 0;  // the nominal frequency; 0 when unknown
  int Packages = 0;
  int PhysicalCores = 0;
  int LogicalCores = 0;
  bool Is64Bit = false, HyperThreading = false, MMX = false, Now3D = false;
  uint64_t L1Data = 0, L1Code = 0, L2 = 0, L3 = 0;  // bytes
};

struct TMemoryFacts {
  uint64_t PhysicalFree = 0, PhysicalTotal = 0;
  uint64_t SwapFree = 0, SwapTotal = 0;
  // The commit limit and what of it is not committed.
  uint64_t VirtualFree = 0, VirtualTotal = 0;
};

struct TBatteryFacts {
  QString Status;    // "Voll", "Schwach", "Kritisch", "Lade", "Unbekannt"
  QString FullTime;  // the run time of a full charge at the present draw
  QString RemainingTime;
  QString Percent;
};

struct TSystemFacts {
  // Operating system
  QString OSName, OSType, ServicePack;
  double UptimeSeconds = 0;
  bool Online = false;
  std::optional<QString> OpenGLVersion;  // absent when it could not be read

  TProcessorFacts Processor;
  TMemoryFacts Memory;

  // Screen of the window, whole desktop
  int ScreenWidth = 0, ScreenHeight = 0, DesktopWidth = 0, DesktopHeight = 0;
  int ColorDepth = 0, RefreshRate = 0;

  bool CapsLock = false, NumLock = false, ScrollLock = false;
  std::optional<TBatteryFacts> Battery;

  // User
  QString UserName, Workgroup, ComputerName, DomainName, IP, Comment;
  bool IsAdministrator = false;
  QString ProfileFolder, DocumentsFolder, TempFolder, ProgramsFolder, DesktopFolder,
      StartMenuFolder, HistoryFolder, InternetCacheFolder, TemplatesFolder;

  QString DefaultPrinter;  // empty: none
  QStringList Printers;
};

class TSystemSource {
 public:
  virtual ~TSystemSource() = default;
  virtual TSystemFacts Read() = 0;
  // Only the memory, for the overview's line that is refreshed every second.
  virtual TMemoryFacts Memory() = 0;
};

// The memory the machine's files below root give.
TMemoryFacts ReadMemoryFile(const QString& root);

// The facts the machine's files below root give (processor, memory, running time, lock keys,
// battery); the other fields are left as they are.
void ReadSystemFiles(const QString& root, TSystemFacts& facts);

// A byte count in the largest unit that leaves at least 1: "1,50 KB", "1023,00 Byte".
QString FormatSize(uint64_t bytes);

// A running time as "3 Tage, 04:05:06" ("1 Tag, ..."; without days "04:05:06").
QString DurationText(double seconds);

}  // namespace about
