/*
 * Keeps project-wide sums in step with one position under calculation. Results of a background
 * worker replace the tables in SummaryDone, while single adjustments go straight into them and,
 * during a worker run, also into a pending copy that is added on arrival. ShowEndPrice then
 * reprices a kind from its gross by factor, and the two row getters only copy out what the tables
 * hold, so it has to run before them. Working multipliers become the stored ones only after the
 * project record was written.
 */
#include "calc/core/ProjectTotals.h"

#include <string>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"

namespace calc {

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

double R5(double value) {
  return TControllKeys::RoundReal(value, 5);
}

// Keeps kind and level inside the tables before they are used as an index; 0 is refused too,
// because row 0 and level 0 are unused.
bool ValidCell(int kind, int level, int rows) {
  return kind >= 1 && kind <= rows && level >= 1 && level <= kCalcLevels;
}

std::string Field(const char* stem, int kind, int level) {
  return stem + std::to_string(kind) + std::to_string(level);
}

QString Amount(double value) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", value));
}

// Built-in arrays cannot be assigned, so the cells are copied one by one; the shared template type
// makes both tables the same size.
template <typename Table>
void CopyTable(Table& to, const Table& from) {
  for (size_t r = 0; r < std::size(to); ++r)
    for (size_t l = 0; l < std::size(to[r]); ++l) to[r][l] = from[r][l];
}

}  // namespace

void ProjectTotals::ReadMultipliers(const TVAccess& fkt) {
  for (int l = 1; l <= kCalcLevels; ++l) {
    multipliersChanged_[l] = false;
    for (int k = 1; k <= kCostKinds; ++k) {
      const std::string field = Field("MULTIPL", k, l);
      // The raw number is tested before it is read through the six-decimal mask, so a tiny or
      // negative value becomes 1 and does not wipe out a gross by multiplication.
      double m = controll::NumberOf(fkt, field);
      // The tiny values old records hold for "no multiplier" count 1, as does 0.
      if (m <= 0.00001)
        m = 1;
      else
        m = controll::FormattedNumberOf(fkt, field, "0.000000");
      if (m == 0) m = 1;
      StoredMultipliers[k][l] = m;
      WorkingMultipliers[k][l] = m;
    }
  }
}

void ProjectTotals::StartWorker() {
  running_ = true;
  // Anything set aside during an earlier run is dropped here, so a restarted worker's results
  // receive only the adjustments made after this call.
  pending_ = SummaryTables();
}

void ProjectTotals::SummaryDone(const SummaryTables& worker) {
  for (int l = 1; l <= kCalcLevels; ++l) {
    for (int r = 1; r <= kTotalsRows; ++r) {
      // The sums are assigned, not added to the old table: adjustments made before the worker
      // started count only as far as the worker's own result contains them.
      ProjectNet[r][l] = worker.Net[r][l] + pending_.Net[r][l];
      ProjectGross[r][l] = worker.Gross[r][l] + pending_.Gross[r][l];
      ProjectGrossByFactor[r][l] = worker.GrossByFactor[r][l] + pending_.GrossByFactor[r][l];
      ProjectProfit[r][l] = worker.Profit[r][l] + pending_.Profit[r][l];
    }
    WageTime[l] = worker.WageTime[l] + pending_.WageTime[l];
    // Lot and title totals have no pending share, since AdjustProjectTotals does not touch them.
    LotTotal[l] = worker.LotTotal[l];
    TitleTotal[l] = worker.TitleTotal[l];
  }
  // Emptied once it has been added, so that a further SummaryDone cannot count the same
  // adjustments twice.
  pending_ = SummaryTables();
  running_ = false;

  for (int l = 1; l <= kCalcLevels; ++l) {
    for (int k = 1; k <= kCostKinds; ++k)
      if (ProjectNet[k][l] > 0) ProjectFactor[k][l] = R5(ProjectGross[k][l] / ProjectNet[k][l]);
    // The net covers the five kinds only, while the gross also takes rows 6 and 7. Their gross
    // therefore raises the level's factor and profit: net 100 with kinds at 130 and row 6 at 20
    // gives a factor of 1.5 and a profit of 50.
    double net = 0, gross = 0;
    for (int k = 1; k <= kCostKinds; ++k) net += ProjectNet[k][l];
    for (int r = 1; r <= kTotalsRows; ++r) gross += ProjectGross[r][l];
    NetTotal[l] = net;
    GrossTotal[l] = gross;
    if (net > 0) FactorTotal[l] = R5(gross / net);
    ProfitTotal[l] = R5(gross - net);
  }
  // Kind 0 matches no row, so nothing is repriced; the call carries the new gross into the what-if
  // tables and sets the profit of kinds 1 to 5 to gross less net. It must follow the loops that
  // fill those tables.
  for (int l = 1; l <= kCalcLevels; ++l) ShowEndPrice(0, l);
}

