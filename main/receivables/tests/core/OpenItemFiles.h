// The open items' file and the two address views of a test's data directory, with the few rows
// the open items' tests write into them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "receivables/core/OpenItemRecords.h"

namespace receivables_test {

class OpenItemFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    items_ = Opened(kTableOp, "OP_Table");
    customers_ = Opened(kTableCustomer, "DEB_Table");
    suppliers_ = Opened(kTableSupplier, "KRE_Table");
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  void Insert(const receivables::OpenItem& item) {
    items_->Clear();
    receivables::OpenItemToBuffer(item, *items_);
    ASSERT_EQ(items_->Insert(), 0) << item.BelegNr.toStdString();
  }

  // The item of that ID as stored now.
  receivables::OpenItem StoredItem(int32_t id) {
    items_->SetIndexNumber(receivables::kOpKeyId);
    items_->Clear();
    items_->SetFieldValue("ID", int64_t(id));
    EXPECT_EQ(items_->GetEqual(), 0) << id;
    return receivables::OpenItemFromBuffer(*items_);
  }

  void Address(TVAccess& view, const char* kind, const char* konto, const char* key) {
    view.Clear();
    view.SetFieldValue("KZ", std::string(kind));
    view.SetFieldValue("Konto", std::string(konto));
    view.SetFieldValue("Extension", int64_t(0));
    view.SetFieldValue("Key", std::string(key));
    ASSERT_EQ(view.Insert(), 0);
  }

  std::unique_ptr<TVAccess> items_, customers_, suppliers_;
};

}  // namespace receivables_test
