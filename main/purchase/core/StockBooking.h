// The bookings of the stock window on the stock records (LAG) and materials (MAT): receipts,
// issues, corrections of the available quantity, write-down percentages, transfers between
// storage places, and the inventory (its creation and the booking of the counted quantities).
//
// What a caller may rely on:
// - Every single booking is one transaction in which LAG and MAT are read under the no-wait lock
//   before they are changed, so that a second workstation's booking can't be lost. A record held
//   elsewhere (81, 84) books nothing, and the message names the record; any other failing status
//   takes all of it back and names table and status.
// - A receipt sets the moving average (masterdata::stock::MovingAverage) from the material's total
//   before it, and, as the price options say, the purchase price, the first discount or the list
//   price with the calculated purchase price and the main supplier's price (not when the firm
//   keeps no supplier prices). Every receipt, issue and correction refreshes the stock values of
//   all the material's stock records and its total.
// - A transfer moves the whole quantity and deletes the source in one transaction: a failure
//   leaves both records as they were, so a retry can't move it twice.
// - The inventory runs record by record: a record held elsewhere is skipped and named, and keeps
//   its inventory and counted quantities for the next run.
// Main thread only; every view is the caller's, opened, and outlives this object.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class MessageService;
class TVAccess;

namespace purchase {

struct TStockViews {
  TVAccess& materials;       // MAT
  TVAccess& stock;           // LAG
  TVAccess& supplierPrices;  // LIP
};

// The price options of a receipt.
struct TReceiptPrices {
  double newPrice = 0;        // "neuer EK"
  bool purchasePrice = true;  // "EK": a new purchase price is taken into the material
  bool discount = false;      // "Rab": Rabatt1 from purchase and list price
  bool listPrice = true;      // "VK": the list price from purchase price and discounts
};

// What stopped a booking: the table, the engine's status and the record ("Material: A1",
// "Lager: A1 / 2").
struct TStockFault {
  QString table;
  int16_t status = 0;
  QString record;
  bool Failed() const { return status != 0; }
};

// The outcome of an inventory run.
struct TInventoryRun {
  QStringList refused;  // creation: "MatNr.: A1 Bestand: 3,00" per record with an inventory left
  QStringList held;     // records skipped because another workstation holds them
  int processed = 0;    // records stored (creation) or booked (count)
  TStockFault fault;    // a status that ended the run; what was stored before stays stored
};

// The inventory price of an average price less a write-down percentage; 0 for an average of 0.
double InventoryPrice(double average, double writeDown);

// The quantity a count books: the counted quantity with the movements since the inventory was
// created (LAGERMENGE - ALTBESTAND).
double CountedQuantity(double inventory, double stock, double counted);

class TStockBooking {
 public:
  TStockBooking(TStockViews views, MessageService& messages, bool withoutSupplierPrices);

  // A receipt of quantity into the store of the article; nothing for 0.
  TStockFault BookReceipt(const QString& article, const QString& store, double quantity,
                          const TReceiptPrices& prices, const QDate& today);
  // An issue of quantity; nothing for 0. No price changes.
  TStockFault BookIssue(const QString& article, const QString& store, double quantity,
                        const QDate& today);
  // LAGERMENGE and VERBESTAND := quantity.
  TStockFault CorrectAvailable(const QString& article, const QString& store, double quantity);
  // The stock values of every stock record of the article (BESTANDSWERT, INVPREIS) and its total.
  // countPending, when given, tells whether one of the records has a counted quantity.
  TStockFault RecalcStockValues(const QString& article, bool* countPending = nullptr);
  // AWS := percent for each article; all or none.
  TStockFault SetWriteDown(const QStringList& articles, double percent);
  // The whole quantity of the source store onto the target store, the source deleted. A missing
  // source or target, or a target that is the source, changes nothing and is no failure.
  TStockFault Transfer(const QString& article, const QString& source, const QString& target);

  // A counted quantity typed into the count list for the stock record at position (the article's
  // in store): NEUBESTAND, and ALTBESTAND := LAGERMENGE when it is 0. Read under the lock.
  TStockFault EnterCount(uint32_t position, const QString& article, const QString& store,
                         double counted);

  // Deletes the stock record at position (the article's in store), read under the lock, and
  // brings the material's total up to date, in one transaction.
  TStockFault DeleteStore(uint32_t position, const QString& article, const QString& store);

  // Inventory creation: refused (nothing changed) while a stock record has an inventory quantity
  // other than 0; else ALTBESTAND := LAGERMENGE for each record. checked(total) once the check has
  // passed, before the first record is stored; progress(done, total) after each record.
  TInventoryRun CreateInventory(const std::function<void(int, int)>& progress = {},
                                const std::function<void(int)>& checked = {});
  // Count booking over the stock records in key-1 order that pass filter (all without one):
  // LAGERMENGE and VERBESTAND := the counted quantity with the movements since the inventory,
  // ALTBESTAND and NEUBESTAND := 0; then each material's total over all its stock records.
  TInventoryRun BookCounts(const std::function<bool(const TVAccess&)>& filter = {},
                           const std::function<void(int, int)>& progress = {});

 private:
  struct Run;
  TStockFault Book(const QString& article, const QString& store, bool* countPending,
                   const std::function<int16_t(Run&)>& change);
  int16_t ReadStore(Run& run, const QString& article, const QString& store);
  int16_t ReadMaterial(Run& run, const QString& article);
  int16_t Refresh(Run& run, const QString& article, bool* countPending);
  TStockFault Failed(Run& run, int16_t status);

  TStockViews views_;
  MessageService& messages_;
  bool withoutSupplierPrices_;
};

// "Die Lagerbuchung wurde nicht durchgeführt." with the record held elsewhere or table and status.
QString StockFaultText(const TStockFault& fault);

}  // namespace purchase
