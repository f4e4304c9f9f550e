// The main window's menus, toolbar and status bar, and the handlers of their entries.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "CallMonitorPanel.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "GetFir_Para.h"
#include "Hauptform.h"
#include "MailController.h"
#include "MainPrograms.h"
#include "MainState.h"
#include "MessageService.h"
#include "Pictures.h"
#include "SuiteLibraries.h"
#include "TickerPanel.h"
#include "UserRegistry.h"
#include "foundation/modules/ModuleTable.h"

using namespace menu_positions;
using namespace menu_rights;

namespace {

// Builds the menus, the toolbar and the status bar and decides which of their actions can be used.
// AddEntry files an action in entries_ under its menu and item number, so that other code finds it
// by position and not by caption, while moduleActions_ records which module an action opens.
// Whether an action is enabled follows from two flags in gates_, availability and permission,
// which RefreshAction combines; a direct setEnabled would be lost at the next refresh. Module
// actions end in ModuleEntryTriggered, library calls and program starts run through Guarded. The
// controllers made in BuildCommunication must exist before anything here is built.
const QString kCaption = QStringLiteral("Werkora");

}  // namespace

QAction* THauptform::MenuEntry(TMenuPos entry) const {
  // Null for a position without an entry. Callers that pass the result on to SetAvailable or
  // SetPermitted need no check, since both ignore null.
  auto it = entries_.find({entry.menu, entry.item});
  return it == entries_.end() ? nullptr : it->second;
}

std::vector<int> THauptform::MenuEntries(int i) const {
  std::vector<int> items;
  // Separators and hidden entries count too, because they are registered like the others. The
  // window list and the actions inside submenus are not in entries_ and do not appear.
  for (const auto& [key, action] : entries_)
    if (key.first == i) items.push_back(key.second);
  return items;
}

QAction* THauptform::AddEntry(TMenuPos entry, const QString& caption,
                              std::function<void()> handler) {
  // The entry's menu must have been created by the loop in BuildMenus. Ausschreibung, OffenePosten
  // and Kasse get no menu there, so no entry may be added to them.
  QMenu* menu = mainMenus_[size_t(entry.menu)];
  // The menu shows its actions in the order of these calls; the item number serves the lookup only
  // and does not move anything.
  QAction* action = menu->addAction(caption);
  entries_[{entry.menu, entry.item}] = action;
  // Entries that open a submenu and hidden ones come without a handler and stay unconnected.
  if (handler) connect(action, &QAction::triggered, this, std::move(handler));
  return action;
}

QAction* THauptform::AddModuleEntry(TMenuPos entry, const QString& caption, int moduleNo) {
  QAction* action = AddEntry(entry, caption, [this, moduleNo] { ModuleEntryTriggered(moduleNo); });
  // From here on RefreshAvailability enables or disables the action according to whether its
  // module is registered.
  moduleActions_.insert(action, moduleNo);
  return action;
}

QAction* THauptform::AddSeparatorEntry(TMenuPos entry) {
  QAction* action = mainMenus_[size_t(entry.menu)]->addSeparator();
  // A separator takes a position of its own, so it can be found and hidden through MenuEntry like
  // an entry.
  entries_[{entry.menu, entry.item}] = action;
  return action;
}

QAction* THauptform::AddHiddenEntry(TMenuPos entry, const QString& caption) {
  QAction* action = AddEntry(entry, caption);
  // Hiding is independent of the gates: RefreshAction changes the enabled state only, so a refresh
  // does not bring the entry back into view.
  action->setVisible(false);
  return action;
}

void THauptform::ModuleEntryTriggered(int moduleNo) {
  // Cleared before the module opens, so that a position left pending elsewhere does not reach a
  // module started from a menu or the toolbar. Code that calls OpenModule directly keeps the
  // value.
  state_.PendingProjectPosition = 0;
  // An exception must not leave the slot. A module that fails to open leaves the main window
  // running and shows its error text.
  try {
    OpenModule(moduleNo);
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, kCaption, QString::fromUtf8(e.what()));
  }
}

void THauptform::OpenModule(int moduleNo, const QString& caption) {
  opener_.OpenModule(moduleNo, caption);
}

void THauptform::OpenModule(int moduleNo) {
  // Without a caption from the caller, the module's own one is looked up by its number.
  opener_.OpenModule(moduleNo, ModuleCaption(moduleNo));
}

bool THauptform::ActivateChild(const QString& windowName) {
  return opener_.ActivateChild(windowName);
}

// ---------------------------------------------------------------- availability and rights

