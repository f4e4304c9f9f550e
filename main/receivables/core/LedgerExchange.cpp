/*
 * Exchanges personal accounts (customers and suppliers) between the address table and the
 * accounting program behind link_. HandOverAccounts chooses the addresses and passes each to
 * SendAccount, which checks the bank data, fills a record and sends it through
 * SendPersonalAccount; what the program rejects is collected in refusals_ and listed in the
 * closing message. TakeOverAccounts goes the other way, fetching accounts one after another and
 * updating or inserting the matching address. Both directions share the messages, the onAccount
 * hook and the cancel flag, which each run clears at its end.
 */
#include "receivables/core/LedgerExchange.h"

#include <cmath>

#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/LedgerRecords.h"

namespace receivables {

namespace {

namespace fields = projects::fields;

const QString kCaption = QStringLiteral("Datenaustausch");

QString Trimmed(const TVAccess& view, const char* field) {
  return fields::Trimmed(view, field);
}

QString WithoutBlanks(QString text) {
  text.remove(u' ');
  return text;
}

// The text up to the first blank.
QString TakeWord(QString& text) {
  // The text itself stays unchanged; SplitPlace calls DropWord only once it has accepted the word.
  const qsizetype blank = text.indexOf(u' ');
  const QString word = blank < 0 ? text : text.left(blank);
  return word;
}

// Text without word and the blank behind it.
void DropWord(QString& text, const QString& word) {
  text = text.mid(word.size());
  if (text.startsWith(u' ')) text.remove(0, 1);
}

QString TwoDigits(int value) {
  const QString text = QString::number(value);
  return text.size() == 1 ? u'0' + text : text;
}

void Set(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

}  // namespace

// Takes a place apart from the left: "D 12345 Berlin" gives D, 12345 and Berlin; "1010 Wien" has
// no country. A word that fits neither test stays in the city, so "D-12345 Berlin" goes there
// whole.
PlaceParts SplitPlace(const QString& ort) {
  PlaceParts parts;
  QString rest = ort.trimmed();
  QString word = TakeWord(rest);
  if (!word.isEmpty() && word.size() < 4 && word[0] >= u'A' && word[0] <= u'z') {
    parts.country = word;
    DropWord(rest, word);
  }
  word = TakeWord(rest);
  if (!word.isEmpty() && word.size() < 6 && word[0].isDigit()) {
    parts.postcode = word;
    DropWord(rest, word);
  }
  parts.city = rest.trimmed();
  return parts;
}

// Proposes another short name of at most 8 characters by appending a number and shortening the
// stem to make room. "SCHREINER" gives "SCHREIN1", that gives "SCHREIN2", and "SCHREIN9" gives
// "SCHREI10". An empty key gives "1".
QString NextShortName(const QString& key) {
  QString stem = key.trimmed();
  const auto endsInDigit = [](const QString& text) {
    return !text.isEmpty() && text.back() >= u'0' && text.back() <= u'9';
  };
  if (stem.size() > 7 && !endsInDigit(stem)) stem = stem.left(7);
  const QString number =
      endsInDigit(stem) ? QString::number(stem.back().unicode() - u'0' + 1) : QStringLiteral("1");
  if (stem.size() + number.size() > 8) stem = stem.left(8 - number.size());
  return stem + number;
}

// Answers whether the account is to be sent. Complete bank data passes without a question;
// otherwise the user decides, and Ignore sets acceptAll, which also spares the accounts after this
// one the question.
bool TLedgerExchange::CheckBankData(const TVAccess& address) {
  if (acceptAll) return true;
  if (!Trimmed(address, "Blz").isEmpty() && !Trimmed(address, "KontoNr").isEmpty() &&
      !Trimmed(address, "Bank").isEmpty())
    return true;
  const MessageAnswer answer = messages_.Ask(
      MessageKind::Question, kCaption,
      QStringLiteral("Bank, BLZ oder Kontonummer wurden in den Stammdaten \rnicht eingetragen! "
                     "Ergänzen Sie die Daten!\r\rÜbernehmen = JA, nicht übernehmen = NEIN, alle "
                     "übernehmen = Ignorieren "),
      MessageButtons::YesNoIgnore, MessageAnswer::Yes);
  if (answer == MessageAnswer::Ignore) {
    acceptAll = true;
    return true;
  }
  return answer != MessageAnswer::No;
}

TOFCKPekoRecord TLedgerExchange::FillPersonalAccount(const TVAccess& a, int32_t kind,
                                                     const ExchangeSettings& settings) const {
  using P = PekoRecord;
  TOFCKPekoRecord r;
  r.SetInt(P::kClient, client);
  r.SetInt(P::kPaymentDays, int32_t(fields::Whole(a, "Faellig")));
  r.SetText(P::kAccount, P::kAccountWidth, Trimmed(a, "Konto"), false);
  r.SetText(P::kShortName, P::kShortNameWidth, Trimmed(a, "Key").left(8));
  // Decides which two address fields fill the name lines: Anrede and Bezeichn, or Bezeichn and
  // Branche. TakeOverAccounts stores name1 and name2 by the same setting, so a change here belongs
  // there too.
  const bool nameFirst = settings.anschrift12 == 1;
  r.SetText(P::kName1, 57, Trimmed(a, nameFirst ? "Anrede" : "Bezeichn"));
  r.SetText(P::kName2, 41, Trimmed(a, nameFirst ? "Bezeichn" : "Branche"));
  r.SetText(P::kVatId, 16, Trimmed(a, kind == kOFCKDebtor ? "Ust_ID" : "KUst_Id"));
  const PlaceParts place = SplitPlace(Trimmed(a, "Ort"));
  r.SetText(P::kCountry, 9, place.country);
  r.SetText(P::kPostcode, 7, place.postcode);
  r.SetText(P::kCity, 31, place.city);
  r.SetText(P::kStreet, 53, Trimmed(a, "Strasse"));
  r.SetText(P::kContact, 114, fields::Text(a, "Ansprech"));
  r.SetText(P::kPhone, 21, fields::Text(a, "Telefon"));
  r.SetText(P::kFax, 21, fields::Text(a, "Telefax"));
  if (kind == kOFCKDebtor) r.SetText(P::kEmail, 41, Trimmed(a, "EMail"));
  r.SetText(P::kBank, 41, Trimmed(a, "Bank"));
  r.SetText(P::kBankCode, 9, WithoutBlanks(Trimmed(a, "Blz")));
  // The blanks go first so that they do not use up any of the 12 characters kept.
  r.SetText(P::kBankAccount, 13, WithoutBlanks(Trimmed(a, "KontoNr")).left(12));
  return r;
}

int32_t TLedgerExchange::SendPersonalAccount(TVAccess& addresses, TOFCKPekoRecord& record,
                                             int32_t kind, bool change, uint32_t position) {
  // Captures the record by reference, so the second call sends the short name set in between.
  const auto send = [&] {
    return change ? link_.Peko(2, kind, QString(), record.Data(), 1)
                  : link_.Peko(1, kind, QString(), record.Data(), 0);
  };
  int32_t result = send();
  if (result == -16)
    messages_.Show(MessageKind::Warning, kCaption,
                   QStringLiteral("FIBU akzeptiert die Bankverbindung nicht!\rÜberprüfen Sie die "
                                  "Bankverbindungen in den Stammdaten!\rDIE DATEN WERDEN NICHT "
                                  "ÜBERNOMMEN!"));
  // Only -32 leads to a second attempt, with a new short name. There is just one: if that is
  // refused too, its status goes back to the caller and ends up among the refusals.
  if (result != -32) return result;

  const QString proposal = NextShortName(Trimmed(addresses, "Key"));
  if (messages_.Ask(MessageKind::Question, kCaption,
                    TWK_OFCK::StatusText(-32) + QStringLiteral("\rKürzel in ") + proposal +
                        QStringLiteral(" ändern und übergeben?!"),
                    MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return result;
  record.SetText(PekoRecord::kShortName, PekoRecord::kShortNameWidth, proposal);
  // Sent in the mode it was: a changed account is no new one to the program.
  result = send();
  // The new short name enters the address only after the program accepted it, so both sides keep
  // the same one. The address is read again by position before the update.
  if (result != 1) return result;
  addresses.SetPosition(position);
  if (addresses.GetDirect() == 0) {
    Set(addresses, "Key", proposal);
    addresses.Update();
  }
  return result;
}

void TLedgerExchange::SendAccount(TVAccess& addresses, int32_t kind,
                                  const ExchangeSettings& settings, int& sent) {
  if (onAccount) onAccount(addresses);
  // An account the user declines here is neither counted as sent nor listed as refused.
  if (!CheckBankData(addresses)) return;
  const QString account = Trimmed(addresses, "Konto");
  // An account number too long for the record is refused here without a call to the program; the
  // status -10 supplies the text for the closing message.
  if (account.toLatin1().size() > PekoRecord::kAccountWidth) {
    refusals_.push_back({account, -10});
    return;
  }
  const uint32_t position = addresses.Position();
  TOFCKPekoRecord record = FillPersonalAccount(addresses, kind, settings);
  // An account the program already knows is sent as a change, any other as a new one.
  const bool change = link_.ExistiertKonto(client, account, kind, 0) == 1;
  const int32_t result = SendPersonalAccount(addresses, record, kind, change, position);
  if (result == 1)
    ++sent;
  else
    refusals_.push_back({account, result});
  if (onAccount) onAccount(addresses);
}

// Kind 'K' sends the suppliers, 'S' the customers of journal entries whose FMerk is not 255, any
// other kind all customers. Without a journal 'S' sends nothing but still shows the closing
// message. Returns the number of accounts accepted.
int TLedgerExchange::HandOverAccounts(char kind, TVAccess& addresses, TVAccess* journal,
                                      const ExchangeSettings& settings) {
  refusals_.clear();
  int sent = 0;
  const int32_t accountKind = kind == 'K' ? kOFCKCreditor : kOFCKDebtor;
  const QString letter = kind == 'K' ? QStringLiteral("K") : QStringLiteral("D");
  if (kind == 'S' && journal) {
    journal->SetIndexNumber(0);
    int16_t status = journal->GetFirst();
    while (status == 0 && !cancel) {
      if (Trimmed(*journal, "FMerk") != QLatin1String("255")) {
        const QString debKonto = Trimmed(*journal, "DebKonto");
        addresses.Clear();
        addresses.SetIndexNumber(0);
        Set(addresses, "KZ", letter);
        Set(addresses, "Konto", debKonto);
        // Completes the key for GetEqual; with Extension 0 the search asks for exactly one address
        // of this account number.
        addresses.SetFieldValue("Extension", int64_t(0));
        if (addresses.GetEqual() == 0 && Trimmed(addresses, "Konto") == debKonto && !cancel)
          SendAccount(addresses, accountKind, settings, sent);
      }
      status = journal->GetNext();
    }
  } else if (kind != 'S') {
    addresses.Clear();
    addresses.SetIndexNumber(0);
    Set(addresses, "KZ", letter);
    // An empty account number places the seek before the first address of this letter; the loop
    // ends as soon as KZ changes.
    Set(addresses, "Konto", QString());
    int16_t status = addresses.GetGreaterOrEqual();
    while (status == 0 && Trimmed(addresses, "KZ") == letter && !cancel) {
      SendAccount(addresses, accountKind, settings, sent);
      status = addresses.GetNext();
    }
  }
  addresses.Clear();
  QString text =
      cancel ? QStringLiteral("Übergabe abgebrochen!") : QStringLiteral("Übergabe beendet!");
  if (!refusals_.empty()) {
    text += QStringLiteral("\r\rNicht übergeben:");
    for (const ExchangeRefusal& r : refusals_)
      text +=
          QStringLiteral("\r") + r.account + QStringLiteral(": ") + TWK_OFCK::StatusText(r.status);
  }
  messages_.Show(MessageKind::Information, kCaption, text);
  // Cleared at the end and not at the start, so a cancel set before the call stops the run before
  // its first account.
  cancel = false;
  return sent;
}

int TLedgerExchange::TakeOverAccounts(char kind, TVAccess& addresses,
                                      const ExchangeSettings& settings) {
  int stored = 0;
  addresses.Clear();
  const int32_t accountKind = kind == 'K' ? kOFCKCreditor : kOFCKDebtor;
  const QString letter = kind == 'K' ? QStringLiteral("K") : QStringLiteral("D");
  int32_t result =
      link_.InitHoleKonto(settings.fibuMandant, accountKind, 1, QStringLiteral("0"), 0);
  // Both 1 and 2 let the fetching go on; any other result, from the start call or from HolePeko,
  // ends it.
  while (result == 1 || result == 2) {
    TOFCKPersonalAccount record;
    result = link_.HolePeko(record);
    if (result != 1 && result != 2) break;
    const LedgerPersonalAccount p = ReadLedgerPersonalAccount(record);
    if (p.account.isEmpty()) continue;

    addresses.Clear();
    addresses.SetIndexNumber(0);
    Set(addresses, "Konto", p.account);
    Set(addresses, "KZ", letter);
    // The seek may land on the next higher key when the account is missing, so letter and number
    // are compared before the record counts as found.
    const bool found = addresses.GetGreaterOrEqual() == 0 && Trimmed(addresses, "KZ") == letter &&
                       Trimmed(addresses, "Konto") == p.account;
    if (!found) {
      // Removes the neighbouring record the seek may have read, whose fields would otherwise end
      // up in the new address. A found address keeps the fields not set below.
      addresses.Clear();
      addresses.SetFieldValue("Extension", int64_t(0));
    }
    Set(addresses, "KZ", letter);
    Set(addresses, "Konto", p.account);
    Set(addresses, "Key", p.shortName);
    if (settings.anschrift12 == 1) {
      Set(addresses, "Anrede", p.name1);
      Set(addresses, "Bezeichn", p.name2);
      Set(addresses, "Branche", QString());
    } else {
      Set(addresses, "Anrede", p.salutation);
      Set(addresses, "Bezeichn", p.name1);
      Set(addresses, "Branche", p.name2);
    }
    if (kind == 'K') {
      Set(addresses, "KUst_Id", p.vatId);
    } else {
      Set(addresses, "Ust_ID", p.vatId);
      addresses.SetFieldValue("Faellig", int64_t(p.number272));
      // Joins two numbers of two digits each: 8 and 2 give "0802", 14 and 3 give "1403". Suppliers
      // skip this branch, so their Faellig and Zahlung are left alone.
      Set(addresses, "Zahlung", TwoDigits(p.number268) + TwoDigits(p.discountPercent));
    }
    QString ort;
    // Puts the country in front in the form SplitPlace takes apart again, such as "D 12345
    // Berlin".
    if (settings.countryInPlace && !p.country.isEmpty()) ort = p.country + u' ';
    ort += p.postcode + u' ' + p.city;
    Set(addresses, "Ort", ort.trimmed());
    Set(addresses, "Strasse", p.street);
    Set(addresses, "Blz", p.bankCode);
    Set(addresses, "KontoNr", p.bankAccount);
    Set(addresses, "Bank", p.bank);
    Set(addresses, "Ansprech", (p.contactSalutation + u' ' + p.contactName).trimmed());
    Set(addresses, "Telefon", p.phone);
    Set(addresses, "Telefax", p.fax);
    Set(addresses, "EMail", p.email);
    Set(addresses, "Bemerkung", p.remark);
    if (kind == 'K')
      Set(addresses, "MwStKz", QStringLiteral("1"));
    else
      addresses.SetFieldValue("Mwst", int64_t(1));
    // Only a successful write is counted and reported to onAccount; after a failed one the run
    // goes on with the next account.
    if ((found ? addresses.Update() : addresses.Insert()) == 0) {
      ++stored;
      if (onAccount) onAccount(addresses);
    }
  }
  addresses.Clear();
  messages_.Show(
      MessageKind::Information, kCaption,
      cancel ? QStringLiteral("Übernahme abgebrochen!") : QStringLiteral("Übernahme beendet!"));
  cancel = false;
  return stored;
}

}  // namespace receivables
