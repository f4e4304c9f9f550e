#pragma once
// The sums block after the last position: one band per data event of the report, in a fixed
// order (cost kinds, net, discount, deductions, retention, the tax lines, gross, partial and bill
// summaries, gross deductions, discount lines, copper). A band the layout lacks prints nothing;
// its step still counts as done.

#include <QString>
#include <array>
#include <functional>

namespace print {

struct TDocRunContext;
class TQRBand;

class TDocSummarySteps {
 public:
  explicit TDocSummarySteps(TDocRunContext& context) : c_(context) {}

  // Runs the totals once per run before the first step (absent: the totals are left as they are).
  std::function<void()> ComputeTotals;

  // One data event: prints the next band; documentEnd once every step is done.
  void Step(bool& documentEnd, bool& stay);
  // At the start of a run.
  void Reset();
  // Before a recap: the whole block may print once more.
  void ClearForRecap();
  // What the bill summary kept of "Summe09" for the recap.
  double KeptSumme09() const { return keptSumme09_; }

  static constexpr int kSteps = 28;

 private:
  enum class Outcome { kDone, kStay, kSkip };
  Outcome Run(int step);
  Outcome Print(int step, const QString& role, bool when);
  Outcome CostKind(int step);
  Outcome DiscountTotal();
  Outcome NetDeductions();
  Outcome RetentionTotal();
  Outcome PendingNetDeductions();
  Outcome TaxLine();
  Outcome BillSummary();
  Outcome GrossDeductions();
  Outcome SecondBillSummary();
  // Prints the first pending net deduction line and clears it; false when none was pending.
  bool PrintNetDeduction();

  bool Has(const QString& role) const;
  TQRBand* Activate(const QString& role);
  bool Flag(int index) const;
  bool GrossFlag() const;
  bool On(const char* box) const;
  bool PartialKind() const;
  double FieldValue(const char* field) const;
  QString FieldText(const char* field) const;
  void SetField(const char* field, const QString& text) const;
  void SetLabel(TQRBand& band, const char* varName, const QString& caption, bool show = true);

  TDocRunContext& c_;
  std::array<bool, kSteps + 1> done_{};
  bool firstTaxPass_ = false, secondTaxPass_ = false;
  bool grossDeductionPrinted_ = false;
  bool billOnce_ = false;
  double keptSumme09_ = 0;
};

}  // namespace print
