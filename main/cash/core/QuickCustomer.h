// A customer typed in at the counter: the proposal of its account and its storing as a new
// customer record of the address file (catalogue table 3, kind "D"). Customer accounts run from
// 10000 to 69999.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class TVAccess;

namespace cash {

inline constexpr int kFirstCustomer = 10000;
inline constexpr int kLastCustomer = 69999;
// The proposal when the range is used up: no account.
inline const QString kNoCustomerNumber = QStringLiteral("-1");
// The account handed over for a customer taken into a sale without being stored.
inline const QString kUnstoredCustomer = QStringLiteral("000000");

// The next free customer account after the last customer on key 0: "10000" when there is none,
// kNoCustomerNumber past 69999. The view's buffer is cleared afterwards.
QString NextCustomerNumber(TVAccess& customers);

// The values of the quick customer, in the order the cash register takes them.
enum QuickCustomerValue : int {
  kQcKonto,
  kQcAnrede,
  kQcBezeichn,
  kQcBranche,
  kQcPostfach,
  kQcStrasse,
  kQcOrt,
  kQcTelefon,
  kQcTelefax,
  kQcMwst,
  kQcZahlung,
  kQuickCustomerValues
};
using QuickCustomerValues = std::array<QString, kQuickCustomerValues>;

// Inserts the customer (KZ "D") with its search key and group; 0 or the engine's status.
int16_t InsertQuickCustomer(TVAccess& customers, const QuickCustomerValues& values,
                            const QString& key, const QString& group);

}  // namespace cash
