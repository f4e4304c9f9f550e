// The values of the payments module in memory: one invoice-part row per invoice line (kind "Z") of
// a project's chain, and one payment record of the payment file ZAD. Reading and writing them is
// the loader's; the arithmetic on them is PaymentArithmetic.h.
#pragma once

#include <QDate>
#include <QString>

namespace receivables {

// One row of the payments window's grid and of the payment statement. Field names are those of
// the invoice line they come from; amounts are held as the loader leaves them (most rounded to
// cents, ZahlRech, ZahlSich, ZahlMwSt, RabPro and ZahlRab as stored).
struct TInvoicePart {
  // "A" down payment, "T" partial, "S" final, "R" invoice, "N" VAT back-charge, "X" by hand,
  // or blank.
  QString R_Art;
  QString KZ;
  QString KommNr;
  QString LosNr;
  int LosNrI = 0;  // LosNr as a number: the rows' order
  QString TitelNr;
  QString PosNr;
  QDate ReDatum;  // null: no invoice date
  QString RechnNr;
  double TeilBetrag = 0;   // gross
  double MwStBetrag = 0;   // VAT
  double NettoBetrag = 0;  // TeilBetrag - MwStBetrag; 0 for kind "N"
  double MwStPro = 0;      // 0 also for an invoice with several VAT rates
  double SichWert = 0;     // retention withheld
  QDate Zahldatum;         // null: no payment yet
  double ZahlBetrag = 0;   // paid in all
  double SkontoBtr = 0;    // discount in all
  double SkontoPrz = 0;    // the payments' default discount percentage
  // Breakdown of ZahlBetrag (Rechne_ZahlWerte).
  double ZahlBrutto = 0;
  double ZahlNetto = 0;
  double ZahlRech = 0;
  double ZahlSich = 0;
  double ZahlMwSt = 0;
  double RabPro = 0;  // percentage of ZahlRab; never edited here
  double ZahlRab = 0;
  QString Art;

  bool operator==(const TInvoicePart&) const = default;
};

// One payment against an invoice (a record of ZAD). Brutto is the part of the invoice the payment
// settles: Gezahlt + Skonto.
struct TPayment {
  int RefNr = 0;  // 1, 2, 3 ... within the invoice, without gaps
  QString KommNr;
  QString RechnNr;
  QString Datum;  // "dd.mm.yyyy" as stored; kept as text so that an odd stored date survives
  double Gezahlt = 0;
  double Skonto = 0;
  double SkontoProz = 0;
  double Brutto = 0;

  bool operator==(const TPayment&) const = default;
};

}  // namespace receivables
