// Where purchasing's job-costing records go: one interface, so that job costing can put its own
// journal behind it; the present one inserts into table 43 through the view handed in (inside the
// caller's transaction, when one runs).
#pragma once

#include <cstdint>

#include "masterdata/core/CostRecord.h"

class TVAccess;

namespace purchase {

using TCostRecord = masterdata::TCostRecord;

class TCostJournal {
 public:
  virtual ~TCostJournal() = default;
  // The engine status of the insert; 0 is success.
  virtual int16_t Book(const TCostRecord& record) = 0;
};

// The journal of table 43 through an open view of it (the caller's, outliving this object).
class TBelCostJournal : public TCostJournal {
 public:
  explicit TBelCostJournal(TVAccess& bel) : bel_(bel) {}
  int16_t Book(const TCostRecord& record) override;

 private:
  TVAccess& bel_;
};

}  // namespace purchase
