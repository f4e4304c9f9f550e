#include "maintenance/core/DataServiceRules.h"

#include <QLocale>
#include <cmath>

#include "ControllKeys.h"
#include "masterdata/core/MaterialPrices.h"

namespace maintenance {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

const QString kOperators = QStringLiteral("!%*+-/");

}  // namespace

double PurchaseFromSale(const TPriceSet& p) {
  return Round2(masterdata::prices::PurchaseFromList(p.vk, p.rab1, p.rab2));
}

double SaleFromPurchase(const TPriceSet& p) {
  return Round2(masterdata::prices::ListFromPurchase(p.ek, p.rab1, p.rab2));
}

std::optional<TPriceFormula> ParsePriceFormula(const QString& text, QString* error) {
  if (error) error->clear();
  const QString formula = text.trimmed();
  if (formula.size() < 2 || !kOperators.contains(formula[0])) return std::nullopt;
  bool ok = false;
  QString digits = formula.mid(1).trimmed();
  digits.replace(u',', u'.');
  const double number = QLocale::c().toDouble(digits, &ok);
  if (!ok || !std::isfinite(number)) {
    if (error)
      *error = QStringLiteral("Der EK-Faktor \"%1\" enthält keine gültige Zahl!").arg(formula);
    return std::nullopt;
  }
  if (formula[0] == u'/' && number == 0) {
    if (error) *error = QStringLiteral("Der EK-Faktor \"%1\" teilt durch 0!").arg(formula);
    return std::nullopt;
  }
  return TPriceFormula{formula[0], number};
}

void ApplyPriceFormula(const TPriceFormula& f, TPriceSet& p) {
  if (p.ek != 0) {
    switch (f.op.unicode()) {
      case '!':
        p.rab1 = f.number;
        break;
      case '%':
        p.ek = Round2(p.ek * f.number * 0.01) + p.ek;
        break;
      case '*':
        p.ek = Round2(p.ek * f.number);
        break;
      case '+':
        p.ek = Round2(p.ek + f.number);
        break;
      case '-':
        p.ek = Round2(p.ek - f.number);
        break;
      case '/':
        p.ek = Round2(p.ek / f.number);
        break;
      default:
        break;
    }
  }
  if (p.rab1 == 0 && p.rab2 != 0) {
    p.vk = p.rab2 == 100 ? 0 : Round2(p.ek / (100 - p.rab2) * 100);
  } else if (p.rab1 == 0 && p.rab2 == 0) {
    if (p.vk == 0) p.vk = p.ek;
  } else if (p.rab1 == 100) {
    p.vk = 0;
  } else {
    p.vk = Round2(p.ek / (100 - p.rab1) * 100);
    if (p.rab2 != 0 && p.rab2 != 100) p.vk = Round2(p.vk / (100 - p.rab2) * 100);
  }
  if (p.rab1 == 0 && p.ek != 0 && p.vk != 0) p.rab1 = Round2((1 - p.ek / p.vk) * 100);
}

TSurchargeResult PurchaseSurcharge(double ek, double factor) {
  TSurchargeResult r;
  r.ek = ek;
  r.vk = factor * ek;
  if (ek != 0 && r.vk != 0) r.discount = Round2((r.vk - ek) / r.vk * 100);
  return r;
}

void MaterialFixedPrices(double ek, double copper, TFixedLevels& panel, TFixedLevels& record) {
  for (size_t i = 0; i < panel.factors.size(); ++i) {
    if (panel.factors[i] != 0) {
      panel.prices[i] = panel.factors[i] * (ek + copper);
      record.factors[i] = panel.factors[i];
    }
    if (panel.prices[i] != 0) record.prices[i] = panel.prices[i];
  }
}

void ServiceFixedPrices(ServiceFixedMode mode, const std::array<double, 10>& entries,
                        const std::array<double, 5>& netto, double& ep, TFixedLevels& record) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const double e = entries[i];
    if (e == 0) continue;
    switch (mode) {
      case ServiceFixedMode::FactorOnUnitPrice:
        ep = netto[0] + netto[1] + netto[2] + netto[3] + netto[4];
        record.prices[i] = e * ep;
        record.factors[i] = e;
        break;
      case ServiceFixedMode::Percent:
        record.prices[i] = (e * 0.01 + 1) * record.prices[i];
        break;
      case ServiceFixedMode::Amount:
        record.prices[i] = e + record.prices[i];
        break;
      case ServiceFixedMode::Manual:
        record.prices[i] = e;
        break;
      case ServiceFixedMode::None:
        return;
    }
  }
}

double ServiceSalePrice(const std::array<double, 5>& netto, int level,
                        const std::array<std::array<double, 3>, 5>& factors, double factor) {
  double vk = 0;
  for (size_t kind = 0; kind < netto.size(); ++kind) {
    double weight = 1;
    if (level >= 1 && level <= 3) {
      weight = factors[kind][size_t(level - 1)];
      if (weight == 0) weight = 1;
    }
    vk += netto[kind] * weight;
  }
  return factor != 0 ? vk * factor : vk;
}

}  // namespace maintenance
