// The journal import of the receipts book: the invoice journal's invoices become outgoing entries
// of the book. A pre-check first refuses a journal with entries that cannot be taken over (no
// debtor, no invoice number, an invoice number twice); then every journal entry is compared with
// the book: an invoice the book lacks is created with the next running number of its year, a
// changed one is updated after the user agreed, and each handled journal entry is marked (EABuch).
//
// Every run compares every journal entry, marked or not, so that an invoice whose entry was
// deleted with its year comes back. Questions and texts go through the message service the caller
// hands in; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "cash/core/ReceiptsBookStatus.h"

class MessageService;
class TBTRVTable;
class TForm_Controll;

namespace print {
struct TJournalEntry;
}

namespace receivables {
struct ReceiptsBookEntry;
class ReceiptNumberCounters;
}  // namespace receivables

namespace cash {

// The invoice number of a journal entry: its DruckNummer when that is not blank, else its
// DruckNr.
QString JournalInvoiceNumber(const print::TJournalEntry& entry);

// The journal entry's date (DatumKey) as a day number; 0 when it has none or none that is a date.
int64_t JournalDay(const print::TJournalEntry& entry);

// The question before an import, Yes and No; true unless the answer is No.
bool AskJournalImport(MessageService& messages);

// What the pre-check found over the journal's entries in key order.
struct JournalCheck {
  bool passed = true;
  // The protocol for the hint window: the texts of the kinds found (duplicates, no invoice
  // number, no debtor, in this order), then one line per further occurrence of a number.
  QString protocol;
};
JournalCheck CheckJournalEntries(const std::vector<print::TJournalEntry>& entries);

// The first of the twelve comparisons (1 to 12, in their order) in which the journal entry
// differs from its book entry, 0 when none does. customerKey: the Key of the customer of the
// entry's account, nullopt when there is no such customer. Each comparison looks at what an
// update would write, so that an entry once updated is found unchanged: the discount counts
// only with both its percentage and its amount, and a customer without key compares no key.
int FirstDifference(const print::TJournalEntry& journal, const receivables::ReceiptsBookEntry& book,
                    const std::optional<QString>& customerKey);

// The fields a new and an updated entry take from the journal: project, account, name, amounts
// with the VAT extra claim split off Brutto and Mwst, due and discount dates, ledger accounts,
// search key and origin marks. vatClaimAccount: the firm's account of the VAT extra claim
// (Kto_Mwst_Nach). Datum, the running numbers, BelegNr, EA, the discount and Datev_Status are the
// caller's.
void FillCommonFields(const print::TJournalEntry& journal,
                      const std::optional<QString>& customerKey, int32_t vatClaimAccount,
                      receivables::ReceiptsBookEntry& book);

class TReceiptsBookTakeOver {
 public:
  // book: the window's book, open; its key and filter are as before after each run. counters:
  // the window's running numbers. vatClaimAccount: Kto_Mwst_Nach of the firm.
  TReceiptsBookTakeOver(TForm_Controll& controll, TBTRVTable& book,
                        receivables::ReceiptNumberCounters& counters, MessageService& messages,
                        int32_t vatClaimAccount, ReceiptsBookStatus status = {});

  enum class Outcome {
    Done,         // walked to the end; the end text was shown
    CheckFailed,  // the pre-check refused the journal: its error was shown, Protocol() tells why
    Failed,       // the journal or the addresses did not open, or a read or write failed (shown)
  };
  // The whole import after the question: pre-check, then the take-over.
  Outcome Run();

  // The pre-check alone: true when the journal can be taken over. False with the findings in
  // Protocol(), or, with Protocol() empty, when the journal could not be read (the error shown).
  bool CheckJournal();
  // The take-over alone; false after an engine error (shown). Entries stored before stay.
  bool TakeOverJournal();

  // The pre-check's protocol of the last run; empty when it passed.
  const QString& Protocol() const { return protocol_; }
  // Journal entries marked by the last take-over (created, updated or marked only).
  int Handled() const { return handled_; }

 private:
  TForm_Controll& controll_;
  TBTRVTable& book_;
  receivables::ReceiptNumberCounters& counters_;
  MessageService& messages_;
  int32_t vatClaimAccount_;
  ReceiptsBookStatus status_;
  QString protocol_;
  int handled_ = 0;
};

}  // namespace cash
