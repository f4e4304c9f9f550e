#include "cash/forms/CashModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterCashModules(TModuleRegistry& registry, std::function<TWKCashBoxServices()> cashBox) {
  TModuleWindowFactory factory;
  factory.Create = [cashBox]() -> QWidget* { return new TWKCashBox(cashBox()); };
  factory.PlacementSection = TWKCashBox::kPlacementSection;
  registry.Register(module_ids::WKCashBox, factory);
}
