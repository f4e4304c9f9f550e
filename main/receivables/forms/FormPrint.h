// What the slip and bank-form windows print with, and the one way their finished pages reach the
// printer: the caller's print when given, else the print settings panel's, else the output's.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "report/core/ReportPages.h"
#include "report/forms/PrintSettingsPanel.h"

class TForm_Controll;

namespace print {
class TReportOutput;
}

namespace receivables {

struct TFormPrintServices {
  TForm_Controll* Controll = nullptr;
  // Where the preview and the print go; unset: nowhere.
  print::TReportOutput* Output = nullptr;
  // Prints the pages; false (with the reason in error) when the print did not complete. Unset:
  // the printer panel's print, else Output's.
  std::function<bool(const print::TReportPages& pages, QString& error)> Print;
  // The window's print settings panel; unset: the window has none.
  std::optional<print::TPrintSettingsServices> PrinterPanel;
};

// Prints the pages as the services say (panel: the window's, nullptr for none); false with the
// reason in error (empty when the user cancelled) when the print did not complete.
bool PrintFormPages(const TFormPrintServices& services, print::TPrintSettingsPanel* panel,
                    const print::TReportPages& pages, QString& error);

// Closing a print window sets the current folder back to the root folder.
void ReturnToRootFolder(const TForm_Controll* controll);

}  // namespace receivables
