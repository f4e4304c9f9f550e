// The preview of a printed sheet and its layout designer entry. The designer edits the layout
// file of the sheet's name in the template folder, so a saved layout replaces the built-in one
// at the next print; for a sheet still on its built-in layout that layout is written there first
// and removed again when the designer closes without a save.
#pragma once

#include <QString>
#include <functional>

#include "pricesheets/forms/SheetPrint.h"
#include "report/core/ReportPages.h"

class QWidget;

namespace print {
class TListDesigner;
struct TPreviewPlaces;
}  // namespace print

namespace pricesheets {

// Opens the designer for the active layout; parent is the preview.
using TDesignLayout = std::function<void(QWidget* parent)>;

// The preview of the pages, modal over owner; with design its bar offers "Designer".
void ShowSheetPreview(QWidget* owner, const print::TReportPages& pages, const TDesignLayout& design,
                      const print::TPreviewPlaces& places);

// The designer over the layout file of report in templateDir, shown modal to the application;
// active is written there when no file is. nullptr after the message when the file cannot be
// written.
struct TSheetDesignerPlaces {
  QString RootDir;      // the host's folder, below which the designer's dialogs start
  QString TemplateDir;  // the layout files that replace the built-in ones
  QString SettingsDir;  // the per-user folder of "_Werkora.ini" (the designer's placement)
};
print::TListDesigner* OpenSheetDesigner(QWidget* parent, const TSheetDesignerPlaces& places,
                                        TSheetReport report, const print::TWKLayoutForm& active);

}  // namespace pricesheets
