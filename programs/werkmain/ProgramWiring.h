// The main program's options as the program itself runs: the module windows that exist, the
// services of the other subsystems, and the desktop's programs for addresses and files.
#pragma once

#include <QStringList>

#include "ProgramStart.h"

class THauptform;

TProgramStartOptions ProgramOptions(const QStringList& arguments);

// Registers the module windows of every forms library with the main window's registry.
void RegisterProgramModules(THauptform& mainForm);
