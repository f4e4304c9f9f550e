/*
 * Checks the invoice journal and then carries its invoices into the receipts book as outgoing
 * entries. Run first reads the whole journal through CheckJournal and goes on to TakeOverJournal
 * when no finding stands against it; both walk the file with their own TJournalWalk. The take-over
 * loads the book's outgoing entries into a hash by invoice number, then creates, updates or passes
 * over a book entry for the journal entry at hand. Comparing and writing share the same helpers
 * for money, days, discount and customer key, so a value just written compares as equal on the
 * next run. Changes to one of these helpers therefore affect both sides.
 */
#include "cash/core/ReceiptsBookTakeOver.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <exception>
#include <string>

#include "BTRVTables.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "cash/core/BookWalkGuard.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemTree.h"
#include "receivables/core/ReceiptsBook.h"

namespace cash {

namespace {

namespace st = btrieve::status;
using receivables::ReceiptsBookEntry;

const QString kCaption = QStringLiteral("Werkora");
// Day numbers count from this date, so 1 January 2024 is 45292. The value 0 is kept for "no date"
// throughout.
const QDate kDayZero(1899, 12, 30);
constexpr int kJournalDateKey = 2;
// A journal of 1010 entries reports 250, 500, 750 and 1000 during the walk, and 1010 once it has
// ended.
constexpr int kProgressEvery = 250;

const QString kDuplicateText = QStringLiteral(
    "- Achtung: Es sind doppelte Rechnungsnummern im Journal\n"
    "  vorhanden! Sie müssen zuerst das Journal bereinigen!\n"
    "  Im Folgenden werden die doppelten Nummern aufgelistet.");
const QString kNoNumberText = QStringLiteral(
    "- Achtung: Es wurden Journaleinträge gefunden, die kein\n"
    "  Datum enthalten. Sie müssen diese Einträge zunächst\n"
    "  bereinigen, sonst kann kein Import erfolgen.");
const QString kNoDebtorText = QStringLiteral(
    "- Achtung: Es wurden Journaleinträge gefunden, die keine\n"
    "  Debitornummer enthalten. Sie müssen diese Einträge\n"
    "  zunächst bereinigen, sonst kann kein Import erfolgen.");
const QString kCheckFailedText = QStringLiteral(
    "Das Journal enthält fehlerhafte Einträge. Eine Übernahme in\n"
    "das Rechnungsbuch ist nur möglich, wenn Sie die Fehler\n"
    "zunächst beheben. Bitte beachten Sie das Protokoll.\n"
    "\n"
    "Der Import aus dem Journal wird abgebrochen.");
const QString kCorruptText = QStringLiteral(
    "Achtung: Korrupten Datensatz gefunden!\n"
    "Bitte reorganisieren Sie das Journal, um\n"
    "den Fehler zu beheben");

// Amounts compare and are stored as their "0.00" value: whole cents.
int64_t Cents(double value) {
  // Rounding to the nearest integer after the multiplication matters: a double such as 1.15 times
  // 100 can land just below 115, and plain truncation would lose a cent.
  return std::llround(TControllKeys::Round2(value) * 100);
}
double Money(double value) {
  return double(Cents(value)) / 100;
}
bool SameMoney(double a, double b) {
  return Cents(a) == Cents(b);
}

// The journal's discount percentage is a text; one that is no number counts as none.
double Percent(const QString& text) {
  bool ok = false;
  const double value = QString(text).replace(u',', u'.').toDouble(&ok);
  return ok ? value : 0;
}

// The discount an entry takes from the journal: both its percentage and its amount, or none.
// Comparing what the entry would take keeps an entry with only one of them from being found
// changed on every run.
struct TDiscount {
  double percent = 0;
  double value = 0;
};
TDiscount DiscountOf(const print::TJournalEntry& j) {
  // The percentage is tested as text and the amount in cents. "3" with 4.50 gives 3 and 4.50,
  // while "3" with 0.00 or a blank text with 4.50 gives no discount at all.
  if (j.skonto.trimmed().isEmpty() || Cents(j.skontoWert) == 0) return {};
  return {Money(Percent(j.skonto)), Money(j.skontoWert)};
}

int64_t DaysAfter(int64_t day, int days) {
  // Day 0 stays 0 instead of turning into a date shortly after the day zero. With a date, 45292
  // and 30 days give 45322, which is 31 January 2024.
  return day == 0 ? 0 : day + days;
}

// The customer's key as the entry takes it: only a key that has a value.
std::optional<QString> UsableKey(const std::optional<QString>& key) {
  // Returns the key trimmed, and both FirstDifference and FillCommonFields go through here, so
  // surrounding blanks in the customer's record never show up as a change.
  if (key && !key->trimmed().isEmpty()) return key->trimmed();
  return std::nullopt;
}

}  // namespace

QString JournalInvoiceNumber(const print::TJournalEntry& entry) {
  const QString number = entry.drucknummer.trimmed();
  return number.isEmpty() ? entry.druckNr.trimmed() : number;
}

int64_t JournalDay(const print::TJournalEntry& entry) {
  const QDate date = print::JournalDate(entry.datumKey);
  // An invalid date must not reach daysTo, since the result is later used as a day number; it is
  // turned into the 0 that DaysAfter and the comparisons know as "no date".
  return date.isValid() ? kDayZero.daysTo(date) : 0;
}

bool AskJournalImport(MessageService& messages) {
  return messages.Ask(MessageKind::Question, kCaption,
                      QStringLiteral("Soll das Journal nach neuen Einträgen durchsucht werden?\n"
                                     "Haben Sie das Journal überprüft (Rechnungsnummern)?"),
                      MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::No;
}

// Sorts each entry into one kind of finding at most: no debtor is tested first, then no number,
// then the duplicate. An entry that fails an earlier test does not enter the set of seen numbers,
// so it cannot make another entry a duplicate.
JournalCheck CheckJournalEntries(const std::vector<print::TJournalEntry>& entries) {
  bool noDebtor = false, noNumber = false;
  QStringList duplicates;
  QSet<QString> seen;
  for (const print::TJournalEntry& e : entries) {
    if (e.debKonto.trimmed().isEmpty()) {
      noDebtor = true;
      continue;
    }
    if (e.druckNr.trimmed().isEmpty()) {
      noNumber = true;
      continue;
    }
    const QString number = JournalInvoiceNumber(e);
    // The first occurrence is only remembered and later ones are listed. A number that occurs
    // three times therefore appears twice in the protocol.
    if (seen.contains(number)) duplicates << number;
    seen.insert(number);
  }
  JournalCheck check;
  check.passed = !noDebtor && !noNumber && duplicates.isEmpty();
  if (check.passed) return check;
  QStringList lines;
  if (!duplicates.isEmpty()) lines << kDuplicateText;
  if (noNumber) lines << kNoNumberText;
  if (noDebtor) lines << kNoDebtorText;
  lines << duplicates;
  check.protocol = lines.join(u'\n');
  return check;
}

// The comparisons run in a fixed order and stop at the first hit, so the result names one
// difference even when there are several. TakeOverJournal only tests it against 0. Texts are
// trimmed on both sides and amounts compared in cents, because FillCommonFields stores them
// trimmed and rounded.
int FirstDifference(const print::TJournalEntry& j, const ReceiptsBookEntry& b,
                    const std::optional<QString>& customerKey) {
  const int64_t day = JournalDay(j);
  if (!SameMoney(j.warenwert, b.Netto)) return 1;
  if (!SameMoney(j.gesamtpreis, b.Gesamtsumme)) return 2;
  if (j.debKonto.trimmed() != b.Konto.trimmed()) return 3;
  if (j.auftragsNr.trimmed() != b.Projektnr.trimmed()) return 4;
  if (!j.debName.trimmed().isEmpty() && j.debName.trimmed() != b.Name.trimmed()) return 5;
  // The due date is recomputed from the journal's day and term, so a changed term of payment is
  // found here even when the invoice date is the same.
  if (DaysAfter(day, j.faelligTage) != b.ZielDatum) return 6;
  if (DaysAfter(day, j.skontoTage) != b.SkontoDatum) return 7;
  const TDiscount discount = DiscountOf(j);
  if (!SameMoney(discount.percent, b.SkontoProz)) return 8;
  if (!SameMoney(discount.value, b.SkontoWert)) return 9;
  // A customer without key leaves the entry's key as it is, so it is no difference either:
  // otherwise every run would ask about the same invoice again.
  const std::optional<QString> key = UsableKey(customerKey);
  if (!j.debKonto.trimmed().isEmpty() && key && *key != b.Suchbegriff.trimmed()) return 10;
  if (!SameMoney(j.mwstNachf, b.MwStNachforderung)) return 11;
  // The dates are compared only when both sides have one; a 0 on either side is no difference.
  if (day != 0 && b.Datum != 0 && day != b.Datum) return 12;
  return 0;
}

void FillCommonFields(const print::TJournalEntry& j, const std::optional<QString>& customerKey,
                      int32_t vatClaimAccount, ReceiptsBookEntry& b) {
  const int64_t day = JournalDay(j);
  b.Projektnr = j.auftragsNr.trimmed();
  b.Konto = j.debKonto.trimmed();
  b.Name = j.debName.trimmed();
  b.Netto = Money(j.warenwert);
  b.Sachkonto = j.erloeskonto;
  // The claim is rounded before it is tested and subtracted, so a fraction below half a cent
  // counts as no claim. Example: a total of 119.00 with tax 19.00 and a claim of 3.00 gives Mwst
  // 16.00, Brutto 116.00 and Gesamtsumme 119.00.
  const double claim = Money(j.mwstNachf);
  if (claim != 0) {
    b.MwStNachforderung = claim;
    b.SachkontoMwStNF = vatClaimAccount;
  } else {
    b.MwStNachforderung = 0;
  }
  // Tax of zero cents clears rate and amount together. Without this case, a claim of 3.00 on an
  // entry without tax would be stored as Mwst -3.00.
  if (Cents(j.mwstWert[0]) == 0) {
    b.MwStProz = 0;
    b.Mwst = 0;
  } else {
    b.MwStProz = Money(j.mwstProzent[0]);
    b.Mwst = Money(j.mwstWert[0] - claim);
  }
  b.Brutto = Money(j.gesamtpreis - claim);
  b.Gesamtsumme = Money(j.gesamtpreis);
  b.MwStKZ = 0;
  b.ZielDatum = DaysAfter(day, j.faelligTage);
  b.SkontoDatum = DaysAfter(day, j.skontoTage);
  // Without a usable key or without an account, Suchbegriff keeps what the entry already has:
  // blank for a new one, the earlier key for an updated one. FirstDifference skips its key
  // comparison under the same conditions.
  if (const std::optional<QString> key = UsableKey(customerKey); key && !b.Konto.isEmpty())
    b.Suchbegriff = *key;
  b.ausOP = 0;
  b.ausFibu = 0;
  b.ausJournal = 1;
  b.nachOP = j.opUebernahme;
  b.nachFibu = 0;
  b.nachJour = 0;
}

// ---- The run

namespace {

// The journal in the layout its file holds, walked in date order.
class TJournalWalk {
 public:
  // The layout is determined first, since it decides both which table is opened and how Took
  // decodes a record. A failed open always leaves a status other than 0, because callers show that
  // number and read 0 as a normal end.
  explicit TJournalWalk(TForm_Controll& controll) : old_(print::JournalHasOldLayout(controll)) {
    open_ = print::OpenCatalogueView(controll, old_ ? kTableJournalOld : kTableJournal, view_);
    if (!open_) status_ = view_.Status() != 0 ? view_.Status() : int16_t(st::kFileNotOpen);
  }
  ~TJournalWalk() {
    // Closes the view at the end of the scope, so the pre-check's walk has released the journal
    // before the take-over opens its own.
    if (view_.Active()) view_.Close();
  }
  TJournalWalk(const TJournalWalk&) = delete;
  TJournalWalk& operator=(const TJournalWalk&) = delete;

  bool Open() const { return open_; }
  // The first or next entry; false at the end (Status() 0) or on an engine error.
  bool First() {
    view_.Clear();
    view_.SetIndexNumber(kJournalDateKey);
    return Took(view_.GetFirst());
  }
  bool Next() { return Took(view_.GetNext()); }
  const print::TJournalEntry& Entry() const { return entry_; }
  int16_t Status() const { return status_; }

  // EABuch := 1 on the current entry.
  int16_t Mark() {
    view_.SetFieldValue("EABuch", int64_t(1));
    return view_.Update();
  }

 private:
  bool Took(int16_t status) {
    if (status != st::kSuccess) {
      // End of file becomes 0, so after a loop has stopped, Status() tells a complete walk from an
      // aborted one. On success entry_ is overwritten, so a reference from Entry() shows the new
      // record after Next.
      status_ = status == st::kEndOfFile ? int16_t(0) : status;
      return false;
    }
    entry_ = print::ReadJournalEntry(view_, old_);
    return true;
  }

  bool old_;
  bool open_ = false;
  TVAccess view_{"REA_Journal"};
  int16_t status_ = 0;
  print::TJournalEntry entry_;
};

void ShowStatus(MessageService& messages, const QString& what, int16_t status) {
  messages.Show(
      MessageKind::Error, kCaption,
      QStringLiteral("Das Journal konnte nicht %1 werden (Status %2).").arg(what).arg(status));
}

}  // namespace

TReceiptsBookTakeOver::TReceiptsBookTakeOver(TForm_Controll& controll, TBTRVTable& book,
                                             receivables::ReceiptNumberCounters& counters,
                                             MessageService& messages, int32_t vatClaimAccount,
                                             ReceiptsBookStatus status)
    : controll_(controll),
      book_(book),
      counters_(counters),
      messages_(messages),
      vatClaimAccount_(vatClaimAccount),
      status_(std::move(status)) {}

TReceiptsBookTakeOver::Outcome TReceiptsBookTakeOver::Run() {
  Outcome outcome = Outcome::Done;
  status_.Caption(QStringLiteral("Journal wird vorüberprüft..."));
  status_.Hint(
      QStringLiteral("Journal wird vorüberprüft|Journal wird vorüberprüft, bitte warten."));
  try {
    if (CheckJournal()) {
      status_.Caption(QStringLiteral("Journal wird durchsucht"));
      status_.Hint(
          QStringLiteral("Journal wird durchsucht|Journal wird durchsucht, bitte warten."));
      // TakeOverJournal has already shown its own error when it returns false, so only the outcome
      // is set here.
      if (!TakeOverJournal()) outcome = Outcome::Failed;
    } else if (protocol_.isEmpty()) {
      outcome = Outcome::Failed;
    } else {
      messages_.Show(MessageKind::Error, kCaption, kCheckFailedText);
      outcome = Outcome::CheckFailed;
    }
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, kCaption, QString::fromStdString(e.what()));
    outcome = Outcome::Failed;
  }
  // Stands after the catch block so that the idle hint also returns after a failure or a caught
  // exception.
  status_.Hint(IdleReceiptsBookHint());
  return outcome;
}

bool TReceiptsBookTakeOver::CheckJournal() {
  // Cleared before the journal is opened; findings left from an earlier run would make Run take a
  // read error for a refused journal.
  protocol_.clear();
  TJournalWalk journal(controll_);
  if (!journal.Open()) {
    ShowStatus(messages_, QStringLiteral("geöffnet"), journal.Status());
    return false;
  }
  std::vector<print::TJournalEntry> entries;
  for (bool more = journal.First(); more; more = journal.Next()) entries.push_back(journal.Entry());
  // An aborted read must not be checked: the entries gathered so far could pass although later
  // ones were never seen.
  if (journal.Status() != 0) {
    ShowStatus(messages_, QStringLiteral("gelesen"), journal.Status());
    return false;
  }
  const JournalCheck check = CheckJournalEntries(entries);
  protocol_ = check.protocol;
  return check.passed;
}

bool TReceiptsBookTakeOver::TakeOverJournal() {
  handled_ = 0;
  TJournalWalk journal(controll_);
  if (!journal.Open()) {
    ShowStatus(messages_, QStringLiteral("geöffnet"), journal.Status());
    return false;
  }
  TVAccess customers("REA_Customers");
  if (!print::OpenCatalogueView(controll_, kTableCustomer, customers)) {
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Die Kundenadressen konnten nicht geöffnet werden (Status %1).")
                       .arg(customers.Status()));
    return false;
  }
  // A customer's invoices come many times over; the addresses do not change during the run.
  QHash<QString, std::optional<QString>> keys;
  // Looks each account up once and also remembers accounts for which no key was found, so those
  // are not searched again either.
  const auto keyOf = [&customers, &keys](const QString& account) -> std::optional<QString> {
    if (account.isEmpty()) return std::nullopt;
    const auto known = keys.constFind(account);
    if (known != keys.constEnd()) return *known;
    return *keys.insert(account,
                        receivables::AddressSearchKey(customers, QStringLiteral("D"), account));
  };

