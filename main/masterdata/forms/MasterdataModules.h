// The module windows of the addresses and catalogues, for the main window's registry.
#pragma once

#include <functional>

#include "masterdata/forms/AdressNotebook.h"

class TModuleRegistry;

// Registers the address window as module 1 ("Adressen", placement section "Adr"). Each opening
// creates a TAdressNotebook on the services addressServices gives at that moment (the data module
// and the firm's settings exist by then, not yet at registration).
void RegisterMasterdataModules(TModuleRegistry& registry,
                               std::function<TAdressNotebookServices()> addressServices);
