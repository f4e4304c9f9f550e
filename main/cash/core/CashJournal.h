#pragma once
// A saved sale's entry in the invoice journal: every invoice and every paid receipt that names a
// customer, so that the invoices become open items and the booking export sees both.

#include <QDate>
#include <cstdint>

#include "cash/core/CashRecords.h"

class MessageService;
class TForm_Controll;

namespace cash {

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
bool NeedsJournalEntry(const SaleHead& sale);

// Enters the stored head of a sale into the journal in the layout its file holds (the save's
// JournalEntryHook). revenueAccount is the firm's account of cash invoices (EKto5); today the
// booking date. Questions, the hint on the open items and errors go to messages.
TJournalResult EnterSaleInJournal(TForm_Controll& controll, MessageService& messages,
                                  const SaleHead& sale, int32_t revenueAccount, const QDate& today);

}  // namespace cash
