/*
 * Registers four exchange windows with the module registry, one factory each. Every Create call
 * asks the captured function for its services, so a window gets what is current then, not what was
 * current at registration. Three factories leave the opening of the views to Prepare, which runs
 * on the finished widget; the fourth does it inside Create.
 */
#include "gaeb/forms/GaebModules.h"

#include "gaeb/forms/Gaeb2000Form.h"
#include "gaeb/forms/GaebXmlForm.h"
#include "gaeb/forms/LvRtfForm.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterGaebModules(TModuleRegistry& registry, std::function<TGaebFormServices()> gaeb90) {
  TModuleWindowFactory factory;
  factory.Create = [gaeb90]() -> QWidget* { return new TGaeb_Form(gaeb90()); };
  // Prepare receives a plain QWidget, so the cast decides: a widget of another class is left as it
  // is. The result of InitTables is dropped; a window whose views did not open still stays usable
  // for closing.
  factory.Prepare = [](QWidget& window) {
    if (auto* form = qobject_cast<TGaeb_Form*>(&window)) form->InitTables();
  };
  factory.PlacementSection = TGaeb_Form::kWindowName;
  registry.Register(module_ids::Gaeb_Form, factory);
}

void RegisterGaeb2000Module(TModuleRegistry& registry,
                            std::function<TGaebFormServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TGaeb2000_Form(services()); };
  factory.Prepare = [](QWidget& window) {
    if (auto* form = qobject_cast<TGaeb2000_Form*>(&window)) form->InitTables();
  };
  factory.PlacementSection = TGaeb2000_Form::kWindowName;
  registry.Register(module_ids::Gaeb2000_Form, factory);
}

void RegisterLvRtfModule(TModuleRegistry& registry, std::function<TLvRtfFormServices()> services) {
  TModuleWindowFactory factory;
  // The window opens its views when it is created; the module table runs no preparation for it.
  factory.Create = [services]() -> QWidget* {
    auto* form = new TLvRtf_Form(services());
    form->InitTables();
    return form;
  };
  factory.PlacementSection = TLvRtf_Form::kWindowName;
  registry.Register(module_ids::LvRtf_Form, factory);
}

void RegisterGaebXmlModule(TModuleRegistry& registry, std::function<TGaebFormServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TGaebXML_Form(services()); };
  factory.Prepare = [](QWidget& window) {
    if (auto* form = qobject_cast<TGaebXML_Form*>(&window)) form->InitTables();
  };
  factory.PlacementSection = TGaeb2000_Form::kWindowName;
  registry.Register(module_ids::GaebXML_Form, factory);
}
