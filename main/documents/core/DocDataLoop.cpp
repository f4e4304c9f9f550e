/*
 * Feeds a report step by step: NeedData parks the detail bands, lets one step put up the next, and
 * answers in moreData whether to ask again. While the chain lasts, Walk finds a selected record
 * and HandleRecord prints it; flags keep a record that still owes sums or follow-ups for the next
 * call. EndOfChain then works through the last sums, summary, settlement, recaps and a held-back
 * end text. The steps share the view DBPOS and move it about, so a step that borrows it reads its
 * own record back. Reset comes before a run.
 */
#include "documents/core/DocDataLoop.h"

#include <algorithm>

#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace print {

using projects::ChainOutcome;
using projects::ChainWalker;
using projects::VAccessChainSource;
namespace fields = projects::fields;

namespace {

const QString kLos = QStringLiteral("LOS");
const QString kTitel = QStringLiteral("TITEL");
const QString kPositionRole = QStringLiteral("Position");
const QString kPosition2Role = QStringLiteral("Position2");
const QString kTextRole = QStringLiteral("Text");

QChar FirstLetter(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() ? QChar(u' ') : trimmed.front();
}

QChar FirstLetterOf(const TVAccess& view, const char* field) {
  return FirstLetter(fields::Text(view, field));
}

// Two designation lines as one text.
QString TwoLines(const TVAccess& view, const char* first, const char* second) {
  // The outer trim also drops the line break when one of the two lines is empty.
  return (fields::Trimmed(view, first) + QStringLiteral("\r\n") + fields::Trimmed(view, second))
      .trimmed();
}

// The title of that key belongs to the lot: past the lot list (no lot key) every title does.
bool TitleOfLot(const QString& titleKey, const QString& lotKey) {
  // The separator is part of the comparison, so lot "1" takes "1 | 02" but not "10 | 02".
  return lotKey.isEmpty() || titleKey.startsWith(lotKey + QStringLiteral(" | "));
}

}  // namespace

TDocDataLoop::TDocDataLoop(TDocRunContext& context, TDocPositionBands& bands)
    : c_(context), bands_(bands) {}

TDocDataLoop::~TDocDataLoop() = default;

void TDocDataLoop::Reset(uint32_t chainStart, bool holdEndText) {
  // The walker is built on the source, so it goes first.
  walker_.reset();
  source_.reset();
  if (c_.views.DBPOS) {
    source_ = std::make_unique<VAccessChainSource>(*c_.views.DBPOS);
    walker_ = std::make_unique<ChainWalker>(*source_, chainStart);
  }
  current_ = currentNext_ = 0;
  onRecord_ = ended_ = finished_ = broken_ = false;
  // This flag lives in the look-ahead, not here. Left set from an earlier run, it would make
  // NeedData end the new one at once.
  c_.lookAhead.ResetChainBroken();
  kind_ = ident_ = u' ';
  lotSumDone_ = titleSumPending_ = parentStageDone_ = false;
  partsListMode_ = measurementMode_ = summaryStay_ = false;
  documentEnd_ = endTextSeen_ = false;
  noLotYet_ = true;
  lotJustPrinted_ = titleHadContent_ = false;
  lastLotNumber_.clear();
  currentTitleNumber_.clear();
  lotRecord_ = titleRecord_ = 0;
  holdEndText_ = holdEndText;
  endTextRecord_ = 0;
  secondSummaryDone_ = secondSummarySkipped_ = false;
  recap_ = {};
  recapMode_ = RecapMode::kHeader;
  lotIndex_ = titleIndex_ = -1;
  lotKey_.clear();
  titleKey_.clear();
  settlementStep_ = 1;
  settlementDone_ = false;
  c_.shared.Reset();
  c_.groups.Clear();
}

bool TDocDataLoop::ChainBroken() const {
  return broken_;
}

// ---------------------------------------------------------------- helpers

