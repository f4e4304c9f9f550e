// What the catalogue-style windows (the catalogue window and the address window) share (the bottom
// toolbar and its filler come from GridWindowParts.h): the surface's messages under the window's
// caption, the hint line, the way to the front and the paging keys.
#pragma once

#include <QString>

#include "GridWindowParts.h"

class QMainWindow;
class QToolBar;
class QWidget;

namespace masterdata {

// The surface's messages, titled with the window's caption; AskWarning is true for Yes.
bool AskWarning(const QString& caption, const QString& text);
void Warn(const QString& caption, const QString& text);
void Error(const QString& caption, const QString& text);
void Inform(const QString& caption, const QString& text);
// The hint line: a status tip to the top-level window, which the main window shows in its first
// status panel.
void SendHint(QWidget* widget, const QString& text);
// Front and normal size; inside the MDI area that is the subwindow's frame.
void BringWindowToFront(QMainWindow* window);

// The record moves of the paging keys, one operation code per key (0: no such move).
struct PagingMoves {
  int previous = 0;  // Page Up
  int next = 0;      // Page Down
  int first = 0;     // Home
  int last = 0;      // End
};
// The move of a key, or 0 when the key does not page.
int PagingMove(int key, const PagingMoves& moves);

}  // namespace masterdata
