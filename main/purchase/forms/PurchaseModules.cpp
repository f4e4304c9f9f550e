#include "purchase/forms/PurchaseModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterPurchaseModules(TModuleRegistry& registry,
                             std::function<TWKBestellungServices()> order) {
  TModuleWindowFactory factory;
  factory.Create = [order]() -> QWidget* { return new TWKBestellung(order()); };
  factory.PlacementSection = TWKBestellung::kPlacementSection;
  registry.Register(module_ids::WKBestellung, factory);
}
