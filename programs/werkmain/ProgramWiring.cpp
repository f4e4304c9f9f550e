/*
 * Ties the program's modules together at start by filling service structs with callbacks, through
 * which a window reaches the searches, printers and windows of other modules. ProgramOptions hands
 * RegisterProgramModules to the start as its configure step. That function hangs one shared object
 * under the main window and registers a maker per module; the makers and callbacks run later, on
 * whatever the firm settings and login are by then. Many callbacks hold the main window by plain
 * reference, others by QPointer and do nothing once it is gone. Two small lookups find the shared
 * object again by its name.
 */
#include "ProgramWiring.h"
#include "purchase/forms/SearchBauLief.h"
#include "purchase/forms/SearchMatDispo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "BTRVTables.h"
#include "CallMonitorPanel.h"
#include "CapiConfigData.h"
#include "CommsModules.h"
#include "Controll.h"
#include "ControllTables.h"
#include "DM_Btrieve.h"
#include "DataDirFiles.h"
#include "DesktopFileManager.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "Hauptform.h"
#include "LoginState.h"
#include "MainState.h"
#include "Notiz.h"
#include "PrinterSetup.h"
#include "SchemaTables.h"
#include "SuiteLibraries.h"
#include "TableSchema.h"
#include "UsersModules.h"
#include "VAccess.h"
#include "WKMessenger.h"
#include "WindowHandIns.h"
#include "awards/forms/AwardsModules.h"
#include "awards/forms/GaebAwardWindow.h"
#include "awards/forms/VergabePrint.h"
#include "btrieve_api.h"
#include "calc/core/KalkSettings.h"
#include "calc/forms/Aufmass.h"
#include "calc/forms/CalcModules.h"
#include "calc/forms/Formel.h"
#include "calc/forms/KalkFormWidgets.h"
#include "calc/forms/KalkGRP.h"
#include "calc/forms/Kalkulation.h"
#include "calc/forms/MasPrint.h"
#include "calc/forms/PosAufmass.h"
#include "calc/forms/PosManuel.h"
#include "calc/forms/TMengenForm.h"
#include "cash/forms/CashModules.h"
#include "cash/forms/CashWiring.h"
#include "cash/forms/EinAusBuchEdit.h"
#include "cash/forms/StatistikModule.h"
#include "cash/forms/WiedervorlageModule.h"
#include "documents/core/DocNumbers.h"
#include "documents/core/DocPrintWindowTypes.h"
#include "documents/forms/DocPrint.h"
#include "documents/forms/PrintModules.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorModules.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/StepDialogs.h"
#include "editor/forms/TitleDialogs.h"
#include "editor/forms/WKCustomBand.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "gaeb/core/ProjectRemoval.h"
#include "gaeb/forms/Gaeb2000Form.h"
#include "gaeb/forms/GaebModules.h"
#include "import/core/direct/AccessSecret.h"
#include "import/forms/DatanormDIREKT.h"
#include "import/forms/DatanormRunHost.h"
#include "import/forms/ImportModules.h"
#include "import/forms/PosImpForm.h"
#include "import/forms/Zugangsdaten.h"
#include "jobcost/forms/JobcostModules.h"
#include "jobcost/forms/TGLDrucken.h"
#include "jobcost/forms/Tagelohn.h"
#include "maintenance/forms/BackupQuest.h"
#include "maintenance/forms/ExternForm.h"
#include "maintenance/forms/MaintenanceModules.h"
#include "maintenance/forms/REGCheckForm.h"
#include "maintenance/forms/RecordCheckForm.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/core/OpenAtKey.h"
#include "masterdata/forms/ADRLong.h"
#include "masterdata/forms/ADRRechnung.h"
#include "masterdata/forms/DocZuOrd.h"
#include "masterdata/forms/FirmPrinterPage.h"
#include "masterdata/forms/Lager.h"
#include "masterdata/forms/LiefPreis.h"
#include "masterdata/forms/LinkOpener.h"
#include "masterdata/forms/MasterdataModules.h"
#include "masterdata/lists/CatalogueListDialog.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/DownPayment.h"
#include "projects/core/ProjectDeletion.h"
#include "projects/forms/AUF_Service.h"
#include "projects/forms/AbschlagProzent.h"
#include "projects/forms/DebugBox.h"
#include "projects/forms/DocDaten.h"
#include "projects/forms/DokdatenNeu.h"
#include "projects/forms/PositionTreePane.h"
#include "projects/forms/ProjectsModules.h"
#include "projects/forms/ProjektTreeForm.h"
#include "projects/forms/ProjektviewAttach.h"
#include "projects/forms/Stapeldruck.h"
#include "projects/forms/WKDocAuswahl.h"
#include "projects/forms/WKDocExplorer.h"
#include "purchase/core/DMConvert.h"
#include "purchase/forms/BauliefPrint.h"
#include "purchase/forms/BestellPrint.h"
#include "purchase/forms/Lagerdruck.h"
#include "purchase/forms/OrderHooks.h"
#include "purchase/forms/OrderOverview.h"
#include "purchase/forms/PriceEnquiryModules.h"
#include "purchase/forms/PurchaseModules.h"
#include "purchase/forms/PurchasePrinterPage.h"
#include "receivables/core/OpenItemImport.h"
#include "receivables/forms/DTAForm.h"
#include "receivables/forms/DTAPrint.h"
#include "receivables/forms/OPShow.h"
#include "receivables/forms/OpenItemListPrint.h"
#include "receivables/forms/PaymentHandOver.h"
#include "receivables/forms/PaymentStatementPrint.h"
#include "receivables/forms/ReceivablesModules.h"
#include "receivables/forms/Ueberweisung.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportOutput.h"
#include "report/forms/ReportOutputWindows.h"
#include "report/forms/SystemPrinterCapabilities.h"
#include "search/core/CopyOptions.h"
#include "search/core/PageSearchState.h"
#include "search/forms/AddressListPrints.h"
#include "search/forms/DebSearch.h"
#include "search/forms/MaterialListPanel.h"
#include "search/forms/PageSearcher.h"
#include "search/forms/SearchDialog.h"
#include "search/forms/SearchFkt.h"
#include "search/forms/SearchModules.h"

namespace {

// The key of the suppliers' login passwords: the workstation's setting, else beside the data.
QString AccessKeyFile(THauptform& form) {
  // QSettings without arguments goes by the organisation and application names set on the
  // application, so those must be set before this is called. A missing entry reads as an empty
  // text, and direct::AccessKeyFile then has the firm's data path to go by.
  const QString setting =
      QSettings().value(QString::fromLatin1(direct::kKeyFileSetting)).toString();
  return direct::AccessKeyFile(setting, form.Controll().Firm().DDF.DataPath);
}

// The formula catalogue on the main window's service object.
TFormelFormServices FormulaServices(THauptform& form) {
  // Filled anew for each use, so the ini path follows the current user settings folder. Both the
  // formula manager of the main menu and the measurement panels come through here.
  TFormelFormServices services;
  services.Controll = &form.Controll();
  services.SettingsIniFile = UserSettingsIniFile(form.Values().UserSettingsDir);
  return services;
}

// The project search in copy mode: the chosen records go into the service object's copy buffer.
void ShowProjectCopySearch(TForm_Controll& controll, QWidget* owner) {
  std::unique_ptr<TSearchFkt> search(CreateSearchFkt(controll, owner));
  // Has to be set before exec, as the search runs in the mode it finds. Nothing is returned: the
  // result is the copy buffer, which the caller reads from the service object.
  search->Kopiermodus = true;
  search->exec();
}

// "Zwischensumme von bis" of the measurement lines panels.
bool AskMeasurementRange(QWidget* parent, int& from, int& to) {
  // from and to go both ways: the dialog starts with the caller's values, and they are overwritten
  // only after OK. With 3 and 7 handed in and the dialog cancelled, the caller still holds 3 and 7
  // and gets false.
  editor::TZwSummeForm dialog(parent);
  dialog.SetFromLine(from);
  dialog.SetToLine(to);
  dialog.exec();
  if (!dialog.Ok()) return false;
  from = dialog.FromLine();
  to = dialog.ToLine();
  return true;
}

// The measurement lines panel with the formula catalogue and the range dialog.
TWKMasEditServices MeasurementPanelServices(THauptform& form) {
  TWKMasEditServices services;
  services.Controll = &form.Controll();
  services.SoundFolder = form.Controll().GetFirmPath(11);  // Pfad22
  // Holds the main window by reference, so the panel must not outlive it. The formula services are
  // made at the click, not when the panel is built.
  services.PickFormula = [&form](QWidget* parent) {
    return PickFormulaLine(FormulaServices(form), parent);
  };
  services.AskSubtotalRange = &AskMeasurementRange;
  return services;
}

// The measurement sheets print of the project record at projectPos, modal. Its position tree is
// the project search in its selection mode, kept for the window's life so that the marks stay.
void ShowMeasurementPrint(THauptform& form, print::TPrinters& printers,
                          print::TReportOutput* output, QWidget* parent, uint32_t projectPos,
                          int partial) {
  // The window gets copies of the firm settings and the ini path as they stand now, while the user
  // name is asked for through a callback at the time of printing.
  TMasPrintServices services;
  services.PrinterList = &printers;
  services.Output = output;
  services.Controll = &form.Controll();
  services.Firm = form.Controll().Firm().Settings;
  services.SettingsIniFile = UserSettingsIniFile(form.Values().UserSettingsDir);
  services.LoginUserName = [&form] { return form.Login().State.UserName; };
  // The callback is copied along with the services, so the pointer to the search sits in shared
  // state that the copies have in common. The QPointer inside turns null when the owner deletes
  // the search, and the next call then builds a new one instead of touching a dead window.
  auto tree = std::make_shared<QPointer<TSearchFkt>>();
  services.ChoosePositions = [&form, tree](QWidget* owner, uint32_t position,
                                           QStringList& selection) {
    if (!*tree) {
      *tree = CreateSearchFkt(form.Controll(), owner);
      (*tree)->Modus = 'M';
      (*tree)->VorwahlPos = position;
      (*tree)->AuswahlBehalten = true;
    }
    (*tree)->exec();
    // Checked a second time, because the search can be deleted while its event loop runs; the
    // caller's selection then stays as it was.
    if (*tree) selection = (*tree)->Auswahl;
  };
  TMasPrint window(std::move(services), parent);
  window.SetProject(projectPos, {}, partial);
  window.exec();
}

// What the order print runs on: the program's printers and output, the supplier search (kind "K")
// for a price enquiry.
purchase::TBestellPrintServices OrderPrintServices(THauptform& form, print::TPrinters& printers,
                                                   print::TReportOutput* output) {
  // The structure holds bare pointers to the printers and the output, so both must outlive the
  // print window; in this program they belong to the shared object under the main window.
  purchase::TBestellPrintServices services;
  services.Controll = &form.Controll();
  services.Printers = &printers;
  services.Output = output;
  services.ChooseSupplier = [&form](QWidget* parent) {
    TSearchDialog search(form.Controll(), parent);
    search.Art = 'K';
    search.exec();
    // The test is on Ergebnis2, the value returned is Ergebnis1. The searches in this file that
    // run on TSearchDialog all take an empty Ergebnis2 as "nothing chosen", so a new kind has to
    // keep to it.
    return search.Ergebnis2.isEmpty() ? QString() : search.Ergebnis1;
  };
  return services;
}

// The order print of an order node of the project view (mode 15) or the project tree (14).
std::function<void(QWidget*, const QString&, int)> PurchaseOrderOpener(
    THauptform& form, print::TPrinters& printers, print::TReportOutput* output) {
  // The printers are held by reference and the output by pointer, yet the order services are put
  // together at each click. The returned function must therefore not outlive the shared object
  // that owns both.
  return [&form, &printers, output](QWidget* owner, const QString& number, int mode) {
    purchase::ShowOrderPrint(owner, OrderPrintServices(form, printers, output), number, mode);
  };
}

// What the address windows share for the program's whole run: the address clipboard, the
// desktop's link opener and file manager, and the table layouts; the calculation windows'
// level and time-entry unit, which start from the firm settings of the first use; and the
// printer list and current printer of every print window.
// Found on the main window under this name.
constexpr char kSharedName[] = "ProgramWiringShared";

// Child of the main window and deleted with it; the callbacks below keep a plain pointer or
// reference to it. Its members are destroyed in the reverse of their order here, and the output
// windows rely on that, so don't reorder them.
class MasterdataShared : public QObject {
 public:
  // firm: the service object's firm settings, which outlive the shared objects.
  MasterdataShared(QObject* parent, const TFirmSettings& firm) : QObject(parent), firm_(firm) {
    // The class has no Q_OBJECT macro and can't be looked up by type. The name is the key by which
    // EditorBandSet and ProgramPageSearchState find it.
    setObjectName(QLatin1String(kSharedName));
  }

  calc::CalcState& Calc() {
    // Taken from the firm settings once, at the first calculation window. From then on the windows
    // change this one state between them, and a later change of the firm settings doesn't reach
    // it.
    if (!calc) calc = calc::CalcState::FromFirm(firm_);
    return *calc;
  }

  TAddressClipboard clipboard;
  TDesktopLinkOpener links;
  TDesktopFileManager files;
  // Empty until a table definition is first asked for; then the whole schema folder is read once
  // and reused. The two DefineTable callbacks, for the address windows and for post-calculation,
  // share it.
  std::vector<TableSchema> schemas;
  // Made by the first call of AddressServices and kept, as the address services carry only a bare
  // pointer to it.
  std::unique_ptr<TDebSearchChooser> customerSearch;
  std::optional<calc::CalcState> calc;
  print::TPrinters printers;
  // Where every window's previews and prints go, with the preview's mail recipient; made once the
  // main window stands, and gone (its mail folder with it) before the printers.
  std::unique_ptr<print::TReportOutputWindows> output;
  // Null until RegisterProgramModules has made the output windows. The windows get the bare
  // pointer and don't own it.
  print::TReportOutput* Output() const { return output.get(); }
  // What every editor hands its bands; the editors, module windows, go before the main window's
  // children.
  editor::TWKEditorBandSet editorBands;
  // The record the next catalogue window opens at.
  TOpenAtKey openAtKey;
  // What every catalogue search window keeps for the next one; set back when the main window is
  // shown.
  TPageSearchState pageSearch;

