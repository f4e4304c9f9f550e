// What the main window hosts of the libraries and the communication: the host side of the library
// calls and program starts, the news ticker, the internal mail and the call monitor.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "CallMonitorPanel.h"
#include "CapiConfigData.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "FeedHttp.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "Hauptform.h"
#include "LoginState.h"
#include "MailController.h"
#include "MailMessenger.h"
#include "MainPrograms.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "SuiteLibraries.h"
#include "TableSchema.h"
#include "TickerPanel.h"
#include "UserRegistry.h"
#include "WKMessenger.h"
#include "foundation/modules/ModuleTable.h"

using namespace menu_positions;

namespace {

// Connects the ticker, the internal mail and the call monitor to the main window and answers what
// the libraries ask of it. BuildCommunication creates the controllers and fills in their
// callbacks, which read the window's members when they are called, not when they are set. It has
// to run before the menus, the toolbar and the status bar are built, because those take over
// actions and panels of the controllers. StartNewsTicker and InitCallMonitor later hand the
// finished controllers their settings. EntryAction translates a library's entry into an action of
// the window, and EntryUsable and SetEntryEnabled build on it.
const QString kCaption = QStringLiteral("Werkora");

// The internal mail's view of the workstation messenger.
class MessengerMail : public TMailMessenger {
 public:
  explicit MessengerMail(TWKMessenger& messenger) : messenger_(messenger) {}
  QStringList OnlineStations() const override { return messenger_.UserList(); }
  void SendMemo(const QString& station, const QStringList& lines) override {
    messenger_.SendMemo(station, lines);
  }
  void SetUserListChanged(std::function<void()> handler) override {
    // An empty handler has to clear the callback: wrapped in a lambda it would look filled and
    // throw std::bad_function_call when called.
    if (handler) {
      messenger_.OnUserListChange = [handler](TMainMessenger*, const QStringList&) { handler(); };
    } else {
      messenger_.OnUserListChange = nullptr;
    }
  }

 private:
  // Only a reference, so the messenger must outlive this adapter.
  TWKMessenger& messenger_;
};

}  // namespace

void THauptform::BuildCommunication() {
  libraries_ = std::make_unique<TSuiteLibraries>(*this);
  programs_ = std::make_unique<TMainPrograms>(*this);

  ticker_ = new TTickerController(
      services_.CreateFeedClient ? services_.CreateFeedClient() : MakeCurlFeedClient(), this);
  ticker_->AnyModuleWindowOpen = [this] { return !opener_.ModuleWindows().isEmpty(); };
  ticker_->MainWindowEnabled = [this] { return isEnabled(); };
  // Assigned only when filled, so that an empty service does not overwrite the ticker's own
  // OpenLink.
  if (services_.OpenUrl) ticker_->OpenLink = services_.OpenUrl;

  // The mail controller gets a bare pointer, so the adapter must exist first and stay in
  // mailMessenger_ as long as mail_ uses it.
  mailMessenger_ = std::make_unique<MessengerMail>(*messenger_);
  mail_ = new TMailController(mailMessenger_.get(), this, this);
  mail_->PlaySound = services_.PlaySound;
  messenger_->OnNewMemo = [this](TMainMessenger*, const QString& origin, const QString& time,
                                 const QStringList& lines) { mail_->NewMemo(origin, time, lines); };
  messenger_->OnError = [this](TMainMessenger*, const QString& text) { MessengerError(text); };
  // Restoring and saving share one settings section and differ in the last argument only: false
  // reads the position, true writes it.
  mail_->RestorePosition = [this](QWidget& dialog) {
    PlaceFromSettings(dialog, QStringLiteral("Mail"), SettingsIniFile(), false);
  };
  mail_->SavePosition = [this](QWidget& dialog) {
    PlaceFromSettings(dialog, QStringLiteral("Mail"), SettingsIniFile(), true);
  };

  TCallMonitorHost host;
  host.ActivateSettingsWindow = [this] {
    return opener_.ActivateChild(
        QString::fromLatin1(ModuleInfo(module_ids::CapiConfig)->WindowName));
  };
  // The menu does not exist yet at this point, so the entry is looked up on each call; a missing
  // entry counts as disabled.
  host.SettingsEntryEnabled = [this] {
    return MenuEntry(kCapiEinstellungen) && MenuEntry(kCapiEinstellungen)->isEnabled();
  };
  // Needs the entry to exist, which SettingsEntryEnabled tells. A disabled action ignores
  // trigger().
  host.OpenSettings = [this] { MenuEntry(kCapiEinstellungen)->trigger(); };
  host.OpenAddressModule = [this] { OpenModule(module_ids::AdressNotebook); };
  host.SetApplicationTitle = [this](const QString& title) { SetApplicationTitle(title); };
  host.StartTitle = [this] { return startTitle_; };
  host.RestoreFromTray = [this] { ShowFromTray(); };
  // The callers are looked up in the address file, whose layout the schema folder holds.
  auto schemas = std::make_shared<std::vector<TableSchema>>();
  const QString schemaDir = config_.SchemaDir;
  TCapiData::TSourceFactory addresses = [this, schemas,
                                         schemaDir]() -> std::unique_ptr<TCallerAddressSource> {
    // Checked on each call, because the data module may not be there yet when the factory is set
    // up.
    if (!dataModule_) return nullptr;
    return std::make_unique<TDM_Capi>(*dataModule_, [schemas, schemaDir](TBTRVTable& table) {
      // Read at the first table that needs it. If the folder yielded nothing, the list is still
      // empty and the next table tries again.
      if (schemas->empty()) *schemas = LoadSchemaDirectory(schemaDir.toStdString());
      if (const TableSchema* schema = FindTableSchema(*schemas, "DEB_Table"))
        DefineTable(*schema, table);
    });
  };
  callMonitor_ = new TCallMonitorController(
      host, addresses, services_.CapiLibrary ? *services_.CapiLibrary : DefaultCapiLibrary(), this);
  // Asks for the current configuration each time, so a changed setting counts without wiring
  // anything again.
  opener_.CallMonitorEnabled = [this] { return callMonitor_->Config().Enabled; };
}

