// Small system services the main program shares: the name of the running system, the free-memory
// check, well-known folders, the version information of a file, the recycle bin and emptying the
// keyboard queue. None keeps state; all run on the main thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// What is known of one file. On Linux a program file has no version resource: the version texts
// are filled only for the running program, from the application's name, organisation and version.
struct TFileVersionInfo {
  QString TypeName;  // the desktop's description of the file type
  QString CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademarks,
      OriginalFilename, ProductName, ProductVersion, Comments, SpecialBuild, PrivateBuild;
  QString FileKind;
  QString SizeText;       // "1.048.575 Bytes"
  QString ShortSizeText;  // "1.023 KB", "1 MB", or SizeText below 1024 bytes
  bool IsDebug = false, IsPreRelease = false, IsSpecialBuild = false, IsPrivateBuild = false,
       IsPatched = false, IsInfoInferred = false;
  int64_t Size = 0;  // -1 when the file cannot be found
  QDateTime FileDate;
};

// The name the user logged in to the system with (the user id as a number when it has none).
QString GetLoginName();

// The running system with its version, e.g. "Debian GNU/Linux 12 (bookworm)".
QString GetWindowsVersionName();

// True when at least `bytes` of memory are available to the process without swapping.
bool HasFreeMemory(int64_t bytes);

// A well-known folder by kind 0..27, ending in "/", or empty where the kind has no folder here:
// 0 desktop, 1-2 applications, 3 autostart, 4 documents, 5 settings (the base of the per-user
// settings folder), 6 and 17 local data, 7 fonts, 11 cache, 20 temporary files.
QString GetSystemPath(int kind);

// Clears info and fills what can be read; never fails.
void ReadFileVersionInfo(const QString& fileName, TFileVersionInfo& info);

// The last-write time; invalid when the file does not exist.
QDateTime GetFileDateTime(const QString& fileName);

// Size in bytes, -1 when not found.
int64_t GetFileLength(const QString& fileName);

// The kind text of a version block's file type and subtype ("Application", "DLL", "Printer
// Driver"...); empty for a type or subtype without a text.
QString GetFileKindText(uint32_t fileType, uint32_t fileSubtype);

// The desktop's description of the file's type, or empty.
QString GetFileTypeName(const QString& fileName);

// Moves the file into the desktop's trash; true on success.
bool DeleteToRecycleBin(const QString& fileName);

// Drops the key events waiting for the application, so that keys pressed during a long action
// are not processed after it. Needs a running application object; does nothing without one.
void FlushKeyboardQueue();
