// The project overview's two result computations over the project file, into the result table:
// the evaluation (every project begun in or after a year that has an offer, order or invoice
// number: its state, its value and cost-kind shares, what partial invoices billed, the costs
// booked) and the accrual (the orders of a period valued at a cut-off date, with their partial
// and down-payment invoices and the costs booked up to it).
//
// What a caller may rely on:
// - Both walk the project view from its first record on its current key and price each counted
//   position of a project's chain with the engine on the project's level; nothing is ever
//   written (the engine leaves its prices in the position view's buffer only).
// - Counted positions: kind "P", `StatDr` 0, 2, 4, 5 or 6, no supplement. The partial quantity
//   of partial invoice d follows the system's one rule (calc::PartialQuantity; cumulative for a
//   project with `VOB_Rechn` while the firm setting TR_Mengen is off), 0 below d = 2.
// - A chain walk ends at the end of the chain, at a failed read and at a link back to a record
//   already passed.
// - A date text that is no date does not end the run: that project (an invalid construction
//   start) or that invoice line (an invalid `ReDatum`) is left out, and the outcome names it; an
//   invalid project date `Datum` leaves only the row's date empty and is named as well. An
//   engine error ends the run with the rows computed so far; the outcome holds its text.
// - Progress goes to OnProgress (value, maximum) when set: the evaluation in percent, the
//   accrual by records read.
// - The views, the bookings table and the engine are borrowed; one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "projects/core/OverviewEvaluationTable.h"

class TBTRVTable;
class TPos_Kalk;
class TVAccess;

namespace calc {
class KalkFields;
}  // namespace calc

namespace projects {

struct OverviewViews {
  TVAccess* projects = nullptr;    // FKT: walked from its first record on its current key
  TVAccess* positions = nullptr;   // LTP positions: the chains
  TVAccess* lines = nullptr;       // LTP payment and invoice lines (accrual)
  TBTRVTable* bookings = nullptr;  // cost vouchers (BEL); nullptr: no booked costs
  std::function<bool(TBTRVTable&)> OpenBookings;  // opens bookings on first use
};

struct AccrualInputs {
  int32_t orderFrom = 0;  // the order period, both days included
  int32_t orderTo = 0;
  int32_t cutOff = 0;  // "Stichtag für Abgrenzung vorhandener Daten"
  // "Direkt-/Schlussrechnungsdatum berücksichtigen"
  bool considerInvoiceDate = true;
};

struct OverviewOutcome {
  int listed = 0;            // rows appended
  QStringList invalidDates;  // one line per date text that is no date
  QString error;             // the error that ended the run early; empty when it ran through
};

// The date a text stands for: "dd.mm.yy" or "dd.mm.yyyy"; empty, "0" and "  .  .  " are no
// date, as is a year from 2300 on; two-digit years 00-39 are 20xx, 40-99 19xx.
struct DateText {
  enum Kind { kNoDate, kDate, kInvalid };
  Kind kind = kNoDate;
  int32_t day = 0;  // kDate: the day number
  static DateText Parse(const QString& text);
};

// The message that names the left-out dates, "" for none.
QString InvalidDatesMessage(const QStringList& invalidDates);

class OverviewEvaluation {
 public:
  OverviewEvaluation(const OverviewViews& views, TPos_Kalk& engine);

  OverviewOutcome ComputeEvaluation(int year, OverviewResults& results);
  OverviewOutcome ComputeAccrual(const AccrualInputs& inputs, OverviewResults& results);

  std::function<void(int value, int maximum)> OnProgress;

 private:
  struct ChainSums;
  // fields: the positions view's fields, found once per computation.
  ChainSums WalkChain(bool accrual, calc::KalkFields* fields);
  // The row's fields of the project record both computations fill alike.
  OverviewRow ProjectRow(OverviewOutcome& outcome) const;
  // false: the project is left out (a final invoice dated by the cut-off with the box ticked).
  bool AddInvoiceLines(const AccrualInputs& inputs, OverviewRow& row, double& invoiced,
                       OverviewOutcome& outcome);
  void Progress(int value, int maximum) const;

  OverviewViews views_;
  TPos_Kalk& engine_;
};

}  // namespace projects
