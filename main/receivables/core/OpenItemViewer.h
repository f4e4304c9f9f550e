// The rows of the open-items viewer: one customer's or supplier's open items, from the suite's own
// open items (table 41) or from the accounting program, at most kViewerRows of them, and the
// account's balance.
//
// The balance of the own items is the sum of the outstanding amounts (Nochoffen) of all the
// account's items, also of those beyond the rows shown: what the customer still owes, not the
// gross of what happens to fit the table.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "MessageService.h"

class TVAccess;

namespace receivables {

class TWK_OFCK;

inline constexpr int kViewerRows = 1000;

struct OpenItemViewRow {
  QString number;  // at most 10 characters
  QString date;    // "dd.mm.yyyy"
  QString dueDate;
  double gross = 0;
  double outstanding = 0;
  QString currency;
  QString text;  // at most 40
  double paid = 0;
  QString dunningDate;

  bool operator==(const OpenItemViewRow&) const = default;
};

struct OpenItemView {
  bool ready = false;  // there is something to show
  std::vector<OpenItemViewRow> rows;
  // Own items: the balance in the stored currency (DMSaldo) and in euro (EuroSaldo). From the
  // accounting: its euro balance, none when it gave none.
  std::optional<double> balance;
  std::optional<double> euroBalance;
};

// The firm settings the own balance is shown with.
struct OpenItemViewFirm {
  bool euroKonv = false;
  double euroKurs = 0;
};

// The own items of account ("A" items for kind 4, "E" for kind 2) in order of document date,
// read from items (table 41) on key 0. None, or an empty account: "Keine offene Posten
// gefunden!" through messages and not ready.
OpenItemView ReadOwnOpenItems(TVAccess& items, int32_t kind, const QString& account,
                              const OpenItemViewFirm& firm, MessageService& messages);

// The items the accounting program delivers for account of client. An empty account, a link that
// is not ready and an account the program does not know end without rows (the last two with their
// messages through messages).
OpenItemView ReadLedgerOpenItems(TWK_OFCK& link, int32_t client, int32_t kind,
                                 const QString& account, MessageService& messages);

}  // namespace receivables
