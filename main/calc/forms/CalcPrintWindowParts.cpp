/*
 * Sets up the layout chooser for a print window, runs the report and passes its pages to preview
 * or printer, and finally cuts the loaded layout off from the window. A window calls
 * NewLayoutChooser first, then RunReportEngine and HandOnPages for a run, and DetachLoadedLayout
 * before its views go away.
 */
#include "calc/forms/CalcPrintWindowParts.h"

#include <exception>

#include "Controll.h"
#include "MessageService.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/WKGetReportPanel.h"

namespace calc {

void DetachLoadedLayout(print::TWKGetReport& chooser) {
  chooser.OnItemClick = nullptr;
  chooser.VAccess1 = chooser.VAccess2 = nullptr;
  // No layout may be loaded yet, in which case there is no report to unhook.
  if (print::TWKQuickRep* report = chooser.Report()) {
    report->BeforePrint = nullptr;
    report->OnNeedData = nullptr;
    report->OnStartPage = nullptr;
    report->OnEndPage = nullptr;
  }
  // Components hold their own view pointers and callbacks, apart from those of the chooser, so
  // they are cleared one by one; kinds that match no cast are left as they are.
  for (const auto& component : chooser.Container().Components()) {
    if (auto* label = dynamic_cast<print::TWKDBCustomLabel*>(component.get())) {
      label->VAccess = nullptr;
    } else if (auto* expr = dynamic_cast<print::TWKCustomExpr*>(component.get())) {
      expr->OnPrint = nullptr;
    } else if (auto* rich = dynamic_cast<print::TWKRichText*>(component.get())) {
      rich->VAccess = rich->TXTAccess = rich->RTFAccess = nullptr;
    }
  }
}

print::TWKGetReportPanel* NewLayoutChooser(TForm_Controll* controll, print::TReportOutput* output,
                                           QWidget* parent, QSize minimum, TVAccess* project,
                                           TVAccess* chain) {
  auto* panel = new print::TWKGetReportPanel(controll, output, parent);
  panel->setObjectName(QStringLiteral("WKGetReport1"));
  panel->setMinimumSize(minimum);
  print::TWKGetReport& chooser = panel->Chooser();
  chooser.IndexNumber = 0;
  chooser.VAccess1 = project;
  chooser.VAccess2 = chain;
  chooser.VASelect = u' ';
  return panel;
}

const QString kNoReportData = QStringLiteral(
    "Die Reporterstellung ist beendet.\r\nEs wurden keine Daten zur Anzeige gefunden.");

QString RunReportEngine(print::TReportEngine& engine, print::TWKQuickRep& report,
                        print::TReportPages& pages) {
  // When the run throws, the assignment does not take place and pages keeps what it held before.
  try {
    pages = engine.Run(report);
  } catch (const std::exception& e) {
    // A field that does not convert ends the run; the user learns why.
    return QString::fromUtf8(e.what());
  }
  return {};
}

void HandOnPages(print::TReportOutput& output, const print::TReportPages& pages, bool preview,
                 const QString& caption) {
  // Only the preview tells the user about an empty result; printing returns without a word.
  if (!preview) {
    if (!pages.pages.empty()) output.Print(pages);
    return;
  }
  if (pages.pages.empty()) {
    CurrentMessageService().Show(MessageKind::Information, caption, kNoReportData);
    return;
  }
  print::TPreviewOptions options;
  options.showSave = true;
  output.Preview(pages, options);
}

}  // namespace calc
