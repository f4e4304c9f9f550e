#pragma once
// Where a finished report goes: the preview window and the printer live with the windows, so
// the code that runs reports reaches them through the output the program hands to the windows
// it creates. Without one (a process without windows) previews and prints do nothing.

#include <QString>
#include <functional>

#include "report/core/ReportPages.h"
#include "report/core/ReportPainter.h"

namespace print {

// What a preview says instead of showing a report that found no record.
inline const QString kEmptyReportMessage = QStringLiteral(
    "Die Reporterstellung ist beendet.\r\nEs wurden keine Daten zur Anzeige gefunden.");

struct TPreviewOptions {
  bool showSave = false;  // the save/export button
  bool showOpen = false;  // the open button
  bool printAllowed = true;
};

class TReportOutput {
 public:
  virtual ~TReportOutput() = default;
  // Shows the pages in the preview and returns when it is closed.
  virtual void Preview(const TReportPages& pages, const TPreviewOptions& options) = 0;
  // Prints the pages on the selected printer.
  virtual void Print(const TReportPages& pages) = 0;

  // The recipient the preview's mail offers, at most 255 characters: emptied when a preview is
  // created, set by the document prints to the customer's address before they preview; the
  // order chooser takes it over.
  QString MailRecipient;
};

// Hands printed pages to a printer; false (with a reason, empty when the user cancelled) when they
// were not printed.
using TPagesPrintOutput = std::function<bool(const TReportPages& pages, QString& error)>;

// Hands a run's pages out: a preview to output, a print to the PDF file (when named), else the
// print output, else output. False after showError when a print did not go out.
inline bool HandOutPages(const TReportPages& pages, bool preview, const QString& pdf,
                         const TPagesPrintOutput& printOutput, TReportOutput* output,
                         const std::function<void(const QString&)>& showError) {
  QString error;
  if (!preview && !pdf.isEmpty()) {
    if (WriteReportPdf(pages, pdf, &error)) return true;
    showError(error);
    return false;
  }
  if (!preview && printOutput) {
    if (printOutput(pages, error)) return true;
    if (!error.isEmpty()) showError(error);
    return false;
  }
  if (output) {
    if (preview)
      output->Preview(pages, TPreviewOptions{true, false, true});
    else
      output->Print(pages);
  }
  return true;
}

}  // namespace print
