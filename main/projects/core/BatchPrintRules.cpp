/*
 * Pure functions for the batch printing of invoices: they turn dates, tick boxes and counts into
 * cell texts, print options and messages. They share no state and need no order of calls, except
 * that BatchDateDisplay undoes for the grid what BatchSortableDate made for sorting.
 */
#include "projects/core/BatchPrintRules.h"

#include "projects/core/ServiceRules.h"

namespace projects {

QString BatchSortableDate(const QString& datum) {
  // The same reading as the service window's list, so both lists sort a date alike.
  return ServiceDateDisplay(datum.trimmed());
}

QString BatchDateDisplay(const QString& sortable) {
  // Tests the shape and not the calendar: "2026-02-31" becomes "31.02.2026", while "2026-3-1"
  // comes back unchanged.
  if (sortable.size() != 10 || sortable[4] != u'-' || sortable[7] != u'-') return sortable;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!sortable[i].isDigit()) return sortable;
  return sortable.mid(8, 2) + u'.' + sortable.mid(5, 2) + u'.' + sortable.left(4);
}

int BatchProgressStep(int marked) {
  // Whole division: 3 marked rows give 33, which add up to 99. Zero rows must not reach the
  // division.
  return marked > 0 ? 100 / marked : 0;
}

BatchAbortBox ApplyAutoBookRule(bool autoBook, bool abortChecked) {
  return {autoBook, autoBook ? false : abortChecked};
}

BatchPrintOptions MakeBatchPrintOptions(bool shortTexts, bool longTexts, bool book) {
  BatchPrintOptions options{};
  options[0] = shortTexts ? 1 : 0;
  options[1] = longTexts ? 1 : 0;
  options[28] = book ? 1 : 0;
  return options;
}

QString BatchStatusText(int n, int m) {
  return QStringLiteral("Drucke Rechnung %1 von %2").arg(n).arg(m);
}

QString BatchAbortQuestion(const QString& lastInvoice, const QString& project) {
  return QStringLiteral("Stapeldruck abbrechen?\n\nLetzte Rechnung: ") + lastInvoice +
         QStringLiteral("\nProjekt: ") + project;
}

BatchReport BatchFinalReport(int printed, int marked) {
  // 0 of 0 counts as complete too.
  if (printed == marked)
    return {
        true,
        QStringLiteral("Stapeldruck abgeschlossen.\nAnzahl gedruckter Rechnungen: %1").arg(marked)};
  return {false, QStringLiteral("Stapeldruck abgeschlossen.\nEs wurden %1 von %2 Rechnung(en) "
                                "gedruckt.")
                     .arg(printed)
                     .arg(marked)};
}

}  // namespace projects
