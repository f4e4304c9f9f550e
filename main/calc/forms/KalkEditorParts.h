// TKalkEditorParts: the parts list of the calculation editor's position page. The grid
// `OvcTable1` shows the parts list of the editor's current position row, and the tool bar
// `ToolBarPanel` ("&Suchen ", "&Löschen", "Ein&fügen", "&Auflösen", "&DiGiS", "Mehrfach") is a
// widget of its own, which the editor places. The rows, storage, sums, cell rules and row
// operations are PartsList's under the editor's options; the minus/plus protocol changes the
// current row (Netto, Zeit1, StdLohn of a level) and prices it through the row store.
//
// What a caller may rely on:
// - Only a position of kind "S" or "X" whose unit does not begin with "%" has a parts list; for
//   any other row Load gives false, the grid is disabled and the tool bar hidden.
// - Entering the grid reads the list again and marks it touched; leaving the grid takes an open
//   cell edit, stores the list when it was touched, sums the level, shows the position and moves
//   the focus to the factors. The tool bar is shown only while the grid has the focus.
// - The widget owns its record views: the parts lists (opened at creation) and the catalogues
//   (opened when the grid is first entered); the host's objects outlive the widget.
// - Entries whose hook is unset (catalogue search, supplier price, DIGIS file) are disabled.
//   Messages go through the message service. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "GetFir_Para.h"
#include "calc/core/PartsList.h"

class QAction;
class QMenu;
class QTableView;
class QToolBar;
class TForm_Controll;
class TVAccess;

namespace calc {
class KalkGridModel;
class KalkRowStore;
class PartsGrid;
struct TKalkZeile;
}  // namespace calc

// What the parts list needs of the calculation editor. The pointed-to objects outlive the widget;
// the editor fills the project values when it opens a project.
struct KalkEditorPartsHost {
  TForm_Controll* Controll = nullptr;  // opens the widget's views
  calc::KalkRowStore* Store = nullptr;
  calc::TKalkZeile* Row = nullptr;  // the editor's current row
  const int* Index = nullptr;       // its index in the store
  TVAccess* Fkt = nullptr;          // the project view (material prices, supplier prices)
  TVAccess* Pos = nullptr;          // the position view POSKLK

  // The open project: its number and the values read from its record.
  QString KommNr;
  double AngebLohn[4] = {};  // offer wage per level 1..3
  double GemKosten = 0;      // overhead percentage
  double GemKostenDM = 0;    // overhead amount per hour
  TFirmSettings Firm;

  // The position sheet. ShowPosition shows the current row again (without reading the list);
  // after a plus step on the current level the hints of the factors and the position are shown
  // again while PositionShown (unset: always).
  std::function<void()> ShowPosition;
  std::function<void()> ShowFactorHints;
  std::function<bool()> PositionShown;
  std::function<void(bool visible)> ShowSumsPanel;
  // Moves the focus to KLKFaktor1 on the position page, EPKMult1 on the end-price page (Escape
  // in the grid, and after leaving it).
  std::function<void()> FocusFactors;
  // The main window's status line.
  std::function<void(const QString& text)> ShowHint;

  // The catalogue search: calls takeOver with the kind letter and catalogue record position of
  // each item taken over (once in single mode, per item when multiple). Unset: "&Suchen ",
  // "Mehrfach" and F2 are disabled.
  using TakeOver = std::function<void(const QString& kind, uint32_t recordPosition)>;
  std::function<void(QWidget* parent, bool multiple, const TakeOver& takeOver)> SearchCatalogue;
  // The supplier-price dialog (F3). Unset: F3 does nothing.
  std::function<std::optional<calc::SupplierPriceChoice>(const calc::SupplierPriceRequest&)>
      ChooseSupplierPrice;
  // The supplier search of the DIGIS question: the supplier's sign. Unset: no sign is used.
  std::function<std::optional<QString>()> ChooseSupplierSign;
  // The open dialog of DIGIS (UGS) files in that folder: the chosen file, empty when cancelled.
  // Unset: "&DiGiS" is disabled.
  std::function<QString(const QString& initialFolder)> ChooseDigisFile;
};

class TKalkEditorParts : public QWidget {
  Q_OBJECT

 public:
  explicit TKalkEditorParts(KalkEditorPartsHost host, QWidget* parent = nullptr);
  ~TKalkEditorParts() override;

  KalkEditorPartsHost& Host() { return host_; }
  QTableView* OvcTable1() const { return grid_; }
  QToolBar* ToolBarPanel() const { return toolbar_; }
  calc::KalkGridModel* GridModel() const { return model_; }
  calc::PartsList& List() { return *list_; }

  // ---- The position page
  // Reads the parts list of the current row on level into rows 1 ... and sums it; the active cell
  // becomes row 1, "KZ". False: the row has no parts list (rows cleared, grid disabled, tool bar
  // hidden).
  bool Load(int level);
  // Empties the rows (the position shown has none).
  void Clear();
  calc::CostKindTotals Sums(int level) const;
  void Sum(int level);
  bool Loaded() const { return loaded_; }
  bool Focused() const { return focused_; }
  // Ends an open cell edit, taking its value.
  void CommitEdit();
  void SetGridEnabled(bool enabled);

  // ---- The surcharge sheet, on any position row
  // Reads the list of row's position on level; the number of rows read.
  int LoadRow(const calc::TKalkZeile& row, int level);
  calc::PartsListRow& PartsRow(int i) { return list_->Row(i); }
  // The minus and plus steps on the editor's current row.
  void MinusStep(int level);
  void PlusStep(int level);
  // Stores the rows for the position last read; false when it failed (message shown).
  bool Save();

  // ---- Handlers of the grid and the tool bar, also for tests
  void OvcTable1Enter();
  void OvcTable1Exit();
  void TButtonSearchClick();
  void TButtonInsertClick();
  void TButtonDeleteClick();
  void SBAufloesenClick();
  void SBDigisClick();
  void LieferantenPreis();
  void FillEinheit(int index);
  // A catalogue item taken over into the active row, as the single search does.
  void TakeOverCatalogueItem(const QString& kind, uint32_t recordPosition);
  int ActiveRow() const;
  int ActiveColumn() const;
  void SetActiveCell(int row, int column);
  QAction* Action(const char* objectName) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KalkEditorPartsHost host_;
  calc::PartsListHost listHost_;
  std::unique_ptr<calc::PartsList> list_;
  std::unique_ptr<TVAccess> pma_, mat_, lei_, lha_, ger_, frm_, lma_;
  bool materialsOpen_ = false, cataloguesOpen_ = false;
  QTableView* grid_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* unitsMenu_ = nullptr;
  std::unique_ptr<calc::PartsGrid> partsGrid_;
  calc::KalkGridModel* model_ = nullptr;  // partsGrid_'s
  int level_ = 1;
  bool loaded_ = false;   // the current row has a parts list, read into the rows
  bool focused_ = false;  // the grid has the focus
  bool touched_ = false;  // entered or changed since the list was last stored
  bool toolBarShown_ = false;

  void BuildUi();
  void SyncListHost();
  void OpenCatalogues();
  void ApplySums(int level, char op, bool editStart, const calc::CostKindTotals& sums);
  void ReadList(const calc::TKalkZeile& row, int level);
  void ActiveCellChanged(int row, int column, int previousRow);
  void ShowToolBar(bool visible);
  void UpdateAufloesen();
  void ShowArmed();
};
