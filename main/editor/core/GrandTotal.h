// The sums of the band that closes a document, without a window: the net total less the project's
// discount, value-added tax at the normal and the reduced rate, the gross totals and the total in
// the second currency; the order values they leave in the project head; the order value summed
// over the chain; and the typed net of a down-payment invoice, kept in the invoice's head record.
// Every amount is rounded with TControllKeys::Round2 as it is computed.
#pragma once

#include <QString>
#include <cstdint>

#include "projectdata/core/EditorState.h"

class TVAccess;

namespace editor {

// What the sums are computed with.
struct TWKGrandTotalRates {
  double vatRate = 0;          // the project's `MwSt`, percent
  double reducedVatRate = 0;   // `MwSt7`
  double discountPercent = 0;  // `GRRABATT1`
  double conversionRate = 0;   // the firm's `EuroKurs`; 0: no second currency
};

// The rates of the project head in project's buffer (`MwSt`, `MwSt7`, `GRRABATT1`).
TWKGrandTotalRates ReadGrandTotalRates(const TVAccess& project, double conversionRate);

struct TWKGrandTotals {
  double net = 0;  // before the discount: what the net edit shows
  double reducedNet = 0;
  bool discountShown = false;  // the discount line is shown
  double discount = 0;
  double netAfterDiscount = 0;  // the net the tax is computed on
  double vat = 0;
  double gross = 0;  // at the normal rate
  double reducedVat = 0;
  double reducedGross = 0;
  double totalGross = 0;
  double totalGrossSecond = 0;  // totalGross in the second currency, not rounded
};

// The sums of a net and a reduced-rate net. A discount applies only when the layout has a discount
// line (hasDiscountLine) and both the percent and the net are not 0; it is then shown.
TWKGrandTotals ComputeGrandTotals(double net, double reducedNet, const TWKGrandTotalRates& rates,
                                  bool hasDiscountLine);

// Writes what the sums leave in the project head's buffer (the caller stores it): a shown discount
// into `GRRABATTDM`; and, only when `AUFTRAGSNR` is not empty, the order values: `AufWBrutto`,
// `AufWNetto` for offers and orders only, `AufWNetto7`, `AufWMwSt7` and `AufWBrutto7`.
void WriteOrderValues(TVAccess& project, projects::EditorDocumentKind kind,
                      const TWKGrandTotals& totals);

// The order value: Round2 of `GESAMT` summed over every counting position (`KZ` "P",
// PositionCounts) of the chain from first, read through chain (a view the caller reads alone; its
// buffer is overwritten). The walk ends at `NAECHST` 0, at a record that cannot be read and at a
// link back into the chain; what was read until then counts.
double OrderValue(TVAccess& chain, uint32_t first);

// The net typed for down-payment invoice n of the project, kept as `Wert` of its head record
// (kind "R") in the text view; 0 when the record is missing or cannot be read.
double StoredDownPaymentNet(TVAccess& text, const QString& projectNumber, int n);

struct TWKNetStore {
  bool found = false;  // the invoice's head record exists
  int16_t status = 0;  // of the lookup or the update; 0 when stored (or nothing to look up)
};

// Stores Round2(net) as `Wert` of down-payment invoice n's head record. A missing record stores
// nothing (found false, status 0).
TWKNetStore StoreDownPaymentNet(TVAccess& text, const QString& projectNumber, int n, double net);

}  // namespace editor
