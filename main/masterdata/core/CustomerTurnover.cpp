#include "masterdata/core/CustomerTurnover.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVClientTransaction.h"
#include "BTRVTables.h"
#include "ExactFilter.h"
#include "MessageService.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace masterdata {

namespace {

const QString kCaption = QStringLiteral("Werkora");
constexpr int kCustomerKey = 0;  // KZ, Konto, Extension
constexpr int kAccountKey = 0;   // DebKonto first
constexpr int64_t kBooked = 255;

const QString kStartWarning = QStringLiteral(
    "Hierdurch wird der Kundenumsatz mit dem Rechnungsjournal abgeglichen!\r"
    "Dieser Vorgang kann je nach Kundenanzahl und Rechnungsanzahl\r"
    "längere Zeit in Anspruch nehmen!\r\rWollen Sie den Abgleich jetzt starten?");

const QString kOverwriteWarning = QStringLiteral(
    "Sind Sie sicher, dass die Umsätze aller Kunden überschrieben werden sollen?\r\r"
    "Ja   = Überschreibt Umsätze (mit 0,00), auch wenn keine Rechnungen vorhanden sind.\r"
    "Nein = Überschreibt nur die Umsätze, wenn Rechnungen vorhanden sind.\r"
    "Abbrechen = Es erfolgt keine Übernahme.");

struct Sums {
  std::array<double, 12> year{};
  std::array<double, 12> previous{};
  double yearTotal = 0;
  double previousTotal = 0;
  bool found = false;
};

std::string Text(const TFieldValue& value) {
  const std::string* s = std::get_if<std::string>(&value);
  return s ? *s : std::string();
}

bool IsCustomer(const TVAccess& customers) {
  return Text(customers.FieldValue("KZ")) == "D";
}

int16_t FirstCustomer(TVAccess& customers) {
  customers.SetIndexNumber(kCustomerKey);
  customers.Clear();
  customers.SetFieldValue("KZ", std::string("D"));
  customers.SetFieldValue("Konto", std::string());
  return customers.GetGreaterOrEqual();
}

void SelectKey(TBTRVTable& journal, int number) {
  const TBTRVIndexes& keys = journal.IndexDefs();
  for (int i = 0; i < keys.Count(); ++i)
    if (keys.Items(i)->Number() == number) {
      journal.SetIndexName(keys.Items(i)->Name());
      return;
    }
  throw std::invalid_argument("the journal has no key " + std::to_string(number));
}

// Adds the account's entries to sums and marks each one booked; the status of the first post
// that failed, else 0. The entries after a failed one are still read and marked.
int16_t BookEntries(TBTRVTable& journal, const std::string& account, int year, Sums& sums) {
  journal.SetFiltered(false);
  ApplyExactFilter(journal, ExactFilter("DebKonto", account));
  // Switching the filter on has read the first entry already; reading it again costs two calls.
  if (!journal.Bof()) journal.First();
  int16_t failed = 0;
  for (; !journal.Eof(); journal.Next()) {
    TField* value = journal.FieldByName("Warenwert");
    if (!value->IsNull()) {
      const uint32_t date = uint32_t(journal.FieldByName("DruckDatum")->AsInteger());
      const int entryYear = int(date >> 16);
      const int month = int((date >> 8) & 0xFF);
      const double amount = value->AsFloat();
      if (month >= 1 && month <= 12 && (entryYear == year || entryYear == year - 1)) {
        const bool current = entryYear == year;
        (current ? sums.year : sums.previous)[size_t(month - 1)] += amount;
        (current ? sums.yearTotal : sums.previousTotal) += amount;
        sums.found = true;
      }
    }
    try {
      journal.Edit();
      journal.FieldByName("DMerk")->SetAsInteger(int32_t(kBooked));
      journal.Post();
    } catch (const std::exception&) {
      if (failed == 0) failed = journal.Status() ? journal.Status() : -1;
      journal.Cancel();
    }
  }
  return failed;
}

void StoreSums(TVAccess& customers, const Sums& sums) {
  for (int m = 1; m <= 12; ++m) {
    customers.SetFieldValue("Umsatzmo" + std::to_string(m), sums.year[size_t(m - 1)]);
    customers.SetFieldValue("UmsatzVjMo" + std::to_string(m), sums.previous[size_t(m - 1)]);
  }
  customers.SetFieldValue("Umsatz", sums.yearTotal);
  customers.SetFieldValue("UmsatzVj", sums.previousTotal);
}

}  // namespace

QString TurnoverEndMessage(const std::vector<TurnoverFailure>& failures) {
  QString text = QStringLiteral("Abgleich beendet!");
  if (failures.empty()) return text;
  text += QStringLiteral("\r\rDie Umsätze folgender Kunden konnten nicht gespeichert werden:");
  for (const TurnoverFailure& f : failures)
    text += QStringLiteral("\r%1 (%2)").arg(f.account).arg(f.status);
  return text;
}

TurnoverResult ReconcileTurnover(TVAccess& customers, TBTRVTable& journal, MessageService& messages,
                                 const std::function<void(const QString& account)>& progress,
                                 const QDate& today) {
  TurnoverResult result;
  if (messages.Ask(MessageKind::Warning, kCaption, kStartWarning, MessageButtons::YesNo,
                   MessageAnswer::No) != MessageAnswer::Yes)
    return result;
  const MessageAnswer overwrite = messages.Ask(MessageKind::Warning, kCaption, kOverwriteWarning,
                                               MessageButtons::YesNoCancel, MessageAnswer::Cancel);
  if (overwrite != MessageAnswer::Yes && overwrite != MessageAnswer::No) {
    result.run = TurnoverRun::Cancelled;
    return result;
  }
  const bool overwriteAll = overwrite == MessageAnswer::Yes;
  const int year = today.year();

  SelectKey(journal, kAccountKey);
  for (int16_t s = FirstCustomer(customers); s == 0 && IsCustomer(customers);
       s = customers.GetNext()) {
    ++result.customers;
    const std::string account = Text(customers.FieldValue("Konto"));
    const QString accountText = QString::fromStdString(account);
    if (progress) progress(accountText);
    // A customer update that fails does not undo the entries' marks: the booking commits anyway.
    // A commit that fails wrote nothing; the booking is then done again without a transaction.
    auto book = [&] {
      Sums sums;
      int16_t failed = BookEntries(journal, account, year, sums);
      if (sums.found || overwriteAll) {
        StoreSums(customers, sums);
        const int16_t status = customers.Update();
        if (failed == 0) failed = status;
      }
      return failed;
    };
    // One engine transaction around a customer's booking, for the journal's client: every write
    // then costs no commit of its own, just the one at the end (one a file). The customer view
    // takes part when it uses the same client; otherwise its update stays a write of its own. A
    // failed write inside it undoes only that write, so the outcome of every write is the same as
    // without it; for that reason it also commits when left by an exception.
    TBTRVClientTransaction transaction(journal.GetDatabase(),
                                       TBTRVClientTransaction::OnLeave::Commit);
    const bool own = transaction.Begin();
    int16_t failed = book();
    if (own && transaction.Commit() != 0) failed = book();
    if (failed != 0) result.failures.push_back({accountText, failed});
  }
  journal.SetFiltered(false);
  FirstCustomer(customers);
  result.run = TurnoverRun::Done;
  messages.Show(MessageKind::Information, kCaption, TurnoverEndMessage(result.failures));
  return result;
}

}  // namespace masterdata
