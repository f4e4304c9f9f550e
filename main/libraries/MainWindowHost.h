// What the main window's library calls and program starts take of the main window. The main
// window (THauptform) implements TMainWindowHost and hands it to TSuiteLibraries and TMainPrograms,
// which keep a reference to it; so the loaders and calls need no window class of their own.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QString>

class QWidget;

// The menu entries and toolbar buttons that the libraries enable, disable or ask about.
enum class TMainEntry {
  DocumentsButton,  // toolbar button "Dokumen&te"
  DocumentsMenu,    // entry "Dokumente" of main menu 5
  UGL,              // entry "UGL" of main menu 3
  Mareon,           // entry "&Mareon" of main menu 7
  OutlookExchange,  // submenu "Outlook Datenaustausch" of main menu 7
};

// The program-wide values the calls pass on, as they stand at the time of the call.
struct TMainWindowValues {
  QString RootDir;     // the program's root folder (RootDir), ending in "/"
  QString ProgramDir;  // the folder of the program file, ending in "/"
  QString FirmNo;      // firm digit of the login
  QString ClientName;  // empty for the standard client
  QString HelpFile;    // full name of the help file, empty when there is none
  QString KopfForm;    // head and foot layout names of the firm parameters
  QString FussForm;
  QString DataPath;  // the data directory
  QString UserName;
  QString UserSign;
  QDateTime LoginTime;
  QString Pfad5;  // firm paths 5 and 8 as the firm file holds them
  QString Pfad8;
  QString UserSettingsDir;  // the per-user settings folder
  QString ProgramBuild;     // the program file's build (its FileVersion), as the splash read it
};

class TMainWindowHost {
 public:
  virtual ~TMainWindowHost() = default;
  // The main window: the window handed to the libraries, disabled while a library window is open.
  virtual QWidget* MainWindow() = 0;
  // Whether the entry can be chosen now: enabled, with the user's rights applied.
  virtual bool EntryUsable(TMainEntry entry) const = 0;
  virtual void SetEntryEnabled(TMainEntry entry, bool enabled) = 0;
  // Whether the module window of that number is open (11: the post-calculation).
  virtual bool IsModuleOpen(int moduleNo) const = 0;
  // The orders the purchase order window leaves for the wholesaler exchange (PendingUGLOrders).
  virtual QString PendingUGLOrders() const = 0;
  virtual void SetPendingUGLOrders(const QString& orders) = 0;
  virtual TMainWindowValues Values() const = 0;
};
