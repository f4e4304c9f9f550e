// The column customising box of a grid, and the body menu with "Spalteneditor" and
// "Automatische Spaltenbreite" that opens it, as the grid's corner button does too. The box lists
// the grid's columns in their order on the screen with a check box each that shows or hides it;
// columns move by dragging their headers.
#pragma once

#include <QPointer>
#include <functional>

class QDialog;
class QMenu;
class QTableView;
class QTreeView;

// Shows (hidden = false) or hides a logical column; a window that keeps the widths of hidden
// columns does it itself.
using GridColumnHide = std::function<void(int column, bool hidden)>;

// Opens the column box of grid, or closes it when it is open; box keeps it. Without hide the box
// shows and hides the columns itself.
void ToggleGridColumnBox(QTableView& grid, QPointer<QDialog>& box, GridColumnHide hide = {});
// The same for a grid shown as a tree (grouped rows).
void ToggleGridColumnBox(QTreeView& grid, QPointer<QDialog>& box, GridColumnHide hide = {});

// Makes the headers movable, puts the body menu on grid's context menu and the box on its corner
// button. The menu belongs to grid; box must live as long as grid.
QMenu* InstallGridColumnMenu(QTableView& grid, QPointer<QDialog>& box);
