// TKalkForm: the calculation editor ("Kalkulation", module 9). A whole project is calculated in
// one window: on the right the tree of its lots, titles and positions, on the left one sheet at a
// time on one calculation level: the position sheet with its parts list, the sums of a title, of
// a lot or of the whole project, the calculation groups, the coverage and the surcharges.
//
// The window owns the background calculation (calc::TDMKalk), which loads the rows and keeps the
// project totals on its workers; the window reacts to its events on the main thread. The frame
// and the position sheet are built here; the other sheets and the parts list are widgets of their
// own that hang on the frame through the hook structs Sheets and Parts. A sheet whose hooks are
// unset has its tab disabled; without Parts there is no parts list (grid area disabled, sums 0).
//
// What a caller may rely on:
// - A project is opened by number (OpenProject; "&Projekt" asks ChooseProject for it). A project
//   open in the document editor or the measurement editor, a project record locked elsewhere
//   (status 84) and a chain without positions are refused with the messages of the window; an
//   order or invoice project opens after a warning. The open project's number stands in
//   projects::OpenProjectValues().CalcProjectNo until the window closes.
// - The project record is read with the services' lock bias and stays locked while it is open.
// - Changed rows reach their chain records when the tree selection or the page changes and when
//   the window closes; closing waits for a running totals pass (refused close, 500 ms timer).
// - Services whose hook is unset disable their entry ("&Projekt", "&Info    "); "Aus&gabe" then
//   opens the calculation print (TKlkPrint) on the window's service object.
// - Messages go through the message service. Main thread only.
#pragma once

#include <qwindowdefs.h>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

#include <functional>
#include <memory>
#include "LibraryEntryPoints.h"

#include "GetFir_Para.h"
#include "calc/core/CalcState.h"
#include "calc/core/KalkRow.h"
#include "calc/core/PartsList.h"

class QLabel;
class QMenu;
class QProgressBar;
class QStandardItem;
class QStandardItemModel;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeView;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TVAccess;
class TWKNotifyPanel;
class TWKPageControl;
class TWKSplitter;
class TWKStringEdit;

namespace calc {
class TDMKalk;
}

namespace print {
struct TPrinters;
class TReportOutput;
}  // namespace print

// What the window stands on, handed in by its opener; the referenced objects outlive the window.
struct TKalkFormServices {
  TForm_Controll* Controll = nullptr;  // opens the window's views
  calc::CalcState* State = nullptr;    // the program-wide level and time-entry unit
  TFirmSettings Firm;                  // the firm settings read at start
  QString SettingsIniFile;             // "_Werkora.ini" of the user; empty: no placement
  QString RootDir;                     // the program's root folder (the price-sheet bridge)
  QString DataSetName;                 // handed to the price sheets
  // The lock the project record is read with: 200 (single record, no wait) where more than one
  // workstation works, else 0.
  uint16_t LockBias = 200;
  // The project search ("Projekte suchen..."): the chosen project number, empty when none.
  // Unset: "&Projekt" is disabled.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The project explorer, read-only, on the project record at projectPos. Unset: "&Info    " is
  // disabled.
  std::function<void(QWidget* parent, uint32_t projectPos)> ShowProjectInfo;
  // The calculation print of the project record at projectPos on level with partial quantity
  // count partialCount. Unset: TKlkPrint, shown modally.
  std::function<void(QWidget* parent, uint32_t projectPos, int level, int partialCount)>
      PrintCalculation;
  // The printer list and current printer of that print; unset: its own.
  print::TPrinters* Printers = nullptr;
  // Where the calculation and metal prints show and print; unset: nowhere.
  print::TReportOutput* Output = nullptr;
  // The main window's status line (the application hint).
  std::function<void(const QString& text)> SetStatusHint;
};

class TKalkForm : public QWidget {
  Q_OBJECT

 public:
  // Page codes; the tab index is the code - 1.
  enum Page {
    kNoPage = 0,
    kPagePosition = 1,
    kPageTitel = 2,
    kPageLos = 3,
    kPageEndpreis = 4,
    kPageGruppen = 5,
    kPageDeckung = 6,
    kPageZuschlag = 7,
  };