void THauptform::SetAvailable(QAction* action, bool available) {
  if (!action) return;
  // An action without a gate gets a default one here. Only the one flag is written, so a
  // permission set earlier survives a change of availability, and the other way round.
  gates_[action].available = available;
  RefreshAction(action);
}

void THauptform::SetPermitted(QAction* action, bool permitted) {
  if (!action) return;
  // Counterpart to SetAvailable: the right is stored even while the action is unavailable and
  // takes effect as soon as it becomes available.
  gates_[action].permitted = permitted;
  RefreshAction(action);
}

bool THauptform::Permitted(QAction* action) const {
  // Looked up with constFind, so that asking adds no gate. An action that has none has no
  // restriction and counts as permitted.
  auto it = gates_.constFind(action);
  return it == gates_.constEnd() || it->permitted;
}

void THauptform::RefreshAction(QAction* action) {
  const Gate gate = gates_.value(action);
  // Both flags must be set. With available true and permitted false the action is disabled; a
  // later SetPermitted(true) enables it without anyone having to know the availability.
  action->setEnabled(gate.available && gate.permitted);
}

void THauptform::RefreshAvailability() {
  // Covers menu entries, print submenu, direct main menus and toolbar buttons alike, as long as
  // they are in moduleActions_. Actions gated by a service are not in it and keep the state they
  // were given.
  for (auto it = moduleActions_.cbegin(); it != moduleActions_.cend(); ++it)
    SetAvailable(it.key(), modules_.Has(it.value()));
}

void THauptform::UpdateMenuItems() {
  const bool any = !opener_.ModuleWindows().isEmpty();
  // Positions 0 to 3 of the window menu make sense only while a module window is open; later
  // positions are left alone.
  for (int j = 0; j < 4; ++j) SetAvailable(MenuEntry({Fenster, j}), any);
  // The notice shows only for a firm with the old data format and an empty work area. With the old
  // format and one window open it is hidden, and it returns when the last window closes and this
  // runs again.
  oldDataNotice_->setVisible(!controll_.Firm().DDF.NewDataFormat && !any);
  // Module windows registered after the menus were built count from now on.
  RefreshAvailability();
}

// ---------------------------------------------------------------- menus

