// The sales statistics window for the main window's registry.
#pragma once

#include <functional>

#include "cash/forms/Statistik.h"

class TModuleRegistry;

// Registers the statistics as module 40 (placement section "STATISTIK"); each opening creates a
// TStatistikForm on the services statistics gives at that moment.
void RegisterStatistikModule(TModuleRegistry& registry,
                             std::function<TStatistikServices()> statistics);
