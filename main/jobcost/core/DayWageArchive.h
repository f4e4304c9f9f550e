// The day-wage archive page and the management of printed documents: a customer's archive lines,
// their sort by a column's text, deleting archive rows of a date range (every customer), and
// deleting printed delivery notes or invoices of a range of their own dates with their rows.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TVAccess;

namespace jobcost::daywage {

struct TArchiveLine {
  QString customer, invoiceNo, deliveryNo, kind, date, account, text1, text2, unit;
  double quantity = 0, price = 0, total = 0;
};

// The archive rows of the customer in the order of archive key 0 (by date number).
std::vector<TArchiveLine> ArchiveLines(TVAccess& archive, const QString& customer);

// Sorts ascending by the text of column 0 "Kunde", 1 "Rechn.-Nr.", 2 "Datum" (as text
// "dd.mm.yyyy"), 3 "Typ", comparing without regard to case; lines with an empty text there keep
// their places.
void SortArchiveLines(std::vector<TArchiveLine>& lines, int column);

struct TDeleteResult {
  int deleted = 0;       // archive rows, or documents
  int rows = 0;          // their rows (documents only)
  QStringList failures;  // what could not be deleted, with the engine's status
};

// Deletes every archive row of every customer dated from..to (both included).
TDeleteResult DeleteArchiveRows(TVAccess& archive, const QDate& from, const QDate& to);

// Deletes the printed documents of status ("LA" by their LiefDatum, "RA" by their ReDatum) from..to
// with their rows; progress is told after each head looked at. The archive rows stay.
TDeleteResult DeletePrintedDocuments(TVAccess& heads, TVAccess& rows, const QString& status,
                                     const QDate& from, const QDate& to,
                                     const std::function<void()>& progress = {});

}  // namespace jobcost::daywage
