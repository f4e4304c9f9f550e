/*
 * Fills a window factory, whose captured callback supplies the services on creation, and hands it
 * to the registry under the module's id and placement section.
 */
#include "purchase/forms/PriceEnquiryModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterPriceEnquiryModule(TModuleRegistry& registry,
                                std::function<TWKPreisanfrageServices()> enquiry) {
  TModuleWindowFactory factory;
  factory.Create = [enquiry]() -> QWidget* { return new TWKPreisanfrage(enquiry()); };
  factory.PlacementSection = TWKPreisanfrage::kPlacementSection;
  registry.Register(module_ids::WKPreisanfrage, factory);
}
