// The material window as a module of the main window's registry.
#pragma once

#include <functional>

#include "masterdata/forms/MaterialVerwaltung.h"

class TModuleRegistry;

// Registers the material window as module 2 ("Material", placement section "MaterialNotebook").
// Each opening creates a TMaterialVerwaltung on the services materialServices gives at that moment
// (the firm's settings are read by then, not yet at registration).
void RegisterMaterialModule(TModuleRegistry& registry,
                            std::function<TMaterialServices()> materialServices);
