/*
 * Computes the own totals of a tender, rebuilds its bidders' price lines, sums and ranks, and
 * keeps them in step while single prices are typed. SetTender filters the bidders and marks the
 * comparison stale; UpdateOwnTotals fills own_, whose last entry is the base of the bidders'
 * percentages, so it has to run before RebuildComparison. The rebuild writes the lines and sums,
 * ranks the totals in a second pass and then switches the price rules on. From there an edit
 * passes through BeforeEdit, CellChanged and BeforePost, which adjusts the bidder's sums by the
 * difference and marks the comparison stale again, as ranks are not recalculated there.
 */
#include "awards/core/Comparison.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderWalk.h"

namespace awards {

namespace {

// Index names of FVA and FVL.
constexpr char kBidderByTender[] = "0";  // AusNr, LKonto
constexpr char kLineByNumbers[] = "1";   // LiefNr, AusNr, KZ, LosNr, TitelNr, PosNr

bool IsShare(PriceColumn c) {
  return c != PriceColumn::Festpreis && c != PriceColumn::Other;
}

// Keeps an empty field apart from a stored 0, a difference BeginEdit relies on.
std::optional<double> Optional(const TBTRVTable& t, const char* field) {
  const TField* f = t.FindField(field);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsFloat();
}

// Fills the edit buffer only: the caller calls Edit before and Post after. Rang is left out on
// purpose of the field list, so posting sums for one line leaves the stored rank alone.
void WriteSums(TBTRVTable& t, const BidderSums& b) {
  for (int k = 0; k < 5; ++k) SetReal(t, kShareFields[k], b.shares[size_t(k)]);
  SetReal(t, "Festpreis", b.festpreis);
  SetReal(t, "Netto", b.netto);
  SetReal(t, "MwstProz", b.mwstProz);
  SetReal(t, "MwstWert", b.mwstWert);
  SetReal(t, "Brutto", b.brutto);
  SetReal(t, "ProzAnteil", b.prozAnteil);
}

BidderSums ReadSums(const TBTRVTable& t) {
  BidderSums b;
  for (int k = 0; k < 5; ++k) b.shares[size_t(k)] = Real(t, kShareFields[k]);
  b.festpreis = Real(t, "Festpreis");
  b.netto = Real(t, "Netto");
  b.mwstProz = Real(t, "MwstProz");
  b.mwstWert = Real(t, "MwstWert");
  b.brutto = Real(t, "Brutto");
  b.prozAnteil = Real(t, "ProzAnteil");
  return b;
}

// Derives the VAT, gross and percentage fields from netto, so it must run after every change of
// netto. With netto 200, a rate of 19 and an own total of 250 it gives 38, 238 and 80.
void Complete(BidderSums& b, double ownTotal) {
  const VatAmounts vat = VatOf(b.netto, b.mwstProz);
  b.mwstWert = vat.wert;
  b.brutto = vat.brutto;
  b.prozAnteil = ShareOf(b.netto, ownTotal);
}

// Moves the bidder cursor to the record found. Nothing is caught here, so both callers run it
// inside a try block.
bool FindBidder(TBTRVTable& bidders, const QString& tender, const QString& account) {
  bidders.SetIndexName(kBidderByTender);
  return bidders.FindKey({tender.toStdString(), account.toStdString()});
}

}  // namespace

bool IsPercentUnit(const QString& unit) {
  return unit.trimmed() == u"%";
}

bool CountsInSums(const QString& kz, int statDr) {
  return kz.trimmed() == u"P" && statDr != 3 && statDr != 7;
}

VatAmounts VatOf(double netto, double mwstProz) {
  if (mwstProz == 0) return {0, netto};
  const double wert = netto * mwstProz / 100;
  return {wert, netto + wert};
}

// A line total of 60 against an own total of 80 gives 75. The zero check avoids a division that
// would put infinity or NaN into the tables.
double ShareOf(double netto, double ownTotal) {
  return ownTotal == 0 ? 0 : netto / ownTotal * 100;
}

// Sorts indexes instead of the totals, so each rank can be written back at its bidder's place.
// Totals of 120, 0, 100 and 100 give the ranks 3, 32000, 1 and 1.
std::vector<int> RankTotals(const std::vector<double>& totals) {
  std::vector<int> ranks(totals.size(), kNoRank);
  std::vector<size_t> order;
  std::vector<long long> cents(totals.size());
  for (size_t i = 0; i < totals.size(); ++i) {
    // Sums of doubles can differ in far decimals; comparing whole cents makes 100.001 and 100.004
    // a tie.
    cents[i] = std::llround(totals[i] * 100);
    // A bidder with a total of 0 has no prices to compare; left out of the order, he keeps kNoRank
    // and does not become the cheapest.
    if (totals[i] != 0) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return cents[a] < cents[b]; });
  int rank = 0;
  for (size_t n = 0; n < order.size(); ++n) {
    // The rank is the place in the sorted order, taken anew only when the amount changes, which
    // leaves the gap after a tie.
    if (n == 0 || cents[order[n]] != cents[order[n - 1]]) rank = int(n) + 1;
    ranks[order[n]] = rank;
  }
  return ranks;
}

