/*
 * Fills one factory for each import window and hands it to the registry under the module's id.
 * Each create function holds its own copy of the service provider and calls it only when a window
 * is built, so whatever the provider refers to must live as long as the registry can open windows.
 */
#include "import/forms/ImportModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm) {
  TModuleWindowFactory factory;
  // The window gets no parent here, so its deletion is up to whoever calls Create.
  factory.Create = [datanorm]() -> QWidget* { return new TDatanorm_Form(datanorm()); };
  factory.PlacementSection = TDatanorm_Form::kPlacementSection;
  registry.Register(module_ids::Datanorm_Form, factory);
}

void RegisterEldanormModule(TModuleRegistry& registry, std::function<TELDA96FormServices()> elda) {
  TModuleWindowFactory factory;
  factory.Create = [elda]() -> QWidget* { return new TELDA96_Form(elda()); };
  factory.PlacementSection = TELDA96_Form::kPlacementSection;
  registry.Register(module_ids::ELDA96_Form, factory);
}

void RegisterDatenImpModule(TModuleRegistry& registry,
                            std::function<TDatenImpServices()> dataImport) {
  TModuleWindowFactory factory;
  factory.Create = [dataImport]() -> QWidget* { return new TDatenImp(dataImport()); };
  factory.PlacementSection = TDatenImp::kPlacementSection;
  registry.Register(module_ids::DatenImp, factory);
}
