// What the accounting library keeps: clients and batches in the settings file "ledger.ini" beside
// the library, each client's accounts and bookings in "Mandant<n>.sqlite" beside it.
//
//   [Mandanten]          client number = name
//   1=Musterbau GmbH
//   [Stapel1]            the batches of client 1: batch number = name
//   1=Ausgangsrechnungen
//
// Amounts are stored in cents, dates as "yyyy-mm-dd". A personal account (debtor or creditor)
// is an account with its address and bank data beside it; its open items are rows of their own,
// in the order they were entered.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ledger {

using TNamedNumbers = std::vector<std::pair<int32_t, QString>>;

struct TAccount {
  int32_t kind = 0;
  QString number;
  QString name;
  QString shortName;
};

struct TCostLine {
  QString costCentre;
  int64_t amount = 0;
  QString text;
  int32_t mark = 0;
};

struct TBookingLine {
  QString account;
  int32_t accountKind = 0;
  QString counterAccount;
  int32_t counterKind = 0;
  int64_t amount = 0;
  int64_t taxAmount = 0;
  QString text;
  std::vector<TCostLine> costs;
};

struct TBooking {
  int32_t client = 0;
  int32_t batch = 0;
  QString documentDate;  // yyyy-mm-dd
  QString documentNumber;
  QString secondDate;  // yyyy-mm-dd or empty
  QString currency;
  bool split = false;
  std::vector<TBookingLine> lines;
};

// The address and bank data of a debtor or creditor account.
struct TPersonalAccount {
  TAccount account;
  QString name2, vatId, country, postcode, city, street;
  QString contact, phone, fax, email, remark, salutation, contactSalutation;
  QString bank, bankCode, bankAccount;
  int32_t paymentDays = 0;
  int32_t discountDays = 0;
  QString discountPercent;  // as entered, "2,5"
};

// One open item of an account. A gross of nullopt is one the accounting left empty.
struct TOpenItem {
  QString documentNumber;
  QString documentDate, dueDate, dunningDate;  // yyyy-mm-dd or empty
  QString text;
  std::optional<int64_t> gross;
  int64_t outstanding = 0;
  QString currency;
};

// The folder the library was loaded from.
QString LibraryFolder();
QString SettingsPath();
bool SettingsReadable();

TNamedNumbers Clients();
std::optional<QString> ClientName(int32_t client);
TNamedNumbers Batches(int32_t client);
bool HasBatch(int32_t client, int32_t batch);
QString DatabasePath(int32_t client);

// The accounts of a kind, in the order of their numbers; nullopt on a database error.
std::optional<std::vector<TAccount>> Accounts(int32_t client, int32_t kind);
// Stores a booking with its lines and cost lines in one transaction: its number, or nullopt on a
// database error.
std::optional<int64_t> Store(const TBooking& booking);
// The personal accounts of a kind (2 or 4) in the order of their numbers, nullopt on a database
// error. An account without address data comes with empty fields.
std::optional<std::vector<TPersonalAccount>> PersonalAccounts(int32_t client, int32_t kind);
// Writes a personal account and its account in one transaction: 1, or -32 when another account
// of the kind has the short name, -3 on a database error.
int32_t StorePersonalAccount(int32_t client, const TPersonalAccount& account);
// The open items of an account in the order they were entered; nullopt on a database error.
std::optional<std::vector<TOpenItem>> OpenItems(int32_t client, const QString& account,
                                                int32_t kind);

// Debit minus credit of an account over all bookings; nullopt on a database error.
std::optional<int64_t> Balance(int32_t client, const QString& account, int32_t kind);

// Account kinds the library knows: 1 general ledger, 2 creditor, 4 debtor.
bool ValidKind(int32_t kind);
// "ddmmyy" (a two-digit year below 40 is 20yy, else 19yy) as "yyyy-mm-dd"; empty when invalid.
QString IsoDate(const QString& ddmmyy);
// "1234,50", "-12", "0,5" in cents; nullopt when it is no such amount.
std::optional<int64_t> ParseAmount(const QString& text);
QString AmountText(int64_t cents);
// Compares account numbers: numerically when both are digits, else as texts.
int CompareAccounts(const QString& a, const QString& b);

}  // namespace ledger
