// TProgramStart: the program block of the main program. Start runs the start-up in its fixed
// order: the regional settings guard, the splash window with the program and engine versions, the
// check that the engine and the record-access kit work, then the application objects one after
// the other (the service object, the main window, the data module, the firm-parameter reader, the
// notes editor, the calendar and the picture window), and shows the main window. Run then runs the
// message loop.
//
// The service object is created first of all: it holds the program-wide environment (root folder,
// per-user settings folder) that the main window fills while it is created.
//
// The object owns everything it creates and frees it in the reverse order; a test creates one per
// start. Everything that can only be seen or answered by a user, or that another subsystem
// provides, comes in through TProgramStartOptions. Main thread only; messages go through the
// message service.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "EngineVersion.h"
#include "MainServices.h"

class THauptform;
class TDM_Btrieve;
class TForm_Controll;
class TNotizForm;
class TSplashForm;
class TViewForm;
class TWKCalendar;

struct TProgramStartOptions {
  QStringList Arguments;    // the program's arguments after its name
  QString ProgramDir;       // the folder of the program file; empty: the running program's
  QString SchemaDir;        // the table schemas; empty: ProgramDir + "schema/"
  QString UserSettingsDir;  // empty: the desktop's
  // The regional settings guard (CheckRegionalSettings): true when the program must end.
  std::function<bool(bool& written)> CheckRegional;
  // Proves that the engine library loads and a record-access control can be created; raises
  // with the reason otherwise. Empty: ProbeRecordAccess.
  std::function<void()> Probe;
  // The splash window's version request; empty: the engine's.
  TEngineVersionQuery EngineVersion;
  // Services of other subsystems for the main window.
  TMainWindowServices Services;
  // Called once the main window exists, before anything else is created: module windows are
  // registered and hooks set here.
  std::function<void(THauptform& mainForm)> Configure;
  // Called while the splash window is up, before it is freed (a look at it).
  std::function<void(TSplashForm& splash)> SplashShown;
};

// The default probe: creates and frees one record-access control, and raises when the engine
// library cannot be loaded.
void ProbeRecordAccess();

class TProgramStart {
 public:
  explicit TProgramStart(TProgramStartOptions options);
  ~TProgramStart();
  TProgramStart(const TProgramStart&) = delete;
  TProgramStart& operator=(const TProgramStart&) = delete;

  // The start-up; true when the main window is shown and the message loop may run.
  bool Start();
  // The message loop; its exit code.
  int Run();

  // An error occurred while the application objects were created; no message loop runs.
  bool StartFailed() const { return startFailed_; }
  THauptform* MainForm() const { return mainForm_.get(); }
  TForm_Controll* Controll() const { return controll_.get(); }
  TDM_Btrieve* DataModule() const { return dataModule_.get(); }
  TNotizForm* NotesEditor() const { return notiz_.get(); }
  TWKCalendar* Calendar() const { return calendar_.get(); }
  TViewForm* PictureWindow() const { return view_.get(); }

 private:
  void CreateObjects(TSplashForm& splash);

  TProgramStartOptions options_;
  std::unique_ptr<TForm_Controll> controll_;
  bool startFailed_ = false;
  std::unique_ptr<THauptform> mainForm_;
  std::unique_ptr<TDM_Btrieve> dataModule_;
  std::unique_ptr<TNotizForm> notiz_;
  std::unique_ptr<TWKCalendar> calendar_;
  std::unique_ptr<TViewForm> view_;
};
