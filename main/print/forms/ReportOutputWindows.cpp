#include "print/forms/ReportOutputWindows.h"

#include <QApplication>
#include <QPrinter>

#include "MessageService.h"

namespace print {

TReportOutputWindows::TReportOutputWindows(TForm_Controll& controll) : controll_(controll) {}

TReportOutputWindows::~TReportOutputWindows() = default;

void TReportOutputWindows::Preview(const TReportPages& pages, const TPreviewOptions& options) {
  QPrinter printer(QPrinter::HighResolution);
  // Without a printer of the desktop Qt falls back to writing PDF files, which prints nothing.
  const bool failed = !printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat;
  TQRStandardPreview preview(controll_, printer, pages, options, failed, &mailFolder_, {},
                             QApplication::activeWindow());
  preview.exec();
}

void TReportOutputWindows::Print(const TReportPages& pages) {
  QPrinter printer(QPrinter::HighResolution);
  QString error;
  if (!printer.isValid() || printer.outputFormat() != QPrinter::NativeFormat)
    error = QStringLiteral("Es ist kein Drucker eingerichtet.");
  else if (PrintReportPages(printer, pages, false, &error))
    return;
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
}

}  // namespace print
