/*
 * Swaps bands between the printed report and a store beside it, and settles page breaks by looking
 * ahead along the project chain. A band leaves the report through ParkBand or Store and returns
 * through ActivateDetail, or through a caller that appends what FetchBand took. The look-ahead
 * moves the same position view that the page-break code reads its current record from.
 * TextBandBeforePrint must run before the sum handlers, because it leaves the next kind and the
 * held-back breaks in the state and the report for LotSumAfterPrint and TitleSumAfterPrint.
 */
#include "documents/core/DocBandStore.h"
#include "documents/core/DocPrintPercent.h"

#include <algorithm>

#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace print {

using projects::ChainOutcome;
using projects::ChainWalker;
using projects::VAccessChainSource;
namespace fields = projects::fields;

// ---------------------------------------------------------------- band store

void TDocBandStore::Reset(TWKQuickRep* printed) {
  printed_ = printed;
  bands_.clear();
}

void TDocBandStore::Store(TQRBand& band) {
  // The removal comes before the duplicate test because a band already listed here may have been
  // fetched into the report again; storing it must still take it out of the report.
  if (printed_) printed_->RemoveBand(band);
  if (std::find(bands_.begin(), bands_.end(), &band) == bands_.end()) bands_.push_back(&band);
}

TQRBand* TDocBandStore::FetchBand(const QString& role, bool take) {
  for (TQRBand* band : bands_) {
    if (band->Hint != role) continue;
    // The band stays in bands_ and leaves just the report's list, so a later AppendBand cannot
    // list it there twice.
    if (take && printed_) printed_->RemoveBand(*band);
    return band;
  }
  return nullptr;
}

void TDocBandStore::ParkBand(TQRBandType type, const QString& role) {
  if (!printed_) return;
  for (TQRBand* band : printed_->Bands()) {
    if (band->BandType != type || (!role.isEmpty() && band->Hint != role)) continue;
    Store(*band);
    // Store has just changed the report's band list, so the loop must end here and not walk on
    // through it.
    return;
  }
}

TQRBand* TDocBandStore::ActivateDetail(const QString& role) {
  // Parking comes first: were the new band appended before, ParkBand could meet two detail bands
  // and take out the wrong one.
  ParkBand(TQRBandType::rbDetail);
  TQRBand* band = FetchBand(role, true);
  if (band && printed_) printed_->AppendBand(*band);
  return band;
}

// ---------------------------------------------------------------- look-ahead

namespace {

QChar FirstLetter(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QChar(u' ') : trimmed.front();
}

}  // namespace

TDocLookAhead::TDocLookAhead(TVAccess& pos, const TDocPrintOptions& options,
                             const TDocPrintHooks& hooks, const TDocPrintMessages& messages)
    : pos_(pos), options_(options), hooks_(hooks), messages_(messages) {}

double TDocLookAhead::PartialQuantity(int n) const {
  return print::PartialQuantity(pos_, n);
}

double TDocLookAhead::RunQuantity() const {
  return print::RunQuantity(pos_, PartialNo, Cumulative);
}

bool TDocLookAhead::SupplementPasses(const QString& nachtrag, bool onlySupplements) {
  return nachtrag == (onlySupplements ? u"True" : u"False");
}

bool TDocLookAhead::ReadAt(uint32_t position) {
  pos_.SetPosition(position);
  return pos_.GetDirect() == 0;
}

void TDocLookAhead::ReportBrokenChain() {
  chainBroken_ = true;
  messages_.ShowError(kBrokenChainMessage);
}

bool TDocLookAhead::TitleHasContent(uint32_t titlePosition) {
  return GroupHasContent(titlePosition, true);
}

bool TDocLookAhead::LotHasContent(uint32_t lotPosition) {
  return GroupHasContent(lotPosition, false);
}