  // The calls the frame makes into the other sheets. A page whose hooks are unset has its tab
  // disabled: "Titel" needs ShowTitleSums, "Los" ShowLotSums, "Endpreis" ShowEndPrice,
  // "Gruppen" LoadGroupList, "Deckung" FillCoverage, "Zuschlag" LoadSurcharges.
  struct Sheets {
    std::function<void()> ShowTitleSums, ShowLotSums, ShowEndPrice;
    // The title and lot multipliers were set to 1 (before a lot or title head is shown).
    std::function<void()> ResetTitleLotMultipliers;
    // Committing the pages: apply changed title or lot multipliers, store end multipliers,
    // store the group, coverage and surcharge changes.
    std::function<void()> CommitTitle, CommitLot, CommitEndPrice;
    std::function<void()> CommitGroups, CommitCoverage, CommitSurcharges;
    // An end sum runs on the end-price page (closing waits for it); EndSumDone clears that mark
    // when a totals pass has ended.
    std::function<bool()> EndSumRunning;
    std::function<void()> EndSumDone;
    std::function<void(int row)> LoadGroupList;
    std::function<void()> FillCoverage, LoadSurcharges;
    // Clears every changed mark of the sheets (a project is opened, the window is shown).
    std::function<void()> ClearMarks;
    // Redraws the coverage sheet's time label in the display mode.
    std::function<void()> ShowCoverageTime;
    // The copper sums of the project (before the price sheets, with copper surcharges not
    // included in the prices) and the sums text of the price sheets; unset: none, empty text.
    std::function<void()> ComputeCopper;
    std::function<QString()> SumsText;
    // The sums panel moved between "Titel", "Los" and "Endpreis"; the group panel between
    // "Gruppen" and "Deckung"; the coverage list below it on "Deckung"; the surcharge sheet.
    QWidget* PanelGES = nullptr;
    QWidget* PanelGRP = nullptr;
    QWidget* GroupTable = nullptr;  // the group grid above PanelGRP on "Gruppen"
    QWidget* CoverageList = nullptr;
    QWidget* SurchargeSheet = nullptr;
  };

  // The parts list of the position shown, in the containers PartsGridArea and PartsToolbarArea.
  struct Parts {
    // Reads the list of the position in POSKLK on level; true when the position has one.
    std::function<bool(int level)> Load;
    std::function<void()> Clear;
    std::function<calc::CostKindTotals(int level)> Sums;
    std::function<void(int level)> Sum;
    std::function<bool()> Loaded, Focused;
    // Ends a running cell edit and takes its value.
    std::function<void()> CommitEdit;
    std::function<void(bool enabled)> SetGridEnabled;
    // Hides the list's tool bar (the list shows it itself while its grid has the focus).
    std::function<void()> HideToolbar;
  };

  explicit TKalkForm(TKalkFormServices services, QWidget* parent = nullptr);
  ~TKalkForm() override;

  // Hangs the sheets and the parts list on the frame (before the window is shown).
  void SetSheets(Sheets sheets);
  void SetParts(Parts parts);

  // ---- Handlers, also for tests.
  void TButtonBearbeitenClick();
  // Opens the project numbered number (steps of "&Projekt" after the search).
  void OpenProject(const QString& number);
  void TButtonEndeClick();
  void TButtonDruckenClick();
  void TButtonEFBClick();
  void InfoButtonClick();
  void Timer1Timer();
  void TabSetPOSChange(int index);
  void TabSetEPChange(int index);
  // The items of the time display menu (mode 0..4) and of the time-entry menu (unit 0..4).
  void TimeDisplayMenuClick(int index);
  void TimeEntryMenuClick(int index);
  QMenu* TimeDisplayMenu() const { return timeDisplayMenu_; }
  QMenu* TimeEntryMenu() const { return timeEntryMenu_; }
  QMenu* TreeMenu() const { return treeMenu_; }
  // Position sheet: entering and leaving its fields (kind 1..5).
  void KLKNettoEnter(int kind);
  void KLKNettoExit(int kind);
  void KLKFaktorExit(int kind);
  void KLKMittellohnExit();
  void KLKZeit1Exit();

