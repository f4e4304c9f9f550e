#include "import/forms/ImportModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm) {
  TModuleWindowFactory factory;
  factory.Create = [datanorm]() -> QWidget* { return new TDatanorm_Form(datanorm()); };
  factory.PlacementSection = TDatanorm_Form::kPlacementSection;
  registry.Register(module_ids::Datanorm_Form, factory);
}

void RegisterZVEH96Modules(TModuleRegistry& registry, std::function<TZVEH96FormServices()> zveh) {
  TModuleWindowFactory factory;
  factory.Create = [zveh]() -> QWidget* { return new TZVEH96_Form(zveh()); };
  factory.PlacementSection = TZVEH96_Form::kPlacementSection;
  registry.Register(module_ids::ZVEH96_Form, factory);
}
