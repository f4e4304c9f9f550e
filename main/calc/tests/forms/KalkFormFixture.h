// The calculation editor on a fresh data directory: project "4711" in the project file and a
// chain of lots, titles and positions added in order (linked in that order, the project's
// ERSTEPOS on the first), the window's services on the test's calculation state and firm
// settings, messages recorded and the status line kept.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStandardItemModel>
#include <QTest>
#include <functional>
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
#include "calc/core/DMKalk.h"
#include "calc/forms/KalkForm.h"
#include "calc/tests/CalcTestHelpers.h"
#include "projectdata/core/EditorState.h"

namespace kalkeditor_test {

using calc_testing::F;
using calc_testing::Fields;
using calc_testing::ServeUntil;

class KalkFormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    fkt_ = OpenView("TestFKT", "FKT_Table", kTableProject);
    los_ = OpenView("TestLOS", "LOS_Table", kTableLot);
    titel_ = OpenView("TestTitel", "Titel_Table", kTableTitle);
    pos_ = OpenView("TestPOS", "POS_Table", kTablePosition);
    firm_.Std_Pro_Tag = 8;
    AddProject({});
  }

  void TearDown() override {
    form_.reset();
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> OpenView(const char* name, const char* table, TableId number) {
    return calc_testing::OpenView(controll_, name, table, number);
  }

  // Project 4711 on level 1, wage rate 40 on every level, multipliers 0 (counting 1), then fields.
  void AddProject(const Fields& fields) {
    Fields all = {{"BEZEICHN", std::string("Neubau Halle")}};
    all.insert(all.end(), fields.begin(), fields.end());
    ASSERT_EQ(calc_testing::InsertProject(*fkt_, all), 0);
    projectPos_ = fkt_->Position();
  }

  void SetProject(const Fields& fields) { calc_testing::UpdateRecord(*fkt_, projectPos_, fields); }

  // A chain record of kind kz ("L", "T", "P") through the view of its kind, linked after the
  // last one added.
  uint32_t AddRecord(const char* kz, const std::string& losNr, const std::string& titelNr,
                     const std::string& posNr, const Fields& fields) {
    TVAccess& v = kz[0] == 'L' ? *los_ : kz[0] == 'T' ? *titel_ : *pos_;
    v.Clear();
    v.SetFieldValue("KZ", std::string(kz));
    v.SetFieldValue("KOMMNR", TControllKeys::LeftJustify("4711", 10).toStdString());
    v.SetFieldValue("LOSNR", losNr);
    v.SetFieldValue("TITELNR",
                    TControllKeys::JustifyKey(QString::fromStdString(titelNr), 10).toStdString());
    v.SetFieldValue("POSNR",
                    TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
    for (const auto& [name, value] : fields) v.SetFieldValue(name, value);
    EXPECT_EQ(v.Insert(), 0) << kz << posNr;
    const uint32_t at = v.Position();
    v.SetFieldValue("SELBST", int64_t(at));
    v.SetFieldValue("VOR", int64_t(chain_.empty() ? 0 : chain_.back().first));
    EXPECT_EQ(v.Update(), 0);
    if (chain_.empty()) {
      SetProject({{"ERSTEPOS", int64_t(at)}});
    } else {
      TVAccess& prev = *chain_.back().second;
      prev.SetPosition(chain_.back().first);
      EXPECT_EQ(prev.GetDirect(), 0);
      prev.SetFieldValue("NAECHST", int64_t(at));
      EXPECT_EQ(prev.Update(), 0);
    }
    chain_.emplace_back(at, &v);
    return at;
  }

  uint32_t AddLot(const std::string& losNr, const char* text) {
    return AddRecord("L", losNr, "", "", {{"L_BEZ1", std::string(text)}});
  }
  uint32_t AddTitle(const std::string& losNr, const std::string& titelNr, const char* text) {
    return AddRecord("T", losNr, titelNr, "", {{"T_BEZ1", std::string(text)}});
  }
  // A position of kind "S", unit "Stk", quantity 1, every factor 1, wage rate 40, then fields.
  uint32_t AddPosition(const std::string& losNr, const std::string& titelNr,
                       const std::string& posNr, const Fields& fields) {
    Fields all = {{"KENNUNG", std::string("S")},
                  {"EM", std::string("Stk")},
                  {"MENGE01", 1.0},
                  {"POSBEZ1", std::string("Position ") + posNr}};
    for (int l = 1; l <= 3; ++l) {
      all.emplace_back(F("STDLOHN", l), 40.0);
      all.emplace_back(F("KALKON", l), std::string("True"));
      for (int k = 1; k <= 5; ++k) all.emplace_back(F("FAKTOR", k, l), 1.0);
    }
    all.insert(all.end(), fields.begin(), fields.end());
    return AddRecord("P", losNr, titelNr, posNr, all);
  }
  uint32_t AddPosition(const std::string& posNr, const Fields& fields = {}) {
    return AddPosition("01", "1", posNr, fields);
  }

  // The stored chain record at position, read afresh.
  double Stored(uint32_t position, const std::string& field) {
    return controll::NumberOf(
        *calc_testing::ReadAfresh(controll_, "CheckPOS", "POS_Table", kTablePosition, position),
        field);
  }
  double StoredProject(const std::string& field) {
    return controll::NumberOf(
        *calc_testing::ReadAfresh(controll_, "CheckFKT", "FKT_Table", kTableProject, projectPos_),
        field);
  }

  TKalkFormServices Services() {
    TKalkFormServices s;
    s.Controll = &controll_;
    s.State = &state_;
    s.Firm = firm_;
    s.RootDir = Root();
    s.SetStatusHint = [this](const QString& text) { hints_ << text; };
    return s;
  }

  // A shown window; with sheets, the sheets' hooks are hung on it first.
  TKalkForm& Create(const TKalkForm::Sheets* sheets = nullptr) {
    form_ = std::make_unique<TKalkForm>(Services());
    if (sheets) form_->SetSheets(*sheets);
    form_->resize(1000, 600);
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  // Opens project 4711 and waits until its rows are loaded and totalled.
  TKalkForm& OpenLoaded(const TKalkForm::Sheets* sheets = nullptr) {
    TKalkForm& form = Create(sheets);
    form.OpenProject(QStringLiteral("4711"));
    EXPECT_TRUE(ServeUntil([&] {
      return form.isEnabled() && form.DMKalk().Loaded() && !form.DMKalk().TotalsRunning();
    }));
    QApplication::processEvents();
    return form;
  }

  TOvcPictureField* FieldOf(const char* name) { return form_->Field(QString::fromLatin1(name)); }
  double Shown(const char* name) { return FieldOf(name)->AsFloat(); }
  QString Caption(const char* name) {
    auto* label = form_->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
  }

  // Types text into a field of the position sheet as the user does, then leaves it (exit).
  void Type(const char* name, const QString& text, const std::function<void()>& exit) {
    TOvcPictureField* f = FieldOf(name);
    f->selectAll();
    QTest::keyClicks(f, text);
    exit();
  }

  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }

  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_;
  uint32_t projectPos_ = 0;
  std::vector<std::pair<uint32_t, TVAccess*>> chain_;
  calc::CalcState state_;
  TFirmSettings firm_;
  QStringList hints_;
  std::unique_ptr<TKalkForm> form_;
};

}  // namespace kalkeditor_test
