// The month journal's corrections in place: what a changed quantity, price, surcharge or
// allowance does to a booking's total and working time, and what a changed material quantity
// does to the stock.
//
// The total keeps the part of the old unit amount that price, surcharge and allowance do not
// explain (the remainder R), so a correction never loses an amount booked by hand. A quantity or
// price set to 0 is refused: the caller writes the old value back and the total stays.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class TVAccess;

namespace jobcost {

struct TEditValues {
  double menge = 0, einzelPreis = 0, zulProz = 0, zulage = 0, gesamtPreis = 0;
};

// The old values as read when the edit starts, in the order `ZulProz`, `Zulage`, `Menge`,
// `EinzelPreis`, `GesamtPreis` (nullopt: not a number). From the first value that cannot be read
// on, quantity, price and total count as 0; values read before it keep what was read.
TEditValues OldEditValues(std::optional<double> zulProz, std::optional<double> zulage,
                          std::optional<double> menge, std::optional<double> einzelPreis,
                          std::optional<double> gesamtPreis);

struct TEditRow {
  QString kennung;
  QString einheit;
  int zeitgebucht = 0;  // 2: the working time is booked
};

struct TEditOutcome {
  enum Kind { kRecalculated, kUnchanged, kRefusedQuantity, kRefusedPrice };
  Kind kind = kUnchanged;
  QString message;  // the refusal's text
  bool minutes = false;
  double remainder = 0;
  double gesamtPreis = 0;      // kRecalculated: the new total
  std::optional<double> zeit;  // the time booked and the quantity changed: the new `Zeit`
  bool correctStock = false;   // a material's quantity changed
};

// The rules of a value edit that ended. now holds the row's new values; a new value that could
// not be read is passed as its old one (the total as 0).
TEditOutcome RecalcEdit(const TEditValues& old, const TEditValues& now, const TEditRow& row);

// Gives back (or takes out) the difference of a corrected material quantity: oldQuantity -
// newQuantity goes back to stock. Nothing happens without a material record of that number;
// otherwise ask ("Lagerwerte buchen?") decides for the material and its stock record together:
// No changes neither. The engine's status of a refused update, else 0.
struct TStockCorrection {
  bool asked = false;
  bool booked = false;
  int16_t status = 0;
};
TStockCorrection CorrectStock(TVAccess& mat, TVAccess& lag, const QString& konto,
                              double oldQuantity, double newQuantity,
                              const std::function<bool()>& ask);

inline constexpr char kQuantityZero[] =
    "Menge darf nicht \"0\" sein!  Löschen Sie ggf. den Datensatz...";
inline constexpr char kPriceZero[] =
    "Einzelpreis darf nicht \"0\" sein!  Löschen Sie ggf. den Datensatz...";
inline constexpr char kStockQuestion[] = "Lagerwerte buchen?";
inline constexpr char kDateMissing[] = "Bitte Datum eintragen!";

}  // namespace jobcost
