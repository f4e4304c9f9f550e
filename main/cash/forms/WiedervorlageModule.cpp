/*
 * The factory's lambda keeps its own copy of the services function, so it still works after this
 * call returns and runs once per window created.
 */
#include "cash/forms/WiedervorlageModule.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterWiedervorlageModule(TModuleRegistry& registry,
                                 std::function<TWiedervorlageServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TWiedervorlage(services()); };
  factory.PlacementSection = TWiedervorlage::kPlacementSection;
  registry.Register(module_ids::Wiedervorlage, factory);
}
