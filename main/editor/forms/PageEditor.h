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
#include <functional>
#include <memory>

#include "Notiz.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/WKPositionContr.h"
#include "editor/core/WKPositionController.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/WKCustomBand.h"

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWheelEvent;
class TForm_Controll;
class TVAccess;

namespace print {
class TWKFormController;
class TWKPageSizeController;
}  // namespace print

namespace editor {

class TWKWorkPage;
class TWKCustomPage;
class TWKFirstPage;
class TWKNextPage;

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
  // The document chooser on the editor's views; the chooser window when not set.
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
  // The position bands' OnGPreisChanged.
  void TotalChanged();
  // The toolbar states while a band of the layout band type is active (set on every band built
  // or inserted).
  void SetBandActivationHandlers(TWKCustomBand* band, int bandType);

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
  QTreeWidget* posTree_ = nullptr;
  QSpinBox* actPageCount_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* fontPanel_ = nullptr;
  QMenu* lastDocMenu_ = nullptr;
  TTextForm* textForm_ = nullptr;
  std::unique_ptr<TNotizForm> notes_;

  TWKStreamController stream_;
  TWKPositionContr positionContr_;
  // What the position bands' services held before this window set its foundation there.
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

  // ---- State of the new-document command (PageEditorNew.cpp)

  // ---- State of the page and view commands (PageEditorView.cpp)

  // ---- State of the tree and view commands (PageEditorTree.cpp)
};

}  // namespace editor
