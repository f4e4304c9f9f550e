/*
 * Works out the statistics and management figures of a project and the monthly costs of the
 * journal. StatisticsRows and ChefInfo only calculate from value sets the caller has already
 * filled, while ProjectPayments and MonthCosts read records and add them up. ChefInfo takes the
 * payment sums as input, so they are read before it is called. Differences are rounded to two
 * decimals, and a percentage of a base of 0 is given as 0.
 */
#include "jobcost/core/ProjectStatistics.h"

#include <QDate>
#include <QLocale>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace jobcost {

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

// A share in percent of a base; 0 without a base.
double Percent(double part, double base) {
  return base != 0 ? part / base * 100 : 0;
}

}  // namespace

QString DiscountText(double discount) {
  return QStringLiteral("Nachlass (") + QLocale().toString(discount, 'f', 2) +
         QStringLiteral(" %)");
}

double ProjectDiscount(const TVAccess& project) {
  // A field without text is read as a number instead. Text is tried with a decimal point first and
  // with German notation only when that fails, so "2,5" gives 2.5 and "1.250" gives 1.25.
  const QString text = projects::fields::Trimmed(project, "GRRABATT1");
  if (text.isEmpty()) {
    const std::optional<double> n = projects::fields::Number(project, "GRRABATT1");
    return n.value_or(0);
  }
  bool ok = false;
  double d = text.toDouble(&ok);
  if (!ok) d = QLocale(QLocale::German).toDouble(text, &ok);
  return ok ? d : 0;
}

std::vector<TStatRow> StatisticsRows(const TValueSet& off, const TValueSet& inv,
                                     const TBookedValues& booked, double d) {
  std::vector<TStatRow> rows;
  // One time row, ten for the cost kinds, four for fixed price and percent surcharge, two totals,
  // discount and gross profit.
  rows.reserve(19);
  rows.push_back({QStringLiteral("Zeit"), off.hours, inv.hours, booked.hours,
                  R2(off.hours - booked.hours), R2(inv.hours - booked.hours)});
  static const char* const kNames[kCostKinds] = {"Lohn", "Material", "Fremdleistungen", "Geräte",
                                                 "Sonstiges"};
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    const QString name = QString::fromUtf8(kNames[k]);
    const double g = booked.amount[k];
    rows.push_back({name + QStringLiteral(" Einstand"), off.cost[k], inv.cost[k], g,
                    R2(off.cost[k] - g), R2(inv.cost[k] - g)});
    // Bookings hold costs only, so the booked cell stays empty, yet both differences still compare
    // the sales value with the booked cost.
    rows.push_back({name + QStringLiteral(" Verkauf"), off.sales[k], inv.sales[k], std::nullopt,
                    R2(off.sales[k] - g), R2(inv.sales[k] - g)});
  }
  rows.push_back({QStringLiteral("Festpreis Einstand"), off.fixedCost, inv.fixedCost, std::nullopt,
                  std::nullopt, std::nullopt});
  rows.push_back(
      {QStringLiteral("Festpreis Verkauf"), off.fixedSales, inv.fixedSales, std::nullopt, 0, 0});
  rows.push_back({QStringLiteral("%-Zuschlag Einstand"), off.percentCost, inv.percentCost,
                  std::nullopt, std::nullopt, std::nullopt});
  rows.push_back({QStringLiteral("%-Zuschlag Verkauf"), off.percentSales, inv.percentSales,
                  std::nullopt, 0, 0});
  const double e1 = off.CostSum(), e2 = inv.CostSum(), g = booked.Sum();
  const double v1 = off.SalesSum() + off.fixedSales + off.percentSales;
  const double v2 = inv.SalesSum() + inv.fixedSales + inv.percentSales;
  // The discount is taken from the whole sales sum, fixed prices and surcharges included: 1000 at
  // 3 percent gives 30. With costs of 700 the gross profit below is then 270.
  const double n1 = v1 != 0 ? R2(v1 * 0.01 * d) : 0, n2 = v2 != 0 ? R2(v2 * 0.01 * d) : 0;
  rows.push_back(
      {QStringLiteral("Gesamt Einstand"), R2(e1), R2(e2), R2(g), R2(e1 - g), R2(e2 - g)});
  rows.push_back(
      {QStringLiteral("Gesamt Verkauf"), R2(v1), R2(v2), std::nullopt, R2(v1 - g), R2(v2 - g)});
  // Without a discount this row is missing and "Rohertrag" moves up from place 19 to 18, so a
  // caller must not rely on a fixed row number.
  if (d != 0)
    rows.push_back({DiscountText(d), n1, n2, std::nullopt, R2(v1 - g - n1), R2(v2 - g - n2)});
  rows.push_back({QStringLiteral("Rohertrag"), R2(v1 - e1 - n1), R2(v2 - e2 - n2), std::nullopt,
                  std::nullopt, std::nullopt});
  return rows;
}

