/*
 * Puts four windows of the receivables subsystem into the registry, each as a factory with a
 * Create function and a placement section under its module id. Registering creates no window and
 * asks for no services; both happen when Create is called, so every opening works on fresh
 * services.
 */
#include "receivables/forms/ReceivablesModules.h"

#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

void RegisterReceivablesModules(TModuleRegistry& registry,
                                std::function<TOP_FormServices()> openItems) {
  TModuleWindowFactory factory;
  // The service function is captured by value, because Create is called after this function has
  // returned and its parameter is gone.
  factory.Create = [openItems]() -> QWidget* { return new TOP_Form(openItems()); };
  factory.PlacementSection = TOP_Form::kPlacementSection;
  registry.Register(module_ids::OP_Form, factory);
}

void RegisterPaymentsModule(TModuleRegistry& registry,
                            std::function<TZahlungenServices()> payments) {
  TModuleWindowFactory paymentsWindow;
  paymentsWindow.Create = [payments]() -> QWidget* { return new TZahlungen(payments()); };
  paymentsWindow.PlacementSection = TZahlungen::kPlacementSection;
  registry.Register(module_ids::Zahlungen, paymentsWindow);
}

void RegisterLedgerExchangeModule(TModuleRegistry& registry,
                                  std::function<TUebernahmeServices()> exchange) {
  TModuleWindowFactory window;
  window.Create = [exchange]() -> QWidget* { return new TUebernahmeForm(exchange()); };
  window.PlacementSection = TUebernahmeForm::kPlacementSection;
  registry.Register(module_ids::UebernahmeForm, window);
}

void RegisterJournalModule(TModuleRegistry& registry,
                           std::function<TREC_JournalServices()> journal) {
  TModuleWindowFactory factory;
  // The window is created without a parent, so whoever calls Create has to take ownership of it.
  factory.Create = [journal]() -> QWidget* { return new TREC_Journal(journal()); };
  factory.PlacementSection = TREC_Journal::kPlacementSection;
  registry.Register(module_ids::REC_Journal, factory);
}
