#include "calc/core/DMKalkRules.h"

#include <span>

#include "ControllKeys.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalkRules.h"

namespace calc {

namespace {

// A multiplier at or below this counts 1: none was set.
constexpr double kNoMultiplier = 0.00001;

// The rows of a list as the chain of a percentage base: the price cursor hands out the rows'
// prices and totals, the cost cursor their costs (factor 1), so that both bases follow one range
// rule.
class RowCursor : public ChainCursor {
 public:
  RowCursor(const KalkRowSource& rows, int level, int32_t own, bool costs)
      : rows_(rows), level_(level), own_(own), costs_(costs) {}

  bool Next() override {
    row_ = rows_.Row(++index_);
    return row_ != nullptr;
  }
  char Kind() const override { return row_->Art; }
  QString LosNr() const override { return row_->LosNr.trimmed(); }
  QString TitelNr() const override { return row_->TitelNr.trimmed(); }
  QString PosNr() const override { return row_->PosNr.trimmed(); }
  bool IsOwn() const override { return own_ != 0 && row_->Satz == own_; }
  int StatDr() const override { return row_->StatDr; }
  bool Nachtrag() const override { return row_->Nachtrag; }
  QString Unit() const override { return row_->Einheit; }
  double Menge(int n) const override { return n == 1 ? row_->Menge : 0; }
  double Price() override { return row_->Preis[level_]; }
  double Total() override {
    if (!costs_) return row_->Gesamt;
    // A nested percentage row's cost share holds its quantity already.
    if (row_->Einheit.startsWith(u'%')) return row_->Netto[7][level_];
    double sum = 0;
    for (int k = 1; k <= kTotalsRows; ++k) sum += row_->Netto[k][level_];
    return sum * row_->Menge;
  }
  double Netto(int k) override { return row_->Netto[k][level_]; }
  double Factor(int k) override { return costs_ ? 1 : row_->Faktor[k][level_]; }

