/*
 * Hands cost records to masterdata::WriteCostRecord and returns its status.
 */
#include "purchase/core/CostJournal.h"

namespace purchase {

int16_t TBelCostJournal::Book(const TCostRecord& record) {
  return masterdata::WriteCostRecord(bel_, record);
}

}  // namespace purchase
