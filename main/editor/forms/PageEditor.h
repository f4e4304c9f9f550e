#pragma once
// TPageEditor: the document editor's module window ("Dokumenten-Editor"). It starts without a
// document; a project opened by number is read and locked, a document of it chosen, the screen
// layout of its kind loaded and its pages shown one at a time, built from the layout worker's
// stream. Two toolbars: the bottom one (open, store and close, leave) and the left one (the
// commands on bands and pages); the page sheet in a scroll box beside the position tree pane.
//
// What a caller may rely on:
// - Every key of the window and its bands reaches FormKeyDown, through one event filter or a
//   band's key handler.
// - Waits for the layout end on the worker's signals in a local event loop, with the toolbars
//   disabled; they end at once when no run is going.
// - Commands catch their own errors and show them; nothing is left to an application-wide
//   handler.
// - Only FKT_Erf, which holds the lock, writes the head record of the open document.

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Notiz.h"
#include "TableIds.h"
#include "calc/core/CalculationWindowTypes.h"
#include "documents/core/DocPrintWindowTypes.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PositionNumbering.h"
#include "editor/core/WKPositionContr.h"
#include "editor/core/WKPositionController.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/WKCustomBand.h"
#include "masterdata/core/DocZuOrdInput.h"

class QAction;
class QComboBox;
class QDialog;
class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;
class QToolButton;
class QTimer;
class QTreeView;
class QWheelEvent;
class QTimer;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;
// Project properties
class QLabel;
class TInfo;

namespace print {
class TWKFormController;
class TWKPageSizeController;
}  // namespace print

namespace editor {

class TWKWorkPage;
class TWKCustomPage;
class TWKFirstPage;
class TWKNextPage;
class TWKPosBand;
class TPartsListImport;
struct TImportArticle;
struct TPosImportCounters;
struct TTakeOverItem;
struct TTakeOverViews;
struct TWKCatalogueTakeOver;

// The choice of the document chooser.
struct TDocChoice {
  int docKind = dtAngebot;
  int partNo = 0;
  bool cancelled = true;
};

struct TPageEditorServices {
  TForm_Controll* Controll = nullptr;
  // The data directory: reservation files of new project numbers.
  QString DataPath;
  // The user's settings file: the tree pane's state is kept there (section "PageExplorer").
  // Empty: it is neither read nor written.
  QString SettingsIniFile;
  // The document chooser on the editor's views, modal. Unset: no document is chosen.
  std::function<TDocChoice(class TPageEditor& editor)> ChooseDocument;
  // The project explorer, read-only, on a head record's position; absent when not set.
  std::function<void(class TPageEditor& editor, uint32_t position)> ShowExplorerReadOnly;
  // The note window, modal, on folder with the file and the extra filter; the editor's own note
  // window when not set.
  std::function<void(const QString& folder, const QString& file, const QString& filter)> ShowNote;
  // The project search, modal: the chosen project's key (empty when none), its head record's
  // position and the chain position found in it (0 when none). Unset: "&Bearbeiten" stays
  // disabled.
  struct TProjectChoice {
    QString key;
    uint32_t position = 0;
    uint32_t selectPos = 0;
  };
  std::function<TProjectChoice(class TPageEditor& editor)> ChooseProject;
  // "Ne&u": the head-data dialog, modal, on the editor's head record view. It fills the view's
  // buffer without storing it and answers the kind chosen (0 project without document, 1 offer,
  // 2 order, 3 invoice, 4 repair invoice, 5 credit note) or the cancel. Unset: "Ne&u" stays
  // disabled.
  struct TNewDocumentChoice {
    int kind = 0;
    bool cancelled = true;
  };
  std::function<TNewDocumentChoice(class TPageEditor& editor, TVAccess& fkt)> NewDocumentData;
  // The beep of a command that has nothing to do; the application's beep when not set.
  std::function<void()> Beep;
  // "Aus&gabe": the document print dialog, modal, set up for the document. Unset: the button
  // stays disabled.
  print::TShowDocPrint PrintDocument;
  // "Kopiere&n": the project search in copy mode, modal, owned by owner; it leaves its choice in
  // the service object's CopyList and its options in the program's editor state. Unset: the copy
  // button stays disabled.
  std::function<void(QWidget* owner)> ShowProjectCopySearch;
  // ---- Calculation and measurement from the editor
  // The position calculation (F3, F4) and the measurement (F8, dropped text), modal. Unset: the
  // commands stay disabled.
  calc::TOpenPositionCalculation OpenCalculation;
  calc::TOpenPositionMeasurement OpenMeasurement;
  // "S&uchen F2": the catalogue search in pick mode, modal. With emptyPosition it answers the
  // chosen item, which then fills the active position; else it hands each chosen item to
  // TPageEditor::PickFromSearch itself. taken: the number of items chosen. Unset: the button and
  // F2 stay disabled.
  struct TSearchPick {
    int taken = 0;
    QChar kind;
    uint32_t recordPosition = 0;
    bool numberFromService = false;
  };
  std::function<TSearchPick(class TPageEditor& editor, bool emptyPosition)> SearchCatalogue;
  // ---- Project properties
  // "Pro&jekt": the project explorer, modal, on the head record at position, showing the
  // document kind. Unset: the button stays disabled.
  std::function<void(class TPageEditor& editor, uint32_t position, int docKind)> ShowExplorer;
  // "Dokumente": the document assignment, modal, on the project's files. Unset: the button
  // stays disabled.
  std::function<void(class TPageEditor& editor, const TDocZuOrdInput& input)> ShowDocuments;
  // Ctrl+B on a position band: the purchase-order overview of the position (project, lot,
  // title and position number), modal. Unset: the key does nothing.
  std::function<void(class TPageEditor& editor, const QString& project, const QString& lot,
                     const QString& title, const QString& position)>
      ShowOrderOverview;
  // What the window hands the bands of its pages, shared with the program's other editors; it
  // outlives the window. Nil: the bands' entries stay empty.
  TWKEditorBandSet* BandSet = nullptr;
};

// "Schrifttype u. Größe": the font window of the text bands.
class TTextForm : public QWidget {
 public:
  explicit TTextForm(QWidget* parent = nullptr);
  QString FontName;
  int FontSize = 10;
  std::function<void(QObject* sender)> OnFontChange;
  void SetEventsEnabled(bool on) { eventsEnabled_ = on; }
  QComboBox* Fonts() const { return fonts_; }
  QSpinBox* Size() const { return size_; }

