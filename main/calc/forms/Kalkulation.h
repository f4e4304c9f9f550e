// TKalkulation: the position calculation form ("Kalkulation"). It calculates one position of a
// project: its costs per cost kind and level, the factors, the project's multipliers and the unit
// price, with the position's parts list in the grid below, and beside it where the whole project
// stands (ProjectTotals, filled by the document editor's totals worker).
//
// Opened modally for the position under the cursor, in parts-list mode (0) or calculation mode
// (1, a tool window). The caller creates it, calls InitPosition, sets OnPriceChanged, shows it
// and reads FKTUpdated() and PositionsRecalculated() after it closed.
//
// What a caller may rely on:
// - Every change runs the engine (TPos_Kalk::CalcPosTotal) on the form's position view and keeps
//   the project totals in step; only "Be&enden" posts: the position, its parts list, the project
//   record when its multipliers or level changed, and then every position of the project on the
//   levels concerned. A failed update is shown and the form stays open.
// - The form owns its views (positions twice, parts list, catalogues) and its totals worker; the
//   project view and the services are the caller's and outlive the form.
// - Entries whose service is unset (catalogue search, document search, DIGIS file, supplier
//   prices) are disabled. Messages go through the message service. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "GetFir_Para.h"
#include "calc/core/CalcState.h"
#include "calc/core/CalculationWindowTypes.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PartsList.h"
#include "calc/core/ProjectTotals.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TForm_Controll;
class TFormPosition;
class TOvcPictureField;
class TPos_Kalk;
class TVAccess;

namespace editor {
class TWKSummaryController;
struct TWKSummaryTotals;
}  // namespace editor

namespace calc {
struct CalcState;
class KalkGridModel;
class PartsGrid;
}  // namespace calc

// What the form stands on, handed in by its opener; the referenced objects outlive the form.
struct TKalkulationServices {
  TForm_Controll* Controll = nullptr;  // opens the form's views
  calc::CalcState* State = nullptr;    // the program-wide level and time-entry unit
  TFirmSettings Firm;                  // the firm settings read at start
  calc::KalkSettings Engine;           // the engine's share of them
  QString SettingsIniFile;             // "_Werkora.ini" of the user; empty: no placement
  // The catalogue search: calls takeOver with the kind letter and catalogue record position of
  // each item taken over (once in single mode, per item when multiple). Unset: "&Suchen ",
  // "Mehrfach" and F2 are disabled.
  using TakeOver = std::function<void(const QString& kind, uint32_t recordPosition)>;
  std::function<void(QWidget* parent, bool multiple, const TakeOver& takeOver)> SearchCatalogue;
  // The document search in position-choice mode: entries ending in ";" and the record position.
  // Unset: "&Kopieren" is disabled.
  std::function<QStringList(QWidget* parent)> ChoosePositions;
  // The open dialog of DIGIS (UGS) files in that folder: the chosen file, empty when cancelled.
  // Unset: "&DiGiS" is disabled.
  std::function<QString(const QString& initialFolder)> ChooseDigisFile;
  // The supplier search of the DIGIS question: the supplier's sign. Unset: the question is skipped.
  std::function<std::optional<QString>()> ChooseSupplierSign;
  // The supplier-price dialog (F3 in the grid). Unset: F3 does nothing.
  std::function<std::optional<calc::SupplierPriceChoice>(const calc::SupplierPriceRequest&)>
      ChooseSupplierPrice;
  // The main window's status line (the application hint).
  std::function<void(const QString& text)> ShowHint;
};

class TKalkulation : public QDialog {
  Q_OBJECT

 public:
  enum Mode { kPartsListMode = 0, kCalculationMode = 1 };
  enum Page { kPagePosition = 0, kPageTitel = 1, kPageLos = 2, kPageEndpreis = 3 };

  // The form's caller: the field name, the form's position view and the new unit price.
  using TPriceChanged =
      std::function<void(TKalkulation* sender, const QString& field, TVAccess& pos, double price)>;

