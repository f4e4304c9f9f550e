// The rescaling of a window's controls: edges, fonts and splitter positions by the size ratio.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

#include "Controll.h"

namespace {

// ScaleControls is told the new size and keeps the last one in its reference arguments, so three
// calls in a row each scale by new size over stored size: doubled, halved, then enlarged by a
// quarter.
TEST(ScaleControls, ScalesFromTheLastSize) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  edit->setGeometry(10, 20, 100, 21);
  auto* button = new QPushButton(&form);  // no font change for push buttons
  button->setGeometry(5, 5, 33, 11);
  auto* splitter = new QSplitter(Qt::Vertical, &form);
  splitter->setGeometry(0, 100, 400, 5);
  QFont buttonFont = button->font();
  buttonFont.setPointSize(7);
  // Sets a point size on the button itself, one that differs from the 8 and 16 used below, so the
  // check after the call can tell an untouched font from a scaled one.
  button->setFont(buttonFont);
  // The list holds plain pointers; the form is the parent and owns the controls.
  const QList<QWidget*> controls{edit, button, splitter};

  uint16_t fontSize = 8, oldWidth = 400, oldHeight = 300, splitterPos = 150, second = 40;
  // The new height comes before the new width, while the old width comes before the old height.
  // Here 600/300 and 800/400 both give 2.
  TForm_Controll::ScaleControls(&controls, 600, 800, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  EXPECT_EQ(edit->geometry(), QRect(20, 40, 200, 42));
  EXPECT_EQ(button->geometry(), QRect(10, 10, 66, 22));
  EXPECT_EQ(fontSize, 16);
  EXPECT_EQ(edit->font().pointSize(), 16);
  EXPECT_EQ(button->font().pointSize(), 7);
  EXPECT_EQ(splitterPos, 300);  // vertical splitter: by the height
  EXPECT_EQ(second, 80);
  EXPECT_EQ(oldWidth, 800);
  EXPECT_EQ(oldHeight, 600);

  // Back to 400 x 300 from the stored 800 x 600.
  fontSize = 16;
  // A second position of 0 stays 0 at any ratio.
  second = 0;
  TForm_Controll::ScaleControls(&controls, 300, 400, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  EXPECT_EQ(edit->geometry(), QRect(10, 20, 100, 21));
  EXPECT_EQ(button->geometry(), QRect(5, 5, 33, 11));
  EXPECT_EQ(fontSize, 8);
  EXPECT_EQ(splitterPos, 150);
  EXPECT_EQ(second, 0);

  // By a quarter: edges round to the nearest, halves up.
  TForm_Controll::ScaleControls(&controls, 375, 500, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  // The size follows from the rounded edges: 138 - 13 gives the width 125, and 51 - 25 gives the
  // height 26.
  EXPECT_EQ(edit->geometry(), QRect(13, 25, 125, 26));  // 12.5 -> 13, 137.5 -> 138, 51.25 -> 51
  EXPECT_EQ(fontSize, 10);
}

TEST(ScaleControls, ZeroSizesAndNoList) {
  QWidget form;
  auto* label = new QLabel(&form);
  label->setGeometry(10, 10, 50, 10);
  const QList<QWidget*> controls{label};
  struct Case {
    const QList<QWidget*>* list;
    // The fields follow the argument order of the call, new height first but old width first.
    uint16_t newHeight, newWidth, oldWidth, oldHeight;
    uint16_t expectOldWidth, expectOldHeight;
  };
  const Case cases[] = {
      {&controls, 0, 800, 400, 300, 400, 300},  // minimised: nothing, the last size stays
      {&controls, 600, 0, 400, 300, 400, 300},
      {&controls, 600, 800, 0, 300, 800, 600},  // no size yet: only taken
      {&controls, 600, 800, 400, 0, 800, 600},
      {nullptr, 600, 800, 400, 300, 400, 300},
  };
  for (const Case& c : cases) {
    uint16_t fontSize = 8, oldWidth = c.oldWidth, oldHeight = c.oldHeight, pos = 5, second = 5;
    TForm_Controll::ScaleControls(c.list, c.newHeight, c.newWidth, fontSize, oldWidth, oldHeight,
                                  pos, second);
    // The label keeps its place in all five cases; they differ in whether the stored size is
    // replaced.
    EXPECT_EQ(label->geometry(), QRect(10, 10, 50, 10));
    EXPECT_EQ(oldWidth, c.expectOldWidth);
    EXPECT_EQ(oldHeight, c.expectOldHeight);
    EXPECT_EQ(fontSize, 8);
  }
}

}  // namespace