// A '-' takes out exactly what a '+' brought in only if pos still holds the same field values and
// the quantity is the same; otherwise the difference stays in the project's sums. A refused call
// returns false before any table is changed.
bool ProjectTotals::AdjustProjectTotals(bool withTime, char op, double quantity, int level,
                                        int kind, const TVAccess& pos) {
  if (quickKalk_ || (op != '+' && op != '-') || !ValidCell(kind, level, kCostKinds)) return false;
  const int statDr = static_cast<int>(controll::NumberOf(pos, "STATDR"));
  if (statDr != 0 && statDr != 2 && statDr != 4 && statDr != 5 && statDr != 6) return false;

  const double n = R2(controll::NumberOf(pos, Field("NETTO", kind, level)));
  const double f = controll::FormattedNumberOf(pos, Field("FAKTOR", kind, level), "0.000000");
  const double t = controll::NumberOf(pos, "ZEIT1" + std::to_string(level));
  const double m = StoredMultipliers[kind][level];
  // Only the exact text "False" means no fixed price. With any other text, an empty one included,
  // just the net is moved.
  const bool fixedPrice = pos.FieldText("FESTON" + std::to_string(level)) != "False";
  const double sign = op == '+' ? 1 : -1;
  const double q = sign * quantity;

  // While the worker runs its results will replace these tables; what is added here is kept
  // aside too and added to them when they arrive.
  const auto add = [&](auto member, auto pendingMember, int row, double value) {
    (this->*member)[row][level] += value;
    if (running_) (pending_.*pendingMember)[row][level] += value;
  };
  add(&ProjectTotals::ProjectNet, &SummaryTables::Net, kind, q * n);
  if (!fixedPrice) {
    // Rounding is done per unit, before the quantity, and each product starts from n. With n 3.33,
    // f 1.1, m 1.05 and q 10 the gross by factor grows by 10 x 3.66 = 36.60 and the gross by 10 x
    // 3.85 = 38.50; going on from the rounded 3.66 would give 3.84.
    add(&ProjectTotals::ProjectGrossByFactor, &SummaryTables::GrossByFactor, kind, q * R2(n * f));
    add(&ProjectTotals::ProjectGross, &SummaryTables::Gross, kind, q * R2(n * f * m));
    // The profit is derived again from the two sums, so the pending table gets the change against
    // the old profit, not the profit itself. The old value must be read before it is overwritten.
    const double profit = ProjectGross[kind][level] - ProjectNet[kind][level];
    if (running_) pending_.Profit[kind][level] += profit - ProjectProfit[kind][level];
    ProjectProfit[kind][level] = profit;
    // The time belongs to the position, not to a kind; tying it to kind 1 counts it once when a
    // caller goes through all five kinds.
    if (withTime && kind == 1) {
      WageTime[level] += q * t;
      if (running_) pending_.WageTime[level] += q * t;
    }
  }
  return op == '+';
}

void ProjectTotals::ShowEndPrice(int changedKind, int level) {
  if (level < 1 || level > kCalcLevels) return;
  const int l = level;
  for (int k = 1; k <= kCostKinds; ++k) {
    // Repricing starts from the gross by factor, which holds no multiplier, so repeated changes do
    // not pile up: 200 at 1.1 gives 220, and a later 1.2 gives 240. The result is stored in
    // ProjectGross as well, so a kind repriced earlier keeps its value when another one changes.
    NewGross[k][l] = k == changedKind ? ProjectGrossByFactor[k][l] * WorkingMultipliers[k][l]
                                      : ProjectGross[k][l];
    ProjectGross[k][l] = NewGross[k][l];
    NewProfit[k][l] = NewGross[k][l] - ProjectNet[k][l];
    ProjectProfit[k][l] = ProjectGross[k][l] - ProjectNet[k][l];
  }
  // Rows 6 and 7 have no multiplier, so their new gross is the gross by factor.
  NewGross[6][l] = ProjectGrossByFactor[6][l];
  NewGross[7][l] = ProjectGrossByFactor[7][l];
}

