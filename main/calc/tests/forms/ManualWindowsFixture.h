// The small calculation windows on a fresh data directory: the project file (FKT, table 17), the
// chain's position view (POS, table 20), the material catalogue (6), the position materials (22)
// and the group catalogue (56), opened through the service object; messages recorded. Project
// "4711" stands in the project view's buffer, a position is built in the position view's buffer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "calc/tests/CalcTestHelpers.h"

namespace calc_forms_test {

using calc_testing::Fields;

class ManualWindowsFixture : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    fkt_ = Opened(kTableProject, "FKT_Table");
    pos_ = Opened(kTablePosition, "POS_Table");
    mat_ = Opened(kTableMaterial, "MAT_Table");
    pma_ = Opened(kTablePositionParts, "PMA_Table");
    grp_ = Opened(kTableCalcGroup, "GRP_Table");
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify("4711", 10).toStdString());
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        fkt_->SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(l), 1.0);
    ASSERT_EQ(fkt_->Insert(), 0);
  }

  void TearDown() override {
    fkt_.reset(), pos_.reset(), mat_.reset(), pma_.reset(), grp_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId catalogue, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(catalogue, *view)) << table << AllMessages().toStdString();
    return view;
  }

  // A position of project 4711 in the position view's buffer (not stored): quantity 1, every
  // factor 1, then fields.
  void SetPosition(const Fields& fields) {
    TVAccess& p = *pos_;
    p.Clear();
    p.SetFieldValue("KZ", std::string("P"));
    p.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
    p.SetFieldValue("POSNR", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("MENGE01", 1.0);
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        p.SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(l), 1.0);
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
  }

  void Insert(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0) << view.Name();
  }

  double Real(const std::string& field) const { return controll::NumberOf(*pos_, field); }
  std::string Text(const std::string& field) const { return pos_->FieldText(field); }

  std::unique_ptr<TVAccess> fkt_, pos_, mat_, pma_, grp_;
};

}  // namespace calc_forms_test
