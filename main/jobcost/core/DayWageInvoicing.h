// Turning a customer's open day-wage order into documents: the trees of open and printed
// documents, drawing numbers from the firm counters, and confirming a delivery note (material
// rows of a date range copied) or an invoice (all rows of the range moved) under a new head.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MessageService;
class TVAccess;

namespace jobcost::daywage {

struct TDocumentNode {
  QString label;
  QString status;
  uint32_t position = 0;  // the head's record position
  int parent = -1;        // index of the customer node; -1 under the root
};

// The heads in the order of key 0, an open order as a customer node and, under the customer node
// added last, its documents of the two states given ("LI" and "RE" for the invoicing page, "LA"
// and "RA" for the management page).
std::vector<TDocumentNode> DocumentTree(TVAccess& heads, const QString& deliveryState,
                                        const QString& invoiceState);

// Draws the next number of counterField of firm record 1 (base "99/0000" for an empty counter).
// Empty when none was handed out: the record held elsewhere (84), a counter that cannot advance
// (it ends with a non-digit) or a failed write, each with its message.
QString DrawDocumentNumber(TVAccess& firm, const QString& counterField, MessageService& messages);

struct TConfirmViews {
  TVAccess* heads = nullptr;  // table 49, standing on the open order's head
  TVAccess* rows = nullptr;   // table 50
  TVAccess* firm = nullptr;   // table 0
};

struct TConfirmRequest {
  bool invoice = false;  // else a delivery note
  QDate from, to;
  QString docNr;
  QDate today;
  uint32_t headPosition = 0;  // the open order's head
  // Why an invoice number is taken elsewhere (a project, the invoice journal); empty when free.
  std::function<QString(const QString& number)> InvoiceNumberInUse;
};

struct TConfirmResult {
  bool made = false;
  QString belegNr;  // the new document's internal number
  int rows = 0;     // rows copied or moved
};

// Makes the document: nothing is written when no row qualifies ("Keine Positionen im
// Datumsbereich!"), the number is blank or taken, or no internal number can be drawn. The head
// and the rows (copied, or moved: copy inserted, original deleted) are written in one
// transaction; when it fails it is undone, so that no row is lost or doubled. Every refusal and
// failure is shown through messages.
TConfirmResult ConfirmDocument(const TConfirmViews& views, const TConfirmRequest& request,
                               MessageService& messages);

}  // namespace jobcost::daywage
