// The module windows of the cash register, for the main window's registry.
#pragma once

#include <functional>

#include "cash/forms/EinAusBuch.h"
#include "cash/forms/WKCashBox.h"

class TModuleRegistry;

// Registers the cash register as module 37 ("Ka&sse", placement section "Kasse"); each opening
// creates a TWKCashBox on the services cashBox gives at that moment.
void RegisterCashModules(TModuleRegistry& registry, std::function<TWKCashBoxServices()> cashBox);

// Registers the receipts book as module 54 ("Ein-/Ausgangsbuch", placement section
// "EinAusBuch"); each opening creates a TEinAusBuch_Form on the services book gives then.
void RegisterReceiptsBookModule(TModuleRegistry& registry,
                                std::function<cash::TEinAusBuchServices()> book);
