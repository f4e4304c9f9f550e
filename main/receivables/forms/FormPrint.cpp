/*
 * Sends finished pages to the first print route available and resets the current folder when a
 * print window closes.
 */
#include "receivables/forms/FormPrint.h"

#include <QDir>

#include "Controll.h"
#include "report/core/ReportOutput.h"

namespace receivables {

bool PrintFormPages(const TFormPrintServices& services, print::TPrintSettingsPanel* panel,
                    const print::TReportPages& pages, QString& error) {
  if (services.Print) return services.Print(pages, error);
  if (panel) return panel->Print(pages, services.Output, &error);
  if (services.Output) services.Output->Print(pages);
  // Also reached without any output, so true does not prove that something was printed.
  return true;
}

void ReturnToRootFolder(const TForm_Controll* controll) {
  if (!controll) return;
  if (const QString root = controll->Environment().RootDir; !root.isEmpty()) QDir::setCurrent(root);
}

}  // namespace receivables
