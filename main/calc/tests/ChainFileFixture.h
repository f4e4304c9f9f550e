// Project "4711" on a fresh program root with its chain in the chain file: records linked in the
// order they are added, the first one the project's ERSTEPOS. The print fixtures open their views
// under the names their window gives them and then insert the project with the fields they need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/tests/CalcTestHelpers.h"

namespace calc_testing {

inline constexpr char kProject[] = "4711";

class ChainFileTest : public controll_test::DataFilesTest {
 protected:
  // A view named name on the table of that file number, opened.
  std::unique_ptr<TVAccess> Open(const char* name, TableId number) {
    return OpenView(controll_, name, TControllTables::TableDef(number)->DdfTable, number);
  }

  // The project record of kind "A" and key kProject with fields, inserted through fkt_.
  void InsertProject(const Fields& fields) {
    TVAccess& p = *fkt_;
    p.Clear();
    p.SetFieldValue("KENNZ", std::string("A"));
    p.SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Insert(), 0);
    projectPos_ = p.Position();
  }

  // The project record, read again into the project view's buffer.
  void ReadProject() {
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
  }

  void SetProject(const Fields& fields) { UpdateRecord(*fkt_, projectPos_, fields); }

  // A chain record of kind kz, stored through the view of its kind and linked after the last one;
  // its position.
  uint32_t AddRecord(TVAccess& r, const char* kz, const char* losNr, const char* titelNr,
                     const char* posNr, const Fields& fields) {
    r.Clear();
    r.SetFieldValue("KZ", std::string(kz));
    r.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    r.SetFieldValue("LOSNR", std::string(losNr));
    r.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr, 10).toStdString());
    r.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    for (const auto& [name, value] : fields) r.SetFieldValue(name, value);
    EXPECT_EQ(r.Insert(), 0) << kz << " " << posNr;
    const uint32_t at = r.Position();
    r.SetFieldValue("SELBST", int64_t(at));
    r.SetFieldValue("VOR", int64_t(chain_.empty() ? 0 : chain_.back()));
    EXPECT_EQ(r.Update(), 0);
    if (chain_.empty())
      SetProject({{"ERSTEPOS", int64_t(at)}});
    else
      SetNext(chain_.back(), at);
    chain_.push_back(at);
    return at;
  }

  // Points the chain record at position to next.
  void SetNext(uint32_t position, uint32_t next) {
    UpdateRecord(*pos_, position, {{"NAECHST", int64_t(next)}});
  }

  uint32_t AddLot(const char* losNr, const char* text) {
    return AddRecord(*los_, "L", losNr, "", "", {{"L_BEZ1", std::string(text)}});
  }
  uint32_t AddTitle(const char* losNr, const char* titelNr, const char* text) {
    return AddRecord(*titel_, "T", losNr, titelNr, "", {{"T_BEZ1", std::string(text)}});
  }

  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_;
  uint32_t projectPos_ = 0;
  std::vector<uint32_t> chain_;
};

}  // namespace calc_testing