 private:
  const KalkRowSource& rows_;
  const int level_;
  const int32_t own_;
  const bool costs_;
  int index_ = -1;
  const TKalkZeile* row_ = nullptr;
};

void PricePercentRow(TKalkZeile& row, int l, const PercentRange* range, const KalkRowSource& rows) {
  double priceBase = row.Preis[l];
  double costBase = 0;
  // Without a range the position engine keeps the price.
  if (range && range->HasRange()) {
    RowCursor prices(rows, l, row.Satz, false);
    priceBase = PercentBase(prices, *range);
    RowCursor costs(rows, l, row.Satz, true);
    costBase = PercentBase(costs, *range);
  }
  row.Preis[l] = priceBase;
  row.Netto[7][l] = 0.01 * costBase * row.Menge;
  row.Wert[7][l] = 0.01 * priceBase * row.Menge;
  row.Gesamt = PositionTotal(priceBase, row.Menge, true);
}

void PriceCalculated(TKalkZeile& row, const KalkPricing& p) {
  const int l = p.level;
  const double rate = row.StdLohn[l];
  row.MinLohn[l] = 0;
  // Without calculation the stored wage cost stays, with or without a rate.
  if (rate != 0) {
    row.MinLohn[l] = MinuteRate(rate, p.gemKosten, p.gemKostenDM);
    if (row.KalkOn[l]) row.Netto[1][l] = WageNet(row.MinLohn[l], row.Zeit1[l]);
  } else if (row.KalkOn[l]) {
    row.Netto[1][l] = 0;
  }
  double values[kCostKinds] = {};
  row.EPreis = 0;
  for (int k = 1; k <= kCostKinds; ++k) {
    row.Wert[k][l] = KindValue(row.Netto[k][l], CountedFactor(row.Faktor[k][l]), p.multipl[k][l]);
    values[k - 1] = row.Wert[k][l];
    row.EPreis += row.Netto[k][l];
  }
  row.Preis[l] = PriceOfKinds(std::span<const double, 5>(values, 5), row.StatDr);
  row.Gesamt = PositionTotal(row.Preis[l], row.Menge, false);
}

}  // namespace

double CountedMultiplier(double stored) {
  return stored <= kNoMultiplier ? 1 : stored;
}

double CountedFactor(double factor) {
  return factor > 99999.99 || factor < -9999.99 ? 1 : factor;
}

double VatRate(const KalkVatRates& rates, int key) {
  return rates[size_t(key >= 1 && key <= 5 ? key : 1)];
}

void PriceRow(TKalkZeile& row, const KalkPricing& pricing, const PercentRange* range,
              const KalkRowSource& rows) {
  CheckLevel(pricing.level);
  if (!row.Priced()) return;
  const int l = pricing.level;
  if (row.IsPercent()) {
    PricePercentRow(row, l, range, rows);
    return;
  }
  const double fixed = row.Preis[l];
  PriceCalculated(row, pricing);
  if (!row.FestOn[l]) return;
  row.Preis[l] = fixed;
  row.Gesamt = PositionTotal(fixed, row.Menge, false);
  row.Wert[6][l] = fixed;
  row.Netto[6][l] = 0;
}

void ClearSums(TKalkZeile& parent) {
  for (int k = 1; k <= kTotalsRows; ++k)
    for (int l = 1; l <= kCalcLevels; ++l) parent.Netto[k][l] = parent.Wert[k][l] = 0;
  for (int l = 1; l <= kCalcLevels; ++l) parent.Preis[l] = parent.Zeit1[l] = 0;
  parent.EPreis = 0;
  parent.Gesamt = 0;
}

void AddToParent(TKalkZeile& parent, const TKalkZeile& child) {
  const bool percent = child.IsPercent();
  const double q = child.Menge;
  for (int l = 1; l <= kCalcLevels; ++l) {
    for (int k = 1; k <= kTotalsRows; ++k) {
      const double value = !child.FestOn[l] && !percent ? child.Wert[k][l] * q : 0;
      const double cost = percent ? child.Netto[k][l] : child.Netto[k][l] * q;
      parent.Wert[k][l] += value;
      parent.Netto[k][l] += cost;
      // A sum the child leaves as it was keeps its factor.
      if (k <= kCostKinds && (value != 0 || cost != 0) && parent.Netto[k][l] > 0)
        parent.Faktor[k][l] = TControllKeys::RoundReal(parent.Wert[k][l] / parent.Netto[k][l], 5);
    }
    parent.Preis[l] += child.Preis[l];
    parent.Zeit1[l] += child.Zeit1[l];
    if (percent) parent.Wert[7][l] += child.Wert[7][l];
    if (child.FestOn[l]) parent.Wert[6][l] += child.Preis[l] * q;
  }
  parent.EPreis += child.EPreis;
  parent.Gesamt += child.Gesamt;
}

void KalkParents::Enter(int index, const TKalkZeile& row) {
  if (row.Art == 'L') {
    lot_ = index;
  } else if (row.Art == 'T') {
    title_ = index;
    if (titleDepth_ >= 3) {
      const QString number = row.TitelNr.trimmed();
      if (prefix_.isEmpty() || !number.startsWith(prefix_)) {
        group_ = index;
        prefix_ = number;
      }
    }
  }
}

std::array<int, 3> KalkParents::Targets() const {
  return {lot_, group_ == title_ ? -1 : group_, title_};
}

bool CountsInTotals(const TKalkZeile& row) {
  return row.Art == 'P' && row.Counts() && !row.Nachtrag;
}

void AddToTotals(TKalkTotals& t, const TKalkZeile& row, const KalkPricing& pricing,
                 const KalkVatRates& vat) {
  const int l = pricing.level;
  const double q = row.Menge;
  const double rate = 0.01 * VatRate(vat, row.MwSt);
  const auto addVat = [&](double cost, double withFactor, double selling) {
    if (cost != 0) t.Mwst[1] += rate * cost;
    if (withFactor != 0) t.Mwst[2] += rate * withFactor;
    if (selling != 0) t.Mwst[3] += rate * selling;
  };
  if (row.KalkOn[l]) t.LohnZeit[l] += row.Zeit1[l] * q;
  if (!row.FestOn[l]) {
    for (int k = 1; k <= kCostKinds; ++k) {
      const double n = row.Netto[k][l];
      const double f = CountedFactor(row.Faktor[k][l]);
      const double cost = n * q;
      const double withFactor = Round2(n * f) * q;
      const double selling = KindValue(n, f, pricing.multipl[k][l]) * q;
      t.Kosten[k][l] += cost;
      t.MitFaktor[k][l] += withFactor;
      t.Verkauf[k][l] += selling;
      t.Spanne[k][l] = t.Verkauf[k][l] - t.Kosten[k][l];
      addVat(cost, withFactor, selling);
    }
    return;
  }
  double n = 0;
  for (int k = 1; k <= kCostKinds; ++k) n += row.Netto[k][l];
  const double cost = n * q;
  if (row.Einheit.startsWith(u'%')) {
    const double withFactor = 0.01 * row.Preis[l] * q;
    const double selling = withFactor * pricing.multipl[7][l];
    t.Kosten[7][l] += cost;
    t.MitFaktor[7][l] += withFactor;
    t.Verkauf[7][l] += selling;
    t.Spanne[7][l] = t.Verkauf[7][l] - t.Kosten[7][l];
    addVat(cost, withFactor, selling);
    return;
  }
  const double amount = row.Preis[l] * q;
  t.Kosten[6][l] += cost;
  t.MitFaktor[6][l] += amount;
  t.Verkauf[6][l] = t.MitFaktor[6][l];
  if (n != 0) t.Spanne[6][l] = t.Verkauf[6][l] - t.Kosten[6][l];
  addVat(cost, amount, amount);
}

int TitleDepthOf(const QString& gaebOs) {
  for (const char digit : {'4', '3', '2'})
    if (gaebOs.contains(QLatin1Char(digit))) return digit - '0';
  return 1;
}

}  // namespace calc
