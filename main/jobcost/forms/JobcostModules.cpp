#include "jobcost/forms/JobcostModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterJobcostModules(TModuleRegistry& registry,
                            std::function<TWKBelegBookServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TWKBelegBook(services()); };
  factory.PlacementSection = TWKBelegBook::kPlacementSection;
  registry.Register(module_ids::WKBelegBook, factory);
}
