// The prices of a position that an import takes from an exchange file, as the DA 2000 and the
// XML take-over set them: the calculation defaults of a new position, the currency conversion of
// a price, the cost kind of a unit-price share by its label, and the net prices of the cost kinds
// on the active calculation level. A calculation factor of 0 counts as 1 wherever one divides by
// it; a share of wage gives no time when the project has neither wage nor overheads. Which
// conversion an import makes follows from the currency of its file (CurrencyOfFile).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TVAccess;

namespace gaeb {

// StatDr, MwSt, PreisEinh and per level the wage, the flags (FESTON by fixedPrices) and the
// factors of the project.
void SetPositionDefaults(TVAccess& pos, const TVAccess& project, bool fixedPrices);

// A price by the currency mode (TGaebState::CurrencyMode), rounded commercially when converted;
// 0 and a rate of 0 convert nothing.
double ConvertPrice(double price, uint8_t currencyMode, double euroKurs);

// How an import converts the prices of a file in currency code (EUR or EURO any case, blanks
// around passed over, is euro) for a firm keeping euro or not: the currency mode and the notice
// the user is shown; AsIs and no notice when both keep the same currency.
struct CurrencyDecision {
  uint8_t mode = 0;
  QString notice;
};
CurrencyDecision CurrencyOfFile(const QString& code, bool euroFirm);

// "Lohn" 1, "Material" 2, "Fremdleistung" 3, "Geräte" 4, any other 5.
int ShareCostKind(const QString& label);

struct PriceShare {
  QString label;
  double value = 0;
};

// "Preise als Kalkart Sonstiges": the unit price, or without one the total over the quantity,
// into Netto5 of the level.
void NetPricesAsOther(TVAccess& pos, int level, double unitPrice, double total, double menge);
// "Werkora-Einzelpreisanteile" with two shares or more: each share into its cost kind, what the
// unit price leaves over into Netto5 (or without a unit price the total over the quantity).
void NetPricesByShares(TVAccess& pos, const TVAccess& project, int level, double unitPrice,
                       double total, double menge, const std::vector<PriceShare>& shares);

}  // namespace gaeb
