/*
 * Runs the main window's frame from construction to the end of the program. The constructor builds
 * the widgets and ends in FormCreate, the first show event leads to FormShow, and the first paint
 * of the MDI viewport queues DeferredStart. These stages share a few flags: endRequested_ stops
 * the later ones, while shownOnce_ and deferredQueued_ keep a repeated event from running a stage
 * twice. Folder paths live in the environment of controll_, and RootDir and SettingsIniFile read
 * them from there on each call, so FormCreate must store them before anything asks. Closing passes
 * through closeEvent, which ends in EndApplication.
 */
#include "Hauptform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "CallMonitorPanel.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "LoginState.h"
#include "MailController.h"
#include "MainPrograms.h"
#include "MainState.h"
#include "MessageService.h"
#include "Pictures.h"
#include "StationPresence.h"
#include "SuiteLibraries.h"
#include "TableSchema.h"
#include "TickerPanel.h"
#include "TipsDialog.h"
#include "UserRegistry.h"
#include "WKMessenger.h"
#include "WKTrayIcon.h"
#include "WinPath.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr char kTipsKey[] = "1.0\\Tips";

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaption, text);
}

}  // namespace

// The opener is bound to area_ and modules_ while the members are initialised. Members are
// initialised in the order of their declaration, so the header has to declare both before opener_.
THauptform::THauptform(TForm_Controll& controll, TMainWindowConfig config,
                       TMainWindowServices services, QWidget* parent)
    : QMainWindow(parent),
      controll_(controll),
      config_(std::move(config)),
      services_(std::move(services)),
      area_(new QMdiArea),
      opener_(*area_, modules_) {
  setObjectName(QStringLiteral("Hauptform"));
  SetApplicationTitle(QString::fromUtf8(kTitle));
  setMinimumSize(700, 550);
  // The size before the first stored placement.
  resize(1024, 720);
  // The MDI area, and below it the ticker and the call bar.
  auto* centre = new QWidget(this);
  auto* centreLayout = new QVBoxLayout(centre);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  centreLayout->setSpacing(0);
  // Stretch 1 gives the MDI area the spare height; the ticker panel and the call bar are added
  // below it without stretch.
  centreLayout->addWidget(area_, 1);
  setCentralWidget(centre);
  // Painting and resizing of an MDI area arrive at its viewport, so the filter sits there and not
  // on area_ itself.
  area_->viewport()->installEventFilter(this);
  // The callbacks read the path and the client name when they are called. They can be set here
  // although FormCreate stores the settings folder only later.
  opener_.SettingsIniFile = [this] { return SettingsIniFile(); };
  opener_.OnWindowsChanged = [this] { UpdateMenuItems(); };
  opener_.ClientName = [this] { return session_.State.ClientName; };
  connect(area_, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuItems(); });

  messenger_ = new TWKMessenger(this);
  messenger_->SetBoxName(QStringLiteral("WR_MessageBOX"));
  messenger_->SetInterval(5000);
  tips_ = new TTipsDialog(this);
  trayApplication_ = std::make_unique<TTrayApplication>();
  trayApplication_->SetMainForm(this);
  tray_ = new TWKTrayIcon(*trayApplication_, this);
  tray_->SetHint(QString::fromUtf8(kTitle));
  // Only the left button brings the window back and switches the default action off; a double
  // click with another button leaves the flag as it came.
  tray_->OnDoubleClick = [this](TWKTrayIcon*, Qt::MouseButton button, bool& defaultAction) {
    if (button != Qt::LeftButton) return;
    defaultAction = false;
    ShowFromTray();
  };

  oldDataNotice_ = new QLabel(area_);
  oldDataNotice_->setObjectName(QStringLiteral("OldDataNotice"));
  oldDataNotice_->setText(
      QStringLiteral("Achtung: Werkora® Divuzuvu arbeitet nur noch mit WR-Daten!"));
  oldDataNotice_->setStyleSheet(QStringLiteral(
      "QLabel { border: 2px solid red; background: white; color: red; padding: 6px; }"));
  oldDataNotice_->adjustSize();
  oldDataNotice_->hide();
  // ticker_ and callMonitor_ are null until this call, and the lines after it place their widgets
  // in the layout.
  BuildCommunication();
  centreLayout->addWidget(ticker_->Panel());
  ticker_->Panel()->hide();
  centreLayout->addWidget(callMonitor_->CallBar());
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  // Connected only after the menus and the toolbar are built, as the refresh works on their
  // actions.
  modules_.OnChanged = [this] { RefreshAvailability(); };

  // Comes last because it highlights a toolbar button and fills the tips dialog created above.
  FormCreate();
}

