/*
 * Runs the payment dialog, has the sale saved through a callback and then prints the stored
 * record. Each stage depends on the one before: no confirmation means no save, and no stored
 * position means no print. The dialog's result is returned in every case, so it tells the caller
 * what was entered, not whether the sale was saved or printed.
 */
#include "cash/forms/SaleCheckout.h"

#include <QProgressBar>

#include "cash/core/CashPrint.h"
#include "masterdata/core/FormPrinterTable.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"

namespace cash {

QString SaleFormName(bool invoiceMode) {
  return invoiceMode ? QStringLiteral("Kassenrechnung") : QStringLiteral("Kassenbon");
}

TKassenBonResult CheckOutSale(const TSaleCheckoutServices& services, bool invoiceMode,
                              const TKassenBonValues& values, QWidget* parent) {
  // The dialog has to outlive the print, since the chooser with the loaded layout and the progress
  // bar both come from it.
  TKassenBon dialog({services.Settings, services.Output}, invoiceMode, values, parent);
  const QString formName = SaleFormName(invoiceMode);
  if (services.FormPrinters && services.FormPrinters->HasFormPrinter(formName)) {
    masterdata::TFormPrinterEntry entry;
    services.FormPrinters->GetFormEntry(formName, entry);
    // A duplicate count of 0 or less in the assignment becomes one copy.
    dialog.SetPrinter(entry.PrinterName, entry.Duplicates > 0 ? entry.Duplicates : 1);
  }
  if (services.Exec)
    services.Exec(dialog);
  else
    dialog.exec();
  const TKassenBonResult result = dialog.Result();
  if (!result.confirmed || !services.Save) return result;
  const std::optional<uint32_t> stored = services.Save(result);
  // A sale saved without a chosen layout is not printed.
  if (!stored || result.layout.isEmpty()) return result;
  QProgressBar* bar = dialog.Progress();
  // Steps are increments: a bar at 10 that gets step 5 shows 15. A failed print is not reported
  // from here, and the sale stays saved.
  PrintSaleDocument(dialog.Chooser(), services, formName, result.copies, *stored,
                    [bar](int step) { bar->setValue(bar->value() + step); });
  return result;
}

bool PrintSaleDocument(print::TWKGetReport& chooser, const TSaleCheckoutServices& services,
                       const QString& formName, int copies, uint32_t headPosition,
                       const std::function<void(int step)>& progress) {
  print::TWKQuickRep* report = chooser.Report();
  print::TWKQuickRep* holder = chooser.BandStore();
  if (!report || !holder || !services.Output) return false;
  // This is a reference, so the values set below are already in the report when RunSaleDocument
  // runs. They are copied into the pages afterwards for the output.
  print::TQRPrinterSettings& settings = report->PrinterSettings;
  // The dialog's number counts here, as the user may have changed the assigned one.
  settings.Copies = copies;
  if (services.FormPrinters && services.FormPrinters->HasFormPrinter(formName)) {
    masterdata::TFormPrinterEntry entry;
    services.FormPrinters->GetFormEntry(formName, entry);
    settings.PrinterIndex = entry.PrinterIndex;
    settings.FirstPageBin = entry.Bin1;
    settings.FollowingPagesBin = entry.Bin2;
    // The paper size is kept only for the invoice; a receipt prints on the printer's paper.
    settings.PaperSize = formName == u"Kassenbon" ? 0 : entry.PaperSize;
  } else if (formName == u"Kassenbon") {
    // An invoice without an assignment keeps the paper size its layout came with.
    settings.PaperSize = 0;
  }
  TSalePrintSources sources{services.Heads, services.Positions, services.TaxNumber, progress};
  print::TReportPages pages = RunSaleDocument(*report, *holder, sources, headPosition);
  if (pages.pages.empty()) return false;
  pages.printerSettings = settings;
  services.Output->Print(pages);
  return true;
}

}  // namespace cash
