/*
 * Shows recorded report pages in a modal preview or prints them. The two previews and the print
 * each make a QPrinter of their own that lives until the call ends. TReportOutputWindows applies
 * the pages' printer settings before it tests the printer, since a chosen name can change the
 * result; PreviewPages leaves those settings aside.
 */
#include "report/forms/ReportOutputWindows.h"

#include <QApplication>
#include <QPrinter>
#include <algorithm>
#include <utility>

#include "Controll.h"
#include "MessageService.h"
#include "report/forms/SystemPrinters.h"

namespace print {

namespace {

constexpr int kAllFrom = 1;
constexpr int kAllTo = 9999;

// Keeps the order of List(), because PrinterIndex is a position in it.
QStringList PrinterNames(const TPrinters& printers) {
  QStringList names;
  for (const TPrinterDevice& device : printers.List()) names << device.name;
  return names;
}

// 0 to 9999 counts as all pages too, 2 to 9999 does not.
bool WholeRange(const TQRPrinterSettings& settings) {
  return settings.FirstPage <= kAllFrom && settings.LastPage >= kAllTo;
}

}  // namespace

void ApplyPrinterSettings(QPrinter& printer, const TQRPrinterSettings& settings,
                          const QStringList& printers) {
  if (settings.PrinterIndex >= 0 && settings.PrinterIndex < printers.size())
    printer.setPrinterName(printers[settings.PrinterIndex]);
  // Zero or negative copies become one.
  printer.setCopyCount(std::max(1, settings.Copies));
  if (settings.Copies > 1) printer.setCollateCopies(settings.Collate);
  // A reversed range such as 5 to 3 sets nothing here; Print returns before it gets this far,
  // while a preview opens with the printer's range unchanged. A start below 1 is raised: 0 to 4
  // becomes 1 to 4.
  if (!WholeRange(settings) && settings.FirstPage <= settings.LastPage) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(std::max(1, settings.FirstPage), settings.LastPage);
  }
}

void PreviewPages(QWidget* parent, const TReportPages& pages, const TPreviewOptions& options,
                  const TPreviewPlaces& places, TPreviewHooks hooks) {
  // Declared before the window, which keeps a reference to it, so that it is destroyed after the
  // window.
  QPrinter printer(QPrinter::HighResolution);
  TQRStandardPreview preview(printer, pages, options, places, PrinterFailed(printer),
                             std::move(hooks), parent);
  preview.exec();
}

TReportOutputWindows::TReportOutputWindows(TForm_Controll& controll, TPreviewHooks hooks,
                                           const TPrinters* printers)
    : controll_(controll),
      hooks_(std::move(hooks)),
      printers_(printers ? *printers : ownPrinters_) {}

TReportOutputWindows::~TReportOutputWindows() = default;

void TReportOutputWindows::Preview(const TReportPages& pages, const TPreviewOptions& options) {
  QPrinter printer(QPrinter::HighResolution);
  if (pages.printerSettings != TQRPrinterSettings{})
    ApplyPrinterSettings(printer, pages.printerSettings, PrinterNames(printers_));
  // hooks_ is copied, not moved, because later previews and prints need it again.
  TQRStandardPreview preview(controll_, printer, pages, options, PrinterFailed(printer),
                             &mailFolder_, &MailRecipient, hooks_, QApplication::activeWindow());
  preview.exec();
}

void TReportOutputWindows::Print(const TReportPages& pages) {
  const TQRPrinterSettings& settings = pages.printerSettings;
  if (!WholeRange(settings) && settings.FirstPage > settings.LastPage) return;
  QPrinter printer(QPrinter::HighResolution);
  if (settings != TQRPrinterSettings{})
    ApplyPrinterSettings(printer, settings, PrinterNames(printers_));
  // Must come before the format check below, which would report PDF output as a missing printer.
  if (IsPdfStandIn(printer)) {
    PrintToPdfFile(QApplication::activeWindow(), hooks_, controll_.GetFirmPath(10), printer, pages);
    return;
  }
  QString error;
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
  else if (PrintReportPages(printer, pages, true, &error))
    return;
  // Reached by both failures: no usable printer, or a reason filled in by PrintReportPages.
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
}

}  // namespace print
