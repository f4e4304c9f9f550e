// The grid pieces the payments dialogs share: the body menu with "Spalteneditor" and
// "Automatische Spaltenbreite", and the column customising box it opens, which the grid's corner
// button opens too. The box lists the grid's columns with a check box each that shows or hides
// it; columns move by dragging their headers.
#pragma once

#include <QPointer>

class QDialog;
class QMenu;
class QTableView;

namespace receivables {

// Opens the column box of grid, or closes it when it is open; box keeps it.
void ToggleGridColumnBox(QTableView& grid, QPointer<QDialog>& box);

// Makes the headers movable, puts the body menu on grid's context menu and the box on its corner
// button. The menu belongs to grid; box must live as long as grid.
QMenu* InstallGridColumnMenu(QTableView& grid, QPointer<QDialog>& box);

}  // namespace receivables
