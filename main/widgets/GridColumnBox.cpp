/*
 * Opens and closes a small tool window in which the user ticks the columns a table or tree view
 * shows. Both ToggleGridColumnBox overloads wrap their view's column calls in functions and pass
 * them to ToggleColumnBox, which then needs only the header and the model. InstallGridColumnMenu
 * leads to the same box from a context menu and the corner button. The caller's QPointer is the
 * shared state: it is set while the box exists and turns null when the box is deleted.
 */
#include "GridColumnBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The box over any view with a horizontal header: grid owns it, isHidden and hide read and set a
// logical column.
void ToggleColumnBox(QWidget& grid, QHeaderView& header, const QAbstractItemModel* model,
                     const std::function<bool(int)>& isHidden, GridColumnHide hide,
                     QPointer<QDialog>& box) {
  // Closing also deletes the dialog through WA_DeleteOnClose, which clears box, so the next call
  // builds a new list from the current columns.
  if (box) {
    box->close();
    return;
  }
  auto* dialog = new QDialog(&grid, Qt::Tool);
  dialog->setObjectName(QStringLiteral("ColumnBox"));
  dialog->setWindowTitle(QStringLiteral("Spalten anpassen"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("Columns"));
  layout->addWidget(list);
  for (int visual = 0; model && visual < header.count(); ++visual) {
    // Rows follow the order on screen, but hiding needs the logical index, so each item carries
    // it. If column 3 was dragged to the front, row 0 holds 3.
    const int column = header.logicalIndex(visual);
    auto* item = new QListWidgetItem(model->headerData(column, Qt::Horizontal).toString(), list);
    item->setData(Qt::UserRole, column);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(isHidden(column) ? Qt::Unchecked : Qt::Checked);
  }
  // Connected only after the list is filled, because setting the first check marks also emits
  // itemChanged and would call hide for each column.
  QObject::connect(list, &QListWidget::itemChanged, &grid,
                   [hide = std::move(hide)](QListWidgetItem* item) {
                     hide(item->data(Qt::UserRole).toInt(), item->checkState() != Qt::Checked);
                   });
  box = dialog;
  dialog->resize(220, 260);
  dialog->show();
}

}  // namespace

void ToggleGridColumnBox(QTableView& grid, QPointer<QDialog>& box, GridColumnHide hide) {
  // A caller's own function replaces the direct hiding; the default applies only when none is
  // given.
  if (!hide) hide = [&grid](int column, bool hidden) { grid.setColumnHidden(column, hidden); };
  ToggleColumnBox(
      grid, *grid.horizontalHeader(), grid.model(),
      [&grid](int column) { return grid.isColumnHidden(column); }, std::move(hide), box);
}

void ToggleGridColumnBox(QTreeView& grid, QPointer<QDialog>& box, GridColumnHide hide) {
  if (!hide) hide = [&grid](int column, bool hidden) { grid.setColumnHidden(column, hidden); };
  ToggleColumnBox(
      grid, *grid.header(), grid.model(),
      [&grid](int column) { return grid.isColumnHidden(column); }, std::move(hide), box);
}

// The connections keep a reference to box, so the caller's QPointer must live as long as the grid
// can emit these signals.
QMenu* InstallGridColumnMenu(QTableView& grid, QPointer<QDialog>& box) {
  grid.horizontalHeader()->setSectionsMovable(true);
  auto* menu = new QMenu(&grid);
  menu->setObjectName(QStringLiteral("GridMenu"));
  QAction* editor = menu->addAction(QStringLiteral("Spalteneditor"));
  editor->setObjectName(QStringLiteral("Spalteneditor"));
  QObject::connect(editor, &QAction::triggered, &grid,
                   [&grid, &box] { ToggleGridColumnBox(grid, box); });
  QAction* autoWidth = menu->addAction(QStringLiteral("Automatische Spaltenbreite"));
  autoWidth->setObjectName(QStringLiteral("AutoWidth"));
  autoWidth->setCheckable(true);
  QObject::connect(autoWidth, &QAction::toggled, &grid, [&grid](bool on) {
    // Stretch shares the width among the columns and stops manual resizing; Interactive gives it
    // back to the user.
    grid.horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch
                                                     : QHeaderView::Interactive);
  });
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the requested position is in viewport coordinates, so the viewport does the
  // mapping, not the grid.
  QObject::connect(
      &grid, &QWidget::customContextMenuRequested, menu,
      [&grid, menu](const QPoint& at) { menu->popup(grid.viewport()->mapToGlobal(at)); });
  // The corner button above the row indicators (its select-all does nothing in a grid of single
  // selection).
  if (auto* corner = grid.findChild<QAbstractButton*>()) {
    QObject::connect(corner, &QAbstractButton::clicked, &grid,
                     [&grid, &box] { ToggleGridColumnBox(grid, box); });
  }
  return menu;
}
