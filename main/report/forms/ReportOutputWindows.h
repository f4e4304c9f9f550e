#pragma once
// The report output of the program with windows: previews in TQRStandardPreview, prints on the
// desktop's default printer. The program makes one at its start and hands it to the windows it
// creates; the report files its previews mail lie in a temporary folder it owns, removed with
// their files when the output goes (with the main window's shared objects).
//
// The pages' printer settings choose the printer (by its index in the printer source's list),
// the copies with their collation and the page range, for the print and for the preview's
// printer; the settings a report starts with change nothing. Where the desktop has no printer,
// the print and the preview's print go to a PDF file the user chooses.

#include <QStringList>

#include "report/core/ReportOutput.h"
#include "report/forms/QRStandardPreview.h"
#include "report/forms/SystemPrinters.h"

class QPrinter;
class QWidget;
class TForm_Controll;

namespace print {

// Sets the printer up by the settings: the printer of that index in `printers` (an index outside
// the list keeps the printer), the copies and collation, and a page range unless it is 1 to 9999.
void ApplyPrinterSettings(QPrinter& printer, const TQRPrinterSettings& settings,
                          const QStringList& printers);

// The preview of the pages on the desktop's default printer, modal over `parent`, for a caller
// without the service object (a loaded library): no mail, the folders of `places`.
void PreviewPages(QWidget* parent, const TReportPages& pages, const TPreviewOptions& options,
                  const TPreviewPlaces& places, TPreviewHooks hooks = {});

class TReportOutputWindows : public TReportOutput {
 public:
  // The service object must outlive the output. The hooks go to the previews; the print asks for
  // its PDF file through their chooseSaveFile.
  // The printers, when given, must outlive it too; without them it lists the system's printers.
  explicit TReportOutputWindows(TForm_Controll& controll, TPreviewHooks hooks = {},
                                const TPrinters* printers = nullptr);
  ~TReportOutputWindows() override;

  // Shows the preview modally over the active window, with a printer of its own (the default
  // printer unless the settings choose another) that its print and print setup use.
  void Preview(const TReportPages& pages, const TPreviewOptions& options) override;
  // Prints the pages with their settings, without a printer into a PDF file; a failure is shown.
  // A range that holds no page prints nothing.
  void Print(const TReportPages& pages) override;

 private:
  TForm_Controll& controll_;
  TPreviewHooks hooks_;
  TPrinters ownPrinters_;
  const TPrinters& printers_;
  TMailFolder mailFolder_;
};

}  // namespace print
