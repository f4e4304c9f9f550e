#pragma once
// The data event of a document print: call by call it walks the project chain to the next record
// that prints, brings the one detail band that fits the record into the report and fills it; after
// the last record it runs the closing sequence (last title and lot sums, the document summary, the
// settlement of a final invoice, the lot and title recap, the held-back end text), one band per
// call, and then answers that no data is left.

#include <QString>
#include <cstdint>

#include "print/core/DocPositionBands.h"

namespace print {

class TDocDataLoop {
 public:
  TDocDataLoop(TDocRunContext& context, TDocPositionBands& bands);

  // The start of a run: every flag, list and sum of the walk reset, the walk standing on the
  // chain record at chainStart (0: no record prints). holdEndText: the end text prints after the
  // recap.
  void Reset(uint32_t chainStart, bool holdEndText);
  // The report's OnNeedData.
  void NeedData(TWKQuickRep& report, bool& moreData);

  // The walk met the chain's cycle (the message was given) and ended.
  bool ChainBroken() const;

 private:
  TDocRunContext& c_;
  TDocPositionBands& bands_;
};

}  // namespace print
