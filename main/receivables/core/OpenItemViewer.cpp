/*
 * Gathers one account's open items and balance for display, from either of two sources. The own
 * items are walked record by record on the account key until the account changes, and the balance
 * is summed on the way. The accounting link is asked in a fixed order: does the account exist,
 * what is its balance, start the item list, then fetch item by item. Both ways stop storing rows
 * at kViewerRows and set ready only after the refusals are passed, so a caller can test that one
 * flag.
 */
#include "receivables/core/OpenItemViewer.h"

#include "VAccess.h"
#include "receivables/core/LedgerRecords.h"
#include "receivables/core/OFCK.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/core/OpenItemTree.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Offene Posten");
const QString kNoItems = QStringLiteral("Keine offene Posten gefunden!");
const QString kNoLedger =
    QStringLiteral("Ledgra nicht gefunden oder OFCK (Treiber) nicht installiert!");

// Day number 0 stands for no date and gives an empty text.
QString OptionalDate(double dayNumber) {
  return dayNumber == 0 ? QString() : DateText(dayNumber);
}

// The date of the item's dunning level; a level without its date shows none rather than the
// day before day 1.
QString DunningDate(const OpenItem& item) {
  // Level 1 to 3 reads its own entry, so level 2 takes Mahndate[1]; from level 4 on the date is
  // RADate. The order of the tests keeps the index within 0 to 2.
  if (item.Mahnstufe <= 0) return {};
  if (item.Mahnstufe <= 3) return OptionalDate(item.Mahndate[item.Mahnstufe - 1]);
  return OptionalDate(item.RADate);
}

OpenItemViewRow RowOf(const OpenItem& item) {
  OpenItemViewRow row;
  row.number = item.BelegNr.left(10);
  row.date = OptionalDate(item.Belegdatum);
  row.dueDate = OptionalDate(item.ZlGerWartet);
  row.text = item.Buchtext.left(40);
  row.gross = item.Brutto[0];
  row.outstanding = item.Nochoffen;
  row.paid = item.Bezahlt;
  row.dunningDate = DunningDate(item);
  return row;
}

// The messages of ExistiertKonto's and InitHoleOP's refusals.
void ShowRefusal(int32_t result, MessageService& messages) {
  QString text;
  if (result == 0 || result == -10)
    text = kNoItems;
  else if (result == -36)
    text = kNoLedger;
  else
    text = TWK_OFCK::StatusText(result);
  messages.Show(MessageKind::Information, kCaption, text);
}

}  // namespace

OpenItemView ReadOwnOpenItems(TVAccess& items, int32_t kind, const QString& account,
                              const OpenItemViewFirm& firm, MessageService& messages) {
  OpenItemView view;
  const QString wanted = account.trimmed();
  // Starts as a failure, so that an empty account skips the loop and ends in the message for no
  // items.
  int16_t status = -1;
  if (!wanted.isEmpty()) {
    items.Clear();
    items.SetIndexNumber(kOpKeyAccount);
    items.SetFieldValue("EinAus", (kind == kOFCKCreditor ? kIncoming : kOutgoing).toStdString());
    items.SetFieldValue("Konto", wanted.toStdString());
    status = items.GetGreaterOrEqual();
  }
  const QString einAus = kind == kOFCKCreditor ? kIncoming : kOutgoing;
  double balance = 0;
  while (status == 0) {
    const OpenItem item = OpenItemFromBuffer(items);
    // The read by key has no upper end of its own; the first record of another direction or
    // account ends the walk.
    if (item.EinAus != einAus || item.Konto.trimmed() != wanted) break;
    // Only the rows are capped; the balance below goes on through the remaining items.
    if (view.rows.size() < size_t(kViewerRows)) view.rows.push_back(RowOf(item));
    balance += item.Nochoffen;
    status = items.GetNext();
  }
  if (view.rows.empty()) {
    messages.Show(MessageKind::Information, kCaption, kNoItems);
    return view;
  }
  view.ready = true;
  view.balance = balance;
  // The balance is taken as euro already with euroKonv set, and also with a rate of 0, which
  // cannot divide. Otherwise 1000 at a rate of 2 gives 500.
  view.euroBalance = firm.euroKonv || firm.euroKurs == 0 ? balance : balance / firm.euroKurs;
  return view;
}

OpenItemView ReadLedgerOpenItems(TWK_OFCK& link, int32_t client, int32_t kind,
                                 const QString& account, MessageService& messages) {
  OpenItemView view;
  const QString wanted = account.trimmed();
  if (wanted.isEmpty() || !link.Ready(MessageKind::Error)) return view;
  const int32_t exists = link.ExistiertKonto(client, wanted, kind, 0);
  if (exists < 1) {
    ShowRefusal(exists, messages);
    return view;
  }
  if (exists > 1) return view;
  QString first, second;
  link.HoleSaldo(client, wanted, kind, 0, &first, &second);
  // A blank text leaves the euro balance without a value; a text that yields no number counts as
  // 0.
  if (!second.trimmed().isEmpty()) view.euroBalance = LedgerNumber(second).value_or(0);
  int32_t result = link.InitHoleOP(client, wanted, kind, 0);
  if (result < 0) {
    ShowRefusal(result, messages);
    return view;
  }
  view.ready = true;
  while ((result == 1 || result == 2) && view.rows.size() < size_t(kViewerRows)) {
    TOFCKOpenItem record;
    result = link.HoleOP(record);
    // The result is tested before the record is read, so the call that ends the list adds no row.
    if (result != 1 && result != 2) break;
    const LedgerOpenItem item = ReadLedgerOpenItem(record);
    OpenItemViewRow row;
    row.number = item.number;
    row.date = item.date;
    row.dueDate = item.dueDate;
    row.text = item.text;
    row.currency = item.currency;
    row.dunningDate = item.dunningDate;
    row.gross = item.gross.value_or(0);
    row.outstanding = item.outstanding.value_or(0);
    row.paid = row.gross - row.outstanding;
    view.rows.push_back(row);
  }
  return view;
}

}  // namespace receivables
