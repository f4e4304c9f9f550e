/*
 * Writes whole amounts as German number words. A text is first turned into a number and cut to its
 * whole part, then checked against the 32-bit range, and its magnitude is composed recursively
 * from the largest unit down. Sign, zero and a lone one are settled outside the recursion, which
 * yields nothing for 0. An empty optional means that there are no words for the amount.
 */
#include "receivables/core/AmountInWords.h"

#include <cmath>
#include <limits>

#include "receivables/core/OpenItemBooking.h"

namespace receivables {

namespace {

// Goes up to 17 because 16 and 17 shorten their stem ("sechzehn", "siebzehn"); 18 and 19 are
// composed.
const char* const kUnits[] = {"",      "ein",      "zwei",     "drei",     "vier",     "fünf",
                              "sechs", "sieben",   "acht",     "neun",     "zehn",     "elf",
                              "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn"};
const char* const kTens[] = {"",        "",        "zwanzig", "dreissig", "vierzig",
                             "fünfzig", "sechzig", "siebzig", "achtzig",  "neunzig"};

QString U(const char* text) {
  return QString::fromUtf8(text);
}

// A large unit: "eine" for one of it, else the words of the count, then the singular or plural.
QString Large(int64_t count, const char* one, const char* many);

// Splits off the largest unit and recurses on count and rest: 1234 gives "ein" + "tausend" +
// "zweihundert" + "vierunddreissig". The empty result for 0 ends round numbers such as 300
// cleanly.
QString Compose(int64_t n) {
  if (n <= 0) return {};
  if (n <= 17) return U(kUnits[n]);
  if (n <= 19) return U(kUnits[n % 10]) + QStringLiteral("zehn");
  if (n <= 99) {
    if (n % 10 == 0) return U(kTens[n / 10]);
    return U(kUnits[n % 10]) + QStringLiteral("und") + U(kTens[n / 10]);
  }
  if (n <= 999) return Compose(n / 100) + QStringLiteral("hundert") + Compose(n % 100);
  if (n <= 999'999) return Compose(n / 1000) + QStringLiteral("tausend") + Compose(n % 1000);
  if (n <= 999'999'999)
    return Large(n / 1'000'000, "million", "millionen") + Compose(n % 1'000'000);
  return Large(n / 1'000'000'000, "milliarde", "milliarden") + Compose(n % 1'000'000'000);
}

QString Large(int64_t count, const char* one, const char* many) {
  if (count == 1) return QStringLiteral("eine") + U(one);
  return Compose(count) + U(many);
}

}  // namespace

std::optional<QString> AmountInWords(int64_t n) {
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  // The magnitude of -2147483648 lies beyond the range itself, not beyond the composition.
  const int64_t magnitude = n < 0 ? -n : n;
  // Compose would return an empty text for 0 and "ein" for 1.
  const QString words = magnitude == 0   ? QStringLiteral("null")
                        : magnitude == 1 ? QStringLiteral("eins")
                                         : Compose(magnitude);
  return n < 0 ? QStringLiteral("minus ") + words : words;
}

std::optional<QString> AmountTextInWords(const QString& amountText) {
  const std::optional<double> amount = AmountOf(amountText.trimmed());
  if (!amount || !std::isfinite(*amount)) return std::nullopt;
  // Cuts towards zero: 12.99 gives "zwölf", and -0.5 gives "null" without "minus".
  const double whole = std::trunc(*amount);
  // Keeps the cast to int64_t defined; the narrower range is checked in AmountInWords.
  if (std::fabs(whole) > 1e15) return std::nullopt;
  return AmountInWords(int64_t(whole));
}

QString NoAmountWordsMessage(const QString& amountText) {
  return QStringLiteral("Der Betrag %1\nkann nicht in Worten ausgegeben werden!").arg(amountText);
}

}  // namespace receivables