bool CellEditable(const QString& kz, const QString& unit, PriceColumn column) {
  if (kz.trimmed() != u"P" || column == PriceColumn::Other) return false;
  // On a "%" line only the fixed price fits, because only that branch of PriceEntry::Complete
  // divides the total by 100.
  return !(IsPercentUnit(unit) && IsShare(column));
}

// Slots 0 to 4 hold the shares, 5 the fixed price and 6 the total; Complete subtracts them by
// these indexes.
void PriceEntry::BeginEdit(const std::array<std::optional<double>, 7>& current) {
  for (size_t i = 0; i < current.size(); ++i)
    if (current[i]) old_[i] = *current[i];
}

void PriceEntry::CellChanged(PriceColumn column) {
  // Other columns leave no trace, so last_ names a price column whenever one of the flags is set.
  if (column == PriceColumn::Other) return;
  (IsShare(column) ? shares_ : fixed_) = true;
  last_ = column;
}

// Recalculates the line from the kind of price typed, then moves the bidder's sums by new minus
// remembered values. If neither kind was typed, the prices stay as they are and only the
// percentage is renewed. bidder may be null; then only the line is completed.
void PriceEntry::Complete(PriceLine& line, BidderSums* bidder, double ownTotal) {
  LinePrices& p = line.prices;
  // Both kinds typed: the one typed last decides, so the line never ends at 0.
  bool byShares = shares_, byFixed = fixed_;
  if (byShares && byFixed) {
    byShares = IsShare(last_);
    byFixed = !byShares;
  }
  if (byShares) {
    // Shares are prices per unit: 10 and 5 with a quantity of 4 give a unit price of 15 and a
    // total of 60. The fixed price is cleared so that only one kind of price remains.
    p.ep = std::accumulate(p.shares.begin(), p.shares.end(), 0.0);
    p.festpreis = 0;
    p.gesamt = p.ep * line.menge;
  } else if (byFixed) {
    p.shares = {};
    p.ep = p.festpreis;
    p.gesamt = p.ep * line.menge;
    // For a "%" unit the quantity is a percentage: a fixed price of 500 with a quantity of 3 gives
    // 1500 / 100 = 15.
    if (IsPercentUnit(line.unit)) p.gesamt /= 100;
  }
  line.posProz = ShareOf(p.gesamt, line.posGPreis);
  if (bidder && CountsInSums(line.kz, line.statDr)) {
    // As the rebuild sums them: shares by quantity, the fixed price and the total as they are.
    for (size_t k = 0; k < 5; ++k) bidder->shares[k] += (p.shares[k] - old_[k]) * line.menge;
    bidder->festpreis += p.festpreis - old_[5];
    // If the total rises from 60 to 75, netto grows by 15; the bidder's other lines need not be
    // read.
    bidder->netto += p.gesamt - old_[6];
    // The qualifier is needed because the member function of the same name hides the free one.
    awards::Complete(*bidder, ownTotal);
  }
  Clear();
}

// ---------------------------------------------------------------- Comparison

Comparison::Comparison(ComparisonTables tables, ComparisonHooks hooks)
    : t_(tables), hooks_(std::move(hooks)) {}

void Comparison::Tell(const QString& text) const {
  if (hooks_.Error) hooks_.Error(text);
}