  // Has to exist before the index is switched below. As a local object it restores the book's key
  // and filter on every way out, early returns and exceptions included.
  TBookWalkGuard saved(book_, nullptr, TBookWalkGuard::Filter::Off);
  // Each of the two questions has its own remembered answer. While it is unset the user is asked;
  // "all" answers settle it for the rest of this run only.
  std::optional<bool> updateAll, markAll;
  const auto ask = [this](const QString& text, std::optional<bool>& all) {
    if (all) return *all;
    switch (messages_.Ask(MessageKind::Question, kCaption, text, MessageButtons::YesNoCancelAll,
                          MessageAnswer::Yes)) {
      case MessageAnswer::Yes:
        return true;
      case MessageAnswer::YesToAll:
        all = true;
        return true;
      case MessageAnswer::NoToAll:
        all = false;
        return false;
      // No and Cancel both decline just this one question; the walk goes on with the next step.
      default:
        return false;
    }
  };
  // Counts an entry only after its mark has been written. A false result makes the caller end the
  // take-over, while book entries posted up to then remain.
  const auto mark = [&]() {
    const int16_t status = journal.Mark();
    if (status != st::kSuccess) {
      ShowStatus(messages_, QStringLiteral("gekennzeichnet"), status);
      return false;
    }
    ++handled_;
    return true;
  };

