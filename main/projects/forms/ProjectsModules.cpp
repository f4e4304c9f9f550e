/*
 * Registers a factory that creates the project overview window, with its services asked for anew
 * at each opening.
 */
#include "projects/forms/ProjectsModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterProjectsModules(TModuleRegistry& registry,
                             std::function<TProjektviewServices()> services,
                             std::function<void(TProjektview& window)> attach) {
  TModuleWindowFactory factory;
  // Captures copies, because the factory runs after this function's parameters are gone.
  factory.Create = [services, attach]() -> QWidget* {
    auto* window = new TProjektview(services ? services() : TProjektviewServices());
    if (attach) attach(*window);
    return window;
  };
  factory.PlacementSection = TProjektview::kPlacementSection;
  factory.OwnPlacement = true;
  registry.Register(module_ids::Projektview, factory);
}
