// The position calculation form on a fresh data directory: project "4711" in the project file, its
// positions in the chain file (linked in the order they were added, the project's ERSTEPOS on the
// first), the form's services on the test's calculation state and firm settings, messages recorded.
// The firm setting QuickKalk is on unless a test turns it off, so that no totals worker runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/core/CalcState.h"
#include "calc/forms/Kalkulation.h"
#include "calc/tests/CalcTestHelpers.h"

namespace kalkform_test {

using calc_testing::F;
using calc_testing::Fields;

class KalkulationTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    fkt_ = OpenView("TestFKT", "FKT_Table", kTableProject);
    pos_ = OpenView("TestPOS", "POS_Table", kTablePosition);
    firm_.QuickKalk = true;
    firm_.Std_Pro_Tag = 8;
    AddProject({});
  }

  void TearDown() override {
    form_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> OpenView(const char* name, const char* table, TableId number) {
    return calc_testing::OpenView(controll_, name, table, number);
  }

  // Project 4711 on level 1 with every factor 1, multipliers 0 (counting 1), no overheads, then
  // fields; it stays in the project view's buffer.
  void AddProject(const Fields& fields) {
    ASSERT_EQ(calc_testing::InsertProject(*fkt_, fields), 0);
    projectPos_ = fkt_->Position();
  }

  // Changes the stored project's fields (read afresh: a form may have written the buffer).
  void SetProject(const Fields& fields) { calc_testing::UpdateRecord(*fkt_, projectPos_, fields); }

  // A position of the project (kind "P", lot 01, title 1) with fields, stored and linked after
  // the last one added.
  uint32_t AddPosition(const std::string& posNr, const Fields& fields,
                       const std::string& kz = "P") {
    TVAccess& p = *pos_;
    p.Clear();
    p.SetFieldValue("KZ", kz);
    p.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
    p.SetFieldValue("LOSNR", std::string("01"));
    p.SetFieldValue("TITELNR", TControllKeys::JustifyKey("1", 10).toStdString());
    p.SetFieldValue("POSNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    p.SetFieldValue("EM", std::string("Stk"));
    for (int l = 1; l <= 3; ++l)
      for (int k = 1; k <= 5; ++k) p.SetFieldValue(F("FAKTOR", k, l), 1.0);
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    EXPECT_EQ(p.Insert(), 0) << posNr;
    const uint32_t at = p.Position();
    p.SetFieldValue("SELBST", int64_t(at));
    p.SetFieldValue("VOR", int64_t(chain_.empty() ? 0 : chain_.back()));
    EXPECT_EQ(p.Update(), 0);
    if (chain_.empty()) {
      SetProject({{"ERSTEPOS", int64_t(at)}});
    } else {
      p.SetPosition(chain_.back());
      EXPECT_EQ(p.GetDirect(), 0);
      p.SetFieldValue("NAECHST", int64_t(at));
      EXPECT_EQ(p.Update(), 0);
    }
    chain_.push_back(at);
    return at;
  }

  // The stored record at position, read afresh.
  double Stored(uint32_t position, const std::string& field) {
    TVAccess& p = *pos_;
    p.SetPosition(position);
    EXPECT_EQ(p.GetDirect(), 0);
    return controll::NumberOf(p, field);
  }
  std::string StoredProject(const std::string& field) {
    return calc_testing::ReadAfresh(controll_, "CheckFKT", "FKT_Table", kTableProject, projectPos_)
        ->FieldText(field);
  }

  double StoredProjectNumber(const std::string& field) {
    return controll::NumberOf(
        *calc_testing::ReadAfresh(controll_, "CheckFKT", "FKT_Table", kTableProject, projectPos_),
        field);
  }

  // A parts-list record numbered n of the position numbered posNr, the same on every level: price
  // of cost kind priceKind, quantity, time per unit and factor 1.
  void AddPartsRow(const std::string& posNr, int n, const char* art, const char* konto,
                   const char* text, double quantity, int priceKind, double price,
                   double time = 0) {
    if (!pma_) pma_ = OpenView("TestPMA", "PMA_Table", kTablePositionParts);
    TVAccess& r = *pma_;
    calc_testing::ClearPartsRecord(r, posNr);
    r.SetFieldValue("Naechst", int64_t(n));
    r.SetFieldValue("Art1", std::string(art));
    r.SetFieldValue("Konto", std::string(konto));
    r.SetFieldValue("Bez1", std::string(text));
    for (int l = 1; l <= 3; ++l) {
      r.SetFieldValue(F("Menge", l), quantity);
      r.SetFieldValue(F("Fakt", l), 1.0);
      r.SetFieldValue(F("Zeit", l), time);
      r.SetFieldValue("Preis" + std::to_string(priceKind) + "_" + std::to_string(l), price);
    }
    ASSERT_EQ(r.Insert(), 0);
  }

  // The stored parts-list records' field, in their order.
  std::vector<double> StoredRows(const std::string& field) {
    std::vector<double> values;
    TVAccess& r = *pma_;
    for (int16_t s = r.GetFirst(); s == 0; s = r.GetNext())
      values.push_back(controll::NumberOf(r, field));
    return values;
  }

  TKalkulationServices Services() {
    TKalkulationServices s;
    s.Controll = &controll_;
    s.State = &state_;
    s.Firm = firm_;
    return s;
  }

  // A form on the position at position in mode, prepared and shown.
  TKalkulation& Open(uint32_t position, int mode = TKalkulation::kCalculationMode) {
    form_ = std::make_unique<TKalkulation>(Services());
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    form_->InitPosition(*fkt_, position, false, mode, QString(),
                        chain_.empty() ? 0 : chain_.front());
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  double Shown(const char* field) { return form_->Field(QString::fromLatin1(field))->AsFloat(); }
  QString ShownText(const char* field) { return form_->Field(QString::fromLatin1(field))->text(); }

  // Leaves a cost field after typing text into it.
  void Type(void (TKalkulation::*enter)(int), void (TKalkulation::*exit)(int), int kind,
            const QString& field, const QString& text) {
    (form_.get()->*enter)(kind);
    form_->Field(field)->setText(text);
    (form_.get()->*exit)(kind);
  }

  std::unique_ptr<TVAccess> fkt_, pos_, pma_;
  uint32_t projectPos_ = 0;
  std::vector<uint32_t> chain_;
  int positions_ = 0;  // numbers taken by tests that add positions in a loop
  calc::CalcState state_;
  TFirmSettings firm_;
  std::unique_ptr<TKalkulation> form_;
};

}  // namespace kalkform_test
