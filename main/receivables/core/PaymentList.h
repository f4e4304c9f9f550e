// The payments of one invoice in the payment file (ZAD_Table): read in number order, numbered
// without gaps, entered, changed, deleted with the later ones renumbered, and summed into the
// totals the invoice line keeps.
//
// The payments of an invoice are the key range (KommNr, RechnNr) of key 0 on a payment view the
// caller opened through the table catalogue (table 61); project and invoice numbers are compared
// trimmed and cut to the fields' 10 characters, never put into a filter text. Functions answer
// the engine's status (0 when all went well) and show nothing: the dialog says what it means.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "receivables/core/InvoicePart.h"

class MessageService;
class TVAccess;

namespace receivables {

// The invoice whose payments are meant.
struct TInvoiceRef {
  QString projectNo;  // KommNr
  QString invoiceNo;  // RechnNr
};

// The payment in the view's buffer, and a payment into it (numbers trimmed and cut, Filler and
// Filler2 blank).
TPayment PaymentFromBuffer(const TVAccess& payments);
void PaymentToBuffer(const TPayment& payment, TVAccess& payments);

// The payments of the invoice in RefNr order into out (emptied first). 0 when the range was read
// to its end (also for none), else the status of the read that failed.
int16_t ReadPayments(TVAccess& payments, const TInvoiceRef& invoice, std::vector<TPayment>& out);

// Reads payment refNr of the invoice into the view's buffer; 0 or the status (4: not there).
int16_t FindPayment(TVAccess& payments, const TInvoiceRef& invoice, int refNr);

// The highest RefNr among payments (0 for none): a new payment gets this + 1.
int HighestRefNr(const std::vector<TPayment>& payments);

// A new payment of the invoice: RefNr = highest + 1, KommNr and RechnNr of the invoice, Datum
// today as "dd.mm.yyyy", SkontoProz = defaultDiscountPercent, amounts 0.
TPayment NewPayment(const TInvoiceRef& invoice, int highest, const QDate& today,
                    double defaultDiscountPercent);

// The quick payment of the open items' booking: Gezahlt = amount, Datum = invoiceDateText, then
// Brutto and Skonto as for a new payment (NewPaymentAmounts: 980.00 at 2 % gives Brutto 1000.00
// and Skonto 20.00). False when the discount percentage refused the amount (error box shown);
// payment is then unchanged.
bool QuickPaymentPreset(TPayment& payment, double amount, const QString& invoiceDateText,
                        MessageService& messages);

// Inserts the payment; 0 or the status (5: the number exists already).
int16_t InsertPayment(TVAccess& payments, const TPayment& payment);
// Writes the payment over the stored one of the same invoice and RefNr; 0 or the status (4: it
// is not there).
int16_t UpdatePayment(TVAccess& payments, const TPayment& payment);

// Deletes payment refNr of the invoice and gives each later payment the number one lower, in
// number order, so the numbers stay dense. 0, or the status of the step that failed (4: no such
// payment).
int16_t DeletePayment(TVAccess& payments, const TInvoiceRef& invoice, int refNr);

// What the payment list reports and the invoice line keeps: the Datum of the payment with the
// highest number (empty for none) and the sums of Gezahlt and Skonto.
struct TPaymentTotals {
  QString lastDate;
  double paid = 0;
  double discount = 0;
};
TPaymentTotals PaymentTotals(const std::vector<TPayment>& payments);

}  // namespace receivables
