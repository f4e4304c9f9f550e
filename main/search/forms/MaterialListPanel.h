// The material list page of the document search window in its order mode: the grid `GridDispo`
// over the project's material list (`MatListe`), the box "niedrigster Mat.-Preis" and the two
// take-overs the order window listens to.
//
// What a caller may rely on:
// - Build fills the list; the window sets it, as it holds the project's views. Rebuild() runs it
//   with the grid's updates suspended and the selection cleared.
// - A click on "niedrigster Mat.-Preis" calls OnMatPreisClick first (the window empties its
//   selection of tree entries) and rebuilds the list.
// - OnSelectionChanged tells whether at least one row is selected (the take-over button's state).
// - TakeOver(true) hands the selected rows, in the order of their running numbers, to
//   OnDispoUebernahme; TakeOver(false) with the box ticked builds the list and hands all of its
//   rows to OnPreisUebernahme. Each answers whether it took anything over.
// - Releasing the right mouse button on the grid opens PopupMenu ("alle selektieren", "keine
//   selektieren"). Main thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "search/core/MaterialList.h"

class QAbstractTableModel;
class QAction;
class QCheckBox;
class QMenu;
class QTableView;

class TMaterialListPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TMaterialListPanel(QWidget* parent = nullptr);
  ~TMaterialListPanel() override;

  using Rows = std::vector<search::TMatListeRow>;

  std::function<void(search::TMatListe& list, bool matPreis)> Build;
  std::function<void()> OnMatPreisClick;
  std::function<void(bool anySelected)> OnSelectionChanged;
  std::function<void(const Rows& rows)> OnDispoUebernahme;
  std::function<void(const Rows& rows)> OnPreisUebernahme;

  search::TMatListe& MatListe() { return list_; }
  void Rebuild();
  Rows SelectedRows() const;
  void SelectAll();
  void ClearSelection();
  bool TakeOver(bool listShown);

  QTableView* GridDispo = nullptr;
  QCheckBox* cb_MatPreis = nullptr;
  QMenu* PopupMenu = nullptr;
  QAction* actSelectAll = nullptr;
  QAction* actSelectNone = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  search::TMatListe list_;
  QAbstractTableModel* model_ = nullptr;
};
