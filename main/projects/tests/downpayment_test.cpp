// The down-payment amount and the dialog's place, and the dialog offscreen: the amount follows the
// percentage, an order value of 0 computes nothing, and only "&Übernehmen" hands the amount over.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "BTRVFieldData.h"
#include "OvcFields.h"
#include "projects/core/DownPayment.h"
#include "projects/forms/AbschlagProzent.h"

namespace {

using projects::DownPaymentAmount;
using projects::DownPaymentPlacement;

// The value a 6-byte real field holds for value.
double Stored(double value) {
  // The six-byte form keeps fewer mantissa bits than a double, so 1234.57 may come back slightly
  // changed. Sending expected values through the same two conversions lets the tests compare
  // exactly, without a tolerance.
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

TEST(DownPaymentAmountTest, RoundsTheShareOfTheOrderCommercially) {
  struct Case {
    double order, percent, amount;
  };
  // 10 % of 12345.67 is 1234.567, which goes up to 1234.57. A percentage of 0 still yields an
  // amount, namely 0, and a negative order value yields a negative amount.
  const Case cases[] = {
      {12345.67, 10, 1234.57},
      // 1.005 is stored just below itself; the decimal counts, not the binary value.
      {100.5, 1, 1.01},
      {1000, 33.33, 333.3},
      {-200, 12.5, -25},
      {5000, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<double> amount = DownPaymentAmount(c.order, c.percent);
    ASSERT_TRUE(amount) << c.order << " " << c.percent;
    EXPECT_EQ(*amount, Stored(c.amount)) << c.order << " " << c.percent;
  }
  // No amount at all, unlike the 0 that a percentage of 0 gives: callers must test the optional
  // before using it.
  EXPECT_FALSE(DownPaymentAmount(0, 10));
}

TEST(DownPaymentPlacementTest, KeepsTheDialogOnTheScreen) {
  struct Case {
    const char* what;
    QRect field;
    QPoint expected;
  };
  const QSize dialog(300, 150);
  const QSize screen(1280, 1024);
  // The dialog's x is the field's right edge less the dialog width, 700 + 100 - 300 = 500, and at
  // least 1. Its y is the field's top, at least 40. At 874 the dialog ends exactly at 1024 and
  // stays; at 875 it would end at 1025, so it moves up to 844.
  const Case cases[] = {
      {"right edges meet", QRect(700, 500, 100, 20), QPoint(500, 500)},
      {"left edge at 0", QRect(200, 500, 100, 20), QPoint(1, 500)},
      {"left edge below 0", QRect(0, 500, 100, 20), QPoint(1, 500)},
      {"left edge at 1", QRect(201, 500, 100, 20), QPoint(1, 500)},
      {"top below 40", QRect(700, 39, 100, 20), QPoint(500, 40)},
      {"top at 40", QRect(700, 40, 100, 20), QPoint(500, 40)},
      {"reaches the bottom", QRect(700, 874, 100, 20), QPoint(500, 874)},
      {"below the bottom", QRect(700, 875, 100, 20), QPoint(500, 1024 - 150 - 30)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DownPaymentPlacement(c.field, dialog, screen), c.expected) << c.what;
}

class DownPaymentDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_.SetOrderValue(12345.67);
    dialog_.OnTakeOver = [this](TFormAuftragProz& sender) {
      // Every call appends, so the vector shows how often the callback ran as well as the amount
      // at that moment.
      takenOver_.push_back(sender.Amount());
    };
    dialog_.show();
  }
  TOvcPictureField* Field(const char* name) {
    return dialog_.findChild<TOvcPictureField*>(QLatin1String(name));
  }
  void Type(const QString& percent) {
    TOvcPictureField* field = Field("Prozent");
    field->setFocus();
    // The selection makes the first key replace the old content; without it the digits would be
    // added to what is there.
    field->selectAll();
    QTest::keyClicks(field, percent);
  }
  void Click(const char* button) {
    QTest::mouseClick(dialog_.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
  }

  TFormAuftragProz dialog_;
  std::vector<double> takenOver_;
};

TEST_F(DownPaymentDialogTest, ShowsTheAmountOfEveryPercentageTyped) {
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Abschlag auf Auftragswert"));
  EXPECT_TRUE(dialog_.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog_.focusWidget(), Field("Prozent"));
  EXPECT_EQ(Field("Auftragswert")->text(), QStringLiteral("12345,67"));
  Type(QStringLiteral("1"));
  EXPECT_EQ(Field("Betrag")->text(), QStringLiteral("123,46"));
  // Typed without Type(), which would replace the 1. The percentage grows from 1 to 10, and the
  // amount must follow each key with no Enter or change of focus.
  QTest::keyClicks(Field("Prozent"), QStringLiteral("0"));
  EXPECT_EQ(Field("Betrag")->text(), QStringLiteral("1234,57"));
  EXPECT_EQ(dialog_.Amount(), Stored(1234.57));
  Click("UebernehmenButton");
  EXPECT_EQ(takenOver_, std::vector<double>{Stored(1234.57)});
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog_.isVisible());
}

TEST_F(DownPaymentDialogTest, OrderValueZeroLeavesTheAmount) {
  // The order value changes after the dialog is shown. With the 12345.67 from SetUp the same input
  // would give 1234,57.
  dialog_.SetOrderValue(0);
  Type(QStringLiteral("10"));
  EXPECT_EQ(Field("Betrag")->text(), QStringLiteral("0,00"));
  EXPECT_DOUBLE_EQ(dialog_.Amount(), 0);
}

TEST_F(DownPaymentDialogTest, BeendenClosesWithoutTakingOver) {
  // With 10 typed there is an amount that could be handed over, so the empty list below means
  // something.
  Type(QStringLiteral("10"));
  Click("BeendenButton");
  EXPECT_TRUE(takenOver_.empty());
  // Rejected is also a QDialog's result before it closes; the visibility check is what proves the
  // closing.
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog_.isVisible());
}

}  // namespace
