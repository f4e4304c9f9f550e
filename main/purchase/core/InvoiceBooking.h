// The supplier's invoice of a completely delivered order: the invoice values confirmed in the
// "Bestellwerte" dialog, then, as the booking presets ask, one job-costing record per project with
// the invoice total ("Gesamt") and one open item. The head keeps the invoice values and which of
// the two bookings was made; booking again needs the user's consent.
//
// What a caller may rely on:
// - A flag (verbuchNachkalk, verbuchOP) is set only after its record was stored; a refused insert
//   shows "Stat:" and its status and leaves its flag as it was.
// - Without an open-items journal the open-items option counts as off: no question, no item, and
//   verbuchOP is never set.
// - Questions and messages go through the MessageService; the dialog through askValues.
// Main thread only; the views are the caller's, opened, the head held in the heads view's buffer.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "purchase/core/BookingPresets.h"
#include "purchase/core/CostJournal.h"
#include "purchase/core/OpenItems.h"
#include "purchase/core/OrderRows.h"

class MessageService;
class TVAccess;

namespace purchase {

struct TInvoiceServices {
  TVAccess& heads;     // BKO: the order's head, held, in the buffer
  TVAccess& projects;  // FKT
  TCostJournal& costs;
  TOpenItems* openItems = nullptr;  // absent: "OP buchen" counts as off
  MessageService& messages;
  // The "Bestellwerte" dialog, filled; true when "&Buchen" closed it (values then as confirmed).
  std::function<bool(TInvoiceValues& values)> askValues;
};

struct TInvoiceSetup {
  TBookingPresets presets;
  double firstVatRate = 0;       // the firm's MwStS1
  int nameLine = 1;              // Anschrift_1_2: 2 takes Name1, else Anrede
  bool withInvoiceBook = false;  // mitREBuch
  double orderValue = 0;         // "Bestellwert:" under the positions table
  QDate today;
};

// The used rows with a project, grouped by the project left-justified to 10 characters in the
// order of first appearance, their GPreis summed.
struct TProjectValue {
  QString project;
  double value = 0;
};
std::vector<TProjectValue> ProjectValues(const std::vector<TOrderRow>& rows);

// The dialog's check of "&Buchen": the request when the invoice number is empty, else empty.
QString InvoiceValuesRefusal(const TInvoiceValues& values);

// What one run stored.
struct TInvoiceResult {
  int costRecords = 0;  // job-costing records written
  bool openItem = false;
  bool headStored = true;  // false: the head's update was refused (its message shown)
};

class TInvoiceBooking {
 public:
  explicit TInvoiceBooking(TInvoiceServices services);

  // The invoice booking of the held order with its rows. heldProject is the window's project key:
  // a project found for a job-costing record becomes it, and the open item takes it.
  TInvoiceResult Book(const std::vector<TOrderRow>& rows, const TInvoiceSetup& setup,
                      QString& heldProject);

 private:
  bool AskCostBooking(const TInvoiceSetup& setup);
  bool AskOpenItemBooking(const TInvoiceSetup& setup);
  TInvoiceValues Filled(const TInvoiceSetup& setup, const QString& project, double value);
  bool BookCosts(const TInvoiceValues& values, const TInvoiceSetup& setup, QString& heldProject,
                 TInvoiceResult& result);
  void BookOpenItem(const TInvoiceValues& values, const TInvoiceSetup& setup,
                    const QString& heldProject, TInvoiceResult& result);
  void StoreHead(const TInvoiceValues& values, const char* flag, TInvoiceResult& result);

  TInvoiceServices services_;
};

}  // namespace purchase
