#include "maintenance/forms/MaintenanceModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterMaintenanceModules(TModuleRegistry& registry,
                                std::function<TMaintenanceModuleServices()> services) {
  RegisterWerkmainUpdateModule(registry, [services] { return services().Update; });
  TModuleWindowFactory yearChange;
  yearChange.Create = [services]() -> QWidget* { return new TWechselJahr(services().YearChange); };
  yearChange.PlacementSection = TWechselJahr::kPlacementSection;
  registry.Register(module_ids::WechselJahr, yearChange);
  TModuleWindowFactory dataService;
  dataService.Create = [services]() -> QWidget* {
    return new TDatenservice(services().DataService);
  };
  dataService.PlacementSection = TDatenservice::kPlacementSection;
  registry.Register(module_ids::Datenservice, dataService);
}