void TDocDataLoop::ParkDetails() {
  TWKQuickRep* report = c_.store.Printed();
  if (!report) return;
  for (;;) {
    const auto& bands = report->Bands();
    const bool any = std::any_of(bands.begin(), bands.end(), [](const TQRBand* band) {
      return band->BandType == TQRBandType::rbDetail;
    });
    if (!any) return;
    const size_t before = bands.size();
    c_.store.ParkBand(TQRBandType::rbDetail);
    // When ParkBand took nothing off the report, another round would not either, and the loop
    // would not end.
    if (report->Bands().size() == before) return;
  }
}

// Moves the view to the record at that position. Position 0 stands for no record and leaves the
// view where it is.
bool TDocDataLoop::ReadAt(TVAccess& view, uint32_t position) {
  if (position == 0) return false;
  view.SetPosition(position);
  return view.GetDirect() == 0;
}

// A look-ahead walk met the cycle (and gave the message): the run ends as if the walk had.
bool TDocDataLoop::LookAheadBroke() {
  if (c_.lookAhead.ChainBroken()) broken_ = true;
  return broken_;
}

// Bands put up before the cycle was noticed are parked again, so that nothing of the half-handled
// record prints.
void TDocDataLoop::EndBroken(bool& moreData) {
  ParkDetails();
  moreData = false;
}

// ---------------------------------------------------------------- the call

void TDocDataLoop::NeedData(TWKQuickRep&, bool& moreData) {
  moreData = false;
  ParkDetails();
  if (finished_ || broken_ || !c_.views.DBPOS || LookAheadBroke()) return;
  if (!ended_) {
    if (Walk()) {
      HandleRecord(moreData);
      if (LookAheadBroke()) EndBroken(moreData);
      return;
    }
    if (broken_) return;
    // From here on the calls skip the walk and go straight to the closing sequence, which also
    // does one step per call.
    ended_ = true;
  }
  EndOfChain(moreData);
  if (LookAheadBroke()) EndBroken(moreData);
  // Once the closing sequence has answered no data, it stays so.
  if (!moreData) finished_ = true;
}

bool TDocDataLoop::Stops(TVAccess& pos, uint32_t position) {
  // Both letters are kept as members because HandleRecord chooses the band by them, also on later
  // calls for the same record.
  kind_ = FirstLetterOf(pos, "KZ");
  ident_ = FirstLetterOf(pos, "KENNUNG");
  const auto& selected = c_.hooks.IsSelectedInPositionTree;
  const char kind = char(kind_.unicode());
  // Without a selection function the walk stops at every record, and an end text (A) stops it
  // whatever is selected.
  if (!selected || selected(kind, position) || kind_ == u'A') return true;
  // A supplement text position is selected with the positions.
  TVAccess* text = c_.views.DBTEXT;
  if (kind_ != u'X' || ident_ != u'T' || !On("CBNachtrag") || !text) return false;
  // The text view is borrowed for this check and put back on its former record afterwards.
  const uint32_t saved = text->Position();
  const bool supplement = ReadAt(*text, position) && fields::Text(*text, "TXP_NACHTRAG") == u"True";
  ReadAt(*text, saved);
  return supplement && selected('P', position);
}

bool TDocDataLoop::Walk() {
  TVAccess& pos = *c_.views.DBPOS;
  // A kept record is read again, since sums and follow-ups may have left the view elsewhere. If
  // that fails, the walk counts as ended and the closing sequence begins.
  if (onRecord_) {
    if (ReadAt(pos, current_)) return true;
    onRecord_ = false;
    return false;
  }
  if (!walker_) return false;
  while (walker_->Next()) {
    current_ = walker_->Current().position;
    // The link is remembered here because currentNext_ == 0 later tells that this record closes
    // the chain.
    currentNext_ = uint32_t(walker_->Current().head.naechst);
    if (Stops(pos, current_)) {
      onRecord_ = true;
      return true;
    }
  }
  if (walker_->Outcome() == ChainOutcome::kLinkBack ||
      walker_->Outcome() == ChainOutcome::kSelfLink) {
    broken_ = true;
    c_.messages.ShowError(kBrokenChainMessage);
  }
  return false;
}

