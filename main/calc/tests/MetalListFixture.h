// The metal list's data on a fresh program root: project "4711" (level 1, every factor 1) with
// its chain, the materials, the position parts lists (PMA) and the service parts lists
// (LMA). The views are opened under the names the window gives them; the run's tests walk them.
//
// The sample chain (Sample()): lot 01, title 1 and
// - 10: a material position, 12 m of copper pipe "CU-12" (0,5 kg and 0,05 m² per metre);
// - 20: a service at a fixed price, 4 times: 3 m "CU-15", 30 minutes of wage "LOHN", 0,5 pieces
//   "FL-20";
// - 30: a service, 2 times, whose only line is the service "LEI-7" 5 times (its own parts list:
//   1,5 m "CU-12" and a wage line);
// - 40: an alternative service at a fixed price (`StatDr` 3) with 1 m "CU-15".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "calc/tests/ChainFileFixture.h"

namespace metal_test {

using calc_testing::Fields;
using calc_testing::kProject;

class MetalListData : public calc_testing::ChainFileTest {
 protected:
  void SetUp() override {
    ChainFileTest::SetUp();
    if (HasFatalFailure()) return;
    fkt_ = Open("FKT_ML", kTableProject);
    los_ = Open("LOS_ML", kTableLot);
    titel_ = Open("TITEL_ML", kTableTitle);
    pos_ = Open("POS_ML", kTablePosition);
    postxt_ = Open("POSTXT_ML", kTablePositionLines);
    stk_ = Open("STK_ML", kTablePositionParts);
    lma_ = Open("LMA_ML", kTableServiceParts);
    mat_ = Open("MAT_ML", kTableMaterial);
    ptx_ = Open("PTX_ML", kTablePositionText);
    pxn_ = Open("PXN_ML", kTablePositionTextRich);
    Fields project{{"BEZEICHN", std::string("Kupferdach Rathaus")}, {"AUFEBENE", int64_t(1)}};
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        project.push_back({"FAKTOR" + std::to_string(k) + std::to_string(l), 1.0});
    InsertProject(project);
  }

  uint32_t AddTitle(const char* titelNr, const char* text) {
    return ChainFileTest::AddTitle("01", titelNr, text);
  }
  // A position of lot 01, title 1 with its kind, account, text, quantity and unit.
  uint32_t AddPosition(const char* posNr, const char* kennung, const char* account,
                       const char* text, double quantity, const char* unit,
                       const Fields& more = {}) {
    Fields fields{{"KENNUNG", std::string(kennung)},
                  {"POS_KONTO", std::string(account)},
                  {"POSBEZ1", std::string(text)},
                  {"MENGE01", quantity},
                  {"EM", std::string(unit)}};
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        fields.push_back({"FAKTOR" + std::to_string(k) + std::to_string(l), 1.0});
    fields.insert(fields.end(), more.begin(), more.end());
    return AddRecord(*pos_, "P", "01", "1", posNr, fields);
  }

  void AddMaterial(const char* account, const char* name, double weight, double area) {
    TVAccess& m = *mat_;
    m.Clear();
    m.SetFieldValue("M_Konto", std::string(account));
    m.SetFieldValue("Bezeichn", std::string(name));
    m.SetFieldValue("Werks_Gewicht1", weight);
    m.SetFieldValue("Werks_Flaeche1", area);
    ASSERT_EQ(m.Insert(), 0) << account;
  }

  // Line n of the parts list of position posNr (project 4711, lot 01, title 1), of kind art, with
  // the same quantity per position unit on every level.
  void AddPart(const char* posNr, const char* account, int n, const char* art, const char* konto,
               const char* text, double quantity, const char* unit) {
    TVAccess& r = *stk_;
    r.Clear();
    r.SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    r.SetFieldValue("Losnr", std::string("01"));
    r.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    r.SetFieldValue("PosNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    r.SetFieldValue("Pos_konto", std::string(account));
    r.SetFieldValue("Naechst", int64_t(n));
    r.SetFieldValue("Art1", std::string(art));
    r.SetFieldValue("Konto", std::string(konto));
    r.SetFieldValue("Bez1", std::string(text));
    r.SetFieldValue("Einheit", std::string(unit));
    for (int l = 1; l <= 3; ++l) r.SetFieldValue("Menge" + std::to_string(l), quantity);
    ASSERT_EQ(r.Insert(), 0) << posNr << " " << n;
  }

  // Line n of the parts list of the service with that account.
  void AddServicePart(const char* service, int n, const char* art, const char* konto,
                      const char* text, double quantity, const char* unit) {
    TVAccess& r = *lma_;
    r.Clear();
    r.SetFieldValue("Kennung", std::string("S"));
    r.SetFieldValue("Pos_konto", std::string(service));
    r.SetFieldValue("Naechst", int64_t(n));
    r.SetFieldValue("ST_Art", std::string(art));
    r.SetFieldValue("Konto", std::string(konto));
    r.SetFieldValue("Bez1", std::string(text));
    r.SetFieldValue("Einheit", std::string(unit));
    for (int l = 1; l <= 3; ++l) r.SetFieldValue("Menge" + std::to_string(l), quantity);
    ASSERT_EQ(r.Insert(), 0) << service << " " << n;
  }

  // The chain described at the top.
  void Sample() {
    AddMaterial("CU-12", "Kupferrohr 12 mm", 0.5, 0.05);
    AddMaterial("CU-15", "Kupferrohr 15 mm", 0.8, 0.06);
    AddMaterial("FL-20", "Flansch DN 20", 2.5, 0.4);
    AddLot("01", "Heizung");
    AddTitle("1", "Verteilung");
    AddPosition("10", "M", "CU-12", "Kupferrohr verlegen", 12, "m");
    AddPosition("20", "S", "LEI-20", "Heizkreis montieren", 4, "Stk",
                {{"FESTON1", std::string("True")}});
    AddPart("20", "LEI-20", 1, "M", "CU-15", "Kupferrohr 15 mm", 3, "m");
    AddPart("20", "LEI-20", 2, "L", "LOHN", "Montage", 30, "min");
    AddPart("20", "LEI-20", 3, "M", "FL-20", "Flansch DN 20", 0.5, "Stk");
    AddPosition("30", "S", "LEI-30", "Verteiler anschliessen", 2, "Stk");
    AddPart("30", "LEI-30", 1, "S", "LEI-7", "Anschluss", 5, "Stk");
    AddServicePart("LEI-7", 1, "M", "CU-12", "Kupferrohr 12 mm", 1.5, "m");
    AddServicePart("LEI-7", 2, "L", "LOHN", "Montage", 10, "min");
    AddPosition("40", "S", "LEI-40", "Alternative Leitung", 1, "Stk",
                {{"STATDR", int64_t(3)}, {"FESTON1", std::string("True")}});
    AddPart("40", "LEI-40", 1, "M", "CU-15", "Kupferrohr 15 mm", 1, "m");
    ReadProject();
  }

  std::unique_ptr<TVAccess> postxt_, stk_, lma_, mat_, ptx_, pxn_;
};

}  // namespace metal_test