  // ---- What the sheets use of the frame.
  calc::TDMKalk& DMKalk() { return *dm_; }
  const calc::TKalkZeile& CurrentRow() const { return current_; }
  calc::TKalkZeile& CurrentRow() { return current_; }
  int CurrentIndex() const { return currentIndex_; }
  // Where the index lives, for widgets that read it as it changes.
  const int* CurrentIndexAddress() const { return &currentIndex_; }
  // The current row and index (index -1: none), without showing anything.
  void SetCurrentRow(const calc::TKalkZeile& row, int index);
  // Shows row n (-1: the current row again) on its page.
  void ShowRow(int n);
  int Level() const { return level_; }
  // The level of the sheets; the background calculation takes it.
  void SetLevel(int level);
  int StoredLevel() const { return storedLevel_; }
  int PageCode() const { return pageCode_; }
  // Changes the page as a click on its tab does (the page left is committed).
  void GoToPage(int code);
  // Commits the page shown (before a page or tree change, before closing).
  void CommitPage();
  QProgressBar* Meter() const { return meter_; }
  void SetMeter(int percent);
  // Hourglass, page control and tree disabled while on.
  void SetBusy(bool on);
  void SelectTreeRoot();
  int TimeDisplayMode() const { return timeDisplayMode_; }
  // The total-time text of minutes in the display mode.
  QString TimeText(double minutes) const;
  double HoursPerDay() const;
  // The position sheet: the position of the current row (with its parts list), the project
  // columns, the fixed-price look of the level, the time entry, the factor hints, the parts-list
  // sums panel.
  void ShowPosition(bool withPartsList);
  void ShowProjectColumns();
  void SetFixedPriceLook();
  void ShowTimeEntry();
  void RefreshFactorHints();
  void ShowNetPanel(bool on);
  bool FixedPriceLook() const { return fixedLook_; }
  bool HasPartsList() const;
  // The views; GRP_K and ART_KLK are opened on first use.
  TVAccess& FKT_Klk() { return *fkt_; }
  TVAccess& LOSKLK() { return *los_; }
  TVAccess& TITELKLK() { return *titel_; }
  TVAccess& POSKLK() { return *pos_; }
  TVAccess& POSKLK_TTH() { return *posTth_; }
  TVAccess& PSTK() { return *pstk_; }
  TVAccess& GRP_K();
  TVAccess& ART_KLK();
  // The project's values read at opening.
  const QString& ProjectKey() const { return projectKey_; }
  uint32_t ProjectPosition() const { return projectPos_; }
  uint32_t ErstePos() const { return erstePos_; }
  double GemKosten() const { return gemKosten_; }
  double GemKostenDM() const { return gemKostenDM_; }
  double AngebLohn(int level) const { return angebLohn_[level]; }
  const TKalkFormServices& Services() const { return services_; }
  // Where the parts-list grid and its tool bar go.
  QWidget* PartsGridArea() const { return partsGridArea_; }
  QWidget* PartsToolbarArea() const { return toolBarPanel_; }
  // Shows or hides the parts-list tool bar.
  void SetPartsToolbarVisible(bool visible);

  // ---- State, for tests.
  int ToolbarMode() const { return toolbarMode_; }
  bool BridgeLoaded() const { return efb_ != nullptr; }
  bool ClosePending() const;
  QTreeView* TreeView1() const { return tree_; }
  QStandardItemModel* TreeModel() const { return treeModel_; }
  TWKPageControl* WKPageControl1() const { return pages_; }
  TWKSplitter* WKSplitter1() const { return splitter_; }
  QTabBar* TabSetPOS() const { return tabSetPOS_; }
  QTabBar* TabSetEP() const { return tabSetEP_; }
  TOvcPictureField* Field(const QString& name) const;
  // The remembered height of the pages 1, 5, 6 and 7, shared by every opening on the same
  // CalcState.
  int RememberedHeight() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Layout (KalkForm.cpp, KalkFormPosition.cpp).
  void BuildForm();
  QWidget* BuildHead();
  QWidget* BuildToolbar();
  QWidget* BuildTitlePage();
  QWidget* BuildLotPage();
  QWidget* BuildPositionPage();
  QWidget* BuildPositionFields(QWidget* page);
  TOvcPictureField* NumberField(QWidget* parent, const QString& name, const QString& mask,
                                bool editable);
  void BuildMenus();
  void ConnectPositionFields();
  void OpenViews();
  void LoadBridge();

  // Behaviour.
  void FormShow();
  void SetToolbarMode(int mode);
  void SetWindowHeight(int height);
  void ApplySizeLimits();
  QWidget* OuterWindow();
  void PageChanged(int index);
  void ShowPage(int code);
  void PlaceOn(QWidget* panel, QWidget* page, int at);
  void TreeView1Change(const QModelIndex& index);
  void BuildTree();
  void ClearTree();
  void SelectNode(int n);
  void ShowLotHead();
  void ShowTitleHead();
  void ResetTitleLotMultipliers();
  void FocusEndPriceField();
  void FocusFactor1();
  void UpdatePageTabs();
  void Progress(int count, int position);
  void RowsLoaded();
  void TotalsDone();
  void SetWaitCursor(bool on);
  void Hint(const QString& text);
  void ShowTotalTime();
  // Position sheet helpers (KalkFormPosition.cpp).
  void ShowPositionHead();
  bool IsSheetField(QObject* o) const;

