// The one check of the bank identifiers a payment file carries: an IBAN (ISO 13616: country,
// two check digits, the national account, checked by MOD 97-10 and the country's length) and a
// BIC (ISO 9362: 8 or 11 characters). Both are compared in their normal form: blanks removed,
// letters in capitals.
#pragma once

#include <QString>

namespace receivables {

QString NormalIban(const QString& iban);
// True when the normal form matches the payment files' pattern, has its country's length (any
// length from 15 to 34 for a country the table does not know) and its check digits agree.
bool IsValidIban(const QString& iban);

QString NormalBic(const QString& bic);
// Four letters of the institution, two of the country, two of the location (the second not
// "O"), optionally three of the branch.
bool IsValidBic(const QString& bic);

}  // namespace receivables
