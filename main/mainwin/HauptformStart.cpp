// The main window's deferred start: the old-data check, the login with its follow-up, the checks
// after it, and the rights of the login on the menus.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "CallMonitorPanel.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "GetFir_Para.h"
#include "Hauptform.h"
#include "LoginFiles.h"
#include "LoginState.h"
#include "MailController.h"
#include "MainState.h"
#include "MessageService.h"
#include "MessengerSettings.h"
#include "NoticeForm.h"
#include "Notiz.h"
#include "PasswordDlg1.h"
#include "SuiteLibraries.h"
#include "TickerPanel.h"
#include "TipsDialog.h"
#include "UserRegistry.h"
#include "WKMessenger.h"
#include "WinPath.h"
#include "foundation/modules/ModuleIds.h"

using namespace menu_rights;

namespace {

const QString kCaption = QStringLiteral("Werkora");

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaption, text);
}

// Days since 30.12.1899, as the registry keeps a date-time.
double DateTimeValue(const QDateTime& t) {
  static const QDateTime kEpoch(QDate(1899, 12, 30), QTime(0, 0));
  return double(kEpoch.msecsTo(t)) / 86400000.0;
}

}  // namespace

void THauptform::DeferredStart() {
  if (!firstPaintPending_ || endRequested_) return;
  firstPaintPending_ = false;
  if (firPara_) firPara_->SetFirstPaintPending(false);
  if (CheckOldData() && FormLogin() && CheckOldData()) {
    StartNewsTicker();
    InitCallMonitor();
    CheckJournalIndex();
  }
  deferredDone_ = true;
}

bool THauptform::CheckOldData() {
  if (controll_.Firm().DDF.NewDataFormat) return true;
  oldDataNotice_->setVisible(opener_.ModuleWindows().isEmpty());
  PlaceOldDataNotice();
  bool forced = false;
  for (const QString& argument : config_.Arguments)
    if (argument.compare(QLatin1String("forcephw"), Qt::CaseInsensitive) == 0) forced = true;
  if (forced) return true;
  Show(MessageKind::Error,
       QStringLiteral("Werkora® unterstützt keine PHW-Dateien mehr...\n\n"
                      "Bitte beachten Sie, dass diese Version nur noch mit WR-Dateien\n"
                      "arbeitet. Bitte stellen Sie Ihre Daten von PHW auf WR-Daten um.\n\n"
                      "Weitere Informationen erhalten Sie von Ihrem Fachhändler."));
  endRequested_ = true;
  EndApplication();
  return false;
}

