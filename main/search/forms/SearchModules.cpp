/*
 * Gives the registry a factory that, on each call, asks for fresh services and returns a new
 * window without naming a parent for it.
 */
#include "search/forms/SearchModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterSearchModules(TModuleRegistry& registry,
                           std::function<TSuchbaumServices()> builderServices) {
  TModuleWindowFactory builder;
  builder.Create = [builderServices]() -> QWidget* { return new TSuchbaum(builderServices()); };
  builder.PlacementSection = QStringLiteral("SuchBaum");
  registry.Register(module_ids::Suchbaum, builder);
}