 private:
  const TFirmSettings& firm_;
};

// The catalogue search in pick mode, over one catalogue ('M', 'S', 'G', 'F', 'L') or, with kind
// 0, over every page but hiddenPage: the chosen record's kind and position.
std::optional<TPartChoice> PickInCatalogue(THauptform& mainForm, TPageSearchState& pageSearch,
                                           QWidget* parent, char kind, char hiddenPage = 0) {
  TPageSearcher search(mainForm.Controll(), pageSearch, parent);
  search.SetPickMode(true);
  // Kind and hidden page have to be set before exec. The services window asks with kind 0 and
  // hidden page 'C'; the returned ErgArt then tells which catalogue the record came from, while
  // with a fixed kind the caller knows that already.
  search.Katalogart = kind;
  search.OhneRegister = hiddenPage;
  search.exec();
  // Position 0 is the sign for "nothing chosen", so a returned choice always carries a real record
  // position.
  if (search.ErgPos == 0) return std::nullopt;
  return TPartChoice{search.ErgArt, uint32_t(search.ErgPos)};
}

// The chosen record's position in one catalogue.
std::optional<uint32_t> PickFromCatalogue(THauptform& mainForm, TPageSearchState& pageSearch,
                                          QWidget* parent, char kind) {
  // Drops the kind, which is the caller's own here, and passes an abandoned search on as an empty
  // optional.
  const std::optional<TPartChoice> choice = PickInCatalogue(mainForm, pageSearch, parent, kind);
  if (!choice) return std::nullopt;
  return choice->position;
}

std::optional<uint32_t> PickMaterial(THauptform& mainForm, TPageSearchState& pageSearch,
                                     QWidget* parent) {
  return PickFromCatalogue(mainForm, pageSearch, parent, 'M');
}

// A GAEB window of the tender window's exchange, in award mode as a module window of its own
// name; one such window at a time (an open one is brought to the front instead).
template <class GaebWindow>
awards::GaebOpening OpenAwardGaebWindow(THauptform& mainForm, TGaebFormServices services,
                                        const awards::GaebRequest& request) {
  // Looked up before a new window is built: an open one is activated and keeps its state, and the
  // new request isn't applied to it. The services passed in are then simply dropped.
  if (mainForm.ActivateChild(GaebWindow::kWindowName)) return awards::GaebOpening::AlreadyOpen;
  auto* form = new GaebWindow(std::move(services));
  // Prepared while nobody else knows the window. On failure it has not been added to the main
  // window yet, so it must be deleted right here; after AddWindow that would no longer be this
  // function's business.
  if (!awards::PrepareGaebAwardWindow(*form, request)) {
    delete form;
    return awards::GaebOpening::Failed;
  }
  mainForm.Opener().AddWindow(form, GaebWindow::kWindowName, GaebWindow::kWindowName, false);
  return awards::GaebOpening::Opened;
}

// The generic search dialog for a supplier: its account number, salutation and name.
std::optional<masterdata::TSupplierChoice> ChooseSupplier(THauptform& mainForm, QWidget* parent) {
  TSearchDialog search(mainForm.Controll(), parent);
  search.Art = 'K';
  search.exec();
  // Ergebnis2 only tells whether there was a choice and is not handed on. The three returned texts
  // are the account number, salutation and name, in this order; callers that need just the account
  // read konto.
  if (search.Ergebnis2.isEmpty()) return std::nullopt;
  return masterdata::TSupplierChoice{search.Ergebnis1, search.Ergebnis3, search.Ergebnis4};
}

// The supplier-price dialog's services: the firm's values as they stand when it opens, the
// generic search dialog for a supplier and the catalogue search for a material.
TLiefPreisServices SupplierPriceServices(THauptform& mainForm, TPageSearchState& pageSearch) {
  TLiefPreisServices services;
  services.Controll = &mainForm.Controll();
  // These are copies, so an open dialog keeps counting with the values it started with, and a
  // change in the firm settings reaches the next one. The service object itself goes in by pointer
  // and is live.
  services.Firm.EuroKurs = mainForm.Controll().Firm().Settings.EuroKurs;
  services.Firm.Anschrift_1_2 = mainForm.Controll().Firm().Settings.Anschrift_1_2;
  services.Firm.mitCU = mainForm.Controll().Firm().Settings.mitCU;
  services.Firm.Kupferinkl = mainForm.Controll().Firm().Settings.Kupferinkl;
  services.Firm.DEL1 = mainForm.Controll().Firm().Settings.DEL1;
  services.Firm.Mit_PreisEinh = mainForm.Controll().Firm().Settings.Mit_PreisEinh;
  services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
  services.ChooseSupplier = [&mainForm](QWidget* parent) {
    return ChooseSupplier(mainForm, parent);
  };
  // The search state is the program's shared one, held by reference: what the user last searched
  // for in another catalogue window is found again here.
  services.ChooseMaterial = [&mainForm, &pageSearch](QWidget* parent) {
    return PickMaterial(mainForm, pageSearch, parent);
  };
  return services;
}

// The material window's services: the firm's values as they stand when it opens, the supplier
// prices, the stock dialog, the generic search dialog (Kopieren) and the fragment picker.
TMaterialServices MaterialServices(THauptform& mainForm, print::TPrinters& printers,
                                   TOpenAtKey& openAtKey, TPageSearchState& pageSearch,
                                   print::TReportOutput* output) {
  // Two kinds of value are mixed below. The firm numbers are copied now and stay fixed while the
  // window is open; wage, rights, start key and searches are callbacks and are asked for at the
  // moment of use.
  TForm_Controll& controll = mainForm.Controll();
  TMaterialServices services;
  services.Controll = &controll;
  services.Firm.mitCU = mainForm.Controll().Firm().Settings.mitCU;
  services.Firm.Euro = mainForm.Controll().Firm().Settings.Euro;
  services.Firm.EuroKonv = mainForm.Controll().Firm().Settings.EuroKonv;
  // The rate is taken over only when it is above 0. With 0 in the firm settings the services keep
  // the rate their structure starts with, so a conversion isn't fed a rate of 0.
  if (mainForm.Controll().Firm().Settings.EuroKurs > 0)
    services.Firm.EuroKurs = mainForm.Controll().Firm().Settings.EuroKurs;
  services.Firm.DEL1 = mainForm.Controll().Firm().Settings.DEL1;
  services.Firm.UseSupplierPrices = mainForm.Controll().Firm().Settings.MitLip;
  // Runs by the length of the target; the firm's unit list EM must have at least as many entries.
  // A longer target list would read past its end.
  for (size_t i = 0; i < services.Firm.UnitNames.size(); ++i)
    services.Firm.UnitNames[i] = mainForm.Controll().Firm().Settings.EM[i];
  {
    TGetFir_Para firm(controll);
    // The reader is needed for these two values only and goes at the end of the block.
    services.Firm.Ekto2 = firm.GetEkto2();
    services.Firm.M_GemKosten = firm.GetMGemKosten();
  }
  // Calculated anew at each call through a short-lived reader, so a change of the firm's wage data
  // counts without reopening the window.
  services.Firm.BM_Lohn = [&controll] { return TGetFir_Para(controll).CalcBMLohn(); };
  const auto folder = [&controll](int n) {
    QString path = controll.GetFirmPath(n);
    // Only a path that is set gets its closing slash: "data/bilder" becomes "data/bilder/", while
    // an empty path stays empty instead of turning into "/", the root of the disk.
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    return path;
  };
  services.Firm.Pfad5 = folder(5);
  services.Firm.Pfad8 = folder(8);
  services.RootDir = mainForm.Values().RootDir;
  // Entry 1 holds the right for the materials. It is read at each question, and the stock dialog
  // opened from this window asks for the same entry.
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[1]; };
  // The key is left by the sales statistics just before they open this window, which then starts
  // at that record. Taking it through the shared holder means that the catalogue and address
  // windows are fed from one place.
  services.TakeOpenAtKey = [&openAtKey] { return openAtKey.Take(); };
  services.SupplierPrices = [&mainForm, &pageSearch](QWidget* parent,
                                                     const masterdata::TLiefPreisInit& init) {
    return ShowSupplierPrices(parent, SupplierPriceServices(mainForm, pageSearch), init);
  };
  // The services of the stock dialog are local to the call and passed on for this one showing, so
  // its ini path is the one valid at the click.
  services.StockDialog = [&mainForm](QWidget* parent, const masterdata::TLagerInput& input) {
    TLagerServices stock;
    stock.Controll = &mainForm.Controll();
    stock.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[1]; };
    stock.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    return ShowStockDialog(parent, stock, input);
  };
  services.ChooseMaterial = [&mainForm](QWidget* parent) {
    TSearchDialog search(mainForm.Controll(), parent);
    search.Art = 'M';
    search.exec();
    return search.Ergebnis2.isEmpty() ? QString() : search.Ergebnis1.trimmed();
  };
  services.FragmentSearch = [&mainForm, &pageSearch](QWidget* parent) {
    return PickMaterial(mainForm, pageSearch, parent);
  };
  // Without a note window the callback stays unset, and the material window has to allow for that.
  // The pointer is fetched once, when the services are made, and must stay valid while the window
  // is open.
  if (TNotizForm* notes = mainForm.NotesEditor()) {
    services.ShowNote = [notes](const QString& folder, const QString& file, const QString& filter) {
      notes->ShowNote(folder, file, filter);
    };
  }
  // Materials are printed over a range the window gives; the other catalogue lists below hand in
  // empty bounds instead.
  services.ListPrint = [&mainForm, &printers, output](QWidget* parent, const QString& from,
                                                      const QString& to) {
    ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::Materials, from,
                           to, &printers, output);
  };
  return services;
}

// The parts-list engine's firm values and material prices, read afresh at each use.
masterdata::TWKLMA_RWKServices PartsEngineServices(TForm_Controll& controll) {
  // Holds the service object by reference, so the engine may be copied freely but must not outlive
  // the program's service object. Each callback makes its own reader, which is what keeps the
  // values fresh.
  masterdata::TWKLMA_RWKServices engine;
  engine.FirmValues = [&controll] {
    TGetFir_Para firm(controll);
    // The place in the array decides the meaning: first the average wage, then NK_P_Direkt, then
    // NK_DM_Allgem. The post-calculation window below takes its wage defaults from the same array
    // in the same order.
    const std::array<double, 3> rates = firm.GetPostCalcRates();
    masterdata::TWKLMAFirmValues values;
    values.MittelLohn = rates[0];
    values.NK_P_Direkt = rates[1];
    values.NK_DM_Allgem = rates[2];
    values.Geraet_Min = firm.GetGeraetMin();
    return values;
  };
  engine.MaterialPrice = [&controll](TVAccess& material) {
    // Two steps in this order: the purchase price is worked out on the material view, then the
    // view's KalkEK is brought to the price of one price unit. The view must stand on the wanted
    // material when this is called.
    controll.CalcMaterialPurchasePrice(nullptr, material, true, true);
    return controll.PricePerPriceUnit(material, controll::NumberOf(material, "KalkEK"));
  };
  return engine;
}

// The Datanorm import window's services: suppliers through the address search; each window
// takes its files over into the materials or services through a run of its own, and keeps the
// supplier's prices in line with its discount groups.
TDatanormFormServices DatanormServices(THauptform& mainForm) {
  TDatanormFormServices services;
  services.Controll = &mainForm.Controll();
  services.ChooseAddress = [&mainForm](QWidget* parent, char kind, TVAccess& target,
                                       const QString& start) {
    return ChooseAddressInSearchDialog(mainForm.Controll(), parent, kind, target, start);
  };
  // Called per window, with that window as argument, so two open import windows don't share a run.
  // The parts-list engine goes in by value and reads the firm's wage data itself.
  services.Run = [&mainForm](TDatanorm_Form& form) {
    return MakeDatanormRunHook(form, mainForm.Controll(), {},
                               PartsEngineServices(mainForm.Controll()));
  };
  services.GroupPrices = [](const dnorm::TGroupPriceFiles& files, dnorm::TGroupPriceHost& host,
                            const QString& liefNr, const dnorm::TGroupPriceSelection& selection,
                            const dnorm::TGroupPriceOptions& options) {
    // The day is fetched once and then written in two forms, with four and with two digits for the
    // year. Fetching it twice could give two different days around midnight.
    const QDate today = QDate::currentDate();
    // The calculator is a temporary that lives to the end of this expression, long enough for Run;
    // files and host belong to the caller and are only used in between.
    return dnorm::TGroupPrices(files, host, liefNr, today.toString(QStringLiteral("dd.MM.yyyy")),
                               today.toString(QStringLiteral("dd.MM.yy")))
        .Run(selection, options);
  };
  return services;
}

// The services window's services: the firm's values as they stand when it opens, the
// parts-list engine's wage values and material price, the generic search dialog (Kopieren), the
// catalogue search for the services and for a part, and the supplier prices.
TLei_NotebookServices ServiceWindowServices(THauptform& mainForm, print::TPrinters& printers,
                                            TOpenAtKey& openAtKey, TPageSearchState& pageSearch,
                                            print::TReportOutput* output) {
  TForm_Controll& controll = mainForm.Controll();
  TLei_NotebookServices services;
  services.Controll = &controll;
  // The same rule as for the materials: the target's length counts, and the firm's unit list must
  // not be shorter.
  for (size_t i = 0; i < services.UnitNames.size(); ++i)
    services.UnitNames[i] = mainForm.Controll().Firm().Settings.EM[i];
  services.Euro = mainForm.Controll().Firm().Settings.Euro;
  services.UseSupplierPrices = mainForm.Controll().Firm().Settings.MitLip;
  // Wage and factor table are callbacks, unlike the units and currency above, because they are
  // worked out from the firm file at each calculation.
  services.BM_Lohn = [&controll] { return TGetFir_Para(controll).CalcBMLohn(); };
  services.FactorTable = [&controll] { return TGetFir_Para(controll).GetFactorTable(); };
  services.Engine = PartsEngineServices(controll);
  services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
  // Entry 3 is the right for the services, asked for at each use; materials have entry 1, devices
  // 6 and outside services 7. A new catalogue needs an entry of its own or must share one
  // knowingly.
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[3]; };
  services.TakeOpenAtKey = [&openAtKey] { return openAtKey.Take(); };
  services.ChooseService = [&mainForm](QWidget* parent) -> std::optional<TLeiChoice> {
    TSearchDialog search(mainForm.Controll(), parent);
    search.Art = 'S';
    search.exec();
    if (search.Ergebnis2.isEmpty()) return std::nullopt;
    const auto number = [](const QString& text) {
      return text.trimmed().replace(u',', u'.').toDouble();
    };
    // For services the dialog's results have fixed places: number, key, two lines of text, unit,
    // group and time in 1 to 7, five net prices in 8 to 12 and VK in 13. The search and this list
    // must change together.
    TLeiChoice choice;
    choice.number = search.Ergebnis1.trimmed();
    choice.Key = search.Ergebnis2;
    choice.Bezeichn = search.Ergebnis3;
    choice.Bez2 = search.Ergebnis4;
    choice.Einheit = search.Ergebnis5;
    choice.Gruppe = search.Ergebnis6;
    choice.Zeit1 = number(search.Ergebnis7);
    const QString* netto[] = {&search.Ergebnis8, &search.Ergebnis9, &search.Ergebnis10,
                              &search.Ergebnis11, &search.Ergebnis12};
    // The loop goes by the length of Netto, so Netto may not grow beyond the five sources listed
    // above without adding to them.
    for (size_t i = 0; i < choice.Netto.size(); ++i) choice.Netto[i] = number(*netto[i]);
    choice.VK = number(search.Ergebnis13);
    return choice;
  };
  services.FragmentSearch = [&mainForm, &pageSearch](QWidget* parent) {
    return PickFromCatalogue(mainForm, pageSearch, parent, 'S');
  };
  // The one search here that runs over several catalogues: kind 0 opens its pages except 'C', and
  // the kind comes back with the position, since a part can be of different kinds.
  services.PickPart = [&mainForm, &pageSearch](QWidget* parent) {
    return PickInCatalogue(mainForm, pageSearch, parent, 0, 'C');
  };
  services.SupplierPrices = [&mainForm, &pageSearch](QWidget* parent,
                                                     const masterdata::TLiefPreisInit& init) {
    return ShowSupplierPrices(parent, SupplierPriceServices(mainForm, pageSearch), init);
  };
  services.ListPrint = [&mainForm, &printers, output](QWidget* parent) {
    ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::Services, {},
                           {}, &printers, output);
  };
  return services;
}

// The devices window's services: the firm's fuel prices at each computation, the supplier and
// device choice of the generic search dialog and the fragment picker.
TGER_NotebookServices DeviceServices(THauptform& mainForm, print::TPrinters& printers,
                                     TOpenAtKey& openAtKey, TPageSearchState& pageSearch,
                                     print::TReportOutput* output) {
  TForm_Controll& controll = mainForm.Controll();
  TGER_NotebookServices services;
  services.Controll = &controll;
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[6]; };
  services.TakeOpenAtKey = [&openAtKey] { return openAtKey.Take(); };
  // A reader is made for each computation, so fuel prices changed in the firm window count at the
  // next one, without reopening the devices window.
  services.FuelPrices = [&controll] {
    TGetFir_Para firm(controll);
    masterdata::devices::TFuelPrices prices;
    prices.diesel = firm.GetPriceDiesel();
    prices.benzin = firm.GetPriceBenzin();
    prices.super = firm.GetPriceSuper();
    prices.gas = firm.GetPriceGas();
    prices.elektro = firm.GetPriceElektro();
    return prices;
  };
  services.ChooseSupplier = [&mainForm](QWidget* parent) {
    return ChooseSupplier(mainForm, parent);
  };
  // Here Ergebnis2 is both the test for a choice and the first value returned, unlike the supplier
  // choice, which leaves it out.
  services.ChooseDevice = [&mainForm](QWidget* parent) -> std::optional<masterdata::TDeviceChoice> {
    TSearchDialog search(mainForm.Controll(), parent);
    search.Art = 'G';
    search.exec();
    if (search.Ergebnis2.isEmpty()) return std::nullopt;
    return masterdata::TDeviceChoice{search.Ergebnis2, search.Ergebnis3, search.Ergebnis4};
  };
  services.FragmentSearch = [&mainForm, &pageSearch](QWidget* parent) {
    return PickFromCatalogue(mainForm, pageSearch, parent, 'G');
  };
  services.ListPrint = [&mainForm, &printers, output](QWidget* parent) {
    ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::Devices, {}, {},
                           &printers, output);
  };
  return services;
}

// The outside-services window's services: the firm's currency and units as they stand when it
// opens, the generic search dialog (Kopieren) and the fragment picker.
TFRM_NotebookServices OutsideServiceServices(THauptform& mainForm, print::TPrinters& printers,
                                             TOpenAtKey& openAtKey, TPageSearchState& pageSearch,
                                             print::TReportOutput* output) {
  TFRM_NotebookServices services;
  services.Controll = &mainForm.Controll();
  services.Firm.Euro = mainForm.Controll().Firm().Settings.Euro;
  services.Firm.EuroKonv = mainForm.Controll().Firm().Settings.EuroKonv;
  // As for the materials, a rate of 0 leaves the structure's own starting rate in place.
  if (mainForm.Controll().Firm().Settings.EuroKurs > 0)
    services.Firm.EuroKurs = mainForm.Controll().Firm().Settings.EuroKurs;
  for (size_t i = 0; i < services.Firm.UnitNames.size(); ++i)
    services.Firm.UnitNames[i] = mainForm.Controll().Firm().Settings.EM[i];
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[7]; };
  services.TakeOpenAtKey = [&openAtKey] { return openAtKey.Take(); };
  services.ChooseOutsideService = [&mainForm](QWidget* parent) -> std::optional<TFRM_CopySource> {
    TSearchDialog search(mainForm.Controll(), parent);
    search.Art = 'F';
    search.exec();
    if (search.Ergebnis2.isEmpty()) return std::nullopt;
    // The long text is left empty at first and filled by the loop below, line by line.
    TFRM_CopySource source{search.Ergebnis2, search.Ergebnis3, search.Ergebnis4, {}};
    const QString* lines[] = {&search.Ergebnis5,  &search.Ergebnis6,  &search.Ergebnis7,
                              &search.Ergebnis8,  &search.Ergebnis9,  &search.Ergebnis10,
                              &search.Ergebnis11, &search.Ergebnis12, &search.Ergebnis13,
                              &search.Ergebnis14};
    // Ten sources, results 5 to 14, stand ready; the number of lines copied goes by LTEXT, which
    // must not be longer than that.
    for (size_t i = 0; i < source.LTEXT.size(); ++i) source.LTEXT[i] = *lines[i];
    return source;
  };
  services.FragmentSearch = [&mainForm, &pageSearch](QWidget* parent) {
    return PickFromCatalogue(mainForm, pageSearch, parent, 'F');
  };
  services.ListPrint = [&mainForm, &printers, output](QWidget* parent) {
    ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::OutsideServices,
                           {}, {}, &printers, output);
  };
  return services;
}

// Whose form-printer assignments the program reads and the firm window's page writes: the
// logged-in user's on this workstation.
masterdata::TFormPrinterOwner FormPrinterOwner(THauptform& mainForm) {
  // Both sides use this one function: FormPrinterAssignments for reading and the firm window's
  // printer page for writing. If one of them put its owner together differently, for example with
  // another computer name, it would look in a different place and not find what the other saved.
  masterdata::TFormPrinterOwner owner;
  owner.settingsDir = mainForm.Controll().Environment().UserSettingsDir;
  owner.client = mainForm.Login().State.ClientName;
  owner.firm = mainForm.Controll().Firm().FirmNo;
  owner.login = mainForm.Login().State.UserName;
  owner.computer = mainForm.Messenger().Computer();
  owner.newDataFormat = mainForm.Controll().Firm().DDF.NewDataFormat;
  return owner;
}

