// The document print's valuation of percentage positions: the quantities a run bills of a position,
// the memo of the bases already printed, and the base of a percentage position computed again from
// the run's quantities, so that partial and final invoices value it by what they bill.
//
// The base follows the one rule of calc::PercentBase (what counts in the range, the kind of base,
// "@" as the whole price); on top of it the print converts to euro, values nested percentage
// positions afresh (through the memo, or by computing their own base), guards against two
// percentage positions whose ranges contain each other, and tells a missing start or end. The
// walk goes through projects::ChainWalker: a chain that leads back to a record already passed
// ends the walk with a message instead of running in a circle.
//
// Nothing here shows a window: messages go through TDocPrintMessages. The views belong to the
// caller; PercentBase moves the position view, the caller positions it again afterwards.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

#include "calc/core/PercentBase.h"
#include "documents/core/DocPrintHooks.h"

class TVAccess;

namespace print {

// `MENGE01` for n = 0, `MENGE02` .. `MENGE41` for partial invoices 1..40 of the position record in
// the view's buffer, read to 3 decimals and rounded by its unit `EM`; 0 for other n.
double PartialQuantity(const TVAccess& position, int n);
// What a run bills of the position: cumulative with partialNo > 0 the sum of the partial
// quantities 1..partialNo, else the partial quantity of partialNo.
double RunQuantity(const TVAccess& position, int partialNo, bool cumulative);

// The bases of the percentage positions printed so far in a run, keyed by `LosNr`, `TitelNr` and
// `PosNr` as read (not trimmed). Cleared at the start of every run.
class PercentMemo {
 public:
  static QString Key(const QString& losNr, const QString& titelNr, const QString& posNr) {
    return losNr + titelNr + posNr;
  }
  void Clear() { bases_.clear(); }
  void Insert(const QString& key, double base) { bases_.insert(key, base); }
  const double* Find(const QString& key) const {
    const auto it = bases_.constFind(key);
    return it == bases_.constEnd() ? nullptr : &it.value();
  }
  qsizetype Size() const { return bases_.size(); }

 private:
  QHash<QString, double> bases_;
};

// The run state of the crossed-reference test: the position numbers (trimmed) of the percentage
// positions whose base is being computed through a nested one, and whether the warning was shown.
struct PercentProgress {
  QSet<QString> inProgress;
  bool warned = false;
  void Reset() {
    inProgress.clear();
    warned = false;
  }
};

// What a run's options and kind tell the valuation.
struct PercentRun {
  uint32_t firstPosition = 0;    // the project's `Erstepos`
  bool cumulative = false;       // "SchlussRech" or "TeilRechnung" with Cumulative set
  bool supplementsOnly = false;  // "nur Nachträge": supplements count too
  bool euro = false;             // "Ausgabe Euro"
  double euroRate = 0;           // the firm's euro rate; 0 converts nothing
  bool rangeWarnings = true;     // tell a range whose start or end is not in the chain
};

class DocPrintPercent {
 public:
  // All references are borrowed and must outlive the object.
  DocPrintPercent(TVAccess& positions, const PercentRun& run, PercentMemo& memo,
                  PercentProgress& progress, const TDocPrintMessages& messages)
      : view_(positions), run_(run), memo_(memo), progress_(progress), messages_(messages) {}

  // The base of the percentage position ownPosNr over range for partial invoice partialNo
  // (0..40) on print level 1..3, rounded to 2 decimals.
  double PercentBase(const calc::PercentRange& range, const QString& ownPosNr, int partialNo,
                     int level);

 private:
  friend class PrintChainCursor;

  TVAccess& view_;
  PercentRun run_;
  PercentMemo& memo_;
  PercentProgress& progress_;
  const TDocPrintMessages& messages_;
};

}  // namespace print