void THauptform::BuildMenus() {
  QMenuBar* bar = menuBar();
  // The index is the menu number used in TMenuPos, so the order must match the menu constants. A
  // caption moved here would put its entries under the wrong heading.
  static const char* const kMenuCaptions[kMainMenus] = {
      "Bearbe&iten",    "Pro&jekte",       "Ausschrei&bung", "Bestellun&g", "&Daten", "&Verwaltung",
      "&Offene Posten", "S&chnittstellen", "Ka&sse",         "&Fenster",    "&Hilfe"};
  // The three main menus without entries open their module themselves.
  const std::map<int, int> direct = {{Ausschreibung, module_ids::Vergabe_Form},
                                     {OffenePosten, module_ids::OP_Form},
                                     {Kasse, module_ids::WKCashBox}};
  for (int i = 0; i < kMainMenus; ++i) {
    const QString caption = QString::fromUtf8(kMenuCaptions[i]);
    if (auto d = direct.find(i); d != direct.end()) {
      QAction* action = bar->addAction(caption);
      // Copied for the lambda, because the map and its iterator are gone by the time the menu is
      // clicked.
      const int moduleNo = d->second;
      connect(action, &QAction::triggered, this,
              [this, moduleNo] { ModuleEntryTriggered(moduleNo); });
      moduleActions_.insert(action, moduleNo);
      // These actions are reachable through mainMenuActions_ only; MenuEntry does not find them.
      mainMenuActions_[size_t(i)] = action;
      continue;
    }
    mainMenus_[size_t(i)] = bar->addMenu(caption);
    mainMenuActions_[size_t(i)] = mainMenus_[size_t(i)]->menuAction();
  }

  // 0 Bearbeiten
  AddModuleEntry(kCapiEinstellungen, QStringLiteral("&Capi-Einstellungen"), module_ids::CapiConfig);
  QAction* printer = AddEntry(kDruckerEinstellungen, QStringLiteral("Druc&ker-Einstellungen"),
                              [this] { PrinterSetupEntry(); });
  // Without the service the entry stays visible but disabled. The same pattern is used below for
  // the other entries that depend on a service.
  SetAvailable(printer, bool(services_.PrinterSetup));
  AddHiddenEntry(kSeitenlayout, QStringLiteral("Seiten&layout"));
  benutzerrechte_ =
      AddModuleEntry(kBenutzerrechte, QStringLiteral("&Benutzerrechte"), module_ids::BenutzerForm);
  AddEntry(kProgrammBeenden, QStringLiteral("Programm beenden"), [this] { close(); });

  // 1 Projekte
  AddModuleEntry(kErfassen, QStringLiteral("E&rfassen"), module_ids::PageEditor);
  AddModuleEntry(kKalkulation, QStringLiteral("&Kalkulation"), module_ids::KalkForm);
  // No handler, because a click on this entry opens the submenu set below.
  QAction* print = AddEntry(kDrucken, QStringLiteral("&Drucken"));
  auto* printMenu = new QMenu(QStringLiteral("&Drucken"), this);
  print->setMenu(printMenu);
  // Print actions get no position in entries_, so MenuEntry cannot return them. They are still
  // registered by module and follow its availability.
  auto addPrint = [&](const QString& caption, int moduleNo) {
    QAction* a = printMenu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, moduleNo] { ModuleEntryTriggered(moduleNo); });
    moduleActions_.insert(a, moduleNo);
  };
  addPrint(QStringLiteral("&Angebot"), module_ids::Angebotdruck);
  addPrint(QStringLiteral("&Lieferschein"), module_ids::Lieferscheindruck);
  addPrint(QStringLiteral("&Direktrechnung"), module_ids::DirektReDruck);
  addPrint(QStringLiteral("Sta&peldruck"), module_ids::Stapeldruck);
  // The windows that hand offers over to orders and invoices and release partial invoices have
  // no other way in.
  addPrint(QStringLiteral("&Bestätigung"), module_ids::Auftragdruck);
  addPrint(QStringLiteral("&Teilrechnung"), module_ids::TeilRedruck);
  addPrint(QStringLiteral("&Schlußrechnung"), module_ids::Rechnungsdruck);
  addPrint(QStringLiteral("&Massenberechnung"), module_ids::Aufmassdruck);
  AddModuleEntry(kMassenberechnung, QStringLiteral("&Massenberechnung"), module_ids::Aufmass);
  AddModuleEntry(kRegieauftrag, QStringLiteral("Re&gieauftrag"), module_ids::Tagelohn);
  AddModuleEntry(kUebersichtProjekte, QStringLiteral("&Übersicht Projekte"),
                 module_ids::Projektview);
  AddModuleEntry(kNachkalkulation, QStringLiteral("&Nachkalkulation"), module_ids::WKBelegBook);
  AddModuleEntry(kWiedervorlage, QStringLiteral("&Wiedervorlage"), module_ids::Wiedervorlage);
  AddModuleEntry(kZahlungen, QStringLiteral("&Zahlungen"), module_ids::Zahlungen);
  AddModuleEntry(kJournal, QStringLiteral("&Journal"), module_ids::REC_Journal);
  AddModuleEntry(kStatistik, QStringLiteral("&Statistik"), module_ids::StatistikForm);
  AddModuleEntry(kMetallliste, QStringLiteral("Meta&llliste"), module_ids::MetallPrint);
  // Not added with AddModuleEntry, because its handler first checks a setting of the firm. The
  // module number is registered separately so that the availability still follows the module.
  QAction* book = AddEntry(kEinAusgangsbuch, QStringLiteral("Ein-/Ausgangsbuch"),
                           [this] { ReceiptsBookEntry(); });
  moduleActions_.insert(book, module_ids::EinAusBuch_Form);

  // 3 Bestellung
  AddModuleEntry(kPreisanfrage, QStringLiteral("&Preisanfrage"), module_ids::WKPreisanfrage);
  AddModuleEntry(kBestellung, QStringLiteral("&Bestellung"), module_ids::WKBestellung);
  // As with the receipts book, a check comes before the module opens, here of the file format, so
  // handler and module number are set separately.
  QAction* projectOrder = AddEntry(kProjektbestellung, QStringLiteral("Projektbestellung"),
                                   [this] { ProjectOrderEntry(); });
  moduleActions_.insert(projectOrder, module_ids::ProjektbestellForm);
  AddModuleEntry(kLager, QStringLiteral("&Lager"), module_ids::LagerBuchForm);
  AddModuleEntry(kBaustellenlieferschein, QStringLiteral("Baustellenlieferschein"),
                 module_ids::BaustellenlieferscheinForm);
  // The outer lambda is the slot, the inner one the call that may throw; Guarded turns its
  // exception into a message.
  AddEntry(kUGL, QStringLiteral("UGL"),
           [this] { Guarded([this] { libraries_->miUGLClick(QStringLiteral("miUGL")); }); });

  // 4 Daten
  AddModuleEntry(kBetriebsparameter, QStringLiteral("Betriebs&parameter"),
                 module_ids::Firm_MDIChild);
  AddModuleEntry(kAdressen, QStringLiteral("&Adressen"), module_ids::AdressNotebook);
  AddModuleEntry(kMaterialien, QStringLiteral("&Materialien"), module_ids::MaterialVerwaltung);
  AddModuleEntry(kLeistungen, QStringLiteral("&Leistungen"), module_ids::Lei_Notebook);
  AddModuleEntry(kGeraete, QStringLiteral("&Geräte"), module_ids::GER_Notebook);
  AddModuleEntry(kFremdleistungen, QStringLiteral("&Fremdleistungen"), module_ids::FRM_Notebook);
  AddModuleEntry(kLohnkonten, QStringLiteral("Lohnk&onten"), module_ids::LHA_Notebook);
  AddModuleEntry(kKostenstellen, QStringLiteral("&Kostenstellen"), module_ids::Kostenstellen);
  AddModuleEntry(kKalkGruppen, QStringLiteral("Kalk.-Gru&ppen"), module_ids::Gruppen);
  AddModuleEntry(kLagerliste, QStringLiteral("Lagerl&iste"), module_ids::LagerForm);

  // 5 Verwaltung
  AddModuleEntry(kAuftragsservice, QStringLiteral("&Auftragsservice"), module_ids::AUF_Service);
  AddModuleEntry(kDatenpflege, QStringLiteral("&Datenpflege"), module_ids::Datenservice);
  AddModuleEntry(kJahreswechsel, QStringLiteral("&Jahreswechsel"), module_ids::WechselJahr);
  QAction* formulas = AddEntry(kFormelverwaltung, QStringLiteral("&Formelverwaltung"),
                               [this] { FormulaManagerEntry(); });
  SetAvailable(formulas, bool(services_.ShowFormulaManager));
  AddModuleEntry(kDateiueberpruefung, QStringLiteral("Datei&überprüfung"), module_ids::ReorgForm);
  AddModuleEntry(kSuchbaumErstellen, QStringLiteral("&Suchbaum erstellen"), module_ids::Suchbaum);
  AddModuleEntry(kFormularDesigner, QStringLiteral("Formular - &Designer"),
                 module_ids::ListDesigner);
  // Usable once the document management has been loaded after the login.
  SetAvailable(AddEntry(kDokumente, QStringLiteral("Dokumente"),
                        [this] { Guarded([this] { libraries_->OpenDocumentManagement(); }); }),
               false);

  // 7 Schnittstellen
  AddModuleEntry(kDatanorm, QStringLiteral("&Datanorm"), module_ids::Datanorm_Form);
  AddModuleEntry(kDatanormDirekt, QStringLiteral("Datanorm DI&REKT"), module_ids::DatanormDIREKT);
  AddModuleEntry(kFinanzbuchhaltung, QStringLiteral("&Finanzbuchhaltung"),
                 module_ids::UebernahmeForm);
  AddModuleEntry(kDatenimport, QStringLiteral("Daten&import"), module_ids::DatenImp);
  AddModuleEntry(kGaeb1990, QStringLiteral("&GAEB 1990"), module_ids::Gaeb_Form);
  AddModuleEntry(kGaeb2000, QStringLiteral("GAEB &2000"), module_ids::Gaeb2000_Form);
  AddModuleEntry(kGaebXml, QStringLiteral("GAEB XML"), module_ids::GaebXML_Form);
  AddModuleEntry(kEldanorm96, QStringLiteral("&Eldanorm 96"), module_ids::ELDA96_Form);
  AddModuleEntry(kZveh96, QStringLiteral("&ZVEH 01/96"), module_ids::ZVEH96_Form);
  AddModuleEntry(kWord, QStringLiteral("Microsoft &Word"), module_ids::LvRtf_Form);
  AddEntry(kMobilesAufmass, QStringLiteral("Mobiles &Aufmaß"),
           [this] { Guarded([this] { programs_->StartMobileMeasurement(); }); });
  AddEntry(kMareon, QStringLiteral("&Mareon"),
           [this] { Guarded([this] { libraries_->OpenMareon(); }); });
  // Has no handler of its own; the two directions are chosen in the submenu. SetEntryEnabled with
  // OutlookExchange gates this parent entry and so both of them.
  QAction* outlook = AddEntry(kOutlookDatenaustausch, QStringLiteral("Outlook Datenaustausch"));
  auto* outlookMenu = new QMenu(QStringLiteral("Outlook Datenaustausch"), this);
  connect(outlookMenu->addAction(QStringLiteral("Export nach Outlook")), &QAction::triggered, this,
          [this] { Guarded([this] { libraries_->OpenOutlookExchange('D', '6', 'E'); }); });
  connect(outlookMenu->addAction(QStringLiteral("Import aus Outlook")), &QAction::triggered, this,
          [this] { Guarded([this] { libraries_->OpenOutlookExchange('D', '6', 'I'); }); });
  outlook->setMenu(outlookMenu);

  // 9 Fenster
  AddEntry(kUeberlappend, QStringLiteral("Ü&berlappend"), [this] { area_->cascadeSubWindows(); });
  AddEntry(kNebeneinander, QStringLiteral("&Nebeneinander"), [this] { area_->tileSubWindows(); });
  AddEntry(kSymboleAnordnen, QStringLiteral("&Symbole anordnen"), [this] { ArrangeIcons(); });
  AddEntry(kAlleVerkleinern, QStringLiteral("&Alle verkleinern"), [this] { MinimizeAll(); });
  AddEntry(kSchliessen, QStringLiteral("&Schliessen"), [this] { CloseActiveWindow(); });
  // Added to the menu directly, so it has no position and MenuEntries does not list it. The
  // actions of the open windows follow it, and without any it stays hidden.
  windowListSeparator_ = mainMenus_[Fenster]->addSeparator();
  windowListSeparator_->setVisible(false);
  // The list is rebuilt each time the menu opens, so titles and the mark on the active window are
  // current without following every change of a window.
  connect(mainMenus_[Fenster], &QMenu::aboutToShow, this, &THauptform::RebuildWindowList);

  // 10 Hilfe
  helpContents_ = AddEntry(kInhalt, QStringLiteral("&Inhalt"), [this] { OpenHelp(); });
  helpNews_ = AddEntry(kNeuigkeiten, QStringLiteral("&Neuigkeiten"), [this] { OpenHelp(); });
  AddSeparatorEntry(kHilfeLinie1);
  AddEntry(kTipps, QStringLiteral("&Tipps"), [this] { ShowTips(); });
  AddSeparatorEntry(kHilfeLinie2);
  AddEntry(kInfo, QStringLiteral("Inf&o"),
           [this] { Guarded([this] { libraries_->OpenSystemInformation(); }); });
  // Positions 157 and 158 belong to no function; the two entries keep the later ones in place.
  AddHiddenEntry(kHilfeFrei1, QString());
  AddHiddenEntry(kHilfeFrei2, QString());
  AddSeparatorEntry(kHilfeLinie3);
  databaseCheck_ =
      AddEntry(kDatenbankueberpruefung, QStringLiteral("&Datenbanküberprüfung"), [this] {
        // Marks the time in which the check has its dialog open; the flag must be set before the
        // call, since the call returns only afterwards.
        dialogOpen_ = true;
        StarteCheckReg(true);
        dialogOpen_ = false;
      });
  SetAvailable(databaseCheck_, bool(services_.CreateDatabaseSettingsCheck));
  AddEntry(kRechner, QStringLiteral("Rechner"),
           [this] { Guarded([this] { programs_->StartCalculator(); }); });
  AddEntry(kStundenverrechnung, QStringLiteral("&Stundenverrechnung"),
           [this] { Guarded([this] { programs_->StartHourlyRate(); }); });
  AddEntry(kTexteditor, QStringLiteral("Texteditor"),
           [this] { Guarded([this] { programs_->StartTextEditor(); }); });
  QAction* external = AddEntry(kExterneProgramme, QStringLiteral("&Externe Programme"),
                               [this] { ExternalProgramsEntry(); });
  SetAvailable(external, bool(services_.CreateExternalProgramsWindow));
  AddEntry(kHauptsteuerung, QStringLiteral("&Hauptsteuerung an/aus"), [this] { ToggleToolbar(); });
  AddHiddenEntry(kMandantenfaehigkeit, QStringLiteral("Mandantenfähigkeit"));
  AddSeparatorEntry(kHilfeLinie4);
  AddModuleEntry(kAutomatischesUpdate, QStringLiteral("&Automatisches Update"),
                 module_ids::WerkmainUpdate_Form);
  // The submenu uses the ticker's own actions instead of copies, so their enabled state and
  // handlers are the ticker's. StartNewsTicker reads the state of this parent entry.
  tickerEntry_ = AddEntry(kNewsticker, QStringLiteral("Newsticker (RSS)"));
  auto* tickerMenu = new QMenu(QStringLiteral("Newsticker (RSS)"), this);
  tickerMenu->addAction(ticker_->ShowAction());
  tickerMenu->addAction(ticker_->SettingsAction());
  tickerEntry_->setMenu(tickerMenu);

  RefreshAvailability();
  // Also sets the notice about old data, so oldDataNotice_ and the opener must exist before the
  // menus are built.
  UpdateMenuItems();
}