THauptform::~THauptform() {
  // The module windows go first: their closing still reaches the opener and the menus.
  for (QMdiSubWindow* sub : area_->subWindowList()) delete sub;
  if (messengerStarted_) messenger_->Stop();
  // The messenger is a child of this window, and children are deleted only after the destructor
  // body and the members. Its hooks are emptied so that none of them can reach a window already
  // half destroyed.
  messenger_->OnNewMemo = nullptr;
  messenger_->OnError = nullptr;
  libraries_->DestroyMareonForm();
  // The controllers go before the widgets they placed here: each leaves a placed widget to its
  // new parent.
  delete callMonitor_;
  delete ticker_;
  delete mail_;
  if (!endRequested_) StoreTips();
  trayApplication_->SetMainForm(nullptr);
  // Deleted here and not left to the parent: trayApplication_, which the icon was built on, is a
  // member and would be gone before the child widgets are deleted.
  delete tray_;
}

void THauptform::SetApplicationTitle(const QString& title) {
  applicationTitle_ = title;
  setWindowTitle(title);
}

QString THauptform::RootDir() const {
  return controll_.Environment().RootDir;
}

QString THauptform::SettingsIniFile() const {
  return UserSettingsIniFile(controll_.Environment().UserSettingsDir);
}

// An empty root leaves the current folder as it is.
void THauptform::SetCurrentFolderToRoot() const {
  if (!RootDir().isEmpty()) QDir::setCurrent(RootDir());
}

// Silent until FormCreate has set diagnostics_, so a call placed before that shows nothing.
void THauptform::Diagnostic(const QString& text) const {
  if (diagnostics_) Show(MessageKind::Warning, text);
}

// Looks for the first argument that fits, ignoring case. "hgbild=a=b.bmp" gives "a=b.bmp", as only
// the first equals sign separates. A bare "HGBILD" gives the argument itself, so a caller can tell
// that it was named without a value. A missing option and "hgbild=" both give an empty string.
QString THauptform::GetStartOption(const QString& name) const {
  for (const QString& argument : config_.Arguments) {
    if (argument.compare(name, Qt::CaseInsensitive) == 0) return argument;
    const qsizetype eq = argument.indexOf(u'=');
    if (eq >= 0 && argument.left(eq).compare(name, Qt::CaseInsensitive) == 0)
      return argument.mid(eq + 1);
  }
  return {};
}

// The first test depends on the current folder at the time of the call, not on RootDir.
bool THauptform::BackupProgramFound() const {
  return QFileInfo::exists(QDir::current().filePath(QStringLiteral("wksave.exe"))) ||
         programs_->BackupProgramInstalled();
}

// The quit is queued, so the handler that asked for it, such as closeEvent or FormShow, returns
// before the event loop ends.
void THauptform::EndApplication() {
  if (services_.EndApplication) {
    services_.EndApplication();
  } else {
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  }
}

// ---------------------------------------------------------------- creation

