#include <gtest/gtest.h>

#include <QFontInfo>
#include <QTextDocument>
#include <array>
#include <thread>

#include "report/core/ReportFonts.h"
#include "report/core/TextHeight.h"

namespace print {
namespace {

TEST(ReportFontsTest, MapsStoredFontsToMetricCompatibleFamiliesSizesAndStyles) {
  struct Case {
    const char* name;
    int height;
    uint8_t style;
    const char* family;
    double points;
  };
  const Case cases[] = {
      {"Arial", -13, 0, "Liberation Sans", 9.75},
      {"arial", -14, fsBold, "Liberation Sans", 10.5},  // "height - 1": one pixel larger
      {"Times New Roman", -16, fsItalic, "Liberation Serif", 12},
      {"COURIER NEW", -11, fsUnderline | fsStrikeOut, "Liberation Mono", 8.25},
      {"Arial", 0, fsBold | fsItalic, "Liberation Sans", 9.75},  // no height: the default
      {"DejaVu Sans", -20, 0, "DejaVu Sans", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QFont font = ReportFont({QString::fromLatin1(c.name), c.height, c.style, kClBlack});
    EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), c.points);
    EXPECT_EQ(font.bold(), (c.style & fsBold) != 0);
    EXPECT_EQ(font.italic(), (c.style & fsItalic) != 0);
    EXPECT_EQ(font.underline(), (c.style & fsUnderline) != 0);
    EXPECT_EQ(font.strikeOut(), (c.style & fsStrikeOut) != 0);
    // The family is installed, not replaced by the font configuration.
    EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family));
  }
}

TEST(ReportFontsTest, PositiveHeightIsTheCellHeightAndGivesASmallerCharacter) {
  // Liberation Sans' cell is about 1.15 em: a cell of 16 pixels holds a character of about 13.9.
  const double points = ReportFontPointSize(QStringLiteral("Arial"), 16);
  EXPECT_GT(points, 10.0);
  EXPECT_LT(points, 11.0);
}

TEST(ReportFontsTest, MapsStoredColourIntegers) {
  struct Case {
    int32_t stored;
    QColor color;
  };
  const Case cases[] = {
      {0x000000, QColor(0, 0, 0)},
      {0x0000FF, QColor(255, 0, 0)},  // stored as 0x00BBGGRR
      {0x00FF00, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
      {static_cast<int32_t>(0x80000008u), QColor(0, 0, 0)},           // window text
      {static_cast<int32_t>(0x80000005u), QColor(255, 255, 255)},     // window
      {static_cast<int32_t>(0x8000000Fu), QColor(0xF0, 0xF0, 0xF0)},  // button face
      {0x1FFFFFFF, QColor(Qt::transparent)},                          // none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(ReportColor(c.stored), c.color);
  }
}

const QString kParagraph = QStringLiteral(
    "Lieferung und Montage der Heizkörper im Erdgeschoss einschließlich Befestigung, "
    "Anschluss an die vorhandenen Leitungen und Inbetriebnahme.");

TEST(TextHeightTest, GrowsWithLinesAndShrinksWithWidth) {
  const QFont font = ReportFont({});
  const double one = TextHeight(QStringLiteral("Pos. 1"), font, 300);
  // Points: a 9.75 point font takes a line of about 11.2 points (its cell of 1.15 em), neither the
  // 15 pixels at 96 dpi nor a whole number of points.
  EXPECT_NEAR(one, 11.2, 0.2);
  EXPECT_NEAR(TextHeight(QStringLiteral("a\nb\nc"), font, 300), 3 * one, 0.1);
  EXPECT_DOUBLE_EQ(TextHeight(QString(), font, 300), 0);

  const double narrow = TextHeight(kParagraph, font, 100);
  const double middle = TextHeight(kParagraph, font, 200);
  const double unwrapped = TextHeight(kParagraph, font, 0);
  EXPECT_GT(narrow, middle);
  EXPECT_GT(middle, unwrapped);
  EXPECT_NEAR(unwrapped, one, 0.1);
  // A larger font takes more room.
  EXPECT_GT(TextHeight(kParagraph, ReportFont({QStringLiteral("Arial"), -16, 0, kClBlack}), 200),
            middle);
}

TEST(TextHeightTest, MeasuresACopyOfARichText) {
  QTextDocument doc;
  doc.setDefaultFont(ReportFont({}));
  doc.setHtml(QStringLiteral("Erste Zeile<br><b>Zweite</b> Zeile"));
  const double two = TextHeight(doc, 300);
  EXPECT_NEAR(two, 2 * TextHeight(QStringLiteral("Erste Zeile"), ReportFont({}), 300), 0.1);
  EXPECT_DOUBLE_EQ(doc.textWidth(), -1);  // the given document keeps its layout
  EXPECT_DOUBLE_EQ(TextHeight(QTextDocument(), 300), 0);

  // Prepared before its text, after the clearing a text load does, it measures the same.
  QTextDocument prepared;
  prepared.setDefaultFont(ReportFont({}));
  PrepareTextHeight(prepared, 300);
  prepared.clear();
  EXPECT_DOUBLE_EQ(MeasuredTextHeight(prepared), 0);
  prepared.setHtml(QStringLiteral("Erste Zeile<br><b>Zweite</b> Zeile"));
  EXPECT_DOUBLE_EQ(MeasuredTextHeight(prepared), two);
}

TEST(TextHeightTest, TwoThreadsMeasureAlike) {
  const QFont font = ReportFont({QStringLiteral("Times New Roman"), -15, fsBold, kClBlack});
  const std::array<double, 3> widths = {80, 150, 400};
  std::array<double, 3> expected{};
  for (size_t i = 0; i < widths.size(); ++i) expected[i] = TextHeight(kParagraph, font, widths[i]);

  std::array<std::array<double, 3>, 2> results{};
  // Each thread its own copy of the font: reentrant, not shared.
  auto measure = [font, &widths](std::array<double, 3>& out) {
    for (int round = 0; round < 50; ++round)
      for (size_t i = 0; i < widths.size(); ++i) out[i] = TextHeight(kParagraph, font, widths[i]);
  };
  std::thread first(measure, std::ref(results[0]));
  std::thread second(measure, std::ref(results[1]));
  first.join();
  second.join();
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

}  // namespace
}  // namespace print
