#pragma once
// The workstation's printers as the printer-per-layout rows see them: the printers of the
// TPrinters it is handed (the print system's list unless a test hands another) in its order, their
// papers by Windows paper number, and their trays (the print system's InputSlot choices) numbered
// from 1 in the printer's order, which is what the printer table stores as bin codes.

#include <functional>
#include <vector>

#include "report/core/DocPrinterSetup.h"
#include "report/core/PrinterCapabilities.h"
#include "report/forms/SystemPrinters.h"

namespace print {

class TSystemPrinterCapabilities : public masterdata::TPrinterCapabilities {
 public:
  // The trays of a printer in its order; unset: ReadTrays.
  using TTrayReader = std::function<std::vector<TPrinterTray>(const QString& printer)>;

  // The printers must outlive the capabilities.
  explicit TSystemPrinterCapabilities(const TPrinters& printers, TTrayReader trays = {});

  QStringList Printers() const override;
  QString DefaultPrinter() const override;
  masterdata::TPrinterCapabilitySet Capabilities(const QString& printer) const override;

 private:
  const TPrinters& printers_;
  TTrayReader trays_;
};

}  // namespace print
