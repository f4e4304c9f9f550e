// The goods receipt of an order's positions: each committed delivered quantity (or unit price) of a
// row books the position at once, as the user's booking presets and the order's drop-shipment flag
// decide: its quantities and state, its BPO record, the material's stock at the moving average, its
// purchase prices and the supplier price, and a job-costing record for its project.
//
// What a caller may rely on:
// - One booking is one transaction: the BPO record read by its position, MAT and LAG read with the
//   no-wait lock, LIP and the job-costing record. Any failing status takes all of it back, the row
//   gets its values from before the booking again, and one message names the table and the status
//   (a refused job-costing record "Stat:" and its status). A record another workstation holds (84)
//   books nothing, and the message says so.
// - A delivered quantity is booked once: EnterDelivered marks it as entered, a successful booking
//   marks it as booked (the row's and the record's `gebucht`), and committing it again books
//   nothing more. `LMenge` keeps the quantity, as the price change reads it.
// - A project that does not exist skips only the job-costing record (with its message); the project
//   found last is not looked up again.
// - The average purchase price follows the stock dialog's rule (masterdata::stock::MovingAverage)
//   with the row's gross unit price; a calculation factor of 0 counts as 1.
// Main thread only; every view is the caller's, opened, and outlives this object.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "purchase/core/BookingPresets.h"
#include "purchase/core/CostJournal.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"

class MessageService;
class TVAccess;

namespace purchase {

// The columns of the positions table a booking tells apart.
inline constexpr int kDeliveredColumn = 8;   // "geliefert"
inline constexpr int kUnitPriceColumn = 11;  // "E.-Preis"

// The work modes of the order window the booking knows.
inline constexpr int kChangeMode = 1;   // "Änderung": the row is only written back
inline constexpr int kBookingMode = 3;  // "Verbuchung"

// Position states written by the booking.
inline constexpr int kPartlyDelivered = 2;
inline constexpr int kDelivered = 3;
inline constexpr int kDone = 4;

struct TReceiptViews {
  TVAccess& positions;         // BPO
  TVAccess& materials;         // MAT
  TVAccess& stock;             // LAG
  TVAccess& supplierPrices;    // LIP
  TVAccess& projects;          // FKT
  TVAccess& projectPositions;  // LTP
};

// What the window holds while booking.
struct TReceiptOptions {
  TBookingPresets presets;
  TPositionHead head;                  // BestellNr, the deadline and Streckenlieferung of the head
  bool newPurchasePrice = false;       // "EK"
  bool discount = false;               // "Rab"
  bool listPrice = false;              // "VK"
  bool withoutSupplierPrices = false;  // the firm setting OhneLip
  QDate today;
};

// A key read that finds nothing (4 or 9): the record is simply not there.
bool NotThere(int16_t status);
// A get-equal on key with the fields set in a cleared buffer, under the single-record no-wait lock,
// so that another workstation's change can't be lost between our read and our update.
int16_t HeldRead(TVAccess& view, int key,
                 std::initializer_list<std::pair<const char*, QString>> fields);

// The net unit price EPreis - EPreis x Rabatt / 100.
double NetUnitPrice(const TOrderRow& row);

// A delivered quantity typed into "geliefert" (or set by a delivery command): LMenge := quantity,
// not yet booked.
void EnterDelivered(TOrderRow& row, double quantity);

// The rule both goods receipts share: booked += delivered, rest := ordered - booked, state 3 at
// no rest, 2 when something but not the order is delivered, else unchanged.
void ApplyDeliveryQuantities(double ordered, double delivered, double& booked, double& rest,
                             int& state);

// The quantities and state after a booked delivery of LMenge: BuchMenge += LMenge, Rueckstand :=
// BMenge - BuchMenge, Status 3 at no backlog, 2 when something but not the order is delivered.
void ApplyDelivery(TOrderRow& row);

// The material's prices a unit price change sets (all unrounded but the discount, 7 decimals).
struct TMaterialPrices {
  double einkauf = 0;   // Einkauf
  double einkaufD = 0;  // EinkaufD
  double verkauf = 0;   // Verkauf
  double rabatt1 = 0;   // Rabatt1
  double rabatt2 = 0;   // Rabatt2
};
struct TPriceChange {
  TMaterialPrices material;
  double supplierList = 0;  // LIP's VK (0 when a discount is 100)
};
// A unit price change to the net price p with f units delivered onto a total stock s, the "VK" or
// "Rab" option as given; nothing when f is 0 or the purchase price is p already.
std::optional<TPriceChange> PriceChangeOf(const TMaterialPrices& material, double p, double f,
                                          double s, bool listPrice, bool discount);

// A receipt into the article's stock, as the goods receipts of orders and of project orders book
// it: the average purchase price by masterdata::stock::MovingAverage with unitPrice, the total
// stock and the main store's record (ZUGANG, VERBESTAND, LAGERMENGE) raised by quantity; when
// newPurchasePrice is asked and Einkauf differs from unitPrice, Einkauf := purchasePrice and the
// "Rab" (discount) or else "VK" (listPrice) rule. MAT and LAG are read under the no-wait lock.
struct TStockReceipt {
  QString article;
  double quantity = 0;
  double unitPrice = 0;
  double purchasePrice = 0;
  bool newPurchasePrice = false;
  bool discount = false;
  bool listPrice = false;
};
// 0 (a missing article or store books that part not), or the failing status with its table
// ("MAT", "LIP", "LAG") in *table. lip null when the firm keeps no supplier prices.
int16_t BookStockReceipt(TVAccess& mat, TVAccess& lag, TVAccess* lip, const TStockReceipt& receipt,
                         QString* table);

// The price rules a new purchase price sets on the material in mat's buffer (the caller stores
// it); lip null when the firm keeps no supplier prices. 0, or the status of LIP's read or update.
// - RecalcMaterialDiscount: Rabatt1 := (1 - Einkauf / Verkauf) x 100 to 7 decimals and the main
//   supplier's price; nothing when either price is 0.
// - RecalcMaterialListPrice: Verkauf from Einkauf and the discounts, the main supplier's price,
//   KalkEk with overhead (a factor of 0 counts as 1) and Werks_Einkauf1 per weight unit.
// - WriteMainSupplierPrice: the main supplier's LIP record (key 0 on the article and LiefNr, read
//   under the no-wait lock) takes description, prices, discounts, price unit (0 as 1) and the
//   supplier's name; nothing without a main supplier or its record.
int16_t RecalcMaterialDiscount(TVAccess& mat, TVAccess* lip);
int16_t RecalcMaterialListPrice(TVAccess& mat, TVAccess* lip);
int16_t WriteMainSupplierPrice(TVAccess& mat, TVAccess* lip);

// The order state the rows give when the head stored `stored` (the rows with a stored record only):
// 3 when every such row is done or has no backlog, 4 when some but not all are, or one is delivered
// in part, else stored.
int DeliveryState(const std::vector<TOrderRow>& rows, int stored);

class TGoodsReceipt {
 public:
  TGoodsReceipt(TReceiptViews views, TCostJournal& costs, MessageService& messages);

