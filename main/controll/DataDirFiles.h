// The data-directory files in the SYSTEM folder below the program's root folder:
//   DDF_DIR             the standard client's data directory, data kind and option words
//   DDF_DIR_<client>    the same for every further client
//   MANDANT             the clients the login offers, one name a line
//   FIRMEN              the firms the login offers, "1 Standard" a line
// The files are plain text, one value a line, with CR LF, LF or CR line ends; they are read as
// UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise (as Windows programs write them),
// and written as UTF-8 with CR LF. File and folder names are found whatever their letter case.
//
// Reading DDF_DIR (LeseDDFFile) sets TDDFSettings: line 1 the data directory, line 2 the data kind
// ("PHWA": data of the old format), then option words compared in upper case without trimming:
// "6.15", "MM", "MF", "PERVASIVE" (whole line), "DEV_..." with BREITE or HOEHE and a whole number
// in square brackets (accepted, no effect), and any line containing "KST" (cost centres; a 4th
// character is the digit count). A DEV_ or KST line whose number is not one is ignored with a
// warning that names it; every other line is ignored silently. Options are only ever switched
// on, so a client's file adds to those of DDF_DIR.
//
// The data directory keeps its letter case (the line is cut to 128 characters and ends with a
// separator); it goes through MapWinPath, and a relative one is taken below the root folder.
// Client names are 1 to 10 letters, digits, "_" and "-", never a path.
//
// Messages go through the message service. Main thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "WinPath.h"

class MessageService;

struct TDDFSettings {
  QString DataPath;           // host folder ending in "/"; empty until a file was read
  bool NewDataFormat = true;  // false once a file named the data kind "PHWA"
  bool Btrieve615Mode = false;
  bool ClientsInUse = false;
  bool FirmsInUse = false;
  bool PervasiveRequired = false;
  bool CostCentreMode = false;
  int CostCentreDigits = 0;

  // The five options back to their start values; the main window does it once before it reads
  // DDF_DIR.
  void ResetOptions();
};

// Where LeseDDFFile runs.
struct TDDFEnvironment {
  QString RootDir;     // the program's root folder
  QString ProgramDir;  // the folder of the program file; DDF_DIR is created only when it is RootDir
  bool LwTest = false;  // the start option LWTEST: show what was read in warnings
  TDriveMap DriveMap = CurrentDriveMap();
  MessageService* Messages = nullptr;  // where the read's messages go; set by the caller
};

bool IsValidClientName(const QString& name);

// Writes the lines to path as these files are written (UTF-8, CR LF, atomically); false with
// error ("path: reason") when the file cannot be written.
bool WriteDataDirFile(const QString& path, const QStringList& lines, QString& error);

// "DDF_DIR" for an empty client or "Standard" (in any case), else "DDF_DIR_" + client.
QString DDFFileName(const QString& client);

// Reads the client's data-directory file into settings (DataPath and PervasiveRequired afresh,
// the other options added). A missing file is created with RootDir + "DATA/BASE/" and the data
// kind "WERKORA" when the program runs from its root folder (after a message, also the SYSTEM
// folder). False, with a message where there is something to tell, for an invalid client name, a
// missing file that may not or cannot be created, a file that cannot be read, an empty data
// directory line or a drive the drive map does not know; settings then hold what was read.
bool LeseDDFFile(const TDDFEnvironment& environment, const QString& client, TDDFSettings& settings);

struct TClientList {
  QStringList Names;     // the usable names, in file order
  QStringList Rejected;  // trimmed lines that are no client name (the login warns about them)
  QString Error;         // empty unless the file could not be read or created
};

// SYSTEM/MANDANT: each trimmed non-empty line that IsValidClientName accepts; a missing file is
// created with the line "Standard".
TClientList ReadClientList(const QString& rootDir);

struct TFirmEntry {
  int FirmNo = 0;  // 1..9
  QString Text;    // the whole line, as the login shows it
};

struct TFirmList {
  QList<TFirmEntry> Firms;
  QStringList Rejected;  // lines that do not begin with a digit 1..9 and a blank
  QString Error;
};

// SYSTEM/FIRMEN; a missing file is created with the line "1 Standard".
TFirmList ReadFirmList(const QString& rootDir);

// The drive map of the settings: values of the registry key "DriveMap" named by one letter
// ("X" = "/srv/werkora").
TDriveMap ReadDriveMapSettings();
