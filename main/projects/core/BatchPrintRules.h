// The rules of the batch printing of invoices that need no window: the date column's sortable
// text and how the grid draws it, the progress step, the option rule of "automatisch Verbuchen",
// the print options record and the texts the run shows.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace projects {

// The date column: "dd.mm.yyyy" and "dd.mm.yy" become "yyyy-mm-dd" (a two-digit year through the
// system's one window, 00..39 in the 2000s, 40..99 in the 1900s), so that the column sorts by
// date; any other text stays as it is.
QString BatchSortableDate(const QString& datum);
// How the grid draws a cell: a "yyyy-mm-dd" text as "dd.mm.yyyy", any other as it is.
QString BatchDateDisplay(const QString& sortable);

// The progress bar's step per invoice on a bar of 100: 100 div marked (0 above 100 rows and for
// no rows).
int BatchProgressStep(int marked);

// "Abbruch-Abfrage" follows "automatisch Verbuchen": shown exactly while it is ticked, and a tick
// set there clears the question's tick; taking the tick off leaves it as it was.
struct BatchAbortBox {
  bool visible = false;
  bool checked = false;
};
BatchAbortBox ApplyAutoBookRule(bool autoBook, bool abortChecked);

// The options record handed to the document print: every flag off but the short texts (0), the
// long texts (1) and the booking (28).
using BatchPrintOptions = std::array<uint8_t, 30>;
BatchPrintOptions MakeBatchPrintOptions(bool shortTexts, bool longTexts, bool book);

// The layout printed when none of the list is selected.
inline const QString kBatchDefaultLayout = QStringLiteral("RechnungEUR.FDC");
// The layouts the list offers.
inline const QString kBatchLayoutMask = QStringLiteral("Rechn*.FDC");

// ---- Texts
inline const QString kBatchCaption = QStringLiteral("Stapeldruck");
inline const QString kBatchNoneMarked = QStringLiteral("Keine Rechnungen markiert.");
inline const QString kBatchStartQuestion = QStringLiteral("Stapeldruck starten?");
inline const QString kBatchWait = QStringLiteral("Drucken, bitte warten!");
inline const QString kBatchNumberRangeFailed = QStringLiteral(
    "Der Stapeldruck wird abgebrochen. Bitte überprüfen Sie\ndie Nummernkreis-Einstellung für "
    "Rechnungen!");
inline const QString kBatchHeading =
    QStringLiteral("  Direkt- Reparaturrechnungen   (Kennzeichnen=Strg+linke Maustaste)");

// "Drucke Rechnung n von m".
QString BatchStatusText(int n, int m);
// The question after an invoice, naming the last invoice number and the project.
QString BatchAbortQuestion(const QString& lastInvoice, const QString& project);

// The report at the end of a run over marked rows, of which printed were printed: all of them an
// information with their count, fewer a warning with both figures.
struct BatchReport {
  bool complete = false;  // information; otherwise a warning
  QString text;
};
BatchReport BatchFinalReport(int printed, int marked);

}  // namespace projects
