// The module windows of the search subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "search/forms/Suchbaum.h"

class TModuleRegistry;

// Registers the builder window of the search tree and the fragment index as module 10
// ("Suchbaum/Fragmentsuche", placement section "SuchBaum"). Each opening creates a TSuchbaum on
// the services builderServices gives at that moment.
void RegisterSearchModules(TModuleRegistry& registry,
                           std::function<TSuchbaumServices()> builderServices);