TChefInfo ChefInfo(const TValueSet& off, const TValueSet& inv, const TBookedValues& booked,
                   const TPaymentSums& payments) {
  TChefInfo c;
  double ang = 0, gem = 0, geb = 0;
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    TChefCost& kind = c.kinds[k];
    kind.ang = off.cost[k];
    // A kind with nothing invoiced shows 0 instead of its whole offer as a difference; the same
    // holds for booked costs below.
    kind.gem = inv.cost[k] != 0 ? R2(kind.ang - inv.cost[k]) : 0;
    kind.gemP = Percent(kind.gem, kind.ang);
    kind.geb = booked.amount[k] != 0 ? R2(kind.ang - booked.amount[k]) : 0;
    kind.gebP = Percent(kind.geb, kind.ang);
    ang += kind.ang;
    gem += kind.gem;
    geb += kind.geb;
  }
  // The totals add up the differences of the kinds, so kinds without a counterpart add nothing to
  // them. Offers of 500 and 300 with 400 and 0 invoiced give 800 offered and a difference of 100,
  // or 12.5 percent.
  c.total.ang = R2(ang);
  c.total.gem = R2(gem);
  c.total.gemP = Percent(c.total.gem, c.total.ang);
  c.total.geb = R2(geb);
  c.total.gebP = Percent(c.total.geb, c.total.ang);

  // The invoiced amount is made net here so that it can be set against the booked costs and the
  // net payments.
  const double r = payments.teilbetrag - payments.mwst, k = booked.Sum();
  c.rechnung = r;
  c.kosten = k;
  c.kostenP = Percent(k, r);
  // As long as nothing is booked the profit is shown as 0, not as the full invoice amount; zErtrag
  // follows the same rule.
  c.ertrag = k != 0 ? R2(r - k) : 0;
  c.ertragP = Percent(c.ertrag, r);
  c.zahlung = payments.zahlNetto;
  c.zErtrag = k != 0 ? R2(payments.zahlNetto - k) : 0;
  c.zErtragP = Percent(c.zErtrag, payments.zahlNetto);
  c.op = R2(r - payments.zahlNetto);
  c.opP = Percent(c.op, r);
  return c;
}

TPaymentSums ProjectPayments(TVAccess& lines, const QString& projectKey, int16_t* status) {
  TPaymentSums sums;
  const int16_t s = projects::ForEachInvoiceLine(lines, projectKey, [&sums](TVAccess& line) {
    sums.teilbetrag += projects::fields::Real(line, "TEILBETRAG");
    sums.mwst += projects::fields::Real(line, "MWSTBETRAG");
    sums.zahlNetto += projects::fields::Real(line, "ZAHLNETTO");
    ++sums.lines;
    return true;
  });
  // The sums gathered up to a failure are returned as well, so only the status tells whether they
  // are complete.
  if (status) *status = s;
  return sums;
}

std::array<double, kCostKinds> MonthCosts(TVAccess& journal, int month, int year, int16_t* status) {
  namespace st = btrieve::status;
  using projects::fields::Trimmed;
  std::array<double, kCostKinds> costs{};
  // The month is searched and compared as two digits, March as "03"; without the leading zero
  // neither would match.
  const std::string mm = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')).toStdString();
  journal.Clear();
  journal.SetIndexNumber(kBelKeyMonth);
  journal.SetFieldValue("Monat", mm);
  int16_t s = journal.GetGreaterOrEqual();
  for (; s == 0; s = journal.GetNext()) {
    // The records come in month order, so the first other month ends the run with status 0.
    if (journal.FieldText("Monat") != mm) break;
    if (Trimmed(journal, "ProjektNr").isEmpty()) continue;
    const QDate day = QDate::fromString(Trimmed(journal, "Datum"), QStringLiteral("dd.MM.yyyy"));
    // The search names no year, so the month's records of other years pass by here and are
    // skipped. An invalid date has month 0 and drops out too.
    if (day.month() != month || day.year() != year) continue;
    const QString kind = Trimmed(journal, "Kennung");
    // An empty Kennung is passed on as a blank because front() must not be called on an empty
    // string.
    const int k = CostKindOf(kind.isEmpty() ? QChar(u' ') : kind.front());
    if (k >= 0) costs[size_t(k)] += projects::fields::Real(journal, "GesamtPreis");
  }
  // Running off the end or finding no key is a normal end and is reported as 0.
  if (status) *status = s == 0 || s == st::kEndOfFile || s == st::kKeyNotFound ? 0 : s;
  return costs;
}

}  // namespace jobcost