 private:
  QComboBox* fonts_ = nullptr;
  QSpinBox* size_ = nullptr;
  bool eventsEnabled_ = true;
};

class TPageEditor : public QMainWindow, public TWKBandKeyHandler {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 705;
  static constexpr int kMinHeight = 500;

  explicit TPageEditor(TPageEditorServices services, QWidget* parent = nullptr);
  ~TPageEditor() override;

  // ---- Editor state
  QString ProjectKey, DocKey;
  uint32_t ProjectPos = 0;
  uint32_t SelectPos = 0;
  bool IsNewProject = false;
  int LastStatus = 0;
  TDocType DocKind = dtAngebot;
  int TeilRecNr = 0;
  int PageToShow = 1;
  int BandCount = 0;
  int BandToActivate = 1;
  bool PageReady = false;
  bool RestartPending = false;
  bool Closing = false;
  bool FirstPageFresh = false;
  bool WithGrandTotal = true;
  int ToolbarState = -1;
  int OldZoom = 250;

  // ---- Opening and storing
  // Opens the project ProjectKey (ProjectPos its head record) and asks for the document.
  void OpenProject();
  // "&Bearbeiten": the project search, then the chosen project opens.
  void ChooseAndOpenProject();
  void GetAuswahl();
  // 0 or the status of the failed store.
  int StoreHeadRecord();
  // "&Schließen": stores the head record and returns to the choosing mode; a failed store keeps
  // the document open after its message.
  void SaveProject(bool openDocumentList);
  bool HasDocument() const { return ToolbarState == 2; }
  // The recent-documents menu: filled from the store, and an entry opens its project.
  void LoadRecentDocuments();
  void GetDirectDoc(const QString& entry);