// Adds the value printed last to the carry-over before the next step: 100 carried and 25 printed
// give 125. Setting the value to 0 keeps a repeated call for the same record from adding it twice.
void TDocDataLoop::CarryOver() {
  TDocWalkShared& shared = c_.shared;
  shared.CarryOverSum += shared.LastPrintedValue;
  if (c_.views.DBFKT) c_.views.DBFKT->SetFieldValue("SUMME14", shared.CarryOverSum);
  shared.LastPrintedValue = 0;
}

// One of these flags is enough to bring the next call back to the same record. A lot can so take
// several calls: the title sum, perhaps the sum of the parent title, the lot sum, then its own
// band.
bool TDocDataLoop::StaysOnRecord() const {
  return lotSumDone_ || titleSumPending_ || partsListMode_ || measurementMode_ || summaryStay_ ||
         c_.shared.Position2FollowUp || c_.shared.LMFollowUp;
}

// The record of a lot or title has printed its own band (or none): the sums before it are done.
void TDocDataLoop::LeaveGroupRecord() {
  lotSumDone_ = titleSumPending_ = parentStageDone_ = false;
}

void TDocDataLoop::HandleRecord(bool& moreData) {
  CarryOver();
  TVAccess& pos = *c_.views.DBPOS;
  // Pending follow-ups override the record's own kind. With both pending, the measurement prints
  // first and the parts list lines follow on the next calls.
  QChar kind = kind_;
  if (measurementMode_)
    kind = u'M';
  else if (partsListMode_)
    kind = u'S';
  else if (kind == u'P' && ident_ == u'T')
    kind = u'X';
  else if (kind == u'R' && fields::Trimmed(pos, "TITELNR") == u"A")
    kind = u'A';
  if (kind_ == u'Z' && currentNext_ == 0) {
    // A payment line closing the chain ends it, whatever the file holds after it.
    onRecord_ = false;
    // The payment line has no band of its own, so the closing sequence starts within this same
    // call.
    ended_ = true;
    EndOfChain(moreData);
    if (!moreData) finished_ = true;
    return;
  }

  switch (kind.unicode()) {
    case u'P':
      PrintPositionRecord();
      break;
    case u'S':
      // One line per call; the mode holds the record until PrintPartsListLine answers that there
      // is none left.
      if (!bands_.PrintPartsListLine()) partsListMode_ = false;
      break;
    case u'M':
      bands_.PrintMeasurement();
      measurementMode_ = false;
      break;
    case u'B':
      bands_.PrintPicture();
      break;
    case u'R':
      bands_.PrintText();
      break;
    case u'L':
      PrintLot();
      break;
    case u'T':
      PrintTitle();
      break;
    case u'A':
      PrintTextRecord(true);
      break;
    case u'X':
      PrintTextRecord(false);
      break;
    default:
      // Leading texts and payment lines within the chain print nothing here.
      break;
  }
  if (!StaysOnRecord()) onRecord_ = false;
  // A record that printed nothing answers more data too, otherwise the report would end in the
  // middle of the chain.
  moreData = true;
}

// ---------------------------------------------------------------- records

