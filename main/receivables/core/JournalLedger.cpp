/*
 * Turns one journal entry into one or two bookings and passes them to the accounting library, with
 * amounts computed in whole cents and turned into doubles only when they are handed over.
 * PrepareJournalLedgerRun settles the revenue account and batch in the run, and BookJournalEntry
 * reads them for the entries that follow. Both bookings of an entry start from Head and pass
 * through BookPlainOrSplit, where a library result below 1 ends the sequence and becomes a
 * refusal.
 */
#include "receivables/core/JournalLedger.h"

#include <cmath>

#include "VAccess.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "receivables/core/BookingFile.h"
#include "receivables/core/Cents.h"
#include "receivables/core/OFCK.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int kTextWidth = 35;

double Amount(int64_t cents) {
  return double(cents) / 100.0;
}

// The head every booking of the entry shares.
TOFCKBooking Head(const JournalLedgerRun& run, const print::TJournalEntry& entry) {
  TOFCKBooking booking;
  booking.SetClient(run.client);
  booking.SetBatch(run.batch);
  const QDate date = print::JournalDate(entry.druckDatum);
  // No date: the field stays empty and the library refuses the booking (-11).
  const QString text = date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  booking.SetDocumentDate(text);
  booking.SetSecondDate(text);
  booking.SetDocumentNumber(entry.number.trimmed());
  booking.SetAccount(entry.debKonto.trimmed(), kOFCKDebtor);
  return booking;
}

}  // namespace

std::optional<QString> ProjectBookingText(TVAccess& projects, const QString& auftragsNr) {
  // A blank number is answered without a read. A project found with an empty BETR1 gives an empty
  // string, not nullopt, so BookJournalEntry falls back to its default text without the
  // project-missing message.
  if (auftragsNr.trimmed().isEmpty()) return std::nullopt;
  if (projects::ReadProject(projects, auftragsNr.trimmed()) != 0) return std::nullopt;
  return projects::fields::Trimmed(projects, "BETR1");
}

int32_t BookPlainOrSplit(TWK_OFCK& link, const TOFCKBooking& record, const QString& costCentre,
                         int64_t costCents, int32_t costMark) {
  if (costCentre.isEmpty()) return link.BuchungEinfuegen(record, 1);
  int32_t result = link.SplitStart(record);
  if (result < 1) return result;
  // The same record opens the split and is entered in it before the cost part follows. A result
  // below 1 is returned at once, so SplitEnde is reached only when the earlier calls succeeded.
  result = link.SplitEinfuegen(record);
  if (result < 1) return result;
  // The library takes this argument by pointer; the copy keeps whatever it may write there away
  // from the caller.
  int32_t mark = costMark;
  result = link.SplitKobuEinfuegen(
      costCentre, QString(), 1, TOFCKBooking::AmountText(Amount(costCents)),
      record.Text(TOFCKBooking::kBookingText, 36), record.Text(TOFCKBooking::kText226, 36),
      QString(), QString(), QString(), &mark);
  if (result < 1) return result;
  // The booking is the library's only once the split is closed.
  return link.SplitEnde(1, 1);
}

bool PrepareJournalLedgerRun(TWK_OFCK& link, JournalLedgerRun& run,
                             const JournalLedgerServices& services, MessageService& messages) {
  if (!link.Available()) return false;
  // A choice that is cancelled or is not a number leaves the account 0; entries without an account
  // of their own then go out with an empty counter account.
  if (run.revenueAccount == 0) {
    if (services.hint)
      services.hint(
          QStringLiteral("In den Firmendaten ist kein Erlöskonto eingetragen! Wählen "
                         "Sie ein Erlöskonto!"));
    QString account;
    if (link.HoleKonto(services.window, run.client, kOFCKGeneralLedger, QStringLiteral("0"),
                       QStringLiteral("9999"), &account, nullptr, nullptr, -1) > 0)
      run.revenueAccount = account.trimmed().toInt();
  }
  if (!link.Ready(MessageKind::Question)) return false;
  if (services.hint) services.hint(QStringLiteral("Wählen Sie den gewünschten Buchungsstapel!"));
  // Below 0 is a status to show, 0 keeps the batch the run already had, above 0 replaces it; the
  // function answers true in these three cases.
  const int32_t batch = link.HoleStapelNr(services.window, run.client, nullptr);
  if (batch < 0)
    messages.Show(MessageKind::Warning, kCaption, TWK_OFCK::StatusText(batch));
  else if (batch > 0)
    run.batch = batch;
  return true;
}