  // The book's outgoing entries by number, read once: the first in the order of key 4 is the
  // one of that number. Entries stored during the run join them.
  struct TStored {
    uint32_t position = 0;
    ReceiptsBookEntry entry;
  };
  QHash<QString, TStored> outgoing;
  book_.SetIndexName(receivables::kReaKeyNumber);
  for (book_.First(); !book_.Eof(); book_.Next()) {
    ReceiptsBookEntry e = receivables::ReceiptsBookEntryFromTable(book_);
    if (e.EA != u"A" || outgoing.contains(e.BelegNr)) continue;
    // The number is copied beforehand because e is moved from in the next statement, where the
    // order in which the arguments are evaluated must not matter.
    const QString number = e.BelegNr;
    outgoing.insert(number, {book_.CurrentPosition(), std::move(e)});
  }

  int walked = 0;
  for (bool more = journal.First(); more; more = journal.Next()) {
    if (++walked % kProgressEvery == 0) status_.Progress(walked);
    const print::TJournalEntry& j = journal.Entry();
    // The pre-check refuses such entries too, but TakeOverJournal can also be called on its own.
    // The entry is reported and skipped, and the walk continues.
    if (j.druckNr.trimmed().isEmpty()) {
      messages_.Show(MessageKind::Error, kCaption, kCorruptText);
      continue;
    }
    const QString number = JournalInvoiceNumber(j);
    const int64_t day = JournalDay(j);
    // An incoming entry of the same number is another invoice.
    const auto found = outgoing.find(number);

    const std::optional<QString> key = keyOf(j.debKonto.trimmed());
    const TDiscount discount = DiscountOf(j);
    if (found == outgoing.end()) {
      // The running number belongs to the invoice's year: day 45292 gives 2024. An entry without a
      // date falls into the year of the day zero, 1899.
      const int year = day != 0 ? kDayZero.addDays(day).year() : kDayZero.year();
      ReceiptsBookEntry e;
      e.EA = QStringLiteral("A");
      e.lfdNrA = counters_.NextForTakeOver(year, e.EA);
      e.Datum = day;
      e.BelegNr = number;
      FillCommonFields(j, key, vatClaimAccount_, e);
      e.Datev_Status = receivables::kDatevNotExported;
      e.SkontoProz = discount.percent;
      e.SkontoWert = discount.value;
      book_.Append();
      receivables::ReceiptsBookEntryToTable(e, book_);
      book_.Post();
      // The new entry joins the hash with its position, so a later journal entry with the same
      // number is compared with it instead of creating a second one.
      outgoing.insert(number, {book_.CurrentPosition(), e});
      // Reported to the counters only after Post, so a number is not counted as taken when storing
      // throws.
      counters_.TakenOver(year, e.EA);
      if (!mark()) return false;
      continue;
    }

    // An entry that agrees with the book is passed over without a question; it is neither marked
    // nor counted here.
    if (FirstDifference(j, found->entry, key) == 0) continue;
    ReceiptsBookEntry e = found->entry;
    if (ask(QStringLiteral("Rechnung Nr. ") + number +
                QStringLiteral(" wurde geändert.\nSollen die Daten aktualisiert werden?"),
            updateAll)) {
      e.Datum = day;
      FillCommonFields(j, key, vatClaimAccount_, e);
      // Only an exported entry turns into a changed one. One that was not exported yet keeps its
      // status, as its first export will carry the new values anyway.
      if (e.Datev_Status == receivables::kDatevExported)
        e.Datev_Status = receivables::kDatevChanged;
      e.SkontoProz = discount.percent;
      e.SkontoWert = discount.value;
      // The book still stands wherever the last access left it, so the record is fetched by its
      // stored position before Edit; otherwise the values would go into another entry.
      if (!book_.GetDirect(found->position)) {
        messages_.Show(
            MessageKind::Error, kCaption,
            QStringLiteral("Die Rechnung Nr. ") + number +
                QStringLiteral(" kann im Rechnungsbuch nicht gelesen werden (Status %1).")
                    .arg(book_.Status()));
        return false;
      }
      book_.Edit();
      receivables::ReceiptsBookEntryToTable(e, book_);
      book_.Post();
      // The copy in the hash follows only after Post, so it keeps matching what the book holds.
      found->entry = e;
      if (!mark()) return false;
    } else if (ask(QStringLiteral("Soll die Rechnung Nr. ") + number +
                       QStringLiteral(
                           " im Journal\ntrotzdem als übernommen gekennzeichnet werden?"),
                   markAll)) {
      if (!mark()) return false;
    }
  }
  // The loop also ends on a read error, so the status is tested before the closing message can
  // report a complete run.
  if (journal.Status() != 0) {
    ShowStatus(messages_, QStringLiteral("gelesen"), journal.Status());
    return false;
  }
  status_.Progress(walked);
  messages_.Show(MessageKind::Information, kCaption,
                 handled_ == 0
                     ? QStringLiteral("Keine neuen Rechnungen gefunden.")
                     : QString::number(handled_) +
                           QStringLiteral(" neue bzw. aktualisierte Rechnung(en) gefunden."));
  return true;
}

}  // namespace cash