bool THauptform::FormLogin() {
  state_.ReadOnlyFlags.fill(false);
  // The preset user: the desktop's user name with the firm's own login, else the installation's
  // main user. A password is never preset.
  const QString presetUser =
      controll_.Firm().Settings.UserLogin ? messenger_->User() : ReadInitialUserName(RootDir());
  // Set once the parameters of a login's client or firm could not be read: the next login reads
  // them in any case.
  bool reloadNeeded = false;
  for (;;) {
    session_.State.MainUser = false;
    session_.State.LoginOK = false;
    {
      TPasswordDlg1 dialog(controll_, session_, ReadInitialUserName(RootDir()), this);
      dialog.SetUserName(presetUser);
      dialog.SetStartArguments(config_.Arguments);
      dialog.LeseDDFFile = [this](const QString& client) { return ReadClientDDFFile(client); };
      if (notesEditor_)
        dialog.OpenNotesEditor = [this](const QString& folder, const QString& filter,
                                        const QString& fileName) {
          notesEditor_->ShowNote(folder, fileName, filter);
        };
      try {
        dialog.Prepare();
      } catch (const std::exception&) {
        // A list that cannot be prepared leaves the dialog as it is; the login still works.
      }
      if (ExecLogin) {
        ExecLogin(dialog);
      } else {
        dialog.exec();
      }
    }
    if (!session_.State.LoginOK) {
      backupAllowed_ = false;
      close();
      EndApplication();
      return false;
    }
    // With the parameters of another client or firm unread the program would work on the new
    // data with the old settings: the login is asked again instead.
    if (!session_.State.NonStandardClient && !reloadNeeded) break;
    if (ReloadFirmParameters()) break;
    reloadNeeded = true;
    session_.State.LoginOK = false;
  }

  QString login = QStringLiteral("Login: ") + session_.State.UserName;
  if (!session_.State.ClientName.isEmpty())
    login += QStringLiteral(", Mandant: ") + session_.State.ClientName;
  if (controll_.Firm().FirmNo != QLatin1String("1"))
    login += QStringLiteral(", Firma: ") + controll_.Firm().FirmNo;
  statusPanels_[1]->setText(login);

  const QString client = session_.State.ClientName;
  if (controll_.Firm().DDF.ClientsInUse) {
    if (!client.isEmpty())
      SetApplicationTitle(QStringLiteral("[") + client + QStringLiteral("] ") + ApplicationTitle());
    const QString iconFile = FindExistingPath(
        RootDir() + QStringLiteral("SYSTEM/") +
        (client.isEmpty() ? QStringLiteral("standard") : client) + QStringLiteral(".ico"));
    if (QFileInfo::exists(iconFile)) {
      const QIcon icon(iconFile);
      if (!icon.isNull()) QApplication::setWindowIcon(icon);
    }
  }
  if (!backgroundFromOption_) LoadClientPictures();

  BuildDefaultRights();
  if (!session_.State.MainUser) {
    ApplyUserRights();
    SetPermitted(benutzerrechte_, false);
  }

  if (tips_->ShowAtStart) ShowTips();

  if (controll_.Firm().FirmFileCreated && services_.WriteDefaultLayouts) {
    const QString error = services_.WriteDefaultLayouts(controll_.GetFirmPath(9));
    if (!error.isEmpty()) Show(MessageKind::Warning, error);
  }
  if (controll_.Firm().FirmDataCreated) {
    Show(MessageKind::Warning, QStringLiteral("ACHTUNG!\nFirmenstammdaten nicht angelegt!\n"
                                              "Das Programm benötigt diese Daten\n"
                                              "zur einwandfreien Funktion!\n"
                                              "Bitte Werte eintragen!"));
    opener_.CreateModuleWindow(module_ids::Firm_MDIChild,
                               QStringLiteral("Betriebsparameter - Erste Konfiguration"));
  }
  StarteRecordCheck();
  TMailSettings mail;
  mail.IntMail = controll_.Firm().Settings.intMail;
  mail.Pfad23 = controll_.FirmSettings().FirmPaths[9];
  mail.Pfad22 = controll_.FirmSettings().FirmPaths[10];
  mail.UserName = session_.State.UserName;
  mail_->Settings = mail;
  if (controll_.Firm().Settings.intMail && !messengerStarted_) {
    const QStringList refused = ApplyMessengerSettings(*messenger_, [this](const QString& key) {
      return ReadSystemSetting(RootDir(), QStringLiteral("Messenger"), key);
    });
    for (const QString& line : refused) Show(MessageKind::Warning, line);
    messenger_->Start();
    messengerStarted_ = messenger_->Active();
  }
  if (controll_.Firm().DDF.PervasiveRequired && state_.EngineMajorVersion < 7) {
    Show(MessageKind::Error,
         QStringLiteral("ACHTUNG!\n\nDer Datenbanktreiber Pervasive SQL wird benötigt!\n"
                        "Es wurde die Btrieveversion ") +
             state_.EngineVersionText +
             QStringLiteral(" geladen!\n"
                            "Hierdurch ist ein einwandfreies Arbeiten nicht gewährleistet.\n"
                            "Wenden Sie sich an Ihren Händler oder an den Support!\n"
                            "Die Anwendung wird nun beendet."));
    endRequested_ = true;
    close();
    EndApplication();
    return false;
  }
  ShowWindowSizeHint();
  startTitle_ = ApplicationTitle();
  // The document entries wait for their library from the start: the rights alone decide whether
  // it is loaded, and the loading enables them again.
  SetEntryEnabled(TMainEntry::DocumentsButton, true);
  SetEntryEnabled(TMainEntry::DocumentsMenu, true);
  libraries_->LoadLibrariesAfterLogin();
  return true;
}

