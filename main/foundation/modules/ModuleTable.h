// The modules of the suite by number, as the main window's module opener knows them: each number
// from 1 to 60 that opens a window names its window class, its window name (by which an open
// window is found, compared without regard to case) and the caption its menu entry passes. The
// numbers 29, 32 and 56 and every number outside 1 to 60 open nothing. The caption is written
// here alone: the menus and the toolbar pass it when they open a module.
#pragma once

#include <QString>

#include "foundation/modules/ModuleIds.h"

struct TModuleInfo {
  int No;
  const char* ClassName;
  const char* WindowName;
  const char* Caption;         // the caption the menu entry passes; nullptr where no entry opens it
  bool KeepsOwnCaption;        // the window's caption is not changed
  bool PreparedAfterCreation;  // the window's preparation operation runs once after creation
};

// The row of module n; nullptr for a number that opens nothing.
const TModuleInfo* ModuleInfo(int n);
// The caption of module n's menu entry; empty where none opens it.
QString ModuleCaption(int n);
