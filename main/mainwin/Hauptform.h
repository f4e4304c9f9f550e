// THauptform: the main window. A frame for the module windows (subwindows of its MDI area), with
// the 11 main menus, the docking toolbar "Hauptsteuerung", a background picture and a status bar
// of three panels (hints, login, call monitor).
//
// Its life, as the program block drives it:
//   - creation (FormCreate): root folder and per-user settings folder into the service object's
//     environment, the data-directory file into the firm state (a new data directory gets the
//     dictionary of the schemas), the tips; a fatal error sets EndRequested;
//   - the program block then creates the firm-parameter reader (CreateFirmParameterReader) and the
//     other objects, and shows the window;
//   - showing (FormShow, once): placement, database settings check, firm settings and paths;
//   - the first painting of the MDI area queues the deferred start (old-data check, login and its
//     follow-up, ticker, call monitor, journal check), which runs once, outside the paint handler;
//   - closing closes the module windows from the last to the first (a window that refuses keeps the
//     main window open) and may offer the backup; destroying stops what it started and stores the
//     tip settings unless EndRequested.
//
// Menu entries and toolbar buttons are usable when their function exists (a registered module
// window, a service or library that is present) and the user's rights allow them; the two are
// kept apart, so rights never enable an entry whose function is missing.
//
// Messages go through the message service; modal dialogs the flow opens (login, tips, notice) run
// through hooks that tests replace. Main thread only.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "LoginState.h"
#include "MailMessenger.h"
#include "MainServices.h"
#include "MainState.h"
#include "MainWindowHost.h"
#include "MenuRights.h"
#include "ModuleOpener.h"

class QLabel;
class QMdiArea;
class TCallMonitorController;
class TMailController;
class TMainPrograms;
class TSuiteLibraries;
class TTickerController;
class QMenu;
class QToolBar;
class QToolButton;
class TDatabaseSettingsCheck;
class TDM_Btrieve;
class TForm_Controll;
class TFormPosition;
class TGetFir_Para;
class TNoticeForm;
class TNotizForm;
class TPasswordDlg1;
class TStationPresence;
class TTipsBox;
class TTipsDialog;
class TWKMessenger;
class TTrayApplication;
class TWKTrayIcon;

// Where the program runs, as the program block tells the main window.
struct TMainWindowConfig {
  QStringList Arguments;    // the program's arguments after its name
  QString ProgramDir;       // the folder of the program file, ending in "/"
  QString SchemaDir;        // the table schemas a data directory's dictionary is written from
  QString UserSettingsDir;  // empty: the desktop's (DefaultUserSettingsDir)
};

class THauptform : public QMainWindow, public TMainWindowHost {
  Q_OBJECT

 public:
  static constexpr char kTitle[] = "Werkora® Divuzuvu";

  THauptform(TForm_Controll& controll, TMainWindowConfig config, TMainWindowServices services = {},
             QWidget* parent = nullptr);
  ~THauptform() override;

  // ---- State of the start
  bool EndRequested() const { return endRequested_; }
  void SetEndRequested() { endRequested_ = true; }
  bool FirstPaintPending() const { return firstPaintPending_; }
  bool DialogOpen() const { return dialogOpen_; }
  bool BackupAllowed() const { return backupAllowed_; }
  const QString& StartTitle() const { return startTitle_; }
  bool DeferredStartDone() const { return deferredDone_; }

  // ---- Objects the program block hands over
  TForm_Controll& Controll() { return controll_; }
  // The login session: the login dialog sets it, the module windows read it.
  TLoginSession& Login() { return session_; }
  // Its own state: the engine version, the read-only flags.
  TMainState& State() { return state_; }
  TModuleRegistry& Modules() { return modules_; }
  TModuleOpener& Opener() { return opener_; }
  TMainWindowServices& Services() { return services_; }
  TWKMessenger& Messenger() { return *messenger_; }
  TTipsDialog& Tips() { return *tips_; }
  TWKTrayIcon& TrayIcon() { return *tray_; }
  // Creates (or replaces) the firm-parameter reader; the main window owns it.
  TGetFir_Para& CreateFirmParameterReader();
  TGetFir_Para* FirmParameterReader() const { return firPara_.get(); }
  void SetDataModule(TDM_Btrieve* dataModule) { dataModule_ = dataModule; }
  // The program's data module; null until the program block created it.
  TDM_Btrieve* DataModule() const { return dataModule_; }
  // The notes editor the login opens a client's data-directory file in.
  void SetNotesEditor(TNotizForm* editor) { notesEditor_ = editor; }
  TNotizForm* NotesEditor() const { return notesEditor_; }

