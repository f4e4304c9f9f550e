// The position engine on a fresh data directory: the project file (FKT), the chain file of the
// positions (POS view of LTP), the position parts lists (PMA) and the catalogues MAT, LEI, GER,
// FRM and LHA, made from the schemas by the real engine, each with an open view. A project record
// "4711" is stored and stands in the project view's buffer; helpers store positions and catalogue
// records. Firm settings for the engine are in settings_.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVFieldData.h"
#include "BTRVTables.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"

namespace calc_test {

// Field values by name, set in this order.
using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// The 6-byte real a value is stored as.
inline double Stored(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

inline constexpr char kProject[] = "4711";

class CalcFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    for (const char* table : {"FKT_Table", "POS_Table", "PMA_Table", "MAT_Table", "LEI_Table",
                              "GER_Table", "FRM_Table", "LHA_Table"})
      dir_.CreateDataFile(table);
    fkt_ = Open("FKT_Table");
    pos_ = Open("POS_Table");
    pma_ = Open("PMA_Table");
    mat_ = Open("MAT_Table");
    lei_ = Open("LEI_Table");
    ger_ = Open("GER_Table");
    frm_ = Open("FRM_Table");
    lha_ = Open("LHA_Table");
    AddProject({});
  }

  std::unique_ptr<TVAccess> Open(const std::string& table) {
    auto a = std::make_unique<TVAccess>("VA_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  // A view of its own on the project file, keyed to project "4711" (not read yet).
  std::unique_ptr<TVAccess> ProjectView() {
    auto view = Open("FKT_Table");
    view->SetIndexNumber(6);
    view->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    return view;
  }

  // A table-layer dataset over the table's data file, open.
  std::unique_ptr<TBTRVTable> Dataset(const std::string& table) {
    auto t = std::make_unique<TBTRVTable>();
    ::DefineTable(dir_.Schema(table), *t);
    t->SetTableName(dir_.Path() + dir_.Schema(table).location);
    t->Open();
    return t;
  }

  // Stores project "4711" (state "A", offer level 1, partial invoice 1, every factor 1, no
  // multipliers, overheads 0) with fields on top, and leaves it in the project view's buffer.
  void AddProject(const Fields& fields) {
    TVAccess& p = *fkt_;
    p.Clear();
    p.SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    p.SetFieldValue("KENNZ", std::string("A"));
    p.SetFieldValue("AUFEBENE", int64_t(1));
    p.SetFieldValue("TRECHNR", int64_t(1));
    for (int k = 1; k <= 5; ++k)
      for (int l = 1; l <= 3; ++l)
        p.SetFieldValue("FAKTOR" + std::to_string(k) + std::to_string(l), 1.0);
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Insert(), 0);
  }

  // Changes the stored project's fields and leaves it in the buffer.
  void SetProject(const Fields& fields) {
    TVAccess& p = *fkt_;
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Update(), 0);
  }

  // The position record in the position view's buffer (not stored): kind "P" of project 4711,
  // lot 01, title 1, the numbers justified as keys, then fields.
  void SetPosition(const std::string& posNr, const Fields& fields) {
    TVAccess& p = *pos_;
    p.Clear();
    p.SetFieldValue("KZ", std::string("P"));
    p.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    p.SetFieldValue("LOSNR", std::string("01"));
    p.SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("POSNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
  }

  // SetPosition, stored; the view stays on it. Its record position.
  uint32_t AddPosition(const std::string& posNr, const Fields& fields) {
    SetPosition(posNr, fields);
    EXPECT_EQ(pos_->Insert(), 0) << posNr;
    return pos_->Position();
  }

  // A catalogue record (or any record) of fields stored through view; the view stays on it.
  void AddRecord(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0) << view.Name();
  }

  static double Real(const TVAccess& view, const std::string& field) {
    return controll::NumberOf(view, field);
  }
  static std::string Text(const TVAccess& view, const std::string& field) {
    return view.FieldText(field);
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> fkt_, pos_, pma_, mat_, lei_, ger_, frm_, lha_;
  calc::KalkSettings settings_;
};

}  // namespace calc_test
