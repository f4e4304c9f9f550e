// The goods receipt of a project order: a delivered quantity typed into "geliefert" or set by a
// delivery entry of the booking menu books the position at once, as the user's booking presets
// and the head's drop-shipment flag say: its quantities and state, a job-costing record per
// delivery, the goods into stock at the moving average with the price rules the order window of
// purchase orders uses; then the order state, and for a delivered order the supplier invoice.
//
// What a caller may rely on:
// - One delivery is one transaction: the BPO record read at its position, MAT and LAG under the
//   no-wait lock, LIP and BEL. Any failing status takes all of it back, the position keeps its
//   values from before, and one message names the table and the status. A material another
//   workstation holds books nothing.
// - A delivery is booked once: the position's `gebucht` marks it; committing it again, or
//   "Position erledigt", books no quantity. "Position erledigt" sets state 4, which stays until
//   a later delivery sets the state by its quantities.
// - The average purchase price is masterdata::stock::MovingAverage for every receipt.
// Main thread only; the views are the caller's, opened, and outlive this object.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

#include "purchase/core/BookingPresets.h"
#include "purchase/core/CostJournal.h"
#include "purchase/core/InvoiceBooking.h"
#include "purchase/core/OrderTables.h"

class MessageService;
class TVAccess;

namespace purchase {

struct TProjectOrderPosition;

struct TProjectBookingViews {
  TVAccess& positions;       // BPO
  TVAccess& materials;       // MAT
  TVAccess& stock;           // LAG
  TVAccess& supplierPrices;  // LIP
  TVAccess& projects;        // FKT (read only)
};

struct TProjectBookingOptions {
  TBookingPresets presets;
  bool dropShipment = false;           // the head's Streckenlieferung
  bool newPurchasePrice = false;       // "EK"
  bool discount = false;               // "Rab"
  bool listPrice = true;               // "VK"
  bool withoutSupplierPrices = false;  // the firm setting OhneLip
  QDate today;
};

// A delivered quantity typed into "geliefert" or set by a delivery entry: LMenge := quantity, not
// yet booked.
void EnterProjectDelivery(TProjectOrderPosition& p, double quantity);

// The quantities and state after booking LMenge: BuchMenge += LMenge, RMenge := BMenge -
// BuchMenge, Status 3 at nothing outstanding, 2 when some is booked and some outstanding.
void ApplyProjectDelivery(TProjectOrderPosition& p);

// The order state from the positions taken from a source (PosSelbst not 0) and the stored state.
int ProjectOrderState(const std::vector<TProjectOrderPosition>& positions, int stored);

// The job-costing record of a delivery (invoiceNumber: the project's RECHNNR, trimmed).
TCostRecord DeliveryCostRecord(const TProjectOrderPosition& p, const QString& invoiceNumber,
                               const TBookingPresets& presets, const QDate& today);

class TProjectOrderBooking {
 public:
  TProjectOrderBooking(TProjectBookingViews views, TCostJournal& costs, MessageService& messages);

  // Books p's LMenge unless it is booked already. The fault names table and status; p unchanged
  // then.
  TOrderWriteFault BookDelivery(TProjectOrderPosition& p, const TProjectBookingOptions& options);
  // "Bestellung komplett geliefert": every position of kind "P" delivers what is outstanding.
  // The first fault stops the run; positions booked before it stay booked.
  TOrderWriteFault BookWholeOrder(std::vector<TProjectOrderPosition>& positions,
                                  const TProjectBookingOptions& options);
  // "Position erledigt": state 4, no quantity.
  TOrderWriteFault MarkDone(TProjectOrderPosition& p);

 private:
  TOrderWriteFault Fail(const TOrderWriteFault& fault);
  int16_t ReadHeld(const TProjectOrderPosition& p);

  TProjectBookingViews views_;
  TCostJournal& costs_;
  MessageService& messages_;
};

// Writes the state into the held head (BStatus) and updates it; 0 or the status.
int16_t StoreProjectOrderState(TVAccess& heads, int state);

// What follows a delivery entry of the booking menu: the order state from the positions, stored
// in the held head; for a delivered order, when the presets ask for the invoice total or the open
// items, the supplier invoice through invoice (the order's net goods value in setup).
struct TOrderStateResult {
  int state = 0;
  int16_t status = 0;  // of the head's update
  bool invoiceRun = false;
  TInvoiceResult invoice;
};
TOrderStateResult RecomputeOrderState(TVAccess& heads,
                                      const std::vector<TProjectOrderPosition>& positions,
                                      TInvoiceBooking& invoice, const TInvoiceSetup& setup,
                                      bool openItemsPresent);

}  // namespace purchase
