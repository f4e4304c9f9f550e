// The module windows of the tender exchange, for the main window's registry.
#pragma once

#include <functional>

#include "gaeb/forms/GaebForm.h"
#include "gaeb/forms/LvRtfForm.h"

class TModuleRegistry;

// Registers the GAEB 90 window as module 27 ("&GAEB 1990", placement section "Gaeb_Form"). Each
// opening creates a TGaeb_Form on the services gaeb90 gives at that moment; its preparation
// after creation is InitTables.
void RegisterGaebModules(TModuleRegistry& registry, std::function<TGaebFormServices()> gaeb90);

// Registers the GAEB DA 2000 window as module 50 ("GAEB &2000", placement section
// "Gaeb2000_Form") on the same services; its preparation after creation is InitTables.
void RegisterGaeb2000Module(TModuleRegistry& registry, std::function<TGaebFormServices()> services);

// Registers the bill of quantities for the word processor as module 53 ("Microsoft &Word",
// placement section "LvRtf_Form"); each window opens its views (InitTables) as it is created.
void RegisterLvRtfModule(TModuleRegistry& registry, std::function<TLvRtfFormServices()> services);
// Registers the GAEB XML window as module 60 ("GAEB XML", placement section "Gaeb2000_Form", the
// DA 2000 window's) on the same services; its preparation after creation is InitTables.
void RegisterGaebXmlModule(TModuleRegistry& registry, std::function<TGaebFormServices()> services);