void THauptform::FormCreate() {
  // The text starts with the bar because event() shows what follows the first one.
  setStatusTip(QStringLiteral("| Werkora® Divuzuvu 9.1"));
  endRequested_ = false;
  firstPaintPending_ = true;
  dialogOpen_ = false;

  const QString picture = GetStartOption(QStringLiteral("hgbild"));
  // GetStartOption returns the option's own name when it has no value, so that name is not taken
  // for a file. A bare option and a picture that cannot be loaded both end in a beep and the
  // built-in picture; without the option there is no beep.
  if (!picture.isEmpty() && picture.compare(QLatin1String("hgbild"), Qt::CaseInsensitive) != 0 &&
      background_.load(MapWinPath(picture))) {
    backgroundFromOption_ = true;
  } else {
    if (!picture.isEmpty()) QApplication::beep();
    background_ = MainBackgroundPicture(QSize(1024, 768));
  }

  // Set before SetupUserSettingsDir, whose diagnostic messages depend on it. Only the first
  // argument counts: "LWTEST" in second place has no effect.
  diagnostics_ =
      !config_.Arguments.isEmpty() &&
      config_.Arguments.first().compare(QLatin1String("LWTEST"), Qt::CaseInsensitive) == 0;
  SetupUserSettingsDir();

  controll_.Firm().DDF.ResetOptions();
  Diagnostic(QStringLiteral("Aktuelles Verzeichnis!\n>") + QDir::currentPath() +
             QStringLiteral("<\n        "));
  // The environment is copied, changed and written back whole, which keeps the UserSettingsDir
  // stored just before.
  TControllEnvironment environment = controll_.Environment();
  // Other methods append relative names directly, as in RootDir() + "SYSTEM/HELP/...", so the root
  // needs its closing slash. A path of 127 characters still fits with it.
  environment.RootDir = (QDir::currentPath() + u'/').left(128);
  controll_.SetEnvironment(environment);
  Diagnostic(QStringLiteral("nach LeseRoot!\n>") + RootDir() + u'<');

  TDDFEnvironment ddf;
  ddf.RootDir = RootDir();
  ddf.ProgramDir = config_.ProgramDir;
  ddf.LwTest = diagnostics_;
  ddf.Messages = &CurrentMessageService();
  // The order matters: SetupDataDirectory works on the DataPath of the same DDF object that
  // LeseDDFFile fills, and is skipped when the reading fails.
  if (!LeseDDFFile(ddf, QString(), controll_.Firm().DDF) || !SetupDataDirectory()) {
    Show(MessageKind::Error,
         QStringLiteral(
             "Es ist ein schwerwiegender Fehler beim Initialisieren der Anwendung aufgetreten!\n"
             "Bitte prüfen Sie, ob die Anwendung korrekt installiert wurde und ob Sie die\n"
             "Mindestanforderungen an Zugriffsrechten haben."));
    // The construction still runs to its end. Detaching the show handler keeps a later show from
    // running FormShow, endRequested_ keeps a paint from queuing the deferred start, and the owner
    // learns of the failure through EndRequested().
    showHandlerAttached_ = false;
    endRequested_ = true;
  }
  SetHighlight(1);
  LoadTips();
}

// The configured folder wins over the default one. If both are empty, the path stays empty and no
// folder is created; otherwise it gets a closing slash.
void THauptform::SetupUserSettingsDir() {
  QString dir = config_.UserSettingsDir;
  if (dir.isEmpty()) dir = DefaultUserSettingsDir();
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  if (!dir.isEmpty()) QDir().mkpath(dir);
  Diagnostic(QStringLiteral("Daten gelesen aus :GetSystemPath(AppData) >") + dir + u'<');
  TControllEnvironment environment = controll_.Environment();
  environment.UserSettingsDir = dir;
  controll_.SetEnvironment(environment);
  // Created after the environment is stored, since SettingsIniFile() takes the settings folder
  // from there.
  placement_ = std::make_unique<TFormPosition>(this);
  placement_->SetIniFileName(SettingsIniFile());
  placement_->SetBereich(QStringLiteral("Hauptmenue"));
  Diagnostic(QStringLiteral("Datenpfad der .INI - Datei: ") + SettingsIniFile());
}

