// TKalkSurchargePage: the page "Zuschlag" of the calculation editor. One widget the window puts
// on its page: the grid of cost items `ZUTable`, the check boxes `Panel6` ("mit Positionen", and
// which of gross value or factor a changed cost reprices) and the level tabs `TabSetZU`, over
// KalkSurchargeSheet, which holds the rows and does the arithmetic.
//
// What a caller may rely on:
// - LoadSurcharges rebuilds the list on the store's level (the window calls it when the page is
//   shown); a change not applied yet is dropped, as on a level change or a click on
//   "mit Positionen". The level tabs change the level through the host's SetLevel (the store's
//   own when that is unset).
// - A changed unit price or factor is carried into the positions and parts lists when its grid
//   row is left, when the grid is sorted, or by CommitSurcharges (the window calls it when the
//   page is left, another tree node is chosen or the window closes). Meanwhile the host is busy;
//   afterwards the meter is 0 and the tree's root is selected.
// - Editing: "Bezeichnung" (kept in the row only), "Faktor" (not in rows of a position's own
//   cost) and "Einzelpreis". A number cell that does not read as a number is refused with a
//   message and keeps its value. Tab moves like the right arrow (Shift+Tab the left one), Enter
//   like the down arrow.
// - Controls carry their names as objectName. Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "calc/core/KalkSheets.h"
#include "calc/forms/KalkSheetHost.h"

class QCheckBox;
class QTabBar;
class QTableView;

namespace calc {

class TKalkSurchargePage : public QWidget {
  Q_OBJECT

 public:
  // host.Store and host.Firm must be set and outlive the page. The parts-list callbacks come from
  // the editor's parts list; an unset Progress goes to the host's meter.
  TKalkSurchargePage(KalkSheetHost host, SurchargeServices services, QWidget* parent = nullptr);
  ~TKalkSurchargePage() override;

  void LoadSurcharges();
  // Takes an edit still open, then applies a change that was not applied yet.
  void CommitSurcharges();

  const KalkSurchargeSheet& Sheet() const { return *sheet_; }
  // The text of a cell as the grid shows it (numbers through the column's mask).
  QString CellText(int row, int column) const;

 private:
  class Model;
  class Table;
  class Delegate;

  // Loads the list, first setting "mit Positionen" when given.
  void Reload(std::optional<bool> withPositions);
  void LeavingRow(int row);
  void EnteringRow(int row);
  void HeadingClicked(int column);
  void CellEdited(int row, int column, const QString& text);
  void TabSetZUChange(int index);
  // Carries the remembered row's change into the positions (row: the grid row being left).
  void Apply(int row);
  // Ends an edit in progress, taking its text or dropping it.
  void EndEdit(bool take);
  void FocusTable();
  void SetBusy(bool on);

  KalkSheetHost host_;
  std::unique_ptr<KalkSurchargeSheet> sheet_;
  Model* model_ = nullptr;
  Table* table_ = nullptr;
  Delegate* delegate_ = nullptr;
  QCheckBox* withPositions_ = nullptr;
  QCheckBox* newGross_ = nullptr;
  QCheckBox* newFactor_ = nullptr;
  QTabBar* levels_ = nullptr;
  // While loading, row changes of the grid are the load's own.
  bool loading_ = false;
  bool applying_ = false;
};

}  // namespace calc
