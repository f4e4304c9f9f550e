/*
 * Gives the registry one factory for each of the two windows.
 */
#include "cash/forms/CashModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterCashModules(TModuleRegistry& registry, std::function<TWKCashBoxServices()> cashBox) {
  TModuleWindowFactory factory;
  // The factory keeps its own copy of the function, since the parameter is gone once registration
  // returns, and calls it only on opening; services that change later therefore reach the next
  // window without registering again.
  factory.Create = [cashBox]() -> QWidget* { return new TWKCashBox(cashBox()); };
  factory.PlacementSection = TWKCashBox::kPlacementSection;
  registry.Register(module_ids::WKCashBox, factory);
}

void RegisterReceiptsBookModule(TModuleRegistry& registry,
                                std::function<cash::TEinAusBuchServices()> book) {
  TModuleWindowFactory factory;
  factory.Create = [book]() -> QWidget* { return new cash::TEinAusBuch_Form(book()); };
  factory.PlacementSection = cash::TEinAusBuch_Form::kPlacementSection;
  registry.Register(module_ids::EinAusBuch_Form, factory);
}
