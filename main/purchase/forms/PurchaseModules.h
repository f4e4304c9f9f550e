// The module windows of purchasing, for the main window's registry.
#pragma once

#include <functional>

#include "purchase/forms/Baustellenlieferschein.h"
#include "purchase/forms/LagerBuch.h"
#include "purchase/forms/ProjektbestellForm.h"
#include "purchase/forms/WKBestellung.h"

class TModuleRegistry;

// Registers the purchase order window as module 38 ("&Bestellung", placement section
// "Bestellung"); each opening creates a TWKBestellung on the services `order` gives at that moment.
void RegisterPurchaseModules(TModuleRegistry& registry,
                             std::function<TWKBestellungServices()> order);

// Registers the stock booking window as module 45 ("&Lager", placement section "LagerBuch");
// each opening creates a TLagerBuchForm on the services `stock` gives at that moment.
void RegisterStockBookingModule(TModuleRegistry& registry,
                                std::function<TLagerBuchServices()> stock);

// Registers the site delivery note window as module 57 ("Baustellenlieferschein"); each opening
// creates a TBaustellenlieferscheinForm on the services `notes` gives at that moment.
void RegisterSiteDeliveryModule(TModuleRegistry& registry,
                                std::function<TBaustellenlieferscheinServices()> notes);

// Registers the project order window as module 55 ("Projektbestellung", placement section
// "Projektbestell"); each opening creates a TProjektbestellForm on the services `orders` gives.
void RegisterProjectOrderModule(TModuleRegistry& registry,
                                std::function<TProjektbestellServices()> orders);
