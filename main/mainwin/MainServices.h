// What the main window reaches of subsystems that are not part of it: the database settings check
// and the record check of the maintenance, the backup question, the formula manager, the external
// programs window, the module windows' shared working state. Each is a hook the program block
// fills when the subsystem exists; an unset hook is skipped (its menu entry stays disabled), never
// stood in for. The last ones replace what the program uses by default (downloads, the CAPI
// library, sound) with what tests bring.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TCapiLibrary;
class TFeedHttpClient;

// The window that compares the engine's settings with the ones the program needs.
class TDatabaseSettingsCheck {
 public:
  virtual ~TDatabaseSettingsCheck() = default;
  // Whether a setting of the engine deviates.
  virtual bool DeviationFound() = 0;
  virtual void ShowModal() = 0;
  // The check could not initialise: the program ends.
  virtual bool InitFailed() const = 0;
  // The format version of new data files as the engine is set up; nullopt when unknown.
  virtual std::optional<int> FileFormatVersion() const = 0;
};

// The one-time check of the records of older program versions.
class TRecordCheck {
 public:
  virtual ~TRecordCheck() = default;
  // Whether one of its checks is due.
  virtual bool CheckDue() = 0;
  // Shows the window modally; true when it carried out its conversion to the end.
  virtual bool ShowModal() = 0;
};

struct TMainWindowServices {
  std::function<std::unique_ptr<TDatabaseSettingsCheck>(QWidget* owner)>
      CreateDatabaseSettingsCheck;
  std::function<std::unique_ptr<TRecordCheck>(QWidget* owner)> CreateRecordCheck;
  // The modal backup question at the end; true when the backup program is to run.
  std::function<bool(QWidget* owner)> AskBackup;
  // Starts the backup program "wksave.exe" of the current folder.
  std::function<void()> StartBackupProgram;
  // The formula manager dialog, modal.
  std::function<void(QWidget* owner)> ShowFormulaManager;
  // A new external programs window (not shown yet).
  std::function<QWidget*()> CreateExternalProgramsWindow;
  // Clears the state the module windows share before the firm parameters are read.
  std::function<void()> ClearModuleWorkingState;
  // Run each time the main window's reader has read the firm settings, for values of other
  // subsystems that follow them.
  std::function<void()> FirmSettingsRead;
  // The printer setup dialog; true after OK.
  std::function<bool(QWidget* owner)> PrinterSetup;
  // Opens an address or a local file with the desktop's program (help, web page).
  std::function<bool(const QUrl& url)> OpenUrl;
  // Ends the program: by default the application is asked to quit once its loop runs.
  std::function<void()> EndApplication;
  // The news ticker's downloads; unset: libcurl.
  std::function<std::unique_ptr<TFeedHttpClient>()> CreateFeedClient;
  // The call monitor's CAPI library; null: the system's libcapi20.
  TCapiLibrary* CapiLibrary = nullptr;
  // Plays a wave file (the arrival of internal mail); unset: no sound.
  std::function<void(const QString& waveFile)> PlaySound;
  // Writes the default layouts into the form folder (a host path) of a new data directory,
  // keeping files that are there; the reason when one could not be written, else empty. Unset:
  // a new data directory gets no layouts.
  std::function<QString(const QString& formFolder)> WriteDefaultLayouts;
};
