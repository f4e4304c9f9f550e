#pragma once
// Where a finished report goes: the preview window and the printer live with the windows, so
// the code that runs reports reaches them through the output the program hands to the windows
// it creates. Without one (a process without windows) previews and prints do nothing.

#include <QString>

#include "report/core/ReportPages.h"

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

}  // namespace print
