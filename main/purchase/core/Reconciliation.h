// Carrying an order's agreed prices back into the project positions the rows came from. Per row
// the project position is found and its material purchase price replaced: either the selling
// price follows ("Preise") or the material factor is set so that the material selling value stays
// what it was ("Faktoren").
//
// What a caller may rely on:
// - Rows are taken in order until the first unused one (no article number, no supplier number and
//   no "T" row); there is no limit on their number.
// - A project is read with the no-wait lock and kept locked while its rows are worked; all of its
//   writes (positions and parts lists) go in one transaction, committed before the next project
//   is read. The lock of the last project is released when the run ends.
// - A project held by another workstation or missing is named once and all of its rows are
//   skipped; the other projects are still reconciled. A refused write takes back that project's
//   writes and names table and status; the run goes on with the next project.
// - A project position or parts-list record that is not found is passed over silently.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "purchase/core/OrderRows.h"

class MessageService;
class TPos_Kalk;
class TVAccess;

namespace purchase {

enum class TReconcileMode { Factors, Prices };

// The caption of the menu item decides: "Preise" prices, any other factors.
TReconcileMode ReconcileModeOf(const QString& caption);

// The confirmation asked before a run; the locking line only with record locking on.
QString ReconcileQuestion(TReconcileMode mode, bool recordLocking);

// The new material price of a row: GPreis / BMenge when both are non-zero, else 0.
double ReconcilePrice(const TOrderRow& row);

// A row that takes part: it has an article number, a supplier number, or Kennung "T".
bool ReconcileRowUsed(const TOrderRow& row);

// The views a run reads and writes, each opened through the table catalogue.
struct TReconcileViews {
  TVAccess& projects;   // FKT
  TVAccess& positions;  // LTP, the project positions
  TVAccess& parts;      // PMA, the positions' parts lists
};

struct TReconcileOptions {
  // The firm's record locking: the question then names other workstations. The project is
  // locked either way.
  bool recordLocking = true;
  uint16_t lockBias = 200;  // the lock the project record is read with (single, no wait)
};

struct TReconcileResult {
  bool confirmed = false;  // the user answered Yes
  int positions = 0;       // project positions written
  QStringList skipped;     // projects not reconciled (held, missing, or a write refused)
};

// The caption of the run's question and messages.
inline constexpr char kReconcileCaption[] = "Abgleich Projekt(e)";

class TReconcile {
 public:
  TReconcile(TReconcileViews views, TPos_Kalk& kalk, MessageService& messages);

  // Asks, then reconciles rows (the single rows of the order window) in mode.
  TReconcileResult Run(const std::vector<TOrderRow>& rows, TReconcileMode mode,
                       const TReconcileOptions& options = {});

 private:
  TReconcileViews views_;
  TPos_Kalk& kalk_;
  MessageService& messages_;
};

// The order window's entry for both items of the "Abgleich Projekt(e)" menu: the clicked item's
// caption picks the mode.
TReconcileResult ReconcileOrderPrices(const QString& caption, const std::vector<TOrderRow>& rows,
                                      TReconcileViews views, TPos_Kalk& kalk,
                                      MessageService& messages,
                                      const TReconcileOptions& options = {});

}  // namespace purchase
