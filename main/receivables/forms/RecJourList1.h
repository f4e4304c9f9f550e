// TRecJourList1: the invoice journal as a list, built in code from the report elements and run by
// the report engine. Its records come from the journal run (JournalRun.h), which hands each entry
// over as it is fetched when the run was started to hand over; the window starts it so only for
// the print.
//
// A4 portrait; every page has the header ("Rechnungsjournal", the print date, the page number,
// the column heads and the currency) and the footer with the page number and the running totals
// of net goods value, VAT, cash discount and gross over every row printed so far. The cost columns
// print only when chosen. No row: no pages.
#pragma once

#include <QDate>
#include <QString>

#include "report/core/ReportPages.h"

namespace receivables {

class TJournalRun;

struct JournalReportOptions {
  bool printKostenstelle = false;
  bool printKostentraeger = false;
  bool printErloeskonto = true;
  QString currency = QStringLiteral("DM");  // "EURO" or "DM"
  QDate printed = QDate::currentDate();
};

// Runs the report over run, which the caller has started and finishes.
print::TReportPages BuildJournalReport(TJournalRun& run, const JournalReportOptions& options);

// "-1.234,50"-free amount text of the list: fixed point, two decimals, decimal comma.
QString ListAmount(int64_t cents);

}  // namespace receivables