void TDocDataLoop::PrintPositionRecord() {
  TVAccess& pos = *c_.views.DBPOS;
  TDocWalkShared& shared = c_.shared;
  const int64_t status = fields::Whole(pos, "STATDR");
  // The flags still describe the pass now running and are replaced at the end, so they are read
  // before that.
  const bool followUpRan = shared.Position2FollowUp || shared.LMFollowUp;
  const bool lmRan = shared.LMFollowUp;
  const QString role = bands_.PrintPosition();

  if (role == kPositionRole && c_.parts) {
    if ((On("ZuweisungBox") || On("ZuweisungPreisBox")) && c_.parts->NextPartsListLine(u'F'))
      partsListMode_ = true;
    if (On("ZuweisungMasBox") && c_.parts->PositionHasMeasurement()) measurementMode_ = true;
  }
  // Follow-ups come only after a position band: a subtotal line or a record that printed nothing
  // has none, and the LM pass needs its own band.
  bool position2 = false, lm = false;
  if (role == kPositionRole || role == kPosition2Role) {
    // The passes of one position run in the order Position, Position2, LM. A pending Position2
    // holds the LM pass back to the following call, and an LM pass asks for no further one.
    position2 = !followUpRan && role == kPositionRole && c_.prepared.HasPosition2Band;
    lm = status != 5 && (On("LMCheckBox") || shared.FlatRate) && !lmRan && !position2 &&
         c_.store.FetchBand(QStringLiteral("LMPosition"), false);
  }
  shared.Position2FollowUp = position2;
  shared.LMFollowUp = lm;
}

void TDocDataLoop::PrintLot() {
  TVAccess& pos = *c_.views.DBPOS;
  // Kept for PrintLotSumIfDue, which sums the last lot from its own record once the chain has
  // ended.
  lotRecord_ = current_;
  if (PrintTitleSumIfDue(current_, false)) return;
  if (!noLotYet_ && On("LosSummeBox") && !lotSumDone_) {
    // The lot to be summed is the one before this record, so its number comes from the last
    // position and not from the new lot.
    const uint32_t last = c_.shared.LastPositionRecord;
    if (ReadAt(pos, last)) {
      const QString losNr = fields::Trimmed(pos, "LOSNR");
      if (losNr != lastLotNumber_) {
        lastLotNumber_ = losNr;
        GroupSum(pos, kLos, {});
      }
    }
    // Set even when no sum was printed, so that the next call passes this block and reaches the
    // lot's own band.
    lotSumDone_ = true;
    ReadAt(pos, current_);
    return;
  }
  const bool content = c_.lookAhead.LotHasContent(current_);
  if (LookAheadBroke()) return;
  if (content || On("NullMengeBox")) {
    TVAccess* lot = c_.views.DBLOS;
    QString text;
    if (lot && ReadAt(*lot, current_)) text = TwoLines(*lot, "L_BEZ1", "L_BEZ2");
    c_.groups.AddLot(fields::Trimmed(pos, "LOSNR"), text);
    // The first lot does not start a new page, as nothing of another lot stands before it.
    if (TQRBand* band = c_.store.ActivateDetail(QStringLiteral("Los")))
      band->ForceNewPage = On("LosVorschubBox") && !noLotYet_;
    noLotYet_ = false;
    // A title that follows directly gets no page break of its own and no title sum before it.
    lotJustPrinted_ = true;
  }
  LeaveGroupRecord();
}

void TDocDataLoop::PrintTitle() {
  TVAccess& pos = *c_.views.DBPOS;
  if (PrintTitleSumIfDue(current_, false)) return;
  const bool content = c_.lookAhead.TitleHasContent(current_);
  if (LookAheadBroke()) return;
  // Remembered beyond this record: PrintTitleSumIfDue makes no first sum for a title that had no
  // content.
  titleHadContent_ = content || On("NullMengeBox");
  if (titleHadContent_) {
    TVAccess* titleView = c_.views.DBTITEL;
    const bool read = titleView && ReadAt(*titleView, current_);
    TVAccess& title = read ? *titleView : pos;
    currentTitleNumber_ = fields::Trimmed(title, "TITELNR");
    const QString key =
        TDocGroupTables::TitleKey(fields::Text(title, "LOSNR"), currentTitleNumber_);
    // Keys are compared as text, and one that contains the present highest does not replace it.
    // With "01 | 02" held, "01 | 03" takes its place but "01 | 0201" does not.
    QString& highest = c_.shared.HighestTitleKey;
    if (highest.isEmpty() || (highest < key && !key.contains(highest))) highest = key;
    const int status = read ? int(fields::Whole(title, "T_STATUS")) : 0;
    const QString text = read ? TwoLines(title, "T_BEZ1", "T_BEZ2") : QString();
    c_.groups.AddTitle(key, status == 1 ? QStringLiteral("alt:") + text : text);
    c_.shared.TitleStatus = status;
    // A title with a status other than 0 needs CBAlternativ for its band, but it is already in the
    // group tables, so the recaps know it either way.
    if (On("CBAlternativ") || status == 0) {
      if (TQRBand* band = c_.store.ActivateDetail(QStringLiteral("Titel"))) {
        band->ForceNewPage = On("TitelVorschubBox") && !lotJustPrinted_;
        bands_.ApplyTitleStatus(*band);
      }
    }
    lotJustPrinted_ = false;
    titleRecord_ = current_;
  }
  LeaveGroupRecord();
}