// Resets the stale flag, best bidders and count even when no tender is open. own_ is not touched;
// UpdateOwnTotals clears it.
void Comparison::SetTender(const QString& tender) {
  tender_ = tender.trimmed();
  stale_ = true;
  best_.clear();
  bidderCount_ = 0;
  if (!t_.bidders || tender_.isEmpty()) return;
  try {
    t_.bidders->SetFiltered(false);
    ApplyExactFilter(*t_.bidders, ExactFilter("AusNr", tender_.toStdString()));
  } catch (const std::exception& e) {
    Tell(QString::fromUtf8(e.what()));
  }
}

void Comparison::UpdateOwnTotals() {
  own_ = {};
  if (tender_.isEmpty() || !t_.heads) return;
  TBTRVTable& head = *t_.heads;
  if (hooks_.Freeze) hooks_.Freeze(true);
  const TenderWalk walk = WalkTender(*t_.positions, uint32_t(Integer(head, "ErstePos")));
  for (const TenderPosition& p : walk.rows) {
    if (!CountsInSums(p.kz, p.statDr)) continue;
    // The shares are per unit and need the quantity, whereas gesamt already is the total of the
    // position.
    for (size_t k = 0; k < 5; ++k) own_[k] += p.shares[k] * p.menge;
    own_[5] += p.gesamt;
  }
  // Edit is called only from browse state, so an edit already under way goes on. The head stays in
  // edit afterwards and the caller has to post it.
  if (head.State() == TDataSetState::dsBrowse) head.Edit();
  for (int k = 0; k < 5; ++k) SetReal(head, kShareFields[k], own_[size_t(k)]);
  SetReal(head, "Netto", own_[5]);
  const VatAmounts vat = VatOf(own_[5], Real(head, "MwstProz"));
  SetReal(head, "MwstWert", vat.wert);
  SetReal(head, "Brutto", vat.brutto);
  if (hooks_.Freeze) hooks_.Freeze(false);
}

bool Comparison::ApplyPriceLineFilter(const QString& extra) {
  if (!t_.lines) return false;
  try {
    t_.lines->SetFiltered(false);
    std::string filter = ExactFilter("AusNr", tender_.toStdString());
    // The AND is added only with a condition behind it, as a dangling one would spoil the filter
    // expression.
    if (!extra.trimmed().isEmpty()) filter += " AND " + extra.trimmed().toStdString();
    ApplyExactFilter(*t_.lines, filter);
    return true;
  } catch (const std::exception&) {
    Tell(QString::fromUtf8(kPriceLinesFailed));
    return false;
  }
}

