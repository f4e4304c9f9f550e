// ProjectTotals: where the whole project stands while one position is calculated. It keeps the
// project's tables by row and level (rows 1..5 the cost kinds wage, material, outside service,
// device, other; 6 fixed-price positions; 7 percentage-surcharge positions; levels 1..3; index 0
// unused), takes them over from the totals worker (SummaryDone), keeps them in step with the
// position being edited (AdjustProjectTotals), works out the end-price what-if of the project's
// multipliers MULTIPL<k><l> and writes changed multipliers into the project record (Update_FKT).
//
// What a caller may rely on:
// - The tables are 0 until the first SummaryDone.
// - With QuickKalk on, AdjustProjectTotals changes nothing.
// - Adjustments made between StartWorker and SummaryDone are kept: SummaryDone adds them to the
//   worker's results, which were read from the stored records and so miss them.
// - No division by a net of 0 or less: the factor then keeps the value it had.
// - Update_FKT writes the project record; only when that succeeded are the working multipliers
//   the stored ones and FKTUpdated() true. It never posts anything else.
// Main thread only; plain data, no widgets.
#pragma once

#include <QString>
#include <cstdint>

class TVAccess;

namespace calc {

inline constexpr int kTotalsRows = 7;  // rows 1..7
inline constexpr int kCostKinds = 5;   // rows 1..5
inline constexpr int kCalcLevels = 3;  // levels 1..3

// [row][level], index 0 unused.
using TotalsTable = double[kTotalsRows + 1][kCalcLevels + 1];
using MultiplierTable = double[kCostKinds + 1][kCalcLevels + 1];
using LevelValues = double[kCalcLevels + 1];

// What the totals worker delivers, as plain data (the worker lives in the document editor's core,
// which this library may not link): [row][level] and [level], index 0 unused. SummaryFrom fills
// it from the worker's result.
struct SummaryTables {
  TotalsTable Net = {};
  TotalsTable Gross = {};
  TotalsTable GrossByFactor = {};
  TotalsTable Profit = {};
  LevelValues WageTime = {};
  LevelValues LotTotal = {};    // the selling total of the position's lot
  LevelValues TitleTotal = {};  // the selling total of the position's title
};

// The worker's result (editor::TWKSummaryTotals: A cost, B selling, C factored cost, D margin,
// T wage time, [row - 1][level - 1]) as SummaryTables.
template <typename WorkerTotals>
SummaryTables SummaryFrom(const WorkerTotals& totals) {
  SummaryTables s;
  for (int l = 1; l <= kCalcLevels; ++l) {
    for (int r = 1; r <= kTotalsRows; ++r) {
      s.Net[r][l] = totals.A[r - 1][l - 1];
      s.Gross[r][l] = totals.B[r - 1][l - 1];
      s.GrossByFactor[r][l] = totals.C[r - 1][l - 1];
      s.Profit[r][l] = totals.D[r - 1][l - 1];
    }
    s.WageTime[l] = totals.T[l - 1];
    s.LotTotal[l] = totals.lotSelling[l - 1];
    s.TitleTotal[l] = totals.titleSelling[l - 1];
  }
  return s;
}

// The project columns of the page "Position" for one level; index 1..5.
struct ProjectColumnValues {
  double KlkMulti[kCostKinds + 1] = {};  // the stored multipliers
  double GGes[kCostKinds + 1] = {};      // gross; [5] includes rows 6 and 7
  double GGesDif[kCostKinds + 1] = {};   // profit; [5] includes rows 6 and 7
  double GGesTotal = 0;                  // GGes: gross of rows 1..7
  double GGesDifTotal = 0;               // GGesDif: profit of rows 1..7
};

// The values of the page "Endpreis" for one level; per kind index 1..5.
struct EndPriceValues {
  double Netto[kCostKinds + 1] = {};             // EPKNetto<k>
  double Faktor[kCostKinds + 1] = {};            // EPKFaktor<k>
  double Brutto[kCostKinds + 1] = {};            // EPKBrutto<k>: gross by factor
  double Diff[kCostKinds + 1] = {};              // EPKDiff<k>
  double Mult[kCostKinds + 1] = {};              // EPKMult<k>: the working multipliers
  double BruttoN[kCostKinds + 1] = {};           // EPKBruttoN<k>
  double DiffN[kCostKinds + 1] = {};             // EPKDiffN<k>
  double Brutto6 = 0, BruttoN6 = 0, DiffNF = 0;  // "Festpreis:"
  double Netto7 = 0, Brutto7 = 0, Diff7 = 0, BruttoN7 = 0, DiffNP = 0;               // "% Zuschl:"
  double NettoG = 0, FaktorG = 0, BruttoG = 0, DiffG = 0, BruttoNG = 0, DiffNG = 0;  // "Gesamt:"
};

class ProjectTotals {
 public:
  explicit ProjectTotals(bool quickKalk = false) : quickKalk_(quickKalk) {}

