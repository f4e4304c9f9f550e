// The payment statement of a project ("Rechnungs- / Zahlungsaufstellung") as a sequence of
// records: per invoice part its head, its payments, its foot. The report engine has no sub-detail
// bands, so the print asks this walk for one record after another and prints the band the record
// names; the walk keeps the totals the bands show, so the sequence can be read without painting.
//
// The payments of every invoice are read once, at Start, by the key range (KommNr, RechnNr) of
// the payment file's key 0, and the project's invoice lines once for their VAT rates: the
// statement of one project is small, and a failed read is known before a page is made.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "receivables/core/InvoicePart.h"

class TVAccess;

namespace receivables {

// What the current record prints.
enum class TStatementBand {
  kInvoiceHead,  // the invoice part's amounts
  kPayment,      // one payment of it
  kInvoiceFoot,  // its payment subtotals
};

// The statement's totals over the invoice parts (net, VAT, gross, retention) and their payments
// (discount, paid, payments gross).
struct TStatementTotals {
  double net = 0;
  double vat = 0;
  double gross = 0;
  double retention = 0;
  double discount = 0;
  double paid = 0;
  double paymentsGross = 0;
};

// The payment subtotals of one invoice part.
struct TInvoiceSubtotals {
  double paid = 0;
  double discount = 0;
  double paymentsGross = 0;
};

class PaymentStatementRun {
 public:
  // The invoice-line view (ZAHL_Table) and the payment view (ZAD_Table) are the caller's and
  // stay open while the run is used. flatVat is the firm setting MwStPauschal.
  PaymentStatementRun(TVAccess& lines, TVAccess& payments, bool flatVat)
      : lines_(lines), payments_(payments), flatVat_(flatVat) {}

  // Takes the invoice parts of the project and reads their payments and invoice lines; the
  // totals start at 0 and the walk before its first record. 0, or the status of the read that
  // failed (the walk is then empty).
  int16_t Start(const QString& projectNo, const std::vector<TInvoicePart>& parts);

  // Whether there is anything to print: no invoice part, no page.
  bool Empty() const { return parts_.empty(); }

  // The report's request for a record: moves to the next one and adds it to the totals as its
  // band prints (a head to the invoice totals, restarting the subtotals; a payment to totals and
  // subtotals). False once the last invoice's foot has been passed.
  bool Next();

  TStatementBand Band() const { return band_; }
  // The invoice part of the current record, its running number (1 for the first) and the
  // current payment (only for kPayment).
  const TInvoicePart& Part() const { return parts_[part_]; }
  int PartNumber() const { return int(part_) + 1; }
  const TPayment& Payment() const { return paymentsOf_[part_][payment_]; }
  // The head's VAT-percentage cell: with flat VAT off, an invoice whose line carries VAT at
  // several rates (one of E_Mwst_B1..5 non-zero) shows the text "0.00", any other its MwStPro.
  QString VatPercentage() const;

  const TStatementTotals& Totals() const { return totals_; }
  const TInvoiceSubtotals& Subtotals() const { return subtotals_; }

 private:
  TVAccess& lines_;
  TVAccess& payments_;
  bool flatVat_ = false;
  std::vector<TInvoicePart> parts_;
  std::vector<std::vector<TPayment>> paymentsOf_;
  std::vector<bool> severalRates_;
  TStatementBand band_ = TStatementBand::kInvoiceHead;
  size_t part_ = 0;
  size_t payment_ = 0;
  bool started_ = false;
  TStatementTotals totals_;
  TInvoiceSubtotals subtotals_;
};

// The print's texts of an amount: German digits with thousands separators and two decimals, the
// value cut to `digits` significant digits first (the statement's cells hold 7 to 15).
QString StatementAmount(double value, int digits = 15);

}  // namespace receivables
