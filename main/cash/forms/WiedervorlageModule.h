// The resubmission list's module window, for the main window's registry.
#pragma once

#include <functional>

#include "cash/forms/Wiedervorlage.h"

class TModuleRegistry;

// Registers the resubmission list as module 33 ("Wiedervorlage", placement section
// "Wiedervorlage"); each opening creates a TWiedervorlage on the services given at that moment.
void RegisterWiedervorlageModule(TModuleRegistry& registry,
                                 std::function<TWiedervorlageServices()> services);
