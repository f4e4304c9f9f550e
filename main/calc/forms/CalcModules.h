// The calculation's module windows, for the main window's registry.
#pragma once

#include <functional>

#include "calc/forms/KalkForm.h"

class TModuleRegistry;
struct TAufmassServices;

// Registers the calculation editor as module 9 ("Kalkulation", placement section "Kalkges",
// which the window keeps itself) and the metal list as module 49 (window "MetallPrint"). Each
// opening creates its window on the services kalkServices gives at that moment: the editor with
// the sheets and the parts list that attach hangs on it (unset: the frame with the position page
// only), the metal list on the same service object, firm settings, project explorer and status
// line. The measurement editor is module 16 ("Aufmass", placement section "Aufmass", kept by the
// window) on the same services; completeAufmass fills in what only it uses (the measurement print,
// the panel's formula catalogue and subtotal range dialog), unset: those entries stay disabled.
void RegisterCalcModules(TModuleRegistry& registry, std::function<TKalkFormServices()> kalkServices,
                         std::function<void(TKalkForm& form)> attach = {},
                         std::function<void(TAufmassServices& services)> completeAufmass = {});
