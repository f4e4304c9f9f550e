#pragma once
// Where a finished report goes: the preview window and the printer live with the windows, so
// the code that runs reports reaches them through the output the program installs at its
// start. Without one (a process without windows) previews and prints do nothing.

#include <QString>
#include <memory>

#include "report/core/ReportPages.h"

namespace print {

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
};

// The installed output, nullptr without one. Main thread only.
TReportOutput* CurrentReportOutput();
// Installs the output (nullptr removes it).
void SetReportOutput(std::unique_ptr<TReportOutput> output);

// The recipient the preview's mail offers, at most 255 characters: emptied when a preview is
// created, set by the prints to the customer's address before they preview.
QString& ReportMailRecipient();

}  // namespace print
