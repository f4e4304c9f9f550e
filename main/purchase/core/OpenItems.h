// The open item of a supplier's invoice and where it goes. The receivables side owns the table;
// until it hands in an implementation the booking has none, and the open-items option counts as
// off.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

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

struct TOpenItem {
  QString Konto;  // the supplier
  QString Name;
  QDate Belegdatum;
  QString BelegNr;
  QString Buchtext;  // "ER, " + Name
  QString KommNr;
  QString EinAus;  // "E"
  QString Repeat;  // "0"
  int Faellig = 0;
  QDate Zieldatum;
  QDate ZlGerWartet;
  QDate SkontoDatum;
  double SkontoProz = 0;
  double SkontoWert = 0;
  double Brutto1 = 0;
  double Mwst1 = 0;
  double Steuer1 = 0;
  double Netto1 = 0;
  double Nochoffen = 0;
  double Bezahlt = 0;

  bool operator==(const TOpenItem&) const = default;
};

// The open item of the invoice values for the supplier (account and name as the head holds them)
// and the project key.
TOpenItem OpenItemOf(const TInvoiceValues& values, const QString& supplier, const QString& name,
                     const QString& projectKey);

class TOpenItems {
 public:
  virtual ~TOpenItems() = default;
  // The engine status of the insert; 0 is success.
  virtual int16_t Book(const TOpenItem& item) = 0;
};

}  // namespace purchase
