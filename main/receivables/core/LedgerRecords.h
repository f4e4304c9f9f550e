// The records the accounting library hands back, unpacked in one place: the open item of HoleOP
// and the personal account of HolePeko. The library fills them; nothing in them is trusted: a
// text ends at its first zero or at its field's end, a number text that is blank or no number
// reads as none.
#pragma once

#include <QString>
#include <optional>

#include "receivables/core/OFCK.h"

namespace receivables {

struct LedgerOpenItem {
  QString number;                     // at most 10 characters
  QString date;                       // "dd.mm.yyyy" as delivered, at most 10
  QString dueDate;                    // at most 10
  QString text;                       // at most 35
  std::optional<double> gross;        // none when blank
  std::optional<double> outstanding;  // none when blank
  QString currency;                   // at most 3
  QString dunningDate;                // at most 10
};

struct LedgerPersonalAccount {
  QString account;  // at most 8 characters
  QString shortName;
  QString name1, name2, vatId, country, postcode, city, street;
  QString bankCode, bankAccount, bank;
  int32_t number268 = 0;    // the discount days of our library
  int32_t number272 = 0;    // the payment days
  int discountPercent = 0;  // the number text at 280 rounded; 0 when blank or no number
  QString contactName, phone, fax, email, remark, salutation, contactSalutation;
};

LedgerOpenItem ReadLedgerOpenItem(const TOFCKOpenItem& record);
LedgerPersonalAccount ReadLedgerPersonalAccount(const TOFCKPersonalAccount& record);

// A number text of the library: "1234,50", "-12", "1.234,5"; none when blank or no number.
std::optional<double> LedgerNumber(const QString& text);

}  // namespace receivables