// The services of the firm window. Firm and client options, data path and data format are copied
// as they stand at its opening; rights, quick settings and the re-reading of the firm data go
// through callbacks.
TFirm_MDIChildServices FirmWindowServices(THauptform& mainForm, print::TPrinters& printers) {
  TFirm_MDIChildServices services;
  services.Controll = &mainForm.Controll();
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[2]; };
  services.OptionMF = mainForm.Controll().Firm().DDF.FirmsInUse;
  services.OptionMM = mainForm.Controll().Firm().DDF.ClientsInUse;
  services.DataPath = mainForm.Controll().Firm().DDF.DataPath;
  services.NewDataFormat = mainForm.Controll().Firm().DDF.NewDataFormat;
  // Writes straight into the live firm settings, so the two switches work at once in the whole
  // program without reading the firm file again. The saving itself isn't done here.
  services.StoreQuickSettings = [&mainForm](bool quickKalk, bool dragShowMassEdit) {
    mainForm.Controll().Firm().Settings.QuickKalk = quickKalk;
    mainForm.Controll().Firm().Settings.DragShowMassEdit = dragShowMassEdit;
  };
  // The program's own reader, so that every module sees the saved values at once.
  services.ReReadFirmParameters = [form = QPointer<THauptform>(&mainForm)] {
    // The reader can be missing, and the main window can be gone when the call comes; then nothing
    // happens. Otherwise settings and paths are both read again, since the firm window can change
    // either.
    if (!form || !form->FirmParameterReader()) return;
    form->FirmParameterReader()->ReadSettings();
    form->FirmParameterReader()->ReadPaths();
  };
  services.PlacementIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
  // Makes the page at the window's request and returns it with the given parent, which owns it.
  // The owner of the assignments is determined now, so the page writes for the user logged in at
  // this moment.
  services.PrinterPage = [&mainForm, &printers](QWidget* parent) -> TFirmPrinterPageBase* {
    TFirmPrinterPageServices page;
    page.Owner = FormPrinterOwner(mainForm);
    page.Printers = std::make_shared<print::TSystemPrinterCapabilities>(printers);
    page.CurrentPrinter = [&printers] { return printers.current; };
    // Read and write the one current printer of the shared list. A printer chosen on this page is
    // therefore the current one for the other print windows too.
    page.SetCurrentPrinter = [&printers](const QString& printer) { printers.current = printer; };
    page.RootDir = mainForm.Controll().Environment().RootDir;
    return new TFirmPrinterPage(std::move(page), parent);
  };
  return services;
}

// ---- The windows one business module opens of another's

// The address and search windows of the project explorer.
TDocExplorerWindows ExplorerWindows(THauptform& mainForm, TPageSearchState& pageSearch) {
  TDocExplorerWindows windows;
  windows.ChooseCustomer = CustomerSearchOnView(mainForm.Controll(), pageSearch);
  // Captures nothing: the address services come in with the call, so the explorer decides which
  // data module and clipboard are used. A window that finds no fitting account isn't shown.
  windows.ExtendedAddress = [](QWidget* parent, const TAddressFormServices& forms, QChar kind,
                               const QString& account, const TADRLongRecord& address) {
    TADRLong window(forms, parent);
    if (window.InitForAccount(kind, account, address)) window.exec();
  };
  windows.InvoiceAddress = [](QWidget* parent, const TAddressFormServices& forms,
                              const QString& account, const TADRLongRecord& address, bool pick) {
    TADRRechnung window(forms, parent);
    // Two uses of one window: in pick mode the user chooses an address for the caller, otherwise
    // the window offers to take one over. Either must be set before InitForAccount loads the
    // account.
    if (pick)
      window.SetPickMode(true);
    else
      window.SetTakeOverOffered(true);
    // 0 comes back when the account could not be loaded, without the window having been shown.
    // After a normal run the chosen index is returned.
    if (!window.InitForAccount(u'R', account, address)) return 0;
    window.exec();
    return window.ChosenIndex();
  };
  return windows;
}

// The hand-over dialog of the order and invoice printing, with the user's sign as it stood when
// the printing window opened.
std::function<void(TVAccess&, projects::HandOverMode)> HandOverDialog(
    THauptform& mainForm, TPageSearchState& pageSearch) {
  // The sign is captured by value when this function is called, so a later login doesn't change it
  // for a printing window already open. Main window and search state are references and must
  // outlive the returned function.
  return [&mainForm, &pageSearch, sign = mainForm.Login().State.UserSign](
             TVAccess& project, projects::HandOverMode mode) {
    TDocDatenServices services;
    services.Controll = &mainForm.Controll();
    services.SettingsIniFile =
        UserSettingsIniFile(mainForm.Controll().Environment().UserSettingsDir);
    services.UserSign = sign;
    services.ChooseCustomer = CustomerSearchOnView(mainForm.Controll(), pageSearch);
    TDocDaten dialog(std::move(services));
    // When its views did not open, the dialog is dropped without being filled or shown.
    // LoadProject must not run before this test.
    if (!dialog.Opened()) return;
    dialog.LoadProject(project, mode);
    dialog.exec();
  };
}

// The project search: the chosen project's number and its customer account (both empty when
// nothing was chosen).
std::pair<QString, QString> ChooseProjectAndCustomer(THauptform& mainForm, QWidget* parent) {
  // The search object is kept beyond exec, because both the project number and the customer
  // account are read from it afterwards.
  std::unique_ptr<TSearchFkt> search(CreateSearchFkt(mainForm.Controll(), parent));
  search->exec();
  const QString key = search->GetKommNr().trimmed();
  // After a choice the search's project view stands on the chosen project.
  if (key.isEmpty()) return {};
  return {key, QString::fromStdString(search->FKTSuch().FieldText("KONTO")).trimmed()};
}

// The full services of the address window, and the source from which many other windows borrow a
// part: the explorer, groups, service, batch print, overview, GAEB and tender windows take the
// data module, the table definitions or the whole Forms part from here. A change in Forms
// therefore reaches them all. The callbacks hold the main window and the shared object by
// reference.
TAdressNotebookServices AddressServices(THauptform& mainForm, MasterdataShared& shared) {
  const TMainWindowValues values = mainForm.Values();
  TAdressNotebookServices services;
  services.Controll = &mainForm.Controll();
  // The windows open while the program runs, after the program block made its data module.
  services.Forms.DataModule = mainForm.DataModule();
  // Copied into the callback as a text, because values is local to this function and gone when a
  // table is first defined.
  const QString schemaDir = values.ProgramDir + QStringLiteral("schema/");
  services.Forms.DefineTable = [&shared, schemaDir](const std::string& table, TBTRVTable& view) {
    // Loads the schema folder at the first table and keeps it. If the folder gave nothing the list
    // stays empty and the next call tries again. A table name without a schema leaves the view
    // undefined and raises no message here, so the caller meets it when opening.
    if (shared.schemas.empty()) shared.schemas = LoadSchemaDirectory(schemaDir.toStdString());
    if (const TableSchema* schema = FindTableSchema(shared.schemas, table))
      DefineTable(*schema, view);
  };
  services.Forms.Clipboard = &shared.clipboard;
  // Created once and reused on later calls. Replacing it would leave the windows already open with
  // a pointer to a deleted chooser.
  if (!shared.customerSearch)
    shared.customerSearch =
        std::make_unique<TDebSearchChooser>(mainForm.Controll(), shared.pageSearch);
  services.Forms.CustomerSearch = shared.customerSearch.get();
  services.Forms.Links = &shared.links;
  services.Forms.SettingsIniFile = UserSettingsIniFile(values.UserSettingsDir);
  // A pointer to the live settings, not a copy as in the catalogue windows: the address forms see
  // a changed firm setting at once.
  services.Forms.Firm = &mainForm.Controll().Firm().Settings;
  services.Files = &shared.files;
  services.RootDir = values.RootDir;
  services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[0]; };
  services.AddressRights = [&mainForm] { return mainForm.Login().State.AddressRights; };
  services.TakeOpenAtKey = [&shared] { return shared.openAtKey.Take(); };
  // Reads the waiting caller's key and clears it in the same call, so the call is shown in one
  // address window and not again in the next one opened.
  services.TakeCallerReference = [&mainForm] {
    QString reference = mainForm.CallMonitor().Config().PendingCallerKey;
    mainForm.CallMonitor().Config().PendingCallerKey.clear();
    return reference;
  };
  services.DialSetting = [&mainForm] { return mainForm.Controll().Firm().Settings.DialPrefix; };
  // Opened while the document editor holds a project, the window shows its customer.
  services.ProjectCustomer = [] {
    // The editor's customer is only asked for when a project number is set, since an account could
    // otherwise be one left from an earlier project.
    return projects::OpenProjectValues().EditorProjectNo.isEmpty()
               ? QString()
               : projects::Editor().EditorCustomerAccount;
  };
  // The program's one note window.
  if (TNotizForm* notes = mainForm.NotesEditor()) {
    // As with the materials, the callback stays unset when the program has no note window.
    services.ShowNote = [notes](const QString& folder, const QString& file, const QString& filter) {
      notes->ShowNote(folder, file, filter);
    };
  }
  services.ChooseFromCatalogue = [&mainForm, &shared](QWidget* parent, char katalogart, char adrArt,
                                                      TCatalogueChoice& choice) {
    TPageSearcher search(mainForm.Controll(), shared.pageSearch, parent);
    search.SetPickMode(true);
    search.Katalogart = katalogart;
    search.AdrArt = adrArt;
    search.exec();
    // On an abandoned search the caller's choice is not touched and false is returned; it is
    // filled completely or not at all.
    if (search.ErgPos == 0) return false;
    choice = {search.ErgArt, search.ErgPos, search.ErgNummer};
    return true;
  };
  services.ChooseFromSearchDialog = [&mainForm](QWidget* parent, char kind, TVAccess& target,
                                                const QString& start) {
    return ChooseAddressInSearchDialog(mainForm.Controll(), parent, kind, target, start);
  };
  services.Forms.ChooseProject = [&mainForm](QWidget* parent) {
    // The pair is put into the address forms' own type, so that masterdata doesn't need to know
    // the project search. Both parts are empty when nothing was chosen.
    const auto [key, konto] = ChooseProjectAndCustomer(mainForm, parent);
    return TAddressFormServices::TProjectChoice{key, konto};
  };
  services.ListPrint = [&mainForm, &shared](QWidget* parent, char kind) {
    ShowAddressListPrint(mainForm.Controll(), parent, QChar(kind), &shared.printers,
                         shared.Output());
  };
  services.SupplierPrices = [&mainForm, &shared](QWidget* parent,
                                                 const masterdata::TLiefPreisInit& init) {
    return ShowSupplierPrices(parent, SupplierPriceServices(mainForm, shared.pageSearch), init);
  };
  services.AccessData = [&mainForm](QWidget* parent, const masterdata::TSupplierContact& supplier) {
    // Built at the click: the key file is looked up again, so a workstation setting changed
    // meanwhile counts. The structure lives just for this call.
    TZugangsdatenServices access;
    access.Controll = &mainForm.Controll();
    access.KeyFile = AccessKeyFile(mainForm);
    access.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    ShowZugangsdaten(parent, access, supplier);
  };
  // The open items of the address's account: the accounting program's with "OPLedgra", else the
  // own ones.
  services.ShowOpenItems = [&mainForm](QWidget* parent, char kind, const QString& account) {
    // The settings are read when the button is pressed; OPLedgra decides in the viewer whether the
    // accounting program's open items or the own ones are shown.
    const TFirmSettings& firm = mainForm.Controll().Firm().Settings;
    TOPShowServices viewer;
    viewer.Controll = &mainForm.Controll();
    viewer.OPLedgra = firm.OPLedgra;
    viewer.EuroKonv = firm.EuroKonv;
    viewer.EuroKurs = firm.EuroKurs;
    ShowOpenItems(viewer, parent, kind, account);
  };
  // The Word button: the document management of the address's account.
  services.DocumentsAvailable = [&mainForm] { return mainForm.Libraries().DocumentLibraryReady(); };
  services.ShowAccountDocuments = [&mainForm](char kind, const QString& account) {
    return mainForm.Libraries().ShowAccountDocuments(kind, account);
  };
  // Both conditions are needed: the library has to be loaded, and the menu entry for the exchange
  // must be usable for this user and program state.
  services.OutlookAvailable = [&mainForm] {
    return mainForm.Libraries().OutlookLoaded() &&
           mainForm.EntryUsable(TMainEntry::OutlookExchange);
  };
  services.OpenOutlookExchange = [&mainForm](char kind, char direction) {
    mainForm.Libraries().OpenOutlookExchange(kind, '6', direction);
  };
  return services;
}

// The project explorer with its address and search windows.
TDocExplorerServices ExplorerServices(THauptform& mainForm, MasterdataShared& shared) {
  // Starts from the Forms part of the address services, so the explorer works on the same data
  // module, clipboard and customer search as the address window. Callers that keep it for later
  // hold it in a shared_ptr.
  TDocExplorerServices explorer;
  explorer.Controll = &mainForm.Controll();
  explorer.Forms = AddressServices(mainForm, shared).Forms;
  explorer.Windows = ExplorerWindows(mainForm, shared.pageSearch);
  return explorer;
}

// What every document print dialog is handed: it keeps its options under the logged-in user,
// edits the payment terms on the address windows' data module and table definitions and
// narrows the print with the search's position tree.
// The receivables' form windows (payment-file slip, bank forms): the program's output and a print
// settings panel over the shared printers with the listed PDF printer.
receivables::TFormPrintServices FormPrintServices(THauptform& mainForm, MasterdataShared& shared) {
  // A base set for the payment slip and the bank forms. The panel and the output both point at
  // shared objects, so a printer chosen here stays chosen for the next print window.
  receivables::TFormPrintServices services;
  services.Controll = &mainForm.Controll();
  services.Output = shared.Output();
  print::TPrintSettingsServices panel;
  panel.printers = &shared.printers;
  panel.pdfPrinter = print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
  services.PrinterPanel = panel;
  return services;
}

// The payment statement of a project; its form lives for this one statement.
void ShowPaymentStatement(THauptform& mainForm, MasterdataShared& shared,
                          const QString& projectNo) {
  // The form goes at the end of the function, so PreparePrint has to be finished with it when it
  // returns. Messages go to the service current at the time of the call.
  receivables::TZahlForm form(mainForm.Controll(), shared.Output(), CurrentMessageService());
  form.PreparePrint(projectNo);
}

// The tender print for one bidder, from the tender window and the project overview; its printer
// tab is the purchasing prints' with the workstation's assignment "Vergabe".
void ShowTenderPrint(THauptform& mainForm, MasterdataShared& shared, QWidget* owner, uint32_t head,
                     const QString& bidder, int startPage, const QString& opening,
                     const QString& closing) {
  // Put together anew for each print, with the bidder, start page and the opening and closing
  // texts handed through unchanged. The project overview passes 0 as start page, the tender window
  // its own number.
  awards::TVergabePrintServices services;
  services.Controll = &mainForm.Controll();
  services.Output = shared.Output();
  // A local pointer, so that the callback can copy it instead of holding a reference to the
  // parameter.
  print::TPrinters* printers = &shared.printers;
  // The window is modal: the assignments live through its run.
  const auto assignments = FormPrinterAssignments(mainForm, shared.printers);
  // Gets the assignments as a bare pointer while the unique_ptr stays in this function. The
  // callback must therefore not be kept beyond the call of ShowVergabePrint below.
  services.PrinterPage = [&mainForm, printers, table = assignments.get()](
                             QWidget* parent, const QString& assignment,
                             print::TQRPrinterSettings& settings) {
    auto* page = new purchase::TPurchasePrinterPage({&mainForm.Controll(), printers, table, {}},
                                                    assignment, settings, parent);
    // The tender window knows only this handle: the widget and two functions on it, one to fill
    // the printer list and one to print. That keeps it free of purchasing's own page type; both
    // functions are valid as long as the parent keeps the page.
    return awards::TPrinterPageHandle{page, [page] { page->FillPrinterList(); },
                                      [page](const print::TReportPages& pages, QString& error) {
                                        return page->Print(pages, error);
                                      }};
  };
  services.LoginUserName = [&mainForm] { return mainForm.Login().State.UserName; };
  services.TaxNumber = [&mainForm] { return mainForm.Controll().Firm().Settings.Steuernummer; };
  services.CopperSurcharge = [&mainForm] { return mainForm.Controll().Firm().Settings.Kupferinkl; };
  awards::ShowVergabePrint(owner, services, head, bidder, QStringLiteral("Vergabe"), startPage,
                           opening, closing);
}

// The defaults that document print windows share: user name, payment terms, position tree,
// printers, output and payment statement. The editor, the project tree, the batch print and the
// print selection all come through here, so what changes here changes for the four of them.
print::TDocPrintDefaults DocPrintDefaults(THauptform& mainForm, MasterdataShared& shared) {
  print::TDocPrintDefaults defaults;
  defaults.LoginUserName = [&mainForm] { return mainForm.Login().State.UserName; };
  // Goes through the address services to get at two things, the data module and the table
  // definitions. They are fetched when the payment terms are edited, so a print without that
  // doesn't need them.
  defaults.PaymentTerms = [&mainForm, &shared] {
    const TAdressNotebookServices address = AddressServices(mainForm, shared);
    return print::TDocPaymentTermsAccess{address.Forms.DataModule, address.Forms.DefineTable};
  };
  defaults.PositionTree = PositionTreeAccess();
  defaults.Printers = &shared.printers;
  defaults.Output = shared.Output();
  // The payment statement of the printed project.
  defaults.PaymentStatement = [&mainForm, &shared](const QString& projectNo) {
    ShowPaymentStatement(mainForm, shared, projectNo);
  };
  return defaults;
}

// The document print form of the overview's project tree.
print::TOpenDocPrint DocPrintOpener(THauptform& mainForm, MasterdataShared& shared) {
  // The defaults are built at each opening. The returned function refers to the main window and
  // the shared object and is meant for windows that go before these do.
  return [&mainForm, &shared](QWidget* owner, const print::TDocPrintRequest& request) {
    print::OpenDocPrint(mainForm.Controll(), owner, request, {},
                        DocPrintDefaults(mainForm, shared));
  };
}

// ---- The windows of other subsystems that the document editor reaches through its services

// "Aus&gabe": the document print dialog set up as the editor asks, modal.
print::TDocPrintResult ShowDocumentPrint(TForm_Controll& controll, QWidget* owner,
                                         const print::TDocPrintRequest& request,
                                         const print::TDocPrintDefaults& defaults) {
  print::TDocPrint dialog(controll, owner,
                          print::TDocFirmSettings::FromFirm(controll.Firm().Settings), defaults);
  // An empty kind means that the editor has no document to set; the dialog then opens without one.
  if (!request.kind.isEmpty())
    dialog.SetDocument(request.projectPosition, request.kind, request.partialNo, 0);
  // The request's values are written into the run state after SetDocument, so that they stand when
  // the dialog is shown whatever setting the document did to the state.
  print::TDocRunState& state = dialog.Run().State();
  state.Copies = request.copies;
  state.LastInvoiceText = request.lastInvoiceText;
  state.LastProjectText = request.lastProjectText;
  // Texts and selection belong together and are replaced together. If the editor has none yet, the
  // dialog keeps those it found itself.
  if (!request.skontoTexts.isEmpty()) {
    state.SkontoTexts = request.skontoTexts;
    state.SkontoSelected = request.skontoSelected;
  }
  dialog.exec();
  // Returned however the dialog was closed, so the editor can hand the same texts in again at the
  // next print.
  return {state.SkontoTexts, state.SkontoSelected};
}