  TKalkFormServices services_;
  calc::CalcState* state_;
  calc::CalcState ownState_;  // when the opener hands none
  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_, posTth_, pstk_, grp_, art_;
  bool grpOpen_ = false, artOpen_ = false;
  std::unique_ptr<calc::TDMKalk> dm_;
  Sheets sheets_;
  Parts parts_;
  TDisplayModalFormEFB efb_ = nullptr;
  TFormPosition* formPosition1_ = nullptr;
  QTimer* timer1_ = nullptr;

  // Editor state.
  int toolbarMode_ = 1;
  QString projectNumber_;
  QString projectKey_;
  uint32_t projectPos_ = 0;
  uint32_t erstePos_ = 0;
  calc::TKalkZeile current_;
  int currentIndex_ = -1;
  int pageCode_ = kPagePosition;
  int level_ = 1;
  int storedLevel_ = 1;
  int timeDisplayMode_ = 1;
  double angebLohn_[4] = {};
  double gemKosten_ = 0, gemKostenDM_ = 0;
  double grossTotal_ = 0;  // KlkBruttoG after the last display
  bool rowsLoaded_ = false;
  bool waitCursor_ = false;
  bool changingPage_ = false;  // a page set by the frame itself, not by the user
  bool levelAsked_ = false;    // the level question of this closing was answered
  bool closing_ = false;
  bool partsLoaded_ = false;
  bool fixedLook_ = false;
  // Fields the user changed since they were entered (netto 1..5, factor 1..5, time).
  std::array<bool, 6> nettoChanged_{}, faktorChanged_{};
  bool zeitChanged_ = false;

  // Widgets.
  TWKNotifyPanel* head_ = nullptr;
  std::vector<TWKStringEdit*> headFields_;
  QToolButton* infoButton_ = nullptr;
  TWKSplitter* splitter_ = nullptr;
  TWKPageControl* pages_ = nullptr;
  std::array<QWidget*, 8> page_{};
  QTreeView* tree_ = nullptr;
  QStandardItemModel* treeModel_ = nullptr;
  std::vector<QStandardItem*> nodes_;  // by absolute index: 0 the root, n + 1 row n
  QMenu* treeMenu_ = nullptr;
  QWidget* toolBarPanel_ = nullptr;
  QWidget* partsGridArea_ = nullptr;
  QProgressBar* meter_ = nullptr;
  QToolButton *bBearbeiten_ = nullptr, *bEnde_ = nullptr, *bDrucken_ = nullptr, *bEFB_ = nullptr;
  QWidget* bLeer_ = nullptr;
  QTabBar *tabSetPOS_ = nullptr, *tabSetEP_ = nullptr;
  std::vector<QLabel*> headLabels_;  // lot and title heads, position head
  QLabel* Label(const char* name) const;
  // Position sheet.
  std::vector<TOvcPictureField*> fields_;
  std::array<TOvcPictureField*, 8> klkNetto_{}, klkBrutto_{}, klkDiff_{}, gGes_{}, gGesDif_{},
      gesNetto_{};
  std::array<TOvcPictureField*, 6> klkFaktor_{}, klkMulti_{}, stkNetto_{};
  TOvcPictureField *klkNettoG_ = nullptr, *klkFaktorG_ = nullptr, *klkBruttoG_ = nullptr,
                   *klkDiffG_ = nullptr, *gGesT_ = nullptr, *gGesDifT_ = nullptr,
                   *stkNettoGes_ = nullptr, *gesNettoG_ = nullptr;
  TOvcPictureField *klkZeit1_ = nullptr, *klkMinLohn_ = nullptr, *klkMittellohn_ = nullptr;
  QLabel *label3_ = nullptr, *label12_ = nullptr, *labelZeit_ = nullptr, *gesamtZeit_ = nullptr;
  QWidget* panelNetto_ = nullptr;
  QMenu *timeDisplayMenu_ = nullptr, *timeEntryMenu_ = nullptr;
};
