/*
 * Holds the calculations and checks behind the firm master data fields, without state between
 * calls. CalculateWage works in the currency shown and passes its results through RecordAmount for
 * storage; ShownAmount goes the opposite way. The remaining functions build texts and default
 * paths or answer yes or no about an input.
 */
#include "masterdata/core/FirmWindowRules.h"

#include <algorithm>

#include "CommercialRound.h"

namespace masterdata::firm {

namespace {

double Round2(double value) {
  return RoundCommercial(value, 2);
}

}  // namespace

double EffectiveEuroRate(double firmRate) {
  return firmRate <= 0 || firmRate == 1 ? kDefaultEuroRate : firmRate;
}

double RecordAmount(double entered, bool euro, double rate) {
  // At 1.95583 an entry of 10.00 is stored as 19.56, and ShownAmount turns 19.56 back into 10.00.
  return Round2(euro ? rate * entered : entered);
}

double ShownAmount(double stored, bool euro, double rate) {
  // A rate of 0 would divide by zero, so the stored amount is then shown unconverted.
  return Round2(euro && rate != 0 ? stored / rate : stored);
}

TWageResult CalculateWage(WageMode mode, const TWageFields& fields, bool euro, double rate) {
  TWageFields f = fields;
  if (mode == WageMode::W) {
    // Unrounded: the calculation wage rate is rebuilt from the wage and this percentage, and must
    // come out as the gross hourly wage shown.
    if (f.aD != 0 && f.L != 0) {
      // Example: a wage of 20 with amounts 5 and 2 gives 25 % and 10 %. The test before this looks
      // at the wage-bound amount only, so when that is 0 the general percentage stays as entered
      // too.
      f.pD = f.aD / f.L * 100;
      f.pA = f.aA / f.L * 100;
    }
  } else {
    f.aD = Round2(f.L * 0.01 * f.pD);
    // A general percentage that is set wins over its amount. Only when it is 0 is it derived: wage
    // 20 and amount 3 give 15 %.
    if (f.pA != 0) {
      f.aA = Round2(f.L * 0.01 * f.pA);
    } else if (f.L != 0 && f.aA != 0) {
      f.pA = Round2(f.aA / f.L * 100);
    }
  }
  TWageResult r;
  r.shown = f;
  r.B = Round2(f.L + f.aD + f.aA);
  // Each amount is converted and rounded by itself, so the stored parts can differ from the stored
  // total by a cent: 10.00 and 0.10 become 19.56 and 0.20, while 10.10 becomes 19.75.
  r.recordL = RecordAmount(f.L, euro, rate);
  r.recordAD = RecordAmount(f.aD, euro, rate);
  r.recordAA = RecordAmount(f.aA, euro, rate);
  r.recordB = RecordAmount(r.B, euro, rate);
  return r;
}

const QStringList& PaymentTextParameterCaptions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList captions = {
      QStringLiteral("#1 - Tage"),
      QStringLiteral("#2 - Skontowert in Prozent"),
      QStringLiteral("#3 - Skontowert in Euro"),
      QStringLiteral("#4 - Gesamtwert Skonto in Euro"),
      QStringLiteral("#5 - Datum"),
      QStringLiteral("#6 - Datum + Tage"),
      QStringLiteral("#7 - Fälligkeit"),
      QString(),
      QStringLiteral("#LN - Gesamt Lohn Netto"),
      QStringLiteral("#LM - Gesamt Lohn MwSt."),
      QStringLiteral("#LB - Gesamt Lohn Brutto"),
      QStringLiteral("#MN - Gesamt Material Netto"),
      QStringLiteral("#MM - Gesamt Material MwSt."),
      QStringLiteral("#MB - Gesamt Material Brutto"),
      QStringLiteral("#FN - Gesamt Fremdleistungen Netto"),
      QStringLiteral("#FM - Gesamt Fremdleistungen MwSt."),
      QStringLiteral("#FB - Gesamt Fremdleistungen Brutto"),
      QStringLiteral("#GN - Gesamt Geräte Netto"),
      QStringLiteral("#GM - Gesamt Geräte MwSt."),
      QStringLiteral("#GB - Gesamt Geräte Brutto"),
      QStringLiteral("#SN - Gesamt Sonstiges Netto"),
      QStringLiteral("#SM - Gesamt Sonstiges MwSt."),
      QStringLiteral("#SB - Gesamt Sonstiges Brutto"),
  };
  return captions;
}

QString ParameterOfCaption(const QString& caption) {
  const qsizetype dash = caption.indexOf(u'-');
  return (dash < 0 ? caption : caption.left(dash)).trimmed();
}

std::optional<TTextInsertion> InsertParameter(const QString& text, int caret,
                                              const QString& parameter, int maxLength) {
  // A caret outside the text moves to the nearest end. Example: "#1" at caret 1 of "ab" gives
  // "a#1b" with the selection starting at 1 and 2 long.
  const int p = std::clamp(caret, 0, int(text.size()));
  TTextInsertion r;
  r.text = text.left(p) + parameter + text.mid(p);
  if (maxLength > 0 && r.text.size() > maxLength) return std::nullopt;
  r.selectionStart = p;
  r.selectionLength = int(parameter.size());
  return r;
}

std::array<QString, 10> DefaultPaths(const QString& dataPath, const QString& rootDir,
                                     bool newDataFormat) {
  const QString data = dataPath.toLower();
  const QString root = rootDir.toLower();
  const QString below = newDataFormat ? root + QStringLiteral("data/") : QString();
  // The positions must match kPathFields, whose order is not numeric: the fifth value belongs to
  // Pfad6 and the sixth to Pfad5.
  return {data,
          data,
          data,
          data,
          data,
          newDataFormat ? below + QStringLiteral("doc/") : data,
          newDataFormat ? below : data,
          newDataFormat ? below + QStringLiteral("pic/") : data,
          root + QStringLiteral("system/form/"),
          root + QStringLiteral("system/sound/")};
}

QString TimeUnitText(int timeSwitch) {
  static const char* const kTexts[] = {"Kalkulation in Minuten", "Kalkulation in Stunden",
                                       "Kalkulation in Tage", "Kalkulation in Industrieminuten",
                                       "Kalkulation in Industriestunden"};
  if (timeSwitch < 0 || timeSwitch > 4) return {};
  return QString::fromLatin1(kTexts[timeSwitch]);
}

bool StepInRange(int step) {
  return step >= kMinStep && step <= kMaxStep;
}

bool AccountInRange(const QString& text, int digits) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return true;
  // Leading zeros count as digits, so "00012" is refused for a 4-digit account. Signs and
  // separators fail the digit test below.
  if (t.size() > digits) return false;
  for (QChar c : t)
    if (!c.isDigit()) return false;
  return true;
}

bool SplittingLacksAccounts(bool splitting, int wageAccount, int materialAccount) {
  return splitting && (wageAccount == 0 || materialAccount == 0);
}

}  // namespace masterdata::firm