// The document chooser on the editor's views, modal.
editor::TDocChoice ChooseEditorDocument(TForm_Controll& controll, editor::TPageEditor& editor) {
  // Works on the editor's own views and not on new ones, so the chooser sees the records just as
  // the editor does. The two named views are dereferenced without a test and must exist in the
  // editor.
  TDocAuswahl chooser(controll, editor.POS_Erf(), *editor.View(QStringLiteral("POSTITEL")),
                      *editor.View(QStringLiteral("POSLOS_Erf")), editor.FKT_Erf(),
                      &editor::ShowSupplementDialog, &editor);
  chooser.exec();
  // Type and partial number are filled even after a cancel, so the caller has to look at the third
  // value first.
  return {chooser.DocumentType(), chooser.PartialNumber(), chooser.Cancelled()};
}

// "Ne&u": the head-data dialog on the editor's head record view, modal.
editor::TPageEditorServices::TNewDocumentChoice NewEditorDocument(
    const TDocumentDatenServices& services, editor::TPageEditor& editor, TVAccess& fkt) {
  // Returned as it is when the dialog's views could not be opened; otherwise kind and the cancel
  // mark are set from the dialog.
  editor::TPageEditorServices::TNewDocumentChoice choice;
  TDocumentDaten dialog(services, &editor);
  dialog.setWindowTitle(QStringLiteral("Dokumentendaten"));
  // A view that did not open has shown its message; the dialog cannot be used.
  if (!dialog.Opened()) return choice;
  dialog.LoadProject(fkt);
  dialog.exec();
  // The kind is read from the dialog's head data regardless of how it ended. A caller must test
  // cancelled before using it.
  choice.kind = int(dialog.Head().kind);
  choice.cancelled = dialog.Cancelled();
  return choice;
}

// The position calculation of a position, modal, with the catalogue searches of its pages.
calc::TOpenPositionCalculation PositionCalculation(THauptform& mainForm, MasterdataShared& shared) {
  // The services are made at each opening, so the calculation starts with the firm settings of
  // that moment. The shared object must outlive the returned function.
  return [&mainForm, &shared](QWidget* owner, const calc::TPositionCalculationInput& input) {
    TKalkulationServices calc;
    calc.Controll = &mainForm.Controll();
    calc.Firm = mainForm.Controll().Firm().Settings;
    calc.Engine = calc::KalkSettings::FromFirm(mainForm.Controll().Firm().Settings);
    // The one part that isn't a copy: the windows work on the same state, so a level or time unit
    // chosen in one calculation is still set in the next.
    calc.State = &shared.Calc();
    calc.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    AddCalculationSearches(mainForm, shared.pageSearch, calc);
    return RunPositionCalculation(std::move(calc), owner, input);
  };
}

// The editor's document chooser, head-data dialog, project explorer, document assignment,
// document print, position calculation and measurement; the chooser's supplement dialog and the
// grand total's down-payment percentage.
void WireEditorHooks(THauptform& mainForm, MasterdataShared& shared,
                     editor::TPageEditorServices& services) {
  // Runs when an editor's services are made. What the callbacks need later is put into shared_ptrs
  // or copied, because the locals of this function are gone by the time the user presses a button.
  TForm_Controll& controll = mainForm.Controll();
  services.ChooseDocument = [&controll](editor::TPageEditor& editor) {
    return ChooseEditorDocument(controll, editor);
  };
  // "Ne&u" on the address windows' data module and table definitions.
  const TAdressNotebookServices address = AddressServices(mainForm, shared);
  // Held by shared_ptr, since the callback is stored and copied with the services; the copies then
  // share one set of head data services, which lives as long as the last of them.
  auto headData = std::make_shared<TDocumentDatenServices>();
  headData->Controll = &controll;
  headData->DataModule = address.Forms.DataModule;
  headData->DefineTable = address.Forms.DefineTable;
  headData->SettingsIniFile = address.Forms.SettingsIniFile;
  // Taken over now, so the editor goes on with the sign of the user who opened it.
  headData->UserSign = mainForm.Login().State.UserSign;
  headData->ChooseCustomer = CustomerSearchOnView(controll, shared.pageSearch);
  services.NewDocumentData = [headData](editor::TPageEditor& editor, TVAccess& fkt) {
    return NewEditorDocument(*headData, editor, fkt);
  };
  // "Pro&jekt" and "Dokumente" on the address windows' services.
  auto explorer = std::make_shared<TDocExplorerServices>(ExplorerServices(mainForm, shared));
  // The explorer runs without a parent, which is why the editor argument has no name. The document
  // kind is set before ShowProject, so the project is loaded with the kind already known.
  services.ShowExplorer = [explorer](editor::TPageEditor&, uint32_t position, int docKind) {
    TDocExplorer window(*explorer);
    window.SetDocumentKind(docKind);
    window.ShowProject(position);
    window.exec();
  };
  auto forms = std::make_shared<TAddressFormServices>(address.Forms);
  services.ShowDocuments = [forms, &shared](editor::TPageEditor& editor,
                                            const TDocZuOrdInput& input) {
    TDocZuOrd window(*forms, &shared.files, &editor);
    // A failed Init means that there is nothing to assign to; the window is then dropped without
    // being shown.
    if (!window.Init(input)) return;
    window.exec();
  };
  // Ctrl+B: what was ordered for the position, on the address windows' data module.
  const QString settingsDir = mainForm.Values().UserSettingsDir;
  services.ShowOrderOverview = [forms, settingsDir](editor::TPageEditor& editor,
                                                    const QString& project, const QString& lot,
                                                    const QString& title, const QString& position) {
    // The three braces values are the data module, the table definition and the settings folder;
    // the target names the position by project, lot, title and position number. It must be set
    // before exec, as the window doesn't ask for it.
    TBesUeb_Form window({forms->DataModule, forms->DefineTable, settingsDir}, &editor);
    window.SetTarget({project, lot, title, position});
    window.exec();
  };
  // The print defaults are made at the click, so a new payment term or user name is already in
  // them; only the references are kept.
  services.PrintDocument = [&controll, &mainForm, &shared](QWidget* owner,
                                                           const print::TDocPrintRequest& request) {
    return ShowDocumentPrint(controll, owner, request, DocPrintDefaults(mainForm, shared));
  };
  services.OpenCalculation = PositionCalculation(mainForm, shared);
  // The measurement needs the same panel services as the calculation's own measurement window, so
  // formula catalogue and subtotal range behave alike in both.
  services.OpenMeasurement = [&mainForm](QWidget* owner,
                                         const calc::TPositionMeasurementInput& input) {
    TPosMassenServices measurement;
    measurement.Controll = &mainForm.Controll();
    measurement.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    measurement.MasEdit = MeasurementPanelServices(mainForm);
    RunPositionMeasurement(std::move(measurement), owner, input);
  };
}

// The position import of every editor window the module opener makes: Alt+F2 and "Pos-Import"
// open the import window on the editor's two events; suppliers come from the address search.
void AttachPositionImport(THauptform& mainForm) {
  // Must run after the editor module was registered. If it isn't there yet, Find gives null and
  // the editor windows stay without the import.
  const TModuleWindowFactory* found = mainForm.Modules().Find(module_ids::PageEditor);
  if (!found) return;
  // A copy, because the entry itself is replaced at the end of this function and the pointer
  // belongs to the registry.
  TModuleWindowFactory factory = *found;
  // Wraps the old maker. The capture takes the former Create before the assignment puts the new
  // function in its place, so create() below runs the original and doesn't call itself.
  factory.Create = [create = factory.Create, &mainForm]() -> QWidget* {
    QWidget* window = create();
    // The maker returns a plain widget; whatever isn't an editor window goes back unchanged.
    auto* editorWindow = dynamic_cast<editor::TPageEditor*>(window);
    if (!editorWindow) return window;
    const auto run = [guard = QPointer<editor::TPageEditor>(editorWindow), &mainForm] {
      // The command can be pressed with no document open, and then does nothing. The guard covers
      // the case that the editor has been deleted since.
      if (!guard || !guard->HasDocument()) return;
      posimp::TPosImpServices services;
      services.Controll = &mainForm.Controll();
      services.SettingsDir = mainForm.Values().UserSettingsDir;
      services.ChooseSupplier = [&mainForm](QWidget* parent, TVAccess& suppliers) {
        return ChooseAddressInSearchDialog(mainForm.Controll(), parent, 'K', suppliers, QString());
      };
      posimp::RunPositionImport(*guard, std::move(services));
    };
    // Key and modifier are joined into one number, which is how the editor looks its commands up.
    // The same function serves the key and the button, so both behave alike.
    editorWindow->SetKeyCommand(int(Qt::Key_F2) | int(Qt::AltModifier), run);
    // The button may be missing in the editor's bar. When it is there, it is connected and
    // reported as built; the editor is the context object, so the connection ends with it.
    if (QToolButton* button = editorWindow->Button(QStringLiteral("butPosImport"))) {
      QObject::connect(button, &QToolButton::clicked, editorWindow, run);
      editorWindow->MarkCommandBuilt(QStringLiteral("butPosImport"));
    }
    return window;
  };
  // Registers the copied entry under the same number, with its other settings unchanged and only
  // the maker exchanged.
  mainForm.Modules().Register(module_ids::PageEditor, factory);
}

// The windows every editor band reaches.
void WireEditorBandHooks(editor::TWKBandServices& bands) {
  bands.DownPaymentPercent = [](QWidget* owner, double orderValue, const QRect& field,
                                const QSize& screenSize,
                                const std::function<void(double amount)>& takeOver) {
    TFormAuftragProz dialog(owner);
    // The value goes in before adjustSize, and the placement is worked out from the resulting
    // size. In another order the dialog would be placed by a size it doesn't keep.
    dialog.SetOrderValue(orderValue);
    dialog.adjustSize();
    dialog.move(projects::DownPaymentPlacement(field, dialog.size(), screenSize));
    // Holding takeOver by reference is fine here, because exec doesn't return before the dialog is
    // closed and the callback can't run later.
    dialog.OnTakeOver = [&takeOver](TFormAuftragProz& sender) { takeOver(sender.Amount()); };
    dialog.exec();
  };
}

// The project search, modal: the chosen project number, empty when none.
QString ChosenProjectNumber(TForm_Controll& controll, QWidget* parent) {
  // The short form of the project search for windows that need the number alone. The object stays
  // alive until the number has been read from it.
  std::unique_ptr<TSearchFkt> search(CreateSearchFkt(controll, parent));
  search->exec();
  return search->GetKommNr().trimmed();
}

// The payments window on the project record at projectPos: the window takes the project when it
// is activated, and once more here for a window that was active already.
void OpenPaymentsWindow(THauptform& mainForm, uint32_t projectPos) {
  // The position is left before the module is opened, since the window collects it during its
  // activation through TakePendingProject.
  mainForm.State().PendingProjectPosition = projectPos;
  mainForm.OpenModule(module_ids::Zahlungen);
  // For a window that was just opened this second activation finds nothing waiting, as the first
  // one has already set the position to 0. For one that was active all along it is the only chance
  // to learn of the project.
  if (auto* window = mainForm.findChild<TZahlungen*>()) window->FormActivate();
}

// What the payments window stands on: the firm's flat VAT read anew, the project search and the
// program's pending project. The payment statement is not handed in yet.
TZahlungenServices PaymentsServices(THauptform& mainForm, MasterdataShared& shared) {
  TZahlungenServices services;
  services.Controll = &mainForm.Controll();
  services.PrintStatement = [&mainForm, &shared](QWidget*, const QString& projectNo) {
    ShowPaymentStatement(mainForm, shared, projectNo);
  };
  // A new reader at each question, so a changed flat VAT counts in a payments window that is
  // already open.
  services.MwStPauschal = [&mainForm] {
    return TGetFir_Para(mainForm.Controll()).GetMwStPauschal();
  };
  services.SearchProject = [&mainForm](QWidget* parent) {
    return ChosenProjectNumber(mainForm.Controll(), parent);
  };
  services.TakePendingProject = [&mainForm] {
    // Fetches and clears in one step: with 512 waiting, the first call returns 512 and the next
    // one 0. A later activation of the window thus doesn't jump back to the old project.
    return std::exchange(mainForm.State().PendingProjectPosition, 0u);
  };
  return services;
}

}  // namespace

// ---------------------------------------------------------------- hand-ins of other windows

namespace {

// The catalogue search of the calculation windows: one record chosen, or with "Mehrfach" every
// record the user takes over while the search stays open.
void SearchCatalogueForCalculation(TForm_Controll& controll, TPageSearchState& pageSearch,
                                   QWidget* parent, bool multiple,
                                   const TKalkulationServices::TakeOver& takeOver) {
  TPageSearcher search(controll, pageSearch, parent);
  // Tells the search that a calculation asked, for both ways below.
  search.AusKalkulation = true;
  if (multiple) {
    // With several records to take, pick mode is off, so the search doesn't end at the first one.
    // Each take-over calls the calculation at once, while the search is still open. The reference
    // to takeOver holds because exec blocks until the end.
    search.SetPickMode(false);
    search.OnUebernahme = [&takeOver](TPageSearcher&, const TUebernahme& item) {
      takeOver(QString(QChar::fromLatin1(item.Art)), item.Position);
    };
    search.exec();
    return;
  }
  search.SetPickMode(true);
  search.exec();
  // In the single case takeOver is called once at most, after the search has closed. The kind
  // travels as a text of one letter in both cases, so the calculation needn't tell them apart.
  if (search.ErgPos != 0) takeOver(QString(QChar::fromLatin1(search.ErgArt)), search.ErgPos);
}

// The supplier prices of a parts-list row's article.
std::optional<calc::SupplierPriceChoice> ChooseCalculationSupplierPrice(
    THauptform& form, TPageSearchState& pageSearch, const calc::SupplierPriceRequest& request) {
  // The request's fields are renamed on the way in: Konto is the article's number here, not a
  // supplier's account, and Euro says whether to convert. The answer below is renamed back in the
  // same way.
  masterdata::TLiefPreisInit init;
  init.callerTable = request.Project;
  init.convert = request.Euro;
  init.articleNo = request.Konto;
  init.supplierNo = request.Supplier;
  // The request carries no widget. The active modal window is preferred, because a dialog placed
  // over a window behind it could not be reached; without one the active window serves, and
  // without that the dialog stands alone.
  QWidget* parent = QApplication::activeModalWidget();
  if (!parent) parent = QApplication::activeWindow();
  const masterdata::TLiefPreisResult chosen =
      ShowSupplierPrices(parent, SupplierPriceServices(form, pageSearch), init);
  // An abandoned dialog gives an empty optional, so the parts-list row keeps its price.
  if (!chosen.Chosen()) return std::nullopt;
  calc::SupplierPriceChoice choice;
  choice.Supplier = chosen.supplierNo;
  choice.Konto = chosen.articleNo;
  choice.OrderNumber = chosen.orderNumber;
  // The material price with the article's surcharges and copper, as the engine takes it.
  choice.NetPrice = chosen.calculatedPurchasePrice;
  return choice;
}

}  // namespace

// Gives a reader for the printer assigned to each form, for the user and workstation logged in
// now. The caller owns it and must keep it until the print window using it has closed, since the
// windows get only a bare pointer.
std::unique_ptr<masterdata::TGetFormularPrinter> FormPrinterAssignments(
    THauptform& form, const print::TPrinters& printers) {
  // Held by the callback below, so the object that knows the system's printers lives as long as
  // the reader. It was built on the shared printer list, which must outlive both.
  auto capabilities = std::make_shared<print::TSystemPrinterCapabilities>(printers);
  return std::make_unique<masterdata::TGetFormularPrinter>(
      FormPrinterOwner(form), [capabilities] { return capabilities->Printers(); },
      CurrentMessageService());
}

// Adds three callbacks to calculation services the caller has otherwise filled: the catalogue
// search, the parts-list copy from a project and the choice of a supplier price. Fields not named
// here are left as they are.
void AddCalculationSearches(THauptform& form, TPageSearchState& pageSearch,
                            TKalkulationServices& services) {
  services.SearchCatalogue = [&form, &pageSearch](QWidget* parent, bool multiple,
                                                  const TKalkulationServices::TakeOver& takeOver) {
    SearchCatalogueForCalculation(form.Controll(), pageSearch, parent, multiple, takeOver);
  };
  // The project search's parts-list copy: the marked position comes back as its "P;" entry.
  services.ChoosePositions = [&form](QWidget* parent) {
    std::unique_ptr<TSearchFkt> search(CreateSearchFkt(form.Controll(), parent));
    // Both marks are needed: Kopiermodus alone is the project copy that fills the service object's
    // buffer, and StkKopie makes it the parts-list copy whose result is read from Auswahl.
    search->Kopiermodus = true;
    search->StkKopie = true;
    search->exec();
    return search->Auswahl;
  };
  services.ChooseSupplierPrice = [&form, &pageSearch](const calc::SupplierPriceRequest& request) {
    return ChooseCalculationSupplierPrice(form, pageSearch, request);
  };
}

// The same catalogue search and supplier prices as above, in the service type of the calculation
// window's built-in widgets. Both go through the same two helpers, so a change in them works in
// the position calculation and in this window.
TKalkFormWidgetServices CalculationPartsListSearches(THauptform& form,
                                                     TPageSearchState& pageSearch) {
  TKalkFormWidgetServices services;
  services.SearchCatalogue = [&form, &pageSearch](QWidget* parent, bool multiple,
                                                  const KalkEditorPartsHost::TakeOver& takeOver) {
    SearchCatalogueForCalculation(form.Controll(), pageSearch, parent, multiple, takeOver);
  };
  services.ChooseSupplierPrice = [&form, &pageSearch](const calc::SupplierPriceRequest& request) {
    return ChooseCalculationSupplierPrice(form, pageSearch, request);
  };
  return services;
}

