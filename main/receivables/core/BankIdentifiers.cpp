/*
 * Reduces bank identifiers to a normal form and tests that form. Both checks normalise their
 * argument themselves, so text can be passed as typed, but they return only a verdict and not the
 * normalised text. The tests run from the length over the characters to the check digits, because
 * the later ones index into the text and rely on its letters.
 */
#include "receivables/core/BankIdentifiers.h"

#include <QHash>

namespace receivables {
namespace {

bool IsUpperLetter(QChar c) {
  // Plain A to Z, so a capital umlaut fails: the MOD 97-10 step computes c - 'A' + 10 and needs 10
  // to 35.
  return c >= u'A' && c <= u'Z';
}
bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// IBAN lengths of the SEPA countries, from the registry.
int CountryLength(const QString& country) {
  static const QHash<QString, int> lengths = {
      {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24},
      {"DE", 22}, {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FO", 18}, {"FR", 27},
      {"GB", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22},
      {"IS", 26}, {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27},
      {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25}, {"RO", 24}, {"SE", 24},
      {"SI", 19}, {"SK", 24}, {"SM", 27}, {"VA", 22}};
  // 0 stands for an unknown country and switches the exact length test off in IsValidIban.
  return lengths.value(country, 0);
}

QString Normal(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if (!c.isSpace()) out += c.toUpper();
  return out;
}

}  // namespace

QString NormalIban(const QString& iban) {
  return Normal(iban);
}

bool IsValidIban(const QString& raw) {
  const QString iban = NormalIban(raw);
  if (iban.size() < 15 || iban.size() > 34) return false;
  if (!IsUpperLetter(iban[0]) || !IsUpperLetter(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3]))
    return false;
  for (int i = 4; i < iban.size(); ++i)
    if (!IsUpperLetter(iban[i]) && !IsDigit(iban[i])) return false;
  const int expected = CountryLength(iban.left(2));
  if (expected != 0 && iban.size() != expected) return false;
  // MOD 97-10: the first four characters move to the end, letters count 10 to 35; the remainder
  // of the whole number is 1. Taken digit by digit, so no number grows beyond a few digits.
  const QString moved = iban.mid(4) + iban.left(4);
  int rest = 0;
  for (QChar c : moved) {
    if (IsDigit(c)) {
      rest = (rest * 10 + (c.unicode() - u'0')) % 97;
    } else {
      // A letter is worth two digits, hence the factor 100: rest 5 followed by D (13) gives 513 %
      // 97 = 28. The largest value before the remainder is 96 * 100 + 35 = 9635.
      rest = (rest * 100 + (c.unicode() - u'A' + 10)) % 97;
    }
  }
  return rest == 1;
}

QString NormalBic(const QString& bic) {
  return Normal(bic);
}

bool IsValidBic(const QString& raw) {
  const QString bic = NormalBic(raw);
  if (bic.size() != 8 && bic.size() != 11) return false;
  for (int i = 0; i < 6; ++i)
    if (!IsUpperLetter(bic[i])) return false;
  const QChar location1 = bic[6];
  if (!IsUpperLetter(location1) && !(location1 >= u'2' && location1 <= u'9')) return false;
  const QChar location2 = bic[7];
  if (location2 == u'O' || (!IsUpperLetter(location2) && !IsDigit(location2))) return false;
  // Runs zero times for 8 characters and over the three branch characters for 11.
  for (int i = 8; i < bic.size(); ++i)
    if (!IsUpperLetter(bic[i]) && !IsDigit(bic[i])) return false;
  return true;
}

}  // namespace receivables
