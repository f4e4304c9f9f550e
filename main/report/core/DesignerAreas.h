#pragma once
// The data areas a layout is made under in the report designer: which table the designer opens
// for trying a list out, the extension a new file gets, the tool bar shown and how the page is
// treated while editing and when saving. Nothing here needs a window.

#include <QString>
#include <span>

#include "report/core/WKLabel.h"

namespace print {

enum class TDesignerBar { Bands, Documents, Measurement, OpenItems, Orders, SiteDelivery };
enum class TAreaPage { AsLoaded, Long, A4 };  // "as edited" on save = AsLoaded

struct TDataArea {
  int index;          // 0..28
  QString caption;    // = DBName, e.g. "Dokumente"
  int table;          // catalogue number (17 for FKT ...); "LTP positions" = 20
  QString extension;  // "FDC"
  TDesignerBar bar;
  TAreaPage editPage;    // page while editing (applied when the area is chosen)
  TAreaPage savePage;    // page written by "&Speichern" (file name known)
  TAreaPage saveAsPage;  // page written by "Speichern &unter" (before the dialog)
  bool longAfterSave;    // Dokumente, Vergabe: the long page back after any save
  QString saveFilter;    // the one-entry filter of the save dialog, e.g. "Dokument-Form|*.FDC"
};

// The 29 areas in the order of the designer's list.
std::span<const TDataArea> DataAreas();
// The area of an exact caption; nullptr when the caption names none.
const TDataArea* FindDataArea(const QString& caption);
// Long: paper size custom, length 1100, width 297 in landscape, 213 in portrait; A4: paper size
// A4 with length 297, width and margins kept; AsLoaded: nothing.
void ApplyAreaPage(TWKQuickRep& report, TAreaPage page);

// The open dialog's filter ("caption|masks|caption|masks...").
extern const QString kDesignerOpenFilter;
// The save dialog's filter when no area is chosen.
extern const QString kDesignerSaveFilter;
// Qt's file-dialog form of such a filter ("Dokument-Form (*.FDC *.FDP);;Report (*.FR?)...").
QString QtFileFilter(const QString& filter);

}  // namespace print
