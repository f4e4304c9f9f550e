// The open item of a supplier's invoice and where it goes. The receivables side owns the table;
// until it hands in an implementation the booking has none, and the open-items option counts as
// off.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

#include "receivables/core/OpenItemRecords.h"

namespace purchase {

// What the "Bestellwerte" dialog holds for one booking.
struct TInvoiceValues {
  QString project;             // "Bestellwert der Kommision: "
  QString invoiceNumber;       // "Rechnungsnummer:", at most 8 characters
  QDate invoiceDate;           // "Rechnungsdatum"
  int dueDays = 0;             // "Fällig Tage:"
  double net = 0;              // "Netto:"
  double vatPercent = 0;       // "MwSt:"
  double vat = 0;              // read-only: Round2(net x percent / 100)
  double gross = 0;            // read-only: net + vat
  double discountPercent = 0;  // "Skonto %:"
  int discountDays = 0;        // "Skonto Tage:"

  bool operator==(const TInvoiceValues&) const = default;
};

// The dialog's read-only amounts after a change of the net value or the VAT percentage.
void RecalcInvoiceAmounts(TInvoiceValues& values);

// The open-items table's record (day numbers for the dates, the first of the three rates used).
using TOpenItem = receivables::OpenItem;

// The open item of the invoice values for the supplier (account and name as the head holds them)
// and the project key. The table keeps the cash-discount percentage in whole percent.
TOpenItem OpenItemOf(const TInvoiceValues& values, const QString& supplier, const QString& name,
                     const QString& projectKey);

class TOpenItems {
 public:
  virtual ~TOpenItems() = default;
  // The engine status of the insert; 0 is success.
  virtual int16_t Book(const TOpenItem& item) = 0;
};

}  // namespace purchase
