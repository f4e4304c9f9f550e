/*
 * Adds up what a project's positions are worth as offered and as invoiced, and reads what was
 * booked against them. LoadProjectBookings() fills an index and totals from the journal.
 * WalkTargetActual() follows the position chain, has the engine price the record the chain view
 * stands on, and adds the rounded results of each counted position to two value sets. Engine and
 * walker share that view's buffer, so the order of reads, writes and engine calls inside the loop
 * matters. Summarize() then sets one value set against the bookings.
 */
#include "jobcost/core/TargetActual.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PercentBase.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/Disposition.h"
#include "jobcost/core/FieldAt.h"
#include "jobcost/core/Journal.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace jobcost {

namespace fields = projects::fields;

namespace {

double R2(double value) {
  return TControllKeys::Round2(value);
}

// Takes the field either as a boolean or as text; only the exact spelling "True" counts as text,
// so "true" or a blank field is false.
bool TrueAt(const TVAccess& view, int field) {
  const TFieldValue value = view.FieldValue(field);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  return TrimmedAt(view, field) == u"True";
}

bool IsCountedStatus(int64_t statDr) {
  return statDr == 0 || statDr == 2 || statDr == 4 || statDr == 5 || statDr == 6;
}

// The chain's fields the run reads, found once per run.
struct RunColumns {
  // The level is appended to the field names, so level 2 reads FESTON2 and ZEIT12. RunProjectOf()
  // has already brought the level into 1 to 3.
  RunColumns(const TVAccess& chain, int level)
      : statDr(chain.FieldIndex("STATDR")),
        nachtrag(chain.FieldIndex("NACHTRAG")),
        kennung(chain.FieldIndex("KENNUNG")),
        em(chain.FieldIndex("EM")),
        gesamt(chain.FieldIndex("GESAMT")),
        festOn(chain.FieldIndex("FESTON" + std::to_string(level))),
        zeit(chain.FieldIndex("ZEIT1" + std::to_string(level))) {
    // The array index is the field's own number; slot 0 stays unused, which is why there are 42
    // slots for 41 fields.
    for (int n = 1; n <= 41; ++n) quantity[size_t(n)] = chain.FieldIndex(QuantityField(n));
  }
  int statDr, nachtrag, kennung, em, gesamt, festOn, zeit;
  std::array<int, 42> quantity{};
};

// A position's quantities as the run counts them: three decimals, rounded by the unit.
class RoundedQuantities : public calc::PositionQuantities {
 public:
  // Keeps references only, so the view and the columns must outlive it; Menge() reads whichever
  // record the view stands on at the time of the call.
  RoundedQuantities(const TVAccess& chain, const RunColumns& c) : chain_(chain), c_(c) {}
  QString Unit() const override {
    const QString unit = QString::fromStdString(chain_.FieldText(c_.em));
    return unit.isEmpty() ? QStringLiteral(" ") : unit;
  }
  double Menge(int n) const override {
    if (n < 1 || n > 41) return 0;
    const double read = TControllKeys::RoundReal(RealAt(chain_, c_.quantity[size_t(n)]), 3);
    return TControllKeys::RoundQuantity(read, Unit());
  }

 private:
  const TVAccess& chain_;
  const RunColumns& c_;
};

}  // namespace

// Case matters: a small letter gives -1, as does a character outside Latin-1, which toLatin1()
// turns into 0.
int CostKindOf(QChar letter) {
  switch (letter.toLatin1()) {
    case 'L':
      return 0;
    case 'M':
      return 1;
    case 'F':
      return 2;
    case 'G':
      return 3;
    case 'S':
      return 4;
    default:
      return -1;
  }
}

double TValueSet::SalesSum() const {
  return std::accumulate(sales.begin(), sales.end(), 0.0);
}
double TValueSet::CostSum() const {
  return std::accumulate(cost.begin(), cost.end(), 0.0);
}
void TValueSet::Add(const TValueSet& other) {
  for (size_t k = 0; k < size_t(kCostKinds); ++k) {
    sales[k] += other.sales[k];
    cost[k] += other.cost[k];
  }
  hours += other.hours;
  fixedSales += other.fixedSales;
  percentSales += other.percentSales;
  fixedCost += other.fixedCost;
  percentCost += other.percentCost;
}

double TBookedValues::Sum() const {
  return std::accumulate(amount.begin(), amount.end(), 0.0);
}

void TBookingIndex::Clear() {
  entries_.clear();
  byPosition_.clear();
}

void TBookingIndex::Add(TBookingEntry entry) {
  // The size before the push is the index the new entry gets, so this line must come first. The
  // key is folded but not trimmed here, so entries have to arrive trimmed.
  byPosition_[entry.positionNr.toCaseFolded()].push_back(entries_.size());
  entries_.push_back(std::move(entry));
}

// The pointers lead into entries_, so a later Add() or Clear() makes them invalid. An unknown
// number gives an empty list.
std::vector<const TBookingEntry*> TBookingIndex::OfPosition(const QString& positionNr) const {
  std::vector<const TBookingEntry*> found;
  const auto it = byPosition_.constFind(positionNr.trimmed().toCaseFolded());
  if (it == byPosition_.constEnd()) return found;
  found.reserve(it->size());
  for (size_t i : *it) found.push_back(&entries_[i]);
  return found;
}

