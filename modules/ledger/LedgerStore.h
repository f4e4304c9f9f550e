// What the accounting library keeps: clients and batches in the settings file "ledger.ini" beside
// the library, each client's accounts and bookings in "Mandant<n>.sqlite" beside it.
//
//   [Mandanten]          client number = name
//   1=Musterbau GmbH
//   [Stapel1]            the batches of client 1: batch number = name
//   1=Ausgangsrechnungen
//
// Amounts are stored in cents, dates as "yyyy-mm-dd".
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
