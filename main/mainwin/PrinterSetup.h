// The printer setup dialog of "Druc&ker-Einstellungen": the program's current printer, chosen and
// set up by the user. Kept apart from the Qt targets: the print module's compile definitions would
// not match their shared precompiled header.
#pragma once

#include <functional>

class QPrinter;
class QWidget;

// True after OK; printer is set up as chosen.
bool RunPrinterSetup(QWidget* owner, QPrinter& printer);

// The dialog over a current printer of its own, made at the first call and kept by the returned
// function (and its copies) for every later call.
std::function<bool(QWidget* owner)> MakePrinterSetup();
