// TAufmass: the measurement editor ("Aufmass", module 16). The user opens one project, walks its
// lots, titles and positions and measures each position's quantity with the measurement lines
// panel; the totals of the lines become the position's offer quantity and partial quantities and
// are written back into the chain with the position's total. The page "Auftragsbaum" shows the
// chain as a tree, "Teilmengen" every position's 41 quantities side by side for typing them.
// Both pages are views of one row table (calc::AufmassTable); the row number links them.
//
// What a caller may rely on:
// - A project open in the document editor or the calculation editor is refused ("Projekt: " +
//   number + " wird bearbeitet!"), so is a project record locked elsewhere (status 84) and a
//   measurement made by another program (`MassenArt` 1 or 2). While a project is open its record
//   stays locked (the services' lock bias) and projects::OpenProjectValues().MeasureProjectNo
//   holds its number; "&Speichern", "&Nicht speichern" and closing release both.
// - Rows are written back when the panel is left with changes, when the table's active row
//   changes or the table is left, and on "&Speichern". A position's total then follows the
//   position engine on the project's level. A failed write is shown with its status and tried
//   again at the next write-back; "&Speichern" keeps the project open until every row is written.
// - Hooks that are unset disable their entries: "&Bearbeiten" (ChooseProject), "&Info    "
//   (ShowProjectInfo), "Aus&gabe" (PrintMeasurement).
// - Messages go through the message service. Main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GetFir_Para.h"
#include "calc/core/AufmassTable.h"
#include "calc/forms/WKMasEdit.h"

class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class QTreeView;
class QLabel;
class TFormPosition;
class TPos_Kalk;
class TVAccess;

// What the window stands on, handed in by its opener; the referenced objects outlive the window.
struct TAufmassServices {
  TForm_Controll* Controll = nullptr;  // opens the views
  TFirmSettings Firm;       // MasOverwrite (notMASOverWrite), Anschrift_1_2, the engine's
  QString SettingsIniFile;  // "_Werkora.ini" of the user; empty: no placement
  // The lock the project record is read with: 200 (single record, no wait).
  uint16_t LockBias = 200;
  // The project search: the chosen number, empty when none. Unset: "&Bearbeiten" is disabled.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The project explorer, read-only, on the project record at projectPos. Unset: "&Info    " is
  // disabled.
  std::function<void(QWidget* parent, uint32_t projectPos)> ShowProjectInfo;
  // The measurement sheets print of the project record at projectPos, modal. Unset: "Aus&gabe"
  // is disabled.
  std::function<void(QWidget* parent, uint32_t projectPos, int partial)> PrintMeasurement;
  // The chain check of the open project's record at projectPos (a service window), opened by the
  // tree's right mouse button with Shift held. Unset: that button shows the tree menu only.
  std::function<void(QWidget* parent, uint32_t projectPos, const QString& projectNumber)>
      CheckChain;
  // The main window's status line (the application hint).
  std::function<void(const QString& text)> SetStatusHint;
  // The measurement lines panel's services (formula catalogue, subtotal range dialog).
  TWKMasEditServices MasEdit;
};

namespace calc_forms_detail {

// The partial quantities: one row per row of the table, the columns "Position", "Angebot" and
// "T01" to "T40". Positions' quantity cells are edited in place; lots and titles show their number
// in bold and no quantities.
class AufmassTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit AufmassTableModel(calc::AufmassTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  void Reload();
  // The column marked by a header click (0: none) and the column of the current index.
  void SetColumns(int marked, int current);

 private:
  calc::AufmassTable& table_;
  int marked_ = 0;
  int current_ = 0;
};

// The table view of the partial quantities: ends a cell edit in progress on request.
class AufmassGrid : public QTableView {
  Q_OBJECT

 public:
  using QTableView::QTableView;
  // Commits and closes the editor of the current cell, when one is open.
  void EndEdit();
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
};

}  // namespace calc_forms_detail

class TAufmass : public QWidget {
  Q_OBJECT

 public:
  explicit TAufmass(TAufmassServices services, QWidget* parent = nullptr);
  ~TAufmass() override;

