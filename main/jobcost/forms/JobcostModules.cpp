/*
 * Registers two job costing windows with the module registry, each under its module id, with a
 * factory that builds the window and names its placement section.
 */
#include "jobcost/forms/JobcostModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "jobcost/forms/Tagelohn.h"

void RegisterJobcostModules(TModuleRegistry& registry,
                            std::function<TWKBelegBookServices()> services) {
  TModuleWindowFactory factory;
  // Captured by copy because the factory can run after this function has returned, when a
  // reference to the parameter would dangle.
  factory.Create = [services]() -> QWidget* { return new TWKBelegBook(services()); };
  factory.PlacementSection = TWKBelegBook::kPlacementSection;
  registry.Register(module_ids::WKBelegBook, factory);
}

namespace jobcost {

void RegisterDayWageModule(TModuleRegistry& registry, std::function<TTagelohnServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TTagelohn(services()); };
  factory.PlacementSection = QString::fromLatin1(TTagelohn::kPlacementSection);
  registry.Register(module_ids::Tagelohn, factory);
}

}  // namespace jobcost
