// The module windows that exist so far, registered with the main window's module opener by the
// program block: the users window (module 25). Every other module number stays without a window
// until its subsystem registers one.
#pragma once

class THauptform;

void RegisterModuleWindows(THauptform& mainForm);
