// What the three address list prints (customers, suppliers, staff) differ in, and the rule by
// which their range edits choose the key the list runs by. The dialogs themselves are in
// search/forms/AddressListPrints.h; the walk over the records is the layout chooser's.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "TableIds.h"

namespace search {

struct TAddressListKind {
  // The address kind in the field KZ: 'D' customers, 'K' suppliers, 'P' staff.
  QChar letter;
  // The data area of the layout chooser, also the dialog's title.
  QString area;
  // The catalogue number of the kind's address view and its table.
  TableId catalogue{};
  // The account range the dialog starts with.
  QString accountFrom, accountTo;
  // Customers only: the turnover range, the remark filter and the extended address view.
  bool customer = false;
  // The key field per key number.
  QStringList keys;
  // The sort item and the range label of the street key.
  QString streetItem, streetLabel;
  // Input lengths of the account (and turnover), search term and street, and town edits; 0: none.
  int accountLength = 0, textLength = 0, townLength = 0;
};

// The kind of that letter, nullptr for any other letter.
const TAddressListKind* AddressListKind(QChar letter);

// The range edits by their number on the form: 1/2 account (key 0), 3/4 search term (key 1),
// 7/8 street (key 2), 5/6 town (key 3); 11/12 the customers' turnover range.
inline constexpr int kTurnoverFrom = 11;
inline constexpr int kTurnoverTo = 12;
// The from and to edit of a key number (0 to 3); {0, 0} for any other.
struct TRangeEdits {
  int from = 0, to = 0;
};
TRangeEdits RangeEditsOfKey(int key);
// The key number a range edit sets: 0 to 3, also 0 for the turnover edits; -1 for no range edit.
int KeyOfRangeEdit(int edit);

// The choices handed to the layout chooser.
struct TAddressListChoice {
  int IndexNumber = 0;
  QString SetFrom, SetTo;
  QString SetFrom2, SetTo2;
};

}  // namespace search
