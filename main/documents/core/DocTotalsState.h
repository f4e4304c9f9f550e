#pragma once
// What the document totals of a run keep for the steps after them: the sums block, the
// settlement, the payment terms and the recap read these values; the totals write them once per
// run. The run owns one and resets it at the start of every run.

#include <array>

namespace print {

struct TDocCostKindLine {
  double discounted = 0;  // net after the document discount
  double vat = 0;
  double gross = 0;
};

struct TDocTotals {
  // The totals were computed in this run (they are computed once per run).
  bool computed = false;

  // Value-present flags, indexed 1..25 (index 0 unused), all true at the start of a run; a
  // value written as 0 clears its flag, and the sums block leaves out lines whose flag is clear.
  std::array<bool, 26> present{};

  // Per cost kind (wage, material, external service, device, rest): for the discount lines.
  std::array<TDocCostKindLine, 5> costKinds{};

  // The run's VAT value, the normal-class VAT of the totals and the project's VAT rate.
  double runVat = 0;
  double normalVat = 0;
  double projectVatRate = 0;
  // VAT of earlier payment lines at 16 % and 19 %, and whether there were any.
  double vat16 = 0, vat19 = 0;
  bool flag16 = false, flag19 = false;
  // The 16 % net and its stored copy.
  double net16 = 0, net16Stored = 0;
  // The additional VAT claim the settlement settles: amount and rate; a 3 % correction line.
  double correction = 0, correctionRate = 0;
  bool correctionLine = false;

  // Deductions from the net and from the gross (1..4 at index 0..3), with copies saved for the
  // recap, the net after deductions (and a second copy the net retention does not change), the net
  // after gross deductions.
  std::array<double, 4> netDeductions{}, netDeductionsSaved{};
  std::array<double, 4> grossDeductions{}, grossDeductionsSaved{};
  double grossDeductionSum = 0, grossDeductionSumSaved = 0;
  bool grossDeductionMade = false;
  double netAfterDeductions = 0, netAfterDeductions2 = 0;
  double netAfterDeductionsSaved = 0, netAfterDeductions2Saved = 0;
  double netAfterGrossDeductions = 0, netAfterGrossDeductionsSaved = 0;

  // The net of both classes after the document discount (what a net deduction's percentage
  // relates to).
  double netAfterDiscount = 0;

  // The printed title surcharges, added to the normal net.
  double titleSurchargeTotal = 0;
  // The gross total, the amount due and the amount to book.
  double grossTotal = 0;
  double amountDue = 0;
  double amountToBook = 0;

  // The sums block has begun (the page footer and the data loop read it).
  bool summaryStarted = false;

  void Reset() {
    *this = TDocTotals{};
    present.fill(true);
  }
};

}  // namespace print
