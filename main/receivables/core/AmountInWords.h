// The amount in words of cheques and transfer forms: a whole number as German words without
// blanks, all lower case ("eintausendzweihundertvierunddreissig"). The forms print what fits a
// 32-bit signed number; beyond it there are no words and the form says so.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace receivables {

// The words of n; nullopt outside -2147483648 to 2147483647.
std::optional<QString> AmountInWords(int64_t n);
// The words of the whole part of an amount text ("1234,99" gives the words of 1234); nullopt
// when the text is no amount or its whole part is out of range.
std::optional<QString> AmountTextInWords(const QString& amountText);

// What a form prints for an amount without words, and the caption and text of the information
// that tells the user (with the field's text).
inline const QString kNoAmountWords = QStringLiteral("?????");
inline const QString kNoAmountWordsCaption = QStringLiteral("ACHTUNG!!!");
QString NoAmountWordsMessage(const QString& amountText);

}  // namespace receivables