  // ---- Pages
  void MakePage(int pageNo, bool restart);
  void ShowPage(int pageNo);
  int ResetBands(int pageNo);
  TWKCustomBand* GetBand(int number) const;
  TWKCustomBand* GetActiveBand(bool fallback);
  int GetActiveBandNr() const;
  void SetActiveBand(int number);
  void SetActiveBandOfs(int chainPosition);
  bool CheckBand() const;
  // The band type of the layout record a body band was built for; -1 for another widget.
  int BandTypeOf(const TWKCustomBand* band) const;
  bool PageOK();
  bool PageOKTerminate();
  int LastPage() const;
  void RestartLayout();
  // The invoice number of the first page: asks, refuses a number of another project.
  void RememberInvoiceNo();
  void ConfirmInvoiceNo();

  TWKCustomPage* ActivePage() const { return activePage_; }
  TWKFirstPage* FirstPage() const;
  TWKWorkPage* WorkPage() const { return workPage_; }
  TWKPositionController& PositionController() { return *worker_; }
  TWKStreamController& StreamController() { return stream_; }
  print::TWKPageSizeController* PageSizeController() const { return pageSizes_.get(); }
  TTextForm* TextFontForm() const { return textForm_; }
  // The dependent records of the positions (texts, parts lists, measurements) on the window's
  // views; the lot, title and position bands move, copy and delete them through it.
  TWKPositionContr& PositionContr() { return positionContr_; }

  // ---- Keys
  void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  // Commands of other parts of the editor bound to keys (F2..F12; Alt+Down, Alt+F2 and Ctrl+B as
  // key | modifier); a key without a command does nothing.
  void SetKeyCommand(int key, std::function<void()> command);

  // ---- Toolbars
  void changeToolbar(int state);
  void EnableLeftToolbar(bool on);
  void ReduceLeftToolbar();
  void EnlageLeftToolbar();
  void EnableFontButtons(bool on);
  QToolButton* Button(const QString& name) const { return buttons_.value(name); }
  // Whether a toolbar's button (or panel) is shown.
  bool Shown(const QString& name) const;
  void SetShown(const QString& name, bool on);

  // ---- Work controls and keys shared by the commands
  // The work page, both toolbars and the store, close and print buttons.
  void EnableWorkControls(bool on);
  // Drops the key presses queued before now, so that keys held down do not run a command again.
  void DiscardPendingKeys();
  // A left-toolbar command that is built: EnableLeftToolbar switches it with the others; a command
  // not marked stays disabled.
  void MarkCommandBuilt(const QString& name) { builtCommands_.insert(name); }
  bool CommandBuilt(const QString& name) const { return builtCommands_.contains(name); }
  bool ExplorerShown = false;
  bool TreeRefreshPending = false;
  // Set by "Ne&u" until the new project's head record is inserted.
  bool CreationPending = false;
  // The position bands' OnCheckGSumBand: a last page with fewer than two positions and no grand
  // total gets one.
  void CheckGrandTotal();

  // ---- Inserting bands (PageEditorInsert.cpp)
  void TButtonLosClick(QObject* sender);
  void TButtonTitelClick(QObject* sender);
  void TButtonPositionClick(QObject* sender);
  // senderName: "miVortext", "miZwischentext", "miAbschlusstext" or "TButtonAbTextZw".
  void TButtonTextClick(const QString& senderName);
  void TButtonSummeClick(QObject* sender);
  void TButtonZWSummeClick(QObject* sender);
  void TButtonPictureClick(QObject* sender);
  void EnsurePosHeadBand(int number);
  // Fills a new text band of kind ("V" or "A") from the RTF file name in the text folder.
  void LoadTextTemplate(QChar kind, const QString& name);

  // ---- Deleting bands (PageEditorDelete.cpp)
  void TButtonDelOKClick();

  // ---- Printing the document (PageEditorPrint.cpp)
  void TButtonDruckenClick();

  // ---- New document and the new project's head record (PageEditorNew.cpp)
  void TButtonNeuanlegenClick();
  void InsertNewProject();

  // ---- Page commands, the text view and text formatting (PageEditorView.cpp)
  void TButtonFirstPageClick(QObject* sender);
  void TButtonLastPageClick(QObject* sender);
  void TButtonNextClick(QObject* sender);
  void TButtonPrevClick(QObject* sender);
  void TButtonShortLongClick();
  void UpdateViewButton();
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void FontButtonClick();
  void SetRTTextFont();
  // The bands' OnTextSelection: the style buttons and the font window follow the selection.
  void ShowTextAttributes(QWidget* edit);