  // The title the program shows (the main window's caption).
  QString ApplicationTitle() const { return applicationTitle_; }
  void SetApplicationTitle(const QString& title);

  // ---- The libraries, programs and communication the main window hosts
  TSuiteLibraries& Libraries() { return *libraries_; }
  TMainPrograms& Programs() { return *programs_; }
  TTickerController& Ticker() { return *ticker_; }
  TMailController& Mail() { return *mail_; }
  TCallMonitorController& CallMonitor() { return *callMonitor_; }

  // ---- TMainWindowHost
  QWidget* MainWindow() override { return this; }
  bool EntryUsable(TMainEntry entry) const override;
  void SetEntryEnabled(TMainEntry entry, bool enabled) override;
  bool IsModuleOpen(int moduleNo) const override;
  QString PendingUGLOrders() const override { return pendingUGLOrders_; }
  void SetPendingUGLOrders(const QString& orders) override { pendingUGLOrders_ = orders; }
  TMainWindowValues Values() const override;

  // ---- Hooks of the flow's dialogs; unset: shown modally
  // Runs the login dialog, prepared and preset; the result is in the login session.
  std::function<void(TPasswordDlg1& dialog)> ExecLogin;
  std::function<int(TTipsBox& box)> ExecTipsBox;
  std::function<void(TNoticeForm& notice)> ExecNotice;

  // ---- Operations
  QString GetStartOption(const QString& name) const;
  void OpenModule(int moduleNo, const QString& caption);
  // With the caption of the module table.
  void OpenModule(int moduleNo);
  bool ActivateChild(const QString& windowName);
  void UpdateMenuItems();
  bool CheckOldData();
  // The login and its follow-up; false when the program ends.
  bool FormLogin();
  void StarteRecordCheck();
  void StarteCheckReg(bool showAlways);
  // Reads the firm parameters of the client or firm chosen at the login anew; false when they
  // cannot be read.
  bool ReloadFirmParameters();
  void ShowWindowSizeHint();
  void CheckJournalIndex();
  void BuildDefaultRights();
  void ApplyUserRights();
  // Shows the tip of the day.
  void ShowTips();

  // ---- Menu and toolbar
  QMenu* MainMenu(int i) const { return mainMenus_[size_t(i)]; }
  // The top-level action of main menu i (for the menus without entries, the entry itself).
  QAction* MainMenuAction(int i) const { return mainMenuActions_[size_t(i)]; }
  // Entry j of main menu i; nullptr when it has none.
  QAction* MenuEntry(menu_positions::TMenuPos entry) const;
  std::vector<int> MenuEntries(int i) const;
  QAction* ToolbarAction(int button) const { return toolbarActions_[size_t(button - 1)]; }
  QToolButton* ToolbarButton(int button) const { return toolbarButtons_[size_t(button - 1)]; }
  QToolBar* Toolbar() const { return toolbar_; }
  int HighlightedButton() const { return highlighted_; }
  QAction* TickerSettingsAction() const;
  // Entries outside the numbered ones.
  QAction* WindowListSeparator() const { return windowListSeparator_; }

  // Whether the entry's function exists, and whether the rights allow it; an action is enabled
  // when both hold.
  void SetAvailable(QAction* action, bool available);
  void SetPermitted(QAction* action, bool permitted);
  bool Permitted(QAction* action) const;

