// Views on the data files of a VAccessTestDir: a record view and a table-layer dataset, both open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BTRVTables.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"

namespace purchase_test {

inline std::unique_ptr<TVAccess> OpenView(const VAccessTestDir& dir, const std::string& table) {
  auto view = std::make_unique<TVAccess>("VA_" + table);
  view->SetDdfPath(dir.Path());
  view->SetTableName(table);
  EXPECT_EQ(view->Open(), 0) << table;
  view->Clear();
  return view;
}

// The dataset on the table's key of that name.
inline std::unique_ptr<TBTRVTable> OpenDataset(const VAccessTestDir& dir, const std::string& table,
                                               const char* index) {
  auto dataset = std::make_unique<TBTRVTable>();
  ::DefineTable(dir.Schema(table), *dataset);
  dataset->SetTableName(dir.Path() + dir.Schema(table).location);
  dataset->SetIndexName(index);
  dataset->Open();
  return dataset;
}

}  // namespace purchase_test
