#pragma once
// The stock, cost and statistics bookings of a printed invoice. While the document prints, every
// printed position (and for service and other positions every line of its parts list) is
// collected into one entry per kind and catalogue account with the summed quantity. The booking
// decision then plans the writes: for each material the cost in the post-calculation journal
// (plain invoices, when the firm books material costs directly), the withdrawal from its stock
// record and its turnover in the material record; and one statistics record per entry whose
// kind's statistics switch is on, with the project marked as booked.
//
// The plan's writes look their records up when they run (after the print), read what they update
// under a lock and answer the engine's status, so that a locked or missing record stops the plan.

#include <QChar>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "TableIds.h"
#include "VAccess.h"
#include "documents/core/DocPrintRunState.h"

class TForm_Controll;

namespace print {

class DocPrintParts;
class TDocBookingPlan;

struct TStockItem {
  QChar kind;                          // the kind letter ("M" material, "S" service ...)
  QString account;                     // at most 15 characters
  QString designation1, designation2;  // at most 40 characters each
  double quantity = 0;                 // summed printed quantity
  double unitPrice = 0;                // selling price
  double netCost = 0;                  // net cost price
  int partialNo = 0;
};

// The collected items in the order they were first printed, found by kind and account.
class TDocStockItems {
 public:
  void Clear();
  const std::vector<TStockItem>& Items() const { return items_; }
  // The entry of key gains item's quantity; without one, item becomes a new entry under key.
  void Add(const QString& key, const TStockItem& item);
  const TStockItem* Find(const QString& key) const;

 private:
  std::vector<TStockItem> items_;
  QHash<QString, size_t> index_;
};

// Collects the printed position the view stands on with its printed quantity: the position itself
// (not a text position, and only with an account) and, for kinds "S" and "X", the lines of its
// parts list read through parts (nullptr: none), each with its quantity per unit times quantity.
void CollectStockItem(TDocStockItems& items, TVAccess& position, double quantity, int partialNo,
                      DocPrintParts* parts, TVAccess* partsView);

// What the bookings take from the project and the run when they are planned.
struct TStockBookingInput {
  QString kind;            // the document kind
  QString customer;        // project `Konto`
  QString projectKey;      // project `Key`
  QString invoiceNo;       // project `RechnNr`
  QString projectDate;     // project `Datum` (text)
  double invoiceDate = 0;  // project `RechDate` (day number)
  uint32_t projectPosition = 0;
  int month = 1;  // month of the booking date
  QString stockLocation = QStringLiteral("Standardlager");
};

// The tables the bookings write, each opened through the catalogue on first use and kept open.
class TDocStockTables {
 public:
  explicit TDocStockTables(TForm_Controll& controll) : controll_(controll) {}
  TDocStockTables(const TDocStockTables&) = delete;
  TDocStockTables& operator=(const TDocStockTables&) = delete;

  // The view of kTableCostBooking, kTableStock, kTableMaterial, kTableSalesStatistics or
  // kTableProject; nullptr for another table or when it does not open.
  TVAccess* View(TableId table);

 private:
  TForm_Controll& controll_;
  TVAccess bel_{"STOCK_BEL"}, lag_{"STOCK_LAG"}, mat_{"STOCK_MAT"}, sta_{"STOCK_STA"},
      fkt_{"STOCK_FKT"};
};

// Plans, per material entry whose material exists, the cost booking (DirectMatNKalk and kind
// "Rechnung" only), the stock withdrawal and the material's turnover.
void PlanMaterialStock(TDocBookingPlan& plan, const std::vector<TStockItem>& items,
                       const TStockBookingInput& input, const TDocFirmSettings& firm,
                       const std::shared_ptr<TDocStockTables>& tables);

// Plans one statistics record per entry whose kind's switch is on, then the project's
// `Statistik` := "True".
void PlanSalesStatistics(TDocBookingPlan& plan, const std::vector<TStockItem>& items,
                         const TStockBookingInput& input, const TDocFirmSettings& firm,
                         const std::shared_ptr<TDocStockTables>& tables);

}  // namespace print
