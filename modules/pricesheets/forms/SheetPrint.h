// The printed price sheets: one layout per sheet in our layout format (EFB 221 and 222 with two
// pages, EFB 223 without and with subcontractor services, portrait and landscape), built in or
// replaced by a layout file of the sheet's name in the template folder. A text object named as a
// window field prints that field's text; the 223 layouts print a detail band per row of the
// data set `DatenArrayEFB2` with the report variables (`Edit_OZ` ... `Edit_Einheitspreis`) and
// `Label_Zeit` in the column head. Objects a layout lacks are skipped, so a reduced template
// prints what it has.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "pricesheets/core/SheetValues.h"
#include "report/core/ReportPages.h"

namespace print {
class TWKLayoutForm;
}

namespace pricesheets {

enum class TSheetReport { EFB221, EFB222, EFB223, EFB223f, EFB223q, EFB223fq };

// "EFB_221.fr3" ... "EFB_223fq.fr3".
QString TemplateFileName(TSheetReport report);

// The 223 layouts with subcontractor services and the landscape ones open the layout designer
// from their preview.
bool OffersDesigner(TSheetReport report);

// The caption and fields of one printed row.
struct TPrintRow {
  QString Caption;
  QStringList Fields;
  // Column heads in the places of the fields (a row of heads has no fields).
  QStringList Heads;
  int Lines = 1;  // the most lines of a memo or head in the row
};
// A printed page: its title and rows (the built-in layouts place them).
struct TPrintPage {
  QString Title;
  std::vector<TPrintRow> Rows;
};

// The layout: the file of the report's name in templateDir when it reads, else the built-in one
// drawn from the window's pages.
std::unique_ptr<print::TWKLayoutForm> SheetLayout(TSheetReport report, const QString& templateDir,
                                                  const std::vector<TPrintPage>& pages);

// Prints the layout: field objects from fields, for 223 the rows (20 empty ones when there are
// none) and "Zeitansatz in h" or "Zeitansatz in min." in `Label_Zeit`.
print::TReportPages PrintSheet(print::TWKLayoutForm& layout, const TSheetFields& fields,
                               const std::vector<TPositionRow>* rows, bool hours, bool fremdl);

}  // namespace pricesheets
