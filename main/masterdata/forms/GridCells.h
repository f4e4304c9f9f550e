// The grid pieces the editing grids share: a table that reports its keys and cursor moves to its
// window, a delegate that can end the running cell edit, and the number mask of a cell editor.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class QKeyEvent;
class QLineEdit;

namespace masterdata {

// Reports its keys before it handles them (not while a cell editor has them) and the cell the
// cursor left after its own editor has been committed.
class TKeyReportingTable : public QTableView {
 public:
  using QTableView::QTableView;

  // A key while no cell is edited; true when taken.
  std::function<bool(QKeyEvent*)> OnKey;
  std::function<void(const QModelIndex&, const QModelIndex&)> OnCurrentChanged;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

// Keeps the editor it opened last, so that the window can commit and close it.
class TEndableDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Commits and closes the editor that is open.
  void EndEdit();

 protected:
  // The editor just made is the open one.
  void Remember(QWidget* editor) const { editor_ = editor; }
  // It closed: nothing to end.
  void Forget(QWidget* editor) {
    if (editor == editor_) editor_ = nullptr;
  }

 private:
  mutable QPointer<QWidget> editor_;
};

// A right-aligned number editor: up to `digits` digits before the decimal point (comma or point)
// and `decimals` after it, with a leading minus where `negative`.
void SetNumberMask(QLineEdit* line, int digits, int decimals, bool negative);

}  // namespace masterdata