bool TDocLookAhead::GroupHasContent(uint32_t position, bool title) {
  const std::string numberField = title ? "TITELNR" : "LOSNR";
  VAccessChainSource source(pos_);
  ChainWalker walker(source, position);
  bool result = false;
  // The walk starts at the group record itself, so that a link back to it ends the walk too.
  if (walker.Next()) {
    const QString number = fields::Trimmed(pos_, numberField);
    const qsizetype length = number.size();
    // With CBNachtrag checked a record needs NACHTRAG "True" to count, otherwise "False"; the box
    // is read once for the whole walk.
    const bool onlySupplements = options_.Checked("CBNachtrag");
    while (walker.Next()) {
      const QString own = fields::Trimmed(pos_, numberField);
      // A title compares just as many leading characters as its own number has: for title "12" a
      // record numbered "1203" still belongs to it. A lot needs the full number to be equal.
      const QString prefix = title ? own.left(length) : own;
      const QChar kind = FirstLetter(fields::Text(pos_, "KZ"));
      const bool selected =
          !hooks_.IsSelectedInPositionTree ||
          hooks_.IsSelectedInPositionTree(char(kind.unicode()), walker.Current().position);
      bool examine = selected;
      if (examine && title) {
        // Applies to titles alone: STATDR 3 counts only with CBAlternativ checked, STATDR 7 only
        // with CBEventual. A lot test does not look at STATDR.
        const int64_t statDr = fields::Whole(pos_, "STATDR");
        if ((statDr == 3 && !options_.Checked("CBAlternativ")) ||
            (statDr == 7 && !options_.Checked("CBEventual")))
          examine = false;
      }
      if (examine) {
        const bool passes = SupplementPasses(fields::Text(pos_, "NACHTRAG"), onlySupplements);
        if (kind == u'X' && fields::Text(pos_, "KENNUNG") == u"T") {
          // A text settles the result but does not end the walk, unlike a position below, so a
          // link back further on is still reported.
          if (options_.Checked("TextPosBox") && passes) result = true;
        } else if (kind == u'P' && passes &&
                   (RunQuantity() != 0 || options_.Checked("NullMengeBox"))) {
          result = true;
          break;
        }
      }
      if (prefix != number) break;
    }
    if (walker.Outcome() == ChainOutcome::kLinkBack || walker.Outcome() == ChainOutcome::kSelfLink)
      ReportBrokenChain();
  }
  // The walk has moved the shared view, so the group record is read again whatever the outcome,
  // before the caller reads its fields.
  ReadAt(position);
  return result;
}

char TDocLookAhead::PeekNextKind() {
  // SELBST holds the record's own chain position; it is both the start of the walk and the place
  // to come back to. With 0 there is no record to return to and the final read is left out.
  const uint32_t current = uint32_t(fields::Whole(pos_, "SELBST"));
  VAccessChainSource source(pos_);
  ChainWalker walker(source, current);
  char kind = 'e';
  // The current record is read again first, so that a record linking to itself is caught.
  if (walker.Next()) {
    if (walker.Next()) {
      const QString kz = fields::Text(pos_, "KZ");
      kind = kz.isEmpty() ? '\0' : char(kz.front().unicode());
    } else if (walker.Outcome() == ChainOutcome::kLinkBack ||
               walker.Outcome() == ChainOutcome::kSelfLink) {
      ReportBrokenChain();
    }
  }
  if (current != 0) ReadAt(current);
  return kind;
}

// ---------------------------------------------------------------- page breaks

TDocPageBreaks::TDocPageBreaks(TDocLookAhead& lookAhead, TVAccess& pos, TVAccess& title,
                               const TDocPrintOptions& options, const TDocPrintHooks& hooks)
    : lookAhead_(lookAhead), pos_(pos), title_(title), options_(options), hooks_(hooks) {}

void TDocPageBreaks::NewPage(TWKQuickRep& report) {
  if (hooks_.NewPage) hooks_.NewPage();
  report.BreakPending = false;
  state.GroupSumMark = 0;
}

