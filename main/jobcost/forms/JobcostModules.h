// The module windows of job costing, for the main window's registry.
#pragma once

#include <functional>

#include "jobcost/forms/WKBelegBook.h"

class TModuleRegistry;

// Registers the post-calculation window as module 11 ("Nachkalkulation", placement section
// "ErfassungBeleg"); each opening creates a TWKBelegBook on the services `services` gives then.
void RegisterJobcostModules(TModuleRegistry& registry,
                            std::function<TWKBelegBookServices()> services);
