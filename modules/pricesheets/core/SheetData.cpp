#include "pricesheets/core/SheetData.h"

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
  return RoundCommercial(x, n);
}

TData ReadSheetData(const IniFile& ini) {
  TData d;
  const auto num = [&](const QString& section, const QString& key, double def = 0) {
    return ReadExchangeNumber(ini, section, key, def);
  };
  TKindTotals* kinds[] = {&d.Lohn, &d.Material, &d.Fremdleistungen, &d.Geraete, &d.Sonstige};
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
  d.Material.Netto += d.CUWertGesamt;
  d.Material.Brutto += d.CUWertGesamt;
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
  h.Bieter = ini.ReadString(QStringLiteral("BIETER"), QStringLiteral("Name1")) +
             ini.ReadString(QStringLiteral("BIETER"), QStringLiteral("Name2"));
  h.Vergabenummer = ini.ReadString(QStringLiteral("AUFTRAGGEBER"), QStringLiteral("Vergabenummer"));
  h.Baumassnahme = ini.ReadString(QStringLiteral("LVINFO"),
                                  QStringLiteral("Bezeichnung Leistungsverzeichnisses"));
  h.Angebot = ini.ReadString(QStringLiteral("FKT"), QStringLiteral("KommNr"));
  return h;
}

}  // namespace pricesheets