void THauptform::BuildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Hauptsteuerung"), this);
  // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so a changed
  // name would lose a stored position.
  toolbar_->setObjectName(QStringLiteral("Hauptsteuerung"));
  addToolBar(Qt::LeftToolBarArea, toolbar_);
  struct Button {
    const char* caption;
    int moduleNo;  // 0: no module
  };
  // The button constants count from 1, so row 0 belongs to number 1 and a button is found at its
  // constant minus 1. Moving a row without its constant would attach handlers and rights to the
  // wrong button.
  static const Button kButtons[kToolbarButtons] = {{"E&rfassen", module_ids::PageEditor},
                                                   {"&Kalkulation", module_ids::KalkForm},
                                                   {"A&ufmaß", module_ids::Aufmass},
                                                   {"&Übersicht", module_ids::Projektview},
                                                   {" &Nachkalk.", module_ids::WKBelegBook},
                                                   {"&Adressen", module_ids::AdressNotebook},
                                                   {"&Materialien", module_ids::MaterialVerwaltung},
                                                   {"&Leistungen", module_ids::Lei_Notebook},
                                                   {"Dokumen&te", 0},
                                                   {"B&eenden", 0}};
  for (int b = 0; b < kToolbarButtons; ++b) {
    const Button& def = kButtons[b];
    auto* action = new QAction(QString::fromUtf8(def.caption), this);
    toolbarActions_[size_t(b)] = action;
    // The two rows with 0 open no module; they get their handlers after the loop.
    if (def.moduleNo) {
      const int moduleNo = def.moduleNo;
      connect(action, &QAction::triggered, this,
              [this, moduleNo] { ModuleEntryTriggered(moduleNo); });
      moduleActions_.insert(action, moduleNo);
    }
    auto* button = new QToolButton(toolbar_);
    // The button takes text, enabled state and click from the action, so SetAvailable and
    // SetPermitted on the action reach the button as well.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedWidth(90);
    toolbar_->addWidget(button);
    toolbarButtons_[size_t(b)] = button;
  }
  QAction* documents = toolbarActions_[btnDokumente - 1];
  connect(documents, &QAction::triggered, this,
          [this] { Guarded([this] { libraries_->OpenDocumentManagement(); }); });
  // Starts disabled like the menu entry for the documents. The two are separate actions with
  // separate gates, so both have to be enabled once the document management is loaded.
  SetAvailable(documents, false);
  connect(toolbarActions_[btnBeenden - 1], &QAction::triggered, this, [this] { close(); });
  QToolButton* end = toolbarButtons_[btnBeenden - 1];
  // Without this policy Qt does not send customContextMenuRequested. No menu appears: a right
  // click on this button sends the window to the tray, a left click closes it.
  end->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(end, &QToolButton::customContextMenuRequested, this, [this] { HideToTray(); });

  // Holds everything below the buttons in one widget, so that ToolbarDocked can show or hide line,
  // mail panel and logo together.
  toolbarTail_ = new QWidget(toolbar_);
  auto* tail = new QVBoxLayout(toolbarTail_);
  tail->setContentsMargins(0, 6, 0, 0);
  auto* line = new QFrame(toolbarTail_);
  line->setFrameShape(QFrame::HLine);
  tail->addWidget(line);
  // The panel belongs to the mail controller's side and is moved into the toolbar here, so mail_
  // must already exist.
  mail_->Panel()->setParent(toolbarTail_);
  mail_->Panel()->setFixedSize(86, 90);
  tail->addWidget(mail_->Panel());
  logo_ = new QLabel(toolbarTail_);
  logo_->setPixmap(LogoPicture(QSize(86, 60)));
  logo_->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal, so its mouse events are taken through the window's event filter.
  logo_->installEventFilter(this);
  tail->addWidget(logo_);
  tail->addStretch(1);
  // The returned action is kept because the tail's visibility has to be switched through it.
  toolbarTailAction_ = toolbar_->addWidget(toolbarTail_);
  // Two signals are needed: moving the bar between a side and the top changes the orientation,
  // pulling it loose changes only the floating state.
  connect(toolbar_, &QToolBar::orientationChanged, this, [this] { ToolbarDocked(); });
  connect(toolbar_, &QToolBar::topLevelChanged, this, [this] { ToolbarDocked(); });
  // The bar was docked at the left before the signals were connected, so the first layout has to
  // be started by hand.
  ToolbarDocked();
  // The buttons have joined moduleActions_ only now, so they need a pass of their own; a refresh
  // made earlier did not know them.
  RefreshAvailability();
}

