// What the program hands the calculation windows, the project list print and the measurement
// editor from the windows of other subsystems: the catalogue search, the copy from other
// positions, the supplier prices, the calculation print's position tree, the customer and
// project searches of the project list print and the chain check of a project.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "calc/forms/KalkFormWidgets.h"
#include "calc/forms/Kalkulation.h"
#include "calc/forms/KlkPrint.h"
#include "masterdata/core/FormPrinterTable.h"
#include "projects/forms/Projektprint.h"

class QWidget;
class THauptform;
struct TPageSearchState;

namespace print {
struct TPrinters;
}

// The position calculation form's catalogue search ("&Suchen ", "Mehrfach", F2), its copy from
// other positions ("&Kopieren") and its supplier prices (F3); the catalogue searches keep their
// values in pageSearch.
void AddCalculationSearches(THauptform& form, TPageSearchState& pageSearch,
                            TKalkulationServices& services);
// The calculation editor's parts list: the same catalogue search and supplier prices.
TKalkFormWidgetServices CalculationPartsListSearches(THauptform& form,
                                                     TPageSearchState& pageSearch);
// The calculation print with its position tree ("Positionsbaum anzeigen").
TKlkPrintServices CalculationPrintServices(THauptform& form, print::TPrinters* printers);
// The project list print with its customer and project searches; the customer search's fragment
// search keeps its values in pageSearch.
TProjektprintServices ProjectListPrintServices(THauptform& form, print::TPrinters* printers,
                                               TPageSearchState& pageSearch);
// The chain check of the project record at projectPos on views of its own, modal; the walk
// starts at once.
void CheckProjectChain(THauptform& form, QWidget* parent, uint32_t projectPos,
                       const QString& projectNumber);
// The logged-in user's form-printer assignments on this workstation, as the firm window's page
// "Drucker" saves them, over the program's printers; a print window's printer tab preselects
// from them, so they must live through the window's run.
std::unique_ptr<masterdata::TGetFormularPrinter> FormPrinterAssignments(
    THauptform& form, const print::TPrinters& printers);