JournalLedgerOutcome BookJournalEntry(TWK_OFCK& link, const JournalLedgerRun& run,
                                      const print::TJournalEntry& entry,
                                      const JournalLedgerServices& services,
                                      MessageService& messages) {
  JournalLedgerOutcome outcome;
  const std::optional<QString> project =
      services.projectText ? services.projectText(entry.auftragsNr) : std::nullopt;
  // A missing project costs only the booking text; the entry is still booked.
  if (!project) {
    messages.Show(MessageKind::Information, kCaption,
                  QStringLiteral("Projekt nicht gefunden\nÜbernahme Buchungstext nicht möglich"));
    if (services.beep) services.beep();
  }

  const QString costCentre = CostCentreText(entry.kostenstelle, run.costCentreDigits);
  const int64_t claim = Cents(entry.mwstNachf);
  // The claim is taken out of both total and VAT because it gets its own booking. Total 1209.00
  // with VAT 209.00 and claim 19.00 gives gross 1190.00, VAT 190.00 and net 1000.00.
  const int64_t gross = Cents(entry.gesamtpreis) - claim;
  int64_t vat = 0;
  if (run.mwstPauschal)
    vat = Cents(entry.mwstWert[0]);
  else
    for (double value : entry.mwstWert) vat += Cents(value);
  vat -= claim;
  const int64_t net = gross - vat;

  TOFCKBooking invoice = Head(run, entry);
  QString text;
  // The sign is judged after the claim is taken off, and a negative amount is handed over with its
  // sign.
  if (gross < 0)
    text = QStringLiteral("Gutschrift");
  else if (project && !project->isEmpty())
    text = *project;
  else
    text = QStringLiteral("Ausgangsrechnung");
  invoice.SetBookingText(text.left(kTextWidth));
  const int32_t contra = entry.erloeskonto != 0 ? entry.erloeskonto : run.revenueAccount;
  invoice.SetCounterAccount(contra > 0 ? QString::number(contra) : QString(), kOFCKGeneralLedger);
  invoice.SetAmount(Amount(gross));
  invoice.SetTaxAmount(Amount(vat));

  const int32_t result = BookPlainOrSplit(link, invoice, costCentre, net, 0);
  if (result < 1) {
    outcome.refusals.push_back({entry.number.trimmed(), false, result});
    return outcome;
  }
  outcome.handed = true;
  if (claim == 0) return outcome;

  // A fresh head keeps the invoice's text, counter account and tax amount out of the claim
  // booking.
  TOFCKBooking claimBooking = Head(run, entry);
  claimBooking.SetBookingText(QStringLiteral("MwSt Nachforderung"));
  claimBooking.SetCounterAccount(
      run.vatClaimAccount > 0 ? QString::number(run.vatClaimAccount) : QString(),
      kOFCKGeneralLedger);
  claimBooking.SetAmount(Amount(claim));
  const int32_t claimResult = BookPlainOrSplit(link, claimBooking, costCentre, claim, 6);
  if (claimResult < 1)
    outcome.refusals.push_back({entry.number.trimmed(), true, claimResult});
  else
    outcome.claimBooked = true;
  return outcome;
}

QStringList RefusalLines(const std::vector<JournalLedgerRefusal>& refusals) {
  QStringList lines;
  for (const JournalLedgerRefusal& r : refusals)
    lines << QStringLiteral("Beleg %1%2: %3")
                 .arg(r.number, r.claim ? QStringLiteral(" (MwSt Nachforderung)") : QString(),
                      TWK_OFCK::StatusText(r.status));
  return lines;
}

}  // namespace receivables