TBookedValues TBookingIndex::BookedOf(const QString& positionNr) const {
  TBookedValues booked;
  for (const TBookingEntry* e : OfPosition(positionNr)) {
    const int k = CostKindOf(e->kind);
    if (k < 0) continue;
    booked.amount[size_t(k)] += e->amount;
    if (k == 0) booked.hours += e->hours;
  }
  return booked;
}

TBookingLoad LoadProjectBookings(TVAccess& journal, const QString& projectKey) {
  TBookingLoad load;
  const QString wanted = projectKey.trimmed();
  try {
    journal.Clear();
    journal.SetIndexNumber(kBelKeyProject);
    // Only the project number is set after the clear, so the search starts at the first record of
    // that project or of the next one.
    journal.SetFieldValue("ProjektNr", wanted.toStdString());
    const int projekt = journal.FieldIndex("ProjektNr"), kennung = journal.FieldIndex("Kennung"),
              posNr = journal.FieldIndex("PositionsNr"), gesamt = journal.FieldIndex("GesamtPreis"),
              zeit = journal.FieldIndex("Zeit"), kost = journal.FieldIndex("Kostenstelle"),
              beleg = journal.FieldIndex("BelegNr");
    // The pick lists take each text once; the lookup keeps that linear in the bookings.
    QHash<QString, bool> seenPos, seenKost, seenBeleg;
    const auto pick = [](QHash<QString, bool>& seen, QStringList& list, const QString& text) {
      if (text.isEmpty() || seen.contains(text)) return;
      seen.insert(text, true);
      list << text;
    };
    std::string lastProject;
    bool sameProject = false;
    for (int16_t s = journal.GetGreaterOrEqual(); s == btrieve::status::kSuccess;
         s = journal.GetNext()) {
      // Trimming is done only when the raw bytes change; the bookings of one project follow each
      // other on this key, so the comparison is mostly one of bytes. The first foreign project
      // ends the loop.
      const std::string_view project = journal.FieldData(projekt);
      if (project != lastProject) {
        lastProject.assign(project);
        sameProject = TrimmedAt(journal, projekt) == wanted;
      }
      if (!sameProject) break;
      const QString kind = TrimmedAt(journal, kennung);
      const QString position = TrimmedAt(journal, posNr);
      // A booking without a kind is left out of the index and the sums, yet its position, cost
      // centre and voucher still reach the pick lists below.
      if (!kind.isEmpty()) {
        const double amount = RealAt(journal, gesamt), hours = RealAt(journal, zeit);
        load.index.Add({kind.at(0), position, hours, amount});
        const int k = CostKindOf(kind.at(0));
        if (k >= 0) load.booked.amount[size_t(k)] += amount;
        if (k == 0) load.booked.hours += hours;
      }
      pick(seenPos, load.picks.positions, position);
      pick(seenKost, load.picks.costCentres, TrimmedAt(journal, kost));
      pick(seenBeleg, load.picks.vouchers, TrimmedAt(journal, beleg));
    }
  } catch (const std::exception& e) {
    load.error = QStringLiteral("Interner Fehler (4996): ") + QString::fromUtf8(e.what());
  }
  return load;
}

TRunProject RunProjectOf(const TVAccess& project, bool mitCU, bool kupferinkl, bool mitKupfer,
                         bool trMengen) {
  TRunProject run;
  run.firstPos = uint32_t(fields::Whole(project, "ERSTEPOS"));
  run.level = int(fields::Whole(project, "AUFEBENE"));
  if (run.level < 1 || run.level > 3) run.level = 1;
  run.trechnr = int(fields::Whole(project, "TRECHNR"));
  run.cumulative = fields::Flag(project, "VOB_RECHN") && !trMengen;
  run.copper = mitCU && !kupferinkl && mitKupfer;
  // The quote is read even when the box is not ticked; copper then stays false and the run does
  // not use it.
  if (mitCU && !kupferinkl) run.copperQuote = fields::Real(project, "KUPFERWERT");
  return run;
}

