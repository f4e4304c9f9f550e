/*
 * Checks how the elements of a layout are moved, aligned and sized, first through TLayoutArranger
 * and at the end through the dialog on top of it. Elements store millimetres while the expected
 * places are design pixels, so AddAt converts one way and Px the other, at the same zoom.
 * ChooseMode comes before the other steps, because it picks and remembers the elements they work
 * on. Offsets given to Move count from the remembered bounds, and Align and Size set a new
 * starting point for what follows.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include "report/core/LayoutOptions.h"
#include "report/forms/WKFormDesOpt.h"

namespace print {
namespace {

// The report's zoom and the conversions in AddAt and Px have to agree on this value. Tests that
// build a new report therefore set its zoom again.
constexpr int kZoom = 85;

// A layout with a page header and a detail band; elements are placed on whole design pixels.
class LayoutOptionsTest : public ::testing::Test {
 protected:
  LayoutOptionsTest() : report_(form_.AddReport(QStringLiteral("Report"))) {
    report_.zoom = kZoom;
    header_ = &form_.AddBand<TQRBand>(report_, QStringLiteral("Kopf"));
    // The address mode finds its band by this hint, not by the band's name.
    header_->Hint = QStringLiteral("PageHeader");
    detail_ = &form_.AddBand<TQRBand>(report_, QStringLiteral("Zeile"));
    detail_->Hint = QStringLiteral("Position");
  }

  template <class Element = TWKLabel>
  Element& AddAt(TQRBand& band, TDesignRect px, bool marked = false) {
    auto& element = form_.AddElement<Element>(band);
    // The size takes height, left, top, width, while the rectangle lists left, top, right, bottom.
    // {40, 10, 140, 30} thus becomes a height of 20, left 40, top 10 and a width of 100, each in
    // millimetres.
    element.size = {DesignPxToMm(px.Height(), kZoom), DesignPxToMm(px.left, kZoom),
                    DesignPxToMm(px.top, kZoom), DesignPxToMm(px.Width(), kZoom)};
    element.Signed = marked;
    return element;
  }
  static TDesignRect Px(const TQRPrintable& element) { return DesignRectOf(element.size, kZoom); }

  // Must stay declared before report_, which is initialised from it; members are initialised in
  // the order of their declaration.
  TWKLayoutForm form_;
  TWKQuickRep& report_;
  TQRBand* header_ = nullptr;
  TQRBand* detail_ = nullptr;
};

// The offset is the distance from the middle position 25, times ten if chosen: 22 is 3 below the
// middle, which gives -30.
TEST(LayoutOptionsBars, OffsetFromBarPosition) {
  struct Case {
    int position;
    bool times10;
    int offset;
  };
  for (const Case& c :
       {Case{25, false, 0}, Case{0, false, -25}, Case{50, false, 25}, Case{31, false, 6},
        Case{25, true, 0}, Case{0, true, -250}, Case{50, true, 250}, Case{22, true, -30}})
    EXPECT_EQ(ArrangeBarOffset(c.position, c.times10), c.offset)
        << c.position << (c.times10 ? " x10" : "");
}

// Millimetres that fall between pixels must come back unchanged once the bar is in the middle
// again, in every mode.
TEST_F(LayoutOptionsTest, BarBackInTheMiddleRestoresTheMillimetres) {
  for (TArrangeMode mode : {TArrangeMode::All, TArrangeMode::AddressHead, TArrangeMode::Marked}) {
    SCOPED_TRACE(int(mode));
    // After this, report_, header_ and detail_ no longer stand for parts of the form, so the loop
    // works with its own report and band.
    form_.Clear();
    TWKQuickRep& report = form_.AddReport();
    report.zoom = kZoom;
    auto& header = form_.AddBand<TQRBand>(report);
    header.Hint = QStringLiteral("PageHeader");
    auto& a = form_.AddElement<TWKLabel>(header);
    a.size = {4.23, 17.31, 3.07, 41.19};
    a.Signed = true;
    auto& b = form_.AddElement<TWKShape>(header);
    b.size = {0.5, 120.017, 22.9, 60.333};
    b.Signed = true;
    const TQRSize aBefore = a.size, bBefore = b.size;
    const TDesignRect aPx = Px(a);

    TLayoutArranger arranger(report, form_);
    arranger.ChooseMode(mode);
    // The mode for all elements shifts sideways only, so it gets no vertical offset here.
    const int upDown = mode == TArrangeMode::All ? 0 : -9;
    EXPECT_TRUE(arranger.Move(70, upDown));
    EXPECT_EQ(Px(a),
              (TDesignRect{aPx.left + 70, aPx.top + upDown, aPx.right + 70, aPx.bottom + upDown}));
    // Offsets do not add up: after 70, a move by -13 puts the element 13 pixels left of its start,
    // not 57 to the right. That is why (0, 0) afterwards means the original place.
    EXPECT_TRUE(arranger.Move(-13, 4));
    EXPECT_TRUE(arranger.Move(0, 0));
    // The millimetres have to be put back as they were. Working them out again from whole pixels
    // would give rounded values.
    EXPECT_EQ(a.size, aBefore);
    EXPECT_EQ(b.size, bBefore);
  }
}

TEST_F(LayoutOptionsTest, AllModeShiftsEveryElementSidewaysOnly) {
  auto& onHeader = AddAt(*header_, {40, 10, 140, 30});
  auto& onDetail = AddAt<TWKDBLabel>(*detail_, {200, 5, 260, 25});
  auto& barcode = AddAt<TWKBarcode>(*detail_, {300, 5, 400, 45});
  const TQRSize widthBefore{0, 0, 0, onDetail.size.width};
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::All);
  // Three elements were added, but the barcode is not remembered.
  EXPECT_EQ(arranger.RememberedCount(), 2u);

  // The vertical 12 has to be ignored: the rows of both moved elements stay as they were.
  arranger.Move(-30, 12);
  EXPECT_EQ(Px(onHeader), (TDesignRect{10, 10, 110, 30}));
  EXPECT_EQ(Px(onDetail), (TDesignRect{170, 5, 230, 25}));
  // Compared in millimetres, since a small change in width could vanish when rounded to pixels.
  EXPECT_EQ(onDetail.size.width, widthBefore.width);
  EXPECT_EQ(Px(barcode), (TDesignRect{300, 5, 400, 45})) << "barcodes stay where they are";
}

// A layout may hold any number of elements; each one is moved.
TEST_F(LayoutOptionsTest, AllModeRemembersEveryElementOfALargeLayout) {
  constexpr int kCount = 1500;
  // The left edges run from 1 to 300 and start again, while the top goes up by one after each 300
  // elements, from 0 to 4.
  for (int i = 0; i < kCount; ++i) AddAt(*detail_, {i % 300 + 1, i / 300, i % 300 + 11, 40});
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::All);
  EXPECT_EQ(arranger.RememberedCount(), std::size_t(kCount));
  arranger.Move(5, 0);
  const auto& last = *detail_->Elements().back();
  // The last index is 1499, and 1499 % 300 is 299, so the element starts at 300 and ends at 305.
  EXPECT_EQ(Px(last).left, (kCount - 1) % 300 + 1 + 5);
}

TEST_F(LayoutOptionsTest, AddressModeMovesThePageHeaderOnly) {
  auto& address = AddAt(*header_, {40, 60, 240, 80});
  auto& line = AddAt(*detail_, {40, 5, 100, 20});
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::AddressHead);
  EXPECT_TRUE(arranger.Move(20, -10));
  EXPECT_EQ(Px(address), (TDesignRect{60, 50, 260, 70}));
  EXPECT_EQ(Px(line), (TDesignRect{40, 5, 100, 20}));
}

TEST_F(LayoutOptionsTest, AddressModeWithoutPageHeaderMovesNothing) {
  // This hint contains "PageHeader" but does not count as one, so a search for the word inside the
  // hint would pick the wrong band.
  header_->Hint = QStringLiteral("2.PageHeader");
  auto& onHeader = AddAt(*header_, {40, 60, 240, 80});
  const TQRSize before = onHeader.size;
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::AddressHead);
  EXPECT_EQ(arranger.RememberedCount(), 0u);
  // With nothing remembered, Move reports false and leaves the sizes alone.
  EXPECT_FALSE(arranger.Move(20, 10));
  EXPECT_EQ(onHeader.size, before);
}

TEST_F(LayoutOptionsTest, MarkedModeFindsTheExtremesIgnoringZeros) {
  AddAt(*detail_, {0, 0, 100, 20}, true);   // a zero left and top do not count
  AddAt(*detail_, {30, 8, 90, 48}, true);   // widest is 100, highest 40
  AddAt(*detail_, {50, 4, 120, 14}, true);  // smallest right 90, smallest top 4
  AddAt(*detail_, {5, 1, 500, 900});        // not marked
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::Marked);
  // The element at zero is remembered like the others and supplies the largest width; only its
  // left and top are passed over. The unmarked one would otherwise change all five results, for
  // example the smallest left from 30 to 5.
  EXPECT_EQ(arranger.RememberedCount(), 3u);
  EXPECT_EQ(arranger.LargestWidth(), 100);
  EXPECT_EQ(arranger.LargestHeight(), 40);
  EXPECT_EQ(arranger.SmallestLeft(), 30);
  EXPECT_EQ(arranger.SmallestRight(), 90);
  EXPECT_EQ(arranger.SmallestTop(), 4);
}

TEST_F(LayoutOptionsTest, AligningMarkedElements) {
  struct Case {
    const char* name;
    TMarkedAlign align;
    // With the width ticked, both edges go to the common bounds, 25 and 85. Without it the element
    // keeps its width and the other edge follows: aligned right, the 100 wide element runs from 85
    // - 100 = -15, so a negative left is allowed.
    bool widthTicked;
    // Centring adds the shift to the element's own left, so the first goes from 40 to 40 - 20 =
    // 20. Aligning at the top moves the top edge alone, and the second grows from 30 to 40 in
    // height.
    TDesignRect first, second;  // after, from {40,10,140,30} and {25,20,85,50}
  };
  // Smallest left 25, smallest right 85, smallest top 10.
  const Case cases[] = {
      {"links keeps widths", TMarkedAlign::Left, false, {25, 10, 125, 30}, {25, 20, 85, 50}},
      {"links with Breite", TMarkedAlign::Left, true, {25, 10, 85, 30}, {25, 20, 85, 50}},
      {"rechts keeps widths", TMarkedAlign::Right, false, {-15, 10, 85, 30}, {25, 20, 85, 50}},
      {"rechts with Breite", TMarkedAlign::Right, true, {25, 10, 85, 30}, {25, 20, 85, 50}},
      // (85 - 25 - 100) / 2 = -20; (85 - 25 - 60) / 2 = 0.
      {"zentriert", TMarkedAlign::Center, false, {20, 10, 120, 30}, {25, 20, 85, 50}},
      {"oben keeps the bottom", TMarkedAlign::Top, false, {40, 10, 140, 30}, {25, 10, 85, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form_.Clear();
    TWKQuickRep& report = form_.AddReport();
    report.zoom = kZoom;
    TQRBand& band = form_.AddBand<TQRBand>(report);
    auto& first = AddAt(band, {40, 10, 140, 30}, true);
    auto& second = AddAt(band, {25, 20, 85, 50}, true);
    TLayoutArranger arranger(report, form_);
    arranger.ChooseMode(TArrangeMode::Marked);
    arranger.Align(c.align, c.widthTicked);
    EXPECT_EQ(Px(first), c.first);
    EXPECT_EQ(Px(second), c.second);
  }
}

// The centring shift is halved toward zero: -5 / 2 is -2, not -3.
TEST_F(LayoutOptionsTest, CentringTruncatesTowardZero) {
  auto& wide = AddAt(*detail_, {10, 5, 75, 15}, true);    // width 65
  auto& narrow = AddAt(*detail_, {20, 5, 70, 15}, true);  // width 50; span 10..70 is 60
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::Marked);
  // The shift is added to each element's own left: 10 - 2 = 8 for the wide one, where rounding
  // down would give 7.
  arranger.Align(TMarkedAlign::Center, false);
  EXPECT_EQ(Px(wide), (TDesignRect{8, 5, 73, 15}));     // (60 - 65) / 2 = -2
  EXPECT_EQ(Px(narrow), (TDesignRect{25, 5, 75, 15}));  // (60 - 50) / 2 = 5
}

// An alignment moves the elements away from their remembered bounds; whatever follows starts
// from where the alignment put them, so a second step does not undo the first.
TEST_F(LayoutOptionsTest, StepsAfterAnAlignmentKeepIt) {
  auto& a = AddAt(*detail_, {40, 10, 140, 30}, true);
  auto& b = AddAt(*detail_, {25, 20, 85, 50}, true);
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::Marked);
  arranger.Align(TMarkedAlign::Left, false);
  // Starts from the left edge of 25 that the step before has set. Starting from the bounds
  // remembered by ChooseMode would send the first element back to 40.
  arranger.Align(TMarkedAlign::Top, false);
  EXPECT_EQ(Px(a), (TDesignRect{25, 10, 125, 30}));
  EXPECT_EQ(Px(b), (TDesignRect{25, 10, 85, 50}));

  // The height is measured from the top edge, so the bottom becomes 10 + 12 = 22 for both
  // elements.
  arranger.Size({.height = true, .heightValue = 12});
  EXPECT_EQ(Px(a), (TDesignRect{25, 10, 125, 22}));
  EXPECT_EQ(Px(b), (TDesignRect{25, 10, 85, 22}));

  // Counts from the aligned place, 25 + 5 = 30, and not from the first one, which would give 45.
  arranger.Move(5, 0);
  EXPECT_EQ(Px(a), (TDesignRect{30, 10, 130, 22}));
}

TEST_F(LayoutOptionsTest, SizingAndPlacingMarkedElements) {
  struct Case {
    const char* name;
    // Fields not named in a case keep their defaults, so a case ticks just what it tests.
    TMarkedSizing sizing;
    TDesignRect after;  // from {40, 10, 140, 30}
  };
  // Width is applied before left, and the order shows in the result: a width of 70 puts the right
  // edge at 110, then left 60 leaves 50. The other way round the right edge would end at 130.
  const Case cases[] = {
      {"Breite", {.width = true, .widthValue = 70}, {40, 10, 110, 30}},
      {"Höhe", {.height = true, .heightValue = 5}, {40, 10, 140, 15}},
      {"Links moves the left edge only", {.left = true, .leftValue = 60}, {60, 10, 140, 30}},
      {"Top moves the top edge only", {.top = true, .topValue = 4}, {40, 4, 140, 30}},
      {"Breite before Links",
       {.width = true, .widthValue = 70, .left = true, .leftValue = 60},
       {60, 10, 110, 30}},
      {"unticked or zero values do nothing",
       {.width = false, .widthValue = 70, .height = true, .heightValue = 0},
       {40, 10, 140, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loops over a copy of the list, because Remove changes the band's own list while the loop
    // runs.
    for (TQRPrintable* old : std::vector(detail_->Elements())) form_.Remove(*old);
    auto& element = AddAt(*detail_, {40, 10, 140, 30}, true);
    TLayoutArranger arranger(report_, form_);
    arranger.ChooseMode(TArrangeMode::Marked);
    arranger.Size(c.sizing);
    EXPECT_EQ(Px(element), c.after);
  }
}

TEST_F(LayoutOptionsTest, MarkedModeWithoutMarksMovesNothing) {
  auto& element = AddAt(*detail_, {40, 10, 140, 30});
  const TQRSize before = element.size;
  TLayoutArranger arranger(report_, form_);
  arranger.ChooseMode(TArrangeMode::Marked);
  // Without marks each of the three steps returns false, which lets the caller see that nothing
  // was changed.
  EXPECT_FALSE(arranger.Move(10, 10));
  EXPECT_FALSE(arranger.Align(TMarkedAlign::Left, true));
  EXPECT_FALSE(arranger.Size({.width = true, .widthValue = 5}));
  EXPECT_EQ(element.size, before);
}

TEST_F(LayoutOptionsTest, UnmarkAllClearsEveryMark) {
  AddAt(*header_, {1, 1, 2, 2}, true);
  AddAt<TWKBarcode>(*detail_, {1, 1, 2, 2}, true);
  // No mode is chosen first: unmarking goes over the whole form and so reaches the barcode too,
  // which the mode for all elements leaves out.
  TLayoutArranger(report_, form_).UnmarkAll();
  // The components also include the report and the bands; the cast picks out the printable
  // elements.
  for (const auto& component : form_.Components())
    if (auto* element = dynamic_cast<TQRPrintable*>(component.get())) EXPECT_FALSE(element->Signed);
}

// The window: the mode shows its tools and fills the fields, the bars and fields act on the
// marked elements, "&Beenden" unmarks them and keeps the window's place.
TEST_F(LayoutOptionsTest, TheDialogDrivesTheArranger) {
  // The dialog gets this directory for its settings, so the test does not touch those of the user.
  QTemporaryDir settings;
  ASSERT_TRUE(settings.isValid());
  auto& a = AddAt(*detail_, {40, 10, 140, 30}, true);
  auto& b = AddAt(*detail_, {25, 20, 85, 50}, true);
  // Unmarked, so it must not affect the values that the dialog fills in below.
  AddAt(*detail_, {300, 5, 310, 15});
  TWKFormDesOpt dialog(report_, form_, settings.path());
  // The window has to be shown, because isVisible is false for the children of a hidden window,
  // whatever their own state.
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Formular Optionen"));
  EXPECT_FALSE(dialog.TrackBarLR()->isVisible());
  EXPECT_FALSE(dialog.RGAusrichtung()->isVisible());

  dialog.ModeButton(TArrangeMode::All)->click();
  EXPECT_TRUE(dialog.TrackBarLR()->isVisible());
  EXPECT_FALSE(dialog.TrackBarOU()->isVisible());
  EXPECT_FALSE(dialog.RGAusrichtung()->isVisible());

  dialog.ModeButton(TArrangeMode::Marked)->click();
  EXPECT_TRUE(dialog.TrackBarOU()->isVisible());
  EXPECT_TRUE(dialog.RGAusrichtung()->isVisible());
  EXPECT_EQ(dialog.SizeField(0)->value(), 100);  // "Breite:" the largest width
  EXPECT_EQ(dialog.SizeField(1)->value(), 30);   // "Höhe:" the largest height
  EXPECT_EQ(dialog.SizeField(2)->value(), 25);   // "Links:" the smallest left
  EXPECT_EQ(dialog.SizeField(3)->value(), 10);   // "Top:" the smallest top
  // A spin box also signals a change when a program sets its value, so filling the fields must be
  // kept apart from input by the user.
  EXPECT_FALSE(dialog.Changed()) << "filling the fields sizes nothing";

  dialog.X10()->setChecked(true);
  // Two steps from the middle, times ten, give 20 pixels down: the top goes from 10 to 30.
  dialog.TrackBarOU()->setValue(kArrangeBarMiddle + 2);
  EXPECT_EQ(Px(a), (TDesignRect{40, 30, 140, 50}));
  EXPECT_TRUE(dialog.Changed());
  // Back in the middle, the elements return to their first rows, which the sizing check further
  // down expects.
  dialog.TrackBarOU()->setValue(kArrangeBarMiddle);

  dialog.AlignButton(TMarkedAlign::Left)->click();
  EXPECT_EQ(Px(a).left, 25);
  // The button works as a command and does not stay pressed, so the same alignment can be chosen
  // again.
  EXPECT_FALSE(dialog.AlignButton(TMarkedAlign::Left)->isChecked());

  dialog.SizeCheck(0)->setChecked(true);
  // With its box ticked, a new value acts at once on both marked elements. They share the left
  // edge 25 after the alignment, so both end at 75.
  dialog.SizeField(0)->setValue(50);
  EXPECT_EQ(Px(a), (TDesignRect{25, 10, 75, 30}));
  EXPECT_EQ(Px(b), (TDesignRect{25, 20, 75, 50}));

  dialog.SpeedButton2()->click();
  EXPECT_FALSE(a.Signed);
  EXPECT_FALSE(b.Signed);
  // The file appears in the directory given to the dialog, which shows that the path passed in is
  // the one used.
  QFile ini(QDir(settings.path()).filePath(QStringLiteral("_Werkora.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("[DesOpt]"));
}

}  // namespace
}  // namespace print
