#include "masterdata/forms/MaterialModule.h"

#include "ModuleIds.h"
#include "ModuleRegistry.h"

void RegisterMaterialModule(TModuleRegistry& registry,
                            std::function<TMaterialServices()> materialServices) {
  TModuleWindowFactory materials;
  materials.Create = [materialServices]() -> QWidget* {
    return new TMaterialVerwaltung(materialServices());
  };
  materials.PlacementSection = QStringLiteral("MaterialNotebook");
  registry.Register(module_ids::MaterialVerwaltung, materials);
}