void THauptform::ToolbarDocked() {
  // True only when docked at the left or right edge; a floating bar counts as not at the side even
  // if it is vertical.
  const bool side = !toolbar_->isFloating() && toolbar_->orientation() == Qt::Vertical;
  // A widget of a toolbar shows and hides through its action.
  toolbarTailAction_->setVisible(side);
  for (int b = 1; b <= kToolbarButtons; ++b) {
    // At the side every button is 90 wide and the column is even. Elsewhere the width depends on
    // the button: 85 for btnErfassen, 90 for btnKalkulation, 75 for btnDokumente and 80 for the
    // rest.
    int width = 80;
    if (side) {
      width = 90;
    } else if (b == btnErfassen) {
      width = 85;
    } else if (b == btnKalkulation) {
      width = 90;
    } else if (b == btnDokumente) {
      width = 75;
    }
    // The loop counts like the button constants from 1, the array from 0.
    toolbarButtons_[size_t(b - 1)]->setFixedWidth(width);
  }
}

void THauptform::ToggleToolbar() {
  toolbar_->setVisible(!toolbar_->isVisible());
}

void THauptform::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  statusPanels_[0] = new QLabel(bar);
  statusPanels_[1] = new QLabel(bar);
  // The third panel is the call monitor's state.
  statusPanels_[2] = callMonitor_->StatePanel();
  for (size_t i = 0; i < statusPanels_.size(); ++i)
    statusPanels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
  // The stretch of 1 gives this panel all the room the two fixed ones leave.
  bar->addWidget(statusPanels_[0], 1);
  statusPanels_[1]->setFixedWidth(200);
  // Permanent widgets sit at the right end and are not covered by temporary messages of the status
  // bar.
  bar->addPermanentWidget(statusPanels_[1]);
  // The call monitor's panel stays empty until the call monitor sets it.
  statusPanels_[2]->setFixedWidth(0);
  bar->addPermanentWidget(statusPanels_[2]);
}

