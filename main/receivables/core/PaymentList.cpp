/*
 * Keeps the payments of one invoice as a dense, numbered range of records in a payment view. Reads
 * and searches build the key with SetInvoiceKey and leave the found record in the view's buffer,
 * where Update and Delete then work on it, so each change is preceded by a FindPayment.
 * PaymentFromBuffer and PaymentToBuffer are the way between that buffer and a TPayment. Errors
 * travel back as engine status, and a sequence stops at the first one that is not 0.
 */
#include "receivables/core/PaymentList.h"

#include <algorithm>
#include <limits>

#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/PaymentArithmetic.h"

namespace receivables {

namespace {

namespace st = btrieve::status;
namespace fields = projects::fields;

constexpr int kInvoiceKey = 0;  // KommNr, RechnNr, RefNr

// A number as the field holds it: trimmed and cut to the field's width, so that a longer number
// meets the records it was cut to when they were written.
QString Stored(const TVAccess& payments, const char* field, const QString& number) {
  // Trimmed again after the cut, which can end on a blank: with 10 characters "123456789 12"
  // becomes "123456789", the form fields::Trimmed gives back.
  return number.trimmed().left(payments.FieldTextLength(field)).trimmed();
}

// Clear comes before the key fields, so nothing of the record read last remains in the buffer.
void SetInvoiceKey(TVAccess& payments, const TInvoiceRef& invoice, int64_t refNr) {
  payments.SetIndexNumber(kInvoiceKey);
  payments.Clear();
  payments.SetFieldValue("KommNr", Stored(payments, "KommNr", invoice.projectNo).toStdString());
  payments.SetFieldValue("RechnNr", Stored(payments, "RechnNr", invoice.invoiceNo).toStdString());
  payments.SetFieldValue("RefNr", refNr);
}

// Tells whether the record in the buffer still belongs to the invoice; ReadPayments ends its walk
// with it, as GetNext runs on into the next invoice.
bool OfInvoice(const TVAccess& payments, const TInvoiceRef& invoice) {
  return fields::Trimmed(payments, "KommNr") == Stored(payments, "KommNr", invoice.projectNo) &&
         fields::Trimmed(payments, "RechnNr") == Stored(payments, "RechnNr", invoice.invoiceNo);
}

}  // namespace

TPayment PaymentFromBuffer(const TVAccess& payments) {
  TPayment payment;
  payment.RefNr = int(fields::Whole(payments, "RefNr"));
  payment.KommNr = fields::Trimmed(payments, "KommNr");
  payment.RechnNr = fields::Trimmed(payments, "RechnNr");
  payment.Datum = fields::Trimmed(payments, "Datum");
  payment.Gezahlt = fields::Real(payments, "Gezahlt");
  payment.Skonto = fields::Real(payments, "Skonto");
  payment.SkontoProz = fields::Real(payments, "SkontoProz");
  payment.Brutto = fields::Real(payments, "Brutto");
  return payment;
}

void PaymentToBuffer(const TPayment& payment, TVAccess& payments) {
  payments.SetFieldValue("RefNr", int64_t(payment.RefNr));
  payments.SetFieldValue("KommNr", Stored(payments, "KommNr", payment.KommNr).toStdString());
  payments.SetFieldValue("RechnNr", Stored(payments, "RechnNr", payment.RechnNr).toStdString());
  payments.SetFieldValue("Datum", payment.Datum.trimmed().toStdString());
  payments.SetFieldValue("Gezahlt", payment.Gezahlt);
  payments.SetFieldValue("Skonto", payment.Skonto);
  payments.SetFieldValue("SkontoProz", payment.SkontoProz);
  payments.SetFieldValue("Brutto", payment.Brutto);
  payments.SetFieldValue("Filler", std::string());
  payments.SetFieldValue("Filler2", std::string());
}

int16_t ReadPayments(TVAccess& payments, const TInvoiceRef& invoice, std::vector<TPayment>& out) {
  out.clear();
  // The smallest 32-bit number starts the range, so payments numbered 0 or below would be read
  // too.
  SetInvoiceKey(payments, invoice, std::numeric_limits<int32_t>::min());
  int16_t status = payments.GetGreaterOrEqual();
  while (status == 0 && OfInvoice(payments, invoice)) {
    out.push_back(PaymentFromBuffer(payments));
    status = payments.GetNext();
  }
  // Running off the file or finding no record at the start is a normal end of the range; another
  // status is passed on.
  return status == st::kEndOfFile || status == st::kKeyNotFound ? 0 : status;
}

int16_t FindPayment(TVAccess& payments, const TInvoiceRef& invoice, int refNr) {
  SetInvoiceKey(payments, invoice, refNr);
  return payments.GetEqual();
}

int HighestRefNr(const std::vector<TPayment>& payments) {
  int highest = 0;
  for (const TPayment& payment : payments) highest = std::max(highest, payment.RefNr);
  return highest;
}

TPayment NewPayment(const TInvoiceRef& invoice, int highest, const QDate& today,
                    double defaultDiscountPercent) {
  TPayment payment;
  payment.RefNr = highest + 1;
  payment.KommNr = invoice.projectNo.trimmed();
  payment.RechnNr = invoice.invoiceNo.trimmed();
  payment.Datum = today.toString(QStringLiteral("dd.MM.yyyy"));
  payment.SkontoProz = defaultDiscountPercent;
  return payment;
}

bool QuickPaymentPreset(TPayment& payment, double amount, const QString& invoiceDateText,
                        MessageService& messages) {
  // Works on a copy, since a refusal must leave the caller's payment as it was.
  TPayment preset = payment;
  preset.Gezahlt = amount;
  preset.Datum = invoiceDateText.trimmed();
  if (!NewPaymentAmounts(preset, messages)) return false;
  payment = preset;
  return true;
}

int16_t InsertPayment(TVAccess& payments, const TPayment& payment) {
  // Fields that PaymentToBuffer does not set would otherwise carry over from the record read
  // before.
  payments.Clear();
  PaymentToBuffer(payment, payments);
  return payments.Insert();
}

int16_t UpdatePayment(TVAccess& payments, const TPayment& payment) {
  // Reading the stored record first makes it the one Update replaces, and keeps its values in
  // fields PaymentToBuffer does not set.
  const int16_t status = FindPayment(payments, {payment.KommNr, payment.RechnNr}, payment.RefNr);
  if (status != 0) return status;
  PaymentToBuffer(payment, payments);
  return payments.Update();
}

int16_t DeletePayment(TVAccess& payments, const TInvoiceRef& invoice, int refNr) {
  int16_t status = FindPayment(payments, invoice, refNr);
  if (status == 0) status = payments.Delete();
  if (status != 0) return status;
  std::vector<TPayment> later;
  // Read again after the deletion: from 1, 2, 3, 4 without 2 the list is 1, 3, 4, and then 3
  // becomes 2 and 4 becomes 3.
  status = ReadPayments(payments, invoice, later);
  // In number order, so that each number is free when the next one moves onto it.
  for (auto p = later.begin(); status == 0 && p != later.end(); ++p) {
    if (p->RefNr <= refNr) continue;
    // The read above has left the view behind the range, so each payment is fetched again by its
    // old number before it is changed.
    status = FindPayment(payments, invoice, p->RefNr);
    if (status != 0) break;
    payments.SetFieldValue("RefNr", int64_t(p->RefNr - 1));
    status = payments.Update();
  }
  return status;
}

TPaymentTotals PaymentTotals(const std::vector<TPayment>& payments) {
  TPaymentTotals totals;
  // Starts at the lowest int, so a list whose one payment has number 0 still yields its Datum. The
  // list need not be sorted; of equal numbers the first one counts.
  int highest = std::numeric_limits<int>::min();
  for (const TPayment& payment : payments) {
    totals.paid += payment.Gezahlt;
    totals.discount += payment.Skonto;
    if (payment.RefNr > highest) {
      highest = payment.RefNr;
      totals.lastDate = payment.Datum;
    }
  }
  return totals;
}

}  // namespace receivables
