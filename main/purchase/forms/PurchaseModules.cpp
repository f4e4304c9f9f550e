#include "purchase/forms/PurchaseModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterPurchaseModules(TModuleRegistry& registry,
                             std::function<TWKBestellungServices()> order) {
  TModuleWindowFactory factory;
  factory.Create = [order]() -> QWidget* { return new TWKBestellung(order()); };
  factory.PlacementSection = TWKBestellung::kPlacementSection;
  registry.Register(module_ids::WKBestellung, factory);
}

void RegisterStockBookingModule(TModuleRegistry& registry,
                                std::function<TLagerBuchServices()> stock) {
  TModuleWindowFactory factory;
  factory.Create = [stock]() -> QWidget* { return new TLagerBuchForm(stock()); };
  factory.PlacementSection = TLagerBuchForm::kPlacementSection;
  registry.Register(module_ids::LagerBuchForm, factory);
}

void RegisterSiteDeliveryModule(TModuleRegistry& registry,
                                std::function<TBaustellenlieferscheinServices()> notes) {
  TModuleWindowFactory factory;
  factory.Create = [notes]() -> QWidget* { return new TBaustellenlieferscheinForm(notes()); };
  factory.PlacementSection = TBaustellenlieferscheinForm::kPlacementSection;
  registry.Register(module_ids::BaustellenlieferscheinForm, factory);
}

void RegisterProjectOrderModule(TModuleRegistry& registry,
                                std::function<TProjektbestellServices()> orders) {
  TModuleWindowFactory factory;
  factory.Create = [orders]() -> QWidget* { return new TProjektbestellForm(orders()); };
  factory.PlacementSection = TProjektbestellForm::kPlacementSection;
  registry.Register(module_ids::ProjektbestellForm, factory);
}