bool THauptform::ReadClientDDFFile(const QString& client) {
  TDDFEnvironment ddf;
  ddf.RootDir = RootDir();
  ddf.ProgramDir = config_.ProgramDir;
  ddf.LwTest = diagnostics_;
  ddf.Messages = &CurrentMessageService();
  return LeseDDFFile(ddf, client, controll_.Firm().DDF) && SetupDataDirectory();
}

void THauptform::LoadClientPictures() {
  const QString client = session_.State.ClientName;
  const QString file = FindExistingPath(RootDir() + QStringLiteral("SYSTEM/") +
                                        (client.isEmpty() ? QStringLiteral("standard") : client) +
                                        QStringLiteral(".bmp"));
  QPixmap picture;
  if (QFileInfo::exists(file) && picture.load(file)) {
    background_ = picture;
    UpdateBackground();
  }
}

bool THauptform::ReloadFirmParameters() {
  firPara_.reset();
  if (endRequested_) return false;
  TGetFir_Para& reader = CreateFirmParameterReader();
  if (reader.ReorgRunning()) {
    Show(MessageKind::Error,
         QStringLiteral("Werkora® Divuzuvu kann momentan nicht verwendet werden,\n"
                        "da zurzeit eine Reorganisation durchgeführt wird.\n\n"
                        "Bitte warten Sie, bis der Vorgang beendet ist und starten Sie\n"
                        "dann die Anwendung erneut."));
    return false;
  }
  // A failed read must not end the program here: the login is asked again.
  const auto onEnd = std::move(reader.OnEndRequested);
  reader.OnEndRequested = nullptr;
  const bool read = reader.ReadSettings();
  reader.OnEndRequested = onEnd;
  if (!read) return false;
  reader.ReadPaths();
  return true;
}

void THauptform::StarteRecordCheck() {
  UserRegistry registry;
  if (!registry.Flush()) return;
  const bool never = registry.ValueExists(QStringLiteral("Info10nS")) &&
                     registry.ReadBool(QStringLiteral("Info10nS"), false);
  bool due = true;
  if (registry.ValueExists(QStringLiteral("Info10"))) {
    bool ok = false;
    const double last = registry.ReadString(QStringLiteral("Info10")).toDouble(&ok);
    due = !ok || DateTimeValue(QDateTime::currentDateTime()) - last > 60.0;
  }
  if (due && !never) {
    TNoticeForm notice(this);
    if (ExecNotice) {
      ExecNotice(notice);
    } else {
      notice.exec();
    }
    registry.WriteString(QStringLiteral("Info10"),
                         QString::number(DateTimeValue(QDateTime::currentDateTime()), 'f', 8));
  }

  if (registry.ValueExists(QStringLiteral("526Check")) &&
      registry.ValueExists(QStringLiteral("BEL")))
    return;
  if (!services_.CreateRecordCheck) return;
  std::unique_ptr<TRecordCheck> check = services_.CreateRecordCheck(this);
  if (!check) return;
  // The check counts as done only when nothing was due or its conversion went through.
  const bool done = !check->CheckDue() || check->ShowModal();
  check.reset();
  if (!done) return;
  registry.WriteString(QStringLiteral("526Check"), QStringLiteral("true"));
  registry.WriteString(QStringLiteral("BEL"), QStringLiteral("true"));
  registry.Flush();
}

