#include "masterdata/forms/MasterdataModules.h"

#include "ModuleIds.h"
#include "ModuleRegistry.h"

void RegisterMasterdataModules(TModuleRegistry& registry,
                               std::function<TAdressNotebookServices()> addressServices) {
  TModuleWindowFactory addresses;
  addresses.Create = [addressServices]() -> QWidget* {
    return new TAdressNotebook(addressServices());
  };
  addresses.PlacementSection = QStringLiteral("Adr");
  registry.Register(module_ids::AdressNotebook, addresses);
}
