#pragma once
// The rules of a subtotal record (`KZ` "P", `Kennung` "Z") of the project chain that need no
// window: the stretch of the chain it sums, which records count, and whether a new subtotal may
// be inserted behind a band.
//
// A subtotal with a range ("von" `VP_*`, "bis" `BP_*`) sums from the position record that carries
// the range start up to the record before the first one beyond the range end, or before the
// subtotal itself. Without a range, or when its start is not found, it sums from the chain's first
// record up to the end marker (the record it stands behind) and never past itself.
//
// What a caller may rely on:
// - Every walk follows `NAECHST` through the ChainWalker; a read that fails, a link back or a self
//   link ends it with the sum reached so far. Nothing is written.
// - Lot, title and position numbers are compared as one key of justified numbers, lot first: "10"
//   comes after "9", and a record of a smaller lot is never beyond the range end.
// - The chain view's record buffer holds whatever was read last; its key number is kept.
// Main thread only.

#include <QChar>
#include <QString>
#include <cstdint>

#include "projectdata/core/ChainWalker.h"

class TVAccess;

namespace editor {

// The range of a subtotal, as its record holds it (untrimmed).
struct SubtotalRange {
  QString vpLosNr, vpTitelNr, vpPosNr;
  QString bpLosNr, bpTitelNr, bpPosNr;

  // The six range fields of the record in view's buffer.
  static SubtotalRange Read(const TVAccess& view);
  void Write(TVAccess& view) const;

  // The record's trimmed numbers are the range start; a start without lot and title needs a
  // position number.
  bool IsStart(const QString& losNr, const QString& titelNr, const QString& posNr) const;
  // A record of these numbers lies behind the range end.
  bool IsBeyondEnd(const QString& losNr, const QString& titelNr, const QString& posNr) const;
};

// -1, 0 or 1 as (lot, title, position) a sorts before, with or after b; each part trimmed and
// justified as the chain's keys hold numbers.
int CompareChainNumbers(const QString& losA, const QString& titelA, const QString& posA,
                        const QString& losB, const QString& titelB, const QString& posB);

// The record in view's buffer adds its `Gesamt` to a subtotal: a position (`KZ` "P") that is no
// subtotal and counts in the totals (`StatDr` 0, 2, 4, 5 or 6, no supplement).
bool CountsInSubtotal(const TVAccess& view);

// The record in view's buffer carries lot, title and position numbers of its own: a lot, a title
// or a position. Texts, pictures and subtotals are numbered by their chain position and never
// end a range.
bool HasChainNumbers(const TVAccess& view);

struct SubtotalSum {
  double sum = 0;
  // The walk began at the range start (false: at the chain's first record).
  bool fromRangeStart = false;
  // How the walk ended; kEnd also when it stopped at the range end or at the end marker.
  projects::ChainOutcome outcome = projects::ChainOutcome::kEnd;
  // The engine's status of a failed read, else 0.
  int16_t status = 0;
};

// Sums the subtotal of range on chain (any view of the chain file). projectKey: `Key` of the
// project record; first: the chain's first record (`ErstePos`); own: the subtotal's own chain
// position (0 while it is not stored); endMarker: the record it stands behind (0: at the chain's
// head, nothing before it).
SubtotalSum ComputeSubtotal(TVAccess& chain, const QString& projectKey, uint32_t first,
                            const SubtotalRange& range, uint32_t own, uint32_t endMarker);

// Why a new subtotal cannot go behind the band of kind letter kind whose record is at position
// (0: not stored): one of the messages below, or empty when it can. Reads the record at position
// and the one after it on chain.
QString SubtotalInsertRefusal(TVAccess& chain, QChar kind, uint32_t position);

inline const QString kSubtotalNotInsertable =
    QStringLiteral("Die Zwischensumme kann nicht eingefügt werden.");
inline const QString kSubtotalAfterSubtotal =
    QStringLiteral("An dieser Stelle gibt es bereits eine Zwischensumme.");
inline const QString kSubtotalBeforeSubtotal =
    QStringLiteral("An dieser Stelle befindet sich bereits eine Zwischensumme.");

}  // namespace editor
