/*
 * Shows the print dialog on a given printer or on one kept between calls.
 */
#include "PrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <memory>

bool RunPrinterSetup(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
  return dialog.exec() == QDialog::Accepted;
}

std::function<bool(QWidget* owner)> MakePrinterSetup() {
  // Shared because std::function needs a copyable callable, which a captured unique_ptr would
  // prevent.
  auto printer = std::make_shared<std::unique_ptr<QPrinter>>();
  return [printer](QWidget* owner) {
    if (!*printer) *printer = std::make_unique<QPrinter>();
    return RunPrinterSetup(owner, **printer);
  };
}
