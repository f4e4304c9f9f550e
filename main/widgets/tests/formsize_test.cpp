// Proportional resizing of a form's controls.

#include <gtest/gtest.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "WKFormSize.h"

namespace {

// A form of 400 x 300 with controls placed by hand, one of them inside a panel, and controls the
// component must leave alone.
class FormSizeTest : public ::testing::Test {
 protected:
  // The form is shown before the layout's result is noted, because a layout places its controls at
  // that point. Initialise is left to the tests, as some of them set a handler or switch first.
  void SetUp() override {
    form_.resize(400, 300);
    edit_ = Named(new QLineEdit(&form_), "Edit1", QRect(100, 20, 80, 21));
    label_ = Named(new QLabel("Menge:", &form_), "Label1", QRect(30, 20, 40, 13));
    panel_ = Named(new QFrame(&form_), "Panel1", QRect(40, 100, 200, 100));
    button_ = Named(new QPushButton("OK", panel_), "Button1", QRect(10, 10, 60, 20));
    // Has no object name, and that is what makes the component pass it over.
    unnamed_ = new QWidget(&form_);
    unnamed_->setGeometry(300, 10, 50, 50);
    auto* box = Named(new QWidget(&form_), "Box", QRect(300, 200, 90, 90));
    auto* layout = new QHBoxLayout(box);
    // The empty rectangle tells Named to leave the bounds alone; they belong to the layout.
    inLayout_ = Named(new QLabel("x", box), "InLayout", QRect());
    layout->addWidget(inLayout_);
    form_.show();
    inLayoutBounds_ = inLayout_->geometry();
    size_ = new TWKFormSize(&form_);
  }

  template <class W>
  static W* Named(W* widget, const char* name, const QRect& bounds) {
    widget->setObjectName(name);
    if (!bounds.isNull()) widget->setGeometry(bounds);
    return widget;
  }

  // The form gets its new size first, as Resize computes the ratios from the size it finds.
  void ResizeForm(int width, int height) {
    form_.resize(width, height);
    size_->Resize();
  }

