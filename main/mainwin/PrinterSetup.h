// The printer setup dialog of "Druc&ker-Einstellungen": the program's current printer, chosen and
// set up by the user. Kept apart from the Qt targets: the print module's compile definitions would
// not match their shared precompiled header.
#pragma once

class QWidget;

// True after OK; the chosen printer is the program's current printer from then on.
bool RunPrinterSetup(QWidget* owner);