void TDocPageBreaks::TextBandBeforePrint(TQRBand& band, bool& feed) {
  TWKQuickRep* report = band.Report();
  if (!report) return;
  state.NextKind = lookAhead_.PeekNextKind();
  const QString kz = fields::Text(pos_, "KZ");
  const char c = kz.isEmpty() ? '\0' : char(kz.front().unicode());
  const char n = state.NextKind;
  const char mark = state.GroupSumMark;
  const bool lotFeed = On("LosVorschubBox");
  const bool titleFeed = On("TitelVorschubBox");
  const bool lotSum = On("LosSummeBox");
  const bool titleSum = On("TitelSummeBox");
  const bool groupFeed =
      ((n == 'L' || mark == 'L') && lotFeed) || ((n == 'T' || mark == 'T') && titleFeed);
  const bool groupSum = (n == 'L' && lotSum) || (n == 'T' && titleSum);

  // A record that is not a text, before a group or an end mark. Example: current 'P', next 'L',
  // LosSummeBox on: groupSum is true, so feed is cleared and BreakPending makes the break wait
  // until the lot sum has printed. With LosVorschubBox alone, feed stays as it came in.
  if (c != 'X' && (n == '\0' || n == 'A' || groupFeed || groupSum)) {
    if (groupSum || n == '\0' || n == 'A') feed = false;
    if (n != 'A') report->BreakPending = true;
    return;
  }
  // From here on a break is merely moved behind a sum, so there must be a sum box checked, a break
  // asked for, and a record that lies in a lot or title.
  if (!(titleSum || lotSum) || !feed) return;
  if (fields::Trimmed(pos_, "LOSNR").isEmpty() && fields::Trimmed(pos_, "TITELNR").isEmpty())
    return;
  const bool due = n == 'A' || ((n == 'L' || n == 'e') && !lotFeed) ||
                   ((n == 'L' || n == 'T' || n == 'e') && !titleFeed);
  if (!due || (c == 'X' && !titleSum)) return;
  report->BreakPending = true;
  if (n != 'e') {
    feed = false;
  } else {
    // Only an end text breaks right before the end; the break is kept for the final sums.
    feed = c == 'A';
    state.BreakAtEnd = true;
    report->BreakPending = false;
  }
}

void TDocPageBreaks::LotSumAfterPrint(TQRBand& band) {
  TWKQuickRep* report = band.Report();
  // Without a break held back by TextBandBeforePrint the sum leaves the page and the mark as they
  // are.
  if (!report || !(report->BreakPending || state.BreakAtEnd)) return;
  if (On("LosSummeBox") && !On("LosVorschubBox") && hooks_.NewPage) hooks_.NewPage();
  report->BreakPending = false;
  state.GroupSumMark = 0;
}

void TDocPageBreaks::TitleSumAfterPrint(TQRBand& band) {
  TWKQuickRep* report = band.Report();
  if (!report || !(report->BreakPending || state.BreakAtEnd)) return;
  const char n = state.NextKind;
  const char mark = state.GroupSumMark;
  const bool lotSum = On("LosSummeBox");
  const bool titleSum = On("TitelSummeBox");
  const bool titleFeed = On("TitelVorschubBox");
  auto inLotList = [this](const QString& lotNo) {
    return hooks_.LotListContains && hooks_.LotListContains(lotNo);
  };
  // The order of these branches matters. A title sum followed by a lot with its own sum clears
  // just the mark; BreakPending stays set, so the page breaks after the lot sum and not between
  // the two.
  if (mark == 'T' && n == 'L' && lotSum) {
    state.GroupSumMark = 0;
  } else if ((mark == 'T' && n == 'T' && titleSum && !titleFeed) ||
             (!lotSum && titleSum && !titleFeed) || (n == 'e' && titleSum && !lotSum)) {
    NewPage(*report);
  } else if ((n == 'A' || n == 'e') && report->BreakPending) {
    // A lot the hook names as listed gets no page break here. Without the hook inLotList answers
    // false, and the page breaks.
    if (!inLotList(fields::Trimmed(title_, "LOSNR"))) NewPage(*report);
  } else if (n == 'e' && mark == 'T' && state.BreakAtEnd) {
    if (!inLotList(fields::Trimmed(pos_, "LOSNR"))) {
      NewPage(*report);
      state.BreakAtEnd = false;
    }
  }
}

void TDocPageBreaks::ReplaceContactPlaceholder(TWKRichText&, QString& text) const {
  // The match ignores letter case, so "#Ansprech" is replaced too; an empty Ansprech simply
  // removes the placeholder.
  text.replace(QStringLiteral("#ansprech"), Ansprech, Qt::CaseInsensitive);
}

}  // namespace print