  explicit TKalkulation(TKalkulationServices services, QWidget* parent = nullptr);
  ~TKalkulation() override;

  // Prepares the form for the position at positionRecord of the project view fkt (the caller's,
  // standing on the project); callerText is kept and not used; erstePos is the project's first
  // chain position.
  void InitPosition(TVAccess& fkt, uint32_t positionRecord, bool hideEndPrice, int mode,
                    const QString& callerText, uint32_t erstePos);

  TPriceChanged OnPriceChanged;
  bool FKTUpdated() const { return totals_.FKTUpdated(); }
  bool PositionsRecalculated() const { return positionsRecalculated_; }
  double NewUnitPrice() const { return newPrice_; }

  // ---- The form's operations and handlers (buttons, keys, focus), also for tests.
  void FormShow();
  // "Be&enden": false when an update failed and the form stays open.
  bool TButtonESCClick();
  void TabSet1Change(int index);
  void TabSet2Change(int index);
  void PageControl1Change(int index);
  void Label14Click();
  void RecalcPosition();
  void ShowPositionValues();
  void SetFixedPriceMode();
  void ShowPartsListNet();
  void ShowProjectTotals();
  void ShowEndPrice(int changedKind);
  void ShowTimeUnit();
  void ShowPositionTime();
  void StorePositionTime();
  void ShowTotalTime();
  void SummaryDone(const editor::TWKSummaryTotals& totals);
  void AdjustProjectTotals(bool withTime, char op, double quantity, int level, int kind);
  void sbutKalkJetztClick();
  // Entering and leaving the cost fields: kind 1..5 for KLKNetto<k> and KLKFaktor<k>.
  void KLKNettoEnter(int kind);
  void KLKNettoExit(int kind);
  void KLKFaktorEnter(int kind);
  void KLKFaktorExit(int kind);
  void KLKZeit1Enter();
  void KLKZeit1Exit();
  void KLKMittellohnEnter();
  void KLKMittellohnExit();
  void EPKMultExit(int kind);
  // The menus of the time field and of the total time, by item index.
  void TimeUnitMenuClick(int index);
  void TotalTimeMenuClick(int index);
  QMenu* TimeUnitMenu() const { return timeUnitMenu_; }
  QMenu* TotalTimeMenu() const { return totalTimeMenu_; }

  // ---- State, for tests and the caller.
  int CurrentLevel() const { return level_; }
  int OpeningLevel() const { return openingLevel_; }
  int FormMode() const { return mode_; }
  bool PositionLoaded() const { return loaded_; }
  bool FixedPriceMode() const { return fixedPrice_; }
  bool DiffTimesQuantity() const { return diffTimesQuantity_; }
  bool PartsListChanged() const { return partsListChanged_; }
  void SetPartsListChanged(bool value) { partsListChanged_ = value; }
  bool TotalsRunning() const { return totals_.Running(); }
  double Quantity() const { return menge_; }
  int StatDr() const { return statDr_; }
  calc::ProjectTotals& Totals() { return totals_; }
  calc::PartsList& Parts() { return *parts_; }
  calc::KalkGridModel* GridModel() const { return gridModel_; }
  TVAccess& PositionView() { return *posklk_; }
  TPos_Kalk& Engine() { return *engine_; }
  editor::TWKSummaryController& Worker() { return *worker_; }

  // ---- The widgets, by their names.
  QTabWidget* PageControl1() const { return pages_; }
  QTabBar* TabSet1() const { return tabSet1_; }
  QTabBar* TabSet2() const { return tabSet2_; }
  QLabel* Header(const char* name) const;
  TOvcPictureField* Field(const QString& name) const;
  QLabel* LabelZeit() const { return labelZeit_; }
  QLabel* Label11() const { return label11_; }
  QLabel* Label13() const { return label13_; }
  QLabel* Label14() const { return label14_; }
  QLabel* GesamtZeit() const { return gesamtZeit_; }
  QFrame* PanelNetto() const { return panelNetto_; }
  QFrame* PanOhneBerechnung() const { return panOhneBerechnung_; }
  QLabel* PanOhneBerechnungText() const { return panOhneText_; }
  QPushButton* SbutKalkJetzt() const { return sbutKalkJetzt_; }
  QTableView* OvcTable1() const { return grid_; }
  QToolBar* Toolbar() const { return toolbar_; }
  QPushButton* Beenden() const { return beenden_; }
  enum class Button { Suchen, Mehrfach, Loeschen, Einfuegen, Digis, Aufloesen, Kopieren };
  QAction* Action(Button button) const;

