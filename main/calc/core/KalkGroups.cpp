// The sheets "Gruppen" and "Deckung": sums by calculation group and by lot, title or project, and
// the factors that follow from new group factors or a wanted coverage per hour.
#include <QHash>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "calc/core/KalkSheets.h"
#include "calc/core/KalkSheetsInternal.h"

namespace calc {

namespace {

const QString kGroupQuestion = QStringLiteral(
    "HINWEIS!\r\rDurch die Gruppenkalkulation werden die\rFaktoren der entsprechenden "
    "Positionen\rverändert und neu berechnet!\rFestpreise bleiben unverändert!\r\rFaktoren im "
    "Projekt verändern??"
    "?!");

const QString kCoverageQuestion = QStringLiteral(
    "ACHTUNG!\r\rDurch die Deckungsbeitragskalkulation werden\rdie Faktoren der entsprechenden "
    "Positionen\rverändert und neu berechnet!\rFestpreise bleiben unverändert!\r\rFaktoren im "
    "Projekt verändern??"
    "?!");

// The positions the sums take: priced and counted, no supplement.
bool Summed(const TKalkZeile& row) {
  return row.Art == 'P' && row.Counts() && !row.Nachtrag;
}

// Gross over net, so 150 over 100 gives 1.5. A zero on either side gives no factor at all, which
// the callers must tell apart from a factor of 0.
std::optional<double> Ratio(double gross, double net) {
  if (gross == 0 || net == 0) return std::nullopt;
  return gross / net;
}

// Netto, Brutto, Differenz and the factors of the panel from the sums.
void FillFromSums(GroupPanel& p, const TGrpZeile& g) {
  p.Nges = p.Bges = 0;
  for (int r = 1; r <= kTotalsRows; ++r) {
    p.N[r] = g.Netto[r];
    p.B[r] = g.Brutto[r];
    p.D[r] = p.B[r] - p.N[r];
    p.Nges += p.N[r];
    p.Bges += p.B[r];
  }
  // A kind without gross or cost shows no factor rather than another group's.
  for (int k = 1; k <= kCostKinds; ++k) p.F[k] = Ratio(p.B[k], p.N[k]);
  p.Dges = p.Bges - p.Nges;
  // The overall factor comes from the totals and is not an average of the factors by kind: 150
  // over 100 and 360 over 300 give 510 / 400 = 1.275, not 1.35.
  p.Fges = Ratio(p.Bges, p.Nges);
}

// A title matches only together with its lot, so the same title number under another lot stays
// out. A kind other than 'L' or 'T' takes every summed position.
bool InScope(const TKalkZeile& row, const CoverageScope& scope) {
  if (!Summed(row)) return false;
  if (scope.Kind == 'L') return row.LosNr == scope.LosNr;
  if (scope.Kind == 'T') return row.LosNr == scope.LosNr && row.TitelNr == scope.TitelNr;
  return true;
}

}  // namespace

// ---- Groups

KalkGroupSheet::KalkGroupSheet(KalkRowStore& store, const KalkMultipliers& endMult,
                               GroupLookup lookup, MessageService& messages)
    : store_(store), endMult_(endMult), lookup_(std::move(lookup)), messages_(messages) {}

// Rebuilds the groups from the rows of the current level, in the order in which each group first
// appears. Factors typed but not applied are dropped, since the panel and the changed flag start
// afresh. An index outside the new list leaves no row entered.
void KalkGroupSheet::LoadGroupList(int select) {
  changed_ = false;
  remembered_ = -1;
  rows_.clear();
  panel_ = GroupPanel();
  const int l = store_.Level();
  CheckSheetLevel(l);
  // Maps a group to its index in rows_ and not to its address, because push_back may move the
  // elements.
  QHash<QString, int> byGroup;
  const int count = store_.RowCount();
  for (int i = 0; i < count; ++i) {
    TKalkZeile row;
    if (!store_.GetRow(i, row) || !Summed(row)) continue;
    // The cut to 10 characters decides which positions fall together. ApplyGroupFactors cuts the
    // same way, so both must change together.
    const QString gruppe = row.Gruppe.left(10);
    auto found = byGroup.constFind(gruppe);
    int at = 0;
    if (found == byGroup.constEnd()) {
      TGrpZeile g;
      g.Gruppe = gruppe;
      if (lookup_) g.Bez = lookup_(gruppe).value_or(kNoGroupText).left(40);
      at = static_cast<int>(rows_.size());
      byGroup.insert(gruppe, at);
      rows_.push_back(g);
    } else {
      at = *found;
    }
    TGrpZeile& g = rows_[size_t(at)];
    const auto add = [&g](int r, double gross, double net) {
      g.Brutto[r] += gross;
      g.Netto[r] += net;
      g.Gewinn[r] = g.Brutto[r] - g.Netto[r];
    };
    // The percent unit is tested before the fixed price, so a percent position with a fixed price
    // goes to row 7 and not to row 6. Only the last branch multiplies by the quantity.
    if (row.Einheit.startsWith(u'%'))
      add(7, row.Wert[7][l], row.Netto[7][l]);
    else if (row.FestOn[l])
      add(6, row.Wert[6][l], row.Netto[6][l]);
    else
      for (int k = 1; k <= kCostKinds; ++k)
        add(k, row.Menge * row.Wert[k][l], row.Menge * row.Netto[k][l]);
  }
  if (select >= 0 && select < static_cast<int>(rows_.size())) {
    ShowGroupDetails(select);
    EnterRow(select);
  }
}

// Recomputes the panel from the row's sums and leaves the new factors FN alone, so it can run
// after every entry. With a net of 200, a gross of 300 and a new factor of 1.8, the new gross is
// 360.
void KalkGroupSheet::ShowGroupDetails(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  GroupPanel& p = panel_;
  FillFromSums(p, rows_[size_t(row)]);
  p.BNges = 0;
  for (int r = 1; r <= kTotalsRows; ++r) {
    // Without a new factor the kind keeps its gross.
    p.BN[r] = r <= kCostKinds && p.FN[r] ? p.N[r] * *p.FN[r] : p.B[r];
    p.BNges += p.BN[r];
  }
  p.FNges = Ratio(p.BNges, p.Nges);
}

void KalkGroupSheet::EnterRow(int row) {
  // Entering the remembered row again does nothing, otherwise factors already typed for it would
  // be overwritten. LoadGroupList resets remembered_ to -1, so that its own call gets past this
  // test.
  if (row == remembered_ || row < 0 || row >= static_cast<int>(rows_.size())) return;
  ShowGroupDetails(row);
  // The first ShowGroupDetails call has to come before this loop, as it computes the F values
  // copied here. The second one works out the new gross from the copied factors.
  for (int k = 1; k <= kCostKinds; ++k) panel_.FN[k] = panel_.F[k];
  remembered_ = row;
  ShowGroupDetails(row);
}

void KalkGroupSheet::SetNewFactor(int kind, std::optional<double> value) {
  if (kind < 1 || kind > kCostKinds) return;
  // The comparison is between optionals, so clearing a factor counts as a change, while typing the
  // same value again does not.
  if (panel_.FN[kind] != value) {
    panel_.FN[kind] = value;
    changed_ = true;
  }
  ShowGroupDetails(remembered_);
}

void KalkGroupSheet::LeaveRow(int row) {
  if (changed_) ApplyGroupFactors(row);
}

// Writes the panel's new factors into the positions of the row's group, so the panel must still
// hold the factors meant for that row. Without a Yes no position is touched, but the list is
// reloaded all the same and the typed factors are lost.
void KalkGroupSheet::ApplyGroupFactors(int row) {
  const int l = store_.Level();
  if (row >= 0 && row < static_cast<int>(rows_.size()) &&
      AskYesNo(messages_, kGroupQuestion) == MessageAnswer::Yes) {
    const QString gruppe = rows_[size_t(row)].Gruppe;
    const int count = store_.RowCount();
    for (int i = 0; i < count; ++i) {
      TKalkZeile pos;
      if (!store_.GetRow(i, pos) || pos.Art != 'P' || pos.Nachtrag) continue;
      if (pos.Gruppe.left(10) != gruppe) continue;
      // Alternatives and contingents are not summed but do take their group's factors.
      if (!(pos.StatDr == 0 || (pos.StatDr >= 2 && pos.StatDr <= 7))) continue;
      for (int k = 1; k <= kCostKinds; ++k) {
        // A kind without a new factor leaves the position's own factor as it is.
        if (!panel_.FN[k]) continue;
        // The panel's factor already includes the end multiplier, so it is divided out before
        // storing: a new factor of 1.5 with a multiplier of 1.2 stores 1.25. A multiplier of 0
        // counts as 1, which avoids a division by zero.
        const double m = endMult_[k][l] == 0 ? 1 : endMult_[k][l];
        pos.Faktor[k][l] = *panel_.FN[k] / m;
      }
      store_.SetRow(i, pos);
      store_.CalcRow(pos, i, false);
      store_.WriteRow(i);
    }
  }
  changed_ = false;
  store_.StartTotals(true, false);
  // The index is passed by value, so it survives the reset of remembered_ inside and the same row
  // is entered again.
  LoadGroupList(remembered_);
}

void KalkGroupSheet::ChangeLevel(int level) {
  CheckSheetLevel(level);
  // Must run before SetLevel, because the factors are written to the level the store has at that
  // moment.
  if (changed_) ApplyGroupFactors(remembered_);
  const int select = remembered_;
  store_.SetLevel(level);
  LoadGroupList(select);
}

// ---- Coverage

TGrpZeile SumCoverage(const KalkRowStore& store, int level, const CoverageScope& scope) {
  CheckSheetLevel(level);
  const int l = level;
  TGrpZeile s;
  const auto add = [&s](int r, double gross, double net) {
    s.Brutto[r] += gross;
    s.Netto[r] += net;
    s.Gewinn[r] = s.Brutto[r] - s.Netto[r];
  };
  const int count = store.RowCount();
  for (int i = 0; i < count; ++i) {
    TKalkZeile row;
    if (!store.GetRow(i, row) || !InScope(row, scope)) continue;
    const double q = row.Menge;
    const bool percent = row.Einheit.startsWith(u'%');
    if (!row.FestOn[l]) {
      // Percent positions add no time. Neither do fixed prices, which never reach this branch.
      if (!percent) s.Zeit += q * row.Zeit1[l];
      for (int k = 1; k <= kCostKinds; ++k) add(k, q * row.Wert[k][l], q * row.Netto[k][l]);
    } else if (percent) {
      add(7, row.Wert[7][l], row.Netto[7][l]);
    } else {
      add(6, q * row.Preis[l], q * row.Netto[6][l]);
    }
  }
  return s;
}

KalkCoverageSheet::KalkCoverageSheet(KalkRowStore& store, MessageService& messages)
    : store_(store), messages_(messages) {}

void KalkCoverageSheet::FillCoverageList(const QString& kommNr, const QStringList& projectFields) {
  changed_ = false;
  entries_.clear();
  QStringList head;
  for (const QString& field : projectFields) head << field.trimmed();
  // Entry 0 stands for the whole project. Its row index 0 is only a filler, as ScopeOf returns
  // before reading it.
  entries_.push_back({QStringLiteral("Kommision: ") + kommNr + u' ' + head.join(u' '), 0});
  const int count = store_.RowCount();
  for (int i = 0; i < count; ++i) {
    TKalkZeile row;
    if (!store_.GetRow(i, row)) continue;
    if (row.Art == 'L') {
      // Leaves two characters for the lot number and 40 or a little more for the description. The
      // title line below leaves ten for its number.
      const QString text = ((QStringLiteral("L: ") + row.LosNr).left(5) + u' ').left(6);
      entries_.push_back({(text + row.Bez).left(46), i});
    } else if (row.Art == 'T') {
      const QString text = ((QStringLiteral("T: ") + row.TitelNr).left(13) + u' ').left(14);
      entries_.push_back({(text + row.Bez).left(54), i});
    }
  }
  sums_ = SumCoverage(store_, store_.Level(), CoverageScope{});
  ShowCoverage(false);
  selected_ = 0;
}

// Works in two directions: from the sums to the coverage per hour, or, with fromEntered, from the
// typed coverage to the new gross. The time is in minutes, hence the 60: a difference of 200 over
// 480 minutes is 25 per hour.
void KalkCoverageSheet::ShowCoverage(bool fromEntered) {
  GroupPanel& p = panel_;
  FillFromSums(p, sums_);
  const double t = sums_.Zeit;
  if (t != 0) {
    for (int k = 1; k <= kCostKinds; ++k) {
      double c = 0;
      if (fromEntered) {
        // A typed coverage of 30 over 480 minutes on a net of 500 gives a new gross of 500 + 30 *
        // 480 / 60 = 740. A coverage of 0 or an empty entry brings the new gross down to the net.
        c = p.FN[k].value_or(0);
      } else {
        c = p.D[k] != 0 ? p.D[k] / t * 60 : 0;
        p.FN[k] = c;
      }
      // A kind without cost, or without coverage, keeps its gross.
      if (fromEntered && c == 0)
        p.BN[k] = p.N[k];
      else
        p.BN[k] = p.N[k] != 0 && c != 0 ? p.N[k] + c * t / 60 : p.B[k];
    }
    p.BN[6] = sums_.Brutto[6];
    p.BN[7] = sums_.Brutto[7];
  } else {
    // Without time there is no coverage per hour, so the gross stays and even typed values go back
    // to 0.
    for (int r = 1; r <= kTotalsRows; ++r) p.BN[r] = p.B[r];
    for (int k = 1; k <= kCostKinds; ++k) p.FN[k] = 0.0;
  }
  double coverage = 0;
  p.BNges = 0;
  for (int k = 1; k <= kCostKinds; ++k) coverage += p.FN[k].value_or(0);
  for (int r = 1; r <= kTotalsRows; ++r) p.BNges += p.BN[r];
  // FNges holds the sum of the coverages here, whereas the group sheet keeps a ratio in the same
  // field.
  p.FNges = coverage;
}

// Entries refer to rows by index, so the list must be filled again once rows are added, removed or
// moved.
CoverageScope KalkCoverageSheet::ScopeOf(int entry) const {
  CoverageScope scope;
  if (entry <= 0 || entry >= static_cast<int>(entries_.size())) return scope;
  TKalkZeile row;
  if (!store_.GetRow(entries_[size_t(entry)].RowIndex, row)) return scope;
  scope.Kind = row.Art;
  scope.LosNr = row.LosNr;
  scope.TitelNr = row.TitelNr;
  return scope;
}

void KalkCoverageSheet::Select(int entry) {
  // Has to come before selected_ changes, since the factors go to the positions of the entry still
  // selected.
  if (changed_) ApplyCoverageFactors();
  selected_ = entry;
  sums_ = SumCoverage(store_, store_.Level(), ScopeOf(entry));
  ShowCoverage(false);
}

void KalkCoverageSheet::SetCoverage(int kind, std::optional<double> value) {
  if (kind < 1 || kind > kCostKinds || panel_.FN[kind] == value) return;
  panel_.FN[kind] = value;
  changed_ = true;
  ShowCoverage(true);
}

bool KalkCoverageSheet::ApplyCoverageFactors() {
  if (AskYesNo(messages_, kCoverageQuestion) != MessageAnswer::Yes) return false;
  const int l = store_.Level();
  const CoverageScope scope = ScopeOf(selected_ < 0 ? 0 : selected_);
  const int count = store_.RowCount();
  for (int i = 0; i < count; ++i) {
    TKalkZeile row;
    if (!store_.GetRow(i, row) || !InScope(row, scope)) continue;
    for (int k = 1; k <= kCostKinds; ++k) {
      // A kind without cost in scope keeps its factor: there is nothing to divide by.
      if (panel_.N[k] == 0) continue;
      // Each position in scope gets the same factor, as the panel does not change during the loop:
      // 740 over 500 stores 1.48. A new gross of 0 stores 1.
      row.Faktor[k][l] = panel_.BN[k] != 0 ? panel_.BN[k] / panel_.N[k] : 1;
    }
    store_.SetRow(i, row);
    store_.CalcRow(row, i, false);
    store_.WriteRow(i);
  }
  changed_ = false;
  store_.StartTotals(true, false);
  // The sums are taken again from the recalculated rows, so the panel shows what the new factors
  // really yield.
  sums_ = SumCoverage(store_, l, scope);
  ShowCoverage(false);
  return true;
}

void KalkCoverageSheet::ChangeLevel(int level) {
  CheckSheetLevel(level);
  if (changed_) ApplyCoverageFactors();
  store_.SetLevel(level);
  // The list as clicked, without asking a second time.
  const int entry = selected_ < 0 ? 0 : selected_;
  selected_ = entry;
  sums_ = SumCoverage(store_, store_.Level(), ScopeOf(entry));
  ShowCoverage(false);
}

CoveragePopupValues KalkCoverageSheet::PopupValues() const {
  const double t = sums_.Zeit;
  if (t == 0) return {QStringLiteral("keine Zeit"), QStringLiteral("keine Zeit")};
  const auto text = [](double v) {
    return TControllKeys::RightJustify(QString::fromStdString(controll::FixedText(v, 2)), 10);
  };
  // With 480 minutes, a gross of 400 and a difference of 100 for kind 1, and a difference of 60
  // for kind 2, the values are 460 / 480 * 60 = 57.5 and 160 / 480 * 60 = 20.
  return {text((panel_.B[1] + panel_.D[2]) / t * 60), text((panel_.D[1] + panel_.D[2]) / t * 60)};
}

}  // namespace calc
