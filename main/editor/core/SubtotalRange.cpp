/*
 * Sums the stretch of the project chain that belongs to a subtotal and decides where a new
 * subtotal may go. ComputeSubtotal asks for the range start by key and walks from there, or from
 * the chain's first record when that finds nothing. The helpers judge the record in the view's
 * buffer, which each step of a walk and each direct read replaces, so a record's fields must be
 * read before the next one is fetched.
 */
#include "editor/core/SubtotalRange.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "editor/core/WKStreamController.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using projects::fields::Text;
using projects::fields::Trimmed;

void SetText(TVAccess& view, const char* field, const QString& value) {
  view.SetFieldValue(field, value.toStdString());
}

// An empty `KZ` reads as a blank.
QChar Kind(const TVAccess& view) {
  const QString kz = Text(view, "KZ");
  // A zero character in front counts as empty too.
  return kz.isEmpty() || kz.front() == QChar(0) ? QChar(u' ') : kz.front();
}

bool IsSubtotal(const TVAccess& view) {
  return Kind(view) == u'P' && Trimmed(view, "KENNUNG") == u"Z";
}

// The chain's keys hold lots in 2 and titles and positions in 10 characters; justified the same
// way, numbers sort as numbers ("9" before "10").
QString LotKey(const QString& losNr) {
  return TControllKeys::JustifyKey(losNr.trimmed(), 2);
}

QString NumberKey(const QString& number) {
  return TControllKeys::JustifyKey(number.trimmed(), 10);
}

int Compare(const QString& a, const QString& b) {
  // QString::compare promises only the sign of its result, while callers of CompareChainNumbers
  // may rely on -1, 0 or 1.
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void Add(SubtotalSum& result, const TVAccess& view) {
  if (!CountsInSubtotal(view)) return;
  // Rounded at each addition, so small binary remainders do not build up over a long chain.
  result.sum = TControllKeys::Round2(result.sum + projects::fields::Real(view, "GESAMT"));
}

void Finish(SubtotalSum& result, const projects::ChainWalker& walk) {
  // A loop left by break leaves the walker unended, and its own outcome would still say that it is
  // walking; a stop at the range end or end marker is a regular end.
  result.outcome = walk.Ended() ? walk.Outcome() : projects::ChainOutcome::kEnd;
  result.status = walk.Status();
}

// The record that carries the range start, found by its key; 0 when there is none.
uint32_t FindRangeStart(TVAccess& chain, const QString& projectKey, const SubtotalRange& range) {
  // Kept here and put back right after the search, before the first return, so every way out
  // leaves the caller's key number in place.
  const int keyNumber = chain.IndexNumber();
  chain.Clear();
  SetText(chain, "KOMMNR", TControllKeys::LeftJustify(projectKey.trimmed(), 10));
  SetText(chain, "KZ", QStringLiteral("P"));
  SetText(chain, "LOSNR", TControllKeys::LeftJustify(range.vpLosNr.trimmed(), 2));
  SetText(chain, "TITELNR", NumberKey(range.vpTitelNr));
  SetText(chain, "POSNR", NumberKey(range.vpPosNr));
  chain.SetIndexNumber(0);
  // This read also succeeds on the next higher key, which may belong to another project, kind or
  // number. The checks below accept only the exact range start.
  const int16_t status = chain.GetGreaterOrEqual();
  chain.SetIndexNumber(keyNumber);
  if (status != 0) return 0;
  if (Trimmed(chain, "KOMMNR") != projectKey.trimmed() || Kind(chain) != u'P') return 0;
  if (!range.IsStart(Text(chain, "LOSNR"), Text(chain, "TITELNR"), Text(chain, "POSNR"))) return 0;
  return chain.Position();
}

}  // namespace

SubtotalRange SubtotalRange::Read(const TVAccess& view) {
  SubtotalRange range;
  range.vpLosNr = Text(view, "VP_LOSNR");
  range.vpTitelNr = Text(view, "VP_TITELNR");
  range.vpPosNr = Text(view, "VP_POSNR");
  range.bpLosNr = Text(view, "BP_LOSNR");
  range.bpTitelNr = Text(view, "BP_TITELNR");
  range.bpPosNr = Text(view, "BP_POSNR");
  return range;
}

void SubtotalRange::Write(TVAccess& view) const {
  SetText(view, "VP_LOSNR", vpLosNr);
  SetText(view, "VP_TITELNR", vpTitelNr);
  SetText(view, "VP_POSNR", vpPosNr);
  SetText(view, "BP_LOSNR", bpLosNr);
  SetText(view, "BP_TITELNR", bpTitelNr);
  SetText(view, "BP_POSNR", bpPosNr);
}

