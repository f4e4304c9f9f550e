#pragma once
// The report output of the program with windows: previews in TQRStandardPreview, prints on the
// desktop's default printer. The program installs one at its start (SetReportOutput); the
// report files its previews mail lie in a temporary folder it owns, removed with their files
// when the output goes (SetReportOutput(nullptr) at the program's end).

#include "print/core/ReportOutput.h"
#include "print/forms/QRStandardPreview.h"

class TForm_Controll;

namespace print {

class TReportOutputWindows : public TReportOutput {
 public:
  // The service object must outlive the output.
  explicit TReportOutputWindows(TForm_Controll& controll);
  ~TReportOutputWindows() override;

  // Shows the preview modally over the active window, with a printer of its own (the default
  // printer) that its print and print setup use.
  void Preview(const TReportPages& pages, const TPreviewOptions& options) override;
  // Prints every page on the default printer; a failure is shown.
  void Print(const TReportPages& pages) override;

 private:
  TForm_Controll& controll_;
  TMailFolder mailFolder_;
};

}  // namespace print
