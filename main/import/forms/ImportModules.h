// The module windows of the import subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "import/forms/DatanormForm.h"
#include "import/forms/ELDA96Form.h"
#include "import/forms/DatenImp.h"

class TModuleRegistry;

// Registers the Datanorm import as module 5 ("&Datanorm", placement section "Datanorm"). Each
// opening creates a TDatanorm_Form on the services datanorm gives at that moment.
void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm);

// Registers the ELDANORM 96 import as module 47 ("&Eldanorm 96", placement section "ELDA96"); each
// opening creates a TELDA96_Form on the services elda gives at that moment.
void RegisterEldanormModule(TModuleRegistry& registry, std::function<TELDA96FormServices()> elda);

// Registers the data import as module 36 ("Daten&import", placement section "DatenImp"). Each
// opening creates a TDatenImp on the services dataImport gives at that moment.
void RegisterDatenImpModule(TModuleRegistry& registry,
                            std::function<TDatenImpServices()> dataImport);