  // The steps of "&Bearbeiten" after the search: opens the project of that number.
  void OpenProject(const QString& number);

  // ---- The toolbar
  void TButtonBearbeitenClick();
  void TButtonSpeichernClick();
  void TButtonNichtSpeichernClick();
  void TButtonAusgabeClick();
  void TButtonInfoClick();
  void TButtonZoomClick();
  void TButtonBeendenClick();

  // ---- Parts, also for tests
  int ToolbarMode() const { return toolbarMode_; }
  const QString& ProjectNumber() const { return projectNo_; }
  int CurrentIndex() const { return currentIndex_; }
  calc::AufmassTable& Table() const { return *table_; }
  TWKMasEdit* WKMasEdit1() const { return masEdit_; }
  QTreeView* TreeView1() const { return tree_; }
  QStandardItemModel* TreeModel() const { return treeModel_; }
  calc_forms_detail::AufmassGrid* TRTable() const { return grid_; }
  calc_forms_detail::AufmassTableModel* TableModel() const { return gridModel_; }
  QTabWidget* PageControl() const { return pages_; }
  QToolButton* Button(const char* name) const;
  QLabel* HeadField(const char* name) const;
  int MarkedColumn() const { return markedColumn_; }

  // Page 0 "Auftragsbaum", 1 "Teilmengen".
  void ShowPage(int page);
  // The tree's node of row r (0: the project node) selected as a click does.
  void SelectNode(int row);
  // The table's active cell, as a click on it does.
  void SetActiveCell(int row, int column);
  // A click on the table's column header.
  void HeaderClick(int column);

  // The panel's focus events.
  void WKMasEdit1Enter();
  void WKMasEdit1Exit();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenViews();
  QWidget* BuildHead();
  QWidget* BuildToolbar();
  QWidget* BuildPages();
  void changeToolbar(int mode);
  void AnzKunde();
  bool CheckKomm();
  void Hint(const QString& text);
  void Release();
  void LadeProjekt();
  void BaueBaum();
  void Zuruecksetzen();
  int ZeileVonKnoten() const;
  void FaerbeSpalte();
  int Level() const;

  void TreeChange(const QModelIndex& index);
  void TableRowEntered(int row);
  void TableCellChanged(int row, int column);
  void TableLeft();
  // Hands the record at position to the panel; false when it is not a position of the project.
  bool HandToPanel(int row, bool withTotals);
  void ClearPanel(bool zeroTotals);
  // Writes row r back; false after the failure was shown.
  bool NEWorUPDATE_Pos(int row);
  // The pending panel and table edits written back; false when a row could not be written.
  bool CommitPending();
  void CloseTableEditor();
  int ActiveTableRow() const;

  TAufmassServices services_;
  std::unique_ptr<TVAccess> fkt_, mas_, los_, titel_, pos_, posPanel_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<calc::AufmassTable> table_;
  TFormPosition* formPosition1_ = nullptr;

  QString projectNo_;
  uint32_t projectPos_ = 0;
  int currentIndex_ = 1;
  // The current selection: the kind and numbers of the node or row chosen last.
  char selKind_ = 0;
  QString selLosNr_, selTitelNr_, selPosNr_;
  int loadedRow_ = 0;   // the row handed to the panel last
  int enteredRow_ = 0;  // the row remembered when the panel was entered
  bool linesStored_ = false;
  int lastTableRow_ = 0;
  int markedColumn_ = 0;
  bool treeShownLast_ = true;
  QString snapshot_;     // the panel's text when it was entered
  int snapshotRow_ = 0;  // the row the snapshot belongs to (0: none)
  int toolbarMode_ = 1;
  bool projectOpen_ = false;

  QWidget* head_ = nullptr;
  QWidget* toolbar_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTreeView* tree_ = nullptr;
  QStandardItemModel* treeModel_ = nullptr;
  std::vector<QStandardItem*> nodes_;  // by row; 0 the project node
  calc_forms_detail::AufmassGrid* grid_ = nullptr;
  calc_forms_detail::AufmassTableModel* gridModel_ = nullptr;
  QWidget* berPanel_ = nullptr;
  TWKMasEdit* masEdit_ = nullptr;
};