  // ---- Position tree, zoom, page field, wheel and toolbar states (PageEditorTree.cpp)
  void TButtonExplorerClick();
  void TButtonExplorerWertClick();
  void ZoomWorkSizeClick();
  void TButtonPageClick();
  void RefreshTree();
  // Shows the page that holds the chain record at position and makes its band active; false
  // when the layout has not placed it.
  bool GoToRecord(int position);
  void PlaceSplitter();
  // The tree pane's state from the settings file, and back into it.
  void RestoreTreePane();
  void StoreTreePane();
  // The position bands' OnGPreisChanged.
  void TotalChanged();
  // The toolbar states while a band of the layout band type is active (set on every band built
  // or inserted).
  void SetBandActivationHandlers(TWKCustomBand* band, int bandType);

  // ---- Catalogue take-over and import (PageEditorTakeOver.cpp, PageEditorImport.cpp)
  // Writes the item into the band's position (its record exists) and shows it there; the
  // catalogue look-up's status goes to LastStatus.
  void FillPositionFromItem(TWKPosBand* band, const TTakeOverItem& item);
  void TakeOverIntoActivePosition(QChar kind, uint32_t recordPosition, bool numberFromService);
  // The catalogue search's pick: the item becomes a new position behind the active band.
  void PickFromSearch(QObject* search, const TTakeOverItem& item);
  // type 0: the item as a new position; 1, 2, 3: start, article and end of a run of articles into
  // parts lists. caller: the import window's counters (nullptr: ImportCounters).
  void ImportItem(TPosImportCounters* caller, int type, const TImportArticle& article);
  // A lot ("L"), title ("T"), material ("M") or service ("S") as a new band.
  void InsertImportedBand(double time, double quantity, const QString& text, const QString& account,
                          const QString& kind);
  // 0, or the status of the parts-list insert that failed (reported).
  int CopyServicePartsList(QChar kind, const QString& serviceNo);
  // The catalogue views, opened on first use; nullptr when the file cannot be opened.
  TVAccess* OpenMaterialView();
  TVAccess* OpenServiceView();
  TVAccess* OpenOutsideServiceView();
  TVAccess* OpenDeviceView();
  TVAccess* OpenWageKindView();
  TPos_Kalk& PositionCalc();
  // The counters of the open position-import window; nullptr while it is not open.
  TPosImportCounters* ImportCounters = nullptr;
  // The record of the first band a pick or import inserted (0: none yet); the caller resets it.
  uint32_t FirstInsertedRecord = 0;
  // ---- Numbering (PageEditorNumbering.cpp)
  // "Nr. autom." (up) or "Nr. manuell" (down): the caption and the switch the bands read follow
  // the toggle; nothing is renumbered.
  void TButtonRenumberClick();
  bool AutomaticNumbering() const;
  // The numbering of the open document for the passes over the chain.
  NumberingContext Numbering();
  // Moves the positions after the new title at titlePosition under it.
  void AssignFollowingToTitle(int titlePosition);
  // The title band's OnAlternativTitel and OnNachtrag.
  void SetAlternativeTitle(int titlePosition, bool on);
  void SetSupplement(int titlePosition, bool on);
  // Hooks a title band's menu events to the two handlers above.
  void HookTitleBand(TWKCustomBand* band);
  // The toggle set from the opened project's "NrManuell", and the mode applied.
  void TakeNumberingOfProject();
  // "NrManuell" of the head record's buffer from the toggle, before the record is stored.
  void PutNumberingInHead();

  // ---- Position search and suppliers (PageEditorSearchTools.cpp)
  // The right button of "&Position": the position search, and the editor on the chosen position.
  void TButtonPositionSearch();
  // F6: the suppliers of the active position band's position.
  void TButtonKreClick();

  // ---- Copying (PageEditorCopy.cpp)
  // "Kopiere&n": the project search in copy mode from the active band, then its copy buffer.
  void TButtonCopyClick();
  // The position bands' OnClipBoard and the copy button: 0 copies the marked position bands to
  // the clipboard, 1 pastes from the clipboard, 2 inserts the copy buffer.
  void ClipboardAction(int action);

