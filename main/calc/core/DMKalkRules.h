// The arithmetic of the background price calculation over rows in memory (TKalkZeile): pricing a
// position row on one level, summing a position into its lot and title rows, which lot and title
// rows a position belongs to while a pass walks the list, and the project totals of a counted row.
// Pure functions and plain data: no record access, no lock, no thread; TDMKalk runs them in its
// passes, and so can any caller that holds a list of its own.
#pragma once

#include <array>
#include <cstdint>

#include "calc/core/KalkRow.h"

namespace calc {

struct PercentRange;

// What a row is priced with.
struct KalkPricing {
  int level = 1;           // 1..3
  double gemKosten = 0;    // `GEMKOSTEN`: overhead in percent of the hourly rate
  double gemKostenDM = 0;  // `GEMKOSTENDM`: overhead per hour
  // The counted multipliers [kind][level]: kinds 1..5 as CountedMultiplier gives them, 6 and 7
  // always 1.
  KalkMultipliers multipl = {};
};

// A stored `MULTIPL<k><L>` as the position engine counts it: 0.00001 or less (none set) is 1.
double CountedMultiplier(double stored);
// A factor as the position engine counts it: above 99999.99 or below -9999.99 it is 1.
double CountedFactor(double factor);

// The VAT rates in percent by VAT key [1..5]; index 0 unused.
using KalkVatRates = std::array<double, 6>;
// The rate of key; a key outside 1..5 takes the rate of key 1.
double VatRate(const KalkVatRates& rates, int key);

// The rows a percentage row's range is summed over, in list order.
class KalkRowSource {
 public:
  virtual ~KalkRowSource() = default;
  // The row at index, valid until the next call; nullptr past the last row. A walk over the rows
  // asks for them from index 0 on, in order. Only what a base reads must be filled in: `Satz`,
  // `Art`, the numbers, `Einheit`, `Menge`, `Gesamt`, `StatDr`, `Nachtrag`, `Preis`, `Netto` and
  // `Faktor`.
  virtual const TKalkZeile* Row(int index) const = 0;
};

// Prices a position row on pricing.level; rows whose `StatDr` is not priced stay as they are.
// - A percentage row: its price is the base of its range over rows (PercentBase's rule, on the
//   rows' totals, or their cost kinds for the kinds of base "L", "M", "F", "G", "S"); a row
//   without a range keeps its price. Netto[7] and Wert[7] are 1 % of the cost and price bases
//   times the quantity, the total Round2(0.01 x price x quantity).
// - Otherwise the position engine's calculated rule: the wage cost from time, hourly rate and
//   overheads (with `KalkOn`), the values Round2(net x factor x multiplier), the price from them,
//   the total Round2(price x quantity). With `FestOn` the price stays the fixed price it had, the
//   total is Round2(price x quantity), Wert[6] the fixed price and Netto[6] 0.
void PriceRow(TKalkZeile& row, const KalkPricing& pricing, const PercentRange* range,
              const KalkRowSource& rows);

// Clears what AddToParent sums in a lot or title row: Netto, Wert, Preis, EPreis, Gesamt and the
// wage time of every level. The factors stay.
void ClearSums(TKalkZeile& parent);
// Adds a position row into a lot or title row: values times quantity (not those of a fixed-price
// or percentage row), costs times quantity (a percentage row's as they are), the factors of the
// sums rounded to 5 decimals, prices, times, percentage amounts, fixed-price amounts, cost price
// and total.
void AddToParent(TKalkZeile& parent, const TKalkZeile& child);

// The lot, title group and title rows that the positions belong to while a pass walks the list
// in order. A lot row becomes the current lot, a title row the current title; with a title depth
// of 3 or more a title whose trimmed number does not begin with the current group's becomes the
// current title group too. A change of lot leaves the title as it was.
class KalkParents {
 public:
  explicit KalkParents(int titleDepth) : titleDepth_(titleDepth) {}
  // Row index, a lot or title row, is reached; other rows change nothing.
  void Enter(int index, const TKalkZeile& row);
  // The rows a position is added to: lot, title group, title; -1 for none, and a title group that
  // is the title itself only once.
  std::array<int, 3> Targets() const;

 private:
  int titleDepth_;
  int lot_ = -1, group_ = -1, title_ = -1;
  QString prefix_;
};

// Counted in the totals: a position row whose `StatDr` counts and that is no supplement.
bool CountsInTotals(const TKalkZeile& row);

// Adds a counted row to the totals of pricing.level: its wage time (with `KalkOn`), its costs,
// values with factor and selling values by cost kind, a fixed price in row 6, a fixed percentage
// position in row 7, the margins and the VAT of the three amounts by the row's VAT key.
void AddToTotals(TKalkTotals& totals, const TKalkZeile& row, const KalkPricing& pricing,
                 const KalkVatRates& vat);

// The title depth of a project's `Gaeb_OS`: 4, 3 or 2 when it holds that digit (the highest
// first), else 1.
int TitleDepthOf(const QString& gaebOs);

}  // namespace calc
