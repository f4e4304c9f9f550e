// The lines of the document search window's information panel: the project's lines from its FKT
// record and, for a position hit, the position's lines from its chain record. Window-free.
#pragma once

#include <QString>
#include <QStringList>

class TVAccess;

namespace docsearch {

// The project lines from the record the FKT view holds.
QStringList ProjectInfoLines(const TVAccess& fkt);

// The position lines after the project's: list-click form (priceLine: "Preis(netto):" with
// `Gesamt`) or the hit form (the heading "Preisanteile: " and wider labels).
QStringList PositionInfoLines(const TVAccess& chain, bool hitForm);

// `RechDate` as a number, 0 when the field holds "0" or nothing.
double InvoiceDay(const TVAccess& fkt);

// The date of a day number (days since 30.12.1899) as "dd.MM.yyyy".
QString DayText(double day);

}  // namespace docsearch
