/*
 * Takes finished report pages either into a modal preview window or straight to a printer. Both
 * ways build a fresh QPrinter, which starts on the default printer, and apply the settings carried
 * by the pages only when they differ from default-constructed ones. Print shows a failure as an
 * error message, whereas Preview hands it to the window as a flag.
 */
#include "print/forms/ReportOutputWindows.h"

#include <QApplication>
#include <QPrinter>
#include <algorithm>

#include "MessageService.h"
#include "print/forms/DocPrinterPage.h"

namespace print {

namespace {

constexpr int kAllFrom = 1;
constexpr int kAllTo = 9999;

QStringList PrinterNames() {
  QStringList names;
  for (const TPrinterDevice& device : PrinterSource()()) names << device.name;
  return names;
}

// Wider limits count as the whole range too: 0 to 10000 does, 2 to 9999 does not.
bool WholeRange(const TQRPrinterSettings& settings) {
  return settings.FirstPage <= kAllFrom && settings.LastPage >= kAllTo;
}

}  // namespace

void ApplyPrinterSettings(QPrinter& printer, const TQRPrinterSettings& settings,
                          const QStringList& printers) {
  // An index outside the list, such as -1, leaves the printer that was already set.
  if (settings.PrinterIndex >= 0 && settings.PrinterIndex < printers.size())
    printer.setPrinterName(printers[settings.PrinterIndex]);
  printer.setCopyCount(std::max(1, settings.Copies));
  if (settings.Copies > 1) printer.setCollateCopies(settings.Collate);
  if (!WholeRange(settings) && settings.FirstPage <= settings.LastPage) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(std::max(1, settings.FirstPage), settings.LastPage);
  }
}

TReportOutputWindows::TReportOutputWindows(TForm_Controll& controll) : controll_(controll) {}

TReportOutputWindows::~TReportOutputWindows() = default;

void TReportOutputWindows::Preview(const TReportPages& pages, const TPreviewOptions& options) {
  QPrinter printer(QPrinter::HighResolution);
  if (pages.printerSettings != TQRPrinterSettings{})
    ApplyPrinterSettings(printer, pages.printerSettings, PrinterNames());
  // Without a printer of the desktop Qt falls back to writing PDF files, which prints nothing.
  const bool failed = !printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat;
  TQRStandardPreview preview(controll_, printer, pages, options, failed, &mailFolder_, {},
                             QApplication::activeWindow());
  preview.exec();
}

void TReportOutputWindows::Print(const TReportPages& pages) {
  const TQRPrinterSettings& settings = pages.printerSettings;
  // A reversed range such as 5 to 3 selects no page, so nothing is printed and no message appears.
  // ApplyPrinterSettings skips such a range, so without this return all pages would come out.
  if (!WholeRange(settings) && settings.FirstPage > settings.LastPage) return;
  QPrinter printer(QPrinter::HighResolution);
  if (settings != TQRPrinterSettings{}) ApplyPrinterSettings(printer, settings, PrinterNames());
  QString error;
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
  else if (PrintReportPages(printer, pages, true, &error))
    return;
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
}

}  // namespace print
