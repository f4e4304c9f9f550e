#include "calc/forms/CalcModules.h"

#include "ModuleIds.h"
#include "ModuleRegistry.h"

void RegisterCalcModules(TModuleRegistry& registry, std::function<TKalkFormServices()> kalkServices,
                         std::function<void(TKalkForm& form)> attach) {
  TModuleWindowFactory factory;
  factory.Create = [kalkServices, attach]() -> QWidget* {
    auto* form = new TKalkForm(kalkServices());
    if (attach) attach(*form);
    return form;
  };
  factory.PlacementSection = QStringLiteral("Kalkges");
  factory.OwnPlacement = true;
  registry.Register(module_ids::KalkForm, factory);
}
