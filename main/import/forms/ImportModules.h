// The module windows of the import subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "import/forms/DatanormForm.h"
#include "import/forms/ZVEH96Form.h"

class TModuleRegistry;

// Registers the Datanorm import as module 5 ("&Datanorm", placement section "Datanorm"). Each
// opening creates a TDatanorm_Form on the services datanorm gives at that moment.
void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm);

// Registers the ZVEH 01/96 import as module 46 ("&ZVEH 01/96", placement section "ZVEH96"). Each
// opening creates a TZVEH96_Form on the services zveh gives at that moment.
void RegisterZVEH96Modules(TModuleRegistry& registry, std::function<TZVEH96FormServices()> zveh);