  QMdiArea* MdiArea() const { return area_; }
  QLabel* StatusPanel(int i) const { return statusPanels_[size_t(i)]; }
  QLabel* OldDataNotice() const { return oldDataNotice_; }
  const QPixmap& Background() const { return background_; }
  QString HelpFile() const { return helpFile_; }
  std::optional<int> DataFileFormatVersion() const { return fileFormatVersion_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void BuildCommunication();
  void StartNewsTicker();
  void InitCallMonitor();
  void MessengerError(const QString& text);
  QAction* EntryAction(TMainEntry entry) const;
  // Runs a call into a library or program; an error it raises is shown.
  void Guarded(const std::function<void()>& call);
  void DeferredStart();
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  QAction* AddEntry(menu_positions::TMenuPos entry, const QString& caption,
                    std::function<void()> handler = {});
  QAction* AddModuleEntry(menu_positions::TMenuPos entry, const QString& caption, int moduleNo);
  QAction* AddSeparatorEntry(menu_positions::TMenuPos entry);
  QAction* AddHiddenEntry(menu_positions::TMenuPos entry, const QString& caption);
  void ModuleEntryTriggered(int moduleNo);
  void RefreshAvailability();
  void RefreshAction(QAction* action);
  void RebuildWindowList();
  void ArrangeIcons();
  void MinimizeAll();
  void CloseActiveWindow();
  void ReceiptsBookEntry();
  void ProjectOrderEntry();
  void ExternalProgramsEntry();
  void FormulaManagerEntry();
  void PrinterSetupEntry();
  void OpenHelp();
  void ToggleToolbar();
  void ToolbarDocked();
  void SetHighlight(int button);
  void ClickButton(int button);
  void HideToTray();
  void ShowFromTray();
  void LogoClicked(Qt::MouseButton button);
  void Diagnostic(const QString& text) const;
  void UpdateBackground();
  void PlaceOldDataNotice();
  void EndApplication();
  bool BackupProgramFound() const;
  void LoadTips();
  void StoreTips();
  void DeleteTemporaryProjectFile();
  void SetupUserSettingsDir();
  bool SetupDataDirectory();
  void LoadClientPictures();
  // The login's reading of a client's data-directory file ("" the standard client's).
  bool ReadClientDDFFile(const QString& client);
  void StatusLoginText();
  void SetCurrentFolderToRoot() const;
  QString RootDir() const;
  QString SettingsIniFile() const;

  TForm_Controll& controll_;
  TLoginSession session_;
  TMainState state_;
  TMainWindowConfig config_;
  TMainWindowServices services_;
  TModuleRegistry modules_;
  QMdiArea* area_ = nullptr;
  TModuleOpener opener_;
  TDM_Btrieve* dataModule_ = nullptr;
  TNotizForm* notesEditor_ = nullptr;
  QString applicationTitle_;
  std::unique_ptr<TGetFir_Para> firPara_;

  std::array<QMenu*, menu_rights::kMainMenus> mainMenus_{};
  std::array<QAction*, menu_rights::kMainMenus> mainMenuActions_{};
  std::map<std::pair<int, int>, QAction*> entries_;
  // Entries that open a module window: their availability follows the module registry.
  QHash<QAction*, int> moduleActions_;
  struct Gate {
    bool available = true;
    bool permitted = true;
  };
  QHash<QAction*, Gate> gates_;
  QAction* benutzerrechte_ = nullptr;
  QAction* tickerEntry_ = nullptr;
  QAction* windowListSeparator_ = nullptr;
  QList<QAction*> windowListActions_;
  QAction* helpContents_ = nullptr;
  QAction* helpNews_ = nullptr;
  QAction* databaseCheck_ = nullptr;

  QToolBar* toolbar_ = nullptr;
  std::array<QAction*, menu_rights::kToolbarButtons> toolbarActions_{};
  std::array<QToolButton*, menu_rights::kToolbarButtons> toolbarButtons_{};
  QWidget* toolbarTail_ = nullptr;  // the separator, the mail panel and the logo
  QAction* toolbarTailAction_ = nullptr;
  QLabel* logo_ = nullptr;
  int highlighted_ = 1;

  std::array<QLabel*, 3> statusPanels_{};
  QLabel* oldDataNotice_ = nullptr;
  QPixmap background_;
  bool backgroundFromOption_ = false;

  std::unique_ptr<TFormPosition> placement_;
  TWKMessenger* messenger_ = nullptr;
  TTipsDialog* tips_ = nullptr;
  // The program's tray state; the icon is released before it.
  std::unique_ptr<TTrayApplication> trayApplication_;
  TWKTrayIcon* tray_ = nullptr;
  std::unique_ptr<TStationPresence> presence_;
  std::unique_ptr<TSuiteLibraries> libraries_;
  std::unique_ptr<TMainPrograms> programs_;
  std::unique_ptr<TMailMessenger> mailMessenger_;
  TTickerController* ticker_ = nullptr;
  TMailController* mail_ = nullptr;
  TCallMonitorController* callMonitor_ = nullptr;
  QWidget* bottomPanels_ = nullptr;  // the ticker panel and the call bar, below the MDI area
  QString pendingUGLOrders_;

  bool endRequested_ = false;
  bool firstPaintPending_ = true;
  bool dialogOpen_ = false;
  bool backupAllowed_ = false;
  bool deferredQueued_ = false;
  bool deferredDone_ = false;
  bool showHandlerAttached_ = true;
  bool shownOnce_ = false;
  bool diagnostics_ = false;
  bool messengerStarted_ = false;
  QString startTitle_;
  QString helpFile_;
  std::optional<int> fileFormatVersion_;
};
