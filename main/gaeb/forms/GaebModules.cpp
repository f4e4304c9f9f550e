#include "gaeb/forms/GaebModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterGaebModules(TModuleRegistry& registry, std::function<TGaebFormServices()> gaeb90) {
  TModuleWindowFactory factory;
  factory.Create = [gaeb90]() -> QWidget* { return new TGaeb_Form(gaeb90()); };
  factory.Prepare = [](QWidget& window) {
    if (auto* form = qobject_cast<TGaeb_Form*>(&window)) form->InitTables();
  };
  factory.PlacementSection = TGaeb_Form::kWindowName;
  registry.Register(module_ids::Gaeb_Form, factory);
}
