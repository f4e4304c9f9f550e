// The figures of a device record: the hourly rate STDSATZ that positions and parts lists charge
// for the device, derived from its costs, and its one discount between list price and purchase
// price. Pure functions over numbers: the devices window reads the fields (an empty field is 0),
// calls a rule and writes what it gives back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace masterdata::devices {

// The cost fields of a device record that the hourly rate reads.
struct TDeviceCostInput {
  double gNeuwert = 0;     // GNEUWERT: new value of the base device
  double gAbschr = 0;      // GABSCHR: its depreciation, percent of the new value per month
  double gRep = 0;         // GREP: its repair, percent of the new value per month
  double zNeuwert = 0;     // ZNEUWERT: new value of the accessories
  double zAbschr = 0;      // ZABSCHR
  double zRep = 0;         // ZREP
  double nutzJahre = 0;    // NUTZJAHRE: years of use; without them no depreciation, no repair
  double einsatz = 0;      // EINSATZ: hours of use per month
  double leiKw = 0;        // LEIKW: power in kW
  double verbrauch = 0;    // VERBRAUCH: litres per kW and hour
  double schmierst = 0;    // SCHMIERST: lubricants, percent of the fuel cost
  double versicher = 0;    // VERSICHER: insurance and taxes per year
  std::string treibstArt;  // TREIBSTART: "Diesel", "Benzin", "Super", "Gas", "Elektro" or other
};

// The firm's fuel prices, VAT included (firm fields Diesel, Benzin, Super, GAS, Elektro).
struct TFuelPrices {
  double diesel = 0;
  double benzin = 0;
  double super = 0;
  double gas = 0;
  double elektro = 0;  // per kWh
};

// One row of the "Kalkulation" group: per month and per hour.
struct TCostRow {
  double month = 0;
  double hour = 0;
};

struct TDeviceCosts {
  TCostRow depreciation;
  TCostRow repair;
  double consumptionPerHour = 0;  // Round2(kW x litres per kW and hour)
  TCostRow fuel;                  // the hour net of the 19 % VAT in the firm's prices
  TCostRow lubricants;
  TCostRow insurance;
  TCostRow total;  // the five rows summed, not rounded; total.hour is the hourly rate
};

// The monthly and hourly costs of a device. A device without new value, rate or years of use
// has no depreciation (and likewise no repair); without hours of use there are no hourly figures
// of depreciation, repair and insurance. An unknown drive kind burns no fuel (exact text).
TDeviceCosts DeviceCosts(const TDeviceCostInput& input, const TFuelPrices& prices);

// The hourly total as STDSATZ takes it: fixed-point text with two decimals and the decimal comma,
// rounded to at most 10 significant digits.
std::string HourlyRateText(double hourTotal);

// ---- List price, discount and purchase price (Listenpreis, Rabatt, ANSCHPREIS)

// The discount (1 - purchase / list) x 100 rounded to 7 decimals; nothing when a discount is set
// already or either price is 0.
std::optional<double> DeriveDiscount(double discount, double purchasePrice, double listPrice);
// Direction E: the purchase price from the list price, rounded to 2 decimals; a discount of 100
// gives 0, a discount of 0 the list price.
double PurchaseOfList(double listPrice, double discount);
// Direction V: the list price from the purchase price, rounded to 2 decimals; a discount of 100
// gives 0.
double ListOfPurchase(double purchasePrice, double discount);

// The three price fields and what leaving one of them does to the others.
struct TDevicePrices {
  double listPrice = 0;
  double discount = 0;
  double purchasePrice = 0;
};
// Leaving the list price: a discount derived from the two prices, else direction E.
TDevicePrices AfterListPrice(TDevicePrices prices);
// Leaving the discount: direction E.
TDevicePrices AfterDiscount(TDevicePrices prices);
// Leaving the purchase price: a discount derived from the two prices, else direction V.
TDevicePrices AfterPurchasePrice(TDevicePrices prices);

}  // namespace masterdata::devices
