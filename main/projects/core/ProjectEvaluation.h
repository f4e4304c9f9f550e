// ProjectEvaluation: the figures of the two lists printed over many projects, the evaluation of
// unfinished work (mode 0: construction began in or after a year) and the accrual at a key date
// (mode 1: orders placed in a period, with what was invoiced and paid up to the key date). It
// walks the project view itself, decides per project whether it is listed, and computes the
// project's figures from its chain (priced by the position engine), its invoice lines and its
// cost bookings, and the running totals over the projects listed.
//
// What a caller may rely on:
// - Start() begins a run: totals and figures reset, the project view on its first accepted
//   record; false when no project is accepted (nothing to print). NextRow() then gives one row
//   per accepted project (the first the one Start() found), computing its figures and adding them
//   to the totals; false once the project file has ended. A run may be started again at any time.
// - Nothing is ever written: percentage positions change the position view's buffer only.
// - Dates are day numbers counted from 30.12.1899; 0 stands for no date. Without a key date every
//   cost booking counts. Two-digit years in date texts take the system's one window (00-39 are
//   20xx).
// - Invoiced quantities follow the system's partial-quantity rule: cumulative only for a project
//   with "Kumulierte Abrechnung" (VOB_RECHN) while the firm setting TR_Mengen is off.
// - The views and the engine are borrowed; the bookings table is opened through OpenBookings on
//   first use (unset, or answering false: no bookings). All of it belongs to one thread.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class TBTRVTable;
class TPos_Kalk;
class TVAccess;

namespace projects {

enum class EvaluationMode { Evaluation = 0, Accrual = 1 };

// The dialog's hidden inputs.
struct EvaluationInputs {
  EvaluationMode mode = EvaluationMode::Evaluation;
  int year = 2000;                    // evaluation: construction began in or after it
  int32_t orderFrom = 0;              // accrual: order period, both days included
  int32_t orderTo = 0;                //
  int32_t keyDate = 0;                // "Stichtag"; 0: none
  bool considerFinalInvoice = false;  // "Schlußrechnungsdatum berücksichtigen"
};

// The figures of one project, by the variable names of the layout's text elements.
struct ProjectFigures {
  enum Kind { kLohn, kMaterial, kFremdl, kGeraete, kSonstiges, kKinds };
  double GesamtBetrag = 0;
  std::array<double, kKinds> offered{};   // "LohnBetrag" ... "SonstigesBetrag"
  std::array<double, kKinds> invoiced{};  // "LohnBetragTR" ... "SonstigesBetragTR"
  double GesVerkauftAngeboten = 0;
  double GesVerkauftAufgemessen = 0;
  double ZeitAngeboten = 0;
  double ZeitAufgemessen = 0;
  double TeilreBetrag = 0;
  double ZahlBetrag = 0;
  double BuchBetrag = 0;
  std::array<double, kKinds> booked{};  // "LohnBetragBel" ... "SonstigesBetragBel"
  double ZeitGebucht = 0;

  // The value of a variable name; false when the name is none of these.
  bool Value(const QString& name, double* value) const;
  static const QStringList& Names();
};

// The running totals over the projects listed.
struct EvaluationTotals {
  double GesamtSumme = 0;
  std::array<double, ProjectFigures::kKinds> kinds{};  // "LohnSumme" ... "SonstigesSumme"
  double TeilreSumme = 0;
  double BuchSumme = 0;

  bool Value(const QString& name, double* value) const;
  static const QStringList& Names();
};

// A figure as the layout shows it, "##,###,###.##" in German notation: thousands grouped by ".",
// up to two decimals after ",", no trailing zeros and no leading zero ("" for 0, ",5" for 0.5).
QString FormatFigure(double value);

// The day number of a date text ("dd.mm.yy" or "dd.mm.yyyy"); 0 when it is none.
int32_t DayOfDateText(const QString& text);

// A stored day number ("AuftrDate", "RechDate"): 0 for none and for a value that is no whole day.
int32_t WholeDay(double value);

struct EvaluationViews {
  TVAccess* projects = nullptr;    // FKT_Table: walked from its first record on its current key
  TVAccess* positions = nullptr;   // POS_Table: the chains
  TVAccess* lines = nullptr;       // ZAHL_Table: the invoice lines
  TBTRVTable* bookings = nullptr;  // WR_BEL
  std::function<bool(TBTRVTable&)> OpenBookings;  // opens bookings; false: not available
};

// Adds the cost bookings of the project (number trimmed) to figures: every amount to BuchBetrag
// (unrounded), Round2 of it to booked[] by the first letter of `Kennung`, the times to
// ZeitGebucht. With a keyDate only bookings dated on or before it. Nothing when views has no
// bookings table or it cannot be opened.
void AddProjectBookings(const EvaluationViews& views, const QString& number, int32_t keyDate,
                        ProjectFigures& figures);

class ProjectEvaluation {
 public:
  ProjectEvaluation(const EvaluationViews& views, TPos_Kalk& engine);

  const EvaluationInputs& Inputs() const { return inputs_; }
  void SetInputs(const EvaluationInputs& inputs) { inputs_ = inputs; }

  // The report's start; true when a project was accepted.
  bool Start();
  // The next row: true with the figures of the next accepted project computed and added.
  bool NextRow();

  const ProjectFigures& Figures() const { return figures_; }
  const EvaluationTotals& Totals() const { return totals_; }
  // The number of the project of the last row, trimmed.
  const QString& ProjectNumber() const { return number_; }

  // ---- The steps, on the current record of the project view.
  // Whether the project is listed; for the accrual also its invoice-line sums.
  bool Accept();
  // The figures of the accepted project, added to the totals.
  void Compute();

 private:
  bool Advance(bool first);
  bool AcceptEvaluation() const;
  bool AcceptAccrual();
  void AddPositions();

  EvaluationViews views_;
  TPos_Kalk& engine_;
  EvaluationInputs inputs_;
  ProjectFigures figures_;
  EvaluationTotals totals_;
  QString number_;
  bool ended_ = true;
  bool firstRow_ = false;
};

}  // namespace projects
