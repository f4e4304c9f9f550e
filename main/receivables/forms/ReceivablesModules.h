// The module windows of the receivables subsystem, for the main window's registry.
#pragma once

#include <functional>

#include "receivables/forms/OPForm.h"
#include "receivables/forms/REC_Journal.h"
#include "receivables/forms/Uebernahme.h"
#include "receivables/forms/Zahlungen.h"

class TModuleRegistry;

// Registers the open items as module 34 ("&Offene Posten", placement section "OffenePosten").
// Each opening creates a TOP_Form on the services openItems gives at that moment. The module
// opener keeps it and the receipts book from being open together.
void RegisterReceivablesModules(TModuleRegistry& registry,
                                std::function<TOP_FormServices()> openItems);

// Registers the payments window as module 15 ("Zahlungen", placement section "Zahlung"); each
// opening creates a TZahlungen on the services payments gives at that moment.
void RegisterPaymentsModule(TModuleRegistry& registry,
                            std::function<TZahlungenServices()> payments);

// Registers the data exchange with the accounting program as module 31 ("Finanzbuchhaltung",
// placement section "Uebernahme"); each opening creates a TUebernahmeForm on the services
// exchange gives at that moment.
void RegisterLedgerExchangeModule(TModuleRegistry& registry,
                                  std::function<TUebernahmeServices()> exchange);

// Registers the invoice journal as module 14 ("&Journal", placement section "REC_Journal"); each
// opening creates a TREC_Journal on the services journal gives at that moment.
void RegisterJournalModule(TModuleRegistry& registry,
                           std::function<TREC_JournalServices()> journal);