// Matches every walked position with every bidder, updating or appending one price line per pair,
// and sums as it goes. Ranks need all totals, so they follow in a second pass over the bidders.
void Comparison::RebuildComparison() {
  TBTRVTable* heads = t_.heads;
  // A position still being edited is posted first, even if the comparison is not stale, so that
  // the walk reads the new values.
  if (t_.positions && t_.positions->State() != TDataSetState::dsBrowse &&
      t_.positions->State() != TDataSetState::dsInactive)
    t_.positions->Post();
  if (!stale_ || tender_.isEmpty() || !heads || !t_.bidders || !t_.lines) return;
  if (hooks_.Status) hooks_.Status(QStringLiteral("Daten werden aktualisiert..."));
  if (hooks_.Busy) hooks_.Busy(true);
  maxShare_ = 100;
  best_.clear();
  // With the rules off, BeforePost returns at once. Otherwise the posts below could complete lines
  // and shift the bidder's sums while they are being built.
  rulesActive_ = false;
  if (hooks_.Freeze) hooks_.Freeze(true);
  // The lines are written unfiltered (each write of a filtered table checks the filter again);
  // the filter is set once they are.
  t_.lines->SetFiltered(false);

  const double vatRate = Real(*heads, "MwstProz");
  const TenderWalk walk = WalkTender(*t_.positions, uint32_t(Integer(*heads, "ErstePos")));
  TBTRVTable& lines = *t_.lines;
  TBTRVTable& bidders = *t_.bidders;
  const std::string tender = tender_.toStdString();
  std::vector<QString> accounts;
  std::vector<double> totals;
  lines.SetIndexName(kLineByNumbers);
  // One engine transaction for the run's writes: a line that fails is skipped, not undone.
  TVAccessTransaction transaction(&lines.GetDatabase());
  // If the transaction cannot be started, the writes go on without it and the commit below is
  // skipped.
  const bool inTransaction = transaction.Begin() == 0;
  for (bidders.First(); !bidders.Eof(); bidders.Next()) {
    const QString account = Text(bidders, "LKonto");
    const std::string liefNr = account.toStdString();
    BidderSums sums;
    sums.mwstProz = vatRate;
    int index = 0;
    for (const TenderPosition& p : walk.rows) {
      // Raised before the try block, so IDX stays the position's place in the walk, counted from
      // 1, even when an earlier line failed.
      ++index;
      try {
        if (lines.FindKey({liefNr, tender, p.kz.toStdString(), p.lotKey.toStdString(),
                           p.titleKey.toStdString(), p.posNr.toStdString()}))
          lines.Edit();
        else
          lines.Append();
        // Only the position's data is overwritten. The shares, the fixed price and the total are
        // the bidder's own entries and are merely read, so a rebuild keeps what was typed.
        SetInteger(lines, "IDX", index);
        SetText(lines, "LiefNr", account);
        SetText(lines, "AusNr", tender_);
        SetText(lines, "Kommnr", p.kommNr);
        SetText(lines, "KZ", p.kz);
        SetText(lines, "LosNr", p.lotKey);
        SetText(lines, "TitelNr", p.titleKey);
        SetText(lines, "PosNr", p.posNr);
        SetText(lines, "Kennung", p.kennung);
        SetText(lines, "Pos_Konto", p.posKonto);
        SetText(lines, "Bez1", p.bez1);
        SetText(lines, "Bez2", p.bez2);
        SetReal(lines, "Menge", p.menge);
        SetInteger(lines, "StatDr", p.statDr);
        SetText(lines, "Einheit", p.einheit);
        SetInteger(lines, "PosSelbst", int32_t(p.posSelbst));
        SetReal(lines, "Prozent", p.prozent);
        SetReal(lines, "PosGPreis", p.gesamt);
        const double gesamt = Real(lines, "Gesamt");
        SetReal(lines, "PosProz", ShareOf(gesamt, p.gesamt));
        if (CountsInSums(p.kz, p.statDr)) {
          // Same weighting as in PriceEntry::Complete: shares times quantity, fixed price and
          // total as stored. The two must stay alike, or sums would jump between a post and the
          // next rebuild.
          for (size_t k = 0; k < 5; ++k) sums.shares[k] += Real(lines, kShareFields[k]) * p.menge;
          sums.festpreis += Real(lines, "Festpreis");
          sums.netto += gesamt;
        }
        lines.Post();
      } catch (const std::exception& e) {
        if (lines.State() != TDataSetState::dsBrowse) lines.Cancel();
        Tell(QStringLiteral("Fehler beim Preisvergleich! ") + p.posNr.trimmed() +
             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
      }
    }
    Complete(sums, own_[5]);
    try {
      bidders.Edit();
      WriteSums(bidders, sums);
      // Clears the old rank, since the second pass skips unranked bidders and would leave an
      // outdated one standing.
      SetInteger(bidders, "Rang", kNoRank);
      bidders.Post();
    } catch (const std::exception& e) {
      if (bidders.State() != TDataSetState::dsBrowse) bidders.Cancel();
      Tell(QStringLiteral("Fehler beim Preisvergleich! ") + account + QStringLiteral("\r\n") +
           QString::fromUtf8(e.what()));
    }
    // Starts at 100, so the maximum never falls below the own total's share even if all bidders
    // are cheaper.
    maxShare_ = std::max(maxShare_, sums.prozAnteil);
    // accounts and totals grow together, also after a failed write, because the ranks are matched
    // to the accounts by index.
    accounts.push_back(account);
    totals.push_back(sums.netto);
  }

  if (inTransaction && transaction.Commit() != 0) Tell(QString::fromUtf8(kPriceLinesFailed));
  ApplyPriceLineFilter();

  const std::vector<int> ranks = RankTotals(totals);
  for (size_t i = 0; i < accounts.size(); ++i) {
    if (ranks[i] == kNoRank) continue;
    try {
      if (!FindBidder(bidders, tender_, accounts[i])) continue;
      bidders.Edit();
      SetInteger(bidders, "Rang", ranks[i]);
      bidders.Post();
      // Bidders tied for the lowest total all have rank 1, so the list can hold several accounts.
      if (ranks[i] == 1 && !accounts[i].isEmpty()) best_ << accounts[i];
    } catch (const std::exception& e) {
      if (bidders.State() != TDataSetState::dsBrowse) bidders.Cancel();
      Tell(QString::fromUtf8(e.what()));
    }
  }
  rulesActive_ = true;
  if (hooks_.Freeze) hooks_.Freeze(false);
  stale_ = false;
  if (hooks_.Busy) hooks_.Busy(false);
}

// Relies on the filter set by SetTender and leaves the bidder table at its end.
int Comparison::CountBidders() {
  bidderCount_ = 0;
  if (!t_.bidders || tender_.isEmpty()) return 0;
  for (t_.bidders->First(); !t_.bidders->Eof(); t_.bidders->Next()) {
    ++bidderCount_;
    if (Integer(*t_.bidders, "Rang") == 1) best_ << Text(*t_.bidders, "LKonto");
  }
  return bidderCount_;
}

QString Comparison::BidderBand(int count) {
  return count == 0 ? QStringLiteral("Es wurden keine Lieferanten zugeordnet.")
                    : QString::number(count) + QStringLiteral(" Lieferant(en) zugeordnet.");
}

void Comparison::BeforeEdit() {
  if (!t_.lines) return;
  const TBTRVTable& l = *t_.lines;
  // The order must match the slots of PriceEntry: five shares, fixed price, total.
  entry_.BeginEdit({Optional(l, "Lohn"), Optional(l, "Material"), Optional(l, "Fremdlei"),
                    Optional(l, "Geraet"), Optional(l, "Sonstiges"), Optional(l, "Festpreis"),
                    Optional(l, "Gesamt")});
}

// Completes the line in its buffer and posts the changed sums to the bidder; the line itself is
// posted by the caller if this returns true.
bool Comparison::BeforePost() {
  if (!rulesActive_ || !t_.lines) return true;
  TBTRVTable& l = *t_.lines;
  bool ok = true;
  try {
    PriceLine line;
    for (size_t k = 0; k < 5; ++k) line.prices.shares[k] = Real(l, kShareFields[k]);
    line.prices.festpreis = Real(l, "Festpreis");
    line.prices.ep = Real(l, "EP");
    line.prices.gesamt = Real(l, "Gesamt");
    line.kz = Text(l, "KZ");
    line.statDr = Integer(l, "StatDr");
    line.unit = Text(l, "Einheit");
    line.menge = Real(l, "Menge");
    line.posGPreis = Real(l, "PosGPreis");
    const QString account = Text(l, "LiefNr");
    BidderSums sums;
    // Without a matching bidder the line is still completed, and just the sums are left out.
    const bool found = t_.bidders && FindBidder(*t_.bidders, tender_, account);
    if (found) sums = ReadSums(*t_.bidders);
    entry_.Complete(line, found ? &sums : nullptr, own_[5]);
    for (size_t k = 0; k < 5; ++k) SetReal(l, kShareFields[k], line.prices.shares[k]);
    SetReal(l, "Festpreis", line.prices.festpreis);
    SetReal(l, "EP", line.prices.ep);
    SetReal(l, "Gesamt", line.prices.gesamt);
    SetReal(l, "PosProz", line.posProz);
    if (found) {
      t_.bidders->Edit();
      WriteSums(*t_.bidders, sums);
      t_.bidders->Post();
    }
  } catch (const std::exception& e) {
    // Takes the bidder table out of a half-done edit, so later searches and edits do not start on
    // pending changes.
    if (t_.bidders && t_.bidders->State() != TDataSetState::dsBrowse) t_.bidders->Cancel();
    Tell(QString::fromUtf8(e.what()));
    ok = false;
  }
  // Needed for the error path, where an exception may have come before Complete cleared the flags;
  // they would otherwise count for the next line.
  entry_.Clear();
  stale_ = true;
  return ok;
}

}  // namespace awards
