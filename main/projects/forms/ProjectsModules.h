// The projects' module windows, for the main window's registry.
#pragma once

#include <functional>

#include "projects/forms/Projektview.h"

class TModuleRegistry;

// Registers the project overview as module 18 (placement section "Projektview", which the window
// keeps itself). Each opening creates a TProjektview on the services `services` gives at that
// moment; attach then fills what the window hosts (the evaluation and accrual pages, the tree's
// prints).
void RegisterProjectsModules(TModuleRegistry& registry,
                             std::function<TProjektviewServices()> services,
                             std::function<void(TProjektview& window)> attach = {});
