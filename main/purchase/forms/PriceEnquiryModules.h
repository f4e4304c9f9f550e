// The price enquiries' module window, for the main window's registry.
#pragma once

#include <functional>

#include "purchase/forms/WKPreisanfrage.h"

class TModuleRegistry;

// Registers the price enquiries as module 44 ("&Preisanfrage", placement section "Preisanfrage");
// each opening creates a TWKPreisanfrage on the services `enquiry` gives at that moment.
void RegisterPriceEnquiryModule(TModuleRegistry& registry,
                                std::function<TWKPreisanfrageServices()> enquiry);
