#pragma once
// The settlement of partial, down-payment and final invoices: after the document's own sums the
// print lists the project's earlier invoices and the payments received, the amount still to pay,
// the deductions taken from the gross amount and the final amount, one band per data event. The
// data loop calls the step its settlement counter holds; every step sets the counter to the step
// after it. The walks over the payment lines keep the payment-line view standing on the line a
// band prints, so that the band's data labels show that line.

#include <QString>
#include <map>

#include "documents/core/DocPrintContext.h"

class TVAccess;

namespace print {

// The deductions of the project head taken from the gross amount, written into the settlement's
// slots (totals.netDeductions, 1..4 at index 0..3), each rounded to cents; the slots of deductions
// taken from the net keep their value. k = 0: whether any slot is not 0; k = 1..4: whether slot k
// is not 0; any other k: false.
bool CalcGrossDeductions(const TVAccess& fkt, TDocTotals& totals, int k);

// What the settlement keeps between its steps within one run.
struct TSettlementSums {
  bool firstLine = true;
  int invoiceCounter = 1;
  int billNo = 0, paymentNo = 0;
  // Earlier invoices by VAT rate: at a rate other than 0 and 19 (old) and the rest (current).
  double oldNet = 0, oldVat = 0, oldRate = 0, oldGross = 0;
  double curNet = 0, curVat = 0, curRate = 0, curGross = 0;
  // Earlier invoices, then payments.
  double sumNet = 0, sumVat = 0, sumGross = 0;
  double earlierGross = 0;
  // Added to "Summe07" of a down payment already (it is added once).
  bool earlierGrossAdded = false;
  double discounts = 0, discountNet = 0, discountVat = 0;
  double securities = 0, securityNet = 0, securityVat = 0;
  double docSecurityNet = 0, docSecurityVat = 0;
  bool docSecurityAdded = false;
  double deductionsPrinted = 0;
  int deductionCounter = 0;
};

class TDocSettlement {
 public:
  // step: the loop's settlement counter.
  TDocSettlement(TDocRunContext& context, int& step);

  // The start of a run.
  void Reset();

  void PrintSettlementHead();
  void PrintSettlementRateSplit();
  void PrintEarlierInvoice();
  void PrintEarlierInvoiceSummary();
  void PrintPayment();
  void PrintPaymentSummary();
  void PrintSettlementEnd();
  void PrintSecurityDeduction();
  void PrintGrossDeduction();

 private:
  bool On(std::string_view box) const { return c_.On(box); }
  TVAccess& Fkt() const { return *c_.views.DBFKT; }
  double Fkt(const char* field) const;
  void SetFkt(const char* field, double value) const;
  int SecurityMode() const;
  bool PlainDownPayment() const;
  double EuroRate() const;
  bool HasBand(const QString& role) const;
  TQRBand* Print(const QString& role);
  void ParkDetail();
  bool FirstLine(bool checkKz);
  bool NextLine(bool checkKz);
  bool OnProjectLine(bool checkKz) const;
  void SumEarlierInvoicesByRate();
  void AddEarlierGrossOnce();
  void NextAfterDeductions();
  bool GrossDeductions(int k);

  TDocRunContext& c_;
  int& step_;
  TSettlementSums s_;
  QString key_;
  // The captions and heights a layout was designed with, so that a run can change them for one
  // line or one band and the next line or run starts from the design again.
  std::map<const TWKCustomLabel*, QString> designCaptions_;
  std::map<const TQRBand*, double> designHeights_;
};

}  // namespace print
