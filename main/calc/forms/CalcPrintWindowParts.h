#pragma once
// What the calculation, measurement and metal list print windows build and tear down alike.

#include <QSize>
#include <QString>

class QWidget;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportEngine;
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
struct TReportPages;
}  // namespace print

namespace calc {

// Unhooks the chooser and the layout it has loaded from the window: the layout goes with the
// chooser panel, after the run and the views, and nothing of it may call into them any more.
void DetachLoadedLayout(print::TWKGetReport& chooser);

// The layout chooser's panel (WKGetReport1) on parent, its chooser walking the project and chain
// views on index 0 with every layout kind and handing its pages to output (nullptr: nowhere).
print::TWKGetReportPanel* NewLayoutChooser(TForm_Controll* controll, print::TReportOutput* output,
                                           QWidget* parent, QSize minimum, TVAccess* project,
                                           TVAccess* chain);

// What a preview of no page says.
extern const QString kNoReportData;

// Runs the report through engine into pages; the error of a run that failed, else empty.
QString RunReportEngine(print::TReportEngine& engine, print::TWKQuickRep& report,
                        print::TReportPages& pages);

// Hands the pages of a run on: to the preview with saving, where no page is told under caption,
// or to the printer, where no page prints nothing.
void HandOnPages(print::TReportOutput& output, const print::TReportPages& pages, bool preview,
                 const QString& caption);

}  // namespace calc
