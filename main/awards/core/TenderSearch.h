// The tender search's data: every head of the firm in tender-number order (FVK key 2), the info
// text of the focused tender, and the rules for its rows: a row whose number holds ":" is a group
// row, never a tender.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TBTRVTable;

namespace awards {

struct TenderListRow {
  QString number;
  QString project;
  QDate date;
  QString names[4];
  QString street;
  QString postcode;
  QString town;
  QString subjects[5];
  QString account;
};

// All heads in tender-number order; heads open, its current index becomes "2".
std::vector<TenderListRow> ReadTenderList(TBTRVTable& heads);

// A row's number names a tender: not empty, no ":".
bool IsTenderRow(const QString& number);

// The info text of the tender (heads looked up by key 2), "Keine Infos" for a group row or a
// number no head has.
QString TenderInfoText(TBTRVTable& heads, const QString& number);

// The trimmed numbers of the chosen rows that are tenders, in row order, joined by "\r\n".
QString TenderSearchSelection(const QStringList& chosen);

// Adds each chosen number the deletion list does not hold yet; the numbers added.
QStringList AddToDeletionList(QStringList& list, const QStringList& chosen);

}  // namespace awards