void TDocDataLoop::PrintTextRecord(bool endText) {
  TVAccess& pos = *c_.views.DBPOS;
  TVAccess* text = c_.views.DBTEXT;
  const QString supplement =
      text && ReadAt(*text, current_) ? fields::Text(*text, "TXP_NACHTRAG") : QString();
  const bool onlySupplements = On("CBNachtrag");
  // An end text qualifies by itself. Other texts must match the box: with CBNachtrag those marked
  // "True", without it those marked "False". A text record that could not be read has an empty
  // mark and does not print.
  const bool qualifies = endText || (onlySupplements && supplement == u"True") ||
                         (supplement == u"False" && !onlySupplements);
  if (endText) endTextRecord_ = current_;
  // Another text closing the chain passes by the block below; its last sums and the summary come
  // from EndOfChain on the following calls.
  if (currentNext_ == 0 && !endText) endTextSeen_ = true;

  if (currentNext_ == 0 && !documentEnd_ && !endTextSeen_) {
    // An end text closing the chain: the last sums and the whole summary print before it.
    if (PrintTitleSumIfDue(current_, true)) return;
    if (!noLotYet_ && On("LosSummeBox") && !lotSumDone_) {
      // The record before the end text still belongs to the last lot and gives its number.
      if (ReadAt(pos, uint32_t(fields::Whole(pos, "VOR")))) {
        lastLotNumber_ = fields::Trimmed(pos, "LOSNR");
        GroupSum(pos, kLos, {});
      }
      lotSumDone_ = true;
      ReadAt(pos, current_);
      return;
    }
    // One step per call, with summaryStay_ keeping the end text as the current record. Once the
    // summary sets documentEnd_, the end text itself can print, and EndOfChain does not repeat the
    // summary.
    SummaryStep(documentEnd_);
    if (!documentEnd_) {
      summaryStay_ = true;
      return;
    }
    ParkDetails();
  }
  // Cleared before the checks below, so that a text that does not print lets go of the record as
  // well.
  lotSumDone_ = titleSumPending_ = parentStageDone_ = endTextSeen_ = summaryStay_ = false;

  if (!qualifies) return;
  if (!endText && c_.shared.TitleStatus == 1 && !On("CBAlternativ")) return;
  if (documentEnd_ && !On("EndTextBox")) return;
  // With a recap to come, the end text is held back; PrintPendingEndText reads it again through
  // endTextRecord_ and prints it last.
  if (holdEndText_ && endText &&
      (c_.groups.AnyLotSumFrom(0) || c_.groups.AnyTitleSumFrom(0) || !On("EndTextBox")))
    return;
  if ((!endText && On("TextPosBox")) || (endText && On("EndTextBox"))) {
    if (text) ReadAt(*text, current_);
    ActivateText(endText);
  }
}

void TDocDataLoop::ActivateText(bool endText) {
  TQRBand* band = c_.store.ActivateDetail(kTextRole);
  if (!band || !endText) return;
  // The payment placeholders of the end text.
  const TDocPrintSteps& steps = c_.steps;
  for (TQRPrintable* element : band->Elements()) {
    auto* rich = dynamic_cast<TWKRichText*>(element);
    if (!rich) continue;
    rich->ZahlungstextParameterErsetzen = true;
    // The handler stays on the element after this call and refers to the context's steps, so the
    // context must outlive its use.
    rich->OnErsetzeZahlungstextParameter = [&steps](TWKRichText& sender, QString& value) {
      if (steps.ExpandSkontoText) steps.ExpandSkontoText(sender, value);
    };
  }
}

