// The article lines of UGL and UGS files: the columns of a "POA" line, the lines that are no
// article, the unit price and the supplier marker.

#include <gtest/gtest.h>

#include "import/core/posimport/UglSource.h"

namespace {

using posimp::TUglMode;

// A POA line with the fields at their columns (from 1); reference empty: the line ends before 163.
QString PoaLine(const QString& number, const QString& quantity, const QString& text1,
                const QString& text2, const QString& price, const QString& reference) {
  QString line(reference.isEmpty() ? 160 : 180, u' ');
  const auto put = [&line](int column, const QString& text) {
    line.replace(column - 1, text.size(), text);
  };
  put(1, QStringLiteral("POA"));
  put(24, number);
  put(39, quantity.rightJustified(11, u'0'));
  put(50, text1);
  put(90, text2);
  put(142, price.rightJustified(11, u'0'));
  if (!reference.isEmpty()) put(163, reference);
  return line;
}

TEST(UglSourceTest, APoaLineGivesNumberQuantityTextsPriceAndReference) {
  QString error;
  const auto a = posimp::ParseUglLine(
      PoaLine(QStringLiteral("123"), QStringLiteral("3000"), QStringLiteral("Kabel NYM"),
              QStringLiteral("3x1,5 grau"), QStringLiteral("1500"), QStringLiteral("01.0010")),
      TUglMode::Ugl, &error);
  ASSERT_TRUE(a) << error.toStdString();
  EXPECT_EQ(a->number, u"123");
  EXPECT_EQ(a->quantity, 3);
  EXPECT_EQ(a->totalPrice, 15);
  EXPECT_EQ(posimp::UglUnitPrice(*a), 5.00);
  EXPECT_EQ(a->text1, u"Kabel NYM");
  EXPECT_EQ(a->text2, u"3x1,5 grau");
  EXPECT_EQ(a->reference, u"01.0010");

  const auto noRef = posimp::ParseUglLine(
      PoaLine(QStringLiteral("123"), QStringLiteral("1000"), {}, {}, QStringLiteral("0"), {}),
      TUglMode::Ugl, &error);
  ASSERT_TRUE(noRef);
  EXPECT_TRUE(noRef->reference.isEmpty()) << "nothing beyond column 163";
  EXPECT_EQ(posimp::UglUnitPrice(*noRef), 0) << "no price";
}

TEST(UglSourceTest, LinesOfOtherKindsAndLongOrBrokenLinesGiveNoArticle) {
  QString error;
  EXPECT_FALSE(posimp::ParseUglLine(QStringLiteral("KOP header"), TUglMode::Ugl, &error));
  EXPECT_FALSE(
      posimp::ParseUglLine(QStringLiteral("POA") + QString(198, u' '), TUglMode::Ugl, &error))
      << "over 200 characters";
  EXPECT_TRUE(error.isEmpty());
  EXPECT_FALSE(posimp::ParseUglLine(
      PoaLine(QStringLiteral("1"), QStringLiteral("12x"), {}, {}, QStringLiteral("1"), {}),
      TUglMode::Ugl, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(posimp::ParseUglLine(QStringLiteral("POA"), TUglMode::Ugs, &error));
}

TEST(UglSourceTest, AnUgsLineGivesNumberAndQuantity) {
  QString error;
  QString line(40, u' ');
  line.replace(0, 1, QStringLiteral("A"));
  line.replace(6, 5, QStringLiteral("V-555"));
  line.replace(23, 8, QStringLiteral("00002500"));
  const auto a = posimp::ParseUglLine(line, TUglMode::Ugs, &error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->number, u"V-555");
  EXPECT_EQ(a->quantity, 2.5);
  EXPECT_EQ(posimp::MarkedNumber(QStringLiteral("V"), QStringLiteral("123")), u"V123");
  EXPECT_EQ(posimp::MarkedNumber(QStringLiteral(" "), QStringLiteral("123")), u"123");
}

}  // namespace