// ---------------------------------------------------------------- window menu

void THauptform::RebuildWindowList() {
  for (QAction* action : windowListActions_) {
    // removeAction only takes the action out of the menu. It would live on as a child of the menu
    // and pile up with each opening, so it is deleted too, but only once control is back in the
    // event loop.
    mainMenus_[Fenster]->removeAction(action);
    action->deleteLater();
  }
  // The pointers are about to become invalid and must not be met again at the next rebuild.
  windowListActions_.clear();
  const QList<QMdiSubWindow*> windows = opener_.ModuleWindows();
  windowListSeparator_->setVisible(!windows.isEmpty());
  int n = 1;
  for (QMdiSubWindow* sub : windows) {
    QAction* action =
        mainMenus_[Fenster]->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
    action->setCheckable(true);
    action->setChecked(sub == area_->activeSubWindow());
    // The window may be deleted before the action is used. The QPointer then turns null and the
    // click does nothing, where a plain pointer would dangle.
    QPointer<QMdiSubWindow> target = sub;
    connect(action, &QAction::triggered, this, [this, target] {
      // Activation goes by object name, the same key the opener uses for its child windows.
      if (target) opener_.ActivateChild(target->objectName());
    });
    windowListActions_ << action;
  }
}

void THauptform::ArrangeIcons() {
  // Left edge of the next minimized window. Icons 160 wide are placed at 0, 160 and 320, each
  // standing on the bottom edge of the work area.
  int x = 0;
  for (QMdiSubWindow* sub : opener_.ModuleWindows()) {
    if (!sub->isMinimized()) continue;
    const QSize size = sub->size();
    if (x + size.width() > area_->viewport()->width()) x = 0;
    sub->move(x, area_->viewport()->height() - size.height());
    x += size.width();
  }
}

