#pragma once
// The controls a printer tab is made of, built the same way wherever one is shown: the printer's
// status lines, the paper group, the page-range group. The reactions stay with each tab, since
// what a change means differs between them.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "report/core/DocPrinterSetup.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace print {

// A spin box with object name, range and start value.
QSpinBox* NamedSpin(const char* name, int minimum, int maximum, int value, QWidget* parent);

// "Status:", "Type:" and "Standort:" with their texts (StatusText, TypeText, StandortText).
struct TPrinterStatusLines {
  QLabel* status = nullptr;
  QLabel* type = nullptr;
  QLabel* location = nullptr;
};

// Adds the three lines to the grid, the captions in column 0 from firstRow on, the texts in
// column 1 over textColumns columns.
TPrinterStatusLines AddPrinterStatusLines(QGridLayout* layout, QWidget* parent, int firstRow,
                                          int textColumns);
// Shows the device's name, make and model and location; without a device the lines are empty.
void ShowPrinterStatus(const TPrinterStatusLines& lines, const TPrinterDevice* device);

// The group " Papier ": "Größe:" (PaperSizeBox), the trays of the first (Schacht1Box) and the
// following pages (Schacht2Box, captioned followingCaption).
struct TPaperParts {
  QGroupBox* group = nullptr;
  QComboBox* size = nullptr;
  QComboBox* tray1 = nullptr;
  QComboBox* tray2 = nullptr;
};
TPaperParts BuildPaperGroup(QWidget* parent, const QString& followingCaption);
// Fills the box with the device's papers and selects "automatisch" where the device offers it,
// else its default paper, else the first; returns the selected index (-1: no papers).
int FillPaperBox(QComboBox* box, const TPrinterDevice& device);

// The group "Druckbereich": "Alle" (allPageChecked) above "Seiten" (fromtoChecked) with its
// fields fromPageSpin (1 to 1000, starting at 1) and toPageSpin (1 to 9999, starting at toStart).
struct TPageRangeParts {
  QGroupBox* group = nullptr;
  QRadioButton* allPages = nullptr;
  QRadioButton* fromTo = nullptr;
  QSpinBox* fromPage = nullptr;
  QSpinBox* toPage = nullptr;
};
// fromCaption is the label before the first field; "Alle" spans allColumns columns.
TPageRangeParts BuildPageRangeGroup(QWidget* parent, const QString& fromCaption, int allColumns,
                                    int toStart);

// The measures of a collation picture; each tab draws it to fit its own group.
struct TSheetStackGeometry {
  QSize size;
  QColor background;
  int left = 0;         // x of the first stack
  int sheetHeight = 0;  // sheets are 10 wide
  int gap = 0;          // between two stacks
};
// The copies as stacks of sheets: whole copies (1 2 3, 1 2 3) when collated, else page by page
// (1 1, 2 2, 3 3), the first sheet of each stack on top.
QPixmap SheetStackPicture(bool collated, const TSheetStackGeometry& geometry);

}  // namespace print
