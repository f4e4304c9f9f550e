// The bidders' prices of a tender: the own totals of its positions, the price lines (one per bidder
// and position) with the bidders' sums, totals and ranks, and the rules that complete a typed
// price line. The rules are plain functions of the line, its remembered values and the bidder;
// Comparison applies them to the award tables and keeps the state the tender window shows.
//
// What a caller may rely on:
// - Ranks follow the totals in cents: the cheapest is 1, equal totals share a rank and the next
//   total takes its place (1, 1, 3); a bidder with a total of 0 keeps kNoRank.
// - Alternative (3) and contingent (7) positions and every line that is no position ('P') enter
//   no sum, neither in a rebuild nor when a line is posted, so both give the same sums.
// - When both a share and the fixed price of a line were changed before its post, the cell
//   changed last decides how the line is completed.
// - Nothing here shows a message: errors go to the error hook, one text per failure.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "awards/core/TenderWalk.h"

class TBTRVTable;

namespace awards {

inline constexpr int kNoRank = 32000;
inline constexpr char kPriceLinesFailed[] = "Preisvergleich-Daten konnten nicht ermittelt werden!";

// A unit "%": its total is a percentage of the quantity.
bool IsPercentUnit(const QString& unit);
// Whether a line of kind kz and state statDr enters the sums.
bool CountsInSums(const QString& kz, int statDr);

struct VatAmounts {
  double wert = 0;
  double brutto = 0;
};
VatAmounts VatOf(double netto, double mwstProz);
// netto in percent of ownTotal; 0 when ownTotal is 0.
double ShareOf(double netto, double ownTotal);

// The ranks of totals, in the order given.
std::vector<int> RankTotals(const std::vector<double>& totals);

// ---- Price entry

enum class PriceColumn { Lohn, Material, Fremdlei, Geraet, Sonstiges, Festpreis, Other };

// Whether the cell may be typed into: only on positions, and on a "%" line only the fixed price.
bool CellEditable(const QString& kz, const QString& unit, PriceColumn column);

// A price line's prices.
struct LinePrices {
  std::array<double, 5> shares{};
  double festpreis = 0;
  double ep = 0;
  double gesamt = 0;
};

struct PriceLine {
  LinePrices prices;
  QString kz;
  int statDr = 0;
  QString unit;
  double menge = 0;
  double posGPreis = 0;
  double posProz = 0;
};

// The bidder's sums as a line changes them.
struct BidderSums {
  std::array<double, 5> shares{};
  double festpreis = 0;
  double netto = 0;
  double mwstProz = 0;
  double mwstWert = 0;
  double brutto = 0;
  double prozAnteil = 0;
};

// What was typed into a line since its last post.
class PriceEntry {
 public:
  // The line goes into edit: its values are remembered (shares, Festpreis, Gesamt); an empty
  // field leaves the remembered value as it was.
  void BeginEdit(const std::array<std::optional<double>, 7>& current);
  // A changed cell was left.
  void CellChanged(PriceColumn column);
  bool SharesEdited() const { return shares_; }
  bool FixedPriceEdited() const { return fixed_; }
  const std::array<double, 7>& Remembered() const { return old_; }

  // Completes the line before its post (unit price, total, percentage) and moves the bidder's
  // sums by what the line changed; the flags are cleared.
  void Complete(PriceLine& line, BidderSums* bidder, double ownTotal);
  void Clear() { shares_ = fixed_ = false; }

 private:
  std::array<double, 7> old_{};
  bool shares_ = false;
  bool fixed_ = false;
  PriceColumn last_ = PriceColumn::Other;
};

// ---- The tables

struct ComparisonTables {
  TBTRVTable* heads = nullptr;      // FVK, on the open tender's head
  TBTRVTable* positions = nullptr;  // FVP: read by record position for the walks
  TBTRVTable* bidders = nullptr;    // FVA
  TBTRVTable* lines = nullptr;      // FVL
};

struct ComparisonHooks {
  std::function<void(const QString& text)> Error;
  std::function<void(bool on)> Busy;
  std::function<void(const QString& text)> Status;
  // The views and grids bound to the tables are frozen (true) and released (false).
  std::function<void(bool frozen)> Freeze;
};

class Comparison {
 public:
  Comparison(ComparisonTables tables, ComparisonHooks hooks = {});

  // A tender was loaded (empty: none open): the bidders are filtered to it, the comparison is
  // stale and the best bidders forgotten.
  void SetTender(const QString& tender);
  const QString& Tender() const { return tender_; }

  // The own sums of the tender's positions into OwnTotals and the head's buffer (not posted).
  void UpdateOwnTotals();
  // When stale: every price line, bidder sum and rank anew.
  void RebuildComparison();
  // The price lines of the tender, and extra (trimmed, when not empty) on top; false with the
  // error told when the filter could not be set.
  bool ApplyPriceLineFilter(const QString& extra = {});
  // Counts the tender's bidders; those of rank 1 are added to BestBidders.
  int CountBidders();
  static QString BidderBand(int count);

  // The price-line table's edit events; Post: false (flags cleared, stale) when the line or its
  // bidder could not be written, and the line's post is then to fail.
  void BeforeEdit();
  void CellChanged(PriceColumn column) { entry_.CellChanged(column); }
  bool BeforePost();

  void MarkStale() { stale_ = true; }
  bool ComparisonStale() const { return stale_; }
  bool PriceRulesActive() const { return rulesActive_; }
  void SetPriceRulesActive(bool on) { rulesActive_ = on; }
  // wage, material, external service, device, other, and the own total.
  const std::array<double, 6>& OwnTotals() const { return own_; }
  double OwnTotal() const { return own_[5]; }
  double MaxShare() const { return maxShare_; }
  const QStringList& BestBidders() const { return best_; }
  int BidderCount() const { return bidderCount_; }
  const PriceEntry& Entry() const { return entry_; }

 private:
  void Tell(const QString& text) const;

  ComparisonTables t_;
  ComparisonHooks hooks_;
  QString tender_;
  bool stale_ = false;
  bool rulesActive_ = false;
  std::array<double, 6> own_{};
  double maxShare_ = 100;
  QStringList best_;
  int bidderCount_ = 0;
  PriceEntry entry_;
};

}  // namespace awards
