// The totals of one calculation as the price sheets use them (`TData`), read from the exchange
// settings, and the header texts the settings carry. Missing keys give 0 (multipliers 1); a
// missing [SUM] section leaves every total and multiplier at 0.
#pragma once

#include <QString>

class IniFile;

namespace pricesheets {

struct TKindTotals {
  double Netto = 0;
  double Brutto = 0;
  double Brutto2 = 0;
  double Multi = 0;
};

struct TData {
  double Zeit_min = 0;
  double Zeit_Std = 0;
  double LohnKosten_Proz = 0;
  double AllgemeineNebenkosten = 0;
  TKindTotals Lohn, Material, Fremdleistungen, Geraete, Sonstige;
  double Weiteres_Brutto = 0;
  double Weiteres_Brutto2 = 0;
  double Weiteres_Multi = 0;
  double Festpreis = 0;
  double Prozentual = 0;
  double CUWertGesamt = 0;
};

// `decodeData`: the multipliers (only with a [SUM] section), then the totals.
TData ReadSheetData(const IniFile& ini);

struct THeaderTexts {
  QString Bieter, Vergabenummer, Baumassnahme, Angebot;
};
THeaderTexts ReadHeaderTexts(const IniFile& ini);

// Rounding of the sheets: n decimals, halves away from zero.
double RoundTo(int n, double x);

}  // namespace pricesheets
