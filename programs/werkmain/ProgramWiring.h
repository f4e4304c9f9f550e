// The main program's options as the program itself runs: the module windows that exist, the
// services of the other subsystems, and the desktop's programs for addresses and files.
#pragma once

#include <QStringList>

#include "ProgramStart.h"

class THauptform;
struct TPageSearchState;
namespace editor {
struct TWKEditorBandSet;
}

TProgramStartOptions ProgramOptions(const QStringList& arguments);

// Registers the module windows of every forms library with the main window's registry.
void RegisterProgramModules(THauptform& mainForm);
// The set the program hands its editors' bands; nil before RegisterProgramModules ran on mainForm.
const editor::TWKEditorBandSet* EditorBandSet(const THauptform& mainForm);
// What the program's catalogue search windows keep between openings; nil before
// RegisterProgramModules ran on mainForm.
TPageSearchState* ProgramPageSearchState(THauptform& mainForm);