// A new data directory gets the dictionary of the table schemas, so that its files can be opened
// and created by name; an existing one gets the tables of the schemas it does not list yet, as a
// directory made by an older version lacks those added since. The engine is asked for it: a data
// directory on a server holds its dictionary there, not on disk.
bool THauptform::SetupDataDirectory() {
  // Without a data path there is nothing to set up; false makes FormCreate report the fatal error.
  const QString dataPath = controll_.Firm().DDF.DataPath;
  if (dataPath.isEmpty()) return false;
  if (!QDir(FindExistingPath(dataPath)).exists() && !QDir().mkpath(dataPath)) {
    Show(MessageKind::Error, QStringLiteral("Das Datenverzeichnis \"%1\" kann nicht angelegt "
                                            "werden.")
                                 .arg(dataPath));
    return false;
  }
  // Looked up again, because the folder may exist only since the mkpath above.
  const QString folder = FindExistingPath(dataPath);
  // Determined before anything is written, as it also decides how a failure counts: with a
  // dictionary present the start goes on, without one the function returns false and the start
  // ends.
  const bool existing = BTRVFileExists((folder + QStringLiteral("FILE.DDF")).toStdString());
  try {
    const std::vector<TableSchema> tables = LoadSchemaDirectory(config_.SchemaDir.toStdString());
    if (existing)
      AddToDictionary(tables, folder.toStdString(), TBTRVDatabase::DefaultDDFOwner());
    else
      WriteDictionary(tables, folder.toStdString(), TBTRVDatabase::DefaultDDFOwner());
  } catch (const std::exception& e) {
    if (existing) {
      // The tables listed already still open: the start goes on, and the next one tries again.
      Show(MessageKind::Error,
           QStringLiteral("Das Datenlexikon (FILE.DDF) im Datenverzeichnis \"%1\" kann nicht um "
                          "die neuen Tabellen ergänzt werden.\nFenster, die diese Tabellen "
                          "benötigen, lassen sich nicht öffnen.\nMeldung: %2")
               .arg(folder, QString::fromUtf8(e.what())));
      return true;
    }
    Show(MessageKind::Error,
         QStringLiteral("Das Datenlexikon (FILE.DDF) im Datenverzeichnis \"%1\" kann nicht "
                        "angelegt werden.\nMeldung: %2")
             .arg(folder, QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

// The old reader is destroyed before the new one is built, so a reference or pointer to it
// obtained earlier is invalid after this call.
TGetFir_Para& THauptform::CreateFirmParameterReader() {
  firPara_.reset();
  firPara_ = std::make_unique<TGetFir_Para>(controll_);
  firPara_->SetFirstPaintPending(firstPaintPending_);
  firPara_->OnEndRequested = [this] { endRequested_ = true; };
  firPara_->OnSettingsRead = services_.FirmSettingsRead;
  return *firPara_;
}

// ---------------------------------------------------------------- tips

void THauptform::LoadTips() {
  // The defaults are set first. If the root is empty or the file cannot be opened, the early
  // return leaves a usable dialog with one placeholder tip that is not shown at the start.
  tips_->BtnCaption[0] = QStringLiteral("Neui&gkeiten");
  tips_->BtnCaption[1] = QStringLiteral("Datei ö&ffnen");
  tips_->BtnCaption[2] = QStringLiteral("Neui&gkeiten");
  tips_->BtnVisible[0] = true;
  tips_->BtnVisible[1] = false;
  tips_->BtnVisible[2] = false;
  tips_->ShowAtStart = false;
  tips_->SetTips({QStringLiteral("Keine Tipps gefunden.")});
  tips_->SetCurrentTip(1);
  tips_->DialogParent = this;
  tips_->OnBtnClick[0] = [this](QObject*) { OpenHelp(); };
  tips_->OnBtnClick[2] = [this](QObject*) { OpenHelp(); };

  const QString file = FindExistingPath(RootDir() + QStringLiteral("SYSTEM/HELP/Werkora.TXT"));
  QFile tipsFile(file);
  if (RootDir().isEmpty() || !tipsFile.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QStringList tips;
  const QString text = QString::fromUtf8(tipsFile.readAll());
  for (const QString& line : text.split(u'\n')) {
    QString tip = line;
    if (tip.endsWith(u'\r')) tip.chop(1);
    tips << tip;
  }
  // A closing line break yields one empty element too many: "A\nB\n" splits into "A", "B" and "",
  // and two tips remain. Empty lines further up stay as empty tips.
  if (!tips.isEmpty() && tips.last().isEmpty()) tips.removeLast();
  tips_->SetTips(tips);
  const UserRegistry registry(QString::fromLatin1(kTipsKey));
  tips_->ShowAtStart = registry.ReadBool(QStringLiteral("ShowAbStart"), true);
  // Must follow SetTips, because the default for a missing entry is the count of the tips just
  // loaded.
  tips_->SetCurrentTip(registry.ReadInteger(QStringLiteral("CurrentTip"), tips_->TipCount()));
}

// Key and value names must match those LoadTips reads.
void THauptform::StoreTips() {
  UserRegistry registry(QString::fromLatin1(kTipsKey));
  registry.WriteBool(QStringLiteral("ShowAbStart"), tips_->ShowAtStart);
  registry.WriteInteger(QStringLiteral("CurrentTip"), tips_->CurrentTip());
  registry.Flush();
}

void THauptform::ShowTips() {
  // Handed over at each showing, so a hook set after the construction still takes effect.
  tips_->ExecBox = ExecTipsBox;
  tips_->Execute();
}

// ---------------------------------------------------------------- showing

void THauptform::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!showHandlerAttached_ || shownOnce_) return;
  // Set before the call: FormShow can open message boxes, and a show event arriving meanwhile must
  // not start it again.
  shownOnce_ = true;
  FormShow();
}

// Each step may end the start, so endRequested_ is checked before the next one relies on its
// result. After EndApplication the method returns at once, as the quit may only be queued.
void THauptform::FormShow() {
  if (placement_) placement_->RestorePosition();
  session_.State.MainUser = false;
  backupAllowed_ = true;
  StarteCheckReg(false);
  if (endRequested_) {
    EndApplication();
    return;
  }
  const bool read = firPara_ && firPara_->ReadSettings();
  // A failed reading has three outcomes. Without a reader or during a reorganisation the user gets
  // the message and the program ends; if the reader itself asked for the end, it ends without this
  // message; in other cases the start goes on.
  if (!read) {
    if (!firPara_ || firPara_->ReorgRunning()) {
      firstPaintPending_ = false;
      endRequested_ = true;
      Show(MessageKind::Error,
           QStringLiteral("Werkora® Divuzuvu kann momentan nicht verwendet werden,\n"
                          "da zurzeit eine Reorganisation durchgeführt wird.\n\n"
                          "Bitte warten Sie, bis der Vorgang beendet ist und starten Sie\n"
                          "dann die Anwendung erneut."));
      EndApplication();
      return;
    }
    if (endRequested_) {
      EndApplication();
      return;
    }
  }
  // firPara_ is not null here: without a reader, read is false and the branch above has returned.
  firPara_->ReadPaths();
  if (services_.ClearModuleWorkingState) services_.ClearModuleWorkingState();
  mail_->Panel()->setPlainText(messenger_->Computer() + u'\n' + messenger_->User());

  helpFile_ = FindExistingPath(RootDir() + QStringLiteral("SYSTEM/HELP/Werkora.chm"));
  // An empty helpFile_ stands for a missing help file, and both help entries are made unavailable
  // with it.
  if (!QFileInfo::exists(helpFile_)) helpFile_.clear();
  SetAvailable(helpContents_, !helpFile_.isEmpty());
  SetAvailable(helpNews_, !helpFile_.isEmpty());
  DeleteTemporaryProjectFile();
}

// Removes Tmp.FKT only when the station count is 0 or 1. With 2 or more another station may be
// using the file, and a negative count does not show that none is; in both cases it stays. Without
// a data path nothing is counted or removed.
void THauptform::DeleteTemporaryProjectFile() {
  if (controll_.Firm().DDF.DataPath.isEmpty()) return;
  presence_ = std::make_unique<TStationPresence>(FindExistingPath(controll_.Firm().DDF.DataPath));
  const int stations = presence_->Count();
  if (stations < 0 || stations > 1) return;
  const QString file = FindExistingPath(RootDir() + QStringLiteral("Tmp.FKT"));
  if (QFileInfo::exists(file)) QFile::remove(file);
}

// ---------------------------------------------------------------- frame

bool THauptform::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    QString tip = static_cast<QStatusTipEvent*>(event)->tip();
    // The long part of a hint "short|long".
    if (const qsizetype bar = tip.indexOf(u'|'); bar >= 0) tip = tip.mid(bar + 1);
    // A hint can arrive before BuildStatusBar has created the panel.
    if (statusPanels_[0]) statusPanels_[0]->setText(tip);
    // Reporting the event as handled keeps QMainWindow from also showing the hint as a temporary
    // message in the status bar.
    return true;
  }
  return QMainWindow::event(event);
}

bool THauptform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_->viewport()) {
    // Several paints can arrive before the timer fires; deferredQueued_ lets only the first of
    // them queue the start. The event itself is passed on below, so the viewport still paints.
    if (event->type() == QEvent::Paint && firstPaintPending_ && !deferredQueued_ &&
        !endRequested_) {
      // The deferred start runs after the paint, never inside the paint handler: it opens
      // modal dialogs.
      deferredQueued_ = true;
      QTimer::singleShot(0, this, &THauptform::DeferredStart);
    } else if (event->type() == QEvent::Resize) {
      UpdateBackground();
      PlaceOldDataNotice();
    }
  }
  if (event->type() == QEvent::MouseButtonRelease && watched == logo_) {
    LogoClicked(static_cast<QMouseEvent*>(event)->button());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Scales from the unchanged background_ each time, so repeated resizing does not add up losses.
// The picture is stretched to the viewport without keeping its proportions.
void THauptform::UpdateBackground() {
  const QSize size = area_->viewport()->size();
  if (size.isEmpty() || background_.isNull()) return;
  area_->setBackground(
      QBrush(background_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Keeps the lower edge of the notice 50 pixels above that of the area: with a height of 600 and a
// notice of 30 it is placed at y = 520. Resize events can come before the notice exists, hence the
// null check.
void THauptform::PlaceOldDataNotice() {
  if (!oldDataNotice_) return;
  oldDataNotice_->adjustSize();
  oldDataNotice_->move(110, area_->height() - 50 - oldDataNotice_->height());
}

void THauptform::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceOldDataNotice();
}

void THauptform::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      // Buttons count from 1 and the selection wraps: Up on the first goes to the last, Down on
      // the last to the first.
      SetHighlight(highlighted_ == 1 ? menu_rights::kToolbarButtons : highlighted_ - 1);
      return;
    case Qt::Key_Down:
      SetHighlight(highlighted_ == menu_rights::kToolbarButtons ? 1 : highlighted_ + 1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ClickButton(highlighted_);
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

// The highlighted button is the one with auto-raise off, which keeps its frame visible while the
// others stay flat. Buttons not yet created are skipped.
void THauptform::SetHighlight(int button) {
  highlighted_ = button;
  for (int b = 1; b <= menu_rights::kToolbarButtons; ++b)
    if (QToolButton* tb = ToolbarButton(b)) tb->setAutoRaise(b != button);
}

// The number must lie between 1 and kToolbarButtons, as ToolbarAction uses it minus 1 as an index.
// A disabled action is not triggered, so Enter cannot get round missing rights.
void THauptform::ClickButton(int button) {
  if (QAction* action = ToolbarAction(button); action && action->isEnabled()) action->trigger();
}

// Does nothing while a module window is open. The icon appears before the application is hidden,
// so there is always a way back.
void THauptform::HideToTray() {
  if (!opener_.ModuleWindows().isEmpty()) return;
  tray_->SetVisible(true);
  trayApplication_->SetShowApplication(false);
}

void THauptform::ShowFromTray() {
  // Coming back from the notification area is no new start: the show handler stays away.
  const bool attached = showHandlerAttached_;
  showHandlerAttached_ = false;
  trayApplication_->SetShowApplication(true);
  tray_->SetVisible(false);
  // Restores the earlier value instead of setting true: after a failed creation the handler has to
  // stay detached.
  showHandlerAttached_ = attached;
}

// ---------------------------------------------------------------- closing

void THauptform::closeEvent(QCloseEvent* event) {
  // Saved before the window can be hidden for the backup question, and also when a module window
  // then refuses to close.
  if (placement_) placement_->SavePosition();
  QApplication::processEvents();
  QList<QMdiSubWindow*> windows = opener_.ModuleWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    QApplication::processEvents();
    QPointer<QMdiSubWindow> sub = *it;
    if (!sub) continue;
    try {
      if (!sub->close()) {
        // A module window that keeps its data open keeps the program open too.
        event->ignore();
        return;
      }
    } catch (const std::exception& e) {
      Show(MessageKind::Error, QString::fromUtf8(e.what()));
      break;
    }
  }
  QApplication::processEvents();

  // The backup is offered only after a login, with the firm's setting on and with the program
  // present. The flags come first, so the search for the program is skipped when one of them
  // already rules the offer out.
  if (!endRequested_ && backupAllowed_ && session_.State.LoginOK &&
      controll_.Firm().Settings.Sicherung && BackupProgramFound() && services_.AskBackup) {
    hide();
    if (services_.AskBackup(this)) {
      if (services_.StartBackupProgram) {
        services_.StartBackupProgram();
      } else {
        Guarded([this] { programs_->StartBackupProgram(); });
      }
    }
  }
  event->accept();
  QMainWindow::closeEvent(event);
  EndApplication();
}
