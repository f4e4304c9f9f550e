#include "PrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

QPrinter& CurrentPrinter() {
  static QPrinter printer;
  return printer;
}

}  // namespace

bool RunPrinterSetup(QWidget* owner) {
  QPrintDialog dialog(&CurrentPrinter(), owner);
  dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
  return dialog.exec() == QDialog::Accepted;
}
