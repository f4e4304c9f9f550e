/*
 * Brings the program from its regional check to a visible main window and then runs the event
 * loop. Start handles the splash and the final decision, while CreateObjects builds the long-lived
 * objects, each resting on earlier ones: the service object, the main window on it, then the data
 * module and the helpers. Failure and a wanted end are kept apart: an exception sets startFailed_,
 * whereas an end requested by the main window only makes Start return false. Run is meant to
 * follow only a Start that returned true.
 */
#include "ProgramStart.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include "BTRVAPI32.h"
#include "BildAnzeige.h"
#include "Controll.h"
#include "ControllBusy.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "FormPosi.h"
#include "Hauptform.h"
#include "MainState.h"
#include "MessageService.h"
#include "Notiz.h"
#include "RegionalGuard.h"
#include "SplashForm.h"
#include "VAccess.h"
#include "WKCalendar.h"
#include "WinPath.h"

namespace {

const QString kStartingTitle = QStringLiteral("Werkora® Divuzuvu wird gestartet...");

// An empty folder stays empty instead of turning into the root "/".
QString WithSlash(QString dir) {
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

// The primary language of the desktop's locale is German and numbers have a decimal comma.
bool DesktopLocaleIsGerman() {
  const QLocale system = QLocale::system();
  return system.language() == QLocale::German && system.decimalPoint() != QLatin1String(".");
}

}  // namespace

void ProbeRecordAccess() {
  { TVAccess probe("VAccessProbe"); }
  if (!BTRVLoaded()) {
    // Any request loads the engine library when it can be loaded.
    TEngineVersionBuffer answer{};
    QueryEngineVersion(answer);
  }
  // Asked again because the request above may have loaded the library; its own result is not
  // needed.
  if (!BTRVLoaded())
    throw std::runtime_error("Die Datenbank-Engine libWBTRV32.so kann nicht geladen werden.");
}

TProgramStart::TProgramStart(TProgramStartOptions options) : options_(std::move(options)) {
  // The order matters, as the schema folder is derived from the finished program folder: "/opt/w"
  // becomes "/opt/w/" and then "/opt/w/schema/".
  if (options_.ProgramDir.isEmpty()) options_.ProgramDir = QCoreApplication::applicationDirPath();
  options_.ProgramDir = WithSlash(options_.ProgramDir);
  if (options_.SchemaDir.isEmpty()) options_.SchemaDir = options_.ProgramDir + "schema/";
}

// Defined here, where the owned types are complete; the header only declares them. The service
// object goes last because the main window and the data module were built on it.
TProgramStart::~TProgramStart() {
  view_.reset();
  calendar_.reset();
  notiz_.reset();
  dataModule_.reset();
  mainForm_.reset();
  controll_.reset();
}

bool TProgramStart::Start() {
  // 1. Regional settings.
  bool written = false;
  if (!DesktopLocaleIsGerman()) {
    const std::function<bool(bool&)> check =
        options_.CheckRegional ? options_.CheckRegional : [](bool& w) {
          return CheckRegionalSettings(w, CurrentMessageService());
        };
    // True means the program must end, so nothing has been created yet when Start returns.
    if (check(written)) return false;
  } else {
    QLocale::setDefault(GermanLocale());
  }
  SetDriveMap(ReadDriveMapSettings());

  // 2.-4. Title, splash, first step.
  startFailed_ = false;
  TSplashForm splash(options_.EngineVersion);
  splash.setWindowTitle(kStartingTitle);
  splash.show();
  // No event loop runs yet and the following steps block this thread, so the splash has to be
  // painted explicitly.
  splash.repaint();
  QApplication::processEvents();
  splash.StepProgress();
  splash.SetStepText(QStringLiteral("Initialisierung..."));

  CreateObjects(splash);
  if (options_.SplashShown) options_.SplashShown(splash);

  // 13. The splash goes; the main window comes.
  splash.close();
  // CreateObjects reports through these members rather than a result: a caught error, or an end
  // requested while the objects were made.
  if (startFailed_ || !mainForm_ || mainForm_->EndRequested()) return false;
  mainForm_->SetApplicationTitle(QString::fromUtf8(THauptform::kTitle));
  mainForm_->show();
  // Asked once more, since showing the window may itself have led to a request to end.
  return !mainForm_->EndRequested();
}

// Catches standard exceptions itself, so Start always gets to close the splash after one. Objects
// made before the error stay owned and are freed by the destructor.
void TProgramStart::CreateObjects(TSplashForm& splash) {
  try {
    // 5. The engine and the record-access kit.
    if (options_.Probe) {
      options_.Probe();
    } else {
      ProbeRecordAccess();
    }

    // 6. The main window, with the service object that holds its environment; it tells and asks
    // through the service current at start.
    controll_ = std::make_unique<TForm_Controll>(CurrentMessageService());
    ShowWaitCursorWhileBusy(*controll_);
    TMainWindowConfig config;
    config.Arguments = options_.Arguments;
    config.ProgramDir = options_.ProgramDir;
    config.SchemaDir = options_.SchemaDir;
    config.UserSettingsDir = options_.UserSettingsDir;
    mainForm_ = std::make_unique<THauptform>(*controll_, config, options_.Services);
    // The splash has already obtained the versions; they are handed over here because it is a
    // local of Start and soon gone.
    mainForm_->State().EngineVersionText = splash.EngineVersionText();
    mainForm_->State().ProgramVersion = splash.ProgramVersion();
    mainForm_->State().EngineMajorVersion = splash.EngineMajorVersion();
    if (options_.Configure) options_.Configure(*mainForm_);
    // Leaves without a data module or helpers, and with startFailed_ still false, since this is no
    // error.
    if (mainForm_->EndRequested()) {
      splash.SetProgressToEnd();
      splash.SetStepText(QStringLiteral("Anwendung beenden..."));
      return;
    }

    // 7.-8. The data module on the service object.
    splash.StepProgress();
    splash.SetStepText(QStringLiteral("Datenmodul..."));
    dataModule_ = std::make_unique<TDM_Btrieve>(*controll_);
    mainForm_->SetDataModule(dataModule_.get());
    splash.StepProgress();
    splash.SetStepText(QStringLiteral("Globale Einstellungen..."));

    // 9. The firm parameters.
    splash.SetStepText(QStringLiteral("Firmenstamm..."));
    mainForm_->CreateFirmParameterReader();

    // 10. The notes editor.
    splash.StepProgress();
    splash.SetStepText(QStringLiteral("Module..."));
    notiz_ = std::make_unique<TNotizForm>();
    notiz_->SetRootDir(controll_->Environment().RootDir);
    // Read only now, as the main window fills the environment while it is created. Both hooks
    // below keep their own copy of the path.
    const QString iniFile = UserSettingsIniFile(controll_->Environment().UserSettingsDir);
    notiz_->RestorePlacement = [iniFile](QWidget& form, const QString& area) {
      PlaceFromSettings(form, area, iniFile, false);
    };
    notiz_->StorePlacement = [iniFile](QWidget& form, const QString& area) {
      PlaceFromSettings(form, area, iniFile, true);
    };
    mainForm_->SetNotesEditor(notiz_.get());

    // 11. The calendar and the picture window.
    splash.StepProgress();
    calendar_ = std::make_unique<TWKCalendar>();
    splash.StepProgress();
    splash.SetStepText(QStringLiteral("Fertigstellen..."));
    view_ = std::make_unique<TViewForm>();
  } catch (const std::exception& e) {
    // 12.
    startFailed_ = true;
    // The main window is still null when the probe raised, for example because the engine library
    // did not load.
    if (mainForm_) mainForm_->SetEndRequested();
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral(
            "Fehler: Eine zur Ausführung des Programms benötigte Komponente ist nicht\n"
            "korrekt installiert. Bitte starten Sie den Rechner neu. Sollte das Problem\n"
            "nach dem Neustart nicht behoben sein, installieren Sie die Anwendung mit\n"
            "der Option \"Datenbanktreiber\" neu.\n\n"
            "Meldung: ") +
            QString::fromUtf8(e.what()));
  }
}

int TProgramStart::Run() {
  return QApplication::exec();
}