  // ---- The row operations of the grid's toolbar and keys.
  void TButtonInsertClick();
  void TButtonDeleteClick();
  void TButtonSearchClick();
  void SBAufloesenClick();
  void SBDigisClick();
  void SBKopieClick();
  void LieferantenPreis();
  void InsertManualMaterialRow();
  // The catalogue take-over and the copy by positions that the searches call.
  // The single take-over of the search on the active row, with the protocol on all levels.
  void TakeOverCatalogueItem(const QString& kind, uint32_t position);
  // The copy of "&Kopieren" with the chosen entries (";" and the record position each).
  void CopyFromPositions(const QStringList& entries);
  int ActiveRow() const;
  int ActiveColumn() const;
  void SetActiveCell(int row, int column);
  // The firm unit of index 1..10 into the active row (the units menu and the digit keys).
  void FillEinheit(int index);
  void GridEnter();
  void GridExit();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void done(int result) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Layout (KalkulationPages.cpp).
  void BuildForm();
  QWidget* BuildHeader();
  QWidget* BuildPositionPage();
  QWidget* BuildEndPricePage();
  QWidget* BuildPartsListPanel();
  TOvcPictureField* NumberField(const QString& name, const QString& mask, bool editable);
  void Connect();

  // Behaviour (Kalkulation.cpp).
  void OpenViews();
  void OpenCatalogues();
  static void SetTabIndex(QTabBar* tabs, int index);
  void ShowNetPanel(bool on);
  double HoursPerDay() const;
  bool FKTChanged() const;
  // The project's AUFEBENE as the form reads it (outside 1..3: 1).
  int ProjectLevel() const;
  // Update_FKT with its failure shown; true when the project record was written.
  bool WriteProject();
  bool IsCostField(QObject* o) const;
  // The parts list and its grid (KalkulationParts.cpp).
  void CreatePartsList();
  void SyncPartsHost();
  void ConnectGrid();
  bool GridEvent(QObject* watched, QEvent* event);
  void EnableToolbar(bool enabled);
  void ShowArmed();
  void CommitGridEdit();
  void StartTotals();
  void ShowHeaderPosition();
  void ShowPrice(TOvcPictureField* field, double value);
  static void Colour(TOvcPictureField* field, bool red);
  double PosNumber(const std::string& field) const;
  void SetPosNumber(const std::string& field, double value);
  bool FestOn(int level) const;
  void ShowCaption();
  void FocusFirstField();
  void ShowMessage(const QString& text);
  void Hint(const QString& text);
  void FormClose();
  void SetPartsToolbarVisible(bool visible);
  void UpdateAufloesen();
  void ActiveCellChanged(int row, int column, int previousRow);

  TKalkulationServices services_;
  calc::CalcState* state_;
  calc::CalcState ownState_;  // when the opener hands none
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<TVAccess> posklk_, posklkTth_, pstk_;
  std::unique_ptr<TVAccess> lha_, mat_, lei_, lma_, ger_, frm_;
  bool catalogueOpen_ = false;
  calc::PartsListHost host_;
  std::unique_ptr<calc::PartsList> parts_;
  std::unique_ptr<calc::PartsGrid> partsGrid_;
  QMenu* unitsMenu_ = nullptr;
  calc::ProjectTotals totals_;
  editor::TWKSummaryController* worker_ = nullptr;
  TFormPosition* formPosition1_ = nullptr;
  TFormPosition* formPosition2_ = nullptr;

