// The print selection windows of the main menu, for the main window's registry.
#pragma once

#include <functional>

#include "documents/forms/PrintSelection.h"
#include "report/forms/ListDesigner.h"

class TModuleRegistry;

// Registers the seven selection windows as modules 19 to 24 and 26 with their placement
// sections, and the report designer as module 12. Each opening creates its window on the services
// `services` gives at that moment; the partial invoices' window gets its release area from
// `release`, by default the quantity table (TPartialReleasePanel) on the services' controll. The
// designer takes its services from `designer`, by default the folders of the selection services'
// controll with the designer's tools (AddDesignerTools).
void RegisterPrintModules(TModuleRegistry& registry,
                          std::function<print::TPrintSelectionServices()> services,
                          print::TTeilRedruckReleaseFactory release = {},
                          std::function<print::TListDesignerServices()> designer = {});

namespace print {
// The partial invoices' quantity table as the release area of TTeilRedruck; F8 opens measurement,
// and the warning on a booked partial invoice offers openPayments.
TTeilRedruckReleaseFactory PartialReleaseArea(
    TForm_Controll& controll, TOpenMeasurement measurement = {},
    std::function<void(uint32_t projectPosition)> openPayments = {});
}  // namespace print
