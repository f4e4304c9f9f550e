#pragma once
// The steps of a document print after the chain walk, each group bound into the run's steps and
// hooks when the run is made: the document totals and the sums block, the settlement of partial
// and final invoices, the payment terms and discount lines, the page frame (headers, footers,
// carry-over, address and subject), and the title and lot sums with their recap. A group that
// leaves a step empty leaves it absent (the run then does nothing there). A hook that several
// groups need (ResetPageAndTotals) is chained: each keeps the one it found and calls it first.

#include <memory>
#include <vector>

#include "documents/core/DocPrintContext.h"

namespace print {

class TDocDataLoop;
class TDocPageBreaks;

struct TDocBindTarget {
  TDocRunContext& context;
  TDocPrintSteps& steps;
  TDocPrintHooks& hooks;
  TDocDataLoop& loop;
  // The objects a group makes live here as long as the run.
  std::vector<std::shared_ptr<void>>& keep;
  // The page-break decisions around group sums (nullptr: the sums bind no page breaks).
  TDocPageBreaks* breaks = nullptr;
};

void BindDocumentTotals(TDocBindTarget& target);
void BindSettlement(TDocBindTarget& target);
void BindPaymentTerms(TDocBindTarget& target);
void BindPageFrame(TDocBindTarget& target);
void BindGroupSums(TDocBindTarget& target);
// The stock, cost and statistics bookings of the printed items (DocStockBooking).
void BindStockBookings(TDocBindTarget& target);
// The booking of printed invoices: decided after the totals, written after a complete print.
void BindBookings(TDocBindTarget& target);
// The number check of the number field.
void BindDocumentNumbers(TDocBindTarget& target);

}  // namespace print