  QWidget form_;
  QLineEdit* edit_;
  QLabel* label_;
  QFrame* panel_;
  QPushButton* button_;
  QWidget* unnamed_;
  QLabel* inLayout_;
  QRect inLayoutBounds_;
  TWKFormSize* size_;
};

TEST(FormSizeErrors, MissingOwnerOrControl) {
  QObject notAControl;
  QWidget form, control(&form);
  struct Case {
    std::function<void()> make;
    const char* message;
  };
  // The constructors are wrapped in functions so that each one runs inside the try block below.
  // The first two check the owner of the component, the others the two arguments of a single
  // resizer.
  const Case cases[] = {
      {[] { TWKFormSize size(nullptr); }, "TWKFormSize \"Created\" ohne Owner!"},
      {[&] { TWKFormSize size(&notAControl); },
       "TWKFormSize \"Owner\" muß ein Panel oder Form sein!"},
      {[&] { TSingleResizer r(nullptr, &form); },
       "TSingleResizer erstellt ohne Componentenzuweisung"},
      {[&] { TSingleResizer r(&control, nullptr); }, "TSingleResizer erstellt ohne ParentForm"},
  };
  for (const Case& c : cases) {
    try {
      c.make();
      // Reached when the constructor did not throw; without it a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const EResizerException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(FormSizeTest, ControlsScaleWithTheFormAndLabelsKeepTheirWidth) {
  size_->Initialise();
  ResizeForm(800, 600);
  EXPECT_EQ(edit_->geometry(), QRect(200, 40, 160, 42));
  // Both ratios are 2, from 800 / 400 and 600 / 300. Position and height of the label double,
  // while its width stays 40.
  EXPECT_EQ(label_->geometry(), QRect(60, 40, 40, 26));
  EXPECT_EQ(panel_->geometry(), QRect(80, 200, 400, 200));
  // Inside the panel by the form's ratios, so it keeps its place in the grown panel.
  EXPECT_EQ(button_->geometry(), QRect(20, 20, 120, 40));
  EXPECT_EQ(unnamed_->geometry(), QRect(300, 10, 50, 50));

  // Halves go to the even neighbour: 30 x 1.25 = 37.5 -> 38, 10 x 1.25 = 12.5 -> 12.
  ResizeForm(500, 240);
  EXPECT_EQ(label_->geometry(), QRect(38, 16, 40, 10));
  // The height ratio is 240 / 300 = 0.8, the width ratio 1.25: 10 x 0.8 = 8, 60 x 1.25 = 75 and 20
  // x 0.8 = 16.
  EXPECT_EQ(button_->geometry(), QRect(12, 8, 75, 16));
  EXPECT_EQ(edit_->geometry(), QRect(125, 16, 100, 17));
  EXPECT_EQ(panel_->geometry(), QRect(50, 80, 250, 80));
}

// Bounds must be computed from the recorded design values and not from the last result, or
// rounding would add up. The edit is 80 wide: at 333 that gives 67, and scaling 67 on to 517 gives
// 104, where 80 x 517 / 400 gives 103.
TEST_F(FormSizeTest, BackAtTheDesignSizeEveryControlIsExactlyAsRecorded) {
  size_->Initialise();
  for (const QSize s : {QSize(333, 257), QSize(517, 411), QSize(401, 299), QSize(271, 613)})
    ResizeForm(s.width(), s.height());
  ResizeForm(400, 300);
  EXPECT_EQ(edit_->geometry(), QRect(100, 20, 80, 21));
  EXPECT_EQ(label_->geometry(), QRect(30, 20, 40, 13));
  EXPECT_EQ(panel_->geometry(), QRect(40, 100, 200, 100));
  EXPECT_EQ(button_->geometry(), QRect(10, 10, 60, 20));
  // The control inside a layout was left to that layout through all the sizes.
  EXPECT_EQ(inLayout_->geometry(), inLayoutBounds_);
}

TEST_F(FormSizeTest, MinimumSizeSnapsBackToTheDesignSize) {
  size_->Initialise();
  ResizeForm(300, 200);
  EXPECT_EQ(form_.size(), QSize(300, 200));
  // Without the minimum the controls shrink with the form: 100 x 0.75 = 75, and 20 x 200 / 300 =
  // 13.3, rounded to 13.
  EXPECT_EQ(edit_->geometry(), QRect(75, 13, 60, 14));

  size_->SetNutzeMinSize(true);
  ResizeForm(300, 200);
  EXPECT_EQ(form_.size(), QSize(400, 300));
  EXPECT_EQ(edit_->geometry(), QRect(100, 20, 80, 21));
  ResizeForm(350, 600);  // only the narrow side snaps
  EXPECT_EQ(form_.size(), QSize(400, 600));
  // The width is back at 400, so its ratio is 1, while the height ratio 600 / 300 = 2 still
  // applies. The ratios must be taken after the snap.
  EXPECT_EQ(edit_->geometry(), QRect(100, 40, 80, 42));
}

TEST_F(FormSizeTest, PostResizeReportsEveryControlAlsoADestroyedOne) {
  std::vector<std::pair<QWidget*, QSizeF>> seen;
  // The handler receives height before width; they are swapped here to fit QSizeF, which takes the
  // width first.
  size_->OnPostResize = [&](TWKFormSize* sender, QWidget* comp, double h, double w) {
    EXPECT_EQ(sender, size_);
    seen.push_back({comp, QSizeF(w, h)});
  };
  size_->Initialise();
  size_->Initialise();  // a second call records nothing more
  // Destroyed after it was recorded. Its entry remains, and the handler gets a null pointer for
  // it, so a handler must be ready for that.
  delete button_;
  ResizeForm(600, 150);
  // Edit1, Label1, Panel1, the destroyed Button1, Box; not the unnamed one or the one in a layout.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].first, edit_);
  EXPECT_EQ(seen[3].first, nullptr);
  for (const auto& [comp, ratios] : seen) EXPECT_EQ(ratios, QSizeF(1.5, 0.5));
  // The height is 21 x 0.5 = 10.5, a half that goes to the even neighbour 10.
  EXPECT_EQ(edit_->geometry(), QRect(150, 10, 120, 10));
}

}  // namespace
