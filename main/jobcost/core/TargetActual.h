// Target and actual of one project per cost kind: what the calculation offered (ordered
// quantities), what was invoiced (the partial invoices' quantities) and what was booked into the
// cost journal. The bookings are read on the main thread into a booking index; the offered and
// invoiced values are one run over the project's chain on views of their own, so that a worker
// thread can do it while the window stays usable. The summary panel's totals and differences are
// plain functions of the three value sets.
//
// What a caller may rely on:
// - Kinds are 0 wage, 1 material, 2 external services, 3 devices, 4 other costs ("L", "M", "F",
//   "G", "S" in the journal), in this order everywhere.
// - Counted positions: kind "P", `StatDr` 0, 2, 4, 5 or 6, no supplement; the invoiced quantity
//   is calc::PartialQuantity of the project's `TRechNr` (0 below 2), cumulative with `VOB_Rechn`
//   unless the engine's TR_Mengen is set, each column rounded by the unit first.
// - The run never writes: the engine's prices stay in the chain view's buffer.
// - A chain that leads back to a position ends the run with kBrokenChain; the values walked so
//   far stay. A cancel request ends it at the next record, also with the values so far.
// - Neither the booking index nor the pick lists have an upper limit.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class TPos_Kalk;
class TVAccess;
struct TControllFirmSettings;

namespace jobcost {

inline constexpr int kCostKinds = 5;
// "L", "M", "F", "G", "S"; -1 for any other letter.
int CostKindOf(QChar letter);

// Offered or invoiced values.
struct TValueSet {
  std::array<double, kCostKinds> sales{};
  std::array<double, kCostKinds> cost{};
  double hours = 0;
  double fixedSales = 0, percentSales = 0;
  double fixedCost = 0, percentCost = 0;

  double SalesSum() const;
  double CostSum() const;
  void Add(const TValueSet& other);
  bool operator==(const TValueSet&) const = default;
};

struct TBookedValues {
  std::array<double, kCostKinds> amount{};
  double hours = 0;
  double Sum() const;
  bool operator==(const TBookedValues&) const = default;
};

struct TBookingEntry {
  QChar kind;
  QString positionNr;  // trimmed; empty for a booking without a position
  double hours = 0;
  double amount = 0;
};

// The project's bookings in journal order, found by position number without regard to case.
class TBookingIndex {
 public:
  void Clear();
  void Add(TBookingEntry entry);
  const std::vector<TBookingEntry>& Entries() const { return entries_; }
  // The entries of the position (trimmed, any case), in journal order.
  std::vector<const TBookingEntry*> OfPosition(const QString& positionNr) const;
  // The amounts and wage hours of the position's bookings per kind.
  TBookedValues BookedOf(const QString& positionNr) const;

 private:
  std::vector<TBookingEntry> entries_;
  QHash<QString, std::vector<size_t>> byPosition_;
};

// The distinct values of the journal filter's pick fields, in the order first met.
struct TPickLists {
  QStringList positions, costCentres, vouchers;
};

struct TBookingLoad {
  TBookedValues booked;
  TBookingIndex index;
  TPickLists picks;
  QString error;  // "Interner Fehler (4996): " + reason; what was read stays
};

// Reads the project's bookings on key 2 of the journal (ProjektNr, Datum).
TBookingLoad LoadProjectBookings(TVAccess& journal, const QString& projectKey);

// What the run takes from the project and the settings before it starts.
struct TRunProject {
  uint32_t firstPos = 0;
  int level = 1;  // `Aufebene`, 1 when outside 1..3
  int trechnr = 0;
  bool cumulative = false;
  bool copper = false;  // `mitCU` on, `Kupferinkl` off and the box ticked
  double copperQuote = 0;
};
TRunProject RunProjectOf(const TVAccess& project, bool mitCU, bool kupferinkl, bool mitKupfer,
                         bool trMengen);

// The views only the run uses: the project (standing on the project), the chain's position view,
// the materials and the position parts (for the copper surcharge).
struct TRunViews {
  TVAccess& project;
  TVAccess& chain;
  TVAccess& material;
  TVAccess& parts;
};

struct TRunResult {
  TValueSet offered, invoiced;
  bool cancelled = false;
  QString error;  // kBrokenChain, or the engine's failure
};

TRunResult RunTargetActual(const TRunViews& views, TPos_Kalk& engine,
                           const TControllFirmSettings& firm, const TRunProject& project,
                           const std::atomic<bool>* cancel = nullptr);

// The values of one counted position; its cost sums are the position's own cost.
struct TPositionValues {
  TValueSet offered, invoiced;
  double q1 = 0, q2 = 0;
};
// The same run, visiting each record of kind "P" with the chain view standing on it: values is
// null for a position that does not count.
using PositionVisit = std::function<void(uint32_t position, const TPositionValues* values)>;
TRunResult WalkTargetActual(const TRunViews& views, TPos_Kalk& engine,
                            const TControllFirmSettings& firm, const TRunProject& project,
                            const std::atomic<bool>* cancel, const PositionVisit& each);

// The summary panel on the offered or the invoiced basis.
struct TSummary {
  std::array<double, kCostKinds> diff{};
  double basisSum = 0, bookedSum = 0;  // `PAGesAng`/`PAGesBer`, `PAGesGeb`
  double fixed = 0;                    // "+ Festpreise:"
  double total = 0;                    // "=   Summe:"
  double hoursDiff = 0;
  double totalDiff = 0;  // `PAGesDiff`
};
TSummary Summarize(const TValueSet& basis, const TBookedValues& booked);

}  // namespace jobcost