EndPriceValues ProjectTotals::EndPriceRows(int level) const {
  EndPriceValues v;
  if (level < 1 || level > kCalcLevels) return v;
  const int l = level;
  for (int k = 1; k <= kCostKinds; ++k) {
    v.Netto[k] = ProjectNet[k][l];
    v.Faktor[k] = ProjectFactor[k][l];
    v.Brutto[k] = ProjectGrossByFactor[k][l];
    v.Diff[k] = ProjectProfit[k][l];
    v.Mult[k] = WorkingMultipliers[k][l];
    v.BruttoN[k] = NewGross[k][l];
    v.DiffN[k] = NewProfit[k][l];
    v.BruttoNG += NewGross[k][l];
    v.DiffNG += NewProfit[k][l];
  }
  v.Brutto6 = ProjectGrossByFactor[6][l];
  v.BruttoN6 = NewGross[6][l];
  v.DiffNF = ProjectProfit[6][l];
  v.Netto7 = ProjectNet[7][l];
  v.Brutto7 = ProjectGrossByFactor[7][l];
  v.Diff7 = ProjectProfit[7][l];
  v.BruttoN7 = NewGross[7][l];
  v.DiffNP = ProjectProfit[7][l];
  v.NettoG = NetTotal[l];
  v.FaktorG = FactorTotal[l];
  v.BruttoG = GrossTotal[l];
  v.DiffG = ProfitTotal[l];
  v.BruttoNG += ProjectGrossByFactor[6][l] + ProjectGrossByFactor[7][l];
  v.DiffNG += ProjectProfit[6][l] + ProjectProfit[7][l];
  return v;
}

ProjectColumnValues ProjectTotals::ProjectColumns(int level) const {
  ProjectColumnValues v;
  if (level < 1 || level > kCalcLevels) return v;
  const int l = level;
  for (int k = 1; k <= kCostKinds; ++k) {
    v.KlkMulti[k] = StoredMultipliers[k][l];
    v.GGes[k] = ProjectGross[k][l];
    v.GGesDif[k] = ProjectProfit[k][l];
  }
  // The page has five columns, so rows 6 and 7 are folded into the fifth. The totals below read
  // the tables and not these columns, which keeps the two rows from counting twice.
  v.GGes[5] += ProjectGross[6][l] + ProjectGross[7][l];
  v.GGesDif[5] += ProjectProfit[6][l] + ProjectProfit[7][l];
  for (int r = 1; r <= kTotalsRows; ++r) {
    v.GGesTotal += ProjectGross[r][l];
    v.GGesDifTotal += ProjectProfit[r][l];
  }
  return v;
}

void ProjectTotals::MarkMultiplierChanged(int kind, int level) {
  if (!ValidCell(kind, level, kCostKinds)) return;
  fktChanged_ = true;
  multipliersChanged_[level] = true;
}

void ProjectTotals::SetWorkingMultiplier(int kind, int level, double value) {
  if (!ValidCell(kind, level, kCostKinds)) return;
  MarkMultiplierChanged(kind, level);
  // The new value has to be in place before ShowEndPrice, which reads the multiplier from this
  // table.
  WorkingMultipliers[kind][level] = value;
  ShowEndPrice(kind, level);
}

bool ProjectTotals::MultipliersChanged(int level) const {
  return level >= 1 && level <= kCalcLevels && multipliersChanged_[level];
}

int16_t ProjectTotals::Update_FKT(TVAccess& fkt) {
  for (int l = 1; l <= kCalcLevels; ++l)
    for (int k = 1; k <= kCostKinds; ++k)
      fkt.SetFieldValue(Field("MULTIPL", k, l),
                        vaccess_text::FormatValue(WorkingMultipliers[k][l], TFieldType::ftFloat));
  const int16_t status = fkt.Update();
  if (status != 0) return status;
  // The what-if of every level from the tables as they are now: a level never shown on the page
  // "Endpreis", or adjusted since, would otherwise take stale values.
  for (int l = 1; l <= kCalcLevels; ++l) ShowEndPrice(0, l);
  CopyTable(StoredMultipliers, WorkingMultipliers);
  for (int l = 1; l <= kCalcLevels; ++l)
    for (int r = 1; r <= kTotalsRows; ++r) ProjectGross[r][l] = NewGross[r][l];
  fktChanged_ = false;
  fktUpdated_ = true;
  return status;
}

QString ProjectTotals::CaptionText(const QString& losNr, const QString& titelNr, int level) const {
  QString caption = QStringLiteral("Kalkulation      ");
  // An invalid level still yields a caption, with 0 as the amount, and is never used as an index.
  const bool valid = level >= 1 && level <= kCalcLevels;
  if (!losNr.trimmed().isEmpty())
    caption += QStringLiteral("   Los ") + losNr + QStringLiteral(": ") +
               Amount(valid ? LotTotal[level] : 0);
  if (!titelNr.trimmed().isEmpty())
    caption += QStringLiteral("   Titel ") + titelNr + QStringLiteral(": ") +
               Amount(valid ? TitleTotal[level] : 0);
  return caption;
}

}  // namespace calc