// ---------------------------------------------------------------- group sums

void TDocDataLoop::GroupSum(TVAccess& view, const QString& kind, const QString& label) {
  if (c_.steps.PrintGroupSum) c_.steps.PrintGroupSum(view, kind, label);
}

void TDocDataLoop::SummaryStep(bool& complete) {
  // Without a summary step the answer is complete at once; otherwise the callers would ask again
  // without end.
  if (c_.steps.PrintSummaryStep)
    c_.steps.PrintSummaryStep(complete, summaryStay_);
  else
    complete = true;
}

bool TDocDataLoop::PrintTitleSumIfDue(uint32_t record, bool atChainEnd) {
  // Compares the record with the one before it and makes at most one title sum per call. True
  // means that this call is used up by the sum and the caller must return; the view is back on the
  // record either way.
  TVAccess& pos = *c_.views.DBPOS;
  const QString titelNr = fields::Trimmed(pos, "TITELNR");
  if (!On("TitelSummeBox") || lotJustPrinted_) {
    currentTitleNumber_ = titelNr;
    return false;
  }
  const QChar kind = FirstLetterOf(pos, "KZ");
  const bool last = atChainEnd || fields::Whole(pos, "NAECHST") == 0;
  const uint32_t before = uint32_t(fields::Whole(pos, "VOR"));
  bool made = false;
  if (ReadAt(pos, before)) {
    const QString previous = fields::Trimmed(pos, "TITELNR");
    const bool kindsDiffer = FirstLetterOf(pos, "KZ") != kind;
    int places = 0;
    if (!titleSumPending_ && titleHadContent_) {
      // A title is closed when the kind changes and the new number does not lie within it. After a
      // position in "0102", title "0103" closes it, while "010201" is a part of it and does not.
      if ((kindsDiffer && !titelNr.startsWith(previous)) || last) {
        GroupSum(pos, kTitel, {});
        currentTitleNumber_ = previous;
        titleSumPending_ = made = true;
        parentStageDone_ = false;
        // PrintLot takes the number of the closing lot from this record.
        c_.shared.LastPositionRecord = before;
      }
    } else if (titleSumPending_ && !parentStageDone_ && c_.steps.MoreThanTwoTitleLevels &&
               c_.steps.MoreThanTwoTitleLevels(places)) {
      // The title above the one just summed closes too.
      parentStageDone_ = true;
      if (kindsDiffer && (titelNr.isEmpty() || last)) {
        // The parent's number is the previous one without its last places: "0102" with 2 places
        // gives "01". It is summed if the group tables know that title.
        const QString parent = previous.left(std::max<qsizetype>(0, previous.size() - places));
        if (c_.groups.TitleIndex(TDocGroupTables::TitleKey(fields::Text(pos, "LOSNR"), parent)) >=
            0) {
          GroupSum(pos, kTitel, parent);
          titleSumPending_ = made = true;
        }
      } else if (kindsDiffer && titelNr.size() < previous.size()) {
        // A shorter number closes the level above: "02" after "0102" sums title "01", the previous
        // number cut to the new length.
        GroupSum(pos, kTitel, previous.left(titelNr.size()));
        titleSumPending_ = made = true;
      }
    }
  }
  if (!made) currentTitleNumber_ = titelNr;
  ReadAt(pos, record);
  return made;
}

