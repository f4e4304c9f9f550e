#pragma once
// A saved sale's entry in the invoice journal: every invoice and every paid receipt that names a
// customer, so that the invoices become open items and the booking export sees both.

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>

class MessageService;
class TForm_Controll;

namespace cash {

// What the entry takes from the sale's head record.
struct TJournalSale {
  QString cash;  // "K" paid, "R" invoice
  QString kundenKonto;
  QString rechnungsNr;
  std::array<QString, 3> names;  // Name1 to Name3
  double verkauf = 0;            // amount to pay
  double rabatt = 0;
  double mwSt1 = 0, mwSt2 = 0;
  double mwStPro1 = 0, mwStPro2 = 0;
  double netto1 = 0, netto2 = 0;
  int32_t kostenstelle = 0;
};

enum class JournalOutcome {
  NoEntry,  // a paid receipt without customer
  Inserted,
  Overwritten,  // the user agreed to replace an entry of the same number and customer
  Kept,         // the user kept the entry there was
  Failed,       // the journal or the write failed; the message names the status
};

struct TJournalResult {
  JournalOutcome outcome = JournalOutcome::NoEntry;
  int16_t status = 0;
};

// Whether the sale gets an entry at all.
bool NeedsJournalEntry(const TJournalSale& sale);

// Enters sale into the journal in the layout its file holds. revenueAccount is the firm's
// account of cash invoices; today the booking date. Questions, the hint on the open items and
// errors go to messages.
TJournalResult EnterSaleInJournal(TForm_Controll& controll, MessageService& messages,
                                  const TJournalSale& sale, int32_t revenueAccount,
                                  const QDate& today);

}  // namespace cash
