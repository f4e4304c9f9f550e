// The module windows of the receivables subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "receivables/forms/OPForm.h"
#include "receivables/forms/Zahlungen.h"

class TModuleRegistry;

// Registers the open items as module 34 ("&Offene Posten", placement section "OffenePosten").
// Each opening creates a TOP_Form on the services openItems gives at that moment. The module
// opener keeps it and the receipts book from being open together.
// The payments window as module 15 ("Zahlungen", placement section "Zahlung") on the services
// payments gives; unset: not registered.
void RegisterReceivablesModules(TModuleRegistry& registry,
                                std::function<TOP_FormServices()> openItems,
                                std::function<TZahlungenServices()> payments = {});
