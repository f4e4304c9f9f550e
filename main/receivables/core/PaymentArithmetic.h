// The money rules of the payments module: a project's order values, the amounts of an invoice part
// after one of its cells was edited, the retention withheld on an invoice part, the breakdown of
// what was paid on it, and the gross and discount of a single payment.
//
// Amounts are rounded with TControllKeys::Round2 only where a rule below says so; every other
// amount is kept as computed. Percentages that would divide by zero (a VAT rate or a RabPro of
// -100 %, a cash discount of 100 %) are refused with an error box: the function returns
// false and leaves the row or payment exactly as it was handed in, so the caller can put the
// edited cell back. Messages go through the service the caller hands in.
#pragma once

#include <vector>

#include "MessageService.h"
#include "receivables/core/InvoicePart.h"

namespace receivables {

// The project's values the rules use, converted from the project record's texts.
struct TProjectValues {
  double N = 0;  // AufWNetto: net order value
  double R = 0;  // GrRabatt1: price-reduction percentage
  double M = 0;  // MwSt: VAT percentage
  double S = 0;  // Sicherheit: retention percentage
  // SH_Br_Ne: retention on the net (0 or 2) or on the gross (any other value).
  int SH_Br_Ne = 0;
};

struct TOrderValues {
  double P = 0;          // price reduction, Round2(N * 0.01 * R); 0 when N is 0
  double Z = 0;          // subtotal N - P
  double V = 0;          // VAT
  double G = 0;          // total Z + V
  double Retention = 0;  // Round2((Z + V) * 0.01 * S); 0 when S is 0
};

// The order values in the head of the payments window. With flat VAT on (firm setting
// MwStPauschal) the VAT is that of the invoices loaded so far plus M % of the rest of the net,
// unrounded: M * 0.01 * Round2(Z - sum of NettoBetrag) + sum of MwStBetrag. Off: Round2(Z * M %).
TOrderValues PaymentsWindowOrderValues(const TProjectValues& project, bool flatVat,
                                       const std::vector<TInvoicePart>& parts);
// The order values of the payment statement. With flat VAT on, V = M * 0.01 * Round2(Z),
// unrounded; off as in the payments window.
TOrderValues StatementOrderValues(const TProjectValues& project, bool flatVat);

// The column of the payments window's grid whose edit changed an invoice part.
enum class TInvoicePartColumn {
  kKindLetter,     // R_Art
  kNet,            // NettoBetrag
  kVatPercentage,  // MwStPro
  kGross,          // TeilBetrag
  kOther,          // dates, invoice number, retention: no amount follows
};

// Recalculates part after its cell in column was edited (part holds the new value):
// - kind letter: a row whose R_Art begins with "N" is left alone. Otherwise a first letter other
//   than blank (or none), "A", "N", "R", "S", "T", "X" (case counts) is explained in an
//   information box and replaced by "X"; then the breakdown.
// - net, VAT percentage, gross: an information box says that the invoice amount should be changed
//   by printing the invoice again; the other amounts follow the edited one, then the retention
//   (CalcRetention) and the breakdown (Rechne_ZahlWerte). A net typed into a part without any
//   amounts and without VAT percentage takes firstVatRate (the firm's MwStS1) as its percentage.
// - other: only the breakdown.
// False when MwStPro (or the percentage it would take) or RabPro is -100: an error box says so,
// part is unchanged. True otherwise.
bool RecalcInvoicePart(TInvoicePart& part, TInvoicePartColumn column, const TProjectValues& project,
                       double firstVatRate, MessageService& messages);

// SichWert = Round2(base * 0.01 * S), base NettoBetrag when SH_Br_Ne is 0 or 2, else TeilBetrag.
// With S = 0 a typed retention is kept.
void CalcRetention(TInvoicePart& part, const TProjectValues& project);

// The breakdown of ZahlBetrag: ZahlBrutto = ZahlBetrag (ZahlSich 0), its VAT share at MwStPro
// (rounded; kept when MwStPro is 0, as an invoice with several rates stores it), ZahlNetto the
// rest, ZahlRab the RabPro share of it (rounded; kept when RabPro is 0), ZahlRech = ZahlNetto -
// ZahlRab. False when MwStPro or RabPro is -100: an error box says so, part is unchanged.
bool Rechne_ZahlWerte(TInvoicePart& part, MessageService& messages);

// Brutto and Skonto of a payment just entered: Brutto = Gezahlt; with Gezahlt and SkontoProz both
// non-zero the discount is reckoned back from the paid amount, Brutto =
// Round2(Gezahlt / ((100 - SkontoProz) %)) and Skonto = Brutto - Gezahlt. False when SkontoProz
// is 100 (with Gezahlt non-zero): an error box says so, payment is unchanged.
bool NewPaymentAmounts(TPayment& payment, MessageService& messages);

// The column of the payment list whose edit changed a payment.
enum class TPaymentColumn {
  kPaid,                // Gezahlt
  kDiscountPercentage,  // SkontoProz
  kDiscountAmount,      // Skonto
  kOther,               // date, gross
};

// Recalculates payment after its cell in column was edited; with Gezahlt = 0 nothing changes.
// - paid amount, discount percentage: Brutto and Skonto from SkontoProz as for a new payment;
//   with SkontoProz 0 Skonto becomes 0 and Brutto = Gezahlt.
// - discount amount: Brutto = Gezahlt + Skonto, SkontoProz = Round2(Skonto / Brutto * 100) (0
//   when Brutto is 0); with Skonto 0 SkontoProz becomes 0 and Brutto = Gezahlt.
// - other: Brutto = Gezahlt + Skonto.
// False when a paid amount or discount percentage edit meets SkontoProz 100: an error box says
// so, payment is unchanged. True otherwise.
bool RecalcPayment(TPayment& payment, TPaymentColumn column, MessageService& messages);

}  // namespace receivables