void THauptform::StarteCheckReg(bool showAlways) {
  if (!services_.CreateDatabaseSettingsCheck) return;
  std::unique_ptr<TDatabaseSettingsCheck> check = services_.CreateDatabaseSettingsCheck(this);
  if (!check) return;
  if (check->DeviationFound() || showAlways) check->ShowModal();
  fileFormatVersion_ = check->FileFormatVersion();
  if (check->InitFailed()) endRequested_ = true;
  check.reset();
  if (endRequested_) {
    Diagnostic(QStringLiteral("StarteCheckReg: bInitFehler"));
    close();
  }
}

void THauptform::ShowWindowSizeHint() {
  UserRegistry registry;
  if (registry.ValueExists(QStringLiteral("Prog_Maximized"))) return;
  Show(MessageKind::Information,
       QStringLiteral("Werkora startet nicht mehr automatisch im maximierten Modus.\n\n"
                      "Ziehen Sie einfach die Ränder des Hauptfensters\n"
                      "in die gewünschte Größe. Diese werden dann gehalten.\n"
                      "Weitere Informationen zum Nutzen dieser Funktion\n"
                      "entnehmen Sie bitte der Hilfe (Stichwort: 2-Monitor-Nutzung)."));
  registry.WriteString(QStringLiteral("Prog_Maximized"), QStringLiteral("true"));
  registry.Flush();
}

void THauptform::CheckJournalIndex() {
  QString folder = controll_.GetFirmPath(6).trimmed();
  if (controll_.FirmSettings().FirmPaths[5].trimmed().isEmpty())
    folder = controll_.Firm().DDF.DataPath;
  if (folder.isEmpty()) return;
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString file = FindExistingPath(folder + QStringLiteral("WR_JOU_1.DAT"));
  if (!BTRVFileExists(file.toStdString())) return;
  try {
    TBTRVTable journal;
    journal.SetTableName(file.toStdString());
    journal.SetReadOnly(true);
    journal.Open();
    const bool found = journal.IndexDefs().FindIndex("3") != nullptr;
    journal.Close();
    if (!found)
      Show(MessageKind::Information,
           QStringLiteral("Die Struktur des Rechnungsjournals wurde geändert,\n"
                          "um längere Rechnungsnummern zu unterstützen.\n"
                          "Um eine korrekte Funktion sicherzustellen,\n"
                          "sollten Sie das Journal vor der nächsten Rechnungslegung "
                          "reorganisieren."));
  } catch (const std::exception& e) {
    // The check is a hint at most; a journal it cannot read is reported, the start goes on.
    Show(MessageKind::Warning, QString::fromUtf8(e.what()));
  }
}

// ---------------------------------------------------------------- rights

void THauptform::BuildDefaultRights() {
  menu_rights::BuildDefaultRights(session_.RightsTemplate,
                                  [this](int i) { return MenuEntries(i); });
}

void THauptform::ApplyUserRights() {
  const TRightsPlan plan =
      PlanUserRights(session_.State.UserRights, [this](int i) { return MenuEntries(i); });
  for (const auto& [menu, enabled] : plan.Menus)
    SetPermitted(mainMenuActions_[size_t(menu)], enabled);
  for (const auto& [entry, enabled] : plan.Entries)
    SetPermitted(MenuEntry({menu_positions::TMainMenu(entry.first), entry.second}), enabled);
  for (int button : plan.DisabledButtons) SetPermitted(ToolbarAction(button), false);
  if (plan.TickerSettingsDisabled) {
    SetPermitted(ticker_->SettingsAction(), false);
    for (QAction* action : ticker_->PopupMenu()->actions())
      if (action->text() == QLatin1String("Einstellungen")) action->setEnabled(false);
  }
  if (plan.CallMonitorSettingsDisabled) callMonitor_->SettingsAction()->setEnabled(false);
  for (size_t i = 0; i < state_.ReadOnlyFlags.size(); ++i)
    if (plan.ReadOnly[i]) state_.ReadOnlyFlags[i] = true;
}
