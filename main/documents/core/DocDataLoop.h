#pragma once
// The data event of a document print: call by call it walks the project chain to the next record
// that prints, brings the one detail band that fits the record into the report and fills it; after
// the last record it runs the closing sequence (last title and lot sums, the document summary, the
// settlement of a final invoice, the lot and title recap, the held-back end text), one band per
// call, and then answers that no data is left.
//
// Every call starts with no detail band active: a call that prints nothing leaves none, so no
// band of an earlier record prints twice. A record that prints several bands (the sums of the
// group before it, a position with its measurement, parts list and follow-up bands, an end text
// after the summary) stays current until its last band; the walk goes on through the chain walker,
// so a chain that leads back to a record already passed ends the run with kBrokenChainMessage.

#include <QString>
#include <cstdint>
#include <memory>

#include "documents/core/DocPositionBands.h"

namespace projects {
class ChainWalker;
class VAccessChainSource;
}  // namespace projects

namespace print {

// Where the recap stands; the recap rows (TDocPrintSteps::PrintRecap) read and move the index
// and mark that a row printed.
struct TDocRecapCursor {
  int index = -1;  // -1 before the header
  bool printed = false;
};

class TDocDataLoop {
 public:
  TDocDataLoop(TDocRunContext& context, TDocPositionBands& bands);
  ~TDocDataLoop();
  TDocDataLoop(const TDocDataLoop&) = delete;
  TDocDataLoop& operator=(const TDocDataLoop&) = delete;

  // The start of a run: every flag, list and sum of the walk reset, the walk standing on the
  // chain record at chainStart (0: no record prints). holdEndText: the end text prints after the
  // recap.
  void Reset(uint32_t chainStart, bool holdEndText);
  // The report's OnNeedData.
  void NeedData(TWKQuickRep& report, bool& moreData);

  // The walk met the chain's cycle (the message was given) and ended.
  bool ChainBroken() const;
  // The document summary is complete.
  bool DocumentEnd() const { return documentEnd_; }

  // ---- State the later steps read and move
  // The chain record the walk stands on; 0 once the walk has passed the last record.
  uint32_t CurrentRecord() const { return ended_ ? 0 : current_; }
  // The title record printed last (0: none).
  uint32_t TitleRecord() const { return titleRecord_; }
  TDocRecapCursor& Recap() { return recap_; }
  // The settlement step (1..10) the next settlement call runs; a present step sets the one after
  // it, after an absent one the loop goes on to the next.
  int& SettlementStep() { return settlementStep_; }

 private:
  enum class RecapMode { kHeader, kLot, kTitle, kDone };

  bool On(std::string_view box) const { return c_.On(box); }
  void ParkDetails();
  bool ReadAt(TVAccess& view, uint32_t position);
  bool Walk();
  bool Stops(TVAccess& pos, uint32_t position);
  bool LookAheadBroke();
  void EndBroken(bool& moreData);

  void HandleRecord(bool& moreData);
  void CarryOver();
  bool StaysOnRecord() const;
  void LeaveGroupRecord();

  void PrintPositionRecord();
  void PrintLot();
  void PrintTitle();
  void PrintTextRecord(bool endText);
  void ActivateText(bool endText);

  bool PrintTitleSumIfDue(uint32_t record, bool atChainEnd);
  bool PrintLotSumIfDue(uint32_t record);
  void GroupSum(TVAccess& view, const QString& kind, const QString& label);
  void SummaryStep(bool& complete);

  void EndOfChain(bool& moreData);
  void Settlement(bool& moreData);
  void LotAndTitleRecap(bool& moreData);
  void SingleRecap(bool& moreData);
  void Recap(const QString& kind);
  void PrintPendingEndText(bool& moreData);

  TDocRunContext& c_;
  TDocPositionBands& bands_;

  std::unique_ptr<projects::VAccessChainSource> source_;
  std::unique_ptr<projects::ChainWalker> walker_;
  uint32_t current_ = 0;
  uint32_t currentNext_ = 0;
  bool onRecord_ = false;
  bool ended_ = false;
  bool finished_ = false;
  bool broken_ = false;
  QChar kind_ = u' ', ident_ = u' ';

  // Stay flags.
  bool lotSumDone_ = false, titleSumPending_ = false, parentStageDone_ = false;
  bool partsListMode_ = false, measurementMode_ = false;
  bool summaryStay_ = false;

  bool documentEnd_ = false;
  bool endTextSeen_ = false;
  bool noLotYet_ = true, lotJustPrinted_ = false;
  bool titleHadContent_ = false;
  QString lastLotNumber_, currentTitleNumber_;
  uint32_t lotRecord_ = 0, titleRecord_ = 0;

  bool holdEndText_ = false;
  uint32_t endTextRecord_ = 0;
  bool secondSummaryDone_ = false, secondSummarySkipped_ = false;

  TDocRecapCursor recap_;
  RecapMode recapMode_ = RecapMode::kHeader;
  int lotIndex_ = -1, titleIndex_ = -1;
  QString lotKey_, titleKey_;

  int settlementStep_ = 1;
  bool settlementDone_ = false;
};

}  // namespace print