  bool QuickKalk() const { return quickKalk_; }
  void SetQuickKalk(bool on) { quickKalk_ = on; }

  // MULTIPL<k><l> of the project view into StoredMultipliers and WorkingMultipliers; 0 (and the
  // tiny marker of old records) counts 1. Clears the changed flags.
  void ReadMultipliers(const TVAccess& fkt);

  // The worker was (re)started: adjustments from now on are kept for SummaryDone.
  void StartWorker();
  bool Running() const { return running_; }
  // Takes the worker's results over (plus the adjustments made while it ran), works out the
  // factors and the per-level totals and the what-if of every level; the worker is then no
  // longer running.
  void SummaryDone(const SummaryTables& worker);

  // Adds (op '+') or takes out (op '-') the contribution of cost kind (1..5) on level of the
  // position pos (its NETTO<k><l>, FAKTOR<k><l>, ZEIT1<l>, FESTON<l>, StatDr) times quantity.
  // Returns true when the project columns are to be shown again (an applied '+'). A field that
  // is no number raises EConvertError.
  bool AdjustProjectTotals(bool withTime, char op, double quantity, int level, int kind,
                           const TVAccess& pos);

  // The what-if of the page "Endpreis" on level; changedKind 1..5 is repriced with its working
  // multiplier, 0 none.
  void ShowEndPrice(int changedKind, int level);
  EndPriceValues EndPriceRows(int level) const;
  ProjectColumnValues ProjectColumns(int level) const;

  // The multiplier field of kind on level was changed (its change event): FKTChanged and the
  // level's changed flag are set.
  void MarkMultiplierChanged(int kind, int level);
  // Leaving a modified multiplier field: the working multiplier takes value, the what-if is
  // worked out for the kind, and the flags are set as by MarkMultiplierChanged.
  void SetWorkingMultiplier(int kind, int level, double value);
  bool MultipliersChanged(int level) const;
  bool FKTChanged() const { return fktChanged_; }
  bool FKTUpdated() const { return fktUpdated_; }

  // Writes the working multipliers into the project view's MULTIPL<k><l> and updates the record;
  // returns the engine status (0 written). On success the working multipliers become the stored
  // ones, the gross rows take the what-if's values, FKTChanged() is cleared and FKTUpdated() set.
  // On failure the stored multipliers, the tables and FKTChanged() stay as they were.
  int16_t Update_FKT(TVAccess& fkt);

  // The form's caption: "Kalkulation      " and, for a lot number, "   Los <nr>: <lot total>",
  // and for a title number "   Titel <nr>: <title total>" (totals "#,##0.00", of level).
  QString CaptionText(const QString& losNr, const QString& titelNr, int level) const;

  // ---- The tables ([row][level], index 0 unused).
  MultiplierTable StoredMultipliers = {};
  MultiplierTable WorkingMultipliers = {};
  TotalsTable ProjectNet = {};
  TotalsTable ProjectGrossByFactor = {};
  TotalsTable ProjectGross = {};
  TotalsTable ProjectProfit = {};
  TotalsTable NewGross = {};
  TotalsTable NewProfit = {};
  MultiplierTable ProjectFactor = {};
  // Per level: net total (rows 1..5), gross total (rows 1..7), factor and profit totals, the
  // project's wage time, the lot and title totals.
  LevelValues NetTotal = {};
  LevelValues GrossTotal = {};
  LevelValues FactorTotal = {};
  LevelValues ProfitTotal = {};
  LevelValues WageTime = {};
  LevelValues LotTotal = {};
  LevelValues TitleTotal = {};

 private:
  bool quickKalk_ = false;
  bool running_ = false;
  bool fktChanged_ = false;
  bool fktUpdated_ = false;
  bool multipliersChanged_[kCalcLevels + 1] = {};
  // What AdjustProjectTotals added while the worker ran.
  SummaryTables pending_;
};

}  // namespace calc
