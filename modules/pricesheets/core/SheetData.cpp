/*
 * Reads the exchange settings back into the totals and header texts of the sheets and supplies the
 * rounding they share. ReadSheetData takes the multipliers first, then net and gross per kind, and
 * adds copper and the sixth kind before it reads the second gross values, which fall back on the
 * first.
 */
#include "pricesheets/core/SheetData.h"

#include <cmath>

#include "CommercialRound.h"
#include "IniFile.h"
#include "pricesheets/core/ExchangeFiles.h"

namespace pricesheets {

namespace {

const QString kSum = QStringLiteral("SUM");

double IfZero(double a, double b) {
  return b != 0 ? b : a;
}

}  // namespace

double RoundTo(int n, double x) {
  // Sheet 223 rounds a dozen values per row: away from a half the nearest multiple is plain
  // arithmetic; values at or next to a half (1.005 stored just below it) take the house's rule.
  static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  // 2.344 at two decimals gives 234.4, whose fraction is far from a half, so plain rounding
  // returns 2.34. 1.005 gives about 100.5 and goes to RoundCommercial, as do n outside 0 to 6,
  // huge and non-finite values.
  if (n >= 0 && n <= 6 && std::isfinite(x) && std::fabs(x) < 1e9) {
    const double y = x * kScale[n];
    const double fraction = std::fabs(y - std::trunc(y));
    if (std::fabs(fraction - 0.5) > 1e-6) return std::round(y) / kScale[n];
  }
  return RoundCommercial(x, n);
}

TData ReadSheetData(const IniFile& ini) {
  TData d;
  const auto num = [&](const QString& section, const QString& key, double def = 0) {
    return ReadExchangeNumber(ini, section, key, def);
  };
  TKindTotals* kinds[] = {&d.Lohn, &d.Material, &d.Fremdleistungen, &d.Geraete, &d.Sonstige};
  // Without the section the multipliers stay 0 instead of becoming 1.
  if (ini.SectionExists(kSum)) {
    for (int k = 0; k < 5; ++k)
      kinds[k]->Multi = IfZero(1, RoundTo(5, num(kSum, QStringLiteral("MULTI%1").arg(k + 1), 1)));
    d.Weiteres_Multi = IfZero(1, RoundTo(5, num(kSum, QStringLiteral("MULTI6"), 1)));
  }
  d.Zeit_min = num(kSum, QStringLiteral("Zeit"));
  d.LohnKosten_Proz = num(QStringLiteral("Fakt"), QStringLiteral("GEMKOSTENPROZ"));
  d.AllgemeineNebenkosten = num(QStringLiteral("Fakt"), QStringLiteral("GEMKOSTENWERT"));
  for (int k = 0; k < 5; ++k) {
    kinds[k]->Netto = num(kSum, QStringLiteral("Netto%1").arg(k + 1));
    kinds[k]->Brutto = num(kSum, QStringLiteral("Brutto%1").arg(k + 1));
  }
  d.CUWertGesamt = num(kSum, QStringLiteral("CUWertGesamt"));
  // Has to precede the reading of Brutto2, whose default is the gross value with copper already in
  // it.
  d.Material.Netto += d.CUWertGesamt;
  d.Material.Brutto += d.CUWertGesamt;
  // The sixth kind has no totals of its own and is folded into Sonstige; the bridge writes neither
  // key, so its files add 0.
  d.Sonstige.Netto += num(kSum, QStringLiteral("Netto6"));
  d.Sonstige.Brutto += num(kSum, QStringLiteral("Brutto6"));
  static const char* const kSecond[] = {"Lohn_Brutto2", "Material_Brutto2",
                                        "Fremdleistungen_Brutto2", "Geraete_Brutto2",
                                        "Sonstige_Brutto2"};
  for (int k = 0; k < 5; ++k)
    kinds[k]->Brutto2 = num(kSum, QString::fromLatin1(kSecond[k]), kinds[k]->Brutto);
  d.Festpreis = num(kSum, QStringLiteral("Festpreis"));
  d.Prozentual = 0;
  d.Zeit_Std = d.Zeit_min / 60;
  return d;
}

THeaderTexts ReadHeaderTexts(const IniFile& ini) {
  THeaderTexts h;
  // The two name parts are joined without a separator.
  h.Bieter = ini.ReadString(QStringLiteral("BIETER"), QStringLiteral("Name1")) +
             ini.ReadString(QStringLiteral("BIETER"), QStringLiteral("Name2"));
  h.Vergabenummer = ini.ReadString(QStringLiteral("AUFTRAGGEBER"), QStringLiteral("Vergabenummer"));
  h.Baumassnahme = ini.ReadString(QStringLiteral("LVINFO"),
                                  QStringLiteral("Bezeichnung Leistungsverzeichnisses"));
  h.Angebot = ini.ReadString(QStringLiteral("FKT"), QStringLiteral("KommNr"));
  return h;
}

}  // namespace pricesheets
