#include "report/forms/SystemPrinterCapabilities.h"

#include <algorithm>

#include "report/forms/SystemPrinters.h"

namespace print {

TSystemPrinterCapabilities::TSystemPrinterCapabilities(const TPrinters& printers, TTrayReader trays)
    : printers_(printers), trays_(std::move(trays)) {
  if (!trays_) trays_ = [](const QString& printer) { return ReadTrays(printer, nullptr); };
}

QStringList TSystemPrinterCapabilities::Printers() const {
  QStringList names;
  for (const TPrinterDevice& device : printers_.List()) names << device.name;
  return names;
}

QString TSystemPrinterCapabilities::DefaultPrinter() const {
  const std::vector<TPrinterDevice> devices = printers_.List();
  const auto found = std::find_if(devices.begin(), devices.end(),
                                  [](const TPrinterDevice& d) { return d.isDefault; });
  return found == devices.end() ? QString() : found->name;
}

masterdata::TPrinterCapabilitySet TSystemPrinterCapabilities::Capabilities(
    const QString& printer) const {
  masterdata::TPrinterCapabilitySet set;
  const std::vector<TPrinterDevice> devices = printers_.List();
  const auto device =
      std::find_if(devices.begin(), devices.end(),
                   [&printer](const TPrinterDevice& d) { return d.name == printer; });
  if (printer.isEmpty() || device == devices.end()) return set;
  // Sizes without a Windows number cannot be stored in the table.
  for (const TPrinterPaper& paper : device->papers) {
    if (paper.code > 0) set.paperCodes.push_back(paper.code);
    if (set.currentPaperCode == 0 && !device->defaultPaper.isEmpty() &&
        paper.name == device->defaultPaper)
      set.currentPaperCode = paper.code;
  }
  int code = 0;
  for (const TPrinterTray& tray : trays_(device->name))
    set.trays.push_back({++code, tray.name.isEmpty() ? tray.code : tray.name});
  return set;
}

}  // namespace print
