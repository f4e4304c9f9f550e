#pragma once
// The system's printers as the print windows list them, the printer's name and properties page,
// and the fax driver's number.

#include <QString>
#include <functional>
#include <vector>

#include "report/core/DocPrinterSetup.h"

class QLabel;

namespace print {

// The printers of the system: by default read from the print system (name, make and model,
// location, default printer, paper sizes with their Windows numbers, default size).
using TPrinterSource = std::function<std::vector<TPrinterDevice>()>;
std::vector<TPrinterDevice> SystemPrinters();

// The printer list and the current printer the print windows share: the program owns one and
// hands it to the windows it opens, so that a printer chosen in one is the next one's current.
struct TPrinters {
  TPrinterSource source = SystemPrinters;
  // Empty until one is chosen: the system's default printer.
  QString current;

  std::vector<TPrinterDevice> List() const {
    return source ? source() : std::vector<TPrinterDevice>{};
  }
};

// Sets the label's text and tool tip to the current printer's name, or "(Kann Drucker nicht
// ermitteln)" when it is none of the system's printers; the tool tip is shown.
void ShowPrinterName(QLabel& label, const TPrinters& printers);
// Opens the print system's page of the printer; false when the system has no printer of that
// name (without regard to case) or the page could not be opened.
bool ShowPrinterProperties(const QString& name, const TPrinters& printers);

// Hands the customer's fax number to the fax driver: for the fax driver's printers only, and
// only when its registry value "Rufnummer" exists. True when it was written.
bool StoreFaxNumber(const QString& printerName, const QString& fax);

}  // namespace print
