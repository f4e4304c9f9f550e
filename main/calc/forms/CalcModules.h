// The calculation's module windows, for the main window's registry.
#pragma once

#include <functional>

#include "calc/forms/KalkForm.h"

class TModuleRegistry;

// Registers the calculation editor as module 9 ("Kalkulation", placement section "Kalkges",
// which the window keeps itself). Each opening creates a TKalkForm on the services kalkServices
// gives at that moment, with the sheets and the parts list that attach hangs on it (unset: the
// frame with the position page only).
void RegisterCalcModules(TModuleRegistry& registry, std::function<TKalkFormServices()> kalkServices,
                         std::function<void(TKalkForm& form)> attach = {});
