/*
 * Each call of Busy makes a new WaitCursor, kept by its holder.
 */
#include "ControllBusy.h"

#include <memory>

#include "ControllTables.h"
#include "WaitCursor.h"

void ShowWaitCursorWhileBusy(TControllTables& tables) {
  tables.Busy = [] { return std::make_shared<WaitCursor>(); };
}