TRunResult WalkTargetActual(const TRunViews& views, TPos_Kalk& engine,
                            const TControllFirmSettings& firm, const TRunProject& project,
                            const std::atomic<bool>* cancel, const PositionVisit& each) {
  TRunResult result;
  TVAccess& chain = views.chain;
  const int e = project.level;
  const RunColumns c(chain, e);
  const RoundedQuantities quantities(chain, c);
  const int menge01 = c.quantity[1];
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walker(source, project.firstPos);
  try {
    while (true) {
      if (cancel && cancel->load()) {
        result.cancelled = true;
        break;
      }
      // Moves the chain view to the next record; the quantities and the engine below read from
      // there.
      if (!walker.Next()) break;
      if (walker.Current().head.kz != 'P') continue;
      const uint32_t at = walker.Current().position;
      if (!IsCountedStatus(int64_t(RealAt(chain, c.statDr))) || TrueAt(chain, c.nachtrag)) {
        if (each) each(at, nullptr);
        continue;
      }
      TPositionValues v;
      TValueSet& off = v.offered;
      TValueSet& inv = v.invoiced;
      // Both quantities are taken before anything is written to the buffer: further down q2
      // overwrites the first quantity field.
      const double q1 = quantities.Menge(1);
      const double q2 = project.trechnr < 2 ? 0
                                            : calc::PartialQuantity(quantities, project.trechnr,
                                                                    project.cumulative);
      v.q1 = q1;
      v.q2 = q2;
      engine.CalcPosTotal(views.project, chain, e);
      const double total = engine.ErgGesamt;
      const bool fixed = TrueAt(chain, c.festOn);
      const QString kennung = TrimmedAt(chain, c.kennung);
      for (int k = 1; k <= kCostKinds; ++k) {
        const size_t i = size_t(k - 1);
        // A fixed-price position gets no sales per kind; its price goes to fixedSales below, while
        // its cost is still split by kind.
        if (!fixed) {
          // Rounded per position before adding up: 3.333 times 3 is 9.999 and counts as 10.00.
          off.sales[i] = R2(engine.ErgWert[k] * q1);
          inv.sales[i] = R2(engine.ErgWert[k] * q2);
          if (k == 2 && project.copper && (kennung == u"M" || kennung == u"X")) {
            double surcharge = 0, weight = 0;
            calc::PositionCopperValue(firm, chain, views.material, views.parts, e,
                                      project.copperQuote, surcharge, weight);
            off.sales[i] = R2(off.sales[i] + R2(surcharge * q1));
            inv.sales[i] = R2(inv.sales[i] + R2(surcharge * q2));
          }
        }
        off.cost[i] = R2(engine.ErgNetto[k] * q1);
        inv.cost[i] = R2(engine.ErgNetto[k] * q2);
      }
      const double t = RealAt(chain, c.zeit);
      // The time is in minutes per unit: 45 minutes at a quantity of 10 give 7.5 hours.
      if (t > 0) {
        off.hours = R2(t * q1 / 60);
        inv.hours = R2(t * q2 / 60);
      }
      const QString unit = QString::fromStdString(chain.FieldText(c.em));
      // The percent unit is tested before the fixed price, so a position with both goes into the
      // percent values.
      if (unit == u"%") {
        engine.CalcPercentPosition(views.project, chain, e, false);
        engine.CalcPosTotal(views.project, chain, e);
        off.percentSales = RealAt(chain, c.gesamt);
        off.percentCost = off.CostSum();
        if (q2 != 0) {
          chain.SetFieldValue(menge01, q2);
          engine.CalcPercentPosition(views.project, chain, e, true);
          // The invoiced quantity is set again so that the total is worked out from q2 whatever
          // the percent calculation left in the field.
          chain.SetFieldValue(menge01, q2);
          engine.CalcPosTotal(views.project, chain, e);
          inv.percentSales = RealAt(chain, c.gesamt);
          inv.percentCost = inv.CostSum();
        }
      } else if (fixed) {
        off.fixedSales = total;
        off.fixedCost = off.CostSum();
        if (q2 != 0) {
          chain.SetFieldValue(menge01, q2);
          engine.CalcPosTotal(views.project, chain, e);
          inv.fixedSales = RealAt(chain, c.gesamt);
          inv.fixedCost = inv.CostSum();
        }
      }
      result.offered.Add(off);
      result.invoiced.Add(inv);
      // The pointer is to a local value: a visitor has to copy what it wants to keep.
      if (each) each(at, &v);
    }
  } catch (const std::exception& ex) {
    result.error = QString::fromUtf8(ex.what());
  }
  // Checked after the loop, so a broken chain replaces an engine error noted before.
  if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
      walker.Outcome() == projects::ChainOutcome::kSelfLink)
    result.error = kBrokenChain;
  return result;
}

TRunResult RunTargetActual(const TRunViews& views, TPos_Kalk& engine,
                           const TControllFirmSettings& firm, const TRunProject& project,
                           const std::atomic<bool>* cancel) {
  return WalkTargetActual(views, engine, firm, project, cancel, {});
}

// A kind without bookings shows a difference of 0, not the whole target: sales of 1000 give 0 with
// nothing booked and 600 with 400 booked. totalDiff has no such condition and is the full total
// minus the bookings.
TSummary Summarize(const TValueSet& basis, const TBookedValues& booked) {
  TSummary s;
  s.basisSum = basis.SalesSum();
  s.bookedSum = booked.Sum();
  s.fixed = basis.fixedSales + basis.percentSales;
  s.total = s.basisSum + s.fixed;
  for (size_t k = 0; k < size_t(kCostKinds); ++k)
    s.diff[k] = booked.amount[k] > 0 ? basis.sales[k] - booked.amount[k] : 0;
  s.hoursDiff = booked.hours > 0 ? basis.hours - booked.hours : 0;
  s.totalDiff = s.total - s.bookedSum;
  return s;
}

}  // namespace jobcost
