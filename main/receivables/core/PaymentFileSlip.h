// The accompanying slip of a payment file: what the payment run hands over about the written
// file (the firm's bank, per kind of logical file the count, sums and check sums of its E record)
// and how a "DTA" layout is filled from it. The layout's text element "Ausfertigung für:" takes
// the copy's text, data elements named after the fourteen values take theirs; everything else
// prints as designed.
#pragma once

#include <QDate>
#include <QString>
#include <array>

#include "GetFir_Para.h"

namespace print {
class TWKLayoutForm;
}

namespace receivables {

inline const QString kSlipCaption = QStringLiteral("Datenträgeraustausch");
// The caption that marks the copy text in a layout, and the bank's copy text.
inline const QString kSlipCopyCaption = QStringLiteral("Ausfertigung für:");
inline const QString kSlipBankCopy = QStringLiteral("Ausfertigung für das Institut");

// One kind of logical file: credit transfers or direct debits.
struct TSlipKind {
  int count = 0;            // payments; a kind without payments gets no slip
  double sumDM = 0;         // the DM sum (four decimals)
  double sumAccounts = 0;   // check sum of the payees' account numbers
  double sumBankCodes = 0;  // check sum of their bank codes
  double sumEuro = 0;       // the euro sum
  double created = 0;       // creation date, day number (a SEPA file: the day it was written)
};

struct TSlipData {
  // The firm's bank as stored in the firm record.
  QString firmName, bank, bankCode, account, iban, bic;
  // Credit transfers (kind 1) and direct debits (kind 2).
  std::array<TSlipKind, 2> kinds;
  QString fileName;      // without folder
  QString placeAndDate;  // SlipPlaceAndDate
};

// The firm's town, ", den " and the date ("Musterstadt, den 28.12.2026").
QString SlipPlaceAndDate(const QString& town, const QDate& day);

// The firm's part of a slip: its bank as the firm record holds it (GetBankData) and the place and
// date; the kinds and the file name are the run's.
TSlipData SlipDataOf(const TFirmBankData& bank, const QString& town, const QDate& today);

struct TKindResult;
// The slip of a written payment run: the firm's part from the run's bank, each kind's results
// (cents as amounts, the creation day as a day number), the file's name and the place and date.
TSlipData SlipDataOfRun(const TFirmBankData& bank, const TKindResult& credit,
                        const TKindResult& debit, const QString& fileName,
                        const QString& placeAndDate);

// The value of a data element of that name for kind 1 or 2; null for a name that is not one of
// the fourteen.
QString SlipValue(const TSlipData& data, int kind, const QString& varName);

// Fills the loaded layout for one kind: the copy text into "Ausfertigung für:", the values into
// the data elements named after them.
void FillSlip(print::TWKLayoutForm& form, const TSlipData& data, int kind, const QString& copyText);

}  // namespace receivables
