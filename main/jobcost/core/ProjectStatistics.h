// The statistics of one project from its target/actual value sets: the rows of the statistics
// grid ("Detail"), the cost differences and the invoice and payment figures of "Chefinfo".
// A cell that does not apply is empty (no value), never a number standing in for "none".
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "jobcost/core/TargetActual.h"

class TVAccess;

namespace jobcost {

struct TStatRow {
  QString typ;
  std::optional<double> angeboten, aufgemessen, gebucht;
  std::optional<double> diffAng;   // "Diff: Ang.-Geb." (`Differenz2`)
  std::optional<double> diffAufg;  // "Diff: Aufg.-Geb." (`Differenz1`)
};

// 18 rows, 19 with a discount (percent d != 0): its row "Nachlass (d %)" stands before
// "Rohertrag" and its "Gebucht" cell reads "Ergebnis:" on the screen.
std::vector<TStatRow> StatisticsRows(const TValueSet& offered, const TValueSet& invoiced,
                                     const TBookedValues& booked, double discount);
// The discount row's text, the percent with the locale's decimal separator.
QString DiscountText(double discount);
// `GRRabatt1` as a percent; 0 when empty or no number.
double ProjectDiscount(const TVAccess& project);

struct TChefCost {
  double ang = 0, gem = 0, gemP = 0, geb = 0, gebP = 0;
};
struct TPaymentSums {
  double teilbetrag = 0, mwst = 0, zahlNetto = 0;
  int lines = 0;
};
struct TChefInfo {
  std::array<TChefCost, kCostKinds> kinds{};
  TChefCost total;
  double rechnung = 0, kosten = 0, kostenP = 0, ertrag = 0, ertragP = 0;
  double zahlung = 0, zErtrag = 0, zErtragP = 0;
  double op = 0, opP = 0;
};
TChefInfo ChefInfo(const TValueSet& offered, const TValueSet& invoiced, const TBookedValues& booked,
                   const TPaymentSums& payments);

// All payment lines (kind "Z") of the project, summed. A failed read ends the sums; status is
// then the engine's.
TPaymentSums ProjectPayments(TVAccess& lines, const QString& projectKey, int16_t* status = nullptr);

// The month's costs by kind for the chart "Kosten für Monat": `GesamtPreis` of the journal's
// records of that month and year that name a project, by the first letter of `Kennung` (other
// letters add nothing). A failed read other than the end ends the sums; status is then the
// engine's.
std::array<double, kCostKinds> MonthCosts(TVAccess& journal, int month, int year,
                                          int16_t* status = nullptr);

}  // namespace jobcost
