// The module windows of subcontract awards, for the main window's registry.
#pragma once

#include <functional>

#include "awards/forms/Vergabe.h"

class TModuleRegistry;

// Registers the tender window as module 52 ("Ausschrei&bung", placement section "Vergabe"); each
// opening creates a TVergabe_Form on the services `services` gives at that moment.
void RegisterAwardsModules(TModuleRegistry& registry, std::function<TVergabeServices()> services);
