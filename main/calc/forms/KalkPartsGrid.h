// PartsGrid: the grid over a parts list and the row operations that the position calculation
// form and the calculation editor share. Each window keeps its own guards (a hook unset, no list
// loaded) and what it does after an operation beyond showing the rows again; PartsGrid holds
// only what is the same in both: the active cell, the armed row, the catalogue take-over, and the
// units menu of the "Einheit" column.
#pragma once

#include <QPointer>
#include <QString>
#include <QTableView>
#include <cstdint>
#include <functional>

class QEvent;
class QMenu;
class QObject;
class QWidget;
struct TFirmSettings;

namespace calc {

class KalkCellDelegate;
class KalkGridModel;
class PartsList;

class PartsGrid {
 public:
  using TakeOver = std::function<void(const QString& kind, uint32_t recordPosition)>;
  using Search = std::function<void(QWidget* parent, bool multiple, const TakeOver& takeOver)>;

  // Sets grid up over list: its model and cell delegate (parented to parent), the column widths
  // and the edit triggers. editState is told when a cell edit starts (false) and ends (true).
  PartsGrid(QTableView* grid, PartsList& list, QObject* parent,
            std::function<void(bool ended)> editState);
  // The grid outlives its window's members: it lets go of the model, which reads the list the
  // window frees before its children, so a hide on the way cannot ask a freed list.
  ~PartsGrid();
  PartsGrid(const PartsGrid&) = delete;
  PartsGrid& operator=(const PartsGrid&) = delete;

  // The grid "OvcTable1": fixed rows of 18 pixels, one cell selected at a time, Tab moving through
  // the cells; its keys and mouse go to filter.
  static QTableView* NewView(QWidget* parent, QObject* filter);

  KalkGridModel* Model() const { return model_; }
  KalkCellDelegate* Delegate() const { return delegate_; }

  int ActiveRow() const;
  int ActiveColumn() const;
  void SetActiveCell(int row, int column);
  // The armed row is shown as a selected row, any other as a cell.
  void ShowArmed();
  // Ends an open cell edit, taking its value.
  void CommitEdit();
  // A move to another row disarms the armed one.
  void RowLeft(int row, int previousRow);

  void DeleteRow();
  // The catalogue search from the active row: per item taken over when multiple (the sums are
  // taken off every level meanwhile and put back after), else the one item chosen.
  void SearchCatalogue(const Search& search, QWidget* parent, bool multiple);
  void TakeOverCatalogueItem(const QString& kind, uint32_t recordPosition);
  void Dissolve();
  void ImportDigis();
  void SupplierPrice();
  void FillEinheit(int index);

  // The menu of the firm's ten units; a choice fills the active row's unit.
  QMenu* CreateUnitsMenu(QWidget* parent, const TFirmSettings& firm);
  // A right click on the "Einheit" column opens the units menu there; true when it did.
  bool UnitsMenuClick(QEvent* event, QMenu* menu);

 private:
  QPointer<QTableView> grid_;
  PartsList& list_;
  KalkGridModel* model_;
  KalkCellDelegate* delegate_;
};

}  // namespace calc
