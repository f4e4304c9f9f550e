#pragma once
// The totals and the sums block of the direct document print. DirectTotals does the arithmetic
// on values already read (no engine, no views); TDirectSums reads those values from the caller's
// views, writes the sums into the project record buffer, where the summary bands' data labels read
// them, and then steps through the summary bands one data event at a time.
//
// The direct print differs from the print dialog's totals: no euro, no cost-kind bands, no
// settlement, the options fixed (discount and security always on), and one calculation level for
// prices, totals, percentage bases and copper alike.

#include <QString>
#include <array>
#include <vector>

#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocViewDirectState.h"
#include "documents/core/DocumentTotals.h"

class MessageService;
class TForm_Controll;

namespace print {

// What the totals read. positions: the "P" records of the chain in order; the percentage base of
// a percentage position is already the memo's or the level's price (unitPrice is not used then).
struct TDirectTotalsInput {
  QString documentName;
  int partialNo = 0;  // 0..40
  bool vob = false;   // `VOB_Rechn` "True"
  bool trMengen = false;
  int shBrNe = 0;  // 0 security from the net, 1 from the gross
  // The project head.
  QString key;
  double discountPercent = 0;   // GrRabatt1
  double retentionPercent = 0;  // Sicherheit
  double vatRate = 0;           // Mwst
  double vatRate7 = 0;          // Mwst7
  std::array<TDocDeduction, 4> deductions{};
  // The walk.
  std::vector<TDocTotalsPosition> positions;
  // Down-payment invoice: the `Wert` of the line "R" of partial invoice i (index 1..40) when found.
  std::array<double, 41> partialInvoiceLines{};
  std::array<bool, 41> partialInvoiceFound{};
  // The payment lines "Z" from the first at or after the project's key on.
  std::vector<TDocPaymentLine> payments;
  double copperValueSum = 0, copperWeightSum = 0;
};

struct TDirectTotalsResult {
  // In the order written, each rounded to cents; a later write of the same field wins.
  std::vector<TDocTotalsField> fields;
  // The flags as the writes and the explicit clears leave them, and the remembered deductions.
  TDirectTotals totals;
  // The last value written of a field (0 when not written).
  double Value(const QString& name) const;
  bool Written(const QString& name) const;
};

TDirectTotalsResult DirectTotals(const TDirectTotalsInput& input);

class TDirectSums {
 public:
  // All references are borrowed; the views stand wherever the run leaves them.
  TDirectSums(TDirectViews& views, const TDirectOptions& options, TDirectRunState& state,
              TDocBandStore& store, TForm_Controll& controll,
              const calc::KalkSettings& kalkSettings, MessageService& messages);

  // BeforePrint of the band "NettoSummary": the totals, once per run; the band always prints.
  void ComputeDocumentTotals(TQRBand& band, bool& printBand);
  // One step of the sums block: at most one band is activated; the last step sets summaryDone.
  void NextSummaryBand();
  // Positions the customer view on the project's customer and empties the discount text lines.
  void FillSkontoBand();
  // The copper surcharge of the position last walked, for quantity q, rounded to cents; 0 unless
  // copper goes into the price.
  double CopperShareOfValue(double q) const;
  // Reads what the totals need from the views and the run state; moves the position, text and
  // payment views.
  TDirectTotalsInput ReadTotalsInput();

  void Bind(TDirectSteps& steps);

  TDirectRunState& State() { return state_; }
  const TDirectOptions& Options() const { return options_; }

 private:
  bool CopperApplies() const;
  bool Flag(int number) const { return state_.totals.present[size_t(number)]; }
  // Activates the band of that role when condition holds and the layout has it.
  TQRBand* Print(const QString& role, bool condition = true);
  // One step of the list; false while the step wants another data event.
  bool RunStep(int step);
  // Steps 6 and 16: one deduction line per event, then their sum.
  bool DeductionLines(std::array<double, 4>& amounts, double& after, bool gross);

  TDirectViews& views_;
  const TDirectOptions& options_;
  TDirectRunState& state_;
  TDocBandStore& store_;
  TForm_Controll& controll_;
  MessageService& messages_;
  TPos_Kalk calc_;
  double copperSurcharge_ = 0;  // per unit, of the position last walked
  // Steps 18 to 20 count as done once step 15 printed the combined bill summary.
  bool combinedBill_ = false;
};

}  // namespace print
