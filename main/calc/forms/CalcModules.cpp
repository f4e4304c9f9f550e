#include "calc/forms/CalcModules.h"

#include "ModuleIds.h"
#include "ModuleRegistry.h"
#include "calc/forms/MetallPrint.h"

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

  TModuleWindowFactory metal;
  metal.Create = [kalkServices]() -> QWidget* {
    const TKalkFormServices kalk = kalkServices();
    TMetallPrintServices services;
    services.Controll = kalk.Controll;
    services.Firm = kalk.Firm;
    services.ShowProjectInfo = kalk.ShowProjectInfo;
    services.SetStatusHint = kalk.SetStatusHint;
    return new TMetallPrint(std::move(services));
  };
  registry.Register(module_ids::MetallPrint, metal);
}