void THauptform::MinimizeAll() {
  // Taken once before the loop, so that windows changing their activation while they shrink do not
  // disturb the iteration, which runs from the last to the first.
  QList<QMdiSubWindow*> windows = opener_.ModuleWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->showMinimized();
}

void THauptform::CloseActiveWindow() {
  // Null when no window is active. close() sends a close event, which the module can refuse, for
  // instance to keep unsaved input.
  if (QMdiSubWindow* sub = area_->activeSubWindow()) sub->close();
}

// ---------------------------------------------------------------- other entries

void THauptform::ReceiptsBookEntry() {
  // Read at each click, so switching the setting on in the firm's parameters takes effect without
  // building the menus again.
  if (controll_.Firm().Settings.mitREBuch) {
    ModuleEntryTriggered(module_ids::EinAusBuch_Form);
    return;
  }
  CurrentMessageService().Show(
      MessageKind::Information, kCaption,
      QStringLiteral("Das Modul Rechnungsbuch ist deaktiviert.\n"
                     "Um es zu aktivieren, gehen Sie in die Betriebsparameter\n"
                     "Register \"System->System\" auf \"Rechnungsbuch verwenden\".\n"
                     "Vor der Aktivierung sollten Sie unbedingt die Hilfe zum\n"
                     "Rechnungsbuch lesen, um weiterführende Informationen zu\n"
                     "erhalten."));
}

