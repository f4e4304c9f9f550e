/*
 * Fills a window factory and registers it; the lambda keeps its own copy of the services callback,
 * which therefore stays callable after this function has returned.
 */
#include "cash/forms/StatistikModule.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterStatistikModule(TModuleRegistry& registry,
                             std::function<TStatistikServices()> statistics) {
  TModuleWindowFactory factory;
  factory.Create = [statistics]() -> QWidget* { return new TStatistikForm(statistics()); };
  factory.PlacementSection = TStatistikForm::kPlacementSection;
  registry.Register(module_ids::StatistikForm, factory);
}
