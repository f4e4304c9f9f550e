// RowListStore: the rows of a test or picture in a vector; a subclass says how a row is priced and
// what else the sheets' calls do.
#pragma once

#include <vector>

#include "calc/core/DMKalk.h"

namespace calc_testing {

class RowListStore : public calc::KalkRowStore {
 public:
  int RowCount() const override { return static_cast<int>(rows.size()); }
  bool GetRow(int index, calc::TKalkZeile& row) const override {
    if (index < 0 || index >= RowCount()) return false;
    row = rows[size_t(index)];
    return true;
  }
  bool SetRow(int index, const calc::TKalkZeile& row) override {
    if (index < 0 || index >= RowCount()) return false;
    rows[size_t(index)] = row;
    return true;
  }

  std::vector<calc::TKalkZeile> rows;
};

}  // namespace calc_testing
