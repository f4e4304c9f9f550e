#include "import/forms/ImportModules.h"

#include <utility>
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "import/forms/DatanormDIREKT.h"

namespace {

// Each opening creates a Form on the services that services gives at that moment.
template <class Form, class Services>
void RegisterForm(TModuleRegistry& registry, int module, std::function<Services()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new Form(services()); };
  factory.PlacementSection = Form::kPlacementSection;
  registry.Register(module, factory);
}

}  // namespace

void RegisterImportModules(TModuleRegistry& registry,
                           std::function<TDatanormFormServices()> datanorm) {
  RegisterForm<TDatanorm_Form>(registry, module_ids::Datanorm_Form, std::move(datanorm));
}

void RegisterEldanormModule(TModuleRegistry& registry, std::function<TELDA96FormServices()> elda) {
  RegisterForm<TELDA96_Form>(registry, module_ids::ELDA96_Form, std::move(elda));
}

void RegisterDatenImpModule(TModuleRegistry& registry,
                            std::function<TDatenImpServices()> dataImport) {
  RegisterForm<TDatenImp>(registry, module_ids::DatenImp, std::move(dataImport));
}

void RegisterDirectModules(TModuleRegistry& registry,
                           std::function<TDatanormDIREKTServices()> direct) {
  RegisterForm<TDatanormDIREKT>(registry, module_ids::DatanormDIREKT, std::move(direct));
}

void RegisterZVEH96Modules(TModuleRegistry& registry, std::function<TZVEH96FormServices()> zveh) {
  RegisterForm<TZVEH96_Form>(registry, module_ids::ZVEH96_Form, std::move(zveh));
}
