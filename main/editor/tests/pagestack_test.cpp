// The page keeps its bands stacked when one of them changes its height after the page laid them
// out, and a page built anew gives back the toolbar state of a band it freed while active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/tests/EditorWindowFixture.h"

namespace editor_test {
namespace {

TEST(PageStackTest, ABandThatGrowsMovesTheBandsBelowIt) {
  QWidget sheet;
  editor::TWKCustomPage page(&sheet, 0, nullptr);
  std::vector<PlainBand*> bands;
  for (int i = 0; i < 3; ++i) {
    bands.push_back(new PlainBand(&page, 20));
    page.AddBand(bands.back());
  }
  page.LayoutBands();
  // Hidden widgets hear of their new size only when shown.
  sheet.show();
  page.show();
  QApplication::processEvents();
  ASSERT_EQ(bands[1]->y(), bands[0]->y() + 20);
  // A text fits its field once it is laid out, after the page placed it.
  bands[0]->resize(bands[0]->width(), 55);
  QApplication::processEvents();
  EXPECT_EQ(bands[1]->y(), bands[0]->y() + 55);
  EXPECT_EQ(bands[2]->y(), bands[1]->y() + 20);
  // A band no longer in the list moves nothing.
  page.RemoveBand(bands[2]);
  const int before = bands[2]->y();
  bands[1]->resize(bands[1]->width(), 20);
  bands[2]->resize(bands[2]->width(), 70);
  QApplication::processEvents();
  EXPECT_EQ(bands[2]->y(), before);
}

class PageToolbarTest : public EditorWindowFixture {};

TEST_F(PageToolbarTest, APageBuiltAnewGivesBackTheStateOfTheBandItFreedWhileActive) {
  projectPos_ = AddProject(QString::fromLatin1(kProjectNo), 1, 1);
  AddPositionChain(1);
  editor::TPageEditor& editor = OpenActiveEditor();
  auto* sum = First<editor::TWKGSumBand>();
  ASSERT_NE(sum, nullptr);
  QToolButton* position = editor.Button(QStringLiteral("TButtonPosition"));
  ASSERT_TRUE(position->isEnabled());
  // The grand total takes the insert commands away while it is active.
  editor.SetActiveBand(sum->BandNo);
  QApplication::processEvents();
  ASSERT_FALSE(position->isEnabled());
  // The page is built again without leaving the band first.
  editor.MakePage(editor.PageToShow, false);
  QApplication::processEvents();
  ASSERT_NE(editor.BandTypeOf(editor.GetActiveBand(false)), editor::btGrandTotal);
  EXPECT_TRUE(position->isEnabled());
  EXPECT_TRUE(editor.Button(QStringLiteral("TButtonTitel"))->isEnabled());
}

}  // namespace
}  // namespace editor_test