  TVAccess* fkt_ = nullptr;
  int mode_ = kCalculationMode;
  int level_ = 1;
  int openingLevel_ = 1;
  double angebLohn_[4] = {};
  double gemKosten_ = 0;
  double gemKostenDM_ = 0;
  uint32_t erstePos_ = 0;
  QString callerText_;
  QString kommNr_, losNr_, titelNr_, posNr_;
  QString captionLos_, captionTitel_;
  double menge_ = 0;
  int statDr_ = 0;
  bool fixedPrice_ = false;
  bool loaded_ = false;
  bool levelKept_ = false;  // the user agreed to keep a changed level: AUFEBENE is to be written
  bool partsListChanged_ = false;
  bool diffTimesQuantity_ = false;
  bool factorChanged_ = false;
  bool zeitModified_ = false;
  bool showPositionTimeOnce_ = false;
  int totalTimeUnit_ = 1;
  bool positionsRecalculated_ = false;
  double newPrice_ = 0;
  int rememberedHeight_ = 0;    // from InitPosition
  int positionPageHeight_ = 0;  // kept by resizeEvent while the page "Position" is shown
  bool closing_ = false;

  // Widgets.
  QWidget* header_ = nullptr;
  std::vector<QLabel*> headerLabels_;
  QTabWidget* pages_ = nullptr;
  QTabBar* tabSet1_ = nullptr;
  QTabBar* tabSet2_ = nullptr;
  std::vector<TOvcPictureField*> fields_;
  std::array<TOvcPictureField*, 6> klkNetto_{}, klkFaktor_{}, klkMulti_{}, klkBrutto_{}, klkDiff_{},
      gGes_{}, gGesDif_{}, stkNetto_{}, gesNetto_{};
  TOvcPictureField *klkZeit1_ = nullptr, *klkMinLohn_ = nullptr, *klkMittellohn_ = nullptr;
  TOvcPictureField *klkNettoG_ = nullptr, *klkBruttoG_ = nullptr, *klkFaktorG_ = nullptr,
                   *klkDiffG_ = nullptr, *gGesT_ = nullptr, *gGesDifT_ = nullptr,
                   *stkNettoGes_ = nullptr, *gesNettoG_ = nullptr;
  std::array<TOvcPictureField*, 8> epkNetto_{}, epkFaktor_{}, epkBrutto_{}, epkDiff_{}, epkMult_{},
      epkBruttoN_{}, epkDiffN_{};
  TOvcPictureField *epkDiffNF_ = nullptr, *epkDiffNP_ = nullptr, *epkNettoG_ = nullptr,
                   *epkFaktorG_ = nullptr, *epkBruttoG_ = nullptr, *epkDiffG_ = nullptr,
                   *epkBruttoNG_ = nullptr, *epkDiffNG_ = nullptr;
  std::array<bool, 6> epkModified_{};
  QLabel *labelZeit_ = nullptr, *label11_ = nullptr, *label13_ = nullptr, *label14_ = nullptr,
         *gesamtZeit_ = nullptr, *panOhneText_ = nullptr;
  QFrame *panelNetto_ = nullptr, *panOhneBerechnung_ = nullptr;
  QPushButton* sbutKalkJetzt_ = nullptr;
  QMenu *timeUnitMenu_ = nullptr, *totalTimeMenu_ = nullptr;
  QTableView* grid_ = nullptr;
  calc::KalkGridModel* gridModel_ = nullptr;  // partsGrid_'s
  QToolBar* toolbar_ = nullptr;
  std::array<QAction*, 7> actions_{};
  QPushButton* beenden_ = nullptr;
};

// The calculation of input's position on services, modal, as the program hands it to the
// document editor: shown through run, its exec when run is unset.
calc::TPositionCalculationResult RunPositionCalculation(
    TKalkulationServices services, QWidget* owner, const calc::TPositionCalculationInput& input,
    const std::function<void(TKalkulation& window)>& run = {});
