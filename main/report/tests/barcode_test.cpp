/*
 * Tests RenderBarcode, which turns a barcode element, a text and a box into page items: filled
 * rectangles for the bars and text items for the caption. The helpers split the result by kind and
 * measure the area the bars cover, so the tests check geometry and bar counts and do not decode
 * the symbol. A text the type cannot encode gives an empty result. The last test leaves drawing
 * aside and checks which barcode properties a layout stores and reads back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report/core/BarcodeRender.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportFonts.h"

namespace print {
namespace {

// In tenths of a millimetre, as the bar width test shows, where 30 mm become 300 units: the box is
// 60 mm by 25 mm. Its origin is away from zero so that bars placed without the offset of the box
// fall outside it.
const QRectF kBox(200, 300, 600, 250);

// Keeps the order in which the items were drawn; the test of the quarter turns relies on front()
// being the first bar of the symbol.
std::vector<TPageItem> Bars(const std::vector<TPageItem>& items) {
  std::vector<TPageItem> bars;
  std::copy_if(items.begin(), items.end(), std::back_inserter(bars),
               [](const TPageItem& i) { return i.kind == TPageItemKind::Rectangle; });
  return bars;
}

std::vector<TPageItem> Texts(const std::vector<TPageItem>& items) {
  std::vector<TPageItem> texts;
  std::copy_if(items.begin(), items.end(), std::back_inserter(texts),
               [](const TPageItem& i) { return i.kind == TPageItemKind::Text; });
  return texts;
}

// The bounds of all bars.
QRectF Extent(const std::vector<TPageItem>& bars) {
  QRectF extent;
  // Starts from the first bar's own rectangle; an empty list gives a null rectangle.
  for (const TPageItem& bar : bars) extent = extent.isNull() ? bar.rect : extent.united(bar.rect);
  return extent;
}

// The outer rectangle grows by a tiny margin, since bar edges come from divisions and may miss the
// border by a rounding error.
bool Inside(const QRectF& inner, const QRectF& outer) {
  return outer.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(inner);
}

// A type with one text it encodes and one it must refuse.
struct TypeCase {
  TBarcodeType type;
  const char* good;
  const char* bad;
};

// The refused texts break one rule of their type each, such as an odd number of digits for
// Code128C, which packs digits in pairs, or lower case for plain Code39. For EAN13 twelve digits
// are enough: 400638133393 has the weighted sum 89, so the check digit is 1, and the thirteen
// digits ending in 2 are refused.
const TypeCase kTypes[] = {
    {TBarcodeType::Code_2_5_interleaved, "12345670", "12A4"},
    {TBarcodeType::Code_2_5_industrial, "1234567", "12-4"},
    {TBarcodeType::Code_2_5_matrix, "1234567", "ABC"},
    {TBarcodeType::Code39, "WERK-39", "werk"},
    {TBarcodeType::Code39Extended, "Werk-39 ok", "Grüße"},
    {TBarcodeType::Code128A, "ABC-123", "abc"},
    {TBarcodeType::Code128B, "Abc-123", "Äbc"},
    {TBarcodeType::Code128C, "123456", "12345"},
    {TBarcodeType::Code93, "CODE 93", "code"},
    {TBarcodeType::Code93Extended, "Code 93", "Grüße"},
    {TBarcodeType::CodeMSI, "1234567", "12A"},
    {TBarcodeType::CodePostNet, "12345", "1234A"},
    {TBarcodeType::CodeCodabar, "40156", "12*4"},
    {TBarcodeType::CodeEAN8, "9638507", "963850"},
    {TBarcodeType::CodeEAN13, "400638133393", "4006381333932"},  // wrong check digit
    {TBarcodeType::CodeUPC_A, "03600029145", "0360002914"},
    {TBarcodeType::CodeUPC_E0, "654321", "1654321"},  // number system 1 for type E0
    {TBarcodeType::CodeUPC_E1, "1654321", "0654321"},
    {TBarcodeType::CodeUPC_Supp2, "53", "531"},
    {TBarcodeType::CodeUPC_Supp5, "52495", "5249"},
    {TBarcodeType::CodeEAN128A, "[10]ABC123", "[10]abc"},
    {TBarcodeType::CodeEAN128B, "(10)Abc123", "Abc123"},  // no application identifier
    {TBarcodeType::CodeEAN128C, "[01]04006381333931", "[10]12AB"},
};

TEST(BarcodeRenderTest, EveryTypeDrawsItsBarsAcrossTheBoxAndRefusesATextItCannotEncode) {
  // Ties the table to the enumeration: a barcode type added without a row here stops the test.
  ASSERT_EQ(std::size(kTypes), EnumIdentifiers(TBarcodeType{}).size());
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(c.good);
    TWKBarcode barcode;
    barcode.BarcodeType = c.type;
    const std::vector<TPageItem> items = RenderBarcode(barcode, QString::fromUtf8(c.good), kBox);
    const std::vector<TPageItem> bars = Bars(items);
    ASSERT_GE(bars.size(), 5u);
    // Without text the bars are all there is, and they fill the box.
    EXPECT_EQ(items.size(), bars.size());
    for (const TPageItem& bar : bars) {
      EXPECT_TRUE(Inside(bar.rect, kBox));
      EXPECT_EQ(bar.brushColor, kClBlack);
      EXPECT_EQ(bar.penWidth, 0);
      EXPECT_GT(bar.rect.width(), 0);
    }
    // The bars are measured together because a single bar need not span the full height; PostNet,
    // for one, mixes tall and short bars.
    const QRectF extent = Extent(bars);
    EXPECT_NEAR(extent.left(), kBox.left(), 1e-6);
    EXPECT_NEAR(extent.right(), kBox.right(), 1e-6);
    EXPECT_NEAR(extent.top(), kBox.top(), 1e-6);
    EXPECT_NEAR(extent.bottom(), kBox.bottom(), 1e-6);

    // A refused text must give no items at all, not a partly drawn symbol.
    EXPECT_TRUE(RenderBarcode(barcode, QString::fromUtf8(c.bad), kBox).empty()) << c.bad;
  }
}

TEST(BarcodeRenderTest, NoTextOrNoBoxDrawsNothing) {
  TWKBarcode barcode;
  barcode.BarcodeType = TBarcodeType::Code128B;
  EXPECT_TRUE(RenderBarcode(barcode, QString(), kBox).empty());
  // The text is valid for the type here, so it is the width of zero alone that leaves nothing to
  // draw.
  EXPECT_TRUE(RenderBarcode(barcode, QStringLiteral("A1"), QRectF(0, 0, 0, 100)).empty());
}

// Compares the number of bars, not their extent: the symbol fills the same box either way, so a
// check character shows up as more bars, not as a wider symbol.
TEST(BarcodeRenderTest, ChecksumAddsACheckCharacterWhereItIsOptional) {
  for (const TBarcodeType type : {TBarcodeType::Code_2_5_industrial, TBarcodeType::Code39,
                                  TBarcodeType::CodeMSI, TBarcodeType::CodeCodabar}) {
    SCOPED_TRACE(int(type));
    TWKBarcode barcode;
    barcode.BarcodeType = type;
    const size_t without = Bars(RenderBarcode(barcode, QStringLiteral("1234"), kBox)).size();
    barcode.Checksum = true;
    const size_t with = Bars(RenderBarcode(barcode, QStringLiteral("1234"), kBox)).size();
    EXPECT_GT(with, without);
  }
}

TEST(BarcodeRenderTest, QuarterTurnsKeepTheBarsInTheBox) {
  TWKBarcode barcode;
  barcode.BarcodeType = TBarcodeType::Code128B;
  const std::vector<TPageItem> upright = Bars(RenderBarcode(barcode, QStringLiteral("W1"), kBox));
  ASSERT_FALSE(upright.empty());
  // The first bar (the start character's) is wider than the gap-free last one of the stop
  // pattern, so the turns can be told apart by where it ends up.
  const TPageItem& first = upright.front();
  EXPECT_NEAR(first.rect.left(), kBox.left(), 1e-6);

  struct Case {
    double angle;
    bool across;  // bars run across the box (a quarter turn)
  };
  // Angles go to the nearest quarter turn and may be negative or close to a full circle: 44 counts
  // as upright and 46 as a quarter turn, 359 as upright again.
  for (const Case c : {Case{90, true}, Case{180, false}, Case{270, true}, Case{-90, true},
                       Case{359, false}, Case{44, false}, Case{46, true}}) {
    SCOPED_TRACE(c.angle);
    barcode.Angle = c.angle;
    const std::vector<TPageItem> bars = Bars(RenderBarcode(barcode, QStringLiteral("W1"), kBox));
    ASSERT_EQ(bars.size(), upright.size());
    for (const TPageItem& bar : bars) EXPECT_TRUE(Inside(bar.rect, kBox));
    // An upright bar is as high as the box and a turned one as wide as the box, so one dimension
    // of the first bar tells which way the symbol runs.
    EXPECT_EQ(bars.front().rect.width() == kBox.width(), c.across);
    EXPECT_EQ(bars.front().rect.height() == kBox.height(), !c.across);
  }
  // Counter-clockwise: a quarter turn puts the start at the bottom, three quarters at the top,
  // half a turn at the right.
  const auto startAt = [&](double angle) {
    // Changes the barcode shared by the whole test, so each call leaves its angle behind.
    barcode.Angle = angle;
    return Bars(RenderBarcode(barcode, QStringLiteral("W1"), kBox)).front().rect;
  };
  EXPECT_NEAR(startAt(90).bottom(), kBox.bottom(), 1e-6);
  EXPECT_NEAR(startAt(270).top(), kBox.top(), 1e-6);
  EXPECT_NEAR(startAt(180).right(), kBox.right(), 1e-6);
}

TEST(BarcodeRenderTest, TextStandsAboveOrBelowTheBarsInTheElementsFont) {
  TWKBarcode barcode;
  barcode.BarcodeType = TBarcodeType::CodeEAN13;
  barcode.TextFont = TWKFont{QStringLiteral("Courier New"), -16, fsBold, 0x0000FF};
  struct Case {
    TBarcodeTextShow show;
    TBarcodeTextPosition position;
    std::vector<QString> texts;  // top to bottom
    TAlignment alignment;
    bool firstOnTop;
  };
  const QString code = QStringLiteral("4006381333931");  // with its check digit
  const QString type = QStringLiteral("CodeEAN13");
  const Case cases[] = {
      {TBarcodeTextShow::btsCode,
       TBarcodeTextPosition::btpBottomCenter,
       {code},
       TAlignment::taCenter,
       false},
      {TBarcodeTextShow::btsCode,
       TBarcodeTextPosition::btpTopLeft,
       {code},
       TAlignment::taLeftJustify,
       true},
      {TBarcodeTextShow::btsType,
       TBarcodeTextPosition::btpBottomRight,
       {type},
       TAlignment::taRightJustify,
       false},
      {TBarcodeTextShow::btsBoth,
       TBarcodeTextPosition::btpTopRight,
       {code, type},
       TAlignment::taRightJustify,
       true},
      {TBarcodeTextShow::btsBoth,
       TBarcodeTextPosition::btpBottomLeft,
       {type, code},
       TAlignment::taLeftJustify,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    barcode.ShowText = c.show;
    barcode.TextPosition = c.position;
    // Twelve digits go in, while the expected caption has thirteen: the text shows the code as
    // encoded, with its check digit.
    const std::vector<TPageItem> items =
        RenderBarcode(barcode, QStringLiteral("400638133393"), kBox);
    std::vector<TPageItem> texts = Texts(items);
    ASSERT_EQ(texts.size(), c.texts.size());
    // Sorted from top to bottom to match the order in Case::texts, so the test does not depend on
    // the order in which the renderer adds its texts.
    std::sort(texts.begin(), texts.end(),
              [](const TPageItem& a, const TPageItem& b) { return a.rect.top() < b.rect.top(); });
    const QRectF bars = Extent(Bars(items));
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, c.texts[i]);
      EXPECT_EQ(texts[i].alignment, c.alignment);
      EXPECT_EQ(texts[i].font, PageFont(barcode.TextFont));
      EXPECT_TRUE(Inside(texts[i].rect, kBox));
      // Each text takes the whole width of the box, so left, right and centre come from the
      // alignment alone and not from the rectangle.
      EXPECT_EQ(texts[i].rect.width(), kBox.width());
      // No text overlaps the bars.
      EXPECT_FALSE(texts[i].rect.intersects(bars.adjusted(0, 1e-6, 0, -1e-6)));
    }
    // The code, or the type on its own, stands at the chosen side.
    const TPageItem& first = texts[c.texts[0] == code || texts.size() == 1 ? 0 : 1];
    EXPECT_EQ(first.rect.bottom() <= bars.top() + 1e-6, c.firstOnTop);
  }

  // Half a turn keeps the text upright on the other side; a quarter turn prints the bars alone.
  barcode.ShowText = TBarcodeTextShow::btsCode;
  barcode.TextPosition = TBarcodeTextPosition::btpBottomLeft;
  barcode.Angle = 180;
  const std::vector<TPageItem> turned =
      Texts(RenderBarcode(barcode, QStringLiteral("400638133393"), kBox));
  // Has to hold before turned[0] is read.
  ASSERT_EQ(turned.size(), 1u);
  EXPECT_NEAR(turned[0].rect.top(), kBox.top(), 1e-6);
  EXPECT_EQ(turned[0].alignment, TAlignment::taRightJustify);
  barcode.Angle = 90;
  EXPECT_TRUE(Texts(RenderBarcode(barcode, QStringLiteral("400638133393"), kBox)).empty());

  // A box too low for the text prints the bars alone.
  barcode.Angle = 0;
  const std::vector<TPageItem> low =
      RenderBarcode(barcode, QStringLiteral("400638133393"), QRectF(0, 0, 600, 20));
  EXPECT_TRUE(Texts(low).empty());
  EXPECT_FALSE(Bars(low).empty());
}

TEST(BarcodeRenderTest, BarWidthAndHeightNarrowTheBarsWithinTheBox) {
  TWKBarcode barcode;
  barcode.BarcodeType = TBarcodeType::Code39;
  barcode.BarWidth = 30;  // millimetres
  barcode.BarHeight = 10;
  QRectF extent = Extent(Bars(RenderBarcode(barcode, QStringLiteral("A1"), kBox)));
  // 30 mm by 10 mm at ten units per millimetre. The smaller symbol keeps the top left corner of
  // the box and is not centred.
  EXPECT_NEAR(extent.width(), 300, 1e-6);
  EXPECT_NEAR(extent.height(), 100, 1e-6);
  EXPECT_EQ(extent.topLeft(), kBox.topLeft());
  // Larger than the box: the box.
  barcode.BarWidth = 100;
  barcode.BarHeight = 100;
  extent = Extent(Bars(RenderBarcode(barcode, QStringLiteral("A1"), kBox)));
  EXPECT_NEAR(extent.width(), kBox.width(), 1e-6);
  EXPECT_NEAR(extent.height(), kBox.height(), 1e-6);
}

TEST(BarcodeRenderTest, ABarcodeAtItsDefaultsWritesOnlyWhatItAlwaysDid) {
  // Layout files written before the barcode settings existed read and write unchanged.
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport(QStringLiteral("Report"));
  TQRBand& band = form.AddBand<TQRBand>(report, QStringLiteral("Band"));
  TWKBarcode& barcode = form.AddElement<TWKBarcode>(band, QStringLiteral("Code1"));
  barcode.VarName = QStringLiteral("M_Konto");
  // Returns the names of the properties stored for the barcode, in the order they are written. The
  // path leads from the form through its first report and first band to the first element.
  const auto barcodeProperties = [&]() {
    const std::optional<StreamObject> tree = LayoutTree(form);
    EXPECT_TRUE(tree);
    QStringList names;
    for (const auto& property : tree->children.at(0).children.at(0).children.at(0).properties)
      names << property.name;
    return names;
  };
  // VarName was set above; the barcode settings are still at their defaults and must not appear.
  EXPECT_EQ(barcodeProperties(), (QStringList{"Size.Values", "VarName"}));

  barcode.BarcodeType = TBarcodeType::CodeEAN128C;
  barcode.ShowText = TBarcodeTextShow::btsBoth;
  // Only the two settings that were changed are added, behind the existing names.
  EXPECT_EQ(barcodeProperties(),
            (QStringList{"Size.Values", "VarName", "BarcodeType", "ShowText"}));
  const std::optional<StreamObject> tree = LayoutTree(form);
  ASSERT_TRUE(tree);
  TWKLayoutForm read;
  ASSERT_TRUE(BindLayoutTree(*tree, read));
  // The checked cast also proves that the element came back as a TWKBarcode; on any other class it
  // gives null and the test stops at the next line.
  const auto* readBack =
      dynamic_cast<const TWKBarcode*>(read.Report()->Bands().at(0)->Elements().at(0));
  ASSERT_NE(readBack, nullptr);
  EXPECT_EQ(readBack->BarcodeType, TBarcodeType::CodeEAN128C);
  // Pins the numeric value, which a type inserted earlier in the enumeration would shift. It fits
  // the table above, where this type is the last of 23 rows.
  EXPECT_EQ(int(readBack->BarcodeType), 22);  // the position in the designer's list
  EXPECT_EQ(readBack->ShowText, TBarcodeTextShow::btsBoth);
}

}  // namespace
}  // namespace print