bool SubtotalRange::IsStart(const QString& losNr, const QString& titelNr,
                            const QString& posNr) const {
  const QString lot = vpLosNr.trimmed();
  const QString title = vpTitelNr.trimmed();
  const QString position = vpPosNr.trimmed();
  // Without this test an empty range would match a position whose numbers are all blank, and the
  // sum would start there instead of at the chain's first record.
  if (lot.isEmpty() && title.isEmpty() && position.isEmpty()) return false;
  return losNr.trimmed() == lot && titelNr.trimmed() == title && posNr.trimmed() == position;
}

bool SubtotalRange::IsBeyondEnd(const QString& losNr, const QString& titelNr,
                                const QString& posNr) const {
  // Equal numbers are not beyond the end: with "bis" position 10, the positions 9 and 10 of that
  // lot and title are summed and 11 ends the range.
  return CompareChainNumbers(losNr, titelNr, posNr, bpLosNr, bpTitelNr, bpPosNr) > 0;
}

int CompareChainNumbers(const QString& losA, const QString& titelA, const QString& posA,
                        const QString& losB, const QString& titelB, const QString& posB) {
  // A later part decides only when the earlier ones are equal: lot 2, title 1 sorts after lot 1,
  // title 9.
  if (const int c = Compare(LotKey(losA), LotKey(losB))) return c;
  if (const int c = Compare(NumberKey(titelA), NumberKey(titelB))) return c;
  return Compare(NumberKey(posA), NumberKey(posB));
}

bool CountsInSubtotal(const TVAccess& view) {
  // Other subtotals inside the stretch are passed over, so a sum is not built from sums.
  return Kind(view) == u'P' && !IsSubtotal(view) && PositionCounts(view);
}

bool HasChainNumbers(const TVAccess& view) {
  const QChar kind = Kind(view);
  return kind == u'L' || kind == u'T' || (kind == u'P' && !IsSubtotal(view));
}

SubtotalSum ComputeSubtotal(TVAccess& chain, const QString& projectKey, uint32_t first,
                            const SubtotalRange& range, uint32_t own, uint32_t endMarker) {
  SubtotalSum result;
  projects::VAccessChainSource source(chain);

  if (const uint32_t start = FindRangeStart(chain, projectKey, range)) {
    result.fromRangeStart = true;
    projects::ChainWalker walk(source, start);
    while (walk.Next()) {
      const projects::ChainStep& step = walk.Current();
      // The start record is added without the end tests. With start 5 and end 3 in one title,
      // position 5 still counts and the walk stops at the next numbered record.
      if (step.index > 0) {
        if (own != 0 && step.position == own) break;
        if (HasChainNumbers(chain) &&
            range.IsBeyondEnd(Text(chain, "LOSNR"), Text(chain, "TITELNR"), Text(chain, "POSNR")))
          break;
      }
      Add(result, chain);
    }
    Finish(result, walk);
    return result;
  }

  // A subtotal at the chain's head has nothing before it.
  if (endMarker == 0) return result;
  projects::ChainWalker walk(source, first);
  while (walk.Next()) {
    // The own record is tested before adding and the end marker after it: in a chain A, B, C the
    // end marker B gives A plus B, while B as the own record gives A alone.
    const uint32_t at = walk.Current().position;
    // A subtotal never sums what follows it, even when its end marker was not met first.
    if (own != 0 && at == own) break;
    Add(result, chain);
    if (at == endMarker) break;
  }
  Finish(result, walk);
  return result;
}

QString SubtotalInsertRefusal(TVAccess& chain, QChar kind, uint32_t position) {
  if (position == 0) return kSubtotalNotInsertable;
  if (kind == u'Z') return kSubtotalAfterSubtotal;
  chain.SetPosition(position);
  if (chain.GetDirect() != 0) return kSubtotalNotInsertable;
  // Must be read before the second GetDirect replaces the buffer. 0 means that the record is the
  // chain's last, so no subtotal can follow it.
  const uint32_t next = uint32_t(projects::fields::Whole(chain, "NAECHST"));
  if (next == 0) return {};
  chain.SetPosition(next);
  // A following record that cannot be read does not refuse the insertion; only a subtotal found
  // there does.
  if (chain.GetDirect() == 0 && IsSubtotal(chain)) return kSubtotalBeforeSubtotal;
  return {};
}

}  // namespace editor
