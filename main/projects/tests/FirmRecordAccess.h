// Firm record 1 as a second client sees it: the tests of the number drawers set its counters,
// read them back and hold the record as another workstation does.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "VAccess.h"
#include "btrieve_api.h"

namespace projects_test {

using FirmFields = std::vector<std::pair<const char*, TFieldValue>>;

// Stores fields into firm record 1 through firm.
inline void SetFirmFields(TVAccess& firm, const FirmFields& fields) {
  firm.SetFieldValue("FirNr", std::string("1"));
  ASSERT_EQ(firm.GetEqual(), 0);
  for (const auto& [name, value] : fields) firm.SetFieldValue(name, value);
  ASSERT_EQ(firm.Update(), 0);
}
// The stored field of firm record 1, trimmed.
inline QString StoredFirmField(TVAccess& firm, const char* field) {
  firm.SetFieldValue("FirNr", std::string("1"));
  EXPECT_EQ(firm.GetEqual(), 0);
  return QString::fromStdString(firm.FieldText(field)).trimmed();
}
// Locks firm record 1 as another workstation does; 0 when it got it.
inline int16_t HoldFirmRecord(TVAccess& firm) {
  firm.SetFieldValue("FirNr", std::string("1"));
  return firm.GetEqual(btrieve::op::kBiasSingleNoWait);
}

}  // namespace projects_test
