// The partial quantities window: read-only on given quantities, the sums and their difference, a
// position record's quantities by its unit, and taking typed quantities into the record.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "DataDirFixture.h"
#include "OvcFields.h"
#include "btrieve_api.h"
#include "calc/forms/TMengenForm.h"
#include "calc/tests/forms/ManualWindowsFixture.h"

namespace calc_forms_test {
namespace {

const QColor kAqua(0, 255, 255);

class TeilmengenTest : public ManualWindowsFixture {
 protected:
  // Position 1 stored with offer 100 and partial quantities 1 and 2 of 30 each, read back.
  void StorePosition(const std::string& unit) {
    SetPosition({{"EM", unit}, {"MENGE01", 100.0}, {"MENGE02", 30.0}, {"MENGE03", 30.0}});
    ASSERT_EQ(pos_->Insert(), 0);
    at_ = pos_->Position();
    ASSERT_EQ(ReRead(), 0);
  }
  int16_t ReRead() {
    pos_->Clear();
    pos_->SetPosition(at_);
    return pos_->GetDirect();
  }
  static void TypeAndLeave(TTeilmengen& w, int nn, const QString& text) {
    TOvcPictureField* field = w.Field(nn);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    field->clearFocus();
  }

  uint32_t at_ = 0;
};

TEST_F(TeilmengenTest, ReadOnlyOnTheGivenQuantitiesWithTheMarkedOne) {
  struct Case {
    int marked;
    int aqua;  // the field shown in aqua
  };
  for (const Case c : {Case{0, 0}, Case{3, 3}}) {
    SCOPED_TRACE(c.marked);
    TTeilmengen w;
    std::array<double, 41> q{};
    q[0] = 100, q[1] = 30, q[2] = 30;
    w.SetQuantities(q);
    w.LoadPosition(c.marked);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Teilmengen der Massenberechnung");
    EXPECT_FALSE(w.TakeOverButton()->isVisible());
    for (int nn = 0; nn <= 40; ++nn) EXPECT_FALSE(w.Field(nn)->isEnabled()) << nn;
    EXPECT_EQ(w.Field(c.aqua)->palette().color(QPalette::Disabled, QPalette::Base), kAqua);
    EXPECT_NE(w.Field(c.aqua == 0 ? 3 : 1)->palette().color(QPalette::Base), kAqua);
    EXPECT_EQ(w.PartialSum()->AsFloat(), 60);
    EXPECT_EQ(w.Difference()->AsFloat(), 40);
    EXPECT_EQ(w.Field(1)->AsString(), "30,00");
  }
}

TEST_F(TeilmengenTest, TypedQuantitiesAreTakenIntoTheRecord) {
  StorePosition("kg");
  TTeilmengen w;
  w.SetTable(pos_.get());
  w.SetEditable(true);
  w.LoadPosition(2);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.windowTitle(), "Teilmengen");
  EXPECT_TRUE(w.TakeOverButton()->isVisible());
  EXPECT_TRUE(w.Field(5)->isEnabled());
  // A unit beginning with K shows three decimals in every field.
  EXPECT_EQ(w.Field(1)->AsString(), "30,000");
  EXPECT_EQ(w.PartialSum()->AsString(), "60,000");

  TypeAndLeave(w, 3, QStringLiteral("50"));
  EXPECT_EQ(w.PartialSum()->AsFloat(), 110);
  EXPECT_EQ(w.Difference()->AsFloat(), -10);

  // Only the changed field is written: a quantity changed in the buffer meanwhile stays.
  pos_->SetFieldValue("MENGE03", 31.0);
  ASSERT_TRUE(w.TakeOver()) << AllMessages().toStdString();
  ASSERT_EQ(ReRead(), 0);
  EXPECT_EQ(Real("MENGE01"), 100);
  EXPECT_EQ(Real("MENGE03"), 31);
  EXPECT_EQ(Real("MENGE04"), 50);
}

TEST_F(TeilmengenTest, AFailedUpdateIsShownAndTheWindowStaysOpen) {
  StorePosition("m2");
  TTeilmengen w;
  w.SetTable(pos_.get());
  w.SetEditable(true);
  w.LoadPosition(1);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  TypeAndLeave(w, 1, QStringLiteral("40"));
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return int16_t(80);
      return std::nullopt;
    });
    w.TakeOverButton()->click();
  }
  EXPECT_TRUE(w.isVisible());
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  EXPECT_EQ(errors[0], "Die Teilmengen konnten nicht gespeichert werden (Status 80).");
  ASSERT_EQ(ReRead(), 0);
  EXPECT_EQ(Real("MENGE02"), 30);
}

}  // namespace
}  // namespace calc_forms_test