  // ---- Calculation and measurement from the editor (PageEditorCalc.cpp)
  // F3 (compact form) and F4 (full form, services and free positions only) on the active
  // position band; nothing on a percentage position.
  void TButtonKalkClick();
  void TButtonStklClick();
  // F8: the measurement of the active position band.
  void TButtonAufmassClick();
  // F2: the catalogue search; an empty active position (quantity and price 0) takes the item.
  void TButtonSearchClick();
  // The change callback of the calculation and measurement windows: kind "MAS" passes the new
  // quantity, any other kind means the position record in view was rewritten.
  void CalculationResult(QObject* window, const QString& kind, TVAccess* view, double quantity);
  // The position band's OnLeiSearch: the service numbered serviceNo into the active position.
  void LookUpService(TWKPosBand* band, const QString& serviceNo);
  // Measurement text dropped on band: appended at once, or with Ctrl the drop menu offers
  // "Anhängen" and "Überschreiben" at the point at. Only the drop band takes it.
  void DropTextTarget1Drop(TWKPosBand* band, const QString& text, bool control, const QPoint& at);
  // The dropped text measured into the active position, appended to its lines or in their place.
  void MeasureDroppedText(bool append);
  // The measurement lines panel's error callback on a drop without window: true when the window
  // is to correct it.
  bool MeasurementError(int code);
  // The handlers a position band gets from the editor for these commands.
  void HookPositionBandTools(TWKPosBand* band);
  TWKPosBand* DropBand() const;
  const QString& DroppedText() const { return droppedText_; }
  QMenu* DropMenu() const { return dropMenu_; }
  // ---- Price reconciliation (PageEditorReconcile.cpp)
  // "Abgleich": every position of the document recalculated from the current catalogue prices
  // on all three levels, then page 1 shown again.
  void TButtonKalkAbgleichClick();
  // ---- Into the catalogue (PageEditorCatalogueIn.cpp)
  // A position band's Ctrl+F2 (service) or Ctrl+F3 (material): the dialog filled from the
  // position, shown modally and freed.
  void TakePositionIntoCatalogue(QWidget* owner, const TWKCatalogueTakeOver& position,
                                 bool material);
  // Runs the filled dialog; its exec when not set.
  std::function<void(QDialog& dialog)> CatalogueInDialogShown;
  // ---- Project properties (PageEditorProperties.cpp)
  // "Pro&jekt": the head record stored and unlocked, the explorer shown on it, the record read
  // again with the lock and the page, position step, grand total and indicators refreshed.
  void TButtonProjektClick();
  // "Dokumente": the files and folders assigned to the project.
  void TButtonDocClick();
  // Panel4's colour (lime: the project has an extended address) and text ("R" the invoice
  // address named by `RecAnsch`, "(R)" when it is missing).
  void ShowExtendedAddress();
  void ShowInvoiceAddress();
  bool HasExtendedAddress = false;
  bool HasInvoiceAddress = false;
  // A right press near Panel4's top-left corner shows the project's data in the hint window.
  void Panel4MouseDown(Qt::MouseButton button, const QPoint& at);
  void ShowProjectInfo();
  QLabel* Panel4() const { return panel4_; }
  // The hint window of ShowProjectInfo; nullptr before the first one.
  TInfo* ProjectInfoWindow() const;
  // "miRechnungstext" makes the start text of the partial invoice, "miAbschlusstext" its end
  // text; an existing one is focused instead. Other names do nothing.
  void miRechnungstextClick(const QString& senderName);
  // Focuses the first free-text band of the kind on the current page; false when there is none.
  bool FocusFreeText(bool endText);
  void ShowOrderOverview();

  // ---- Views
  TVAccess& FKT_Erf() { return *views_.value("FKT_Erf"); }
  TVAccess& POS_Erf() { return *views_.value("POS_Erf"); }
  TVAccess* View(const QString& name) const { return views_.value(name); }

