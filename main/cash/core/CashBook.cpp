/*
 * Turns paid receipt heads into rows, lets the user mark or delete them, and books the marked ones
 * in the accounting program. Load fills the rows, the toggles change marks in memory only, and
 * HandOver books through BookRow and then writes the flag to the file. TransferMarkedBookings runs
 * the questions and choices before that. Row numbers are indexes into the loaded list, so they
 * hold only until the next Load or DeleteEntry.
 */
#include "cash/core/CashBook.h"

#include <QDate>
#include <cmath>

#include "receivables/core/JournalLedger.h"
#include "receivables/core/OFCK.h"

namespace cash {

namespace {

using receivables::TOFCKBooking;
using receivables::TWK_OFCK;

const QString kCaption = QStringLiteral("Werkora");
const QString kBookingText = QStringLiteral("Kasse");

// Rounds to the nearest cent so that the sums below are whole numbers. 19.99 * 100 is slightly
// less than 1999 as a double, and cutting it off would lose a cent.
int64_t Cents(double amount) {
  return std::llround(amount * 100.0);
}

// Day 0 is 30.12.1899 and the fraction is the time of day, which is dropped: 45292.75 becomes
// "01.01.2024".
QString DayText(double dayNumber) {
  return QDate(1899, 12, 30)
      .addDays(int64_t(std::floor(dayNumber)))
      .toString(QStringLiteral("dd.MM.yyyy"));
}

// The cost centre of a split booking: a whole number other than 0, else empty (a plain booking).
QString SplitCostCentre(const QString& kostenstelle) {
  bool ok = false;
  const QString trimmed = kostenstelle.trimmed();
  const qlonglong value = trimmed.toLongLong(&ok);
  // The text is returned, not the number, so leading zeros stay: " 0120 " gives "0120", while "0",
  // "12a" and an empty text give an empty result.
  return ok && value != 0 ? trimmed : QString();
}

}  // namespace

CashBookRow RowOfHead(const SaleHead& head, uint32_t position, bool nameFromFirstLine) {
  CashBookRow row;
  row.date = DayText(head.Datum);
  row.belegNr = head.BelegNr.trimmed();
  row.account = head.KundenKonto.trimmed();
  row.name = (nameFromFirstLine ? head.Name1 : head.Name2).trimmed();
  row.verkauf = head.Verkauf;
  row.rabattPro = head.Rabattpro;
  row.rabatt = head.Rabatt;
  row.mwSt1 = head.MwSt1;
  row.mwSt2 = head.MwSt2;
  row.brutto = head.Brutto;
  row.kostenstelle = head.Kostenstelle.trimmed();
  row.position = position;
  row.zahlArt = head.ZArt - 1;
  // Any other value of the flag counts as not handed over, so a row always has one of the three
  // marks the toggles and HandOver tell apart.
  row.mark = head.gebucht == kHandedOver ? kHandedOver
             : head.gebucht == kMarked   ? kMarked
                                         : kNotHandedOver;
  return row;
}

bool TCashBook::Load(int key, bool nameFromFirstLine) {
  // Both settings are kept before reading, so Reload repeats the same call even after a failed
  // one.
  key_ = key;
  nameFromFirstLine_ = nameFromFirstLine;
  rows_.clear();
  const int16_t status = file_.ReadAll(key, [&](const SaleHead& head, uint32_t position) {
    if (head.Cash.trimmed() == kPaid) rows_.push_back(RowOfHead(head, position, nameFromFirstLine));
  });
  if (status == 0) return true;
  messages_.Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Das Kassenbuch konnte nicht gelesen werden (Status %1).").arg(status));
  return false;
}

// The preset answer is No, and nothing is touched until Yes is given.
bool TCashBook::DeleteEntry(int row) {
  if (row < 0 || row >= int(rows_.size())) return false;
  if (messages_.Ask(MessageKind::Question, kCaption,
                    QStringLiteral("Wollen Sie diesen Eintrag aus dem Kassenbuch entfernen?\n"
                                   "Hinweis: Der zugehörige Kassenbon wird ebenfalls gelöscht."),
                    MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return false;
  SaleHead head;
  // The head is read before it is deleted because its number is needed afterwards to find the
  // positions, in the form stored in the file; the row holds only the trimmed one.
  int16_t status = file_.ReadAt(rows_[row].position, head);
  if (status == 0) status = file_.DeleteHeadAt(rows_[row].position);
  if (status != 0) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Der Kassenbon %1 konnte nicht gelöscht werden (Status %2).")
                       .arg(rows_[row].belegNr)
                       .arg(status));
    return false;
  }
  // The row goes as soon as its head is gone, before the positions, so the list never keeps a row
  // without a record. A failure further down is reported, yet the result stays true.
  rows_.erase(rows_.begin() + row);
  for (int lfdNr = 1;; ++lfdNr) {
    status = file_.DeletePosition(head.BelegNr, lfdNr);
    // Status 4 is the normal end: there is no position with this number.
    if (status == 4) break;
    if (status != 0) {
      // The head is gone; the positions left are named so that they can be removed by hand.
      messages_.Show(MessageKind::Error, kCaption,
                     QStringLiteral("Die Position %1 des Kassenbons %2 konnte nicht gelöscht "
                                    "werden (Status %3).")
                         .arg(lfdNr)
                         .arg(head.BelegNr.trimmed())
                         .arg(status));
      break;
    }
  }
  return true;
}

void TCashBook::ToggleAllMarks() {
  // One mark is chosen for the whole run, so rows clicked singly before become alike: with the
  // toggle on, open and marked rows all end up marked.
  const uint8_t mark = markNext_ ? kMarked : kNotHandedOver;
  for (CashBookRow& row : rows_)
    if (row.mark != kHandedOver) row.mark = mark;
  markNext_ = !markNext_;
}

void TCashBook::ToggleMark(int row) {
  if (row < 0 || row >= int(rows_.size())) return;
  uint8_t& mark = rows_[row].mark;
  if (mark == kNotHandedOver)
    mark = kMarked;
  else if (mark == kMarked)
    mark = kNotHandedOver;
}

// Books the receipt against the revenue account. The counter account is the customer's when the
// row has one, otherwise the cash account.
int32_t TCashBook::BookRow(TWK_OFCK& link, const CashBookRow& row, int32_t client, int32_t batch,
                           const CashBookAccounts& accounts) const {
  const bool withCustomer = !row.account.isEmpty();
  TOFCKBooking booking;
  booking.SetClient(client);
  booking.SetBatch(batch);
  booking.SetDocumentDate(row.date);
  booking.SetSecondDate(row.date);
  booking.SetDocumentNumber(row.belegNr.trimmed());
  booking.SetBookingText(kBookingText);
  booking.SetAccount(QString::number(accounts.revenueAccount), receivables::kOFCKGeneralLedger);
  booking.SetCounterAccount(
      withCustomer ? row.account : QString::number(accounts.cashAccount),
      withCustomer ? receivables::kOFCKDebtor : receivables::kOFCKGeneralLedger);
  // Only group 1's VAT is passed, and with a customer only for an invoice payment.
  const int64_t vat = !withCustomer || row.zahlArt == 0 ? Cents(row.mwSt1) : 0;
  // With a customer the amount is net of the VAT passed, without one it is gross. For 119.00 with
  // 19.00 VAT: no customer gives amount 119.00, tax 19.00, net 100.00; a customer with zahlArt 0
  // gives 100.00, 19.00, 100.00; a customer with another zahlArt gives 119.00, 0, 119.00.
  const int64_t amount = withCustomer ? Cents(row.verkauf) - vat : Cents(row.verkauf);
  booking.SetAmount(double(amount) / 100.0);
  booking.SetTaxAmount(double(vat) / 100.0);
  // The cost part carries the booking's net once, also where the amount is net already.
  const int64_t net = withCustomer ? amount : amount - vat;
  return receivables::BookPlainOrSplit(link, booking, SplitCostCentre(row.kostenstelle), net, 6);
}

int TCashBook::HandOver(TWK_OFCK& link, int32_t client, int32_t batch,
                        const CashBookAccounts& accounts) {
  int booked = 0;
  std::vector<receivables::JournalLedgerRefusal> refusals;
  for (CashBookRow& row : rows_) {
    if (row.mark != kMarked) continue;
    const int32_t result = BookRow(link, row, client, batch, accounts);
    // A refused row keeps its mark, so the next hand-over tries it again, and the loop goes on
    // with the other rows.
    if (result < 1) {
      refusals.push_back({row.belegNr, false, result});
      continue;
    }
    ++booked;
    // The booking is in the accounting program whatever the flag's write answers.
    row.mark = kHandedOver;
    if (file_.WriteHanded(row.position) != 0)
      messages_.Show(
          MessageKind::Warning, kCaption,
          QStringLiteral("Buchungsmerker nicht zurückgeschrieben!\nBeleg %1").arg(row.belegNr));
  }
  // The refusals are collected and shown in one message after the loop instead of one for each
  // row.
  if (!refusals.empty())
    messages_.Show(MessageKind::Warning, kCaption,
                   QStringLiteral("Nicht an die LEDGRA übergeben (bleiben markiert):\n") +
                       receivables::RefusalLines(refusals).join(u'\n'));
  return booked;
}

// Every step before the hand-over can end the run with 0, and then nothing has been booked.
int TransferMarkedBookings(TCashBook& book, TWK_OFCK& link, int32_t* batch,
                           const CashBookAccounts& accounts,
                           const CashBookHandOverServices& services, MessageService& messages) {
  if (messages.Ask(MessageKind::Question, kCaption,
                   QStringLiteral("Alle markierten Buchungen an die LEDGRA übergeben?"),
                   MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
    return 0;
  if (!link.Available()) return 0;
  if (!link.Ready(MessageKind::Question)) return 0;
  const int32_t client = link.HoleMandantenNr(services.window, nullptr);
  // A negative client is a status and is shown as text; 0 ends the run without a message.
  if (client < 0) {
    messages.Show(MessageKind::Question, kCaption, TWK_OFCK::StatusText(client));
    return 0;
  }
  if (client == 0) return 0;
  if (services.hint) services.hint(QStringLiteral("Wählen Sie den gewünschten Buchungsstapel!"));
  const int32_t chosen = link.HoleStapelNr(services.window, client, nullptr);
  if (chosen < 0) {
    messages.Show(MessageKind::Question, kCaption, TWK_OFCK::StatusText(chosen));
    return 0;
  }
  // Unlike the client, a batch of 0 does not stop the run: *batch keeps its value and is used. A
  // new choice is written back first, so the caller has it for the next run.
  if (chosen > 0) *batch = chosen;
  return book.HandOver(link, client, *batch, accounts);
}

}  // namespace cash
