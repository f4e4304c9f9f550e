// The invoice journal's bookings in the accounting program: one journal entry becomes the booking
// of its invoice (or credit note) on the customer's account against revenue, split with a
// cost-accounting part when the entry has a cost centre, and a second booking for a VAT extra
// claim. The hand-over run calls PrepareJournalLedgerRun once and BookJournalEntry per entry.
//
// What the run may rely on:
// - handed is true only when the invoice booking went through whole (a split one only when its
//   SplitEnde did): then the run sets FMerk 255 and stores the entry; otherwise the entry stays
//   unmarked and is offered again next time.
// - The VAT claim is booked only after the invoice went through, so a refused invoice never
//   leaves its claim booked alone. A refused claim does not take the mark back: the invoice is
//   booked and must not be booked twice; the refusal names the claim for booking by hand.
// - Every refusal comes back with the document number and the library's status; the run lists
//   them at its end (RefusalLines).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "MessageService.h"

class TVAccess;

namespace print {
struct TJournalEntry;
}

namespace receivables {

class TWK_OFCK;
class TOFCKBooking;

// What a run hands every booking: chosen in the journal window and when the run starts.
struct JournalLedgerRun {
  int32_t client = 0;
  int32_t batch = 0;            // 0 until one was chosen
  int32_t revenueAccount = 0;   // the firm's, or the one chosen for this run; for entries without
  int32_t vatClaimAccount = 0;  // Kto_Mwst_Nach
  bool mwstPauschal = false;    // the VAT is MwstWert1 alone
  int costCentreDigits = 0;     // the option word "KST" with its digit; 0 without
};

struct JournalLedgerRefusal {
  QString number;      // the entry's document number
  bool claim = false;  // the VAT-claim booking, not the invoice's
  int32_t status = 0;  // the library's result, 0 or below
};

struct JournalLedgerOutcome {
  bool handed = false;  // the invoice booking went through: set FMerk
  bool claimBooked = false;
  std::vector<JournalLedgerRefusal> refusals;
};

// The services of a booking. projectText answers the trimmed Betr1 of the project of that
// AuftragsNr, nullopt when there is no such project; absent, every project counts as missing.
struct JournalLedgerServices {
  std::function<std::optional<QString>(const QString& auftragsNr)> projectText;
  std::function<void()> beep;
  std::function<void(const QString&)> hint;  // the main window's hint line
  void* window = nullptr;                    // the parent of the library's dialogs
};

// The project's Betr1 through a project view (WR_FKT, opened through the catalogue) on key 6.
std::optional<QString> ProjectBookingText(TVAccess& projects, const QString& auftragsNr);

// Once at the start of a run with "Übergabe Ledgra": without a revenue account the library's
// account choice picks one for this run; the status call; the batch choice. False when the link
// is not usable (nothing is handed over then) or its status is not 1 (shown; the entries are
// still handed over, with the batch chosen before).
bool PrepareJournalLedgerRun(TWK_OFCK& link, JournalLedgerRun& run,
                             const JournalLedgerServices& services, MessageService& messages);

// Books one entry. The project-missing message goes through messages.
JournalLedgerOutcome BookJournalEntry(TWK_OFCK& link, const JournalLedgerRun& run,
                                      const print::TJournalEntry& entry,
                                      const JournalLedgerServices& services,
                                      MessageService& messages);

// One line per refusal: the number, for a claim "(MwSt Nachforderung)", and the status text.
QStringList RefusalLines(const std::vector<JournalLedgerRefusal>& refusals);

// Books record as a plain booking, or with a cost centre as a split one whose cost part carries
// costCents with costMark; the result of the last library call (above 0: booked, a split one
// only once closed).
int32_t BookPlainOrSplit(TWK_OFCK& link, const TOFCKBooking& record, const QString& costCentre,
                         int64_t costCents, int32_t costMark);

}  // namespace receivables
