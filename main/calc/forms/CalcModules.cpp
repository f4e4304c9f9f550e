/*
 * Builds three window factories and hands them to the module registry; no window is made until a
 * factory's Create runs. The lambdas hold their own copies of the passed functions, so they stay
 * usable after the registration has returned. The two editors carry a placement section and
 * OwnPlacement, the metal list neither.
 */
#include "calc/forms/CalcModules.h"

#include "Controll.h"
#include "calc/forms/Aufmass.h"
#include "calc/forms/MetallPrint.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterCalcModules(TModuleRegistry& registry, std::function<TKalkFormServices()> kalkServices,
                         std::function<void(TKalkForm& form)> attach,
                         std::function<void(TAufmassServices& services)> completeAufmass) {
  TModuleWindowFactory factory;
  factory.Create = [kalkServices, attach]() -> QWidget* {
    auto* form = new TKalkForm(kalkServices());
    // The form is complete before attach sees it; calling an unset std::function would throw,
    // hence the test.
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
    services.Output = kalk.Output;
    return new TMetallPrint(std::move(services));
  };
  registry.Register(module_ids::MetallPrint, metal);

  TModuleWindowFactory aufmass;
  aufmass.Create = [kalkServices, completeAufmass]() -> QWidget* {
    const TKalkFormServices kalk = kalkServices();
    TAufmassServices services;
    services.Controll = kalk.Controll;
    services.Firm = kalk.Firm;
    services.SettingsIniFile = kalk.SettingsIniFile;
    services.LockBias = kalk.LockBias;
    services.ChooseProject = kalk.ChooseProject;
    services.ShowProjectInfo = kalk.ShowProjectInfo;
    services.SetStatusHint = kalk.SetStatusHint;
    services.MasEdit.Controll = kalk.Controll;
    // The sound folder needs the service object; without one the entry keeps its default.
    if (kalk.Controll) services.MasEdit.SoundFolder = kalk.Controll->GetFirmPath(11);  // Pfad22
    // Runs after the shared entries are copied and before the move into the window, so it can add
    // to them or replace them.
    if (completeAufmass) completeAufmass(services);
    return new TAufmass(std::move(services));
  };
  aufmass.PlacementSection = QStringLiteral("Aufmass");
  aufmass.OwnPlacement = true;
  registry.Register(module_ids::Aufmass, aufmass);
}