bool TDocDataLoop::PrintLotSumIfDue(uint32_t record) {
  if (noLotYet_ || !On("LosSummeBox") || lotSumDone_) return false;
  TVAccess& pos = *c_.views.DBPOS;
  const QString losNr = fields::Trimmed(pos, "LOSNR");
  if (losNr == lastLotNumber_) return false;
  // Remembering the number keeps the same lot from being summed twice, and lotSumDone_ lets the
  // next call go on to the summary.
  lastLotNumber_ = losNr;
  if (ReadAt(pos, lotRecord_)) GroupSum(pos, kLos, {});
  lotSumDone_ = true;
  ReadAt(pos, record);
  return true;
}

// ---------------------------------------------------------------- end of the chain

void TDocDataLoop::EndOfChain(bool& moreData) {
  if (!documentEnd_) {
    moreData = true;
    TVAccess& pos = *c_.views.DBPOS;
    const uint32_t last = c_.shared.LastPositionRecord;
    // With no position record to read there is nothing to sum, and the summary starts directly.
    if (ReadAt(pos, last) && (PrintTitleSumIfDue(last, true) || PrintLotSumIfDue(last))) return;
    // The call that completes the summary still answers more data, so that settlement and recaps
    // get their turn.
    SummaryStep(documentEnd_);
    return;
  }
  if (On("AbrechnBox") && c_.run.PartialNo >= 2 && !settlementDone_) {
    Settlement(moreData);
    return;
  }
  const bool lots = On("LosZusBox"), titles = On("TitelZusBox");
  if (lots && titles)
    LotAndTitleRecap(moreData);
  else if (lots || titles)
    SingleRecap(moreData);
  else
    moreData = false;
}

void TDocDataLoop::Settlement(bool& moreData) {
  const TDocPrintSteps& steps = c_.steps;
  double normalVat = 0;
  if (steps.MixedVatPayments && steps.MixedVatPayments(normalVat)) {
    if (c_.views.DBFKT) c_.views.DBFKT->SetFieldValue("SUMME06", normalVat);
    c_.run.VatRate = normalVat;
  }
  moreData = true;
  // Steps count from 1, one per call. An empty entry is passed over here, but a step that is set
  // has to move settlementStep_ on itself, or it would run again on the next call.
  if (settlementStep_ >= 1 && settlementStep_ <= int(steps.SettlementSteps.size())) {
    const auto& step = steps.SettlementSteps[size_t(settlementStep_ - 1)];
    if (step)
      step();
    else
      ++settlementStep_;
    return;
  }
  ParkDetails();
  settlementDone_ = true;
}

void TDocDataLoop::Recap(const QString& kind) {
  // PrintRecap may move the index itself. The comparison makes sure it changes in either case, as
  // SingleRecap needs it to get past the heading and from row to row.
  const int before = recap_.index;
  if (c_.steps.PrintRecap) c_.steps.PrintRecap(kind);
  // A recap without its bands still moves on.
  if (recap_.index == before) ++recap_.index;
}

