// The profit and risk dialog: the split of a level shown in its fields, a stored factor of 0, and
// an edited factor that choosing the level again replaces by the firm's.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include "OvcFields.h"
#include "masterdata/forms/GW_Form.h"

namespace {

namespace profitrisk = masterdata::profitrisk;

class GWFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto& levels : table_) levels.fill(1.0);
    table_[0] = {1.25, 1.5, 2.0};  // wage
    table_[1] = {1.10, 1.2, 1.3};  // material
  }
  TGW_Form& Open(const profitrisk::TCostKindValues& nets) {
    TGW_FormServices s;
    s.FactorTable = [this] { return table_; };
    form_ = std::make_unique<TGW_Form>(s);
    form_->SetNets(nets);
    form_->show();
    return *form_;
  }
  double Shown(const char* name) {
    auto* field = form_->findChild<TOvcPictureField*>(QLatin1String(name));
    EXPECT_NE(field, nullptr) << name;
    return field ? field->AsFloat() : -1;
  }

  profitrisk::TFactorTable table_{};
  std::unique_ptr<TGW_Form> form_;
};

TEST_F(GWFormTest, LevelOneSplitsWageAndMaterialByTheFirmFactors) {
  TGW_Form& form = Open({100, 50, 0, 0, 0});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Gewinn-/Wagnisrechnung"));
  EXPECT_EQ(form.Level(), 1);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto1"), 125.00);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto2"), 55.00);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff1"), 25.00);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff2"), 5.00);
  EXPECT_DOUBLE_EQ(Shown("KLKNettoG"), 150.00);
  EXPECT_DOUBLE_EQ(Shown("KlkBruttoG"), 180.00);
  EXPECT_DOUBLE_EQ(Shown("KLKDiffG"), 30.00);
  // Another level takes its own factors.
  form.SelectLevel(3);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto1"), 200.00);
  EXPECT_DOUBLE_EQ(Shown("KlkBruttoG"), 265.00);
}

TEST_F(GWFormTest, AStoredFactorOfZeroCountsAsOne) {
  table_[2] = {0, 0, 0};
  Open({0, 0, 80, 0, 0});
  EXPECT_DOUBLE_EQ(Shown("KLKFaktor3"), 1.0);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto3"), 80.0);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff3"), 0.0);
}

TEST_F(GWFormTest, AnEditedFactorCountsUntilTheLevelIsChosenAgain) {
  Open({100, 50, 0, 0, 0});
  auto* factor = form_->findChild<TOvcPictureField*>(QStringLiteral("KLKFaktor1"));
  factor->SetAsFloat(2);
  emit factor->editingFinished();
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto1"), 200.00);
  EXPECT_DOUBLE_EQ(Shown("KlkBruttoG"), 255.00);
  // A click on the current tab puts the firm's factor back.
  QTabBar* tabs = form_->TabSet();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  EXPECT_DOUBLE_EQ(Shown("KLKFaktor1"), 1.25);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto1"), 125.00);
}

}  // namespace
