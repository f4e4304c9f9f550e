/*
 * Hands the module registry a factory for the tender window; the lambda keeps its own copy of the
 * services function, so it outlives this call.
 */
#include "awards/forms/AwardsModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterAwardsModules(TModuleRegistry& registry, std::function<TVergabeServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TVergabe_Form(services()); };
  factory.PlacementSection = TVergabe_Form::kPlacementSection;
  registry.Register(module_ids::Vergabe_Form, factory);
}