// Services of the calculation print. The firm settings are a copy from the opening of the window;
// the search for positions is made when first used.
TKlkPrintServices CalculationPrintServices(THauptform& form, print::TPrinters* printers) {
  TKlkPrintServices services;
  services.Controll = &form.Controll();
  services.Firm = form.Controll().Firm().Settings;
  services.Printers = printers;
  // The project search in its selection mode, a child of the print window so that the marks
  // stay from one showing to the next while the window lives.
  const search::TPositionTreeAccess access = PositionTreeAccess();
  auto tree = std::make_shared<QPointer<TSearchFkt>>();
  services.ChoosePositions = [&form, access, tree](QWidget* owner, uint32_t projectPos,
                                                   QStringList& selection) {
    // Created at the first use with the print window as owner. If that owner has deleted it, the
    // QPointer is null and a new search is made on the project given, without the old marks.
    if (!*tree) *tree = access.Create(form.Controll(), owner, projectPos);
    access.Show(**tree);
    // Asked again after showing, since the window can have gone in the meantime; the selection
    // handed in then stays.
    if (*tree) selection = access.Chosen(**tree);
  };
  return services;
}

// Printer list and the two searches for the project list's range. The sales statistics use the
// same function just for its searches, so both windows choose customers and projects alike.
TProjektprintServices ProjectListPrintServices(THauptform& form, print::TPrinters* printers,
                                               TPageSearchState& pageSearch) {
  TProjektprintServices services;
  services.printerList = printers;
  // A customer without a search term gives nothing, as the range would not find him.
  services.SearchCustomer = [&form, &pageSearch](QWidget* parent) {
    // A view of its own, opened for this search and closed after it, so no other window's customer
    // record is moved.
    TVAccess customers("DEBS");
    if (const TTableDef* def = TControllTables::TableDef(kTableCustomer))
      customers.SetTableName(def->DdfTable);
    if (!form.Controll().OpenTable(kTableCustomer, customers)) return QString();
    QString account;
    // The chooser leaves the view standing on the chosen customer, and key and account are read
    // from there. The key is tested first; if it is blank, the account remains empty although a
    // customer was chosen.
    if (CustomerSearchOnView(form.Controll(), pageSearch)(parent, customers) &&
        !QString::fromStdString(customers.FieldText("Key")).trimmed().isEmpty())
      account = QString::fromStdString(customers.FieldText("Konto")).trimmed();
    customers.Close();
    return account;
  };
  services.SearchProject = [&form](QWidget* parent) {
    std::unique_ptr<TSearchFkt> search(CreateSearchFkt(form.Controll(), parent));
    search->exec();
    return search->GetKommNr().trimmed();
  };
  return services;
}

// Opens the chain checker on a project given by its record position. Problems on the way end the
// call quietly: a table that can't be opened or a record that can't be read means that no window
// appears.
void CheckProjectChain(THauptform& form, QWidget* parent, uint32_t projectPos,
                       const QString& projectNumber) {
  TForm_Controll& controll = form.Controll();
  TVAccess project("FKT_Debug");
  TVAccess chain("LTP_Debug");
  // The data dictionary gives the table name for each number. Both views get theirs in one loop,
  // before they are opened; without an entry the name isn't set.
  for (auto [number, view] :
       {std::pair{kTableProject, &project}, std::pair{kTablePosition, &chain}})
    if (const TTableDef* def = TControllTables::TableDef(number)) view->SetTableName(def->DdfTable);
  if (!controll.OpenTable(kTableProject, project) || !controll.OpenTable(kTablePosition, chain))
    return;
  project.SetPosition(projectPos);
  // Anything but 0 is a failed read, for instance when the record is gone. The fields below would
  // then not belong to the project asked for.
  if (project.GetDirect() != 0) return;
  // The chain starts at the position stored in ERSTEPOS. The window works on the two local views,
  // which hold because it is modal and closes before they are destroyed.
  TDebugForm window(chain, project, QString::fromStdString(project.FieldText("ERSTEPOS")).trimmed(),
                    projectNumber, parent);
  window.exec();
}

namespace {

// The chain checker on fresh views of the project and chain tables, with the first position the
// project view holds and the project's key.
void ShowChainChecker(THauptform& form, QWidget* parent, const QString& projectKey) {
  TForm_Controll& controll = form.Controll();
  TVAccess project("__FKT");
  TVAccess chain("__LTP");
  for (auto [number, view] :
       {std::pair{kTableProject, &project}, std::pair{kTablePosition, &chain}})
    if (const TTableDef* def = TControllTables::TableDef(number)) view->SetTableName(def->DdfTable);
  if (!controll.OpenTable(kTableProject, project) || !controll.OpenTable(kTablePosition, chain))
    return;
  TDebugForm window(chain, project, QString::fromStdString(project.FieldText("ERSTEPOS")).trimmed(),
                    projectKey, parent);
  window.exec();
}

// The module windows open besides those of class Window, for modules that work only alone.
template <class Window>
std::function<int()> OtherModuleWindowsThan(THauptform& mainForm) {
  // Returns a counter to be asked later, not a number. With the service window and an address
  // window open, the service's counter gives 1, as windows of class Window are passed over.
  // Without a main window it gives 0.
  return [form = QPointer<THauptform>(&mainForm)] {
    if (!form) return 0;
    int others = 0;
    for (QMdiSubWindow* window : form->Opener().ModuleWindows())
      if (!qobject_cast<Window*>(window->widget())) ++others;
    return others;
  };
}

}  // namespace

// Collects what the program's start needs before a main window exists. That is why these callbacks
// get the owner handed in and find the main window by a cast, instead of capturing it. Nothing
// runs here except the making of the printer setup.
TProgramStartOptions ProgramOptions(const QStringList& arguments) {
  TProgramStartOptions options;
  options.Arguments = arguments;
  options.Services.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // The program's current printer lives with the main window's services.
  options.Services.PrinterSetup = MakePrinterSetup();
  options.Services.ShowFormulaManager = [](QWidget* owner) {
    if (auto* form = qobject_cast<THauptform*>(owner))
      ShowFormulaManager(FormulaServices(*form), owner);
  };
  options.Services.WriteDefaultLayouts = [](const QString& folder) {
    // An empty text means success, otherwise the error is returned; the caller has to show it.
    const print::TDefaultLayoutsResult result = print::WriteDefaultLayouts(folder);
    return result.Ok() ? QString() : result.error;
  };
  // The engine settings check, the backup question at the end and the external programs browser.
  options.Services.CreateDatabaseSettingsCheck = [](QWidget* owner) {
    TREGCheckServices services;
    services.Messages = &CurrentMessageService();
    return CreateDatabaseSettingsCheck(services, owner);
  };
  // The one-time conversion of the older record layouts, on the main window's service object.
  options.Services.CreateRecordCheck = [](QWidget* owner) -> std::unique_ptr<TRecordCheck> {
    // Gives null when the owner isn't the main window, since the check needs its service object.
    // Callers must allow for that.
    auto* form = qobject_cast<THauptform*>(owner);
    if (!form) return nullptr;
    return CreateRecordCheckWindow(form->Controll(), owner);
  };
  options.Services.AskBackup = [](QWidget* owner) { return TBackupQuest::Ask(owner); };
  // Made without a parent; whoever asks for the window takes it over.
  options.Services.CreateExternalProgramsWindow = []() -> QWidget* { return new TExternForm; };
  // The copy options follow the firm: reading its settings starts every copy from off and 0.
  options.Services.FirmSettingsRead = [] { ResetCopyOptions(); };
  // Called with the finished main window. It is the link from the start options to the module
  // registration below.
  options.Configure = &RegisterProgramModules;
  return options;
}

