// The splitter: the limits of the bar's position and the margin, values given before the window
// exists, the sections' layout, the relay of the field messages into both sections, owner
// drawing, and dragging the bar.

#include "ControlsFixture.h"
#include "FieldMessages.h"
#include "WKNotifyPanel.h"
#include "WKNumericEdit.h"
#include "WKSplitter.h"
#include "WKStringEdit.h"

namespace controls_test {
namespace {

class SplitterTest : public ControlsTest {
 protected:
  // The splitter is left at its default size, 200 by 100 as the tests expect; the positions below
  // are worked out from those numbers.
  void SetUp() override {
    ControlsTest::SetUp();
    splitter_ = new TWKSplitter(form_.get());
    splitter_->move(10, 10);
  }
  TWKSplitter* splitter_ = nullptr;
};

// The highest position is the extent less the margin, 3 for the bar and 2 more: 200 - 0 - 3 - 2 =
// 195. The lowest is 2. A position outside this range is moved to the nearer end, whereas a margin
// that does not fit is refused and the old one stays.
TEST_F(SplitterTest, PositionAndMarginStayWithinTheExtent) {
  ShowForm();
  ASSERT_EQ(splitter_->width(), 200);
  const struct {
    int set;
    int position;
  } cases[] = {{500, 195}, {0, 2}, {100, 100}, {195, 195}, {-7, 2}};
  int resized = 0;
  splitter_->OnResize = [&] { ++resized; };
  for (const auto& c : cases) {
    splitter_->SetPosition(c.set);
    EXPECT_EQ(splitter_->Position(), c.position) << c.set;
  }
  // One call for each of the five positions, including those that were limited.
  EXPECT_EQ(resized, 5);
  splitter_->SetMargin(99);
  EXPECT_EQ(splitter_->Margin(), 0);
  splitter_->SetPosition(195);
  // A larger margin lowers the upper limit, so the bar standing at 195 is pushed back to 200 - 20
  // - 3 - 2 = 175.
  splitter_->SetMargin(20);
  EXPECT_EQ(splitter_->Margin(), 20);
  EXPECT_EQ(splitter_->Position(), 175);
  splitter_->SetMargin(-1);
  EXPECT_EQ(splitter_->Margin(), 20);

  splitter_->SetOrientation(soHorizontal);
  EXPECT_EQ(splitter_->Position(), 75);  // 100 high: 100 - 20 - 3 - 2
}

// Forms are built before their window exists: what they set then is kept and limited once the
// window is there.
TEST_F(SplitterTest, ValuesGivenBeforeTheWindowAreKept) {
  splitter_->SetPosition(500);
  splitter_->SetMargin(4);
  // Nothing is limited yet: 500 reads back as given. ShowForm then brings it down to 200 - 4 - 3 -
  // 2 = 191.
  EXPECT_EQ(splitter_->Position(), 500);
  EXPECT_EQ(splitter_->Margin(), 4);
  ShowForm();
  EXPECT_EQ(splitter_->Position(), 191);
  EXPECT_EQ(splitter_->Margin(), 4);
}

TEST_F(SplitterTest, SectionsAreLaidOutAroundTheBar) {
  ShowForm();
  splitter_->SetMargin(5);
  splitter_->SetPosition(80);
  // Flat and vertical, section 1 runs from the margin 5 to the bar at 80, so it is 75 wide.
  // Section 2 starts behind the 3 pixels of the bar at 83 and ends at 195, so it is 112 wide. With
  // Ctl3D both sections lose 2 more pixels at the left and top and 1 at the right and bottom:
  // section 1 then covers 7 to 79, section 2 covers 85 to 194.
  const struct {
    bool ctl3D;
    TSplitterOrientation orientation;
    QRect one, two;
  } cases[] = {
      {false, soVertical, QRect(5, 5, 75, 90), QRect(83, 5, 112, 90)},
      {false, soHorizontal, QRect(5, 5, 190, 75), QRect(5, 83, 190, 12)},
      {true, soVertical, QRect(7, 7, 72, 87), QRect(85, 7, 109, 87)},
      {true, soHorizontal, QRect(7, 7, 187, 72), QRect(7, 85, 187, 9)},
  };
  for (const auto& c : cases) {
    splitter_->SetCtl3D(c.ctl3D);
    splitter_->SetOrientation(c.orientation);
    // Set again after both switches, so that every rectangle is measured from the same bar
    // position.
    splitter_->SetPosition(80);
    EXPECT_EQ(splitter_->Section(1)->geometry(), c.one) << c.ctl3D << c.orientation;
    EXPECT_EQ(splitter_->Section(2)->geometry(), c.two) << c.ctl3D << c.orientation;
  }
}

TEST_F(SplitterTest, RelaysTheFieldMessagesIntoBothSections) {
  Add(*mat_, {{"M_Konto", "100"}, {"Bezeichn", "Schütz"}, {"Verkauf", 12.5}});
  ASSERT_EQ(mat_->GetFirst(), 0);
  // The fields hang on the sections, not on the form, and price sits one panel deeper still. They
  // get their values only if each container on the way passes the message on.
  auto* name = new TWKStringEdit(splitter_->Section(2));
  name->SetVAccess(mat_.get());
  name->SetVAccessField("Bezeichn");
  auto* price = new TWKNumericEdit(new TWKNotifyPanel(splitter_->Section(1)));
  price->SetVAccess(mat_.get());
  price->SetVAccessField("Verkauf");
  price->SetCurrency(curDM);
  // A splitter inside a notify panel is reached as well.
  auto* inner = new TWKSplitter(new TWKNotifyPanel(form_.get()));
  auto* deep = new TWKStringEdit(inner->Section(1));
  deep->SetVAccess(mat_.get());
  deep->SetVAccessField("M_Konto");

  SendReadFields(form_.get());
  EXPECT_EQ(name->AsString(), "Schütz");
  EXPECT_EQ(price->AsString(), "12,50");
  EXPECT_EQ(deep->AsString(), "100");
  // 12.5 / 1.95583 is about 6.391, shown as 6,39.
  SendCurrencyChange(form_.get(), {1.95583, curDM, curEuro});
  EXPECT_EQ(price->AsString(), "6,39");
}

TEST_F(SplitterTest, OwnerDrawReplacesThePainting) {
  splitter_->SetCtl3D(false);
  splitter_->SetSplitterColor(Qt::red);
  ShowForm();
  splitter_->SetPosition(100);
  // At position 100 the bar covers x 100 to 102, so 101 is its middle column.
  EXPECT_EQ(splitter_->grab().toImage().pixelColor(101, 50), QColor(Qt::red));
  int drawn = 0;
  // The handler paints nothing on purpose: if the red is gone afterwards, the built-in painting
  // was skipped and not merely drawn over.
  splitter_->OnOwnerDraw = [&] { ++drawn; };
  const QImage image = splitter_->grab().toImage();
  EXPECT_GT(drawn, 0);
  EXPECT_NE(image.pixelColor(101, 50), QColor(Qt::red));
}

TEST_F(SplitterTest, DraggingTheBarMovesIt) {
  ShowForm();
  splitter_->SetPosition(100);
  const int before = splitter_->Section(1)->width();
  int resized = 0;
  // Attached after SetPosition, so the count covers the drag alone.
  splitter_->OnResize = [&] { ++resized; };
  QTest::mouseMove(splitter_, QPoint(101, 50));
  EXPECT_EQ(splitter_->cursor().shape(), Qt::SplitHCursor);
  QTest::mousePress(splitter_, Qt::LeftButton, {}, QPoint(101, 50));
  // A move event names no button as its cause, but must list the left one as held down for it to
  // count as a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(140, 50), splitter_->mapToGlobal(QPointF(140, 50)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(splitter_, &move);
  EXPECT_EQ(splitter_->Position(), 140);
  EXPECT_EQ(splitter_->Section(1)->width(), before);  // laid out when released
  QTest::mouseRelease(splitter_, Qt::LeftButton, {}, QPoint(140, 50));
  // The width grows by the distance dragged, 140 - 100 = 40, and OnResize comes once for the whole
  // drag.
  EXPECT_EQ(splitter_->Section(1)->width(), before + 40);
  EXPECT_EQ(resized, 1);

  // Without AllowResize the bar stays where it is.
  splitter_->SetAllowResize(false);
  // The bar now covers 140 to 142, so this point is on it; the split cursor from the first hover
  // must not remain or return.
  QTest::mouseMove(splitter_, QPoint(141, 50));
  EXPECT_NE(splitter_->cursor().shape(), Qt::SplitHCursor);
}

}  // namespace
}  // namespace controls_test
