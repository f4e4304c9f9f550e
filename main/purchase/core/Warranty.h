// Serial numbers and warranties of delivered items (GAR, catalogue table 53): one record per item,
// the search keys of the warranty window, the end of warranty it shows and the take-over of an
// order position as a new record.
//
// The end of warranty is the delivery date plus the months (a day past the end of the target
// month falls to its last day); it is shown only, never stored.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

class TVAccess;

namespace purchase {

// Who handles claims: the stored Abwicklung is the index of the entry.
inline const QStringList kWarrantyHandlers = {
    QStringLiteral("Hersteller"), QStringLiteral("Lieferant"), QStringLiteral("selbst")};

struct TWarrantyRecord {
  uint32_t position = 0;  // physical position; 0 for a record not stored
  QString Artikelnr, Bestellnr;
  QDate LiefDatum;
  QString Bez1, Bez2, Herstellernr, Hersteller, LiefNr, LiefName, Type, Seriennummer;
  int Garantiedauer = 0;  // months, never negative
  int Abwicklung = 0;     // 0..2
};

// What the list is searched by, with its key of GAR.
enum class TWarrantySearch { Article = 0, Designation = 1, Serial = 2, Maker = 3, Date = 4 };

// A month count as the window keeps it: a negative one becomes 0.
int WarrantyMonths(int months);
// The delivery date plus the months; invalid without a delivery date.
QDate WarrantyEnd(const QDate& delivery, int months);
// An order position's designation split at the first line break: the first line and the rest,
// each trimmed (a CR LF or a CR alone ends the line).
std::pair<QString, QString> SplitDesignation(const QString& designation);

// The new record of an order position ("Position nach Garantieverwaltung"): today as delivery.
TWarrantyRecord WarrantyFromPosition(const QString& article, const QString& order,
                                     const QString& supplier, const QString& supplierName,
                                     const QString& designation, const QDate& today);

// The record in the view's buffer, and a record into the buffer (the buffer cleared first).
TWarrantyRecord ReadWarranty(const TVAccess& gar);
void WriteWarranty(const TWarrantyRecord& record, TVAccess& gar);

// Inserts a record without a position, else updates the record at its position; 0 or the
// engine's status. record.position is set after an insert.
int16_t SaveWarranty(TVAccess& gar, TWarrantyRecord& record);
// Deletes the record at its position; 0 or the status.
int16_t DeleteWarranty(TVAccess& gar, const TWarrantyRecord& record);

// Up to `limit` records from the search text (or date) on, in the order of the search's key.
std::vector<TWarrantyRecord> ListWarranties(TVAccess& gar, TWarrantySearch by, const QString& text,
                                            const QDate& date = {}, int limit = 500);

}  // namespace purchase