void THauptform::ProjectOrderEntry() {
  // Only a known version below 6 is turned away: 5 shows the message, 6 opens the module, and so
  // does a version that has not been determined.
  if (fileFormatVersion_ && *fileFormatVersion_ < 6) {
    CurrentMessageService().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Das Modul Projektbestellung kann nicht aufgerufen werden.\n\n"
                       "Sie benutzen die Datenbankversion ") +
            state_.EngineVersionText.trimmed() +
            QStringLiteral(".\n"
                           "Für das Datenformat der Dateien ist eine ältere Version eingestellt.\n"
                           "Um mit der Projektbestellung arbeiten zu können, muss das Dateiformat\n"
                           "mindestens auf Version 6 eingestellt sein!\n\n"
                           "Achtung: Die Änderung dieser Einstellung kann zu Problemen\n"
                           "bei älteren und anderen Programmen beim Zugriff auf die Daten\n"
                           "führen. Um die Änderung durchzuführen, gehen Sie zum Menüpunkt\n"
                           "\"Hilfe->Datenbanküberprüfung\"!\n\n"
                           "Bitte beachten Sie auch die Werkora®-Hilfe zu diesem Thema [F1]."));
    return;
  }
  ModuleEntryTriggered(module_ids::ProjektbestellForm);
}

void THauptform::ExternalProgramsEntry() {
  if (!services_.CreateExternalProgramsWindow) return;
  // The factory may return no window, and then nothing is added. The object name serves as both
  // window name and caption.
  if (QWidget* window = services_.CreateExternalProgramsWindow())
    opener_.AddWindow(window, window->objectName(), window->objectName(), false);
  // Runs in both cases, because creating the window may have changed the working directory, on
  // which relative paths depend.
  SetCurrentFolderToRoot();
}

void THauptform::FormulaManagerEntry() {
  // The entry is disabled without the service; the check also covers a call that does not come
  // from the menu, since calling an empty std::function throws.
  if (services_.ShowFormulaManager) services_.ShowFormulaManager(this);
}

void THauptform::PrinterSetupEntry() {
  if (services_.PrinterSetup) services_.PrinterSetup(this);
}

void THauptform::OpenHelp() {
  // Does nothing without a help file or a way to open addresses. Both help entries end here.
  if (helpFile_.isEmpty() || !services_.OpenUrl) return;
  // fromLocalFile turns the path into a file URL; passed as plain text, a drive letter would be
  // read as the scheme.
  services_.OpenUrl(QUrl::fromLocalFile(helpFile_));
}

void THauptform::LogoClicked(Qt::MouseButton button) {
  // The right button opens the system information and needs no OpenUrl, so it is handled before
  // that service is checked.
  if (button == Qt::RightButton) {
    Guarded([this] { libraries_->OpenSystemInformation(); });
    return;
  }
  if (button != Qt::LeftButton || !services_.OpenUrl) return;
  const UserRegistry registry;
  // An address in the registry replaces the default one and is read at each click.
  const QString address =
      registry.ReadString(QStringLiteral("Homepage"), QStringLiteral("https://www.werkora.de/"));
  // QUrl gives the scheme in lower case, so capitals in the stored address do not matter. A bare
  // host name has an empty scheme and opens nothing.
  const QUrl url(address);
  // Only a web address is handed to the browser.
  if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
    services_.OpenUrl(url);
}