 signals:
  // A page was built and shown.
  void PageShown(int pageNo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildWindow();
  QToolButton* AddButton(QToolBar* bar, const QString& name, const QString& caption,
                         const QString& hint = {});
  void OpenViews();
  void CloseDocumentState();
  TWKBandContext BandContext();
  void BuiltPositions(int pageNo);
  void BuiltPosition(const TWKLayoutRecord& record, int& nr);
  void RunEnded();
  void SetToolbarsBuilding(bool building);
  bool WaitFor(const std::function<bool()>& ready);
  void Navigate(int key);
  bool CloseAllowed();
  void ShowError(const QString& text);
  void ShowRecentDocuments(const QStringList& entries);
  void HookInvoiceNo();
  void UnhookInvoiceNo();
  // The project's meeting notes in the firm's text folder (Pfad5).
  void ShowMeetingNotes(const QString& file, const QString& filter);
  // Each command file connects its own buttons and menus; called once by the constructor.
  void ConnectInsertCommands();
  void ConnectDeleteCommands();
  void ConnectPrintCommand();
  void ConnectNewDocumentCommands();
  void ConnectViewCommands();
  void ConnectTreeCommands();
  // A wheel turn over the page; true when it was taken.
  bool HandleWheel(QWheelEvent* event);

  TPageEditorServices services_;
  QHash<QString, QToolButton*> buttons_;
  QHash<QString, QAction*> actions_;
  QHash<QString, TVAccess*> views_;
  std::vector<std::unique_ptr<TVAccess>> ownedViews_;
  QHash<int, std::function<void()>> keyCommands_;
  QHash<const TWKCustomBand*, int> bandTypes_;

  QToolBar* workToolbar_ = nullptr;
  QToolBar* bandsToolbar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QScrollArea* scrollBox_ = nullptr;
  TWKWorkPage* workPage_ = nullptr;
  QTreeView* posTree_ = nullptr;
  QSpinBox* actPageCount_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* fontPanel_ = nullptr;
  QMenu* lastDocMenu_ = nullptr;
  TTextForm* textForm_ = nullptr;
  std::unique_ptr<TNotizForm> notes_;

  TWKStreamController stream_;
  TWKPositionContr positionContr_;
  // What the band set's position services held before this window set its foundation there.
  TForm_Controll* posBandControllBefore_ = nullptr;
  std::unique_ptr<TWKPositionController> worker_;
  std::unique_ptr<print::TWKFormController> layout_;
  std::unique_ptr<print::TWKPageSizeController> pageSizes_;
  QPointer<TWKCustomPage> activePage_;
  QPointer<QLineEdit> invoiceEdit_;
  QString invoiceOnEnter_;
  bool keyBusy_ = false;
  bool building_ = false;
  QSet<QString> builtCommands_;
  // Set while DiscardPendingKeys lets the queued input run: key presses are dropped.
  bool droppingKeys_ = false;
  // The last layout run ended and handed its position list over (RunEnded).
  bool runHandedOver_ = false;

  // ---- State of the numbering (PageEditorNumbering.cpp)
  void ConnectNumberingCommands();
  // The frame of the two title actions around action: the active band left and entered again;
  // when action answers true, the layout restarted and the page built again afterwards.
  void RunTitleAction(const std::function<bool()>& action);

  // ---- Position search and suppliers (PageEditorSearchTools.cpp)
  void ConnectSearchTools();

  // ---- State of the copying commands (PageEditorCopy.cpp)
  struct CopyRun;
  void ConnectCopyCommands();
  // The views of an insertion run opened, the record copy set up for the open document.
  std::unique_ptr<CopyRun> PrepareCopyRun();
  void CopyMarkedToClipboard();
  void PasteFromClipboard();
  void InsertCopyBuffer();

  // ---- State of the inserting commands (PageEditorInsert.cpp)
  // The commands' shared frame for a lot ("L"), title ("T") or position ("P").
  void InsertChainBand(QChar kind);
  // The page's next band goes in the list behind band, at its bottom, its record behind band's.
  void MarkInsertionPoint(TWKCustomBand* band);
  // Leaves an active band, so that it stores itself; nothing for one left already.
  void LeaveBand(TWKCustomBand* band);
  // Focuses the band and activates it also where the window has no focus to give.
  void FocusBand(TWKCustomBand* band);
  // What every inserted band gets: its layout band type, the key handler, the events.
  void TakeInsertedBand(TWKCustomBand* band, int bandType);
  // Whether a band of margin below the insertion point passes the page body (strict: beyond it).
  bool InsertOverflows(int margin, bool strict) const;
  int ColumnHeaderHeight() const;
  // `KZ` and `NAECHST` of the chain record at position; false when it cannot be read.
  bool ReadChainRecord(int position, QChar* kind, int* next);
  // The position bands' OnPreisBerechnung and OnPosGehoertZuAlternativTitel.
  void PriceRecalculated(int position);
  bool ResetAlternativeTitleOf(int position);
  // The closing text or pre-text the document has already; 0 when none.
  int ExistingText(QChar kind);

  // ---- State of the deleting command (PageEditorDelete.cpp)
  // The cases by the band's class. Each answers whether the command goes on to its ending and
  // sets the list number of the band to focus there.
  bool DeleteLotBand(TWKCustomBand* band, int& focusNumber);
  bool DeleteTitleBand(TWKCustomBand* band, int& focusNumber);
  bool DeleteOtherBand(TWKCustomBand* band, int& focusNumber);
  // The band numbered number, else the one before it, else the one after it (never a position
  // header) takes the focus after the page laid itself out again; without one the page does.
  void FocusAfterDeletion(int number);
  // A failed store: its message, and the page built again from the chain as it stands.
  void DeletionFailed(int status);
  // Focuses a band the command deactivated: it is entered again even where the focus stayed.
  void FocusDeactivatedBand(TWKCustomBand* band);

  // ---- State of the new-document command (PageEditorNew.cpp)
  // Whether "Ne&u" has a head-data dialog to run.
  bool NewDocumentAvailable() const;
  TPageEditorServices::TNewDocumentChoice RunHeadDataDialog();
  // Returns to the no-document state after a cancel or a layout that did not load.
  void LeaveNewDocument();

  // ---- State of the page and view commands (PageEditorView.cpp)
  // TimerKTLT: shows the record of recordToShow_ once the layout has placed it.
  QTimer* timerKTLT_ = nullptr;
  // The chain position to show again after a view switch; 0 = none.
  int recordToShow_ = 0;
  bool fontWindowHooked_ = false;
  // The hourglass of a view switch, shown until its record is on the page.
  bool viewWaiting_ = false;
  void TimerKTLTTimer();
  void EndViewWait();
  // The store, close and print buttons again once the layout of a view switch has ended.
  void EnableAfterViewSwitch();
  // Every band of the shown page to short (true) or long texts.
  void ChangeBandsText(bool shortTexts);
  void Beep();
  // Whether a page command may run for sender.
  bool PageCommandAllowed(QObject* sender, bool alsoFromInserts) const;
  // The frame of the page commands around move, which sets the page and builds it.
  void RunPageCommand(const std::function<void()>& move);
  // The text edit the formatting commands address on band: nil for a band of another class
  // (hasText false) or while its edit is not made yet (hasText true).
  TWKRichEdit* FormatTarget(TWKCustomBand* band, bool& hasText) const;
  // Bold, italic or underline on the active band's text by the state of the button.
  void ApplyStyle(const QString& buttonName);
  void HookFontWindow();

  // ---- State of the tree and view commands (PageEditorTree.cpp)
  // What leaving the active band does to the toolbars; run when its page goes without leaving it.
  std::function<void()> activeBandStateUndo_;
  // The discount texts and their selection of the last print, handed to the next one.
  QStringList printSkontoTexts_;
  QList<bool> printSkontoSelected_;
  void UndoActiveBandState();
  // "+Wert": the tree shows quantities and totals.
  bool explorerValues_ = false;
  // The window width and splitter position kept for the tree pane.
  int firstWidth_ = 707;
  int splitterPos_ = 704;
  // The settings file showed the pane: it is opened when the window is first shown.
  bool treePaneRestored_ = false;
  // The node focused before a refresh: its `ID` and the tree's scroll position; -1 when none.
  int treeNodeId_ = -1;
  int treeTopIndex_ = -1;
  // The sign of the last wheel turn (-1 down, 1 up) and whether Shift was held.
  int wheelDirection_ = 0;
  bool wheelShift_ = false;
  QTimer* timerWheel_ = nullptr;
  class TPosTreeModel* treeModel_ = nullptr;
  QMenu* treeMenu_ = nullptr;
  // The tree's own views of the chain file: positions, lots, titles.
  std::unique_ptr<TVAccess> treePos_, treeLos_, treeTtl_;
  bool treeRunHooked_ = false;
  // The document the tree was read for (key and kind); another one is read at the next run's end.
  QString treeDocument_;
  bool OpenTreeViews();
  // Refreshes the tree at the end of a layout run while TreeRefreshPending is set.
  void HookTreeRefresh();
  QString OpenDocumentName() const;
  // The tree's font for its width.
  void PageSplitterResize();
  void PosTreeListDblClick();
  void PosTreeListMouseDown(const QPoint& at);
  void TimerWheelTimer();
  // The toolbar's button or menu entry name: disabled, or enabled when its command is built.
  void EnableCommand(const QString& name, bool on);
  // The address band writes its fields into the head record while the first page is shown.
  void StoreAddressOfFirstPage();

  // ---- Price reconciliation (PageEditorReconcile.cpp)
  void ConnectReconcileCommand();
  // Shown at the bottom of the window while a reconciliation runs.
  QProgressBar* progressAbgleich_ = nullptr;
  // ---- State of the taking into the catalogue (PageEditorCatalogueIn.cpp)
  // The position bands' two entries reach the latest window that lives.
  void ConnectCatalogueInCommands();
  void DisconnectCatalogueInCommands();
  bool catalogueInHooked_ = false;

  // ---- State of the catalogue take-over and import (PageEditorTakeOver.cpp, PageEditorImport.cpp)
  TVAccess* CatalogueView(const char* name, TableId table, const char* dictionary);
  TTakeOverViews TakeOverViews(QChar kind);
  // A position band behind the active band, its new record linked; nullptr when that failed.
  TWKPosBand* NewItemPositionBand();
  // What every band made for an item gets: remembered, selected, counted.
  void ItemBandTaken(TWKPosBand* band, TPosImportCounters* counters);
  std::map<std::string, std::unique_ptr<TVAccess>> catalogueViews_;
  std::shared_ptr<TPos_Kalk> kalk_;
  std::shared_ptr<TPartsListImport> import_;
  // The import run's own view of the chain, so that it keeps its position across the run.
  std::shared_ptr<TVAccess> importPos_;
  // The position band made last for an item: an import run of kind "I" fills its parts list.
  QPointer<TWKPosBand> lastItemBand_;

  // ---- State of the calculation and measurement commands (PageEditorCalc.cpp)
  void ConnectCalculationCommands();
  // Whether the left toolbar takes commands and the active band is a position band (nullptr
  // otherwise).
  TWKPosBand* CommandPositionBand();
  void OpenCalculation(TWKPosBand* band, bool fullForm);
  // The measurement of band's position, its changes going to the band.
  calc::TPositionMeasurementInput MeasurementOf(const TWKPosBand& band);
  // The head record stored and unlocked for a window that writes it; true when it was stored.
  bool ReleaseHeadRecord();
  // The head record read again with the editor's lock.
  void RetakeHeadRecord();
  // The band whose window is open: the change callback reaches it.
  QPointer<TWKPosBand> calcBand_;
  // The position band activated last: the drop target.
  QPointer<TWKPosBand> dropBand_;
  QString droppedText_;
  QMenu* dropMenu_ = nullptr;
  // ---- State of the project properties (PageEditorProperties.cpp)
  void ConnectPropertiesCommands();
  // Panel4 as it is without a document.
  void ClearPanel4();
  // The text menu of the down-payment invoice (reduced) or of every other kind.
  void ShowInvoiceTextItems(bool reduced);
  // The band an invoice text goes below: the active one, else the page's last lot, position,
  // title or text band.
  TWKCustomBand* InvoiceTextAnchor();
  // The extended-address file (rADR), opened on first use; nullptr when it cannot be opened.
  TVAccess* AddressView();
  QLabel* panel4_ = nullptr;
  QPointer<TInfo> info_;
  std::unique_ptr<TVAccess> adl_;
};

}  // namespace editor