  // Books row (its number rowNumber from 1) after a committed edit of column in the work mode.
  // Column 8 in booking mode books the delivered quantity, column 11 the unit price; any other
  // column and the change mode only write the row back. A row without a record books nothing
  // (the editor keeps it in memory). On failure the row is as before, the message is shown and the
  // fault names table and status (BPO with 4 for a record deleted meanwhile).
  TOrderWriteFault BookPosition(TOrderRow& row, int rowNumber, int column, int workMode,
                                const TReceiptOptions& options);

  // The project last looked up for job costing (the window's project number).
  const QString& LastProject() const { return lastProject_; }
  void SetLastProject(const QString& project) { lastProject_ = project; }

 private:
  struct Pending;
  int16_t BookCosts(const TOrderRow& row, const TReceiptOptions& options, Pending& pending);
  int16_t BookStock(const TOrderRow& row, const TReceiptOptions& options, Pending& pending);
  int16_t UpdatePurchasePrice(const TOrderRow& row, const TReceiptOptions& options,
                              Pending& pending);
  std::optional<QString> FindProject(const QString& number);

  TReceiptViews views_;
  TCostJournal& costs_;
  MessageService& messages_;
  QString lastProject_;
};

// After a booking: stores the rows' state in the held head of heads (BStatus) and updates it. The
// state, or nullopt when the update failed (its message shown).
std::optional<int> StoreDeliveryState(TVAccess& heads, const std::vector<TOrderRow>& rows,
                                      MessageService& messages);

// Whether a delivered order books its invoice: state 3 and "Gesamt" or the open items on (these
// only when an open-items journal is there).
bool InvoiceDue(int state, const TBookingPresets& presets, bool openItemsPresent);

}  // namespace purchase
