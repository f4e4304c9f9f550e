// The service object's keys and rounding: the fixed-width texts the data files' keys are made of,
// and the rounding of amounts and quantities as their 6-byte reals store them. All static and
// without state; TForm_Controll offers them as its own.
#pragma once

#include <QChar>
#include <QString>

class TControllKeys {
 public:
  // ---- Fixed-width keys (ControllKeys.cpp) ----
  // The keys of the data files are fixed-width texts: text keys left-justified, numeric keys
  // right-justified, both padded with blanks; typed and stored keys meet only when both went
  // through the same rule. Lengths count characters; a fill length outside 1..255 gives no fill.

  // count copies of c; empty when count is not 1..255.
  static QString StrOfChar(QChar c, int count);
  // Leading characters of code 32 or less (except code 21, shown as "§" in the data) removed, then
  // padded with blanks or cut to length. An empty or all-blank text gives length blanks.
  static QString LeftJustify(const QString& text, int length);
  // Trimmed, then cut to its first length characters or padded with blanks in front.
  static QString RightJustify(const QString& text, int length);
  // Right-justified when the characters up to the last one tested (at most length) are digits or
  // "!", or only that last one is not ("12a" like "12"); otherwise left-justified.
  static QString JustifyKey(const QString& text, int length);
  // The characters of text that are in set, in order, with "-" in front when text begins or ends
  // with "-". An empty text and the text "Fixed" give an empty result.
  static QString FilterChars(const QString& text, const QString& set);

  // ---- Rounding (ControllRounding.cpp) ----
  // Amounts and quantities are stored as 6-byte reals. A 6-byte real holds about 12 significant
  // digits, so the decimal a user typed is often stored just below it: 1.005 is kept as
  // 1.0049999999992, 2.675 as 2.6749999999993. The rule:
  //   1. value is taken as the 6-byte real nearest to it (as storing it does);
  //   2. that real stands for the shortest decimal that reads back as the same real (1.005);
  //   3. the decimal is rounded half away from zero (RoundCommercial) to `decimals` places,
  //      0 to 15 (others are clamped);
  //   4. the result is again a 6-byte real value, so that it equals what a field stores.
  // So 1.005 gives 1.01, 1.015 gives 1.02, 2.675 gives 2.68, -1.005 gives -1.01. A value that
  // really lies below the half stays below it: 2.34496 gives 2.34 (the old rule pushed every value
  // whose third decimal rounded to 5 upwards, which made 2.34496 give 2.35). NaN and infinities
  // come back unchanged.
  static double RoundReal(double value, int decimals);
  // RoundReal with 2 decimals: the rounding of every amount.
  static double Round2(double value);
  // Three decimals for units beginning (in upper case) with "C", "K", "T", "%", a blank or code 0
  // (cbm, kg, to, %, no unit), two for all others (m, m², Stück, Std, ltr).
  static double RoundQuantity(double quantity, const QString& unit);

 protected:
  TControllKeys() = default;
  ~TControllKeys() = default;
};
