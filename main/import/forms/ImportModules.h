// The module windows of the import subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "import/forms/DatanormForm.h"

class TModuleRegistry;

// Registers the Datanorm import as module 5 ("&Datanorm", placement section "Datanorm"). Each
// opening creates a TDatanorm_Form on the services datanorm gives at that moment.
void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm);

struct TDatanormDIREKTServices;

// Registers the direct download as module 59 ("Datanorm DI&REKT", placement section
// "Datanorm_Direkt"). Each opening creates a TDatanormDIREKT on the services direct gives then.
void RegisterDirectModules(TModuleRegistry& registry,
                           std::function<TDatanormDIREKTServices()> direct);
