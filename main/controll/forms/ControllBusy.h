// The window side of the catalogue's busy indicator: while the service object opens a table, the
// application shows the wait cursor. The program sets it once on its service object; without it
// the catalogue opens its tables without showing anything.
#pragma once

class TControllTables;

void ShowWaitCursorWhileBusy(TControllTables& tables);