void THauptform::MessengerError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Warning, kCaption, text);
}

void THauptform::Guarded(const std::function<void()>& call) {
  // Qt does not support exceptions that leave a slot, so errors of library calls and program
  // starts end here as a message.
  try {
    call();
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
  }
}

void THauptform::StartNewsTicker() {
  // The ticker follows its menu entry, so availability and rights must be settled before this
  // runs; otherwise the panel is shown or hidden by an outdated state.
  QAction* entry = MenuEntry(kNewsticker);
  if (!entry || !entry->isEnabled()) {
    ticker_->HidePanel();
    return;
  }
  const UserRegistry registry;
  TTickerStart start;
  start.EditAllowed = ticker_->SettingsAction()->isEnabled();
  start.CustomerId = registry.ReadString(QStringLiteral("CustomerId"));
  start.FeedAddress =
      registry.ReadString(QStringLiteral("NewsFeedAddress"),
                          QStringLiteral("https://www.werkora.de/news/handwerk.rss"));
  start.UserName = messenger_->User();
  start.ComputerName = messenger_->Computer();
  start.ProgramDir = config_.ProgramDir;
  ticker_->StartNewsTicker(start);
}

void THauptform::InitCallMonitor() {
  callMonitor_->InitCallMonitor(controll_.Environment().UserSettingsDir);
  // BuildStatusBar gives this panel the width 0, so it must have run before; in the other order
  // the panel would vanish again.
  callMonitor_->StatePanel()->setFixedWidth(80);
}

QAction* THauptform::TickerSettingsAction() const {
  return ticker_->SettingsAction();
}

// ---------------------------------------------------------------- the host of the libraries

QAction* THauptform::EntryAction(TMainEntry entry) const {
  switch (entry) {
    case TMainEntry::DocumentsButton:
      return ToolbarAction(menu_rights::btnDokumente);
    case TMainEntry::DocumentsMenu:
      return MenuEntry(kDokumente);
    case TMainEntry::UGL:
      return MenuEntry(kUGL);
    case TMainEntry::Mareon:
      return MenuEntry(kMareon);
    case TMainEntry::OutlookExchange:
      return MenuEntry(kOutlookDatenaustausch);
  }
  return nullptr;
}

bool THauptform::EntryUsable(TMainEntry entry) const {
  // Null for an entry that is not built, which counts as not usable.
  QAction* action = EntryAction(entry);
  return action && action->isEnabled();
}

void THauptform::SetEntryEnabled(TMainEntry entry, bool enabled) {
  // Sets the availability only. An entry the user has no right to stays disabled even when a
  // library enables it.
  SetAvailable(EntryAction(entry), enabled);
}

bool THauptform::IsModuleOpen(int moduleNo) const {
  const TModuleInfo* info = ModuleInfo(moduleNo);
  // An unknown module number has no info and counts as not open.
  return info && opener_.FindChild(QString::fromLatin1(info->WindowName));
}

TMainWindowValues THauptform::Values() const {
  TMainWindowValues values;
  values.RootDir = RootDir();
  values.ProgramDir = config_.ProgramDir;
  values.FirmNo = controll_.Firm().FirmNo;
  values.ProgramBuild = state_.ProgramVersion.FileVersion;
  values.ClientName = session_.State.ClientName;
  values.HelpFile = helpFile_;
  values.KopfForm = controll_.Firm().Settings.KopfForm;
  values.FussForm = controll_.Firm().Settings.FussForm;
  values.DataPath = controll_.Firm().DDF.DataPath;
  values.UserName = session_.State.UserName;
  values.UserSign = session_.State.UserSign;
  // Day first and 24-hour clock; text in any other form, or none, gives an invalid QDateTime.
  values.LoginTime =
      QDateTime::fromString(session_.State.LoginTime, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
  // The paths are counted from 0, so Pfad5 is index 4 and Pfad8 is index 7.
  values.Pfad5 = controll_.FirmSettings().FirmPaths[4];
  values.Pfad8 = controll_.FirmSettings().FirmPaths[7];
  values.UserSettingsDir = controll_.Environment().UserSettingsDir;
  return values;
}