void TDocDataLoop::LotAndTitleRecap(bool& moreData) {
  ParkDetails();
  const TDocGroupTables& groups = c_.groups;
  auto restore = [this] {
    if (c_.steps.RestoreTotalsForRecap) c_.steps.RestoreTotalsForRecap();
  };
  // The heading takes the first call. After it come a lot, its titles, the next lot and so on, one
  // row per call.
  if (recapMode_ == RecapMode::kHeader) {
    Recap(QStringLiteral("LOSTITEL"));
    lotIndex_ = titleIndex_ = -1;
    recapMode_ = RecapMode::kLot;
    restore();
    moreData = true;
    return;
  }
  // Steps that print nothing go on within the call; each one moves an index forward or ends.
  for (;;) {
    if (recapMode_ == RecapMode::kLot) {
      ++lotIndex_;
      if (lotIndex_ >= groups.lotNumbers.size()) {
        // An empty lot key makes TitleOfLot accept any title, so titles whose lot was not listed
        // still print after the last lot.
        lotKey_.clear();
        recapMode_ = RecapMode::kTitle;
        continue;
      }
      recap_.index = lotIndex_;
      lotKey_ = groups.lotNumbers[lotIndex_];
      if (lotKey_.trimmed().isEmpty()) {
        moreData = false;
        return;
      }
      Recap(kLos);
      recapMode_ = RecapMode::kTitle;
      moreData = true;
      return;
    }
    if (recapMode_ == RecapMode::kTitle) {
      ++titleIndex_;
      const bool remains = titleIndex_ < groups.titleKeys.size();
      titleKey_ = remains ? groups.titleKeys[titleIndex_] : QString();
      if (remains && TitleOfLot(titleKey_, lotKey_)) {
        recap_.index = titleIndex_;
        Recap(kTitel);
        moreData = true;
        return;
      }
      // The title belongs to another lot, so the index steps back and the title is tried again
      // after the next lot. With "01 | 1" and "02 | 1", the second waits until lot "02" has
      // printed.
      --titleIndex_;
      // Finished when neither a lot nor a title is left; otherwise the next lot is due.
      recapMode_ = lotKey_.isEmpty() && titleKey_.isEmpty() ? RecapMode::kDone : RecapMode::kLot;
      continue;
    }
    break;
  }
  if (!secondSummaryDone_ && (groups.AnyTitleSumFrom(0) || groups.AnyLotSumFrom(0))) {
    SummaryStep(secondSummaryDone_);
    moreData = true;
    return;
  }
  PrintPendingEndText(moreData);
}

void TDocDataLoop::SingleRecap(bool& moreData) {
  ParkDetails();
  const TDocGroupTables& groups = c_.groups;
  const int index = recap_.index;
  // Index -1 stands for the heading still to print; it reads entry 0, but the tests below let the
  // heading through whatever the sums are. Past the end of a list the sum counts as 0.
  const size_t at = size_t(std::max(index, 0));
  const double lotSum = at < groups.lotSums.size() ? groups.lotSums[at] : 0;
  const double titleSum = at < groups.titleSums.size() ? groups.titleSums[at] : 0;
  const bool hasQuantity = at < groups.titleHasQuantity.size() && groups.titleHasQuantity[at] != 0;
  auto row = [&](const QString& kind) {
    Recap(kind);
    if (c_.steps.RestoreTotalsForRecap) c_.steps.RestoreTotalsForRecap();
    moreData = true;
  };
  if (On("LosZusBox") && (index == -1 || lotSum != 0 || hasQuantity)) {
    row(kLos);
  } else if (On("TitelZusBox") && (index == -1 || titleSum != 0 || hasQuantity)) {
    row(kTitel);
  } else if (groups.AnyTitleSumFrom(index + 1)) {
    // A row without sum or quantity is passed over while a later title has a sum. For title sums
    // 100, 0 and 50, the call at index 1 prints nothing and the next one prints 50.
    ++recap_.index;
    moreData = true;
  } else if (!secondSummaryDone_ && !secondSummarySkipped_ &&
             (groups.AnyTitleSumFrom(0) || groups.AnyLotSumFrom(0))) {
    if (!On("NoSummaryBox") && recap_.printed) {
      SummaryStep(secondSummaryDone_);
      moreData = true;
    } else {
      // No second summary: a held-back end text still closes the document.
      secondSummarySkipped_ = true;
      PrintPendingEndText(moreData);
    }
  } else {
    PrintPendingEndText(moreData);
  }
}

void TDocDataLoop::PrintPendingEndText(bool& moreData) {
  moreData = false;
  // Waits for the second summary to be done or skipped. Clearing holdEndText_ then lets the text
  // print once, and the call after it ends the document.
  if (!(secondSummaryDone_ || secondSummarySkipped_) || !holdEndText_) return;
  holdEndText_ = false;
  TVAccess* text = c_.views.DBTEXT;
  // Without an end text in the chain the record is still 0, the read fails and the document ends
  // here.
  if (!text || !ReadAt(*text, endTextRecord_)) return;
  if (c_.store.FetchBand(kTextRole, false)) ActivateText(true);
  moreData = true;
}

}  // namespace print