// Registers the modules' makers on a standing main window. Three orders count: the shared object
// comes before the makers that capture it, its output before a window can print, and the editor
// module before AttachPositionImport. The services named by a lambda are built when its window is
// made, so most firm values below are those of the opening.
void RegisterProgramModules(THauptform& mainForm) {
  RegisterUsersModules(mainForm.Modules(), mainForm.Controll(), mainForm.Login(),
                       mainForm.menuBar());
  RegisterCommsModules(mainForm.Modules(), mainForm.Controll(), mainForm.Values().ProgramDir,
                       mainForm.CallMonitor());
  // No delete is needed, as the main window is its parent. The lambdas copy the pointer and must
  // not be called after the main window has destroyed its children.
  auto* shared = new MasterdataShared(&mainForm, mainForm.Controll().Firm().Settings);
  // Previews and prints of every module go to the windows.
  shared->output = std::make_unique<print::TReportOutputWindows>(
      mainForm.Controll(), print::TPreviewHooks{}, &shared->printers);
  // The catalogue search window's values of the program run start over when the main window is
  // shown.
  mainForm.Services().ClearModuleWorkingState = [shared] { shared->pageSearch.Reset(); };
  // Filled one maker per window first and registered as a whole afterwards; a maker added after
  // the registration call would not be part of what was handed over.
  TMasterdataModuleServices masterdata;
  masterdata.Addresses = [&mainForm, shared] { return AddressServices(mainForm, *shared); };
  masterdata.Materials = [&mainForm, shared] {
    return MaterialServices(mainForm, shared->printers, shared->openAtKey, shared->pageSearch,
                            shared->Output());
  };
  masterdata.Firm = [&mainForm, shared] { return FirmWindowServices(mainForm, shared->printers); };
  // The stock list needs neither printers nor the search state. Its right is entry 22, separate
  // from entry 1 that the stock dialog of the material window uses.
  masterdata.StockList = [&mainForm] {
    TLagerFormServices services;
    services.Controll = &mainForm.Controll();
    services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[22]; };
    services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    return services;
  };
  masterdata.Services = [&mainForm, shared] {
    return ServiceWindowServices(mainForm, shared->printers, shared->openAtKey, shared->pageSearch,
                                 shared->Output());
  };
  masterdata.Devices = [&mainForm, shared] {
    return DeviceServices(mainForm, shared->printers, shared->openAtKey, shared->pageSearch,
                          shared->Output());
  };
  masterdata.OutsideServices = [&mainForm, shared] {
    return OutsideServiceServices(mainForm, shared->printers, shared->openAtKey, shared->pageSearch,
                                  shared->Output());
  };
  masterdata.WageKinds = [&mainForm, shared] {
    TLHA_NotebookServices services;
    services.Controll = &mainForm.Controll();
    // Entry 12 serves three windows: wage kinds, groups and the sales statistics. Locking it locks
    // all of these together.
    services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[12]; };
    services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    services.ListPrint = [&mainForm, shared](QWidget* parent) {
      ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::WageKinds, {},
                             {}, &shared->printers, shared->Output());
    };
    return services;
  };
  // Paths and data format are copied at the opening. A window already open goes on working on the
  // old folder if the firm's paths change.
  masterdata.CostCentres = [&mainForm] {
    TKostenstellenServices services;
    services.FirmPath1 = mainForm.Controll().GetFirmPath(1);
    services.DataPath = mainForm.Controll().Firm().DDF.DataPath;
    services.NewDataFormat = mainForm.Controll().Firm().DDF.NewDataFormat;
    services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[21]; };
    services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    return services;
  };
  masterdata.Groups = [&mainForm, shared] {
    // Borrowed for the data module, the table definitions and the ini file; the rest of the
    // address services is dropped at the end of the lambda.
    const TAdressNotebookServices address = AddressServices(mainForm, *shared);
    TGruppenServices services;
    services.DataModule = address.Forms.DataModule;
    services.DefineTable = address.Forms.DefineTable;
    services.ReadOnlyRights = [&mainForm] { return mainForm.State().ReadOnlyFlags[12]; };
    services.SettingsIniFile = address.Forms.SettingsIniFile;
    services.ListPrint = [&mainForm, shared](QWidget* parent) {
      ShowCatalogueListPrint(mainForm.Controll(), parent, masterdata::TCatalogueList::Groups, {},
                             {}, &shared->printers, shared->Output());
    };
    return services;
  };
  RegisterMasterdataModules(mainForm.Modules(), masterdata);
  TModuleWindowFactory service;
  // Makes the service window itself, not only its services, because this module is entered
  // directly in the registry. The returned window has no parent yet and belongs to the opener that
  // called.
  service.Create = [&mainForm, shared]() -> QWidget* {
    const TAdressNotebookServices address = AddressServices(mainForm, *shared);
    TAUF_ServiceServices services;
    services.Controll = &mainForm.Controll();
    services.DataModule = address.Forms.DataModule;
    services.DefineTable = address.Forms.DefineTable;
    services.SettingsIniFile = address.Forms.SettingsIniFile;
    services.ExplorerForms = address.Forms;
    services.ExplorerWindows = ExplorerWindows(mainForm, shared->pageSearch);
    // The service works only as the one module window; its own window does not count.
    services.OtherModuleWindows = OtherModuleWindowsThan<TAUF_Service>(mainForm);
    services.ChooseDirectory = [](QWidget* parent, const QString& start, bool mayCreate) {
      QFileDialog::Options options = QFileDialog::ShowDirsOnly;
      // The ReadOnly option takes the button for new folders away, so the user can only choose an
      // existing one when the caller doesn't allow creating.
      if (!mayCreate) options |= QFileDialog::ReadOnly;
      return QFileDialog::getExistingDirectory(parent, QString(), start, options);
    };
    services.InputText = [](QWidget* parent, const QString& caption,
                            const QString& prompt) -> std::optional<QString> {
      bool ok = false;
      const QString text =
          QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, {}, &ok);
      // getText gives an empty text after a cancel as well as after an empty entry; ok tells them
      // apart. The caller sees an empty optional for the one and an empty text for the other.
      if (!ok) return std::nullopt;
      return text;
    };
    return new TAUF_Service(std::move(services));
  };
  service.OwnPlacement = true;
  mainForm.Modules().Register(module_ids::AUF_Service, service);
  TModuleWindowFactory batch;
  batch.Create = [&mainForm, shared]() -> QWidget* {
    const TAdressNotebookServices address = AddressServices(mainForm, *shared);
    TStapeldruckServices services;
    services.Controll = &mainForm.Controll();
    services.DataModule = address.Forms.DataModule;
    services.DefineTable = address.Forms.DefineTable;
    services.SettingsIniFile = address.Forms.SettingsIniFile;
    // The batch print asks for a printer when it runs, and gets a new one with the print defaults
    // of that moment. It owns the returned object.
    services.CreatePrinter = [&mainForm,
                              shared](QWidget* parent) -> std::unique_ptr<TBatchInvoicePrinter> {
      return std::make_unique<TDocPrintInvoicePrinter>(mainForm.Controll(), parent,
                                                       DocPrintDefaults(mainForm, *shared));
    };
    return new TStapeldruck(std::move(services));
  };
  batch.OwnPlacement = true;
  mainForm.Modules().Register(module_ids::Stapeldruck, batch);
  // The position bands' supplier prices, while the firm keeps them.
  shared->editorBands.PosBands.SupplierPrices = [form = QPointer<THauptform>(&mainForm), shared](
                                                    QWidget* owner,
                                                    const masterdata::TLiefPreisInit& init) {
    // Gives a result without a choice when the main window is gone or the firm doesn't keep
    // supplier prices. The setting is read at each click, so it can be switched without opening
    // the editor again.
    if (!form || !form->Controll().Firm().Settings.MitLip) return masterdata::TLiefPreisResult();
    return ShowSupplierPrices(owner, SupplierPriceServices(*form, shared->pageSearch), init);
  };
  shared->editorBands.PosBands.ManualPrices = [form = QPointer<THauptform>(&mainForm), shared](
                                                  QWidget* owner, const QPoint& corner,
                                                  TVAccess& fkt, TVAccess& pos,
                                                  int level) -> TVAccess* {
    if (!form) return nullptr;
    TManuelPreiseServices services;
    // Firm settings go in as a copy, the calculation state by pointer: the dialog works on the
    // same level and time unit as the calculation windows.
    services.Firm = form->Controll().Firm().Settings;
    services.State = &shared->Calc();
    services.Controll = &form->Controll();
    TManuelPreise window(services, owner);
    window.LoadPosition(fkt, pos, level);
    // PlaceAbove wants a rectangle, so the corner point becomes one of a single pixel.
    window.PlaceAbove(QRect(corner, QSize(1, 1)));
    window.exec();
    // The dialog has worked on the position itself by now; no other view is handed back to the
    // band, whichever way it was closed.
    return nullptr;
  };
  // The position bands' partial quantities, editable on the band's position record.
  shared->editorBands.PosBands.PartialQuantities = [](QWidget* owner, const QPoint& at,
                                                      TVAccess& pos, int teilRecNr) -> TVAccess* {
    TTeilmengen window(owner);
    // The band's own record view, not a copy: what is entered here is written to the position the
    // band shows. The view has to be set before the partial record is loaded.
    window.SetTable(&pos);
    window.SetEditable(true);
    window.LoadPosition(teilRecNr);
    window.adjustSize();
    // Puts the window 140 pixels left of the click and 15 above it, but not beyond x 1 or y 40.
    // For a click at 100, 300 and a height of 200 it lands at x 1, because -40 is cut off, and at
    // y 85. The height is only right after adjustSize.
    window.move(std::max(1, at.x() - 140), std::max(40, at.y() - window.height() - 15));
    window.exec();
    return nullptr;
  };
  shared->editorBands.PosBands.CalcGroup = [form = QPointer<THauptform>(&mainForm)](
                                               QWidget* owner, const QPoint& at, TVAccess& pos) {
    if (!form) return false;
    TKalkGRPForm dialog(&form->Controll(), owner);
    dialog.SetPosition(&pos);
    dialog.PlaceAt(at);
    dialog.exec();
    // The band learns by true that a group was taken and the position has changed; any other
    // result counts as cancelled.
    return dialog.Result() == 1;
  };
  // Takes three functions: the first makes the services of the calculation window, the second adds
  // parts-list widgets to a finished one, the third completes the services of the measurement
  // window.
  RegisterCalcModules(
      mainForm.Modules(),
      [&mainForm, shared] {
        TKalkFormServices services;
        services.Controll = &mainForm.Controll();
        services.Printers = &shared->printers;
        services.Output = shared->Output();
        // The shared calculation state again, by pointer. Together with the position calculation
        // and the manual prices this window sees one level and one time unit.
        services.State = &shared->Calc();
        services.Firm = mainForm.Controll().Firm().Settings;
        services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
        services.RootDir = mainForm.Values().RootDir;
        services.DataSetName = mainForm.Login().State.ClientName;
        services.ChooseProject = [&mainForm](QWidget* parent) {
          std::unique_ptr<TSearchFkt> search(CreateSearchFkt(mainForm.Controll(), parent));
          search->exec();
          return search->GetKommNr().trimmed();
        };
        services.ShowProjectInfo = [&mainForm, shared](QWidget* parent, uint32_t position) {
          TDocExplorerServices explorer;
          explorer.Controll = &mainForm.Controll();
          explorer.Forms = AddressServices(mainForm, *shared).Forms;
          TDocExplorer window(explorer, parent);
          // View only, and set before the project is loaded, so its fields are never shown open
          // for editing.
          window.SetReadOnly(true);
          window.ShowProject(position);
          window.exec();
        };
        services.PrintCalculation = [&mainForm, shared](QWidget* parent, uint32_t projectPos,
                                                        int level, int partialCount) {
          // The print window is local and modal. Its position search is its child and goes with
          // it, so marks don't carry over to the next print.
          TKlkPrint print(CalculationPrintServices(mainForm, &shared->printers), parent);
          print.OpenProject(projectPos, level, partialCount);
          print.exec();
        };
        return services;
      },
      [&mainForm, shared](TKalkForm& form) {
        AttachKalkFormWidgets(form, CalculationPartsListSearches(mainForm, shared->pageSearch));
      },
      [&mainForm, shared](TAufmassServices& services) {
        // The structure comes in by reference, already filled by the calculation module; only the
        // fields that need other modules are set here.
        services.MasEdit = MeasurementPanelServices(mainForm);
        services.PrintMeasurement = [&mainForm, shared](QWidget* parent, uint32_t projectPos,
                                                        int partial) {
          ShowMeasurementPrint(mainForm, shared->printers, shared->Output(), parent, projectPos,
                               partial);
        };
        services.CheckChain = [&mainForm](QWidget* parent, uint32_t projectPos,
                                          const QString& projectNumber) {
          CheckProjectChain(mainForm, parent, projectPos, projectNumber);
        };
      });
  // The project overview: its tree reads award heads and its accrual cost vouchers through the
  // address windows' data module and table definitions.
  const auto overviewServices = [&mainForm, shared] {
    // Made anew at each call of this lambda. The lambda is used for the window and again for its
    // pages, so it must stay free of side effects.
    const TAdressNotebookServices address = AddressServices(mainForm, *shared);
    TProjektviewServices services;
    services.Controll = &mainForm.Controll();
    services.DataModule = address.Forms.DataModule;
    services.DefineTable = address.Forms.DefineTable;
    services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    services.OpenDocPrint = DocPrintOpener(mainForm, *shared);
    services.Printers = &shared->printers;
    services.Output = shared->Output();
    services.ShowPurchaseOrder = PurchaseOrderOpener(mainForm, shared->printers, shared->Output());
    services.ShowTenderPrint = [&mainForm, shared](QWidget* owner, uint32_t head,
                                                   const QString& bidder, const QString& opening,
                                                   const QString& closing) {
      // The overview has no page number to hand in, so it passes 0 as the start page.
      ShowTenderPrint(mainForm, *shared, owner, head, bidder, 0, opening, closing);
    };
    // A day-wage document of the tab "Regieauftrag": its preview without the dialog.
    services.ShowDayWageDocument = [&mainForm, shared](QWidget* owner, uint32_t head) {
      // Only service object and output are set: without the dialog no printer panel is shown, so
      // the panel's fields can stay empty.
      jobcost::TTGLPrintServices print;
      print.Controll = &mainForm.Controll();
      print.Output = shared->Output();
      jobcost::TTGLDrucken::PreviewDocument(print, owner, head);
    };
    services.ProjectListPrint = [&mainForm, shared](QWidget& window) {
      TProjektprintServices print =
          ProjectListPrintServices(mainForm, &shared->printers, shared->pageSearch);
      print.output = shared->Output();
      TProjektprint dialog(mainForm.Controll(),
                           calc::KalkSettings::FromFirm(mainForm.Controll().Firm().Settings), print,
                           &window);
      dialog.exec();
    };
    // Adds the overview's own outputs to the services filled above. They are moved in, so nothing
    // may be read from the local structure afterwards.
    return WithProjektviewOutputs(std::move(services));
  };
  // The one maker serves both the window and the pages attached to it; the second lambda holds its
  // own copy, so it doesn't matter that the local one is gone when a window opens.
  RegisterProjectsModules(mainForm.Modules(), overviewServices,
                          [overviewServices](TProjektview& window) {
                            AttachProjektviewPages(window, overviewServices());
                          });
  RegisterEditorModules(mainForm.Modules(), [&mainForm, shared] {
    editor::TPageEditorServices services;
    services.Controll = &mainForm.Controll();
    // A pointer to the shared band set, not a copy. Hooks that are put into the set further down,
    // after this registration, therefore still reach the editors.
    services.BandSet = &shared->editorBands;
    services.DataPath = mainForm.Controll().Firm().DDF.DataPath;
    services.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
    services.ShowExplorerReadOnly = [&mainForm, shared](editor::TPageEditor& owner,
                                                        uint32_t position) {
      TDocExplorerServices explorer;
      explorer.Controll = &mainForm.Controll();
      explorer.Forms = AddressServices(mainForm, *shared).Forms;
      // A lighter explorer than the one of the editor's own buttons: it gets no address and search
      // windows, as in view-only use nothing is chosen.
      TDocExplorer window(explorer, &owner);
      window.SetReadOnly(true);
      window.ShowProject(position);
      window.exec();
    };
    // The windows of the projects, masterdata, calculation and print subsystems.
    WireEditorHooks(mainForm, *shared, services);
    services.ShowProjectCopySearch = [&mainForm](QWidget* owner) {
      ShowProjectCopySearch(mainForm.Controll(), owner);
    };
    services.ChooseProject = [&mainForm](editor::TPageEditor& owner) {
      std::unique_ptr<TSearchFkt> search(CreateSearchFkt(mainForm.Controll(), &owner));
      search->exec();
      // Besides the number the editor learns two record positions from the search, the project's
      // and the target position. They are read while the search object still lives.
      return editor::TPageEditorServices::TProjectChoice{search->GetKommNr().trimmed(),
                                                         search->ProjektPos, search->ZielPos};
    };
    // The catalogue search of the editor.
    services.SearchCatalogue = [&mainForm, shared](editor::TPageEditor& owner, bool emptyPosition) {
      TPageSearcher search(mainForm.Controll(), shared->pageSearch, &owner);
      search.SetPickMode(true);
      search.exec();
      editor::TPageEditorServices::TSearchPick pick;
      // Nothing chosen: the pick goes back as it was made, without taken being set.
      if (search.ErgPos == 0) return pick;
      pick.taken = 1;
      // Two ways to the same record. For an empty position the choice is returned and the editor
      // fills the position itself. Otherwise the item is handed to the editor at once through
      // PickFromSearch, with the search still alive as its source, and the returned pick only says
      // that something was taken.
      if (emptyPosition) {
        pick.kind = QChar::fromLatin1(search.ErgArt);
        pick.recordPosition = uint32_t(search.ErgPos);
        pick.numberFromService = search.PosNrAn;
      } else {
        editor::TTakeOverItem item;
        item.kind = QChar::fromLatin1(search.ErgArt);
        item.recordPosition = uint32_t(search.ErgPos);
        item.numberFromService = search.PosNrAn;
        owner.PickFromSearch(&search, item);
      }
      return pick;
    };
    return services;
  });
  // Has to follow the registration above, because it wraps the editor's registered maker.
  AttachPositionImport(mainForm);
  WireEditorBandHooks(shared->editorBands.Bands);
  // The bands' position copy; nothing once this main window is gone.
  shared->editorBands.Bands.ShowProjectCopySearch =
      [form = QPointer<THauptform>(&mainForm)](QWidget* owner) {
        if (form) ShowProjectCopySearch(form->Controll(), owner);
      };
  RegisterSearchModules(mainForm.Modules(), [&mainForm] {
    TSuchbaumServices services;
    // This window needs the service object alone; its searching runs on its own views.
    services.Controll = &mainForm.Controll();
    return services;
  });
  RegisterImportModules(mainForm.Modules(), [&mainForm] { return DatanormServices(mainForm); });
  // The ELDANORM 96 import: suppliers through the address search; the window runs its own
  // take-over.
  RegisterEldanormModule(mainForm.Modules(), [&mainForm] {
    // Suppliers are the one thing it needs from outside. The chooser writes its result into the
    // target view given by the window.
    TELDA96FormServices services;
    services.Controll = &mainForm.Controll();
    services.ChooseAddress = [&mainForm](QWidget* parent, char kind, TVAccess& target,
                                         const QString& start) {
      return ChooseAddressInSearchDialog(mainForm.Controll(), parent, kind, target, start);
    };
    return services;
  });
  // The data import: presets and runs on the window's own views.
  RegisterDatenImpModule(mainForm.Modules(), [&mainForm] {
    TDatenImpServices services;
    services.Controll = &mainForm.Controll();
    return services;
  });
  // The direct download: its take-over opens a Datanorm window of its own on the supplier.
  RegisterDirectModules(mainForm.Modules(), [&mainForm] {
    TDatanormDIREKTServices services;
    services.Controll = &mainForm.Controll();
    // Determined when the window opens; a workstation setting changed later counts for the next
    // window.
    services.KeyFile = AccessKeyFile(mainForm);
    services.OpenDatanorm = [&mainForm](const TDirectHandOver& handOver) -> QWidget* {
      // Builds the import window already set on the supplier and files of the hand-over. Its
      // services are those of the normal Datanorm window, so both take records over by the same
      // rules.
      TDatanorm_Form* form =
          MakeDirectImportForm(DatanormServices(mainForm), mainForm.Controll(), handOver, {},
                               PartsEngineServices(mainForm.Controll()));
      // From here on the window belongs to the main window's opener. The returned pointer is for
      // the download window's use and carries no ownership.
      mainForm.Opener().AddWindow(form, QStringLiteral("Datanorm_Form"),
                                  TDatanorm_Form::kPlacementSection, false);
      return form;
    };
    return services;
  });
  // The ZVEH 01/96 import: services, long texts and parts lists in a run of each window's own.
  RegisterZVEH96Modules(mainForm.Modules(), [&mainForm] {
    TZVEH96FormServices services;
    services.Controll = &mainForm.Controll();
    return services;
  });
  // The GAEB 90 and DA 2000 exchange: new projects through the head-data dialog, exports of a
  // project chosen in the project search, F3 the position calculation; a failed reading removes
  // its project through the project deletion. The award module hands its exchange in when it
  // opens the GAEB 90 window itself.
  auto gaebServices = [&mainForm, shared] {
    TForm_Controll& controll = mainForm.Controll();
    const TAdressNotebookServices address = AddressServices(mainForm, *shared);
    // The same head-data services as the editor's "Ne&u", built again here because the GAEB
    // windows live on their own. Shared, so that the callback can be copied.
    auto headData = std::make_shared<TDocumentDatenServices>();
    headData->Controll = &controll;
    headData->DataModule = address.Forms.DataModule;
    headData->DefineTable = address.Forms.DefineTable;
    headData->SettingsIniFile = address.Forms.SettingsIniFile;
    headData->UserSign = mainForm.Login().State.UserSign;
    headData->ChooseCustomer = CustomerSearchOnView(controll, shared->pageSearch);
    TGaebFormServices services;
    services.Controll = &controll;
    services.HeadData = [headData](QWidget* parent, TVAccess& fkt) {
      TDocumentDaten dialog(*headData, parent);
      dialog.setWindowTitle(QStringLiteral("Dokumentendaten"));
      // A dialog whose views did not open counts as refused, and so does a cancel. The import must
      // not create its project unless true comes back.
      if (!dialog.Opened()) return false;
      dialog.LoadProject(fkt);
      dialog.exec();
      return !dialog.Cancelled();
    };
    services.ChooseProject = [&mainForm](QWidget* parent) {
      // The GAEB windows need the number alone; the customer account is dropped.
      return ChooseProjectAndCustomer(mainForm, parent).first;
    };
    services.OpenCalculation = PositionCalculation(mainForm, *shared);
    auto deletion = std::make_shared<projects::ProjectDeletion>(controll, *address.Forms.DataModule,
                                                                address.Forms.DefineTable);
    // The deletion's tables are opened now, when the window is made, and not in the middle of a
    // failed import. If that doesn't succeed RemoveProject stays unset, and the window has no way
    // to remove a project.
    if (deletion->Open()) {
      // The removal works on the deletion object, so both are captured: the shared_ptr keeps alive
      // what remove refers to.
      services.RemoveProject = [deletion, remove = gaeb::ProjectRemoval(*deletion)](
                                   const QString& number) { return remove(number); };
    }
    // The lock kind added to Btrieve operations: one record at a time and no waiting. A record
    // held by another workstation gives a status at once instead of blocking the window.
    services.LockBias = btrieve::op::kBiasSingleNoWait;
    return services;
  };
  // The GAEB 90, DA 2000 and XML modules get the same maker, and so does the tender window below.
  // Each window that opens calls it and has its own services and its own open deletion.
  RegisterGaebModules(mainForm.Modules(), gaebServices);
  RegisterGaeb2000Module(mainForm.Modules(), gaebServices);
  // The bill of quantities for the word processor: the project from the project search, "Daten"
  // the project explorer on the project, view only.
  RegisterLvRtfModule(mainForm.Modules(), [&mainForm, shared] {
    TLvRtfFormServices services;
    services.Controll = &mainForm.Controll();
    services.ChooseProject = [&mainForm](QWidget* parent) {
      return ChooseProjectAndCustomer(mainForm, parent).first;
    };
    // Made once per window and shared with the callback. The explorer window itself is new at each
    // click and without a parent.
    auto explorer = std::make_shared<TDocExplorerServices>(ExplorerServices(mainForm, *shared));
    services.ShowProjectData = [explorer](QWidget*, uint32_t position) {
      TDocExplorer window(*explorer);
      window.SetReadOnly(true);
      window.ShowProject(position);
      window.exec();
    };
    services.LockBias = btrieve::op::kBiasSingleNoWait;
    return services;
  });
  RegisterGaebXmlModule(mainForm.Modules(), gaebServices);
  // The open items: on its first activation the window takes the invoices over that the journal
  // (or the receipts book, when in use) has not handed over yet.
  RegisterReceivablesModules(mainForm.Modules(), [&mainForm, shared] {
    TOP_FormServices services;
    services.Controll = &mainForm.Controll();
    services.DunningPrint.Output = shared->Output();
    print::TPrintSettingsServices panel;
    panel.printers = &shared->printers;
    panel.pdfPrinter = print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
    services.DunningPrint.PrinterPanel = panel;
    // Gives a hook of three functions around one import object. They share it by shared_ptr, so it
    // lives from Prepare to Close and goes when the hook is dropped.
    services.Import = [&mainForm] {
      TForm_Controll& controll = mainForm.Controll();
      auto import = std::make_shared<receivables::TOpenItemImport>(
          controll, controll.Messages(), controll.Firm().Settings.mitREBuch);
      // The window is expected to go through Prepare, Import and Close in this order; the third
      // constructor value above decides between the journal and the receipts book.
      TOpenItemImportHook hook;
      hook.Prepare = [import] { return import->Prepare(); };
      hook.Import = [import](const std::function<void(int)>& progress) {
        // Only the outcome Done counts as success; every other outcome arrives at the window as
        // false, without the reason.
        return import->ImportInvoices(progress) == receivables::TOpenItemImport::TOutcome::Done;
      };
      hook.Close = [import] { import->Close(); };
      return hook;
    };
    services.ReadOnlyRights = [&mainForm] {
      // The entry's number comes from the window class, so it is kept in one place.
      return mainForm.State().ReadOnlyFlags[TOP_Form::kReadOnlyEntry];
    };
    services.ChooseAddress = [&mainForm](QWidget* parent, char kind, TVAccess& target,
                                         const QString& start) {
      return ChooseAddressInSearchDialog(mainForm.Controll(), parent, kind, target, start);
    };
    services.LoginUserName = [&mainForm] { return mainForm.Login().State.UserName; };
    services.HandOverPayment = [&mainForm](QWidget* parent,
                                           const receivables::TPaymentHandOver& payment) {
      receivables::HandOverPaymentToProject(mainForm.Controll(), parent, payment);
    };
    // "DTAustausch": the payment run window over the marked items, with the slip of a written
    // file.
    services.PaymentRun = [&mainForm, shared](QWidget* parent,
                                              const TPaymentRunHandOver& handOver) {
      // Built for one payment run. The slip is a callback, because whether a file is written is
      // known only inside the payment window.
      TDTAFormServices payment;
      payment.Controll = &mainForm.Controll();
      payment.PrintSlip = [&mainForm, shared](QWidget* owner, const TDTASlipRequest& slip) {
        receivables::ShowPaymentFileSlip(
            owner, FormPrintServices(mainForm, *shared),
            receivables::SlipDataOfRun(slip.bank, slip.credit, slip.debit, slip.fileName,
                                       slip.placeAndDate));
      };
      // The run's result goes back to the open-items window, which marked the items. The list and
      // the currency mark come from there as well.
      return receivables::RunPaymentWindow(payment, parent, handOver.runList,
                                           handOver.currencyFlag);
    };
    services.PrintList = [&mainForm, shared](QWidget* parent, QChar mode) {
      TOPPrintServices print;
      print.printers = &shared->printers;
      print.output = shared->Output();
      print.panel.pdfPrinter = print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
      // The mode is fixed at construction and can't be changed in the dialog. Printers and output
      // are the shared ones.
      TOPPrint dialog(mainForm.Controll(), mode, print, parent);
      dialog.exec();
    };
    services.PrintSlip = [&mainForm, shared](QWidget* parent,
                                             const receivables::TSlipOrder& order) {
      TUeberweisungServices slip;
      // The slip services extend the general form services. This assigns just the inherited part,
      // so the fields that only the slip has keep their starting values.
      static_cast<receivables::TFormPrintServices&>(slip) = FormPrintServices(mainForm, *shared);
      receivables::ShowTransferSlip(parent, slip, order);
    };
    return services;
  });
  // The exchange of customers and suppliers with the accounting program.
  RegisterLedgerExchangeModule(mainForm.Modules(), [&mainForm] {
    TUebernahmeServices services;
    services.Controll = &mainForm.Controll();
    return services;
  });
  // The payments of a project's invoices.
  RegisterPaymentsModule(mainForm.Modules(),
                         [&mainForm, shared] { return PaymentsServices(mainForm, *shared); });
  // The cash register with its payment dialog, journal entry and cash book. The workstation has
  // no printer assignment per form yet: receipts and invoices go to the program's printer.
  RegisterCashModules(mainForm.Modules(), [&mainForm, shared] {
    TWKCashBoxServices services;
    services.Controll = &mainForm.Controll();
    // Fills the payment dialog, journal entry and cash book into the services. It follows the
    // assignment of the service object and gets the output for their prints.
    cash::InstallCashRegister(services, mainForm.Controll(), shared->Output());
    return services;
  });
  // The resubmission list: the project explorer on a listed project, the program's note window.
  RegisterWiedervorlageModule(mainForm.Modules(), [&mainForm, shared] {
    TWiedervorlageServices services;
    services.Controll = &mainForm.Controll();
    services.ShowProject = [&mainForm, shared](QWidget* parent, uint32_t position) {
      // With a parent and open for editing, unlike the view-only explorers elsewhere in this
      // function. The services are made at the click.
      TDocExplorer window(ExplorerServices(mainForm, *shared), parent);
      window.ShowProject(position);
      window.exec();
    };
    // The callback is set only when the program has its note window; the list must do without it
    // otherwise.
    if (TNotizForm* notes = mainForm.NotesEditor()) {
      services.ShowNote = [notes](const QString& folder, const QString& file,
                                  const QString& filter) { notes->ShowNote(folder, file, filter); };
    }
    return services;
  });
  // The sales statistics: the catalogue and address windows open at the row's number through the
  // shared start key, which is cleared again once the window has taken it.
  RegisterStatistikModule(mainForm.Modules(), [&mainForm, shared] {
    TStatistikServices services;
    services.Controll = &mainForm.Controll();
    services.ReadOnly = [&mainForm] { return mainForm.State().ReadOnlyFlags[12]; };
    services.ModuleOpen = [&mainForm](int moduleNo) { return mainForm.IsModuleOpen(moduleNo); };
    services.OpenModuleAt = [&mainForm, shared](int moduleNo, const QString& caption,
                                                const QString& key) {
      // The key is set first, because the window collects it while OpenModule is running.
      shared->openAtKey.Set(key);
      mainForm.OpenModule(moduleNo, caption);
      // Clears what is left. If the window did not collect the key, for instance because it was
      // already open, the next catalogue or address window would otherwise start at this number.
      shared->openAtKey.Take();
    };
    services.ShowProject = [&mainForm, shared](QWidget* parent, const QString& projectNumber) {
      TProjektTreeForm window(mainForm.Controll(), parent, shared->Output());
      // Set on the finished window but before exec, so the tree's order nodes can open the order
      // print. The output went in with the constructor.
      window.Services().ShowPurchaseOrder =
          PurchaseOrderOpener(mainForm, shared->printers, shared->Output());
      window.ProjectNumber = projectNumber;
      window.exec();
    };
    // Only the two searches are taken from these services. They are copied out below, so the local
    // structure may go.
    const TProjektprintServices searches =
        ProjectListPrintServices(mainForm, &shared->printers, shared->pageSearch);
    services.ChooseCustomer = searches.SearchCustomer;
    services.ChooseProject = searches.SearchProject;
    services.Print.printers = &shared->printers;
    services.Print.output = shared->Output();
    services.Print.panel.pdfPrinter =
        print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
    return services;
  });
  // The post-calculation window on the firm's wage defaults, units and first VAT rate, with the
  // catalogue search for articles, the program's printers and the report output.
  RegisterJobcostModules(mainForm.Modules(), [&mainForm, shared] {
    TWKBelegBookServices services;
    TForm_Controll& controll = mainForm.Controll();
    services.Controll = &controll;
    services.FirmPath1 = controll.GetFirmPath(1);
    services.DataPath = controll.Firm().DDF.DataPath;
    services.NewDataFormat = controll.Firm().DDF.NewDataFormat;
    // Read once at the opening and passed on in the same order, average wage first. An open window
    // keeps these defaults even if the firm's rates change.
    const auto rates = TGetFir_Para(controll).GetPostCalcRates();
    services.WageDefaults = {rates[0], rates[1], rates[2]};
    // The first of the firm's VAT rates serves as the default; the others aren't handed in.
    services.FirstVatRate = controll.Firm().Settings.MwStS[0];
    services.Units = controll.Firm().Settings.EM;
    services.PickMaterial = [&mainForm, shared](QWidget* parent) {
      return PickMaterial(mainForm, shared->pageSearch, parent);
    };
    services.SearchProject = [&mainForm](QWidget* parent) {
      return ChosenProjectNumber(mainForm.Controll(), parent);
    };
    auto explorer = std::make_shared<TDocExplorerServices>(ExplorerServices(mainForm, *shared));
    services.ShowProjectProperties = [explorer](QWidget* parent, uint32_t position) {
      TDocExplorer window(*explorer, parent);
      window.SetReadOnly(true);
      // Loaded after view-only was set, so the properties can be looked at but not changed from
      // here.
      window.ShowProject(position);
      window.exec();
    };
    services.PrintPanel.printers = &shared->printers;
    services.PrintPanel.pdfPrinter = print::PdfPrinterName(controll.Environment().RootDir);
    services.Output = shared->Output();
    services.Beep = [] { QApplication::beep(); };
    // The cost and transfer pages read the journal through the data module's table views.
    services.DataModule = mainForm.DataModule();
    const QString schemaDir = mainForm.Values().ProgramDir + QStringLiteral("schema/");
    services.DefineTable = [shared, schemaDir](const std::string& table, TBTRVTable& view) {
      // Shares the schema list with the address windows: whichever asks first loads the folder,
      // the other finds it filled.
      if (shared->schemas.empty()) shared->schemas = LoadSchemaDirectory(schemaDir.toStdString());
      if (const TableSchema* schema = FindTableSchema(shared->schemas, table))
        DefineTable(*schema, view);
    };
    // Proposes lohnbuc.asc in the given folder. Qt asks before overwriting, and an empty text
    // comes back when the user cancels.
    services.PayrollFileName = [](QWidget* parent, const QString& folder) {
      return QFileDialog::getSaveFileName(
          parent, QStringLiteral("Lohnprogramm - Übergabedatei speichern"),
          QDir(folder).filePath(QStringLiteral("lohnbuc.asc")),
          QStringLiteral("Lohnprogramm-Übergabedateien (lohnbuc.asc);;Alle Dateien (*.*)"));
    };
    // "text|pattern" as the dialogs take it: the text with its patterns.
    const auto dialogFilter = [](const QString& filter) {
      // Turns "Text|*.txt" into "Text (*.txt)", the form Qt expects. A text that already has a
      // bracket is taken to contain its patterns and stays as it is; an empty filter stays empty,
      // which shows all files.
      const QString text = filter.section(u'|', 0, 0);
      if (filter.isEmpty() || text.contains(u'(')) return text;
      return text + QStringLiteral(" (") + filter.section(u'|', 1) + u')';
    };
    services.SaveFileName = [dialogFilter](QWidget* parent, const QString& title,
                                           const QString& file, const QString& filter) {
      return QFileDialog::getSaveFileName(parent, title, file, dialogFilter(filter));
    };
    services.OpenFileName = [dialogFilter](QWidget* parent, const QString& title,
                                           const QString& folder, const QString& filter) {
      return QFileDialog::getOpenFileName(parent, title, folder, dialogFilter(filter));
    };
    services.OpenFolder = [](const QString& folder) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
    services.Hint = [form = QPointer<THauptform>(&mainForm)](const QString& text) {
      // The hint can come while the program is closing, so both the main window and its first
      // status panel are tested.
      if (form && form->StatusPanel(0)) form->StatusPanel(0)->setText(text);
    };
    return services;
  });
  // The day-wage orders window on the firm's units and first VAT rate, its print dialogs on the
  // program's printers and report output, the invoice-number check of the document print and the
  // invoice journal.
  jobcost::RegisterDayWageModule(mainForm.Modules(), [&mainForm, shared] {
    jobcost::TTagelohnServices services;
    TForm_Controll& controll = mainForm.Controll();
    services.Controll = &controll;
    services.FirstVatRate = controll.Firm().Settings.MwStS[0];
    services.Units = controll.Firm().Settings.EM;
    // Copied into the callbacks below, so each print asks for its services afresh and sees the
    // printer that is current then.
    const auto printServices = [&mainForm, shared] {
      jobcost::TTGLPrintServices print;
      print.Controll = &mainForm.Controll();
      print.Output = shared->Output();
      print.PrintPanel.printers = &shared->printers;
      print.PrintPanel.pdfPrinter =
          print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
      // The booking is a callback because only the print knows when an invoice is final. Its
      // result is handed back to the print.
      print.BookJournal = [&mainForm](const jobcost::daywage::TDayWageJournalEntry& entry) {
        return jobcost::daywage::BookDayWageJournal(mainForm.Controll(),
                                                    mainForm.Controll().Messages(), entry);
      };
      return print;
    };
    services.PrintDocument = [printServices](QWidget* parent, uint32_t head, const QString& mode) {
      // The mode goes in at construction, the document's head record afterwards and before exec,
      // since the dialog prints what it was set to.
      jobcost::TTGLDrucken dialog(printServices(), mode, parent);
      dialog.SetHeadPosition(head);
      dialog.exec();
    };
    services.PrintDayList = [printServices](QWidget* parent, uint32_t head) {
      jobcost::TTGLListen dialog(printServices(), parent);
      dialog.SetHeadPosition(head);
      dialog.exec();
    };
    services.PrintArchiveList = [printServices](QWidget* parent) {
      jobcost::TTGLArchivListe dialog(printServices(), parent);
      dialog.exec();
    };
    // The last two texts aren't needed for the preview and have no names. The same PreviewDocument
    // serves the project overview.
    services.PreviewDocument = [printServices](QWidget* parent, uint32_t head, const QString&,
                                               const QString&) {
      jobcost::TTGLDrucken::PreviewDocument(printServices(), parent, head);
    };
    // Goes through the document print's own check, so day-wage invoices and project invoices are
    // tested by one rule for numbers in use.
    services.InvoiceNumberInUse = [&mainForm](const QString& number) {
      return print::TDocNumberCheck::InvoiceNumberInUse(mainForm.Controll(), number);
    };
    return services;
  });
  // The maintenance's windows on the program's service object.
  RegisterMaintenanceModules(mainForm.Modules(), [&mainForm] {
    TMaintenanceModuleServices services;
    services.Controll = &mainForm.Controll();
    // Root folder and running version are fixed for the program's run, so they go in as values.
    services.Update.RootFolder = mainForm.Controll().Environment().RootDir;
    services.Update.RunningVersion = QCoreApplication::applicationVersion();
    // Copied from the main window's services when the maintenance window is made. A replacement
    // put there earlier, such as one for tests, is used here too.
    services.Update.CreateHttpClient = mainForm.Services().CreateFeedClient;
    services.Update.OpenUrl = mainForm.Services().OpenUrl;
    // The update works only as the one module window.
    services.Update.OtherModuleWindows = OtherModuleWindowsThan<TWerkmainUpdate_Form>(mainForm);
    services.Update.EndApplication = [form = QPointer<THauptform>(&mainForm)] {
      // The main window's own way of ending goes first. Without it quit is queued instead of
      // called, so the window that asked can return from its handler before the event loop ends.
      if (form && form->Services().EndApplication)
        form->Services().EndApplication();
      else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    services.YearChange.Controll = &mainForm.Controll();
    services.DataService.Controll = &mainForm.Controll();
    services.DataService.ChooseSupplier = [&mainForm](QWidget* parent) -> std::optional<QString> {
      // The search gives account, salutation and name; the data service wants the account. An
      // abandoned search stays apart from an empty account through the optional.
      const auto chosen = ChooseSupplier(mainForm, parent);
      if (!chosen) return std::nullopt;
      return chosen->konto;
    };
    // The reorganisation needs sole access and ends the program when it closes.
    services.Reorg.Controll = &mainForm.Controll();
    services.Reorg.OtherModuleWindows = OtherModuleWindowsThan<TReorgForm>(mainForm);
    // Copies the function set above, so it must stay after that assignment; earlier the copy would
    // be empty.
    services.Reorg.EndApplication = services.Update.EndApplication;
    services.Reorg.ReleaseFirmFile = [form = QPointer<THauptform>(&mainForm)] {
      if (!form || !form->FirmParameterReader()) return;
      TGetFir_Para& reader = *form->FirmParameterReader();
      // The program's own reader keeps the firm file's three views open all the time, which would
      // stand in the way of the sole access the reorganisation needs. Only active views are
      // closed, so a second call does no harm.
      for (TVAccess* view : {&reader.FIR_Get(), &reader.FIR_LW_Get(), &reader.FIR_TX_Get()})
        if (view->Active()) view->Close();
    };
    services.Reorg.ShowChainCheck = [&mainForm](QWidget* owner, const QString& projectKey) {
      ShowChainChecker(mainForm, owner, projectKey);
    };
    services.Reorg.RunRecordCheck = [&mainForm](QWidget* owner) {
      std::unique_ptr<TRecordCheck> check = CreateRecordCheckWindow(mainForm.Controll(), owner);
      // True means "may go on". When no check is due, the window isn't shown at all; when one is
      // due, its own result decides.
      return !check->CheckDue() || check->ShowModal();
    };
    return services;
  });
  // The purchase order window on the suite's address search, supplier prices and project search,
  // with purchasing's own chooser, bookings, warranty window and order print.
  RegisterPurchaseModules(mainForm.Modules(), [&mainForm, shared] {
    TWKBestellungServices services;
    services.Controll = &mainForm.Controll();
    // Fills purchasing's own hooks first. The hooks from other modules are assigned after it, so
    // that they are the ones that stand at the end.
    purchase::AddPurchaseHooks(services.Hooks, mainForm.Controll());
    services.Hooks.ProjektSuchen = [&mainForm](QWidget* parent) {
      return ChosenProjectNumber(mainForm.Controll(), parent);
    };
    // The "Ausgabe" items: the order in the window, in the window's work mode.
    services.Hooks.PrintOrder = [&mainForm, shared](QWidget* parent, int mode,
                                                    const QString& number) {
      return purchase::ShowOrderPrint(
          parent, OrderPrintServices(mainForm, shared->printers, shared->Output()), number, mode,
          true, false);
    };
    services.Host = &mainForm;
    services.Libraries = &mainForm.Libraries();
    services.ChooseAddress = [&mainForm](QWidget* parent,
                                         char kind) -> std::optional<purchase::TChosenAddress> {
      TSearchDialog search(mainForm.Controll(), parent);
      search.Art = kind;
      search.exec();
      // The usual sign for no choice. For addresses seven results are handed on, in the order the
      // chosen-address type lists them, with ErgKennung as the last.
      if (search.Ergebnis2.isEmpty()) return std::nullopt;
      return purchase::TChosenAddress{search.Ergebnis1, search.Ergebnis3, search.Ergebnis4,
                                      search.Ergebnis5, search.Ergebnis6, search.Ergebnis7,
                                      search.ErgKennung};
    };
    services.SupplierPrices = [&mainForm, shared](QWidget* parent,
                                                  const masterdata::TLiefPreisInit& init) {
      return ShowSupplierPrices(parent, SupplierPriceServices(mainForm, shared->pageSearch), init);
    };
    // The project search in its order mode: the material list's lines as they are taken over,
    // the chosen positions when it closes.
    services.ProjectSearch = [&mainForm](TWKBestellung& window,
                                         const purchase::TProjectSearchRequest& request) {
      // The search window belongs to this lambda and is deleted at its end; rows and positions are
      // handed to the order window while it still exists.
      std::unique_ptr<TSearchFkt> search(CreateSearchFkt(mainForm.Controll(), &window));
      search->Modus = 'P';
      search->DispoModus = true;
      search->FuerBestellung = true;
      search->Stk2Stufig = request.twoLevel;
      search->VorwahlPos = request.projectPosition;
      // Can come several times while the search stays open, once per take-over of marked rows. The
      // order window is held by reference, which is fine as exec blocks.
      search->OnDispoUebernahme = [&window](TSearchFkt& sender) {
        window.TakeMaterialList(sender.MaterialList()->SelectedRows());
      };
      search->exec();
      // After closing, positions go over only if the user took them and there are some. Rows of
      // the material list handed over earlier stay in the order either way.
      if (!search->Uebernommen || search->Auswahl.isEmpty()) return;
      TMaterialListPanel* list = search->MaterialList();
      // The material list goes along only when its price box is ticked and the dispo grid isn't
      // showing. List, box and grid can each be missing, so they are tested before use; without a
      // list null is passed and the order window does without it.
      const bool lowest = list && list->cb_MatPreis && list->cb_MatPreis->isChecked() &&
                          !(list->GridDispo && list->GridDispo->isVisible());
      window.TakeProjectPositions(search->Auswahl, lowest ? &list->MatListe() : nullptr);
    };
    TBESVorEinServices presets;
    presets.FirmPath1 = mainForm.Controll().GetFirmPath(1);
    presets.DataPath = mainForm.Controll().Firm().DDF.DataPath;
    presets.NewDataFormat = mainForm.Controll().Firm().DDF.NewDataFormat;
    // The login name, so the booking presets are kept per user. Paths and data format are those of
    // the opening.
    presets.LoginName = mainForm.Values().UserName;
    presets.OpenFile = [](const QString& path) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    services.Presets = presets;
    return services;
  });
  // The tender window on the data module's award tables, the suite's project search and the
  // project explorer; its price pages print their lists through the report output; the bidders'
  // GAEB exchange opens the GAEB windows in award mode.
  RegisterAwardsModules(mainForm.Modules(), [&mainForm, shared, gaebServices] {
    TVergabeServices services;
    services.Controll = &mainForm.Controll();
    // Only the table definition is kept, as a copy of the callback; the address services around it
    // are dropped.
    const auto define = AddressServices(mainForm, *shared).Forms.DefineTable;
    TDM_Btrieve* dataModule = mainForm.DataModule();
    services.OpenTable = [define, dataModule](int number, const std::string& schema,
                                              TBTRVTable& table) {
      // The order is fixed: the fields must be defined before the table is opened, and the
      // conversion of its OEM texts must be set before a record is read. Without a data module the
      // answer is false.
      define(schema, table);
      table.SetConvertStrings(TConvertStrings::csConvertOEM);
      return dataModule && dataModule->OpenTable(number, table);
    };
    services.ChooseProject = [&mainForm](QWidget* parent) {
      return ChosenProjectNumber(mainForm.Controll(), parent);
    };
    auto explorer = std::make_shared<TDocExplorerServices>(ExplorerServices(mainForm, *shared));
    services.ShowProjectExplorer = [&mainForm, explorer](QWidget*, const QString& number) {
      // A view for this one lookup. The tender knows the project's number, but the explorer wants
      // a record position, so the project is read first and its position taken from the view.
      TVAccess project("vExplorerFKT");
      project.SetTableName("FKT_Table");
      if (!mainForm.Controll().OpenTable(kTableProject, project)) return;
      // A number that isn't found ends the call without a window.
      if (projects::ReadProject(project, number) != 0) return;
      TDocExplorer window(*explorer);
      window.SetReadOnly(true);
      window.ShowProject(project.Position());
      window.exec();
    };
    services.OpenFile = [](const QString& path) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    services.Output = shared->Output();
    services.ProjectTree = [](QWidget* window, std::function<void()> addSelected,
                              std::function<int()> toolbarHeight) {
      // The two functions belong to the caller's window and are moved into the handle, so they
      // must not be used here afterwards. The title tells the tree whose selection it is.
      return projects::MakePositionTreeHandle(projects::PositionTreeOptions::Tender(), window,
                                              QStringLiteral("Ausschreibung"),
                                              std::move(addSelected), std::move(toolbarHeight));
    };
    // Bidders from the supplier search; the tender goes to them through the GAEB 90 or DA 2000
    // window in award mode.
    services.ChooseSupplier = [&mainForm](QWidget* parent) {
      const auto chosen = ChooseSupplier(mainForm, parent);
      // An abandoned search gives an empty text here, since the tender window asks for the account
      // as a plain string.
      return chosen ? chosen->konto : QString();
    };
    services.OpenGaeb90 = [&mainForm, gaebServices](const awards::GaebRequest& request) {
      // Each request gets new exchange services, with their own head data and deletion. If such a
      // window is open already they are discarded and the open one comes to the front.
      return OpenAwardGaebWindow<TGaeb_Form>(mainForm, gaebServices(), request);
    };
    services.OpenGaeb2000 = [&mainForm, gaebServices](const awards::GaebRequest& request) {
      return OpenAwardGaebWindow<TGaeb2000_Form>(mainForm, gaebServices(), request);
    };
    services.Award.PrepareTenderPrint =
        [&mainForm, shared](uint32_t head, const QString& bidder, const QString&, int startPage,
                            const QString& opening, const QString& closing) {
          // The request has no widget, so the window active at the moment becomes the parent. The
          // unnamed third text isn't used for the print.
          ShowTenderPrint(mainForm, *shared, QApplication::activeWindow(), head, bidder, startPage,
                          opening, closing);
        };
    return services;
  });
  // The stock booking window on the catalogue search for materials and the stock list print.
  RegisterStockBookingModule(mainForm.Modules(), [&mainForm, shared] {
    TLagerBuchServices services;
    services.Controll = &mainForm.Controll();
    services.ChooseMaterial = [&mainForm, shared](QWidget* parent) {
      TPageSearcher search(mainForm.Controll(), shared->pageSearch, parent);
      search.SetPickMode(true);
      search.Katalogart = 'M';
      search.exec();
      // Returns the article's number, not its record position; that is why PickMaterial, which
      // gives the position, isn't used here.
      return search.ErgPos == 0 ? QString() : search.ErgNummer;
    };
    services.ShowStockList = [&mainForm, shared](QWidget* parent) {
      TLagerdruckServices print;
      // Set up at each click on the shared printers and output. The settings folder lets the print
      // dialog keep its own options.
      print.printers = &shared->printers;
      print.output = shared->Output();
      print.panel.pdfPrinter = print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
      print.settingsDir = mainForm.Controll().Environment().UserSettingsDir;
      ShowLagerdruck(mainForm.Controll(), print, parent);
    };
    return services;
  });
  // The site delivery notes on the suite's project search, the note search, the catalogue pick of
  // one material, the material choice of the project and the note print on the program's
  // printers and output.
  RegisterSiteDeliveryModule(mainForm.Modules(), [&mainForm, shared] {
    TBaustellenlieferscheinServices services;
    services.Controll = &mainForm.Controll();
    services.Print = [&mainForm, shared](QWidget* parent, const QString& project,
                                         const QString& note) {
      purchase::TBauliefPrintServices print;
      print.Controll = &mainForm.Controll();
      print.Printers = &shared->printers;
      print.Output = shared->Output();
      // Stays in this function and outlives the call of ShowBauliefPrint below, which gets only
      // the bare pointer.
      const auto assignments = FormPrinterAssignments(mainForm, shared->printers);
      print.FormPrinters = assignments.get();
      purchase::ShowBauliefPrint(parent, print, project, note);
    };
    services.ChooseMaterials = [&mainForm, shared](QWidget* parent) {
      // The interface allows several materials, but the catalogue pick gives one: the list
      // returned has one entry, or none after an abandoned search.
      std::vector<uint32_t> chosen;
      if (const auto position = PickFromCatalogue(mainForm, shared->pageSearch, parent, 'M'))
        chosen.push_back(*position);
      return chosen;
    };
    services.ChooseProject = [&mainForm](QWidget* parent) {
      return ChosenProjectNumber(mainForm.Controll(), parent);
    };
    services.ChooseNote = [&mainForm](QWidget* parent,
                                      bool& deleted) -> std::optional<std::pair<QString, QString>> {
      TSearchBauLief search(mainForm.Controll(), parent);
      search.exec();
      // Set before the test for a choice, so the caller learns of notes deleted in the search even
      // when none was chosen and can react to its own note being gone.
      deleted = search.Deleted();
      if (!search.Chosen()) return std::nullopt;
      return std::make_pair(search.ProjectNo(), search.NoteNo());
    };
    services.ChooseProjectMaterial =
        [&mainForm](QWidget* parent, const QString& project,
                    const std::function<void(double, const QString&)>& handOver) {
          // Materials are passed to the delivery note through handOver while the choice is open;
          // nothing is returned at the end.
          TSearchMatDispo choice(mainForm.Controll(), project, handOver, parent);
          choice.exec();
        };
    return services;
  });
  // The project orders on the suite's project search, the address search, the project explorer,
  // the project windows' position tree, the order print as a project order and the user's booking
  // presets. The open items and the conversion of the order heads wait for the receivables side.
  RegisterProjectOrderModule(mainForm.Modules(), [&mainForm, shared] {
    TProjektbestellServices services;
    services.Controll = &mainForm.Controll();
    services.UserName = mainForm.Values().UserName;
    services.ChooseProject = [&mainForm](QWidget* parent) {
      return ChosenProjectNumber(mainForm.Controll(), parent);
    };
    services.ChooseAddress = [&mainForm](QWidget* parent,
                                         char kind) -> std::optional<purchase::TChosenAddress> {
      TSearchDialog search(mainForm.Controll(), parent);
      search.Art = kind;
      search.exec();
      if (search.Ergebnis2.isEmpty()) return std::nullopt;
      return purchase::TChosenAddress{search.Ergebnis1, search.Ergebnis3, search.Ergebnis4,
                                      search.Ergebnis5, search.Ergebnis6, search.Ergebnis7,
                                      search.ErgKennung};
    };
    auto explorer = std::make_shared<TDocExplorerServices>(ExplorerServices(mainForm, *shared));
    services.ShowProjectExplorer = [&mainForm, explorer](QWidget*, const QString& number) {
      // As in the tender window, the number is turned into a record position by reading the
      // project on a view of its own. Failing to open or to find it ends the call quietly.
      TVAccess project("vExplorerFKT");
      project.SetTableName("FKT_Table");
      if (!mainForm.Controll().OpenTable(kTableProject, project)) return;
      if (projects::ReadProject(project, number) != 0) return;
      TDocExplorer window(*explorer);
      window.SetReadOnly(true);
      window.ShowProject(project.Position());
      window.exec();
    };
    services.ProjectTree = [](QWidget* window, std::function<void()> addSelected,
                              std::function<int()> toolbarHeight) {
      // The order variant of the shared position tree, where the tender window uses the tender
      // variant; the two callbacks are moved in here as well.
      return projects::MakePositionTreeHandle(projects::PositionTreeOptions::Order(), window,
                                              QStringLiteral("Projektbestellung"),
                                              std::move(addSelected), std::move(toolbarHeight));
    };
    services.PrintOrder = [&mainForm, shared](QWidget* parent, const QString& number) {
      // Printed in mode 7 with the last two switches the other way round than in the purchase
      // order window, since the number here stands for a project order.
      purchase::ShowOrderPrint(parent,
                               OrderPrintServices(mainForm, shared->printers, shared->Output()),
                               number, 7, false, true);
    };
    TBESVorEinServices presets;
    presets.FirmPath1 = mainForm.Controll().GetFirmPath(1);
    presets.DataPath = mainForm.Controll().Firm().DDF.DataPath;
    presets.NewDataFormat = mainForm.Controll().Firm().DDF.NewDataFormat;
    presets.LoginName = mainForm.Values().UserName;
    presets.OpenFile = [](const QString& path) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    services.Presets = presets;
    // The same opening as in the presets, given to the order window itself; the system's default
    // program shows the file.
    services.OpenFile = [](const QString& path) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return services;
  });
  // The price enquiries of a project on the data dictionary's tables and the program's printers.
  RegisterPriceEnquiryModule(mainForm.Modules(), [&mainForm, shared] {
    TWKPreisanfrageServices services;
    services.Controll = &mainForm.Controll();
    // Takes the table definition out of a set of address services made for this purpose; the
    // shared schema list behind it is read only once.
    services.DefineTable = AddressServices(mainForm, *shared).Forms.DefineTable;
    services.Print.Controll = &mainForm.Controll();
    services.Print.Output = shared->Output();
    services.Print.Printers = &shared->printers;
    services.Print.PdfPrinter = print::PdfPrinterName(mainForm.Controll().Environment().RootDir);
    // Fetches the message service at the time of the message, so a service exchanged later is
    // used.
    services.Print.Notify = [](const QString& text) {
      CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Preisanfrage"), text);
    };
    return services;
  });
  // The receipts book on the data module's book, with the journal's conversion, the accounting
  // export library of the main window and the print of its view.
  RegisterReceiptsBookModule(mainForm.Modules(), [&mainForm, shared] {
    cash::TEinAusBuchServices services;
    services.Controll = &mainForm.Controll();
    const auto define = AddressServices(mainForm, *shared).Forms.DefineTable;
    TDM_Btrieve* dataModule = mainForm.DataModule();
    services.OpenBook = [define, dataModule](TBTRVTable& book) {
      // The book is defined from its schema before it is named and opened, and the result is false
      // when there is no data module.
      define("REA_Table", book);
      // The data module puts the firm's directory and digit in place of these.
      book.SetTableName("WR_REA_1.DAT");
      return dataModule && dataModule->OpenTable(kTableRea, book);
    };
    services.ReadOnlyRights = [&mainForm] {
      return mainForm.State().ReadOnlyFlags[cash::TEinAusBuch_Form::kReadOnlyEntry];
    };
    services.ConvertJournal = [&mainForm, define, dataModule] {
      // The converter is a temporary for one run on the data module. Without a data module the
      // answer is false and nothing is converted.
      return dataModule &&
             purchase::TDMConvert(mainForm.Controll(), *dataModule, define).ConvertJournal();
    };
    // A reference to the main window's member; the callbacks below refer to that object, not to
    // this local name, and so remain valid after the lambda has returned.
    TSuiteLibraries& libraries = mainForm.Libraries();
    services.Datev = cash::DatevLibrary{
        [&libraries] { return libraries.LoadDatevLibrary(); },
        [&libraries](const QString& list, const QDate& from, const QDate& to) {
          // The export gets the active window as parent, since the call brings none along. The
          // library must have been loaded by the first function before.
          return libraries.CallDatevExport(QApplication::activeWindow(), list, from, to);
        }};
    services.ForgetDatev = [&libraries] { libraries.ForgetDatevLibrary(); };
    services.Output = shared->Output();
    // Called for a new entry and for changing one, on the book view the window has open. The
    // counters are passed by reference, so numbers used up in the editor are known to the window.
    services.EditEntry = [&mainForm](QWidget* parent, TBTRVTable& book, bool isNew, bool outgoing,
                                     const QDate& startDate,
                                     receivables::ReceiptNumberCounters& counters) {
      cash::TReceiptsEditorServices editor;
      editor.Controll = &mainForm.Controll();
      editor.ChooseAddress = [&mainForm](QWidget* owner, char kind, TVAccess& target,
                                         const QString& start) {
        return ChooseAddressInSearchDialog(mainForm.Controll(), owner, kind, target, start);
      };
      editor.ChooseProject = [&mainForm](QWidget* owner) {
        const auto [key, konto] = ChooseProjectAndCustomer(mainForm, owner);
        return cash::TReceiptsEditorServices::TProjectChoice{key, konto};
      };
      // Turns the date into a day number counted from the base day given here: the base itself is
      // 0, the day after it 1. The editor works with this number rather than with a QDate.
      const cash::TReceiptsEditorRequest request{isNew, outgoing,
                                                 QDate(1899, 12, 30).daysTo(startDate)};
      return cash::EditReceiptsEntry(parent, editor, book, request, counters);
    };
    return services;
  });
  // The invoice journal; its bookings into the accounting program ask for revenue account and
  // batch in the main window's hint line.
  RegisterJournalModule(mainForm.Modules(), [&mainForm, shared] {
    TREC_JournalServices services;
    services.Controll = &mainForm.Controll();
    services.Hint = [form = QPointer<THauptform>(&mainForm)](const QString& text) {
      if (form && form->StatusPanel(0)) form->StatusPanel(0)->setText(text);
    };
    services.Output = shared->Output();
    services.ChooseBookingFile = [](QWidget* parent, const QString& folder, const QString& name) {
      // The folder is joined with the proposed name, and the user can change both. A cancel gives
      // an empty text.
      return QFileDialog::getSaveFileName(parent, QStringLiteral("Buchungsausgabe ASCII"),
                                          QDir(folder).filePath(name));
    };
    services.AskValue = [](QWidget* parent, const QString& caption, const QString& prompt,
                           const QString& value) -> std::optional<QString> {
      bool ok = false;
      const QString text =
          QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
      // Keeps a cancel apart from an entry left empty, which is a valid answer here. The given
      // value stands in the field as a proposal.
      if (!ok) return std::nullopt;
      return text;
    };
    return services;
  });
  RegisterPrintModules(
      mainForm.Modules(),
      [&mainForm, shared] {
        // The services of the print selection. The second of the three arguments below is left
        // empty, the third makes those of the list designer.
        print::TPrintSelectionServices services;
        services.Controll = &mainForm.Controll();
        // Evaluated when the print window is made, and so is the hand-over dialog after it, which
        // takes the user's sign at that moment.
        services.DocPrint = DocPrintDefaults(mainForm, *shared);
        services.HandOver = HandOverDialog(mainForm, shared->pageSearch);
        services.OpenPayments = [&mainForm](uint32_t projectPos) {
          OpenPaymentsWindow(mainForm, projectPos);
        };
        services.PrintMeasurement = [&mainForm, shared](QWidget* parent, uint32_t projectPos) {
          // The print selection doesn't pass on a partial number, so 0 is handed in; the
          // calculation module's measurement window gives its own.
          ShowMeasurementPrint(mainForm, shared->printers, shared->Output(), parent, projectPos, 0);
        };
        services.OpenMeasurement = [&mainForm](QWidget* parent, uint32_t position,
                                               uint32_t firstPos, const QString& key, int index,
                                               const std::function<void(const QString&)>& saved) {
          TPosMassenServices measurement;
          measurement.Controll = &mainForm.Controll();
          measurement.SettingsIniFile = UserSettingsIniFile(mainForm.Values().UserSettingsDir);
          measurement.MasEdit = MeasurementPanelServices(mainForm);
          // Opens the window directly and not through RunPositionMeasurement, because the print
          // selection has to hear of each change while the window is open.
          TPosMassen window(std::move(measurement), parent);
          window.LoadPosition(position, firstPos, key, index);
          // Only the kind of the changed field is passed on. Holding saved by reference is right,
          // because the window is modal and closes before this function returns.
          window.OnPositionChange = [&saved](TPosMassen&, const QString& kind, TVAccess*, double) {
            saved(kind);
          };
          window.exec();
        };
        return services;
      },
      {},
      [form = QPointer<THauptform>(&mainForm), shared] {
        print::TListDesignerServices services =
            print::TListDesignerServices::FromControll(form->Controll());
        services.Output = shared->Output();
        // Adds the designer's tools to services that came from the service object; the toolbar
        // switch is set afterwards.
        print::AddDesignerTools(services);
        services.ShowMainToolBar = [form](bool show) {
          // The designer hides the main toolbar while it is open and shows it again later, perhaps
          // when the main window is already closing; hence both tests.
          if (form && form->Toolbar()) form->Toolbar()->setVisible(show);
        };
        return services;
      });
  // The band texts offer the contact person of the document open in the editor.
  shared->editorBands.Bands.ContactPerson = [] { return projects::Editor().EditorContactPerson; };
}

// Gives the band set of this main window, or null before RegisterProgramModules has run for it.
// The pointer stays good as long as the main window keeps the shared object.
const editor::TWKEditorBandSet* EditorBandSet(const THauptform& mainForm) {
  // Looks among the direct children only, so a widget of the same name deeper down isn't taken.
  // The cast is unchecked and relies on the name being given to a MasterdataShared and to nothing
  // else.
  auto* shared = static_cast<MasterdataShared*>(
      mainForm.findChild<QObject*>(QLatin1String(kSharedName), Qt::FindDirectChildrenOnly));
  return shared ? &shared->editorBands : nullptr;
}

// The same lookup for the search state. Changes made through the pointer are seen by the catalogue
// windows at their next opening, and the state is reset when the main window is shown.
TPageSearchState* ProgramPageSearchState(THauptform& mainForm) {
  auto* shared = static_cast<MasterdataShared*>(
      mainForm.findChild<QObject*>(QLatin1String(kSharedName), Qt::FindDirectChildrenOnly));
  return shared ? &shared->pageSearch : nullptr;
}
